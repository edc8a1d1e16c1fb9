#include "platform/gdiplus/gp_font.h"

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
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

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

// The characters of every installed face, gathered once. The installed faces do not change while
// the program runs; the faces the program adds itself (the carriers and twins of the PDF text)
// stand for no character of their own, and their list grows on whatever thread prints: reading it
// here while another thread adds to it would race.
// Freed at the end: fontconfig keeps a set's leaves by offsets, so a leak check cannot follow them
// from a pointer kept for the process.
struct TInstalledCharacters {
    FcCharSet* Set = FcCharSetCreate();
    TInstalledCharacters()
    {
        const FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
        for (int i = 0; Set && fonts && i < fonts->nfont; ++i) {
            FcCharSet* has = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch)
                FcCharSetMerge(Set, has, nullptr);
        }
    }
    ~TInstalledCharacters()
    {
        if (Set)
            FcCharSetDestroy(Set);
    }
    TInstalledCharacters(const TInstalledCharacters&) = delete;
    TInstalledCharacters& operator=(const TInstalledCharacters&) = delete;
};

const FcCharSet* CharactersOfInstalledFaces()
{
    static const TInstalledCharacters all;
    return all.Set;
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
    const FcCharSet* installed = CharactersOfInstalledFaces();
    return installed && !FcCharSetHasChar(installed, FcChar32(ch));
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
    QString family = NoFaceShows(ch) ? QString() : LookUpFallbackFamily(resolvedFamily, bold, italic, ch);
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

bool SetInEmBoxWithoutFace(char32_t ch)
{
    return !QChar::isSurrogate(ch) && ch <= QChar::LastValidCodePoint && QChar::category(ch) != QChar::Other_NotAssigned
        && !NeedsNoGlyph(ch);
}

// ---- shaped lines -------------------------------------------------------------------------------

namespace {

// The face that draws a glyph run Qt shaped with a face's font (named faceFamily there): the face
// itself, the fallback face Qt merged in, or, for characters no installed face has, the face with
// MissingBox set: its glyphs are then the face's missing-glyph box (glyph 0).
struct TRunFace {
    const TFontFace* Face = nullptr;
    bool MissingBox = false;
};

TRunFace FaceOfGlyphRun(const QRawFont& raw, const TFontFace& face, const QString& faceFamily, bool bold, bool italic)
{
    if (!raw.isValid() || IsMissingGlyphBox(raw))
        return { &face, true };
    const QString family = raw.familyName();
    if (family == faceFamily || family == face.Raw().familyName())
        return { &face, false };
    return { &TFontFace::Get(family, bold, italic), false };
}

// The design advances of a face's glyphs in pixels of a shaped line (an em of `pixels`): the
// face's own raw font answers in its units, the runs' raw fonts in the line's pixels.
QList<QPointF> FaceAdvancesInLine(const TFontFace& face, const QList<quint32>& glyphs, qreal pixels)
{
    QList<QPointF> advances = face.Raw().advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    const qreal perUnit = face.UnitsPerEm() > 0 ? pixels / face.UnitsPerEm() : 0;
    for (QPointF& advance : advances)
        advance *= perUnit;
    return advances;
}

} // namespace

struct TShapedLine::TLaidOut {
    TLaidOut(const QString& text, const QFont& font, const TFontFace& face, bool bold, bool italic)
        : Layout(text, font)
        , Family(font.family())
        , Face(face)
        , Bold(bold)
        , Italic(italic)
        , Pixels(font.pixelSize())
    {
    }
    QTextLayout Layout;
    QTextLine Line;
    QString Family;
    const TFontFace& Face;
    bool Bold;
    bool Italic;
    int Pixels;
    std::unique_ptr<TBoxes> Boxes; // once the line was asked for its glyphs or width
    std::optional<QList<QGlyphRun>> LineRuns; // the whole line's glyph runs, once asked
};

namespace {

// Qt sets a run of a script no face has in a box of its own, the characters of the run that are
// no letters of the script (blanks, punctuation between its words, controls) included, and a
// control no face has as glyph 0 of the face, its box. Each such glyph (0 here) is the face's
// glyph of its character where the face has one (a blank stays a blank), nothing for a control
// (the face's blank), else the face's missing-glyph box. Such glyphs stand a glyph a character,
// each where Qt's layout places that character alone.
// narrowed receives each glyph that took the face's glyph of a character Qt gave an em of room
// (no control).
void NoBoxesForWhatTheFaceHas(const QTextLayout& layout, const TFontFace& face, const QList<QPointF>& positions,
    QList<quint32>& glyphs, std::vector<qsizetype>& narrowed)
{
    // Each place once: its glyph's index, or -1 where two glyphs share it (a joiner without room
    // of its own on its letter's) and the place does not tell which is whose.
    std::map<std::pair<qreal, qreal>, qsizetype> glyphAt;
    for (qsizetype g = 0; g < positions.size(); ++g) {
        const auto [it, added] = glyphAt.try_emplace({ positions[g].x(), positions[g].y() }, g);
        if (!added)
            it->second = -1;
    }
    const QString text = layout.text();
    for (qsizetype i = 0; i < text.size();) {
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        // Only a character that is a cluster of its own: asked alone, one of a cluster (a joiner
        // in an emoji sequence) answers with the glyphs of its whole cluster.
        if (!EndsCluster(text, i) || (i + units < text.size() && !EndsCluster(text, i + units))) {
            i += units;
            continue;
        }
        const char32_t ch = QStringView(text).mid(i, units).toUcs4().value(0);
        // A control or a joiner shows nothing even where the face has a visible glyph for it.
        const bool control = QChar::category(ch) == QChar::Other_Format || QChar::category(ch) == QChar::Other_Control;
        quint32 own = control ? 0 : face.GlyphOf(text.constData() + i, units);
        // Asking Qt for a character's glyphs costs a walk over the line's runs: a character the
        // face has is glyph 0 only in a box run, shaped anew there where some face shows it.
        if (!control && (own != 0 ? !NoFaceShows(ch) : !NeedsNoGlyph(ch))) {
            i += units;
            continue;
        }
        if (own == 0 && NeedsNoGlyph(ch)) {
            const QChar blank(u' ');
            own = face.GlyphOf(&blank, 1);
        }
        if (own != 0)
            for (const QGlyphRun& alone : layout.glyphRuns(int(i), units)) {
                if (alone.positions().isEmpty())
                    continue;
                const QPointF at = alone.positions().first();
                const auto it = glyphAt.find({ at.x(), at.y() });
                if (it != glyphAt.end() && it->second >= 0 && glyphs[it->second] == 0) {
                    glyphs[it->second] = own;
                    if (!control)
                        narrowed.push_back(it->second);
                }
            }
        i += units;
    }
}

} // namespace

namespace {

// A glyph drawn where Qt set a box: one of a cluster that some installed face has, shaped anew.
struct TStandIn {
    const TFontFace* Face = nullptr;
    quint32 Glyph = 0;
    qreal PixelsPerUnit = 0; // pixels of the layout per font unit of Face
    QPointF Offset; // from the anchor on the baseline, in pixels of the layout
    qreal Advance = 0; // its design advance in pixels of the layout
};

// The stand-ins of a box's place: a cluster's glyphs at its first box, none at its others.
struct TStandInPlace {
    qreal AnchorX = 0; // where the cluster's range of boxes starts: its glyphs stand from there
    std::vector<TStandIn> Glyphs;
};

using TPlaceKey = std::pair<qreal, qreal>;

// A cluster Qt set in boxes, their places and where they end.
struct TBoxedCluster {
    qsizetype From = 0;
    qsizetype To = 0;
    std::vector<QPointF> Places;
    qreal Right = 0;
};

// Whether some installed face has every character of the cluster.
bool SomeFaceShowsAll(QStringView cluster)
{
    for (qsizetype i = 0; i < cluster.size(); ++i) {
        const QChar c = cluster[i];
        if (c.isHighSurrogate() && i + 1 < cluster.size() && cluster[i + 1].isLowSurrogate()) {
            if (NoFaceShows(QChar::surrogateToUcs4(c, cluster[i + 1])))
                return false;
            ++i;
        } else if (c.isSurrogate() || NoFaceShows(c.unicode())) {
            return false;
        }
    }
    return true;
}

// The clusters of a line that some installed face has and that Qt set in boxes: Qt sets the
// characters of a script no face has in a run of boxes, and with them the blanks, punctuation and
// emoji after its last word (before its first at the start), which take its script. Asking Qt for
// a cluster's glyphs costs a walk over the line's runs: only the clusters that may lie in such a
// run are asked, those with a character the field's face lacks and those of shared characters
// beside a letter no face has.
std::vector<TBoxedCluster> BoxedClustersSomeFaceHas(const QTextLayout& layout, const TFontFace& face, qreal boxAdvance)
{
    std::vector<TBoxedCluster> found;
    const QString text = layout.text();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    bool besideNoFace = false; // the last letter of a script of its own no face has
    std::optional<bool> firstLetterHasNoFace;
    const auto nextLetterHasNoFace = [&](qsizetype from) {
        if (!firstLetterHasNoFace) {
            firstLetterHasNoFace = false;
            for (const char32_t ch : QStringView(text).mid(from).toUcs4())
                if (QChar::script(ch) > QChar::Script_Common) {
                    firstLetterHasNoFace = NoFaceShows(ch);
                    break;
                }
        }
        return *firstLetterHasNoFace;
    };
    bool seenLetter = false;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = from + 1;
        while (to < text.size()) {
            finder.setPosition(to);
            if (finder.isAtBoundary() && EndsCluster(text, to))
                break;
            ++to;
        }
        const QStringView cluster = QStringView(text).mid(from, to - from);
        bool faceLacks = false;
        bool shared = true;
        for (qsizetype i = 0; i < cluster.size(); ++i) {
            const int units = cluster[i].isHighSurrogate() && i + 1 < cluster.size() && cluster[i + 1].isLowSurrogate() ? 2 : 1;
            const char32_t ch = units == 2 ? QChar::surrogateToUcs4(cluster[i], cluster[i + 1]) : cluster[i].unicode();
            faceLacks = faceLacks || face.GlyphOf(cluster.data() + i, units) == 0;
            if (QChar::script(ch) > QChar::Script_Common) {
                shared = false;
                if (!IsCombiningMark(ch)) {
                    besideNoFace = NoFaceShows(ch);
                    seenLetter = true;
                }
            }
            i += units - 1;
        }
        const bool besideBoxes = shared && (seenLetter ? besideNoFace : nextLetterHasNoFace(to));
        if ((faceLacks || besideBoxes) && SomeFaceShowsAll(cluster)) {
            TBoxedCluster boxed { from, to, {}, 0 };
            for (const QGlyphRun& run : layout.glyphRuns(int(from), int(to - from))) {
                if (run.rawFont().isValid() && !IsMissingGlyphBox(run.rawFont()))
                    continue;
                for (const QPointF& at : run.positions()) {
                    boxed.Places.push_back(at);
                    boxed.Right = std::max(boxed.Right, at.x() + boxAdvance);
                }
            }
            if (!boxed.Places.empty())
                found.push_back(std::move(boxed));
        }
        from = to;
    }
    return found;
}

} // namespace

// What the line's box runs hold, found once. Qt sets every character of a run of a script no
// face has in a box an em wide, the characters after its last word that take its script
// included (blanks, punctuation, emoji). A range of such clusters that some installed face has is
// shaped anew on its own, where Qt's font merging finds the faces that have them, and stands in
// for their boxes from the place of the first; the line narrows (or widens) by the difference and
// each glyph right of the range moves by it. A glyph 0 that stays (a control no face has) is the
// face's own glyph of its character where the face has one (a blank), else its missing-glyph box.
struct TShapedLine::TBoxes {
    struct TNarrower {
        qreal X = 0;
        qreal ShiftAfter = 0; // how far the glyphs right of this one move
    };
    std::map<TPlaceKey, quint32> OwnGlyphAt;
    std::map<TPlaceKey, TStandInPlace> StandInsAt;
    std::vector<TNarrower> Narrower; // by place
    qreal Narrowed = 0;

    TBoxes(const QList<QGlyphRun>& runs, const TLaidOut& laid)
    {
        // Glyph 0 by the face that draws it: every glyph of a box run, and a control no face has
        // in a run of a face.
        struct TZeros {
            QList<QPointF> Positions;
            std::vector<bool> InBox; // Qt gave it an em of room
        };
        std::map<const TFontFace*, TZeros> zerosByFace;
        if (std::any_of(runs.begin(), runs.end(),
                [](const QGlyphRun& run) { return !run.rawFont().isValid() || IsMissingGlyphBox(run.rawFont()); }))
            StandInForBoxes(laid);
        for (const QGlyphRun& run : runs) {
            const TRunFace drawn = FaceOfGlyphRun(run.rawFont(), laid.Face, laid.Family, laid.Bold, laid.Italic);
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < positions.size(); ++g)
                if ((drawn.MissingBox && !StandInsAt.count({ positions[g].x(), positions[g].y() }))
                    || (!drawn.MissingBox && g < indexes.size() && indexes[g] == 0)) {
                    TZeros& zeros = zerosByFace[drawn.Face];
                    zeros.Positions.append(positions[g]);
                    zeros.InBox.push_back(drawn.MissingBox);
                }
        }
        for (const auto& [face, zeros] : zerosByFace) {
            if (!face->IsValid())
                continue;
            QList<quint32> glyphs(zeros.Positions.size(), 0);
            std::vector<qsizetype> narrowed;
            NoBoxesForWhatTheFaceHas(laid.Layout, *face, zeros.Positions, glyphs, narrowed);
            for (qsizetype g = 0; g < glyphs.size(); ++g)
                if (glyphs[g] != 0)
                    OwnGlyphAt.emplace(std::make_pair(zeros.Positions[g].x(), zeros.Positions[g].y()), glyphs[g]);
            const QList<QPointF> advances = FaceAdvancesInLine(*face, glyphs, laid.Pixels);
            for (const qsizetype g : narrowed)
                if (zeros.InBox[size_t(g)] && g < advances.size())
                    Narrower.push_back({ zeros.Positions[g].x(), laid.Pixels - advances[g].x() });
        }
        std::sort(Narrower.begin(), Narrower.end(), [](const TNarrower& a, const TNarrower& b) { return a.X < b.X; });
        for (TNarrower& glyph : Narrower) {
            Narrowed += glyph.ShiftAfter; // its own narrowing, and so on with those before it
            glyph.ShiftAfter = Narrowed;
        }
    }

    // Each range of neighbouring clusters in boxes that some face has, shaped on its own.
    void StandInForBoxes(const TLaidOut& laid)
    {
        const std::vector<TBoxedCluster> boxed = BoxedClustersSomeFaceHas(laid.Layout, laid.Face, laid.Pixels);
        for (size_t first = 0; first < boxed.size();) {
            size_t end = first + 1;
            while (end < boxed.size() && boxed[end].From == boxed[end - 1].To)
                ++end;
            StandInForRange(laid, boxed, first, end);
            first = end;
        }
    }

    void StandInForRange(const TLaidOut& laid, const std::vector<TBoxedCluster>& boxed, size_t first, size_t end)
    {
        const qsizetype from = boxed[first].From;
        QTextLayout alone(laid.Layout.text().mid(from, boxed[end - 1].To - from), laid.Layout.font());
        alone.setTextOption(laid.Layout.textOption());
        alone.beginLayout();
        QTextLine line = alone.createLine();
        if (line.isValid())
            line.setPosition(QPointF(0, 0));
        alone.endLayout();
        if (!line.isValid())
            return;
        qreal anchor = std::numeric_limits<qreal>::max();
        qreal right = -std::numeric_limits<qreal>::max();
        for (size_t c = first; c < end; ++c) {
            for (const QPointF& at : boxed[c].Places)
                anchor = std::min(anchor, at.x());
            right = std::max(right, boxed[c].Right);
        }
        for (size_t c = first; c < end; ++c) {
            const TBoxedCluster& cluster = boxed[c];
            const QPointF host = *std::min_element(cluster.Places.begin(), cluster.Places.end(),
                [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
            for (const QPointF& at : cluster.Places)
                StandInsAt[{ at.x(), at.y() }].AnchorX = anchor;
            TStandInPlace& place = StandInsAt[{ host.x(), host.y() }];
            for (const QGlyphRun& run : alone.glyphRuns(int(cluster.From - from), int(cluster.To - cluster.From)))
                AppendStandIns(laid, run, line.ascent(), place.Glyphs);
        }
        Narrower.push_back({ anchor, right - anchor - line.horizontalAdvance() });
    }

    static void AppendStandIns(const TLaidOut& laid, const QGlyphRun& run, qreal ascent, std::vector<TStandIn>& glyphs)
    {
        const QRawFont raw = run.rawFont();
        const TRunFace drawn = FaceOfGlyphRun(raw, laid.Face, laid.Family, laid.Bold, laid.Italic);
        const TFontFace& face = *drawn.Face;
        if (!face.IsValid() || face.UnitsPerEm() <= 0)
            return;
        QList<quint32> indexes = run.glyphIndexes();
        if (drawn.MissingBox)
            std::fill(indexes.begin(), indexes.end(), 0);
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = drawn.MissingBox
            ? FaceAdvancesInLine(face, indexes, laid.Pixels)
            : raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        const qreal pixels = drawn.MissingBox ? laid.Pixels : raw.pixelSize();
        for (qsizetype g = 0; g < indexes.size() && g < positions.size(); ++g)
            glyphs.push_back({ &face, indexes[g], pixels / face.UnitsPerEm(),
                QPointF(positions[g].x(), positions[g].y() - ascent), g < advances.size() ? advances[g].x() : 0 });
    }

    // The face's glyph for a glyph 0 Qt placed at the place, 0 for the face's box.
    quint32 OwnGlyph(const QPointF& at) const
    {
        const auto it = OwnGlyphAt.find({ at.x(), at.y() });
        return it == OwnGlyphAt.end() ? 0 : it->second;
    }
    // The glyphs that stand in for the box Qt placed at the place; null where the box stays.
    const TStandInPlace* StandIns(const QPointF& at) const
    {
        if (StandInsAt.empty())
            return nullptr;
        const auto it = StandInsAt.find({ at.x(), at.y() });
        return it == StandInsAt.end() ? nullptr : &it->second;
    }
    // How far a glyph Qt placed at x moves left: by the narrowing of the glyphs left of it (one
    // standing at x keeps its place).
    qreal ShiftAt(qreal x) const
    {
        const auto after = std::lower_bound(
            Narrower.begin(), Narrower.end(), x, [](const TNarrower& glyph, qreal at) { return glyph.X < at; });
        return after == Narrower.begin() ? 0 : std::prev(after)->ShiftAfter;
    }
};

namespace {

// Holds every installed family's regular face open for the calling thread from the first line with a character no
// face has. For a script without a face of its own Qt 6.4 loads every installed face in turn to
// ask it for the script's tables, and drops it again, twice over and for each such script of each
// font: opening and closing the font files was most of a first paint of such text, and its own
// wait grew with the number of faces installed. A face open elsewhere in the thread is only looked
// up. Kept per thread: Qt's faces are the thread's own.
void HoldInstalledFacesOpen(QStringView text)
{
    static TPerThread<std::optional<std::vector<QRawFont>>> held;
    std::optional<std::vector<QRawFont>>& faces = held.Local();
    if (faces)
        return;
    bool lacking = false;
    for (qsizetype i = 0; i < text.size() && !lacking; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            lacking = NoFaceShows(QChar::surrogateToUcs4(c, text[++i]));
        else
            lacking = !c.isSurrogate() && NoFaceShows(c.unicode());
    }
    if (!lacking)
        return;
    faces.emplace();
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setPixelSize(kShapingPixels);
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
        QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid())
            faces->push_back(std::move(raw));
    }
}

} // namespace

TShapedLine::TShapedLine(const QString& text, const QString& family, const TFontFace& face, bool bold, bool italic,
    bool cached, Qt::LayoutDirection direction)
    : m_laidOut(std::make_unique<TLaidOut>(text, ShapingFont(family, bold, italic), face, bold, italic))
{
    HoldInstalledFacesOpen(text);
    // One unwrapped line at the origin.
    QTextLayout& layout = m_laidOut->Layout;
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.setCacheEnabled(cached);
    layout.beginLayout();
    m_laidOut->Line = layout.createLine();
    if (m_laidOut->Line.isValid())
        m_laidOut->Line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

TShapedLine::~TShapedLine() = default;

bool TShapedLine::IsLaidOut() const
{
    return m_laidOut->Line.isValid();
}

int TShapedLine::Pixels() const
{
    return m_laidOut->Pixels;
}

qreal TShapedLine::Width() const
{
    return IsLaidOut() ? m_laidOut->Line.naturalTextWidth() - Boxes().Narrowed : 0;
}

const QList<QGlyphRun>& TShapedLine::LineRuns() const
{
    TLaidOut& laid = *m_laidOut;
    if (!laid.LineRuns)
        laid.LineRuns = laid.Line.glyphRuns();
    return *laid.LineRuns;
}

const TShapedLine::TBoxes& TShapedLine::Boxes() const
{
    TLaidOut& laid = *m_laidOut;
    if (!laid.Boxes)
        laid.Boxes = std::make_unique<TBoxes>(LineRuns(), laid);
    return *laid.Boxes;
}

std::vector<TShapedGlyph> TShapedLine::Glyphs(qreal perPixel, int from, int length, std::vector<qreal>* advances) const
{
    std::vector<TShapedGlyph> glyphs;
    if (!IsLaidOut())
        return glyphs;
    const TLaidOut& laid = *m_laidOut;
    const qreal baseline = laid.Line.ascent();
    const QList<QGlyphRun> runs = from < 0 ? LineRuns() : laid.Layout.glyphRuns(from, length);
    const TBoxes& boxes = Boxes();
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const TRunFace drawn = FaceOfGlyphRun(raw, laid.Face, laid.Family, laid.Bold, laid.Italic);
        const TFontFace& face = *drawn.Face;
        if (!face.IsValid() || face.UnitsPerEm() <= 0)
            continue;
        // The run's pixels are ems of its font; Qt's box has no size of its own: the box of the
        // face stands at the line's em.
        const qreal scale = perPixel * (drawn.MissingBox ? laid.Pixels : raw.pixelSize()) / face.UnitsPerEm();
        QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < indexes.size() && g < positions.size(); ++g)
            if (drawn.MissingBox || indexes[g] == 0)
                indexes[g] = boxes.OwnGlyph(positions[g]);
        QList<QPointF> runAdvances;
        if (advances)
            runAdvances = drawn.MissingBox ? FaceAdvancesInLine(face, indexes, laid.Pixels)
                                           : raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        for (qsizetype g = 0; g < indexes.size() && g < positions.size(); ++g) {
            if (const TStandInPlace* standIns = drawn.MissingBox ? boxes.StandIns(positions[g]) : nullptr) {
                const qreal anchor = standIns->AnchorX - boxes.ShiftAt(standIns->AnchorX);
                for (const TStandIn& s : standIns->Glyphs) {
                    glyphs.push_back({ s.Face, s.Glyph, perPixel * s.PixelsPerUnit,
                        QPointF((anchor + s.Offset.x()) * perPixel, (positions[g].y() - baseline + s.Offset.y()) * perPixel) });
                    if (advances)
                        advances->push_back(s.Advance * perPixel);
                }
                continue;
            }
            const qreal x = positions[g].x() - boxes.ShiftAt(positions[g].x());
            glyphs.push_back({ &face, indexes[g], scale, QPointF(x * perPixel, (positions[g].y() - baseline) * perPixel) });
            if (advances)
                advances->push_back(g < runAdvances.size() ? runAdvances[g].x() * perPixel : 0);
        }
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

