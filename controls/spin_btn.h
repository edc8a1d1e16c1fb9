#pragma once
// TSpinBtn, the small painted arrow button of the spin controls. A left-button press clicks
// at once and, with AutoRepeat, again after 400 ms and then every 100 ms for as long as the
// button stays held, also while the pointer is off the button. One timer serves all spin
// buttons.

#include "controls/control_events.h"

#include <QWidget>

using TSpinBtnNotice = std::function<void(QObject* Sender, int Value)>;

class TSpinBtn : public QWidget {
    Q_OBJECT
public:
    enum TDirection : unsigned char { dirUp = 0, dirDown = 1, dirRight = 2, dirLeft = 3 };
    enum TBtnState : unsigned char { stNormal = 0, stHot = 1, stPressed = 2, stDisabled = 3 };

    explicit TSpinBtn(QWidget* parent = nullptr);
    // Sized for its direction: 11 x 22 pointing right or left, 14 x 11 up or down.
    TSpinBtn(TDirection direction, QWidget* parent);
    ~TSpinBtn() override;

    bool AutoRepeat() const { return m_autoRepeat; }
    void SetAutoRepeat(bool on) { m_autoRepeat = on; }
    TDirection Direction() const { return m_direction; }
    void SetDirection(TDirection direction);
    TBtnState State() const { return m_state; }
    // Shows the button pressed or normal while an arrow key is held.
    void SetState(TBtnState state);
    bool Down() const { return m_down; }
    bool MouseInside() const { return m_mouseInside; }

    // Runs OnClick, as a press and every repeat do.
    void Click();

    TNotifyEvent OnClick;
    // A left-button press begins / ends; both pass 1.
    TSpinBtnNotice OnPress;
    TSpinBtnNotice OnRelease;
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseDown;
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void RepeatTick();

    TDirection m_direction = dirUp;
    TBtnState m_state = stNormal;
    bool m_autoRepeat = true;
    bool m_down = false;
    bool m_mouseInside = false;
};
