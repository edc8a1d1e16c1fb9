#include "app/instance_channel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A request is one line: "show " or "holds " and the layout's path, percent-encoded so that no byte of a
// file name can end the line early.
const QByteArray ShowRequest = QByteArrayLiteral("show ");
const QByteArray HoldsRequest = QByteArrayLiteral("holds ");
const QByteArray ShownReply = QByteArrayLiteral("shown\n");
const QByteArray NotHeldReply = QByteArrayLiteral("not-held\n");
// The answers to "holds": words of their own, since a run of an older version answers every
// request it does not know with "not-held", also for a layout it holds.
const QByteArray HeldReply = QByteArrayLiteral("held\n");
const QByteArray FreeReply = QByteArrayLiteral("free\n");
// A longer request is no request of ours.
constexpr qint64 MaxChannelRequestBytes = 64 * 1024;

bool SamePeerUser(const QLocalSocket& peer)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    return ::getsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == ::getuid();
}

} // namespace

QString InstanceChannelPath(qint64 pid)
{
    const QString folder = InstanceChannelFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + QString::number(pid);
}

TInstanceChannel::TInstanceChannel(TShowWindow showWindow, THoldsLayout holdsLayout, QObject* parent)
    : QObject(parent)
    , m_showWindow(std::move(showWindow))
    , m_holdsLayout(std::move(holdsLayout))
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &TInstanceChannel::Accept);
}

TInstanceChannel::~TInstanceChannel()
{
    m_server->close(); // removes the socket file
}

bool TInstanceChannel::Listen()
{
    const QString path = InstanceChannelPath(::getpid());
    if (path.isEmpty())
        return false;
    // A socket of this name belongs to a run that is gone: the id is ours now.
    QLocalServer::removeServer(path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(path);
}

QString TInstanceChannel::ServerPath() const
{
    return m_server->fullServerName();
}

void TInstanceChannel::Accept()
{
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!SamePeerUser(*peer)) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { Answer(peer); });
        if (peer->bytesAvailable() > 0)
            Answer(peer);
    }
}

void TInstanceChannel::Answer(QLocalSocket* peer)
{
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > MaxChannelRequestBytes)
            peer->abort();
        return;
    }
    const QByteArray line = peer->readLine(MaxChannelRequestBytes).trimmed();
    const auto layoutOf = [&line](const QByteArray& request) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(request.size())));
    };
    QByteArray reply = NotHeldReply;
    if (line.startsWith(HoldsRequest))
        reply = m_holdsLayout && m_holdsLayout(layoutOf(HoldsRequest)) ? HeldReply : FreeReply;
    else if (line.startsWith(ShowRequest) && m_showWindow && m_showWindow(layoutOf(ShowRequest)))
        reply = ShownReply;
    peer->write(reply);
    peer->flush();
    peer->disconnectFromServer();
}

namespace {

// Sends one request to the run `pid` and gives its answer line; empty when it did not answer
// within `waitMs` for each step.
QByteArray AskOtherRun(qint64 pid, const QByteArray& request, const QString& layoutPath, int waitMs)
{
    const QString path = InstanceChannelPath(pid);
    if (path.isEmpty() || pid <= 0)
        return QByteArray();
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(waitMs))
        return QByteArray();
    socket.write(request + layoutPath.toUtf8().toPercentEncoding() + '\n');
    const QDeadlineTimer deadline(waitMs);
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(int(deadline.remainingTime())))
        return QByteArray();
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > MaxChannelRequestBytes || deadline.hasExpired()
            || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return QByteArray();
    }
    return socket.readLine();
}

} // namespace

TShowAnswer AskOtherRunToShow(qint64 pid, const QString& layoutPath, int waitMs)
{
    const QByteArray reply = AskOtherRun(pid, ShowRequest, layoutPath, waitMs);
    if (reply == ShownReply)
        return TShowAnswer::Shown;
    return reply == NotHeldReply ? TShowAnswer::NotHeld : TShowAnswer::NoAnswer;
}

std::optional<bool> AskOtherRunWhetherItHolds(qint64 pid, const QString& layoutPath, int waitMs)
{
    const QByteArray reply = AskOtherRun(pid, HoldsRequest, layoutPath, waitMs);
    if (reply == HeldReply || reply == FreeReply)
        return reply == HeldReply;
    return std::nullopt;
}
