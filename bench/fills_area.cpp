// Area fills and borders over an A5 page at 300 dpi (1748 x 2480 pixels): a texture fill with a
// structure overlay, and borders stroked with a plain pen, through the widened outline (blend
// brush with a gap brush) and with overlaid strokes.

#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "fills/shipped_fill_pictures.h"
#include "fills/textures.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 1748;
constexpr int kHeight = 2480;

QImage& Page()
{
    static QImage page(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    return page;
}

void SetPixelRate(benchmark::State& state)
{
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(kWidth) * kHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_TextureFillWithStructure(benchmark::State& state)
{
    TFillInfo fill(true, fvsByOwner);
    fill.SetBaseTexture(*TFillTexture::CreateByName("Marmor", GPTextures()));
    fill.StructureOn = state.range(0) != 0;
    fill.Structure = Strukturen().Count() ? Strukturen().GetByName(0) : EmptyStructure();
    for (auto _ : state) {
        TGPGraphics g(&Page());
        g.SetPageUnit(UnitPixel);
        fill.Draw(g, TGPRectF(0, 0, kWidth, kHeight));
    }
    SetPixelRate(state);
}
BENCHMARK(BM_TextureFillWithStructure)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Border(benchmark::State& state)
{
    TLineInfo line(bfColor1, 0xFF000080, 0xFF0000FF, 40);
    switch (state.range(0)) {
    case 1: // blend brush and gap brush through the widened outline
        line.LineFill->Blending->Blend.Kind = bfHorz;
        line.DashKind = 3;
        line.GapFill->Visible = true;
        state.SetLabel("blend with gap brush");
        break;
    case 2:
        line.MultiLine = true;
        state.SetLabel("overlaid strokes");
        break;
    default:
        state.SetLabel("single colour");
    }
    TGPGraphicsPath path;
    path.AddRectangle(TGPRectF(40, 40, kWidth - 80, kHeight - 80));
    for (auto _ : state) {
        TGPGraphics g(&Page());
        g.SetPageUnit(UnitPixel);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        line.StrokePath(g, path);
    }
}
BENCHMARK(BM_Border)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
