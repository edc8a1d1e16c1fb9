/*
 * Runs a message dialog modally and checks its results, layout, sounds, text formatting and
 * property rules. Run does not return until the window closes, so a test that opens it first
 * passes WhenModalShown a callback, which inspects the window and then ends it with a key or a
 * click. The window is gone after the run, so captions and sizes are read in the callback and
 * copied to locals if they are needed later.
 */
#include "controls/ext_dlg.h"
#include "tests/controls/controls_test_fixture.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

using namespace controlstest;

namespace {

class ExtDialog : public TControlsTest {
protected:
    // A dialog owned by a form of its own, as dialogs are placed on forms.
    TExtDialog* NewDialog()
    {
        // A further call replaces the form and so frees the previous one with its dialog; a
        // pointer from an earlier call must not be used after that.
        m_owner = std::make_unique<TForm>();
        auto* dialog = new TExtDialog(m_owner.get());
        dialog->Title = "Frage";
        dialog->Info = QStringList({ "Soll die Datei gespeichert werden?" });
        return dialog;
    }

    QStringList Captions(const TExtDialog& dialog)
    {
        QStringList captions;
        for (TImgButton* button : dialog.Buttons())
            captions << button->Caption();
        return captions;
    }

private:
    std::unique_ptr<TForm> m_owner;
};

} // namespace

TEST_F(ExtDialog, ButtonsAndKeysGiveTheModalResults)
{
    struct TCase {
        const char* Name;
        TBtnSystemSet System;
        QList<std::pair<QString, TImgButtonKind>> Items;
        // Counts from 1, so 2 means the button at index 1.
        int BtnDefault;
        // Runs while the dialog is open and has to close it, or Run would not return.
        std::function<void(TExtDialog&)> Act;
        QStringList Captions;
        // Either the modal result of a button kind or, for a custom item, its position among the
        // dialog's own items, counted from 1.
        int Result;
    };
    // The inner lambda copies the index, because the parameter no longer exists when the callback
    // runs.
    auto press = [](int index) { return [index](TExtDialog& d) { Click(d.Buttons().at(index)); }; };
    // The set { mbNo, mbYes } still shows Yes first, so the buttons have a fixed order. System
    // buttons do not count in a custom result: "Mehr" stands at index 1 behind OK, yet returns 1
    // as the first own item.
    const TCase cases[] = {
        { "empty set: one OK", {}, {}, 1, [](TExtDialog&) { Key(Qt::Key_Return); }, { "OK" }, mrOk },
        { "Yes/No/Cancel: Escape cancels", { mbYes, mbNo, mbCancel }, {}, 1,
            [](TExtDialog&) { Key(Qt::Key_Escape); }, { "&Ja", "&Nein", "Abbrechen" }, mrCancel },
        { "Yes/No: Escape says no", { mbNo, mbYes }, {}, 1, [](TExtDialog&) { Key(Qt::Key_Escape); },
            { "&Ja", "&Nein" }, mrNo },
        { "Yes/No: Enter says yes", { mbYes, mbNo }, {}, 1, [](TExtDialog&) { Key(Qt::Key_Return); },
            { "&Ja", "&Nein" }, mrYes },
        { "custom only: Escape ignored", {}, { { "Eins", bkCustom }, { "Zwei", bkCustom } }, 1,
            [](TExtDialog& d) {
                // Neither button stands for Cancel or No, so Escape has no result to give and the
                // window must stay; the click on the second button then ends the run with 2.
                Key(Qt::Key_Escape);
                EXPECT_TRUE(d.Form()->isVisible());
                Click(d.Buttons().at(1));
            },
            { "Eins", "Zwei" }, 2 },
        { "custom: first item", {}, { { "Eins", bkCustom }, { "Zwei", bkCustom } }, 1, press(0),
            { "Eins", "Zwei" }, 1 },
        { "item of kind Yes", {}, { { "", bkYes }, { "Später", bkCustom } }, 1, press(0), { "&Ja", "Später" },
            mrYes },
        { "system buttons before own items", { mbOK }, { { "Mehr", bkCustom } }, 1, press(1),
            { "OK", "Mehr" }, 1 },
        { "BtnDefault 2 is focused and default", {}, { { "Eins", bkCustom }, { "Zwei", bkCustom } }, 2,
            [](TExtDialog& d) {
                EXPECT_TRUE(d.Buttons().at(1)->hasFocus());
                EXPECT_TRUE(d.Buttons().at(1)->Default());
                EXPECT_FALSE(d.Buttons().at(0)->Default());
                Key(Qt::Key_Return);
            },
            { "Eins", "Zwei" }, 2 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExtDialog* dialog = NewDialog();
        for (const auto& [caption, kind] : c.Items)
            dialog->DlgButtons.Add(caption, kind);
        // The own items are added before this, because an empty set without them turns into a
        // single OK button.
        dialog->SetBtnSystem(c.System);
        // Set last, because the number is limited to the buttons present at that moment.
        dialog->SetBtnDefault(c.BtnDefault);
        QStringList captions;
        // Capturing by reference works here because Run calls back before this pass of the loop
        // ends.
        WhenModalShown([&](QWidget*) {
            captions = Captions(*dialog);
            c.Act(*dialog);
        });
        EXPECT_EQ(dialog->Run(), c.Result);
        EXPECT_EQ(captions, c.Captions);
        EXPECT_EQ(dialog->Form(), nullptr) << "the window is freed after the run";
    }
}

TEST_F(ExtDialog, HelpButtonOpensItsTopicAndStaysOpen)
{
    TExtDialog* dialog = NewDialog();
    dialog->SetBtnSystem({ mbOK, mbCancel });
    dialog->HelpContext = HelpTestContext;
    QStringList captions;
    WhenModalShown([&](QWidget*) {
        captions = Captions(*dialog);
        // The help context adds the help button behind the system buttons, so it is the last one.
        Click(dialog->Buttons().last());
        EXPECT_TRUE(dialog->Form()->isVisible());
        // The click on help did not end the run, so Escape does, and gives mrCancel.
        Key(Qt::Key_Escape);
    });
    EXPECT_EQ(dialog->Run(), mrCancel);
    EXPECT_EQ(captions, QStringList({ "OK", "Abbrechen", "&Hilfe" }));
    EXPECT_EQ(OpenedHelp, QStringList({ "kontext.htm" }));
}

TEST_F(ExtDialog, CheckBoxStateComesBack)
{
    TExtDialog* dialog = NewDialog();
    dialog->CheckBoxCaption = "Dieses Meldungsfenster in Zukunft nicht mehr anzeigen.";
    WhenModalShown([&](QWidget*) {
        QCheckBox* box = dialog->CheckBox();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        // The caption is wider than the text: it widens the text rectangle.
        EXPECT_GE(dialog->TextRect().width(), box->width());
        EXPECT_TRUE(dialog->TextRect().contains(box->geometry()));
        Click(box);
        SaveGrab(dialog->Form(), "ext_dialog_check_box");
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(dialog->Run(), mrOk);
    // The check box went away with the window, so the tick must have been copied to the dialog
    // before that.
    EXPECT_TRUE(dialog->CheckBoxChecked);
}

TEST_F(ExtDialog, TextStartsBesideTheIconAndWrapsAtHalfTheScreen)
{
    struct TCase {
        const char* Name;
        TMsgDlgType Type;
        QStringList Info;
    };
    // Long enough to exceed half the screen on one line, which forces the wrapping checked below.
    const QString longLine
        = QString("Dies ist ein sehr langer Satz, der umbrochen werden muss. ").repeated(6);
    const TCase cases[] = {
        { "warning", mtWarning, { "Die Datei ist schreibgeschützt!" } },
        { "error", mtError, { "Fehler beim Lesen der Datei.", "Die Datei ist beschädigt." } },
        { "information", mtInformation, { longLine } },
        { "confirmation", mtConfirmation, { "Änderungen speichern?" } },
        { "custom", mtCustom, { "Ohne Symbol.", "Zweite Zeile.", "Dritte Zeile.", "Vierte Zeile." } },
    };
    const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExtDialog* dialog = NewDialog();
        dialog->DialogType = c.Type;
        dialog->Info = c.Info;
        dialog->SetBtnSystem({ mbYes, mbNo, mbCancel });
        WhenModalShown([&](QWidget*) {
            const QRect text = dialog->TextRect();
            const QRect icon = dialog->IconRect();
            if (c.Type == mtCustom) {
                EXPECT_TRUE(icon.isNull());
                // Without an icon the text starts at the left margin itself.
                EXPECT_EQ(text.left(), 10);
            } else {
                EXPECT_EQ(icon.left(), 10);
                EXPECT_EQ(icon.size(), QSize(32, 32));
                // The icon covers columns 10 to 41, so right() + 1 is 42, and a gap of 10 puts the
                // text at 52.
                EXPECT_EQ(text.left(), icon.right() + 1 + 10);
            }
            EXPECT_LE(text.width(), halfScreen);
            if (c.Info.first() == longLine) {
                EXPECT_GT(text.height(), 3 * dialog->Form()->fontMetrics().height()) << "wrapped";
            }
            // Text, icon and buttons stay apart and inside the window.
            const QRect client = dialog->Form()->rect();
            for (TImgButton* button : dialog->Buttons()) {
                // The lower of text and icon decides: the icon can reach further down beside a
                // single line, the text when there are several.
                EXPECT_GE(button->y(), std::max(text.bottom(), icon.bottom()) + 6);
                EXPECT_TRUE(client.contains(button->geometry()));
                EXPECT_LE(button->geometry().bottom(), client.bottom() - 5);
            }
            EXPECT_GE(text.top(), 10);
            SaveGrab(dialog->Form(), QStringLiteral("ext_dialog_%1").arg(c.Name));
            // Every case has a Cancel button, so Escape ends each run with mrCancel.
            Key(Qt::Key_Escape);
        });
        EXPECT_EQ(dialog->Run(), mrCancel);
    }
}

TEST_F(ExtDialog, SoundFollowsTheTypeUnlessBothFlagsAreOff)
{
    struct TCase {
        TMsgDlgType Type;
        // One of the two flags is enough for a sound: the first two cases set only one each, and
        // the last sets neither.
        bool ModulSound;
        bool Sound;
        QList<TSystemSound> Heard;
    };
    const TCase cases[] = {
        { mtWarning, true, false, { TSystemSound::Exclamation } },
        { mtError, false, true, { TSystemSound::Hand } },
        { mtInformation, true, true, { TSystemSound::Asterisk } },
        { mtConfirmation, true, true, { TSystemSound::Question } },
        { mtCustom, true, true, { TSystemSound::Beep } },
        { mtError, false, false, {} },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Type));
        // The list is shared by all runs; without clearing it, a case would also see the sounds of
        // those before it.
        Sounds.clear();
        TExtDialog* dialog = NewDialog();
        dialog->DialogType = c.Type;
        dialog->ModulSound = c.ModulSound;
        dialog->Sound = c.Sound;
        WhenModalShown([](QWidget*) { Key(Qt::Key_Return); });
        dialog->Run();
        // Comparing whole lists also catches a sound played twice.
        EXPECT_EQ(Sounds, c.Heard);
    }
}

TEST_F(ExtDialog, AmpersandIsLiteralWithoutAccelerators)
{
    TExtDialog* dialog = NewDialog();
    // With accelerators a double ampersand is drawn as one and a single one as none, so the text
    // comes out narrower than the literal string.
    dialog->Info = QStringList({ "Drucken && Speichern & mehr" });
    QList<int> widths;
    // The order fixes the meaning of the list: widths[0] is with accelerators, widths[1] without.
    for (const bool accel : { true, false }) {
        dialog->ShowAccelChar = accel;
        WhenModalShown([&](QWidget*) {
            widths.append(dialog->TextRect().width());
            Key(Qt::Key_Return);
        });
        dialog->Run();
    }
    const QFontMetrics metrics(dialog->Font());
    // Stops the test before the indexing below if a run did not add its width.
    ASSERT_EQ(widths.size(), 2);
    // Flags of 0 leave out Qt::TextShowMnemonic, so the metrics measure each ampersand as an
    // ordinary character.
    EXPECT_EQ(
        widths[1], metrics.boundingRect(QRect(0, 0, 1000, 0), 0, "Drucken && Speichern & mehr").width());
    EXPECT_LT(widths[0], widths[1]);
}

TEST_F(ExtDialog, RunFmtFormatsTheTextAndRejectsMismatchesBeforeAnyWindow)
{
    TExtDialog* dialog = NewDialog();
    // The placeholders are both in the second line, which is also the wider one once filled and so
    // sets the width of the text rectangle.
    dialog->Info = QStringList({ "Der eingegebene Wert muss", "zwischen %s und %s liegen!" });
    dialog->DialogType = mtInformation;
    QSize withNumbers;
    WhenModalShown([&](QWidget*) {
        withNumbers = dialog->TextRect().size();
        Key(Qt::Key_Return);
    });
    // The numbers are passed as text, so their decimal commas reach the dialog unchanged.
    EXPECT_EQ(dialog->RunFmt("1,5", "99,5"), mrOk);
    const QFontMetrics metrics(dialog->Font());
    EXPECT_EQ(withNumbers.width(),
        metrics.boundingRect(QRect(0, 0, 1000, 0), 0, "zwischen 1,5 und 99,5 liegen!").width());

    Sounds.clear();
    // One number cannot fill two text placeholders. No callback is set up, since the error has to
    // come before a window opens.
    EXPECT_THROW(dialog->RunFmt(12), EFormatError);
    EXPECT_TRUE(Sounds.isEmpty()) << "nothing was shown";
    EXPECT_EQ(dialog->Form(), nullptr);
}

TEST_F(ExtDialog, ButtonCountRulesAndFontCoupling)
{
    TExtDialog* dialog = NewDialog();
    EXPECT_EQ(dialog->BtnSystem(), TBtnSystemSet({ mbOK }));
    // The default button is kept between 1 and the number of buttons: 0 becomes 1, and 7 with
    // three buttons becomes 3.
    dialog->SetBtnDefault(0);
    EXPECT_EQ(dialog->BtnDefault(), 1);
    dialog->SetBtnSystem({ mbYes, mbNo, mbCancel });
    dialog->SetBtnDefault(7);
    EXPECT_EQ(dialog->BtnDefault(), 3);
    // Going from three buttons to one pulls the default from 3 down to 1 without a call to
    // SetBtnDefault.
    dialog->SetBtnSystem({ mbOK });
    EXPECT_EQ(dialog->BtnDefault(), 1) << "lowered to the button count";
    dialog->SetBtnSystem({});
    EXPECT_EQ(dialog->BtnSystem(), TBtnSystemSet({ mbOK }));
    // From here on the dialog has a button of its own, so the same empty set that just became OK
    // is now kept.
    dialog->DlgButtons.Add("Eins");
    dialog->SetBtnSystem({});
    EXPECT_TRUE(dialog->BtnSystem().IsEmpty()) << "own buttons allow an empty set";
    EXPECT_EQ(dialog->DlgButtons[0].DisplayName(), "Eins");
    // A button without a caption shows its type name instead.
    EXPECT_EQ(TExtDlgButton().DisplayName(), "TExtDlgButton");

    auto* owner = qobject_cast<QWidget*>(dialog->parent());
    EXPECT_EQ(dialog->Font(), owner->font());
    EXPECT_TRUE(dialog->ParentFont());
    QFont big = owner->font();
    big.setPointSize(14);
    // Setting a font ends the coupling to the owner's font but leaves the separate coupling of the
    // button font alone.
    dialog->SetFont(big);
    EXPECT_FALSE(dialog->ParentFont());
    EXPECT_TRUE(dialog->BtnParentFont());
    // Coupling again discards the dialog's own font and takes the owner's.
    dialog->SetParentFont(true);
    EXPECT_EQ(dialog->Font(), owner->font());
    dialog->SetBtnFont(big);
    EXPECT_FALSE(dialog->BtnParentFont());
}

TEST_F(ExtDialog, TextTallerThanTheIconKeepsCheckBoxAndButtonsApart)
{
    TExtDialog* dialog = NewDialog();
    dialog->DialogType = mtWarning;
    // Five lines are taller than the 32-pixel icon, so here the text sets the height and the icon
    // is placed by it.
    dialog->Info = QStringList({ "Eins", "Zwei", "Drei", "Vier", "Fünf" });
    dialog->CheckBoxCaption = "Nicht mehr fragen";
    dialog->Bevel = bsTextOnly;
    WhenModalShown([&](QWidget*) {
        const QRect text = dialog->TextRect();
        const QRect box = dialog->CheckBox()->geometry();
        const QFontMetrics metrics(dialog->Font());
        EXPECT_EQ(text.top(), 10);
        // The text ends after five line heights; one pixel of tolerance is allowed.
        EXPECT_GE(box.top(), text.top() + 5 * metrics.height() - 1) << "below the text";
        // The check box lies within the text rectangle, with 4 pixels left beneath it.
        EXPECT_EQ(box.bottom(), text.bottom() - 4);
        // bottom() is the last row inside the rectangle, so + 1 gives the first row below it, and
        // the buttons follow 18 pixels further down.
        EXPECT_EQ(dialog->Buttons().first()->y(), text.bottom() + 1 + 18);
        // The icon is centred on the text rectangle.
        EXPECT_NEAR(dialog->IconRect().center().y(), text.center().y(), 6);
        SaveGrab(dialog->Form(), "ext_dialog_tall_text");
        Key(Qt::Key_Return);
    });
    dialog->Run();
}

TEST_F(ExtDialog, AWordLongerThanTheScreenIsBrokenAnywhere)
{
    TExtDialog* dialog = NewDialog();
    dialog->DialogType = mtError;
    // A single word offers no place to wrap between words, so the width limit holds only if the
    // line is broken inside it.
    dialog->Info = { QString(3000, u'x') };
    dialog->SetBtnSystem({ mbOK, mbCancel });
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    WhenModalShown([&](QWidget*) {
        EXPECT_LE(dialog->Form()->width(), screenWidth);
        EXPECT_LE(dialog->TextRect().width(), screenWidth / 2);
        EXPECT_GT(dialog->TextRect().height(), 10 * dialog->Form()->fontMetrics().height()) << "wrapped";
        // Escape works because the set contains Cancel; the result itself is not checked here.
        Key(Qt::Key_Escape);
    });
    dialog->Run();
}
