#pragma once
// 3x2 affine matrix with GDI+'s order of operations: a point is a row vector, so
// x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy, and "prepend" applies the new
// operation before the existing ones.

#include "platform/gdiplus/gp_types.h"

#include <QTransform>

#include <utility>

class TGPMatrix {
public:
    TGPMatrix() = default;
    TGPMatrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    // Maps the rectangle onto the parallelogram of three points (upper left, upper right, lower left).
    TGPMatrix(const TGPRectF& rect, const TGPPointF* dstPlg);
    explicit TGPMatrix(const QTransform& t)
        : m_t(t)
    {
    }

    TGPMatrix* Clone() const { return new TGPMatrix(m_t); }

    Status GetElements(REAL* m) const;
    REAL OffsetX() const { return REAL(m_t.dx()); }
    REAL OffsetY() const { return REAL(m_t.dy()); }

    Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(REAL angle, const TGPPointF& center, MatrixOrder order = MatrixOrderPrepend);

    Status TransformPoints(TGPPointF* pts, int count = 1) const;
    Status TransformVectors(TGPPointF* pts, int count = 1) const;

    bool IsInvertible() const { return m_t.isInvertible(); }
    bool IsIdentity() const { return m_t.isIdentity(); }
    bool Equals(const TGPMatrix* matrix) const { return matrix && m_t == matrix->m_t; }
    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

    const QTransform& ToQ() const { return m_t; }
    void SetQ(const QTransform& t) { m_t = t; }

    // Combines an operation with an existing transform in GDI+ order.
    static QTransform Combine(const QTransform& current, const QTransform& op, MatrixOrder order)
    {
        return order == MatrixOrderPrepend ? op * current : current * op;
    }

private:
    QTransform m_t;
    Status m_lastStatus = Ok;
};
