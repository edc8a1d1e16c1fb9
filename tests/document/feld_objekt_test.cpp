/*
 * Checks TFeldObjekt, a field that holds an embedded object, in two ways: what it reads and
 * writes, and which pixels it paints. The helpers build object data in memory from a small red and
 * blue picture, so a byte comparison or a single pixel shows whether the object survived. A list
 * of fields is stored in two steps, first the records through a writer and then the raw data of
 * top-level objects behind them, and has to be read back in that order. The painting tests draw on
 * a grey image, usually at 0.4 pixels per sheet unit, and probe places worked out from the field's
 * geometry.
 */
#include "document/feld_objekt.h"

#include "base/my_graphics.h"
#include "document/feld_gruppe.h"
#include "document/felder.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/system/compound_file.h"
#include "tests/document/field_test_fakes.h"
#include "tests/platform/system/compound_file_builder.h"
#include "tests/test_support.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace fieldtest;
using doctest::Written;

namespace {

constexpr QRgb Grey = 0xFF808080;

// The container's stream form as we read it: signature "BDOC", draw aspect, storage size,
// then the storage.
QByteArray ContainerStream(const QByteArray& storage, uint32_t aspect = dvaspectContent)
{
    // The header takes 12 bytes: four of signature, four of aspect, four of size. The size counts
    // the storage alone, without the header.
    QByteArray bytes("BDOC");
    cfbtest::Append32(bytes, aspect);
    cfbtest::Append32(bytes, uint32_t(storage.size()));
    return bytes + storage;
}

// A 2 by 1 pixel DIB: red, then blue.
QByteArray TwoColourDib()
{
    // The header is 40 bytes long: three 32-bit values, two 16-bit ones and six zeros of 32 bits
    // (12 + 4 + 24). Two pixels of 3 bytes make 6, which the row padding rounds up to 8.
    QByteArray dib;
    for (const uint32_t v : { 40u, 2u, 1u })
        cfbtest::Append32(dib, v);
    cfbtest::Append16(dib, 1);
    cfbtest::Append16(dib, 24);
    for (int i = 0; i < 6; ++i)
        cfbtest::Append32(dib, 0);
    // The length 8 has to be given, because the literal starts with zero bytes and would otherwise
    // be taken as an empty string.
    dib.append(QByteArray("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8)); // one row, BGR, padded to 4
    return dib;
}

// An object whose storage keeps a presentation of the format, 2 by 1 in extent, left red and
// right blue, beside the streams a real object would have.
QByteArray ObjectWithPresentation(uint32_t clipFormat)
{
    // Every format other than cfDib gets the metafile, so callers should pass only cfDib or
    // cfMetafilePict. The extent of 5080 by 2540 gives the 2:1 proportion on which the pixel
    // positions in the painting tests rest.
    const QByteArray data = clipFormat == cfDib ? TwoColourDib() : cfbtest::TwoColourWmf();
    return ContainerStream(cfbtest::BuildCompoundFile(
        {
            { QStringLiteral("\001CompObj"), QByteArray(76, 'c') },
            { QStringLiteral("\002OlePres000"),
                cfbtest::PresentationStream(clipFormat, dvaspectContent, 5080, 2540, data) },
            { QStringLiteral("CONTENTS"), QByteArray(5000, 'x') },
        })
                               .Bytes);
}

// Supplies fields on a real sheet area and the means to look at what they paint. The fixture
// outlives the local variables of a test body, so fields may keep pointing at Fixture.Area until
// they are destroyed.
class FeldObjektTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Another test of this executable puts a probe in place of this kind.
        RegisterFieldKind(
            FieldCodeOfKind(fkObject),
            [](TPreview* p) { return std::make_unique<TFeldObjekt>(nullptr, p, 0, 0); },
            [](TFeldBasis& t, const TFeldBasis& s) {
                // Both casts are unchecked, so this copier may only be handed two TFeldObjekt
                // instances.
                static_cast<TFeldObjekt&>(t).Assign(static_cast<const TFeldObjekt&>(s));
            },
            ReadObjectFieldRawData, WriteObjectFieldRawData);
    }

    // Builds a field as if it had been loaded rather than newly drawn: the size is set directly,
    // the state flags are cleared, and Recalc runs once the geometry is complete. The fill is
    // hidden so that parts the object leaves free show the grey beneath. With empty data the field
    // holds no object; other bytes must be a valid container stream, or SetObjectData throws
    // EReadError.
    std::unique_ptr<TFeldObjekt> MakeObject(REAL x, REAL y, REAL w, REAL h, const QByteArray& data = {})
    {
        auto field = std::make_unique<TFeldObjekt>(Fixture.Area, nullptr, x, y);
        field->IsNew = false;
        field->Width = w;
        field->Height = h;
        field->Dirty = false;
        field->ResizePending = false;
        field->Fill->Visible = false;
        field->Recalc();
        field->SetObjectData(data);
        return field;
    }

    // Paints the field on a grey picture in which one pixel is 1 / scale sheet units.
    static QImage Painted(TFeldObjekt& field, REAL scale = 0.4f, QSize size = QSize(400, 400))
    {
        // With the default scale of 0.4 the 400 pixels cover 1000 sheet units, so a field from 100
        // to 900 appears at pixels 40 to 360. The 32-bit format is also what ChangedIn relies on
        // when it reads scan lines as QRgb.
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Grey);
        TMyGraphics graphics(&image, false, true);
        graphics.ScaleTransform(scale, scale);
        field.Paint(graphics, TPaintContext());
        return image;
    }

    // Smoothed scaling may leave a unit or two off the pure colour.
    static bool Near(QRgb actual, QRgb expected)
    {
        // Alpha is not compared, so a match says nothing about transparency.
        return std::abs(qRed(actual) - qRed(expected)) <= 4
            && std::abs(qGreen(actual) - qGreen(expected)) <= 4
            && std::abs(qBlue(actual) - qBlue(expected)) <= 4;
    }

    // Counts the pixels that are no longer grey. The rectangle must lie inside the image, as
    // nothing here clips it. QRect's right and bottom are the last pixels inside, hence the <= in
    // both loops: QRect(260, 196, 30, 8) covers x 260 to 289 and y 196 to 203, 240 pixels.
    static int ChangedIn(const QImage& image, const QRect& rect)
    {
        int changed = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = rect.left(); x <= rect.right(); ++x)
                changed += line[x] != Grey;
        }
        return changed;
    }

    TSheetFixture Fixture;
};

// Object data travel by two routes. A top-level field leaves its bytes out of the record and adds
// them to the tail, while a member of a group embeds them in the record itself. The two objects
// use different formats so that their bytes can be told apart.
TEST_F(FeldObjektTest, ObjectDataStaysByteExactAtTopLevelAndInsideAGroup)
{
    const QByteArray top = ObjectWithPresentation(cfMetafilePict);
    const QByteArray inner = ObjectWithPresentation(cfDib);
    TFelder fields(nullptr);
    fields.Add(MakeObject(0, 0, 100, 100)); // no object: must not take tail bytes
    auto withData = MakeObject(100, 0, 300, 200, top);
    withData->StretchObject = true;
    withData->InnerMargin = 12.5f;
    fields.Add(std::move(withData));
    auto group = std::make_unique<TFeldGruppe>(nullptr);
    group->Bereich = Fixture.Area;
    group->Members.push_back(MakeObject(0, 300, 100, 100, inner));
    group->Members.push_back(MakeObject(0, 400, 100, 100));
    fields.Add(std::move(group));

    QByteArray bytes = Written([&](TWriter& w) { fields.WriteToWriter(w); });
    const qsizetype streamSize = bytes.size();
    EXPECT_TRUE(bytes.contains(inner));
    EXPECT_FALSE(bytes.contains(top));
    {
        // Append mode keeps the records already in the array and puts the tail behind them.
        QBuffer tail(&bytes);
        tail.open(QIODevice::Append);
        fields.WriteRawObjectData(tail);
    }
    EXPECT_EQ(bytes.mid(streamSize), top); // the tail is the container's stream form, nothing else

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TFelder readBack(nullptr);
    {
        TReader reader(&buffer);
        readBack.ReadFromReader(reader);
    }
    // The raw data are read from wherever the device stands, so the record reader must stop
    // exactly at the end of the records, without having consumed part of the tail.
    EXPECT_EQ(buffer.pos(), streamSize);
    readBack.ReadRawObjectData(buffer);
    EXPECT_TRUE(buffer.atEnd());

    ASSERT_EQ(readBack.GetCount(), 3);
    const auto& empty = dynamic_cast<TFeldObjekt&>(*readBack.Items(0));
    const auto& read = dynamic_cast<TFeldObjekt&>(*readBack.Items(1));
    const auto& readGroup = dynamic_cast<TFeldGruppe&>(*readBack.Items(2));
    EXPECT_FALSE(empty.HoldsObject());
    EXPECT_EQ(read.ObjectData(), top);
    EXPECT_TRUE(read.StretchObject);
    EXPECT_FLOAT_EQ(read.InnerMargin, 12.5f);
    EXPECT_EQ(read.Kind, fkObject);
    ASSERT_EQ(readGroup.Members.size(), 2u);
    EXPECT_EQ(dynamic_cast<TFeldObjekt&>(*readGroup.Members[0]).ObjectData(), inner);
    EXPECT_FALSE(dynamic_cast<TFeldObjekt&>(*readGroup.Members[1]).HoldsObject());

    // Copies carry the object, an empty source clears it.
    auto copy = CreateCopy(read);
    EXPECT_EQ(dynamic_cast<TFeldObjekt&>(*copy).ObjectData(), top);
    dynamic_cast<TFeldObjekt&>(*copy).Assign(empty);
    EXPECT_FALSE(dynamic_cast<TFeldObjekt&>(*copy).HoldsObject());
}

// The field starts with another size and an object of its own, so the values checked below must
// come from the record. The record holds only the flag that object data follow, not the data,
// which is why the input is at its end with HasObjectData set.
TEST_F(FeldObjektTest, OldRecordKeepsTheInnerMarginAsInteger)
{
    // Minor 2: the oldest field and area forms, then the object's part with an integer margin.
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteInteger(int32_t(1)); // area number
        for (const int32_t v : { 10, 20, 300, 200 })
            w.WriteInteger(v);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(0));
        w.WriteInteger(int32_t(0));
        w.WriteBoolean(true); // border, its width and blend
        w.WriteInteger(int32_t(12));
        for (const int32_t v : { 0x0000FF, 0xFF0000, 3 })
            w.WriteInteger(v);
        w.WriteBoolean(false); // fill and its blend
        for (const int32_t v : { 0x0000FF, 0xFF0000, 3 })
            w.WriteInteger(v);
        w.WriteBoolean(true); // stretched
        w.WriteInteger(int32_t(30)); // inner margin
        w.WriteBoolean(true); // object data follow
    });
    doctest::TBytesReader in(bytes, 17, 2);
    auto field = MakeObject(0, 0, 1, 1, ObjectWithPresentation(cfDib));
    field->ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FLOAT_EQ(field->Width, 300);
    EXPECT_TRUE(field->StretchObject);
    EXPECT_FLOAT_EQ(field->InnerMargin, 30);
    EXPECT_TRUE(field->HasObjectData);
}

// An embedded block is one marker byte, a 32-bit little-endian length and the container stream,
// hence 5 bytes more than the object data. The same block must load through a TReader and through
// the raw data hook on a plain device.
TEST_F(FeldObjektTest, EmbeddedBlockReadsBackThroughEitherReader)
{
    auto field = MakeObject(0, 0, 100, 100, ObjectWithPresentation(cfDib));
    const QByteArray block = Written([&](TWriter& w) { field->WriteObjectBlock(w); });
    // Asserted rather than expected, because the lines below read the marker and the four length
    // bytes by position.
    ASSERT_EQ(block.size(), 5 + field->ObjectData().size());
    EXPECT_EQ(block[0], '\x0A');
    EXPECT_EQ(qFromLittleEndian<uint32_t>(block.constData() + 1), uint32_t(field->ObjectData().size()));
    EXPECT_EQ(block.mid(5), field->ObjectData());

    doctest::TBytesReader in(block, 17, 27);
    auto viaReader = MakeObject(0, 0, 10, 10);
    // Normally reading the record sets this flag. No record is read here, so it is set by hand to
    // announce that data follow.
    viaReader->HasObjectData = true;
    viaReader->ReadObjectBlock(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(viaReader->ObjectData(), field->ObjectData());

    QByteArray copy = block;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    auto viaHook = MakeObject(0, 0, 10, 10);
    viaHook->HasObjectData = true;
    ReadObjectFieldRawData(*viaHook, device);
    EXPECT_TRUE(device.atEnd());
    EXPECT_EQ(viaHook->ObjectData(), field->ObjectData());
}

TEST_F(FeldObjektTest, BrokenObjectDataIsRefusedWithoutChange)
{
    using testsupport::Hex;
    // LoadObjectData takes a bare container stream or a block with marker and length, so both
    // forms are damaged. The lengths are little-endian: E8030000 is 1000 with 10 bytes present,
    // 88130000 is 5000 with 20. FFFFFFFF must be reported as 4294967295, which a signed size would
    // turn into -1. In the two cases with a foreign signature the lengths do match, so only the
    // signature can cause the refusal.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        { "size beyond the remaining bytes", Hex("42444F43 01000000 E8030000") + QByteArray(10, 'x'),
            "1000" },
        { "size near 4 GiB", Hex("42444F43 01000000 FFFFFFFF") + QByteArray(10, 'x'), "4294967295" },
        { "unknown signature", Hex("58585858 01000000 02000000 AABB"), "Format" },
        { "header cut short", Hex("42444F43 0100"), "unvollständig" },
        { "block beyond the remaining bytes", Hex("0A 88130000") + QByteArray(20, 'x'), "5000" },
        { "block without a container stream", Hex("0A 04000000 61626364"), "Format" },
    };
    const QByteArray before = ObjectWithPresentation(cfMetafilePict);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = MakeObject(0, 0, 100, 100, before);
        field->HasObjectData = true;
        QByteArray bytes = c.bytes;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        try {
            field->LoadObjectData(device);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        // A refusal must leave no trace: the former object stays in the field and the device is
        // back where loading began, so a caller can still read those bytes in another way.
        EXPECT_EQ(field->ObjectData(), before);
        EXPECT_EQ(device.pos(), 0);
    }
    EXPECT_THROW(MakeObject(0, 0, 1, 1)->SetObjectData("kein Objekt"), EReadError);
}

TEST_F(FeldObjektTest, WithoutObjectThePlaceholderTurnsWithTheField)
{
    // Field 800 by 800 at (100, 100): the centre lies at pixel (200, 200).
    auto field = MakeObject(100, 100, 800, 800);
    // Two strips of 240 pixels, 60 to 89 pixels from the centre, one to the right and one below.
    // The placeholder is wide and low: unturned it covers the first strip fully and misses the
    // second, and at 90 degrees the roles change.
    const QRect right(260, 196, 30, 8), below(196, 260, 8, 30);
    for (const int angle : { 0, 90 }) {
        SCOPED_TRACE(angle);
        field->SetAngle(REAL(angle));
        const QImage image = Painted(*field);
        testsupport::SaveArtifact(image, QStringLiteral("feld_objekt_placeholder_%1").arg(angle));
        EXPECT_EQ(image.pixel(200, 200) == Grey, false); // the white box
        const QRect& along = angle == 0 ? right : below;
        const QRect& across = angle == 0 ? below : right;
        EXPECT_EQ(ChangedIn(image, along), along.width() * along.height());
        EXPECT_EQ(ChangedIn(image, across), 0);
    }
}

TEST_F(FeldObjektTest, CachedPresentationIsDrawnKeepingItsProportionsOrStretched)
{
    for (const uint32_t format : { cfMetafilePict, cfDib }) {
        SCOPED_TRACE(format);
        // The field covers pixels 40 to 360 both ways. Keeping 2:1, the object becomes 320 by 160
        // and lies at y 120 to 280, so y 200 hits it while y 100 and y 300 fall into the bands.
        auto field = MakeObject(100, 100, 800, 800, ObjectWithPresentation(format));
        // The 2:1 object in the square field: bands above and below show what lies beneath.
        QImage image = Painted(*field);
        testsupport::SaveArtifact(image, QStringLiteral("feld_objekt_presentation_%1").arg(format));
        EXPECT_TRUE(Near(image.pixel(120, 200), qRgb(255, 0, 0)));
        EXPECT_TRUE(Near(image.pixel(280, 200), qRgb(0, 0, 255)));
        EXPECT_EQ(image.pixel(120, 100), Grey);
        EXPECT_EQ(image.pixel(280, 300), Grey);

        // Stretched, the object fills y 40 to 360, so y 60 and y 340 now show its colours. The
        // cache is not dropped by hand in between; changing the property alone has to be enough.
        field->StretchObject = true;
        image = Painted(*field);
        EXPECT_TRUE(Near(image.pixel(120, 60), qRgb(255, 0, 0)));
        EXPECT_TRUE(Near(image.pixel(280, 340), qRgb(0, 0, 255)));
    }
}

// The cache is as large as the object on the device: 800 by 400 units at 0.4 give 320 by 160
// pixels, and at 0.2 the width is 160. An unchanged size must reuse the very same bitmap, which
// the pointer comparison shows.
TEST_F(FeldObjektTest, RenderingIsCachedPerDeviceSize)
{
    auto field = MakeObject(100, 100, 800, 400, ObjectWithPresentation(cfMetafilePict));
    Painted(*field);
    const TGPBitmap* first = field->RenderCache.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 320u);
    EXPECT_EQ(first->GetHeight(), 160u);
    Painted(*field);
    EXPECT_EQ(field->RenderCache.get(), first);
    // From here on only the width is compared. The first bitmap may be gone, and a new one could
    // even get its address, so the old pointer proves nothing any more.
    Painted(*field, 0.2f);
    EXPECT_EQ(field->RenderCache->GetWidth(), 160u);
    field->DropRenderCache();
    EXPECT_EQ(field->RenderCache, nullptr);
}

TEST_F(FeldObjektTest, TurnedObjectOverItsFill)
{
    auto field = MakeObject(300, 300, 1000, 700, ObjectWithPresentation(cfMetafilePict));
    // Both blend colours are equal, so the fill is flat and its pixel can be compared exactly.
    field->Fill = TFillInfo::CreateWithBlend(0, 0xFFFFE060, 0xFFFFE060, true, fvsByOwner);
    field->SetAngle(30);
    const QImage image = Painted(*field, 0.4f, QSize(560, 480));
    testsupport::SaveArtifact(image, QStringLiteral("feld_objekt_turned"));
    // The centre lies at pixel (320, 260); the 2:1 object leaves bands of fill above and below,
    // and all of it turns by 30 degrees counter-clockwise.
    EXPECT_TRUE(Near(image.pixel(233, 310), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(image.pixel(407, 210), qRgb(0, 0, 255)));
    EXPECT_EQ(image.pixel(260, 156), 0xFFFFE060);
    EXPECT_EQ(image.pixel(5, 5), Grey);
}

} // namespace
