#include "printing/fake_printer_backend.h"

#include "base/rounding.h"
#include "printing/osk_printer.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace {

// The information context: metrics without a surface.
class TMetricsDevice final : public QPaintDevice {
public:
    explicit TMetricsDevice(const TDeviceCaps& caps)
        : m_caps(caps)
    {
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_caps.PhysicalWidth;
        case PdmHeight:
            return m_caps.PhysicalHeight;
        case PdmWidthMM:
            return RoundHalfEven(m_caps.PhysicalWidth * 25.4 / m_caps.ResolutionX);
        case PdmHeightMM:
            return RoundHalfEven(m_caps.PhysicalHeight * 25.4 / m_caps.ResolutionY);
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_caps.ResolutionX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_caps.ResolutionY;
        case PdmDepth:
            return m_caps.ColorBits;
        case PdmNumColors:
            return m_caps.Colors < 0 ? 0xFFFFFF : m_caps.Colors;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    TDeviceCaps m_caps;
};

class TFakeContext final : public TPrinterContext {
public:
    TFakeContext(TFakePrinterBackend& backend, const TFakePrinter& printer, const TDeviceMode& mode)
        : m_backend(backend)
        , m_mode(mode)
        , m_writesPdf(printer.WritesPdf)
        , m_refusesJob(printer.RefusesJob)
        , m_refusesSubmission(printer.RefusesSubmission)
        , m_paper(PageSizeOfMode(mode, printer.Papers))
        , m_caps(TFakePrinterBackend::CapsFor(printer, mode))
        , m_metrics(m_caps)
    {
    }
    ~TFakeContext() override { AbortDoc(); }

    TDeviceCaps Caps() const override { return m_caps; }
    QString Failure() const override { return m_failure; }

    QPaintDevice* Device() override
    {
        if (m_pdf)
            return m_pdf.get();
        if (m_painter)
            return &m_page;
        return &m_metrics;
    }

    bool StartDoc(const QString& title, const QString& outputFile) override
    {
        m_failure = m_refusesJob;
        if (!m_failure.isEmpty())
            return false;
        m_backend.Pages.clear();
        m_backend.LastTitle = title;
        m_backend.LastJobMode = m_mode;
        m_painter = std::make_unique<QPainter>();
        if (m_writesPdf) {
            m_pdf = std::make_unique<QPdfWriter>(outputFile);
            m_pdf->setResolution(m_caps.ResolutionX);
            const auto orientation
                = m_mode.Orientation == dmOrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
            m_pdf->setPageLayout(QPageLayout(m_paper, orientation, QMarginsF()));
            m_outputFile = outputFile;
            if (outputFile.isEmpty() || !m_painter->begin(m_pdf.get())) {
                m_painter.reset();
                m_pdf.reset();
                return false;
            }
            return true;
        }
        NewSheet();
        return m_painter->begin(&m_page);
    }

    QPainter* Painter() override { return m_painter.get(); }

    bool NewPage() override
    {
        if (!m_painter)
            return false;
        if (m_pdf)
            return m_pdf->newPage();
        m_painter->end();
        m_backend.Pages.append(m_page);
        NewSheet();
        return m_painter->begin(&m_page);
    }

    bool EndDoc() override
    {
        if (!m_painter)
            return false;
        const bool finished = m_painter->end();
        m_painter.reset();
        if (m_pdf)
            m_pdf.reset();
        else
            m_backend.Pages.append(m_page);
        m_page = QImage();
        m_failure = m_refusesSubmission;
        if (!m_failure.isEmpty())
            return false;
        m_backend.SubmittedPages.append(int(m_backend.Pages.size()));
        return finished;
    }

    void AbortDoc() override
    {
        if (!m_painter)
            return;
        m_painter->end();
        m_painter.reset();
        if (m_pdf) {
            m_pdf.reset();
            QFile::remove(m_outputFile);
        }
        m_backend.Pages.clear();
        m_page = QImage();
    }

private:
    void NewSheet()
    {
        m_page = QImage(m_caps.PhysicalWidth, m_caps.PhysicalHeight, QImage::Format_RGB32);
        m_page.fill(Qt::white);
        m_page.setDotsPerMeterX(RoundHalfEven(m_caps.ResolutionX / 0.0254));
        m_page.setDotsPerMeterY(RoundHalfEven(m_caps.ResolutionY / 0.0254));
    }

    TFakePrinterBackend& m_backend;
    TDeviceMode m_mode;
    bool m_writesPdf;
    QString m_refusesJob;
    QString m_refusesSubmission;
    QString m_failure;
    QPageSize m_paper;
    TDeviceCaps m_caps;
    TMetricsDevice m_metrics;
    QImage m_page;
    std::unique_ptr<QPdfWriter> m_pdf;
    std::unique_ptr<QPainter> m_painter;
    QString m_outputFile;
};

int TenthsToPixels(int tenths, int resolution)
{
    return RoundHalfEven(tenths / 254.0 * resolution);
}

} // namespace

QList<TDriverPaper> TFakePrinter::StandardPapers()
{
    return { { QStringLiteral("A5"), 11, QSize(1480, 2100) }, { QStringLiteral("A4"), 9, QSize(2100, 2970) },
        { QStringLiteral("A3"), 8, QSize(2970, 4200) }, { QStringLiteral("Letter"), 1, QSize(2159, 2794) } };
}

const TFakePrinter* TFakePrinterBackend::Find(const QString& device) const
{
    for (const TFakePrinter& printer : Printers) {
        if (printer.Name == device)
            return &printer;
    }
    return nullptr;
}

QList<TPrinterEntry> TFakePrinterBackend::EnumPrinters()
{
    QList<TPrinterEntry> entries;
    for (const TFakePrinter& printer : Printers)
        if (!ServiceDown || printer.WritesPdf)
            entries.append({ printer.Name, QStringLiteral("Fake"), QString() });
    return entries;
}

bool TFakePrinterBackend::DefaultDeviceMode(const QString& device, TDeviceMode& mode)
{
    const TFakePrinter* printer = Find(device);
    if (!printer || !printer->Usable)
        return false;
    mode = printer->Defaults;
    return true;
}

TDriverFacts TFakePrinterBackend::DriverFacts(const QString& device)
{
    TDriverFacts facts;
    if (const TFakePrinter* printer = Find(device)) {
        facts.LandscapeRotation = printer->LandscapeRotation;
        facts.Papers = printer->Papers;
        facts.Bins = { { QStringLiteral("Automatisch"), 7 }, { QStringLiteral("Manuell"), 4 } };
    }
    return facts;
}

std::unique_ptr<TPrinterContext> TFakePrinterBackend::CreateContext(
    const QString& device, const TDeviceMode& mode)
{
    const TFakePrinter* printer = Find(device);
    if (!printer || printer->Refuses)
        return nullptr;
    return std::make_unique<TFakeContext>(*this, *printer, mode);
}

bool TFakePrinterBackend::WritesToFile(const QString& device)
{
    const TFakePrinter* printer = Find(device);
    return printer && printer->WritesPdf;
}

bool TFakePrinterBackend::CanDuplex(const QString& device)
{
    const TFakePrinter* printer = Find(device);
    return printer && printer->Duplex;
}

TDeviceCaps TFakePrinterBackend::CapsFor(const TFakePrinter& printer, const TDeviceMode& mode)
{
    const QSizeF mm = PageSizeOfMode(mode, printer.Papers).size(QPageSize::Millimeter);
    const QSize tenths(RoundHalfEven(mm.width() * 10), RoundHalfEven(mm.height() * 10));
    const QMargins p = printer.Margins;
    TDeviceCaps caps;
    caps.ResolutionX = printer.ResolutionX;
    caps.ResolutionY = printer.ResolutionY;
    QMargins margins = p;
    if (mode.Orientation == dmOrientLandscape) {
        caps.PhysicalWidth = TenthsToPixels(tenths.height(), printer.ResolutionX);
        caps.PhysicalHeight = TenthsToPixels(tenths.width(), printer.ResolutionY);
        if (printer.LandscapeRotation == 270)
            margins = QMargins(p.bottom(), p.left(), p.top(), p.right());
        else
            margins = QMargins(p.top(), p.right(), p.bottom(), p.left());
    } else {
        caps.PhysicalWidth = TenthsToPixels(tenths.width(), printer.ResolutionX);
        caps.PhysicalHeight = TenthsToPixels(tenths.height(), printer.ResolutionY);
    }
    caps.PhysicalOffsetX = margins.left();
    caps.PhysicalOffsetY = margins.top();
    caps.PrintableWidth = caps.PhysicalWidth - margins.left() - margins.right();
    caps.PrintableHeight = caps.PhysicalHeight - margins.top() - margins.bottom();
    caps.PrintableWidthMM = RoundHalfEven(caps.PrintableWidth * 25.4 / caps.ResolutionX);
    caps.PrintableHeightMM = RoundHalfEven(caps.PrintableHeight * 25.4 / caps.ResolutionY);
    return caps;
}

TFakePrinterBackend& UseFakePrinters(QList<TFakePrinter> printers)
{
    auto backend = std::make_unique<TFakePrinterBackend>();
    TFakePrinterBackend& installed = *backend;
    backend->DefaultName = printers.isEmpty() ? QString() : printers.first().Name;
    backend->Printers = std::move(printers);
    SetOskPrinterBackend(std::move(backend));
    return installed;
}
