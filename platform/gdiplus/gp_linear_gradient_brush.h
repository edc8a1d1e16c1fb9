#pragma once
// Linear gradient brush: colour 1 to colour 2 along a direction, shaped by blend factors or
// preset colours, repeated beyond its rectangle. Painted by Qt's gradient fill from a colour
// table built once per setting change.

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_gradient_blend.h"
#include "platform/gdiplus/gp_matrix.h"

#include <QGradientStops>

enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3
};

class TGPLinearGradientBrush : public TGPBrush {
public:
    // Isolines perpendicular to the line from point1 (colour 1) to point2 (colour 2).
    TGPLinearGradientBrush(const TGPPointF& point1, const TGPPointF& point2, ARGB color1, ARGB color2);
    TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2, LinearGradientMode mode);
    // Angle in degrees, clockwise from the x axis. Not scalable: the isolines are perpendicular
    // to the angle and pass through the rectangle's extreme corners. Scalable: the gradient is
    // laid out in a square and stretched to the rectangle with it.
    TGPLinearGradientBrush(
        const TGPRectF& rect, ARGB color1, ARGB color2, REAL angle, bool isAngleScalable = false);

    TGPBrush* Clone() const override { return new TGPLinearGradientBrush(*this); }
    BrushType GetType() const override { return BrushTypeLinearGradient; }

    Status SetBlend(const REAL* blendFactors, const REAL* blendPositions, int count);
    int GetBlendCount() const { return int(m_blend.Factors.Factors.size()); }

    bool GetQBrush(const QTransform& worldToDevice, QBrush& brush) const override;
    // An area that lies within one period of the blend is filled with a padded gradient: the
    // same colours, without a wrap at its edge. On a vector device every area is: the few
    // periods it reaches laid out as one padded gradient, many periods each a padded gradient
    // over its strip of the area (Qt's writer would spell a repeated gradient out across the
    // whole page), or a picture where the stops would be too many.
    void FillDeviceArea(
        QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const override;
    bool GetVectorDeviceBrush(
        const QPainterPath& deviceArea, const QTransform& worldToDevice, QBrush& brush) const override;

private:
    void SetGeometry(const TGPRectF& rect, REAL angle, bool scalable);
    const QGradientStops& Stops() const;
    const QGradientStops& FewestStopsOfTable() const; // the table's corners, for a PDF
    enum class TDeviceBrush { None, Brush, Picture };
    // The periods [From, To) an area reaches along the gradient axis, in unit coordinates.
    struct TPeriods {
        int From = 0, To = 1;
        QTransform UnitToDevice;
    };
    // Picture: the brush is the repeating blend in device coordinates, for FillAsPicture.
    TDeviceBrush DeviceBrush(const QPainterPath& deviceArea, const QTransform& worldToDevice, bool vector,
        const QRectF& device, QBrush& brush, TPeriods* periods = nullptr) const;
    // Each period a padded gradient filling its strip of the area, under the area as a clip:
    // viewers sample a shading's function at a few hundred points along its whole span
    // (poppler's cairo road, mupdf), which smooths the jumps between many periods away.
    void FillPeriodByPeriod(QPainter& painter, const QPainterPath& deviceArea, const QRectF& device,
        const TPeriods& periods) const;
    static void FillAsPicture(
        QPainter& painter, const QPainterPath& deviceArea, const QRectF& device, const QBrush& repeating);

    ARGB m_color1;
    ARGB m_color2;
    TGPRectF m_rect;
    QTransform m_unitToWorld; // maps the gradient axis (0,0)-(1,0) to the world
    QTransform m_transform; // the brush's own transform
    Status BlendChanged(Status status); // drops the cached table after a successful change
    TGradientBlend m_blend;
    mutable QGradientStops m_stops; // built on first use after a change
    mutable QGradientStops m_fewestStops; // likewise
};
