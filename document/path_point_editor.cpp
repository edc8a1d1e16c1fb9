#include "document/path_point_editor.h"

#include "base/path_point_cursors.h"
#include "document/text_info.h"

int TPathPointEditor::Cursor(const TTextInfo& info, const TGPPointF& point, const TGPRectF& rect,
    REAL handleSize, bool insertAllowed, bool deleteAllowed)
{
    Hover = info.HitTestPathPoint(point, rect, handleSize);
    if (info.PathKind == kFreeCurvePath) {
        if (Hover <= -2)
            return insertAllowed && info.PathContainsPoint(point, rect) ? CR_ADDCTRLPTR : 0;
        if (Hover > 0)
            return deleteAllowed && info.FreeCurvePoints.size() > 3 ? CR_DELCTRLPTR : CR_MOVECTRLPTR;
        return CR_VERTCTRLPTR;
    }
    if (Hover > 0)
        return CR_MOVECTRLPTR;
    return Hover <= -2 ? 0 : CR_VERTCTRLPTR;
}

bool TPathPointEditor::Edit(TTextInfo& info, const TGPPointF& point, const TGPRectF& rect, bool insert,
    bool remove) const
{
    // Only the free curve takes points in and out; the others have a fixed count, and their
    // indices must not reach into the free curve's points.
    if (info.PathKind != kFreeCurvePath)
        return false;
    if (insert && Hover == -2)
        return info.InsertPathPoint(point, rect) >= 0;
    if (remove && Hover > 0) {
        const qsizetype before = info.FreeCurvePoints.size();
        info.DeletePathPoint(Hover);
        return info.FreeCurvePoints.size() != before; // three points always remain
    }
    return false;
}

bool TPathPointEditor::Drag(TTextInfo& info, const TGPPointF& point, const TGPRectF& rect) const
{
    if (Hover < -1)
        return false;
    info.MovePathPoint(point, rect, Hover);
    return true;
}
