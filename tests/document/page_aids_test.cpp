#include "document/layout_karte.h"
#include "document/page_canvas.h"
#include "fills/plain_fills.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_hatch_brush.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb White = 0xFFFFFFFF;

class PageAids : public ::testing::Test {
protected:
    static void SetUpTestSuite() { doctest::InstallFakePrinter(); }
    void SetUp() override
    {
        // Portrait paper: the printer's margins are 40, 50, 30, 60 tenths on an A4 sheet.
        TLayoutKarte portrait;
        portrait.SetCardType(1);
    }
};

// A white picture in which one unit of the graphics is `scale` pixels.
struct TCanvasImage {
    TCanvasImage(int w, int h, REAL scale)
        : Image(w, h, QImage::Format_ARGB32)
    {
        Image.fill(White);
        Graphics = std::make_unique<TGPGraphics>(&Image);
        Graphics->ScaleTransform(scale, scale);
    }
    ~TCanvasImage() { Graphics.reset(); }
    bool Marked(int x, int y) const { return Image.pixel(x, y) != White; }
    int MarkedIn(const QRect& r) const
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += Marked(x, y);
        return n;
    }
    QImage Image;
    std::unique_ptr<TGPGraphics> Graphics;
};

TEST_F(PageAids, CropMarksAtTheTrimLinesWithBleed)
{
    TLayoutKarte sheet;
    sheet.BleedOn = true;
    TCanvasImage canvas(600, 500, 1);
    sheet.DrawCropMarks(*canvas.Graphics, TGPRectF(100, 100, 400, 300), true);
    canvas.Graphics.reset();
    EXPECT_TRUE(canvas.Marked(150, 75)); // above the top edge, at the left trim line
    EXPECT_TRUE(canvas.Marked(450, 425)); // below, at the right trim line
    EXPECT_TRUE(canvas.Marked(75, 150)); // left of the sheet, at the top trim line
    EXPECT_TRUE(canvas.Marked(525, 350));
    EXPECT_FALSE(canvas.Marked(100, 75)); // no marks at the corners: the outside flag is ignored
    EXPECT_EQ(canvas.MarkedIn(QRect(101, 101, 398, 298)), 0); // nothing on the sheet
}

TEST_F(PageAids, CropMarksAlongTheCornersOutsideTheSheet)
{
    TLayoutKarte sheet;
    TCanvasImage canvas(600, 500, 1);
    sheet.DrawCropMarks(*canvas.Graphics, TGPRectF(100, 100, 400, 300), true);
    canvas.Graphics.reset();
    EXPECT_TRUE(canvas.Marked(100, 55));
    EXPECT_FALSE(canvas.Marked(100, 90)); // a gap of 20 next to the corner
    EXPECT_FALSE(canvas.Marked(100, 25)); // 50 long
    EXPECT_TRUE(canvas.Marked(545, 400));
    EXPECT_EQ(canvas.MarkedIn(QRect(101, 101, 398, 298)), 0);
}

TEST_F(PageAids, CropMarksInsideOnlyAlongEdgesWellInsideThePrintableArea)
{
    TLayoutKarte sheet;
    TCanvasImage canvas(600, 500, 1);
    // The left edge lies 0.5 mm from the printable area's left boundary (40): no marks there.
    sheet.DrawCropMarks(*canvas.Graphics, TGPRectF(45, 100, 400, 300), false);
    canvas.Graphics.reset();
    EXPECT_EQ(canvas.MarkedIn(QRect(40, 105, 10, 290)), 0);
    EXPECT_TRUE(canvas.Marked(100, 100)); // along the top edge from the left corner
    EXPECT_TRUE(canvas.Marked(445, 150)); // along the right edge, 100 long
    EXPECT_FALSE(canvas.Marked(445, 250));
    EXPECT_TRUE(canvas.Marked(100, 400)); // bottom edge
    EXPECT_EQ(canvas.MarkedIn(QRect(0, 0, 600, 95)), 0); // nothing outside the sheet
}

TEST_F(PageAids, BleedLinesOnlyOnTheBleedEdgesOfAnArea)
{
    TLayoutKarte sheet;
    sheet.BleedOn = true;
    sheet.SetCardType(4);
    TLayoutBereich& seite2 = *sheet.GetBereich2(); // bleeds left, top and bottom; 1535 x 2200
    TCanvasImage canvas(384, 550, 0.25f);
    seite2.PaintBleedLines(*canvas.Graphics);
    canvas.Graphics.reset();
    EXPECT_TRUE(canvas.Marked(12, 275)); // x = 50
    EXPECT_TRUE(canvas.Marked(190, 12)); // y = 50
    EXPECT_TRUE(canvas.Marked(190, 537)); // y = 2150
    EXPECT_EQ(canvas.MarkedIn(QRect(300, 30, 84, 480)), 0); // the fold side has none

    seite2.BleedFlags = 0;
    TCanvasImage none(384, 550, 0.25f);
    seite2.PaintBleedLines(*none.Graphics);
    none.Graphics.reset();
    EXPECT_EQ(none.MarkedIn(none.Image.rect()), 0);
}

TEST_F(PageAids, MarginGuidesSkipAZeroMarginAndSpanTheInsetRectangle)
{
    TLayoutKarte sheet;
    sheet.SetCardType(1);
    TLayoutBereich& area = *sheet.GetBereich1();
    area.ResetWorkRect();
    area.MarginLeft = 0;
    area.MarginTop = 200;
    TCanvasImage canvas(525, 743, 0.25f);
    area.PaintMarginGuides(*canvas.Graphics, false, false);
    canvas.Graphics.reset();
    testsupport::SaveArtifact(canvas.Image, QStringLiteral("margin_guides"));
    EXPECT_EQ(canvas.MarkedIn(QRect(0, 60, 10, 600)), 0); // no left guide
    EXPECT_TRUE(canvas.MarkedIn(QRect(499, 60, 3, 600)) > 0); // right guide at x 2000
    // The top guide at y 200 runs from the left edge (margin 0) to the right guide.
    EXPECT_TRUE(canvas.MarkedIn(QRect(0, 49, 20, 3)) > 0);
    EXPECT_EQ(canvas.MarkedIn(QRect(505, 0, 20, 743)), 0);

    // Turned, the margins swap sides: the missing guide is now the right one.
    TCanvasImage turned(525, 743, 0.25f);
    area.PaintMarginGuides(*turned.Graphics, false, true);
    turned.Graphics.reset();
    EXPECT_EQ(turned.MarkedIn(QRect(515, 60, 10, 600)), 0);
    EXPECT_GT(turned.MarkedIn(QRect(515, 0, 10, 743)), 0); // the top and bottom guides reach the edge
    EXPECT_TRUE(turned.MarkedIn(QRect(23, 60, 3, 600)) > 0); // x = 100
    EXPECT_TRUE(turned.MarkedIn(QRect(100, 691, 300, 3)) > 0); // y = 2970 - 200
}

TEST_F(PageAids, NonPrintableStripsOfAnAreaAndOfATurnedArea)
{
    TLayoutKarte sheet;
    sheet.SetCardType(1);
    TCanvasImage canvas(1050, 1485, 0.5f);
    sheet.GetBereich1()->PaintNonPrintable(*canvas.Graphics);
    canvas.Graphics.reset();
    EXPECT_GT(canvas.MarkedIn(QRect(0, 100, 20, 1200)), 0); // left, 40 wide
    EXPECT_EQ(canvas.MarkedIn(QRect(21, 100, 20, 1200)), 0);
    EXPECT_GT(canvas.MarkedIn(QRect(100, 0, 800, 25)), 0); // top, 50 high
    EXPECT_GT(canvas.MarkedIn(QRect(1036, 100, 14, 1200)), 0); // right, 30 wide
    EXPECT_GT(canvas.MarkedIn(QRect(100, 1456, 800, 29)), 0); // bottom, 60 high
    EXPECT_EQ(canvas.MarkedIn(QRect(100, 100, 800, 1200)), 0);

    // Seite 4 of a card folded across lies at the sheet's top, printed turned: the top margin
    // of the paper is the bottom of the upright page, the left one its right.
    sheet.SetCardType(5);
    TCanvasImage turned(1050, 743, 0.5f);
    sheet.GetBereich4()->PaintNonPrintable(*turned.Graphics);
    turned.Graphics.reset();
    EXPECT_GT(turned.MarkedIn(QRect(1031, 100, 19, 500)), 0); // 40 along the right edge
    EXPECT_GT(turned.MarkedIn(QRect(0, 100, 15, 500)), 0); // 30 along the left edge
    EXPECT_GT(turned.MarkedIn(QRect(100, 718, 800, 25)), 0); // 50 along the bottom edge
    EXPECT_EQ(turned.MarkedIn(QRect(100, 0, 800, 100)), 0); // the paper's bottom is far away
}

// The strips are where the printer's margins meet the area on the sheet, in the area's own
// upright drawing: inside a side placed lower on the sheet, or inside a side printed turned.
TEST_F(PageAids, NonPrintableStripsWhereTheAreaLiesOnTheSheet)
{
    const doctest::TOtherPrinter fiveMillimetres(QMargins(50, 50, 50, 50));
    enum : int { L = 1, T = 2, R = 4, B = 8 };
    const struct {
        int Kind;
        int Code;
        int Edges;
    } cases[] = {
        // Both sides lie across the middle of the sheet; Seite 4 is printed turned.
        { 7, 0, L | R },
        { 7, 1, L | R },
        { 7, 2, L | R },
        { 7, 3, L | R },
        // The inside fills the upper half of the sheet turned: Seite 2 lies at its top right.
        { 8, 1, B | L },
        { 8, 2, R | B },
        { 8, 3, L | B },
        { 8, 0, R | B },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << ", page " << c.Code + 1);
        TLayoutKarte sheet;
        sheet.SetCardType(c.Kind);
        TLayoutBereich& area = *sheet.GetBereichByPosition(c.Code);
        const REAL scale = 0.2f; // a strip of 50 is 10 pixels wide
        TCanvasImage canvas(int(area.Width * scale), int(area.Height * scale), scale);
        area.PaintNonPrintable(*canvas.Graphics);
        canvas.Graphics.reset();
        testsupport::SaveArtifact(
            canvas.Image, QStringLiteral("non_printable_kind%1_page%2").arg(c.Kind).arg(c.Code + 1));
        const int w = canvas.Image.width();
        const int h = canvas.Image.height();
        int edges = 0;
        edges |= canvas.MarkedIn(QRect(2, h / 3, 6, h / 3)) > 0 ? L : 0;
        edges |= canvas.MarkedIn(QRect(w / 3, 2, w / 3, 6)) > 0 ? T : 0;
        edges |= canvas.MarkedIn(QRect(w - 8, h / 3, 6, h / 3)) > 0 ? R : 0;
        edges |= canvas.MarkedIn(QRect(w / 3, h - 8, w / 3, 6)) > 0 ? B : 0;
        EXPECT_EQ(edges, c.Edges);
        EXPECT_EQ(canvas.MarkedIn(QRect(12, 12, w - 24, h - 24)), 0);
    }
}

// The page view's canvas for the tests: draws into a picture at a scale, and keeps the lines.
class TImageCanvas : public TPageCanvas {
public:
    TImageCanvas(QImage* image, qreal scale)
    {
        if (image) {
            m_painter = std::make_unique<QPainter>(image);
            m_painter->scale(scale, scale);
        }
    }
    void SetPen(TColor color, TCanvasPenStyle style, int width) override
    {
        PenColor = color;
        PenStyle = style;
        if (m_painter) {
            QPen pen(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
            pen.setStyle(style == TCanvasPenStyle::Dash ? Qt::DashLine : Qt::SolidLine);
            pen.setWidthF(width * 4); // one device pixel at the quarter scale
            m_painter->setPen(pen);
        }
    }
    void SetSolidBrush(TColor color) override { BrushColor = color; }
    void Line(int x1, int y1, int x2, int y2) override
    {
        Lines.append(QLine(x1, y1, x2, y2));
        if (m_painter)
            m_painter->drawLine(x1, y1, x2, y2);
    }

    QList<QLine> Lines;
    TColor PenColor = 0;
    TColor BrushColor = 0;
    TCanvasPenStyle PenStyle = TCanvasPenStyle::Solid;

private:
    std::unique_ptr<QPainter> m_painter;
};

TEST_F(PageAids, FoldLinesOnlyInTheWholeSideViews)
{
    TLayoutKarte sheet;
    sheet.SetCardType(4);
    TImageCanvas outside(nullptr, 1);
    sheet.DrawFoldLines(outside, 4);
    EXPECT_EQ(outside.Lines, QList<QLine> { QLine(1485, 0, 1485, 2100) });
    EXPECT_EQ(outside.PenColor, 0x800000u);
    EXPECT_EQ(outside.PenStyle, TCanvasPenStyle::Dash);
    EXPECT_EQ(outside.BrushColor, 0x00FFFFu);

    TImageCanvas page(nullptr, 1);
    sheet.DrawFoldLines(page, 0);
    EXPECT_TRUE(page.Lines.isEmpty());

    sheet.SetCardType(3);
    TImageCanvas thirds(nullptr, 1);
    sheet.DrawFoldLines(thirds, 4);
    EXPECT_EQ(thirds.Lines, (QList<QLine> { QLine(0, 990, 2100, 990), QLine(0, 1980, 2100, 1980) }));

    sheet.SetCardType(1);
    TImageCanvas single(nullptr, 1);
    sheet.DrawFoldLines(single, 4);
    EXPECT_TRUE(single.Lines.isEmpty());
}

void SetBlend(TFillInfo* fill, uint8_t kind, ARGB c1, ARGB c2)
{
    fill->Visible = true;
    fill->SetBaseBlending(*TFillBlending::CreateWithColors(kind, c1, c2));
}

// One side of the card as the page view shows it, at a quarter of a unit per pixel.
QImage PaintSideView(TLayoutKarte& sheet, int view)
{
    TKartenSeite& side = *sheet.GetSeite(view == 5 ? 1 : 0);
    const REAL scale = 0.25f;
    QImage image(int(side.Width * scale) + 1, int(side.Height * scale) + 1, QImage::Format_ARGB32);
    image.fill(White);
    {
        TGPGraphics graphics(&image);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.ScaleTransform(scale, scale);
        if (view == 5)
            sheet.PaintInnerPage(graphics);
        else
            sheet.PaintOuterPage(graphics);
        for (int i = 0; i <= side.LastArea; ++i) {
            TLayoutBereich& area = *side.Bereiche[size_t(i)];
            area.ResetWorkRectShifted();
            area.PaintBackground(graphics);
            area.PaintMarginGuides(graphics, false, area.HeadOverOnSide);
            area.ResetWorkRect();
        }
        side.PaintBleedLines(graphics);
    }
    TImageCanvas folds(&image, scale);
    sheet.DrawFoldLines(folds, view);
    return image;
}

TEST_F(PageAids, FoldedCardOutsideAndInsideWithFillsAndAids)
{
    TLayoutKarte sheet;
    sheet.BleedOn = true;
    sheet.SetCardType(5);
    SetBlend(sheet.GetOutside()->GetFill(), 3, 0xFFFFF5D0, 0xFFFFD080);
    SetBlend(sheet.GetBereich1()->GetFill(), 6, 0xFFFFFFFF, 0xFF80B0FF);
    SetBlend(sheet.GetInside()->GetFill(), 2, 0xFFE8FFE8, 0xFF90D090);
    SetBlend(sheet.GetBereich3()->GetFill(), 8, 0xFFFFE0F0, 0xFFFF90C0);

    const QImage outside = PaintSideView(sheet, 4);
    const QImage inside = PaintSideView(sheet, 5);
    testsupport::SaveArtifact(outside, QStringLiteral("folded_card_outside"));
    testsupport::SaveArtifact(inside, QStringLiteral("folded_card_inside"));

    // The fold at 1535 (1485 + the top bleed of Seite 4) is drawn in navy.
    const int foldY = 1535 / 4;
    const QColor fold = outside.pixelColor(outside.width() / 2 + 2, foldY);
    EXPECT_LT(fold.red(), 80) << fold.name().toStdString();
    EXPECT_LT(fold.green(), 80);
    // Seite 1's own blend lies over the side's fill; Seite 4 shows the side's fill.
    EXPECT_NE(outside.pixel(outside.width() / 2, 3 * outside.height() / 4), White);
    EXPECT_NE(outside.pixel(outside.width() / 2, outside.height() / 4), White);
    EXPECT_NE(inside.pixel(inside.width() / 2, inside.height() / 4), White);
    // The bleed line of the left edge, 50 in.
    EXPECT_NE(outside.pixel(12, outside.height() / 3), outside.pixel(30, outside.height() / 3));
}

bool NearColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12
        && std::abs(qBlue(a) - qBlue(b)) <= 12;
}

TEST_F(PageAids, SideBackgroundBehindAnAreaAndTurned)
{
    TLayoutKarte sheet;
    sheet.SetCardType(5);
    SetBlend(sheet.GetInside()->GetFill(), 17, 0xFFFF0000, 0xFF0000FF);
    SetBlend(sheet.GetOutside()->GetFill(), 17, 0xFFFFFF00, 0xFF008000);
    const auto wholeSide = [&](TKartenSeite& side) {
        TCanvasImage whole(525, 743, 0.25f);
        side.PaintFillRect(*whole.Graphics, side.LocalRect);
        whole.Graphics.reset();
        return whole.Image;
    };
    const QImage inside = wholeSide(*sheet.GetInside());
    const QImage outside = wholeSide(*sheet.GetOutside());

    // Seite 3 is the lower half of the inside: behind it lies that half of the side's fill.
    TCanvasImage behind(525, 372, 0.25f);
    sheet.PaintSideBehindBereich(*behind.Graphics, *sheet.GetBereich3(), false);
    behind.Graphics.reset();
    // Seite 4 stands head-over on the outside's upper half: upright, its part of the side is turned.
    TCanvasImage turned(525, 372, 0.25f);
    sheet.PaintTurnedPage(*turned.Graphics, *sheet.GetBereich4());
    turned.Graphics.reset();
    for (const QPoint p : { QPoint(100, 50), QPoint(400, 300), QPoint(262, 180) }) {
        EXPECT_TRUE(NearColour(behind.Image.pixel(p), inside.pixel(p.x(), p.y() + 371)))
            << p.x() << "," << p.y();
        EXPECT_TRUE(NearColour(turned.Image.pixel(p), outside.pixel(524 - p.x(), 371 - p.y())))
            << p.x() << "," << p.y();
    }
    EXPECT_FALSE(NearColour(turned.Image.pixel(100, 50), outside.pixel(100, 50)));
}

} // namespace
