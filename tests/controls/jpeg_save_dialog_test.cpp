// The save dialog with JPEG quality: the group follows the selected file type's mask, the
// value label follows the slider, and the program's filter string reaches Qt's dialog.

#include "controls/jpeg_save_dialog.h"

#include "controls/panels.h"
#include "tests/controls/controls_test_fixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

namespace {

using JpegSaveDialogTest = controlstest::TControlsTest;

// Each type is a caption and its mask joined by bars, so the JPEG type is the third pair: index 3
// to the dialog, row 2 in its combo box.
const QString PictureFilter = QStringLiteral(
    "Portable Network Graphics (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|JPEG-Grafikdatei (*.jpg)|*.jpg");

TEST_F(JpegSaveDialogTest, OnlyTheMaskStarDotJpgEnablesTheGroup)
{
    const QString filter
        = QStringLiteral("JPEG (*.jpg)|*.jpg|Gross (*.JPG)|*.JPG|Beide|*.jpg;*.jpeg|BMP|*.bmp");
    struct Case {
        int Index;
        QString Mask;
    };
    // FilterMask counts from 1 and returns the mask as written, without folding its case. Index 0
    // and index 5, one past the four types, give an empty string.
    for (const Case& c : { Case { 1, "*.jpg" }, Case { 2, "*.JPG" }, Case { 3, "*.jpg;*.jpeg" },
             Case { 4, "*.bmp" }, Case { 5, "" }, Case { 0, "" } })
        EXPECT_EQ(TOskSaveDialog::FilterMask(filter, c.Index), c.Mask) << c.Index;

    TOskSaveDialog dialog(Host());
    dialog.SetFilter(filter);
    QList<bool> enabled;
    // Set up before Execute, which returns only once the dialog has closed; the lambda has to
    // close it.
    WhenModalShown([&](QWidget* modal) {
        auto* types = modal->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->count(); ++i) {
            types->setCurrentIndex(i);
            enabled.append(dialog.JpegGroup()->Enabled());
        }
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    // The length of the list also proves that the combo box offered four types. "*.JPG" and
    // "*.jpg;*.jpeg" leave the group disabled, since the mask is compared whole and by case.
    EXPECT_EQ(enabled, QList<bool>({ true, false, false, false }));
}

TEST_F(JpegSaveDialogTest, ShownDialogCarriesTheGroupAndTheSliderSetsTheQuality)
{
    TOskSaveDialog dialog(Host());
    dialog.SetFilter(PictureFilter);
    dialog.SetTitle("Importiertes Bild speichern unter ...");
    testsupport::TempDir folder;
    dialog.SetInitialDir(folder.path());
    // The slider runs against the quality: quality = 101 - position. Position 100 gives 1,
    // position 26 gives 75, and the untouched dialog starts at quality 100.
    EXPECT_EQ(dialog.ValueText(), "100 x");
    dialog.SetTrackPosition(100);
    EXPECT_EQ(dialog.ValueText(), "1 x");
    EXPECT_EQ(dialog.Quality(), 1);
    dialog.SetTrackPosition(26);
    EXPECT_EQ(dialog.ValueText(), "75 x");

    dialog.SetFilterIndex(3);
    bool shownEnabled = false;
    bool afterBmp = true;
    WhenModalShown([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Importiertes Bild speichern unter ...");
        EXPECT_TRUE(dialog.JpegGroup()->isVisible());
        EXPECT_EQ(dialog.JpegGroup()->Caption(), "JPEG-Datei:");
        shownEnabled = dialog.JpegGroup()->Enabled();
        controlstest::SaveGrab(modal, "jpeg_save_dialog");
        modal->findChild<QComboBox*>("fileTypeCombo")->setCurrentIndex(1);
        afterBmp = dialog.JpegGroup()->Enabled();
        // Back to the JPEG type, so that FilterIndex reads 3 again after the visit to row 1, the
        // bitmaps.
        modal->findChild<QComboBox*>("fileTypeCombo")->setCurrentIndex(2);
        auto* name = modal->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("bild.jpg");
        // accept is protected in QFileDialog, so the call goes through QDialog and still reaches
        // the override.
        static_cast<QDialog*>(modal)->accept();
        // A file dialog may refuse a name and stay open. Rejecting it then lets Execute return, so
        // the test fails instead of hanging.
        if (modal->isVisible()) {
            ADD_FAILURE() << "not accepted: "
                          << static_cast<QFileDialog*>(modal)->selectedFiles().join(',').toStdString();
            static_cast<QDialog*>(modal)->reject();
        }
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(shownEnabled);
    EXPECT_FALSE(afterBmp);
    EXPECT_EQ(dialog.FilterIndex(), 3);
    // The bare name typed into the edit is resolved against the initial directory.
    EXPECT_EQ(dialog.FileName(), folder.file("bild.jpg"));
    EXPECT_EQ(dialog.Quality(), 75); // read back after the dialog closed
}

} // namespace
