/*
 * Searches for SANE devices, opens one and scans from it, with the SANE work done in helper
 * processes that a timer on the window's thread polls through LookAtJobs. AcquireBitmap only
 * starts a scan; m_phase then goes from Opening through Options to Scanning and back to Idle, and
 * the outcome comes later through OnTransferDone, OnTransferError or OnCloseRequest. The search
 * fills the local and network device lists, from which ComposeSources builds the sources offered.
 * The free functions towards the end fit settings to a device, work out the picture's size and
 * keep the settings per device.
 */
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
#include <thread>
#include <utility>

namespace {

// The condition a SANE status stands for.
int ConditionOf(int status)
{
    // Several statuses share one condition, as an empty feeder and a paper jam do here. The thrown
    // error therefore carries the SANE status too, and ScanFailureText tells them apart by it.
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
    // simplified() closes the gap an empty field leaves: no vendor, model "Flatbed" and name
    // "test:0" give "Flatbed (test:0)".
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
        // The code is shown in hexadecimal with four digits: 31 appears as 001f.
        return QStringLiteral("Unknown Condition %1").arg(condition, 4, 16, QLatin1Char('0'));
    }
}

// The watch timer and the queued calls hang on m_events, so destroying it drops whatever is still
// pending instead of running it on a dead object.
TTwain32::TTwain32(const QString& productName, const QString& libraryName)
    : m_libraryName(libraryName)
    , m_events(std::make_unique<QObject>())
{
    m_appIdentity = { QStringLiteral("Oskavel"), QStringLiteral("Oskavel's Druckwerke"), productName,
        QStringLiteral("TwainStuff 1.0") };
    GetDefaultSource();
}

void TTwain32::LoadSettings(const TMemIniFile& options)
{
    // A stored 0 or negative number becomes 1 second, so a deadline made from it lies ahead of the
    // present moment.
    SilenceTimeoutSeconds = std::clamp(
        options.ReadInteger(QStringLiteral("Scanner"), QStringLiteral("TimeoutSekunden"), DefaultScanSilenceSeconds),
        1, 3600);
}

namespace {

// How long the program's end waits for the helpers to close their devices, and a helper's own
// silence time-out is given before the program counts it as lost.
constexpr std::chrono::milliseconds kQuitGrace(1000);

// How often the window's thread looks at the helpers.
constexpr int kWatchMs = 15;

} // namespace

TTwain32::~TTwain32()
{
    m_search.reset(); // killed: a silent network server may hold it for ever
    // One deadline serves all helpers together, so the program's end waits about a second in total
    // and not a second for each.
    const auto deadline = std::chrono::steady_clock::now() + kQuitGrace;
    if (m_device)
        LetHelperGo(std::move(m_device), deadline);
    EndHelpersUntil(deadline);
}

QString TTwain32::SearchProgram() const
{
    // An empty library name switches scanning off: no program is named, and IsAvailable is false.
    return m_libraryName.isEmpty() ? QString() : SaneSearchProgram();
}

bool TTwain32::IsAvailable() const
{
    // Whether the library is missing is learned from a search that has ended, so before that this
    // can say true too early. Once it is known to be missing, StartSourceSearch launches no
    // further search.
    return !m_libraryMissing && !SearchProgram().isEmpty();
}

std::chrono::steady_clock::time_point TTwain32::SilenceDeadline() const
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(SilenceTimeoutSeconds);
}

std::chrono::milliseconds TTwain32::HelperPatience() const
{
    // The helper is given the same time-out for the scan; the extra second lets it report its own
    // time-out first. With 60 seconds set, it counts as lost after 61.
    return std::chrono::seconds(SilenceTimeoutSeconds) + kQuitGrace;
}

void TTwain32::CheckResult(int saneStatus, const QString& context, bool manager) const
{
    // Returns only for ssGood; each other status throws. The manager flag changes nothing but the
    // "DSM" or "DS" in the message.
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

void TTwain32::RaiseDeviceLost(const QString& context) const
{
    // The caller's context goes into the message only. The error's own Context is the fixed word
    // "DeviceLost", which ScanFailureText looks for.
    throw ETwainError(QStringLiteral("Der Scanner %1 antwortet nicht mehr (%2).").arg(m_sourceId, context),
        ssIoError, QStringLiteral("DeviceLost"));
}

// The order of the tests matters: first the statuses that say enough by themselves, then the
// context, then the remaining statuses. An unknown device fails in "OpenSource" with ssInval; were
// the status tested first, the user would read that the settings were refused.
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
    // A lost device and a failed search both carry ssIoError, so their contexts have to be tested
    // before the general text about a broken connection below.
    if (error.Context == QLatin1String("DeviceLost"))
        return device + QStringLiteral(" ist nicht mehr erreichbar. Bitte prüfen Sie, ob er eingeschaltet und "
                                       "angeschlossen (oder im Netzwerk erreichbar) ist, und scannen Sie noch "
                                       "einmal.");
    if (error.Context == QLatin1String("OpenDSM"))
        return QStringLiteral("Die Scanner-Schnittstelle (SANE) konnte nicht gestartet werden.");
    if (error.Context == QLatin1String("OpenSource"))
        return device + QStringLiteral(" ist nicht erreichbar. Bitte prüfen Sie, ob er eingeschaltet und "
                                       "angeschlossen (oder im Netzwerk erreichbar) ist.");
    if (error.Context == QLatin1String("SearchFailed"))
        return QStringLiteral("Die Suche nach Scannern ist fehlgeschlagen: ein Scanner-Treiber ist dabei "
                              "abgestürzt oder hat nicht geantwortet. Das Programm sucht noch einmal; bitte "
                              "prüfen Sie die angeschlossenen Geräte und versuchen Sie es dann erneut.");
    if (error.SaneStatus == ssTooLarge)
        return QStringLiteral("Das gescannte Bild ist größer, als das Programm aufnehmen kann. Bitte "
                              "wählen Sie eine kleinere Auflösung oder einen kleineren Bereich.");
    if (error.SaneStatus == ssUnreadableFrame)
        return device + QStringLiteral(" liefert ein Bild, das das Programm nicht lesen kann. Bitte wählen "
                                       "Sie einen anderen Farbmodus und scannen Sie noch einmal.");
    if (error.SaneStatus == ssShortFrame)
        return device + QStringLiteral(" hat das Bild nicht vollständig geliefert: die Übertragung endete "
                                       "vorzeitig. Bitte scannen Sie noch einmal.");
    if (error.SaneStatus == ssInval || error.SaneStatus == ssUnsupported)
        return device + QStringLiteral(" hat die gewählten Einstellungen nicht angenommen.");
    if (error.SaneStatus == ssIoError)
        return QStringLiteral("Die Verbindung zum Scanner ist unterbrochen. Bitte prüfen Sie das Kabel "
                              "oder das Netzwerk und scannen Sie noch einmal.");
    return device + QStringLiteral(" meldet einen Fehler; das Bild konnte nicht eingescannt werden.");
}

// ---- the device list

void TTwain32::StartSourceSearch(std::function<void()> done, std::function<void()> progress)
{
    // The callbacks are queued before the test for a running search, so a second caller joins that
    // search and is told with the others.
    if (done)
        m_searchDone.append(std::move(done));
    if (progress)
        m_searchProgress.append(std::move(progress));
    if (m_search)
        return;
    auto search = IsAvailable() ? std::make_unique<TSaneSearchProcess>(SearchProgram(), m_libraryName) : nullptr;
    // With no program to run, or one that ended at once, the search is over inside this call, and
    // done may run before it returns. Only a program that was actually started counts as a failed
    // search.
    if (!search || search->Ended()) {
        m_searchFailed = search != nullptr;
        SearchEnded();
        return;
    }
    m_search = std::move(search);
    m_localTold = m_networkSilentTold = false;
    m_localSources.clear();
    WatchJobs();
}

bool TTwain32::SaneBusy() const
{
    // Only the local part of a search blocks SANE; while the network part is still out, a device
    // may be opened.
    return m_search && !m_search->LocalAnswered();
}

// Without a busy search the function runs before this call returns, so the caller must be ready
// for it. Otherwise it waits for TellSaneFree, at the local answer or the search's end.
void TTwain32::WhenSaneFree(std::function<void()> free)
{
    if (SaneBusy())
        m_saneFree.append(std::move(free));
    else if (free)
        free();
}

// Waits for the whole search, network part included, but does not start one.
void TTwain32::WhenSearchDone(std::function<void()> done)
{
    if (SourceSearchRunning())
        m_searchDone.append(std::move(done));
    else if (done)
        done();
}

// The search's answers as they come; a search that says nothing for the silence time-out is
// killed: its local part, if it came, stays.
void TTwain32::LookAtSearch()
{
    const bool ended = m_search->Poll();
    // The local part is taken before the end is handled, since one poll can bring both.
    // m_localTold then decides whether a failure spoils the whole search or only its network part.
    if (!m_localTold && m_search->LocalAnswered())
        TakeLocalPart();
    if (ended) {
        m_libraryMissing = m_search->LibraryMissing();
        m_entryPointsMissing = m_search->EntryPointsMissing();
        if (m_search->Failed())
            qWarning().noquote() << QStringLiteral("Die Suche nach Scannern endete ohne Liste");
        m_searchFailed = m_search->Failed() && !m_localTold;
        m_networkGivenUp = m_search->Failed() && m_localTold;
        // Only a good answer replaces the network devices; after a failure those of the previous
        // search stay listed. The final list may name local devices again, and these are left out.
        if (m_search->Answered() && m_search->Status == ssGood) {
            const QSet<QString> local = [this] {
                QSet<QString> names;
                for (const TSaneDeviceInfo& d : m_localDevices)
                    names.insert(d.Name);
                return names;
            }();
            m_networkDevices.clear();
            for (const TSaneDeviceInfo& d : m_search->Devices)
                if (!local.contains(d.Name))
                    m_networkDevices.append(d);
        }
        // Released before the callbacks run, so that they find SANE free and may start a new
        // search.
        m_search.reset();
        SearchEnded();
        return;
    }
    // Counted from the start of the search, not from its last answer: a local part that came after
    // 5 seconds does not extend the time-out.
    const auto running = std::chrono::steady_clock::now() - m_search->StartedAt();
    if (running >= std::chrono::seconds(SilenceTimeoutSeconds)) {
        qWarning().noquote() << QStringLiteral("Die Suche nach Scannern hat nicht geantwortet");
        m_searchFailed = !m_localTold;
        m_networkGivenUp = m_localTold;
        m_search.reset();
        SearchEnded();
        return;
    }
    // Told once per search, and only after the local part: the list can be used although network
    // scanners are still awaited.
    if (!m_networkSilentTold && m_localTold && running >= std::chrono::milliseconds(NetworkScannerPatienceMs)) {
        m_networkSilentTold = true;
        TellProgress();
    }
}

void TTwain32::TakeLocalPart()
{
    m_localTold = true;
    // A local search that failed leaves the devices of the previous one in place.
    if (m_search->LocalStatus == ssGood)
        m_localDevices = m_search->LocalDevices;
    m_localSources.clear();
    for (const TSaneDeviceInfo& d : m_localDevices)
        m_localSources.append({ SourceCaption(d), d.Name });
    m_sourcesBuilt = true;
    m_searchFailed = false;
    // The network part is still to come, so a chosen device that is not listed yet must keep its
    // place; false sees to that.
    ComposeSources(false);
    m_indexKnown = false;
    TellSaneFree();
    TellProgress();
}

void TTwain32::SearchEnded()
{
    m_localSources.clear();
    // If no list has ever been built, m_sourcesBuilt stays false and the next GetSources starts
    // another search.
    if (m_localTold || m_sourcesBuilt) {
        m_sourcesBuilt = true;
        ComposeSources(true);
        m_indexKnown = false;
        // Called for its side effect: with no device chosen yet, the first of the list becomes the
        // default before the callbacks look at it.
        GetSourceIndex();
    }
    m_searchProgress.clear();
    TellSaneFree();
    // The list is emptied before the calls, so a callback that registers again lands in the new
    // list and is not run in this loop.
    for (const auto& tell : std::exchange(m_searchDone, {}))
        tell();
}

void TTwain32::TellSaneFree()
{
    if (SaneBusy())
        return;
    for (const auto& tell : std::exchange(m_saneFree, {}))
        tell();
}

void TTwain32::TellProgress()
{
    // Runs over a copy, as a callback may add another one. The entries stay for the next progress
    // and are dropped in SearchEnded.
    for (const auto& tell : QList(m_searchProgress))
        tell();
}

// Local devices come first and win over a network device of the same name. The list is rebuilt in
// place, so earlier indices no longer hold; both callers clear m_indexKnown afterwards.
void TTwain32::ComposeSources(bool whole)
{
    auto lists = [this] {
        return std::any_of(
            m_sources.begin(), m_sources.end(), [this](const TTwainSource& s) { return s.Id == m_sourceId; });
    };
    // Has to be asked before the list is cleared; afterwards it could not be told whether the
    // chosen device was ever found.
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

// The first call only starts the search, so the list can still be empty when it returns. The
// reference is to the live list, which changes when answers come in.
const QList<TTwainSource>& TTwain32::GetSources()
{
    if (!m_sourcesBuilt && !m_search && IsAvailable())
        StartSourceSearch();
    return m_sources;
}

int TTwain32::GetSourceIndex()
{
    if (!IsAvailable())
        return -1;
    // The index is worked out once and kept until m_indexKnown is cleared. A chosen device that is
    // not in the list gives -1 but stays chosen in m_sourceId.
    if (!m_indexKnown && m_sourcesBuilt) {
        m_indexKnown = true;
        if (m_sourceId.isEmpty() && !m_sources.isEmpty())
            m_sourceId = m_sources.first().Id;
        m_sourceIndex = -1;
        for (int i = 0; i < m_sources.size(); ++i)
            if (m_sources[i].Id == m_sourceId) {
                m_sourceIndex = i;
                break;
            }
    }
    return m_indexKnown ? m_sourceIndex : -1;
}

void TTwain32::SelectSource(int index)
{
    if (!IsAvailable() || index == GetSourceIndex())
        return;
    if (index < -1 || index >= m_sources.size())
        index = -1;
    // An index of -1, or one out of range, does not deselect anything; the index is looked up
    // again from m_sourceId. With device 2 chosen, SelectSource(99) ends at 2 again.
    if (index == -1) {
        m_indexKnown = false;
        GetSourceIndex();
        return;
    }
    m_sourceIndex = index;
    m_sourceId = m_sources[index].Id;
}

QString TTwain32::SourceName() const
{
    for (const TTwainSource& source : m_sources)
        if (source.Id == m_sourceId)
            return source.ProductName;
    // A device named but not listed, such as one from the environment, appears under its id.
    return m_sourceId;
}

void TTwain32::GetDefaultSource()
{
    // As with the SANE programs, the default device can be named in the environment;
    // otherwise the first device of the list is the default (see GetSourceIndex).
    const QString name = qEnvironmentVariable("SANE_DEFAULT_DEVICE");
    if (!name.isEmpty())
        m_sourceId = name;
}

// ---- one acquisition

bool TTwain32::AcquireBitmap(QImage* bitmap)
{
    // OpenSource below only starts a helper, so the result returned is still false while the scan
    // goes on. The callbacks, not this value, tell how it ended.
    m_transferResult = false;
    if (!IsAvailable() || TransferRunning())
        return false; // one scan at a time
    if (m_entryPointsMissing)
        throw ETwainError(QStringLiteral("DSMEntry konnte in Twain DLL nicht gefunden werden!"));
    GetSourceIndex(); // names the default device when none was chosen
    if (m_sourceId.isEmpty()) {
        if (m_searchFailed) {
            StartSourceSearch(); // the next try finds what answers then
            throw ETwainError(QStringLiteral("Die Suche nach Scannern ist fehlgeschlagen."), ssIoError,
                QStringLiteral("SearchFailed"));
        }
        // Reached when no device is chosen and none was found; through its context,
        // ScanFailureText turns it into the text about a scanner that cannot be reached.
        RaiseConditionError(twccNoDS, QStringLiteral("OpenSource"), false, ssInval);
    }
    // Only the pointer is kept, so the bitmap must live until the acquisition has ended;
    // EndAcquisition clears it.
    m_target = bitmap;
    OpenSource();
    return m_transferResult;
}

// The device is opened by a helper of its own, with SANE started afresh there; nothing waits for
// it: its answer is looked at every few milliseconds, and the acquisition can be cancelled
// meanwhile.
void TTwain32::OpenSource()
{
    if (m_device)
        return;
    m_phase = TPhase::Opening;
    m_openAttempt = 0;
    // Set once for both attempts: a second helper gets only the time the first has left over.
    m_openDeadline = SilenceDeadline();
    StartHelper();
}

void TTwain32::StartHelper()
{
    m_device = std::make_unique<TSaneDeviceProcess>(SearchProgram(), m_libraryName, m_sourceId);
    WatchJobs();
}

void TTwain32::LookAtOpening()
{
    m_device->Poll();
    if (m_device->OpenAnswered()) {
        // Changing the phase at once keeps the next timer tick from coming here again before the
        // queued DeviceOpened has run.
        m_phase = TPhase::Options;
        // From the event loop: the options step is modal, and the helpers must be looked at
        // meanwhile.
        QTimer::singleShot(0, m_events.get(), [this] { DeviceOpened(); });
        return;
    }
    // Waiting goes on only while the helper lives, its answers can be read and the deadline lies
    // ahead.
    if (!m_device->Ended() && !m_device->Garbled() && std::chrono::steady_clock::now() < m_openDeadline)
        return;
    qWarning().noquote() << QStringLiteral("Scanner-Hilfsprogramm für %1 hat das Öffnen nicht beantwortet (%2)")
                                .arg(m_sourceId, m_device->EndText());
    // A helper that ended without a word (its backend fell over on the way in) is given one more
    // try before the device counts as lost; one that says nothing until the deadline is not.
    if (m_openAttempt == 0 && m_device->Ended() && !m_device->Garbled()) {
        ++m_openAttempt;
        m_device.reset();
        StartHelper();
        return;
    }
    HelperLost(QStringLiteral("OpenSource"));
}

void TTwain32::DeviceOpened()
{
    if (m_phase != TPhase::Options || !m_device)
        return; // cancelled meanwhile
    // This runs from the event loop, where no caller could catch an exception; it is turned into
    // OnTransferError instead.
    try {
        const int status = m_device->OpenStatus();
        if (status == ssInval) // SANE's answer for a device it does not know
            RaiseConditionError(twccNoDS, QStringLiteral("OpenSource"), false, status);
        CheckResult(status, QStringLiteral("OpenSource"));
    } catch (const ETwainError& e) {
        CloseSource();
        return TellFailure(e);
    }
    EnableSource(true);
}

void TTwain32::CloseSource()
{
    // The move leaves m_device empty, so another device can be opened while the old helper is
    // still closing its own.
    if (m_device)
        LetHelperGo(std::move(m_device), SilenceDeadline());
}

// In place of the source's own interface comes the options step; then the helper starts the
// device and hands the picture over piece by piece.
void TTwain32::EnableSource(bool showInterface)
{
    if (showInterface && !RunOptionsStep()) {
        // RunOptionsStep says false for several reasons and the phase tells them apart: Idle after
        // a cancel, Opening after a switch of device, and still Options when the user simply
        // declined.
        if (m_phase != TPhase::Options)
            return; // cancelled meanwhile, or another device is being opened
        CloseSource();
        return TellClosed();
    }
    StartTransfer();
}

// The options step may switch to another device: that one is opened in place of the first
// and the step runs again with what it offers.
bool TTwain32::RunOptionsStep()
{
    // Without a handler there is no question to ask, and the scan goes on with m_scanSettings as
    // it stands.
    if (!OnScanOptions)
        return true;
    // A copy, because the modal step below runs an event loop in which a cancel can take m_device
    // away.
    const TSaneScanChoices choices = m_device->Choices();
    TSaneScanSettings settings = FitScanSettings(choices, LoadScanSettings(m_sourceId));
    m_switchSource = -1;
    if (OnOptionsShown)
        OnOptionsShown(true);
    const bool scan = OnScanOptions(SourceName(), choices, settings);
    if (OnOptionsShown)
        OnOptionsShown(false);
    if (m_phase != TPhase::Options || !m_device)
        return false; // cancelled meanwhile
    if (!scan) {
        const int next = std::exchange(m_switchSource, -1);
        if (next < 0 || next >= m_sources.size())
            return false;
        // The order counts: OpenSource returns early while m_device is set, and the new helper is
        // started with the id that SelectSource stores.
        CloseSource();
        SelectSource(next);
        OpenSource();
        return false;
    }
    // Fitted again after the step, since the handler may have put in values the device does not
    // offer. The result is saved before the scan, so it is kept even if the scan fails.
    m_scanSettings = FitScanSettings(choices, settings);
    SaveScanSettings(m_sourceId, m_scanSettings);
    return true;
}

void TTwain32::StartTransfer()
{
    m_phase = TPhase::Scanning;
    // -2 stands for nothing told yet. LookAtHelperScan passes on only values above it, so -1, a
    // length unknown, still reaches OnProgress.
    m_shownPercent = -2;
    // The exchange empties m_scanSettings, so one scan's choice does not carry over to the next.
    // The time-out is handed over in milliseconds: 60 seconds become 60000.
    m_device->StartScan(std::exchange(m_scanSettings, {}), SilenceTimeoutSeconds * 1000);
    WatchJobs();
}

// The helper stops its reading and closes the device beside the windows; one that does not
// answer is killed after the silence time-out. The scan is told ended at once.
void TTwain32::CancelTransfer()
{
    if (!TransferRunning())
        return;
    if (m_device) {
        m_device->CancelScan();
        // Only a scanning helper gets the silence time-out to stop in good order. While opening or
        // in the options step its deadline is now, so the reaping inside LetHelperGo kills it
        // unless it has already ended.
        LetHelperGo(std::move(m_device), m_phase == TPhase::Scanning ? SilenceDeadline() : std::chrono::steady_clock::now());
    }
    TellClosed();
}

// Hands the picture the helper delivered into the target bitmap.
bool TTwain32::NativeTransfer()
{
    const int status = m_device->ReadStatus();
    // A cancel is no error: it gives false and leaves the target untouched, while other bad
    // statuses throw.
    if (status == ssCancelled)
        return false;
    CheckResult(status, QStringLiteral("Native Transfer"), true);
    QImage picture = m_device->TakePicture();
    if (m_target)
        *m_target = std::move(picture);
    return true;
}

// The helper's answers are taken every few milliseconds; progress is told as it changes. A helper
// that shows no progress for the silence time-out (and a grace for its own) waits in a call to
// its device that may never come back.
void TTwain32::LookAtHelperScan()
{
    m_device->Poll();
    const int percent = m_device->Percent();
    // Only changes are passed on, so a poll every few milliseconds does not redraw an unchanged
    // bar.
    if (percent != m_shownPercent && percent > -2) {
        m_shownPercent = percent;
        if (OnProgress)
            OnProgress(percent);
        if (!m_device)
            return; // cancelled from the progress window
    }
    // Tested before the loss of the helper: one that delivered its result and then exited has
    // succeeded, although its process has ended.
    if (m_device->ScanEnded())
        FinishHelperScan();
    else if (m_device->Ended() || m_device->Garbled()
        || std::chrono::steady_clock::now() - m_device->LastHeard() >= HelperPatience())
        HelperLost(QStringLiteral("Native Transfer"));
}

void TTwain32::FinishHelperScan()
{
    try {
        const int start = m_device->StartStatus();
        if (start != ssGood && start != ssCancelled)
            CheckResult(start, QStringLiteral("EnableSource"));
        // A scan cancelled at its start stops at the first test, without a look at the picture.
        m_transferResult = start == ssGood && NativeTransfer();
    } catch (const ETwainError& e) {
        CloseSource(); // its input closed, the helper also stops reading a picture the program refused
        return TellFailure(e);
    }
    CloseSource();
    if (m_transferResult)
        TellDone();
    else
        TellClosed();
}

void TTwain32::HelperLost(const QString& context)
{
    qWarning().noquote() << QStringLiteral("Scanner-Hilfsprogramm für %1: %2").arg(m_sourceId, m_device->EndText());
    // Killed outright and not handed to LetHelperGo, as nothing more is expected of it. EndText
    // had to be read before the reset.
    m_device->Kill();
    m_device.reset();
    // Thrown and caught on the spot: RaiseDeviceLost builds the error, and TellFailure takes it
    // from there to the event loop.
    try {
        RaiseDeviceLost(context);
    } catch (const ETwainError& e) {
        TellFailure(e);
    }
}

void TTwain32::EndAcquisition()
{
    // The state is back to Idle before a callback is queued, so a handler may start the next scan
    // straight away.
    m_phase = TPhase::Idle;
    m_target = nullptr;
    ReapHelpers();
}

void TTwain32::TellFailure(const ETwainError& error)
{
    EndAcquisition();
    // Queued, so the handler runs after the method that reports the failure has returned. The
    // error is captured by value because the caller's object is gone by then.
    QTimer::singleShot(0, m_events.get(), [this, error] {
        if (OnTransferError)
            OnTransferError(error);
        else
            qWarning().noquote() << error.Message();
    });
}

void TTwain32::TellClosed()
{
    EndAcquisition();
    // After a cancel during the modal options step, this may run in that step's own event loop,
    // before OnScanOptions has returned.
    QTimer::singleShot(0, m_events.get(), [this] {
        if (OnCloseRequest)
            OnCloseRequest();
    });
}

void TTwain32::TellDone()
{
    EndAcquisition();
    QTimer::singleShot(0, m_events.get(), [this] {
        if (OnTransferDone)
            OnTransferDone();
    });
}

void TTwain32::LetHelperGo(
    std::unique_ptr<TSaneDeviceProcess> helper, std::chrono::steady_clock::time_point endBy)
{
    // Takes over the helper and asks it to finish; from here on ReapHelpers polls it and kills it
    // if it outlasts endBy.
    helper->Finish();
    helper->EndBy = endBy;
    m_endingHelpers.push_back(std::move(helper));
    ReapHelpers();
    WatchJobs();
}

void TTwain32::ReapHelpers()
{
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_endingHelpers, [now](const std::unique_ptr<TSaneDeviceProcess>& helper) {
        // Polled before the deadline is looked at, so a helper that ended in time is dropped
        // without being killed.
        helper->Poll();
        if (!helper->Ended() && now >= helper->EndBy)
            helper->Kill();
        return helper->Ended();
    });
}

void TTwain32::EndHelpersUntil(std::chrono::steady_clock::time_point deadline)
{
    // The deadline can only be brought forward: a helper due to end sooner keeps its own time.
    for (auto& helper : m_endingHelpers)
        helper->EndBy = std::min(helper->EndBy, deadline);
    // Blocks the calling thread, as no timer can be relied on at the program's end. Past the
    // deadline ReapHelpers kills what is left, which is what lets the loop end.
    while (!m_endingHelpers.empty()) {
        ReapHelpers();
        if (!m_endingHelpers.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The helpers' answers are looked at every few milliseconds while one runs.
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
    if (m_search)
        LookAtSearch();
    // m_device and the phase are read only after the search was looked at, because its callbacks
    // may have started or cancelled a scan.
    if (m_device && m_phase == TPhase::Opening)
        LookAtOpening();
    else if (m_device && m_phase == TPhase::Scanning)
        LookAtHelperScan();
    else if (m_device && m_phase == TPhase::Options) {
        m_device->Poll(); // a helper that died meanwhile is reaped; the scan request finds it
    }
    ReapHelpers();
    // Stopped only when no search, device or ending helper is left. Whatever starts new work must
    // therefore call WatchJobs, or its answers are never polled.
    if (!m_search && !m_device && m_endingHelpers.empty() && m_watch)
        m_watch->stop();
}

// ---- the options step

QList<int> OfferedResolutions(const TSaneScanChoices& choices)
{
    if (!choices.HasResolution)
        return {};
    QList<int> values = choices.Resolutions;
    if (values.isEmpty()) {
        // A device that names only a range is offered the usual values within it and its current
        // one: 75 to 600 with 240 set gives 75, 100, 150, 200, 240, 300, 400, 600.
        for (const int usual : { 50, 75, 100, 150, 200, 300, 400, 600, 1200, 2400, 4800 })
            if (usual >= choices.ResolutionMin && usual <= choices.ResolutionMax)
                values.append(usual);
        if (choices.Resolution >= choices.ResolutionMin && choices.Resolution <= choices.ResolutionMax)
            values.append(choices.Resolution);
        // A narrow range may hold no usual value: 60 to 70 with the current value outside it
        // offers just 60.
        if (values.isEmpty())
            values.append(choices.ResolutionMin);
    }
    // unique removes only neighbouring duplicates, so the sorting must come first. A current value
    // that is also a usual one would otherwise be listed twice.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

QString ScanModeCaption(const QString& mode)
{
    // The captions are for display only; the dialog keeps the device's own word as the entry's
    // data, and that is what goes back to it.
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
    // A mode not in the table is shown as the device names it.
    return mode;
}

// Every wish is replaced by something the device offers, so saved settings and the controls'
// values can be passed in unchecked. What the device does not offer at all keeps its initial
// value.
TSaneScanSettings FitScanSettings(const TSaneScanChoices& choices, const TSaneScanSettings& wanted)
{
    TSaneScanSettings fitted;
    if (choices.HasResolution) {
        const int want = wanted.Resolution > 0 ? wanted.Resolution : choices.Resolution;
        if (!choices.Resolutions.isEmpty()) {
            // The nearest listed value wins: with 150, 300 and 600 a wish for 400 gives 300. On a
            // tie the earlier entry is taken, so 225 gives 150.
            fitted.Resolution = *std::min_element(choices.Resolutions.begin(), choices.Resolutions.end(),
                [want](int a, int b) { return std::abs(a - want) < std::abs(b - want); });
        } else {
            // std::clamp needs an upper bound not below the lower one; the inner max ensures it. A
            // range of 75 to 0 gives 75.
            fitted.Resolution = std::clamp(
                want, choices.ResolutionMin, std::max(choices.ResolutionMin, choices.ResolutionMax));
        }
    }
    // The name must match exactly, upper and lower case included; a mode kept from other options
    // falls back to the device's current one.
    if (choices.Modes.contains(wanted.Mode))
        fitted.Mode = wanted.Mode;
    else
        fitted.Mode = choices.Mode;
    if (choices.HasArea) {
        // A wish reaching past the glass is cut, not refused: 300 mm of width on 216 becomes 216.
        // One that lies wholly outside leaves nothing, and the device's current area is used.
        QRectF area = wanted.Area.isValid() ? wanted.Area.intersected(choices.MaxArea) : QRectF();
        fitted.Area = area.isValid() && !area.isEmpty() ? area : choices.Area;
    }
    return fitted;
}

namespace {

// A value as the device sets it: on its nearest step from `origin`.
double OnStep(double value, double origin, double step)
{
    // With origin 0 and step 0.25, 10.3 is 41.2 steps, rounded to 41, which gives 10.25. A step of
    // 0 or less means any value can be set.
    return step > 0 ? origin + std::round((value - origin) / step) * step : value;
}

} // namespace

TScanPictureSize ScanPictureSize(const TSaneScanChoices& choices, const TSaneScanSettings& settings)
{
    QRectF area = settings.Area.isValid() ? settings.Area : choices.Area;
    // The empty result means that the size cannot be told beforehand; ScanFitsPictureLimit then
    // lets the scan go ahead.
    if (!choices.HasArea || !area.isValid() || settings.Resolution <= 0)
        return {};
    const QPointF origin = choices.MaxArea.topLeft();
    const double step = choices.AreaStep;
    // The four edges are rounded, not width and height, so the size can differ by a step from the
    // rounded width: at step 1, the edges 0.4 and 10.6 become 0 and 11, a width of 11 for 10.2.
    area = QRectF(QPointF(OnStep(area.left(), origin.x(), step), OnStep(area.top(), origin.y(), step)),
        QPointF(OnStep(area.right(), origin.x(), step), OnStep(area.bottom(), origin.y(), step)));
    // A listed resolution is taken as it is; one from a range is first moved to the step the
    // device would use.
    const double resolution = choices.Resolutions.isEmpty()
        ? OnStep(settings.Resolution, choices.ResolutionMin, choices.ResolutionStep)
        : settings.Resolution;
    // Whole pixels within the area, as devices count them (a hair's breadth of rounding in the
    // millimetres aside).
    const double perMm = resolution / 25.4;
    // 210 mm at 300 dpi are 2480.3 pixels, so 2480. The small addition keeps a 299.9999999 from
    // falling to 299, and the cap at 1e12 keeps the conversion to qint64 within its range.
    return { qint64(std::floor(std::min(area.width() * perMm, 1e12) + 1e-6)),
        qint64(std::floor(std::min(area.height() * perMm, 1e12) + 1e-6)) };
}

bool ScanFitsPictureLimit(const TSaneScanChoices& choices, const TSaneScanSettings& settings)
{
    const TScanPictureSize size = ScanPictureSize(choices, settings);
    if (size.Width <= 0 || size.Height <= 0)
        return true; // nothing to measure: the reading checks the picture itself
    // The sides are tested first, so the product is not formed for an oversized picture; two sides
    // of 1e12 would overflow qint64.
    return size.Width <= MaxScanSide && size.Height <= MaxScanSide
        && size.Width * size.Height <= MaxScanPixels;
}

int LargestFittingResolution(const TSaneScanChoices& choices, const TSaneScanSettings& settings)
{
    // Stays 0 when no offered resolution fits or the device offers none, so the caller must not
    // take the result as a resolution unseen.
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
    // A name such as "a/b:0" becomes "a%2Fb:0". A backslash is encoded as well, so a device's name
    // cannot add a key level.
    const QString section = QStringLiteral("Scanner\\") + name;
    return QLatin1Char('\\')
        + (RegistryBaseKey.isEmpty() ? section : RegistryBaseKey + QLatin1Char('\\') + section);
}

// The names under which the values are stored; changing one would leave settings already saved
// unread.
const QString ValResolution = QStringLiteral("Aufloesung");
const QString ValMode = QStringLiteral("Farbmodus");
// The area is stored as its four edges, the last two being right and bottom, not width and height.
// Loading and saving both rely on this order.
const QString ValArea[4]
    = { QStringLiteral("Links"), QStringLiteral("Oben"), QStringLiteral("Rechts"), QStringLiteral("Unten") };

} // namespace

// A device without saved values gets the settings as constructed. The result is not checked
// against the device here; RunOptionsStep passes it through FitScanSettings.
TSaneScanSettings LoadScanSettings(const QString& deviceId)
{
    TSaneScanSettings settings;
    TRegistry& registry = SharedRegistry();
    // The registry object is shared, so a key that other code left open is closed first, and this
    // one again at the end.
    registry.CloseKey();
    try {
        if (registry.OpenKeyReadOnly(ScannerKey(deviceId))) {
            if (registry.ValueExists(ValResolution))
                settings.Resolution = registry.ReadInteger(ValResolution);
            if (registry.ValueExists(ValMode))
                settings.Mode = registry.ReadString(ValMode);
            // The area counts only when all four edges are there; a partly stored one would make a
            // wrong rectangle.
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
            // Without a valid area the stored edges are left as they are.
            if (settings.Area.isValid()) {
                const double edges[4] = { settings.Area.left(), settings.Area.top(), settings.Area.right(),
                    settings.Area.bottom() };
                for (int i = 0; i < 4; ++i)
                    registry.WriteFloat(ValArea[i], edges[i]);
            }
        }
    } catch (const std::exception& e) {
        // A failure to save is only logged, so that the scan about to start is not held up by it.
        qWarning() << "Scannereinstellungen nicht gespeichert:" << e.what();
    }
    registry.CloseKey();
}
