/*
 * Builds simple outlines in two forms: closed floating-point figures appended to a path the caller
 * owns, and integer pixel regions returned as new objects. The path builders go through one helper
 * that isolates each figure, and the region builders all end in an even-odd polygon. Beside them
 * stand a writer and reader for length-prefixed blocks, which must agree on the same layout, and
 * small helpers for units, angles, turned text and field kinds. Apart from a cached screen
 * resolution, the functions keep no state between calls.
 */
#include "document/feld_geometry.h"

#include "base/my_graphics.h"
#include "base/poly_regions.h"
#include "base/rtf_render.h"
#include "document/feld_basis.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"

#include <QBuffer>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// StartFigure keeps the polygon from being joined to a figure the caller left open in the same
// path.
void AddClosed(TGPGraphicsPath& path, std::initializer_list<TGPPointF> points)
{
    path.StartFigure();
    path.AddPolygon(points.begin(), int(points.size()));
    path.CloseFigure();
}

std::unique_ptr<TRegion> RegionOf(std::initializer_list<TPoint> points)
{
    return PolygonRegion(points.begin(), int(points.size()));
}

int Div2(int v)
{
    return v / 2; // truncates toward zero
}

// The product is formed in double, so it cannot overflow int, and halves round away from zero; c
// must not be 0.
int MulDiv(int a, int b, int c)
{
    return int(std::llround(double(a) * b / c));
}

constexpr uint8_t EmbeddedMarker = 10;

} // namespace

void AddDiamondPath(TGPGraphicsPath& path, const TGPRectF& r)
{
    const REAL x = r.X, y = r.Y, w = r.Width, h = r.Height;
    AddClosed(path, { { x + w / 2, y }, { x + w, y + h / 2 }, { x + w / 2, y + h }, { x, y + h / 2 } });
}

// The slanted ends take h / 2 each, clamped at the middle. With x = 0, w = 100, h = 40 the upper
// corners lie at 20 and 80; with w = 30 both fall on 15 and the hexagon becomes a diamond.
void AddHexagonPathH(TGPGraphicsPath& path, const TGPRectF& r)
{
    const REAL x = r.X, y = r.Y, w = r.Width, h = r.Height;
    const REAL near = std::min(x + w / 2, x + h / 2);
    const REAL far = std::max(x + w / 2, x + w - h / 2);
    AddClosed(path,
        { { x, y + h / 2 }, { near, y }, { far, y }, { x + w, y + h / 2 }, { far, y + h }, { near, y + h } });
}

void AddHexagonPathV(TGPGraphicsPath& path, const TGPRectF& r)
{
    const REAL x = r.X, y = r.Y, w = r.Width, h = r.Height;
    const REAL near = std::min(y + h / 2, y + w / 2);
    const REAL far = std::max(y + h / 2, y + h - w / 2);
    AddClosed(path,
        { { x + w / 2, y }, { x + w, near }, { x + w, far }, { x + w / 2, y + h }, { x, far }, { x, near } });
}

// The top edge is shifted by the full height, giving 45 degree sides, so the figure reaches h
// beyond the right edge of r. Callers must allow for that in bounds and clipping.
void AddSlantPathRight(TGPGraphicsPath& path, const TGPRectF& r)
{
    const REAL x = r.X, y = r.Y, w = r.Width, h = r.Height;
    AddClosed(path, { { x + h, y }, { x + w + h, y }, { x + w, y + h }, { x, y + h } });
}

void AddSlantPathLeft(TGPGraphicsPath& path, const TGPRectF& r)
{
    const REAL x = r.X, y = r.Y, w = r.Width, h = r.Height;
    AddClosed(path, { { x, y }, { x + w, y }, { x + w + h, y + h }, { x + h, y + h } });
}

// Here the shift is the width and runs vertically: the figure ends w below the bottom of r.
void AddSlantPathDown(TGPGraphicsPath& path, const TGPRectF& r)
{
    const REAL x = r.X, y = r.Y, w = r.Width, h = r.Height;
    AddClosed(path, { { x, y }, { x + w, y + w }, { x + w, y + h + w }, { x, y + h } });
}

void AddSlantPathUp(TGPGraphicsPath& path, const TGPRectF& r)
{
    const REAL x = r.X, y = r.Y, w = r.Width, h = r.Height;
    AddClosed(path, { { x, y + w }, { x + w, y }, { x + w, y + h }, { x, y + h + w } });
}

std::unique_ptr<TRegion> PolygonRegion(const TPoint* points, int count)
{
    QList<QPoint> polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon.append(QPoint(points[i].X, points[i].Y));
    return std::make_unique<TRegion>(polygon, pfmAlternate);
}

std::unique_ptr<TRegion> RectRegion(const TRect& rect)
{
    const TRect r = NormalizeRect(rect);
    return RegionOf({ { r.Left, r.Top }, { r.Right, r.Top }, { r.Right, r.Bottom }, { r.Left, r.Bottom } });
}

std::unique_ptr<TRegion> EllipseRegion(const TRect& rect)
{
    // The ellipse as a polygon fine enough that no pixel of the outline is lost.
    const TRect r = NormalizeRect(rect);
    const double cx = (r.Left + r.Right) / 2.0;
    const double cy = (r.Top + r.Bottom) / 2.0;
    const double rx = (r.Right - r.Left) / 2.0;
    const double ry = (r.Bottom - r.Top) / 2.0;
    // Half the circumference of the larger radius gives roughly one vertex per two pixels: radius
    // 100 yields 315 steps. The floor of 8 keeps tiny or empty rectangles a polygon; the cap of
    // 4096 bounds the work.
    const int steps = std::clamp(int(std::ceil(2 * M_PI * std::max(rx, ry) / 2)), 8, 4096);
    QList<QPoint> polygon;
    polygon.reserve(steps);
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        polygon.append(
            QPoint(int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy + ry * std::sin(a)))));
    }
    return std::make_unique<TRegion>(polygon, pfmAlternate);
}

std::unique_ptr<TRegion> DiamondRegion(const TRect& r)
{
    const int cx = Div2(r.Left + r.Right);
    const int cy = Div2(r.Top + r.Bottom);
    return RegionOf({ { cx, r.Top }, { r.Right, cy }, { cx, r.Bottom }, { r.Left, cy } });
}

// Unlike the rectangle and ellipse, r is used as given, so it must already have Left <= Right and
// Top <= Bottom.
std::unique_ptr<TRegion> HexagonRegion(const TRect& r)
{
    const int m = Div2(r.Top + r.Bottom);
    const int h = Div2(r.Bottom - r.Top);
    const int c = Div2(r.Left + r.Right);
    const int near = std::min(r.Left + h, c);
    const int far = std::max(r.Right - h, c);
    return RegionOf({ { r.Left, m }, { near, r.Top }, { far, r.Top }, { r.Right, m }, { far, r.Bottom },
        { near, r.Bottom } });
}

std::unique_ptr<TRegion> SlantRegionRight(const TRect& r)
{
    const int h = r.Bottom - r.Top;
    return RegionOf(
        { { r.Left + h, r.Top }, { r.Right + h, r.Top }, { r.Right, r.Bottom }, { r.Left, r.Bottom } });
}

std::unique_ptr<TRegion> SlantRegionLeft(const TRect& r)
{
    const int h = r.Bottom - r.Top;
    return RegionOf(
        { { r.Left, r.Top }, { r.Right, r.Top }, { r.Right + h, r.Bottom }, { r.Left + h, r.Bottom } });
}

// A himetric unit is 0.01 mm, 2540 to the inch: at 96 dpi, 1000 becomes 38 pixels. The resolution
// is read on the first call and kept from then on.
TPoint HimetricToPixels(const TPoint& himetric)
{
    static const int dpi = ScreenPixelsPerInch();
    return TPoint { MulDiv(himetric.X, dpi, 2540), MulDiv(himetric.Y, dpi, 2540) };
}

void WriteEmbeddedStream(TWriter& writer, const TSaveToDevice& save)
{
    // The length precedes the data, so the content is collected in memory first. A payload of 13
    // bytes takes 18 in the stream: marker, four size bytes, payload.
    QBuffer block;
    block.open(QIODevice::WriteOnly);
    save(block);
    const QByteArray& bytes = block.data();
    const uint8_t marker = EmbeddedMarker;
    const uint32_t size = uint32_t(bytes.size());
    writer.Write(&marker, 1);
    writer.Write(&size, 4); // little-endian host
    writer.Write(bytes);
}

bool ReadEmbeddedStream(TReader& reader, const TLoadFromDevice& load)
{
    uint8_t marker = 0;
    reader.Read(&marker, 1);
    // The marker byte is already consumed when false is returned, and load has not been called.
    if (marker != EmbeddedMarker)
        return false;
    int32_t size = 0;
    reader.Read(&size, 4);
    if (size < 0)
        throw EReadError(QStringLiteral("Ungültige Blockgröße im Datenstrom."));
    reader.CheckRemaining(size);
    QByteArray bytes = reader.ReadBytes(size);
    // The loader sees only this block and cannot read into the data that follows. QBuffer refers
    // to bytes without copying, so bytes must outlive it.
    QBuffer block(&bytes);
    block.open(QIODevice::ReadOnly);
    load(block);
    return true;
}

// Maps whole degrees to the nearest quarter turn: 100 gives 1, -90 gives 3. Angles are not reduced
// by full turns, so anything outside -180 to 315 falls through to 0, which is right for 316 to
// 360.
int AngleQuadrant(int degrees)
{
    if (degrees >= 46 && degrees <= 135)
        return 1;
    if ((degrees >= 136 && degrees <= 225) || (degrees >= -180 && degrees <= -136))
        return 2;
    if ((degrees >= 226 && degrees <= 315) || (degrees >= -135 && degrees <= -46))
        return 3;
    return 0;
}

void DrawRtfTextTurned(
    TGPGraphics& graphics, const QString& rtfText, const TGPRectF& rect, REAL angle, int vertAlignment)
{
    const TGPRectF copy = rect;
    // The angle is passed on with its sign reversed: 30 arrives as -30.
    DrawRtfTextInUnits(graphics, rtfText, copy, kRtfTwipsPerSheetUnit, vertAlignment, -angle);
}

// Kinds 4, 7 and 13 are refused, as is anything below 2 or above 18; a new kind stays refused
// until it is added here.
bool AcceptsFillPicture(const TFeldBasis& field)
{
    const int kind = field.Kind;
    return (kind >= 2 && kind <= 3) || kind == 5 || kind == 6 || (kind >= 8 && kind <= 12)
        || (kind >= 14 && kind <= 18);
}
