#pragma once

#include <QPaintEngine>
#include <QPainter>

#include <functional>

class QPainterPath;
class QPdfWriter;
class QPen;
class QPointF;
class TGPGraphics;
class TGPGraphicsPath;
class TGPPen;

// Whether the painter draws into Qt's PDF writer, where pictures, text and clips take other
// roads than on pixels.
inline bool PaintsIntoPdf(const QPainter* painter)
{
    return painter && painter->isActive() && painter->paintEngine()
        && painter->paintEngine()->type() == QPaintEngine::Pdf;
}

// Whether what the graphics draws stays vectors and text (a PDF) rather than becoming pixels. An
// intricate clip paints through a picture, but only on raster devices: a graphics over a PDF
// always paints straight into it.
bool KeepsVectors(const TGPGraphics& graphics);

// Strokes a path of device coordinates into Qt's PDF writer, whose transform is the identity
// (and stays so), with its curves and on a grid of a hundredth of a point: the writer prints
// every coordinate with nine significant digits, most of them noise of the arithmetic, and
// whole numbers on that grid take about half the bytes of a page of outlined text.
void StrokeDevicePathIntoPdf(QPainter& painter, const QPainterPath& devicePath, const QPen& pen);

// Whether the graphics draws into a PDF where the pen's dashes have gaps that Ghostscript, which
// rasterises the page for many printers' queues, closes up at 300 dpi (gaps under two of its
// pixels): their outline as a clip or a shape there comes out nearly solid.
bool DashGapsCloseOnCoarseRasters(const TGPGraphics& graphics, const TGPPen& pen);
// Paints what `paint` draws (in the graphics' world) through the outline of such dashes (world
// coordinates) into the graphics' PDF: as pictures at the resolution of a fine printer with a
// mask of one bit, where readers paint pixels by their centres or average them, in tiles only
// where the outline reaches. A fill of any kind (blend, texture, hatch) keeps its place.
void PaintThroughDashMask(
    TGPGraphics& graphics, const TGPGraphicsPath& outline, const std::function<void(TGPGraphics&)>& paint);
// The same with the outline in device coordinates.
void PaintThroughDashMask(
    TGPGraphics& graphics, const QPainterPath& deviceOutline, const std::function<void(TGPGraphics&)>& paint);

// A soft shadow is one path filled several times, each copy moved a little and in its own
// colour. Into a PDF whose page content our compaction rewrites (a print job's parts), only the
// first copy goes through Qt's writer whole; each further copy is a mark: a path from the copy's
// first point to the two points below, far off any page, filled in the copy's colour. The
// compaction writes the first copy again under a move in the mark's place (base/pdf_page_content.h),
// so a copy is neither generated nor deflated nor read as a path of its own.
inline constexpr double kStepCopyMarkA[2] = { -7654321, -1234567 };
inline constexpr double kStepCopyMarkB[2] = { -1234567, -7654321 };

// The writer's pages are compacted with their marks written out: step copies go in as marks.
void MarkStepCopiesIn(QPdfWriter& writer);
// Whether the painter draws into such a writer.
bool MarksStepCopies(const QPainter* painter);
// The mark of a copy whose first point lies at `first` (device coordinates).
QPainterPath StepCopyMark(const QPointF& first);
