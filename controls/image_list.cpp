#include "controls/image_list.h"

#include <QHash>
#include <QPainter>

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
    QSignalBlocker quiet(this);
    for (int x = 0; x + m_width <= source.width(); x += m_width)
        Add(source.copy(x, 0, m_width, m_height));
    quiet.unblock();
    Q_EMIT Changed();
}

QImage TImageList::Image(int index) const
{
    return index >= 0 && index < Count() ? m_images.at(index) : QImage();
}

void TImageList::Draw(QPainter& painter, int x, int y, int index) const
{
    if (index >= 0 && index < Count())
        painter.drawImage(x, y, m_images.at(index));
}

void TImageList::DrawMask(QPainter& painter, int x, int y, int index, const QColor& color) const
{
    if (index < 0 || index >= Count())
        return;
    QImage mask = m_images.at(index);
    QPainter fill(&mask);
    fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
    fill.fillRect(mask.rect(), color);
    fill.end();
    painter.drawImage(x, y, mask);
}

QImage DisabledGlyph(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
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
        return images;
    }();
    return *list;
}

TImageList& DefaultButtonImagesDisabled()
{
    static TImageList* list = [] {
        auto* images = new TImageList(DefaultGlyphSize, DefaultGlyphSize);
        images->AddStrip(DisabledGlyph(DrawButtonGlyphStrip()));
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
