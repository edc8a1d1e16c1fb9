#pragma once
// A scroll bar whose thumb is as large as the visible page and whose position never passes the
// last full page: positions run from Min to Max - PageSize + 1.

#include "controls/scroll_events.h"

#include <QScrollBar>

class TScrollBar95 : public QScrollBar {
public:
    explicit TScrollBar95(Qt::Orientation kind = Qt::Horizontal, QWidget* parent = nullptr);

    int Max() const { return m_max; }
    void SetMax(int value);
    int Min() const { return minimum(); }
    int PageSize() const { return m_pageSize; }
    void SetPageSize(int value);
    int Position() const { return value(); }
    void SetPosition(int value);
    int SmallChange() const { return singleStep(); }
    void SetSmallChange(int value) { setSingleStep(value); }
    int LargeChange() const { return m_largeChange; }
    void SetLargeChange(int value) { m_largeChange = value; }
    bool Focus() const { return m_focus; }
    void SetFocus(bool value);

    TScrollEvent OnScroll;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Limits the position to the last full page and lets OnScroll see and change it.
    int Scroll(TScrollCode code, int pos);
    void ApplyRange();
    void ActionTriggered(int action);
    // Ends a scroll that a wheel turn or a key made in one step.
    void EndStep();

    int m_max = 100;
    int m_pageSize = 0;
    int m_largeChange = 1;
    bool m_focus = false;
    bool m_scrolledSincePress = false;
    bool m_inAction = false;
};
