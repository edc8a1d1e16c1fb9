#pragma once
// Rendered pattern tiles shared between a pattern, its copies and patterns read with the same
// settings: a tile costs up to a budget of pixels and time to render, so it is rendered once
// per setting and dropped when the last pattern using it lets go. The table of tiles is shared
// by every thread that paints and guarded by a mutex.

#include <QByteArray>

#include <cstdint>
#include <memory>

class TGPTextureBrush;
class TPatternBasic;

// One rendered period and how it maps back onto the world: one tile pixel covers ScaleX by
// ScaleY world units (1 unless the period was too large for the pixel budget or not whole).
struct TPatternTile {
    TPatternTile();
    ~TPatternTile();
    TPatternTile(const TPatternTile&) = delete;
    TPatternTile& operator=(const TPatternTile&) = delete;

    std::unique_ptr<TGPTextureBrush> Brush;
    float ScaleX = 1;
    float ScaleY = 1;
};
using TPatternTilePtr = std::shared_ptr<TPatternTile>;

// The pattern's stored record: equal records give equal tiles.
QByteArray PatternTileKey(const TPatternBasic& pattern);
// The tile still in use for that key, else null.
TPatternTilePtr FindPatternTile(const QByteArray& key);
// Remembers the tile for the key (replacing an earlier one) while anybody uses it.
void StorePatternTile(const QByteArray& key, const TPatternTilePtr& tile);
// How many tiles have been rendered in this process; tests count renders with it.
int64_t PatternTileRenders();
void CountPatternTileRender();
