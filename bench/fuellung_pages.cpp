// One change on each pattern page of the fill dialog as the user makes it: the value stored in
// the working pattern, the pattern updated, and the dialog's preview painted again (942 x 257).
// The threads are also timed at their largest settings (10 000 threads, 1024 pixels).

#include "base/startup.h"
#include "bench/common/private_home.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "dialogs/layout/dlg_fuellung.h"
#include "dialogs/layout/fuellung_page_motifs.h"
#include "dialogs/layout/fuellung_page_stripes.h"
#include "dialogs/layout/fuellung_page_tiles.h"
#include "dialogs/layout/fuellung_page_weave.h"
#include "fills/fill_info.h"
#include "fills/fills_startup.h"
#include "pictures/mem_bilder.h"

#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

class TBenchProgram {
public:
    TBenchProgram()
    {
        const QString root = m_home.path() + u'/';
        benchhome::UsePrivateHome(root);
        RegisterPicturePoolStartup();
        RegisterFillsStartup();
        RunStartup();
    }
    ~TBenchProgram() { RunShutdown(); }

private:
    QTemporaryDir m_home;
};

// A value set as a committed input does: the input's change handler stores it.
void SetInput(TCustomInput* input, double value)
{
    if (auto* number = qobject_cast<TIntInput*>(input))
        number->SetValue(int(value));
    else
        static_cast<TFloatInput*>(input)->SetValue(value);
    input->OnChangeValue(input);
}

struct TPageChange {
    const char* Name;
    int Tag;
    int Tile;
    // Makes one change; flip alternates between two values so that every round changes.
    std::function<void(TDlgFuellung&, bool flip)> Change;
};

const TPageChange kChanges[] = {
    { "Blumen", 1, -1,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungPageFlower*>()->FIFlowerBreite, f ? 3 : 2);
        } },
    { "Sterne", 2, -1,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungPageStar*>()->IIStarCorners, f ? 7 : 6);
        } },
    { "Kreise", 3, -1,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungPageCircles*>()->IICirclesOuterCircles, f ? 9 : 6);
        } },
    { "Strahlen", 4, -1,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungPageRays*>()->IIRaysRays, f ? 30 : 20);
        } },
    { "Streifen", 5, -1,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungPageStripes*>()->FIStripesAngle, f ? 30 : 45);
        } },
    { "Fäden", 6, -1,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungPageThreads*>()->IIThreadsDrehung, f ? 30 : 0);
        } },
    { "Vichy", 8, -1,
        [](TDlgFuellung& d, bool f) {
            auto* page = d.findChild<TFuellungPageVichy*>();
            page->CBVichyMuster->SetValue(f ? 2 : 4);
            page->CBVichyMuster->OnChange(page->CBVichyMuster);
        } },
    { "Tartan", 9, -1,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungPageTartan*>()->FITartanAngle, f ? 30 : 0);
        } },
    { "Rechtecke", 7, 0,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungTileRechteck*>()->FITReKachelBreite, f ? 8 : 10);
        } },
    { "Rauten", 7, 1,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungTileRaute*>()->FITRaRautenHoehe, f ? 12 : 15);
        } },
    { "Sechsecke", 7, 2,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungTileSechseck*>()->FITSeGroesse, f ? 12 : 15);
        } },
    { "Achtecke", 7, 3,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungTileAchteck*>()->FITAcGroesse, f ? 25 : 30);
        } },
    { "Ellenbogen", 7, 4,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungTileEllenbogen*>()->FITElLaenge, f ? 15 : 20);
        } },
    { "Parkett", 7, 5,
        [](TDlgFuellung& d, bool f) {
            SetInput(d.findChild<TFuellungTileParkett*>()->FITPaLaenge, f ? 8 : 10);
        } },
};

void BM_PageChange(benchmark::State& state)
{
    static TBenchProgram program;
    const TPageChange& change = kChanges[state.range(0)];
    auto fill = TFillInfo::CreateWithBlend(4, 0xFFFFE080, 0xFF2060C0, true, 0);
    TDlgFuellung& dialog = TDlgFuellung::Instance();
    dialog.Prepare(*fill, nullptr);
    dialog.PCMuster->setCurrentWidget(dialog.PatternPage(change.Tag));
    if (change.Tile >= 0)
        dialog.PCKacheln->setCurrentWidget(dialog.TilePage(change.Tile));
    if (state.range(1)) {
        // The threads at their largest.
        auto* threads = dialog.findChild<TFuellungPageThreads*>();
        SetInput(threads->IIThreadsAnzahl, 10000);
        SetInput(threads->IIThreadsGroesse, 1024);
        SetInput(threads->IIThreadsLaenge, 1000);
    }
    QImage preview(942, 257, QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        change.Change(dialog, flip);
        QPainter painter(&preview);
        dialog.PaintPreview(painter);
    }
    dialog.Finish(2);
    state.SetLabel(
        QString::fromUtf8(change.Name).toStdString() + (state.range(1) ? " (10 000 Fäden, 1024 px)" : ""));
}
BENCHMARK(BM_PageChange)
    ->ArgsProduct({ benchmark::CreateDenseRange(0, 13, 1), { 0 } })
    ->Args({ 5, 1 })
    ->Unit(benchmark::kMillisecond);

} // namespace
