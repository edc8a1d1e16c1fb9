#pragma once
// The one auto-repeat timer of the buttons that repeat while held (spin buttons, speed
// buttons): pointed at the held button, first tick after 400 ms, then every 100 ms. Only one
// button can be held at a time, so one timer serves them all.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class TRepeatTimer : public QObject {
public:
    static TRepeatTimer& Instance();

    // Repeats `tick` for the button until Stop; a freed button stops the repeats.
    void Start(QObject* button, std::function<void()> tick);
    // Stops when `button` is the one repeating.
    void Stop(const QObject* button);

    // The timer as tests drive it: whether it runs, the delay until its next tick, and a tick
    // now, as the timer gives it.
    bool Running() const { return m_timer.isActive(); }
    int DelayMs() const { return m_timer.interval(); }
    void Tick();

private:
    explicit TRepeatTimer(QObject* parent);

    QTimer m_timer;
    QPointer<QObject> m_button;
    std::function<void()> m_tick;
};
