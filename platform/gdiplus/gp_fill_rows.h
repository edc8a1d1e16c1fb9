#pragma once
// Anti-aliased filling of large polygons in horizontal bands. Qt's anti-aliasing rasteriser
// slows down far more than linearly when one polygon's edges cross many pixels (a long slanted
// stripe across a printed page costs tens of milliseconds); cut into bands of a few rows, the
// same polygon fills in a fraction of the time with the same coverage, since every pixel row
// lies wholly inside one band.

class QBrush;
class QPainter;
class QPainterPath;
class QPen;

// Fills the path (device coordinates) with the brush on a painter whose transform is the
// identity; like QPainter::fillPath, but banded where that pays.
void FillDevicePath(QPainter& painter, const QPainterPath& path, const QBrush& brush);

// Strokes the path (device coordinates) with the pen on a painter whose transform is the
// identity; like QPainter::strokePath, but a wide anti-aliased stroke is filled banded.
void StrokeDevicePath(QPainter& painter, const QPainterPath& path, const QPen& pen);
// A dashed pen no wider than a device pixel: Qt's raster engine draws it with its hairline
// drawer, which rounds dashes and gaps to whole pixels.
bool DashesOfAPixelOrLess(const QPen& pen);
