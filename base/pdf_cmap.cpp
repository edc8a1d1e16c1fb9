#include "base/pdf_cmap.h"
#include "platform/gdiplus/gp_font.h"

#include <QList>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kEntriesPerSection = 100; // the most a section may hold
constexpr qsizetype kGlyphHeadBytes = 10; // a glyph's number of contours and its box
constexpr int kGlyphBoxTolerance = 2; // font units

// The hexadecimal strings of a line ("<0001>"), without their brackets; false when the line
// holds anything else than such strings, blanks and one pair of array brackets.
bool HexStrings(QByteArrayView line, std::vector<QByteArrayView>& strings, bool& array)
{
    array = false;
    for (qsizetype i = 0; i < line.size();) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '[' || c == ']') {
            array = true;
            ++i;
        } else if (c == '<') {
            const qsizetype end = line.indexOf('>', i);
            if (end < 0)
                return false;
            strings.push_back(line.sliced(i + 1, end - i - 1));
            i = end + 1;
        } else {
            return false;
        }
    }
    return true;
}

// One line of a map's bfrange or bfchar section: the codes Low..High (a single entry has one)
// and the hexadecimal strings of their characters (a range's first character, or each in an
// array).
struct TCmapEntry {
    unsigned Low = 0;
    unsigned High = 0;
    bool Range = false;
    bool Array = false;
    std::vector<QByteArrayView> Characters;
};

// Calls `entry` for each non-empty line of the map's bfrange and bfchar sections, with whether it
// is in shape: hexadecimal strings only, the codes in hex, a range of at most 65,536 codes that
// does not run backwards.
void ForEachCmapEntry(QByteArrayView cmap, const std::function<void(bool inShape, const TCmapEntry& entry)>& entry)
{
    bool inRanges = false, inSingles = false;
    for (const QByteArrayView line : cmap.toByteArray().split('\n')) {
        const QByteArrayView trimmed = line.trimmed();
        if (trimmed.endsWith("beginbfrange")) {
            inRanges = true;
        } else if (trimmed.endsWith("beginbfchar")) {
            inSingles = true;
        } else if (trimmed == "endbfrange" || trimmed == "endbfchar") {
            inRanges = inSingles = false;
        } else if ((inRanges || inSingles) && !trimmed.isEmpty()) {
            TCmapEntry e;
            e.Range = inRanges;
            std::vector<QByteArrayView> strings;
            bool ok = HexStrings(trimmed, strings, e.Array) && strings.size() >= (inRanges ? 2u : 1u);
            if (ok)
                e.Low = e.High = strings[0].toUInt(&ok, 16);
            if (ok && inRanges) {
                e.High = strings[1].toUInt(&ok, 16);
                ok = ok && e.High >= e.Low && e.High - e.Low <= 0xFFFF;
            }
            if (ok)
                e.Characters.assign(strings.begin() + (inRanges ? 2 : 1), strings.end());
            entry(ok, e);
        }
    }
}

QByteArray HexOf(unsigned value, qsizetype digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}


// Appends the entries as "beginbfchar" sections of at most the section's size, code and text
// in hex.
template <typename Text, typename TextToHex>
void AppendSingleEntries(QByteArray& result, const std::map<unsigned, Text>& entries, TextToHex textToHex)
{
    for (auto first = entries.begin(); first != entries.end();) {
        auto last = first;
        int count = 0;
        while (last != entries.end() && count < kEntriesPerSection)
            ++last, ++count;
        result += QByteArray::number(count) + " beginbfchar\n";
        for (auto it = first; it != last; ++it)
            result += '<' + HexOf(it->first, 4) + "> <" + textToHex(it->second) + ">\n";
        result += "endbfchar\n";
        first = last;
    }
}

} // namespace

std::optional<QByteArray> ToUnicodeWithSingleEntries(QByteArrayView cmap)
{
    const qsizetype begin = cmap.indexOf(QByteArrayView("beginbfrange"));
    const qsizetype end = cmap.indexOf(QByteArrayView("endbfrange"));
    if (begin < 0 || end < begin)
        return std::nullopt;
    const qsizetype countStart = cmap.lastIndexOf('\n', begin) + 1;
    const qsizetype bodyStart = cmap.indexOf('\n', begin) + 1;
    if (bodyStart <= 0 || bodyStart > end)
        return std::nullopt;
    QList<QByteArray> ranges;
    std::vector<std::pair<QByteArray, QByteArray>> singles;
    for (const QByteArrayView line : QByteArrayView(cmap.sliced(bodyStart, end - bodyStart)).toByteArray().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        std::vector<QByteArrayView> strings;
        bool array = false;
        if (!HexStrings(line, strings, array) || strings.size() < 3)
            return std::nullopt;
        bool ok = false;
        const unsigned low = strings[0].toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // A range of one code to a character beyond Latin-1 is read wrong too (Ghostscript
        // gives a control character): a single entry.
        if (!array && strings.size() == 3 && strings[0] == strings[1] && strings[2].toUInt(nullptr, 16) > 0xFF) {
            singles.emplace_back(strings[0].toByteArray(), strings[2].toByteArray());
            continue;
        }
        if (!array) {
            ranges.append(line.toByteArray());
            continue;
        }
        for (size_t i = 2; i < strings.size(); ++i)
            singles.emplace_back(HexOf(low + unsigned(i - 2), strings[0].size()), strings[i].toByteArray());
    }
    if (singles.empty())
        return std::nullopt;
    QByteArray result = cmap.first(countStart).toByteArray();
    if (!ranges.isEmpty()) {
        result += QByteArray::number(ranges.size()) + " beginbfrange\n";
        for (const QByteArray& range : ranges)
            result += range + '\n';
        result += "endbfrange\n";
    }
    for (size_t first = 0; first < singles.size(); first += kEntriesPerSection) {
        const size_t last = std::min(singles.size(), first + kEntriesPerSection);
        result += QByteArray::number(qsizetype(last - first)) + " beginbfchar\n";
        for (size_t i = first; i < last; ++i)
            result += '<' + singles[i].first + "> <" + singles[i].second + ">\n";
        result += "endbfchar\n";
    }
    const qsizetype after = end + qsizetype(sizeof("endbfrange") - 1);
    qsizetype rest = after;
    while (rest < cmap.size() && (cmap[rest] == '\n' || cmap[rest] == '\r'))
        ++rest;
    result += cmap.sliced(rest).toByteArray();
    return result;
}

namespace {

// A TrueType font's table by tag; empty when it has none or it lies outside the file.
QByteArrayView SfntTable(QByteArrayView font, const char* tag)
{
    const quint32 count = BigEndian(font, 4, 2);
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        if (record + 16 > font.size())
            break;
        if (font.sliced(record, 4) != QByteArrayView(tag, 4))
            continue;
        const qsizetype offset = BigEndian(font, record + 8, 4), length = BigEndian(font, record + 12, 4);
        if (offset + length > font.size())
            return {};
        return font.sliced(offset, length);
    }
    return {};
}

// A glyph as the writer's subset and the face both know it: the number of its figures and its
// box in font units (each side within a unit or two, as the writer rounds).
struct TGlyphHead {
    int Figures = 0;
    int Box[4] = {};
    bool Near(const TGlyphHead& other) const
    {
        bool same = Figures == other.Figures;
        for (int i = 0; i < 4 && same; ++i)
            same = std::abs(Box[i] - other.Box[i]) <= kGlyphBoxTolerance;
        return same;
    }
};

// The head of a glyph of a face whose em has `faceUnits` units, in a subset's units of
// `subsetUnits` (the writer sets every subset at its own em: a face of 256 units, Droid Sans
// Fallback, comes out eight times as large).
bool HeadOf(QByteArrayView glyph, TGlyphHead& head, int faceUnits = 1, int subsetUnits = 1)
{
    if (glyph.size() < kGlyphHeadBytes)
        return false;
    head.Figures = qint16(BigEndian(glyph, 0, 2));
    for (int i = 0; i < 4; ++i)
        head.Box[i] = int(std::lround(double(qint16(BigEndian(glyph, 2 + 2 * i, 2))) * subsetUnits / faceUnits));
    return head.Figures > 0; // glyphs made of others are renumbered
}

// The units of the em of a face by its "head" table; 0 when the table is short.
int UnitsPerEm(QByteArrayView head)
{
    return head.size() >= 54 ? int(BigEndian(head, 18, 2)) : 0;
}

// The outline data of each glyph, by glyph number.
std::vector<QByteArrayView> GlyphData(QByteArrayView head, QByteArrayView loca, QByteArrayView glyf)
{
    std::vector<QByteArrayView> glyphs;
    if (head.size() < 54)
        return glyphs;
    const bool longOffsets = BigEndian(head, 50, 2) != 0;
    const int step = longOffsets ? 4 : 2;
    const qsizetype count = loca.size() / step - 1;
    for (qsizetype g = 0; g < count; ++g) {
        qsizetype from = BigEndian(loca, g * step, step), to = BigEndian(loca, (g + 1) * step, step);
        if (!longOffsets)
            from *= 2, to *= 2;
        if (to < from || to > glyf.size()) {
            glyphs.emplace_back();
            continue;
        }
        glyphs.push_back(glyf.sliced(from, to - from));
    }
    return glyphs;
}

// The face's characters outside the BMP by glyph number (the first character of each glyph),
// from its format 12 character map.
std::map<quint32, char32_t> SupplementaryCharactersByGlyph(QByteArrayView cmap)
{
    std::map<quint32, char32_t> characters;
    const quint32 tables = BigEndian(cmap, 2, 2);
    for (quint32 t = 0; t < tables; ++t) {
        const qsizetype offset = BigEndian(cmap, 4 + 8 * qsizetype(t) + 4, 4);
        if (BigEndian(cmap, offset, 2) != 12)
            continue;
        const quint32 groups = BigEndian(cmap, offset + 12, 4);
        for (quint32 i = 0; i < groups; ++i) {
            const qsizetype group = offset + 16 + 12 * qsizetype(i);
            if (group + 12 > cmap.size())
                break;
            const quint32 first = BigEndian(cmap, group, 4), last = BigEndian(cmap, group + 4, 4), glyph = BigEndian(cmap, group + 8, 4);
            for (quint32 ch = std::max<quint32>(first, 0x10000); ch <= last && ch <= 0x10FFFF; ++ch)
                characters.try_emplace(glyph + (ch - first), char32_t(ch));
        }
        break;
    }
    return characters;
}

QByteArray Utf16Hex(char32_t ch)
{
    const QString text = QString::fromUcs4(&ch, 1);
    QByteArray hex;
    for (const QChar unit : text)
        hex += HexOf(unit.unicode(), 4);
    return hex;
}

} // namespace

std::set<unsigned> MappedCodes(QByteArrayView cmap)
{
    std::set<unsigned> codes;
    ForEachCmapEntry(cmap, [&](bool inShape, const TCmapEntry& entry) {
        if (inShape)
            for (quint64 code = entry.Low; code <= entry.High; ++code)
                codes.insert(unsigned(code));
    });
    return codes;
}

std::optional<QByteArray> ToUnicodeWithEntries(QByteArrayView cmap, const std::map<unsigned, char32_t>& entries)
{
    const qsizetype end = cmap.indexOf(QByteArrayView("endcmap"));
    if (end < 0 || entries.empty())
        return std::nullopt;
    QByteArray result = cmap.first(end).toByteArray();
    if (!result.endsWith('\n'))
        result += '\n';
    AppendSingleEntries(result, entries, Utf16Hex);
    result += cmap.sliced(end).toByteArray();
    return result;
}

std::map<unsigned, char32_t> SupplementaryCharactersOfSubset(QByteArrayView subset,
    const std::function<QByteArray(const char* tag)>& faceTable, const std::set<unsigned>& skip)
{
    std::map<unsigned, char32_t> found;
    const std::vector<QByteArrayView> subsetGlyphs
        = GlyphData(SfntTable(subset, "head"), SfntTable(subset, "loca"), SfntTable(subset, "glyf"));
    if (subsetGlyphs.size() < 2)
        return found;
    const std::map<quint32, char32_t> characters = SupplementaryCharactersByGlyph(faceTable("cmap"));
    if (characters.empty())
        return found;
    const QByteArray head = faceTable("head"), loca = faceTable("loca"), glyf = faceTable("glyf");
    const std::vector<QByteArrayView> faceGlyphs = GlyphData(head, loca, glyf);
    const int faceUnits = UnitsPerEm(head), subsetUnits = UnitsPerEm(SfntTable(subset, "head"));
    if (faceUnits == 0 || subsetUnits == 0)
        return found;
    // The writer draws each glyph anew from its outline, so the bytes differ: a glyph is known by
    // its head. A glyph that looks like the glyphs of two characters names none.
    std::vector<std::pair<TGlyphHead, char32_t>> heads;
    for (const auto& [glyph, ch] : characters) {
        TGlyphHead h;
        if (glyph < faceGlyphs.size() && HeadOf(faceGlyphs[glyph], h, faceUnits, subsetUnits))
            heads.emplace_back(h, ch);
    }
    for (size_t g = 1; g < subsetGlyphs.size(); ++g) {
        TGlyphHead h;
        if (skip.count(unsigned(g)) || !HeadOf(subsetGlyphs[g], h))
            continue;
        char32_t match = 0;
        bool ambiguous = false;
        for (const auto& [face, ch] : heads) {
            const bool same = face.Near(h);
            if (same && match != 0 && match != ch)
                ambiguous = true;
            if (same)
                match = ch;
        }
        if (match != 0 && !ambiguous)
            found.emplace(unsigned(g), match);
    }
    return found;
}

namespace {

QString HexToUtf16(QByteArrayView hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
        bool ok = false;
        const unsigned unit = hex.sliced(i, 4).toUInt(&ok, 16);
        if (!ok)
            return {};
        text += QChar(char16_t(unit));
    }
    return text;
}

QByteArray Utf16ToHex(const QString& text)
{
    QByteArray hex;
    for (const QChar unit : text)
        hex += HexOf(unit.unicode(), 4);
    return hex;
}

} // namespace

std::optional<std::map<unsigned, QString>> ToUnicodeEntries(QByteArrayView cmap)
{
    std::map<unsigned, QString> entries;
    bool inShape = true;
    ForEachCmapEntry(cmap, [&](bool lineInShape, const TCmapEntry& entry) {
        inShape = inShape && lineInShape && !entry.Characters.empty();
        if (!inShape)
            return;
        if (!entry.Range) {
            entries[entry.Low] = HexToUtf16(entry.Characters[0]);
            return;
        }
        if (entry.Array) {
            for (size_t i = 0; i < entry.Characters.size() && entry.Low + i <= entry.High; ++i)
                entries[entry.Low + unsigned(i)] = HexToUtf16(entry.Characters[i]);
            return;
        }
        // A range of consecutive characters: the last unit counts up.
        QString first = HexToUtf16(entry.Characters[0]);
        inShape = !first.isEmpty();
        for (quint64 code = entry.Low; inShape && code <= entry.High; ++code) {
            entries[unsigned(code)] = first;
            first.back() = QChar(char16_t(first.back().unicode() + 1));
        }
    });
    if (!inShape)
        return std::nullopt;
    return entries;
}

std::optional<QByteArray> ToUnicodeWithOnly(QByteArrayView cmap, const std::map<unsigned, QString>& entries)
{
    const qsizetype end = cmap.indexOf(QByteArrayView("endcmap"));
    const qsizetype range = cmap.indexOf(QByteArrayView("beginbfrange")), single = cmap.indexOf(QByteArrayView("beginbfchar"));
    qsizetype first = range < 0 ? single : (single < 0 ? range : std::min(range, single));
    if (end < 0)
        return std::nullopt;
    first = first < 0 ? end : cmap.lastIndexOf('\n', first) + 1;
    QByteArray result = cmap.first(first).toByteArray();
    if (!result.isEmpty() && !result.endsWith('\n'))
        result += '\n';
    AppendSingleEntries(result, entries, Utf16ToHex);
    result += cmap.sliced(end).toByteArray();
    return result;
}
