// The scroll bar with a page size: positions stop at the last full page, and every change of
// the position passes OnScroll.

#include "controls/scroll_bar95.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <vector>

namespace {

// One call of OnScroll as the fixture's handler saw it. Max is kept as well, because it shows
// whether the handler ran before or after a new maximum took effect.
struct ScrollCall {
    TScrollCode Code;
    int Pos;
    int MaxSeen; // the bar's Max while the handler ran
};

class ScrollBar95 : public ::testing::Test {
protected:
    // The handler is in place before a test sets anything, so calls made during preparation are
    // recorded too. Tests that count calls clear the list first.
    ScrollBar95()
    {
        Bar.resize(300, 16);
        Bar.OnScroll = [this](QObject* sender, TScrollCode code, int& pos) {
            EXPECT_EQ(sender, &Bar);
            Calls.push_back({ code, pos, Bar.Max() });
        };
    }

    // Asks the style where the thumb is, since its place and size depend on the platform's style.
    // The option is filled by hand because QScrollBar's own initStyleOption is protected.
    QPoint ThumbCentre()
    {
        QStyleOptionSlider option;
        option.initFrom(&Bar);
        option.orientation = Bar.orientation();
        option.minimum = Bar.minimum();
        option.maximum = Bar.maximum();
        option.sliderPosition = Bar.sliderPosition();
        option.sliderValue = Bar.value();
        option.singleStep = Bar.singleStep();
        option.pageStep = Bar.pageStep();
        option.subControls = QStyle::SC_All;
        return Bar.style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &Bar)
            .center();
    }

    TScrollBar95 Bar { Qt::Horizontal };
    std::vector<ScrollCall> Calls;
};

TEST_F(ScrollBar95, PositionStopsAtTheLastFullPage)
{
    Bar.SetMax(1000);
    Bar.SetPageSize(300);
    // The last full page starts at 1000 - 300 + 1 = 701, as Max itself belongs to the range.
    EXPECT_EQ(Bar.maximum(), 701); // the toolkit's range ends at the last full page
    Calls.clear();
    Bar.SetPosition(900);
    EXPECT_EQ(Bar.Position(), 701);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, scPosition); // setting the position fires OnScroll, already limited
    EXPECT_EQ(Calls[0].Pos, 701);

    Bar.SetPosition(-5); // below the minimum
    EXPECT_EQ(Bar.Position(), 0);
}

TEST_F(ScrollBar95, HandlerMayChangeThePosition)
{
    Bar.SetMax(1000);
    Bar.SetPageSize(300);
    // Takes the place of the recording handler. 400 would be a valid position, so a result of 50
    // can only come from the value the handler wrote back.
    Bar.OnScroll = [](QObject*, TScrollCode, int& pos) { pos = 50; };
    Bar.SetPosition(400);
    EXPECT_EQ(Bar.Position(), 50);
}

// Max - PageSize + 1 would be 400 - 500 + 1 = -99, so the end of the range is held at 0. Each user
// action still calls OnScroll once although the bar can't move.
TEST_F(ScrollBar95, PageLargerThanTheRangeAlwaysGivesZero)
{
    Bar.SetMax(400);
    Bar.SetPageSize(500);
    Bar.SetPosition(200);
    EXPECT_EQ(Bar.Position(), 0);
    Bar.SetLargeChange(100);
    Bar.SetSmallChange(10);
    for (auto action : { QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepAdd,
             QAbstractSlider::SliderToMaximum }) {
        Calls.clear();
        Bar.triggerAction(action);
        EXPECT_EQ(Bar.Position(), 0) << action;
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(Calls[0].Pos, 0);
    }
}

TEST_F(ScrollBar95, LoweringMaxMovesThePositionFirst)
{
    Bar.SetMax(1000);
    Bar.SetPageSize(300);
    Bar.SetPosition(701);
    Calls.clear();
    // The new end is 600 - 300 + 1 = 301, so the position has to come down from 701. The handler
    // gets the lower position while Max() still gives the old value.
    Bar.SetMax(600);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, scPosition);
    EXPECT_EQ(Calls[0].Pos, 301);
    EXPECT_EQ(Calls[0].MaxSeen, 1000); // before the maximum changed
    EXPECT_EQ(Bar.Position(), 301);
    EXPECT_EQ(Bar.maximum(), 301);

    Calls.clear();
    Bar.SetMax(600); // unchanged: nothing happens
    EXPECT_TRUE(Calls.empty());
}

TEST_F(ScrollBar95, LargerPagePullsThePositionBack)
{
    Bar.SetMax(1000);
    Bar.SetPageSize(300);
    Bar.SetPosition(701);
    Calls.clear();
    // The end drops to 1000 - 500 + 1 = 501. Just the last call is checked, so the number of calls
    // on the way is left open.
    Bar.SetPageSize(500);
    EXPECT_EQ(Bar.Position(), 501);
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.back().Code, scPosition);
    EXPECT_EQ(Calls.back().Pos, 501);
}

TEST_F(ScrollBar95, UserActionsGiveTheirCodesAndPageStepsUseLargeChange)
{
    Bar.SetMax(1000);
    Bar.SetPageSize(300);
    Bar.SetSmallChange(10);
    Bar.SetLargeChange(150);
    // The cases build on each other, each starting where the one before stopped: 0, 10, 160, 10,
    // 0, 701, 0. A page step moves by the large change of 150, not by the page size of 300.
    const struct {
        QAbstractSlider::SliderAction Action;
        TScrollCode Code;
        int Pos;
    } cases[] = {
        { QAbstractSlider::SliderSingleStepAdd, scLineDown, 10 },
        { QAbstractSlider::SliderPageStepAdd, scPageDown, 160 },
        { QAbstractSlider::SliderPageStepSub, scPageUp, 10 },
        { QAbstractSlider::SliderSingleStepSub, scLineUp, 0 },
        { QAbstractSlider::SliderToMaximum, scBottom, 701 },
        { QAbstractSlider::SliderToMinimum, scTop, 0 },
    };
    for (const auto& c : cases) {
        Calls.clear();
        Bar.triggerAction(c.Action);
        ASSERT_EQ(Calls.size(), 1u) << c.Action;
        EXPECT_EQ(Calls[0].Code, c.Code);
        EXPECT_EQ(Calls[0].Pos, c.Pos);
        EXPECT_EQ(Bar.Position(), c.Pos);
    }
}

TEST_F(ScrollBar95, ThumbDragTracksThenEndsOnRelease)
{
    Bar.SetMax(1000);
    Bar.SetPageSize(300);
    Bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bar));
    const QPoint start = ThumbCentre();
    Calls.clear();
    QTest::mousePress(&Bar, Qt::LeftButton, {}, start);
    QTest::mouseMove(&Bar, start + QPoint(60, 0));
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.back().Code, scTrack);
    const int tracked = Calls.back().Pos;
    EXPECT_GT(tracked, 0);
    // Releasing the button adds exactly two calls, the final position and then the end of
    // scrolling. The number of tracking calls before them is not fixed, so they are counted from
    // here.
    const size_t beforeRelease = Calls.size();
    QTest::mouseRelease(&Bar, Qt::LeftButton, {}, start + QPoint(60, 0));
    ASSERT_EQ(Calls.size(), beforeRelease + 2);
    EXPECT_EQ(Calls[beforeRelease].Code, scPosition);
    EXPECT_EQ(Calls[beforeRelease + 1].Code, scEndScroll);
    EXPECT_EQ(Calls[beforeRelease + 1].Pos, tracked);
    EXPECT_EQ(Bar.Position(), tracked);
}

TEST_F(ScrollBar95, TakesTheFocusOnlyWhenAllowed)
{
    // The window is declared before the line edit, so the edit is destroyed first and leaves its
    // parent. The other way round the window would delete a local object.
    QWidget window;
    QLineEdit edit(&window);
    auto* bar = new TScrollBar95(Qt::Horizontal, &window);
    bar->setGeometry(0, 40, 300, 16);
    window.resize(300, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    edit.setFocus();
    QCoreApplication::processEvents();
    // The bar is 300 wide, so this point is at its right end.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(290, 8));
    EXPECT_TRUE(edit.hasFocus()) << "clicking the bar leaves the focus where it was";

    bar->SetFocus(true);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(290, 8));
    EXPECT_TRUE(bar->hasFocus());
}

} // namespace
