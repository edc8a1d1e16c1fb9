// Two-colour blends over an A5 page at 300 dpi (1748 x 2480 pixels): the drawing-layer painters
// of the characteristic kinds and the band painters.

#include "blends/band_blends.h"
#include "blends/gp_blend_painting.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 1748;
constexpr int kHeight = 2480;

QImage& Page(QImage::Format format)
{
    static QImage argb(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    static QImage rgb(kWidth, kHeight, QImage::Format_RGB32);
    return format == QImage::Format_RGB32 ? rgb : argb;
}

void SetPixelRate(benchmark::State& state)
{
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(kWidth) * kHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_GPBlend(benchmark::State& state)
{
    const int kind = int(state.range(0));
    for (auto _ : state) {
        TGPGraphics g(&Page(QImage::Format_ARGB32_Premultiplied));
        g.SetPageUnit(UnitPixel);
        PaintGPBlend(g, TGPRectF(0, 0, kWidth, kHeight), 0xFF1E3C96, 0, 0, false, kind, 0xFFFFD700);
    }
    state.SetLabel(BlendKindName(kind).toStdString());
    SetPixelRate(state);
}
BENCHMARK(BM_GPBlend)
    ->Arg(bfVert)
    ->Arg(bfSquareM)
    ->Arg(bfElliptic)
    ->Arg(bfConic)
    ->Arg(bfToOuter)
    ->Arg(bfDiagForew)
    ->Unit(benchmark::kMillisecond);

void BM_BandBlend(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const QRect page(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        QPainter dc(&Page(QImage::Format_RGB32));
        PaintBandBlendInRect(dc, page, page, 2, 128, kind, 0x00D7FF, 0x963C1E);
    }
    state.SetLabel(BlendKindName(kind).toStdString());
    SetPixelRate(state);
}
BENCHMARK(BM_BandBlend)
    ->Arg(bfVert)
    ->Arg(bfSquareM)
    ->Arg(bfCircular)
    ->Arg(bfConic)
    ->Arg(bfDiagTL)
    ->Unit(benchmark::kMillisecond);

void BM_BandBlendTransparentEnd(benchmark::State& state)
{
    const QRect page(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        QPainter dc(&Page(QImage::Format_RGB32));
        PaintBandBlendInRect(dc, page, page, 2, 128, bfCircular, 0x00D7FF, 0x10FFFFFF);
    }
    SetPixelRate(state);
}
BENCHMARK(BM_BandBlendTransparentEnd)->Unit(benchmark::kMillisecond);

} // namespace
