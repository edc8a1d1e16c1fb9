/*
 * Maps a pattern's serialized settings to its rendered tile for the whole process. The table keeps
 * weak references, so a tile lives only while some caller holds it. Lookup and store take the
 * mutex separately, so two threads can render the same key at once, and the later store then takes
 * over the entry.
 */
#include "fills/pattern_tile_cache.h"

#include "fills/pattern_basic.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_texture_brush.h"

#include <QBuffer>

#include <atomic>
#include <map>
#include <mutex>

namespace {

// The tiles of every thread that paints: guarded by the mutex.
struct TPatternTileTable {
    std::mutex Mutex;
    std::map<QByteArray, std::weak_ptr<TPatternTile>> Tiles;
};

TPatternTileTable& PatternTiles()
{
    static TPatternTileTable tiles;
    return tiles;
}

std::atomic<int64_t> Renders { 0 };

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
    TPatternTileTable& cache = PatternTiles();
    std::lock_guard lock(cache.Mutex);
    const auto found = cache.Tiles.find(key);
    // An entry whose tile is already gone yields null from lock(), so callers see the same miss as
    // for an unknown key.
    return found == cache.Tiles.end() ? nullptr : found->second.lock();
}

void StorePatternTile(const QByteArray& key, const TPatternTilePtr& tile)
{
    TPatternTileTable& cache = PatternTiles();
    std::lock_guard lock(cache.Mutex);
    auto& tiles = cache.Tiles;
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
