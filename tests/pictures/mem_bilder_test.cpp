#include "pictures/mem_bilder.h"

#include "tests/pictures/picture_pool_support.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <vector>

#include <sys/stat.h>

static auto* const PoolEnvironment = ::testing::AddGlobalTestEnvironment(new TPicturePoolEnvironment);

namespace {

using MemBilderTest = PicturePoolTest;

int TempFileCount()
{
    return int(QDir(PicturePoolTempFolder()).entryList(QDir::Files).size());
}

QByteArray ReadAllFrom(const QByteArray& bytes, const std::function<void(TReader&)>& read)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    read(reader);
    return copy.mid(buffer.pos());
}

using testsupport::PlaceableWmf;

QString WriteFile(testsupport::TempDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.file(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

} // namespace

TEST_F(MemBilderTest, MetafilesAreKeptAndDecodedAtTheirPhysicalSize)
{
    // A letter page (8.5 x 11 inches) at 1440 units per inch, a red rectangle in the middle:
    // 2550 x 3300 pixels at 300 dpi.
    const QByteArray letter = PlaceableWmf(12240, 15840, 1440,
        { { 5, 0, 0x020B, 0, 0 }, { 5, 0, 0x020C, 15840, 12240 }, { 7, 0, 0x02FC, 0, 0x00FF, 0, 0 },
            { 4, 0, 0x012D, 0 }, { 7, 0, 0x041B, 14840, 11240, 1000, 1000 } });
    testsupport::TempDir dir;
    const TMemBildRef blob = MemBilder().AddFile(WriteFile(dir, "seite.wmf", letter));
    EXPECT_EQ(blob->Bytes(), letter);
    const QImage page = blob->DecodeImage();
    EXPECT_NEAR(page.width(), 2550, 2);
    EXPECT_NEAR(page.height(), 3300, 2);
    EXPECT_EQ(page.pixel(1275, 1650) | 0xFF000000, 0xFFFF0000u);
    EXPECT_EQ(qAlpha(page.pixel(40, 40)), 0);

    // 46 bytes claiming 10000 x 11000 units: a lower resolution within 16 megapixels, the
    // aspect kept, whatever the units per inch.
    for (int unitsPerInch : { 1, 96, 1440 }) {
        SCOPED_TRACE(unitsPerInch);
        const QByteArray tiny = PlaceableWmf(10000, 11000, unitsPerInch, {});
        ASSERT_EQ(tiny.size(), 46);
        const TMemBildRef small
            = MemBilder().AddFile(WriteFile(dir, QString("klein%1.wmf").arg(unitsPerInch), tiny));
        const QImage image = small->DecodeImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(int64_t(image.width()) * image.height(), 16'000'000);
        EXPECT_NEAR(double(image.width()) / image.height(), 10.0 / 11, 0.01);
        if (unitsPerInch == 1440) {
            EXPECT_NEAR(image.width(), 2083, 2); // 300 dpi when it fits
        }
    }
}

TEST_F(MemBilderTest, SameFileAddedTwiceIsOneBlobUsedTwice)
{
    testsupport::TempDir dir;
    const QString file = dir.file("foto.png");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(PngBytes(Photo()));
    out.close();

    const TMemBildRef first = MemBilder().AddFile(file);
    const TMemBildRef second = MemBilder().AddFile(file);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->UseCount, 2);
    EXPECT_EQ(MemBilder().GetCount(), 1);
    EXPECT_EQ(first->Size, first->Data.size());
    EXPECT_EQ(first->Key, GetStreamKey(first->Data));
}

TEST_F(MemBilderTest, FileThatIsNoPictureIsRefused)
{
    testsupport::TempDir dir;
    const QString file = dir.file("passwort.bmp");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(500, 'x'));
    out.close();
    EXPECT_THROW(MemBilder().AddFile(file), EPictureLoad);
    EXPECT_THROW(MemBilder().AddFile(dir.file("fehlt.png")), EPictureLoad);
    EXPECT_EQ(MemBilder().GetCount(), 0);
}

TEST_F(MemBilderTest, PicturesDecodedOnWorkerThreadsAreThoseDecodedHere)
{
    // Small and large (huge pages), PNG and JPEG, decoded side by side.
    const QImage large = testpictures::GradientScene(1200, 800);
    QByteArray jpeg;
    ASSERT_TRUE(EncodeImageAs(Photo(), QStringLiteral("image/jpeg"), jpeg, 90));
    const QByteArray files[] = { PngBytes(Photo()), jpeg, PngBytes(large) };
    std::vector<TMemBildRef> blobs;
    for (const QByteArray& bytes : files)
        blobs.push_back(MemBilder().AddStream(bytes));
    for (const TMemBildRef& blob : blobs) {
        blob->StartDecoding();
        EXPECT_TRUE(blob->HasDecodedPicture());
        blob->StartDecoding(); // under way already: nothing more
    }
    for (size_t i = 0; i < blobs.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage here = DecodeImageData(files[i]);
        const QImage decoded = blobs[i]->DecodeImage();
        EXPECT_FALSE(blobs[i]->HasDecodedPicture()); // handed over once
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), here.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(blobs[i]->DecodeImage().convertToFormat(QImage::Format_RGB32),
            here.convertToFormat(QImage::Format_RGB32)); // and decoded again after
    }
    // A blob freed while its worker still decodes leaves the worker its own bytes and result.
    for (int i = 0; i < 4; ++i) {
        auto blob = TMemBild::CreateFromStream(files[2]);
        blob->StartDecoding();
    }
    // A metafile is never decoded ahead: it is rasterised at the size it is shown.
    const TMemBildRef metafile = MemBilder().AddStream(testsupport::PlaceableWmf(1000, 1000, 1440, {}));
    metafile->StartDecoding();
    EXPECT_FALSE(metafile->HasDecodedPicture());
}

TEST_F(MemBilderTest, KeyIsBytes128To135OrAHashOfShortData)
{
    QByteArray data(200, '\0');
    for (int i = 0; i < 8; ++i)
        data[128 + i] = char(i + 1);
    EXPECT_EQ(GetStreamKey(data), int64_t(0x0807060504030201));
    EXPECT_EQ(GetStreamKey("kurz"), GetStreamKey(QByteArray("kurz")));
    EXPECT_NE(GetStreamKey("kurz"), GetStreamKey("lang"));
}

TEST_F(MemBilderTest, DifferentPicturesOfOneIdentityGetTheirOwnKeys)
{
    QByteArray a(300, 'a'), b(300, 'a');
    b[0] = 'b'; // same size, same bytes 128..135
    const TMemBildRef first = MemBilder().AddStream(a);
    const TMemBildRef second = MemBilder().AddStream(b);
    EXPECT_NE(first, second);
    EXPECT_NE(int32_t(first->Key), int32_t(second->Key));
    EXPECT_EQ(MemBilder().AddStream(b), second);
    EXPECT_EQ(second->UseCount, 2);
    EXPECT_EQ(MemBilder().AddStream(a), first);
}

TEST_F(MemBilderTest, SpillFolderIsPrivateAndInTheUserCache)
{
    const QString folder = PicturePoolTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(qEnvironmentVariable("XDG_CACHE_HOME") + "/R+M Oskavel/GAT-Bilder-"))
        << folder.toStdString();
    struct stat info { };
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(MemBilderTest, LargePictureLivesInItsTempFileAndIsWrittenInFull)
{
    SetSpillThreshold(1000);
    const QByteArray bytes = PngBytes(Photo());
    ASSERT_GT(bytes.size(), 1000);
    const TMemBildRef blob = MemBilder().AddStream(bytes);
    EXPECT_TRUE(blob->Data.isEmpty());
    EXPECT_TRUE(blob->IsSpilled());
    QFile temp(blob->TempPath());
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    EXPECT_EQ(temp.readAll(), bytes);
    EXPECT_EQ(blob->DecodeImage().size(), Photo().size());

    const QByteArray section = WriteBytes([](TWriter& w) { MemBilder().WriteToWriter(w); });
    EXPECT_TRUE(section.contains(bytes));
    EXPECT_TRUE(blob->Data.isEmpty());

    // Read back: the large blob goes to a temp file of its own again.
    MemBilder().Clear();
    ReadAllFrom(section, [](TReader& r) { MemBilder().ReadFromReader(r); });
    ASSERT_EQ(MemBilder().GetCount(), 1);
    EXPECT_TRUE(MemBilder().Get(0)->IsSpilled());
    EXPECT_EQ(MemBilder().Get(0)->Bytes(), bytes);
}

TEST_F(MemBilderTest, ReleasedBlobSpillsAndComesBackForAnUndoReference)
{
    const QByteArray bytes = PngBytes(SolidImage(40, 30, 0xFF336699));
    TMemBildRef blob = MemBilder().AddStream(bytes);
    const QByteArray reference = WriteBytes([&](TWriter& w) { TMemBild::WriteReference(w, blob.get()); });
    EXPECT_EQ(blob->Release(), 0);
    EXPECT_TRUE(blob->Data.isEmpty());
    EXPECT_EQ(QFile(blob->TempPath()).size(), bytes.size());

    TMemBildRef again;
    ReadAllFrom(reference, [&](TReader& r) { again = MemBilder().ReadReference(r); });
    EXPECT_EQ(again, blob);
    EXPECT_EQ(blob->UseCount, 1);
    EXPECT_EQ(blob->Data, bytes);
}

TEST_F(MemBilderTest, NoTempFilesWhileFieldsAreCleared)
{
    TMemBildRef blob = MemBilder().AddStream(PngBytes(SolidImage(20, 20, 0xFF00FF00)));
    const int before = TempFileCount();
    {
        TFlagGuard clearing(FieldsClearing);
        EXPECT_EQ(blob->Release(), 0);
    }
    EXPECT_EQ(TempFileCount(), before);
    EXPECT_FALSE(blob->Data.isEmpty());
}

TEST_F(MemBilderTest, PoolSectionReadsBackByteIdentical)
{
    const TMemBildRef a = MemBilder().AddStream(PngBytes(SolidImage(30, 20, 0xFFFF0000)));
    const TMemBildRef b = MemBilder().AddStream(PngBytes(Photo()));
    const QByteArray section = WriteBytes([](TWriter& w) {
        MemBilder().WriteToWriter(w);
        TMemBild::WriteReference(w, MemBilder().Get(0).get());
        TMemBild::WriteReference(w, MemBilder().Get(1).get());
        TMemBild::WriteReference(w, nullptr);
    });

    MemBilder().Clear();
    TMemBildRef r1, r2, none;
    const QByteArray rest = ReadAllFrom(section, [&](TReader& r) {
        MemBilder().ReadFromReader(r);
        r1 = MemBilder().ReadReference(r);
        r2 = MemBilder().ReadReference(r);
        none = MemBilder().ReadReference(r);
    });
    EXPECT_TRUE(rest.isEmpty());
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(r1->UseCount, 1);
    EXPECT_EQ(section, WriteBytes([&](TWriter& w) {
        MemBilder().WriteToWriter(w);
        TMemBild::WriteReference(w, r1.get());
        TMemBild::WriteReference(w, r2.get());
        TMemBild::WriteReference(w, nullptr);
    }));
}

TEST_F(MemBilderTest, SectionWithoutUsedBlobIsOneFalse)
{
    EXPECT_EQ(WriteBytes([](TWriter& w) { MemBilder().WriteToWriter(w); }), testsupport::Hex("08"));
    TMemBildRef blob = MemBilder().AddStream(PngBytes(SolidImage(8, 8, 0xFF000000)));
    blob->Release();
    EXPECT_EQ(WriteBytes([](TWriter& w) { MemBilder().WriteToWriter(w); }), testsupport::Hex("08"));
}

TEST_F(MemBilderTest, FullBlobMergesWithAnEqualPooledBlob)
{
    const QByteArray bytes = PngBytes(SolidImage(12, 12, 0xFF123456));
    const TMemBildRef pooled = MemBilder().AddStream(bytes);
    const QByteArray full = WriteBytes([&](TWriter& w) {
        TMemBild::WriteFullBlob(w, pooled.get());
        TMemBild::WriteFullBlob(w, nullptr);
        w.WriteInteger(77);
    });
    TMemBildRef read, none;
    int after = 0;
    ReadAllFrom(full, [&](TReader& r) {
        read = MemBilder().ReadBlob(r);
        none = MemBilder().ReadBlob(r);
        after = r.ReadInteger(); // false means no blob: the stream stays aligned
    });
    EXPECT_EQ(read, pooled);
    EXPECT_EQ(pooled->UseCount, 2);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(after, 77);
}

TEST_F(MemBilderTest, LyingLengthsAreRefused)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "Länge hinter dem Ende", testsupport::Hex("09 02 10 02 05 04 00 00 10 00 01 02 03") },
        { "negative Länge", testsupport::Hex("09 02 10 02 05 02 FF") },
        { "abgeschnitten", testsupport::Hex("09 02 10") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ReadAllFrom(c.bytes, [](TReader& r) { MemBilder().ReadFromReader(r); }), EReadError);
    }
}

TEST_F(MemBilderTest, BlobsOutliveAnEmptiedPool)
{
    TMemBildRef held = MemBilder().AddStream(PngBytes(SolidImage(10, 10, 0xFF0000FF)));
    MemBilder().Clear(); // a layout is opened while a sheet fill still holds its picture
    EXPECT_FALSE(held->Pooled);
    EXPECT_EQ(held->DecodeImage().pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(held->Release(), 0);
    EXPECT_EQ(MemBilder().GetCount(), 0);
}

TEST(MemBilderThreshold, FollowsTheAvailableMemory)
{
    SetSpillThreshold(0);
    ComputeSpillThreshold();
    EXPECT_GE(SpillThreshold(), 1'038'336);
    EXPECT_EQ(SpillThreshold() % 1014, 0);
    SetSpillThreshold(5000);
    EXPECT_FALSE(IsLargeBlob(5000));
    EXPECT_TRUE(IsLargeBlob(5001));
    SetSpillThreshold(0);
}

namespace {

// Saves a layout file as the program does: pool section and the rest into a temporary file
// that replaces the old one only when everything was written.
void SaveLayout(const QString& path, const QByteArray& rest)
{
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    {
        TWriter writer(&file);
        MemBilder().WriteToWriter(writer);
        writer.Write(rest);
    }
    ASSERT_TRUE(file.commit());
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A cleaner of the cache folder removes the spill files and their folder: the open spill
// files keep the bytes, saving writes them in full, and later spills get a new folder.
TEST_F(MemBilderTest, RemovedSpillFilesStayReadable)
{
    SetSpillThreshold(1000);
    const QByteArray bytes = PngBytes(Photo());
    const TMemBildRef blob = MemBilder().AddStream(bytes);
    ASSERT_TRUE(blob->IsSpilled());
    const QString folder = PicturePoolTempFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_FALSE(QFile::exists(blob->TempPath()));

    testsupport::TempDir dir;
    SaveLayout(dir.file("karte.gat"), "Rest");
    EXPECT_TRUE(FileBytes(dir.file("karte.gat")).contains(bytes));
    EXPECT_EQ(blob->DecodeImage().size(), Photo().size());

    const TMemBildRef second = MemBilder().AddStream(PngBytes(Photo().mirrored()));
    ASSERT_TRUE(second->IsSpilled());
    EXPECT_TRUE(QFile::exists(second->TempPath()));
    EXPECT_EQ(second->DecodeImage().size(), Photo().size());
}

// Bytes that cannot be read back make the save fail loudly; the old layout file stays.
TEST_F(MemBilderTest, UnreadableSpillFileFailsTheSaveAndKeepsTheOldFile)
{
    SetSpillThreshold(1000);
    const TMemBildRef blob = MemBilder().AddStream(PngBytes(Photo()));
    ASSERT_TRUE(blob->IsSpilled());
    testsupport::TempDir dir;
    const QString layout = dir.file("karte.gat");
    SaveLayout(layout, "alter Stand");
    const QByteArray old = FileBytes(layout);
    ASSERT_FALSE(old.isEmpty());

    QFile spill(blob->TempPath());
    ASSERT_TRUE(spill.open(QIODevice::ReadWrite));
    ASSERT_TRUE(spill.resize(100)); // cut short behind the pool's back
    spill.close();

    QSaveFile file(layout);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    try {
        TWriter writer(&file);
        MemBilder().WriteToWriter(writer);
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_TRUE(e.Message().contains("kann nicht gespeichert werden")) << e.what();
    }
    file.cancelWriting();
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(FileBytes(layout), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "karte.gat" });
}
