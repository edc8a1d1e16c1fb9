/*
 * Builds a small TrueType font in memory, table by table, and keeps the process-wide record of
 * which character each of its glyphs carries. The table functions return big-endian bytes, and
 * SfntOfTables joins them behind a directory, both for the carrier font and for a twin made from
 * an installed one. CarrierFaceData builds the carrier font once; CarrierFace registers it with Qt
 * once and then opens it at the size asked for. CarrierGlyphFor hands out glyph numbers under a
 * lock, without touching the font. Glyph counts, offsets and the surrogate mapping must agree
 * across the tables.
 */
#include "platform/gdiplus/gp_text_carriers.h"

#include <QFont>
#include <QFontDatabase>
#include <QtEndian>

#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr char16_t kFirstCode = 0xD800; // the glyph after the missing one
constexpr int kUnitsPerEm = 1000;
constexpr int kAdvance = 500;
// Goes into the name table and is also what CarrierFace asks Qt for and compares the result with,
// so all three have to use this one string.
const char* const kFamily = ".GrussUnseenText";
const char* const kPostscriptName = "GrussUnseenText";

// Keeps the low 16 bits, so a negative value is stored in two's complement: the descender -200
// becomes 0xFF38.
void Put16(QByteArray& to, int value)
{
    char bytes[2];
    qToBigEndian<quint16>(quint16(value), bytes);
    to.append(bytes, 2);
}

void Put32(QByteArray& to, quint32 value)
{
    char bytes[4];
    qToBigEndian<quint32>(value, bytes);
    to.append(bytes, 4);
}

// Sums the table as big-endian 32-bit words, wrapping on overflow. A last word cut short counts as
// if filled up with zero bytes, which matches the padding SfntOfTables writes after the table.
quint32 TableChecksum(const QByteArray& table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        char word[4] = { 0, 0, 0, 0 };
        for (qsizetype k = 0; k < 4 && i + k < table.size(); ++k)
            word[k] = table[i + k];
        sum += qFromBigEndian<quint32>(word);
    }
    return sum;
}

QByteArray HeadTable()
{
    QByteArray head;
    Put32(head, 0x00010000); // version
    Put32(head, 0x00010000); // revision
    Put32(head, 0); // checksum adjustment
    Put32(head, 0x5F0F3CF5);
    Put16(head, 0x000B); // baseline and left side bearing at 0, integer sizes
    Put16(head, kUnitsPerEm);
    for (int i = 0; i < 4; ++i)
        Put32(head, 0); // created, modified
    Put16(head, 0), Put16(head, 0), Put16(head, kAdvance), Put16(head, 700); // box of all glyphs
    Put16(head, 0); // style
    Put16(head, 8); // smallest readable size
    Put16(head, 2); // direction hint
    Put16(head, 1); // long offsets in loca
    Put16(head, 0);
    return head;
}

QByteArray HheaTable(int glyphs)
{
    QByteArray hhea;
    Put32(hhea, 0x00010000);
    Put16(hhea, 800), Put16(hhea, -200), Put16(hhea, 0); // ascender, descender, line gap
    Put16(hhea, kAdvance);
    Put16(hhea, 0), Put16(hhea, 0), Put16(hhea, kAdvance); // side bearings, extent
    Put16(hhea, 1), Put16(hhea, 0), Put16(hhea, 0); // upright caret
    for (int i = 0; i < 5; ++i)
        Put16(hhea, 0);
    // Equal to the glyph count, so HmtxTable has to write a full pair of advance and bearing for
    // every glyph.
    Put16(hhea, glyphs); // metrics in hmtx
    return hhea;
}

QByteArray MaxpTable(int glyphs)
{
    QByteArray maxp;
    Put32(maxp, 0x00010000);
    Put16(maxp, glyphs);
    Put16(maxp, 4), Put16(maxp, 1); // points and contours of the missing glyph
    Put16(maxp, 0), Put16(maxp, 0), Put16(maxp, 2);
    for (int i = 0; i < 8; ++i)
        Put16(maxp, 0);
    return maxp;
}

// Glyph 0, the missing glyph, is a bar; the carriers have no figures.
QByteArray GlyfTable()
{
    QByteArray glyf;
    Put16(glyf, 1); // contours
    Put16(glyf, 50), Put16(glyf, 0), Put16(glyf, 450), Put16(glyf, 700);
    Put16(glyf, 3); // last point
    Put16(glyf, 0); // no instructions
    for (int i = 0; i < 4; ++i)
        glyf.append(char(0x01)); // on the curve; coordinates as words
    // Each value is a step from the previous point: the corners are (50, 0), (450, 0), (450, 700)
    // and (50, 700).
    for (const int dx : { 50, 400, 0, -400 })
        Put16(glyf, dx);
    for (const int dy : { 0, 0, 700, 0 })
        Put16(glyf, dy);
    // The 34 bytes become 36, and this padded size is what LocaTable receives as the end of glyph
    // 0.
    while (glyf.size() % 4)
        glyf.append('\0');
    return glyf;
}

// Glyph i runs from entry i to entry i + 1, hence one entry more than glyphs. Only glyph 0 has
// data, from 0 to 36; for the others both entries are equal, which marks a glyph without an
// outline.
QByteArray LocaTable(int glyphs, qsizetype missingGlyphLength)
{
    QByteArray loca;
    Put32(loca, 0);
    for (int i = 0; i < glyphs; ++i)
        Put32(loca, quint32(missingGlyphLength));
    return loca;
}

QByteArray HmtxTable(int glyphs)
{
    QByteArray hmtx;
    for (int i = 0; i < glyphs; ++i)
        Put16(hmtx, kAdvance), Put16(hmtx, 0);
    return hmtx;
}

// One segment maps surrogate codes from U+D800 on onto `count` glyphs from `firstGlyph` on (format 4,
// Windows Unicode).
QByteArray SurrogateCmap(quint32 firstGlyph, quint32 count)
{
    QByteArray segments;
    Put16(segments, 4); // format
    Put16(segments, 0); // length, set below
    Put16(segments, 0); // language
    // The format demands a last segment ending at 0xFFFF, so the one real segment is followed by a
    // closing one that leads to glyph 0.
    Put16(segments, 4), Put16(segments, 4), Put16(segments, 1), Put16(segments, 0); // two segments
    Put16(segments, int(kFirstCode + count - 1)), Put16(segments, 0xFFFF); // ends
    Put16(segments, 0);
    Put16(segments, kFirstCode), Put16(segments, 0xFFFF); // starts
    // A code's glyph is code plus delta modulo 65536. For firstGlyph 1 the delta is 0x2801, and
    // 0xD800 + 0x2801 = 0x10001 wraps to glyph 1.
    Put16(segments, int((firstGlyph - kFirstCode) & 0xFFFF)), Put16(segments, 1); // deltas
    Put16(segments, 0), Put16(segments, 0); // range offsets
    // The length field sits 2 bytes in and covers this subtable only, so it is filled in before
    // the cmap header goes in front.
    qToBigEndian<quint16>(quint16(segments.size()), segments.data() + 2);
    QByteArray cmap;
    Put16(cmap, 0), Put16(cmap, 1);
    Put16(cmap, 3), Put16(cmap, 1), Put32(cmap, 12);
    return cmap + segments;
}

QByteArray NameTable(const QByteArray& family, const QByteArray& postscriptName)
{
    const std::pair<int, QByteArray> names[] = { { 1, family }, { 2, "Regular" }, { 4, family }, { 6, postscriptName } };
    QByteArray records, strings;
    // Platform first, then ascending name id: the format wants its records sorted this way.
    for (const int platform : { 1, 3 })
        for (const auto& [id, name] : names) {
            QByteArray text = name;
            if (platform == 3) { // UTF-16, big-endian
                text.clear();
                // Each byte becomes one UTF-16 unit with a zero high byte, so the names have to be
                // plain ASCII.
                for (const char c : name)
                    text.append('\0'), text.append(c);
            }
            Put16(records, platform), Put16(records, platform == 3 ? 1 : 0), Put16(records, platform == 3 ? 0x409 : 0);
            Put16(records, id), Put16(records, int(text.size())), Put16(records, int(strings.size()));
            strings += text;
        }
    const int count = 2 * int(std::size(names));
    QByteArray table;
    // Strings start after the 6-byte header and the 12-byte records: at 102 for 8 records. The
    // offsets in the records count from there.
    Put16(table, 0), Put16(table, count), Put16(table, 6 + 12 * count);
    return table + records + strings;
}

QByteArray PostTable()
{
    QByteArray post;
    Put32(post, 0x00030000); // no glyph names
    for (int i = 0; i < 7; ++i)
        Put32(post, 0);
    return post;
}

// A font file of the tables, by tag, as the font database takes one.
QByteArray SfntOfTables(const std::map<QByteArray, QByteArray>& tables)
{
    const int count = int(tables.size());
    int selector = 0;
    // Finds the largest power of two not above the count. With 9 tables the selector is 3, the
    // search range 128 and the remainder 144 - 128 = 16.
    while ((2 << selector) <= count)
        ++selector;
    QByteArray face;
    Put32(face, 0x00010000);
    Put16(face, count), Put16(face, 16 << selector), Put16(face, selector), Put16(face, count * 16 - (16 << selector));
    QByteArray body;
    const qsizetype start = 12 + 16 * count;
    for (const auto& [tag, table] : tables) { // in the order of their tags, as readers search them
        face.append(tag.leftJustified(4, ' ', true));
        Put32(face, TableChecksum(table));
        Put32(face, quint32(start + body.size()));
        // The true length, without the padding added below; the padding only keeps the next
        // table's offset a multiple of 4.
        Put32(face, quint32(table.size()));
        body += table;
        while (body.size() % 4)
            body.append('\0');
    }
    return face + body;
}

QByteArray BuildFace()
{
    const int glyphs = int(CarrierGlyphCount) + 1;
    const QByteArray glyf = GlyfTable();
    return SfntOfTables({ { "cmap", SurrogateCmap(1, CarrierGlyphCount) }, { "glyf", glyf }, { "head", HeadTable() },
        { "hhea", HheaTable(glyphs) }, { "hmtx", HmtxTable(glyphs) }, { "loca", LocaTable(glyphs, glyf.size()) },
        { "maxp", MaxpTable(glyphs) }, { "name", NameTable(kFamily, kPostscriptName) }, { "post", PostTable() } });
}

// Which character each glyph carries, shared by every thread (plain values, one lock).
struct TCarried {
    std::mutex Lock;
    std::unordered_map<char32_t, quint32> GlyphOf;
    // Holds the same characters as GlyphOf, so its size tells how many glyphs are in use.
    std::deque<char32_t> InOrder; // the characters in the order they were given their glyphs
};

TCarried& Carried()
{
    static TCarried carried;
    return carried;
}

} // namespace

QByteArray CarrierFaceData()
{
    static const QByteArray data = BuildFace();
    return data;
}

QRawFont CarrierFace(int pixelSize)
{
    static std::once_flag added;
    static bool valid = false;
    // Runs once per process; a failure is remembered too, and later calls return an invalid font
    // without trying again.
    std::call_once(added, [] { valid = QFontDatabase::addApplicationFontFromData(CarrierFaceData()) >= 0; });
    if (!valid)
        return QRawFont();
    QFont font(QString::fromLatin1(kFamily));
    font.setPixelSize(pixelSize);
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(font);
    // Qt may answer a font request with another family, whose glyph numbers would mean something
    // else, so only an exact name match is passed on.
    return raw.familyName() == QLatin1String(kFamily) ? raw : QRawFont();
}

quint32 CarrierGlyphFor(char32_t ch)
{
    TCarried& carried = Carried();
    const std::lock_guard<std::mutex> lock(carried.Lock);
    // A repeated request does not move the character in the queue: age counts from its assignment,
    // not from its last use.
    if (const auto it = carried.GlyphOf.find(ch); it != carried.GlyphOf.end())
        return it->second;
    quint32 glyph = quint32(carried.InOrder.size()) + 1;
    // All 2048 glyphs are taken and the number above would be 2049, so the oldest character gives
    // up its glyph. Its entry has to be read before it is erased.
    if (carried.InOrder.size() == CarrierGlyphCount) {
        glyph = carried.GlyphOf[carried.InOrder.front()];
        carried.GlyphOf.erase(carried.InOrder.front());
        carried.InOrder.pop_front();
    }
    carried.GlyphOf.emplace(ch, glyph);
    carried.InOrder.push_back(ch);
    return glyph;
}

char16_t CarrierWriterName(quint32 glyph)
{
    // Inverse of the carrier font's cmap: glyph 1 gives 0xD800 and glyph 2048 gives 0xDFFF, the
    // last surrogate.
    return glyph == 0 || glyph > CarrierGlyphCount ? 0 : char16_t(kFirstCode + glyph - 1);
}

QByteArray CarrierTwinData(const QRawFont& face, quint32 firstGlyph, const QByteArray& family, const QByteArray& postscriptName)
{
    // The tables that draw and measure the glyphs; shaping and the face's own map are left out.
    static const char* const kDrawing[] = { "head", "hhea", "hmtx", "maxp", "OS/2", "post", "glyf", "loca", "CFF ",
        "cvt ", "fpgm", "prep", "gasp" };
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : kDrawing) {
        const QByteArray table = face.fontTable(tag);
        if (!table.isEmpty())
            tables.emplace(QByteArray(tag), table);
    }
    // The glyph count is the 16-bit value at offset 4. A missing or short table counts as 0
    // glyphs, so the check below then returns empty for any firstGlyph.
    const QByteArray maxp = tables["maxp"];
    const quint32 glyphs = maxp.size() >= 6 ? qFromBigEndian<quint16>(maxp.constData() + 4) : 0;
    if (firstGlyph >= glyphs || !tables.count("head") || !tables.count("hmtx") || (!tables.count("glyf") && !tables.count("CFF ")))
        return {};
    // Outlines and metrics are copied whole, so glyph numbers stay those of the face. With 3000
    // glyphs and firstGlyph 2049, 951 remain, named 0xD800 to 0xDBB6. The check above ensures at
    // least one.
    tables["cmap"] = SurrogateCmap(firstGlyph, std::min(CarrierGlyphCount, glyphs - firstGlyph));
    tables["name"] = NameTable(family, postscriptName);
    return SfntOfTables(tables);
}
