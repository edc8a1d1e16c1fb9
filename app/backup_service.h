#pragma once
// Backing the user's data and settings up into one archive and restoring them, without
// widgets: the archive's manifest, writing an archive through a temporary file beside the
// target, the generations of the automatic backup, the due check and its reminder, the list of
// manual backups, the restore list and the restore of data and settings. Messages go through
// the message seam; the progress window is reached through TBackupProgressView.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

class TMemIniFile;
struct TAutoBackupSettings;

inline constexpr int BackupProgramNumber = 25;
inline constexpr int MaxManualBackups = 4;
inline constexpr int AutoBackupCompression = 2;

// The four folders below the data folder that a backup takes and a restore writes.
const QStringList& BackupDataFolders();

// The generation k of the automatic backup: folder + "Backup_k.GAT" (0: the one being made).
QString GenerationFileName(const QString& folder, int generation);
// While an archive is written it carries the extension ".~fk" beside its target.
QString TemporaryArchiveName(const QString& target);

// --- the manifest ------------------------------------------------------------------------------

// The manifest's three lines: program number, major and minor version.
QByteArray ManifestContent();

struct TManifestCheck {
    enum TVerdict {
        Accept, // also without a program number: then nothing is checked
        OtherProgram,
        NewerMajor,
        NewerMinor, // usable after asking
    };
    TVerdict Verdict = Accept;
    int Major = 0;
    int Minor = 0;
};
// Judges the manifest's "name=value" lines against this program.
TManifestCheck CheckManifest(const QStringList& lines);

// --- the automatic backup's schedule ----------------------------------------------------------

// Whole days since the last automatic backup, rounded to the nearest (halves to even).
int DaysSinceAutoBackup(const TAutoBackupSettings& settings, const QDateTime& now);
// Moment: bit n stands for Aktiviert n (2 at start, 4 at the end). Due when the moment's bit
// is set and more than Intervall days passed since Datum.
bool AutoBackupDue(const TAutoBackupSettings& settings, int moment, const QDateTime& now);
// The reminder of DlgAutoSave.
QString AutoBackupReminder(const TAutoBackupSettings& settings, const QDateTime& now);
// Writes the automatic settings (the folder only when it did not come from "/SAVE=").
void SaveAutoBackupSettings(TMemIniFile& ini);

// Moves generation k-1 to k for k = n .. 1, the oldest (n) deleted first.
void RotateGenerations(const QString& folder, int generations);

// --- the list of manual backups ------------------------------------------------------------------

struct TManualBackup {
    QString Datei;
    QDateTime Datum;
};
// The program's list, newest first, at most four entries.
QList<TManualBackup>& ManualBackups();
void LoadManualBackupList(const TMemIniFile& ini);
void SaveManualBackupList(TMemIniFile& ini);
// Puts the file first with the time given (each file once, four at most) and saves the list.
void AddManualBackup(TMemIniFile& ini, const QString& fileName, const QDateTime& now);
// Entry 1..4 as stored; "-" and an invalid date for none.
QString ReadManualBackupFile(const TMemIniFile& ini, int number);
QDateTime ReadManualBackupDate(const TMemIniFile& ini, int number);

inline const QString BackupSection = QStringLiteral("Datensicherung");
int ReadBackupCompression(const TMemIniFile& ini);
void WriteBackupCompression(TMemIniFile& ini, int level);

// --- the restore list ------------------------------------------------------------------------------

struct TRestoreItem {
    QString File;
    QDateTime Date;
    // "dd.MM.yyyy hh:mm" and the file name.
    QString Text() const;
    QString DateText() const;
};
// The manual backups that exist and lie outside the automatic folder, and the archives of the
// automatic folder; newest first, each once.
QList<TRestoreItem> BuildRestoreList(const QList<TManualBackup>& manual, const QString& autoFolder);
// Adds a file with its own date; answers the new item's position (-1 when it cannot be read).
int AddRestoreItem(QList<TRestoreItem>& items, const QString& file);

// --- writing and restoring -------------------------------------------------------------------------

// What the operations show while they run (the backup progress window).
class TBackupProgressView {
public:
    virtual ~TBackupProgressView() = default;
    virtual void ShowBackup(const QString& archiveName) = 0;
    virtual void ShowRestore(const QString& archiveName) = 0;
    virtual void HideProgress() = 0;
    virtual void StartAnimation() = 0;
    // The file in work and the percentage of the whole operation.
    virtual void Progress(const QString& fileName, int percent) = 0;
};

enum TRestoreParts { rpData = 1, rpOptions = 2, rpAll = 3 };

class TBackupService {
public:
    explicit TBackupService(TBackupProgressView* view = nullptr);

    // The files a backup takes after the manifest (default: CollectBackupFiles).
    std::function<void(QStringList&)> CollectFiles;
    // The data folder that data are restored into, ending with "/".
    QString RestoreTargetFolder;

    // Writes the archive through its temporary file and puts it in the target's place; the
    // options reach the disk first so that the archive holds this run's settings. Files the
    // archive cannot take (a name too long, unreadable) are left out and named afterwards.
    // False when aborted, or, with a message that names the file and the reason, when the
    // archive could not be written or take the target's place; the old target then stays and
    // the temporary file goes. Never raises.
    bool WriteBackupArchive(const QString& archiveName, const QString& shownName, int compression);
    // The backup folder (made on first use), generation 0, rotation, success message, Datum and
    // the settings. False when the archive could not be written.
    bool RunAutoBackup(const QDateTime& now = QDateTime::currentDateTime());
    // Checks the manifest, then restores the parts asked for. False when stopped or failed.
    bool RestoreBackup(const QString& archiveName, int parts);

    // Runs once the archive is written, before its size is checked and it takes the target's
    // place (tests damage it there).
    std::function<void(const QString& temporaryArchive)> OnArchiveWritten;

    bool Aborted() const { return m_aborted; }
    void Abort() { m_aborted = true; }
    // Why the last backup failed: the archive and the reason; empty after a success.
    const QString& LastError() const { return m_lastError; }
    // The files the last backup left out, each with its reason.
    const QStringList& NotSaved() const { return m_notSaved; }
    // Data entries of the last restore that lay outside the four data folders.
    const QStringList& SkippedEntries() const { return m_skipped; }

private:
    static QStringList DropUnsavableFiles(QStringList& files);
    bool WriteTemporaryArchive(const QString& temporary, int compression, QString& currentFile);
    bool Fail(const QString& archiveName, const QString& reason);
    bool CheckArchiveManifest(const QString& archiveName, bool& hasManifest);
    void RestoreOptionsFile(const QString& archiveName, int entry);
    struct TStagedFiles {
        QString Target; // the data folder, ending with "/"
        std::unique_ptr<QTemporaryDir> Folder; // none when no data file is restored
    };
    TStagedFiles StageDataFiles(const QString& archiveName, int firstEntry);
    void PlaceStagedFiles(const TStagedFiles& staged);

    TBackupProgressView* m_view;
    bool m_aborted = false;
    QStringList m_skipped;
    bool m_replacedSome = false; // a restore has begun to replace files
    QString m_lastError;
    QStringList m_notSaved;
};

// The success message "Die %s der Datenbank wurde erfolgreich beendet!".
void ShowBackupSuccess(const QString& what);
