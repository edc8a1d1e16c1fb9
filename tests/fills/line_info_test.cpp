/*
 * Checks lines by stroking them on small white canvases and counting or probing pixels, and by
 * reading records of several document versions. Stroke draws one horizontal line and CountRow
 * sorts the pixels of a row by colour; together they show dashes, gaps and lines that paint
 * nothing. The record tests either write a line and read it back or put the values together by
 * hand, which allows layouts and damaged values that the present writer does not produce. The
 * shared lists are filled by the fixture, so textures can be compared by pointer.
 */
#include "fills/line_info.h"
#include "tests/fills/fills_test_support.h"

#include "base/gdip_stuff.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "tests/test_support.h"

#include <cmath>
#include <limits>

using namespace fillstest;

namespace {

using LineInfoTest = ListsFixture;

// A horizontal line across a 200 x 60 canvas at y = 30.
QImage Stroke(const TLineInfo& line, int y = 30, int height = 60)
{
    QImage image = Canvas(200, height);
    TGPGraphics graphics(&image);
    // Smoothing would mix colours at the edges, and CountRow would then count those pixels as
    // Other.
    graphics.SetSmoothingMode(SmoothingModeNone);
    TGPGraphicsPath path;
    path.AddLine(10.0f, REAL(y), 190.0f, REAL(y));
    line.StrokePath(graphics, path);
    return image;
}

struct TRowCount {
    int White = 0;
    int First = 0;
    int Second = 0;
    int Other = 0;
};

// Puts each pixel into exactly one count, testing white first. The default range of 14 to 185
// covers 172 pixels and keeps 4 away from both ends of the line, so caps do not matter. Passing 0
// for a colour means it is not looked for, as no pixel of the opaque canvas can equal it.
TRowCount CountRow(const QImage& image, int y, QRgb first, QRgb second, int from = 14, int to = 186)
{
    TRowCount c;
    for (int x = from; x < to; ++x) {
        const QRgb p = image.pixel(x, y);
        (p == White ? c.White : p == first ? c.First : p == second ? c.Second : c.Other)++;
    }
    return c;
}

} // namespace

TEST_F(LineInfoTest, EveryDashKindDashesTheLine)
{
    for (uint8_t kind = 0; kind <= TGPExtPen::kMaxDashKind; ++kind) {
        TLineInfo line(bfColor1, Red, Blue, 4);
        line.DashKind = kind;
        // Kind 0 is the solid line and may leave no white at all; every other kind must show both
        // dashes and gaps.
        const TRowCount row = CountRow(Stroke(line), 30, 0xFFFF0000, 0);
        EXPECT_GT(row.First, 30) << int(kind);
        if (kind == 0)
            EXPECT_EQ(row.White, 0);
        else
            EXPECT_GT(row.White, 10) << int(kind);
    }
}

TEST_F(LineInfoTest, GapBrushFillsTheGapsOfDashedLinesOnly)
{
    TLineInfo line(bfColor1, Red, Blue, 6);
    line.DashKind = 2;
    // With bfColor2 the gap brush takes the second colour, so the gaps are blue and can be told
    // from the red dashes.
    line.GapFill->Blending->Blend = TBlendInfo(bfColor2, Red, Blue);
    line.GapFill->Visible = true;
    TRowCount row = CountRow(Stroke(line), 30, 0xFFFF0000, 0xFF0000FF);
    EXPECT_GT(row.First, 30);
    EXPECT_GT(row.Second, 30); // the gap colour shows between the dashes
    // Allows a few pixels for the places where dash and gap meet.
    EXPECT_LT(row.White + row.Other, 8);

    // A blend as gap brush is painted through the widened gaps.
    line.GapFill->Blending->Blend = TBlendInfo(bfVert, 0xFF00FF00, 0xFF00FF00);
    // Both ends of the blend are the same green, so the gaps can still be counted by one exact
    // colour.
    row = CountRow(Stroke(line), 30, 0xFFFF0000, 0xFF00FF00);
    EXPECT_GT(row.First, 30);
    EXPECT_GT(row.Second, 30);

    // A solid line never paints its gap brush.
    line.DashKind = 0;
    // With the line's own brush off, any pixel that is not white would come from the gap brush,
    // which is still visible. All 172 pixels must stay white.
    line.LineFill->Visible = false;
    row = CountRow(Stroke(line), 30, 0xFFFF0000, 0xFF00FF00);
    EXPECT_EQ(row.White, 172);
}

TEST_F(LineInfoTest, BlendBrushRunsAcrossTheWholeLine)
{
    for (uint8_t kind : { bfVert, bfHorz }) {
        TLineInfo line(kind, Red, Blue, 10);
        const QImage image = Stroke(line);
        // The line covers about y = 25 to 35 and x = 10 to 190, so these four probes sit just
        // inside its ends and its sides.
        const QRgb left = image.pixel(12, 30), right = image.pixel(187, 30);
        const QRgb top = image.pixel(100, 26), bottom = image.pixel(100, 33);
        // One of the two kinds changes along the line, the other across it; both fill the whole line.
        EXPECT_NE(left, White);
        EXPECT_NE(right, White);
        // The test does not fix which kind runs which way. The limit across is lower because rows
        // 26 and 33 span only part of the blend, while columns 12 and 187 take in nearly all of
        // it.
        EXPECT_TRUE(std::abs(qRed(left) - qRed(right)) > 180 || std::abs(qRed(top) - qRed(bottom)) > 100)
            << int(kind);
        EXPECT_EQ(image.pixel(100, 40), White);
    }
}

TEST_F(LineInfoTest, OverlaidStrokesLieInTheirBands)
{
    TLineInfo line(bfColor1, Red, Blue, 40); // band y = 30 .. 70
    line.LineFill->Visible = false;
    line.MultiLine = true;
    // Joins the stroke that a new line already has, so the list now holds two. A tenth of 40 makes
    // this band 4 pixels high.
    line.Strokes->Add(std::make_unique<TMultiLineInfo>(0xFF00FF00, 0.9f, 0.5f)); // cut to 0.9 .. 1.0
    const QImage image = Stroke(line, 50, 100);
    // 0.4 to 0.6 of the 40 wide band is y = 46 to 54.
    EXPECT_EQ(image.pixel(100, 50), 0xFF0000FF); // default stroke 0.4 .. 0.6
    EXPECT_EQ(image.pixel(100, 40), White);
    EXPECT_EQ(image.pixel(100, 60), White);
    const QRgb nearTop = image.pixel(100, 32), nearBottom = image.pixel(100, 68);
    // Acts as an exclusive or: the band must lie along exactly one edge, and the test leaves open
    // whether that is the upper or the lower one.
    EXPECT_TRUE((nearTop == 0xFF00FF00) != (nearBottom == 0xFF00FF00));
    EXPECT_EQ(image.pixel(100, 63), White);
    EXPECT_EQ(image.pixel(100, 37), White);
    EXPECT_EQ(image.pixel(100, 25), White);
    EXPECT_EQ(image.pixel(100, 75), White);

    TMultiLineInfo* stroke = line.Strokes->GetItem(1);
    stroke->SetStart(0.0f);
    stroke->SetStrokeWidth(0.1f);
    std::vector<REAL> bands = stroke->Pen().CompoundArray();
    // The pen gets the stroke as start and end, not as start and width: 0.0 and 0.0 + 0.1.
    EXPECT_EQ(bands, std::vector<REAL>({ 0.0f, 0.1f }));
    // Exchange moves the objects themselves, so stroke still points to the same one, now at index
    // 0. Deleting index 0 then removes it and leaves the default stroke.
    line.Strokes->Exchange(0, 1);
    EXPECT_EQ(line.Strokes->GetItem(0), stroke);
    line.Strokes->Delete(0);
    EXPECT_EQ(line.Strokes->GetCount(), 1);
}

TEST_F(LineInfoTest, RectanglesByPosition)
{
    TLineInfo line(bfColor1, Red, Blue, 10);
    const TGPRectF rect(0, 0, 100, 50);
    struct Case {
        uint8_t position;
        TGPRectF inner;
    };
    for (const Case& c : { Case { lpCentre, { 5, 5, 90, 40 } }, Case { lpInner, rect },
             Case { lpOuter, { 10, 10, 80, 30 } } }) {
        line.Position = c.position;
        EXPECT_EQ(line.GetInnerRect(rect), c.inner) << int(c.position);
    }
    // Position is still lpOuter from the loop, yet these two depend on the width alone.
    EXPECT_EQ(line.DeflateRectByHalfWidth(rect), TGPRectF(5, 5, 90, 40));
    EXPECT_EQ(line.DeflateRectByWidth(rect), TGPRectF(10, 10, 80, 30));
}

TEST_F(LineInfoTest, CurrentRecordRoundTrip)
{
    TLineInfo line(bfRectM, 0xFF010203, 0x80040506, 7.5f);
    line.DashKind = 9;
    line.DashCap = DashCapRound;
    line.Position = lpOuter;
    line.MultiLine = true;
    line.GapFill->Visible = true;
    line.GapFill->Code = fillTexture;
    line.GapFill->Texture->SetTextureName("Rot", GPTextures());
    line.Strokes->Add(std::make_unique<TMultiLineInfo>(0x7F00FF00, 0.1f, 0.3f));
    const QByteArray bytes = Written([&](TWriter& w) { line.WriteToWriter(w); });

    bool atEnd = false;
    auto back = ReadBack(
        bytes, 27,
        [](TReader& r) {
            // Starts with other values than the written line, so a field the reader skipped would
            // show up below.
            auto l = std::make_unique<TLineInfo>(bfColor1, 0, 0, 1);
            l->ReadFromReader(r);
            return l;
        },
        &atEnd);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(back->Width, 7.5f);
    EXPECT_EQ(back->DashKind, 9);
    EXPECT_EQ(back->DashCap, DashCapRound);
    EXPECT_EQ(back->Position, lpOuter);
    EXPECT_TRUE(back->MultiLine);
    EXPECT_EQ(back->LineFill->Blending->Blend, line.LineFill->Blending->Blend);
    EXPECT_EQ(back->GapFill->Code, fillTexture);
    EXPECT_EQ(back->GapFill->Texture->Texture, GPTextures().FindByName("Rot"));
    // The default stroke and the added one. The reader has to replace the stroke its own new line
    // starts with, or there would be three.
    ASSERT_EQ(back->Strokes->GetCount(), 2);
    EXPECT_EQ(back->Strokes->GetItem(1)->GetColor(), 0x7F00FF00u);
    EXPECT_FLOAT_EQ(back->Strokes->GetItem(1)->GetStart(), 0.1f);
    EXPECT_FLOAT_EQ(back->Strokes->GetItem(1)->GetStrokeWidth(), 0.3f);

    TLineInfo copy(bfColor1, 0, 0, 1);
    copy.Assign(line);
    EXPECT_EQ(copy.Strokes->GetCount(), 2);
    // The strokes are copied as separate objects, while the texture stays the list's entry, shared
    // by both lines.
    EXPECT_NE(copy.Strokes->GetItem(0), line.Strokes->GetItem(0));
    EXPECT_EQ(copy.GapFill->Texture->Texture, line.GapFill->Texture->Texture);
    EXPECT_EQ(copy.DashKind, 9);
}

TEST_F(LineInfoTest, StrokeCountsAndColoursOfOlderDocuments)
{
    // Writes a record by hand so that the count can disagree with the strokes that follow it. The
    // line object serves only to write two valid fills in the middle.
    auto record = [](int32_t count, std::initializer_list<int32_t> colours) {
        TLineInfo line(bfColor1, 0, 0, 2);
        return Written([&](TWriter& w) {
            w.WriteFloat(2);
            w.WriteInteger(int32_t(0));
            w.WriteInteger(int32_t(0));
            w.WriteInteger(int32_t(0));
            w.WriteBoolean(true);
            line.LineFill->WriteToWriter(w);
            line.GapFill->WriteToWriter(w);
            w.WriteInteger(count);
            for (int32_t colour : colours) {
                w.WriteInteger(colour);
                w.WriteFloat(0.25);
                w.WriteFloat(0.5);
            }
        });
    };
    auto read = [](TReader& r) {
        auto l = std::make_unique<TLineInfo>(bfColor1, 0, 0, 1);
        l->ReadFromReader(r);
        return l;
    };
    // In this version the first two colours come back with alpha 0, so the shift looks at the
    // alpha byte alone. The plain 0x0000FF has red in its lowest byte and becomes opaque red.
    auto back = ReadBack(record(3, { 0x1FFFFFFF, 0x10FFFFFF, 0x0000FF }), 12, read);
    ASSERT_EQ(back->Strokes->GetCount(), 3);
    EXPECT_EQ(back->Strokes->GetItem(0)->GetColor() >> 24, 0u);
    EXPECT_EQ(back->Strokes->GetItem(1)->GetColor() >> 24, 0u);
    EXPECT_EQ(back->Strokes->GetItem(2)->GetColor(), 0xFFFF0000u);
    // A negative count, a huge one with no strokes behind it and a count of 3 followed by a single
    // stroke must each end in a read error.
    EXPECT_THROW(ReadBack(record(-1, {}), 27, read), EReadError);
    EXPECT_THROW(ReadBack(record(50000000, {}), 27, read), EReadError);
    EXPECT_THROW(ReadBack(record(3, { 1 }), 27, read), EReadError);
}

TEST_F(LineInfoTest, OldRecordsValueByValue)
{
    struct Case {
        const char* what;
        int version;
        QByteArray bytes;
        uint8_t code;
        bool visible;
        float width;
        TBlendInfo blend;
        TGPHatchInfo hatch;
        TGPTexture* texture;
    };
    const Case cases[] = {
        { "version 5, picture kind", 5, Written([](TWriter& w) {
             // The values are the brush kind, the width, two colours with red in the lowest byte,
             // the blend kind and the texture name.
             w.WriteInteger(int32_t(3));
             w.WriteInteger(int32_t(12));
             w.WriteInteger(int32_t(0x0000FF));
             w.WriteInteger(int32_t(0x00FF00));
             w.WriteInteger(int32_t(bfCircular));
             w.WriteString("Rot");
         }),
            fillImage, true, 12, TBlendInfo(bfCircular, 0xFFFF0000, 0xFF00FF00), TGPHatchInfo(),
            GPTextures().FindByName("Rot") },
        { "version 11, blending with alphas and a hatch", 11, Written([](TWriter& w) {
             // From version 10 on, alphas follow the colours and a hatch follows the name. Here
             // 0xFF0000 with alpha 128 becomes 0x800000FF, and the hatch colour 0x00FFFF with
             // alpha 255 becomes 0xFFFFFF00.
             w.WriteInteger(int32_t(1));
             w.WriteInteger(int32_t(30));
             w.WriteInteger(int32_t(0xFF0000));
             w.WriteInteger(int32_t(0x000000));
             w.WriteInteger(int32_t(128));
             w.WriteInteger(int32_t(255));
             w.WriteInteger(int32_t(bfHorz));
             w.WriteString("gibt es nicht");
             w.WriteInteger(int32_t(7));
             w.WriteInteger(int32_t(0x00FFFF));
             w.WriteInteger(int32_t(255));
             w.WriteInteger(int32_t(0x000000));
             w.WriteInteger(int32_t(64));
         }),
            fillBlending, true, 30, TBlendInfo(bfHorz, 0x800000FF, 0xFF000000),
            TGPHatchInfo(7, 0xFFFFFF00, 0x40000000), DefaultTexture() },
        { "version 9, no line", 9, Written([](TWriter& w) {
             // Kind 0 switches the brush off: the code becomes fillNone and Visible false, while
             // width and blend are still taken from the record.
             w.WriteInteger(int32_t(0));
             w.WriteInteger(int32_t(1));
             w.WriteInteger(int32_t(0));
             w.WriteInteger(int32_t(0));
             w.WriteInteger(int32_t(0));
             w.WriteString("");
         }),
            fillNone, false, 1, TBlendInfo(bfColor1, 0xFF000000, 0xFF000000), TGPHatchInfo(),
            DefaultTexture() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool atEnd = false;
        auto line = ReadBack(
            c.bytes, c.version,
            [](TReader& r) {
                // Starts with a width, a blend kind and colours that no case expects, so the
                // values checked below must come from the record.
                auto l = std::make_unique<TLineInfo>(bfVert, 0xFF123456, 0xFF654321, 99);
                l->ReadOldFormat(r);
                return l;
            },
            &atEnd);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(line->LineFill->Code, c.code);
        EXPECT_EQ(line->LineFill->Visible, c.visible);
        EXPECT_EQ(line->Width, c.width);
        EXPECT_EQ(line->LineFill->Blending->Blend, c.blend);
        EXPECT_EQ(line->LineFill->Hatch->Hatch, c.hatch);
        EXPECT_EQ(line->LineFill->Texture->Texture, c.texture);
    }

    // A picture line brush paints nothing.
    auto picture = ReadBack(cases[0].bytes, 5, [](TReader& r) {
        auto l = std::make_unique<TLineInfo>(bfVert, 0, 0, 1);
        l->ReadOldFormat(r);
        return l;
    });
    // The brush is visible and 12 wide according to the record, yet the whole row stays white.
    EXPECT_EQ(CountRow(Stroke(*picture), 30, 0, 0).White, 172);

    // Below version 3: only the oldest blend record.
    const QByteArray oldest = Written([](TWriter& w) {
        w.WriteInteger(int32_t(0x0000FF));
        w.WriteInteger(int32_t(0xFF0000));
        w.WriteInteger(int32_t(3)); // old kind 3: horizontal
    });
    auto line = ReadBack(oldest, 2, [](TReader& r) {
        auto l = std::make_unique<TLineInfo>(bfVert, 0, 0, 4);
        // Set to another kind first, to show that the oldest format switches the brush back to
        // blending.
        l->LineFill->Code = fillHatch;
        l->ReadOldestFormat(r);
        return l;
    });
    EXPECT_EQ(line->LineFill->Code, fillBlending);
    EXPECT_EQ(line->LineFill->Blending->Blend, TBlendInfo(bfHorz, 0xFFFF0000, 0xFF0000FF));
}

TEST(LineStyle, RecordPenAndCopy)
{
    TLineStyle style(0x80FF00FF, 2.5f, 4, true);
    const QByteArray bytes = Written([&](TWriter& w) { style.WriteToWriter(w); });
    bool atEnd = false;
    auto back = ReadBack(
        bytes, 27, [](TReader& r) { return TLineStyle(r); }, &atEnd);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(back, style);
    auto pen = style.CreatePen();
    EXPECT_EQ(pen->GetDashKind(), 4);
    EXPECT_EQ(pen->GetWidth(), 2.5f);
    TLineStyle other(0, 1, 0, false);
    other.Assign(style);
    EXPECT_EQ(other, style);
    other.Width = 7;
    // Changes the pen that already exists, whose width goes from 2.5 to 7.
    other.ApplyToPen(*pen);
    EXPECT_EQ(pen->GetWidth(), 7.0f);
}

TEST_F(LineInfoTest, BlendBorderOfATurnedRectangleLeavesItsInsideEmpty)
{
    // The 10 wide border of a 120 x 80 rectangle about the canvas centre, turned by the
    // graphics or by turning the path itself.
    for (bool turnGraphics : { true, false }) {
        for (int angle = 0; angle < 360; angle += 10) {
            SCOPED_TRACE(testing::Message() << angle << (turnGraphics ? " graphics" : " path"));
            QImage image = Canvas(200, 200);
            TGPGraphics graphics(&image);
            graphics.TranslateTransform(100, 100);
            TGPGraphicsPath path;
            path.AddRectangle(TGPRectF(-60, -40, 120, 80));
            if (turnGraphics) {
                // The rotation is applied to the points before the earlier translation, so the
                // rectangle turns about its own middle at (100, 100). Turning the path about its
                // origin and then translating puts it in the same place.
                graphics.RotateTransform(REAL(angle));
            } else {
                TGPMatrix turn;
                turn.Rotate(REAL(angle));
                path.Transform(&turn);
            }
            TLineInfo line(bfVert, Red, Blue, 10);
            line.StrokePath(graphics, path);
            const double a = angle * M_PI / 180;
            // Maps a point given relative to the unturned rectangle to its pixel: turn by the
            // angle, then shift by 100. At 90 degrees, (60, 0) lands on (100, 160).
            auto at = [&](double x, double y) {
                return image.pixel(
                    QPointF(100 + x * std::cos(a) - y * std::sin(a), 100 + x * std::sin(a) + y * std::cos(a))
                        .toPoint());
            };
            EXPECT_EQ(at(0, 0), White);
            // The border's inner edges are at 55 and 35 from the middle, so this point is 10
            // inside both. The next two probes sit on the path itself, and (0, -50) is 5 beyond
            // the outer edge at 45.
            EXPECT_EQ(at(-45, 25), White);
            EXPECT_NE(at(0, -40), White);
            EXPECT_NE(at(60, 0), White);
            EXPECT_EQ(at(0, -50), White);
        }
    }
}

// Widths from files are held to the dialogs' ranges (0.1 to 20 mm for a border, 0.1 to 5 mm for
// a pattern outline); what is not a number reads as the default. Every dash kind then strokes
// them, through the pen and through the widened outline of a blend brush.
TEST_F(LineInfoTest, WidthsFromFilesAreBoundedAndStrokeWithEveryDashKind)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double Stored;
        float Border;
        float Outline;
    } widths[] = {
        { Inf, kDefaultLineWidth, kDefaultLineStyleWidth },
        { -Inf, kDefaultLineWidth, kDefaultLineStyleWidth },
        { NaN, kDefaultLineWidth, kDefaultLineStyleWidth },
        { 1e30, kMaxLineWidth, kMaxLineStyleWidth },
        { -5, kMinLineWidth, kMinLineWidth },
        { 0, kMinLineWidth, kMinLineWidth },
        { 12.5, 12.5f, 12.5f },
    };
    for (const auto& w : widths) {
        SCOPED_TRACE(w.Stored);
        TLineInfo source(bfHorz, Red, Blue, 5);
        // Fills the gaps as well, so the pixel probed below is painted for every dash kind, even
        // where it falls between two dashes.
        source.GapFill->Visible = true;
        const QByteArray record = Written([&](TWriter& writer) {
            source.WriteToWriter(writer);
            writer.WriteBoolean(true); // a pattern outline
            // Written as 64 bits because 0xFF000000 does not fit into a signed 32-bit integer.
            writer.WriteInteger(int64_t(0xFF000000));
            writer.WriteFloat(w.Stored);
            writer.WriteInteger(int32_t(3));
        });
        // The width is the record's first value.
        QByteArray damaged = Written([&](TWriter& writer) { writer.WriteFloat(w.Stored); });
        // Swaps the first value for the damaged one. The bytes to cut are measured by writing 5.0,
        // the width of the source line, so the rest of the record stays aligned.
        damaged += record.mid(Written([](TWriter& writer) { writer.WriteFloat(5.0); }).size());
        // Reads the line and then the outline from one stream, so a wrong length in the line's
        // part would spoil the outline too.
        auto [line, style] = ReadBack(damaged, 27, [](TReader& r) {
            auto l = std::make_unique<TLineInfo>(bfColor1, 0, 0, 1);
            l->ReadFromReader(r);
            return std::make_pair(std::move(l), TLineStyle(r));
        });
        EXPECT_EQ(line->Width, w.Border);
        EXPECT_EQ(style.Width, w.Outline);
        for (uint8_t dash = 0; dash <= TGPExtPen::kMaxDashKind; ++dash) {
            line->DashKind = dash;
            const QImage image = Stroke(*line);
            EXPECT_NE(image.pixel(100, 30), White) << int(dash);
            EXPECT_EQ(style.CreatePen()->GetLastStatus(), Ok);
        }
    }

    // The older records store whole numbers; the oldest have the owner read the width first.
    const QByteArray old = Written([](TWriter& w) {
        w.WriteInteger(int32_t(1));
        // Far above the limit, so it must come back as kMaxLineWidth.
        w.WriteInteger(int32_t(2'000'000'000));
        w.WriteInteger(int32_t(0xFF));
        w.WriteInteger(int32_t(0xFF0000));
        w.WriteInteger(int32_t(2));
        w.WriteString(QString());
    });
    auto line = ReadBack(old, 5, [](TReader& r) {
        auto l = std::make_unique<TLineInfo>(bfColor1, 0, 0, 1);
        l->ReadOldFormat(r);
        return l;
    });
    EXPECT_EQ(line->Width, kMaxLineWidth);
    const QByteArray oldest = Written([](TWriter& w) {
        w.WriteInteger(int32_t(0xFF));
        w.WriteInteger(int32_t(0xFF0000));
        w.WriteInteger(int32_t(2));
    });
    line = ReadBack(oldest, 2, [](TReader& r) {
        auto l = std::make_unique<TLineInfo>(bfColor1, 0, 0, 1);
        // ReadOldestFormat takes no width from the record but still bounds the one it finds, so
        // this must be set before the call; -40 becomes kMinLineWidth.
        l->Width = -40;
        l->ReadOldestFormat(r);
        return l;
    });
    EXPECT_EQ(line->Width, kMinLineWidth);
}

// A width set in code that no pen can take draws nothing, not even the blend through the outline.
TEST_F(LineInfoTest, UnusableWidthStrokesNothing)
{
    for (const float width : { std::numeric_limits<float>::infinity(), 1e30f }) {
        TLineInfo line(bfHorz, Red, Blue, width);
        // Switches the overlaid strokes on as well, so they too must leave the canvas untouched.
        line.MultiLine = true;
        QImage image = Canvas(200, 60);
        {
            TGPGraphics graphics(&image);
            TGPGraphicsPath path;
            path.AddRectangle(TGPRectF(20, 10, 160, 40));
            line.StrokePath(graphics, path);
        }
        // Compares the whole image with a fresh canvas, so a single stray pixel anywhere fails the
        // test.
        EXPECT_EQ(image, Canvas(200, 60)) << width;
    }
}
