#pragma once
// The catalogue of the program's windows: each library enters its own windows, each with how a
// menu or button opens it on a small example of what it is handed, and the program gathers them
// (RegisterProgramWindows, app/program_windows.h). The keyboard and layout walk goes over every
// entry, so a window entered beside its code is walked without a list of the walk's own; the
// walk also compares the form classes it met with those of the source tree.

#include <QList>
#include <QString>

#include <functional>

struct TWindowEntry {
    // A short name for the walk's faults and pictures ("record_editor").
    QString Name;
    // Opens the window as the program does and returns when it is closed: a modal run, or a
    // tool window shown application-modal for the time it is looked at.
    std::function<void()> Open;
};

// Enters a window; an entry of the same name is replaced.
void RegisterWindow(TWindowEntry entry);
const QList<TWindowEntry>& RegisteredWindows();

// The windows of the control library (the colour dialogs).
void RegisterControlWindows();

class QWidget;
// Shows a tool window (one that stays open beside the main window) application-modal and
// returns when it is hidden: how the catalogue opens such a window for the walk.
void ShowUntilHidden(QWidget* window);
