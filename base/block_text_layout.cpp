// The line breaker and line placement of block text.

#include "base/block_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr char16_t kLF = u'\n';
constexpr char16_t kCR = u'\r';
constexpr char16_t kBlank = u' ';
constexpr char16_t kHyphenMark = 0x00A6; // broken bar: manual hyphenation

bool HasBit(int breakClass, int bit)
{
    return (breakClass & bit) != 0;
}

// The code point at p (a surrogate pair is one character) and the UTF-16 units it takes.
char32_t CodePointAt(const QString& text, int p, int& units)
{
    const QChar c = text.at(p);
    if (c.isHighSurrogate() && p + 1 < text.size() && text.at(p + 1).isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text.at(p + 1));
    }
    units = 1;
    return c.unicode();
}

// The code points of the text; half a surrogate pair stays itself (toUcs4 would make it U+FFFD
// and draw the replacement character).
std::vector<char32_t> CodePointsOf(const QString& text)
{
    std::vector<char32_t> points;
    points.reserve(size_t(text.size()));
    for (int p = 0, units = 1; p < text.size(); p += units)
        points.push_back(CodePointAt(text, p, units));
    return points;
}

// A character that belongs to the one before it: a line never ends before it.
bool JoinsPrevious(char32_t previous, char32_t ch)
{
    if (previous == 0x200D) // zero-width joiner
        return true;
    return IsCombiningMark(ch) || ch == 0x200D || (ch >= 0xFE00 && ch <= 0xFE0F) // joiner, variation selectors
        || (ch >= 0x1F3FB && ch <= 0x1F3FF); // skin-tone modifiers
}

// Characters of the scripts that part their words by blanks, where the layout keeps its own
// breaks (blanks, hyphens, slashes) and nothing else: the Unicode rules would add breaks after
// some punctuation there, which would move the lines of stored cards.
bool KeepsOwnBreaks(char32_t ch)
{
    if (ch >= 0x2E80)
        return false;
    switch (QChar::script(ch)) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return true;
    default:
        return false;
    }
}

// The break opportunities the Unicode line-breaking rules give inside runs without blanks (CJK
// between characters, Thai between words, emoji), by text position; empty when the text has
// none of them. One pass over the text.
std::vector<bool> UnicodeLineBreaks(const QString& text)
{
    const auto needsRules = std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0E00; });
    if (needsRules == text.end())
        return {};
    std::vector<bool> breaks(size_t(text.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < text.size(); p = finder.toNextBoundary()) {
        if (finder.boundaryReasons() & QTextBoundaryFinder::MandatoryBreak)
            continue;
        int units = 1;
        const char32_t ch = CodePointAt(text, int(p), units);
        const int before = p >= 2 && text.at(p - 1).isLowSurrogate() && text.at(p - 2).isHighSurrogate() ? 2 : 1;
        const char32_t previous = CodePointAt(text, int(p - before), units);
        if (QChar::isSpace(previous) || QChar::isSpace(ch) || (KeepsOwnBreaks(previous) && KeepsOwnBreaks(ch)))
            continue;
        breaks[size_t(p)] = true;
    }
    return breaks;
}

// A ratio whose divisor is zero counts as 1 (no stretch).
double Ratio(double a, double b)
{
    return b == 0 ? 1.0 : a / b;
}

} // namespace

int TGPBlockText::GetBreakClass(char32_t previous, char32_t ch) const
{
    if (ch == kLF)
        return bcLineFeed;
    if (ch == kCR)
        return bcParagraph;
    if (previous == u'-' || previous == u'/')
        return bcAfterHyphen;
    if (ch == kBlank)
        return bcBlank;
    if (ch == kHyphenMark)
        return bcHyphenMark;
    return bcNone;
}

int TGPBlockText::GetBreakClassAt(const QString& text, int position) const
{
    if (position < 0 || position >= text.size())
        return bcNone;
    const char32_t previous = position > 0 ? text.at(position - 1).unicode() : 0;
    return GetBreakClass(previous, text.at(position).unicode());
}

QString TGPBlockText::PrepareFillText(const QString& text, const QString& lineBreakText, bool textFill)
{
    if (!textFill || lineBreakText.isEmpty())
        return text;
    QString result = text;
    result.replace(QStringLiteral("\r\n"), lineBreakText);
    result += lineBreakText; // the separator between repetitions
    return result;
}

// One line of text: which characters, how it ends and where the next line starts.
class TGPBlockText::TLineBreaker {
public:
    struct TLine {
        QString Chars; // the glyphs of the line; no line feeds, no hyphenation marks
        int Class = bcParagraph;
        int Next = 0; // text position of the break
        bool Overflowed = false;
        bool NothingFit = false; // the first character did not fit
    };

    TLineBreaker(TGPBlockText& owner, const TLayoutInput& in)
        : m_owner(owner)
        , m_in(in)
        , m_text(in.Text)
        , m_len(int(in.Text.size()))
        , m_unicodeBreaks(UnicodeLineBreaks(in.Text))
        , m_shaped(NeedsShaping(in.Text))
    {
        m_spaceW = owner.GetAdvance(0, kBlank);
        m_hyphenW = owner.GetAdvance(0, u'-');
        m_lastBreak = m_len - 1;
        while (m_lastBreak >= 0 && !IsBreak(owner.GetBreakClassAt(m_text, m_lastBreak))
            && !UnicodeBreakAt(m_lastBreak))
            --m_lastBreak;
    }

    REAL SpaceW() const { return m_spaceW; }
    int Length() const { return m_len; }
    const QString& Text() const { return m_text; }

    // Skips the blank or break character at a break, then blanks and line feeds; the blanks
    // skipped after the break character make the indent of the next line.
    int SkipAfterBreak(int pos, REAL& indent, bool skipBreakCharacter) const
    {
        indent = 0;
        if (skipBreakCharacter && pos < m_len) {
            const QChar c = m_text.at(pos);
            if (c == kBlank || c == kHyphenMark || c == kCR)
                ++pos;
        }
        while (pos < m_len && (m_text.at(pos) == kBlank || m_text.at(pos) == kLF)) {
            if (m_text.at(pos) == kBlank)
                indent += m_spaceW;
            ++pos;
        }
        return pos;
    }

    TLine Break(int start, REAL w) const;

private:
    struct TBreakPoint {
        int Pos = -1;
        int Class = bcNone;
        double Width = 0;
        int Chars = 0; // length of the line text at the break
        long Seq = -1; // scan step, so that positions compare across a wrap of the fill text
    };
    static bool IsBreak(int breakClass) { return breakClass != bcNone && breakClass != bcLineFeed; }
    bool UnicodeBreakAt(int pos) const { return !m_unicodeBreaks.empty() && m_unicodeBreaks[size_t(pos)]; }
    // The break class before the character at pos: the layout's own, else a break between
    // characters where the Unicode rules allow one (the line keeps every character, as after a
    // hyphen).
    int BreakClassAt(int pos, char32_t prev, char32_t ch) const
    {
        const int cls = m_owner.GetBreakClass(prev, ch);
        return cls == bcNone && UnicodeBreakAt(pos) ? bcAfterHyphen : cls;
    }
    // Continues a line beyond its width up to the next break opportunity; gives up once the line
    // is wider than widthLimit, as such a long line would not be taken.
    bool ContinueToNextBreak(int pos, char32_t prev, double width, double widthLimit, QString& line, long seq,
        TBreakPoint& next) const;
    int FillEndClass() const { return m_in.StripMode ? bcParagraph : bcBlank; }
    // The room of the character at pos as its line draws it: in a text with lines that are
    // shaped a box takes the room the shaped line gives it there.
    double AdvanceAt(int pos, char32_t prev, char32_t ch) const
    {
        return m_shaped ? m_owner.GetAdvanceIn(m_text, pos, prev, ch) : m_owner.GetAdvance(prev, ch);
    }

    TGPBlockText& m_owner;
    const TLayoutInput& m_in;
    const QString& m_text;
    int m_len;
    REAL m_spaceW = 0;
    REAL m_hyphenW = 0;
    int m_lastBreak = -1; // the text's last break opportunity; none after it
    std::vector<bool> m_unicodeBreaks; // by position; empty when the rules add none
    bool m_shaped = false; // some line may be shaped
};

bool TGPBlockText::TLineBreaker::ContinueToNextBreak(int pos, char32_t prev, double width, double widthLimit,
    QString& line, long seq, TBreakPoint& next) const
{
    // Without a break ahead a text without blanks would be scanned to its end for every line.
    if (!m_in.TextFill && pos > m_lastBreak)
        return false;
    int p = pos;
    for (;;) {
        if (width > widthLimit)
            return false;
        if (p >= m_len) {
            if (!m_in.TextFill)
                return false;
            const int cls = m_in.FillSeparatorEmpty ? FillEndClass() : bcBlank;
            next = { p, cls, width, int(line.size()), seq };
            return true;
        }
        int units = 1;
        const char32_t c = CodePointAt(m_text, p, units);
        const int cls = BreakClassAt(p, prev, c);
        if (cls == bcLineFeed) {
            prev = c;
            ++p;
            ++seq;
            continue;
        }
        if (cls != bcNone) {
            next = { p, cls, width, int(line.size()), seq };
            return true;
        }
        width += AdvanceAt(p, prev, c);
        line.append(m_text.constData() + p, units);
        prev = c;
        p += units;
        ++seq;
    }
}

TGPBlockText::TLineBreaker::TLine TGPBlockText::TLineBreaker::Break(int start, REAL w) const
{
    const bool blockFill = m_owner.LayoutAlignment == laBlockFill;
    const bool justify = m_owner.LayoutAlignment == laJustified || blockFill;
    TLine result;
    QString line;
    double width = 0;
    char32_t prev = 0;
    int p = start;
    long seq = 0;
    TBreakPoint last;
    int overflowPos = -1;
    long overflowSeq = -1;
    bool overflowAfterBlank = false;
    int wraps = 0;
    double widthAtWrap = 0;

    for (;;) {
        if (p >= m_len) {
            // End of the text inside the line.
            if (!m_in.TextFill || m_len == 0) {
                result.Chars = line;
                result.Class = bcParagraph;
                result.Next = m_len;
                return result;
            }
            if (m_in.FillSeparatorEmpty || (wraps > 0 && width <= widthAtWrap)) {
                // Without a separator the line ends with the text; a fill text that adds no
                // width ends the line too, else it would repeat for ever.
                result.Chars = line;
                result.Class = m_in.FillSeparatorEmpty ? FillEndClass() : bcParagraph;
                result.Next = m_len;
                return result;
            }
            last = { p, bcBlank, width, int(line.size()), seq };
            if (blockFill && width + m_spaceW > w) {
                result.Chars = line;
                result.Class = bcAfterHyphen; // justified, like every cut line of block fill
                result.Next = m_len;
                return result;
            }
            ++wraps;
            widthAtWrap = width;
            p = 0;
            continue;
        }
        int units = 1;
        const char32_t ch = CodePointAt(m_text, p, units);
        const int cls = BreakClassAt(p, prev, ch);
        if (cls == bcLineFeed) {
            prev = ch;
            ++p;
            ++seq;
            continue;
        }
        if (cls != bcNone) {
            last = { p, cls, width, int(line.size()), seq };
            if (cls == bcParagraph) {
                result.Chars = line;
                result.Class = bcParagraph;
                result.Next = p;
                return result;
            }
        }
        if (cls == bcHyphenMark) {
            prev = ch;
            ++p;
            ++seq;
            continue;
        }
        const double advance = AdvanceAt(p, prev, ch);
        // A line is never cut inside a character cluster (base and marks, joined emoji).
        if (width + advance > w && !(JoinsPrevious(prev, ch) && !line.isEmpty())) {
            overflowPos = p;
            overflowSeq = seq;
            overflowAfterBlank = prev == kBlank;
            if (blockFill)
                last = { p, bcCut, width, int(line.size()), seq };
            break;
        }
        width += advance;
        line.append(m_text.constData() + p, units);
        prev = ch;
        p += units;
        ++seq;
    }

    // The line overflowed.
    result.Overflowed = true;
    result.NothingFit = line.isEmpty();
    if (overflowAfterBlank && last.Seq == overflowSeq && line.endsWith(QChar(kBlank))) {
        line.chop(1);
        width -= m_spaceW;
        last.Width = width;
        last.Chars = int(line.size());
    }
    const bool haveLast = last.Pos >= 0;
    TBreakPoint next;
    QString longLine = line;
    bool haveNext = false;
    // With a break opportunity in the line the long line matters only to justification, and only
    // while it could be squeezed into the width; without one it is taken whole.
    double longLimit = std::numeric_limits<double>::infinity();
    if (haveLast)
        longLimit = justify ? w / double(m_owner.MinSqueeze) : -1;
    if (!(haveLast && (last.Seq >= overflowSeq || last.Class == bcCut)))
        haveNext = ContinueToNextBreak(overflowPos, prev, width, longLimit, longLine, overflowSeq, next);
    const double longWidth = haveNext ? next.Width : width;

    bool breakAtLast;
    double squeeze = 1;
    if (haveLast) {
        breakAtLast = true;
        if (justify && last.Class != bcParagraph && haveNext && next.Class != bcNone
            && next.Class != bcParagraph) {
            const double stretch = std::min<double>(
                Ratio(w, last.Width + (last.Class == bcHyphenMark ? m_hyphenW : 0)), m_owner.MaxStretch);
            squeeze = Ratio(w, longWidth + (next.Class == bcHyphenMark ? m_hyphenW : 0));
            // The next word joins the line only when squeezing it in stays within the limit
            // and distorts less than stretching the shorter line would.
            breakAtLast = !(squeeze >= m_owner.MinSqueeze && 1 / squeeze < stretch);
        }
    } else {
        breakAtLast = false;
        if (haveNext)
            squeeze = Ratio(w, longWidth + (next.Class == bcHyphenMark ? m_hyphenW : 0));
    }

    if (haveLast && breakAtLast) {
        if (blockFill) {
            result.Chars = line;
            result.Class = last.Class == bcParagraph ? bcParagraph : bcAfterHyphen;
            result.Next = overflowPos;
        } else {
            result.Chars = line.left(last.Chars);
            result.Class = last.Class;
            result.Next = last.Pos;
        }
        return result;
    }
    const bool keepCut = blockFill && !m_in.VarCharWidth && squeeze < m_owner.MinSqueeze;
    if (haveNext && !keepCut) {
        result.Chars = longLine.left(next.Chars);
        result.Class = next.Class;
        result.Next = next.Pos;
        return result;
    }
    result.Chars = line;
    result.Class = blockFill ? bcAfterHyphen : bcCut;
    result.Next = overflowPos;
    return result;
}

namespace {

// Everything placing one line needs.
struct TPlacement {
    REAL OriginX = 0; // left end of the line's room
    REAL Width = 0; // the room
    REAL Indent = 0;
    REAL BaselineY = 0;
    REAL LineHeight = 0;
    Qt::LayoutDirection Direction = Qt::LeftToRight; // of the line's paragraph
};

// The base direction of the paragraph a position of the text lies in: that of its first strong
// character, left to right where it has none, as Unicode's bidirectional algorithm takes a
// paragraph's (a wrapped line that starts with a word of the other direction keeps it). Asked
// with positions that grow, it reads the text once.
class TParagraphDirections {
public:
    explicit TParagraphDirections(const QString& text)
        : m_text(text)
    {
    }
    Qt::LayoutDirection At(int position)
    {
        if (position < m_scanned) // a fill text starting over
            m_scanned = m_start = 0, m_known = false;
        for (; m_scanned < position && m_scanned < int(m_text.size()); ++m_scanned)
            if (IsParagraphEnd(m_text.at(m_scanned))) {
                m_start = m_scanned + 1;
                m_known = false;
            }
        if (!m_known) {
            m_direction = DirectionFrom(m_start);
            m_known = true;
        }
        return m_direction;
    }

private:
    static bool IsParagraphEnd(QChar c) { return c == u'\r' || c == u'\n'; }
    Qt::LayoutDirection DirectionFrom(int start) const
    {
        return FirstStrongDirection(QStringView(m_text).mid(start)).value_or(Qt::LeftToRight);
    }
    const QString& m_text;
    int m_scanned = 0;
    int m_start = 0;
    bool m_known = false;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
};

struct TPlacedLine {
    bool Inked = false; // any glyph with an outline
    bool Descends = false;
    TGPRectF Ink;
    size_t Outlines = 0; // marked sections added
};

bool Overlap(const TGPRectF& a, const TGPRectF& b)
{
    return a.X <= b.GetRight() && b.X <= a.GetRight() && a.Y <= b.GetBottom() && b.Y <= a.GetBottom();
}

} // namespace

// The glyphs a line shows: its characters, and the hyphen where it breaks at a hyphenation mark.
static QString LineGlyphs(const TGPBlockText& owner, const QString& chars, int lineClass)
{
    return lineClass == bcHyphenMark ? chars + QChar(owner.HyphenChar) : chars;
}

// Adds the line's glyphs to the output (only their ink where the output only measures).
static TPlacedLine PlaceLine(TGPBlockText& owner, const QString& chars, int lineClass, bool varCharWidth,
    REAL spaceW, const TPlacement& at, TGlyphRun& out)
{
    const QString lineText = LineGlyphs(owner, chars, lineClass);
    const std::vector<char32_t> glyphs = CodePointsOf(lineText);
    const int n = int(glyphs.size());
    if (n == 0)
        return {};
    // A line of a script that needs shaping is set as a whole; it is never spread by letter
    // spacing, which would tear joined letters apart.
    const bool shaped = NeedsShaping(lineText);
    const uint8_t align = owner.LayoutAlignment;
    const bool justified = (align == laJustified || align == laBlockFill) && HasBit(lineClass, 2);
    const bool leftAnchored = align == laLeft || align == laJustified || align == laBlockFill;
    const REAL room = leftAnchored ? at.Width - at.Indent : at.Width;

    auto build = [&](REAL extra) {
        TGlyphRun run(out.Kind());
        TGPPointF pos(0, at.BaselineY);
        if (shaped && owner.AddShapedLine(lineText, run, pos, at.Direction))
            return run;
        for (int i = 0; i < n; ++i) {
            owner.AddGlyph(glyphs.at(i), i + 1 < n ? glyphs.at(i + 1) : 0, run, pos);
            if (i + 1 < n)
                pos.X += extra;
        }
        return run;
    };
    TGlyphRun run = build(0);
    if (run.IsEmpty())
        return {};
    // Letter spacing may take back only the slight squeeze the line breaker allows; a word
    // longer than its line would need spacing so negative that its letters overlap, so such a
    // line is squeezed by scaling its outlines instead. A line without room stays as it is.
    const REAL natural = run.Ink().Width;
    const bool squeezing = room < owner.MinSqueeze * natural;
    const bool scaled = justified && (varCharWidth || squeezing || shaped) && room > 0;
    if (justified && !varCharWidth && !squeezing && !shaped && n > 1) {
        // Letter spacing so that the ink spans the room exactly.
        run = build((room - natural) / (n - 1));
    }
    const TGPRectF ink = run.Ink();
    const bool descends = ink.GetBottom() > at.BaselineY + 0.02f * at.LineHeight;

    REAL anchor, target;
    if (leftAnchored) {
        anchor = ink.X;
        target = at.OriginX + at.Indent;
    } else if (align == laCenter) {
        anchor = ink.X + ink.Width / 2;
        target = at.OriginX + at.Width / 2;
    } else {
        int trailing = 0;
        if (lineClass == bcParagraph)
            for (int i = int(chars.size()) - 1; i >= 0 && chars.at(i) == u' '; --i)
                ++trailing;
        anchor = ink.GetRight() + trailing * spaceW;
        target = at.OriginX + at.Width;
    }
    const REAL scale = scaled && ink.Width > 0 ? room / ink.Width : 1;
    run.Transform(scale, target - anchor * scale, 0);
    out.Append(run);
    return { true, descends, run.Ink(), run.MarkerCount() };
}

TGPBlockText::TLayoutResult TGPBlockText::LayoutLines(TGlyphRun& out, const TLayoutInput& in, REAL w,
    REAL lineHeight, REAL firstY, REAL maxY, std::vector<TLaidLine>* laidLines)
{
    TLayoutResult result;
    TLineBreaker breaker(*this, in);
    const int len = breaker.Length();
    if (len == 0)
        return result;
    const bool leftAnchored = LayoutAlignment == laLeft || LayoutAlignment >= laJustified;
    TParagraphDirections directions(breaker.Text());
    REAL indent = 0;
    int pos = breaker.SkipAfterBreak(0, indent, false);
    REAL y = firstY;
    for (;;) {
        if (pos >= len) {
            if (!in.TextFill)
                break;
            pos = breaker.SkipAfterBreak(0, indent, false);
            if (pos >= len)
                break; // a fill text of nothing but blanks
        }
        // A fill without line height would never pass the bottom: one line is enough.
        if (in.TextFill && (y > maxY || (lineHeight <= 0 && result.AnyLine)))
            break;
        const REAL lineIndent = leftAnchored ? indent : 0;
        TLineBreaker::TLine line;
        if (breaker.Text().at(pos) == u'\r')
            line.Next = pos; // an empty line
        else
            line = breaker.Break(pos, w - lineIndent);
        REAL nextIndent = 0;
        int next = breaker.SkipAfterBreak(line.Next, nextIndent, true);
        if (next == pos && line.Chars.isEmpty()) {
            // Not even one character fits the line: it is set all the same, so that the
            // layout moves on.
            int units = 1;
            CodePointAt(breaker.Text(), pos, units);
            line.Chars = breaker.Text().mid(pos, units);
            line.Class = bcCut;
            next = breaker.SkipAfterBreak(pos + units, nextIndent, false);
        }
        TPlacement at;
        at.Width = w;
        at.Indent = lineIndent;
        at.BaselineY = y;
        at.LineHeight = lineHeight;
        at.Direction = directions.At(pos);
        const TPlacedLine placed
            = PlaceLine(*this, line.Chars, line.Class, in.VarCharWidth, breaker.SpaceW(), at, out);
        result.LastLineDescends = placed.Descends;
        if (laidLines && placed.Inked)
            laidLines->push_back({ line.Chars, line.Class, lineIndent, y, placed.Ink, placed.Outlines, at.Direction });
        result.AnyLine = true;
        pos = next;
        indent = nextIndent;
        y += lineHeight;
    }
    result.Position = pos;
    return result;
}

TGPBlockText::TLayoutResult TGPBlockText::LayoutStrips(
    TGlyphRun& out, const TLayoutInput& in, const TBTStrips& strips)
{
    TLayoutResult result;
    TLineBreaker breaker(*this, in);
    const int len = breaker.Length();
    if (len == 0)
        return result;
    const bool leftAnchored = LayoutAlignment == laLeft || LayoutAlignment >= laJustified;
    TParagraphDirections directions(breaker.Text());
    REAL indent = 0;
    int pos = breaker.SkipAfterBreak(0, indent, false);
    const TTextMetric tm = TextMetrics();
    for (const TBTStrip& strip : strips) {
        if (pos >= len) {
            if (!in.TextFill)
                break;
            pos = breaker.SkipAfterBreak(0, indent, false);
            if (pos >= len)
                break;
        }
        if (breaker.Text().at(pos) == u'\r') {
            pos = breaker.SkipAfterBreak(pos, indent, true); // the strip stays empty
            continue;
        }
        const REAL lineIndent = leftAnchored ? indent : 0;
        const TLineBreaker::TLine line = breaker.Break(pos, strip.Width - lineIndent);
        if (line.NothingFit)
            continue; // the next strip starts at the same place
        TPlacement at;
        at.OriginX = strip.X;
        at.Width = strip.Width;
        at.Indent = lineIndent;
        at.BaselineY = strip.Y;
        at.LineHeight = REAL(tm.tmHeight);
        at.Direction = directions.At(pos);
        result.LastLineDescends
            = PlaceLine(*this, line.Chars, line.Class, in.VarCharWidth, breaker.SpaceW(), at, out).Descends;
        result.AnyLine = true;
        pos = breaker.SkipAfterBreak(line.Next, indent, true);
    }
    result.Position = pos;
    return result;
}

int TGPBlockText::LayoutInRect(TGPGraphicsPath& path, const QString& text, REAL& lineHeight, TGPRectF& bounds,
    const QString& lineBreakText, bool textFill, bool varCharWidth, bool addDescent, int vertAlignment,
    uint8_t alignment, const TGPRectF& rect)
{
    LayoutAlignment = alignment;
    LinesLeftOut = false;
    OutlinedGlyphs.clear();
    LetterLines.clear();
    LetterPlaces.clear();
    PlacesMissing = false;
    const TTextMetric tm = TextMetrics();
    lineHeight = REAL(tm.tmAscent + tm.tmDescent + tm.tmInternalLeading + tm.tmExternalLeading);
    TLayoutInput in;
    in.Text = PrepareFillText(text, lineBreakText, textFill);
    in.TextFill = textFill;
    in.FillSeparatorEmpty = lineBreakText.isEmpty();
    in.VarCharWidth = varCharWidth;
    // Where only some lines get outlines, the whole text is first only measured; letters that are
    // only placed are placed as they are measured, and where every line is drawn those places
    // stand (placing every line again cost as much as the measuring).
    TGlyphRun laid(PlacesOnly ? TGlyphRun::Places : OutlinesWithin ? TGlyphRun::InkOnly : TGlyphRun::Outlines);
    std::vector<TLaidLine> lines;
    if (!textFill && !OutlinesWithin && !PlacesOnly) {
        // The run is allocated once: a long text's outlines are tens of megabytes, and each
        // fresh copy of them costs more than laying them out.
        size_t points = 0;
        for (int p = 0, units = 1; p < int(in.Text.size()); p += units)
            points += size_t(GetGlyph(CodePointAt(in.Text, p, units))->Path->GetPointCount());
        laid.Reserve(points + 64);
    }
    const TLayoutResult result = LayoutLines(
        laid, in, rect.Width, lineHeight, REAL(tm.tmAscent), rect.Height, &lines);
    const REAL em = REAL(tm.tmHeight - tm.tmInternalLeading);
    if (!OutlinesWithin)
        for (const TLaidLine& line : lines) {
            const QString glyphs = LineGlyphs(*this, line.Chars, line.Class);
            if (textFill)
                OutlinedGlyphs += glyphs;
            LetterLines.push_back({ glyphs, line.Outlines, em, line.BaselineY, line.Direction });
        }
    if (laid.IsEmpty()) {
        bounds = TGPRectF();
        return result.Position;
    }
    bounds = laid.Ink();
    REAL height = bounds.Height;
    if (addDescent && !result.LastLineDescends)
        height += REAL(tm.tmDescent - tm.tmExternalLeading);
    REAL dy;
    switch (vertAlignment) {
    case 1:
        dy = rect.Y + (rect.Height - height) / 2 - bounds.Y / 2;
        break;
    case 2:
        dy = rect.Y - bounds.Y + rect.Height - height - REAL(tm.tmExternalLeading);
        break;
    default:
        dy = rect.Y;
    }
    laid.Transform(1, rect.X, dy);
    bounds = laid.Ink();
    for (TGPLetterLine& line : LetterLines)
        line.Baseline += dy;
    if (OutlinesWithin && PlacesOnly && EveryLineWithin(lines, rect, dy)) {
        for (const TLaidLine& line : lines)
            NoteOutlinedLine(line, line.Outlines, em, dy);
    } else if (OutlinesWithin) {
        laid = OutlinedLines(lines, in.VarCharWidth, rect, dy, lineHeight);
    }
    if (PlacesOnly) {
        PlacesMissing = !laid.PlacesComplete();
        if (!PlacesMissing)
            LetterPlaces = laid.GlyphPlaces();
        return result.Position;
    }
    laid.MoveInto(path);
    return result.Position;
}

bool TGPBlockText::EveryLineWithin(const std::vector<TLaidLine>& lines, const TGPRectF& rect, REAL dy) const
{
    return std::all_of(lines.begin(), lines.end(), [&](const TLaidLine& line) {
        return Overlap(TGPRectF(line.Ink.X + rect.X, line.Ink.Y + dy, line.Ink.Width, line.Ink.Height), *OutlinesWithin);
    });
}

void TGPBlockText::NoteOutlinedLine(const TLaidLine& line, size_t outlines, REAL em, REAL dy)
{
    const QString glyphs = LineGlyphs(*this, line.Chars, line.Class);
    OutlinedGlyphs += glyphs;
    LetterLines.push_back({ glyphs, outlines, em, line.BaselineY + dy, line.Direction });
}

TGlyphRun TGPBlockText::OutlinedLines(
    const std::vector<TLaidLine>& lines, bool varCharWidth, const TGPRectF& rect, REAL dy, REAL lineHeight)
{
    TGlyphRun outlined(PlacesOnly ? TGlyphRun::Places : TGlyphRun::Outlines);
    const REAL spaceW = GetAdvance(0, u' ');
    const TTextMetric tm = TextMetrics();
    const REAL em = REAL(tm.tmHeight - tm.tmInternalLeading);
    for (const TLaidLine& line : lines) {
        const TGPRectF ink(line.Ink.X + rect.X, line.Ink.Y + dy, line.Ink.Width, line.Ink.Height);
        if (!Overlap(ink, *OutlinesWithin)) {
            LinesLeftOut = true;
            continue;
        }
        TPlacement at;
        at.Width = rect.Width;
        at.Indent = line.Indent;
        at.BaselineY = line.BaselineY;
        at.LineHeight = lineHeight;
        at.Direction = line.Direction;
        const TPlacedLine placed = PlaceLine(*this, line.Chars, line.Class, varCharWidth, spaceW, at, outlined);
        NoteOutlinedLine(line, placed.Outlines, em, dy);
    }
    outlined.Transform(1, rect.X, dy);
    return outlined;
}
