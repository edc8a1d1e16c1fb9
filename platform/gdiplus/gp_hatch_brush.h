#pragma once
// Hatch patterns: 53 styles of 8x8 dots in a fore and a back colour. The pattern lies in device
// space, its rows and columns along the device's, whatever the world transform turns. A dot is a
// device pixel, aligned to the device origin (GDI+'s own hatch), or, given a dot length, that
// length of the world on every device, from the world's origin (a hatch on a card: the same
// size on the screen at every zoom, in a picture and on a printer of any resolution).

#include "platform/gdiplus/gp_brush.h"

#include <QImage>
#include <QRect>

#include <cstdint>

enum HatchStyle {
    HatchStyleHorizontal = 0,
    HatchStyleVertical = 1,
    HatchStyleForwardDiagonal = 2,
    HatchStyleBackwardDiagonal = 3,
    HatchStyleCross = 4,
    HatchStyleDiagonalCross = 5,
    HatchStyle05Percent = 6,
    HatchStyle10Percent = 7,
    HatchStyle20Percent = 8,
    HatchStyle25Percent = 9,
    HatchStyle30Percent = 10,
    HatchStyle40Percent = 11,
    HatchStyle50Percent = 12,
    HatchStyle60Percent = 13,
    HatchStyle70Percent = 14,
    HatchStyle75Percent = 15,
    HatchStyle80Percent = 16,
    HatchStyle90Percent = 17,
    HatchStyleLightDownwardDiagonal = 18,
    HatchStyleLightUpwardDiagonal = 19,
    HatchStyleDarkDownwardDiagonal = 20,
    HatchStyleDarkUpwardDiagonal = 21,
    HatchStyleWideDownwardDiagonal = 22,
    HatchStyleWideUpwardDiagonal = 23,
    HatchStyleLightVertical = 24,
    HatchStyleLightHorizontal = 25,
    HatchStyleNarrowVertical = 26,
    HatchStyleNarrowHorizontal = 27,
    HatchStyleDarkVertical = 28,
    HatchStyleDarkHorizontal = 29,
    HatchStyleDashedDownwardDiagonal = 30,
    HatchStyleDashedUpwardDiagonal = 31,
    HatchStyleDashedHorizontal = 32,
    HatchStyleDashedVertical = 33,
    HatchStyleSmallConfetti = 34,
    HatchStyleLargeConfetti = 35,
    HatchStyleZigZag = 36,
    HatchStyleWave = 37,
    HatchStyleDiagonalBrick = 38,
    HatchStyleHorizontalBrick = 39,
    HatchStyleWeave = 40,
    HatchStylePlaid = 41,
    HatchStyleDivot = 42,
    HatchStyleDottedGrid = 43,
    HatchStyleDottedDiamond = 44,
    HatchStyleShingle = 45,
    HatchStyleTrellis = 46,
    HatchStyleSphere = 47,
    HatchStyleSmallGrid = 48,
    HatchStyleSmallCheckerBoard = 49,
    HatchStyleLargeCheckerBoard = 50,
    HatchStyleOutlinedDiamond = 51,
    HatchStyleSolidDiamond = 52,
    HatchStyleTotal = 53,
    HatchStyleMin = HatchStyleHorizontal,
    HatchStyleMax = HatchStyleSolidDiamond
};

// One row of a style's pattern; bit 7 is the leftmost pixel, a set bit is fore colour.
// A style outside 0..52 answers the horizontal pattern.
uint8_t HatchPatternRow(int style, int row);

// The 8x8 tile of a style in two colours (ARGB, not premultiplied), as a premultiplied
// image. Tiles are cached per style and colour pair, so filling many areas builds each once.
QImage HatchTile(int style, uint32_t foreArgb, uint32_t backArgb);

// The tile at `pixels` by `pixels` showing `periods` periods along each side, each pixel the
// dots it covers by their shares (a dot of whole pixels shows as it is; edges between pixels
// are smoothed as a shape's, and the tone stays). Cached like HatchTile.
QImage HatchTileOfPeriods(int style, uint32_t foreArgb, uint32_t backArgb, int pixels, int periods = 1);

class TGPHatchBrush : public TGPBrush {
public:
    TGPHatchBrush(HatchStyle style, ARGB foreColor, ARGB backColor = 0xFF000000);
    TGPBrush* Clone() const override { return new TGPHatchBrush(*this); }
    BrushType GetType() const override { return BrushTypeHatchFill; }

    HatchStyle GetHatchStyle() const { return m_style; }
    Status GetForegroundColor(ARGB* color) const;

    // Our own addition: the length of a dot in world units; 0 (the default) is a device pixel.
    // A pattern of dots of the world starts at `origin` of the world.
    Status SetDotLength(REAL worldUnits, TGPPointF origin = TGPPointF());
    REAL GetDotLength() const { return m_dotLength; }

    bool GetQBrush(const QTransform& worldToDevice, QBrush& brush) const override;
    void FillDeviceArea(
        QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const override;

private:
    // The tile and its place for dots of the world's length, on pixels or into a PDF.
    // `area`: the device pixels filled, where known (none: the whole tile).
    QBrush WorldDotBrush(const QTransform& worldToDevice, bool vectors, const QRect& area = QRect()) const;

    HatchStyle m_style;
    ARGB m_fore;
    ARGB m_back;
    REAL m_dotLength = 0;
    TGPPointF m_origin;
};
