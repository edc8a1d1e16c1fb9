#pragma once
// Editing the control points of a text's path with the mouse, shared by every field kind that
// lays its text along a path (text, graphic text).

#include "platform/gdiplus/gp_types.h"

class TTextInfo;

class TPathPointEditor {
public:
    // The cursor over point (local units of the field, its text rectangle, the handle size),
    // remembering the point under it for the edit or drag that follows.
    int Cursor(const TTextInfo& info, const TGPPointF& point, const TGPRectF& rect, REAL handleSize,
        bool insertAllowed, bool deleteAllowed);
    // Inserts a point on the free curve or removes the one under the mouse; whether it did.
    bool Edit(TTextInfo& info, const TGPPointF& point, const TGPRectF& rect, bool insert, bool remove) const;
    // Moves the point under the mouse; whether there was one.
    bool Drag(TTextInfo& info, const TGPPointF& point, const TGPRectF& rect) const;

    // The point under the mouse: its index, -1 for the last point, -2 for none.
    int Hover = -2;
};
