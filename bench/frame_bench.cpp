// Frame field: each kind drawn around an A5 frame at 300 dpi.

#include "document/frames/feld_rahmen.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// 0 lines, 1 picture frame, 2 character symbols, 3 graphic symbols, 4 pattern lines, 5 colour bands.
void Configure(TFeldRahmen& f, int variant)
{
    switch (variant) {
    case 0:
        f.Linien[1].Ecke = 14;
        f.Linien[1].Groesse = 60;
        break;
    case 1:
        f.Art = 1;
        break;
    case 2:
        f.Art = 2;
        f.SRZeichen->Schrift = QStringLiteral("DejaVu Sans");
        f.SRZeichen->Zeichen = QChar(0x2766);
        f.SRVarGroesse = 1;
        break;
    case 3: {
        f.Art = 2;
        f.SRQuelle = 1;
        // An EMF with one filled rectangle, 100 x 100 pixels.
        QByteArray emf;
        auto put = [&](uint32_t v) { emf.append(reinterpret_cast<const char*>(&v), 4); };
        for (uint32_t v : { 1u, 88u, 0u, 0u, 99u, 99u, 0u, 0u, 9999u, 9999u, 0x464D4520u, 0x10000u })
            put(v);
        put(88 + 24 + 20);
        put(3);
        put(1);
        for (uint32_t v : { 0u, 0u, 0u, 1000u, 1000u, 1000u, 1000u })
            put(v);
        for (uint32_t v : { 43u, 24u, 0u, 0u, 100u, 100u })
            put(v);
        for (uint32_t v : { 14u, 20u, 0u, 16u, 20u })
            put(v);
        f.SetSymbolGrafikH(emf, 80, 60);
        break;
    }
    case 4:
        f.Art = 3;
        f.Muster[0].SteigB = f.Muster[0].SteigD = 3;
        f.Muster[0].AnteilB = f.Muster[0].AnteilD = 10;
        break;
    default:
        f.Art = 3;
        f.Muster[0].Farbverlauf = true;
        break;
    }
}

void BM_DrawFrameA5At300Dpi(benchmark::State& state)
{
    TFeldRahmen frame(nullptr, nullptr, 0, 0);
    Configure(frame, int(state.range(0)));
    const double scale = 300 / 254.0;
    QImage image(int(1480 * scale), int(2100 * scale), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        TGPGraphics g(&image);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.ScaleTransform(REAL(scale), REAL(scale));
        frame.DrawFrame(g, TGPRectF(0, 0, 1480, 2100));
    }
}
BENCHMARK(BM_DrawFrameA5At300Dpi)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
