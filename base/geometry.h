#pragma once
// Small geometry routines of the drawing toolkit: rectangle arithmetic, fitting with kept
// aspect ratio, rotation of points and rectangles, hit tests, the rounded rectangle, path
// outlines and contours, replaying a path onto a device path, the exact bounds of text and
// breaking text into lines that fit a width (also on concentric arcs). Angles of points and
// rectangles are in radians, those of graphics transforms and arcs in degrees.

#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_region.h"
#include "platform/gdiplus/gp_string_format.h"
#include "platform/gdiplus/gp_types.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class TGPBitmap;
class TGPBrush;
class TGPPen;

struct TGPRectFEdges {
    REAL Left = 0;
    REAL Top = 0;
    REAL Right = 0;
    REAL Bottom = 0;
};

// ---- rectangles (grown by dx, dy: X - dx, Y - dy, Width + 2 dx, Height + 2 dy) ----------------

TGPRectF& InflateGPRectF(TGPRectF& rect, REAL dx, REAL dy);
TGPRectF& InflateGPRectFInt(TGPRectF& rect, int dx, int dy);
void InflatedGPRectF(const TGPRectF& rect, TGPRectF& copy, REAL dx, REAL dy);
void InflatedGPRectFInt(const TGPRectF& rect, int dx, int dy, TGPRectF& copy);
// The square of side 2 radius centred on `centre`.
TGPRectF SquareAround(const TGPPointF& centre, REAL radius);
void DeflateGPRectF(const TGPRectF& source, TGPRectF& dest, REAL dx, REAL dy);
// `rect` shrunk by `by` on every side.
TGPRectF DeflatedGPRectF(const TGPRectF& rect, REAL by);
void OffsetGPRectF(TGPRectF& rect, REAL dx, REAL dy);
// Move one edge; the left and top setters keep the opposite edge where it was.
void SetGPRectFLeft(TGPRectF& rect, REAL value);
void SetGPRectFTop(TGPRectF& rect, REAL value);
void SetGPRectFRight(TGPRectF& rect, REAL value);
void SetGPRectFBottom(TGPRectF& rect, REAL value);
void CentreGPRectFAt(TGPRectF& rect, const TGPPointF& point);
void GPRectFCentre(const TGPRectF& rect, TGPPointF& point);
void GPRectFToEdges(const TGPRectF& rect, TGPRectFEdges& edges);
// Size's width and height placed in outer: 0 left/top, 1 centred, 2 right/bottom.
void AlignGPRectF(const TGPRectF& outer, const TGPRectF& size, int hAlign, TGPRectF& rect, int vAlign);
// The largest rectangle with the source's aspect ratio inside dest, centred.
void FitGPRectFKeepAspect(const TGPRectF& source, const TGPRectF& dest, TGPRectF& rect);
void FitGPRectKeepAspect(const QRect& source, const QRect& dest, QRect& rect);
bool GPRectFInside(const TGPRectF& inner, const TGPRectF& outer);
// Edges included.
bool GPPointFInGPRectF(const TGPRectF& rect, const TGPPointF& point);
bool PointInGPRectF(const TGPRectF& rect, const QPoint& point);
void RotatedGPRectFBounds(const TGPRectF& rect, TGPRectF& bounds, REAL angle);
void RotatedGPRectFBoundsAbout(const TGPPointF& centre, const TGPRectF& rect, TGPRectF& bounds, REAL angle);

// ---- points -----------------------------------------------------------------------------------

void AddGPPointF(const TGPPointF& a, const TGPPointF& b, TGPPointF& c);
void RotateGPPointF(const TGPPointF& centre, const TGPPointF& point, TGPPointF& p, REAL angle);
REAL GPPointFDistance(const TGPPointF& a, const TGPPointF& b);
bool GPPointsNear(const TGPPointF& a, const TGPPointF& b, REAL limit);
// Direction from one point to another; straight up or down (+-pi/2) when dx is 0.
REAL GPPointFAngle(const TGPPointF& from, const TGPPointF& to);

// ---- regions and transforms -------------------------------------------------------------------

bool GPRegionsOverlap(const TGPRegion& a, const TGPRegion& b);
bool GPRegionsOverlapOn(const TGPGraphics& graphics, const TGPRegion& a, const TGPRegion& b);
// Rotates the world about the point (degrees); nothing for angle 0.
void RotateGraphicsAbout(TGPGraphics& graphics, const TGPPointF& point, REAL angleDegrees);
// Takes the rotation out of the world transform (also when it scales), so that text measured
// afterwards is measured unrotated.
void RemoveWorldRotation(TGPGraphics& graphics);

// ---- paths ------------------------------------------------------------------------------------

// One closed figure starting in the middle of the bottom edge; corners are quarter ellipses
// 2 rx wide and 2 ry high.
void AddRoundRectangle(TGPGraphicsPath& path, const TGPRectF& rect, REAL rx, REAL ry);
void GetPathOutlineBounds(const TGPGraphicsPath& path, TGPRectF& bounds);
// The first (or second) sub-path of the path widened by width and outlined: the inner and outer
// contours of lines and frames. Sets SharedPen's width.
void ExtractWidenedContour(const TGPGraphicsPath& path, TGPGraphicsPath& contour, bool first, REAL width);
void ExtractWidenedContourInv(const TGPGraphicsPath& path, TGPGraphicsPath& contour, bool second, REAL width);
// Scales the path about its bounds' centre so that the bounds grow by d on every side.
void GrowPathAboutCentre(TGPGraphicsPath& path, REAL d);
void FillPathAt(
    TGPGraphics& graphics, const TGPBrush& brush, const TGPGraphicsPath& path, const TGPPointF& offset);
void DrawPathOnBitmap(TGPBitmap& bitmap, const TGPPen& pen, const TGPGraphicsPath& path);

// A device's current path (GDI's path bracket), for stroking with the device's own pen.
class TDevicePath {
public:
    virtual ~TDevicePath() = default;
    virtual void BeginPath() = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void PolyBezierTo(const QPoint& c1, const QPoint& c2, const QPoint& end) = 0;
    virtual void CloseFigure() = 0;
    virtual void EndPath() = 0;
};

// Records the device path as a QPainterPath.
class TQPainterDevicePath : public TDevicePath {
public:
    void BeginPath() override { m_path = QPainterPath(); }
    void MoveTo(int x, int y) override { m_path.moveTo(x, y); }
    void LineTo(int x, int y) override { m_path.lineTo(x, y); }
    void PolyBezierTo(const QPoint& c1, const QPoint& c2, const QPoint& end) override
    {
        m_path.cubicTo(c1, c2, end);
    }
    void CloseFigure() override { m_path.closeSubpath(); }
    void EndPath() override { m_ended = true; }
    const QPainterPath& Path() const { return m_path; }
    bool Ended() const { return m_ended; }

private:
    QPainterPath m_path;
    bool m_ended = false;
};

// Replays the path (coordinates rounded) as the device's current path; always ends the path.
void SelectGPPathIntoDC(TDevicePath& dc, const TGPGraphicsPath& path);

// ---- text -------------------------------------------------------------------------------------

// The bounds of the text's characters (trailing spaces count when the text is blank), measured
// without the world rotation.
void MeasureTextRangeBounds(TGPGraphics& graphics, const QString& text, const TGPFont& font, TGPRectF& bounds,
    const TGPRectF& layoutRect);
void MeasureTextRangeBoundsFree(
    TGPGraphics& graphics, const QString& text, const TGPFont& font, TGPRectF& bounds);
// The advance used for wrapping (right edge of the character bounds), world transform as it is.
REAL MeasureTextWidth(const TGPGraphics& graphics, const TGPFont& font, const QString& text);

// A line taken by WrapTextLine: its text, its width, and the advance and length (in code units)
// of each cluster (a character with its marks, a surrogate pair, an emoji).
struct TTextLine {
    QString Text;
    REAL Width = 0;
    std::vector<REAL> Advances;
    std::vector<int> Lengths;
};

// How many characters of a line stay before a break at its last break character; 0 when it
// has none.
int FindLineBreak(const QString& line);
// Takes the next line of text from position (1-based) on, at most maxWidth wide, and appends
// it. With word wrap a line whose first character does not fit stays empty and the position
// does not move; without it the rest of the paragraph is cut and marked with an ellipsis.
void WrapTextLine(const TGPGraphics& graphics, const TGPFont& font, const TGPStringFormat& format,
    std::vector<TTextLine>& lines, bool wordWrap, REAL maxWidth, int& position, const QString& text);
// Lines for concentric arcs from startAngle to endAngle (degrees), the first on radius, each
// next one a line height further in, while the radius holds a line.
void LayoutTextOnArcs(const TGPGraphics& graphics, const TGPFont& font, const TGPStringFormat& format,
    std::vector<TTextLine>& lines, bool wordWrap, REAL startAngle, REAL endAngle, REAL radius,
    const QString& text);
// The style to use for a style 0..3 the family may lack.
int NearestFontStyle(const TGPFontFamily& family, int style);
