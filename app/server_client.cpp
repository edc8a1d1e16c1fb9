/*
 * Builds scrambled command addresses and plain file addresses, fetches them and turns a failure
 * into false plus a text in m_lastError. Transfers end in Get, which records status and
 * cancellation; SendCommand and SendCommandToStream add the scrambling, GetUrl a minimum length,
 * GetServerFile the address below the file folder and GetPackedUrl the unpacking. Addresses, words
 * and table come from the one ServerSettings object, so LoadServerSettings must run before a
 * request that should use the options. A client keeps only its latest results: read LastError,
 * LastStatus and ReplyLines before the next call.
 */
#include "app/server_client.h"

#include "base/compression.h"
#include "base/random.h"
#include "base/status_window.h"
#include "platform/system/http_get.h"
#include "platform/system/mem_ini_file.h"

#include <QUrl>

#include <cmath>

namespace {

// A key that is absent or blank leaves the current value, so an options file cannot blank out an
// address or a command word.
QString OnlineKey(const TMemIniFile& ini, const char* key, const QString& current)
{
    const QString value
        = ini.ReadString(QStringLiteral("Online"), QString::fromLatin1(key), QString()).trimmed();
    return value.isEmpty() ? current : value;
}

const QByteArray& ScrambleTable()
{
    // The settings are handed out as a writable reference, so the size is checked at each use; a
    // table of the wrong length is replaced by the default in the settings themselves.
    QByteArray& table = ServerSettings().QueryScrambleTable;
    if (table.size() != ScrambleTableSize)
        table = DefaultQueryScrambleTable();
    return table;
}

} // namespace

TServerSettings& ServerSettings()
{
    static TServerSettings settings = [] {
        TServerSettings s;
        s.QueryScrambleTable = DefaultQueryScrambleTable();
        return s;
    }();
    return settings;
}

void LoadServerSettings(const TMemIniFile& ini)
{
    TServerSettings& s = ServerSettings();
    s.ServerScriptUrl = OnlineKey(ini, "ServerScriptUrl", s.ServerScriptUrl);
    s.ServerFilesUrl = OnlineKey(ini, "ServerFilesUrl", s.ServerFilesUrl);
    s.ReplyKey = OnlineKey(ini, "ReplyKey", s.ReplyKey);
    s.CheckCommand = OnlineKey(ini, "CheckCommand", s.CheckCommand);
    s.CatalogueCommand = OnlineKey(ini, "CatalogueCommand", s.CatalogueCommand);
    s.FolderParam = OnlineKey(ini, "FolderParam", s.FolderParam);
    s.FlagParam = OnlineKey(ini, "FlagParam", s.FlagParam);
    // fromHex skips characters that are not hexadecimal, so a damaged or absent key shows up only
    // as a wrong length. 1024 digits give the 512 bytes needed; otherwise the current table stays.
    const QByteArray table = QByteArray::fromHex(OnlineKey(ini, "QueryScrambleTable", QString()).toLatin1());
    if (table.size() == ScrambleTableSize)
        s.QueryScrambleTable = table;
    const auto readLimit = [&ini](const char* key, int& value, int highest) {
        // A missing key reads as 0 and fails the range test. Values out of range are ignored
        // rather than clamped: 601 for TimeoutSekunden leaves the previous time-out in force.
        const int read = ini.ReadInteger(QStringLiteral("Online"), QString::fromLatin1(key), 0);
        if (read > 0 && read <= highest)
            value = read;
    };
    readLimit("TimeoutSekunden", s.TimeoutSeconds, 600);
    readLimit("FristSekunden", s.DeadlineSeconds, 3600);
    readLimit("FristKBProSekunde", s.MinimumKBPerSecond, 1 << 20);
}

QString ScrambleQuery(const QString& query)
{
    return ScrambleQuery(query, Random(256), ScrambleTable());
}

// ---- the client -------------------------------------------------------------------------------

bool THTTPClient::Get(
    const QString& url, QByteArray& stream, qint64 maxBytes, TTransferSize size, qint64 expectedBytes)
{
    // Cleared before the transfer, so that a failed one leaves the caller neither old data nor an
    // old error text.
    stream.clear();
    m_lastError.clear();
    THttpGetOptions options = OnlineTransferOptions(size, maxBytes, expectedBytes);
    // Without a known total the expected size is not positive and the bar is left alone, which
    // also avoids dividing by zero. 1 MB received of 4 MB shows 25.
    options.OnProgress = [](qint64 received, qint64 expected) {
        if (expected > 0)
            StatusWindow().SetProgress(int(std::lround(double(received) / double(expected) * 100.0)));
    };
    // The text is already in its encoded form: nothing in it may be encoded or decoded again.
    const THttpGetResult result = OnlineGet(QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode), options,
        QStringLiteral("Verbindung zum Server \"%1\" ...").arg(HostName()));
    // Taken over before the success test, so that LastStatus and LastCancelled also describe a
    // failed transfer.
    m_lastStatus = result.Status;
    m_lastCancelled = result.Cancelled;
    if (!result.Ok) {
        m_lastError = result.Error;
        return false;
    }
    stream = result.Body;
    return true;
}

bool THTTPClient::SendCommand(const QString& command, const QString& params)
{
    ReplyLines.clear();
    const QString url = ServerSettings().ServerScriptUrl + QLatin1Char('?')
        + ScrambleQuery(BuildCommandQuery(params, command));
    QByteArray body;
    if (!Get(url, body, MaxCommandReplyBytes))
        return false;
    QByteArray plain;
    // The table that scrambled the query also descrambles the reply. A reply that arrived but
    // cannot be descrambled fails with its own message, while LastStatus still holds the
    // transfer's status.
    if (!DescrambleReplyText(body, ScrambleTable(), plain)) {
        m_lastError = QStringLiteral("Die Antwort des Servers ist unverständlich.");
        return false;
    }
    const QString text = QString::fromUtf8(plain);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Lines may end in LF or CR LF: the split takes the LF, this step the CR, and lines that
        // are then empty are dropped.
        QString l = line;
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (!l.isEmpty())
            ReplyLines.append(l);
    }
    // The confirming line may stand anywhere in the reply. With the default words the connection
    // check needs "RC=VERBG"; "RC=VERBG1" or a different case does not match. ReplyLines stays
    // filled even when no line confirms.
    const QString prefix = ServerSettings().ReplyKey + QLatin1Char('=');
    for (const QString& line : std::as_const(ReplyLines)) {
        if (line.startsWith(prefix) && line.mid(prefix.size()) == command)
            return true;
    }
    m_lastError = QStringLiteral("Der Server hat den Befehl nicht bestätigt.");
    return false;
}

bool THTTPClient::SendCommandToStream(
    const QString& command, const QString& params, QByteArray& stream, qint64 maxBytes)
{
    const QString url = ServerSettings().ServerScriptUrl + QLatin1Char('?')
        + ScrambleQuery(BuildCommandQuery(params, command));
    QByteArray body;
    stream.clear();
    if (!Get(url, body, maxBytes))
        return false;
    // Tested before descrambling, because the stream form has no confirming line: an empty body is
    // the only sign of failure beyond the transfer itself.
    if (body.isEmpty()) {
        m_lastError = QStringLiteral("Der Server hat keine Daten gesendet.");
        return false;
    }
    stream = DescrambleReplyStream(body, ScrambleTable());
    return true;
}

bool THTTPClient::CheckConnection()
{
    return SendCommand(ServerSettings().CheckCommand, QString());
}

bool THTTPClient::GetUrl(
    const QString& url, QByteArray& stream, qint64 maxBytes, TTransferSize size, qint64 expectedBytes)
{
    // Get parses the address strictly as already encoded, so blanks have to be encoded before it
    // is called.
    if (!Get(EncodeUrlSpaces(url), stream, maxBytes, size, expectedBytes))
        return false;
    // Error pages are longer; anything this short is no file.
    if (stream.size() <= 10) {
        m_lastError = QStringLiteral("Der Server hat keine vollständige Datei gesendet.");
        return false;
    }
    return true;
}

bool THTTPClient::GetServerFile(
    const QStringList& segments, QByteArray& stream, qint64 maxBytes, TTransferSize size)
{
    stream.clear();
    QString url = ServerSettings().ServerFilesUrl;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        // Percent-encoding leaves dots as they are, so "." and ".." would survive it and change
        // the folder; they are refused here, before a request is made.
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
            m_lastError = QStringLiteral("Der Dateiname ist ungültig.");
            return false;
        }
        if (i > 0)
            url += QLatin1Char('/');
        // A "/" inside a segment becomes "%2F" and so cannot open a further folder level; the
        // separators come only from this loop.
        url += QString::fromLatin1(QUrl::toPercentEncoding(segment));
    }
    return GetUrl(url, stream, maxBytes, size);
}

bool THTTPClient::GetServerFile(const QString& relativePath, QByteArray& stream, qint64 maxBytes)
{
    // A leading, trailing or doubled "/" yields an empty segment, so "a//b" is refused.
    return GetServerFile(relativePath.split(QLatin1Char('/')), stream, maxBytes);
}

bool THTTPClient::ListTemplateFolder(const QString& productFolder, QByteArray& stream)
{
    const TServerSettings& s = ServerSettings();
    QString params = AddQueryParam(QString(), s.FolderParam, productFolder);
    params = AddQueryParam(params, s.FlagParam, QStringLiteral("1"));
    return SendCommandToStream(s.CatalogueCommand, params, stream, MaxPreviewBytes);
}

bool THTTPClient::GetPackedUrl(const QString& url, QByteArray& stream, qint64 maxPacked, qint64 maxUnpacked)
{
    QByteArray packed;
    stream.clear();
    if (!GetUrl(url, packed, maxPacked))
        return false;
    // UnpackBuffer reports bad data by throwing. The exception ends here as a false result, and
    // stream, cleared above, stays empty because the assignment is not reached.
    try {
        stream = UnpackBuffer(packed, maxUnpacked);
    } catch (const std::exception&) {
        m_lastError = QStringLiteral("Die Daten des Servers sind beschädigt.");
        return false;
    }
    return true;
}

QString THTTPClient::HostName()
{
    return QUrl(ServerSettings().ServerScriptUrl).host();
}

THTTPClient& HTTPClient()
{
    static THTTPClient client;
    return client;
}
