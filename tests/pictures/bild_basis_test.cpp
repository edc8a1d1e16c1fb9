/*
 * Checks the picture object TBildBasis from the bytes it is stored in to the pixels it draws.
 * Hand-built record bytes go through a reader into a picture, whose fields are compared with those
 * stored or defaulted; other tests load pictures from images, streams or files and read back
 * pixels of small canvases. Many tests count the entries of the program-wide pools MemBilder() and
 * MemImages(), so they rely on starting with empty pools. Where a test sets fields directly, it
 * calls UpdateBitmap before it looks at what was rendered from them. Metafiles are compared with a
 * full-size raster drawn the older way.
 */
#include "pictures/bild_basis.h"

#include "base/pixel_effects.h"
#include "pictures/picture_placeholders.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "tests/pictures/picture_pool_support.h"
#include "tests/test_support.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using BildBasisTest = PicturePoolTest;

// --- Value stream bytes, built from the format description --------------------------------

class TRecordBytes {
public:
    // Picks the narrowest form that holds the value, since the writer test compares whole records
    // byte for byte. 120 takes tag 2 and one byte, 200 takes tag 3 and two bytes, and 0xFF102030,
    // being above INT32_MAX as a positive number, takes tag 19 and eight bytes.
    TRecordBytes& Int(int64_t v)
    {
        if (v >= -128 && v <= 127)
            return Tag(2).Le(int8_t(v));
        if (v >= -32768 && v <= 32767)
            return Tag(3).Le(int16_t(v));
        if (v >= INT32_MIN && v <= INT32_MAX)
            return Tag(4).Le(int32_t(v));
        return Tag(19).Le(v);
    }
    // The tag is the value itself, so no payload byte follows.
    TRecordBytes& Bool(bool v) { return Tag(v ? 9 : 8); }
    // The length is held in a single byte and no terminator is written, so the text may have at
    // most 255 bytes. An empty text gives the tag and a zero length.
    TRecordBytes& Str(const char* text)
    {
        Tag(6).Le(uint8_t(std::strlen(text)));
        Bytes.append(text);
        return *this;
    }
    // An x87 extended real: 64-bit mantissa with its integer bit, 15-bit exponent biased 16383.
    TRecordBytes& Float(double v)
    {
        Tag(5);
        uint64_t mantissa = 0;
        uint16_t exponent = 0;
        // Zero has no leading one bit to normalise, so its mantissa and exponent both stay 0.
        if (v != 0) {
            int e = 0;
            // frexp gives a fraction from 0.5 up to 1, so scaling it by 2^64 puts its leading one
            // into bit 63, the integer bit. The mantissa then reads as 1.x, which is why the
            // exponent is e - 1. For 12.5 the fraction is 0.78125 and e is 4: mantissa
            // 0xC800000000000000, exponent 3 + 16383 = 16386. The sign goes into the top bit of
            // the exponent word.
            const double m = std::frexp(std::fabs(v), &e);
            mantissa = uint64_t(std::ldexp(m, 64));
            exponent = uint16_t(e - 1 + 16383) | (v < 0 ? 0x8000 : 0);
        }
        return Le(mantissa).Le(exponent);
    }
    TRecordBytes& Raw(const QByteArray& bytes)
    {
        Bytes.append(bytes);
        return *this;
    }
    QByteArray Bytes;

private:
    TRecordBytes& Tag(uint8_t tag) { return Le(tag); }
    // Appends the value as it lies in memory, so the bytes come out low byte first on a
    // little-endian machine. The argument's type alone decides how many bytes are written; that is
    // why the callers cast before they call.
    template <typename T> TRecordBytes& Le(T v)
    {
        Bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
};

// One record of every stored form, with the same settings where the form can hold them.
QByteArray BuildRecord(int version, bool withVignette, const QByteArray& png, const TMemBild* pooled)
{
    // The steps below stand in the order the reader takes the values, so a new field has to go in
    // at its stored place. `pooled` is dereferenced from version 20 on; below that it may be null,
    // as in the test of damaged records.
    TRecordBytes r;
    if (version >= 26)
        r.Int(1);
    if (version >= 8) {
        r.Bool(true);
        // Versions 8 to 19 carry the picture's bytes behind their length. From 20 on the record
        // holds just a size and a key, and the bytes have to be in the pool before the record is
        // read.
        if (version < 20)
            r.Int(png.size()).Raw(png);
        else
            r.Bool(true).Int(pooled->Size).Int(pooled->Key);
    }
    r.Str("C:\\Bilder\\").Str("foto.png");
    r.Int(2).Bool(false).Int(0).Bool(true);
    // The border width became a real number in version 13. The half of 12.5 shows which form was
    // read: older records give 12.
    if (version >= 13)
        r.Float(12.5).Int(0x0000FF).Bool(true).Int(0x00FF00);
    else
        r.Int(12).Int(0x0000FF).Bool(true).Int(0x00FF00);
    // Without this block a record means the whole picture, so version 2 is expected to read back
    // with Komplett set. The colour is stored with red in the low byte before 17 and as ARGB from
    // 17 on; 0x302010 and 0xFF102030 both read as 0xFF102030.
    if (version >= 3) {
        r.Bool(false).Int(10).Int(20).Int(110).Int(120).Bool(true).Bool(false);
        if (version >= 17)
            r.Int(0xFF102030).Int(7);
        else
            r.Int(0x302010);
    }
    // The values all differ, so two settings read in the wrong order would show. The test looks
    // for -5 as green, 30 as brightness and 200 as saturation.
    if (version >= 13)
        r.Bool(false).Int(5).Int(-5).Int(10).Int(20).Int(30).Int(200);
    if (version >= 17)
        r.Int(180);
    if (version >= 8)
        r.Int(3).Int(70);
    // Versions before 3 have no vignette part, even when the caller asks for one; the expectations
    // make the same distinction.
    if (withVignette && version >= 3) {
        r.Bool(true).Int(2);
        if (version >= 13)
            r.Int(0xFF00FF00);
        else
            r.Int(0x00FF00);
        r.Int(6);
        if (version >= 9)
            r.Int(16);
        // Version 9 alone stores the two opacities as grey colours; from 10 on they are
        // percentages. The reader has to fill both forms from whichever one is stored.
        if (version == 9)
            r.Int(0x333333).Int(0x808080);
        else if (version >= 10)
            r.Int(70).Int(40);
        // These fractions are exact in binary, so they come back from the extended real unchanged.
        if (version >= 19)
            r.Float(0.5).Float(0.125).Float(0.25).Bool(false);
    }
    return r.Bytes;
}

// `target`: what the record reads into (a template's records, another document's pool).
void ReadRecord(TBildBasis& bild, const QByteArray& bytes, int version, bool withVignette,
    bool* atEnd = nullptr, const TReadTarget& target = {})
{
    // QBuffer works on a QByteArray it may change, hence the copy. It must outlive the buffer and
    // the reader, which hold pointers to it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // The second number of the document version follows the record's version, which is also handed
    // to ReadFromReader below. Both must agree, or the reader could take a different layout from
    // the one BuildRecord wrote.
    TReader reader(&buffer, TDocVersion { 17, version });
    // Set before the read, because it decides during the read whether a named file is followed and
    // which pool receives it.
    reader.Target = target;
    bild.ReadFromReader(reader, version, withVignette);
    // Bytes left over mean that a field of this version was not read, even if the fields looked at
    // happen to be right. When the read throws, `atEnd` keeps the caller's value.
    if (atEnd)
        *atEnd = buffer.atEnd();
}

// Opaque white by default, so a pixel that still equals 0xFFFFFFFF has not been painted or was
// painted white.
QImage Canvas(int width, int height, QRgb background = 0xFFFFFFFF)
{
    return SolidImage(width, height, background);
}

// With the page unit set to pixels, `rect` is in canvas pixels. Alignment 0 is left or top, 1 the
// middle and 2 right or bottom. The graphics object ends with the call, so nothing is still
// painting on the canvas when the caller reads it.
void DrawInto(
    QImage& canvas, TBildBasis& bild, const TGPRectF& rect, REAL angle = 0, int hAlign = 1, int vAlign = 1)
{
    TGPGraphics graphics(&canvas);
    graphics.SetPageUnit(UnitPixel);
    bild.DrawWithOptions(graphics, rect, false, false, angle, hAlign, vAlign);
}

// The tolerance covers thirds written with three decimals, such as 166.667.
void ExpectRect(const TGPRectF& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.X, x, 0.01);
    EXPECT_NEAR(r.Y, y, 0.01);
    EXPECT_NEAR(r.Width, w, 0.01);
    EXPECT_NEAR(r.Height, h, 0.01);
}

} // namespace

// --- Placement --------------------------------------------------------------------------------

TEST(BildPlacement, Table)
{
    const struct {
        const char* Name;
        TGPRectF Target;
        REAL W, H;
        // Mode 1 fits the height, 2 the width, 3 shows the picture whole, 4 fills the target and
        // cuts the rest, and 0 gives each pixel 5 units. In mode 2 a 400 x 300 picture on 1000 x
        // 500 is scaled by 2.5; 500 units show 200 of its 300 rows, so 50 are cut at the top and
        // bottom. In mode 0 a target 400 wide shows 80 pixels, so 10 of 100 go on each side.
        int Mode;
        bool Strips;
        // Strips count from 1. The picture of 1200 x 200 on a target of 400 x 200 falls into three
        // strips 400 wide, and number 2 begins at x = 400.
        int Strip, HAlign, VAlign;
        // Ziel is the area covered, in target units; Teil is the part of the picture shown there,
        // in picture pixels.
        TGPRectF Ziel, Teil;
        // True in the rows where the picture is wider in proportion than the target. 400 x 300 on
        // 500 x 1000 gives 1.33 against 0.5, so true; equal proportions, as with 100 x 100 on a
        // square, give false. For strips the whole picture counts: 6 against 2.
        bool WidthLimited;
    } cases[] = {
        { "Höhe, Bild schmaler", { 0, 0, 1000, 500 }, 400, 300, 1, false, 0, 1, 1,
            { 166.667f, 0, 666.667f, 500 }, { 0, 0, 400, 300 }, false },
        { "Breite, Bild schmaler", { 0, 0, 1000, 500 }, 400, 300, 2, false, 0, 1, 1, { 0, 0, 1000, 500 },
            { 0, 50, 400, 200 }, false },
        { "Komplett, hohes Ziel", { 0, 0, 500, 1000 }, 400, 300, 4, false, 0, 1, 1, { 0, 0, 500, 1000 },
            { 125, 0, 150, 300 }, true },
        { "Komplett, breites Ziel", { 0, 0, 1000, 500 }, 400, 300, 4, false, 0, 1, 1, { 0, 0, 1000, 500 },
            { 0, 50, 400, 200 }, false },
        { "Optimal links", { 10, 20, 1000, 500 }, 400, 300, 3, false, 0, 0, 1, { 10, 20, 666.667f, 500 },
            { 0, 0, 400, 300 }, false },
        { "Optimal rechts", { 0, 0, 1000, 500 }, 400, 300, 3, false, 0, 2, 1, { 333.333f, 0, 666.667f, 500 },
            { 0, 0, 400, 300 }, false },
        { "Optimal unten", { 0, 0, 500, 1000 }, 400, 300, 3, false, 0, 1, 2, { 0, 625, 500, 375 },
            { 0, 0, 400, 300 }, true },
        { "Streifen 2", { 0, 0, 400, 200 }, 1200, 200, 1, true, 2, 1, 1, { 0, 0, 400, 200 },
            { 400, 0, 400, 200 }, true },
        { "Original, zu groß", { 0, 0, 400, 400 }, 100, 100, 0, false, 0, 1, 1, { 0, 0, 400, 400 },
            { 10, 10, 80, 80 }, false },
        { "Original, passt", { 0, 0, 400, 400 }, 20, 10, 0, false, 0, 1, 1, { 150, 175, 100, 50 },
            { 0, 0, 20, 10 }, true },
        { "Original, passt, oben links", { 0, 0, 400, 400 }, 20, 10, 0, false, 0, 0, 0, { 0, 0, 100, 50 },
            { 0, 0, 20, 10 }, true },
        { "Original, nur breiter", { 0, 0, 400, 400 }, 100, 20, 0, false, 0, 1, 1, { 0, 150, 400, 100 },
            { 10, 0, 80, 20 }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TBildPlacement p
            = PlaceBild(c.Target, c.W, c.H, c.Mode, c.Strips, c.Strips, c.Strip, c.HAlign, c.VAlign);
        ExpectRect(p.Ziel, c.Ziel.X, c.Ziel.Y, c.Ziel.Width, c.Ziel.Height);
        ExpectRect(p.Teil, c.Teil.X, c.Teil.Y, c.Teil.Width, c.Teil.Height);
        EXPECT_EQ(p.BreiteBegrenzt, c.WidthLimited);
    }
}

// GetDrawRect returns the covered area and also leaves BreiteBegrenzt set for that target, so the
// flag has to be read after the call it belongs to. In bildOriginal the photo needs 2000 x 1500
// units at 5 per pixel, so it fills the 1000 x 1000 target.
TEST_F(BildBasisTest, DrawRectAndCropOfAPictureObject)
{
    TBildBasis bild;
    bild.Clear();
    bild.SetFromGPBitmap(Photo()); // 400 x 300
    bild.BildFormat = bildOptimal;
    ExpectRect(bild.GetDrawRect({ 0, 0, 1000, 500 }), 166.667, 0, 666.667, 500);
    EXPECT_FALSE(bild.BreiteBegrenzt);
    bild.BildFormat = bildKomplett;
    ExpectRect(bild.GetDrawRect({ 0, 0, 500, 1000 }), 0, 0, 500, 1000);
    EXPECT_TRUE(bild.BreiteBegrenzt);
    bild.BildFormat = bildOriginal;
    ExpectRect(bild.GetDrawRect({ 0, 0, 1000, 1000 }), 0, 0, 1000, 1000);

    bild.Komplett = false;
    bild.Ausschnitt = { 100, 50, 300, 250 };
    bild.BildFormat = bildOptimal;
    // The crop counts for the size once the bitmap is updated. It is 200 x 200, a square, which
    // fits 1000 x 500 as 500 x 500 and is centred at x = 250.
    bild.UpdateBitmap();
    ExpectRect(bild.GetDrawRect({ 0, 0, 1000, 500 }), 250, 0, 500, 500);

    // A picture that was never set has no size to place, so the area is empty rather than the
    // target.
    TBildBasis leer;
    ExpectRect(leer.GetDrawRect({ 0, 0, 100, 100 }), 0, 0, 0, 0);
}

// --- Records ----------------------------------------------------------------------------------

TEST_F(BildBasisTest, RecordsOfEveryVersion)
{
    const QByteArray png = PngBytes(Photo());
    // Pooled before any record is read: versions from 20 on look it up by size and key, and the
    // bytes embedded in versions 8 to 19 have to merge with this same entry.
    const TMemBildRef pooled = MemBilder().AddStream(png);
    // The versions stand on both sides of the changes in the layout, such as 2 and 3, 12 and 13,
    // or 25 and 26. A new layout needs its last old version and its first new one here.
    for (int version : { 2, 3, 7, 8, 9, 10, 12, 13, 16, 17, 19, 20, 25, 26, 27 }) {
        for (bool withVignette : { false, true }) {
            SCOPED_TRACE(QStringLiteral("Version %1%2")
                             .arg(version)
                             .arg(withVignette ? " mit Vignette" : "")
                             .toStdString());
            TBildBasis bild;
            bool atEnd = false;
            ReadRecord(
                bild, BuildRecord(version, withVignette, png, pooled.get()), version, withVignette, &atEnd);
            EXPECT_TRUE(atEnd);
            EXPECT_EQ(bild.Quelle, version >= 26 ? 1 : 0);
            EXPECT_EQ(bild.Gespeichert, version >= 8);
            // The picture itself: the same blob for every stored form; none for the old
            // records, whose file is not on this machine.
            EXPECT_EQ(bild.Bild, version >= 8 ? pooled : nullptr);
            EXPECT_EQ(bild.Ordner, "C:\\Bilder\\");
            EXPECT_EQ(bild.DateiName, "foto.png");
            EXPECT_EQ(bild.BildFormat, 2);
            EXPECT_TRUE(bild.Rahmen);
            EXPECT_FLOAT_EQ(bild.RahmenDicke, version >= 13 ? 12.5f : 12.0f);
            EXPECT_EQ(bild.RahmenFarbe, 0x0000FFu);
            EXPECT_EQ(bild.FuellFarbe, 0x00FF00u);
            EXPECT_EQ(bild.Komplett, version < 3);
            if (version >= 3) {
                EXPECT_EQ(bild.Ausschnitt, (TBildRect { 10, 20, 110, 120 }));
                EXPECT_TRUE(bild.Transparent);
                EXPECT_FALSE(bild.TransAuto);
                EXPECT_EQ(bild.TransFarbe, 0xFF102030u);
            } else {
                EXPECT_EQ(bild.TransFarbe, 0xFF000000u);
            }
            // Where a version does not store a setting, the neutral value is expected: saturation
            // 256, opacity 255, no change of brightness. The same holds for the threshold 4 and
            // the effect strength 50.
            EXPECT_EQ(bild.Schwelle, version >= 17 ? 7 : 4);
            EXPECT_EQ(bild.Saettigung, version >= 13 ? 200 : 256);
            EXPECT_EQ(bild.Helligkeit, version >= 13 ? 30 : 0);
            EXPECT_EQ(bild.Gruen, version >= 13 ? -5 : 0);
            EXPECT_EQ(bild.Deckungsgrad, version >= 17 ? 180 : 255);
            EXPECT_EQ(bild.Effekt, version >= 8 ? 3 : 0);
            EXPECT_EQ(bild.EffektStaerke, version >= 8 ? 70 : 50);
            const bool vignette = withVignette && version >= 3;
            EXPECT_EQ(bild.Vignette, vignette);
            if (vignette) {
                EXPECT_EQ(bild.VignetteRand, 2);
                EXPECT_EQ(bild.VignetteFarbe, 0xFF00FF00u);
                EXPECT_EQ(bild.VignetteWert, 6);
                EXPECT_EQ(bild.VignettenForm, version >= 9 ? 16 : 17);
            }
            // The greys run opposite ways. Deckung falls as its grey gets lighter: 0x33 is 51 of
            // 255, a fifth, so 80 percent, and 70 percent gives 0x4C, or 76, from 76.5.
            // Transparenz rises with its grey: 0x80 is about half, so 50, and 40 percent gives
            // 102, or 0x66.
            if (vignette && version == 9) {
                EXPECT_EQ(bild.DeckungGrau, 0x333333u);
                EXPECT_EQ(bild.TransparenzGrau, 0x808080u);
                EXPECT_EQ(bild.Deckung, 80);
                EXPECT_EQ(bild.Transparenz, 50);
            } else if (vignette && version >= 10) {
                EXPECT_EQ(bild.Deckung, 70);
                EXPECT_EQ(bild.DeckungGrau, 0x4C4C4Cu);
                EXPECT_EQ(bild.Transparenz, 40);
                EXPECT_EQ(bild.TransparenzGrau, 0x666666u);
            }
            const bool widths = vignette && version >= 19;
            EXPECT_FLOAT_EQ(bild.VerlBreite, widths ? 0.5f : 0.25f);
            EXPECT_FLOAT_EQ(bild.VerlHorz, widths ? 0.125f : 0.25f);
            EXPECT_EQ(bild.VerlAnders, !widths);
        }
    }
    // The pictures read in the loop gave back their uses when they were destroyed. The one that is
    // left comes from the AddStream call above.
    EXPECT_EQ(pooled->UseCount, 1);
    EXPECT_EQ(MemBilder().GetCount(), 1); // the embedded bytes of old records merged with it
}

// A record is read and written again, so a field that is lost, reordered or stored in a wider
// integer form changes the bytes. Both sides are turned into spaced hex so that a failure shows
// where they part.
TEST_F(BildBasisTest, WriterWritesTheNewestFormByteForByte)
{
    const QByteArray png = PngBytes(Photo());
    const TMemBildRef pooled = MemBilder().AddStream(png);
    for (bool withVignette : { false, true }) {
        const QByteArray record = BuildRecord(27, withVignette, png, pooled.get());
        TBildBasis bild;
        ReadRecord(bild, record, 27, withVignette);
        EXPECT_EQ(WriteBytes([&](TWriter& w) { bild.WriteToWriter(w, withVignette); }).toHex(' '),
            record.toHex(' '));
    }
}

TEST_F(BildBasisTest, DamagedRecordsRaiseReadErrors)
{
    const QByteArray png = PngBytes(Photo());
    QByteArray lying = BuildRecord(8, false, png, nullptr);
    // The length field still announces the whole PNG while the data stops after 40 bytes, so the
    // read runs out inside the picture.
    lying.truncate(40);
    TBildBasis bild;
    EXPECT_THROW(ReadRecord(bild, lying, 8, false), EReadError);
    // A stored picture with a length of -5 has to raise a read error before the length is used as
    // a size.
    const QByteArray negative = TRecordBytes().Bool(true).Int(-5).Bytes;
    EXPECT_THROW(ReadRecord(bild, negative, 12, false), EReadError);
}

TEST_F(BildBasisTest, OldRecordReloadsItsFileAsAPicture)
{
    testsupport::TempDir dir;
    QFile file(dir.file("foto.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PngBytes(SolidImage(30, 20, 0xFF3366CC)));
    file.close();
    QFile notAPicture(dir.file("geheim.bmp"));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    // The name says bitmap but the contents are 300 equal letters. A record naming this file must
    // neither show it nor put its bytes into the pool.
    notAPicture.write(QByteArray(300, 's'));
    notAPicture.close();

    // Laid out as version 7: no stored flag and no picture data, just folder and file name, with
    // integer border width and colours. The picture can therefore come from nowhere but the named
    // file.
    const auto record = [&](const char* name) {
        TRecordBytes r;
        r.Str(dir.path().toUtf8().constData()).Str(name).Int(3).Bool(false).Int(0).Bool(false);
        r.Int(0).Int(0).Bool(false).Int(0);
        r.Bool(true).Int(0).Int(0).Int(0).Int(0).Bool(false).Bool(true).Int(0xFFFFFF);
        return r.Bytes;
    };
    TBildBasis bild;
    ReadRecord(bild, record("foto.png"), 7, false);
    ASSERT_FALSE(bild.IsEmpty());
    EXPECT_FALSE(bild.Gespeichert);
    EXPECT_EQ(bild.Bild->DecodeImage().size(), QSize(30, 20));

    ReadRecord(bild, record("geheim.bmp"), 7, false);
    EXPECT_TRUE(bild.IsEmpty());
    // The entry of foto.png stays in the pool although the picture has let go of it, and the
    // refused file added none.
    EXPECT_EQ(MemBilder().GetCount(), 1);

    // For a template's records the named file is not followed, even though it exists and was
    // loaded a moment ago.
    TReadTarget fromTemplate;
    fromTemplate.Template = true;
    ReadRecord(bild, record("foto.png"), 7, false, nullptr, fromTemplate);
    EXPECT_TRUE(bild.IsEmpty());

    // Read into another document, the file goes to that document's pool, not the program's.
    TMemBilder pool;
    TReadTarget other;
    other.Pictures = &pool;
    TBildBasis elsewhere;
    ReadRecord(elsewhere, record("foto.png"), 7, false, nullptr, other);
    ASSERT_FALSE(elsewhere.IsEmpty());
    EXPECT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(elsewhere.Bild->UseCount, 1);
    EXPECT_EQ(MemBilder().GetCount(), 1); // the first read's only
}

TEST_F(BildBasisTest, ReferenceWithoutPooledBlobLeavesThePictureEmpty)
{
    TBildBasis bild;
    // A version 27 record written by hand. Its size 1234 and key 99 match nothing in the empty
    // pool, yet the rest of the record must still be read to its end, or whatever follows it in a
    // document would be misread.
    TRecordBytes r;
    r.Int(0).Bool(true).Bool(true).Int(1234).Int(99).Str("").Str("fehlt.png");
    r.Int(3).Bool(false).Int(0).Bool(false).Float(0).Int(0).Bool(false).Int(0);
    r.Bool(true).Int(0).Int(0).Int(0).Int(0).Bool(false).Bool(true).Int(0xFFFFFFFF).Int(4);
    r.Bool(false).Int(0).Int(0).Int(0).Int(0).Int(0).Int(256).Int(255).Int(0).Int(50);
    bool atEnd = false;
    ReadRecord(bild, r.Bytes, 27, false, &atEnd);
    EXPECT_TRUE(atEnd);
    EXPECT_TRUE(bild.IsEmpty());
    QImage canvas = Canvas(200, 100);
    DrawInto(canvas, bild, { 0, 0, 200, 100 });
    // The record says the picture is stored, so its absence is shown by the placeholder instead of
    // leaving the area blank.
    EXPECT_NE(canvas.pixel(100, 50), 0xFFFFFFFFu); // the missing-picture bitmap
}

// --- Sharing, clipboard and private pictures --------------------------------------------------

TEST_F(BildBasisTest, AssignSharesTheBlobAndKeepsUseCountsExact)
{
    const QByteArray png = PngBytes(Photo());
    TBildBasis a, b, c;
    a.SetFromStream(png);
    // This extra reference does not enter UseCount, which counts the pictures using the blob: the
    // 2 expected below are `a` and `b`.
    const TMemBildRef blob = a.Bild;
    b.Assign(a);
    EXPECT_EQ(b.Bild, blob);
    EXPECT_EQ(blob->UseCount, 2);
    EXPECT_EQ(a.Gerendert, b.Gerendert);
    EXPECT_EQ(a.Gerendert->UseCount, 2);

    b.Assign(a); // the same blob: no count changes
    EXPECT_EQ(blob->UseCount, 2);
    EXPECT_EQ(a.Gerendert->UseCount, 2);

    c.SetFromStream(png);
    // The same bytes lead to the same blob, but the brightness gives `c` a rendering of its own.
    // After the Assign it shares the one of `a`, and its former rendering must be gone from
    // MemImages, which leaves one entry.
    c.Helligkeit = 10;
    c.UpdateBitmap();
    EXPECT_EQ(blob->UseCount, 3);
    c.Assign(a);
    EXPECT_EQ(blob->UseCount, 3);
    EXPECT_EQ(c.Gerendert, a.Gerendert);
    EXPECT_EQ(MemImages().GetCount(), 1);

    TBildBasis other;
    other.SetFromGPBitmap(SolidImage(5, 5, 0xFF000000));
    c.Assign(other);
    EXPECT_EQ(blob->UseCount, 2);
    c.Clear();
    b.Clear();
    EXPECT_EQ(blob->UseCount, 1);
    // `b` and `c` have let go, so the renderings of `a` and `other` remain.
    EXPECT_EQ(MemImages().GetCount(), 2);
}

// Pictures of two documents: new pictures and assigned ones go to the pool of the picture's own
// document, shared within it and copied across; the program's pool stays untouched.
TEST_F(BildBasisTest, PicturesPoolInTheirOwnDocument)
{
    const QByteArray png = PngBytes(Photo());
    TMemBilder poolA, poolB;
    TBildBasis a, sameDocument, otherDocument;
    // The pool has to be chosen before the picture is set, as SetFromStream puts the bytes into
    // the pool the picture belongs to at that moment.
    a.BelongTo(&poolA);
    a.SetFromStream(png);
    EXPECT_EQ(poolA.GetCount(), 1);

    // This picture was given no pool of its own; Assign takes over that of the source, so the blob
    // can be shared and its count rises to 2.
    sameDocument.Assign(a);
    EXPECT_EQ(sameDocument.Pool(), &poolA);
    EXPECT_EQ(sameDocument.Bild, a.Bild);
    EXPECT_EQ(a.Bild->UseCount, 2);

    otherDocument.BelongTo(&poolB);
    // The pools differ, so the bytes are copied into a new blob in poolB and the use count in
    // poolA stays at 2.
    otherDocument.Assign(a);
    ASSERT_FALSE(otherDocument.IsEmpty());
    EXPECT_NE(otherDocument.Bild, a.Bild);
    EXPECT_EQ(otherDocument.Bild->Bytes(), a.Bild->Bytes());
    EXPECT_EQ(poolB.GetCount(), 1);
    EXPECT_EQ(a.Bild->UseCount, 2);

    otherDocument.SetFromGPBitmap(SolidImage(5, 5, 0xFF000000));
    // The replaced picture's blob stays in poolB beside the new one; letting go of a picture does
    // not remove its entry.
    EXPECT_EQ(poolB.GetCount(), 2);
    EXPECT_EQ(poolA.GetCount(), 1);
    EXPECT_EQ(MemBilder().GetCount(), 0);
}

TEST_F(BildBasisTest, ClipboardCarriesTheFullPicture)
{
    TBildBasis source;
    source.SetFromGPBitmap(Photo());
    const QByteArray bytes = source.Bild->Bytes();
    TBildBasis empty; // Gespeichert but no picture
    const QByteArray copied = WriteBytes([&](TWriter& w) {
        // While this flag is set the record carries the picture's bytes instead of a reference
        // into the pool. The guard covers the writes of this lambda and ends with it.
        TFlagGuard copying(ClipboardCopyActive);
        source.WriteToWriter(w, true);
        empty.WriteToWriter(w, true);
        // A mark behind both records. Reading it back as 4711 shows that each read took exactly
        // what was written, the empty picture included.
        w.WriteInteger(4711);
    });
    EXPECT_TRUE(copied.contains(bytes));

    source.Clear();
    // With the pool emptied, the pasted picture cannot be found by its key and has to come from
    // the copied bytes.
    MemBilder().Clear();
    // Has to be set for the reads below, as the copied form differs from the one in a document.
    TFlagGuard pasting(PastingFromClipboard);
    QByteArray data = copied;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    TBildBasis pasted, pastedEmpty;
    pasted.ReadFromReader(reader, 27, true);
    pastedEmpty.ReadFromReader(reader, 27, true);
    EXPECT_EQ(reader.ReadInteger(), 4711);
    ASSERT_FALSE(pasted.IsEmpty());
    EXPECT_EQ(pasted.Bild->Bytes(), bytes);
    EXPECT_TRUE(pasted.Bild->Pooled);
    EXPECT_TRUE(pastedEmpty.IsEmpty());
}

TEST_F(BildBasisTest, PrivatePictureHoldsAndWritesItsOwnData)
{
    TBildBasis pooled;
    pooled.SetFromGPBitmap(SolidImage(16, 16, 0xFF00AA00));
    // The constructor argument makes the picture private: it keeps its blob outside the pool.
    // Assigning a pooled picture therefore copies the data and leaves the source's use count at 1.
    TBildBasis privat(true);
    privat.Assign(pooled);
    ASSERT_FALSE(privat.IsEmpty());
    EXPECT_NE(privat.Bild, pooled.Bild);
    EXPECT_FALSE(privat.Bild->Pooled);
    EXPECT_EQ(pooled.Bild->UseCount, 1);
    EXPECT_EQ(MemBilder().GetCount(), 1);

    const QByteArray record = WriteBytes([&](TWriter& w) { privat.WriteToWriter(w, false); });
    // The record holds the bytes themselves, without the clipboard flag, because a private blob
    // has no pool entry a reference could lead to.
    EXPECT_TRUE(record.contains(pooled.Bild->Bytes()));
    TBildBasis copy(true);
    ReadRecord(copy, record, 27, false);
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_EQ(copy.Bild->Bytes(), pooled.Bild->Bytes());
    EXPECT_EQ(MemBilder().GetCount(), 1);
}

TEST_F(BildBasisTest, ClearSourceNamesForgetsFolderAndFile)
{
    testsupport::TempDir dir;
    QFile file(dir.file("karte.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PngBytes(SolidImage(12, 8, 0xFF102030)));
    file.close();
    TBildBasis bild;
    bild.LoadFromFile(dir.file("karte.png"));
    EXPECT_EQ(bild.DateiName, "karte.png");
    EXPECT_EQ(bild.Ordner, dir.path());
    EXPECT_EQ(bild.Ausschnitt, (TBildRect { 0, 0, 12, 8 }));
    EXPECT_EQ(bild.GetFullFileName(), dir.file("karte.png"));
    bild.ClearSourceNames();
    EXPECT_TRUE(bild.Ordner.isEmpty());
    EXPECT_TRUE(bild.GetFileName().isEmpty());
    // Forgetting the names does not touch the picture, whose bytes are held in the pool
    // independently of the file.
    EXPECT_FALSE(bild.IsEmpty());
    EXPECT_THROW(bild.LoadFromFile(dir.file("fehlt.png")), EPictureLoad);
    // A failed load throws and leaves the earlier picture in place.
    EXPECT_FALSE(bild.IsEmpty());
}

TEST_F(BildBasisTest, APhotoIsTakenByItsHeaderAndDecodedMeanwhile)
{
    testsupport::TempDir dir;
    const QByteArray png = PngBytes(Photo());
    // The file object ends with the lambda, which closes the file, so the bytes are on disk before
    // the returned path is loaded.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir.file(name);
    };
    TBildBasis bild;
    bild.LoadFromFile(write("foto.png", png));
    EXPECT_EQ(bild.Ausschnitt, (TBildRect { 0, 0, Photo().width(), Photo().height() }));
    EXPECT_TRUE(bild.Bild->HasDecodedPicture()); // decoding on a worker thread
    bild.SelectBitmap(false);
    ASSERT_NE(bild.Bitmap, nullptr);
    EXPECT_EQ(bild.Bitmap->Image().convertToFormat(QImage::Format_RGB32),
        DecodeImageData(png).convertToFormat(QImage::Format_RGB32));

    // Damaged behind a good header: taken at the header's size, drawn as a missing picture.
    QByteArray damaged = png;
    // Every seventh byte is changed from a third of the way in, so the header and the last 20
    // bytes with the end chunk stay whole. The size can be read, but decoding fails.
    for (qsizetype i = damaged.size() / 3; i < damaged.size() - 20; i += 7)
        damaged[i] = char(damaged[i] ^ 0x5A);
    TBildBasis broken;
    broken.LoadFromFile(write("kaputt.png", damaged));
    EXPECT_EQ(broken.Ausschnitt, (TBildRect { 0, 0, Photo().width(), Photo().height() }));
    broken.SelectBitmap(false);
    EXPECT_EQ(broken.Bitmap, nullptr);
    // A header that tells no picture is refused on loading, as before.
    EXPECT_THROW(broken.LoadFromFile(write("kopf.png", png.left(20))), EPictureLoad);
}

TEST_F(BildBasisTest, OpeningASecondDocumentWhileAFillHoldsItsPicture)
{
    // The sheet's fill survives the field list; the pool is emptied under it.
    auto fill = std::make_unique<TBildBasis>();
    // Held by pointer so that the picture can be destroyed at a chosen point, before the last
    // clearing of the pool.
    fill->SetFromGPBitmap(SolidImage(20, 20, 0xFFAA0000));
    // The pool is written ahead of the record that refers to it. Reading below keeps the same
    // order, since the reference can be resolved only once the blob is in the pool.
    const QByteArray secondDocument = WriteBytes([](TWriter& w) {
        TBildBasis other;
        other.SetFromGPBitmap(SolidImage(20, 20, 0xFF0000AA));
        MemBilder().WriteToWriter(w);
        other.WriteToWriter(w, false);
    });
    // The picture has to go on drawing from the blob it holds itself, although the pool no longer
    // lists it.
    MemBilder().Clear();
    QImage canvas = Canvas(20, 20);
    DrawInto(canvas, *fill, { 0, 0, 20, 20 });
    EXPECT_EQ(canvas.pixel(10, 10), 0xFFAA0000u);

    QByteArray data = secondDocument;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    MemBilder().ReadFromReader(reader);
    fill->ReadFromReader(reader, 27, false);
    ASSERT_FALSE(fill->IsEmpty());
    DrawInto(canvas, *fill, { 0, 0, 20, 20 });
    EXPECT_EQ(canvas.pixel(10, 10), 0xFF0000AAu);
    fill.reset();
    MemBilder().Clear();
}

// --- Drawing ----------------------------------------------------------------------------------

TEST_F(BildBasisTest, MissingPicturePlaceholder)
{
    TBildBasis bild;
    // A cleared picture still counts as stored, which is what makes drawing it show the
    // placeholder. With Gespeichert set to false further down, the same drawing leaves the canvas
    // as it was.
    bild.Clear();
    QImage canvas = Canvas(400, 200);
    DrawInto(canvas, bild, { 0, 0, 400, 200 });
    testsupport::SaveArtifact(canvas, "bild_missing_picture");
    int red = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            red += canvas.pixel(x, y) == 0xFFFF0000u ? 1 : 0;
    EXPECT_GT(red, 50); // "Hier fehlt Ihr Bild"
    EXPECT_EQ(canvas.pixel(4, 100), 0xFF808080u); // the left side of the frame

    // The longer side is held to MaxMissingPictureSide and the proportions are kept, so a target
    // of 2 to 1 gives half of that as the height. This bounds the memory needed for very large
    // targets.
    const TGPBitmap* huge = MakeMissingPictureBitmap({ 0, 0, 200000, 100000 }, false, false);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->GetWidth(), uint32_t(MaxMissingPictureSide));
    EXPECT_EQ(huge->GetHeight(), uint32_t(MaxMissingPictureSide / 2));
    const TGPBitmap* tiny = MakeMissingPictureBitmap({ 0, 0, 3, 3 }, true, true);
    ASSERT_NE(tiny, nullptr);
    // A side of zero or NaN gives no bitmap at all, so callers have to expect null.
    EXPECT_EQ(MakeMissingPictureBitmap({ 0, 0, 0, 50 }, true, false), nullptr);
    EXPECT_EQ(MakeMissingPictureBitmap({ 0, 0, NAN, 50 }, true, false), nullptr);

    QImage empty = Canvas(10, 10);
    DrawInto(empty, bild, { 0, 0, 0, 10 });
    EXPECT_EQ(empty, Canvas(10, 10));

    bild.Gespeichert = false;
    DrawInto(empty, bild, { 0, 0, 10, 10 });
    EXPECT_EQ(empty, Canvas(10, 10));
    bild.Fuellen = true;
    // The low byte is red in these colours, so 0x0000FF comes out as the canvas pixel 0xFFFF0000.
    // The fill is painted although there is no picture.
    bild.FuellFarbe = 0x0000FF;
    DrawInto(empty, bild, { 0, 0, 10, 10 });
    EXPECT_EQ(empty.pixel(5, 5), 0xFFFF0000u);
}

TEST_F(BildBasisTest, PreviewPlaceholderWhileThePreviewIsPainted)
{
    TBildBasis bild;
    // The flag stays set to the end of the test, so both the drawing and the size checks run while
    // a preview is being painted.
    TFlagGuard preview(PaintingPreviewBlock);
    QImage wide = Canvas(300, 100);
    DrawInto(wide, bild, { 0, 0, 300, 100 });
    EXPECT_NE(wide.pixel(150, 50), 0xFFFFFFFFu);
    EXPECT_EQ(wide.pixel(5, 50), 0xFFFFFFFFu); // fitted: the wide placeholder leaves the sides free
    EXPECT_GT(PreviewPlaceholder(true)->GetWidth(), PreviewPlaceholder(true)->GetHeight());
    EXPECT_LT(PreviewPlaceholder(false)->GetWidth(), PreviewPlaceholder(false)->GetHeight());
}

TEST_F(BildBasisTest, VignetteCentreAndEdge)
{
    TBildBasis bild;
    bild.Clear();
    bild.SetFromGPBitmap(SolidImage(200, 100, 0xFF2040C0));
    bild.Vignette = true;
    // With this edge setting the vignette fades into transparency, which can be seen in the
    // bitmap's alpha values: 0 in the corner, rising inwards to 255 at the centre.
    bild.VignetteRand = 3;
    bild.SelectBitmap(true);
    ASSERT_EQ(bild.Bitmap, bild.VignettenBild.get());
    // Refers into the current bitmap, so it must not be used after InvalidateBitmap below.
    const QImage& v = bild.Bitmap->Image();
    EXPECT_EQ(qAlpha(v.pixel(100, 50)), 255);
    EXPECT_EQ(v.pixel(100, 50) & 0xFFFFFF, 0x2040C0u);
    EXPECT_LE(qAlpha(v.pixel(1, 50)), 20);
    EXPECT_EQ(qAlpha(v.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(v.pixel(30, 50)), qAlpha(v.pixel(5, 50)));

    // Under the faded edge: white.
    bild.VignetteRand = 0;
    QImage canvas = Canvas(200, 100, 0xFF000000);
    DrawInto(canvas, bild, { 0, 0, 200, 100 });
    EXPECT_EQ(canvas.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.pixel(100, 50), 0xFF2040C0u);

    // Half opacity at the centre.
    bild.SetDeckung(50);
    // The vignetted bitmap is kept between draws; without this call SelectBitmap could hand back
    // the one made at full opacity. Half of 255 is 127.5, hence 128 with a tolerance of 2.
    bild.InvalidateBitmap();
    bild.SelectBitmap(true);
    EXPECT_NEAR(qAlpha(bild.Bitmap->Image().pixel(100, 50)), 128, 2);
}

TEST_F(BildBasisTest, BorderAndRotation)
{
    TBildBasis bild;
    bild.Clear();
    bild.SetFromGPBitmap(SolidImage(100, 100, 0xFF00FF00));
    bild.Rahmen = true;
    bild.RahmenDicke = 10;
    bild.RahmenFarbe = 0x0000FF; // red
    QImage canvas = Canvas(100, 100);
    DrawInto(canvas, bild, { 0, 0, 100, 100 });
    EXPECT_EQ(canvas.pixel(4, 50), 0xFFFF0000u);
    EXPECT_EQ(canvas.pixel(50, 50), 0xFF00FF00u);

    bild.Rahmen = false;
    bild.SetFromGPBitmap(SolidImage(100, 40, 0xFF00FF00));
    QImage rotated = Canvas(200, 200);
    {
        TGPGraphics graphics(&rotated);
        graphics.SetPageUnit(UnitPixel);
        // The origin moves to the canvas centre and the rectangle lies evenly around it. Turned by
        // 90 degrees, the band of 100 x 40 covers x 80 to 120 and y 50 to 150, so (100, 140) is
        // inside and (140, 100) outside.
        graphics.TranslateTransform(100, 100);
        bild.DrawWithOptions(graphics, { -50, -20, 100, 40 }, false, false, 90, 1, 1);
    }
    // A 40-unit-high band turned by 90 degrees stands upright.
    EXPECT_EQ(rotated.pixel(100, 140), 0xFF00FF00u);
    EXPECT_EQ(rotated.pixel(140, 100), 0xFFFFFFFFu);
}

// --- Pictures to look at ----------------------------------------------------------------------

TEST_F(BildBasisTest, PhotoArtifacts)
{
    TBildBasis bild;
    bild.Clear();
    bild.SetFromGPBitmap(Photo());
    const auto render = [&](const char* name) {
        QImage canvas = Canvas(640, 320, 0xFFE0E0E0);
        TGPGraphics graphics(&canvas);
        graphics.SetPageUnit(UnitPixel);
        const TGPRectF target(20, 20, 600, 280);
        const TGPSolidBrush white(0xFFFFFFFF);
        // The target is painted white on a grey canvas, so the saved image shows which parts of it
        // the picture leaves free.
        graphics.FillRectangle(&white, target);
        // Mode 0 shows 5 units per pixel: scale the world so that the photo stays readable.
        if (bild.BildFormat == bildOriginal) {
            graphics.TranslateTransform(20, 20);
            // Scaled by 0.2, the 3000 x 1400 units cover the same 600 x 280 pixels as the other
            // modes. At 5 units per pixel the photo then appears at one canvas pixel for each of
            // its own.
            graphics.ScaleTransform(0.2f, 0.2f);
            bild.Draw(graphics, TGPRectF(0, 0, 3000, 1400), false, false);
        } else {
            bild.Draw(graphics, target, false, false);
        }
        testsupport::SaveArtifact(canvas, name);
        return canvas;
    };
    for (int mode = 0; mode <= 4; ++mode) {
        bild.BildFormat = uint8_t(mode);
        const QImage canvas = render(QStringLiteral("bild_fit_mode_%1").arg(mode).toUtf8().constData());
        EXPECT_NE(canvas.pixel(320, 160), 0xFFFFFFFFu);
    }
    bild.BildFormat = bildOptimal;
    bild.Komplett = false;
    bild.Ausschnitt = { 180, 20, 300, 120 }; // the sun
    // The fields are plain values, so changing them does not redo the rendering; each group of
    // changes here ends with this call before it is drawn.
    bild.UpdateBitmap();
    render("bild_crop");
    bild.Komplett = true;
    bild.Helligkeit = 40;
    bild.Saettigung = 60;
    bild.Kontrast = 40;
    bild.UpdateBitmap();
    render("bild_adjustments");
    // Back to the neutral values, where saturation is 256 and not 0, so that the effects are seen
    // without the earlier adjustments.
    bild.Helligkeit = 0;
    bild.Saettigung = 256;
    bild.Kontrast = 0;
    bild.Effekt = 1;
    bild.EffektStaerke = 60;
    bild.UpdateBitmap();
    render("bild_effect_sepia");
    bild.Effekt = 8;
    bild.UpdateBitmap();
    render("bild_effect_mosaic");
    bild.Effekt = 0;
    bild.Vignette = true;
    bild.VignetteRand = 0;
    bild.UpdateBitmap();
    // Fitted to the height of 280, the 400 x 300 photo is about 373 wide and begins near x = 133.
    // The pixel checked, (138, 24), therefore lies just inside its top left corner.
    const QImage vignette = render("bild_vignette");
    EXPECT_EQ(vignette.pixel(138, 24), 0xFFFFFFFFu); // the faded corner shows white
    bild.VignettenForm = 18; // rounded rectangle, one fade width for both directions
    bild.VerlAnders = false;
    bild.VerlBreite = 0.15f;
    bild.VignetteRand = 1;
    bild.UpdateBitmap();
    const QImage rounded = render("bild_vignette_rounded_black");
    // The canvas point (320, 160) is the middle of the target and shows the middle of the photo,
    // (200, 150), which the fade must not reach.
    EXPECT_EQ(rounded.pixel(320, 160) & 0xFFFFFF, Photo().pixel(200, 150) & 0xFFFFFF);
}

TEST_F(BildBasisTest, TransparentPngStaysTransparentThroughTheColourSettings)
{
    QImage source = SolidImage(20, 10, 0xFF804020);
    // The left half becomes fully transparent and the right half stays opaque, so the checks can
    // tell lost transparency from lost opacity.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source.setPixel(x, y, 0x00000000);
    TBildBasis bild;
    bild.SetFromStream(PngBytes(source));
    // Brightness and grey levels send the picture through the colour adjustment, the step in which
    // its alpha values must survive.
    bild.Helligkeit = 30;
    bild.Graustufen = true;
    bild.UpdateBitmap();
    bild.SelectBitmap(false);
    ASSERT_NE(bild.Bitmap, nullptr);
    EXPECT_EQ(qAlpha(bild.Bitmap->Image().pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(bild.Bitmap->Image().pixel(15, 5)), 255);
    QImage canvas = Canvas(20, 10, 0xFF0000FF);
    DrawInto(canvas, bild, { 0, 0, 20, 10 });
    EXPECT_EQ(canvas.pixel(3, 5), 0xFF0000FFu); // the background shows through
}

// Loading a PNG or JPEG file pools the file's own bytes; other formats are pooled as PNG. The
// record written afterwards reads back to the same bytes, and the picture drawn is the file's.
TEST_F(BildBasisTest, LoadedFileKeepsItsOwnBytesWhereThePoolStoresTheFormat)
{
    testsupport::TempDir dir;
    const QImage photo = Photo();
    struct Case {
        const char* name;
        const char* format;
        bool kept;
    };
    for (const Case& c : { Case { "foto.png", "PNG", true }, Case { "foto.jpg", "JPEG", true },
             Case { "foto.ppm", "PPM", false } }) {
        SCOPED_TRACE(c.name);
        const QString file = dir.file(c.name);
        ASSERT_TRUE(photo.save(file, c.format, 90));
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray fileBytes = in.readAll();

        TBildBasis bild;
        bild.LoadFromFile(file);
        ASSERT_FALSE(bild.IsEmpty());
        EXPECT_EQ(bild.Ausschnitt, (TBildRect { 0, 0, photo.width(), photo.height() }));
        const QByteArray pooled = bild.Bild->Bytes();
        if (c.kept)
            EXPECT_EQ(pooled, fileBytes);
        else
            EXPECT_TRUE(pooled.startsWith("\x89PNG"));
        // The picture handed over on loading and the one decoded from the pool are the same.
        const QImage first = bild.Bild->DecodeImage().convertToFormat(QImage::Format_RGB32);
        const QImage again = bild.Bild->DecodeImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(first, again);

        const QByteArray record = WriteBytes([&](TWriter& w) { bild.WriteToWriter(w, false); });
        TBildBasis copy;
        ReadRecord(copy, record, 27, false);
        ASSERT_FALSE(copy.IsEmpty());
        EXPECT_EQ(copy.Bild->Bytes(), pooled);
        // Writing the copy again must give the same record, so repeated saving does not alter the
        // picture or its settings.
        EXPECT_EQ(WriteBytes([&](TWriter& w) { copy.WriteToWriter(w, false); }), record);
    }
}

// --- Metafiles, rasterised at the size shown ----------------------------------------------------

namespace {

// A WMF of 2400 x 1600 units at 240 units an inch (3000 x 2000 pixels at full size): four
// coloured quarters with black outlines and a white ellipse across their corner.
QByteArray QuartersWmf()
{
    // Each record begins with its own length in 16-bit words, low half first, and that length
    // counts itself: { 5, 0, ... } has five entries. Heights come before widths, as in 1600, 2400,
    // and the corners of a shape are given as bottom, right, top, left. A record that gains an
    // entry needs its first number raised.
    std::vector<std::vector<uint16_t>> records = { { 5, 0, 0x020B, 0, 0 }, { 5, 0, 0x020C, 1600, 2400 } };
    const auto shape = [&](uint16_t function, uint32_t colour, int left, int top, int right, int bottom) {
        // The colour is split into two words, low half first: 0xFF0000 becomes 0x0000 and 0x00FF.
        records.push_back({ 7, 0, 0x02FC, 0, uint16_t(colour & 0xFFFF), uint16_t(colour >> 16), 0 });
        records.push_back({ 4, 0, 0x012D, 0 });
        records.push_back(
            { 7, 0, function, uint16_t(bottom), uint16_t(right), uint16_t(top), uint16_t(left) });
        records.push_back({ 4, 0, 0x01F0, 0 });
    };
    shape(0x041B, 0x0000FF, 0, 0, 1200, 800); // red
    shape(0x041B, 0x00FF00, 1200, 0, 2400, 800); // green
    shape(0x041B, 0xFF0000, 0, 800, 1200, 1600); // blue
    shape(0x041B, 0x00FFFF, 1200, 800, 2400, 1600); // yellow
    // Added last so that it lies over the quarters. Its middle is (1200, 800), the corner where
    // all four meet.
    shape(0x0418, 0xFFFFFF, 900, 500, 1500, 1100); // white ellipse
    return testsupport::PlaceableWmf(2400, 1600, 240, records);
}

// A canvas at `pixelsPerUnit` device pixels per unit of the target, as a printer or the page
// view gives it.
QImage DrawnAtScale(QSize size, double pixelsPerUnit, const std::function<void(TGPGraphics&)>& draw)
{
    QImage canvas = Canvas(size.width(), size.height());
    TGPGraphics graphics(&canvas);
    graphics.SetPageUnit(UnitPixel);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBilinear);
    // The scale acts on everything `draw` paints, so callers keep giving their target in layout
    // units whatever the resolution is.
    graphics.ScaleTransform(REAL(pixelsPerUnit), REAL(pixelsPerUnit));
    draw(graphics);
    return canvas.convertToFormat(QImage::Format_RGB32);
}

// The road a metafile picture took before: its full-size raster cropped, adjusted, vignetted,
// placed by its size and drawn scaled.
void DrawThroughFullRaster(TGPGraphics& graphics, const TBildBasis& bild, const TGPRectF& target)
{
    // Takes the picture's settings but not its kept rendering, so it can serve as the reference.
    // Placement below uses the size after cropping, and the conversion to ARGB gives the vignette
    // an alpha channel to fade.
    QImage rendered = RenderImage(bild.GetOriginalBitmap()->Image(), bild).convertToFormat(QImage::Format_ARGB32);
    if (bild.Vignette)
        bild.ApplyVignette(rendered);
    const TBildPlacement p
        = PlaceBild(target, REAL(rendered.width()), REAL(rendered.height()), bild.BildFormat, false, false, 0, 1, 1);
    const TGPBitmap bitmap(rendered);
    graphics.DrawImage(&bitmap, p.Ziel, p.Teil.X, p.Teil.Y, p.Teil.Width, p.Teil.Height, UnitPixel);
}

// The mean difference of the channels, 0 .. 255.
double MeanDifference(const QImage& a, const QImage& b)
{
    // Both images must have the same size, as the coordinates of `a` are used to read `b`. A
    // difference of 30 in one channel at every pixel gives 10.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

TEST_F(BildBasisTest, MetafileLooksAsItsFullSizeRasterDidAtAnyScale)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("viertel.wmf"), QuartersWmf());
    constexpr double kPrint = 300 / 254.0; // device pixels per layout unit at 300 dpi
    // The full raster is 3000 x 2000 with its middle at (1500, 1000), so this crop of 2100 x 1600
    // keeps parts of all four quarters and the ellipse.
    const TBildRect aroundTheMiddle { 600, 200, 2700, 1800 };
    const struct {
        const char* Name;
        double PixelsPerUnit;
        uint8_t Mode;
        TBildRect Crop;
        std::function<void(TBildBasis&)> Set;
        // Shaking moves parts of the picture at a different raster size than before, so its case
        // is allowed twice the difference of the others.
        double MaxMeanDifference;
    } cases[] = {
        { "crop", kPrint, bildOptimal, aroundTheMiddle, [](TBildBasis&) {}, 1.5 },
        { "crop and vignette", kPrint, bildOptimal, aroundTheMiddle,
            [](TBildBasis& b) {
                b.Vignette = true;
                b.VignetteRand = 3;
            },
            1.5 },
        { "crop and shake", kPrint, bildOptimal, aroundTheMiddle,
            [](TBildBasis& b) {
                b.Effekt = peShake;
                b.EffektStaerke = 100;
            },
            3 },
        { "crop, grey levels and the bottom left colour keyed out", kPrint, bildKomplett, aroundTheMiddle,
            [](TBildBasis& b) {
                b.Graustufen = true;
                b.Transparent = true;
            },
            1.5 },
        { "crop at original size, cut on every side, in the page view", 0.08, bildOriginal, { 1300, 800, 2300, 1400 },
            [](TBildBasis&) {}, 1.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBildBasis bild;
        bild.Clear();
        bild.LoadFromFile(dir.file("viertel.wmf"));
        bild.BildFormat = c.Mode;
        bild.Komplett = false;
        // Set after loading, because loading a file sets the crop to the whole picture.
        bild.Ausschnitt = c.Crop;
        c.Set(bild);
        bild.UpdateBitmap();
        const TGPRectF target(20, 20, 600, 400);
        // The target of 600 x 400 begins at 20, 20, so 660 x 440 leaves a margin on every side. In
        // print this gives 779 x 519 pixels, in the page view 52 x 35.
        const QSize size(int(660 * c.PixelsPerUnit), int(440 * c.PixelsPerUnit));
        const QImage before
            = DrawnAtScale(size, c.PixelsPerUnit, [&](TGPGraphics& g) { DrawThroughFullRaster(g, bild, target); });
        const QImage now = DrawnAtScale(size, c.PixelsPerUnit, [&](TGPGraphics& g) { bild.Draw(g, target, false, false); });
        testsupport::SaveArtifact(now, QStringLiteral("metafile_%1").arg(c.Name));

        // Rasterised for the size shown, not at the full size of the crop.
        const QSize cropped(c.Crop.Right - c.Crop.Left, c.Crop.Bottom - c.Crop.Top);
        // Looked at after the drawing above, since the raster is made for the scale it is drawn
        // at.
        ASSERT_TRUE(bild.Gerendert && bild.Gerendert->Bitmap);
        // The rendering still reports the crop's full size, which placement counts in, while its
        // bitmap may be far smaller: for a crop 2100 wide, at most 1050.
        EXPECT_EQ(bild.Gerendert->PictureSize(), cropped);
        EXPECT_LE(bild.Gerendert->Bitmap->GetWidth(), cropped.width() * 0.5);
        EXPECT_LT(MeanDifference(before, now), c.MaxMeanDifference);
        // Where the picture was of one colour it still is; edges may differ by their anti-aliasing.
        int probed = 0;
        // Starting 4 pixels from the edge keeps the neighbourhood of 3 pixels on each side, read
        // below, within the image.
        for (int y = 4; y < size.height() - 4; y += 3)
            for (int x = 4; x < size.width() - 4; x += 3) {
                const QRgb a = before.pixel(x, y);
                bool flat = true;
                for (int dy = -3; dy <= 3 && flat; ++dy)
                    for (int dx = -3; dx <= 3 && flat; ++dx)
                        flat = qGray(before.pixel(x + dx, y + dy)) == qGray(a);
                if (!flat)
                    continue;
                ++probed;
                const QRgb b = now.pixel(x, y);
                // The limit of 24 is for the three channels together, about 8 for each.
                ASSERT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 24)
                    << x << "," << y;
            }
        // Without this the loop could pass having compared nothing. Even the smallest canvas, 52 x
        // 35, offers 15 x 9 = 135 points to try.
        EXPECT_GT(probed, 50);
    }
}
