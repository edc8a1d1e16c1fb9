// Printing and exporting: a mail merge of 1,000 cards, each with the same photo and a merged
// name, to the "PDF-Datei" printer as one file; and card page 1 of an A5 folded card through
// the JPEG painter at 300 dpi. The labels give the PDF's size and the peak resident memory.

#include "app/export_commands.h"
#include "services/card_jpeg.h"
#include "services/layout_file.h"
#include "app/messages.h"
#include "app/optionen.h"
#include "app/print_commands.h"
#include "common/peak_memory.h"
#include "document/document.h"
#include "document/feld_bild.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "pictures/mem_bilder.h"
#include "dialogs/printing/pdf_output_file.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"
#include "printing/seriendruck_info.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

class TYesMessages : public TMessageRunner {
public:
    TMessageAnswer Run(const TMessageEntry&, const QString&) override { return { mrYes, false }; }
};

// A photo of noise, 1200 x 900, which no encoder shrinks much.
QString WritePhoto(const QString& folder)
{
    QImage image(1200, 900, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000 | (random.generate() & 0xFFFFFF);
    }
    const QString name = folder + QStringLiteral("/foto.png");
    image.save(name, "PNG");
    return name;
}

struct TCard {
    explicit TCard(int kind)
    {
        SetMessageRunner(&Messages);
        Doc.MakeCurrent();
        Sheet.SetCardType(kind);
        Sheet.PaperFormat = uint8_t(Sheet.AutomaticPaperFormat());
        TLayoutBereich* front = Sheet.GetBereichByPosition(0);
        auto photo
            = std::make_unique<TFeldBild>(front, nullptr, REAL(100), REAL(400), WritePhoto(Folder.path()));
        photo->Width = 800;
        photo->Height = 600;
        photo->Recalc();
        Fields.Add(std::move(photo));
        auto text = std::make_unique<TFeldText>(front, nullptr, 100, 100);
        text->Width = 800;
        text->Height = 200;
        text->TextKind = tkMerge; // merged per card; bench_mailmerge measures the full merge
        text->SetMergeText(QStringLiteral("Liebe(r) »Name«"));
        Fields.Add(std::move(text));
    }
    ~TCard()
    {
        Fields.Clear();
        MemBilder().Clear();
        SetMessageRunner(nullptr);
    }

    TYesMessages Messages;
    QTemporaryDir Folder;
    TDocument Doc;
    TLayoutKarte& Sheet = Doc.Sheet();
    TFelder& Fields = Doc.Fields();
    TUndoList& Undo = Doc.Undo();
    TLayoutFile File { Doc };
};

void MergePrint1000CardsToPdf(benchmark::State& state)
{
    SetOskPrinterBackend(CreateSystemPrinterBackend());
    OskPrinter().SetMeasureUnit(muTenthsMM);
    OskPrinter().SetPrinterIndex(OskPrinter().GetPrinters().indexOf(PdfFilePrinterName));
    TCard card(1);
    TSeriendruckInfo& info = card.Sheet.Merge();
    info.SourceKind = skOwnFile;
    info.SetFieldNames({ QStringLiteral("Name") });
    for (int i = 0; i < 1000; ++i) {
        info.AddRecord();
        info.SetFieldValue(i, 0, QStringLiteral("Gast %1").arg(i + 1));
    }
    const QString pdf = card.Folder.path() + QStringLiteral("/serie.pdf");
    SetPdfSaveFileQuery([&](QWidget*, const QString&, const QString&, const QString&) { return pdf; });
    TPrintCommands commands(card.Sheet, card.Fields);
    commands.MergeDialog = [](bool, int, int& mode) {
        mode = 0;
        return true;
    };
    for (auto _ : state)
        commands.AcSDDrucken();
    SetPdfSaveFileQuery({});
    info.CloseDataSource();
    // GAT_BENCH_KEEP=folder keeps the PDF for a look (pdfimages -list).
    if (const QString keep = qEnvironmentVariable("GAT_BENCH_KEEP"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/serie.pdf"));
    state.SetLabel(std::to_string(QFileInfo(pdf).size() / 1024) + " KB PDF, peak "
        + std::to_string(refcard::PeakResidentBytes() / (1024 * 1024)) + " MB");
}
BENCHMARK(MergePrint1000CardsToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void JpegPainterA5At300Dpi(benchmark::State& state)
{
    TCard card(4);
    for (auto _ : state) {
        const QImage image = PaintCardJpegImage(card.Sheet, card.File, 300);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(JpegPainterA5At300Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
