#pragma once
// Pictures the drawing effects make from plain values (the blurred shadow of a field, the layer
// of a soft text shadow), kept program-wide so that a repaint, a second page and a second print
// reuse them instead of painting and blurring again. The key holds every value a picture depends
// on (outline, colours, offsets, resolution), so an entry never goes stale: a field that moves,
// turns, changes its outline or its shadow asks for another key. Bounded by bytes, the least
// recently used leave first; guarded by a std::mutex, as both painting threads use it. Handing
// out the same QImage also lets Qt's PDF writer store a picture once per document: it knows
// images by QImage::cacheKey.

#include <QByteArray>
#include <QImage>

#include <functional>
#include <type_traits>

class QPainterPath;
class QTransform;

class TEffectPictureKey {
public:
    explicit TEffectPictureKey(char kind) { m_bytes.append(kind); }

    template <typename T> TEffectPictureKey& Add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char*>(&value), qsizetype(sizeof value));
        return *this;
    }
    TEffectPictureKey& AddPath(const QPainterPath& path); // elements and fill rule
    TEffectPictureKey& AddTransform(const QTransform& transform);
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The picture of the key, made by make when it is not held (a null picture is not kept).
QImage CachedEffectPicture(const TEffectPictureKey& key, const std::function<QImage()>& make);
// Pictures made since start; tests and benchmarks read it to see the cache serve.
int EffectPicturesMade();
void ClearEffectPictures();
