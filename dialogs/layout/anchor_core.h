#pragma once
// The widget-free part of the position and size frame: where a field's area lies, the
// anchoring arithmetic between an offset from an anchor and the absolute place on the sheet,
// the offset ranges and the automatic size. Lengths are tenths of a millimetre; the frame
// shows millimetres (value / 10) and stores value x 10 rounded half to even.

#include "dialogs/layout/dialog_units.h"
#include "platform/gdiplus/gp_types.h"

#include <cstdint>

class TLayoutBereich;

struct TOffsetRange {
    double Min = 0; // millimetres
    double Max = 0;
    bool operator==(const TOffsetRange&) const = default;
};

struct TAutoSize {
    REAL Width = 0; // tenths
    REAL Height = 0;
};

class TAnchorCore {
public:
    // Origin (top-left of the base rectangle), margin rectangle, area and sheet sizes of the
    // area; without an area everything is 0.
    void LoadArea(const TLayoutBereich* area);

    // The offset range of an anchor kind: minus to plus the area's extent, half of it when
    // centred (millimetres).
    TOffsetRange OffsetRange(bool horizontal, uint8_t kind) const;
    // The largest width and height (millimetres): the sheet's.
    double MaxWidthMm() const { return double(m_sheetWidth) / 10; }
    double MaxHeightMm() const { return double(m_sheetHeight) / 10; }

    // The margin rectangle's size; with a square-only field both take the smaller one.
    TAutoSize AutoSize(bool squareOnly) const;

    // The absolute near edge of a field of `size` at `offset` from an anchor, and back.
    REAL AbsFromOffset(bool horizontal, uint8_t kind, REAL offset, REAL size) const;
    REAL OffsetFromAbs(bool horizontal, uint8_t kind, REAL abs, REAL size) const;

    // The anchor kinds the frame shows, remembered at loading and at every change.
    uint8_t Anchor(bool horizontal) const { return horizontal ? m_anchorH : m_anchorV; }
    void SetAnchor(bool horizontal, uint8_t kind) { (horizontal ? m_anchorH : m_anchorV) = kind; }

    // Another anchor kind: the field keeps its place on the sheet. Answers the new offset
    // (tenths) for the current offset under the remembered kind, and remembers the new kind.
    REAL ChangeAnchor(bool horizontal, uint8_t newKind, REAL offset, REAL size);

    TGPRectF MarginRect() const { return m_margins; }
    TGPPointF Origin() const { return m_origin; }

private:
    TGPPointF m_origin;
    TGPRectF m_margins;
    REAL m_areaWidth = 0;
    REAL m_areaHeight = 0;
    REAL m_sheetWidth = 0;
    REAL m_sheetHeight = 0;
    uint8_t m_anchorH = 0;
    uint8_t m_anchorV = 0;
};
