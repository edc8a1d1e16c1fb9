#pragma once
// The program's scanner interface: lists the scanner sources, lets one be chosen and takes
// one picture from it. The source manager behind it is SANE (platform/system).

#include "platform/filer/exceptions.h"
#include "platform/system/sane_scanner.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TMemIniFile;
class TSaneDeviceProcess;
class TSaneSearchProcess;
struct TSaneApi;

class ETwainError : public Exception {
public:
    using Exception::Exception;
    // With the SANE status behind it and the step that failed, so that the picture dialog
    // can tell the user in plain words what happened.
    ETwainError(const QString& message, int saneStatus, const QString& context)
        : Exception(message)
        , SaneStatus(saneStatus)
        , Context(context)
    {
    }
    int SaneStatus = -1; // -1: no SANE status (the library itself failed)
    QString Context;
};

// Who is asking the source manager.
struct TTwainIdentity {
    QString Manufacturer;
    QString ProductFamily;
    QString ProductName;
    QString VersionInfo;
};

struct TTwainSource {
    QString ProductName; // shown in the source list
    QString Id; // the manager's name of the source
};

// Condition codes of the source manager, as its status reports them.
enum TTwainCondition : int {
    twccSuccess = 0,
    twccBummer = 1,
    twccLowMemory = 2,
    twccNoDS = 3,
    twccMaxConnections = 4,
    twccOperationError = 5,
    twccBadCap = 6,
    twccBadProtocol = 9,
    twccBadValue = 10,
    twccSeqError = 11,
    twccBadDest = 12,
    twccCapUnsupported = 13,
    twccCapBadOperation = 14,
    twccCapSeqError = 15,
    twccDenied = 16,
    twccFileExists = 17,
    twccFileNotFound = 18,
    twccNotEmpty = 19,
    twccPaperJam = 20,
    twccPaperDoubleFeed = 21,
};

// What the scanner lists show while the devices are being searched.
inline const QString ScannerSearchText = QStringLiteral("Suche nach Scannern ...");
// ... and once the network has been silent for NetworkScannerPatienceMs.
inline const QString NetworkScannersSilentText = QStringLiteral("Netzwerk-Scanner antworten nicht");
inline constexpr int NetworkScannerPatienceMs = 5000;

// The text shown for a condition code.
QString TwainConditionText(int condition);

// What the user reads when a scan fails: plain German, naming the device where it helps.
QString ScanFailureText(const ETwainError& error, const QString& deviceName);

// ---- the options step before a scan (widget-free part)

// The resolutions offered: the device's own list, or the usual values within its range
// together with its current value.
QList<int> OfferedResolutions(const TSaneScanChoices& choices);
// The German caption of a colour mode; modes without one keep the device's name.
QString ScanModeCaption(const QString& mode);
// The wanted settings fitted to what the device offers; whatever is missing or out of
// range comes from the device's current values.
TSaneScanSettings FitScanSettings(const TSaneScanChoices& choices, const TSaneScanSettings& wanted);
// Width and height in pixels of a scan with these settings (0 x 0 when the device offers no
// area to measure).
struct TScanPictureSize {
    qint64 Width = 0;
    qint64 Height = 0;
};
TScanPictureSize ScanPictureSize(const TSaneScanChoices& choices, const TSaneScanSettings& settings);
// Whether the program can take the picture these settings give (MaxScanPixels, MaxScanSide).
bool ScanFitsPictureLimit(const TSaneScanChoices& choices, const TSaneScanSettings& settings);
// The largest offered resolution whose picture fits the limit; 0 when none does.
int LargestFittingResolution(const TSaneScanChoices& choices, const TSaneScanSettings& settings);
// The last settings chosen for a device, from the settings store (empty when none).
TSaneScanSettings LoadScanSettings(const QString& deviceId);
void SaveScanSettings(const QString& deviceId, const TSaneScanSettings& settings);

class TTwain32 {
public:
    // Loads the source manager library; without it the interface is unavailable and every
    // operation does nothing. A library without the manager's entry points raises.
    explicit TTwain32(
        const QString& productName, const QString& libraryName = QStringLiteral("libsane.so.1"));
    // With the SANE entry points given by the caller (tests).
    TTwain32(const QString& productName, const TSaneApi& api);
    ~TTwain32();
    TTwain32(const TTwain32&) = delete;
    TTwain32& operator=(const TTwain32&) = delete;

    bool IsAvailable() const;
    // Searched once, network devices included, under the busy cursor; then kept. Waits for a
    // search running in the background.
    const QList<TTwainSource>& GetSources();
    // The device list has been searched (whether or not the search found anything).
    bool SourcesKnown() const { return m_sourcesBuilt; }
    // Searches the devices beside the windows: the local ones on a thread of its own, the
    // network in a process of its own (gruss-atelier-scanners), so that a network server that
    // never answers holds neither a window nor the local devices. `done` is called on this
    // thread once the whole list is there (at once without the library); a search already
    // running takes the caller's callbacks as well. An open source is closed for the search and
    // opened again after it. Every search starts SANE afresh: a backend is never asked twice, as
    // one whose server went away may then hand out what it has already freed.
    // `progress` is called as the search goes on: once the local devices are known
    // (LocalSources, SANE still busy), once SANE is free with the local devices listed while the
    // network is still asked, and once the network has been silent for NetworkScannerPatienceMs.
    void StartSourceSearch(std::function<void()> done = {}, std::function<void()> progress = {});
    // The local devices of the running search while SANE is still busy with it (empty before).
    const QList<TTwainSource>& LocalSources() const { return m_localSources; }
    // A search runs: SANE busy with it, or the network still asked.
    bool SourceSearchRunning() const { return m_search != nullptr || NetworkSearchRunning(); }
    // SANE is busy in the background (a search of the local devices or its end, or a cancelled
    // scan still ending): no scan now.
    bool SaneBusy() const { return m_search != nullptr || (m_transfer != nullptr && m_cancel); }
    // Only the network part of a search is still running; the list holds the local devices and
    // the network devices found before.
    bool NetworkSearchRunning() const;
    // The network has not answered for NetworkScannerPatienceMs of the running search, or the
    // last search gave up on it.
    bool NetworkSilent() const { return (m_networkSilentTold && SourceSearchRunning()) || m_networkGivenUp; }
    // Calls `free` on this thread once no search and no end of SANE runs in the background (at
    // once when none does): a scan asked for meanwhile is carried out then.
    void WhenSaneFree(std::function<void()> free);
    // Calls `done` once the running search has its whole list (at once when none runs).
    void WhenSearchDone(std::function<void()> done);
    // Threads of SANE still running in the process, those left behind at an interface's end
    // included (tests wait for them before SANE is started again).
    static int BackgroundThreads();
    int GetSourceIndex();
    void SelectSource(int index);
    // The name of the current source as the list shows it (its id when it is not listed).
    QString SourceName() const;
    // From the options step: end it and run it again with the source of this list index.
    void SwitchSourceInOptionsStep(int index) { m_switchSource = index; }
    // Starts taking one picture into *bitmap, which must live until OnTransferDone,
    // OnCloseRequest or OnTransferError. Answers the transfer result, false at this point:
    // the options step is shown, then the picture is read beside the event loop and arrives
    // through it.
    bool AcquireBitmap(QImage* bitmap);
    bool TransferResult() const { return m_transferResult; }
    // A scan is being read (one cancelled counts as ended; its thread may still let SANE go,
    // see SaneBusy).
    bool TransferRunning() const;
    // Stops the running scan; OnCloseRequest follows at once, without a picture, while the
    // reading thread may still end (SaneBusy until then).
    void CancelTransfer();
    const TTwainIdentity& AppIdentity() const { return m_appIdentity; }
    const QString& SourceId() const { return m_sourceId; }

    // The picture has arrived in the bitmap.
    std::function<void()> OnTransferDone;
    // The source ended without a picture (cancelled).
    std::function<void()> OnCloseRequest;
    // A failure while the picture was being taken, where no caller is there to catch it;
    // without a handler it goes to the log. The source is closed before.
    std::function<void(const ETwainError&)> OnTransferError;
    // The source's own settings step: shows what the device offers and may change the
    // settings (prefilled with the last choice for the device); false cancels the scan.
    // Without one the scan runs with the last settings; the program installs the options
    // window (dialogs/pictures/scan_options_dialog.h).
    std::function<bool(const QString& sourceName, const TSaneScanChoices&, TSaneScanSettings&)> OnScanOptions;
    // Progress of the running scan in percent; -1 while its length is unknown.
    std::function<void(int percent)> OnProgress;
    // How long a running scan may go without data before it ends as a broken connection; the
    // setting "TimeoutSekunden" of the section "Scanner" of the options file (LoadSettings).
    int SilenceTimeoutSeconds = DefaultScanSilenceSeconds;
    static constexpr int DefaultScanSilenceSeconds = 30;
    // Takes the scanner's settings from the options file.
    void LoadSettings(const TMemIniFile& options);

    // The manager's operations, in the order an acquisition runs them.
    void OpenDSM();
    void CloseDSM();
    void OpenSource();
    void CloseSource();
    void EnableSource(bool showInterface);
    void DisableSource();
    void GetDefaultSource();
    bool NativeTransfer();

    // Raises for every code but success: a failure with the source's condition, any
    // other code as a faulty call.
    void CheckResult(int saneStatus, const QString& context, bool manager = false) const;

private:
    [[noreturn]] void RaiseConditionError(
        int condition, const QString& context, bool manager, int saneStatus) const;
    void Setup(const QString& productName);
    bool RunOptionsStep();
    // A search for devices on whichever thread runs it: SANE ended (closing the device) and
    // started again, the list read, and the device of `reopenId` opened again when named.
    struct TSearchOutcome {
        int InitStatus = 0;
        int ListStatus = 0;
        bool Started = false; // SANE left started
        bool Listed = false; // the list was asked for
        QList<TSaneDeviceInfo> Devices;
        int ReopenStatus = 0;
    };
    // Without `list` SANE is only ended. Without `network` only the local devices are listed (the
    // network is asked in a process of its own). `localFound` gets the local devices before the
    // network is asked.
    static TSearchOutcome SearchDevices(TSaneLibrary& library, bool started, const QString& reopenId, bool list,
        bool network, const std::function<void(const QList<TSaneDeviceInfo>&)>& localFound = {});
    // The search, or only the end of SANE, on the search's thread.
    void StartBackgroundSane(bool list, std::function<void()> done);
    // Hands SANE over to a search: the flags say what it will find afterwards.
    QString HandOverForSearch(bool& started);
    void TakeSearchOutcome(const TSearchOutcome& outcome, bool reopened);
    void TakeLocalSources(const QList<TSaneDeviceInfo>& devices);
    // The network part in the search program; false when it cannot run (no program, entry
    // points given by a test): the search thread then asks the network itself.
    bool StartNetworkSearch();
    void TakeNetworkOutcome();
    // The source list from the local devices and the network's answer; `whole` once both parts
    // are in (only then does a chosen device that is gone give way to the default).
    void ComposeSources(bool whole);
    // Both parts of the search are in: the list is whole and those waiting for it are told.
    void SearchEnded();
    void TellProgress();
    void SearchNow();
    // Waits for the background search, takes its list and tells those waiting for it.
    void FinishSourceSearch();
    // At the program's end: SANE ended beside this thread, waited for at most a short grace;
    // a server that does not answer keeps the thread, never the program.
    void EndSaneWithinGrace(std::chrono::steady_clock::time_point deadline);
    bool WaitForSearchUntil(std::chrono::steady_clock::time_point deadline);
    void LeaveSearchBehind();
    void RestartSane();
    void StartTransfer();
    // The device in its helper process (gruss-atelier-scanners --device): when the library was
    // loaded by name and the helper program is there. Entry points given by a test are called
    // in this process, on the threads as before.
    bool DevicesInHelper() const;
    void OpenSourceInHelper();
    void LookAtHelperScan();
    void FinishHelperScan();
    // The helper stopped answering or ended midway: killed, and the user told.
    void HelperLost();
    [[noreturn]] void RaiseDeviceLost(const QString& context) const;
    void ReportTransferError(const ETwainError& error);
    // Closes the helper's device beside the windows; killed when it has not ended by `endBy`.
    void LetHelperGo(std::unique_ptr<TSaneDeviceProcess> helper, std::chrono::steady_clock::time_point endBy);
    void ReapHelpers();
    // Now and the silence time-out.
    std::chrono::steady_clock::time_point SilenceDeadline() const;
    // Waits until the helpers being let go have ended, at most until `deadline`; kills the rest.
    void EndHelpersUntil(std::chrono::steady_clock::time_point deadline);
    void TransferReady();
    void FinishTransfer();
    // Tells those waiting for SANE once nothing runs in the background.
    void TellSaneFree();
    void QueueCloseRequest();
    void EndSaneInBackground();
    // Stops the reading thread, waiting for it until `deadline`; one still running then is left
    // behind with SANE.
    void StopWorker(std::chrono::steady_clock::time_point deadline);
    bool TakeTransferUntil(std::chrono::steady_clock::time_point deadline);

    // What the reading thread leaves for the user-interface thread.
    struct TOutcome {
        int StartStatus = 0;
        int ReadStatus = 0;
        QImage Image;
    };

    // Shared with a background thread, which may outlive the interface at the program's end.
    std::shared_ptr<TSaneLibrary> m_library;
    TTwainIdentity m_appIdentity;
    QString m_sourceId;
    QImage* m_target = nullptr;
    bool m_dsmOpen = false;
    bool m_sourceOpen = false;
    bool m_sourceEnabled = false;
    bool m_sourcesBuilt = false;
    bool m_indexKnown = false;
    QList<TTwainSource> m_sources;
    int m_sourceIndex = -1;
    int m_switchSource = -1; // set by the options step to change the device
    bool m_transferResult = false;
    // The thread that starts the device and reads the picture; it makes the only SANE calls
    // while it runs, so a cancel is a flag it looks at between reads.
    struct TTransferJob;
    std::shared_ptr<TTransferJob> m_transfer;
    int m_shownPercent = -2;
    bool m_cancel = false;
    TOutcome m_outcome; // taken from the reading thread once it has ended
    // The background search (or end of SANE); while it runs it makes the only SANE calls.
    struct TSearchJob;
    std::shared_ptr<TSearchJob> m_search;
    bool m_searchReopens = false;
    bool m_searchLists = false;
    bool m_listAfterSearch = false; // a list was asked for while SANE was only being ended
    QList<std::function<void()>> m_searchDone;
    QList<std::function<void()>> m_searchProgress;
    QList<std::function<void()>> m_saneFree;
    QList<TTwainSource> m_localSources;
    // The network's part of the running search, in a process of its own.
    std::unique_ptr<TSaneSearchProcess> m_network;
    bool m_networkInChild = false; // the running search's network part is m_network's
    std::chrono::steady_clock::time_point m_searchStarted;
    bool m_networkSilentTold = false;
    bool m_networkGivenUp = false; // the last search's network part ended without an answer
    QList<TSaneDeviceInfo> m_localDevices; // of the last search
    QList<TSaneDeviceInfo> m_networkDevices; // of the search program's last answer
    bool m_searchAfterTransfer = false; // asked for while a scan was read
    bool m_restartBeforeOpen = false; // the last scan failed: its backend may be left broken
    // The open device's helper, and those still closing their device.
    std::unique_ptr<TSaneDeviceProcess> m_device;
    std::vector<std::unique_ptr<TSaneDeviceProcess>> m_endingHelpers;
    TSaneScanSettings m_scanSettings; // for the helper's scan
    // Receiver of the queued calls; goes with the object, and with it a pending call.
    std::unique_ptr<QObject> m_events;
    QTimer* m_watch = nullptr; // child of m_events: looks at the background threads
    void WatchJobs();
    void LookAtJobs();
};
