#include "base/text_cache.h"

#include "platform/gdi/gdi_font.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Guards every entry table and glyph map of the text cache.
std::mutex& TextCacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::atomic<uint64_t> g_textCacheGlyphHits { 0 };

// A layout that keeps asking for new sizes (a user trying sizes, zooming a dialog preview) may
// not grow the cache without end: past this many fonts it starts afresh.
constexpr size_t TextCacheMaxFonts = 256;
constexpr size_t TextCacheMaxGlyphsPerFont = 8192;

QByteArray TextCacheKey(const TLogFontA& f)
{
    // Composed in one buffer and made once: every text of a merge's cards looks its font up.
    char fixed[5 * sizeof(int32_t) + 8];
    char* at = fixed;
    for (const int32_t v : { f.Height, f.Width, f.Escapement, f.Orientation, f.Weight }) {
        std::memcpy(at, &v, sizeof v);
        at += sizeof v;
    }
    for (const uint8_t v : { f.Italic, f.Underline, f.StrikeOut, f.CharSet, f.OutPrecision, f.ClipPrecision,
             f.Quality, f.PitchAndFamily })
        *at++ = char(v);
    QByteArray key(sizeof fixed + f.FaceName.size(), Qt::Uninitialized);
    std::memcpy(key.data(), fixed, sizeof fixed);
    std::memcpy(key.data() + sizeof fixed, f.FaceName.constData(), size_t(f.FaceName.size()));
    return key;
}

std::map<QByteArray, std::shared_ptr<TTextCacheFont>>& TextCacheFonts()
{
    static std::map<QByteArray, std::shared_ptr<TTextCacheFont>> fonts;
    return fonts;
}

uint32_t TextCacheGlyphKey(char32_t ch, bool flipY)
{
    return uint32_t(ch) << 1 | (flipY ? 1u : 0u);
}

} // namespace

bool KerningPairOrder(const TKerningPair& a, const TKerningPair& b)
{
    return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
}

bool TTextCacheFont::FindGlyph(char32_t ch, bool flipY, TCachedGlyph& glyph) const
{
    const std::lock_guard lock(TextCacheMutex());
    const auto it = m_glyphs.find(TextCacheGlyphKey(ch, flipY));
    if (it == m_glyphs.end())
        return false;
    glyph = it->second;
    g_textCacheGlyphHits.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void TTextCacheFont::StoreGlyph(char32_t ch, bool flipY, const TCachedGlyph& glyph)
{
    const std::lock_guard lock(TextCacheMutex());
    if (m_glyphs.size() < TextCacheMaxGlyphsPerFont)
        m_glyphs.emplace(TextCacheGlyphKey(ch, flipY), glyph);
}

TTextCache& TTextCache::Instance()
{
    static TTextCache cache;
    return cache;
}

std::shared_ptr<TTextCacheFont> TTextCache::Find(const TLogFontA& logFont)
{
    const std::lock_guard lock(TextCacheMutex());
    const auto it = TextCacheFonts().find(TextCacheKey(logFont));
    return it == TextCacheFonts().end() ? nullptr : it->second;
}

std::shared_ptr<TTextCacheFont> TTextCache::Font(const TLogFontA& logFont, const TGdiFont& font)
{
    if (std::shared_ptr<TTextCacheFont> entry = Find(logFont))
        return entry;
    // Read outside the lock: the tables come from the calling thread's face.
    auto entry = std::make_shared<TTextCacheFont>();
    entry->Metrics = font.GetTextMetrics();
    entry->MissingAdvance = font.MissingAdvance();
    entry->EmHeight = font.EmHeight();
    std::vector<TKerningPair> pairs = font.GetKerningPairs();
    std::sort(pairs.begin(), pairs.end(), KerningPairOrder);
    entry->Kerning = std::make_shared<const std::vector<TKerningPair>>(std::move(pairs));
    const std::lock_guard lock(TextCacheMutex());
    auto& fonts = TextCacheFonts();
    if (fonts.size() >= TextCacheMaxFonts)
        fonts.clear();
    // Another thread may have made it meanwhile: both are equal, the first one stays.
    return fonts.emplace(TextCacheKey(logFont), entry).first->second;
}

void TTextCache::Clear()
{
    const std::lock_guard lock(TextCacheMutex());
    TextCacheFonts().clear();
}

int TTextCache::FontCount()
{
    const std::lock_guard lock(TextCacheMutex());
    return int(TextCacheFonts().size());
}

uint64_t TTextCache::GlyphHits()
{
    return g_textCacheGlyphHits.load(std::memory_order_relaxed);
}
