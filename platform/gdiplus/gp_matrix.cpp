/*
 * Keeps an affine transform in a QTransform and changes it by building a step and handing it to
 * Combine with the caller's order. Points are row vectors, so in a product the left factor acts
 * first.
 */
#include "platform/gdiplus/gp_matrix.h"

#include <utility>

TGPMatrix::TGPMatrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
    : m_t(m11, m12, m21, m22, dx, dy)
{
}

// Maps the rectangle's top left, top right and bottom left corners to dstPlg[0], [1] and [2], so
// the array needs three points. A rectangle 20 wide whose top edge lands on (0, 0)-(40, 0) gives
// m11 = 2 and m12 = 0.
TGPMatrix::TGPMatrix(const TGPRectF& rect, const TGPPointF* dstPlg)
{
    if (!dstPlg || rect.Width == 0 || rect.Height == 0) {
        m_lastStatus = InvalidParameter;
        return;
    }
    const qreal m11 = (dstPlg[1].X - dstPlg[0].X) / rect.Width;
    const qreal m12 = (dstPlg[1].Y - dstPlg[0].Y) / rect.Width;
    const qreal m21 = (dstPlg[2].X - dstPlg[0].X) / rect.Height;
    const qreal m22 = (dstPlg[2].Y - dstPlg[0].Y) / rect.Height;
    const QTransform toOrigin = QTransform::fromTranslate(-rect.X, -rect.Y);
    m_t = toOrigin * QTransform(m11, m12, m21, m22, dstPlg[0].X, dstPlg[0].Y);
}

Status TGPMatrix::GetElements(REAL* m) const
{
    // The caller's array must hold six values.
    if (!m)
        return InvalidParameter;
    m[0] = REAL(m_t.m11());
    m[1] = REAL(m_t.m12());
    m[2] = REAL(m_t.m21());
    m[3] = REAL(m_t.m22());
    m[4] = REAL(m_t.dx());
    m[5] = REAL(m_t.dy());
    return Ok;
}

Status TGPMatrix::Translate(REAL offsetX, REAL offsetY, MatrixOrder order)
{
    m_t = Combine(m_t, QTransform::fromTranslate(offsetX, offsetY), order);
    return Ok;
}

Status TGPMatrix::Scale(REAL scaleX, REAL scaleY, MatrixOrder order)
{
    m_t = Combine(m_t, QTransform::fromScale(scaleX, scaleY), order);
    return Ok;
}

Status TGPMatrix::Rotate(REAL angle, MatrixOrder order)
{
    QTransform r;
    r.rotate(angle);
    m_t = Combine(m_t, r, order);
    return Ok;
}

Status TGPMatrix::RotateAt(REAL angle, const TGPPointF& center, MatrixOrder order)
{
    QTransform r;
    r.rotate(angle);
    // Moves the center to the origin, turns, and moves back: 90 degrees about (10, 0) takes (20,
    // 0) to (10, 10).
    const QTransform about
        = QTransform::fromTranslate(-center.X, -center.Y) * r * QTransform::fromTranslate(center.X, center.Y);
    m_t = Combine(m_t, about, order);
    return Ok;
}

Status TGPMatrix::TransformPoints(TGPPointF* pts, int count) const
{
    if (!pts || count < 0)
        return InvalidParameter;
    for (int i = 0; i < count; ++i)
        pts[i] = TGPPointF::FromQ(m_t.map(pts[i].ToQ()));
    return Ok;
}

Status TGPMatrix::TransformVectors(TGPPointF* pts, int count) const
{
    if (!pts || count < 0)
        return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        const qreal x = pts[i].X, y = pts[i].Y;
        // The offsets dx and dy are left out, as a vector has no position; a pure translation
        // leaves it unchanged.
        pts[i] = TGPPointF(REAL(x * m_t.m11() + y * m_t.m21()), REAL(x * m_t.m12() + y * m_t.m22()));
    }
    return Ok;
}
