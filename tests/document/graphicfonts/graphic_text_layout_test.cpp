// Laying out graphic text: lines with trims and alignments, several lines, curves and the
// dancing-character lists.

#include "document/graphicfonts/graphic_font_pool.h"
#include "document/graphicfonts/graphic_text_layout.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "tests/document/graphicfonts/graphicfonts_test_support.h"
#include "tests/script_samples.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace gftest;

namespace {

// Pictures of 100 x 100 pixels with 10 % trims; average width 100, so a blank is 100 and the
// gap 10 at height 100.
std::unique_ptr<TGraphicFont> TrimFont()
{
    return MakeFont(QStringLiteral("t"), QStringLiteral("AB"), 100, 100, 0xFFFF0000, 10);
}

std::vector<REAL> CentresX(const TGraphicTextList& list)
{
    std::vector<REAL> out;
    for (const auto& c : list)
        out.push_back(c.CenterX);
    return out;
}

} // namespace

TEST(GraphicTextLayout, LinesWithTrimsBlanksAndAlignments)
{
    auto font = TrimFont();
    const TGPRectF rect(0, 0, 400, 300);
    struct {
        const char* text;
        int alignment;
        std::vector<REAL> centres;
    } cases[] = {
        { "AB", 0, { 50, 140 } }, // the second picture starts at 10 + 80 + 10 - 10
        { "AB", 2, { 260, 350 } }, // the right edge of the last picture is the rectangle's
        { "AB", 1, { 155, 245 } }, { " A", 0, { 150 } }, // a leading blank starts at 0 and takes 100 + 10
        { "A", 2, { 350 } }, { "A-B", 0, { 50, 250 } }, // "-" is not in the font: a blank
    };
    for (const auto& c : cases) {
        TGraphicTextList list;
        LayoutLine(*font, list, rect, c.alignment, 100, QString::fromUtf8(c.text), 0);
        EXPECT_EQ(CentresX(list), c.centres) << c.text << " " << c.alignment;
    }
    TGFCharInfo& a = *font->Slots[0];
    EXPECT_FLOAT_EQ(a.LeftTrim, 10);
    EXPECT_FLOAT_EQ(a.RightEdge, 90);
    EXPECT_FLOAT_EQ(a.Advance, 80);

    TGraphicTextList blanks;
    LayoutLine(*font, blanks, rect, 1, 100, QStringLiteral("  ?#"), 0);
    EXPECT_TRUE(blanks.empty());
    EXPECT_EQ(font->SpaceWidth, 0);
}

TEST(GraphicTextLayout, BaselineAndHeightOfAScaledCharacter)
{
    auto font = MakeFont(QStringLiteral("t"), QStringLiteral("g"), 50, 200);
    font->Slots[42 + 6]->BaselinePercent = 25;
    TGraphicTextList list;
    LayoutLine(*font, list, TGPRectF(0, 0, 400, 400), 0, 150, QStringLiteral("g"), 10);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0].Box.Height, 200); // three quarters above the baseline are 150
    EXPECT_FLOAT_EQ(list[0].Box.Width, 50);
    EXPECT_FLOAT_EQ(list[0].CenterY, 110);

    font->Slots[48]->BaselinePercent = 100; // would divide by zero
    TGraphicTextList capped;
    LayoutLine(*font, capped, TGPRectF(0, 0, 400, 400), 0, 100, QStringLiteral("g"), 0);
    EXPECT_TRUE(std::isfinite(capped[0].Box.Height));
}

TEST(GraphicTextLayout, ThreeLinesCentredInFourHundredStartAtForty)
{
    auto font = TrimFont();
    const struct {
        int vertical;
        REAL firstTop;
    } cases[] = { { 0, 0 }, { 1, 40 }, { 2, 80 } };
    for (const auto& c : cases) {
        const TGraphicTextList list = LayoutText(
            *font, TGPRectF(0, 0, 400, 400), QStringLiteral("A\r\nB\nA\r"), 10, c.vertical, 0, 100);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_FLOAT_EQ(list[0].CenterY, c.firstTop + 50);
        EXPECT_FLOAT_EQ(list[1].CenterY, c.firstTop + 160);
        EXPECT_FLOAT_EQ(list[2].CenterY, c.firstTop + 270);
    }
}

TEST(GraphicTextLayout, ModesCutALongTextOnAStraightPath)
{
    auto font = MakeFont(QStringLiteral("t"), QStringLiteral("A"));
    font->CharSpacingPercent = 10;
    TGPGraphicsPath path;
    path.AddLine(0.f, 50.f, 300.f, 50.f);
    const TGPRectF rect(0, 0, 300, 100);
    const struct {
        int mode;
        std::vector<REAL> centres; // touching the strips beside the rectangle is no overlap
    } cases[] = { { 0, { 50, 160, 270 } }, { 2, { 140, 250 } }, { 1, { 40, 150, 260 } } };
    for (const auto& c : cases) {
        const TGraphicTextList list
            = LayoutOnPath(*font, path, c.mode, true, 100, QStringLiteral("AAAAA"), rect);
        ASSERT_EQ(list.size(), c.centres.size()) << c.mode;
        for (size_t k = 0; k < list.size(); ++k) {
            EXPECT_NEAR(list[k].CenterX, c.centres[k], 1e-3) << c.mode << " " << k;
            EXPECT_NEAR(list[k].CenterY, 50, 1e-3);
            EXPECT_EQ(list[k].Angle, 0);
        }
    }
}

TEST(GraphicTextLayout, FirstCharacterIsPushedClearOfTheStartStrip)
{
    auto font = MakeFont(QStringLiteral("t"), QStringLiteral("A"));
    TGPGraphicsPath path;
    path.AddLine(-50.f, 50.f, 600.f, 50.f);
    const TGraphicTextList list
        = LayoutOnPath(*font, path, 0, true, 100, QStringLiteral("A"), TGPRectF(0, 0, 600, 100));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list[0].CenterX, 50, 0.11);
}

TEST(GraphicTextLayout, CircleInModeZeroFollowsTheCurveWithoutOverlaps)
{
    auto font = MakeFont(QStringLiteral("t"), QStringLiteral("AB"), 40, 100);
    TGPGraphicsPath circle;
    circle.AddEllipse(TGPRectF(0, 0, 400, 400));
    const QString text = QStringLiteral("ABABABABAB");
    for (bool rotate : { true, false }) {
        const TGraphicTextList list
            = LayoutOnPath(*font, circle, 0, rotate, 100, text, TGPRectF(0, 0, 400, 400));
        ASSERT_EQ(list.size(), size_t(text.size()));
        for (size_t k = 0; k < list.size(); ++k) {
            EXPECT_NEAR(std::hypot(list[k].CenterX - 200, list[k].CenterY - 200), 200, 0.5);
            if (!rotate) {
                EXPECT_EQ(list[k].Angle, 0);
            }
        }
        if (rotate) {
            // Tangent direction: at the point the characters reach, the angle follows the circle.
            const double direction
                = std::atan2(list[1].CenterY - list[0].CenterY, list[1].CenterX - list[0].CenterX);
            EXPECT_NEAR(-list[0].Angle, direction * 180 / std::numbers::pi, 15);
        }
    }
}

TEST(GraphicTextLayout, ConvexOverlapIgnoresTouchingEdges)
{
    const auto square = [](REAL x, REAL y, REAL s) {
        return QList<TGPPointF> { { x, y }, { x + s, y }, { x + s, y + s }, { x, y + s } };
    };
    const QList<TGPPointF> diamond { { 15, 5 }, { 25, 15 }, { 15, 25 }, { 5, 15 } };
    const struct {
        QList<TGPPointF> a, b;
        bool overlap;
    } cases[] = {
        { square(0, 0, 10), square(5, 5, 10), true },
        { square(0, 0, 10), square(10, 0, 10), false }, // shared edge
        { square(0, 0, 10), square(10, 10, 10), false }, // shared corner
        { square(0, 0, 10), square(20, 0, 10), false },
        { square(0, 0, 10), diamond, false }, // corner (10,10) touches the diamond's edge
        { square(0, 0, 11), diamond, true },
        { square(0, 0, 10), {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvexPolygonsOverlap(c.a, c.b), c.overlap);
}

TEST(GraphicTextLayout, RotationAndOffsetListsRepeat)
{
    TGraphicTextList list(4);
    AddCharRotations(list, { -5, 5 });
    AddCharOffsets(list, { TGPPointF(3, -2) });
    AddCharRotations(list, {});
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(list[k].Angle, k % 2 ? 5 : -5);
        EXPECT_EQ(list[k].CenterX, 3);
        EXPECT_EQ(list[k].CenterY, -2);
    }
}

TEST(GraphicTextLayout, SampleFontOnACircleWithDancingCharactersIsDrawn)
{
    auto font = MakeSampleGraphicFont(QStringLiteral("Muster"), 200, 48);
    TGPGraphicsPath circle;
    circle.AddEllipse(TGPRectF(60, 60, 480, 480));
    const TGPRectF rect(0, 0, 600, 600);
    TGraphicTextList list
        = LayoutOnPath(*font, circle, 1, true, 50, QStringLiteral("Herzliche Grüße zum Fest!"), rect);
    ASSERT_GT(list.size(), 15u);
    AddCharRotations(list, { -10, 10 });
    AddCharOffsets(list, { TGPPointF(0, 6), TGPPointF(0, -6) });
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TGPGraphics g(&image);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        for (const auto& ch : list)
            DrawGraphicTextChar(ch, g, rect);
    }
    testsupport::SaveArtifact(image, QStringLiteral("graphic_text_circle"));
    int inked = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 600; x += 2)
            inked += image.pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_GT(inked, 2000);
    EXPECT_EQ(image.pixel(300, 300), 0xFFFFFFFFu); // the middle of the circle stays empty
}

// Every script's samples in a graphic font of three letters and a fallback picture, on a line and
// along a path: each cluster (a letter with its marks, a conjunct, an emoji sequence, as Qt's own
// boundaries give them) stands once, as a picture where it is one character of the font's table
// (the fallback picture for those the font has none for), else as a blank: never a picture or a
// blank for each of its parts.
TEST(GraphicTextLayout, EveryScriptTakesOnePictureACluster)
{
    auto font = MakeFont(QStringLiteral("f"), QStringLiteral("ABC"));
    font->SetSlot(GraphicFontSlotCount - 1, TGFCharInfo::CreateFromBytes(PngOf(80, 100, 0xFF0000FF)));
    font->FallbackSlot = GraphicFontSlotCount - 1;
    font->UpdateMetrics();
    const TGFCharInfo* fallback = font->SlotChar(font->FallbackSlot);
    std::vector<std::pair<QString, QString>> rows;
    for (const TScriptSample& s : ScriptSamples())
        rows.emplace_back(s.Name, s.Text);
    rows.emplace_back(QStringLiteral("accents written apart"), QStringLiteral("Ae\u0301Bo\u0308"));
    TGPGraphicsPath path;
    path.AddLine(0.f, 300.f, 20000.f, 300.f);
    for (const auto& [name, text] : rows) {
        int pictures = 0, fallbacks = 0, clusters = 0;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        for (qsizetype from = 0, to = finder.toNextBoundary(); to > from; from = to, to = finder.toNextBoundary()) {
            ++clusters;
            const QString one = text.mid(from, to - from).normalized(QString::NormalizationForm_C);
            const bool inTable = one.size() == 1 && GraphicFontCharTable().contains(one.at(0));
            pictures += inTable;
            fallbacks += inTable && one != u"A" && one != u"B" && one != u"C";
        }
        const TGraphicTextList line = LayoutText(*font, TGPRectF(0, 0, 100000, 400), text, 0, 0, 0, 100);
        EXPECT_EQ(int(line.size()), pictures) << qPrintable(name);
        EXPECT_EQ(int(std::count_if(line.begin(), line.end(), [&](const TGraphicTextChar& c) { return c.CharInfo == fallback; })),
            fallbacks) << qPrintable(name);
        if (!line.empty()) { // a blank a cluster: the last picture stands after one advance each
            EXPECT_LT(line.back().CenterX, REAL(clusters) * 200) << qPrintable(name);
        }
        const TGraphicTextList along = LayoutOnPath(*font, path, 0, true, 100, text, TGPRectF(0, 0, 20000, 600));
        EXPECT_EQ(int(along.size()), pictures) << qPrintable(name);
    }
}
