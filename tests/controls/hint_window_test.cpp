/*
 * Checks TMyHintWindow against two labels on the fixture's host window: when a hint appears, which
 * request wins, what takes it away and where it sits under a tall cursor. SetUp rests the real
 * pointer on the first label and gives the hint known pauses, which single tests then change.
 * ShowHintFor makes a request and WaitUntil waits for the visibility to change, with 30 seconds as
 * a generous ceiling. Elapsed times are checked as lower bounds, so a slow machine does not fail
 * them.
 */
#include "controls/hint_window.h"
#include "tests/controls/controls_test_fixture.h"
#include "tests/test_support.h"

#include <QBitmap>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>

using namespace controlstest;

namespace {

const QColor LightRed(255, 166, 166);

class HintWindow : public TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        First = new QLabel(QStringLiteral("Erste Option"), Host());
        First->setGeometry(10, 10, 150, 20);
        // The first label is disabled, so every test that hints it also shows that a disabled
        // control can carry a hint.
        First->setEnabled(false);
        Second = new QLabel(QStringLiteral("Zweite Option"), Host());
        Second->setGeometry(10, 40, 150, 20);
        First->show();
        Second->show();
        Settle();
        // The pointer has to rest over the host before a hint is requested, because a pointer
        // outside the program's windows hides the hint again.
        QCursor::setPos(First->mapToGlobal(QPoint(20, 10)));
        Hint.SetHintPause(150);
        Hint.SetHintShortPause(50);
        Hint.SetHintHidePause(2500);
    }

    TMyHintWindow Hint;
    QLabel* First = nullptr;
    QLabel* Second = nullptr;
};

TEST_F(HintWindow, TheDelaysStartAsTheToolkitsDefaults)
{
    // A fresh window is needed here, since SetUp has already changed the pauses of Hint.
    TMyHintWindow fresh;
    EXPECT_EQ(fresh.HintPause(), 500);
    EXPECT_EQ(fresh.HintShortPause(), 50);
    EXPECT_EQ(fresh.HintHidePause(), 2500);
}

TEST_F(HintWindow, ShowsAfterThePauseAndKeepsTheFirstRequestForTheSameControl)
{
    QElapsedTimer clock;
    clock.start();
    Hint.ShowHintFor(First, QStringLiteral("Option ist nur bei\neinzeiligem Text verfügbar!"), LightRed);
    // A second request for the control already waiting changes nothing: text and colour stay those
    // of the first call.
    Hint.ShowHintFor(First, QStringLiteral("anders"), Qt::blue);
    EXPECT_FALSE(Hint.isVisible());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Hint.isVisible(); }, 30000));
    // Ten milliseconds under the pause of 150 leave room for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_EQ(Hint.Text(), QStringLiteral("Option ist nur bei\neinzeiligem Text verfügbar!"));
    EXPECT_EQ(Hint.Color(), LightRed);
    EXPECT_EQ(Hint.ControlBounds(), QRect(First->mapToGlobal(QPoint()), First->size()));
    EXPECT_GT(Hint.height(), 2 * Hint.fontMetrics().height()); // both lines
    SaveGrab(&Hint, QStringLiteral("hint_window"));
}

TEST_F(HintWindow, WithShortPauseZeroAnotherControlIsHintedAtOnce)
{
    Hint.SetHintShortPause(0);
    Hint.ShowHintFor(First, QStringLiteral("Eins"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Hint.isVisible(); }, 30000));
    EXPECT_EQ(Hint.Color(), Hint.palette().color(QPalette::ToolTipBase));
    Hint.ShowHintFor(Second, QStringLiteral("Zwei"), LightRed);
    // Nothing waits between the request and this check, so the switch must be complete when
    // ShowHintFor returns.
    EXPECT_TRUE(Hint.isVisible());
    EXPECT_EQ(Hint.HintControl(), Second);
    EXPECT_EQ(Hint.Text(), QStringLiteral("Zwei"));
}

TEST_F(HintWindow, HidesAfterFiveHidePausesButKeepsTheControl)
{
    Hint.SetHintPause(0);
    Hint.SetHintHidePause(60);
    QElapsedTimer clock;
    Hint.ShowHintFor(First, QStringLiteral("Eins"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Hint.isVisible(); }, 30000));
    clock.start();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Hint.isVisible(); }, 30000));
    // Five pauses of 60 make 300 ms; the bound is lower because the clock starts only after the
    // wait has noticed the hint.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(Hint.HintControl(), First);
    // The timed-out hint still remembers First, so asking for it again does not reopen it, even
    // with a pause of 0.
    Hint.ShowHintFor(First, QStringLiteral("Eins"));
    QTest::qWait(100);
    EXPECT_FALSE(Hint.isVisible());
}

TEST_F(HintWindow, ThePointerLeavingTheProgramsWindowsHidesWithinOnePoll)
{
    Hint.SetHintPause(0);
    Hint.SetHintHidePause(60000); // only the pointer can hide it within the test
    Hint.ShowHintFor(First, QStringLiteral("Eins"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Hint.isVisible(); }, 30000));
    QTest::qWait(250);
    EXPECT_TRUE(Hint.isVisible()); // still over the host
    QCursor::setPos(Host()->frameGeometry().bottomRight() + QPoint(300, 300));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Hint.isVisible(); }, 30000));
    // Unlike the timeout, leaving the windows forgets the control.
    EXPECT_EQ(Hint.HintControl(), nullptr);
}

TEST_F(HintWindow, AKeyOrAClickHidesTheHint)
{
    Hint.SetHintPause(0);
    // The second pass works only because the first one cleared the control; otherwise the repeated
    // request would be ignored.
    for (const bool key : { true, false }) {
        Hint.ShowHintFor(First, QStringLiteral("Eins"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Hint.isVisible(); }, 30000));
        if (key)
            QTest::keyClick(Host(), Qt::Key_A);
        else
            QTest::mouseClick(Second, Qt::LeftButton);
        EXPECT_FALSE(Hint.isVisible());
        EXPECT_EQ(Hint.HintControl(), nullptr);
    }
}

TEST_F(HintWindow, ATallCustomCursorPutsTheHintBelowItsLowestVisibleRow)
{
    // 32 x 64 with the arrow's last visible row at 49, hot spot at row 2.
    QPixmap picture(32, 64);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, 8, 50), Qt::black);
    }
    // Rows 0 to 49 are painted and the hot spot is at row 2, so 50 - 2 = 48 rows lie below it.
    EXPECT_EQ(TMyHintWindow::CursorHeight(QCursor(picture, 0, 2)), 48);
    EXPECT_EQ(TMyHintWindow::CursorHeight(QCursor(Qt::ArrowCursor)), 20);
    QBitmap bitmap(16, 32);
    bitmap.clear();
    QBitmap mask(16, 32);
    mask.clear();
    {
        QPainter painter(&mask);
        painter.fillRect(QRect(0, 0, 4, 30), Qt::color1);
    }
    // The mask alone makes rows 0 to 29 visible here, which gives 30 although the bitmap is blank.
    EXPECT_EQ(TMyHintWindow::CursorHeight(QCursor(bitmap, mask, 0, 0)), 30);

    Hint.SetHintPause(0);
    // The label has no cursor of its own and takes the one of its parent, the host.
    Host()->setCursor(QCursor(picture, 0, 2));
    const QPoint cursor = First->mapToGlobal(QPoint(20, 10));
    QCursor::setPos(cursor);
    Hint.ShowHintFor(First, QStringLiteral("Eins"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Hint.isVisible(); }, 30000));
    EXPECT_EQ(Hint.pos(), cursor + QPoint(0, 48));
}

} // namespace
