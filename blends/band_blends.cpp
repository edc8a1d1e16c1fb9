#include "blends/band_blends.h"

#include "base/rounding.h"
#include "blends/blend_kinds.h"
#include "blends/gp_color_bands.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

// More steps than this show nothing new on any device and would only cost time.
constexpr int MaxSteps = 4096;
// Largest area painted through a transparency mask, in pixels.
constexpr qint64 MaxMaskPixels = 64LL * 1024 * 1024;

using TColorTable = std::vector<QColor>;

class TPainterGuard {
public:
    explicit TPainterGuard(QPainter& dc)
        : m_dc(dc)
    {
        m_dc.save();
        m_dc.setRenderHint(QPainter::Antialiasing, false);
        m_dc.setPen(Qt::NoPen);
    }
    ~TPainterGuard() { m_dc.restore(); }
    TPainterGuard(const TPainterGuard&) = delete;
    TPainterGuard& operator=(const TPainterGuard&) = delete;

private:
    QPainter& m_dc;
};

QColor RgbColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// s + 1 entries from the first colour (entry 0) to the second (entry s).
TColorTable ColorTable(TColor first, TColor second, int s)
{
    const QColor a = RgbColor(first);
    const QColor b = RgbColor(second);
    auto channel = [s](int from, int to, int i) { return RoundHalfEven(from + double(to - from) * i / s); };
    TColorTable table;
    table.reserve(size_t(s) + 1);
    for (int i = 0; i <= s; ++i)
        table.emplace_back(
            channel(a.red(), b.red(), i), channel(a.green(), b.green(), i), channel(a.blue(), b.blue(), i));
    return table;
}

void IntersectDeviceClip(QPainter& dc, const QRegion& deviceRegion)
{
    const QTransform logicalToDevice = dc.transform();
    dc.resetTransform();
    dc.setClipRegion(deviceRegion, dc.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    dc.setTransform(logicalToDevice);
}

QRect DeviceToLogical(const QPainter& dc, const QRect& deviceRect)
{
    bool invertible = false;
    const QTransform deviceToLogical = dc.transform().inverted(&invertible);
    return invertible ? deviceToLogical.mapRect(deviceRect) : QRect();
}

int Step(double length, int s, int divisor)
{
    const int d = RoundHalfEven(length / s / divisor);
    return d > 0 ? d : 2;
}

// ---- linear bands ------------------------------------------------------------------------------

enum class TLinear { TopToBottom, VerticalToMiddle, LeftToRight, HorizontalToMiddle };

void PaintLinearBands(QPainter& dc, const QRect& r, const TColorTable& table, int s, TLinear orientation)
{
    const bool vertical = orientation == TLinear::TopToBottom || orientation == TLinear::VerticalToMiddle;
    const bool toMiddle
        = orientation == TLinear::VerticalToMiddle || orientation == TLinear::HorizontalToMiddle;
    const int length = vertical ? r.height() : r.width();
    const int start = vertical ? r.top() : r.left();
    const int end = start + length;
    const double L = toMiddle ? length / (2.0 * s) : double(length) / s;
    const int thickness = RoundHalfEven(L) + 1;
    auto band = [&](int from, const QColor& color) {
        dc.fillRect(vertical ? QRect(r.left(), from, r.width(), thickness)
                             : QRect(from, r.top(), thickness, r.height()),
            color);
    };
    for (int i = 0; i <= s; ++i) {
        band(start + RoundHalfEven(i * L), table[size_t(i)]);
        // The mirrored band meets the first half in the middle.
        if (toMiddle)
            band(RoundHalfEven(end - i * L) - thickness, table[size_t(i)]);
    }
}

// ---- concentric shapes -------------------------------------------------------------------------

enum class TShape { Rectangle, Ellipse, RoundRect };
enum class TAnchor { Centre, TopLeft, TopRight, BottomLeft, BottomRight };

struct TConcentric {
    TShape Shape = TShape::Rectangle;
    QRect Start;
    TAnchor Anchor = TAnchor::Centre;
    int D = 2;
    int Corner = 0; // width and height of the rounded corners' ellipse
};

void Shrink(QRect& rect, int d, TAnchor anchor)
{
    switch (anchor) {
    case TAnchor::Centre:
        rect.adjust(d, d, -d, -d);
        break;
    case TAnchor::TopLeft:
        rect.adjust(0, 0, -d, -d);
        break;
    case TAnchor::TopRight:
        rect.adjust(d, 0, 0, -d);
        break;
    case TAnchor::BottomLeft:
        rect.adjust(0, d, -d, 0);
        break;
    case TAnchor::BottomRight:
        rect.adjust(d, d, 0, 0);
        break;
    }
}

QPainterPath ShapePath(const TConcentric& c, const QRect& rect)
{
    QPainterPath path;
    switch (c.Shape) {
    case TShape::Rectangle:
        path.addRect(QRectF(rect));
        break;
    case TShape::Ellipse:
        path.addEllipse(QRectF(rect));
        break;
    case TShape::RoundRect:
        path.addRoundedRect(QRectF(rect), c.Corner / 2.0, c.Corner / 2.0, Qt::AbsoluteSize);
        break;
    }
    return path;
}

// How many bands fit before the shape is shrunk away.
int ConcentricBandCount(const TConcentric& c)
{
    const int extent = std::min(c.Start.width(), c.Start.height());
    const int perBand = c.Anchor == TAnchor::Centre ? 2 * c.D : c.D;
    return extent <= 0 ? 0 : (extent + perBand - 1) / perBand;
}

// Band j shows table entry j; when fewer bands than steps fit, entries are skipped evenly so
// that the innermost band still reaches the second colour.
// Band j shows table entry j; when fewer bands than steps fit, entries are skipped evenly so
// that the innermost band still reaches the second colour. Each band is painted as the ring
// its successor leaves, which gives the pixels of painting every shape whole, inner over outer,
// without painting the middle again for every band.
void PaintConcentric(QPainter& dc, const QRect& r, const TColorTable& table, int s, const TConcentric& c)
{
    dc.fillRect(r, table.front());
    const int bands = ConcentricBandCount(c);
    const bool skip = bands > 1 && bands - 1 < s;
    auto indexOf = [&](int j) { return skip ? RoundHalfEven(double(j) * s / (bands - 1)) : j; };
    auto drawn = [](const QRect& rect) { return rect.width() > 0 && rect.height() > 0; };
    QRect current = c.Start;
    for (int j = 0; indexOf(j) <= s && drawn(current); ++j) {
        QRect next = current;
        Shrink(next, c.D, c.Anchor);
        QPainterPath band = ShapePath(c, current);
        if (indexOf(j + 1) <= s && drawn(next))
            band.addPath(ShapePath(c, next)); // odd-even: the ring
        dc.setBrush(table[size_t(indexOf(j))]);
        dc.drawPath(band);
        current = next;
    }
}

// The square of the longer side centred on r, shrunk by a quarter of the sides' difference.
QRect CentredSquare(const QRect& r)
{
    const int w = r.width(), h = r.height();
    const int longer = std::max(w, h);
    QRect square(r.left() - (longer - w) / 2, r.top() - (longer - h) / 2, longer, longer);
    const int q = std::abs(w - h) / 4;
    square.adjust(q, q, -q, -q);
    return square;
}

// Kinds 6..15 as shapes 0..9: centred square, squares at the four corners, the rectangle
// itself, the rectangle anchored at the four corners.
TConcentric RectangleShape(const QRect& r, int shape, int s, int divisor)
{
    static constexpr TAnchor Corners[]
        = { TAnchor::TopLeft, TAnchor::TopRight, TAnchor::BottomLeft, TAnchor::BottomRight };
    const int smaller = std::min(r.width(), r.height());
    TConcentric c;
    if (shape == 0) {
        c.Start = CentredSquare(r);
        c.D = Step(c.Start.width(), s, divisor);
    } else if (shape <= 4) {
        c.Anchor = Corners[shape - 1];
        const bool right = c.Anchor == TAnchor::TopRight || c.Anchor == TAnchor::BottomRight;
        const bool bottom = c.Anchor == TAnchor::BottomLeft || c.Anchor == TAnchor::BottomRight;
        c.Start = QRect(right ? r.left() + r.width() - smaller : r.left(),
            bottom ? r.top() + r.height() - smaller : r.top(), smaller, smaller);
        c.D = Step(smaller, s, 1);
    } else if (shape == 5) {
        c.Start = r;
        c.D = Step(smaller, s, divisor);
    } else {
        c.Anchor = Corners[shape - 6];
        c.Start = r;
        c.D = Step(smaller, s, 1);
    }
    return c;
}

// ---- fan ---------------------------------------------------------------------------------------

void PaintFan(QPainter& dc, const QRect& r, const TColorTable& table, int s)
{
    const double size = std::max(r.width(), r.height());
    const int radius = RoundHalfEven(std::sqrt(2 * size * size));
    const QPoint c(RoundHalfEven((r.left() + (r.left() + r.width())) / 2.0),
        RoundHalfEven((r.top() + (r.top() + r.height())) / 2.0));
    QPoint previousUpper(RoundHalfEven(c.x() + radius / 2.0), c.y());
    QPoint previousLower = previousUpper;
    for (int i = 0; i <= s; ++i) {
        const double angle = -i * std::numbers::pi / s;
        const int dx = RoundHalfEven(radius * std::cos(angle));
        const int dy = RoundHalfEven(radius * std::sin(angle));
        const QPoint upper(c.x() + dx, c.y() + dy);
        const QPoint lower(c.x() + dx, c.y() - dy);
        dc.setBrush(table[size_t(i)]);
        dc.drawPolygon(QPolygon({ c, previousUpper, upper }));
        dc.drawPolygon(QPolygon({ c, previousLower, lower }));
        previousUpper = upper;
        previousLower = lower;
    }
}

// ---- diagonal bands ----------------------------------------------------------------------------

void PaintDiagonalBands(QPainter& dc, const QRect& r, const TColorTable& table, int s, int angle)
{
    const double W = r.width(), H = r.height();
    const int right = r.left() + r.width(), bottom = r.top() + r.height();
    QPoint anchor;
    double x = 0;
    if (angle > 0 && angle < 90) {
        anchor = QPoint(r.left(), bottom);
        x = 90 - angle;
    } else if (angle > 90 && angle < 180) {
        anchor = QPoint(right, bottom);
        x = angle - 90;
    } else if (angle >= -89 && angle < 0) {
        anchor = r.topLeft();
        x = angle + 90;
    } else if (angle >= -179 && angle < -90) {
        anchor = QPoint(right, r.top());
        x = -angle - 90;
    } else {
        return;
    }
    const double toRadians = std::numbers::pi / 180;
    const double sweep = std::sin(x * toRadians) * W + std::cos(x * toRadians) * H;
    const double D = RoundHalfEven(std::sqrt(W * W + H * H)) + 1;
    const double alpha = angle * toRadians;
    const double halfPi = std::numbers::pi / 2;
    const QPoint p = anchor
        + QPoint(RoundHalfEven(std::cos(-alpha - halfPi) * D), RoundHalfEven(std::sin(-alpha - halfPi) * D));
    const QPoint q = anchor
        + QPoint(RoundHalfEven(std::cos(halfPi - alpha) * D), RoundHalfEven(std::sin(halfPi - alpha) * D));
    const double vx = std::cos(-alpha) * sweep / s, vy = std::sin(-alpha) * sweep / s;
    auto offset = [&](int i) { return QPoint(RoundHalfEven(i * vx), RoundHalfEven(i * vy)); };
    for (int i = 1; i <= s; ++i) {
        dc.setBrush(table[size_t(i)]);
        dc.drawPolygon(QPolygon({ q + offset(i - 1), p + offset(i - 1), p + offset(i), q + offset(i) }));
    }
}

// ---- the kinds ---------------------------------------------------------------------------------

void PaintOpaqueKind(QPainter& dc, const QRect& r, int divisor, int s, int kind, TColor color1, TColor color2)
{
    const double smaller = std::min(r.width(), r.height());
    switch (kind) {
    case bfColor1:
    case bfColor2:
        dc.fillRect(r, RgbColor(kind == bfColor1 ? color1 : color2));
        break;
    case bfVert:
    case bfVertM:
    case bfHorz:
    case bfHorzM:
        PaintLinearBands(dc, r, ColorTable(color1, color2, s), s, TLinear(kind - bfVert));
        break;
    case bfVertR:
    case bfHorzR:
        PaintLinearBands(dc, r, ColorTable(color2, color1, s), s,
            kind == bfVertR ? TLinear::TopToBottom : TLinear::LeftToRight);
        break;
    case bfToOuter:
        PaintConcentric(dc, r, ColorTable(color2, color1, s), s, RectangleShape(r, 0, s, divisor));
        break;
    case bfToInner:
        PaintConcentric(dc, r, ColorTable(color1, color2, s), s, RectangleShape(r, 0, s, divisor));
        break;
    case bfCircular:
    case bfElliptic: {
        TConcentric c;
        c.Shape = TShape::Ellipse;
        c.Start = kind == bfCircular ? CentredSquare(r) : r;
        c.D = Step(kind == bfCircular ? c.Start.width() : smaller, s, divisor);
        PaintConcentric(dc, r, ColorTable(color1, color2, s), s, c);
        break;
    }
    case bfRounded:
    case bfOval: {
        TConcentric c;
        c.Shape = TShape::RoundRect;
        c.Start = r;
        c.D = Step(smaller, s, divisor);
        c.Corner = int(smaller) / (kind == bfRounded ? 10 : 2);
        PaintConcentric(dc, r, ColorTable(color1, color2, s), s, c);
        break;
    }
    case bfConic:
        PaintFan(dc, r, ColorTable(color2, color1, s), s);
        break;
    case bfDiagTL:
    case bfDiagTR:
    case bfDiagBL:
    case bfDiagBR: {
        static constexpr int Angles[] = { -45, -135, 45, 135 };
        PaintDiagonalBands(dc, r, ColorTable(color1, color2, s), s, Angles[kind - bfDiagTL]);
        break;
    }
    default:
        if (kind >= bfSquareM && kind <= bfRectBR)
            PaintConcentric(
                dc, r, ColorTable(color1, color2, s), s, RectangleShape(r, kind - bfSquareM, s, divisor));
        break;
    }
}

// One colour is none: the blend is painted as a black-and-white mask (black where the visible
// colour belongs) and the visible colour laid over the background with the mask's opacity.
void PaintThroughMask(
    QPainter& dc, const QRegion& clipRegion, const QRect& r, int s, int kind, TColor color1, TColor color2)
{
    const bool firstVisible = color2 == clNoColor;
    const TColor visible = firstVisible ? color1 : color2;
    const QRect area = r & DeviceToLogical(dc, clipRegion.boundingRect());
    if (area.isEmpty() || qint64(area.width()) * area.height() > MaxMaskPixels)
        return;
    QImage mask(area.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    {
        QPainter maskPainter(&mask);
        maskPainter.translate(-area.topLeft());
        PaintBandBlendInRect(maskPainter, area, r, 5, s, kind, firstVisible ? clWhite : clBlack,
            firstVisible ? clBlack : clWhite);
    }
    const QColor color = RgbColor(visible);
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            out[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), 255 - qGreen(in[x])));
    }
    dc.drawImage(area.topLeft(), layer);
}

} // namespace

void PaintBandBlendInRect(QPainter& dc, const QRect& clipRect, const QRect& rect, int shrinkDivisor,
    int steps, int kind, TColor color2, TColor color1)
{
    const QRect deviceClip = dc.transform().mapRect(clipRect);
    PaintBandBlend(dc, QRegion(deviceClip), rect, shrinkDivisor, steps, kind, color2, color1);
}

void PaintBandBlend(QPainter& dc, const QRegion& clipRegion, const QRect& rect, int shrinkDivisor, int steps,
    int kind, TColor color2, TColor color1)
{
    const bool none1 = color1 == clNoColor;
    const bool none2 = color2 == clNoColor;
    if ((kind == bfColor1 && none1) || (kind == bfColor2 && none2) || (none1 && none2))
        return;
    TPainterGuard guard(dc);
    IntersectDeviceClip(dc, clipRegion);
    const QRect r = rect.isEmpty() ? DeviceToLogical(dc, clipRegion.boundingRect()) : rect;
    const int s = std::clamp(steps, 3, MaxSteps);
    if (none1 || none2) {
        PaintThroughMask(dc, clipRegion, r, s, kind, color1, color2);
        return;
    }
    PaintOpaqueKind(dc, r, std::max(shrinkDivisor, 1), s, kind, color1, color2);
}

void PaintBandGradient(QPainter& dc, const QRect& rect, TColor color1, TColor color2)
{
    const int width = rect.width();
    if (width <= 0 || rect.height() <= 0)
        return;
    const int s = width < 128 ? std::max(width, 3) : 128;
    const TColorTable table = ColorTable(color1, color2, s);
    const double L = double(width) / s;
    const int right = rect.left() + width;
    TPainterGuard guard(dc);
    for (int i = 0; i <= s; ++i) {
        const int x = RoundHalfEven(i * L) + rect.left();
        const int w = std::min(RoundHalfEven(L) + 1, right - x);
        if (w > 0)
            dc.fillRect(QRect(x, rect.top(), w, rect.height()), table[size_t(i)]);
    }
}

void PaintColorBandsGDI(
    QPainter& dc, const QRect& rect, const QList<TColor>& colors, int& index, int count, int)
{
    const int colorCount = int(colors.size());
    if (colorCount == 0 || count <= 0 || rect.isEmpty())
        return;
    index = CheckedColorIndex(index, colorCount);
    const double length = double(rect.width()) / count;
    const int right = rect.left() + rect.width();
    for (int g = 0; g < count; ++g) {
        const int x = rect.left() + RoundHalfEven(g * length);
        const int w = std::min(RoundHalfEven(length) + 1, right - x);
        const int next = NextColorIndex(index, colorCount);
        PaintBandGradient(dc, QRect(x, rect.top(), w, rect.height()), colors[index], colors[next]);
        index = next;
    }
}
