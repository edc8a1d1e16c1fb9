// The panning scroll box: the right button drags a snapshot and scrolls on release; the
// scroll events report the new position.

#include "controls/scroll_box.h"

#include "base/cursors.h"
#include "tests/controls/controls_test_fixture.h"

#include <QScrollBar>

namespace {

// Shared set-up for the panning tests: a 200x150 box over 600x500 content, so both directions
// start with room to scroll.
class ScrollBoxTest : public controlstest::TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        Box = new TOskScrollBox(Host());
        Box->setGeometry(0, 0, 200, 150);
        Content = new QWidget;
        Content->setAutoFillBackground(true);
        Content->resize(ContentSize);
        Box->setWidget(Content);
        Box->show();
        controlstest::Settle();
    }

    // Runs a whole pan as three events: press, one move, release. The move is built by hand so
    // that it carries the held right button in buttons(), while button() stays NoButton as Qt has
    // it for moves.
    void RightDrag(QPoint from, QPoint to)
    {
        QWidget* viewport = Box->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::RightButton, {});
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, to);
    }

    QSize ContentSize { 600, 500 };
    TOskScrollBox* Box = nullptr;
    QWidget* Content = nullptr;
};

TEST_F(ScrollBoxTest, RightDragScrollsByTheWayOnRelease)
{
    // Both bars start off zero, so a scroll that replaced the value instead of adding to it would
    // show.
    Box->horizontalScrollBar()->setValue(20);
    Box->verticalScrollBar()->setValue(30);
    QList<int> vertical;
    Box->OnScrollVert = [&](QObject* sender, TScrollCode, int& pos) {
        EXPECT_EQ(sender, Box);
        EXPECT_EQ(Box->verticalScrollBar()->value(), pos); // after the box scrolled
        vertical.append(pos);
    };

    QWidget* viewport = Box->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(120, 80));
    // An assert, because the checks below mean nothing unless the press has started a pan.
    ASSERT_TRUE(Box->Panning());
    QMouseEvent move(QEvent::MouseMove, QPoint(70, 70), viewport->mapToGlobal(QPoint(70, 70)), Qt::NoButton,
        Qt::RightButton, {});
    QApplication::sendEvent(viewport, &move);
    // Nothing scrolls while the snapshot follows the mouse.
    EXPECT_EQ(Box->horizontalScrollBar()->value(), 20);
    EXPECT_EQ(viewport->cursor().shape(), ScreenCursor(CR_HAND).shape());
    controlstest::SaveGrab(Box, "scroll_box_panning");
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(70, 70));

    EXPECT_FALSE(Box->Panning());
    EXPECT_EQ(Box->horizontalScrollBar()->value(), 70); // 50 to the left adds 50
    // From y 80 to 70 is 10 upwards, so 30 + 10 = 40.
    EXPECT_EQ(Box->verticalScrollBar()->value(), 40);
    // One event for the whole drag: neither the press nor the move may report a position.
    EXPECT_EQ(vertical, QList<int>({ 40 }));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    // The overlay is gone: the content shows again.
    for (QWidget* child : viewport->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != Content) {
            // Checks visibility rather than absence, so an overlay that is hidden but not yet
            // deleted passes too.
            EXPECT_FALSE(child->isVisible());
        }
}

TEST_F(ScrollBoxTest, WithoutScrollBarsOrMovementNothingChanges)
{
    Box->horizontalScrollBar()->setValue(10);
    // Pressed and released on the same point, the way is (0, 0) and the value must stay 10.
    RightDrag({ 50, 50 }, { 50, 50 });
    EXPECT_EQ(Box->horizontalScrollBar()->value(), 10);

    Content->resize(100, 100); // fits: no scroll bars
    controlstest::Settle();
    int events = 0;
    Box->OnScrollHorz = [&](QObject*, TScrollCode, int&) { ++events; };
    RightDrag({ 50, 50 }, { 10, 10 });
    EXPECT_FALSE(Box->Panning());
    EXPECT_EQ(events, 0);
}

TEST_F(ScrollBoxTest, PanningWithAChildHidesItUntilTheEnd)
{
    Box->BeginPan(Content, 100, 100); // in the child's coordinates
    EXPECT_TRUE(Box->Panning());
    EXPECT_FALSE(Content->isVisible());
    // Had this call replaced the grab point with (0, 0), the end at (60, 60) would not give the 40
    // expected below.
    Box->BeginPan(nullptr, 0, 0); // a running pan is kept
    // Only the end point may count: scrolling by this move would give 100 - 10 = 90.
    Box->MovePan(10, 10);
    Box->EndPan(60, 60); // the grab point was (100, 100) in the viewport
    EXPECT_TRUE(Content->isVisible());
    EXPECT_EQ(Box->horizontalScrollBar()->value(), 40);
    EXPECT_EQ(Box->verticalScrollBar()->value(), 40);
}

} // namespace
