// The page view painting an A5 page of 1,000 ordinary fields the first time after they were made
// (texts laid out, paths built, fills and pictures prepared), and repainting them for comparison.
// Every iteration of the first paint works on fields made afresh.

#include "base/my_graphics.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_linie.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "blends/blend_kinds.h"
#include "fills/fill_info.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "views/layout_window.h"
#include "bench/common/bench_page_view.h"
#include "tests/base/test_pictures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

namespace {

constexpr int kFirstPaintColumns = 25;

class ManyFieldsView : public TBenchPageView {
public:
    explicit ManyFieldsView(int fieldCount)
        : FieldCount(fieldCount)
        , Photo(testpictures::GradientScene(1200, 800))
    {

        Show();
    }
    // Of every 20 fields: 10 texts, 4 plain areas, 3 blended areas, 2 lines and, on every
    // fifth round, a picture of the shared photo in place of a text.
    void MakeFields()
    {
        Felder.Clear();
        const int rows = (FieldCount + kFirstPaintColumns - 1) / kFirstPaintColumns;
        const REAL cellW = Area->Width / kFirstPaintColumns;
        const REAL cellH = Area->Height / rows;
        TPreview* preview = Window.Preview();
        for (int i = 0; i < FieldCount; ++i) {
            std::unique_ptr<TFeldBasis> field;
            const int kind = i % 20;
            if (kind == 0 && (i / 20) % 5 == 0)
                field = std::make_unique<TFeldBild>(Area, preview, 0, 0, Photo);
            else if (kind < 10)
                field = MakeText(preview, i);
            else if (kind < 17)
                field = MakeArea(preview, i, kind < 14);
            else
                field = MakeLine(preview, i);
            Place(*field, (i % kFirstPaintColumns) * cellW + 2, (i / kFirstPaintColumns) * cellH + 2,
                cellW - 4, cellH - 4);
            Felder.Add(std::move(field));
        }
    }

    std::unique_ptr<TFeldBasis> MakeText(TPreview* preview, int i)
    {
        auto field = std::make_unique<TFeldText>(Area, preview, 0, 0);
        field->InheritFont = false;
        field->Font.SetName(i % 3 == 0 ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
        field->Font.Size = 6 + i % 4;
        field->SetText(QStringLiteral("Gruß %1").arg(i));
        return field;
    }

    std::unique_ptr<TFeldBasis> MakeArea(TPreview* preview, int i, bool plain)
    {
        auto field = std::make_unique<TFeldFlaeche>(Area, preview, 0, 0);
        field->Fill = plain ? TFillInfo::CreateWithBlend(bfColor1, 0xFF000000u | uint32_t(i * 2654435761u >> 8), 0, true, fvsByOwner)
                            : TFillInfo::CreateWithBlend(uint8_t(bfVert + i % 20), 0xFF2E8B57, 0xFFF0E68C, true, fvsByOwner);
        field->BorderVisible = i % 2 == 0;
        return field;
    }

    std::unique_ptr<TFeldBasis> MakeLine(TPreview* preview, int i)
    {
        auto field = std::make_unique<TFeldLinie>(Area, preview, 0, 0);
        field->LinienArt = i % 2 == 0 ? laHorizontal : laRahmen;
        field->Dicke = 20;
        return field;
    }

    QImage Paint()
    {
        TPagePreview& preview = *Window.Preview();
        preview.InvalidatePreview();
        preview.UpdateScreenImage();
        return preview.ScreenImage();
    }

    int FieldCount;
    QImage Photo;
};

// Counts the pixels where the painted page differs from the empty sheet, so that a benchmark
// that painted nothing fails instead of reporting a fast time.
double ProcessCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

bool PaintedSomething(ManyFieldsView& view, const QImage& painted)
{
    auto onPaint = std::move(view.Window.OnPaint);
    view.Window.OnPaint = nullptr;
    const QImage empty = view.Paint().copy();
    view.Window.OnPaint = std::move(onPaint);
    if (empty.size() != painted.size())
        return false;
    const QImage a = empty.convertToFormat(QImage::Format_RGB32);
    const QImage b = painted.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += rowA[x] != rowB[x];
    }
    return differing > qsizetype(a.width()) * a.height() / 4;
}

void FirstPaintManyFields(benchmark::State& state)
{
    ManyFieldsView view(int(state.range(0)));
    QImage painted;
    double paintCpu = 0; // both threads: the painting thread does the work while the caller waits
    for (auto _ : state) {
        state.PauseTiming();
        view.MakeFields();
        state.ResumeTiming();
        const double start = ProcessCpuSeconds();
        painted = view.Paint();
        paintCpu += ProcessCpuSeconds() - start;
    }
    if (!PaintedSomething(view, painted))
        state.SkipWithError("the fields left the sheet empty");
    state.counters["per_field"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cpu_per_field_us"] = paintCpu * 1e6 / double(state.iterations() * state.range(0));
}
BENCHMARK(FirstPaintManyFields)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void RepaintManyFields(benchmark::State& state)
{
    ManyFieldsView view(int(state.range(0)));
    view.MakeFields();
    QImage painted = view.Paint();
    const double start = ProcessCpuSeconds();
    for (auto _ : state)
        painted = view.Paint();
    const double paintCpu = ProcessCpuSeconds() - start;
    if (!PaintedSomething(view, painted))
        state.SkipWithError("the fields left the sheet empty");
    state.counters["per_field"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cpu_per_field_us"] = paintCpu * 1e6 / double(state.iterations() * state.range(0));
}
BENCHMARK(RepaintManyFields)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
