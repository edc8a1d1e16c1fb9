#pragma once
// What fields draw on the page view besides themselves: selection handles, hover marks and
// the dotted selection outline, all by exclusive-or into the view's screen image so that a
// second drawing removes them; and the drawing objects the handles and the draft view share.

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_string_format.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <utility>

class TLayoutBereich;

// The page view as fields see it. The view implements it; tests use a fake.
class TPreview {
public:
    virtual ~TPreview() = default;
    // The image the view shows (32 bits per pixel); exclusive-or marks are drawn into it.
    virtual QImage& ScreenImage() = 0;
    // Sheet units (tenths of a millimetre) to pixels of the screen image.
    virtual QTransform SheetMapping() const = 0;
    // The screen image changed within these pixels.
    virtual void ScreenChanged(const QRect& pixels) = 0;
    // Pixels of the screen image per logical pixel of the screen: handles and their hit areas
    // keep their size in logical pixels on a scaled screen.
    virtual double DevicePixelRatio() const { return 1.0; }
    // The view repaints the sheet rectangle from the document, background erased.
    virtual void InvalidateSheetRect(const QRectF& rect) = 0;

    // What the view shows, kept current by the view; the selection erases handles by it.
    TLayoutBereich* CurrentBereich = nullptr; // the area being edited
    uint8_t ShownPositions = 0; // bit c: the area with position code c is on screen
    bool OutlineMode = false; // drags show the fields as exclusive-or outlines

    bool ShowsPosition(int code) const { return code >= 0 && code < 8 && (ShownPositions & (1u << code)); }
};

// Sheet units per screen pixel of a mapping: the larger of both axes.
double SheetUnitsPerPixel(const QTransform& sheetToPixels);

// The pictures are 15 by 15 (marks) and 30 by 30 (arrows), white on black: exclusive-or with
// black leaves the screen alone.
struct TFieldDrawingObjects {
    TFieldDrawingObjects();

    QImage SizeMark; // "NORM_MARK": handle of an unlocked, unturned field
    QImage LockedMark; // "GROUP_MARK": handle of a locked field
    QImage SizeArrow; // "ANCOR_SIZE_N": handle of a turned field
    QImage SizeArrowHot; // "ANCOR_SIZE_O": the same under the mouse
    QList<std::pair<QString, int>> HorzAnchorCaptions; // kinds 1, 2, 3, 0
    QList<std::pair<QString, int>> VertAnchorCaptions;
    TGPSolidBrush DraftBrush { 0xFFC0C0C0 };
    TGPFont DraftFont { QStringLiteral("Arial"), 12, FontStyleRegular, UnitMillimeter };
    TGPSolidBrush DraftTextBrush { 0xFF0000FF };
    TGPStringFormat DraftTextFormat;
    TGPPen TextFramePen { 0xFF800000, 3 };
};

// Made on first use, lives until the program ends.
const TFieldDrawingObjects& FieldDrawingObjects();

// Composes a glyph of a turned field's handle: the picture turned by `degrees` about the
// middle of a 50 by 50 black square.
QImage ComposeTurnedGlyph(const QImage& picture, double degrees);
// The turn handle: a quarter arc with arrow heads, turned by `degrees`.
QImage ComposeTurnArrow(double degrees);
// Stretches the glyph onto the pixel rectangle, combining it by exclusive-or.
void XorGlyph(QImage& screen, const QRect& target, const QImage& glyph);
