#pragma once
// A small HTTP server on 127.0.0.1 for the tests of the server client: it speaks the scrambled
// command form with the settings' table (connection check and template catalogue), serves
// files below "/dateien/", answers 404 for what it does not have, and can send garbage, a short
// body, its answer one byte at a time, or no answer at all. It records every request line and the decoded
// command parameters. It runs on the test's own thread: the client's local event loop serves it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class TTestHttpServer : public QObject {
public:
    // How a request is answered.
    enum TMode {
        Normal,
        Stall, // reads the request and never answers
        Garbage, // 200 with a text that is no reply of the protocol
        Short, // 200 with a body of one byte (commands) or ten bytes (files)
        NotFound, // 404
        Cut, // announces the whole file, sends half of it and closes
        Slow, // the normal answer, head included, one byte every SlowByteMs
    };

    // Listens on 127.0.0.1 (port 0: any free port).
    explicit TTestHttpServer(quint16 port = 0);
    ~TTestHttpServer() override;

    quint16 Port() const;
    QString BaseUrl() const; // "http://127.0.0.1:<port>"
    // Points the program's server settings at this server.
    void UseAsServer() const;

    // What it serves: files by their decoded path below "/dateien/" ("GAT/Ostern/a.jpg"), and
    // the catalogue (descrambled form).
    QHash<QString, QByteArray> Files;
    QByteArray Catalogue;
    TMode ScriptMode = Normal;
    QHash<QString, TMode> FileModes;
    int SlowByteMs = 100;
    // Slow answers that went out whole: a transfer that ended while this is 0 did not wait for one.
    int SlowAnswersSent = 0;

    // What it saw.
    struct TCommand {
        QString Command;
        QList<QPair<QString, QString>> Params; // decoded, in order
    };
    QStringList RequestLines;
    QList<TCommand> Commands;
    int RequestCount() const { return int(RequestLines.size()); }
    // Requests of files whose decoded path ends with the text.
    int FileRequests(const QString& pathEnd) const;
    int CommandRequests(const QString& command) const;

    // A catalogue stream: the marker, then per folder "T", the name, "T" + file per file, and
    // "E"; the list ends with "E".
    static QByteArray MakeCatalogue(
        const QList<QPair<QString, QStringList>>& folders, const QString& marker = QStringLiteral("GATVL"));

private:
    void Accept();
    void Serve(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, int status, const QByteArray& body);
    void AnswerScript(QTcpSocket* socket, const QByteArray& query);
    void AnswerFile(QTcpSocket* socket, const QString& path);
    void Drip(QTcpSocket* socket, const QByteArray& bytes);

    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    bool m_slow = false; // the answer in work goes out byte by byte
};
