#pragma once
// The graphics object every drawing routine of the program receives: a drawing-layer graphics
// with a millimetre scale (Scale = millimetres per device pixel), font makers, picture drawing
// and the text operations. Text operations that draw in a colour set SharedBrush to it; those
// with alignments set SharedTypographicFormat's alignment and line alignment first.
// Alignments: 0 near, 1 centre, 2 far.

#include "base/gp_font_info.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_string_format.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QPaintDevice;
class QPainter;

// Pixels per inch of the screen the program runs on (96 when there is none).
int ScreenPixelsPerInch();

class TMyGraphics : public TGPGraphics {
public:
    // On a canvas (a widget, an image or another paint device, or an active painter): Scale =
    // 25.4 / the device's resolution; page unit pixel, or millimetre with page scale Scale so
    // that one page unit is one device pixel; anti-aliased text and lines.
    TMyGraphics(QPaintDevice* canvas, bool clearWhite, bool pixelUnit);
    TMyGraphics(QPainter* canvas, bool clearWhite, bool pixelUnit);
    // On a printer or PDF writer: millimetre page unit with page scale Scale, anti-aliased.
    static std::unique_ptr<TMyGraphics> CreateForPrinter(QPaintDevice* printer, bool clearWhite);
    // On a bitmap: pixel page unit, Scale from the screen, rendering settings left as they are.
    static std::unique_ptr<TMyGraphics> CreateForBitmap(TGPBitmap* bitmap);

    REAL Scale = 25.4f / 96.0f;

    // Font makers; the caller owns the font.
    std::unique_ptr<TGPFont> CreateFont(const QString& name, int style, REAL sizePt) const;
    std::unique_ptr<TGPFont> CreateFamilyFont(const TGPFontFamily& family, int fontStyle, REAL size) const;
    std::unique_ptr<TGPFont> CreatePixelFont(const QString& name, bool bold, bool italic, REAL size) const;

    // Pictures, the whole image into the rectangle.
    Status DrawBitmapEx(
        TGPBitmap* bitmap, const TGPRectF& destRect, bool keyNearWhite, bool grey, bool keyInPlace = false);
    Status DrawImageFittedEx(const TGPImage* image, const TGPRectF& destRect, TGPRectF& usedRect);

    // Text.
    void DrawTextInRect(const QString& text, const TGPFont& font, ARGB color, const TGPRectF& layoutRect,
        int hAlign, int vAlign, TGPRectF& bounds);
    void DrawTextAtPoint(const QString& text, const TGPFont& font, ARGB color, REAL x, REAL y, int hAlign,
        int vAlign, TGPRectF& bounds);
    void DrawTextAtPointOnColor(const QString& text, const TGPFont& font, ARGB textColor, ARGB backColor,
        REAL x, REAL y, int hAlign, int vAlign, TGPRectF& bounds);
    // Centred on the point by the text's character bounds; a background colour of 0 paints no box.
    void DrawTextCentredAt(const QString& text, const TGPFont& font, ARGB color, REAL x, REAL y,
        ARGB backColor, TGPRectF& bounds);
    void DrawTextCentredInRect(const QString& text, const TGPFont& font, ARGB color, const TGPRectF& rect,
        ARGB backColor, TGPRectF& bounds);
    void DrawFontInfoTextCentred(
        const QString& text, const TGPFontInfo& fontInfo, const TGPRectF& rect, TGPRectF& bounds);
    void DrawTextFamily(const QString& text, const TGPFontFamily& family, int fontStyle, REAL size,
        ARGB color, const TGPRectF& layoutRect, int hAlign, int vAlign, TGPRectF& bounds);
    void DrawTextFamilyPt(const QString& text, const TGPFontFamily& family, int fontStyle, REAL sizePt,
        ARGB color, const TGPRectF& layoutRect, int hAlign, int vAlign, TGPRectF& bounds);
    void DrawTextFamilyPtFormat(const QString& text, const TGPFontFamily& family, int fontStyle, REAL sizePt,
        const TGPStringFormat& format, ARGB color, const TGPRectF& layoutRect, TGPRectF& bounds);
    // A label on a white box: generic sans-serif, pixelSize pixels on a pixel graphics, else
    // 10 / Scale points; centred in the rectangle.
    void DrawLabelBox(
        const QString& text, const TGPRectF& layoutRect, REAL pixelSize, ARGB color, TGPRectF& bounds);
    void DrawLabelBoxInRect(
        const QString& text, const QRect& layoutRect, REAL pixelSize, ARGB color, TGPRectF& bounds);
    void MeasureTextFamily(const QString& text, const TGPFontFamily& family, int fontStyle, REAL size,
        const TGPRectF& layoutRect, TGPRectF& bounds) const;
    void MeasureTextSize(const QString& text, const TGPFont& font, TGPSizeF& size) const;
    void MeasureTextSizeFamilyPt(
        const QString& text, const TGPFontFamily& family, int fontStyle, REAL sizePt, QSize& result) const;

private:
    struct PrinterTag { };
    TMyGraphics(QPaintDevice* printer, bool clearWhite, PrinterTag);
    explicit TMyGraphics(TGPBitmap* bitmap);
    void SetUp(bool clearWhite, bool pixelUnit);
    void SetTypographicAlignment(int hAlign, int vAlign);
};

// A label box on any toolkit graphics: generic sans-serif, 10 / Scale points, a new format
// centred both ways, white box, text in the colour.
void DrawLabelBoxOn(
    TMyGraphics& graphics, const QString& text, const TGPRectF& layoutRect, ARGB color, TGPRectF& bounds);
