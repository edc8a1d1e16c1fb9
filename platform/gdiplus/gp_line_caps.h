#pragma once
// Custom line caps: a shape put at the start or end of an open figure, sized in pen widths.
// The adjustable arrow is the one the program uses (turn arrows on the page view).

#include "platform/gdiplus/gp_types.h"

#include <QPainterPath>

#include <memory>

class TGPGraphicsPath;
class TGPPen;

class TGPCustomLineCap {
public:
    virtual ~TGPCustomLineCap() = default;
    virtual TGPCustomLineCap* Clone() const = 0;
    // How far (in pen widths) the line stops short of the end point to meet the cap.
    virtual REAL GetBaseInset() const = 0;
    // The cap's area for an end point tip, the line arriving along the unit vector dir, with
    // the pen width; the pen strokes `outline` where the cap is not filled.
    virtual void AddCap(QPainterPath& filled, QPainterPath& outline, const QPointF& tip, const QPointF& dir,
        qreal penWidth) const = 0;
};

class TGPAdjustableArrowCap : public TGPCustomLineCap {
public:
    // Height: length of the arrow, width: its base, both in pen widths.
    TGPAdjustableArrowCap(REAL height, REAL width, bool isFilled = true);
    TGPCustomLineCap* Clone() const override { return new TGPAdjustableArrowCap(*this); }

    REAL GetHeight() const { return m_height; }
    REAL GetWidth() const { return m_width; }

    REAL GetBaseInset() const override { return m_filled ? m_height : 0; }
    void AddCap(QPainterPath& filled, QPainterPath& outline, const QPointF& tip, const QPointF& dir,
        qreal penWidth) const override;

private:
    REAL m_height;
    REAL m_width;
    bool m_filled;
};

// A custom start or end cap is set.
bool PenHasCustomCaps(const TGPPen& pen);

// The stroke outline with the custom caps at the ends of open figures; the line itself is
// stroked as usual, shortened to the caps' bases.
QPainterPath BuildCustomCapStrokeOutline(
    const TGPGraphicsPath& path, const TGPPen& pen, REAL flatness, qreal width);
