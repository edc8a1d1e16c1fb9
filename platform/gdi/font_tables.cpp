/*
 * Extracts line metrics and pair kerning from the raw tables of a TrueType or OpenType font, in
 * the font's own units. Offsets and counts come from the font, so the loops over records test with
 * TTableReader that a record lies inside the table before using it. Metrics are merged from four
 * tables with fallbacks between them. Kerning comes from either of two tables: the old one is
 * walked subtable by subtable, while GPOS is followed from its kern features to lookups and on to
 * pair subtables, limited to the glyphs the caller names.
 */
#include "platform/gdi/font_tables.h"

#include <bit>
#include <set>
#include <vector>

namespace {

// Big-endian reads that answer 0 outside the table, so that a damaged table reads as empty.
class TTableReader {
public:
    explicit TTableReader(const QByteArray& data)
        : m_data(data)
    {
    }
    qsizetype Size() const { return m_data.size(); }
    bool Has(qsizetype at, qsizetype bytes) const
    {
        return at >= 0 && bytes >= 0 && at + bytes <= m_data.size();
    }
    uint16_t U16(qsizetype at) const
    {
        if (!Has(at, 2))
            return 0;
        return uint16_t((uint8_t(m_data[at]) << 8) | uint8_t(m_data[at + 1]));
    }
    int16_t S16(qsizetype at) const { return int16_t(U16(at)); }
    // Each half is checked by itself, so a value cut off after two bytes keeps its upper half and
    // gets 0 for the lower.
    uint32_t U32(qsizetype at) const { return (uint32_t(U16(at)) << 16) | U16(at + 2); }

private:
    // A reference, not a copy: the array must outlive the reader.
    const QByteArray& m_data;
};

void ReadKernFormat0(
    const TTableReader& t, qsizetype body, qsizetype end, TGlyphKerning& pairs, bool override)
{
    // The body starts with the pair count and three search fields, eight bytes in all, followed by
    // records of left glyph, right glyph and value. Values of several subtables add up unless one
    // overrides: -40 followed by -10 gives -50, or -10 with override set.
    const int count = t.U16(body);
    qsizetype at = body + 8;
    for (int i = 0; i < count && at + 6 <= end && t.Has(at, 6); ++i, at += 6) {
        const auto key = std::make_pair(t.U16(at), t.U16(at + 2));
        const int value = t.S16(at + 4);
        if (override)
            pairs[key] = value;
        else
            pairs[key] += value;
    }
}

// ---- GPOS -----------------------------------------------------------------------------------

int CoverageIndex(const TTableReader& t, qsizetype at, uint16_t glyph)
{
    // The result is the glyph's place in the coverage order, which selects its pair set in format
    // 1 of the pair subtable; -1 means the subtable does not apply to the glyph. Format 1 is a
    // sorted glyph list and is searched by halving.
    const int format = t.U16(at);
    const int count = t.U16(at + 2);
    if (format == 1) {
        int lo = 0, hi = count - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const uint16_t g = t.U16(at + 4 + 2 * mid);
            // Reads outside the table answer 0, which would look like a match for glyph 0; the
            // bounds test rules that out.
            if (g == glyph)
                return t.Has(at + 4 + 2 * mid, 2) ? mid : -1;
            if (g < glyph)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
    } else if (format == 2) {
        for (int i = 0; i < count && t.Has(at + 4 + 6 * i, 6); ++i) {
            const qsizetype r = at + 4 + 6 * i;
            // Each range carries the index of its first glyph: in a range 10 to 20 starting at
            // index 5, glyph 12 has index 7.
            if (glyph >= t.U16(r) && glyph <= t.U16(r + 2))
                return t.U16(r + 4) + (glyph - t.U16(r));
        }
    }
    return -1;
}

int GlyphClass(const TTableReader& t, qsizetype at, uint16_t glyph)
{
    // Format 1 is an array of classes from a start glyph on, format 2 a list of glyph ranges. A
    // glyph that neither names belongs to class 0, which is a real class with its own kerning
    // values and not an error.
    const int format = t.U16(at);
    if (format == 1) {
        const int start = t.U16(at + 2);
        const int count = t.U16(at + 4);
        if (glyph >= start && glyph < start + count)
            return t.U16(at + 6 + 2 * (glyph - start));
    } else if (format == 2) {
        const int count = t.U16(at + 2);
        for (int i = 0; i < count && t.Has(at + 4 + 6 * i, 6); ++i) {
            const qsizetype r = at + 4 + 6 * i;
            if (glyph >= t.U16(r) && glyph <= t.U16(r + 2))
                return t.U16(r + 4);
        }
    }
    return 0;
}

int ValueRecordSize(uint16_t format)
{
    // Each set bit of the format stands for one two-byte field, so format 0x0005 gives a record of
    // 4 bytes.
    return 2 * std::popcount(unsigned(format & 0xFF));
}

// The x advance of a value record, 0 when the record has none.
int XAdvanceOf(const TTableReader& t, qsizetype record, uint16_t format)
{
    if (!(format & 0x0004))
        return 0;
    // Only the two placement fields can precede the advance, and each takes space only if its bit
    // is set: with format 0x0005 the advance lies at byte 2, with 0x0004 at byte 0.
    return t.S16(record + 2 * std::popcount(unsigned(format & 0x0003)));
}

void AddPair(TGlyphKerning& pairs, uint16_t first, uint16_t second, int amount)
{
    if (amount != 0)
        pairs.try_emplace({ first, second }, amount); // the first subtable that has the pair wins
}

void ReadPairPos(const TTableReader& t, qsizetype sub, const std::vector<uint16_t>& glyphs,
    const std::set<uint16_t>& glyphSet, TGlyphKerning& pairs)
{
    // Keeps only pairs whose two glyphs are both in the caller's list. The kerning is the x
    // advance of the first glyph; the second value record matters only for the size of a record.
    const int format = t.U16(sub);
    const qsizetype coverage = sub + t.U16(sub + 2);
    const uint16_t vf1 = t.U16(sub + 4);
    const uint16_t vf2 = t.U16(sub + 6);
    const int size1 = ValueRecordSize(vf1);
    const int size2 = ValueRecordSize(vf2);
    if (format == 1) {
        const int setCount = t.U16(sub + 8);
        for (uint16_t first : glyphs) {
            const int index = CoverageIndex(t, coverage, first);
            if (index < 0 || index >= setCount)
                continue;
            const qsizetype set = sub + t.U16(sub + 10 + 2 * index);
            const int count = t.U16(set);
            // The second glyph's number takes two bytes and both value records follow it; with an
            // x advance for the first glyph alone a record has 4 bytes.
            const int recordSize = 2 + size1 + size2;
            for (int i = 0; i < count && t.Has(set + 2 + recordSize * i, recordSize); ++i) {
                const qsizetype rec = set + 2 + recordSize * i;
                const uint16_t second = t.U16(rec);
                if (glyphSet.count(second))
                    AddPair(pairs, first, second, XAdvanceOf(t, rec + 2, vf1));
            }
        }
    } else if (format == 2) {
        const qsizetype classDef1 = sub + t.U16(sub + 8);
        const qsizetype classDef2 = sub + t.U16(sub + 10);
        const int class1Count = t.U16(sub + 12);
        const int class2Count = t.U16(sub + 14);
        const int recordSize = size1 + size2;
        // Looked up once per glyph in advance, because the loop below visits every pair of glyphs.
        std::vector<int> class2(glyphs.size());
        for (size_t j = 0; j < glyphs.size(); ++j)
            class2[j] = GlyphClass(t, classDef2, glyphs[j]);
        for (uint16_t first : glyphs) {
            // Class 0 also takes in glyphs the subtable does not cover, so without this test they
            // would pick up the kerning of that class.
            if (CoverageIndex(t, coverage, first) < 0)
                continue;
            const int c1 = GlyphClass(t, classDef1, first);
            if (c1 >= class1Count)
                continue;
            for (size_t j = 0; j < glyphs.size(); ++j) {
                if (class2[j] >= class2Count)
                    continue;
                // The values form a matrix behind the 16-byte header, one row per first class.
                // With 2-byte records and 5 second classes, classes 2 and 3 give entry 13, at byte
                // 42.
                const qsizetype rec
                    = sub + 16 + qsizetype(recordSize) * (qsizetype(c1) * class2Count + class2[j]);
                if (t.Has(rec, recordSize))
                    AddPair(pairs, first, glyphs[j], XAdvanceOf(t, rec, vf1));
            }
        }
    }
}

} // namespace

TFaceMetrics ReadFaceMetrics(
    const QByteArray& os2, const QByteArray& hhea, const QByteArray& head, const QByteArray& post)
{
    TFaceMetrics m;
    const TTableReader h(head), hh(hhea), o(os2), p(post);
    // A missing table or an em below 16 units leaves the default of TFaceMetrics, which the
    // fallback at the end then works with.
    if (h.Has(18, 2) && h.U16(18) >= 16)
        m.UnitsPerEm = h.U16(18);
    if (hh.Has(0, 12)) {
        m.HheaAscender = hh.S16(4);
        m.HheaDescender = hh.S16(6);
        m.HheaLineGap = hh.S16(8);
        m.MaxAdvance = hh.U16(10);
    }
    // 78 bytes reach just past the Windows descent, the last field read here, so an older, shorter
    // table is treated as missing.
    if (o.Has(0, 78)) {
        m.HasOs2 = true;
        m.AvgCharWidth = o.S16(2);
        m.WinAscent = o.U16(74);
        m.WinDescent = o.U16(76);
        // These are two PANOSE bytes: proportion 9 means monospaced only within family kind 2,
        // Latin text.
        m.FixedPitch = o.Has(35, 1) && uint8_t(os2[32]) == 2 && uint8_t(os2[35]) == 9;
    } else {
        m.WinAscent = m.HheaAscender;
        // The hhea descender is negative below the baseline while the Windows descent counts
        // downwards as positive: -200 becomes 200.
        m.WinDescent = -m.HheaDescender;
    }
    // Either table is enough to mark the font as fixed pitch; a 0 here does not take back what
    // OS/2 said.
    if (p.Has(12, 4) && p.U32(12) != 0)
        m.FixedPitch = true;
    // Without a usable height the em is split four to one: 1000 units give 800 above and 200 below
    // the baseline.
    if (m.WinAscent + m.WinDescent <= 0) {
        m.WinAscent = m.UnitsPerEm * 4 / 5;
        m.WinDescent = m.UnitsPerEm / 5;
    }
    return m;
}

TGlyphKerning ReadKernTable(const QByteArray& kern)
{
    TGlyphKerning pairs;
    const TTableReader t(kern);
    if (!t.Has(0, 4))
        return pairs;
    // The first 16 bits tell the two layouts apart: they are 0 in the Windows header and 1 in
    // Apple's 32-bit version 0x00010000.
    if (t.U16(0) == 0) {
        // Windows header: 16-bit version and count, subtables with a 6-byte header.
        const int tables = t.U16(2);
        qsizetype at = 4;
        for (int i = 0; i < tables && t.Has(at, 6); ++i) {
            const uint16_t length = t.U16(at + 2);
            const uint16_t coverage = t.U16(at + 4);
            // The 16-bit length overflows for large subtables; the pair count bounds the read.
            const qsizetype end = i + 1 == tables ? t.Size() : at + length;
            // Only format 0 with horizontal kerning is taken; subtables of minimum values or of
            // cross-stream kerning are passed over. Bit 0x8 asks to replace earlier values instead
            // of adding to them.
            if ((coverage >> 8) == 0 && (coverage & 0x7) == 0x1)
                ReadKernFormat0(t, at + 6, end, pairs, coverage & 0x8);
            // A length shorter than the header cannot lead to the next subtable; with 0 the loop
            // would read the same one again and add its values each time.
            if (length < 6)
                break;
            at += length;
        }
    } else if (t.U32(0) == 0x00010000) {
        // Apple header: 32-bit version and count, subtables with an 8-byte header.
        const uint32_t tables = t.U32(4);
        qsizetype at = 8;
        for (uint32_t i = 0; i < tables && t.Has(at, 8); ++i) {
            const uint32_t length = t.U32(at);
            const uint16_t coverage = t.U16(at + 4);
            // Apple's coverage keeps the format in the low byte and marks vertical, cross-stream
            // and variation kerning in the top three bits. It has no override bit, so the values
            // add up.
            if ((coverage & 0xFF) == 0 && (coverage & 0xE000) == 0)
                ReadKernFormat0(t, at + 8, at + qsizetype(length), pairs, false);
            if (length < 8 || qsizetype(length) > t.Size())
                break;
            at += length;
        }
    }
    return pairs;
}

TGlyphKerning ReadGposKerning(const QByteArray& gpos, const std::vector<uint16_t>& glyphs)
{
    TGlyphKerning pairs;
    const TTableReader t(gpos);
    if (!t.Has(0, 10) || t.U16(0) != 1)
        return pairs;
    const qsizetype featureList = t.U16(6);
    const qsizetype lookupList = t.U16(8);
    // Several features may name the same lookup. The set keeps each once and in ascending order,
    // which is the order of the lookup list and matters because the first value found for a pair
    // stays.
    std::set<int> lookups;
    const int featureCount = t.U16(featureList);
    // Features are taken directly from the feature list, so kerning is gathered for all scripts
    // and languages together.
    for (int i = 0; i < featureCount && t.Has(featureList + 2 + 6 * i, 6); ++i) {
        const qsizetype rec = featureList + 2 + 6 * i;
        if (t.U32(rec) != 0x6B65726E) // 'kern'
            continue;
        const qsizetype feature = featureList + t.U16(rec + 4);
        const int count = t.U16(feature + 2);
        for (int k = 0; k < count && t.Has(feature + 4 + 2 * k, 2); ++k)
            lookups.insert(t.U16(feature + 4 + 2 * k));
    }
    // The set answers quickly whether a second glyph is wanted, while the vector serves the loops
    // over all glyphs.
    const std::set<uint16_t> glyphSet(glyphs.begin(), glyphs.end());
    // A subtable named twice (by one lookup or by several) adds nothing the first reading did
    // not, since the first subtable with a pair wins; reading it again would only let a damaged
    // font repeat the costliest loop thousands of times.
    std::set<qsizetype> subtablesRead;
    // In a sound font the lookups' lists of subtables do not overlap, so all of them together
    // hold at most one entry for every two bytes of the table. A damaged font whose thousands of
    // lookups share one long list would otherwise walk it once per lookup.
    qsizetype entriesLeft = gpos.size() / 2;
    const int lookupCount = t.U16(lookupList);
    for (int index : lookups) {
        if (entriesLeft <= 0)
            break;
        if (index >= lookupCount)
            continue;
        const qsizetype lookup = lookupList + t.U16(lookupList + 2 + 2 * index);
        const int type = t.U16(lookup);
        const int subCount = t.U16(lookup + 4);
        // Each entry looked at uses up the budget, whether or not it leads to a pair subtable: a
        // table of 4000 bytes allows 2000 entries.
        for (int s = 0; s < subCount && entriesLeft > 0 && t.Has(lookup + 6 + 2 * s, 2); ++s, --entriesLeft) {
            qsizetype sub = lookup + t.U16(lookup + 6 + 2 * s);
            int subType = type;
            // Type 9 only wraps another lookup type: it names the real type and a 32-bit offset
            // counted from the wrapper itself, which reaches subtables beyond the 16-bit range.
            if (type == 9 && t.U16(sub) == 1) {
                subType = t.U16(sub + 2);
                sub += t.U32(sub + 4);
            }
            // The offset is recorded after a wrapper has been resolved, so two wrappers around one
            // subtable count as the same.
            if (subType == 2 && t.Has(sub, 10) && subtablesRead.insert(sub).second)
                ReadPairPos(t, sub, glyphs, glyphSet, pairs);
        }
    }
    return pairs;
}
