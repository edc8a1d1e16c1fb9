/*
 * Lays out tilings of rectangles, rhombi, hexagons, octagons with squares, and two bonds of long
 * stones. Each class describes one repeating cell in BuildCell, visits the cell positions in
 * WalkRows, and tells in RowStep how a fill moves on when a row ends. The three depend on each
 * other: the steps of the walk must match the cell's size, joint included, and the row steps must
 * match where the walk starts its rows. Each class reads its record in the order it writes it. The
 * rhombus alone can also keep a ready texture, which has to be rebuilt when its settings change.
 */
#include "fills/pattern_tile_shapes.h"

#include "base/geometry.h"
#include "base/my_graphics.h"
#include "fills/pattern_values.h"
#include "fills/plain_fills.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_texture_brush.h"

#include <cmath>
#include <numbers>

namespace {

// Largest side of the rhombus's cached texture; beyond it the tiling is painted directly.
constexpr double kMaxRhombusTextureSide = 4096;

// With the alternate fill mode, a polygon lying inside another cuts a hole. An outer outline
// followed by the tile's outline therefore gives just the joint ring, and a single polygon gives a
// solid shape.
TGPGraphicsPath PolygonPath(std::initializer_list<std::initializer_list<TGPPointF>> polygons)
{
    TGPGraphicsPath path(FillModeAlternate);
    for (const auto& polygon : polygons) {
        std::vector<TGPPointF> points(polygon);
        path.AddPolygon(points.data(), int(points.size()));
    }
    return path;
}

TGPGraphicsPath RectsPath(std::initializer_list<TGPRectF> rects)
{
    TGPGraphicsPath path(FillModeAlternate);
    for (const auto& rect : rects)
        path.AddRectangle(rect);
    return path;
}

constexpr float kDegree = float(std::numbers::pi) / 180.0f;

std::vector<TGPPointF> CornersAbout(
    const TGPPointF& centre, float radius, float startDegrees, float stepDegrees, int count)
{
    std::vector<TGPPointF> corners;
    corners.resize(size_t(count));
    for (int k = 0; k < count; ++k)
        RotateGPPointF(centre, TGPPointF(centre.X + radius, centre.Y), corners[size_t(k)],
            (startDegrees + stepDegrees * float(k)) * kDegree);
    return corners;
}

TGPGraphicsPath Polygons(const std::vector<TGPPointF>& outer, const std::vector<TGPPointF>* inner = nullptr)
{
    TGPGraphicsPath path(FillModeAlternate);
    path.AddPolygon(outer.data(), int(outer.size()));
    if (inner)
        path.AddPolygon(inner->data(), int(inner->size()));
    return path;
}

// The octagon's tile and outer corners, I0..I7 and O0..O7.
struct TOctagon {
    std::vector<TGPPointF> Inner, Outer;
};

// The size is measured from corner to opposite corner, and both outlines are enlarged by 0.1 at
// each corner. A tile of 40 with a joint of 5 gets radii of 20.1 and 22.6.
TOctagon OctagonCorners(float tileSize, float joint)
{
    const TGPPointF origin(0, 0);
    return { CornersAbout(origin, tileSize / 2 + 0.1f, 22.5f, 45, 8),
        CornersAbout(origin, (tileSize + joint) / 2 + 0.1f, 22.5f, 45, 8) };
}

} // namespace

// ---- rectangle --------------------------------------------------------------------------------

TPatternTileRechteck::TPatternTileRechteck()
    : TPatternTileBasic(tileRechteck)
    , TileFill(0xFFB22222)
{
    TileFill.AddColor(0xFFCD853F);
}

TPatternTileRechteck::TPatternTileRechteck(TReader& reader)
    : TPatternTileRechteck()
{
    ReadFromReader(reader);
}

std::unique_ptr<TPatternTileBasic> TPatternTileRechteck::Copy() const
{
    return std::make_unique<TPatternTileRechteck>(*this);
}

void TPatternTileRechteck::ReadFromReader(TReader& reader)
{
    TileWidth = ReadLength(reader);
    TileHeight = ReadLength(reader);
    JointWidth = ReadLength(reader);
    // The cast keeps the low eight bits only. A value above 3 is accepted and lays the rows
    // unshifted, because WalkRows has no fraction for it.
    Offset = uint8_t(reader.ReadInteger());
    Continuous = reader.ReadBoolean();
    JointColor = ARGB(reader.ReadInt64());
    Angle = ReadAngle(reader);
    TileFill.ReadFromReader(reader);
}

// ReadFromReader starts at TileWidth, so whatever the base class writes first must already have
// been consumed by then. The order of the remaining fields has to stay the same in both methods.
void TPatternTileRechteck::WriteToWriter(TWriter& writer) const
{
    TPatternTileBasic::WriteToWriter(writer);
    writer.WriteFloat(TileWidth);
    writer.WriteFloat(TileHeight);
    writer.WriteFloat(JointWidth);
    writer.WriteInteger(int32_t(Offset));
    writer.WriteBoolean(Continuous);
    // Written as 64 bits because an opaque colour such as 0xFFB22222 does not fit a signed 32-bit
    // integer.
    writer.WriteInteger(int64_t(JointColor));
    writer.WriteFloat(Angle);
    TileFill.WriteToWriter(writer);
}

TTileCell TPatternTileRechteck::BuildCell()
{
    const float hj = JointWidth / 2;
    const TGPRectF tile(hj, hj, TileWidth, TileHeight);
    TTileCell cell;
    // The outer rectangle reaches one unit past the cell to the right and below, so neighbouring
    // joints overlap instead of leaving a hairline between them.
    cell.Joints.push_back(
        RectsPath({ TGPRectF(0, 0, TileWidth + JointWidth + 1, TileHeight + JointWidth + 1), tile }));
    // The cell receives the address of this object's fill, not a copy, so it must not be used
    // after the tile object is gone.
    cell.Tiles.emplace_back(tile, &TileFill);
    return cell;
}

// The answer follows the row starts of WalkRows. With a continuous quarter offset, row 0 is
// followed by a start three quarters of a tile to the left (Back), and each later start lies a
// quarter further right (Restore). With offset 3 the starts creep left by a quarter (Restore)
// until row 3 is followed by a jump back to the edge (Forward).
TRowStep RectangleRowStep(bool fixed, bool continuous, uint8_t offset, int k)
{
    if (fixed)
        return TRowStep::Forward;
    if (continuous) {
        if (k == 0 && offset != 3)
            return TRowStep::Back;
        if (k == 3 && offset == 3)
            return TRowStep::Forward;
        return TRowStep::Restore;
    }
    if (offset == 3)
        return k == 1 || k == 3 ? TRowStep::Forward : TRowStep::Restore;
    if (k == 0 || (k == 2 && offset == 1))
        return TRowStep::Back;
    return TRowStep::Restore;
}

TRowStep TPatternTileRechteck::RowStep(const TPatternFill& fill, int row) const
{
    // The row counter runs 0, 1 for a half offset and 0..3 for the quarter offsets.
    int k = row;
    if (Offset == 0)
        k = 0;
    else if (Offset == 2)
        k = row % 2;
    else if (Offset == 1 || Offset == 3)
        k = row % 4;
    return RectangleRowStep(fill.Fixed, Continuous, Offset, k);
}

// The position x is carried over from one row to the next: the end of the outer loop sets the
// start of the following row. For tiles 100 wide, a continuous offset of 1 starts the rows at 0,
// -75, -50, -25 and 0 again, relative to the left edge.
void TPatternTileRechteck::WalkRows(const TGPRectF& walkRect,
    const std::function<void(const TGPPointF&)>& cell, const std::function<void(int)>& rowEnd) const
{
    const float dx = TileWidth + JointWidth;
    const float dy = TileHeight + JointWidth;
    // A step of zero, or one too small to change the coordinate, would keep the loops below
    // running forever.
    if (!StepsCanEnd(walkRect, dx, dy))
        return;
    const float f = Offset == 1 ? 0.25f : Offset == 2 ? 0.5f : Offset == 3 ? 0.75f : 0.0f;
    float s = 0;
    float x = walkRect.X;
    int row = 0;
    for (float y = walkRect.Y; y <= walkRect.Y + walkRect.Height; y += dy, ++row) {
        for (; x <= walkRect.X + walkRect.Width; x += dx)
            cell(TGPPointF(x, y));
        rowEnd(row);
        if (Offset != 0) {
            if (Continuous) {
                s += f * TileWidth;
                if (s >= TileWidth)
                    s -= TileWidth;
            } else {
                // Without Continuous the shift is switched on and off, so the rows alternate
                // between two starts, for example 0 and -75 for a quarter of a 100 wide tile.
                s = s > 0 ? 0 : f * TileWidth;
            }
        }
        // A shifted row starts left of the edge, never right of it, so that no gap opens at the
        // beginning of the row.
        x = s > 0 ? walkRect.X - (TileWidth - s) : walkRect.X;
    }
}

// ---- rhombus ----------------------------------------------------------------------------------

namespace {

struct TRhombusJoint {
    float Jx, Jy;
};

// Splits the joint width into a horizontal and a vertical share by the rhombus's proportions. A
// tile 30 wide and 40 high has a diagonal of 50, so a joint of 5 gives Jx = 5 * 40 / 50 = 4 and Jy
// = 5 * 30 / 50 = 3.
TRhombusJoint RhombusJoint(float tileWidth, float tileHeight, float jointWidth)
{
    const double theta = std::atan2(double(tileWidth), double(tileHeight));
    return { float(std::cos(theta) * jointWidth), float(std::sin(theta) * jointWidth) };
}

} // namespace

TPatternTileRaute::TPatternTileRaute()
    : TPatternTileBasic(tileRaute)
    , TileFill(0xFF008000)
{
    TileFill.AddColor(0xFFFFA500);
    TileFill.Fixed = true;
    UpdateBrush();
}

TPatternTileRaute::TPatternTileRaute(TReader& reader)
    : TPatternTileBasic(tileRaute)
{
    ReadFromReader(reader);
    // ReadFromReader does not touch the texture, so this call has to follow it. The default
    // constructor is not used here, which means the texture is built just once, from the settings
    // read.
    UpdateBrush();
}

// The members are copied by hand, so a new setting must be added to this list or copies will lose
// it. It must be set before UpdateBrush runs if it affects the picture.
TPatternTileRaute::TPatternTileRaute(const TPatternTileRaute& source)
    : TPatternTileBasic(source)
    , TileWidth(source.TileWidth)
    , TileHeight(source.TileHeight)
    , TileFill(source.TileFill)
{
    UpdateBrush(); // the copy's own texture
}

TPatternTileRaute::~TPatternTileRaute() = default;

std::unique_ptr<TPatternTileBasic> TPatternTileRaute::Copy() const
{
    return std::make_unique<TPatternTileRaute>(*this);
}

void TPatternTileRaute::ReadFromReader(TReader& reader)
{
    TileWidth = ReadLength(reader);
    TileHeight = ReadLength(reader);
    ReadJointAndAngle(reader);
    TileFill.ReadFromReader(reader);
}

void TPatternTileRaute::WriteToWriter(TWriter& writer) const
{
    TPatternTileBasic::WriteToWriter(writer);
    writer.WriteFloat(TileWidth);
    writer.WriteFloat(TileHeight);
    WriteJointAndAngle(writer);
    TileFill.WriteToWriter(writer);
}

// The cell's box is the tile plus the joint share on both sides. A 30 by 40 tile with shares 4 and
// 3 gives a box of 38 by 46, centred on (19, 23), with the tile running from 4 to 34 across and
// from 3 to 43 down.
TTileCell TPatternTileRaute::BuildCell()
{
    const auto [jx, jy] = RhombusJoint(TileWidth, TileHeight, JointWidth);
    const float cx = TileWidth / 2 + jx;
    const float cy = TileHeight / 2 + jy;
    const std::initializer_list<TGPPointF> tile { { cx, jy }, { jx + TileWidth, cy }, { cx, jy + TileHeight },
        { jx, cy } };
    TTileCell cell;
    cell.Joints.push_back(PolygonPath(
        { { { cx, 0 }, { 2 * jx + TileWidth, cy }, { cx, 2 * jy + TileHeight }, { 0, cy } }, tile }));
    cell.Tiles.emplace_back(PolygonPath({ tile }), &TileFill);
    return cell;
}

// Even rows start half a cell further left than odd ones, so a fill that is not fixed goes Back
// before an even row and takes Restore before an odd one.
TRowStep TPatternTileRaute::RowStep(const TPatternFill& fill, int row) const
{
    const bool nextShifted = (row + 1) % 2 == 0;
    return fill.Fixed || nextShifted ? TRowStep::Back : TRowStep::Restore;
}

// Rows lie half a cell height apart and alternate by half a cell width, so each rhombus fits
// between those of the rows above and below. The walk begins half a cell above and left of the
// rectangle, because a cell leaves the corners of its box to its neighbours.
void TPatternTileRaute::WalkRows(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
    const std::function<void(int)>& rowEnd) const
{
    const auto [jx, jy] = RhombusJoint(TileWidth, TileHeight, JointWidth);
    const float dx = TileWidth + 2 * jx;
    const float dy = TileHeight / 2 + jy;
    if (!StepsCanEnd(walkRect, dx, dy))
        return;
    int row = 0;
    for (float y = walkRect.Y - TileHeight / 2 - jy; y <= walkRect.Y + walkRect.Height; y += dy, ++row) {
        const float start = row % 2 == 0 ? walkRect.X - TileWidth / 2 - jx : walkRect.X;
        for (float x = start; x <= walkRect.X + walkRect.Width; x += dx)
            cell(TGPPointF(x, y));
        rowEnd(row);
    }
}

// Prepares the texture that Draw repeats. It must run after a change to the size, joint, angle or
// fill, since Draw uses an existing brush without checking the settings.
void TPatternTileRaute::UpdateBrush()
{
    // Dropped before the early returns below, so that a setting without a texture does not go on
    // showing the previous one.
    Brush.reset();
    // One texture would repeat the same random colours in every period. Random fills and turned
    // tilings are therefore left to the base class's drawing.
    if (TileFill.IsRandom() || Angle != 0)
        return;
    const auto [jx, jy] = RhombusJoint(TileWidth, TileHeight, JointWidth);
    // A colour list needs as many cells as colours in both directions before the picture repeats;
    // an empty list counts as one. Two colours with cells of 38 by 46 give a texture of 76 by 92
    // pixels.
    const int n = TileFill.Kind == pfkColorList ? std::max(1, TileFill.GetColorCount()) : 1;
    const double width = std::round(n * double(TileWidth + 2 * jx));
    const double height = std::round(n * double(TileHeight + 2 * jy));
    // Too small to walk or too large to keep: painted directly on every drawing.
    if (!StepsCanEnd(TGPRectF(0, 0, float(width), float(height)), TileWidth + 2 * jx, TileHeight / 2 + jy)
        || width > kMaxRhombusTextureSide || height > kMaxRhombusTextureSide)
        return;
    TGPBitmap bitmap(int(width), int(height), PixelFormat32bppARGB);
    {
        // The inner block ends the graphics object before the brush is made from the bitmap, so
        // the drawing is complete by then.
        auto graphics = TMyGraphics::CreateForBitmap(&bitmap);
        graphics->SetSmoothingMode(SmoothingModeAntiAlias);
        PaintDirect(*graphics, TGPRectF(0, 0, float(width), float(height)));
    }
    Brush = std::make_unique<TGPTextureBrush>(&bitmap, WrapModeTile);
    // The bitmap's whole pixels hold a period of fractional size: stretched back to the period,
    // the texture shows no seam where it repeats.
    Brush->ScaleTransform(
        float(n * double(TileWidth + 2 * jx) / width), float(n * double(TileHeight + 2 * jy) / height));
}

void TPatternTileRaute::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    if (Brush)
        graphics.FillRectangle(Brush.get(), rect);
    else
        TPatternTileBasic::Draw(graphics, rect);
}

// ---- hexagon ----------------------------------------------------------------------------------

namespace {

// The corners surround the origin, so a hexagon cell is placed by its centre and not by its top
// left corner. Starting at 90 degrees puts corners at the top and bottom; starting at 0 puts them
// at the left and right.
std::vector<TGPPointF> HexagonCorners(float radius, bool onPoint)
{
    std::vector<TGPPointF> corners(6);
    const float start = onPoint ? 90.0f : 0.0f;
    for (int k = 0; k < 6; ++k)
        RotateGPPointF(TGPPointF(0, 0), TGPPointF(radius, 0), corners[size_t(k)],
            (start + 60.0f * float(k)) * float(std::numbers::pi) / 180.0f);
    return corners;
}

} // namespace

TPatternTileSechseck::TPatternTileSechseck()
    : TPatternTileBasic(tileSechseck)
{
    JointWidth = 5;
}

TPatternTileSechseck::TPatternTileSechseck(TReader& reader)
    : TPatternTileSechseck()
{
    ReadFromReader(reader);
}

std::unique_ptr<TPatternTileBasic> TPatternTileSechseck::Copy() const
{
    return std::make_unique<TPatternTileSechseck>(*this);
}

void TPatternTileSechseck::ReadFromReader(TReader& reader)
{
    TileSize = ReadLength(reader);
    OnPoint = reader.ReadBoolean();
    ReadJointAndAngle(reader);
    TileFill.ReadFromReader(reader);
}

void TPatternTileSechseck::WriteToWriter(TWriter& writer) const
{
    TPatternTileBasic::WriteToWriter(writer);
    writer.WriteFloat(TileSize);
    writer.WriteBoolean(OnPoint);
    WriteJointAndAngle(writer);
    TileFill.WriteToWriter(writer);
}

TTileCell TPatternTileSechseck::BuildCell()
{
    const auto inner = HexagonCorners(TileSize / 2, OnPoint);
    const auto outer = HexagonCorners((TileSize + JointWidth) / 2, OnPoint);
    TTileCell cell;
    TGPGraphicsPath joint(FillModeAlternate);
    joint.AddPolygon(outer.data(), 6);
    joint.AddPolygon(inner.data(), 6);
    cell.Joints.push_back(std::move(joint));
    TGPGraphicsPath tile(FillModeAlternate);
    tile.AddPolygon(inner.data(), 6);
    cell.Tiles.emplace_back(std::move(tile), &TileFill);
    return cell;
}

// Derives the distances from the outer corners, so the joint is included. For a tile of 35 and a
// joint of 5 the radius is 20: standing on a point, the steps are about 34.6 across and 30 down;
// lying flat, they are 60 across and about 17.3 down.
TGPPointF TPatternTileSechseck::Steps() const
{
    const auto o = HexagonCorners((TileSize + JointWidth) / 2, OnPoint);
    if (OnPoint)
        return TGPPointF(o[5].X - o[1].X, std::abs(o[3].Y - o[1].Y));
    return TGPPointF(o[1].X - o[2].X + TileSize + JointWidth, std::abs(o[1].Y - o[0].Y));
}

// Odd rows start half a step to the right. Going on to one gives Restore, and returning to the
// edge for an even row gives Back.
TRowStep TPatternTileSechseck::RowStep(const TPatternFill& fill, int row) const
{
    if (fill.Fixed)
        return TRowStep::Forward;
    const bool nextShifted = (row + 1) % 2 == 1;
    return nextShifted ? TRowStep::Restore : TRowStep::Back;
}

void TPatternTileSechseck::WalkRows(const TGPRectF& walkRect,
    const std::function<void(const TGPPointF&)>& cell, const std::function<void(int)>& rowEnd) const
{
    const TGPPointF step = Steps();
    if (!StepsCanEnd(walkRect, step.X, step.Y))
        return;
    int row = 0;
    // Cells reach up and left of their centres, so the walk continues one step past the bottom and
    // right edges to cover the last strip there.
    for (float y = walkRect.Y; y <= walkRect.Y + walkRect.Height + step.Y; y += step.Y, ++row) {
        const float start = row % 2 == 0 ? walkRect.X : walkRect.X + step.X / 2;
        for (float x = start; x <= walkRect.X + walkRect.Width + step.X; x += step.X)
            cell(TGPPointF(x, y));
        rowEnd(row);
    }
}

// ---- octagon ----------------------------------------------------------------------------------

TPatternTileAchteck::TPatternTileAchteck()
    : TPatternTileBasic(tileAchteck)
{
    JointWidth = 5;
}

TPatternTileAchteck::TPatternTileAchteck(TReader& reader)
    : TPatternTileAchteck()
{
    ReadFromReader(reader);
}

std::unique_ptr<TPatternTileBasic> TPatternTileAchteck::Copy() const
{
    return std::make_unique<TPatternTileAchteck>(*this);
}

void TPatternTileAchteck::ReadFromReader(TReader& reader)
{
    TileSize = ReadLength(reader);
    SquaresUpright = reader.ReadBoolean();
    ReadJointAndAngle(reader);
    TileFill.ReadFromReader(reader);
    SquareFill.ReadFromReader(reader);
}

void TPatternTileAchteck::WriteToWriter(TWriter& writer) const
{
    TPatternTileBasic::WriteToWriter(writer);
    writer.WriteFloat(TileSize);
    writer.WriteBoolean(SquaresUpright);
    WriteJointAndAngle(writer);
    TileFill.WriteToWriter(writer);
    SquareFill.WriteToWriter(writer);
}

// Each octagon brings one square with it; the other gaps around it are filled by the squares of
// neighbouring cells. The joint rings and the tiles are listed in the same order, octagon first.
TTileCell TPatternTileAchteck::BuildCell()
{
    const float j = JointWidth;
    const TOctagon oct = OctagonCorners(TileSize, j);
    const auto& in = oct.Inner;
    const auto& out = oct.Outer;
    // The square's side is the octagon's side less a sixth of the joint. A tile of 40 with a joint
    // of 5 has a side of about 15.38, so m is about 14.55; dividing by the root of two turns it
    // into the corner radius, about 10.29.
    const float m = (in[1].X - in[2].X) - j / 6;
    // Upright squares sit left of the octagon, level with its centre. Otherwise the square is
    // centred on a corner of the octagon's bounding box, where four octagons meet, and stands on
    // its point.
    const TGPPointF n
        = SquaresUpright ? TGPPointF(out[3].X - (j / 2 + m) / 2, 0) : TGPPointF(out[0].X, out[1].Y);
    const float start = SquaresUpright ? 45.0f : 0.0f;
    const auto square = CornersAbout(n, m / std::numbers::sqrt2_v<float>, start, 90, 4);
    const auto outerSquare = CornersAbout(n, m / std::numbers::sqrt2_v<float> + j / 2, start, 90, 4);
    TTileCell cell;
    cell.Joints.push_back(Polygons(out, &in));
    cell.Joints.push_back(Polygons(outerSquare, &square));
    cell.Tiles.emplace_back(Polygons(in), &TileFill);
    cell.Tiles.emplace_back(Polygons(square), &SquareFill);
    return cell;
}

// Without upright squares the octagons form a plain grid, one outer width apart. With them, the
// gap between neighbours is one side long, and the row distance loses the height of a slanted edge
// so that shifted rows interlock. An outer radius of 22.6 gives steps of about 41.8 both ways, or
// 59.1 by 29.5 when upright.
TGPPointF TPatternTileAchteck::Steps() const
{
    const auto o = OctagonCorners(TileSize, JointWidth).Outer;
    if (SquaresUpright)
        return TGPPointF(
            (o[0].X - o[3].X) + (o[1].X - o[2].X), std::abs(o[1].Y - o[6].Y) - (o[7].Y - o[6].Y));
    return TGPPointF(o[0].X - o[3].X, std::abs(o[1].Y - o[6].Y));
}

TRowStep TPatternTileAchteck::RowStep(const TPatternFill& fill, int) const
{
    return fill.Fixed ? TRowStep::Forward : TRowStep::Reset;
}

void TPatternTileAchteck::WalkRows(const TGPRectF& walkRect,
    const std::function<void(const TGPPointF&)>& cell, const std::function<void(int)>& rowEnd) const
{
    const TGPPointF step = Steps();
    if (!StepsCanEnd(walkRect, step.X, step.Y))
        return;
    int row = 0;
    for (float y = walkRect.Y; y <= walkRect.Y + walkRect.Height + step.Y; y += step.Y, ++row) {
        // Upright squares need every second row moved by half a step, which places its octagons
        // between those of the row before.
        const float start = SquaresUpright && row % 2 == 1 ? walkRect.X + step.X / 2 : walkRect.X;
        for (float x = start; x <= walkRect.X + walkRect.Width + step.X; x += step.X)
            cell(TGPPointF(x, y));
        rowEnd(row);
    }
}

// ---- elbow bond -------------------------------------------------------------------------------

TPatternTileEllenbogen::TPatternTileEllenbogen()
    : TPatternTileBasic(tileEllenbogen)
    , FillH(0xFF808000)
    , FillV(0xFFCD853F)
{
    JointWidth = 2;
}

TPatternTileEllenbogen::TPatternTileEllenbogen(TReader& reader)
    : TPatternTileEllenbogen()
{
    ReadFromReader(reader);
}

std::unique_ptr<TPatternTileBasic> TPatternTileEllenbogen::Copy() const
{
    return std::make_unique<TPatternTileEllenbogen>(*this);
}

void TPatternTileEllenbogen::ReadFromReader(TReader& reader)
{
    StoneLength = ReadLength(reader);
    Mirrored = reader.ReadBoolean();
    ReadJointAndAngle(reader);
    FillH.ReadFromReader(reader);
    FillV.ReadFromReader(reader);
}

void TPatternTileEllenbogen::WriteToWriter(TWriter& writer) const
{
    TPatternTileBasic::WriteToWriter(writer);
    writer.WriteFloat(StoneLength);
    writer.WriteBoolean(Mirrored);
    WriteJointAndAngle(writer);
    FillH.WriteToWriter(writer);
    FillV.WriteToWriter(writer);
}

// Two stone widths plus one joint equal a stone's length. A length of 42 and a joint of 2 give a
// width of 20: the lying stone is 42 by 20, and the standing one beside it is 20 by 42, reaching
// from 21 above the row's line to 21 below it.
TTileCell TPatternTileEllenbogen::BuildCell()
{
    const float l = StoneLength, j = JointWidth, h = j / 2, w = (l - j) / 2;
    const TGPRectF stoneH = Mirrored ? TGPRectF(w + 3 * h, h, l, w) : TGPRectF(h, h, l, w);
    const TGPRectF stoneV = Mirrored ? TGPRectF(h, -l / 2, w, l) : TGPRectF(l + 3 * h, -l / 2, w, l);
    const TGPRectF jointH = Mirrored ? TGPRectF(w + j, 0, l + j + 1, w + j) : TGPRectF(0, 0, l + j, w + j);
    const TGPRectF jointV
        = Mirrored ? TGPRectF(0, -h - l / 2, w + j, l + j) : TGPRectF(l + j, -h - l / 2, w + j, l + j);
    TTileCell cell;
    cell.Joints.push_back(RectsPath({ jointH, stoneH }));
    cell.Joints.push_back(RectsPath({ jointV, stoneV }));
    cell.Tiles.emplace_back(RectsPath({ stoneH }), &FillH);
    cell.Tiles.emplace_back(RectsPath({ stoneV }), &FillV);
    return cell;
}

// Compares the start of the next row with that of the current one in WalkRows. Normally the starts
// move right until phase 2 jumps left (Back); mirrored, they move left until phase 0 jumps right
// (Forward). The small moves in between give Restore.
TRowStep TPatternTileEllenbogen::RowStep(const TPatternFill& fill, int row) const
{
    const int p = (row + 1) % 4; // the phase of the next row
    if (Mirrored)
        return fill.Fixed || p == 0 ? TRowStep::Forward : TRowStep::Restore;
    if (fill.Fixed)
        return TRowStep::Forward;
    return p == 2 ? TRowStep::Back : TRowStep::Restore;
}

void TPatternTileEllenbogen::WalkRows(const TGPRectF& walkRect,
    const std::function<void(const TGPPointF&)>& cell, const std::function<void(int)>& rowEnd) const
{
    const float l = StoneLength, j = JointWidth, h = j / 2, w = (l - j) / 2;
    const float dx = 2 * w + l + 3 * j;
    const float dy = w + j;
    // Stones no wider than nothing leave nothing to lay.
    if (w <= 0 || !StepsCanEnd(walkRect, dx, dy))
        return;
    const float left = walkRect.X;
    // Each row moves by one stone width plus a joint, and four such moves make a whole cell. With
    // a length of 42 and a joint of 2 the cell is 88 wide: mirrored rows start at 0, -22, -44 and
    // -66, normal ones at 0, 22, -44 and -22, where -44 and -22 stand for 44 and 66 less one cell.
    const float startsMirrored[4] = { left, left - w - j, left - w - l / 2 - j - h, left - w - l - 2 * j };
    const float startsNormal[4] = { left, left + w + j, left - l - j, left - l / 2 - h };
    const float* starts = Mirrored ? startsMirrored : startsNormal;
    int row = 0;
    // The standing stone rises above its row by exactly one row height, joint included, so one
    // extra row below the rectangle is needed to fill the bottom strip.
    for (float y = walkRect.Y; y <= walkRect.Y + walkRect.Height + dy; y += dy, ++row) {
        for (float x = starts[row % 4]; x <= walkRect.X + walkRect.Width; x += dx)
            cell(TGPPointF(x, y));
        rowEnd(row);
    }
}

// ---- parquet bond -----------------------------------------------------------------------------

TPatternTileParkett::TPatternTileParkett()
    : TPatternTileBasic(tileParkett)
    , FillH1(0xFF808000)
    , FillH2(0xFF808000)
    , FillV1(0xFFCD853F)
    , FillV2(0xFFCD853F)
{
    JointWidth = 2;
}

TPatternTileParkett::TPatternTileParkett(TReader& reader)
    : TPatternTileParkett()
{
    ReadFromReader(reader);
}

std::unique_ptr<TPatternTileBasic> TPatternTileParkett::Copy() const
{
    return std::make_unique<TPatternTileParkett>(*this);
}

// RowWise follows from the offset: 0 to 2 lay the blocks in rows, larger values in columns.
// Setting Offset directly would leave the block size and the walk in the old direction.
void TPatternTileParkett::SetOffset(uint8_t value)
{
    Offset = value;
    RowWise = value < 3;
}

void TPatternTileParkett::ReadFromReader(TReader& reader)
{
    StoneLength = ReadLength(reader);
    JointWidth = ReadLength(reader);
    JointColor = ARGB(reader.ReadInt64());
    Arrangement = uint8_t(reader.ReadInteger());
    SetOffset(uint8_t(reader.ReadInteger()));
    Angle = ReadAngle(reader);
    FillH1.ReadFromReader(reader);
    FillH2.ReadFromReader(reader);
    FillV1.ReadFromReader(reader);
    FillV2.ReadFromReader(reader);
}

void TPatternTileParkett::WriteToWriter(TWriter& writer) const
{
    TPatternTileBasic::WriteToWriter(writer);
    writer.WriteFloat(StoneLength);
    writer.WriteFloat(JointWidth);
    writer.WriteInteger(int64_t(JointColor));
    writer.WriteInteger(int32_t(Arrangement));
    writer.WriteInteger(int32_t(Offset));
    writer.WriteFloat(Angle);
    FillH1.WriteToWriter(writer);
    FillH2.WriteToWriter(writer);
    FillV1.WriteToWriter(writer);
    FillV2.WriteToWriter(writer);
}

// A block holds a pair of lying and a pair of standing stones, and is twice as long as it is wide.
// A length of 42 and a joint of 2 give 88 by 44 for rows and 44 by 88 for columns.
TGPPointF TPatternTileParkett::BlockSize() const
{
    const float l = StoneLength, j = JointWidth, w = (l - j) / 2;
    return RowWise ? TGPPointF(l + 2 * w + 3 * j, l + j) : TGPPointF(l + j, l + 2 * w + 3 * j);
}

// Arrangement 0 puts the lying pair first and any other value the standing pair; RowWise decides
// whether the second pair follows to the right or below. The joint is the whole block with the
// four stones cut out.
TTileCell TPatternTileParkett::BuildCell()
{
    const float l = StoneLength, j = JointWidth, h = j / 2, w = (l - j) / 2;
    TGPRectF h1, h2, v1, v2;
    if (Arrangement == 0) {
        h1 = TGPRectF(h, h, l, w);
        h2 = TGPRectF(h, w + 3 * h, l, w);
        v1 = RowWise ? TGPRectF(l + 3 * h, h, w, l) : TGPRectF(h, l + 3 * h, w, l);
        v2 = RowWise ? TGPRectF(l + w + 5 * h, h, w, l) : TGPRectF(w + 3 * h, l + 3 * h, w, l);
    } else {
        v1 = TGPRectF(h, h, w, l);
        v2 = TGPRectF(w + 3 * h, h, w, l);
        h1 = RowWise ? TGPRectF(l + 3 * h, h, l, w) : TGPRectF(h, l + 3 * h, l, w);
        h2 = RowWise ? TGPRectF(l + 3 * h, w + 3 * h, l, w) : TGPRectF(h, l + w + 5 * h, l, w);
    }
    const TGPPointF block = BlockSize();
    TTileCell cell;
    cell.Joints.push_back(RectsPath({ TGPRectF(0, 0, block.X, block.Y), h1, h2, v1, v2 }));
    cell.Tiles.emplace_back(RectsPath({ h1 }), &FillH1);
    cell.Tiles.emplace_back(RectsPath({ h2 }), &FillH2);
    cell.Tiles.emplace_back(RectsPath({ v1 }), &FillV1);
    cell.Tiles.emplace_back(RectsPath({ v2 }), &FillV2);
    return cell;
}

// Here row counts columns when the blocks are laid in columns. Offsets 1 and 3 jump back before
// phase 1 and then advance by quarters; offsets 2 and 4 retreat by quarters and jump forward
// before phase 0.
TRowStep TPatternTileParkett::RowStep(const TPatternFill& fill, int row) const
{
    const int p = (row + 1) % 4;
    if (fill.Fixed)
        return TRowStep::Forward;
    switch (Offset) {
    case 1:
    case 3:
        return p == 1 ? TRowStep::Back : TRowStep::Restore;
    case 2:
    case 4:
        return p != 0 ? TRowStep::Restore : TRowStep::Forward;
    default:
        return TRowStep::Forward;
    }
}

void TPatternTileParkett::WalkRows(const TGPRectF& walkRect,
    const std::function<void(const TGPPointF&)>& cell, const std::function<void(int)>& rowEnd) const
{
    const float w = (StoneLength - JointWidth) / 2;
    const TGPPointF block = BlockSize();
    if (w <= 0 || !StepsCanEnd(walkRect, block.X, block.Y))
        return;
    // Where a row (or column) of phase p starts, before the walk rectangle's edge.
    auto lead = [&](int p, float size) {
        if (p == 0)
            return 0.0f;
        if (Offset == 1 || Offset == 3)
            return (size / 4) * float(4 - p);
        if (Offset == 2 || Offset == 4)
            return (size / 4) * float(p);
        return 0.0f;
    };
    const float right = walkRect.X + walkRect.Width;
    const float bottom = walkRect.Y + walkRect.Height;
    int line = 0;
    if (RowWise) {
        for (float y = walkRect.Y; y <= bottom + block.Y; y += block.Y, ++line) {
            for (float x = walkRect.X - lead(line % 4, block.X); x <= right; x += block.X)
                cell(TGPPointF(x, y));
            rowEnd(line);
        }
    } else {
        // In columns the roles are swapped: the outer loop goes across, the lead is taken from the
        // block's height, and rowEnd is called after each column.
        for (float x = walkRect.X; x <= right; x += block.X, ++line) {
            for (float y = walkRect.Y - lead(line % 4, block.Y); y <= bottom + block.Y; y += block.Y)
                cell(TGPPointF(x, y));
            rowEnd(line);
        }
    }
}
