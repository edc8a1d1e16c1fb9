/*
 * Keeps the list of pages, the strip of their tabs and the one active page in step. A page comes
 * and goes through SetPageControl, where InsertPage and RemovePage change the list and the tab
 * with it. List and tab positions differ once a page has no tab, so TabIndex and PageOfTab convert
 * between them. A tab chosen on the strip leads through SetTabIndex or Change to SetActivePage,
 * which swaps the visible pages and sets the tab in turn; m_settingActivePage breaks that circle.
 * The check state lives in the page, and the control draws it and steps it on a click.
 */
#include "controls/check_page.h"

#include "controls/image_list.h"
#include "controls/panels.h"
#include "platform/filer/exceptions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

// ---- TCheckTabSheet ----

TCheckTabSheet::TCheckTabSheet(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // An explicitly hidden child does not appear together with its parent, so the page stays out
    // of sight until ChangeActivePage shows it.
    hide();
    if (auto* control = qobject_cast<TCheckPageControl*>(parent))
        SetPageControl(control);
}

TCheckTabSheet::~TCheckTabSheet()
{
    // RemovePage hides an active page, which would run OnHide with a sender already half
    // destroyed; hence the handlers go first.
    OnShow = nullptr;
    OnHide = nullptr;
    if (m_pageControl)
        m_pageControl->RemovePage(this);
}

void TCheckTabSheet::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    RefreshTab();
}

void TCheckTabSheet::SetShowCheckbox(bool on)
{
    if (on == m_showCheckbox)
        return;
    m_showCheckbox = on;
    RefreshTab();
}

void TCheckTabSheet::SetCheckBoxState(TCheckBoxState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // The tab needs refreshing only if it has a box, but the controls follow the state even when
    // no box is shown. ApplyAutoEnable runs on a change of state or when AutoEnable is switched
    // on, so after adding controls to the page a caller has to run it.
    if (m_showCheckbox)
        RefreshTab();
    if (m_autoEnable)
        ApplyAutoEnable();
}

void TCheckTabSheet::SetAutoEnable(bool on)
{
    if (on == m_autoEnable)
        return;
    m_autoEnable = on;
    // Switching off leaves the controls as they last were.
    if (on)
        ApplyAutoEnable();
}

void TCheckTabSheet::ApplyAutoEnable()
{
    // Panels of the family are not descended into: they pass their own state on.
    SetChildrenEnabled(this, m_state == cbChecked);
}

void TCheckTabSheet::SetTabVisible(bool visible)
{
    if (visible == m_tabVisible)
        return;
    m_tabVisible = visible;
    UpdateTabShowing();
}

void TCheckTabSheet::UpdateTabShowing()
{
    const bool showing = m_pageControl && m_tabVisible;
    if (showing == m_tabShowing)
        return;
    if (showing) {
        // The flag has to be set before InsertTab, which asks TabIndex for the position and would
        // get -1 otherwise. On the way out the order is reversed: the position is read first, then
        // the flag is cleared.
        m_tabShowing = true;
        m_pageControl->InsertTab(this);
    } else {
        const int position = TabIndex();
        m_tabShowing = false;
        m_pageControl->DeleteTab(this, position);
    }
}

void TCheckTabSheet::RefreshTab()
{
    if (m_tabShowing && m_pageControl)
        m_pageControl->Tabs().Put(TabIndex(), m_caption);
}

void TCheckTabSheet::SetPageControl(TCheckPageControl* control)
{
    if (control == m_pageControl)
        return;
    // The old control must let go before the parent changes, and InsertPage comes last because it
    // may activate the page, which by then has to be a child of the new control.
    if (m_pageControl)
        m_pageControl->RemovePage(this);
    if (parentWidget() != control)
        setParent(control);
    hide();
    if (control)
        control->InsertPage(this);
}

int TCheckTabSheet::PageIndex() const
{
    return m_pageControl ? static_cast<int>(m_pageControl->m_pages.indexOf(this)) : -1;
}

void TCheckTabSheet::SetPageIndex(int index)
{
    if (!m_pageControl)
        return;
    const int last = m_pageControl->PageCount() - 1;
    // Only a position past the end raises the error; a negative one is ignored below.
    if (index > last)
        throw EListError(
            QStringLiteral("%1 ist ein ungültiger Wert für PageIndex. PageIndex muss zwischen 0 und %2 liegen")
                .arg(index)
                .arg(last));
    const int current = PageIndex();
    if (index < 0 || index == current)
        return;
    // The old tab position has to be read before the list changes. With pages A, B (no tab) and C,
    // moving C to 0 turns its tab position from 1 into 0, and an active A moves from tab 0 to 1,
    // which is stored last.
    const int oldTab = TabIndex();
    m_pageControl->m_pages.move(current, index);
    if (m_tabShowing)
        m_pageControl->Tabs().Move(oldTab, TabIndex());
    if (TCheckTabSheet* active = m_pageControl->m_activePage; active && active->m_tabShowing)
        m_pageControl->StoreTabIndex(active->TabIndex());
}

int TCheckTabSheet::TabIndex() const
{
    if (!m_tabShowing || !m_pageControl)
        return -1;
    int position = 0;
    for (const TCheckTabSheet* page : m_pageControl->m_pages) {
        if (page == this)
            return position;
        if (page->m_tabShowing)
            ++position;
    }
    return -1;
}

void TCheckTabSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when the window is minimised
    // and restored; they are no change of page and fire neither OnShow nor OnHide.
    if (!event->spontaneous() && OnShow)
        OnShow(this);
}

void TCheckTabSheet::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && OnHide)
        OnHide(this);
}

// ---- TCheckPageControl ----

TCheckPageControl::TCheckPageControl(QWidget* parent)
    : TOskCustomTabControl(parent)
{
}

TCheckPageControl::~TCheckPageControl()
{
    m_destroying = true;
    // The pages are children and are deleted later, by the QWidget destructor. Without the link
    // cut here, their destructors would call RemovePage on a control whose own part is already
    // gone.
    for (TCheckTabSheet* page : m_pages)
        page->m_pageControl = nullptr;
    m_pages.clear();
    m_activePage = nullptr;
}

QSize TCheckPageControl::CheckBoxSize()
{
    QStyle* style = QApplication::style();
    return QSize(
        style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight));
}

TCheckTabSheet* TCheckPageControl::PageOfTab(int tabIndex) const
{
    if (tabIndex < 0)
        return nullptr;
    // Counts down over the pages with a tab. For pages A, B (no tab) and C, position 1 drops to 0
    // at A, skips B and returns C; a position past the last tab runs out of the loop.
    for (TCheckTabSheet* page : m_pages) {
        if (!page->m_tabShowing)
            continue;
        if (tabIndex == 0)
            return page;
        --tabIndex;
    }
    return nullptr;
}

void TCheckPageControl::InsertPage(TCheckTabSheet* page)
{
    m_pages.append(page);
    // UpdateTabShowing shows a tab only for a page that has a control, so the link is set before
    // it is called.
    page->m_pageControl = this;
    PlacePage(page);
    page->UpdateTabShowing();
}

void TCheckPageControl::RemovePage(TCheckTabSheet* page)
{
    // The successor has to be looked up while the page is still in the list. The search wraps:
    // removing the last of three pages yields the first. It becomes active at the end even if the
    // removed page was not the active one.
    TCheckTabSheet* next = FindNextPage(page, true, true);
    if (next == page)
        next = nullptr;
    // UpdateTabShowing would see no difference here, as the control and TabVisible are both still
    // set; the tab is therefore taken away directly.
    if (page->m_tabShowing) {
        const int position = page->TabIndex();
        page->m_tabShowing = false;
        DeleteTab(page, position);
    }
    page->m_pageControl = nullptr;
    m_pages.removeOne(page);
    if (m_activePage == page) {
        page->hide();
        m_activePage = nullptr;
    }
    SetActivePage(next);
}

void TCheckPageControl::InsertTab(TCheckTabSheet* page)
{
    // The page goes in as the object of its tab, from which DrawTab, ExtraTabWidth and
    // TabMouseMove get it back.
    Tabs().Insert(page->TabIndex(), page->Caption(), page);
    // The tabs after the new one moved on; keep the selection on the active page's tab.
    if (m_activePage && m_activePage->m_tabShowing)
        StoreTabIndex(m_activePage->TabIndex());
    // If no tab is selected at this point, this leaves no page active.
    UpdateActivePage();
    if (m_activePage)
        m_activePage->update();
}

void TCheckPageControl::DeleteTab(TCheckTabSheet* page, int tabPosition)
{
    // The position comes from the caller because the page's own TabIndex is already -1. With tabs
    // A, B and C and C active at 2, deleting A stores 1 for C.
    Tabs().Delete(tabPosition);
    if (page == m_activePage) {
        // The page stays active with no tab selected; the owner chooses another one.
        StoreTabIndex(-1);
        return;
    }
    if (m_activePage && m_activePage->m_tabShowing)
        StoreTabIndex(m_activePage->TabIndex());
    if (TabIndex() >= 0)
        UpdateActivePage();
}

void TCheckPageControl::SetActivePage(TCheckTabSheet* page)
{
    if (page && page->m_pageControl != this)
        return;
    // Saved and restored instead of simply cleared, since a handler of OnShow or OnHide may call
    // SetActivePage again inside this call.
    const bool wasSetting = m_settingActivePage;
    m_settingActivePage = true;
    ChangeActivePage(page);
    if (!page)
        TOskCustomTabControl::SetTabIndex(-1);
    else if (page == m_activePage)
        TOskCustomTabControl::SetTabIndex(page->TabIndex());
    m_settingActivePage = wasSetting;
}

void TCheckPageControl::ChangeActivePage(TCheckTabSheet* page)
{
    if (page == m_activePage)
        return;
    // Focus inside the old page is first parked on that page itself, then handed to the new one
    // once it is visible, and only then is the old page hidden. Hiding a page that still holds the
    // focus would let Qt send it elsewhere.
    QWidget* focus = QApplication::focusWidget();
    if (m_activePage && focus && m_activePage->isAncestorOf(focus))
        m_activePage->setFocus();
    if (page) {
        PlacePage(page);
        page->raise();
        page->show();
        if (m_activePage && QApplication::focusWidget() == m_activePage)
            page->setFocus();
    }
    // Read only now, as page->show() may have run an OnShow handler that switched pages.
    TCheckTabSheet* old = m_activePage;
    m_activePage = page;
    if (old)
        old->hide();
    if (page && QApplication::focusWidget() == page) {
        // Passes the focus on to the first enabled, visible control that takes Tab. The walk ends
        // where the focus chain leaves the page; if nothing fits, the page keeps the focus.
        for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w);
             w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

void TCheckPageControl::SetTabIndex(int value)
{
    TOskCustomTabControl::SetTabIndex(value);
    if (m_settingActivePage)
        return;
    // The index is read back from the strip, so the page follows the tab really selected, not the
    // value asked for.
    if (TCheckTabSheet* page = PageOfTab(TabIndex()); page && page->TabVisible())
        SetActivePage(page);
}

void TCheckPageControl::Change()
{
    if (!m_settingActivePage && TabIndex() >= 0)
        UpdateActivePage();
    TOskCustomTabControl::Change();
}

void TCheckPageControl::UpdateActivePage()
{
    if (TabIndex() < 0) {
        SetActivePage(nullptr);
        return;
    }
    TCheckTabSheet* page = PageOfTab(TabIndex());
    SetActivePage(page);
    if (page)
        page->update();
}

bool TCheckPageControl::CanShowTab(int index)
{
    TCheckTabSheet* page = PageOfTab(index);
    return page && page->isEnabled();
}

int TCheckPageControl::GetImageIndex(int index)
{
    if (OnGetImageIndex)
        return TOskCustomTabControl::GetImageIndex(index);
    TCheckTabSheet* page = PageOfTab(index);
    return page ? page->ImageIndex() : -1;
}

int TCheckPageControl::ExtraTabWidth(int index) const
{
    auto* page = qobject_cast<TCheckTabSheet*>(Tabs().Objects(index));
    // The 6 pixels beside the box must match the step DrawTab adds to textLeft: a box 13 wide
    // takes 19.
    return page && page->ShowCheckbox() ? CheckBoxSize().width() + 6 : 0;
}

QRect TCheckPageControl::CheckBoxRect(int tabIndex) const
{
    QRect tab = TabRect(tabIndex);
    if (tab.isNull())
        return QRect();
    // The selected tab is drawn shifted by 2 pixels, in DrawTab as well, and the box has to
    // follow. A selected tab at (10, 2) on a top strip has its box at (14, 6).
    if (tabIndex == TabIndex())
        tab.translate(0, TabsBottom() ? 2 : -2);
    return QRect(tab.topLeft() + QPoint(4, 6), CheckBoxSize());
}

bool TCheckPageControl::TabClick(int index, int x, int y)
{
    TCheckTabSheet* page = PageOfTab(index);
    if (!page || !page->ShowCheckbox() || !page->isEnabled())
        return false;
    // The box is hit where it is drawn.
    if (!CheckBoxRect(index).contains(x, y))
        return false;
    switch (page->CheckBoxState()) {
    case cbUnchecked:
        // Grey is entered only with AllowGrayed, but a grey state set by code still moves on to
        // checked.
        page->SetCheckBoxState(page->AllowGrayed() ? cbGrayed : cbChecked);
        break;
    case cbGrayed:
        page->SetCheckBoxState(cbChecked);
        break;
    case cbChecked:
        page->SetCheckBoxState(cbUnchecked);
        break;
    }
    // Fires for clicks only, and after the state has changed, so the handler finds the new state.
    if (page->OnClickCheck)
        page->OnClickCheck(page);
    update();
    return true;
}

void TCheckPageControl::DrawTab(QPainter& painter, int index, bool hot)
{
    const bool selected = index == TabIndex();
    DrawTabShape(painter, index, selected);
    QRect tab = TabRect(index);
    if (selected)
        tab.translate(0, TabsBottom() ? 2 : -2);
    if (Images())
        Images()->Draw(painter, tab.x() + 3, (tab.top() + tab.bottom() + 1 - Images()->Height()) / 2,
            GetImageIndex(index));
    auto* page = qobject_cast<TCheckTabSheet*>(Tabs().Objects(index));
    const bool pageEnabled = !page || page->isEnabled();
    int textLeft = tab.x() + ImageSpace() + 3;
    if (page && page->ShowCheckbox()) {
        const QRect box = CheckBoxRect(index);
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = box;
        // initFrom describes the whole control; these three flags have to speak for this one box
        // and are set again below.
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Enabled);
        if (pageEnabled && isEnabled())
            option.state |= QStyle::State_Enabled;
        // m_hoverPoint keeps its last value after the mouse has left, so it counts only while the
        // tab is hot.
        if (hot && box.contains(m_hoverPoint))
            option.state |= QStyle::State_MouseOver;
        switch (page->CheckBoxState()) {
        case cbUnchecked:
            option.state |= QStyle::State_Off;
            break;
        case cbChecked:
            option.state |= QStyle::State_On;
            break;
        case cbGrayed:
            option.state |= QStyle::State_NoChange;
            break;
        }
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
        textLeft += box.width() + 6;
    }
    // In a tab 80 wide at x 0 with textLeft at 22, 56 pixels remain; a caption 70 wide is elided
    // to that.
    const int available = std::min(TextWidth(index) + 4, tab.x() + tab.width() - textLeft - 2);
    if (available <= 0)
        return;
    const QRect textRect(textLeft, tab.y() + 4, available, TabHeight() - 8);
    const QString caption = StripAccelerator(Tabs()[index]);
    painter.setPen(
        palette().color(pageEnabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));
}

void TCheckPageControl::TabMouseMove(int index, int x, int y)
{
    auto* page = qobject_cast<TCheckTabSheet*>(Tabs().Objects(index));
    if (page && page->ShowCheckbox()) {
        m_hoverPoint = QPoint(x, y);
        update(CheckBoxRect(index).adjusted(-1, -1, 1, 1));
    }
}

TCheckTabSheet* TCheckPageControl::FindNextPage(TCheckTabSheet* current, bool forward, bool visibleOnly) const
{
    const int count = PageCount();
    if (count == 0)
        return nullptr;
    int start = static_cast<int>(m_pages.indexOf(current));
    // For an unknown or null page the start is chosen so that the first step lands on page 0 going
    // forward and on the last page going back.
    if (start < 0)
        start = forward ? count - 1 : 0;
    int i = start;
    do {
        i = forward ? (i + 1) % count : (i + count - 1) % count;
        TCheckTabSheet* page = m_pages[i];
        if (!visibleOnly || page->TabVisible())
            return page;
    } while (i != start);
    return nullptr;
}

bool TCheckPageControl::DialogKey(QKeyEvent* event)
{
    if ((event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
        || !(event->modifiers() & Qt::ControlModifier))
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != this && !isAncestorOf(focus)))
        return false;
    // Qt reports Shift+Tab as Backtab, which therefore goes backward whatever the modifiers say.
    const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    TCheckTabSheet* page = FindNextPage(m_activePage, forward, true);
    if (page && page != m_activePage)
        SetTabIndex(page->TabIndex());
    return true;
}

void TCheckPageControl::PlacePage(TCheckTabSheet* page)
{
    page->setGeometry(contentsRect());
}

void TCheckPageControl::resizeEvent(QResizeEvent* event)
{
    TOskCustomTabControl::resizeEvent(event);
    // Hidden pages are placed too, as are all pages when the contents margins change without a
    // resize.
    for (TCheckTabSheet* page : m_pages)
        PlacePage(page);
}

bool TCheckPageControl::event(QEvent* event)
{
    const bool result = TOskCustomTabControl::event(event);
    if (event->type() == QEvent::ContentsRectChange)
        for (TCheckTabSheet* page : m_pages)
            PlacePage(page);
    return result;
}
