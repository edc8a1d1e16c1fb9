/*
 * Draws lines given in physical units into an off-screen image and stretches the result onto a
 * target painter. BeginBand converts the page size to pixels, chooses a band that fits the memory
 * limit and opens a canvas on a cleared image; the drawing calls then map page coordinates to band
 * pixels and hand them to that canvas. When the page needs several bands, the caller repeats its
 * drawing after each SelectBand, which shifts the origin the mapping subtracts. DrawTo uses the
 * band up, so another BeginBand or SelectBand must come before further drawing.
 */
#include "base/osk_canvas.h"

#include "base/file_services.h"
#include "base/rounding.h"

#include <algorithm>

namespace {

// Assumed when the system does not tell its memory.
constexpr uint64_t kFallbackMemory = uint64_t(1) << 30;

// Toolkit colours keep red in the low byte.
QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// The style packs three fields: the low four bits pick the dashes, 0x0F00 the cap and 0xF000 the
// join. 0x2201 gives dashes with flat caps and mitred joins; unlisted values fall back to solid or
// round. The width is held at 1 or more because Qt treats a pen of width 0 as cosmetic.
QPen GeometricPen(int widthPixels, const QColor& color, int style)
{
    QPen pen(color, std::max(widthPixels, 1));
    switch (style & 0x0F) {
    case OskPen::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case OskPen::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case OskPen::DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case OskPen::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    case OskPen::Null:
        pen.setStyle(Qt::NoPen);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    const int cap = style & 0x0F00;
    pen.setCapStyle(cap == OskPen::EndCapFlat ? Qt::FlatCap
            : cap == OskPen::EndCapSquare     ? Qt::SquareCap
                                              : Qt::RoundCap);
    const int join = style & 0xF000;
    pen.setJoinStyle(join == OskPen::JoinBevel ? Qt::BevelJoin
            : join == OskPen::JoinMiter        ? Qt::MiterJoin
                                               : Qt::RoundJoin);
    return pen;
}

} // namespace

// ---- band canvas ------------------------------------------------------------------------------

TOskBandCanvas::TOskBandCanvas(QImage& band)
    : m_painter(&band)
{
    // GDI line work is not anti-aliased; the stretch onto the target smooths it.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void TOskBandCanvas::BeginPath()
{
    m_path = QPainterPath();
    // Starting at the current position lets a LineTo directly after BeginPath continue from the
    // last point, not from the path's own default origin.
    m_path.moveTo(m_position);
    m_recording = true;
}

void TOskBandCanvas::MoveTo(int x, int y)
{
    m_position = QPoint(x, y);
    if (m_recording)
        m_path.moveTo(m_position);
}

void TOskBandCanvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    if (m_recording) {
        m_path.lineTo(to);
    } else {
        // Outside a recording each segment is a path of its own and is stroked at once, so joins
        // do not form between successive calls.
        QPainterPath line(m_position);
        line.lineTo(to);
        Stroke(line);
    }
    m_position = to;
}

void TOskBandCanvas::PolyBezierTo(const QPoint& c1, const QPoint& c2, const QPoint& end)
{
    if (m_recording) {
        m_path.cubicTo(c1, c2, end);
    } else {
        QPainterPath curve(m_position);
        curve.cubicTo(c1, c2, end);
        Stroke(curve);
    }
    m_position = end;
}

void TOskBandCanvas::CloseFigure()
{
    if (m_recording)
        m_path.closeSubpath();
}

void TOskBandCanvas::EndPath()
{
    m_recording = false;
}

// Works on a finished recording, so EndPath must come first. The path is dropped afterwards, and a
// second call strokes nothing.
void TOskBandCanvas::StrokePath()
{
    if (m_recording)
        return;
    Stroke(m_path);
    m_path = QPainterPath();
}

void TOskBandCanvas::Stroke(const QPainterPath& path)
{
    // The pen is the one set when the stroke happens; changing it during a recording therefore
    // affects the whole path.
    m_painter.strokePath(path, m_pen);
}

// ---- canvas -----------------------------------------------------------------------------------

TOskCanvas::TOskCanvas(int unit)
    : TOskCanvas(unit, uint64_t(GetTotalPhysMemoryMB()) << 20)
{
}

TOskCanvas::TOskCanvas(int unit, uint64_t totalPhysicalMemory)
    : m_unit(unit)
{
    // With 1 GiB the band limit is 128 MiB and the small limit 64 KiB; from 2 GiB on the band
    // limit stays at its 256 MiB ceiling.
    const uint64_t memory = totalPhysicalMemory > 0 ? totalPhysicalMemory : kFallbackMemory;
    m_memoryLimit = std::min(memory / 8, kMaxBandBytes);
    m_smallMemoryLimit = memory / 16384;
}

TOskCanvas::~TOskCanvas()
{
    EndBand();
}

void TOskCanvas::BeginPage(double width, double height, TColor backColor, int resolution)
{
    // BeginBand takes the height before the width, so the two arguments swap places here.
    BeginBand(0, 0, backColor, resolution, height, width);
}

void TOskCanvas::BeginBand(
    double originX, double originY, TColor backColor, int resolution, double height, double width)
{
    // The old image must go first: StartBandBitmap reuses an existing one and would keep its
    // former size.
    EndBand();
    m_resolution = resolution > 0 ? resolution : 96;
    // An inch has 254 tenths of a millimetre, so at 96 dots per inch 1000 units become 377.95,
    // rounded to 378 pixels.
    switch (m_unit) {
    case uTenthMM:
        m_pixelsPerUnit = m_resolution / 254.0;
        m_unitsPerPixel = 254.0 / m_resolution;
        break;
    case uHundredthMM:
        m_pixelsPerUnit = m_resolution / 2540.0;
        m_unitsPerPixel = 2540.0 / m_resolution;
        break;
    default:
        m_pixelsPerUnit = 1;
        m_unitsPerPixel = 1;
        break;
    }
    m_pixelsPerPoint = m_resolution / 72.0;
    m_unitWidth = width;
    m_unitHeight = height;
    m_pixelWidth = std::max(Scale(width), 1);
    m_pixelHeight = std::max(Scale(height), 1);
    ComputeBands();
    m_originX = originX;
    m_originY = originY;
    m_bandOriginX = 0;
    m_bandOriginY = 0;
    m_backColor = backColor == clNone ? QColor(Qt::white) : ToQColor(backColor);
    StartBandBitmap();
}

// Halves the width until it fits kMaxBandWidth, then the height until three bytes per pixel fit
// the memory limit. Halving can lose a remainder, which the extra band picks up: 10001 pixels
// across give a band width of 5000 and three bands, the last with one pixel of the page.
void TOskCanvas::ComputeBands()
{
    m_bandWidth = m_pixelWidth;
    while (m_bandWidth > kMaxBandWidth)
        m_bandWidth >>= 1;
    m_bandHeight = m_pixelHeight;
    while (m_bandHeight > 1 && uint64_t(m_bandWidth) * uint64_t(m_bandHeight) * 3 > m_memoryLimit)
        m_bandHeight /= 2;
    m_bandUnitWidth = RoundHalfEven(m_bandWidth * m_unitsPerPixel + 0.5);
    m_bandUnitHeight = RoundHalfEven(m_bandHeight * m_unitsPerPixel + 0.5);
    m_bandsAcross = m_bandWidth == m_pixelWidth ? 1 : m_pixelWidth / m_bandWidth + 1;
    m_bandsDown = m_bandHeight == m_pixelHeight ? 1 : m_pixelHeight / m_bandHeight + 1;
}

void TOskCanvas::StartBandBitmap()
{
    if (m_bitmap.isNull())
        m_bitmap = QImage(m_bandWidth, m_bandHeight, QImage::Format_RGB888);
    if (m_bitmap.isNull())
        return; // out of memory: the canvas stays idle and draws nothing
    m_bitmap.fill(m_backColor);
    if (!m_canvas)
        m_canvas = std::make_unique<TOskBandCanvas>(m_bitmap);
}

// Reuses the image if there is one. The pen is carried over to the new canvas, but the current
// position and any recorded path are lost, so the caller has to start its drawing afresh.
bool TOskCanvas::SelectBand(int across, int down)
{
    if (m_bandWidth <= 0 || across < 0 || down < 0 || across >= m_bandsAcross || down >= m_bandsDown)
        return false;
    const QPen pen = m_canvas ? m_canvas->Pen() : QPen();
    // The painter has to leave the image before it is refilled, and StartBandBitmap opens a new
    // canvas just when none exists.
    m_canvas.reset();
    m_bandOriginX = across * m_bandWidth;
    m_bandOriginY = down * m_bandHeight;
    StartBandBitmap();
    if (m_canvas)
        m_canvas->SetPen(pen);
    return m_canvas != nullptr;
}

void TOskCanvas::EndBand()
{
    if (!m_canvas)
        return;
    m_canvas.reset();
    m_bitmap = QImage();
}

void TOskCanvas::DrawTo(QPainter& target, const QRect& targetRect)
{
    if (!m_canvas)
        return;
    // Ends painting on the band before its image is read as a source.
    m_canvas->Painter().end();
    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform, true);
    target.drawImage(targetRect, m_bitmap);
    target.restore();
    EndBand();
}

int TOskCanvas::Scale(double length) const
{
    return RoundHalfEven(length * m_pixelsPerUnit);
}

int TOskCanvas::MapX(double x) const
{
    // Rounding happens before the band origin is taken off, so a point falls on the same page
    // pixel whichever band is selected.
    return Scale(x - m_originX) - m_bandOriginX;
}

int TOskCanvas::MapY(double y) const
{
    return Scale(y - m_originY) - m_bandOriginY;
}

QRect TOskCanvas::MapRect(const QRectF& rect) const
{
    // Maps both edges instead of the size, so adjoining rectangles share a border. In tenths of a
    // millimetre at 96 dots per inch, 10 to 20 becomes 4 to 8 and 20 to 30 becomes 8 to 11.
    const int left = MapX(rect.left()), top = MapY(rect.top());
    return QRect(left, top, MapX(rect.right()) - left, MapY(rect.bottom()) - top);
}

// The pen belongs to the band's canvas: it outlasts SelectBand but not EndBand or BeginBand, so it
// is set after the band has begun.
void TOskCanvas::SetPen(double width, TColor color, int style)
{
    if (!m_canvas)
        return;
    m_canvas->SetPen(GeometricPen(Scale(width), ToQColor(color), style));
}

void TOskCanvas::MoveTo(double x, double y)
{
    if (m_canvas)
        m_canvas->MoveTo(MapX(x), MapY(y));
}

void TOskCanvas::BeginPath()
{
    if (m_canvas)
        m_canvas->BeginPath();
}

void TOskCanvas::EndPath()
{
    if (m_canvas)
        m_canvas->EndPath();
}

void TOskCanvas::StrokePath()
{
    if (m_canvas)
        m_canvas->StrokePath();
}
