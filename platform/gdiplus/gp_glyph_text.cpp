#include "platform/gdiplus/gp_glyph_text.h"

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_text.h"
#include "platform/gdiplus/gp_thread_caches.h"

#include <QFont>
#include <QTextLayout>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// Large enough that outlines come in the face's own units for common faces.
constexpr int PdfTextProbeSize = 1000;
// Characters whose maps share their linear part within this fraction go into one glyph run:
// at 300 dpi and a 10 mm em that moves no point by a fortieth of a pixel.
constexpr qreal PdfRunLinearTolerance = 2e-4;
// Glyphs of a run whose baselines differ by less than this (units of the probe size, a
// thousandth of an em each) share the baseline.
constexpr qreal PdfRunBaselineTolerance = 0.5;

// As the drawing layer loads its faces, so that both find the same file.
QFont PdfTextFont(const TGPGlyphLetters& face, int pixelSize)
{
    QFont font(face.Family);
    font.setPixelSize(pixelSize);
    font.setBold(face.Bold);
    font.setItalic(face.Italic);
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A glyph of the face as the fit needs it: its outline and the widest triangle of points of
// its first figure, both found once.
struct TPdfGlyph {
    quint32 Index = 0; // 0: the face has no glyph for the character
    QPainterPath Outline; // font units, baseline origin, y down; no empty figures
    int FirstFigureLength = 0;
    int A = -1, B = -1, C = -1;
};

// A face at the probe size with the glyphs looked up so far. It holds a QRawFont, so it is
// the calling thread's own (see gp_thread_caches.h).
struct TPdfFaceGlyphs {
    QRawFont Raw;
    std::unordered_map<QString, TPdfGlyph> Glyphs; // entries stay where they are
};

struct TPdfFaceKey {
    QString Family;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TPdfFaceKey&) const = default;
};

size_t qHash(const TPdfFaceKey& key, size_t seed)
{
    return qHashMulti(seed, key.Family, key.Bold, key.Italic);
}

using TPdfFaceTable = QHash<TPdfFaceKey, std::shared_ptr<TPdfFaceGlyphs>>;

TPdfFaceGlyphs& PdfFaceGlyphs(const TGPGlyphLetters& face)
{
    static TPerThread<TPdfFaceTable> faces;
    std::shared_ptr<TPdfFaceGlyphs>& slot
        = faces.Local()[TPdfFaceKey { face.Family, face.Bold, face.Italic }];
    if (!slot) {
        slot = std::make_shared<TPdfFaceGlyphs>();
        slot->Raw = QRawFont::fromFont(PdfTextFont(face, PdfTextProbeSize));
    }
    return *slot;
}

QPointF PdfTextPoint(const QPainterPath& path, int i)
{
    const QPainterPath::Element e = path.elementAt(i);
    return QPointF(e.x, e.y);
}

qreal PdfTextTriangleArea(const QPointF& a, const QPointF& b, const QPointF& c)
{
    return std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
}

// Elements of the first figure.
int FirstFigureLength(const QPainterPath& path)
{
    for (int i = 1; i < path.elementCount(); ++i)
        if (path.elementAt(i).isMoveTo())
            return i;
    return path.elementCount();
}

// The font engine may end an outline with a move that starts no figure; it would widen the
// bounds the fit is checked against.
QPainterPath WithoutTrailingMoves(const QPainterPath& path)
{
    int n = path.elementCount();
    while (n > 0 && path.elementAt(n - 1).isMoveTo())
        --n;
    if (n == path.elementCount())
        return path;
    QPainterPath trimmed;
    trimmed.setFillRule(path.fillRule());
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            trimmed.moveTo(e.x, e.y);
        } else if (e.isLineTo()) {
            trimmed.lineTo(e.x, e.y);
        } else if (e.isCurveTo() && i + 2 < n) {
            trimmed.cubicTo(QPointF(e.x, e.y), PdfTextPoint(path, i + 1), PdfTextPoint(path, i + 2));
            i += 2;
        }
    }
    return trimmed;
}

// The widest triangle of the first `n` points of the glyph (the last point of a figure may
// be a closing repeat on one side only, so it is left out by the caller).
void WidestTriangle(const QPainterPath& glyph, int n, int& a, int& b, int& c)
{
    qreal best = 0;
    a = b = c = -1;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const qreal area = PdfTextTriangleArea(
                    PdfTextPoint(glyph, i), PdfTextPoint(glyph, j), PdfTextPoint(glyph, k));
                if (area > best) {
                    best = area;
                    a = i, b = j, c = k;
                }
            }
}

constexpr int PdfFitPoints = 24;

const TPdfGlyph* PdfGlyphOf(TPdfFaceGlyphs& face, const QString& one)
{
    auto it = face.Glyphs.find(one);
    if (it == face.Glyphs.end()) {
        TPdfGlyph glyph;
        const QList<quint32> indexes = face.Raw.glyphIndexesForString(one);
        if (indexes.size() == 1 && indexes.first() != 0) {
            glyph.Index = indexes.first();
            glyph.Outline = WithoutTrailingMoves(face.Raw.pathForGlyph(glyph.Index));
            glyph.FirstFigureLength = FirstFigureLength(glyph.Outline);
            WidestTriangle(glyph.Outline, std::min(glyph.FirstFigureLength - 1, PdfFitPoints), glyph.A,
                glyph.B, glyph.C);
        }
        it = face.Glyphs.emplace(one, std::move(glyph)).first;
    }
    return &it->second;
}

struct TPdfTextChar {
    const TPdfGlyph* Glyph = nullptr;
    TPdfFaceGlyphs* Face = nullptr; // the letters' face or the fallback face that drew it
};

// The glyph of a character the face lacks in the face the letters took it from (FallbackFamilyFor,
// gp_font.h), so that it goes in as text of that face, embedded like the other.
TPdfTextChar FallbackPdfChar(const TGPGlyphLetters& letters, const QString& one)
{
    const char32_t ch = one.toUcs4().value(0);
    TGPGlyphLetters fallback = letters;
    fallback.Family = FallbackFamilyFor(letters.Family, letters.Bold, letters.Italic, ch);
    if (fallback.Family.isEmpty())
        return {};
    TPdfFaceGlyphs& face = PdfFaceGlyphs(fallback);
    if (!face.Raw.isValid())
        return {};
    return { PdfGlyphOf(face, one), &face };
}

// The glyphs of the characters of the text that have an outline; false when one has no glyph
// in the face or its fallback.
bool PdfTextChars(
    TPdfFaceGlyphs& face, const TGPGlyphLetters& letters, const QString& text, std::vector<TPdfTextChar>& chars)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length
            = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, length);
        i += length;
        const QChar::Category category = QChar::category(one.toUcs4().value(0));
        if (category == QChar::Other_Control || one.at(0).isSpace())
            continue;
        TPdfTextChar c { PdfGlyphOf(face, one), &face };
        if (c.Glyph->Index == 0)
            c = FallbackPdfChar(letters, one);
        if (!c.Glyph || c.Glyph->Index == 0) {
            if (category == QChar::Other_Format)
                continue; // joiners and marks of direction draw nothing
            return false;
        }
        if (!c.Glyph->Outline.isEmpty())
            chars.push_back(c);
    }
    return true;
}

// The affine map that takes the glyph's outline onto the drawn one, from the widest triangle
// of corresponding points of the first figure; checked against the whole outline's bounds.
// As map.map(path).controlPointRect(), without making the mapped path.
QRectF MappedControlPointRect(const QPainterPath& path, const QTransform& map)
{
    const int count = path.elementCount();
    if (count == 0)
        return QRectF();
    qreal left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < count; ++i) {
        const QPointF p = map.map(QPointF(path.elementAt(i)));
        if (i == 0) {
            left = right = p.x();
            top = bottom = p.y();
            continue;
        }
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

bool FitGlyphToOutline(const TPdfGlyph& glyph, const QPainterPath& drawn, QTransform& map)
{
    int a = glyph.A, b = glyph.B, c = glyph.C;
    const int n = std::min(glyph.FirstFigureLength, FirstFigureLength(drawn));
    if (c >= n - 1) // the drawn figure is shorter: the widest triangle within both
        WidestTriangle(glyph.Outline, std::min(n - 1, PdfFitPoints), a, b, c);
    if (a < 0)
        return false;
    const QPainterPath& from = glyph.Outline;
    const QPolygonF from4 { PdfTextPoint(from, a), PdfTextPoint(from, b), PdfTextPoint(from, c),
        PdfTextPoint(from, b) + PdfTextPoint(from, c) - PdfTextPoint(from, a) };
    // QTransform::quadToQuad needs four points: the fourth completes each parallelogram.
    const QPolygonF to4 { PdfTextPoint(drawn, a), PdfTextPoint(drawn, b), PdfTextPoint(drawn, c),
        PdfTextPoint(drawn, b) + PdfTextPoint(drawn, c) - PdfTextPoint(drawn, a) };
    if (!QTransform::quadToQuad(from4, to4, map) || map.type() == QTransform::TxProject)
        return false;
    const QRectF want = drawn.controlPointRect();
    const QRectF got = MappedControlPointRect(from, map);
    const qreal tolerance = 0.005 * std::max(want.width(), want.height()) + 1e-4;
    return std::abs(want.left() - got.left()) <= tolerance && std::abs(want.top() - got.top()) <= tolerance
        && std::abs(want.right() - got.right()) <= tolerance
        && std::abs(want.bottom() - got.bottom()) <= tolerance;
}

bool SameLinearPart(const QTransform& a, const QTransform& b)
{
    const qreal size
        = std::max({ std::abs(a.m11()), std::abs(a.m12()), std::abs(a.m21()), std::abs(a.m22()) });
    const qreal tolerance = PdfRunLinearTolerance * size;
    return std::abs(a.m11() - b.m11()) <= tolerance && std::abs(a.m12() - b.m12()) <= tolerance
        && std::abs(a.m21() - b.m21()) <= tolerance && std::abs(a.m22() - b.m22()) <= tolerance;
}

// Characters [first, last) share the linear part of the first one's map: one glyph run,
// each glyph at its own origin.
void DrawPdfGlyphRun(QPainter& painter, const QRawFont& raw, const std::vector<TPdfTextChar>& chars,
    const std::vector<QTransform>& toDevice, size_t first, size_t last, const QBrush& deviceBrush)
{
    const QTransform& lead = toDevice[first];
    const QTransform linear(lead.m11(), lead.m12(), lead.m21(), lead.m22(), 0, 0);
    const QTransform back = linear.inverted();
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (size_t i = first; i < last; ++i) {
        indexes.append(chars[i].Glyph->Index);
        QPointF at = back.map(QPointF(toDevice[i].dx(), toDevice[i].dy()));
        // The fit leaves letters of one line a 64th of a unit above or below each other: the
        // writer would state each such step; half a thousandth of an em shows nowhere.
        if (!positions.isEmpty() && std::abs(at.y() - positions.last().y()) < PdfRunBaselineTolerance)
            at.setY(positions.last().y());
        positions.append(at);
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.setTransform(linear);
    // The glyphs are filled with the pen's brush, which lies in the painter's coordinates.
    QBrush brush = deviceBrush;
    if (brush.style() != Qt::SolidPattern)
        brush.setTransform(brush.transform() * back);
    painter.setPen(QPen(brush, 1));
    painter.drawGlyphRun(QPointF(0, 0), run);
}

// Whether the characters' outlines cover what is drawn of the letters (a path bent or turned after
// it was laid out no longer does).
bool OutlinesLieOnLetters(
    const std::vector<QPainterPath>& outlines, const TGPGraphicsPath& drawn, const QTransform& worldToDevice)
{
    // Compared where both lie, in world units: mapping every outline to the device would cost a
    // copy of each. Half a device pixel is the least difference that counts.
    QRectF charBounds;
    for (const QPainterPath& outline : outlines)
        charBounds |= outline.boundingRect();
    const QRectF drawnBounds = drawn.ExactBounds(QTransform());
    const qreal deviceScale = std::sqrt(std::abs(worldToDevice.determinant()));
    const qreal tolerance
        = 0.01 * std::max(drawnBounds.width(), drawnBounds.height()) + (deviceScale > 0 ? 0.5 / deviceScale : 0);
    return std::abs(charBounds.left() - drawnBounds.left()) <= tolerance
        && std::abs(charBounds.top() - drawnBounds.top()) <= tolerance
        && std::abs(charBounds.right() - drawnBounds.right()) <= tolerance
        && std::abs(charBounds.bottom() - drawnBounds.bottom()) <= tolerance;
}

// Draws the text's characters as glyph runs, each where its outline lies, in the brush (device
// coordinates). False, with nothing drawn, when the outlines are not the glyphs of the text in
// its face or their fallback faces, or do not lie on the letters.
bool DrawGlyphRuns(QPainter& painter, const QTransform& worldToDevice, const TGPGlyphText& text, const QBrush& brush)
{
    // Shaped letters (joined forms, ligatures, conjuncts) are no glyphs of single characters.
    if (!text.Letters || text.Text.isEmpty() || text.Bent || NeedsShaping(text.Text))
        return false;
    const TGPGlyphLetters letters = text.Letters();
    const std::vector<QPainterPath>& outlines = letters.Outlines;
    if (outlines.empty())
        return false;
    TPdfFaceGlyphs& glyphs = PdfFaceGlyphs(letters);
    std::vector<TPdfTextChar> chars;
    // A text cut off by its box was laid out as far as it fits: the drawn outlines are the
    // first characters.
    if (!glyphs.Raw.isValid() || !PdfTextChars(glyphs, letters, text.Text, chars) || chars.size() < outlines.size())
        return false;
    chars.resize(outlines.size());
    if (text.Drawn && !OutlinesLieOnLetters(outlines, *text.Drawn, worldToDevice))
        return false;
    std::vector<QTransform> toDevice(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        QTransform map;
        if (!FitGlyphToOutline(*chars[i].Glyph, outlines[i], map))
            return false;
        toDevice[i] = map * worldToDevice;
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // One run per face (the letters' own or a fallback face) and linear part.
    for (size_t first = 0; first < chars.size();) {
        size_t last = first + 1;
        while (last < chars.size() && chars[last].Face == chars[first].Face
            && SameLinearPart(toDevice[first], toDevice[last]))
            ++last;
        DrawPdfGlyphRun(painter, chars[first].Face->Raw, chars, toDevice, first, last, brush);
        first = last;
    }
    painter.restore();
    return true;
}

} // namespace

bool FillGlyphText(TGPGraphics& graphics, const TGPGlyphText& text, const TGPBrush& brush, const QTransform& brushToWorld)
{
    if (!KeepsVectors(graphics) || !text.Drawn)
        return false;
    const QTransform brushToDevice = brushToWorld * graphics.WorldToDevice();
    // Only a blend looks at the area it spans; a colour needs no copy of the letters' path.
    const QPainterPath deviceArea = brush.GetType() == BrushTypeSolidColor
        ? QPainterPath()
        : brushToDevice.map(text.Drawn->ToQPainterPath());
    QBrush deviceBrush;
    return brush.GetVectorDeviceBrush(deviceArea, brushToDevice, deviceBrush)
        && DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), text, deviceBrush);
}

namespace {

bool IsRightToLeft(const QString& text, qsizetype i)
{
    const QChar::Direction direction = text.at(i).direction();
    return direction == QChar::DirR || direction == QChar::DirAL;
}

// The text, unseen, spread over the letters' bounds: for letters that are no glyphs of single
// characters (shaped scripts: joined forms, ligatures, composed marks, conjuncts). Each character
// goes in as its own glyph (of the face or its fallback), so that every extractor maps it back;
// the glyphs follow the characters' order, each where Qt's own text places its character, right-
// to-left runs included.
void DrawUnseenTextOverLetters(QPainter& painter, const QTransform& worldToDevice, const TGPGlyphText& text)
{
    if (!text.Letters)
        return;
    const TGPGlyphLetters letters = text.Letters();
    QRectF bounds;
    for (const QPainterPath& outline : letters.Outlines)
        bounds |= outline.boundingRect();
    QString line = text.Text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    line = line.simplified();
    if (bounds.isEmpty() || line.isEmpty())
        return;
    QFont font(letters.Family);
    font.setPixelSize(PdfTextProbeSize);
    font.setBold(letters.Bold);
    font.setItalic(letters.Italic);
    // Laid out with a non-joiner after every character, so that each takes the width of its own
    // glyph and no two overlap (extractors read overlapping glyphs out of order).
    QString apart;
    std::vector<int> at(size_t(line.size()) + 1);
    for (qsizetype i = 0; i < line.size(); ++i) {
        at[size_t(i)] = int(apart.size());
        apart += line[i];
        if (!line[i].isHighSurrogate() && !line[i].isSpace())
            apart += QChar(0x200C);
    }
    at[size_t(line.size())] = int(apart.size());
    QTextLayout layout(apart, font);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    layout.endLayout();
    if (!laid.isValid() || laid.naturalTextWidth() <= 0)
        return;
    TPdfFaceGlyphs& face = PdfFaceGlyphs(letters);
    if (!face.Raw.isValid())
        return;
    struct TUnseenGlyph {
        TPdfFaceGlyphs* Face;
        quint32 Index;
        QPointF At;
    };
    std::vector<TUnseenGlyph> glyphs;
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2 : 1;
        const QString one = line.mid(i, length);
        // The left edge of the character: the trailing one of a right-to-left character, the
        // leading one of another. Where two runs meet a cursor position has two places: there
        // the character's own glyph tells (asked only there, as it costs the line's length).
        const bool rightToLeft = IsRightToLeft(line, i);
        const bool runEdge = (i > 0 && IsRightToLeft(line, i - 1) != rightToLeft)
            || (i + length < line.size() && IsRightToLeft(line, i + length) != rightToLeft);
        int position = at[size_t(i)];
        qreal x = laid.cursorToX(&position, rightToLeft ? QTextLine::Trailing : QTextLine::Leading);
        if (runEdge)
            for (const QGlyphRun& run : layout.glyphRuns(at[size_t(i)], int(length)))
                if (!run.positions().isEmpty())
                    x = run.positions().first().x();
        i += length;
        if (one.at(0).isSpace())
            continue;
        TPdfTextChar c { PdfGlyphOf(face, one), &face };
        if (c.Glyph->Index == 0)
            c = FallbackPdfChar(letters, one);
        if (c.Glyph && c.Glyph->Index != 0)
            glyphs.push_back({ c.Face, c.Glyph->Index, QPointF(x, laid.ascent()) });
    }
    painter.save();
    painter.setTransform(QTransform::fromScale(bounds.width() / laid.naturalTextWidth(), bounds.height() / laid.height())
        * QTransform::fromTranslate(bounds.left(), bounds.top()) * worldToDevice);
    painter.setPen(QPen(QColor(Qt::transparent)));
    for (size_t first = 0; first < glyphs.size();) {
        size_t last = first + 1;
        while (last < glyphs.size() && glyphs[last].Face == glyphs[first].Face)
            ++last;
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (size_t i = first; i < last; ++i) {
            indexes.append(glyphs[i].Index);
            positions.append(glyphs[i].At);
        }
        QGlyphRun run;
        run.setRawFont(glyphs[first].Face->Raw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
        first = last;
    }
    painter.restore();
}

} // namespace

void AddFindableText(TGPGraphics& graphics, const TGPGlyphText& text)
{
    if (KeepsVectors(graphics)
        && !DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), text, QBrush(Qt::transparent)))
        DrawUnseenTextOverLetters(*graphics.Painter(), graphics.WorldToDevice(), text);
}

bool FillStringAsText(TGPGraphics& graphics, const QString& text, const TGPFont& font, const TGPRectF& layoutRect,
    const TGPStringFormat& format, QRgb color)
{
    if (!KeepsVectors(graphics))
        return false;
    const TFontFace& face = font.Face();
    if (face.SymbolMap())
        return false; // its codes are not the characters it shows
    const TTextLayout layout = LayoutString(text, face, graphics.FontEmInPageUnits(&font), layoutRect, format);
    if (!layout.Clip.isEmpty())
        return false; // cut by its box: only outlines show the cut
    const int style = font.GetStyle();
    TGPGlyphLetters letters { font.Family().ResolvedName(), (style & FontStyleBold) != 0,
        (style & FontStyleItalic) != 0, {} };
    for (const TPlacedLine& line : layout.Lines)
        for (const TPlacedChar& c : line.Chars)
            if (c.Visible)
                letters.Outlines.push_back(layout.CharOutline(line, c));
    if (letters.Outlines.empty())
        return true;
    // The outlines are the letters as laid out here: nothing to check them against.
    const TGPGlyphText glyphText { text, nullptr, [&letters] { return letters; } };
    const TGPSolidBrush brush(color);
    if (!DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), glyphText, QBrush(QColor::fromRgba(color)))) {
        if (!NeedsShaping(text))
            return false;
        // Shaped letters are no glyphs of single characters: their outlines, with the text
        // unseen over them.
        const TGPGraphicsPath outlines = TGPGraphicsPath::FromQPainterPath(layout.Outlines(), FillModeWinding);
        graphics.FillPath(&brush, &outlines);
        DrawUnseenTextOverLetters(*graphics.Painter(), graphics.WorldToDevice(), glyphText);
    }
    const QPainterPath bars = layout.Decorations(style);
    if (!bars.isEmpty())
        graphics.FillRectangle(&brush, TGPRectF::FromQ(bars.boundingRect()));
    return true;
}

bool StrokeLettersApart(TGPGraphics& graphics, const TGPPen& pen, const TGPGraphicsPath& letters)
{
    if (!KeepsVectors(graphics))
        return false;
    graphics.DrawPath(&pen, &letters);
    return true;
}
