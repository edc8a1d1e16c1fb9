/*
 * Holds the application's central services around a set of global values: the shared folder paths,
 * the font lists and one scanner object. InitZentral fixes the folder paths, fills the folders
 * from the shipped files, hands them to the picture and symbol code and lists the symbol fonts;
 * DoneZentral drops the scanner and empties the values again. The remaining functions are largely
 * independent helpers for fonts, picture lists, folder moves and printer warnings. ReportAppError
 * takes an exception to the user: AppErrorValues picks the dialog and its texts, and RunMessage
 * shows them.
 */
#include "app/zentral.h"

#include "app/messages.h"
#include "app/optionen.h"
#include "base/settings_storage.h"
#include "app/product.h"
#include "base/cursors.h"
#include "base/data_folders.h"
#include "base/debug_log.h"
#include "base/file_services.h"
#include "base/font_services.h"
#include "base/gp_font_info.h"
#include "base/path_point_cursors.h"
#include "base/status_window.h"
#include "base/text_helpers.h"
#include "dialogs/pictures/scan_options_dialog.h"
#include "fills/shipped_fill_pictures.h"
#include "document/frames/shipped_frame_symbols.h"
#include "pictures/scanner.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_unmapped_face.h"
#include "printing/osk_printer.h"
#include "printing/printer_warning.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>
#include <memory>
#include <new>

bool LowMemoryMode = false;
QString SharedFilesSourceFolder;
QString CommonFilesFolder;
QString FillPatternFolder;
QString StructureFolder;
QString SymbolPictureFolder;
QStringList SymbolFontList;
QStringList UsedFontFaceList;

namespace {

// Made by ScannerInterface and destroyed by DoneZentral, so a reference obtained earlier must not
// be used after DoneZentral.
std::unique_ptr<TTwain32> Scanner;
// True while ReportAppError is busy with one error; a nested call sees it and only writes to the
// log.
bool Reporting = false;

const QString SharedFolderName = QStringLiteral("Gemeinsame Dateien/");

// Inserts into a list sorted without regard to case, ignoring a name already there.
void AddSorted(QStringList& list, const QString& name)
{
    // The binary search needs a list already in this order, so names should enter these lists
    // through this function alone. With "Arial" present, adding "arial" finds that entry and
    // leaves its spelling unchanged.
    const auto it = std::lower_bound(list.begin(), list.end(), name,
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (it != list.end() && it->compare(name, Qt::CaseInsensitive) == 0)
        return;
    list.insert(it, name);
}

bool FolderIsWritable(const QString& folder)
{
    // mkpath also succeeds for a folder that exists already. Asking the question therefore creates
    // the folder as a side effect.
    if (!QDir().mkpath(folder))
        return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

// The printer an error report names; empty when asking for it fails.
QString ReportedPrinterName()
{
    // The name is wanted while another problem is being reported, so a failing printer query must
    // not replace that problem with its own exception.
    try {
        return OskPrinter().GetPrinterName();
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace

QString ChooseCommonFilesFolder(const QString& commonDataFolder, const QString& userDataFolder)
{
    const QString common = commonDataFolder + SharedFolderName;
    // The test for empty comes first: without a common data folder the path would be relative, and
    // FolderIsWritable would create it below the working directory.
    if (!commonDataFolder.isEmpty() && FolderIsWritable(common))
        return common;
    return userDataFolder + SharedFolderName;
}

void SetSharedFolders()
{
    SharedFilesSourceFolder = ProgramDataFolder + QStringLiteral("Gemeinsame Dateien/");
    // Must be set before the three folders below, which are built from it.
    CommonFilesFolder = ChooseCommonFilesFolder(GetCommonDataFolderCached(), GetUserDataFolder());
    FillPatternFolder = CommonFilesFolder + QStringLiteral("Füllmuster/");
    StructureFolder = CommonFilesFolder + QStringLiteral("Strukturen/");
    SymbolPictureFolder = CommonFilesFolder + QStringLiteral("R-Symbole/");
}

void CopySharedFolders()
{
    if (IsDirectory(FillPatternFolder))
        return;
    const QString names[]
        = { QStringLiteral("Füllmuster"), QStringLiteral("Strukturen"), QStringLiteral("R-Symbole") };
    const QString targets[] = { FillPatternFolder, StructureFolder, SymbolPictureFolder };
    // The two arrays belong together by index. The targets already carry their shared parent
    // folder, while the plain names are looked up below SharedFilesSourceFolder.
    for (int i = 0; i < 3; ++i) {
        QDir().mkpath(targets[i]);
        CopyFilesByMask(SharedFilesSourceFolder + names[i], targets[i], QStringLiteral("*.*"));
    }
}

void InitZentral()
{
    LowMemoryMode = GetTotalPhysMemoryMB() <= 512;
    // The order matters: the copy needs the paths, and the picture folders and frame symbols are
    // started on folders that have already been filled.
    SetSharedFolders();
    CopySharedFolders();
    StartFillPictureFolders(FillPatternFolder, StructureFolder);
    InstallShippedFrameSymbols(SymbolPictureFolder);
    // Cursors and pixmaps need a GUI application; under a plain QCoreApplication this part is left
    // out.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        RegisterScreenCursor(CR_PIPETTE, QCursor(QPixmap::fromImage(MakePipetteCursorImage()), 1, 30));
        LoadPathPointCursors();
    }
    GetUserDataFolder();
    ListSymbolFonts();
    UsedFontFaceList.clear();
}

void DoneZentral()
{
    // Released here and not at static destruction, which would come only after main has ended.
    Scanner.reset();
    SymbolFontList.clear();
    UsedFontFaceList.clear();
    SharedFilesSourceFolder.clear();
    CommonFilesFolder.clear();
    FillPatternFolder.clear();
    StructureFolder.clear();
    SymbolPictureFolder.clear();
}

TTwain32& ScannerInterface()
{
    if (!Scanner) {
        Scanner = std::make_unique<TTwain32>(
            QString::fromUtf8(ProductName) + u' ' + QString::fromLatin1(VersionText));
        TTwain32* scanner = Scanner.get();
        // Without an options file the scanner keeps the settings it was constructed with.
        if (const TMyMemIniFile* options = OptionsFile())
            scanner->LoadSettings(*options);
        // The captured pointer stays valid because the handler is stored in the very object it
        // points to. The parent window is looked up at each call, so the dialog belongs to
        // whichever window is active then.
        scanner->OnScanOptions
            = [scanner](const QString& name, const TSaneScanChoices& choices, TSaneScanSettings& settings) {
                  return ExecuteScanOptionsDialog(name, choices, settings, QApplication::activeWindow(), scanner);
              };
    }
    return *Scanner;
}

void ListSymbolFonts()
{
    SymbolFontList.clear();
    // Two sources are merged: Qt's symbol families without the hidden ones, then the entries
    // classed as symbol fonts. AddSorted drops the overlap, and the spelling from Qt wins.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Symbol))
        if (!IsHiddenFontFamily(family))
            AddSorted(SymbolFontList, family);
    for (const TFontClassEntry& entry : GetFontClassList())
        if (entry.FontClass == fcSymbol)
            AddSorted(SymbolFontList, entry.Name);
}

QList<TStyleItem> ListFontFamilyStyles(const QString& family)
{
    QList<TStyleItem> items;
    const TGPFontFamily gpFamily(family);
    if (gpFamily.IsAvailable())
        for (int style = 0; style < 4; ++style)
            if (gpFamily.IsStyleAvailable(style))
                items.append({ GetFontStyleName(style), style });
    // The fallback shows the same name as the regular style; only the -1 tells the two apart.
    if (items.isEmpty())
        items.append({ GetFontStyleName(0), -1 });
    return items;
}

void AddUsedFontFace(const QFont& font)
{
    // QFontInfo gives the family after font matching, so a font that is not installed is listed
    // under its substitute.
    const QString face = QFontInfo(font).family();
    if (!face.isEmpty())
        AddSorted(UsedFontFaceList, face);
}

bool SplitPictureFileList(const QStringList& names, QStringList& pictures, QStringList& metafiles)
{
    static const QStringList pictureExts = { QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
        QStringLiteral(".png"), QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".bmp") };
    static const QStringList metafileExts = { QStringLiteral(".wmf"), QStringLiteral(".emf") };
    pictures.clear();
    metafiles.clear();
    // The results come out in reverse order: a.png, b.wmf, c.jpg gives the pictures c.jpg, a.png
    // and the metafile b.wmf.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString& name = names.at(i);
        // Only the last path part is searched for a dot, so a file without extension in a folder
        // named "scans.png" is skipped.
        const QString fileName = ToSlashPath(name).section(u'/', -1);
        const qsizetype dot = fileName.lastIndexOf(u'.');
        if (dot < 0)
            continue;
        const QString ext = fileName.mid(dot).toLower();
        if (pictureExts.contains(ext))
            pictures.append(name);
        else if (metafileExts.contains(ext))
            metafiles.append(name);
    }
    return !pictures.isEmpty() || !metafiles.isEmpty();
}

QStringList MoveFolderContents(const QString& source, const QString& target)
{
    QDir().mkpath(target);
    int count = 0;
    CountFilesByMask(source, QStringLiteral("*.*"), count);
    if (count > 0) {
        StatusWindow().ResetProgress(count);
        MoveFilesByMask(source, target, QStringLiteral("*.*"));
    }
    // What could not be moved is found by listing the source again after the move, hidden and
    // system files included.
    QStringList left;
    const QDir dir(source);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        left.append(info.absoluteFilePath());
    // Subfolders count as content here, so a source folder that still holds one is kept.
    if (dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QDir().rmdir(dir.absolutePath());
    return left;
}

void ReadFont(TReader& reader, TCanvasFont& font)
{
    font.Name = reader.ReadString();
    font.SetSize(reader.ReadInteger());
    font.Color = TColor(reader.ReadInteger());
    // Each flag is read in its own statement, because the operands of | have no fixed order of
    // evaluation and the stream needs bold before italic.
    bool bold = reader.ReadBoolean();
    bool italic = reader.ReadBoolean();
    font.Style = TFontStyles((bold ? fsBold : 0) | (italic ? fsItalic : 0));
}

void WriteFont(TWriter& writer, const TCanvasFont& font)
{
    writer.WriteString(font.Name);
    writer.WriteInteger(int32_t(font.Size()));
    writer.WriteInteger(int32_t(font.Color));
    // Only these two style bits are stored. Since ReadFont sets the whole Style anew, other bits
    // do not survive a round trip.
    writer.WriteBoolean(font.Style & fsBold);
    writer.WriteBoolean(font.Style & fsItalic);
}

QImage MakePipetteCursorImage()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A pipette lying from the upper right to the tip at the lower left (the hot spot 1, 30).
    p.translate(16, 16);
    // The parts are drawn upright around the centre and turned clockwise. The tip's end at (0,
    // 21.5) moves to about (-15.2, 15.2) and so lands near (0.8, 31.2) in the image, next to the
    // hot spot.
    p.rotate(45);
    QPainterPath glass;
    // The parts join along the vertical axis: bulb -20 to -8, collar -8 to -4, glass -4 to 12, tip
    // 12 to 21.5. Moving one edge means moving its neighbour's too.
    glass.addRoundedRect(QRectF(-3, -4, 6, 16), 2, 2);
    QPainterPath tip;
    tip.moveTo(-1.5, 12);
    tip.lineTo(0, 21.5);
    tip.lineTo(1.5, 12);
    tip.closeSubpath();
    QPainterPath bulb;
    bulb.addRoundedRect(QRectF(-4.5, -20, 9, 12), 4, 4);
    QPainterPath collar;
    collar.addRect(QRectF(-5, -8, 10, 4));
    // The wide white outline of all parts comes first, so that it cannot cover a finished
    // neighbour. The thinner black lines leave a white rim that shows on dark backgrounds.
    for (const QPainterPath* part : { &tip, &glass, &collar, &bulb }) {
        p.setPen(QPen(Qt::white, 3));
        p.drawPath(*part);
    }
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(210, 230, 245));
    p.drawPath(glass);
    p.drawPath(tip);
    p.setBrush(QColor(60, 60, 60));
    p.drawPath(collar);
    p.setBrush(QColor(190, 40, 40));
    p.drawPath(bulb);
    p.end();
    return image;
}

void WarnInvalidPrinter(const QString& dialog, bool autoSelect)
{
    if (IsPrinterAvailable())
        return;
    // The name is read twice: here for the unusable printer, and again after HasNonFaxPrinter for
    // the one the advice calls selected.
    const QString name = ReportedPrinterName();
    QString advice;
    if (autoSelect) {
        if (HasNonFaxPrinter())
            advice = QStringLiteral("Es wurde automatisch der Drucker \"%1\" ausgewählt.")
                         .arg(ReportedPrinterName());
        else
            advice = QStringLiteral(
                "Aus diesem Grund kann das Dialog-Fenster \"Drucker einrichten\" nicht angezeigt werden!");
    } else {
        advice = QStringLiteral("Es wird empfohlen einen anderen, verfügbaren Drucker auszuwählen!\n"
                                "(Einige Funktionen des Programms könnten sonst fehlerhaft\n"
                                "oder überhaupt nicht funktionieren!)");
    }
    RunMessage(dialog, { name, advice });
}

TAppErrorReport AppErrorValues(const std::exception& error, const QString& printerName)
{
    TAppErrorReport report;
    report.Dialog = QStringLiteral("MsgException");
    const auto* own = dynamic_cast<const Exception*>(&error);
    const QString message = own ? own->Message() : QString::fromUtf8(error.what());
    // Running out of memory gets a fixed text, and printer errors get a dialog of their own;
    // whatever remains shows its own message.
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        report.Values = { QStringLiteral(
                              "Nicht genügend Arbeitsspeicher.\nGrund: Kein Arbeitsspeicher mehr verfügbar."),
            QStringLiteral("Es wird empfohlen, das Programm zu beenden!") };
    } else if (const auto* printer = dynamic_cast<const EPrinter*>(&error)) {
        report.Dialog = QStringLiteral("MsgPrinterException");
        // Stays empty for other printer errors, but is still passed on, so that the dialog gets
        // three values in either case.
        QString extra;
        if (printer->Message() == SPrinterInvalid || printer->Message() == SPrinterNoDeviceMode)
            extra = QStringLiteral("\n\nVermutlich ist der ausgewählte Drucker ein Netzwerk-Drucker\n"
                                   "und derzeit wegen Netzproblemen nicht verfügbar!\n"
                                   "\n"
                                   "Eventuell kann das Problem dadurch gelöst werden,\n"
                                   "dass über \"Systemsteuerung/Drucker\" ein anderer\n"
                                   "(verfügbarer) Drucker als Standard-Drucker ausgewählt\n"
                                   "und dieses Programm neu gestartet wird.");
        report.Values = { printerName, printer->Message(), extra };
    } else {
        report.Values = { message, QStringLiteral("Es wird empfohlen, das Programm zu beenden!") };
    }
    return report;
}

void ReportAppError(const std::exception& error)
{
    try {
        const auto* own = dynamic_cast<const Exception*>(&error);
        const QString message = own ? own->Message() : QString::fromUtf8(error.what());
        if (Reporting) {
            WriteDebugLog(QStringLiteral("Weiterer Fehler während einer Fehlermeldung: ") + message);
            return;
        }
        Reporting = true;
        // Made only after the check above, so a nested call that returns early does not clear the
        // flag of the outer one. The destructor also runs when showing the message throws.
        struct TReset {
            ~TReset() { Reporting = false; }
        } reset;
        const auto* printer = dynamic_cast<const EPrinter*>(&error);
        // The printer named by the exception comes first, then the current one; other errors carry
        // no printer name.
        const QString printerName = !printer ? QString()
            : printer->Printer().isEmpty()   ? ReportedPrinterName()
                                             : printer->Printer();
        const TAppErrorReport report = AppErrorValues(error, printerName);
        // Logged before the dialog opens, so the entry exists even if showing the message fails.
        WriteDebugLog(QStringLiteral("Programm-Fehler: ") + message);
        // Windows that stay on top would hide the message.
        QList<QWidget*> lowered;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
                // Changing a window flag hides the widget in Qt, hence the show() after it, here
                // and when the flag is restored.
                w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
                w->show();
                lowered.append(w);
            }
        RunMessage(report.Dialog, report.Values);
        for (QWidget* w : lowered) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            w->show();
        }
    } catch (...) {
        // The reporter must never raise.
    }
}
