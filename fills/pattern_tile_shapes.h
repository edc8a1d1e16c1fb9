#pragma once
// The six tile shapes of the tiles pattern: rectangles (bricks), rhombi and hexagons, which cache
// a texture where they can, and octagons with small squares between them, the elbow bond of
// horizontal and vertical stones and the parquet bond of blocks of two stone pairs, which are
// painted directly on every drawing.

#include "fills/pattern_tiles.h"

class TPatternTileRechteck : public TPatternTileBasic {
public:
    TPatternTileRechteck();
    explicit TPatternTileRechteck(TReader& reader);
    TPatternTileRechteck(const TPatternTileRechteck&) = default;

    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    std::unique_ptr<TPatternTileBasic> Copy() const override;

    float TileWidth = 100;
    float TileHeight = 50;
    uint8_t Offset = 1;
    bool Continuous = true;
    TPatternFill TileFill;

protected:
    TTileCell BuildCell() override;
    std::vector<TPatternFill*> Fills() override { return { &TileFill }; }
    void WalkRows(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
        const std::function<void(int)>& rowEnd) const override;
    TRowStep RowStep(const TPatternFill& fill, int row) const override;
};

// The colour step of a rectangle row with row counter k (before it advances).
TRowStep RectangleRowStep(bool fixed, bool continuous, uint8_t offset, int k);

class TPatternTileRaute : public TPatternTileBasic {
public:
    TPatternTileRaute();
    explicit TPatternTileRaute(TReader& reader);
    TPatternTileRaute(const TPatternTileRaute& source);
    ~TPatternTileRaute() override;

    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    // Caches the tiling as a texture unless the colours are random or the tiling is turned.
    void UpdateBrush() override;
    std::unique_ptr<TPatternTileBasic> Copy() const override;
    const TGPTextureBrush* GetBrush() const { return Brush.get(); }

    float TileWidth = 90;
    float TileHeight = 150;
    TPatternFill TileFill;

protected:
    TTileCell BuildCell() override;
    std::vector<TPatternFill*> Fills() override { return { &TileFill }; }
    void WalkRows(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
        const std::function<void(int)>& rowEnd) const override;
    TRowStep RowStep(const TPatternFill& fill, int row) const override;

private:
    std::unique_ptr<TGPTextureBrush> Brush;
};

class TPatternTileSechseck : public TPatternTileBasic {
public:
    TPatternTileSechseck();
    explicit TPatternTileSechseck(TReader& reader);
    TPatternTileSechseck(const TPatternTileSechseck&) = default;

    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    std::unique_ptr<TPatternTileBasic> Copy() const override;

    float TileSize = 150;
    bool OnPoint = false;
    TPatternFill TileFill;

protected:
    TTileCell BuildCell() override;
    std::vector<TPatternFill*> Fills() override { return { &TileFill }; }
    void WalkRows(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
        const std::function<void(int)>& rowEnd) const override;
    TRowStep RowStep(const TPatternFill& fill, int row) const override;

private:
    TGPPointF Steps() const;
};

class TPatternTileAchteck : public TPatternTileBasic {
public:
    TPatternTileAchteck();
    explicit TPatternTileAchteck(TReader& reader);
    TPatternTileAchteck(const TPatternTileAchteck&) = default;

    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    std::unique_ptr<TPatternTileBasic> Copy() const override;

    float TileSize = 300;
    TPatternFill TileFill;
    TPatternFill SquareFill;
    bool SquaresUpright = false;

protected:
    TTileCell BuildCell() override;
    std::vector<TPatternFill*> Fills() override { return { &TileFill, &SquareFill }; }
    void WalkRows(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
        const std::function<void(int)>& rowEnd) const override;
    TRowStep RowStep(const TPatternFill& fill, int row) const override;

private:
    TGPPointF Steps() const;
};

class TPatternTileEllenbogen : public TPatternTileBasic {
public:
    TPatternTileEllenbogen();
    explicit TPatternTileEllenbogen(TReader& reader);
    TPatternTileEllenbogen(const TPatternTileEllenbogen&) = default;

    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    std::unique_ptr<TPatternTileBasic> Copy() const override;

    float StoneLength = 200;
    bool Mirrored = false;
    TPatternFill FillH;
    TPatternFill FillV;

protected:
    TTileCell BuildCell() override;
    std::vector<TPatternFill*> Fills() override { return { &FillH, &FillV }; }
    void WalkRows(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
        const std::function<void(int)>& rowEnd) const override;
    TRowStep RowStep(const TPatternFill& fill, int row) const override;
};

class TPatternTileParkett : public TPatternTileBasic {
public:
    TPatternTileParkett();
    explicit TPatternTileParkett(TReader& reader);
    TPatternTileParkett(const TPatternTileParkett&) = default;

    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    std::unique_ptr<TPatternTileBasic> Copy() const override;

    // Sets the offset and with it whether blocks are walked in rows (offsets 0..2) or columns.
    void SetOffset(uint8_t value);
    uint8_t GetOffset() const { return Offset; }
    bool IsRowWise() const { return RowWise; }
    // Width and height of one block.
    TGPPointF BlockSize() const;

    float StoneLength = 100;
    TPatternFill FillH1;
    TPatternFill FillH2;
    TPatternFill FillV1;
    TPatternFill FillV2;
    uint8_t Arrangement = 1;

protected:
    TTileCell BuildCell() override;
    std::vector<TPatternFill*> Fills() override { return { &FillH1, &FillH2, &FillV1, &FillV2 }; }
    void WalkRows(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
        const std::function<void(int)>& rowEnd) const override;
    TRowStep RowStep(const TPatternFill& fill, int row) const override;

private:
    uint8_t Offset = 0;
    bool RowWise = true;
};
