// The JPEG export of a card's first page and the move of the data folder.
#include "app/export_commands.h"
#include "services/card_jpeg.h"

#include "app/data_folder_setup.h"
#include "services/layout_file.h"
#include "services/layout_format.h"
#include "app/layout_file_program.h"
#include "app/optionen.h"
#include "app/startup_sequence.h"
#include "base/image_codecs.h"
#include "base/jpeg_gif_encoders.h"
#include "base/program_state.h"
#include "document/document.h"
#include "document/bild_info.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "blends/blend_kinds.h"
#include "fills/fill_info.h"
#include "printing/seriendruck_info.h"
#include "tests/app/app_test_support.h"
#include "tests/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using testsupport::SaveArtifact;

namespace {

// The whole painted card as one JPEG file, to compare with the export's banded one.
bool WriteJpeg(const QString& fileName, const QImage& image, int quality)
{
    // The operands run left to right: the target is opened only after the encoding succeeded, so a
    // picture that cannot be encoded creates no file. A short write counts as a failure too.
    QByteArray bytes;
    QFile file(fileName);
    return EncodeJpeg(image, quality, bytes) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives each test a document of its own, made the current one, while the options, the data folders
// and the modified mark belong to the whole process. A test may change those freely because the
// constructor saves the root path and folders and the destructor puts them back.
class ExportTest : public ::testing::Test {
protected:
    ExportTest()
    {
        Doc.MakeCurrent();
        ConnectLayoutFileToProgram(File);
        // The options are opened only when nothing in this process has done so yet, and they stay
        // open for the tests that follow. The values saved below are read after that, so they are
        // those of the opened options.
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        m_savedRoot = Options().RootPath;
        m_savedFolders = DataFolders();
    }
    // The body runs before the members are destroyed, so the fields are cleared while the document
    // and its sheet still exist. The modified mark is reset last, after the changes made here, so
    // that the next test starts with a saved layout.
    ~ExportTest() override
    {
        Fields.Clear();
        Options().RootPath = m_savedRoot;
        DataFolders() = m_savedFolders;
        Sheet.Merge().CloseDataSource();
        Sheet.Merge().SourceFile.clear();
        MarkLayoutSaved();
    }

    // Writes the file's own path as its content, so no two files made here are alike. The function
    // returns void because ASSERT_TRUE needs that; a failed assertion leaves only this helper, and
    // the calling test goes on.
    void Touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(path.toUtf8());
    }

    // The order of these members matters: the three references and the layout file are bound to
    // the document, so it has to be constructed before them and is destroyed after them.
    TDocument Doc;
    TLayoutKarte& Sheet = Doc.Sheet();
    TFelder& Fields = Doc.Fields();
    TUndoList& Undo = Doc.Undo();
    TLayoutFile File { Doc };
    TMessageRecorder Messages;

private:
    QString m_savedRoot;
    TDataFolders m_savedFolders;
};

TEST_F(ExportTest, JpegOfTheFirstPage)
{
    Sheet.SetCardType(4); // A5 pages 1485 x 2100
    TLayoutBereich* page1 = Sheet.GetBereichByPosition(0);
    // Lengths are in tenths of a millimetre and a pixel covers 0.4 mm: 148.5 / 0.4 = 371.25 gives
    // 371, and 210 / 0.4 gives 525.
    ASSERT_EQ(JpegSizeOf(*page1), QSize(371, 525));
    auto block = std::make_unique<TFeldFlaeche>(page1, nullptr, 0, 0);
    block->IsNew = false;
    block->PosX = 400;
    block->PosY = 400;
    block->Width = 400;
    block->Height = 400;
    // Both colours are the same red, so the pixel checked below has one expected value wherever it
    // lies in the block.
    block->Fill = TFillInfo::CreateWithBlend(0, 0xFFFF0000, 0xFFFF0000, true, fvsByOwner);
    block->Recalc();
    Fields.Add(std::move(block));

    const QImage image = PaintCardJpegImage(Sheet, File);
    ASSERT_EQ(image.size(), QSize(371, 525));
    EXPECT_EQ(image.format(), QImage::Format_RGB16);
    SaveArtifact(image, QStringLiteral("jpeg_export_page1"));
    // Pixel 150 lies at 60 mm, the middle of the block, and pixel 20 at 8 mm, outside it. Pure red
    // and white survive the 16-bit format exactly, so they can be compared for equality; the mask
    // drops the alpha byte.
    EXPECT_EQ(image.pixel(150, 150) & 0xFFFFFF, 0xFF0000u) << "the block at 40..80 mm, 0.4 mm a pixel";
    EXPECT_EQ(image.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(PrintingActive);

    testsupport::TempDir dir;
    const QString target = JpegFileOfBase(dir.path() + QStringLiteral("Karte"));
    ASSERT_TRUE(WriteJpeg(target, image, 100));
    QImage back;
    ASSERT_TRUE(back.load(target, "JPG"));
    EXPECT_EQ(back.size(), QSize(371, 525));
    // JPEG is lossy, so the picture read back is held to bounds instead of exact colours.
    EXPECT_GT(qRed(back.pixel(150, 150)), 240);
    EXPECT_LT(qGreen(back.pixel(150, 150)), 15);

    // At 300 dpi an A5 page is 1754 x 2480.
    EXPECT_EQ(PaintCardJpegImage(Sheet, File, 300).size(), QSize(1754, 2480));
}

// The photos the export shows start decoding on worker threads before the painting takes them;
// photos of pages it does not show are left alone.
TEST_F(ExportTest, JpegFileDecodesThePhotosItShowsAhead)
{
    Sheet.SetCardType(4);
    const auto photo = [&](TLayoutBereich* page, QRgb colour) {
        auto field = std::make_unique<TFeldBild>(page, nullptr, 0, 0);
        field->IsNew = false;
        field->PosX = 300;
        field->PosY = 300;
        field->Width = 800;
        field->Height = 600;
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(colour);
        // The picture goes in as encoded PNG bytes, which leaves something to decode later. PNG is
        // lossless, so the colours are still exact before the export.
        QByteArray png;
        EXPECT_TRUE(EncodeImageAs(picture, QStringLiteral("image/png"), png));
        EXPECT_TRUE(field->BildInfo->SetFromStream(png));
        field->Recalc();
        // The pointer has to be taken before the field is moved into the list, since the local
        // variable is empty afterwards. It stays valid because the move hands over the field
        // without moving the blob.
        TMemBild* blob = field->BildInfo->Bild.get();
        Fields.Add(std::move(field));
        return blob;
    };
    TMemBild* shown = photo(Sheet.GetBereichByPosition(0), 0xFF2080C0);
    TMemBild* elsewhere = photo(Sheet.GetBereichByPosition(1), 0xFFC02080);
    // Without this check, a blob that was decoded from the beginning would make the expectation
    // after the start meaningless.
    ASSERT_FALSE(shown->HasDecodedPicture());

    StartDecodingPreviewPictures(Doc);
    EXPECT_TRUE(shown->HasDecodedPicture());
    EXPECT_FALSE(elsewhere->HasDecodedPicture());

    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(WriteCardJpegFile(Sheet, File, target, 95, 100));
    EXPECT_FALSE(shown->HasDecodedPicture()); // the painting took it
    QImage written;
    ASSERT_TRUE(written.load(target, "JPG"));
    // The photo covers 300..1100 by 300..900, so its centre is (700, 600). At 100 dpi a pixel is
    // 2.54 tenths of a millimetre: 70000 / 254 rounds to 276 and 60000 / 254 to 236. Multiplying
    // first keeps the precision, as each QPoint step rounds to whole numbers.
    const QRgb centre = written.pixel(QPoint(700, 600) * 100 / 254);
    EXPECT_NEAR(qRed(centre), 0x20, 6);
    EXPECT_NEAR(qGreen(centre), 0x80, 6);
    EXPECT_NEAR(qBlue(centre), 0xC0, 6);
}

// The file export paints in bands and encodes line by line: it decodes to the same pixels as
// the whole picture encoded at once, and a failed write leaves an older file as it was.
TEST_F(ExportTest, JpegFileWrittenInBandsMatchesTheWholePicture)
{
    Sheet.SetCardType(4);
    TLayoutBereich* page1 = Sheet.GetBereichByPosition(0);
    auto block = std::make_unique<TFeldFlaeche>(page1, nullptr, 0, 0);
    block->IsNew = false;
    block->PosX = 200;
    block->PosY = 300;
    block->Width = 900;
    block->Height = 1400; // across several bands at 150 dpi
    // An elliptic blend, turned by a few degrees, changes in both directions, so a band painted
    // with an offset would show in the comparison. A plain colour would hide it.
    block->Fill = TFillInfo::CreateWithBlend(bfElliptic, 0xFFFFFFFF, 0xFF3A86FF, true, fvsByOwner);
    block->SetAngle(7);
    block->Recalc();
    Fields.Add(std::move(block));

    testsupport::TempDir dir;
    const QString whole = dir.file(QStringLiteral("ganz.jpg"));
    const QString banded = dir.file(QStringLiteral("baender.jpg"));
    // Both files need the same quality and resolution, otherwise the exact comparison of the
    // decoded pixels could not hold.
    ASSERT_TRUE(WriteJpeg(whole, PaintCardJpegImage(Sheet, File, 150), 90));
    ASSERT_TRUE(WriteCardJpegFile(Sheet, File, banded, 90, 150));
    QImage a, b;
    ASSERT_TRUE(a.load(whole, "JPG"));
    ASSERT_TRUE(b.load(banded, "JPG"));
    // 148.5 mm at 150 dpi is 876.97 pixels, and 210 mm is 1240.2.
    ASSERT_EQ(b.size(), QSize(877, 1240));
    SaveArtifact(b, QStringLiteral("jpeg_export_in_bands"));
    EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));
    // Qt keeps the density as whole dots per metre, and 150 dpi is about 5905.5 of them, so the
    // value converted back has to be rounded.
    EXPECT_EQ(qRound(b.dotsPerMeterX() * 0.0254), 150);

    // A target that cannot be written: false, and the file already there stays.
    const QString locked = dir.file(QStringLiteral("gesperrt"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // The folder exists but its subfolder "fehlt" does not, so no file can be created there.
    EXPECT_FALSE(WriteCardJpegFile(Sheet, File, locked + QStringLiteral("/fehlt/karte.jpg"), 90));
    const qint64 before = QFileInfo(banded).size();
    // Without write permission on the folder nothing can be created or renamed in it, though the
    // old file itself stays writable. A writer that opened the old file in place would therefore
    // succeed and be noticed. The other quality, 50 instead of 90, would show in the size.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool written = WriteCardJpegFile(Sheet, File, banded, 50, 150);
    // Given back before the expectations, so that the temporary folder can be emptied whatever
    // they find.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (getuid() != 0) { // root writes anyway
        EXPECT_FALSE(written);
        EXPECT_EQ(QFileInfo(banded).size(), before);
    }
}

TEST_F(ExportTest, JpegFileThatDoesNotFitSaysWhyAndKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("karte.jpg"));
    ASSERT_TRUE(WriteCardJpegFile(Sheet, File, target, 90, 100));
    // The first export only measures the length. The second has the same content and settings, so
    // a limit 100 bytes below that length cuts off just its end.
    const qint64 whole = QFileInfo(target).size();
    testsupport::WriteFile(target, "alte Datei");
    QString cause;
    // Starts as true so that the false expected below can come only from the call.
    bool written = true;
    {
        // Only the last bytes do not fit: they are written out when the file is committed.
        const testsupport::FileSizeLimit full(whole - 100);
        written = WriteCardJpegFile(Sheet, File, target, 90, 100, &cause);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(cause.startsWith(QStringLiteral("Der Datenträger ist voll"))) << cause.toStdString();
    EXPECT_EQ(testsupport::ReadFile(target), QByteArray("alte Datei"));
    // Hidden files are listed too, so a temporary file left by the failed export would be found
    // under any name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("karte.jpg") });
}

TEST(JpegLineWriter, RefusesWrongLinesAndEndsOnlyWhenComplete)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // QBuffer ignores setData while it is open, so it is closed first. Emptying it removes what an
    // earlier writer left, which would otherwise stand in front of or behind the next picture.
    const auto startAfresh = [&buffer] {
        buffer.close();
        buffer.setData(QByteArray());
        buffer.open(QIODevice::WriteOnly);
    };
    QImage lines(40, 10, QImage::Format_RGB16);
    lines.fill(Qt::red);
    {
        TJpegLineWriter writer(buffer, QSize(40, 20), 90, 300);
        EXPECT_TRUE(writer.WriteLines(lines, 10));
        EXPECT_FALSE(writer.Finish()) << "ten lines are missing";
    }
    {
        TJpegLineWriter writer(buffer, QSize(40, 20), 90, 300);
        EXPECT_FALSE(writer.WriteLines(lines.copy(0, 0, 39, 10), 10)) << "another width";
        // These lines would be right for a new writer; they are refused only because of the
        // failure before.
        EXPECT_FALSE(writer.WriteLines(lines, 10)) << "a writer that failed stays failed";
    }
    startAfresh();
    {
        TJpegLineWriter writer(buffer, QSize(40, 20), 90, 300);
        EXPECT_TRUE(writer.WriteLines(lines, 10));
        EXPECT_TRUE(writer.WriteLines(lines, 10));
        // Ten and ten lines fill the height of 20, so even a single further one is refused.
        EXPECT_FALSE(writer.WriteLines(lines, 1)) << "more lines than the picture has";
    }
    startAfresh();
    {
        TJpegLineWriter writer(buffer, QSize(40, 20), 90, 300);
        EXPECT_TRUE(writer.WriteLines(lines, 10));
        // The second half comes in another pixel format, so the format may change from one call to
        // the next. Below, row 5 checks the 16-bit half and row 15 the 32-bit one.
        EXPECT_TRUE(writer.WriteLines(lines.convertToFormat(QImage::Format_ARGB32_Premultiplied), 10));
        EXPECT_TRUE(writer.Finish());
    }
    const QImage back = QImage::fromData(buffer.data(), "JPG");
    ASSERT_EQ(back.size(), QSize(40, 20));
    EXPECT_GT(qRed(back.pixel(20, 15)), 240);
    EXPECT_LT(qGreen(back.pixel(20, 5)), 15);
}

// The ending is appended and never replaces what follows a dot: a function that swapped the suffix
// would turn "Geburtstag.Oma" into "Geburtstag.jpg".
TEST(JpegFileOfBase, TheWholeBaseNameIsKept)
{
    EXPECT_EQ(JpegFileOfBase(QStringLiteral("/a/Karte")), QStringLiteral("/a/Karte.jpg"));
    EXPECT_EQ(JpegFileOfBase(QStringLiteral("/a/Geburtstag.Oma")), QStringLiteral("/a/Geburtstag.Oma.jpg"));
    EXPECT_EQ(JpegFileOfBase(QStringLiteral("/a.b/Karte")), QStringLiteral("/a.b/Karte.jpg"));
}

TEST_F(ExportTest, MovingTheDataFolder)
{
    testsupport::TempDir dir;
    const QString oldRoot = dir.path() + QStringLiteral("alt/");
    const QString newRoot = dir.path() + QStringLiteral("neu/");
    Options().RootPath = oldRoot;
    DataFolders() = DataFoldersOf(oldRoot);
    for (const char* file :
        { "Layouts/Karte.gal", "Daten/adressen.txt", "Bilder/Foto.png", "Grafik/Logo.wmf" })
        Touch(oldRoot + QString::fromLatin1(file));
    Sheet.SetCardType(4);
    File.CurrentFileName = QStringLiteral("Karte");
    // The open layout and its data source both lie inside the folder to be moved, so both paths
    // have to follow it. The base path carries no ending.
    File.CurrentBasePath = oldRoot + QStringLiteral("Layouts/Karte");
    TSeriendruckInfo& info = Sheet.Merge();
    info.SourceKind = skOwnFile;
    info.SourceFile = oldRoot + QStringLiteral("Daten/adressen.txt");
    // Marked as saved here so that the modified state expected after the move can come only from
    // the move.
    MarkLayoutSaved();

    // Same folder, also when named another way.
    TDataFolderMoveResult result = MoveDataFolder(dir.path() + QStringLiteral("alt/../alt"), File);
    EXPECT_EQ(result.Outcome, TDataFolderMoveResult::SameFolder);

    // A name taken in the new folder: nothing moves.
    const QString clashRoot = dir.path() + QStringLiteral("belegt/");
    // Only one of the four files clashes. The layout still being in its old place shows that the
    // names are compared before anything is moved.
    Touch(clashRoot + QStringLiteral("Bilder/Foto.png"));
    result = MoveDataFolder(clashRoot, File);
    EXPECT_EQ(result.Outcome, TDataFolderMoveResult::Clashes);
    EXPECT_EQ(result.Names, QStringList { QStringLiteral("Bilder/Foto.png") });
    EXPECT_TRUE(QFile::exists(oldRoot + QStringLiteral("Layouts/Karte.gal")));
    EXPECT_EQ(Options().RootPath, oldRoot);

    QStringList texts;
    result = MoveDataFolder(newRoot, File, [&](const QString& text) { texts.append(text); });
    EXPECT_EQ(result.Outcome, TDataFolderMoveResult::Moved);
    EXPECT_TRUE(result.Names.isEmpty());
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("Layouts werden verschoben ..."),
            QStringLiteral("Daten werden verschoben ..."), QStringLiteral("Bilder werden verschoben ..."),
            QStringLiteral("Grafiken werden verschoben ...") }));
    for (const char* file :
        { "Layouts/Karte.gal", "Daten/adressen.txt", "Bilder/Foto.png", "Grafik/Logo.wmf" })
        EXPECT_TRUE(QFile::exists(newRoot + QString::fromLatin1(file))) << file;
    EXPECT_FALSE(QDir(oldRoot).exists()) << "the emptied old folder is removed";
    EXPECT_EQ(Options().RootPath, newRoot);
    EXPECT_EQ(DataFolders().Bilder, newRoot + QStringLiteral("Bilder/"));
    EXPECT_EQ(File.CurrentBasePath, newRoot + QStringLiteral("Layouts/Karte"));
    EXPECT_EQ(info.SourceFile, newRoot + QStringLiteral("Daten/adressen.txt"));
    EXPECT_TRUE(IsLayoutModified());

    // What cannot be moved is named, and the old folder stays with it.
    const QString third = dir.path() + QStringLiteral("dritt/");
    // A folder inside "Bilder" is not moved, while the file beside it is. The outcome is still
    // Moved and the root changes, so a caller has to look at Names as well: after Clashes it holds
    // the taken names, after Moved what stayed behind.
    Touch(newRoot + QStringLiteral("Bilder/Urlaub/Strand.png"));
    result = MoveDataFolder(third, File);
    EXPECT_EQ(result.Outcome, TDataFolderMoveResult::Moved);
    EXPECT_EQ(result.Names, QStringList { QStringLiteral("Bilder/Urlaub") });
    EXPECT_TRUE(QFile::exists(newRoot + QStringLiteral("Bilder/Urlaub/Strand.png")));
    EXPECT_TRUE(QFile::exists(third + QStringLiteral("Bilder/Foto.png")));
    EXPECT_EQ(Options().RootPath, third);
}

} // namespace
