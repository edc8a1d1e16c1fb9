#pragma once
// The JPEG export of a card's first page and the move of the data folder.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class TLayoutBereich;
class TLayoutFile;
class TLayoutKarte;

// ---- JPEG export

// Pixels of the picture of an area: one per 0.4 mm, rounded.
QSize JpegSizeOf(const TLayoutBereich& area);
// Card page 1 (with what of page 4 reaches into it) as the stored preview paints it, at one
// pixel per 0.4 mm, or at `dpi` when given; 16-bit colour on white.
QImage PaintCardJpegImage(TLayoutKarte& sheet, TLayoutFile& file, double dpi = 0);
// The same picture painted band by band into one reused image of `bandRows` lines (0: as
// PaintInBands chooses); takeBand
// gets each band (the band, its top line, its rows) and stops the painting with false.
bool PaintCardJpegBands(TLayoutKarte& sheet, TLayoutFile& file, double dpi, int bandRows,
    const std::function<bool(const QImage& band, int top, int rows)>& takeBand);
// The same picture written as a JPEG file: painted in bands into one reused image and encoded
// line by line, so that no page-sized picture is made. An older file stays untouched when
// writing fails; `cause` then says why in German (empty when the painting failed).
bool WriteCardJpegFile(TLayoutKarte& sheet, TLayoutFile& file, const QString& target, int quality, double dpi = 0,
    QString* cause = nullptr);
// The JPEG beside the layout: the whole base path (the layout's path without ".gal") + ".jpg".
QString JpegFileOfBase(const QString& basePath);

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
