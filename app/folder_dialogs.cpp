/*
 * Checks, creates and chooses folders, and runs the two modal dialogs that let the user pick one
 * in a directory tree. The data-folder dialog accepts a folder only after its checks and notes the
 * folders it makes in a list, outermost first; after OK that list is walked backwards to remove
 * those left empty and not chosen. The general chooser has no such checks and keeps no list. Both
 * ask for a new folder name through one replaceable input function, and paths are compared in
 * canonical form.
 */
#include "app/folder_dialogs.h"

#include "app/folder_paths.h"
#include "app/messages.h"
#include "base/file_services.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "pictures/busy_cursor.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

TInputQuery& InputQuery()
{
    static TInputQuery query;
    return query;
}

// The two calls take the same numbers in opposite order: an installed query gets the maximum
// length 255 before the minimum width 220, ExtInputQuery gets 220 first.
bool AskText(QWidget* parent, const QString& caption, const QString& prompt, QString& text)
{
    if (InputQuery())
        return InputQuery()(parent, caption, prompt, text, 255, 220);
    return ExtInputQuery(caption, prompt, text, 220, 255);
}

// canonicalFilePath() resolves links but gives an empty text for a path that does not exist; the
// cleaned path then stands in. Neither form ends with a slash except the root, so callers can
// compare the results as plain text.
QString Canonical(const QString& folder)
{
    const QString canonical = QFileInfo(WithoutSlash(folder)).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

} // namespace

void SetFolderInputQuery(TInputQuery query)
{
    InputQuery() = std::move(query);
}

bool IsProgramFolder(const QString& folder)
{
    const QString path = Canonical(folder);
    for (const char* area : { "/usr", "/opt", "/bin", "/sbin", "/lib", "/etc", "/var" }) {
        const QString a = QString::fromLatin1(area);
        // The slash keeps the match to whole path parts: "/usr/share" lies in "/usr", "/usrdata"
        // does not.
        if (path == a || path.startsWith(a + u'/'))
            return true;
    }
    return false;
}

QString NearestExistingFolder(const QString& folder)
{
    QString path = WithoutSlash(QDir::cleanPath(ToSlashPath(folder)));
    // Climbs one level a turn. With only "/home/a" present, "/home/a/b/c" goes to "/home/a/b",
    // then "/home/a", and "/home/a/" is returned. A path of one or two characters ends the climb
    // without a test for existence.
    while (path.size() >= 3 && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    // Nothing left of an empty folder: the root.
    return path.isEmpty() ? QStringLiteral("/") : WithSlash(path);
}

// Calls itself for the parent first, so the list grows from the outside in: if only "/data"
// exists, "/data/a/b" adds "/data/a/" and then "/data/a/b/". When a level fails, the levels
// already made stay on disk and in the list.
bool CreateFolderPath(const QString& folder, QStringList& created)
{
    const QString path = WithoutSlash(QDir::cleanPath(ToSlashPath(folder)));
    if (path.isEmpty())
        return false;
    // Paths this short are never created; the answer is just whether they exist. This also ends
    // the recursion at the root.
    if (path.size() <= 2 || QFileInfo(path).isDir())
        return QFileInfo(path).isDir();
    const QString parent = QFileInfo(path).path();
    if (parent != path && !CreateFolderPath(parent, created))
        return false;
    if (!QDir().mkdir(path))
        return false;
    // Noted only after mkdir() succeeded, so the list never holds a folder that was there before.
    // RemoveUnusedCreatedFolders() relies on that.
    created.append(WithSlash(path));
    return true;
}

void RemoveUnusedCreatedFolders(const QStringList& created, const QString& finalFolder)
{
    const QString keep = Canonical(finalFolder);
    // Backwards means children before parents: a parent can only be found empty once its empty
    // child is gone. Parents of the final folder stay, since they still contain it.
    for (qsizetype i = created.size() - 1; i >= 0; --i) {
        const QString folder = created.at(i);
        if (Canonical(folder) == keep)
            continue;
        QDir dir(folder);
        // Hidden and system entries count as content too, so a folder holding just a hidden file
        // is kept.
        if (dir.exists()
            && dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QDir().rmdir(WithoutSlash(folder));
    }
}

TDataFolderVerdict JudgeDataFolder(const QString& folder)
{
    if (folder.isEmpty() || !IsDirectory(folder))
        return TDataFolderVerdict::Invalid;
    if (FolderHasNoFiles(folder))
        return TDataFolderVerdict::Accept;
    // Reached only when the folder holds files. Files beside a sub-folder "Layouts" give Accept,
    // the same files without it give NotEmpty.
    return IsDirectory(WithSlash(folder) + QStringLiteral("Layouts")) ? TDataFolderVerdict::Accept
                                                                      : TDataFolderVerdict::NotEmpty;
}

// --- The data-folder dialog ------------------------------------------------------------------

TDlgDatenVerzeichnis::TDlgDatenVerzeichnis(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgDatenVerzeichnis"));
    setWindowTitle(QStringLiteral("Verzeichnis auswählen"));
    resize(404, 485);
    auto* layout = new QVBoxLayout(this);
    auto* notice = new QLabel(
        QStringLiteral(
            "Das Programm verwaltet eine Reihe von Informationen (z.B. Daten, Bilder, Layout-Infos) in "
            "einem separaten Datei-Verzeichnis. "
            "Dieses Datei-Verzeichnis konnte nicht gefunden werden!\n\n"
            "Ist das Programm zum 1. Mal gestartet oder das Datei-Verzeichnis gelöscht worden, so geben "
            "Sie nun bitte ein (neues) Datei-Verzeichnis an, in dem die Informationen verwaltet werden "
            "können.\n\n"
            "Wurde ggf. das Datei-Verzeichnis nur an eine andere Stelle verschoben, "
            "so können Sie das alte Datei-Verzeichnis (an der neuen Stelle) auswählen. "
            "Die vorhandenen Informationen werden dann automatisch übernommen."),
        this);
    notice->setWordWrap(true);
    layout->addWidget(notice);
    layout->addWidget(new QLabel(QStringLiteral("Datei-Verzeichnis:"), this));
    TxtVerz = new QLabel(this);
    TxtVerz->setFrameShape(QFrame::StyledPanel);
    // Plain text, so that a folder name with markup characters is shown as it is.
    TxtVerz->setTextFormat(Qt::PlainText);
    TxtVerz->setMinimumWidth(100);
    // The label's own width hint is ignored; a long path therefore cannot widen the dialog.
    TxtVerz->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(TxtVerz);
    DirTreeView1 = new TDirTreeView(this);
    DirTreeView1->SetDriveTypes(DriveTypeBit(dtFixed) | DriveTypeBit(dtNetwork));
    // Folder() and NewFolder() read the selection from this label and not from the tree, so the
    // two must stay linked.
    DirTreeView1->SetDirLabel(TxtVerz);
    layout->addWidget(DirTreeView1, 1);
    auto* buttons = new QHBoxLayout;
    BtnNeu = new TImgButton(bkCustom, QStringLiteral("&Neues Verzeichnis anlegen ..."), this);
    BtnOK = new TImgButton(bkOK, QString(), this);
    // OK closes only after its checks.
    BtnOK->SetModalResult(mrNone);
    buttons->addWidget(BtnNeu);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    layout->addLayout(buttons);
    BtnNeu->OnClick = [this](QObject*) { NewFolder(); };
    BtnOK->OnClick = [this](QObject*) {
        if (CheckFolder())
            done(mrOk);
    };
}

QString TDlgDatenVerzeichnis::Folder() const
{
    const QString shown = TxtVerz->text();
    return shown.isEmpty() ? QString() : WithSlash(shown);
}

// A Yes to the program-folder question only lets the check go on; the folder must still pass
// JudgeDataFolder(). An invalid folder is refused without a message.
bool TDlgDatenVerzeichnis::CheckFolder()
{
    const QString folder = Folder();
    if (folder.isEmpty())
        return false;
    if (IsProgramFolder(folder)
        && RunMessage(QStringLiteral("DlgProgDir"), { WithoutSlash(folder) }).Button != mrYes)
        return false;
    switch (JudgeDataFolder(folder)) {
    case TDataFolderVerdict::Accept:
        return true;
    case TDataFolderVerdict::NotEmpty:
        RunMessage(QStringLiteral("MsgDirNotEmpty"), { WithoutSlash(folder) });
        return false;
    case TDataFolderVerdict::Invalid:
        break;
    }
    return false;
}

void TDlgDatenVerzeichnis::closeEvent(QCloseEvent* event)
{
    // Ignored first, so that a failed check leaves the dialog open; after a passed check done()
    // ends it with mrOk.
    event->ignore();
    if (CheckFolder())
        done(mrOk);
}

// The input starts with the folder now shown and takes a whole path, missing parents included.
// What gets created goes into Created for the later clean-up.
void TDlgDatenVerzeichnis::NewFolder()
{
    QString text = TxtVerz->text();
    if (!AskText(this, QStringLiteral("Neues Dateiverzeichnis"),
            QStringLiteral("Bitte geben Sie ein neues Dateiverzeichnis an:"), text))
        return;
    TBusyCursor busy;
    CreateFolderPath(text.trimmed(), Created);
    // The tree is read anew before the selection, so that it knows the folder just made.
    DirTreeView1->Reload();
    DirTreeView1->SetDirectory(text.trimmed());
    DirTreeView1->setFocus();
}

bool SelectDataFolder(QString& folder, QWidget* owner)
{
    TDlgDatenVerzeichnis dialog(owner);
    const QString start = ToSlashPath(folder);
    // Goes into the dialog's own list, so a start folder made here is removed again if the user
    // picks another one and it is still empty.
    if (!start.isEmpty() && !IsDirectory(start))
        CreateFolderPath(start, dialog.Created);
    dialog.DirTreeView1->SetDirectory(start);
    if (dialog.ShowModal() != mrOk)
        return false;
    const QString chosen = dialog.Folder();
    RemoveUnusedCreatedFolders(dialog.Created, chosen);
    folder = chosen;
    return true;
}

// --- The folder chooser ----------------------------------------------------------------------

TDlgSelectDirectory::TDlgSelectDirectory(
    QWidget* owner, const QString& text, bool allowCreate, TDriveTypes driveTypes)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgSelectDirectory"));
    setWindowTitle(QStringLiteral("Verzeichnis auswählen ..."));
    resize(301, 373);
    auto* layout = new QVBoxLayout(this);
    LbInfo = new QLabel(text, this);
    LbInfo->setWordWrap(true);
    LbInfo->setVisible(!text.isEmpty());
    layout->addWidget(LbInfo);
    DirTreeView1 = new TDirTreeView(this);
    DirTreeView1->SetDriveTypes(driveTypes);
    layout->addWidget(DirTreeView1, 1);
    BtnNeu = new TImgButton(bkCustom, QStringLiteral("&Neues Verzeichnis anlegen ..."), this);
    BtnNeu->setVisible(allowCreate);
    layout->addWidget(BtnNeu);
    auto* buttons = new QHBoxLayout;
    BtnOK = new TImgButton(bkOK, QStringLiteral("&OK"), this);
    BtnCancel = new TImgButton(bkCancel, QString(), this);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    BtnNeu->OnClick = [this](QObject*) { NewFolder(); };
    DirTreeView1->OnChange = [this](QObject*) { UpdateButtons(); };
    // Sets the button's first state; after this the tree's changes keep it up to date.
    UpdateButtons();
}

void TDlgSelectDirectory::UpdateButtons()
{
    // A new folder is made below the selected one, so without a selection there is no place for
    // it.
    BtnNeu->setEnabled(!DirTreeView1->Directory().isEmpty());
}

void TDlgSelectDirectory::NewFolder()
{
    const QString current = DirTreeView1->Directory();
    if (current.isEmpty())
        return;
    QString name;
    if (!AskText(this, QStringLiteral("Neues Verzeichnis anlegen"),
            QStringLiteral("Es wird in \"") + WithoutSlash(current)
                + QStringLiteral(
                    "\"\nein neues Unterverzeichnis anglegt.\nGeben Sie bitte den Verzeichnisname ein:"),
            name))
        return;
    TBusyCursor busy;
    // The tree's folder ends with "/", so the name can follow directly: "/home/a/" and "neu" give
    // "/home/a/neu". mkpath() also makes the levels in between if the name contains slashes.
    const QString target = current + name.trimmed();
    QDir().mkpath(target);
    DirTreeView1->Reload();
    DirTreeView1->SetDirectory(target);
    DirTreeView1->setFocus();
}

bool ExecuteSelectDirDlg(QWidget* owner, const QString& text, const QString& startFolder, QString& folder,
    bool allowCreate, TDriveTypes driveTypes)
{
    TDlgSelectDirectory dialog(owner, text, allowCreate, driveTypes);
    dialog.DirTreeView1->SetDirectory(NearestExistingFolder(startFolder));
    // OK without a selected folder counts as a cancel. The caller then gets the start folder as it
    // was passed, not the nearest existing one that the tree was opened at.
    if (dialog.ShowModal() != mrOk || dialog.DirTreeView1->Directory().isEmpty()) {
        folder = startFolder;
        return false;
    }
    folder = dialog.DirTreeView1->Directory();
    return true;
}

bool SelectDirectory(
    QWidget* owner, const QString& text, const QString& startFolder, QString& folder, bool allowCreate)
{
    const TDriveTypes kinds = DriveTypeBit(dtFloppy) | DriveTypeBit(dtFixed) | DriveTypeBit(dtNetwork)
        | DriveTypeBit(dtCDROM) | DriveTypeBit(dtRAM);
    return ExecuteSelectDirDlg(owner, text, startFolder, folder, allowCreate, kinds);
}
