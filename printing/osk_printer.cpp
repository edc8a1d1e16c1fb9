/*
 * Chooses a printer, reads its page geometry and runs print jobs on it, with the driver work left
 * to a TPrinterBackend. Selecting a printer or changing the paper drops the current context and
 * reads the capabilities again, from which margins, unit conversions and the painter's scale
 * follow. A job runs from BeginDoc through drawing and NewPage to EndDoc; m_printing bars changes
 * of printer and paper meanwhile. The canvas carries out a postponed page break before it hands
 * out the painter. One program-wide TPrinter is made on first use.
 */
#include "printing/osk_printer.h"

#include "base/rounding.h"
#include "base/settings_storage.h"
#include "platform/system/registry_store.h"
#include "printing/paper_formats.h"
#include "printing/qt_printer_backend.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>

#include <cstdlib>

namespace {

// The hourglass while the driver is asked, restored also when it raises.
class TWaitCursor {
public:
    TWaitCursor()
        : m_active(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        // Without a QGuiApplication, as in a console program, there is no cursor to override. The
        // answer is kept in m_active, so each override gets exactly one restore.
        if (m_active)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time, since overrides form a stack.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool m_active;
};

// Painting goes on while pages are spooled, but no command runs in the middle of a job.
void ProcessPendingMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Units in one inch of 25.4 mm: 254 tenths or 2540 hundredths of a millimetre. Other units get 1,
// which keeps divisions by the result defined; pixels are passed through by the conversions before
// this number is used.
int UnitsPerInchOf(int unit)
{
    switch (unit) {
    case muThousandthsInch:
        return 1000;
    case muTenthsMM:
        return 254;
    case muHundredthsMM:
        return 2540;
    default:
        return 1;
    }
}

} // namespace

// The driver plays no part in the match. An entry stored without a port matches a request for any
// port, while an entry with a port needs the same one.
bool TPrinterDevice::IsEqual(const QString& driver, const QString& device, const QString& port) const
{
    Q_UNUSED(driver);
    return Device == device && (Port.isEmpty() || Port == port);
}

// Takes ten inches in logical units and in device pixels and halves both together until each fits
// a signed 16-bit range, which leaves their ratio as it was. With 2540 units and 4800 dpi, 25400
// and 48000 become 12700 and 24000.
TPageMappingExtents PageMappingExtents(int unitsPerInch, int resolution)
{
    long long window = 10LL * unitsPerInch;
    long long viewport = 10LL * resolution;
    while (window > 32767 || viewport > 32767) {
        window /= 2;
        viewport /= 2;
    }
    return { static_cast<int>(window), static_cast<int>(viewport) };
}

// ---- canvas -----------------------------------------------------------------------------------

TPrinterCanvas::TPrinterCanvas(TPrinter& printer)
    : Printer(printer)
{
    Font.setPointSize(FontPoints);
}

// Every drawing passes through here for its painter, which is why a deferred page break can wait
// until something is really drawn. Raises outside a job.
QPainter& TPrinterCanvas::Changing()
{
    Printer.CheckPrinting(true);
    if (Printer.m_pageBreakPending) {
        // Cleared before the break is carried out, so a break that raises is not tried again by
        // the next drawing.
        Printer.m_pageBreakPending = false;
        Printer.CarryOutPageBreak();
    }
    QPainter& painter = Printer.CurrentPainter();
    // Font can be changed between two drawings, so it is handed to the painter each time.
    painter.setFont(Font);
    return painter;
}

// ---- printer list and choice ------------------------------------------------------------------

TPrinter::TPrinter(std::unique_ptr<TPrinterBackend> backend)
    : m_backend(std::move(backend))
{
}

// Ends a job still running. The error is swallowed because a destructor must not let it out, and
// the context is released while the backend that made it still exists.
TPrinter::~TPrinter()
{
    if (m_printing) {
        try {
            EndDoc();
        } catch (const EPrinter&) {
            // Nobody is left to tell.
        }
    }
    m_context.reset();
}

// Enumerates once and then keeps the result until RefreshPrinterList clears m_listBuilt. Both
// lists are filled in step: the same index means the same printer in names and devices.
void TPrinter::BuildPrinterList()
{
    if (m_listBuilt)
        return;
    QStringList names;
    QList<TPrinterDevice> devices;
    for (const TPrinterEntry& entry : m_backend->EnumPrinters()) {
        names.append(entry.Device);
        devices.append(TPrinterDevice(entry.Driver, entry.Device, entry.Port));
    }
    m_printerNames = std::move(names);
    m_printerDevices = std::move(devices);
    m_listBuilt = true;
}

// Enumerates again and looks the chosen printer up by device name, since its index may have moved.
// Entries that SetPrinter had added on its own are dropped unless the system lists them now. Does
// nothing during a job.
void TPrinter::RefreshPrinterList()
{
    // A printing service that does not answer lists no printer; they are not gone for that.
    if (m_printing || !m_listBuilt || !m_backend->ServiceAnswers())
        return;
    const QString current = m_printerIndex >= 0 ? m_printerDevices[m_printerIndex].Device : QString();
    m_listBuilt = false;
    BuildPrinterList();
    if (m_printerIndex < 0)
        return;
    // -1 stands for no choice; EnsurePrinterChosen then selects the default printer when one is
    // next needed.
    m_printerIndex = -1;
    for (int i = 0; i < m_printerDevices.size(); ++i) {
        if (m_printerDevices[i].Device == current) {
            m_printerIndex = i;
            return;
        }
    }
    // The chosen printer is gone: the default printer takes its place on next use.
    SetState(TPrinterState::None);
    // The mode belonged to the printer that is gone and must not be used for its successor.
    m_hasDeviceMode = false;
}

const QStringList& TPrinter::GetPrinters()
{
    BuildPrinterList();
    return m_printerNames;
}

const TPrinterDevice& TPrinter::GetPrinterDevice(int index)
{
    BuildPrinterList();
    if (index < 0 || index >= m_printerDevices.size())
        throw EPrinter(SPrinterIndexError);
    return m_printerDevices[index];
}

// The reference points into the list, which a rebuild or an added printer can move, so it should
// not be held across either.
const TPrinterDevice& TPrinter::CurrentDevice() const
{
    if (m_printerIndex < 0 || m_printerIndex >= m_printerDevices.size())
        throw EPrinter(SPrinterInvalid);
    return m_printerDevices[m_printerIndex];
}

void TPrinter::SelectDefaultPrinter()
{
    BuildPrinterList();
    if (m_printerDevices.isEmpty())
        throw EPrinter(SPrinterNoDefault);
    // Without a default that is listed, the first printer serves.
    const QString name = m_backend->DefaultPrinterName();
    // Stays 0 when the system names no default or names one that is not listed.
    int found = 0;
    for (int i = 0; i < m_printerDevices.size() && !name.isEmpty(); ++i) {
        if (m_printerDevices[i].Device == name) {
            found = i;
            break;
        }
    }
    // A copy, because SetPrinter takes its strings by reference and may append to the very list
    // they come from.
    const TPrinterDevice entry = m_printerDevices[found];
    SetPrinter(entry.Device, entry.Driver, entry.Port);
}

void TPrinter::EnsurePrinterChosen()
{
    if (m_printerIndex == -1)
        SelectDefaultPrinter();
}

int TPrinter::GetPrinterIndex()
{
    EnsurePrinterChosen();
    return m_printerIndex;
}

// -1 selects the default printer; any other index outside the list raises. SetPrinter looks the
// entry up again and takes the first match, so of two equal entries the earlier one ends up
// chosen.
void TPrinter::SetPrinterIndex(int index)
{
    CheckPrinting(false);
    BuildPrinterList();
    if (index == -1) {
        SelectDefaultPrinter();
        return;
    }
    const TPrinterDevice entry = GetPrinterDevice(index);
    m_printerIndex = index;
    SetPrinter(entry.Device, entry.Driver, entry.Port);
}

// An unknown name gives index -1 and with it the default printer. The name is compared with the
// displayed list, where an added printer can carry its port.
void TPrinter::SetPrinterByName(const QString& name)
{
    SetPrinterIndex(GetPrinters().indexOf(name));
}

QString TPrinter::GetPrinterName()
{
    EnsurePrinterChosen();
    return m_printerNames[m_printerIndex];
}

// Returns whether a device mode exists; without one, mode is left as the caller passed it.
bool TPrinter::GetPrinter(QString& device, QString& driver, QString& port, TDeviceMode& mode)
{
    EnsurePrinterChosen();
    const TPrinterDevice& entry = CurrentDevice();
    device = entry.Device;
    driver = entry.Driver;
    port = entry.Port;
    if (m_hasDeviceMode)
        mode = m_mode;
    return m_hasDeviceMode;
}

// The central step of each printer choice: takes over the mode or asks the driver for its default,
// finds or adds the list entry, and reads the capabilities anew. Raises while a job runs.
void TPrinter::SetPrinter(
    const QString& device, const QString& driver, const QString& port, const TDeviceMode* mode)
{
    CheckPrinting(false);
    BuildPrinterList();
    m_hasDeviceMode = mode != nullptr;
    if (mode)
        m_mode = *mode;
    // The old context was made for the previous printer and mode, so the next use must create
    // another.
    SetState(TPrinterState::None);

    int index = -1;
    for (int i = 0; i < m_printerDevices.size(); ++i) {
        if (m_printerDevices[i].IsEqual(driver, device, port)) {
            index = i;
            break;
        }
    }
    // A printer the system does not list is added, so that stored settings can still name it.
    // Device \"Laser\" on port \"LPT1\" appears as \"Laser an LPT1\"; without a port the device
    // name stands alone.
    if (index == -1) {
        m_printerDevices.append(TPrinterDevice(driver, device, port));
        m_printerNames.append(port.isEmpty() ? device : QStringLiteral("%1 an %2").arg(device, port));
        index = static_cast<int>(m_printerDevices.size()) - 1;
    }
    m_printerIndex = index;

    // If the driver gives no default either, m_hasDeviceMode stays false, IsAvailable answers
    // false and ReadCapabilities leaves the old figures untouched.
    if (!m_hasDeviceMode) {
        TDeviceMode defaults;
        if (m_backend->DefaultDeviceMode(device, defaults)) {
            m_mode = defaults;
            m_hasDeviceMode = true;
        }
    }
    ReadCapabilities();
}

// Can select the default printer as a side effect. That selection reads the capabilities and comes
// back here, but by then the index is set, so the recursion ends at the last line.
bool TPrinter::IsAvailable()
{
    if (m_printerIndex == -1) {
        BuildPrinterList();
        if (m_printerDevices.isEmpty())
            return false;
        SelectDefaultPrinter();
    }
    return m_hasDeviceMode;
}

// ---- settings ---------------------------------------------------------------------------------

void TPrinter::RequireDeviceMode()
{
    EnsurePrinterChosen();
    if (!m_hasDeviceMode)
        throw EPrinter(SPrinterNoDeviceMode);
}

int TPrinter::GetOrientation()
{
    RequireDeviceMode();
    // Anything other than portrait counts as landscape and gives 1.
    return m_mode.Orientation != dmOrientPortrait ? 1 : 0;
}

void TPrinter::SetOrientation(int orientation)
{
    CheckPrinting(false);
    RequireDeviceMode();
    m_mode.Orientation = orientation != 0 ? dmOrientLandscape : dmOrientPortrait;
    ApplyDocumentProperties();
}

void TPrinter::SetPaperSize(int paperCode)
{
    CheckPrinting(false);
    RequireDeviceMode();
    m_mode.PaperCode = paperCode;
    ApplyDocumentProperties();
}

void TPrinter::SetUserPaperSize(int width, int length)
{
    CheckPrinting(false);
    RequireDeviceMode();
    if (width <= 0 || length <= 0)
        return; // no sheet of no size
    // The custom code goes together with the two sizes; both are set before the context is made
    // again.
    m_mode.PaperCode = PaperCodeCustom;
    m_mode.PaperWidth = width;
    m_mode.PaperLength = length;
    ApplyDocumentProperties();
}

void TPrinter::SetPaperFormat(int index)
{
    // Row 0 knows no size: the paper stays as it is.
    if (index <= 0 || index >= PaperFormatCount)
        return;
    // Prefers the format's own paper code; a format without one (0) is set by its measurements.
    const int code = PaperFormatPaperCode(index);
    if (code != 0)
        SetPaperSize(code);
    else
        SetUserPaperSize(PaperFormatSizes[index].Width, PaperFormatSizes[index].Height);
}

void TPrinter::SetCopies(int copies)
{
    CheckPrinting(false);
    RequireDeviceMode();
    m_mode.Copies = qMax(1, copies); // the next device context takes it
}

void TPrinter::SetDuplex(int duplex)
{
    CheckPrinting(false);
    RequireDeviceMode();
    // Values outside the range are clamped to its ends. As with the copies, no context is renewed
    // here: BeginDoc makes a new one from the mode.
    m_mode.Duplex = qBound(int(dxSimplex), duplex, int(dxShortEdge));
}

bool TPrinter::CanDuplex()
{
    return IsAvailable() && m_backend->CanDuplex(CurrentDevice().Device);
}

bool TPrinter::DefaultModeOf(const QString& device, TDeviceMode& mode)
{
    return m_backend->DefaultDeviceMode(device, mode);
}

// A context keeps the mode it was created with, so a changed mode needs a new context, and the
// page size and margins are then read from that.
void TPrinter::ApplyDocumentProperties()
{
    SetState(TPrinterState::None); // the next handle is made with the new settings
    ReadCapabilities();
}

// ---- capabilities -----------------------------------------------------------------------------

void TPrinter::ReadDriverFacts()
{
    m_facts = m_backend->DriverFacts(CurrentDevice().Device);
    // This runs at each reading of the capabilities, so the lists start empty; otherwise papers
    // would pile up or remain from another printer.
    m_paperNames.clear();
    m_knownPapers.clear();
    m_foundFormats.clear();
    for (const TDriverPaper& paper : m_facts.Papers) {
        const TNamedCode named { paper.Name, paper.Code };
        m_paperNames.append(named);
        // Row 0 means that no known format has this size. Such a paper is listed by name only.
        const int row = FindPaperFormat(paper.Size.width(), paper.Size.height());
        if (row == 0)
            continue;
        m_knownPapers.append(named);
        // Several driver papers can have the same size, such as one sheet from different trays.
        // All of them go into m_knownPapers, but their format row is noted once.
        if (!m_foundFormats.contains(row))
            m_foundFormats.append(row);
    }
}

// Refreshes everything derived from the printer and mode: papers, resolution, sheet size, margins
// and the user's area. Without a device mode it returns at once and the former values stay.
void TPrinter::ReadCapabilities()
{
    if (!IsAvailable())
        return;
    const TWaitCursor wait;
    ReadDriverFacts();
    // Makes sure that m_context exists before its capabilities are read; during a job this is the
    // job's own context.
    GetHandle();
    m_caps = m_context->Caps();
    // The resolution is a divisor in the conversions below, so a driver reporting 0 must not get
    // through.
    m_caps.ResolutionX = qMax(1, m_caps.ResolutionX);
    m_caps.ResolutionY = qMax(1, m_caps.ResolutionY);

    // Sheet size in tenths of a millimetre, whatever the measure unit: 4960 pixels at 600 dpi are
    // 2099.7 and become 2100.
    m_paperWidth = RoundHalfEven(double(m_caps.PhysicalWidth) / m_caps.ResolutionX * 254);
    m_paperHeight = RoundHalfEven(double(m_caps.PhysicalHeight) / m_caps.ResolutionY * 254);
    // The system gives the margins in the current orientation already: no swap for landscape.
    m_marginPixels.Left = m_caps.PhysicalOffsetX;
    m_marginPixels.Top = m_caps.PhysicalOffsetY;
    // What is left of the sheet after the left offset and the printable width; the bottom margin
    // is found the same way.
    m_marginPixels.Right = m_caps.PhysicalWidth - m_caps.PhysicalOffsetX - m_caps.PrintableWidth;
    m_marginPixels.Bottom = m_caps.PhysicalHeight - m_caps.PhysicalOffsetY - m_caps.PrintableHeight;
    ComputeMarginUnits();

    m_pixelsPerMMX = m_caps.ResolutionX / 25.4;
    m_pixelsPerMMY = m_caps.ResolutionY / 25.4;
    // Right and bottom margins are kept as distances from the edge, so their coordinates change
    // with the page size and are worked out again.
    m_userArea.Right = GetPageWidth() - m_userMarginRight;
    m_userArea.Bottom = GetPageHeight() - m_userMarginBottom;
}

// Rounds to the nearest unit, whereas DeviceToUnitsX and DeviceToUnitsY truncate: 118 pixels at
// 600 dpi in tenths of a millimetre are 49.95, which gives 50 here and 49 there.
int TPrinter::ToUnits(int pixels, int resolution) const
{
    if (m_measureUnit == muPixels)
        return pixels;
    return RoundHalfEven(double(pixels) / resolution * m_unitsPerInch);
}

void TPrinter::ComputeMarginUnits()
{
    m_marginUnits.Left = ToUnits(m_marginPixels.Left, m_caps.ResolutionX);
    m_marginUnits.Top = ToUnits(m_marginPixels.Top, m_caps.ResolutionY);
    m_marginUnits.Right = ToUnits(m_marginPixels.Right, m_caps.ResolutionX);
    m_marginUnits.Bottom = ToUnits(m_marginPixels.Bottom, m_caps.ResolutionY);
    // The sheet in the same unit as the margins (tenths of a millimetre: the paper size).
    const int width = ToUnits(m_caps.PhysicalWidth, m_caps.ResolutionX);
    const int height = ToUnits(m_caps.PhysicalHeight, m_caps.ResolutionY);
    // Right and bottom are coordinates measured from the sheet's top left corner, not the widths
    // of the margins.
    m_printableRect = { m_marginUnits.Left, m_marginUnits.Top, width - m_marginUnits.Right,
        height - m_marginUnits.Bottom };
}

// ---- measure unit and margins -----------------------------------------------------------------

void TPrinter::SetMeasureUnit(int unit)
{
    // Ignored during a job, because the painter's scale was set for the present unit; unknown
    // units are ignored too.
    if (m_printing || unit == m_measureUnit || unit < muPixels || unit > muHundredthsMM)
        return;
    // The user margins are turned into pixels while the old unit still holds and are converted
    // back after the change. Whole pixels cost a little: 100 tenths of a millimetre at 600 dpi are
    // 236 pixels, which come back as 999 hundredths.
    const double left = UnitsToDeviceX(m_userMarginLeft);
    const double top = UnitsToDeviceY(m_userMarginTop);
    const double right = UnitsToDeviceX(m_userMarginRight);
    const double bottom = UnitsToDeviceY(m_userMarginBottom);
    m_measureUnit = unit;
    m_unitsPerInch = UnitsPerInchOf(unit);
    ComputeMarginUnits();
    SetMargins(DeviceToUnitsX(RoundHalfEven(left)), DeviceToUnitsY(RoundHalfEven(top)),
        DeviceToUnitsX(RoundHalfEven(right)), DeviceToUnitsY(RoundHalfEven(bottom)));
}

void TPrinter::SetMargins(int left, int top, int right, int bottom)
{
    // Comes first because the right and bottom margins are subtracted from the current page size.
    ReadCapabilities();
    SetMarginLeft(left);
    SetMarginTop(top);
    SetMarginRight(right);
    SetMarginBottom(bottom);
}

void TPrinter::SetMarginLeft(int value)
{
    m_userMarginLeft = value;
    m_userArea.Left = value;
}

void TPrinter::SetMarginTop(int value)
{
    m_userMarginTop = value;
    m_userArea.Top = value;
}

void TPrinter::SetMarginRight(int value)
{
    // The margin itself is kept beside the coordinate, so that the coordinate can be worked out
    // again when the page size changes.
    m_userMarginRight = value;
    m_userArea.Right = GetPageWidth() - value;
}

void TPrinter::SetMarginBottom(int value)
{
    m_userMarginBottom = value;
    m_userArea.Bottom = GetPageHeight() - value;
}

int TPrinter::DeviceToUnitsX(int pixels) const
{
    if (m_measureUnit == muPixels)
        return pixels;
    // Multiplies before dividing to keep the precision, and in 64 bits because the product can
    // exceed an int. The division cuts off the fraction.
    return static_cast<int>(static_cast<long long>(pixels) * m_unitsPerInch / m_caps.ResolutionX);
}

int TPrinter::DeviceToUnitsY(int pixels) const
{
    if (m_measureUnit == muPixels)
        return pixels;
    return static_cast<int>(static_cast<long long>(pixels) * m_unitsPerInch / m_caps.ResolutionY);
}

// Returns the unrounded value, so that the caller decides when to round.
double TPrinter::UnitsToDeviceX(int units) const
{
    if (m_measureUnit == muPixels)
        return units;
    return double(units) * m_caps.ResolutionX / m_unitsPerInch;
}

double TPrinter::UnitsToDeviceY(int units) const
{
    if (m_measureUnit == muPixels)
        return units;
    return double(units) * m_caps.ResolutionY / m_unitsPerInch;
}

int TPrinter::MillimetresToDeviceX(double mm) const
{
    return RoundHalfEven(mm * m_pixelsPerMMX);
}

int TPrinter::MillimetresToDeviceY(double mm) const
{
    return RoundHalfEven(mm * m_pixelsPerMMY);
}

// ---- handles ----------------------------------------------------------------------------------

TPrinterCanvas& TPrinter::GetCanvas()
{
    if (!m_canvas)
        m_canvas = std::make_unique<TPrinterCanvas>(*this);
    return *m_canvas;
}

// Any existing context will do; only when there is none is an information context made, which
// starts no job.
QPaintDevice* TPrinter::GetHandle()
{
    EnsurePrinterChosen();
    if (m_state == TPrinterState::None)
        SetState(TPrinterState::Information);
    return m_context->Device();
}

void TPrinter::CreateContext()
{
    const TPrinterDevice& entry = CurrentDevice();
    if (!m_hasDeviceMode)
        throw EPrinter(SPrinterInvalid);
    // The mode is passed as it stands now, so later changes reach the device only through another
    // context.
    m_context = m_backend->CreateContext(entry.Device, m_mode);
    if (!m_context) {
        const QString failure = m_backend->ContextFailure(entry.Device);
        throw EPrinter(failure.isEmpty() ? SPrinterInvalid : failure);
    }
}

// Moves between no context, one for information and one for a job. m_state is set last, so a
// creation that raises never leaves a state claiming a context that does not exist.
void TPrinter::SetState(TPrinterState state)
{
    if (state == m_state)
        return;
    switch (state) {
    case TPrinterState::None:
        // A context in use by a job cannot be dropped. Code that ends a job therefore has to clear
        // m_printing before it asks for None.
        CheckPrinting(false);
        m_context.reset();
        break;
    case TPrinterState::Information:
        if (m_state == TPrinterState::Device)
            return; // a device context serves as well
        CreateContext();
        break;
    case TPrinterState::Device:
        // The job gets a fresh context. The old one is released first and the state set to None,
        // which stays true if the creation raises.
        m_context.reset();
        m_state = TPrinterState::None;
        CreateContext();
        break;
    }
    m_state = state;
}

// ---- print job --------------------------------------------------------------------------------

void TPrinter::CheckPrinting(bool expected) const
{
    if (m_printing != expected)
        throw EPrinter(expected ? SPrinterNotPrinting : SPrinterPrinting);
}

namespace {

TOutputFileRequest& DefaultOutputFileRequest()
{
    // A function-local static is built on first use, so a request can be set even during the
    // start-up of other static objects.
    static TOutputFileRequest request;
    return request;
}

} // namespace

void SetDefaultOutputFileRequest(TOutputFileRequest request)
{
    DefaultOutputFileRequest() = std::move(request);
}

// This printer's own request goes before the program-wide one. An empty answer, also when neither
// is set, makes BeginDocUnnamed abandon the job.
QString TPrinter::AskOutputFile()
{
    if (m_outputFileRequest)
        return m_outputFileRequest(Title);
    const TOutputFileRequest& fallback = DefaultOutputFileRequest();
    return fallback ? fallback(Title) : QString();
}

void TPrinter::StartAbandonedJob()
{
    // The callers' drawing code runs on unchanged against a one-pixel image. The image must
    // outlive its painter, hence this order here and the reverse in EndDocUnnamed.
    m_abandonedSurface = QImage(1, 1, QImage::Format_RGB32);
    m_abandonedPainter = std::make_unique<QPainter>(&m_abandonedSurface);
}

// Runs a step and adds the printer's name to an EPrinter that carries none. An error already
// naming a printer passes through unchanged.
void TPrinter::NamingThePrinter(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EPrinter& error) {
        if (!error.Printer().isEmpty())
            throw;
        QString name;
        // Finding the name can itself raise, for instance when no printer is listed. That second
        // error is dropped and the first one is thrown on.
        try {
            name = GetPrinterName();
        } catch (const EPrinter&) {
        }
        if (name.isEmpty())
            throw;
        throw EPrinter(error.Message(), name);
    }
}

// Always raises: with the file's name when the job had an output file, otherwise with the general
// printer error.
void TPrinter::ThrowOutputFailure(const QString& outputFile)
{
    if (outputFile.isEmpty())
        throw EPrinter(SPrinterInvalid);
    throw EPrinter(SPrinterFileError.arg(outputFile));
}

bool TPrinter::WritesToFile()
{
    // With no printers the answer is false, where choosing a default would raise.
    if (GetPrinters().isEmpty())
        return false;
    EnsurePrinterChosen();
    return m_backend->WritesToFile(CurrentDevice().Device);
}

void TPrinter::BeginDoc()
{
    NamingThePrinter([this] { BeginDocUnnamed(); });
}

void TPrinter::BeginDocUnnamed()
{
    EnsurePrinterChosen();
    ReadCapabilities();
    CheckPrinting(false);
    // The capabilities have been read; from here on the context is the one the job prints on.
    SetState(TPrinterState::Device);

    // A printer that writes a file asks for its name; no name abandons the job, which then
    // draws into nothing and writes nothing.
    bool abandoned = false;
    m_outputFile.clear();
    if (m_backend->WritesToFile(CurrentDevice().Device)) {
        m_outputFile = AskOutputFile();
        abandoned = m_outputFile.isEmpty();
    }
    if (abandoned) {
        StartAbandonedJob();
    } else if (!m_context->StartDoc(Title, m_outputFile)) {
        // The reason is fetched before SetState destroys the context that knows it.
        const QString failure = m_context->Failure();
        SetState(TPrinterState::None);
        if (!failure.isEmpty())
            throw EPrinter(failure);
        ThrowOutputFailure(m_outputFile);
    }
    // Set only once the job has really begun, so a failed start leaves no job behind. SetFontSize
    // below already requires it.
    m_printing = true;
    m_aborted = abandoned;
    m_pageNumber = 1;
    m_pageBreakPending = false;
    SetupPageMapping();
    SetFontSize(GetCanvas().FontPoints);
    m_userArea.Right = GetPageWidth() - m_userMarginRight;
    m_userArea.Bottom = GetPageHeight() - m_userMarginBottom;
}

QPainter& TPrinter::CurrentPainter()
{
    if (m_abandonedPainter)
        return *m_abandonedPainter;
    return *m_context->Painter();
}

// Gives the painter without carrying out a postponed page break, unlike the canvas's Changing.
QPainter& TPrinter::JobPainter()
{
    CheckPrinting(true);
    return CurrentPainter();
}

void TPrinter::SetupPageMapping()
{
    // Logical 0, 0 is the paper's corner: the devices paint from there.
    QPainter& painter = CurrentPainter();
    // This runs again for each page, and scale multiplies onto the existing transform, so it has
    // to start from the identity.
    painter.resetTransform();
    if (m_measureUnit == muPixels)
        return;
    // Only the ratio matters: in tenths of a millimetre at 600 dpi it is 6000 / 2540, so 100 units
    // cover about 236 pixels. Each axis uses its own resolution.
    const TPageMappingExtents x = PageMappingExtents(m_unitsPerInch, m_caps.ResolutionX);
    const TPageMappingExtents y = PageMappingExtents(m_unitsPerInch, m_caps.ResolutionY);
    if (x.Window > 0 && y.Window > 0)
        painter.scale(double(x.Viewport) / x.Window, double(y.Viewport) / y.Window);
}

void TPrinter::CarryOutPageBreak()
{
    NamingThePrinter([this] { CarryOutPageBreakUnnamed(); });
}

void TPrinter::CarryOutPageBreakUnnamed()
{
    if (!m_abandonedPainter && !m_context->NewPage()) {
        // The output takes no more (a full disk): the job ends here, not after every page.
        const QString failure = m_context->Failure();
        if (!failure.isEmpty()) {
            // The job is ended first and m_printing cleared next, since SetState(None) refuses
            // while a job runs. The failure text was copied before the context goes.
            m_context->AbortDoc();
            m_printing = false;
            m_aborted = false;
            m_pageNumber = 0;
            m_pageBreakPending = false;
            SetState(TPrinterState::None);
            throw EPrinter(failure);
        }
    }
    SetupPageMapping();
    ProcessPendingMessages();
}

void TPrinter::NewPage(bool immediate)
{
    CheckPrinting(true);
    // While a break is pending the page is already counted: two deferred calls on page 1 give page
    // 2 and a single break.
    if (!m_pageBreakPending)
        ++m_pageNumber;
    if (immediate) {
        m_pageBreakPending = false;
        CarryOutPageBreak();
    } else {
        // Carried out by the canvas before its next drawing, so no empty page is ejected.
        m_pageBreakPending = true;
    }
}

void TPrinter::EndDoc()
{
    NamingThePrinter([this] { EndDocUnnamed(); });
}

// Finishes, aborts or discards the job, resets the job state and only then reports an error, so
// the printer can take a new job even after a failure. A break still pending is dropped, which
// avoids an empty last page.
void TPrinter::EndDocUnnamed()
{
    CheckPrinting(true);
    bool finished = true;
    QString failure;
    if (m_abandonedPainter) {
        m_abandonedPainter.reset();
        m_abandonedSurface = QImage();
    } else if (m_aborted) {
        m_context->AbortDoc();
    } else {
        finished = m_context->EndDoc();
        // Read now, because the context is released below before the error is raised.
        failure = m_context->Failure();
    }
    m_printing = false;
    m_aborted = false;
    m_pageNumber = 0;
    m_pageBreakPending = false;
    SetState(TPrinterState::None); // releases the device, so that its output is complete
    ProcessPendingMessages();
    if (!failure.isEmpty())
        throw EPrinter(failure);
    if (!finished)
        ThrowOutputFailure(m_outputFile);
}

// Outside pixels the size is given in logical units, which the painter's scale then enlarges: 10
// points at 254 units per inch are 254 * 10 / 72, cut to 35. In pixels no scale applies and the
// point size is used directly. Sizes below 1 are raised to 1, since Qt accepts none of 0 or less.
void TPrinter::SetFontSize(int points)
{
    CheckPrinting(true);
    TPrinterCanvas& canvas = GetCanvas();
    canvas.FontPoints = points;
    if (m_measureUnit == muPixels) {
        canvas.Font.setPointSize(qMax(1, std::abs(points)));
        return;
    }
    const int height = m_unitsPerInch * -points / 72; // negative: the character height
    canvas.Font.setPixelSize(qMax(1, std::abs(height)));
}

// ---- program-wide -----------------------------------------------------------------------------

namespace {

std::unique_ptr<TPrinter>& OskPrinterInstance()
{
    static std::unique_ptr<TPrinter> instance;
    return instance;
}

void FreeOskPrinter()
{
    OskPrinterInstance().reset();
}

// The system's printing must be left while the application still exists.
void MakeOskPrinter(std::unique_ptr<TPrinterBackend> backend)
{
    std::unique_ptr<TPrinter>& instance = OskPrinterInstance();
    // Registered only when no printer exists yet, so replacing the backend later adds no second
    // routine; the one routine frees whichever printer is current.
    if (!instance && QCoreApplication::instance())
        qAddPostRoutine(FreeOskPrinter);
    // Destroys the previous printer, if any, so references obtained earlier from OskPrinter end
    // here.
    instance = std::make_unique<TPrinter>(std::move(backend));
}

} // namespace

TPrinter& OskPrinter()
{
    if (!OskPrinterInstance())
        MakeOskPrinter(CreateSystemPrinterBackend());
    return *OskPrinterInstance();
}

void SetOskPrinterBackend(std::unique_ptr<TPrinterBackend> backend)
{
    MakeOskPrinter(std::move(backend));
}

bool IsPrinterAvailable()
{
    return OskPrinter().IsAvailable();
}

// Tries the printers by really selecting them, which changes the current choice: the printer found
// stays selected, or after false the last one that was tried. During a job each selection raises
// and the answer is false.
bool HasNonFaxPrinter(TPrinter& printer)
{
    const int count = static_cast<int>(printer.GetPrinters().size());
    for (int i = 0; i < count; ++i) {
        try {
            printer.SetPrinterIndex(i);
        } catch (const EPrinter&) {
            continue; // an unreachable printer does not end the search
        }
        if (printer.HasDeviceMode() && !printer.GetPrinterName().toLower().contains(QLatin1String("fax")))
            return true;
    }
    return false;
}

bool HasNonFaxPrinter()
{
    return HasNonFaxPrinter(OskPrinter());
}

// The choice is stored under the printer's name. A missing entry or a number outside the known
// choices counts as automatic.
int DuplexChoiceOf(const QString& printer)
{
    const int choice = RegReadInteger(DuplexChoiceSection, printer, dcAutomatic, true);
    return choice >= dcAutomatic && choice <= dcShortEdge ? choice : dcAutomatic;
}

void SetDuplexChoiceOf(const QString& printer, int choice)
{
    TRegistry& reg = SharedRegistry();
    try {
        // The registry object is shared, so a key left open by other code is closed before this
        // one is opened.
        reg.CloseKey();
        if (reg.OpenKey(u'\\' + RegistryBaseKey + u'\\' + DuplexChoiceSection, true))
            reg.WriteInteger(printer, choice);
    } catch (const std::exception&) {
        // A store that cannot be saved loses the choice, which is no reason to stop a print.
    }
    // Stands after the catch, so the shared object is left without an open key also when writing
    // failed.
    reg.CloseKey();
}
