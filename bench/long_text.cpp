// A text field with a long text: building its path, outline merge included, for 1,000, 10,000
// and 100,000 characters. The cost must grow in proportion to the length (the complexity fit
// reports it). Run with QT_QPA_PLATFORM=offscreen.

#include "base/my_graphics.h"
#include "document/font_info.h"
#include "document/schrift_info.h"
#include "document/text_info.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

QString LongGreeting(int length)
{
    QString text;
    text.reserve(length + 40);
    for (int i = 0; text.size() < length; ++i)
        text += i % 9 == 8 ? QStringLiteral("Glückwunsch!\r\n") : QStringLiteral("Herzliche Grüße ");
    text.truncate(length);
    return text;
}

void BM_LongTextPath(benchmark::State& state)
{
    const int length = int(state.range(0));
    const QString text = LongGreeting(length);
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    TMyGraphics graphics(&image, true, true);
    TTextInfo layout;
    layout.WordWrap = true;
    layout.MultiLine = true;
    const TFontInfo font(QStringLiteral("Liberation Sans"), 0xFF000000, 10);
    TSchriftInfo effects;
    // Tall enough for every line: 3,000 units across hold some 150 characters of 10 points.
    const TGPRectF rect(0, 0, 3000, REAL(length) * 0.5f + 200);
    const TGPPointF centre(rect.Width / 2, rect.Height / 2);
    int64_t points = 0;
    for (auto _ : state) {
        TGPGraphicsPath path;
        TGPRectF fillRect;
        auto chars = effects.BuildTextPath(graphics, text, fillRect, centre, centre, path, 0, layout, font, rect);
        points = path.GetPointCount();
        benchmark::DoNotOptimize(chars);
    }
    // Every character drawn leaves points of its outline behind.
    if (points < length)
        state.SkipWithError("the text was not laid out whole");
    state.counters["points"] = double(points);
    state.SetComplexityN(length);
}
BENCHMARK(BM_LongTextPath)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
