#include "blends/gp_color_bands.h"

#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_linear_gradient_brush.h"

#include <algorithm>

namespace {

enum class TBandDirection { LeftToRight, TopToBottom, RightToLeft, BottomToTop };

// Band g of count along the direction; one unit longer than its share so that neighbours
// overlap, never longer than the whole.
TGPRectF BandRect(const TGPRectF& rect, TBandDirection direction, int g, int count)
{
    const bool horizontal
        = direction == TBandDirection::LeftToRight || direction == TBandDirection::RightToLeft;
    const REAL whole = horizontal ? rect.Width : rect.Height;
    const REAL share = whole / REAL(count);
    const REAL length = std::min(share + 1, whole);
    REAL start = 0;
    switch (direction) {
    case TBandDirection::LeftToRight:
    case TBandDirection::TopToBottom:
        start = REAL(g) * share;
        break;
    case TBandDirection::RightToLeft:
    case TBandDirection::BottomToTop:
        start = whole - REAL(g + 1) * share - (length - share);
        break;
    }
    if (horizontal)
        return TGPRectF(rect.X + start, rect.Y, length, rect.Height);
    return TGPRectF(rect.X, rect.Y + start, rect.Width, length);
}

void PaintColorBands(TGPBitmap& bitmap, const TGPRectF& rect, const QList<TColor>& colors, int& index,
    int count, TBandDirection direction)
{
    const int colorCount = int(colors.size());
    if (colorCount == 0 || count <= 0 || rect.IsEmptyArea())
        return;
    index = CheckedColorIndex(index, colorCount);
    TGPGraphics graphics(&bitmap);
    graphics.SetPageUnit(UnitPixel);
    // Pixel edges on whole units: bands of whole pixels, so that the bands of the next call
    // (the frame's next side) meet these without a gap.
    graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
    // The overlap stays inside the rectangle: the bitmap around it belongs to others.
    graphics.IntersectClip(rect);
    const bool horizontal
        = direction == TBandDirection::LeftToRight || direction == TBandDirection::RightToLeft;
    const bool reversed
        = direction == TBandDirection::RightToLeft || direction == TBandDirection::BottomToTop;
    const LinearGradientMode mode = horizontal ? LinearGradientModeHorizontal : LinearGradientModeVertical;
    for (int g = 0; g < count; ++g) {
        const ARGB current = ColorToARGB(colors[index]);
        const ARGB next = ColorToARGB(colors[NextColorIndex(index, colorCount)]);
        const TGPRectF band = BandRect(rect, direction, g, count);
        // Reversed bands run towards the start, so their gradient starts at the far end.
        const TGPLinearGradientBrush brush(band, reversed ? next : current, reversed ? current : next, mode);
        graphics.FillRectangle(&brush, band);
        index = NextColorIndex(index, colorCount);
    }
}

} // namespace

void PaintColorBandsLeftToRight(
    TGPBitmap& bitmap, const TGPRectF& rect, const QList<TColor>& colors, int& index, int count, REAL)
{
    PaintColorBands(bitmap, rect, colors, index, count, TBandDirection::LeftToRight);
}

void PaintColorBandsTopToBottom(
    TGPBitmap& bitmap, const TGPRectF& rect, const QList<TColor>& colors, int& index, int count, REAL)
{
    PaintColorBands(bitmap, rect, colors, index, count, TBandDirection::TopToBottom);
}

void PaintColorBandsRightToLeft(
    TGPBitmap& bitmap, const TGPRectF& rect, const QList<TColor>& colors, int& index, int count, REAL)
{
    PaintColorBands(bitmap, rect, colors, index, count, TBandDirection::RightToLeft);
}

void PaintColorBandsBottomToTop(
    TGPBitmap& bitmap, const TGPRectF& rect, const QList<TColor>& colors, int& index, int count, REAL)
{
    PaintColorBands(bitmap, rect, colors, index, count, TBandDirection::BottomToTop);
}
