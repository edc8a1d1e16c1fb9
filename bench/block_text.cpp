// Block and envelope text layout of a card-sized paragraph with a real font (glyph cache warm).

#include "base/envelope_text.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QString Paragraph()
{
    QString text;
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral(
            "Herzliche Glückwünsche zum Geburtstag! Wir wünschen dir für das neue Lebensjahr "
            "alles Gute, viel Gesundheit, Glück und Zufrieden\u00A6heit. ");
    return text; // about 1100 characters
}

TLogFontA Font()
{
    TLogFontA lf;
    // A negative height asks for the em size and not the line cell: 12 points are 12 * 254 / 72 =
    // 42.3 units, rounded to 42.
    lf.Height = -42; // 12 points in tenths of a millimetre
    lf.Weight = FW_NORMAL;
    lf.FaceName = "Liberation Serif";
    return lf;
}

// Font and paragraph are set up before the loop, so only the layout is timed. The path is new in
// each pass; a kept one could gather the outlines of earlier passes.
void BM_LayoutInRectJustified(benchmark::State& state)
{
    TGPBlockText text;
    text.SetFont(Font());
    const QString paragraph = Paragraph();
    for (auto _ : state) {
        TGPGraphicsPath path;
        REAL lineHeight;
        TGPRectF bounds;
        text.LayoutInRect(path, paragraph, lineHeight, bounds, QString(), false, false, true, 1, laJustified,
            TGPRectF(0, 0, 1000, 1500));
        benchmark::DoNotOptimize(path.GetPointCount());
    }
}

// The ellipse is 100 mm wide and 80 mm high in the font's tenths of a millimetre, and is handed
// over once, outside the timed loop.
void BM_LayoutInEnvelopeFill(benchmark::State& state)
{
    TGPGraphicsPath shape;
    shape.AddEllipse(TGPRectF(0, 0, 1000, 800));
    TGPEnvelopeText text(shape, 2.5f);
    text.SetFont(Font());
    const QString paragraph = Paragraph();
    for (auto _ : state) {
        TGPGraphicsPath path;
        REAL lineHeight;
        text.LayoutInEnvelope(path, paragraph, lineHeight, QStringLiteral(" · "), true, false, false);
        benchmark::DoNotOptimize(path.GetPointCount());
    }
}

void BM_SetFontWithKerning(benchmark::State& state)
{
    for (auto _ : state) {
        // A new object in each pass makes SetFont start without a font set by an earlier pass.
        TGPBlockText text;
        text.SetFont(Font());
        benchmark::DoNotOptimize(text.Kernings.Count());
    }
}

} // namespace

BENCHMARK(BM_LayoutInRectJustified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutInEnvelopeFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetFontWithKerning)->Unit(benchmark::kMillisecond);
