#pragma once
// The program update: as often as the user chose, the program fetches the newest version number
// from the maker's update folder; when it is newer, the update dialog shows the release notes of
// the versions in between and can download the new version's package. Nothing downloaded is
// run: after the download the user installs the package with the system's tools. The dialogs
// are in program_update_dialogs.h.

#include <QDate>
#include <QString>

#include <functional>

class QObject;
class TMemIniFile;

struct TUpdateSettings {
    QString DownloadPath; // ends with "/"
    int Intervall = 0; // 0 not chosen, 1 every start, 2 first start of a day, 3 of a week, 4 never
    QDate LastSearch; // null: never
};

// The settings of the run (section "Update" of the options file).
TUpdateSettings& UpdateSettings();
// The XDG download folder, ending with "/".
QString DefaultDownloadPath();
void LoadUpdateSettings();
void SaveUpdateSettings();

// The maker's update folder; a named setting ("UpdateFolderUrl" in the section "Online"),
// never logged.
QString& UpdateFolderUrl();
void LoadUpdateFolderUrl(const TMemIniFile& ini);
// The update folder of this product: UpdateFolderUrl + "GAT/".
QString GetUpdateBaseUrl();

bool IsUpdateSearchDue(const TUpdateSettings& settings, const QDate& today);
bool IsUpdateSearchDue();

// A version text of the form the update dialog reads: one digit, ".", two digits. Anything else
// is refused, because the text goes into file names and addresses.
bool ParseVersionText(const QString& text, int& major, int& minor);

// Fetches the version file in the transfer window; true when it names a version newer than
// major.minor (the text is then that version). A fetched file sets LastSearch to today and
// saves; a failed transfer leaves it and gives the reason in `error` when asked.
bool CheckForProgramUpdate(int major, int minor, QString& versionText,
    const QDate& today = QDate::currentDate(), QString* error = nullptr);
// The same in the background, without a window: `newer` runs with the version text when the
// file names a newer version; a failure, time-out or deadline passes quietly. Abandoned when
// `context` goes.
void CheckForProgramUpdateInBackground(
    int major, int minor, QObject* context, std::function<void(const QString& versionText)> newer);

// Fetches the notes file of one version as HTML text (ISO-8859-1); false when it is missing.
using TNotesFetcher = std::function<bool(int major, int minor, QString& html)>;
bool FetchReleaseNotes(int major, int minor, QString& html);
// The HTML document of the notes of the versions after the program's up to the new one, newest
// first; gathering stops at the first notes file that cannot be fetched.
QString GatherReleaseNotes(int programMajor, int programMinor, int newMajor, int newMinor,
    const TNotesFetcher& fetch = FetchReleaseNotes);

// "OskGrussAtelier_" + version + "_Setup.deb".
QString SetupFileName(const QString& versionText);
// Downloads the package into DownloadPath (made with its parents) with progress in the status
// window; the file is written only after the whole transfer, atomically. False with the reason
// in `error`.
bool DownloadSetupFile(const QString& versionText, QString& fileName, QString& error);

// Shows a folder in the desktop's file manager; tests replace it (an empty function restores it).
using TShowFolder = std::function<void(const QString& folder)>;
void SetShowFolderHook(TShowFolder show);
void ShowDownloadFolder(const QString& folder);
