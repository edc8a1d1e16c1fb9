// What the frame field dialog draws itself: the corner samples, the cells of the line and
// pattern-line grids and the symbol metafile boxes.
#include "dialogs/layout/dlg_feld_rahmen.h"

#include "base/colour_names.h"
#include "base/formatting.h"
#include "base/osk_canvas.h"
#include "controls/bevel.h"
#include "dialogs/layout/dlg_feld_rahmen_grid.h"
#include "dialogs/layout/feld_rahmen_core.h"
#include "dialogs/layout/rahmen_muster_core.h"
#include "blends/band_blends.h"
#include "document/frames/corner_sample.h"
#include "document/frames/feld_rahmen.h"
#include "document/frames/pattern_frame.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_metafile.h"

#include <QPainter>
#include <QWidget>

namespace {

// Red is taken from the lowest byte, green from the second and blue from the third, so 0x0000FF
// comes out as pure red. ColorToRGB runs first because the shifts need a value that holds the
// three plain channels.
QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// "%.1f mm" with the decimal comma.
QString MillimetreText(int32_t tenths)
{
    // Dividing by 10.0 rather than 10 keeps the fraction: 15 tenths give 1.5 and not 1.
    return FormatUserNumber(tenths / 10.0, 1) + QStringLiteral(" mm");
}

// Sets no pen of its own, so the text takes the one the caller has set for the selected or
// unselected row.
void DrawLengthCell(QPainter& painter, const QRect& rect, int32_t tenths)
{
    painter.drawText(rect.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, MillimetreText(tenths));
}

// A swatch: the cell inset by 2 on grey for light colours, else white, with a 5-pixel line in
// the colour across its middle, 3 pixels from the left and 4 from the right.
void DrawColourLine(QPainter& painter, const QRect& rect, TColor colour)
{
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    painter.fillRect(inner, ToQColor(FrameSampleBackground(colour)));
    const int mid = inner.center().y();
    painter.fillRect(QRect(inner.left() + 3, mid - 2, inner.width() - 7, 5), ToQColor(colour));
}

// The line grid's column captions (the first column has none).
const char* const FrameLineHeaders[] = { "Dicke", "Farbe", "Abstand", "Ecken", "Größe" };

} // namespace

// The background comes from the brush already set on the canvas, so a caller must set that brush
// first. Both the grid cell and the drop-down list of corner styles draw through here.
void DrawCornerStyleSample(QPainter& canvas, const QRect& rect, int style, const QColor& penColor)
{
    canvas.fillRect(rect, canvas.brush());
    const int h = rect.height();
    // The sample is a centred square as high as the rectangle. A cell of 60 by 20 gives a square
    // of 20 starting 20 from the left, and the inset by 1 makes it 18.
    QRect square(rect.left() + (rect.width() - h) / 2, rect.top(), h, h);
    square.adjust(1, 1, -1, -1);
    // Only styles 0 to 16 are drawn. With any other number the cell keeps just its background,
    // which is why the fill comes before this test.
    if (style < 0 || style > 16)
        return;
    // The pen and the empty brush are for the sample alone; restoring the canvas gives the caller
    // its own brush back for later cells.
    canvas.save();
    canvas.setPen(QPen(penColor, 1, Qt::SolidLine));
    canvas.setBrush(Qt::NoBrush);
    DrawCornerSample(canvas, square, style);
    canvas.restore();
}

// Serves both grids, and takes its colours from the palette of DGLinien in either case. The
// headers array must hold a caption for each column after the first, since column 1 reads entry 0.
void TDlgFeldRahmen::DrawFixedCell(
    QPainter& painter, int col, int row, const QRect& rect, const char* const* headers)
{
    const QPalette& palette = DGLinien->palette();
    painter.fillRect(rect, palette.color(QPalette::Button));
    DrawBevel(painter, rect, bsBox, bsRaised, palette);
    painter.setPen(palette.color(QPalette::ButtonText));
    // Row 0 is tested first, so the corner cell, column 0 of row 0, gets its bevel but no text.
    if (row == 0) {
        if (col > 0)
            painter.drawText(rect, Qt::AlignCenter, QString::fromUtf8(headers[col - 1]));
    } else {
        painter.drawText(
            rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Linie %1").arg(row));
    }
}

// Draws from the field's list on each call and keeps nothing of its own, so an edit shows as soon
// as the grid repaints. The case numbers follow the order of FrameLineHeaders and must change
// together with it and with LineCellName.
void TDlgFeldRahmen::DrawLineCell(QPainter& painter, int col, int row, const QRect& rect, bool selected)
{
    if (row == 0 || col == 0) {
        DrawFixedCell(painter, col, row, rect, FrameLineHeaders);
        return;
    }
    TFeldRahmen* field = RahmenField();
    // Grid row 1 is list entry 0. A row past the end of the list, or a dialog without a field, is
    // left undrawn instead of reading outside the list.
    if (!field || row - 1 >= int(field->Linien.size()))
        return;
    const TRLinienInfo& line = field->Linien[size_t(row - 1)];
    const QPalette& palette = DGLinien->palette();
    const QColor back = palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor ink = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter.fillRect(rect, back);
    painter.setPen(ink);
    switch (col) {
    case 1:
        DrawLengthCell(painter, rect, line.Dicke);
        break;
    case 2: {
        // The mask drops the top byte, so 0x12345678 would be drawn as 0x345678.
        DrawColourLine(painter, rect, TColor(line.Farbe) & 0xFFFFFF);
        const QString percent = OpacityPercentText(line.Deckung);
        if (!percent.isEmpty()) {
            // The swatch covers the row's highlight, so the percentage is drawn in black whether
            // or not the row is selected.
            painter.setPen(Qt::black);
            painter.drawText(rect, Qt::AlignCenter, percent);
        }
        break;
    }
    case 3:
        DrawLengthCell(painter, rect, line.Abstand);
        break;
    case 4:
        // DrawCornerStyleSample fills the cell with the painter's brush; without this line the
        // row's background would be lost.
        painter.setBrush(back);
        DrawCornerStyleSample(painter, rect, line.Ecke, ink);
        break;
    case 5:
        DrawLengthCell(painter, rect, line.Groesse);
        break;
    default:
        break;
    }
}

// The spoken counterpart of DrawLineCell, reached through OnCellName. Header cells, unknown
// columns and rows beyond the list give an empty string.
QString TDlgFeldRahmen::LineCellName(int col, int row) const
{
    TFeldRahmen* field = RahmenField();
    if (!field || row < 1 || row > int(field->Linien.size()) || col < 1 || col > 5)
        return QString();
    const TRLinienInfo& line = field->Linien[size_t(row - 1)];
    QString shown;
    switch (col) {
    case 1:
        shown = MillimetreText(line.Dicke);
        break;
    case 2:
        shown = ColorToDisplayName(TColor(line.Farbe) & 0xFFFFFF, true);
        if (const QString percent = OpacityPercentText(line.Deckung); !percent.isEmpty())
            shown += u' ' + percent;
        break;
    case 3:
        shown = MillimetreText(line.Abstand);
        break;
    case 4:
        shown = CornerStyleName(line.Ecke);
        break;
    // Only column 5 gets here, because the test at the top lets through columns 1 to 5.
    default:
        shown = MillimetreText(line.Groesse);
        break;
    }
    // The row number goes in first; the caption and value then go in together, so a percent sign
    // inside the value cannot be taken for a place marker.
    return QStringLiteral("Linie %1, %2: %3").arg(row).arg(QString::fromUtf8(FrameLineHeaders[col - 1]), shown);
}

// Works like DrawLineCell, but on the list Muster and with four data columns. Columns 2 and 4 are
// the special ones: a colour sequence as bands, and a small rendering of the pattern itself.
void TDlgFeldRahmen::DrawPatternCell(QPainter& painter, int col, int row, const QRect& rect, bool selected)
{
    static const char* const headers[] = { "Dicke", "Farbe", "Abstand", "Muster" };
    if (row == 0 || col == 0) {
        DrawFixedCell(painter, col, row, rect, headers);
        return;
    }
    TFeldRahmen* field = RahmenField();
    if (!field || row - 1 >= int(field->Muster.size()))
        return;
    const TRMusterInfo& pattern = field->Muster[size_t(row - 1)];
    const QPalette& palette = DGMuster->palette();
    painter.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const TColor colour = TColor(pattern.Farbe) & 0xFFFFFF;
    switch (col) {
    case 1:
        DrawLengthCell(painter, rect, pattern.Dicke);
        break;
    case 2:
        // Bands need both the flag and at least one colour. If the flag is set while the list is
        // empty, the cell falls back to the single colour.
        if (pattern.Farbverlauf && !pattern.Farben.isEmpty()) {
            const QRect inner = rect.adjusted(2, 2, -2, -2);
            painter.fillRect(inner, Qt::white);
            const QList<TColor> colours = ExpandColorSequence(pattern.Farben, pattern.Oszillierend);
            const QRect cell = inner.adjusted(2, 2, -2, -2);
            const int count = int(colours.size());
            int index = 0;
            PaintColorBandsGDI(painter, ColorBandRect(cell, count), colours, index, count,
                ColorBandWidth(count, cell.width()));
        } else {
            DrawColourLine(painter, rect, colour);
        }
        break;
    case 3:
        DrawLengthCell(painter, rect, pattern.Abstand);
        break;
    case 4: {
        const QRect inner = rect.adjusted(2, 2, -2, -2);
        painter.fillRect(inner, Qt::white);
        const QRect cell = inner.adjusted(2, 2, -2, -2);
        // With Laenge 100, HoeheO 20, HoeheU 10 and Dicke 5 the page is 100 + 40 = 140 wide and 20
        // + 10 + 15 = 45 high.
        const double width = pattern.Laenge + 2.0 * pattern.HoeheO;
        const double height = pattern.HoeheO + pattern.HoeheU + 3.0 * pattern.Dicke;
        // A pattern without extent, or a cell too small for the two insets, keeps the plain white
        // box; no page is begun for it.
        if (width <= 0 || height <= 0 || cell.isEmpty())
            break;
        m_sampleCanvas->BeginPage(width, height, FrameSampleBackground(colour), 150);
        if (!m_sampleCanvas->Active())
            break;
        // The frame's rectangle is wider than the page by HoeheO on each side: in the example
        // above it runs from -20 to 160 on a page from 0 to 140.
        DrawPatternFrameOnOskCanvas(*m_sampleCanvas,
            QRectF(QPointF(-pattern.HoeheO, 0), QPointF(pattern.Laenge + 3.0 * pattern.HoeheO, height)),
            pattern);
        m_sampleCanvas->DrawTo(painter, cell);
        break;
    }
    default:
        break;
    }
}

// The white fill comes first, so a box with no working copy, or with a copy that has no picture,
// ends up blank rather than showing its former content. A picture is stretched to the full width
// and height of the box.
void TDlgFeldRahmen::DrawMetafileBox(QPainter& painter, QWidget* box, const TRSMetaInfo* work)
{
    painter.fillRect(box->rect(), Qt::white);
    const TGPMetafile* metafile = work ? work->Grafik() : nullptr;
    if (!metafile)
        return;
    TGPGraphics graphics(&painter);
    graphics.DrawImage(metafile, TGPRectF(0, 0, REAL(box->width()), REAL(box->height())));
}
