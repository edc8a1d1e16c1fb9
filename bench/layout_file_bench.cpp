// Opening and saving a layout file that holds 48 MB of pictures: ten photos of 5 MB each as
// picture fields on page 1 of a folded card. Open reads the file from the page cache into a
// fresh document and checks that all ten pictures came in whole; save writes the temporary
// file, syncs it, keeps the old file as backup when asked and renames. A plain read of the same
// file into fresh memory is the yardstick. Bytes processed are the file's size.

#include "services/layout_file.h"
#include "document/document.h"
#include "document/feld_bild.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "pictures/mem_bilder.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <malloc.h>
#include <memory>

namespace {

// A message would mean the benchmark did not do its work: it is printed.
class TQuietMessages : public TMessageSink {
public:
    void Tell(const QString& name, const QStringList& values) override
    {
        fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(values.join(u' ')));
    }
    bool Confirm(const QString& name, const QStringList& values) override
    {
        Tell(name, values);
        return false;
    }
};

// A photo-sized picture of noise, which PNG cannot shrink: 1290 x 1290 x 3 bytes, about 5 MB.
QString WriteNoisePicture(const QString& folder, int index)
{
    QImage image(1290, 1290, QImage::Format_RGB32);
    QRandomGenerator random(quint32(index + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000 | (random.generate() & 0xFFFFFF);
    }
    const QString name = folder + QStringLiteral("/foto%1.png").arg(index);
    image.save(name, "PNG", 100);
    return name;
}

// The ten picture files, written once.
const QStringList& PictureFiles()
{
    static QTemporaryDir folder;
    static const QStringList files = [] {
        QStringList names;
        for (int i = 0; i < 10; ++i)
            names.append(WriteNoisePicture(folder.path(), i));
        return names;
    }();
    return files;
}

// The pool is the program's one pool, so only one such document lives at a time.
struct TBigLayout {
    TBigLayout()
    {
        static TQuietMessages messages;
        File.Messages = &messages;
        File.Settings = [this] { return Settings; };
        SetOskPrinterBackend(std::make_unique<TFakePrinterBackend>());
        Doc.MakeCurrent();
        Sheet.SetCardType(4);
        Sheet.PaperFormat = uint8_t(Sheet.AutomaticPaperFormat());
        for (int i = 0; i < 10; ++i) {
            auto field = std::make_unique<TFeldBild>(
                Sheet.GetBereich1(), nullptr, REAL(100 + 120 * i), REAL(100 + 180 * i), PictureFiles().at(i));
            field->Width = 300;
            field->Height = 300;
            field->Recalc();
            Fields.Add(std::move(field));
        }
        File.CurrentFileName = QStringLiteral("Fotos");
        File.CurrentBasePath = Folder.path() + QStringLiteral("/Fotos");
        File.SaveLayout(false);
        FileName = File.CurrentBasePath + QStringLiteral(".gal");
    }
    ~TBigLayout()
    {
        Fields.Clear();
        MemBilder().Clear();
    }

    QTemporaryDir Folder;
    TDocument Doc;
    TLayoutKarte& Sheet = Doc.Sheet();
    TFelder& Fields = Doc.Fields();
    TUndoList& Undo = Doc.Undo();
    TLayoutFile File { Doc };
    TLayoutFileSettings Settings;
    QString FileName;
};

// All ten pictures are in the pool, used by the ten fields, with their bytes.
bool AllPicturesRead(const TBigLayout& big)
{
    if (big.Fields.GetCount() != 10 || MemBilder().GetCount() != 10)
        return false;
    qint64 bytes = 0;
    for (int i = 0; i < MemBilder().GetCount(); ++i) {
        const TMemBildRef blob = MemBilder().Get(i);
        if (blob->UseCount != 1)
            return false;
        bytes += blob->Bytes().size();
    }
    return bytes > 10 * 4'900'000;
}

void OpenLayout50MB(benchmark::State& state)
{
    TBigLayout big;
    const qint64 size = QFileInfo(big.FileName).size();
    for (auto _ : state) {
        if (!big.File.LoadLayoutFile(big.FileName) || !AllPicturesRead(big))
            state.SkipWithError("not read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.SetLabel(
        std::to_string(size / (1024 * 1024)) + " MB, " + std::to_string(big.Fields.GetCount()) + " fields");
}
BENCHMARK(OpenLayout50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// The yardstick: the same file read whole into fresh memory, as a plain block read.
void ReadFile50MB(benchmark::State& state)
{
    TBigLayout big;
    const qint64 size = QFileInfo(big.FileName).size();
    for (auto _ : state) {
        QFile file(big.FileName);
        QByteArray bytes;
        if (!file.open(QIODevice::ReadOnly) || (bytes = file.readAll()).size() != size)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(ReadFile50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void SaveLayout50MB(benchmark::State& state)
{
    TBigLayout big;
    big.Settings.BackupFile = state.range(0) != 0;
    for (auto _ : state) {
        if (!big.File.SaveLayout(false))
            state.SkipWithError("not written");
    }
    const qint64 size = QFileInfo(big.FileName).size();
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.SetLabel(std::string(state.range(0) ? "with backup copy, " : "")
        + std::to_string(size / (1024 * 1024)) + " MB in "
        + QFileInfo(big.FileName).absolutePath().toStdString());
}
BENCHMARK(SaveLayout50MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace

namespace {

// The same open with the C library told to keep freed memory: what remains once the cost of
// fresh pages (page faults for the read buffer and the pool's copies) is taken out. Registered
// last, because the setting stays for the process.
void OpenLayout50MBKeptHeap(benchmark::State& state)
{
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    OpenLayout50MB(state);
}
BENCHMARK(OpenLayout50MBKeptHeap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace
