#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/spin_btn.h"

#include "controls_test_fixture.h"
#include "platform/filer/exceptions.h"
#include "tests/line_edit_shows_whole.h"

#include <QKeyEvent>
#include <QPushButton>

#include <climits>
#include <cmath>

using namespace controlstest;

namespace {

class NumericInput : public TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        Int = MakeInput<TIntInput>("In", 10);
        Other = new QLineEdit(Host());
        Other->setObjectName("Other");
        Other->setGeometry(300, 10, 80, 22);
        Other->show();
        Other->setFocus();
        Settle();
    }

    TFloatInput* MakeFloat()
    {
        auto* input = MakeInput<TFloatInput>("Fl", 50);
        QWidget::setTabOrder(input, Other);
        return input;
    }

    void Leave()
    {
        Other->setFocus();
        Settle();
    }

    template <typename T> T* MakeInput(const QString& name, int y)
    {
        auto* input = new T(Host());
        input->setObjectName(name);
        input->move(10, y);
        input->show();
        return input;
    }

    // Every event of the input into the log, the change questions included when asked.
    void Watch(TCustomInput* input, bool questions = false)
    {
        input->OnChangeValue = Log.Notify("OnChangeValue");
        input->OnAfterChanging = Log.Notify("OnAfterChanging");
        input->OnChangeText = Log.Notify("OnChangeText");
        input->OnRangeError = Log.Recorder<QString, QString, QString>("OnRangeError");
        input->OnBtnClick = [this](QObject* sender, TUDBtnType button) {
            Log.Add(QString("OnBtnClick(%1, %2)")
                        .arg(TEventLog::NameOf(sender), button == btNext ? "btNext" : "btPrev"));
        };
        if (questions)
            input->OnChanging = Log.Recorder<bool&>("OnChanging");
    }

    void Enter(TCustomInput* input)
    {
        input->setFocus();
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), input->NumEdit());
    }

    // Replaces the whole text as the user does: the entry selected it.
    void TypeInto(TCustomInput* input, const QString& keys)
    {
        Enter(input);
        input->NumEdit()->selectAll();
        if (keys.isEmpty())
            Key(Qt::Key_Backspace);
        else
            Type(keys);
    }

    TIntInput* Int = nullptr;
    QLineEdit* Other = nullptr;
};

QStringList Repeat(const QString& entry, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(entry);
    return list;
}

// Each typed character reports a change before it reaches the text and the text reports it
// again, so typing n characters fires OnChangeText 2n times.
QStringList Typed(const QString& sender, int characters)
{
    return Repeat("OnChangeText(" + sender + ")", 2 * characters);
}

TEST_F(NumericInput, TypingAndLeavingFireTheEventsInOrder)
{
    Int->SetValue(10);
    Watch(Int);
    enum TThen { Tab, ReturnTab, EscapeTab };
    struct Case {
        const char* name;
        TThen then;
        QString text;
        int committed;
        QStringList log;
    };
    const QStringList typed = Typed("In", 2);
    const QList<Case> cases = {
        { "typed value, Tab", Tab, "50", 10,
            typed + QStringList { "OnChangeValue(In)", "OnChangeValue(In)", "OnAfterChanging(In)" } },
        // Return commits without moving the spin, so the exit commits once more.
        { "typed value, Return, Tab", ReturnTab, "50", 50,
            typed
                + QStringList { "OnChangeValue(In)", "OnChangeText(In)", "OnChangeValue(In)",
                    "OnChangeValue(In)", "OnAfterChanging(In)" } },
        // Escape writes the committed value quietly; the exit still reports it once.
        { "typed value, Escape, Tab", EscapeTab, "10", 10, typed + QStringList { "OnChangeValue(In)" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Int->SetValue(10);
        Log.Clear();
        TypeInto(Int, "50");
        if (c.then == ReturnTab)
            Key(Qt::Key_Return);
        if (c.then == EscapeTab) {
            Key(Qt::Key_Escape);
            EXPECT_EQ(Int->Edit()->text(), "10") << "Escape restores at once";
        }
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Other);
        EXPECT_EQ(Int->Edit()->text(), c.text);
        EXPECT_EQ(Int->CommittedValue(), c.committed);
        EXPECT_EQ(Log.Entries(), c.log);
    }
}

TEST_F(NumericInput, EscapeGoesBackToTheCommittedValueNotTheEntryValue)
{
    Int->SetValue(10);
    Enter(Int);
    Int->SetValue(20);
    Int->Edit()->selectAll();
    Type("7");
    EXPECT_EQ(Int->Edit()->text(), "7");
    EXPECT_TRUE(Int->Modified());
    Key(Qt::Key_Escape);
    EXPECT_EQ(Int->Edit()->text(), "20");
    EXPECT_FALSE(Int->Modified());

    // Return confirms: Escape then goes back to the confirmed value.
    Int->Edit()->selectAll();
    Type("33");
    Key(Qt::Key_Return);
    Type("4");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Int->Edit()->text(), "33");
}

TEST_F(NumericInput, PageKeysGoToTheBoundsAndReportTheWholeChange)
{
    Int->SetMin(-5);
    Int->SetValue(10);
    Watch(Int);
    Int->OnKeyDown = [this](QObject* sender, int& key, TShiftState) {
        Log.Add(QString("OnKeyDown(%1, %2)").arg(TEventLog::NameOf(sender)).arg(key));
    };
    Enter(Int);
    Log.Clear();
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Int->Edit()->text(), "100");
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Int->Edit()->text(), "-5");
    const QString up = QString("OnKeyDown(In, %1)").arg(Qt::Key_PageUp);
    const QString down = QString("OnKeyDown(In, %1)").arg(Qt::Key_PageDown);
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnChangeValue(In)", "OnAfterChanging(In)", up, up, "OnChangeValue(In)",
            "OnAfterChanging(In)", down }));

    // Escape is consumed: the key never reaches OnKeyDown.
    Log.Clear();
    Key(Qt::Key_Escape);
    EXPECT_EQ(Int->Edit()->text(), "10");
    EXPECT_EQ(Log.Entries(), QStringList());
}

TEST_F(NumericInput, ReadOnlyAndNoEditing)
{
    Int->SetValue(10);
    Int->SetReadOnly(true);
    EXPECT_TRUE(Int->Edit()->isReadOnly());
    EXPECT_FALSE(Int->UpDown()->isEnabled());
    Enter(Int);
    Key(Qt::Key_Up);
    Type("5");
    EXPECT_EQ(Int->Edit()->text(), "10") << "neither the arrows nor typing change a read-only input";
    Int->setEnabled(false);
    Int->setEnabled(true);
    EXPECT_FALSE(Int->UpDown()->isEnabled()) << "enabling keeps the arrows of a read-only input off";

    Int->SetReadOnly(false);
    Int->SetNoEditing(true);
    EXPECT_TRUE(Int->Edit()->isReadOnly());
    EXPECT_TRUE(Int->UpDown()->isEnabled());
    Enter(Int);
    Key(Qt::Key_Up);
    EXPECT_EQ(Int->Edit()->text(), "11") << "the arrows still work";
    Int->SetNoEditing(false);
    EXPECT_FALSE(Int->Edit()->isReadOnly());
}

TEST_F(NumericInput, EnterAndExitOfTheInputAsAWhole)
{
    Int->OnEnter = Log.Notify("OnEnter");
    Int->OnExit = Log.Notify("OnExit");
    Int->OnRangeError = Log.Recorder<QString, QString, QString>("OnRangeError");
    TypeInto(Int, "150");
    Leave();
    EXPECT_EQ(QApplication::focusWidget(), Int->Edit());
    // A refused exit leaves the input entered: no exit, and no second entry.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnEnter(In)", "OnRangeError(In, \"0\", \"100\", \"150\")" }));
    Log.Clear();
    Int->Edit()->selectAll();
    Type("15");
    // The routines move no focus: they fire neither.
    EXPECT_TRUE(CheckInputOnExit(Int->Edit()));
    ReenterInput(Int->Edit());
    Settle();
    EXPECT_EQ(Log.Entries(), QStringList());
    Leave();
    EXPECT_EQ(Log.Entries(), QStringList({ "OnExit(In)" }));
}

// A window may open with the keyboard already in an input (its last page, its first control):
// that focus comes with the window's activation, and what is typed there is a change as any.
// The same holds when the window comes back to the front with the focus kept there.
TEST_F(NumericInput, TypingIsReportedWhenTheWindowOpenedOrCameBackWithTheFocusInTheInput)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Opened"));
    auto* input = new TFloatInput(&window);
    input->setObjectName(QStringLiteral("Fl"));
    input->move(10, 10);
    input->Edit()->setFocus();
    Watch(input);
    window.show();
    ASSERT_TRUE(WaitActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), input->Edit());
    input->Edit()->selectAll();
    Type(QStringLiteral("7"));
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("OnChangeText(Fl)"))) << "opened";

    ASSERT_TRUE(WaitActive(Host()));
    ASSERT_TRUE(WaitActive(&window));
    Log.Clear();
    Type(QStringLiteral("8"));
    EXPECT_TRUE(Log.Entries().contains(QStringLiteral("OnChangeText(Fl)"))) << "came back";
    EXPECT_EQ(input->Edit()->text(), QStringLiteral("78"));
}

TEST_F(NumericInput, AnEditTakesOneSpinOfAKind)
{
    auto* edit = new TNumEdit(Host());
    edit->setObjectName("E");
    auto* first = new TUpDownInt(Host());
    first->setObjectName("S1");
    auto* second = new TUpDownInt(Host());
    second->setObjectName("S2");
    first->SetAssociate(edit);
    try {
        second->SetAssociate(edit);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "E ist bereits mit S1 verknüpft");
    }
    EXPECT_EQ(second->Associate(), nullptr);
    EXPECT_EQ(first->Associate(), edit);

    // A spin of another parent, or another spin, is not bound.
    QWidget elsewhere;
    auto* foreign = new TUpDownInt(&elsewhere);
    foreign->SetAssociate(edit);
    EXPECT_EQ(foreign->Associate(), nullptr);
    second->SetAssociate(first);
    EXPECT_EQ(second->Associate(), nullptr);
}

TEST_F(NumericInput, SpinStepsReportEachChangeAndTheEndOfThePress)
{
    Int->SetValue(10);
    Watch(Int);

    // One click: one change, and the end of the press.
    QTest::mouseClick(Int->UpDown()->UpButton(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Int->Edit()->text(), "11");
    EXPECT_EQ(QApplication::focusWidget(), Int->Edit()) << "the arrows focus the edit";
    EXPECT_EQ(
        Log.Entries(), QStringList({ "OnBtnClick(In, btNext)", "OnChangeValue(In)", "OnAfterChanging(In)" }));

    // Up held from 10 to 15: the keyboard repeats as release/press pairs flagged auto-repeat.
    Int->SetValue(10);
    Log.Clear();
    QWidget* edit = Int->Edit();
    auto send = [edit](QEvent::Type type, bool autoRepeat) {
        QKeyEvent key(type, Qt::Key_Up, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(edit, &key);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 4; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    EXPECT_TRUE(Int->UpDown()->Pressing());
    EXPECT_EQ(Int->UpDown()->UpButton()->State(), TSpinBtn::stPressed);
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(Int->Edit()->text(), "15");
    EXPECT_EQ(Int->UpDown()->UpButton()->State(), TSpinBtn::stNormal);
    QStringList held;
    for (int i = 0; i < 5; ++i)
        held << "OnBtnClick(In, btNext)"
             << "OnChangeValue(In)";
    EXPECT_EQ(Log.Entries(), held + QStringList { "OnAfterChanging(In)" });

    // A held mouse button repeats; at Max further repeats change nothing and report nothing.
    Int->SetMax(14);
    Int->SetValue(10);
    Int->OnBtnClick = nullptr;
    Log.Clear();
    TSpinBtn* down = Int->UpDown()->DownButton();
    TSpinBtn* up = Int->UpDown()->UpButton();
    QTest::mousePress(up, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Int->Edit()->text() == "14"; }, 30000));
    QTest::qWait(250); // repeats at Max
    EXPECT_EQ(Int->Edit()->text(), "14");
    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_EQ(Log.Entries(), Repeat("OnChangeValue(In)", 4) + QStringList { "OnAfterChanging(In)" });

    // A press that ends where it began reports no end of a change.
    Int->SetMin(14);
    Log.Clear();
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(Int->Edit()->text(), "14");
    EXPECT_EQ(Log.Entries(), QStringList());
}

TEST_F(NumericInput, RangeErrorsOnLeaving)
{
    TFloatInput* Float = MakeFloat();
    Watch(Int);
    Watch(Float);
    Float->SetPrecision(1);

    // Typing 150 into 0..100: the handler gets the three texts and the focus stays.
    for (TCustomInput* input : { static_cast<TCustomInput*>(Int), static_cast<TCustomInput*>(Float) }) {
        SCOPED_TRACE(input->objectName().toStdString());
        Log.Clear();
        TypeInto(input, "150");
        Log.Clear();
        Leave();
        EXPECT_EQ(QApplication::focusWidget(), input->NumEdit()) << "the focus comes back";
        EXPECT_EQ(input->NumEdit()->selectedText(), input->NumEdit()->text());
        const QString name = input->objectName();
        if (input == Int)
            EXPECT_EQ(Log.Entries(), QStringList({ "OnRangeError(In, \"0\", \"100\", \"150\")" }));
        else
            EXPECT_EQ(Log.Entries(), QStringList({ "OnRangeError(Fl, \"0,0\", \"100,0\", \"150,0\")" }));
        input->NumEdit()->setText("5");
        Leave();
    }

    // Without a handler: a beep, and either the bound (AutoRange) or the focus kept.
    Int->OnRangeError = nullptr;
    Int->SetSoundOnError(sndWarning);
    Sounds.clear();
    TypeInto(Int, "150");
    Key(Qt::Key_Tab);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), Int->Edit());
    EXPECT_EQ(Sounds, QList<TSystemSound>({ TSystemSound::Exclamation }));
    Int->SetAutoRange(true);
    Log.Clear();
    Key(Qt::Key_Tab);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), Other);
    EXPECT_EQ(Int->Edit()->text(), "100");
    EXPECT_EQ(Int->Value(), 100);
    EXPECT_EQ(Sounds.size(), 2);
    // The refused exit already committed the typed text, so only the edit's exit reports.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChangeValue(In)" }));
}

TEST_F(NumericInput, LeavingForTheCancelButtonChecksNothing)
{
    auto* cancel = new QPushButton("Abbrechen", Host());
    cancel->move(200, 100);
    cancel->show();
    Int->SetCancelButton(cancel);
    Int->SetValue(10);
    Watch(Int, true);
    Int->OnBeforeChanging = Log.Recorder<bool&, int>("OnBeforeChanging");
    TypeInto(Int, "150");
    Log.Clear();
    QTest::mouseClick(cancel, Qt::LeftButton);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    EXPECT_EQ(Log.Entries(), QStringList()) << "no range error, no change question, no change";
    EXPECT_EQ(Int->Edit()->text(), "150");

    // Leaving for another control checks as usual.
    Int->Edit()->setFocus();
    Settle();
    Log.Clear();
    Other->setFocus();
    Settle();
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnRangeError(In, \"0\", \"100\", \"150\")", "OnChanging(In, true)",
            "OnBeforeChanging(In, true, 150)" }));
}

TEST_F(NumericInput, StepTable)
{
    struct IntCase {
        const char* name;
        int increment;
        bool wrap;
        int start;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        QString text;
    };
    const QList<IntCase> intCases = {
        { "plain", 1, false, 10, Qt::NoModifier, Qt::Key_Up, "11" },
        { "Shift: ten steps", 1, false, 10, Qt::ShiftModifier, Qt::Key_Up, "20" },
        { "Shift stops at Max", 1, false, 95, Qt::ShiftModifier, Qt::Key_Up, "100" },
        { "Ctrl with an increment below 10", 5, false, 10, Qt::ControlModifier, Qt::Key_Up, "15" },
        { "Ctrl: a tenth, whole", 25, false, 10, Qt::ControlModifier, Qt::Key_Up, "12" },
        { "Ctrl down", 25, false, 10, Qt::ControlModifier, Qt::Key_Down, "8" },
        { "up at Max", 1, false, 100, Qt::NoModifier, Qt::Key_Up, "100" },
        { "up at Max wraps", 1, true, 100, Qt::NoModifier, Qt::Key_Up, "0" },
        { "down at Min", 1, false, 0, Qt::NoModifier, Qt::Key_Down, "0" },
        { "down at Min wraps", 1, true, 0, Qt::NoModifier, Qt::Key_Down, "100" },
        { "down past Min wraps to Max", 10, true, 5, Qt::NoModifier, Qt::Key_Down, "100" },
    };
    Enter(Int);
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.name);
        Int->SetIncrement(c.increment);
        Int->SetWrap(c.wrap);
        Int->SetValue(c.start);
        Key(c.key, c.modifiers);
        EXPECT_EQ(Int->Edit()->text(), c.text);
    }

    struct FloatCase {
        const char* name;
        int precision;
        double increment;
        bool wrap;
        double start;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    const QList<FloatCase> floatCases = {
        { "precision 1, increment 0.5: Ctrl keeps it", 1, 0.5, false, 10, Qt::ControlModifier, "10,5" },
        { "precision 1, increment 1: Ctrl a tenth", 1, 1.0, false, 10, Qt::ControlModifier, "10,1" },
        { "precision 1, Shift", 1, 1.0, false, 10, Qt::ShiftModifier, "20,0" },
        { "precision 0, increment 10: Ctrl a tenth", 0, 10, false, 10, Qt::ControlModifier, "11" },
        { "precision 0, increment 5: Ctrl keeps it", 0, 5, false, 10, Qt::ControlModifier, "15" },
        { "precision 2, increment 0.1: Ctrl a tenth", 2, 0.1, false, 10, Qt::ControlModifier, "10,01" },
        { "precision 2, increment 0.05: Ctrl keeps it", 2, 0.05, false, 10, Qt::ControlModifier, "10,05" },
        { "precision 3, increment 0.01: Ctrl a tenth", 3, 0.01, false, 10, Qt::ControlModifier, "10,001" },
        { "precision 4: Ctrl never divides", 4, 1, false, 10, Qt::ControlModifier, "11,0000" },
        { "up at Max", 2, 1, false, 99.5, Qt::NoModifier, "100,00" },
        { "up at Max wraps", 2, 1, true, 100, Qt::NoModifier, "0,00" },
    };
    TFloatInput* Float = MakeFloat();
    Enter(Float);
    for (const FloatCase& c : floatCases) {
        SCOPED_TRACE(c.name);
        Float->SetPrecision(c.precision);
        Float->SetIncrement(c.increment);
        Float->SetWrap(c.wrap);
        Float->SetValue(c.start);
        Key(Qt::Key_Up, c.modifiers);
        EXPECT_EQ(Float->Edit()->text(), c.text);
    }

    // At an end without Wrap the step still asks and clicks, but reports no change.
    Enter(Int);
    Int->SetWrap(false);
    Int->SetValue(100);
    Watch(Int, true);
    Int->OnBeforeChanging = Log.Recorder<bool&, int>("OnBeforeChanging");
    Log.Clear();
    Key(Qt::Key_Up);
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnChanging(In, true)", "OnBeforeChanging(In, true, 100)", "OnBtnClick(In, btNext)" }));

    // A refused change leaves text, position and value as they were.
    Int->SetValue(40);
    Int->OnBeforeChanging = [](QObject*, bool& allow, int) { allow = false; };
    Log.Clear();
    Key(Qt::Key_Down);
    EXPECT_EQ(Int->Edit()->text(), "40");
    EXPECT_EQ(Int->UpDown()->StoredPosition(), 40);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChanging(In, true)", "OnBtnClick(In, btPrev)" }));
}

TEST_F(NumericInput, RangeBoundsKeepMinBelowMax)
{
    TUpDownInt spin(Host());
    spin.SetMax(-5);
    EXPECT_EQ(spin.Max(), 1) << "Max below Min becomes Min + 1";
    spin.SetMin(200);
    EXPECT_EQ(spin.Min(), 0) << "Min above Max becomes Max - 1";
    TUpDownFloat floatSpin(Host());
    floatSpin.SetMin(150.5);
    EXPECT_EQ(floatSpin.Min(), 99.0);
    floatSpin.SetMax(-1);
    EXPECT_EQ(floatSpin.Max(), 100.0);

    // The input's edit takes the corrected bound, and AutoRange pulls the value in with a report.
    Watch(Int);
    Int->SetValue(80);
    Int->SetMax(-20);
    EXPECT_EQ(Int->Max(), 1);
    EXPECT_EQ(Int->Edit()->MaxValue(), 1);
    EXPECT_EQ(Log.Entries(), QStringList());
    Int->SetMax(100);
    Int->SetValue(80);
    Int->SetAutoRange(true);
    Int->SetMax(50);
    EXPECT_EQ(Int->Edit()->text(), "50");
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChangeValue(In)" }));
}

TEST_F(NumericInput, BlankRules)
{
    // An integer input that allows a blank keeps it on leaving, reports the exit, commits nothing.
    Int->SetBlankAllowed(true);
    Int->SetValue(10);
    Watch(Int);
    TypeInto(Int, "");
    Log.Clear();
    Leave();
    EXPECT_EQ(Int->Edit()->text(), "");
    EXPECT_EQ(Int->Value(), 0);
    EXPECT_EQ(Int->UpDown()->StoredPosition(), 10);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChangeValue(In)" }));
    Enter(Int);
    EXPECT_EQ(Int->Edit()->text(), "") << "entering keeps the blank";
    Leave();

    // Without BlankAllowed an emptied text leaves as Min; entering an empty input sets 0,
    // shown clamped into the range.
    Int->SetBlankAllowed(false);
    Int->SetMin(5);
    Int->SetValue(10);
    TypeInto(Int, "");
    Leave();
    EXPECT_EQ(QApplication::focusWidget(), Other);
    EXPECT_EQ(Int->Edit()->text(), "5");
    Int->SetText("");
    Enter(Int);
    EXPECT_EQ(Int->Edit()->text(), "5");
    EXPECT_EQ(Int->CommittedValue(), 0);
    Leave();

    // A float input has no blank on leaving: Min.
    TFloatInput* Float = MakeFloat();
    Float->SetBlankAllowed(true);
    Float->SetMin(2);
    Float->SetValue(10);
    TypeInto(Float, "");
    Leave();
    EXPECT_EQ(Float->Edit()->text(), "2,00");

    // 2147483647 is the blank with BlankIsMaxInt; Escape restores it as a blank.
    Int->SetBlankAllowed(true);
    Int->SetBlankIsMaxInt(true);
    Int->SetValue(INT_MAX);
    EXPECT_EQ(Int->Edit()->text(), "");
    EXPECT_EQ(Int->Value(), INT_MAX);
    TypeInto(Int, "7");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Int->Edit()->text(), "");
    EXPECT_EQ(Int->Value(), INT_MAX);
}

TEST_F(NumericInput, TextSetterReadsWhatStartsANumber)
{
    TFloatInput* Float = MakeFloat();
    Int->SetMin(-10);
    struct Case {
        TCustomInput* input;
        QString text;
        QString shown;
    };
    const QList<Case> cases = {
        { Int, "42", "42" },
        { Int, "  17abc ", "17" },
        { Int, "-3", "-3" },
        { Int, "abc", "" },
        { Int, "", "" },
        { Float, "1,5", "" }, // only a full stop is a decimal mark here
        { Float, "1.5", "1,50" },
        { Float, " 2.25 ", "2,25" },
        { Float, "1.5x", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        c.input->NumEdit()->setText("9");
        c.input->SetText(c.text);
        EXPECT_EQ(c.input->Text(), c.shown);
    }
}

TEST_F(NumericInput, ValueBar)
{
    EXPECT_EQ(Int->BarRect(), QRect(2, 16, 45, 4));
    TFloatInput* Float = MakeFloat();
    Float->SetMax(200);
    struct Case {
        TCustomInput* input;
        double value;
        int percent;
    };
    const QList<Case> cases = {
        { Int, 0, 0 },
        { Int, 50, 50 },
        { Int, 100, 100 },
        { Int, 99, 99 },
        { Float, 25, 12 }, // 12.5 % rounds to even
        { Float, 27, 14 }, // 13.5 %
        { Float, 200, 100 },
    };
    for (const Case& c : cases) {
        if (c.input == Int)
            Int->SetValue(int(c.value));
        else
            Float->SetValue(c.value);
        EXPECT_EQ(c.input->GetPercent(), c.percent) << c.value;
    }

    // Dragging: every change reported, the end of the drag once, the edit focused.
    const QRect bar = Int->BarRect();
    Int->SetValue(50);
    Watch(Int);
    QTest::mousePress(Int, Qt::LeftButton, {}, QPoint(bar.left(), bar.center().y()));
    EXPECT_EQ(Int->Value(), 0);
    EXPECT_TRUE(Int->BarDragging());
    QTest::mouseMove(Int, QPoint(bar.right() + 20, bar.center().y()));
    EXPECT_EQ(Int->Value(), 100);
    QTest::mouseRelease(Int, Qt::LeftButton, {}, QPoint(bar.right() + 20, bar.center().y()));
    Settle();
    EXPECT_FALSE(Int->BarDragging());
    EXPECT_EQ(QApplication::focusWidget(), Int->Edit());
    EXPECT_EQ(
        Log.Entries(), QStringList({ "OnChangeValue(In)", "OnChangeValue(In)", "OnAfterChanging(In)" }));
    Leave();

    // Max = Min: 0 % and dragging sets Min.
    Int->SetMin(50);
    Int->SetMax(50);
    EXPECT_EQ(Int->GetPercent(), 0);
    QTest::mouseClick(Int, Qt::LeftButton, {}, QPoint(bar.right(), bar.center().y()));
    EXPECT_EQ(Int->Value(), 50);
    EXPECT_EQ(Int->GetPercent(), 0);
    Leave();

    // The whole int range: differences and products held in 64 bits.
    Int->SetMin(INT_MIN);
    Int->SetMax(INT_MAX);
    Int->SetValue(0);
    EXPECT_EQ(Int->GetPercent(), 50);
    QTest::mousePress(Int, Qt::LeftButton, {}, QPoint(bar.left(), bar.center().y()));
    EXPECT_EQ(Int->Value(), INT_MIN);
    EXPECT_EQ(Int->GetPercent(), 0);
    QTest::mouseMove(Int, QPoint(bar.left() + bar.width() / 2, bar.center().y()));
    EXPECT_EQ(Int->Value(), qint64(INT_MIN) + qint64(std::nearbyint(4294967295.0 * (22.0f / 45.0f))));
    QTest::mouseMove(Int, QPoint(bar.right() + 1, bar.center().y()));
    EXPECT_EQ(Int->Value(), INT_MAX);
    EXPECT_EQ(Int->GetPercent(), 100);
    QTest::mouseRelease(Int, Qt::LeftButton, {}, QPoint(bar.right() + 1, bar.center().y()));
}

TEST_F(NumericInput, DialogRoutines)
{
    EXPECT_TRUE(CheckInputOnExit(nullptr));
    EXPECT_TRUE(CheckInputOnExit(Other)) << "no numeric input";

    // Acceptable: the whole exit runs before the routine returns.
    Int->SetValue(10);
    Watch(Int);
    TypeInto(Int, "60");
    Log.Clear();
    EXPECT_TRUE(CheckInputOnExit(Int->Edit()));
    EXPECT_EQ(
        Log.Entries(), QStringList({ "OnChangeValue(In)", "OnChangeValue(In)", "OnAfterChanging(In)" }));
    EXPECT_EQ(QApplication::focusWidget(), Int->Edit());
    // The exit disarmed the typing notice until the input is entered again.
    Log.Clear();
    Int->Edit()->selectAll();
    Type("6");
    EXPECT_EQ(Log.Entries(), QStringList());
    ReenterInput(Int->Edit());
    EXPECT_EQ(Int->StartValue(), 10) << "posted, not yet run";
    Settle();
    EXPECT_EQ(Int->StartValue(), 6);
    Type("1");
    EXPECT_EQ(Log.Entries(), Typed("In", 1));

    // Not acceptable: the exit with its range report comes from the event loop.
    Int->Edit()->selectAll();
    Type("150");
    Log.Clear();
    EXPECT_FALSE(CheckInputOnExit(Int->Edit()));
    EXPECT_EQ(Log.Entries(), QStringList());
    Settle();
    EXPECT_EQ(Log.Entries(), QStringList({ "OnRangeError(In, \"0\", \"100\", \"150\")" }));
    EXPECT_EQ(QApplication::focusWidget(), Int->Edit());

    // Cancel: back to the committed value at once, the exit from the event loop.
    Log.Clear();
    CancelInputOnExit(Int->Edit());
    EXPECT_EQ(Int->Edit()->text(), "10");
    EXPECT_EQ(Log.Entries(), QStringList());
    Settle();
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChangeValue(In)" }));
}

// A dialog as the property dialogs build it: OK applies after checking the focused input,
// Cancel reverts it; Cancel is the input's CancelButton.
class TInputDialog : public TForm {
public:
    TInputDialog()
    {
        setObjectName("Dlg");
        resize(260, 90);
        Input = new TIntInput(this);
        Input->setObjectName("In");
        Input->move(10, 10);
        Input->SetValue(10);
        Ok = new TImgButton(bkOK, QString(), this);
        Ok->setGeometry(10, 50, 110, 26);
        Cancel = new TImgButton(bkCancel, "&Abbrechen", this);
        Cancel->setGeometry(130, 50, 110, 26);
        Input->SetCancelButton(Cancel);
        Cancel->SetModalResult(mrNone);
        Cancel->OnClick = [this](QObject*) {
            CancelInputOnExit(focusWidget());
            SetModalResult(mrCancel);
        };
        OnCloseQuery = [this](QObject*, bool& canClose) {
            if (ModalResult() != mrCancel)
                canClose = CheckInputOnExit(focusWidget());
        };
    }

    TIntInput* Input;
    TImgButton* Ok;
    TImgButton* Cancel;
};

TEST_F(NumericInput, DialogKeepsAnOutOfRangeValueAndCancelReverts)
{
    TInputDialog dialog;
    QStringList messages;
    dialog.Input->OnRangeError = [&](QObject*, const QString& min, const QString& max, const QString& value) {
        messages.append(QString("Der Wert %1 liegt nicht zwischen %2 und %3.").arg(value, min, max));
    };
    WhenModalShown([&](QWidget*) {
        dialog.Input->setFocus();
        Settle();
        dialog.Input->Edit()->selectAll();
        Type("150");
        // A real click: the focus goes to OK with the press, the range check takes it back.
        QTest::mousePress(dialog.Ok, Qt::LeftButton);
        Settle();
        QTest::mouseRelease(dialog.Ok, Qt::LeftButton);
        Settle();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(QApplication::focusWidget(), dialog.Input->Edit());
        EXPECT_EQ(messages, QStringList({ "Der Wert 150 liegt nicht zwischen 0 und 100." }));
        // Return presses OK with the edit focused: the close query checks and refuses.
        messages.clear();
        Key(Qt::Key_Return);
        Settle();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(messages.size(), 1);
        // Cancel from the keyboard, the edit keeping the focus: reverted, no range error.
        messages.clear();
        Key(Qt::Key_A, Qt::AltModifier);
        QTest::qWait(200);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(dialog.Input->Edit()->text(), "10");
}

// A dialog whose Return is an action of its own (the field dialogs apply through speed buttons,
// no default push button): the action checks the input, and the input's own Return handling
// reports no range error a second time.
TEST_F(NumericInput, ReturnInADialogWithADefaultActionReportsARangeErrorOnce)
{
    TInputDialog dialog;
    dialog.Ok->hide();
    QStringList messages;
    dialog.Input->OnRangeError = [&](QObject*, const QString&, const QString&, const QString& value) {
        messages.append(value);
    };
    int applied = 0;
    dialog.SetDefaultAction([&] {
        ++applied;
        CheckInputOnExit(dialog.focusWidget());
    });
    WhenModalShown([&](QWidget*) {
        dialog.Input->setFocus();
        Settle();
        dialog.Input->Edit()->selectAll();
        Type("150");
        Key(Qt::Key_Return);
        Settle();
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(messages, QStringList({ "150" }));
        Key(Qt::Key_A, Qt::AltModifier);
        QTest::qWait(200);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST_F(NumericInput, InputsArtifact)
{
    auto* sheet = new QWidget(Host());
    sheet->setAutoFillBackground(true);
    sheet->setGeometry(0, 0, 400, 300);
    const char* const variants[] = { "normal", "no buttons", "no bar", "NoEditing", "disabled" };
    const int values[] = { 0, 50, 100 };
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int variant = row / 2;
            TCustomInput* input;
            if (row % 2 == 0) {
                auto* in = new TIntInput(sheet);
                in->SetValue(values[column]);
                input = in;
            } else {
                auto* fl = new TFloatInput(sheet);
                fl->SetValue(values[column]);
                input = fl;
            }
            input->setObjectName(variants[variant]);
            input->setGeometry(8 + column * 80, 8 + row * 28, 70, 22);
            if (variant == 1)
                input->SetShowButtons(false);
            if (variant == 2)
                input->SetShowScrollbar(false);
            if (variant == 3)
                input->SetNoEditing(true);
            if (variant == 4)
                input->setEnabled(false);
            EXPECT_EQ(input->GetPercent(), values[column]);
        }
    }
    sheet->resize(8 + 3 * 80, 8 + 10 * 28);
    sheet->show();
    Settle();
    SaveGrab(sheet, "numeric_inputs_int_float_variants");
}

TEST_F(NumericInput, NoNumberSetIsTheRangesDefault)
{
    TFloatInput* input = MakeFloat();
    struct TCase {
        double Min, Max;
        QString Text;
    };
    const TCase cases[] = { { -10, 10, "0,00" }, { 5, 20, "5,00" }, { -20, -5, "-5,00" } };
    for (const TCase& c : cases) {
        input->SetMin(c.Min);
        input->SetMax(c.Max);
        input->SetValue(std::nan(""));
        EXPECT_EQ(input->Text(), c.Text);
        EXPECT_FALSE(std::isnan(input->CommittedValue()));
    }
}


bool ShowsWhole(TCustomNumEdit* edit, const QString& text)
{
    return testsupport::LineEditShowsWhole(edit, text, 1);
}

// A width the form fixed for its design's font grows when a larger font or a wider range no
// longer shows every value; one that suffices stays as the form set it.
TEST_F(NumericInput, AFixedWidthGrowsUntilEveryValueShowsWhole)
{
    struct TCase {
        const char* Name;
        int PointSize;
        double Max;
        int Decimals;
        int FixedWidth;
        QString Widest;
    };
    const TCase cases[] = {
        { "small range, design font", 9, 100, 0, 70, "100" },
        { "decimals at 150 %", 14, 9999.99, 2, 64, "9999,99" },
        { "negative at 150 %", 14, 500, 1, 52, "-500,0" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* input = new TFloatInput(Host());
        input->setFixedWidth(c.FixedWidth);
        QFont font = input->font();
        font.setPointSize(c.PointSize);
        input->setFont(font);
        input->SetPrecision(TPrecision(c.Decimals));
        input->SetMin(c.Widest.startsWith(u'-') ? -c.Max : 0);
        input->SetMax(c.Max);
        input->move(10, 90);
        input->show();
        Settle();
        EXPECT_TRUE(ShowsWhole(input->Edit(), c.Widest)) << input->width() << " px";
        if (c.PointSize == 9) {
            EXPECT_EQ(input->width(), c.FixedWidth) << "wide enough: as designed";
        }
        delete input;
    }

    // A range widened while shown widens the input too.
    auto* input = new TIntInput(Host());
    input->setFixedWidth(50);
    input->SetMax(99);
    input->move(10, 90);
    input->show();
    Settle();
    input->SetThousands(true);
    input->SetMax(12345678);
    Settle();
    EXPECT_TRUE(ShowsWhole(input->Edit(), QStringLiteral("12.345.678"))) << input->width() << " px";
}

} // namespace
