// The rich edit's RTF in and out with a text of about 50 KB: formatted paragraphs with
// umlauts, tabs, colours, highlights and lists, as a long quantity text would be.

#include "controls/rich_edit.h"

#include <benchmark/benchmark.h>

#include <QTextDocument>

namespace {

QString FiftyKilobytes()
{
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fcharset0 Times New Roman;}}{\\colortbl "
        ";\\red200\\green0\\blue0;\\red255\\green255\\blue0;}"
        "\\viewkind4\\uc1\\pard\\qc\\f1\\fs40 Herzliche Einladung\\par\\pard\\f0\\fs22 ");
    int paragraph = 0;
    while (rtf.size() < 50 * 1024) {
        ++paragraph;
        if (paragraph % 7 == 0)
            rtf += QStringLiteral(
                "\\pard\\fi-360\\li360{\\pntext\\f0 %1.\\tab}Punkt %1 der Liste\\par\\pard ")
                       .arg(paragraph % 5 + 1);
        else
            rtf += QStringLiteral("\\pard\\tx2880\\tqr\\tldot\\tx5760 Liebe G\\'e4ste, wir feiern am \\b "
                                  "Samstag\\b0  unser \\cf1 "
                                  "Sommerfest\\cf0  mit \\highlight2 Musik\\highlight0 , \\ul Tanz\\ulnone  "
                                  "und gutem Essen f\\u252?r "
                                  "\\u8364? 12,50.\\tab Beginn\\tab 18:00 Uhr\\par ");
    }
    return rtf + QStringLiteral("\\pard\\qr\\i Familie Schneider\\i0\\par}");
}

void BM_SetRTF(benchmark::State& state)
{
    const QString rtf = FiftyKilobytes();
    TMyRichEdit edit;
    edit.resize(600, 400);
    for (auto _ : state)
        edit.SetRTF(rtf);
    state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_SetRTF)->Unit(benchmark::kMillisecond);

// Shown, and laid out to the end, as the dialog's edit is.
void BM_SetRTFLaidOut(benchmark::State& state)
{
    const QString rtf = FiftyKilobytes();
    TMyRichEdit edit;
    edit.resize(600, 400);
    edit.show();
    for (auto _ : state) {
        edit.SetRTF(rtf);
        benchmark::DoNotOptimize(edit.document()->size());
    }
}
BENCHMARK(BM_SetRTFLaidOut)->Unit(benchmark::kMillisecond);

void BM_GetRTF(benchmark::State& state)
{
    TMyRichEdit edit;
    edit.resize(600, 400);
    edit.SetRTF(FiftyKilobytes());
    QString out;
    for (auto _ : state) {
        out = edit.GetRTF();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_GetRTF)->Unit(benchmark::kMillisecond);

} // namespace
