#pragma once
// The windows of the program update: the dialog that offers a newer version with its release
// notes and downloads its package, the settings dialog of the Extras menu, and the question
// of the first start how often to look for updates.

#include "controls/form.h"

#include <QDate>
#include <QTextBrowser>

class QLabel;
class TFrmMain;
class TImgButton;
class TMyCheckBox;
class TMyRadioGroup;

// Release notes come from the network: shown as text only. Nothing is loaded for them (no
// pictures, no style sheets), and a link opens in the desktop's browser when clicked.
class TNotesBrowser : public QTextBrowser {
public:
    explicit TNotesBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class TDlgProgUpdate : public TForm {
public:
    TDlgProgUpdate(QWidget* owner, const QString& versionText, int newMajor, int newMinor);

    // Gathers the release notes into the browser (hourglass meanwhile).
    void LoadNotes();
    // "Update laden ...": downloads the package; closes after a success.
    void DownloadClick();
    void ChooseFolderClick();

    QLabel* FLbText;
    TNotesBrowser* WebBrowser1;
    QLabel* TxtDownloadPath;
    TImgButton* BtnAnderes;
    TMyCheckBox* CBAutoSetup;
    TImgButton* BtnLaden;
    TImgButton* BtnAbbrechen;
    TImgButton* BtnHilfe;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_versionText;
    int m_newMajor;
    int m_newMinor;
    bool m_notesLoaded = false;
};

// "Heute", "Gestern", "Noch nie" or the date.
QString LastSearchText(const QDate& lastSearch, const QDate& today);

class TDlgProgUpdateEinst : public TForm {
public:
    explicit TDlgProgUpdateEinst(QWidget* owner, const QDate& today = QDate::currentDate());
    // "Übernehmen": the interval and the folder shown become the settings and are saved.
    void Apply();

    QLabel* TxtLetzteSuche;
    QLabel* TxtDownloadPath;
    TImgButton* BtnAnderes;
    TMyRadioGroup* RGIntervall;
    TImgButton* BtnUebernehmen;
    TImgButton* BtnVerwerfen;
    TImgButton* BtnHilfe;
};

class TDlgProgUpdateStart : public TForm {
public:
    explicit TDlgProgUpdateStart(QWidget* owner);
    TMyRadioGroup* RGIntervall;
    TImgButton* BtnOK;
};

// The radio items of the search interval (item = Intervall - 1).
QStringList UpdateIntervalItems();

// The dialog for a newer version; false without a dialog for a version text of another form.
// Never runs what it downloaded, so it never asks the program to end: the answer is always
// false once the dialog was shown.
bool ExecuteProgUpdateDlg(QWidget* owner, const QString& versionText);
void ExecuteProgUpdateEinstDlg(QWidget* owner);
void ExecuteProgUpdateStartDlg(QWidget* owner);

// The start-up check, started once the main window shows: the settings, the first-run
// question when no interval was chosen, and, when a search is due, the search in the
// background. A newer version is offered in the update dialog as soon as no other dialog,
// menu or transfer is open; a failed or slow search passes quietly.
void StartStartupUpdateCheck(QWidget* owner);
// Offers the version now, or as soon as no dialog, menu or transfer is open.
void OfferProgramUpdateWhenFree(QWidget* owner, const QString& versionText);
// "Nach Updates suchen ...": checks now and tells the user when there is nothing newer or the
// search failed. True when the program is to end.
bool SearchProgramUpdate(QWidget* owner);

// Enables and connects the two update entries of the Extras menu and the start-up check.
void InstallProgramUpdateCommands(TFrmMain& mainWindow);
