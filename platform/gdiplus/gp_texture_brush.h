#pragma once
// Texture brush: a picture repeated over the world, one picture pixel per world unit,
// anchored at the world origin and moved by the brush's own transform. Tiles can be mirrored
// in x, y or both; clamp paints the picture once and nothing around it.

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_matrix.h"

class TGPTextureBrush : public TGPBrush {
public:
    explicit TGPTextureBrush(const TGPImage* image, WrapMode wrapMode = WrapModeTile);
    // Uses the part dstRect (in picture pixels) of the image.
    TGPTextureBrush(const TGPImage* image, WrapMode wrapMode, const TGPRectF& dstRect);

    TGPBrush* Clone() const override { return new TGPTextureBrush(*this); }
    BrushType GetType() const override { return BrushTypeTextureFill; }

    WrapMode GetWrapMode() const { return m_wrap; }
    // The picture as a new bitmap (caller owns it).
    TGPImage* GetImage() const;

    Status SetTransform(const TGPMatrix* matrix);
    Status ResetTransform();
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    // Our own addition for pictures the program draws (a hatch, a woven tile): into a PDF they
    // go as their pixels, not as the JPEG Qt makes of a picture, which blurs fine lines.
    void SetLossless(bool lossless) { m_lossless = lossless; }

    bool GetQBrush(const QTransform& worldToDevice, QBrush& brush) const override;
    void FillDeviceArea(
        QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const override;

private:
    void TakePicture(const TGPImage* image, const QRectF& part);
    const QImage& Tile() const;

    QImage m_picture; // premultiplied
    WrapMode m_wrap;
    QTransform m_transform;
    bool m_lossless = false;
    mutable QImage m_tile; // the picture with its mirrored copies, built on first use
};
