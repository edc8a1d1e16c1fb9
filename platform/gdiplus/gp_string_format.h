#pragma once
// String format: how text is placed in its layout rectangle (alignment, line alignment),
// wrapped, clipped and trimmed, and which character ranges MeasureCharacterRanges reports. The generic default format keeps a padding
// of one sixth of the em on either side of each line; the generic typographic one has none.

#include "platform/gdiplus/gp_types.h"

#include <utility>
#include <vector>

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000
};

enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5
};

struct TGPCharacterRange {
    int First = 0;
    int Length = 0;
    TGPCharacterRange() = default;
    TGPCharacterRange(int first, int length)
        : First(first)
        , Length(length)
    {
    }
};

class TGPStringFormat {
public:
    explicit TGPStringFormat(int formatFlags = 0, uint16_t language = 0);
    TGPStringFormat(const TGPStringFormat& other) = default;
    TGPStringFormat& operator=(const TGPStringFormat& other) = default;
    TGPStringFormat* Clone() const { return new TGPStringFormat(*this); }

    // Shared read-only formats; callers that want to change one clone it.
    static const TGPStringFormat* GenericDefault();
    static const TGPStringFormat* GenericTypographic();

    Status SetFormatFlags(int flags);
    int GetFormatFlags() const { return m_flags; }
    bool HasFlag(StringFormatFlags flag) const { return (m_flags & flag) != 0; }
    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return m_align; }
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return m_lineAlign; }
    Status SetTrimming(StringTrimming trimming);
    StringTrimming GetTrimming() const { return m_trimming; }

    Status SetMeasurableCharacterRanges(int count, const TGPCharacterRange* ranges);
    int GetMeasurableCharacterRangeCount() const { return int(m_ranges.size()); }
    const std::vector<TGPCharacterRange>& CharacterRanges() const { return m_ranges; }

    // Padding at either end of each line, in ems (1/6 unless typographic).
    REAL LinePaddingEm() const { return m_typographic ? 0.0f : 1.0f / 6.0f; }

    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

private:
    Status Fail(Status s) { return m_lastStatus = s; }

    int m_flags = 0;
    StringAlignment m_align = StringAlignmentNear;
    StringAlignment m_lineAlign = StringAlignmentNear;
    StringTrimming m_trimming = StringTrimmingCharacter;
    std::vector<TGPCharacterRange> m_ranges;
    bool m_typographic = false;
    Status m_lastStatus = Ok;
};
