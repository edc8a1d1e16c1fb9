#include "printing/qt_printer_backend.h"

#include "base/job_heap.h"
#include "base/pdf_compactor.h"
#include "base/pdf_photos.h"
#include "base/rounding.h"
#include "base/settings_storage.h"
#include "platform/filer/file_errors.h"
#include "platform/filer/file_replacement.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "printing/cups_queue.h"
#include "printing/osk_printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <dlfcn.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

namespace {

// Bytes of a print part that wait in its buffer before they are written out at a page break.
constexpr qint64 kPartWriteStep = 32 * 1024;

// The deflate level Qt's writer gets while it finishes a page of a job, or -1 (see deflateInit_
// below).
thread_local int QtPageDeflateLevel = -1;

class TQtFinishesPage {
public:
    explicit TQtFinishesPage(int level) { QtPageDeflateLevel = level; }
    ~TQtFinishesPage() { QtPageDeflateLevel = -1; }
    TQtFinishesPage(const TQtFinishesPage&) = delete;
    TQtFinishesPage& operator=(const TQtFinishesPage&) = delete;
};

} // namespace

// Qt's PDF writer deflates every page's content at zlib's default level and has no setting for
// it; the joining inflates that content and deflates its lean form again. While Qt finishes a
// page of our job, its deflate only stores (the page's content) or runs at the fastest level
// (the fonts of a part's end, with its last page), so the content passes through a compressor
// once. Every other deflate of the process keeps the level it asks for.
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize)
{
    using TDeflateInit = int (*)(z_streamp, int, const char*, int);
    static const auto zlibInit = reinterpret_cast<TDeflateInit>(dlsym(RTLD_NEXT, "deflateInit_"));
    if (!zlibInit)
        return Z_VERSION_ERROR;
    // Storing needs no window or match tables: zlib's default ones (over 256 KB) were allocated,
    // faulted in and freed at every page break.
    if (QtPageDeflateLevel == Z_NO_COMPRESSION)
        return deflateInit2_(stream, Z_NO_COMPRESSION, Z_DEFLATED, 9, 1, Z_DEFAULT_STRATEGY, version, streamSize);
    return zlibInit(stream, QtPageDeflateLevel >= 0 ? QtPageDeflateLevel : level, version, streamSize);
}

namespace {

constexpr int PdfResolution = 600;

int PaperCodeOf(const QPageSize& size, int index)
{
    const int code = size.windowsId();
    return code > 0 && code < 256 ? code : DriverPaperCodeBase + index;
}

QSize TenthsMM(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QSize(RoundHalfEven(mm.width() * 10), RoundHalfEven(mm.height() * 10));
}

QList<QPageSize> PdfPaperSizes()
{
    return { QPageSize(QPageSize::A5), QPageSize(QPageSize::A4), QPageSize(QPageSize::A3),
        QPageSize(QPageSize::A2), QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal) };
}

QList<QPageSize> DriverPageSizes(const QString& device)
{
    if (device == PdfFilePrinterName)
        return PdfPaperSizes();
    return QPrinterInfo::printerInfo(device).supportedPageSizes();
}

QList<TDriverPaper> DriverPapers(const QList<QPageSize>& sizes)
{
    QList<TDriverPaper> papers;
    for (int i = 0; i < sizes.size(); ++i)
        papers.append({ sizes[i].name(), PaperCodeOf(sizes[i], i), TenthsMM(sizes[i]) });
    return papers;
}

bool PrintsInColour(const QString& device)
{
    if (device == PdfFilePrinterName)
        return true;
    return QPrinterInfo::printerInfo(device).supportedColorModes().contains(QPrinter::Color);
}

int MMToPixels(qreal mm, int resolution)
{
    return RoundHalfEven(mm / 25.4 * resolution);
}

// The sheet in the current orientation with the printer's own margins, turned as the printer
// turns for landscape (90: the portrait top becomes the left, 270: the portrait bottom). From
// millimetres rather than Qt's pixel rectangles, which go through whole points and miss an A4
// sheet by a tenth of a millimetre.
TDeviceCaps CapsOf(const QSizeF& portraitMM, const QMarginsF& portraitMargins, bool landscape, int rotation,
    int resolution, bool colour)
{
    const QMarginsF& p = portraitMargins;
    QMarginsF m = p;
    QSizeF sheet = portraitMM;
    if (landscape) {
        sheet.transpose();
        m = rotation == 270 ? QMarginsF(p.bottom(), p.left(), p.top(), p.right())
                            : QMarginsF(p.top(), p.right(), p.bottom(), p.left());
    }
    resolution = qMax(1, resolution);
    const qreal printableWidth = sheet.width() - m.left() - m.right();
    const qreal printableHeight = sheet.height() - m.top() - m.bottom();
    TDeviceCaps caps;
    caps.ResolutionX = resolution;
    caps.ResolutionY = resolution;
    caps.PhysicalWidth = MMToPixels(sheet.width(), resolution);
    caps.PhysicalHeight = MMToPixels(sheet.height(), resolution);
    caps.PhysicalOffsetX = MMToPixels(m.left(), resolution);
    caps.PhysicalOffsetY = MMToPixels(m.top(), resolution);
    caps.PrintableWidth = MMToPixels(printableWidth, resolution);
    caps.PrintableHeight = MMToPixels(printableHeight, resolution);
    caps.PrintableWidthMM = RoundHalfEven(printableWidth);
    caps.PrintableHeightMM = RoundHalfEven(printableHeight);
    caps.ColorBits = colour ? 24 : 1;
    caps.Colors = colour ? -1 : 2;
    return caps;
}

// What Qt knows of the margins when the queue says nothing, in portrait.
QMarginsF QtPortraitMargins(const QPrinter& printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    layout.setMode(QPageLayout::StandardMode);
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    return QMarginsF(paint.left() - full.left(), paint.top() - full.top(), full.right() - paint.right(),
        full.bottom() - paint.bottom());
}

// The printer's own resolution: what its queue offers at most, else what Qt lists, else 300.
int PrinterResolution(const QString& device, const QPrinter& printer)
{
    if (const int cups = CupsResolution(device); cups > 0)
        return cups;
    const QList<int> listed = printer.supportedResolutions();
    return listed.isEmpty() ? 300 : *std::max_element(listed.begin(), listed.end());
}

// The CUPS options of a job: what the settings say, then the printer's own options.
QStringList CupsJobOptions(const TDeviceMode& mode, const QPageSize& paper)
{
    QStringList options;
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    options << QStringLiteral("media")
            << (paper.id() == QPageSize::Custom
                       ? QStringLiteral("Custom.%1x%2mm").arg(mm.width()).arg(mm.height())
                       : paper.key());
    if (mode.Copies > 1) {
        options << QStringLiteral("copies") << QString::number(mode.Copies);
        if (mode.Collate)
            options << QStringLiteral("Collate") << QStringLiteral("True");
    }
    static const char* const sides[] = { "one-sided", "two-sided-long-edge", "two-sided-short-edge" };
    options << QStringLiteral("sides") << QString::fromLatin1(sides[qBound(0, mode.Duplex, 2)]);
    return options + mode.Options;
}

// The message of a PDF file that could not be written whole; the file it would replace stays.
QString PdfFileFailure(const TFileReplacement& output, const QString& cause)
{
    QString text = SPrinterFileError.arg(output.Target()) + QStringLiteral(":\n") + cause;
    if (QFileInfo::exists(output.Target()))
        text += QStringLiteral("\nDie bisherige Datei bleibt unverändert.");
    return text;
}

QString SpoolFailure(const QString& device, const QString& cause)
{
    return QStringLiteral("Der Druckauftrag für \"%1\" kann nicht angelegt werden: %2").arg(device, cause);
}

const QString SPdfPartDamaged
    = QStringLiteral("Die PDF-Ausgabe ist beschädigt und lässt sich nicht zusammenfügen; sie wird nicht weitergegeben.");
const QString SPdfPageTooLarge
    = QStringLiteral("Eine Seite ist für die PDF-Ausgabe zu groß (über 2 GB); der Auftrag wurde abgebrochen.");
const QString SPdfFileTooLarge
    = QStringLiteral("Die PDF-Datei würde zu groß (über 9 GB); der Auftrag wurde abgebrochen.");

// A PDF job is drawn by Qt's writer in parts of a bounded size, each a PDF file of its own in
// the temporary folder: Qt's writer keeps its offsets in 32 bits (a file past 2 GB came out
// with negative ones) and what it holds for a document grows with its pages. Each finished
// part is compacted straight into the job's one file (TPdfJoiner), so neither the memory nor
// the temporary files grow with the number of pages. A PDF-file job's file is written beside
// the user's file, through a device that checks every write (Qt's PDF engine ignores write
// errors and ends the job as finished); only a file that was joined whole and given its
// photos replaces the user's file. A job on a system printer is joined into a spool file of
// our own and handed to its queue with libcups, so that a refusal reaches the user instead of
// being lost inside the toolkit. Nothing the joining refuses is handed on.
class TQtPrinterContext final : public TPrinterContext {
public:
    TQtPrinterContext(QPrinter& printer, const QString& device, bool writesFile, const TDeviceMode& mode,
        const QPageSize& paper, const TDeviceCaps& caps)
        : m_printer(printer)
        , m_device(device)
        , m_writesFile(writesFile)
        , m_mode(mode)
        , m_paper(paper)
        , m_caps(caps)
    {
    }
    ~TQtPrinterContext() override
    {
        if (m_painter)
            AbortDoc();
    }

    TDeviceCaps Caps() const override { return m_caps; }
    QPaintDevice* Device() override
    {
        if (m_writer)
            return m_writer.get();
        return &m_printer;
    }
    QString Failure() const override { return m_failure; }

    bool StartDoc(const QString& title, const QString& outputFile) override
    {
        m_failure.clear();
        m_title = title;
        if (!m_writesFile) {
            m_failure = CupsQueueRefusal(m_device);
            if (!m_failure.isEmpty())
                return false;
        }
        // A system printer's job is joined into a spool file of its own in the temporary folder.
        if (!OpenOutput(m_writesFile ? outputFile : QDir::tempPath() + QStringLiteral("/druckauftrag.pdf")))
            return false;
        m_joiner = std::make_unique<TPdfJoiner>(*m_output);
        auto painter = std::make_unique<QPainter>();
        if (!OpenPart() || !painter->begin(m_writer.get())) {
            CloseOutput();
            return false;
        }
        BeginPdfPhotos(m_writer.get());
        m_painter = std::move(painter);
        m_heap = std::make_unique<TJobHeap>();
        return true;
    }

    QPainter* Painter() override { return m_painter.get(); }
    // False once the output cannot take more: the rest of a long job would be drawn for nothing.
    bool NewPage() override
    {
        if (!m_painter)
            return false;
        const TPdfPartLimits& limits = PdfPartLimits();
        if (m_pagesInPart >= limits.Pages || PartSize() >= limits.Bytes)
            return NextPart();
        if (!NewQtPage())
            return false;
        ++m_pagesInPart;
        // Written out once a few pages' bytes are waiting: a write for every page of a plain
        // merge card cost a twentieth of its work, and a full disk still stops a long job
        // within those bytes.
        if (m_part->BufferedBytes() < kPartWriteStep && !m_part->Failed())
            return true;
        return PartWritten();
    }

    bool EndDoc() override
    {
        if (!m_painter)
            return false;
        // The joining and the photos take the job's heap too.
        const std::unique_ptr<TJobHeap> heap = std::move(m_heap);
        const bool finished = EndQtPart();
        m_painter.reset();
        const bool joined = finished && JoinPart() && FinishJoining();
        if (m_writesFile) {
            const bool written = joined && FinishOutputFile();
            CloseOutput();
            return written;
        }
        // A spool file cut by a full temporary folder would print a cut job.
        const bool spooled = joined && FinishOutput();
        ForgetPdfPhotos(m_writer.get());
        m_writer.reset();
        if (spooled)
            m_failure = SubmitCupsJob(
                m_device, m_output->TemporaryName(), m_title, CupsJobOptions(m_mode, m_paper));
        CloseOutput();
        return spooled && m_failure.isEmpty();
    }

    void AbortDoc() override
    {
        if (!m_painter)
            return;
        if (m_painter->isActive()) // not after a part that could not be joined
            m_painter->end();
        m_painter.reset();
        m_heap.reset();
        CloseOutput(); // an incomplete file helps nobody; the user's file stays
    }

private:
    void SetUpWriter(QPdfWriter& writer) const
    {
        writer.setResolution(m_caps.ResolutionX);
        writer.setTitle(m_title);
        const auto orientation
            = m_mode.Orientation == dmOrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        writer.setPageLayout(QPageLayout(m_paper, orientation, QMarginsF()));
    }

    // The job's one file, through a device that checks every write.
    bool OpenOutput(const QString& target)
    {
        m_output = std::make_unique<TFileReplacement>(target);
        if (!m_output->Begin()) {
            Fail(m_output->FailureCause());
            m_output.reset();
            return false;
        }
        return true;
    }

    // A new part file with Qt's writer on it; the job's photos go on with the new writer.
    bool OpenPart()
    {
        auto part = std::make_unique<TFileReplacement>(QDir::tempPath() + QStringLiteral("/druckteil.pdf"));
        if (!part->Begin()) {
            Fail(part->FailureCause());
            return false;
        }
        auto writer = std::make_unique<QPdfWriter>(part.get());
        SetUpWriter(*writer);
        MarkStepCopiesIn(*writer); // every part is rewritten by the joining
        if (m_writer)
            MovePdfPhotos(m_writer.get(), writer.get());
        m_writer = std::move(writer);
        m_part = std::move(part);
        m_pagesInPart = 1;
        return true;
    }

    // The page's content is only stored: the joining inflates it and deflates its lean form, and
    // deflating it here too was 15 % of a shadowed card's work.
    bool NewQtPage()
    {
        const TQtFinishesPage finishing(Z_NO_COMPRESSION);
        return m_writer->newPage();
    }

    bool EndQtPart()
    {
        const TQtFinishesPage finishing(Z_BEST_SPEED);
        return m_painter->end();
    }

    // Ends the part at this page break and goes on in a new one.
    bool NextPart()
    {
        if (!EndQtPart() || !JoinPart() || !OpenPart())
            return false;
        return m_painter->begin(m_writer.get());
    }

    // Whether everything of the part so far reached its file; tells why not.
    bool PartWritten()
    {
        if (m_part->Flush())
            return true;
        Fail(m_part->FailureCause());
        return false;
    }

    qint64 PartSize() const { return m_part->BytesWritten(); }

    // The finished part compacted into the job's file. A part Qt could not write with offsets of
    // 32 bits is refused: its cross-reference table would be damaged.
    bool JoinPart()
    {
        // Read back at once by this process: written out, not synced to the disk.
        if (!PartWritten())
            return false;
        if (PartSize() > PdfPartLimits().MaxBytes) {
            Fail(SPdfPageTooLarge);
            return false;
        }
        const bool added = m_joiner->AddPartFile(m_part->TemporaryName());
        // What the joining's threads freed stays in their heaps otherwise, and adds up part by
        // part; once a part (1,000 pages) costs nothing against the pages.
        malloc_trim(0);
        if (!OutputWritten())
            return false;
        if (!added)
            Fail(SPdfPartDamaged);
        return added;
    }

    bool FinishJoining()
    {
        const bool finished = m_joiner->Finish();
        if (!OutputWritten())
            return false;
        if (!finished)
            Fail(m_joiner->Pages() > 0 ? SPdfFileTooLarge : SPdfPartDamaged);
        return finished;
    }

    // Whether the joined file took everything so far; tells why not.
    bool OutputWritten()
    {
        if (m_output->Flush())
            return true;
        Fail(m_output->FailureCause());
        return false;
    }

    void Fail(const QString& cause)
    {
        m_failure = m_writesFile && m_output ? PdfFileFailure(*m_output, cause) : SpoolFailure(m_device, cause);
    }

    // The joined file, closed and given its photos.
    bool FinishOutput()
    {
        if (m_output->Finish()) {
            errno = 0;
            if (FinishPhotos(m_output->TemporaryName()))
                return true;
            m_output->SetFailure(errno);
        }
        Fail(m_output->FailureCause());
        return false;
    }

    // The joined file, given its photos, in the user's file's place.
    bool FinishOutputFile()
    {
        if (!FinishOutput())
            return false;
        if (m_output->Commit())
            return true;
        Fail(m_output->FailureCause());
        return false;
    }

    // The job's photos as their files' bytes; false when the update was cut short and left a
    // broken tail. An update that found nothing to do leaves the file as it was.
    bool FinishPhotos(const QString& file)
    {
        const qint64 before = QFileInfo(file).size();
        if (FinishPdfPhotos(m_writer.get(), file))
            return true;
        const int error = errno;
        const bool untouched = QFileInfo(file).size() == before;
        errno = error;
        return untouched;
    }

    void CloseOutput()
    {
        if (m_writer)
            ForgetPdfPhotos(m_writer.get());
        m_writer.reset();
        m_part.reset();
        m_joiner.reset();
        m_output.reset();
    }

    QPrinter& m_printer; // the metrics outside a job
    QString m_device;
    bool m_writesFile;
    TDeviceMode m_mode;
    QPageSize m_paper;
    TDeviceCaps m_caps;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<TJobHeap> m_heap; // from the first page to the finished file
    QString m_title;
    QString m_failure;
    std::unique_ptr<TFileReplacement> m_output; // the job's file, or its spool file
    std::unique_ptr<TPdfJoiner> m_joiner; // into it
    std::unique_ptr<TFileReplacement> m_part; // the part Qt's writer is writing
    std::unique_ptr<QPdfWriter> m_writer; // draws into the part
    int m_pagesInPart = 0;
};

} // namespace

TQtPrinterBackend::TQtPrinterBackend() = default;
TQtPrinterBackend::~TQtPrinterBackend() = default;

QPrinter& TQtPrinterBackend::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

QList<TPrinterEntry> TQtPrinterBackend::EnumPrinters()
{
    QList<TPrinterEntry> entries;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        if (name != PdfFilePrinterName)
            entries.append({ name, QString(), QString() });
    }
    entries.append({ PdfFilePrinterName, QString(), QString() });
    return entries;
}

QString TQtPrinterBackend::DefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

bool TQtPrinterBackend::WritesToFile(const QString& device)
{
    return device == PdfFilePrinterName;
}

bool TQtPrinterBackend::CanDuplex(const QString& device)
{
    if (device == PdfFilePrinterName)
        return false;
    const QList<QPrinter::DuplexMode> modes = QPrinterInfo::printerInfo(device).supportedDuplexModes();
    return modes.contains(QPrinter::DuplexLongSide) || modes.contains(QPrinter::DuplexShortSide);
}

bool TQtPrinterBackend::ServiceAnswers()
{
    return CupsServerAnswers();
}

bool TQtPrinterBackend::DefaultDeviceMode(const QString& device, TDeviceMode& mode)
{
    mode = TDeviceMode();
    if (device == PdfFilePrinterName) {
        // A4 portrait; a file holds one copy, further copies are further files.
        mode.CanCopy = false;
        mode.CanCollate = false;
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(device);
    if (info.isNull())
        return false;
    switch (info.defaultDuplexMode()) {
    case QPrinter::DuplexLongSide:
        mode.Duplex = dxLongEdge;
        break;
    case QPrinter::DuplexShortSide:
        mode.Duplex = dxShortEdge;
        break;
    default:
        break;
    }
    const QPageSize paper = info.defaultPageSize();
    if (paper.isValid()) {
        const int index = static_cast<int>(info.supportedPageSizes().indexOf(paper));
        mode.PaperCode = PaperCodeOf(paper, qMax(0, index));
        if (index < 0 && mode.PaperCode >= DriverPaperCodeBase) {
            mode.PaperCode = PaperCodeCustom;
            mode.PaperWidth = TenthsMM(paper).width();
            mode.PaperLength = TenthsMM(paper).height();
        }
    }
    return true;
}

TDriverFacts TQtPrinterBackend::DriverFacts(const QString& device)
{
    TDriverFacts facts;
    facts.LandscapeRotation = RegReadInteger(LandscapeRotationSection, device, 90, true) == 270 ? 270 : 90;
    facts.Papers = DriverPapers(DriverPageSizes(device));
    return facts;
}

bool TQtPrinterBackend::SelectDevice(const QString& device)
{
    QPrinter& printer = Printer();
    if (device == PdfFilePrinterName) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(PdfResolution);
        return true;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(device);
    return printer.isValid() && printer.outputFormat() == QPrinter::NativeFormat
        && printer.printerName() == device;
}

std::unique_ptr<TPrinterContext> TQtPrinterBackend::CreateContext(
    const QString& device, const TDeviceMode& mode)
{
    if (!SelectDevice(device))
        return nullptr;
    QPrinter& printer = Printer();
    const QList<QPageSize> sizes = DriverPageSizes(device);
    const int driverIndex = mode.PaperCode - DriverPaperCodeBase;
    // A paper of the driver's own list keeps its name on the system's side.
    const QPageSize paper = driverIndex >= 0 && driverIndex < sizes.size()
        ? sizes[driverIndex]
        : PageSizeOfMode(mode, DriverPapers(sizes));
    printer.setFullPage(false);
    printer.setPageSize(paper);
    const bool landscape = mode.Orientation == dmOrientLandscape;
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const bool writesFile = WritesToFile(device);
    QMarginsF margins; // a file has no unprintable edge
    int resolution = PdfResolution;
    const QSizeF paperMM = paper.size(QPageSize::Millimeter);
    if (writesFile) {
        printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    } else {
        if (!CupsMediaMargins(device, paperMM, margins))
            margins = QtPortraitMargins(printer);
        resolution = PrinterResolution(device, printer);
        printer.setResolution(resolution);
    }
    printer.setCopyCount(writesFile ? 1 : qMax(1, mode.Copies));
    printer.setCollateCopies(mode.Collate);
    const TDeviceCaps caps = CapsOf(paperMM, margins, landscape, DriverFacts(device).LandscapeRotation,
        resolution, PrintsInColour(device));
    // Painting starts at the paper's corner, not at the printable area.
    printer.setFullPage(true);
    return std::make_unique<TQtPrinterContext>(printer, device, writesFile, mode, paper, caps);
}

QString TQtPrinterBackend::ContextFailure(const QString& device)
{
    return device == PdfFilePrinterName ? QString() : CupsQueueRefusal(device);
}

TPdfPartLimits& PdfPartLimits()
{
    static TPdfPartLimits limits;
    return limits;
}

std::unique_ptr<TPrinterBackend> CreateSystemPrinterBackend()
{
    return std::make_unique<TQtPrinterBackend>();
}
