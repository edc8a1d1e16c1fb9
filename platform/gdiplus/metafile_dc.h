#pragma once
// The device context a metafile is played into: the GDI state the records change (mapping,
// world transform, selected objects, colours, modes, current position, path bracket, clip),
// the object table, and the drawing primitives both players share. Drawing goes to a
// TGPGraphics whose surface is the target; "device" below is the metafile's own reference
// device, which deviceToTarget maps onto the target.

#include "platform/gdiplus/gp_types.h"
#include "platform/gdiplus/metafile_budget.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

class TGPGraphics;
class TGPGraphicsPath;
class TGPBrush;
class TGPPen;

namespace metafile {

// GDI values the records carry.
enum MapMode : uint32_t {
    MmText = 1,
    MmLoMetric = 2,
    MmHiMetric = 3,
    MmLoEnglish = 4,
    MmHiEnglish = 5,
    MmTwips = 6,
    MmIsotropic = 7,
    MmAnisotropic = 8
};
enum BkMode : uint32_t { BkTransparent = 1, BkOpaque = 2 };
enum RegionMode : uint32_t { RgnAnd = 1, RgnOr = 2, RgnXor = 3, RgnDiff = 4, RgnCopy = 5 };
enum TextAlign : uint32_t {
    TaUpdateCp = 1,
    TaRight = 2,
    TaCenter = 6,
    TaHorizontalMask = 6,
    TaBottom = 8,
    TaBaseline = 24,
    TaVerticalMask = 24
};
enum TextOptions : uint32_t { EtoOpaque = 2, EtoClipped = 4, EtoGlyphIndex = 0x10, EtoPdy = 0x2000 };
enum ArcKind { ArcOpen, ArcChord, ArcPie, ArcTo };

// COLORREF (0x00BBGGRR) as opaque ARGB.
inline ARGB ColorRefToARGB(uint32_t c)
{
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

struct TMetaPen {
    uint32_t Style = 0; // PS_* style, end cap and join bits
    qreal Width = 0; // logical units; 0 draws one device pixel
    ARGB Color = 0xFF000000;
    bool Cosmetic = true;
    std::vector<qreal> UserDashes; // PS_USERSTYLE, in pen widths
    bool IsNull() const { return (Style & 0x0F) == 5; }
};

struct TMetaBrush {
    enum Kind { Solid, Null, Hatch, Pattern, MonoPattern };
    Kind BrushKind = Solid;
    ARGB Color = 0xFFFFFFFF;
    int HatchStyle = 0;
    QImage Tile; // pattern brushes
};

struct TMetaFont {
    qreal Height = 0; // logical units; negative: em height, positive: cell height
    qreal Width = 0;
    int Escapement = 0; // tenths of a degree, counter-clockwise
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t CharSet = 0;
    QString Face;
};

struct TMetaObject {
    enum Kind { Pen, Brush, Font, Palette, Region };
    Kind ObjectKind = Palette;
    TMetaPen PenValue;
    TMetaBrush BrushValue;
    TMetaFont FontValue;
    QPainterPath RegionValue; // logical units
};
using TMetaObjectPtr = std::shared_ptr<const TMetaObject>;

// Object table with a fixed number of slots, as the metafile header declares it.
class TObjectTable {
public:
    static constexpr uint32_t kMaxSlots = 65535;
    explicit TObjectTable(uint32_t slots);
    bool Put(uint32_t index, TMetaObjectPtr object);
    int PutInFirstFree(TMetaObjectPtr object); // WMF: lowest free slot, -1 when full
    TMetaObjectPtr Get(uint32_t index) const;
    void Remove(uint32_t index);

private:
    std::vector<TMetaObjectPtr> m_slots;
    // Candidates for the lowest free slot (a min-heap; taken slots are dropped lazily).
    std::vector<uint32_t> m_free;
    bool m_freeKnown = false;
};

struct TDcState {
    uint32_t MapModeValue = MmText;
    QPointF WindowOrg;
    QPointF ViewportOrg;
    QSizeF WindowExt { 1, 1 };
    QSizeF ViewportExt { 1, 1 };
    QTransform World;
    TMetaPen Pen;
    TMetaBrush Brush;
    TMetaFont Font;
    ARGB TextColor = 0xFF000000;
    ARGB BkColor = 0xFFFFFFFF;
    uint32_t BkModeValue = BkOpaque;
    uint32_t TextAlignValue = 0;
    uint32_t StretchMode = 1; // BLACKONWHITE; HALFTONE (4) smooths stretched pictures
    FillMode PolyFill = FillModeAlternate;
    bool ArcClockwise = false;
    qreal MiterLimit = 10;
    QPointF Position; // logical
    bool Clipped = false;
    QPainterPath Clip; // target pixels, flattened and cut to the visible area
};

// Text of one text-out record, in logical units.
struct TMetaText {
    QString Text;
    QPointF Reference;
    std::vector<qreal> Dx; // advance after each character; empty: the font's own
    uint32_t Options = 0;
    std::optional<QRectF> Rect;
};

class TMetafileDc {
public:
    // deviceToTarget maps the metafile's device units onto the target device; baseClip is in
    // target device pixels and bounds all drawing; devicePixelsPerMm is the reference device's
    // resolution (for the fixed mapping modes).
    TMetafileDc(TGPGraphics& graphics, const QTransform& deviceToTarget, const QPainterPath& baseClip,
        QSizeF devicePixelsPerMm);
    ~TMetafileDc();
    TMetafileDc(const TMetafileDc&) = delete;
    TMetafileDc& operator=(const TMetafileDc&) = delete;

    TDcState& State() { return m_state; }
    TObjectTable& Objects() { return *m_objects; }
    void SetObjectTable(uint32_t slots) { m_objects = std::make_unique<TObjectTable>(slots); }

    // Mapping. Zero extents are refused, as GDI does.
    void SetMapMode(uint32_t mode);
    void SetWindowExt(QSizeF ext);
    void SetViewportExt(QSizeF ext);
    void ScaleWindowExt(qreal xNum, qreal xDenom, qreal yNum, qreal yDenom);
    void ScaleViewportExt(qreal xNum, qreal xDenom, qreal yNum, qreal yDenom);
    // World transform: set (mode 4 of MODIFYWORLDTRANSFORM), or identity, left or right multiply.
    void ModifyWorldTransform(const QTransform& t, uint32_t mode);
    QTransform LogicalToDevice() const;
    QTransform LogicalToTarget() const { return LogicalToDevice() * m_deviceToTarget; }

    void SaveDc();
    void RestoreDc(int which); // negative: relative to the top; positive: absolute level

    void SelectObject(const TMetaObjectPtr& object);
    void SelectStockObject(uint32_t index);

    // Path bracket.
    void BeginPath();
    void EndPath() { m_pathOpen = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath() { PaintPath(true, false); }
    void StrokePath() { PaintPath(false, true); }
    void StrokeAndFillPath() { PaintPath(true, true); }
    void SelectClipPath(uint32_t mode);

    // Primitives in logical units.
    void MoveTo(QPointF p);
    void LineTo(QPointF p);
    void Polyline(const QPolygonF& points);
    void PolylineTo(const QPolygonF& points);
    void PolyBezier(const QPolygonF& points);
    void PolyBezierTo(const QPolygonF& points);
    void PolyPolygon(const std::vector<QPolygonF>& polygons);
    void PolyPolyline(const std::vector<QPolygonF>& polylines);
    void PolyDraw(const QPolygonF& points, const std::vector<uint8_t>& types);
    void Rectangle(const QRectF& box);
    void RoundRect(const QRectF& box, QSizeF corner);
    void Ellipse(const QRectF& box);
    void Arc(const QRectF& box, QPointF start, QPointF end, ArcKind kind);
    void SetPixel(QPointF p, ARGB color);
    void FillRegion(const QPainterPath& logicalArea, const TMetaBrush& brush);
    void PaintRegion(const QPainterPath& logicalArea) { FillRegion(logicalArea, m_state.Brush); }

    // Clip. Rectangles in logical units, regions in device units.
    void IntersectClipRect(const QRectF& box);
    void ExcludeClipRect(const QRectF& box);
    void OffsetClip(QPointF logicalOffset);
    void SelectClipRegion(const QPainterPath* deviceArea, uint32_t mode); // null: no region

    void TextOut(const TMetaText& text);

    // Blits. dest in logical units (may be mirrored), source in pixels of the image from its
    // top-left corner; no image for the pattern-only raster operations.
    void Blit(const QRectF& dest, const QImage* image, const QRectF& source, uint32_t rop);
    // Blends the picture over what is drawn by its alpha (premultiplied) and a constant alpha.
    void AlphaBlend(const QRectF& dest, const QImage& image, const QRectF& source, uint8_t constantAlpha);

    // Device area from RGNDATA rectangles is built by the players; this turns logical
    // rectangles into a path in the current logical units.
    static QPainterPath RectsToPath(const std::vector<QRectF>& rects);

    // Charges a record of this many bytes against the budget; false once the budget is used
    // up, and the player stops there.
    bool TakeRecordWork(uint64_t bytes);

private:
    bool TakeWork(double units);
    // Charges a drawing covering these target pixels against the paint budget; false (and
    // nothing drawn from then on) once the budget is used up.
    bool TakePaintBudget(const QRectF& targetBounds, qreal penWidth = 0);
    void DrawShape(TGPGraphicsPath& logicalPath, bool fill, bool stroke);
    void PaintPath(bool fill, bool stroke);
    bool PrepareTransform(const QTransform& worldToTarget);
    std::unique_ptr<TGPPen> MakePen(
        const TMetaPen& pen, const QTransform& worldToTarget, qreal widthScale) const;
    std::unique_ptr<TGPBrush> MakeBrush(const TMetaBrush& brush, const QTransform& worldToTarget) const;
    void CombineClip(const QPainterPath& deviceArea, uint32_t mode);
    QPainterPath VisiblePart(const QPainterPath& targetArea) const;
    void ApplyClip();
    void FillDeviceRect(const QRectF& logicalRect, ARGB color);
    void AppendToPath(const QPolygonF& logicalPoints, bool bezier, bool connect);
    qreal FixedModeScale() const;

    TGPGraphics& m_g;
    QTransform m_deviceToTarget;
    QPainterPath m_baseClip;
    QSizeF m_pixelsPerMm;
    TDcState m_state;
    std::vector<TDcState> m_saved;
    std::unique_ptr<TObjectTable> m_objects;
    bool m_clipApplied = false; // the graphics clip shows m_appliedClip
    bool m_appliedClipped = false;
    QPainterPath m_appliedClip;
    bool m_pathOpen = false;
    std::unique_ptr<TGPGraphicsPath> m_path; // device units
    TMetafileBudget m_ownBudget;
    TMetafileBudget* m_budget = &m_ownBudget; // the own one or the scope's
};

} // namespace metafile
