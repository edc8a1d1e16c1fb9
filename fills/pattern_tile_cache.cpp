#include "fills/pattern_tile_cache.h"

#include "fills/pattern_basic.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_texture_brush.h"

#include <QBuffer>

#include <map>

namespace {

std::map<QByteArray, std::weak_ptr<TPatternTile>>& Tiles()
{
    static std::map<QByteArray, std::weak_ptr<TPatternTile>> tiles;
    return tiles;
}

int64_t Renders = 0;

} // namespace

TPatternTile::TPatternTile() = default;
TPatternTile::~TPatternTile() = default;

QByteArray PatternTileKey(const TPatternBasic& pattern)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    pattern.WriteToWriter(writer);
    return bytes;
}

TPatternTilePtr FindPatternTile(const QByteArray& key)
{
    const auto found = Tiles().find(key);
    return found == Tiles().end() ? nullptr : found->second.lock();
}

void StorePatternTile(const QByteArray& key, const TPatternTilePtr& tile)
{
    auto& tiles = Tiles();
    // Entries whose tiles are gone are dropped as new ones come, so the map stays small.
    for (auto it = tiles.begin(); it != tiles.end();)
        it = it->second.expired() ? tiles.erase(it) : std::next(it);
    tiles[key] = tile;
}

int64_t PatternTileRenders()
{
    return Renders;
}

void CountPatternTileRender()
{
    ++Renders;
}
