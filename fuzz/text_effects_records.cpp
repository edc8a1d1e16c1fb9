// Fuzz target: the text layout and text effect records of every document version, then the
// field shadow record; the effects they drive are painted on a small picture, so that stored
// sizes that would not bound the work show up as hangs.
#include "base/path_effects.h"
#include "document/feld_schatten.h"
#include "document/schrift_info.h"
#include "document/text_info.h"
#include "fuzz/fuzz_app.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace {

void PaintEffects(const TSchriftInfo& e, const TFeldSchatten& shadow)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    TGPGraphics g(&image);
    TGPGraphicsPath path;
    path.AddRectangle(TGPRectF(16, 16, 32, 24));
    DrawPathStepShadow(g, path, e.SoftEdge, e.ShadowSize, e.ShadowSize, e.ShadowColor);
    DrawPathStepShadow(g, path, e.SoftEdge, -e.ReliefSize, e.ReliefSize, e.ReliefLightColor);
    FillPathExtruded(g, path, e.ExtrudeColor, e.EffectDirection, e.SoftEdge, e.ExtrudeDepth);
    DrawPathGlow(g, path, e.GlowColor, e.GlowSize);
    DrawPathHalo(
        g, path, e.GlowLineColor, e.RoundJoins, e.GlowLineHaloWidth, e.GlowLineWidth, e.GlowLineHaloColor);
    DrawPathDoubleOutline(
        g, path, e.InnerOutlineColor, e.RoundJoins, e.OutlineWidth, e.InnerOutlineWidth, e.OutlineColor);
    DrawPathSoftEdge(g, path, e.BackGlowColor, e.RoundJoins, e.OversizeSize, e.GlowSize);
    shadow.Paint(g, path, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOffscreenApplication();
    if (size < 1)
        return 0;
    const int minor = data[0] % 30; // the version the record claims
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TReader reader(&stream, TDocVersion { minor, minor });
    TSchriftInfo effects;
    TFeldSchatten shadow;
    try {
        TTextInfo layout;
        layout.ReadFromReader(reader);
        effects.ReadFromReader(reader);
        shadow.ReadFromReader(reader);
    } catch (const Exception&) {
    }
    PaintEffects(effects, shadow);
    return 0;
}
