#pragma once
// The drawing toolkit's shared objects (pens, brushes, string formats, font families, the grey
// image attributes), made once and recoloured by every drawing routine instead of being created
// per stroke; the extended pen with the program's seventeen dash kinds; the shared-pen setters.
// Drawing is single-threaded: each user sets what it needs before drawing and restores nothing.

#include "base/colors.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_image_attributes.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_string_format.h"

#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;

// A pen with a dash kind (0 solid, 1..16 patterns in pen widths) and the complementary pattern
// for the gaps of a dashed line that carry a second fill.
class TGPExtPen : public TGPPen {
public:
    static constexpr uint8_t kMaxDashKind = 16;

    using TGPPen::TGPPen;
    TGPPen* Clone() const override { return new TGPExtPen(*this); }

    uint8_t GetDashKind() const { return m_dashKind; }
    // Rebuilds the pattern only when the kind changes.
    void SetDashKind(uint8_t kind);
    bool GetDashInverted() const { return m_dashInverted; }
    void SetDashInverted(bool inverted);
    void UpdateDashPattern();

private:
    uint8_t m_dashKind = 0;
    bool m_dashInverted = false;
};

// Dash kinds of line styles stored by old documents.
uint8_t OldLineStyleToDashKind(int style);
// What a dash kind's line shows, as a reader says it ("Gestrichelt, Strich 3, Lücke 1"); empty
// for a kind that does not exist.
QString DashKindName(uint8_t kind);

// Made by StartDrawingToolkit (the first use starts it when nobody did) and freed by
// StopDrawingToolkit.
void StartDrawingToolkit();
void StopDrawingToolkit();

TGPPen& SharedPen();
TGPExtPen& SharedExtPen();
TGPSolidBrush& SharedBrush(); // the text colour brush
TGPSolidBrush& SharedWhiteBrush(); // background of label boxes
TGPSolidBrush& SharedGreyBrush();
TGPHatchBrush& SharedCheckerBrush(); // shows transparent areas
TGPStringFormat& SharedWordTrimFormat();
TGPStringFormat& SharedCentredFormat();
TGPStringFormat& SharedTypographicFormat();
const TGPFontFamily& SharedArialFamily();
const TGPFontFamily& DefaultFontFamily(); // made without a name
const TGPFontFamily& SharedSansSerifFamily();
TGPImageAttributes& SharedGreyAttributes();

// The greyscale matrix: the alpha column carries the weights too, so that translucent pixels
// gain opacity with their brightness.
const ColorMatrix& GreyscaleColorMatrix();

// Each sets the colour, the width, the dash and a flat dash cap.
void SetSharedPen(ARGB color, DashStyle dashStyle, REAL width);
void SetSharedPenColor(TColor color, DashStyle dashStyle, REAL width);
void SetSharedExtPen(ARGB color, uint8_t dashKind, REAL width);

// Owner-drawn dash style lists: the brush of the painter fills the rectangle, then a 3-pixel
// line in the dash style is drawn across it.
void DrawDashStyleSample(QPainter& canvas, DashStyle dashStyle, const QRect& rect, bool enabled);
