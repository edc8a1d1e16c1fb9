/*
 * Drives the integer and the float edit as a user would, by focus changes, typed keys, clipboard
 * and context menu, and compares the text, the value read from it, the logged events and the
 * beeps. Most tests build an edit under the fixture's host widget, set bounds and options, then
 * type into it or write a value. The exit check runs when the focus moves to a second, plain line
 * edit, so the order focus, settle, type, leave, settle matters: text is rewritten and focus
 * handed back on the way. The value follows from the text and the options together, which is why
 * the tables set the options before the text.
 */
#include "controls/num_edit.h"

#include "controls_test_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>

#include <climits>

using namespace controlstest;

namespace {

class NumEdit : public TControlsTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below already use Host() as a parent.
        TControlsTest::SetUp();
        Other = new QLineEdit(Host());
        Other->setObjectName("Other");
        Other->setGeometry(200, 10, 80, 22);
        Other->show();
    }

    // Each edit gets the host as parent, the same place and the name "E", which is the sender name
    // seen in the expected log entries. Two edits made this way lie on top of each other, so a
    // test that needs them apart must place one itself.
    template <typename Edit> Edit* MakeEdit()
    {
        auto* edit = new Edit(Host());
        edit->setObjectName("E");
        edit->setGeometry(10, 10, 120, 22);
        edit->show();
        return edit;
    }

    // Focus into the edit, its whole text selected, then the keys.
    void TypeInto(QLineEdit* edit, const QString& keys)
    {
        edit->setFocus();
        // Settling before selectAll() lets whatever the focus change sets off finish first;
        // otherwise it could still alter the selection that the first key is meant to replace.
        Settle();
        edit->selectAll();
        Type(keys);
    }

    // Moving the focus away is what sets off the edit's exit handling. A refused exit shows
    // afterwards as the focus being back in the edit, so callers look at focusWidget() once this
    // returns.
    void Leave()
    {
        Other->setFocus();
        Settle();
    }

    QLineEdit* Other = nullptr;
};

TEST_F(NumEdit, IntegerValueReadsBlankTextsNumbersAndFallback)
{
    struct Case {
        const char* name;
        int min, max;
        bool blankAllowed, blankIsMaxInt;
        QString text;
        int value;
    };
    // A blank reads 0 if the range holds it, else the minimum: -5..5 gives 0, 10..20 gives 10.
    // INT_MAX needs both blank options. Digits are read up to the first foreign character, so
    // "12x4" gives 12, while 99999999999 exceeds an int and falls back to the minimum 3. 1234567
    // passes a maximum of 10 because no range check is on.
    const Case cases[] = {
        { "blank within -5..5", -5, 5, true, false, "", 0 },
        { "blank within 10..20", 10, 20, true, false, "", 10 },
        { "blank as max int", 10, 20, true, true, "", INT_MAX },
        { "empty without BlankAllowed", 10, 20, false, true, "", 10 },
        { "no number", 7, 20, false, false, "abc", 7 },
        { "lone minus", 7, 20, false, false, "-", 7 },
        { "thousands separators", 0, 10, false, false, "1.234.567", 1234567 },
        { "digits then text", 0, 10, false, false, "12x4", 12 },
        { "beyond 32 bits", 3, 10, false, false, "99999999999", 3 },
    };
    // One edit serves all cases, so each case sets all four options; a missing one would carry
    // over from the case before. The text comes last so that no option setter can touch it before
    // it is read.
    auto* edit = MakeEdit<TNumEdit>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetMinValue(c.min);
        edit->SetMaxValue(c.max);
        edit->SetBlankAllowed(c.blankAllowed);
        edit->SetBlankIsMaxInt(c.blankIsMaxInt);
        edit->setText(c.text);
        EXPECT_EQ(edit->Value(), c.value);
    }
}

TEST_F(NumEdit, IntegerValueWritesItsFormat)
{
    auto* edit = MakeEdit<TNumEdit>();
    edit->SetMinValue(-50);
    edit->SetMaxValue(9999);
    edit->SetBlankAllowed(true);
    edit->SetValue(INT_MAX);
    EXPECT_EQ(edit->text(), "2147483647") << "without BlankIsMaxInt the number is written";
    edit->SetBlankIsMaxInt(true);
    // Writing 5 first puts a visible number into the edit, so the empty text checked next can only
    // come from writing INT_MAX.
    edit->SetValue(5);
    edit->SetValue(INT_MAX);
    EXPECT_EQ(edit->text(), "") << "with both options max int is the blank";

    // The width comes from the longer bound: "-50" has three characters and "9999" four, so 42 is
    // padded to four digits.
    edit->SetLeadingZeros(true);
    edit->SetValue(42);
    EXPECT_EQ(edit->text(), "0042") << "padded to MaxLength";
    // Leading zeros and thousands separators exclude each other; switching the separators on
    // clears the zeros.
    edit->SetThousands(true);
    EXPECT_FALSE(edit->LeadingZeros());
    edit->SetValue(-1234);
    EXPECT_EQ(edit->text(), "-1.234");
    edit->SetCheckRange(true);
    EXPECT_EQ(edit->text(), "-50") << "switching the range check on clamps the value";
    edit->SetValue(123456);
    EXPECT_EQ(edit->text(), "9.999");
}

TEST_F(NumEdit, MaxLengthTakesTheLongerBoundAndNeverCutsOwnText)
{
    auto* edit = MakeEdit<TNumEdit>();
    edit->SetMinValue(-50);
    edit->SetMaxValue(9);
    // "-50" takes three characters and "9" one, so the limit is 3, minus sign included. Of the
    // keys "-507" the 7 is the fourth character and is refused.
    EXPECT_EQ(edit->MaxLength(), 3);
    TypeInto(edit, "-507");
    EXPECT_EQ(edit->text(), "-50");
    EXPECT_EQ(edit->Value(), -50);

    edit->SetMinValue(0);
    edit->SetMaxValue(9999999);
    edit->SetThousands(true);
    edit->SetValue(1234567);
    EXPECT_EQ(edit->text(), "1.234.567") << "longer than MaxLength 7, written by the edit";
    edit->setFocus();
    Settle();
    // Moves the cursor behind the text without a selection. With the number still selected, the 8
    // would replace it and the length limit would not be tried at all.
    edit->end(false);
    Type("8");
    EXPECT_EQ(edit->text(), "1.234.567") << "the user cannot type past the limit";
    Leave();
    EXPECT_EQ(edit->text(), "1.234.567");
}

TEST_F(NumEdit, KeyFilterAndPaste)
{
    struct Case {
        const char* name;
        bool isFloat;
        QString keys;
        QString text;
    };
    // What is dropped depends on the cursor and on the text so far. In "1.2,3," the full stop
    // becomes the decimal comma and both later commas are dropped, leaving "1,23"; in "-1-2" the
    // second minus is no longer at the start.
    const Case cases[] = {
        { "letters dropped", false, "1a2b", "12" },
        { "minus only at the start", false, "-1-2", "-12" },
        { "separators dropped", false, "1,5.3", "153" },
        { "float separators: one decimal comma", true, "1.2,3,", "1,23" },
        { "float minus only at the start", true, "-1-,5", "-1,5" },
        { "float letters dropped", true, "e1x", "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The casts give both branches a common pointer type, which the conditional operator
        // needs.
        QLineEdit* edit = c.isFloat ? static_cast<QLineEdit*>(MakeEdit<TFloatEdit>())
                                    : static_cast<QLineEdit*>(MakeEdit<TNumEdit>());
        TypeInto(edit, c.keys);
        EXPECT_EQ(edit->text(), c.text);
        delete edit;
    }

    QApplication::clipboard()->setText("12abc\n99");
    auto* num = MakeEdit<TNumEdit>();
    auto* real = MakeEdit<TFloatEdit>();
    for (QLineEdit* edit : { static_cast<QLineEdit*>(num), static_cast<QLineEdit*>(real) }) {
        const QString before = edit->text();
        edit->setFocus();
        Settle();
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), before) << "a typed Ctrl+V is dropped";
    }

    // "Einfügen" of the context menu: the integer edit keeps the number read, plain.
    auto paste = [](TCustomNumEdit* edit) {
        // The menu belongs to the test and is deleted when the lambda returns. The entry is found
        // by its German label; if none matches, nothing is triggered and the text checks after the
        // call fail.
        std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
        for (QAction* action : menu->actions())
            if (action->text() == "&Einfügen")
                action->trigger();
    };
    num->selectAll();
    paste(num);
    EXPECT_EQ(num->text(), "12");
    EXPECT_EQ(num->selectedText(), "12") << "AutoSelect selects the pasted number";
    num->SetMaxValue(9999999);
    num->SetThousands(true);
    // The limit of 7 counts digits here, not the separators in the clipboard text: "1.234.567" is
    // taken, ".890" is cut off, and the number lands without separators although Thousands is on.
    QApplication::clipboard()->setText("1.234.567.890");
    num->selectAll();
    paste(num);
    EXPECT_EQ(num->text(), "1234567") << "7 digits and their separators fit";
    num->setReadOnly(true);
    QApplication::clipboard()->setText("5");
    paste(num);
    EXPECT_EQ(num->text(), "1234567");
    num->setReadOnly(false);
    num->SetBlankAllowed(true);
    num->SetBlankIsMaxInt(true);
    num->setText("");
    QApplication::clipboard()->clear();
    // Paste() is called directly, so the result does not depend on whether the menu offers its
    // entry for an empty clipboard.
    num->Paste();
    EXPECT_EQ(num->text(), "") << "pasting nothing keeps a permitted blank";

    QApplication::clipboard()->setText("2,5");
    real->selectAll();
    paste(real);
    EXPECT_EQ(real->text(), "2,5");
    EXPECT_DOUBLE_EQ(real->Value(), 2.5);
}

TEST_F(NumEdit, ReturnTabAndKeyEvents)
{
    auto* edit = MakeEdit<TNumEdit>();
    edit->SetMaxValue(9999);
    edit->SetLeadingZeros(true);
    // Only Tab is logged, which keeps the other keys out of the exact list compared below.
    edit->OnKeyDown = [this](QObject* sender, int& key, TShiftState) {
        if (key == Qt::Key_Tab)
            Log.Add("OnKeyDown(" + TEventLog::NameOf(sender) + ", Tab)");
    };
    edit->OnKeyPress = [this](QObject* sender, QChar& key) {
        Log.Add("OnKeyPress(" + TEventLog::NameOf(sender) + ", "
            + QString(key == u'\r' ? QStringLiteral("CR") : QString(key)) + ")");
        if (key == u'9')
            key = QChar(); // a handler may drop a character
    };
    edit->OnChange = Log.Notify("OnChange");
    TypeInto(edit, "79");
    // Return writes the value in its format, here padded to the four digits of 9999, and selects
    // it.
    Key(Qt::Key_Return);
    EXPECT_EQ(edit->text(), "0007");
    EXPECT_EQ(edit->selectedText(), "0007");
    // The 7 logs its key press and two changes. The 9 logs only its key press, since the handler
    // cleared it. Return logs a CR and then two changes for the rewrite from "7" to "0007".
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnKeyPress(E, 7)", "OnChange(E)", "OnChange(E)", "OnKeyPress(E, 9)",
            "OnKeyPress(E, CR)", "OnChange(E)", "OnChange(E)" }))
        << "an accepted character reports a change before it reaches the text";

    Log.Clear();
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Other) << "Tab moves on without WantTabs";
    // With WantTabs the key stays in the edit, yet adds nothing to the text.
    edit->SetWantTabs(true);
    edit->setFocus();
    Settle();
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->text(), "0007");
    EXPECT_TRUE(Log.Entries().contains("OnKeyDown(E, Tab)"));
}

// A window that opens with the focus in the edit offers the value to be typed over, also when
// the same dialog opens again; a window that only comes back to the front keeps the user's
// selection.
TEST_F(NumEdit, SelectsItsValueWhenAWindowOpensWithTheFocusInIt)
{
    QDialog dialog(Host());
    auto* edit = new TNumEdit(&dialog);
    edit->SetMaxValue(999);
    // The focus is set while the dialog is still hidden, so it reaches the edit with the window's
    // activation and not through a key or a click.
    edit->setFocus();
    for (const char* value : { "25", "480" }) {
        SCOPED_TRACE(value);
        edit->setText(QString::fromLatin1(value));
        QString selected;
        // exec() blocks in its own event loop, so the checks are queued beforehand and run inside
        // it. The captured locals outlive the call because accept() at its end is what lets exec()
        // return.
        QTimer::singleShot(0, &dialog, [&] {
            (void)QTest::qWaitForWindowActive(&dialog);
            Settle();
            selected = edit->hasFocus() ? edit->selectedText() : QStringLiteral("(no focus)");
            // Another window to the front and back again, as the window system reports it.
            edit->setCursorPosition(1);
            // These events carry the window-activation reason, unlike a move between controls. The
            // cursor was put at 1 beforehand because selecting everything would move it, so a
            // wrong reselection shows in both the selection and the position.
            QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(edit, &away);
            QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(edit, &back);
            EXPECT_TRUE(edit->selectedText().isEmpty()) << "back to the front, the cursor stays put";
            EXPECT_EQ(edit->cursorPosition(), 1);
            dialog.accept();
        });
        dialog.exec();
        EXPECT_EQ(selected, QString::fromLatin1(value));
    }
}

TEST_F(NumEdit, ExitChecksTheRange)
{
    auto* edit = MakeEdit<TNumEdit>();
    edit->SetCheckRange(true);
    edit->SetMaxValue(100);
    edit->SetSoundOnError(sndWarning);
    edit->OnExit = Log.Notify("OnExit");

    // Without a handler: the beep, the value kept, the exit goes on.
    TypeInto(edit, "150");
    Leave();
    // CheckRange limits what SetValue writes, but a typed value that is out of range is only
    // reported on leaving: 150 stays in the text.
    EXPECT_EQ(Sounds, QList<TSystemSound>({ TSystemSound::Exclamation }));
    EXPECT_EQ(edit->text(), "150");
    EXPECT_EQ(QApplication::focusWidget(), Other);

    // A handler that corrects the value and accepts.
    edit->OnRangeError = [this](QObject* sender, int& value, bool& accept) {
        Log.Add(QString("OnRangeError(%1, %2)").arg(TEventLog::NameOf(sender)).arg(value));
        value = 100;
        accept = true;
    };
    Log.Clear();
    TypeInto(edit, "-7");
    Leave();
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(QApplication::focusWidget(), Other);
    // The handler gets the typed -7 by reference, and its 100 is what ends up in the text. OnExit
    // follows only after the range question is settled.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnRangeError(E, -7)", "OnExit(E)" }));

    // A handler that refuses: the focus comes back with the text selected.
    edit->OnRangeError = [](QObject*, int&, bool&) {};
    TypeInto(edit, "200");
    // The empty handler leaves accept as it was passed in, and that counts as a refusal.
    Leave();
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), "200");
    // The list was not cleared, so the one entry is still the beep for the first 150.
    EXPECT_EQ(Sounds.size(), 1) << "a handler replaces the beep";

    // A blank that BlankAllowed permits is not checked and stays blank.
    edit->SetBlankAllowed(true);
    edit->setText("");
    Leave();
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), Other);
}

TEST_F(NumEdit, FloatFormatTable)
{
    struct Case {
        double value;
        int precision;
        bool thousands;
        QString text;
    };
    // Halves round away from zero in decimal terms: 0.125 gives 0,13, and 2.675 gives 2,68
    // although its binary value lies slightly below. A result that rounds to zero loses its minus,
    // as -0.004 shows, and a carry may add a separator, as 999.995 becoming 1.000,00 shows.
    const Case cases[] = {
        { 1234.5678, 0, false, "1235" },
        { 1234.5678, 0, true, "1.235" },
        { 1234.5678, 1, false, "1234,6" },
        { 1234.5678, 1, true, "1.234,6" },
        { 1234.5678, 2, true, "1.234,57" },
        { 1234.5678, 3, false, "1234,568" },
        { 0.125, 2, false, "0,13" },
        { 2.675, 2, false, "2,68" },
        { -0.005, 2, false, "-0,01" },
        { -0.004, 2, false, "0,00" },
        { 0.5, 0, false, "1" },
        { -1234567.5, 0, true, "-1.234.568" },
        { 999.995, 2, true, "1.000,00" },
        { 0, 3, false, "0,000" },
    };
    auto* edit = MakeEdit<TFloatEdit>();
    EXPECT_EQ(edit->text(), "0,00");
    // The format string keeps the full stop for decimals and the comma for thousands, whatever
    // marks the displayed text uses.
    EXPECT_EQ(edit->FormatString(), "#0.00");
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 with %2 decimals").arg(c.value).arg(c.precision).toStdString());
        edit->SetPrecision(c.precision);
        edit->SetThousands(c.thousands);
        // Emptying the text makes sure that the text compared next was written by SetValue and not
        // by one of the option setters.
        edit->setText("");
        edit->SetValue(c.value);
        EXPECT_EQ(edit->text(), c.text);
        EXPECT_EQ(edit->FormatValue(c.value), c.text);
    }
    edit->SetPrecision(2);
    edit->SetThousands(true);
    EXPECT_EQ(edit->FormatString(), ",#0.00");
    edit->SetPrecision(0);
    edit->SetThousands(false);
    EXPECT_EQ(edit->FormatString(), "#0");
}

TEST_F(NumEdit, FloatReadsGermanTyping)
{
    // The test runs under the C locale: the edit speaks German by itself.
    auto* edit = MakeEdit<TFloatEdit>();
    edit->SetCheckRange(true);
    TypeInto(edit, "1.5");
    EXPECT_EQ(edit->text(), "1,5") << "a typed full stop is the decimal comma";
    EXPECT_DOUBLE_EQ(edit->Value(), 1.5);
    TypeInto(edit, "1,5");
    EXPECT_DOUBLE_EQ(edit->Value(), 1.5);
    Leave();
    EXPECT_EQ(edit->text(), "1,50");
    TypeInto(edit, "2,5.3");
    EXPECT_EQ(edit->text(), "2,53") << "a second decimal separator is dropped";
    TypeInto(edit, "-");
    EXPECT_DOUBLE_EQ(edit->Value(), 0.0);
    // setText() goes past the key filter, so a text with two commas, which typing cannot produce,
    // gets in here.
    edit->setText("1,2,3");
    EXPECT_DOUBLE_EQ(edit->Value(), 0.0) << "unreadable";
    edit->setText("2.5");
    EXPECT_DOUBLE_EQ(edit->Value(), 2.5) << "pasted or set with a full stop";
    edit->SetValue(250);
    EXPECT_EQ(edit->text(), "100,00") << "clamped with CheckRange";

    // With the default upper bound of 100 the range is now 5..100, which lacks 0; lowering the
    // minimum to -5 brings 0 back in.
    edit->SetMinValue(5);
    edit->SetBlankAllowed(true);
    edit->setText("");
    EXPECT_DOUBLE_EQ(edit->Value(), 5.0) << "a blank reads MinValue when the range lacks 0";
    edit->SetMinValue(-5);
    edit->setText("");
    EXPECT_DOUBLE_EQ(edit->Value(), 0.0);

    // Exit check with a handler, as for the integer edit.
    edit->SetBlankAllowed(false);
    edit->OnRangeError = [](QObject*, double& value, bool& accept) {
        value = 99.5;
        accept = true;
    };
    // 123,4 lies above 100, so leaving asks the handler; its 99.5 is written with two decimals.
    TypeInto(edit, "123,4");
    Leave();
    EXPECT_EQ(edit->text(), "99,50");
}

TEST_F(NumEdit, EditsArtifact)
{
    auto* sheet = new QWidget(Host());
    sheet->setAutoFillBackground(true);
    sheet->setGeometry(0, 40, 290, 76);
    // Lays the edits out in three columns: index 5 falls in column 2 of row 1, at x 196 and y 42.
    // Changing the parent hides a widget, hence the show() afterwards; the sheet then owns the
    // edit.
    auto place = [&](QLineEdit* edit, int index) {
        edit->setParent(sheet);
        edit->setGeometry(8 + (index % 3) * 94, 8 + (index / 3) * 34, 86, 22);
        edit->show();
    };
    auto* thousands = new TNumEdit;
    thousands->SetAlignment(TLeftRight::taRightJustify);
    thousands->SetMaxValue(10000000);
    thousands->SetThousands(true);
    thousands->SetValue(1234567);
    place(thousands, 0);
    auto* zeros = new TNumEdit;
    zeros->SetMaxValue(9999);
    zeros->SetLeadingZeros(true);
    zeros->SetValue(42);
    place(zeros, 1);
    auto* real = new TFloatEdit;
    real->SetAlignment(TLeftRight::taRightJustify);
    real->SetThousands(true);
    real->SetValue(-1234.567);
    place(real, 2);
    auto* readOnly = new TFloatEdit;
    readOnly->SetPrecision(3);
    readOnly->SetValue(2.5);
    readOnly->setReadOnly(true);
    place(readOnly, 3);
    auto* disabled = new TNumEdit;
    disabled->SetValue(77);
    disabled->setEnabled(false);
    place(disabled, 4);
    auto* focused = new TNumEdit;
    focused->SetValue(-50);
    place(focused, 5);
    sheet->show();
    // The focus is given once the sheet is shown, so that the picture includes the selected value
    // of the focused edit.
    focused->setFocus();
    Settle();
    EXPECT_EQ(focused->selectedText(), "-50");
    SaveGrab(sheet, "num_edits_thousands_zeros_float_readonly_disabled_focused");
}

} // namespace

TEST_F(NumEdit, TwoEditsThatBothRefuseTheirExitDoNotHandTheFocusToAndFro)
{
    // Each refuses any value above 10 and counts its refusals.
    int refusals = 0;
    const auto refuse = [&refusals](QObject*, int&, bool& accept) {
        ++refusals;
        accept = false;
    };
    auto* first = MakeEdit<TNumEdit>();
    // Built by hand because MakeEdit would put it exactly over the first edit.
    auto* second = new TNumEdit(Host());
    second->setGeometry(10, 40, 120, 22);
    second->show();
    for (TNumEdit* edit : { first, second }) {
        edit->SetMaxValue(10);
        edit->SetCheckRange(true);
        edit->OnRangeError = refuse;
        edit->setText("99"); // out of range, as code may leave it
    }
    first->setFocus();
    Settle();
    // Clears anything counted while the first edit took the focus, so that only the hand-over
    // below is measured.
    refusals = 0;
    // The first edit's exit refuses and takes the focus back, which makes the second edit lose it
    // with 99 still above 10. If that exit were checked too, it would refuse in turn and the two
    // would pull the focus back and forth; the count of 1 rules this out.
    second->setFocus(); // the user clicks into the other refusing edit
    Settle(10);
    EXPECT_TRUE(first->hasFocus()) << "the focus went back to the edit that refused";
    EXPECT_EQ(refusals, 1) << "the other edit's exit on the way back checked nothing";
}
