/*
 * Paints effects around vector paths: outlines, extrusions, glows, halos, soft edges, shadows and
 * background plates. Softness comes largely from laying many translucent strokes or shifted copies
 * of one path over each other, so that colour builds up where more of them overlap; the blurred
 * shadow and the glowing plate are made as pictures instead. Shadow pictures that are costly to
 * build go through a cache, under a key made from everything they are drawn from. Solid fills
 * share one brush, so its colour is set before it is used. Changes to the caller's clip, transform
 * or quality settings are bracketed by a save and a restore.
 */
#include "base/path_effects.h"

#include "base/effect_pictures.h"
#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/pixel_effects.h"
#include "base/pixel_operations.h"
#include "base/rounding.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_fill_rows.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path_gradient_brush.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_region.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Saves the state with anti-aliasing and bicubic interpolation set, restores it on the way out.
class TEffectState {
public:
    // The state is saved before the modes change, so the destructor also undoes transforms made
    // during the object's life; FillPathExtruded relies on this for its translations.
    explicit TEffectState(TGPGraphics& graphics)
        : m_graphics(graphics)
        , m_state(graphics.Save())
    {
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    }
    ~TEffectState() { m_graphics.Restore(m_state); }
    TEffectState(const TEffectState&) = delete;
    TEffectState& operator=(const TEffectState&) = delete;

private:
    TGPGraphics& m_graphics;
    GraphicsState m_state;
};

// With a miter limit of 2, corners sharper than 60 degrees have their tip cut, because the miter
// there would be longer than twice the pen width. A right angle, at about 1.41 times, keeps its
// point.
void SetJoin(TGPPen& pen, bool round)
{
    if (round) {
        pen.SetLineJoin(LineJoinRound);
    } else {
        pen.SetLineJoin(LineJoinMiterClipped);
        pen.SetMiterLimit(2);
    }
}

// Running total of strokes and copies drawn by the stepped effects, read through PathEffectSteps.
// It is not reset here, so a caller measures one effect by the difference of two readings.
uint64_t g_effectSteps = 0;

// Strokes count times with widths start, start + 2, ...
void StrokeWidening(TGPGraphics& graphics, TGPPen& pen, const TGPGraphicsPath& path, int count, REAL start)
{
    // A pen is centred on the path, so 2 more in width reach one unit further on each side. Start
    // 4 and count 3 give widths 4, 6 and 8; the strip next to the path gets all three layers, the
    // outermost just one.
    for (int i = 0; i < count; ++i) {
        pen.SetWidth(start + REAL(2 * i));
        graphics.DrawPath(&pen, &path);
    }
    g_effectSteps += uint64_t(count);
}

// Strokes of widening pens share the alpha of the colour among count strokes; above that
// alpha every stroke is transparent and only costs time.
int WideningAlpha(ARGB color, int count)
{
    // An opaque colour over 10 strokes gives 25 for each, over 300 strokes 0. Callers take 0 as a
    // sign to leave the soft part out, which also covers a count of zero or less.
    return count > 0 ? int(color >> 24) / count : 0;
}

// The copies of an extrusion are at most this many; more only happen on coordinates far
// beyond any page and leave the near copies, which are drawn, unchanged.
constexpr double kMaxExtrusionSteps = 16384;

// Range of copy numbers i for which a copy moved by start + i * step (step +1 or -1) along one
// axis still meets the visible extent; the others change no pixel.
void VisibleCopies(double low, double high, double start, double step, double visibleLow, double visibleHigh,
    double& first, double& last)
{
    // Copy i spans low + start + i * step to high + start + i * step, and solving for i gives the
    // two limits. For a step of -1 they change places and sign: with a span of 0 to 10, start 5
    // and a visible extent of 0 to 8, -15 and 3 become -3 and 15.
    double from = visibleLow - high - start, to = visibleHigh - low - start;
    if (step < 0)
        std::swap(from, to), from = -from, to = -to;
    // An unbounded extent cannot limit the copies, so the range stays as it was.
    if (!std::isfinite(from) || !std::isfinite(to))
        return;
    // The range is narrowed, not replaced, so one call per axis leaves the copies visible on both.
    // If there are none, first ends up above last.
    first = std::max(first, std::ceil(from));
    last = std::min(last, std::floor(to));
}

// Bitmaps of the effects are at most this many pixels on a side and in all (a whole page in
// tenths of a millimetre several times over); larger shadows are not drawn.
constexpr REAL kMaxEffectBitmapSide = 16384;
// This equals 33554432 pixels, or 128 MiB at four bytes each. A bitmap with one side at the full
// 16384 can therefore be at most 2048 on the other.
constexpr double kMaxEffectBitmapPixels = double(1 << 25);

// Written as positive comparisons, so a NaN size is refused as well.
bool UsableBitmapSize(REAL width, REAL height)
{
    return width >= 1 && height >= 1 && width <= kMaxEffectBitmapSide && height <= kMaxEffectBitmapSide
        && double(width) * height <= kMaxEffectBitmapPixels;
}

} // namespace

// Two Bezier curves run from the top centre down the left side to the bottom centre and back up
// the right. The control points stand w / 6 outside the rectangle so that the curves just touch
// its sides: with x 0 and w 60 the left curve's middle lies at 30 / 4 + 3 * (-10) / 4 = 0. The
// right controls also overshoot by h / 4 vertically, which makes that side fuller.
void AddPetalFigure(const TGPRectF& rect, const TGPPointF& centre, TGPGraphicsPath& path, REAL angle)
{
    const REAL x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
    const REAL cx = x + w / 2, r = x + w, b = y + h;
    TGPPointF p[7] = {
        { cx, y },
        { x - w / 6, y + h / 2 },
        { x - w / 6, y + h / 2 },
        { cx, b },
        { r + w / 6, b + h / 4 },
        { r + w / 6, y - h / 4 },
        { cx, y },
    };
    if (angle != 0)
        for (TGPPointF& point : p)
            RotateGPPointF(centre, point, point, angle);
    // Opening and closing a figure of its own keeps the petal from being joined to whatever the
    // path already holds.
    path.StartFigure();
    path.AddBeziers(p, 7);
    path.CloseFigure();
}

void DrawPathDoubleOutline(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB innerColor,
    bool roundJoin, REAL outerWidth, REAL innerWidth, ARGB outerColor)
{
    TEffectState state(graphics);
    // Half of a pen falls on each side of the path, hence the doubling. With an outer width of 3
    // and an inner width of 2 the strokes are 10 and 4 wide, and the second leaves a 3 unit rim of
    // the outer colour on both sides. The wide stroke must come first, or it would cover the
    // narrow one.
    TGPPen pen(outerColor, 2 * (outerWidth + innerWidth));
    SetJoin(pen, roundJoin);
    graphics.DrawPath(&pen, &path);
    pen.SetColor(innerColor);
    pen.SetWidth(2 * innerWidth);
    graphics.DrawPath(&pen, &path);
}

void FillPathExtruded(
    TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, int direction, bool fade, REAL depth)
{
    // The negated comparison also catches NaN, for which a plain test of depth <= 0 would be
    // false.
    if (!(depth > 0) || !std::isfinite(depth))
        return;
    REAL sx = depth, sy = depth, tx = -1, ty = -1;
    // Each case pairs a start offset with steps of the opposite sign, so that the copies move back
    // towards the shape. With y growing downwards the default starts at the lower right, 1 at the
    // lower left, 2 at the upper left and 3 at the upper right.
    switch (direction) {
    case 1:
        sx = -depth, sy = depth, tx = 1, ty = -1;
        break;
    case 2:
        sx = -depth, sy = -depth, tx = 1, ty = 1;
        break;
    case 3:
        sx = depth, sy = -depth, tx = -1, ty = 1;
        break;
    default:
        break;
    }
    int stepAlpha = 0;
    if (fade) {
        // Depth 10 gives 26 per copy, so the copies rise through 26, 52 and so on up to 234, and
        // the tenth is capped at 255. From a depth of 510 on the step rounds to 0.
        stepAlpha = uint8_t(RoundHalfEven(255.0 / depth));
        if (stepAlpha == 0)
            return; // every copy transparent
    }
    // One copy per unit of depth started, copy i at the start offset plus i steps.
    double first = 0, last = std::ceil(double(depth)) - 1;
    TGPRectF bounds, visible;
    path.GetBounds(&bounds);
    graphics.GetVisibleClipBounds(&visible);
    VisibleCopies(bounds.X, bounds.GetRight(), sx, tx, visible.X, visible.GetRight(), first, last);
    VisibleCopies(bounds.Y, bounds.GetBottom(), sy, ty, visible.Y, visible.GetBottom(), first, last);
    if (!(first <= last))
        return;
    // Raising first drops the far end of the range and keeps the copies next to the shape.
    first = std::max(first, last - (kMaxExtrusionSteps - 1));
    const int count = int(last - first) + 1;

    TEffectState state(graphics);
    // One jump leads to the first copy drawn, and the loop then moves a single step at a time. The
    // sum is formed in double so that a large copy number does not lose the fraction before the
    // conversion.
    graphics.TranslateTransform(REAL(double(sx) + first * tx), REAL(double(sy) + first * ty));
    if (!fade)
        SharedBrush().SetColor(color);
    for (int k = 0; k < count; ++k) {
        // The alpha follows the copy's number in the full series, not its place in this loop, so
        // skipping unseen copies does not change the shade of the rest. With a step of 26 and
        // first at 3, the first copy drawn gets 104.
        if (fade)
            SharedBrush().SetColor(WithAlpha(color, int(std::min((first + k + 1) * stepAlpha, 255.0))));
        graphics.FillPath(&SharedBrush(), &path);
        graphics.TranslateTransform(tx, ty);
    }
    g_effectSteps += uint64_t(count);
}

// Lays strokes of width 1 up to the rounded-up radius over each other. A radius of 10 means ten
// strokes of alpha 59, the widest reaching 5 units to each side of the path. A zero, negative, NaN
// or too large radius draws nothing.
void DrawPathGlow(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, REAL radius)
{
    // From 598 strokes on the alpha 597 div count is 0: nothing would show.
    constexpr int kMaxGlowStrokes = 597;
    if (!(radius > 0) || !(radius <= kMaxGlowStrokes))
        return;
    const int count = int(std::ceil(double(radius)));
    TEffectState state(graphics);
    TGPPen pen(WithAlpha(color, 597 / count), 1);
    pen.SetLineJoin(LineJoinRound);
    for (int i = 1; i <= count; ++i) {
        pen.SetWidth(REAL(i));
        graphics.DrawPath(&pen, &path);
    }
    g_effectSteps += uint64_t(count);
}

// The glow goes down first and the letters are filled over it, hiding the part of the glow that
// falls inside them. If the radius is out of range the text is still filled. The fill happens
// after DrawPathGlow has restored the state, so it uses the caller's own smoothing mode.
void DrawTextGlow(TGPGraphics& graphics, const QString& text, const TGPFontFamily& family, REAL radius,
    ARGB glowColor, ARGB textColor, const TGPStringFormat& format, const TGPRectF& layoutRect, int fontStyle,
    REAL emSize)
{
    TGPGraphicsPath path;
    path.AddString(text, &family, fontStyle, emSize, layoutRect, &format);
    DrawPathGlow(graphics, path, glowColor, radius);
    SharedBrush().SetColor(textColor);
    graphics.FillPath(&SharedBrush(), &path);
}

// The share of size given by factor is a solid core and the rest fades out. Size 10 with factor
// 0.6 gives a core reaching 6 units to each side, and four soft strokes of widths 12, 14, 16 and
// 18 with a quarter of the colour's alpha each.
void DrawPathSoftEdge(
    TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, bool roundJoin, REAL factor, REAL size)
{
    TEffectState state(graphics);
    const REAL inner = size * factor;
    const int count = RoundHalfEven(double(size - inner));
    const REAL start = 2 * inner;
    TGPPen pen(color, start);
    pen.SetLineJoin(LineJoinRound);
    if (const int alpha = WideningAlpha(color, count); alpha > 0) {
        pen.SetColor(WithAlpha(color, alpha));
        StrokeWidening(graphics, pen, path, count, start);
    }
    // The core is stroked last and in the full colour, covering the soft strokes beneath it. It
    // does not depend on them and appears even when their alpha came out as 0. Without round joins
    // it is bevelled, while the soft strokes stay round.
    if (inner > 0) {
        if (!roundJoin)
            pen.SetLineJoin(LineJoinBevel);
        pen.SetColor(color);
        pen.SetWidth(start);
        graphics.DrawPath(&pen, &path);
    }
}

// Here width is the full width of the line, not a reach to one side as in DrawPathSoftEdge. Count
// 5 and width 4 give halo strokes 4, 6, 8, 10 and 12 wide at a fifth of the halo's alpha, with the
// line itself laid on top.
void DrawPathHalo(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, bool roundJoin, REAL count,
    REAL width, ARGB haloColor)
{
    TEffectState state(graphics);
    const int n = RoundHalfEven(double(count));
    TGPPen pen(haloColor, width);
    pen.SetLineJoin(LineJoinRound);
    if (const int alpha = WideningAlpha(haloColor, n); alpha > 0) {
        pen.SetColor(WithAlpha(haloColor, alpha));
        StrokeWidening(graphics, pen, path, n, width);
    }
    if (width > 0) {
        if (!roundJoin)
            pen.SetLineJoin(LineJoinBevel);
        pen.SetColor(color);
        pen.SetWidth(width);
        graphics.DrawPath(&pen, &path);
    }
}

void FillAndStrokePath(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, bool removeOverlaps,
    bool roundJoin, REAL width)
{
    TGPGraphicsPath solid;
    const TGPGraphicsPath* drawn = &path;
    if (removeOverlaps) {
        // Without this step the outline of a subpath lying inside another would be stroked too and
        // show within the shape.
        RemoveOverlappingSubpaths(graphics, path, solid);
        drawn = &solid;
    }
    // The stroke adds half the width outside the outline, and the fill then covers its inner half.
    // No quality mode is set here, so the caller's applies.
    TGPPen pen(color, width);
    SetJoin(pen, roundJoin);
    graphics.DrawPath(&pen, drawn);
    SharedBrush().SetColor(color);
    graphics.FillPath(&SharedBrush(), drawn);
}

void DrawPathShadow(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, bool blurred,
    int direction, REAL distance, REAL angle)
{
    // The preset serves direction 1 and unlisted values, which put the shadow at the lower left;
    // in FillPathExtruded unlisted values go to the lower right instead.
    REAL dx = -distance, dy = distance;
    switch (direction) {
    case 0:
        dx = distance, dy = distance;
        break;
    case 2:
        dx = -distance, dy = -distance;
        break;
    case 3:
        dx = distance, dy = -distance;
        break;
    default:
        break;
    }
    const GraphicsState saved = graphics.Save();
    TGPMatrix rotation;
    if (angle != 0)
        rotation.Rotate(-angle);

    // The shape shrunk by one unit is cut out of the clip, so the shadow never shows through
    // translucent shape colours.
    TGPGraphicsPath copy(path);
    GrowPathAboutCentre(copy, -1);
    copy.Transform(&rotation);
    graphics.SetClip(&copy, CombineModeExclude);

    // The shrunken copy was needed for the clip alone, so the shadow starts again from the full
    // path. Rotating before moving keeps the offset along the axes of the graphics instead of
    // turning it with the shape.
    copy.Reset();
    copy.AddPath(&path, false);
    copy.Transform(&rotation);
    TGPMatrix move;
    move.Translate(dx, dy);
    copy.Transform(&move);

    if (!blurred) {
        SharedBrush().SetColor(color);
        graphics.FillPath(&SharedBrush(), &copy);
    } else {
        TGPRectF bounds;
        copy.GetBounds(&bounds);
        // The margin leaves room around the outline for the blur to spread into.
        InflateGPRectF(bounds, distance, distance);
        const REAL w = std::ceil(bounds.Width), h = std::ceil(bounds.Height);
        // If the picture would be too large the shadow is left out, but control still reaches the
        // Restore that removes the clip.
        if (UsableBitmapSize(w, h)) {
            // One pixel per world unit whatever the device, so the picture depends only on
            // the moved outline and the colour.
            TEffectPictureKey key('S');
            // All that the picture is drawn from has to enter the key, or a picture kept for
            // another shape could be returned. Distance, direction and angle need no entries of
            // their own because the moved outline and its bounds already reflect them.
            key.Add(color).Add(bounds.X).Add(bounds.Y).Add(w).Add(h).AddPath(copy.ToQPainterPath());
            const QImage shadow = CachedEffectPicture(key, [&] {
                TGPBitmap bitmap(int(w), int(h), PixelFormat32bppARGB);
                ClearGPBitmapToColor(bitmap.Image(), color);
                {
                    // The inner scope releases the graphics before the blur works on the bitmap's
                    // pixels.
                    const auto onBitmap = TMyGraphics::CreateForBitmap(&bitmap);
                    onBitmap->SetPageUnit(UnitMillimeter);
                    onBitmap->SetPageScale(onBitmap->Scale);
                    onBitmap->SetSmoothingMode(SmoothingModeAntiAlias);
                    // Brings the top left corner of the bounds to pixel 0, 0.
                    onBitmap->TranslateTransform(-bounds.X, -bounds.Y);
                    SharedBrush().SetColor(color);
                    onBitmap->FillPath(&SharedBrush(), &copy);
                }
                GPBitmapGaussBlur(bitmap.Image(), 3);
                return bitmap.Image();
            });
            const TGPBitmap bitmap(shadow);
            graphics.DrawImage(&bitmap, bounds);
        }
    }
    graphics.Restore(saved);
}

namespace {

// The offsets of the soft steps, far to near.
std::vector<TGPPointF> StepOffsets(REAL offsetX, REAL offsetY, int n)
{
    // Each axis moves by one unit per step towards 1, whatever its sign, so the two keep their
    // difference and not their ratio: (3, 5) with n = 3 gives (3, 5), (2, 4) and (1, 3). An offset
    // that has reached exactly 1 stays there.
    std::vector<TGPPointF> offsets;
    offsets.reserve(size_t(n));
    auto towardsShape = [](REAL& offset) {
        if (offset > 1)
            offset -= 1;
        else if (offset < 1)
            offset += 1;
    };
    for (int i = 0; i < n; ++i) {
        offsets.emplace_back(offsetX, offsetY);
        towardsShape(offsetX);
        towardsShape(offsetY);
    }
    return offsets;
}

// On a raster device the steps are filled into a layer just large enough for them, under the
// caller's clip moved into the layer, and the layer is laid onto the device once. One colour
// laid step by step gives the same pixels in the layer as on the device (source-over is
// associative), but the steps fill a small picture instead of meeting a clip the size of the
// page (the letters cut out of it) at every step.
bool DrawStepsInLayer(TGPGraphics& graphics, const TGPGraphicsPath& path,
    const std::vector<TGPPointF>& offsets, const std::vector<ARGB>& colors)
{
    // The refusal comes before anything is drawn, so the caller can fall back to another way
    // without doubling the shadow. The two vectors run in parallel: colour i belongs to offset i.
    QPainter* target = graphics.Painter();
    if (!target || !target->isActive() || !target->paintEngine()
        || target->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const QTransform toDevice = graphics.WorldToDevice();
    const QPainterPath source = path.ToQPainterPath();
    std::vector<QPainterPath> steps;
    steps.reserve(offsets.size());
    QRectF bounds;
    for (const TGPPointF& offset : offsets) {
        QPainterPath step = toDevice.map(source.translated(offset.X, offset.Y));
        bounds |= step.controlPointRect();
        steps.push_back(std::move(step));
    }
    target->save();
    // From here on the painter works in device pixels, matching the steps mapped above. It also
    // makes clipPath below return the clip in device coordinates, since Qt reports it in the
    // painter's current logical ones.
    target->resetTransform();
    // Bounded in floating point first: hostile sizes would overflow whole pixel numbers.
    const QRect device = graphics.DeviceBounds();
    // The extra pixel on every side holds the anti-aliased rim, and the cut with the device keeps
    // the layer no larger than the page.
    QRect pixels = (bounds.adjusted(-1, -1, 1, 1) & QRectF(device)).toAlignedRect() & device;
    const bool clipped = target->hasClipping();
    const QPainterPath clip = clipped ? target->clipPath() : QPainterPath();
    if (clipped)
        pixels &= clip.controlPointRect().toAlignedRect();
    // If nothing is visible no layer is made, yet the result is still true because there is
    // nothing left for a fallback to do.
    if (!pixels.isEmpty()) {
        QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter painter(&layer);
            const SmoothingMode smoothing = graphics.GetSmoothingMode();
            // The layer's painter starts with its own defaults, so the caller's smoothing has to
            // be carried over for the edges to match.
            painter.setRenderHint(QPainter::Antialiasing,
                smoothing == SmoothingModeAntiAlias || smoothing == SmoothingModeHighQuality);
            if (clipped)
                painter.setClipPath(clip.translated(-pixels.topLeft()));
            for (size_t i = 0; i < steps.size(); ++i)
                FillDevicePath(
                    painter, steps[i].translated(-pixels.topLeft()), QBrush(ARGBToQColor(colors[i])));
        }
        target->setClipping(false); // the layer holds the clip already
        target->setOpacity(1);
        target->setCompositionMode(QPainter::CompositionMode_SourceOver);
        target->drawImage(pixels.topLeft(), layer);
    }
    target->restore();
    return true;
}

// A vector device (a PDF) gets the picture of a soft shadow at this resolution at most: the
// shadow has no edge that more pixels would sharpen.
constexpr double kVectorShadowDpi = 300;

// The soft steps laid into a picture with the path cut out of it, so that the picture's own
// alpha keeps the shadow outside the letters and no clip through the path is needed. The
// picture is kept (see effect_pictures.h); the device's own clip is left as it is and applies
// once, when the picture is laid onto the device. False where no picture can serve.
bool DrawCutOutStepLayer(TGPGraphics& graphics, const TGPGraphicsPath& path,
    const std::vector<TGPPointF>& offsets, const std::vector<ARGB>& colors)
{
    // Anything that returns false below does so before the device is touched, which leaves
    // DrawPathStepShadowOutside free to cut the letters out with a clip instead.
    QPainter* target = graphics.Painter();
    if (!target || !target->isActive() || !target->paintEngine() || !target->device())
        return false;
    const bool raster = target->paintEngine()->type() == QPaintEngine::Raster;
    const double dpi = target->device()->logicalDpiX();
    // On a vector device of 1200 dots per inch the factor is 0.25, so the picture has a quarter of
    // the pixels along each side. Raster devices keep their own pixels.
    const double toLayerScale = raster || !(dpi > kVectorShadowDpi) ? 1.0 : kVectorShadowDpi / dpi;
    const QTransform toLayer = graphics.WorldToDevice() * QTransform::fromScale(toLayerScale, toLayerScale);
    const QPainterPath source = path.ToQPainterPath();
    const QPainterPath letters = toLayer.map(source);
    const QRectF letterBounds = letters.controlPointRect();
    QRectF bounds;
    for (const TGPPointF& offset : offsets) {
        // Subtracting the mapped origin leaves just the turned and scaled offset. The translation
        // of the transform is already part of letterBounds and would otherwise count twice.
        const QPointF shift = toLayer.map(QPointF(offset.X, offset.Y)) - toLayer.map(QPointF(0, 0));
        bounds |= letterBounds.translated(shift);
    }
    // Bounded in floating point first: hostile sizes would overflow whole pixel numbers.
    const QRectF device = QTransform::fromScale(toLayerScale, toLayerScale).mapRect(QRectF(graphics.DeviceBounds()));
    QRect pixels = (bounds.adjusted(-1, -1, 1, 1) & device).toAlignedRect();
    // A shadow wholly off the device counts as done.
    if (pixels.isEmpty())
        return true;
    if (!UsableBitmapSize(REAL(pixels.width()), REAL(pixels.height())))
        return false;
    const SmoothingMode smoothing = graphics.GetSmoothingMode();
    const bool antialiased = smoothing == SmoothingModeAntiAlias || smoothing == SmoothingModeHighQuality;
    TEffectPictureKey key('T');
    // The key takes in what the lambda below reads: transform, pixel area, smoothing and path,
    // then offset and colour of each step. A new input to the drawing needs an entry here too.
    key.AddTransform(toLayer).Add(pixels).Add(antialiased).AddPath(source);
    for (size_t i = 0; i < offsets.size(); ++i)
        key.Add(offsets[i].X).Add(offsets[i].Y).Add(colors[i]);
    const QImage layer = CachedEffectPicture(key, [&] {
        QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        const QPointF corner = -QPointF(pixels.topLeft());
        for (size_t i = 0; i < offsets.size(); ++i) {
            const QPainterPath step = toLayer.map(source.translated(offsets[i].X, offsets[i].Y));
            FillDevicePath(painter, step.translated(corner), QBrush(ARGBToQColor(colors[i])));
        }
        // In this mode the source's alpha alone matters: black, being opaque, erases the picture
        // inside the letters, and the partly covered pixels at their edges are erased in
        // proportion.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        FillDevicePath(painter, letters.translated(corner), QBrush(Qt::black));
        return picture;
    });
    target->save();
    target->resetTransform();
    target->setOpacity(1);
    target->setCompositionMode(QPainter::CompositionMode_SourceOver);
    target->setRenderHint(QPainter::SmoothPixmapTransform, true);
    target->setRenderHint(QPainter::LosslessImageRendering, true); // alpha must stay exact
    if (toLayerScale == 1.0)
        target->drawImage(pixels.topLeft(), layer);
    else
        target->drawImage(QTransform::fromScale(1 / toLayerScale, 1 / toLayerScale).mapRect(QRectF(pixels)), layer);
    target->restore();
    return true;
}

} // namespace

// Lists the copies of a shadow from far to near. A hard shadow is a single copy of alpha 96; a
// soft one has as many as the smaller offset has units. Offsets 8 and 12 give eight copies with
// alphas 12, 24 and so on up to 96. The list is empty when that number is 0 or above 96.
std::vector<TShadowStep> PathStepShadowSteps(bool soft, REAL offsetX, REAL offsetY, ARGB color)
{
    if (!soft)
        return { { TGPPointF(offsetX, offsetY), WithAlpha(color, 96) } };
    const int n = RoundHalfEven(std::min(std::fabs(double(offsetX)), std::fabs(double(offsetY))));
    // From 97 copies on the step 96 div n is 0 and every copy transparent.
    if (n <= 0 || n > 96)
        return {};
    // As the step is 96 div n, the alphas add up to 96 at most, so the narrowing to eight bits
    // loses nothing.
    const int step = uint8_t(96 / n);
    const std::vector<TGPPointF> offsets = StepOffsets(offsetX, offsetY, n);
    std::vector<TShadowStep> steps;
    steps.reserve(size_t(n));
    for (int i = 0, alpha = step; i < n; ++i, alpha = uint8_t(alpha + step))
        steps.push_back({ offsets[size_t(i)], WithAlpha(color, alpha) });
    return steps;
}

void DrawPathStepShadow(
    TGPGraphics& graphics, const TGPGraphicsPath& path, bool soft, REAL offsetX, REAL offsetY, ARGB color)
{
    const std::vector<TShadowStep> steps = PathStepShadowSteps(soft, offsetX, offsetY, color);
    if (!soft) {
        // A hard shadow has exactly one step, so front is valid here; a soft one may have none.
        SharedBrush().SetColor(steps.front().Color);
        FillPathAt(graphics, SharedBrush(), path, steps.front().Offset);
        return;
    }
    std::vector<TGPPointF> offsets;
    std::vector<ARGB> colors;
    for (const TShadowStep& s : steps) {
        offsets.push_back(s.Offset);
        colors.push_back(s.Color);
    }
    // The layer serves raster painters; others get the copies through the graphics itself.
    if (!DrawStepsInLayer(graphics, path, offsets, colors))
        graphics.FillPathCopies(path, offsets, colors);
    g_effectSteps += uint64_t(steps.size());
}

// Draws the step shadow with the shape left out of it. The cached picture is tried first for soft
// shadows; hard ones, and those no picture can serve, are drawn under a clip that excludes the
// path.
void DrawPathStepShadowOutside(TGPGraphics& graphics, const TGPGraphicsPath& path, bool soft, REAL offsetX,
    REAL offsetY, ARGB color, bool covered, const TGPGraphicsPath* curves)
{
    // In this case nothing is cut out: the whole shadow is drawn as paths, from curves if they are
    // given.
    if (covered && KeepsVectors(graphics)) {
        DrawPathStepShadow(graphics, curves ? *curves : path, soft, offsetX, offsetY, color);
        return;
    }
    // The copy count, the limit of 96 and the alphas repeat those of PathStepShadowSteps. Both
    // places have to change together, or the shadow would look different depending on the way it
    // is drawn.
    const int n = RoundHalfEven(std::min(std::fabs(double(offsetX)), std::fabs(double(offsetY))));
    if (soft && n > 0 && n <= 96) {
        const int step = uint8_t(96 / n);
        const std::vector<TGPPointF> offsets = StepOffsets(offsetX, offsetY, n);
        std::vector<ARGB> colors;
        colors.reserve(size_t(n));
        for (int i = 0, alpha = step; i < n; ++i, alpha = uint8_t(alpha + step))
            colors.push_back(WithAlpha(color, alpha));
        if (DrawCutOutStepLayer(graphics, path, offsets, colors)) {
            g_effectSteps += uint64_t(n);
            return;
        }
    }
    const GraphicsState state = graphics.Save();
    graphics.SetClip(&path, CombineModeExclude);
    DrawPathStepShadow(graphics, path, soft, offsetX, offsetY, color);
    graphics.Restore(state);
}

uint64_t PathEffectSteps()
{
    return g_effectSteps;
}

void CountPathEffectSteps(int steps)
{
    // A negative count is taken as 0, since converting it to unsigned would add a huge number.
    g_effectSteps += uint64_t(std::max(steps, 0));
}

// ---- background plate -------------------------------------------------------------------------

namespace {

// Passed back to DrawBackgroundPlate, which widens the destination by it on both sides so that the
// parts of a plate beyond the margins find room in the bitmap.
struct TPlateOutline {
    REAL GrowX = 0; // how much the destination grows besides the margins
};

// Adds the plate's outline to the path. The rectangle is a copy, so growing it leaves the caller's
// unchanged; proportion sets how deep corners, points or bulges go and has no effect on the
// stadium or the plain rectangle.
TPlateOutline BuildPlateOutline(
    TGPGraphicsPath& plate, TGPRectF rect, REAL proportion, int shape, REAL marginY, REAL marginX)
{
    TPlateOutline result;
    InflateGPRectF(rect, marginX, marginY);
    // Measured after the margins are added: a rectangle of 200 by 40 with proportion 0.5 gives a
    // corner size of 10.
    const REAL t = std::min(rect.Width, rect.Height) * proportion / 2;
    switch (shape) {
    case psRounded:
        InflateGPRectF(rect, t / 4, 0);
        AddRoundRectangle(plate, rect, t, t);
        break;
    case psOctagon: {
        InflateGPRectF(rect, t / 4, 0);
        const REAL x = rect.X, y = rect.Y, r = rect.GetRight(), b = rect.GetBottom();
        const TGPPointF p[8] = { { x, y + t }, { x + t, y }, { r - t, y }, { r, y + t }, { r, b - t },
            { r - t, b }, { x + t, b }, { x, b - t } };
        plate.AddPolygon(p, 8);
        result.GrowX = t / 4;
        break;
    }
    case psHexagon: {
        // The points lie in the width added here: 100 by 40 with proportion 0.5 gives l = 10 and a
        // total width of 120, so the flat top edge still spans the original 100.
        const REAL h = rect.Height / 2, m = rect.Y + h, l = proportion * h;
        InflateGPRectF(rect, l, 0);
        const REAL x = rect.X, y = rect.Y, r = rect.GetRight(), b = rect.GetBottom();
        const TGPPointF p[6] = { { x, m }, { x + l, y }, { r - l, y }, { r, m }, { r - l, b }, { x + l, b } };
        plate.AddPolygon(p, 6);
        result.GrowX = l;
        break;
    }
    case psStadium: {
        const REAL height = rect.Height, l = height / 2;
        InflateGPRectF(rect, l / 2, 0);
        const REAL x = rect.X, y = rect.Y, r = rect.GetRight(), b = rect.GetBottom();
        plate.StartFigure();
        plate.AddLine(x + l, y, r - l, y);
        // From 270 degrees the half circle runs from the top over the right side to the bottom;
        // the one below starts at 90 and returns over the left. Their diameter is the full height,
        // so they meet the straight edges.
        plate.AddArc(r - height, y, height, height, 270, 180);
        plate.AddLine(r - l, b, x + l, b);
        plate.AddArc(x, y, height, height, 90, 180);
        plate.CloseFigure();
        result.GrowX = l;
        break;
    }
    case psBarrel: {
        const REAL height = rect.Height, bulge = proportion * height;
        const REAL x = rect.X, y = rect.Y, r = rect.GetRight(), b = rect.GetBottom();
        // A curve through three points bends each side outwards by the bulge at half height. With
        // a height of 40 and proportion 0.2 that is 8 units, and the corners stay where they were.
        const TGPPointF right[3] = { { r, y }, { r + bulge, y + height / 2 }, { r, b } };
        const TGPPointF left[3] = { { x, b }, { x - bulge, y + height / 2 }, { x, y } };
        plate.StartFigure();
        plate.AddLine(x, y, r, y);
        plate.AddCurve(right, 3);
        plate.AddLine(r, b, x, b);
        plate.AddCurve(left, 3);
        plate.CloseFigure();
        result.GrowX = bulge;
        break;
    }
    default:
        plate.AddRectangle(rect);
        break;
    }
    return result;
}

} // namespace

// Builds the plate in a bitmap of its own and draws that into the destination, which grows by the
// same margins as the plate. Nothing is drawn when the bitmap would be empty or too large, or the
// scale is not positive.
void DrawBackgroundPlate(TMyGraphics& graphics, const TGPRectF& destRect, const TGPRectF& plateRect,
    REAL proportion, int shape, REAL glowSize, REAL marginY, REAL marginX, ARGB color)
{
    TGPGraphicsPath plate;
    const TPlateOutline outline = BuildPlateOutline(plate, plateRect, proportion, shape, marginY, marginX);
    TGPRectF dest = destRect;
    InflateGPRectF(dest, marginX + outline.GrowX, marginY);
    const REAL w = std::ceil(dest.Width), h = std::ceil(dest.Height);
    if (!UsableBitmapSize(w, h) || !(graphics.Scale > 0))
        return;
    TGPBitmap bitmap(int(w), int(h), PixelFormat32bppARGB);
    // The bitmap takes the caller's resolution, so that one unit of the caller is one pixel of
    // the bitmap also on printers.
    const REAL dpi = 25.4f / graphics.Scale;
    bitmap.SetResolution(dpi, dpi);
    {
        const auto onBitmap = TMyGraphics::CreateForBitmap(&bitmap);
        onBitmap->Scale = graphics.Scale;
        onBitmap->SetPageUnit(UnitMillimeter);
        onBitmap->SetPageScale(graphics.Scale);
        onBitmap->SetTextRenderingHint(TextRenderingHintAntiAlias);
        onBitmap->SetSmoothingMode(SmoothingModeAntiAlias);
        // Puts the origin in the middle of the bitmap, so plateRect is read relative to the
        // plate's centre while destRect uses the caller's coordinates.
        onBitmap->TranslateTransform(w / 2, h / 2);
        // Alpha 0 keeps the area around the plate transparent when the bitmap is drawn.
        onBitmap->Clear(0x00FFFFFF);
        if (glowSize > 0) {
            FillPathGlowGradient(*onBitmap, plate, glowSize, color);
        } else {
            SharedBrush().SetColor(color);
            onBitmap->FillPath(&SharedBrush(), &plate);
        }
    }
    graphics.DrawBitmapEx(&bitmap, dest, false, false);
}

void FillPathGlowGradient(TGPGraphics& graphics, const TGPGraphicsPath& path, REAL size, ARGB color)
{
    TGPRectF bounds;
    path.GetBounds(&bounds);
    // Empty bounds have to be refused here because the focus scales divide by both sides.
    if (!(bounds.Width > 0) || !(bounds.Height > 0))
        return;
    TGPPathGradientBrush brush(&path);
    // Position 0 is the outline and 1 the focus area, so the fill runs from transparent at the
    // edge to nine tenths of the colour's alpha inside: 200 becomes 180.
    const ARGB colors[2] = { 0x00FFFFFF, WithAlpha(color, RoundHalfEven(0.9 * double(color >> 24))) };
    const REAL positions[2] = { 0, 1 };
    brush.SetInterpolationColors(colors, positions, 2);
    // The focus keeps this share of each side in the full inner colour. Bounds of 100 by 40 with
    // size 20 give 0.8 and 0.5, which leaves a fade 10 units wide on every side; a size beyond the
    // bounds shrinks the focus to 0.
    brush.SetFocusScales(std::max(0.0f, 1 - size / bounds.Width), std::max(0.0f, 1 - size / bounds.Height));
    graphics.FillPath(&brush, &path);
}

// Copies the source without subpaths that lie wholly inside the one before them, treating each
// marked section separately. The target is cleared before the source is read, so they must be two
// different paths.
void RemoveOverlappingSubpaths(
    const TGPGraphics& graphics, const TGPGraphicsPath& source, TGPGraphicsPath& target)
{
    target.Reset();
    TGPGraphicsPathIterator markers(&source);
    TGPGraphicsPath section;
    TGPGraphicsPath subpath;
    while (markers.NextMarker(&section) > 0) {
        TGPGraphicsPathIterator subpaths(&section);
        bool closed = false;
        bool first = true;
        TGPRegion remembered;
        while (subpaths.NextSubpath(&subpath, &closed) > 0) {
            TGPRegion own(&subpath);
            if (first) {
                target.AddPath(&subpath, false);
                first = false;
            } else {
                TGPRegion united(remembered);
                united.Union(&own);
                // If joining the two regions gives back the previous one, the subpath adds no
                // area: a 4 by 4 square inside a 10 by 10 one is dropped.
                if (!united.Equals(&remembered, &graphics))
                    target.AddPath(&subpath, false);
            }
            // Comparison is with the direct predecessor and not with all earlier subpaths, and a
            // dropped subpath becomes the predecessor too. The order of the subpaths therefore
            // affects the result.
            remembered = own;
        }
    }
}
