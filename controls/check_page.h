#pragma once
// TCheckPageControl: a page control on the tab strip whose pages, TCheckTabSheet, may carry a
// check box in their tab. With AutoEnable every control on a page is enabled exactly while its
// box is checked (grey counts as unchecked). A page whose TabVisible is off has no tab; the
// tab positions count only the pages with a tab, and every step from a tab to its page goes
// through PageOfTab.

#include "controls/check_boxes.h"
#include "controls/tab_control.h"

class TCheckPageControl;

class TCheckTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TCheckTabSheet(QWidget* parent = nullptr);
    ~TCheckTabSheet() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    int ImageIndex() const { return m_imageIndex; }
    TCheckPageControl* PageControl() const { return m_pageControl; }
    void SetPageControl(TCheckPageControl* control);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool visible);
    bool TabShowing() const { return m_tabShowing; }
    bool AutoEnable() const { return m_autoEnable; }
    void SetAutoEnable(bool on);
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool on) { m_allowGrayed = on; }
    bool ShowCheckbox() const { return m_showCheckbox; }
    void SetShowCheckbox(bool on);
    TCheckBoxState CheckBoxState() const { return m_state; }
    void SetCheckBoxState(TCheckBoxState state);
    bool Checked() const { return m_state == cbChecked; }
    void SetChecked(bool checked) { SetCheckBoxState(checked ? cbChecked : cbUnchecked); }
    // Position in the control's pages, -1 without control. Setting a position past the last
    // raises EListError.
    int PageIndex() const;
    void SetPageIndex(int index);
    // Position among the tabs showing, -1 while this page's tab is not showing.
    int TabIndex() const;

    // Enables or disables the controls on the page by the check state.
    void ApplyAutoEnable();

    TNotifyEvent OnClickCheck;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TCheckPageControl;
    void UpdateTabShowing();
    void RefreshTab();

    QString m_caption;
    int m_imageIndex = 0;
    TCheckPageControl* m_pageControl = nullptr;
    bool m_tabVisible = true;
    bool m_tabShowing = false;
    bool m_autoEnable = true;
    bool m_allowGrayed = false;
    bool m_showCheckbox = true;
    TCheckBoxState m_state = cbUnchecked;
};

class TCheckPageControl : public TOskCustomTabControl {
    Q_OBJECT
public:
    explicit TCheckPageControl(QWidget* parent = nullptr);
    ~TCheckPageControl() override;

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    TCheckTabSheet* Pages(int index) const { return m_pages.value(index); }
    // The page whose tab is at that tab position, nullptr for none.
    TCheckTabSheet* PageOfTab(int tabIndex) const;
    TCheckTabSheet* ActivePage() const { return m_activePage; }
    void SetActivePage(TCheckTabSheet* page);
    void SetTabIndex(int value) override;
    TCheckTabSheet* FindNextPage(TCheckTabSheet* current, bool forward, bool visibleOnly) const;
    // The box of a tab in widget coordinates (drawn and hit alike).
    QRect CheckBoxRect(int tabIndex) const;
    static QSize CheckBoxSize();

protected:
    friend class TCheckTabSheet;

    virtual void UpdateActivePage();
    bool CanShowTab(int index) override;
    bool TabClick(int index, int x, int y) override;
    void DrawTab(QPainter& painter, int index, bool hot) override;
    void TabMouseMove(int index, int x, int y) override;
    int GetImageIndex(int index) override;
    int ExtraTabWidth(int index) const override;
    void Change() override;
    bool DialogKey(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void InsertPage(TCheckTabSheet* page);
    void RemovePage(TCheckTabSheet* page);
    void InsertTab(TCheckTabSheet* page);
    void DeleteTab(TCheckTabSheet* page, int tabPosition);
    void ChangeActivePage(TCheckTabSheet* page);
    void PlacePage(TCheckTabSheet* page);

    QList<TCheckTabSheet*> m_pages;
    TCheckTabSheet* m_activePage = nullptr;
    bool m_settingActivePage = false;
    QPoint m_hoverPoint { -1, -1 };
};
