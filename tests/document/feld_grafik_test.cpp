// The graphic field: its metafile drawn, stored in the current record, and taken from the raw
// tail, group blocks and source files of old layouts, never from files a template names.

#include "base/ext_clipboard.h"
#include "base/program_state.h"
#include "document/feld_grafik.h"
#include "document/feld_gruppe.h"
#include "document/felder.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>

#include <functional>

using namespace fieldtest;

namespace {

using testsupport::TwoColourEmf;

const QRgb kRedPx = qRgb(255, 0, 0);

QImage PaintFields(const std::vector<TFeldBasis*>& fields, QSize size = QSize(400, 300))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    TGPGraphics graphics(&image);
    for (TFeldBasis* field : fields)
        field->Paint(graphics, TPaintContext());
    return image;
}

// Writes the area part through the field's own protected writer.
struct TGrafikProbe : TFeldGrafik {
    TGrafikProbe()
        : TFeldGrafik(nullptr, nullptr, 0, 0)
    {
    }
    using TFeldFlaeche::WriteAreaRecord;
};

// A graphic field record of minor version 16 on area (0, 0): no shadow or lock yet, the
// embed flag in the record and the metafile not in it.
void WriteMinor16Graphic(
    TWriter& w, bool embedded, const QString& fileName, const QString& folder, bool withCode = true)
{
    if (withCode)
        w.WriteInteger(FieldCodeOfKind(fkGraphic));
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    for (double v : { 100.0, 100.0, 200.0, 100.0 })
        w.WriteFloat(v);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    w.WriteFloat(0.0);
    w.WriteBoolean(true);
    TGrafikProbe().WriteAreaRecord(w);
    w.WriteBoolean(embedded);
    w.WriteBoolean(true); // stretch
    w.WriteString(fileName);
    w.WriteString(folder);
    w.WriteFloat(0.0);
}

void WriteBlock(TWriter& w, const QByteArray& bytes)
{
    const char marker = 10;
    w.Write(&marker, 1);
    const int32_t size = int32_t(bytes.size());
    w.Write(&size, 4);
    w.Write(bytes);
}

void WriteMinor16Group(TWriter& w, const std::function<void(TWriter&)>& writeMember)
{
    w.WriteInteger(FieldCodeOfKind(fkGroup));
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    for (double v : { 100.0, 100.0, 200.0, 100.0 })
        w.WriteFloat(v);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    w.WriteFloat(0.0);
    w.WriteBoolean(true);
    w.WriteInteger(int32_t(1));
    writeMember(w);
}

void WriteMinor16Group(TWriter& w, const QByteArray& memberMetafile)
{
    WriteMinor16Group(w, [&](TWriter& m) {
        WriteMinor16Graphic(m, true, "innen.emf", "");
        WriteBlock(m, memberMetafile);
    });
}

// Reads a field list of minor version 16 and then its raw tail, the way the layout file does;
// `beforeTail` runs between the two (the template case clears source names there).
void ReadOldLayout(TFelder& fields, QByteArray bytes, const std::function<void()>& beforeTail = {},
    bool asTemplate = false)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    {
        TReader reader(&buffer, TDocVersion { 17, 16 });
        reader.Target.Sheet = doctest::RecordSheet();
        reader.Target.Template = asTemplate;
        fields.ReadFromReader(reader);
    }
    if (beforeTail)
        beforeTail();
    fields.ReadRawObjectData(buffer, TDocVersion { 17, 16 });
    EXPECT_TRUE(buffer.atEnd());
}

TFeldGrafik& GraphicAt(TFelder& fields, int index)
{
    EXPECT_EQ(fields.Items(index)->Kind, fkGraphic);
    return static_cast<TFeldGrafik&>(*fields.Items(index));
}

class FeldGrafikTest : public ::testing::Test {
protected:
    TSheetFixture Fixture;
    TLayoutBereich* Area = Fixture.Area;
    testsupport::TempDir Dir;
    TFelder Fields { nullptr };

    // A layout of minor 16: an embedded graphic, a group whose member embeds its own, and a
    // graphic that names a source file in the temporary folder.
    QByteArray OldLayout(const QString& sourceName, const QByteArray& top, const QByteArray& member)
    {
        return doctest::Written([&](TWriter& w) {
            w.WriteInteger(int32_t(3));
            WriteMinor16Graphic(w, true, "oben.emf", "C:\\Grafiken\\");
            WriteMinor16Group(w, member);
            WriteMinor16Graphic(w, false, sourceName, Dir.path());
        }) + top;
    }
    void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(Dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

TEST_F(FeldGrafikTest, MetafileIsFittedOrStretchedIntoTheInnerRectangle)
{
    auto fitted = fieldtest::MakeArea<TFeldGrafik>(Area, 100, 40, 200, 100);
    ASSERT_TRUE(fitted->SetMetafileData(TwoColourEmf()));
    auto stretched = fieldtest::MakeArea<TFeldGrafik>(Area, 100, 160, 200, 100);
    stretched->SetMetafileData(TwoColourEmf());
    stretched->Stretch = true;
    stretched->BorderVisible = true;
    stretched->Line->Width = 10;
    const QImage image = PaintFields({ fitted.get(), stretched.get() });
    testsupport::SaveArtifact(image, "feld_grafik_eingepasst_und_gestreckt");

    // Fitted: the square picture stands centred in 150..250.
    EXPECT_EQ(Px(image, 170, 90), kRedPx);
    EXPECT_EQ(Px(image, 230, 90), kBluePx);
    EXPECT_EQ(Px(image, 120, 90), kWhitePx);
    EXPECT_EQ(Px(image, 280, 90), kWhitePx);
    // Stretched over the whole inner rectangle, inside the border.
    EXPECT_EQ(Px(image, 120, 210), kRedPx);
    EXPECT_EQ(Px(image, 280, 210), kBluePx);
    EXPECT_NE(Px(image, 104, 210), kRedPx);
}

TEST_F(FeldGrafikTest, TurnedFieldTurnsItsPicture)
{
    auto field = fieldtest::MakeArea<TFeldGrafik>(Area, 100, 50, 240, 160);
    field->SetMetafileData(TwoColourEmf());
    field->Fill->Visible = true;
    field->SetAngle(90);
    const QImage image = PaintFields({ field.get() });
    testsupport::SaveArtifact(image, "feld_grafik_gedreht");
    // Turned a quarter counter-clockwise about (220, 130): the field stands 160 wide and
    // 240 high, the square picture in its middle with red at the bottom, the fill above it.
    EXPECT_EQ(Px(image, 220, 180), kRedPx);
    EXPECT_EQ(Px(image, 220, 80), kBluePx);
    EXPECT_NE(Px(image, 220, 30), kWhitePx);
    EXPECT_NE(Px(image, 220, 30), kBluePx);
    EXPECT_EQ(Px(image, 120, 130), kWhitePx);
}

TEST_F(FeldGrafikTest, CurrentRecordKeepsTheMetafileBytes)
{
    auto field = fieldtest::MakeArea<TFeldGrafik>(Area, 100, 40, 200, 100);
    field->SetFileName(GraphicsFolder + "fehlt.emf");
    field->SetMetafileData(TwoColourEmf());
    field->Stretch = true;
    field->InnerMargin = 12.5f;
    field->Folder = "/bilder/";
    const QByteArray bytes = doctest::Written([&](TWriter& w) { field->WriteToWriter(w); });

    doctest::TBytesReader in(bytes, 17, 27);
    const auto read = ReadFieldWithCode(in.Reader(), nullptr);
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(read->Kind, fkGraphic);
    const auto& r = static_cast<const TFeldGrafik&>(*read);
    EXPECT_EQ(r.GetData(), TwoColourEmf());
    EXPECT_TRUE(r.Embedded);
    EXPECT_TRUE(r.Stretch);
    EXPECT_EQ(r.FileName, "fehlt.emf");
    EXPECT_EQ(r.Folder, "/bilder/");
    EXPECT_FLOAT_EQ(r.InnerMargin, 12.5f);
    EXPECT_FALSE(r.HasFill());

    const auto copy = CreateCopy(r);
    EXPECT_EQ(doctest::Written([&](TWriter& w) { copy->WriteToWriter(w); }), bytes);

    // A stored size beyond the record's end is a read error, not an allocation.
    QByteArray cut = bytes.left(bytes.size() - 40);
    doctest::TBytesReader damaged(cut, 17, 27);
    EXPECT_THROW(ReadFieldWithCode(damaged.Reader(), nullptr), EReadError);
}

TEST_F(FeldGrafikTest, StoredBytesThePlayerCannotReadShowTheMissingPicture)
{
    auto field = fieldtest::MakeArea<TFeldGrafik>(Area, 100, 40, 200, 100);
    ASSERT_TRUE(field->SetMetafileData(TwoColourEmf()));
    QByteArray bytes = doctest::Written([&](TWriter& w) { field->WriteToWriter(w); });
    const qsizetype at = bytes.indexOf(TwoColourEmf());
    ASSERT_GE(at, 0);
    bytes.replace(at, 64, QByteArray(64, 'x')); // no header any more, same length
    doctest::TBytesReader in(bytes, 17, 27);
    auto read = ReadFieldWithCode(in.Reader(), nullptr);
    ASSERT_EQ(read->Kind, fkGraphic);
    auto& damaged = static_cast<TFeldGrafik&>(*read);
    ASSERT_TRUE(damaged.HasData()); // kept as stored
    damaged.SetBereich(Area);
    damaged.Recalc();

    auto empty = fieldtest::MakeArea<TFeldGrafik>(Area, 100, 40, 200, 100);
    const QImage nothing = PaintFields({ empty.get() });
    const QImage image = PaintFields({ &damaged });
    testsupport::SaveArtifact(image, "feld_grafik_beschaedigt");
    int marked = 0;
    for (int y = 40; y < 140; ++y)
        for (int x = 100; x < 300; ++x)
            marked += Px(image, x, y) != Px(nothing, x, y);
    EXPECT_GT(marked, 200) << "the missing-picture frame and its diagonals";
    EXPECT_EQ(Px(image, 50, 20), kWhitePx); // nothing outside the field
    EXPECT_EQ(doctest::Written([&](TWriter& w) { damaged.WriteToWriter(w); }), bytes);
}

TEST_F(FeldGrafikTest, OldestRecordReadsTheMarginAsInteger)
{
    const QByteArray bytes = doctest::Written([](TWriter& w) {
        w.WriteInteger(int32_t(-1)); // the first area
        for (int32_t v : { 10, 20, 300, 200 })
            w.WriteInteger(v);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(0));
        w.WriteInteger(int32_t(0));
        w.WriteBoolean(true); // border, width and oldest line blend
        for (int32_t v : { 7, 0xFF, 0xFF0000, 3 })
            w.WriteInteger(v);
        w.WriteBoolean(false); // fill and oldest fill blend
        for (int32_t v : { 0xFF, 0xFF0000, 3 })
            w.WriteInteger(v);
        w.WriteBoolean(false); // not embedded
        w.WriteBoolean(false);
        w.WriteString("alt.wmf");
        w.WriteString("");
        w.WriteInteger(int32_t(15));
    });
    doctest::TBytesReader in(bytes, 2, 2);
    TFeldGrafik field(nullptr, nullptr, 0, 0);
    field.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FALSE(field.Embedded);
    EXPECT_TRUE(field.BorderVisible);
    EXPECT_EQ(field.FileName, "alt.wmf");
    EXPECT_FLOAT_EQ(field.InnerMargin, 15);
    EXPECT_FALSE(field.HasData());
}

TEST_F(FeldGrafikTest, Minor16TakesMetafilesFromTheRawTailGroupBlocksAndSourceFiles)
{
    const QByteArray top = TwoColourEmf();
    const QByteArray member = TwoColourEmf(0x00FF00, 0x00FF00);
    const QByteArray source = TwoColourEmf(0xFF0000, 0x0000FF);
    WriteFile("quelle.emf", source);
    ReadOldLayout(Fields, OldLayout("quelle.emf", top, member));

    ASSERT_EQ(Fields.GetCount(), 3);
    EXPECT_EQ(GraphicAt(Fields, 0).GetData(), top);
    EXPECT_TRUE(GraphicAt(Fields, 0).Stretch);
    auto& group = static_cast<TFeldGruppe&>(*Fields.Items(1));
    ASSERT_EQ(group.Members.size(), 1u);
    EXPECT_EQ(static_cast<TFeldGrafik&>(*group.Members[0]).GetData(), member);
    TFeldGrafik& fromFile = GraphicAt(Fields, 2);
    EXPECT_FALSE(fromFile.Embedded);
    EXPECT_EQ(fromFile.GetData(), source);

    // Saved again, every metafile sits in its record.
    const QByteArray again = doctest::Written([&](TWriter& w) { Fields.WriteToWriter(w); });
    TFelder current(nullptr);
    doctest::TBytesReader in(again, 17, 27);
    current.ReadFromReader(in.Reader());
    EXPECT_EQ(GraphicAt(current, 2).GetData(), source);

    const QImage image = PaintFields({ Fields.Items(0) });
    EXPECT_EQ(Px(image, 120, 150), kRedPx);
}

TEST_F(FeldGrafikTest, PlainRecordOfMinor16CarriesItsBlock)
{
    const QByteArray bytes = doctest::Written([](TWriter& w) {
        WriteMinor16Graphic(w, true, "a.emf", "", false);
        WriteBlock(w, TwoColourEmf());
    });
    doctest::TBytesReader in(bytes, 17, 16);
    TFeldGrafik field(nullptr, nullptr, 0, 0);
    field.ReadFromReaderPlain(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(field.GetData(), TwoColourEmf());
    EXPECT_EQ(field.Bereich, Area);
}

TEST_F(FeldGrafikTest, TemplatesAndForeignFilesNeverBecomeGraphicData)
{
    WriteFile("quelle.emf", TwoColourEmf());
    WriteFile("geheim.txt", "root:x:0:0:geheim");
    const QByteArray top = TwoColourEmf();
    const QByteArray member = TwoColourEmf(0x00FF00, 0x00FF00);

    // Opened as a template: names are cleared before anything is read from them, even for a
    // file in the graphics folder.
    const QString oldFolder = GraphicsFolder;
    GraphicsFolder = Dir.path();
    ReadOldLayout(Fields, OldLayout("quelle.emf", top, member), [&] { Fields.ClearSourceNames(); });
    EXPECT_EQ(GraphicAt(Fields, 0).GetData(), top);
    EXPECT_TRUE(GraphicAt(Fields, 2).Folder.isEmpty());
    EXPECT_FALSE(GraphicAt(Fields, 2).HasData());
    GraphicsFolder = oldFolder;
    {
        TFelder fields(nullptr);
        ReadOldLayout(fields, OldLayout("quelle.emf", top, member), {}, true);
        EXPECT_FALSE(GraphicAt(fields, 2).HasData());
    }

    // A source that is no metafile leaves the field empty; a name cannot leave its folder.
    TFelder fields(nullptr);
    ReadOldLayout(fields, OldLayout("geheim.txt", top, member));
    EXPECT_FALSE(GraphicAt(fields, 2).HasData());
    auto field = fieldtest::MakeArea<TFeldGrafik>(Area, 0, 0, 100, 100);
    ASSERT_TRUE(QDir(Dir.path()).mkdir("unter"));
    field->Folder = Dir.path() + "unter/";
    field->FileName = "../quelle.emf";
    field->LoadFromSourceFile();
    EXPECT_FALSE(field->HasData());
    field->SetFileName(Dir.file("geheim.txt"));
    EXPECT_FALSE(field->HasData());
    field->SetFileName(Dir.file("quelle.emf"));
    EXPECT_EQ(field->GetData(), TwoColourEmf());
    field->SetFileName(Dir.file("fehlt.emf"));
    EXPECT_EQ(field->GetData(), TwoColourEmf()); // a missing file changes nothing
}

// A group member that names a file of the template maker's machine reads nothing either.
TEST_F(FeldGrafikTest, TemplateGroupMembersReadNoLocalFile)
{
    WriteFile("quelle.emf", TwoColourEmf());
    const QByteArray layout = doctest::Written([&](TWriter& w) {
        w.WriteInteger(int32_t(1));
        WriteMinor16Group(w, [&](TWriter& m) { WriteMinor16Graphic(m, false, "quelle.emf", Dir.path()); });
    });
    ReadOldLayout(Fields, layout, [&] { Fields.ClearSourceNames(); });
    const auto& group = static_cast<TFeldGruppe&>(*Fields.Items(0));
    ASSERT_EQ(group.Members.size(), 1u);
    auto& member = static_cast<TFeldGrafik&>(*group.Members[0]);
    EXPECT_FALSE(member.HasData());
    EXPECT_TRUE(member.Folder.isEmpty());

    // Opened as a layout of one's own, the member loads its file on first use.
    TFelder own(nullptr);
    ReadOldLayout(own, layout);
    EXPECT_TRUE(static_cast<TFeldGrafik&>(*static_cast<TFeldGruppe&>(*own.Items(0)).Members[0]).HasData());
}

TEST_F(FeldGrafikTest, DamagedRawTailIsAReadError)
{
    QByteArray bytes = doctest::Written([](TWriter& w) {
        w.WriteInteger(int32_t(1));
        WriteMinor16Graphic(w, true, "a.emf", "");
    });
    QByteArray shortened = TwoColourEmf();
    shortened.chop(30);
    QByteArray understated = TwoColourEmf();
    qToLittleEndian<uint32_t>(92, understated.data() + 48);
    for (const QByteArray& tail : { QByteArray("kein Metafile"), shortened, understated }) {
        TFelder fields(nullptr);
            QByteArray all = bytes + tail;
        QBuffer buffer(&all);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer, TDocVersion { 17, 16 });
        reader.Target.Sheet = doctest::RecordSheet();
        fields.ReadFromReader(reader);
        EXPECT_THROW(fields.ReadRawObjectData(buffer, TDocVersion { 17, 16 }), EReadError);
    }
}

TEST_F(FeldGrafikTest, PasteTakesTheClipboardMetafileOrTheFirstMetafileFile)
{
    TExtClipboard& clipboard = ExtClipboard();
    auto field = fieldtest::MakeArea<TFeldGrafik>(Area, 0, 0, 100, 100);
    field->Folder = "/alt/";
    field->Embedded = false;
    clipboard.SetBuffer(CF_ENHMETAFILE, TwoColourEmf());
    field->PasteFromClipboard();
    EXPECT_EQ(field->FileName, "(Aus Zwischenablage)");
    EXPECT_TRUE(field->Folder.isEmpty());
    EXPECT_TRUE(field->Embedded);
    EXPECT_EQ(field->GetData(), TwoColourEmf());

    WriteFile("kopiert.emf", TwoColourEmf(0x00FF00, 0x00FF00));
    auto* mime = new QMimeData;
    mime->setUrls({ QUrl::fromLocalFile(Dir.file("kopiert.emf")) });
    QGuiApplication::clipboard()->setMimeData(mime);
    field->PasteFromClipboard();
    EXPECT_EQ(field->FileName, "kopiert.emf");
    EXPECT_EQ(field->GetData(), TwoColourEmf(0x00FF00, 0x00FF00));
    clipboard.Clear();
}
