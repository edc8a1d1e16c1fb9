#include "base/gdip_stuff.h"

#include "platform/gdiplus/gp_graphics.h"

#include <QPainter>

#include <memory>

namespace {

struct TDashPattern {
    uint8_t Count;
    REAL Normal[6];
    REAL Inverted[6];
    REAL InvertedOffset;
};

// Lengths in pen widths. The inverted pattern is the exact complement of the normal one: its
// offset moves it onto the normal pattern's gaps. For kinds 12 to 16 that offset is half a
// period (one dash); a whole period would repeat the normal pattern and hide the gap fill.
constexpr TDashPattern DashPatterns[TGPExtPen::kMaxDashKind + 1] = {
    { 0, {}, {}, 0 },
    { 2, { 1, 1 }, { 1, 1 }, 1 },
    { 2, { 2, 1 }, { 1, 2 }, 1 },
    { 2, { 2, 2 }, { 2, 2 }, 2 },
    { 2, { 2, 3 }, { 3, 2 }, 3 },
    { 2, { 3, 1 }, { 1, 3 }, 1 },
    { 2, { 3, 2 }, { 2, 3 }, 2 },
    { 2, { 3, 3 }, { 3, 3 }, 3 },
    { 4, { 2, 1, 1, 1 }, { 1, 2, 1, 1 }, 1 },
    { 6, { 2, 1, 1, 1, 1, 1 }, { 1, 2, 1, 1, 1, 1 }, 1 },
    { 4, { 3, 1, 1, 1 }, { 1, 3, 1, 1 }, 1 },
    { 6, { 3, 1, 1, 1, 1, 1 }, { 1, 3, 1, 1, 1, 1 }, 1 },
    { 2, { 5, 5 }, { 5, 5 }, 5 },
    { 2, { 10, 10 }, { 10, 10 }, 10 },
    { 2, { 15, 15 }, { 15, 15 }, 15 },
    { 2, { 20, 20 }, { 20, 20 }, 20 },
    { 2, { 25, 25 }, { 25, 25 }, 25 },
};

struct TSharedObjects {
    TGPPen Pen { 0xFF000000, 1.0f };
    TGPExtPen ExtPen { 0xFF000000, 1.0f };
    TGPSolidBrush Brush { 0xFF000000 };
    TGPSolidBrush Brush2 { 0xFF000000 };
    TGPSolidBrush WhiteBrush { 0xFFFFFFFF };
    TGPSolidBrush GreyBrush { 0xFF808080 };
    TGPHatchBrush CheckerBrush { HatchStyleLargeCheckerBoard, 0xFFA9A9A9, 0xFFC0C0C0 };
    TGPStringFormat WordTrimFormat;
    TGPStringFormat CentredFormat;
    TGPStringFormat TypographicFormat { *TGPStringFormat::GenericTypographic() };
    TGPFontFamily ArialFamily { QStringLiteral("Arial") };
    TGPFontFamily DefaultFamily;
    TGPImageAttributes GreyAttributes;
    TGPPen FramePen { 0xFF000000, 1.0f };

    TSharedObjects()
    {
        WordTrimFormat.SetTrimming(StringTrimmingWord);
        CentredFormat.SetAlignment(StringAlignmentCenter);
        CentredFormat.SetLineAlignment(StringAlignmentCenter);
        GreyAttributes.SetColorMatrix(&GreyscaleColorMatrix());
    }
};

std::unique_ptr<TSharedObjects>& SharedObjectsSlot()
{
    static std::unique_ptr<TSharedObjects> slot;
    return slot;
}

TSharedObjects& Shared()
{
    auto& slot = SharedObjectsSlot();
    if (!slot)
        StartDrawingToolkit();
    return *slot;
}

} // namespace

// ---- extended pen -----------------------------------------------------------------------------

void TGPExtPen::SetDashKind(uint8_t kind)
{
    if (kind == m_dashKind)
        return;
    m_dashKind = kind;
    UpdateDashPattern();
}

void TGPExtPen::SetDashInverted(bool inverted)
{
    if (inverted == m_dashInverted)
        return;
    m_dashInverted = inverted;
    UpdateDashPattern();
}

void TGPExtPen::UpdateDashPattern()
{
    if (m_dashKind == 0) {
        SetDashStyle(DashStyleSolid);
        return;
    }
    SetDashStyle(DashStyleCustom);
    if (m_dashKind > kMaxDashKind)
        return; // keeps the previous pattern
    const TDashPattern& p = DashPatterns[m_dashKind];
    if (m_dashInverted) {
        SetDashOffset(p.InvertedOffset);
        SetDashPattern(p.Inverted, p.Count);
    } else {
        SetDashPattern(p.Normal, p.Count);
        SetDashOffset(0);
    }
}

QString DashKindName(uint8_t kind)
{
    if (kind > TGPExtPen::kMaxDashKind)
        return QString();
    const TDashPattern& p = DashPatterns[kind];
    switch (p.Count) {
    case 0:
        return QStringLiteral("Durchgehend");
    case 2:
        if (p.Normal[0] == 1 && p.Normal[1] == 1)
            return QStringLiteral("Punktiert");
        return QStringLiteral("Gestrichelt, Strich %1, Lücke %2").arg(p.Normal[0]).arg(p.Normal[1]);
    case 4:
        return QStringLiteral("Strich-Punkt, Strich %1").arg(p.Normal[0]);
    default:
        return QStringLiteral("Strich-Punkt-Punkt, Strich %1").arg(p.Normal[0]);
    }
}

uint8_t OldLineStyleToDashKind(int style)
{
    switch (style) {
    case 1:
        return 5;
    case 2:
        return 1;
    case 3:
        return 10;
    case 4:
        return 11;
    default:
        return 0;
    }
}

// ---- shared objects ---------------------------------------------------------------------------

void StartDrawingToolkit()
{
    auto& slot = SharedObjectsSlot();
    if (!slot)
        slot = std::make_unique<TSharedObjects>();
}

void StopDrawingToolkit()
{
    SharedObjectsSlot().reset();
}

TGPPen& SharedPen()
{
    return Shared().Pen;
}
TGPExtPen& SharedExtPen()
{
    return Shared().ExtPen;
}
TGPSolidBrush& SharedBrush()
{
    return Shared().Brush;
}
TGPSolidBrush& SharedWhiteBrush()
{
    return Shared().WhiteBrush;
}
TGPSolidBrush& SharedGreyBrush()
{
    return Shared().GreyBrush;
}
TGPHatchBrush& SharedCheckerBrush()
{
    return Shared().CheckerBrush;
}
TGPStringFormat& SharedWordTrimFormat()
{
    return Shared().WordTrimFormat;
}
TGPStringFormat& SharedCentredFormat()
{
    return Shared().CentredFormat;
}
TGPStringFormat& SharedTypographicFormat()
{
    return Shared().TypographicFormat;
}
const TGPFontFamily& SharedArialFamily()
{
    return Shared().ArialFamily;
}
const TGPFontFamily& DefaultFontFamily()
{
    return Shared().DefaultFamily;
}
const TGPFontFamily& SharedSansSerifFamily()
{
    return *TGPFontFamily::GenericSansSerif();
}
TGPImageAttributes& SharedGreyAttributes()
{
    return Shared().GreyAttributes;
}
const ColorMatrix& GreyscaleColorMatrix()
{
    static const ColorMatrix matrix = { {
        { 0.3f, 0.3f, 0.3f, 0.3f, 0 },
        { 0.59f, 0.59f, 0.59f, 0.59f, 0 },
        { 0.11f, 0.11f, 0.11f, 0.11f, 0 },
        { 0, 0, 0, 1, 0 },
        { 0, 0, 0, 0, 1 },
    } };
    return matrix;
}

// ---- shared-pen setters -----------------------------------------------------------------------

void SetSharedPen(ARGB color, DashStyle dashStyle, REAL width)
{
    TGPPen& pen = SharedPen();
    pen.SetColor(color);
    pen.SetWidth(width);
    pen.SetDashStyle(dashStyle);
    pen.SetDashCap(DashCapFlat);
}

void SetSharedPenColor(TColor color, DashStyle dashStyle, REAL width)
{
    SetSharedPen(ColorToARGB(color), dashStyle, width);
}

void SetSharedExtPen(ARGB color, uint8_t dashKind, REAL width)
{
    TGPExtPen& pen = SharedExtPen();
    pen.SetColor(color);
    pen.SetWidth(width);
    pen.SetDashKind(dashKind);
    pen.SetDashCap(DashCapFlat);
}

void DrawDashStyleSample(QPainter& canvas, DashStyle dashStyle, const QRect& rect, bool enabled)
{
    canvas.fillRect(rect, canvas.brush());
    TGPGraphics g(&canvas);
    g.SetPageUnit(UnitPixel);
    TGPPen pen(enabled ? 0xFF000000 : 0xFF808080, 3);
    pen.SetDashStyle(dashStyle);
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    const REAL y = REAL((rect.top() + rect.bottom() + 1) / 2); // (top + bottom) div 2 with exclusive bottom
    g.DrawLine(&pen, REAL(inner.left()), y, REAL(inner.right() + 1), y);
}
