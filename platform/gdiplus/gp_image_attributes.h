#pragma once
// Image attributes: colour adjustments applied to a picture's pixels while it is drawn. The
// adjustments work on non-premultiplied ARGB with channels in 0..1, clamped after each step:
// colour key, then colour matrix. Settings are kept per adjust type; drawing a picture uses the bitmap settings when
// any were made for bitmaps, else the default ones.

#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_types.h"

#include <array>
#include <optional>

struct ColorMatrix {
    REAL m[5][5];
};

// The identity: a colour stays as it is.
ColorMatrix IdentityColorMatrix();

enum ColorMatrixFlags {
    ColorMatrixFlagsDefault = 0,
    ColorMatrixFlagsSkipGrays = 1,
    ColorMatrixFlagsAltGray = 2
};

enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
    ColorAdjustTypeCount = 5,
    ColorAdjustTypeAny = 6
};

class TGPImageAttributes : public TGPImageAttributesBase {
public:
    TGPImageAttributes() = default;
    TGPImageAttributes* Clone() const { return new TGPImageAttributes(*this); }

    Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
        ColorAdjustType type = ColorAdjustTypeDefault);

    // Pixels whose red, green and blue each lie between those of low and high become transparent.
    Status SetColorKey(ARGB colorLow, ARGB colorHigh, ColorAdjustType type = ColorAdjustTypeDefault);

    // Kept for drawing: how the picture continues past its edges when sampled there.
    WrapMode GetWrapMode() const { return m_wrap; }

    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

    // The adjusted copy of a picture (any format; the result is 32-bit ARGB).
    QImage Apply(const QImage& argb) const override;
    // Adjusts non-premultiplied ARGB scan lines in place with the settings of one adjust type.
    void ApplyInPlace(QImage& argb32, ColorAdjustType type) const;

private:
    struct Settings {
        bool Used = false; // any setting was made for this type
        std::optional<ColorMatrix> Matrix;
        ColorMatrixFlags Flags = ColorMatrixFlagsDefault;
        std::optional<std::pair<ARGB, ARGB>> Key;
    };

    Settings* Writable(ColorAdjustType type);
    const Settings& ForDrawing(ColorAdjustType type) const;
    Status Fail(Status s) { return m_lastStatus = s; }

    std::array<Settings, ColorAdjustTypeCount> m_settings;
    WrapMode m_wrap = WrapModeClamp;
    Status m_lastStatus = Ok;
};
