#include "base/rtf_render.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/rtf_layout.h"
#include "base/rtf_reader.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_string_format.h"

#include <memory>
#include <vector>

namespace {

constexpr double kScriptScale = 0.6;
constexpr double kFitTolerance = 1e-3;

// Made once: the layout measures and draws every piece alike, without wrapping and trimmed by
// character. The formats have no padding at the line ends: the layout sets word after word on
// its own, and a padding at either end of each would widen every gap between words and open
// one wherever the format changes inside a word or before punctuation.
TGPStringFormat MakePieceFormat(StringAlignment alignment)
{
    TGPStringFormat f(*TGPStringFormat::GenericTypographic());
    f.SetFormatFlags(StringFormatFlagsNoWrap);
    f.SetTrimming(StringTrimmingCharacter);
    f.SetAlignment(alignment);
    return f;
}

const TGPStringFormat& PieceFormat()
{
    static const TGPStringFormat format = MakePieceFormat(StringAlignmentNear);
    return format;
}

const TGPStringFormat& AlignedPieceFormat()
{
    static const TGPStringFormat format = MakePieceFormat(StringAlignmentFar);
    return format;
}

// Blanks are measured with nothing around them.
const TGPStringFormat& BlankFormat()
{
    static const TGPStringFormat format = [] {
        TGPStringFormat f(*TGPStringFormat::GenericTypographic());
        f.SetFormatFlags(f.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
        return f;
    }();
    return format;
}

// The renderer's font for the current run: the drawing-layer font and its metrics in twips.
class TFont {
public:
    TFont(TGPGraphics& graphics, const TRtfDocument& doc)
        : m_graphics(graphics)
        , m_doc(doc)
        , m_families(size_t(doc.Fonts.size()))
    {
    }

    // Nothing happens for the font that is already set.
    const TRtfFontMetrics& Set(const TRtfFontRequest& request)
    {
        if (m_font && request == m_request)
            return m_metrics;
        m_request = request;
        const TGPFontFamily& family = Family(request.FontNumber);
        const int style = NearestFontStyle(family, request.Style & FontStyleBoldItalic)
            | (request.Style & FontStyleStrikeout);
        const double size = request.Script == rsNormal ? request.Size : request.Size * kScriptScale;
        // One page unit is a twip times the zoom, so a point is 20 page units.
        const REAL pointsPerEm = REAL(size * 20 * m_graphics.GetPageScale());
        m_font = std::make_unique<TGPFont>(&family, pointsPerEm, style, UnitPoint);
        const double em = family.GetEmHeight(style);
        m_metrics.Ascent = em > 0 ? family.GetCellAscent(style) * size / em * 20 : 0;
        m_metrics.Descent = em > 0 ? family.GetCellDescent(style) * size / em * 20 : 0;
        if (request.Script == rsNormal) {
            m_metrics.LineHeight = m_font->GetHeight(&m_graphics);
        } else {
            const TGPFont full(
                &family, REAL(request.Size * 20 * m_graphics.GetPageScale()), style, UnitPoint);
            m_metrics.LineHeight = full.GetHeight(&m_graphics);
        }
        m_metrics.UnderlineThickness = m_metrics.LineHeight / 14;
        TGPRectF box;
        m_graphics.MeasureString(QStringLiteral(" "), m_font.get(), TGPPointF(0, 0), &BlankFormat(), &box);
        m_metrics.BlankWidth = box.Width;
        return m_metrics;
    }

    const TGPFont& Font() const { return *m_font; }

private:
    // The family of a font-table entry, "Arial" for faces that are not installed.
    const TGPFontFamily& Family(int number)
    {
        if (m_families.empty())
            return SharedArialFamily();
        const size_t index = number >= 0 && size_t(number) < m_families.size() ? size_t(number) : 0;
        if (!m_families[index]) {
            auto family = std::make_unique<TGPFontFamily>(m_doc.Fonts[qsizetype(index)]);
            if (!family->IsAvailable())
                family = std::make_unique<TGPFontFamily>(SharedArialFamily());
            m_families[index] = std::move(family);
        }
        return *m_families[index];
    }

    TGPGraphics& m_graphics;
    const TRtfDocument& m_doc;
    std::vector<std::unique_ptr<TGPFontFamily>> m_families;
    TRtfFontRequest m_request;
    std::unique_ptr<TGPFont> m_font;
    TRtfFontMetrics m_metrics;
};

class TGPRtfMeasurer : public TRtfMeasurer {
public:
    TGPRtfMeasurer(TGPGraphics& graphics, TFont& font)
        : m_graphics(graphics)
        , m_font(font)
    {
    }

    TRtfFontMetrics SetFont(const TRtfFontRequest& font) override { return m_font.Set(font); }

    TRtfFit Measure(const QString& text, double available) override
    {
        if (!(available > 0)) // a layout width of 0 would mean no limit
            return {};
        TGPRectF box;
        int fitted = 0;
        m_graphics.MeasureString(
            text, &m_font.Font(), TGPRectF(0, 0, REAL(available), 0), &PieceFormat(), &box, &fitted);
        // Trimming keeps one character even where it does not fit; the layout decides that.
        if (box.Width > available + kFitTolerance)
            return {};
        return { box.Width, fitted };
    }

    double Width(const QString& text) override
    {
        TGPRectF box;
        m_graphics.MeasureString(text, &m_font.Font(), TGPPointF(0, 0), &PieceFormat(), &box);
        return box.Width;
    }

private:
    TGPGraphics& m_graphics;
    TFont& m_font;
};

class TRtfPainter {
public:
    TRtfPainter(TGPGraphics& graphics, TFont& font)
        : m_graphics(graphics)
        , m_font(font)
    {
    }

    void Paint(const TRtfLayout& layout, double dy)
    {
        for (const TRtfLine& line : layout.Lines) {
            for (const TRtfHighlight& band : line.Highlights) {
                m_highlightBrush.SetColor(band.Color);
                m_graphics.FillRectangle(&m_highlightBrush, REAL(band.X), REAL(band.Top + dy),
                    REAL(band.Width), REAL(band.Height));
            }
            for (const TRtfPiece& piece : line.Pieces)
                PaintPiece(piece, dy);
            for (const TRtfUnderlineBar& bar : line.Underlines) {
                m_pen.SetColor(bar.Color);
                m_pen.SetWidth(REAL(bar.PenWidth));
                m_pen.SetDashStyle(bar.Dotted ? DashStyleDot : DashStyleSolid);
                m_graphics.DrawLine(&m_pen, REAL(bar.X1), REAL(bar.Y + dy), REAL(bar.X2), REAL(bar.Y + dy));
            }
        }
    }

private:
    void PaintPiece(const TRtfPiece& piece, double dy)
    {
        if (piece.Text.isEmpty())
            return;
        m_font.Set(piece.Font);
        m_textBrush.SetColor(piece.Color);
        if (piece.Aligned)
            m_graphics.DrawString(piece.Text, &m_font.Font(),
                TGPRectF(REAL(piece.X), REAL(piece.Top + dy), REAL(piece.Width), 0), &AlignedPieceFormat(),
                &m_textBrush);
        else
            m_graphics.DrawString(piece.Text, &m_font.Font(), TGPPointF(REAL(piece.X), REAL(piece.Top + dy)),
                &PieceFormat(), &m_textBrush);
    }

    TGPGraphics& m_graphics;
    TFont& m_font;
    TGPSolidBrush m_textBrush { 0xFF000000 };
    TGPSolidBrush m_highlightBrush { 0xFFFFFFFF };
    TGPPen m_pen { 0xFF000000, 1 };
};

} // namespace

TRtfUnitScale RtfUnitScale(Unit pageUnit, REAL pageScale, REAL dpiX)
{
    switch (pageUnit) {
    case UnitInch:
        return { 1440, pageScale };
    case UnitDocument:
        return { 1440.0 / 300, pageScale };
    case UnitMillimeter:
        return { 1440.0 / 254, 10.0 * pageScale }; // values in tenths of a millimetre
    case UnitPoint:
        return { 20, pageScale };
    default:
        return { dpiX > 0 ? 1440.0 / dpiX : 15, pageScale };
    }
}

double DrawRtfText(
    TGPGraphics& graphics, const QString& rtfText, const TGPRectF& rect, int vertAlignment, REAL angle)
{
    if (!rtfText.contains(u'{'))
        return 0;
    const GraphicsState state = graphics.Save();
    TGPMatrix world;
    graphics.GetTransform(&world);
    const QTransform& w = world.ToQ();
    const TRtfUnitScale scale
        = RtfUnitScale(graphics.GetPageUnit(), graphics.GetPageScale(), graphics.GetDpiX());
    const double left = (rect.X + w.dx()) * scale.TwipsPerUnit;
    const double top = (rect.Y + w.dy()) * scale.TwipsPerUnit;
    const double width = rect.Width * scale.TwipsPerUnit;
    const double height = rect.Height * scale.TwipsPerUnit;
    if (w.m11() == -1 && w.m22() == -1)
        angle += 180;

    graphics.ResetTransform();
    graphics.SetPageUnit(UnitPoint);
    graphics.SetPageScale(REAL(0.05 * scale.Zoom));
    graphics.TranslateTransform(REAL(left), REAL(top));
    if (angle != 0) {
        graphics.TranslateTransform(REAL(width / 2), REAL(height / 2));
        graphics.RotateTransform(-angle); // the graphics turns clockwise for positive angles
        graphics.TranslateTransform(REAL(-width / 2), REAL(-height / 2));
    }

    const TRtfDocument doc = ReadRtf(rtfText);
    TFont font(graphics, doc);
    TGPRtfMeasurer measurer(graphics, font);
    const TRtfLayout layout = LayoutRtf(doc, width, measurer);
    double dy = 0;
    if (layout.Height < height) {
        if (vertAlignment == rvaCentre)
            dy = (height - layout.Height) / 2;
        else if (vertAlignment == rvaBottom)
            dy = height - layout.Height;
    }
    TRtfPainter(graphics, font).Paint(layout, dy);
    graphics.Restore(state);
    return layout.Height;
}
