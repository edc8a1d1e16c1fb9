#pragma once
// The program-wide hint window: explains, for instance, why an option under the mouse is
// disabled, where the toolkit's own tool tips never show. A request waits for the hint pause
// (the short pause while a hint is already up), the hint sits below the cursor's lowest
// visible row and hides itself after five hide pauses, when the pointer leaves the program's
// windows (checked every 100 ms) or on a key press, mouse button or wheel turn.

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QCursor;
class QTimer;

class TMyHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TMyHintWindow(QWidget* parent = nullptr);
    ~TMyHintWindow() override;

    // Asks for a hint for the control; nothing happens while that control is hinted already.
    // An invalid colour takes the default tool-tip colour.
    void ShowHintFor(QWidget* control, const QString& text, const QColor& color = QColor());
    // Forgets the control, hides the window and stops the timer.
    void HideHint();

    QWidget* HintControl() const { return m_control; }
    QString Text() const { return m_text; }
    QColor Color() const { return m_color; }
    bool Shown() const { return m_shown; }
    // The hinted control's screen bounds when the hint was shown.
    QRect ControlBounds() const { return m_controlBounds; }

    // Delays in milliseconds; the hint hides after five hide pauses.
    int HintPause() const { return m_hintPause; }
    void SetHintPause(int ms) { m_hintPause = ms; }
    int HintShortPause() const { return m_hintShortPause; }
    void SetHintShortPause(int ms) { m_hintShortPause = ms; }
    int HintHidePause() const { return m_hintHidePause; }
    void SetHintHidePause(int ms) { m_hintHidePause = ms; }

    // The rows of the cursor below its hot spot: from its picture's lowest visible row, 20 for
    // the standard shapes.
    static int CursorHeight(const QCursor& cursor);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TAction { Show, Hide };
    void StartTimer(int ms, TAction action);
    void TimerFired();
    void ShowAtCursor();
    void Watch();
    bool PointerOverProgram(const QPoint& pos) const;

    QPointer<QWidget> m_control;
    QString m_text;
    QColor m_color;
    int m_hintPause = 500;
    int m_hintShortPause = 50;
    int m_hintHidePause = 2500;
    TAction m_action = TAction::Show;
    bool m_shown = false;
    QRect m_controlBounds;
    QTimer* m_timer;
    QTimer* m_watcher;
};

// The one instance of the program, made on first use.
TMyHintWindow& GlobalHintWindow();
