#include "base/effect_pictures.h"
#include "platform/gdiplus/gp_picture_lru.h"

#include <QHashFunctions>
#include <QPainterPath>
#include <QTransform>

namespace {

// A few pages of shadows at print resolution; the oldest pictures go first.
constexpr qsizetype kMaxEffectPictureBytes = 64 * 1024 * 1024;

TPictureLru& EffectPictureCache()
{
    static TPictureLru cache(kMaxEffectPictureBytes);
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
