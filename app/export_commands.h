#pragma once
// The move of the data folder (the JPEG export's painting: services/card_jpeg.h).

#include <QString>
#include <QStringList>

#include <functional>

class TLayoutFile;
class TLayoutKarte;

// ---- moving the data folder

// Same folder, compared as canonical paths where they exist.
bool IsSameFolder(const QString& a, const QString& b);
// Files of "Layouts/", "Daten/", "Bilder/" and "Grafik/" whose names are taken in the same
// folder below the new data folder (relative paths such as "Bilder/Foto.png").
QStringList DataFolderClashes(const QString& oldRoot, const QString& newRoot);

struct TDataFolderMoveSteps {
    // Before a folder moves, with its status text.
    std::function<void(const QString& text)> Status;
    // After "Layouts/" and after "Daten/" moved: old and new folder, ending with "/".
    std::function<void(const QString& oldFolder, const QString& newFolder)> LayoutsMoved;
    std::function<void(const QString& oldFolder, const QString& newFolder)> DatenMoved;
};
// Moves the four folders' files into the new data folder, points the program's folders at it
// and removes the old folders that became empty. Answers what stayed behind (relative paths).
QStringList MoveDataFolderFiles(
    const QString& oldRoot, const QString& newRoot, const TDataFolderMoveSteps& steps);

// The whole command against the document: asks nothing; answers false when nothing moved.
struct TDataFolderMoveResult {
    enum TOutcome { Moved, SameFolder, Clashes } Outcome = Moved;
    QStringList Names; // the clashes, or what stayed behind
};
TDataFolderMoveResult MoveDataFolder(
    const QString& newRoot, TLayoutFile& file, const std::function<void(const QString&)>& status = {});
