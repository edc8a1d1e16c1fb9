/*
 * Breaks a string into lines of placed glyphs and uses the result to draw, measure or add text to
 * a path. TLayouter cuts the text into units, measures them, groups them into lines by width and
 * height, then places the lines in the rectangle. Its steps share one vector of units and must run
 * in that order, since line breaking reads the advances. A line is placed unit by unit, or through
 * Qt's shaping where clusters or scripts call for it. Drawing, measuring and path building start
 * from the same LayoutString result, so they agree on line breaks and positions.
 */
#include "platform/gdiplus/gp_text.h"

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_clusters.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_region.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Serves both as "no width limit" and as the start value when searching for a smallest or largest
// position.
constexpr qreal kUnlimited = std::numeric_limits<qreal>::infinity();
// Slack against rounding: without it a word exactly as wide as its line could wrap, or a line that
// just fits the height could be dropped.
constexpr qreal kFitTolerance = 1e-4;
constexpr QChar kEllipsis(0x2026);

// Only Glyph and Space units get a face and a glyph. The others keep a null face, which also ends
// a kerning run in MeasureAdvances.
enum class UnitKind { Glyph, Space, Tab, Break, Control };

// One character of the text after hotkey prefixes were taken out.
struct TCharUnit {
    // Index into the text in QChars. Sources rise through the vector, and Trimmed's binary search
    // relies on that.
    int Source = 0;
    // In QChars: 2 for a CR LF pair or a surrogate pair, more for a cluster with marks.
    int Length = 1;
    UnitKind Kind = UnitKind::Glyph;
    quint32 Glyph = 0;
    const TFontFace* Face = nullptr; // the face of Glyph
    // In the units of the em size. It stays 0 for a tab, whose width depends on where it stands
    // (UnitAdvance).
    qreal Advance = 0;
    bool Hyphen = false;
    bool Cluster = false; // more than one character
    // Negative means the unit is not drawn as boxes; BuildUnits tests for >= 0 to see whether a
    // box came just before.
    qreal BoxRoom = -1; // drawn as boxes, no face having it: their room in font units (PlaceBox)
};

bool IsBold(const TFontFace& face)
{
    // DemiBold counts as bold, so a replacement face is asked for in bold for such a face too.
    return face.Raw().weight() >= QFont::DemiBold;
}

bool IsItalic(const TFontFace& face)
{
    return face.Raw().style() != QFont::StyleNormal;
}

// Characters of the text that start no cluster (combining marks, joined emoji, the low half of
// a surrogate pair); none when the text is all of characters below the combining marks.
class TClusterBounds {
public:
    explicit TClusterBounds(const QString& text)
    {
        // One character from U+0300 up is enough to need the finder. Plain Latin text skips it,
        // and End then returns at once.
        for (const QChar c : text)
            if (c.unicode() >= 0x300) {
                m_finder = std::make_unique<QTextBoundaryFinder>(QTextBoundaryFinder::Grapheme, text);
                return;
            }
    }
    // The end of the cluster whose first character ends at `afterFirst`.
    int End(int afterFirst, int size) const
    {
        if (!m_finder)
            return afterFirst;
        int end = afterFirst;
        while (end < size) {
            // Both tests must agree before a cluster ends, so EndsCluster can only lengthen what
            // Qt finds. For "e" followed by U+0301, End(1, 2) finds no boundary at 1 and returns
            // 2.
            m_finder->setPosition(end);
            if (m_finder->isAtBoundary() && EndsCluster(m_finder->string(), end))
                break;
            ++end;
        }
        return end;
    }

private:
    std::unique_ptr<QTextBoundaryFinder> m_finder;
};

// The room the boxes of a cluster whose first character no face has take in the text, as the
// shaping sets them (PlaceBox); characters of the cluster that a face has sit on the boxes.
qreal BoxRoomOfCluster(const QString& text, int from, int length, bool first, const TFontFace& face, bool bold,
    bool italic)
{
    // In font units, like the sum returned; MeasureAdvances scales it to the em.
    const qreal missing = MissingGlyphAdvance(face);
    qreal room = 0;
    for (int i = from; i < from + length;) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < from + length && text[i + 1].isLowSurrogate();
        const char32_t ch = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        // The caller already knows that no face has the first character, so it counts unasked.
        // Later ones add room only if they too would show as a box.
        if (i == from || (ShowsAsBoxWithoutFace(ch) && GlyphWithFallback(face, bold, italic, ch).Glyph == 0)) {
            const QChar::Script own = QChar::script(ch);
            // Characters of the common or inherited scripts have no script of their own to go by,
            // so they take that of the text before them.
            const QChar::Script item
                = own > QChar::Script_Common || own == QChar::Script_Unknown ? own : ItemScriptBefore(text, i);
            // Only the first character of the cluster can open a run of boxes; the ones after it
            // continue the run.
            room += PlaceBox(ch, item, first && i == from, missing, face.UnitsPerEm()).Advance;
        }
        i += pair ? 2 : 1;
    }
    return room;
}

class TLayouter {
public:
    TLayouter(const QString& text, const TFontFace& face, qreal em, const TGPRectF& rect,
        const TGPStringFormat& fmt)
        : m_text(text)
        , m_face(face)
        , m_em(em)
        , m_rect(rect)
        , m_fmt(fmt)
    {
        // Turns font units into units of the em. A face without an em size gives 0, so nothing is
        // divided by zero and widths collapse to nothing.
        m_scale = face.UnitsPerEm() > 0 ? em / face.UnitsPerEm() : 0;
        m_pad = fmt.LinePaddingEm() * em;
        // A zero width means a point, not a box, so there is no limit. With a padding of 0.25 em,
        // em 12 and Width 100, the pad is 3 and 94 remains for text.
        m_lineWidth = rect.Width > 0 ? std::max<qreal>(0, rect.Width - 2 * m_pad) : kUnlimited;
        // Without wrapping m_lineWidth stays finite, because Trimmed still needs it to cut a line
        // that is too wide.
        m_wrap = rect.Width > 0 && !fmt.HasFlag(StringFormatFlagsNoWrap);
    }

    TTextLayout Run();

private:
    // BuildUnits must come first: MeasureAdvances fills in the advances of the units it made.
    void BuildUnits();
    void MeasureAdvances();
    qreal TabAdvance(qreal x) const;
    // A soft hyphen inside a line shows nothing and takes no room, as in Qt's shaped text (a
    // face maps it to its hyphen); a symbol face's code 0xAD is one of its symbols.
    bool IsSoftHyphen(const TCharUnit& u) const
    {
        return u.Length == 1 && m_text[u.Source] == QChar(0x00AD) && !m_face.SymbolMap();
    }
    // x is the distance from the start of the line; it matters to tabs alone.
    qreal UnitAdvance(const TCharUnit& u, qreal x) const
    {
        return u.Kind == UnitKind::Tab ? TabAdvance(x) : u.Advance;
    }
    // Units of one line from start while they fit width; at least one unit. With wordBreak the
    // line ends at the last space or hyphen when a word does not fit.
    int FitUnits(int start, int end, qreal width, bool wordBreak) const;
    // Positions in the returned line count from the line's own start. Run sets the line's X, Top
    // and Baseline afterwards.
    TPlacedLine Place(int start, int end) const;
    // The line set as Qt's own text shapes it; false where it cannot be (a tab, a hotkey
    // prefix, a control character inside).
    bool PlaceShaped(int start, int end, TPlacedLine& line) const;
    bool LineNeedsShaping(int start, int end) const;
    void AppendEllipsis(TPlacedLine& line, int source) const;
    TPlacedLine Trimmed(int start, int paragraphEnd, bool hiddenText) const;
    qreal MeasuredWidth(const TPlacedLine& line) const;

    // Text, face and format are held by reference, so they must outlive the layouter. LayoutString
    // uses it within one expression.
    const QString& m_text;
    const TFontFace& m_face;
    qreal m_em;
    TGPRectF m_rect;
    const TGPStringFormat& m_fmt;
    qreal m_scale = 0;
    qreal m_pad = 0;
    qreal m_lineWidth = kUnlimited;
    bool m_wrap = false;
    bool m_mayShape = false; // some line may need shaping
    // Breaks stay in the list as units of their own; line ranges are index pairs into it.
    std::vector<TCharUnit> m_units;
};

void TLayouter::BuildUnits()
{
    const TClusterBounds clusters(m_text);
    const bool bold = IsBold(m_face), italic = IsItalic(m_face);
    // A symbol face's codes mean its own symbols, so no other face may stand in for a missing one,
    // and its text is not shaped either.
    const bool fallback = m_face.IsValid() && !m_face.SymbolMap();
    const int n = int(m_text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = m_text[i];
        TCharUnit u;
        u.Source = i;
        // Kept apart because i moves on to the cluster's last character before the glyph is looked
        // up.
        const int glyphFrom = i;
        int glyphLength = 1;
        if (c == u'\r') {
            u.Kind = UnitKind::Break;
            // CR LF is one break; taken as two it would add an empty line.
            if (i + 1 < n && m_text[i + 1] == u'\n') {
                u.Length = 2;
                ++i;
            }
        } else if (c == u'\n') {
            u.Kind = UnitKind::Break;
        } else if (c == u'\t') {
            u.Kind = UnitKind::Tab;
        } else if (c == u' ') {
            u.Kind = UnitKind::Space;
        } else if (c.unicode() < 0x20) {
            // With no face, a control character takes no room and draws nothing.
            u.Kind = UnitKind::Control;
        } else {
            // A lone surrogate stays one QChar long, so a broken pair never reads past the end of
            // the text.
            if (c.isHighSurrogate() && i + 1 < n && m_text[i + 1].isLowSurrogate())
                glyphLength = 2;
            // A cluster is never cut: its marks, joiners and selectors go with it.
            u.Length = clusters.End(i + glyphLength, n) - i;
            // A surrogate pair on its own is not a cluster: both lengths are 2.
            u.Cluster = u.Length > glyphLength;
            // The loop's own ++i makes the last step.
            i += u.Length - 1;
        }
        if (u.Kind == UnitKind::Glyph || u.Kind == UnitKind::Space) {
            u.Face = &m_face;
            // Looks up the cluster's first character only. The marks after it appear when the line
            // is shaped, which Cluster makes happen.
            u.Glyph = m_face.GlyphOf(m_text.constData() + glyphFrom, glyphLength);
            if (u.Glyph == 0 && fallback && u.Kind == UnitKind::Glyph) {
                const char32_t ch = glyphLength == 2 ? QChar::surrogateToUcs4(m_text[glyphFrom], m_text[glyphFrom + 1])
                                                     : char32_t(m_text[glyphFrom].unicode());
                const TFaceGlyph drawn = GlyphWithFallback(m_face, bold, italic, ch);
                u.Face = drawn.Face;
                u.Glyph = drawn.Glyph;
                if (u.Glyph == 0 && ShowsAsBoxWithoutFace(ch)) {
                    // Boxes that follow one another directly form one run, so only the first of
                    // them is measured as its start. The unit before must end exactly where this
                    // one begins.
                    const bool afterBox = !m_units.empty() && m_units.back().BoxRoom >= 0
                        && m_units.back().Source + m_units.back().Length == glyphFrom;
                    u.BoxRoom = BoxRoomOfCluster(m_text, glyphFrom, u.Length, !afterBox, m_face, bold, italic);
                }
            }
        }
        // Marks a place where FitUnits may break after the unit; only the plain hyphen-minus
        // counts.
        u.Hyphen = c == u'-';
        m_units.push_back(u);
    }
    // Decided once for the whole text, so that lines of simple text skip the check made line by
    // line in LineNeedsShaping.
    m_mayShape = fallback && NeedsShaping(m_text);
    for (const TCharUnit& u : m_units)
        m_mayShape = m_mayShape || (fallback && u.Cluster);
}

void TLayouter::MeasureAdvances()
{
    // Kerning applies between neighbours within a run of glyphs and spaces of one face.
    const int n = int(m_units.size());
    std::vector<quint32> glyphs;
    std::vector<QPointF> advances;
    // A replacement face ends the run as well: glyph indexes mean something only within their own
    // face.
    auto inRun = [&](int i, const TFontFace* face) {
        return (m_units[i].Kind == UnitKind::Glyph || m_units[i].Kind == UnitKind::Space) && m_units[i].Face == face;
    };
    for (int start = 0; start < n;) {
        const TFontFace* face = m_units[start].Face;
        // Tabs, breaks and control characters have no face. Stepping over them keeps start moving,
        // where the run search below would find an empty run.
        if (!face) {
            ++start;
            continue;
        }
        int end = start;
        while (end < n && inRun(end, face))
            ++end;
        glyphs.resize(end - start);
        advances.resize(end - start);
        for (int i = start; i < end; ++i)
            glyphs[i - start] = m_units[i].Glyph;
        if (face->IsValid())
            face->AdvancesForGlyphIndexes(glyphs.data(), advances.data(), end - start,
                QRawFont::LayoutFlags(QRawFont::KernedAdvances | QRawFont::UseDesignMetrics));
        // Taken from the run's own face, since a replacement face may have another em. At em 12
        // and 2048 units per em, an advance of 1024 becomes 6.
        const qreal scale = face->UnitsPerEm() > 0 ? m_em / face->UnitsPerEm() : 0;
        // The order of the cases matters: a soft hyphen takes no room whatever its glyph measures,
        // and box room replaces the advance of the missing glyph.
        for (int i = start; i < end; ++i)
            m_units[i].Advance = IsSoftHyphen(m_units[i]) ? 0
                : m_units[i].BoxRoom >= 0                 ? m_units[i].BoxRoom * scale
                                                          : advances[i - start].x() * scale;
        start = end;
    }
}

qreal TLayouter::TabAdvance(qreal x) const
{
    // A tab advances to the next multiple of four ems.
    const qreal step = 4 * m_em;
    // At em 10 the stops are 40 apart: x 30 advances by 10, and x 40 by a full 40. The tolerance
    // treats x 39.999 as being on the stop, so the tab goes on to 80 rather than being a sliver
    // 0.001 wide.
    return step > 0 ? (std::floor(x / step + kFitTolerance) + 1) * step - x : 0;
}

int TLayouter::FitUnits(int start, int end, qreal width, bool wordBreak) const
{
    // With units 10 wide and width 35, "ab cd" reaches 30 after the space and sets lastBreak to 3.
    // The "c" would reach 40, so the line ends at 3 and the next one starts with "cd".
    qreal x = 0;
    int lastBreak = -1;
    int i = start;
    while (i < end) {
        const TCharUnit& u = m_units[i];
        const qreal adv = UnitAdvance(u, x);
        // A space is never the unit that fails to fit, so the next line does not begin with the
        // spaces that ended this one.
        if (u.Kind == UnitKind::Space) { // spaces hang beyond the line end
            x += adv;
            lastBreak = ++i;
            continue;
        }
        // The test on start lets one unit through even if it is wider than the line. Run's loop
        // depends on that to advance.
        if (x + adv > width + kFitTolerance && i > start) {
            // A word longer than the whole line has no break before it and is cut at the unit that
            // no longer fits.
            if (wordBreak && lastBreak > start)
                return lastBreak;
            return i;
        }
        x += adv;
        ++i;
        // Reached only once the hyphen itself has fitted, so a break never leaves a hyphen hanging
        // beyond the width.
        if (u.Hyphen)
            lastBreak = i;
    }
    return i;
}

// A cluster of marks and format characters alone, with no letter to stand on.
bool StandsOnNothing(QStringView cluster)
{
    bool marks = false;
    for (const char32_t ch : cluster.toUcs4()) {
        if (IsCombiningMark(ch))
            marks = true;
        else if (QChar::category(ch) != QChar::Other_Format)
            return false;
    }
    // At least one mark is needed: an empty cluster, or format characters alone, gives false.
    return marks;
}

TPlacedLine TLayouter::Place(int start, int end) const
{
    TPlacedLine line;
    // PlaceShaped makes its refusals before it adds anything, so after false the line is still
    // empty and can be filled below.
    if (m_mayShape && LineNeedsShaping(start, end) && PlaceShaped(start, end, line))
        return line;
    qreal x = 0;
    for (int i = start; i < end; ++i) {
        const TCharUnit& u = m_units[i];
        TPlacedChar c;
        c.Source = u.Source;
        c.Length = u.Length;
        c.X = x;
        c.Advance = UnitAdvance(u, x);
        c.Glyph = u.Glyph;
        // Null stands for the layout's main face; CharOutline reads it that way.
        c.Face = u.Face != &m_face ? u.Face : nullptr;
        // Invisible characters still take their advance and count for measuring; drawing and path
        // building skip them.
        c.Visible = u.Kind == UnitKind::Glyph && u.Face && !IsSoftHyphen(u) && !u.Face->GlyphPath(u.Glyph).isEmpty();
        x += c.Advance;
        line.Chars.push_back(c);
    }
    line.Width = MeasuredWidth(line);
    return line;
}

bool TLayouter::LineNeedsShaping(int start, int end) const
{
    if (start >= end)
        return false;
    // A cluster needs shaping whatever its script, because a unit's single glyph shows only its
    // first character.
    for (int i = start; i < end; ++i)
        if (m_units[i].Cluster)
            return true;
    const int from = m_units[start].Source;
    return NeedsShaping(m_text.mid(from, m_units[end - 1].Source + m_units[end - 1].Length - from));
}

bool TLayouter::PlaceShaped(int start, int end, TPlacedLine& line) const
{
    const int from = m_units[start].Source;
    // The units must cover one unbroken stretch of text, because the shaped string is cut from the
    // text as a whole and asked for by offset.
    for (int i = start; i < end; ++i) {
        const TCharUnit& u = m_units[i];
        if ((u.Kind != UnitKind::Glyph && u.Kind != UnitKind::Space)
            || (i > start && u.Source != m_units[i - 1].Source + m_units[i - 1].Length))
            return false;
    }
    const QString text = m_text.mid(from, m_units[end - 1].Source + m_units[end - 1].Length - from);
    // cached: the line is asked for cluster by cluster.
    const TShapedLine shaped(text, m_face.Raw().familyName(), m_face, IsBold(m_face), IsItalic(m_face), true);
    if (!shaped.IsLaidOut())
        return false;
    // The shaped line is laid out at its own pixel size. With em 12 and Pixels() 48, a distance of
    // 8 pixels becomes 2.
    const qreal perPixel = m_em / shaped.Pixels();
    qreal left = kUnlimited;
    std::vector<qreal> advances;
    for (int i = start; i < end; ++i) {
        const TCharUnit& u = m_units[i];
        const int firstNew = int(line.Shaped.size());
        bool sharesGlyph = false; // with the cluster before: a ligature of two clusters
        qreal lo = kUnlimited, hi = -kUnlimited;
        advances.clear();
        // The offset is relative to the cut-out string, not to the whole text.
        const std::vector<TShapedGlyph> glyphs = shaped.Glyphs(perPixel, u.Source - from, u.Length, &advances);
        for (size_t g = 0; g < glyphs.size(); ++g) {
            const TShapedGlyph& glyph = glyphs[g];
            // The extent is taken over the unit's glyphs rather than from their order, so it also
            // holds where they run from right to left.
            lo = std::min(lo, glyph.Origin.x());
            hi = std::max(hi, glyph.Origin.x() + advances[g]);
            // A ligature over two clusters is returned for both. The same face, glyph and position
            // among the previous character's glyphs means it is already in the line, and adding it
            // again would draw it twice.
            const bool earlier = !line.Chars.empty()
                && std::any_of(line.Shaped.begin() + line.Chars.back().FirstShaped, line.Shaped.begin() + firstNew,
                    [&](const TShapedGlyph& o) {
                        return o.Face == glyph.Face && o.Glyph == glyph.Glyph
                            && std::abs(o.Origin.x() - glyph.Origin.x()) < 1e-6;
                    });
            sharesGlyph = sharesGlyph || earlier;
            if (!earlier)
                line.Shaped.push_back(glyph);
        }
        // A unit without glyphs leaves lo above hi. It becomes a character of no width at the end
        // of the one before, or at 0 when it is first.
        if (!(lo <= hi))
            lo = hi = line.Chars.empty() ? 0 : line.Chars.back().X + line.Chars.back().Advance;
        // Marks that stand on nothing (the text begins with them) hang their ink before their
        // origin, where a letter would be: the cluster takes that room, or its ink would stand
        // outside the line, cut off by the box or the page.
        if (StandsOnNothing(QStringView(m_text).mid(u.Source, u.Length)))
            for (const TShapedGlyph& glyph : glyphs)
                lo = std::min(lo, glyph.Origin.x() + glyph.Face->GlyphPath(glyph.Glyph).boundingRect().left() * glyph.Scale);
        // The leftmost edge over the whole line, which need not belong to the first character
        // read.
        left = std::min(left, lo);
        // Two clusters in one ligature become one placed character covering both stretches of text
        // and the union of their extents. A range touching either then gets the whole ligature,
        // and the line holds fewer characters than units.
        if (sharesGlyph) {
            TPlacedChar& c = line.Chars.back();
            c.Length = u.Source + u.Length - c.Source;
            c.ShapedCount = int(line.Shaped.size()) - c.FirstShaped;
            const qreal right = std::max(c.X + c.Advance, hi);
            c.X = std::min(c.X, lo);
            c.Advance = right - c.X;
            continue;
        }
        TPlacedChar c;
        c.Source = u.Source;
        c.Length = u.Length;
        c.X = lo;
        c.Advance = hi - lo;
        c.FirstShaped = firstNew;
        c.ShapedCount = int(line.Shaped.size()) - firstNew;
        line.Chars.push_back(c);
    }
    // The line starts at its leftmost glyph; the characters take their first glyph for callers
    // that ask for one.
    if (!(left < kUnlimited))
        left = 0;
    // Glyph origins and character positions must shift by the same amount, or ink and measured
    // boxes would part.
    for (TShapedGlyph& g : line.Shaped)
        g.Origin.rx() -= left;
    qreal width = 0;
    for (TPlacedChar& c : line.Chars) {
        c.X -= left;
        // One glyph with an outline makes the whole cluster visible.
        for (int g = c.FirstShaped; g < c.FirstShaped + c.ShapedCount; ++g)
            c.Visible = c.Visible || !line.Shaped[size_t(g)].Face->GlyphPath(line.Shaped[size_t(g)].Glyph).isEmpty();
        if (c.ShapedCount > 0) {
            c.Glyph = line.Shaped[size_t(c.FirstShaped)].Glyph;
            c.Face = line.Shaped[size_t(c.FirstShaped)].Face;
        }
        // A space is left out as a right edge unless the format asks for it; spaces between words
        // are still covered by what stands to their right. The maximum is used because the last
        // character read may not be the rightmost.
        if (m_text[c.Source] != u' ' || m_fmt.HasFlag(StringFormatFlagsMeasureTrailingSpaces))
            width = std::max(width, c.X + c.Advance);
    }
    line.Width = width;
    return true;
}

qreal TLayouter::MeasuredWidth(const TPlacedLine& line) const
{
    // Measures to the end of the last character, spaces included. Without the flag the search
    // below goes back to the last character that is not a space, and a line of spaces alone
    // measures 0.
    if (m_fmt.HasFlag(StringFormatFlagsMeasureTrailingSpaces))
        return line.Chars.empty() ? 0 : line.Chars.back().X + line.Chars.back().Advance;
    for (auto it = line.Chars.rbegin(); it != line.Chars.rend(); ++it)
        if (m_text[it->Source] != u' ')
            return it->X + it->Advance;
    return 0;
}

void TLayouter::AppendEllipsis(TPlacedLine& line, int source) const
{
    // Removes trailing spaces first, so that the ellipsis stands right after the last word.
    while (!line.Chars.empty() && m_text[line.Chars.back().Source] == u' ')
        line.Chars.pop_back();
    TPlacedChar c;
    c.Source = source;
    // An ellipsis covers no text. Length 0 marks it for RangeRects, which tests it differently,
    // and LetterLinesOf, which leaves it out of the line's text.
    c.Length = 0;
    c.X = MeasuredWidth(line);
    const QChar ellipsis = kEllipsis;
    // Taken from the main face with no search for a replacement, so c.Face stays unset.
    c.Glyph = m_face.GlyphOf(&ellipsis, 1);
    QPointF adv;
    if (m_face.IsValid())
        m_face.AdvancesForGlyphIndexes(&c.Glyph, &adv, 1, QRawFont::UseDesignMetrics);
    c.Advance = adv.x() * m_scale;
    c.Visible = !m_face.GlyphPath(c.Glyph).isEmpty();
    line.Chars.push_back(c);
    line.Width = MeasuredWidth(line);
}

// A line that hides text after it (the last line that fits the height, or a line that
// does not wrap and is too wide), cut as the trimming asks.
TPlacedLine TLayouter::Trimmed(int start, int paragraphEnd, bool hiddenText) const
{
    const StringTrimming trimming = m_fmt.GetTrimming();
    // Relies on the order of the enum, where the ellipsis modes come last. Path trimming is
    // thereby handled like the ellipsis by character.
    const bool ellipsis = trimming >= StringTrimmingEllipsisCharacter;
    const bool byWord = trimming == StringTrimmingWord || trimming == StringTrimmingEllipsisWord;
    qreal width = m_lineWidth;
    if (ellipsis) {
        const QChar e = kEllipsis;
        quint32 g = m_face.GlyphOf(&e, 1);
        QPointF adv;
        if (m_face.IsValid())
            m_face.AdvancesForGlyphIndexes(&g, &adv, 1, QRawFont::UseDesignMetrics);
        // Holds back room for the ellipsis: a line width of 94 and an ellipsis of 12 leave 82. A
        // box narrower than the ellipsis leaves 0, never a negative width.
        width = std::max<qreal>(0, width - adv.x() * m_scale);
    }
    // Returns at least one unit for a paragraph that is not empty, even when that unit is too
    // wide; the test below deals with that case.
    int cut = FitUnits(start, paragraphEnd, width, byWord);
    // Not even one character fits beside the ellipsis: show the ellipsis alone.
    qreal firstAdvance = cut > start ? UnitAdvance(m_units[start], 0) : 0;
    if (ellipsis && cut == start + 1 && firstAdvance > width + kFitTolerance)
        cut = start;
    TPlacedLine line = Place(start, cut);
    // A shaped line may come out wider than its units measured (a ligature, a cluster set
    // otherwise): it is cut again where its own characters stop fitting.
    if (line.Width > width + kFitTolerance && cut > start + 1) {
        qreal taken = 0; // the characters' advances in the order they are read
        const auto over = std::find_if(line.Chars.begin(), line.Chars.end(), [&](const TPlacedChar& c) {
            taken += c.Advance;
            // Spaces may hang beyond the width here too, as in FitUnits.
            return taken > width + kFitTolerance && m_text[c.Source] != u' ';
        });
        if (over != line.Chars.end()) {
            // Finds the unit at which the overflowing character begins. A merged ligature starts
            // at its first unit, so it is removed whole.
            const auto unit = std::lower_bound(m_units.begin() + start, m_units.begin() + cut, over->Source,
                [](const TCharUnit& u, int source) { return u.Source < source; });
            // Keeps at least one unit, so the second cut cannot empty the line.
            cut = std::max(start + 1, int(unit - m_units.begin()));
            line = Place(start, cut);
        }
    }
    // Either later lines are hidden or this paragraph was cut; a line shown in full gets no
    // ellipsis.
    const bool cutsText = hiddenText || cut < paragraphEnd;
    if (ellipsis && cutsText)
        AppendEllipsis(line,
            cut < int(m_units.size()) ? m_units[std::min(cut, paragraphEnd)].Source : int(m_text.size()));
    return line;
}

TTextLayout TLayouter::Run()
{
    TTextLayout layout;
    // The layout keeps a pointer to the face, so the face must live as long as the layout is used.
    layout.Face = &m_face;
    layout.Em = m_em;
    layout.LineHeight = m_face.LineSpacing() * m_scale;
    // No lines are made here, and the bounds are an empty rectangle at the box's corner whatever
    // the alignment. An em of 0 from FontEmInPageUnits ends here too.
    if (m_text.isEmpty() || !(m_em > 0)) {
        layout.Bounds = QRectF(m_rect.X, m_rect.Y, 0, 0);
        return layout;
    }
    BuildUnits();
    MeasureAdvances();

    // Break into lines: [start, end) of units plus the end of their paragraph.
    struct Range {
        // End is where the line stops and ParagraphEnd is the index of its break, or the unit
        // count. Next is where the following line starts, beyond the break if there is one.
        int Start, End, ParagraphEnd, Next;
    };
    std::vector<Range> ranges;
    const int n = int(m_units.size());
    int i = 0;
    // "a", two line feeds and "b" make four units and the ranges 0-1, 2-2 and 3-4: three lines,
    // the middle one empty. A break at the very end adds no further line, since i then equals n.
    do {
        int paragraphEnd = i;
        while (paragraphEnd < n && m_units[paragraphEnd].Kind != UnitKind::Break)
            ++paragraphEnd;
        const int afterParagraph = paragraphEnd < n ? paragraphEnd + 1 : n;
        int start = i;
        // Runs at least once, so that an empty paragraph still yields a line.
        do {
            const int end = m_wrap ? FitUnits(start, paragraphEnd, m_lineWidth, true) : paragraphEnd;
            ranges.push_back({ start, end, paragraphEnd, end < paragraphEnd ? end : afterParagraph });
            start = end;
        } while (start < paragraphEnd);
        i = afterParagraph;
    } while (i < n);

    const qreal lh = layout.LineHeight;
    size_t shown = ranges.size();
    // A height of 0 sets no limit, like a width of 0.
    if (m_rect.Height > 0 && lh > 0) {
        const qreal fit = m_rect.Height / lh;
        // For height 50 and line height 20 the fit is 2.5: two lines with LineLimit, otherwise
        // three, the last only partly inside. The tolerance keeps a fit of 2.00001 from adding a
        // third.
        const qreal limit = m_fmt.HasFlag(StringFormatFlagsLineLimit) ? std::floor(fit + kFitTolerance)
                                                                      : std::ceil(fit - kFitTolerance);
        if (limit < qreal(shown)) // compared as reals: a huge rectangle holds more lines than size_t
            shown = size_t(std::max<qreal>(0, limit));
    }
    for (size_t k = 0; k < shown; ++k) {
        const Range& r = ranges[k];
        const bool lastShown = k + 1 == shown && shown < ranges.size();
        // The last line shown while others are hidden is refilled from the rest of its paragraph
        // rather than from its wrapped range, so trimming by character can use the room word
        // wrapping left. Unwrapped lines in a box of some width are trimmed one by one.
        const bool trims = m_fmt.GetTrimming() != StringTrimmingNone;
        if (trims && lastShown)
            layout.Lines.push_back(Trimmed(r.Start, r.ParagraphEnd, true));
        else if (trims && !m_wrap && m_rect.Width > 0)
            layout.Lines.push_back(Trimmed(r.Start, r.ParagraphEnd, false));
        else
            layout.Lines.push_back(Place(r.Start, r.End));
        const TPlacedLine& placed = layout.Lines.back();
        int fitted = r.Next < n ? m_units[r.Next].Source : int(m_text.size());
        // Where characters were dropped or merged, the count ends with the last character placed.
        // An ellipsis has Length 0 and the Source of the text it hides, so the sum stops where the
        // shown text ends.
        if (placed.Chars.size() < size_t(r.End - r.Start) || lastShown)
            fitted = placed.Chars.empty() ? m_units[r.Start].Source
                                          : placed.Chars.back().Source + placed.Chars.back().Length;
        // Overwritten line by line; the value of the last line shown remains.
        layout.CodepointsFitted = fitted;
    }

    // Place the lines.
    const qreal total = lh * qreal(layout.Lines.size());
    qreal top = m_rect.Y;
    const StringAlignment lineAlign = m_fmt.GetLineAlignment();
    if (lineAlign != StringAlignmentNear) {
        // Without a height, Y is the anchor and the block is centred on it or ends at it. The room
        // can be negative: three lines of 20 in a height of 50 give -10, so centring starts 5
        // above the box.
        const qreal room = m_rect.Height > 0 ? m_rect.Height - total : -total;
        top += lineAlign == StringAlignmentCenter ? room / 2 : room;
    }
    qreal minX = kUnlimited, maxWidth = 0;
    for (size_t k = 0; k < layout.Lines.size(); ++k) {
        TPlacedLine& line = layout.Lines[k];
        switch (m_fmt.GetAlignment()) {
        case StringAlignmentNear:
            line.X = m_rect.X + m_pad;
            break;
        case StringAlignmentCenter:
            // The padding cancels out when centring: a line of 40 in a width of 100 starts 30 in.
            // Without a width, X is the middle of the line.
            line.X
                = m_rect.Width > 0 ? m_rect.X + (m_rect.Width - line.Width) / 2 : m_rect.X - line.Width / 2;
            break;
        case StringAlignmentFar:
            // The right edge stands one padding inside the box, or one padding left of the point
            // when there is no width.
            line.X = (m_rect.Width > 0 ? m_rect.X + m_rect.Width : m_rect.X) - m_pad - line.Width;
            break;
        }
        line.Top = top + lh * qreal(k);
        // Lines share the main face's ascent, so a replacement face does not shift the baseline.
        line.Baseline = line.Top + m_face.Ascent() * m_scale;
        minX = std::min(minX, line.X);
        maxWidth = std::max(maxWidth, line.Width);
    }
    // A lone line without characters keeps its height but has no width, not even the padding. With
    // no lines at all, the height is 0 too.
    if (layout.Lines.empty())
        layout.Bounds = QRectF(m_rect.X, top, 0, 0);
    else if (maxWidth <= 0 && layout.Lines.size() == 1 && layout.Lines[0].Chars.empty())
        layout.Bounds = QRectF(minX - m_pad, top, 0, total);
    else
        layout.Bounds = QRectF(minX - m_pad, top, maxWidth + 2 * m_pad, total);
    // The clip stays empty unless both dimensions are set; the users of the layout read an empty
    // clip as no clipping.
    if (m_rect.Width > 0 && m_rect.Height > 0 && !m_fmt.HasFlag(StringFormatFlagsNoClip))
        layout.Clip = m_rect.ToQ();
    return layout;
}

} // namespace

bool EndsCluster(const QString& text, qsizetype pos)
{
    // Both ends of the text count as boundaries, and this also keeps the reads at pos - 1 and pos
    // within range.
    if (pos <= 0 || pos >= text.size())
        return true;
    if (text[pos].isLowSurrogate() && text[pos - 1].isHighSurrogate())
        return false;
    auto codePointAt = [&](qsizetype at) {
        return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()
            ? QChar::surrogateToUcs4(text[at], text[at + 1])
            : char32_t(text[at].unicode());
    };
    // Steps back over a whole surrogate pair, so that the character before is read as one code
    // point.
    const qsizetype before = pos >= 2 && text[pos - 1].isLowSurrogate() && text[pos - 2].isHighSurrogate() ? pos - 2 : pos - 1;
    // A joiner binds whatever follows it, even a character that could start a cluster by itself.
    if (codePointAt(before) == 0x200D)
        return false;
    // Marks, the joiner, variation selectors, emoji skin tones and tag characters attach to what
    // stands before them.
    const char32_t ch = codePointAt(pos);
    return !(IsCombiningMark(ch) || ch == 0x200D || (ch >= 0xFE00 && ch <= 0xFE0F) || (ch >= 0x1F3FB && ch <= 0x1F3FF)
        || (ch >= 0xE0020 && ch <= 0xE007F));
}

// ---- layout results ---------------------------------------------------------------------------

QPainterPath TTextLayout::CharOutline(const TPlacedLine& line, const TPlacedChar& c) const
{
    if (!c.Visible)
        return {};
    // Shaped glyphs carry their own scale and an origin relative to the line, so neither Em nor
    // c.X is used here.
    if (c.ShapedCount > 0) {
        QPainterPath cluster;
        // Winding fill keeps overlapping glyphs solid, where the odd-even rule would cut holes.
        cluster.setFillRule(Qt::WindingFill);
        for (int i = c.FirstShaped; i < c.FirstShaped + c.ShapedCount; ++i) {
            const TShapedGlyph& g = line.Shaped[size_t(i)];
            cluster.addPath(QTransform(g.Scale, 0, 0, g.Scale, line.X + g.Origin.x(), line.Baseline + g.Origin.y())
                                .map(g.Face->GlyphPath(g.Glyph)));
        }
        return cluster;
    }
    const TFontFace* face = c.Face ? c.Face : Face;
    if (!face || face->UnitsPerEm() <= 0)
        return {};
    // Uses the em of the character's own face, which for a replacement may differ from the main
    // face's.
    const qreal s = Em / face->UnitsPerEm();
    return QTransform(s, 0, 0, s, line.X + c.X, line.Baseline).map(face->GlyphPath(c.Glyph));
}

QPainterPath TTextLayout::Outlines() const
{
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (const TPlacedLine& line : Lines)
        for (const TPlacedChar& c : line.Chars)
            if (c.Visible)
                all.addPath(CharOutline(line, c));
    return all;
}

QPainterPath TTextLayout::Decorations(int fontStyle) const
{
    QPainterPath bars;
    bars.setFillRule(Qt::WindingFill);
    if (!Face || Face->UnitsPerEm() <= 0)
        return bars;
    const qreal s = Em / Face->UnitsPerEm();
    const qreal thickness = std::max<qreal>(Face->LineThickness() * s, 0);
    for (const TPlacedLine& line : Lines) {
        // The position gives the middle of the bar. With baseline 100, scale 0.01, position 150
        // and thickness 100, the bar is 1 thick and its top is at 101.
        const qreal underlineTop = line.Baseline + Face->UnderlinePosition() * s - thickness / 2;
        // Bars span the measured width, so trailing spaces are underlined only if the format
        // measures them.
        if ((fontStyle & FontStyleUnderline) && line.Width > 0)
            bars.addRect(QRectF(line.X, underlineTop, line.Width, thickness));
        if ((fontStyle & FontStyleStrikeout) && line.Width > 0)
            bars.addRect(QRectF(line.X, line.Baseline + Face->StrikeoutPosition() * s - thickness / 2,
                line.Width, thickness));
    }
    return bars;
}

QList<QRectF> TTextLayout::RangeRects(int first, int length) const
{
    QList<QRectF> rects;
    // The range is half open: the character at last is outside.
    const int last = first + length;
    for (const TPlacedLine& line : Lines) {
        qreal left = kUnlimited, right = -kUnlimited;
        for (const TPlacedChar& c : line.Chars) {
            // An overlap test would miss an ellipsis standing exactly at first, because its Length
            // is 0; it counts as inside by its Source alone.
            const bool inside = c.Length > 0 ? c.Source < last && c.Source + c.Length > first
                                             : c.Source >= first && c.Source < last;
            if (!inside)
                continue;
            left = std::min(left, c.X);
            right = std::max(right, c.X + c.Advance);
        }
        // Fails when the range has no character in this line, since left and right keep their
        // start values. Otherwise one rectangle spans from the leftmost to the rightmost character
        // inside.
        if (left <= right)
            rects.append(QRectF(line.X + left, line.Top, right - left, LineHeight));
    }
    return rects;
}

TTextLayout LayoutString(const QString& text, const TFontFace& face, qreal em, const TGPRectF& layoutRect,
    const TGPStringFormat& format)
{
    return TLayouter(text, face, em, layoutRect, format).Run();
}

// ---- graphics ---------------------------------------------------------------------------------

qreal TGPGraphics::FontEmInPageUnits(const TGPFont* font) const
{
    if (!font)
        return 0;
    // A size in world units is used as it is, without regard to page unit or resolution.
    if (font->GetUnit() == UnitWorld)
        return font->GetSize();
    const qreal devicePixels = font->GetUnit() == UnitPixel
        ? font->GetSize()
        : font->GetSize() * DevicePixelsPerUnit(font->GetUnit(), m_dpiY, m_printer);
    // A 16 pixel font gives an em of 16 when a page unit is one pixel, and of 8 when PageScale is
    // 2, so page scaling leaves its size in pixels alone.
    const qreal perPageUnit = DevicePixelsPerUnit(m_state.PageUnit, m_dpiY, m_printer) * m_state.PageScale;
    return perPageUnit > 0 ? devicePixels / perPageUnit : 0;
}

static const TGPStringFormat& FormatOrDefault(const TGPStringFormat* format)
{
    // Returns a reference to the caller's format, which must outlive its use.
    return format ? *format : *TGPStringFormat::GenericDefault();
}

Status TGPGraphics::DrawString(const QString& text, const TGPFont* font, const TGPRectF& layoutRect,
    const TGPStringFormat* format, const TGPBrush* brush)
{
    if (!font || !brush)
        return Fail(InvalidParameter);
    if (!CanPaint())
        return WrongState;
    const TTextLayout layout
        = LayoutString(text, font->Face(), FontEmInPageUnits(font), layoutRect, FormatOrDefault(format));
    QPainterPath clip;
    if (!layout.Clip.isEmpty())
        clip.addRect(layout.Clip);
    auto clipped = [&](const QPainterPath& area) {
        // Intersecting paths is costly, so it is done only for an area whose bounds reach beyond
        // the clip.
        return clip.isEmpty() || clip.contains(area.boundingRect()) ? area : area.intersected(clip);
    };
    PrepareRenderSettings(brush);
    const bool aliased = m_state.TextHint == TextRenderingHintSingleBitPerPixel
        || m_state.TextHint == TextRenderingHintSingleBitPerPixelGridFit;
    // Set after PrepareRenderSettings, so that for text the text hint has the last word on
    // antialiasing.
    m_painter->setRenderHint(QPainter::Antialiasing, !aliased);
    const QTransform toDevice = WorldToDevice();
    const QPainterPath bars = layout.Decorations(font->GetStyle());
    const auto* solid = dynamic_cast<const TGPSolidBrush*>(brush);
    // The top byte of the colour is its alpha; only a fully opaque solid brush may paint overlaps
    // twice unseen.
    if (solid && (solid->GetColor() >> 24) == 0xFF) {
        // Opaque text is filled glyph by glyph: the rasteriser is many times faster on small
        // areas than on one path spanning the whole text, and overlaps cannot show.
        for (const TPlacedLine& line : layout.Lines)
            for (const TPlacedChar& c : line.Chars)
                if (c.Visible)
                    brush->FillDeviceArea(
                        *m_painter, toDevice.map(clipped(layout.CharOutline(line, c))), toDevice);
        if (!bars.isEmpty())
            brush->FillDeviceArea(*m_painter, toDevice.map(clipped(bars)), toDevice);
    } else {
        // Translucent or patterned text is one area, so that overlapping glyphs blend once.
        QPainterPath area = layout.Outlines();
        // Joined into the same area, so that a bar crossing a letter is not blended over it a
        // second time.
        if (!bars.isEmpty())
            area = area.united(bars);
        if (!area.isEmpty())
            brush->FillDeviceArea(*m_painter, toDevice.map(clipped(area)), toDevice);
    }
    // Counterpart of the call with the brush above. The early returns lie before both, and one
    // added in between would skip this call.
    PrepareRenderSettings();
    return Ok;
}

Status TGPGraphics::DrawString(const QString& text, const TGPFont* font, const TGPPointF& origin,
    const TGPStringFormat* format, const TGPBrush* brush)
{
    // A rectangle without size means no wrapping, no line limit and no clip, with the origin as
    // the anchor for alignment.
    return DrawString(text, font, TGPRectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status TGPGraphics::MeasureString(const QString& text, const TGPFont* font, const TGPRectF& layoutRect,
    const TGPStringFormat* format, TGPRectF* boundingBox, int* codepointsFitted, int* linesFilled) const
{
    // Measuring does not need a surface that can be painted on, so CanPaint is not asked.
    if (!font || !boundingBox)
        return InvalidParameter;
    const TTextLayout layout
        = LayoutString(text, font->Face(), FontEmInPageUnits(font), layoutRect, FormatOrDefault(format));
    *boundingBox = TGPRectF::FromQ(layout.Bounds);
    // Both counts are optional outputs; the bounding box is required.
    if (codepointsFitted)
        *codepointsFitted = layout.CodepointsFitted;
    if (linesFilled)
        *linesFilled = int(layout.Lines.size());
    return Ok;
}

Status TGPGraphics::MeasureString(const QString& text, const TGPFont* font, const TGPPointF& origin,
    const TGPStringFormat* format, TGPRectF* boundingBox) const
{
    return MeasureString(text, font, TGPRectF(origin.X, origin.Y, 0, 0), format, boundingBox);
}

Status TGPGraphics::MeasureCharacterRanges(const QString& text, const TGPFont* font,
    const TGPRectF& layoutRect, const TGPStringFormat* format, int regionCount, TGPRegion* regions) const
{
    const TGPStringFormat& fmt = FormatOrDefault(format);
    const int count = fmt.GetMeasurableCharacterRangeCount();
    // The caller's array must hold a region for each range of the format; surplus regions are left
    // untouched.
    if (!font || !regions || regionCount < count)
        return InvalidParameter;
    const TTextLayout layout = LayoutString(text, font->Face(), FontEmInPageUnits(font), layoutRect, fmt);
    for (int r = 0; r < count; ++r) {
        const TGPCharacterRange& range = fmt.CharacterRanges()[size_t(r)];
        // Ranges are checked as they come up, so on failure the regions of earlier ranges have
        // already been written.
        if (range.First < 0 || range.Length < 0 || range.First + range.Length > text.size())
            return InvalidParameter;
        // A range with nothing visible in the layout leaves an empty region rather than the
        // caller's old one.
        regions[r].MakeEmpty();
        for (QRectF rect : layout.RangeRects(range.First, range.Length)) {
            if (!layout.Clip.isEmpty())
                rect = rect.intersected(layout.Clip);
            if (!rect.isEmpty())
                regions[r].Union(TGPRectF::FromQ(rect));
        }
    }
    return Ok;
}

// ---- path -------------------------------------------------------------------------------------

std::vector<TGPLetterLine> LetterLinesOf(const TTextLayout& layout, const QString& text)
{
    std::vector<TGPLetterLine> lines;
    lines.reserve(layout.Lines.size());
    for (const TPlacedLine& line : layout.Lines) {
        // Starts reversed, so a line with no text, or with nothing but an ellipsis, ends with from
        // not below to and gets an empty string.
        qsizetype from = text.size(), to = 0;
        size_t outlines = 0;
        for (const TPlacedChar& c : line.Chars) {
            if (c.Length > 0) {
                from = std::min<qsizetype>(from, c.Source);
                to = std::max<qsizetype>(to, c.Source + c.Length);
            }
            // Counts the ellipsis as well, since it is drawn though it belongs to no text.
            outlines += c.Visible ? 1 : 0;
        }
        lines.push_back({ from < to ? text.mid(from, to - from) : QString(), outlines, layout.Em, line.Baseline });
    }
    return lines;
}

Status TGPGraphicsPath::AddString(const QString& text, const TGPFontFamily* family, int style, REAL emSize,
    const TGPRectF& layoutRect, const TGPStringFormat* format, std::vector<TGPLetterLine>* lines)
{
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!family || !(emSize > 0))
        return Fail(InvalidParameter);
    // Underline and strikeout are masked out because they do not select a face; Decorations gets
    // the full style further down.
    const TTextLayout layout = LayoutString(
        text, family->Face(style & FontStyleBoldItalic), emSize, layoutRect, FormatOrDefault(format));
    QPainterPath clip;
    if (!layout.Clip.isEmpty())
        clip.addRect(layout.Clip);
    // Each visible character is one section between markers, for callers that place
    // characters one by one.
    if (lines)
        *lines = LetterLinesOf(layout, text);
    for (size_t l = 0; l < layout.Lines.size(); ++l) {
        const TPlacedLine& line = layout.Lines[l];
        for (const TPlacedChar& c : line.Chars) {
            if (!c.Visible)
                continue;
            QPainterPath outline = layout.CharOutline(line, c);
            if (!clip.isEmpty() && !clip.contains(outline.boundingRect()))
                outline = outline.intersected(clip);
            const TGPGraphicsPath glyph = FromQPainterPath(outline, m_fillMode);
            // The clip removed the whole character, so it gets no section. Its line's count goes
            // down to keep matching the number of markers.
            if (glyph.m_points.empty()) {
                if (lines)
                    --(*lines)[l].Outlines;
                continue;
            }
            AddPath(&glyph, false);
            CloseCurrent();
            // Set once for each outline added, so that sections and the counts in lines stay in
            // step.
            SetMarker();
        }
    }
    const QPainterPath bars = layout.Decorations(style);
    if (!bars.isEmpty()) {
        const TGPGraphicsPath barPath = FromQPainterPath(bars, m_fillMode);
        AddPath(&barPath, false);
        SetMarker();
        // The bars of all lines together are one last section, entered with no text.
        if (lines)
            lines->push_back({ QString(), 1 });
    }
    // Whatever is added next starts its own figure instead of being joined to the last letter or
    // bar.
    m_startNewFigure = true;
    return Ok;
}

Status TGPGraphicsPath::AddString(const QString& text, const TGPFontFamily* family, int style, REAL emSize,
    const TGPPointF& origin, const TGPStringFormat* format)
{
    return AddString(text, family, style, emSize, TGPRectF(origin.X, origin.Y, 0, 0), format);
}
