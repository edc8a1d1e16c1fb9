/*
 * Draws a shadow, a glow or a fading edge around a field's outline and stores its settings. Paint
 * chooses by Kind: the shadow helper gets the angle handed in, whereas the other two effects are
 * drawn in a coordinate system turned here. Reading and writing must keep the same order of
 * values.
 */
#include "document/feld_schatten.h"

#include "base/colors.h"
#include "base/path_effects.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"

#include <algorithm>
#include <cmath>

TFeldSchatten::TFeldSchatten()
    : ShadowColor(ColorToARGBAlpha(204, 0x808080))
    , GlowColor(ColorToARGBAlpha(204, 0xC0C0C0))
{
}

void TFeldSchatten::Paint(TGPGraphics& graphics, const TGPGraphicsPath& path, REAL angle) const
{
    // Kind is read from the file without a range check, so an unknown value ends here and draws
    // nothing.
    if (Kind == skNone || Kind > skGradient)
        return;
    const GraphicsState state = graphics.Save();
    if (Kind == skShadow) {
        DrawPathShadow(graphics, path, ShadowColor, !HardShadow, Direction, Width, angle);
    } else {
        // Glow and fade lie only outside the outline.
        const GraphicsState inner = graphics.Save();
        // The turn comes before the clip, so that the excluded outline is turned along with the
        // effect.
        if (angle != 0)
            graphics.RotateTransform(-angle, MatrixOrderPrepend);
        graphics.SetClip(&path, CombineModeExclude);
        if (Kind == skGlow)
            DrawPathSoftEdge(graphics, path, GlowColor, true, 0.0f, Width);
        else
            DrawPathSoftEdge(graphics, path, GradientColor, true, 0.2f, Width);
        graphics.Restore(inner);
    }
    graphics.Restore(state);
}

void TFeldSchatten::ReadFromReader(TReader& reader)
{
    Kind = uint8_t(reader.ReadInteger());
    Direction = uint8_t(reader.ReadInteger());
    // 0.2 to 50 mm as the dialog offers; the width is the shadow's distance and the glow's size.
    const double width = reader.ReadFloat();
    // The finite test is needed since clamp would let NaN through. A stored 0.5 becomes 2, and 900
    // becomes 500.
    Width = std::isfinite(width) ? REAL(std::clamp(width, 2.0, 500.0)) : 20.0f;
    ShadowColor = ARGB(uint32_t(reader.ReadInt64()));
    GlowColor = ARGB(uint32_t(reader.ReadInt64()));
    GradientColor = ARGB(uint32_t(reader.ReadInt64()));
    HardShadow = reader.ReadBoolean();
}

void TFeldSchatten::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int32_t(Kind));
    writer.WriteInteger(int32_t(Direction));
    writer.WriteFloat(Width);
    // Going through uint32_t keeps the number positive: 0xFF0000FF is written as 4278190335.
    writer.WriteInteger(int64_t(uint32_t(ShadowColor)));
    writer.WriteInteger(int64_t(uint32_t(GlowColor)));
    writer.WriteInteger(int64_t(uint32_t(GradientColor)));
    writer.WriteBoolean(HardShadow);
}
