#pragma once
// Text as glyph outlines, glyph by glyph, with the font's kerning pairs, and block layout:
// line breaking at spaces, hyphens, slashes, manual hyphenation marks and line ends; left,
// centre and right alignment, justification (by letter spacing or horizontal scaling) and
// block fill (breaking anywhere, every line spread); optional repetition of the text until
// the area is full; vertical alignment. All geometry is in the font's logical unit (the
// document's tenth of a millimetre when the font height is given in it).
//
// Glyphs come from a glyph source: the GDI font by default, or a replacement (tests use
// synthetic fixed-advance glyphs so that layout rules do not depend on installed fonts).

#include "base/obj_pool.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdiplus/gp_glyph_text.h"
#include "platform/gdiplus/gp_path.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class TGlyphData {
public:
    char32_t CharCode = 0; // a code point: a character outside the BMP is one glyph
    // Outline, ends with a marker; empty for a blank. Shared with the text cache and every layout
    // of the font: a glyph's outline is never changed once made.
    std::shared_ptr<const TGPGraphicsPath> Path;
    TGPPointF BlackBox;
    TGPPointF Advance;
    TGPRectF Ink; // bounds of the outline, kept for line measuring
    bool InkKnown = false;
    // A character no installed face has, drawn as a box: within a text it takes the room a
    // shaped line gives it there (TGlyphSource::BoxAdvance), Advance being its room alone.
    bool Box = false;
};

// Where a glyph with an outline stands: its character's outline at the origin, scaled by ScaleX
// along the line and moved to At.
struct TGlyphPlace {
    char32_t Char = 0;
    TGPPointF At;
    REAL ScaleX = 1;
};

// Glyph outlines set one after another, kept as plain points until they go into a path. A run
// that only measures keeps the bounds of the ink and no points; a run of places keeps the ink
// and where each glyph stands, for letters that go out as text and need no outline.
class TGlyphRun {
public:
    enum TKind { Outlines, InkOnly, Places };
    explicit TGlyphRun(TKind kind = Outlines)
        : m_kind(kind)
    {
    }
    TKind Kind() const { return m_kind; }
    void Append(const TGlyphData& glyph, const TGPPointF& at);
    void Append(const TGlyphRun& run);
    // A glyph's outline (ending with its marker) at its place.
    void Append(const TGPGraphicsPath& outline);
    // The ink of a glyph whose outline a run that only measures does not keep.
    void AppendInk(const TGPRectF& ink);
    // x' = x * scaleX + dx, y' = y + dy
    void Transform(REAL scaleX, REAL dx, REAL dy);
    void AddTo(TGPGraphicsPath& path) const;
    // As AddTo, handing the points over where the path is empty; the run is empty afterwards.
    void MoveInto(TGPGraphicsPath& path);
    void Reserve(size_t points);
    // Whether no glyph with an outline was set.
    bool IsEmpty() const { return !m_hasInk; }
    // How many marked sections (glyph outlines) it holds, in a run of places how many places;
    // none in a run that only measures.
    size_t MarkerCount() const;
    // Bounds of the ink; empty for a run of blanks.
    const TGPRectF& Ink() const { return m_ink; }
    // A run of places: where its glyphs stand, and whether every glyph with ink has its place
    // (an outline appended whole, as a shaped line's, has none).
    const std::vector<TGlyphPlace>& GlyphPlaces() const { return m_places; }
    bool PlacesComplete() const { return m_placesComplete; }

private:
    void Unite(const TGPRectF& r);
    bool KeepsPoints() const { return m_kind == Outlines; }
    std::vector<TGPPointF> m_points;
    std::vector<uint8_t> m_types;
    std::vector<TGlyphPlace> m_places;
    TGPRectF m_ink;
    TKind m_kind = Outlines;
    bool m_hasInk = false;
    bool m_placesComplete = true;
};

// Where glyph outlines, metrics and kerning pairs come from.
class TGlyphSource {
public:
    virtual ~TGlyphSource() = default;
    virtual TTextMetric TextMetrics() const = 0;
    // Fills path (y down when flipY), black box and advance of one character; its ink where
    // known (InkKnown), else the caller finds it.
    virtual void LoadGlyph(char32_t ch, bool flipY, TGlyphData& glyph) const = 0;
    virtual std::vector<TKerningPair> KerningPairs() const = 0;
    // A line set as Qt's own text shapes it (see TGdiFont::ShapeLine), in its paragraph's
    // direction: each glyph's outline added to run at position, followed by a marker, position
    // advanced by the line's width; false where the source sets glyph by glyph only.
    virtual bool ShapeLine(const QString& /*text*/, Qt::LayoutDirection /*direction*/, bool /*flipY*/,
        TGlyphRun& /*run*/, TGPPointF& /*position*/) const
    {
        return false;
    }
    // The pairs sorted by KerningPairOrder; sources that keep them share their table.
    virtual std::shared_ptr<const std::vector<TKerningPair>> SortedKerningPairs() const;
    // The room of the box (TGlyphData::Box) at `at` in a text as a shaped line sets it; first:
    // it begins a run of boxes. Negative where the source does not know.
    virtual REAL BoxAdvance(const QString& /*text*/, int /*at*/, bool /*first*/) const { return -1; }
};

// Glyphs of a GDI font, read as native outlines (lines and quadratic splines).
class TGdiGlyphSource : public TGlyphSource {
public:
    explicit TGdiGlyphSource(std::shared_ptr<TGdiFont> font)
        : m_font(std::move(font))
    {
    }
    TTextMetric TextMetrics() const override;
    void LoadGlyph(char32_t ch, bool flipY, TGlyphData& glyph) const override;
    std::vector<TKerningPair> KerningPairs() const override;
    bool ShapeLine(const QString& text, Qt::LayoutDirection direction, bool flipY, TGlyphRun& run,
        TGPPointF& position) const override;
    REAL BoxAdvance(const QString& text, int at, bool first) const override;

private:
    std::shared_ptr<TGdiFont> m_font;
};

class TTextCacheFont;

// The glyphs of a logical font through the program-wide text cache (base/text_cache.h):
// metrics, kerning pairs and glyphs are read from a font only the first time the program
// asks for them.
class TCachedGlyphSource : public TGlyphSource {
public:
    explicit TCachedGlyphSource(const TLogFontA& logFont);
    TTextMetric TextMetrics() const override;
    void LoadGlyph(char32_t ch, bool flipY, TGlyphData& glyph) const override;
    std::vector<TKerningPair> KerningPairs() const override;
    std::shared_ptr<const std::vector<TKerningPair>> SortedKerningPairs() const override;
    bool ShapeLine(const QString& text, Qt::LayoutDirection direction, bool flipY, TGlyphRun& run,
        TGPPointF& position) const override;
    REAL BoxAdvance(const QString& text, int at, bool first) const override;

    // The program-wide entry of its font: the same entry, the same glyphs.
    const std::shared_ptr<TTextCacheFont>& Entry() const { return m_entry; }

private:
    const std::shared_ptr<TGdiFont>& Font() const;
    TLogFontA m_logFont;
    mutable std::shared_ptr<TGdiFont> m_font; // made when a glyph is not cached yet
    std::shared_ptr<TTextCacheFont> m_entry;
};

// Adds a native outline buffer (polygons of lines and quadratic splines, 16.16 points) to the
// path, one closed figure per polygon; parsing stops at anything that is not a polygon.
void AddNativeOutline(const uint8_t* buffer, uint32_t size, TGPGraphicsPath& path);

// Glyphs looked up so far, by character; an entry stays where it is until the cache goes.
class TGPGlyphCache {
public:
    TGlyphData* Find(char32_t ch) const
    {
        const auto it = m_glyphs.find(ch);
        return it == m_glyphs.end() ? nullptr : it->second.get();
    }
    TGlyphData* Add(std::unique_ptr<TGlyphData> glyph);
    size_t Count() const { return m_glyphs.size(); }

private:
    std::unordered_map<char32_t, std::unique_ptr<TGlyphData>> m_glyphs;
};

// Kerning pairs of a font, sorted for a binary search; the text cache's table is shared, and so
// is where each first character of Latin-1 starts in it (found once a thread and table).
class TETKernings {
public:
    void Share(std::shared_ptr<const std::vector<TKerningPair>> sortedPairs);
    int Amount(char32_t first, char32_t second) const;
    int Count() const { return m_pairs ? int(m_pairs->size()) : 0; }
    void Clear()
    {
        m_pairs.reset();
        m_firstAt.reset();
    }

    // By first character below 256: where its pairs start, and for 256 the end of theirs.
    using TFirstAt = std::array<uint32_t, 257>;

private:
    std::shared_ptr<const std::vector<TKerningPair>> m_pairs;
    std::shared_ptr<const TFirstAt> m_firstAt;
};

class TGPGraphicsText {
public:
    TGPGraphicsText() = default;
    virtual ~TGPGraphicsText() = default;

    // Takes the logical font's glyphs and kerning pairs from the text cache.
    void SetFont(const TLogFontA& logFont, bool flipY = true);
    // The same with another glyph source (null: no font, empty glyphs).
    void SetGlyphSource(std::unique_ptr<TGlyphSource> source, bool flipY = true);

    TGlyphData* GetGlyph(char32_t ch);
    // Kerning of the pair plus the advance of ch.
    REAL GetAdvance(char32_t prev, char32_t ch);
    // The same for ch at `at` in a text: a box (TGlyphData::Box) takes the room a shaped line
    // gives it there.
    REAL GetAdvanceIn(const QString& text, int at, char32_t prev, char32_t ch);
    // Adds the glyph at position, then advances position by the glyph advance and the kerning
    // of (ch, next).
    void AddGlyph(char32_t ch, char32_t next, TGPGraphicsPath& path, TGPPointF& position);
    void AddGlyph(char32_t ch, char32_t next, TGlyphRun& run, TGPPointF& position);
    // Adds a line that needs shaping (NeedsShaping) as the glyph source shapes it, in the
    // direction of its paragraph; false, with nothing added, where the source cannot.
    bool AddShapedLine(const QString& text, TGlyphRun& run, TGPPointF& position,
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);
    TTextMetric TextMetrics() const;

    bool FlipY = true;
    TETKernings Kernings;

protected:
    TGlyphData* LoadGlyph(char32_t ch);
    std::unique_ptr<TGlyphSource> m_source;

private:
    TGPGlyphCache& Glyphs();
    // The glyphs of a font of the text cache are the thread's, shared by every text of that
    // font and direction (a merge lays out every card's texts anew); another source's are the
    // text's own (m_own), which also takes what a full shared cache has no room for.
    std::shared_ptr<TGPGlyphCache> m_glyphs;
    std::thread::id m_glyphsThread;
    bool m_glyphsFlipY = true;
    TGPGlyphCache m_own;
};

// Break classes of the line breaker; used as bit sets: 8 adds a hyphen, 2 justifies,
// 4 skips the character at the start of the next line.
enum : int {
    bcNone = 0,
    bcCut = 1,
    bcAfterHyphen = 3,
    bcLineFeed = 4,
    bcParagraph = 5,
    bcBlank = 7,
    bcHyphenMark = 11
};

enum : uint8_t { laLeft = 0, laCenter = 1, laRight = 2, laJustified = 3, laBlockFill = 4 };

// One laid-out line of the strip layout: where it goes.
struct TBTStrip {
    REAL X = 0;
    REAL Y = 0; // baseline
    REAL Width = 0;
};
using TBTStrips = std::vector<TBTStrip>;

class TGPBlockText : public TGPGraphicsText {
public:
    REAL MinSqueeze = 0.99f;
    REAL MaxStretch = 1.02f;
    char16_t HyphenChar = u'-';
    uint8_t LayoutAlignment = laJustified;

    virtual int GetBreakClass(char32_t previous, char32_t ch) const;
    // Position is 0-based here; the character before it counts as previous.
    virtual int GetBreakClassAt(const QString& text, int position) const;

    // Where set, LayoutInRect gives outlines only to the lines whose ink reaches into this
    // rectangle (in the text's final place); the others are broken and measured only, so that
    // the bounds and the vertical alignment stay those of the whole text.
    std::optional<TGPRectF> OutlinesWithin;
    // After LayoutInRect: whether lines were left without outlines; the glyphs of the lines that
    // have outlines, in order, where lines were left out or the text fills the area.
    bool LinesLeftOut = false;
    QString OutlinedGlyphs;
    // After LayoutInRect: the lines that have outlines, in order, each with the glyphs it shows
    // and how many of the path's marked sections are its letters.
    std::vector<TGPLetterLine> LetterLines;
    // Where set, LayoutInRect adds no outline to the path but lists where each letter with ink
    // stands in LetterPlaces, in the lines' order (LetterLines count places for outlines);
    // PlacesMissing where a line could not be placed glyph by glyph (a shaped line).
    bool PlacesOnly = false;
    std::vector<TGlyphPlace> LetterPlaces;
    bool PlacesMissing = false;

    // Lays the text into the rectangle and adds the outlines to path. Returns the position in
    // the laid-out text (after the fill text's line ends were replaced) where layout stopped.
    int LayoutInRect(TGPGraphicsPath& path, const QString& text, REAL& lineHeight, TGPRectF& bounds,
        const QString& lineBreakText, bool textFill, bool varCharWidth, bool addDescent, int vertAlignment,
        uint8_t alignment, const TGPRectF& rect);

protected:
    struct TLayoutInput {
        QString Text;
        bool TextFill = false;
        bool FillSeparatorEmpty = true;
        bool VarCharWidth = false;
        bool StripMode = false; // lines are strips: no empty-line forcing, fill end is a paragraph end
    };
    struct TLayoutResult {
        int Position = 0;
        bool LastLineDescends = false;
        bool AnyLine = false;
    };
    // A placed line as the rectangle layout placed it, to be given its outlines later.
    struct TLaidLine {
        QString Chars;
        int Class = bcParagraph;
        REAL Indent = 0;
        REAL BaselineY = 0;
        TGPRectF Ink;
        size_t Outlines = 0; // marked sections its letters added
        Qt::LayoutDirection Direction = Qt::LeftToRight; // of its paragraph
    };
    // Rectangle layout: lines of width w from baseline firstY down, one line height apart. Lines
    // with ink are listed in laidLines where asked for.
    TLayoutResult LayoutLines(TGlyphRun& out, const TLayoutInput& in, REAL w, REAL lineHeight, REAL firstY,
        REAL maxY, std::vector<TLaidLine>* laidLines = nullptr);
    // Strip layout: one line per strip, in order.
    TLayoutResult LayoutStrips(TGlyphRun& out, const TLayoutInput& in, const TBTStrips& strips);

    // The outlines of the laid lines whose ink, moved by (rect.X, dy), reaches into
    // OutlinesWithin, in their final place.
    TGlyphRun OutlinedLines(const std::vector<TLaidLine>& lines, bool varCharWidth, const TGPRectF& rect,
        REAL dy, REAL lineHeight);
    // Whether the ink of every laid line, moved by (rect.X, dy), reaches into OutlinesWithin.
    bool EveryLineWithin(const std::vector<TLaidLine>& lines, const TGPRectF& rect, REAL dy) const;
    // Notes a line that has its outlines (or places): its glyphs and where its letters are.
    void NoteOutlinedLine(const TLaidLine& line, size_t outlines, REAL em, REAL dy);

    static QString PrepareFillText(const QString& text, const QString& lineBreakText, bool textFill);

private:
    class TLineBreaker;
    friend class TLineBreaker;
};
