#include "pictures/png_codec.h"

#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <zlib.h>

#include <cstdlib>

namespace {

// --- A small independent PNG writer for the test files -------------------------------

QByteArray BigEndian32(quint32 v)
{
    QByteArray b;
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    return b;
}

QByteArray Chunk(const QByteArray& type, const QByteArray& data)
{
    return BigEndian32(quint32(data.size())) + type + data + BigEndian32(PngChunkCrc(type, data));
}

QByteArray Zlib(const QByteArray& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
        uLong(raw.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

int Channels(int colorType)
{
    return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
}

// Sample of channel c at x, y, in the range of the bit depth; 16-bit samples repeat
// their high byte so that every decoder reduces them alike.
int Sample(int x, int y, int c, int depth)
{
    const int v = (x * 7 + y * 13 + c * 50) & 0xFF;
    if (depth == 16)
        return v * 257;
    return v & ((1 << depth) - 1);
}

QRgb PaletteEntry(int k)
{
    return qRgb((k * 37) & 0xFF, (k * 91) & 0xFF, (k * 11 + 3) & 0xFF);
}

QRgb ExpectedPixel(int x, int y, int colorType, int depth)
{
    const int s0 = Sample(x, y, 0, depth);
    const int high = depth == 16 ? s0 >> 8 : s0;
    switch (colorType) {
    case 0:
    case 4: {
        const int grey = depth >= 8 ? high : s0 * 255 / ((1 << depth) - 1);
        return qRgb(grey, grey, grey);
    }
    case 3:
        return PaletteEntry(s0);
    default: {
        auto h = [&](int c) { return depth == 16 ? Sample(x, y, c, depth) >> 8 : Sample(x, y, c, depth); };
        return qRgb(h(0), h(1), h(2));
    }
    }
}

int PaethTest(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Filters every row with type row % 5 so that all five unfilter paths run.
QByteArray FilteredRows(const QList<QByteArray>& rows, int bpp)
{
    QByteArray out;
    QByteArray prior;
    for (int r = 0; r < rows.size(); ++r) {
        const QByteArray& row = rows[r];
        if (prior.size() != row.size())
            prior = QByteArray(row.size(), '\0');
        const int type = r % 5;
        out.append(char(type));
        for (int i = 0; i < row.size(); ++i) {
            const int a = i >= bpp ? uchar(row[i - bpp]) : 0, b = uchar(prior[i]),
                      c = i >= bpp ? uchar(prior[i - bpp]) : 0;
            const int pred = type == 1 ? a
                : type == 2            ? b
                : type == 3            ? (a + b) / 2
                : type == 4            ? PaethTest(a, b, c)
                                       : 0;
            out.append(char(uchar(row[i]) - pred));
        }
        prior = row;
    }
    return out;
}

QByteArray PackRow(int width, int y0, int x0, int dx, int colorType, int depth)
{
    QByteArray row;
    int acc = 0, bits = 0;
    for (int i = 0; i < width; ++i)
        for (int c = 0; c < Channels(colorType); ++c) {
            const int v = Sample(x0 + i * dx, y0, c, depth);
            if (depth == 16) {
                row.append(char(v >> 8)).append(char(v));
            } else if (depth == 8) {
                row.append(char(v));
            } else {
                acc = (acc << depth) | v;
                bits += depth;
                if (bits == 8) {
                    row.append(char(acc));
                    acc = bits = 0;
                }
            }
        }
    if (bits > 0)
        row.append(char(acc << (8 - bits)));
    return row;
}

QByteArray RawImageData(int w, int h, int colorType, int depth, bool interlaced)
{
    struct Pass {
        int x0, y0, dx, dy;
    };
    const QList<Pass> passes = interlaced ? QList<Pass> { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 },
        { 2, 0, 4, 4 }, { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } }
                                          : QList<Pass> { { 0, 0, 1, 1 } };
    const int bpp = std::max(1, Channels(colorType) * depth / 8);
    QByteArray data;
    for (const Pass& p : passes) {
        const int pw = w > p.x0 ? (w - p.x0 + p.dx - 1) / p.dx : 0;
        QList<QByteArray> rows;
        for (int y = p.y0; y < h && pw > 0; y += p.dy)
            rows.append(PackRow(pw, y, p.x0, p.dx, colorType, depth));
        data.append(FilteredRows(rows, bpp));
    }
    return data;
}

QByteArray Header(int w, int h, int depth, int colorType, int interlace)
{
    return BigEndian32(quint32(w)) + BigEndian32(quint32(h)) + QByteArray(1, char(depth))
        + QByteArray(1, char(colorType)) + QByteArray(2, '\0') + QByteArray(1, char(interlace));
}

QByteArray PaletteChunk(int entries)
{
    QByteArray d;
    for (int k = 0; k < entries; ++k)
        d.append(char(qRed(PaletteEntry(k))))
            .append(char(qGreen(PaletteEntry(k))))
            .append(char(qBlue(PaletteEntry(k))));
    return Chunk("PLTE", d);
}

const QByteArray kSig("\x89PNG\r\n\x1a\n", 8);

struct TPngSpec {
    int width = 13, height = 11, colorType = 2, depth = 8;
    bool interlaced = false;
    QByteArray extraBeforeData; // chunks put between header (and palette) and image data
    int dataParts = 1;
};

QByteArray MakePng(const TPngSpec& s)
{
    QByteArray png
        = kSig + Chunk("IHDR", Header(s.width, s.height, s.depth, s.colorType, s.interlaced ? 1 : 0));
    if (s.colorType == 3)
        png += PaletteChunk(1 << s.depth);
    png += s.extraBeforeData;
    const QByteArray packed = Zlib(RawImageData(s.width, s.height, s.colorType, s.depth, s.interlaced));
    const qsizetype part = (packed.size() + s.dataParts - 1) / s.dataParts;
    for (qsizetype pos = 0; pos < packed.size(); pos += part)
        png += Chunk("IDAT", packed.mid(pos, part));
    return png + Chunk("IEND", {});
}

QString LoadError(const QByteArray& png)
{
    TPNGImage image;
    try {
        image.LoadFromBytes(png);
    } catch (const EPNGImageException& e) {
        return e.Message();
    }
    return {};
}

QString Expected(const char* text)
{
    return "Portable Network Graphics format handler error\n\n" + QString::fromUtf8(text);
}

void ExpectPixels(const QImage& argb, const TPngSpec& s)
{
    ASSERT_EQ(argb.size(), QSize(s.width, s.height));
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(argb.pixel(x, y), ExpectedPixel(x, y, s.colorType, s.depth) | 0xFF000000u)
                << "x " << x << " y " << y;
}

} // namespace

// --- Reading: every colour type and bit depth, plain and interlaced -------------------

struct TDecodeCase {
    int colorType, depth;
    TPngPixelFormat format;
};

class PngDecodeTable : public ::testing::TestWithParam<std::tuple<TDecodeCase, bool>> { };

TEST_P(PngDecodeTable, DecodesPixelsAndFormat)
{
    const auto [c, interlaced] = GetParam();
    TPngSpec form;
    form.colorType = c.colorType;
    form.depth = c.depth;
    form.interlaced = interlaced;
    const QByteArray png = MakePng(form);

    // The test file is valid: the system's decoder reads the same pixels.
    const QImage reference = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull());
    ExpectPixels(reference, form);

    TPNGImage image;
    image.LoadFromBytes(png);
    EXPECT_EQ(image.PixelFormat(), c.format);
    EXPECT_EQ(image.Interlacing(), interlaced);
    ExpectPixels(image.ToARGB(), form);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PngDecodeTable,
    ::testing::Combine(
        ::testing::Values(TDecodeCase { 0, 1, TPngPixelFormat::pf1bit },
            TDecodeCase { 0, 2, TPngPixelFormat::pf4bit }, TDecodeCase { 0, 4, TPngPixelFormat::pf4bit },
            TDecodeCase { 0, 8, TPngPixelFormat::pf8bit }, TDecodeCase { 0, 16, TPngPixelFormat::pf8bit },
            TDecodeCase { 2, 8, TPngPixelFormat::pf24bit }, TDecodeCase { 2, 16, TPngPixelFormat::pf24bit },
            TDecodeCase { 3, 1, TPngPixelFormat::pf1bit }, TDecodeCase { 3, 2, TPngPixelFormat::pf4bit },
            TDecodeCase { 3, 4, TPngPixelFormat::pf4bit }, TDecodeCase { 3, 8, TPngPixelFormat::pf8bit },
            TDecodeCase { 4, 8, TPngPixelFormat::pf8bit }, TDecodeCase { 4, 16, TPngPixelFormat::pf8bit },
            TDecodeCase { 6, 8, TPngPixelFormat::pf24bit }, TDecodeCase { 6, 16, TPngPixelFormat::pf24bit }),
        ::testing::Bool()),
    [](const auto& info) {
        const TDecodeCase& c = std::get<0>(info.param);
        return "Type" + std::to_string(c.colorType) + "Depth" + std::to_string(c.depth)
            + (std::get<1>(info.param) ? "Interlaced" : "Plain");
    });

TEST(PngReader, TwoBitGreyWidensToSixteenEntryPalette)
{
    TPngSpec form;
    form.colorType = 0;
    form.depth = 2;
    TPNGImage image;
    image.LoadFromBytes(MakePng(form));
    const QList<QRgb> table = image.Bitmap().colorTable();
    ASSERT_EQ(table.size(), 16);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(qRed(table[k]), (k % 4) * 85) << k;
    // Sample v lands on index 5 v.
    EXPECT_EQ(image.Bitmap().pixelIndex(1, 0), 5 * Sample(1, 0, 0, 2));
}

TEST(PngReader, ImageDataSplitOverSeveralChunksDecodesAsOne)
{
    TPngSpec form;
    form.dataParts = 3;
    form.interlaced = true;
    TPNGImage image;
    image.LoadFromBytes(MakePng(form));
    ExpectPixels(image.ToARGB(), form);
    EXPECT_EQ(image.Chunks().Count(), 3); // IHDR, one IDAT, IEND
}

TEST(PngReader, UnknownChunksByCaseOfFirstLetter)
{
    TPngSpec form;
    form.extraBeforeData = Chunk("prVt", "hello");
    TPNGImage image;
    image.LoadFromBytes(MakePng(form));
    ExpectPixels(image.ToARGB(), form);
    EXPECT_NE(image.Chunks().Find("prVt"), nullptr);

    form.extraBeforeData = Chunk("PRVT", "hello");
    EXPECT_EQ(LoadError(MakePng(form)), Expected("Die Datei beinhaltet beinhaltet unbekannte \"Chunks\"."));
}

TEST(PngReader, DamagedFilesAreRefusedWithTheirMessage)
{
    const QByteArray good = MakePng({});
    const QString badData
        = Expected("Die PNG-Datei kann nicht gelesen werden, da sie fehlerhafte Daten enthält.");

    QByteArray badCrc = good;
    badCrc[8 + 8 + 13] = char(badCrc[8 + 8 + 13] ^ 1); // the IHDR's CRC
    EXPECT_EQ(LoadError(badCrc), badData);

    QByteArray lyingLength = good;
    const qsizetype dataAt = good.indexOf("IDAT") - 4;
    lyingLength.replace(dataAt, 4, BigEndian32(0x7FFFFFF0));
    EXPECT_EQ(LoadError(lyingLength), badData);
    lyingLength.replace(dataAt, 4, BigEndian32(0xFFFFFFF0));
    EXPECT_EQ(LoadError(lyingLength), badData);

    EXPECT_EQ(LoadError(good.left(good.size() - 20)), badData); // truncated in the image data
    EXPECT_EQ(
        LoadError("GIF89a" + good.mid(6)), Expected("Die PNG-Datei hat einen fehlerhaften \"Header\"."));

    QByteArray noHeader = kSig + good.mid(8 + 25);
    EXPECT_EQ(LoadError(noHeader),
        Expected("Das PNG-Bild ist beschädigt, das \"IHDR chunk\" ist entweder nicht "
                 "vorhanden oder befindet sich an einer falschen Stelle."));
    EXPECT_EQ(LoadError(kSig + Chunk("IHDR", Header(4, 4, 8, 2, 0)) + Chunk("IEND", {})),
        Expected("Die aktuelle Datei hat keine Daten und das Bild kann daher nicht geladen werden."));
}

TEST(PngReader, HeaderAndPaletteFaults)
{
    auto withHeader = [](const QByteArray& header, const QByteArray& extra = {}) -> QByteArray {
        return kSig + Chunk("IHDR", header) + extra + Chunk("IDAT", Zlib(QByteArray(64, '\0')))
            + Chunk("IEND", {});
    };
    EXPECT_EQ(LoadError(withHeader(Header(4, 4, 8, 5, 0))),
        Expected("Die Datei kann nicht geladen werden, da sie einen fehlerhaften \"Farben-Typ\" hat."));
    EXPECT_EQ(LoadError(withHeader(Header(4, 4, 8, 2, 2))),
        Expected("Das Bild hat einen unbekannten \"Interlace\"-Modus."));
    EXPECT_EQ(LoadError(withHeader(Header(4, 4, 8, 3, 0))),
        Expected("Das geladene Bild benötigt eine Farb-Platte, die nicht vorhanden ist."));
    EXPECT_EQ(LoadError(withHeader(Header(4, 4, 8, 3, 0), Chunk("PLTE", "abcd"))),
        Expected("Die aktuelle Datei hat eine fehlerhafte Farb-Palette."));
    // A huge picture is refused before anything is allocated for it.
    EXPECT_EQ(LoadError(withHeader(Header(0x7FFFFFFF, 0x7FFFFFFF, 8, 2, 0))),
        Expected("Die PNG-Datei kann nicht gelesen werden, da sie fehlerhafte Daten enthält."));
    // A header claiming a huge picture over a few bytes of data is refused before the
    // bitmap is allocated.
    EXPECT_EQ(LoadError(withHeader(Header(60000, 1000, 16, 6, 0))),
        Expected("Die PNG-Datei kann nicht gelesen werden, da sie fehlerhafte Daten enthält."));
    // Image data too short for the header's size.
    EXPECT_EQ(LoadError(withHeader(Header(40, 40, 8, 2, 0))),
        Expected("Die PNG-Datei kann nicht gelesen werden, da sie fehlerhafte Daten enthält."));

    QByteArray raw(2 * (1 + 6), '\0');
    raw[0] = 7; // filter type 7 does not exist
    EXPECT_EQ(
        LoadError(kSig + Chunk("IHDR", Header(2, 2, 8, 2, 0)) + Chunk("IDAT", Zlib(raw)) + Chunk("IEND", {})),
        Expected("Die Datei kann nicht geladen werden, die sie unbekannte \"Filter-Typen\" verwendet."));
}

TEST(PngReader, GammaBeforeImageDataAppliesAndBehindItIsIgnored)
{
    TPngSpec form;
    form.colorType = 0;
    form.depth = 8;
    const QByteArray gama = Chunk("gAMA", BigEndian32(45455)); // 1 / 2.2: reading table is the identity
    form.extraBeforeData = gama;
    TPNGImage identity;
    identity.LoadFromBytes(MakePng(form));
    ExpectPixels(identity.ToARGB(), form);

    form.extraBeforeData = Chunk("gAMA", BigEndian32(100000));
    TPNGImage darkened;
    darkened.LoadFromBytes(MakePng(form));
    const int v = Sample(3, 2, 0, 8);
    const int expected = qRound(255.0 * std::pow(v / 255.0, 1.0 / 2.2));
    EXPECT_EQ(qRed(darkened.ToARGB().pixel(3, 2)), expected);

    form.extraBeforeData.clear();
    QByteArray late = MakePng(form);
    late.insert(late.size() - 12, Chunk("gAMA", BigEndian32(100000)));
    TPNGImage ignored;
    ignored.LoadFromBytes(late);
    ExpectPixels(ignored.ToARGB(), form);
}

TEST(PngReader, TransparentColourOfTruecolour)
{
    TPngSpec form;
    const QRgb key = ExpectedPixel(0, 0, 2, 8);
    QByteArray trns;
    for (int c : { qRed(key), qGreen(key), qBlue(key) })
        trns.append('\0').append(char(c));
    form.extraBeforeData = Chunk("tRNS", trns);
    TPNGImage image;
    image.LoadFromBytes(MakePng(form));
    EXPECT_TRUE(image.Transparent());
    EXPECT_EQ(image.TransparentColor() & 0xFFFFFFu, key & 0xFFFFFFu);
    EXPECT_EQ(qAlpha(image.ToARGB().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.ToARGB().pixel(1, 0)), 255);
}

TEST(PngReader, SequentialStreamStopsBehindTheEndChunk)
{
    const QByteArray png = MakePng({});
    QBuffer buffer;
    buffer.setData(png + "TRAILING");
    buffer.open(QIODevice::ReadOnly);
    TPNGImage image;
    image.LoadFromStream(buffer);
    EXPECT_EQ(buffer.readAll(), QByteArray("TRAILING"));
}

// --- Writing ------------------------------------------------------------------------

QImage TestPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 9 & 0xFF, y * 5 & 0xFF, (x / 4 * 40) & 0xFF, (x + y) & 0xFF));
    return image;
}

TEST(PngWriter, ThirtyTwoBitBitmapBecomesEightBitTruecolourWithoutAlpha)
{
    const QImage picture = TestPicture(37, 21);
    for (quint8 filters : { quint8(TPNGImage::kFilterNone), TPNGImage::kDefaultFilters, quint8(31) }) {
        TPNGImage image;
        image.SetFilters(filters);
        image.SetBitmap(picture);
        const QByteArray png = image.SaveToBytes();
        EXPECT_EQ(png.mid(12, 4), "IHDR");
        EXPECT_EQ(png[8 + 8 + 8], 8); // depth
        EXPECT_EQ(png[8 + 8 + 9], 2); // truecolour

        const QImage reread = QImage::fromData(png, "PNG");
        ASSERT_FALSE(reread.isNull());
        EXPECT_FALSE(reread.hasAlphaChannel());
        EXPECT_EQ(reread.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32))
            << int(filters);
        TPNGImage ours;
        ours.LoadFromBytes(png);
        EXPECT_EQ(ours.Bitmap(), picture.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(PngWriter, PaletteBitmapsKeepTheirDepthAndPalette)
{
    for (TPngPixelFormat format :
        { TPngPixelFormat::pf1bit, TPngPixelFormat::pf4bit, TPngPixelFormat::pf8bit }) {
        const int entries = format == TPngPixelFormat::pf1bit ? 2
            : format == TPngPixelFormat::pf4bit               ? 16
                                                              : 256;
        QImage indexed(19, 7, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int k = 0; k < entries; ++k)
            table.append(PaletteEntry(k));
        indexed.setColorTable(table);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 19; ++x)
                indexed.setPixel(x, y, (x * 3 + y) % entries);
        TPNGImage image;
        image.SetBitmap(indexed);
        image.SetPixelFormat(format);
        const QByteArray png = image.SaveToBytes();
        EXPECT_EQ(png[8 + 8 + 9], 3);
        TPNGImage reread;
        reread.LoadFromBytes(png);
        EXPECT_EQ(reread.PixelFormat(), format);
        EXPECT_EQ(reread.ToARGB(), indexed.convertToFormat(QImage::Format_ARGB32)) << entries;
        EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32),
            indexed.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(PngWriter, SavedFileDropsTextAndKeepsTransparentColour)
{
    TPngSpec form;
    form.extraBeforeData = Chunk("tEXt", QByteArray("Comment\0hi", 10));
    TPNGImage image;
    image.LoadFromBytes(MakePng(form));
    ASSERT_NE(image.Chunks().Find("tEXt"), nullptr);
    image.SetTransparentColor(qRgb(1, 2, 3));
    const QByteArray png = image.SaveToBytes();
    EXPECT_EQ(png.indexOf("tEXt"), -1);
    TPNGImage reread;
    reread.LoadFromBytes(png);
    EXPECT_TRUE(reread.Transparent());
    EXPECT_EQ(reread.TransparentColor() & 0xFFFFFFu, 0x010203u);
    ExpectPixels(reread.Bitmap(), form);
}

TEST(PngWriter, GammaRoundTripKeepsPixels)
{
    TPngSpec form;
    form.extraBeforeData = Chunk("gAMA", BigEndian32(100000));
    TPNGImage image;
    image.LoadFromBytes(MakePng(form));
    const QImage shown = image.Bitmap();
    TPNGImage reread;
    reread.LoadFromBytes(image.SaveToBytes());
    EXPECT_NE(reread.Chunks().Find("gAMA"), nullptr);
    // Steep parts of the curve may lose a step, nothing more.
    for (int y = 0; y < form.height; ++y)
        for (int x = 0; x < form.width; ++x)
            EXPECT_NEAR(qGreen(reread.Bitmap().pixel(x, y)), qGreen(shown.pixel(x, y)), 12);
    testsupport::SaveArtifact(reread.ToARGB().scaled(130, 110), "png_gamma_round_trip");
}
