#include "printing/pdf_text.h"

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QFont>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTransform>

#include <cmath>

namespace {

// Large enough that outlines come in the face's own units for common faces.
constexpr int PdfTextProbeSize = 1000;

struct TPdfTextChar {
    QString Text;
    QPainterPath Outline; // font units, baseline origin, y down
};

// As the drawing layer loads its faces, so that both find the same file.
QFont PdfTextFont(const TPdfTextFace& face, int pixelSize)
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

// The characters of the text that have an outline; false when one has no glyph in the face.
bool PdfTextChars(const QRawFont& raw, const QString& text, std::vector<TPdfTextChar>& chars)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length
            = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, length);
        i += length;
        if (one.at(0).category() == QChar::Other_Control || one.at(0).isSpace())
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(one);
        if (glyphs.size() != 1 || glyphs.first() == 0)
            return false;
        const QPainterPath outline = raw.pathForGlyph(glyphs.first());
        if (!outline.isEmpty())
            chars.push_back({ one, outline });
    }
    return true;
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

// The affine map that takes the glyph's outline onto the drawn one, from the widest triangle
// of corresponding points of the first figure; checked against the whole outline's bounds.
bool FitGlyphToOutline(const QPainterPath& glyph, const QPainterPath& drawn, QTransform& map)
{
    int n = std::min(glyph.elementCount(), drawn.elementCount());
    for (int i = 1; i < n; ++i) {
        if (glyph.elementAt(i).isMoveTo() || drawn.elementAt(i).isMoveTo()) {
            n = i;
            break;
        }
    }
    n = std::min(n - 1, 24); // the last point of a figure may be a closing repeat on one side only
    qreal best = 0;
    int a = -1, b = -1, c = -1;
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
    if (a < 0 || best <= 0)
        return false;
    const QPolygonF from { PdfTextPoint(glyph, a), PdfTextPoint(glyph, b), PdfTextPoint(glyph, c) };
    const QPolygonF to { PdfTextPoint(drawn, a), PdfTextPoint(drawn, b), PdfTextPoint(drawn, c) };
    // QTransform::quadToQuad needs four points: the fourth completes each parallelogram.
    QPolygonF from4 = from, to4 = to;
    from4 << from[1] + from[2] - from[0];
    to4 << to[1] + to[2] - to[0];
    if (!QTransform::quadToQuad(from4, to4, map) || map.type() == QTransform::TxProject)
        return false;
    const QRectF want = drawn.controlPointRect();
    const QRectF got = map.map(glyph).controlPointRect();
    const qreal tolerance = 0.005 * std::max(want.width(), want.height()) + 1e-4;
    return std::abs(want.left() - got.left()) <= tolerance && std::abs(want.top() - got.top()) <= tolerance
        && std::abs(want.right() - got.right()) <= tolerance
        && std::abs(want.bottom() - got.bottom()) <= tolerance;
}

} // namespace

namespace {

bool PaintsPdf(const QPainter* painter)
{
    return painter && painter->isActive() && painter->paintEngine()
        && painter->paintEngine()->type() == QPaintEngine::Pdf;
}

} // namespace

bool DrawsIntoPdf(TGPGraphics& graphics)
{
    if (!PaintsPdf(graphics.Painter()))
        return false;
    // An empty fill brings the painter up to date with the graphics' clip (an intricate clip
    // paints through a picture, which is no PDF).
    graphics.FillDeviceArea(TGPSolidBrush(0), QPainterPath());
    return PaintsPdf(graphics.Painter());
}

bool DrawOutlinesAsPdfText(TGPGraphics& graphics, const TPdfTextFace& face, const QString& text,
    const std::vector<QPainterPath>& outlines, const QColor& color)
{
    if (outlines.empty() || !DrawsIntoPdf(graphics))
        return false;
    const QRawFont raw = QRawFont::fromFont(PdfTextFont(face, PdfTextProbeSize));
    if (!raw.isValid())
        return false;
    std::vector<TPdfTextChar> chars;
    if (!PdfTextChars(raw, text, chars) || chars.size() != outlines.size())
        return false;
    std::vector<QTransform> maps(chars.size());
    for (size_t i = 0; i < chars.size(); ++i)
        if (!FitGlyphToOutline(chars[i].Outline, outlines[i], maps[i]))
            return false;

    QPainter& painter = *graphics.Painter();
    const QTransform toDevice = graphics.WorldToDevice();
    painter.save();
    painter.setFont(PdfTextFont(face, PdfTextProbeSize));
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < chars.size(); ++i) {
        painter.setTransform(maps[i] * toDevice);
        painter.drawText(QPointF(0, 0), chars[i].Text);
    }
    painter.restore();
    return true;
}
