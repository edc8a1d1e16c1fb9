#include "platform/system/http_get.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

// One manager for the run, so that connections to the same server are reused; it belongs to
// the application object and goes with it.
QNetworkAccessManager& Manager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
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
        return QStringLiteral("Die sichere Verbindung zum Server konnte nicht geprüft werden.");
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

} // namespace

THttpGetResult HttpGet(const QUrl& url, const THttpGetOptions& options)
{
    THttpGetResult result;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        result.Error = QStringLiteral("Die Adresse des Servers ist ungültig.");
        return result;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Gruss-Atelier/3.04"));

    QNetworkReply* reply = Manager().get(request);
    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(options.TimeoutMs);
    bool timedOut = false;
    bool tooLarge = false;
    qint64 expected = 0;

    const auto stop = [&](bool& flag) {
        flag = true;
        reply->abort();
    };
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] { stop(timedOut); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            expected = qMax<qint64>(0, length.toLongLong());
        if (expected > options.MaxBytes)
            stop(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        stall.start();
        result.Body += reply->read(options.MaxBytes + 1 - result.Body.size());
        if (result.Body.size() > options.MaxBytes) {
            result.Body.truncate(options.MaxBytes);
            stop(tooLarge);
            return;
        }
        if (options.OnProgress)
            options.OnProgress(result.Body.size(), expected);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stall.start();
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    stall.stop();

    if (!timedOut && !tooLarge) {
        const QByteArray rest = reply->read(options.MaxBytes + 1 - result.Body.size());
        result.Body += rest;
        if (result.Body.size() > options.MaxBytes) {
            result.Body.truncate(options.MaxBytes);
            tooLarge = true;
        }
    }
    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString qtText = reply->errorString();
    reply->disconnect();
    reply->deleteLater();

    if (timedOut)
        result.Error = QStringLiteral("Zeitüberschreitung: Der Server antwortet nicht.");
    else if (tooLarge)
        result.Error = QStringLiteral("Die Antwort des Servers ist zu groß.");
    else if (result.Status >= 400)
        result.Error = QStringLiteral("Der Server meldet den Fehler %1.").arg(result.Status);
    else if (error != QNetworkReply::NoError)
        result.Error = ReasonOf(error, qtText);
    else if (result.Status != 0 && (result.Status < 200 || result.Status > 299))
        result.Error = QStringLiteral("Unerwartete Antwort des Servers (%1).").arg(result.Status);
    result.Ok = result.Error.isEmpty();
    return result;
}
