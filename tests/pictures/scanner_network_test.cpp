// A scanner on the network that goes away and comes back, against a saned of the test's own
// serving SANE's test backend: nothing crashes, nothing waits for ever, and the device scans
// again once its server is back.
#include "pictures/scanner.h"

#include "tests/pictures/scanner_test_support.h"
#include "tests/platform/system/sane_test_backend.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

namespace {

// What one acquisition ended with.
struct TScanResult {
    bool Done = false;
    QString Failure; // the text the user reads
    QSize Size;
    qint64 Ms = 0; // from the start until the end was reported
};

// When the scan's `whileRunning` is called: once the device has started (before its first
// byte) or once the first data has arrived.
enum TScanMoment { Started, DataFlowing };

// Scans from the current source without the options step.
TScanResult Scan(TTwain32& scanner, const std::function<void()>& whileRunning = {},
    TScanMoment moment = DataFlowing)
{
    TScanResult result;
    QImage picture;
    bool reported = false, running = false;
    scanner.OnScanOptions = nullptr;
    scanner.OnTransferDone = [&] { result.Done = reported = true; };
    scanner.OnCloseRequest = [&] { reported = true; };
    scanner.OnTransferError = [&](const ETwainError& e) {
        result.Failure = ScanFailureText(e, scanner.SourceName());
        reported = true;
    };
    scanner.OnProgress = [&](int percent) { running = running || percent > 0 || moment == Started; };
    QElapsedTimer timer;
    timer.start();
    try {
        scanner.AcquireBitmap(&picture);
    } catch (const ETwainError& e) {
        result.Failure = ScanFailureText(e, scanner.SourceName());
        reported = true;
    }
    bool told = false;
    while (!reported && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (running && !told && whileRunning) {
            told = true;
            whileRunning();
        }
    }
    result.Ms = timer.elapsed();
    result.Size = picture.size();
    scanner.OnTransferDone = nullptr;
    scanner.OnCloseRequest = nullptr;
    scanner.OnTransferError = nullptr;
    scanner.OnProgress = nullptr;
    return result;
}

// Runs the event loop until `done` holds, at most `ms`.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Searches the devices again as the scan dialogs' "search again" does; true once the whole list
// is there.
bool SearchAgain(TTwain32& scanner)
{
    auto done = std::make_shared<bool>(false);
    scanner.StartSourceSearch([done] { *done = true; });
    return WaitUntil([done] { return *done; }, 60000);
}

// The list as it is now, the network perhaps still asked.
QStringList SourceIdsSoFar(TTwain32& scanner)
{
    QStringList ids;
    for (const TTwainSource& source : scanner.GetSources())
        ids << source.Id;
    return ids;
}

// The whole list, the network's answer included (a busy machine may take longer to give it than
// the search waits).
QStringList SourceIds(TTwain32& scanner)
{
    scanner.GetSources();
    WaitUntil([&] { return !scanner.SourceSearchRunning(); }, 60000);
    return SourceIdsSoFar(scanner);
}

QString NetworkDevice(const testsupport::TTestSaned& server)
{
    return QStringLiteral("net:%1:test:0").arg(QString::fromLatin1(server.Address()));
}

class NetworkScanner : public ::testing::Test { };

bool BrokenPipesIgnored()
{
    struct sigaction action {};
    sigaction(SIGPIPE, nullptr, &action);
    return action.sa_handler == SIG_IGN;
}

} // namespace

TEST_F(NetworkScanner, ServerThatGoesAwayIsToldAndTheDeviceComesBackWithIt)
{
    testsupport::TTestSaned server("");
    testsupport::TSaneTestBackend backend;
    backend.AddNetworkHost(server.Address());
    if (!server.Start())
        GTEST_SKIP() << "saned or SANE's test backend is not installed (packages sane-utils, libsane1)";
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    const QString device = NetworkDevice(server);
    ASSERT_TRUE(SourceIds(scanner).contains(device)) << SourceIds(scanner).join(' ').toStdString();
    scanner.SelectSource(SourceIds(scanner).indexOf(device));
    const TScanResult first = Scan(scanner);
    EXPECT_TRUE(first.Done) << first.Failure.toStdString();
    EXPECT_EQ(first.Size, QSize(testsupport::TSaneTestBackend::kWidth, testsupport::TSaneTestBackend::kHeight));

    server.Stop();
    const TScanResult gone = Scan(scanner);
    EXPECT_FALSE(gone.Done);
    EXPECT_TRUE(gone.Failure.contains(QStringLiteral("ist nicht erreichbar"))) << gone.Failure.toStdString();
    // Searching again asks SANE afresh, not the network backend that lost its server.
    ASSERT_TRUE(SearchAgain(scanner));
    const QStringList without = SourceIds(scanner);
    EXPECT_FALSE(without.contains(device));
    EXPECT_TRUE(without.contains(QStringLiteral("test:0")));
    EXPECT_EQ(scanner.SourceId(), QStringLiteral("test:0")); // the default takes the gone one's place

    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(SearchAgain(scanner));
    ASSERT_TRUE(SourceIds(scanner).contains(device));
    scanner.SelectSource(SourceIds(scanner).indexOf(device));
    const TScanResult back = Scan(scanner);
    EXPECT_TRUE(back.Done) << back.Failure.toStdString();
    EXPECT_EQ(back.Size, first.Size);
}

// A scan that ends midway: the server killed (its connections end), frozen (they stay open
// and silent) or the scan cancelled (the server's worker ends with it). A broken scan ends with
// the German message within the silence time; the same device scans again afterwards, with
// the server started again where it was gone.
TEST_F(NetworkScanner, ScanEndedMidwayIsToldInTimeAndTheDeviceScansAgain)
{
    testsupport::TTestSaned server("read-delay true\nread-delay-duration 80000\nresolution 300\n");
    testsupport::TSaneTestBackend backend;
    backend.AddNetworkHost(server.Address());
    if (!server.Start())
        GTEST_SKIP() << "saned or SANE's test backend is not installed (packages sane-utils, libsane1)";
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    scanner.SilenceTimeoutSeconds = scannertest::TestSilenceSeconds();
    const QString device = NetworkDevice(server);
    ASSERT_TRUE(SourceIds(scanner).contains(device)) << SourceIds(scanner).join(' ').toStdString();
    scanner.SelectSource(SourceIds(scanner).indexOf(device));

    enum TEnd { Killed, Frozen, Cancelled };
    for (const TEnd end : { Killed, Frozen, Cancelled }) {
        SCOPED_TRACE(int(end));
        QElapsedTimer sinceEnd;
        const TScanResult midway = Scan(scanner, [&] {
            if (end == Killed)
                server.Stop();
            else if (end == Frozen)
                server.Freeze();
            else
                scanner.CancelTransfer();
            sinceEnd.start();
        });
        ASSERT_TRUE(sinceEnd.isValid()) << "the scan ended before it was seen midway";
        const qint64 endedMs = sinceEnd.elapsed();
        RecordProperty("EndedMs" + std::to_string(int(end)), std::to_string(endedMs));
        EXPECT_FALSE(midway.Done);
        EXPECT_FALSE(scanner.TransferRunning());
        if (end == Cancelled) {
            EXPECT_TRUE(midway.Failure.isEmpty()) << midway.Failure.toStdString();
        } else {
            EXPECT_TRUE(midway.Failure.startsWith(QStringLiteral("Die Verbindung zum Scanner ist unterbrochen")))
                << midway.Failure.toStdString();
            // A killed server is noticed before the silence time-out; a frozen one by it, with a
            // margin for a busy machine.
            EXPECT_LT(endedMs, (end == Killed ? 1 : 4) * scanner.SilenceTimeoutSeconds * 1000);
            server.Stop();
            ASSERT_TRUE(server.Start());
        }
        const TScanResult again = Scan(scanner);
        EXPECT_TRUE(again.Done) << again.Failure.toStdString();
        EXPECT_EQ(again.Size.width(), int(40 / 25.4 * 300));
    }
}

// SANE's reader-thread helper puts SIGPIPE back to its default when a local device's reader
// ends. Afterwards a scan cancelled with its server's worker gone, and SANE's farewell written
// to the dead connection, must neither end the process nor change what the program chose.
TEST_F(NetworkScanner, BrokenConnectionsNeverEndTheProgram)
{
    testsupport::TTestSaned server("read-delay true\nread-delay-duration 80000\n");
    testsupport::TSaneTestBackend backend;
    backend.AddNetworkHost(server.Address());
    if (!server.Start())
        GTEST_SKIP() << "saned or SANE's test backend is not installed (packages sane-utils, libsane1)";
    const auto before = std::signal(SIGPIPE, SIG_IGN); // as the program's main does
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    const QString device = NetworkDevice(server);
    ASSERT_TRUE(SourceIds(scanner).contains(device)) << SourceIds(scanner).join(' ').toStdString();

    scanner.SelectSource(SourceIds(scanner).indexOf(QStringLiteral("test:0")));
    EXPECT_TRUE(Scan(scanner).Done);
    EXPECT_TRUE(BrokenPipesIgnored()) << "after a local scan";

    scanner.SelectSource(SourceIds(scanner).indexOf(device));
    const TScanResult cancelled = Scan(scanner, [&] {
        scanner.CancelTransfer();
        server.Stop();
    });
    EXPECT_FALSE(cancelled.Done);
    EXPECT_TRUE(BrokenPipesIgnored()) << "after a cancelled network scan";
    EXPECT_TRUE(SearchAgain(scanner)); // writes to the dead connection
    EXPECT_TRUE(BrokenPipesIgnored()) << "after a search";

    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(SearchAgain(scanner));
    scanner.SelectSource(SourceIds(scanner).indexOf(device));
    const TScanResult again = Scan(scanner);
    EXPECT_TRUE(again.Done) << again.Failure.toStdString();
    EXPECT_TRUE(BrokenPipesIgnored()) << "after a network scan";
    std::signal(SIGPIPE, before);
}

// "Abbrechen" ends a scan at once, also while the device has not sent a byte and its server
// has stopped answering; the device scans again once its server is back.
TEST_F(NetworkScanner, CancelBeforeTheFirstByteEndsAtOnce)
{
    testsupport::TTestSaned server("read-delay true\nread-delay-duration 80000\n");
    testsupport::TSaneTestBackend backend;
    backend.AddNetworkHost(server.Address());
    if (!server.Start())
        GTEST_SKIP() << "saned or SANE's test backend is not installed (packages sane-utils, libsane1)";
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    const QString device = NetworkDevice(server);
    ASSERT_TRUE(SourceIds(scanner).contains(device)) << SourceIds(scanner).join(' ').toStdString();
    scanner.SelectSource(SourceIds(scanner).indexOf(device));

    QElapsedTimer sinceCancel;
    const TScanResult cancelled = Scan(
        scanner,
        [&] {
            server.Freeze();
            scanner.CancelTransfer();
            sinceCancel.start();
        },
        Started);
    ASSERT_TRUE(sinceCancel.isValid());
    const qint64 endedMs = sinceCancel.elapsed();
    RecordProperty("CancelledMs", std::to_string(endedMs));
    EXPECT_FALSE(cancelled.Done);
    EXPECT_TRUE(cancelled.Failure.isEmpty()) << cancelled.Failure.toStdString();
    // Long before the silence time-out would have ended it (aimed at a tenth of a second).
    EXPECT_LT(endedMs, scanner.SilenceTimeoutSeconds * 1000 / 3);

    server.Stop();
    ASSERT_TRUE(server.Start());
    const TScanResult again = Scan(scanner);
    EXPECT_TRUE(again.Done) << again.Failure.toStdString();
}

// A network scanner that takes the connection and never answers: the local devices are listed
// and scan while it is still being asked, the search says after a while that the network is
// silent, and the program's end does not wait for it.
TEST_F(NetworkScanner, SilentServerNeverKeepsTheProgramFromEnding)
{
    testsupport::TSilentServer silent;
    testsupport::TSaneTestBackend backend;
    backend.AddNetworkHost(silent.Address());
    auto scanner = std::make_unique<TTwain32>(QStringLiteral("Gruss-Atelier"));
    if (!silent.Listening() || !scanner->IsAvailable())
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    bool found = false, localFound = false;
    scanner->StartSourceSearch([&] { found = true; }, [&] { localFound = true; });
    ASSERT_TRUE(WaitUntil([&] { return localFound || found; }, 20000));
    EXPECT_TRUE(localFound);
    ASSERT_TRUE(silent.Called(20000));

    // SANE is free for the local device while the network is still asked.
    ASSERT_TRUE(WaitUntil([&] { return !scanner->SaneBusy(); }, 20000));
    const QStringList local = SourceIdsSoFar(*scanner);
    ASSERT_TRUE(local.contains(QStringLiteral("test:0"))) << local.join(' ').toStdString();
    scanner->SelectSource(local.indexOf(QStringLiteral("test:0")));
    const TScanResult meanwhile = Scan(*scanner);
    EXPECT_TRUE(meanwhile.Done) << meanwhile.Failure.toStdString();
    EXPECT_TRUE(scanner->NetworkSearchRunning());
    EXPECT_TRUE(WaitUntil([&] { return scanner->NetworkSilent(); }, 20000));
    EXPECT_FALSE(found); // the network has not answered

    // The end must not wait until the server goes: a guard lets it go after 20 s.
    std::atomic<bool> closedByGuard = false;
    std::thread goes([&] {
        for (int i = 0; i < 200 && silent.Listening(); ++i)
            QThread::msleep(100);
        closedByGuard = silent.Listening();
        silent.Close();
    });
    QElapsedTimer ending;
    ending.start();
    scanner.reset();
    RecordProperty("EndedMs", std::to_string(ending.elapsed()));
    EXPECT_FALSE(closedByGuard);
    silent.Close();
    goes.join();
    EXPECT_FALSE(found);
}
