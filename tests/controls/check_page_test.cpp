/*
 * Checks a tab strip and the page control with check boxes in its tabs: layout, scrolling,
 * selection, hot tracking, keyboard and menu. The strip is driven through a small subclass that
 * only draws outlines; the page control is built by MakePages, which also hooks the pages to the
 * event log. Positions for clicks come from the controls' own rectangles, so they follow the font.
 * In the page tests, tab numbers count visible tabs while page numbers count all pages, and many
 * cases hide tabs to tell the two apart.
 */
#include "controls/check_page.h"
#include "controls/panels.h"
#include "platform/filer/exceptions.h"
#include "tests/controls/controls_test_fixture.h"
#include "tests/test_support.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

using namespace controlstest;

namespace {

class TabControl : public TControlsTest { };
class CheckPages : public TControlsTest { };

// The bare strip, drawing each tab's outline.
class TShapeTabControl : public TOskCustomTabControl {
public:
    using TOskCustomTabControl::TOskCustomTabControl;

protected:
    // The selected state is worked out from TabIndex here, and the flag passed in is left unused.
    void DrawTab(QPainter& painter, int index, bool) override
    {
        DrawTabShape(painter, index, index == TabIndex());
    }
};

// The first x past the rectangle, one more than QRect::right(): x 10 and width 20 give 30, not 29.
// The limits below compare against this edge.
int RightOf(const QRect& rect)
{
    return rect.x() + rect.width();
}

// The button stays down until Release is called, which is what lets a test hold a scroll button.
void Press(QWidget* widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
    Settle();
}

void Release(QWidget* widget, QPoint pos)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
    Settle();
}

// Sends a move with no button held straight to the widget; pos is in widget coordinates.
void MoveMouse(QWidget* widget, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    Settle();
}

// Ten captions in 220 pixels are too wide for the row, so the strip overflows and shows its scroll
// buttons. Captions count from 1 and tabs from 0: tab 4 reads "Seite 5".
TShapeTabControl* TenTabs(QWidget* host)
{
    auto* tabs = new TShapeTabControl(host);
    tabs->setGeometry(10, 10, 220, 120);
    for (int i = 1; i <= 10; ++i)
        tabs->Tabs().Add(QStringLiteral("Seite %1").arg(i));
    tabs->show();
    Settle();
    return tabs;
}

TEST_F(TabControl, WithoutTabsTheClientIsInsetTwoPixelsAndATabReservesTheRow)
{
    TShapeTabControl tabs(Host());
    tabs.show();
    EXPECT_EQ(tabs.TabIndex(), -1);
    EXPECT_EQ(tabs.contentsRect(), tabs.rect().adjusted(2, 2, -2, -2));
    // The first tab added becomes the selected one by itself. It also costs the client area 22
    // pixels on the side where the row stands, on top of the border of 2.
    tabs.Tabs().Add(QStringLiteral("Eins"));
    EXPECT_EQ(tabs.TabIndex(), 0);
    EXPECT_EQ(tabs.contentsRect(), tabs.rect().adjusted(2, 2 + 22, -2, -2));
    tabs.SetTabsBottom(true);
    EXPECT_EQ(tabs.contentsRect(), tabs.rect().adjusted(2, 2, -2, -2 - 22));
    EXPECT_EQ(tabs.LayoutRect(0).y(), tabs.height() - 22 - 2);
}

TEST_F(TabControl, ALongCaptionIsCutToTheWidthLessThirty)
{
    TShapeTabControl tabs(Host());
    tabs.resize(200, 100);
    tabs.Tabs().Add(QString(80, u'W'));
    EXPECT_EQ(tabs.LayoutRect(0).width(), 200 - 30);
    // A single tab, however long its caption, is shortened and needs no scrolling.
    EXPECT_FALSE(tabs.Overflow());
}

TEST_F(TabControl, HoldingAScrollButtonRepeatsAfterTheFirstDelayAndStopsWhenTheLastTabFits)
{
    TShapeTabControl* tabs = TenTabs(Host());
    ASSERT_TRUE(tabs->Overflow());
    SaveGrab(tabs, QStringLiteral("tab_control_overflow"));
    const QPoint right = tabs->RightButtonRect().center();

    // The repeat timer is reached as a child object of the strip, since its interval and activity
    // have to be watched.
    auto* repeat = tabs->findChild<QTimer*>();
    ASSERT_NE(repeat, nullptr);
    QElapsedTimer clock;
    // Started before the press, so the time measured can only be longer than the real delay, never
    // shorter.
    clock.start();
    Press(tabs, right);
    // The press itself scrolls by one at once; the timer only adds the steps after it.
    EXPECT_EQ(tabs->LeftTab(), 1);
    EXPECT_EQ(tabs->ScrollState(), 4);
    EXPECT_TRUE(repeat->isActive());
    // Read before waiting, because the first tick replaces this interval with the shorter one for
    // repeating.
    const int firstDelay = repeat->interval();
    // The 30 seconds are only an upper limit for slow machines; the wait ends as soon as the
    // condition holds.
    testsupport::WaitUntil([&] { return tabs->LeftTab() == 2; }, 30000);
    ASSERT_EQ(tabs->LeftTab(), 2);
    EXPECT_GE(clock.elapsed(), 550);
    EXPECT_LT(repeat->interval() * 4, firstDelay) << "the repetition is much faster than the first delay";
    testsupport::WaitUntil([&] { return tabs->LeftTab() == 3; }, 30000);
    ASSERT_EQ(tabs->LeftTab(), 3);

    // Stops at the first start at which the last tab ends left of the buttons.
    const int last = tabs->Tabs().Count() - 1;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return RightOf(tabs->TabRect(last)) <= tabs->width() - 36; }, 30000));
    QTest::qWait(300); // ticks enough to scroll on, were it not to stop
    EXPECT_LE(RightOf(tabs->TabRect(last)), tabs->width() - 36);
    const int stoppedAt = tabs->LeftTab();
    // One start earlier the last tab must run under the buttons again. That proves scrolling ended
    // at the first position that fits and not somewhere beyond it.
    tabs->SetLeftTab(stoppedAt - 1);
    EXPECT_GT(RightOf(tabs->TabRect(last)), tabs->width() - 36);
    tabs->SetLeftTab(stoppedAt);

    Release(tabs, right);
    EXPECT_EQ(tabs->ScrollState(), 0);
    // Time enough for several ticks, to show that letting go really ended the repetition.
    QTest::qWait(250);
    EXPECT_EQ(tabs->LeftTab(), stoppedAt);

    Press(tabs, tabs->LeftButtonRect().center());
    Release(tabs, tabs->LeftButtonRect().center());
    EXPECT_EQ(tabs->LeftTab(), stoppedAt - 1);
}

TEST_F(TabControl, DeletingTheLastTabOfAScrolledRowScrollsBack)
{
    TShapeTabControl* tabs = TenTabs(Host());
    // Asks for more steps than there are tabs, which takes the row to its end.
    tabs->ScrollTabs(20);
    const int scrolled = tabs->LeftTab();
    ASSERT_GT(scrolled, 0);
    tabs->Tabs().Delete(tabs->Tabs().Count() - 1);
    EXPECT_LT(tabs->LeftTab(), scrolled);
    const int last = tabs->Tabs().Count() - 1;
    EXPECT_LE(RightOf(tabs->TabRect(last)), tabs->width() - 28);
    // One further start would leave empty space at the right.
    const int left = tabs->LeftTab();
    // LayoutRect ignores scrolling and TabRect includes it. Subtracting the start of tab left - 1,
    // less the 2 pixels of border, gives the place the last tab would have if the row began one
    // tab earlier: it would no longer fit, so the row went back no further than needed.
    EXPECT_GT(RightOf(tabs->LayoutRect(last)) - (tabs->LayoutRect(left - 1).x() - 2), tabs->width() - 28);
}

TEST_F(TabControl, AClickScrollsTheTabIntoViewAndSelectsIt)
{
    TShapeTabControl* tabs = TenTabs(Host());
    tabs->ScrollTabs(3);
    QStringList changes;
    tabs->OnChange = [&](QObject*) { changes << QString::number(tabs->TabIndex()); };
    // Selection happens on the press, so no release follows here.
    Press(tabs, tabs->TabRect(4).center());
    EXPECT_EQ(tabs->TabIndex(), 4);
    EXPECT_EQ(changes, QStringList({ "4" }));
    // OnChanging is asked before the change and can refuse it; the old tab then stays selected.
    tabs->OnChanging = [](QObject*, bool& allow) { allow = false; };
    Press(tabs, tabs->TabRect(5).center());
    EXPECT_EQ(tabs->TabIndex(), 4);
}

// A grab of the tab row only.
QImage Row(QWidget* widget, bool bottom)
{
    // 24 pixels are the row of 22 and the border of 2.
    const QImage image = widget->grab().toImage();
    return bottom ? image.copy(0, image.height() - 24, image.width(), 24)
                  : image.copy(0, 0, image.width(), 24);
}

TEST_F(TabControl, HotTrackingOnlyWithTheRowAtTheTop)
{
    for (const bool bottom : { false, true }) {
        SCOPED_TRACE(bottom ? "bottom" : "top");
        TCheckPageControl pages(Host());
        pages.setGeometry(0, 0, 300, 120);
        pages.SetTabsBottom(bottom);
        for (const char* caption : { "Eins", "Zwei", "Drei" }) {
            auto* page = new TCheckTabSheet(&pages);
            page->SetShowCheckbox(false);
            page->SetCaption(QString::fromLatin1(caption));
        }
        pages.show();
        Settle();
        const QImage before = Row(&pages, bottom);
        MoveMouse(&pages, pages.TabRect(1).center());
        // At the bottom the tab under the mouse is still followed, as HotTab shows below, but
        // nothing is redrawn for it.
        EXPECT_EQ(pages.HotTrack(), !bottom);
        const QImage hot = Row(&pages, bottom);
        EXPECT_EQ(hot != before, !bottom);
        MoveMouse(&pages, pages.TabRect(2).center());
        EXPECT_EQ(pages.HotTab(), 2);
    }
}

// ---- check pages ----

struct TPages {
    TCheckPageControl* Control;
    QList<TCheckTabSheet*> Sheets;
};

TPages MakePages(QWidget* host, const QStringList& captions, TEventLog* log = nullptr)
{
    TPages result { new TCheckPageControl(host), {} };
    result.Control->setGeometry(10, 10, 360, 200);
    for (const QString& caption : captions) {
        // Passing the control as parent is what adds the page to it; no further call is needed.
        auto* sheet = new TCheckTabSheet(result.Control);
        // The log identifies pages by object name, so the accelerator mark is removed: "&Aus"
        // appears as "Aus".
        sheet->setObjectName(TOskCustomTabControl::StripAccelerator(caption));
        sheet->SetCaption(caption);
        if (log) {
            // Hooked up before the control is shown, so showing it may already fill the log. Tests
            // that compare entries clear it first.
            sheet->OnShow = log->Notify(QStringLiteral("OnShow"));
            sheet->OnHide = log->Notify(QStringLiteral("OnHide"));
        }
        result.Sheets << sheet;
    }
    result.Control->show();
    Settle();
    return result;
}

TEST_F(CheckPages, ClickingTheBoxStepsTheStateAndEnablesTheContents)
{
    for (const bool allowGrayed : { false, true }) {
        SCOPED_TRACE(allowGrayed ? "AllowGrayed" : "two states");
        TPages pages = MakePages(Host(), { QStringLiteral("Linienfüllung") });
        TCheckTabSheet* sheet = pages.Sheets[0];
        sheet->SetAllowGrayed(allowGrayed);
        auto* edit = new QLineEdit(sheet);
        auto* group = new TOskGroupBox(QStringLiteral("Gruppe"), sheet);
        auto* inner = new QCheckBox(group);
        auto* nested = new QWidget(sheet);
        auto* deep = new QLineEdit(nested);
        sheet->SetAutoEnable(false);
        // Switching off and on again makes the setting act on the children just added. The page
        // starts unchecked, so they become disabled.
        sheet->SetAutoEnable(true); // applies at once: unchecked
        EXPECT_FALSE(edit->isEnabled());
        sheet->OnClickCheck = Log.Notify(QStringLiteral("OnClickCheck"));

        // The order of states that the clicks must produce, starting from unchecked; grey comes
        // before checked. Only checked enables the contents, so grey leaves them disabled.
        const QList<TCheckBoxState> cycle
            = allowGrayed ? QList { cbGrayed, cbChecked, cbUnchecked } : QList { cbChecked, cbUnchecked };
        for (TCheckBoxState expected : cycle) {
            QTest::mouseClick(
                pages.Control, Qt::LeftButton, Qt::NoModifier, pages.Control->CheckBoxRect(0).center());
            Settle();
            EXPECT_EQ(sheet->CheckBoxState(), expected);
            const bool on = expected == cbChecked;
            EXPECT_EQ(edit->isEnabled(), on);
            EXPECT_EQ(group->Enabled(), on);
            EXPECT_TRUE(group->isEnabled()); // the group box passes the state on itself
            EXPECT_EQ(inner->isEnabled(), on);
            EXPECT_EQ(deep->isEnabled(), on);
        }
        EXPECT_EQ(Log.Entries().size(), cycle.size());
        EXPECT_EQ(Log.Entries().value(0), QStringLiteral("OnClickCheck(Linienfüllung)"));
        Log.Clear();
        // The next round places a new control at the same spot on the same host, so this one has
        // to go first.
        delete pages.Control;
    }
}

TEST_F(CheckPages, AClickBesideTheBoxOnlySelectsThePage)
{
    TPages pages = MakePages(Host(), { QStringLiteral("Eins"), QStringLiteral("Zwei") });
    pages.Sheets[1]->OnClickCheck = Log.Notify(QStringLiteral("OnClickCheck"));
    const QRect tab = pages.Control->TabRect(1);
    QTest::mouseClick(
        pages.Control, Qt::LeftButton, Qt::NoModifier, QPoint(RightOf(tab) - 4, tab.center().y()));
    Settle();
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[1]);
    EXPECT_EQ(pages.Sheets[1]->CheckBoxState(), cbUnchecked);
    EXPECT_TRUE(Log.Entries().isEmpty());
    // A disabled page's box does not react.
    pages.Sheets[1]->setEnabled(false);
    QTest::mouseClick(pages.Control, Qt::LeftButton, Qt::NoModifier, pages.Control->CheckBoxRect(1).center());
    EXPECT_EQ(pages.Sheets[1]->CheckBoxState(), cbUnchecked);
}

TEST_F(CheckPages, WithHiddenTabsBeforeATabClickShowsOnlyItsPage)
{
    TPages pages = MakePages(
        Host(), { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") }, &Log);
    pages.Sheets[0]->SetTabVisible(false);
    pages.Sheets[1]->SetTabVisible(false);
    pages.Control->SetActivePage(pages.Sheets[2]);
    // C is page 2 but tab 0, because A and B have no tab.
    ASSERT_EQ(pages.Control->TabIndex(), 0);
    Log.Clear();
    QStringList changes;
    pages.Control->OnChange = [&](QObject*) { changes << pages.Control->ActivePage()->objectName(); };

    Press(pages.Control, pages.Control->TabRect(1).center() + QPoint(12, 0));
    // Tab 1 now belongs to D. Using the tab number as a page number would show B, page 1, instead.
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[3]);
    EXPECT_EQ(pages.Control->TabIndex(), 1);
    EXPECT_TRUE(pages.Sheets[3]->isVisible());
    EXPECT_FALSE(pages.Sheets[1]->isVisible());
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnShow(D)", "OnHide(C)" })); // the new page shows before the old one hides
    EXPECT_EQ(changes, QStringList({ "D" }));
}

TEST_F(CheckPages, AcceleratorsTestThePageOfTheTab)
{
    TPages pages
        = MakePages(Host(), { QStringLiteral("&Aus"), QStringLiteral("&Breite"), QStringLiteral("&Clip") });
    pages.Sheets[0]->SetTabVisible(false);
    // With the first tab hidden, tab 0 is the disabled page and tab 1 is "&Clip". A lookup by page
    // number would check the wrong page for both keys.
    pages.Sheets[1]->setEnabled(false);
    auto* edit = new QLineEdit(pages.Sheets[1]);
    Q_UNUSED(edit);
    Host()->setFocus();
    QTest::keyClick(Host(), 'b', Qt::AltModifier);
    EXPECT_NE(pages.Control->ActivePage(), pages.Sheets[1]); // its page is disabled
    QTest::keyClick(Host(), 'c', Qt::AltModifier);
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[2]);
    EXPECT_EQ(pages.Control->TabIndex(), 1);
}

TEST_F(CheckPages, HidingTheActiveTabLeavesThePageActiveWithoutSelectedTab)
{
    TPages pages = MakePages(Host(), { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }, &Log);
    pages.Control->SetActivePage(pages.Sheets[2]);
    Log.Clear();
    pages.Sheets[2]->SetTabVisible(false);
    EXPECT_EQ(pages.Control->TabIndex(), -1);
    // Hiding a tab does not switch pages: the page stays active with no tab selected, and neither
    // OnShow nor OnHide runs.
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[2]);
    EXPECT_EQ(pages.Control->Tabs().Count(), 2);
    EXPECT_TRUE(Log.Entries().isEmpty());
    // Showing the tab of a page before the active one keeps the selection on that page.
    pages.Control->SetActivePage(pages.Sheets[1]);
    pages.Sheets[2]->SetTabVisible(true);
    pages.Sheets[0]->SetTabVisible(false);
    // While A has no tab, B moves from tab 1 to tab 0; bringing A back must move the selection to
    // 1 again.
    pages.Sheets[0]->SetTabVisible(true);
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[1]);
    EXPECT_EQ(pages.Control->TabIndex(), 1);
}

TEST_F(CheckPages, CtrlTabWalksTheVisibleTabsAndWraps)
{
    TPages pages = MakePages(
        Host(), { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") });
    pages.Sheets[1]->SetTabVisible(false);
    auto* edit = new QLineEdit(pages.Sheets[3]);
    pages.Control->SetActivePage(pages.Sheets[3]);
    // The focus sits inside a page, so the control has to handle the keys although a child
    // receives them.
    edit->setFocus();
    Settle();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    // The visible tabs are A, C and D. From D the walk wraps to A, then skips B and reaches C;
    // backwards it goes to A and wraps to D.
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[0]);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[2]);
    // Qt reports Tab with Shift as Key_Backtab, a key of its own.
    Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[0]);
    Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[3]);
}

TEST_F(CheckPages, PageIndexMovesThePageAndItsTabAndRejectsPositionsPastTheEnd)
{
    TPages pages = MakePages(Host(), { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    try {
        // Three pages allow positions 0 to 2, so 3 is the first value that must throw. The line
        // after it is reached only if nothing was thrown.
        pages.Sheets[0]->SetPageIndex(3);
        ADD_FAILURE() << "no EListError";
    } catch (const EListError& error) {
        EXPECT_EQ(error.Message(),
            QStringLiteral("3 ist ein ungültiger Wert für PageIndex. PageIndex muss zwischen 0 und 2 liegen"));
    }
    pages.Sheets[0]->SetPageIndex(2);
    EXPECT_EQ(pages.Control->Pages(2), pages.Sheets[0]);
    EXPECT_EQ(pages.Control->Tabs()[2], QStringLiteral("A"));
    // Moving a page does not change which one is active; the tab index follows it from 0 to 2.
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[0]);
    EXPECT_EQ(pages.Control->TabIndex(), 2);
}

TEST_F(CheckPages, RemovingTheActivePageActivatesTheNextOne)
{
    TPages pages = MakePages(Host(), { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    pages.Control->SetActivePage(pages.Sheets[1]);
    // Deleting a page takes it out of its control. The pointer in Sheets is invalid from here on.
    delete pages.Sheets[1];
    EXPECT_EQ(pages.Control->ActivePage(), pages.Sheets[2]);
    // C moves up into the place of B, so the index stays 1 although the page is another one.
    EXPECT_EQ(pages.Control->TabIndex(), 1);
    EXPECT_EQ(pages.Control->PageCount(), 2);
}

TEST_F(CheckPages, OverflowInAllThreeStates)
{
    TPages pages = MakePages(Host(),
        { QStringLiteral("&Linienfüllung"), QStringLiteral("&Inverse Füllung"),
            QStringLiteral("Ü&berlagerte Linien"), QStringLiteral("Schatten") });
    pages.Control->resize(300, 140);
    pages.Sheets[0]->SetCheckBoxState(cbChecked);
    pages.Sheets[1]->SetCheckBoxState(cbGrayed);
    pages.Sheets[3]->SetShowCheckbox(false);
    auto* content = new QLineEdit(QStringLiteral("Inhalt"), pages.Sheets[0]);
    content->setGeometry(10, 10, 120, 24);
    content->show();
    // The field was added after the state had been set, so the state is applied to it explicitly.
    pages.Sheets[0]->ApplyAutoEnable();
    Settle();
    ASSERT_TRUE(pages.Control->Overflow());
    const QFontMetrics metrics(pages.Control->font());
    // The width is the caption without its "&", then 4 + 6 pixels, and for a page with a box the
    // box and 6 more. The last page has no box and drops that part.
    EXPECT_EQ(pages.Control->LayoutRect(0).width(),
        metrics.horizontalAdvance(QStringLiteral("Linienfüllung")) + 4 + 6
            + TCheckPageControl::CheckBoxSize().width() + 6);
    EXPECT_EQ(
        pages.Control->LayoutRect(3).width(), metrics.horizontalAdvance(QStringLiteral("Schatten")) + 4 + 6);
    SaveGrab(pages.Control, QStringLiteral("check_pages_overflow"));
    pages.Control->SetTabsBottom(true);
    Settle();
    SaveGrab(pages.Control, QStringLiteral("check_pages_bottom"));
}

} // namespace

namespace {

TEST_F(TabControl, ARightClickOnTheRowPopsTheRowMenuAndReportsTheTab)
{
    TShapeTabControl* tabs = TenTabs(Host());
    QMenu menu;
    menu.addAction(QStringLiteral("Seite 1"));
    tabs->SetTabsPopupMenu(&menu);
    // Starts at a value that differs from -1, the number used for no tab, so a handler that never
    // ran is noticed.
    int reported = -2;
    tabs->OnMouseUp = [&](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        if (button == Qt::RightButton)
            reported = tabs->IndexOfTabAt(x, y);
    };
    QTest::mouseClick(tabs, Qt::RightButton, Qt::NoModifier, tabs->TabRect(1).center());
    Settle();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(tabs->TabIndex(), 0); // the right button selects nothing
    menu.hide();
    // This point lies below the row, in the page area, where the row's menu must not open. The
    // menu was hidden just before, so the check speaks for this click alone.
    QTest::mouseClick(tabs, Qt::RightButton, Qt::NoModifier, QPoint(50, 80));
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
