#include "base/effect_pictures.h"

#include <QHashFunctions>
#include <QPainterPath>
#include <QTransform>

#include <list>
#include <mutex>

namespace {

// A few pages of shadows at print resolution; the oldest pictures go first.
constexpr qsizetype kMaxEffectPictureBytes = 64 * 1024 * 1024;

class TEffectPictureCache {
public:
    QImage Get(const QByteArray& key, const std::function<QImage()>& make)
    {
        const size_t hash = qHash(key);
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
                if (it->Hash == hash && it->Key == key) {
                    m_entries.splice(m_entries.begin(), m_entries, it); // most recent first
                    return m_entries.front().Picture;
                }
        }
        QImage picture = make(); // outside the lock: the other painting thread goes on
        std::lock_guard lock(m_mutex);
        ++m_made;
        if (picture.isNull() || picture.sizeInBytes() > kMaxEffectPictureBytes)
            return picture;
        m_bytes += picture.sizeInBytes();
        m_entries.push_front({ key, hash, picture });
        while (m_bytes > kMaxEffectPictureBytes && m_entries.size() > 1) {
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

    int Made()
    {
        std::lock_guard lock(m_mutex);
        return m_made;
    }

private:
    struct TEntry {
        QByteArray Key;
        size_t Hash;
        QImage Picture;
    };
    std::mutex m_mutex;
    std::list<TEntry> m_entries;
    qsizetype m_bytes = 0;
    int m_made = 0;
};

TEffectPictureCache& EffectPictureCache()
{
    static TEffectPictureCache cache;
    return cache;
}

} // namespace

TEffectPictureKey& TEffectPictureKey::AddPath(const QPainterPath& path)
{
    Add(int(path.fillRule())).Add(path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        Add(e.x).Add(e.y).Add(int(e.type));
    }
    return *this;
}

TEffectPictureKey& TEffectPictureKey::AddTransform(const QTransform& t)
{
    return Add(t.m11()).Add(t.m12()).Add(t.m21()).Add(t.m22()).Add(t.dx()).Add(t.dy());
}

QImage CachedEffectPicture(const TEffectPictureKey& key, const std::function<QImage()>& make)
{
    return EffectPictureCache().Get(key.Bytes(), make);
}

int EffectPicturesMade()
{
    return EffectPictureCache().Made();
}

void ClearEffectPictures()
{
    EffectPictureCache().Clear();
}
