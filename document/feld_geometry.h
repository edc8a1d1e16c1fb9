#pragma once
// Small routines that several field kinds share: the motif outlines that the line field
// repeats (as paths and as regions), a solid path filler, the embedded binary block of the
// field stream, an angle quadrant, the turned drawing of rich text, and which field kinds
// take a dropped picture as fill.

#include "base/rect_helpers.h"
#include "platform/gdiplus/gp_types.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class TFeldBasis;
class TGPGraphics;
class TGPGraphicsPath;
class TReader;
class TRegion;
class TWriter;

// Each adds one closed polygon to the path.
void AddDiamondPath(TGPGraphicsPath& path, const TGPRectF& r);
void AddHexagonPathH(TGPGraphicsPath& path, const TGPRectF& r);
void AddHexagonPathV(TGPGraphicsPath& path, const TGPRectF& r);
// The slants reach beyond the rectangle by its height (right, left) or width (down, up).
void AddSlantPathRight(TGPGraphicsPath& path, const TGPRectF& r);
void AddSlantPathLeft(TGPGraphicsPath& path, const TGPRectF& r);
void AddSlantPathDown(TGPGraphicsPath& path, const TGPRectF& r);
void AddSlantPathUp(TGPGraphicsPath& path, const TGPRectF& r);

// The same motifs as regions of whole pixels; the caller owns the region.
std::unique_ptr<TRegion> RectRegion(const TRect& r);
std::unique_ptr<TRegion> EllipseRegion(const TRect& r);
std::unique_ptr<TRegion> DiamondRegion(const TRect& r);
std::unique_ptr<TRegion> HexagonRegion(const TRect& r);
std::unique_ptr<TRegion> SlantRegionRight(const TRect& r);
std::unique_ptr<TRegion> SlantRegionLeft(const TRect& r);
std::unique_ptr<TRegion> PolygonRegion(const TPoint* points, int count);

// 0.01 mm to screen pixels.
TPoint HimetricToPixels(const TPoint& himetric);

// The embedded block: the byte 10, a 32-bit little-endian size and the bytes, outside the
// tagged values. The save routine writes the object into the given device.
using TSaveToDevice = std::function<void(QIODevice& device)>;
using TLoadFromDevice = std::function<void(QIODevice& device)>;
void WriteEmbeddedStream(TWriter& writer, const TSaveToDevice& save);
// False (the byte consumed) when no block marker follows; a size beyond the remaining bytes
// raises EReadError.
bool ReadEmbeddedStream(TReader& reader, const TLoadFromDevice& load);

// 1 for 46..135, 2 for 136..225 and -180..-136, 3 for 226..315 and -135..-46, else 0.
int AngleQuadrant(int degrees);

// The rich text into the rectangle, turned against the field's angle.
void DrawRtfTextTurned(
    TGPGraphics& graphics, const QString& rtfText, const TGPRectF& rect, REAL angle, int vertAlignment);

// Whether the field takes a dropped picture file as its fill.
bool AcceptsFillPicture(const TFeldBasis& field);
