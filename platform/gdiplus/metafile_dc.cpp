/*
 * Plays the drawing operations of a metafile onto a TGPGraphics, keeping the pen, brush, font,
 * clip, mapping and position that the operations change. Coordinates pass from logical units to
 * the reference device and from there to the target; an open path is collected in device units,
 * and the clip is kept in target pixels. A shape either joins the open path or is charged to the
 * budget, given its transform and painted with tools made from the current state. Once a budget is
 * exhausted, further charges are refused. Nested playings on one thread can share a budget through
 * a scope.
 */
#include "platform/gdiplus/metafile_dc.h"

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_region.h"
#include "platform/gdiplus/gp_texture_brush.h"
#include "platform/gdiplus/metafile_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace metafile {

namespace {

// Save levels beyond this are ignored; real files nest a handful.
constexpr size_t kMaxSavedStates = 4096;
// Clip areas with more path elements than this are ignored rather than combined.
constexpr int kMaxClipElements = 50000;
// A dashed line with more dashes than this is drawn solid, so that a hostile file cannot
// keep the stroker busy for minutes.
constexpr qreal kMaxDashesPerLine = 20000;
// What one playing may paint: the drawings together cover the visible area this many times
// (at least the floor in pixels), each drawing counted with its bounds cut to that area plus a
// fixed cost. A metafile of thousands of full-size records stops there instead of stalling.
constexpr double kMetafileOverdraw = 24;
// Decides for small pictures: 400 by 400 pixels times 24 would be 3,840,000, so they get
// 4,000,000.
constexpr double kMetafileBudgetFloor = 4'000'000;
// Charged even when the drawing lies wholly outside the visible area, so that drawings covering
// nothing still use up the budget.
constexpr double kMetafileDrawingCost = 64;
// The records one playing works through, whatever they draw: a unit a record and one more
// for every so many of its bytes (the points it carries), some more for a drawing or a change
// of the clip and for each character of a text. Clip art of tens of thousands of records uses a
// small part; a file of millions of records stops within about half a second.
constexpr double kMetafileWorkBudget = 500'000;
// A record of 6400 bytes thus costs 1 + 100 = 101 units.
constexpr double kMetafileBytesPerWork = 64;
// Alone, this limits one budget to 50,000 drawings.
constexpr double kMetafileDrawingWork = 10;
constexpr double kMetafileCharacterWork = 2;
// Filling a path costs with the length of its edges as well: a polygon of a thousand points
// criss-crossing the page costs the rasteriser far more than the pixels it covers.
constexpr double kMetafileEdgePixelsPerWork = 1;

// Points into the outermost living scope of this thread and owns nothing. Being thread_local, it
// needs no lock.
thread_local TMetafileBudget* CurrentMetafileBudget = nullptr;

// The length of the path's control polygon on the target, in pixels (an upper bound of its edges).
double EdgeLengthOnTarget(const QPainterPath& path, const QTransform& toTarget)
{
    // Sums the horizontal and vertical distances, which is never less than the straight length: a
    // step of (3, 4) counts 7, not 5. Curve control points are path elements too and are counted
    // like corners.
    double length = 0;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = toTarget.map(QPointF(e.x, e.y));
        // A move starts a new subpath without drawing an edge, so it only sets the point the next
        // distance is measured from.
        if (!e.isMoveTo())
            length += std::abs(p.x() - last.x()) + std::abs(p.y() - last.y());
        last = p;
    }
    // An endless or undefined sum becomes 0, since TakeWork would otherwise refuse it and exhaust
    // the whole budget.
    return std::isfinite(length) ? length : 0;
}

qreal AverageScale(const QTransform& t)
{
    // The square root of the area factor, so x scaled by 2 and y by 8 gives 4. Rotation and
    // mirroring do not change it; a transform that flattens the plane gives 0.
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

// Gate for transforms that come from file data: each coefficient must be finite and at most 1e12
// in size, and the inverse must exist, because brushes are placed through it.
bool IsUsable(const QTransform& t)
{
    const qreal v[] = { t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy() };
    for (qreal x : v)
        if (!std::isfinite(x) || std::abs(x) > 1e12)
            return false;
    return t.isInvertible();
}

TGPPointF P(const QPointF& p)
{
    return TGPPointF(REAL(p.x()), REAL(p.y()));
}

std::vector<TGPPointF> Points(const QPolygonF& polygon)
{
    std::vector<TGPPointF> pts;
    pts.reserve(size_t(polygon.size()));
    for (const QPointF& p : polygon)
        pts.push_back(P(p));
    return pts;
}

TGPRectF R(const QRectF& r)
{
    // Normalised first, because a metafile may give a box from right to left or bottom to top.
    return TGPRectF::FromQ(r.normalized());
}

// GDI pattern brushes repeat on the device pixels, whatever the mapping.
std::unique_ptr<TGPBrush> DevicePattern(const QImage& tile, const QTransform& worldToTarget)
{
    if (tile.isNull() || !worldToTarget.isInvertible())
        return nullptr;
    // The brush keeps its picture in a QImage member, so this local bitmap need not outlive the
    // call.
    const TGPBitmap picture(tile);
    auto brush = std::make_unique<TGPTextureBrush>(&picture);
    // The inverse cancels the world transform that is applied when filling, so one tile pixel
    // falls on one target pixel.
    const TGPMatrix toWorld(worldToTarget.inverted());
    brush->SetTransform(&toWorld);
    return brush;
}

CombineMode CombineModeOf(uint32_t mode)
{
    switch (mode) {
    case RgnAnd:
        return CombineModeIntersect;
    case RgnOr:
        return CombineModeUnion;
    case RgnXor:
        return CombineModeXor;
    case RgnDiff:
        return CombineModeExclude;
    // RgnCopy comes here, and so does a mode that is not known.
    default:
        return CombineModeReplace;
    }
}

FillMode FillModeOf(const QPainterPath& path)
{
    return path.fillRule() == Qt::WindingFill ? FillModeWinding : FillModeAlternate;
}

bool IsValidExtent(QSizeF ext)
{
    return ext.width() != 0 && ext.height() != 0 && std::isfinite(ext.width()) && std::isfinite(ext.height());
}

// About how many dashes the pen makes round the path's bounds, both the bounds and the pattern's
// period (its lengths are pen widths) in the target's pixels.
qreal DashesAlong(const TGPPen& pen, const TGPGraphicsPath& path, const QTransform& toTarget)
{
    // The bounds of the control points stand in for the real outline, which keeps the estimate
    // cheap. Example: a box of 100 by 50 has a perimeter of 300; dashes {3, 1} with a pen 2 wide
    // at scale 1 have a period of 8, so 37.5 periods of 1.5 give about 56.
    const QRectF bounds = toTarget.mapRect(path.ToQPainterPath().controlPointRect());
    qreal period = 0;
    for (REAL length : pen.DashPattern())
        period += length;
    const qreal periodPixels = period * pen.GetWidth() * AverageScale(toTarget);
    const qreal dashesAPeriod = qreal(pen.GetDashPatternCount() + 1) / 2;
    // The lower limit for the period avoids a division by zero; an empty period then yields a huge
    // count.
    return 2 * (bounds.width() + bounds.height()) / std::max<qreal>(periodPixels, 1e-9) * dashesAPeriod;
}

} // namespace

// ---- object table ------------------------------------------------------------------------

TObjectTable::TObjectTable(uint32_t slots)
    : m_slots(std::min(slots, kMaxSlots))
{
}

// Replaces whatever the slot held. The free list is not updated here, which PutInFirstFree allows
// for by checking the slot again.
bool TObjectTable::Put(uint32_t index, TMetaObjectPtr object)
{
    if (index >= m_slots.size())
        return false;
    m_slots[index] = std::move(object);
    return true;
}

int TObjectTable::PutInFirstFree(TMetaObjectPtr object)
{
    // After this first scan the list is kept up by Remove.
    if (!m_freeKnown) { // built on first use: only WMF tables fill the lowest free slot
        m_freeKnown = true;
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (!m_slots[i])
                m_free.push_back(uint32_t(i)); // ascending: already a min-heap
    }
    while (!m_free.empty()) {
        // With std::greater the heap yields the lowest index first, so freed slots 5 and 2 are
        // filled as 2, then 5.
        std::pop_heap(m_free.begin(), m_free.end(), std::greater<>());
        const uint32_t index = m_free.back();
        m_free.pop_back();
        // An index in the list can be out of date: Put may have filled the slot since, or Remove
        // may have listed it twice. Such entries are simply dropped.
        if (!m_slots[index]) {
            m_slots[index] = std::move(object);
            return int(index);
        }
    }
    // No slot is free; the object is not stored.
    return -1;
}

TMetaObjectPtr TObjectTable::Get(uint32_t index) const
{
    return index < m_slots.size() ? m_slots[index] : nullptr;
}

void TObjectTable::Remove(uint32_t index)
{
    if (index >= m_slots.size() || !m_slots[index])
        return;
    m_slots[index].reset();
    // Before the first scan there is no list to maintain, and the scan will find this empty slot
    // by itself.
    if (!m_freeKnown)
        return;
    m_free.push_back(index);
    std::push_heap(m_free.begin(), m_free.end(), std::greater<>());
}

// ---- device context ----------------------------------------------------------------------

TMetafileDc::TMetafileDc(TGPGraphics& graphics, const QTransform& deviceToTarget,
    const QPainterPath& baseClip, QSizeF devicePixelsPerMm)
    : m_g(graphics)
    , m_deviceToTarget(deviceToTarget)
    , m_baseClip(baseClip)
    , m_pixelsPerMm(devicePixelsPerMm)
    , m_objects(std::make_unique<TObjectTable>(0))
{
    // A new context starts with a black pen and a white brush, for files that draw before
    // selecting their own.
    m_state.Pen.Color = 0xFF000000;
    m_state.Brush.BrushKind = TMetaBrush::Solid;
    m_state.Brush.Color = 0xFFFFFFFF;
    // With pixels as the page unit, the world transform set by PrepareTransform leads straight to
    // target pixels.
    m_g.SetPageUnit(UnitPixel);
    const QRectF visible = m_baseClip.boundingRect();
    m_ownBudget = MetafileBudgetFor(double(visible.width()) * double(visible.height()));
    // Inside a scope this playing draws on the shared budget, which belongs to the scope; the
    // context must therefore not outlive it.
    if (TMetafileBudget* shared = TMetafileBudgetScope::Current())
        m_budget = shared;
    ApplyClip();
}

bool TMetafileDc::TakeWork(double units)
{
    if (m_budget->Exhausted)
        return false;
    // Written as a negated comparison so that a NaN is refused as well. The refused amount is not
    // subtracted, but the flag ends the playing even for cheaper records that would still fit.
    if (!(units <= m_budget->Work)) {
        m_budget->Exhausted = true;
        return false;
    }
    m_budget->Work -= units;
    return true;
}

bool TMetafileDc::TakeRecordWork(uint64_t bytes)
{
    return TakeWork(1 + double(bytes) / kMetafileBytesPerWork);
}

bool TMetafileDc::TakePaintBudget(const QRectF& targetBounds, qreal penWidth)
{
    if (!TakeWork(kMetafileDrawingWork))
        return false;
    // Half the pen's width reaches beyond the outline on either side, and one more pixel allows
    // for smoothed edges. A width that is not finite adds nothing.
    const qreal grow = std::isfinite(penWidth) ? std::abs(penWidth) / 2 + 1 : 0;
    const QRectF covered = targetBounds.normalized()
                               .adjusted(-grow, -grow, grow, grow)
                               .intersected(m_baseClip.boundingRect());
    // The area was cut to the base clip, so a shape much larger than the page costs no more than
    // the page.
    const double area = double(covered.width()) * double(covered.height());
    const double pixels = (std::isfinite(area) ? area : 0) + kMetafileDrawingCost;
    if (!(pixels <= m_budget->Pixels)) {
        m_budget->Exhausted = true;
        return false;
    }
    m_budget->Pixels -= pixels;
    return true;
}

// ---- budgets -----------------------------------------------------------------------------

TMetafileBudget MetafileBudgetFor(double visiblePixels)
{
    TMetafileBudget budget;
    // A million visible pixels allow 24 million painted ones. A negative or NaN size counts as 0
    // and gets the floor.
    budget.Pixels = std::max(kMetafileBudgetFloor, kMetafileOverdraw * (visiblePixels > 0 ? visiblePixels : 0));
    // Does not depend on the size shown: working through records costs the same on a small target.
    budget.Work = kMetafileWorkBudget;
    return budget;
}

TMetafileBudgetScope::TMetafileBudgetScope(double visiblePixels)
    : m_budget(MetafileBudgetFor(visiblePixels))
{
    // An outer scope is in force, so this one installs nothing; m_installed stays false and the
    // destructor leaves the outer pointer alone.
    if (CurrentMetafileBudget)
        return;
    CurrentMetafileBudget = &m_budget;
    m_installed = true;
}

TMetafileBudgetScope::~TMetafileBudgetScope()
{
    if (m_installed)
        CurrentMetafileBudget = nullptr;
}

TMetafileBudget* TMetafileBudgetScope::Current()
{
    // The pointer is good only while the installing scope lives, and only on its own thread.
    return CurrentMetafileBudget;
}

TMetafileDc::~TMetafileDc() = default;

// Millimetres for one logical unit, such as 0.254 for a hundredth of an inch. Zero means that the
// mode has no fixed size, and LogicalToDevice then looks at the extents or keeps a scale of 1.
qreal TMetafileDc::FixedModeScale() const
{
    switch (m_state.MapModeValue) {
    case MmLoMetric:
        return 0.1;
    case MmHiMetric:
        return 0.01;
    case MmLoEnglish:
        return 0.254;
    case MmHiEnglish:
        return 0.0254;
    case MmTwips:
        return 25.4 / 1440;
    default:
        return 0;
    }
}

QTransform TMetafileDc::LogicalToDevice() const
{
    const TDcState& s = m_state;
    qreal sx = 1, sy = 1;
    if (const qreal mm = FixedModeScale(); mm > 0) {
        sx = mm * m_pixelsPerMm.width();
        // Negative because y grows upwards in the fixed modes and downwards on the device.
        sy = -mm * m_pixelsPerMm.height();
    } else if (s.MapModeValue == MmAnisotropic || s.MapModeValue == MmIsotropic) {
        // The division relies on SetWindowExt having refused zero extents.
        sx = s.ViewportExt.width() / s.WindowExt.width();
        sy = s.ViewportExt.height() / s.WindowExt.height();
        if (s.MapModeValue == MmIsotropic) {
            // Both axes take the smaller scale, so that the picture fits without distortion, but
            // each keeps its direction: 0.5 and -0.2 become 0.2 and -0.2.
            const qreal m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }
    // Qt applies the left factor first, so the world transform precedes the window and viewport
    // mapping. Example: window origin 100, scale 0.5 and viewport origin 10 take x = 300 to 200,
    // then 100, then 110.
    const QTransform page = QTransform::fromTranslate(-s.WindowOrg.x(), -s.WindowOrg.y())
        * QTransform::fromScale(sx, sy) * QTransform::fromTranslate(s.ViewportOrg.x(), s.ViewportOrg.y());
    return s.World * page;
}

void TMetafileDc::SetMapMode(uint32_t mode)
{
    // An unknown mode leaves the current one in force.
    if (mode < MmText || mode > MmAnisotropic)
        return;
    m_state.MapModeValue = mode;
}

void TMetafileDc::SetWindowExt(QSizeF ext)
{
    // A refused extent leaves the last valid one, so the scale in LogicalToDevice stays finite and
    // is not zero.
    if (IsValidExtent(ext))
        m_state.WindowExt = ext;
}

void TMetafileDc::SetViewportExt(QSizeF ext)
{
    if (IsValidExtent(ext))
        m_state.ViewportExt = ext;
}

void TMetafileDc::ScaleWindowExt(qreal xNum, qreal xDenom, qreal yNum, qreal yDenom)
{
    // Goes through SetWindowExt, so a numerator of 0, which would make the extent 0, is refused
    // there too.
    if (xDenom != 0 && yDenom != 0)
        SetWindowExt(
            QSizeF(m_state.WindowExt.width() * xNum / xDenom, m_state.WindowExt.height() * yNum / yDenom));
}

void TMetafileDc::ScaleViewportExt(qreal xNum, qreal xDenom, qreal yNum, qreal yDenom)
{
    if (xDenom != 0 && yDenom != 0)
        SetViewportExt(QSizeF(
            m_state.ViewportExt.width() * xNum / xDenom, m_state.ViewportExt.height() * yNum / yDenom));
}

void TMetafileDc::ModifyWorldTransform(const QTransform& t, uint32_t mode)
{
    QTransform result;
    switch (mode) {
    case 1: // identity
        break;
    case 2: // left multiply: applied before the current transform
        result = t * m_state.World;
        break;
    case 3: // right multiply
        result = m_state.World * t;
        break;
    case 4: // set
        result = t;
        break;
    default:
        return;
    }
    // A product that cannot be used is dropped and the previous world transform stays.
    if (IsUsable(result))
        m_state.World = result;
}

void TMetafileDc::SaveDc()
{
    // Copies the whole state, clip and current position included. The path being built is not part
    // of it.
    if (m_saved.size() < kMaxSavedStates)
        m_saved.push_back(m_state);
}

void TMetafileDc::RestoreDc(int which)
{
    size_t level;
    if (which < 0) {
        // Widened before negating, since the lowest int has no positive counterpart.
        const size_t back = size_t(-int64_t(which));
        if (back > m_saved.size())
            return;
        // Negative numbers count back from the newest save, positive ones count from the oldest.
        // With three saves, -1 and 3 both give index 2, and 1 gives index 0.
        level = m_saved.size() - back;
    } else {
        if (which == 0 || size_t(which) > m_saved.size())
            return;
        level = size_t(which) - 1;
    }
    // Copied before the shrinking, which destroys this entry and the newer saves above it.
    m_state = m_saved[level];
    m_saved.resize(level);
    // The restored state may carry another clip, and the graphics object has to be told.
    ApplyClip();
}

// Copies the object's values into the state, so removing it from the table later does not change
// what is drawn. A null object changes nothing.
void TMetafileDc::SelectObject(const TMetaObjectPtr& object)
{
    if (!object)
        return;
    switch (object->ObjectKind) {
    case TMetaObject::Pen:
        m_state.Pen = object->PenValue;
        break;
    case TMetaObject::Brush:
        m_state.Brush = object->BrushValue;
        break;
    case TMetaObject::Font:
        m_state.Font = object->FontValue;
        break;
    case TMetaObject::Region:
        // A region is not kept as an object: it becomes the clip at once, placed by the mapping in
        // force at this moment.
        CombineClip(LogicalToDevice().map(object->RegionValue), RgnCopy);
        break;
    case TMetaObject::Palette:
        break;
    }
}

void TMetafileDc::SelectStockObject(uint32_t index)
{
    auto solid = [this](ARGB c) {
        m_state.Brush = TMetaBrush();
        m_state.Brush.Color = c;
    };
    auto pen = [this](uint32_t style, ARGB c) {
        m_state.Pen = TMetaPen();
        m_state.Pen.Style = style;
        m_state.Pen.Color = c;
    };
    // Indices that are not listed leave the state as it is. Some share a result: 0 and 18 give the
    // white brush, 7 and 19 the black pen, and all the font indices the default font.
    switch (index) {
    case 0:
    case 18:
        solid(0xFFFFFFFF);
        break;
    case 1:
        solid(0xFFC0C0C0);
        break;
    case 2:
        solid(0xFF808080);
        break;
    case 3:
        solid(0xFF404040);
        break;
    case 4:
        solid(0xFF000000);
        break;
    case 5:
        m_state.Brush = TMetaBrush();
        m_state.Brush.BrushKind = TMetaBrush::Null;
        break;
    case 6:
        pen(0, 0xFFFFFFFF);
        break;
    case 7:
    case 19:
        pen(0, 0xFF000000);
        break;
    case 8:
        pen(5, 0xFF000000);
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        m_state.Font = TMetaFont();
        break;
    default:
        break;
    }
}

// ---- transforms, pens and brushes ---------------------------------------------------------

bool TMetafileDc::PrepareTransform(const QTransform& worldToTarget)
{
    // Called right before painting, because ApplyClip and SetPixel leave the graphics object with
    // its transform reset.
    if (!IsUsable(worldToTarget))
        return false;
    const TGPMatrix m(worldToTarget);
    return m_g.SetTransform(&m) == Ok;
}

// Null means that nothing is to be stroked. widthScale takes the pen's logical width to the units
// of the path: 1 for a path in logical units, the logical-to-device scale for one collected in
// device units.
std::unique_ptr<TGPPen> TMetafileDc::MakePen(
    const TMetaPen& pen, const QTransform& worldToTarget, qreal widthScale) const
{
    const qreal scale = AverageScale(worldToTarget);
    if (pen.IsNull() || !(scale > 0))
        return nullptr;
    qreal width = pen.Width * widthScale;
    const bool cosmetic = pen.Cosmetic || !(width > 0);
    // One target pixel expressed in world units: at a scale of 4 the width is 0.25.
    if (cosmetic)
        width = 1.0 / scale;
    auto result = std::make_unique<TGPPen>(pen.Color, REAL(width));

    // Lengths are multiples of the pen width. A cosmetic pen is one pixel wide, so its patterns
    // need larger numbers to be seen as dashes.
    std::vector<REAL> dashes;
    switch (pen.Style & 0x0F) {
    case 1:
        dashes = cosmetic ? std::vector<REAL> { 18, 6 } : std::vector<REAL> { 3, 1 };
        break;
    case 2:
        dashes = cosmetic ? std::vector<REAL> { 3, 3 } : std::vector<REAL> { 1, 1 };
        break;
    case 3:
        dashes = cosmetic ? std::vector<REAL> { 9, 6, 3, 6 } : std::vector<REAL> { 3, 1, 1, 1 };
        break;
    case 4:
        dashes = cosmetic ? std::vector<REAL> { 9, 3, 3, 3, 3, 3 } : std::vector<REAL> { 3, 1, 1, 1, 1, 1 };
        break;
    case 7:
        // User lengths are divided by the pen's unscaled width, as both are logical: 12 with a pen
        // 3 wide gives 4. The lower limit of 0.1 keeps zero lengths out of the pattern.
        for (qreal d : pen.UserDashes)
            dashes.push_back(REAL(std::max<qreal>(0.1, cosmetic || pen.Width <= 0 ? d : d / pen.Width)));
        // Dashes and gaps must come in pairs; an odd list is dropped and the line is drawn solid.
        if (dashes.size() % 2)
            dashes.clear();
        break;
    default:
        break;
    }
    if (!dashes.empty())
        result->SetDashPattern(dashes.data(), int(dashes.size()));

    // Caps and joins come from separate bit fields of the style, round being the fallback for
    // both. They are left out for a cosmetic pen, which is a single pixel wide.
    if (!cosmetic) {
        LineCap cap = LineCapRound;
        if ((pen.Style & 0x0F00) == 0x100)
            cap = LineCapSquare;
        else if ((pen.Style & 0x0F00) == 0x200)
            cap = LineCapFlat;
        result->SetLineCap(cap, cap, cap == LineCapRound ? DashCapRound : DashCapFlat);
        LineJoin join = LineJoinRound;
        if ((pen.Style & 0xF000) == 0x1000)
            join = LineJoinBevel;
        else if ((pen.Style & 0xF000) == 0x2000)
            join = LineJoinMiter;
        result->SetLineJoin(join);
        result->SetMiterLimit(REAL(std::max<qreal>(1, m_state.MiterLimit)));
    }
    return result;
}

// Null means that there is nothing to fill with, and callers must test for it. Text and background
// colours are read from the state now, so a change after the brush was selected still shows.
std::unique_ptr<TGPBrush> TMetafileDc::MakeBrush(
    const TMetaBrush& brush, const QTransform& worldToTarget) const
{
    switch (brush.BrushKind) {
    case TMetaBrush::Null:
        return nullptr;
    case TMetaBrush::Solid:
        return std::make_unique<TGPSolidBrush>(brush.Color);
    case TMetaBrush::Hatch: {
        // Outside opaque mode the background is 0, fully transparent, so what lies below shows
        // between the hatch lines.
        auto hatch = std::make_unique<TGPHatchBrush>(HatchStyle(std::clamp(brush.HatchStyle, 0, 5)),
            brush.Color, m_state.BkModeValue == BkOpaque ? m_state.BkColor : 0);
        // A dot is a length of the picture, 1/96 inch of its stated size, from the reference
        // device's origin: on the card where the picture has its own size the hatch of a fill,
        // the same on the screen at every zoom, in its raster and on every printer.
        const qreal worldScale = AverageScale(worldToTarget);
        // At about 3.78 device pixels a millimetre (96 an inch) this is one device pixel, times
        // the device-to-target scale. The root averages densities that differ between the axes.
        const qreal dotOnTarget = 25.4 / 96 * std::sqrt(m_pixelsPerMm.width() * m_pixelsPerMm.height())
            * AverageScale(m_deviceToTarget);
        if (worldScale > 0 && dotOnTarget > 0 && std::isfinite(dotOnTarget / worldScale)) {
            // The brush wants its origin in world units, so the device origin goes to the target
            // and back through the inverse world transform.
            const QPointF origin = worldToTarget.inverted().map(m_deviceToTarget.map(QPointF()));
            hatch->SetDotLength(REAL(dotOnTarget / worldScale), P(origin));
        }
        return hatch;
    }
    case TMetaBrush::Pattern:
        return DevicePattern(brush.Tile, worldToTarget);
    case TMetaBrush::MonoPattern: {
        // Monochrome patterns take the text colour for 0 bits and the background colour for 1 bits.
        QImage tile = brush.Tile.convertToFormat(QImage::Format_Indexed8);
        // Makes sure that entries 0 and 1 exist before they are written.
        if (tile.colorCount() < 2)
            tile.setColorCount(2);
        QList<QRgb> colors = tile.colorTable();
        colors[0] = m_state.TextColor;
        colors[1] = m_state.BkColor;
        for (qsizetype i = 2; i < colors.size(); ++i)
            colors[i] = m_state.BkColor;
        tile.setColorTable(colors);
        return DevicePattern(tile.convertToFormat(QImage::Format_ARGB32), worldToTarget);
    }
    }
    return nullptr;
}

// ---- drawing ------------------------------------------------------------------------------

void TMetafileDc::DrawShape(TGPGraphicsPath& path, bool fill, bool stroke)
{
    // While a path is open nothing is painted and both flags are ignored. The shape is stored in
    // device units, so later changes of the mapping do not move it. The caller's path is
    // transformed in place.
    if (m_pathOpen) {
        if (!m_path)
            m_path = std::make_unique<TGPGraphicsPath>();
        const TGPMatrix toDevice(LogicalToDevice());
        path.Transform(&toDevice);
        m_path->AddPath(&path, false);
        return;
    }
    const QTransform toTarget = LogicalToTarget();
    const QPainterPath outline = path.ToQPainterPath();
    // Both charges come before any painting, and the first refusal skips the shape. The pen's
    // width is scaled to the target because the bounds are in target pixels.
    if (!TakePaintBudget(toTarget.mapRect(outline.controlPointRect()),
            stroke ? m_state.Pen.Width * AverageScale(toTarget) : 0)
        || !TakeWork(EdgeLengthOnTarget(outline, toTarget) / kMetafileEdgePixelsPerWork)
        || !PrepareTransform(toTarget))
        return;
    if (fill) {
        if (auto brush = MakeBrush(m_state.Brush, toTarget)) {
            // The fill mode is the one in force at painting time, not one stored with the shape.
            path.SetFillMode(m_state.PolyFill);
            m_g.FillPath(brush.get(), &path);
        }
    }
    if (stroke) {
        if (auto pen = MakePen(m_state.Pen, toTarget, 1)) {
            if (pen->GetDashPatternCount() > 0 && DashesAlong(*pen, path, toTarget) > kMaxDashesPerLine)
                pen->SetDashStyle(DashStyleSolid);
            m_g.DrawPath(pen.get(), &path);
        }
    }
}

// Points are mapped to device units on entry. With connect the current position goes in front,
// which supplies the first of the 1 + 3n points a Bezier run needs.
void TMetafileDc::AppendToPath(const QPolygonF& logicalPoints, bool bezier, bool connect)
{
    if (!m_path)
        m_path = std::make_unique<TGPGraphicsPath>();
    const QTransform toDevice = LogicalToDevice();
    QPolygonF pts;
    if (connect)
        pts << toDevice.map(m_state.Position);
    for (const QPointF& p : logicalPoints)
        pts << toDevice.map(p);
    const std::vector<TGPPointF> gp = Points(pts);
    if (bezier)
        m_path->AddBeziers(gp.data(), int(gp.size()));
    else if (gp.size() >= 2)
        m_path->AddLines(gp.data(), int(gp.size()));
}

void TMetafileDc::BeginPath()
{
    // Discards a path that was collected earlier and not used.
    m_path = std::make_unique<TGPGraphicsPath>();
    m_pathOpen = true;
}

void TMetafileDc::AbortPath()
{
    m_path.reset();
    m_pathOpen = false;
}

void TMetafileDc::CloseFigure()
{
    if (m_pathOpen && m_path)
        m_path->CloseFigure();
}

void TMetafileDc::PaintPath(bool fill, bool stroke)
{
    // The path must have been ended first; an open or absent one paints nothing.
    if (m_pathOpen || !m_path)
        return;
    // Taken out of the member before the budget is asked, so the path is used up even if painting
    // is refused.
    std::unique_ptr<TGPGraphicsPath> path = std::move(m_path);
    const QPainterPath outline = path->ToQPainterPath();
    // The points are already in device units, so only the device-to-target step is applied here.
    // The pen is still in logical units and needs both scales.
    if (!TakePaintBudget(m_deviceToTarget.mapRect(outline.controlPointRect()),
            stroke ? m_state.Pen.Width * AverageScale(LogicalToDevice()) * AverageScale(m_deviceToTarget) : 0)
        || !TakeWork(EdgeLengthOnTarget(outline, m_deviceToTarget) / kMetafileEdgePixelsPerWork)
        || !PrepareTransform(m_deviceToTarget))
        return;
    if (fill) {
        if (auto brush = MakeBrush(m_state.Brush, m_deviceToTarget)) {
            path->SetFillMode(m_state.PolyFill);
            m_g.FillPath(brush.get(), path.get());
        }
    }
    if (stroke) {
        if (auto pen = MakePen(m_state.Pen, m_deviceToTarget, AverageScale(LogicalToDevice())))
            m_g.DrawPath(pen.get(), path.get());
    }
}

void TMetafileDc::SelectClipPath(uint32_t mode)
{
    if (m_pathOpen || !m_path)
        return;
    QPainterPath area = m_path->ToQPainterPath();
    // The polygon fill mode decides whether overlapping parts of the path count as inside the
    // clip.
    area.setFillRule(m_state.PolyFill == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    m_path.reset();
    CombineClip(area, mode);
}

void TMetafileDc::MoveTo(QPointF p)
{
    m_state.Position = p;
    // Starts a new figure, so that the next line is not joined to the one before.
    if (m_pathOpen && m_path)
        m_path->StartFigure();
}

void TMetafileDc::LineTo(QPointF p)
{
    if (m_pathOpen) {
        AppendToPath(QPolygonF { p }, false, true);
    } else {
        TGPGraphicsPath path;
        path.AddLine(P(m_state.Position), P(p));
        DrawShape(path, false, true);
    }
    // Set last, since both branches start from the old position.
    m_state.Position = p;
}

void TMetafileDc::Polyline(const QPolygonF& points)
{
    if (points.size() < 2)
        return;
    const std::vector<TGPPointF> pts = Points(points);
    TGPGraphicsPath path;
    path.AddLines(pts.data(), int(pts.size()));
    DrawShape(path, false, true);
}

void TMetafileDc::PolylineTo(const QPolygonF& points)
{
    if (points.isEmpty())
        return;
    if (m_pathOpen) {
        AppendToPath(points, false, true);
    } else {
        QPolygonF all;
        all.reserve(points.size() + 1);
        all << m_state.Position << points;
        Polyline(all);
    }
    m_state.Position = points.last();
}

void TMetafileDc::PolyBezier(const QPolygonF& points)
{
    // One start point and three for each curve, so 4, 7 or 10 points are valid; with any other
    // number the whole record is skipped.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    const std::vector<TGPPointF> pts = Points(points);
    TGPGraphicsPath path;
    path.AddBeziers(pts.data(), int(pts.size()));
    DrawShape(path, false, true);
}

void TMetafileDc::PolyBezierTo(const QPolygonF& points)
{
    // The current position serves as the start point, so the number given must be a multiple of
    // three.
    if (points.size() < 3 || points.size() % 3 != 0)
        return;
    if (m_pathOpen) {
        AppendToPath(points, true, true);
    } else {
        QPolygonF all;
        all.reserve(points.size() + 1);
        all << m_state.Position << points;
        PolyBezier(all);
    }
    m_state.Position = points.last();
}

void TMetafileDc::PolyPolygon(const std::vector<QPolygonF>& polygons)
{
    // The polygons share one path, so that where they overlap the fill mode can cut holes; filling
    // them one by one could not.
    TGPGraphicsPath path;
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 2)
            continue;
        const std::vector<TGPPointF> pts = Points(polygon);
        path.AddPolygon(pts.data(), int(pts.size()));
    }
    if (path.GetPointCount() > 0)
        DrawShape(path, true, true);
}

void TMetafileDc::PolyPolyline(const std::vector<QPolygonF>& polylines)
{
    TGPGraphicsPath path;
    for (const QPolygonF& line : polylines) {
        if (line.size() < 2)
            continue;
        const std::vector<TGPPointF> pts = Points(line);
        // Keeps the lines apart; otherwise the end of one would be joined to the start of the
        // next.
        path.StartFigure();
        path.AddLines(pts.data(), int(pts.size()));
    }
    if (path.GetPointCount() > 0)
        DrawShape(path, false, true);
}

void TMetafileDc::PolyDraw(const QPolygonF& points, const std::vector<uint8_t>& types)
{
    // PT_MOVETO 6, PT_LINETO 2, PT_BEZIERTO 4, PT_CLOSEFIGURE bit 1.
    TGPGraphicsPath path;
    QPointF current = m_state.Position;
    path.StartFigure();
    for (qsizetype i = 0; i < points.size() && size_t(i) < types.size(); ++i) {
        // Bit 0 is masked off here because it only says that the figure closes: 3 is still a line.
        const uint8_t type = types[size_t(i)] & 0x06;
        if (type == 6) {
            path.StartFigure();
            current = points[i];
        } else if (type == 2) {
            path.AddLine(P(current), P(points[i]));
            current = points[i];
        } else if (type == 4 && i + 2 < points.size()) {
            path.AddBezier(P(current), P(points[i]), P(points[i + 1]), P(points[i + 2]));
            i += 2;
            current = points[i];
        }
        if (types[size_t(i)] & 0x01)
            path.CloseFigure();
    }
    // Closing a figure does not bring the position back to its start; it stays at the last point
    // read.
    m_state.Position = current;
    if (path.GetPointCount() > 0)
        DrawShape(path, false, true);
}

void TMetafileDc::Rectangle(const QRectF& box)
{
    const QRectF r = box.normalized();
    if (r.isEmpty())
        return;
    TGPGraphicsPath path;
    path.AddRectangle(R(r));
    DrawShape(path, true, true);
}

void TMetafileDc::RoundRect(const QRectF& box, QSizeF corner)
{
    const QRectF r = box.normalized();
    if (r.isEmpty())
        return;
    // The corner is the full width and height of the rounding ellipse, not its radii, and cannot
    // exceed the box: 60 by 60 in a box of 100 by 40 becomes 60 by 40.
    const qreal w = std::min(std::abs(corner.width()), r.width());
    const qreal h = std::min(std::abs(corner.height()), r.height());
    if (w <= 0 || h <= 0) {
        Rectangle(r);
        return;
    }
    TGPGraphicsPath path;
    // The arcs run clockwise from the top right corner, a quarter each, and the path joins them
    // with the straight sides.
    path.AddArc(TGPRectF(REAL(r.right() - w), REAL(r.top()), REAL(w), REAL(h)), 270, 90);
    path.AddArc(TGPRectF(REAL(r.right() - w), REAL(r.bottom() - h), REAL(w), REAL(h)), 0, 90);
    path.AddArc(TGPRectF(REAL(r.left()), REAL(r.bottom() - h), REAL(w), REAL(h)), 90, 90);
    path.AddArc(TGPRectF(REAL(r.left()), REAL(r.top()), REAL(w), REAL(h)), 180, 90);
    path.CloseFigure();
    DrawShape(path, true, true);
}

void TMetafileDc::Ellipse(const QRectF& box)
{
    const QRectF r = box.normalized();
    if (r.isEmpty())
        return;
    TGPGraphicsPath path;
    path.AddEllipse(R(r));
    DrawShape(path, true, true);
}

void TMetafileDc::Arc(const QRectF& box, QPointF start, QPointF end, ArcKind kind)
{
    const QRectF r = box.normalized();
    if (r.isEmpty())
        return;
    const QPointF c = r.center();
    // Only the direction from the centre matters, so the two points need not lie on the ellipse.
    const qreal a0 = std::atan2(start.y() - c.y(), start.x() - c.x()) * 180 / M_PI;
    const qreal a1 = std::atan2(end.y() - c.y(), end.x() - c.x()) * 180 / M_PI;
    // GDI runs counter-clockwise by default; the path's angles run clockwise on the page.
    qreal sweep = m_state.ArcClockwise ? a1 - a0 : a0 - a1;
    // Brings the sweep above 0 and up to 360, so equal directions give the full ellipse. Example:
    // from the right (0) to the top (-90), counter-clockwise gives 90, negated below, and
    // clockwise gives 270.
    while (sweep <= 0)
        sweep += 360;
    while (sweep > 360)
        sweep -= 360;
    if (!m_state.ArcClockwise)
        sweep = -sweep;

    TGPGraphicsPath path;
    if (kind == ArcPie) {
        path.AddPie(R(r), REAL(a0), REAL(sweep));
    } else {
        // A line of no length puts the current position into the path, and the arc is then joined
        // to it by a straight line.
        if (kind == ArcTo)
            path.AddLine(P(m_state.Position), P(m_state.Position));
        path.AddArc(R(r), REAL(a0), REAL(sweep));
        if (kind == ArcChord)
            path.CloseFigure();
    }
    // The end point must be read before DrawShape, which turns the path into device units while a
    // path is open; the position is logical.
    if (kind == ArcTo) {
        TGPPointF last;
        if (path.GetLastPoint(&last) == Ok)
            m_state.Position = last.ToQ();
        if (m_pathOpen) {
            DrawShape(path, false, false);
            return;
        }
    }
    DrawShape(path, kind == ArcChord || kind == ArcPie, true);
}

void TMetafileDc::SetPixel(QPointF p, ARGB color)
{
    if (m_pathOpen)
        return;
    const QPointF d = LogicalToTarget().map(p);
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()))
        return;
    // Without a transform the square below is exactly one target pixel, whatever the mapping.
    m_g.ResetTransform();
    const TGPSolidBrush brush(color);
    // Floor, not truncation, finds the pixel that holds the point on the negative side too: -0.5
    // belongs to pixel -1.
    m_g.FillRectangle(&brush, REAL(std::floor(d.x())), REAL(std::floor(d.y())), 1, 1);
}

void TMetafileDc::FillRegion(const QPainterPath& logicalArea, const TMetaBrush& brush)
{
    if (m_pathOpen || logicalArea.isEmpty())
        return;
    const QTransform toTarget = LogicalToTarget();
    if (!TakePaintBudget(toTarget.mapRect(logicalArea.controlPointRect())) || !PrepareTransform(toTarget))
        return;
    // Uses the brush passed in, not the selected one, and draws no outline.
    if (auto b = MakeBrush(brush, toTarget)) {
        TGPGraphicsPath path = TGPGraphicsPath::FromQPainterPath(logicalArea, FillModeOf(logicalArea));
        m_g.FillPath(b.get(), &path);
    }
}

QPainterPath TMetafileDc::RectsToPath(const std::vector<QRectF>& rects)
{
    // With the winding rule overlapping rectangles stay filled; the odd-even rule would leave
    // holes where two of them meet.
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    for (const QRectF& r : rects)
        if (!r.normalized().isEmpty())
            area.addRect(r.normalized());
    return area;
}

// ---- clip ---------------------------------------------------------------------------------

// Only the part of a clip area inside the base clip matters. Cutting it there, flattened no
// finer than its size calls for, keeps absurd areas (an ellipse a billion units wide) cheap.
QPainterPath TMetafileDc::VisiblePart(const QPainterPath& targetArea) const
{
    const QRectF bounds = targetArea.controlPointRect();
    // The margin of two pixels puts the cut edges outside the base clip, where they cannot show.
    const QRectF universe = m_baseClip.boundingRect().adjusted(-2, -2, 2, 2);
    QPainterPath result;
    result.setFillRule(targetArea.fillRule());
    if (!bounds.intersects(universe) || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return result;
    // The tolerance grows with the area: bounds of 1000 by 1000 get the minimum of 0.1, bounds of
    // 100,000 by 100,000 get 2 pixels.
    const qreal flatness = std::max<qreal>(0.1, (bounds.width() + bounds.height()) * 1e-5);
    result = TGPRegion::Polygonal(targetArea, flatness);
    // Intersecting paths is costly, so an area that already fits is left as it is.
    if (!universe.contains(bounds)) {
        QPainterPath cut;
        cut.addRect(universe);
        result = result.intersected(cut);
    }
    return result;
}

// Takes an area in device units and merges it into the clip, which is kept in target pixels. The
// charge grows with the elements of both areas, and a refused change leaves the old clip.
void TMetafileDc::CombineClip(const QPainterPath& deviceArea, uint32_t mode)
{
    if (deviceArea.elementCount() > kMaxClipElements || !IsUsable(m_deviceToTarget)
        || !TakeWork(kMetafileDrawingWork + m_state.Clip.elementCount() + deviceArea.elementCount()))
        return;
    bool infinite = false;
    // A state without a clip stands for the whole plane, so its empty path is passed along with a
    // flag that says infinite.
    m_state.Clip = TGPRegion::CombineAreas(m_state.Clip, !m_state.Clipped,
        VisiblePart(m_deviceToTarget.map(deviceArea)), false, CombineModeOf(mode), infinite);
    m_state.Clipped = !infinite;
    if (infinite)
        m_state.Clip = QPainterPath();
    ApplyClip();
}

void TMetafileDc::ApplyClip()
{
    // Files save and restore the context around every object; most restores keep the clip.
    if (m_clipApplied && m_appliedClipped == m_state.Clipped && m_appliedClip == m_state.Clip)
        return;
    // The copies are compared on the next call, so the clip of the graphics object must not be
    // changed elsewhere during the playing; the shortcut above would miss it.
    m_clipApplied = true;
    m_appliedClipped = m_state.Clipped;
    m_appliedClip = m_state.Clip;
    m_g.ResetTransform();
    const TGPGraphicsPath base = TGPGraphicsPath::FromQPainterPath(m_baseClip, FillModeOf(m_baseClip));
    // The base clip replaces everything first and the file's clip only narrows it, so a file
    // cannot paint outside its own area.
    m_g.SetClip(&base, CombineModeReplace);
    if (!m_state.Clipped)
        return;
    const TGPGraphicsPath meta = TGPGraphicsPath::FromQPainterPath(m_state.Clip, FillModeOf(m_state.Clip));
    m_g.SetClip(&meta, CombineModeIntersect);
}

void TMetafileDc::IntersectClipRect(const QRectF& box)
{
    QPainterPath area;
    area.addRect(box.normalized());
    CombineClip(LogicalToDevice().map(area), RgnAnd);
}

void TMetafileDc::ExcludeClipRect(const QRectF& box)
{
    QPainterPath area;
    area.addRect(box.normalized());
    CombineClip(LogicalToDevice().map(area), RgnDiff);
}

void TMetafileDc::OffsetClip(QPointF logicalOffset)
{
    if (!m_state.Clipped)
        return;
    const QTransform t = LogicalToTarget();
    // The difference of two mapped points keeps scale and rotation but drops the translation, as
    // is right for an offset.
    m_state.Clip.translate(t.map(logicalOffset) - t.map(QPointF(0, 0)));
    ApplyClip();
}

void TMetafileDc::SelectClipRegion(const QPainterPath* deviceArea, uint32_t mode)
{
    if (!deviceArea) {
        // No region together with RgnCopy removes the file's clip and leaves the base clip; with
        // another mode it has no effect.
        if (mode == RgnCopy) {
            m_state.Clipped = false;
            m_state.Clip = QPainterPath();
            ApplyClip();
        }
        return;
    }
    CombineClip(*deviceArea, mode);
}

// ---- text and pictures --------------------------------------------------------------------

void TMetafileDc::FillDeviceRect(const QRectF& logicalRect, ARGB color)
{
    const QTransform toTarget = LogicalToTarget();
    if (!TakePaintBudget(toTarget.mapRect(logicalRect)) || !PrepareTransform(toTarget))
        return;
    const TGPSolidBrush brush(color);
    m_g.FillRectangle(&brush, R(logicalRect));
}

void TMetafileDc::TextOut(const TMetaText& text)
{
    if (m_pathOpen)
        return;
    // The opaque rectangle is painted before the text, and also when there is no text at all.
    if (text.Rect && (text.Options & EtoOpaque))
        FillDeviceRect(*text.Rect, m_state.BkColor);
    if (text.Text.isEmpty())
        return;
    const QTransform toTarget = LogicalToTarget();
    // The empty rectangle makes the pixel charge small; text pays mainly by its number of
    // characters.
    if (!IsUsable(toTarget) || !m_g.Painter() || !TakePaintBudget(QRectF())
        || !TakeWork(kMetafileCharacterWork * double(text.Text.size())))
        return;
    TMetaText placed = text;
    // In this mode the text starts at the current position instead of its own reference point, and
    // the position then moves on by the advance, ready for the next piece.
    if (m_state.TextAlignValue & TaUpdateCp)
        placed.Reference = m_state.Position;
    const std::optional<ARGB> background
        = m_state.BkModeValue == BkOpaque ? std::optional<ARGB>(m_state.BkColor) : std::nullopt;
    const qreal advance = DrawMetafileText(*m_g.Painter(), LogicalToDevice(), m_deviceToTarget, m_state.Font,
        placed, m_state.TextAlignValue, m_state.TextColor, background);
    if (m_state.TextAlignValue & TaUpdateCp)
        m_state.Position.rx() += advance;
}

void TMetafileDc::Blit(const QRectF& dest, const QImage* image, const QRectF& source, uint32_t rop)
{
    if (m_pathOpen || dest.width() == 0 || dest.height() == 0)
        return;
    const QTransform toTarget = LogicalToTarget();
    if (!TakePaintBudget(toTarget.mapRect(dest)) || !PrepareTransform(toTarget))
        return;
    QPainter* painter = m_g.Painter();
    auto fillWith = [&](const TGPBrush* brush) {
        if (brush)
            m_g.FillRectangle(brush, R(dest));
    };
    // Paints through QPainter itself, because these operations need a composition mode. The area
    // is mapped by hand and the painter's transform reset, so a patterned brush needs toTarget
    // added to its own transform.
    auto rasterFill = [&](QPainter::CompositionMode mode, const TGPBrush* brush) {
        if (!painter || !brush)
            return;
        QBrush qbrush;
        if (!brush->GetQBrush(toTarget, qbrush))
            return;
        if (qbrush.style() != Qt::SolidPattern)
            qbrush.setTransform(qbrush.transform() * toTarget);
        painter->save();
        painter->resetTransform();
        painter->setCompositionMode(mode);
        QPainterPath area;
        area.addRect(dest.normalized());
        painter->fillPath(toTarget.map(area), qbrush);
        painter->restore();
    };

    // These operations need no source picture, so they are handled before the picture is checked.
    switch (rop) {
    case 0x00000042: { // BLACKNESS
        const TGPSolidBrush black(0xFF000000);
        fillWith(&black);
        return;
    }
    case 0x00FF0062: { // WHITENESS
        const TGPSolidBrush white(0xFFFFFFFF);
        fillWith(&white);
        return;
    }
    case 0x00F00021: // PATCOPY
        fillWith(MakeBrush(m_state.Brush, toTarget).get());
        return;
    case 0x005A0049: // PATINVERT
        // The temporary brush lives until the end of the full statement, so the raw pointer is
        // valid throughout the call.
        rasterFill(QPainter::RasterOp_SourceXorDestination, MakeBrush(m_state.Brush, toTarget).get());
        return;
    case 0x00550009: { // DSTINVERT
        const TGPSolidBrush white(0xFFFFFFFF);
        // Exclusive-or with white inverts each channel: 0x30 becomes 0xCF.
        rasterFill(QPainter::RasterOp_SourceXorDestination, &white);
        return;
    }
    default:
        break;
    }
    if (!image || image->isNull() || source.width() <= 0 || source.height() <= 0)
        return;

    std::optional<QPainter::CompositionMode> mode;
    QImage picture = *image;
    switch (rop) {
    case 0x00CC0020: // SRCCOPY
        break;
    case 0x00330008: // NOTSRCCOPY
        picture = picture.convertToFormat(QImage::Format_RGB32);
        picture.invertPixels();
        break;
    case 0x008800C6: // SRCAND
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case 0x00EE0086: // SRCPAINT
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case 0x00660046: // SRCINVERT
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    default:
        return;
    }
    const bool halftone = m_state.StretchMode == 4;
    // Without a composition mode this is a plain copy through the graphics object. The
    // interpolation is set each time, since an earlier picture may have left another.
    if (!mode) {
        m_g.SetInterpolationMode(
            halftone ? InterpolationModeHighQualityBilinear : InterpolationModeNearestNeighbor);
        const TGPBitmap bitmap(picture);
        m_g.DrawImage(&bitmap,
            TGPRectF(REAL(dest.x()), REAL(dest.y()), REAL(dest.width()), REAL(dest.height())),
            REAL(source.x()), REAL(source.y()), REAL(source.width()), REAL(source.height()), UnitPixel);
        return;
    }
    if (!painter)
        return;
    // Moves the source corner to zero, scales to the destination's size and moves to its corner.
    // Source x 60 in a part starting at 10, 100 wide, goes to 50 and, with a destination 200 wide
    // at 0, to 100. A negative destination size mirrors the picture.
    const QTransform sourceToTarget = QTransform::fromTranslate(-source.x(), -source.y())
        * QTransform::fromScale(dest.width() / source.width(), dest.height() / source.height())
        * QTransform::fromTranslate(dest.x(), dest.y()) * toTarget;
    painter->save();
    painter->setTransform(sourceToTarget);
    painter->setCompositionMode(*mode);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, halftone);
    painter->drawImage(source, picture.convertToFormat(QImage::Format_RGB32), source);
    painter->restore();
}

void TMetafileDc::AlphaBlend(
    const QRectF& dest, const QImage& image, const QRectF& source, uint8_t constantAlpha)
{
    if (m_pathOpen || dest.width() == 0 || dest.height() == 0 || image.isNull() || constantAlpha == 0
        || source.width() <= 0 || source.height() <= 0)
        return;
    const QTransform toTarget = LogicalToTarget();
    if (!TakePaintBudget(toTarget.mapRect(dest)) || !PrepareTransform(toTarget))
        return;
    QImage picture = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The pixels are premultiplied, so colour and alpha are scaled alike. Adding 127 rounds to
    // nearest: 200 at a constant alpha of 128 gives 25727 / 255, which is 100.
    if (constantAlpha < 255) {
        for (int y = 0; y < picture.height(); ++y) {
            auto* p = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb c = p[x];
                auto scaled = [&](int v) { return (v * constantAlpha + 127) / 255; };
                p[x] = qRgba(scaled(qRed(c)), scaled(qGreen(c)), scaled(qBlue(c)), scaled(qAlpha(c)));
            }
        }
    }
    m_g.SetInterpolationMode(
        m_state.StretchMode == 4 ? InterpolationModeHighQualityBilinear : InterpolationModeNearestNeighbor);
    // Turned back to plain alpha before the bitmap is made.
    const TGPBitmap bitmap(picture.convertToFormat(QImage::Format_ARGB32));
    m_g.DrawImage(&bitmap, TGPRectF(REAL(dest.x()), REAL(dest.y()), REAL(dest.width()), REAL(dest.height())),
        REAL(source.x()), REAL(source.y()), REAL(source.width()), REAL(source.height()), UnitPixel);
}

} // namespace metafile
