#include "platform/system/http_get.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// A transfer given up or finished hands Qt's network thread a little work to do: closing the
// connection and deleting its half of the transfer. Shutting that thread down in the middle of
// it strands the work, and with it the thread's memory. The thread needs well under a
// millisecond; this is how long the program waits for it at the end, at most.
constexpr qint64 NetworkSettleMs = 250;

QPointer<QNetworkAccessManager>& ManagerSlot()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

QElapsedTimer& SinceLastReplyReleased()
{
    static QElapsedTimer clock;
    return clock;
}

void ReleaseReply(QNetworkReply* reply)
{
    SinceLastReplyReleased().start();
    reply->deleteLater();
}

// Runs as the application object goes, before it deletes the manager and with it the network
// thread: the replies still held are deleted, then the thread is given time to finish what the
// last of them handed it.
void ShutDownNetworkInOrder()
{
    QNetworkAccessManager* manager = ManagerSlot();
    if (!manager)
        return;
    const QList<QNetworkReply*> replies = manager->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        reply->abort();
        SinceLastReplyReleased().start();
    }
    qDeleteAll(replies);
    QElapsedTimer& clock = SinceLastReplyReleased();
    if (clock.isValid() && clock.elapsed() < NetworkSettleMs)
        QThread::msleep(static_cast<unsigned long>(NetworkSettleMs - clock.elapsed()));
    delete manager;
}

// One manager for the run, so that connections to the same server are reused; it belongs to
// the application object and goes with it, after the network has settled.
QNetworkAccessManager& Manager()
{
    QPointer<QNetworkAccessManager>& manager = ManagerSlot();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        qAddPostRoutine(ShutDownNetworkInOrder);
    }
    return *manager;
}

QString ReasonOf(QNetworkReply::NetworkError error, const QString& qtText)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Der Server hat die Verbindung abgelehnt.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Der Server hat die Verbindung vorzeitig beendet.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Der Server wurde nicht gefunden.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral(
            "Das Sicherheitszertifikat des Servers ist ungültig oder nicht vertrauenswürdig; "
            "die Verbindung wurde nicht aufgebaut.");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Der Server leitet auf eine unsichere Adresse um.");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("Der Server leitet zu oft um.");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("Es besteht keine Verbindung zum Netzwerk.");
    default:
        return QStringLiteral("Übertragungsfehler: ") + qtText;
    }
}

QString SecondsText(qint64 ms)
{
    return QString::number((ms + 999) / 1000);
}

QString SizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 KB").arg(std::max<qint64>(1, bytes >> 10));
}

// One GET from start to end. It deletes itself once it has reported; its parent may delete it
// earlier, which abandons the transfer without a report.
//
// The reply's signals reach named slots. A connection to a function object carries a slot
// object of ours, and a connection removed from the reply is freed by whichever thread next
// tidies the reply's connections, often Qt's network thread: the slot object allocated here
// would then be freed there. Named slots leave nothing of ours in the connection.
class THttpTransfer final : public QObject {
    Q_OBJECT
public:
    using TDone = std::function<void(const THttpGetResult&)>;

    THttpTransfer(const THttpGetOptions& options, TDone done, QObject* parent)
        : QObject(parent)
        , m_options(options)
        , m_done(std::move(done))
    {
        m_silence.setSingleShot(true);
        m_deadline.setSingleShot(true);
        connect(&m_silence, &QTimer::timeout, this, [this] { Stop(TEnd::Silence); });
        connect(&m_deadline, &QTimer::timeout, this, [this] { Stop(TEnd::Deadline); });
    }

    ~THttpTransfer() override
    {
        if (m_options.Cancel)
            m_options.Cancel->SetAbort({});
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            ReleaseReply(m_reply);
        }
    }

    void Start(const QUrl& url)
    {
        m_clock.start();
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || url.host().isEmpty()) {
            m_result.Error = QStringLiteral("Die Adresse des Servers ist ungültig.");
            FinishLater();
            return;
        }
        if (m_options.Cancel && m_options.Cancel->Cancelled()) {
            m_end = TEnd::Cancelled;
            FinishLater();
            return;
        }
        QNetworkRequest request(url);
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Gruss-Atelier/3.04"));
        m_reply = Manager().get(request);
        connect(m_reply, SIGNAL(metaDataChanged()), this, SLOT(HeadersArrived()));
        connect(m_reply, SIGNAL(readyRead()), this, SLOT(Received()));
        connect(m_reply, SIGNAL(finished()), this, SLOT(Finish()));
        if (m_options.Cancel)
            m_options.Cancel->SetAbort([this] { Stop(TEnd::Cancelled); });
        m_silence.start(std::max(1, m_options.TimeoutMs));
        UpdateDeadline(0);
    }

private:
    enum class TEnd { None, Silence, Deadline, Cancelled, TooLarge };

    void Stop(TEnd why)
    {
        if (m_end == TEnd::None)
            m_end = why;
        if (m_reply && !m_reply->isFinished())
            m_reply->abort(); // reports through finished
        else
            Finish();
    }

    void UpdateDeadline(qint64 bytes)
    {
        const qint64 ms = HttpDeadlineMs(m_options, std::max(bytes, m_options.ExpectedBytes));
        if (ms <= 0 || ms == m_deadlineMs)
            return;
        m_deadlineMs = ms;
        const qint64 remaining = ms - m_clock.elapsed();
        if (remaining <= 0)
            QTimer::singleShot(0, this, [this] { Stop(TEnd::Deadline); });
        else
            m_deadline.start(int(std::min<qint64>(remaining, std::numeric_limits<int>::max())));
    }

private Q_SLOTS:
    void HeadersArrived()
    {
        if (m_end != TEnd::None)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            m_expected = std::max<qint64>(0, length.toLongLong());
        if (m_expected > m_options.MaxBytes) {
            Stop(TEnd::TooLarge);
            return;
        }
        UpdateDeadline(m_expected);
    }

    void Received()
    {
        if (m_end != TEnd::None)
            return;
        m_silence.start();
        ReadBody();
        if (m_end != TEnd::None)
            return;
        UpdateDeadline(std::max<qint64>(m_expected, m_result.Body.size()));
        if (m_options.OnProgress)
            m_options.OnProgress(m_result.Body.size(), m_expected);
    }

private:
    void ReadBody()
    {
        m_result.Body += m_reply->read(m_options.MaxBytes + 1 - m_result.Body.size());
        if (m_result.Body.size() > m_options.MaxBytes) {
            m_result.Body.truncate(m_options.MaxBytes);
            Stop(TEnd::TooLarge);
        }
    }

    void FinishLater()
    {
        QTimer::singleShot(0, this, [this] { Finish(); });
    }

private Q_SLOTS:
    void Finish()
    {
        if (m_reported)
            return;
        m_reported = true;
        m_silence.stop();
        m_deadline.stop();
        if (m_options.Cancel)
            m_options.Cancel->SetAbort({});
        if (m_reply) {
            if (m_end == TEnd::None)
                ReadBody();
            m_result.Status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        }
        const QNetworkReply::NetworkError error = m_reply ? m_reply->error() : QNetworkReply::NoError;
        const QString qtText = m_reply ? m_reply->errorString() : QString();
        if (m_reply) {
            m_reply->disconnect(this);
            ReleaseReply(m_reply);
            m_reply = nullptr;
        }
        Judge(error, qtText);
        deleteLater();
        if (m_done)
            m_done(m_result);
    }

private:
    void Judge(QNetworkReply::NetworkError error, const QString& qtText)
    {
        THttpGetResult& r = m_result;
        r.Cancelled = m_end == TEnd::Cancelled;
        switch (m_end) {
        case TEnd::Silence:
            r.Error = QStringLiteral("Zeitüberschreitung: Der Server hat %1 Sekunden lang nichts gesendet.")
                          .arg(SecondsText(m_options.TimeoutMs));
            break;
        case TEnd::Deadline:
            r.Error
                = QStringLiteral("Zeitüberschreitung: Die Übertragung hat länger als %1 Sekunden gedauert.")
                      .arg(SecondsText(m_deadlineMs));
            break;
        case TEnd::Cancelled:
            r.Error = QStringLiteral("Die Übertragung wurde abgebrochen.");
            break;
        case TEnd::TooLarge:
            r.Error = QStringLiteral("Die Antwort des Servers ist zu groß (mehr als %1).")
                          .arg(SizeText(m_options.MaxBytes));
            break;
        case TEnd::None:
            if (!r.Error.isEmpty())
                break;
            if (r.Status >= 400)
                r.Error = QStringLiteral("Der Server meldet den Fehler %1.").arg(r.Status);
            else if (error != QNetworkReply::NoError)
                r.Error = ReasonOf(error, qtText);
            else if (r.Status != 0 && (r.Status < 200 || r.Status > 299))
                r.Error = QStringLiteral("Unerwartete Antwort des Servers (%1).").arg(r.Status);
            break;
        }
        r.Ok = r.Error.isEmpty();
    }

    THttpGetOptions m_options;
    TDone m_done;
    QNetworkReply* m_reply = nullptr;
    QTimer m_silence;
    QTimer m_deadline;
    QElapsedTimer m_clock;
    qint64 m_expected = 0;
    qint64 m_deadlineMs = 0;
    TEnd m_end = TEnd::None;
    bool m_reported = false;
    THttpGetResult m_result;
};

} // namespace

void THttpCancel::Cancel()
{
    m_cancelled = true;
    if (m_abort) {
        const std::function<void()> abort = std::move(m_abort);
        m_abort = {};
        abort();
    }
}

qint64 HttpDeadlineMs(const THttpGetOptions& options, qint64 bytes)
{
    if (options.DeadlineMs <= 0)
        return 0;
    qint64 ms = options.DeadlineMs;
    if (options.DeadlineBytesPerSecond > 0)
        ms += std::clamp<qint64>(bytes, 0, options.MaxBytes) * 1000 / options.DeadlineBytesPerSecond;
    return ms;
}

void PrepareProxyLookUp()
{
    QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://localhost/"))));
}

THttpGetResult HttpGet(const QUrl& url, const THttpGetOptions& options)
{
    THttpGetResult result;
    bool done = false;
    QEventLoop loop;
    auto* transfer = new THttpTransfer(
        options,
        [&](const THttpGetResult& r) {
            result = r;
            done = true;
            loop.quit();
        },
        nullptr);
    const QPointer<THttpTransfer> guard(transfer);
    transfer->Start(url);
    if (!done)
        loop.exec(options.UserInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    delete guard.data(); // already reported; without an outer loop its deferred deletion would wait
    return result;
}

void HttpGetAsync(const QUrl& url, const THttpGetOptions& options, QObject* context,
    std::function<void(const THttpGetResult&)> done)
{
    auto* transfer = new THttpTransfer(options, std::move(done), context);
    transfer->Start(url);
}

#include "http_get.moc"
