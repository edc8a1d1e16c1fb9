/*
 * Exercises the two global picture lists, GPTextures() and Strukturen(): lookup, tiling, folder
 * loading and storage in a document. A document holds a table with the picture bytes and,
 * separately, references made of checksum and size, which are resolved against the list when read.
 * The lists must therefore be filled before a reference is read. Lookups that fail end at a shared
 * default object instead of null. The ShippedFillPictures tests run without the fixture, so they
 * fill the lists themselves and clear them at the end.
 */
#include "fills/shipped_fill_pictures.h"
#include "fills/textures.h"
#include "tests/fills/fills_test_support.h"

#include "base/file_services.h"
#include "platform/gdiplus/gp_image.h"

#include <QBuffer>
#include <QDir>

using namespace fillstest;

// Registered during static initialisation, since googletest wants environments added before the
// tests start. Googletest owns the object and deletes it.
static auto* const FillsEnvironment = ::testing::AddGlobalTestEnvironment(new TFillsEnvironment);

namespace {

using TexturesTest = ListsFixture;

// Builds one table entry by hand: a true mark for "another entry follows", checksum, display name,
// file name, size and picture bytes. The checksum is taken as given and not computed, so a test
// can pass one that does not fit the bytes.
QByteArray TextureTableEntry(uint32_t checksum, const QString& name, const QByteArray& bytes)
{
    return Written([&](TWriter& w) {
        w.WriteBoolean(true);
        w.WriteInteger(int64_t(checksum));
        w.WriteString(name);
        w.WriteString(name + ".png");
        w.WriteInteger(int64_t(bytes.size()));
        w.Write(bytes);
    });
}

// A false mark stands where the next entry's true would be. Tests also use its length to cut the
// end off a finished table.
QByteArray EndOfTable()
{
    return Written([](TWriter& w) { w.WriteBoolean(false); });
}

} // namespace

TEST_F(TexturesTest, ListNamesSortedWithoutTheDefaultAndLookups)
{
    // "blau" comes before "Rot", so the order ignores case; by character code the capital R would
    // come first.
    EXPECT_EQ(GPTextures().ListNames(), QStringList({ "blau", "Rot", "Streifen" }));
    EXPECT_EQ(GPTextures().FindByName("ROT")->FileName, "Rot.png");
    EXPECT_EQ(GPTextures().FindByName("Gibt es nicht"), DefaultTexture());
    EXPECT_EQ(DefaultTexture()->DisplayName, "(Keine Textur)");

    TGPTexture* rot = GPTextures().FindByName("Rot");
    EXPECT_EQ(GPTextures().FindByChecksum(rot->Checksum, rot->Size()), rot);
    // Checksum and size must both match: one byte more in the size already leads to the default
    // texture.
    EXPECT_EQ(GPTextures().FindByChecksum(rot->Checksum, rot->Size() + 1), DefaultTexture());
    // The checksum covers the encoded file bytes in Data, not the decoded pixels.
    EXPECT_EQ(rot->Checksum, MemoryStreamChecksum(rot->Data));
}

TEST_F(TexturesTest, TextureImageByNameAndNoneForTheDefault)
{
    const TGPBitmap* streifen = GetTextureImage("streifen");
    ASSERT_NE(streifen, nullptr);
    // The list entry keeps ownership of the bitmap; the caller gets a pointer to that same object.
    EXPECT_EQ(streifen, GPTextures().FindByName("Streifen")->GetImage());
    EXPECT_EQ(streifen->GetWidth(), 4u);
    // Unlike FindByName, this lookup does return null, for an unknown name as well as for the
    // default's own name, so callers have to test for it.
    EXPECT_EQ(GetTextureImage("Gibt es nicht"), nullptr);
    EXPECT_EQ(GetTextureImage(NoTextureName), nullptr);
}

TEST_F(TexturesTest, DefaultTexturePaintsMiddleGreyAndEmptyStructureNothing)
{
    QImage image = Canvas(20, 20);
    {
        TGPGraphics graphics(&image);
        DefaultTexture()->FillRect(graphics, TGPRectF(0, 0, 10, 20), false);
        EmptyStructure()->Draw(graphics, TGPRectF(10, 0, 10, 20), false);
    }
    EXPECT_EQ(image.pixel(5, 5), 0xFF808080);
    EXPECT_EQ(image.pixel(15, 5), 0xFFFFFFFF);
    // A zero in either value, or a pair that matches no entry, ends at the empty structure.
    EXPECT_EQ(Strukturen().FindByChecksum(0, 100), EmptyStructure());
    EXPECT_EQ(Strukturen().FindByChecksum(1234, 0), EmptyStructure());
    EXPECT_EQ(Strukturen().FindByChecksum(1234, 99), EmptyStructure());
}

TEST_F(TexturesTest, TilesAnchorAtTheWorldOriginAndTurnBy90Degrees)
{
    TGPTexture* stripes = GPTextures().FindByName("Streifen"); // 2 green columns, 2 black
    QImage image = Canvas(16, 16);
    QImage turned = Canvas(16, 16);
    {
        TGPGraphics graphics(&image);
        stripes->FillRect(graphics, TGPRectF(0, 0, 16, 8), false);
        // Starts at x = 3, which is no multiple of the tile width 4. Tiles anchored at the
        // rectangle would be shifted by three columns against the upper half.
        stripes->FillRect(graphics, TGPRectF(3, 8, 13, 8), false);
        TGPGraphics turnedGraphics(&turned);
        stripes->FillRect(turnedGraphics, TGPRectF(0, 0, 16, 16), true);
    }
    int green = 0;
    // Stays clear of the image edges and leaves room for the look back by one tile width, x - 4.
    for (int x = 5; x < 15; ++x) {
        EXPECT_EQ(image.pixel(x, 4), image.pixel(x, 12)) << x; // not shifted with the rectangle
        EXPECT_EQ(image.pixel(x, 4), image.pixel(x - 4, 4)) << x;
        green += image.pixel(x, 4) == 0xFF00FF00;
    }
    // Ten columns hold two full tiles with 2 green columns each, plus two more columns that add 0
    // to 2, hence 4 to 6 whatever the phase.
    EXPECT_TRUE(green >= 4 && green <= 6) << green;
    for (int y = 5; y < 15; ++y)
        EXPECT_EQ(turned.pixel(3, y), turned.pixel(11, y)) << y; // the stripes run across
    // Two rows apart is half a tile, so one is green and the other black. With upright stripes a
    // column would have one colour from top to bottom.
    EXPECT_NE(turned.pixel(8, 5), turned.pixel(8, 7));
    // The brush is back unturned afterwards.
    QImage again = Canvas(16, 16);
    {
        TGPGraphics graphics(&again);
        stripes->FillRect(graphics, TGPRectF(0, 0, 16, 16), false);
    }
    EXPECT_EQ(again.pixel(6, 8), image.pixel(6, 4));
    // The same distance of two rows, but now the colours must agree, because the stripes stand
    // upright again.
    EXPECT_EQ(again.pixel(6, 8), again.pixel(6, 10));
}

TEST_F(TexturesTest, TableRoundTripDropsDuplicatesAndAddsNewEntries)
{
    TGPTexture* rot = GPTextures().FindByName("Rot");
    // Marks the entry for WriteTable. The mark is taken back once the bytes exist, as it lives on
    // the shared entry.
    rot->Used = true;
    const QByteArray table = Written([](TWriter& w) { GPTextures().WriteTable(w); });
    rot->Used = false;

    const QByteArray newPicture = PngOf(TwoColourTile(0xFFFFFF00, 0xFFFFFF00));
    // Cuts off the end mark, appends two entries and closes the table again. Both carry the same
    // picture under different names, so a duplicate is recognised by its content and not by its
    // name.
    const QByteArray stream = table.left(table.size() - EndOfTable().size())
        + TextureTableEntry(MemoryStreamChecksum(newPicture), "Gelb", newPicture)
        + TextureTableEntry(MemoryStreamChecksum(newPicture), "Gelb2", newPicture) + EndOfTable();
    bool atEnd = false;
    ReadBack(
        stream, 27,
        [](TReader& r) {
            GPTextures().ReadTable(r);
            return 0;
        },
        &atEnd);
    EXPECT_TRUE(atEnd);
    // Three entries from the start plus "Gelb" make 4.
    EXPECT_EQ(GPTextures().Count(), 4); // "Rot" again and the second "Gelb" are dropped
    TGPTexture* gelb = GPTextures().FindByName("Gelb");
    ASSERT_NE(gelb, DefaultTexture());
    EXPECT_EQ(gelb->Data, newPicture);
    EXPECT_EQ(gelb->FileName, "Gelb.png");
}

TEST_F(TexturesTest, StructureTableWritesUsedEntriesOnly)
{
    // With no entry marked as used, the table is just the end mark.
    const QByteArray empty = Written([](TWriter& w) { Strukturen().WriteTable(w); });
    EXPECT_EQ(empty, EndOfTable());

    TStruktur* schatten = Strukturen().Get(0);
    schatten->Used = true;
    const QByteArray table = Written([](TWriter& w) { Strukturen().WriteTable(w); });
    Strukturen().ClearUsedMarks();
    EXPECT_FALSE(schatten->Used);
    // Structure entries carry no names, unlike those of textures: mark, checksum, size and bytes
    // only.
    const QByteArray expected = Written([&](TWriter& w) {
        w.WriteBoolean(true);
        w.WriteInteger(int64_t(schatten->Checksum));
        w.WriteInteger(int64_t(schatten->Size()));
        w.Write(schatten->Data);
        w.WriteBoolean(false);
    });
    EXPECT_EQ(table, expected);

    // Emptied first, so the single entry counted below can only come from the table.
    Strukturen().Clear();
    ReadBack(table, 27, [](TReader& r) {
        Strukturen().ReadTable(r);
        return 0;
    });
    ASSERT_EQ(Strukturen().Count(), 1);
    EXPECT_EQ(Strukturen().Get(0)->Data, schatten->Data);
}

TEST_F(TexturesTest, TableSizesAreChecked)
{
    const QByteArray picture = PngOf(TwoColourTile(0xFF112233, 0xFF112233));
    struct Case {
        const char* what;
        QByteArray bytes;
        bool throws;
    };
    // A complete entry without an end mark. It serves two cases: cut by 10 bytes the picture data
    // is too short, and uncut the reader finds nothing where the next mark should be.
    const QByteArray shortEntry = TextureTableEntry(1, "Kurz", picture);
    const Case cases[] = {
        { "negative size", Written([](TWriter& w) {
             w.WriteBoolean(true);
             w.WriteInteger(int64_t(1));
             w.WriteString("a");
             w.WriteString("a.png");
             w.WriteInteger(int32_t(-5));
         }),
            true },
        { "size beyond the stream", shortEntry.left(shortEntry.size() - 10), true },
        { "huge size", Written([](TWriter& w) {
             w.WriteBoolean(true);
             w.WriteInteger(int64_t(1));
             w.WriteString("a");
             w.WriteString("a.png");
             // Positive and just below the 32-bit limit, so a check for negative sizes alone would
             // let it through.
             w.WriteInteger(int32_t(0x7FFFFFF0));
         }),
            true },
        { "no end mark", shortEntry, true },
        { "bytes that are no picture are dropped",
            TextureTableEntry(7, "Kaputt", "keine Bilddaten") + EndOfTable(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted anew for each case, so entries left behind by an earlier case do not matter.
        const qsizetype before = GPTextures().Count();
        if (c.throws) {
            EXPECT_THROW(ReadBack(c.bytes, 27,
                             [](TReader& r) {
                                 GPTextures().ReadTable(r);
                                 return 0;
                             }),
                EReadError);
        } else {
            // The size is right here and only the content is unusable, so the reader can skip the
            // entry and go on to the end mark without an exception.
            ReadBack(c.bytes, 27, [](TReader& r) {
                GPTextures().ReadTable(r);
                return 0;
            });
            EXPECT_EQ(GPTextures().Count(), before);
        }
    }
}

TEST_F(TexturesTest, ReferencesReadBack)
{
    TGPTexture* blau = GPTextures().FindByName("blau");
    const QByteArray ref = Written([&](TWriter& w) { blau->WriteReference(w); });
    // Compares pointers: a reference leads back to the entry already in the list.
    EXPECT_EQ(ReadBack(ref, 27, [](TReader& r) { return GPTextures().ReadReference(r); }), blau);

    const QByteArray emptyRef = Written([](TWriter& w) { EmptyStructure()->WriteReference(w); });
    // Pins the exact bytes, so a change in how an empty reference is stored shows up here.
    EXPECT_EQ(emptyRef, testsupport::Hex("02 00 02 00"));
    EXPECT_EQ(
        ReadBack(emptyRef, 27, [](TReader& r) { return Strukturen().ReadReference(r); }), EmptyStructure());
}

TEST_F(TexturesTest, LoadFolderTakesTheExtensionsInOrderAndSkipsBrokenFiles)
{
    testsupport::TempDir dir;
    // The capital extension must be accepted too, while the text file is passed over without being
    // reported as skipped.
    WriteFile(dir.file("b.PNG"), PngOf(TwoColourTile(0xFF010203, 0xFF010203)));
    WriteFile(dir.file("a.txt"), "nicht geladen");
    TStrukturen list;
    EXPECT_TRUE(list.LoadFolder(dir.path(), FillPictureExtensions()).isEmpty());
    EXPECT_EQ(list.Count(), 1);
    // A picture that does not decode is left out and named; the others still load.
    WriteFile(dir.file("kaputt.gif"), "kein Bild");
    WriteFile(dir.file("c.png"), PngOf(TwoColourTile(0xFF0000FF, 0xFFFF0000)));
    // The second pass meets b.PNG again. The count of 2 shows that it is not listed twice.
    const QStringList skipped = list.LoadFolder(dir.path(), FillPictureExtensions());
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_TRUE(skipped[0].contains("kaputt.gif")) << skipped[0].toStdString();
    EXPECT_EQ(list.Count(), 2);
}

TEST(ShippedFillPictures, InstalledOnceSeamlessAndLoadable)
{
    const auto textures = MakeShippedTextures();
    const auto structures = MakeShippedStructures();
    ASSERT_GE(textures.size(), 4);
    ASSERT_GE(structures.size(), 3);
    // Seamless: the last column and row continue into the first.
    for (const auto& picture : textures) {
        const QImage p = QImage::fromData(picture.Bytes);
        double jump = 0;
        for (int y = 0; y < p.height(); ++y)
            jump += std::abs(qGray(p.pixel(0, y)) - qGray(p.pixel(p.width() - 1, y)));
        // Averages the grey difference between the first and last column over all rows; on the
        // scale of 0 to 255 it has to stay below 8.
        EXPECT_LT(jump / p.height(), 8) << picture.FileName.toStdString();
    }
    for (const auto& picture : structures)
        EXPECT_TRUE(QImage::fromData(picture.Bytes).hasAlphaChannel());

    testsupport::TempDir fills, structs;
    EXPECT_EQ(InstallShippedPictures(fills.path(), textures), textures.size());
    // Files that are already there are not written again, so the second call reports 0.
    EXPECT_EQ(InstallShippedPictures(fills.path(), textures), 0);
    QFile first(fills.file(textures[0].FileName));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    testsupport::TempDir again;
    // Generates the pictures a second time instead of reusing the first set, so anything random in
    // the drawing or encoding would make the bytes differ.
    InstallShippedPictures(again.path(), MakeShippedTextures());
    QFile second(again.file(textures[0].FileName));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), bytes); // same bytes, so layouts find them by checksum

    // Nothing has been installed in the structure folder yet, so the count below shows that this
    // call installs the pictures as well as loading them. The texture folder is already filled and
    // must not gain duplicates.
    StartFillPictureFolders(fills.path(), structs.path());
    EXPECT_EQ(GPTextures().Count(), textures.size());
    EXPECT_EQ(Strukturen().Count(), structures.size());
    EXPECT_NE(GPTextures().FindByName("Marmor"), DefaultTexture());
    // The lists are global and would otherwise carry these entries into later tests.
    GPTextures().Clear();
    Strukturen().Clear();
}

TEST_F(TexturesTest, ReloadingTheFolderKeepsEntriesThatFillsHold)
{
    TGPTexture* rot = GPTextures().FindByName("Rot");
    // With one file gone, the count of 2 after the reload shows that the list follows the folder.
    QFile::remove(m_textures.file("blau.png"));
    GPTextures().LoadFolder(m_textures.path(), FillPictureExtensions());
    // Fills keep plain pointers to their textures, so a reload must reuse the object for an
    // unchanged picture; a new one would leave those fills with a stale entry.
    EXPECT_EQ(GPTextures().FindByName("Rot"), rot); // the same object again
    EXPECT_EQ(GPTextures().Count(), 2);
    EXPECT_EQ(rot->DisplayName, "Rot"); // still alive for a fill that holds it
}

// A layout saved on another installation names its texture and structure by the checksum and
// size of the shipped files; the shipped bytes are fixed, so a fresh installation finds them.
TEST(ShippedFillPictures, ReferencesFromAnotherInstallationFindTheirPictures)
{
    // Any change to the pixels or the encoding of these two pictures alters their checksum or
    // size, and saved layouts would then fall back to the defaults.
    const QByteArray layout = Written([](TWriter& w) {
        w.WriteInteger(int64_t(0xFCCD2B17)); // Holz.png
        w.WriteInteger(int64_t(10900));
        w.WriteInteger(int64_t(0x13D8261B)); // Leinwand.png
        w.WriteInteger(int64_t(16367));
    });
    testsupport::TempDir fills, structs;
    // Has to run before the references are read, because they are looked up in the lists at that
    // moment.
    EXPECT_TRUE(StartFillPictureFolders(fills.path(), structs.path()).isEmpty());
    // QBuffer takes a non-const pointer; opened read-only, it leaves the bytes unchanged.
    QBuffer buffer(const_cast<QByteArray*>(&layout));
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, TDocVersion { 17, 27 });
    // Texture first, then structure, as written above: both references have the same form, so
    // nothing in the stream would reveal a swap.
    const TGPTexture* texture = GPTextures().ReadReference(reader);
    const TStruktur* structure = Strukturen().ReadReference(reader);
    EXPECT_EQ(texture->DisplayName, "Holz");
    EXPECT_EQ(structure->FileName, "Leinwand.png");
    GPTextures().Clear();
    Strukturen().Clear();
}
