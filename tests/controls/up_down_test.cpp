/*
 * Drives the spin button, the up-down with its buddy edit and the numeric field by real mouse, key
 * and focus events, then checks texts, geometry, focus and the order of the logged events. The
 * fixture keeps a spare edit, Other, in the focus, so that entering a field and leaving it again
 * are real focus changes that run the field's own handling. Handlers write into the shared Log,
 * which the tests clear before a step whose events they compare. The up-down has no text of its
 * own: its position passes through the buddy's text in both directions. Two tests also save
 * pictures of the states.
 */
#include "controls/num_edit.h"
#include "controls/repeat_timer.h"
#include "controls/spin_btn.h"
#include "controls/up_down.h"

#include "controls_test_fixture.h"
#include "platform/filer/exceptions.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QPushButton>

using namespace controlstest;

namespace {

// Shared helpers for the tests. Widgets are children of Host(), so Qt's parent ownership deletes
// them and the tests keep plain pointers.
class SpinAndUpDown : public TControlsTest {
protected:
    void SetUp() override
    {
        // The base setup goes first, before Host() is used as a parent.
        TControlsTest::SetUp();
        Other = new QLineEdit(Host());
        Other->setObjectName("Other");
        Other->setGeometry(300, 10, 80, 22);
        Other->show();
        // Holding the focus here means that no tested field starts focused, so a later setFocus()
        // on one is a real entry.
        Other->setFocus();
        Settle();
    }

    // With x 10 and width 100 the edit ends before x 110, which is where the tests expect an
    // up-down bound to its right side. The y parameter lets a second edit stand apart from the
    // first.
    QLineEdit* MakeBuddy(const QString& name, int y = 10)
    {
        auto* edit = new QLineEdit(Host());
        edit->setObjectName(name);
        edit->setGeometry(10, y, 100, 22);
        edit->show();
        return edit;
    }

    // Returned unbound; SetAssociate() then places it beside the edit. It has the same parent as
    // the edits of MakeBuddy(), which matters because an edit of another parent is not bound.
    TMyUpDown* MakeUpDown(const QString& name)
    {
        auto* upDown = new TMyUpDown(Host());
        upDown->setObjectName(name);
        upDown->show();
        return upDown;
    }

    // The field brings its own edit and up-down, reached through Edit() and UpDown(). Its size is
    // left alone so that a test can check the default.
    TNumUpDown* MakeNumUpDown()
    {
        auto* field = new TNumUpDown(Host());
        field->setObjectName("N");
        field->move(10, 50);
        field->show();
        return field;
    }

    // Moves the focus to Other, which triggers the field's exit handling. A field that refuses to
    // be left can take the focus back, so callers check focusWidget() afterwards.
    void Leave()
    {
        Other->setFocus();
        Settle();
    }

    QLineEdit* Other = nullptr;
};

// Follows one long press from the first click over the repeats to a release outside, then a short
// press released inside, then the disabled button. At 14 by 11 pixels the point (5, 5) lies on the
// button and (80, 60) well off it.
TEST_F(SpinAndUpDown, SpinButtonRepeatsWhileHeldAlsoOffTheButton)
{
    auto* button = new TSpinBtn(TSpinBtn::dirUp, Host());
    button->move(10, 10);
    button->show();
    EXPECT_EQ(button->size(), QSize(14, 11));
    // OnPress and OnRelease go to the log while OnClick is only counted, so the final log shows
    // one press and one release however many clicks the repeat gave.
    button->OnPress = Log.Recorder<int>("OnPress");
    button->OnRelease = Log.Recorder<int>("OnRelease");
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    // The timer is one shared instance, so the test can read its delay and give ticks by hand.
    TRepeatTimer& repeat = TRepeatTimer::Instance();

    QTest::mouseMove(button, QPoint(5, 5));
    EXPECT_EQ(button->State(), TSpinBtn::stHot);
    // Started before the press, so the measured time cannot be shorter than the delay because of
    // the test's own order of calls.
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1) << "the first click comes at once";
    EXPECT_TRUE(repeat.Running());
    EXPECT_EQ(repeat.DelayMs(), 400);
    QTest::mouseMove(button, QPoint(80, 60));
    QEvent leave(QEvent::Leave); // as a platform without the implicit grab reports it
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->State(), TSpinBtn::stPressed) << "held off the button it stays pressed";
    // The real timer gives the second click, never before its delay; a busy machine may give
    // it late, so the later ones are driven by hand.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return clicks == 2; }, 30000));
    // The delay is 400 ms; the 20 ms below it leave room for timers that fire slightly early.
    EXPECT_GE(clock.elapsed(), 380);
    // After the first repeat the timer goes over from the long first delay to the short one.
    EXPECT_EQ(repeat.DelayMs(), 100);
    // Taken as a base instead of a fixed 2, since the checks below need only the difference. The
    // ticks are called directly with no waiting between them.
    const int held = clicks;
    repeat.Tick();
    repeat.Tick();
    EXPECT_EQ(clicks, held + 2) << "held off the button it goes on clicking";
    controlstest::SendMouse(button, QEvent::MouseButtonRelease, QPoint(80, 60));
    const int count = clicks;
    EXPECT_EQ(count, held + 2) << "released outside it gives no click of its own";
    EXPECT_EQ(button->State(), TSpinBtn::stNormal) << "released outside";
    EXPECT_FALSE(button->Down());
    EXPECT_FALSE(repeat.Running()) << "the timer stops on release";
    // A tick that comes after the release must find no button left to click.
    repeat.Tick();
    EXPECT_EQ(clicks, count);

    // The press alone gives the click; the release inside adds none, hence count + 1 below.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->State(), TSpinBtn::stHot) << "released inside";
    EXPECT_EQ(clicks, count + 1);
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnPress(TSpinBtn, 1)", "OnRelease(TSpinBtn, 1)", "OnPress(TSpinBtn, 1)",
            "OnRelease(TSpinBtn, 1)" }));

    button->setEnabled(false);
    EXPECT_EQ(button->State(), TSpinBtn::stDisabled);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, count + 1) << "a disabled button does not click";
    // Enabling starts again at stNormal, not at the stHot the button had before it was disabled.
    button->setEnabled(true);
    EXPECT_EQ(button->State(), TSpinBtn::stNormal);
}

TEST_F(SpinAndUpDown, SpinButtonStatesArtifact)
{
    // Rows: normal, hot, pressed, disabled; the four directions at their own size, then doubled.
    auto* sheet = new QWidget(Host());
    sheet->setAutoFillBackground(true);
    auto* grid = new QGridLayout(sheet);
    grid->setSpacing(4);
    const TSpinBtn::TDirection directions[]
        = { TSpinBtn::dirUp, TSpinBtn::dirDown, TSpinBtn::dirRight, TSpinBtn::dirLeft };
    const TSpinBtn::TBtnState states[]
        = { TSpinBtn::stNormal, TSpinBtn::stHot, TSpinBtn::stPressed, TSpinBtn::stDisabled };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            // The column gives both direction and size: column 5 is 5 % 4 = 1, so dirDown, and
            // being past 3 it is doubled.
            auto* button = new TSpinBtn(directions[column % 4], sheet);
            // The fixed size keeps the grid layout from stretching the button to its cell.
            button->setFixedSize(button->size() * (column < 4 ? 1 : 2));
            // Disabled is reached through Qt's enabled flag, the other three through SetState().
            // State() has to report both ways alike, which the check below covers for all 32
            // buttons.
            if (states[row] == TSpinBtn::stDisabled)
                button->setEnabled(false);
            else
                button->SetState(states[row]);
            EXPECT_EQ(button->State(), states[row]);
            grid->addWidget(button, row, column);
        }
    }
    sheet->adjustSize();
    sheet->show();
    Settle();
    SaveGrab(sheet, "spin_buttons_normal_hot_pressed_disabled");
}

// The text of the buddy is where the position is read from. The test changes it directly with
// setText() and expects Position() and the next step to follow.
TEST_F(SpinAndUpDown, UpDownShowsAndReadsThousands)
{
    QLineEdit* buddy = MakeBuddy("Buddy");
    TMyUpDown* upDown = MakeUpDown("UD");
    // The range is widened before the positions are set, so that values in the millions fit.
    upDown->SetMax(10000000);
    upDown->SetAssociate(buddy);
    EXPECT_EQ(buddy->geometry(), QRect(10, 10, 100, 22)) << "the buddy keeps its geometry";
    EXPECT_EQ(upDown->pos(), QPoint(110, 10));
    EXPECT_EQ(buddy->text(), "0");

    upDown->SetPosition(1234567);
    EXPECT_EQ(buddy->text(), "1.234.567");
    // Nothing tells the up-down about this change; Position() gets the new value by reading the
    // text with its separators.
    buddy->setText("2.345.678");
    EXPECT_EQ(upDown->Position(), 2345678);
    buddy->setText("kaputt");
    EXPECT_EQ(upDown->Position(), 2345678) << "an unreadable text keeps the last position";
    buddy->setText("999");
    // The step starts from the typed text: 999 is read, 1 is added, and 1000 is written back with
    // its separator.
    QTest::mouseClick(upDown->UpPart(), Qt::LeftButton);
    EXPECT_EQ(buddy->text(), "1.000");

    upDown->SetThousands(false);
    upDown->SetPosition(1234567);
    EXPECT_EQ(buddy->text(), "1234567");
    // The text would be 1234 if the separator were accepted. It counts as unreadable instead, so
    // the position last set, 1234567, stays.
    buddy->setText("1.234");
    EXPECT_EQ(upDown->Position(), 1234567) << "separators are no number without Thousands";

    // Binding again writes plain digits.
    upDown->SetThousands(true);
    upDown->SetPosition(7654321);
    upDown->SetAssociate(buddy);
    EXPECT_EQ(buddy->text(), "7654321");
}

// Runs a table of steps and compares the exact order of events. The question OnChangingEx comes
// before the change, and OnClick and OnChange follow for the arrows and keys. A position set by
// code asks the question but gives neither of the other two.
TEST_F(SpinAndUpDown, UpDownChangeQuestionTellsTheDirection)
{
    QLineEdit* buddy = MakeBuddy("Buddy");
    TMyUpDown* upDown = MakeUpDown("UD");
    upDown->SetMax(10);
    upDown->SetAssociate(buddy);
    // Logs the value asked for, which may lie outside the range, and leaves the bool alone so that
    // the change is allowed.
    upDown->OnChangingEx = [this](QObject* sender, bool&, int newValue, TUpDownDirection direction) {
        // Indexed by the direction value, so the order of the names has to match the enum.
        static const char* const names[] = { "updNone", "updUp", "updDown" };
        Log.Add(QString("OnChangingEx(%1, %2, %3)")
                    .arg(TEventLog::NameOf(sender))
                    .arg(newValue)
                    .arg(names[direction]));
    };
    upDown->OnClick = [this](QObject* sender, TUDBtnType button) {
        Log.Add(QString("OnClick(%1, %2)")
                    .arg(TEventLog::NameOf(sender), button == btNext ? "btNext" : "btPrev"));
    };
    upDown->OnChange = Log.Notify("OnChange");

    enum THow { ClickUp, ClickDown, KeyUp, KeyDown, SetTo3 };
    struct Case {
        const char* name;
        QString start;
        THow how;
        QString text;
        QStringList log;
    };
    // At the ends the question still comes, with the value beyond the range: from 10 with Max 10
    // it asks for 11 with updNone. The text stays, OnClick is left out, yet OnChange is still
    // reported.
    const QList<Case> cases = {
        { "up", "5", ClickUp, "6", { "OnChangingEx(UD, 6, updUp)", "OnClick(UD, btNext)", "OnChange(UD)" } },
        { "down", "5", ClickDown, "4",
            { "OnChangingEx(UD, 4, updDown)", "OnClick(UD, btPrev)", "OnChange(UD)" } },
        { "up at Max", "10", ClickUp, "10", { "OnChangingEx(UD, 11, updNone)", "OnChange(UD)" } },
        { "down at Min", "0", ClickDown, "0", { "OnChangingEx(UD, -1, updNone)", "OnChange(UD)" } },
        { "Up key", "7", KeyUp, "8",
            { "OnChangingEx(UD, 8, updUp)", "OnClick(UD, btNext)", "OnChange(UD)" } },
        { "Down key", "7", KeyDown, "6",
            { "OnChangingEx(UD, 6, updDown)", "OnClick(UD, btPrev)", "OnChange(UD)" } },
        { "position set", "5", SetTo3, "3", { "OnChangingEx(UD, 3, updDown)" } },
        { "position set to the shown value", "3", SetTo3, "3", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buddy->setText(c.start);
        // Cleared after the start text is set, so that only events of the step itself are
        // compared.
        Log.Clear();
        switch (c.how) {
        case ClickUp:
            QTest::mouseClick(upDown->UpPart(), Qt::LeftButton);
            break;
        case ClickDown:
            QTest::mouseClick(upDown->DownPart(), Qt::LeftButton);
            break;
        case KeyUp:
        case KeyDown:
            // The arrow keys are handled while the buddy has the focus, so it must be focused
            // before the key is sent.
            buddy->setFocus();
            Settle();
            Key(c.how == KeyUp ? Qt::Key_Up : Qt::Key_Down);
            break;
        case SetTo3:
            upDown->SetPosition(3);
            break;
        }
        EXPECT_EQ(buddy->text(), c.text);
        EXPECT_EQ(Log.Entries(), c.log);
    }

    // A refused change leaves the text; Wrap continues at the other end.
    upDown->OnChanging = [](QObject*, bool& allow) { allow = false; };
    // The refusing handler replaces no other: the OnChangingEx handler from above stays set while
    // OnChanging says no.
    buddy->setText("5");
    upDown->Step(btNext);
    EXPECT_EQ(buddy->text(), "5");
    upDown->OnChanging = nullptr;
    upDown->SetWrap(true);
    buddy->setText("10");
    // From 10 the step would give 11, above Max, so with Wrap it goes on at Min, which is 0.
    upDown->Step(btNext);
    EXPECT_EQ(buddy->text(), "0");
    // With steps of 4, going down from 0 would give -4. Wrapping lands on Max itself, 10, and does
    // not carry the remainder over.
    upDown->SetIncrement(4);
    upDown->Step(btPrev);
    EXPECT_EQ(buddy->text(), "10");
}

// An edit can belong to one up-down at a time. A refused binding has to leave both sides as they
// were: the first keeps its edit, the second its former edit and its place.
TEST_F(SpinAndUpDown, UpDownRefusesAnEditAnotherHolds)
{
    QLineEdit* first = MakeBuddy("E1");
    QLineEdit* second = MakeBuddy("E2", 40);
    TMyUpDown* upDown1 = MakeUpDown("UD1");
    TMyUpDown* upDown2 = MakeUpDown("UD2");
    upDown1->SetAssociate(first);
    upDown2->SetAssociate(second);
    // Remembered before the attempt, because SetAssociate() normally moves the up-down beside its
    // new edit.
    const QPoint placed = upDown2->pos();
    // Caught by hand because the message is checked as well; it names both the edit and the
    // up-down that holds it.
    try {
        upDown2->SetAssociate(first);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "E1 ist bereits mit UD1 verknüpft");
    }
    EXPECT_EQ(upDown1->Associate(), first);
    EXPECT_EQ(upDown2->Associate(), second);
    EXPECT_EQ(upDown2->pos(), placed);

    // An edit of another parent is not bound.
    QLineEdit foreign;
    // Unlike the edit held by another, this gives no exception, and the former binding to the
    // second edit is dropped as well.
    upDown2->SetAssociate(&foreign);
    EXPECT_EQ(upDown2->Associate(), nullptr);
}

// Changing the orientation swaps width and height and lays the two halves out anew. For a bound
// up-down, a change of the parent's layout direction moves it to the other side of the buddy.
TEST_F(SpinAndUpDown, UpDownOrientationAndRightToLeft)
{
    QLineEdit* buddy = MakeBuddy("Buddy");
    TMyUpDown* upDown = MakeUpDown("UD");
    upDown->resize(16, 24);
    upDown->SetOrientation(udHorizontal);
    EXPECT_EQ(upDown->size(), QSize(24, 16));
    EXPECT_EQ(upDown->DownPart()->Direction(), TSpinBtn::dirLeft);
    // The width of 24 is shared equally: Down takes x 0 to 11 on the left, Up takes 12 to 23 on
    // the right.
    EXPECT_EQ(upDown->DownPart()->geometry(), QRect(0, 0, 12, 16));
    EXPECT_EQ(upDown->UpPart()->Direction(), TSpinBtn::dirRight);
    EXPECT_EQ(upDown->UpPart()->geometry(), QRect(12, 0, 12, 16));
    upDown->SetOrientation(udVertical);
    EXPECT_EQ(upDown->size(), QSize(16, 24));

    upDown->SetAssociate(buddy);
    EXPECT_EQ(upDown->x(), 110);
    // Changed on the parent after the binding, so the up-down has to follow by itself. With a
    // width of 16 it then starts at 10 - 16 = -6, touching the buddy's left edge.
    Host()->setLayoutDirection(Qt::RightToLeft);
    Settle();
    EXPECT_EQ(upDown->AlignButton(), udLeft);
    EXPECT_EQ(upDown->x(), 10 - 16);
    Host()->setLayoutDirection(Qt::LeftToRight);
    Settle();
    EXPECT_EQ(upDown->AlignButton(), udRight);
}

// The field shows separators after an arrow step or on leaving, but typing works on plain digits.
// ButtonUsed() tells which of the two came last.
TEST_F(SpinAndUpDown, NumUpDownArrowsThenTypingEditsPlainDigits)
{
    TNumUpDown* field = MakeNumUpDown();
    EXPECT_EQ(field->size(), QSize(62, 22));
    // Raised before the values are set, so that 12356 and 20000 lie within the range.
    field->SetMax(100000);
    field->SetValue(1234);
    EXPECT_EQ(field->Edit()->text(), "1.234");
    field->OnBtnClick = [this](QObject* sender, TUDBtnType button) {
        Log.Add(QString("OnBtnClick(%1, %2)")
                    .arg(TEventLog::NameOf(sender), button == btNext ? "btNext" : "btPrev"));
    };
    QTest::mouseClick(field->UpDown()->UpPart(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(field->Edit()->text(), "1.235");
    EXPECT_EQ(QApplication::focusWidget(), field->Edit()) << "the arrows focus the edit";
    EXPECT_TRUE(field->ButtonUsed());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnBtnClick(N, btNext)" }));
    // The text is 1.235 with the cursor at its end. The separator is removed first, giving 1235,
    // and the 6 is then appended.
    Type("6");
    EXPECT_EQ(field->Edit()->text(), "12356") << "the separators go before the digit";
    EXPECT_FALSE(field->ButtonUsed());
    // Value() reads the typed text already, before the field is left and formatted.
    EXPECT_EQ(field->Value(), 12356);
    Leave();
    EXPECT_EQ(field->Edit()->text(), "12.356");

    // Value := the position it holds: the binding writes plain digits, nothing more follows.
    field->SetValue(20000);
    EXPECT_EQ(field->Edit()->text(), "20.000");
    field->SetValue(20000);
    EXPECT_EQ(field->Edit()->text(), "20000");
    EXPECT_EQ(field->CommittedValue(), 20000);
}

// Escape takes back typing, PageUp goes to Max and PageDown to Min. Escape is kept from OnKeyDown,
// the page keys are passed to it.
TEST_F(SpinAndUpDown, NumUpDownKeys)
{
    TNumUpDown* field = MakeNumUpDown();
    field->SetMin(-5);
    field->SetMax(5000);
    field->SetValue(50);
    field->OnKeyDown = [this](QObject* sender, int& key, TShiftState) {
        Log.Add(QString("OnKeyDown(%1, %2)").arg(TEventLog::NameOf(sender)).arg(key));
    };
    field->Edit()->setFocus();
    Settle();
    // Set while the field has the focus, so that the value on entry, 50, and the value last set,
    // 60, differ when Escape is pressed.
    field->SetValue(60);
    // Appended to 60 this gives 6077, above Max 5000; typing alone is not checked against the
    // range.
    Type("77");
    EXPECT_EQ(field->Edit()->text(), "6077");
    // Drops the entries of the typed digits, so that Escape can be checked against an empty log.
    Log.Clear();
    Key(Qt::Key_Escape);
    EXPECT_EQ(field->Edit()->text(), "60") << "the value last set, not the one on entry";
    EXPECT_EQ(Log.Entries(), QStringList()) << "Escape is consumed";

    Key(Qt::Key_PageUp);
    EXPECT_EQ(field->Edit()->text(), "5.000");
    Key(Qt::Key_PageDown);
    EXPECT_EQ(field->Edit()->text(), "-5");
    EXPECT_EQ(Log.Entries(),
        QStringList({ QString("OnKeyDown(N, %1)").arg(Qt::Key_PageUp),
            QString("OnKeyDown(N, %1)").arg(Qt::Key_PageDown) }));
}

// Goes through the outcomes of leaving with a bad value in turn: empty, refused, pulled to the
// bound, decided by a handler, and skipped for the cancel button. The settings build on each
// other, so the order of the steps matters.
TEST_F(SpinAndUpDown, NumUpDownRangeCheckOnExit)
{
    TNumUpDown* field = MakeNumUpDown();
    field->SetMin(5);
    field->SetMax(100);
    field->SetValue(10);
    field->SetSoundOnError(sndError);
    // Selecting everything first makes the keys replace the old text. An empty string has no key
    // to type, so Backspace deletes the selection instead.
    auto typeAndLeave = [&](const QString& keys) {
        field->Edit()->setFocus();
        Settle();
        field->Edit()->selectAll();
        if (keys.isEmpty())
            Key(Qt::Key_Backspace);
        else
            Type(keys);
        Leave();
    };

    typeAndLeave("");
    EXPECT_EQ(field->Edit()->text(), "5") << "an empty text leaves as Min";
    EXPECT_EQ(QApplication::focusWidget(), Other);

    typeAndLeave("150");
    EXPECT_EQ(QApplication::focusWidget(), field->Edit()) << "out of range without handler keeps the focus";
    EXPECT_EQ(field->Edit()->text(), "150");
    // One entry only, so leaving with the empty text before it made no sound.
    EXPECT_EQ(Sounds, QList<TSystemSound>({ TSystemSound::Hand }));

    // The field still has the focus and the text 150 from the refused exit; the helper types it
    // anew.
    field->SetAutoRange(true);
    typeAndLeave("150");
    EXPECT_EQ(field->Edit()->text(), "100") << "AutoRange pulls the value to the bound";
    EXPECT_EQ(QApplication::focusWidget(), Other);
    // The value is corrected without holding the focus, but the error sound is still given, the
    // second one so far.
    EXPECT_EQ(Sounds.size(), 2);

    // Gets the value read from the text, 1, which is below Min 5. AutoRange is still on and would
    // give 5, so the 42 below shows that the handler's value goes first.
    field->OnRangeError = [this](QObject* sender, int& value, bool& accept) {
        Log.Add(QString("OnRangeError(%1, %2)").arg(TEventLog::NameOf(sender)).arg(value));
        value = 42;
        accept = true;
    };
    typeAndLeave("1");
    EXPECT_EQ(field->Edit()->text(), "42");
    EXPECT_EQ(Log.Entries(), QStringList({ "OnRangeError(N, 1)" }));
    EXPECT_EQ(Sounds.size(), 2) << "the handler replaces the beep";

    // Leaving for the dialog's cancel button checks nothing.
    auto* cancel = new QPushButton("Abbrechen", Host());
    cancel->move(200, 100);
    cancel->show();
    field->SetCancelButton(cancel);
    field->Edit()->setFocus();
    Settle();
    field->Edit()->selectAll();
    Type("999");
    // 999 is out of range, yet the log keeps its single older entry and the focus reaches the
    // button.
    cancel->setFocus();
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnRangeError(N, 1)" }));
}

TEST_F(SpinAndUpDown, NumUpDownStatesArtifact)
{
    auto* sheet = new QWidget(Host());
    sheet->setAutoFillBackground(true);
    sheet->setGeometry(0, 100, 290, 82);
    sheet->show();
    const char* const names[] = { "normal", "focused", "read-only", "disabled", "no buttons" };
    QList<TNumUpDown*> fields;
    for (int i = 0; i < 5; ++i) {
        auto* field = new TNumUpDown(sheet);
        field->setObjectName(names[i]);
        // Three fields to a row: i = 4 gives column 1 and row 1, so x 100 and y 50.
        field->setGeometry(10 + (i % 3) * 90, 10 + (i / 3) * 40, 80, 22);
        field->SetMax(1000000);
        field->SetValue(123456);
        field->show();
        fields.append(field);
    }
    fields[1]->Edit()->setFocus();
    fields[2]->SetReadOnly(true);
    fields[3]->setEnabled(false);
    fields[4]->SetShowButtons(false);
    Settle();
    EXPECT_TRUE(fields[2]->Edit()->isReadOnly());
    EXPECT_FALSE(fields[2]->UpDown()->isEnabled()) << "read-only disables the arrows";
    // NoEditing and ReadOnly both make the inner edit read-only, so switching one off must not
    // undo the other.
    fields[2]->SetNoEditing(true);
    fields[2]->SetNoEditing(false);
    EXPECT_TRUE(fields[2]->Edit()->isReadOnly()) << "switching NoEditing off keeps ReadOnly";
    fields[3]->setEnabled(true);
    fields[3]->setEnabled(false);
    // Without the arrows the edit takes the width of the field less 2 pixels.
    EXPECT_EQ(fields[4]->Edit()->width(), 80 - 2);
    SaveGrab(sheet, "num_up_downs_normal_focused_readonly_disabled");

    // A standalone up-down beside its buddy, enabled, read-only buddy, disabled.
    auto* standalone = new QWidget(Host());
    standalone->setAutoFillBackground(true);
    standalone->setGeometry(0, 0, 220, 40);
    for (int i = 0; i < 3; ++i) {
        auto* edit = new TNumEdit(standalone);
        // Steps of 70 leave room for an edit of 44 and an up-down of 16 beside it: the first edit
        // starts at 6, its up-down at 50.
        edit->setGeometry(6 + i * 70, 8, 44, 22);
        auto* upDown = new TMyUpDown(standalone);
        upDown->resize(16, 22);
        upDown->SetAssociate(edit);
        upDown->SetPosition(1500 * (i + 1));
        edit->SetReadOnly(i == 1);
        // Only the middle up-down is disabled here, matching its read-only edit; the third is
        // disabled below together with its edit.
        upDown->setEnabled(i != 1);
        if (i == 2) {
            edit->setEnabled(false);
            upDown->setEnabled(false);
        }
    }
    standalone->show();
    Settle();
    SaveGrab(standalone, "up_downs_enabled_readonly_disabled");
}

} // namespace
