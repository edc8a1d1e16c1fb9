#pragma once

#include <QPaintEngine>
#include <QPainter>

class QPainterPath;
class QPen;
class TGPGraphics;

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
