// The picture dialog, driven as a user would on a small generated picture.

#include "base/cursors.h"
#include "base/ext_clipboard.h"
#include "base/image_codecs.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/zoom_track_bar.h"
#include "pictures/bild_basis.h"
#include "dialogs/pictures/dlg_bilder.h"
#include "pictures/mem_bilder.h"
#include "dialogs/pictures/scan_options_dialog.h"
#include "pictures/scanner.h"
#include "pictures/zbf_format.h"
#include "pictures/zbf_image_plugin.h"
#include "tests/base/test_pictures.h"
#include "tests/controls/controls_test_fixture.h"
#include "tests/pictures/scanner_test_support.h"
#include "tests/platform/system/sane_test_backend.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace {

// Both are opaque and in Qt's 0xAARRGGBB order. The border colours further down are TColor values
// with red in the low byte, so this same red appears there as 0x0000FF.
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

// Left half red, right half blue.
QImage TwoHalves(int width = 40, int height = 30)
{
    // The whole picture is filled first and the left half painted over. width / 2 is an integer
    // division, so an odd width leaves the extra column blue: with 5 pixels, two are red and three
    // blue.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, Red);
    return image;
}

// The bytes play the part of a collection picture. Tests compare them byte for byte with what the
// dialog stores, which shows that the data was handed through and not encoded again.
QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    EncodeImageAs(image, QStringLiteral("image/png"), bytes);
    return bytes;
}

// The program's picture dialog once it has been made (it is a window of its own).
TDlgBilder* MadeDialog()
{
    // Hidden windows are found here as well, so a dialog that is there need not be on screen. That
    // is why RunDialog also asks for isVisible, and why TearDown can look for the dialog after
    // Execute has returned.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<TDlgBilder*>(window))
            return dialog;
    return nullptr;
}

// Runs `act` on the dialog once it is shown, then closes it with "&Übernehmen" (or
// "&Verwerfen"); answers Execute's result.
bool RunDialog(TBildBasis& picture, const std::function<void(TDlgBilder&)>& act, bool confirm = true,
    bool allowBorder = true)
{
    // The lambda captures itself, act and confirm by reference, all of which live in this frame.
    // That holds because Execute blocks in its own event loop until the dialog is closed, and the
    // timers fire inside that loop.
    std::function<void()> poll;
    poll = [&] {
        TDlgBilder* d = MadeDialog();
        if (!d || !d->isVisible()) {
            QTimer::singleShot(5, poll);
            return;
        }
        // An ASSERT_ that fails inside act leaves act and nothing more. The click below still
        // follows, so the dialog closes and Execute returns instead of blocking the test run.
        act(*d);
        QTest::mouseClick(confirm ? d->BtnUebernehmen : d->BtnVerwerfen, Qt::LeftButton);
    };
    QTimer::singleShot(0, poll);
    return TDlgBilder::Execute(picture, allowBorder);
}

// Acts once on the first visible dialog other than `except`, polling the event loop.
void WhenDialogShown(QWidget* except, std::function<void(QDialog*)> act)
{
    // The function needs a handle to itself to try again. A strong pointer inside it would keep it
    // alive for good, so it holds a weak one, and the pending timer owns it. Once no timer is
    // pending, the function is freed.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [except, act, self] {
        for (QWidget* w : QApplication::topLevelWidgets())
            // A scan's progress window stands from the click on: it is no message.
            if (auto* dialog = qobject_cast<QDialog*>(w);
                dialog && dialog != except && dialog->isVisible() && !qobject_cast<TScanProgressDialog*>(w)) {
                act(dialog);
                // Returning without arming another timer is what limits act to one run. Whatever
                // act captures by reference must live until then.
                return;
            }
        if (auto again = self.lock())
            QTimer::singleShot(5, [again] { (*again)(); });
    };
    // The first look happens once control is back in an event loop. Callers therefore arm this
    // before the step that opens the dialog: a modal dialog blocks its caller until it is closed,
    // so a later call would come too late.
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// The event goes straight to the widget and is handled before this returns. Qt tells the button
// that caused the event from those held during it: a press names its button in both, a move has
// NoButton as its cause, and a release no longer counts the released button as held.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The page numbers are the bs... values, which are also the tab indexes of PCBild.
void ShowPage(TDlgBilder& d, int page)
{
    d.PCBild->setCurrentIndex(page);
    controlstest::Settle();
}

// The dialog works on program-wide state: the user's picture folder, the picture store, the spill
// threshold, the modified mark, the scanner getter and the collection hooks. The fixture sets or
// clears these around each test so that no test sees what another one left.
class PictureDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        controlstest::PrepareControlsEnvironment();
        // A picture lying in this folder is stored with an empty Ordner, so the temporary path
        // does not show up in the settings that tests compare.
        SetUserPictureFolder(m_pictures.path());
        MemBilder().Clear();
        SetSpillThreshold(0);
        // Starts with the layout unmodified, so that a test can tell confirming, which sets the
        // mark, from discarding, which must not.
        MarkLayoutSaved();
    }
    void TearDown() override
    {
        // The dialog may outlive Execute, and its file chooser may hold references to locals of
        // the test that has just ended. It is taken away before the next test opens the dialog.
        if (TDlgBilder* d = MadeDialog())
            d->OnChooseFile = nullptr;
        // The getter and the hooks capture locals of the test body, which are gone by the time
        // TearDown runs. Dropping them here keeps a later dialog from calling into them.
        SetBilderScannerGetter({});
        SetCollectionPictureHooks({}, {});
        MemBilder().Clear();
        SetSpillThreshold(0);
    }
    // The picture dialog scans from this scanner, without the options step; false when SANE's
    // test backend does not offer that many sources.
    static bool UseTestScanner(TTwain32& scanner, int sources = 1)
    {
        // The order matters: the search starts only when a scanner interface is available. A false
        // answer makes the calling test skip itself instead of failing.
        if (!scanner.IsAvailable() || scannertest::SearchAndWait(scanner).size() < sources)
            return false;
        scanner.OnScanOptions = nullptr;
        // The scanner is captured by reference, so it must live as long as a dialog can ask for
        // it. The tests declare it ahead of their RunDialog calls.
        SetBilderScannerGetter([&scanner] { return &scanner; });
        return true;
    }
    // A file picture in the user's picture folder.
    void MakeFilePicture(TBildBasis& picture, const QImage& image = TwoHalves())
    {
        // The same file is overwritten by every call, so a loop starts each round from a fresh
        // picture. Tests that expect the picture to be left alone look for this name and, with the
        // default image, for 40 x 30 pixels.
        const QString file = m_pictures.file(QStringLiteral("bild.png"));
        image.save(file);
        picture.LoadFromFile(file);
    }
    testsupport::TempDir m_pictures;
};

// Every value the dialog copies, for comparing a picture before and after.
QStringList Settings(const TBildBasis& p)
{
    // Text is used so that a failing comparison prints the names and values that differ. The
    // picture data is not part of it, and tests that care about it check Bild separately. A
    // setting added to the dialog must be added here too, or its loss goes unnoticed.
    QStringList s;
    s << QStringLiteral("Quelle %1 Ordner %2 DateiName %3 Gespeichert %4")
             .arg(p.Quelle)
             .arg(p.Ordner, p.DateiName)
             .arg(p.Gespeichert);
    s << QStringLiteral("Graustufen %1 Rot %2 Gruen %3 Blau %4")
             .arg(p.Graustufen)
             .arg(p.Rot)
             .arg(p.Gruen)
             .arg(p.Blau);
    s << QStringLiteral("Helligkeit %1 Kontrast %2 Saettigung %3")
             .arg(p.Helligkeit)
             .arg(p.Kontrast)
             .arg(p.Saettigung);
    s << QStringLiteral("Effekt %1 EffektStaerke %2 Deckungsgrad %3")
             .arg(p.Effekt)
             .arg(p.EffektStaerke)
             .arg(p.Deckungsgrad);
    // The colour is written in hexadecimal with its alpha byte, so 0xFF102030 and 0x00102030 count
    // as different values.
    s << QStringLiteral("Transparent %1 TransAuto %2 TransFarbe %3 Schwelle %4")
             .arg(p.Transparent)
             .arg(p.TransAuto)
             .arg(p.TransFarbe, 0, 16)
             .arg(p.Schwelle);
    s << QStringLiteral("BildFormat %1 Rahmen %2 RahmenDicke %3 RahmenFarbe %4")
             .arg(p.BildFormat)
             .arg(p.Rahmen)
             .arg(p.RahmenDicke)
             .arg(p.RahmenFarbe, 0, 16);
    s << QStringLiteral("Fuellen %1 FuellFarbe %2").arg(p.Fuellen).arg(p.FuellFarbe, 0, 16);
    s << QStringLiteral("Komplett %1 Ausschnitt %2 %3 %4 %5")
             .arg(p.Komplett)
             .arg(p.Ausschnitt.Left)
             .arg(p.Ausschnitt.Top)
             .arg(p.Ausschnitt.Right)
             .arg(p.Ausschnitt.Bottom);
    return s;
}

// Set runs on a picture already loaded from the file, before the dialog opens. What it leaves is
// the state that confirming has to preserve.
struct TUnchangedCase {
    const char* Name;
    std::function<void(TBildBasis&)> Set;
};

TEST_F(PictureDialog, ConfirmingWithoutAChangeKeepsEverySetting)
{
    const QByteArray collectionBytes = Png(TwoHalves(24, 16));
    const std::vector<TUnchangedCase> cases {
        { "defaults", [](TBildBasis&) {} },
        { "every setting off its default",
            [](TBildBasis& p) {
                // The values lie between slider steps on purpose. 7 is shown as position 2, while
                // it is position 3 that stores 7, so a dialog that wrote its positions back on
                // confirming would change it.
                p.Rot = 7;
                p.Gruen = -13;
                p.Blau = 100;
                p.Helligkeit = -50;
                p.Kontrast = 30;
                p.Saettigung = 300;
                p.Deckungsgrad = 200;
                p.Effekt = 5;
                p.EffektStaerke = 70;
                p.Transparent = true;
                p.TransAuto = false;
                p.TransFarbe = 0xFF102030;
                p.Schwelle = 17;
                p.BildFormat = 2;
                p.Rahmen = true;
                p.RahmenDicke = 25;
                p.RahmenFarbe = 0x0000FF;
                p.Fuellen = true;
                p.FuellFarbe = 0x00FF00;
                p.Komplett = false;
                p.Ausschnitt = { 2, 3, 20, 15 };
                p.UpdateBitmap();
            } },
        { "grey levels, no border",
            [](TBildBasis& p) {
                p.Graustufen = true;
                p.Rot = -7;
                p.Saettigung = 0;
                p.Deckungsgrad = 1;
                p.BildFormat = 0;
                p.RahmenDicke = 3;
                // A border without a colour must come back as clNone. The colour dialog starts at
                // black for such a box, and that black must not slip into the picture when nobody
                // opened it.
                p.RahmenFarbe = clNone;
                // The same colour as above but with a zero alpha byte: passing through the colour
                // box must not make it opaque.
                p.TransFarbe = 0x00102030;
                p.Gespeichert = false;
                p.UpdateBitmap();
            } },
        { "mail-merge picture",
            [](TBildBasis& p) {
                p.Quelle = 3;
                p.Fuellen = true;
                p.FuellFarbe = 0x00FF00;
            } },
        { "collection picture",
            [&](TBildBasis& p) {
                // The stream replaces the file picture that was loaded before. It carries just the
                // bytes, so the source number, theme and name are set by hand after it.
                p.SetFromStream(collectionBytes);
                p.Quelle = 4;
                p.Ordner = QStringLiteral("Blumen");
                p.DateiName = QStringLiteral("Rose");
            } },
    };
    for (const TUnchangedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBildBasis picture;
        MakeFilePicture(picture);
        c.Set(picture);
        const QStringList before = Settings(picture);
        // Kept as a bare pointer to compare identity: after confirming, the picture must hold the
        // very same object, not an equal copy. The use count shows whether the dialog gave back
        // every use it took of it.
        const TMemBild* blob = picture.Bild.get();
        const int uses = blob->UseCount;
        EXPECT_TRUE(RunDialog(picture, [](TDlgBilder&) {}));
        EXPECT_EQ(Settings(picture), before);
        EXPECT_EQ(picture.Bild.get(), blob);
        EXPECT_EQ(blob->UseCount, uses);
        // Confirming marks the layout as modified even though no setting differs.
        EXPECT_TRUE(IsLayoutModified());
    }
}

TEST_F(PictureDialog, VerwerfenChangesNothing)
{
    TBildBasis picture;
    MakeFilePicture(picture);
    const QStringList before = Settings(picture);
    EXPECT_FALSE(RunDialog(
        picture,
        [](TDlgBilder& d) {
            // The three changes touch the colour sliders, the transparency and the picture format,
            // so discarding is tried on more than one group of settings.
            d.TBRot->SetPosition(50);
            d.CBTransparent->SetChecked(true);
            d.RGBildFormat->SetItemIndex(0);
        },
        false));
    EXPECT_EQ(Settings(picture), before);
    EXPECT_FALSE(IsLayoutModified());
}

// The sliders show the values divided down and store only what was moved.
TEST_F(PictureDialog, ColourSlidersRoundForDisplayOnly)
{
    TBildBasis picture;
    MakeFilePicture(picture);
    picture.Rot = 7;
    picture.Blau = -7;
    picture.Saettigung = 300;
    int shownRed = 0, shownBlue = 0, shownSaturation = 0;
    RunDialog(picture, [&](TDlgBilder& d) {
        // The positions are read before anything is moved, as they show how the stored values are
        // converted for display.
        shownRed = d.TBRot->Position();
        shownBlue = d.TBBlau->Position();
        shownSaturation = d.TBSaettigung->Position();
        // Position 3 stores 7 and -3 stores -7, cut toward zero in both directions. Red therefore
        // ends at the value it started from although its slider was moved, while green, which
        // starts at 0, shows the conversion clearly.
        d.TBRot->SetPosition(3);
        d.TBGruen->SetPosition(-3);
    });
    EXPECT_EQ(shownRed, 2);
    EXPECT_EQ(shownBlue, -2); // truncated toward zero
    // 300 is about 17 percent above 256, the value that the reset button stores as the original
    // saturation.
    EXPECT_EQ(shownSaturation, 17);
    EXPECT_EQ(picture.Rot, 7);
    EXPECT_EQ(picture.Gruen, -7);
    EXPECT_EQ(picture.Blau, -7); // not moved, not rounded
    EXPECT_EQ(picture.Saettigung, 300);
}

TEST_F(PictureDialog, OriginalValuesResetTheColourPage)
{
    TBildBasis picture;
    MakeFilePicture(picture);
    // A reset that merely moved the sliders to 0 would see no movement here and leave the 1 in
    // place.
    picture.Rot = 1; // shows as 0: the reset must still clear it
    picture.Kontrast = 90;
    picture.Saettigung = 100;
    picture.Graustufen = true;
    RunDialog(picture, [](TDlgBilder& d) { QTest::mouseClick(d.BtnReset, Qt::LeftButton); });
    EXPECT_EQ(picture.Rot, 0);
    EXPECT_EQ(picture.Kontrast, 0);
    EXPECT_EQ(picture.Saettigung, 256);
    EXPECT_FALSE(picture.Graustufen);
}

// The colour boxes run the colour dialog; a box showing no colour starts it at black.
TEST_F(PictureDialog, ColourBoxesTakeTheColourDialogsChoice)
{
    TBildBasis picture;
    MakeFilePicture(picture);
    picture.Rahmen = true;
    picture.RahmenFarbe = clNone;
    picture.Transparent = true;
    picture.TransAuto = false;
    // Neither black nor clNone, so the check for black below fails if the colour dialog was never
    // reached.
    TColor openedWith = 0x123456;
    RunDialog(picture, [&](TDlgBilder& d) {
        // Arms the answer first and leaves opening the dialog to the caller, because the colour
        // box's Execute does not return until the colour dialog has been closed. It has to be
        // called again before each opening, as one call answers one dialog.
        const auto chooseRed = [&] {
            WhenDialogShown(&d, [&](QDialog* dialog) {
                auto* colours = qobject_cast<TDlgColors*>(dialog);
                ASSERT_NE(colours, nullptr);
                openedWith = colours->State().Color();
                QTest::mouseClick(
                    colours->DGColors, Qt::LeftButton, {}, TDlgColors::TableCellCentre({ 2, 0 }));
                colours->BtnOK->click();
            });
        };
        chooseRed();
        d.CBRahmenFarbe->Execute();
        EXPECT_EQ(openedWith, clBlack);
        ShowPage(d, bsTransparent);
        chooseRed();
        d.CBTransFarbe->Execute();
    });
    // Both boxes were given the same table cell. The border keeps it as a TColor with red in the
    // low byte, the transparent colour as an opaque ARGB value with red in the third byte.
    EXPECT_EQ(picture.RahmenFarbe, TColor(0x0000FF));
    EXPECT_EQ(picture.TransFarbe, ARGB(Red));
}

TEST_F(PictureDialog, BorderGroupFollowsAllowBorder)
{
    TBildBasis picture;
    MakeFilePicture(picture);
    picture.Rahmen = true;
    for (const bool allow : { false, true }) {
        SCOPED_TRACE(allow);
        // Each flag starts as the opposite of what is expected, so the checks fail if the lambda
        // did not run.
        bool withBorder = !allow, thickness = !allow, colour = !allow;
        RunDialog(
            picture,
            [&](TDlgBilder& d) {
                withBorder = d.RBRahmenMit->isEnabled();
                thickness = d.FIRahmenDicke->isEnabled();
                colour = d.CBRahmenFarbe->Enabled();
            },
            false, allow);
        EXPECT_EQ(withBorder, allow);
        EXPECT_EQ(thickness, allow);
        EXPECT_EQ(colour, allow);
    }
}

// A border thickness typed beyond 30 mm is reported and keeps the dialog open.
TEST_F(PictureDialog, ThicknessOutOfRangeIsReported)
{
    TBildBasis picture;
    MakeFilePicture(picture);
    picture.Rahmen = true;
    picture.RahmenDicke = 10;
    QString messageTitle;
    bool stayedOpen = false;
    RunDialog(picture, [&](TDlgBilder& d) {
        // Armed before the button is clicked, since the message may block the click until it is
        // answered. Clicking the button found in it closes the message and lets the test go on.
        WhenDialogShown(&d, [&](QDialog* message) {
            messageTitle = message->windowTitle();
            message->findChild<TImgButton*>()->click();
        });
        d.FIRahmenDicke->NumEdit()->setText(QStringLiteral("40"));
        d.BtnUebernehmen->click();
        // The title is filled in from a timer, so events are processed until it has arrived. The
        // 30 seconds are an upper limit that ends the wait if no message comes.
        QElapsedTimer timer;
        timer.start();
        while (messageTitle.isEmpty() && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        controlstest::Settle();
        stayedOpen = d.isVisible();
        // A valid thickness is needed again because RunDialog confirms after this lambda. With 40
        // still in the field the dialog would stay open and Execute would not return.
        d.FIRahmenDicke->NumEdit()->setText(QStringLiteral("2,5"));
    });
    EXPECT_EQ(messageTitle, QStringLiteral("Fehlerhafter Wert!"));
    EXPECT_TRUE(stayedOpen);
    // The field takes millimetres with a German decimal comma, the picture stores tenths of a
    // millimetre: 2,5 becomes 25, and the limit of 30 mm corresponds to 300.
    EXPECT_FLOAT_EQ(picture.RahmenDicke, 25.0f);
}

TEST_F(PictureDialog, TransparencyTurnsFullCoverIntoOptimalSize)
{
    TBildBasis picture;
    MakeFilePicture(picture);
    picture.BildFormat = 4;
    int shownFormat = -1;
    RunDialog(picture, [&](TDlgBilder& d) {
        ShowPage(d, bsTransparent);
        // The click is aimed close to the left edge at half height, where the box itself is drawn,
        // and goes through the mouse handling as a user's click would. Setting the state from code
        // would not test that path.
        QTest::mouseClick(d.CBTransparent, Qt::LeftButton, {}, QPoint(8, d.CBTransparent->height() / 2));
        shownFormat = d.RGBildFormat->ItemIndex();
    });
    // Format 4 gives way to 3 at the moment transparency is switched on. The choice is already
    // changed on screen, not just when the dialog is confirmed.
    EXPECT_EQ(shownFormat, 3);
    EXPECT_EQ(picture.BildFormat, 3);
    EXPECT_TRUE(picture.Transparent);
}

TEST_F(PictureDialog, ChosenFileStoresItsFolderUnlessItIsThePictureFolder)
{
    testsupport::TempDir elsewhere;
    struct TCase {
        QString Folder;
        QString Stored;
    };
    // The first case expects an empty folder, because the file lies in the user's picture folder.
    // The second lies elsewhere and must keep its full path, or the file could not be found again.
    const QList<TCase> cases { { m_pictures.path(), QString() }, { elsewhere.path(), elsewhere.path() } };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Folder.toStdString());
        // Folder and name are joined without a separator, so path() has to end in one. The 10 x 10
        // size tells the new picture from the 40 x 30 one it replaces.
        TwoHalves(10, 10).mirrored(true, false).save(c.Folder + QStringLiteral("neu.png"));
        TBildBasis picture;
        MakeFilePicture(picture);
        QString startFolder;
        RunDialog(picture, [&](TDlgBilder& d) {
            // Stands in for the file dialog and notes the folder it would have opened in. It
            // refers to locals of this round, and the next round replaces it before the button is
            // clicked again.
            d.OnChooseFile = [&](const QString& folder, const QString&) -> QString {
                startFolder = folder;
                return c.Folder + QStringLiteral("neu.png");
            };
            QTest::mouseClick(d.BtnBQDatei, Qt::LeftButton);
        });
        EXPECT_EQ(startFolder, m_pictures.path()); // where the current picture lies
        EXPECT_EQ(picture.Ordner, c.Stored);
        EXPECT_EQ(picture.DateiName, QStringLiteral("neu.png"));
        // Stops the test before Bild is used, as an empty picture would have nothing to decode.
        ASSERT_FALSE(picture.IsEmpty());
        EXPECT_EQ(picture.Bild->DecodeImage().size(), QSize(10, 10));
    }
}

// The program's own picture format is read through its plug-in, also on confirming.
TEST_F(PictureDialog, OwnPictureFormatIsDecoded)
{
    RegisterZbfImagePlugin();
    const QString zbf = m_pictures.file(QStringLiteral("eigen.zbf"));
    QFile file(zbf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeZbfPicture(TwoHalves(12, 8)));
    // Closed before the dialog opens, so that the data is written out to the file and not still
    // sitting in the buffer.
    file.close();
    TBildBasis picture;
    MakeFilePicture(picture);
    QSize shown;
    RunDialog(picture, [&](TDlgBilder& d) {
        d.OnChooseFile = [&](const QString&, const QString&) { return zbf; };
        QTest::mouseClick(d.BtnBQDatei, Qt::LeftButton);
        // Reads the size the dialog itself decoded. The check after confirming decodes the stored
        // bytes once more, so the format has to work in both places.
        shown = d.Core.Original().size();
    });
    EXPECT_EQ(shown, QSize(12, 8));
    EXPECT_EQ(picture.DateiName, QStringLiteral("eigen.zbf"));
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.Bild->DecodeImage().size(), QSize(12, 8));
}

TEST_F(PictureDialog, SpilledCollectionPictureSurvivesConfirming)
{
    const QImage image = TwoHalves(60, 40);
    const QByteArray bytes = Png(image);
    // Half the size of the data puts this picture over the threshold, so it is spilled. The
    // ASSERT_ below makes sure of that, as the test would otherwise pass without having tried a
    // spilled picture.
    SetSpillThreshold(bytes.size() / 2);
    TBildBasis picture;
    picture.SetFromStream(bytes);
    picture.Quelle = 4;
    picture.Ordner = QStringLiteral("Tiere");
    picture.DateiName = QStringLiteral("Katze");
    ASSERT_TRUE(picture.Bild->IsSpilled());
    EXPECT_TRUE(RunDialog(picture, [](TDlgBilder&) {}));
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.Bild->Bytes(), bytes);
    EXPECT_EQ(picture.Quelle, 4);
    EXPECT_EQ(picture.Ordner, QStringLiteral("Tiere"));
    EXPECT_EQ(picture.DateiName, QStringLiteral("Katze"));
}

TEST_F(PictureDialog, EmptyCropIsStoredAsWholePicture)
{
    const QString broken = m_pictures.file(QStringLiteral("kaputt.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture at all");
    file.close();
    struct TCase {
        const char* Name;
        std::function<void(TDlgBilder&)> Act;
        // The crop expected after confirming. Komplett is expected to be true in both cases, yet
        // the rectangle is still written: all zeros when there is no decoded picture to measure,
        // or the full 40 x 30 when there is one.
        TBildRect Stored;
    };
    const QList<TCase> cases {
        { "file that cannot be decoded",
            [&](TDlgBilder& d) {
                d.OnChooseFile = [&](const QString&, const QString&) { return broken; };
                QTest::mouseClick(d.BtnBQDatei, Qt::LeftButton);
            },
            { 0, 0, 0, 0 } },
        { "right click without a drag",
            [](TDlgBilder& d) {
                ShowPage(d, bsOriginal);
                QWidget* box = d.PBOriginalBild;
                const QPoint at = box->rect().center();
                // Press and release at the same point pull open a frame without any area. Such a
                // crop must not be stored as it is, since nothing of the picture would be left.
                SendMouse(box, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
                SendMouse(box, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
            },
            { 0, 0, 40, 30 } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBildBasis picture;
        MakeFilePicture(picture);
        picture.Komplett = false;
        // Starts from a real crop, so the test also shows that the old rectangle does not survive
        // when the new one is empty.
        picture.Ausschnitt = { 5, 5, 25, 20 };
        RunDialog(picture, c.Act);
        EXPECT_TRUE(picture.Komplett);
        EXPECT_EQ(picture.Ausschnitt, c.Stored);
    }
}

TEST_F(PictureDialog, ClipboardPictureSurvivesSwitchingTheSourcePage)
{
    // The clipboard is shared by the whole program, so it is emptied before the dialog opens, to
    // see the button disabled, and again at the end for the tests that follow.
    QGuiApplication::clipboard()->clear();
    TBildBasis picture;
    MakeFilePicture(picture);
    bool enabledWhenEmpty = true;
    bool buttonEnabled = false;
    int pageAfterPaste = -1;
    RunDialog(picture, [&](TDlgBilder& d) {
        enabledWhenEmpty = d.BtnBQZwAblage->isEnabled();
        // The button follows the clipboard while the dialog is open.
        QGuiApplication::clipboard()->setImage(TwoHalves(16, 8));
        controlstest::Settle();
        buttonEnabled = d.BtnBQZwAblage->isEnabled();
        QTest::mouseClick(d.BtnBQZwAblage, Qt::LeftButton);
        pageAfterPaste = d.PCBild->currentIndex();
        // Goes to the collection page and back to the file page. The pasted picture has no file to
        // be read from again, so the dialog has to keep it in memory across the switch.
        d.PCBildQuelle->setCurrentWidget(d.TSQMF);
        d.PCBildQuelle->setCurrentWidget(d.TSDatei);
    });
    EXPECT_FALSE(enabledWhenEmpty);
    EXPECT_TRUE(buttonEnabled);
    EXPECT_EQ(pageAfterPaste, int(bsOriginal));
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.Bild->DecodeImage().size(), QSize(16, 8));
    EXPECT_EQ(picture.DateiName, QStringLiteral("(über Zwischenablage)"));
    EXPECT_EQ(picture.Ordner, QString());
    EXPECT_EQ(picture.Quelle, 0);
    QGuiApplication::clipboard()->clear();
}

// A picture pasted in an earlier session has no file to read again: looking at the collection
// page and going back must bring it back with its crop, not an empty box.
TEST_F(PictureDialog, PictureWithoutFileSurvivesLookingAtTheCollectionPage)
{
    TBildBasis picture;
    picture.LoadFromBitmap(TwoHalves(40, 30));
    picture.Komplett = false;
    picture.Ausschnitt = { 4, 3, 30, 20 };
    // Taken after the crop has been set, so the comparison at the end covers the crop and the
    // source as well as the other values.
    const QStringList before = Settings(picture);
    bool originalShown = false;
    RunDialog(picture, [&](TDlgBilder& d) {
        d.PCBildQuelle->setCurrentWidget(d.TSQMF);
        d.PCBildQuelle->setCurrentWidget(d.TSDatei);
        originalShown = d.Core.Original().size() == QSize(40, 30);
    });
    EXPECT_TRUE(originalShown);
    EXPECT_EQ(Settings(picture), before);
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.Bild->DecodeImage().size(), QSize(40, 30));
}

// A narrow picture (20 x 30) on the crop page: a frame pulled open from the bottom right to the top left
// with the right button, then its bottom-right corner dragged far out with the left button.
TEST_F(PictureDialog, CropFrameByMouseKeepsItsClampsAndIsNormalised)
{
    TBildBasis picture;
    MakeFilePicture(picture, TwoHalves(20, 30));
    picture.Komplett = false;
    TBildRect afterRight, expectedRight, duringDrag;
    RunDialog(picture, [&](TDlgBilder& d) {
        ShowPage(d, bsOriginal);
        QWidget* box = d.PBOriginalBild;
        box->grab(); // lays the picture out on screen
        // Read after the grab, because painting is what lays the picture out. The points below are
        // fractions of this rectangle, so the test does not depend on the size of the window.
        const QRect shown = d.Core.Crop.Display();
        const auto at = [&](double fx, double fy) {
            return QPoint(shown.left() + int(fx * shown.width()), shown.top() + int(fy * shown.height()));
        };
        // On the 20 x 30 picture the fractions mean roughly from (15, 24) to (5, 6). The drag runs
        // backwards, so left and right, and top and bottom, are swapped until the release puts
        // them in order.
        SendMouse(box, QEvent::MouseButtonPress, at(0.75, 0.8), Qt::RightButton, Qt::RightButton);
        SendMouse(box, QEvent::MouseMove, at(0.25, 0.2), Qt::NoButton, Qt::RightButton);
        SendMouse(box, QEvent::MouseButtonRelease, at(0.25, 0.2), Qt::RightButton, Qt::NoButton);
        afterRight = d.Core.Crop.Rect;
        // The expected frame is worked out with the dialog's own conversion from screen to
        // picture, so rounding to whole screen pixels affects both sides alike. The start point of
        // the drag becomes the bottom-right corner.
        const TPoint from = d.Core.Crop.ToPicture(at(0.75, 0.8)), to = d.Core.Crop.ToPicture(at(0.25, 0.2));
        expectedRight = { to.X, to.Y, from.X, from.Y };
        const TRect frame = d.Core.Crop.FrameOnScreen();
        const QPoint corner(frame.Right, frame.Bottom);
        // Zone 9 is the bottom-right corner of the frame. The move without a button that follows
        // checks that the cursor announces it before anything is dragged.
        EXPECT_EQ(d.Core.Crop.HitTest(corner), 9);
        SendMouse(box, QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(box->cursor().shape(), Qt::SizeFDiagCursor);
        SendMouse(box, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
        // Far right of the picture, but still inside the visible box.
        SendMouse(box, QEvent::MouseMove, QPoint(box->width() - 2, box->height() - 2), Qt::NoButton,
            Qt::LeftButton);
        // Read before the release, to see the clamp at work during the drag itself.
        duringDrag = d.Core.Crop.Rect;
        SendMouse(box, QEvent::MouseButtonRelease, QPoint(box->width() - 2, box->height() - 2),
            Qt::LeftButton, Qt::NoButton);
        testsupport::SaveArtifact(d.grab().toImage(), QStringLiteral("dlg_bilder_crop_frame"));
    });
    EXPECT_EQ(afterRight, expectedRight); // normalised on release
    // One pixel of leeway, because the screen point was cut to whole pixels before it was
    // converted back.
    EXPECT_NEAR(afterRight.Left, 5, 1);
    EXPECT_NEAR(afterRight.Bottom, 24, 1);
    // The frame may reach 5 pixels past the picture: 20 + 5 is 25 across and 30 + 5 is 35 down.
    // The visible box may end before 35 is reached, so the bottom is checked as an upper limit
    // only.
    EXPECT_EQ(duringDrag.Right, 25); // width + 5
    EXPECT_LE(duringDrag.Bottom, 35);
    EXPECT_FALSE(picture.Komplett);
    EXPECT_EQ(picture.Ausschnitt.Left, afterRight.Left);
    EXPECT_EQ(picture.Ausschnitt.Top, afterRight.Top);
    EXPECT_GT(picture.Ausschnitt.Right, afterRight.Right);
    EXPECT_EQ(picture.Ausschnitt.Right, 25);
    EXPECT_LE(picture.Ausschnitt.Bottom, 35);
}

TEST(CropFrame, EdgesStayWithinTheirClamps)
{
    TCropFrame crop;
    crop.SetDisplay(QRect(0, 0, 100, 50), 200, 100); // two picture pixels per screen pixel
    struct TCase {
        int Zone;
        QPoint From, To;
        TBildRect Expected;
    };
    // Mouse points are in screen pixels and count double in the picture. Zone 1 is the top-left
    // corner and stops at 1, zone 9 stops at size + 5, which is 205 and 105. Zone 5 moves the
    // whole frame: 5 right and 5 up on screen shift it by 10 each way. Moving it 60 right would
    // put the right edge at 100 + 120 = 220, beyond 205, so the whole frame stays where it was.
    const QList<TCase> cases {
        { 1, { 20, 10 }, { -50, -50 }, { 1, 1, 100, 60 } },
        { 9, { 50, 30 }, { 500, 500 }, { 40, 20, 205, 105 } },
        { 5, { 30, 20 }, { 35, 15 }, { 50, 10, 110, 50 } },
        { 5, { 30, 20 }, { 90, 20 }, { 40, 20, 100, 60 } }, // would pass width + 5: stays
        { 6, { 50, 20 }, { 10, 20 }, { 40, 20, 20, 60 } }, // may cross its left edge until release
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Zone);
        // One crop object serves all cases, so the frame is set anew each time and released at the
        // end, before the next drag begins.
        crop.Rect = { 40, 20, 100, 60 };
        crop.LeftDown(c.From, c.Zone);
        crop.LeftMove(c.To);
        EXPECT_EQ(crop.Rect, c.Expected);
        crop.Release();
    }
    // The last case again, now with its release. Dragging the right edge from 100 to 20 takes it
    // past the left edge at 40, and the release swaps the two, so the frame runs from 20 to 40.
    crop.Rect = { 40, 20, 100, 60 };
    crop.LeftDown({ 50, 20 }, 6);
    crop.LeftMove({ 10, 20 });
    crop.Release();
    EXPECT_EQ(crop.Rect, (TBildRect { 20, 20, 40, 60 }));
}

TEST_F(PictureDialog, PipetteTakesThePixelUnderTheMouse)
{
    TBildBasis picture;
    MakeFilePicture(picture);
    picture.Transparent = true;
    picture.TransAuto = false;
    QPixmap pipette(32, 32);
    pipette.fill(Qt::green);
    // The pipette cursor is registered by the test, with its hot spot at the lower left. Being
    // made from a pixmap, it is reported by Qt as a BitmapCursor, which is what the check below
    // looks for.
    RegisterScreenCursor(200, QCursor(pipette, 1, 30));
    RunDialog(picture, [](TDlgBilder& d) {
        ShowPage(d, bsTransparent);
        QWidget* box = d.PBTransparentBild;
        box->grab();
        d.SetPipette(true);
        // The left quarter of the box shows the red half of the picture.
        const QPoint onRed(box->width() / 4, box->height() / 2);
        // Hovering alone already picks up the colour and shows it in the box. The click that
        // follows ends the picking, and the colour then has to stay through confirming.
        SendMouse(box, QEvent::MouseMove, onRed, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(d.Core.PipetteColor, std::optional<ARGB>(Red));
        EXPECT_EQ(d.CBTransFarbe->GetARGB(), ARGB(Red));
        EXPECT_EQ(box->cursor().shape(), Qt::BitmapCursor);
        SendMouse(box, QEvent::MouseButtonPress, onRed, Qt::LeftButton, Qt::LeftButton);
        SendMouse(box, QEvent::MouseButtonRelease, onRed, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(d.PipetteDown());
    });
    EXPECT_EQ(picture.TransFarbe, ARGB(Red));
}

// A blue picture with the monochrome sepia effect: the effect page shows it, the colour page
// shows the same settings without it.
TEST_F(PictureDialog, OnlyTheFirstThreePagesShowTheEffect)
{
    TBildBasis picture;
    QImage blue(40, 30, QImage::Format_ARGB32);
    // On a purely blue picture any red in the result must come from the effect, so the two pages
    // can be told apart by a single pixel.
    blue.fill(Blue);
    MakeFilePicture(picture, blue);
    picture.Effekt = 1;
    picture.EffektStaerke = 100;
    QRgb effectPixel = 0, colourPixel = 0;
    RunDialog(picture, [&](TDlgBilder& d) {
        ShowPage(d, bsEffekte);
        // The grab makes the box paint, which brings Shown up to date before its centre pixel is
        // read.
        d.PBEffektBild->grab();
        effectPixel = d.PBEffektBild->Shown.pixel(d.PBEffektBild->rect().center());
        ShowPage(d, bsFarbe);
        d.PBFarbeBild->grab();
        colourPixel = d.PBFarbeBild->Shown.pixel(d.PBFarbeBild->rect().center());
    });
    EXPECT_EQ(colourPixel, Blue);
    EXPECT_NE(effectPixel, Blue);
    EXPECT_GT(qRed(effectPixel), qBlue(effectPixel)); // sepia is warm
}

TEST_F(PictureDialog, ScannerMenuKeepsOneItemPerSource)
{
    testsupport::TSaneTestBackend backend("number_of_devices 2\n");
    // Declared after the backend and so destroyed before it: the scanner must not outlive the
    // configuration it works on.
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    if (!UseTestScanner(scanner))
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    // The same scanner serves three openings. A menu that was added to instead of rebuilt would
    // show four items in the second round and six in the third.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TBildBasis picture;
        MakeFilePicture(picture);
        QStringList items;
        bool enabled = false;
        RunDialog(
            picture,
            [&](TDlgBilder& d) {
                enabled = d.BtnBQScanner->isEnabled();
                for (QAction* item : d.PMScanner->actions())
                    items << item->text();
            },
            false);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(items.size(), 2);
        EXPECT_TRUE(items.value(0).startsWith(QStringLiteral("Quelle: ")));
    }
}

TEST_F(PictureDialog, ScannedPictureArrivesAndIsStored)
{
    testsupport::TSaneTestBackend backend;
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    if (!UseTestScanner(scanner))
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    TBildBasis picture;
    MakeFilePicture(picture);
    RunDialog(picture, [&](TDlgBilder& d) {
        QTest::mouseClick(d.BtnBQScanner, Qt::LeftButton);
        QElapsedTimer timer;
        timer.start();
        // The click starts the scan and returns while it is still running. The picture arrives
        // through events, and the changed name in Core tells that it has been taken over. The time
        // limit ends the wait if it does not come.
        while (!d.Core.DateiName.startsWith(QStringLiteral("Scanner: ")) && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Switching the source page and back keeps the scanned picture.
        d.PCBildQuelle->setCurrentWidget(d.TSQMF);
        d.PCBildQuelle->setCurrentWidget(d.TSDatei);
    });
    ASSERT_FALSE(picture.IsEmpty());
    // The source names the device it came from.
    EXPECT_TRUE(picture.DateiName.startsWith(QStringLiteral("Scanner: "))) << picture.DateiName.toStdString();
    EXPECT_TRUE(picture.DateiName.contains(QStringLiteral("(test:0)"))) << picture.DateiName.toStdString();
    EXPECT_EQ(picture.Bild->DecodeImage().size(),
        QSize(testsupport::TSaneTestBackend::kWidth, testsupport::TSaneTestBackend::kHeight));
}

// A scan still running when the dialog closes is stopped; should a picture still come, the
// next opening does not take it.
TEST_F(PictureDialog, ClosingStopsARunningScan)
{
    // The slowed-down device makes sure that the scan is still under way when the first dialog is
    // closed.
    testsupport::TSaneTestBackend backend("read-delay true\nread-delay-duration 80000\n");
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    if (!UseTestScanner(scanner))
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    TBildBasis picture;
    MakeFilePicture(picture);
    bool running = false;
    RunDialog(
        picture,
        [&](TDlgBilder& d) {
            QTest::mouseClick(d.BtnBQScanner, Qt::LeftButton);
            running = scanner.TransferRunning();
        },
        false);
    EXPECT_TRUE(running);
    // This opening is confirmed, unlike the first one. If a late picture from the stopped scan
    // were taken over, it would be stored and the name and size checked below would differ.
    RunDialog(picture, [&](TDlgBilder&) {
        QElapsedTimer timer;
        timer.start();
        while (scanner.TransferRunning() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    });
    EXPECT_FALSE(scanner.TransferRunning());
    EXPECT_EQ(picture.DateiName, QStringLiteral("bild.png"));
    EXPECT_EQ(picture.Bild->DecodeImage().size(), QSize(40, 30));
}

// The scan runs under a progress window; its "Abbrechen" stops the device long before the scan
// would have ended and leaves the picture dialog open with what was changed in it before.
TEST_F(PictureDialog, ScanShowsProgressAndCancelKeepsTheDialog)
{
    // Large and slow enough that a loaded machine still sees it midway.
    testsupport::TSaneTestBackend backend("read-delay true\nread-delay-duration 80000\nresolution 300\n");
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    if (!UseTestScanner(scanner))
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    TBildBasis picture;
    MakeFilePicture(picture);
    int shownPercent = -1;
    qint64 cancelMs = -1, restMs = -1;
    bool progressGone = false, dialogOpen = false;
    RunDialog(picture, [&](TDlgBilder& d) {
        // It is checked again after confirming, to show that cancelling a scan does not throw away
        // what the user had already set.
        d.RBRahmenMit->SetChecked(true); // a change made before the scan
        QTest::mouseClick(d.BtnBQScanner, Qt::LeftButton);
        // Guarded: the window goes when the scan ends.
        QPointer<TScanProgressDialog> progress = d.findChild<TScanProgressDialog*>();
        ASSERT_FALSE(progress.isNull());
        QElapsedTimer timer;
        timer.start();
        // The device's own pace, from two steps of its progress, tells how long it would still run.
        auto nextStep = [&](int after) {
            while (progress && progress->Bar->value() <= after && timer.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return progress ? std::pair(progress->Bar->value(), timer.elapsed()) : std::pair(-1, qint64(0));
        };
        const auto [firstPercent, firstMs] = nextStep(0);
        const auto [percent, ms] = nextStep(firstPercent);
        ASSERT_FALSE(progress.isNull()) << "the scan ended before it was seen midway";
        ASSERT_LT(percent, 100);
        shownPercent = percent;
        // The remaining time is extrapolated from two steps. With 10 percent after 1000 ms and 12
        // percent after 1200 ms, 88 percent remain at 100 ms each, which makes 8800 ms. The max
        // keeps the divisor above zero.
        restMs = (100 - percent) * (ms - firstMs) / std::max(1, percent - firstPercent);
        EXPECT_TRUE(progress->isVisible());
        // Restarted so that the time measured below is that of the cancelling alone.
        timer.restart();
        QPushButton* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
        cancel->click();
        while (scanner.TransferRunning() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        cancelMs = timer.elapsed();
        controlstest::Settle();
        progressGone = d.findChild<TScanProgressDialog*>() == nullptr;
        dialogOpen = d.isVisible();
    });
    EXPECT_GT(shownPercent, 0);
    EXPECT_GE(cancelMs, 0);
    // The limit is relative to the device's own pace and not a fixed time, so it also holds on a
    // slow machine. A cancel that simply waited for the scan to end would take about the whole
    // remaining time.
    EXPECT_LT(cancelMs, restMs / 2);
    RecordProperty("CancelMs", std::to_string(cancelMs));
    RecordProperty("RestOfTheScanMs", std::to_string(restMs));
    EXPECT_TRUE(progressGone);
    EXPECT_TRUE(dialogOpen);
    EXPECT_TRUE(picture.Rahmen); // kept and applied
    EXPECT_EQ(picture.DateiName, QStringLiteral("bild.png")); // no picture from the cancelled scan
    EXPECT_EQ(picture.Bild->DecodeImage().size(), QSize(40, 30));
}

// A listed scanner that has gone away (switched off, network down) is told in plain German,
// not as a program error, and the dialog stays usable.
TEST_F(PictureDialog, UnreachableScannerIsToldPlainly)
{
    testsupport::TSaneTestBackend backend("number_of_devices 2\n");
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    // Two sources are required, as the test selects the second one and then makes it disappear.
    if (!UseTestScanner(scanner, 2))
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    scanner.SelectSource(1);
    // Comes after the search and the selection, so the scanner still lists the device as a source
    // while the backend no longer has it. That is the state in which opening it fails.
    backend.Reconfigure("number_of_devices 1\n"); // "test:1" is switched off
    TBildBasis picture;
    MakeFilePicture(picture);
    QString title, text;
    RunDialog(picture, [&](TDlgBilder& d) {
        WhenDialogShown(&d, [&](QDialog* message) {
            // The title is what the loop below waits for. The text and the closing of the message
            // follow in the same call, so they are done by the time the loop goes on.
            title = message->windowTitle();
            // TExtDialog has no meta-object of its own, so findChildren<TExtDialog*> would
            // answer every child object: each one is tested by its dynamic type.
            for (QObject* child : d.findChildren<QObject*>())
                if (auto* shown = dynamic_cast<TExtDialog*>(child); shown && shown->Form() == message)
                    text = shown->Info.join(QLatin1Char(' '));
            message->findChild<TImgButton*>()->click();
        });
        QTest::mouseClick(d.BtnBQScanner, Qt::LeftButton);
        QElapsedTimer timer;
        timer.start();
        while (title.isEmpty() && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(d.BtnBQScanner->isEnabled());
    });
    EXPECT_EQ(title, QStringLiteral("Einscannen nicht möglich"));
    EXPECT_TRUE(text.contains(QStringLiteral("(test:1)“ ist nicht erreichbar"))) << text.toStdString();
    // The backend's technical wording must not reach the user.
    EXPECT_FALSE(text.contains(QStringLiteral("Unload Source"))) << text.toStdString();
    EXPECT_EQ(picture.DateiName, QStringLiteral("bild.png"));
}

// A backend that crashes as SANE starts (USB backends probe their devices there): the dialog
// opens and lives, the menu says the search failed, and the scanner button tells why and
// searches again; once the backend is mended the device is listed and opening it shows the
// progress window with "Abbrechen" from the click, even while the device never answers.
TEST_F(PictureDialog, BackendCrashingInTheSearchAndFrozenOpenLeaveTheDialogUsable)
{
    testsupport::TSaneTestBackend backend;
    backend.UseFaultyBackend();
    // Set before the scanner object is made, so that its first search already meets the crash.
    backend.SetFault("init", "crash");
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    if (!scanner.IsAvailable())
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    scanner.SilenceTimeoutSeconds = scannertest::TestSilenceSeconds();
    scanner.OnScanOptions = nullptr;
    SetBilderScannerGetter([&scanner] { return &scanner; });

    TBildBasis picture;
    MakeFilePicture(picture);
    QStringList failedMenu, found;
    QString message, progressText;
    bool progressAtClick = false, cancelEnabled = false, ended = false;
    RunDialog(picture, [&](TDlgBilder& d) {
        // Keeps the event loop running until the condition holds, for 30 seconds at most. It does
        // not report a timeout, so the checks after the dialog have to show whether the state was
        // reached.
        auto wait = [](const std::function<bool()>& done) {
            QElapsedTimer timer;
            timer.start();
            while (!done() && timer.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        wait([&] { return !scanner.SourceSearchRunning(); });
        for (QAction* item : d.PMScanner->actions())
            failedMenu << item->text() + (item->isEnabled() ? "" : " (grau)");
        // Armed before the click, and it reads the text before it presses the button, since the
        // message object may be gone once it is closed.
        WhenDialogShown(&d, [&](QDialog* shown) {
            for (QObject* child : d.findChildren<QObject*>())
                if (auto* ext = dynamic_cast<TExtDialog*>(child); ext && ext->Form() == shown)
                    message = ext->Info.join(QLatin1Char(' '));
            shown->findChild<TImgButton*>()->click();
        });
        backend.SetFault({}, {}); // mended before the click: the search the click starts finds it
        QTest::mouseClick(d.BtnBQScanner, Qt::LeftButton);
        // Both conditions are needed: the message tells why the old search failed, and the menu
        // lists the device only after the new search has finished.
        wait([&] { return !message.isEmpty() && !scanner.SourceSearchRunning(); });
        for (QAction* item : d.PMScanner->actions())
            found << item->text();

        // From here on, opening the device does not come back. The fault is set after the search
        // has succeeded, so the device stands in the menu and the next click goes straight to
        // scanning.
        backend.SetFault("open", "hang");
        QTest::mouseClick(d.BtnBQScanner, Qt::LeftButton);
        // Looked for right after the click without processing events in between, because the
        // window has to be there from the click on and not only when the device answers.
        auto* progress = d.findChild<TScanProgressDialog*>();
        progressAtClick = progress && progress->isVisible();
        if (progress) {
            progressText = progress->LblStatus->text();
            cancelEnabled = progress->BtnAbbrechen->isEnabled();
            QTest::mouseClick(progress->BtnAbbrechen, Qt::LeftButton);
        }
        wait([&] { return !scanner.TransferRunning(); });
        ended = !scanner.TransferRunning();
        // Removed after the transfer has ended, so that closing the dialog meets a working backend
        // again.
        backend.SetFault({}, {});
    });
    EXPECT_EQ(failedMenu, QStringList { ScannerSearchFailedText + " (grau)" });
    EXPECT_TRUE(message.contains(QStringLiteral("Suche nach Scannern ist fehlgeschlagen"))) << message.toStdString();
    EXPECT_EQ(found, QStringList { "Quelle: Gruss Pruefgeraet (faulty:dev0)" });
    EXPECT_TRUE(progressAtClick);
    EXPECT_TRUE(progressText.contains(QStringLiteral("wird geöffnet"))) << progressText.toStdString();
    EXPECT_TRUE(cancelEnabled);
    EXPECT_TRUE(ended);
    EXPECT_EQ(picture.DateiName, QStringLiteral("bild.png"));
    // The progress window, let go after the cancel, goes before its scanner.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A network scanner that takes the connection and never answers: the menu lists the local device
// beside "Suche nach Scannern ...", the scanner button scans from it meanwhile, and after a few
// seconds the menu says that the network does not answer, and goes on saying so once the search
// has given up on it.
TEST_F(PictureDialog, LocalScannerScansWhileTheNetworkIsSilent)
{
    testsupport::TSilentServer silent;
    testsupport::TSaneTestBackend backend;
    // The silent host is entered before the scanner is made, so the search asks it from the start.
    backend.AddNetworkHost(silent.Address());
    TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
    if (!silent.Listening() || !scanner.IsAvailable())
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    scanner.OnScanOptions = nullptr;
    SetBilderScannerGetter([&scanner] { return &scanner; });
    TBildBasis picture;
    MakeFilePicture(picture);
    // Reads the menu anew at each call, because its items change while the search goes on.
    // Disabled items get a mark, so that a notice can be told from a device that can be chosen.
    auto menu = [](TDlgBilder& d) {
        QStringList items;
        for (QAction* item : d.PMScanner->actions())
            items << item->text() + (item->isEnabled() ? "" : " (grau)");
        return items;
    };
    // The local device as a usable item (a greyed one ends in " (grau)").
    auto listsLocal = [](const QStringList& items) {
        return std::any_of(items.begin(), items.end(), [](const QString& item) {
            return item.startsWith(QStringLiteral("Quelle: ")) && item.endsWith(QStringLiteral("(test:0)"));
        });
    };
    QStringList listed, silentMenu, givenUpMenu;
    bool networkAsked = false;
    RunDialog(picture, [&](TDlgBilder& d) {
        // The timer is not restarted, so the limits of 20, 30 and 60 seconds below all count from
        // the opening of the dialog.
        QElapsedTimer timer;
        timer.start();
        while (!listsLocal(menu(d)) && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        RecordProperty("LocalListedMs", std::to_string(timer.elapsed()));
        listed = menu(d);
        QTest::mouseClick(d.BtnBQScanner, Qt::LeftButton);
        while (!d.Core.DateiName.startsWith(QStringLiteral("Scanner: ")) && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asked as soon as the scanned picture has arrived: if the network search is still running
        // then, the scan cannot have waited for it.
        networkAsked = scanner.NetworkSearchRunning();
        while (!menu(d).contains(NetworkScannersSilentText + " (grau)") && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        silentMenu = menu(d);
        // All three must hold together: the search was running after the scan, the silent server
        // was really called, and the search is still running when the notice appears.
        networkAsked = networkAsked && silent.Called(0) && scanner.NetworkSearchRunning();
        // Shortened while the search is under way, which makes it give up soon. The menu is read
        // once more afterwards, to show that the notice and the local device both outlast the
        // search.
        scanner.SilenceTimeoutSeconds = 1; // the search gives up on the network
        while (scanner.SourceSearchRunning() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        controlstest::Settle();
        givenUpMenu = menu(d);
    });
    EXPECT_TRUE(listsLocal(listed)) << listed.join(" | ").toStdString();
    EXPECT_TRUE(listed.contains(ScannerSearchText + " (grau)")) << listed.join(" | ").toStdString();
    EXPECT_TRUE(networkAsked); // the scan did not wait for the network
    EXPECT_TRUE(picture.DateiName.contains(QStringLiteral("(test:0)"))) << picture.DateiName.toStdString();
    EXPECT_TRUE(listsLocal(silentMenu)) << silentMenu.join(" | ").toStdString();
    EXPECT_TRUE(silentMenu.contains(NetworkScannersSilentText + " (grau)")) << silentMenu.join(" | ").toStdString();
    EXPECT_TRUE(listsLocal(givenUpMenu)) << givenUpMenu.join(" | ").toStdString();
    EXPECT_TRUE(givenUpMenu.contains(NetworkScannersSilentText + " (grau)")) << givenUpMenu.join(" | ").toStdString();
}

TEST_F(PictureDialog, CollectionButtonNeedsTheChooser)
{
    TBildBasis picture;
    MakeFilePicture(picture);
    bool withoutHook = true;
    // No hooks are set at this point, because TearDown clears them after every test. The button
    // therefore has to be disabled.
    RunDialog(
        picture, [&](TDlgBilder& d) { withoutHook = d.BtnQMFDatei->isEnabled(); }, false);
    EXPECT_FALSE(withoutHook);

    const QByteArray bytes = Png(TwoHalves(12, 12));
    int freed = 0;
    // The first hook plays the chooser: it fills in the data, the theme and the name, and true
    // means that a picture was chosen. The second is counted, as it has to be called exactly once
    // for the choice.
    SetCollectionPictureHooks(
        [&](QByteArray& data, QString& theme, QString& name) {
            data = bytes;
            theme = QStringLiteral("Herbst");
            name = QStringLiteral("Blatt");
            return true;
        },
        [&] { ++freed; });
    RunDialog(picture, [](TDlgBilder& d) {
        d.PCBildQuelle->setCurrentWidget(d.TSQMF);
        QTest::mouseClick(d.BtnQMFDatei, Qt::LeftButton);
    });
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(picture.Quelle, 4);
    EXPECT_EQ(picture.Ordner, QStringLiteral("Herbst"));
    EXPECT_EQ(picture.DateiName, QStringLiteral("Blatt"));
    ASSERT_FALSE(picture.IsEmpty());
    // The collection picture is kept as the bytes that were handed over, without being encoded
    // again.
    EXPECT_EQ(picture.Bild->Bytes(), bytes);
}

// Pictures of every page for a person to look at.
TEST_F(PictureDialog, PagesAsArtifacts)
{
    TBildBasis picture;
    MakeFilePicture(picture, testpictures::GradientScene(200, 150));
    picture.Transparent = true;
    picture.Effekt = 1;
    picture.Komplett = false;
    picture.Ausschnitt = { 10, 10, 60, 45 };
    RunDialog(
        picture,
        [](TDlgBilder& d) {
            // The names follow the order of the tabs, as the page index picks the name. A page
            // added to the dialog needs an entry here, or the index runs past the end of the
            // array.
            const char* names[] = { "vorschau", "transparent", "effekte", "farbe", "original" };
            for (int page = 0; page < d.PCBild->count(); ++page) {
                ShowPage(d, page);
                const QImage grab = d.grab().toImage();
                EXPECT_FALSE(grab.isNull());
                testsupport::SaveArtifact(grab, QStringLiteral("dlg_bilder_") + QLatin1String(names[page]));
            }
        },
        false);
}

} // namespace
