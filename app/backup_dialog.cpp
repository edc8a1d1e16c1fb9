/*
 * Builds the three-page backup window, runs manual and automatic backups and restores from it, and
 * hooks the automatic check into the main window. The archive work goes to a TBackupService, which
 * reports its progress through a small view onto the progress window. Two pending flags record
 * that a target or a backup was chosen but not yet used, and leaving or cancelling a page asks
 * about them. The automatic page edits the shared AutoBackupSettings, which change only when they
 * are taken over. A failed backup at program end travels through the options file to the next
 * start.
 */
#include "app/backup_dialog.h"

#include "app/backup_messages.h"
#include "app/file_chooser.h"
#include "app/folder_paths.h"
#include "app/frm_main.h"
#include "app/optionen.h"
#include "app/product.h"
#include "app/status_windows.h"
#include "base/data_folders.h"
#include "base/settings_storage.h"
#include "controls/check_boxes.h"
#include "controls/check_page.h"
#include "controls/ext_dlg.h"
#include "controls/folder_tree.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int HelpBackupWindow = 315;
constexpr int HelpBackupPage = 329;
constexpr int HelpRestorePage = 330;

// The backup progress window as the service sees it.
class TBackupCopyView : public TBackupProgressView {
public:
    explicit TBackupCopyView(TFrmBackupCopy& window)
        : m_window(window)
    {
    }
    void ShowBackup(const QString& archiveName) override
    {
        // The flag is set before the call, so that ShowBackup already runs with the right mode;
        // ShowRestore below keeps the same order.
        m_window.Restoring = false;
        m_window.ShowBackup(archiveName);
    }
    void ShowRestore(const QString& archiveName) override
    {
        m_window.Restoring = true;
        m_window.ShowRestore(archiveName);
    }
    void HideProgress() override
    {
        m_window.StopAnimation();
        m_window.hide();
    }
    void StartAnimation() override { m_window.StartAnimation(); }
    void Progress(const QString& fileName, int percent) override
    {
        m_window.ArchiveProgress(fileName, percent);
    }

private:
    // Not owned: the window has to outlive the view. In the dialog it is a child widget, deleted
    // after the members; in CheckAutoBackup it is declared before the view.
    TFrmBackupCopy& m_window;
};

TImgButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new TImgButton(bkCustom, caption, parent);
    button->setObjectName(name);
    return button;
}

TIntInput* NumberInput(const QString& name, int min, int max, QWidget* parent)
{
    auto* input = new TIntInput(parent);
    input->setObjectName(name);
    input->SetMin(min);
    input->SetMax(max);
    input->setFixedWidth(70);
    return input;
}

} // namespace

// Sets the window up in a fixed order: progress window and service, empty pages, their controls,
// the handlers, then the start values. The restore list and the automatic settings are not filled
// here but in showEvent.
TDlgDatensicherung::TDlgDatensicherung(QWidget* owner, TMemIniFile& options, const QString& restoreTarget)
    : TForm(owner)
    , m_options(options)
{
    setObjectName(QStringLiteral("DlgDatensicherung"));
    setWindowTitle(QStringLiteral("Datensicherung"));
    FrmBackupCopy = new TFrmBackupCopy(this);
    m_view = std::make_unique<TBackupCopyView>(*FrmBackupCopy);
    // The service gets the bare pointer while m_view keeps the ownership. m_view is declared
    // before m_service and so is destroyed after it.
    m_service = TBackupService(m_view.get());
    m_service.RestoreTargetFolder = restoreTarget;

    PCBackup = new TCheckPageControl(this);
    PCBackup->setObjectName(QStringLiteral("PCBackup"));
    PCBackup->setAccessibleName(QStringLiteral("Datensicherung"));
    ::SetHelpContext(PCBackup, HelpBackupWindow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PCBackup);

    auto addPage = [this](const QString& name, const QString& caption, int help) {
        auto* page = new TCheckTabSheet(PCBackup);
        page->setObjectName(name);
        page->SetCaption(caption);
        page->SetShowCheckbox(false);
        page->SetAutoEnable(false);
        // A help number of 0 means the page gets no help context of its own, as with
        // "Autosicherung".
        if (help)
            ::SetHelpContext(page, help);
        return page;
    };
    TSSicherung = addPage(QStringLiteral("TSSicherung"), QStringLiteral("Sicherung"), HelpBackupPage);
    TSWiederherstellen
        = addPage(QStringLiteral("TSWiederherstellen"), QStringLiteral("Wiederherstellen"), HelpRestorePage);
    TSAutosicherung = addPage(QStringLiteral("TSAutosicherung"), QStringLiteral("Autosicherung"), 0);
    // The three functions fill the sheets made just above and set the control pointers that the
    // lines below use, so they can't run earlier or later.
    BuildBackupPage();
    BuildRestorePage();
    BuildAutoPage();

    PCBackup->OnChanging = [this](QObject*, bool& allow) { PageChanging(allow); };
    PCBackup->OnChange = [this](QObject*) { PageChanged(); };

    LoadManualBackupList(m_options);
    ShowLastBackup();
    LbZiel->clear();
    // Stays off until ChooseTarget has set m_target.
    BtnBackupStart->setEnabled(false);
    RBKomplett->setChecked(true);
    // Has to be done by hand: RBTeilweise was never checked, so its toggled signal, which
    // otherwise switches this group, has not fired.
    RG_Teilweise->setEnabled(false);
    PCBackup->SetActivePage(TSSicherung);
    SetHelpContext(HelpBackupPage);
    resize(620, 440);
    SetPosition(poMainFormCenter);
}

TDlgDatensicherung::~TDlgDatensicherung() = default;

QWidget* TDlgDatensicherung::BuildBackupPage()
{
    auto* page = TSSicherung;
    auto* layout = new QVBoxLayout(page);
    RGKompression = new TMyRadioGroup(page);
    RGKompression->setObjectName(QStringLiteral("RGKompression"));
    RGKompression->SetCaption(QStringLiteral("Komprimierungsgrad: "));
    RGKompression->SetItems({ QStringLiteral("Keine Komprimierung (sehr schnell)"),
        QStringLiteral("Gering (schnell)"), QStringLiteral("Mittel"), QStringLiteral("Maximal (langsam)") });
    // Index 2 is "Mittel". ExecuteBackupDialog replaces it with the stored compression before the
    // window is shown.
    RGKompression->SetItemIndex(2);
    layout->addWidget(RGKompression);

    auto* target = new QGroupBox(QStringLiteral("Zieldatei: "), page);
    auto* targetLayout = new QVBoxLayout(target);
    BtnZiel = Button(QStringLiteral("BtnZiel"), QStringLiteral("&Festlegen der Zieldatei "), target);
    BtnZiel->SetKind(bkFileSave);
    BtnZiel->SetCaption(QStringLiteral("&Festlegen der Zieldatei "));
    // With mrNone the click does not close the window by itself; the OnClick handler decides.
    // Caption and result are set after SetKind so that these values are the ones that stay.
    BtnZiel->SetModalResult(mrNone);
    LbZiel = new QLabel(target);
    LbZiel->setObjectName(QStringLiteral("LbZiel"));
    // As plain text, a path with characters such as '<' is shown as it is and not read as markup.
    LbZiel->setTextFormat(Qt::PlainText);
    LbZiel->setFrameShape(QFrame::StyledPanel);
    // The ignored width keeps a long path from widening the window.
    LbZiel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    targetLayout->addWidget(BtnZiel, 0, Qt::AlignLeft);
    targetLayout->addWidget(LbZiel);
    layout->addWidget(target);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    BtnBackupStart = Button(QStringLiteral("BtnBackupStart"), QStringLiteral("&Sicherung starten "), page);
    BtnBackupAbbruch = Button(QStringLiteral("BtnBackupAbbruch"), QStringLiteral("Abbruch"), page);
    BtnBackupAbbruch->SetKind(bkCancel);
    BtnBackupAbbruch->SetCaption(QStringLiteral("Abbruch"));
    BtnBackupAbbruch->SetModalResult(mrNone);
    auto* help = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), page);
    buttons->addWidget(BtnBackupStart);
    buttons->addStretch();
    buttons->addWidget(BtnBackupAbbruch);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    BtnZiel->OnClick = [this](QObject*) { ChooseTarget(); };
    BtnBackupStart->OnClick = [this](QObject*) { StartBackup(); };
    BtnBackupAbbruch->OnClick = [this](QObject*) { CancelPage(true); };
    return page;
}

QWidget* TDlgDatensicherung::BuildRestorePage()
{
    auto* page = TSWiederherstellen;
    auto* layout = new QVBoxLayout(page);
    auto* source = new QGroupBox(QStringLiteral("Sicherung: "), page);
    auto* sourceLayout = new QVBoxLayout(source);
    CB_Backups = new QComboBox(source);
    CB_Backups->setObjectName(QStringLiteral("CB_Backups"));
    // The width follows the minimum length of 30 characters and not the longest entry, so long
    // file names don't stretch the page.
    CB_Backups->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CB_Backups->setMinimumContentsLength(30);
    BtnAndere
        = Button(QStringLiteral("BtnAndere"), QStringLiteral("&Andere Sicherungs-Datei auswählen"), source);
    BtnAndere->SetKind(bkFileOpen);
    BtnAndere->SetCaption(QStringLiteral("&Andere Sicherungs-Datei auswählen"));
    BtnAndere->SetModalResult(mrNone);
    sourceLayout->addWidget(CB_Backups);
    sourceLayout->addWidget(BtnAndere, 0, Qt::AlignLeft);
    layout->addWidget(source);

    auto* what = new QGroupBox(QStringLiteral("Wiederherstellen: "), page);
    auto* whatLayout = new QGridLayout(what);
    RBKomplett = new QRadioButton(QStringLiteral("&Komplett"), what);
    RBKomplett->setObjectName(QStringLiteral("RBKomplett"));
    RBTeilweise = new QRadioButton(QStringLiteral("&Teilweise:"), what);
    RBTeilweise->setObjectName(QStringLiteral("RBTeilweise"));
    RG_Teilweise = new TMyRadioGroup(what);
    RG_Teilweise->setObjectName(QStringLiteral("RG_Teilweise"));
    // The order matters: StartRestore reads index 1 as the settings and any other index as the
    // data.
    RG_Teilweise->SetItems({ QStringLiteral("nur &Daten"), QStringLiteral("nur &Einstellungen") });
    RG_Teilweise->SetItemIndex(0);
    whatLayout->addWidget(RBKomplett, 0, 0);
    whatLayout->addWidget(RBTeilweise, 1, 0, Qt::AlignTop);
    whatLayout->addWidget(RG_Teilweise, 1, 1);
    whatLayout->setColumnStretch(1, 1);
    layout->addWidget(what);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    BtnRestoreStart
        = Button(QStringLiteral("BtnRestoreStart"), QStringLiteral("&Einlesen der gesicherten Daten"), page);
    BtnRestoreAbbruch = Button(QStringLiteral("BtnRestoreAbbruch"), QStringLiteral("Abbruch"), page);
    BtnRestoreAbbruch->SetKind(bkCancel);
    BtnRestoreAbbruch->SetCaption(QStringLiteral("Abbruch"));
    BtnRestoreAbbruch->SetModalResult(mrNone);
    auto* help = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), page);
    buttons->addWidget(BtnRestoreStart);
    buttons->addStretch();
    buttons->addWidget(BtnRestoreAbbruch);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    connect(RBTeilweise, &QRadioButton::toggled, RG_Teilweise, &QWidget::setEnabled);
    // The activated signal comes only from the user's choice, not from setCurrentIndex. Filling
    // the list by code therefore does not mark a restore as pending.
    connect(CB_Backups, &QComboBox::activated, this, [this] { m_restorePending = true; });
    BtnAndere->OnClick = [this](QObject*) { ChooseOtherBackup(); };
    BtnRestoreStart->OnClick = [this](QObject*) { StartRestore(); };
    BtnRestoreAbbruch->OnClick = [this](QObject*) { CancelPage(false); };
    return page;
}

QWidget* TDlgDatensicherung::BuildAutoPage()
{
    auto* page = TSAutosicherung;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Automatische Sicherung: "), page);
    auto* grid = new QGridLayout(group);
    RGZeitpunkt = new TMyRadioGroup(group);
    RGZeitpunkt->setObjectName(QStringLiteral("RGZeitpunkt"));
    RGZeitpunkt->SetCaption(QStringLiteral("Sicherungszeitpunkt: "));
    // The index of the entry is stored as Aktiviert: 0 off, 1 at start, 2 at the end. A new order
    // would change the meaning of stored settings.
    RGZeitpunkt->SetItems({ QStringLiteral("&Deaktiviert"), QStringLiteral("beim Programm&start"),
        QStringLiteral("beim Programm&ende") });
    grid->addWidget(RGZeitpunkt, 0, 0, 1, 2);

    auto* numbers = new QGridLayout;
    // The ranges 1 to 9 and 0 to 99 have to match the clamping in ShowAutoSettings.
    NEGenerationen = NumberInput(QStringLiteral("NEGenerationen"), 1, 9, group);
    NEIntervall = NumberInput(QStringLiteral("NEIntervall"), 0, 99, group);
    auto* generationen = new QLabel(QStringLiteral("Anzahl der &Generationen:"), group);
    // The buddy is the inner edit field, so that the label's Alt shortcut puts the focus where the
    // number is typed.
    generationen->setBuddy(NEGenerationen->Edit());
    auto* intervall = new QLabel(QStringLiteral("Sicherungsintervall (in &Tagen):"), group);
    intervall->setBuddy(NEIntervall->Edit());
    numbers->addWidget(generationen, 0, 0);
    numbers->addWidget(NEGenerationen, 0, 1);
    numbers->addWidget(intervall, 1, 0);
    numbers->addWidget(NEIntervall, 1, 1);
    numbers->addWidget(new QLabel(QStringLiteral("Letzte Sicherung:"), group), 2, 0);
    TxtLetzte = new QLabel(group);
    TxtLetzte->setObjectName(QStringLiteral("TxtLetzte"));
    numbers->addWidget(TxtLetzte, 2, 1);
    numbers->setRowStretch(3, 1);
    grid->addLayout(numbers, 1, 0);

    auto* folderColumn = new QVBoxLayout;
    folderColumn->addWidget(new QLabel(QStringLiteral("Dateiverzeichnis für Datensicherung:"), group));
    TxtPfad = new QLabel(group);
    TxtPfad->setObjectName(QStringLiteral("TxtPfad"));
    TxtPfad->setTextFormat(Qt::PlainText);
    TxtPfad->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    folderColumn->addWidget(TxtPfad);
    DirTree = new TDirTreeView(group, false);
    DirTree->setObjectName(QStringLiteral("DirTree"));
    DirTree->SetDriveTypes(DriveTypeBit(dtFixed) | DriveTypeBit(dtNetwork) | DriveTypeBit(dtFloppy));
    DirTree->SetDirLabel(TxtPfad);
    folderColumn->addWidget(DirTree, 1);
    grid->addLayout(folderColumn, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group, 1);

    auto* buttons = new QHBoxLayout;
    BtnJetzt = Button(QStringLiteral("BtnJetzt"), QStringLiteral("&Jetzt sichern"), page);
    BtnJetzt->setToolTip(QStringLiteral("Führt sofort eine\n\"Automatische Sicherung\" durch."));
    BtnAutoOK = new TImgButton(bkOK, QString(), page);
    BtnAutoOK->setObjectName(QStringLiteral("BtnAutoOK"));
    // The button must not close the window on its own, because its handler first takes the
    // settings over and then calls done.
    BtnAutoOK->SetModalResult(mrNone);
    // Unlike the cancel buttons of the other pages, this one keeps what bkCancel brings and has no
    // handler. CancelPage does not run, so changed settings are dropped without a question.
    BtnAutoAbbruch = new TImgButton(bkCancel, QStringLiteral("Abbruch"), page);
    BtnAutoAbbruch->setObjectName(QStringLiteral("BtnAutoAbbruch"));
    auto* help = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), page);
    buttons->addWidget(BtnJetzt);
    buttons->addStretch();
    buttons->addWidget(BtnAutoOK);
    buttons->addWidget(BtnAutoAbbruch);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    // A number outside its range is said; "Abbruch" never stops at it.
    MsgRangeError = MakeRangeErrorDialog(this);
    for (TIntInput* input : { NEGenerationen, NEIntervall }) {
        input->SetCancelButton(BtnAutoAbbruch);
        input->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
            MsgRangeError->RunFmt(min, max);
        };
    }
    RGZeitpunkt->OnClick = [this](QObject*) { UpdateAutoEnabling(); };
    BtnJetzt->OnClick = [this](QObject*) { BackupNow(); };
    BtnAutoOK->OnClick = [this](QObject*) {
        TakeOverAutoSettings();
        done(mrOk);
    };
    return page;
}

void TDlgDatensicherung::showEvent(QShowEvent* event)
{
    // Both are read afresh at each show event and before the base class handles it, so the window
    // appears with current values.
    FillBackupList();
    ShowAutoSettings();
    TForm::showEvent(event);
}

// ---------------------------------------------------------------------------------- backup page

bool TDlgDatensicherung::ChooseTarget()
{
    TFileChoice choice;
    choice.Caption = QStringLiteral("Zieldatei der Datensicherung festlegen");
    choice.Filter = QString::fromLatin1(BackupFilter);
    choice.DefaultSuffix = QString::fromLatin1(BackupAbbrev);
    choice.Folder = GetDocumentsFolder();
    const QList<TManualBackup>& manual = ManualBackups();
    // The first entry of the manual list proposes its file name and folder; without one the dialog
    // starts in the documents folder with no name.
    if (!manual.isEmpty()) {
        choice.FileName = manual.first().Datei;
        choice.Folder = QFileInfo(manual.first().Datei).absolutePath();
    }
    const QString file = FileChooser().SaveFileName(this, choice);
    if (file.isEmpty())
        return false;
    // State changes only from here on: a cancelled file dialog keeps an earlier target and its
    // pending flag.
    m_target = file;
    LbZiel->setText(file);
    BtnBackupStart->setEnabled(true);
    BtnBackupStart->setFocus();
    m_backupPending = true;
    return true;
}

// Writes the archive and closes the window only when that worked. Without a target, after a
// refused overwrite or after a failed write it returns false and the window stays open.
bool TDlgDatensicherung::StartBackup()
{
    if (m_target.isEmpty())
        return false;
    if (QFileInfo::exists(m_target)
        && RunBackupMessage(QStringLiteral("DlgErsetzen"), { m_target }).Button != mrYes)
        return false;
    if (!m_service.WriteBackupArchive(m_target, m_target, RGKompression->ItemIndex()))
        return false;
    // Cleared only after success, so after a failure or a refused overwrite the user is still
    // asked when leaving the page.
    m_backupPending = false;
    // The backup is recorded before the list is filled, since FillBackupList reads ManualBackups.
    AddManualBackup(m_options, m_target, QDateTime::currentDateTime());
    FillBackupList();
    ShowBackupSuccess(QStringLiteral("Sicherung"));
    done(mrOk);
    return true;
}

// ---------------------------------------------------------------------------------- restore page

void TDlgDatensicherung::FillBackupList()
{
    // The combo box and m_items hold the same entries in the same order, because the current index
    // is used to look into m_items. The list is built anew, so a file added by ChooseOtherBackup
    // stays only if one of the two sources names it.
    m_items = BuildRestoreList(ManualBackups(), AutoBackupSettings().Pfad);
    CB_Backups->clear();
    for (const TRestoreItem& item : std::as_const(m_items))
        CB_Backups->addItem(item.Text(), item.File);
    // An empty list gets no selection and a disabled start button; otherwise the first entry is
    // selected.
    CB_Backups->setCurrentIndex(m_items.isEmpty() ? -1 : 0);
    BtnRestoreStart->setEnabled(!m_items.isEmpty());
}

bool TDlgDatensicherung::ChooseOtherBackup()
{
    TFileChoice choice;
    choice.Caption = QStringLiteral("Sicherungsdatei auswählen");
    choice.Filter = QString::fromLatin1(BackupFilter);
    choice.DefaultSuffix = QString::fromLatin1(BackupAbbrev);
    const int current = CB_Backups->currentIndex();
    // With an empty list the index is -1, and the file dialog opens without a proposal.
    if (current >= 0 && current < m_items.size()) {
        choice.FileName = m_items.at(current).File;
        choice.Folder = QFileInfo(choice.FileName).absolutePath();
    }
    const QString file = FileChooser().OpenFileName(this, choice);
    if (file.isEmpty())
        return false;
    // A negative position means the file was not accepted as an entry; the combo box and its
    // selection then stay as they were.
    const int position = AddRestoreItem(m_items, file);
    if (position < 0)
        return false;
    // The whole box is refilled so that its rows match m_items again wherever the entry went;
    // position counts in that list.
    CB_Backups->clear();
    for (const TRestoreItem& item : std::as_const(m_items))
        CB_Backups->addItem(item.Text(), item.File);
    CB_Backups->setCurrentIndex(position);
    BtnRestoreStart->setEnabled(true);
    m_restorePending = true;
    return true;
}

// Restores the selected entry after a question and closes the window with OK on success. No
// selection, a refusal or a failure returns false and leaves the window open.
bool TDlgDatensicherung::StartRestore()
{
    const int current = CB_Backups->currentIndex();
    if (current < 0 || current >= m_items.size())
        return false;
    // A copy, so the entry stays valid while the message and the restore run, even if m_items is
    // rebuilt meanwhile.
    const TRestoreItem item = m_items.at(current);
    // The complete restore is the default. With RBTeilweise checked, index 0 gives rpData and
    // index 1 gives rpOptions.
    int parts = rpAll;
    if (RBTeilweise->isChecked())
        parts = RG_Teilweise->ItemIndex() == 1 ? rpOptions : rpData;
    // The question takes its names from the same bits that go to RestoreBackup, so the user
    // confirms exactly what is restored. For rpOptions it names just "Programm-Einstellungen".
    QStringList names;
    if (parts & rpData)
        names << QStringLiteral("Daten");
    if (parts & rpOptions)
        names << QStringLiteral("Programm-Einstellungen");
    if (RunBackupMessage(QStringLiteral("DlgRestore"), { names.join(QStringLiteral(", ")), item.DateText() })
            .Button
        != mrYes)
        return false;
    // Cleared before the restore, unlike in StartBackup: once confirmed, a restore that fails is
    // not asked about again when the page is left.
    m_restorePending = false;
    if (!m_service.RestoreBackup(item.File, parts))
        return false;
    done(mrOk);
    return true;
}

// ---------------------------------------------------------------------------------- automatic page

void TDlgDatensicherung::ShowLastBackup()
{
    const QDateTime& last = AutoBackupSettings().Datum;
    // Without a valid date, as before the first automatic backup, the field stays empty.
    TxtLetzte->setText(last.isValid() ? last.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString());
}

// Writes the stored settings into the controls and so discards whatever was entered there.
// PageChanging uses this when the user declines to save.
void TDlgDatensicherung::ShowAutoSettings()
{
    const TAutoBackupSettings& s = AutoBackupSettings();
    // Stored numbers may lie outside what the controls offer, so they are limited for display: 12
    // generations show as 9, 0 as 1. The stored values themselves are not touched.
    RGZeitpunkt->SetItemIndex(std::clamp(s.Aktiviert, 0, 2));
    NEGenerationen->SetValue(std::clamp(s.Generationen, 1, 9));
    NEIntervall->SetValue(std::clamp(s.Intervall, 0, 99));
    DirTree->Reload();
    DirTree->SetDirectory(s.Pfad);
    // Read back from the tree after SetDirectory; ChosenAutoFolder compares with it to notice a
    // choice by the user.
    m_shownAutoFolder = DirTree->Directory();
    // The folder may not exist yet; it is made with the first backup.
    TxtPfad->setText(s.Pfad.size() > 1 && s.Pfad.endsWith(u'/') ? s.Pfad.chopped(1) : s.Pfad);
    ShowLastBackup();
    UpdateAutoEnabling();
}

void TDlgDatensicherung::UpdateAutoEnabling()
{
    // Off (0) and no selection (-1) both disable the fields. The choice of the moment and "Jetzt
    // sichern" stay usable.
    const bool on = RGZeitpunkt->ItemIndex() == 1 || RGZeitpunkt->ItemIndex() == 2;
    for (QWidget* w :
        std::initializer_list<QWidget*> { DirTree, TxtPfad, NEGenerationen, NEIntervall, TxtLetzte })
        w->setEnabled(on);
}

QString TDlgDatensicherung::ChosenAutoFolder() const
{
    // If the stored folder is "D:/Sicherung/" but the tree could only show "D:/", the stored path
    // is returned for as long as "D:/" stays selected. After a change to "E:/Daten" the result is
    // "E:/Daten/".
    const QString shown = DirTree->Directory();
    if (shown.isEmpty() || shown == m_shownAutoFolder)
        return AutoBackupSettings().Pfad;
    return WithSlash(shown);
}

bool TDlgDatensicherung::AutoSettingsChanged() const
{
    // Compares the controls with the stored settings without changing either. Folders are compared
    // with a closing slash and without regard to case, so those differences alone raise no
    // question.
    const TAutoBackupSettings& s = AutoBackupSettings();
    const QString folder = ChosenAutoFolder();
    return RGZeitpunkt->ItemIndex() != s.Aktiviert || NEGenerationen->Value() != s.Generationen
        || NEIntervall->Value() != s.Intervall
        || WithSlash(folder).compare(WithSlash(s.Pfad), Qt::CaseInsensitive) != 0;
}

void TDlgDatensicherung::TakeOverAutoSettings()
{
    TAutoBackupSettings& s = AutoBackupSettings();
    // No selection (-1) is stored as 0, which is off.
    s.Aktiviert = std::max(RGZeitpunkt->ItemIndex(), 0);
    s.Generationen = NEGenerationen->Value();
    s.Intervall = NEIntervall->Value();
    const QString folder = ChosenAutoFolder();
    // Path and flag change only together with a really different folder; otherwise PfadFromSwitch
    // keeps its value.
    if (WithSlash(folder) != WithSlash(s.Pfad)) {
        s.Pfad = folder;
        s.PfadFromSwitch = false;
    }
    SaveAutoBackupSettings(m_options);
    // The folder now shown becomes the new point of comparison, so it no longer counts as a fresh
    // choice.
    m_shownAutoFolder = DirTree->Directory();
}

bool TDlgDatensicherung::BackupNow()
{
    // RunAutoBackup is given no settings here, so what the page shows has to be stored first. It
    // stays stored even if the backup fails or the window is cancelled afterwards.
    TakeOverAutoSettings();
    if (!m_service.RunAutoBackup())
        return false;
    // The new archive may belong in the restore list, and the date of the last backup may have
    // changed. The window stays open, unlike after StartBackup.
    FillBackupList();
    ShowLastBackup();
    return true;
}

// ---------------------------------------------------------------------------------- pages

void TDlgDatensicherung::PageChanging(bool& allow)
{
    // Leaving a page is allowed by default, even when the user declines or the operation started
    // here fails. Only an operation that has closed the window stops the change: done hides it and
    // sets a result other than 0.
    allow = true;
    TCheckTabSheet* page = PCBackup->ActivePage();
    if (page == TSSicherung && m_backupPending) {
        if (RunBackupMessage(QStringLiteral("DlgNoBackup")).Button == mrYes)
            StartBackup();
    } else if (page == TSWiederherstellen && m_restorePending) {
        if (RunBackupMessage(QStringLiteral("DlgNoRestore")).Button == mrYes)
            StartRestore();
    } else if (page == TSAutosicherung && AutoSettingsChanged()) {
        // Only button 1 stores the changes; any other answer puts the stored values back into the
        // controls.
        if (RunBackupMessage(QStringLiteral("DlgSaveOptions")).Button == 1) {
            TakeOverAutoSettings();
            // The restore list also draws on the automatic folder, which may just have changed.
            FillBackupList();
        } else {
            ShowAutoSettings();
        }
    }
    // A finished operation closed the window: nothing to change to.
    if (!isVisible() && result() != 0)
        allow = false;
}

void TDlgDatensicherung::PageChanged()
{
    TCheckTabSheet* page = PCBackup->ActivePage();
    // Help follows the page by hand; the automatic page has no number and gets 0.
    SetHelpContext(page == TSSicherung ? HelpBackupPage : page == TSWiederherstellen ? HelpRestorePage : 0);
    if (page == TSAutosicherung) {
        // Shown anew on each change to this page, so the fields start from the stored settings.
        ShowAutoSettings();
        DirTree->setFocus();
    }
}

// On a yes, the window is left to StartBackup or StartRestore: they close it with OK on success
// and keep it open on failure. Hence the return before done(mrCancel), which would overwrite that
// result. With a no, or with nothing pending, the window closes as cancelled.
void TDlgDatensicherung::CancelPage(bool backupPage)
{
    if (backupPage && m_backupPending) {
        if (RunBackupMessage(QStringLiteral("DlgNoBackup")).Button == mrYes) {
            StartBackup();
            return;
        }
    } else if (!backupPage && m_restorePending) {
        if (RunBackupMessage(QStringLiteral("DlgNoRestore")).Button == mrYes) {
            StartRestore();
            return;
        }
    }
    done(mrCancel);
}

// ---------------------------------------------------------------------------------- entry points

bool ExecuteBackupDialog(QWidget* owner, TMemIniFile& options, const QString& restoreTarget)
{
    TDlgDatensicherung dialog(owner, options, restoreTarget);
    dialog.RGKompression->SetItemIndex(ReadBackupCompression(options));
    const bool ok = dialog.ShowModal() == mrOk;
    // Written whatever way the window was closed, so a changed compression is kept even after a
    // cancel. No selection (-1) is stored as 0.
    WriteBackupCompression(options, std::max(dialog.RGKompression->ItemIndex(), 0));
    return ok;
}

namespace {

const QString KeyAutoBackupFailure = QStringLiteral("FehlerBeimEnde");

void ReportAutoBackupFailureOfLastEnd()
{
    TMyMemIniFile* ini = OptionsFile();
    if (!ini)
        return;
    const QString failure = ini->ReadString(AutoBackupSection, KeyAutoBackupFailure, QString());
    if (failure.isEmpty())
        return;
    // The note is deleted and the file written before the message appears, so one failure is
    // reported once, even if the program ends while the message is open.
    ini->DeleteKey(AutoBackupSection, KeyAutoBackupFailure);
    FlushOptionsFile();
    RunBackupMessage(QStringLiteral("MsgAutoBackupFailed"), { failure });
}

void NoteAutoBackupFailureAtEnd(const QString& failure)
{
    // Without an options file there is nowhere to keep the note, and the failure is not reported
    // again.
    if (TMyMemIniFile* ini = OptionsFile()) {
        ini->WriteString(AutoBackupSection, KeyAutoBackupFailure, failure);
        FlushOptionsFile();
    }
}

} // namespace

// The moment is tested by bits, 2 for start and 4 for close. The steps run from cheap to costly:
// the due check, the question, and only then the progress window and the backup.
void CheckAutoBackup(QWidget* owner, int moment, const QDateTime& now)
{
    // Comes before the due check, so a failure at the last close is reported even when no backup
    // is due now.
    if (moment & 2)
        ReportAutoBackupFailureOfLastEnd();
    const TAutoBackupSettings& settings = AutoBackupSettings();
    if (!AutoBackupDue(settings, moment, now))
        return;
    if (RunBackupMessage(QStringLiteral("DlgAutoSave"), { AutoBackupReminder(settings, now) }).Button != 1)
        return;
    // Window, view and service each refer to the one before. As locals they are destroyed in
    // reverse order, so none outlives what it uses.
    TFrmBackupCopy window(owner);
    TBackupCopyView view(window);
    // A note for the next start needs three things: the backup failed, the program is closing, and
    // there is an error text to show. A failure at start leaves no note.
    TBackupService service(&view);
    // At the end the message may go unread: the next start reports it again.
    if (!service.RunAutoBackup(now) && (moment & 4) && !service.LastError().isEmpty())
        NoteAutoBackupFailureAtEnd(service.LastError());
}

void InstallBackupCommands(TFrmMain& mainWindow)
{
    // Set before the menu entry is looked up, so the automatic checks work even if the entry is
    // not found. The function is stored in the main window it refers to and does not need it for
    // longer.
    mainWindow.AutomaticBackup = [&mainWindow](int moment) { CheckAutoBackup(&mainWindow, moment); };
    QAction* item = mainWindow.findChild<QAction*>(QStringLiteral("MIDatensicherung"));
    if (!item)
        return;
    item->setEnabled(true);
    // The main window is also the context object, so the connection ends with it. The options file
    // is fetched anew on each click, and nothing opens without one.
    QObject::connect(item, &QAction::triggered, &mainWindow, [&mainWindow] {
        if (TMyMemIniFile* options = OptionsFile())
            if (ExecuteBackupDialog(&mainWindow, *options, Options().RootPath))
                mainWindow.ReloadRestoredDocument();
    });
}
