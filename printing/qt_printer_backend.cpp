#include "printing/qt_printer_backend.h"

#include "base/job_heap.h"
#include "base/pdf_compactor.h"
#include "base/pdf_photos.h"
#include "base/rounding.h"
#include "base/settings_storage.h"
#include "platform/filer/file_errors.h"
#include "platform/filer/file_replacement.h"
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
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>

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
QString PdfFileFailure(const TFileReplacement& output)
{
    QString text = SPrinterFileError.arg(output.Target()) + QStringLiteral(":\n") + output.FailureCause();
    if (QFileInfo::exists(output.Target()))
        text += QStringLiteral("\nDie bisherige Datei bleibt unverändert.");
    return text;
}

// A PDF-file job is drawn into a file beside the user's file, through a device that checks
// every write (Qt's PDF engine ignores write errors and ends the job as finished); only a file
// that was written whole, compacted and given its photos replaces the user's file. A job on a
// system printer is drawn into a PDF file of our own and handed to its queue with libcups, so
// that a refusal reaches the user instead of being lost inside the toolkit.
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
        auto painter = std::make_unique<QPainter>();
        if (m_writesFile) {
            if (!OpenOutputFile(title, outputFile))
                return false;
        } else {
            m_failure = CupsQueueRefusal(m_device);
            if (!m_failure.isEmpty() || !OpenSpool(title))
                return false;
        }
        if (!painter->begin(m_writer.get())) {
            CloseOutput();
            return false;
        }
        BeginPdfPhotos(m_writer.get());
        m_painter = std::move(painter);
        m_heap = std::make_unique<TJobHeap>();
        return true;
    }

    QPainter* Painter() override { return m_painter.get(); }
    // False once the file cannot take more: the rest of a long job would be drawn for nothing.
    bool NewPage() override
    {
        if (!m_painter || !m_writer->newPage())
            return false;
        if (m_output && !m_output->Flush()) {
            m_failure = PdfFileFailure(*m_output);
            return false;
        }
        return true;
    }

    bool EndDoc() override
    {
        if (!m_painter)
            return false;
        // The compaction and the photos take the job's heap too.
        const std::unique_ptr<TJobHeap> heap = std::move(m_heap);
        const bool finished = m_painter->end();
        m_painter.reset();
        if (m_writesFile) {
            const bool written = finished && FinishOutputFile();
            CloseOutput();
            return written;
        }
        // A spool file cut by a full temporary folder would print a cut job.
        errno = 0;
        bool spooled = finished && m_spool->flush() && m_spool->error() == QFileDevice::NoError;
        if (spooled) {
            // The queue gets the same lean file as a PDF-file job; one the compaction cannot
            // read or write stays as Qt wrote it.
            CompactPdfFile(m_spool->fileName());
            errno = 0;
            spooled = FinishPhotos(m_spool->fileName());
        }
        if (finished && !spooled)
            m_failure = QStringLiteral("Der Druckauftrag für \"%1\" kann nicht angelegt werden: %2")
                            .arg(m_device, FileErrorCause(*m_spool, errno));
        ForgetPdfPhotos(m_writer.get());
        m_writer.reset();
        if (spooled)
            m_failure
                = SubmitCupsJob(m_device, m_spool->fileName(), m_title, CupsJobOptions(m_mode, m_paper));
        CloseOutput();
        return spooled && m_failure.isEmpty();
    }

    void AbortDoc() override
    {
        if (!m_painter)
            return;
        m_painter->end();
        m_painter.reset();
        m_heap.reset();
        CloseOutput(); // an incomplete file helps nobody; the user's file stays
    }

private:
    void SetUpWriter(const QString& title)
    {
        m_writer->setResolution(m_caps.ResolutionX);
        m_writer->setTitle(title);
        const auto orientation
            = m_mode.Orientation == dmOrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        m_writer->setPageLayout(QPageLayout(m_paper, orientation, QMarginsF()));
    }

    bool OpenOutputFile(const QString& title, const QString& outputFile)
    {
        m_output = std::make_unique<TFileReplacement>(outputFile);
        if (!m_output->Begin()) {
            m_failure = PdfFileFailure(*m_output);
            m_output.reset();
            return false;
        }
        m_writer = std::make_unique<QPdfWriter>(m_output.get());
        SetUpWriter(title);
        return true;
    }

    // Qt's file, checked, compacted and given its photos, in the user's file's place.
    bool FinishOutputFile()
    {
        const QString file = m_output->TemporaryName();
        if (m_output->Finish()) {
            // A file the compaction cannot read or write stays as Qt wrote it, whole.
            CompactPdfFile(file);
            errno = 0;
            if (!FinishPhotos(file))
                m_output->SetFailure(errno);
            if (m_output->Commit())
                return true;
        }
        m_failure = PdfFileFailure(*m_output);
        return false;
    }

    // The job's photos as their files' bytes; false when the update was cut short and left a
    // broken tail. An update that found nothing to do leaves the file as Qt wrote it.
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

    bool OpenSpool(const QString& title)
    {
        m_spool
            = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/druckauftrag-XXXXXX.pdf"));
        if (!m_spool->open()) {
            m_failure = QStringLiteral("Der Druckauftrag für \"%1\" kann nicht angelegt werden: %2")
                            .arg(m_device, m_spool->errorString());
            m_spool.reset();
            return false;
        }
        m_writer = std::make_unique<QPdfWriter>(m_spool.get());
        SetUpWriter(title);
        return true;
    }

    void CloseOutput()
    {
        if (m_writer)
            ForgetPdfPhotos(m_writer.get());
        m_writer.reset();
        m_spool.reset();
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
    std::unique_ptr<TFileReplacement> m_output; // a PDF-file job's file
    std::unique_ptr<QTemporaryFile> m_spool; // a system printer's job
    std::unique_ptr<QPdfWriter> m_writer; // draws into the one or the other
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

std::unique_ptr<TPrinterBackend> CreateSystemPrinterBackend()
{
    return std::make_unique<TQtPrinterBackend>();
}
