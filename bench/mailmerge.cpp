// Mail merge: loading an own data file of 100,000 records, filtering and sorting; and the merge
// print of 1,000 cards read from a CSV file, five merged texts on each (plain, or with the
// reference card's text effects; without a photo, with a photo the PDF holds as its file, or with
// a photo in grey that goes in as pixels), through the document's merge print (the walk and the sheet printer) into one PDF.
// The merge print checks that page i names record i, that pages differ and that a photo is in
// the file, and gives the time per card, the PDF's size, the peak resident memory while it ran,
// the number of embedded font files and of picture objects, and the processor time per card of
// every thread (for the peer, of its process): on one core the figure to pair (scripts/bench_pair.sh
// pairs two builds, whole processes in turn). A second
// comparison card (shapes, a half-transparent ellipse, a photo, static texts and shadows beside
// the five merged texts) is merged as well, and both cards by the peer label program (glabels-3-batch) in the same run:
// our rows give its bytes per page beside ours. The yardstick row pits our plain merge against
// Qt's writer drawing the same cards as plain text, in pairs on one core, with the floor of what
// the merge wrote beside them; its target: within 1.5 times Qt's writer and 5 times the floor.
// Every merge row gives the floor of its own file beside its processor time (`vs_floor`), so
//   bench_mailmerge --benchmark_filter='Yardstick|CsvToPdf/effects:1/photo:0/|DesignedCard/shadows:1/photo:0/'
// on one core (taskset) is the table of the plain, effects and soft-shadow merges.
// It links the document's services, not the program's windows.

#include "base/compression.h"
#include "base/message_sink.h"
#include "base/pdf_compactor.h"
#include "blends/blend_kinds.h"
#include "blends/old_blend_settings.h"
#include "common/peak_memory.h"
#include "common/reference_card.h"
#include "document/bild_info.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_form.h"
#include "document/feld_linie.h"
#include "document/feld_schatten.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/schrift_info.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "pictures/mem_bilder.h"
#include "printing/merge_data_folders.h"
#include "printing/osk_printer.h"
#include "services/merge_print_modes.h"
#include "services/merge_print_walk.h"
#include "services/print_planner.h"
#include "printing/qt_printer_backend.h"
#include "printing/seriendruck_info.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <sched.h>
#include <sys/resource.h>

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

// Record i as the CSV holds it: Vorname, Name, Straße, Ort, Anrede.
QStringList MergeRecord(int i)
{
    static const char* const towns[] = { "Berlin", "München", "Köln", "Essen", "Überlingen", "Aachen" };
    const TMergeRecordNames n = MergeRecordNames(i);
    return { n.First, n.Name, QStringLiteral("Hauptstraße %1").arg(i % 199 + 1),
        QStringLiteral("%1 %2, Ortsteil %3")
            .arg(10000 + i * 7)
            .arg(QString::fromUtf8(towns[i % 6]))
            .arg(i % 5),
        i % 2 ? QStringLiteral("Lieber") : QStringLiteral("Liebe") };
}

// Vorname, Name, Straße, Ort, Anrede; quoted where a value holds the separator.
QString WriteMergeCsv(const QString& folder, int count)
{
    QStringList lines { QStringLiteral("Vorname,Name,Straße,Ort,Anrede") };
    for (int i = 0; i < count; ++i) {
        QStringList values = MergeRecord(i);
        values[3] = QLatin1Char('"') + values[3] + QLatin1Char('"');
        lines.append(values.join(','));
    }
    const QString path = folder + QStringLiteral("/adressen.csv");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(lines.join("\r\n").toUtf8() + "\r\n");
    return path;
}

class TMergeYesMessages : public TMessageSink {
public:
    void Tell(const QString&, const QStringList&) override { }
    bool Confirm(const QString&, const QStringList&) override { return true; }
};

// The five merged texts of the card: where they stand (tenths of a millimetre), their face and
// colour; one line each but the last.
struct TMergedTextField {
    const char* Text;
    const char* Face;
    bool Bold, Italic;
    double EmMM;
    ARGB Color;
    REAL X, Y, W;
    int Lines;
};
const TMergedTextField MergeTexts[] = {
    { "»Anrede« »Vorname«,", "DejaVu Serif", false, true, 6.5, 0xFF7B2CBF, 50, 700, 950, 1 },
    { "»Vorname« »Name«", "Liberation Sans", true, false, 8, 0xFFC9184A, 50, 800, 950, 1 },
    { "»Straße«", "DejaVu Serif", true, true, 4, 0xFFC9184A, 50, 920, 950, 1 },
    { "»Ort«", "Liberation Sans", false, false, 3.6, 0xFF333333, 50, 990, 950, 1 },
    { "wir laden Dich, »Vorname«, herzlich ein:\rAm Samstag feiern wir in »Ort«\r"
      "mit Familie und Freunden. Bring gute Laune mit!\rDeine Jürgen & Käthe",
        "DejaVu Sans", false, false, 3.2, 0xFF333333, 50, 1060, 950, 5 },
};

enum TMergePhoto { mpNone, mpFile, mpGrey };

// The second comparison card, on A5 landscape (tenths of a millimetre): a filled box over the
// right half, a pink band at the top of the left, a grey fold line between, an ellipse of 28 mm
// with a 1.5 pt outline and a half-transparent fill, the photo, a bold title of 30 pt and two
// more static texts beside the five merged ones. With shadows the ellipse, the photo, the title
// and the first three merged texts have one.
struct TDesignedPart {
    const char* Text;
    double EmMM;
    bool Bold;
    ARGB Color;
    REAL X, Y, W;
};
const TDesignedPart DesignedTitle = { "Einladung", 30 * 25.4 / 72, true, 0xFF1D3557, 50, 220, 950 };
const TDesignedPart DesignedLines[] = {
    { "zu unserem Sommerfest", 5, false, 0xFF1D3557, 50, 420, 950 },
    { "Bitte sagt bis zum 1. Juni Bescheid.", 3.2, false, 0xFF555555, 1150, 1330, 900 },
};
const TGPRectF DesignedBox(1050, 0, 1050, 1485), DesignedBand(0, 0, 1050, 150);
const TGPRectF DesignedEllipse(1610, 100, 280, 280), DesignedPhoto(1150, 520, 850, 567);
constexpr ARGB DesignedBoxColor = 0xFFDCEBF7, DesignedBandColor = 0xFFF7C6D9, DesignedFoldColor = 0xFF999999;
constexpr ARGB DesignedEllipseFill = 0x80FFB703, DesignedEllipseLine = 0xFFC9184A;
constexpr REAL DesignedEllipseLineWidth = REAL(1.5 * 254 / 72); // 1.5 pt

// A sheet of card kind 1 with a photo and five merged texts; with effects the texts look as the
// reference card's: blend-filled, outlined letters with a soft shadow.
struct TMergeSheet {
    // designed: the second comparison card, its shadows where effects.
    TMergeSheet(bool effects, TMergePhoto photo, bool designed = false)
    {
        SetLayoutKarte(&Sheet);
        Sheet.SetCardType(designed ? 22 : 1); // DIN A5 Querformat
        Sheet.PaperFormat = uint8_t(Sheet.AutomaticPaperFormat());
        TLayoutBereich* front = Sheet.GetBereichByPosition(0);
        if (designed) {
            AddDesign(front, effects, photo != mpNone);
            return;
        }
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
        std::vector<TFeldText*> texts;
        for (const TMergedTextField& t : MergeTexts)
            texts.push_back(&AddText(front, QString::fromUtf8(t.Text), t.Face, t.Bold, t.Italic, t.EmMM,
                t.Color, t.X, t.Y, t.W, t.Lines));
        TFeldText &greeting = *texts[0], &name = *texts[1], &street = *texts[2];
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
    ~TMergeSheet()
    {
        Fields.Clear();
        MemBilder().Clear();
        SetLayoutKarte(nullptr);
    }

    void AddDesign(TLayoutBereich* front, bool shadows, bool photo)
    {
        auto place = [&](auto field, const TGPRectF& r) -> auto&
        {
            auto& f = *field;
            f.IsNew = false;
            f.PosX = r.X;
            f.PosY = r.Y;
            f.Width = r.Width;
            f.Height = r.Height;
            f.Recalc();
            Fields.Add(std::move(field));
            return f;
        };
        for (const auto& [r, color] :
            { std::pair { DesignedBox, DesignedBoxColor }, std::pair { DesignedBand, DesignedBandColor } }) {
            auto& area = place(std::make_unique<TFeldFlaeche>(front, nullptr, r.X, r.Y), r);
            area.Fill = TFillInfo::CreateWithBlend(bfColor1, color, color, true, fvsByOwner);
            area.BorderVisible = false;
        }
        auto& fold = place(
            std::make_unique<TFeldLinie>(front, nullptr, REAL(1049), REAL(0)), TGPRectF(1049, 0, 2, 1485));
        fold.LinienArt = laVertikal;
        fold.Dicke = 2;
        fold.Farbe = TOldBlendSettings { DesignedFoldColor & 0xFFFFFF, 255, DesignedFoldColor & 0xFFFFFF, 255,
            0, true };
        auto& ellipse
            = place(std::make_unique<TFeldForm>(front, nullptr, DesignedEllipse.X, DesignedEllipse.Y),
                DesignedEllipse);
        ellipse.FormType = ftEllipse;
        ellipse.Fill = TFillInfo::CreateWithBlend(
            bfColor1, DesignedEllipseFill, DesignedEllipseFill, true, fvsByOwner);
        ellipse.Line = std::make_unique<TLineInfo>(
            bfColor1, DesignedEllipseLine, DesignedEllipseLine, DesignedEllipseLineWidth);
        ellipse.BorderVisible = true;
        ellipse.Recalc();
        if (shadows)
            ellipse.Shadow->Kind = TFeldSchatten::skShadow;
        if (photo) {
            refcard::WritePhotos(Folder.path());
            auto& picture = place(std::make_unique<TFeldBild>(front, nullptr, DesignedPhoto.X,
                                      DesignedPhoto.Y, Folder.path() + QStringLiteral("/foto1.png")),
                DesignedPhoto);
            picture.BildInfo->BildFormat = bildKomplett;
            picture.BildInfo->UpdateBitmap();
            picture.Recalc();
            if (shadows)
                picture.Shadow->Kind = TFeldSchatten::skShadow;
        }
        TFeldText& title = AddStaticText(front, DesignedTitle);
        if (shadows)
            Shadow(title);
        for (const TDesignedPart& line : DesignedLines)
            AddStaticText(front, line);
        for (size_t k = 0; k < std::size(MergeTexts); ++k) {
            const TMergedTextField& t = MergeTexts[k];
            TFeldText& text = AddText(front, QString::fromUtf8(t.Text), t.Face, t.Bold, t.Italic, t.EmMM,
                t.Color, t.X, t.Y, t.W, t.Lines);
            if (shadows && k < 3)
                Shadow(text);
        }
    }
    TFeldText& AddStaticText(TLayoutBereich* area, const TDesignedPart& part)
    {
        return AddText(area, QString::fromUtf8(part.Text), "Liberation Sans", part.Bold, false, part.EmMM,
            part.Color, part.X, part.Y, part.W, 1, false);
    }

    TFeldText& AddText(TLayoutBereich* area, const QString& text, const char* face, bool bold, bool italic,
        double emMM, ARGB color, REAL x, REAL y, REAL w, int lines, bool merged = true)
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
        if (merged) {
            t.TextKind = tkMerge;
            t.SetMergeText(text);
        } else {
            t.SetText(text);
        }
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

// GAT_BENCH_CARDS=n merges fewer records for a quick look.
int MergeCardCount()
{
    const int asked = qEnvironmentVariableIntValue("GAT_BENCH_CARDS");
    return asked > 0 ? std::min(asked, 1000) : 1000;
}

// The text of a merged field for record i.
QString MergedText(const TMergedTextField& field, int i)
{
    static const QStringList names = { QStringLiteral("Vorname"), QStringLiteral("Name"),
        QStringLiteral("Straße"), QStringLiteral("Ort"), QStringLiteral("Anrede") };
    const QStringList values = MergeRecord(i);
    QString text = QString::fromUtf8(field.Text);
    for (int k = 0; k < names.size(); ++k)
        text.replace(QStringLiteral("»%1«").arg(names[k]), values[k]);
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Processor time in milliseconds, user and system, of every thread of the process (`who`
// RUSAGE_SELF) or of its children waited for (RUSAGE_CHILDREN): on one core the work's own
// share of the core, whatever else the machine runs.
double ProcessorMs(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void SetPdfCounters(benchmark::State& state, const QString& pdf, double milliseconds, int cards)
{
    state.counters["ms_per_card"] = milliseconds / cards;
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / 1e6;
    state.counters["pdf_bytes_per_page"] = double(QFileInfo(pdf).size()) / cards;
}

// The yardstick of the plain merge: Qt's own PDF writer drawing the same cards' texts as plain
// text (same faces, sizes, colours and places, one A5 landscape page per record).
// The merge's cards drawn as plain text straight through Qt's PDF writer.
void WriteQtPlainCards(const QString& pdf, int cards)
{
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF());
    writer.setResolution(300);
    QPainter painter(&writer);
    painter.scale(300 / 254.0, 300 / 254.0); // tenths of a millimetre
    std::vector<QFont> fonts;
    for (const TMergedTextField& t : MergeTexts) {
        QFont font(QString::fromLatin1(t.Face));
        font.setPixelSize(int(std::lround(t.EmMM * 10)));
        font.setBold(t.Bold);
        font.setItalic(t.Italic);
        fonts.push_back(font);
    }
    for (int i = 0; i < cards; ++i) {
        if (i > 0)
            writer.newPage();
        for (size_t k = 0; k < std::size(MergeTexts); ++k) {
            const TMergedTextField& t = MergeTexts[k];
            painter.setFont(fonts[k]);
            painter.setPen(QColor::fromRgba(t.Color));
            painter.drawText(QRectF(t.X, t.Y, t.W, t.EmMM * 10 * 1.4 * t.Lines), Qt::AlignLeft | Qt::AlignTop,
                MergedText(t, i));
        }
    }
}

void BM_QtPdfWriterPlainCards(benchmark::State& state)
{
    const int cards = MergeCardCount();
    QTemporaryDir folder;
    const QString pdf = folder.path() + QStringLiteral("/qt.pdf");
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        WriteQtPlainCards(pdf, cards);
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
    if (!MergedPageText(pdf, cards).contains(MergeRecordNames(cards - 1).Name)) {
        state.SkipWithError("the last page does not name its record");
        return;
    }
    SetPdfCounters(state, pdf, milliseconds, cards);
}

// Compacting what Qt's writer left of the plain cards, in memory: the cost a finished PDF file
// adds to a merge, and the bytes it saves.
void BM_CompactPdf(benchmark::State& state)
{
    const int cards = MergeCardCount();
    QTemporaryDir folder;
    const QString pdf = folder.path() + QStringLiteral("/qt.pdf");
    WriteQtPlainCards(pdf, cards);
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("Qt's writer left no file");
        return;
    }
    const QByteArray written = file.readAll();
    std::optional<QByteArray> compact;
    for (auto _ : state)
        compact = CompactPdf(written);
    if (!compact || compact->size() >= written.size()) {
        state.SkipWithError("the file was not compacted");
        return;
    }
    const QString compactPdf = folder.path() + QStringLiteral("/kompakt.pdf");
    QFile out(compactPdf);
    if (!out.open(QIODevice::WriteOnly) || out.write(*compact) != compact->size()) {
        state.SkipWithError("cannot write the compacted file");
        return;
    }
    out.close();
    if (!MergedPageText(compactPdf, cards).contains(MergeRecordNames(cards - 1).Name)) {
        state.SkipWithError("the last page of the compacted file does not name its record");
        return;
    }
    state.counters["bytes_per_page_before"] = double(written.size()) / cards;
    state.counters["bytes_per_page_after"] = double(compact->size()) / cards;
    state.counters["cards"] = cards;
}

// The same card as a peer label program's document: its five merged texts (with text shadows
// where ours has effects) and the photo, merged from the same CSV.
QString PeerMM(double tenths)
{
    return QString::number(tenths / 10, 'f', 1) + QStringLiteral("mm");
}

QString PeerColour(ARGB c)
{
    return QStringLiteral("0x%1%2")
        .arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(c >> 24, 2, 16, QLatin1Char('0'));
}

const QString PeerShadow = QStringLiteral(
    " shadow=\"True\" shadow_x=\"2\" shadow_y=\"2\" shadow_color=\"0x000000ff\" shadow_opacity=\"0.5\"");
const QString PeerUnturned = QStringLiteral(" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\"");

// One text object of the peer's: merged fields as its field elements, lines as its line breaks.
QString PeerText(const QString& text, const char* face, bool bold, bool italic, double emMM, ARGB color,
    REAL x, REAL y, REAL w, int lines, bool shadow)
{
    QString spans = text.toHtmlEscaped();
    spans.replace(QRegularExpression(QStringLiteral("»([^«]+)«")), QStringLiteral("<Field name=\"\\1\"/>"));
    spans.replace(QLatin1Char('\r'), QStringLiteral("<NL/>"));
    return QStringLiteral(
        "<Object-text x=\"%1\" y=\"%2\" w=\"%3\" h=\"%4\" justify=\"Left\" valign=\"Top\"%5%6>"
        "<Span font_family=\"%7\" font_size=\"%8\" font_weight=\"%9\" font_italic=\"%10\" "
        "color=\"%11\" line_spacing=\"1\">%12</Span></Object-text>\n")
        .arg(PeerMM(x), PeerMM(y), PeerMM(w), PeerMM(emMM * 10 * 1.4 * lines), PeerUnturned,
            shadow ? PeerShadow : QString(), QString::fromLatin1(face),
            QString::number(emMM * 72 / 25.4, 'f', 2),
            bold ? QStringLiteral("Bold") : QStringLiteral("Regular"),
            italic ? QStringLiteral("True") : QStringLiteral("False"), PeerColour(color), spans);
}

// The second comparison card's box, band, fold line and ellipse as the peer's objects.
QString PeerDesignShapes(bool shadows)
{
    QString objects;
    for (const auto& [r, color] :
        { std::pair { DesignedBox, DesignedBoxColor }, std::pair { DesignedBand, DesignedBandColor } })
        objects += QStringLiteral("<Object-box x=\"%1\" y=\"%2\" w=\"%3\" h=\"%4\" line_width=\"0\" "
                                  "line_color=\"0x00000000\" fill_color=\"%5\"%6/>\n")
                       .arg(PeerMM(r.X), PeerMM(r.Y), PeerMM(r.Width), PeerMM(r.Height), PeerColour(color),
                           PeerUnturned);
    objects
        += QStringLiteral("<Object-line x=\"105mm\" y=\"0mm\" dx=\"0mm\" dy=\"148.5mm\" line_width=\"0.57\" "
                          "line_color=\"%1\"%2/>\n")
               .arg(PeerColour(DesignedFoldColor), PeerUnturned);
    objects += QStringLiteral("<Object-ellipse x=\"%1\" y=\"%2\" w=\"%3\" h=\"%4\" line_width=\"1.5\" "
                              "line_color=\"%5\" fill_color=\"%6\"%7%8/>\n")
                   .arg(PeerMM(DesignedEllipse.X), PeerMM(DesignedEllipse.Y), PeerMM(DesignedEllipse.Width),
                       PeerMM(DesignedEllipse.Height), PeerColour(DesignedEllipseLine),
                       PeerColour(DesignedEllipseFill), PeerUnturned, shadows ? PeerShadow : QString());
    return objects;
}

// designed: the second comparison card (its shadows where shadows), else the five-text card.
QByteArray PeerLabelDocument(bool shadows, const QString& photo, const QString& csv, bool designed = false)
{
    QString objects;
    if (designed)
        objects += PeerDesignShapes(shadows);
    if (!photo.isEmpty()) {
        const TGPRectF r = designed ? DesignedPhoto : TGPRectF(100, 100, 850, 560);
        objects += QStringLiteral("<Object-image x=\"%1\" y=\"%2\" w=\"%3\" h=\"%4\" src=\"%5\"%6%7/>\n")
                       .arg(PeerMM(r.X), PeerMM(r.Y), PeerMM(r.Width), PeerMM(r.Height),
                           photo.toHtmlEscaped(), PeerUnturned, designed && shadows ? PeerShadow : QString());
    }
    if (designed) {
        objects += PeerText(QString::fromUtf8(DesignedTitle.Text), "Liberation Sans", true, false,
            DesignedTitle.EmMM, DesignedTitle.Color, DesignedTitle.X, DesignedTitle.Y, DesignedTitle.W, 1,
            shadows);
        for (const TDesignedPart& p : DesignedLines)
            objects += PeerText(QString::fromUtf8(p.Text), "Liberation Sans", p.Bold, false, p.EmMM, p.Color,
                p.X, p.Y, p.W, 1, false);
    }
    for (size_t k = 0; k < std::size(MergeTexts); ++k) {
        const TMergedTextField& t = MergeTexts[k];
        objects += PeerText(QString::fromUtf8(t.Text), t.Face, t.Bold, t.Italic, t.EmMM, t.Color, t.X, t.Y,
            t.W, t.Lines, shadows && k < 3);
    }
    return QStringLiteral(
        "<?xml version=\"1.0\"?>\n<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
        "<Template brand=\"Bench\" part=\"A5Q\" size=\"Other\" width=\"210mm\" height=\"148mm\" "
        "description=\"Karte A5 quer\">\n"
        "<Label-rectangle id=\"0\" width=\"210mm\" height=\"148mm\" round=\"0mm\" x_waste=\"0mm\" "
        "y_waste=\"0mm\">\n"
        "<Layout nx=\"1\" ny=\"1\" x0=\"0mm\" y0=\"0mm\" dx=\"210mm\" dy=\"148mm\"/>\n"
        "</Label-rectangle>\n</Template>\n<Objects id=\"0\" rotate=\"False\">\n%1</Objects>\n"
        "<Merge type=\"Text/Comma/Line1Keys\" src=\"%2\"/>\n</Glabels-document>\n")
        .arg(objects, csv.toHtmlEscaped())
        .toUtf8();
}

// Args: shadows (0 plain, 1 text shadows on the first three texts), photo (0, 1). The peer's
// batch tool merges the same CSV into one PDF: its time and size beside ours, in the same run.
// Skipped where glabels-3-batch is not installed (Debian package glabels).
// The peer's bytes per page of each row it ran in this process, so that our row gives its
// figure beside ours: by card (designed), shadows and photo.
std::map<std::tuple<bool, bool, bool>, double>& PeerBytesPerPage()
{
    static std::map<std::tuple<bool, bool, bool>, double> figures;
    return figures;
}

void RunPeerMerge(benchmark::State& state, bool designed)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    if (tool.isEmpty()) {
        state.SkipWithError("glabels-3-batch is not installed");
        return;
    }
    const int cards = MergeCardCount();
    QTemporaryDir folder;
    QString photo;
    if (state.range(1) != 0) {
        refcard::WritePhotos(folder.path());
        photo = folder.path() + QStringLiteral("/foto1.png");
    }
    const QString document = folder.path() + QStringLiteral("/karte.glabels");
    QFile file(document);
    file.open(QIODevice::WriteOnly);
    file.write(PeerLabelDocument(state.range(0) != 0, photo, WriteMergeCsv(folder.path(), cards), designed));
    file.close();
    const QString pdf = folder.path() + QStringLiteral("/serie.pdf");
    const double processorBefore = ProcessorMs(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        QProcess process;
        // Without a session bus the toolkit waits seconds for one at start: not the merge's work.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
        process.setProcessEnvironment(environment);
        process.start(tool, { QStringLiteral("-o"), pdf, document });
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("glabels-3-batch failed");
            return;
        }
    }
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
    if (const QString keep = qEnvironmentVariable("GAT_BENCH_KEEP"); !keep.isEmpty()) {
        QFile::remove(keep + QStringLiteral("/karte.glabels"));
        QFile::copy(document, keep + QStringLiteral("/karte.glabels"));
    }
    if (const QString wrong = CheckMergedPages(pdf, cards); !wrong.isEmpty()) {
        static std::string message;
        message = wrong.toStdString();
        state.SkipWithError(message.c_str());
        return;
    }
    SetPdfCounters(state, pdf, milliseconds, cards);
    state.counters["cpu_ms_per_card"]
        = (ProcessorMs(RUSAGE_CHILDREN) - processorBefore) / double(state.iterations()) / cards;
    PeerBytesPerPage()[{ designed, state.range(0) != 0, state.range(1) != 0 }]
        = double(QFileInfo(pdf).size()) / cards;
}

void BM_PeerLabelProgramMerge(benchmark::State& state)
{
    RunPeerMerge(state, false);
}

// The second comparison card in the peer's form. Args: shadows (0, 1), photo (0, 1).
void BM_PeerDesignedCardMerge(benchmark::State& state)
{
    RunPeerMerge(state, true);
}

// The card's merge source: the CSV of `cards` records, as the import wizard leaves it (its field
// names and column description); false when it did not load.
bool LoadMergeCsv(TMergeSheet& card, int cards)
{
    TSeriendruckInfo& info = card.Sheet.Merge();
    info.CloseDataSource();
    info.SetFieldNames({ QStringLiteral("Vorname"), QStringLiteral("Name"), QStringLiteral("Straße"),
        QStringLiteral("Ort"), QStringLiteral("Anrede") });
    info.SourceKind = skTextFile;
    info.SourceFile = WriteMergeCsv(card.Folder.path(), cards);
    info.Delimited = 1;
    info.Separator = QLatin1Char(',');
    info.QuoteChar = QLatin1Char('"');
    info.NamesInFirstLine = true;
    return info.ReloadDataSource() && info.GetRecordCount() == cards;
}

void UsePdfFilePrinter()
{
    SetOskPrinterBackend(CreateSystemPrinterBackend());
    OskPrinter().SetMeasureUnit(muTenthsMM);
    OskPrinter().SetPrinterIndex(OskPrinter().GetPrinters().indexOf(PdfFilePrinterName));
}

// The merge print of the card as the merge print command goes once its dialog is answered: each
// card in turn, every record into one PDF file without asking.
void PrintMergeIntoPdf(TMergeSheet& card, const QString& pdf)
{
    TMergePrintWalk walk(card.Sheet.Merge());
    ApplySheetToPrinter(card.Sheet);
    TOskPrintTarget target(
        OskPrinter(), QString(), PrinterTurn(OskPrinter(), card.Sheet), [&](const QString&) { return pdf; });
    const TMergePrintPlan plan = PlanMergePrint(walk.CardCount(), sdEachCard, false, target.PrintsBothSides());
    PrintMergePlan(card.Sheet, card.Fields, target, walk, plan, card.Messages);
}

// What the merge wrote, as the floor needs it: the file's bytes and every deflated stream
// inflated.
struct TFinalBytes {
    QByteArray File;
    std::vector<QByteArray> Streams;
};

TFinalBytes FinalBytesOf(const QString& pdf)
{
    TFinalBytes final;
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return final;
    final.File = file.readAll();
    static const QRegularExpression length(QStringLiteral("/Length (\\d+)(?! \\d+ R)"));
    const QByteArray& bytes = final.File;
    for (qsizetype at = bytes.indexOf("stream"); at >= 0; at = bytes.indexOf("stream", at + 6)) {
        if (at >= 3 && bytes.mid(at - 3, 3) == "end")
            continue;
        const qsizetype object = bytes.lastIndexOf(" obj", at);
        const QString dictionary = QString::fromLatin1(bytes.mid(object, at - object));
        const QRegularExpressionMatch match = length.match(dictionary);
        if (object < 0 || !dictionary.contains(QStringLiteral("/FlateDecode")) || !match.hasMatch())
            continue;
        const qsizetype data = at + 6 + (bytes.mid(at + 6, 2) == "\r\n" ? 2 : 1);
        try {
            final.Streams.push_back(UnpackBuffer(bytes.constData() + data, match.captured(1).toLongLong()));
        } catch (const EDecompressionError&) {
        }
    }
    return final;
}

// The floor of a merge: the processor time of deflating every stream of its final file again
// (at level 6, as the joining packs page content) and writing the file's bytes, from what it
// holds; nothing a merge could leave out.
double FloorMs(const TFinalBytes& final, const QString& target)
{
    const double before = ProcessorMs(RUSAGE_SELF);
    TBufferPacker packer(6);
    qsizetype packed = 0;
    for (const QByteArray& stream : final.Streams)
        packed += packer.Pack(stream).size();
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(final.File) != final.File.size() || !out.flush())
        return 0;
    out.close();
    benchmark::DoNotOptimize(packed);
    return ProcessorMs(RUSAGE_SELF) - before;
}

void RunMergePrint(benchmark::State& state, bool effects, TMergePhoto photo, bool designed, int cards)
{
    UsePdfFilePrinter();
    TMergeSheet card(effects, photo, designed);
    TSeriendruckInfo& info = card.Sheet.Merge();
    if (!LoadMergeCsv(card, cards)) {
        state.SkipWithError("the CSV did not load");
        return;
    }
    const QString pdf = card.Folder.path() + QStringLiteral("/serie.pdf");
    const qint64 residentBefore = ResidentBytes("VmRSS:");
    ResetPeakResident();
    const double processorBefore = ProcessorMs(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        PrintMergeIntoPdf(card, pdf);
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
    const double processorMs = (ProcessorMs(RUSAGE_SELF) - processorBefore) / double(state.iterations());
    const qint64 peakDelta = ResidentBytes("VmHWM:") - residentBefore;
    // The peak was reset before the merge: this is the process's largest size while it ran.
    const qint64 peak = refcard::PeakResidentBytes();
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
        const QString kept = keep
            + QStringLiteral("/serie-%1%2%3.pdf").arg(designed ? "k" : "").arg(effects).arg(int(photo));
        QFile::remove(kept);
        QFile::copy(pdf, kept);
    }
    SetPdfCounters(state, pdf, milliseconds, cards);
    state.counters["cpu_ms_per_card"] = processorMs / cards;
    // The floor of what it wrote beside it, measured after the merge (not in its time): the row's
    // processor time against deflating and writing its own final bytes.
    const double floorMs = FloorMs(FinalBytesOf(pdf), card.Folder.path() + QStringLiteral("/boden.pdf"));
    if (floorMs > 0) {
        state.counters["floor_cpu_ms_per_card"] = floorMs / cards;
        state.counters["vs_floor"] = processorMs / floorMs;
    }
    state.counters["peak_rss_delta_MB"] = double(peakDelta) / 1e6;
    state.counters["peak_rss_MB"] = double(peak) / 1e6;
    state.counters["fonts_embedded"] = EmbeddedFontCount(pdf);
    state.counters["image_objects"] = images;
    if (photo != mpGrey)
        if (const auto peer = PeerBytesPerPage().find({ designed, effects, photo == mpFile });
            peer != PeerBytesPerPage().end()) {
            state.counters["peer_bytes_per_page"] = peer->second;
            state.counters["bytes_vs_peer"] = double(QFileInfo(pdf).size()) / cards / peer->second;
        }
}

// Every thread of the process on the core the caller runs on, as `taskset -c` would start it;
// threads started meanwhile inherit it. The old set is given back to every thread at the end.
class TOneCore {
public:
    TOneCore()
    {
        if (sched_getaffinity(0, sizeof m_old, &m_old) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        m_pinned = SetForEveryThread(one);
    }
    ~TOneCore() { SetForEveryThread(m_old); }
    bool Pinned() const { return m_pinned; }

private:
    static bool SetForEveryThread(const cpu_set_t& set)
    {
        bool all = true;
        for (const QString& task :
            QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            all = sched_setaffinity(pid_t(task.toInt()), sizeof set, &set) == 0 && all;
        return all;
    }
    cpu_set_t m_old {};
    bool m_pinned = false;
};

// The yardstick: our plain merge against Qt's own writer drawing the same cards as plain text,
// in one process on one core, in pairs (ours, then Qt's, then the floor of what ours wrote) so
// that all see the same load; the ratio of each pair, the median as the figure. The target: our
// merge within 1.5 times Qt's writer and within 5 times its floor, by processor time (on a
// shared machine the wall clock counts the other processes' turns as well; its ratio is given
// beside it).
constexpr double TargetVsQt = 1.5, TargetVsFloor = 5;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_YardstickOnOneCore(benchmark::State& state)
{
    const int cards = MergeCardCount();
    UsePdfFilePrinter();
    TMergeSheet card(false, mpNone);
    if (!LoadMergeCsv(card, cards)) {
        state.SkipWithError("the CSV did not load");
        return;
    }
    const QString pdf = card.Folder.path() + QStringLiteral("/serie.pdf");
    const QString qtPdf = card.Folder.path() + QStringLiteral("/qt.pdf");
    const QString floorPdf = card.Folder.path() + QStringLiteral("/boden.pdf");
    const TOneCore core;
    if (!core.Pinned()) {
        state.SkipWithError("the process could not be pinned to one core");
        return;
    }
    std::vector<double> ratios, wallRatios, floorRatios;
    double ours = 0, qt = 0, floor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        double processor = ProcessorMs(RUSAGE_SELF);
        PrintMergeIntoPdf(card, pdf);
        const double oursWall = double(timer.nsecsElapsed()) / 1e6;
        const double oursMs = ProcessorMs(RUSAGE_SELF) - processor;
        timer.restart();
        processor = ProcessorMs(RUSAGE_SELF);
        WriteQtPlainCards(qtPdf, cards);
        const double qtWall = double(timer.nsecsElapsed()) / 1e6;
        const double qtMs = ProcessorMs(RUSAGE_SELF) - processor;
        state.PauseTiming();
        const TFinalBytes final = FinalBytesOf(pdf);
        state.ResumeTiming();
        const double floorMs = FloorMs(final, floorPdf);
        if (final.Streams.empty() || floorMs <= 0) {
            state.SkipWithError("the merge's file holds no deflated stream");
            return;
        }
        ratios.push_back(oursMs / qtMs);
        wallRatios.push_back(oursWall / qtWall);
        floorRatios.push_back(oursMs / floorMs);
        ours += oursMs;
        qt += qtMs;
        floor += floorMs;
    }
    card.Sheet.Merge().CloseDataSource();
    if (const QString wrong = CheckMergedPages(pdf, cards); !wrong.isEmpty()) {
        static std::string message;
        message = wrong.toStdString();
        state.SkipWithError(message.c_str());
        return;
    }
    const double rounds = double(ratios.size());
    state.counters["ratio_median"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["wall_ratio_median"] = Median(wallRatios);
    state.counters["vs_floor_median"] = Median(floorRatios);
    state.counters["target_vs_qt"] = TargetVsQt;
    state.counters["target_vs_floor"] = TargetVsFloor;
    state.counters["ours_cpu_ms_per_card"] = ours / rounds / cards;
    state.counters["qt_cpu_ms_per_card"] = qt / rounds / cards;
    state.counters["floor_cpu_ms_per_card"] = floor / rounds / cards;
    if (Median(ratios) > TargetVsQt || Median(floorRatios) > TargetVsFloor)
        state.SetLabel("above target");
}

// Args: effects (0 plain, 1 the reference card's text effects), photo (TMergePhoto).
void BM_MergePrintCsvToPdf(benchmark::State& state)
{
    RunMergePrint(state, state.range(0) != 0, TMergePhoto(state.range(1)), false, MergeCardCount());
}

// Whether the rows of 10,000 and 100,000 cards run (GAT_BENCH_LARGE=1): they take minutes.
bool LargeRowsAsked()
{
    return qEnvironmentVariableIntValue("GAT_BENCH_LARGE") > 0;
}

// The rise of the resident size during the 1,000-card merge of this process, by effects.
std::map<bool, double>& RiseAtThousandCards()
{
    static std::map<bool, double> rises;
    return rises;
}

// The merge at 1,000, 10,000 and 100,000 cards: its time a card, peak memory and bytes a page
// must not depend on the count. A larger row whose rise of the resident size during the merge
// passes the 1,000-card row's of this run by more than half (and 16 MB: the print plan and the
// joined file's table grow by some bytes a card) fails: something is kept per card.
// Args: cards, effects (0, 1).
void BM_MergePrintAtScale(benchmark::State& state)
{
    const int cards = int(state.range(0));
    const bool effects = state.range(1) != 0;
    if (cards > 1000 && !LargeRowsAsked()) {
        state.SkipWithError("a large row: GAT_BENCH_LARGE=1 runs it");
        return;
    }
    RunMergePrint(state, effects, mpNone, false, cards);
    if (state.error_occurred())
        return;
    const double rise = state.counters["peak_rss_delta_MB"];
    if (cards == 1000) {
        RiseAtThousandCards()[effects] = rise;
        return;
    }
    const auto thousand = RiseAtThousandCards().find(effects);
    if (thousand == RiseAtThousandCards().end())
        return;
    state.counters["rise_vs_1000_cards"] = rise / thousand->second;
    if (rise > thousand->second * 1.5 + 16)
        state.SkipWithError("the merge's memory grows with the cards");
}

// The second comparison card. Args: shadows (0, 1), photo (0, 1).
void BM_MergePrintDesignedCard(benchmark::State& state)
{
    RunMergePrint(state, state.range(0) != 0, state.range(1) != 0 ? mpFile : mpNone, true, MergeCardCount());
}

} // namespace

BENCHMARK(BM_LoadOwnDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFilterSort)->Unit(benchmark::kMillisecond);
// The peer first: our rows give its figure beside theirs.
BENCHMARK(BM_PeerLabelProgramMerge)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "shadows", "photo" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_PeerDesignedCardMerge)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "shadows", "photo" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_MergePrintCsvToPdf)
    ->ArgsProduct({ { 0, 1 }, { mpNone, mpFile, mpGrey } })
    ->ArgNames({ "effects", "photo" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_MergePrintDesignedCard)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "shadows", "photo" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_MergePrintAtScale)
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 } })
    ->ArgNames({ "cards", "effects" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_QtPdfWriterPlainCards)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_YardstickOnOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CompactPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
