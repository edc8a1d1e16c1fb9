// The reference card: building it (photos loaded from files), painting its outside at 300 dpi,
// JPEG export at quality 90 and printing it to a PDF file through the printer object. Peak
// memory (resident set) is reported as a counter. CPU time is the whole process's, so work
// handed to other threads counts.

#include "bench/common/reference_card.h"
#include "bench/common/peak_memory.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString PhotoFolder()
{
    static QTemporaryDir dir;
    static const bool written = (refcard::WritePhotos(dir.path()), true);
    (void)written;
    return dir.path();
}

void Report(benchmark::State& state)
{
    state.counters["peak_MB"] = double(refcard::PeakResidentBytes()) / 1e6;
}

void BM_BuildCard(benchmark::State& state)
{
    const QString folder = PhotoFolder();
    for (auto _ : state) {
        refcard::TReferenceCard card(folder);
        benchmark::DoNotOptimize(&card);
    }
    Report(state);
}
BENCHMARK(BM_BuildCard)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PaintOutsideAt300Dpi(benchmark::State& state)
{
    refcard::TReferenceCard card(PhotoFolder());
    card.PaintOutside(300); // warm caches as the screen would
    for (auto _ : state)
        benchmark::DoNotOptimize(card.PaintOutside(300));
    Report(state);
}
BENCHMARK(BM_PaintOutsideAt300Dpi)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same painting band by band into one reused image of 256 or 512 lines, or as the exports
// choose (0: 832 lines at this width): every band paints every field, clipped to the band.
void BM_PaintOutsideInBandsAt300Dpi(benchmark::State& state)
{
    refcard::TReferenceCard card(PhotoFolder());
    card.PaintOutside(300);
    for (auto _ : state) {
        int rows = 0;
        card.PaintOutsideInBands(300, int(state.range(0)), [&](const QImage&, int, int n) {
            rows += n;
            return true;
        });
        if (rows != 1754)
            state.SkipWithError("not every line was painted");
    }
    Report(state);
}
BENCHMARK(BM_PaintOutsideInBandsAt300Dpi)
    ->Arg(256)
    ->Arg(512)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_JpegQuality90(benchmark::State& state)
{
    refcard::TReferenceCard card(PhotoFolder());
    const QImage image = card.PaintOutside(300);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(image);
        benchmark::DoNotOptimize(bytes.data());
    }
    Report(state);
}
BENCHMARK(BM_JpegQuality90)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Painting in bands and writing the JPEG line by line, as the driver and the program export.
void BM_WriteJpegInBands(benchmark::State& state)
{
    refcard::TReferenceCard card(PhotoFolder());
    card.PaintOutside(300);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("karte.jpg"));
    for (auto _ : state)
        if (!card.WriteOutsideJpeg(300, 90, file))
            state.SkipWithError("the JPEG was not written");
    state.counters["jpeg_MB"] = double(QFileInfo(file).size()) / 1e6;
    Report(state);
}
BENCHMARK(BM_WriteJpegInBands)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PrintPdf(benchmark::State& state)
{
    refcard::UseSystemPrinters();
    refcard::TReferenceCard card(PhotoFolder());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("karte.pdf"));
    for (auto _ : state)
        refcard::PrintToPdf(card, file);
    state.counters["pdf_MB"] = double(QFileInfo(file).size()) / 1e6;
    Report(state);
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
