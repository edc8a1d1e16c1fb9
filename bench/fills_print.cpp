// The fill table's cost: every kind of fill of tests/printing/pdf_fill_cases.h printed on an A5
// card to the "PDF-Datei" printer, one page an iteration, and painted as the page view shows the
// card at 150 dpi. The time is the process's processor time a page (all threads: the compaction
// and deflate may run beside the drawing); the label gives the page's bytes. Each printing
// iteration checks it wrote one page, each painting that it painted the card.

#include "base/random.h"
#include "base/startup.h"
#include "bench/common/private_home.h"
#include "fills/fills_startup.h"
#include "pictures/mem_bilder.h"
#include "tests/printing/pdf_fill_cases.h"
#include "tests/printing/print_landscape_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class TBenchPrinting {
public:
    TBenchPrinting()
    {
        const QString root = m_home.path() + u'/';
        benchhome::UsePrivateHome(root);
        for (const char* folder : { "textures", "structures" })
            QDir().mkpath(root + QLatin1String(folder));
        RegisterPicturePoolStartup();
        RegisterFillsStartup();
        RunStartup();
        pdffills::LoadFillPictures(root + "textures", root + "structures");
    }
    ~TBenchPrinting() { RunShutdown(); }

    QString File() const { return m_home.filePath(QStringLiteral("karte.pdf")); }

private:
    QTemporaryDir m_home;
};

TBenchPrinting& Program()
{
    static TBenchPrinting program;
    return program;
}

// Pages of the PDF: its page objects ("/Type /Page", not "/Pages").
int PagesIn(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

void BM_PrintFill(benchmark::State& state, const pdffills::TFillCase& fill)
{
    const QString pdf = Program().File();
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile::remove(pdf);
        SetRandomSeed(5);
        printingtest::PrintLandscapePdf(pdf, fill.Draw);
        state.PauseTiming();
        bytes = QFileInfo(pdf).size();
        const int pages = PagesIn(pdf);
        state.ResumeTiming();
        if (pages != 1) {
            state.SkipWithError("the PDF does not hold the one page printed");
            break;
        }
    }
    state.counters["bytes"] = double(bytes);
}

// The card as the page view paints it at 150 dpi.
void BM_PaintFill(benchmark::State& state, const pdffills::TFillCase& fill)
{
    Program();
    constexpr double kDpi = 150;
    QImage screen(int(2100 * kDpi / 254), int(1480 * kDpi / 254), QImage::Format_RGB32);
    for (auto _ : state) {
        screen.fill(Qt::white);
        SetRandomSeed(5);
        TGPGraphics g(&screen);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.ScaleTransform(REAL(kDpi / 254.0), REAL(kDpi / 254.0));
        fill.Draw(g);
    }
    QImage white(screen.size(), screen.format());
    white.fill(Qt::white);
    if (screen == white)
        state.SkipWithError("the card was not painted");
}

[[maybe_unused]] const bool Registered = [] {
    for (const pdffills::TFillCase& fill : pdffills::EveryFill()) {
        benchmark::RegisterBenchmark(("BM_PrintFill/" + fill.Name.toStdString()).c_str(),
            [fill](benchmark::State& state) { BM_PrintFill(state, fill); })
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PaintFill/" + fill.Name.toStdString()).c_str(),
            [fill](benchmark::State& state) { BM_PaintFill(state, fill); })
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
