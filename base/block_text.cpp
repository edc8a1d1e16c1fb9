#include "base/block_text.h"

#include "base/text_cache.h"
#include "platform/gdiplus/gp_font.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

double Fixed16(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4); // little-endian, as GDI lays it out
    return v / 65536.0;
}

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

TGPPointF PointFx(const uint8_t* p)
{
    return TGPPointF(REAL(Fixed16(p)), REAL(Fixed16(p + 4)));
}

} // namespace

// ---- glyph sources --------------------------------------------------------------------------

TTextMetric TGdiGlyphSource::TextMetrics() const
{
    return m_font ? m_font->GetTextMetrics() : TTextMetric();
}

std::vector<TKerningPair> TGdiGlyphSource::KerningPairs() const
{
    return m_font ? m_font->GetKerningPairs() : std::vector<TKerningPair>();
}

std::shared_ptr<const std::vector<TKerningPair>> TGlyphSource::SortedKerningPairs() const
{
    auto pairs = std::make_shared<std::vector<TKerningPair>>(KerningPairs());
    std::sort(pairs->begin(), pairs->end(), KerningPairOrder);
    return pairs;
}

TCachedGlyphSource::TCachedGlyphSource(const TLogFontA& logFont)
    : m_logFont(logFont)
    , m_entry(TTextCache::Instance().Find(logFont))
{
    if (!m_entry)
        m_entry = TTextCache::Instance().Font(logFont, *Font());
}

const std::shared_ptr<TGdiFont>& TCachedGlyphSource::Font() const
{
    if (!m_font)
        m_font = CreateFontIndirect(m_logFont);
    return m_font;
}

TTextMetric TCachedGlyphSource::TextMetrics() const
{
    return m_entry->Metrics;
}

std::vector<TKerningPair> TCachedGlyphSource::KerningPairs() const
{
    return *m_entry->Kerning;
}

std::shared_ptr<const std::vector<TKerningPair>> TCachedGlyphSource::SortedKerningPairs() const
{
    return m_entry->Kerning;
}

void TCachedGlyphSource::LoadGlyph(char32_t ch, bool flipY, TGlyphData& glyph) const
{
    TCachedGlyph cached;
    if (!m_entry->FindGlyph(ch, flipY, cached)) {
        TGdiGlyphSource(Font()).LoadGlyph(ch, flipY, glyph);
        if (!glyph.Path)
            glyph.Path = std::make_shared<const TGPGraphicsPath>();
        glyph.Path->GetBounds(&glyph.Ink);
        glyph.InkKnown = true;
        cached.Path = glyph.Path;
        cached.Ink = glyph.Ink;
        cached.BlackBox = glyph.BlackBox;
        cached.Advance = glyph.Advance;
        cached.Box = glyph.Box;
        m_entry->StoreGlyph(ch, flipY, cached);
        return;
    }
    glyph.BlackBox = cached.BlackBox;
    glyph.Advance = cached.Advance;
    glyph.Box = cached.Box;
    glyph.Path = std::move(cached.Path);
    glyph.Ink = cached.Ink;
    glyph.InkKnown = true;
}

bool TCachedGlyphSource::ShapeLine(
    const QString& text, Qt::LayoutDirection direction, bool flipY, TGlyphRun& run, TGPPointF& position) const
{
    return TGdiGlyphSource(Font()).ShapeLine(text, direction, flipY, run, position);
}

REAL TCachedGlyphSource::BoxAdvance(const QString& text, int at, bool first) const
{
    // From the entry: a layout makes its font only where a glyph is not cached yet.
    return REAL(BoxAdvanceAt(text, at, first, m_entry->MissingAdvance, m_entry->EmHeight));
}

REAL TGdiGlyphSource::BoxAdvance(const QString& text, int at, bool first) const
{
    return m_font ? REAL(m_font->BoxAdvance(text, at, first)) : -1;
}

bool TGdiGlyphSource::ShapeLine(
    const QString& text, Qt::LayoutDirection direction, bool flipY, TGlyphRun& run, TGPPointF& position) const
{
    if (!m_font)
        return false;
    double advance = 0;
    const std::vector<TShapedGlyph> glyphs = m_font->ShapeLine(text, &advance, direction);
    if (glyphs.empty())
        return false;
    for (const TShapedGlyph& glyph : glyphs) {
        const QPainterPath& outline = glyph.Face->GlyphPath(glyph.Glyph);
        if (outline.isEmpty())
            continue;
        const qreal y = flipY ? 1 : -1; // Qt's outlines are y down
        const QTransform place(glyph.Scale, 0, 0, y * glyph.Scale, position.X + glyph.Origin.x(),
            position.Y + y * glyph.Origin.y());
        if (run.Kind() == TGlyphRun::InkOnly) { // the face keeps the outline and its bounds
            run.AppendInk(TGPRectF::FromQ(place.mapRect(outline.boundingRect())));
            continue;
        }
        TGPGraphicsPath path = TGPGraphicsPath::FromQPainterPath(place.map(outline), FillModeWinding);
        path.SetMarker();
        run.Append(path);
    }
    position.X += REAL(advance);
    return true;
}

void TGdiGlyphSource::LoadGlyph(char32_t ch, bool flipY, TGlyphData& glyph) const
{
    static const TMat2 flip = TMat2::Make(1, 0, 0, -1);
    static const TMat2 identity = TMat2::Make(1, 0, 0, 1);
    auto path = std::make_shared<TGPGraphicsPath>();
    glyph.Path = path;
    if (!m_font)
        return;
    const TMat2* matrix = flipY ? &flip : &identity;
    TGlyphMetrics gm;
    const uint32_t format = GGO_NATIVE | GGO_UNHINTED;
    const uint32_t size = m_font->GetGlyphOutline(ch, format, &gm, 0, nullptr, matrix);
    if (size == GDI_ERROR)
        return;
    glyph.BlackBox = TGPPointF(REAL(gm.gmBlackBoxX), REAL(gm.gmBlackBoxY));
    glyph.Advance = TGPPointF(gm.gmCellIncX, gm.gmCellIncY);
    glyph.Box = m_font->IsBox(ch);
    if (size == 0)
        return;
    std::vector<uint8_t> buffer(size);
    if (m_font->GetGlyphOutline(ch, format, &gm, size, buffer.data(), matrix) == GDI_ERROR)
        return;
    AddNativeOutline(buffer.data(), size, *path);
    path->SetMarker();
}

void AddNativeOutline(const uint8_t* buffer, uint32_t size, TGPGraphicsPath& path)
{
    uint32_t at = 0;
    while (at + kPolygonHeaderSize <= size) {
        const uint32_t polygonSize = Le32(buffer + at);
        if (Le32(buffer + at + 4) != TT_POLYGON_TYPE || polygonSize < kPolygonHeaderSize
            || polygonSize > size - at)
            break;
        const uint32_t end = at + polygonSize;
        TGPPointF current = PointFx(buffer + at + 8);
        path.StartFigure();
        uint32_t rec = at + kPolygonHeaderSize;
        bool any = false;
        while (rec + kCurveHeaderSize <= end) {
            const uint16_t type = Le16(buffer + rec);
            const uint32_t count = Le16(buffer + rec + 2);
            const uint32_t pointsAt = rec + kCurveHeaderSize;
            if (uint64_t(pointsAt) + uint64_t(count) * kPointFxSize > end)
                break;
            if (type == TT_PRIM_LINE) {
                for (uint32_t i = 0; i < count; ++i) {
                    const TGPPointF p = PointFx(buffer + pointsAt + i * kPointFxSize);
                    path.AddLine(current, p);
                    current = p;
                    any = true;
                }
            } else if (type == TT_PRIM_QSPLINE && count >= 2) {
                for (uint32_t i = 0; i + 1 < count; ++i) {
                    const TGPPointF b = PointFx(buffer + pointsAt + i * kPointFxSize);
                    const TGPPointF next = PointFx(buffer + pointsAt + (i + 1) * kPointFxSize);
                    const TGPPointF c
                        = i + 2 == count ? next : TGPPointF((b.X + next.X) / 2, (b.Y + next.Y) / 2);
                    const TGPPointF c1(
                        current.X + 2.0f / 3 * (b.X - current.X), current.Y + 2.0f / 3 * (b.Y - current.Y));
                    const TGPPointF c2(b.X + 1.0f / 3 * (c.X - b.X), b.Y + 1.0f / 3 * (c.Y - b.Y));
                    path.AddBezier(current, c1, c2, c);
                    current = c;
                    any = true;
                }
            }
            rec = pointsAt + count * kPointFxSize;
        }
        if (any)
            path.CloseFigure();
        at = end;
    }
}

// ---- glyph runs ------------------------------------------------------------------------------

void TGlyphRun::Unite(const TGPRectF& r)
{
    const REAL left = std::min(m_ink.X, r.X), top = std::min(m_ink.Y, r.Y);
    const REAL right = std::max(m_ink.GetRight(), r.GetRight()),
               bottom = std::max(m_ink.GetBottom(), r.GetBottom());
    m_ink = TGPRectF(left, top, right - left, bottom - top);
}

void TGlyphRun::Append(const TGlyphData& glyph, const TGPPointF& at)
{
    const TGPGraphicsPath& path = *glyph.Path;
    if (path.GetPointCount() == 0)
        return;
    if (KeepsPoints()) {
        for (const TGPPointF& p : path.Points())
            m_points.emplace_back(p.X + at.X, p.Y + at.Y);
        m_types.insert(m_types.end(), path.Types().begin(), path.Types().end());
    } else if (m_kind == Places) {
        m_places.push_back({ glyph.CharCode, at, 1 });
    }
    const TGPRectF ink(glyph.Ink.X + at.X, glyph.Ink.Y + at.Y, glyph.Ink.Width, glyph.Ink.Height);
    if (m_hasInk)
        Unite(ink);
    else
        m_ink = ink;
    m_hasInk = true;
}

size_t TGlyphRun::MarkerCount() const
{
    if (m_kind == Places)
        return m_places.size();
    return size_t(std::count_if(
        m_types.begin(), m_types.end(), [](uint8_t type) { return (type & PathPointTypePathMarker) != 0; }));
}

void TGlyphRun::Append(const TGlyphRun& run)
{
    m_placesComplete = m_placesComplete && run.m_placesComplete;
    if (run.IsEmpty())
        return;
    if (KeepsPoints()) {
        m_points.insert(m_points.end(), run.m_points.begin(), run.m_points.end());
        m_types.insert(m_types.end(), run.m_types.begin(), run.m_types.end());
    }
    m_places.insert(m_places.end(), run.m_places.begin(), run.m_places.end());
    if (m_hasInk)
        Unite(run.m_ink);
    else
        m_ink = run.m_ink;
    m_hasInk = true;
}

void TGlyphRun::Append(const TGPGraphicsPath& outline)
{
    if (outline.GetPointCount() == 0)
        return;
    TGPRectF ink;
    outline.GetBounds(&ink);
    m_placesComplete = m_placesComplete && m_kind != Places;
    if (KeepsPoints()) {
        m_points.insert(m_points.end(), outline.Points().begin(), outline.Points().end());
        m_types.insert(m_types.end(), outline.Types().begin(), outline.Types().end());
    }
    AppendInk(ink);
}

void TGlyphRun::AppendInk(const TGPRectF& ink)
{
    if (m_hasInk)
        Unite(ink);
    else
        m_ink = ink;
    m_hasInk = true;
}

void TGlyphRun::Transform(REAL scaleX, REAL dx, REAL dy)
{
    for (TGPPointF& p : m_points) {
        p.X = p.X * scaleX + dx;
        p.Y += dy;
    }
    for (TGlyphPlace& place : m_places) {
        place.At = TGPPointF(place.At.X * scaleX + dx, place.At.Y + dy);
        place.ScaleX *= scaleX;
    }
    m_ink = TGPRectF(m_ink.X * scaleX + dx, m_ink.Y + dy, m_ink.Width * scaleX, m_ink.Height);
}

void TGlyphRun::AddTo(TGPGraphicsPath& path) const
{
    if (m_points.empty())
        return;
    const TGPGraphicsPath run(m_points.data(), m_types.data(), int(m_points.size()));
    path.AddPath(&run, false);
}

void TGlyphRun::MoveInto(TGPGraphicsPath& path)
{
    if (path.GetPointCount() > 0) {
        AddTo(path);
    } else {
        const FillMode mode = path.GetFillMode();
        path = TGPGraphicsPath(std::move(m_points), std::move(m_types), mode);
    }
    m_points.clear();
    m_types.clear();
    m_places.clear();
    m_hasInk = false;
}

void TGlyphRun::Reserve(size_t points)
{
    m_points.reserve(points);
    m_types.reserve(points);
}

// ---- cache and kerning ----------------------------------------------------------------------

TGlyphData* TGPGlyphCache::Add(std::unique_ptr<TGlyphData> glyph)
{
    // A character looked up twice keeps its first glyph: others may point at it.
    const char32_t ch = glyph->CharCode;
    return m_glyphs.try_emplace(ch, std::move(glyph)).first->second.get();
}

namespace {

// The glyphs of a font of the text cache in one direction, for the calling thread: a glyph is
// looked up once a thread, not once a layout. Kept for a bounded number of fonts, each up to
// the text cache's own bound of glyphs; a table let go stays with the texts still holding it.
constexpr size_t SharedGlyphFonts = 64;
constexpr size_t SharedGlyphsPerFont = 8192;

std::shared_ptr<TGPGlyphCache> ThreadGlyphCache(const TGlyphSource* source, bool flipY)
{
    const auto* cached = dynamic_cast<const TCachedGlyphSource*>(source);
    if (!cached || !cached->Entry())
        return nullptr;
    struct TShared {
        std::shared_ptr<TTextCacheFont> Entry; // keeps its address from being another font's
        std::shared_ptr<TGPGlyphCache> Glyphs;
    };
    thread_local std::map<std::pair<const TTextCacheFont*, bool>, TShared> fonts;
    const std::pair key(cached->Entry().get(), flipY);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        if (fonts.size() >= SharedGlyphFonts)
            fonts.clear();
        it = fonts.emplace(key, TShared { cached->Entry(), std::make_shared<TGPGlyphCache>() }).first;
    }
    return it->second.Glyphs;
}

} // namespace

void TETKernings::Share(std::shared_ptr<const std::vector<TKerningPair>> sortedPairs)
{
    m_pairs = std::move(sortedPairs);
    m_firstAt.reset();
    if (!m_pairs || m_pairs->empty())
        return;
    // Every text of a card shares its font's table anew: the starts are found once, for the
    // latest tables of the thread, each held with its table so that no other takes its address.
    struct TKnown {
        std::shared_ptr<const std::vector<TKerningPair>> Pairs;
        std::shared_ptr<const TFirstAt> FirstAt;
    };
    thread_local std::array<TKnown, 8> known;
    thread_local size_t next = 0;
    for (const TKnown& k : known)
        if (k.Pairs == m_pairs) {
            m_firstAt = k.FirstAt;
            return;
        }
    auto firstAt = std::make_shared<TFirstAt>();
    const std::vector<TKerningPair>& pairs = *m_pairs;
    size_t at = 0;
    for (uint32_t first = 0; first <= 256; ++first) {
        while (at < pairs.size() && pairs[at].wFirst < first)
            ++at;
        (*firstAt)[first] = uint32_t(at);
    }
    m_firstAt = firstAt;
    known[next++ % known.size()] = { m_pairs, m_firstAt };
}

int TETKernings::Amount(char32_t first, char32_t second) const
{
    // Pairs are of the font's character set, all in the BMP.
    if (!m_pairs || m_pairs->empty() || first > 0xFFFF || second > 0xFFFF)
        return 0;
    // KerningPairOrder as one number, inline: a line of a merge asks for every pair of letters,
    // among the pairs of its first letter where their place is known.
    auto begin = m_pairs->begin(), end = m_pairs->end();
    if (m_firstAt && first < 256) {
        begin = m_pairs->begin() + (*m_firstAt)[first];
        end = m_pairs->begin() + (*m_firstAt)[first + 1];
    }
    const quint32 key = quint32(first) << 16 | quint32(second);
    const auto it = std::lower_bound(begin, end, key,
        [](const TKerningPair& pair, quint32 k) { return (quint32(pair.wFirst) << 16 | quint32(pair.wSecond)) < k; });
    return it != end && it->wFirst == first && it->wSecond == second ? it->iKernAmount : 0;
}

// ---- graphics text --------------------------------------------------------------------------

void TGPGraphicsText::SetFont(const TLogFontA& logFont, bool flipY)
{
    SetGlyphSource(std::make_unique<TCachedGlyphSource>(logFont), flipY);
}

void TGPGraphicsText::SetGlyphSource(std::unique_ptr<TGlyphSource> source, bool flipY)
{
    FlipY = flipY;
    m_glyphs.reset();
    m_glyphsThread = std::thread::id();
    m_own = TGPGlyphCache();
    Kernings.Clear();
    m_source = std::move(source);
    if (m_source)
        Kernings.Share(m_source->SortedKerningPairs());
}

TGPGlyphCache& TGPGraphicsText::Glyphs()
{
    const std::thread::id thread = std::this_thread::get_id();
    if (m_glyphsThread != thread || m_glyphsFlipY != FlipY) {
        m_glyphs = ThreadGlyphCache(m_source.get(), FlipY);
        m_glyphsThread = thread;
        m_glyphsFlipY = FlipY;
    }
    return m_glyphs ? *m_glyphs : m_own;
}

TGlyphData* TGPGraphicsText::GetGlyph(char32_t ch)
{
    TGPGlyphCache& glyphs = Glyphs();
    if (TGlyphData* glyph = glyphs.Find(ch))
        return glyph;
    if (TGlyphData* glyph = &glyphs != &m_own ? m_own.Find(ch) : nullptr)
        return glyph;
    return LoadGlyph(ch);
}

TGlyphData* TGPGraphicsText::LoadGlyph(char32_t ch)
{
    auto glyph = std::make_unique<TGlyphData>();
    glyph->CharCode = ch;
    if (m_source)
        m_source->LoadGlyph(ch, FlipY, *glyph);
    if (!glyph->Path)
        glyph->Path = std::make_shared<const TGPGraphicsPath>();
    if (!glyph->InkKnown)
        glyph->Path->GetBounds(&glyph->Ink);
    TGPGlyphCache& glyphs = Glyphs();
    return &glyphs != &m_own && glyphs.Count() < SharedGlyphsPerFont ? glyphs.Add(std::move(glyph))
                                                                     : m_own.Add(std::move(glyph));
}

REAL TGPGraphicsText::GetAdvance(char32_t prev, char32_t ch)
{
    return REAL(Kernings.Amount(prev, ch)) + GetGlyph(ch)->Advance.X;
}

REAL TGPGraphicsText::GetAdvanceIn(const QString& text, int at, char32_t prev, char32_t ch)
{
    const TGlyphData* glyph = GetGlyph(ch);
    if (glyph->Box && m_source) {
        const REAL box = m_source->BoxAdvance(text, at, prev == 0 || !GetGlyph(prev)->Box);
        if (box >= 0)
            return REAL(Kernings.Amount(prev, ch)) + box;
    }
    return REAL(Kernings.Amount(prev, ch)) + glyph->Advance.X;
}

void TGPGraphicsText::AddGlyph(char32_t ch, char32_t next, TGlyphRun& run, TGPPointF& position)
{
    const TGlyphData* glyph = GetGlyph(ch);
    run.Append(*glyph, position);
    position.X += glyph->Advance.X + REAL(Kernings.Amount(ch, next));
    position.Y += glyph->Advance.Y;
}

void TGPGraphicsText::AddGlyph(char32_t ch, char32_t next, TGPGraphicsPath& path, TGPPointF& position)
{
    TGlyphRun run;
    AddGlyph(ch, next, run, position);
    run.AddTo(path);
}

bool TGPGraphicsText::AddShapedLine(
    const QString& text, TGlyphRun& run, TGPPointF& position, Qt::LayoutDirection direction)
{
    return m_source && m_source->ShapeLine(text, direction, FlipY, run, position);
}

TTextMetric TGPGraphicsText::TextMetrics() const
{
    return m_source ? m_source->TextMetrics() : TTextMetric();
}
