#pragma once
// HTTP(S) GET into memory on Qt Network, for the online services that run on the
// user-interface thread: synchronously (a local event loop keeps painting going while it
// waits) or in the background with a call-back. Every transfer ends: a server that stays
// silent for the time-out is abandoned, so is a transfer that outlasts its deadline or is
// cancelled, a body larger than the cap is cut off, and failures come back as a result with a
// German reason, never as an exception. HTTPS uses Qt's certificate checks; a redirect from
// https to http is refused.

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;
class QUrl;

// Ends transfers from outside, e.g. from a button. Cancelling ends the running transfer at
// once, and every later transfer given the same token ends before it starts.
class THttpCancel {
public:
    THttpCancel() = default;
    THttpCancel(const THttpCancel&) = delete;
    THttpCancel& operator=(const THttpCancel&) = delete;

    void Cancel();
    bool Cancelled() const { return m_cancelled; }

    // For the transfer: what cancelling stops; an empty function when none runs.
    void SetAbort(std::function<void()> abort) { m_abort = std::move(abort); }

private:
    bool m_cancelled = false;
    std::function<void()> m_abort;
};

struct THttpGetOptions {
    // Waiting for the connection, and for each further piece of the reply.
    int TimeoutMs = 20000;
    // The whole transfer; 0: no deadline beyond the time-out.
    int DeadlineMs = 0;
    // When above 0, the deadline grows by the time the transfer's size takes at this rate: the
    // size is the largest of ExpectedBytes, the size the server announces and the bytes
    // received, capped at MaxBytes.
    qint64 DeadlineBytesPerSecond = 0;
    qint64 ExpectedBytes = 0;
    // The largest body accepted.
    qint64 MaxBytes = qint64(4) << 20;
    // Not owned; may be null.
    THttpCancel* Cancel = nullptr;
    // False: a synchronous transfer holds user input back while it waits. True: the caller
    // lets user input through (to a window of its own that blocks the others).
    bool UserInput = false;
    // Bytes received so far and the size the server announced (0 when unknown).
    std::function<void(qint64 received, qint64 expected)> OnProgress;
};

struct THttpGetResult {
    bool Ok = false;
    int Status = 0; // the HTTP status; 0 when none arrived
    bool Cancelled = false; // ended through the cancel token
    QByteArray Body; // what arrived, also on failure
    QString Error; // why it failed, for the user; empty on success
};

// The deadline in milliseconds for a transfer of `bytes` (see THttpGetOptions).
qint64 HttpDeadlineMs(const THttpGetOptions& options, qint64 bytes);

// Only http and https addresses with a host are fetched.
THttpGetResult HttpGet(const QUrl& url, const THttpGetOptions& options = {});

// Qt asks the system's proxy settings on a thread of its own, made at the first request; where
// it cannot make that thread then (a tight limit on memory), the proxy library stays half made
// and the next request ends the program. Asked once now, the thread is made while there is room.
void PrepareProxyLookUp();
// Starts the transfer and answers at once; `done` runs later on this thread, once. When
// `context` goes first, the transfer is abandoned without a call.
void HttpGetAsync(const QUrl& url, const THttpGetOptions& options, QObject* context,
    std::function<void(const THttpGetResult&)> done);
