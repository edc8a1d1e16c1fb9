#pragma once
// The fixture of every controls test: Fusion style, the C locale and a shown, active host
// window for the control under test; an event log compared as a whole; a driver that acts on
// a modal dialog once it is shown; the beeps that would have sounded; and grabs of widgets
// saved under TEST_ARTIFACTS_DIR.
//
//   class TMyControlTest : public controlstest::TControlsTest {};
//   TEST_F(TMyControlTest, ...) {
//       auto* button = new TImgSpeedBtn(Host());
//       button->OnClick = Log.Notify("OnClick");
//       ...
//       EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(Btn)" }));
//   }

#include "base/formatting.h"
#include "base/help_viewer.h"
#include "controls/sounds.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

// Readable failures for Qt text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "{\n";
    for (const QString& entry : list)
        *out << "  \"" << entry.toStdString() << "\"\n";
    *out << "}";
}

namespace controlstest {

// Once per process: Fusion, a pinned font. The locale stays the test process's (C): the
// controls must show the program's German numbers by themselves.
inline void PrepareControlsEnvironment()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
}

// Lets queued work (deferred closes, repaints) run.
inline void Settle(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

// Waits until the window is the active one; false after `turns` turns of the event loop of
// 10 ms each (2 s on an idle machine). Turns, not the clock: on a busy machine the loop turns
// as slowly as the window comes.
inline bool WaitActive(QWidget* window, int turns = 200)
{
    window->activateWindow();
    for (int turn = 0; turn < turns && QApplication::activeWindow() != window; ++turn) {
        QTest::qWait(10);
        window->activateWindow();
    }
    return QApplication::activeWindow() == window;
}

// Sends a key to the focused control, as the keyboard would; to the active window when
// nothing has the focus.
inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, key, modifiers);
    Settle();
}

inline void Type(const QString& text)
{
    if (QWidget* target = QApplication::focusWidget())
        QTest::keyClicks(target, text);
    Settle();
}

inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget, button);
    Settle();
}

// Presses or releases the left button at the point without running the event loop (as QTest's
// mouse functions may), so that no timer ticks in between.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    const bool press = type == QEvent::MouseButtonPress;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Saves a grab of the widget as <name>.png when TEST_ARTIFACTS_DIR is set.
inline void SaveGrab(QWidget* widget, const QString& name)
{
    testsupport::SaveArtifact(widget->grab().toImage(), name);
}

// Answers every modal dialog but `Under` (the dialog under test) with mrOk while it lives,
// noting the titles, and gives the keyboard back to `Under` as a desktop would.
class TMessageAnswerer {
public:
    TMessageAnswerer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == Under || !dialog->isVisible())
                return;
            Titles.append(dialog->windowTitle());
            dialog->QDialog::done(1);
            if (Under && Under->isVisible())
                Under->activateWindow();
        });
        m_timer.start();
    }

    QPointer<QWidget> Under;
    QStringList Titles;

private:
    QTimer m_timer;
};

// Events as lines "Name(sender, arguments...)", compared as a whole log.
class TEventLog {
public:
    void Add(const QString& entry) { m_entries.append(entry); }
    QStringList Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

    // A handler of an event with the sender and further arguments that records them.
    template <typename... Args> std::function<void(QObject*, Args...)> Recorder(const QString& name)
    {
        return [this, name](QObject* sender, Args... args) {
            QStringList parts { NameOf(sender) };
            (parts.append(Text(args)), ...);
            Add(name + u'(' + parts.join(QStringLiteral(", ")) + u')');
        };
    }
    std::function<void(QObject*)> Notify(const QString& name) { return Recorder<>(name); }

    static QString NameOf(const QObject* sender)
    {
        if (!sender)
            return QStringLiteral("nil");
        return sender->objectName().isEmpty() ? QString::fromLatin1(sender->metaObject()->className())
                                              : sender->objectName();
    }
    static QString Text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString Text(int value) { return QString::number(value); }
    static QString Text(const QString& value) { return u'"' + value + u'"'; }
    template <typename T> static QString Text(const T& value) { return Text(static_cast<int>(value)); }

private:
    QStringList m_entries;
};

// Help pages of the tests: context HelpTestContext opens "kontext.htm"; nothing reaches a
// browser.
inline constexpr int HelpTestContext = 4711;

inline QString PrepareHelpPages()
{
    static testsupport::TempDir folder;
    static bool written = false;
    if (!written) {
        written = true;
        for (const char* page : { "index.htm", "kontext.htm" }) {
            QFile file(folder.file(QString::fromLatin1(page)));
            if (file.open(QIODevice::WriteOnly))
                file.write("<html/>");
        }
        QFile index(folder.file(QStringLiteral("index.htm")));
        if (index.open(QIODevice::WriteOnly))
            index.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><ul>\n"
                        "<li><a href=\"kontext.htm\" data-kontext=\"4711\">Kontext</a></li>\n"
                        "</ul></body></html>");
    }
    return folder.path();
}

class TControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareControlsEnvironment();
        HelpViewer().SetHelpFolder(PrepareHelpPages());
        HelpViewer().SetOpener([this](const QUrl& url) {
            OpenedHelp.append(url.fileName());
            return true;
        });
        m_previousSink = SetSoundSink([this](TSystemSound sound) { Sounds.append(sound); });
        m_host = std::make_unique<QWidget>();
        m_host->setObjectName(QStringLiteral("Host"));
        m_host->setWindowTitle(QStringLiteral("Host"));
        m_host->resize(400, 300);
        m_host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        ASSERT_TRUE(WaitActive(m_host.get()));
    }

    void TearDown() override
    {
        if (m_watch)
            m_watch->stop();
        m_host.reset();
        HelpViewer().SetOpener([](const QUrl&) { return true; });
        SetSoundSink(std::move(m_previousSink));
        Settle();
    }

    // A shown, active top-level window on which the controls under test are placed.
    QWidget* Host() const { return m_host.get(); }

    // Runs the action once with the next modal dialog, as soon as it is shown and active.
    // The action drives the dialog (keys, clicks) and checks it; a dialog still open `turns`
    // turns of the watch (5 ms each, 5 s on an idle machine) after the action, or none shown
    // within as many turns, is ended with -1 and the test fails, so that no test hangs. Turns,
    // not the clock, counted from the action: the work before the dialog shows may be slow
    // under a sanitizer or on a busy machine.
    void WhenModalShown(std::function<void(QWidget*)> action, int turns = 1000)
    {
        m_watch = std::make_unique<QTimer>();
        m_watch->setInterval(5);
        auto turnsLeft = std::make_shared<int>(turns);
        auto acted = std::make_shared<bool>(false);
        QObject::connect(m_watch.get(), &QTimer::timeout, [this, action, turnsLeft, acted, turns] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!*acted && modal && modal->isVisible()) {
                *acted = true;
                WaitActive(modal);
                Settle();
                action(modal);
                *turnsLeft = turns;
                return;
            }
            if (--*turnsLeft < 0) {
                m_watch->stop();
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    ADD_FAILURE() << "the modal dialog was still open after " << turns << " turns";
                    dialog->QDialog::done(-1);
                } else if (!*acted) {
                    ADD_FAILURE() << "no modal dialog was shown";
                }
            }
        });
        m_watch->start();
    }

    TEventLog Log;
    QList<TSystemSound> Sounds;
    QStringList OpenedHelp; // file names of the help pages opened

private:
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<QTimer> m_watch;
    TSoundSink m_previousSink;
};

} // namespace controlstest
