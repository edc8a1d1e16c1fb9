#pragma once
// The system's printers through Qt (CUPS), and beside them a printer that writes PDF files,
// so that a machine without a printer still prints.

#include "printing/printer_backend.h"

#include <QtGlobal>

#include <memory>

class QPrinter;

// Always the last entry of the printer list.
inline const QString PdfFilePrinterName = QStringLiteral("PDF-Datei");

// Where a printer turns the sheet for landscape: 90 degrees unless the setting of that printer
// (registry section "Drucker\Querformat-Drehung", value named after the printer) says 270.
inline const QString LandscapeRotationSection = QStringLiteral("Drucker\\Querformat-Drehung");

class TQtPrinterBackend final : public TPrinterBackend {
public:
    TQtPrinterBackend();
    ~TQtPrinterBackend() override;

    QList<TPrinterEntry> EnumPrinters() override;
    QString DefaultPrinterName() override;
    bool DefaultDeviceMode(const QString& device, TDeviceMode& mode) override;
    TDriverFacts DriverFacts(const QString& device) override;
    std::unique_ptr<TPrinterContext> CreateContext(const QString& device, const TDeviceMode& mode) override;
    QString ContextFailure(const QString& device) override;
    bool WritesToFile(const QString& device) override;
    bool CanDuplex(const QString& device) override;
    bool ServiceAnswers() override;

private:
    QPrinter& Printer();
    bool SelectDevice(const QString& device);

    // The one printer of the program, set up anew for every context.
    std::unique_ptr<QPrinter> m_printer;
};

// How much of a PDF job Qt's writer writes as one part before the part is compacted into the
// job's file and the next part begins: a number of pages, or the first page break after the
// part's file reached a size. A part whose file passes MaxBytes (a single page that large) could
// not be read back: Qt's writer keeps its offsets in 32 bits. Tests lower them.
struct TPdfPartLimits {
    int Pages = 1000;
    qint64 Bytes = qint64(256) << 20;
    qint64 MaxBytes = 0x7FFFFFFF;
};
TPdfPartLimits& PdfPartLimits();

std::unique_ptr<TPrinterBackend> CreateSystemPrinterBackend();
