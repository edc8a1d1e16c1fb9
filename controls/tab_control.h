#pragma once
// TOskCustomTabControl: a tab strip that draws its own row of tabs above (or below) a raised
// frame, with two scroll buttons when the tabs do not fit, optional images and hot tracking.
// The row and the frame lie in a margin the widget reserves (its contents margins), so the
// child widgets placed in contentsRect() never cover them. How a tab looks and what a click
// on it may do are virtual; TCheckPageControl is the descendant that fills them in.

#include "controls/control_events.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QMenu;
class QTimer;
class TImageList;
class TOskCustomTabControl;

// The tab captions, each with an optional object. Every change re-lays out the row; Delete
// also scrolls a scrolled row back so that no empty space is left at its right.
class TTabStrings {
public:
    explicit TTabStrings(TOskCustomTabControl* owner)
        : m_owner(owner)
    {
    }
    int Count() const { return static_cast<int>(m_strings.size()); }
    QString operator[](int index) const { return m_strings.value(index); }
    QObject* Objects(int index) const { return m_objects.value(index); }
    void Add(const QString& caption, QObject* object = nullptr) { Insert(Count(), caption, object); }
    void Insert(int index, const QString& caption, QObject* object = nullptr);
    void Put(int index, const QString& caption);
    void Move(int from, int to);
    void Delete(int index);
    void Clear();

private:
    TOskCustomTabControl* m_owner;
    QStringList m_strings;
    QList<QObject*> m_objects;
};

using TTabChangingEvent = std::function<void(QObject* Sender, bool& AllowChange)>;
using TTabGetImageEvent = std::function<void(QObject* Sender, int TabIndex, int& ImageIndex)>;

class TOskCustomTabControl : public QWidget {
    Q_OBJECT
public:
    explicit TOskCustomTabControl(QWidget* parent = nullptr);
    ~TOskCustomTabControl() override;

    TTabStrings& Tabs() { return m_tabs; }
    const TTabStrings& Tabs() const { return m_tabs; }

    int TabIndex() const { return m_tabIndex; }
    virtual void SetTabIndex(int value);
    int LeftTab() const { return m_leftTab; }
    void SetLeftTab(int value);
    bool TabsBottom() const { return m_tabsBottom; }
    void SetTabsBottom(bool bottom);
    // An invalid colour takes the parent's background.
    QColor TabsBkgrColor() const { return m_tabsBkgrColor; }
    void SetTabsPopupMenu(QMenu* menu);
    TImageList* Images() const;

    int TabHeight() const { return m_tabHeight; }
    bool Overflow() const { return m_overflow; }
    bool HotTrack() const { return m_hotTrack; }
    int HotTab() const { return m_hotTab; }
    // The laid-out rectangle of a tab, as it would lie with the row not scrolled.
    QRect LayoutRect(int index) const { return m_tabRects.value(index); }
    // The rectangle a tab is drawn and hit in (the row scrolled by LeftTab).
    QRect TabRect(int index) const;
    // The tab under a point of the widget, -1 for none.
    int IndexOfTabAt(int x, int y) const;
    QRect LeftButtonRect() const;
    QRect RightButtonRect() const;
    // Scroll-button state: 0 none, 1 left hot, 2 left pressed, 3 right hot, 4 right pressed.
    int ScrollState() const { return m_scrollState; }
    // Scrolls the row by steps (negative: to the left); only while overflowing.
    void ScrollTabs(int steps);

    // The tab whose caption has the character as accelerator gets selected; true when one
    // answered.
    bool DialogChar(QChar character);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TTabGetImageEvent OnGetImageIndex;
    TMouseEvent OnMouseUp;

    // The caption without accelerator marks, as drawn.
    static QString StripAccelerator(const QString& caption);
    static QChar AcceleratorOf(const QString& caption);

protected:
    friend class TTabStrings;

    virtual bool CanShowTab(int index);
    virtual bool TabClick(int index, int x, int y);
    virtual void DrawTab(QPainter& painter, int index, bool hot);
    virtual void TabMouseMove(int index, int x, int y);
    virtual int GetImageIndex(int index);
    virtual void UpdateTabRects();
    virtual void TabHot(int index, int x, int y);
    virtual bool CanChange();
    virtual void Change();
    // Extra width of a tab beyond its caption and image.
    virtual int ExtraTabWidth(int /*index*/) const { return 0; }

    // The tab's outline and face, for the descendants' DrawTab.
    void DrawTabShape(QPainter& painter, int index, bool selected);
    int TextWidth(int index) const { return m_textWidths.value(index); }
    int ImageSpace() const { return m_imageSpace; }

    void TabsChanged();
    void TabDeleted();
    // Sets the tab index without asking or reporting a change.
    void StoreTabIndex(int value);
    void UpdateFrame();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys the window sends before the focused control sees them; true: consumed.
    virtual bool DialogKey(QKeyEvent* event);

    bool m_destroying = false;

private:
    void DrawScrollButton(QPainter& painter, bool left);
    void TimerTick();
    int LastRightAt(int leftTab) const;
    void ScrollIntoView(int index);

    TTabStrings m_tabs;
    int m_tabIndex = -1;
    int m_leftTab = 0;
    bool m_tabsBottom = false;
    QColor m_tabsBkgrColor;
    QPointer<QMenu> m_tabsPopupMenu;
    QPointer<TImageList> m_images;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_imageSpace = 0;
    int m_tabHeight = 22;
    QList<int> m_textWidths;
    QList<QRect> m_tabRects;
    bool m_overflow = false;
    int m_hotTab = -1;
    bool m_hotTrack = true;
    int m_scrollState = 0;
    QTimer* m_timer;
    QPointer<QWidget> m_filteredWindow;
};
