// Mail merge: loading an own data file of 100,000 records, filtering and sorting; and the merge
// print of 1,000 cards read from a CSV file, five merged texts on each (plain, or with the
// reference card's text effects; without a photo, with a photo the PDF holds as its file, or with
// a photo in grey that goes in as pixels), through the main window's merge print into one PDF.
// The merge print checks that page i names record i, that pages differ and that a photo is in
// the file, and gives the time per card, the PDF's size, the peak resident memory while it ran,
// the number of embedded font files and of picture objects.

#include "app/messages.h"
#include "app/print_commands.h"
#include "common/peak_memory.h"
#include "common/reference_card.h"
#include "document/bild_info.h"
#include "document/feld_bild.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/schrift_info.h"
#include "blends/blend_kinds.h"
#include "fills/fill_info.h"
#include "pictures/mem_bilder.h"
#include "dialogs/printing/pdf_output_file.h"
#include "printing/merge_data_folders.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"
#include "printing/seriendruck_info.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <set>

namespace {

constexpr int RecordCount = 100'000;

const QStringList FieldNames = { "Vorname", "Name", "Straße", "PLZ", "Ort", "Betrag" };

QString MakeDataFile(const QTemporaryDir& dir)
{
    static const char* const firstNames[]
        = { "Anna", "Bernd", "Cäcilie", "Dieter", "Eva", "Jürgen", "Öznur", "Zoe" };
    static const char* const names[]
        = { "Müller", "Schmidt", "Becker", "Weiß", "Yilmaz", "Adler", "Ziegler" };
    static const char* const towns[] = { "Berlin", "München", "Köln", "Essen", "Überlingen", "Aachen" };
    QRandomGenerator random(42);
    QStringList lines { FieldNames.join('\t') };
    lines.reserve(RecordCount + 1);
    for (int i = 0; i < RecordCount; ++i) {
        lines.append(QStringList { QString::fromUtf8(firstNames[random.bounded(8)]),
            QString::fromUtf8(names[random.bounded(7)]),
            QStringLiteral("Hauptstraße %1").arg(random.bounded(1, 200)),
            QString::number(random.bounded(10000, 99999)), QString::fromUtf8(towns[random.bounded(6)]),
            QString::number(random.bounded(0, 100000) / 100.0, 'f', 2).replace('.', ',') }
                         .join('\t'));
    }
    const QString path = dir.path() + "/Daten/adressen.txt";
    QDir().mkpath(dir.path() + "/Daten");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(lines.join("\r\n").toUtf8() + "\r\n");
    return path;
}

struct TFixture {
    TFixture()
    {
        SetMergeDataFolders(dir.path() + "/Daten", QString());
        path = MakeDataFile(dir);
    }
    void Describe(TSeriendruckInfo& info) const
    {
        info.SetOwnFieldNames(FieldNames);
        info.SourceFile = path;
    }
    QTemporaryDir dir;
    QString path;
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

void SetFilter(TSeriendruckInfo& info)
{
    info.Conditions[0] = { 4, 0, "münchen", 0 }; // Ort Gleich (text)
    info.Conditions[1] = { 5, 3, "500", 0 }; // und Betrag Größer 500 (number)
    info.Conditions[2] = { 1, 2, "M", 1 }; // oder Name Kleiner "M"
}

void SetSort(TSeriendruckInfo& info)
{
    info.SortKeys[0] = { 1, false }; // Name
    info.SortKeys[1] = { 5, true }; // Betrag, descending
}

void BM_LoadOwnDataFile(benchmark::State& state)
{
    TSeriendruckInfo info;
    Fixture().Describe(info);
    for (auto _ : state) {
        if (!info.ReloadDataSource())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(info.GetRecordCount());
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

void BM_Filter(benchmark::State& state)
{
    TSeriendruckInfo info;
    Fixture().Describe(info);
    info.ReloadDataSource();
    SetFilter(info);
    for (auto _ : state) {
        info.ApplyFilterAndSort();
        benchmark::DoNotOptimize(info.GetFilteredCount());
    }
    state.counters["passed"] = info.GetFilteredCount();
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

void BM_Sort(benchmark::State& state)
{
    TSeriendruckInfo info;
    Fixture().Describe(info);
    info.ReloadDataSource();
    SetSort(info);
    for (auto _ : state) {
        info.ApplyFilterAndSort();
        benchmark::DoNotOptimize(info.GetFilteredCount());
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

void BM_LoadFilterSort(benchmark::State& state)
{
    TSeriendruckInfo info;
    Fixture().Describe(info);
    SetFilter(info);
    SetSort(info);
    for (auto _ : state) {
        info.ReloadDataSource(); // loading applies filter and sort
        benchmark::DoNotOptimize(info.GetFilteredCount());
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

// ---- Merge print: 1,000 cards from a CSV through the main window's "Druckausgabe" into one PDF.

struct TMergeRecordNames {
    QString First, Name;
};

TMergeRecordNames MergeRecordNames(int i)
{
    static const char* const firstNames[]
        = { "Anna", "Bernd", "Cäcilie", "Dieter", "Eva", "Jürgen", "Öznur", "Zoe", "Käthe", "Ulf", "Grete" };
    static const char* const names[]
        = { "Müller", "Schmidt", "Becker", "Weiß", "Yilmaz", "Adler", "Ziegler", "Groß", "Öztürk" };
    // The record number in the name makes every page's text its own.
    return { QString::fromUtf8(firstNames[i % 11]),
        QString::fromUtf8(names[i % 9]) + QStringLiteral("-%1").arg(i + 1) };
}

// Vorname, Name, Straße, Ort, Anrede; quoted where a value holds the separator.
QString WriteMergeCsv(const QString& folder, int count)
{
    static const char* const towns[] = { "Berlin", "München", "Köln", "Essen", "Überlingen", "Aachen" };
    QStringList lines { QStringLiteral("Vorname,Name,Straße,Ort,Anrede") };
    for (int i = 0; i < count; ++i) {
        const TMergeRecordNames n = MergeRecordNames(i);
        lines.append(QStringList { n.First, n.Name, QStringLiteral("Hauptstraße %1").arg(i % 199 + 1),
            QStringLiteral("\"%1 %2, Ortsteil %3\"")
                .arg(10000 + i * 7)
                .arg(QString::fromUtf8(towns[i % 6]))
                .arg(i % 5),
            i % 2 ? QStringLiteral("Lieber") : QStringLiteral("Liebe") }
                         .join(','));
    }
    const QString path = folder + QStringLiteral("/adressen.csv");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(lines.join("\r\n").toUtf8() + "\r\n");
    return path;
}

class TMergeYesMessages : public TMessageRunner {
public:
    TMessageAnswer Run(const TMessageEntry&, const QString&) override { return { mrYes, false }; }
};

enum TMergePhoto { mpNone, mpFile, mpGrey };

// A sheet of card kind 1 with a photo and five merged texts; with effects the texts look as the
// reference card's: blend-filled, outlined letters with a soft shadow.
struct TMergeCard {
    TMergeCard(bool effects, TMergePhoto photo)
    {
        SetMessageRunner(&Messages);
        SetLayoutKarte(&Sheet);
        Sheet.SetCardType(1);
        Sheet.PaperFormat = uint8_t(Sheet.AutomaticPaperFormat());
        TLayoutBereich* front = Sheet.GetBereichByPosition(0);
        if (photo != mpNone) {
            refcard::WritePhotos(Folder.path());
            auto picture = std::make_unique<TFeldBild>(
                front, nullptr, REAL(100), REAL(100), Folder.path() + QStringLiteral("/foto1.png"));
            picture->Width = 850;
            picture->Height = 560;
            picture->BildInfo->BildFormat = bildKomplett;
            picture->BildInfo->Graustufen = photo == mpGrey; // colour work: drawn as pixels
            picture->BildInfo->UpdateBitmap();
            picture->Recalc();
            Fields.Add(std::move(picture));
        }
        TFeldText& greeting = AddText(front, QStringLiteral("»Anrede« »Vorname«,"), "DejaVu Serif", false,
            true, 6.5, 0xFF7B2CBF, 50, 700, 950, 1);
        TFeldText& name = AddText(front, QStringLiteral("»Vorname« »Name«"), "Liberation Sans", true, false,
            8, 0xFFC9184A, 50, 800, 950, 1);
        TFeldText& street = AddText(
            front, QStringLiteral("»Straße«"), "DejaVu Serif", true, true, 4, 0xFFC9184A, 50, 920, 950, 1);
        AddText(front, QStringLiteral("»Ort«"), "Liberation Sans", false, false, 3.6, 0xFF333333, 50, 990,
            950, 1);
        AddText(front,
            QStringLiteral("wir laden Dich, »Vorname«, herzlich ein:\rAm Samstag feiern wir in »Ort«\r"
                           "mit Familie und Freunden. Bring gute Laune mit!\rDeine Jürgen & Käthe"),
            "DejaVu Sans", false, false, 3.2, 0xFF333333, 50, 1060, 950, 5);
        if (effects) {
            Shadow(greeting);
            name.Effects->FillKind = tfAreaFill;
            name.Effects->Fill().Assign(
                *TFillInfo::CreateWithBlend(bfHorz, 0xFFC9184A, 0xFF7B2CBF, true, fvsByOwner));
            Outline(name, 0xFFFFFFFF, 7);
            Shadow(name);
            Outline(street, 0xFFFFD60A, 3.5f);
            Shadow(street);
        }
    }
    ~TMergeCard()
    {
        Fields.Clear();
        MemBilder().Clear();
        SetLayoutKarte(nullptr);
        SetMessageRunner(nullptr);
    }

    TFeldText& AddText(TLayoutBereich* area, const QString& text, const char* face, bool bold, bool italic,
        double emMM, ARGB color, REAL x, REAL y, REAL w, int lines)
    {
        auto field = std::make_unique<TFeldText>(area, nullptr, x, y);
        TFeldText& t = *field;
        t.IsNew = false;
        t.Width = w;
        t.Height = REAL(emMM * 10 * 1.4 * lines);
        t.InheritFont = false;
        t.Font.SetName(QString::fromLatin1(face));
        t.Font.SetBold(bold);
        t.Font.SetItalic(italic);
        t.Font.Size = REAL(emMM * 72 / 25.4);
        t.Font.Color = color;
        t.Layout->NewHorzAlignment = 0;
        t.TextKind = tkMerge;
        t.SetMergeText(text);
        t.Recalc();
        Fields.Add(std::move(field));
        return t;
    }
    static void Shadow(TFeldText& t)
    {
        t.Effects->EffectKind = teShadow;
        t.Effects->SoftEdge = true;
        t.Effects->ShadowSize = 7;
    }
    static void Outline(TFeldText& t, ARGB color, REAL width)
    {
        t.Effects->OutlineKind = tolSingle;
        t.Effects->OutlineColor = color;
        t.Effects->OutlineWidth = width;
    }

    TMergeYesMessages Messages;
    QTemporaryDir Folder;
    TLayoutKarte Sheet;
    TFelder Fields { nullptr };
};

QString RunPdfTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString MergedPageText(const QString& pdf, int page)
{
    return RunPdfTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
            QStringLiteral("-") })
        .simplified();
}

// Whether page i of the PDF names record i (checked on a spread of pages) and pages differ;
// an empty answer when all is right, else what is wrong.
QString CheckMergedPages(const QString& pdf, int count)
{
    const QString info = RunPdfTool(QStringLiteral("pdfinfo"), { pdf });
    if (!info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(count))))
        return QStringLiteral("page count differs from the record count");
    QStringList texts;
    for (const int page : std::set<int> { 1, std::min(2, count), std::max(1, count / 2), count }) {
        const QString text = MergedPageText(pdf, page);
        if (!text.contains(MergeRecordNames(page - 1).Name))
            return QStringLiteral("page %1 does not name its record: %2").arg(page).arg(text.left(80));
        if (texts.contains(text))
            return QStringLiteral("page %1 repeats another page").arg(page);
        texts.append(text);
    }
    return QString();
}

// Embedded font files in the PDF (pdffonts lines with "yes" in the emb column).
int EmbeddedFontCount(const QString& pdf)
{
    int count = 0;
    for (const QString& line : RunPdfTool(QStringLiteral("pdffonts"), { pdf }).split('\n').mid(2))
        if (line.simplified().split(' ').size() > 4 && line.contains(QStringLiteral(" yes ")))
            ++count;
    return count;
}

qint64 ResidentBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Picture objects in the PDF: object numbers whose dictionary is an image (an object replaced by
// an incremental update counts once).
int PdfImageObjectCount(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return 0;
    uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return 0;
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size()));
    std::set<int> objects;
    for (qsizetype at = bytes.indexOf("/Subtype /Image"); at >= 0;
         at = bytes.indexOf("/Subtype /Image", at + 1)) {
        const qsizetype end = bytes.lastIndexOf(" 0 obj", at);
        qsizetype from = end;
        while (from > 0 && bytes[from - 1] >= '0' && bytes[from - 1] <= '9')
            --from;
        if (end >= 0 && from < end)
            objects.insert(bytes.mid(from, end - from).toInt());
    }
    file.unmap(mapped);
    return int(objects.size());
}

// Resets the process's peak resident set to its current size (Linux: clear_refs 5).
void ResetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Args: effects (0 plain, 1 the reference card's text effects), photo (TMergePhoto).
void BM_MergePrintCsvToPdf(benchmark::State& state)
{
    // GAT_BENCH_CARDS=n merges fewer records for a quick look.
    const int cards = qEnvironmentVariableIntValue("GAT_BENCH_CARDS") > 0
        ? std::min(qEnvironmentVariableIntValue("GAT_BENCH_CARDS"), 1000)
        : 1000;
    const bool effects = state.range(0) != 0;
    const auto photo = TMergePhoto(state.range(1));
    SetOskPrinterBackend(CreateSystemPrinterBackend());
    OskPrinter().SetMeasureUnit(muTenthsMM);
    OskPrinter().SetPrinterIndex(OskPrinter().GetPrinters().indexOf(PdfFilePrinterName));
    TMergeCard card(effects, photo);
    TSeriendruckInfo& info = GetSeriendruckInfo();
    info.CloseDataSource();
    // As the import wizard leaves a CSV file: its field names and column description.
    info.SetFieldNames({ QStringLiteral("Vorname"), QStringLiteral("Name"), QStringLiteral("Straße"),
        QStringLiteral("Ort"), QStringLiteral("Anrede") });
    info.SourceKind = skTextFile;
    info.SourceFile = WriteMergeCsv(card.Folder.path(), cards);
    info.Delimited = 1;
    info.Separator = QLatin1Char(',');
    info.QuoteChar = QLatin1Char('"');
    info.NamesInFirstLine = true;
    if (!info.ReloadDataSource() || info.GetRecordCount() != cards) {
        state.SkipWithError("the CSV did not load");
        return;
    }
    const QString pdf = card.Folder.path() + QStringLiteral("/serie.pdf");
    SetPdfSaveFileQuery([&](QWidget*, const QString&, const QString&, const QString&) { return pdf; });
    TPrintCommands commands(card.Sheet, card.Fields);
    commands.MergeDialog = [](bool, int, int& mode) {
        mode = 0;
        return true;
    };
    const qint64 residentBefore = ResidentBytes("VmRSS:");
    ResetPeakResident();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        commands.AcSDDrucken();
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
    const qint64 peakDelta = ResidentBytes("VmHWM:") - residentBefore;
    // The peak was reset before the merge: this is the process's largest size while it ran.
    const qint64 peak = refcard::PeakResidentBytes();
    SetPdfSaveFileQuery({});
    info.CloseDataSource();
    if (const QString wrong = CheckMergedPages(pdf, cards); !wrong.isEmpty()) {
        static std::string message;
        message = wrong.toStdString();
        state.SkipWithError(message.c_str());
        return;
    }
    const int images = PdfImageObjectCount(pdf);
    if (photo != mpNone && images == 0) {
        state.SkipWithError("the photo is not in the PDF");
        return;
    }
    // GAT_BENCH_KEEP=folder keeps the PDF for a look.
    if (const QString keep = qEnvironmentVariable("GAT_BENCH_KEEP"); !keep.isEmpty()) {
        const QString kept = keep + QStringLiteral("/serie-%1%2.pdf").arg(effects).arg(int(photo));
        QFile::remove(kept);
        QFile::copy(pdf, kept);
    }
    state.counters["ms_per_card"] = milliseconds / cards;
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / 1e6;
    state.counters["peak_rss_delta_MB"] = double(peakDelta) / 1e6;
    state.counters["peak_rss_MB"] = double(peak) / 1e6;
    state.counters["fonts_embedded"] = EmbeddedFontCount(pdf);
    state.counters["image_objects"] = images;
}

} // namespace

BENCHMARK(BM_LoadOwnDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFilterSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergePrintCsvToPdf)
    ->ArgsProduct({ { 0, 1 }, { mpNone, mpFile, mpGrey } })
    ->ArgNames({ "effects", "photo" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
