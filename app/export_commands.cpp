#include "app/export_commands.h"

#include "app/data_folder_setup.h"
#include "services/layout_file.h"
#include "app/optionen.h"
#include "app/zentral.h"
#include "base/banded_painting.h"
#include "base/data_folders.h"
#include "base/jpeg_gif_encoders.h"
#include "base/my_graphics.h"
#include "base/program_state.h"
#include "base/rounding.h"
#include "document/layout_karte.h"
#include "pictures/bild_basis.h"
#include "platform/filer/file_errors.h"
#include "platform/filer/file_replacement.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "printing/merge_data_folders.h"
#include "printing/seriendruck_info.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cmath>

// ---- JPEG export --------------------------------------------------------------------------

QSize JpegSizeOf(const TLayoutBereich& area)
{
    return QSize(std::max(1, RoundHalfEven(area.Width / 4)), std::max(1, RoundHalfEven(area.Height / 4)));
}

namespace {

struct TCardJpegPicture {
    QSize Size;
    double UnitsPerPixel = 4; // tenths of a millimetre per pixel
};

TCardJpegPicture CardJpegPicture(const TLayoutBereich& page1, double dpi)
{
    if (dpi <= 0)
        return { JpegSizeOf(page1), 4 };
    const double unitsPerPixel = 254.0 / dpi;
    return { QSize(std::max(1, RoundHalfEven(page1.Width / unitsPerPixel)),
                 std::max(1, RoundHalfEven(page1.Height / unitsPerPixel))),
        unitsPerPixel };
}

// The stored preview on a graphics over the picture (or a band of it), on white.
void PaintCardJpeg(TMyGraphics& graphics, TLayoutFile& file, double unitsPerPixel)
{
    graphics.Scale = REAL(25.4 / graphics.GetDpiX() / unitsPerPixel);
    graphics.SetPageUnit(UnitMillimeter);
    graphics.SetPageScale(graphics.Scale);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    const TFlagGuard output(PrintingActive);
    const TFlagGuard preview(PaintingPreviewBlock);
    file.PaintStoredPreview(graphics);
}

} // namespace

QImage PaintCardJpegImage(TLayoutKarte& sheet, TLayoutFile& file, double dpi)
{
    TLayoutBereich* page1 = sheet.GetBereichByPosition(0);
    if (!page1)
        return QImage();
    const TCardJpegPicture picture = CardJpegPicture(*page1, dpi);
    QImage image(picture.Size, QImage::Format_RGB16);
    RunOnPaintingThread([&] {
        TMyGraphics graphics(&image, true, false);
        PaintCardJpeg(graphics, file, picture.UnitsPerPixel);
    });
    return image;
}

bool PaintCardJpegBands(TLayoutKarte& sheet, TLayoutFile& file, double dpi, int bandRows,
    const std::function<bool(const QImage& band, int top, int rows)>& takeBand)
{
    TLayoutBereich* page1 = sheet.GetBereichByPosition(0);
    if (!page1)
        return false;
    const TCardJpegPicture picture = CardJpegPicture(*page1, dpi);
    TBandedPainting painting;
    painting.Size = picture.Size;
    painting.Format = QImage::Format_RGB16;
    painting.BandRows = bandRows;
    painting.PixelUnit = false;
    painting.Paint = [&](TMyGraphics& graphics) { PaintCardJpeg(graphics, file, picture.UnitsPerPixel); };
    painting.TakeBand = takeBand;
    file.StartDecodingPreviewPictures();
    bool painted = false;
    RunOnPaintingThread([&] { painted = PaintInBands(painting); });
    return painted;
}

bool WriteCardJpegFile(
    TLayoutKarte& sheet, TLayoutFile& file, const QString& target, int quality, double dpi, QString* cause)
{
    TLayoutBereich* page1 = sheet.GetBereichByPosition(0);
    if (!page1)
        return false;
    const TCardJpegPicture picture = CardJpegPicture(*page1, dpi);
    QSaveFile out(target);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly)) {
        if (cause)
            *cause = FileErrorCause(out, errno);
        return false;
    }
    TJpegLineWriter writer(out, picture.Size, quality, int(std::lround(254.0 / picture.UnitsPerPixel)));
    errno = 0;
    const bool painted = PaintCardJpegBands(sheet, file, dpi, 0,
        [&](const QImage& band, int, int rows) { return writer.WriteLines(band, rows); });
    if (!painted || !writer.Finish()) {
        if (cause && out.error() != QFileDevice::NoError)
            *cause = FileErrorCause(out, errno);
        out.cancelWriting();
        return false;
    }
    return CommitSaveFile(out, cause);
}

QString JpegFileOfBase(const QString& basePath)
{
    // The base path has no extension left: a dot in it belongs to the name.
    return basePath + QStringLiteral(".jpg");
}

// ---- moving the data folder ---------------------------------------------------------------

namespace {

const char* const SubFolders[] = { "Layouts", "Daten", "Bilder", "Grafik" };
const char* const StatusTexts[] = { "Layouts werden verschoben ...", "Daten werden verschoben ...",
    "Bilder werden verschoben ...", "Grafiken werden verschoben ..." };

// The folder as the prefix of the paths in it: "/" separators and a final "/".
QString FolderPrefix(QString folder)
{
    folder.replace(u'\\', u'/');
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString CanonicalOrClean(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

bool LiesIn(const QString& path, const QString& folder)
{
    return IsSameFolder(QFileInfo(path).absolutePath(), folder);
}

} // namespace

bool IsSameFolder(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return CanonicalOrClean(a) == CanonicalOrClean(b);
}

QStringList DataFolderClashes(const QString& oldRoot, const QString& newRoot)
{
    QStringList clashes;
    for (const char* sub : SubFolders) {
        const QString name = QString::fromLatin1(sub) + u'/';
        const QDir source(FolderPrefix(oldRoot) + name);
        const QDir target(FolderPrefix(newRoot) + name);
        if (!target.exists())
            continue;
        for (const QString& entry : source.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            if (target.exists(entry))
                clashes.append(name + entry);
    }
    return clashes;
}

QStringList MoveDataFolderFiles(
    const QString& oldRoot, const QString& newRoot, const TDataFolderMoveSteps& steps)
{
    const QString from = FolderPrefix(oldRoot);
    const QString to = FolderPrefix(newRoot);
    QStringList stayed;
    TDataFolders& folders = DataFolders();
    QString* const pointers[] = { &folders.Layouts, &folders.Daten, &folders.Bilder, &folders.Grafik };
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(SubFolders[i]) + u'/';
        if (steps.Status)
            steps.Status(QString::fromUtf8(StatusTexts[i]));
        MoveFolderContents(from + name, to + name);
        // Whatever is still there (files that failed, files without an extension, folders).
        const QDir left(from + name);
        if (left.exists()) {
            for (const QString& entry : left.entryList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
                stayed.append(name + entry);
        }
        *pointers[i] = to + name;
        if (i == 0 && steps.LayoutsMoved)
            steps.LayoutsMoved(from + name, to + name);
        if (i == 1 && steps.DatenMoved)
            steps.DatenMoved(from + name, to + name);
    }
    return stayed;
}

TDataFolderMoveResult MoveDataFolder(
    const QString& newRootIn, TLayoutFile& file, const std::function<void(const QString&)>& status)
{
    TDataFolderMoveResult result;
    TOptions& options = Options();
    const QString oldRoot = FolderPrefix(options.RootPath);
    const QString newRoot = FolderPrefix(newRootIn);
    if (IsSameFolder(oldRoot, newRoot)) {
        result.Outcome = TDataFolderMoveResult::SameFolder;
        return result;
    }
    result.Names = DataFolderClashes(oldRoot, newRoot);
    if (!result.Names.isEmpty()) {
        result.Outcome = TDataFolderMoveResult::Clashes;
        return result;
    }

    TDataFolderMoveSteps steps;
    steps.Status = status;
    steps.LayoutsMoved = [&file, &options](const QString& oldFolder, const QString& newFolder) {
        if (!file.CurrentBasePath.isEmpty() && LiesIn(file.CurrentBasePath, oldFolder)
            && !QFileInfo::exists(file.CurrentBasePath + QStringLiteral(".gal")))
            file.CurrentBasePath = newFolder + file.CurrentFileName;
        if (IsSameFolder(options.LayoutPath, oldFolder))
            options.LayoutPath = newFolder;
    };
    steps.DatenMoved = [](const QString& oldFolder, const QString& newFolder) {
        TSeriendruckInfo& info = GetSeriendruckInfo();
        if (info.SourceKind == skNone || info.SourceFile.isEmpty() || !LiesIn(info.SourceFile, oldFolder))
            return;
        const QString moved = newFolder + QFileInfo(info.SourceFile).fileName();
        if (!QFileInfo::exists(moved))
            return; // it stayed behind: the layout keeps pointing at it
        info.SourceFile = moved;
        MarkLayoutChanged();
    };
    result.Names = MoveDataFolderFiles(oldRoot, newRoot, steps);
    QDir().rmdir(oldRoot); // only when empty

    options.RootPath = newRoot;
    SaveRootPath();
    const TDataFolders& folders = DataFolders();
    SetMergeDataFolders(folders.Daten, ProgramDataFolder + QStringLiteral("Daten"));
    SetUserPictureFolder(folders.Bilder);
    result.Outcome = TDataFolderMoveResult::Moved;
    return result;
}
