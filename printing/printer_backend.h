#pragma once
// What the printer object needs of the system's printing: the installed printers, the
// settings of a printer (our device mode), what its driver offers, and a context on which
// the metrics are read and a job is drawn. Two implementations: Qt over CUPS for real use
// and a fake with fixed metrics for tests.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QPaintDevice;
class QPainter;

// Windows paper code for a size set by width and length.
inline constexpr int PaperCodeCustom = 0;
// Papers of a driver that have no standard code are numbered from here, in the driver's order.
inline constexpr int DriverPaperCodeBase = 1000;

enum : int {
    dmOrientPortrait = 1,
    dmOrientLandscape = 2,
};

// Printing on both sides of the sheet, as the printer turns it.
enum TDuplex : int {
    dxSimplex = 0,
    dxLongEdge = 1,
    dxShortEdge = 2,
};

// The settings of one printer that a job and the metrics depend on.
struct TDeviceMode {
    int Orientation = dmOrientPortrait;
    int PaperCode = 9; // Windows paper code; PaperCodeCustom uses PaperWidth and PaperLength
    int PaperWidth = 0; // tenths of a millimetre, portrait
    int PaperLength = 0;
    int Copies = 1;
    bool Collate = false;
    int Duplex = 0; // TDuplex
    // The printer's own options (tray, quality, ...) as name, value, name, value ...
    QStringList Options;
    // What the driver lets a caller change.
    bool CanCopy = true;
    bool CanOrient = true;
    bool CanCollate = true;
};

// One installed printer as the system lists it.
struct TPrinterEntry {
    QString Device;
    QString Driver;
    QString Port;
};

struct TNamedCode {
    QString Name;
    int Code = 0;
};

struct TDriverPaper {
    QString Name;
    int Code = 0;
    QSize Size; // tenths of a millimetre, portrait
};

// The fixed facts of a printer's driver.
struct TDriverFacts {
    int LandscapeRotation = 90; // 0 (no landscape), 90 or 270
    QList<TNamedCode> Bins;
    QList<TDriverPaper> Papers;
    QList<TNamedCode> Media;
};

// The device's metrics for the current settings, in device pixels unless named otherwise.
struct TDeviceCaps {
    int Technology = 2; // raster printer
    int ResolutionX = 300; // dots per inch
    int ResolutionY = 300;
    int PhysicalWidth = 0; // the whole sheet, in the current orientation
    int PhysicalHeight = 0;
    int PrintableWidthMM = 0;
    int PrintableHeightMM = 0;
    int PrintableWidth = 0;
    int PrintableHeight = 0;
    int PhysicalOffsetX = 0; // corner of the printable area from the sheet's corner
    int PhysicalOffsetY = 0;
    int ColorBits = 24;
    int Colors = -1; // -1 for more than 256 colours
};

// A printer opened with a device mode: its information context, and, once a document has
// been started, its device context. Painting origin is the sheet's corner, in device pixels.
class TPrinterContext {
public:
    virtual ~TPrinterContext() = default;
    virtual TDeviceCaps Caps() const = 0;
    // For metrics (fonts, resolution); the job's device while a document is open.
    virtual QPaintDevice* Device() = 0;
    // Starts the document with its first page; false when the device refuses it.
    virtual bool StartDoc(const QString& title, const QString& outputFile) = 0;
    // The painter of the open document; none before StartDoc.
    virtual QPainter* Painter() = 0;
    // Ends the current page and starts the next; false with a Failure when the output cannot
    // take more, and the job is then abandoned.
    virtual bool NewPage() = 0;
    // Ends the last page and the document; false when the output could not be finished.
    virtual bool EndDoc() = 0;
    // Abandons the open document without output.
    virtual void AbortDoc() = 0;
    // Why StartDoc, NewPage or EndDoc failed, for the user, naming the printer or the file;
    // empty when the device gave no reason.
    virtual QString Failure() const { return QString(); }
};

class TPrinterBackend {
public:
    virtual ~TPrinterBackend() = default;
    virtual QList<TPrinterEntry> EnumPrinters() = 0;
    // Empty when the system names none.
    virtual QString DefaultPrinterName() = 0;
    // The driver's default settings; false when the printer cannot be used.
    virtual bool DefaultDeviceMode(const QString& device, TDeviceMode& mode) = 0;
    virtual TDriverFacts DriverFacts(const QString& device) = 0;
    // A new information context; none when the printer refuses the settings.
    virtual std::unique_ptr<TPrinterContext> CreateContext(const QString& device, const TDeviceMode& mode)
        = 0;
    // Why CreateContext gave none, naming the printer; empty when the system says nothing.
    virtual QString ContextFailure(const QString& /*device*/) { return QString(); }
    // Printers that write a file ask for its name when a job starts.
    virtual bool WritesToFile(const QString& device) = 0;
    // Whether the printer prints both sides of a sheet in one pass.
    virtual bool CanDuplex(const QString& device) = 0;
    // Whether the system's printing service answers; while it does not, its printers are
    // missing from the list only for the moment.
    virtual bool ServiceAnswers() { return true; }
};

class QPageSize;

// The sheet a device mode asks for, portrait. A custom size or a code of the driver's own
// list comes from there; other codes are the system's standard sizes; anything unknown or
// empty gives A4.
QPageSize PageSizeOfMode(const TDeviceMode& mode, const QList<TDriverPaper>& papers);
