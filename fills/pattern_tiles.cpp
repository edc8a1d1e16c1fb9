#include "fills/pattern_tiles.h"

#include "base/geometry.h"
#include "base/my_graphics.h"
#include "fills/pattern_tile_shapes.h"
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

constexpr float kMinTileStep = 1.0f;
constexpr double kMaxTileCells = 2'000'000;

} // namespace

TTilePiece::TTilePiece(const TGPRectF& rect, TPatternFill* fill)
    : Fill(fill)
    , AsRect(true)
    , Rect(rect)
{
    Outline.AddRectangle(rect);
}

void ApplyRowStep(TPatternFill& fill, TRowStep step)
{
    switch (step) {
    case TRowStep::Restore:
        fill.RestoreRowStart();
        break;
    case TRowStep::Forward:
        fill.ShiftRowStart(1);
        break;
    case TRowStep::Back:
        fill.ShiftRowStart(-1);
        break;
    case TRowStep::Reset:
        fill.ResetColorIndex();
        break;
    }
}

// ---- common frame -----------------------------------------------------------------------------

TPatternTileBasic::~TPatternTileBasic() = default;

void TPatternTileBasic::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int32_t(Code));
}

std::unique_ptr<TPatternTileBasic> TPatternTileBasic::Clone() const
{
    if (Code <= tileParkett)
        return Copy();
    return std::make_unique<TPatternTileRechteck>();
}

float TPatternTileBasic::ReadLength(TReader& reader)
{
    return std::max(0.0f, ReadPatternFloat(reader));
}

float TPatternTileBasic::ReadAngle(TReader& reader)
{
    const double angle = reader.ReadFloat();
    return std::isfinite(angle) ? float(std::fmod(angle, 360.0)) : 0.0f;
}

bool TPatternTileBasic::StepsCanEnd(const TGPRectF& walkRect, float dx, float dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy) || dx < kMinTileStep || dy < kMinTileStep)
        return false;
    const double cells = (double(walkRect.Width) / dx + 3) * (double(walkRect.Height) / dy + 3);
    return cells <= kMaxTileCells;
}

void TPatternTileBasic::Walk(const TGPRectF& walkRect, const std::function<void(const TGPPointF&)>& cell,
    const std::function<void()>& rowEnd)
{
    const auto fills = Fills();
    WalkRows(walkRect, cell, [&](int row) {
        for (TPatternFill* fill : fills)
            ApplyRowStep(*fill, RowStep(*fill, row));
        if (rowEnd)
            rowEnd();
    });
}

std::vector<std::vector<TGPPointF>> TPatternTileBasic::CellOrigins(const TGPRectF& walkRect)
{
    std::vector<std::vector<TGPPointF>> rows(1);
    Walk(
        walkRect, [&](const TGPPointF& origin) { rows.back().push_back(origin); },
        [&] { rows.emplace_back(); });
    rows.pop_back();
    return rows;
}

void TPatternTileBasic::PaintDirect(TGPGraphics& graphics, const TGPRectF& walkRect)
{
    const TTileCell cell = BuildCell();
    std::unique_ptr<TGPSolidBrush> jointBrush;
    if (JointWidth > 0 && (JointColor >> 24) != 0)
        jointBrush = std::make_unique<TGPSolidBrush>(JointColor);
    for (TPatternFill* fill : Fills())
        fill->ResetColorIndex();
    Walk(walkRect, [&](const TGPPointF& origin) {
        if (jointBrush)
            for (const auto& joint : cell.Joints)
                FillPathAt(graphics, *jointBrush, joint, origin);
        for (const auto& tile : cell.Tiles) {
            if (tile.AsRect)
                tile.Fill->FillRect(graphics,
                    TGPRectF(
                        origin.X + tile.Rect.X, origin.Y + tile.Rect.Y, tile.Rect.Width, tile.Rect.Height),
                    nullptr, true);
            else
                tile.Fill->FillPathAt(graphics, tile.Outline, nullptr, true, origin);
        }
    });
}

namespace {

// Turns the world about the area's centre and gives the rectangle the walk must cover.
TGPRectF TurnForWalk(TGPGraphics& graphics, const TGPRectF& rect, float angle, TGPPointF& centre)
{
    centre = TGPPointF(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
    if (angle == 0)
        return rect;
    TGPRectF walkRect;
    RotatedGPRectFBoundsAbout(centre, rect, walkRect, angle * float(std::numbers::pi) / 180.0f);
    RotateGraphicsAbout(graphics, centre, -angle);
    return walkRect;
}

} // namespace

void TPatternTileBasic::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    TGPStateGuard guard(graphics);
    TGPPointF centre;
    const TGPRectF walkRect = TurnForWalk(graphics, rect, Angle, centre);
    PaintDirect(graphics, walkRect);
}

void TPatternTileBasic::DrawWithBackground(
    TGPGraphics& graphics, const TGPRectF& rect, TFillBasic& secondFill)
{
    const TTileCell cell = BuildCell();
    TGPGraphicsPath tiles(FillModeWinding);
    TGPPointF centre;
    {
        TGPStateGuard guard(graphics);
        const TGPRectF walkRect = TurnForWalk(graphics, rect, Angle, centre);
        std::unique_ptr<TGPSolidBrush> jointBrush;
        if (JointWidth > 0 && (JointColor >> 24) != 0)
            jointBrush = std::make_unique<TGPSolidBrush>(JointColor);
        Walk(walkRect, [&](const TGPPointF& origin) {
            if (jointBrush)
                for (const auto& joint : cell.Joints)
                    FillPathAt(graphics, *jointBrush, joint, origin);
            TGPMatrix shift;
            shift.Translate(origin.X, origin.Y);
            for (const auto& tile : cell.Tiles) {
                TGPGraphicsPath moved(tile.Outline);
                moved.Transform(&shift);
                tiles.AddPath(&moved, false);
            }
        });
    }
    if (Angle != 0) {
        TGPMatrix turn;
        turn.RotateAt(-Angle, centre);
        tiles.Transform(&turn);
    }
    secondFill.DrawInPath(graphics, rect, tiles);
}

// ---- reading and the pattern ------------------------------------------------------------------

std::unique_ptr<TPatternTileBasic> NewPatternTile(uint8_t code)
{
    switch (code) {
    case tileRaute:
        return std::make_unique<TPatternTileRaute>();
    case tileSechseck:
        return std::make_unique<TPatternTileSechseck>();
    case tileAchteck:
        return std::make_unique<TPatternTileAchteck>();
    case tileEllenbogen:
        return std::make_unique<TPatternTileEllenbogen>();
    case tileParkett:
        return std::make_unique<TPatternTileParkett>();
    default:
        return std::make_unique<TPatternTileRechteck>();
    }
}

std::unique_ptr<TPatternTileBasic> ReadPatternTileFromReader(TReader& reader)
{
    switch (reader.ReadInteger() & 0x7F) {
    case tileRaute:
        return std::make_unique<TPatternTileRaute>(reader);
    case tileSechseck:
        return std::make_unique<TPatternTileSechseck>(reader);
    case tileAchteck:
        return std::make_unique<TPatternTileAchteck>(reader);
    case tileEllenbogen:
        return std::make_unique<TPatternTileEllenbogen>(reader);
    case tileParkett:
        return std::make_unique<TPatternTileParkett>(reader);
    default:
        return std::make_unique<TPatternTileRechteck>(reader);
    }
}

TPatternTiles::TPatternTiles()
    : TPatternBasic(patTiles, false)
    , Shape(std::make_unique<TPatternTileRechteck>())
{
}

TPatternTiles::TPatternTiles(TReader& reader)
    : TPatternBasic(patTiles, false)
{
    TPatternBasic::ReadFromReader(reader);
    Shape = ReadPatternTileFromReader(reader);
}

TPatternTiles::TPatternTiles(const TPatternBasic& source)
    : TPatternTiles()
{
    Assign(source);
}

TPatternTiles::TPatternTiles(const TPatternTileBasic& shape)
    : TPatternBasic(patTiles, false)
    , Shape(shape.Clone())
{
}

TPatternPtr TPatternTiles::CreateCopy() const
{
    return TPatternPtr(new TPatternTiles(static_cast<const TPatternBasic&>(*this)));
}

void TPatternTiles::Assign(const TPatternBasic& source)
{
    const auto* tiles = dynamic_cast<const TPatternTiles*>(&source);
    if (!tiles || tiles == this)
        return;
    TPatternBasic::Assign(source);
    Shape = tiles->Shape->Clone();
}

void TPatternTiles::WriteToWriter(TWriter& writer) const
{
    TPatternBasic::WriteToWriter(writer);
    Shape->WriteToWriter(writer);
}

void RegisterTilesPatternKind()
{
    RegisterPatternKind(patTiles, [](TReader& reader) { return TPatternPtr(new TPatternTiles(reader)); });
}

void TPatternTileBasic::ReadJointAndAngle(TReader& reader)
{
    JointWidth = ReadLength(reader);
    JointColor = ARGB(reader.ReadInt64());
    Angle = ReadAngle(reader);
}

void TPatternTileBasic::WriteJointAndAngle(TWriter& writer) const
{
    writer.WriteFloat(JointWidth);
    writer.WriteInteger(int64_t(JointColor));
    writer.WriteFloat(Angle);
}
