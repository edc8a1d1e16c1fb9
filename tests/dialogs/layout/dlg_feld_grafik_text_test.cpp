// The graphic-text field dialog: the random values and character count of the dancing
// characters, the lists on their page, the single-line directions and their hint, the angle
// input, the limits of the offsets, new and changed graphic fonts through the editor, and the
// delayed layout of typed text, also when the dialog closes before it ran.
#include "dialogs/layout/dlg_feld_grafik_text.h"

#include "base/random.h"
#include "controls/check_boxes.h"
#include "controls/hint_window.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "dialogs/layout/dlg_feld_grafik_text_core.h"
#include "dialogs/layout/fra_tanzende_zeichen.h"
#include "dialogs/layout/fra_text_lists.h"
#include "document/text_info.h"
#include "tests/dialogs/layout/grafik_text_test_support.h"

#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

using namespace dlgtest;

namespace {

// White space and line breaks are left out of the count and the result is raised to four: "a\tb c"
// has three printable characters and gives 4, "Zwei\r\nZeilen" has 4 + 6 and gives 10. This number
// decides how many values the list button on the dancing characters page produces.
TEST(GrafikTextRules, CountTextCharactersCountsPrintableCharactersButAtLeastFour)
{
    const struct {
        const char* Text;
        int Count;
    } rows[] = {
        { "abc", 4 },
        { "Hallo Katze", 10 }, // the space does not count
        { "  Hallo Katze  ", 10 },
        { "Zwei\r\nZeilen", 10 },
        { "", 4 },
        { "a\tb c", 4 },
        { "Grußkarte", 9 },
    };
    // Decoded from UTF-8 first, so the ß in "Grußkarte" is one character and not two bytes: the
    // result is 9, not 10.
    for (const auto& row : rows)
        EXPECT_EQ(CountTextCharacters(QString::fromUtf8(row.Text)), row.Count) << row.Text;
}

// Keeps the font editor function aside while tests put their own in its place, and gives them
// helpers to open the shared dialog and to type into its memo. Tests work on a field of their own,
// but the dialog, the hint window and the font pool carry over from one test to the next.
class DlgFeldGrafikTextTest : public TDlgFeldTest {
protected:
    void SetUp() override
    {
        TDlgFeldTest::SetUp();
        m_editor = TDlgFeldGrafikText::FontEditor();
    }
    void TearDown() override
    {
        // The replacements capture local variables of the test by reference, so they must not stay
        // installed after the test body has ended.
        TDlgFeldGrafikText::FontEditor() = m_editor;
        // One hint window serves the whole program; a hint left open would still name a control of
        // this test in the next one.
        GlobalHintWindow().HideHint();
        TDlgFeldTest::TearDown();
    }

    // Opens the dialog on the field and shows it.
    TDlgFeldGrafikText& Open(TFeldGrafikText* field, int tab)
    {
        // The same object on each call, unless the dialogs are freed in between, so a second Open
        // points an earlier reference at the new field.
        TDlgFeldGrafikText& dialog = TDlgFeldGrafikText::Instance();
        dialog.Prepare(field, &Preview, tab);
        Show(dialog);
        return dialog;
    }

    // Types into the memo as the user does.
    static void TypeText(TDlgFeldGrafikText& dialog, const QString& text)
    {
        dialog.MmText->setFocus(Qt::OtherFocusReason);
        // The keys go in at the cursor or replace a selection: after selectAll() the typed word
        // becomes the whole text.
        QTest::keyClicks(dialog.MmText, text);
    }

private:
    TDlgFeldGrafikText::TFontEditor m_editor;
};

} // namespace

TEST_F(DlgFeldGrafikTextTest, OpensWithTheFieldsSettingsOnSixTabs)
{
    auto field = MakeGraphicTextField(*this);
    // Stored in tenths of the unit shown: 155 appears as 15.5 in the size input.
    field->CharHeight = 155;
    // The alignment is a number in the field: 2 gives right here, and 0 gives left in the next
    // test.
    field->TextInfo->NewHorzAlignment = 2;
    field->TextInfo->Orientation = toCurved;
    TDlgFeldGrafikText& dialog = Open(field.get(), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Eigenschaften des Grafiktextes:"));
    QStringList tabs;
    for (int i = 0; i < dialog.PageControl1->count(); ++i)
        tabs << dialog.PageControl1->tabText(i);
    EXPECT_EQ(tabs,
        QStringList({ QStringLiteral("Eigenschaften des Grafiktextes"), QStringLiteral("Textformatierung"),
            QStringLiteral("Tanzende Zeichen"), QStringLiteral("Rahmen + Füllung"),
            QStringLiteral("Feldschatten"), QStringLiteral("Lage + Größe des Feldes") }));
    EXPECT_EQ(dialog.MmText->toPlainText(), QStringLiteral("Tanz"));
    // The list entries carry the font's address as a number, so this compares the font object
    // itself and not its name.
    EXPECT_EQ(dialog.CBSchrift->GetValue(), reinterpret_cast<qintptr>(field->GetFont()));
    EXPECT_DOUBLE_EQ(dialog.FIFontSize->Value(), 15.5);
    EXPECT_EQ(dialog.MmText->Alignment(), taRightJustify) << "the memo follows the horizontal alignment";
    EXPECT_TRUE(dialog.RBRichtGeschwungen->Checked());
    EXPECT_EQ(dialog.PCTextRichtung->currentWidget(), dialog.TSGeschwungen);
    EXPECT_FALSE(dialog.CBVertAusrichtung->isEnabled()) << "curved text has no vertical alignment";
    EXPECT_FALSE(dialog.RBRichtKreisfoermig->isVisible());
    // The entry's text contains the number of curve points, so it has to be made from this field's
    // points and cannot be a fixed string.
    EXPECT_EQ(
        dialog.TSGeschwungen->PathKindText(dialog.TSGeschwungen->CBTextPfadTyp->Items().IndexOfObject(4)),
        QStringLiteral("Eine Kurve mit %1 Verlaufspunkten").arg(field->TextInfo->FreeCurvePoints.size()));
    EXPECT_EQ(dialog.HelpContext(), 41);
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_grafik_text"));

    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabTextFormat);
    controlstest::Settle();
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_grafik_text_format"));
    dialog.Buttons()->BtnVerwerfen->Click();
    // Close reports whether the dialog was applied: false after discard, true after apply.
    EXPECT_FALSE(Close(dialog));

    // A font installed meanwhile (through the font manager) is offered next time.
    const QString later = QStringLiteral("Testschrift Später");
    // The pool lives as long as the process, so when the test is repeated the font is already
    // there and must not be added twice.
    if (!GraphicFontsPool().FindFont(later))
        GraphicFontsPool().AddFont(MakeSampleGraphicFont(later, 120, 24));
    dialog.Prepare(field.get(), &Preview, 0);
    // A font missing from the list would give a negative index; zero or more means that the second
    // Prepare read the pool again.
    EXPECT_GE(dialog.CBSchrift->Items().IndexOfObject(
                  reinterpret_cast<qintptr>(GraphicFontsPool().FindFont(later))),
        0);
    // Prepared but not shown this time, so the run is ended directly instead of through Close.
    dialog.Finish(mrNo);
}

TEST_F(DlgFeldGrafikTextTest, TypedSettingsReachTheFieldAndClearItsLayout)
{
    auto field = MakeGraphicTextField(*this);
    TDlgFeldGrafikText& dialog = Open(field.get(), 0);
    // An empty layout put in by hand. Without it the cache might have been empty all along, and
    // the check below would prove nothing. It is put in again before the next edit, as the first
    // one clears it.
    field->LayoutCache.emplace();
    // Typed with a decimal comma; the field stores tenths, so 12.5 becomes 125.
    TypeInto(dialog.FIFontSize, QStringLiteral("12,5"));
    Leave(dialog.FIFontSize);
    EXPECT_FLOAT_EQ(field->CharHeight, 125);
    EXPECT_FALSE(field->LayoutCache.has_value());

    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabTextFormat);
    field->LayoutCache.emplace();
    Choose(dialog.CBHorzAusrichtung, 0);
    EXPECT_EQ(field->TextInfo->NewHorzAlignment, 0);
    EXPECT_EQ(dialog.MmText->Alignment(), taLeftJustify);
    EXPECT_FALSE(field->LayoutCache.has_value());

    // Another font from the list.
    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabGrafikText);
    TGraphicFont* sea = GraphicFontsPool().FindFont(SeaFont);
    Choose(dialog.CBSchrift, dialog.CBSchrift->Items().IndexOfObject(reinterpret_cast<qintptr>(sea)));
    EXPECT_EQ(field->GetFont(), sea);
    dialog.Buttons()->BtnVerwerfen->Click();
    EXPECT_FALSE(Close(dialog));
    // The typed size, the alignment and the font were changed in this run; the font stands for
    // them in checking that discard goes back to the start.
    EXPECT_EQ(field->GetFont(), GraphicFontsPool().FindFont(SunFont)) << "discard restores the font";
}

// Angles are stored from 0 upwards but shown from -90 to 90. Above the half turn 360 is taken off,
// then the result is limited: 300 becomes -60, 200 becomes -160 and shows as -90, and 100 shows as
// 90. On the way back a negative input gains 360, so -45 is stored as 315.
TEST_F(DlgFeldGrafikTextTest, FreeAngleShowsWithinNinetyDegreesAndStoresNegativeAnglesTurnedFull)
{
    const struct {
        REAL Stored;
        double Shown;
    } rows[] = { { 300, -60 }, { 100, 90 }, { 200, -90 }, { 45, 45 } };
    auto field = MakeGraphicTextField(*this);
    field->TextInfo->Orientation = toRotated;
    for (const auto& row : rows) {
        field->TextInfo->Angle = row.Stored;
        TDlgFeldGrafikText& dialog = TDlgFeldGrafikText::Instance();
        dialog.Prepare(field.get(), &Preview, TDlgFeldGrafikText::TabTextFormat);
        EXPECT_DOUBLE_EQ(dialog.FIGedreht->Value(), row.Shown) << row.Stored;
        // Ends the run without applying, so the next row can set its angle and prepare the same
        // field again.
        dialog.Finish(mrNo);
    }
    // The field still holds 45 from the last row, so typing -45 is a real change.
    TDlgFeldGrafikText& dialog = Open(field.get(), TDlgFeldGrafikText::TabTextFormat);
    EXPECT_TRUE(dialog.PnGedreht->Enabled());
    TypeInto(dialog.FIGedreht, QStringLiteral("-45"));
    Leave(dialog.FIGedreht);
    EXPECT_FLOAT_EQ(field->TextInfo->Angle, 315);
    dialog.RBRichtNormal->click();
    EXPECT_EQ(field->TextInfo->Orientation, toNormal);
    // The angle input follows the direction: choosing another one locks it at once, without
    // waiting for the layout timer.
    EXPECT_FALSE(dialog.PnGedreht->Enabled());
    dialog.Buttons()->BtnUebernehmen->Click();
    EXPECT_TRUE(Close(dialog));
}

TEST_F(DlgFeldGrafikTextTest, TwoLineTextDisablesVerticalAndCurvedWithALightRedHint)
{
    auto field = MakeGraphicTextField(*this);
    // Set before opening, so the two options are already disabled when the dialog appears, with no
    // typing involved.
    field->Text = QStringLiteral("Zwei\r\nZeilen");
    TDlgFeldGrafikText& dialog = Open(field.get(), TDlgFeldGrafikText::TabTextFormat);
    EXPECT_FALSE(dialog.RBRichtSenkrecht->isEnabled());
    EXPECT_FALSE(dialog.RBRichtGeschwungen->isEnabled());
    EXPECT_TRUE(dialog.RBRichtGedreht->isEnabled());

    // The hint belongs to a disabled button, which is the case where the user needs the reason. It
    // has to show although the button takes no clicks.
    QTest::mouseMove(dialog.RBRichtGeschwungen, dialog.RBRichtGeschwungen->rect().center());
    controlstest::Settle();
    EXPECT_EQ(GlobalHintWindow().HintControl(), dialog.RBRichtGeschwungen);
    EXPECT_EQ(GlobalHintWindow().Text().split(QLatin1Char('\n')),
        QStringList({ QStringLiteral("Option ist nur bei"), QStringLiteral("einzeiligem Text verfügbar!") }));
    EXPECT_EQ(GlobalHintWindow().Color(), QColor(255, 166, 166));
    // Moving on to an enabled option must take the hint away, otherwise it would explain a
    // restriction that does not apply there.
    QTest::mouseMove(dialog.RBRichtNormal, dialog.RBRichtNormal->rect().center());
    controlstest::Settle();
    EXPECT_EQ(GlobalHintWindow().HintControl(), nullptr) << "an enabled option has no such hint";

    // Back to one line: the options come back once the typed text is laid out.
    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabGrafikText);
    dialog.MmText->selectAll();
    TypeText(dialog, QStringLiteral("Eins"));
    EXPECT_EQ(field->Text, QStringLiteral("Eins")) << "typing reaches the field at once";
    EXPECT_FALSE(dialog.RBRichtSenkrecht->isEnabled()) << "the options wait for the layout";
    EXPECT_TRUE(dialog.StepPending());
    // Runs the waiting step by hand, which spares the test the pause. The options are decided here
    // and not while typing, so they change together with the layout.
    dialog.Timer1Timer();
    EXPECT_TRUE(dialog.RBRichtSenkrecht->isEnabled());
    EXPECT_TRUE(dialog.RBRichtGeschwungen->isEnabled());
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldGrafikTextTest, AOneValueListOpensWithDeleteDisabled)
{
    auto field = MakeGraphicTextField(*this);
    field->RotateChars = true;
    // A list must keep at least one value, so delete is locked at a length of one. The offsets
    // keep the two entries the field was made with, which shows that the lists are judged
    // separately.
    field->CharRotations = { 7 };
    field->OffsetChars = true;
    TDlgFeldGrafikText& dialog = Open(field.get(), TDlgFeldGrafikText::TabTanzende);
    EXPECT_FALSE(dialog.FraTanzende->BtnRotDelete->isEnabled());
    EXPECT_TRUE(dialog.FraTanzende->BtnOffDelete->isEnabled()) << "two offsets";
    EXPECT_EQ(dialog.FraTanzende->DGRotates->ColCount(), 1);
    EXPECT_DOUBLE_EQ(dialog.FraTanzende->FIAktRotate->Value(), 7);

    // Unchecking a panel disables its delete button whatever the list holds.
    dialog.FraTanzende->CPOffset->CheckBox()->click();
    EXPECT_FALSE(field->OffsetChars);
    // Two offsets remain in the list, so its length would allow deleting; the unticked panel
    // overrules it.
    EXPECT_FALSE(dialog.FraTanzende->BtnOffDelete->isEnabled());
    // Checking a panel again enables its contents, but not delete of a single value.
    dialog.FraTanzende->CPRotate->CheckBox()->click();
    // Off and on again. Enabling the panel's contents as a whole would also unlock delete, so the
    // length of the list has to be checked once more afterwards.
    dialog.FraTanzende->CPRotate->CheckBox()->click();
    EXPECT_TRUE(field->RotateChars);
    EXPECT_TRUE(dialog.FraTanzende->BtnRotAdd->isEnabled());
    EXPECT_FALSE(dialog.FraTanzende->BtnRotDelete->isEnabled());
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

// A panel opens as the field has it: unticked, its values cannot be edited; ticked, they can.
TEST_F(DlgFeldGrafikTextTest, DancingPanelsOpenEnabledAsTheFieldTicksThem)
{
    for (const bool ticked : { false, true }) {
        SCOPED_TRACE(ticked);
        // Comes before Open fetches the dialog, and the reference from the previous pass has ended
        // by then, so no freed dialog is touched.
        FreeFeldDialogs();
        auto field = MakeGraphicTextField(*this);
        field->RotateChars = ticked;
        field->OffsetChars = ticked;
        TDlgFeldGrafikText& dialog = Open(field.get(), TDlgFeldGrafikText::TabTanzende);
        TFraTanzendeZeichen& page = *dialog.FraTanzende;
        EXPECT_EQ(page.CPRotate->Checked(), ticked);
        EXPECT_EQ(page.CPOffset->Checked(), ticked);
        // The inputs are cast to a common type because a braced list in a loop needs elements of
        // one type.
        for (QWidget* input : { static_cast<QWidget*>(page.FIMaxRotate), static_cast<QWidget*>(page.FIAktRotate),
                 static_cast<QWidget*>(page.FIMaxOffsetX), static_cast<QWidget*>(page.FIAktOffsetY) })
            EXPECT_EQ(input->isEnabled(), ticked) << input->objectName().toStdString();
        EXPECT_EQ(page.BtnRotAdd->isEnabled(), ticked);
        // The tick box must stay usable in both cases: locked together with its panel, it could
        // not be ticked again.
        EXPECT_TRUE(page.CPRotate->CheckBox()->isEnabled());
        dialog.Buttons()->BtnVerwerfen->Click();
        Close(dialog);
    }
}

TEST_F(DlgFeldGrafikTextTest, ListButtonsEditTheFieldsLists)
{
    // A fixed seed makes the drawn values the same on each run. The checks below still test ranges
    // and not exact numbers.
    SetRandomSeed(4711);
    auto field = MakeGraphicTextField(*this);
    field->RotateChars = true;
    field->OffsetChars = true;
    // Different limits for x and y, so that mixing up the two would lead to values outside the
    // ranges checked below.
    field->MaxRandomOffsetX = 3;
    field->MaxRandomOffsetY = 5;
    field->Text = QStringLiteral("Hallo Katze");
    TDlgFeldGrafikText& dialog = Open(field.get(), TDlgFeldGrafikText::TabTanzende);
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_grafik_text_tanzende"));

    // An offset inserted before the second shows its x and y.
    dialog.FraTanzende->Offsets().SelectCell(1);
    field->LayoutCache.emplace();
    // Inserts before the selected cell. Cells count from 0, so with cell 1 selected the new offset
    // takes index 1, the old second one (0, -2) moves to index 2, and the selection stays on the
    // new entry.
    dialog.FraTanzende->BtnOffInsert->Click();
    ASSERT_EQ(field->CharOffsets.size(), 3);
    const TGPPointF inserted = field->CharOffsets[1];
    EXPECT_EQ(field->CharOffsets[2], TGPPointF(0, -2)) << "the others move right";
    // Compared with a small tolerance, as the value passes through the input on its way here.
    EXPECT_NEAR(dialog.FraTanzende->FIAktOffsetX->Value(), inserted.X, 1e-5);
    EXPECT_NEAR(dialog.FraTanzende->FIAktOffsetY->Value(), inserted.Y, 1e-5);
    // The lower limit can be drawn, the upper one cannot: x lies from -3 up to but not including
    // 3, y likewise with 5.
    EXPECT_TRUE(inserted.X >= -3 && inserted.X < 3 && inserted.Y >= -5 && inserted.Y < 5);
    EXPECT_EQ(dialog.FraTanzende->DGOffsets->ColCount(), 3);
    EXPECT_EQ(dialog.FraTanzende->DGOffsets->Col(), 1);
    EXPECT_FALSE(field->LayoutCache.has_value());

    // As many values as characters: ten for two words of five letters.
    dialog.FraTanzende->BtnRotAnzahl->Click();
    // "Hallo Katze" has ten characters without the space. The two rotations already present are
    // kept and eight are drawn to fill up the list.
    EXPECT_EQ(field->CharRotations.size(), 10);
    EXPECT_EQ(field->CharRotations.mid(0, 2), QList<REAL>({ -5, 5 })) << "the first values stay";
    for (REAL angle : field->CharRotations)
        EXPECT_TRUE(angle >= -10 && angle < 10);
    EXPECT_EQ(dialog.FraTanzende->DGRotates->ColCount(), 10);

    // A typed current value goes into the selected entry.
    dialog.FraTanzende->Rotates().SelectCell(3);
    // 12 lies outside the range from -10 to 10 checked for the list above: that range holds for
    // drawn values, while a typed one is taken as it is.
    TypeInto(dialog.FraTanzende->FIAktRotate, QStringLiteral("12"));
    Leave(dialog.FraTanzende->FIAktRotate);
    EXPECT_FLOAT_EQ(field->CharRotations[3], 12);

    // Deleting down to one value disables delete.
    dialog.FraTanzende->Offsets().SelectCell(2);
    // The first click removes (0, -2) at the end and the selection falls back to the new last
    // entry, so the second click removes the inserted offset. What remains is (0, 2) at index 0.
    dialog.FraTanzende->BtnOffDelete->Click();
    dialog.FraTanzende->BtnOffDelete->Click();
    EXPECT_EQ(field->CharOffsets, QList<TGPPointF>({ TGPPointF(0, 2) }));
    EXPECT_FALSE(dialog.FraTanzende->BtnOffDelete->isEnabled());
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

// The two inputs look alike but have different lower limits: x may be 0, which means no shift
// sideways, while y must be at least a tenth.
TEST_F(DlgFeldGrafikTextTest, MaximumOffsetYRefusesLessThanATenthWhileXTakesZero)
{
    auto field = MakeGraphicTextField(*this);
    field->OffsetChars = true;
    TDlgFeldGrafikText& dialog = Open(field.get(), TDlgFeldGrafikText::TabTanzende);
    TypeInto(dialog.FraTanzende->FIMaxOffsetX, QStringLiteral("0,0"));
    Leave(dialog.FraTanzende->FIMaxOffsetX);
    // Checked before y is typed, so a message found later can come from the y input alone.
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_FLOAT_EQ(field->MaxRandomOffsetX, 0);

    TypeInto(dialog.FraTanzende->FIMaxOffsetY, QStringLiteral("0,0"));
    Leave(dialog.FraTanzende->FIMaxOffsetY);
    controlstest::Settle(10);
    EXPECT_EQ(Messages, QStringList { QStringLiteral("Fehlerhafter Wert!") });
    // The refused 0 does not reach the field, which holds 9.9.
    EXPECT_FLOAT_EQ(field->MaxRandomOffsetY, 9.9f);
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldGrafikTextTest, ANewFontFromTheEditorJoinsThePoolAndACancelledOneIsFreed)
{
    auto field = MakeGraphicTextField(*this);
    TDlgFeldGrafikText& dialog = Open(field.get(), 0);
    const int fonts = GraphicFontsPool().GetCount();

    // Cancelled: the new font owns a cached character picture, which its end releases.
    TGFCharInfo* cancelledChar = nullptr;
    // Stands in for the editor window. It gets the font to work on, returns false for cancel, and
    // on saving a new font returns true and names it through the last parameter.
    TDlgFeldGrafikText::FontEditor() = [&](QWidget*, TGraphicFont* font, TGraphicFont**) {
        EXPECT_TRUE(font->Name.isEmpty());
        // A copy, because the new font owns its characters and frees them with itself; sharing the
        // pool font's character would have it freed under that font.
        font->SetSlot(0, TGFCharInfo::CreateCopy(*GraphicFontsPool().FindFont(SeaFont)->FirstDefinedChar()));
        cancelledChar = font->SlotChar(0);
        // Puts the character into the picture cache, so that its absence afterwards shows that the
        // font was really destroyed.
        GFCharPool().Acquire(cancelledChar);
        return false;
    };
    dialog.BtnSchriftNew->click();
    ASSERT_NE(cancelledChar, nullptr);
    // The pointer no longer refers to a living character. It serves just as a key for the search
    // and must not be dereferenced.
    EXPECT_EQ(GFCharPool().IndexOf(cancelledChar), -1) << "the cancelled font was freed";
    EXPECT_EQ(GraphicFontsPool().GetCount(), fonts);
    EXPECT_EQ(field->GetFont(), GraphicFontsPool().FindFont(SunFont));
    // A cancelled new font counts as no change, so the dialog does not offer to apply anything
    // because of it.
    EXPECT_FALSE(dialog.Buttons()->Changed());

    // Saved: the pool takes it, the list shows it selected and the field uses it. The pool is
    // the program's and keeps the font: a name of its own for each run in this process.
    static int runs = 0;
    const QString name = QStringLiteral("Testschrift Neu %1").arg(++runs);
    TGraphicFont* made = nullptr;
    TDlgFeldGrafikText::FontEditor() = [&](QWidget*, TGraphicFont* font, TGraphicFont** saved) {
        font->Name = name;
        font->SetSlot(0, TGFCharInfo::CreateCopy(*GraphicFontsPool().FindFont(SeaFont)->FirstDefinedChar()));
        made = font;
        *saved = font;
        return true;
    };
    field->LayoutCache.emplace();
    dialog.BtnSchriftNew->click();
    EXPECT_EQ(GraphicFontsPool().GetCount(), fonts + 1);
    // The pool takes over the very object the editor was given, not a copy. From here on the pool
    // owns it, and discarding the dialog must not free it.
    EXPECT_EQ(GraphicFontsPool().FindFont(name), made);
    EXPECT_EQ(field->GetFont(), made);
    EXPECT_EQ(dialog.CBSchrift->GetValue(), reinterpret_cast<qintptr>(made));
    EXPECT_EQ(dialog.CBSchrift->count(), fonts + 1);
    EXPECT_FALSE(field->LayoutCache.has_value());
    EXPECT_TRUE(dialog.Buttons()->Changed());

    // Editing the field's font: on OK the text is laid out anew.
    TGraphicFont* edited = nullptr;
    // Editing an existing font leaves the last parameter alone; returning true is enough to have
    // the text laid out again. The font object stays the same, so the field's pointer cannot show
    // the change, but its cleared layout does.
    TDlgFeldGrafikText::FontEditor() = [&](QWidget*, TGraphicFont* font, TGraphicFont**) {
        edited = font;
        return true;
    };
    field->LayoutCache.emplace();
    dialog.BtnSchriftEdit->click();
    EXPECT_EQ(edited, made);
    EXPECT_FALSE(field->LayoutCache.has_value());
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldGrafikTextTest, TypedTextIsLaidOutAfterAPauseAndAPendingStepRunsOnApply)
{
    auto field = MakeGraphicTextField(*this);
    TDlgFeldGrafikText& dialog = Open(field.get(), 0);
    field->LayoutCache.emplace();
    // The cursor must be at the end first, or the line break would land inside or before "Tanz".
    dialog.MmText->moveCursor(QTextCursor::End);
    QTest::keyClick(dialog.MmText, Qt::Key_Return);
    TypeText(dialog, QStringLiteral("Paar"));
    // The memo's line break is stored as \r\n, whatever the editor widget uses itself.
    EXPECT_EQ(field->Text, QStringLiteral("Tanz\r\nPaar"));
    EXPECT_TRUE(field->LayoutCache.has_value()) << "laid out only after the pause";
    EXPECT_TRUE(dialog.StepPending());
    QElapsedTimer clock;
    clock.start();
    // Looks every 50 ms and gives up after 30 seconds, so a step that does not run fails the check
    // below instead of hanging the test.
    while (dialog.StepPending() && clock.elapsed() < 30000)
        QTest::qWait(50);
    // The clock starts after the last key, so it reads slightly less than the real pause; the
    // limit of 300 ms is a lower bound.
    EXPECT_GE(clock.elapsed(), 300) << "not before the pause";
    EXPECT_FALSE(dialog.StepPending());
    EXPECT_FALSE(field->LayoutCache.has_value());
    EXPECT_FALSE(dialog.RBRichtSenkrecht->isEnabled());

    // Applying right after typing lays the text out first.
    field->LayoutCache.emplace();
    // The cursor still stands behind "Paar", so this makes "Paare" and starts the pause anew.
    TypeText(dialog, QStringLiteral("e"));
    // Without a waiting step the apply below would prove nothing, so the test stops here if there
    // is none.
    ASSERT_TRUE(dialog.StepPending());
    dialog.Buttons()->BtnUebernehmen->Click();
    EXPECT_TRUE(Close(dialog));
    EXPECT_FALSE(dialog.StepPending());
    // Cleared although the pause had not passed: apply ran the waiting step itself and did not
    // just drop it, which would have left a layout of the old text.
    EXPECT_FALSE(field->LayoutCache.has_value());
    EXPECT_EQ(field->Text, QStringLiteral("Tanz\r\nPaare"));
}

// Runs under the AddressSanitizer build: the layout step of a text typed into a new field must
// not reach the field after the dialog was cancelled and the caller deleted the field.
TEST_F(DlgFeldGrafikTextTest, ANewFieldCancelledRightAfterTypingIsDeletedWithoutACrash)
{
    auto field = MakeGraphicTextField(*this);
    field->IsNew = true;
    TDlgFeldGrafikText& dialog = Open(field.get(), 0);
    TypeText(dialog, QStringLiteral("Neu"));
    // Some time passes, but well under the 300 ms that the previous test sets as the shortest
    // pause, so the step is still waiting at cancel.
    QTest::qWait(100);
    ASSERT_TRUE(dialog.StepPending());
    dialog.Buttons()->BtnVerwerfen->Click();
    EXPECT_FALSE(Close(dialog));
    EXPECT_FALSE(dialog.StepPending()) << "the timer stops with the dialog";
    // The caller deletes the field because it is still new after the cancel, so the mark must
    // survive the discard.
    ASSERT_TRUE(field->IsNew);
    field.reset(); // what the main window does with a cancelled new field
    // Together with the 100 ms above this goes well past that shortest pause, which gives a timer
    // left running the chance to reach the deleted field.
    QTest::qWait(600);
    // The dialog object lives on after closing, so it has to let go of the field's address, or it
    // would keep pointing to freed memory.
    EXPECT_EQ(dialog.Field(), nullptr);
}
