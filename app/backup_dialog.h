#pragma once
// The window "Datensicherung" with its pages "Sicherung", "Wiederherstellen" and
// "Autosicherung", the reminder of the automatic backup at start and close, and the main
// window's menu entry. The rules live in app/backup_service.h.

#include "app/backup_service.h"
#include "controls/form.h"

#include <QDateTime>
#include <QList>

#include <memory>

class QComboBox;
class QLabel;
class QRadioButton;
class TCheckPageControl;
class TCheckTabSheet;
class TDirTreeView;
class TExtDialog;
class TFrmBackupCopy;
class TFrmMain;
class TImgButton;
class TIntInput;
class TMemIniFile;
class TMyRadioGroup;

class TDlgDatensicherung : public TForm {
public:
    // restoreTarget: the data folder that restored data go into.
    TDlgDatensicherung(QWidget* owner, TMemIniFile& options, const QString& restoreTarget);
    ~TDlgDatensicherung() override;

    // "&Festlegen der Zieldatei ": asks for the target; true when one was chosen.
    bool ChooseTarget();
    // "&Sicherung starten ": writes the archive to the chosen target; closes with OK on success.
    bool StartBackup();
    // "&Andere Sicherungs-Datei auswählen".
    bool ChooseOtherBackup();
    // "&Einlesen der gesicherten Daten": restores the selected backup after asking.
    bool StartRestore();
    // "&Jetzt sichern": takes the automatic settings over and makes an automatic backup.
    bool BackupNow();
    void FillBackupList();
    // The automatic settings shown on their page, and taking them over.
    void ShowAutoSettings();
    void TakeOverAutoSettings();
    bool AutoSettingsChanged() const;

    const QList<TRestoreItem>& RestoreItems() const { return m_items; }
    bool BackupPending() const { return m_backupPending; }
    bool RestorePending() const { return m_restorePending; }
    QString Target() const { return m_target; }
    TBackupService& Service() { return m_service; }

    TCheckPageControl* PCBackup = nullptr;
    TCheckTabSheet* TSSicherung = nullptr;
    TCheckTabSheet* TSWiederherstellen = nullptr;
    TCheckTabSheet* TSAutosicherung = nullptr;

    TMyRadioGroup* RGKompression = nullptr;
    TImgButton* BtnZiel = nullptr;
    QLabel* LbZiel = nullptr;
    TImgButton* BtnBackupStart = nullptr;
    TImgButton* BtnBackupAbbruch = nullptr;

    QComboBox* CB_Backups = nullptr;
    TImgButton* BtnAndere = nullptr;
    QRadioButton* RBKomplett = nullptr;
    QRadioButton* RBTeilweise = nullptr;
    TMyRadioGroup* RG_Teilweise = nullptr;
    TImgButton* BtnRestoreStart = nullptr;
    TImgButton* BtnRestoreAbbruch = nullptr;

    TMyRadioGroup* RGZeitpunkt = nullptr;
    TDirTreeView* DirTree = nullptr;
    QLabel* TxtPfad = nullptr;
    TIntInput* NEGenerationen = nullptr;
    TIntInput* NEIntervall = nullptr;
    QLabel* TxtLetzte = nullptr;
    TImgButton* BtnJetzt = nullptr;
    TImgButton* BtnAutoOK = nullptr;
    TImgButton* BtnAutoAbbruch = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    TFrmBackupCopy* FrmBackupCopy = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildBackupPage();
    QWidget* BuildRestorePage();
    QWidget* BuildAutoPage();
    void PageChanging(bool& allow);
    void PageChanged();
    void CancelPage(bool backupPage);
    void UpdateAutoEnabling();
    void ShowLastBackup();
    // The folder of the settings, or the one the user chose in the tree since they were shown.
    QString ChosenAutoFolder() const;

    TMemIniFile& m_options;
    std::unique_ptr<TBackupProgressView> m_view;
    TBackupService m_service;
    QList<TRestoreItem> m_items;
    QString m_target;
    // What the tree showed for the stored folder: the nearest existing folder when the stored
    // one does not exist yet, which is no choice of the user's.
    QString m_shownAutoFolder;
    bool m_backupPending = false;
    bool m_restorePending = false;
};

// Shows the window with the compression stored in the options; true when it closed with OK.
bool ExecuteBackupDialog(QWidget* owner, TMemIniFile& options, const QString& restoreTarget);

// At start (moment 2) or close (moment 4): when the automatic backup is due then, reminds the
// user and makes it on "&Datensicherung". A backup that fails at close is noted in the options
// and reported at the next start.
void CheckAutoBackup(QWidget* owner, int moment, const QDateTime& now = QDateTime::currentDateTime());

// The menu entry "&Datensicherung" and the checks at start and close.
void InstallBackupCommands(TFrmMain& mainWindow);
