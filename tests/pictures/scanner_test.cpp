/*
 * Runs TTwain32 through device search, source choice, the options step, scanning, cancelling and
 * shutdown, mostly against SANE's test backend. AcquireBitmap only starts the work: the picture is
 * written through the passed pointer later, and the end arrives through a callback while the event
 * loop runs, so the tests raise a flag in the callback and wait on it. The backend object is
 * created before the scanner in each test that uses both, so its configuration is there when the
 * devices are searched and outlives the scanner. Tests that need real devices skip when
 * TestScanner gives none; the others name a library that does not exist or call plain functions
 * for settings and texts.
 */
#include "pictures/scanner.h"

#include "platform/system/mem_ini_file.h"
#include "platform/system/sane_scanner.h"
#include "tests/pictures/scanner_test_support.h"
#include "tests/platform/system/sane_test_backend.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <optional>

using namespace scannertest;

// The helper finds no library: from its answer on the scanner is unavailable.
TEST(Scanner, WithoutTheLibraryEverythingIsQuiet)
{
    testsupport::TSaneTestBackend backend;
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"), QStringLiteral("libsane-not-there.so.1"));
    // That the library is missing is known only once the search has been answered, so the checks
    // below have to come after this wait.
    SearchAndWait(scanner);
    EXPECT_FALSE(scanner.IsAvailable());
    EXPECT_TRUE(scanner.GetSources().isEmpty());
    EXPECT_EQ(scanner.GetSourceIndex(), -1);
    // Index 0 does not exist in an empty list; choosing it must leave the index at -1 rather than
    // point at nothing.
    scanner.SelectSource(0);
    EXPECT_EQ(scanner.GetSourceIndex(), -1);
    QImage bitmap;
    // False without an exception: a missing library counts as "no scanner", not as an error.
    EXPECT_FALSE(scanner.AcquireBitmap(&bitmap));
    EXPECT_EQ(scanner.AppIdentity().ProductName, "Gruss-Atelier");
}

// A library that loads but is not SANE is told apart from one that is missing. zlib serves as the
// example: AcquireBitmap must throw here, where the missing library of the test above makes it
// return false.
TEST(Scanner, LibraryWithoutTheEntryPointRaises)
{
    testsupport::TSaneTestBackend backend;
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"), QStringLiteral("libz.so.1"));
    SearchAndWait(scanner);
    try {
        QImage bitmap;
        scanner.AcquireBitmap(&bitmap);
        // Reached only if nothing was thrown; without it the test would pass silently when the
        // error does not come.
        FAIL() << "no error";
    } catch (const ETwainError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("DSMEntry konnte in Twain DLL nicht gefunden werden!"));
    }
}

// The silence time-out comes from the options file, section "Scanner", within 1 s .. 1 h.
TEST(Scanner, SilenceTimeoutFromTheOptionsFile)
{
    // Numbers are clamped and text that is no number is ignored: "0" is raised to 1 and "99999"
    // lowered to 3600, but "bald" gives the default of 30, not the lower limit as a conversion to
    // 0 would.
    const struct {
        const char* Value; // null: not set
        int Seconds;
    } cases[] = { { nullptr, 30 }, { "12", 12 }, { "0", 1 }, { "99999", 3600 }, { "bald", 30 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value ? c.Value : "not set");
        TMemIniFile options;
        // Null leaves the key out altogether, which is a different case from a key with an empty
        // value.
        if (c.Value)
            options.WriteString("Scanner", "TimeoutSekunden", QString::fromLatin1(c.Value));
        TTwain32 scanner(QStringLiteral("Gruss-Atelier"), QStringLiteral("libsane-not-there.so.1"));
        scanner.LoadSettings(options);
        EXPECT_EQ(scanner.SilenceTimeoutSeconds, c.Seconds);
    }
}

// Checks how CheckResult builds its message: the prefix depends on the manager flag, then comes
// the context, then the condition text belonging to the status. No device is needed, so the
// library may be missing.
TEST(Scanner, ResultCodesAndConditionTexts)
{
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"), QStringLiteral("libsane-not-there.so.1"));
    EXPECT_NO_THROW(scanner.CheckResult(ssGood, "x"));
    auto message = [&](int status, const char* context, bool manager = false) {
        try {
            scanner.CheckResult(status, QString::fromLatin1(context), manager);
        } catch (const ETwainError& e) {
            return e.Message();
        }
        // Returned when nothing was thrown; the empty text then fails the comparison with the
        // expected message.
        return QString();
    };
    EXPECT_EQ(message(ssNoMem, "Native Transfer", true),
        "DSM Fehler in Native Transfer:\nNot enough memory to complete operation.");
    // The flag is left at false here, so the prefix is "DS Fehler"; the call before passes true
    // and gets "DSM Fehler".
    EXPECT_EQ(message(ssJammed, "EnableSource"),
        "DS Fehler in EnableSource:\nTransfer failed because of a feeder error");
    EXPECT_EQ(message(ssInval, "EnableSource"),
        "DS Fehler in EnableSource:\nData parameter out of supported range.");
    // End of data has no condition text of its own, so the bare status is shown with four digits,
    // 5 as 0005.
    EXPECT_EQ(message(ssEof, "Native Transfer"), "DSM-Aufruf fehlerhaft in Native Transfer: Code 0005");
    EXPECT_EQ(TwainConditionText(11), "Illegal operation for current Source Manager\nSource state.");
    // The unknown code is printed in hexadecimal: 0x42 appears as 0042, not as its decimal value
    // 66.
    EXPECT_EQ(TwainConditionText(0x42), "Unknown Condition 0042");
}

// An index outside the list, too large or negative, is ignored and keeps the current source; it
// neither clears the choice nor falls back to the first source.
TEST(Scanner, SourceSelectionRules)
{
    testsupport::TSaneTestBackend backend;
    QString skip;
    // A null result means the devices cannot be had here; the reason is then in skip.
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    // The next line reads element 2, so the test must stop here if the list is shorter.
    ASSERT_EQ(scanner->GetSources().size(), 3);
    EXPECT_EQ(scanner->GetSources()[2].Id, "test:2");
    EXPECT_EQ(scanner->GetSourceIndex(), 0); // no default named: the first source

    scanner->SelectSource(2);
    EXPECT_EQ(scanner->GetSourceIndex(), 2);
    EXPECT_EQ(scanner->SourceId(), "test:2");
    scanner->SelectSource(7); // beyond the list: keeps the current source
    EXPECT_EQ(scanner->GetSourceIndex(), 2);
    scanner->SelectSource(-5);
    EXPECT_EQ(scanner->SourceId(), "test:2");
    EXPECT_EQ(scanner->GetSourceIndex(), 2);
}

TEST(Scanner, DefaultSourceFromTheEnvironment)
{
    testsupport::TSaneTestBackend backend;
    // Has to be set before the scanner is made and searches, since the default is taken from it
    // then.
    qputenv("SANE_DEFAULT_DEVICE", "test:1");
    QString skip;
    auto scanner = TestScanner(&skip);
    // Removed before the skip check, so that the variable does not leak into later tests of this
    // process on either path.
    qunsetenv("SANE_DEFAULT_DEVICE");
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    EXPECT_EQ(scanner->GetSourceIndex(), 1);
}

TEST(Scanner, OneAcquisitionGivesOnePicture)
{
    testsupport::TSaneTestBackend backend("number_of_devices 2\n");
    QString skip;
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    scanner->SelectSource(1);
    int done = 0, closed = 0;
    // Each of the three endings raises this flag, so the wait also ends when the scan fails or is
    // closed, and the counters then tell which ending it was.
    bool reported = false;
    scanner->OnTransferDone = [&] { ++done, reported = true; };
    scanner->OnCloseRequest = [&] { ++closed, reported = true; };
    scanner->OnTransferError = [&](const ETwainError& e) { ADD_FAILURE() << e.what(), reported = true; };

    QImage bitmap;
    // False does not mean failure here. The scanner keeps the pointer beyond the call, so bitmap
    // has to live until the end is reported.
    EXPECT_FALSE(scanner->AcquireBitmap(&bitmap)); // the picture comes later
    EXPECT_TRUE(bitmap.isNull());
    WaitFor(reported);
    EXPECT_EQ(done, 1);
    // A scan that succeeds reports only OnTransferDone; the close request is for a scan that ends
    // without a picture.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(scanner->TransferResult());
    EXPECT_EQ(bitmap.size(), QSize(backend.kWidth, backend.kHeight));
    testsupport::SaveArtifact(bitmap, "scanner_acquisition");

    // The source was closed again: a second acquisition works the same way.
    reported = false;
    QImage second;
    scanner->AcquireBitmap(&second);
    // The flag still held true from the first scan, hence the reset above: this wait is for the
    // second report. The counter is not reset, so 2 is expected.
    WaitFor(reported);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(second.size(), bitmap.size());
}

// A default that names a device not in the list leaves the index at -1, yet the name is still
// tried when a scan is asked for. The failure arrives through OnTransferError, not as an exception
// from AcquireBitmap, because it is known only after the device could not be opened.
TEST(Scanner, UnknownSourceIsReportedWhenOpened)
{
    testsupport::TSaneTestBackend backend;
    qputenv("SANE_DEFAULT_DEVICE", "test:9");
    QString skip;
    auto scanner = TestScanner(&skip);
    qunsetenv("SANE_DEFAULT_DEVICE");
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    EXPECT_EQ(scanner->GetSourceIndex(), -1);
    QImage bitmap;
    std::optional<ETwainError> error;
    bool reported = false;
    scanner->OnTransferError = [&](const ETwainError& e) { error = e, reported = true; };
    scanner->AcquireBitmap(&bitmap); // the helper's answer tells it
    WaitFor(reported);
    // The optional is dereferenced below, so the test has to stop here if no error came.
    ASSERT_TRUE(error);
    EXPECT_EQ(
        error->Message(), "DS Fehler in OpenSource:\nSource Manager unable to find the specified Source.");
    EXPECT_EQ(ScanFailureText(*error, "Flachbett"),
        "Der Scanner „Flachbett“ ist nicht erreichbar. Bitte prüfen Sie, ob er eingeschaltet und "
        "angeschlossen (oder im Netzwerk erreichbar) ist.");
}

// Covers the way from remembered settings to what a device accepts: fitting, the resolutions
// offered, captions, and storing per device.
TEST(ScanOptions, RememberedSettingsAreFittedToTheDevice)
{
    // The first rectangle limits the area, the second is the area the device has set now, which is
    // the fallback when nothing usable is remembered.
    const TSaneScanChoices range = ColourDeviceChoices(QRectF(0, 0, 200, 200), QRectF(0, 0, 40, 30));
    TSaneScanChoices list = range;
    list.Resolutions = { 150, 300, 600 };
    list.Resolution = 150;
    list.HasArea = false;

    // Each value is fitted on its own. Beyond the range, 5000 dpi becomes the maximum 1200, the
    // unoffered "Lineart" gives way to "Color", and the area from 150 to 250 mm is cut at 200,
    // leaving 50 by 50. An area wholly outside falls back to the device's 40 by 30. With a list,
    // 400 goes to 300, which is 100 away, and not to 600, which is 200 away; without area support
    // the area comes out empty.
    const struct {
        const char* What;
        const TSaneScanChoices& Choices;
        TSaneScanSettings Wanted;
        TSaneScanSettings Fitted;
    } cases[] = {
        { "nothing remembered", range, {}, { 72, "Color", QRectF(0, 0, 40, 30) } },
        { "remembered and allowed", range, { 300, "Gray", QRectF(10, 10, 50, 50) },
            { 300, "Gray", QRectF(10, 10, 50, 50) } },
        { "beyond the range", range, { 5000, "Lineart", QRectF(150, 150, 100, 100) },
            { 1200, "Color", QRectF(150, 150, 50, 50) } },
        { "area outside", range, { 100, "Gray", QRectF(300, 300, 10, 10) },
            { 100, "Gray", QRectF(0, 0, 40, 30) } },
        { "nearest listed", list, { 400, "Gray", QRectF(0, 0, 10, 10) }, { 300, "Gray", QRectF() } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TSaneScanSettings fitted = FitScanSettings(c.Choices, c.Wanted);
        EXPECT_EQ(fitted.Resolution, c.Fitted.Resolution);
        EXPECT_EQ(fitted.Mode, c.Fitted.Mode);
        EXPECT_EQ(fitted.Area, c.Fitted.Area);
    }
    // A continuous range is turned into a set of values to pick from, which includes the 72 that
    // the first case above falls back to; a device's own list is offered unchanged.
    EXPECT_EQ(OfferedResolutions(range), (QList<int> { 50, 72, 75, 100, 150, 200, 300, 400, 600, 1200 }));
    EXPECT_EQ(OfferedResolutions(list), (QList<int> { 150, 300, 600 }));
    EXPECT_EQ(ScanModeCaption("Color"), "Farbe");
    // The mode name is matched regardless of case, and a name without a translation is shown as it
    // is.
    EXPECT_EQ(ScanModeCaption("gray"), "Graustufen");
    EXPECT_EQ(ScanModeCaption("Infrarot"), "Infrarot");

    // The device name contains colons and a backslash; it must work as a storage key and give back
    // the same settings. A device never saved gives empty settings, the "nothing remembered" case
    // above.
    SaveScanSettings("net:host:dev\\1", { 300, "Gray", QRectF(1, 2, 30, 40) });
    EXPECT_EQ(LoadScanSettings("net:host:dev\\1"), (TSaneScanSettings { 300, "Gray", QRectF(1, 2, 30, 40) }));
    EXPECT_EQ(LoadScanSettings("net:host:dev2"), TSaneScanSettings {});
}

// The options step's resolution reaches the device: twice the resolution, twice the pixels.
// The choice is remembered for the device and offered again.
TEST(Scanner, OptionsStepResolutionSetsThePictureSize)
{
    testsupport::TSaneTestBackend backend;
    QString skip;
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    scanner->SelectSource(2);
    SaveScanSettings("test:2", {}); // nothing remembered from an earlier run of this process
    TSaneScanChoices offered;
    QList<int> prefilled;
    int resolution = 0;
    // The settings come in filled with the suggestion and go out with the choice, through the same
    // reference; returning true lets the scan go on.
    scanner->OnScanOptions = [&](const QString& name, const TSaneScanChoices& choices, TSaneScanSettings& s) {
        EXPECT_TRUE(name.contains("test:2")) << name.toStdString();
        offered = choices;
        // Must be noted before the next line overwrites it, as this is the value the user would
        // have seen first.
        prefilled.append(s.Resolution);
        s.Resolution = resolution;
        s.Mode = "Gray";
        return true;
    };
    QSize sizes[2];
    QSize announced[2];
    for (int i = 0; i < 2; ++i) {
        resolution = i == 0 ? 50 : 100;
        TAcquisition acquisition;
        acquisition.Attach(*scanner);
        QImage bitmap;
        scanner->AcquireBitmap(&bitmap);
        WaitFor(acquisition.Reported);
        ASSERT_EQ(acquisition.Done, 1) << acquisition.Error.toStdString();
        sizes[i] = bitmap.size();
        // Computed from the choices the handler was given, so it can be compared with the picture
        // the device delivered.
        const TScanPictureSize size = ScanPictureSize(offered, { resolution, "Gray", offered.Area });
        announced[i] = QSize(int(size.Width), int(size.Height));
        // Equal red, green and blue in the middle pixel show a grey picture, although "Color" is
        // offered too.
        const QRgb probe = bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2);
        EXPECT_TRUE(qRed(probe) == qGreen(probe) && qGreen(probe) == qBlue(probe)); // the mode was set too
    }
    EXPECT_TRUE(offered.HasResolution);
    EXPECT_TRUE(offered.Modes.contains("Color"));
    EXPECT_TRUE(offered.HasArea);
    EXPECT_EQ(offered.Area, QRectF(0, 0, 40, 30));
    // 40 mm at 50 dpi are 40 / 25.4 * 50 = 78.7 pixels, so the rounding to whole pixels needs the
    // tolerance of one.
    EXPECT_NEAR(sizes[0].width(), 40 / 25.4 * 50, 1.0);
    // The options step announces the size the device delivers, to the pixel.
    EXPECT_EQ(announced[0], sizes[0]);
    EXPECT_EQ(announced[1], sizes[1]);
    EXPECT_NEAR(sizes[1].width(), 2 * sizes[0].width(), 1.0);
    EXPECT_NEAR(sizes[1].height(), 2 * sizes[0].height(), 1.0);
    // The 100 chosen in the second pass is missing since it was chosen after that pass's
    // suggestion was noted.
    EXPECT_EQ(prefilled, (QList<int> { 72, 50 })); // the device's own value, then the last choice
}

// The device sets its area in steps (the test device: whole millimetres): the size the options
// step announces is the one it then delivers, also where the area lies between steps.
TEST(Scanner, AnnouncedSizeIsTheDeliveredOne)
{
    testsupport::TSaneTestBackend backend;
    QString skip;
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    // 25.4 mm are one inch, nominally 100 pixels at 100 dpi, but the value lies between two whole
    // millimetres. The announced size is therefore compared with the delivered one and not with a
    // number computed here.
    const struct {
        QRectF Area;
        int Resolution;
    } cases[] = {
        { QRectF(0, 0, 25.4, 50.8), 100 },
        { QRectF(0, 0, 25.4, 50.8), 300 },
        { QRectF(3.3, 1.6, 20.2, 10.7), 150 },
        { QRectF(0, 0, 40, 30), 72 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Resolution << " dpi, " << c.Area.width() << " mm");
        TScanPictureSize announced;
        // Set anew in each pass, as it captures that pass's case and its announced size by
        // reference. The size is worked out inside because the device's choices are handed over
        // only here.
        scanner->OnScanOptions = [&](const QString&, const TSaneScanChoices& choices, TSaneScanSettings& s) {
            s = { c.Resolution, "Gray", c.Area };
            announced = ScanPictureSize(choices, s);
            return true;
        };
        TAcquisition acquisition;
        acquisition.Attach(*scanner);
        QImage bitmap;
        scanner->AcquireBitmap(&bitmap);
        WaitFor(acquisition.Reported);
        ASSERT_EQ(acquisition.Done, 1) << acquisition.Error.toStdString();
        EXPECT_EQ(QSize(int(announced.Width), int(announced.Height)), bitmap.size());
    }
}

// A scan asked for while SANE is busy in the background is kept until SANE is free.
TEST(Scanner, WorkAskedForDuringASearchWaitsUntilSaneIsFree)
{
    testsupport::TSaneTestBackend backend;
    QString skip;
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    QStringList events;
    bool found = false;
    scanner->StartSourceSearch([&] { events << "found", found = true; });
    // The search marks SANE as busy at once, before the event loop has run; otherwise the two
    // calls below would run their callbacks immediately.
    ASSERT_TRUE(scanner->SaneBusy());
    // Each callback records the state it finds when called, so the list shows both the order and
    // whether the wait was really over.
    scanner->WhenSaneFree([&] { events << (scanner->SaneBusy() ? "busy" : "free"); });
    scanner->WhenSearchDone([&] { events << (scanner->SourceSearchRunning() ? "searching" : "done"); });
    EXPECT_TRUE(events.isEmpty());
    WaitFor(found);
    // SANE becomes free before the search reports its result, and those waiting for the search
    // come after its own callback.
    EXPECT_EQ(events, (QStringList { "free", "found", "done" }));
    // With nothing to wait for, the callbacks run inside the calls themselves; that is why no
    // event loop turn stands between here and the checks.
    bool atOnce = false, doneAtOnce = false;
    scanner->WhenSaneFree([&] { atOnce = true; });
    scanner->WhenSearchDone([&] { doneAtOnce = true; });
    EXPECT_TRUE(atOnce);
    EXPECT_TRUE(doneAtOnce);
}

// Refusing in the options step ends as a close request, not as an error, and leaves the picture
// null.
TEST(Scanner, OptionsStepCanCancelTheScan)
{
    testsupport::TSaneTestBackend backend;
    QString skip;
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    scanner->OnScanOptions
        = [](const QString&, const TSaneScanChoices&, TSaneScanSettings&) { return false; };
    TAcquisition acquisition;
    acquisition.Attach(*scanner);
    QImage bitmap;
    scanner->AcquireBitmap(&bitmap);
    WaitFor(acquisition.Reported);
    EXPECT_EQ(acquisition.Closed, 1);
    EXPECT_EQ(acquisition.Done, 0);
    EXPECT_TRUE(bitmap.isNull());
}

// The picture is read beside the event loop: timers fire and progress arrives meanwhile.
TEST(Scanner, EventLoopRunsDuringTheScan)
{
    testsupport::TSaneTestBackend backend(kSlowScan);
    QString skip;
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    TAcquisition acquisition;
    acquisition.Attach(*scanner);
    int ticks = 0;
    QTimer timer;
    // Only ticks before the end is reported count; later ones would not show that the loop ran
    // during the scan.
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks += acquisition.Reported ? 0 : 1; });
    timer.start(10);
    QImage bitmap;
    scanner->AcquireBitmap(&bitmap);
    // The call itself does not wait for the scan.
    EXPECT_FALSE(acquisition.Reported);
    EXPECT_TRUE(scanner->TransferRunning());
    WaitFor(acquisition.Reported);
    EXPECT_EQ(acquisition.Done, 1) << acquisition.Error.toStdString();
    // Five ticks of a 10 ms timer mean the loop kept turning for some 50 ms of the scan; a scan
    // that blocked it would leave the count near zero.
    EXPECT_GE(ticks, 5);
    ASSERT_GE(acquisition.Progress.size(), 3);
    EXPECT_TRUE(std::is_sorted(acquisition.Progress.begin(), acquisition.Progress.end()));
    EXPECT_EQ(acquisition.Progress.last(), 100);
    EXPECT_EQ(bitmap.size(), QSize(backend.kWidth, backend.kHeight));
}

// Cancelling from within the progress callback ends the scan as a close request, without error
// text, and releases the device for the next scan.
TEST(Scanner, CancelledScanGivesNoPictureAndTheDeviceStaysUsable)
{
    testsupport::TSaneTestBackend backend(kSlowScan);
    QString skip;
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    TAcquisition acquisition;
    acquisition.Attach(*scanner);
    // Replaces the progress handler that Attach installed, so it has to come after Attach and
    // record the values itself.
    scanner->OnProgress = [&](int percent) {
        acquisition.Progress.append(percent);
        if (percent > 0) // amid the data
            scanner->CancelTransfer();
    };
    QImage bitmap;
    scanner->AcquireBitmap(&bitmap);
    WaitFor(acquisition.Reported);
    EXPECT_EQ(acquisition.Closed, 1);
    EXPECT_EQ(acquisition.Done, 0);
    EXPECT_TRUE(acquisition.Error.isEmpty()) << acquisition.Error.toStdString();
    EXPECT_FALSE(scanner->TransferResult());
    EXPECT_TRUE(bitmap.isNull());
    ASSERT_FALSE(acquisition.Progress.isEmpty());
    // A last value of 100 would mean the scan had finished before the cancel took effect, and the
    // test would have shown nothing.
    EXPECT_LT(acquisition.Progress.last(), 100);

    // A fresh recorder is needed, as the first one has already reported and its counts belong to
    // the cancelled scan.
    TAcquisition again;
    again.Attach(*scanner);
    scanner->AcquireBitmap(&bitmap);
    WaitFor(again.Reported);
    EXPECT_EQ(again.Done, 1) << again.Error.toStdString();
    EXPECT_EQ(bitmap.size(), QSize(backend.kWidth, backend.kHeight));
}

// Closing the program during a scan stops it and reports nothing.
TEST(Scanner, EndingDuringAScanStopsIt)
{
    testsupport::TSaneTestBackend backend(kSlowScan);
    QString skip;
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    TAcquisition acquisition;
    acquisition.Attach(*scanner);
    QImage bitmap;
    scanner->AcquireBitmap(&bitmap);
    // Makes sure the scanner is destroyed amid a scan; otherwise the checks below would hold for
    // no reason.
    ASSERT_TRUE(scanner->TransferRunning());
    scanner.reset();
    // Gives any report still queued the chance to arrive, so that its absence below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(acquisition.Reported);
    EXPECT_TRUE(bitmap.isNull());
}

// What the user reads for each way a scan can fail: plain German, the device named where
// the user can do something about it.
TEST(Scanner, FailuresAreToldInPlainGerman)
{
    // The text depends on the status and on the step it occurred in: ssIoError while opening means
    // the device cannot be reached, the same status during the transfer means the connection
    // broke.
    const struct {
        int Status;
        const char* Context;
        const char* Expected;
    } cases[] = {
        { ssDeviceBusy, "OpenSource", "„Flachbett“ ist gerade belegt" },
        { ssCoverOpen, "Native Transfer", "„Flachbett“ meldet einen offenen Deckel" },
        { ssNoDocs, "EnableSource", "„Flachbett“ hat kein Papier im Einzug" },
        { ssJammed, "Native Transfer", "„Flachbett“ meldet einen Papierstau" },
        { ssCancelled, "Native Transfer", "Der Scan wurde abgebrochen." },
        { ssNoMem, "Native Transfer", "reicht der Arbeitsspeicher nicht" },
        { ssIoError, "OpenSource", "„Flachbett“ ist nicht erreichbar" },
        { ssIoError, "Native Transfer", "Die Verbindung zum Scanner ist unterbrochen" },
        { ssTooLarge, "Native Transfer", "größer, als das Programm aufnehmen kann" },
        { ssUnreadableFrame, "Native Transfer", "„Flachbett“ liefert ein Bild, das das Programm nicht lesen kann" },
        { ssShortFrame, "Native Transfer", "„Flachbett“ hat das Bild nicht vollständig geliefert" },
        { ssInval, "Native Transfer", "„Flachbett“ hat die gewählten Einstellungen nicht angenommen" },
        { ssAccessDenied, "OpenSource", "„Flachbett“ verweigert den Zugriff" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        // The first argument is the technical message, which must not decide the text; status and
        // context do.
        const ETwainError error(QStringLiteral("DS Fehler"), c.Status, QLatin1String(c.Context));
        const QString text = ScanFailureText(error, QStringLiteral("Flachbett"));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.Expected))) << text.toStdString();
        // "Source" occurs in the technical messages and in step names such as OpenSource, so
        // finding it would show that one of them had slipped into the user's text.
        EXPECT_FALSE(text.contains(QStringLiteral("Source"))) << text.toStdString();
    }
}

