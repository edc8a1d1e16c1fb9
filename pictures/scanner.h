#pragma once
// The program's scanner interface: lists the scanner sources, lets one be chosen and takes
// one picture from it. The source manager behind it is SANE, in the helper program.

#include "platform/filer/exceptions.h"
#include "platform/system/sane_scanner.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TMemIniFile;
class TSaneDeviceProcess;
class TSaneSearchProcess;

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

// What the scanner menu shows when the last search ended without a list.
inline const QString ScannerSearchFailedText = QStringLiteral("Die Suche nach Scannern ist fehlgeschlagen");

// The program's scanner. It loads no SANE: the device list and every device come from the helper
// program gruss-atelier-scanners (platform/system/sane_device_search.h, sane_device_process.h),
// so that no backend can crash, hold or flood the program. Everything runs on the window's
// thread, which looks at the helpers every few milliseconds and never waits for one.
class TTwain32 {
public:
    // `libraryName` is the SANE library the helper loads.
    explicit TTwain32(
        const QString& productName, const QString& libraryName = QStringLiteral("libsane.so.1"));
    ~TTwain32();
    TTwain32(const TTwain32&) = delete;
    TTwain32& operator=(const TTwain32&) = delete;

    // The helper program is there, and no search has found its SANE library missing.
    bool IsAvailable() const;
    // The devices known so far; never waits. Without any search yet, one is started.
    const QList<TTwainSource>& GetSources();
    // The device list has been searched (its local part at least).
    bool SourcesKnown() const { return m_sourcesBuilt; }
    // Searches the devices in the helper: the local ones are answered first, the network's after
    // them. `done` is called once the whole list is there, or the search has failed or been given
    // up after the silence time-out (at once when no search can run); a search already running
    // takes the caller's callbacks as well. `progress` is called as the search goes on: once the
    // local devices are known, and once the network has been silent for NetworkScannerPatienceMs.
    void StartSourceSearch(std::function<void()> done = {}, std::function<void()> progress = {});
    // The local devices of the running search (empty before they are known).
    const QList<TTwainSource>& LocalSources() const { return m_localSources; }
    bool SourceSearchRunning() const { return m_search != nullptr; }
    // The running search has not yet answered its local part: no device to offer yet.
    bool SaneBusy() const;
    // Only the network part of a search is still running.
    bool NetworkSearchRunning() const { return m_search != nullptr && !SaneBusy(); }
    // The network has not answered for NetworkScannerPatienceMs of the running search, or the
    // last search gave up on it.
    bool NetworkSilent() const { return (m_networkSilentTold && SourceSearchRunning()) || m_networkGivenUp; }
    // The last search's helper ended without a list (a backend that crashed or never answered
    // while the devices were listed).
    bool SearchFailed() const { return m_searchFailed; }
    // Calls `free` once the local devices are known (at once when no search waits for them).
    void WhenSaneFree(std::function<void()> free);
    // Calls `done` once the running search has ended (at once when none runs).
    void WhenSearchDone(std::function<void()> done);
    int GetSourceIndex();
    void SelectSource(int index);
    // The name of the current source as the list shows it (its id when it is not listed).
    QString SourceName() const;
    // From the options step: end it and run it again with the source of this list index.
    void SwitchSourceInOptionsStep(int index) { m_switchSource = index; }
    // Starts taking one picture into *bitmap, which must live until OnTransferDone,
    // OnCloseRequest or OnTransferError. Answers the transfer result, false at this point: the
    // device is opened by its helper, the options step shown, and the picture read beside the
    // event loop; every outcome arrives through the event loop. Raises only where no device can
    // be named.
    bool AcquireBitmap(QImage* bitmap);
    bool TransferResult() const { return m_transferResult; }
    // An acquisition runs: the device opening, its options step, or the picture being read.
    bool TransferRunning() const { return m_phase != TPhase::Idle; }
    // The helper is opening the device (the options step has not come yet).
    bool DeviceOpening() const { return m_phase == TPhase::Opening; }
    // Stops the running acquisition; OnCloseRequest follows, without a picture.
    void CancelTransfer();
    const TTwainIdentity& AppIdentity() const { return m_appIdentity; }
    const QString& SourceId() const { return m_sourceId; }

    // The picture has arrived in the bitmap.
    std::function<void()> OnTransferDone;
    // The source ended without a picture (cancelled).
    std::function<void()> OnCloseRequest;
    // A failure while the picture was being taken; without a handler it goes to the log.
    std::function<void(const ETwainError&)> OnTransferError;
    // The source's own settings step: shows what the device offers and may change the
    // settings (prefilled with the last choice for the device); false cancels the scan.
    // Without one the scan runs with the last settings; the program installs the options
    // window (dialogs/pictures/scan_options_dialog.h).
    std::function<bool(const QString& sourceName, const TSaneScanChoices&, TSaneScanSettings&)> OnScanOptions;
    // Called with true before the options step shows and with false after it (a progress window
    // standing since the click steps aside meanwhile).
    std::function<void(bool shown)> OnOptionsShown;
    // Progress of the running scan in percent; -1 while its length is unknown.
    std::function<void(int percent)> OnProgress;
    // How long a helper may go without progress before it counts as lost, and how long a running
    // scan may go without data; the setting "TimeoutSekunden" of the section "Scanner" of the
    // options file (LoadSettings).
    int SilenceTimeoutSeconds = DefaultScanSilenceSeconds;
    static constexpr int DefaultScanSilenceSeconds = 30;
    // Takes the scanner's settings from the options file.
    void LoadSettings(const TMemIniFile& options);

    // The manager's operations, in the order an acquisition runs them.
    void OpenSource();
    void CloseSource();
    void EnableSource(bool showInterface);
    void GetDefaultSource();
    bool NativeTransfer();

    // Raises for every code but success: a failure with the source's condition, any
    // other code as a faulty call.
    void CheckResult(int saneStatus, const QString& context, bool manager = false) const;

private:
    enum class TPhase { Idle, Opening, Options, Scanning };
    [[noreturn]] void RaiseConditionError(
        int condition, const QString& context, bool manager, int saneStatus) const;
    [[noreturn]] void RaiseDeviceLost(const QString& context) const;
    QString SearchProgram() const;
    void StartHelper();
    void LookAtOpening();
    void DeviceOpened();
    bool RunOptionsStep();
    void StartTransfer();
    void LookAtHelperScan();
    void FinishHelperScan();
    // The helper stopped answering or ended midway: killed, and the user told.
    void HelperLost(const QString& context);
    // The acquisition has ended: nothing runs, and the outcome is told from the event loop, so
    // that the helpers are looked at (reaped) while a message about it stands.
    void EndAcquisition();
    void TellFailure(const ETwainError& error);
    void TellClosed();
    void TellDone();
    void LetHelperGo(std::unique_ptr<TSaneDeviceProcess> helper, std::chrono::steady_clock::time_point endBy);
    void ReapHelpers();
    std::chrono::steady_clock::time_point SilenceDeadline() const;
    // How long a helper may say nothing: the silence time-out and a grace for its own.
    std::chrono::milliseconds HelperPatience() const;
    void EndHelpersUntil(std::chrono::steady_clock::time_point deadline);
    void LookAtSearch();
    void TakeLocalPart();
    void SearchEnded();
    void ComposeSources(bool whole);
    void TellProgress();
    void TellSaneFree();
    void WatchJobs();
    void LookAtJobs();

    QString m_libraryName;
    TTwainIdentity m_appIdentity;
    QString m_sourceId;
    QImage* m_target = nullptr;
    bool m_libraryMissing = false;
    bool m_entryPointsMissing = false;
    bool m_sourcesBuilt = false;
    bool m_indexKnown = false;
    QList<TTwainSource> m_sources;
    int m_sourceIndex = -1;
    int m_switchSource = -1; // set by the options step to change the device
    bool m_transferResult = false;
    TPhase m_phase = TPhase::Idle;
    int m_openAttempt = 0;
    std::chrono::steady_clock::time_point m_openDeadline;
    int m_shownPercent = -2;
    TSaneScanSettings m_scanSettings; // for the helper's scan
    // The running search, in the helper.
    std::unique_ptr<TSaneSearchProcess> m_search;
    bool m_localTold = false;
    bool m_networkSilentTold = false;
    bool m_networkGivenUp = false; // the last search's network part ended without an answer
    bool m_searchFailed = false;
    QList<std::function<void()>> m_searchDone;
    QList<std::function<void()>> m_searchProgress;
    QList<std::function<void()>> m_saneFree;
    QList<TTwainSource> m_localSources;
    QList<TSaneDeviceInfo> m_localDevices; // of the last search
    QList<TSaneDeviceInfo> m_networkDevices; // of the last whole answer
    // The open device's helper, and those still closing their device.
    std::unique_ptr<TSaneDeviceProcess> m_device;
    std::vector<std::unique_ptr<TSaneDeviceProcess>> m_endingHelpers;
    // Receiver of the queued calls; goes with the object, and with it a pending call.
    std::unique_ptr<QObject> m_events;
    QTimer* m_watch = nullptr; // child of m_events: looks at the helpers
};
