#include "fills/pattern_repeat.h"

#include "fills/pattern_values.h"
#include "fills/plain_fills.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"

#include <algorithm>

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

void TPatternRepeat::WalkGrid(const TGPRectF& rect, const std::function<void(const TGPPointF&)>& visit) const
{
    TGPRectF motif;
    GetMotifBounds(motif);
    const float w = motif.Width;
    const float h = motif.Height;
    float stepX = SpacingX + w;
    const float stepY = SpacingY + h;
    if (!(stepX > 0) || !(stepY > 0))
        return;
    const float firstX = rect.X + w / 2;
    const float secondX = firstX - stepX;
    const float firstY = rect.Y + h / 2;
    const float right = rect.X + rect.Width + stepX;
    const float bottom = rect.Y + rect.Height + stepY;
    if (Staggered)
        stepX = 2 * stepX;
    const double columns = (double(right) - std::min(firstX, secondX) - OffsetX) / stepX + 1;
    const double rows = (double(bottom) - firstY - OffsetY) / stepY + 1;
    if (columns * rows > kMaxGridMotifs
        || columns * rows * std::max(1, ElementsPerMotif()) > kMaxGridElements)
        return;
    bool secondRow = false;
    // A step lost in the rounding of far-off coordinates ends the walk too.
    for (float y = firstY + OffsetY; y < bottom && y + stepY > y; y += stepY) {
        const float rowStart = (Staggered && secondRow ? secondX : firstX) + OffsetX;
        for (float x = rowStart; x < right && x + stepX > x; x += stepX)
            visit(TGPPointF(x, y));
        secondRow = !secondRow;
    }
}

void TPatternRepeat::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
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
