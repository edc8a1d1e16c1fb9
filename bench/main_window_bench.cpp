// The main window repainting a typical folded card (blended fills, areas, texts and photos) at
// 100 %: one page, and the whole outside side. Reports the 95th percentile of the repaints.

#include "app/frm_main.h"
#include "app/main_window_dialogs.h"
#include "app/messages.h"
#include "app/module_registration.h"
#include "base/startup.h"
#include "bench/common/private_home.h"
#include "bench/common/reference_card.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "fills/fill_info.h"
#include "tests/base/test_pictures.h"
#include "views/layout_window.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// No message may wait for a click here: each is written out and answered with OK.
class TPrintedMessages : public TMessageRunner {
public:
    // The check box comes back in its preset state, as if the user had pressed OK without touching
    // it.
    TMessageAnswer Run(const TMessageEntry& entry, const QString& text) override
    {
        qWarning("%s: %s", qPrintable(entry.Name), qPrintable(text));
        return { mrOk, entry.CheckBoxChecked };
    }
};

// The program's start in a temporary home, once for the process.
class TBenchProgram {
public:
    TBenchProgram()
    {
        // The home is redirected first, so that module registration and startup already run
        // against the temporary folder.
        const QString root = m_home.path() + u'/';
        benchhome::UsePrivateHome(root);
        RegisterProgramModules();
        RunStartup();
        SetMessageRunner(&m_messages);
        refcard::UseSystemPrinters();
        // `root` is captured by value because the callback outlives this constructor.
        MainDialogs().DataFolder = [root](QString& folder) {
            folder = root + QStringLiteral("Daten/");
            return true;
        };
    }
    // The destructor body runs before the members are destroyed, so the temporary folder and the
    // message runner still exist during shutdown.
    ~TBenchProgram() { RunShutdown(); }

private:
    QTemporaryDir m_home;
    TPrintedMessages m_messages;
};

// Built on the first call and kept until the process exits; later benchmark runs get the same
// object.
TBenchProgram& Program()
{
    static TBenchProgram program;
    return program;
}

// A folded A6 card: blended page fills, twelve blended areas with borders, seven lines of
// text and a photo on the front; a photo and two texts on the back.
void BuildTypicalCard(TFrmMain& window)
{
    // The card type is set before the two areas are fetched, as the pointers below belong to the
    // card laid out here.
    window.Karte().SetCardType(23);
    TLayoutBereich* front = window.Karte().GetBereichByPosition(0);
    TLayoutBereich* back = window.Karte().GetBereichByPosition(3);
    front->ReplaceFill(TFillInfo::CreateWithBlend(bfElliptic, 0xFFFFFFFF, 0xFFF6C667, true, fvsByOwner));
    back->ReplaceFill(TFillInfo::CreateWithBlend(bfVert, 0xFFFFF8E7, 0xFFFDE2E4, true, fvsByOwner));
    TPreview* preview = window.LWPreview->Preview();
    for (int i = 0; i < 12; ++i) {
        auto field = std::make_unique<TFeldFlaeche>(front, preview, 0, 0);
        // Four columns by three rows at a pitch of 240, leaving gaps of 40: i = 5 lands at 300,
        // 940.
        refcard::PlaceField(*field, 60 + (i % 4) * 240, 700 + (i / 4) * 240, 200, 200);
        // The loop index doubles as the blend kind, so the twelve areas take the values 0 to 11,
        // each once.
        field->Fill = TFillInfo::CreateWithBlend(uint8_t(i), 0xFF2E8B57, 0xFFF0E68C, true, fvsByOwner);
        field->BorderVisible = i % 2 == 0;
        // Ownership moves to the window's field list, so every property has to be set before this
        // line.
        window.Felder().Add(std::move(field));
    }
    const auto text = [&](TLayoutBereich* area, REAL y, const QString& line) {
        auto field = std::make_unique<TFeldText>(area, preview, 0, 0);
        refcard::PlaceField(*field, 80, y, 900, 110);
        field->InheritFont = false;
        field->Font.SetName(QStringLiteral("Liberation Serif"));
        field->Font.Size = 12;
        field->SetText(line);
        window.Felder().Add(std::move(field));
    };
    // Lines are 90 apart but 110 high, so neighbouring frames overlap by 20; the first starts at
    // 1450, the last at 1990.
    for (int i = 0; i < 7; ++i)
        text(front, 1450 + i * 90,
            QStringLiteral("Zeile %1: Herzlichen Glückwunsch zum Geburtstag").arg(i + 1));
    text(back, 200, QStringLiteral("Alles Gute!"));
    text(back, 320, QStringLiteral("Von uns allen"));
    auto photo = std::make_unique<TFeldBild>(front, preview, 0, 0, testpictures::GradientScene(3000, 2000));
    refcard::PlaceField(*photo, 100, 80, 850, 560);
    window.Felder().Add(std::move(photo));
    auto small = std::make_unique<TFeldBild>(back, preview, 0, 0, testpictures::GradientScene(1500, 1000));
    refcard::PlaceField(*small, 250, 600, 500, 330);
    window.Felder().Add(std::move(small));
    window.RefreshLayoutView();
}

// Setup happens once per run, outside the timed loop. Each repaint is also timed by hand, because
// percentiles need the single durations.
void Repaint(benchmark::State& state, int viewCode)
{
    // Called for its effect alone: the program must be started before a window is created.
    Program();
    TFrmMain window;
    window.resize(1280, 900);
    window.StartupFirstIdle();
    BuildTypicalCard(window);
    window.show();
    QCoreApplication::processEvents();
    window.ShowPageTab(viewCode);
    window.ZoomTo(100);
    TPagePreview& preview = *window.LWPreview->Preview();
    preview.UpdateScreenImage(); // pictures rendered into the cache once
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        preview.InvalidatePreview();
        preview.UpdateScreenImage();
        // The duration is computed before the vector grows, so a reallocation never counts in the
        // sample.
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // Without samples, `size() - 1` would wrap around. With 200 sorted samples, p95 is index 190
    // and the median index 100.
    if (!times.empty()) {
        state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
        state.counters["median_ms"] = times[times.size() / 2];
    }
    state.counters["view_px"] = double(preview.width()) * preview.height();
}

void RepaintCardPage(benchmark::State& state)
{
    Repaint(state, 0);
}
// The minimum of two seconds gathers more repaints for the percentile.
BENCHMARK(RepaintCardPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void RepaintCardOutside(benchmark::State& state)
{
    Repaint(state, 4);
}
BENCHMARK(RepaintCardOutside)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
