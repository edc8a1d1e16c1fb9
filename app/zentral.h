#pragma once
// Program-wide values and small services of the application: the shared picture folders and
// their first-use copy, the font lists, the font-class pictures, the picture-file split, the
// folder move, the font and float-array records, the printer warning and the error reporter
// behind the application-wide exception catcher.

#include "controls/font_style_lists.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

class QFont;
class QWidget;
struct TCanvasFont;
class TGPFontInfo;
class TReader;
class TTwain32;
class TWriter;

// Total physical memory of 512 MB or less.
extern bool LowMemoryMode;

// Folders, each ending with "/".
extern QString SharedFilesSourceFolder; // ProgramDataFolder + "Gemeinsame Dateien/"
extern QString CommonFilesFolder;
extern QString FillPatternFolder; // CommonFilesFolder + "Füllmuster/"
extern QString StructureFolder; // CommonFilesFolder + "Strukturen/"
extern QString SymbolPictureFolder; // CommonFilesFolder + "R-Symbole/"

// Sorted without regard to case, no repeats.
extern QStringList SymbolFontList;
extern QStringList UsedFontFaceList;

// The common data folder + "Gemeinsame Dateien/" when the program may write there, else the
// user data folder's "Gemeinsame Dateien/".
QString ChooseCommonFilesFolder(const QString& commonDataFolder, const QString& userDataFolder);
// Sets the five folder values from the data folders of base.
void SetSharedFolders();
// When FillPatternFolder does not exist yet: creates the three shared folders and fills each
// from its namesake in SharedFilesSourceFolder. An existing FillPatternFolder decides alone.
void CopySharedFolders();

// Start and end of the central services (a start-up step of the application).
void InitZentral();
void DoneZentral();

// The program's one scanner interface, made on first use.
TTwain32& ScannerInterface();

void ListSymbolFonts();
struct TStyleItem {
    QString Name;
    int Style = -1; // 0 regular .. 3 bold italic; -1 for the fallback entry
};
// The styles the family offers in the order regular, bold, italic, bold italic; the single
// entry "Standard" (style -1) when none is offered or the family is not installed.
QList<TStyleItem> ListFontFamilyStyles(const QString& family);
// Adds the face that really draws the font to UsedFontFaceList.
void AddUsedFontFace(const QFont& font);

// Walks the names from the last to the first: picture files (.jpg .jpeg .png .tif .tiff .bmp)
// into `pictures`, metafiles (.wmf .emf) into `metafiles`, others skipped; the extension of
// the file name, case ignored, must be one of them exactly. True when any name was taken.
bool SplitPictureFileList(const QStringList& names, QStringList& pictures, QStringList& metafiles);
// Creates the target folder, moves every file of the source into it (one status step per
// file) and removes the source folder when it is empty then; never recursively. Answers the
// files that stayed behind (their names were taken in the target, or the move failed).
QStringList MoveFolderContents(const QString& source, const QString& target);

// The font record: name, size in whole points, colour, bold, italic.
void ReadFont(TReader& reader, TCanvasFont& font);
void WriteFont(TWriter& writer, const TCanvasFont& font);

// Number of the pipette cursor.
inline constexpr int CR_PIPETTE = 200;
QImage MakePipetteCursorImage();

// Warns through the message `dialog` when the current printer cannot be used. autoSelect: the
// warning comes before the printer set-up, and a usable printer that is no fax is selected.
void WarnInvalidPrinter(const QString& dialog, bool autoSelect);

// The message and values that report an exception which reached the application.
struct TAppErrorReport {
    QString Dialog; // "MsgException" or "MsgPrinterException"
    QStringList Values;
};
TAppErrorReport AppErrorValues(const std::exception& error, const QString& printerName);
// Shows the report; one at a time, a second one meanwhile goes to the debug log. Never raises.
void ReportAppError(const std::exception& error);
