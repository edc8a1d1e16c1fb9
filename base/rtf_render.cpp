#include "base/rtf_render.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/rtf_layout.h"
#include "base/rtf_reader.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_glyph_text.h"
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
        // World units are twips: a point is 20 of them, at every resolution.
        m_font = std::make_unique<TGPFont>(&family, REAL(size * 20), style, UnitWorld);
        const double em = family.GetEmHeight(style);
        m_metrics.Ascent = em > 0 ? family.GetCellAscent(style) * size / em * 20 : 0;
        m_metrics.Descent = em > 0 ? family.GetCellDescent(style) * size / em * 20 : 0;
        if (request.Script == rsNormal) {
            m_metrics.LineHeight = m_font->GetHeight(&m_graphics);
        } else {
            const TGPFont full(&family, REAL(request.Size * 20), style, UnitWorld);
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
        // An aligned piece ends at its box's right edge; others start at their point.
        const TGPRectF box(REAL(piece.X), REAL(piece.Top + dy), piece.Aligned ? REAL(piece.Width) : 0, 0);
        const TGPStringFormat& format = piece.Aligned ? AlignedPieceFormat() : PieceFormat();
        // Into a PDF the piece goes as text of its font where the drawing layer can.
        if (FillStringAsText(m_graphics, piece.Text, m_font.Font(), box, format, piece.Color))
            return;
        m_textBrush.SetColor(piece.Color);
        m_graphics.DrawString(piece.Text, &m_font.Font(), box, &format, &m_textBrush);
    }

    TGPGraphics& m_graphics;
    TFont& m_font;
    TGPSolidBrush m_textBrush { 0xFF000000 };
    TGPSolidBrush m_highlightBrush { 0xFFFFFFFF };
    TGPPen m_pen { 0xFF000000, 1 };
};

} // namespace

double RtfTwipsPerUnit(Unit pageUnit, REAL dpiX)
{
    switch (pageUnit) {
    case UnitInch:
        return 1440;
    case UnitDocument:
        return 1440.0 / 300;
    case UnitMillimeter:
        return 1440.0 / 254; // values in tenths of a millimetre
    case UnitPoint:
        return 20;
    default:
        return dpiX > 0 ? 1440.0 / dpiX : 15;
    }
}

double DrawRtfText(
    TGPGraphics& graphics, const QString& rtfText, const TGPRectF& rect, int vertAlignment, REAL angle)
{
    return DrawRtfTextInUnits(graphics, rtfText, rect, RtfTwipsPerUnit(graphics.GetPageUnit(), graphics.GetDpiX()),
        vertAlignment, angle);
}

double DrawRtfTextInUnits(TGPGraphics& graphics, const QString& rtfText, const TGPRectF& rect,
    double twipsPerUnit, int vertAlignment, REAL angle)
{
    if (!rtfText.contains(u'{') || !(twipsPerUnit > 0))
        return 0;
    const double width = rect.Width * twipsPerUnit;
    const double height = rect.Height * twipsPerUnit;
    const GraphicsState state = graphics.Save();
    // The graphics keeps its transforms (zoom, a half turn, the device's resolution): the text
    // is laid out in twips and drawn in them, one world unit a twip.
    graphics.TranslateTransform(rect.X, rect.Y);
    if (angle != 0) {
        graphics.TranslateTransform(rect.Width / 2, rect.Height / 2);
        graphics.RotateTransform(-angle); // the graphics turns clockwise for positive angles
        graphics.TranslateTransform(-rect.Width / 2, -rect.Height / 2);
    }
    graphics.ScaleTransform(REAL(1 / twipsPerUnit), REAL(1 / twipsPerUnit));
    // Text that does not fit stays inside, as in a word processor's text frame.
    graphics.IntersectClip(TGPRectF(0, 0, REAL(width), REAL(height)));

    const TRtfDocument doc = ReadRtf(rtfText);
    TFont font(graphics, doc);
    TGPRtfMeasurer measurer(graphics, font);
    const TRtfLayout layout = LayoutRtf(doc, width, measurer, height);
    double dy = 0;
    if (layout.Complete && layout.Height < height) {
        if (vertAlignment == rvaCentre)
            dy = (height - layout.Height) / 2;
        else if (vertAlignment == rvaBottom)
            dy = height - layout.Height;
    }
    TRtfPainter(graphics, font).Paint(layout, dy);
    graphics.Restore(state);
    return layout.Height;
}
