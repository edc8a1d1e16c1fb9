// The font file, the lookup of characters, the start scan of the folders and the picture cache.

#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "tests/document/graphicfonts/graphicfonts_test_support.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using namespace gftest;

namespace {

// Tests a graphic font from its bytes on disk to the picture on screen. Fonts are built in memory,
// turned into bytes and read back directly, through a saved file or by a folder scan, so damaged
// input can be made by altering good bytes at known places. Lookups then map characters to slots,
// and a slot's picture is decoded on request into a cache. That cache is shared by all fonts, so
// the test that counts its entries has to empty it first.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool ReadBytes(TGraphicFont& font, const QByteArray& bytes)
{
    // QBuffer takes a non-const pointer, so the const is cast away; opening read-only keeps the
    // caller's bytes unchanged.
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    return font.ReadFromStream(reader);
}

// A file with one character record (slot 0) whose count is written as an 8-byte value.
QByteArray FileWithInt64Count(int64_t count, const QByteArray& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriter w(&buffer);
    w.WriteString(QStringLiteral("@@ZGS@@"));
    w.WriteInteger(int32_t(1));
    for (int i = 0; i < 4; ++i)
        w.WriteFloat(10.0);
    w.WriteBoolean(true);
    w.WriteString(QString());
    w.WriteFloat(0.0);
    w.WriteFloat(0.0);
    w.WriteFloat(0.0);
    // The type byte and the eight raw bytes are written by hand so that even a small count is
    // stored in the wide form.
    const uint8_t tag = 19; // Int64
    w.Write(&tag, 1);
    w.Write(&count, 8); // little-endian host
    w.Write(picture);
    // Each remaining slot still needs its "not present" flag, or the reader would take the end
    // marker for a flag.
    for (int i = 1; i < GraphicFontSlotCount; ++i)
        w.WriteBoolean(false);
    w.WriteString(QStringLiteral("@@EOF@@"));
    return bytes;
}

} // namespace

TEST(GraphicFontLookup, PartnersFallbackAndCharactersOutsideTheTable)
{
    auto font = MakeFont(QStringLiteral("t"), QStringLiteral("aß@"));
    struct {
        QChar ch;
        // The font holds just three characters. "A" has no picture and takes the slot of "a", 42,
        // while "b" finds neither case and gives -1.
        int slot;
    } cases[] = {
        { u'a', 42 },
        { u'A', 42 },
        { u'ß', 71 },
        { u'@', 29 },
        { u'b', -1 },
        { u'B', -1 },
        { u' ', -1 },
        { u'é', -1 },
        { u'\n', -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(font->GetCharSlot(c.ch), c.slot) << QString(c.ch).toStdString();

    // The partner rule also works from small to capital: "ü" is answered with the slot of "Ü".
    auto onlyUpper = MakeFont(QStringLiteral("u"), QStringLiteral("Ü"));
    EXPECT_EQ(onlyUpper->GetCharSlot(u'ü'), 28);
}

TEST(GraphicFontLookup, QuestionMarkStandsInOnlyAfterLoadingFromAFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    auto font = MakeFont(QStringLiteral("Frage"), QStringLiteral("x?"));
    // The font has a "?" picture, yet a missing character gives -1 until the font is loaded from a
    // file; afterwards "q" gives 89, the slot of "?". A blank stays -1 even then, so it is never
    // drawn as a question mark.
    EXPECT_EQ(font->GetCharSlot(u'q'), -1);
    font->SaveToFile(folder);
    TGraphicFont loaded;
    EXPECT_TRUE(loaded.LoadFromFile(folder, QStringLiteral("Frage")));
    EXPECT_EQ(loaded.GetCharSlot(u'q'), 89);
    EXPECT_EQ(loaded.GetCharSlot(u' '), -1);
}

TEST(GraphicFontFile, RoundTripIsByteIdenticalWithAnEmptyCharacter)
{
    auto font = MakeFont(QStringLiteral("t"), QStringLiteral("Az9"), 30, 60);
    // A slot holding a character without picture bytes must stay distinct from an unset slot:
    // after reading, slot 40 exists and is empty, whereas slot 1 is null.
    font->SetSlot(40, std::make_unique<TGFCharInfo>()); // "(" with 0 picture bytes
    font->Slots[0]->BaselinePercent = 12.5;
    font->SpaceWidthPercent = 80;
    const QByteArray bytes = font->ToBytes();
    TGraphicFont back;
    ASSERT_TRUE(ReadBytes(back, bytes));
    ASSERT_TRUE(back.Slots[40]);
    EXPECT_TRUE(back.Slots[40]->PictureBytes.isEmpty());
    EXPECT_FALSE(back.Slots[1]);
    EXPECT_EQ(back.Slots[0]->FileName, QStringLiteral("/bilder/A.png"));
    EXPECT_EQ(back.ToBytes(), bytes);
    // Three pictures of 30 pixels average 30; counting the empty character as width 0 would give
    // 90 / 4 = 22.5.
    EXPECT_DOUBLE_EQ(back.AverageWidth, 30);
}

TEST(GraphicFontFile, EmptyFontSavesZeroMetrics)
{
    TGraphicFont font;
    // Non-zero values are set first, so the zeros below prove that they were overwritten and not
    // just left at their defaults.
    font.AverageWidth = 5;
    font.MaxHeightAboveBaseline = 7;
    font.UpdateMetrics();
    EXPECT_EQ(font.AverageWidth, 0);
    EXPECT_EQ(font.MaxHeightAboveBaseline, 0);
}

TEST(GraphicFontFile, EightByteCountsAreReadAndCheckedAgainstTheRest)
{
    const QByteArray picture = PngOf(4, 4, 0xFF00FF00);
    TGraphicFont font;
    EXPECT_TRUE(ReadBytes(font, FileWithInt64Count(picture.size(), picture)));
    EXPECT_EQ(font.Slots[0]->PictureBytes, picture);

    TGraphicFont huge;
    // 3 * 2^31 is 6442450944, which does not fit in 32 bits and far exceeds the bytes left in the
    // stream. The count has to be checked at full width before anything is read by it.
    EXPECT_THROW(ReadBytes(huge, FileWithInt64Count(int64_t(3) << 31, picture)), EReadError);
    TGraphicFont negative;
    EXPECT_THROW(ReadBytes(negative, FileWithInt64Count(-1, picture)), EReadError);
}

TEST(GraphicFontFile, SavingIntoAMissingFolderIsReportedAndWritesNothing)
{
    QTemporaryDir dir;
    auto font = MakeFont(QStringLiteral("t"), QStringLiteral("A"));
    const QString folder = dir.path() + QStringLiteral("/fehlt/");
    EXPECT_THROW(font->SaveToFile(folder), EWriteError);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("t.zgs")));
}

TEST(GraphicFontPool, ScanKeepsDamagedFontsAndTheUsersFontWins)
{
    QTemporaryDir shared, user;
    const QString sharedFolder = shared.path() + QStringLiteral("/");
    const QString userFolder = user.path() + QStringLiteral("/");
    const QByteArray good = MakeFont(QStringLiteral("x"), QStringLiteral("AB"))->ToBytes();

    QByteArray version2 = good;
    // The begin marker takes 9 bytes, its 7 characters and 2 in front, so index 9 is the type byte
    // and index 10 the value.
    version2[10] = 2; // the version integer's value, behind the begin marker and its type byte
    ASSERT_EQ(uint8_t(good[9]), 2u);
    WriteFile(sharedFolder + QStringLiteral("Zwei.zgs"), version2);
    QByteArray wrongEnd = good;
    // The replacement has the same length, so all characters still read correctly and only the
    // final check fails.
    wrongEnd.replace(QByteArray("@@EOF@@"), QByteArray("@@END@@"));
    WriteFile(sharedFolder + QStringLiteral("Ende.zgs"), wrongEnd);
    WriteFile(sharedFolder + QStringLiteral("Kurz.zgs"), good.left(good.size() / 2));
    WriteFile(sharedFolder + QStringLiteral("Gemeinsam.zgs"), good);
    // The same name in other letter case: both files count as one font, and the later folder's
    // version replaces the shared one.
    WriteFile(userFolder + QStringLiteral("GEMEINSAM.zgs"),
        MakeFont(QStringLiteral("y"), QStringLiteral("C"))->ToBytes());

    TGraphicsFontsPool pool;
    pool.ScanFolders(sharedFolder, userFolder);
    // Five files give four sorted names, taken from the file names and not from the "x" and "y"
    // passed to MakeFont.
    EXPECT_EQ(pool.GetFontNames(),
        QStringList({ QStringLiteral("Ende"), QStringLiteral("GEMEINSAM"), QStringLiteral("Kurz"),
            QStringLiteral("Zwei") }));
    // One problem each for "Zwei", "Ende" and "Kurz"; the replaced shared font is not reported.
    EXPECT_EQ(pool.ScanProblems.size(), 3);
    TGraphicFont* winner = pool.FindFont(QStringLiteral("gemeinsam"));
    ASSERT_TRUE(winner);
    EXPECT_TRUE(winner->Slots[2]); // "C" of the user's font
    // A wrong version leaves the font listed but without characters, whereas the wrong end marker
    // and the cut file keep what was read before the failure.
    EXPECT_FALSE(pool.FindFont(QStringLiteral("Zwei"))->FirstDefinedChar());
    EXPECT_TRUE(pool.FindFont(QStringLiteral("Ende"))->Slots[1]);
    EXPECT_TRUE(pool.FindFont(QStringLiteral("Kurz"))->Slots[0]);
    EXPECT_EQ(pool.GetFirstFont()->Name, QStringLiteral("Ende"));

    TGraphicsFontsPool empty;
    // A folder that does not exist gives an empty pool, not an exception.
    empty.ScanFolders(sharedFolder + QStringLiteral("nicht/"), QString());
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetFirstFont(), nullptr);
}

TEST(GraphicFontCache, HundredAndOneCharactersEvictTheFirstAndDrawingStaysRight)
{
    GFCharPool().Clear();
    auto red = MakeFont(QStringLiteral("r"), GraphicFontCharTable(), 8, 8, 0xFFFF0000);
    auto blue = MakeFont(QStringLiteral("b"), GraphicFontCharTable().left(11), 8, 8, 0xFF0000FF);
    const QImage first = red->Slots[0]->GetImage();
    // Slot 0 was requested first and is therefore the oldest entry. The rest of this font and 11
    // blue pictures make 101 requests, one more than the cache holds.
    for (int i = 1; i < GraphicFontSlotCount; ++i)
        red->Slots[i]->GetImage();
    for (int i = 0; i < 11; ++i)
        blue->Slots[i]->GetImage();
    EXPECT_EQ(GFCharPool().GetCount(), 100);
    EXPECT_EQ(GFCharPool().IndexOf(red->Slots[0].get()), -1);
    EXPECT_TRUE(red->Slots[0]->Image.isNull());
    EXPECT_EQ(red->Slots[0]->GetPixelWidth(), 8); // the size stays known
    EXPECT_EQ(first.pixel(3, 3), 0xFFFF0000u); // a handed-out picture outlives its eviction
    // Asking again decodes the picture anew and puts it at index 0, the newest place, which pushes
    // out slot 1 as the next oldest.
    EXPECT_EQ(red->Slots[0]->GetImage().pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(GFCharPool().IndexOf(red->Slots[0].get()), 0);
    EXPECT_EQ(GFCharPool().IndexOf(red->Slots[1].get()), -1);
    // Destroying a font must take its characters out of the cache, which would otherwise keep
    // pointers to freed objects.
    red.reset();
    blue.reset();
    EXPECT_EQ(GFCharPool().GetCount(), 0);
}

TEST(GraphicFontCache, UndecodablePicturesCountAsNone)
{
    auto info = TGFCharInfo::CreateFromBytes(QByteArray("kein Bild"));
    EXPECT_TRUE(info->GetImage().isNull());
    EXPECT_FALSE(info->HasUsablePicture());
    // A failed decode takes no place in the cache.
    EXPECT_EQ(GFCharPool().IndexOf(info.get()), -1);
}

TEST(GraphicFontSamples, SampleFontsAreWrittenOnceAndReadBack)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Grafik-Schriften/");
    // The folder does not exist yet and is created by the call. The result is the number of files
    // written, so a second call gives 0.
    EXPECT_EQ(InstallSampleGraphicFonts(folder), 2);
    EXPECT_EQ(InstallSampleGraphicFonts(folder), 0);
    TGraphicsFontsPool pool;
    pool.ScanFolders(folder, QString());
    ASSERT_EQ(pool.GetCount(), 2);
    EXPECT_TRUE(pool.ScanProblems.isEmpty());
    TGraphicFont* font = pool.GetFirstFont();
    // The fallback slot is set, but it does not stand in for a character outside the font's table.
    EXPECT_EQ(font->GetCharSlot(u'€'), -1);
    EXPECT_EQ(font->FallbackSlot, 89);
    EXPECT_GT(font->Slots[0]->GetPixelHeight(), 0);
}

TEST(GraphicFontSamples, GridShowsTheCharacters)
{
    auto font = MakeSampleGraphicFont(QStringLiteral("Sonnenschein"), 30, 48);
    QImage grid(480, 400, QImage::Format_ARGB32_Premultiplied);
    grid.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and its pixels are read.
        QPainter p(&grid);
        font->DrawCharGrid(p, grid.rect());
    }
    testsupport::SaveArtifact(grid, QStringLiteral("graphic_font_grid"));
    // The cells: the first one is inked, the gap between the cells is not; the last row that
    // fits ends above the bottom.
    const auto inked = [](const QImage& img, QRect r) {
        int n = 0;
        // QRect's bottom and right are the last pixels inside the rectangle, hence the "<=".
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += img.pixel(x, y) != 0xFFFFFFFFu;
        return n;
    };
    EXPECT_GT(inked(grid, QRect(4, 4, 40, 40)), 100);
    // Columns 44 to 47 are checked over the full height, so a picture spilling out of its cell in
    // any row would show up.
    EXPECT_EQ(inked(grid, QRect(44, 0, 4, 400)), 0);
    EXPECT_EQ(inked(grid, QRect(0, 396, 480, 4)), 0);
}
