#include "services/layout_file.h"

#include "base/file_choice.h"
#include "base/file_services.h"
#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "base/status_window.h"
#include "document/document.h"
#include "document/selection.h"
#include "pictures/busy_cursor.h"
#include "platform/filer/bounded_read.h"
#include "platform/filer/file_errors.h"
#include "platform/filer/file_replacement.h"
#include "platform/filer/file_source.h"
#include "platform/filer/filer.h"
#include "printing/seriendruck_info.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hides the status window when the scope ends, also on an exception.
struct TStatusHider {
    ~TStatusHider() { StatusWindow().HideStatus(true); }
};

QString TooLargeReason()
{
    return QStringLiteral("Die Datei ist größer als 1 GB und kann nicht gelesen werden.");
}

QString FolderReason()
{
    return QStringLiteral("An dieser Stelle liegt ein Ordner, keine Layout-Datei.");
}

QString QuotedName(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool SyncFile(QFile& file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

bool SyncPath(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && SyncFile(file);
}

QString FolderOf(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Each note once, in the order first met; one that several lists gave says how often
// ("2-mal: …"), so that no cut list goes unmentioned.
QStringList CountedNotes(const QStringList& notes)
{
    QStringList distinct;
    QHash<QString, int> counts;
    for (const QString& note : notes)
        if (counts[note]++ == 0)
            distinct << note;
    for (QString& note : distinct)
        if (const int count = counts.value(note); count > 1)
            note.prepend(QStringLiteral("%1-mal: ").arg(count));
    return distinct;
}

} // namespace

QString LayoutFileOfBase(const QString& basePath)
{
    return basePath + QStringLiteral(".gal");
}

QString LayoutBasePath(const QString& path)
{
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    return dot > slash + 1 ? path.left(dot) : path;
}

QString LayoutFileInFolder(const QString& name, const QString& layoutsFolder)
{
    const bool hasFolder = name.contains(u'/') || name.contains(u'\\');
    const QString full = hasFolder ? name : layoutsFolder + name;
    return ReplaceFileExtension(full, QStringLiteral(".gal"));
}

TLayoutFile::TLayoutFile(TDocument& document, TSelection* selection)
    : m_document(document)
    , m_selection(selection)
{
}

TLayoutFileSettings TLayoutFile::CurrentSettings() const
{
    return Settings ? Settings() : TLayoutFileSettings();
}

// ---- reading

bool TLayoutFile::LoadLayoutFromStream(QIODevice& stream, const QString& name, bool asTemplate)
{
    if (!stream.isSequential()) {
        if (stream.size() - stream.pos() > MaxLayoutFileBytes) {
            Messages->Tell(QStringLiteral("MsgOpenError"), { name, TooLargeReason() });
            return false;
        }
        return LoadFromStream(stream, name, QString(), asTemplate);
    }
    // A stream that cannot go back is taken into memory first: the head is read twice.
    QByteArray bytes;
    if (!ReadAllAtMost(stream, MaxLayoutFileBytes, bytes)) {
        Messages->Tell(QStringLiteral("MsgOpenError"), { name, TooLargeReason() });
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromStream(buffer, name, QString(), asTemplate);
}

bool TLayoutFile::LoadLayoutFile(const QString& path, bool asTemplate)
{
    bool readOnly = false;
    OtherWindowShown = false;
    if (!asTemplate) {
        RemoveAbandonedSaveFiles(LayoutBasePath(path));
        if (const std::optional<TLockOwner> holder = OtherLivingHolder(path)) {
            const THeldChoice choice = ChooseForHeldLayout(path, *holder);
            if (choice == THeldChoice::Cancel)
                return false;
            readOnly = choice == THeldChoice::ReadOnly;
        }
    }
    if (QFileInfo(path).isDir()) {
        Messages->Tell(QStringLiteral("MsgOpenError"), { path, FolderReason() });
        return false;
    }
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        Messages->Tell(QStringLiteral("MsgOpenError"), { path, FileErrorCause(file, errno) });
        return false;
    }
    if (file.size() > MaxLayoutFileBytes) {
        Messages->Tell(QStringLiteral("MsgOpenError"), { path, TooLargeReason() });
        return false;
    }
    // Read in place: each picture goes from the file straight into its own memory.
    TFileSource source(file);
    if (!LoadFromStream(
            source, ExtractNameOnly(path), asTemplate ? QString() : LayoutBasePath(path), asTemplate))
        return false;
    if (!asTemplate) {
        ReadOnly = readOnly;
        if (!readOnly)
            m_lock.Take(path);
        if (readOnly && Events.RefreshCaption)
            Events.RefreshCaption();
    }
    if (!asTemplate && Events.AddRecentFile
        && QFileInfo(path).suffix().compare(QLatin1String("gal"), Qt::CaseInsensitive) == 0)
        Events.AddRecentFile(path);
    return true;
}

TLayoutFile::THeldChoice TLayoutFile::ChooseForHeldLayout(const QString& path, const TLockOwner& holder)
{
    const QString owner = DescribeLockOwner(holder);
    // Button places: 1 shows the other window, 2 opens read-only, 3 cancels.
    switch (Messages->Choose(QStringLiteral("DlgLayoutOpen"), { path, owner })) {
    case 1:
        break;
    case 2:
        return THeldChoice::ReadOnly;
    default:
        return THeldChoice::Cancel;
    }
    QString reason = WhyOtherWindowIsOutOfReach(holder);
    if (reason.isEmpty()) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        switch (ShowOtherWindow ? ShowOtherWindow(holder, absolute) : TShowAnswer::NoAnswer) {
        case TShowAnswer::Shown:
            OtherWindowShown = true;
            return THeldChoice::Cancel;
        case TShowAnswer::NotHeld:
            reason = QStringLiteral("Das andere Programm hat sie nicht mehr geöffnet.");
            break;
        case TShowAnswer::NoAnswer:
            reason = QStringLiteral("Das andere Programm antwortet nicht.");
            break;
        }
        // A holder of this user that does not answer may hang for good: after naming it, the
        // file may be taken over. Button places: 1 opens anyway, 2 read-only, 3 cancels.
        switch (Messages->Choose(QStringLiteral("DlgLayoutOpenAnyway"), { path, owner, reason })) {
        case 1:
            return THeldChoice::Writable;
        case 2:
            return THeldChoice::ReadOnly;
        default:
            return THeldChoice::Cancel;
        }
    }
    Messages->Tell(QStringLiteral("MsgOtherWindowUnreachable"), { path, reason });
    return Messages->Confirm(QStringLiteral("DlgLayoutOpenReadOnly"), { path, owner }) ? THeldChoice::ReadOnly
                                                                                       : THeldChoice::Cancel;
}

bool TLayoutFile::ReplaceDocument(const std::function<bool()>& fill)
{
    const TFlagGuard loading(Loading);
    if (m_selection) {
        m_selection->DeselectAll();
        if (m_selection->FocusedField)
            m_selection->FocusedField->Selected = false;
        m_selection->FocusedField = nullptr;
    }
    // The fields take their tree nodes with them; the group nodes go with their last field.
    m_document.Fields().Clear();
    m_document.Fields().ClearTreeGroupNodes();
    TSeriendruckInfo& merge = m_document.Sheet().Merge();
    merge.CloseDataSource();
    merge.SourceFile.clear();
    merge.LoadError = leNone;
    merge.LoadNote.clear();
    merge.ShowPlaceholders = true;
    m_document.Undo().ClearUndo();
    CurrentFileName.clear();
    CurrentBasePath.clear();
    TemplateName.clear();
    ReadOnly = false;
    m_lock.Release();

    const bool filled = fill();
    NoteFileOnDisk();

    if (m_selection) {
        m_selection->DeselectAll();
        m_selection->FocusedField = nullptr;
    }
    m_document.Fields().RebuildTree();
    m_document.Undo().ClearUndo();
    // With the old fields and every undo step gone, a picture nothing uses any more can never
    // come back: it leaves memory now instead of staying until the next open.
    m_document.Pictures().DropUnused();
    m_document.Changes().MarkSaved();
    if (Events.DocumentReplaced)
        Events.DocumentReplaced();
    return filled;
}

bool TLayoutFile::LoadFromStream(
    QIODevice& stream, const QString& name, const QString& basePath, bool asTemplate)
{
    // Everything that rejects the file as a whole is found before the document is touched.
    TLayoutHead head;
    try {
        head = ReadLayoutHead(stream);
    } catch (const Exception&) {
        Messages->Tell(QStringLiteral("MsgReadError"));
        return false;
    }
    if (head.Result != TLayoutHead::Ok) {
        Messages->Tell(QStringLiteral("MsgLayoutError"), { LayoutErrorReason(head.Result) });
        return false;
    }

    const TBusyCursor busy;
    QStringList notes;
    const bool read = ReplaceDocument([&] {
        const TStatusHider hider;
        StatusWindow().ShowText(QuotedName(name) + QStringLiteral(" wird geladen ..."), false);
        if (!ReadBody(stream, name, asTemplate, notes)) {
            // A body that failed leaves an empty document without name.
            m_document.Fields().Clear();
            m_document.Sheet().Merge().CloseDataSource();
            return false;
        }
        if (asTemplate) {
            // A template is no file of the user's: the next save asks for a name.
            TemplateName = name;
        } else {
            CurrentFileName = name;
            // Only a file names the place to save to: a stream's document must never be saved
            // over the previous document's file.
            CurrentBasePath = basePath;
        }
        return true;
    });
    if (!read)
        return false;
    if (!notes.isEmpty()) {
        notes = CountedNotes(notes);
        // A file of many cut lists must not give a message taller than the screen.
        constexpr qsizetype shown = 8;
        if (notes.size() > shown) {
            const qsizetype more = notes.size() - shown;
            notes.resize(shown);
            notes.append(QStringLiteral("(und %1 weitere)").arg(more));
        }
        Messages->Tell(QStringLiteral("MsgLayoutNote"), { name, notes.join(u'\n') });
    }
    AttachDataSource();
    return true;
}

bool TLayoutFile::ReadBody(
    QIODevice& stream, const QString& name, bool asTemplate, QStringList& notes)
{
    TLayoutKarte& sheet = m_document.Sheet();
    TFelder& fields = m_document.Fields();
    try {
        m_document.FromTemplate = asTemplate;
        const TLayoutRead read = ReadLayout(stream, m_document);
        if (read.Code == 0) {
            notes = read.Notes;
            if (asTemplate) {
                sheet.ClearSourceNames();
                fields.ClearSourceNames();
            }
            return true;
        }
        Messages->Tell(QStringLiteral("MsgLayoutError"), { LayoutErrorReason(read.Code) });
    } catch (const std::bad_alloc&) {
        // A sound file that does not fit into memory is no damaged file.
        fields.Clear();
        sheet.SetCardType(0);
        Messages->Tell(QStringLiteral("MsgOutOfMemory"), { name });
    } catch (const Exception&) {
        fields.Clear();
        Messages->Tell(QStringLiteral("MsgReadError"));
    } catch (const std::exception&) {
        fields.Clear();
        Messages->Tell(QStringLiteral("MsgReadError"));
    }
    return false;
}

void TLayoutFile::AttachDataSource()
{
    TSeriendruckInfo& info = m_document.Sheet().Merge();
    if (info.SourceKind == skNone || info.SourceFile.isEmpty())
        return;
    const QString candidate = info.FindSourceInUserDataFolder();
    if (!candidate.isEmpty()) {
        const QString bare = candidate.mid(candidate.lastIndexOf(QLatin1Char('/')) + 1);
        if (Messages->Confirm(QStringLiteral("DlgSameSDFile"), { info.SourceFile, bare })) {
            info.SourceFile = candidate;
            m_document.Changes().MarkChanged();
        }
    }
    const QString source = info.SourceFile;
    bool loaded = false;
    {
        const TStatusHider hider;
        StatusWindow().ShowText(QStringLiteral("Laden der Seriendruck-Daten ..."), false);
        loaded = info.ReloadDataSource();
    }
    if (!loaded) {
        if (info.LoadError == leNoSingleTable)
            Messages->Tell(QStringLiteral("MsgNoWordDataSource"), { source });
        else
            Messages->Tell(QStringLiteral("DlgDQNotFound"), { source });
    } else if (!info.LoadNote.isEmpty()) {
        Messages->Tell(QStringLiteral("MsgDataSourceNote"), { info.LoadNote });
    }
    if (Events.RefreshMailMergeActions)
        Events.RefreshMailMergeActions();
}

bool TLayoutFile::OpenLayout(const QString& name)
{
    QString path;
    if (!name.isEmpty()) {
        path = LayoutFileInFolder(name, CurrentSettings().LayoutsFolder);
    } else {
        TFileChoice choice;
        choice.Caption = QStringLiteral("Datei / Layout öffnen ...");
        choice.Folder = CurrentSettings().LayoutPath;
        choice.Filter = LayoutOpenFilter;
        choice.DefaultSuffix = QStringLiteral("gal");
        path = ChooseFileToOpen ? ChooseFileToOpen(choice) : QString();
        if (path.isEmpty())
            return false;
    }
    return OpenLayoutFile(path);
}

bool TLayoutFile::OpenLayoutFile(const QString& path)
{
    const bool loaded = LoadLayoutFile(path);
    if (Events.LayoutFolderUsed)
        Events.LayoutFolderUsed(FolderOf(QFileInfo(path).absoluteFilePath()));
    return loaded;
}

// ---- writing

bool TLayoutFile::ChooseSaveName(QString& basePath)
{
    const QString layouts = CurrentSettings().LayoutsFolder;
    TFileChoice choice;
    choice.Caption = QStringLiteral("Speichern unter ...");
    choice.Folder = layouts;
    choice.Filter = LayoutSaveFilter;
    choice.DefaultSuffix = QStringLiteral("gal");
    if (!CurrentFileName.isEmpty())
        choice.FileName = layouts + CurrentFileName + QStringLiteral(".gal");
    for (;;) {
        QString chosen = ChooseFileToSave ? ChooseFileToSave(choice) : QString();
        if (chosen.isEmpty())
            return false;
        const QString folder = FolderOf(chosen);
        if (folder != layouts
            && !Messages->Confirm(QStringLiteral("DlgNotLayoutPath"), { folder, layouts })) {
            choice.FileName = layouts + chosen.mid(folder.size());
            continue;
        }
        // A dotted name keeps its dots: only ".gal" counts as the extension.
        if (!chosen.endsWith(QLatin1String(".gal"), Qt::CaseInsensitive))
            chosen += QStringLiteral(".gal");
        basePath = chosen.left(chosen.size() - 4);
        return true;
    }
}

void TLayoutFile::NoteFileOnDisk()
{
    FileOnDisk = CurrentBasePath.isEmpty() ? TFileStamp() : TFileStamp::Of(LayoutFileOfBase(CurrentBasePath));
}

bool TLayoutFile::ChangedOnDisk() const
{
    return !CurrentBasePath.isEmpty() && FileOnDisk.ChangedAt(LayoutFileOfBase(CurrentBasePath));
}

// Another run's open file is never written; a file changed on disk since this document read
// or wrote it only when the user says so.
bool TLayoutFile::MayWriteOver(const QString& basePath)
{
    const QString galName = LayoutFileOfBase(basePath);
    if (const std::optional<TLockOwner> holder = OtherLivingHolder(galName)) {
        Messages->Tell(QStringLiteral("MsgLayoutLocked"), { galName, DescribeLockOwner(*holder) });
        return false;
    }
    if (basePath == CurrentBasePath && ChangedOnDisk())
        return Messages->Confirm(QStringLiteral("DlgLayoutChanged"), { galName });
    return true;
}

bool TLayoutFile::SaveLayout(bool saveAs)
{
    QString basePath = CurrentBasePath;
    if (saveAs || ReadOnly || CurrentFileName.isEmpty() || basePath.isEmpty()) {
        if (!ChooseSaveName(basePath))
            return false;
    }
    if (!MayWriteOver(basePath))
        return false;
    const QString name = basePath.mid(basePath.lastIndexOf(QLatin1Char('/')) + 1);
    bool written = false;
    {
        const TBusyCursor busy;
        const TStatusHider hider;
        const int steps = m_document.Pictures().GetCount() + m_document.Fields().GetCount() + 3;
        StatusWindow().ShowProgress(QuotedName(name) + QStringLiteral(" wird gespeichert ..."), steps);
        ProgressLine().Start(steps);
        written = WriteFiles(basePath, CurrentSettings().BackupFile);
    }
    if (!written)
        return false;
    CurrentFileName = name;
    CurrentBasePath = basePath;
    TemplateName.clear();
    ReadOnly = false;
    m_lock.Take(LayoutFileOfBase(basePath));
    NoteFileOnDisk();
    m_document.Changes().MarkSaved();
    if (Events.RefreshCaption)
        Events.RefreshCaption();
    if (Events.AddRecentFile)
        Events.AddRecentFile(LayoutFileOfBase(basePath));
    return true;
}

bool TLayoutFile::WriteCopy(const QString& path, QString* cause)
{
    TFileReplacement file(path);
    bool written = false;
    QString failure;
    if (file.Begin()) {
        try {
            WriteLayout(m_document, file);
            written = file.Finish() && file.Commit();
        } catch (const std::bad_alloc&) {
            failure = QStringLiteral("Nicht genügend Arbeitsspeicher.");
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!written && cause)
        *cause = file.Failed() ? file.FailureCause() : failure;
    return written;
}

bool TLayoutFile::RestoreCopy(const QString& copyPath, const QString& basePath, bool readOnly)
{
    QFile file(copyPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Messages->Tell(QStringLiteral("MsgOpenError"), { copyPath, FileErrorCause(file, errno) });
        return false;
    }
    TFileSource source(file);
    const QString name = basePath.mid(basePath.lastIndexOf(QLatin1Char('/')) + 1);
    if (!LoadFromStream(source, name, basePath, false))
        return false;
    if (!basePath.isEmpty()) {
        if (readOnly || OtherLivingHolder(LayoutFileOfBase(basePath)))
            ReadOnly = true;
        else
            m_lock.Take(LayoutFileOfBase(basePath));
    }
    m_document.Changes().MarkChanged();
    if (Events.RefreshCaption)
        Events.RefreshCaption();
    return true;
}

bool TLayoutFile::WriteFiles(const QString& basePath, bool backupFile)
{
    const QString shownName = LayoutFileOfBase(basePath);
    // A link is written where it points and stays a link; the save's files lie beside that file.
    const QString galName = ResolvedLayoutPath(shownName);
    const QString targetBase = SaveBaseOf(shownName);
    const QString tempName = targetBase + QStringLiteral(".~gal");
    const QString backupName = targetBase + QStringLiteral(".gabak");
    const QString backupTemp = targetBase + QStringLiteral(".~gabak");
    const auto fail = [&](const QString& reason) {
        QFile::remove(tempName);
        QFile::remove(backupTemp);
        StatusWindow().HideStatus(true);
        // Where there was no file (a new name, a folder removed meanwhile) none stays as it was.
        Messages->Tell(QFileInfo::exists(galName) ? QStringLiteral("MsgSaveError")
                                                  : QStringLiteral("MsgSaveErrorNoFile"),
            { shownName, reason });
        return false;
    };

    // Every failure names its cause (a full disk, missing rights), taken from the system's
    // error number right after the failing call.
    QFile file(tempName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(FileErrorCause(file, errno));
    try {
        WriteLayout(m_document, file);
    } catch (const Exception& e) {
        file.close();
        return fail(e.Message());
    } catch (const std::bad_alloc&) {
        file.close();
        return fail(QStringLiteral("Nicht genügend Arbeitsspeicher."));
    } catch (const std::exception& e) {
        file.close();
        return fail(QString::fromUtf8(e.what()));
    }
    errno = 0;
    if (!SyncFile(file)) {
        const QString reason = FileErrorCause(file, errno);
        file.close();
        return fail(reason);
    }
    errno = 0;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(FileErrorCause(file, errno));

    // The old file is copied, not moved: until the rename below the ".gal" stays in place.
    const bool backup = backupFile && QFileInfo::exists(galName);
    if (backup) {
        QFile::remove(backupTemp);
        QFile old(galName);
        errno = 0;
        if (!old.copy(backupTemp) || !SyncPath(backupTemp))
            return fail(FileErrorCause(old, errno));
    }
    QString error;
    struct stat target {};
    if (::stat(QFile::encodeName(galName).constData(), &target) == 0 && target.st_nlink > 1) {
        switch (WriteIntoFileOfSeveralNames(tempName, shownName, galName, error)) {
        case TInPlace::Written:
            break;
        case TInPlace::Untouched:
            return fail(error);
        case TInPlace::Broken:
            // Told already; the old version, where one was kept, becomes the backup copy.
            if (backup)
                ReplaceFile(backupTemp, backupName, error);
            return false;
        }
    } else if (!ReplaceFile(tempName, galName, error)) {
        return fail(error);
    }
    if (backup && !ReplaceFile(backupTemp, backupName, error)) {
        QFile::remove(backupTemp);
        StatusWindow().HideStatus(true);
        Messages->Tell(QStringLiteral("MsgBackupFileError"), { backupName, error });
    }
    return true;
}

// A rename would give the saved name a file of its own and leave the other names the old
// bytes: the new version goes into the file itself. It is kept whole beside the file until
// that is done; a save broken off meanwhile is finished at the next opening.
TLayoutFile::TInPlace TLayoutFile::WriteIntoFileOfSeveralNames(
    const QString& tempName, const QString& shownName, const QString& galName, QString& error)
{
    const QString whole = SaveBaseOf(galName) + QStringLiteral(".~galwhole");
    if (!ReplaceFile(tempName, whole, error))
        return TInPlace::Untouched;
    bool touched = false;
    if (CopyIntoFile(whole, galName, error, touched)) {
        QFile::remove(whole);
        return TInPlace::Written;
    }
    if (!touched) {
        QFile::remove(whole);
        return TInPlace::Untouched;
    }
    StatusWindow().HideStatus(true);
    Messages->Tell(QStringLiteral("MsgSaveErrorInPlace"), { shownName, error, whole });
    return TInPlace::Broken;
}
