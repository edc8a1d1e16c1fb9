#pragma once
// The runs of one user on this host talk to each other: each run listens on a local socket named
// by its process id in a folder only this user may enter (mode 0700, owned by the user, checked
// before every use), and the server answers only a peer of the same user id (the kernel's
// SO_PEERCRED). A second opening of a layout that another run holds asks that run, whose id the
// layout's lock names, to bring its window to the front.

#include "services/layout_lock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

// How long a run waits for the other one to answer: long enough for a busy event loop, short
// enough that the person asking is not left waiting.
inline constexpr int OtherRunAnswerMs = 3000;
// How long the check of a lock waits: a holder that does not answer in time is judged by its
// process instead, so the wait need not cover a busy event loop.
inline constexpr int LockHolderAnswerMs = 500;

// The socket folder is InstanceChannelFolder() (services/layout_lock.h).
// The socket path of the run with that process id; empty without a safe folder.
QString InstanceChannelPath(qint64 pid);

class TInstanceChannel final : public QObject {
public:
    // Answers whether this run holds the layout and has brought its window forward.
    using TShowWindow = std::function<bool(const QString& layoutPath)>;
    // Answers whether this run holds the layout (the same file, whatever its name).
    using THoldsLayout = std::function<bool(const QString& layoutPath)>;

    TInstanceChannel(TShowWindow showWindow, THoldsLayout holdsLayout, QObject* parent = nullptr);
    ~TInstanceChannel() override;
    // Listens as this process; false when there is no safe folder or the socket cannot be made.
    bool Listen();
    QString ServerPath() const;

private:
    void Accept();
    void Answer(QLocalSocket* peer);

    TShowWindow m_showWindow;
    THoldsLayout m_holdsLayout;
    QLocalServer* m_server;
};

// Asks the run `pid` to show its window of `layoutPath`; waits at most `waitMs` for each step.
TShowAnswer AskOtherRunToShow(qint64 pid, const QString& layoutPath, int waitMs = OtherRunAnswerMs);
// Asks the run `pid` whether it holds `layoutPath`; nothing when it did not answer.
std::optional<bool> AskOtherRunWhetherItHolds(
    qint64 pid, const QString& layoutPath, int waitMs = LockHolderAnswerMs);
