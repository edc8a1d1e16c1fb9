/*
 * Searches the server for a newer program version, gathers the release notes in between and
 * downloads the setup file. Interval, last search date and download folder sit in one static
 * settings object that is loaded from and saved to the options file. Server addresses are built on
 * the update folder URL. The foreground and background searches differ in how they fetch, but
 * JudgeVersionFile decides for both. A version text must pass ParseVersionText before it becomes
 * part of a setup file's name.
 */
#include "app/program_update.h"

#include "app/folder_paths.h"
#include "app/online_transfer.h"
#include "app/optionen.h"
#include "app/product.h"
#include "app/server_client.h"
#include "base/settings_storage.h"
#include "base/status_window.h"
#include "platform/system/http_get.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

namespace {

const QString SectionUpdate = QStringLiteral("Update");
// Upper limits in bytes, passed to the transfer options for each kind of file; 512 shifted by 20
// bits is 536,870,912.
constexpr qint64 MaxVersionFileBytes = 1024;
constexpr qint64 MaxNotesBytes = qint64(1) << 20;
constexpr qint64 MaxSetupBytes = qint64(512) << 20;

TShowFolder& ShowFolderHook()
{
    // Empty until SetShowFolderHook fills it; ShowDownloadFolder then uses the desktop's own way.
    static TShowFolder hook;
    return hook;
}

THttpGetResult Fetch(const QString& url, qint64 maxBytes, TTransferSize size, const QString& text,
    std::function<void(qint64, qint64)> progress = {})
{
    THttpGetOptions options = OnlineTransferOptions(size, maxBytes);
    options.OnProgress = std::move(progress);
    return OnlineGet(QUrl(url), options, text);
}

QString VersionFileUrl()
{
    return GetUpdateBaseUrl() + QString::fromLatin1(ProductAbbrev) + QStringLiteral(".txt");
}

bool IsDigit(QChar c)
{
    // Compares with the ASCII digits, because QChar::isDigit would also accept the digits of other
    // scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TUpdateSettings& UpdateSettings()
{
    // These values hold until the options are loaded: interval 0, which makes a search due each
    // time, and an invalid date for "never searched".
    static TUpdateSettings settings { DefaultDownloadPath(), 0, QDate() };
    return settings;
}

QString DefaultDownloadPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Downloads");
    // cleanPath drops a trailing slash, so the slash is put on afterwards.
    return WithSlash(QDir::cleanPath(folder));
}

void LoadUpdateSettings()
{
    TUpdateSettings& s = UpdateSettings();
    const TMyMemIniFile* ini = OptionsFile();
    // Without an options object the settings keep their present values.
    if (!ini)
        return;
    const QString path = ini->ReadString(SectionUpdate, QStringLiteral("DownloadPath"), QString()).trimmed();
    // A missing or blank entry falls back to the download folder; other paths get forward slashes
    // and a closing one, which later joins rely on.
    s.DownloadPath = path.isEmpty() ? DefaultDownloadPath() : WithSlash(QDir::fromNativeSeparators(path));
    s.Intervall = ini->ReadInteger(SectionUpdate, QStringLiteral("Intervall"), 0);
    s.LastSearch = ini->ReadDate(SectionUpdate, QStringLiteral("LastSearch"), QDate());
}

void SaveUpdateSettings()
{
    TMyMemIniFile* ini = OptionsFile();
    if (!ini)
        return;
    const TUpdateSettings& s = UpdateSettings();
    ini->WriteString(SectionUpdate, QStringLiteral("DownloadPath"), s.DownloadPath);
    ini->WriteInteger(SectionUpdate, QStringLiteral("Intervall"), s.Intervall);
    ini->WriteDate(SectionUpdate, QStringLiteral("LastSearch"), s.LastSearch);
    // The writes above only change the file in memory; this brings them to disk.
    FlushOptionsFile();
}

QString& UpdateFolderUrl()
{
    // Handed out by reference: an assignment changes the address for every later request.
    static QString url = QStringLiteral("https://server.oskavel.example/updates/");
    return url;
}

void LoadUpdateFolderUrl(const TMemIniFile& ini)
{
    const QString url
        = ini.ReadString(QStringLiteral("Online"), QStringLiteral("UpdateFolderUrl"), QString()).trimmed();
    // A blank or missing entry keeps the address already set.
    if (!url.isEmpty())
        UpdateFolderUrl() = url;
}

QString GetUpdateBaseUrl()
{
    // With the folder "updates" this gives "updates/GAT/", so the version file is
    // "updates/GAT/GAT.txt". WithSlash lets the configured address come with or without its last
    // slash.
    return WithSlash(UpdateFolderUrl()) + QString::fromLatin1(ProductAbbrev) + QLatin1Char('/');
}

bool IsUpdateSearchDue(const TUpdateSettings& settings, const QDate& today)
{
    // 0 and 1 are due at every call, 2 once a day, 3 once per calendar week, and other values
    // never. With 2, an invalid last date differs from today and so counts as due.
    switch (settings.Intervall) {
    case 0:
    case 1:
        return true;
    case 2:
        return settings.LastSearch != today;
    case 3:
        // The week number alone, as designed: week 10 of last year is not due in week 10.
        return !settings.LastSearch.isValid() || settings.LastSearch.weekNumber() != today.weekNumber();
    default:
        return false;
    }
}

bool IsUpdateSearchDue()
{
    return IsUpdateSearchDue(UpdateSettings(), QDate::currentDate());
}

bool ParseVersionText(const QString& text, int& major, int& minor)
{
    major = minor = -1;
    // The form is exactly digit, point, two digits: "3.04" gives 3 and 4, while "3.4" and "10.02"
    // are refused and leave both numbers at -1. The length is tested first, which keeps the index
    // accesses in range.
    if (text.size() != 4 || !IsDigit(text[0]) || text[1] != QLatin1Char('.') || !IsDigit(text[2])
        || !IsDigit(text[3]))
        return false;
    major = text[0].digitValue();
    minor = text[2].digitValue() * 10 + text[3].digitValue();
    return true;
}

namespace {

// Reads the fetched version file; a file that arrived counts as a search made today.
bool JudgeVersionFile(const THttpGetResult& result, int major, int minor, QString& versionText,
    const QDate& today, QString* error)
{
    versionText.clear();
    if (error)
        *error = result.Error;
    if (!result.Ok)
        return false;
    // Saved before the text is examined, so an unusable version text also moves the search date; a
    // failed transfer does not.
    UpdateSettings().LastSearch = today;
    SaveUpdateSettings();
    QString text = QString::fromLatin1(result.Body);
    // Takes off one line end, the line feed first because it stands last: "3.05\r\n" becomes
    // "3.05". Further blank lines or spaces make the length check fail.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    int newMajor = 0, newMinor = 0;
    if (!ParseVersionText(text, newMajor, newMinor))
        return false;
    // Only a higher version passes: for a program at 3.04, 3.05 and 4.00 do, 3.04 and 2.99 do not.
    if (newMajor < major || (newMajor == major && newMinor <= minor))
        return false;
    // Set on success alone; with the answer false the text stays empty.
    versionText = text;
    return true;
}

} // namespace

bool CheckForProgramUpdate(int major, int minor, QString& versionText, const QDate& today, QString* error)
{
    // Fetches first and judges afterwards. False can mean a failed transfer, an unusable text or
    // no newer version; the transfer's error text goes to the caller through error.
    const THttpGetResult result = Fetch(VersionFileUrl(), MaxVersionFileBytes, TTransferSize::Small,
        QStringLiteral("Suche nach einem Programm-Update ..."));
    return JudgeVersionFile(result, major, minor, versionText, today, error);
}

void CheckForProgramUpdateInBackground(
    int major, int minor, QObject* context, std::function<void(const QString& versionText)> newer)
{
    // The callback is moved into the lambda because the answer comes after this function has
    // returned. The date is taken when the answer arrives, so a search across midnight counts for
    // the new day. Without a newer version, or on failure, nothing is reported.
    HttpGetAsync(QUrl(VersionFileUrl()), OnlineTransferOptions(TTransferSize::Small, MaxVersionFileBytes),
        context, [major, minor, newer = std::move(newer)](const THttpGetResult& result) {
            QString versionText;
            if (JudgeVersionFile(result, major, minor, versionText, QDate::currentDate(), nullptr))
                newer(versionText);
        });
}

bool FetchReleaseNotes(int major, int minor, QString& html)
{
    // The minor number is padded to two digits: version 3.4 asks for "GAT-Updates_3.04.txt".
    const QString name = QStringLiteral("%1-Updates_%2.%3.txt")
                             .arg(QString::fromLatin1(ProductAbbrev))
                             .arg(major)
                             .arg(minor, 2, 10, QLatin1Char('0'));
    const THttpGetResult result = Fetch(GetUpdateBaseUrl() + name, MaxNotesBytes, TTransferSize::Small,
        QStringLiteral("Versionshinweise werden geladen ..."));
    if (!result.Ok)
        return false;
    // Read as Latin-1, matching the charset that GatherReleaseNotes declares; on failure html is
    // left untouched.
    html = QString::fromLatin1(result.Body);
    return true;
}

QString GatherReleaseNotes(
    int programMajor, int programMinor, int newMajor, int newMinor, const TNotesFetcher& fetch)
{
    QString text = QStringLiteral(
        "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\"></HEAD>"
        "<BODY><SPAN LANG=\"DE\">");
    // Answers false at the first version whose notes cannot be fetched, which ends the gathering
    // but keeps what was added before.
    const auto append = [&](int major, int minor) {
        QString notes;
        if (!fetch(major, minor, notes))
            return false;
        text += notes;
        return true;
    };
    // A lambda called on the spot: its return leaves both nested loops at once, and the closing
    // tags are still added below.
    [&] {
        if (newMajor == programMajor) {
            // Newest first, without the running version: from 3.04 to 3.07 it asks for 3.07, 3.06
            // and 3.05.
            for (int minor = newMinor; minor > programMinor; --minor) {
                if (!append(newMajor, minor))
                    return;
            }
            return;
        }
        // After a change of major version, the count runs down to minor 0: from 3.04 to 4.02 it
        // asks for 4.02, 4.01 and 4.00.
        for (int major = newMajor; major > programMajor; --major) {
            for (int minor = newMinor; minor >= 0; --minor) {
                if (!append(major, minor))
                    return;
            }
        }
    }();
    return text + QStringLiteral("</SPAN></BODY></HTML>");
}

QString SetupFileName(const QString& versionText)
{
    return QString::fromLatin1(ProductId) + QLatin1Char('_') + versionText + QStringLiteral("_Setup.deb");
}

bool DownloadSetupFile(const QString& versionText, QString& fileName, QString& error)
{
    error.clear();
    int major = 0, minor = 0;
    // The text comes from the server and goes into both an address and a local file name; the
    // strict form keeps slashes and other path parts out of it.
    if (!ParseVersionText(versionText, major, minor)) {
        error = QStringLiteral("Die Versionsangabe des Servers ist ungültig.");
        return false;
    }
    // The bare name without its folder, set before the transfer, so the caller has it even when a
    // later step fails.
    fileName = SetupFileName(versionText);
    const TTransferScope transfer(
        QStringLiteral("Download der Datei \"") + fileName + QStringLiteral("\" ..."), 100);
    const QString folder = UpdateSettings().DownloadPath;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.").arg(folder);
        return false;
    }
    // Remembers the size the server announced, for the completeness check after the transfer.
    qint64 announced = 0;
    const THttpGetResult result = Fetch(GetUpdateBaseUrl() + fileName, MaxSetupBytes, TTransferSize::Large,
        QString(), [&announced](qint64 received, qint64 expected) {
            announced = expected;
            // An unknown size would make the division meaningless, so the bar then stays put. With
            // 30 of 120 bytes received it shows 25.
            if (expected > 0)
                StatusWindow().SetProgress(int(std::lround(double(received) / double(expected) * 100.0)));
        });
    if (!result.Ok) {
        error = result.Error;
        return false;
    }
    // Catches a transfer that ended early yet was reported as successful; without an announced
    // size there is nothing to compare.
    if (announced > 0 && result.Body.size() != announced) {
        error = QStringLiteral("Die Verbindung wurde vor dem Ende der Datei getrennt.");
        return false;
    }
    // Written only after the whole transfer, and atomically: a failure leaves no part file.
    QString cause;
    if (!WriteFileWhole(WithSlash(folder) + fileName, result.Body, &cause)) {
        error = QStringLiteral("Die Datei kann nicht geschrieben werden: %1").arg(cause);
        return false;
    }
    return true;
}

void SetShowFolderHook(TShowFolder show)
{
    ShowFolderHook() = std::move(show);
}

void ShowDownloadFolder(const QString& folder)
{
    // A set hook replaces the desktop call entirely.
    if (ShowFolderHook()) {
        ShowFolderHook()(folder);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
