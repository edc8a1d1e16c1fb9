#pragma once
// The fill of the elements of a generated pattern (petals, stars, rays, stripes, tiles): a
// blend, a texture, a hatch or a list of solid colours that hands out one colour per element,
// in turn or at random, so that a pattern can cycle through colours across elements and rows.

#include "blends/hatch_blend_info.h"
#include "platform/gdiplus/gp_types.h"

#include <QList>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;
class TGPSolidBrush;
class TGPTexture;
class TReader;
class TWriter;

enum TPatternFillKind : uint8_t {
    pfkNone = 0,
    pfkBlend = 1,
    pfkTexture = 2,
    pfkHatch = 3,
    pfkColorList = 4,
};

// Longest colour list a stored element fill may carry.
inline constexpr int32_t kMaxPatternFillColors = 4096;
// What GetColor answers outside the list.
inline constexpr ARGB kNoListColor = 0x00FFFFFF;

class TPatternFill {
public:
    TPatternFill();
    explicit TPatternFill(ARGB color); // a colour list of that one colour
    TPatternFill(const TPatternFill& source);
    explicit TPatternFill(TReader& reader);
    TPatternFill& operator=(const TPatternFill&) = delete;
    ~TPatternFill();
    // The settings and colours of the source; the colour cursor starts again.
    void Assign(const TPatternFill& source);

    // Kind 4 paints with the brush when one is given, else with NextBrush.
    void FillRect(TGPGraphics& graphics, const TGPRectF& rect, const TGPBrush* brush, bool asTexture);
    // As FillRect with the element's outline; a blend is laid out over rect.
    void FillPath(TGPGraphics& graphics, const TGPRectF& rect, const TGPBrush* brush, bool asTexture,
        const TGPGraphicsPath& path);
    void FillPathInBounds(
        TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPBrush* brush, bool asTexture);
    void FillPathAt(TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPBrush* brush, bool asTexture,
        const TGPPointF& offset);

    // The brush (colour) of the next element; null (kNoListColor) for an empty list.
    const TGPSolidBrush* NextBrush();
    ARGB NextColor();

    ARGB GetColor(int index) const;
    void SetColor(int index, ARGB color);
    void AddColor(ARGB color);
    void InsertColor(int index, ARGB color);
    void DeleteColor(int index);
    void MoveColor(int from, int to);
    int GetColorCount() const { return int(Colors.size()); }
    int GetDrawColorCount() const { return Kind == pfkColorList ? GetColorCount() : 1; }
    const QList<ARGB>& GetColors() const { return Colors; }

    void SetColorIndex(int index);
    void ResetColorIndex() { ColorIndex = RowStart = 0; }
    // Each row of elements starts one (delta) colour further on.
    void ShiftRowStart(int delta);
    void RestoreRowStart() { ColorIndex = RowStart; }
    int GetColorIndex() const { return ColorIndex; }
    int GetRowStart() const { return RowStart; }

    bool IsRotatable() const { return Kind == pfkTexture || Kind == pfkHatch; }
    bool IsRandom() const { return Kind == pfkColorList && Random; }
    bool IsOpaque() const;
    // Whether FillPath paints the same wherever the outline lies within rect: a colour, or a blend
    // laid over rect (one that radiates from the outline's shape is not).
    bool LaidOverRect() const { return Kind == pfkColorList || (Kind == pfkBlend && !RadiatesFromOutline()); }
    // A blend from the element's outline to its middle or back: a picture of each element.
    bool RadiatesFromOutline() const;
    // Whether every element gets the same fill laid over it (a blend, or a list of one colour):
    // elements alike then look alike wherever they stand.
    bool AlikeOnEveryElement() const
    {
        return Kind == pfkBlend || (Kind == pfkColorList && GetColorCount() <= 1 && !Random);
    }

    // A sample of the fill in device pixels (the dialog's expand boxes).
    void PaintPreview(QPainter& canvas, const QRect& rect);

    // A colour list longer than kMaxPatternFillColors or than the bytes left is a read error.
    void ReadFromReader(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    uint8_t Kind = pfkBlend;
    TBlendInfo Blend;
    TGPTexture* Texture; // shared entry of the texture list, never freed here
    TGPHatchInfo Hatch;
    bool Random = false;
    bool Fixed = false;
    bool Rotate90 = false;

private:
    void RebuildBrushes();
    int TakeListIndex();

    QList<ARGB> Colors;
    int ColorIndex = 0;
    int RowStart = 0;
    std::vector<std::unique_ptr<TGPSolidBrush>> Brushes; // one per colour
};
