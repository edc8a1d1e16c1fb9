#include "platform/gdiplus/gp_path_gradient_cache.h"

#include <QByteArray>

#include <cstring>
#include <list>
#include <mutex>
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

struct TEntry {
    QByteArray Key;
    size_t Hash;
    QImage Picture;
};

class TPathGradientCache {
public:
    QImage Band(const QRect& band, const TPathGradientShape& shape, const TPathGradientTable& table)
    {
        QByteArray key = KeyOf(band, shape, table);
        const size_t hash = qHash(key);
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
                if (it->Hash == hash && it->Key == key) {
                    m_entries.splice(m_entries.begin(), m_entries, it); // most recent first
                    return m_entries.front().Picture;
                }
        }
        QImage picture(band.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        RasterizePathGradient(picture, band.topLeft(), shape, table);
        std::lock_guard lock(m_mutex);
        ++m_rasterCount;
        m_bytes += picture.sizeInBytes();
        m_entries.push_front({ std::move(key), hash, picture });
        while (m_bytes > kMaxCacheBytes && m_entries.size() > 1) {
            m_bytes -= m_entries.back().Picture.sizeInBytes();
            m_entries.pop_back();
        }
        return picture;
    }

    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
        m_bytes = 0;
    }

    int RasterCount()
    {
        std::lock_guard lock(m_mutex);
        return m_rasterCount;
    }

private:
    std::mutex m_mutex;
    std::list<TEntry> m_entries;
    qsizetype m_bytes = 0;
    int m_rasterCount = 0;
};

TPathGradientCache& Cache()
{
    static TPathGradientCache cache;
    return cache;
}

} // namespace

QImage CachedPathGradientBand(
    const QRect& band, const TPathGradientShape& shape, const TPathGradientTable& table)
{
    return Cache().Band(band, shape, table);
}

void ClearPathGradientCache()
{
    Cache().Clear();
}

int PathGradientRasterCount()
{
    return Cache().RasterCount();
}
