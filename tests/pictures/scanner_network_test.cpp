// A scanner on the network that goes away and comes back, against a saned of the test's own
// serving SANE's test backend: nothing crashes, nothing waits for ever, and the device scans
// again once its server is back.
#include "pictures/scanner.h"

#include "tests/platform/system/sane_test_backend.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>

namespace {

// What one acquisition ended with.
struct TScanResult {
    bool Done = false;
    QString Failure; // the text the user reads
    QSize Size;
    qint64 Ms = 0; // from the start until the end was reported
};

// Scans from the current source without the options step; `whileRunning` is called once the
// first data has arrived.
TScanResult Scan(TTwain32& scanner, const std::function<void()>& whileRunning = {})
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
    scanner.OnProgress = [&](int percent) { running = running || percent > 0; };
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

QStringList SourceIds(TTwain32& scanner)
{
    QStringList ids;
    for (const TTwainSource& source : scanner.GetSources())
        ids << source.Id;
    return ids;
}

QString NetworkDevice(const testsupport::TTestSaned& server)
{
    return QStringLiteral("net:%1:test:0").arg(QString::fromLatin1(server.Address()));
}

class NetworkScanner : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the program does from its first line: a connection that breaks is an error code.
        std::signal(SIGPIPE, SIG_IGN);
    }
};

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
    const QStringList without = [&] {
        scanner.SearchSourcesAgain();
        return SourceIds(scanner);
    }();
    EXPECT_FALSE(without.contains(device));
    EXPECT_TRUE(without.contains(QStringLiteral("test:0")));
    EXPECT_EQ(scanner.SourceId(), QStringLiteral("test:0")); // the default takes the gone one's place

    ASSERT_TRUE(server.Start());
    scanner.SearchSourcesAgain();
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
    scanner.SilenceTimeoutSeconds = 3;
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
            EXPECT_LT(endedMs, scanner.SilenceTimeoutSeconds * 1000 + 2000);
            server.Stop();
            ASSERT_TRUE(server.Start());
        }
        const TScanResult again = Scan(scanner);
        EXPECT_TRUE(again.Done) << again.Failure.toStdString();
        EXPECT_EQ(again.Size.width(), int(40 / 25.4 * 300));
    }
}
