#pragma once
// The client of the maker's server: commands go to a server script as a scrambled query string
// and come back scrambled (as text lines or as a byte stream); files (previews, layouts, the
// picture collection's parts) are fetched from a file folder by plain GET requests. Every
// transfer runs synchronously in the transfer window (app/online_transfer.h) with its
// progress and "Abbrechen", has a size cap, a time-out and a deadline, and answers failure
// as a result; `LastError` tells why.
//
// The server's addresses, the command and parameter words and the scramble table are named
// settings with documented defaults, replaceable in the section "Online" of the options file.
// They are never logged.

#include "app/online_transfer.h"
#include "base/server_replies.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TMemIniFile;

struct TServerSettings {
    QString ServerScriptUrl = QStringLiteral("https://server.oskavel.example/gat/befehl.php");
    QString ServerFilesUrl = QStringLiteral("https://server.oskavel.example/gat/dateien/");
    QString ReplyKey = QStringLiteral("RC"); // the reply line that confirms a command
    QString CheckCommand = QStringLiteral("VERBG"); // connection check
    QString CatalogueCommand = QStringLiteral("VLIST"); // template catalogue
    QString FolderParam = QStringLiteral("ORDNER");
    QString FlagParam = QStringLiteral("REK");
    QByteArray QueryScrambleTable; // 512 bytes
    // How long a transfer may wait for the next piece of the reply.
    int TimeoutSeconds = 20;
    // How long a transfer may take in all: a command, catalogue, index or preview this long,
    // a template, picture or program package this plus its size at the minimum rate.
    int DeadlineSeconds = 60;
    int MinimumKBPerSecond = 32;
};

// The program-wide settings; the defaults until LoadServerSettings replaces some.
TServerSettings& ServerSettings();
// Takes the keys "ServerScriptUrl", "ServerFilesUrl", "ReplyKey", "CheckCommand",
// "CatalogueCommand", "FolderParam", "FlagParam", "QueryScrambleTable" (1024 hexadecimal
// digits), "TimeoutSekunden", "FristSekunden" and "FristKBProSekunde" of the section "Online"
// where present and usable.
void LoadServerSettings(const TMemIniFile& ini);

// Size caps of the downloads.
inline constexpr qint64 MaxCommandReplyBytes = qint64(4) << 20;
inline constexpr qint64 MaxPreviewBytes = qint64(4) << 20;
inline constexpr qint64 MaxTemplateBytes = qint64(64) << 20;
// Larger pictures are no previews; they are not decoded.
inline constexpr int MaxPreviewSide = 4000;

// The scrambled query form (base/server_replies.h) with a random start index 0..255 and the
// settings' table.
QString ScrambleQuery(const QString& query);

class THTTPClient {
public:
    // Sends the command; true when the reply's line of ReplyKey holds the command word exactly.
    bool SendCommand(const QString& command, const QString& params);
    // Sends the command and answers the descrambled byte stream of the reply (behind its index
    // byte); false for a failed transfer or an empty reply.
    bool SendCommandToStream(const QString& command, const QString& params, QByteArray& stream,
        qint64 maxBytes = MaxCommandReplyBytes);
    bool CheckConnection();
    // GET of the address (blanks encoded); true when more than 10 bytes arrived. The size
    // decides the deadline; expectedBytes is a size known beforehand.
    bool GetUrl(const QString& url, QByteArray& stream, qint64 maxBytes,
        TTransferSize size = TTransferSize::Small, qint64 expectedBytes = 0);
    // GET of a file below ServerFilesUrl; each segment is percent-encoded as one path segment,
    // and empty, "." and ".." segments are refused.
    bool GetServerFile(const QStringList& segments, QByteArray& stream, qint64 maxBytes,
        TTransferSize size = TTransferSize::Small);
    // The same for a relative path with "/" between the segments.
    bool GetServerFile(const QString& relativePath, QByteArray& stream, qint64 maxBytes);
    // The template catalogue of a product folder (descrambled stream).
    bool ListTemplateFolder(const QString& productFolder, QByteArray& stream);
    // GetUrl, then the body inflated as one zlib stream of at most maxUnpacked bytes.
    bool GetPackedUrl(const QString& url, QByteArray& stream, qint64 maxPacked, qint64 maxUnpacked);

    // Why the last operation failed; empty after a success.
    const QString& LastError() const { return m_lastError; }
    // The server's host name, as the messages name it.
    static QString HostName();
    // The lines of the last text reply ("name=value").
    QStringList ReplyLines;
    // The HTTP status of the last transfer; 0 when the server gave no answer.
    int LastStatus() const { return m_lastStatus; }
    // The last transfer was ended by the user.
    bool LastCancelled() const { return m_lastCancelled; }

private:
    bool Get(const QString& url, QByteArray& stream, qint64 maxBytes,
        TTransferSize size = TTransferSize::Small, qint64 expectedBytes = 0);
    QString m_lastError;
    int m_lastStatus = 0;
    bool m_lastCancelled = false;
};

// The program-wide client.
THTTPClient& HTTPClient();
