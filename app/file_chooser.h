#pragma once
// The seam of the program's file choosers. The program shows Qt's own (non-native) file dialog,
// so that it looks the same everywhere and tests can drive it; tests install a scripted chooser.

#include <QString>

class QWidget;

struct TFileChoice {
    QString Caption;
    QString Folder; // initial folder; empty: the current folder
    QString FileName; // preset name
    QString Filter; // stored form: "Layout-Dateien (*.gal)|*.gal|Alle Dateien (*.*)|*.*"
    QString DefaultSuffix; // without dot, added to a name without extension when saving
};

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
