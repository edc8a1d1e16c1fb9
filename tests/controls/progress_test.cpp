// Progress reporting: the percentage of a task, the status window's bar that follows it, the
// red line across the active window, and the progress bar itself (range, state, marquee).

#include "controls/ext_progress_bar.h"
#include "controls/progress_line.h"
#include "tests/controls/controls_test_fixture.h"

#include <QLineEdit>
#include <QTimer>

using namespace controlstest;

namespace {

class Progress : public TControlsTest {
protected:
    void TearDown() override
    {
        // StatusProgressBar is shared by the tests: left set, it would make the next test's
        // TProgressLine feed that bar instead of drawing its own line. It is cleared before the
        // base takes the fixture down.
        StatusProgressBar = nullptr;
        TControlsTest::TearDown();
    }

    // Pixel of the host as it is on screen, line included.
    QColor HostPixel(int x, int y) { return Host()->grab().toImage().pixelColor(x, y); }

    // The green and blue limits matter as much as the red one: a white window pixel (255, 255,
    // 255) has enough red but fails on the other two.
    static bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

    // Counts the paint events a widget receives.
    struct TPaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++Paints;
            // False passes the event on, so the widget still paints while it is being counted.
            return false;
        }
    };

    // True when a queued call ran, that is when pending events were processed since Arm().
    struct TEventProbe {
        // The queued call holds its own share of the flag. A call still pending when the probe
        // goes out of scope therefore writes to live memory.
        std::shared_ptr<bool> Ran = std::make_shared<bool>(false);
        void Arm()
        {
            *Ran = false;
            QMetaObject::invokeMethod(
                qApp, [ran = Ran] { *ran = true; }, Qt::QueuedConnection);
        }
    };
};

TEST_F(Progress, PercentOfTheSteps)
{
    const struct {
        long long Steps, Step;
        int Percent;
    } cases[] = {
        { 0, 1, 100 }, // no steps count as one
        { 3, 1, 33 }, { 3, 2, 67 }, { 8, 1, 12 }, // 12.5: halves go to the even neighbour
        { 8, 3, 38 }, // 37.5
        { 8, 0, 0 }, { 8, -5, 0 }, { 8, 9, 100 },
        { 5'000'000'000LL, 2'500'000'000LL, 50 }, // stream positions beyond 32 bits
    };
    // One object serves all the cases, so each Start must also wipe the step and percentage of the
    // case before. Steps outside the range are held at its ends: of 8 steps, -5 reads as 0 % and 9
    // as 100 %.
    TProgressLine line;
    for (const auto& c : cases) {
        line.Start(c.Steps, true, false);
        line.SetStep(c.Step);
        EXPECT_EQ(line.Percent(), c.Percent) << c.Steps << " steps, step " << c.Step;
    }
}

TEST_F(Progress, LineGrowsAlongTheTopOfTheActiveWindow)
{
    TProgressLine line;
    line.Start(4, true, true);
    EXPECT_EQ(line.Target(), Host());
    const int width = Host()->width(); // 400
    // Going from 3 back to 1 checks the repaint of what the line gives up: x = 101 is red at step
    // 3, where the line reaches 300, and must be clear again at step 1.
    for (int step : { 1, 2, 3, 1 }) { // also shrinking again
        line.SetStep(step);
        Settle();
        const QImage shot = Host()->grab().toImage();
        // At step 1 this is 400 * 1 / 4 = 100, so pixels 0 to 99 are red. The checks look at 99
        // and 101 and leave pixel 100 open as a margin of one.
        const int end = width * step / 4;
        for (int y : { 0, 1 }) {
            EXPECT_TRUE(IsRed(shot.pixelColor(0, y))) << step;
            EXPECT_TRUE(IsRed(shot.pixelColor(end - 1, y))) << step;
            EXPECT_FALSE(IsRed(shot.pixelColor(end + 1, y))) << step;
        }
        EXPECT_FALSE(IsRed(shot.pixelColor(0, 2))) << "the line is 2 px thick";
        if (step == 2)
            SaveGrab(Host(), QStringLiteral("progress_line_50"));
    }

    // There is no Settle before the checks: the old line must be gone when Start returns. A new
    // one appears only when a step changes the percentage.
    line.Start(4, true, true); // the next task hides the line of the last one
    EXPECT_FALSE(IsRed(HostPixel(1, 0)));
    EXPECT_EQ(line.LineWidget(), nullptr);
}

TEST_F(Progress, LineGoesOnceFinishedAndIdleOrWhenItsTargetHides)
{
    TProgressLine line;
    line.Start(2, true, true);
    line.SetStep(1);
    line.SetStep(2);
    Settle();
    EXPECT_EQ(line.LineWidget(), nullptr) << "100 % shown, nothing more to do";
    EXPECT_FALSE(IsRed(HostPixel(1, 0)));

    line.Start(2, true, true);
    // One of two steps is 50 %, so the line is not finished, and hiding the host is what must take
    // it away.
    line.SetStep(1);
    ASSERT_NE(line.LineWidget(), nullptr);
    Host()->hide();
    Settle();
    EXPECT_EQ(line.LineWidget(), nullptr);
}

TEST_F(Progress, WithoutWholeFormTheLineRunsOverTheFocusedControl)
{
    auto* edit = new QLineEdit(Host());
    edit->setGeometry(20, 50, 200, 24);
    edit->show();
    edit->setFocus();
    Settle();
    TProgressLine line;
    // With false as second argument the target is the control that has the focus at the time of
    // Start. The line then spans that control's width: half of 200 px is 100, from x = 20 to 119
    // in the host.
    line.Start(2, false, true);
    EXPECT_EQ(line.Target(), edit);
    line.SetStep(1);
    Settle();
    const QImage shot = Host()->grab().toImage();
    EXPECT_TRUE(IsRed(shot.pixelColor(20, 50)));
    EXPECT_TRUE(IsRed(shot.pixelColor(20 + 99, 51)));
    EXPECT_FALSE(IsRed(shot.pixelColor(20 + 101, 50)));
    EXPECT_FALSE(IsRed(shot.pixelColor(0, 0))) << "not on the window";

    edit->clearFocus();
    // The target is looked up by Start, so losing the focus is tested with a new Start.
    line.Start(2, false, true);
    EXPECT_EQ(line.Target(), nullptr) << "no focused control: no target";
}

TEST_F(Progress, SamePercentageNeitherRedrawsNorProcessesEvents)
{
    TProgressLine line;
    line.Start(200, true, true);
    TEventProbe probe;
    // Armed after Start, so that only SetStep can be what processes the queued call.
    probe.Arm();
    line.SetStep(1); // 0.5 % rounds to 0: nothing changed
    EXPECT_FALSE(*probe.Ran);
    EXPECT_EQ(line.LineWidget(), nullptr);

    line.SetStep(2); // 1 %
    EXPECT_TRUE(*probe.Ran);
    ASSERT_NE(line.LineWidget(), nullptr);
    // The first paints of the new line must be over before the counter is installed, or they would
    // be counted as redraws for the unchanged step.
    Settle();
    TPaintCounter paints;
    line.LineWidget()->installEventFilter(&paints);
    probe.Arm();
    line.SetStep(2);
    Settle(0);
    EXPECT_FALSE(*probe.Ran);
    Settle();
    EXPECT_EQ(paints.Paints, 0);

    line.SetStep(3); // 1.5 % goes to 2
    EXPECT_TRUE(*probe.Ran);
    // Nothing is settled between SetStep and this check: the paint has to happen inside SetStep,
    // because a task that keeps the thread busy returns to no event loop.
    EXPECT_GT(paints.Paints, 0);
}

TEST_F(Progress, StepItCountsUpToTheEndAndShowsOnlyWithATarget)
{
    auto* bar = new TExtProgressBar(Host());
    StatusProgressBar = bar;
    TProgressLine line;
    line.Start(2, true, true);
    line.StepIt();
    line.StepIt();
    EXPECT_EQ(bar->Position(), 100);
    // A value no step of this task gives. If the third StepIt wrote to the bar again, it would be
    // back at 100.
    bar->SetPosition(5);
    line.StepIt(); // past the end: idle
    EXPECT_EQ(line.CurrentStep(), 2);
    EXPECT_EQ(bar->Position(), 5);
    // With a bar registered, Start and the steps have somewhere to show the progress even without
    // a target. It is taken away so that the next part has neither.
    StatusProgressBar = nullptr;

    line.Start(3, false, true); // the host has no focused control: no target
    ASSERT_EQ(line.Target(), nullptr);
    TEventProbe probe;
    probe.Arm();
    line.StepIt();
    line.StepIt();
    EXPECT_EQ(line.CurrentStep(), 2) << "counts without a target";
    EXPECT_EQ(line.Percent(), 67);
    EXPECT_FALSE(*probe.Ran) << "but shows nothing and processes nothing";
}

TEST_F(Progress, RegisteredStatusBarFollowsInsteadOfTheLine)
{
    auto* bar = new TExtProgressBar(Host());
    // Every property is put into a state that Start must undo. A maximum left at 200, for
    // instance, would make position 25 an eighth of the bar instead of a quarter.
    bar->SetMax(200);
    bar->SetPosition(30);
    bar->SetMarquee(true);
    bar->SetAnimateMarquee(true);
    bar->hide();
    StatusProgressBar = bar;

    TProgressLine line;
    TEventProbe probe;
    probe.Arm();
    line.Start(4, true, false);
    EXPECT_TRUE(*probe.Ran) << "processes pending events whatever the flag";
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_FALSE(bar->Marquee());
    EXPECT_FALSE(bar->AnimateMarquee());
    EXPECT_TRUE(bar->isVisible());

    line.SetStep(1);
    EXPECT_EQ(bar->Position(), 25);
    // StepIt goes on from the step SetStep left: 1 becomes 2, and 2 of 4 is 50 %.
    line.StepIt();
    EXPECT_EQ(bar->Position(), 50);
    line.SetStep(8);
    EXPECT_EQ(bar->Position(), 100);
    EXPECT_EQ(line.LineWidget(), nullptr);
    EXPECT_FALSE(IsRed(HostPixel(1, 0)));

    delete bar; // the status window's bar going away leaves no dangling reference
    EXPECT_TRUE(StatusProgressBar.isNull());
    // The same object, started again without a bar, goes back to the red line: 1 of 2 steps covers
    // the left half of the host, pixel (1, 0) included.
    line.Start(2, true, true);
    line.SetStep(1);
    Settle();
    EXPECT_TRUE(IsRed(HostPixel(1, 0)));
}

TEST_F(Progress, BarRangeAndPosition)
{
    TExtProgressBar bar(Host());
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.Step(), 10);
    EXPECT_EQ(bar.width(), 150);
    EXPECT_FALSE(bar.isTextVisible());

    bar.SetRange(20, 70000); // 32-bit ranges
    bar.SetPosition(70000);
    EXPECT_EQ(bar.Position(), 70000);
    EXPECT_EQ(bar.value(), 70000);
    bar.SetPosition(100000);
    EXPECT_EQ(bar.Position(), 70000) << "kept inside the range";

    // Both changes would put the minimum above the maximum: 10 is below the present minimum of 20,
    // and 50 to 40 is reversed. The plus turns each lambda into a function pointer, as the list
    // needs a single element type.
    for (auto change :
        { +[](TExtProgressBar& b) { b.SetMax(10); }, +[](TExtProgressBar& b) { b.SetRange(50, 40); } }) {
        try {
            change(bar);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& error) {
            EXPECT_EQ(error.Message(),
                QStringLiteral("Eigenschaft TExtProgressBar außerhalb des gültigen Bereichs"));
        }
        // The refused change must leave nothing half done: range and position are those from
        // before the call.
        EXPECT_EQ(bar.Min(), 20);
        EXPECT_EQ(bar.Max(), 70000);
        EXPECT_EQ(bar.Position(), 70000);
    }

    bar.SetPosition(500);
    bar.SetMin(10); // below the old minimum: the position goes to it
    EXPECT_EQ(bar.Position(), 10);
    bar.SetPosition(500);
    // Raising the minimum differs from lowering it: 500 still lies within 15 to 70000 and stays.
    bar.SetMin(15);
    EXPECT_EQ(bar.Position(), 500);

    // QProgressBar takes minimum 0 and maximum 0 as the sign for a busy indicator, so the base
    // class must be given some other range.
    bar.SetRange(0, 0); // an empty range is no busy bar
    EXPECT_FALSE(bar.minimum() == 0 && bar.maximum() == 0);
}

TEST_F(Progress, StateColoursTheBar)
{
    const struct {
        TProgressBarState State;
        bool (*Looks)(const QColor&);
    } cases[] = {
        { pbsError, [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; } },
        { pbsPaused, [](const QColor& c) { return c.red() > 150 && c.green() > 130 && c.blue() < 100; } },
        { pbsNormal, [](const QColor& c) { return c.blue() > c.red(); } }, // the style's highlight
    };
    TExtProgressBar bar(Host());
    bar.setGeometry(10, 10, 200, 20);
    bar.show();
    bar.SetPosition(50);
    // Normal comes last, so its row also proves that the colours of error and pause are taken
    // back.
    for (const auto& c : cases) {
        bar.SetState(c.State);
        EXPECT_EQ(bar.State(), c.State);
        // At 50 % of 200 px the filled part ends near x = 100, so x = 50 in the middle row lies
        // well inside it.
        const QColor chunk = bar.grab().toImage().pixelColor(50, 10);
        EXPECT_TRUE(c.Looks(chunk)) << c.State << ": " << chunk.name().toStdString();
        SaveGrab(&bar, QStringLiteral("progress_bar_state_%1").arg(c.State));
    }
}

TEST_F(Progress, MarqueeBlockMovesOnePixelPerTickAndWrapsInFromTheLeft)
{
    TExtProgressBar bar(Host());
    bar.setGeometry(10, 10, 122, 16); // inside the frame: 120 px, so a block of 30
    bar.show();
    bar.SetMarquee(true); // runs without AnimateMarquee
    auto* timer = bar.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10) << "interval 0 means 10 ms";
    bar.SetMarqueeInterval(25);
    EXPECT_EQ(timer->interval(), 25);
    // Stopped before events are processed again, so no real tick can move the block between the
    // checks.
    timer->stop(); // ticks driven by the test
    // Invoking the signal by name runs whatever is connected to it at once, even though the timer
    // is stopped.
    const auto tick = [&] { QMetaObject::invokeMethod(timer, "timeout"); };

    // Position 120 is just right of the visible 120 px and -30 just left of them, so the block is
    // wholly hidden at both ends of the jump.
    EXPECT_EQ(bar.MarqueeBlockPos(), 120);
    tick(); // past the end: in from the left
    EXPECT_EQ(bar.MarqueeBlockPos(), -30);
    // One pixel a tick: -30 + 35 = 5.
    for (int i = 0; i < 35; ++i)
        tick();
    EXPECT_EQ(bar.MarqueeBlockPos(), 5);

    const QImage shot = bar.grab().toImage();
    const QColor face = bar.palette().color(QPalette::Button);
    const auto isGreen = [](const QColor& c) { return c.green() > 120 && c.red() < 60 && c.blue() < 60; };
    const int y = 8;
    // The block covers 5 to 34 inside the frame, and the frame adds 1, so in the picture it runs
    // from 6 to 35 with plain face colour at 5 and 36.
    EXPECT_EQ(shot.pixelColor(1 + 4, y), face);
    EXPECT_TRUE(isGreen(shot.pixelColor(1 + 5, y)));
    EXPECT_TRUE(isGreen(shot.pixelColor(1 + 34, y)));
    EXPECT_EQ(shot.pixelColor(1 + 35, y), face);
    SaveGrab(&bar, QStringLiteral("progress_bar_marquee"));

    bar.SetMarquee(false);
    EXPECT_FALSE(timer->isActive());
    bar.SetPosition(40);
    SaveGrab(&bar, QStringLiteral("progress_bar_40"));
}

} // namespace
