#include "platform/gdiplus/gp_path_gradient_cache.h"
#include "platform/gdiplus/gp_picture_lru.h"

#include <QByteArray>

#include <cstring>
#include <utility>

namespace {

// A few whole pages of blends at screen scale; the oldest pictures go first.
constexpr qsizetype kMaxCacheBytes = 48 * 1024 * 1024;

template <typename T> void Put(QByteArray& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T> void PutAll(QByteArray& key, const std::vector<T>& values)
{
    Put(key, values.size());
    key.append(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * sizeof(T)));
}

// Everything the rasteriser reads, with positions relative to the band's corner.
QByteArray KeyOf(const QRect& band, const TPathGradientShape& shape, const TPathGradientTable& table)
{
    QByteArray key;
    const QPointF origin = band.topLeft();
    Put(key, band.size());
    Put(key, shape.Figures.size());
    for (const TGradientFigure& figure : shape.Figures) {
        Put(key, figure.Points.size());
        for (const QPointF& p : figure.Points)
            Put(key, p - origin);
        PutAll(key, figure.Colors);
    }
    Put(key, shape.Center - origin);
    Put(key, shape.CenterColor);
    Put(key, shape.FocusX);
    Put(key, shape.FocusY);
    PutAll(key, table.Factors);
    PutAll(key, table.Colors);
    return key;
}

TPictureLru& Cache()
{
    static TPictureLru cache(kMaxCacheBytes);
    return cache;
}

} // namespace

QImage CachedPathGradientBand(
    const QRect& band, const TPathGradientShape& shape, const TPathGradientTable& table)
{
    return Cache().Get(KeyOf(band, shape, table), [&] {
        QImage picture(band.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        RasterizePathGradient(picture, band.topLeft(), shape, table);
        return picture;
    });
}

void ClearPathGradientCache()
{
    Cache().Clear();
}

int PathGradientRasterCount()
{
    return Cache().Made();
}
