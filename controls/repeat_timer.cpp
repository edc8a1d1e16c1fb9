/*
 * Runs the callback of one held button from a shared timer owned by the application object; Start
 * replaces the button and callback registered before.
 */
#include "controls/repeat_timer.h"

#include <QCoreApplication>

TRepeatTimer& TRepeatTimer::Instance()
{
    static auto* timer = new TRepeatTimer(qApp);
    return *timer;
}

TRepeatTimer::TRepeatTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TRepeatTimer::Tick);
}

void TRepeatTimer::Tick()
{
    // Only the first wait is longer. m_button turns null when its button is freed, which stops the
    // timer here.
    m_timer.setInterval(100);
    if (m_button && m_tick)
        m_tick();
    else
        m_timer.stop();
}

void TRepeatTimer::Start(QObject* button, std::function<void()> tick)
{
    m_button = button;
    m_tick = std::move(tick);
    m_timer.start(400);
}

void TRepeatTimer::Stop(const QObject* button)
{
    if (m_button == button) {
        m_timer.stop();
        m_button = nullptr;
        m_tick = nullptr;
    }
}
