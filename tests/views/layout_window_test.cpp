// The layout window driven as a user drives it: scroll bars, the wheel's scroll steps, guide
// lines that follow the mouse, and the preview's events under the window's names.

#include "views/layout_window.h"
#include "tests/views/view_test_support.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <vector>

using namespace viewtest;

namespace {

// Drives a shown layout window through scroll bars, scroll steps and mouse events, then checks
// positions, ruler pixels and the order of events. The fixture opens a fresh window for each test;
// at first the whole sheet fits, so tests zoom to 250 before they scroll. The function here
// rebuilds the bar's style option from its range, position and page step and asks the style for
// the thumb, so a test can press it whatever style is in use.
QPoint ThumbCentre(TScrollBar95& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.subControls = QStyle::SC_All;
    return bar.style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar)
        .center();
}

class LayoutWindow : public ::testing::Test {
protected:
    LayoutWindow()
    {
        InstallPrinters(true);
        Window = std::make_unique<TLayoutWindow>();
        Window->SetPrinterPage(false);
        Window->SetSheetUnitsPerMM(10);
        Window->resize(520, 400);
        // With 10 sheet units to the millimetre this page is 1480 by 2100 units, the units in
        // which mouse positions are reported below.
        Window->SetUserPage(QSize(148, 210), 0, 0);
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    TPagePreview& Preview() { return *Window->Preview(); }

    std::unique_ptr<TLayoutWindow> Window;
};

TEST_F(LayoutWindow, ScrollRangesFollowTheZoom)
{
    TScrollBar95& horz = *Window->HorzScrollBar();
    TScrollBar95& vert = *Window->VertScrollBar();
    EXPECT_FALSE(vert.isEnabled()); // the whole sheet is shown
    // Below the smallest zoom: 30 is raised to 50, and window and preview must agree on it.
    Window->SetZoom(30);
    EXPECT_EQ(Window->Zoom(), 50);
    EXPECT_EQ(Preview().Zoom(), 50);

    Window->SetZoom(250);
    const QRect print = Preview().Geometry().PrintRect;
    EXPECT_EQ(vert.Max(), print.height());
    EXPECT_EQ(vert.PageSize(), Preview().height());
    EXPECT_TRUE(vert.isEnabled());
    EXPECT_EQ(vert.SmallChange(), Preview().height() / 10);
    EXPECT_EQ(vert.LargeChange(), Preview().height() / 2);
    EXPECT_EQ(horz.Max(), print.width());
    EXPECT_EQ(horz.PageSize(), Preview().width());

    // Scrolled to the end, zooming out pulls the position and the sheet back.
    vert.SetPosition(vert.Max());
    Window->ScrollForward({});
    EXPECT_EQ(Preview().ScrollY(), vert.Position());
    EXPECT_GT(Preview().ScrollY(), 0);
    // The whole sheet fits again, so 0 is the one position left; an old position would leave it
    // shifted.
    Window->SetZoom(100);
    EXPECT_EQ(vert.Position(), 0);
    EXPECT_EQ(Preview().ScrollY(), 0);
}

TEST_F(LayoutWindow, ThumbDragMovesTheSheetOnReleaseUnlessUpdateRuler)
{
    for (bool updateRuler : { false, true }) {
        SCOPED_TRACE(updateRuler);
        // Zooming out first brings the bar back to 0, so the second round does not start where the
        // first one ended the drag.
        Window->SetZoom(100);
        Window->SetZoom(250);
        Window->SetUpdateRuler(updateRuler);
        TScrollBar95& vert = *Window->VertScrollBar();
        ASSERT_EQ(vert.Position(), 0);
        std::vector<TScrollCode> codes;
        Window->OnVertScroll = [&](QObject* sender, TScrollCode code, int&) {
            EXPECT_EQ(sender, &vert);
            codes.push_back(code);
        };
        const QPoint start = ThumbCentre(vert);
        QTest::mousePress(&vert, Qt::LeftButton, {}, start);
        QTest::mouseMove(&vert, start + QPoint(0, 40));
        ASSERT_GT(vert.Position(), 0);
        // While the button is down the bar has moved but the sheet waits at 0, unless UpdateRuler
        // makes it follow.
        EXPECT_EQ(Preview().ScrollY(), updateRuler ? vert.Position() : 0);
        QTest::mouseRelease(&vert, Qt::LeftButton, {}, start + QPoint(0, 40));
        EXPECT_EQ(Preview().ScrollY(), vert.Position());
        ASSERT_FALSE(codes.empty());
        // Only the first and last codes are fixed; how many moves are reported between them is
        // left open.
        EXPECT_EQ(codes.front(), scTrack);
        EXPECT_EQ(codes.back(), scEndScroll);
        // The handler refers to codes, which ends with this round, so it must not outlive it.
        Window->OnVertScroll = nullptr;
    }
}

TEST_F(LayoutWindow, ScrollStepsOfTheWheel)
{
    Window->SetZoom(250);
    const int page = Window->HorzScrollBar()->PageSize();
    Window->ScrollForward(Qt::ShiftModifier); // a tenth of the visible width, at once
    EXPECT_EQ(Window->HorzScrollBar()->Position(), page / 10);
    EXPECT_EQ(Preview().ScrollX(), page / 10);
    EXPECT_EQ(Preview().ScrollY(), 0);
    Window->ScrollForward({});
    EXPECT_EQ(Preview().ScrollY(), Preview().height() / 10);
    // The first step back already reaches 0 from page / 10; the second would lead to a negative
    // position.
    Window->ScrollBack(Qt::ShiftModifier);
    Window->ScrollBack(Qt::ShiftModifier); // stops at the start
    EXPECT_EQ(Preview().ScrollX(), 0);
}

TEST_F(LayoutWindow, GuidesFollowTheMouseOverTheSheet)
{
    std::vector<QPoint> moves;
    int leavings = 0;
    Window->OnLayoutMouseMove = [&](QObject* sender, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        EXPECT_EQ(sender, Window.get());
        moves.emplace_back(x, y);
    };
    Window->OnLayoutMouseLeaving = [&](QObject* sender) {
        EXPECT_EQ(sender, Window.get());
        ++leavings;
    };
    // Taken before the pointer enters, as the picture that must come back pixel for pixel once the
    // guides are gone.
    const QImage plain = Window->grab().toImage();
    const TPreviewGeometry& g = Preview().Geometry();
    const QRect page = g.PageRect;
    const QPoint onSheet = page.topLeft() + QPoint(60, 80);
    // Qt drops a move to where the pointer already is, which an earlier test may have left it.
    QTest::mouseMove(&Preview(), onSheet + QPoint(1, 1));
    moves.clear();
    QTest::mouseMove(&Preview(), onSheet);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], g.ClientToSheet(onSheet));
    const QRect area = Window->GetClientRect();
    // The position arrives in sheet units and the ruler wants millimetres, so 253 becomes 25.3.
    // Ruler offset and page edge are relative to the preview; the client area's corner turns them
    // into window coordinates.
    EXPECT_EQ(Window->GuideX(), area.left() + g.RulerOffsetX(moves[0].x() / 10.0) + page.left());
    EXPECT_EQ(Window->GuideY(), area.top() + g.RulerOffsetY(moves[0].y() / 10.0) + page.top());

    // The guide inverts every other pixel of its column in the ruler, nothing else.
    const QImage guided = Window->grab().toImage();
    QRect changed;
    EXPECT_GT(ChangedPixels(plain, guided, &changed), 10);
    EXPECT_TRUE((Window->Parts().HorzRuler | Window->Parts().VertRuler).contains(changed));
    // Four rows down is one of the inverted pixels; the rows next to it keep their colour.
    EXPECT_NE(guided.pixel(Window->GuideX(), Window->Parts().HorzRuler.top() + 4),
        plain.pixel(Window->GuideX(), Window->Parts().HorzRuler.top() + 4));

    QTest::mouseMove(&Preview(), QPoint(page.left() - 20, page.top() + 80)); // beside the sheet
    EXPECT_EQ(Window->GuideX(), -1);
    EXPECT_EQ(Window->GuideY(), -1);
    EXPECT_EQ(moves.size(), 2u);
    // Moves beside the sheet are still reported: 20 pixels left of the page the position is
    // negative, and only the guides go.
    EXPECT_LT(moves[1].x(), 0);
    EXPECT_EQ(Window->grab().toImage(), plain);

    QTest::mouseMove(&Preview(), onSheet);
    EXPECT_GE(Window->GuideX(), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&Preview(), &leave);
    EXPECT_EQ(leavings, 1);
    EXPECT_EQ(Window->GuideX(), -1);
    EXPECT_EQ(Window->grab().toImage(), plain);
}

TEST_F(LayoutWindow, RulerTicksStandOverTheSheet)
{
    const QImage image = Window->grab().toImage();
    const TPreviewGeometry& g = Preview().Geometry();
    const QRect area = Window->GetClientRect();
    // The ruler's edge on the sheet's side: the bevel lies between it and the client area.
    const int baseline = area.top() - Window->BevelWidth();
    for (int mm : { 0, 50, 100 }) {
        const int x = area.left() + g.RulerOffsetX(mm) + g.PageRect.left();
        EXPECT_EQ(image.pixel(x, baseline - 4), qRgb(0, 0, 0)) << mm;
        // Two pixels further on the ruler must not be black, so a ruler painted solid black cannot
        // pass for ticks.
        EXPECT_NE(image.pixel(x + 2, baseline - 4), qRgb(0, 0, 0)) << mm;
    }
    const int y = area.top() + g.RulerOffsetY(100) + g.PageRect.top();
    EXPECT_EQ(image.pixel(area.left() - Window->BevelWidth() - 4, y), qRgb(0, 0, 0));
}

TEST_F(LayoutWindow, PreviewEventsArriveWithTheWindowAsSender)
{
    std::vector<QString> seen;
    const auto note = [&](const char* name) {
        // The handler outlives the call to note, so it takes name by value; seen is a local of the
        // test and outlasts the events sent here.
        return [&seen, this, name](QObject* sender) {
            EXPECT_EQ(sender, Window.get());
            seen.push_back(QString::fromLatin1(name));
        };
    };
    Window->OnClick = note("click");
    Window->OnLayoutDblClick = note("double");
    Window->OnLayoutMouseDown = [&](QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        EXPECT_EQ(sender, Window.get());
        seen.push_back(QStringLiteral("down"));
    };
    Window->OnLayoutMouseUp = [&](QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        EXPECT_EQ(sender, Window.get());
        seen.push_back(QStringLiteral("up"));
    };
    Window->OnPaint = [&](QObject* sender, TMyGraphics&) {
        EXPECT_EQ(sender, Window.get());
        seen.push_back(QStringLiteral("paint"));
    };
    const QPoint at = Preview().Geometry().PageRect.center();
    QTest::mouseClick(&Preview(), Qt::LeftButton, {}, at);
    // For a widget this sends the double-click event alone, with no release, so no second "up" or
    // "click" follows.
    QTest::mouseDClick(&Preview(), Qt::LeftButton, {}, at);
    Window->InvalidatePreview();
    // Paints at once; the whole list is compared, so a second painting or one before the clicks
    // would fail.
    Preview().grab();
    // A double click arrives as the press it replaces, after the double-click event.
    const std::vector<QString> expected { "down", "up", "click", "double", "down", "paint" };
    EXPECT_EQ(seen, expected);
}

} // namespace
