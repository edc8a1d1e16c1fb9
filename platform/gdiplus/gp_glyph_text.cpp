#include "platform/gdiplus/gp_glyph_text.h"

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_text.h"
#include "platform/gdiplus/gp_thread_caches.h"
#include "platform/gdiplus/gp_unmapped_face.h"

#include <QFont>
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
    // The copy of the face that no text maps to (see gp_unmapped_face.h), made when first
    // asked for; invalid where there is none.
    QRawFont Unmapped;
    bool UnmappedAsked = false;
};

const QRawFont* UnmappedRawFont(TPdfFaceGlyphs& face, const TGPGlyphLetters& letters)
{
    if (!face.UnmappedAsked) {
        face.UnmappedAsked = true;
        TGPGlyphLetters copy = letters;
        copy.Family = UnmappedFaceFamily(face.Raw);
        if (!copy.Family.isEmpty()) {
            face.Unmapped = QRawFont::fromFont(PdfTextFont(copy, PdfTextProbeSize));
            // Only the copy itself has the face's glyphs under the same numbers.
            if (face.Unmapped.familyName() != copy.Family)
                face.Unmapped = QRawFont();
        }
    }
    return face.Unmapped.isValid() ? &face.Unmapped : nullptr;
}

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
};

// The glyphs of the characters of the text that have an outline; false when one has no glyph
// in the face.
bool PdfTextChars(TPdfFaceGlyphs& face, const QString& text, std::vector<TPdfTextChar>& chars)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length
            = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, length);
        i += length;
        if (one.at(0).category() == QChar::Other_Control || one.at(0).isSpace())
            continue;
        const TPdfGlyph* glyph = PdfGlyphOf(face, one);
        if (glyph->Index == 0)
            return false;
        if (!glyph->Outline.isEmpty())
            chars.push_back({ glyph });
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

// Draws copies of the text's characters as glyph runs, each where its outline lies moved by the
// copy's offset (world units), in the copy's brush (device coordinates); with `unmapped` in the
// copy of the face that no text maps to. False, with nothing drawn, when the outlines are not the
// face's glyphs of the text, do not lie on the letters, or the face has no such copy.
bool DrawGlyphRuns(QPainter& painter, const QTransform& worldToDevice, const TGPGlyphText& text,
    const std::vector<TGPGlyphCopy>& copies, bool unmapped)
{
    if (!text.Letters || text.Text.isEmpty() || copies.empty())
        return false;
    const TGPGlyphLetters letters = text.Letters();
    const std::vector<QPainterPath>& outlines = letters.Outlines;
    if (outlines.empty())
        return false;
    TPdfFaceGlyphs& glyphs = PdfFaceGlyphs(letters);
    std::vector<TPdfTextChar> chars;
    // A text cut off by its box was laid out as far as it fits: the drawn outlines are the
    // first characters.
    if (!glyphs.Raw.isValid() || !PdfTextChars(glyphs, text.Text, chars) || chars.size() < outlines.size())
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
    const QRawFont* raw = unmapped ? UnmappedRawFont(glyphs, letters) : &glyphs.Raw;
    if (!raw)
        return false;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    std::vector<QTransform> moved(toDevice.size());
    for (const TGPGlyphCopy& copy : copies) {
        const QPointF shift = worldToDevice.map(copy.Offset) - worldToDevice.map(QPointF(0, 0));
        for (size_t i = 0; i < toDevice.size(); ++i)
            moved[i] = toDevice[i] * QTransform::fromTranslate(shift.x(), shift.y());
        for (size_t first = 0; first < chars.size();) {
            size_t last = first + 1;
            while (last < chars.size() && SameLinearPart(moved[first], moved[last]))
                ++last;
            DrawPdfGlyphRun(painter, *raw, chars, moved, first, last, copy.Brush);
            first = last;
        }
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
        && DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), text,
            { TGPGlyphCopy { QPointF(0, 0), deviceBrush } }, false);
}

void AddFindableText(TGPGraphics& graphics, const TGPGlyphText& text)
{
    if (KeepsVectors(graphics))
        DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), text,
            { TGPGlyphCopy { QPointF(0, 0), QBrush(Qt::transparent) } }, false);
}

bool FillGlyphCopies(TGPGraphics& graphics, const TGPGlyphText& text, const std::vector<TGPGlyphCopy>& copies)
{
    return KeepsVectors(graphics) && DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), text, copies, true);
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
    if (!DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), glyphText,
            { TGPGlyphCopy { QPointF(0, 0), QBrush(QColor::fromRgba(color)) } }, false))
        return false;
    const QPainterPath bars = layout.Decorations(style);
    if (!bars.isEmpty()) {
        const TGPSolidBrush brush(color);
        graphics.FillRectangle(&brush, TGPRectF::FromQ(bars.boundingRect()));
    }
    return true;
}

bool StrokeLettersApart(TGPGraphics& graphics, const TGPPen& pen, const TGPGraphicsPath& letters)
{
    if (!KeepsVectors(graphics))
        return false;
    graphics.DrawPath(&pen, &letters);
    return true;
}
