/*
 * Writes the program's data and settings into one archive and brings them back from it. A backup
 * collects the files behind a small manifest, compresses them under a temporary name, compares the
 * size and then replaces the target; the automatic backup adds numbered generations. A restore
 * checks the manifest, unpacks the data beside its destination, replaces the settings and puts the
 * data in place last. The abort flag and the lists of left-out files live in the service and are
 * reset when a run starts. Free functions keep the schedule, the manual list and the restore list.
 */
#include "app/backup_service.h"

#include "app/backup_messages.h"
#include "app/data_folder_setup.h"
#include "app/folder_paths.h"
#include "app/optionen.h"
#include "app/product.h"
#include "base/archive.h"
#include "base/settings_storage.h"
#include "platform/filer/file_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

namespace {

const QString KeyDatei = QStringLiteral("Datei");
const QString KeyDatum = QStringLiteral("Datum");
const QString KeyPfad = QStringLiteral("Pfad");
// CheckArchiveManifest recognises the manifest by this name, so with another name here existing
// archives would count as having none.
const QString ManifestName = QStringLiteral("Backup.txt");
// A settings entry of this name is a registry export and takes the import route in
// RestoreOptionsFile; other names are read as an options file.
const QString LegacySettingsName = QStringLiteral("Reg2.txt");

QString ManualSection(int number)
{
    return BackupSection + QStringLiteral("\\Manuell") + QString::number(number);
}

QString Abbrev()
{
    return QString::fromLatin1(BackupAbbrev);
}

// Out-of-range numbers are pulled to the nearest end first, so 7 gives colMax and -1 gives
// colNone.
TCompressionLevel LevelOf(int compression)
{
    switch (std::clamp(compression, 0, 3)) {
    case 0:
        return TCompressionLevel::colNone;
    case 1:
        return TCompressionLevel::colFastest;
    case 2:
        return TCompressionLevel::colDefault;
    default:
        return TCompressionLevel::colMax;
    }
}

// A stored path split at either separator.
QStringList StoredParts(const QString& stored)
{
    // Both separators are handled by hand, so an archive written on Windows splits the same way
    // elsewhere: "X\Daten\a.dat" and "X/Daten/a.dat" both give X, Daten, a.dat.
    QString path = stored;
    path.replace(u'\\', u'/');
    return path.split(u'/');
}

QString StoredFileName(const QString& stored)
{
    // split returns at least one part, so constLast has an element even for an empty path. A path
    // ending in a separator gives an empty name, which IsPlainName refuses.
    return StoredParts(stored).constLast();
}

// A name that stays one entry of its folder.
bool IsPlainName(const QString& name)
{
    const bool drive = name.size() == 2 && name[0].isLetter() && name[1] == u':';
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !drive
        && !name.contains(QChar(0));
}

// The data folder a stored path came from (its last folder), as this program names it; empty
// when it is none of the four.
QString DataFolderOf(const QString& stored)
{
    const QStringList parts = StoredParts(stored);
    if (parts.size() < 2)
        return QString();
    // The last part is the file, the one before it the folder. The spelling from the list is
    // returned, not the stored one, so "DATEN\a.dat" lands in "Daten" even where the file system
    // tells upper and lower case apart.
    const QString& folder = parts.at(parts.size() - 2);
    for (const QString& known : BackupDataFolders()) {
        if (folder.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    }
    return QString();
}

// Keeps the progress window's hiding on every way out.
class THideProgress {
public:
    explicit THideProgress(TBackupProgressView* view)
        : m_view(view)
    {
    }
    ~THideProgress()
    {
        // The view is optional and not owned. Failure paths hide the window themselves before a
        // message and this runs again afterwards, so HideProgress must bear being called twice.
        if (m_view)
            m_view->HideProgress();
    }
    THideProgress(const THideProgress&) = delete;
    THideProgress& operator=(const THideProgress&) = delete;

private:
    TBackupProgressView* m_view;
};

// A folder of its own for the operation, readable by the user alone.
std::unique_ptr<QTemporaryDir> PrivateTemporaryFolder()
{
    // The folder and its contents are deleted when the returned pointer goes, so a caller has to
    // hold it for as long as it uses a file inside.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/gat-backup-XXXXXX"));
    if (!folder->isValid())
        throw Exception(QStringLiteral("Es konnte kein temporärer Ordner angelegt werden: %1")
                            .arg(folder->errorString()));
    // The rights are set before the folder is handed out, and so before a manifest or settings
    // file is put into it.
    QFile::setPermissions(
        folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace

const QStringList& BackupDataFolders()
{
    // Serves as the list of permitted destinations in DataFolderOf and as the order of work in
    // PlaceStagedFiles; a folder added here is restored without further changes there.
    static const QStringList folders = { QStringLiteral("Daten"), QStringLiteral("Bilder"),
        QStringLiteral("Grafik"), QStringLiteral("Layouts") };
    return folders;
}

// Generation 0 is the place where a new automatic backup is first written; 1 is the newest
// finished one and higher numbers are older. Folder "/b" and generation 2 give "/b/Backup_2."
// followed by the suffix.
QString GenerationFileName(const QString& folder, int generation)
{
    return QStringLiteral("%1Backup_%2.").arg(WithSlash(folder)).arg(generation) + Abbrev();
}

// Stays in the target's folder, so the finished archive can take the target's place on the same
// disk. "/b/Backup_0.x" becomes "/b/Backup_0.~fk"; a leading dot does not count as the start of a
// suffix, so ".x" becomes ".x.~fk".
QString TemporaryArchiveName(const QString& target)
{
    const QFileInfo info(target);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    return WithSlash(info.path()) + base + QStringLiteral(".~fk");
}

// ---------------------------------------------------------------------------------- manifest

QByteArray ManifestContent()
{
    return QStringLiteral("Programm=%1\r\nMajor=%2\r\nMinor=%3\r\n")
        .arg(BackupProgramNumber)
        .arg(VersionMajor)
        .arg(VersionMinor)
        .toLatin1();
}

TManifestCheck CheckManifest(const QStringList& lines)
{
    QHash<QString, int> values;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Lines without a key before the equals sign are passed over. Keys are compared without
        // regard to case, trimming also removes the carriage return, a repeated key takes its last
        // value and text that is no number counts as 0.
        if (eq > 0)
            values.insert(line.left(eq).trimmed().toCaseFolded(), line.mid(eq + 1).trimmed().toInt());
    }
    TManifestCheck check;
    check.Major = values.value(QStringLiteral("major"));
    check.Minor = values.value(QStringLiteral("minor"));
    const int program = values.value(QStringLiteral("programm"));
    // A missing or unreadable program number leaves the verdict at its initial value, so the
    // version numbers are not judged.
    if (program == 0)
        return check;
    if (program != BackupProgramNumber)
        check.Verdict = TManifestCheck::OtherProgram;
    else if (check.Major > 0 && check.Major > VersionMajor)
        check.Verdict = TManifestCheck::NewerMajor;
    else if (check.Major == VersionMajor && check.Minor > VersionMinor)
        check.Verdict = TManifestCheck::NewerMinor;
    return check;
}

// ---------------------------------------------------------------------------------- schedule

int DaysSinceAutoBackup(const TAutoBackupSettings& settings, const QDateTime& now)
{
    // With no valid date an early fixed day takes its place, which gives tens of thousands of days
    // and so makes a backup overdue for ordinary intervals.
    const QDateTime last
        = settings.Datum.isValid() ? settings.Datum : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // Rounds to the nearest whole day instead of cutting off: 30 hours count as 1 day, 40 hours as
    // 2.
    return int(std::nearbyint(double(last.msecsTo(now)) / 86400000.0));
}

bool AutoBackupDue(const TAutoBackupSettings& settings, int moment, const QDateTime& now)
{
    // moment is a set of bits and Aktiviert the number of the bit to test: Aktiviert 1 matches a
    // moment of 2 or 3 but not 1. The range check keeps the shift defined for an int and turns
    // values such as -1 into "not due".
    if (settings.Aktiviert < 0 || settings.Aktiviert > 30 || ((moment >> settings.Aktiviert) & 1) == 0)
        return false;
    // The interval must be exceeded, not just reached. With Intervall 1 the rounded distance has
    // to be 2, which happens from 36 hours on.
    return DaysSinceAutoBackup(settings, now) > settings.Intervall;
}

QString AutoBackupReminder(const TAutoBackupSettings& settings, const QDateTime& now)
{
    const int days = DaysSinceAutoBackup(settings, now);
    QString text;
    // A date more than 365 days back is worded like no backup at all, so the sentence with the day
    // count appears for at most 365 days.
    if (!settings.Datum.isValid() || days > 365)
        text = QStringLiteral("Bisher ist noch keine automatische\nDatensicherung durchgeführt worden.");
    else
        text = QStringLiteral("Seit der letzten automatischen Datensicherung\nam %1 sind %2 Tage vergangen.")
                   .arg(settings.Datum.toString(QStringLiteral("dd.MM.yyyy 'um' HH:mm 'Uhr'")))
                   .arg(days);
    return text + QStringLiteral("\n\nEs wird empfohlen, die Datensicherung\njetzt durchzuführen.");
}

void SaveAutoBackupSettings(TMemIniFile& ini)
{
    const TAutoBackupSettings& s = AutoBackupSettings();
    ini.WriteInteger(AutoBackupSection, QStringLiteral("Aktiviert"), s.Aktiviert);
    // A folder marked PfadFromSwitch is not written, so the folder already stored in the options
    // stays as it was.
    if (!s.PfadFromSwitch)
        ini.WriteString(AutoBackupSection, KeyPfad, s.Pfad);
    ini.WriteInteger(AutoBackupSection, QStringLiteral("Generationen"), s.Generationen);
    ini.WriteInteger(AutoBackupSection, QStringLiteral("Intervall"), s.Intervall);
    // A missing date is stored as a missing key. Leaving the old key in place would bring a date
    // back that the settings no longer hold.
    if (s.Datum.isValid())
        ini.WriteDateTime(AutoBackupSection, KeyDatum, s.Datum);
    else
        ini.DeleteKey(AutoBackupSection, KeyDatum);
}

void RotateGenerations(const QString& folder, int generations)
{
    // Works from the oldest down, because QFile::rename does not overwrite and each number must be
    // free before the next file moves up. With 3 generations: 3 is deleted, 2 becomes 3, 1 becomes
    // 2 and 0 becomes 1. A missing number is just a rename that does nothing.
    for (int k = generations; k >= 1; --k) {
        if (k == generations)
            QFile::remove(GenerationFileName(folder, k));
        QFile::rename(GenerationFileName(folder, k - 1), GenerationFileName(folder, k));
    }
}

// ---------------------------------------------------------------------------------- manual list

QList<TManualBackup>& ManualBackups()
{
    // The one list in memory that the load, save and add functions share; the reference lets them
    // change it directly.
    static QList<TManualBackup> list;
    return list;
}

QString ReadManualBackupFile(const TMemIniFile& ini, int number)
{
    // "-" marks a section without an entry, and LoadManualBackupList relies on exactly this
    // default to skip it.
    return ini.ReadString(ManualSection(number), KeyDatei, QStringLiteral("-"));
}

QDateTime ReadManualBackupDate(const TMemIniFile& ini, int number)
{
    return ini.ReadDateTime(ManualSection(number), KeyDatum, QDateTime());
}

void LoadManualBackupList(const TMemIniFile& ini)
{
    QList<TManualBackup>& list = ManualBackups();
    list.clear();
    // Gaps close up while loading: entries in sections 1 and 3 become list positions 1 and 2, and
    // the next save writes them there and erases section 3.
    for (int n = 1; n <= MaxManualBackups; ++n) {
        const QString file = ReadManualBackupFile(ini, n);
        if (file != QLatin1String("-"))
            list.append({ file, ReadManualBackupDate(ini, n) });
    }
}

void SaveManualBackupList(TMemIniFile& ini)
{
    const QList<TManualBackup>& list = ManualBackups();
    for (int n = 1; n <= MaxManualBackups; ++n) {
        // Sections beyond the end of the list are erased; otherwise entries dropped from the list
        // would return with the next load.
        if (n > list.size()) {
            ini.EraseSection(ManualSection(n));
            continue;
        }
        const TManualBackup& entry = list.at(n - 1);
        ini.WriteString(ManualSection(n), KeyDatei, entry.Datei);
        ini.WriteDateTime(ManualSection(n), KeyDatum, entry.Datum);
    }
}

void AddManualBackup(TMemIniFile& ini, const QString& fileName, const QDateTime& now)
{
    // The new backup goes first, and an older entry with the same file name is dropped so that the
    // file is listed once: adding b to a, b, c gives b, a, c. Once the limit is reached, the
    // oldest positions fall away.
    QList<TManualBackup> list { { fileName, now } };
    for (const TManualBackup& entry : std::as_const(ManualBackups())) {
        if (list.size() < MaxManualBackups && entry.Datei != fileName)
            list.append(entry);
    }
    // Assigned after the loop, since the loop still reads the old list.
    ManualBackups() = list;
    SaveManualBackupList(ini);
}

int ReadBackupCompression(const TMemIniFile& ini)
{
    // A missing key counts as 2, which LevelOf maps to colDefault; a stored 9 is read as 3.
    return std::clamp(ini.ReadInteger(BackupSection, QStringLiteral("Kompression"), 2), 0, 3);
}

void WriteBackupCompression(TMemIniFile& ini, int level)
{
    ini.WriteInteger(BackupSection, QStringLiteral("Kompression"), level);
}

// ---------------------------------------------------------------------------------- restore list

QString TRestoreItem::DateText() const
{
    return Date.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

QString TRestoreItem::Text() const
{
    return DateText() + u' ' + File;
}

namespace {

QString SortKey(const TRestoreItem& item)
{
    // With the year first, text order is date order, down to the minute. The visible text follows,
    // so different files of the same minute keep separate keys, while the same file with the same
    // minute counts as a duplicate. An entry without a date has a key that begins with a space and
    // sorts to the end.
    return item.Date.toString(QStringLiteral("yyyyMMddhhmm")) + item.Text();
}

// Newest first, each item once.
void SortRestoreItems(QList<TRestoreItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
        [](const TRestoreItem& a, const TRestoreItem& b) { return SortKey(a) > SortKey(b); });
    // std::unique compares neighbours only, so it depends on the sort before it to bring equal
    // keys together.
    items.erase(std::unique(items.begin(), items.end(),
                    [](const TRestoreItem& a, const TRestoreItem& b) { return SortKey(a) == SortKey(b); }),
        items.end());
}

} // namespace

QList<TRestoreItem> BuildRestoreList(const QList<TManualBackup>& manual, const QString& autoFolder)
{
    QList<TRestoreItem> items;
    const QString autoPath = WithSlash(autoFolder);
    // Manual entries whose file is gone are left out of this result but stay in the manual list,
    // so they show up again once a removable disk is back.
    for (const TManualBackup& entry : manual) {
        const QFileInfo info(entry.Datei);
        if (!info.isFile())
            continue;
        // Files in the automatic folder are found by the scan below, with their own modification
        // time; taking them from the manual list as well could list one file twice under two
        // dates.
        if (WithSlash(info.absolutePath()).compare(autoPath, Qt::CaseInsensitive) == 0)
            continue;
        items.append({ entry.Datei, entry.Datum });
    }
    if (!autoFolder.isEmpty()) {
        const QDir dir(autoFolder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (info.suffix().compare(Abbrev(), Qt::CaseInsensitive) == 0)
                items.append({ info.absoluteFilePath(), info.lastModified() });
        }
    }
    SortRestoreItems(items);
    return items;
}

int AddRestoreItem(QList<TRestoreItem>& items, const QString& file)
{
    // Opening the file, not just looking for it, also refuses one that exists but cannot be read.
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
        return -1;
    const TRestoreItem item { file, QFileInfo(file).lastModified() };
    items.append(item);
    SortRestoreItems(items);
    // Sorting has moved the item and may have merged it with an equal one, so its position is
    // looked up by key. The result is the index in the sorted list.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (SortKey(items.at(i)) == SortKey(item))
            return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------------- service

void ShowBackupSuccess(const QString& what)
{
    RunBackupMessage(QStringLiteral("MsgErfolg"), { what });
}

TBackupService::TBackupService(TBackupProgressView* view)
    : CollectFiles(&CollectBackupFiles)
    , m_view(view)
{
}

// Files the archive could not take (a name too long for it, a file that cannot be read) are
// left out and named afterwards; the rest is saved.
QStringList TBackupService::DropUnsavableFiles(QStringList& files)
{
    QStringList notSaved;
    QStringList kept;
    for (const QString& line : std::as_const(files)) {
        // The path is the part before the first semicolon; the rest of the line is kept for the
        // archive, so the whole line goes into kept.
        const QString path = line.section(u';', 0, 0);
        // Called for its exception alone: a path the archive cannot name raises here, for this one
        // file, instead of ending the whole backup later.
        try {
            StoredNameFor(path);
        } catch (const Exception& e) {
            notSaved.append(QStringLiteral("%1: %2").arg(path, e.Message()));
            continue;
        }
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            notSaved.append(QStringLiteral("%1: Die Datei kann nicht gelesen werden (%2).")
                                .arg(path, FileErrorCause(probe, errno)));
            continue;
        }
        kept.append(line);
    }
    files = kept;
    return notSaved;
}

namespace {

// A sentence with the cause of a failed file operation after it, where there is one.
QString WithCause(const QString& sentence, const QString& cause)
{
    if (cause.isEmpty())
        return sentence + QLatin1Char('.');
    return sentence + QStringLiteral(": ") + cause;
}

// The archive's own failures in the user's words.
QString BackupFailureReason(const std::exception& failure)
{
    // dynamic_cast also accepts derived types, so the particular failures are tested before the
    // general Exception; moved up, that test would answer for them with its own message.
    if (dynamic_cast<const EVCDiskFull*>(&failure) || dynamic_cast<const EVCFHCannotWriteHeaders*>(&failure))
        return FileErrorCause(ENOSPC); // the program's one wording of a full disk
    if (const auto* e = dynamic_cast<const EVCCouldNotOpenFile*>(&failure))
        return QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(e->FileName());
    if (const auto* e = dynamic_cast<const EVCCouldNotCreateFile*>(&failure))
        return WithCause(
            QStringLiteral("Die Datei „%1“ kann nicht angelegt oder geschrieben werden").arg(e->FileName()),
            e->Cause());
    if (const auto* e = dynamic_cast<const EVCWrongDecompressedSize*>(&failure))
        return QStringLiteral(
            "Die entpackte Datei „%1“ hat nicht die gespeicherte Größe; die Sicherungs-Datei "
            "ist beschädigt.")
            .arg(e->FileName());
    if (dynamic_cast<const EVCFH*>(&failure))
        return QStringLiteral("Das Inhaltsverzeichnis der Sicherungs-Datei ist beschädigt, oder es ist keine "
                              "Sicherungs-Datei.");
    if (const auto* e = dynamic_cast<const EVCCannotCreateTemp*>(&failure))
        return WithCause(QStringLiteral("Es kann keine temporäre Datei angelegt werden"), e->Cause());
    if (const auto* e = dynamic_cast<const Exception*>(&failure))
        return e->Message();
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.");
    return QString::fromLocal8Bit(failure.what());
}

} // namespace

bool TBackupService::Fail(const QString& archiveName, const QString& reason)
{
    // Records the error for later and shows it at once, with the progress window hidden first. The
    // constant false lets callers fail in a single return statement.
    m_lastError = QStringLiteral("„%1“: %2").arg(archiveName, reason);
    if (m_view)
        m_view->HideProgress();
    RunBackupMessage(QStringLiteral("MsgBackupWriteError"), { archiveName, reason });
    return false;
}

// A link names where the archive belongs (a stick, a share): it is written there and the link
// stays. The folder it points into is never made: a stick that is away is no folder to fill.
QString ArchiveTarget(const QString& archiveName)
{
    const QFileInfo info(archiveName);
    return info.isSymLink() ? info.symLinkTarget() : archiveName;
}

// Resolves a link, writes a temporary archive and replaces the target as the last step.
// archiveName is the file written and named in errors, shownName the one in the progress window:
// the automatic backup writes generation 0 but shows 1.
bool TBackupService::WriteBackupArchive(const QString& archiveName, const QString& shownName, int compression)
{
    m_aborted = false;
    m_lastError.clear();
    m_notSaved.clear();
    const QString target = ArchiveTarget(archiveName);
    // ArchiveTarget returns a plain name unchanged, so a difference means a link, and the missing
    // folder is reported before any work starts.
    if (target != archiveName && !QFileInfo(QFileInfo(target).absolutePath()).isDir())
        return Fail(archiveName, FileErrorCause(ENOENT));
    const QString temporary = TemporaryArchiveName(target);
    // Filled when the archive starts a file and cleared when it is done. It lives outside the try
    // block, so after a failure it still names the file being added, or is empty if the failure
    // lay elsewhere.
    QString currentFile;
    bool written = false;
    {
        THideProgress hide(m_view);
        if (m_view) {
            m_view->ShowBackup(shownName);
            m_view->StartAnimation();
        }
        try {
            written = WriteTemporaryArchive(temporary, compression, currentFile);
        } catch (const std::exception& failure) {
            QFile::remove(temporary);
            QString reason = BackupFailureReason(failure);
            if (!currentFile.isEmpty())
                reason += QStringLiteral("\n(beim Sichern von „%1“)").arg(currentFile);
            return Fail(archiveName, reason);
        }
    }
    // A cancelled run ends here without a message; WriteTemporaryArchive has already removed its
    // file and set the error text.
    if (!written)
        return false;
    QString error;
    // Up to this point the previous archive is untouched, which is what the text of
    // MsgBackupWriteError promises the user.
    if (!ReplaceFile(temporary, target, error)) {
        QFile::remove(temporary);
        return Fail(archiveName, error);
    }
    if (!m_notSaved.isEmpty())
        RunBackupMessage(QStringLiteral("MsgBackupSkipped"), { m_notSaved.join(u'\n') });
    return true;
}

// Returns true for a complete archive and false for a cancelled one; failures leave as exceptions,
// which WriteBackupArchive turns into a message.
bool TBackupService::WriteTemporaryArchive(const QString& temporary, int compression, QString& currentFile)
{
    // This run's settings belong in the archive, not those of the last start.
    if (TMyMemIniFile* ini = OptionsFile()) {
        // SaveOptions comes first and UpdateFile then writes the result to disk, because the
        // archive reads the files from there.
        SaveOptions();
        ini->UpdateFile();
    }
    // Has to live until Compress has run, since the manifest inside is read only then.
    const auto manifestFolder = PrivateTemporaryFolder();
    const QString manifest = manifestFolder->filePath(ManifestName);
    {
        QString cause;
        if (!WriteFileWhole(manifest, ManifestContent(), &cause))
            throw Exception(
                QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2").arg(manifest, cause));
    }
    // The manifest must be entry 0, where CheckArchiveManifest looks for it. RestoreBackup expects
    // the settings right behind it, so CollectFiles has to append them first.
    QStringList files { manifest };
    if (CollectFiles)
        CollectFiles(files);
    m_notSaved = DropUnsavableFiles(files);

    QFile::remove(temporary);
    TVaroCompress archive;
    archive.FileSuffix = Abbrev();
    archive.CompressionLevel = LevelOf(compression);
    archive.SetCompressedFile(temporary);
    archive.SetFilesToProcess(files);
    archive.OnBeforeAdding = [&currentFile](TVaroCompress&, const TlzhFileStats& stats) {
        currentFile = stats.Header.SourcePath;
    };
    archive.OnAfterAdding = [&currentFile](TVaroCompress&, const TlzhFileStats&) { currentFile.clear(); };
    archive.OnStatus = [this](TVaroCompress& sender, const TlzhFileStats& stats) {
        if (m_view)
            m_view->Progress(stats.FileName, stats.TotalPercent);
        // Cancelling runs both ways: a set flag stops the archive here, and OnAborted sets the
        // flag when the archive stops by itself. It is tested after Progress, so a cancel during
        // that call counts at once.
        if (m_aborted)
            sender.Abort = true;
    };
    archive.OnAborted = [this](TVaroCompress&) { m_aborted = true; };
    archive.Compress(false);
    // Runs before the size is compared, so a change of length made by the hook is still noticed.
    if (OnArchiveWritten)
        OnArchiveWritten(temporary);
    if (m_aborted) {
        QFile::remove(temporary);
        m_lastError = QStringLiteral("Die Datensicherung wurde abgebrochen.");
        return false;
    }
    const qint64 size = QFileInfo(temporary).size();
    // The size on disk has to equal what the archive counted: 5000 bytes written but 4096 found is
    // a failure, raised before the previous backup is replaced.
    if (size != archive.ArchiveSize()) {
        QFile::remove(temporary);
        throw Exception(QStringLiteral("Die geschriebene Datei ist %1 Byte groß, erwartet waren %2 Byte; "
                                       "sie wurde verworfen.")
                            .arg(size)
                            .arg(archive.ArchiveSize()));
    }
    return true;
}

bool TBackupService::RunAutoBackup(const QDateTime& now)
{
    TAutoBackupSettings& s = AutoBackupSettings();
    // The folder the user set (or the default) is made on first use.
    if (!QDir().mkpath(s.Pfad)) {
        return Fail(GenerationFileName(s.Pfad, 1),
            QStringLiteral("Das Verzeichnis „%1“ kann nicht angelegt werden.").arg(WithoutSlash(s.Pfad)));
    }
    // The new archive goes to generation 0 first, so a failed or cancelled run leaves the numbered
    // generations as they were.
    if (!WriteBackupArchive(
            GenerationFileName(s.Pfad, 0), GenerationFileName(s.Pfad, 1), AutoBackupCompression))
        return false;
    // At least one generation is kept: with 0 the rotation would do nothing, and the next run
    // would write over the new backup at number 0.
    RotateGenerations(s.Pfad, std::max(1, s.Generationen));
    ShowBackupSuccess(QStringLiteral("Automatische Sicherung"));
    // The date moves on only after success, so after a failure the backup remains due.
    s.Datum = now;
    if (TMyMemIniFile* ini = OptionsFile())
        SaveAutoBackupSettings(*ini);
    return true;
}

bool TBackupService::RestoreBackup(const QString& archiveName, int parts)
{
    m_aborted = false;
    m_skipped.clear();
    m_replacedSome = false;
    {
        THideProgress hide(m_view);
        if (m_view) {
            m_view->ShowRestore(archiveName);
            m_view->StartAnimation();
        }
        try {
            bool hasManifest = false;
            if (!CheckArchiveManifest(archiveName, hasManifest))
                return false;
            // With a manifest the settings are entry 1 and the data starts at 2; without one they
            // are entry 0 and the data starts at 1.
            const int settingsEntry = hasManifest ? 1 : 0;
            // Nothing is replaced before every part came out of the archive whole: a damaged
            // archive or a full disk leaves the data and the settings as they were.
            TStagedFiles staged;
            if (parts & rpData)
                staged = StageDataFiles(archiveName, settingsEntry + 1);
            if (!m_aborted && (parts & rpOptions))
                RestoreOptionsFile(archiveName, settingsEntry);
            // staged removes its temporary folder when it goes out of scope, so after an abort the
            // unpacked files vanish without having touched the data.
            if (!m_aborted)
                PlaceStagedFiles(staged);
        } catch (const std::exception& failure) {
            m_aborted = true;
            if (m_view)
                m_view->HideProgress();
            QString reason = BackupFailureReason(failure);
            // The flag is raised just before the first replacement, so the reassuring sentence is
            // left out as soon as something may have changed.
            if (!m_replacedSome)
                reason += QStringLiteral(
                    "\nEs wurde nichts ersetzt: Ihre Daten und Einstellungen sind unverändert.");
            RunBackupMessage(QStringLiteral("MsgRestoreError"), { archiveName, reason });
            return false;
        }
    }
    if (!m_skipped.isEmpty())
        RunBackupMessage(QStringLiteral("MsgRestoreSkipped"), { m_skipped.join(u'\n') });
    if (m_aborted)
        return false;
    ShowBackupSuccess(QStringLiteral("Wiederherstellung"));
    return true;
}

// Returns false when the restore must stop and the user has already been told or has declined. An
// archive without a manifest is accepted, with hasManifest false so that the caller counts its
// entries differently.
bool TBackupService::CheckArchiveManifest(const QString& archiveName, bool& hasManifest)
{
    TVaroCompress archive;
    archive.FileSuffix = Abbrev();
    archive.SetCompressedFile(archiveName);
    hasManifest = false;
    if (archive.GetFileCount() == 0)
        return true;
    TlzhFileStats stats;
    archive.GetFileStats(0, stats);
    if (!stats.Header.FileName.endsWith(ManifestName, Qt::CaseInsensitive))
        return true;
    hasManifest = true;

    const auto folder = PrivateTemporaryFolder();
    const QString manifest = folder->filePath(ManifestName);
    QStringList lines;
    try {
        archive.ExtractDirectory = folder->path();
        archive.PathLevels = 0;
        // The name is fixed here, whatever the archive calls the entry, so the file lands where it
        // is opened next.
        archive.OnBeforeExtracting
            = [](TVaroCompress& sender, const TlzhFileStats&) { sender.TargetName = ManifestName; };
        archive.Extract(0, 1);
        QFile file(manifest);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(FileErrorCause(file, errno));
        // Reading is capped at 4096 bytes, so an oversized entry does not fill memory; the
        // manifest written here is three short lines.
        lines = QString::fromLatin1(file.read(4096)).split(u'\n');
    } catch (const Exception& e) {
        m_aborted = true;
        if (m_view)
            m_view->HideProgress();
        RunBackupMessage(QStringLiteral("MsgRestoreError"), { manifest, e.Message() });
        return false;
    }

    const TManifestCheck check = CheckManifest(lines);
    const QString version = QStringLiteral("%1").arg(check.Minor, 2, 10, QLatin1Char('0'));
    switch (check.Verdict) {
    case TManifestCheck::Accept:
        break;
    case TManifestCheck::OtherProgram:
        if (m_view)
            m_view->HideProgress();
        RunBackupMessage(QStringLiteral("MsgProgIdentError"));
        m_aborted = true;
        break;
    case TManifestCheck::NewerMajor:
        if (m_view)
            m_view->HideProgress();
        RunBackupMessage(QStringLiteral("MsgMajorError"), { QString::number(check.Major), version });
        m_aborted = true;
        break;
    case TManifestCheck::NewerMinor:
        if (m_view)
            m_view->HideProgress();
        // The one verdict that can go on. The window was hidden for the question, so it is brought
        // back when the user agrees.
        if (RunBackupMessage(QStringLiteral("DlgMinorError"), { QString::number(check.Major), version })
                .Button
            != mrYes)
            m_aborted = true;
        else if (m_view)
            m_view->ShowRestore(archiveName);
        break;
    }
    return !m_aborted;
}

// The settings entry goes into a private folder under a name of ours; it must read as an
// options file before it replaces ours in one step. The data folder, the automatic backup's
// folder and date and the manual list stay as they are on this computer.
void TBackupService::RestoreOptionsFile(const QString& archiveName, int entry)
{
    TMyMemIniFile* options = OptionsFile();
    if (!options)
        return;
    TVaroCompress archive;
    archive.FileSuffix = Abbrev();
    archive.SetCompressedFile(archiveName);
    // An archive that ends before the settings entry has no settings to restore, which is not an
    // error.
    if (entry >= archive.GetFileCount())
        return;
    TlzhFileStats stats;
    archive.GetFileStats(entry, stats);
    const bool legacy
        = StoredFileName(stats.Header.FileName).compare(LegacySettingsName, Qt::CaseInsensitive) == 0;

    const auto folder = PrivateTemporaryFolder();
    const QString restored = folder->filePath(legacy ? LegacySettingsName : QStringLiteral("Optionen.opt"));
    archive.ExtractDirectory = folder->path();
    archive.PathLevels = 0;
    archive.OnBeforeExtracting = [&](TVaroCompress& sender, const TlzhFileStats&) {
        sender.TargetName = QFileInfo(restored).fileName();
    };
    archive.OnStatus = [this](TVaroCompress&, const TlzhFileStats& s) {
        if (m_view)
            m_view->Progress(s.FileName, s.TotalPercent);
    };
    archive.Extract(entry, 1);

    // Refreshes the shared list from the current options before they are replaced, because
    // keepLocalValues writes that list into the restored settings.
    LoadManualBackupList(*options);
    const QString rootPath = Options().RootPath;
    // Presence is remembered apart from the value. A key absent on this computer must be deleted
    // from the restored settings, or the archive's date would pass for a backup made here.
    const bool hadPfad = options->ValueExists(AutoBackupSection, KeyPfad);
    const QString pfad = options->ReadString(AutoBackupSection, KeyPfad, QString());
    const bool hadDatum = options->ValueExists(AutoBackupSection, KeyDatum);
    const QString datum = options->ReadString(AutoBackupSection, KeyDatum, QString());
    // Puts this computer's values over the restored ones, in the live options after a registry
    // import and in a separate copy otherwise.
    auto keepLocalValues = [&](TMemIniFile& ini) {
        SaveManualBackupList(ini);
        if (rootPath.isEmpty())
            ini.DeleteKey(QStringLiteral("Main"), QStringLiteral("RootPath"));
        else
            ini.WriteString(QStringLiteral("Main"), QStringLiteral("RootPath"), rootPath);
        if (hadPfad)
            ini.WriteString(AutoBackupSection, KeyPfad, pfad);
        else
            ini.DeleteKey(AutoBackupSection, KeyPfad);
        if (hadDatum)
            ini.WriteString(AutoBackupSection, KeyDatum, datum);
        else
            ini.DeleteKey(AutoBackupSection, KeyDatum);
    };

    // Raised before the import, which changes settings step by step, so a failure halfway is not
    // reported as nothing replaced.
    m_replacedSome = true;
    if (legacy) {
        // The import brings in the archive's own paths and dates, so the local values go back
        // after it; LoadOptions comes last to take over the finished result.
        ImportRegistryExport(restored);
        keepLocalValues(*options);
        options->UpdateFile();
        LoadOptions();
        return;
    }

    QStringList lines;
    try {
        const TMemIniFile candidate(restored);
        if (!candidate.SectionExists(QStringLiteral("Status")))
            throw Exception(QStringLiteral("Die gesicherte Datei enthält keine Programm-Einstellungen."));
        // The lines are taken over only after the Status section was found. A refusal is reported
        // here and sets the abort flag, so RestoreBackup does not place the staged data either.
        lines = candidate.GetStrings();
    } catch (const Exception& e) {
        m_aborted = true;
        if (m_view)
            m_view->HideProgress();
        RunBackupMessage(QStringLiteral("MsgRestoreError"), { stats.Header.FileName, e.Message() });
        return;
    }
    m_replacedSome = true;
    TMemIniFile fresh(QString {});
    fresh.SetStrings(lines);
    keepLocalValues(fresh);
    // Renamed without reloading, so the prepared lines are kept and not exchanged for the present
    // contents of the options file.
    fresh.Rename(options->FileName(), false);
    fresh.UpdateFile();
    // The shared options object takes the new lines too; otherwise its next UpdateFile would write
    // the old settings back.
    options->SetStrings(fresh.GetStrings());
    LoadOptions();
}

// Each data entry goes back into the one of the four data folders it came from; entries from
// anywhere else are skipped and named afterwards. They are unpacked into a hidden folder of the
// data folder first (the same disk, so that each then takes its place by a rename).
TBackupService::TStagedFiles TBackupService::StageDataFiles(const QString& archiveName, int firstEntry)
{
    TVaroCompress archive;
    archive.FileSuffix = Abbrev();
    archive.SetCompressedFile(archiveName);
    archive.Overwrite = owAlways;
    archive.PathLevels = 0;

    struct TJob {
        int Entry;
        QString Folder;
        qint64 Size;
    };
    QList<TJob> jobs;
    qint64 total = 0;
    const int count = archive.GetFileCount();
    for (int i = firstEntry; i < count; ++i) {
        TlzhFileStats stats;
        archive.GetFileStats(i, stats);
        const QString stored = stats.Header.FileName;
        const QString folder = DataFolderOf(stored);
        if (folder.isEmpty() || !IsPlainName(StoredFileName(stored))) {
            m_skipped.append(stored);
            continue;
        }
        // An empty file counts as 1 byte, so total is above zero when the progress formula divides
        // by it.
        jobs.append({ i, folder, std::max<qint64>(stats.Header.UnpackedSize, 1) });
        total += jobs.constLast().Size;
    }
    TStagedFiles staged;
    // No folder is created when there is nothing to unpack; PlaceStagedFiles takes the missing
    // folder as its sign to return.
    if (jobs.isEmpty())
        return staged;

    // Without a data folder the names would be taken relative to the working folder.
    if (!QDir::isAbsolutePath(RestoreTargetFolder))
        throw Exception(QStringLiteral("Für die Wiederherstellung ist kein Daten-Verzeichnis angegeben."));
    staged.Target = WithSlash(RestoreTargetFolder);
    QDir().mkpath(staged.Target);
    // Cleared first so that an older error is not reported, and copied straight after the attempt,
    // before another call can change it.
    errno = 0;
    staged.Folder
        = std::make_unique<QTemporaryDir>(staged.Target + QStringLiteral(".~Wiederherstellung-XXXXXX"));
    const int folderError = errno; // Qt's own text for it is English
    if (!staged.Folder->isValid())
        throw Exception(QStringLiteral("Im Daten-Verzeichnis „%1“ kann kein Ordner angelegt werden: %2")
                            .arg(WithoutSlash(staged.Target),
                                folderError ? FileErrorCause(folderError) : staged.Folder->errorString()));
    qint64 done = 0;
    for (const TJob& job : std::as_const(jobs)) {
        if (m_aborted)
            break;
        archive.ExtractDirectory = staged.Folder->filePath(job.Folder) + u'/';
        // Weights progress by size: with files of 300 and 100 bytes, the second at 50 percent
        // gives (300 + 50) * 100 / 400 = 87. The handler is set anew for each job because it
        // refers to the loop's current one.
        archive.OnStatus = [&](TVaroCompress& sender, const TlzhFileStats& s) {
            if (m_view)
                m_view->Progress(s.FileName, int((done + job.Size * s.TotalPercent / 100) * 100 / total));
            if (m_aborted)
                sender.Abort = true;
        };
        archive.Extract(job.Entry, 1);
        done += job.Size;
    }
    return staged;
}

// Each unpacked file takes its place in one step; a file it replaces keeps its rights.
void TBackupService::PlaceStagedFiles(const TStagedFiles& staged)
{
    if (!staged.Folder)
        return;
    for (const QString& folder : BackupDataFolders()) {
        const QDir from(staged.Folder->filePath(folder));
        // Hidden and system files are asked for as well, since the default listing would leave
        // them unpacked but not placed. A folder that received no entry gives an empty list and is
        // not created at the destination.
        const QStringList names = from.entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (names.isEmpty())
            continue;
        QDir().mkpath(staged.Target + folder);
        m_replacedSome = true;
        for (const QString& name : names) {
            const QString source = from.filePath(name);
            const QString target = staged.Target + folder + u'/' + name;
            // The new file brings its own rights along, so the old file's rights are copied onto
            // it before the exchange.
            if (QFileInfo::exists(target))
                QFile::setPermissions(source, QFile::permissions(target));
            QString error;
            // A failure stops at this file; those placed before it stay, and the raised flag keeps
            // the message from saying that nothing was replaced.
            if (!ReplaceFile(source, target, error))
                throw Exception(
                    QStringLiteral("Die Datei „%1“ kann nicht ersetzt werden: %2").arg(target, error));
        }
    }
}
