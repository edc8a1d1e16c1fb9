#pragma once
// The data-folder dialog, asked at start when the data folder is missing, and the general
// folder chooser (update downloads, moving the data folder). Both choose in a TDirTreeView
// and can create a new folder.

#include "controls/folder_tree.h"
#include "controls/form.h"

#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class TImgButton;

// A folder in an area meant for programs (/usr, /opt, /bin, /sbin, /lib, /etc, /var or below).
bool IsProgramFolder(const QString& folder);
// The given folder, or while it has three characters or more and does not exist, its nearest
// existing parent; ends with "/".
QString NearestExistingFolder(const QString& folder);
// Creates the folder and its missing parents, appending each folder it creates to `created`
// (outermost first). False when the folder could not be made.
bool CreateFolderPath(const QString& folder, QStringList& created);
// Removes, deepest first, every created folder that is empty and not the final folder
// (compared as canonical paths).
void RemoveUnusedCreatedFolders(const QStringList& created, const QString& finalFolder);

// How the data-folder dialog judges a chosen folder.
enum class TDataFolderVerdict { Accept, NotEmpty, Invalid };
// An empty folder (sub-folders do not count) or an existing data folder (one that holds a
// sub-folder "Layouts") is accepted; a folder holding other files is not.
TDataFolderVerdict JudgeDataFolder(const QString& folder);

// The one-line input the dialogs ask a new folder name with; true on OK with non-blank text.
using TInputQuery = std::function<bool(QWidget* parent, const QString& caption, const QString& prompt,
    QString& text, int maxLength, int minWidth)>;
void SetFolderInputQuery(TInputQuery query); // an empty function restores the program's own

class TDlgDatenVerzeichnis : public TForm {
public:
    explicit TDlgDatenVerzeichnis(QWidget* owner);
    // The folder with a trailing "/"; empty when none is selected.
    QString Folder() const;
    // The checks of OK; true when the dialog may close.
    bool CheckFolder();

    QStringList Created; // folders made while the dialog was open
    QLabel* TxtVerz;
    TDirTreeView* DirTreeView1;
    TImgButton* BtnNeu;
    TImgButton* BtnOK;

protected:
    // Closing by the frame is OK after the same checks; Escape does nothing (there is no
    // cancel button).
    void closeEvent(QCloseEvent* event) override;

private:
    void NewFolder();
};

// Asks for the data folder; on OK the folder (ending with "/") is returned. A missing folder
// is created first so that the tree can show it; folders made and not chosen are removed again.
bool SelectDataFolder(QString& folder, QWidget* owner = nullptr);

class TDlgSelectDirectory : public TForm {
public:
    TDlgSelectDirectory(QWidget* owner, const QString& text, bool allowCreate, TDriveTypes driveTypes);
    QLabel* LbInfo;
    TDirTreeView* DirTreeView1;
    TImgButton* BtnNeu;
    TImgButton* BtnOK;
    TImgButton* BtnCancel;

private:
    void NewFolder();
    void UpdateButtons();
};

// Cancel leaves `folder` at the start folder; OK sets the tree's folder (ending with "/").
bool ExecuteSelectDirDlg(QWidget* owner, const QString& text, const QString& startFolder, QString& folder,
    bool allowCreate, TDriveTypes driveTypes);
bool SelectDirectory(
    QWidget* owner, const QString& text, const QString& startFolder, QString& folder, bool allowCreate);
