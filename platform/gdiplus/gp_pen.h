#pragma once
// Pen: a colour or any brush, width in world units, GDI+ dash styles and arrays (in pen
// widths), separate start, end and dash caps, joins with miter limit.

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_line_caps.h"
#include "platform/gdiplus/gp_types.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

class TGPPen {
public:
    // Widths beyond this many world units stand for no drawing anyone means; together with
    // non-finite widths they are refused, since stroking them would not finish in useful time.
    static constexpr REAL kMaxWidth = 1e6f;
    static bool IsUsableWidth(REAL width) { return std::isfinite(width) && std::abs(width) <= kMaxWidth; }

    explicit TGPPen(ARGB color, REAL width = 1.0f);
    explicit TGPPen(const TGPBrush* brush, REAL width = 1.0f);
    TGPPen(const TGPPen& other);
    TGPPen& operator=(const TGPPen& other);
    virtual ~TGPPen() = default;

    virtual TGPPen* Clone() const { return new TGPPen(*this); }

    // A width that is not usable is kept but answers InvalidParameter, and the pen then draws
    // and widens nothing until it gets a usable one.
    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }
    bool HasUsableWidth() const { return IsUsableWidth(m_width); }

    // A colour replaces any brush by a solid one, as in GDI+.
    Status SetColor(ARGB color);
    Status GetColor(ARGB* color) const;
    TGPBrush* GetBrush() const { return m_brush->Clone(); } // caller owns the copy
    const TGPBrush& Brush() const { return *m_brush; }
    PenType GetPenType() const;

    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    Status SetDashCap(DashCap cap);
    LineCap GetStartCap() const { return m_startCap; }
    LineCap GetEndCap() const { return m_endCap; }
    DashCap GetDashCap() const { return m_dashCap; }

    Status SetLineJoin(LineJoin join);
    LineJoin GetLineJoin() const { return m_lineJoin; }
    Status SetMiterLimit(REAL limit);
    REAL GetMiterLimit() const { return m_miterLimit; }

    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return m_dashStyle; }
    Status SetDashPattern(const REAL* dashArray, int count);
    int GetDashPatternCount() const { return int(m_dashPattern.size()); }
    const std::vector<REAL>& DashPattern() const { return m_dashPattern; } // empty when solid
    Status SetDashOffset(REAL offset);
    REAL GetDashOffset() const { return m_dashOffset; }

    Status SetAlignment(PenAlignment alignment);
    PenAlignment GetAlignment() const { return m_alignment; }

    // Custom caps (copied; null removes one) replace the start or end line cap.
    Status SetCustomStartCap(const TGPCustomLineCap* cap);
    Status SetCustomEndCap(const TGPCustomLineCap* cap);
    const TGPCustomLineCap* CustomStartCap() const { return m_customStartCap.get(); }
    const TGPCustomLineCap* CustomEndCap() const { return m_customEndCap.get(); }

    // Parallel bands across the pen: pairs of ascending fractions 0..1 of its width.
    Status SetCompoundArray(const REAL* compoundArray, int count);
    int GetCompoundArrayCount() const { return int(m_compoundArray.size()); }
    const std::vector<REAL>& CompoundArray() const { return m_compoundArray; } // empty when one band

    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

private:
    Status Fail(Status s) { return m_lastStatus = s; }

    std::unique_ptr<TGPBrush> m_brush;
    REAL m_width;
    LineCap m_startCap = LineCapFlat;
    LineCap m_endCap = LineCapFlat;
    DashCap m_dashCap = DashCapFlat;
    LineJoin m_lineJoin = LineJoinMiter;
    REAL m_miterLimit = 10.0f;
    DashStyle m_dashStyle = DashStyleSolid;
    std::vector<REAL> m_dashPattern;
    REAL m_dashOffset = 0;
    PenAlignment m_alignment = PenAlignmentCenter;
    std::vector<REAL> m_compoundArray;
    std::shared_ptr<const TGPCustomLineCap> m_customStartCap; // immutable once set, so copies share
    std::shared_ptr<const TGPCustomLineCap> m_customEndCap;
    Status m_lastStatus = Ok;
};
