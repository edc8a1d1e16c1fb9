#pragma once
// The program-wide text cache. Every text of every card (and of every record of a mail merge)
// used to make a new font of its logical font, read the face's metric and kerning tables again
// and convert each glyph outline anew. Here each logical font keeps, once for the program, its
// text metrics, its kerning pairs and the glyph outlines with their metrics as the block-text
// and envelope-text engines load them.
//
// Only plain values live here (numbers, points), shared by every thread behind one std::mutex;
// the faces they are read from stay the calling thread's own (TFontFace::Get keeps them in a
// TPerThread), as gp_thread_caches.h asks of every cache on the painting path.

#include "platform/gdi/gdi_types.h"
#include "platform/gdiplus/gp_types.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TGdiFont;
class TGPGraphicsPath;

// What the cache keeps of one glyph: the outline as plain points and the glyph's metrics.
struct TCachedGlyph {
    std::shared_ptr<const TGPGraphicsPath> Path; // never changed once stored
    TGPRectF Ink;
    TGPPointF BlackBox;
    TGPPointF Advance;
    bool Box = false;
};

class TTextCacheFont {
public:
    TTextMetric Metrics;
    // A box's room (PlaceBox) without the font: its missing glyph's advance and its em.
    double MissingAdvance = 0;
    double EmHeight = 0;
    // Sorted by KerningPairOrder, for a binary search.
    std::shared_ptr<const std::vector<TKerningPair>> Kerning;

    // The glyph as cached (under the cache's lock); false when it was not loaded yet.
    bool FindGlyph(char32_t ch, bool flipY, TCachedGlyph& glyph) const;
    void StoreGlyph(char32_t ch, bool flipY, const TCachedGlyph& glyph);

private:
    std::unordered_map<uint32_t, TCachedGlyph> m_glyphs; // by character and flip
};

// Kerning pairs in the order of a search: first character, then second.
bool KerningPairOrder(const TKerningPair& a, const TKerningPair& b);

class TTextCache {
public:
    static TTextCache& Instance();
    // The entry of a logical font, made (from `font`, a font of that logical font) on first use.
    std::shared_ptr<TTextCacheFont> Font(const TLogFontA& logFont, const TGdiFont& font);
    // The entry if there is one.
    std::shared_ptr<TTextCacheFont> Find(const TLogFontA& logFont);
    // Forgets every entry (entries in use live on with their users).
    void Clear();
    int FontCount();
    // Lookups of glyphs that found them cached, for tests and benchmarks.
    static uint64_t GlyphHits();

private:
    TTextCache() = default;
};
