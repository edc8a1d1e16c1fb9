#pragma once
// The data folder and its four working folders, the completion of layout names and the list
// of files a backup takes.

#include <QString>
#include <QStringList>

#include <functional>

// The working folders below the data folder, each ending with "/".
struct TDataFolders {
    QString Daten;
    QString Bilder;
    QString Grafik;
    QString Layouts;
};
TDataFolders& DataFolders();
TDataFolders DataFoldersOf(const QString& rootPath);

// Asks for a data folder (in/out, ending with "/"); false when nothing was chosen.
using TSelectDataFolder = std::function<bool(QString& folder)>;

// Forms the working folders from the data folder of the options; when the data folder, "Daten/"
// or "Layouts/" is missing, asks for a data folder and stores the answer. Creates the four
// folders, presets the layout dialog's folder, and points the mail-merge data folders and the
// user picture folder at "Daten/" and "Bilder/".
void InitDataFolders(const TSelectDataFolder& selectDataFolder);

// A name without "/" or "\" goes into the Layouts folder; the extension becomes ".gal".
QString CompleteLayoutFileName(const QString& name);
// The layout named on the command line, as a shell user means it: a file of that name seen
// from the working folder, else with ".gal" added; a bare name not found there is looked for
// in the Layouts folder. Dots in a name are part of it: only ".gal" and ".gabak" count as a
// layout's extension.
QString LayoutArgumentPath(const QString& argument, const QString& workingFolder);

// The options file, then the user's data: "*.txt" "*.doc" of Daten, "*.gal" of Layouts,
// "*.bmp" "*.jpg" "*.png" "*.zbf" of Bilder, "*.wmf" "*.emf" of Grafik. Files only (hidden
// and read-only ones included), full paths.
void CollectBackupFiles(QStringList& list);
