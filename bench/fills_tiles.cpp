// Threads, tiles, gingham and tartan patterns filling an A4 sheet at 300 dpi (2480 x 3508 pixels,
// the world in tenths of a millimetre), and the rebuilding of the woven tiles.

#include "base/random.h"
#include "fills/pattern_threads.h"
#include "fills/pattern_tile_shapes.h"
#include "fills/pattern_vichy_tartan.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
const TGPRectF kSheet(0, 0, 2100, 2970);

void DrawOnSheet(benchmark::State& state, TPatternBasic& pattern)
{
    QImage page(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.fill(Qt::white);
        TGPGraphics graphics(&page);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.ScaleTransform(300.0f / 254.0f, 300.0f / 254.0f);
        pattern.Draw(graphics, kSheet);
        benchmark::DoNotOptimize(page.bits());
    }
}

void BM_ThreadsSheet(benchmark::State& state)
{
    SetRandomSeed(1);
    TPatternThreads threads;
    DrawOnSheet(state, threads);
}

void BM_ThreadsRebuild(benchmark::State& state)
{
    SetRandomSeed(1);
    TPatternThreads threads;
    for (auto _ : state)
        threads.Rebuild();
}

// The largest threads the dialog offers: 10,000 threads of up to 1,000 pixels on a 1,024-pixel
// tile (drawn at four times that size), straight ones ten pixels thick, spread and crossed.
void BM_ThreadsRebuildAtDialogMaximum(benchmark::State& state)
{
    SetRandomSeed(1);
    TPatternThreads threads;
    threads.Curved = state.range(0) != 0;
    threads.TileSize = 1024;
    threads.ThreadCount = 10000;
    threads.ThreadLength = 1000;
    threads.Thickness = 10;
    threads.Deviation = 45;
    threads.Rounding = 360;
    threads.Spread = true;
    threads.Cross = true;
    threads.Colors = { 0xFF008000, 0xFF804000, 0xFF000080 };
    for (auto _ : state)
        threads.Rebuild();
}

void BM_GinghamSheet(benchmark::State& state)
{
    TPatternVichy vichy;
    vichy.Angle = float(state.range(0));
    vichy.Rebuild();
    DrawOnSheet(state, vichy);
}

void BM_TartanSheet(benchmark::State& state)
{
    TPatternTartan tartan;
    tartan.Angle = float(state.range(0));
    tartan.Rebuild();
    DrawOnSheet(state, tartan);
}

void BM_WeaveRebuild(benchmark::State& state)
{
    TPatternVichy vichy;
    TPatternTartan tartan;
    for (auto _ : state) {
        vichy.Rebuild();
        tartan.Rebuild();
    }
}

// A tartan of 100 or 1,000 bands of 1,000 stripes each, as a crafted layout brings it: the
// tile is painted anew after every rebuild, within the tile's budget of rectangles.
void BM_TartanTileOfManyStripes(benchmark::State& state)
{
    TPatternTartan tartan;
    tartan.Bands.clear();
    for (int b = 0; b < state.range(0); ++b) {
        auto band = std::make_unique<TPatternTartanBand>(ARGB(0x90000000 | (b * 0x0A1B2C & 0xFFFFFF)));
        band->Width = 40;
        band->ClearStripes();
        for (int s = 0; s < 1000; ++s)
            band->AddStripe(std::make_unique<TPatternTartanStripe>(0x90FFFFFF, 2.0f, s / 1000.0f));
        tartan.AddBand(std::move(band));
    }
    const int64_t rendersBefore = PatternTileRenders();
    for (auto _ : state) {
        tartan.Rebuild();
        benchmark::DoNotOptimize(tartan.GetTile());
    }
    if (PatternTileRenders() - rendersBefore != int64_t(state.iterations()) || !tartan.GetTile())
        state.SkipWithError("the tile was not painted every time");
}

void BM_TilesSheet(benchmark::State& state)
{
    auto shape = NewPatternTile(uint8_t(state.range(0)));
    shape->Angle = float(state.range(1));
    shape->UpdateBrush();
    TPatternTiles tiles(*shape);
    DrawOnSheet(state, tiles);
}

} // namespace

BENCHMARK(BM_ThreadsSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreadsRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreadsRebuildAtDialogMaximum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinghamSheet)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TartanSheet)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeaveRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TartanTileOfManyStripes)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TilesSheet)->ArgsProduct({ { 0, 1, 2, 3, 4, 5 }, { 0, 30 } })->Unit(benchmark::kMillisecond);
