#pragma once
// A printer backend with fixed metrics for tests: its printers draw into pictures of the whole
// sheet, one per page, or into a PDF file named when the job starts.

#include "printing/printer_backend.h"

#include <QImage>
#include <QList>
#include <QMargins>

struct TFakePrinter {
    QString Name;
    bool Usable = true; // the driver gives settings
    bool Refuses = false; // every information or device context fails
    int ResolutionX = 100;
    int ResolutionY = 100;
    QMargins Margins; // unprintable, in portrait, device pixels
    int LandscapeRotation = 90; // 90: the portrait sheet turned counter-clockwise, 270 clockwise
    QList<TDriverPaper> Papers = StandardPapers();
    TDeviceMode Defaults;
    bool WritesPdf = false;
    bool Duplex = false; // prints both sides in one pass
    // Why the queue refuses a job when it starts, or when it is handed over; empty: it takes it.
    QString RefusesJob;
    QString RefusesSubmission;

    // A5, A4, A3, Letter as the common drivers list them.
    static QList<TDriverPaper> StandardPapers();
};

class TFakePrinterBackend final : public TPrinterBackend {
public:
    QList<TFakePrinter> Printers;
    QString DefaultName;
    // The printing service does not answer: the list holds only what writes files.
    bool ServiceDown = false;
    // Of the last job on a picture printer: the finished pages at the printer's resolution.
    QList<QImage> Pages;
    QString LastTitle;
    TDeviceMode LastJobMode;
    // Jobs handed over in full, and their page counts.
    QList<int> SubmittedPages;

    QList<TPrinterEntry> EnumPrinters() override;
    QString DefaultPrinterName() override { return DefaultName; }
    bool DefaultDeviceMode(const QString& device, TDeviceMode& mode) override;
    TDriverFacts DriverFacts(const QString& device) override;
    std::unique_ptr<TPrinterContext> CreateContext(const QString& device, const TDeviceMode& mode) override;
    bool WritesToFile(const QString& device) override;
    bool CanDuplex(const QString& device) override;
    bool ServiceAnswers() override { return !ServiceDown; }

    // The metrics the fake reports for a printer and its settings.
    static TDeviceCaps CapsFor(const TFakePrinter& printer, const TDeviceMode& mode);

private:
    const TFakePrinter* Find(const QString& device) const;
};

// Makes a fake backend of these printers the program's, the first one its default; the program's
// printer owns it, the test keeps the reference.
TFakePrinterBackend& UseFakePrinters(QList<TFakePrinter> printers);
