#include "platform/gdiplus/metafile_text.h"

#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/metafile_dc.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace metafile {

namespace {

// Glyphs beyond this many target pixels are drawn at this size and scaled up.
constexpr qreal kMaxPixelSize = 4000;
// A font height of 0 asks for the default size.
constexpr qreal kDefaultHeight = 12;

QFont MakeQFont(const TMetaFont& font)
{
    QFont qf(font.Face.isEmpty() ? QStringLiteral("Arial") : font.Face);
    qf.setWeight(QFont::Weight(std::clamp(font.Weight <= 0 ? 400 : font.Weight, 100, 900)));
    qf.setItalic(font.Italic);
    qf.setUnderline(font.Underline);
    qf.setStrikeOut(font.StrikeOut);
    return qf;
}

// The em height in logical units: a negative height is the em itself, a positive one the cell.
qreal EmHeight(const TMetaFont& font, const QFont& probe)
{
    if (font.Height < 0)
        return -font.Height;
    if (font.Height == 0)
        return kDefaultHeight;
    QFont f = probe;
    f.setPixelSize(100);
    const QFontMetricsF fm(f);
    const qreal cell = fm.ascent() + fm.descent();
    return cell > 0 ? font.Height * 100 / cell : font.Height;
}

// Glyph indices belong to one face: they are drawn only when that very face is installed.
std::optional<QRawFont> RecordedFace(const TMetaFont& font, const QFont& qf)
{
    if (font.Face.isEmpty())
        return std::nullopt;
    QRawFont raw = QRawFont::fromFont(qf);
    if (!raw.isValid() || IsMissingGlyphBox(raw) || raw.familyName().compare(font.Face, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return raw;
}

} // namespace

qreal DrawMetafileText(QPainter& painter, const QTransform& logicalToDevice, const QTransform& deviceToTarget,
    const TMetaFont& font, const TMetaText& text, uint32_t align, ARGB color, std::optional<ARGB> background)
{
    const QTransform logicalToTarget = logicalToDevice * deviceToTarget;
    const qreal det
        = logicalToTarget.m11() * logicalToTarget.m22() - logicalToTarget.m12() * logicalToTarget.m21();
    const qreal scale = std::sqrt(std::abs(det));
    if (!(scale > 0) || !std::isfinite(scale))
        return 0;

    QFont qf = MakeQFont(font);
    const qreal em = EmHeight(font, qf);
    const qreal targetPx = em * scale;
    if (!(em > 0) || !std::isfinite(targetPx) || targetPx < 0.5)
        return 0;
    const int pixelSize = int(std::clamp<qreal>(std::round(targetPx), 1, kMaxPixelSize));
    qf.setPixelSize(pixelSize);
    const qreal k = pixelSize / em; // font pixels per logical unit
    const QFontMetricsF fm(qf, painter.device());

    qreal stretch = 1;
    if (font.Width != 0 && fm.averageCharWidth() > 0)
        stretch = std::clamp<qreal>(std::abs(font.Width) * k / fm.averageCharWidth(), 0.05, 20);

    // Glyphs stand upright in device space even where the mapping turns the y axis upwards.
    const QTransform& l = logicalToDevice;
    const QPointF origin = l.map(text.Reference);
    const QPointF xDir = l.map(QPointF(1, 0)) - l.map(QPointF(0, 0));
    QPointF yDir = l.map(QPointF(0, 1)) - l.map(QPointF(0, 0));
    if (l.m11() * l.m22() - l.m12() * l.m21() < 0)
        yDir = -yDir;
    const QTransform frame(xDir.x(), xDir.y(), yDir.x(), yDir.y(), origin.x(), origin.y());
    QTransform turn;
    turn.rotate(-font.Escapement / 10.0);
    const QTransform glyphToTarget
        = QTransform::fromScale(stretch / k, 1 / k) * turn * frame * deviceToTarget;

    // Glyph indices instead of characters.
    std::optional<QRawFont> raw;
    QList<quint32> glyphs;
    QList<QPointF> glyphAdvances;
    if (text.Options & EtoGlyphIndex) {
        raw = RecordedFace(font, qf);
        if (!raw)
            return 0;
        glyphs.reserve(text.Text.size());
        for (QChar c : text.Text)
            glyphs.append(c.unicode());
        glyphAdvances = raw->advancesForGlyphIndexes(glyphs);
    }

    // Layout in logical units along the base line.
    const qsizetype n = text.Text.size();
    std::vector<qreal> positions(size_t(n) + 1, 0);
    for (qsizetype i = 0; i < n; ++i) {
        qreal advance;
        if (!text.Dx.empty())
            advance = size_t(i) < text.Dx.size() ? text.Dx[size_t(i)] : 0;
        else if (raw)
            advance = (i < glyphAdvances.size() ? glyphAdvances[i].x() : 0) * stretch / k;
        else
            advance = fm.horizontalAdvance(text.Text.at(i)) * stretch / k;
        positions[size_t(i) + 1] = positions[size_t(i)] + advance;
    }
    if (text.Dx.empty() && !raw)
        positions[size_t(n)] = fm.horizontalAdvance(text.Text) * stretch / k;
    const qreal width = positions[size_t(n)];
    qreal x0 = 0;
    if ((align & TaHorizontalMask) == TaRight)
        x0 = -width;
    else if ((align & TaHorizontalMask) == TaCenter)
        x0 = -width / 2;
    qreal baseline = fm.ascent();
    if ((align & TaVerticalMask) == TaBaseline)
        baseline = 0;
    else if ((align & TaVerticalMask) == TaBottom)
        baseline = -fm.descent();

    painter.save();
    if (text.Rect && (text.Options & EtoClipped)) {
        painter.setTransform(logicalToTarget);
        painter.setClipRect(text.Rect->normalized(), Qt::IntersectClip);
    }
    painter.setTransform(glyphToTarget);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    auto toFontX = [&](qreal logicalX) { return logicalX * k / stretch; };
    if (background)
        painter.fillRect(
            QRectF(toFontX(x0), baseline - fm.ascent(), toFontX(width), fm.ascent() + fm.descent()),
            QColor::fromRgba(*background));
    painter.setFont(qf);
    painter.setPen(QColor::fromRgba(color));
    // The glyph cache serves glyphs near their own size; strongly stretched or squeezed text
    // is filled as outlines (FreeType cannot render such glyph transforms).
    const qreal xScale = std::hypot(glyphToTarget.m11(), glyphToTarget.m12());
    const qreal yScale = std::hypot(glyphToTarget.m21(), glyphToTarget.m22());
    const bool asOutline = xScale < 0.25 || xScale > 4 || yScale < 0.25 || yScale > 4;
    auto draw = [&](qreal x, const QString& part) {
        if (!asOutline) {
            painter.drawText(QPointF(x, baseline), part);
            return;
        }
        QPainterPath outline;
        outline.addText(QPointF(x, baseline), qf, part);
        painter.fillPath(outline, QColor::fromRgba(color));
    };
    if (raw) {
        if (asOutline) {
            QPainterPath outline;
            for (qsizetype i = 0; i < n; ++i)
                outline.addPath(
                    raw->pathForGlyph(glyphs[i]).translated(toFontX(x0 + positions[size_t(i)]), baseline));
            painter.fillPath(outline, QColor::fromRgba(color));
        } else {
            QList<QPointF> at;
            at.reserve(n);
            for (qsizetype i = 0; i < n; ++i)
                at.append(QPointF(toFontX(x0 + positions[size_t(i)]), baseline));
            QGlyphRun run;
            run.setRawFont(*raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(at);
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
    } else if (text.Dx.empty()) {
        draw(toFontX(x0), text.Text);
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            const qsizetype len = (text.Text.at(i).isHighSurrogate() && i + 1 < n) ? 2 : 1;
            draw(toFontX(x0 + positions[size_t(i)]), text.Text.mid(i, len));
            i += len - 1;
        }
    }
    painter.restore();
    return width;
}

} // namespace metafile
