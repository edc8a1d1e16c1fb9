#include "fills/pattern_repeat.h"

#include "fills/pattern_values.h"
#include "fills/plain_fills.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "platform/gdiplus/gp_texture_brush.h"

#include <algorithm>
#include <cmath>
#include <memory>

void TPatternRepeat::Assign(const TPatternBasic& source)
{
    TPatternBasic::Assign(source);
    if (const auto* repeat = dynamic_cast<const TPatternRepeat*>(&source)) {
        OffsetX = repeat->OffsetX;
        OffsetY = repeat->OffsetY;
        SpacingX = repeat->SpacingX;
        SpacingY = repeat->SpacingY;
        Staggered = repeat->Staggered;
    }
}

void TPatternRepeat::ReadFromReader(TReader& reader)
{
    TPatternBasic::ReadFromReader(reader);
    OffsetX = ReadPatternFloat(reader);
    OffsetY = ReadPatternFloat(reader);
    SpacingX = ReadPatternFloat(reader);
    SpacingY = ReadPatternFloat(reader);
    Staggered = reader.ReadBoolean();
}

void TPatternRepeat::WriteToWriter(TWriter& writer) const
{
    TPatternBasic::WriteToWriter(writer);
    writer.WriteFloat(OffsetX);
    writer.WriteFloat(OffsetY);
    writer.WriteFloat(SpacingX);
    writer.WriteFloat(SpacingY);
    writer.WriteBoolean(Staggered);
}

TPatternRepeat::TGrid TPatternRepeat::GridOver(const TGPRectF& rect) const
{
    TGPRectF motif;
    GetMotifBounds(motif);
    const float w = motif.Width;
    const float h = motif.Height;
    TGrid grid {};
    grid.StepX = SpacingX + w;
    grid.StepY = SpacingY + h;
    if (!(grid.StepX > 0) || !(grid.StepY > 0))
        return grid;
    grid.FirstX = rect.X + w / 2;
    grid.SecondX = grid.FirstX - grid.StepX;
    grid.FirstY = rect.Y + h / 2;
    grid.Right = rect.X + rect.Width + grid.StepX;
    grid.Bottom = rect.Y + rect.Height + grid.StepY;
    if (Staggered)
        grid.StepX = 2 * grid.StepX;
    const double columns
        = (double(grid.Right) - std::min(grid.FirstX, grid.SecondX) - OffsetX) / grid.StepX + 1;
    const double rows = (double(grid.Bottom) - grid.FirstY - OffsetY) / grid.StepY + 1;
    const double motifs = std::max(0.0, columns) * std::max(0.0, rows);
    if (motifs > kMaxGridMotifs || motifs * std::max(1, ElementsPerMotif()) > kMaxGridElements)
        return grid;
    grid.Motifs = motifs;
    return grid;
}

double TPatternRepeat::FiguresWithin(const TGPRectF& rect) const
{
    return GridOver(rect).Motifs * std::max(1, ElementsPerMotif());
}

void TPatternRepeat::WalkGrid(const TGPRectF& rect, const std::function<void(const TGPPointF&)>& visit) const
{
    const TGrid grid = GridOver(rect);
    if (!(grid.Motifs > 0))
        return;
    bool secondRow = false;
    // A step lost in the rounding of far-off coordinates ends the walk too.
    for (float y = grid.FirstY + OffsetY; y < grid.Bottom && y + grid.StepY > y; y += grid.StepY) {
        const float rowStart = (Staggered && secondRow ? grid.SecondX : grid.FirstX) + OffsetX;
        for (float x = rowStart; x < grid.Right && x + grid.StepX > x; x += grid.StepX)
            visit(TGPPointF(x, y));
        secondRow = !secondRow;
    }
}

namespace {

// A tile larger than this is no saving over a picture of the area.
constexpr double kMaxTilePixels = 16.0e6;
// Pixels of a tile at most this fine: a tenth of a millimetre is 24 of them.
constexpr double kMaxTileDpi = 600;
// Motifs painted into one tile at most (motifs far larger than their step overlap many times).
constexpr double kMaxTileElements = 250000;

} // namespace

TPatternRepeat::TPeriod TPatternRepeat::Period(const TGPRectF& rect) const
{
    TGPRectF motif;
    GetMotifBounds(motif);
    const float stepX = SpacingX + motif.Width, stepY = SpacingY + motif.Height;
    return { Staggered ? 2 * stepX : stepX, Staggered ? 2 * stepY : stepY,
        TGPPointF(rect.X + motif.Width / 2 + OffsetX, rect.Y + motif.Height / 2 + OffsetY) };
}

QSize TPatternRepeat::TilePixels(TGPGraphics& graphics, const TPeriod& period) const
{
    if (!(period.Across > 0) || !(period.Down > 0))
        return {};
    const QTransform toDevice = graphics.WorldToDeviceExact();
    const double perUnit = std::sqrt(std::abs(toDevice.determinant()))
        * std::min(1.0, kMaxTileDpi / std::max<double>(graphics.GetDpiX(), 1));
    const double across = std::ceil(period.Across * perUnit), down = std::ceil(period.Down * perUnit);
    if (!(across >= 1) || !(down >= 1) || across * down > kMaxTilePixels)
        return {};
    TGPRectF motif;
    GetMotifBounds(motif);
    // The motifs that reach into one tile, as DrawTile walks them.
    const double stepX = SpacingX + motif.Width, stepY = SpacingY + motif.Height;
    const double rows = (period.Down + motif.Height) / stepY + 4;
    const double columns = (period.Across + motif.Width + stepX) / period.Across + 4;
    if (rows * columns * std::max(1, ElementsPerMotif()) > kMaxTileElements)
        return {};
    return QSize(int(across), int(down));
}

bool TPatternRepeat::GridIsWholeOverArea() const
{
    // The walk starts at its first motif and ends a step past the area: a row above it, a
    // column left of it or a motif past the end would reach into the area when the offset
    // exceeds the gap or motifs overlap by more than half their size. A tile has them all.
    TGPRectF motif;
    GetMotifBounds(motif);
    const float columnGap = Staggered ? 2 * SpacingX + motif.Width : SpacingX;
    return OffsetY <= SpacingY && OffsetX <= columnGap && SpacingX >= -motif.Width / 2
        && SpacingY >= -motif.Height / 2;
}

bool TPatternRepeat::DrawsAsTile(TGPGraphics& graphics, const TGPRectF& rect) const
{
    return MotifFillsAlike() && GridIsWholeOverArea()
        && (KeepsVectors(graphics) || (MotifsCostlyOnRaster() && !DrawsAsStamps(graphics, rect)))
        && PatternTooManyFigures(*this, graphics, rect) && !TilePixels(graphics, Period(rect)).isEmpty();
}

void TPatternRepeat::DrawTile(TGPGraphics& graphics, const TGPRectF& rect)
{
    const TPeriod period = Period(rect);
    const QSize pixels = TilePixels(graphics, period);
    TGPRectF motif;
    GetMotifBounds(motif);
    const float stepX = SpacingX + motif.Width, stepY = SpacingY + motif.Height;
    TGPBitmap tile(pixels.width(), pixels.height(), PixelFormat32bppARGB);
    {
        TGPGraphics painter(static_cast<TGPImage*>(&tile));
        painter.SetPageUnit(UnitPixel);
        painter.SetSmoothingMode(graphics.GetSmoothingMode());
        painter.Clear(0);
        painter.ScaleTransform(REAL(pixels.width() / period.Across), REAL(pixels.height() / period.Down));
        painter.TranslateTransform(-period.Origin.X, -period.Origin.Y);
        // Every motif that reaches into the tile (rows and columns counted from the origin's, a
        // motif reaching half its size out), in the order the grid walk paints them, so that
        // overlapping motifs lie on one another as they do on the screen.
        const float reachX = motif.Width / 2, reachY = motif.Height / 2;
        const int firstRow = int(std::floor(-reachY / stepY)) - 1;
        const int lastRow = int(std::ceil((period.Down + reachY) / stepY)) + 1;
        const float walkX = Staggered ? 2 * stepX : stepX;
        TGPGraphicsPath path(FillModeAlternate);
        for (int row = firstRow; row <= lastRow; ++row) {
            const float y = period.Origin.Y + float(row) * stepY;
            const float shift = Staggered && (row & 1) ? -stepX : 0;
            const int first = int(std::floor((-reachX - shift) / walkX)) - 1;
            const int last = int(std::ceil((period.Across + reachX - shift) / walkX)) + 1;
            for (int column = first; column <= last; ++column)
                DrawMotif(painter, path, TGPPointF(period.Origin.X + shift + float(column) * walkX, y));
        }
    }
    TGPTextureBrush brush(&tile, WrapModeTile);
    brush.TranslateTransform(period.Origin.X, period.Origin.Y);
    brush.ScaleTransform(period.Across / REAL(pixels.width()), period.Down / REAL(pixels.height()));
    graphics.FillRectangle(&brush, rect);
}

namespace {

// Phases of a stamp within a device pixel, along each axis: a motif lands within an eighth of
// a pixel of its place.
constexpr int kStampPhases = 4;
// A motif larger than this many pixels a side is painted as its figures.
constexpr qreal kMaxStampPixels = 256;

bool FrameIsClear(const QImage& stamp, int frame)
{
    for (int y = 0; y < stamp.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(stamp.constScanLine(y));
        const bool inner = y >= frame && y < stamp.height() - frame;
        for (int x = 0; x < stamp.width(); x = inner && x == frame - 1 ? stamp.width() - frame : x + 1)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}

} // namespace

bool TPatternRepeat::DrawsAsStamps(TGPGraphics& graphics, const TGPRectF& rect) const
{
    if (KeepsVectors(graphics) || !MotifFillsAlike())
        return false;
    const QTransform toDevice = graphics.WorldToDeviceExact();
    if (toDevice.type() > QTransform::TxScale)
        return false;
    TGPRectF motif;
    GetMotifBounds(motif);
    const qreal across = std::abs(motif.Width * toDevice.m11()),
                down = std::abs(motif.Height * toDevice.m22());
    return across > 0 && down > 0 && across <= kMaxStampPixels && down <= kMaxStampPixels
        && PatternTooManyFigures(*this, graphics, rect);
}

bool TPatternRepeat::DrawStamps(TGPGraphics& graphics, const TGPRectF& rect)
{
    const QTransform toDevice = graphics.WorldToDevice(); // where the device paints a point
    TGPRectF motif;
    GetMotifBounds(motif);
    // The stamp reaches a quarter of the motif and two pixels beyond its bounds, for outlines
    // and their joins; its centre pixel is (half, half).
    const qreal across = std::abs(motif.Width * toDevice.m11()),
                down = std::abs(motif.Height * toDevice.m22());
    const int halfX = int(std::ceil(across * 0.75)) + 2, halfY = int(std::ceil(down * 0.75)) + 2;
    constexpr int kFrame = 2;
    std::unique_ptr<TGPBitmap> stamps[kStampPhases][kStampPhases];
    auto stampOf = [&](int phaseX, int phaseY) -> const TGPBitmap& {
        std::unique_ptr<TGPBitmap>& stamp = stamps[phaseY][phaseX];
        if (stamp)
            return *stamp;
        stamp = std::make_unique<TGPBitmap>(2 * halfX + 1, 2 * halfY + 1, PixelFormat32bppARGB);
        TGPGraphics painter(static_cast<TGPImage*>(stamp.get()));
        painter.SetPageUnit(UnitPixel);
        painter.SetPixelOffsetMode(PixelOffsetModeHalf); // the placement holds the device's offset
        painter.SetSmoothingMode(graphics.GetSmoothingMode());
        painter.Clear(0);
        const TGPMatrix turned(QTransform(toDevice.m11(), 0, 0, toDevice.m22(),
            halfX + double(phaseX) / kStampPhases, halfY + double(phaseY) / kStampPhases));
        painter.SetTransform(&turned);
        TGPGraphicsPath path(FillModeAlternate);
        DrawMotif(painter, path, TGPPointF(0, 0));
        return *stamp;
    };
    if (!FrameIsClear(stampOf(0, 0).Image(), kFrame))
        return false;
    // Stamps placed in device pixels: the world becomes the device, so that each lands on whole
    // pixels, copied rather than resampled.
    const TGPStateGuard state(graphics);
    TGPMatrix world;
    graphics.GetTransform(&world);
    const TGPMatrix deviceAsWorld(graphics.WorldToDeviceExact().inverted() * world.ToQ());
    graphics.SetTransform(&deviceAsWorld);
    WalkGrid(rect, [&](const TGPPointF& point) {
        const QPointF centre = toDevice.map(QPointF(point.X, point.Y)) * kStampPhases;
        const qint64 x = qint64(std::llround(centre.x())), y = qint64(std::llround(centre.y()));
        const qint64 left = (x - ((x % kStampPhases) + kStampPhases) % kStampPhases) / kStampPhases - halfX;
        const qint64 top = (y - ((y % kStampPhases) + kStampPhases) % kStampPhases) / kStampPhases - halfY;
        const TGPBitmap& stamp = stampOf(int(((x % kStampPhases) + kStampPhases) % kStampPhases),
            int(((y % kStampPhases) + kStampPhases) % kStampPhases));
        graphics.DrawImage(
            &stamp, TGPRectF(REAL(left), REAL(top), REAL(stamp.GetWidth()), REAL(stamp.GetHeight())));
    });
    return true;
}

void TPatternRepeat::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    // A pattern of very many motifs alike is one tile of its period, repeated: on a PDF a few
    // kilobytes instead of a figure each, on the screen a few costly motifs painted, not all.
    if (DrawsAsTile(graphics, rect)) {
        DrawTile(graphics, rect);
        return;
    }
    // On the screen the same motifs are one picture stamped at every grid point: their figures
    // cost a blend brush and a fill each, tiny flowers seconds a card.
    if (DrawsAsStamps(graphics, rect) && DrawStamps(graphics, rect))
        return;
    TGPGraphicsPath path(FillModeAlternate);
    WalkGrid(rect, [&](const TGPPointF& point) { DrawMotif(graphics, path, point); });
}

void TPatternRepeat::DrawWithBackground(TGPGraphics& graphics, const TGPRectF& rect, TFillBasic& secondFill)
{
    TGPGraphicsPath path(FillModeAlternate);
    WalkGrid(rect, [&](const TGPPointF& point) { AddMotifPath(point, path); });
    const GraphicsState state = graphics.Save();
    graphics.SetClip(&path, CombineModeIntersect);
    secondFill.Draw(graphics, rect);
    graphics.Restore(state);
}
