// Graphic text: 200 characters of a sample font laid out along a curve and drawn at 300 dpi.

#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "document/graphicfonts/graphic_text_layout.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

QString TwoHundredCharacters()
{
    const QString words = QStringLiteral("Herzlichen Glückwunsch zum Geburtstag ");
    QString text;
    while (text.size() < 200)
        text += words;
    return text.left(200);
}

// A wave of ten swings, long enough for the whole text at height 60.
std::unique_ptr<TGPGraphicsPath> Wave()
{
    auto path = std::make_unique<TGPGraphicsPath>();
    for (int i = 0; i < 10; ++i) {
        const float x = i * 1000.0f;
        path->AddBezier({ x, 500 }, { x + 330, 100 }, { x + 660, 900 }, { x + 1000, 500 });
    }
    return path;
}

void BM_GraphicTextLayoutOnCurve(benchmark::State& state)
{
    auto font = MakeSampleGraphicFont(QStringLiteral("Bank"), 30, 64);
    const QString text = TwoHundredCharacters();
    const auto path = Wave();
    const TGPRectF rect(0, 0, 10000, 1000);
    size_t placed = 0;
    for (auto _ : state) {
        auto list = LayoutOnPath(*font, *path, 0, true, 60, text, rect);
        placed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["placed"] = double(placed); // all 180 characters that are not blanks
}
BENCHMARK(BM_GraphicTextLayoutOnCurve)->Unit(benchmark::kMillisecond);

void BM_GraphicTextDrawAt300Dpi(benchmark::State& state)
{
    auto font = MakeSampleGraphicFont(QStringLiteral("Bank"), 30, 64);
    const auto path = Wave();
    const TGPRectF rect(0, 0, 10000, 1000);
    const auto list = LayoutOnPath(*font, *path, 0, true, 60, TwoHundredCharacters(), rect);
    const double scale = 300 / 254.0;
    QImage page(int(10000 * scale), int(1000 * scale), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white); // once: filling the wide page would cost more than the drawing
    for (auto _ : state) {
        TGPGraphics g(&page);
        g.ScaleTransform(REAL(scale), REAL(scale));
        for (const auto& ch : list)
            DrawGraphicTextChar(ch, g, rect);
    }
    state.counters["placed"] = double(list.size());
}
BENCHMARK(BM_GraphicTextDrawAt300Dpi)->Unit(benchmark::kMillisecond);

} // namespace
