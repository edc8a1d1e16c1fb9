// A network scanner whose server is killed or stops answering at each step of a scan, against a
// saned of the test's own: the device is driven by a helper process, so the program neither
// crashes nor waits for ever; the user reads a German message within the silence time-out, and
// the next scan, with the server back, works.
#include "pictures/scanner.h"

#include "tests/pictures/scanner_test_support.h"
#include "tests/platform/system/sane_test_backend.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <signal.h>
#include <unistd.h>

namespace {

// The steps of a scan at which the server goes away.
enum TBreakStep {
    AtOpen, // the scanner button clicked, the helper opening the device
    BeforeSettingsApplied, // the device open, its settings window showing
    BeforeFirstByte, // "Scannen": the device started, no data yet
    DuringTransfer,
    AtClose, // the picture whole, the device being closed
};

enum TBreakFault { ServerKilled, ServerFrozen, HelperKilled };

struct THelperScanResult {
    bool Done = false;
    QString Failure;
    QSize Size;
    bool FaultCaused = false;
    qint64 SinceFaultMs = -1; // from the fault until the end was reported
    qint64 LongestStallMs = 0; // the longest the event loop was held
};

// The helper processes this test process has started for a device.
QList<pid_t> RunningDeviceHelpers()
{
    return scannertest::ScannerHelperChildren(false, "--device");
}

// One scan with the options step; `fault` is caused at `step`.
THelperScanResult ScanThrough(TTwain32& scanner, TBreakStep step, const std::function<void()>& fault)
{
    THelperScanResult result;
    QImage picture;
    bool reported = false;
    QElapsedTimer sinceFault;
    auto cause = [&] {
        if (result.FaultCaused || !fault)
            return;
        result.FaultCaused = true;
        fault();
        sinceFault.start();
    };
    scanner.OnScanOptions = [&](const QString&, const TSaneScanChoices&, TSaneScanSettings& settings) {
        settings.Resolution = 300;
        settings.Mode = QStringLiteral("Color");
        if (step == BeforeSettingsApplied)
            cause();
        return true;
    };
    scanner.OnProgress = [&](int percent) {
        // The first report comes with the frame's size, ahead of its data (or with its first piece).
        if (step == BeforeFirstByte || (step == DuringTransfer && percent > 0))
            cause();
    };
    scanner.OnTransferDone = [&] {
        result.Done = reported = true;
        if (step == AtClose)
            cause();
    };
    scanner.OnCloseRequest = [&] { reported = true; };
    scanner.OnTransferError = [&](const ETwainError& e) {
        result.Failure = ScanFailureText(e, scanner.SourceName());
        reported = true;
    };
    try {
        scanner.AcquireBitmap(&picture);
    } catch (const ETwainError& e) {
        result.Failure = ScanFailureText(e, scanner.SourceName());
        reported = true;
    }
    if (step == AtOpen && scanner.DeviceOpening())
        cause();
    QElapsedTimer timer, stall;
    timer.start();
    // The limit only keeps a broken scan from holding the tests.
    while (!reported && timer.elapsed() < 120000) {
        stall.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        result.LongestStallMs = std::max(result.LongestStallMs, stall.elapsed());
    }
    result.SinceFaultMs = sinceFault.isValid() ? sinceFault.elapsed() : -1;
    result.Size = picture.size();
    scanner.OnScanOptions = nullptr;
    scanner.OnProgress = nullptr;
    scanner.OnTransferDone = nullptr;
    scanner.OnCloseRequest = nullptr;
    scanner.OnTransferError = nullptr;
    return result;
}

bool SaysScannerUnreachable(const QString& failure)
{
    return failure.contains(QStringLiteral("ist nicht mehr erreichbar"))
        || failure.contains(QStringLiteral("ist nicht erreichbar"))
        || failure.startsWith(QStringLiteral("Die Verbindung zum Scanner ist unterbrochen"));
}

using scannertest::WaitInLoop;

class ScannerHelper : public ::testing::Test {
protected:
    void TearDown() override
    {
        WaitInLoop([] { return RunningDeviceHelpers().isEmpty(); }, 60000);
    }
};

} // namespace

TEST_F(ScannerHelper, ServerGoneAtEachStepIsToldInTimeAndTheNextScanWorks)
{
    testsupport::TTestSaned server("read-delay true\nread-delay-duration 80000\n");
    testsupport::TSaneTestBackend backend;
    backend.AddNetworkHost(server.Address());
    if (!server.Start())
        GTEST_SKIP() << "saned or SANE's test backend is not installed (packages sane-utils, libsane1)";
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    scanner.SilenceTimeoutSeconds = scannertest::TestSilenceSeconds();
    const qint64 silenceMs = scanner.SilenceTimeoutSeconds * 1000;
    const QString device = QStringLiteral("net:%1:test:0").arg(QString::fromLatin1(server.Address()));
    QStringList ids;
    for (const TTwainSource& source : scannertest::SearchAndWait(scanner))
        ids << source.Id;
    ASSERT_TRUE(ids.contains(device)) << ids.join(' ').toStdString();
    scanner.SelectSource(int(ids.indexOf(device)));
    const QSize whole(int(40 / 25.4 * 300), int(30 / 25.4 * 300));

    const struct {
        TBreakStep Step;
        TBreakFault Fault;
    } rows[] = {
        { AtOpen, ServerKilled },
        { AtOpen, ServerFrozen },
        { BeforeSettingsApplied, ServerKilled },
        { BeforeSettingsApplied, ServerFrozen },
        { BeforeFirstByte, ServerKilled },
        { BeforeFirstByte, ServerFrozen },
        { DuringTransfer, ServerKilled },
        { DuringTransfer, ServerFrozen },
        { AtClose, ServerKilled },
        { AtClose, ServerFrozen },
        { DuringTransfer, HelperKilled },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "step " << row.Step << ", fault " << row.Fault);
        const THelperScanResult broken = ScanThrough(scanner, row.Step, [&] {
            if (row.Fault == ServerKilled)
                server.Stop();
            else if (row.Fault == ServerFrozen)
                server.Freeze();
            else
                for (const pid_t helper : RunningDeviceHelpers())
                    kill(helper, SIGKILL);
        });
        ASSERT_TRUE(broken.FaultCaused) << broken.Failure.toStdString();
        RecordProperty("SinceFaultMs" + std::to_string(row.Step) + std::to_string(row.Fault),
            std::to_string(broken.SinceFaultMs));
        // The window's thread is never held for longer than the silence time-out.
        EXPECT_LT(broken.LongestStallMs, silenceMs);
        if (row.Step == AtClose) {
            // The picture was whole: it is taken; the next scan finds the server gone.
            EXPECT_TRUE(broken.Done);
            EXPECT_EQ(broken.Size, whole);
            const THelperScanResult next = ScanThrough(scanner, DuringTransfer, {});
            EXPECT_FALSE(next.Done);
            EXPECT_TRUE(SaysScannerUnreachable(next.Failure)) << next.Failure.toStdString();
        } else {
            EXPECT_FALSE(broken.Done);
            EXPECT_TRUE(SaysScannerUnreachable(broken.Failure)) << broken.Failure.toStdString();
            EXPECT_TRUE(broken.Failure.contains(scanner.SourceName())
                || broken.Failure.startsWith(QStringLiteral("Die Verbindung zum Scanner")))
                << broken.Failure.toStdString();
            // Within the silence time-out, with a margin for a busy machine.
            EXPECT_LT(broken.SinceFaultMs, 2 * silenceMs);
        }
        EXPECT_FALSE(scanner.TransferRunning());

        server.Stop();
        ASSERT_TRUE(server.Start());
        const THelperScanResult again = ScanThrough(scanner, DuringTransfer, {});
        EXPECT_TRUE(again.Done) << again.Failure.toStdString();
        EXPECT_EQ(again.Size, whole);
    }
    // Every helper has been ended.
    EXPECT_TRUE(WaitInLoop([] { return RunningDeviceHelpers().isEmpty(); }, int(2 * silenceMs)))
        << RunningDeviceHelpers().size();

    // The server gone while the devices are listed: the local devices come all the same, the
    // search gives the server up, and the server back is listed again.
    for (const TBreakFault fault : { ServerKilled, ServerFrozen }) {
        SCOPED_TRACE(testing::Message() << "list, fault " << fault);
        if (fault == ServerKilled)
            server.Stop();
        else
            server.Freeze();
        // With the server frozen for good, a search that ends at all has given it up.
        bool ended = false;
        QStringList listed;
        for (const TTwainSource& source : scannertest::SearchAndWait(scanner, &ended, int(10 * silenceMs)))
            listed << source.Id;
        EXPECT_TRUE(ended);
        EXPECT_TRUE(listed.contains(QStringLiteral("test:0"))) << listed.join(' ').toStdString();
        EXPECT_FALSE(scanner.SearchFailed());
        if (fault == ServerFrozen) {
            EXPECT_TRUE(scanner.NetworkSilent());
        }
        server.Stop();
        ASSERT_TRUE(server.Start());
        listed.clear();
        for (const TTwainSource& source : scannertest::SearchAndWait(scanner))
            listed << source.Id;
        ASSERT_TRUE(listed.contains(device)) << listed.join(' ').toStdString();
        scanner.SelectSource(int(listed.indexOf(device)));
        const THelperScanResult again = ScanThrough(scanner, DuringTransfer, {});
        EXPECT_TRUE(again.Done) << again.Failure.toStdString();
        EXPECT_EQ(again.Size, whole);
    }
}

// Local devices go the same road: the helper opens the device, the settings reach it, and the
// picture has the size the options step announced.
TEST_F(ScannerHelper, LocalScanThroughTheHelperKeepsItsSizes)
{
    testsupport::TSaneTestBackend backend;
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    if (!scanner.IsAvailable() || scannertest::SearchAndWait(scanner).isEmpty())
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    scanner.SelectSource(0);
    bool helperDuringScan = false;
    TScanPictureSize announced;
    scanner.OnScanOptions = [&](const QString&, const TSaneScanChoices& choices, TSaneScanSettings& s) {
        helperDuringScan = !RunningDeviceHelpers().isEmpty();
        s = { 150, QStringLiteral("Gray"), QRectF(3.3, 1.6, 20.2, 10.7) };
        announced = ScanPictureSize(choices, s);
        return true;
    };
    QImage picture;
    bool reported = false, done = false;
    scanner.OnTransferDone = [&] { done = reported = true; };
    scanner.OnCloseRequest = [&] { reported = true; };
    scanner.OnTransferError = [&](const ETwainError& e) { ADD_FAILURE() << e.what(), reported = true; };
    scanner.AcquireBitmap(&picture);
    ASSERT_TRUE(WaitInLoop([&] { return reported; }, 60000));
    EXPECT_TRUE(done);
    EXPECT_TRUE(helperDuringScan);
    EXPECT_EQ(picture.size(), QSize(int(announced.Width), int(announced.Height)));
    const QRgb probe = picture.pixel(picture.width() / 2, picture.height() / 2);
    EXPECT_TRUE(qRed(probe) == qGreen(probe) && qGreen(probe) == qBlue(probe));
    EXPECT_TRUE(WaitInLoop([] { return RunningDeviceHelpers().isEmpty(); }, 60000));
}
