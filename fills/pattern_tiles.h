#pragma once
// The tiles pattern: tiles or bricks with joints laid over the whole area. The pattern holds one
// tile shape, and the shape does the work: it walks its cells row by row over the area (turned
// by its angle about the area's centre), paints the joints in the joint colour and the tiles
// with its element fills, whose colour sequence moves on from row to row as each shape lays down.

#include "fills/pattern_basic.h"
#include "fills/pattern_element_fill.h"
#include "platform/gdiplus/gp_path.h"

#include <functional>
#include <memory>
#include <vector>

class TGPTextureBrush;

enum TPatternTileCode : uint8_t {
    tileRechteck = 0,
    tileRaute = 1,
    tileSechseck = 2,
    tileAchteck = 3,
    tileEllenbogen = 4,
    tileParkett = 5,
};

// How an element fill's colour sequence moves on after a row.
enum class TRowStep : uint8_t { Restore, Forward, Back, Reset };
void ApplyRowStep(TPatternFill& fill, TRowStep step);

// One kind of tile within a cell: its outline relative to the cell origin and its fill.
struct TTilePiece {
    TTilePiece(TGPGraphicsPath outline, TPatternFill* fill)
        : Outline(std::move(outline))
        , Fill(fill)
    {
    }
    TTilePiece(const TGPRectF& rect, TPatternFill* fill);

    TGPGraphicsPath Outline;
    TPatternFill* Fill = nullptr;
    bool AsRect = false; // painted as the rectangle Rect (the rectangle shape)
    TGPRectF Rect;
};

// What a shape paints in every cell: the joint figures (outer outline plus tile outline, filled
// alternately) and the tiles.
struct TTileCell {
    std::vector<TGPGraphicsPath> Joints;
    std::vector<TTilePiece> Tiles;
};

class TPatternTileBasic {
public:
    explicit TPatternTileBasic(uint8_t code)
        : Code(code)
    {
    }
    virtual ~TPatternTileBasic();
    TPatternTileBasic& operator=(const TPatternTileBasic&) = delete;

    virtual void ReadFromReader(TReader& reader) = 0;
    virtual void Draw(TGPGraphics& graphics, const TGPRectF& rect);
    virtual void DrawWithBackground(TGPGraphics& graphics, const TGPRectF& rect, TFillBasic& secondFill);
    virtual void WriteToWriter(TWriter& writer) const;
    virtual void UpdateBrush() { }
    virtual std::unique_ptr<TPatternTileBasic> Copy() const = 0;

    // A copy by code; an unknown code gives a new default rectangle.
    std::unique_ptr<TPatternTileBasic> Clone() const;

    // The cells of a walk over the rectangle W, row by row; each row ends with the shape's
    // colour step applied to its fills. No rows when the shape's steps are too small to end.
    void Walk(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
        const std::function<void()>& rowEnd = {});
    // The origins of the cells of a walk, row by row (for the tests).
    std::vector<std::vector<TGPPointF>> CellOrigins(const TGPRectF& walkRect);

    uint8_t Code;
    float JointWidth = 4;
    ARGB JointColor = 0xFF808080;
    float Angle = 0;

protected:
    // The outlines of one cell, relative to its origin.
    virtual TTileCell BuildCell() = 0;
    virtual std::vector<TPatternFill*> Fills() = 0;
    // Walks the rows; calls rowEnd(rowIndex) after each row for the colour steps.
    virtual void WalkRows(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
        const std::function<void(int)>& rowEnd) const = 0;
    virtual TRowStep RowStep(const TPatternFill& fill, int row) const = 0;
    // Paints the tiling into the rectangle directly, the world already turned.
    void PaintDirect(TGPGraphics& graphics, const TGPRectF& walkRect);
    // Copies are made by the kinds (Copy): code, joint and angle.
    TPatternTileBasic(const TPatternTileBasic&) = default;

    // Checked values of stored records: lengths are kept finite, non-negative and bounded.
    static float ReadLength(TReader& reader);
    static float ReadAngle(TReader& reader);
    // Joint width, joint colour and angle, as most shapes store them in a row.
    void ReadJointAndAngle(TReader& reader);
    void WriteJointAndAngle(TWriter& writer) const;
    // Steps below a tenth of a millimetre (or not finite) would make the walks endless, and
    // millions of cells (tiny tiles from a damaged record) would take minutes: neither is walked.
    static bool StepsCanEnd(const TGPRectF& walkRect, float dx, float dy);
};

std::unique_ptr<TPatternTileBasic> ReadPatternTileFromReader(TReader& reader);
std::unique_ptr<TPatternTileBasic> NewPatternTile(uint8_t code);

class TPatternTiles : public TPatternBasic {
public:
    TPatternTiles();
    explicit TPatternTiles(TReader& reader);
    explicit TPatternTiles(const TPatternBasic& source);
    // Takes a clone of the shape.
    explicit TPatternTiles(const TPatternTileBasic& shape);

    void Assign(const TPatternBasic& source) override;
    void WriteToWriter(TWriter& writer) const override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override { Shape->Draw(graphics, rect); }
    void DrawWithBackground(TGPGraphics& graphics, const TGPRectF& rect, TFillBasic& secondFill) override
    {
        Shape->DrawWithBackground(graphics, rect, secondFill);
    }

    std::unique_ptr<TPatternTileBasic> Shape;

protected:
    TPatternPtr CreateCopy() const override;
};

void RegisterTilesPatternKind();
