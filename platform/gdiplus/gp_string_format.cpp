/*
 * Stores text layout settings. Apart from the flags, setters check their input first, so a
 * rejected value leaves the old one in place and its error waits for GetLastStatus. Two shared
 * constant instances serve as the ready-made formats.
 */
#include "platform/gdiplus/gp_string_format.h"

#include <cmath>

TGPStringFormat::TGPStringFormat(int formatFlags, uint16_t)
    : m_flags(formatFlags)
{
}

const TGPStringFormat* TGPStringFormat::GenericDefault()
{
    static const TGPStringFormat format;
    return &format;
}

const TGPStringFormat* TGPStringFormat::GenericTypographic()
{
    // Built once, on first use; the lambda fills in a local copy because the shared object is
    // const and m_typographic has no setter.
    static const TGPStringFormat format = [] {
        TGPStringFormat f(
            StringFormatFlagsLineLimit | StringFormatFlagsNoClip | StringFormatFlagsNoFitBlackBox);
        f.m_trimming = StringTrimmingNone;
        f.m_typographic = true;
        return f;
    }();
    return &format;
}

Status TGPStringFormat::SetFormatFlags(int flags)
{
    m_flags = flags;
    return Ok;
}

Status TGPStringFormat::SetAlignment(StringAlignment align)
{
    // Relies on the enum values running without gaps from near to far.
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return Fail(InvalidParameter);
    m_align = align;
    return Ok;
}

Status TGPStringFormat::SetLineAlignment(StringAlignment align)
{
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return Fail(InvalidParameter);
    m_lineAlign = align;
    return Ok;
}

Status TGPStringFormat::SetTrimming(StringTrimming trimming)
{
    if (trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath)
        return Fail(InvalidParameter);
    m_trimming = trimming;
    return Ok;
}

Status TGPStringFormat::SetMeasurableCharacterRanges(int count, const TGPCharacterRange* ranges)
{
    // GDI+ allows at most 32 ranges.
    if (count < 0 || count > 32 || (count > 0 && !ranges))
        return Fail(InvalidParameter);
    // A count of 0 clears the list, and ranges may then be null.
    m_ranges.assign(ranges, ranges + count);
    return Ok;
}
