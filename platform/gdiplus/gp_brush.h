#pragma once
// Brushes. A brush fills an area the graphics object has already mapped to device space;
// brushes that Qt can express hand back a QBrush, others (a self-rendering gradient) override
// FillDeviceArea and paint the area themselves.

#include "platform/gdiplus/gp_types.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QTransform>

#include <utility>

class QPainter;

QColor ARGBToQColor(ARGB color);

class TGPBrush {
public:
    virtual ~TGPBrush() = default;
    virtual TGPBrush* Clone() const = 0;
    virtual BrushType GetType() const = 0;

    // The brush as a QBrush for painting under the painter transform worldToDevice (a brush
    // tied to device pixels compensates with the inverse). False when it cannot be one.
    virtual bool GetQBrush(const QTransform& worldToDevice, QBrush& brush) const = 0;

    // Fills deviceArea (device coordinates, its fill rule already set). The painter carries the
    // clip and rendering settings; its transform is undefined on entry and may be changed.
    virtual void FillDeviceArea(
        QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const;

    // The QBrush, in device coordinates, that FillDeviceArea fills deviceArea with on a vector
    // device, so that other marks (glyph runs) can be painted with it. False for brushes that
    // paint themselves.
    virtual bool GetVectorDeviceBrush(
        const QPainterPath& deviceArea, const QTransform& worldToDevice, QBrush& brush) const;

    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

protected:
    TGPBrush() = default;
    TGPBrush(const TGPBrush&) = default;
    Status SetStatus(Status s) { return m_lastStatus = s; }

private:
    Status m_lastStatus = Ok;
};

class TGPSolidBrush : public TGPBrush {
public:
    explicit TGPSolidBrush(ARGB color)
        : m_color(color)
    {
    }
    TGPBrush* Clone() const override { return new TGPSolidBrush(*this); }
    BrushType GetType() const override { return BrushTypeSolidColor; }
    bool GetQBrush(const QTransform& worldToDevice, QBrush& brush) const override;
    bool GetVectorDeviceBrush(
        const QPainterPath& deviceArea, const QTransform& worldToDevice, QBrush& brush) const override;

    ARGB GetColor() const { return m_color; }
    Status SetColor(ARGB color);

private:
    ARGB m_color;
};
