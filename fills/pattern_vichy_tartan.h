#pragma once
// The two woven-cloth patterns: gingham (bands of colour running across, down or both) and
// tartan (wide crossing bands, each carrying thin stripes). Each renders one period of the weave
// into a tile once per setting and fills the area with it, turned by an angle. A pattern, its
// copies and patterns read with the same settings share one tile.

#include "fills/pattern_basic.h"
#include "fills/pattern_tile_cache.h"

#include <memory>
#include <optional>
#include <vector>

class TGPTextureBrush;

// Longest band and stripe lists a stored record may carry.
inline constexpr int32_t kMaxWeaveBandCount = 1000;
// Largest side of a woven tile in pixels, and most pixels of one tile: a longer period is
// rendered coarser and the brush scaled back to the true period.
inline constexpr int kMaxWeaveTileSide = 8192;
inline constexpr double kMaxWeaveTilePixels = 16.0 * 1024 * 1024;
// Work of painting one tartan tile: the rectangles of bands and stripes, and the pixels they
// cover. A tile of many bands and stripes is painted coarser to keep within the pixels, and
// rectangles past the count are left out.
inline constexpr int kMaxWeaveRects = 8000;
inline constexpr double kMaxWeavePaintPixels = 6.0 * 1024 * 1024;

class TPatternWebStripe {
public:
    explicit TPatternWebStripe(ARGB color = 0x80008000)
        : Color(color)
    {
    }
    explicit TPatternWebStripe(TReader& reader);

    void WriteToWriter(TWriter& writer) const;

    ARGB Color;
    float Width = 50;
    float Gap = 50; // the space after the band
};

// One band list with its common settings, as the tile sees it.
struct TWeaveBandList {
    const std::vector<std::unique_ptr<TPatternWebStripe>>* Bands = nullptr;
    bool SameWidth = false;
    float Width = 10;
    bool SameGap = false;
    float Gap = 10;
    bool StartGap = false;

    float BandWidth(int index) const;
    float BandGap(int index) const;
    // The sum of the widths and gaps; the start gap does not enter.
    double Period() const;
};

class TPatternVichy : public TPatternBasic {
public:
    TPatternVichy();
    explicit TPatternVichy(TReader& reader);
    explicit TPatternVichy(const TPatternBasic& source);
    ~TPatternVichy() override;

    void Assign(const TPatternBasic& source) override;
    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;

    int GetHStripeCount() const { return int(HStripes.size()); }
    int GetVStripeCount() const { return int(VStripes.size()); }
    TPatternWebStripe* GetHStripe(int index) const;
    TPatternWebStripe* GetVStripe(int index) const;
    void AddHStripe(std::unique_ptr<TPatternWebStripe> stripe) { HStripes.push_back(std::move(stripe)); }
    void AddVStripe(std::unique_ptr<TPatternWebStripe> stripe) { VStripes.push_back(std::move(stripe)); }
    void DeleteHStripe(int index);
    void DeleteVStripe(int index);
    void ExchangeHStripes(int index1, int index2);
    void ExchangeVStripes(int index1, int index2);

    // Forgets the tile after a change of the settings. The tile of these settings is taken (or
    // painted when nobody has it) when first asked for or drawn, never while reading; no tile
    // when a list that Kind uses has no period.
    void Rebuild();
    const TGPTextureBrush* GetBrush() const;
    const TPatternTile* GetTile() const;
    // The lists that give the horizontal and the vertical bands, by Kind.
    std::optional<TWeaveBandList> HorizontalBands() const;
    std::optional<TWeaveBandList> VerticalBands() const;

    uint8_t Kind = 4;
    uint8_t HatchStyle = 53;
    std::vector<std::unique_ptr<TPatternWebStripe>> HStripes;
    std::vector<std::unique_ptr<TPatternWebStripe>> VStripes;
    float Angle = 0;
    bool SameWidthH = false;
    bool SameWidthV = false;
    float WidthH = 10;
    float WidthV = 10;
    bool SameGapH = false;
    bool SameGapV = false;
    float GapH = 10;
    float GapV = 10;
    bool StartGapH = false;
    bool StartGapV = false;
    bool Opaque = false;

protected:
    TPatternPtr CreateCopy() const override;

private:
    TWeaveBandList ListOfH() const;
    TWeaveBandList ListOfV() const;
    TPatternTilePtr FindOrPaintTile(
        const std::optional<TWeaveBandList>& across, const std::optional<TWeaveBandList>& down) const;

    mutable TPatternTilePtr Tile;
    mutable bool TileStale = true;
};

class TPatternTartanStripe {
public:
    explicit TPatternTartanStripe(ARGB color = 0x90FFFFFF, float width = 1.0f, float position = 0)
        : Color(color)
        , Width(width)
        , Position(position)
    {
    }
    explicit TPatternTartanStripe(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    ARGB Color;
    float Width;
    float Position; // 0 at the band's start edge, 1 at its end edge
};

class TPatternTartanBand {
public:
    explicit TPatternTartanBand(ARGB color = 0x90008000);
    TPatternTartanBand(const TPatternTartanBand& source);
    // Width, overlap and stripes of the source with a new colour.
    TPatternTartanBand(const TPatternTartanBand& source, ARGB color);
    explicit TPatternTartanBand(TReader& reader);
    TPatternTartanBand& operator=(const TPatternTartanBand&) = delete;

    void WriteToWriter(TWriter& writer) const;

    int GetStripeCount() const { return int(Stripes.size()); }
    TPatternTartanStripe* GetStripe(int index) const;
    void AddStripe(std::unique_ptr<TPatternTartanStripe> stripe) { Stripes.push_back(std::move(stripe)); }
    void DeleteStripe(int index);
    void ExchangeStripes(int index1, int index2);
    void ClearStripes() { Stripes.clear(); }
    // How far the next band starts; never negative.
    float Advance() const;

    ARGB Color;
    float Width = 100;
    float Overlap = 0.1f;
    std::vector<std::unique_ptr<TPatternTartanStripe>> Stripes;
};

class TPatternTartan : public TPatternBasic {
public:
    TPatternTartan();
    explicit TPatternTartan(TReader& reader);
    explicit TPatternTartan(const TPatternBasic& source);
    ~TPatternTartan() override;

    void Assign(const TPatternBasic& source) override;
    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;

    int GetBandCount() const { return int(Bands.size()); }
    TPatternTartanBand* GetBand(int index) const;
    TPatternTartanBand* GetLastBand() const { return Bands.empty() ? nullptr : Bands.back().get(); }
    void AddBand(std::unique_ptr<TPatternTartanBand> band) { Bands.push_back(std::move(band)); }
    void DeleteBand(int index);
    void ExchangeBands(int index1, int index2);

    // The sum of the bands' advances.
    float Period() const;
    // As for gingham: the tile is taken when first asked for or drawn.
    void Rebuild();
    const TGPTextureBrush* GetBrush() const;
    const TPatternTile* GetTile() const;

    std::vector<std::unique_ptr<TPatternTartanBand>> Bands;
    uint8_t HatchStyle = 53;
    float Angle = 0;
    bool Opaque = false;

protected:
    TPatternPtr CreateCopy() const override;

private:
    TPatternTilePtr FindOrPaintTile() const;

    mutable TPatternTilePtr Tile;
    mutable bool TileStale = true;
};

void RegisterWeavePatternKinds();
