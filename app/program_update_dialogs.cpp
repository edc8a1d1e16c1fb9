/*
 * Shows the windows of the program update and connects them with the start-up check and the menu.
 * A check yields a version text, in the background at the start or in the foreground from the
 * menu, and the update dialog takes it to gather the notes and download the package. The dialogs
 * read and change the one record behind UpdateSettings(), and a change lasts beyond the run once
 * SaveUpdateSettings has stored it. Both checks load the online settings first, because the
 * address of the update folder comes from them.
 */
#include "app/program_update_dialogs.h"

#include "app/folder_dialogs.h"
#include "app/folder_paths.h"
#include "app/frm_main.h"
#include "app/main_window_dialogs.h"
#include "app/messages.h"
#include "app/optionen.h"
#include "app/product.h"
#include "app/program_update.h"
#include "app/server_client.h"
#include "app/status_windows.h"
#include "base/program_version.h"
#include "base/settings_storage.h"
#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "pictures/busy_cursor.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The key of each entry is its own Name, which ShowUpdateMessage looks up. Callers pass the values
// for the "%s" places in the order of the lines, so a change to the places in a text needs the
// same change at its call.
QHash<QString, TMessageEntry> BuildUpdateMessages()
{
    QHash<QString, TMessageEntry> table;

    TMessageEntry downloadError;
    downloadError.Name = QStringLiteral("MsgDownloadError");
    downloadError.Title = QStringLiteral("Fehler beim Download!");
    downloadError.Info = {
        QStringLiteral("Der Download wurde vorzeitig mit folgender Meldung beendet:"),
        QString(),
        QStringLiteral("%s"),
    };
    downloadError.Icon = TMsgIcon::Error;
    table.insert(downloadError.Name, downloadError);

    TMessageEntry downloadOk;
    downloadOk.Name = QStringLiteral("MsgDownloadOK");
    downloadOk.Title = QStringLiteral("Download beendet ...");
    // Three places are filled here: DownloadClick passes the file name, the folder and the file
    // name again.
    downloadOk.Info = {
        QStringLiteral("Der Download der Datei \"%s\""),
        QStringLiteral("in das Verzeichnis \"%s\""),
        QStringLiteral("wurde ohne Fehler beendet."),
        QString(),
        QStringLiteral("Sie können die Installation der neuen Version"),
        QStringLiteral("durch Aufruf der Datei \"%s\""),
        QStringLiteral("jeder Zeit - nach dem Beenden diese Programmes -"),
        QStringLiteral("manuell durchführen."),
    };
    downloadOk.Icon = TMsgIcon::Information;
    table.insert(downloadOk.Name, downloadOk);

    // The menu's search says what it found, also when there is nothing newer.
    TMessageEntry noUpdate;
    noUpdate.Name = QStringLiteral("MsgKeinUpdate");
    noUpdate.Title = QStringLiteral("Nach Updates suchen ...");
    noUpdate.Info = {
        QStringLiteral("Es ist keine neuere Version dieses Programms verfügbar."),
        QStringLiteral("Sie verwenden die aktuelle Version %s."),
    };
    noUpdate.Icon = TMsgIcon::Information;
    table.insert(noUpdate.Name, noUpdate);

    TMessageEntry noConnect;
    noConnect.Name = QStringLiteral("MsgUpdateKeineVerbindung");
    noConnect.Title = QStringLiteral("Keine Verbindung!");
    noConnect.Info = {
        QStringLiteral("Die Suche nach einem Programm-Update ist fehlgeschlagen:"),
        QString(),
        QStringLiteral("%s"),
        QString(),
        QStringLiteral("Versuchen Sie es ggf. später noch einmal."),
    };
    noConnect.Icon = TMsgIcon::Error;
    table.insert(noConnect.Name, noConnect);
    return table;
}

// The table is built at the first call and kept for the run. A name that is not in it yields an
// empty entry instead of an error, so a misspelt name shows up as a message without text.
TMessageAnswer ShowUpdateMessage(const QString& name, const QStringList& values = {})
{
    static const QHash<QString, TMessageEntry> table = BuildUpdateMessages();
    const TMessageEntry& entry = table[name];
    return MessageRunner().Run(entry, FormatMessageLines(entry.Info, values));
}

// The dialog must have its final size before this call, because half its width and height are
// taken off the centre. For an owner's frame at (100, 100) of 1000 x 800 the centre is (599, 499),
// and a dialog of 620 x 520 moves to (289, 239). An owner that is absent or hidden gives way to
// the free area of the primary screen; without a screen the dialog stays where it is.
void CentreOnMainForm(QWidget* dialog, QWidget* owner)
{
    const QWidget* centre = owner ? owner->window() : nullptr;
    QRect around;
    if (centre && centre->isVisible())
        around = centre->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    if (around.isValid())
        dialog->move(around.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

// The label shows the folder without its closing slash. In the settings dialog its text is also
// the value that Apply stores, so nothing but a path may be written into it.
QLabel* PathLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("TxtDownloadPath"));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumHeight(22);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// No item is chosen here; each dialog sets its own index afterwards.
TMyRadioGroup* IntervalGroup(QWidget* parent)
{
    auto* group = new TMyRadioGroup(parent);
    group->setObjectName(QStringLiteral("RGIntervall"));
    group->SetCaption(QStringLiteral("Wann soll nach einem Programm-Update gesucht werden?"));
    group->SetItems(UpdateIntervalItems());
    return group;
}

// Addresses of other kinds, such as "file:" or "mailto:", give false, so a click on them in the
// notes does nothing.
bool IsWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

// The position of an item is its meaning: item 0 is stored as Intervall 1, item 3 as 4. Another
// order, or an item put in between, would change what already saved settings say.
QStringList UpdateIntervalItems()
{
    return {
        QStringLiteral("Bei jedem Programmstart"),
        QStringLiteral("Nur beim ersten Programmstart des Tages (empfohlen)"),
        QStringLiteral("Nur beim ersten Programmstart der aktuellen Kalenderwoche"),
        QStringLiteral("Keine Suche nach Programm-Updates"),
    };
}

// ---- release notes ----------------------------------------------------------------------------

TNotesBrowser::TNotesBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    // With its own link handling on, the browser would replace the notes by the page clicked.
    // Turned off, it still emits anchorClicked, and the handler below decides what is opened.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (IsWebLink(url))
            QDesktopServices::openUrl(url);
    });
}

// The text document asks here for the pictures and style sheets that the HTML names. The inherited
// method would read them from local files; the invalid value answers each request with nothing.
QVariant TNotesBrowser::loadResource(int, const QUrl&)
{
    return {};
}

// ---- the update dialog ------------------------------------------------------------------------

TDlgProgUpdate::TDlgProgUpdate(QWidget* owner, const QString& versionText, int newMajor, int newMinor)
    : TForm(owner)
    , m_versionText(versionText)
    , m_newMajor(newMajor)
    , m_newMinor(newMinor)
{
    setObjectName(QStringLiteral("DlgProgUpdate"));
    setWindowTitle(QString::fromUtf8(ProductTitle));
    SetHelpContext(245);
    resize(620, 520);

    FLbText = new QLabel(
        QStringLiteral("Es ist eine neue Version (%1) dieses Programms verfügbar!").arg(versionText), this);
    FLbText->setObjectName(QStringLiteral("FLbText"));
    QFont bold = FLbText->font();
    bold.setBold(true);
    FLbText->setFont(bold);
    WebBrowser1 = new TNotesBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Goes through the same HTML path as LoadNotes, which replaces this page as a whole.
    WebBrowser1->setHtml(QString()); // the empty page until the notes are there
    auto* lbPath = new QLabel(QStringLiteral("Download des Installationsprogramms nach:"), this);
    TxtDownloadPath = PathLabel(this);
    TxtDownloadPath->setText(WithoutSlash(UpdateSettings().DownloadPath));
    BtnAnderes = new TImgButton(bkCustom, QStringLiteral("Anderes Verzeichnis ..."), this);
    BtnAnderes->setObjectName(QStringLiteral("BtnAnderes"));
    BtnAnderes->setAutoDefault(false);
    // Decides what follows a successful download: ticked, the folder opens in the file manager;
    // not ticked, a message names the file and the folder.
    CBAutoSetup = new TMyCheckBox(QStringLiteral("Nach dem Download den Download-Ordner anzeigen."), this);
    CBAutoSetup->setObjectName(QStringLiteral("CBAutoSetup"));
    CBAutoSetup->SetChecked(true);
    BtnLaden = new TImgButton(bkOK, QStringLiteral("Update laden ..."), this);
    BtnLaden->setObjectName(QStringLiteral("BtnLaden"));
    // The button brings no result of its own, so the dialog stays open when a download fails.
    // DownloadClick sets the result after a success.
    BtnLaden->SetModalResult(mrNone);
    BtnLaden->SetDefault(true);
    BtnAbbrechen = new TImgButton(bkCancel, QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnAbbrechen->SetModalResult(mrNo);
    BtnAbbrechen->SetCancel(true);
    BtnHilfe = new TImgButton(bkHelp, QStringLiteral("Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    BtnHilfe->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FLbText);
    layout->addWidget(WebBrowser1, 1);
    layout->addWidget(lbPath);
    auto* path = new QHBoxLayout;
    path->addWidget(TxtDownloadPath, 1);
    path->addWidget(BtnAnderes);
    layout->addLayout(path);
    layout->addWidget(CBAutoSetup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnLaden);
    buttons->addWidget(BtnAbbrechen);
    buttons->addWidget(BtnHilfe);
    layout->addLayout(buttons);

    BtnLaden->OnClick = [this](QObject*) { DownloadClick(); };
    BtnAnderes->OnClick = [this](QObject*) { ChooseFolderClick(); };
}

// The timer of 0 ms lets the show event finish and starts the gathering from the event loop, so
// the dialog need not wait for the network before it appears. Being bound to the dialog, the call
// is dropped if the dialog is destroyed first.
void TDlgProgUpdate::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!m_notesLoaded)
        QTimer::singleShot(0, this, [this] { LoadNotes(); });
}

void TDlgProgUpdate::LoadNotes()
{
    // A dialog shown twice before the timer fires has two calls waiting; the second one ends here.
    if (m_notesLoaded)
        return;
    // Set before the transfer, so a call that arrives while it runs returns at once. It also means
    // that notes which could not be fetched are not tried again when this dialog is shown once
    // more.
    m_notesLoaded = true;
    const TBusyCursor busy;
    // One window for all notes files: "Abbrechen" ends the gathering, the notes so far show.
    const TTransferScope transfer(QStringLiteral("Versionshinweise werden geladen ..."), 100);
    WebBrowser1->setHtml(
        GatherReleaseNotes(ProgramVersionMajor, ProgramVersionMinor, m_newMajor, m_newMinor));
}

void TDlgProgUpdate::DownloadClick()
{
    QString fileName, error;
    bool ok = false;
    {
        // The block ends the hourglass before a message or the file manager appears.
        const TBusyCursor busy;
        ok = DownloadSetupFile(m_versionText, fileName, error);
    }
    if (!ok) {
        // Returns without a modal result: the dialog stays, and the user can choose another folder
        // or try again.
        ShowUpdateMessage(QStringLiteral("MsgDownloadError"), { error });
        return;
    }
    // Read from the settings and not from the label; ChooseFolderClick changes both together, so
    // they name the same folder.
    const QString folder = WithoutSlash(UpdateSettings().DownloadPath);
    if (CBAutoSetup->Checked())
        ShowDownloadFolder(folder);
    else
        ShowUpdateMessage(QStringLiteral("MsgDownloadOK"), { fileName, folder, fileName });
    // The same result as "Abbrechen". ExecuteProgUpdateDlg does not look at it, so it merely
    // closes the dialog.
    SetModalResult(mrNo);
}

// Unlike in the settings dialog, the choice counts at once: it is stored and saved here, and
// "Abbrechen" does not take it back. When the folder dialog is cancelled, nothing changes.
void TDlgProgUpdate::ChooseFolderClick()
{
    QString folder;
    if (!SelectDirectory(this, QStringLiteral("Download-Verzeichnis für Updates ändern:"),
            UpdateSettings().DownloadPath, folder, true))
        return;
    // DownloadPath has to end with "/". "/srv/updates" becomes "/srv/updates/", while a path that
    // already ends so, such as "/", is taken as it is.
    UpdateSettings().DownloadPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    TxtDownloadPath->setText(WithoutSlash(UpdateSettings().DownloadPath));
    SaveUpdateSettings();
}

// ---- the settings dialog ----------------------------------------------------------------------

QString LastSearchText(const QDate& lastSearch, const QDate& today)
{
    // Tested first, since a null date stands for no search so far and has no day to compare or
    // print.
    if (!lastSearch.isValid())
        return QStringLiteral("Noch nie");
    if (lastSearch == today)
        return QStringLiteral("Heute");
    // Counts in calendar days across the ends of months: on 01.03.2023 a search of 28.02.2023 is
    // "Gestern". A date after today matches neither test and is printed as a date.
    if (lastSearch == today.addDays(-1))
        return QStringLiteral("Gestern");
    return lastSearch.toString(QStringLiteral("dd.MM.yyyy"));
}

TDlgProgUpdateEinst::TDlgProgUpdateEinst(QWidget* owner, const QDate& today)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgProgUpdateEinst"));
    setWindowTitle(QStringLiteral("Einstellungen des automatischen Programm-Updates: "));
    SetHelpContext(246);
    // The constructor just reads the settings. What the user changes stays in the controls until
    // Apply, so "Verwerfen" has nothing to undo.
    const TUpdateSettings& s = UpdateSettings();

    auto* lbLetzte = new QLabel(QStringLiteral("Letzte Suche nach einem Programm-Update:"), this);
    TxtLetzteSuche = new QLabel(LastSearchText(s.LastSearch, today), this);
    TxtLetzteSuche->setObjectName(QStringLiteral("TxtLetzteSuche"));
    QFont bold = TxtLetzteSuche->font();
    bold.setBold(true);
    TxtLetzteSuche->setFont(bold);
    auto* lbPath = new QLabel(QStringLiteral("Download des Installationsprogramms nach:"), this);
    TxtDownloadPath = PathLabel(this);
    TxtDownloadPath->setText(WithoutSlash(s.DownloadPath));
    BtnAnderes = new TImgButton(bkCustom, QStringLiteral("Anderes Verzeichnis ..."), this);
    BtnAnderes->setObjectName(QStringLiteral("BtnAnderes"));
    BtnAnderes->setAutoDefault(false);
    RGIntervall = IntervalGroup(this);
    // Intervall 2 selects item 1. An interval not yet chosen (0) gives -1, which leaves the group
    // without a selection.
    RGIntervall->SetItemIndex(s.Intervall - 1);
    BtnUebernehmen = new TImgButton(bkYes, QStringLiteral("Übernehmen"), this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    // ExecuteProgUpdateEinstDlg calls Apply for this result alone; any other way of closing
    // discards the entries.
    BtnUebernehmen->SetModalResult(mrYes);
    BtnUebernehmen->SetDefault(true);
    BtnVerwerfen = new TImgButton(bkCancel, QStringLiteral("Verwerfen"), this);
    BtnVerwerfen->setObjectName(QStringLiteral("BtnVerwerfen"));
    BtnVerwerfen->SetModalResult(mrCancel);
    BtnVerwerfen->SetCancel(true);
    BtnHilfe = new TImgButton(bkHelp, QStringLiteral("Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    BtnHilfe->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* last = new QHBoxLayout;
    last->addWidget(lbLetzte);
    last->addWidget(TxtLetzteSuche, 1);
    layout->addLayout(last);
    layout->addSpacing(6);
    layout->addWidget(lbPath);
    auto* path = new QHBoxLayout;
    path->addWidget(TxtDownloadPath, 1);
    path->addWidget(BtnAnderes);
    layout->addLayout(path);
    layout->addSpacing(6);
    layout->addWidget(RGIntervall);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnUebernehmen);
    buttons->addWidget(BtnVerwerfen);
    buttons->addWidget(BtnHilfe);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    // Changes the label and nothing else; the folder reaches the settings through Apply. The slash
    // is added because the label shows the path without it.
    BtnAnderes->OnClick = [this](QObject*) {
        QString folder;
        if (SelectDirectory(this, QStringLiteral("Download-Verzeichnis für Updates ändern:"),
                TxtDownloadPath->text() + QLatin1Char('/'), folder, true))
            TxtDownloadPath->setText(WithoutSlash(folder));
    };
}

void TDlgProgUpdateEinst::Apply()
{
    TUpdateSettings& s = UpdateSettings();
    // Without a selection the index is -1 and the old interval stays. If that was 0, the question
    // of the first start will come again.
    if (RGIntervall->ItemIndex() >= 0)
        s.Intervall = RGIntervall->ItemIndex() + 1;
    // The label's text was set without the closing slash, so it is put back here to meet the rule
    // for DownloadPath.
    s.DownloadPath = TxtDownloadPath->text() + QLatin1Char('/');
    SaveUpdateSettings();
}

// ---- the first-run question -------------------------------------------------------------------

TDlgProgUpdateStart::TDlgProgUpdateStart(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgProgUpdateStart"));
    setWindowTitle(QStringLiteral("Automatisches Programm-Update:"));
    auto* layout = new QVBoxLayout(this);
    for (const QString& text : {
             QStringLiteral("Dieses Programm kann automatisch im Internet nach neueren Programm-Versionen "
                            "(Programm-Updates) suchen."),
             QStringLiteral("Wird eine neuere Version gefunden, so können Sie dann entscheiden, ob dann das "
                            "notwendige Installationsprogramm automatisch aus dem Internet auf Ihren Rechner "
                            "geladen wird. Gestartet wird es nicht: die Installation nehmen Sie selbst vor."),
             QStringLiteral(
                 "Es ist zu empfehlen regelmäßig nach Programm-Updates zu suchen, da entdeckte Fehler "
                 "im Programm so schnell wie möglich korrigiert werden. Es kann auch sein, dass in "
                 "aktuelleren Versionen des Programms neue Funktionen oder Möglichkeiten eingebaut "
                 "wurden."),
         }) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    RGIntervall = IntervalGroup(this);
    // Item 1 is stored as Intervall 2, the first start of a day, which the list marks as
    // recommended. Closing the window without touching the group therefore chooses it.
    RGIntervall->SetItemIndex(1);
    layout->addWidget(RGIntervall);
    BtnOK = new TImgButton(bkOK, QString(), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    layout->addLayout(buttons);
    // The wrapped labels need a settled width before adjustSize can work out the height of the
    // window.
    setFixedWidth(500);
}

// ---- the calls ----------------------------------------------------------------------------------

bool ExecuteProgUpdateDlg(QWidget* owner, const QString& versionText)
{
    // The text is checked before a dialog exists, because it later becomes part of the package's
    // file name. "3.05" gives 3 and 5; "3.5" has one digit after the point and is refused.
    int major = -1, minor = -1;
    if (!ParseVersionText(versionText, major, minor))
        return false;
    TDlgProgUpdate dialog(owner, versionText, major, minor);
    CentreOnMainForm(&dialog, owner);
    dialog.ShowModal();
    return false;
}

// adjustSize must come before centring, which works with the size the dialog has at that moment.
void ExecuteProgUpdateEinstDlg(QWidget* owner)
{
    TDlgProgUpdateEinst dialog(owner);
    dialog.adjustSize();
    CentreOnMainForm(&dialog, owner);
    if (dialog.ShowModal() == mrYes)
        dialog.Apply();
}

void ExecuteProgUpdateStartDlg(QWidget* owner)
{
    TDlgProgUpdateStart dialog(owner);
    dialog.adjustSize();
    CentreOnMainForm(&dialog, owner);
    dialog.ShowModal();
    // However it was closed, the choice shown counts.
    const int item = dialog.RGIntervall->ItemIndex();
    // Item 0 becomes 1, and so on; no selection counts as 2. The stored value is thus not 0, and
    // the next start does not ask again.
    UpdateSettings().Intervall = item >= 0 ? item + 1 : 2;
    SaveUpdateSettings();
}

namespace {

// Without an options file both settings keep the values they have.
void LoadOnlineSettings()
{
    if (const TMyMemIniFile* ini = OptionsFile()) {
        LoadServerSettings(*ini);
        LoadUpdateFolderUrl(*ini);
    }
}

} // namespace

// Looks again every 500 ms until the way is free, with no limit on the number of tries. Each try
// passes the same owner and version on to the next.
void OfferProgramUpdateWhenFree(QWidget* owner, const QString& versionText)
{
    // Not in the middle of another dialog, a menu or a transfer: the offer waits for them.
    const TFrmStatus* status = FrmStatus();
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || (status && status->isVisible())) {
        // The waiting call is bound to the owner and dropped when the owner is destroyed, so the
        // plain pointer in it is not used afterwards. Without an owner the application object
        // takes that place.
        QObject* context = owner ? static_cast<QObject*>(owner) : QCoreApplication::instance();
        QTimer::singleShot(
            500, context, [owner, versionText] { OfferProgramUpdateWhenFree(owner, versionText); });
        return;
    }
    ExecuteProgUpdateDlg(owner, versionText);
}

void StartStartupUpdateCheck(QWidget* owner)
{
    LoadOnlineSettings();
    LoadUpdateSettings();
    // The question comes between loading and the test below, so the answer already counts for this
    // start: "every start" searches now, "never" ends here.
    if (UpdateSettings().Intervall == 0)
        ExecuteProgUpdateStartDlg(owner);
    if (!IsUpdateSearchDue())
        return;
    QObject* context = owner ? static_cast<QObject*>(owner) : QCoreApplication::instance();
    // The search may outlast the window. The guarded pointer turns null when the owner is
    // destroyed, where a plain one would dangle.
    const QPointer<QWidget> guardedOwner(owner);
    CheckForProgramUpdateInBackground(
        ProgramVersionMajor, ProgramVersionMinor, context, [guardedOwner](const QString& versionText) {
            OfferProgramUpdateWhenFree(guardedOwner, versionText);
        });
}

// The user asked for this search, so neither the interval nor the date of the last search is
// looked at; it works with "never" chosen too.
bool SearchProgramUpdate(QWidget* owner)
{
    LoadOnlineSettings();
    QString versionText, error;
    bool newer = false;
    {
        // The hourglass ends with this block, before one of the dialogs below opens.
        const TBusyCursor busy;
        newer = CheckForProgramUpdate(
            ProgramVersionMajor, ProgramVersionMinor, versionText, QDate::currentDate(), &error);
    }
    if (newer)
        return ExecuteProgUpdateDlg(owner, versionText);
    // CheckForProgramUpdate gives false both for a failure and for nothing newer; the error text
    // tells them apart. In the second case the running version is shown with two digits after the
    // point: 3 and 5 give "3.05", not "3.5".
    if (!error.isEmpty())
        ShowUpdateMessage(QStringLiteral("MsgUpdateKeineVerbindung"), { error });
    else
        ShowUpdateMessage(QStringLiteral("MsgKeinUpdate"),
            { QStringLiteral("%1.%2")
                    .arg(ProgramVersionMajor)
                    .arg(ProgramVersionMinor, 2, 10, QLatin1Char('0')) });
    return false;
}

// A command is connected when its hook in MainDialogs() is set, and the hook is fetched again at
// each use, so one replaced later takes effect. Call this once for a window: a second call would
// connect the actions again, and one click would run the command twice.
void InstallProgramUpdateCommands(TFrmMain& mainWindow)
{
    const TMainDialogs& dialogs = MainDialogs();
    if (dialogs.ProgramUpdateCheck)
        mainWindow.UpdateCheck = [&mainWindow] {
            if (const auto& check = MainDialogs().ProgramUpdateCheck)
                check(&mainWindow);
        };
    // An action that is not found by its object name is passed over, and the rest is still
    // installed.
    if (QAction* search = mainWindow.findChild<QAction*>(QStringLiteral("MIUpdSearch"));
        search && dialogs.ProgramUpdateSearch) {
        search->setEnabled(true);
        QObject::connect(search, &QAction::triggered, &mainWindow, [&mainWindow] {
            // Asked before the search, because the command can end the program; a refusal stops
            // here and nothing is searched.
            if (!mainWindow.QuerySaveChanges())
                return;
            // The program ends when the hook answers true and Terminate is set.
            // SearchProgramUpdate answers false on each of its paths, so with it as the hook the
            // program goes on.
            if (const auto& run = MainDialogs().ProgramUpdateSearch;
                run && run(&mainWindow) && mainWindow.Terminate)
                mainWindow.Terminate();
        });
    }
    // This command cannot end the program, so it does not ask about unsaved changes.
    if (QAction* settings = mainWindow.findChild<QAction*>(QStringLiteral("MIUpdEinstellungen"));
        settings && dialogs.ProgramUpdateSettings) {
        settings->setEnabled(true);
        QObject::connect(settings, &QAction::triggered, &mainWindow, [&mainWindow] {
            if (const auto& run = MainDialogs().ProgramUpdateSettings)
                run(&mainWindow);
        });
    }
}
