#pragma once
// A synchronous HTTP(S) GET into memory on Qt Network, for the online services that run on the
// user-interface thread. While it waits, a local event loop keeps painting going but lets no
// user input through, so no command runs in the middle of a transfer. Every transfer ends: a
// server that does not answer or stalls for the time-out is abandoned, a body larger than the
// cap is cut off, and failures come back as a result with a German reason, never as an
// exception. HTTPS uses Qt's certificate checks; a redirect from https to http is refused.

#include <QByteArray>
#include <QString>

#include <functional>

class QUrl;

struct THttpGetOptions {
    // Waiting for the connection, and for each further piece of the reply.
    int TimeoutMs = 20000;
    // The largest body accepted.
    qint64 MaxBytes = qint64(4) << 20;
    // Bytes received so far and the size the server announced (0 when unknown).
    std::function<void(qint64 received, qint64 expected)> OnProgress;
};

struct THttpGetResult {
    bool Ok = false;
    int Status = 0; // the HTTP status; 0 when none arrived
    QByteArray Body; // what arrived, also on failure
    QString Error; // why it failed, for the user; empty on success
};

// Only http and https addresses with a host are fetched.
THttpGetResult HttpGet(const QUrl& url, const THttpGetOptions& options = {});
