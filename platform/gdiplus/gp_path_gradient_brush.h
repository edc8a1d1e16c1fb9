#pragma once
// Path gradient brush: the centre colour at the centre point, blending out to the surround
// colours on the boundary, which may differ per boundary point. Qt has no such fill, so the
// brush renders the gradient itself on scan lines (gp_path_gradient_raster.h) and outside its
// boundary paints nothing.

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_gradient_blend.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_path_gradient_raster.h"

class TGPPathGradientBrush : public TGPBrush {
public:
    TGPPathGradientBrush(const TGPPointF* points, int count, WrapMode wrapMode = WrapModeClamp);
    explicit TGPPathGradientBrush(const TGPGraphicsPath* path);

    TGPBrush* Clone() const override { return new TGPPathGradientBrush(*this); }
    BrushType GetType() const override { return BrushTypePathGradient; }

    Status SetCenterColor(ARGB color);
    Status SetCenterPoint(const TGPPointF& point);
    int GetPointCount() const { return m_boundary.GetPointCount(); }
    // One colour per boundary point; fewer colours than points repeat the last one.
    Status SetSurroundColors(const ARGB* colors, int* count);
    int GetSurroundColorCount() const { return int(m_surround.size()); }

    // Positions and factors run from the boundary (0) to the centre (1).
    int GetBlendCount() const { return int(m_blend.Factors.Factors.size()); }
    Status SetInterpolationColors(const ARGB* presetColors, const REAL* blendPositions, int count);

    // The centre colour fills the boundary scaled by these factors about the centre point.
    Status SetFocusScales(REAL xScale, REAL yScale);

    WrapMode GetWrapMode() const { return m_wrap; }

    bool GetQBrush(const QTransform& worldToDevice, QBrush& brush) const override;
    void FillDeviceArea(
        QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const override;

private:
    void InitCentre();
    // An ellipse about its own centre with one surround colour and no focus scales is a radial
    // gradient stretched to the ellipse: vector devices get it as such. False for other shapes.
    bool FillAsRadialGradient(
        QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const;
    const TPathGradientTable& Table() const;

    TGPGraphicsPath m_boundary;
    std::vector<ARGB> m_surround { 0xFFFFFFFF };
    ARGB m_centerColor = 0xFFFFFFFF;
    TGPPointF m_center;
    REAL m_focusX = 0;
    REAL m_focusY = 0;
    Status BlendChanged(Status status); // drops the cached table after a successful change
    TGradientBlend m_blend;
    WrapMode m_wrap = WrapModeClamp;
    mutable TPathGradientTable m_table; // built on first use after a change of the blend
};
