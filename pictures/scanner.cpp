#include "pictures/scanner.h"

#include "base/settings_storage.h"
#include "pictures/busy_cursor.h"
#include "platform/system/mem_ini_file.h"
#include "platform/system/sane_device_process.h"
#include "platform/system/sane_device_search.h"
#include "platform/system/sane_scanner.h"

#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// The condition a SANE status stands for.
int ConditionOf(int status)
{
    switch (status) {
    case ssGood:
        return twccSuccess;
    case ssUnsupported:
        return twccCapUnsupported;
    case ssDeviceBusy:
        return twccMaxConnections;
    case ssInval:
        return twccBadValue;
    case ssJammed:
        return twccPaperJam;
    case ssNoDocs:
        return twccPaperJam;
    case ssNoMem:
        return twccLowMemory;
    default:
        return twccBummer;
    }
}

QString SourceCaption(const TSaneDeviceInfo& device)
{
    return QStringLiteral("%1 %2 (%3)").arg(device.Vendor, device.Model, device.Name).simplified();
}

} // namespace

QString TwainConditionText(int condition)
{
    switch (condition) {
    case 0:
        return QStringLiteral("Operation worked.");
    case 1:
        return QStringLiteral("General failure. Unload Source immediately.");
    case 2:
        return QStringLiteral("Not enough memory to complete operation.");
    case 3:
        return QStringLiteral("Source Manager unable to find the specified Source.");
    case 4:
        return QStringLiteral("Source is connected to maximum supported number of applications.");
    case 5:
        return QStringLiteral(
            "Source or Source Manager reported an error to the\nuser and handled the error; no "
            "application action required.");
    case 6:
        return QStringLiteral(
            "Capability not supported by Source or operation (get,\nset) is not supported on "
            "capability, or capability had\ndependencies on other capabilities and cannot be\n"
            "operated upon at this time");
    case 9:
        return QStringLiteral("Unrecognized operation triplet.");
    case 10:
        return QStringLiteral("Data parameter out of supported range.");
    case 11:
        return QStringLiteral("Illegal operation for current Source Manager\nSource state.");
    case 12:
        return QStringLiteral("Unknown destination in DSM_Entry.");
    case 13:
        return QStringLiteral("Capability not supported by Source.");
    case 14:
        return QStringLiteral("Operation not supported on capability.");
    case 15:
        return QStringLiteral(
            "Capability has dependencies on other capabilities and \ncannot be operated upon at this time.");
    case 16:
        return QStringLiteral("File System operation is denied (file is protected).");
    case 17:
        return QStringLiteral("Operation failed because file already exists.");
    case 18:
        return QStringLiteral("File not found.");
    case 19:
        return QStringLiteral("Operation failed because directory is not empty.");
    case 20:
    case 21:
        return QStringLiteral("Transfer failed because of a feeder error");
    default:
        return QStringLiteral("Unknown Condition %1").arg(condition, 4, 16, QLatin1Char('0'));
    }
}

TTwain32::TTwain32(const QString& productName, const QString& libraryName)
    : m_library(std::make_unique<TSaneLibrary>(libraryName))
    , m_events(std::make_unique<QObject>())
{
    if (m_library->IsLoaded() && !m_library->HasEntryPoints()) {
        m_library->Unload();
        throw ETwainError(QStringLiteral("DSMEntry konnte in Twain DLL nicht gefunden werden!"));
    }
    Setup(productName);
}

TTwain32::TTwain32(const QString& productName, const TSaneApi& api)
    : m_library(std::make_unique<TSaneLibrary>(api))
    , m_events(std::make_unique<QObject>())
{
    Setup(productName);
}

void TTwain32::Setup(const QString& productName)
{
    m_appIdentity = { QStringLiteral("Oskavel"), QStringLiteral("Oskavel's Druckwerke"), productName,
        QStringLiteral("TwainStuff 1.0") };
    GetDefaultSource();
}

void TTwain32::LoadSettings(const TMemIniFile& options)
{
    SilenceTimeoutSeconds = std::clamp(
        options.ReadInteger(QStringLiteral("Scanner"), QStringLiteral("TimeoutSekunden"), DefaultScanSilenceSeconds),
        1, 3600);
}

// What the thread of a background search shares with the interface. The thread holds it and
// the library, so that the interface may leave it behind at the program's end.
struct TTwain32::TSearchJob {
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Done = false;
    bool LocalFound = false; // the local devices are known
    QList<TSaneDeviceInfo> LocalDevices;
    TSearchOutcome Outcome;
};

namespace {

// How long the program's end waits for SANE to end: a server that stopped answering would
// otherwise keep the process alive for ever.
constexpr std::chrono::milliseconds kQuitGrace(1000);

std::atomic<int> g_backgroundThreads { 0 };

// How often the window's thread looks at the background threads' results.
constexpr int kWatchMs = 15;

} // namespace

TTwain32::~TTwain32()
{
    m_network.reset(); // killed: a silent network server may hold it for ever
    m_searchDone.clear(); // no window is left to tell
    m_searchProgress.clear();
    m_saneFree.clear();
    const auto deadline = std::chrono::steady_clock::now() + kQuitGrace;
    if (m_device)
        LetHelperGo(std::move(m_device), deadline);
    EndHelpersUntil(deadline);
    StopWorker(deadline);
    EndSaneWithinGrace(deadline);
}

std::chrono::steady_clock::time_point TTwain32::SilenceDeadline() const
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(SilenceTimeoutSeconds);
}

bool TTwain32::DevicesInHelper() const
{
    return !m_library->LibraryName().isEmpty() && !SaneSearchProgram().isEmpty();
}

void TTwain32::EndSaneWithinGrace(std::chrono::steady_clock::time_point deadline)
{
    m_listAfterSearch = false;
    if (!WaitForSearchUntil(deadline))
        return LeaveSearchBehind();
    FinishSourceSearch();
    if (!m_dsmOpen)
        return;
    StartBackgroundSane(false, {});
    if (!WaitForSearchUntil(deadline))
        return LeaveSearchBehind();
    FinishSourceSearch();
}

bool TTwain32::WaitForSearchUntil(std::chrono::steady_clock::time_point deadline)
{
    if (!m_search)
        return true;
    std::unique_lock lock(m_search->Mutex);
    return m_search->Ended.wait_until(lock, deadline, [this] { return m_search->Done; });
}

void TTwain32::LeaveSearchBehind()
{
    m_search.reset(); // the thread keeps what it needs
    m_dsmOpen = m_sourceOpen = m_sourceEnabled = false; // SANE belongs to that thread now
}

int TTwain32::BackgroundThreads()
{
    return g_backgroundThreads;
}

void TTwain32::WhenSaneFree(std::function<void()> free)
{
    if (SaneBusy())
        m_saneFree.append(std::move(free));
    else if (free)
        free();
}

void TTwain32::WhenSearchDone(std::function<void()> done)
{
    if (SourceSearchRunning())
        m_searchDone.append(std::move(done));
    else if (done)
        done();
}

bool TTwain32::TransferRunning() const
{
    return (m_transfer != nullptr && !m_cancel) || (m_device && m_device->Scanning());
}

bool TTwain32::NetworkSearchRunning() const
{
    return m_network != nullptr || (m_search && m_searchLists && !m_networkInChild);
}

bool TTwain32::IsAvailable() const
{
    return m_library->IsLoaded();
}

void TTwain32::CheckResult(int saneStatus, const QString& context, bool manager) const
{
    if (saneStatus == ssGood)
        return;
    if (saneStatus == ssEof)
        throw ETwainError(QStringLiteral("DSM-Aufruf fehlerhaft in %1: Code %2")
                              .arg(context)
                              .arg(saneStatus, 4, 16, QLatin1Char('0')),
            saneStatus, context);
    RaiseConditionError(ConditionOf(saneStatus), context, manager, saneStatus);
}

void TTwain32::RaiseConditionError(int condition, const QString& context, bool manager, int saneStatus) const
{
    throw ETwainError(
        (manager ? QStringLiteral("DSM Fehler in %1:\n%2") : QStringLiteral("DS Fehler in %1:\n%2"))
            .arg(context, TwainConditionText(condition)),
        saneStatus, context);
}

QString ScanFailureText(const ETwainError& error, const QString& deviceName)
{
    const QString device = deviceName.isEmpty() ? QStringLiteral("Der Scanner")
                                                : QStringLiteral("Der Scanner „%1“").arg(deviceName);
    switch (error.SaneStatus) {
    case ssDeviceBusy:
        return device + QStringLiteral(" ist gerade belegt. Bitte warten Sie, bis er frei ist, und "
                                       "versuchen Sie es dann noch einmal.");
    case ssCoverOpen:
        return device + QStringLiteral(" meldet einen offenen Deckel. Bitte schließen Sie ihn und "
                                       "scannen Sie noch einmal.");
    case ssNoDocs:
        return device + QStringLiteral(" hat kein Papier im Einzug. Bitte legen Sie die Vorlage ein "
                                       "und scannen Sie noch einmal.");
    case ssJammed:
        return device + QStringLiteral(" meldet einen Papierstau. Bitte beheben Sie ihn und scannen "
                                       "Sie noch einmal.");
    case ssCancelled:
        return QStringLiteral("Der Scan wurde abgebrochen.");
    case ssNoMem:
        return QStringLiteral("Für das gescannte Bild reicht der Arbeitsspeicher nicht. Bitte wählen Sie "
                              "eine kleinere Auflösung oder einen kleineren Bereich.");
    case ssAccessDenied:
        return device + QStringLiteral(" verweigert den Zugriff. Bitte prüfen Sie die Zugriffsrechte "
                                       "auf das Gerät.");
    default:
        break;
    }
    if (error.Context == QLatin1String("DeviceLost"))
        return device + QStringLiteral(" ist nicht mehr erreichbar. Bitte prüfen Sie, ob er eingeschaltet und "
                                       "angeschlossen (oder im Netzwerk erreichbar) ist, und scannen Sie noch "
                                       "einmal.");
    if (error.Context == QLatin1String("OpenDSM"))
        return QStringLiteral("Die Scanner-Schnittstelle (SANE) konnte nicht gestartet werden.");
    if (error.Context == QLatin1String("OpenSource"))
        return device + QStringLiteral(" ist nicht erreichbar. Bitte prüfen Sie, ob er eingeschaltet und "
                                       "angeschlossen (oder im Netzwerk erreichbar) ist.");
    if (error.SaneStatus == ssInval && error.Context == QLatin1String("Native Transfer"))
        return QStringLiteral("Das gescannte Bild ist größer, als das Programm aufnehmen kann. Bitte "
                              "wählen Sie eine kleinere Auflösung oder einen kleineren Bereich.");
    if (error.SaneStatus == ssInval || error.SaneStatus == ssUnsupported)
        return device + QStringLiteral(" hat die gewählten Einstellungen nicht angenommen.");
    if (error.SaneStatus == ssIoError)
        return QStringLiteral("Die Verbindung zum Scanner ist unterbrochen. Bitte prüfen Sie das Kabel "
                              "oder das Netzwerk und scannen Sie noch einmal.");
    return device + QStringLiteral(" meldet einen Fehler; das Bild konnte nicht eingescannt werden.");
}

void TTwain32::OpenDSM()
{
    FinishSourceSearch();
    if (m_dsmOpen || !IsAvailable() || DevicesInHelper()) // the helper starts SANE of its own
        return;
    CheckResult(m_library->Init(), QStringLiteral("OpenDSM"), true);
    m_dsmOpen = true;
}

void TTwain32::CloseDSM()
{
    FinishSourceSearch();
    CloseSource();
    if (!m_dsmOpen)
        return;
    m_library->Exit();
    m_dsmOpen = false;
}

// The SANE stand-in raises where the source cannot be opened: a silent failure would
// leave the caller waiting for a picture that never comes.
void TTwain32::OpenSource()
{
    FinishSourceSearch();
    if (DevicesInHelper())
        return OpenSourceInHelper();
    if (!m_dsmOpen || m_sourceOpen)
        return;
    int status = m_library->Open(m_sourceId);
    if (status != ssGood) {
        // A backend that lost its device (a network server gone and back) keeps failing until
        // SANE starts afresh: one more try before the device counts as unreachable.
        RestartSane();
        status = m_library->Open(m_sourceId);
    }
    if (status == ssInval) // SANE's answer for a device it does not know
        RaiseConditionError(twccNoDS, QStringLiteral("OpenSource"), false, status);
    CheckResult(status, QStringLiteral("OpenSource"));
    m_sourceOpen = true;
}

// The device is opened by a helper of its own, with SANE started afresh there; the window waits
// for its answer under the busy cursor, at most the silence time-out.
void TTwain32::OpenSourceInHelper()
{
    if (m_sourceOpen && m_device)
        return;
    const auto now = std::chrono::steady_clock::now();
    EndHelpersUntil(now + kQuitGrace); // the last one may still hold the device
    TBusyCursor busy;
    const auto deadline = SilenceDeadline();
    std::unique_ptr<TSaneDeviceProcess> helper;
    // A helper that ended without a word (its backend fell over on the way in) is given one more
    // try before the device counts as lost; one that says nothing until the deadline is not.
    for (int attempt = 0;; ++attempt) {
        helper = std::make_unique<TSaneDeviceProcess>(SaneSearchProgram(), m_library->LibraryName(), m_sourceId);
        if (helper->WaitForOpen(deadline))
            break;
        qWarning().noquote() << QStringLiteral("Scanner-Hilfsprogramm für %1 hat das Öffnen nicht beantwortet (%2)")
                                    .arg(m_sourceId, helper->EndText());
        if (attempt == 1 || !helper->Ended())
            RaiseDeviceLost(QStringLiteral("OpenSource"));
    }
    const int status = helper->OpenStatus();
    if (status == ssInval) // SANE's answer for a device it does not know
        RaiseConditionError(twccNoDS, QStringLiteral("OpenSource"), false, status);
    CheckResult(status, QStringLiteral("OpenSource"));
    m_device = std::move(helper);
    m_sourceOpen = true;
    m_sourceEnabled = false;
}

void TTwain32::RaiseDeviceLost(const QString& context) const
{
    throw ETwainError(QStringLiteral("Der Scanner %1 antwortet nicht mehr (%2).").arg(m_sourceId, context),
        ssIoError, QStringLiteral("DeviceLost"));
}

void TTwain32::CloseSource()
{
    FinishSourceSearch();
    if (!m_sourceOpen)
        return;
    if (m_device)
        LetHelperGo(std::move(m_device), SilenceDeadline());
    else
        m_library->Close();
    m_sourceOpen = false;
    m_sourceEnabled = false;
}

// In place of the source's own interface comes the options step; then the device is started
// and read on a thread of its own, and the picture arrives through the event loop.
void TTwain32::EnableSource(bool showInterface)
{
    if (!m_sourceOpen || m_sourceEnabled)
        return;
    if (showInterface) {
        bool scan = false;
        try {
            scan = RunOptionsStep();
        } catch (const ETwainError&) {
            CloseSource();
            throw;
        }
        if (!scan) {
            CloseSource();
            QueueCloseRequest();
            return;
        }
    }
    m_sourceEnabled = true;
    StartTransfer();
}

// The options step may switch to another device: that one is opened in place of the first
// and the step runs again with what it offers.
bool TTwain32::RunOptionsStep()
{
    if (!OnScanOptions)
        return true;
    TSaneScanChoices choices;
    TSaneScanSettings settings;
    for (;;) {
        if (m_device)
            choices = m_device->Choices();
        else
            CheckResult(m_library->GetScanChoices(choices), QStringLiteral("EnableSource"));
        settings = FitScanSettings(choices, LoadScanSettings(m_sourceId));
        m_switchSource = -1;
        const bool scan = OnScanOptions(SourceName(), choices, settings);
        // A search from the step has closed the device and opened it again where it could.
        FinishSourceSearch();
        if (scan) {
            OpenDSM();
            OpenSource();
            break;
        }
        if (m_switchSource < 0 || m_switchSource >= m_sources.size())
            return false;
        const int next = m_switchSource;
        m_switchSource = -1;
        CloseSource();
        SelectSource(next);
        OpenDSM();
        OpenSource();
    }
    settings = FitScanSettings(choices, settings);
    SaveScanSettings(m_sourceId, settings);
    if (m_device)
        m_scanSettings = settings; // set by the helper as the scan starts
    else
        CheckResult(m_library->ApplyScanSettings(settings), QStringLiteral("EnableSource"));
    return true;
}

// What the reading thread shares with the interface, under the job's lock; like a search it may
// be left behind at the program's end (a device that stopped answering in sane_start).
struct TTwain32::TTransferJob {
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Done = false;
    std::atomic<bool> Cancel { false };
    int Percent = -2; // the latest progress; -2 before the first
    TOutcome Outcome;
};

void TTwain32::StartTransfer()
{
    m_cancel = false;
    m_outcome = {};
    m_shownPercent = -2;
    if (m_device) {
        m_device->StartScan(std::exchange(m_scanSettings, {}), SilenceTimeoutSeconds * 1000);
        WatchJobs();
        return;
    }
    m_library->SetSilenceTimeout(SilenceTimeoutSeconds * 1000);
    auto job = std::make_shared<TTransferJob>();
    m_transfer = job;
    ++g_backgroundThreads;
    std::thread([job, library = m_library]() mutable {
        TOutcome outcome;
        outcome.StartStatus = library->Start();
        if (outcome.StartStatus == ssGood) {
            outcome.ReadStatus = library->ReadImage(outcome.Image, [&](qint64 done, qint64 total) {
                std::lock_guard lock(job->Mutex);
                job->Percent = total > 0 ? int(done * 100 / total) : -1;
                return !job->Cancel.load();
            });
        }
        {
            std::lock_guard lock(job->Mutex);
            job->Outcome = std::move(outcome);
            job->Done = true;
            job->Ended.notify_all();
        }
        job.reset();
        library.reset();
        --g_backgroundThreads;
    }).detach();
    WatchJobs();
}

// The reading thread sees the flag after its current read or wait (at most a tenth of a second,
// data or not) and ends; the device is then let go (TransferReady). SANE would allow sane_cancel
// beside a running read, but backends that stop their reader thread from it can deadlock with a
// read in progress. The scan is told ended at once: the thread may be inside a call that waits
// for its server (saned answers sane_get_parameters only once its backend's first read is
// done); SANE counts as busy until the thread has ended.
void TTwain32::CancelTransfer()
{
    if (m_device && m_device->Scanning()) {
        // The helper stops its reading and closes the device beside the windows; one that does
        // not answer is killed after the silence time-out.
        m_cancel = true;
        m_device->CancelScan();
        m_sourceOpen = m_sourceEnabled = false;
        LetHelperGo(std::move(m_device), SilenceDeadline());
        QueueCloseRequest();
        return;
    }
    if (!m_transfer || m_cancel)
        return;
    m_cancel = true;
    m_transfer->Cancel = true;
    QueueCloseRequest();
}

// Waits for the reading thread until `deadline` and takes what it left; false when it still runs.
bool TTwain32::TakeTransferUntil(std::chrono::steady_clock::time_point deadline)
{
    if (!m_transfer)
        return true;
    {
        std::unique_lock lock(m_transfer->Mutex);
        if (!m_transfer->Ended.wait_until(lock, deadline, [this] { return m_transfer->Done; }))
            return false;
        m_outcome = std::move(m_transfer->Outcome);
    }
    m_transfer.reset();
    return true;
}

void TTwain32::StopWorker(std::chrono::steady_clock::time_point deadline)
{
    if (!m_transfer)
        return;
    CancelTransfer();
    if (TakeTransferUntil(deadline))
        return;
    m_transfer.reset(); // the thread keeps what it needs
    m_dsmOpen = m_sourceOpen = m_sourceEnabled = false; // SANE belongs to that thread now
}

void TTwain32::QueueCloseRequest()
{
    QTimer::singleShot(0, m_events.get(), [this] {
        if (OnCloseRequest)
            OnCloseRequest();
    });
}

void TTwain32::DisableSource()
{
    if (!m_sourceOpen || !m_sourceEnabled)
        return;
    m_library->Cancel();
    m_sourceEnabled = false;
}

void TTwain32::GetDefaultSource()
{
    if (!IsAvailable())
        return;
    // As with the SANE programs, the default device can be named in the environment;
    // otherwise the first device of the list is the default (see GetSourceIndex).
    const QString name = qEnvironmentVariable("SANE_DEFAULT_DEVICE");
    if (!name.isEmpty())
        m_sourceId = name;
}

// Hands the picture the reading thread left into the target bitmap.
bool TTwain32::NativeTransfer()
{
    const int status = m_outcome.ReadStatus;
    if (status == ssCancelled || m_cancel)
        return false;
    CheckResult(status, QStringLiteral("Native Transfer"), true);
    if (m_target)
        *m_target = std::move(m_outcome.Image);
    m_outcome.Image = QImage();
    return true;
}

// The stand-in for the source's "transfer ready", once the reading thread has ended: one
// picture, then the source is cancelled (which also drops further pending pages), disabled
// and closed.
void TTwain32::TransferReady()
{
    FinishTransfer();
    TellSaneFree();
}

void TTwain32::TellSaneFree()
{
    if (SaneBusy())
        return;
    for (const auto& tell : std::exchange(m_saneFree, {}))
        tell();
}

// A cancelled scan has been told ended already; what the thread brings then is dropped.
void TTwain32::FinishTransfer()
{
    if (!m_transfer)
        return;
    TakeTransferUntil(std::chrono::steady_clock::time_point::max());
    if (std::exchange(m_searchAfterTransfer, false))
        QTimer::singleShot(0, m_events.get(), [this] { StartSourceSearch(); });
    if (!m_sourceEnabled)
        return;
    if (m_cancel && m_outcome.StartStatus == ssGood) {
        // Cancelled: sane_cancel would wait for a server that stopped answering, and a backend
        // whose reader thread is still starting can hang in it. The device is closed (which
        // cancels it) and SANE ended beside the windows; this thread goes on at once.
        m_sourceEnabled = false;
        EndSaneInBackground();
        return;
    }
    try {
        const int start = m_outcome.StartStatus;
        if (start != ssGood && start != ssCancelled && !m_cancel)
            CheckResult(start, QStringLiteral("EnableSource"));
        m_transferResult = start == ssGood && NativeTransfer();
    } catch (const ETwainError& e) {
        if (m_outcome.StartStatus == ssIoError || m_outcome.ReadStatus == ssIoError) {
            // The connection broke: the device is let go without a call that would wait for
            // its server.
            m_library->Abandon();
            m_sourceOpen = m_sourceEnabled = false;
            EndSaneInBackground();
        } else {
            DisableSource();
            CloseSource();
        }
        if (m_cancel)
            return;
        if (OnTransferError)
            OnTransferError(e);
        else
            qWarning().noquote() << e.Message();
        return;
    }
    DisableSource();
    CloseSource();
    if (m_transferResult) {
        if (OnTransferDone)
            OnTransferDone();
    } else if (OnCloseRequest && !m_cancel) {
        OnCloseRequest();
    }
}

// The helper's answers are taken every few milliseconds; progress is told as it changes. A helper
// that says nothing for the silence time-out waits in a call to its device that may never come
// back (while it reads it says so a few times a second, and ends a silent device itself).
void TTwain32::LookAtHelperScan()
{
    m_device->Poll();
    const int percent = m_device->Percent();
    if (percent != m_shownPercent && percent > -2) {
        m_shownPercent = percent;
        if (OnProgress)
            OnProgress(percent);
        if (!m_device)
            return; // cancelled from the progress window
    }
    if (m_device->ScanEnded())
        FinishHelperScan();
    else if (m_device->Ended() || m_device->Garbled()
        || std::chrono::steady_clock::now() - m_device->LastHeard() >= std::chrono::seconds(SilenceTimeoutSeconds))
        HelperLost();
}

void TTwain32::FinishHelperScan()
{
    m_outcome = { m_device->StartStatus(), m_device->ReadStatus(), m_device->TakePicture() };
    // Let go: its input closed, the helper also stops reading a picture the program could not take.
    m_sourceOpen = m_sourceEnabled = false;
    LetHelperGo(std::move(m_device), SilenceDeadline());
    try {
        const int start = m_outcome.StartStatus;
        if (start != ssGood && start != ssCancelled)
            CheckResult(start, QStringLiteral("EnableSource"));
        m_transferResult = start == ssGood && NativeTransfer();
    } catch (const ETwainError& e) {
        ReportTransferError(e);
        return;
    }
    if (m_transferResult) {
        if (OnTransferDone)
            OnTransferDone();
    } else if (OnCloseRequest) {
        OnCloseRequest();
    }
}

void TTwain32::HelperLost()
{
    std::unique_ptr<TSaneDeviceProcess> helper = std::move(m_device);
    helper->Kill();
    m_sourceOpen = m_sourceEnabled = false;
    try {
        RaiseDeviceLost(QStringLiteral("Native Transfer"));
    } catch (const ETwainError& e) {
        ReportTransferError(e);
    }
}

void TTwain32::ReportTransferError(const ETwainError& error)
{
    if (OnTransferError)
        OnTransferError(error);
    else
        qWarning().noquote() << error.Message();
}

void TTwain32::LetHelperGo(
    std::unique_ptr<TSaneDeviceProcess> helper, std::chrono::steady_clock::time_point endBy)
{
    helper->Finish();
    helper->EndBy = endBy;
    m_endingHelpers.push_back(std::move(helper));
    WatchJobs();
}

void TTwain32::ReapHelpers()
{
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_endingHelpers, [now](const std::unique_ptr<TSaneDeviceProcess>& helper) {
        helper->Poll();
        if (!helper->Ended() && now >= helper->EndBy)
            helper->Kill();
        return helper->Ended();
    });
}

void TTwain32::EndHelpersUntil(std::chrono::steady_clock::time_point deadline)
{
    for (auto& helper : m_endingHelpers)
        helper->EndBy = std::min(helper->EndBy, deadline);
    while (!m_endingHelpers.empty()) {
        ReapHelpers();
        if (!m_endingHelpers.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The device is left alone, and SANE starts afresh beside the windows (the next search and the
// next scan use the new start).
// SANE starts afresh for the next search and the next scan.
void TTwain32::EndSaneInBackground()
{
    m_restartBeforeOpen = true;
    StartBackgroundSane(false, {});
}

QString TTwain32::SourceName() const
{
    for (const TTwainSource& source : m_sources)
        if (source.Id == m_sourceId)
            return source.ProductName;
    return m_sourceId;
}

TTwain32::TSearchOutcome TTwain32::SearchDevices(TSaneLibrary& library, bool started, const QString& reopenId,
    bool list, bool network, const std::function<void(const QList<TSaneDeviceInfo>&)>& localFound)
{
    TSearchOutcome outcome;
    if (started) {
        // Cancelled first: a backend's reader thread may outlive sane_close and sane_exit of a
        // device still scanning.
        library.Cancel();
        library.Exit();
    }
    outcome.Listed = list;
    if (!list)
        return outcome;
    outcome.InitStatus = library.Init();
    if (outcome.InitStatus != ssGood)
        return outcome;
    // The local devices first: a network server that does not answer holds up only the rest.
    if (!network) {
        outcome.ListStatus = library.GetDevices(outcome.Devices, true);
        if (localFound && outcome.ListStatus == ssGood)
            localFound(outcome.Devices);
    } else {
        if (localFound) {
            QList<TSaneDeviceInfo> local;
            if (library.GetDevices(local, true) == ssGood)
                localFound(local);
        }
        outcome.ListStatus = library.GetDevices(outcome.Devices);
    }
    // Ended again unless a device is to be opened: the next scan starts SANE with the
    // configuration as it is then.
    outcome.Started = !reopenId.isNull();
    if (outcome.Started)
        outcome.ReopenStatus = library.Open(reopenId);
    else
        library.Exit();
    return outcome;
}

QString TTwain32::HandOverForSearch(bool& started)
{
    started = m_dsmOpen;
    if (m_device) { // the device stays with its helper; the search has SANE to itself
        m_searchReopens = false;
        m_dsmOpen = false;
        return {};
    }
    m_searchReopens = m_sourceOpen;
    const QString reopen = m_sourceOpen ? m_sourceId : QString();
    m_dsmOpen = m_sourceOpen = m_sourceEnabled = false;
    return reopen;
}

// A failed search keeps the list as it was.
void TTwain32::TakeSearchOutcome(const TSearchOutcome& outcome, bool reopened)
{
    if (!outcome.Listed) { // SANE only ended: the next scan starts it afresh
        m_dsmOpen = m_restartBeforeOpen = false;
        m_sourceOpen = m_sourceOpen && m_device != nullptr;
        return;
    }
    m_dsmOpen = outcome.InitStatus == ssGood && outcome.Started;
    if (!m_device)
        m_sourceOpen = reopened && m_dsmOpen && outcome.ReopenStatus == ssGood;
    m_restartBeforeOpen = false;
    m_sourcesBuilt = true;
    if (outcome.InitStatus == ssGood && outcome.ListStatus == ssGood) {
        m_localDevices = outcome.Devices;
        if (!m_networkInChild)
            m_networkDevices.clear(); // the thread's list is the whole one
        ComposeSources(!NetworkSearchRunning() && !reopened);
    }
    m_indexKnown = false;
    GetSourceIndex();
}

void TTwain32::ComposeSources(bool whole)
{
    auto lists = [this] {
        return std::any_of(
            m_sources.begin(), m_sources.end(), [this](const TTwainSource& s) { return s.Id == m_sourceId; });
    };
    const bool listedBefore = lists();
    m_sources.clear();
    QSet<QString> local;
    for (const TSaneDeviceInfo& d : m_localDevices) {
        m_sources.append({ SourceCaption(d), d.Name });
        local.insert(d.Name);
    }
    for (const TSaneDeviceInfo& d : m_networkDevices)
        if (!local.contains(d.Name))
            m_sources.append({ SourceCaption(d), d.Name });
    // A device no longer found gives way to the default, so that the scanner stays usable;
    // one named but never found stays, to be reported when it is opened.
    if (whole && listedBefore && !lists())
        m_sourceId.clear();
}

bool TTwain32::StartNetworkSearch()
{
    m_network.reset(); // a search started afresh asks the network afresh
    m_networkInChild = false;
    m_networkGivenUp = false;
    if (m_library->LibraryName().isEmpty())
        return false;
    auto network = std::make_unique<TSaneSearchProcess>(SaneSearchProgram(), m_library->LibraryName());
    if (network->Ended())
        return false; // no search program: the search thread asks the network itself
    m_network = std::move(network);
    m_networkInChild = true;
    return true;
}

// A network that did not answer keeps the network devices found before.
void TTwain32::TakeNetworkOutcome()
{
    if (m_network->Answered() && m_network->Status == ssGood)
        m_networkDevices = m_network->Devices;
    m_networkGivenUp = !m_network->Answered();
    m_network.reset();
    if (!m_search)
        SearchEnded(); // else when the local part is in
}

void TTwain32::SearchEnded()
{
    if (m_sourcesBuilt) {
        ComposeSources(!m_searchReopens);
        m_indexKnown = false;
        GetSourceIndex();
    }
    m_searchProgress.clear();
    for (const auto& tell : std::exchange(m_searchDone, {}))
        tell();
}

void TTwain32::TellProgress()
{
    for (const auto& tell : QList(m_searchProgress))
        tell();
}

// Searching the network can take seconds: under the busy cursor.
void TTwain32::SearchNow()
{
    if (m_transfer) { // the scan being read owns SANE until it ends
        m_searchAfterTransfer = true;
        return;
    }
    TBusyCursor busy;
    bool started = false;
    const QString reopen = HandOverForSearch(started);
    m_searchStarted = std::chrono::steady_clock::now();
    m_networkSilentTold = false;
    const bool networkApart = StartNetworkSearch();
    TakeSearchOutcome(SearchDevices(*m_library, started, reopen, true, !networkApart), m_searchReopens);
    // The network's answer is waited for a few seconds; a later one joins the list then.
    if (m_network && !m_network->WaitUntil(m_searchStarted + std::chrono::milliseconds(NetworkScannerPatienceMs))) {
        WatchJobs();
        return;
    }
    if (m_network)
        TakeNetworkOutcome();
    else
        SearchEnded();
}

void TTwain32::StartSourceSearch(std::function<void()> done, std::function<void()> progress)
{
    if (progress)
        m_searchProgress.append(std::move(progress));
    StartBackgroundSane(true, std::move(done));
}

void TTwain32::TakeLocalSources(const QList<TSaneDeviceInfo>& devices)
{
    m_localSources.clear();
    for (const TSaneDeviceInfo& d : devices)
        m_localSources.append({ SourceCaption(d), d.Name });
    TellProgress();
}

void TTwain32::StartBackgroundSane(bool list, std::function<void()> done)
{
    if (done)
        m_searchDone.append(std::move(done));
    if (m_search) {
        m_listAfterSearch = m_listAfterSearch || (list && !m_searchLists);
        return;
    }
    if (!IsAvailable()) {
        for (const auto& tell : std::exchange(m_searchDone, {}))
            tell();
        return;
    }
    if (list && m_network) // the network is still being asked: its answer is as fresh
        return;
    if (m_transfer) {
        m_searchAfterTransfer = true;
        return;
    }
    bool started = false;
    const QString reopen = HandOverForSearch(started);
    m_searchLists = list;
    const bool network = list && !StartNetworkSearch();
    if (list) {
        m_searchStarted = std::chrono::steady_clock::now();
        m_networkSilentTold = false;
    }
    auto job = std::make_shared<TSearchJob>();
    m_search = job;
    m_localSources.clear();
    ++g_backgroundThreads;
    std::thread([job, library = m_library, started, reopen, list, network]() mutable {
        const auto localFound = [&](const QList<TSaneDeviceInfo>& devices) {
            std::lock_guard lock(job->Mutex);
            job->LocalDevices = devices;
            job->LocalFound = true;
        };
        TSearchOutcome outcome = SearchDevices(*library, started, reopen, list, network, localFound);
        {
            std::lock_guard lock(job->Mutex);
            job->Outcome = std::move(outcome);
            job->Done = true;
            job->Ended.notify_all();
        }
        job.reset();
        library.reset(); // unloads SANE when the interface has gone meanwhile
        --g_backgroundThreads;
    }).detach();
    WatchJobs();
}

// The background threads leave what they have under their job's lock; this thread looks at it
// every few milliseconds while one runs. (Nothing crosses through the event queue: the jobs
// outlive the interface when they are left behind.)
void TTwain32::WatchJobs()
{
    if (!m_watch) {
        m_watch = new QTimer(m_events.get());
        m_watch->setInterval(kWatchMs);
        QObject::connect(m_watch, &QTimer::timeout, m_events.get(), [this] { LookAtJobs(); });
    }
    if (!m_watch->isActive())
        m_watch->start();
}

void TTwain32::LookAtJobs()
{
    if (const std::shared_ptr<TSearchJob> search = m_search) {
        QList<TSaneDeviceInfo> local;
        bool localFound = false, done = false;
        {
            std::lock_guard lock(search->Mutex);
            localFound = std::exchange(search->LocalFound, false);
            if (localFound)
                local = std::move(search->LocalDevices);
            done = search->Done;
        }
        if (localFound)
            TakeLocalSources(local);
        if (done && m_search == search)
            FinishSourceSearch();
    }
    if (const std::shared_ptr<TTransferJob> transfer = m_transfer) {
        int percent = -2;
        bool done = false;
        {
            std::lock_guard lock(transfer->Mutex);
            percent = transfer->Percent;
            done = transfer->Done;
        }
        if (percent != m_shownPercent && !m_cancel) {
            m_shownPercent = percent;
            if (OnProgress)
                OnProgress(percent);
        }
        if (done && m_transfer == transfer)
            TransferReady();
    }
    if (m_network) {
        if (m_network->Poll())
            TakeNetworkOutcome();
        else if (std::chrono::steady_clock::now() - m_network->StartedAt()
            >= std::chrono::seconds(SilenceTimeoutSeconds)) {
            m_network.reset(); // given up: the network devices found before stay
            m_networkGivenUp = true;
            if (!m_search)
                SearchEnded();
        }
    }
    if (!m_networkSilentTold && NetworkSearchRunning()
        && std::chrono::steady_clock::now() - m_searchStarted
            >= std::chrono::milliseconds(NetworkScannerPatienceMs)) {
        m_networkSilentTold = true;
        TellProgress();
    }
    if (m_device && m_device->Scanning())
        LookAtHelperScan();
    ReapHelpers();
    if (!m_search && !m_transfer && !m_network && !(m_device && m_device->Scanning()) && m_endingHelpers.empty()
        && m_watch)
        m_watch->stop();
}

void TTwain32::FinishSourceSearch()
{
    if (!m_search)
        return;
    TSearchOutcome outcome;
    {
        std::unique_lock lock(m_search->Mutex);
        m_search->Ended.wait(lock, [this] { return m_search->Done; });
        outcome = std::move(m_search->Outcome);
    }
    m_search.reset();
    m_localSources.clear();
    TakeSearchOutcome(outcome, m_searchReopens);
    if (std::exchange(m_listAfterSearch, false)) { // those waiting wait for the list
        StartBackgroundSane(true, {});
        return;
    }
    TellSaneFree();
    if (m_network)
        TellProgress(); // the local devices can be used while the network is asked
    else if (!m_search)
        SearchEnded();
}

void TTwain32::RestartSane()
{
    CloseSource();
    if (m_dsmOpen)
        m_library->Exit();
    m_dsmOpen = false;
    OpenDSM();
}

const QList<TTwainSource>& TTwain32::GetSources()
{
    FinishSourceSearch();
    if (m_sourcesBuilt || !IsAvailable())
        return m_sources;
    SearchNow();
    return m_sources;
}

int TTwain32::GetSourceIndex()
{
    if (!IsAvailable())
        return -1;
    if (!m_indexKnown) {
        m_indexKnown = true;
        const QList<TTwainSource>& sources = GetSources();
        if (m_sourceId.isEmpty() && !sources.isEmpty())
            m_sourceId = sources.first().Id;
        m_sourceIndex = -1;
        for (int i = 0; i < sources.size(); ++i)
            if (sources[i].Id == m_sourceId) {
                m_sourceIndex = i;
                break;
            }
    }
    return m_sourceIndex;
}

void TTwain32::SelectSource(int index)
{
    if (!IsAvailable() || index == GetSourceIndex())
        return;
    if (index < -1 || index >= m_sources.size())
        index = -1;
    if (index == -1) {
        m_indexKnown = false;
        GetSourceIndex();
        return;
    }
    m_sourceIndex = index;
    m_sourceId = m_sources[index].Id;
}

bool TTwain32::AcquireBitmap(QImage* bitmap)
{
    m_transferResult = false;
    if (!IsAvailable())
        return m_transferResult;
    if (m_transfer && m_cancel)
        TransferReady(); // a cancelled scan still ending: SANE is its thread's until then
    if (m_transfer || TransferRunning())
        return false; // one scan at a time
    m_target = bitmap;
    GetSourceIndex(); // names the default device when none was chosen
    if (std::exchange(m_restartBeforeOpen, false))
        RestartSane();
    OpenDSM();
    OpenSource();
    EnableSource(true);
    return m_transferResult;
}

// ---- the options step

QList<int> OfferedResolutions(const TSaneScanChoices& choices)
{
    if (!choices.HasResolution)
        return {};
    QList<int> values = choices.Resolutions;
    if (values.isEmpty()) {
        for (const int usual : { 50, 75, 100, 150, 200, 300, 400, 600, 1200, 2400, 4800 })
            if (usual >= choices.ResolutionMin && usual <= choices.ResolutionMax)
                values.append(usual);
        if (choices.Resolution >= choices.ResolutionMin && choices.Resolution <= choices.ResolutionMax)
            values.append(choices.Resolution);
        if (values.isEmpty())
            values.append(choices.ResolutionMin);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

QString ScanModeCaption(const QString& mode)
{
    static const struct {
        const char* Mode;
        const char* Caption;
    } captions[] = {
        { "Color", "Farbe" },
        { "Colour", "Farbe" },
        { "Gray", "Graustufen" },
        { "Grey", "Graustufen" },
        { "Lineart", "Schwarzweiß" },
        { "Binary", "Schwarzweiß" },
        { "Halftone", "Raster" },
    };
    for (const auto& c : captions)
        if (mode.compare(QLatin1String(c.Mode), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.Caption);
    return mode;
}

TSaneScanSettings FitScanSettings(const TSaneScanChoices& choices, const TSaneScanSettings& wanted)
{
    TSaneScanSettings fitted;
    if (choices.HasResolution) {
        const int want = wanted.Resolution > 0 ? wanted.Resolution : choices.Resolution;
        if (!choices.Resolutions.isEmpty()) {
            fitted.Resolution = *std::min_element(choices.Resolutions.begin(), choices.Resolutions.end(),
                [want](int a, int b) { return std::abs(a - want) < std::abs(b - want); });
        } else {
            fitted.Resolution = std::clamp(
                want, choices.ResolutionMin, std::max(choices.ResolutionMin, choices.ResolutionMax));
        }
    }
    if (choices.Modes.contains(wanted.Mode))
        fitted.Mode = wanted.Mode;
    else
        fitted.Mode = choices.Mode;
    if (choices.HasArea) {
        QRectF area = wanted.Area.isValid() ? wanted.Area.intersected(choices.MaxArea) : QRectF();
        fitted.Area = area.isValid() && !area.isEmpty() ? area : choices.Area;
    }
    return fitted;
}

namespace {

// A value as the device sets it: on its nearest step from `origin`.
double OnStep(double value, double origin, double step)
{
    return step > 0 ? origin + std::round((value - origin) / step) * step : value;
}

} // namespace

TScanPictureSize ScanPictureSize(const TSaneScanChoices& choices, const TSaneScanSettings& settings)
{
    QRectF area = settings.Area.isValid() ? settings.Area : choices.Area;
    if (!choices.HasArea || !area.isValid() || settings.Resolution <= 0)
        return {};
    const QPointF origin = choices.MaxArea.topLeft();
    const double step = choices.AreaStep;
    area = QRectF(QPointF(OnStep(area.left(), origin.x(), step), OnStep(area.top(), origin.y(), step)),
        QPointF(OnStep(area.right(), origin.x(), step), OnStep(area.bottom(), origin.y(), step)));
    const double resolution = choices.Resolutions.isEmpty()
        ? OnStep(settings.Resolution, choices.ResolutionMin, choices.ResolutionStep)
        : settings.Resolution;
    // Whole pixels within the area, as devices count them (a hair's breadth of rounding in the
    // millimetres aside).
    const double perMm = resolution / 25.4;
    return { qint64(std::floor(std::min(area.width() * perMm, 1e12) + 1e-6)),
        qint64(std::floor(std::min(area.height() * perMm, 1e12) + 1e-6)) };
}

bool ScanFitsPictureLimit(const TSaneScanChoices& choices, const TSaneScanSettings& settings)
{
    const TScanPictureSize size = ScanPictureSize(choices, settings);
    if (size.Width <= 0 || size.Height <= 0)
        return true; // nothing to measure: the reading checks the picture itself
    return size.Width <= MaxScanSide && size.Height <= MaxScanSide
        && size.Width * size.Height <= MaxScanPixels;
}

int LargestFittingResolution(const TSaneScanChoices& choices, const TSaneScanSettings& settings)
{
    int best = 0;
    TSaneScanSettings trial = settings;
    for (const int dpi : OfferedResolutions(choices)) {
        trial.Resolution = dpi;
        if (ScanFitsPictureLimit(choices, trial))
            best = std::max(best, dpi);
    }
    return best;
}

namespace {

QString ScannerKey(const QString& deviceId)
{
    // Device names hold "/" and ":" (network addresses); the key is one level all the same.
    const QString name = deviceId.isEmpty() ? QStringLiteral("Standard")
                                            : QString::fromLatin1(QUrl::toPercentEncoding(deviceId, " :"));
    const QString section = QStringLiteral("Scanner\\") + name;
    return QLatin1Char('\\')
        + (RegistryBaseKey.isEmpty() ? section : RegistryBaseKey + QLatin1Char('\\') + section);
}

const QString ValResolution = QStringLiteral("Aufloesung");
const QString ValMode = QStringLiteral("Farbmodus");
const QString ValArea[4]
    = { QStringLiteral("Links"), QStringLiteral("Oben"), QStringLiteral("Rechts"), QStringLiteral("Unten") };

} // namespace

TSaneScanSettings LoadScanSettings(const QString& deviceId)
{
    TSaneScanSettings settings;
    TRegistry& registry = SharedRegistry();
    registry.CloseKey();
    try {
        if (registry.OpenKeyReadOnly(ScannerKey(deviceId))) {
            if (registry.ValueExists(ValResolution))
                settings.Resolution = registry.ReadInteger(ValResolution);
            if (registry.ValueExists(ValMode))
                settings.Mode = registry.ReadString(ValMode);
            if (std::all_of(std::begin(ValArea), std::end(ValArea),
                    [&](const QString& v) { return registry.ValueExists(v); }))
                settings.Area
                    = QRectF(QPointF(registry.ReadFloat(ValArea[0]), registry.ReadFloat(ValArea[1])),
                        QPointF(registry.ReadFloat(ValArea[2]), registry.ReadFloat(ValArea[3])));
        }
    } catch (const std::exception&) {
        settings = {}; // a damaged entry is no choice
    }
    registry.CloseKey();
    return settings;
}

void SaveScanSettings(const QString& deviceId, const TSaneScanSettings& settings)
{
    TRegistry& registry = SharedRegistry();
    registry.CloseKey();
    try {
        if (registry.OpenKey(ScannerKey(deviceId), true)) {
            registry.WriteInteger(ValResolution, settings.Resolution);
            registry.WriteString(ValMode, settings.Mode);
            if (settings.Area.isValid()) {
                const double edges[4] = { settings.Area.left(), settings.Area.top(), settings.Area.right(),
                    settings.Area.bottom() };
                for (int i = 0; i < 4; ++i)
                    registry.WriteFloat(ValArea[i], edges[i]);
            }
        }
    } catch (const std::exception& e) {
        qWarning() << "Scannereinstellungen nicht gespeichert:" << e.what();
    }
    registry.CloseKey();
}
