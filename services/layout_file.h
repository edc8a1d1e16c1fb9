#pragma once
// The layout file handler: a document's file name, template and lock; the one road that
// replaces the document; opening a file or stream (the head checked, the user told) and saving
// through a temporary file with an optional ".gabak" copy of the old file, with their choosers.
// The format itself is services/layout_format.h. Widget-free: the main window wraps it, hands in
// its document, messages, choosers and options, and answers the refreshes through the events.

#include "base/message_sink.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/file_stamp.h"
#include "services/layout_format.h"
#include "services/layout_lock.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;
class TDocument;
class TSelection;
struct TFileChoice;

// The filters of the open and save choosers.
inline const QString LayoutOpenFilter
    = QStringLiteral("Layout-Dateien (*.gal)|*.gal|Backup-Dateien (*.gabak)|*.gabak");
inline const QString LayoutSaveFilter = QStringLiteral("Layout-Dateien (*.gal)|*.gal");
// Larger files are refused before they are read into memory.
inline constexpr qint64 MaxLayoutFileBytes = qint64(1) << 30;

// The name shown and stored in the recent files: the full file name with ".gal".
QString LayoutFileOfBase(const QString& basePath);
// The path without its last extension (".gal" or ".gabak").
QString LayoutBasePath(const QString& path);
// A name without "/" or "\" goes into the layouts folder; the extension becomes ".gal".
QString LayoutFileInFolder(const QString& name, const QString& layoutsFolder);

// The options the layout file follows, read anew for each open and save.
struct TLayoutFileSettings {
    bool BackupFile = false; // the old ".gal" is kept as ".gabak" when saving
    QString LayoutsFolder; // the data folder's "Layouts/": bare names and proposed names go there
    QString LayoutPath; // the folder the open dialog starts in
};

// The main window's parts that follow the document.
struct TLayoutFileEvents {
    // The document was replaced: page tabs, first page tab, zoom 100 %, scroll ranges, caption,
    // the print and mail-merge menus with the record navigation, edit actions, repaint.
    std::function<void()> DocumentReplaced;
    std::function<void()> RefreshCaption;
    std::function<void()> RefreshMailMergeActions;
    // The file was written or read: it goes first in the recent files.
    std::function<void(const QString& fileName)> AddRecentFile;
    // A file of this folder was opened: the open dialog starts there next time.
    std::function<void(const QString& folder)> LayoutFolderUsed;
};

class TLayoutFile {
public:
    explicit TLayoutFile(TDocument& document, TSelection* selection = nullptr);

    TDocument& Document() const { return m_document; }

    // The one road by which the document is replaced (new, open, recent file, template,
    // restore, command line). Forgets all of the old document: selection, fields with their
    // tree nodes, the mail-merge source with its preview and record position, the undo list,
    // name and base path. `fill` then puts the new document into the emptied card and field
    // list (setting name and base path) and answers whether it came in. Afterwards the
    // document is unchanged with an empty undo list, the picture pool holds only pictures in use,
    // and DocumentReplaced refreshes the window.
    bool ReplaceDocument(const std::function<bool()>& fill);

    // Reads a layout from the stream's current position, in place (a stream that cannot seek is
    // taken into memory first). The head is checked first: a stream that is no layout, is newer,
    // cannot be read at all or holds more than MaxLayoutFileBytes is reported and changes
    // nothing. A body that fails leaves an empty document without name. True when the document
    // was read.
    bool LoadLayoutFromStream(QIODevice& stream, const QString& name, bool asTemplate);
    // The file is read in place, each picture straight into its own memory (larger than
    // MaxLayoutFileBytes: refused). For a layout another living run holds open the user chooses
    // ("DlgLayoutOpen"): that run's window is brought forward and nothing is read here
    // (OtherWindowShown), or it is opened read-only, or not at all; a window of another host or
    // user is said so and leaves read-only or nothing; a holder that does not answer is named
    // and the file may be opened anyway, taking its lock over ("DlgLayoutOpenAnyway").
    // Otherwise this run takes its lock. The lock and the check belong to the file, whatever
    // name (link) it is opened by. The temporary files of an interrupted save of it are
    // removed first. A file whose head cannot be read is told as "MsgReadError".
    bool LoadLayoutFile(const QString& path, bool asTemplate = false);
    // With a name: completed into the Layouts folder and loaded. Without: the open dialog.
    // "LayoutPath" becomes the file's folder either way.
    bool OpenLayout(const QString& name = QString());
    // Loads exactly that file; "LayoutPath" becomes its folder.
    bool OpenLayoutFile(const QString& path);
    // Writes the document; asks for a name first when saveAs is set, it has none or it is
    // read-only. A file changed on disk since it was read or saved here is overwritten only
    // when the user agrees ("DlgLayoutChanged"); a file another living run holds is not
    // written ("MsgLayoutLocked"). False when cancelled or when writing failed (reported; the
    // files on disk stay as they were). A name that is a symbolic link is written where it
    // points and stays a link; a file of several names (hard links) is written into its own
    // bytes, so that every name sees them, its whole new version kept beside it (".~galwhole")
    // until that is done.
    bool SaveLayout(bool saveAs);
    // Writes the document as it stands to `path` (through a temporary file beside it) without
    // touching its name, lock or changed mark: the recovery copy. False when that failed, with
    // the cause in German (when asked for).
    bool WriteCopy(const QString& path, QString* cause = nullptr);
    // Reads a copy written by WriteCopy as the document of the layout `basePath` (empty: a
    // document without file), marked changed: the file on disk is still the one before the
    // changes. With readOnly (the copy of a read-only window) the layout's lock is not taken
    // and saving asks for another name. True when it was read.
    bool RestoreCopy(const QString& copyPath, const QString& basePath, bool readOnly = false);
    // Whether the document's ".gal" is no longer the file this document read or wrote: its
    // time, size or bytes differ.
    bool ChangedOnDisk() const;

    QString CurrentFileName; // without folder and extension; empty for a new or template document
    QString CurrentBasePath; // full path without extension
    QString TemplateName; // the last template's name (for the caption), empty otherwise
    // The document's ".gal" as it was last read or saved by this document; unknown when there
    // was none.
    TFileStamp FileOnDisk;
    // Opened while another run holds the file: saving asks for another name.
    bool ReadOnly = false;
    // The last opening brought the window of the run holding the file forward instead.
    bool OtherWindowShown = false;
    bool Loading = false;
    TLayoutFileEvents Events;
    // What the windows hand in: without them messages go unseen and are answered no, nothing
    // is chosen and the settings are TLayoutFileSettings' defaults.
    TMessageSink* Messages = &SilentMessageSink();
    // The open dialog (the program's shows the stored preview) and the save dialog; an empty
    // answer is a cancel.
    std::function<QString(const TFileChoice& choice)> ChooseFileToOpen;
    std::function<QString(const TFileChoice& choice)> ChooseFileToSave;
    std::function<TLayoutFileSettings()> Settings;
    // Asks the run holding the layout to bring its window forward; without it no other window
    // can be reached.
    std::function<TShowAnswer(const TLockOwner& holder, const QString& layoutPath)> ShowOtherWindow;
    // The layout this run holds the lock of (absolute, links followed), empty when none.
    const QString& HeldLayoutPath() const { return m_lock.LayoutPath(); }

private:
    // The user's choice for a layout another run holds.
    enum class THeldChoice { Cancel, ReadOnly, Writable };
    THeldChoice ChooseForHeldLayout(const QString& path, const TLockOwner& holder);
    bool LoadFromStream(QIODevice& stream, const QString& name, const QString& basePath, bool asTemplate);
    // `notes` takes what the records left out of a damaged file.
    bool ReadBody(QIODevice& stream, const QString& name, bool asTemplate, QStringList& notes);
    void AttachDataSource();
    bool ChooseSaveName(QString& basePath);
    bool WriteFiles(const QString& basePath, bool backupFile);
    // Written: the file holds the new version. Untouched: it holds the old one. Broken: it may
    // hold neither whole, the new version is kept beside it and the user was told.
    enum class TInPlace { Written, Untouched, Broken };
    TInPlace WriteIntoFileOfSeveralNames(
        const QString& tempName, const QString& shownName, const QString& galName, QString& error);
    bool MayWriteOver(const QString& basePath);
    void NoteFileOnDisk();
    TLayoutFileSettings CurrentSettings() const;

    TDocument& m_document;
    TSelection* m_selection;
    TLayoutLock m_lock;
};
