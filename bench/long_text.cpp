// A text field with a long text, with blanks and as one run of letters without a blank (which the
// layout breaks where the line is full): building its whole path, outline merge included, for
// 1,000 to 1,000,000 characters, and a field of 100,000 and 1,000,000 characters (far more than it
// shows) laid out anew and painted as the page view paints it, and saved as the program saves it
// (the stored preview painted on the way). The
// cost must grow in proportion to the length (the complexity fit reports it). "bytes" counts the
// points and point types the built text holds; "peak" is the process's peak resident set during
// the row. Opening reads a saved file of the field and paints it once. Run with
// QT_QPA_PLATFORM=offscreen.

#include "services/layout_file.h"
#include "services/layout_format.h"
#include "base/char_paths.h"
#include "base/my_graphics.h"
#include "bench/common/peak_memory.h"
#include "bench/common/reference_card.h"
#include "document/document.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/font_info.h"
#include "document/layout_karte.h"
#include "document/schrift_info.h"
#include "document/text_info.h"
#include "document/undo.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "tests/script_samples.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

#include <benchmark/benchmark.h>

namespace {

// The kinds of text of a row: one run of letters, words and blanks, and words of every script
// (fallback faces, shaped lines, emoji), and Japanese sentences without a blank (a break
// opportunity between nearly every two characters), and words of every script Qt knows (each
// script's first letters, its letter with a mark and its joined letters; most of them without a
// face, the fallback face of each script looked up once).
// The last kind is words of every script painted as a new text each time, each paragraph in an
// order of its own, so that no line comes again (kept shaped lines do not help it).
enum TGreetingKind {
    gkNoBlank = 0,
    gkBlanks = 1,
    gkMixedScripts = 2,
    gkJapanese = 3,
    gkEveryScript = 4,
    gkEveryScriptNew = 5
};

// One paragraph of the samples of every script, a word each.
const QString& EveryScriptParagraph()
{
    static QString paragraph;
    if (paragraph.isEmpty()) {
        for (const TScriptSample& sample : ScriptSamples())
            paragraph += sample.Text + u' ';
        paragraph += QStringLiteral("\r\n");
    }
    return paragraph;
}

// Paragraphs of the samples of every script, each in an order of its own drawn from seed, so that
// its lines break elsewhere than any other paragraph's.
QString ShuffledScriptParagraphs(int length, unsigned seed)
{
    std::vector<const TScriptSample*> samples;
    for (const TScriptSample& sample : ScriptSamples())
        samples.push_back(&sample);
    std::mt19937 order(seed);
    QString text;
    text.reserve(length + 40);
    while (text.size() < length) {
        std::shuffle(samples.begin(), samples.end(), order);
        for (const TScriptSample* sample : samples)
            text += sample->Text + u' ';
        text += QStringLiteral("\r\n");
    }
    text.truncate(length);
    return text;
}

QString LongGreeting(int length, int kind)
{
    if (kind == gkEveryScriptNew)
        return ShuffledScriptParagraphs(length, 0);
    QString text;
    text.reserve(length + 40);
    for (int i = 0; text.size() < length; ++i) {
        if (kind == gkNoBlank)
            text += QChar(u'a' + i % 26);
        else if (kind == gkJapanese)
            text += QString::fromUtf8("\u304A\u8A95\u751F\u65E5\u304A\u3081\u3067\u3068\u3046\u3054\u3056\u3044\u307E\u3059\u3002");
        else if (kind == gkEveryScript)
            text += EveryScriptParagraph();
        else if (kind == gkMixedScripts)
            text += i % 4 == 3 ? QStringLiteral("Χρόνια πολλά 你好 مرحبا שלום नमस्ते 🎉\r\n") : QStringLiteral("Herzliche Grüße ");
        else
            text += i % 9 == 8 ? QStringLiteral("Glückwunsch!\r\n") : QStringLiteral("Herzliche Grüße ");
    }
    text.truncate(length);
    return text;
}

const char* GreetingLabel(int64_t kind)
{
    return kind == gkEveryScriptNew ? "every script, new each paint" : kind == gkEveryScript ? "every script" : kind == gkJapanese ? "Japanese" : kind == gkMixedScripts ? "mixed scripts"
        : kind == gkBlanks                                          ? "with blanks"
                                                                    : "without a blank";
}

int64_t PathBytes(const TGPGraphicsPath& path)
{
    return int64_t(path.GetPointCount()) * int64_t(sizeof(TGPPointF) + 1);
}

// Starts the peak resident set afresh, so that a row reports its own peak.
void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_LongTextPath(benchmark::State& state)
{
    const int length = int(state.range(0));
    const QString text = LongGreeting(length, int(state.range(1)));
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
    int64_t points = 0, bytes = 0;
    ResetPeakResident();
    for (auto _ : state) {
        TGPGraphicsPath path;
        TGPRectF fillRect;
        auto chars = effects.BuildTextPath(graphics, text, fillRect, centre, centre, path, 0, layout, font, rect);
        points = path.GetPointCount();
        bytes = PathBytes(path);
        for (int i = 0; chars && i < chars->GetCount(); ++i)
            bytes += PathBytes(chars->GetChar(i)->Path);
        benchmark::DoNotOptimize(chars);
    }
    // Every character drawn leaves points of its outline behind.
    if (points < length)
        state.SkipWithError("the text was not laid out whole");
    state.counters["points"] = double(points);
    state.counters["bytes"] = double(bytes);
    state.counters["peak"] = double(refcard::PeakResidentBytes());
    state.SetComplexityN(length);
    state.SetLabel(GreetingLabel(state.range(1)));
}
BENCHMARK(BM_LongTextPath)
    ->ArgsProduct({ { 1000, 10000, 100000, 1000000 }, { 1, 0 } })
    ->Args({ 100000, 2 })
    ->Args({ 100000, 3 })
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// One text field filling page 1 of a single card, as the user would have it.
struct TLongTextCard {
    explicit TLongTextCard(const QString& text)
    {
        SetOskPrinterBackend(std::make_unique<TFakePrinterBackend>());
        Doc.MakeCurrent();
        Sheet.SetCardType(4);
        auto field = std::make_unique<TFeldText>(Sheet.GetBereich1(), nullptr, REAL(50), REAL(50));
        refcard::PlaceField(*field, 50, 50, 1400, 2000);
        field->SetText(text);
        Text = field.get();
        Fields.Add(std::move(field));
    }
    ~TLongTextCard()
    {
        Fields.Clear();
    }
    // A fresh field: its text is laid out anew at the next paint (placing the field alone keeps
    // the laid-out text).
    void Forget()
    {
        Text->Recalc();
        Text->ResetCache();
    }
    int64_t Points() const { return Text->TextPath.GetPointCount(); }

    TDocument Doc;
    TLayoutKarte& Sheet = Doc.Sheet();
    TFelder& Fields = Doc.Fields();
    TUndoList& Undo = Doc.Undo();
    TLayoutFile File { Doc };
    TFeldText* Text = nullptr;
};

// The share of the pixel rows of rect that hold ink.
double InkedRowShare(const QImage& page, const QRect& rect)
{
    const QRect r = rect.intersected(page.rect());
    int inked = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(row[x]) < 128) {
                ++inked;
                break;
            }
    }
    return r.height() > 0 ? double(inked) / r.height() : 0;
}

// Laid out and painted as the page view at 38 % paints it.
void BM_LongTextFieldPaint(benchmark::State& state)
{
    const int length = int(state.range(0));
    const int kind = int(state.range(1));
    TLongTextCard card(LongGreeting(length, kind));
    QImage page(800, 1130, QImage::Format_ARGB32_Premultiplied);
    ResetPeakResident();
    static unsigned painted = 0; // the new texts, over every repetition
    for (auto _ : state) {
        if (kind == gkEveryScriptNew) {
            state.PauseTiming();
            card.Text->SetText(ShuffledScriptParagraphs(length, ++painted));
            state.ResumeTiming();
        }
        card.Forget();
        page.fill(Qt::white);
        TMyGraphics graphics(&page, false, false);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.ScaleTransform(0.38f, 0.38f);
        card.Text->Paint(graphics, TPaintContext());
    }
    // The text runs far beyond the field: its letters cover the field from top to bottom.
    const TGPRectF field = card.Text->FieldRect;
    const QRect shown = QRectF(field.X * 0.38, field.Y * 0.38, field.Width * 0.38, field.Height * 0.38).toRect();
    if (card.Points() == 0 || InkedRowShare(page, shown) < 0.5)
        state.SkipWithError("the text was not painted over the whole field");
    state.counters["points"] = double(card.Points()); // of the lines that got outlines
    state.counters["peak"] = double(refcard::PeakResidentBytes());
    state.SetLabel(GreetingLabel(state.range(1)));
}
BENCHMARK(BM_LongTextFieldPaint)
    ->ArgsProduct({ { 100000, 1000000 }, { 1, 0, 2, 3 } })
    ->Args({ 100000, 4 })
    ->Args({ 100000, 5 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Saved as the program saves it, the stored preview painted on the way; the field is laid out
// anew each time, as after a change.
void BM_LongTextFieldSave(benchmark::State& state)
{
    const int length = int(state.range(0));
    TLongTextCard card(LongGreeting(length, int(state.range(1))));
    int64_t bytes = 0;
    ResetPeakResident();
    for (auto _ : state) {
        card.Forget();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        WriteLayout(card.Doc, out);
        bytes = out.size();
    }
    if (bytes < length)
        state.SkipWithError("the text was not saved");
    state.counters["file"] = double(bytes);
    state.counters["peak"] = double(refcard::PeakResidentBytes());
    state.SetLabel(GreetingLabel(state.range(1)));
}
BENCHMARK(BM_LongTextFieldSave)
    ->ArgsProduct({ { 100000, 1000000 }, { 1, 0, 2 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Opened as the program opens a saved file (read in place from the disk), and the page view's
// first painting of it, where its text is laid out.
void BM_LongTextFieldOpen(benchmark::State& state)
{
    const int length = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lang.gal"));
    {
        TLongTextCard saved(LongGreeting(length, int(state.range(1))));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no file to open");
            return;
        }
        WriteLayout(saved.Doc, file);
    }
    TLongTextCard card(QString {});
    QImage page(800, 1130, QImage::Format_ARGB32_Premultiplied);
    int64_t read = 0;
    ResetPeakResident();
    for (auto _ : state) {
        if (!card.File.LoadLayoutFile(path)) {
            state.SkipWithError("the file was not opened");
            return;
        }
        page.fill(Qt::white);
        TMyGraphics graphics(&page, false, false);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.ScaleTransform(0.38f, 0.38f);
        for (int i = 0; i < card.Fields.GetCount(); ++i)
            card.Fields.Items(i)->Paint(graphics, TPaintContext());
        read = 0;
        for (int i = 0; i < card.Fields.GetCount(); ++i)
            if (auto* text = dynamic_cast<TFeldText*>(card.Fields.Items(i)))
                read += text->Text.size();
    }
    if (read < length)
        state.SkipWithError("the text was not read whole");
    state.counters["peak"] = double(refcard::PeakResidentBytes());
    state.SetLabel(GreetingLabel(state.range(1)));
}
BENCHMARK(BM_LongTextFieldOpen)
    ->ArgsProduct({ { 100000, 1000000 }, { 1, 0, 2 } })
    ->Args({ 100000, 4 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
