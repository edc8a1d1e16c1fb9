// A hand for the real program in the tests: a Qt input plugin that the program loads only when
// a test names it (QT_QPA_GENERIC_PLUGINS=gathand:<folder>). It reads commands, one a line,
// from the pipe "<folder>/in" and does each as a person would in the event loop that runs:
//   key <key>                  presses and lets go a key in the active window
//   action <name>              triggers the main window's action of that name
//   button <caption>           clicks the button of that caption in the modal window shown
//   modal                      tells the title of the modal window shown ("-" for none)
// and writes "done <n> <what it tells>" to "<folder>/out" once the n-th command returned.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

namespace {

QAction* ActionNamed(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* action = top->findChild<QAction*>(name))
            return action;
    return nullptr;
}

QAbstractButton* ButtonCaptioned(const QString& caption)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return nullptr;
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
        if (button->text().remove(u'&') == caption)
            return button;
    return nullptr;
}

class TTestHand final : public QObject {
public:
    explicit TTestHand(const QString& folder)
        : m_out(folder + QStringLiteral("/out"))
    {
        m_in = ::open(QFile::encodeName(folder + QStringLiteral("/in")).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        m_out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        if (m_in < 0)
            return;
        auto* notifier = new QSocketNotifier(m_in, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { ReadCommands(); });
    }

private:
    void ReadCommands()
    {
        char bytes[512];
        ssize_t got = 0;
        while ((got = ::read(m_in, bytes, sizeof bytes)) > 0)
            m_pending.append(bytes, got);
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString command = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            // Done in a turn of its own: a command that opens a dialog must not hold the pipe.
            QTimer::singleShot(0, this, [this, command] { Run(command); });
        }
    }

    void Run(const QString& command)
    {
        const QString verb = command.section(u' ', 0, 0);
        const QString rest = command.section(u' ', 1);
        QByteArray told;
        if (verb == QLatin1String("key")) {
            // Through the window, as the keyboard's keys come: its filters see them first.
            const QWidget* active = QApplication::activeWindow();
            const QKeyCombination key = QKeySequence::fromString(rest)[0];
            if (active && active->windowHandle()) {
                QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
                QApplication::sendEvent(active->windowHandle(), &press);
                QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
                QApplication::sendEvent(active->windowHandle(), &release);
            }
        } else if (verb == QLatin1String("action")) {
            if (QAction* action = ActionNamed(rest))
                action->trigger();
        } else if (verb == QLatin1String("button")) {
            if (QAbstractButton* button = ButtonCaptioned(rest))
                button->click();
        } else if (verb == QLatin1String("modal")) {
            const QWidget* modal = QApplication::activeModalWidget();
            told = modal ? modal->windowTitle().toUtf8() : QByteArrayLiteral("-");
        }
        m_out.write(QByteArrayLiteral("done ") + QByteArray::number(++m_done) + ' ' + told + '\n');
    }

    int m_in = -1;
    QFile m_out;
    QByteArray m_pending;
    int m_done = 0;
};

} // namespace

class TTestHandPlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "test_hand.json")
public:
    QObject* create(const QString& key, const QString& parameters) override
    {
        return key == QLatin1String("gathand") ? new TTestHand(parameters) : nullptr;
    }
};

#include "test_hand_plugin.moc"
