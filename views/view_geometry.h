#pragma once
// The widget-free core of the page view: where the sheet lies in the preview at a zoom, the
// conversions between client pixels and sheet units, the tick marks of the rulers and the
// placement of the layout window's parts.

#include "controls/control_types.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

#include <functional>

struct TDeviceCaps;

// A sheet in millimetres (whole millimetres kept as floats) and its printable area.
struct TSheetMetrics {
    double Width = 0;
    double Height = 0;
    double OffsetX = 0; // unprintable border at the left
    double OffsetY = 0; // and at the top
    double PrintWidth = 0;
    double PrintHeight = 0;
};

// A user-defined sheet: the border lies on every side.
TSheetMetrics UserSheetMetrics(int width, int height, int borderX, int borderY);
// The paper of a printer, from its device metrics.
TSheetMetrics PrinterSheetMetrics(const TDeviceCaps& caps);

// The sheet fitted into a preview of some size, zoomed, centred or not, and scrolled.
struct TPreviewGeometry {
    TSheetMetrics Sheet;
    QSize Control;
    int Zoom = 100; // percent
    int SheetUnitsPerMM = 100;
    int ScrollX = 0; // pixels
    int ScrollY = 0;

    double FitWidth = 0; // the sheet at 100 %, pixels
    double FitHeight = 0;
    double PixelsPerMMX100 = 0; // pixels per millimetre at 100 %
    double PixelsPerMMY100 = 0;
    double PixelsPerMM = 0; // at the zoom, from the height fit
    int OriginX = 0; // the zoomed sheet's corner before scrolling; may be negative
    int OriginY = 0;
    QRect PageRect; // the visible part of the sheet, client pixels
    QRect PrintRect; // the printable area, client pixels

    bool IsValid() const { return PixelsPerMMX100 > 0 && PixelsPerMMY100 > 0; }

    // Recomputes the fit for the sheet, control size, zoom and centring. A control of 8 pixels
    // or less either way, or an empty sheet, changes nothing and answers false.
    bool Resize(const TSheetMetrics& sheet, QSize control, int zoom, bool centered);

    int PixelsToSheetX(int pixels) const;
    int PixelsToSheetY(int pixels) const;
    int ClientToSheetX(int x) const { return PixelsToSheetX(x + ScrollX - PageRect.left()); }
    int ClientToSheetY(int y) const { return PixelsToSheetY(y + ScrollY - PageRect.top()); }
    QPoint ClientToSheet(QPoint p) const { return { ClientToSheetX(p.x()), ClientToSheetY(p.y()) }; }
    // A sheet distance as pixels; no origin or scroll applied.
    QPoint SheetToPixels(QPoint sheet) const;
    QRect SheetRectToPixels(const QRect& sheet) const;
    QRect PageRectInSheetUnits() const;
    QRect ScrolledPageRect() const;

    // Sheet units to client pixels, with zoom and scroll offset.
    QTransform SheetMapping() const;
    // The print rectangle where the scrolled sheet really lies; equal to PrintRect while the
    // whole sheet fits the control.
    QRect ScrolledPrintRect() const;

    // Ruler offsets of a distance in millimetres: round(mm x pixels per mm x zoom) - scroll.
    int RulerOffsetX(double mm) const;
    int RulerOffsetY(double mm) const;
};

// How a ruler is divided: every Step millimetres a position, a medium tick every Medium, a
// major tick every Major and a label every Label millimetres.
struct TRulerSteps {
    int Step = 1;
    int Medium = 5;
    int Major = 10;
    int Label = 10;
    bool operator==(const TRulerSteps&) const = default;
};

// offset(mm): the ruler offset in pixels of a distance; textWidth5 and textWidth3 the widths of
// "00000" and "000", textHeight the height of "X" plus 4.
using TRulerOffset = std::function<int(double mm)>;
TRulerSteps HorzRulerSteps(double printWidth, const TRulerOffset& offset, int textWidth5, int textWidth3);
TRulerSteps VertRulerSteps(double printHeight, const TRulerOffset& offset, int textHeight);

struct TRulerTick {
    int Mm = 0;
    int Pos = 0; // pixel along the ruler, in the layout window
    int From = 0; // extent across the ruler, counted back from the baseline (positive = before it)
    int To = 2;
    bool Labelled = false;
    QString Label; // centimetres
};

// The ticks of one ruler: positions start + offset(s) + shift for s = 0, Step, ... up to extent;
// with stopAt set the ruler ends at the first position (before the shift) beyond stopAt.
QList<TRulerTick> RulerTicks(const TRulerSteps& steps, double extent, const TRulerOffset& offset, int scroll,
    int start, int shift, int stopAt = -1);

// The layout window's parts.

struct TLayoutSettings {
    TBevelCut BevelInner = bvNone;
    TBevelCut BevelOuter = bvRaised;
    int BevelWidth = 1;
    int BorderWidth = 0;
    int RulerWidth = 24;
    int RulerHeight = 24;
    bool ShowRuler = true;
};

struct TLayoutParts {
    QRect Inner;
    QRect HorzRuler; // the strips the rulers are drawn in
    QRect VertRuler;
    QRect HorzScrollBar;
    QRect VertScrollBar;
    QRect PreviewArea; // what GetClientRect answers
    QRect Preview; // where the page preview lies
};

TLayoutParts ComputeLayoutParts(const QRect& client, const TLayoutSettings& settings);
