/*
 * Answers GET requests on the loopback address from the test's own event loop, with replies and
 * faults the test sets beforehand. A new connection enters m_pending with an empty buffer,
 * readyRead collects bytes there until the request head is complete, and the request is then
 * recorded and passed on as a command or a file. Both normally end in Answer, which writes head
 * and body and closes, so a connection carries one request. A branch sets m_slow just before
 * calling Answer, which takes the flag back and lets a timer send the bytes.
 */
#include "tests/app/test_http_server.h"

#include "app/server_client.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

TTestHttpServer::TTestHttpServer(quint16 port)
    : m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, port);
    connect(m_server, &QTcpServer::newConnection, this, [this] { Accept(); });
}

TTestHttpServer::~TTestHttpServer()
{
    for (auto it = m_pending.keyBegin(); it != m_pending.keyEnd(); ++it)
        (*it)->abort();
}

quint16 TTestHttpServer::Port() const
{
    // Asks the socket, not the constructor's argument: with port 0 the system's choice is known
    // only after listen().
    return m_server->serverPort();
}

QString TTestHttpServer::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(Port());
}

void TTestHttpServer::UseAsServer() const
{
    // Serve compares these two paths literally, so a change here needs the same change there. The
    // settings are shared and are not set back when the server goes.
    ServerSettings().ServerScriptUrl = BaseUrl() + QStringLiteral("/befehl.php");
    ServerSettings().ServerFilesUrl = BaseUrl() + QStringLiteral("/dateien/");
}

int TTestHttpServer::FileRequests(const QString& pathEnd) const
{
    int count = 0;
    for (const QString& line : RequestLines) {
        // The second word of "GET /dateien/a%20b.jpg HTTP/1.1" is the target, compared here as
        // "/dateien/a b.jpg". Requests that got a 404 or no answer count too.
        const QString path = QUrl::fromPercentEncoding(line.section(QLatin1Char(' '), 1, 1).toLatin1());
        if (path.startsWith(QLatin1String("/dateien/")) && path.endsWith(pathEnd))
            ++count;
    }
    return count;
}

int TTestHttpServer::CommandRequests(const QString& command) const
{
    int count = 0;
    for (const TCommand& c : Commands)
        count += c.Command == command ? 1 : 0;
    return count;
}

QByteArray TTestHttpServer::MakeCatalogue(
    const QList<QPair<QString, QStringList>>& folders, const QString& marker)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    writer.WriteString(marker);
    // One folder "A" with the file "x" gives marker, T, A, T, x, E, E; no folders at all give
    // marker, E.
    for (const auto& folder : folders) {
        writer.WriteString(QStringLiteral("T"));
        writer.WriteString(folder.first);
        for (const QString& file : folder.second) {
            writer.WriteString(QStringLiteral("T"));
            writer.WriteString(file);
        }
        writer.WriteString(QStringLiteral("E"));
    }
    writer.WriteString(QStringLiteral("E"));
    return bytes;
}

void TTestHttpServer::Accept()
{
    // Several connections may be waiting behind one signal, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_pending.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            // The socket is still emitting its signal here, so it may only be deleted later.
            socket->deleteLater();
        });
    }
}

void TTestHttpServer::Serve(QTcpSocket* socket)
{
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    // A head may arrive in pieces; what has come so far stays in the buffer until the blank line
    // is there.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
    // The reference is not used from here on: an answer closes the socket, and that can remove its
    // entry from m_pending.
    buffer.clear();
    // Recorded before any check, so malformed requests show up in RequestLines as well.
    RequestLines.append(QString::fromLatin1(line));
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0] != "GET") {
        Answer(socket, 400, "Bad request");
        return;
    }
    const QByteArray target = parts[1];
    const qsizetype question = target.indexOf('?');
    const QByteArray path = question < 0 ? target : target.left(question);
    if (path == "/befehl.php")
        AnswerScript(socket, question < 0 ? QByteArray() : target.mid(question + 1));
    else if (path.startsWith("/dateien/"))
        AnswerFile(socket, QUrl::fromPercentEncoding(path.mid(9)));
    else
        Answer(socket, 404, "<html><body><h1>404 Nicht gefunden</h1></body></html>");
}

void TTestHttpServer::Answer(QTcpSocket* socket, int status, const QByteArray& body)
{
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n";
    if (m_slow) {
        // Cleared before sending, so the flag holds for this one answer and not for the next
        // connection.
        m_slow = false;
        Drip(socket, head + body);
        return;
    }
    socket->write(head + body);
    socket->disconnectFromHost();
}

void TTestHttpServer::Drip(QTcpSocket* socket, const QByteArray& bytes)
{
    // The timer goes with the socket when the client gives up.
    auto* timer = new QTimer(socket);
    // The count lives outside the lambda, whose own copies are const.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, bytes, sent] {
        // The closing tick comes one interval after the last byte: 50 bytes at 100 ms take 51
        // ticks, about 5 s. A client that leaves earlier is not counted.
        if (*sent >= bytes.size()) {
            ++SlowAnswersSent;
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(bytes.mid((*sent)++, 1));
    });
    timer->start(SlowByteMs);
}

void TTestHttpServer::AnswerScript(QTcpSocket* socket, const QByteArray& query)
{
    const QByteArray& table = ServerSettings().QueryScrambleTable;
    // URL handling may leave unreserved characters unescaped: the query is read percent-decoded,
    // which gives the start index and the scrambled bytes.
    const QByteArray plain = DescrambleReplyStream(QByteArray::fromPercentEncoding(query), table);
    TCommand command;
    // Splitting an empty query would still give one empty piece and so record a parameter that was
    // never sent.
    if (!plain.isEmpty()) {
        // Split first, decoded afterwards: "A=1%262" stays one pair with the value "1&2".
        for (const QByteArray& pair : plain.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            const QString name = QUrl::fromPercentEncoding(pair.left(eq < 0 ? pair.size() : eq));
            const QString value = eq < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(eq + 1));
            // The first CMD with a value names the command; a later one is kept as an ordinary
            // parameter.
            if (name == QLatin1String("CMD") && command.Command.isEmpty())
                command.Command = value;
            else
                command.Params.append({ name, value });
        }
    }
    // Recorded before the mode is looked at, so stalled and failed commands count in
    // CommandRequests.
    Commands.append(command);
    switch (ScriptMode) {
    case Stall:
        return;
    case Slow:
        m_slow = true;
        break;
    case Garbage:
        Answer(socket, 200, "Dies ist keine Antwort des Servers.");
        return;
    case Short:
        Answer(socket, 200, QByteArray(1, char(7)));
        return;
    case NotFound:
        Answer(socket, 404, "<html><body><h1>404 Nicht gefunden</h1></body></html>");
        return;
    case Cut: // files only
    case Normal:
        break;
    }
    const TServerSettings& s = ServerSettings();
    if (command.Command == s.CatalogueCommand) {
        // Start high, so that longer catalogues wrap round the table's end.
        const int start = 200;
        // The first byte tells the reader where in the table to start; it is sent unscrambled.
        QByteArray reply(1, char(start));
        int i = start;
        for (const char b : Catalogue) {
            reply += char(uchar(b) ^ uchar(table[i]));
            // The table is used as a ring of 512 bytes: from 200 on, catalogue byte 311 takes
            // entry 511 and byte 312 takes entry 0.
            i = (i + 1) % 512;
        }
        Answer(socket, 200, reply);
        return;
    }
    // Only the connection check gets its own name back; other commands get the error word in the
    // same reply form.
    const QString confirmed = command.Command == s.CheckCommand ? command.Command : QStringLiteral("FEHLER");
    const QString text
        = s.ReplyKey + QLatin1Char('=') + confirmed + QStringLiteral("\r\nINFO=Testserver\r\n");
    Answer(socket, 200, ScrambleQuery(text, 77, table).toLatin1());
}

void TTestHttpServer::AnswerFile(QTcpSocket* socket, const QString& path)
{
    switch (FileModes.value(path, Normal)) {
    case Stall:
        return;
    case Garbage:
        Answer(socket, 200, "Dies ist keine Datei des Servers.");
        return;
    case Short:
        Answer(socket, 200, "0123456789");
        return;
    case Cut: {
        const QByteArray body = Files.value(path);
        // Written by hand because Answer would announce the length it really sends. A file of 10
        // bytes is announced as 10 and sent as 5.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body.left(body.size() / 2));
        socket->disconnectFromHost();
        return;
    }
    case NotFound:
        break;
    case Slow:
        // Set before it is known whether the file exists, so the 404 for a missing one goes out
        // slowly too.
        m_slow = true;
        [[fallthrough]];
    case Normal:
        if (Files.contains(path)) {
            Answer(socket, 200, Files.value(path));
            return;
        }
        break;
    }
    Answer(socket, 404, "<html><body><h1>404 Nicht gefunden</h1></body></html>");
}
