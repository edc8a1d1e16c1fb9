// The three small dialogs of the frame dialog, driven as the user does: the pattern line with
// its segment sum rule and preview, the colour sequence with its list buttons, column drags and
// band preview, the symbol character grid with its size limit; each writes back only on
// "Übernehmen".
#include "dialogs/layout/dlg_farben_muster.h"
#include "dialogs/layout/dlg_rahmen_muster.h"
#include "dialogs/layout/dlg_rahmen_zeichen.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "dialogs/layout/rahmen_muster_core.h"
#include "tests/controls/controls_test_fixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

using namespace controlstest;

namespace {

// Fixture for all tests below. Its helpers act through focus, key strokes and combo box signals
// instead of setting dialog fields, so the dialogs' own handlers run. Most of them end with
// Settle(), so the expectations that follow see the state after pending events are handled.
class FrameSubDialogs : public TControlsTest {
protected:
    // The symbol font list source is set through a free function and outlives a single test. It is
    // cleared here, before the base class tears down, so that a later test does not inherit the
    // two-font list.
    void TearDown() override
    {
        SetSymbolFontListSource({});
        TControlsTest::TearDown();
    }

    // Key strokes and focus changes need an exposed, active window, so each test that drives
    // widgets calls this before its first input. ASSERT_TRUE requires a void function and leaves
    // Show alone; the calling test continues.
    static void Show(QWidget& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        WaitActive(&dialog);
        Settle();
    }
    // Replaces the content of a number field and commits it. Ctrl+A selects the old text so the
    // typed characters overwrite it, and the final Tab moves the focus away, which makes the field
    // check and store its value. An out-of-range value therefore opens its message inside this
    // call, so AnswerNext must be armed beforehand.
    static void TypeInto(TCustomInput* input, const QString& text)
    {
        QWidget* edit = static_cast<QWidget*>(input->NumEdit());
        edit->setFocus(Qt::TabFocusReason);
        Settle();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        Settle();
    }
    // Raises the value by one step with the Up key. No Tab follows: the callers expect the step to
    // reach the record and the remainder label while the field still has the focus.
    static void StepUp(TCustomInput* input)
    {
        QWidget* edit = static_cast<QWidget*>(input->NumEdit());
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Up);
        Settle();
    }
    // setCurrentIndex changes the selection but does not emit activated, which Qt reserves for
    // user interaction. The signal is emitted by hand so that handlers bound to a user's choice
    // run too.
    static void Choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        Settle();
    }
    // Ends the next modal window with a result (a message or the colour dialog).
    void AnswerNext(int result, QStringList* titles = nullptr)
    {
        // The handler has to be registered before the action that opens the window, because a
        // modal call does not return until the window is closed. The list behind titles is written
        // later, from inside that call, so it must still be alive then.
        WhenModalShown([result, titles](QWidget* modal) {
            if (titles)
                titles->append(modal->windowTitle());
            // The static cast requires the modal window to be a QDialog; done() closes it and
            // hands the result to the code that opened it.
            static_cast<QDialog*>(modal)->done(result);
        });
    }
    // Runs Execute-like code while the dialog of class T is shown; `act` drives it and ends it.
    template <typename T> void WhenShown(std::function<void(T&)> act)
    {
        WhenModalShown([act](QWidget* modal) {
            auto* dialog = qobject_cast<T*>(modal);
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }
};

// The colours of a horizontal line through the widget's middle, close to one of `pure`,
// without repeats: the order in which bands start.
QList<QRgb> PureColoursAlong(QWidget* widget, const QList<QRgb>& pure)
{
    const QImage image = widget->grab().toImage();
    QList<QRgb> seen;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        for (QRgb c : pure) {
            // Sum of the three channel differences. The limit of 12 tolerates slight rendering
            // deviations, while two different pure colours such as red and green are 510 apart.
            const int d = std::abs(qRed(p) - qRed(c)) + std::abs(qGreen(p) - qGreen(c))
                + std::abs(qBlue(p) - qBlue(c));
            if (d < 12 && (seen.isEmpty() || seen.last() != c))
                seen.append(c);
        }
    }
    return seen;
}

} // namespace

// ---- pattern line --------------------------------------------------------------------------

TEST_F(FrameSubDialogs, PatternSegmentStepsStopAtTheSumLimit)
{
    TDlgRahmenMuster dialog;
    dialog.LoadControls(TRMusterInfo {});
    Show(dialog);
    EXPECT_EQ(dialog.Txt1I->text(), "13");
    for (int i = 0; i < 13; ++i)
        StepUp(dialog.IntInputA);
    // Checked in the field as well as in the record further down, because a refused value must be
    // undone in both places and must leave the label unchanged.
    EXPECT_EQ(dialog.IntInputA->Value(), 25);
    EXPECT_EQ(dialog.Txt1I->text(), "0");
    StepUp(dialog.IntInputA); // total would be 101
    EXPECT_EQ(dialog.IntInputA->Value(), 25);
    EXPECT_EQ(dialog.Muster().AnteilA, 25);
    EXPECT_EQ(dialog.Txt1I->text(), "0");
    // A typed value that breaks the limit is refused in the same way.
    TypeInto(dialog.IntInputA, QStringLiteral("26"));
    EXPECT_EQ(dialog.IntInputA->Value(), 25);
    EXPECT_EQ(dialog.Muster().AnteilA, 25);
    EXPECT_EQ(dialog.Txt1I->text(), "0");
    SaveGrab(&dialog, QStringLiteral("dlg_rahmen_muster_full"));
}

// The steps share one dialog and build on each other, so their order matters. The same entry, B =
// -90, is refused first and accepted later, after D has raised the sum. Refused entries open no
// message; the field falls back to its stored value.
TEST_F(FrameSubDialogs, PatternTypedSegmentsKeepTheTotalAboveFiveAndAtMostHundred)
{
    // Traced sums of A to H, starting at 87: A = 30 would make 105 and is refused; B = -90 would
    // make -3 and is refused; D = 10 makes 97, label 3; B = -90 now makes 7, label 93; C = -50
    // instead of 25 would make -68 and is refused; H = 2 makes 9, label 91.
    const struct {
        const char* Name;
        int Index; // 0 = A
        const char* Typed;
        int Stored;
        const char* Remainder;
    } steps[] = {
        { "A 30 would give 118", 0, "30", 12, "13" },
        { "B -90 would give -3", 1, "-90", 0, "13" },
        { "D 10 gives 97", 3, "10", 10, "3" },
        { "now B -90 gives 7", 1, "-90", -90, "93" },
        { "C -50 would give -68", 2, "-50", 25, "93" },
        { "H 2 gives 9", 7, "2", 2, "91" },
    };
    TDlgRahmenMuster dialog;
    dialog.LoadControls(TRMusterInfo {});
    Show(dialog);
    // Pointers to members let the loop reach the record field by the same index as the input, 0
    // for A to 7 for H. The order must match that of IntInputs.
    const int32_t TRMusterInfo::*fields[8] = { &TRMusterInfo::AnteilA, &TRMusterInfo::AnteilB,
        &TRMusterInfo::AnteilC, &TRMusterInfo::AnteilD, &TRMusterInfo::AnteilE, &TRMusterInfo::AnteilF,
        &TRMusterInfo::AnteilG, &TRMusterInfo::AnteilH };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        TIntInput* input = dialog.IntInputs[size_t(step.Index)];
        TypeInto(input, QString::fromLatin1(step.Typed));
        EXPECT_EQ(input->Value(), step.Stored);
        EXPECT_EQ(dialog.Muster().*fields[step.Index], step.Stored);
        EXPECT_EQ(dialog.Txt1I->text(), QString::fromLatin1(step.Remainder));
    }
    // The label ended at 91, yet the ninth field still holds the 13 it was loaded with.
    EXPECT_EQ(dialog.Muster().AnteilI, 13) << "the remainder is shown, never written";
}

TEST_F(FrameSubDialogs, PatternOutOfRangeValueShowsTheRangeMessage)
{
    TDlgRahmenMuster dialog;
    dialog.LoadControls(TRMusterInfo {});
    Show(dialog);
    // A valid entry first: the field shows one decimal place with a comma and the record stores
    // tenths, so 3,7 becomes 37.
    TypeInto(dialog.FIHoeheU, QStringLiteral("3,7"));
    EXPECT_EQ(dialog.Muster().HoeheU, 37);
    QStringList titles;
    // Armed for one message. The Tab inside the next TypeInto triggers the range check, and the
    // message box would otherwise block the test there.
    AnswerNext(mrOk, &titles);
    TypeInto(dialog.FIHoeheO, QStringLiteral("12"));
    EXPECT_EQ(titles, QStringList({ "Fehlerhafter Wert!" }));
    // The refused 12 leaves the loaded value in place: 25 tenths, which is 2,5.
    EXPECT_EQ(dialog.Muster().HoeheO, 25);
    // A desktop gives the keyboard back to the dialog; the offscreen platform does not.
    WaitActive(&dialog);
    Settle();
    // After the message the focus must be back in the rejected field so the user can correct it.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(dialog.FIHoeheO->NumEdit()));
    // The rejected text is still in the focused field at this point. Leaving by Escape must not
    // check it again, or a second title would appear in the list.
    Key(Qt::Key_Escape); // the dialog's: it has a cancel button ("Verwerfen")
    EXPECT_EQ(dialog.ModalResult(), mrNo);
    EXPECT_EQ(titles.size(), 1) << "no second range message on the way out";
}

// Covers both backgrounds of the preview: white would vanish on white and is drawn on grey, while
// red stays on white. TColor keeps red in its low byte, so 0x0000FF is red, not blue.
TEST_F(FrameSubDialogs, PatternPreviewOfALightColourIsOnGrey)
{
    for (TColor colour : { TColor(0xFFFFFF), TColor(0x0000FF) }) {
        SCOPED_TRACE(colour);
        TRMusterInfo info;
        info.Farbe = int32_t(colour);
        TDlgRahmenMuster dialog;
        dialog.LoadControls(info);
        Show(dialog);
        const QImage preview = dialog.PaintBox1->grab().toImage();
        // A point near the corner, inside the edge and away from the line, stands for the
        // background.
        const QRgb corner = preview.pixel(6, 6);
        // TColor and QRgb order their channels differently, so the colour is taken apart byte by
        // byte: red from the low byte, green from the next, blue from the third.
        EXPECT_EQ(corner, colour == 0xFFFFFF ? qRgb(0x80, 0x80, 0x80) : qRgb(255, 255, 255));
        // The line itself is drawn: some pixels come close to the colour.
        const QRgb wanted = qRgb(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
        // Counts pixels whose channel differences add up to less than 90, which admits softened
        // line edges. The background is not counted: grey is 381 away from white, and white is 510
        // away from red. Three pixels on each side are left out to keep the widget's border from
        // adding to the count.
        int coloured = 0;
        for (int y = 3; y < preview.height() - 3; ++y)
            for (int x = 3; x < preview.width() - 3; ++x) {
                const QRgb p = preview.pixel(x, y);
                coloured += std::abs(qRed(p) - qRed(wanted)) + std::abs(qGreen(p) - qGreen(wanted))
                        + std::abs(qBlue(p) - qBlue(wanted))
                    < 90;
            }
        EXPECT_GT(coloured, 50);
    }
}

// The same edits are first discarded and then applied. The first run shows that the dialog works
// on its own copy, since the caller's record still equals the saved one afterwards.
TEST_F(FrameSubDialogs, PatternExecuteWritesBackOnlyOnApply)
{
    TRMusterInfo info;
    const TRMusterInfo before = info;
    WhenShown<TDlgRahmenMuster>([](TDlgRahmenMuster& dialog) {
        Choose(dialog.DBType, 2);
        Choose(dialog.CBSteigB, 9);
        dialog.BtnVerwerfen->click();
    });
    EXPECT_FALSE(TDlgRahmenMuster::Execute(info));
    EXPECT_EQ(info, before);

    WhenShown<TDlgRahmenMuster>([](TDlgRahmenMuster& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Rahmen-Muster bearbeiten ...");
        Choose(dialog.DBType, 2);
        Choose(dialog.CBSteigB, 9);
        Choose(dialog.CBSteigH, 4);
        dialog.CBDynamisch->setChecked(true);
        // The Tab at the end of TypeInto commits the length before the apply button is clicked;
        // 12,5 is stored as 125 tenths.
        TypeInto(dialog.FILaenge, QStringLiteral("12,5"));
        dialog.BtnUebernehmen->click();
    });
    EXPECT_TRUE(TDlgRahmenMuster::Execute(info));
    EXPECT_EQ(info.Typ, 2);
    EXPECT_EQ(info.SteigB, 9);
    EXPECT_EQ(info.SteigH, 4);
    EXPECT_TRUE(info.Dynamisch);
    EXPECT_EQ(info.Laenge, 125);
    // A field that was not edited must come back unchanged from the applied record.
    EXPECT_EQ(info.Farben, before.Farben);
}

// The pattern type decides in which direction the samples in the slope boxes run. B and D get the
// same slope value, so a changed picture can come only from the type. Going on to type 2 must
// restore the very pictures of type 0, which also shows that no old drawing is left behind.
TEST_F(FrameSubDialogs, PatternTypeChangeRedrawsTheSlopeSamples)
{
    TRMusterInfo info;
    info.SteigB = 1;
    info.SteigD = 1;
    TDlgRahmenMuster dialog;
    dialog.LoadControls(info);
    Show(dialog);
    const QImage up = dialog.CBSteigB->grab().toImage();
    const QImage back = dialog.CBSteigD->grab().toImage();
    Choose(dialog.DBType, 1); // B now falls, D rises
    EXPECT_EQ(dialog.Muster().Typ, 1);
    EXPECT_NE(dialog.CBSteigB->grab().toImage(), up);
    EXPECT_NE(dialog.CBSteigD->grab().toImage(), back);
    Choose(dialog.DBType, 2); // both up again as in type 0
    EXPECT_EQ(dialog.CBSteigB->grab().toImage(), up);
    EXPECT_EQ(dialog.CBSteigD->grab().toImage(), back);
}

// Renders each pattern type with its own slope forms and saves the pictures for viewing. The one
// value checked is the remainder.
TEST_F(FrameSubDialogs, PatternArtifactsOfTheFourTypes)
{
    const uint8_t forms[4][4] = { { 0, 0, 0, 0 }, { 3, 3, 9, 9 }, { 1, 2, 5, 6 }, { 10, 7, 4, 8 } };
    for (int typ = 0; typ < 4; ++typ) {
        TRMusterInfo info;
        info.Typ = typ;
        info.SteigB = forms[typ][0];
        info.SteigD = forms[typ][1];
        info.SteigF = forms[typ][2];
        info.SteigH = forms[typ][3];
        // The segments add up to 3 + 3 * 20 + 4 * 6 = 87, so the remainder is 13 for each type.
        info.AnteilB = info.AnteilD = info.AnteilF = info.AnteilH = 6;
        info.AnteilA = 3;
        info.AnteilC = info.AnteilE = info.AnteilG = 20;
        TDlgRahmenMuster dialog;
        dialog.LoadControls(info);
        Show(dialog);
        EXPECT_EQ(dialog.Txt1I->text(), "13");
        SaveGrab(&dialog, QStringLiteral("dlg_rahmen_muster_typ%1").arg(typ));
    }
}

// ---- colour sequence -----------------------------------------------------------------------

TEST_F(FrameSubDialogs, ColourSequenceHoldsTwoToEightColours)
{
    TDlgFarbenMuster dialog;
    dialog.Load({ 0x0000FF, 0x00FF00 }, 100, true);
    Show(dialog);
    EXPECT_FALSE(dialog.BtnEntfernen->isEnabled());
    EXPECT_TRUE(dialog.BtnHinzufuegen->isEnabled());
    EXPECT_TRUE(dialog.BtnEinfuegen->isEnabled());
    for (int n = 3; n <= 8; ++n) {
        SCOPED_TRACE(n);
        // Adding a colour opens the colour dialog within the click, so the answer must be armed
        // anew for each round.
        AnswerNext(mrCancel); // the colour dialog opens at once; cancelling keeps black
        dialog.BtnHinzufuegen->click();
        Settle();
        // An assertion, not an expectation, because last() on the next line needs a list that is
        // not empty and the later rounds build on this size.
        ASSERT_EQ(dialog.Farben().size(), n);
        EXPECT_EQ(dialog.Farben().last(), clBlack);
        EXPECT_EQ(dialog.CurrentColumn(), n - 1);
        EXPECT_EQ(dialog.CBFarbe->InnerColor(), clBlack);
        EXPECT_TRUE(dialog.BtnEntfernen->isEnabled());
    }
    EXPECT_FALSE(dialog.BtnHinzufuegen->isEnabled());
    EXPECT_FALSE(dialog.BtnEinfuegen->isEnabled());
    EXPECT_EQ(dialog.DGFarben->columnCount(), 8);
    SaveGrab(&dialog, QStringLiteral("dlg_farben_muster_acht"));
    // Six clicks take the list from eight to two. The newest column is current and removing the
    // last one makes its predecessor current, so the black entries go and the two loaded colours
    // remain.
    for (int n = 7; n >= 2; --n)
        dialog.BtnEntfernen->click();
    EXPECT_EQ(dialog.Farben(), QList<TColor>({ 0x0000FF, 0x00FF00 }));
    EXPECT_FALSE(dialog.BtnEntfernen->isEnabled());
}

// Follows one list through insert, remove and drag. After each operation the colour list, the
// current column and the colour box must agree, because the box edits the colour of the current
// column.
TEST_F(FrameSubDialogs, ColourSequenceInsertRemoveAndDrag)
{
    const TColor a = 0x0000FF, b = 0x00FF00, c = 0xFF0000;
    TDlgFarbenMuster dialog;
    dialog.Load({ a, b, c }, 100, false);
    Show(dialog);
    EXPECT_EQ(dialog.CurrentColumn(), 0);
    EXPECT_EQ(dialog.CBFarbe->InnerColor(), a);

    dialog.DGFarben->setCurrentCell(0, 1);
    EXPECT_EQ(dialog.CBFarbe->InnerColor(), b);
    AnswerNext(mrCancel);
    // Insert puts the new black entry at the current column, 1, and moves b and c one place to the
    // right; the new entry becomes current.
    dialog.BtnEinfuegen->click();
    Settle();
    EXPECT_EQ(dialog.Farben(), QList<TColor>({ a, clBlack, b, c }));
    EXPECT_EQ(dialog.CurrentColumn(), 1);

    // Removing the last column makes the new last one current.
    dialog.DGFarben->setCurrentCell(0, 3);
    dialog.BtnEntfernen->click();
    EXPECT_EQ(dialog.Farben(), QList<TColor>({ a, clBlack, b }));
    EXPECT_EQ(dialog.CurrentColumn(), 2);
    EXPECT_EQ(dialog.CBFarbe->InnerColor(), b);

    // A dragged column takes its colour along and stays selected; the numbers stay in order.
    dialog.DGFarben->horizontalHeader()->moveSection(0, 2);
    Settle();
    EXPECT_EQ(dialog.Farben(), QList<TColor>({ clBlack, b, a }));
    EXPECT_EQ(dialog.CurrentColumn(), 2);
    EXPECT_EQ(dialog.CBFarbe->InnerColor(), a);
    // The dialog moves the colours in its list and puts the header sections back in their natural
    // order. If the visual order stayed shifted, the move would show twice and column numbers
    // would no longer match list positions.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.DGFarben->horizontalHeader()->visualIndex(i), i);
    EXPECT_EQ(dialog.DGFarben->horizontalHeaderItem(0)->text(), "1.");
}

// An oscillating sequence runs back without repeating its end colours: a b c becomes a b c b, four
// bands, and eight when shown twice. Two colours give a b in either mode, so four bands. Without
// oscillation three colours give six.
TEST_F(FrameSubDialogs, ColourSequencePreviewShowsTheSequenceTwice)
{
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    const struct {
        const char* Name;
        QList<TColor> Farben;
        bool Oszillierend;
        QList<QRgb> Starts;
    } table[] = {
        { "a b c oscillating", { 0x0000FF, 0x00FF00, 0xFF0000 }, true,
            { red, green, blue, green, red, green, blue, green } },
        { "a b c", { 0x0000FF, 0x00FF00, 0xFF0000 }, false, { red, green, blue, red, green, blue } },
        { "a b oscillating", { 0x0000FF, 0x00FF00 }, true, { red, green, red, green } },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        TDlgFarbenMuster dialog;
        dialog.Load(row.Farben, 100, row.Oszillierend);
        Show(dialog);
        const QList<QRgb> seen = PureColoursAlong(dialog.PBVorschau, { red, green, blue });
        // The preview may hold more bands than the two passes, so just the leading part is
        // compared. The size is asserted first to keep a short list from passing on to that
        // comparison.
        ASSERT_GE(seen.size(), row.Starts.size());
        EXPECT_EQ(seen.mid(0, row.Starts.size()), row.Starts);
        // The picture name contains only the number of colours. The plain three-colour row would
        // use the same name as the oscillating one, so it is not saved.
        if (row.Oszillierend)
            SaveGrab(&dialog, QStringLiteral("dlg_farben_muster_%1").arg(row.Farben.size()));
    }
}

TEST_F(FrameSubDialogs, ColourSequenceExecuteWritesBackOnlyOnApply)
{
    QList<TColor> farben { 0x0000FF, 0x00FFFF, 0x008000 };
    int32_t abstand = 100;
    bool oszillierend = true;
    WhenShown<TDlgFarbenMuster>([](TDlgFarbenMuster& dialog) {
        dialog.CBOszilierend->setChecked(false);
        // After loading, the first column is current, so this removes the first colour, 0x0000FF.
        dialog.BtnEntfernen->click();
        dialog.BtnVerwerfen->click();
    });
    EXPECT_FALSE(TDlgFarbenMuster::Execute(farben, abstand, oszillierend));
    EXPECT_EQ(farben.size(), 3);
    EXPECT_TRUE(oszillierend);

    WhenShown<TDlgFarbenMuster>([](TDlgFarbenMuster& dialog) {
        // The second run starts from the caller's values again: a distance of 100 tenths is shown
        // as 10,0, and nothing of the discarded run remains.
        EXPECT_EQ(dialog.FIAbstand->Edit()->text(), "10,0");
        dialog.CBOszilierend->setChecked(false);
        dialog.BtnEntfernen->click();
        TypeInto(dialog.FIAbstand, QStringLiteral("7,5"));
        dialog.BtnUebernehmen->click();
    });
    EXPECT_TRUE(TDlgFarbenMuster::Execute(farben, abstand, oszillierend));
    EXPECT_EQ(farben, QList<TColor>({ 0x00FFFF, 0x008000 }));
    EXPECT_EQ(abstand, 75);
    EXPECT_FALSE(oszillierend);
}

// ---- symbol character ----------------------------------------------------------------------

TEST_F(FrameSubDialogs, SymbolGridHoldsTheDrawnCharactersTenToARow)
{
    SetSymbolFontListSource([] {
        return QStringList { QStringLiteral("DejaVu Sans"), QStringLiteral("Wingdings") };
    });
    TRZeichenInfo zeichen;
    zeichen.Schrift = QStringLiteral("DejaVu Sans");
    zeichen.Zeichen = QChar(u'A');
    TDlgRahmenZeichen dialog;
    dialog.Load(zeichen);
    Show(dialog);
    EXPECT_EQ(dialog.CBFontName->Text(), "DejaVu Sans");
    // Windows-1252 leaves five codes unassigned and the soft hyphen has no width: no cells. The
    // control character DEL has one only where a fallback face draws a box for it.
    const QList<int>& codes = dialog.GridCodes();
    // The codes run from 33 to 255, which is 223. Less five unassigned ones, the soft hyphen and
    // DEL, 216 remain. contains() yields 0 or 1 and so takes DEL out of the count where it is
    // present.
    EXPECT_EQ(codes.size() - codes.contains(0x7F), 216);
    EXPECT_FALSE(codes.contains(0x81));
    EXPECT_FALSE(codes.contains(0xAD));
    EXPECT_EQ(dialog.SGZeichen->rowCount(), 22);
    // With 216 cells the last one is in column 5 of row 21, with 217 in column 6. Either way a
    // column follows in which no item may exist.
    const int lastColumn = int(codes.size() - 1) % SymbolGridColumns;
    EXPECT_NE(dialog.SGZeichen->item(21, lastColumn), nullptr);
    EXPECT_EQ(dialog.SGZeichen->item(21, lastColumn + 1), nullptr);
    // The current character's cell is selected.
    ASSERT_EQ(dialog.SGZeichen->selectedItems().size(), 1);
    EXPECT_EQ(dialog.SGZeichen->selectedItems().first()->text(), "A");
    EXPECT_EQ(dialog.PnFontPreview->Caption(), "AAAAAAAA");

    // A click picks a character and shows it eight times.
    const int row = int(codes.indexOf(int(u'x'))) / SymbolGridColumns;
    const int column = int(codes.indexOf(int(u'x'))) % SymbolGridColumns;
    // visualItemRect returns viewport coordinates, so the click goes to the viewport and not to
    // the table itself.
    const QRect cell = dialog.SGZeichen->visualItemRect(dialog.SGZeichen->item(row, column));
    QTest::mouseClick(dialog.SGZeichen->viewport(), Qt::LeftButton, {}, cell.center());
    Settle();
    EXPECT_EQ(dialog.Character(), QChar(u'x'));
    EXPECT_EQ(dialog.PnFontPreview->Caption(), "xxxxxxxx");
}

TEST_F(FrameSubDialogs, SymbolGridOfAMappedSymbolFace)
{
    SetSymbolFontListSource([] {
        return QStringList { QStringLiteral("DejaVu Sans"), QStringLiteral("Wingdings") };
    });
    TRZeichenInfo zeichen; // Wingdings, code 33
    TDlgRahmenZeichen dialog;
    dialog.Load(zeichen);
    Show(dialog);
    EXPECT_EQ(dialog.CBFontName->Text(), "Wingdings");
    const int cells = int(dialog.GridCodes().size());
    // The exact number of cells depends on the face that is really used for drawing, so this test
    // sets a lower bound and derives the row count from the actual size.
    EXPECT_GT(cells, 200);
    EXPECT_EQ(dialog.SGZeichen->rowCount(), SymbolGridRows(cells));
    ASSERT_EQ(dialog.SGZeichen->selectedItems().size(), 1);
    // The code is read from the item's user data, because the text of a cell in a mapped symbol
    // face need not be the character with that code.
    EXPECT_EQ(dialog.SGZeichen->selectedItems().first()->data(Qt::UserRole).toInt(), 33);
    SaveGrab(&dialog, QStringLiteral("dlg_rahmen_zeichen"));

    // Another face from the list refills the grid; the character stays.
    Choose(dialog.CBFontName, dialog.CBFontName->Items().IndexOf(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(dialog.SymbolFont().family(), "DejaVu Sans");
    EXPECT_EQ(dialog.GridCodes().size() - dialog.GridCodes().contains(0x7F), 216);
    EXPECT_EQ(dialog.Character(), QChar(u'!'));
}

// The chosen character is kept apart from the grid selection. Code 0x81 has no cell, so nothing is
// selected, yet Store must return it unchanged; opening and applying the dialog must not alter
// such a record.
TEST_F(FrameSubDialogs, SymbolCharacterTheFontLacksSelectsNoCell)
{
    TRZeichenInfo zeichen;
    zeichen.Schrift = QStringLiteral("DejaVu Sans");
    zeichen.Zeichen = QChar(char16_t(0x81));
    TDlgRahmenZeichen dialog;
    dialog.Load(zeichen);
    Show(dialog);
    EXPECT_TRUE(dialog.SGZeichen->selectedItems().isEmpty());
    EXPECT_EQ(dialog.CBFontName->ItemIndex(), -1) << "a font missing from the list selects nothing";
    TRZeichenInfo stored;
    dialog.Store(stored);
    EXPECT_EQ(stored.Zeichen, QChar(char16_t(0x81)));
}

TEST_F(FrameSubDialogs, SymbolSizeBelowOnePointIsRefused)
{
    TRZeichenInfo zeichen;
    zeichen.Groesse = 0; // a record from before the limit
    TDlgRahmenZeichen dialog;
    dialog.Load(zeichen);
    Show(dialog);
    // Loading lifts the stored 0 to the smallest permitted size, without a message.
    EXPECT_EQ(dialog.IIFontSize->Value(), 1);
    TypeInto(dialog.IIFontSize, QStringLiteral("24"));
    EXPECT_EQ(dialog.SymbolFont().pointSize(), 24);
    QStringList titles;
    AnswerNext(mrOk, &titles);
    // A typed 0 is treated differently from a loaded one: it opens the range message, and the last
    // valid size, 24, stays in the font and in the stored record.
    TypeInto(dialog.IIFontSize, QStringLiteral("0"));
    EXPECT_EQ(titles, QStringList({ "Fehlerhafter Wert!" }));
    EXPECT_EQ(dialog.SymbolFont().pointSize(), 24);
    TRZeichenInfo stored;
    dialog.Store(stored);
    EXPECT_EQ(stored.Groesse, 24);
}

TEST_F(FrameSubDialogs, SymbolExecuteWritesBackOnlyOnApply)
{
    SetSymbolFontListSource([] {
        return QStringList { QStringLiteral("DejaVu Sans"), QStringLiteral("Wingdings") };
    });
    TRZeichenInfo zeichen;
    const TRZeichenInfo before = zeichen;
    WhenShown<TDlgRahmenZeichen>([](TDlgRahmenZeichen& dialog) {
        Choose(dialog.CBFontName, 0);
        dialog.BtnVerwerfen->click();
    });
    EXPECT_FALSE(TDlgRahmenZeichen::Execute(zeichen));
    EXPECT_EQ(zeichen, before);

    WhenShown<TDlgRahmenZeichen>([](TDlgRahmenZeichen& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Rahmen-Zeichen festlegen ...");
        // The font is chosen before the cell, since a change of font refills the grid and the cell
        // is looked up in the codes of the current face.
        Choose(dialog.CBFontName, 0);
        // Row 3, column 3 is index 3 * 10 + 3 = 33; counted from code 33 that gives 66, the letter
        // B.
        dialog.CellClicked(3, 3); // code 33 + 33
        TypeInto(dialog.IIFontSize, QStringLiteral("36"));
        dialog.BtnUebernehmen->click();
    });
    EXPECT_TRUE(TDlgRahmenZeichen::Execute(zeichen));
    EXPECT_EQ(zeichen.Schrift, "DejaVu Sans");
    EXPECT_EQ(zeichen.Groesse, 36);
    EXPECT_EQ(zeichen.Zeichen, QChar(u'B'));
    EXPECT_EQ(zeichen.Farbe, before.Farbe);
}

// The dialogs are only constructed, not shown: help contexts, the default button and the discard
// result are fixed by the constructors.
TEST_F(FrameSubDialogs, HelpButtonsOpenTheirContexts)
{
    TDlgRahmenMuster muster;
    TDlgFarbenMuster farben;
    TDlgRahmenZeichen zeichen;
    EXPECT_EQ(muster.HelpContext(), 174);
    EXPECT_EQ(farben.HelpContext(), 175);
    EXPECT_EQ(zeichen.HelpContext(), 176);
    for (TImgButton* button : { muster.BtnUebernehmen, farben.BtnUebernehmen, zeichen.BtnUebernehmen })
        EXPECT_TRUE(button->Default());
    EXPECT_EQ(muster.BtnVerwerfen->ModalResult(), mrNo);
}
