// The fill dialog's preview (943 x 261 pixels, the fill at 40 % over an area 2.5 times that
// size) painted once for every pattern kind with its default pattern, each tile shape with its
// default shape, over a blended background with a structure laid over it. The preview repaints
// on every change in the dialog, so each paint should stay well under 30 ms.

#include "base/startup.h"
#include "bench/common/private_home.h"
#include "controls/paint_box.h"
#include "dialogs/layout/dlg_fuellung.h"
#include "dialogs/layout/fuellung_page_weave.h"
#include "fills/fill_info.h"
#include "fills/fills_startup.h"
#include "fills/pattern_basic.h"
#include "fills/pattern_tiles.h"
#include "fills/pattern_vichy_tartan.h"
#include "fills/textures.h"
#include "pictures/mem_bilder.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The program's start in a temporary home with one structure in the list, once per process.
class TBenchFills {
public:
    TBenchFills()
    {
        const QString root = m_home.path() + u'/';
        benchhome::UsePrivateHome(root);
        RegisterPicturePoolStartup();
        RegisterFillsStartup();
        RunStartup();
        QImage tile(32, 32, QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                tile.setPixel(x, y, qRgba(0, 0, 0, ((x * 7 + y * 13) % 5) * 12));
        const QString file = root + QStringLiteral("Leinen.png");
        tile.save(file, "PNG");
        Strukturen().AddFile(file);
    }
    ~TBenchFills() { RunShutdown(); }

private:
    QTemporaryDir m_home;
};

TBenchFills& Program()
{
    static TBenchFills program;
    return program;
}

const char* const kKindNames[] = { "ohne Muster", "Blumen", "Polygone/Sterne", "Kreise", "Strahlen",
    "Streifen", "Fäden", "Kacheln", "Vichy", "Tartan" };
const char* const kTileNames[]
    = { "Rechtecke", "Rauten", "Sechsecke", "Achtecke", "Ellenbogenverband", "Parkettverband" };

// range(0): the pattern kind; range(1): the tile shape for kind 7; range(2): 1 draws the fill
// as after a change, 0 paints what was kept (an exposure).
void BM_FillDialogPreview(benchmark::State& state)
{
    Program();
    const auto kind = uint8_t(state.range(0));
    const auto tile = uint8_t(state.range(1));
    auto fill = TFillInfo::CreateWithBlend(4, 0xFFFFE080, 0xFF2060C0, true, fvsInRecord);
    fill->StructureOn = true;
    fill->Structure = Strukturen().Get(0);
    if (kind == patTiles) {
        const TPatternTiles tiles(*NewPatternTile(tile));
        fill->SetPattern(&tiles);
    }

    TDlgFuellung& dialog = TDlgFuellung::Instance();
    dialog.Prepare(*fill, nullptr);
    if (kind != patTiles)
        dialog.PCMuster->setCurrentWidget(dialog.PatternPage(kind));
    dialog.show();
    QApplication::processEvents();
    QImage canvas(dialog.Preview->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&canvas);
        if (state.range(2))
            dialog.RepaintPreview(); // as after a change
        dialog.PaintPreview(painter);
    }
    dialog.hide();
    dialog.Finish(mrCancel);
    // Widgets must go while the application object still exists.
    TDlgFuellung::FreeInstance();
    state.SetLabel(QStringLiteral("%1%2 %3x%4")
                       .arg(QString::fromUtf8(kind == patTiles ? kTileNames[tile] : kKindNames[kind]))
                       .arg(state.range(2) ? QString() : QStringLiteral(", kept"))
                       .arg(canvas.width())
                       .arg(canvas.height())
                       .toStdString());
}

void PreviewCases(benchmark::internal::Benchmark* bench)
{
    for (int kind = 0; kind <= patTartan; ++kind) {
        if (kind == patTiles)
            for (int tile = 0; tile < 6; ++tile)
                bench->Args({ kind, tile, 1 });
        else
            bench->Args({ kind, 0, 1 });
    }
    bench->Args({ patCircles, 0, 0 });
}
BENCHMARK(BM_FillDialogPreview)->Apply(PreviewCases)->Unit(benchmark::kMillisecond);

// Long pattern lists from a file: range(0) tartan bands, or gingham stripes when range(1) is 1,
// loaded into their page (the page shown, its events run); range(2) 0 times the first opening,
// 1 the next opening of the same page.
void BM_FillDialogLongLists(benchmark::State& state)
{
    Program();
    const int count = int(state.range(0));
    const bool gingham = state.range(1) == 1;
    const bool reopen = state.range(2) == 1;
    TPatternTartan tartan;
    TPatternVichy vichy;
    for (int i = tartan.GetBandCount(); i < count; ++i)
        tartan.AddBand(std::make_unique<TPatternTartanBand>());
    // Gingham stripes half in each direction: a file carries at most 1,000 per direction.
    for (int i = vichy.GetHStripeCount(); i < count / 2; ++i)
        vichy.AddHStripe(std::make_unique<TPatternWebStripe>());
    for (int i = vichy.GetVStripeCount(); i < count / 2; ++i)
        vichy.AddVStripe(std::make_unique<TPatternWebStripe>());
    TFuellungPageTartan tartanPage;
    TFuellungPageVichy vichyPage;
    QWidget& page = gingham ? static_cast<QWidget&>(vichyPage) : tartanPage;
    page.resize(800, 300);
    page.show();
    auto open = [&] {
        if (gingham)
            vichyPage.LoadVichy(&vichy);
        else
            tartanPage.LoadTartan(&tartan);
        QApplication::processEvents();
    };
    for (auto _ : state) {
        if (reopen) {
            state.PauseTiming();
            open();
            state.ResumeTiming();
        }
        open();
    }
    // Every band has its tab; the stripes shown have their rows, bound to their stripes.
    const bool done = gingham ? !vichyPage.RowsH().isEmpty() && vichyPage.RowsH().size() <= count / 2
            && vichyPage.RowsH().last()->Stripe() == vichy.GetHStripe(int(vichyPage.RowsH().size()) - 1)
                              : tartanPage.BandSheetCount() == count;
    if (!done)
        state.SkipWithError("the list was not opened");
    state.SetLabel(QStringLiteral("%1 %2, %3")
                       .arg(count)
                       .arg(gingham ? QStringLiteral("gingham stripes") : QStringLiteral("tartan bands"))
                       .arg(reopen ? QStringLiteral("opened again") : QStringLiteral("opened"))
                       .toStdString());
}
BENCHMARK(BM_FillDialogLongLists)
    ->Args({ 1000, 0, 0 })
    ->Args({ 1000, 0, 1 })
    ->Args({ 2000, 1, 0 })
    ->Args({ 2000, 1, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
