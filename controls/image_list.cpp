/*
 * Keeps equally sized glyphs and, beside each, optional larger pictures for screens with a higher
 * pixel ratio. Glyphs go in first, since a sharper picture is accepted only for an index that
 * already has a glyph. When drawing, the painter's device supplies the ratio, ImageFor picks the
 * picture, and the target rectangle stays at the list's logical size. The built-in enabled and
 * disabled lists share their glyph order.
 */
#include "controls/image_list.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

TImageList::TImageList(int width, int height, QObject* parent)
    : QObject(parent)
    , m_width(width)
    , m_height(height)
{
}

int TImageList::Add(const QImage& image)
{
    QImage glyph = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (glyph.size() != QSize(m_width, m_height))
        glyph = glyph.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images.append(glyph);
    Q_EMIT Changed();
    return Count() - 1;
}

void TImageList::AddStrip(const QImage& strip, const QColor& transparent)
{
    // Unpremultiplied, so that half-transparent pixels still hold their plain colour when compared
    // with the key; alpha plays no part in the match.
    QImage source = strip.convertToFormat(QImage::Format_ARGB32);
    if (transparent.isValid()) {
        const QRgb key = transparent.rgb() & 0xFFFFFF;
        for (int y = 0; y < source.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
    }
    // Add emits Changed for each glyph; blocking it gives listeners one signal once the strip is
    // complete.
    QSignalBlocker quiet(this);
    // Columns too few for a whole glyph are dropped: at width 18, a strip of 40 pixels yields
    // glyphs from 0 and 18 and loses the last 4.
    for (int x = 0; x + m_width <= source.width(); x += m_width)
        Add(source.copy(x, 0, m_width, m_height));
    quiet.unblock();
    Q_EMIT Changed();
}

void TImageList::AddSharper(int index, const QImage& image, qreal ratio)
{
    if (index < 0 || index >= Count() || ratio <= 1 || image.isNull())
        return;
    const QSize size(qRound(m_width * ratio), qRound(m_height * ratio));
    QImage picture = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    // Grown only when a sharper picture arrives, so it can be shorter than m_images; ImageFor
    // checks its size for that reason.
    if (m_sharper.size() < Count())
        m_sharper.resize(Count());
    QList<TSharper>& pictures = m_sharper[index];
    // An equal ratio is replaced, a new one goes in before the first larger one. With 1.5 and 3
    // held, 2 lands between them, keeping the rising order ImageFor relies on.
    const auto at = std::find_if(
        pictures.begin(), pictures.end(), [ratio](const TSharper& p) { return p.Ratio >= ratio; });
    if (at != pictures.end() && at->Ratio == ratio)
        at->Image = picture;
    else
        pictures.insert(at, { ratio, picture });
    Q_EMIT Changed();
}

void TImageList::AddSharperStrip(const QImage& strip, qreal ratio)
{
    const int width = qRound(m_width * ratio);
    QSignalBlocker quiet(this);
    for (int x = 0, index = 0; x + width <= strip.width() && index < Count(); x += width, ++index)
        AddSharper(index, strip.copy(x, 0, width, qRound(m_height * ratio)), ratio);
    quiet.unblock();
    Q_EMIT Changed();
}

QImage TImageList::Image(int index) const
{
    return index >= 0 && index < Count() ? m_images.at(index) : QImage();
}

QImage TImageList::ImageFor(int index, qreal ratio) const
{
    QImage chosen = Image(index);
    if (index < 0 || index >= m_sharper.size())
        return chosen;
    // The last match wins: with 1.5 and 2 held, a device at 1.75 gets the 1.5 picture and one at
    // 1.25 the plain glyph. The 0.01 lets a ratio reported slightly low still match.
    for (const TSharper& sharper : m_sharper.at(index))
        if (sharper.Ratio <= ratio + 0.01)
            chosen = sharper.Image;
    return chosen;
}

namespace {

qreal DeviceRatio(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

} // namespace

void TImageList::Draw(QPainter& painter, int x, int y, int index) const
{
    if (index >= 0 && index < Count())
        painter.drawImage(QRect(x, y, m_width, m_height), ImageFor(index, DeviceRatio(painter)));
}

void TImageList::DrawMask(QPainter& painter, int x, int y, int index, const QColor& color) const
{
    if (index < 0 || index >= Count())
        return;
    QImage mask = ImageFor(index, DeviceRatio(painter));
    QPainter fill(&mask);
    // SourceIn keeps the picture's alpha and replaces its colour. Only this copy changes, as
    // QImage detaches from the stored one.
    fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
    fill.fillRect(QRect(QPoint(0, 0), mask.size()), color);
    fill.end();
    painter.drawImage(QRect(x, y, m_width, m_height), mask);
}

QImage DisabledGlyph(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Brightness 0 to 255 maps to 120 to 230: black gives 120, 128 gives 120 + 55 = 175,
            // white 230.
            const QRgb p = line[x];
            // A light grey of the same brightness order and the same shape.
            const int grey = 120 + qGray(p) * 110 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TImageList& DefaultButtonImages()
{
    static TImageList* list = [] {
        auto* images = new TImageList(DefaultGlyphSize, DefaultGlyphSize);
        images->AddStrip(DrawButtonGlyphStrip());
        // Must follow AddStrip, as the sharper strip is cut only up to the current glyph count; at
        // ratio 2 each piece is 36 pixels wide.
        images->AddSharperStrip(DrawButtonGlyphStrip(2), 2);
        return images;
    }();
    return *list;
}

TImageList& DefaultButtonImagesDisabled()
{
    static TImageList* list = [] {
        auto* images = new TImageList(DefaultGlyphSize, DefaultGlyphSize);
        images->AddStrip(DisabledGlyph(DrawButtonGlyphStrip()));
        images->AddSharperStrip(DisabledGlyph(DrawButtonGlyphStrip(2)), 2);
        return images;
    }();
    return *list;
}

QImage ResButtonGlyph(const QString& name)
{
    // Glyph numbers are kind - 1 (OK 0, Cancel 1, Help 2, Yes 3, No 4, Close 5, Abort 6,
    // Retry 7, Ignore 8, All 9, Back 10, Exit 11).
    static const QHash<QString, int> glyphs {
        { QStringLiteral("BM_EXIT"), 11 },
        { QStringLiteral("BM_BACK"), 10 },
        { QStringLiteral("BM_HELP"), 2 },
        { QStringLiteral("BBOK"), 0 },
        { QStringLiteral("BBCANCEL"), 1 },
        { QStringLiteral("BBHELP"), 2 },
        { QStringLiteral("BBYES"), 3 },
        { QStringLiteral("BBNO"), 4 },
        { QStringLiteral("BBCLOSE"), 5 },
        { QStringLiteral("BBABORT"), 6 },
        { QStringLiteral("BBRETRY"), 7 },
        { QStringLiteral("BBIGNORE"), 8 },
        { QStringLiteral("BBALL"), 9 },
    };
    const auto found = glyphs.constFind(name.toUpper());
    return found == glyphs.constEnd() ? QImage() : DefaultButtonImages().Image(*found);
}
