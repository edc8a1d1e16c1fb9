#include "platform/gdi/gdi_font.h"

#include "platform/filer/cp1252.h"
#include "platform/gdiplus/gp_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <QTransform>

TFixed TFixed::FromDouble(double v)
{
    const int32_t raw = int32_t(std::lround(std::clamp(v, -32768.0, 32767.99998) * 65536.0));
    TFixed f;
    f.fract = uint16_t(uint32_t(raw) & 0xFFFF);
    f.value = int16_t(raw >> 16);
    return f;
}

QByteArray LogFontFaceName(const QString& name)
{
    return EncodeWindows1252(name).left(31);
}

TMat2 TMat2::Make(double m11, double m12, double m21, double m22)
{
    return { TFixed::FromDouble(m11), TFixed::FromDouble(m12), TFixed::FromDouble(m21),
        TFixed::FromDouble(m22) };
}

namespace {

// Maps font units (y down, as Qt hands out outlines) into GDI's y-up glyph space, through the
// caller's matrix.
struct TOutlineTransform {
    double Scale = 1;
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1;
    QPointF Map(const QPointF& p) const
    {
        const double gx = p.x() * Scale;
        const double gy = -p.y() * Scale;
        return QPointF(M11 * gx + M21 * gy, M12 * gx + M22 * gy);
    }
};

class TOutlineWriter {
public:
    void BeginPolygon(const QPointF& start)
    {
        m_polygonStart = m_bytes.size();
        PutU32(0); // byte size, patched by EndPolygon
        PutU32(TT_POLYGON_TYPE);
        PutPoint(start);
        m_start = m_current = start;
        m_curveStart = -1;
    }
    void LineTo(const QPointF& p)
    {
        if (m_curveType != TT_PRIM_LINE)
            BeginCurve(TT_PRIM_LINE);
        AddPoint(p);
    }
    // One quadratic segment as its own record, so that its end point is explicit.
    void QuadTo(const QPointF& control, const QPointF& end)
    {
        BeginCurve(TT_PRIM_QSPLINE);
        AddPoint(control);
        AddPoint(end);
        m_curveType = 0;
    }
    void CubicTo(const QPointF& c1, const QPointF& c2, const QPointF& end)
    {
        if (m_curveType != TT_PRIM_CSPLINE)
            BeginCurve(TT_PRIM_CSPLINE);
        AddPoint(c1);
        AddPoint(c2);
        AddPoint(end);
    }
    const QPointF& Current() const { return m_current; }
    const QPointF& Start() const { return m_start; }
    void EndPolygon()
    {
        if (m_polygonStart < 0)
            return;
        PatchU32(m_polygonStart, uint32_t(m_bytes.size() - m_polygonStart));
        m_polygonStart = -1;
        m_curveStart = -1;
        m_curveType = 0;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    void BeginCurve(uint16_t type)
    {
        m_curveStart = m_bytes.size();
        m_curveType = type;
        PutU16(type);
        PutU16(0);
    }
    void AddPoint(const QPointF& p)
    {
        PutPoint(p);
        const uint16_t count = uint16_t(ReadU16(m_curveStart + 2) + 1);
        m_bytes[m_curveStart + 2] = uint8_t(count & 0xFF);
        m_bytes[m_curveStart + 3] = uint8_t(count >> 8);
        m_current = p;
    }
    void PutU16(uint16_t v)
    {
        m_bytes.push_back(uint8_t(v & 0xFF));
        m_bytes.push_back(uint8_t(v >> 8));
    }
    void PutU32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void PutFixed(double v)
    {
        const TFixed f = TFixed::FromDouble(v);
        PutU16(f.fract);
        PutU16(uint16_t(f.value));
    }
    void PutPoint(const QPointF& p)
    {
        PutFixed(p.x());
        PutFixed(p.y());
    }
    uint16_t ReadU16(qsizetype at) const { return uint16_t(m_bytes[at] | (m_bytes[at + 1] << 8)); }
    void PatchU32(qsizetype at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = uint8_t(v >> (8 * i));
    }

    std::vector<uint8_t> m_bytes;
    qsizetype m_polygonStart = -1;
    qsizetype m_curveStart = -1;
    uint16_t m_curveType = 0;
    QPointF m_start, m_current;
};

QPointF Lerp(const QPointF& a, const QPointF& b, double t)
{
    return a + (b - a) * t;
}

// A cubic as quadratic segments. Cubics that came from quadratic TrueType outlines (Qt
// raises them by one degree) give back their quadratic exactly; others are split until the
// two quadratic controls that the ends predict agree within the tolerance.
void AddCubicAsQuads(TOutlineWriter& w, const QPointF& p0, const QPointF& c1, const QPointF& c2,
    const QPointF& p3, double tolerance, int depth)
{
    const QPointF q1 = p0 + (c1 - p0) * 1.5;
    const QPointF q2 = p3 + (c2 - p3) * 1.5;
    const QPointF d = q1 - q2;
    if (depth >= 6 || std::hypot(d.x(), d.y()) <= tolerance) {
        w.QuadTo((q1 + q2) / 2, p3);
        return;
    }
    const QPointF a = Lerp(p0, c1, 0.5), b = Lerp(c1, c2, 0.5), c = Lerp(c2, p3, 0.5);
    const QPointF ab = Lerp(a, b, 0.5), bc = Lerp(b, c, 0.5), mid = Lerp(ab, bc, 0.5);
    AddCubicAsQuads(w, p0, a, ab, mid, tolerance, depth + 1);
    AddCubicAsQuads(w, mid, bc, c, p3, tolerance, depth + 1);
}

std::vector<uint8_t> BuildOutline(const QPainterPath& path, const TOutlineTransform& tf, bool quadratic)
{
    TOutlineWriter w;
    bool open = false;
    auto close = [&] {
        if (open)
            w.EndPolygon();
        open = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = tf.Map(e);
        if (e.isMoveTo()) {
            close();
            w.BeginPolygon(p);
            open = true;
        } else if (e.isLineTo()) {
            // The closing line back to the start is implied by every polygon.
            const bool lastOfFigure = i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo();
            if (!(lastOfFigure && std::abs(p.x() - w.Start().x()) < 1e-9
                    && std::abs(p.y() - w.Start().y()) < 1e-9))
                w.LineTo(p);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            const QPointF c2 = tf.Map(path.elementAt(i + 1));
            const QPointF end = tf.Map(path.elementAt(i + 2));
            if (quadratic)
                AddCubicAsQuads(w, w.Current(), p, c2, end, 0.01, 0);
            else
                w.CubicTo(p, c2, end);
            i += 2;
        }
    }
    close();
    return w.Bytes();
}

// Ink bounds (curves by their extent, not their control points).
QRectF TransformedBounds(const QPainterPath& path, const TOutlineTransform& tf)
{
    const QTransform t(tf.M11 * tf.Scale, tf.M12 * tf.Scale, -tf.M21 * tf.Scale, -tf.M22 * tf.Scale, 0, 0);
    return t.map(path).boundingRect();
}

} // namespace

TGdiFont::TGdiFont(const TLogFontA& logFont)
    : m_logFont(logFont)
{
    m_family = ResolveFontFamily(DecodeWindows1252(logFont.FaceName)).Family;
    const TFontFace& face = Face();
    m_valid = face.IsValid();
    m_mappedSymbol = face.SymbolMap() != nullptr;
    if (!m_valid)
        return;
    const QRawFont& raw = face.Raw();
    m_metrics = ReadFaceMetrics(
        raw.fontTable("OS/2"), raw.fontTable("hhea"), raw.fontTable("head"), raw.fontTable("post"));
    m_metrics.UnitsPerEm = int(face.UnitsPerEm());
    TakeFaceMetricsWithoutTables(raw);
    const TFontClassFacts facts = FontClassOfFace(face);
    m_familyClass = facts.FamilyClass;
    m_symbol = facts.Symbol;
    m_trueType = face.HasOutlineTables();
    const int cell = m_metrics.WinAscent + m_metrics.WinDescent;
    if (logFont.Height < 0)
        m_scale = double(-int64_t(logFont.Height)) / m_metrics.UnitsPerEm;
    else if (logFont.Height > 0)
        m_scale = double(logFont.Height) / cell;
    else
        m_scale = 16.0 / cell; // GDI's default cell height on a 96-dpi screen
}

// A Type 1 face has no metric tables; its own metrics, as the font engine reads them from the
// face, stand in for them instead of a guessed cell, which gave script faces a pitch of 3 em.
void TGdiFont::TakeFaceMetricsWithoutTables(const QRawFont& raw)
{
    if (m_metrics.HasOs2 || m_metrics.HheaAscender != 0 || m_metrics.HheaDescender != 0)
        return;
    const int ascent = int(std::lround(raw.ascent()));
    const int descent = int(std::lround(raw.descent()));
    if (ascent + descent <= 0)
        return;
    m_metrics.WinAscent = ascent;
    m_metrics.WinDescent = descent;
    m_metrics.HheaAscender = ascent;
    m_metrics.HheaDescender = -descent;
    m_metrics.HheaLineGap = int(std::lround(std::max<qreal>(0, raw.leading())));
}

const TFontFace& TGdiFont::Face() const
{
    return TFontFace::Get(m_family, m_logFont.Weight >= 600, m_logFont.Italic != 0);
}

bool TGdiFont::IsValid() const
{
    return m_valid;
}
bool TGdiFont::IsTrueType() const
{
    return m_trueType;
}
bool TGdiFont::IsSymbol() const
{
    return m_symbol;
}
bool TGdiFont::IsMappedSymbolFace() const
{
    return m_mappedSymbol;
}

QFont TGdiFont::ToQFont() const
{
    QFont font(IsMappedSymbolFace() ? Face().Raw().familyName() : m_family);
    font.setPixelSize(std::max(1, int(std::lround(EmHeight()))));
    font.setBold(m_logFont.Weight >= 600);
    font.setItalic(m_logFont.Italic != 0);
    font.setUnderline(m_logFont.Underline != 0);
    font.setStrikeOut(m_logFont.StrikeOut != 0);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

TTextMetric TGdiFont::GetTextMetrics() const
{
    TTextMetric tm;
    tm.tmWeight = m_logFont.Weight > 0 ? m_logFont.Weight : FW_NORMAL;
    tm.tmItalic = m_logFont.Italic;
    tm.tmUnderlined = m_logFont.Underline;
    tm.tmStruckOut = m_logFont.StrikeOut;
    if (!IsValid())
        return tm;
    const TFaceMetrics& m = m_metrics;
    tm.tmAscent = int32_t(std::lround(m.WinAscent * m_scale));
    tm.tmDescent = int32_t(std::lround(m.WinDescent * m_scale));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<int32_t>(0, tm.tmHeight - int32_t(std::lround(EmHeight())));
    const int gap = m.HheaLineGap - ((m.WinAscent + m.WinDescent) - (m.HheaAscender - m.HheaDescender));
    tm.tmExternalLeading = std::max<int32_t>(0, int32_t(std::lround(gap * m_scale)));
    tm.tmAveCharWidth = int32_t(
        std::lround((m.AvgCharWidth > 0 ? m.AvgCharWidth : GlyphAdvance(U'x') / m_scale) * m_scale));
    tm.tmMaxCharWidth = int32_t(std::lround(m.MaxAdvance * m_scale));
    tm.tmPitchAndFamily = uint8_t((m_familyClass << 4) | TMPF_VECTOR | (m_trueType ? TMPF_TRUETYPE : 0)
        | (m.FixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = m_symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
    return tm;
}

quint32 TGdiFont::GlyphIndex(char32_t ch) const
{
    if (!IsValid() || QChar::isSurrogate(ch) || ch > QChar::LastValidCodePoint)
        return 0; // half a surrogate pair has no glyph (fromUcs4 would make it U+FFFD)
    const TFontFace& face = Face();
    const QString text = QString::fromUcs4(&ch, 1);
    quint32 glyph = face.GlyphOf(text.constData(), int(text.size()));
    // Symbol fonts map their characters into the private area at U+F000.
    if (glyph == 0 && m_symbol && ch < 0x100) {
        const char16_t shifted = char16_t(0xF000 + ch);
        glyph = face.GlyphOf(reinterpret_cast<const QChar*>(&shifted), 1);
    }
    return glyph;
}

TGdiFont::TDrawnGlyph TGdiFont::DrawnGlyph(char32_t ch) const
{
    const TFontFace& face = Face();
    TDrawnGlyph drawn { &face, GlyphIndex(ch), m_scale };
    if (drawn.Glyph != 0 || m_symbol || m_mappedSymbol)
        return drawn;
    // A character the face lacks comes from the face Qt's own text takes for it, at this em.
    const TFaceGlyph fallback = GlyphWithFallback(face, m_logFont.Weight >= 600, m_logFont.Italic != 0, ch);
    if (fallback.Glyph != 0 && fallback.Face->UnitsPerEm() > 0)
        drawn = { fallback.Face, fallback.Glyph, m_scale * face.UnitsPerEm() / fallback.Face->UnitsPerEm() };
    return drawn;
}

std::vector<TShapedGlyph> TGdiFont::ShapeLine(const QString& text, double* advance, Qt::LayoutDirection direction) const
{
    if (advance)
        *advance = 0;
    if (!IsValid() || m_mappedSymbol || text.isEmpty())
        return {};
    const TFontFace& face = Face();
    const auto line = KeptShapedLine(text, m_family, face, m_logFont.Weight >= 600, m_logFont.Italic != 0, direction);
    const double perPixel = m_scale * face.UnitsPerEm() / line->Pixels;
    if (advance)
        *advance = line->Width * perPixel;
    std::vector<TShapedGlyph> glyphs = line->Glyphs;
    for (TShapedGlyph& glyph : glyphs) {
        glyph.Scale *= perPixel;
        glyph.Origin *= perPixel;
    }
    return glyphs;
}

bool TGdiFont::IsBox(char32_t ch) const
{
    return IsValid() && IsBox(ch, DrawnGlyph(ch));
}

bool TGdiFont::IsBox(char32_t ch, const TDrawnGlyph& drawn) const
{
    return !m_symbol && !m_mappedSymbol && drawn.Glyph == 0 && ShowsAsBoxWithoutFace(ch);
}

double TGdiFont::MissingAdvance() const
{
    double missing = m_missingAdvance.load(std::memory_order_relaxed);
    if (missing < 0) {
        missing = IsValid() ? MissingGlyphAdvance(Face()) : 0;
        m_missingAdvance.store(missing, std::memory_order_relaxed);
    }
    return m_scale * missing;
}

double TGdiFont::BoxAdvance(QStringView text, qsizetype at, bool first) const
{
    return BoxAdvanceAt(text, at, first, MissingAdvance(), EmHeight());
}

double TGdiFont::GlyphAdvance(char32_t ch) const
{
    if (!IsValid())
        return 0;
    // A box takes the room a shaped line gives it standing alone; the line breaker asks for its
    // room within its text (BoxAdvance).
    const TDrawnGlyph drawn = DrawnGlyph(ch);
    if (IsBox(ch, drawn)) {
        const QString one = QString::fromUcs4(&ch, 1);
        return BoxAdvance(one, 0, true);
    }
    QPointF advance;
    if (!drawn.Face->AdvancesForGlyphIndexes(&drawn.Glyph, &advance, 1, QRawFont::SeparateAdvances))
        return 0;
    return advance.x() * drawn.Scale;
}

uint32_t TGdiFont::GetGlyphOutline(char32_t ch, uint32_t format, TGlyphMetrics* metrics, uint32_t bufferSize,
    void* buffer, const TMat2* matrix) const
{
    const uint32_t kind = format & 0xFF;
    if (!metrics || (kind != GGO_METRICS && kind != GGO_NATIVE && kind != GGO_BEZIER))
        return GDI_ERROR;
    *metrics = TGlyphMetrics();
    const TDrawnGlyph drawn = IsValid() ? DrawnGlyph(ch) : TDrawnGlyph { nullptr, 0, m_scale };
    TOutlineTransform tf;
    tf.Scale = drawn.Scale;
    if (matrix) {
        tf.M11 = matrix->eM11.ToDouble();
        tf.M12 = matrix->eM12.ToDouble();
        tf.M21 = matrix->eM21.ToDouble();
        tf.M22 = matrix->eM22.ToDouble();
    }
    const QPainterPath empty;
    const QPainterPath& path = drawn.Face ? drawn.Face->GlyphPath(drawn.Glyph) : empty;

    const double advance = IsValid() ? GlyphAdvance(ch) / drawn.Scale : 0;
    const QPointF cellInc = tf.Map(QPointF(advance, 0));
    metrics->gmCellIncX = int16_t(std::clamp<long>(std::lround(cellInc.x()), -32768, 32767));
    metrics->gmCellIncY = int16_t(std::clamp<long>(std::lround(cellInc.y()), -32768, 32767));
    if (path.elementCount() == 0) {
        metrics->gmBlackBoxX = metrics->gmBlackBoxY = 1;
    } else {
        const QRectF box = TransformedBounds(path, tf);
        const long left = long(std::floor(box.left())), right = long(std::ceil(box.right()));
        const long bottom = long(std::floor(box.top())), top = long(std::ceil(box.bottom()));
        metrics->gmBlackBoxX = uint32_t(std::max(1L, right - left));
        metrics->gmBlackBoxY = uint32_t(std::max(1L, top - bottom));
        metrics->gmptGlyphOrigin = { int32_t(left), int32_t(top) };
    }
    if (kind == GGO_METRICS)
        return 0;

    const std::vector<uint8_t> bytes = BuildOutline(path, tf, kind == GGO_NATIVE);
    const uint32_t size = uint32_t(bytes.size());
    if (!buffer || bufferSize == 0)
        return size;
    if (bufferSize < size)
        return GDI_ERROR;
    if (size)
        std::memcpy(buffer, bytes.data(), size);
    return size;
}

QPainterPath TGdiFont::TextOutline(const QString& text, double* advance) const
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    if (advance)
        *advance = 0;
    if (!IsValid())
        return outline;
    double x = 0;
    for (const char32_t ch : text.toUcs4()) {
        const TDrawnGlyph drawn = DrawnGlyph(ch);
        const QPainterPath& glyph = drawn.Face->GlyphPath(drawn.Glyph);
        if (!glyph.isEmpty())
            outline.addPath(QTransform::fromScale(drawn.Scale, drawn.Scale).map(glyph).translated(x, 0));
        x += GlyphAdvance(ch);
    }
    if (advance)
        *advance = x;
    return outline;
}

std::vector<char32_t> TGdiFont::CharacterSet() const
{
    std::vector<char32_t> chars;
    if (m_symbol) {
        for (char32_t c = 0x20; c <= 0xFF; ++c) // as typed; the glyph lookup maps them to U+F0xx
            chars.push_back(c);
        return chars;
    }
    for (int b = 0x20; b <= 0xFF; ++b) {
        const char byte = char(b);
        const QString s = DecodeWindows1252(&byte, 1);
        const char32_t c = s.isEmpty() ? 0 : s.at(0).unicode();
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
            chars.push_back(c);
    }
    return chars;
}

std::vector<TKerningPair> TGdiFont::GetKerningPairs() const
{
    std::vector<TKerningPair> result;
    if (!IsValid() || IsMappedSymbolFace())
        return result; // a mapped face sets symbols of other fonts side by side, unkerned
    const std::vector<char32_t> chars = CharacterSet();
    std::multimap<uint16_t, char32_t> charsOfGlyph;
    std::vector<uint16_t> glyphs;
    for (char32_t c : chars) {
        const quint32 g = GlyphIndex(c);
        if (g == 0 || g > 0xFFFF)
            continue;
        if (!charsOfGlyph.count(uint16_t(g)))
            glyphs.push_back(uint16_t(g));
        charsOfGlyph.emplace(uint16_t(g), c);
    }
    const QRawFont& raw = Face().Raw();
    const QByteArray kern = raw.fontTable("kern");
    const TGlyphKerning pairs
        = kern.isEmpty() ? ReadGposKerning(raw.fontTable("GPOS"), glyphs) : ReadKernTable(kern);
    for (const auto& [key, amount] : pairs) {
        const auto firsts = charsOfGlyph.equal_range(key.first);
        if (firsts.first == firsts.second)
            continue;
        const auto seconds = charsOfGlyph.equal_range(key.second);
        const int32_t value = int32_t(std::lround(amount * m_scale));
        if (value == 0)
            continue;
        for (auto a = firsts.first; a != firsts.second; ++a)
            for (auto b = seconds.first; b != seconds.second; ++b)
                result.push_back({ uint16_t(a->second), uint16_t(b->second), value });
    }
    std::sort(result.begin(), result.end(), [](const TKerningPair& a, const TKerningPair& b) {
        return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
    });
    return result;
}

std::shared_ptr<TGdiFont> CreateFontIndirect(const TLogFontA& logFont)
{
    return std::make_shared<TGdiFont>(logFont);
}
