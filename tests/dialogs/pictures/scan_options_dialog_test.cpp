/*
 * Drives the scan options dialog, the progress window and the step between them and the scanner,
 * mostly without a device. The dialog takes what a device offers plus the current settings and
 * hands back the chosen settings. The progress window hooks itself into the scanner's progress
 * callback and lets go when the scan ends. Only the last test runs a whole scan, through SANE's
 * test backend, and it is skipped if no scanner object can be made.
 */
#include "dialogs/pictures/scan_options_dialog.h"

#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "pictures/scanner.h"
#include "tests/pictures/scanner_test_support.h"
#include "tests/platform/system/sane_test_backend.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace scannertest;

TEST(ScanOptionsDialog, ShowsTheDeviceChoicesInGerman)
{
    // The area limits are given in millimetres, and the same rectangle serves for both arguments.
    TSaneScanChoices choices = ColourDeviceChoices(QRectF(0, 0, 215.9, 297.2), QRectF(0, 0, 215.9, 297.2));
    TScanOptionsDialog dialog(QStringLiteral("Noname Frontend-tester (test:0)"), choices,
        { 300, "Color", QRectF(10, 20, 100, 150) });
    dialog.resize(dialog.sizeHint());
    testsupport::SaveArtifact(dialog.grab().toImage(), "scan_options_dialog");

    EXPECT_EQ(dialog.windowTitle(), "Scannereinstellungen");
    EXPECT_EQ(dialog.ResolutionBox->currentText(), "300 dpi");
    EXPECT_EQ(dialog.ModeBox->itemText(0), "Graustufen");
    EXPECT_EQ(dialog.ModeBox->currentText(), "Farbe");
    ASSERT_NE(dialog.AreaBox, nullptr);
    EXPECT_DOUBLE_EQ(dialog.HeightEdit->value(), 150);
    EXPECT_EQ(dialog.BtnScannen->text(), "&Scannen");
    EXPECT_EQ(dialog.BtnAbbrechen->text(), "Abbrechen");

    // Looked up by its value, not its position, so the test doesn't depend on how many resolutions
    // are offered.
    dialog.ResolutionBox->setCurrentIndex(dialog.ResolutionBox->findData(600));
    dialog.ModeBox->setCurrentIndex(0);
    dialog.WidthEdit->setValue(500); // limited to the device's width
    const TSaneScanSettings chosen = dialog.Settings();
    EXPECT_EQ(chosen.Resolution, 600);
    EXPECT_EQ(chosen.Mode, "Gray");
    // The area starts 10 mm from the left, so the width of 500 has to shrink to 205.9 for the
    // right edge to end at 215.9.
    EXPECT_NEAR(chosen.Area.right(), 215.9, 1e-9);

    // A device without a selectable area gets no area controls at all, so the pointer is null and
    // callers must check it.
    choices.HasArea = false;
    TScanOptionsDialog without(QStringLiteral("Flachbett"), choices, {});
    EXPECT_EQ(without.AreaBox, nullptr);
    EXPECT_EQ(without.ResolutionBox->currentText(), "50 dpi"); // nothing chosen: the first offered
}

// The progress window cancels the scan by its button, Escape or its close box, says so, and
// stays until the owner tells it the scan has ended.
TEST(ScanOptionsDialog, ProgressWindowCancelsTheScan)
{
    const std::function<void(TScanProgressDialog&)> cancels[] = {
        [](TScanProgressDialog& p) { p.BtnAbbrechen->click(); },
        [](TScanProgressDialog& p) { QTest::keyClick(&p, Qt::Key_Escape); },
        [](TScanProgressDialog& p) { p.close(); },
    };
    for (const auto& cancel : cancels) {
        // The library name doesn't exist on purpose: the window needs only the scanner object, and
        // the test plays the scan by calling the progress callback itself.
        TTwain32 scanner(QStringLiteral("Gruss-Atelier"), QStringLiteral("libsane-not-there.so.1"));
        TScanProgressDialog progress(scanner);
        progress.SetLabelText(QStringLiteral("Das Bild wird von „Flachbett“ gelesen ..."));
        progress.show();
        // The window's constructor sets this callback; calling an empty one would throw.
        ASSERT_TRUE(scanner.OnProgress);
        scanner.OnProgress(40);
        EXPECT_EQ(progress.Bar->value(), 40);
        scanner.OnProgress(-1);
        // Qt shows a bar with minimum and maximum 0 as busy. A later known value must bring back
        // the range to 100, which the next step checks.
        EXPECT_EQ(progress.Bar->maximum(), 0) << "length unknown: a busy bar";
        scanner.OnProgress(60);
        EXPECT_EQ(progress.Bar->maximum(), 100);
        EXPECT_EQ(progress.BtnAbbrechen->text(), "Abbrechen");
        testsupport::SaveArtifact(progress.grab().toImage(), "scan_progress_dialog");
        cancel(progress);
        EXPECT_TRUE(progress.WasCancelled());
        EXPECT_EQ(progress.LblStatus->text(), "Der Scan wird abgebrochen ...");
        // The window may not vanish at the cancel, because the scanner still reports to it until
        // the scan has really stopped.
        EXPECT_TRUE(progress.isVisible()) << "the window stays until the scan has ended";
        progress.ScanEnded();
        EXPECT_FALSE(progress.isVisible());
        // Once ended, the callback is cleared, so a late report can't reach a window that is gone.
        EXPECT_FALSE(scanner.OnProgress);
    }
}

// Run as the program runs it: Enter scans with what the controls show, Escape cancels and
// leaves the settings as they were.
TEST(ScanOptionsDialog, EnterScansWithTheChosenSettingsAndEscapeCancels)
{
    const QRectF a4(0, 0, 210, 297);
    const TSaneScanChoices choices = ColourDeviceChoices(a4, a4);
    const struct {
        Qt::Key Key;
        bool Scans;
        int Resolution;
    } cases[] = { { Qt::Key_Return, true, 150 }, { Qt::Key_Escape, false, 300 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        // Set anew for each key, since the call writes into it when the scan is accepted.
        TSaneScanSettings settings { 300, "Color", a4 };
        QString title;
        QTimer act;
        // The call below blocks in its own event loop, so a repeating timer looks every 10 ms for
        // the visible dialog and acts from inside that loop.
        act.setInterval(10);
        QObject::connect(&act, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<TScanOptionsDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped first, so the key is sent only once even if handling it runs further events.
            act.stop();
            title = dialog->windowTitle();
            // Changed to 150 in both cases: Enter must deliver 150, while Escape must leave the
            // 300 from before.
            dialog->ResolutionBox->setCurrentIndex(dialog->ResolutionBox->findData(150));
            QWidget* focused = QApplication::focusWidget();
            // The key goes to the focused control, as from a real keyboard, so a control that
            // swallows Enter or Escape would be noticed. If the focus is outside the dialog, the
            // dialog gets the key itself.
            QTest::keyClick(focused && focused->window() == dialog ? focused : dialog, c.Key);
        });
        act.start();
        EXPECT_EQ(ExecuteScanOptionsDialog(QStringLiteral("Flachbett"), choices, settings), c.Scans);
        EXPECT_EQ(title, "Scannereinstellungen");
        EXPECT_EQ(settings.Resolution, c.Resolution);
        EXPECT_EQ(settings.Mode, "Color");
    }
}

// A scan beyond the program's picture limit (A4 at 1200 dpi) is told before it runs, with the
// largest resolution that fits offered in one click.
TEST(ScanOptionsDialog, PictureBeyondTheLimitIsToldBeforeTheScan)
{
    const QRectF a4(0, 0, 210, 297);
    const TSaneScanChoices choices = ColourDeviceChoices(a4, a4);
    EXPECT_EQ(LargestFittingResolution(choices, { 1200, "Color", a4 }), 600);
    // The limit concerns the number of pixels, not the resolution: 50 mm at 1200 dpi is only about
    // 2362 pixels a side, so nothing has to be lowered.
    EXPECT_EQ(LargestFittingResolution(choices, { 1200, "Color", QRectF(0, 0, 50, 50) }), 1200);
    EXPECT_TRUE(ScanFitsPictureLimit(choices, { 600, "Color", a4 }));
    EXPECT_FALSE(ScanFitsPictureLimit(choices, { 1200, "Color", a4 }));

    TScanOptionsDialog dialog(QStringLiteral("Flachbett"), choices, { 1200, "Color", a4 });
    dialog.resize(dialog.sizeHint());
    testsupport::SaveArtifact(dialog.grab().toImage(), "scan_options_too_large");
    // The dialog must check the settings it is opened with, not only later changes.
    EXPECT_FALSE(dialog.BtnScannen->isEnabled());
    EXPECT_TRUE(dialog.SizeLabel->text().contains(QStringLiteral("zu groß"))) << dialog.SizeLabel->text().toStdString();
    EXPECT_FALSE(dialog.FitButton->isHidden());
    EXPECT_EQ(dialog.FitButton->text(), "Auf 600 dpi s&enken");

    dialog.FitButton->click();
    EXPECT_EQ(dialog.Settings().Resolution, 600);
    EXPECT_TRUE(dialog.BtnScannen->isEnabled());
    EXPECT_TRUE(dialog.FitButton->isHidden());
    // 210 mm / 25.4 x 600 is 4960.6 and 297 mm gives 7015.7; the fractions are cut off, not
    // rounded.
    EXPECT_EQ(dialog.SizeLabel->text(), "Bildgröße: 4960 × 7015 Bildpunkte");

    // Back to the resolution that was refused, so only the smaller area can make the scan possible
    // again.
    dialog.ResolutionBox->setCurrentIndex(dialog.ResolutionBox->findData(1200));
    dialog.WidthEdit->setValue(50); // a small area fits at the high resolution
    dialog.HeightEdit->setValue(50);
    EXPECT_TRUE(dialog.BtnScannen->isEnabled());
}

// The options step can search the devices again and switch to another one: the step then
// runs again with the new device, and the scan comes from it.
TEST(Scanner, OptionsStepSearchesAgainAndSwitchesTheDevice)
{
    testsupport::TSaneTestBackend backend("number_of_devices 1\n");
    QString skip;
    auto scanner = TestScanner(&skip);
    if (!scanner)
        GTEST_SKIP() << skip.toStdString();
    ASSERT_EQ(scanner->GetSources().size(), 1);
    backend.Reconfigure("number_of_devices 2\n"); // a second scanner switched on
    QStringList steps;
    scanner->OnScanOptions = [&](const QString& name, const TSaneScanChoices& choices, TSaneScanSettings&) {
        // Called once for each device tried: the first call switches the device and returns false,
        // the second returns true and lets the scan run.
        steps << name;
        if (steps.size() > 1)
            return true;
        // The scanner is passed along here, so the dialog can search for devices and select one.
        TScanOptionsDialog dialog(name, choices, {}, nullptr, scanner.get());
        dialog.SearchButton->click();
        // The search runs beside the dialog, which says so and offers no scan meanwhile.
        EXPECT_EQ(dialog.SourceBox->currentText(), ScannerSearchText);
        EXPECT_FALSE(dialog.BtnScannen->isEnabled());
        QElapsedTimer timer;
        timer.start();
        // The search button is enabled again when the search is over. Events must be handled
        // meanwhile for the result to arrive, and the 10 seconds keep a stuck search from hanging
        // the test.
        while (!dialog.SearchButton->isEnabled() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(dialog.BtnScannen->isEnabled());
        EXPECT_EQ(dialog.SourceBox->count(), 2);
        dialog.SourceBox->setCurrentIndex(1);
        // Changing the index in code doesn't send activated, which Qt reserves for a choice by the
        // user, so the test sends it.
        Q_EMIT dialog.SourceBox->activated(1);
        // Switching closes this dialog as cancelled, because its choices belong to the old device.
        // The scanner has to tell this from a real cancel and ask again.
        EXPECT_EQ(dialog.ModalResult(), mrCancel);
        return false;
    };
    TAcquisition acquisition;
    acquisition.Attach(*scanner);
    QImage bitmap;
    scanner->AcquireBitmap(&bitmap);
    // The scan reports its end later through the event loop, so the checks wait for it.
    WaitFor(acquisition.Reported);
    // One picture, although the options step ran twice.
    EXPECT_EQ(acquisition.Done, 1) << acquisition.Error.toStdString();
    ASSERT_EQ(steps.size(), 2);
    EXPECT_TRUE(steps[0].contains("test:0")) << steps[0].toStdString();
    EXPECT_TRUE(steps[1].contains("test:1")) << steps[1].toStdString();
    EXPECT_EQ(scanner->GetSourceIndex(), 1);
}
