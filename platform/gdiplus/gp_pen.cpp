/*
 * Keeps the attributes a stroke is drawn with and checks them as they are set; no drawing happens
 * here. Setters that refuse a value record it through Fail, and GetLastStatus hands that status
 * out once and resets it to Ok. The pen holds its own clone of a brush, never null, which the
 * colour and type queries inspect by its actual kind. Dash style and dash pattern are kept in
 * step: solid means an empty pattern, any other style a filled one.
 */
#include "platform/gdiplus/gp_pen.h"

#include <algorithm>

TGPPen::TGPPen(ARGB color, REAL width)
    : m_brush(new TGPSolidBrush(color))
    , m_width(width)
{
    if (!IsUsableWidth(width))
        m_lastStatus = InvalidParameter;
}

// A null brush still gives a pen with an opaque black one, because copying and GetPenType
// dereference m_brush unchecked; the status tells the caller.
TGPPen::TGPPen(const TGPBrush* brush, REAL width)
    : m_brush(brush ? brush->Clone() : new TGPSolidBrush(0xFF000000))
    , m_width(width)
{
    if (!brush || !IsUsableWidth(width))
        m_lastStatus = InvalidParameter;
}

// The brush is cloned since SetColor may recolour it in place, while custom caps are shared.
// m_lastStatus is left out, so a copy starts at Ok.
TGPPen::TGPPen(const TGPPen& other)
    : m_brush(other.m_brush->Clone())
    , m_width(other.m_width)
    , m_startCap(other.m_startCap)
    , m_endCap(other.m_endCap)
    , m_dashCap(other.m_dashCap)
    , m_lineJoin(other.m_lineJoin)
    , m_miterLimit(other.m_miterLimit)
    , m_dashStyle(other.m_dashStyle)
    , m_dashPattern(other.m_dashPattern)
    , m_dashOffset(other.m_dashOffset)
    , m_alignment(other.m_alignment)
    , m_compoundArray(other.m_compoundArray)
    , m_customStartCap(other.m_customStartCap)
    , m_customEndCap(other.m_customEndCap)
{
}

TGPPen& TGPPen::operator=(const TGPPen& other)
{
    if (this != &other) {
        // Cloning happens before this pen changes; after the swap, the old brush is freed with the
        // copy.
        TGPPen copy(other);
        std::swap(m_brush, copy.m_brush);
        m_width = copy.m_width;
        m_startCap = copy.m_startCap;
        m_endCap = copy.m_endCap;
        m_dashCap = copy.m_dashCap;
        m_lineJoin = copy.m_lineJoin;
        m_miterLimit = copy.m_miterLimit;
        m_dashStyle = copy.m_dashStyle;
        m_dashPattern = copy.m_dashPattern;
        m_dashOffset = copy.m_dashOffset;
        m_alignment = copy.m_alignment;
        m_compoundArray = copy.m_compoundArray;
        m_customStartCap = copy.m_customStartCap;
        m_customEndCap = copy.m_customEndCap;
    }
    return *this;
}

Status TGPPen::SetWidth(REAL width)
{
    m_width = width;
    return IsUsableWidth(width) ? Ok : Fail(InvalidParameter);
}

Status TGPPen::SetColor(ARGB color)
{
    // A solid brush is recoloured in place; any other kind is destroyed, which ends references
    // obtained from Brush().
    if (auto* solid = dynamic_cast<TGPSolidBrush*>(m_brush.get()))
        solid->SetColor(color);
    else
        m_brush.reset(new TGPSolidBrush(color));
    return Ok;
}

Status TGPPen::GetColor(ARGB* color) const
{
    const auto* solid = dynamic_cast<const TGPSolidBrush*>(m_brush.get());
    if (!color || !solid)
        return InvalidParameter;
    *color = solid->GetColor();
    return Ok;
}

PenType TGPPen::GetPenType() const
{
    switch (m_brush->GetType()) {
    case BrushTypeSolidColor:
        return PenTypeSolidColor;
    case BrushTypeHatchFill:
        return PenTypeHatchFill;
    case BrushTypeTextureFill:
        return PenTypeTextureFill;
    case BrushTypePathGradient:
        return PenTypePathGradient;
    case BrushTypeLinearGradient:
        return PenTypeLinearGradient;
    }
    return PenTypeUnknown;
}

Status TGPPen::SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap)
{
    m_startCap = startCap;
    m_endCap = endCap;
    return SetDashCap(dashCap);
}

Status TGPPen::SetDashCap(DashCap cap)
{
    // GDI+ knows no other dash caps; anything else draws flat.
    m_dashCap = (cap == DashCapRound || cap == DashCapTriangle) ? cap : DashCapFlat;
    return Ok;
}

Status TGPPen::SetLineJoin(LineJoin join)
{
    m_lineJoin = join;
    return Ok;
}

Status TGPPen::SetMiterLimit(REAL limit)
{
    m_miterLimit = std::max(limit, 1.0f);
    return Ok;
}

Status TGPPen::SetDashStyle(DashStyle style)
{
    switch (style) {
    case DashStyleSolid:
        m_dashPattern.clear();
        break;
    case DashStyleDash:
        m_dashPattern = { 3, 1 };
        break;
    case DashStyleDot:
        m_dashPattern = { 1, 1 };
        break;
    case DashStyleDashDot:
        m_dashPattern = { 3, 1, 1, 1 };
        break;
    case DashStyleDashDotDot:
        m_dashPattern = { 3, 1, 1, 1, 1, 1 };
        break;
    case DashStyleCustom:
        // Custom keeps the pattern already there: after Dash it stays 3, 1, while after Solid it
        // becomes 1, 1.
        if (m_dashPattern.empty())
            m_dashPattern = { 1, 1 };
        break;
    default:
        // Returns before m_dashStyle is touched, so an unknown style leaves the pen as it was.
        return Fail(InvalidParameter);
    }
    m_dashStyle = style;
    return Ok;
}

Status TGPPen::SetDashPattern(const REAL* dashArray, int count)
{
    if (!dashArray || count <= 0)
        return Fail(InvalidParameter);
    // Written as a negation so that NaN is refused along with zero and negatives, before anything
    // is stored.
    for (int i = 0; i < count; ++i)
        if (!(dashArray[i] > 0))
            return Fail(InvalidParameter);
    m_dashPattern.assign(dashArray, dashArray + count);
    m_dashStyle = DashStyleCustom;
    return Ok;
}

Status TGPPen::SetDashOffset(REAL offset)
{
    m_dashOffset = offset;
    return Ok;
}

Status TGPPen::SetAlignment(PenAlignment alignment)
{
    m_alignment = alignment;
    return Ok;
}

Status TGPPen::SetCompoundArray(const REAL* compoundArray, int count)
{
    if (!compoundArray || count < 2 || count % 2 != 0)
        return Fail(InvalidParameter);
    // Equal neighbours pass, falling ones don't: 0, 0.3, 0.7, 1 is taken, but 0, 0.5, 0.4, 1 fails
    // at the third value.
    for (int i = 0; i < count; ++i)
        if (!(compoundArray[i] >= 0 && compoundArray[i] <= 1)
            || (i > 0 && compoundArray[i] < compoundArray[i - 1]))
            return Fail(InvalidParameter);
    m_compoundArray.assign(compoundArray, compoundArray + count);
    return Ok;
}

Status TGPPen::SetCustomStartCap(const TGPCustomLineCap* cap)
{
    // Pens copied earlier keep the previous cap, as only this pen's share is dropped. m_startCap
    // stays untouched beneath it.
    m_customStartCap.reset(cap ? cap->Clone() : nullptr);
    return Ok;
}

Status TGPPen::SetCustomEndCap(const TGPCustomLineCap* cap)
{
    m_customEndCap.reset(cap ? cap->Clone() : nullptr);
    return Ok;
}
