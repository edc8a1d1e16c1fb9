// The tab-stop ruler over a rich edit: snapping, the shown stops and default marks, dragging
// each marker and stop with its limits, the tab menu, the middle button, hidden bar stops,
// greyed markers over differing paragraphs, and the guide line.

#include "controls/tab_ruler.h"

#include "controls/rich_edit.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAction>
#include <QMenu>

#include <vector>

namespace {

class TabRulerTest : public controlstest::TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        Host()->resize(460, 260);
        Edit = new TMyRichEdit(Host());
        Edit->setGeometry(0, 30, 440, 200);
        Edit->SetText("Erster Absatz\tmit\tStopps\r\nZweiter Absatz\r\nDritter");
        Ruler = new TRichParaFormat(Host());
        Ruler->setGeometry(0, 0, 440, 30);
        Ruler->SetAssociate(Edit);
        Edit->show();
        Ruler->show();
        controlstest::Settle();
        Edit->SetSelStart(0);
        Render();
    }

    void Render() { Ruler->grab(); }

    // Sets the tab array of the first paragraph (kinds and leaders packed).
    void SetTabs(const std::vector<uint32_t>& tabs)
    {
        TParaFormat2 format;
        format.Mask = PFM_TABSTOPS;
        format.TabCount = int(tabs.size());
        for (size_t i = 0; i < tabs.size(); ++i)
            format.Tabs[i] = tabs[i];
        Edit->SetSelStart(0);
        Edit->SetParaFormat(format);
        Render();
    }
    std::vector<uint32_t> EditTabs()
    {
        Edit->SetSelStart(0);
        const TParaFormat2 format = Edit->GetParaFormat();
        return { format.Tabs.begin(), format.Tabs.begin() + format.TabCount };
    }

    void Send(QEvent::Type type, Qt::MouseButton button, QPoint point, Qt::MouseButtons held)
    {
        QMouseEvent event(type, point, Ruler->mapToGlobal(point), button, held, {});
        QApplication::sendEvent(Ruler, &event);
    }
    // Presses at from, moves in steps of 2 pixels to each point of the way, releases at the last.
    void Drag(QPoint from, std::vector<QPoint> way, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, button, from, button);
        QPoint at = from;
        for (const QPoint& to : way) {
            while (at != to) {
                at.rx() += std::clamp(to.x() - at.x(), -2, 2);
                at.ry() += std::clamp(to.y() - at.y(), -2, 2);
                Send(QEvent::MouseMove, Qt::NoButton, at, button);
            }
        }
        Send(QEvent::MouseButtonRelease, button, at, Qt::NoButton);
        Render();
    }
    void Click(QPoint point, Qt::MouseButton button) { Drag(point, {}, button); }

    int Px(int twips) const { return Ruler->TwipsToPixels(twips); }
    int Tw(int pixels) const { return Ruler->PixelsToTwips(pixels); }
    int Left() const { return Ruler->ScaleRect().left(); }
    int TabY() const { return Ruler->TabArea().top() + 3; }
    int MarkerY() const { return Ruler->ScaleRect().top() + TRichParaFormat::ScaleHeight - 3; }
    QAction* Item(const QString& caption)
    {
        for (QAction* item : Ruler->TabMenu()->actions())
            if (item->text() == caption)
                return item;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    TMyRichEdit* Edit = nullptr;
    TRichParaFormat* Ruler = nullptr;
};

TEST_F(TabRulerTest, SnapsToQuarterCentimetreTicks)
{
    const std::vector<int>& ticks = Ruler->Ticks();
    ASSERT_GT(ticks.size(), 10u);
    EXPECT_EQ(ticks[0], Left());
    EXPECT_EQ(ticks[4] - ticks[0], Px(567)); // a centimetre
    const int a = ticks[1];
    const int b = ticks[2];
    struct Case {
        int X;
        int Snapped;
    };
    std::vector<Case> cases { { -3, Left() }, { a, a }, { a + 1, a }, { b - 1, b },
        { 100000, ticks.back() } };
    if ((a + b) % 2 == 0)
        cases.push_back({ (a + b) / 2, b }); // halfway goes right
    else
        cases.push_back({ (a + b) / 2, a });
    for (const Case& c : cases)
        EXPECT_EQ(Ruler->SnapToGrid(c.X), c.Snapped) << c.X;
}

TEST_F(TabRulerTest, ShowsStopsAndDefaultMarksAfterThem)
{
    SetTabs({ PackTabStop(1000, tkLeft, tlNone) });
    ASSERT_EQ(Ruler->Tabs().size(), 1);
    EXPECT_EQ(Ruler->Tabs()[0].X, Left() + Px(1000));
    ASSERT_FALSE(Ruler->DefaultTabMarks().isEmpty());
    EXPECT_EQ(Ruler->DefaultTabMarks()[0], Left() + Px(1440));
    SetTabs({ PackTabStop(1440, tkLeft, tlNone) });
    EXPECT_EQ(Ruler->DefaultTabMarks()[0], Left() + Px(2160));
    SetTabs({});
    EXPECT_EQ(Ruler->DefaultTabMarks()[0], Left() + Px(720));
    // Marks stop before the right marker.
    EXPECT_LT(Ruler->DefaultTabMarks().back(), Ruler->RightX());

    SetTabs({ PackTabStop(600, tkLeft, tlNone), PackTabStop(1500, tkCentre, tlDots),
        PackTabStop(2600, tkRight, tlNone), PackTabStop(3800, tkDecimal, tlLine) });
    Edit->setFocus();
    controlstest::Settle();
    Host()->repaint();
    controlstest::SaveGrab(Host(), "tab_ruler");
    EXPECT_EQ(Ruler->Tabs().size(), 4);
}

TEST_F(TabRulerTest, DraggingMarkersCommitsTheIndents)
{
    const int ppi = Ruler->PixelsPerInch();
    const int cm = Px(567);
    // First-line marker: the following lines stay where they were.
    const int firstTop = Ruler->ScaleRect().top() - 2;
    Drag({ Left(), firstTop }, { { Left() + 2 * cm, firstTop } });
    TParaFormat2 format = Edit->GetParaFormat();
    EXPECT_EQ(format.StartIndent, Tw(Ruler->SnapToGrid(Left() + 2 * cm) - Left()));
    EXPECT_EQ(format.StartIndent + format.Offset, 0);
    EXPECT_EQ(Ruler->FirstX(), Ruler->SnapToGrid(Left() + 2 * cm));

    // Left marker: the offset from the first line.
    Drag({ Ruler->LeftX(), MarkerY() }, { { Left() + cm, MarkerY() } });
    format = Edit->GetParaFormat();
    EXPECT_EQ(format.Offset, Tw(Ruler->SnapToGrid(Left() + cm) - Ruler->FirstX()));

    // The box moves both.
    const int firstBefore = Ruler->FirstX();
    const int leftBefore = Ruler->LeftX();
    const int boxY = Ruler->ScaleRect().top() + TRichParaFormat::ScaleHeight + 2;
    Drag({ leftBefore, boxY }, { { leftBefore + cm, boxY } });
    EXPECT_EQ(Ruler->LeftX() - leftBefore, Ruler->FirstX() - firstBefore);
    EXPECT_GT(Ruler->LeftX(), leftBefore);
    format = Edit->GetParaFormat();
    EXPECT_EQ(format.StartIndent, Tw(Ruler->FirstX() - Left()));

    // Right marker, and its limit half an inch right of the left markers.
    const int right = Ruler->RightX();
    Drag({ right, MarkerY() }, { { right - 2 * cm, MarkerY() } });
    EXPECT_EQ(Edit->GetParaFormat().RightIndent, Tw(Edit->ClientWidth() + Left() - Ruler->RightX()));
    Drag({ Ruler->RightX(), MarkerY() }, { { 0, MarkerY() } });
    EXPECT_GT(Ruler->RightX() - std::max(Ruler->FirstX(), Ruler->LeftX()), ppi / 2);
    EXPECT_LE(Ruler->RightX() - std::max(Ruler->FirstX(), Ruler->LeftX()), ppi / 2 + cm / 4 + 1);
    // Leaving the scale to the right clamps to its edge.
    Drag({ Ruler->RightX(), MarkerY() }, { { Ruler->width() + 30, MarkerY() } });
    EXPECT_EQ(Ruler->RightX(), Left() + Ruler->ScaleRect().width());
    EXPECT_EQ(Edit->GetParaFormat().RightIndent, 0);

    // Left marker towards the right one stops half an inch before it.
    Drag({ Ruler->LeftX(), MarkerY() }, { { Ruler->RightX(), MarkerY() } });
    EXPECT_GT(Ruler->RightX() - Ruler->LeftX(), ppi / 2);
    EXPECT_LE(Ruler->RightX() - Ruler->LeftX(), ppi / 2 + cm / 4 + 1);
}

TEST_F(TabRulerTest, MakingMovingAndRemovingStops)
{
    const int cm = Px(567);
    // A left click on empty space makes a stop of the chosen kind there.
    Click({ Left() + 2 * cm, TabY() }, Qt::LeftButton);
    ASSERT_EQ(EditTabs().size(), 1u);
    EXPECT_EQ(EditTabs()[0], PackTabStop(Tw(Ruler->SnapToGrid(Left() + 2 * cm) - Left()), tkLeft, tlNone));

    // A right click on empty space: the menu's choice is the kind of the new stop, made at once.
    Ruler->RunMenu = [&](QMenu* menu, const QPoint&) {
        EXPECT_EQ(menu->objectName(), "RichParaFormatTabPopup");
        EXPECT_TRUE(Item("Tabstop &links")->isChecked());
        return Item("Tabstop &rechts");
    };
    Click({ Left() + 4 * cm, TabY() }, Qt::RightButton);
    EXPECT_EQ(Ruler->NewTabKind(), tkRight);
    Ruler->RunMenu = [&](QMenu*, const QPoint&) { return Item("Füllzeichen: &Punkte"); };
    Click({ Left() + 6 * cm, TabY() }, Qt::RightButton);
    std::vector<uint32_t> tabs = EditTabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(TabStopKind(tabs[1]), tkRight);
    EXPECT_EQ(TabStopLeader(tabs[1]), tlNone);
    EXPECT_EQ(TabStopKind(tabs[2]), tkRight);
    EXPECT_EQ(TabStopLeader(tabs[2]), tlDots);

    // A right click on a stop only changes that stop.
    Ruler->RunMenu = [&](QMenu*, const QPoint&) {
        EXPECT_TRUE(Item("Tabstop &links")->isChecked());
        return Item("Tabstop &zentriert");
    };
    Click({ Ruler->Tabs()[0].X, TabY() }, Qt::RightButton);
    tabs = EditTabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(TabStopKind(tabs[0]), tkCentre);
    EXPECT_EQ(TabStopKind(tabs[1]), tkRight);

    // The middle button cycles the kind; decimal goes back to left.
    Click({ Ruler->Tabs()[0].X, TabY() }, Qt::MiddleButton);
    EXPECT_EQ(TabStopKind(EditTabs()[0]), tkRight);
    Click({ Ruler->Tabs()[0].X, TabY() }, Qt::MiddleButton);
    Click({ Ruler->Tabs()[0].X, TabY() }, Qt::MiddleButton);
    EXPECT_EQ(TabStopKind(EditTabs()[0]), tkLeft);

    // Moving a stop past another keeps the array sorted.
    const int first = Ruler->Tabs()[0].X;
    Drag({ first, TabY() }, { { Ruler->Tabs()[2].X + cm, TabY() } });
    tabs = EditTabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_TRUE(TabStopPosition(tabs[0]) < TabStopPosition(tabs[1])
        && TabStopPosition(tabs[1]) < TabStopPosition(tabs[2]));
    EXPECT_EQ(TabStopKind(tabs[2]), tkLeft);

    // Dropping onto another stop deletes the dragged one.
    Drag({ Ruler->Tabs()[0].X, TabY() }, { { Ruler->Tabs()[1].X, TabY() } });
    tabs = EditTabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(TabStopKind(tabs[0]), tkRight); // the one dropped on stays
    // Dragging off the strip deletes.
    Drag({ Ruler->Tabs()[0].X, TabY() }, { { Ruler->Tabs()[0].X, TabY() + 20 } });
    EXPECT_EQ(EditTabs().size(), 1u);
}

TEST_F(TabRulerTest, HiddenBarStopDoesNotShiftMenuChoices)
{
    SetTabs({ PackTabStop(500, tkBar, tlNone), PackTabStop(1000, tkLeft, tlNone),
        PackTabStop(2000, tkLeft, tlNone) });
    ASSERT_EQ(Ruler->Tabs().size(), 2);
    Ruler->RunMenu = [&](QMenu*, const QPoint&) { return Item("Tabstop &dezimal"); };
    Click({ Ruler->Tabs()[1].X, TabY() }, Qt::RightButton);
    std::vector<uint32_t> tabs = EditTabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0], PackTabStop(500, tkBar, tlNone));
    EXPECT_EQ(tabs[1], PackTabStop(1000, tkLeft, tlNone));
    EXPECT_EQ(tabs[2], PackTabStop(2000, tkDecimal, tlNone));
    // The next edit of the stops drops the bar stop.
    Click({ Ruler->Tabs()[0].X, TabY() }, Qt::MiddleButton);
    tabs = EditTabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(TabStopKind(tabs[0]), tkCentre);
    EXPECT_EQ(TabStopKind(tabs[1]), tkDecimal);
}

TEST_F(TabRulerTest, DifferingParagraphsGreyTheirMarkers)
{
    TParaFormat2 format;
    format.Mask = PFM_STARTINDENT;
    format.StartIndent = 567;
    Edit->SetSelStart(0);
    Edit->SetParaFormat(format);
    Render();
    EXPECT_FALSE(Ruler->FirstGreyed());
    EXPECT_EQ(Ruler->FirstX(), Left() + Px(567));
    Edit->SetSelStart(0);
    Edit->SetSelLength(Edit->Text().size());
    Render();
    EXPECT_TRUE(Ruler->FirstGreyed());
    EXPECT_FALSE(Ruler->RightGreyed());
    controlstest::SaveGrab(Ruler, "tab_ruler_greyed");

    // Without an edit or disabled: a grey scale, no markers, clicks change nothing.
    Ruler->SetEnabled(false);
    Render();
    EXPECT_FALSE(Ruler->MarkersShown());
    Click({ Left() + 50, TabY() }, Qt::LeftButton);
    Edit->SetSelStart(0);
    EXPECT_EQ(Edit->GetParaFormat().TabCount, 0);
    controlstest::SaveGrab(Ruler, "tab_ruler_disabled");
}

TEST_F(TabRulerTest, GuideLineLivesOnlyDuringADrag)
{
    const int children = int(Edit->viewport()->findChildren<QWidget*>().size());
    Send(QEvent::MouseButtonPress, Qt::LeftButton, { Ruler->LeftX(), MarkerY() }, Qt::LeftButton);
    ASSERT_NE(Ruler->GuideLine(), nullptr);
    EXPECT_TRUE(Ruler->GuideLine()->isVisible());
    EXPECT_EQ(Ruler->GuideLine()->x(), Ruler->LeftX() - Left());
    const int target = Ruler->LeftX() + Px(567);
    for (int x = Ruler->LeftX(); x <= target; x += 2)
        Send(QEvent::MouseMove, Qt::NoButton, { x, MarkerY() }, Qt::LeftButton);
    EXPECT_EQ(Ruler->GuideLine()->x(), Ruler->SnapToGrid(target) - Left());
    EXPECT_EQ(Ruler->GuideLine()->height(), Edit->viewport()->height());
    controlstest::SaveGrab(Host(), "tab_ruler_dragging");
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, { target, MarkerY() }, Qt::NoButton);
    EXPECT_EQ(Ruler->GuideLine(), nullptr);
    EXPECT_EQ(Ruler->DragMode(), TRichParaFormat::dmNone);
    EXPECT_EQ(int(Edit->viewport()->findChildren<QWidget*>().size()), children);
}

TEST_F(TabRulerTest, ScrollsWithTheEditWhenWiderThanItself)
{
    Ruler->resize(Ruler->TextWidth(), 30);
    Ruler->SetScrollOffset(50); // the strip shows the whole column: nothing to scroll
    EXPECT_EQ(Ruler->ScrollOffset(), 0);
    Ruler->resize(200, 30);
    const int overhang = Ruler->TextWidth() - 200;
    Ruler->SetScrollOffset(100000);
    EXPECT_EQ(Ruler->ScrollOffset(), overhang);
    Ruler->SetScrollOffset(40);
    Render();
    // Mouse positions count from the scrolled-in start of the strip.
    const int cm = Px(567);
    Click({ Left() + 8 * cm - 40, TabY() }, Qt::LeftButton);
    Edit->SetSelStart(0);
    const TParaFormat2 format = Edit->GetParaFormat();
    ASSERT_EQ(format.TabCount, 1);
    EXPECT_EQ(TabStopPosition(format.Tabs[0]), Tw(Ruler->SnapToGrid(Left() + 8 * cm) - Left()));
}

} // namespace
