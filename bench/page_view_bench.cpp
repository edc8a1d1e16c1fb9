// The page view repainting an A5 page of a folded card with twenty fields and a photo, at 100 %
// and 200 %, and one step of a rubber band (the old frame off, the new one on).

#include "base/my_graphics.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "fills/fill_info.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "views/layout_window.h"
#include "bench/common/bench_page_view.h"
#include "tests/base/test_pictures.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class CardView : public TBenchPageView {
public:
    CardView()
    {
        TPreview* preview = Window.Preview();
        for (int i = 0; i < 12; ++i) {
            auto field = std::make_unique<TFeldFlaeche>(Area, preview, 0, 0);
            Place(*field, 80 + (i % 4) * 340, 300 + (i / 4) * 420, 300, 360);
            field->Fill = TFillInfo::CreateWithBlend(uint8_t(i), 0xFF2E8B57, 0xFFF0E68C, true, fvsByOwner);
            field->BorderVisible = i % 2 == 0;
            Felder.Add(std::move(field));
        }
        for (int i = 0; i < 7; ++i) {
            auto field = std::make_unique<TFeldText>(Area, preview, 0, 0);
            Place(*field, 1450, 300 + i * 150, 600, 120);
            field->InheritFont = false;
            field->Font.SetName(QStringLiteral("Liberation Sans"));
            field->Font.Size = 9;
            field->SetText(QStringLiteral("Zeile %1: Herzlichen Glückwunsch zum Geburtstag").arg(i + 1));
            Felder.Add(std::move(field));
        }
        auto photo
            = std::make_unique<TFeldBild>(Area, preview, 0, 0, testpictures::GradientScene(3000, 2000));
        Place(*photo, 200, 20, 1000, 260);
        Felder.Add(std::move(photo));

        Show();
    }
};

void RepaintCard(benchmark::State& state)
{
    CardView view;
    view.Window.SetZoom(int(state.range(0)));
    TPagePreview& preview = *view.Window.Preview();
    preview.UpdateScreenImage(); // pictures rendered into the cache once
    for (auto _ : state) {
        preview.InvalidatePreview();
        preview.UpdateScreenImage();
    }
}
BENCHMARK(RepaintCard)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The view's own share: surroundings and sheet without the document.
void RepaintEmptySheet(benchmark::State& state)
{
    CardView view;
    view.Window.OnPaint = nullptr;
    TPagePreview& preview = *view.Window.Preview();
    for (auto _ : state) {
        preview.InvalidatePreview();
        preview.UpdateScreenImage();
    }
}
BENCHMARK(RepaintEmptySheet)->Unit(benchmark::kMillisecond);

void RubberBandStep(benchmark::State& state)
{
    CardView view;
    TPagePreview& preview = *view.Window.Preview();
    preview.UpdateScreenImage();
    QRect band(300, 400, 200, 150);
    preview.DrawTrackingRect(band);
    for (auto _ : state) {
        preview.DrawTrackingRect(band);
        band.setWidth(band.width() == 800 ? 200 : band.width() + 10);
        band.setHeight(band.height() == 750 ? 150 : band.height() + 10);
        preview.DrawTrackingRect(band);
    }
}
BENCHMARK(RubberBandStep)->Unit(benchmark::kMicrosecond);

} // namespace
