#include "app/instance_channel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A request is one line: "show " and the layout's path, percent-encoded so that no byte of a
// file name can end the line early.
const QByteArray ShowRequest = QByteArrayLiteral("show ");
const QByteArray ShownReply = QByteArrayLiteral("shown\n");
const QByteArray NotHeldReply = QByteArrayLiteral("not-held\n");
// A longer request is no request of ours.
constexpr qint64 MaxChannelRequestBytes = 64 * 1024;

// The folder exists as a real folder of this user that nobody else may enter.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return ::lstat(path.constData(), &info) == 0 && (info.st_mode & 077) == 0;
}

QString ChannelFolderIn(const QString& base)
{
    return QDir::cleanPath(base) + QStringLiteral("/gruss-atelier-%1").arg(::getuid());
}

bool SamePeerUser(const QLocalSocket& peer)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    return ::getsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == ::getuid();
}

} // namespace

QString InstanceChannelFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::tempPath();
    QString folder = ChannelFolderIn(base);
    // A socket's path is limited (sun_path); a pid takes at most 20 digits.
    if (folder.toLocal8Bit().size() + 22 > qsizetype(sizeof(sockaddr_un::sun_path)))
        folder = ChannelFolderIn(QStringLiteral("/tmp"));
    const QByteArray path = folder.toLocal8Bit();
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return IsPrivateFolder(path) ? folder : QString();
}

QString InstanceChannelPath(qint64 pid)
{
    const QString folder = InstanceChannelFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + QString::number(pid);
}

TInstanceChannel::TInstanceChannel(TShowWindow showWindow, QObject* parent)
    : QObject(parent)
    , m_showWindow(std::move(showWindow))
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
    bool shown = false;
    if (line.startsWith(ShowRequest)) {
        const QString layout = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(ShowRequest.size())));
        shown = m_showWindow && m_showWindow(layout);
    }
    peer->write(shown ? ShownReply : NotHeldReply);
    peer->flush();
    peer->disconnectFromServer();
}

TShowAnswer AskOtherRunToShow(qint64 pid, const QString& layoutPath, int waitMs)
{
    const QString path = InstanceChannelPath(pid);
    if (path.isEmpty() || pid <= 0)
        return TShowAnswer::NoAnswer;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(waitMs))
        return TShowAnswer::NoAnswer;
    socket.write(ShowRequest + layoutPath.toUtf8().toPercentEncoding() + '\n');
    const QDeadlineTimer deadline(waitMs);
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(int(deadline.remainingTime())))
        return TShowAnswer::NoAnswer;
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > MaxChannelRequestBytes || deadline.hasExpired()
            || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return TShowAnswer::NoAnswer;
    }
    const QByteArray reply = socket.readLine();
    if (reply == ShownReply)
        return TShowAnswer::Shown;
    return reply == NotHeldReply ? TShowAnswer::NotHeld : TShowAnswer::NoAnswer;
}
