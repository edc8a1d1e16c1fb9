#pragma once
// The hourglass while pictures are decoded or rendered; the previous cursor comes back when
// the guard ends, also when a step throws. Without a GUI application, and off the user-interface
// thread (pictures rendered while a page is painted), it does nothing.

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

class TBusyCursor {
public:
    TBusyCursor()
        : m_active(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
            && QThread::currentThread() == QCoreApplication::instance()->thread())
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TBusyCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    bool m_active;
};
