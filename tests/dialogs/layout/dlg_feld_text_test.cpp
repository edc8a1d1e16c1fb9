// The text field dialog: merge placeholders inserted, protected and removed whole in the
// merge editor, the merge tool bars following the data source, record navigation, the text
// kind following the text page, the effects frame's character count and the half-second step
// on close.
#include "dialogs/layout/dlg_feld_text.h"

#include "base/help_viewer.h"
#include "base/my_graphics.h"
#include "controls/num_edit.h"
#include "controls/prompt_edit.h"
#include "controls/rich_edit.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_text_effekte.h"
#include "tests/dialogs/layout/text_dialogs_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace dlgtest;

namespace {

// Runs the shared dialog as a user would, with key events, button clicks and menu actions, then
// looks in three places: the editor's text, the field being edited, and the position or filter of
// the merge data. SetUp supplies two records, Open binds a field to the dialog and shows it, and a
// run ends with one of the frame's buttons or directly with Close. Merge text and text kind reach
// the field while the dialog is still open, so cancelling has to put old values back. The
// placeholder is nine UTF-16 units long, two marks and seven letters, and the caret positions in
// the tests are counted from that.
const QString Placeholder = QStringLiteral("\u00BBVorname\u00AB");

class DlgFeldTextTest : public TDlgFeldTest {
public:
    void SetUp() override
    {
        TDlgFeldTest::SetUp();
        // Filtered positions count from zero, so position 0 is Anna and position 1 is Bernd, while
        // the record box of the dialog shows 1 and 2. The navigation test depends on this order
        // and on there being exactly two records.
        SetMergeData({ QStringLiteral("Vorname"), QStringLiteral("Name") },
            { { QStringLiteral("Anna"), QStringLiteral("Berg") },
                { QStringLiteral("Bernd"), QStringLiteral("Acker") } });
    }
    void TearDown() override
    {
        TDlgFeldTest::TearDown();
        // Emptied after the base teardown, so that field names and records do not stay behind in
        // the fixture's merge data once the test is over.
        SetMergeData({}, {});
    }

    // The returned reference is to a shared instance, so a second Open in the same test works on
    // the same dialog unless FreeFeldDialogs ran in between. The dialog keeps working on the field
    // passed here, which therefore has to stay alive until Close.
    TDlgFeldText& Open(TFeldText* field, int tab = 0)
    {
        TDlgFeldText& dialog = TDlgFeldText::Instance();
        dialog.Prepare(field, &Preview, tab);
        Show(dialog);
        return dialog;
    }
};

// Whether [start, start + length) of the edit is uniformly protected and underlined.
struct TRunLook {
    bool Protected;
    bool Underlined;
};
// Selects the run, reads its attributes and collapses the selection at the end of the run, so the
// caret has moved after the call. A run that is only partly protected or underlined gives false,
// because the matching consistency bit is missing; for a single character false simply means
// plain.
TRunLook LookOf(TMyRichEdit* edit, int start, int length)
{
    edit->SetSelStart(start);
    edit->SetSelLength(length);
    TTextAttributes2& attributes = edit->SelAttributes();
    const uint16_t consistent = attributes.ConsistentAttributes();
    // Both values are copied out before the selection changes again, as the attributes are a
    // reference obtained from the edit and describe its current selection.
    TRunLook look { attributes.Protected() && (consistent & caProtected),
        (attributes.Style() & esUnderline) && (consistent & caUnderline) };
    edit->SetSelStart(start + length);
    return look;
}

} // namespace

// Covers the path from the menu action to the field. The placeholder's protection and underline
// must not spread to what is typed next, or the following text would become part of the
// placeholder.
TEST_F(DlgFeldTextTest, InsertedPlaceholderIsProtectedAndTypingAfterItIsPlain)
{
    auto field = MakeTextField(*this);
    field->TextKind = tkMerge;
    TDlgFeldText& dialog = Open(field.get());
    ASSERT_EQ(dialog.PCText->currentIndex(), TDlgFeldText::TextPageSerie);
    TMyRichEdit* edit = dialog.RESDText;
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(edit, QStringLiteral("Hallo "));
    ASSERT_EQ(dialog.PMFields->actions().size(), 2);
    EXPECT_EQ(dialog.PMFields->actions().at(0)->text(), QStringLiteral("Vorname"));
    dialog.PMFields->actions().at(0)->trigger();
    controlstest::Settle();
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Hallo ") + Placeholder + QStringLiteral("x"));
    EXPECT_EQ(field->MergeText, edit->Text()) << "the text reached the field at once";
    // "Hallo " takes positions 0 to 5, so the placeholder fills 6 to 14 and the typed x stands at
    // 15.
    const TRunLook placeholder = LookOf(edit, 6, 9);
    EXPECT_TRUE(placeholder.Protected);
    EXPECT_TRUE(placeholder.Underlined);
    const TRunLook typed = LookOf(edit, 15, 1);
    EXPECT_FALSE(typed.Protected);
    EXPECT_FALSE(typed.Underlined);
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_text_seriendruck"));
    Close(dialog);
}

// In "ab»Vorname«cd" the opening mark is at 2, the letters at 3 to 9 and the closing mark at 10.
// Caret 11 is therefore just behind the placeholder, 2 just before it, and 5 between its o and r.
// A key that touches it removes all nine units; a letter typed inside takes their place, giving
// "abzcd". The last case shows that ordinary text still goes one character at a time.
TEST_F(DlgFeldTextTest, KeysRemoveWholePlaceholdersAndTypingInFrontStaysOutside)
{
    auto field = MakeTextField(*this);
    field->TextKind = tkMerge;
    field->MergeText = QStringLiteral("ab") + Placeholder + QStringLiteral("cd");
    TDlgFeldText& dialog = Open(field.get());
    TMyRichEdit* edit = dialog.RESDText;
    const struct {
        const char* Name;
        int Caret;
        Qt::Key Key;
        const char* Expected;
    } cases[] = {
        { "Backspace after the closing mark", 11, Qt::Key_Backspace, "abcd" },
        { "Delete before the opening mark", 2, Qt::Key_Delete, "abcd" },
        { "Delete inside", 5, Qt::Key_Delete, "abcd" },
        { "a letter inside", 5, Qt::Key_Z, "abzcd" },
        { "plain Backspace", 1, Qt::Key_Backspace, "b\u00BBVorname\u00ABcd" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        field->MergeText = QStringLiteral("ab") + Placeholder + QStringLiteral("cd");
        // The previous case has changed both the editor and the field, so the field's text is set
        // anew and loaded into the editor before the caret is placed.
        dialog.LoadControls();
        edit->setFocus(Qt::OtherFocusReason);
        edit->SetSelStart(c.Caret);
        QTest::keyClick(edit, c.Key);
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.Expected));
        EXPECT_EQ(field->MergeText, edit->Text());
    }

    // Typing in front of a placeholder is not absorbed by it.
    field->MergeText = QStringLiteral("ab") + Placeholder + QStringLiteral("cd");
    dialog.LoadControls();
    edit->SetSelStart(2);
    QTest::keyClicks(edit, QStringLiteral("y"));
    EXPECT_EQ(edit->Text(), QStringLiteral("aby") + Placeholder + QStringLiteral("cd"));
    // The y took position 2 and pushed the placeholder to 3 to 11. Checking both runs shows that
    // the letter stayed plain and that the marking moved along with the placeholder.
    EXPECT_FALSE(LookOf(edit, 2, 1).Protected);
    EXPECT_TRUE(LookOf(edit, 3, 9).Protected);

    // Ctrl+Z brings a removed placeholder back, marked again.
    field->MergeText = QStringLiteral("ab") + Placeholder + QStringLiteral("cd");
    dialog.LoadControls();
    edit->SetSelStart(11);
    QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_EQ(edit->Text(), QStringLiteral("abcd"));
    // Undo has to restore more than the characters: without the protection the next key could cut
    // into the placeholder, and without the update of the field its text would stay at "abcd".
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("ab") + Placeholder + QStringLiteral("cd"));
    EXPECT_TRUE(LookOf(edit, 2, 9).Protected);
    EXPECT_EQ(field->MergeText, edit->Text());
    Close(dialog);
}

// The two bars depend on different things. Inserting needs field names, moving through records
// needs at least one record that passes the filter, so the second half supplies a name but filters
// its single record away.
TEST_F(DlgFeldTextTest, MergeBarsFollowTheDataSource)
{
    auto field = MakeTextField(*this);
    {
        SetMergeData({}, {});
        TDlgFeldText& dialog = Open(field.get());
        EXPECT_FALSE(dialog.TBSerDruck1->isEnabled()) << "no field names: nothing to insert";
        EXPECT_FALSE(dialog.TBSerDruck2->isEnabled());
        Close(dialog);
    }
    {
        FreeFeldDialogs(); // a fresh dialog is activated at once on the offscreen platform
        SetMergeData({ QStringLiteral("Vorname") }, { { QStringLiteral("Anna") } });
        TSeriendruckInfo& info = fieldtest::FixtureMerge();
        info.Conditions[0].Field = 0;
        info.Conditions[0].Comparison = fcGleich;
        info.Conditions[0].Value = QStringLiteral("Niemand");
        // The condition compares field 0 with a value the single record does not have. The count
        // is asserted first, since the check on the second bar says nothing unless the filter
        // really left zero records.
        info.ApplyFilterAndSort();
        ASSERT_EQ(info.GetFilteredCount(), 0);
        TDlgFeldText& dialog = Open(field.get());
        EXPECT_TRUE(dialog.TBSerDruck1->isEnabled());
        EXPECT_FALSE(dialog.TBSerDruck2->isEnabled()) << "no record passes the filter";
        Close(dialog);
    }
}

TEST_F(DlgFeldTextTest, NavigationStopsAtTheEndsAndIgnoresRecordsOutside)
{
    auto field = MakeTextField(*this);
    field->TextKind = tkMerge;
    field->MergeText = Placeholder;
    TDlgFeldText& dialog = Open(field.get());
    const TSeriendruckInfo& info = fieldtest::FixtureMerge();
    EXPECT_FALSE(dialog.TBSDFirst->isEnabled());
    EXPECT_FALSE(dialog.TBSDPrev->isEnabled());
    EXPECT_TRUE(dialog.TBSDNext->isEnabled());
    dialog.TBSDLast->click();
    EXPECT_EQ(info.GetFilteredPosition(), 1);
    EXPECT_FALSE(dialog.TBSDNext->isEnabled());
    EXPECT_FALSE(dialog.TBSDLast->isEnabled());
    EXPECT_TRUE(dialog.TBSDFirst->isEnabled());
    EXPECT_EQ(dialog.NESDRecNo->text(), QStringLiteral("2"));

    // 0 is no record: the current one stays and its number shows again.
    dialog.NESDRecNo->setFocus(Qt::TabFocusReason);
    controlstest::Settle();
    // Ctrl+A makes the typed 0 replace the shown 2 instead of being added to it. Moving the focus
    // to the merge editor then ends the input, which is when the number is judged.
    QTest::keyClick(dialog.NESDRecNo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.NESDRecNo, QStringLiteral("0"));
    dialog.RESDText->setFocus(Qt::TabFocusReason);
    controlstest::Settle();
    EXPECT_EQ(info.GetFilteredPosition(), 1);
    EXPECT_EQ(dialog.NESDRecNo->text(), QStringLiteral("2"));

    // The merge preview shows the record's values; the record is the layout's, kept on cancel.
    EXPECT_EQ(field->GetTreeCaption(), Placeholder);
    // Leaving the edit mode switches the placeholders off, and the field's caption changes from
    // the placeholder to the value of position 1, Bernd. Cancelling afterwards does not move the
    // record back.
    dialog.TBSDEditMode->click();
    EXPECT_FALSE(info.ShowPlaceholders);
    EXPECT_EQ(field->GetTreeCaption(), QStringLiteral("Bernd"));
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
    EXPECT_EQ(info.GetFilteredPosition(), 1);
}

// The dialog shows and moves the merge of the sheet its field lies on, not that of the sheet the
// program shows.
TEST_F(DlgFeldTextTest, NavigatesTheMergeOfItsFieldsSheet)
{
    // Declared before the field, so the field is destroyed first and does not outlive the sheet
    // area it was built on.
    TLayoutKarte other;
    other.SetCardType(4);
    TSeriendruckInfo& merge = other.Merge();
    merge.SetOwnFieldNames({ QStringLiteral("Ort") });
    for (const char* town : { "Bonn", "Celle", "Daun" }) {
        merge.AddRecord();
        // AddRecord appends, so the new record's index is the count less one: Bonn gets 0, Celle 1
        // and Daun 2. Going to the last record must then give position 2 and show 3.
        merge.SetFieldValue(merge.GetRecordCount() - 1, 0, QString::fromLatin1(town));
    }
    merge.SourceKind = skOwnFile;
    merge.ApplyFilterAndSort();
    merge.SetFilteredPosition(0);
    auto field = std::make_unique<TFeldText>(other.GetBereich(0, 0), &Preview, 200, 300);
    field->Width = 800;
    field->Height = 200;
    field->TextKind = tkMerge;
    field->MergeText = QStringLiteral("\u00BBOrt\u00AB");
    // The flags are cleared by hand because this field does not come from MakeTextField; the
    // dialog is to meet it as an existing, unchanged field.
    field->IsNew = false;
    field->Dirty = false;
    field->ResizePending = false;
    field->Recalc();
    field->TreeNode = Tree.AddNode(nullptr, field.get(), nullptr);

    TDlgFeldText& dialog = Open(field.get());
    ASSERT_EQ(dialog.PMFields->actions().size(), 1);
    EXPECT_EQ(dialog.PMFields->actions().at(0)->text(), QStringLiteral("Ort"));
    dialog.TBSDLast->click();
    EXPECT_EQ(merge.GetFilteredPosition(), 2);
    EXPECT_EQ(dialog.NESDRecNo->text(), QStringLiteral("3"));
    dialog.TBSDEditMode->click();
    EXPECT_FALSE(merge.ShowPlaceholders);
    EXPECT_EQ(field->GetTreeCaption(), QStringLiteral("Daun"));
    // The other half of the check: a dialog that moved the wrong merge would leave position 0 or
    // turn the placeholders off here.
    const TSeriendruckInfo& programs = fieldtest::FixtureMerge();
    EXPECT_EQ(programs.GetFilteredPosition(), 0) << "the fixture's sheet keeps its record";
    EXPECT_TRUE(programs.ShowPlaceholders);
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldTextTest, TextPageSetsTheTextKindAtOnceAndCancelRestoresIt)
{
    auto field = MakeTextField(*this);
    TDlgFeldText& dialog = Open(field.get());
    EXPECT_EQ(dialog.PCText->currentIndex(), TDlgFeldText::TextPageFix);
    dialog.PCText->setCurrentIndex(TDlgFeldText::TextPageSerie);
    // The kind changes with the page, before anything is applied. That is why the discard at the
    // end has to restore tkFixed explicitly, and why the frame must already report a change.
    EXPECT_EQ(field->TextKind, tkMerge);
    EXPECT_TRUE(dialog.Buttons()->Changed());
    EXPECT_EQ(dialog.PnSchrift->parentWidget(), dialog.TSSerDruck)
        << "the quick font buttons follow the page";
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
    EXPECT_EQ(field->TextKind, tkFixed);
}

TEST_F(DlgFeldTextTest, CountButtonsSeeAtLeastFourCharacters)
{
    // Spaces are not counted and the result is raised to at least four: "a b c" has three letters
    // and gives 4, "x" gives 4, and "Hallo Welt" has ten characters with one space and gives 9.
    EXPECT_EQ(TextFieldCharCount(QStringLiteral("a b c")), 4);
    EXPECT_EQ(TextFieldCharCount(QStringLiteral("x")), 4);
    EXPECT_EQ(TextFieldCharCount(QStringLiteral("Hallo Welt")), 9);
    auto field = MakeTextField(*this);
    TDlgFeldText& dialog = Open(field.get());
    dialog.MmFixText->setPlainText(QStringLiteral("a b c"));
    ASSERT_TRUE(dialog.FraSchriftEffekte->OnGetCharCount);
    EXPECT_EQ(dialog.FraSchriftEffekte->OnGetCharCount(nullptr), 4);
    Close(dialog);
}

// Backspace after an emoji sequence takes the whole sequence, in either editor; after a vowel
// sign or an accent it takes one code point, as before.
TEST_F(DlgFeldTextTest, BackspaceTakesAWholeEmojiSequence)
{
    struct TCase {
        const char* Name;
        QString Typed;
        QString Left;
    };
    // The family is three emoji held together by two joiners, the flag a pair of regional
    // indicators, the thumb an emoji with a skin tone modifier, and the heart a character with a
    // variation selector. Those go in one press. In the last two cases the base letter has to
    // remain, because a user corrects a wrong sign or accent without retyping the letter.
    const TCase cases[] = {
        { "family", QStringLiteral("Hallo \U0001F468\u200D\U0001F469\u200D\U0001F467"), QStringLiteral("Hallo ") },
        { "flag", QStringLiteral("Gru\u00DF \U0001F1E9\U0001F1EA"), QStringLiteral("Gru\u00DF ") },
        { "skin_tone", QStringLiteral("Super \U0001F44D\U0001F3FD"), QStringLiteral("Super ") },
        { "heart", QStringLiteral("Liebe \u2764\uFE0F"), QStringLiteral("Liebe ") },
        { "single_emoji", QStringLiteral("Party \U0001F389"), QStringLiteral("Party ") },
        { "vowel_sign", QStringLiteral("\u0926\u093F"), QStringLiteral("\u0926") },
        { "accent", QStringLiteral("Cafe\u0301"), QStringLiteral("Cafe") },
    };
    auto field = MakeTextField(*this);
    TDlgFeldText& dialog = Open(field.get());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        dialog.MmFixText->setPlainText(c.Typed);
        dialog.MmFixText->moveCursor(QTextCursor::End);
        dialog.MmFixText->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(dialog.MmFixText, Qt::Key_Backspace);
        EXPECT_EQ(dialog.MmFixText->toPlainText(), c.Left);
    }
    // The merge editor is a different widget with key handling for placeholders of its own, so the
    // longest sequence is repeated there.
    dialog.PCText->setCurrentIndex(TDlgFeldText::TextPageSerie);
    TMyRichEdit* merge = dialog.RESDText;
    merge->setPlainText(cases[0].Typed);
    merge->moveCursor(QTextCursor::End);
    merge->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(merge, Qt::Key_Backspace);
    EXPECT_EQ(merge->toPlainText(), cases[0].Left);
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldTextTest, PendingStepNeverReachesACancelledFieldAndRunsOnApply)
{
    for (const int result : { mrNo, mrYes }) {
        SCOPED_TRACE(result == mrYes ? "Übernehmen" : "Verwerfen");
        FreeFeldDialogs();
        auto field = MakeTextField(*this);
        field->IsNew = true;
        TDlgFeldText& dialog = Open(field.get());
        dialog.MmFixText->setFocus(Qt::OtherFocusReason);
        dialog.MmFixText->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog.MmFixText, QStringLiteral("!"));
        // Without a step waiting at this moment the rest would pass trivially, as there would be
        // nothing to cancel or to run.
        ASSERT_TRUE(dialog.StepPending());
        // Counted after typing, so the comparison covers just what the discard itself causes.
        const int changesBefore = Preview.Changes;
        (result == mrYes ? dialog.Buttons()->BtnUebernehmen : dialog.Buttons()->BtnVerwerfen)->Click();
        Close(dialog);
        EXPECT_FALSE(dialog.StepPending());
        if (result == mrYes) {
            EXPECT_EQ(field->Text, QStringLiteral("Hallo!"));
        } else {
            EXPECT_EQ(field->Text, QStringLiteral("Hallo"));
            EXPECT_EQ(Preview.Changes, changesBefore);
        }
        field.reset(); // the caller frees a cancelled new field
        // Longer than the half-second step, and after the field was freed: a step that survived
        // the close would fire now and touch a dead field.
        QTest::qWait(700);
    }
}

TEST(DlgFeldTextHelp, TopicsOfTheTextDialogsHavePagesOfTheirOwn)
{
    QStringList opened;
    HelpViewer().SetHelpFolder(QString());
    HelpViewer().SetOpener([&](const QUrl& url) {
        opened << url.fileName();
        return true;
    });
    for (const int context : { 141, 152, 259 })
        EXPECT_TRUE(HelpViewer().DisplayHelpByContext(context));
    EXPECT_EQ(opened,
        QStringList({ QStringLiteral("textfeld.htm"), QStringLiteral("textfeld_text.htm"),
            QStringLiteral("mengentext.htm") }));
    // The viewer outlives this test while the opener above refers to the local list, so it is
    // replaced before that list goes out of scope.
    HelpViewer().SetOpener([](const QUrl&) { return true; });
}

// Escape after typing discards the text, and with it what showed the typed text: the field
// inspector's caption and the glyphs the page view laid out meanwhile.
TEST_F(DlgFeldTextTest, EscapeAfterTypingDiscardsTheTextWhereverItShows)
{
    auto field = MakeTextField(*this);
    TDlgFeldText& dialog = Open(field.get());
    dialog.MmFixText->setFocus(Qt::OtherFocusReason);
    dialog.MmFixText->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog.MmFixText, QStringLiteral(" Welt"));
    // The layout after the pause in typing runs.
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return fieldtest::TFakeTree::Of(field->TreeNode).Caption == QStringLiteral("Hallo Welt"); },
        30000));
    QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
    TMyGraphics graphics(&page, false, true);
    field->EnsurePlainCharPaths(graphics); // as the page view paints meanwhile
    // Makes sure that glyphs exist before Escape, otherwise the null check at the end would hold
    // without anything having been dropped.
    ASSERT_NE(field->CharPaths, nullptr);
    QTest::keyClick(dialog.MmFixText, Qt::Key_Escape);
    controlstest::Settle();
    EXPECT_EQ(dialog.ModalResult(), mrNo) << "ended as by \"Verwerfen\"";
    EXPECT_FALSE(Close(dialog));
    EXPECT_EQ(field->Text, QStringLiteral("Hallo"));
    EXPECT_EQ(fieldtest::TFakeTree::Of(field->TreeNode).Caption, QStringLiteral("Hallo"));
    EXPECT_EQ(field->CharPaths, nullptr) << "the glyphs of the discarded text are laid out anew";
}

// The frame's buttons are in the focus chain, and Return applies from an input as "Übernehmen"
// does, or clicks the button that has the focus.
TEST_F(DlgFeldTextTest, TheKeyboardReachesTheFrameButtonsAndReturnApplies)
{
    for (const bool tabToButton : { false, true }) {
        SCOPED_TRACE(tabToButton ? "Tab to Übernehmen, Return" : "Return in the input");
        FreeFeldDialogs();
        auto field = MakeTextField(*this);
        TDlgFeldText& dialog = Open(field.get(), TDlgFeldText::TabLageGroesse);
        // The input takes a tenth of the field's unit: 70 typed here is stored as a width of 700.
        TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("70"));
        if (tabToButton) {
            TImgSpeedBtn* apply = dialog.Buttons()->BtnUebernehmen;
            // The limit turns a broken focus chain into a failed assertion instead of an endless
            // loop.
            for (int i = 0; i < 80 && QApplication::focusWidget() != apply; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), apply) << "Tab never reached \"Übernehmen\"";
            const QImage focused = apply->grab().toImage();
            apply->clearFocus();
            EXPECT_NE(focused, apply->grab().toImage()) << "the focus shows";
            // The focus was taken away just for the second picture. It has to return, because
            // Return is sent to whichever widget has the focus.
            apply->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        controlstest::Settle();
        EXPECT_EQ(dialog.ModalResult(), mrYes);
        EXPECT_TRUE(Close(dialog));
        EXPECT_EQ(field->Width, 700);
    }
}

// The editor asks where the cursor stands at every blink. With a paragraph of a million
// characters pasted the dialog stands idle at about the cost of a short one (before, each blink
// worked the whole paragraph out anew: half a core). Compared within the test, in the processor
// time of the same idle wait.
TEST_F(DlgFeldTextTest, IdleDialogWithAMillionCharacterParagraphCostsWhatAShortOneCosts)
{
    auto field = MakeTextField(*this);
    TDlgFeldText& dialog = Open(field.get());
    dialog.MmFixText->setFocus(Qt::OtherFocusReason);
    // The lower bound keeps the waits useful where the platform reports a very short flash time or
    // none.
    const int blinkMs = std::max(QApplication::cursorFlashTime(), 200);
    const auto idle = [&](const QString& text) {
        dialog.MmFixText->selectAll();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(dialog.MmFixText, Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(blinkMs); // the field's own step after typing
        const qint64 start = testsupport::ProcessCpuNs();
        QTest::qWait(3 * blinkMs);
        return testsupport::ProcessCpuNs() - start;
    };
    QString words;
    while (words.size() < 1'000'000)
        words += QStringLiteral("Herzliche Grüße ");
    const qint64 shortCost = idle(words.left(2'000));
    // The phrase has 16 UTF-16 units, so the loop ends at exactly 1,000,000 after 62,500 rounds,
    // and the short text is 125 of them. The document counts one character more than was pasted,
    // its final paragraph end.
    const qint64 longCost = idle(words);
    EXPECT_EQ(dialog.MmFixText->document()->characterCount(), words.size() + 1);
    // The limit is three times the short cost plus 20 ms, the costs being in nanoseconds. With a
    // short cost of 4 ms the long text may take up to 32 ms; the fixed part keeps tiny
    // measurements from failing by noise.
    EXPECT_LT(longCost, 3 * shortCost + 20'000'000) << "short " << shortCost / 1000 << " µs, long " << longCost / 1000 << " µs";
    dialog.MmFixText->clear();
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}
