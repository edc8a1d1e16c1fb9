#pragma once
// The program's printer object: names and selects printers, holds the settings of the
// current one (orientation, paper, copies), reports the sheet geometry in the measure unit
// and runs print jobs whose drawing is measured from the physical corner of the paper.
// There is one instance, OskPrinter(); the system's printing is reached through a backend.

#include "base/rect_helpers.h"
#include "platform/filer/exceptions.h"
#include "printing/printer_backend.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;
class TPrinter;

class EPrinter : public Exception {
public:
    using Exception::Exception;
    // A job's failure names the printer it went to: a one-off print on another printer has
    // given the preferred one back by the time the message shows.
    EPrinter(const QString& message, const QString& printer)
        : Exception(message)
        , m_printer(printer)
    {
    }
    // Empty where the failure belongs to no job.
    const QString& Printer() const { return m_printer; }

private:
    QString m_printer;
};

// The fixed messages; the program-wide handler compares two of them literally.
inline const QString SPrinterNotPrinting = QStringLiteral("Der Drucker druckt aktuell nicht");
inline const QString SPrinterPrinting = QStringLiteral("Druckvorgang läuft");
inline const QString SPrinterNoDeviceMode
    = QStringLiteral("Operation auf ausgewähltem Drucker nicht verfügbar");
inline const QString SPrinterInvalid = QStringLiteral("Ausgewählter Drucker ist ungültig");
inline const QString SPrinterIndexError = QStringLiteral("Druckerindex außerhalb des zulässigen Bereichs");
inline const QString SPrinterNoDefault = QStringLiteral("Zur Zeit ist kein Standard-Drucker gewählt");
// A printer that writes a file could not write it.
inline const QString SPrinterFileError
    = QStringLiteral("Die Druckausgabe in die Datei \"%1\" ist fehlgeschlagen");

// One entry of the printer list.
class TPrinterDevice {
public:
    TPrinterDevice(const QString& driver, const QString& device, const QString& port)
        : Driver(driver)
        , Device(device)
        , Port(port)
    {
    }
    // Device names equal and this entry's port empty or equal; the driver is not compared.
    bool IsEqual(const QString& driver, const QString& device, const QString& port) const;

    QString Driver;
    QString Device;
    QString Port;
};

// Measure units of the printer object's sizes.
enum : int {
    muPixels = 0, // device pixels, no mapping
    muThousandthsInch = 1,
    muTenthsMM = 2,
    muHundredthsMM = 3,
};

enum class TPrinterState { None, Information, Device };

// The window and viewport extents of one axis of the page mapping: 10 x units per inch and
// 10 x resolution, halved together while either exceeds 32767.
struct TPageMappingExtents {
    int Window = 0;
    int Viewport = 0;
};
TPageMappingExtents PageMappingExtents(int unitsPerInch, int resolution);

// The printer's canvas: a painter on the current page in measure units from the paper's
// corner, and the font that text drawn on it uses.
class TPrinterCanvas {
public:
    explicit TPrinterCanvas(TPrinter& printer);

    TPrinter& Printer;
    QFont Font;
    int FontPoints = 10;

    // Before drawing on the canvas: raises outside a job and carries out a pending page break.
    QPainter& Changing();
};

// How the sheet of a card printed on both faces is turned on a printer, as the user chose in
// the set-up; kept per printer.
enum TDuplexChoice : int {
    dcAutomatic = 0, // the printer turns it as the card kind needs, where it prints both sides
    dcByHand = 1, // the user turns it, asked before the back
    dcLongEdge = 2, // the printer turns it over its long edge
    dcShortEdge = 3, // over its short edge
};
inline const QString DuplexChoiceSection = QStringLiteral("Drucker\\Beidseitiger Druck");
int DuplexChoiceOf(const QString& printer);
void SetDuplexChoiceOf(const QString& printer, int choice);

// Asked for the output file of a printer that writes one; the job title is the suggestion.
// An empty answer abandons the job.
using TOutputFileRequest = std::function<QString(const QString& title)>;

class TPrinter {
public:
    explicit TPrinter(std::unique_ptr<TPrinterBackend> backend);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Printer list and choice.
    const QStringList& GetPrinters();
    // Lists the printers anew; the current one stays chosen while it exists, else the default
    // printer is chosen on next use. Nothing while a job is open or the printing service does
    // not answer.
    void RefreshPrinterList();
    bool ServiceAnswers() { return m_backend->ServiceAnswers(); }
    const TPrinterDevice& GetPrinterDevice(int index);
    int GetPrinterIndex();
    void SetPrinterIndex(int index);
    void SetPrinterByName(const QString& name);
    QString GetPrinterName();
    // The current entry and its settings; false when it has none.
    bool GetPrinter(QString& device, QString& driver, QString& port, TDeviceMode& mode);
    // Selects a printer, with the given settings or, without them, the driver's defaults.
    void SetPrinter(
        const QString& device, const QString& driver, const QString& port, const TDeviceMode* mode = nullptr);
    bool HasDeviceMode() const { return m_hasDeviceMode; }
    // Selects the default printer when none is chosen; true when the current printer can be
    // used. False, without raising, when no printer is installed.
    bool IsAvailable();

    // Settings of the current printer.
    int GetOrientation(); // 0 portrait, 1 landscape
    void SetOrientation(int orientation);
    void SetPaperSize(int paperCode);
    void SetUserPaperSize(int width, int length); // tenths of a millimetre
    void SetPaperFormat(int index); // a row of the paper table
    void SetCopies(int copies);
    void SetDuplex(int duplex); // TDuplex, for the next job
    // Whether the current printer prints both sides of a sheet in one pass.
    bool CanDuplex();
    bool CanDuplexOf(const QString& device) { return m_backend->CanDuplex(device); }
    // The driver's default settings of any listed printer; false when it has none.
    bool DefaultModeOf(const QString& device, TDeviceMode& mode);
    void ApplyDocumentProperties();
    void RefreshCapabilities() { ReadCapabilities(); }
    void ReadCapabilities();

    // Measure unit and margins.
    int GetMeasureUnit() const { return m_measureUnit; }
    void SetMeasureUnit(int unit);
    int GetUnitsPerInch() const { return m_unitsPerInch; }
    void SetMargins(int left, int top, int right, int bottom);
    void SetMarginLeft(int value);
    void SetMarginTop(int value);
    void SetMarginRight(int value);
    void SetMarginBottom(int value);
    TRect GetUserArea() const { return m_userArea; }

    // Conversions.
    int GetPageWidth() const { return DeviceToUnitsX(m_caps.PhysicalWidth); }
    int GetPageHeight() const { return DeviceToUnitsY(m_caps.PhysicalHeight); }
    int DeviceToUnitsX(int pixels) const;
    int DeviceToUnitsY(int pixels) const;
    double UnitsToDeviceX(int units) const;
    double UnitsToDeviceY(int units) const;
    int MillimetresToDeviceX(double mm) const;
    int MillimetresToDeviceY(double mm) const;

    // What the rest of the program reads.
    int GetPaperWidth() const { return m_paperWidth; } // tenths of a millimetre, always
    int GetPaperHeight() const { return m_paperHeight; }
    // The four unprintable margins as Left, Top, Right, Bottom, in units and in device pixels.
    TRect GetUnprintableMargins() const { return m_marginUnits; }
    TRect GetUnprintableMarginsPixels() const { return m_marginPixels; }
    TRect GetPrintableRect() const { return m_printableRect; } // measure units
    const TDeviceCaps& GetDeviceCaps() const { return m_caps; }
    int GetResolutionX() const { return m_caps.ResolutionX; }
    int GetResolutionY() const { return m_caps.ResolutionY; }
    double GetPixelsPerMMX() const { return m_pixelsPerMMX; }
    double GetPixelsPerMMY() const { return m_pixelsPerMMY; }
    int GetLandscapeRotation() const { return m_facts.LandscapeRotation; }
    bool CanCopy() const { return m_mode.CanCopy && m_hasDeviceMode; }
    bool CanOrient() const { return m_mode.CanOrient && m_hasDeviceMode; }
    bool CanCollate() const { return m_mode.CanCollate && m_hasDeviceMode; }
    const QList<TNamedCode>& GetPaperNames() const { return m_paperNames; }
    const QList<TNamedCode>& GetKnownPapers() const { return m_knownPapers; }
    const QList<TNamedCode>& GetBinNames() const { return m_facts.Bins; }
    const QList<TDriverPaper>& GetDriverPapers() const { return m_facts.Papers; }
    const QList<TNamedCode>& GetMediaNames() const { return m_facts.Media; }
    const QList<int>& GetFoundFormats() const { return m_foundFormats; }

    // Print job.
    QString Title;
    void SetOutputFileRequest(TOutputFileRequest request) { m_outputFileRequest = std::move(request); }
    // Whether the current printer writes a file (asked for when a job starts).
    bool WritesToFile();
    void BeginDoc();
    void NewPage(bool immediate);
    void EndDoc();
    bool GetPrinting() const { return m_printing; }
    bool GetAborted() const { return m_aborted; }
    int GetPageNumber() const { return m_pageNumber; }
    void SetFontSize(int points);
    void CheckPrinting(bool expected) const;

    // Handles.
    TPrinterCanvas& GetCanvas();
    QPaintDevice* GetHandle();
    TPrinterState GetState() const { return m_state; }
    void SetState(TPrinterState state);
    // The painter of the open job, mapped to device pixels from the paper's corner.
    QPainter& JobPainter();

private:
    friend class TPrinterCanvas;

    void BuildPrinterList();
    void SelectDefaultPrinter();
    void EnsurePrinterChosen();
    void RequireDeviceMode();
    void CreateContext();
    const TPrinterDevice& CurrentDevice() const;
    void ReadDriverFacts();
    void ComputeMarginUnits();
    QPainter& CurrentPainter();
    void SetupPageMapping();
    void CarryOutPageBreak();
    QString AskOutputFile();
    void StartAbandonedJob();
    [[noreturn]] void ThrowOutputFailure(const QString& outputFile);
    // Runs a step of a job; a failure it raises is given the name of the printer it went to.
    void NamingThePrinter(const std::function<void()>& step);
    void BeginDocUnnamed();
    void CarryOutPageBreakUnnamed();
    void EndDocUnnamed();
    int ToUnits(int pixels, int resolution) const;

    std::unique_ptr<TPrinterBackend> m_backend;
    std::unique_ptr<TPrinterCanvas> m_canvas;
    int m_pageNumber = 0;
    bool m_listBuilt = false;
    QStringList m_printerNames;
    QList<TPrinterDevice> m_printerDevices;
    int m_printerIndex = -1;
    bool m_printing = false;
    bool m_aborted = false;
    TPrinterState m_state = TPrinterState::None;
    std::unique_ptr<TPrinterContext> m_context;
    TDeviceMode m_mode;
    bool m_hasDeviceMode = false;
    bool m_pageBreakPending = false;
    double m_pixelsPerMMX = 300 / 25.4;
    double m_pixelsPerMMY = 300 / 25.4;
    TRect m_userArea;
    int m_measureUnit = muPixels;
    int m_unitsPerInch = 1;
    int m_userMarginLeft = 0;
    int m_userMarginTop = 0;
    int m_userMarginRight = 0;
    int m_userMarginBottom = 0;
    TDeviceCaps m_caps;
    int m_paperWidth = 0;
    int m_paperHeight = 0;
    TRect m_marginPixels;
    TRect m_marginUnits;
    TRect m_printableRect;
    TDriverFacts m_facts;
    QList<TNamedCode> m_paperNames;
    QList<TNamedCode> m_knownPapers;
    QList<int> m_foundFormats;
    TOutputFileRequest m_outputFileRequest;
    QString m_outputFile; // of the running job; empty for a printer
    // An abandoned job draws into this instead of the printer.
    QImage m_abandonedSurface;
    std::unique_ptr<QPainter> m_abandonedPainter;
};

// The program's printer object, made on first use with the system's printers.
TPrinter& OskPrinter();
// Replaces the program's printer object by one on the given backend (tests of the views and
// dialogs run on a fake).
void SetOskPrinterBackend(std::unique_ptr<TPrinterBackend> backend);

// The file question every printer object asks when it has none of its own (SetOutputFileRequest);
// the application installs its save dialog at start, so replaced printer objects ask it too.
void SetDefaultOutputFileRequest(TOutputFileRequest request);

// TPrinter::IsAvailable of the program's printer object.
bool IsPrinterAvailable();

// Selects the printers in list order and stops at the first usable one whose name does not
// contain "fax"; false when none qualifies (the last one tried stays selected).
bool HasNonFaxPrinter();
bool HasNonFaxPrinter(TPrinter& printer);
