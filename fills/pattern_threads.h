#pragma once
// The threads pattern: randomly scattered fibres, straight at an angle (optionally crossed and
// thick) or curved, rendered once into a square tile at four times its size, reduced and
// repeated over the area. Every rebuild draws a new arrangement from the program's generator;
// copies, and patterns read with the same settings while one is in use, share the arrangement.

#include "fills/pattern_basic.h"
#include "fills/pattern_tile_cache.h"

#include <QList>

#include <memory>

class TGPBitmap;
class TGPTextureBrush;

// Largest values a stored threads record may set (the dialog offers less).
inline constexpr int32_t kMaxThreadTileSize = 1024;
inline constexpr int32_t kMaxThreadCount = 10000;
inline constexpr int32_t kMaxThreadLength = 1000;
inline constexpr int32_t kMaxThreadThickness = 10;
inline constexpr int32_t kMaxThreadColors = 4096;

class TPatternThreads : public TPatternBasic {
public:
    TPatternThreads();
    explicit TPatternThreads(TReader& reader);
    explicit TPatternThreads(const TPatternBasic& source);
    ~TPatternThreads() override;

    void Assign(const TPatternBasic& source) override;
    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    // Fills the rectangle with the tile; the tiles lie on the world origin.
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;

    // Renders a new arrangement and replaces the brush; no brush without colours.
    void Rebuild();
    // The tile at four times its size, before it is reduced; public for the tests.
    std::unique_ptr<TGPBitmap> RenderLargeTile() const;
    // The brush of the arrangement, rendered when first asked for after reading.
    const TGPTextureBrush* GetBrush() const;

    ARGB GetColor(int index) const;
    void SetColor(int index, ARGB color);
    void AddColor(ARGB color) { Colors.append(color); }
    void DeleteColor(int index);
    void MoveColor(int from, int to);
    int GetColorCount() const { return int(Colors.size()); }

    bool Curved = false;
    int32_t TileSize = 256;
    int32_t ThreadCount = 300;
    int32_t ThreadLength = 300;
    double Angle = 0;
    int32_t Deviation = 0;
    int32_t Rounding = 180;
    int32_t Thickness = 1;
    bool Spread = false;
    bool Cross = false;
    QList<ARGB> Colors { 0xFF008000 };

protected:
    TPatternPtr CreateCopy() const override;

private:
    void RenderTile() const;

    mutable TPatternTilePtr Tile;
    mutable bool TileStale = false;
};

void RegisterThreadsPatternKind();
