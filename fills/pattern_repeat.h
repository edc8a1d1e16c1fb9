#pragma once
// The motif patterns' shared part: one motif (flower, star, ring of circles) placed again and
// again on a grid over the area, optionally staggered, and the union of the motif outlines as
// the window through which the area's second fill shows.

#include "fills/pattern_basic.h"

#include <QSize>

#include <functional>

class TGPGraphicsPath;

// More motifs than this in one drawing draw nothing: the settings are then degenerate (a step
// of a fraction of a unit), not a pattern anybody sees.
inline constexpr double kMaxGridMotifs = 1.0e6;
// Likewise for motifs times the elements of each (petals, corners, circles): far more than a
// dense A4 fill of small flowers, and a bound on the work of one drawing.
inline constexpr double kMaxGridElements = 250000;

class TPatternRepeat : public TPatternBasic {
public:
    using TPatternBasic::TPatternBasic;

    void Assign(const TPatternBasic& source) override;
    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    // The grid walk: DrawMotif at every grid point.
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    void DrawWithBackground(TGPGraphics& graphics, const TGPRectF& rect, TFillBasic& secondFill) override;

    // The outline of one motif centred on the point, appended to the path.
    virtual void AddMotifPath(const TGPPointF& point, TGPGraphicsPath& path) = 0;
    // One complete motif centred on the point; path is scratch the motif may reset.
    virtual void DrawMotif(TGPGraphics& graphics, TGPGraphicsPath& path, const TGPPointF& point) = 0;
    // The size of one motif as a rectangle at (0, 0).
    virtual void GetMotifBounds(TGPRectF& bounds) const { bounds = TGPRectF(); }
    // How many elements one motif draws, each about as costly as a small figure.
    virtual int ElementsPerMotif() const { return 1; }

    double FiguresWithin(const TGPRectF& rect) const override;
    bool DrawsAsTile(TGPGraphics& graphics, const TGPRectF& rect) const override;
    // Whether the element fills look alike on every motif (no colours handed out in turn).
    virtual bool MotifFillsAlike() const { return false; }
    // Whether painting a motif on a raster costs a picture of each element (a blend radiating
    // from the element's outline): too many of them are one tile on the screen too where they
    // cannot be stamped (a turned world). Others stay figures there.
    virtual bool MotifsCostlyOnRaster() const { return false; }

    // Calls visit with the centre of every motif that reaches into rect. Visits nothing when a
    // step is zero or negative or the grid would be absurdly dense.
    void WalkGrid(const TGPRectF& rect, const std::function<void(const TGPPointF&)>& visit) const;

    float OffsetX = 0;
    float OffsetY = 0;
    float SpacingX = 0;
    float SpacingY = 0;
    bool Staggered = false;

private:
    // The motifs' period on the grid: the step across (two for staggered rows) and down (two
    // rows when staggered), and the first motif's centre.
    struct TPeriod {
        float Across, Down;
        TGPPointF Origin;
    };
    TPeriod Period(const TGPRectF& rect) const;
    // Whether the grid walk paints every motif of the endless grid that reaches into the area,
    // so that a tile of the endless grid shows what the walk does.
    bool GridIsWholeOverArea() const;
    // The tile's pixels across and down at the graphics' resolution (at most 600 dpi); none
    // where a tile would be too large or the period no period.
    QSize TilePixels(TGPGraphics& graphics, const TPeriod& period) const;
    // Fills rect with one tile of the period painted from every motif that reaches into it.
    void DrawTile(TGPGraphics& graphics, const TGPRectF& rect);
    // Whether Draw on that raster device stamps one picture of the motif at every grid point:
    // very many motifs alike, the world not turned, a motif of at most a few hundred pixels.
    bool DrawsAsStamps(TGPGraphics& graphics, const TGPRectF& rect) const;
    // The grid walk with the motif painted once for each quarter-pixel phase and stamped at
    // every grid point in the walk's order; false (nothing drawn) where the motif reaches
    // beyond its stamp.
    bool DrawStamps(TGPGraphics& graphics, const TGPRectF& rect);

    struct TGrid {
        float FirstX, SecondX, FirstY, StepX, StepY, Right, Bottom;
        double Motifs; // 0 where nothing is drawn
    };
    TGrid GridOver(const TGPRectF& rect) const;
};
