#include "platform/gdiplus/gp_font.h"

#include "platform/gdiplus/gp_bidi.h"
#include "platform/gdiplus/gp_clusters.h"

#include "platform/gdiplus/gp_font_symbols.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_thread_caches.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Fonts are laid out at this pixel size before the design units are known; the face is then
// reloaded at its own em size so that one pixel is one font unit.
constexpr int kProbePixelSize = 2048;

QRawFont LoadRawFont(const QString& family, bool bold, bool italic, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setKerning(true);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    return QRawFont::fromFont(font);
}

QString InstalledFamilyOf(const QString& name)
{
    QFont font(name);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QFontInfo(font).family();
}

// The face the font configuration hands out for a name it does not know.
const QString& UnknownNameFallback()
{
    static const QString fallback = InstalledFamilyOf(QStringLiteral("gat no such face 7f3a"));
    return fallback;
}

QString GenericFamily(const char* generic, QFont::StyleHint hint)
{
    QFont font(QString::fromLatin1(generic));
    font.setStyleHint(hint);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QFontInfo(font).family();
}

// Installed fonts that draw the mapped symbol faces, in order of preference: Symbola has nearly
// every symbol the faces stand for, DejaVu Sans the common ones.
QStringList SymbolDrawingFamilies()
{
    QStringList families;
    for (const char* name : { "Symbola", "DejaVu Sans" })
        if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
            families.append(QString::fromLatin1(name));
    if (families.isEmpty())
        families.append(GenericFamily("sans-serif", QFont::SansSerif));
    return families;
}

// A symbol face name that no installed family answers by that very name: the code map draws it.
const TSymbolMap* MappedSymbolFace(const QString& name)
{
    const TSymbolMap* map = SymbolMapOf(name);
    return map && !QFontDatabase::hasFamily(name) ? map : nullptr;
}

uint16_t U16(const QByteArray& b, int at)
{
    return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}

uint16_t ClampToU16(qreal v)
{
    return uint16_t(std::clamp<qreal>(std::round(v), 0, 65535));
}

} // namespace

// ---- face -------------------------------------------------------------------------------------

TFontFace::TFontFace(const QString& family, bool bold, bool italic)
{
    Load(family, bold, italic);
}

TFontFace::TFontFace(const TSymbolMap& map)
    : m_map(&map)
{
    const QStringList families = SymbolDrawingFamilies();
    Load(families.first(), false, false);
    if (families.size() > 1 && IsValid()) {
        m_secondRaw = LoadRawFont(families.at(1), false, false, kProbePixelSize);
        if (m_secondRaw.isValid())
            m_secondRaw.setPixelSize(m_unitsPerEm);
    }
    LoadMappedGlyphs();
}

void TFontFace::Load(const QString& family, bool bold, bool italic)
{
    QRawFont probe = LoadRawFont(family, bold, italic, kProbePixelSize);
    if (!probe.isValid() || IsMissingGlyphBox(probe))
        return;
    m_unitsPerEm = probe.unitsPerEm() > 0 ? probe.unitsPerEm() : kProbePixelSize;
    m_raw = probe;
    m_raw.setPixelSize(m_unitsPerEm);
    m_ascent = m_raw.ascent();
    m_descent = m_raw.descent();
    m_leading = std::max<qreal>(0, m_raw.leading());
    m_underlinePos = m_raw.underlinePosition();
    m_lineThickness = m_raw.lineThickness() > 0 ? m_raw.lineThickness() : m_unitsPerEm / 20;
    const qreal xHeight = m_raw.xHeight() > 0 ? m_raw.xHeight() : m_ascent / 2;
    m_strikeoutPos = -xHeight / 2;
}

bool TFontFace::HasOutlineTables() const
{
    if (m_outlineTables < 0)
        m_outlineTables = !m_raw.fontTable("head").isEmpty()
            && (!m_raw.fontTable("glyf").isEmpty() || !m_raw.fontTable("CFF ").isEmpty()
                || !m_raw.fontTable("CFF2").isEmpty());
    return m_outlineTables > 0;
}

void TFontFace::LoadMappedGlyphs()
{
    m_mapped.assign(0x100, TMappedGlyph());
    if (!IsValid())
        return;
    const QRawFont* fonts[] = { &m_raw, &m_secondRaw };
    for (char32_t code = 0x20; code <= 0xFF; ++code) {
        const char32_t ch = SymbolMapCharacter(*m_map, code);
        if (ch == 0)
            continue;
        const QString text = QString::fromUcs4(&ch, 1);
        for (uint8_t f = 0; f < 2; ++f) {
            const QRawFont& font = *fonts[f];
            quint32 glyphs[2] = { 0, 0 };
            int n = 2;
            if (!font.isValid() || !font.supportsCharacter(uint(ch))
                || !font.glyphIndexesForChars(text.constData(), int(text.size()), glyphs, &n) || n < 1
                || glyphs[0] == 0)
                continue;
            QPointF advance;
            font.advancesForGlyphIndexes(glyphs, &advance, 1, QRawFont::UseDesignMetrics);
            m_mapped[code] = { uint8_t(f + 1), glyphs[0], advance.x() };
            break;
        }
    }
    // Codes that stand for nothing keep the place of a space, as a blank of the face would.
    const qreal space = m_mapped[0x20].Advance > 0 ? m_mapped[0x20].Advance : m_unitsPerEm / 4;
    for (char32_t code = 0x20; code <= 0xFF; ++code)
        if (m_mapped[code].Font == 0)
            m_mapped[code].Advance = space;
}

quint32 TFontFace::GlyphOf(const QChar* chars, int count) const
{
    if (m_map) {
        if (count < 1)
            return 0;
        char32_t c = chars[0].unicode();
        if (count >= 2 && chars[0].isHighSurrogate() && chars[1].isLowSurrogate())
            c = QChar::surrogateToUcs4(chars[0], chars[1]);
        if (c >= 0xF020 && c <= 0xF0FF)
            c -= 0xF000;
        return c >= 0x20 && c <= 0xFF ? quint32(c) : 0;
    }
    quint32 glyphs[2] = { 0, 0 };
    int n = 2;
    if (!m_raw.isValid() || !m_raw.glyphIndexesForChars(chars, count, glyphs, &n) || n < 1)
        return 0;
    return glyphs[0];
}

const QPainterPath& TFontFace::GlyphPath(quint32 glyph) const
{
    auto it = m_paths.find(glyph);
    if (it == m_paths.end()) {
        QPainterPath path;
        if (m_map) {
            if (glyph < m_mapped.size() && m_mapped[glyph].Font != 0)
                path = (m_mapped[glyph].Font == 1 ? m_raw : m_secondRaw).pathForGlyph(m_mapped[glyph].Glyph);
        } else if (m_raw.isValid()) {
            path = m_raw.pathForGlyph(glyph);
        }
        it = m_paths.insert(glyph, path);
    }
    return *it;
}

bool TFontFace::AdvancesForGlyphIndexes(
    const quint32* glyphs, QPointF* advances, int count, QRawFont::LayoutFlags flags) const
{
    if (!m_map)
        return m_raw.isValid() && m_raw.advancesForGlyphIndexes(glyphs, advances, count, flags);
    // Mapped faces are not kerned: their glyphs come from fonts that never set them side by side.
    for (int i = 0; i < count; ++i)
        advances[i] = QPointF(glyphs[i] < m_mapped.size() ? m_mapped[glyphs[i]].Advance : 0, 0);
    return true;
}

namespace {

struct TFaceKey {
    QString Family;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TFaceKey&) const = default;
};

size_t qHash(const TFaceKey& key, size_t seed)
{
    return qHashMulti(seed, key.Family, key.Bold, key.Italic);
}

// A thread's faces: each holds a QRawFont of that thread (see gp_thread_caches.h).
using TFaceTable = QHash<TFaceKey, std::shared_ptr<TFontFace>>;

} // namespace

const TFontFace& TFontFace::Get(const QString& resolvedFamily, bool bold, bool italic)
{
    static TPerThread<TFaceTable> faces;
    auto& slot = faces.Local()[TFaceKey { resolvedFamily, bold, italic }];
    if (!slot) {
        // Mapped faces draw every style with the regular glyphs of their drawing fonts.
        if (const TSymbolMap* map = MappedSymbolFace(resolvedFamily))
            slot = std::make_shared<TFontFace>(*map);
        else
            slot = std::make_shared<TFontFace>(resolvedFamily, bold, italic);
    }
    return *slot;
}

// ---- family -----------------------------------------------------------------------------------

namespace {

// Resolved names, shared by every thread: guarded by the mutex.
struct TResolvedFamilies {
    std::mutex Mutex;
    QHash<QString, TResolvedFamily> Names;
};

TResolvedFamilies& ResolvedFamilies()
{
    static TResolvedFamilies families;
    return families;
}

} // namespace

TResolvedFamily ResolveFontFamily(const QString& name)
{
    TResolvedFamilies& cache = ResolvedFamilies();
    const QString key = name.toLower();
    {
        std::lock_guard lock(cache.Mutex);
        auto it = cache.Names.constFind(key);
        if (it != cache.Names.constEnd())
            return *it;
    }
    TResolvedFamily result;
    if (!name.trimmed().isEmpty()) {
        if (QFontDatabase::hasFamily(name)) {
            result.Found = true;
            result.Family = InstalledFamilyOf(name);
        } else if (const TSymbolMap* map = SymbolMapOf(name)) {
            // The face keeps its own name; its face draws through the code map.
            result.Found = true;
            result.Family = SymbolMapName(*map);
        } else {
            // Metric aliases of the font configuration ("Arial" -> "Liberation Sans") resolve
            // to a face other than the one it hands out for unknown names.
            const QString installed = InstalledFamilyOf(name);
            result.Found = installed != UnknownNameFallback() && QFontDatabase::hasFamily(installed);
            result.Family = installed;
        }
    }
    if (!result.Found)
        result.Family = GenericFamily("sans-serif", QFont::SansSerif);
    std::lock_guard lock(cache.Mutex);
    cache.Names.insert(key, result);
    return result;
}

TGPFontFamily::TGPFontFamily()
{
    m_resolved.Family = GenericFamily("sans-serif", QFont::SansSerif);
    m_resolved.Found = true;
}

TGPFontFamily::TGPFontFamily(const QString& name)
    : m_name(name)
    , m_resolved(ResolveFontFamily(name))
{
    if (!m_resolved.Found)
        m_lastStatus = FontFamilyNotFound;
}

const TGPFontFamily* TGPFontFamily::GenericSansSerif()
{
    static const TGPFontFamily family(GenericFamily("sans-serif", QFont::SansSerif));
    return &family;
}

Status TGPFontFamily::GetFamilyName(QString& name) const
{
    name = m_name.isEmpty() ? m_resolved.Family : m_name;
    return Ok;
}

bool TGPFontFamily::IsStyleAvailable(int style) const
{
    if (!m_resolved.Found)
        return false;
    if (MappedSymbolFace(m_resolved.Family))
        return true; // every style draws, with the regular glyphs
    const bool bold = style & FontStyleBold;
    const bool italic = style & FontStyleItalic;
    // Which styles a family offers, shared by every thread: guarded by the mutex.
    static std::mutex offeredMutex;
    static QHash<QString, std::array<int8_t, 4>> offered; // -1 unknown, 0 no, 1 yes
    const int index = (bold ? 1 : 0) | (italic ? 2 : 0);
    {
        std::lock_guard lock(offeredMutex);
        auto row = offered.constFind(m_resolved.Family);
        if (row != offered.constEnd() && (*row)[index] >= 0)
            return (*row)[index] == 1;
    }
    int8_t known = 0;
    for (const QString& s : QFontDatabase::styles(m_resolved.Family)) {
        const bool b = QFontDatabase::bold(m_resolved.Family, s);
        const bool i = QFontDatabase::italic(m_resolved.Family, s);
        if (b == bold && i == italic)
            known = 1;
    }
    std::lock_guard lock(offeredMutex);
    auto row = offered.find(m_resolved.Family);
    if (row == offered.end())
        row = offered.insert(m_resolved.Family, { -1, -1, -1, -1 });
    (*row)[index] = known;
    return known == 1;
}

const TFontFace& TGPFontFamily::Face(int style) const
{
    return TFontFace::Get(m_resolved.Family, style & FontStyleBold, style & FontStyleItalic);
}

uint16_t TGPFontFamily::GetEmHeight(int style) const
{
    return ClampToU16(Face(style).UnitsPerEm());
}
uint16_t TGPFontFamily::GetCellAscent(int style) const
{
    return ClampToU16(Face(style).Ascent());
}
uint16_t TGPFontFamily::GetCellDescent(int style) const
{
    return ClampToU16(Face(style).Descent());
}
uint16_t TGPFontFamily::GetLineSpacing(int style) const
{
    return ClampToU16(Face(style).LineSpacing());
}

// ---- font -------------------------------------------------------------------------------------

TGPFont::TGPFont(const TGPFontFamily* family, REAL emSize, int style, Unit unit)
    : m_family(family ? *family : TGPFontFamily())
    , m_size(emSize)
    , m_style(style & 0x0F)
    , m_unit(unit)
{
    if (!family)
        m_lastStatus = InvalidParameter;
    CheckStyle();
}

TGPFont::TGPFont(const QString& familyName, REAL emSize, int style, Unit unit)
    : m_family(familyName)
    , m_size(emSize)
    , m_style(style & 0x0F)
    , m_unit(unit)
{
    CheckStyle();
}

void TGPFont::CheckStyle()
{
    if (m_lastStatus != Ok)
        return;
    if (!(m_size > 0) || m_unit == UnitDisplay)
        m_lastStatus = InvalidParameter;
    else if (!m_family.IsAvailable())
        m_lastStatus = FontFamilyNotFound;
    else if (!m_family.IsStyleAvailable(m_style & FontStyleBoldItalic))
        m_lastStatus = FontStyleNotFound;
}

REAL TGPFont::GetHeight(const TGPGraphics* graphics) const
{
    if (!graphics)
        return 0;
    const TFontFace& face = Face();
    return REAL(graphics->FontEmInPageUnits(this) * face.LineSpacing() / face.UnitsPerEm());
}

REAL TGPFont::GetHeight(REAL dpi) const
{
    const TFontFace& face = Face();
    const qreal emPixels = m_unit == UnitWorld || m_unit == UnitPixel
        ? m_size
        : m_size * TGPGraphics::DevicePixelsPerUnit(m_unit, dpi, false);
    return REAL(emPixels * face.LineSpacing() / face.UnitsPerEm());
}

// ---- font class -------------------------------------------------------------------------------

quint32 BigEndian(QByteArrayView data, qsizetype at, int bytes)
{
    if (at < 0 || at + bytes > data.size())
        return 0;
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | quint8(data[at + i]);
    return value;
}

TFontClassFacts FontClassFromTables(const QByteArray& os2, const QByteArray& cmap, const QByteArray& post)
{
    enum { Unknown = 0, Roman = 1, Swiss = 2, Modern = 3, Script = 4, Decorative = 5 };
    TFontClassFacts facts;
    if (cmap.size() >= 4) {
        const int tables = U16(cmap, 2);
        for (int i = 0; i < tables && 4 + 8 * i + 4 <= cmap.size(); ++i)
            if (U16(cmap, 4 + 8 * i) == 3 && U16(cmap, 4 + 8 * i + 2) == 0)
                facts.Symbol = true;
    }
    const bool fixedPitch = post.size() >= 16
        && (uint8_t(post[12]) | uint8_t(post[13]) | uint8_t(post[14]) | uint8_t(post[15])) != 0;
    if (os2.size() < 42) {
        facts.FamilyClass = fixedPitch ? Modern : Unknown;
        return facts;
    }
    const uint8_t familyType = uint8_t(os2[32]);
    const uint8_t serifStyle = uint8_t(os2[33]);
    const uint8_t proportion = uint8_t(os2[35]);
    const uint8_t ibmClass = uint8_t(os2[30]);
    if (familyType == 3) {
        facts.FamilyClass = Script;
    } else if (familyType == 4 || familyType == 5) {
        facts.FamilyClass = Decorative;
    } else if (familyType == 2 && (proportion == 9 || fixedPitch)) {
        facts.FamilyClass = Modern;
    } else if (familyType == 2 && serifStyle >= 11 && serifStyle <= 15) {
        facts.FamilyClass = Swiss;
    } else if (familyType == 2 && serifStyle >= 2 && serifStyle <= 10) {
        facts.FamilyClass = Roman;
    } else if (fixedPitch) {
        facts.FamilyClass = Modern;
    } else {
        // No usable panose: the IBM family class.
        switch (ibmClass) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
            facts.FamilyClass = Roman;
            break;
        case 8:
            facts.FamilyClass = Swiss;
            break;
        case 9:
        case 12:
            facts.FamilyClass = Decorative;
            break;
        case 10:
            facts.FamilyClass = Script;
            break;
        default:
            facts.FamilyClass = Unknown;
        }
    }
    return facts;
}

TFontClassFacts FontClassOfFace(const TFontFace& face)
{
    if (!face.IsValid())
        return {};
    if (face.SymbolMap())
        return { 5, true }; // decorative, with a symbol character map
    return FontClassFromTables(
        face.Raw().fontTable("OS/2"), face.Raw().fontTable("cmap"), face.Raw().fontTable("post"));
}

// ---- glyph runs ---------------------------------------------------------------------------------

bool IsMissingGlyphBox(const QRawFont& font)
{
    return font.isValid() && font.fontTable("head").isEmpty() && font.supportsCharacter(uint(0xFDD0));
}


// ---- fallback faces ---------------------------------------------------------------------------

namespace {

// Fallback families by face, style and character, shared by every thread: guarded by the mutex.
struct TFallbackFamilies {
    std::mutex Mutex;
    QHash<QString, QString> Families;
    // By face, style and script: the face Qt's text took for the first character of the script
    // looked up.
    QHash<QString, QString> ByScript;
};

constexpr qsizetype FallbackCacheLimit = 1 << 16;

QString FallbackCacheKey(const QString& family, bool bold, bool italic, char32_t ch)
{
    return family + QChar(u'\x1f') + QString::number(int(bold) | int(italic) << 1) + QChar(u'\x1f')
        + QString::number(uint(ch), 16);
}

// The family fontconfig matches to a character, where Qt's fallback list (by script, not by
// character) has no face for it: symbols and emoji of the common script.
QString FontconfigFamilyWith(char32_t ch)
{
    QString family;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    if (pattern && wanted && FcCharSetAddChar(wanted, FcChar32(ch)) && FcPatternAddCharSet(pattern, FC_CHARSET, wanted)
        && FcPatternAddBool(pattern, FC_SCALABLE, FcTrue) && FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcCharSet* has = nullptr;
            FcChar8* name = nullptr;
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, FcChar32(ch))
                && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
                family = QString::fromUtf8(reinterpret_cast<const char*>(name));
            FcPatternDestroy(match);
        }
    }
    if (wanted)
        FcCharSetDestroy(wanted);
    if (pattern)
        FcPatternDestroy(pattern);
    return family;
}

// The characters of every installed face, gathered once, one bit a code point. The installed
// faces do not change while the program runs; the faces the program adds itself (the carriers
// and twins of the PDF text) stand for no character of their own, and their list grows on
// whatever thread prints: reading it here while another thread adds to it would race. Copied out
// of fontconfig's merged set, which is dropped at once: a set keeps its leaves by offsets, so a
// leak check could not follow them from a set kept for the process.
std::vector<bool> GatherInstalledCharacters()
{
    std::vector<bool> installed(0x110000);
    FcCharSet* merged = FcCharSetCreate();
    const FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
    for (int i = 0; merged && fonts && i < fonts->nfont; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch)
            FcCharSetMerge(merged, has, nullptr);
    }
    if (!merged)
        return installed;
    FcChar32 page[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(merged, page, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(merged, page, &next))
        for (int word = 0; word < FC_CHARSET_MAP_SIZE; ++word)
            for (int bit = 0; bit < 32; ++bit)
                if (((page[word] >> bit) & 1) != 0 && base + FcChar32(word * 32 + bit) < installed.size())
                    installed[base + FcChar32(word * 32 + bit)] = true;
    FcCharSetDestroy(merged);
    return installed;
}

bool SomeInstalledFaceHas(char32_t ch)
{
    static const std::vector<bool> installed = GatherInstalledCharacters();
    return ch < installed.size() && installed[ch];
}

// Whether no installed face can show the character: none has it in its character map, and it is
// nothing the shaper puts together from other characters or stands in for with another glyph (a
// composed letter, a blank, a hyphen). Told by the faces' character sets alone: asking Qt to lay
// the character out, or fontconfig to weigh every face against it, took a second and more with
// some hundred faces installed.
bool NoFaceShows(char32_t ch)
{
    if (QChar::decompositionTag(ch) != QChar::NoDecomposition || QChar::category(ch) == QChar::Separator_Space
        || ch == 0x2010 || ch == 0x2011)
        return false;
    return !SomeInstalledFaceHas(ch);
}

// The calling thread's lasting copy of a font. Qt keeps what it found for a font (the face of
// each script, the fallback faces merged in) only while some font of the same description lives,
// and drops it when its font cache grows: a font made afresh for every line made Qt look up each
// script without a face of its own again for every line, loading and dropping faces that lack it.
// Kept per thread: Qt's font cache is the thread's own.
const QFont& KeptFont(const QFont& font)
{
    static TPerThread<QHash<QString, QFont>> kept;
    QHash<QString, QFont>& fonts = kept.Local();
    const QString key = font.key() + QChar(u'\x1f') + QString::number(int(font.hintingPreference()));
    auto it = fonts.constFind(key);
    if (it != fonts.constEnd())
        return *it;
    constexpr qsizetype KeptFontLimit = 256;
    if (fonts.size() >= KeptFontLimit)
        fonts.clear();
    return *fonts.insert(key, font);
}

// The em of a shaped line in pixels of its layout. Qt keeps a glyph's metrics only where its box
// fits 255 pixels, and shaping asks the advance of every glyph: at one pixel per font unit (an em
// of 1,000 or 2,048 pixels) each was loaded from the font file again for every line. At 128 an
// em is still 8,192 steps of Qt's fixed point, finer than a unit of any face; above 64 Qt neither
// hints nor emboldens, as at the faces' own size.
constexpr int kShapingPixels = 128;

// The outlines unhinted as the faces keep them.
QFont ShapingFont(const QString& family, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(kShapingPixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return KeptFont(font);
}

// Lays the character out as Qt lays out any text of the family: its font merging asks the
// font configuration for a face that has the character. In the font the family's lines are shaped
// with, so that Qt looks up each script without a face once for both.
QString LookUpFallbackFamily(const QString& family, bool bold, bool italic, char32_t ch)
{
    QTextLayout layout(QString::fromUcs4(&ch, 1), ShapingFont(family, bold, italic));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QRawFont font = run.rawFont();
        if (!glyphs.isEmpty() && glyphs.first() != 0 && font.isValid() && !IsMissingGlyphBox(font))
            return font.familyName();
    }
    return FontconfigFamilyWith(ch);
}

bool NeedsNoGlyph(char32_t ch)
{
    return QChar::category(ch) == QChar::Other_Control || QChar::category(ch) == QChar::Other_Format
        || QChar::isSpace(ch);
}

// The face a script's first character looked up took draws every character of the script it
// has: Qt's text builds a merged font for each script, asking the font configuration for every
// fallback family it walks, and laying out each character alone cost that again for each script
// with every face installed. Symbols and emoji (no script of their own) are looked up one by one.
QString KeptOrLookedUpFamily(TFallbackFamilies& cache, const QString& family, bool bold, bool italic, char32_t ch)
{
    const QChar::Script script = QChar::script(ch);
    if (script <= QChar::Script_Common)
        return LookUpFallbackFamily(family, bold, italic, ch);
    const QString scriptKey = family + QChar(u'\x1f') + QChar(u'0' + (int(bold) | int(italic) << 1))
        + QString::number(int(script));
    QString kept;
    {
        std::lock_guard lock(cache.Mutex);
        kept = cache.ByScript.value(scriptKey);
    }
    const QString one = QString::fromUcs4(&ch, 1);
    if (!kept.isEmpty() && TFontFace::Get(kept, bold, italic).GlyphOf(one.constData(), int(one.size())) != 0)
        return kept;
    const QString found = LookUpFallbackFamily(family, bold, italic, ch);
    if (!found.isEmpty() && found != family && kept.isEmpty()) {
        std::lock_guard lock(cache.Mutex);
        cache.ByScript.insert(scriptKey, found);
    }
    return found;
}

} // namespace

QString FallbackFamilyFor(const QString& resolvedFamily, bool bold, bool italic, char32_t ch)
{
    static TFallbackFamilies cache;
    const QString key = FallbackCacheKey(resolvedFamily, bold, italic, ch);
    {
        std::lock_guard lock(cache.Mutex);
        auto it = cache.Families.constFind(key);
        if (it != cache.Families.constEnd())
            return *it;
    }
    QString family = NoFaceShows(ch) ? QString() : KeptOrLookedUpFamily(cache, resolvedFamily, bold, italic, ch);
    if (family == resolvedFamily)
        family.clear();
    std::lock_guard lock(cache.Mutex);
    if (cache.Families.size() >= FallbackCacheLimit)
        cache.Families.clear();
    cache.Families.insert(key, family);
    return family;
}

TFaceGlyph GlyphWithFallback(const TFontFace& face, bool bold, bool italic, char32_t ch)
{
    // Half a surrogate pair (a stored file may hold one) is no character: the face's box.
    if (QChar::isSurrogate(ch) || ch > QChar::LastValidCodePoint)
        return { &face, 0, false };
    const QString one = QString::fromUcs4(&ch, 1);
    TFaceGlyph result { &face, face.GlyphOf(one.constData(), int(one.size())), false };
    if (result.Glyph != 0 || face.SymbolMap() || !face.IsValid())
        return result;
    if (NeedsNoGlyph(ch)) {
        // A control or a blank the face lacks shows nothing, as in Qt's own text: a blank takes
        // the face's blank, a control the zero-width space (of the face or a fallback face).
        if (ch != 0x200B && !QChar::isSpace(ch))
            return GlyphWithFallback(face, bold, italic, 0x200B);
        const QChar blank(u' ');
        if (QChar::isSpace(ch))
            result.Glyph = face.GlyphOf(&blank, 1);
        if (result.Glyph != 0 || ch != 0x200B)
            return result;
    }
    const QString family = FallbackFamilyFor(face.Raw().familyName(), bold, italic, ch);
    const TFontFace* fallback = family.isEmpty() ? nullptr : &TFontFace::Get(family, bold, italic);
    const quint32 glyph = fallback && fallback->IsValid() ? fallback->GlyphOf(one.constData(), int(one.size())) : 0;
    if (glyph != 0)
        return { fallback, glyph, true };
    // A zero-width space (or a control) no face has shows nothing all the same: the face's
    // blank, never its missing-glyph box.
    if (ch == 0x200B) {
        const QChar blank(u' ');
        result.Glyph = face.GlyphOf(&blank, 1);
    }
    return result;
}

bool ShowsAsBoxWithoutFace(char32_t ch)
{
    return !QChar::isSurrogate(ch) && ch <= QChar::LastValidCodePoint && QChar::category(ch) != QChar::Other_NotAssigned
        && !NeedsNoGlyph(ch);
}

namespace {

// Characters that show nothing of their own, whatever face they fall to: controls, format
// characters (joiners, direction marks, tags) and variation selectors. The shaper hides them.
bool ShowsNothing(char32_t ch)
{
    const QChar::Category category = QChar::category(ch);
    return category == QChar::Other_Control || category == QChar::Other_Format || (ch >= 0xFE00 && ch <= 0xFE0F)
        || (ch >= 0xE0100 && ch <= 0xE01EF) || (ch >= 0x180B && ch <= 0x180D) || ch == 0x180F;
}

} // namespace

// The script Qt's itemizer gives a character: shared characters (blanks, punctuation, symbols)
// and marks take that of the letter before them, at the line's start that of the first letter.
QChar::Script ItemScriptBefore(QStringView text, qsizetype at)
{
    const auto codePointAt = [&](qsizetype i) {
        return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
            ? std::pair<char32_t, int>(QChar::surrogateToUcs4(text[i], text[i + 1]), 2)
            : std::pair<char32_t, int>(text[i].unicode(), 1);
    };
    for (qsizetype i = at; i > 0;) {
        --i;
        if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --i;
        const QChar::Script script = QChar::script(codePointAt(i).first);
        if (script > QChar::Script_Common)
            return script;
    }
    for (qsizetype i = at; i < text.size();) {
        const auto [ch, units] = codePointAt(i);
        if (QChar::script(ch) > QChar::Script_Common)
            return QChar::script(ch);
        i += units;
    }
    return QChar::Script_Common;
}

bool ShapedEvenInBoxes(QChar::Script script)
{
    return (script >= QChar::Script_Syriac && script <= QChar::Script_Sinhala) || script == QChar::Script_Khmer
        || script == QChar::Script_Nko;
}

TBoxPlace PlaceBox(char32_t ch, QChar::Script item, bool first, qreal missingAdvance, qreal em)
{
    // HarfBuzz's shapers of the joining scripts and of Sinhala take a mark's room and set it on
    // its letter's box, the joining scripts' marks of a class of their own above it; the Khmer
    // shaper sets a spacing vowel sign without room after its letter; the other Indic shapers
    // leave a mark's box its room.
    const bool joining = item == QChar::Script_Syriac || item == QChar::Script_Thaana || item == QChar::Script_Nko;
    const QChar::Category category = QChar::category(ch);
    const bool mark = !first && (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining);
    TBoxPlace place;
    place.AfterLetter = mark && item == QChar::Script_Khmer && category == QChar::Mark_SpacingCombining;
    place.OnLetter = place.AfterLetter
        || (mark && ((joining && category == QChar::Mark_NonSpacing) || item == QChar::Script_Sinhala));
    place.Raised = place.OnLetter && joining && QChar::combiningClass(ch) != 0;
    if (!ShowsNothing(ch) && !place.OnLetter)
        place.Advance = ShapedEvenInBoxes(item) ? em : missingAdvance;
    return place;
}

qreal BoxAdvanceAt(QStringView text, qsizetype at, bool first, qreal missingAdvance, qreal em)
{
    if (at < 0 || at >= text.size())
        return 0;
    const char32_t ch = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()
        ? QChar::surrogateToUcs4(text[at], text[at + 1])
        : char32_t(text[at].unicode());
    const QChar::Script own = QChar::script(ch);
    const QChar::Script item = own > QChar::Script_Common || own == QChar::Script_Unknown ? own : ItemScriptBefore(text, at);
    return PlaceBox(ch, item, first, missingAdvance, em).Advance;
}

qreal MissingGlyphAdvance(const TFontFace& face)
{
    QPointF advance;
    const quint32 box = 0;
    if (!face.IsValid() || !face.AdvancesForGlyphIndexes(&box, &advance, 1, QRawFont::UseDesignMetrics))
        return face.UnitsPerEm();
    return advance.x();
}

// ---- shaped lines -------------------------------------------------------------------------------

namespace {

// The font a run of one face is shaped with: that face alone. Qt's merged font walked the
// character sets of its fallback faces for every character the line's face lacked (all of them
// for a character no face has) and built a merged font for every script of the line.
// Kept for the thread by family and style, as KeptFont keeps its fonts, without making each
// run's font afresh to find it (a font's key is dear).
const QFont& RunFont(const QString& family, bool bold, bool italic)
{
    static TPerThread<QHash<QString, QFont>> kept;
    QHash<QString, QFont>& fonts = kept.Local();
    QString key = family;
    key += QChar(u'0' + (int(bold) | int(italic) << 1));
    auto it = fonts.constFind(key);
    if (it != fonts.constEnd())
        return *it;
    QFont font(family);
    font.setPixelSize(kShapingPixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    constexpr qsizetype RunFontLimit = 256;
    if (fonts.size() >= RunFontLimit)
        fonts.clear();
    return *fonts.insert(key, font);
}

// The code point at i and its UTF-16 units; half a surrogate pair stands for itself.
std::pair<char32_t, int> CodePointAt(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return { QChar::surrogateToUcs4(text[i], text[i + 1]), 2 };
    return { text[i].unicode(), 1 };
}

// The fallback family of a character the face lacks (FallbackFamilyFor), remembered for the
// thread by face: the shared cache's key is a text made for each ask.
QString FallbackFamilyOfFace(const TFontFace& face, bool bold, bool italic, char32_t ch)
{
    static TPerThread<QHash<std::pair<const TFontFace*, char32_t>, QString>> kept;
    QHash<std::pair<const TFontFace*, char32_t>, QString>& families = kept.Local();
    const std::pair<const TFontFace*, char32_t> key(&face, ch);
    auto it = families.constFind(key);
    if (it != families.constEnd())
        return *it;
    constexpr qsizetype FamiliesLimit = 1 << 16;
    if (families.size() >= FamiliesLimit)
        families.clear();
    return *families.insert(key, FallbackFamilyFor(face.Raw().familyName(), bold, italic, ch));
}

} // namespace

// A line as runs of one face (or of boxes) and one embedding level, each shaped on its own with
// its face alone, standing side by side in the bidirectional order of their levels.
struct TShapedLine::TLaidOut {
    struct TRun {
        qsizetype From = 0;
        qsizetype To = 0;
        const TFontFace* Face = nullptr; // null: boxes, for characters no installed face has
        unsigned char Level = 0;
        std::unique_ptr<QTextLayout> Layout; // a run of a face, laid out as one unwrapped line
        QTextLine Line;
        qreal X = 0; // from the line's left, in pixels of the layout
        qreal Advance = 0; // trailing blanks included
        qreal TrailingBlanks = 0;
        std::vector<QPointF> Controls; // a face's run: where its controls stand (the face's blank there)
        struct TBox {
            qreal Left = 0; // where the character's box starts in the run
            bool OnLetter = false; // a mark HarfBuzz sets on its letter's box
            bool Raised = false; // and above it
        };
        std::vector<TBox> Boxes; // a box run's, by UTF-16 unit
    };

    TLaidOut(const TFontFace& face)
        : Face(face)
    {
    }
    const TFontFace& Face;
    int Pixels = kShapingPixels;
    QString Text;
    std::vector<TRun> Runs; // in logical order
    std::vector<int> Visual; // the runs from left to right
    qreal Width = 0;
    bool LaidOut = false;
};

namespace {

using TRun = TShapedLine::TLaidOut::TRun;

// Where a grapheme cluster of the line begins and ends, each once, from the start.
struct TClusterWalk {
    explicit TClusterWalk(const QString& text)
        : Text(text)
        , Finder(QTextBoundaryFinder::Grapheme, text)
    {
    }
    // The end of the cluster that starts at from.
    qsizetype End(qsizetype from)
    {
        qsizetype to = from + CodePointAt(Text, from).second;
        while (to < Text.size()) {
            Finder.setPosition(to);
            if (Finder.isAtBoundary() && EndsCluster(Text, to))
                break;
            to += CodePointAt(Text, to).second;
        }
        return to;
    }
    const QString& Text;
    QTextBoundaryFinder Finder;
};

// The faces of a line's runs: the line's face first, the fallback faces in the order met.
struct TLineFaces {
    const TFontFace& Face;
    QString Family; // the line's family as the caller names it
    bool Bold;
    bool Italic;
    std::vector<std::pair<QString, const TFontFace*>> Fallbacks;

    // The face of a cluster: the line's face where it has every character that shows something,
    // else the face Qt's own text takes for the first it lacks; null (boxes) where no installed
    // face has that character.
    const TFontFace* Of(QStringView cluster, QString* family)
    {
        for (qsizetype i = 0; i < cluster.size();) {
            const auto [ch, units] = CodePointAt(cluster, i);
            if (!ShowsNothing(ch) && Face.GlyphOf(cluster.data() + i, units) == 0) {
                if (units == 1 && QChar::isSurrogate(ch))
                    return nullptr;
                const QString fallback = FallbackFamilyOfFace(Face, Bold, Italic, ch);
                if (fallback.isEmpty())
                    return nullptr;
                for (const auto& [name, face] : Fallbacks)
                    if (name == fallback) {
                        *family = name;
                        return face;
                    }
                const TFontFace& face = TFontFace::Get(fallback, Bold, Italic);
                if (!face.IsValid())
                    return nullptr;
                Fallbacks.emplace_back(fallback, &face);
                *family = fallback;
                return &face;
            }
            i += units;
        }
        *family = Family;
        return &Face;
    }
};

// Whether the face has every character of the cluster that shows something.
bool DrawsAll(const TFontFace& face, QStringView cluster)
{
    for (qsizetype i = 0; i < cluster.size();) {
        const auto [ch, units] = CodePointAt(cluster, i);
        if (!ShowsNothing(ch) && face.GlyphOf(cluster.data() + i, units) == 0)
            return false;
        i += units;
    }
    return true;
}

// The face of a run of Qt's itemizer in a script that Qt sets in one face (ShapedEvenInBoxes):
// the face of its letters draws its shared characters too where it has them.
struct TItemFace {
    QChar::Script Script = QChar::Script_Common;
    const TFontFace* Face = nullptr;
    QString Family;
    bool Known = false;

    const TFontFace* Of(const QString& text, qsizetype from, QStringView cluster, TLineFaces& faces, QString* family)
    {
        const QChar::Script own = ClusterScript(cluster);
        if (own > QChar::Script_Common) {
            const TFontFace* drawer = faces.Of(cluster, family);
            if (own != Script || !Known) {
                Script = own;
                Face = drawer;
                Family = *family;
                Known = true;
            }
            return drawer;
        }
        if (!Known)
            LookAhead(text, from, faces);
        if (Face && ShapedEvenInBoxes(Script) && DrawsAll(*Face, cluster)) {
            *family = Family;
            return Face;
        }
        return faces.Of(cluster, family);
    }

    // Characters no face has are boxes (null): Qt sets those of a script it sets in one face in a
    // box an em wide, the others as the line's face's missing glyph. A joining letter stays in the
    // run of the line's face, where the letters beside it keep their joining forms; the others are
    // placed here, as HarfBuzz would place the face's missing glyph, without asking it.
    const TFontFace* InFaceOrBoxes(
        const TFontFace* drawer, QStringView cluster, const TLineFaces& faces, QString* family) const
    {
        if (drawer || ShapedEvenInBoxes(Script))
            return drawer;
        switch (QChar::joiningType(CodePointAt(cluster, 0).first)) {
        case QChar::Joining_Causing:
        case QChar::Joining_Dual:
        case QChar::Joining_Right:
        case QChar::Joining_Left:
            *family = faces.Family;
            return &faces.Face;
        default:
            return nullptr;
        }
    }

    // The first character with a script of its own: shared characters at the line's start
    // belong to its run.
    void LookAhead(const QString& text, qsizetype from, TLineFaces& faces)
    {
        Known = true;
        for (qsizetype i = from; i < text.size();) {
            const auto [ch, units] = CodePointAt(text, i);
            if (QChar::script(ch) > QChar::Script_Common) {
                Script = QChar::script(ch);
                Face = faces.Of(QStringView(text).mid(i, units), &Family);
                return;
            }
            i += units;
        }
    }

    static QChar::Script ClusterScript(QStringView cluster)
    {
        for (qsizetype i = 0; i < cluster.size();) {
            const auto [ch, units] = CodePointAt(cluster, i);
            if (QChar::script(ch) > QChar::Script_Common)
                return QChar::script(ch);
            i += units;
        }
        return QChar::Script_Common;
    }
};

void ShapeRun(TRun& run, const QString& text, const QString& family, bool bold, bool italic, bool cached)
{
    run.Layout = std::make_unique<QTextLayout>(text.mid(run.From, run.To - run.From), RunFont(family, bold, italic));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(run.Level & 1 ? Qt::RightToLeft : Qt::LeftToRight);
    run.Layout->setTextOption(option);
    run.Layout->setCacheEnabled(cached);
    run.Layout->beginLayout();
    run.Line = run.Layout->createLine();
    if (run.Line.isValid())
        run.Line.setPosition(QPointF(0, 0));
    run.Layout->endLayout();
    if (!run.Line.isValid())
        return;
    run.Advance = run.Line.horizontalAdvance();
    run.TrailingBlanks = run.Advance - run.Line.naturalTextWidth();
    // A control shows nothing even where Qt gives it the face's missing glyph: it is found by its
    // place (asking Qt for a character's glyphs walks the run, and controls are rare).
    for (qsizetype i = run.From; i < run.To; ++i)
        if (QChar::category(text[i].unicode()) == QChar::Other_Control)
            for (const QGlyphRun& alone : run.Layout->glyphRuns(int(i - run.From), 1))
                for (const QPointF& at : alone.positions())
                    run.Controls.push_back(at);
}

// Each character of a box run that shows something is one box, as wide as Qt sets it; Boxes
// holds where each character's box starts in the run, in logical order.
void PlaceBoxes(TRun& run, QStringView text, qreal missingAdvance, int pixels)
{
    QChar::Script item = ItemScriptBefore(text, run.From);
    qreal x = 0;
    qreal lastBox = 0;
    run.Boxes.reserve(size_t(run.To - run.From));
    for (qsizetype i = run.From; i < run.To;) {
        const auto [ch, units] = CodePointAt(text, i);
        const QChar::Script script = QChar::script(ch);
        if (script > QChar::Script_Common || script == QChar::Script_Unknown)
            item = script;
        const TBoxPlace place = PlaceBox(ch, item, i == run.From, missingAdvance, pixels);
        for (int u = 0; u < units; ++u)
            run.Boxes.push_back({ place.OnLetter && !place.AfterLetter ? lastBox : x, place.OnLetter, place.Raised });
        if (!ShowsNothing(ch) && !place.OnLetter)
            lastBox = x;
        x += place.Advance;
        i += units;
    }
    run.Advance = x;
}
} // namespace

TShapedLine::TShapedLine(const QString& text, const QString& family, const TFontFace& face, bool bold, bool italic,
    bool cached, Qt::LayoutDirection direction)
    : m_laidOut(std::make_unique<TLaidOut>(face))
{
    TLaidOut& laid = *m_laidOut;
    laid.Text = text;
    if (!face.IsValid())
        return;
    const std::vector<unsigned char> levels = BidiLevels(text, direction);
    TLineFaces faces { face, family, bold, italic, {} };
    TClusterWalk clusters(text);
    std::vector<QString> runFamilies;
    const auto addToRuns = [&](qsizetype from, qsizetype to, const TFontFace* drawer, const QString& runFamily) {
        const unsigned char level = levels.empty() ? 0 : levels[size_t(from)];
        if (laid.Runs.empty() || laid.Runs.back().Face != drawer || laid.Runs.back().Level != level) {
            TRun run;
            run.From = from;
            run.Face = drawer;
            run.Level = level;
            laid.Runs.push_back(std::move(run));
            runFamilies.push_back(runFamily);
        }
        laid.Runs.back().To = to;
    };
    // Qt sets a script that needs its face's OpenType tables (Indic and the like) in that face
    // alone, the shared characters of its run (blanks, punctuation, digits after its letters, or
    // before them at the line's start) included.
    TItemFace item;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = clusters.End(from);
        const QStringView cluster = QStringView(text).mid(from, to - from);
        QString runFamily;
        // The cluster's face; null where no face has some character of it.
        const TFontFace* drawer = item.Of(text, from, cluster, faces, &runFamily);
        const bool oneCharacter = CodePointAt(cluster, 0).second == cluster.size();
        if (drawer ? drawer == &face || DrawsAll(*drawer, cluster) : oneCharacter) {
            addToRuns(from, to, item.InFaceOrBoxes(drawer, cluster, faces, &runFamily), runFamily);
        } else {
            // A cluster of characters of different faces (a letter and a mark only another face
            // has, or a letter no face has): each character of its own face or box, as Qt's font
            // merging sets them.
            for (qsizetype i = from; i < to;) {
                const int units = CodePointAt(text, i).second;
                const QStringView one = QStringView(text).mid(i, units);
                drawer = item.InFaceOrBoxes(faces.Of(one, &runFamily), one, faces, &runFamily);
                addToRuns(i, i + units, drawer, runFamily);
                i += units;
            }
        }
        from = to;
    }
    // The face's missing glyph as wide as the face has it, at the line's em.
    std::optional<qreal> missing;
    const auto missingAdvance = [&] {
        if (!missing)
            missing = face.UnitsPerEm() > 0 ? MissingGlyphAdvance(face) * laid.Pixels / face.UnitsPerEm() : laid.Pixels;
        return *missing;
    };
    std::vector<unsigned char> runLevels;
    for (size_t r = 0; r < laid.Runs.size(); ++r) {
        TRun& run = laid.Runs[r];
        if (run.Face)
            ShapeRun(run, text, runFamilies[r], bold, italic, cached);
        else
            PlaceBoxes(run, text, missingAdvance(), laid.Pixels);
        runLevels.push_back(run.Level);
    }
    laid.Visual = VisualOrderOfLevels(runLevels);
    qreal x = 0;
    for (const int r : laid.Visual) {
        laid.Runs[size_t(r)].X = x;
        x += laid.Runs[size_t(r)].Advance;
    }
    // Blanks at the line's end take no room in its width, as in a line Qt lays out whole.
    qreal trailing = 0;
    for (auto run = laid.Runs.rbegin(); run != laid.Runs.rend() && run->Face; ++run) {
        trailing += run->TrailingBlanks;
        if (run->TrailingBlanks < run->Advance)
            break;
    }
    laid.Width = x - trailing;
    laid.LaidOut = true;
}

TShapedLine::~TShapedLine() = default;

bool TShapedLine::IsLaidOut() const
{
    return m_laidOut->LaidOut;
}

int TShapedLine::Pixels() const
{
    return m_laidOut->Pixels;
}

qreal TShapedLine::Width() const
{
    return IsLaidOut() ? m_laidOut->Width : 0;
}

namespace {

// The glyphs of the characters [from, to) of a run of a face.
void AppendRunGlyphs(const TRun& run, qsizetype from, qsizetype to, qreal perPixel, std::vector<TShapedGlyph>& glyphs,
    std::vector<qreal>* advances)
{
    if (!run.Line.isValid())
        return;
    const TFontFace& face = *run.Face;
    const qreal baseline = run.Line.ascent();
    const QChar blankChar(u' ');
    const quint32 blank = run.Controls.empty() ? 0 : face.GlyphOf(&blankChar, 1);
    const QList<QGlyphRun> runs = from == run.From && to == run.To
        ? run.Line.glyphRuns()
        : run.Layout->glyphRuns(int(from - run.From), int(to - from));
    for (const QGlyphRun& glyphRun : runs) {
        const QRawFont raw = glyphRun.rawFont();
        if (!raw.isValid() || face.UnitsPerEm() <= 0)
            continue;
        const qreal scale = perPixel * raw.pixelSize() / face.UnitsPerEm();
        const QList<quint32> indexes = glyphRun.glyphIndexes();
        const QList<QPointF> positions = glyphRun.positions();
        QList<QPointF> runAdvances;
        if (advances)
            runAdvances = raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        for (qsizetype g = 0; g < indexes.size() && g < positions.size(); ++g) {
            const bool control = indexes[g] == 0
                && std::find(run.Controls.begin(), run.Controls.end(), positions[g]) != run.Controls.end();
            glyphs.push_back({ &face, control ? blank : indexes[g], scale,
                QPointF((run.X + positions[g].x()) * perPixel, (positions[g].y() - baseline) * perPixel) });
            if (advances)
                advances->push_back(g < runAdvances.size() ? runAdvances[g].x() * perPixel : 0);
        }
    }
}

// The boxes of the characters [from, to) of a box run: the face's missing-glyph box at the line's
// em, right to left in a run of an odd level; a character that shows nothing is the face's blank
// without room, where the next box would stand.
void AppendBoxes(const TShapedLine::TLaidOut& laid, const TRun& run, qsizetype from, qsizetype to, qreal perPixel,
    std::vector<TShapedGlyph>& glyphs, std::vector<qreal>* advances)
{
    const TFontFace& face = laid.Face;
    if (face.UnitsPerEm() <= 0)
        return;
    const qreal scale = perPixel * laid.Pixels / face.UnitsPerEm();
    const QChar blankChar(u' ');
    const quint32 blank = face.GlyphOf(&blankChar, 1);
    const bool rightToLeft = run.Level & 1;
    for (qsizetype i = from; i < to;) {
        const auto [ch, units] = CodePointAt(laid.Text, i);
        const bool nothing = ShowsNothing(ch);
        const size_t at = size_t(i - run.From);
        const bool raised = run.Boxes[at].Raised;
        const qreal left = run.Boxes[at].Left;
        // A box ends where the next character's begins; a mark's is its letter's box.
        qreal right = run.Advance;
        for (size_t next = at + size_t(units); next < run.Boxes.size(); ++next)
            if (!run.Boxes[next].OnLetter) {
                right = run.Boxes[next].Left;
                break;
            }
        if (run.Boxes[at].OnLetter)
            right = left + laid.Pixels;
        const qreal x = rightToLeft ? run.Advance - right : left;
        if (!nothing || blank != 0) {
            const qreal y = raised ? -laid.Pixels / 2.0 : 0;
            glyphs.push_back({ &face, nothing ? blank : 0, scale, QPointF((run.X + x) * perPixel, y * perPixel) });
            // A box's advance is the room it takes in the line (an em in some scripts, where the
            // missing glyph is narrower), so that a cluster of boxes measures as it is drawn.
            if (advances)
                advances->push_back(nothing || run.Boxes[at].OnLetter ? 0 : (right - left) * perPixel);
        }
        i += units;
    }
}

} // namespace

std::vector<TShapedGlyph> TShapedLine::Glyphs(qreal perPixel, int from, int length, std::vector<qreal>* advances) const
{
    std::vector<TShapedGlyph> glyphs;
    if (!IsLaidOut())
        return glyphs;
    const TLaidOut& laid = *m_laidOut;
    for (const int r : laid.Visual) {
        const TRun& run = laid.Runs[size_t(r)];
        const qsizetype lo = from < 0 ? run.From : std::max<qsizetype>(run.From, from);
        const qsizetype hi = from < 0 ? run.To : std::min<qsizetype>(run.To, qsizetype(from) + length);
        if (lo >= hi)
            continue;
        if (run.Face)
            AppendRunGlyphs(run, lo, hi, perPixel, glyphs, advances);
        else
            AppendBoxes(laid, run, lo, hi, perPixel, glyphs, advances);
    }
    return glyphs;
}

namespace {

// The kept lines of a thread (their glyphs name the thread's faces), dropped together when they
// hold more glyphs than a long field's visible part and a few records' worth: a field of a
// million characters passes through without holding on to tens of megabytes.
struct TKeptLines {
    QHash<QString, std::shared_ptr<const TShapedLineGlyphs>> Lines;
    size_t Glyphs = 0;
};
constexpr size_t KeptLineGlyphLimit = size_t(1) << 17;

} // namespace

std::shared_ptr<const TShapedLineGlyphs> KeptShapedLine(const QString& text, const QString& family,
    const TFontFace& face, bool bold, bool italic, Qt::LayoutDirection direction)
{
    static TPerThread<TKeptLines> kept;
    TKeptLines& lines = kept.Local();
    QString key;
    key.reserve(text.size() + family.size() + 24);
    key += family;
    key += QChar(u'\x1f');
    key += QString::number(quintptr(&face), 16);
    key += QChar(u'\x1f');
    key += QChar(u'0' + (int(bold) | int(italic) << 1 | int(direction) << 2));
    key += text;
    if (auto it = lines.Lines.constFind(key); it != lines.Lines.constEnd())
        return *it;
    const TShapedLine line(text, family, face, bold, italic, true, direction);
    auto shaped = std::make_shared<TShapedLineGlyphs>();
    shaped->Pixels = line.Pixels();
    if (line.IsLaidOut()) {
        shaped->Glyphs = line.Glyphs(1);
        shaped->Width = line.Width();
    }
    if (lines.Glyphs + shaped->Glyphs.size() > KeptLineGlyphLimit) {
        lines.Lines.clear();
        lines.Glyphs = 0;
    }
    lines.Glyphs += shaped->Glyphs.size();
    lines.Lines.insert(key, shaped);
    return shaped;
}

bool IsCombiningMark(char32_t ch)
{
    switch (QChar::category(ch)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

std::optional<Qt::LayoutDirection> FirstStrongDirection(QStringView text)
{
    // Character by character: the text may run on for a million characters after the paragraph.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (ch == u'\r' || ch == u'\n')
            break;
        switch (QChar::direction(ch)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return std::nullopt;
}

bool NeedsShaping(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (ch < 0x300)
            continue;
        // Joiners and other format characters are Qt's to hide: a face may draw them visibly.
        if (IsCombiningMark(ch) || QChar::category(ch) == QChar::Other_Format)
            return true;
        switch (QChar::direction(ch)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
            return true;
        default:
            break;
        }
        const QChar::Script script = QChar::script(ch);
        if ((script >= QChar::Script_Devanagari && script <= QChar::Script_Myanmar) || script == QChar::Script_Khmer
            || script == QChar::Script_Mongolian)
            return true;
    }
    return false;
}

