// Metafiles assembled byte by byte, played into pictures and probed.

#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_metafile.h"
#include "platform/gdiplus/metafile_budget.h"
#include "tests/platform/gdiplus/gp_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// COLORREF values (0x00BBGGRR) as the records store them.
constexpr uint32_t kRedRef = 0x0000FF;
constexpr uint32_t kGreenRef = 0x00FF00;
constexpr uint32_t kBlueRef = 0xFF0000;
// The top bit marks a handle as a stock object rather than an entry of the file's own table:
// kStock | 4 is the black brush, kStock | 7 the black pen and kStock | 8 the null pen.
constexpr int32_t kStock = int32_t(0x80000000u);

// EMR_* record types used below.
enum : uint32_t {
    // These numbers go unchanged into the first word of a record, so they must be those of the
    // file format; their order here has no meaning.
    EmrPolyBezier16 = 85,
    EmrPolygon16 = 86,
    EmrPolyPolygon16 = 91,
    EmrSetWindowExt = 9,
    EmrSetWindowOrg = 10,
    EmrSetViewportExt = 11,
    EmrSetMapMode = 17,
    EmrSetBkMode = 18,
    EmrSetTextAlign = 22,
    EmrSetTextColor = 24,
    EmrIntersectClipRect = 30,
    EmrExcludeClipRect = 29,
    EmrSaveDc = 33,
    EmrRestoreDc = 34,
    EmrSetWorldTransform = 35,
    EmrModifyWorldTransform = 36,
    EmrSelectObject = 37,
    EmrCreatePen = 38,
    EmrCreateBrush = 39,
    EmrDeleteObject = 40,
    EmrEllipse = 42,
    EmrRectangle = 43,
    EmrBeginPath = 59,
    EmrEndPath = 60,
    EmrFillPath = 62,
    EmrSelectClipPath = 67,
    EmrComment = 70,
    EmrStretchDibits = 81,
    EmrCreateFont = 82,
    EmrExtTextOutW = 84,
    EmrCreateDibPatternBrush = 94,
    EmrEof = 14,
    EmrAlphaBlend = 114,
    EmrSetPolyFillMode = 19,
    EmrMoveTo = 27,
    EmrLineTo = 54,
    EmrCloseFigure = 61,
    EmrArc = 45,
    EmrChord = 46,
    EmrPie = 47,
    EmrSetArcDirection = 57,
};

using testsupport::Put32;

void Put16(QByteArray& b, uint16_t v)
{
    // The bytes are put in little-endian order explicitly, so the test data is the same on any
    // host.
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

void PutFloat(QByteArray& b, float f)
{
    // Copies the bits of the float into an integer so that it is stored as it is, without a
    // conversion to a whole number.
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, v);
}

// A 2x2 24-bit bottom-up DIB: top row red, green; bottom row blue, white.
QByteArray Dib2x2Header()
{
    QByteArray h;
    Put32(h, 40);
    Put32(h, 2);
    Put32(h, 2); // positive height: bottom-up
    Put16(h, 1);
    Put16(h, 24);
    // Six zero words complete the header: 3 * 4 + 2 * 2 + 6 * 4 = 40 bytes. The record builders
    // below state this size as a fixed number.
    for (int i = 0; i < 6; ++i)
        Put32(h, 0);
    return h;
}

QByteArray Dib2x2Bits()
{
    // Rows of 8 bytes (6 used), stored bottom row first, pixels as B, G, R.
    return testsupport::Hex("FF0000 FFFFFF 0000  0000FF 00FF00 0000");
}

// Builds an EMF whose reference device has 1 pixel per millimetre, with a frame of
// 0..100 pixels, so that a 200 x 200 target shows every logical unit as 2 pixels.
class TEmfBuilder {
public:
    // Fits records whose parameters are all 32-bit words; negative values keep their two's
    // complement bits. Other layouts are assembled by hand and passed to Raw(), which this method
    // uses too.
    TEmfBuilder& Rec(uint32_t type, std::initializer_list<int32_t> values)
    {
        QByteArray params;
        for (int32_t v : values)
            Put32(params, uint32_t(v));
        return Raw(type, params);
    }
    TEmfBuilder& Raw(uint32_t type, QByteArray params)
    {
        // Records must be a multiple of four bytes long. The padding comes before the size is
        // taken and so counts in it: 10 bytes of parameters become 12, and with type and size the
        // record states 20.
        while (params.size() % 4)
            params.append('\0');
        Put32(m_records, type);
        Put32(m_records, uint32_t(8 + params.size()));
        m_records.append(params);
        // Finish() writes this count into the header, so records may only be appended through
        // here.
        ++m_count;
        return *this;
    }
    TEmfBuilder& Font(int32_t handle, int32_t height, const QString& face)
    {
        QByteArray p;
        Put32(p, uint32_t(handle));
        Put32(p, uint32_t(height));
        // Width, escapement and orientation are left at zero. A negative height, as the tests pass
        // it, asks for the character height instead of the cell height.
        for (int i = 0; i < 3; ++i)
            Put32(p, 0);
        Put32(p, 400);
        Put32(p, 0); // italic, underline, strike out, char set
        Put32(p, 0);
        // The face name fills a fixed field of 32 UTF-16 units, with zeros after its end. A name
        // should have at most 31 characters so that a terminating zero remains.
        for (int i = 0; i < 32; ++i)
            Put16(p, i < face.size() ? face.at(i).unicode() : 0);
        return Raw(EmrCreateFont, p);
    }
    TEmfBuilder& Text(int32_t x, int32_t y, const QString& text, uint32_t options = 0)
    {
        // Offsets count from the start of the record: 8 bytes for type and size plus 68 for the
        // fields written before the string. Adding a field means changing this number.
        const uint32_t offString = 76;
        // The string is padded to four bytes so that the advances after it are aligned. One
        // character takes 2 bytes and is rounded up to 4; two characters take 4, and the advances
        // then start at 76 + 4 = 80.
        const uint32_t stringBytes = uint32_t((text.size() * 2 + 3) / 4 * 4);
        QByteArray p;
        for (int i = 0; i < 4; ++i)
            Put32(p, 0); // bounds
        Put32(p, 1); // graphics mode
        PutFloat(p, 1);
        PutFloat(p, 1);
        Put32(p, uint32_t(x));
        Put32(p, uint32_t(y));
        Put32(p, uint32_t(text.size()));
        Put32(p, offString);
        Put32(p, options);
        for (int i = 0; i < 4; ++i)
            Put32(p, 0);
        Put32(p, offString + stringBytes); // dx
        for (QChar c : text)
            Put16(p, c.unicode());
        while ((p.size() + 8) % 4)
            p.append('\0');
        // One advance per character makes the width independent of the font: "HH" takes 28 units,
        // or 56 pixels in a picture drawn at two pixels per unit.
        for (qsizetype i = 0; i < text.size(); ++i)
            Put32(p, 14); // fixed advances of 14 units
        return Raw(EmrExtTextOutW, p);
    }
    TEmfBuilder& StretchDib(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        QByteArray p;
        for (int i = 0; i < 4; ++i)
            Put32(p, 0);
        Put32(p, uint32_t(x));
        Put32(p, uint32_t(y));
        Put32(p, 0); // source x, y
        Put32(p, 0);
        Put32(p, 2); // source size
        Put32(p, 2);
        // The header follows 8 + 72 bytes of fixed fields, and the pixels start 40 bytes later at
        // 120. Their 16 bytes are two rows of 8.
        Put32(p, 80); // info
        Put32(p, 40);
        Put32(p, 120); // bits
        Put32(p, 16);
        Put32(p, 0); // DIB_RGB_COLORS
        Put32(p, 0x00CC0020); // SRCCOPY
        Put32(p, uint32_t(w));
        Put32(p, uint32_t(h));
        p.append(Dib2x2Header());
        p.append(Dib2x2Bits());
        return Raw(EmrStretchDibits, p);
    }
    // ALPHABLEND of a 2 x 2 DIB at (x, y) with size (w, h); blend: constant alpha and format.
    TEmfBuilder& AlphaBlend(int32_t x, int32_t y, int32_t w, int32_t h, const QByteArray& dib,
        uint8_t constantAlpha, bool pixelAlpha)
    {
        QByteArray p;
        for (int i = 0; i < 4; ++i)
            Put32(p, 0); // bounds
        for (int32_t v : { x, y, w, h })
            Put32(p, uint32_t(v));
        // One byte each for the operation, the flags, the constant alpha and the format; a format
        // of 1 says that the pixels have an alpha of their own.
        p.append(char(0)).append(char(0)).append(char(constantAlpha)).append(char(pixelAlpha ? 1 : 0));
        Put32(p, 0); // source x, y
        Put32(p, 0);
        for (float f : { 1.f, 0.f, 0.f, 1.f, 0.f, 0.f })
            PutFloat(p, f);
        Put32(p, 0); // background colour
        Put32(p, 0); // DIB_RGB_COLORS
        // 8 bytes of type and size and 100 of fixed fields come before the header, and the pixels
        // follow it at 148.
        Put32(p, 108); // info
        Put32(p, 40);
        Put32(p, 148); // bits
        // What remains after the header of 40 bytes is pixel data, so the caller's DIB must have
        // no colour table. Both the 24-bit and the 32-bit picture leave 16 bytes.
        Put32(p, uint32_t(dib.size() - 40));
        Put32(p, 2); // source size
        Put32(p, 2);
        p.append(dib);
        return Raw(EmrAlphaBlend, p);
    }
    TEmfBuilder& PatternBrush(int32_t handle)
    {
        QByteArray p;
        Put32(p, uint32_t(handle));
        Put32(p, 0); // DIB_RGB_COLORS
        // Here only six words precede the header: 8 + 24 = 32, and 32 + 40 = 72 for the pixels.
        Put32(p, 32); // info
        Put32(p, 40);
        Put32(p, 72); // bits
        Put32(p, 16);
        p.append(Dib2x2Header());
        p.append(Dib2x2Bits());
        return Raw(EmrCreateDibPatternBrush, p);
    }
    // The Bézier record has the same layout, so the type can be exchanged. The bounds stay zero,
    // and the points are stored as pairs of 16-bit values after a 32-bit count.
    TEmfBuilder& Polygon16(std::initializer_list<QPoint> points, uint32_t type = EmrPolygon16)
    {
        QByteArray p;
        for (int i = 0; i < 4; ++i)
            Put32(p, 0);
        Put32(p, uint32_t(points.size()));
        for (const QPoint& pt : points) {
            Put16(p, uint16_t(pt.x()));
            Put16(p, uint16_t(pt.y()));
        }
        return Raw(type, p);
    }

    // The 100 x 100 device pixels are `millimetres` / 10 mm wide (100 mm by default).
    QByteArray Finish(uint16_t handles = 8, int32_t millimetres = 1000) const
    {
        QByteArray h;
        Put32(h, 1);
        Put32(h, 88);
        // The bounds are in pixels and include their last one, so 0 to 99 means 100 pixels. The
        // frame is in hundredths of a millimetre: the default of 1000 gives 10000, a frame of 100
        // mm.
        for (int32_t v : { 0, 0, 99, 99, 0, 0, 10 * millimetres, 10 * millimetres })
            Put32(h, uint32_t(v));
        Put32(h, 0x464D4520);
        Put32(h, 0x10000);
        // The closing record is 20 bytes long and of type 14. It belongs to the total size below
        // but is not among m_records.
        const QByteArray eof = testsupport::Hex("0E000000 14000000 00000000 10000000 14000000");
        Put32(h, uint32_t(88 + m_records.size() + eof.size()));
        // The header and the closing record are counted as well, hence the 2.
        Put32(h, uint32_t(m_count + 2));
        // Size of the handle table. With the default of 8, handle 77 in a later test lies beyond
        // it.
        Put16(h, handles);
        Put16(h, 0);
        Put32(h, 0); // description
        Put32(h, 0);
        Put32(h, 0); // palette entries
        // 1000 pixels on 1000 mm make one pixel per millimetre. With `millimetres` at 100 the same
        // pixels are ten times as dense and the picture is 10 mm wide.
        Put32(h, 1000); // device pixels
        Put32(h, 1000);
        Put32(h, uint32_t(millimetres));
        Put32(h, uint32_t(millimetres));
        // The builder itself is not changed, so Finish() may be called again and gives the same
        // bytes.
        return h + m_records + eof;
    }

private:
    // Holds the finished records only; header and closing record are added around them in
    // Finish().
    QByteArray m_records;
    int m_count = 0;
};

QImage Play(const QByteArray& bytes, const QString& artifact, const TGPRectF& dest = TGPRectF(0, 0, 200, 200))
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto metafile = TGPMetafile::FromBytes(bytes);
    // The function returns a value, which rules out ASSERT_TRUE; a failed check is recorded and
    // playing goes on.
    EXPECT_TRUE(metafile->IsValid()) << metafile->ErrorText().toStdString();
    {
        // The graphics object is gone at the end of this block, before the picture is saved and
        // returned.
        TGPGraphics g(&image);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        EXPECT_EQ(g.DrawImage(metafile.get(), dest), Ok);
    }
    testsupport::SaveArtifact(image, artifact);
    if (const QByteArray dir = qgetenv("TEST_ARTIFACTS_DIR"); !dir.isEmpty()) {
        // An EMF starts with the 32-bit record type 1. A WMF without the placeable header also
        // starts with 01 00, but 09 00 follows, so all four bytes have to be compared.
        const bool emf = bytes.startsWith(QByteArray("\x01\0\0\0", 4));
        QFile file(QString::fromLocal8Bit(dir) + "/" + artifact + (emf ? ".emf" : ".wmf"));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    return image;
}

QRgb At(const QImage& image, int x, int y)
{
    // Sets alpha to full so that a probe can be compared with an opaque colour.
    return image.pixel(x, y) | 0xFF000000;
}

int CountNear(const QImage& image, const QRect& area, QRgb color)
{
    // Counts pixels whose channels all lie less than 60 levels from the colour, which takes in
    // slightly blended edge pixels but not faint ones. The bottom and right of a QRect belong to
    // it, hence the <= in the loops.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(color)) < 60 && std::abs(qGreen(p) - qGreen(color)) < 60
                && std::abs(qBlue(p) - qBlue(color)) < 60)
                ++n;
        }
    return n;
}

TEST(EmfPlayer, PolygonBezierAndTextLandWhereTheRecordsSay)
{
    TEmfBuilder emf;
    // Handles 1 to 3 are the brush, the pen and the font. The polygon is filled while the null pen
    // is selected, so it has no outline and its edges lie exactly at 10 and 50.
    emf.Rec(EmrCreateBrush, { 1, 0, kRedRef, 0 })
        .Rec(EmrSelectObject, { 1 })
        .Rec(EmrSelectObject, { kStock | 8 }) // null pen
        .Polygon16({ { 10, 10 }, { 50, 10 }, { 50, 50 }, { 10, 50 } })
        .Rec(EmrCreatePen, { 2, 0, 4, 0, kBlueRef })
        .Rec(EmrSelectObject, { 2 })
        .Polygon16({ { 60, 30 }, { 60, 10 }, { 95, 10 }, { 95, 30 } }, EmrPolyBezier16)
        .Font(3, -20, "Arial")
        .Rec(EmrSelectObject, { 3 })
        .Rec(EmrSetTextColor, { kGreenRef })
        .Rec(EmrSetBkMode, { 1 })
        .Rec(EmrSetTextAlign, { 0 })
        .Text(10, 60, "HH");
    const QImage image = Play(emf.Finish(), "emf_polygon_bezier_text");

    EXPECT_EQ(At(image, 60, 60), 0xFFFF0000u);
    // One pixel inside the edge at 10 * 2 = 20, so a shift of the polygon by more than a pixel
    // shows up here.
    EXPECT_EQ(At(image, 21, 21), 0xFFFF0000u);
    EXPECT_EQ(At(image, 110, 110), kWhite);
    // The curve's middle lies at (77.5, 15); its control polygon at y = 10 is not drawn.
    EXPECT_EQ(At(image, 155, 30), 0xFF0000FFu);
    EXPECT_EQ(At(image, 155, 18), kWhite);
    // Two capitals of 20 units from (10, 60): green pixels in that cell, none beyond it.
    EXPECT_GT(CountNear(image, QRect(20, 120, 60, 40), 0xFF00FF00), 150);
    EXPECT_EQ(CountNear(image, QRect(90, 120, 100, 70), 0xFF00FF00), 0);
}

// Dark pixels on the left minus the right half of their bounding box, and on the bottom
// minus the top half.
std::pair<int, int> DarkBalance(const QImage& image)
{
    // Starts empty and grows by one dark pixel at a time. If nothing is dark the loops below do
    // not run and both balances are zero.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    int horizontal = 0, vertical = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                // Each dark pixel adds or takes one, so equal halves cancel out. The middle column
                // counts as right and the middle row as top.
                horizontal += x < box.center().x() ? 1 : -1;
                vertical += y > box.center().y() ? 1 : -1;
            }
    return { horizontal, vertical };
}

TEST(EmfPlayer, TextStandsUprightUnderAnUpwardMappingAndMirrorsWithThePicture)
{
    TEmfBuilder emf;
    // The letter L has its stem on the left and its foot at the bottom, so both balances are
    // positive only when it stands upright and unmirrored. With y running upwards, -100 lies 10 mm
    // below the top edge and the font height of 300 is 30 mm.
    emf.Rec(EmrSetMapMode, { 2 }) // 0.1 mm, y upwards
        .Font(1, -300, "Arial")
        .Rec(EmrSelectObject, { 1 })
        .Rec(EmrSetBkMode, { 1 })
        .Text(100, -100, "L");
    const QByteArray bytes = emf.Finish();
    const auto [leftHeavy, bottomHeavy] = DarkBalance(Play(bytes, "emf_text_upward_mapping"));
    EXPECT_GT(leftHeavy, 100);
    EXPECT_GT(bottomHeavy, 20);
    const auto [mirroredLeftHeavy, mirroredBottomHeavy]
        = DarkBalance(Play(bytes, "emf_text_mirrored", TGPRectF(200, 0, -200, 200)));
    // The negative width swaps left and right, so the first balance changes its sign while the
    // foot stays at the bottom.
    EXPECT_LT(mirroredLeftHeavy, -100);
    EXPECT_GT(mirroredBottomHeavy, 20);
}

struct ShapeCase {
    const char* name;
    // Adds the records of the shape after the test has selected the black brush and pen.
    std::function<void(TEmfBuilder&)> records;
    std::vector<QPoint> filled; // logical points, black
    std::vector<QPoint> empty; // logical points, white
};

TEST(EmfPlayer, ArcsPathsAndFillModesCoverTheRightArea)
{
    const std::vector<ShapeCase> cases = {
        { "pie_counter_clockwise",
            [](TEmfBuilder& e) {
                // The box is followed by a start point at the right (100, 50) and an end point at
                // the top (50, 0). Going counter-clockwise from one to the other leaves the upper
                // right quarter.
                e.Rec(EmrPie, { 0, 0, 100, 100, 100, 50, 50, 0 });
            },
            { { 75, 25 } }, { { 25, 25 }, { 75, 75 } } },
        { "pie_clockwise",
            [](TEmfBuilder& e) {
                // The same points with the direction reversed cover the other three quarters.
                e.Rec(EmrSetArcDirection, { 2 }).Rec(EmrPie, { 0, 0, 100, 100, 100, 50, 50, 0 });
            },
            { { 25, 25 }, { 75, 75 }, { 25, 75 } }, { { 75, 25 } } },
        { "chord",
            [](TEmfBuilder& e) {
                // The chord joins (100, 50) and (50, 0), the line on which x - y is 50. At (85,
                // 20) the difference is 65, on the filled side; at (55, 30) it is 25, a place that
                // a pie would fill but a chord does not.
                e.Rec(EmrChord, { 0, 0, 100, 100, 100, 50, 50, 0 });
            },
            { { 85, 20 } }, { { 55, 30 }, { 25, 75 } } },
        { "arc_outline_only",
            [](TEmfBuilder& e) {
                // The probes lie where a pie and a chord would be filled, so an arc treated as
                // either would show.
                e.Rec(EmrArc, { 0, 0, 100, 100, 100, 50, 50, 0 });
            },
            {}, { { 75, 25 }, { 55, 30 } } },
        { "path_triangle",
            [](TEmfBuilder& e) {
                // The figure is only gathered between the begin and end records and painted by the
                // fill record after them. The two empty probes lie inside the triangle's bounding
                // box but beside its slanting edges.
                e.Rec(EmrBeginPath, {})
                    .Rec(EmrMoveTo, { 10, 10 })
                    .Rec(EmrLineTo, { 90, 10 })
                    .Rec(EmrLineTo, { 50, 90 })
                    .Rec(EmrCloseFigure, {})
                    .Rec(EmrEndPath, {})
                    .Rec(EmrFillPath, { 0, 0, 100, 100 });
            },
            { { 50, 40 } }, { { 15, 80 }, { 85, 80 } } },
        { "alternate_leaves_a_hole",
            [](TEmfBuilder& e) {
                // After four words of bounds come the number of polygons, the total of points and
                // the points per polygon. Each further word packs one point with x in the lower
                // half: 90 | 10 << 16 is (90, 10).
                e.Rec(EmrPolyPolygon16,
                    { 0, 0, 0, 0, 2, 8, 4, 4, 10 | 10 << 16, 90 | 10 << 16, 90 | 90 << 16, 10 | 90 << 16,
                        30 | 30 << 16, 70 | 30 << 16, 70 | 70 << 16, 30 | 70 << 16 });
            },
            { { 20, 20 } }, { { 50, 50 } } },
        { "winding_fills_it",
            [](TEmfBuilder& e) {
                // Both squares run the same way round, so the winding number in the inner one is 2
                // and it is filled. By the alternate rule two crossings are even, which leaves the
                // hole of the previous case.
                e.Rec(EmrSetPolyFillMode, { 2 })
                    .Rec(EmrPolyPolygon16,
                        { 0, 0, 0, 0, 2, 8, 4, 4, 10 | 10 << 16, 90 | 10 << 16, 90 | 90 << 16, 10 | 90 << 16,
                            30 | 30 << 16, 70 | 30 << 16, 70 | 70 << 16, 30 | 70 << 16 });
            },
            { { 20, 20 }, { 50, 50 } }, {} },
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TEmfBuilder emf;
        // Selected before the records of the case, so that filled areas and outlines are both
        // black.
        emf.Rec(EmrSelectObject, { kStock | 4 }).Rec(EmrSelectObject, { kStock | 7 });
        c.records(emf);
        const QImage image = Play(emf.Finish(), QString("emf_shape_%1").arg(c.name));
        for (const QPoint& p : c.filled)
            EXPECT_EQ(At(image, p.x() * 2, p.y() * 2), 0xFF000000u) << p.x() << "," << p.y();
        for (const QPoint& p : c.empty)
            EXPECT_EQ(At(image, p.x() * 2, p.y() * 2), kWhite) << p.x() << "," << p.y();
    }
}

TEST(EmfPlayer, ClipRectAndPathClipHoldUntilRestoreDc)
{
    TEmfBuilder emf;
    emf.Rec(EmrCreateBrush, { 1, 0, kRedRef, 0 })
        .Rec(EmrCreateBrush, { 2, 0, kBlueRef, 0 })
        .Rec(EmrSelectObject, { kStock | 8 })
        .Rec(EmrSelectObject, { 1 })
        .Rec(EmrSaveDc, {})
        .Rec(EmrIntersectClipRect, { 0, 0, 50, 40 })
        .Rec(EmrExcludeClipRect, { 20, 0, 30, 40 })
        .Rec(EmrRectangle, { 0, 0, 100, 40 })
        .Rec(EmrRestoreDc, { -1 })
        // A path clip: only the ellipse of the lower half is painted.
        .Rec(EmrBeginPath, {})
        .Rec(EmrEllipse, { 0, 50, 100, 100 })
        .Rec(EmrEndPath, {})
        .Rec(EmrSelectClipPath, { 5 })
        .Rec(EmrSelectObject, { 2 })
        .Rec(EmrRectangle, { 0, 50, 100, 100 });
    const QImage image = Play(emf.Finish(), "emf_clip");

    // At two pixels per unit the four probes in row 40 lie at x = 5, 25, 40 and 75. The clip
    // allows 0 to 50 without 20 to 30, so the first and third are painted although the rectangle
    // reaches to 100.
    EXPECT_EQ(At(image, 10, 40), 0xFFFF0000u);
    EXPECT_EQ(At(image, 50, 40), kWhite); // excluded strip
    EXPECT_EQ(At(image, 80, 40), 0xFFFF0000u);
    EXPECT_EQ(At(image, 150, 40), kWhite); // outside the clip rectangle
    // The blue rectangle spans the whole lower half, so its shape in the picture comes from the
    // path clip alone.
    EXPECT_EQ(At(image, 100, 150), 0xFF0000FFu);
    EXPECT_EQ(At(image, 6, 106), kWhite); // corner outside the ellipse
}

struct MappingCase {
    const char* name;
    // Record types with their parameters as whole numbers. The two transform records take floats,
    // so their list stays empty and the test puts in the values.
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> setup;
    std::vector<int32_t> rect; // in the mapped units, covering device 10..50
};

TEST(EmfPlayer, MappingModesAndWorldTransformsPlaceTheRectangle)
{
    // The cases all lead to the same device square. A window of 1000 on a viewport of 100 divides
    // by ten; an origin of -100 turns 0 into (0 + 100) / 10 = 10; 100 tenths of a millimetre are
    // 10 pixels; half of 20 is 10; and 0 moved by 10 is 10.
    const std::vector<MappingCase> cases = {
        { "anisotropic",
            { { EmrSetMapMode, { 8 } }, { EmrSetWindowExt, { 1000, 1000 } },
                { EmrSetViewportExt, { 100, 100 } } },
            { 100, 100, 500, 500 } },
        { "window_origin",
            { { EmrSetMapMode, { 8 } }, { EmrSetWindowOrg, { -100, -100 } },
                { EmrSetWindowExt, { 1000, 1000 } }, { EmrSetViewportExt, { 100, 100 } } },
            { 0, 0, 400, 400 } },
        { "lometric_y_up", { { EmrSetMapMode, { 2 } } }, { 100, -100, 500, -500 } },
        { "world_scale", { { EmrSetWorldTransform, {} } }, { 20, 20, 100, 100 } },
        { "world_left_multiply", { { EmrModifyWorldTransform, {} } }, { 0, 0, 40, 40 } },
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TEmfBuilder emf;
        for (const auto& [type, values] : c.setup) {
            // A transform is six floats, which the integer list of a case cannot hold.
            if (type == EmrSetWorldTransform) {
                QByteArray x;
                for (float f : { 0.5f, 0.f, 0.f, 0.5f, 0.f, 0.f })
                    PutFloat(x, f);
                emf.Raw(type, x);
            } else if (type == EmrModifyWorldTransform) {
                // Translate by (10, 10) after the identity: left multiply.
                QByteArray x;
                for (float f : { 1.f, 0.f, 0.f, 1.f, 10.f, 10.f })
                    PutFloat(x, f);
                Put32(x, 2);
                emf.Raw(type, x);
            } else {
                QByteArray p;
                for (int32_t v : values)
                    Put32(p, uint32_t(v));
                emf.Raw(type, p);
            }
        }
        emf.Rec(EmrSelectObject, { kStock | 4 }).Rec(EmrSelectObject, { kStock | 8 });
        QByteArray p;
        for (int32_t v : c.rect)
            Put32(p, uint32_t(v));
        emf.Raw(EmrRectangle, p);
        const QImage image = Play(emf.Finish(), QString("emf_mapping_%1").arg(c.name));
        // In device units the probes are 12 and 48, inside the square, and 8 and 52, outside it.
        // They fix its edges at 10 and 50 to within 2 units, so a wrong scale or origin fails on
        // one of them.
        EXPECT_EQ(At(image, 24, 24), 0xFF000000u);
        EXPECT_EQ(At(image, 96, 96), 0xFF000000u);
        EXPECT_EQ(At(image, 16, 16), kWhite);
        EXPECT_EQ(At(image, 104, 104), kWhite);
    }
}

TEST(EmfPlayer, DibBlitAndPatternBrushKeepTheirPixelOrder)
{
    TEmfBuilder emf;
    // The 2 x 2 picture is stretched to 50 units, so that each of its pixels covers 50 x 50 pixels
    // of the result and can be probed well away from its borders.
    emf.StretchDib(0, 0, 50, 50)
        .PatternBrush(1)
        .Rec(EmrSelectObject, { 1 })
        .Rec(EmrSelectObject, { kStock | 8 })
        .Rec(EmrRectangle, { 50, 50, 100, 100 });
    const QImage image = Play(emf.Finish(), "emf_dib_pattern");

    // Stored bottom-up: red and green on top, blue and white below.
    EXPECT_EQ(At(image, 20, 20), 0xFFFF0000u);
    EXPECT_EQ(At(image, 80, 20), 0xFF00FF00u);
    EXPECT_EQ(At(image, 20, 80), 0xFF0000FFu);
    EXPECT_EQ(At(image, 80, 80), kWhite);
    // The pattern repeats every two device pixels.
    EXPECT_EQ(At(image, 150, 150), At(image, 152, 150));
    // The pattern is not enlarged with the picture, so direct neighbours differ both across and
    // down.
    EXPECT_NE(At(image, 150, 150), At(image, 151, 150));
    EXPECT_NE(At(image, 150, 150), At(image, 150, 151));
}

TEST(EmfPlayer, AlphaBlendMixesByPixelAndConstantAlpha)
{
    // 32 bits, bottom-up, premultiplied BGRA: top row opaque red and clear, bottom row half
    // blue and opaque green.
    QByteArray dib32;
    Put32(dib32, 40);
    Put32(dib32, 2);
    Put32(dib32, 2);
    Put16(dib32, 1);
    Put16(dib32, 32);
    for (int i = 0; i < 6; ++i)
        Put32(dib32, 0);
    // Each pixel is stored as blue, green, red, alpha. 80 00 00 80 is blue at half strength,
    // already multiplied by its alpha of 80.
    dib32 += testsupport::Hex("80000080 00FF00FF 0000FFFF 00000000");
    TEmfBuilder emf;
    // A constant alpha of 255 leaves the alpha of the pixels as the only influence. The second
    // call is the reverse: pixels without alpha and a constant of 128.
    emf.AlphaBlend(0, 0, 50, 50, dib32, 255, true)
        .AlphaBlend(50, 50, 50, 50, Dib2x2Header() + Dib2x2Bits(), 128, false);
    const QImage image = Play(emf.Finish(), "emf_alpha_blend");

    EXPECT_EQ(At(image, 25, 25), 0xFFFF0000u);
    EXPECT_EQ(At(image, 75, 25), kWhite); // clear pixels leave the white showing
    // Half-transparent blue over white: red is 0 + 255 * 127 / 255 = 127, and blue is 128 + 127 =
    // 255. Multiplying the stored blue by its alpha a second time would make it darker than 255.
    const QRgb half = At(image, 25, 75);
    EXPECT_NEAR(qRed(half), 127, 3);
    EXPECT_EQ(qBlue(half), 255);
    EXPECT_EQ(At(image, 75, 75), 0xFF00FF00u);
    // A constant alpha of 128 over the 24-bit picture: its red at half strength.
    const QRgb faint = At(image, 125, 125);
    // Red over white keeps the red channel full, while green is what the remaining 127 / 255 of
    // the white lets through.
    EXPECT_EQ(qRed(faint), 255);
    EXPECT_NEAR(qGreen(faint), 127, 3);
}

TEST(EmfPlayer, GlyphIndexTextUsesTheRecordedFaceWhenInstalled)
{
    const QString face = QStringLiteral("DejaVu Sans");
    QFont font(face);
    font.setPixelSize(40);
    const QRawFont raw = QRawFont::fromFont(font);
    // Glyph numbers only have a meaning within one font, so the test stops if the system has put
    // another face in place of the one asked for.
    ASSERT_EQ(raw.familyName(), face);
    QString glyphs;
    // The record stores the glyph numbers in the place of the characters, as 16-bit units.
    for (quint32 index : raw.glyphIndexesForString(QStringLiteral("HH")))
        glyphs += QChar(char16_t(index));
    ASSERT_EQ(glyphs.size(), 2);

    // The same glyph numbers are played twice, once with the face they came from and once with a
    // name that is not installed.
    for (const QString& recorded : { face, QStringLiteral("Nicht Installiert Sans") }) {
        SCOPED_TRACE(recorded.toStdString());
        TEmfBuilder emf;
        emf.Font(3, -20, recorded)
            .Rec(EmrSelectObject, { 3 })
            .Rec(EmrSetTextColor, { kGreenRef })
            .Rec(EmrSetBkMode, { 1 })
            .Rec(EmrSetTextAlign, { 0 })
            .Text(10, 60, glyphs, 0x10); // ETO_GLYPH_INDEX
        const QImage image
            = Play(emf.Finish(), recorded == face ? "emf_glyph_index_text" : "emf_glyph_index_missing_face");
        // Two capitals in the cell of 2 x 14 units from (10, 60), as with characters; another
        // face's glyphs for these numbers would be other shapes, so nothing is drawn there.
        const int ink = CountNear(image, QRect(20, 120, 60, 40), 0xFF00FF00);
        if (recorded == face) {
            EXPECT_GT(ink, 150);
            EXPECT_EQ(CountNear(image, QRect(90, 120, 100, 70), 0xFF00FF00), 0);
        } else {
            // A missing face must leave the text out altogether instead of drawing the numbers
            // with a substitute.
            EXPECT_EQ(ink, 0);
        }
    }
}

TEST(EmfPlayer, HatchBrushTakesTheBackgroundOnlyWhenOpaque)
{
    TEmfBuilder emf;
    // The parameters are the handle, the style 2 for hatched, the colour and the kind of hatch.
    // The background colour 0x00FFFF set further on is yellow, as red is in the lowest byte.
    emf.Rec(EmrCreateBrush, { 1, 2, kBlueRef, 4 }) // cross hatch
        .Rec(EmrSelectObject, { 1 })
        .Rec(EmrSelectObject, { kStock | 8 })
        .Rec(25 /* SETBKCOLOR */, { 0x00FFFF })
        .Rec(EmrSetBkMode, { 2 })
        .Rec(EmrRectangle, { 0, 0, 50, 100 })
        .Rec(EmrSetBkMode, { 1 })
        .Rec(EmrRectangle, { 50, 0, 100, 100 });
    // A picture of 10 mm: its hatch, a length of the picture, of dots of 5 pixels here.
    const QImage image = Play(emf.Finish(8, 100), "emf_hatch");
    // One area in each half of the picture, 4096 pixels in size. Background mode 2 must fill the
    // gaps of the hatch with yellow and leave no white, while mode 1 must leave them white.
    const QRect opaque(10, 10, 64, 64), transparent(110, 10, 64, 64);
    EXPECT_GT(CountNear(image, opaque, 0xFF0000FF), 300);
    EXPECT_GT(CountNear(image, opaque, 0xFFFFFF00), 2000);
    EXPECT_EQ(CountNear(image, opaque, kWhite), 0);
    EXPECT_GT(CountNear(image, transparent, 0xFF0000FF), 300);
    EXPECT_GT(CountNear(image, transparent, kWhite), 2000);
}

TEST(EmfPlayer, HeaderFactsAndMirroredDestination)
{
    TEmfBuilder emf;
    emf.Rec(EmrSelectObject, { kStock | 4 })
        .Rec(EmrSelectObject, { kStock | 8 })
        .Rec(EmrRectangle, { 0, 0, 50, 100 });
    const QByteArray bytes = emf.Finish();
    const auto metafile = TGPMetafile::FromBytes(bytes);
    ASSERT_TRUE(metafile->IsValid());
    EXPECT_EQ(metafile->GetType(), ImageTypeMetafile);
    EXPECT_EQ(metafile->GetWidth(), 100u);
    EXPECT_EQ(metafile->GetHeight(), 100u);
    // 100 pixels on a frame of 100 mm are one pixel per millimetre, or 25.4 per inch.
    EXPECT_NEAR(metafile->GetHorizontalResolution(), 25.4, 1e-3);
    TGPMetafileHeader header;
    ASSERT_EQ(metafile->GetMetafileHeader(&header), Ok);
    EXPECT_EQ(header.Type, MetafileTypeEmf);
    // The frame is given in hundredths of a millimetre. The bounds below are a width and height of
    // 100, although the file stores the last pixel as 99.
    EXPECT_EQ(header.Frame, TGPRect(0, 0, 10000, 10000));
    EXPECT_EQ(header.Bounds, TGPRect(0, 0, 100, 100));
    EXPECT_EQ(metafile->Data(), bytes);

    // A negative width mirrors: the left half lands on the right.
    const QImage image = Play(bytes, "emf_mirrored", TGPRectF(200, 0, -200, 200));
    EXPECT_EQ(At(image, 150, 100), 0xFF000000u);
    EXPECT_EQ(At(image, 50, 100), kWhite);
}

TEST(EmfPlayer, EmfPlusCommentsAndUnknownRecordsAreSkipped)
{
    QByteArray plus;
    Put32(plus, 16); // comment data size
    // Stored with the low byte first, these are the characters EMF+, by which such a comment is
    // told from others.
    Put32(plus, 0x2B464D45);
    Put16(plus, 0x4001); // EMF+ header, dual
    Put16(plus, 1);
    Put32(plus, 28);
    TEmfBuilder emf;
    // The comment and the unknown record type 200 come before the drawing, so a wrong step over
    // either of them would lose the rectangle that is probed at the end.
    emf.Raw(EmrComment, plus)
        .Raw(200, QByteArray(12, '\x7F'))
        .Rec(EmrSelectObject, { kStock | 4 })
        .Rec(EmrRectangle, { 10, 10, 50, 50 })
        .Rec(EmrDeleteObject, { kStock | 4 })
        .Rec(EmrSelectObject, { 77 }); // beyond the table: ignored
    const auto metafile = TGPMetafile::FromBytes(emf.Finish());
    TGPMetafileHeader header;
    metafile->GetMetafileHeader(&header);
    EXPECT_EQ(header.Type, MetafileTypeEmfPlusDual);
    const QImage image = Play(emf.Finish(), "emf_plus_skipped");
    EXPECT_EQ(At(image, 60, 60), 0xFF000000u);
}

// Placeable WMF: box 0..1000 at 1000 units per inch.
class TWmfBuilder {
public:
    TWmfBuilder& Rec(uint16_t function, std::initializer_list<int> params)
    {
        // Sizes count 16-bit words, not bytes: two for the size itself, one for the function
        // number and one per parameter. Four parameters therefore make a record of 7.
        Put32(m_records, uint32_t(3 + params.size()));
        Put16(m_records, function);
        for (int p : params)
            Put16(m_records, uint16_t(p));
        return *this;
    }
    // The same as Rec() for parameter lists that are only put together at run time, such as fonts
    // and bitmaps.
    TWmfBuilder& RecWords(uint16_t function, const std::vector<int>& params)
    {
        Put32(m_records, uint32_t(3 + params.size()));
        Put16(m_records, function);
        for (int p : params)
            Put16(m_records, uint16_t(p));
        return *this;
    }
    QByteArray Finish(bool placeable = true) const
    {
        QByteArray out;
        if (placeable) {
            QByteArray h;
            Put32(h, 0x9AC6CDD7);
            Put16(h, 0);
            for (int v : { 0, 0, 1000, 1000 })
                Put16(h, uint16_t(v));
            // 1000 units per inch; with the box of 1000 units the picture is one inch wide.
            Put16(h, 1000);
            Put32(h, 0);
            // The checksum is the exclusive or of the ten words before it, so it has to be
            // computed after all other fields are in place.
            uint16_t sum = 0;
            for (int i = 0; i < 10; ++i)
                sum ^= qFromLittleEndian<uint16_t>(h.constData() + i * 2);
            Put16(h, sum);
            out += h;
        }
        // The closing record has a size of 3 words and the function number 0. It is added here and
        // counts in the file size below.
        const QByteArray records = m_records + testsupport::Hex("03000000 0000");
        Put16(out, 1);
        Put16(out, 9);
        Put16(out, 0x300);
        // The size of the file in words: 9 for this header plus the records. The placeable header
        // in front is not included.
        Put32(out, uint32_t(9 + records.size() / 2));
        Put16(out, 4); // objects
        Put32(out, 8);
        Put16(out, 0);
        return out + records;
    }

private:
    QByteArray m_records;
};

TWmfBuilder RectangleAndEllipse()
{
    // Parameters stand in reverse order, so y comes before x and bottom before top. Created
    // objects get the lowest free number: the red brush 0, the null pen 1 and the blue brush 2,
    // which is how they are selected. A colour takes two words, the lower first, so 0x00FF, 0 is
    // red and 0, 0x00FF is blue.
    TWmfBuilder wmf;
    wmf.Rec(0x020B, { 0, 0 }) // SETWINDOWORG y, x
        .Rec(0x020C, { 1000, 1000 }) // SETWINDOWEXT
        .Rec(0x02FC, { 0, 0x00FF, 0, 0 }) // brush: solid red
        .Rec(0x012D, { 0 })
        .Rec(0x02FA, { 5, 0, 0, 0, 0 }) // null pen
        .Rec(0x012D, { 1 })
        .Rec(0x041B, { 400, 400, 100, 100 }) // RECTANGLE bottom, right, top, left
        .Rec(0x02FC, { 0, 0, 0x00FF, 0 }) // brush: solid blue
        .Rec(0x012D, { 2 })
        .Rec(0x0418, { 900, 900, 500, 500 }); // ELLIPSE
    return wmf;
}

TEST(WmfPlayer, PlaceableRectangleAndEllipse)
{
    const QByteArray bytes = RectangleAndEllipse().Finish();
    const auto metafile = TGPMetafile::FromBytes(bytes);
    ASSERT_TRUE(metafile->IsValid()) << metafile->ErrorText().toStdString();
    TGPMetafileHeader header;
    metafile->GetMetafileHeader(&header);
    EXPECT_EQ(header.Type, MetafileTypeWmfPlaceable);
    EXPECT_EQ(metafile->GetWidth(), 1000u);
    EXPECT_EQ(metafile->GetHorizontalResolution(), 1000.f);

    const QImage image = Play(bytes, "wmf_rectangle_ellipse");
    // 1000 units on 200 pixels are 5 units per pixel. The rectangle covers pixels 20 to 80 and the
    // ellipse 100 to 180, so (140, 102) lies just below the top of the ellipse.
    EXPECT_EQ(At(image, 50, 50), 0xFFFF0000u);
    EXPECT_EQ(At(image, 15, 15), kWhite);
    EXPECT_EQ(At(image, 140, 140), 0xFF0000FFu);
    EXPECT_EQ(At(image, 104, 104), kWhite); // corner of the ellipse's box
    EXPECT_EQ(At(image, 140, 102), 0xFF0000FFu);
}

// Playing stops once the drawings have covered the visible area many times over: a file of
// hundreds of full-size rectangles does not reach a last small one, while a thousand tiny
// rectangles cost little and the last one is drawn.
TEST(WmfPlayer, DrawingsBeyondThePaintBudgetAreLeftOut)
{
    auto endingInGreen = [](int count, int size) {
        TWmfBuilder wmf;
        wmf.Rec(0x020B, { 0, 0 }).Rec(0x020C, { 1000, 1000 }).Rec(0x02FC, { 0, 0x00FF, 0, 0 }).Rec(0x012D, { 0 });
        // At 3 units a rectangle is 0.6 pixels wide, and a thousand of them add up to about 360
        // pixels. At 1000 units each one covers all 40000 pixels of the target.
        for (int i = 0; i < count; ++i)
            wmf.Rec(0x041B, { size, size, 0, 0 });
        wmf.Rec(0x02FC, { 0, 0xFF00, 0, 0 }).Rec(0x012D, { 1 }).Rec(0x041B, { 950, 950, 850, 850 });
        return wmf.Finish();
    };
    EXPECT_EQ(At(Play(endingInGreen(1000, 3), "wmf_budget_small"), 180, 180), 0xFF00FF00u);
    const QImage stopped = Play(endingInGreen(400, 1000), "wmf_budget_stopped");
    // What was painted before the stop stays in the picture, so red shows both here and where the
    // green rectangle would have been.
    EXPECT_EQ(At(stopped, 100, 100), 0xFFFF0000u);
    EXPECT_EQ(At(stopped, 180, 180), 0xFFFF0000u);
}

// Records cost work whatever they draw: a file of a million colour changes stops before its
// last drawing, and the pieces played within one budget scope share it, so that a second piece
// draws nothing once the first has used the budget up.
TEST(WmfPlayer, RecordsBeyondTheWorkBudgetAreLeftOutAndScopesShareOneBudget)
{
    // Text colour records change the state and draw nothing, so the work they cause is the only
    // thing that can use up the budget here.
    auto greenAfter = [](int colourChanges) {
        TWmfBuilder wmf;
        wmf.Rec(0x020B, { 0, 0 }).Rec(0x020C, { 1000, 1000 });
        for (int i = 0; i < colourChanges; ++i)
            wmf.Rec(0x0209, { i & 0xFF, 0 }); // SETTEXTCOLOR
        wmf.Rec(0x02FC, { 0, 0xFF00, 0, 0 }).Rec(0x012D, { 0 }).Rec(0x041B, { 950, 950, 850, 850 });
        return wmf.Finish();
    };
    EXPECT_EQ(At(Play(greenAfter(1000), "wmf_work_small"), 180, 180), 0xFF00FF00u);
    EXPECT_EQ(At(Play(greenAfter(1'000'000), "wmf_work_stopped"), 180, 180), kWhite);

    // Chosen to fit into one budget once but not twice, which is what the two images below tell
    // apart.
    const auto heavy = TGPMetafile::FromBytes(greenAfter(300'000));
    // Both images share their data after the copy; filling one gives it data of its own.
    QImage first(200, 200, QImage::Format_ARGB32_Premultiplied), second = first;
    first.fill(Qt::white);
    second.fill(Qt::white);
    {
        // The budget is sized by the visible area, here the 200 x 200 pixels of one image.
        // Drawings made while this object lives draw on it together.
        const metafile::TMetafileBudgetScope shared(200.0 * 200.0);
        for (QImage* image : { &first, &second }) {
            TGPGraphics g(image);
            // Running out of budget is not an error: the second drawing reports Ok although its
            // last record is left out.
            EXPECT_EQ(g.DrawImage(heavy.get(), TGPRectF(0, 0, 200, 200)), Ok);
        }
        EXPECT_TRUE(shared.Exhausted());
    }
    EXPECT_EQ(At(first, 180, 180), 0xFF00FF00u);
    EXPECT_EQ(At(second, 180, 180), kWhite);
}

TEST(WmfPlayer, TextIsCentredOnItsBaseline)
{
    TWmfBuilder wmf;
    QByteArray face("Arial");
    // The face name is a fixed field of 32 bytes, so the rest is filled with zeros.
    face.resize(32, '\0');
    wmf.Rec(0x020B, { 0, 0 }).Rec(0x020C, { 1000, 1000 });
    // CREATEFONTINDIRECT: height -200, weight 400, face "Arial".
    QByteArray params;
    // Height, width, escapement, orientation and weight are words. The eight fields after them
    // take one byte each and are all zero.
    for (int v : { -200, 0, 0, 0, 400 })
        Put16(params, uint16_t(v));
    params.append(QByteArray(4, '\0'));
    params.append(QByteArray(4, '\0'));
    params.append(face);
    std::vector<int> words;
    // Regroups the bytes into the words that RecWords() takes: 10 + 8 + 32 bytes make 25 words.
    for (qsizetype i = 0; i < params.size(); i += 2)
        words.push_back(qFromLittleEndian<uint16_t>(params.constData() + i));
    wmf.RecWords(0x02FB, words)
        .Rec(0x012D, { 0 })
        .Rec(0x0209, { 0x00FF00, 0 }) // SETTEXTCOLOR green
        .Rec(0x0102, { 1 }) // SETBKMODE transparent
        .Rec(0x012E, { 6 | 24 }) // SETTEXTALIGN centre, base line
        .Rec(0x0A32, { 500, 500, 2, 0, 'H' | ('H' << 8) }); // EXTTEXTOUT y, x, count, options, "HH"
    const QImage image = Play(wmf.Finish(), "wmf_text");
    // The reference point (500, 500) is pixel (100, 100), and the height of 200 units is 40
    // pixels. Centred text must leave ink on both sides of column 100, standing on row 100 as its
    // base line; the strip from row 104 down and the one above row 50 stay free of it.
    EXPECT_GT(CountNear(image, QRect(60, 60, 40, 40), 0xFF00FF00), 100);
    EXPECT_GT(CountNear(image, QRect(100, 60, 40, 40), 0xFF00FF00), 100);
    EXPECT_EQ(CountNear(image, QRect(0, 104, 200, 96), 0xFF00FF00), 0);
    EXPECT_EQ(CountNear(image, QRect(0, 0, 200, 50), 0xFF00FF00), 0);
}

TEST(WmfPlayer, StretchDibKeepsThePixelOrder)
{
    // STRETCHDIB: SRCCOPY, DIB_RGB_COLORS, source 2 x 2 at 0, 0, destination 500 x 500 at 0, 0.
    std::vector<int> params = { 0x0020, 0x00CC, 0, 2, 2, 0, 0, 500, 500, 0, 0 };
    const QByteArray dib = Dib2x2Header() + Dib2x2Bits();
    for (qsizetype i = 0; i < dib.size(); i += 2)
        params.push_back(qFromLittleEndian<uint16_t>(dib.constData() + i));
    TWmfBuilder wmf;
    wmf.Rec(0x020B, { 0, 0 }).Rec(0x020C, { 1000, 1000 }).RecWords(0x0F43, params);
    const QImage image = Play(wmf.Finish(), "wmf_stretch_dib");
    // The destination of 500 units is 100 pixels wide, so each source pixel covers 50 x 50 pixels
    // and the rest of the target stays white.
    EXPECT_EQ(At(image, 20, 20), 0xFFFF0000u);
    EXPECT_EQ(At(image, 80, 20), 0xFF00FF00u);
    EXPECT_EQ(At(image, 20, 80), 0xFF0000FFu);
    EXPECT_EQ(At(image, 150, 150), kWhite);
}

TEST(WmfPlayer, PlainWmfTakesItsSizeFromTheWindow)
{
    const auto metafile = TGPMetafile::FromBytes(RectangleAndEllipse().Finish(false));
    ASSERT_TRUE(metafile->IsValid()) << metafile->ErrorText().toStdString();
    TGPMetafileHeader header;
    metafile->GetMetafileHeader(&header);
    EXPECT_EQ(header.Type, MetafileTypeWmf);
    // Without the placeable header there is no stored box, so the size comes from the window
    // origin and extent records.
    EXPECT_EQ(header.Bounds, TGPRect(0, 0, 1000, 1000));
}

TEST(Metafile, MalformedDataGivesAnErrorStatus)
{
    TEmfBuilder emf;
    emf.Rec(EmrSelectObject, { kStock | 4 }).Rec(EmrRectangle, { 10, 10, 50, 50 });
    const QByteArray good = emf.Finish();
    QByteArray lyingSize = good;
    // Byte 88 is where the first record after the header starts, and its size is 4 bytes in. The
    // value is a multiple of four, so it is refused for reaching past the end of the data and not
    // for its alignment.
    qToLittleEndian<uint32_t>(0x7FFFFFF0, lyingSize.data() + 88 + 4);
    QByteArray oddSize = good;
    qToLittleEndian<uint32_t>(14, oddSize.data() + 88 + 4);
    const QByteArray wmf = RectangleAndEllipse().Finish();
    QByteArray wmfLying = wmf;
    // The placeable header takes 22 bytes and the standard one 18, so this overwrites the size of
    // the first record.
    qToLittleEndian<uint32_t>(0x10000, wmfLying.data() + 22 + 18);

    // Cutting 12 bytes off the EMF breaks its closing record of 20. Cutting 9 off the WMF removes
    // the closing record of 6 bytes and the last 3 bytes of the ellipse.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        { "empty", QByteArray() },
        { "not a metafile", QByteArray("GIF89a and more bytes of something else entirely") },
        { "emf truncated", good.left(good.size() - 12) },
        { "emf header only", good.left(88) },
        { "emf lying record size", lyingSize },
        { "emf record size not a multiple of four", oddSize },
        { "wmf truncated", wmf.left(wmf.size() - 9) },
        { "wmf lying record size", wmfLying },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto metafile = TGPMetafile::FromBytes(bytes);
        EXPECT_FALSE(metafile->IsValid());
        // A failed load still returns an object that can be asked: it has a status and an error
        // text, a width of zero, and drawing it fails without Ok.
        EXPECT_NE(metafile->GetLastStatus(), Ok);
        EXPECT_FALSE(metafile->ErrorText().isEmpty());
        EXPECT_EQ(metafile->GetWidth(), 0u);
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        TGPGraphics g(&image);
        EXPECT_NE(g.DrawImage(metafile.get(), TGPRectF(0, 0, 20, 20)), Ok);
    }
}

TEST(Metafile, RecordsWithLyingCountsAreSkipped)
{
    // Point and polygon counts that overflow 32-bit byte counts, and a DIB claiming more
    // pixels than it holds: each record is dropped, the rest of the picture is drawn.
    QByteArray polygon;
    for (int i = 0; i < 4; ++i)
        Put32(polygon, 0);
    // Times 4 bytes per point this is 0x100000004, which cut to 32 bits is just 4, exactly what
    // the record holds. The count therefore has to be checked without such a wrap.
    Put32(polygon, 0x40000001);
    Put32(polygon, 0);
    QByteArray polyPolygon;
    for (int i = 0; i < 4; ++i)
        Put32(polyPolygon, 0);
    // One polygon and two points in total, while the polygon itself claims 0x7FFFFFFF points.
    Put32(polyPolygon, 1);
    Put32(polyPolygon, 2);
    Put32(polyPolygon, 0x7FFFFFFF);
    Put32(polyPolygon, 0);
    Put32(polyPolygon, 0);
    TEmfBuilder emf;
    emf.Rec(EmrSelectObject, { kStock | 4 })
        .Raw(EmrPolygon16, polygon)
        .Raw(EmrPolyPolygon16, polyPolygon)
        .StretchDib(0, 0, 100, 100)
        .Rec(EmrRectangle, { 60, 60, 90, 90 });
    QByteArray bytes = emf.Finish();
    // Let the DIB claim 30000 x 30000 pixels.
    const qsizetype dibAt = bytes.indexOf(Dib2x2Header());
    ASSERT_GT(dibAt, 0);
    // Width and height stand 4 and 8 bytes into the DIB header. They are changed in the finished
    // bytes, so all record sizes remain right.
    qToLittleEndian<int32_t>(30000, bytes.data() + dibAt + 4);
    qToLittleEndian<int32_t>(30000, bytes.data() + dibAt + 8);
    const QImage image = Play(bytes, "emf_lying_counts");
    // The DIB would have covered the whole picture, so white here shows that it was dropped, and
    // the black rectangle after it shows that playing went on.
    EXPECT_EQ(At(image, 100, 100), kWhite);
    EXPECT_EQ(At(image, 150, 150), 0xFF000000u);
}

TEST(Metafile, TextUnderAnExtremeMappingIsDrawnWithoutCrashing)
{
    // Glyphs stretched 400 times across and squeezed 200 times in height once crashed
    // the glyph cache.
    TEmfBuilder emf;
    // A window of 10 x 20000 on a viewport of 4000 x 100 makes one unit 400 pixels wide and a
    // height of 2000 units only 10 pixels. The second text goes back to map mode 1 and a usual
    // size.
    emf.Rec(EmrSetMapMode, { 8 })
        .Rec(EmrSetWindowExt, { 10, 20000 })
        .Rec(EmrSetViewportExt, { 4000, 100 })
        .Font(1, -2000, "Arial")
        .Rec(EmrSelectObject, { 1 })
        .Rec(EmrSetBkMode, { 1 })
        .Text(0, 0, "Wg")
        .Rec(EmrSetMapMode, { 1 })
        .Font(2, -40, "Arial")
        .Rec(EmrSelectObject, { 2 })
        .Text(10, 10, "Wg");
    const QImage image = Play(emf.Finish(), "emf_extreme_text");
    // The count covers the whole picture, as it only matters that ink is there and not which of
    // the two texts left it.
    EXPECT_GT(CountNear(image, QRect(0, 0, 200, 200), 0xFF000000), 50);
}

TEST(Metafile, RecognisesTheThreeSignatures)
{
    // Without any added record the builder still gives a header and a closing record, which is
    // enough to be recognised.
    TEmfBuilder emf;
    EXPECT_TRUE(TGPMetafile::IsMetafileData(emf.Finish()));
    EXPECT_TRUE(TGPMetafile::IsMetafileData(RectangleAndEllipse().Finish(true)));
    EXPECT_TRUE(TGPMetafile::IsMetafileData(RectangleAndEllipse().Finish(false)));
    EXPECT_FALSE(TGPMetafile::IsMetafileData(
        QByteArray("\x89PNG\r\n\x1a\n0000000000000000000000000000000000000000000")));
    EXPECT_FALSE(TGPMetafile::IsMetafileData(QByteArray()));
}

} // namespace
