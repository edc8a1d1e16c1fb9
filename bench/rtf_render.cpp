// Rich text of a quantity-text field: reading it, and drawing it into a card at screen and
// at print resolution. Run with QT_QPA_PLATFORM=offscreen.

#include "base/rtf_render.h"
#include "base/my_graphics.h"
#include "base/rtf_reader.h"
#include "document/feld_geometry.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString CardText()
{
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fcharset0 Times New Roman;}}{\\colortbl "
        ";\\red200\\green0\\blue0;\\red255\\green255\\blue0;}"
        "\\viewkind4\\uc1\\pard\\qc\\f1\\fs40 Herzliche Einladung\\par\\pard\\f0\\fs22 ");
    for (int i = 0; i < 6; ++i)
        rtf += QStringLiteral(
            "Liebe G\\'e4ste, wir feiern am \\b Samstag\\b0  unser \\cf1 Sommerfest\\cf0  mit "
            "\\highlight2 Musik\\highlight0 , \\ul Tanz\\ulnone  und gutem Essen. "
            "\\tab Beginn\\tab 18:00 Uhr\\par ");
    return rtf + QStringLiteral("\\qr\\i Familie Schneider\\i0\\par}");
}

void BM_ReadRtf(benchmark::State& state)
{
    const QString rtf = CardText();
    for (auto _ : state) {
        const TRtfDocument doc = ReadRtf(rtf);
        benchmark::DoNotOptimize(doc.Paragraphs.size());
    }
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMicrosecond);

// A card of 148 by 105 mm on the program's millimetre graphics, at a resolution in dpi.
void BM_DrawRtfText(benchmark::State& state)
{
    const double dpi = double(state.range(0));
    QImage image(int(148 / 25.4 * dpi), int(105 / 25.4 * dpi), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    const QString rtf = CardText();
    TMyGraphics g(&image, true, false);
    g.SetPageScale(0.1f); // world units are tenths of a millimetre
    for (auto _ : state)
        DrawRtfText(g, rtf, TGPRectF(50, 50, 1380, 950), 1, 0);
}
BENCHMARK(BM_DrawRtfText)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

// A quantity text of about 259,000 characters, for a field of 55.9 by 50.2 mm.
QString LongQuantityText()
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss Arial;}}"
                                 "\\viewkind4\\uc1\\pard\\f0\\fs20 ");
    for (int paragraph = 1; rtf.size() < 259'000; ++paragraph)
        rtf += QStringLiteral("Absatz %1: Liebe Freunde, wir laden euch herzlich zu unserem Fest ein und "
                              "freuen uns auf einen langen Abend mit Musik, Tanz und gutem Essen.\\par ")
                   .arg(paragraph);
    return rtf + QStringLiteral("\\par}");
}

const TGPRectF kLongTextField(100, 100, 559, 502);

// Printed into a one-page PDF: only the lines that show are laid out and written, as text.
void BM_LongQuantityTextIntoPdf(benchmark::State& state)
{
    const QString rtf = LongQuantityText();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lang.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A6));
        const auto graphics = TMyGraphics::CreateForPrinter(&writer, true);
        graphics->SetPageScale(0.1f); // tenths of a millimetre
        DrawRtfTextTurned(*graphics, rtf, kLongTextField, 0, 0);
    }
    const qint64 size = QFileInfo(pdf).size();
    if (size <= 0)
        state.SkipWithError("no PDF written");
    state.counters["pdf_bytes"] = double(size);
}
BENCHMARK(BM_LongQuantityTextIntoPdf)->Unit(benchmark::kMillisecond);

// Painted as the page view paints it at 100 %: a repaint of the field.
void BM_LongQuantityTextOnScreen(benchmark::State& state)
{
    const QString rtf = LongQuantityText();
    QImage image(400, 400, QImage::Format_RGB32);
    TMyGraphics g(&image, false, true);
    const REAL scale = REAL(96 / 254.0);
    g.ScaleTransform(scale, scale);
    for (auto _ : state) {
        image.fill(Qt::white);
        DrawRtfTextTurned(g, rtf, kLongTextField, 0, 0);
    }
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    if (ink < 1000)
        state.SkipWithError("the text was not painted");
}
BENCHMARK(BM_LongQuantityTextOnScreen)->Unit(benchmark::kMillisecond);

} // namespace
