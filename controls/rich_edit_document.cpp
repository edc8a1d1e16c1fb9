#include "controls/rich_edit_document.h"

#include "base/rounding.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtEndian>

#include <algorithm>

namespace {

bool HasBrush(const QTextCharFormat& format, int property)
{
    return format.hasProperty(property) && format.brushProperty(property).style() != Qt::NoBrush;
}

// Calls f(fragment format, fragment start, fragment end) for the parts of the fragments that
// lie in the range, in document order.
template <typename F> void ForFragments(const QTextDocument& doc, int start, int end, F f)
{
    for (QTextBlock block = doc.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to && !f(fragment.charFormat(), from, to))
                return;
        }
    }
}

// Clears the mask bits of the fields in which the other format differs.
void ClearDifferences(TCharFormat2& base, const TCharFormat2& other)
{
    const uint32_t diff = base.Effects ^ other.Effects;
    auto clearIf = [&](bool differs, uint32_t bits) {
        if (differs)
            base.Mask &= ~bits;
    };
    clearIf(diff & CFE_BOLD, CFM_BOLD);
    clearIf(diff & CFE_ITALIC, CFM_ITALIC);
    clearIf(diff & CFE_STRIKEOUT, CFM_STRIKEOUT);
    clearIf(diff & CFE_PROTECTED, CFM_PROTECTED);
    clearIf(diff & CFE_SUBSCRIPT, CFM_SUBSCRIPT_HALF);
    clearIf(diff & CFE_SUPERSCRIPT, CFM_SUPERSCRIPT_HALF);
    clearIf((diff & CFE_UNDERLINE) || base.UnderlineType != other.UnderlineType,
        CFM_UNDERLINE | CFM_UNDERLINETYPE);
    clearIf((diff & CFE_AUTOCOLOR) || (!(base.Effects & CFE_AUTOCOLOR) && base.TextColor != other.TextColor),
        CFM_COLOR);
    clearIf((diff & CFE_AUTOBACKCOLOR)
            || (!(base.Effects & CFE_AUTOBACKCOLOR) && base.BackColor != other.BackColor),
        CFM_BACKCOLOR);
    clearIf(base.FaceName != other.FaceName, CFM_FACE);
    clearIf(base.Height != other.Height, CFM_SIZE);
    clearIf(base.Charset != other.Charset, CFM_CHARSET);
}

} // namespace

uint16_t ParaAlignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return PFA_RIGHT;
    if (alignment & Qt::AlignHCenter)
        return PFA_CENTER;
    if ((alignment & Qt::AlignJustify) == Qt::AlignJustify)
        return PFA_JUSTIFY;
    return PFA_LEFT;
}

Qt::Alignment QtAlignmentOf(uint16_t alignment)
{
    switch (alignment) {
    case PFA_RIGHT:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case PFA_CENTER:
        return Qt::AlignHCenter;
    case PFA_JUSTIFY:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

namespace {

bool SameTabs(const TParaFormat2& a, const TParaFormat2& b)
{
    return a.TabCount == b.TabCount
        && std::equal(a.Tabs.begin(), a.Tabs.begin() + a.TabCount, b.Tabs.begin());
}

// The paragraphs that a range touches: from the one holding its start to the one holding its end.
QList<QTextBlock> BlocksOfRange(const QTextDocument& doc, int start, int end)
{
    QList<QTextBlock> blocks;
    const QTextBlock last = doc.findBlock(std::max(start, end));
    for (QTextBlock block = doc.findBlock(start); block.isValid(); block = block.next()) {
        blocks.append(block);
        if (block == last)
            break;
    }
    return blocks;
}

} // namespace

TCharFormat2 ReadCharFormat(
    const QTextDocument& doc, const QTextCharFormat& format, const TRichTextDefaults& defaults)
{
    TCharFormat2 cf;
    cf.Mask = CFM_ALL_KEPT;
    const QFont font = format.font().resolve(doc.defaultFont());
    cf.FaceName = font.family();
    double points = font.pointSizeF();
    if (points <= 0)
        points = font.pixelSize() * 72.0 / 96;
    cf.Height = RoundHalfEven(points * 20);
    if (font.bold())
        cf.Effects |= CFE_BOLD;
    if (font.italic())
        cf.Effects |= CFE_ITALIC;
    if (font.strikeOut())
        cf.Effects |= CFE_STRIKEOUT;
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    if (!format.hasProperty(QTextFormat::TextUnderlineStyle) && font.underline())
        underline = QTextCharFormat::SingleUnderline;
    if (underline != QTextCharFormat::NoUnderline) {
        cf.Effects |= CFE_UNDERLINE;
        cf.UnderlineType = underline == QTextCharFormat::DotLine ? CFU_UNDERLINEDOTTED : CFU_UNDERLINE;
    }
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        cf.Effects |= CFE_SUPERSCRIPT;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        cf.Effects |= CFE_SUBSCRIPT;
    if (format.boolProperty(kRtProtectedProperty))
        cf.Effects |= CFE_PROTECTED;
    if (HasBrush(format, QTextFormat::ForegroundBrush))
        cf.TextColor = ARGBToColor(format.foreground().color().rgb());
    else if (defaults.Color == clWindowText)
        cf.Effects |= CFE_AUTOCOLOR;
    else
        cf.TextColor = ColorToRGB(defaults.Color);
    if (HasBrush(format, QTextFormat::BackgroundBrush))
        cf.BackColor = ARGBToColor(format.background().color().rgb());
    else if (defaults.BackColor == clNoColor || defaults.BackColor == clNone)
        cf.Effects |= CFE_AUTOBACKCOLOR;
    else
        cf.BackColor = ColorToRGB(defaults.BackColor);
    cf.Charset = format.hasProperty(kRtCharsetProperty) ? uint8_t(format.intProperty(kRtCharsetProperty))
                                                        : defaults.Charset;
    return cf;
}

TCharFormat2 CharFormatOfRange(const QTextDocument& doc, int start, int end, const QTextCharFormat& insertion,
    const TRichTextDefaults& defaults)
{
    if (start >= end)
        return ReadCharFormat(doc, insertion, defaults);
    TCharFormat2 result;
    bool first = true;
    ForFragments(doc, start, end, [&](const QTextCharFormat& format, int, int) {
        if (first) {
            result = ReadCharFormat(doc, format, defaults);
            first = false;
        } else {
            ClearDifferences(result, ReadCharFormat(doc, format, defaults));
        }
        return true;
    });
    if (first) // only paragraph ends in the range
        return ReadCharFormat(doc, insertion, defaults);
    return result;
}

void ApplyCharFormat(QTextCharFormat& format, const TCharFormat2& r)
{
    const uint32_t m = r.Mask;
    if (m & CFM_BOLD)
        format.setFontWeight(r.Effects & CFE_BOLD ? QFont::Bold : QFont::Normal);
    if (m & CFM_ITALIC)
        format.setFontItalic(r.Effects & CFE_ITALIC);
    if (m & CFM_STRIKEOUT)
        format.setFontStrikeOut(r.Effects & CFE_STRIKEOUT);
    if (m & (CFM_UNDERLINE | CFM_UNDERLINETYPE)) {
        const QTextCharFormat::UnderlineStyle current = format.underlineStyle();
        bool on
            = m & CFM_UNDERLINE ? bool(r.Effects & CFE_UNDERLINE) : current != QTextCharFormat::NoUnderline;
        uint8_t type = current == QTextCharFormat::DotLine ? CFU_UNDERLINEDOTTED : CFU_UNDERLINE;
        if (m & CFM_UNDERLINETYPE) {
            type = r.UnderlineType;
            if (!(m & CFM_UNDERLINE))
                on = type != CFU_UNDERLINENONE;
        }
        format.setUnderlineStyle(!on || type == CFU_UNDERLINENONE ? QTextCharFormat::NoUnderline
                : type == CFU_UNDERLINEDOTTED                     ? QTextCharFormat::DotLine
                                                                  : QTextCharFormat::SingleUnderline);
    }
    if (m & CFM_SUBSCRIPT) {
        const QTextCharFormat::VerticalAlignment current = format.verticalAlignment();
        const bool super = m & CFM_SUPERSCRIPT_HALF ? bool(r.Effects & CFE_SUPERSCRIPT)
                                                    : current == QTextCharFormat::AlignSuperScript;
        const bool sub = m & CFM_SUBSCRIPT_HALF ? bool(r.Effects & CFE_SUBSCRIPT)
                                                : current == QTextCharFormat::AlignSubScript;
        // Raised wins over lowered when both are asked for.
        format.setVerticalAlignment(super ? QTextCharFormat::AlignSuperScript
                : sub                     ? QTextCharFormat::AlignSubScript
                                          : QTextCharFormat::AlignNormal);
    }
    if (m & CFM_PROTECTED) {
        if (r.Effects & CFE_PROTECTED)
            format.setProperty(kRtProtectedProperty, true);
        else
            format.clearProperty(kRtProtectedProperty);
    }
    if (m & CFM_COLOR) {
        if (r.Effects & CFE_AUTOCOLOR)
            format.clearForeground();
        else
            format.setForeground(QColor::fromRgb(ColorToARGB(r.TextColor)));
    }
    if (m & CFM_BACKCOLOR) {
        if (r.Effects & CFE_AUTOBACKCOLOR)
            format.clearBackground();
        else
            format.setBackground(QColor::fromRgb(ColorToARGB(r.BackColor)));
    }
    if (m & CFM_FACE)
        format.setFontFamilies(QStringList { r.FaceName });
    if (m & CFM_CHARSET)
        format.setProperty(kRtCharsetProperty, int(r.Charset));
    if ((m & CFM_SIZE) && r.Height > 0)
        format.setFontPointSize(r.Height / 20.0);
}

void ApplyCharFormatToRange(QTextDocument& doc, int start, int end, const TCharFormat2& record)
{
    struct TPart {
        int From, To;
        QTextCharFormat Format;
    };
    QList<TPart> parts;
    ForFragments(doc, start, end, [&](const QTextCharFormat& format, int from, int to) {
        QTextCharFormat changed = format;
        ApplyCharFormat(changed, record);
        parts.append({ from, to, changed });
        return true;
    });
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (const TPart& part : parts) {
        cursor.setPosition(part.From);
        cursor.setPosition(part.To, QTextCursor::KeepAnchor);
        cursor.setCharFormat(part.Format);
    }
    // Empty paragraphs keep their format in the paragraph mark.
    for (const QTextBlock& block : BlocksOfRange(doc, start, end)) {
        if (block.length() > 1)
            continue;
        QTextCharFormat format = block.charFormat();
        ApplyCharFormat(format, record);
        QTextCursor(block).setBlockCharFormat(format);
    }
    cursor.endEditBlock();
}

bool RangeHasProtected(const QTextDocument& doc, int start, int end)
{
    bool found = false;
    ForFragments(doc, start, end, [&](const QTextCharFormat& format, int, int) {
        found = format.boolProperty(kRtProtectedProperty);
        return !found;
    });
    return found;
}

TParaFormat2 ReadParaFormat(const QTextBlock& block)
{
    TParaFormat2 pf;
    pf.Mask = PFM_ALL_KEPT;
    const QTextBlockFormat format = block.blockFormat();
    pf.StartIndent = format.intProperty(kRtStartIndentProperty);
    pf.Offset = format.intProperty(kRtOffsetProperty);
    pf.RightIndent = format.intProperty(kRtRightIndentProperty);
    pf.Alignment = ParaAlignmentOf(format.alignment());
    const QList<uint32_t> tabs = BlockTabStops(format);
    pf.TabCount = int(std::min<qsizetype>(tabs.size(), MAX_TAB_STOPS));
    std::copy(tabs.begin(), tabs.begin() + pf.TabCount, pf.Tabs.begin());
    if (const QTextList* list = block.textList()) {
        const QTextListFormat lf = list->format();
        pf.Numbering = lf.style() == QTextListFormat::ListDecimal ? PFN_ARABIC : PFN_BULLET;
        if (pf.Numbering == PFN_ARABIC) {
            pf.NumberingStart = uint16_t(std::clamp(ListStart(lf), 0, 0xFFFF));
            pf.NumberingStyle = PFNS_PERIOD;
        }
    }
    return pf;
}

TParaFormat2 ParaFormatOfRange(const QTextDocument& doc, int start, int end)
{
    const QList<QTextBlock> blocks = BlocksOfRange(doc, start, end);
    if (blocks.isEmpty())
        return {};
    TParaFormat2 result = ReadParaFormat(blocks.first());
    for (qsizetype i = 1; i < blocks.size(); ++i) {
        const TParaFormat2 other = ReadParaFormat(blocks[i]);
        auto clearIf = [&](bool differs, uint32_t bits) {
            if (differs)
                result.Mask &= ~bits;
        };
        clearIf(other.Alignment != result.Alignment, PFM_ALIGNMENT);
        clearIf(other.StartIndent != result.StartIndent, PFM_STARTINDENT);
        clearIf(other.Offset != result.Offset, PFM_OFFSET);
        clearIf(other.RightIndent != result.RightIndent, PFM_RIGHTINDENT);
        clearIf(other.Numbering != result.Numbering, PFM_NUMBERING);
        clearIf(other.NumberingStart != result.NumberingStart, PFM_NUMBERINGSTART);
        clearIf(other.NumberingStyle != result.NumberingStyle, PFM_NUMBERINGSTYLE);
        clearIf(!SameTabs(other, result), PFM_TABSTOPS);
    }
    return result;
}

void ApplyParaFormat(
    QTextDocument& doc, int start, int end, const TParaFormat2& r, const TRichTextUnits& units)
{
    const QList<QTextBlock> blocks = BlocksOfRange(doc, start, end);
    if (blocks.isEmpty())
        return;
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    if (r.Mask & PFM_NUMBERING) {
        if (r.Numbering == PFN_NONE) {
            for (const QTextBlock& block : blocks)
                if (QTextList* list = block.textList())
                    list->remove(block);
        } else {
            QTextListFormat lf;
            lf.setIndent(0);
            if (r.Numbering == PFN_ARABIC) {
                lf.setStyle(QTextListFormat::ListDecimal);
                lf.setNumberSuffix(QStringLiteral("."));
                lf.setProperty(kRtNumberingStartProperty,
                    r.Mask & PFM_NUMBERINGSTART ? std::max<int>(1, r.NumberingStart) : 1);
            } else {
                lf.setStyle(QTextListFormat::ListDisc);
            }
            cursor.setPosition(blocks.first().position());
            cursor.setPosition(blocks.last().position(), QTextCursor::KeepAnchor);
            cursor.createList(lf);
        }
    }
    for (const QTextBlock& block : blocks) {
        QTextBlockFormat format = block.blockFormat();
        int startIndent = format.intProperty(kRtStartIndentProperty);
        int offset = format.intProperty(kRtOffsetProperty);
        int rightIndent = format.intProperty(kRtRightIndentProperty);
        if (r.Mask & PFM_STARTINDENT)
            startIndent = r.StartIndent;
        else if (r.Mask & PFM_OFFSETINDENT)
            startIndent += r.StartIndent;
        if (r.Mask & PFM_OFFSET)
            offset = r.Offset;
        if (r.Mask & PFM_RIGHTINDENT)
            rightIndent = r.RightIndent;
        SetBlockIndents(format, startIndent, offset, rightIndent);
        if (r.Mask & PFM_ALIGNMENT)
            format.setAlignment(QtAlignmentOf(r.Alignment));
        if (r.Mask & PFM_TABSTOPS) {
            const int count = std::clamp(r.TabCount, 0, MAX_TAB_STOPS);
            SetBlockTabStops(format, QList<uint32_t>(r.Tabs.begin(), r.Tabs.begin() + count));
        }
        DeriveQtBlockLayout(format, block.textList() != nullptr, units);
        QTextCursor(block).setBlockFormat(format);
    }
    cursor.endEditBlock();
}

int ListStart(const QTextListFormat& format)
{
    return format.hasProperty(kRtNumberingStartProperty) ? format.intProperty(kRtNumberingStartProperty) : 1;
}

QList<uint32_t> BlockTabStops(const QTextBlockFormat& format)
{
    const QByteArray bytes = format.property(kRtTabStopsProperty).toByteArray();
    QList<uint32_t> entries;
    entries.reserve(bytes.size() / 4);
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        entries.append(qFromLittleEndian<uint32_t>(bytes.constData() + i));
    return entries;
}

void SetBlockTabStops(QTextBlockFormat& format, QList<uint32_t> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
        [](uint32_t a, uint32_t b) { return TabStopPosition(a) < TabStopPosition(b); });
    if (entries.size() > MAX_TAB_STOPS)
        entries.resize(MAX_TAB_STOPS);
    if (entries.isEmpty()) {
        format.clearProperty(kRtTabStopsProperty);
        return;
    }
    QByteArray bytes(entries.size() * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < entries.size(); ++i)
        qToLittleEndian<uint32_t>(entries[i], bytes.data() + i * 4);
    format.setProperty(kRtTabStopsProperty, bytes);
}

void SetBlockIndents(QTextBlockFormat& format, int startIndent, int offset, int rightIndent)
{
    auto set = [&](int property, int value) {
        if (value)
            format.setProperty(property, value);
        else
            format.clearProperty(property);
    };
    set(kRtStartIndentProperty, startIndent);
    set(kRtOffsetProperty, offset);
    set(kRtRightIndentProperty, rightIndent);
}

void DeriveQtBlockLayout(QTextBlockFormat& format, bool inList, const TRichTextUnits& units)
{
    // Zero values are left out, so that a plain paragraph keeps an empty format.
    auto set = [&](int property, double value) {
        if (value != 0)
            format.setProperty(property, value);
        else
            format.clearProperty(property);
    };
    const int start = format.intProperty(kRtStartIndentProperty);
    const int offset = format.intProperty(kRtOffsetProperty);
    set(QTextFormat::BlockLeftMargin, units.Pixels(start + offset));
    set(QTextFormat::TextIndent, inList ? 0 : -units.Pixels(offset));
    set(QTextFormat::BlockRightMargin, units.Pixels(format.intProperty(kRtRightIndentProperty)));
    QList<QTextOption::Tab> tabs;
    for (const uint32_t entry : BlockTabStops(format)) {
        const double x = units.Pixels(TabStopPosition(entry));
        switch (TabStopKind(entry)) {
        case tkLeft:
            tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
            break;
        case tkCentre:
            tabs.append(QTextOption::Tab(x, QTextOption::CenterTab));
            break;
        case tkRight:
            tabs.append(QTextOption::Tab(x, QTextOption::RightTab));
            break;
        case tkDecimal:
            tabs.append(QTextOption::Tab(x, QTextOption::DelimiterTab, u','));
            break;
        default: // bar tabs are kept but not shown
            break;
        }
    }
    if (tabs.isEmpty())
        format.clearProperty(QTextFormat::TabPositions);
    else
        format.setTabPositions(tabs);
}
