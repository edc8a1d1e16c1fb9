// Dashed lines whose caps Qt cannot draw itself (line caps apart from dash caps, triangles) are
// outlined by our own dasher; Qt's dasher is the judge of what they must cover.
#include "gp_test_support.h"

#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_stroke.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <vector>

namespace {

constexpr qreal kWidth = 5;

struct TFigure {
    const char* Name;
    QPolygonF Points;
    bool Closed;
    bool Roomy = true; // turns gently against the caps' reach
};

// A star of sharp corners (miters near their limit), a polygon as fine as a flattened circle, a
// small one that a long dash goes all round, and an open zigzag whose ends carry the line caps.
std::vector<TFigure> Figures()
{
    std::vector<TFigure> figures;
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal a = i * M_PI / 5, r = i % 2 ? 22 : 52;
        star << QPointF(80 + r * std::sin(a), 62 - r * std::cos(a));
    }
    figures.push_back({ "star", star, true });
    QPolygonF round;
    for (int i = 0; i < 72; ++i)
        round << QPointF(80 + 60 * std::cos(i * M_PI / 36), 60 + 45 * std::sin(i * M_PI / 36));
    figures.push_back({ "round", round, true });
    QPolygonF small; // shorter than one long dash: the dash goes round to where it began
    for (int i = 0; i < 24; ++i)
        small << QPointF(30 + 9 * std::cos(i * M_PI / 12), 30 + 9 * std::sin(i * M_PI / 12));
    figures.push_back({ "small", small, true, false });
    figures.push_back(
        { "zigzag", QPolygonF({ { 12, 100 }, { 40, 20 }, { 70, 100 }, { 100, 30 }, { 150, 35 } }), false });
    return figures;
}

struct TDashes {
    const char* Name;
    std::vector<REAL> Pattern;
    REAL Offset;
    bool CapsApart = true; // no cap reaches another dash, not even where a closed figure starts
};

const TDashes kDashes[] = {
    { "dash", { 3, 1 }, 0 }, { "dot", { 1, 1 }, 0 }, { "dashdot", { 3, 1, 1, 1 }, 0 },
    { "dashdotdot", { 3, 1, 1, 1, 1, 1 }, 0 },
    { "custom", { 2, 0.5f, 0.25f, 0.5f }, 0.7f, false }, // gaps narrower than the caps reach
    { "long", { 25, 25 }, 0, false }, // longer than the small figure
};

QImage Paper()
{
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Qt's dasher with one cap for every dash, joins as the pen's.
QImage QtDashed(const TFigure& figure, const TDashes& dashes, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPainterPathStroker stroker;
    stroker.setWidth(kWidth);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(join);
    stroker.setMiterLimit(10);
    stroker.setDashPattern(QList<qreal>(dashes.Pattern.begin(), dashes.Pattern.end()));
    stroker.setDashOffset(dashes.Offset);
    QPainterPath line;
    line.addPolygon(figure.Points);
    if (figure.Closed)
        line.closeSubpath();
    QImage image = Paper();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(stroker.createStroke(line), Qt::black);
    return image;
}

QImage OurDashed(
    const TFigure& figure, const TDashes& dashes, DashCap dashCap, LineCap lineCap, LineJoin join)
{
    QImage image = Paper();
    {
        TGPGraphics g(&image);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetPixelOffsetMode(PixelOffsetModeHalf);
        TGPPen pen(0xFF000000, REAL(kWidth));
        pen.SetDashPattern(dashes.Pattern.data(), int(dashes.Pattern.size()));
        pen.SetDashOffset(dashes.Offset);
        pen.SetLineCap(lineCap, lineCap, dashCap);
        pen.SetLineJoin(join);
        pen.SetMiterLimit(10);
        TGPGraphicsPath path;
        std::vector<TGPPointF> points;
        for (const QPointF& p : figure.Points)
            points.emplace_back(REAL(p.x()), REAL(p.y()));
        path.AddLines(points.data(), int(points.size()));
        if (figure.Closed)
            path.CloseFigure();
        EXPECT_FALSE(PenMapsToQPen(pen)) << "the cell must take our own dasher";
        g.DrawPath(&pen, &path);
    }
    return image;
}

// Pixels compared, leaving out the open figure's two ends where the line caps differ.
bool Judged(const TFigure& figure, int x, int y)
{
    if (figure.Closed)
        return true;
    for (const QPointF& end : { figure.Points.first(), figure.Points.last() })
        if (std::hypot(x + 0.5 - end.x(), y + 0.5 - end.y()) < 2 * kWidth)
            return false;
    return true;
}

int Ink(const QImage& image, int x, int y)
{
    return 255 - qGray(image.pixel(x, y));
}

struct TComparison {
    int Worst = 0; // the largest difference in ink of one pixel
    int Apart = 0; // pixels more than 24 levels apart
    long InkOurs = 0, InkJudge = 0;
};

TComparison Compare(const QImage& ours, const QImage& judge, const TFigure& figure)
{
    TComparison c;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            if (!Judged(figure, x, y))
                continue;
            const int d = std::abs(Ink(ours, x, y) - Ink(judge, x, y));
            c.Worst = std::max(c.Worst, d);
            c.Apart += d > 24;
            c.InkOurs += Ink(ours, x, y);
            c.InkJudge += Ink(judge, x, y);
        }
    return c;
}

Qt::PenJoinStyle QtJoinOf(LineJoin join)
{
    return join == LineJoinBevel ? Qt::BevelJoin
        : join == LineJoinRound  ? Qt::RoundJoin
        : join == LineJoinMiter  ? Qt::MiterJoin
                                 : Qt::SvgMiterJoin;
}

// Every figure, dash style, join and dash cap, the line caps chosen so that Qt could not draw the
// pen itself. Flat and round dash caps must cover what Qt's dasher covers, up to the edges'
// smoothing; a triangle reaches half as far into the gap as a square cap of the same dashes
// does, so it lies between Qt's flat and square dashes, with half the square caps' ink.
TEST(DashOutline, CoversWhatQtsDasherCoversOverCapsStylesAndJoins)
{
    const LineJoin joins[] = { LineJoinMiter, LineJoinBevel, LineJoinRound, LineJoinMiterClipped };
    for (const TFigure& figure : Figures())
        for (const TDashes& dashes : kDashes)
            for (LineJoin join : joins) {
                const Qt::PenJoinStyle qtJoin = QtJoinOf(join);
                const QImage flat = QtDashed(figure, dashes, Qt::FlatCap, qtJoin);
                const std::string cell
                    = std::string(figure.Name) + " " + dashes.Name + " join " + std::to_string(join);
                for (const auto& [dashCap, lineCap, judge] : {
                         std::tuple { DashCapFlat, LineCapSquare, flat },
                         std::tuple {
                             DashCapRound, LineCapFlat, QtDashed(figure, dashes, Qt::RoundCap, qtJoin) },
                     }) {
                    const QImage ours = OurDashed(figure, dashes, dashCap, lineCap, join);
                    const TComparison c = Compare(ours, judge, figure);
                    EXPECT_LE(c.Apart, 8) << cell << " dash cap " << dashCap << " worst " << c.Worst;
                    EXPECT_NEAR(double(c.InkOurs), double(c.InkJudge), 0.01 * double(c.InkJudge))
                        << cell << " dash cap " << dashCap;
                    if (c.Apart > 8)
                        testsupport::SaveArtifact(ours, QString::fromStdString("dash_outline_" + cell));
                }
                const QImage square = QtDashed(figure, dashes, Qt::SquareCap, qtJoin);
                const QImage triangle = OurDashed(figure, dashes, DashCapTriangle, LineCapRound, join);
                int outside = 0;
                for (int y = 0; y < triangle.height(); ++y)
                    for (int x = 0; x < triangle.width(); ++x)
                        if (Judged(figure, x, y))
                            outside += Ink(triangle, x, y) < Ink(flat, x, y) - 24
                                || Ink(triangle, x, y) > Ink(square, x, y) + 24;
                EXPECT_LE(outside, 8) << cell << " triangle caps";
                if (dashes.CapsApart && figure.Roomy) {
                    const long inkFlat = Compare(flat, flat, figure).InkOurs;
                    const long inkSquare = Compare(square, square, figure).InkOurs;
                    const long inkTriangle = Compare(triangle, triangle, figure).InkOurs;
                    EXPECT_NEAR(double(inkTriangle - inkFlat), (inkSquare - inkFlat) / 2.0,
                        0.03 * double(inkSquare - inkFlat))
                        << cell << " triangle caps";
                }
            }
}

// A horizontal line 40 units long at the given scale, its pen `width` units wide with the given
// dash cap and a pattern repeating every `period` units; the ink of its middle half a unit long.
double InkPerUnit(qreal scale, qreal width, const std::vector<REAL>& pattern, qreal period, DashCap cap)
{
    QImage image(int(48 * scale), int(8 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TGPGraphics g(&image);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        // The line's edges on pixel boundaries: where overlapping dashes each cover part of a
        // pixel, the rasteriser adds their shares instead of uniting them.
        g.SetPixelOffsetMode(PixelOffsetModeHalf);
        g.ScaleTransform(REAL(scale), REAL(scale));
        TGPPen pen(0xFF000000, REAL(width));
        REAL sum = 0;
        for (REAL v : pattern)
            sum += v;
        std::vector<REAL> scaled;
        for (REAL v : pattern)
            scaled.push_back(REAL(v * period / sum / width));
        pen.SetDashPattern(scaled.data(), int(scaled.size()));
        pen.SetLineCap(LineCapFlat, LineCapFlat, cap);
        g.DrawLine(&pen, 4, 4, 44, 4);
    }
    long ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = int(14 * scale); x < int(34 * scale); ++x)
            ink += 255 - qGray(image.pixel(x, y));
    return double(ink) / (20 * scale * scale * 255);
}

// Patterns far finer than a pixel are drawn as the line's tone. Judged by the same line drawn
// sixteen times larger, where its dashes are whole pixels: the ink along the line is the same,
// whether the caps leave gaps, close them (round caps of a pixel over dots of a tenth) or meet.
TEST(DashTone, PatternsFinerThanAPixelShowTheInkTheirDashesCover)
{
    const std::vector<REAL> patterns[] = { { 1, 1 }, { 3, 1 }, { 3, 1, 1, 1 }, { 1, 4 } };
    for (const auto& pattern : patterns)
        for (qreal width : { 1.0, 2.5 })
            for (qreal period : { 0.15, 0.9 })
                for (DashCap cap : { DashCapFlat, DashCapRound, DashCapTriangle }) {
                    const double toned = InkPerUnit(1, width, pattern, period, cap);
                    const double drawn = InkPerUnit(16, width, pattern, period, cap);
                    EXPECT_NEAR(toned, drawn, 0.03 * drawn + 0.01)
                        << pattern.size() << " lengths from " << pattern[0] << ", width " << width
                        << ", period " << period << ", cap " << cap;
                }
}

} // namespace
