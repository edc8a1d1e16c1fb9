// Every SANE entry point the program reaches, each breaking its word in every way that means
// something there, through the real helper and the program's scanning road: the program lives,
// its window keeps taking input, its memory stays bounded, the user reads a German message (or
// gets the whole picture where the device only misbehaved after it), no helper is left behind,
// and the next scan works.
#include "pictures/scanner.h"

#include "tests/pictures/scanner_test_support.h"
#include "tests/platform/system/sane_test_backend.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace scannertest;

namespace {

enum class TOutcome {
    Picture, // the whole announced picture
    Message, // a German message, no picture
};

struct TFaultCell {
    QByteArray Entry;
    QByteArray Kind;
    TOutcome Expected;
    QString Words; // the message names the fault so (empty: any German message)
};

const QByteArray kEntries[]
    = { "init", "get_devices", "open", "options", "start", "parameters", "read", "cancel", "close" };
const QByteArray kKinds[] = { "crash", "hang", "garbage", "endless", "short" };

// The cells where the fault means something, and what a user must see, decided from what the
// device did, not from the program: a device that ended or hung before the picture was whole
// gives a message; one that went wrong only after it (cancel, close) or sent more than it
// announced gives the picture it announced.
QList<TFaultCell> FaultCells()
{
    QList<TFaultCell> cells;
    for (const QByteArray& entry : kEntries)
        for (const QByteArray& kind : kKinds) {
            const bool listing = entry == "init" || entry == "get_devices";
            const bool afterPicture = entry == "cancel" || entry == "close";
            if (kind == "short" && entry != "read")
                continue; // a frame ends short only while it is read
            if (kind == "endless" && entry != "get_devices" && entry != "parameters" && entry != "read")
                continue;
            if (kind == "garbage" && afterPicture)
                continue; // they answer nothing
            TFaultCell cell { entry, kind, TOutcome::Message, {} };
            if (afterPicture || (entry == "read" && kind == "endless"))
                cell.Expected = TOutcome::Picture;
            // Options that contradict themselves are no options: the device scans with its own.
            if (entry == "options" && kind == "garbage")
                cell.Expected = TOutcome::Picture;
            // Odd texts in a device's name are its name.
            if (entry == "get_devices" && kind == "garbage")
                cell.Expected = TOutcome::Picture;
            if (entry == "read" && kind == "short")
                cell.Words = QStringLiteral("nicht vollständig");
            if ((entry == "read" || entry == "parameters") && kind == "garbage")
                cell.Words = QStringLiteral("nicht lesen");
            if (entry == "parameters" && kind == "endless")
                cell.Words = QStringLiteral("größer"); // a length never told, and no end to it
            if (listing && kind != "garbage")
                cell.Words = QStringLiteral("Suche nach Scannern");
            cells.append(cell);
        }
    return cells;
}

struct TCellResult {
    bool Reported = false;
    bool Done = false;
    QString Failure;
    QSize Size;
    qint64 LongestStallMs = 0;
    qint64 MostGrowthKb = 0;
    bool ReapedWhileTold = true; // the helper ended and was reaped while the outcome was told
};

// One scan through the program's road, the options step taking the device's own settings.
TCellResult ScanOnce(TTwain32& scanner, int limitMs)
{
    TCellResult result;
    QImage picture;
    const qint64 before = ResidentKb();
    scanner.OnScanOptions = [](const QString&, const TSaneScanChoices&, TSaneScanSettings&) { return true; };
    scanner.OnTransferDone = [&] { result.Done = result.Reported = true; };
    scanner.OnCloseRequest = [&] { result.Reported = true; };
    qint64 toldMs = 0;
    scanner.OnTransferError = [&](const ETwainError& e) {
        QElapsedTimer told;
        told.start();
        result.Failure = ScanFailureText(e, scanner.SourceName());
        result.Reported = true;
        // As under a message window: the event loop runs, and the helper ends and is reaped.
        result.ReapedWhileTold = WaitInLoop([] { return ScannerHelperChildren().isEmpty(); }, limitMs);
        toldMs = told.elapsed();
    };
    // The click itself counts as a stall too: a device opened on the window's thread holds it here.
    QElapsedTimer click;
    click.start();
    try {
        scanner.AcquireBitmap(&picture);
    } catch (const ETwainError& e) {
        result.Failure = ScanFailureText(e, scanner.SourceName());
        result.Reported = true;
    }
    result.LongestStallMs = click.elapsed() - toldMs;
    QElapsedTimer timer, stall;
    timer.start();
    while (!result.Reported && timer.elapsed() < limitMs) {
        stall.start();
        toldMs = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The time the message stood (the test's own loop above) is no stall of the program's.
        result.LongestStallMs = std::max(result.LongestStallMs, stall.elapsed() - toldMs);
        result.MostGrowthKb = std::max(result.MostGrowthKb, ResidentKb() - before);
    }
    result.Size = picture.size();
    scanner.OnScanOptions = nullptr;
    scanner.OnTransferDone = nullptr;
    scanner.OnCloseRequest = nullptr;
    scanner.OnTransferError = nullptr;
    return result;
}

// What the program says is for people: no technical codes of the source manager.
bool IsPlainGerman(const QString& text)
{
    return !text.isEmpty() && !text.contains(QStringLiteral("Fehler in")) && !text.contains(QStringLiteral("Code"))
        && (text.contains(QStringLiteral("Scanner")) || text.contains(QStringLiteral("Bild")));
}

} // namespace

TEST(ScannerFaultTable, EveryEntryPointBreakingItsWordIsToldAndTheNextScanWorks)
{
    testsupport::TSaneTestBackend backend;
    backend.UseFaultyBackend();
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    if (!scanner.IsAvailable() || SearchAndWait(scanner).isEmpty())
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    scanner.SilenceTimeoutSeconds = scannertest::TestSilenceSeconds();
    const int silenceMs = scanner.SilenceTimeoutSeconds * 1000;
    // Only keeps a broken cell from holding the tests; each cell's own bounds are below.
    const int limitMs = 10 * silenceMs;
    // A picture of no told length stops at the longest side (about 25 MB with its growth step).
    // Under ThreadSanitizer the resident size also holds the shadow of every byte written (two to
    // four times as many) and its allocator's caches.
    const qint64 growthLimitKb = (testsupport::ThreadSanitized() ? 4 : 1) * 64 * 1024;
    const QSize whole(backend.kFaultyWidth, backend.kFaultyLines);
    const QString device = QStringLiteral("faulty:dev0");

    for (const TFaultCell& cell : FaultCells()) {
        SCOPED_TRACE(QByteArray(cell.Entry + " " + cell.Kind).toStdString());
        backend.SetFault(cell.Entry, cell.Kind);
        // A fault while the devices are listed meets a program that has no list yet (the picture
        // dialog opened after the start), the others the device chosen from the list.
        const bool listing = cell.Entry == "init" || cell.Entry == "get_devices";
        TTwain32 started(QStringLiteral("Gruss-Atelier"));
        started.SilenceTimeoutSeconds = scanner.SilenceTimeoutSeconds;
        TTwain32& program = listing ? started : scanner;
        bool searched = true;
        if (listing)
            SearchAndWait(program, &searched, limitMs);
        const TCellResult result = ScanOnce(program, limitMs);

        ASSERT_TRUE(result.Reported) << "no outcome";
        EXPECT_TRUE(searched) << "the search was not given up"; // within many of its time-outs
        // A window that waited for the helper would have stood still until the program gave the
        // helper up, a silence time-out at the least; one that kept taking input never did.
        EXPECT_LT(result.LongestStallMs, silenceMs);
        EXPECT_LT(result.MostGrowthKb, growthLimitKb);
        EXPECT_TRUE(result.ReapedWhileTold);
        if (cell.Expected == TOutcome::Picture) {
            EXPECT_TRUE(result.Done) << result.Failure.toStdString();
            EXPECT_EQ(result.Size, whole);
        } else {
            EXPECT_FALSE(result.Done);
            EXPECT_TRUE(IsPlainGerman(result.Failure)) << result.Failure.toStdString();
            if (!cell.Words.isEmpty()) {
                EXPECT_TRUE(result.Failure.contains(cell.Words)) << result.Failure.toStdString();
            }
            // "größer" only for a picture too large.
            if (cell.Words != QStringLiteral("größer")) {
                EXPECT_FALSE(result.Failure.contains(QStringLiteral("größer"))) << result.Failure.toStdString();
            }
        }
        EXPECT_FALSE(program.TransferRunning());

        // The device mended: the next scan works, with the list searched again where it failed.
        backend.SetFault({}, {});
        if (program.GetSourceIndex() < 0 || program.SourceId() != device)
            SearchAndWait(program);
        const TCellResult next = ScanOnce(program, limitMs);
        EXPECT_TRUE(next.Done) << next.Failure.toStdString();
        EXPECT_EQ(next.Size, whole);
    }
}

TEST(ScannerFaultTable, NoHelperOutlivesTheInterface)
{
    testsupport::TSaneTestBackend backend;
    backend.UseFaultyBackend();
    {
        TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
        if (!scanner.IsAvailable() || SearchAndWait(scanner).isEmpty())
            GTEST_SKIP() << testsupport::kNoSaneTestBackend;
        backend.SetFault("read", "hang");
        bool reading = false;
        scanner.OnScanOptions = [](const QString&, const TSaneScanChoices&, TSaneScanSettings&) { return true; };
        scanner.OnProgress = [&](int) { reading = true; };
        QImage picture;
        scanner.AcquireBitmap(&picture);
        ASSERT_TRUE(WaitInLoop([&] { return reading; }, 60000));
        ASSERT_FALSE(ScannerHelperChildren().isEmpty());
        backend.SetFault({}, {});
    }
    // The interface's end kills what does not end within its grace, and reaps it.
    EXPECT_TRUE(ScannerHelperChildren().isEmpty()) << ScannerHelperChildren().size();
}

// "Abbrechen" while the helper waits in a call that never returns: the scan is told ended at
// once, the helper is killed within its grace, and the next scan works.
TEST(ScannerFaultTable, CancelWhileTheDeviceHangsIsToldAtOnce)
{
    testsupport::TSaneTestBackend backend;
    backend.UseFaultyBackend();
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    if (!scanner.IsAvailable() || SearchAndWait(scanner).isEmpty())
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    scanner.SilenceTimeoutSeconds = scannertest::TestSilenceSeconds();
    for (const QByteArray entry : { "open", "parameters" }) {
        SCOPED_TRACE(entry.toStdString());
        backend.SetFault(entry, "hang");
        TAcquisition acquisition;
        acquisition.Attach(scanner);
        bool asked = false;
        scanner.OnScanOptions = [&](const QString&, const TSaneScanChoices&, TSaneScanSettings&) {
            return asked = true;
        };
        QImage bitmap;
        scanner.AcquireBitmap(&bitmap);
        // Hanging in the open, or in the scan once the options step has asked for it.
        WaitInLoop([&] { return asked; }, entry == "open" ? 300 : 60000);
        EXPECT_EQ(asked, entry != "open");
        scanner.CancelTransfer();
        EXPECT_FALSE(scanner.TransferRunning());
        WaitInLoop([&] { return acquisition.Reported; }, 1000 * scanner.SilenceTimeoutSeconds);
        EXPECT_EQ(acquisition.Closed, 1);
        EXPECT_TRUE(acquisition.Error.isEmpty()) << acquisition.Error.toStdString();
        EXPECT_TRUE(WaitInLoop([] { return ScannerHelperChildren().isEmpty(); }, 4000 * scanner.SilenceTimeoutSeconds));

        backend.SetFault({}, {});
        TAcquisition again;
        again.Attach(scanner);
        scanner.AcquireBitmap(&bitmap);
        WaitFor(again.Reported);
        EXPECT_EQ(again.Done, 1) << again.Error.toStdString();
        EXPECT_EQ(bitmap.size(), QSize(backend.kFaultyWidth, backend.kFaultyLines));
        scanner.OnScanOptions = nullptr;
    }
}
