#include "blends/gp_blend_painting.h"

#include "base/geometry.h"
#include "base/rounding.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_linear_gradient_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_path_gradient_brush.h"
#include "platform/gdiplus/gp_pdf_device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

struct TFocus {
    REAL X;
    REAL Y;
};

bool IsBrushKind(int kind)
{
    return (kind >= bfColor1 && kind <= bfHorzM) || (kind >= bfDiagTL && kind <= bfHorzR)
        || kind == bfDiagForew || kind == bfDiagBackw;
}

bool IsShapeKind(int kind)
{
    return kind >= bfSquareM && kind <= bfOval;
}

bool IsInOutKind(int kind)
{
    return kind == bfToOuter || kind == bfToInner;
}

std::unique_ptr<TGPLinearGradientBrush> ToMiddle(std::unique_ptr<TGPLinearGradientBrush> brush)
{
    static constexpr REAL Factors[] = { 0, 1, 0 };
    static constexpr REAL Positions[] = { 0, 0.5f, 1 };
    brush->SetBlend(Factors, Positions, 3);
    return brush;
}

std::unique_ptr<TGPLinearGradientBrush> DiagonalToMiddle(std::unique_ptr<TGPLinearGradientBrush> brush)
{
    static constexpr REAL Factors[] = { 0, 0.5f, 0.8f, 0.5f, 0 };
    static constexpr REAL Positions[] = { 0, 0.2f, 0.5f, 0.8f, 1 };
    brush->SetBlend(Factors, Positions, 5);
    return brush;
}

std::unique_ptr<TGPLinearGradientBrush> Linear(const TGPRectF& r, ARGB from, ARGB to, LinearGradientMode mode)
{
    return std::make_unique<TGPLinearGradientBrush>(r, from, to, mode);
}

std::unique_ptr<TGPLinearGradientBrush> Angled(const TGPRectF& r, ARGB c1, ARGB c2, REAL angle)
{
    return std::make_unique<TGPLinearGradientBrush>(r, c1, c2, angle, false);
}

// The solid or linear-gradient brush of a brush kind laid out over r.
// One unit beyond the clip on every side, so that no anti-aliased edge shows inside.
TGPRectF BlendPaintRect(const TGPRectF& rect)
{
    return TGPRectF(rect.X - 1, rect.Y - 1, rect.Width + 2, rect.Height + 2);
}

std::unique_ptr<TGPBrush> MakeKindBrush(int kind, const TGPRectF& r, ARGB c1, ARGB c2)
{
    switch (kind) {
    case bfColor1:
        return std::make_unique<TGPSolidBrush>(c1);
    case bfColor2:
        return std::make_unique<TGPSolidBrush>(c2);
    case bfVert:
        return Linear(r, c1, c2, LinearGradientModeVertical);
    case bfVertM:
        return ToMiddle(Linear(r, c1, c2, LinearGradientModeVertical));
    case bfHorz:
        return Linear(r, c1, c2, LinearGradientModeHorizontal);
    case bfHorzM:
        return ToMiddle(Linear(r, c1, c2, LinearGradientModeHorizontal));
    case bfDiagTL:
        return Angled(r, c1, c2, 45);
    case bfDiagTR:
        return Angled(r, c1, c2, 135);
    case bfDiagBL:
        return Angled(r, c1, c2, -45);
    case bfDiagBR:
        return Angled(r, c1, c2, 225);
    case bfVertR:
        return Linear(r, c2, c1, LinearGradientModeVertical);
    case bfHorzR:
        return Linear(r, c2, c1, LinearGradientModeHorizontal);
    case bfDiagForew:
        return DiagonalToMiddle(Linear(r, c1, c2, LinearGradientModeForwardDiagonal));
    case bfDiagBackw:
        return DiagonalToMiddle(Linear(r, c1, c2, LinearGradientModeBackwardDiagonal));
    default:
        return nullptr;
    }
}

// "Nach außen" has colour 2 on the outline and colour 1 in the centre, "nach innen" the reverse.
std::unique_ptr<TGPPathGradientBrush> MakeInOutBrush(const TGPGraphicsPath& path, int kind, ARGB c1, ARGB c2)
{
    auto brush = std::make_unique<TGPPathGradientBrush>(&path);
    const ARGB colors[] = { kind == bfToOuter ? c2 : c1, kind == bfToOuter ? c1 : c2 };
    static constexpr REAL Positions[] = { 0, 1 };
    brush->SetInterpolationColors(colors, Positions, 2);
    return brush;
}

void FillInOut(TGPGraphics& graphics, const TGPGraphicsPath& path, int kind, ARGB c1, ARGB c2)
{
    const auto brush = MakeInOutBrush(path, kind, c1, c2);
    graphics.FillPath(brush.get(), &path);
}

TGPRectF WholeUnits(const TGPRectF& r)
{
    return TGPRectF(REAL(RoundHalfEven(r.X)), REAL(RoundHalfEven(r.Y)), REAL(RoundHalfEven(r.Width)),
        REAL(RoundHalfEven(r.Height)));
}

enum class TAlign { Near, Centre, Far };

// The largest square inside r (whole units), placed by the alignments.
TGPRectF LargestSquare(const TGPRectF& r, TAlign horizontal, TAlign vertical)
{
    const int w = int(r.Width), h = int(r.Height);
    const int side = std::min(w, h);
    auto offset = [side](int length, TAlign align) {
        switch (align) {
        case TAlign::Near:
            return 0;
        case TAlign::Centre:
            return (length - side) / 2;
        case TAlign::Far:
            return length - side;
        }
        return 0;
    };
    return TGPRectF(
        r.X + REAL(offset(w, horizontal)), r.Y + REAL(offset(h, vertical)), REAL(side), REAL(side));
}

struct TBlendShape {
    TGPGraphicsPath Path;
    bool HasCentre = false;
    TGPPointF Centre;
};

TGPPointF Corner(const TGPRectF& r, bool right, bool bottom)
{
    return TGPPointF(right ? r.GetRight() : r.X, bottom ? r.GetBottom() : r.Y);
}

// The outline of a shape kind (6..19) over r, and for the corner kinds the corner of r that is
// the gradient's centre.
void BuildShape(int kind, const TGPRectF& r, TBlendShape& shape)
{
    const TGPRectF whole = kind <= bfCircular ? WholeUnits(r) : r;
    switch (kind) {
    case bfSquareM:
        shape.Path.AddRectangle(LargestSquare(whole, TAlign::Centre, TAlign::Centre));
        break;
    case bfSquareTL:
    case bfSquareTR:
    case bfSquareBL:
    case bfSquareBR: {
        const bool right = kind == bfSquareTR || kind == bfSquareBR;
        const bool bottom = kind == bfSquareBL || kind == bfSquareBR;
        shape.Path.AddRectangle(
            LargestSquare(whole, right ? TAlign::Far : TAlign::Near, bottom ? TAlign::Far : TAlign::Near));
        shape.HasCentre = true;
        shape.Centre = Corner(r, right, bottom);
        break;
    }
    case bfRectM:
        shape.Path.AddRectangle(whole);
        break;
    case bfRectTL:
    case bfRectTR:
    case bfRectBL:
    case bfRectBR:
        shape.Path.AddRectangle(whole);
        shape.HasCentre = true;
        shape.Centre = Corner(r, kind == bfRectTR || kind == bfRectBR, kind == bfRectBL || kind == bfRectBR);
        break;
    case bfCircular:
        shape.Path.AddEllipse(LargestSquare(whole, TAlign::Centre, TAlign::Centre));
        break;
    case bfElliptic:
        shape.Path.AddEllipse(r);
        break;
    case bfRounded:
    case bfOval: {
        const REAL radius = std::min(r.Width, r.Height) / (kind == bfRounded ? 10 : 2);
        AddRoundRectangle(shape.Path, r, radius, radius);
        break;
    }
    default:
        break;
    }
}

// The path-gradient kinds: colour 1 around the shape (except for the centred rectangle, which
// has no outside), the gradient from colour 1 on the outline to colour 2 at the centre inside.
// Two anti-aliased fills that meet along one outline each cover an edge pixel only in part, so
// the content beneath would show through there as a light seam. With both colours opaque,
// colour 1 goes under the whole rectangle: the gradient ends in colour 1 on its outline, so its
// edge blends into the same colour. Otherwise the outside is the rectangle with the shape as a
// hole and both fills are pixel-exact, so that every pixel belongs to exactly one of them.
void PaintShapeBlend(
    TGPGraphics& graphics, const TGPRectF& r, int kind, ARGB c1, ARGB c2, const TFocus* focus)
{
    TBlendShape shape;
    BuildShape(kind, r, shape);
    TGPStateGuard guard(graphics);
    const bool underlay = IsOpaqueColor(c1) && IsOpaqueColor(c2);
    if (!underlay)
        graphics.SetSmoothingMode(SmoothingModeNone);
    if (kind != bfRectM) {
        TGPGraphicsPath outside(FillModeAlternate);
        outside.AddRectangle(r);
        if (!underlay)
            outside.AddPath(&shape.Path, false);
        const TGPSolidBrush brush(c1);
        graphics.FillPath(&brush, &outside);
    }
    TGPPathGradientBrush brush(&shape.Path);
    brush.SetCenterColor(c2);
    int count = 1;
    brush.SetSurroundColors(&c1, &count);
    if (shape.HasCentre)
        brush.SetCenterPoint(shape.Centre);
    if (focus)
        brush.SetFocusScales(focus->X, focus->Y);
    // A path gradient paints nothing outside its outline: filling the outline is filling the
    // rectangle clipped to it.
    graphics.FillPath(&brush, &shape.Path);
}

// Colour i of the fan's 129: from colour 2 (0) to colour 1 (128), each channel rounded.
ARGB FanColor(ARGB c1, ARGB c2, int i)
{
    ARGB result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((c2 >> shift) & 0xFF);
        const int b = int((c1 >> shift) & 0xFF);
        const int channel = std::clamp(RoundHalfEven(a + i * (b - a) / 128.0), 0, 255);
        result |= ARGB(channel) << shift;
    }
    return result;
}

// The fan on a PDF, both colours opaque: colour i covers every angle from step i - 1 on round
// the far side, each over the one before. Readers smooth every edge; next to the centre a pixel
// holds dozens of the fan's thin triangles, and their smoothed edges let the ground show through
// by a share that changes with the distance, rings round the centre. Nested, each pixel is
// covered whole by the first colour and by every later one over the part it reaches, so only the
// edge between neighbouring colours is smoothed.
void PaintNestedFan(TGPGraphics& graphics, const TGPPointF& centre, double radius, ARGB color1, ARGB color2, int steps)
{
    constexpr double kMostPerVertex = std::numbers::pi / 4; // chords stay well outside the area
    TGPSolidBrush brush(0);
    std::vector<TGPPointF> wedge;
    for (int i = 1; i <= steps; ++i) {
        const double from = (i - 1) * std::numbers::pi / steps;
        const double span = 2 * (std::numbers::pi - from);
        const int pieces = std::max(1, int(std::ceil(span / kMostPerVertex)));
        wedge.assign(1, centre);
        for (int k = 0; k <= pieces; ++k) {
            const double angle = from + span * k / pieces;
            wedge.emplace_back(REAL(centre.X + radius * std::cos(angle)), REAL(centre.Y + radius * std::sin(angle)));
        }
        brush.SetColor(FanColor(color1, color2, i));
        graphics.FillPolygon(&brush, wedge.data(), int(wedge.size()));
    }
}

} // namespace

void PaintConicBlend(
    TGPGraphics& graphics, const TGPRectF& rect, ARGB color1, const TGPGraphicsPath* path, ARGB color2)
{
    constexpr int Steps = 128;
    TGPStateGuard guard(graphics);
    graphics.SetSmoothingMode(SmoothingModeHighSpeed);
    if (path)
        graphics.SetClip(path, CombineModeIntersect);
    else
        graphics.IntersectClip(rect);
    const double size = RoundHalfEven(std::max(rect.Width, rect.Height));
    const double radius = RoundHalfEven(std::sqrt(2 * size * size));
    const TGPPointF centre(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
    if (KeepsVectors(graphics) && IsOpaqueColor(color1) && IsOpaqueColor(color2)) {
        PaintNestedFan(graphics, centre, radius, color1, color2, Steps);
        return;
    }
    // On pixels (no smoothing) each pixel lies in exactly one triangle.
    TGPPointF previousUpper(REAL(centre.X + radius / 2), centre.Y);
    TGPPointF previousLower = previousUpper;
    const auto onCircle = [&](double step, bool upper) {
        const double angle = -step * std::numbers::pi / Steps;
        const REAL dy = REAL(radius * std::sin(angle));
        return TGPPointF(centre.X + REAL(radius * std::cos(angle)), upper ? centre.Y + dy : centre.Y - dy);
    };
    TGPSolidBrush brush(0);
    for (int i = 0; i <= Steps; ++i) {
        const TGPPointF upper = onCircle(i, true);
        const TGPPointF lower = onCircle(i, false);
        brush.SetColor(FanColor(color1, color2, i));
        const TGPPointF upperTriangle[] = { centre, previousUpper, upper };
        const TGPPointF lowerTriangle[] = { centre, previousLower, lower };
        graphics.FillPolygon(&brush, upperTriangle, 3);
        graphics.FillPolygon(&brush, lowerTriangle, 3);
        previousUpper = upper;
        previousLower = lower;
    }
}

void PaintGPBlend(TGPGraphics& graphics, const TGPRectF& rect, ARGB color1, REAL focusX, REAL focusY,
    bool useFocus, int kind, ARGB color2)
{
    TGPStateGuard guard(graphics);
    graphics.IntersectClip(rect);
    const TGPRectF r = BlendPaintRect(rect);
    if (IsBrushKind(kind)) {
        const auto brush = MakeKindBrush(kind, r, color1, color2);
        graphics.FillRectangle(brush.get(), r);
    } else if (kind == bfConic) {
        PaintConicBlend(graphics, r, color1, nullptr, color2);
    } else if (IsInOutKind(kind)) {
        TGPGraphicsPath path;
        path.AddRectangle(r);
        FillInOut(graphics, path, kind, color1, color2);
    } else if (IsShapeKind(kind)) {
        const TFocus focus { focusX, focusY };
        PaintShapeBlend(graphics, r, kind, color1, color2, useFocus ? &focus : nullptr);
    }
}

void PaintBlendInfo(TGPGraphics& graphics, const TGPRectF& rect, const TBlendInfo& blend)
{
    PaintGPBlend(graphics, rect, blend.Color1, 0, 0, false, blend.Kind, blend.Color2);
}

std::unique_ptr<TGPBrush> BlendBrushOver(const TGPRectF& rect, const TBlendInfo& blend)
{
    if (!IsBrushKind(blend.Kind))
        return nullptr;
    return MakeKindBrush(blend.Kind, BlendPaintRect(rect), blend.Color1, blend.Color2);
}

void PaintGPBlendInPath(
    TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPRectF& rect, const TBlendInfo& blend)
{
    const int kind = blend.Kind;
    if (IsBrushKind(kind)) {
        const auto brush = MakeKindBrush(kind, rect, blend.Color1, blend.Color2);
        graphics.FillPath(brush.get(), &path);
    } else if (kind == bfConic) {
        PaintConicBlend(graphics, rect, blend.Color1, &path, blend.Color2);
    } else if (IsInOutKind(kind)) {
        FillInOut(graphics, path, kind, blend.Color1, blend.Color2);
    } else if (IsShapeKind(kind)) {
        TGPStateGuard guard(graphics);
        graphics.SetClip(&path, CombineModeIntersect);
        PaintShapeBlend(graphics, rect, kind, blend.Color1, blend.Color2, nullptr);
    }
}

void PaintOldBlendInPath(
    TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPRectF& rect, const TOldBlendSettings& blend)
{
    TGPStateGuard guard(graphics);
    graphics.SetClip(&path, CombineModeIntersect);
    PaintGPBlend(graphics, rect, OldBlendColor1(blend), 0, 0, false, blend.Kind, OldBlendColor2(blend));
}

void PaintOldBlendInClipRect(
    TGPGraphics& graphics, const TGPRectF& clipRect, const TGPRectF& rect, const TOldBlendSettings& blend)
{
    TGPStateGuard guard(graphics);
    graphics.IntersectClip(clipRect);
    PaintGPBlend(graphics, rect, OldBlendColor1(blend), 0, 0, false, blend.Kind, OldBlendColor2(blend));
}
