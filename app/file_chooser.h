#pragma once
// The seam of the program's file choosers. The program shows Qt's own (non-native) file dialog,
// so that it looks the same everywhere and tests can drive it; tests install a scripted chooser.

#include "base/file_choice.h"

#include <QString>

class QWidget;

class TFileChooser {
public:
    virtual ~TFileChooser() = default;
    // The chosen file's full name; empty when the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const TFileChoice& choice) = 0;
    virtual QString SaveFileName(QWidget* parent, const TFileChoice& choice) = 0;
};

// Installs a chooser (not owned); nullptr reinstates the program's own.
void SetFileChooser(TFileChooser* chooser);
TFileChooser& FileChooser();
