// The main window's start-up steps, file commands, recent files, layout menu, undo, the
// enablement refreshers and help.
#include "app/frm_main.h"
#include "app/instance_channel.h"

#include "app/command_line.h"
#include "app/data_folder_setup.h"
#include "controls/form_helpers.h"
#include "services/layout_file.h"
#include "app/main_commands.h"
#include "app/main_window_dialogs.h"
#include "app/messages.h"
#include "app/optionen.h"
#include "app/product.h"
#include "app/recent_files.h"
#include "app/startup_sequence.h"
#include "app/end_signal.h"
#include "app/unsaved_work.h"
#include "base/debug_log.h"
#include "base/program_state.h"
#include "controls/tab_control.h"
#include "document/feld_basis.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/selection.h"
#include "document/undo.h"
#include "dialogs/pictures/graphic_font_manager.h"
#include "platform/system/clipboard.h"
#include "printing/osk_printer.h"
#include "printing/seriendruck_info.h"
#include "views/layout_window.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSessionManager>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>

// ---- start-up -----------------------------------------------------------------------------

void TFrmMain::StartIdleSteps()
{
    // Dialogs of the start-up close while the main window is still hidden; that must not end
    // the program. The second idle step turns it back on once the window is shown.
    QApplication::setQuitOnLastWindowClosed(false);
    GuardUnsavedWork();
    // A second opening of this run's layout in another run asks here for the window.
    auto* channel = new TInstanceChannel([this](const QString& path) { return BringForwardFor(path); },
        [this](const QString& path) { return SameLayoutFile(m_file->HeldLayoutPath(), path); }, this);
    if (!channel->Listen())
        WriteDebugLog(QStringLiteral("Kein Kanal für andere Programmläufe: ") + InstanceChannelFolder());
    QTimer::singleShot(0, this, [this] { StartupFirstIdle(); });
}

bool TFrmMain::BringForwardFor(const QString& layoutPath)
{
    const QString held = m_file->HeldLayoutPath();
    if (held.isEmpty() || !SameLayoutFile(held, layoutPath))
        return false;
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    WriteDebugLog(QStringLiteral("Fenster gezeigt für: ") + layoutPath);
    return true;
}

void TFrmMain::GuardUnsavedWork()
{
    WatchEndSignals(this, [this] { EndedFromOutside(); });
#ifndef QT_NO_SESSIONMANAGER
    // At logout the desktop lets the program ask its question; a cancel keeps the session.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        struct TQtLogoutRequest : TLogoutRequest {
            explicit TQtLogoutRequest(QSessionManager& m)
                : Manager(m)
            {
            }
            bool AllowsInteraction() override { return Manager.allowsInteraction(); }
            void Release() override { Manager.release(); }
            void Cancel() override { Manager.cancel(); }
            QSessionManager& Manager;
        } request(manager);
        CommitDataAtLogout(request);
    });
#endif
}

void TFrmMain::CommitDataAtLogout(TLogoutRequest& request)
{
    if (!IsLayoutModified())
        return;
    if (!request.AllowsInteraction()) {
        EndedFromOutside();
        return;
    }
    const bool agreed = QuerySaveChanges();
    request.Release();
    if (!agreed)
        request.Cancel();
}

void TFrmMain::EndedFromOutside()
{
    if (IsLayoutModified()) {
        const bool kept = SaveRecoveryCopy(m_file->CurrentBasePath, m_file->ReadOnly,
            [this](const QString& path, QString* cause) { return m_file->WriteCopy(path, cause); });
        WriteDebugLog(kept ? QStringLiteral("Beendet von außen: Wiederherstellungskopie geschrieben")
                           : QStringLiteral("Beendet von außen: Wiederherstellungskopie nicht geschrieben"));
    }
    Terminated = true;
    // No close question: nobody is there to answer it. Every event loop ends, a dialog's too.
    QCoreApplication::exit(0);
}

namespace {

// What reading a recovery copy tells is told as the copy's: held back, and passed on only
// when the copy was read (a note on what a damaged file left out).
class TRecoveryReadMessages final : public TMessageSink {
public:
    explicit TRecoveryReadMessages(TMessageSink& next)
        : Next(next)
    {
    }
    void Tell(const QString& name, const QStringList& values) override { Told.push_back({ name, values }); }
    bool Confirm(const QString& name, const QStringList& values) override { return Next.Confirm(name, values); }
    int Choose(const QString& name, const QStringList& values) override { return Next.Choose(name, values); }
    void PassOn()
    {
        for (const auto& [name, values] : Told)
            Next.Tell(name, values);
    }
    QString Text() const
    {
        QStringList lines;
        for (const auto& [name, values] : Told)
            lines << (HasMessageEntry(name) ? FormatMessageLines(MessageEntry(name).Info, values) : name);
        return lines.join(u'\n');
    }

    TMessageSink& Next;
    QList<std::pair<QString, QStringList>> Told;
};

} // namespace

// Copies left by runs that were ended from outside: one restored or all discarded as the user
// says; the rest stay for the next start. Copies that could not be written are told once.
bool TFrmMain::OfferRecoveryCopy()
{
    QList<TRecoveryCopy> copies = FindRecoveryCopies();
    for (const TRecoveryCopy& failed : std::as_const(copies)) {
        if (failed.Written())
            continue;
        WriteDebugLog(QStringLiteral("Wiederherstellungskopie war nicht geschrieben: ") + failed.ShownName());
        RunMessage(QStringLiteral("MsgRecoveryNotWritten"), { failed.ShownName(), failed.Failure });
        DiscardRecoveryCopy(failed);
    }
    copies.removeIf([](const TRecoveryCopy& copy) { return !copy.Written(); });
    if (copies.isEmpty())
        return false;
    QStringList shown;
    for (const TRecoveryCopy& copy : std::as_const(copies))
        shown << u'"' + copy.ShownName() + u'"' + (copy.ReadOnly ? QStringLiteral(" (schreibgeschützt)") : QString());
    WriteDebugLog(QStringLiteral("Wiederherstellung angeboten: ") + shown.join(QStringLiteral(", ")));
    const TRecoveryCopy& first = copies.first();
    const QString question = copies.size() > 1 ? QStringLiteral("DlgRecoveryList")
        : first.ReadOnly                       ? QStringLiteral("DlgRecoveryReadOnly")
                                               : QStringLiteral("DlgRecovery");
    switch (RunMessage(question, { copies.size() > 1 ? shown.join(u'\n') : first.ShownName() }).Button) {
    case 1:
        return RestoreRecoveryCopy(first);
    case 2:
        for (const TRecoveryCopy& copy : std::as_const(copies))
            DiscardRecoveryCopy(copy);
        return false;
    default:
        return false; // offered again at the next start
    }
}

// The copy becomes the document, held by this run until it is saved or given up.
bool TFrmMain::RestoreRecoveryCopy(const TRecoveryCopy& copy)
{
    TRecoveryReadMessages told(*m_file->Messages);
    m_file->Messages = &told;
    const bool restored = m_file->RestoreCopy(copy.CopyPath, copy.Origin, copy.ReadOnly);
    m_file->Messages = &told.Next;
    if (restored) {
        told.PassOn();
        HoldRecoveryCopy(copy);
        WriteDebugLog((copy.ReadOnly ? QStringLiteral("Wiederhergestellt (schreibgeschützt): ")
                                     : QStringLiteral("Wiederhergestellt: "))
            + copy.ShownName());
        return true;
    }
    const QStringList values { copy.ShownName(), told.Text(), QDir::toNativeSeparators(copy.CopyPath) };
    if (RunMessage(QStringLiteral("MsgRecoveryCopyUnreadable"), values).Button == 1)
        DiscardRecoveryCopy(copy);
    return false;
}

// A signal to end handled by the main loop ends every loop running then, but an idle step
// already queued would still come and open the start's dialogs in a loop of their own, which
// nobody ends: the run would wait there for ever. So each step first looks whether the run ended.
void TFrmMain::StartupFirstIdle()
{
    if (Terminated)
        return;
    PrinterPresent = !OskPrinter().GetPrinters().isEmpty();
    if (PrinterPresent) {
        Options().WarnKeinDrucker = true;
    } else if (Options().WarnKeinDrucker) {
        if (RunMessage(QStringLiteral("MsgKeinDrucker")).CheckBoxChecked)
            Options().WarnKeinDrucker = false;
    }
    InitDataFolders();
    // What saves of layouts interrupted in an earlier run left behind.
    RemoveAbandonedSaveFilesIn(DataFolders().Layouts);
    RebuildRecentMenu();

    // No document yet.
    m_file->ReplaceDocument([this] {
        m_karte->CardKind = 0;
        return true;
    });

    MIHilfeDruckerInfo->setEnabled(PrinterPresent);
    Action(QStringLiteral("AcDruckerEinrichten"))->setEnabled(PrinterPresent && MainDialogs().PrinterSetup);
    ApplyDisplayActions();
    RefreshCaption();
    RefreshLayoutView();
    UpdateEditActions();
    RefreshScrollRanges();
    setEnabled(true);
    QTimer::singleShot(0, this, [this] { StartupSecondIdle(); });
}

void TFrmMain::InitDataFolders()
{
    ::InitDataFolders([](QString& folder) {
        const auto& ask = MainDialogs().DataFolder;
        return ask && ask(folder);
    });
}

void TFrmMain::StartupSecondIdle()
{
    if (Terminated)
        return;
    StartupRunning = true;
    RefreshLayoutView();
    StartChoice = 0;
    if (OfferRecoveryCopy()) {
        StartChoice = 2;
    } else if (Switches.HasArguments) {
        if (Switches.DesignMode) {
            ShapeDesignMode = true;
            m_file->ReplaceDocument([this] {
                m_karte->SetCardType(3);
                return true;
            });
            StartChoice = 2;
        } else {
            ShapeDesignMode = false;
            const QString& argument = Switches.LayoutArgument;
            if (!argument.isEmpty()) {
                const bool undecodable = NameWasNotUtf8(argument);
                // Such a name is not looked for in the Layouts folder: it is told as given.
                const QString path = undecodable ? QDir::current().absoluteFilePath(argument)
                                                 : LayoutArgumentPath(argument, QDir::currentPath());
                if (undecodable)
                    RunMessage(QStringLiteral("MsgOpenError"), { path, NotUtf8NameReason() });
                const bool opened = !undecodable && m_file->OpenLayoutFile(path);
                WriteDebugLog((opened ? QStringLiteral("Layout geöffnet: ")
                                      : QStringLiteral("Layout nicht geöffnet: ")) + path);
                if (!opened && !m_file->OtherWindowShown)
                    std::fputs(NotOpenedLine(path).toLocal8Bit().constData(), stderr);
                if (opened)
                    StartChoice = 2;
                if (m_file->OtherWindowShown) {
                    // The layout is worked on in the other window: this run has nothing to do.
                    WriteDebugLog(QStringLiteral("Anderes Fenster gezeigt, Programm endet: ") + path);
                    StartupRunning = false;
                    Terminate();
                    return;
                }
            }
        }
        StartupRunning = false;
    }
    if (StartChoice == 0) {
        const TWelcomeStart welcome = WelcomeStartFor(Options().History);
        StartChoice = welcome.Choice;
        int choice = StartChoice;
        const auto& ask = MainDialogs().Welcome;
        if (!ask || !ask(nullptr, welcome.LastFile, choice)) {
            Terminate();
            return;
        }
        StartChoice = choice;
        Options().ProgrammStart = choice;
        switch (choice) {
        case 0:
            OpenLayout(welcome.LastFile);
            break;
        case 1:
            OpenLayout();
            break;
        case 2:
            if (Action(QStringLiteral("AcDateiNeu"))->isEnabled())
                AcDateiNeuExecute();
            break;
        default:
            if (Action(QStringLiteral("AcDateiVorlagen"))->isEnabled())
                AcDateiVorlagenExecute();
            break;
        }
        StartupRunning = false;
    }
    UpdateEditActions();
    if (AutomaticBackup)
        AutomaticBackup(2);
    if (m_karte->CardKind == 0 && StartChoice != 2 && Action(QStringLiteral("AcDateiNeu"))->isEnabled())
        AcDateiNeuExecute();
    // Once per start, however the box is answered.
    if (!m_newFuncShown && GetNewFuncCount() < 3) {
        m_newFuncShown = true;
        if (RunMessage(QStringLiteral("DlgNewFunc2")).CheckBoxChecked)
            SetNewFuncCount(3);
    }
    // The design size (1024 x 720, scaled with large fonts) or a stored size may not fit this
    // screen's free area.
    KeepWindowOnScreen(this);
    show();
    MainShown = true;
    QApplication::setQuitOnLastWindowClosed(true);
    if (UpdateCheck)
        UpdateCheck();
}

// ---- saving and the save question ---------------------------------------------------------

// Records typed into the program's own data file that could not go into it yet (another program
// changed the file and the user kept it) would go with the document without a word: asked here.
bool TFrmMain::QueryOwnSourceChanges()
{
    TSeriendruckInfo& merge = m_karte->Merge();
    if (!merge.DataChanged || merge.SourceKind != skOwnFile || merge.SourceFile.isEmpty())
        return true;
    const TMessageAnswer answer = RunMessage(
        QStringLiteral("DlgOwnSourceUnsaved"), { QDir::toNativeSeparators(merge.SourceFile) });
    switch (answer.Button) {
    case mrYes:
        if (merge.SaveOwnDataSource(true))
            return true;
        RunMessage(QStringLiteral("MsgOwnSourceNotSaved"),
            { QDir::toNativeSeparators(merge.SourceFile), merge.SaveError });
        return false;
    case mrNo:
        // Given up: what the document shows and would print is the file again.
        merge.DataChanged = false;
        merge.ReloadDataSource();
        return true;
    default:
        return false;
    }
}

bool TFrmMain::QuerySaveChanges()
{
    if (!QueryOwnSourceChanges())
        return false;
    if (!IsLayoutModified())
        return true;
    const TMessageAnswer answer
        = RunMessage(QStringLiteral("DlgAenderungen"), { SaveQuestionName(m_file->CurrentFileName) });
    switch (answer.Button) {
    case mrYes:
        return SaveDocument(false); // a saved document is unchanged
    case mrNo:
        // The changes stay marked until the document is really replaced: a cancelled dialog
        // after this must not leave them unguarded.
        return true;
    default:
        return false;
    }
}

bool TFrmMain::OpenLayout(const QString& name)
{
    return m_file->OpenLayout(name);
}

void TFrmMain::ReloadRestoredDocument()
{
    if (m_file->CurrentBasePath.isEmpty())
        return;
    const QFileInfo file(LayoutFileOfBase(m_file->CurrentBasePath));
    if (file.isFile() && file.lastModified() != m_file->FileOnDisk.Time)
        m_file->OpenLayoutFile(file.absoluteFilePath());
}

// The window's part of replacing the document (TLayoutFile::ReplaceDocument).
void TFrmMain::DocumentReplaced()
{
    // The document a held recovery copy stood for was saved or given up.
    DiscardHeldRecoveryCopies();
    RefreshLayoutView();
    TCPreview->SetTabIndex(0);
    ShowPageTab(m_tabCodes.value(0, 0));
    ZoomTo(100);
    RefreshScrollRanges();
    RefreshCaption();
    SelectCardPrinter(false);
    if (TMainCommands* commands = MainCommandsOf(*this))
        commands->UpdateMailMergeActions();
    UpdateEditActions();
    RepaintLayout();
}

// The card's printer when one of that name is installed (else, with fallBackToDefault, the
// default printer) with the card's orientation; the print menu lists the others.
void TFrmMain::SelectCardPrinter(bool fallBackToDefault)
{
    try {
        TPrinter& printer = OskPrinter();
        const QStringList printers = printer.GetPrinters();
        const int index = printers.indexOf(m_karte->PrinterName);
        if (!printers.isEmpty() && m_karte->CardKind != 0 && (index >= 0 || fallBackToDefault)) {
            printer.SetPrinterIndex(index); // -1: the default printer
            printer.SetOrientation(m_karte->IsLandscape() ? 1 : 0);
        }
    } catch (const std::exception&) {
        // The printer stays as it was; printing reports its own troubles.
    }
    if (TMainCommands* commands = MainCommandsOf(*this))
        commands->BuildPrinterMenu();
}

void TFrmMain::AcDateiNeuExecute()
{
    if (!QuerySaveChanges())
        return;
    const auto& dialog = MainDialogs().LayoutKarte;
    if (!dialog || !dialog(this, *m_karte, *m_felder, true))
        return;
    m_file->ReplaceDocument([this] {
        m_karte->ResetSides();
        return true;
    });
}

void TFrmMain::AcDateiVorlagenExecute()
{
    const auto& choose = MainDialogs().OnlineTemplate;
    if (!choose || !QuerySaveChanges())
        return;
    QByteArray layout;
    QString name;
    if (!choose(this, QStringLiteral("Karten-Vorlage auswählen:"), QStringLiteral("Anlässe:"), layout, name))
        return;
    QBuffer buffer(&layout);
    buffer.open(QIODevice::ReadOnly);
    m_file->LoadLayoutFromStream(buffer, name, true);
}

void TFrmMain::AcDateiOeffnenExecute()
{
    if (QuerySaveChanges())
        OpenLayout();
}

void TFrmMain::AcDateiSpeichernExecute()
{
    SaveDocument(false);
}

void TFrmMain::AcDateiSpeichernUnterExecute()
{
    SaveDocument(true);
}

// An end from outside while the file is being written waits for it; the recovery copies of
// the document go once it is saved.
bool TFrmMain::SaveDocument(bool saveAs)
{
    const TEndSignalHold hold;
    const bool saved = m_file->SaveLayout(saveAs);
    if (saved && !IsLayoutModified())
        DiscardHeldRecoveryCopies();
    return saved;
}

void TFrmMain::AcDateiBeendenExecute()
{
    close();
}

void TFrmMain::AcDruckerEinrichtenExecute()
{
    if (TMainCommands* commands = MainCommandsOf(*this))
        commands->Print.AcDruckerEinrichten();
}

// ---- recent files -------------------------------------------------------------------------

void TFrmMain::AddRecentFile(const QString& path)
{
    ::AddRecentFile(Options().History, path, DataFolders().Layouts);
    RebuildRecentMenu();
}

void TFrmMain::RebuildRecentMenu()
{
    const QStringList& history = Options().History;
    for (int tag = 1; tag <= MIHistory.size(); ++tag) {
        QAction* item = MIHistory[tag - 1];
        item->setVisible(history.size() >= tag);
        if (history.size() >= tag)
            item->setText(RecentMenuCaption(tag, history[tag - 1]));
    }
    if (history.isEmpty()) {
        BtnOeffnen->setMenu(nullptr);
        BtnOeffnen->setPopupMode(QToolButton::DelayedPopup);
    } else {
        BtnOeffnen->setMenu(PMHistory);
        BtnOeffnen->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void TFrmMain::OpenRecentFile(int tag)
{
    const QStringList history = Options().History;
    if (tag < 1 || tag > MIHistory.size())
        return;
    if (history.size() < tag) {
        MIHistory[tag - 1]->setVisible(false);
        return;
    }
    if (QuerySaveChanges())
        OpenLayout(history[tag - 1]);
}

// ---- layout menu --------------------------------------------------------------------------

void TFrmMain::AcLayoutBlattExecute()
{
    const auto& dialog = MainDialogs().LayoutKarte;
    if (!dialog)
        return;
    m_undo->PushUndo(QStringLiteral("Änderungen Blatt"));
    if (dialog(this, *m_karte, *m_felder, false)) {
        const int code = m_view.Code;
        RefreshLayoutView();
        if (m_tabCodes.contains(code))
            ShowPageTab(code);
        else
            ShowPageTab(m_tabCodes.value(0, 0));
        SelectCardPrinter(true);
        RefreshCaption();
        RefreshScrollRanges();
        UpdateMoveToPageActions();
        m_felder->InvalidateAll();
        RepaintLayout();
    }
    // A dialog confirmed without a change, or cancelled, leaves neither a step nor the mark.
    m_undo->EndStep();
}

void TFrmMain::AcLayoutSeiteExecute()
{
    const auto& dialog = MainDialogs().LayoutSeite;
    TKartenSeite* page = m_karte->GetSeite(std::max(m_view.Page, 0));
    if (!dialog || !page)
        return;
    m_undo->PushUndo(QStringLiteral("Änderungen ") + page->Name);
    if (dialog(this, *m_karte, *page)) {
        m_felder->InvalidateAll();
        RepaintLayout();
        UpdateMoveToPageActions();
    }
    m_undo->EndStep();
}

void TFrmMain::AcLayoutBereichExecute()
{
    const auto& dialog = MainDialogs().LayoutBereich;
    TLayoutBereich* area = m_view.Area;
    if (!dialog || !area)
        return;
    m_undo->PushUndo(QStringLiteral("Änderungen ") + area->Name);
    TAreaDialogTexts texts;
    texts.Caption = QStringLiteral("Layout: ") + area->Name;
    if (!IsSinglePageKind(m_karte->CardKind)) {
        if (IsThreeAreaKind(m_karte->CardKind))
            texts.InheritChoice = QStringLiteral("wie Seite");
        else if (area->Seite && area->Seite->Index == 1)
            texts.InheritChoice = QStringLiteral("wie Innens.");
        else
            texts.InheritChoice = QStringLiteral("wie Außens.");
        texts.InheritButton = QStringLiteral("Übernehme Seitenschrift");
    } else {
        texts.InheritChoice = QStringLiteral("wie Karte");
        texts.InheritButton = QStringLiteral("Übernehme Kartenschrift");
    }
    bool allSides = false;
    if (dialog(this, *area, texts, allSides)) {
        if (allSides)
            m_karte->ApplyBereichToAll(*area);
        m_felder->InvalidateAll();
        RepaintLayout();
        UpdateMoveToPageActions();
    }
    m_undo->EndStep();
}

// ---- undo ---------------------------------------------------------------------------------

void TFrmMain::AcEditUndoExecute()
{
    m_selection->DeselectAll();
    if (m_selection->FocusedField)
        m_selection->FocusedField->Selected = false;
    m_selection->FocusedField = nullptr;
    m_undo->Undo();
    if (TMainCommands* commands = MainCommandsOf(*this))
        commands->Merge.Restored();
    RefreshLayoutView();
    ShowPageTab(m_tabCodes.value(0, 0));
    RepaintLayout();
    UpdateEditActions();
}

// ---- enablement ---------------------------------------------------------------------------

TMainState TFrmMain::CurrentState() const
{
    TMainState s;
    s.CardKind = m_karte->CardKind;
    s.PrinterPresent = PrinterPresent;
    s.SelectedCount = int(m_selection->Selection.size());
    const TFeldBasis* focused = m_selection->FocusedField;
    s.HasFocused = focused != nullptr;
    if (focused) {
        s.FocusedIsGroup = focused->Kind == 1;
        s.FocusedPosition = focused->Bereich ? focused->Bereich->PositionCode : -1;
        s.FocusedTextOnPath = focused->HasTextPath();
        s.FocusedHasTextRect = focused->HasTextRect();
    }
    s.UndoCount = m_undo->Count();
    s.CopyListCount = int(m_selection->CopyList.size());
    s.BleedOn = m_karte->BleedOn;
    s.BleedLinesToggle = DisplayOptions.Blattanschnitte;
    s.ViewCode = m_view.Code;
    return s;
}

void TFrmMain::ApplyRules(const TActionRules& rules)
{
    const TMainDialogs& dialogs = MainDialogs();
    for (auto it = rules.cbegin(); it != rules.cend(); ++it) {
        QAction* action = Action(it.key());
        if (!action)
            continue;
        const TActionRule& rule = it.value();
        if (rule.SetEnabled) {
            // An action whose command or dialog has not arrived stays disabled.
            bool available = action->property("pending").toBool() == false;
            if (it.key() == QLatin1String("AcLayoutBereich"))
                available = available && dialogs.LayoutBereich && m_view.Code >= 0 && m_view.Code <= 3;
            action->setEnabled(rule.Enabled && available);
        }
        if (rule.SetChecked)
            action->setChecked(rule.Checked);
        if (rule.SetVisible)
            action->setVisible(rule.Visible);
        if (!rule.Caption.isEmpty())
            action->setText(rule.Caption);
        if (!rule.Hint.isEmpty()) {
            action->setToolTip(rule.Hint);
            action->setStatusTip(rule.Hint);
        }
    }
}

void TFrmMain::RefreshLayoutView()
{
    FillPageTabs();
    ShowCardKindPicture();
    TActionRules rules;
    LayoutViewRules(CurrentState(), rules);
    ApplyRules(rules);
    const TMainDialogs& dialogs = MainDialogs();
    Action(QStringLiteral("AcDateiNeu"))->setEnabled(dialogs.LayoutKarte != nullptr);
    Action(QStringLiteral("AcLayoutBlatt"))->setEnabled(dialogs.LayoutKarte != nullptr);
    Action(QStringLiteral("AcDateiVorlagen"))->setEnabled(dialogs.OnlineTemplate != nullptr);
    QAction* seite = Action(QStringLiteral("AcLayoutSeite"));
    seite->setEnabled(dialogs.LayoutSeite != nullptr && m_karte->CardKind != 0);
}

void TFrmMain::UpdateEditActions()
{
    TActionRules rules;
    EditActionRules(CurrentState(), rules);
    ApplyRules(rules);
    RefreshUndoAction();
    UpdateSelectionStatus();
}

void TFrmMain::RefreshUndoAction()
{
    QAction* undo = Action(QStringLiteral("AcEditUndo"));
    if (!undo)
        return;
    undo->setEnabled(m_undo->Count() > 0);
    undo->setToolTip(UndoHint(QStringLiteral("Rückgängig"), m_undo->NewestCaption()));
    undo->setStatusTip(undo->toolTip());
}

void TFrmMain::UpdateMoveToPageActions()
{
    TActionRules rules;
    MoveToPageRules(CurrentState(), rules);
    ApplyRules(rules);
    UpdateSelectionStatus();
}

void TFrmMain::RefreshCaption()
{
    const int kind = m_karte->CardKind;
    if (!m_file->TemplateName.isEmpty() && m_file->CurrentFileName.isEmpty())
        setWindowTitle(TemplateWindowCaption(QString::fromUtf8(ProductTitle), kind, m_file->TemplateName));
    else if (m_file->ReadOnly)
        setWindowTitle(MainWindowCaption(QString::fromUtf8(ProductTitle), kind, m_file->CurrentFileName)
            + QStringLiteral(" (schreibgeschützt)"));
    else
        setWindowTitle(MainWindowCaption(QString::fromUtf8(ProductTitle), kind, m_file->CurrentFileName));
    TBLayout->setEnabled(true);
    if (QWidget* tb = findChild<QWidget*>(QStringLiteral("TBPosSeite")))
        tb->setEnabled(true);
    TActionRules rules;
    CaptionRules(CurrentState(), rules);
    ApplyRules(rules);
    LbFeldBereich->setText(FieldAreaLabel(IsThreeAreaKind(kind)));
    ShowCardKindPicture();
}

// ---- clipboard ----------------------------------------------------------------------------

void TFrmMain::ClipboardChanged()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    // The paste commands come with the field commands; their state is kept ready.
    const bool picture = data->hasImage() || data->hasUrls();
    const bool fields = data->hasFormat(ClipboardFormatMimeType(QStringLiteral("TSW: GDW-Field")))
        || data->hasFormat(ClipboardFormatMimeType(QStringLiteral("TSW: GAT-Field")));
    setProperty("clipPicture", picture);
    setProperty("clipFields", fields);
}

// ---- help ---------------------------------------------------------------------------------

void TFrmMain::MIHilfeDirektClick()
{
    if (MainDialogs().Help)
        MainDialogs().Help(130);
}

void TFrmMain::MIHilfeInhaltClick()
{
    if (MainDialogs().Help)
        MainDialogs().Help(92);
}

void TFrmMain::MIHilfeInfoClick()
{
    if (MainDialogs().About)
        MainDialogs().About(this);
}

void TFrmMain::AcVerwGraphicFontsExecute()
{
    TDlgGraphicsFontVerw::Execute();
}

void TFrmMain::MIHilfeDruckerInfoClick()
{
    if (MainDialogs().PrinterInfo)
        MainDialogs().PrinterInfo(this);
}
