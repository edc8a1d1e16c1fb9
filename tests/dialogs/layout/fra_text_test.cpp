// The text entry frame with the font and layout frames of its dialog, and the
// special-character dialog: typing with its delayed step, the conditional hyphen, the quick
// font buttons, symbols that change the field's face, the restricted dialog of the separator
// edit, the class filter and the insertion into a rich edit.

#include "controls/char_list_box.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "controls/rich_edit.h"
#include "controls/rich_edit_attributes.h"
#include "dialogs/layout/dlg_sonderzeichen.h"
#include "dialogs/layout/fra_schrift.h"
#include "dialogs/layout/fra_text.h"
#include "dialogs/layout/fra_text_infos.h"
#include "document/feld_form.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"
#include "tests/dialogs/layout/text_frames_test_support.h"

#include <QElapsedTimer>

using namespace controlstest;
using namespace texttest;

namespace {

// Puts the text entry frame beside the font and layout frames and checks that an edit in one
// reaches the shared field and the other two. Typing writes to the field at once, while the change
// notice and the update of the layout frame wait for a delayed step; closing the dialog either
// runs or drops that step. Font buttons and inserted symbols are announced without the delay.
// Where a click opens a modal dialog, the test registers its answers beforehand, in the order in
// which the dialogs appear, because the click does not return until they are closed.
class FraTextTest : public TTextFramesTest {
protected:
    void SetUp() override
    {
        TTextFramesTest::SetUp();
        Host()->resize(900, 520);
        Schrift = new TFraSchrift(Host());
        Schrift->setGeometry(0, 0, 380, 200);
        Infos = new TFraTextInfos(Host());
        Infos->setGeometry(0, 200, 560, 320);
        Text = new TFraText(Host());
        Text->setGeometry(570, 0, 330, 240);
        Text->OnChange = [this](QObject*) { ++Changes; };
        Field = MakeField();
        Field->Text = QStringLiteral("Hallo");
        Host()->show();
        Schrift->show();
        Infos->show();
        Text->show();
        Load();
    }

    void Load()
    {
        // The text frame comes last because it is handed the other two and works with them. Tests
        // that change Field directly call Load again, so that the controls catch up.
        Schrift->LoadFont(Field->Font, ParentFont, Field->InheritFont, QString(), QString());
        Infos->LoadTextInfo(Field->Layout.get(), 0xE0);
        Infos->SetText(Field->Text);
        Text->LoadText(Field.get(), Schrift, Infos);
        Settle();
    }

    // Waits until the condition holds, at most the time given.
    static bool WaitFor(const std::function<bool()>& condition, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        // The condition is tested before any waiting, so one that already holds costs no time.
        // qWait keeps events running; without it the timer behind the delayed step could not fire.
        while (!condition() && clock.elapsed() < ms)
            QTest::qWait(10);
        // Asked once more, so that a condition met during the last wait still counts.
        return condition();
    }

    // The frames are given bare pointers into this object, so it must outlive their use of it.
    // Only the discard test frees it early, after telling the text frame that the dialog has
    // closed.
    std::unique_ptr<TFeldForm> Field;
    TFontInfo ParentFont;
    TFraSchrift* Schrift = nullptr;
    TFraTextInfos* Infos = nullptr;
    TFraText* Text = nullptr;
    // Counts the notices of the text frame only; the font and layout frames are not hooked up.
    int Changes = 0;
};

TEST_F(FraTextTest, TypingChangesTheFieldAtOnceAndTheLayoutHalfASecondLater)
{
    EXPECT_EQ(Text->MmText->toPlainText(), QStringLiteral("Hallo"));
    EXPECT_TRUE(Infos->RBRichtSenkrecht->isEnabled());
    Text->MmText->setFocus();
    Text->MmText->moveCursor(QTextCursor::End);
    QTest::keyClick(Text->MmText, Qt::Key_Return);
    QTest::keyClicks(Text->MmText, QStringLiteral("Welt"));
    // The editor's line break reaches the field as a carriage return plus line feed.
    EXPECT_EQ(Field->Text, QStringLiteral("Hallo\r\nWelt"));
    EXPECT_TRUE(Field->Layout->MultiLine);
    EXPECT_EQ(Changes, 0);
    // The record already says multi-line, but the layout frame has not been told yet, so vertical
    // text is still on offer.
    EXPECT_TRUE(Infos->RBRichtSenkrecht->isEnabled());
    // The 30 seconds are only an upper limit for slow machines; the wait ends with the first
    // notice.
    ASSERT_TRUE(WaitFor([this] { return Changes > 0; }, 30000));
    // Five key presses lead to a single notice.
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Infos->RBRichtSenkrecht->isEnabled());
    EXPECT_FALSE(Text->StepPending());
}

TEST_F(FraTextTest, PendingStepRunsOnApplyAndNeverAfterDiscard)
{
    QTest::keyClicks(Text->MmText, QStringLiteral("!"));
    ASSERT_TRUE(Text->StepPending());
    // Closing with acceptance runs the pending step on the spot, so the last characters typed are
    // not lost to the delay.
    Text->DialogClosed(true);
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Text->StepPending());

    // Another tab of the dialog hides the frame, not the dialog: the step still comes.
    QTest::keyClicks(Text->MmText, QStringLiteral("+"));
    Text->hide();
    ASSERT_TRUE(WaitFor([this] { return Changes == 2; }, 30000));
    Text->show();

    QTest::keyClicks(Text->MmText, QStringLiteral("?"));
    // The dialog hides first, then says how it ended; the caller may free the field after.
    Host()->hide();
    Text->DialogClosed(false);
    Field.reset();
    // Waits longer than the half-second delay. A step still alive would now work on the freed
    // field and raise the count to 3.
    QTest::qWait(700);
    EXPECT_EQ(Changes, 2);
}

TEST_F(FraTextTest, CtrlMinusTypesTheConditionalHyphen)
{
    Text->MmText->setFocus();
    Text->MmText->moveCursor(QTextCursor::End);
    QTest::keyClick(Text->MmText, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Text->MmText->toPlainText(), QStringLiteral("Hallo¦"));
    EXPECT_EQ(Field->Text, QStringLiteral("Hallo¦"));
    // Without Ctrl the key has to remain an ordinary hyphen.
    QTest::keyClick(Text->MmText, Qt::Key_Minus);
    EXPECT_EQ(Field->Text, QStringLiteral("Hallo¦-"));
    Click(Text->BtnTrennstelle);
    EXPECT_EQ(Field->Text, QStringLiteral("Hallo¦-¦"));
}

TEST_F(FraTextTest, SymbolOnAPlainFontOpensOnWingdingsAndTakesItsFace)
{
    Field->InheritFont = true;
    Load();
    ASSERT_EQ(Field->GetFontInfo().Name(), QStringLiteral("Arial"));
    // Two answers are queued before the click: this one for the symbol dialog, the next for the
    // question whether to change the font.
    ExpectModal([](QDialog* modal) {
        auto* dialog = qobject_cast<TDlgSonderzeichen*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Symbol einfügen:"));
        EXPECT_EQ(dialog->FontName(), Wingdings);
        // The filter is a bit set with one bit per font class; here only the symbol class is
        // allowed.
        EXPECT_EQ(dialog->ClassFilter(), TFontClasses(1u << fcSymbol));
        EXPECT_FALSE(dialog->GBFontFamilies->Enabled());
        EXPECT_FALSE(dialog->BtnAllFamilies->isEnabled());
        EXPECT_TRUE(dialog->CBFontname->isEnabled());
        EXPECT_EQ(dialog->CBFontname->Text(), Wingdings);
        EXPECT_EQ(dialog->HelpContext(), SymbolHelpContext);
        // The list displays code 0xFC as the check mark U+2714, but the field later receives 0xFC
        // itself. In an ordinary font that code is the letter ü, which is why the face has to
        // change along with the text.
        EXPECT_EQ(dialog->CharListBox1->CharText(0xFC), QString(QChar(0x2714)));
        dialog->CharListBox1->SetSelectedChar(0xFC);
        SaveGrab(dialog, QStringLiteral("sonderzeichen_symbol"));
        Click(dialog->BtnInsert);
    });
    ExpectModal([](QDialog* question) {
        EXPECT_EQ(question->windowTitle(), QStringLiteral("Schriftart geändert ..."));
        question->done(mrYes);
    });
    Text->MmText->moveCursor(QTextCursor::End);
    Click(Text->BtnFSSymbole);
    Settle();
    // Agreeing ends the inheritance: a field that follows its parent's font could not keep a face
    // of its own.
    EXPECT_FALSE(Field->InheritFont);
    EXPECT_EQ(Field->Font.Name(), Wingdings);
    EXPECT_EQ(Field->Text, QStringLiteral("Hallo") + QChar(0xFC));
    EXPECT_EQ(Text->MemoFontName(), Wingdings);
    EXPECT_EQ(Text->MmText->font().family(), Wingdings);
    EXPECT_TRUE(Schrift->RBFontDefined->isChecked());
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Text->StepPending()) << "the insertion is announced once, not again later";

    // Declining the other face keeps the field's font.
    Field->InheritFont = true;
    // Loading again brings the frames back to the inherited font after the first part switched
    // them to Wingdings.
    Load();
    ExpectModal([](QDialog* modal) {
        static_cast<TDlgSonderzeichen*>(modal)->CharListBox1->SetSelectedChar(0x4A);
        modal->done(mrOk);
    });
    ExpectModal([](QDialog* question) { question->done(mrNo); });
    Click(Text->BtnFSSymbole);
    Settle();
    EXPECT_TRUE(Field->InheritFont);
    EXPECT_EQ(Text->MemoFontName(), QStringLiteral("Arial"));

    // Cancelled: nothing happens.
    const QString before = Field->Text;
    ExpectModal([](QDialog* modal) { modal->done(mrCancel); });
    Click(Text->BtnFSSonderzeichen);
    Settle();
    EXPECT_EQ(Field->Text, before);
}

TEST_F(FraTextTest, QuickFontButtons)
{
    Field->InheritFont = true;
    Load();
    EXPECT_TRUE(Text->BtnFSFett->isEnabled());
    EXPECT_FALSE(Text->BtnFSFett->Down());
    // A style button on an inherited font first has to give the field a font of its own, so one
    // click changes both the inheritance and the style, and the font frame follows.
    Click(Text->BtnFSFett);
    EXPECT_FALSE(Field->InheritFont);
    EXPECT_TRUE(Field->Font.GetBold());
    EXPECT_TRUE(Text->BtnFSFett->Down());
    EXPECT_TRUE(Schrift->RBFontDefined->isChecked());
    // Read right after the click, so the notice comes without the typing delay.
    EXPECT_EQ(Changes, 1);
    Click(Text->BtnFSKursiv);
    EXPECT_TRUE(Field->Font.GetItalic());
    Click(Text->BtnFSNormal);
    EXPECT_FALSE(Field->Font.GetBold());
    EXPECT_FALSE(Field->Font.GetItalic());
    Click(Text->BtnFSBereichSchrift);
    EXPECT_TRUE(Field->InheritFont);
    EXPECT_TRUE(Schrift->RBFontParent->isChecked());

    // A family without a plain style: "Fett" is disabled and "Normal" keeps the bold bit.
    Field->InheritFont = false;
    Field->Font.SetName(dialogstest::BoldOnly);
    Field->Font.SetBold(true);
    Field->Font.SetItalic(true);
    Load();
    EXPECT_FALSE(Text->BtnFSFett->isEnabled());
    EXPECT_FALSE(Text->BtnFSKursiv->isEnabled());
    // Normal clears only what the family can do without: italic goes, but bold remains because
    // there is no plain face to fall back to.
    Click(Text->BtnFSNormal);
    EXPECT_TRUE(Field->Font.GetBold());
    EXPECT_FALSE(Field->Font.GetItalic());
}

TEST_F(FraTextTest, SeparatorEditOpensTheDialogWithoutFontChoice)
{
    // The separator edit sits on the page of the form filling direction, so that direction must be
    // loaded first.
    Field->Layout->Orientation = toFillShape;
    Load();
    Infos->EdtLFChars->setText(QStringLiteral("Þ"));
    Infos->EdtLFChars->end(false);
    ExpectModal([](QDialog* modal) {
        auto* dialog = static_cast<TDlgSonderzeichen*>(modal);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Sonderzeichen einfügen:"));
        // The separator is stored as plain text with no font of its own, so the dialog may offer
        // characters but no other face.
        EXPECT_FALSE(dialog->CBFontname->isEnabled());
        EXPECT_FALSE(dialog->GBFontFamilies->Enabled());
        EXPECT_FALSE(dialog->BtnAllFamilies->isEnabled());
        EXPECT_EQ(dialog->HelpContext(), SonderzeichenHelpContext);
        dialog->CharListBox1->SetSelectedChar(0xB7);
        dialog->done(mrOk);
    });
    Click(Infos->BtnSonderzeichen);
    Settle();
    // The Þ in the edit is stored as a space, and code 0xB7, the middle dot, is inserted behind
    // it.
    EXPECT_EQ(Field->Layout->LineBreakText, QStringLiteral(" ·"));
}

TEST_F(FraTextTest, AllClassesLeaveFacesWithoutClassOut)
{
    // One dialog instance is shared, so Prepare must set its state before use, and the test hides
    // it again at the end.
    TDlgSonderzeichen& dialog = TDlgSonderzeichen::GetInstance();
    dialog.Prepare(QStringLiteral("Liberation Serif"), false, true);
    // The filter starts with the class of the given face, so the list holds only matching fonts at
    // first.
    EXPECT_EQ(dialog.ClassFilter(), TFontClasses(1u << fcRoman));
    EXPECT_EQ(dialog.CBFontname->Items().Strings(), QStringList({ QStringLiteral("Liberation Serif") }));
    dialog.show();
    Settle();
    Click(dialog.BtnAllFamilies);
    // 126 is 2+4+8+16+32+64, that is bits 1 to 6. Bit 0, for faces without a class, stays off even
    // though the button asks for all families.
    EXPECT_EQ(dialog.ClassFilter(), 126);
    EXPECT_FALSE(dialog.CBClasses[0]->Checked());
    EXPECT_TRUE(dialog.CBClasses[6]->Checked());
    const QStringList listed = dialog.CBFontname->Items().Strings();
    EXPECT_FALSE(listed.contains(NoClass));
    EXPECT_TRUE(listed.contains(Wingdings));
    EXPECT_TRUE(listed.contains(dialogstest::Mono));
    // Another face in the list shows its characters.
    dlgtest::Choose(dialog.CBFontname, int(listed.indexOf(dialogstest::Mono)));
    EXPECT_EQ(dialog.FontName(), dialogstest::Mono);
    EXPECT_EQ(dialog.CharListBox1->FontName(), dialogstest::Mono);
    dialog.hide();
}

TEST_F(FraTextTest, InsertIntoRichEditSetsTheFace)
{
    auto* edit = new TMyRichEdit(Host());
    edit->setGeometry(0, 0, 300, 100);
    edit->show();
    edit->SetText(QStringLiteral("ab"));
    // Places the cursor between the two letters, so that the result shows the symbol was inserted
    // there and not appended.
    edit->SetSelStart(1);
    ExpectModal([](QDialog* modal) {
        auto* dialog = static_cast<TDlgSonderzeichen*>(modal);
        EXPECT_EQ(dialog->FontName(), Wingdings);
        EXPECT_TRUE(dialog->CBFontname->isEnabled());
        dialog->CharListBox1->SetSelectedChar(0xFC);
        dialog->done(mrOk);
    });
    EXPECT_EQ(TDlgSonderzeichen::InsertIntoRichEdit(edit, true), mrOk);
    EXPECT_EQ(edit->Text(), QStringLiteral("a") + QChar(0xFC) + QStringLiteral("b"));
    edit->SetSelStart(1);
    edit->SetSelLength(1);
    EXPECT_EQ(edit->SelAttributes().Name(), Wingdings);
    // The letter before the symbol must keep its face: the new one applies to the inserted
    // character, not to the text around it.
    edit->SetSelStart(0);
    edit->SetSelLength(1);
    EXPECT_NE(edit->SelAttributes().Name(), Wingdings);
}

} // namespace
