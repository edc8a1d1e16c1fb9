#pragma once
// The steps of the program's start and end that concern the options and the first choice:
// opening the options (or taking over older settings), the start values of the display
// toggles, the preselection of the welcome window, and writing the options at the end.

#include <QString>
#include <QStringList>

class QWidget;

// Opens the options file; restores the main window's placement from it, or on the first start
// takes the older settings over, writes them and places the window from the registry. Also
// takes the named settings from the options.
void OpenProgramOptions(QWidget* mainWindow);

// Draft off, inner marks, printable-area mark and fold lines on: so at every start.
void SetStartDisplayToggles();

// The welcome window's last file and preselection: the newest recent file and choice 0, or no
// file and choice 2 (a new layout) when the list is empty.
struct TWelcomeStart {
    QString LastFile;
    int Choice = 0;
};
TWelcomeStart WelcomeStartFor(const QStringList& history);

// Stores the options and, once the main window was shown, its placement, and writes the file
// (a failure is shown). False when writing failed.
bool CloseProgramOptions(QWidget* mainWindow, bool mainShown);
