/*
 * Connects the main window's actions to the printing and mail-merge objects, and carries out the
 * JPEG export and the move of the data folder itself. The constructor first fills the callbacks
 * through which both objects reach the window, then attaches the actions and the record box, and
 * lastly builds the printer menu and sets the action states. Print and Merge work on the same card
 * and fields and are linked here: when Print reports a reread source, Merge refreshes its actions.
 * One instance belongs to each window and is found again among the window's children.
 */
#include "app/main_commands.h"

#include "app/data_folder_setup.h"
#include "app/export_commands.h"
#include "services/card_jpeg.h"
#include "app/file_chooser.h"
#include "app/folder_dialogs.h"
#include "app/frm_main.h"
#include "services/layout_file.h"
#include "app/main_window_dialogs.h"
#include "app/messages.h"
#include "app/optionen.h"
#include "base/status_window.h"
#include "pictures/busy_cursor.h"
#include "printing/osk_printer.h"

#include <QAction>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>

namespace {

// Long lists in a message are cut after this many names.
constexpr int MaxListedNames = 15;

// One name per line. With 18 names the first 15 are followed by "... (3 weitere)"; with exactly 15
// nothing is added.
QString NameList(const QStringList& names)
{
    QStringList shown = names.mid(0, MaxListedNames);
    if (names.size() > MaxListedNames)
        shown.append(QStringLiteral("... (%1 weitere)").arg(names.size() - MaxListedNames));
    return shown.join(u'\n');
}

} // namespace

// The window is the QObject parent and so deletes this object, which lets the callbacks hold
// references to it.
TMainCommands::TMainCommands(TFrmMain& frm)
    : QObject(&frm)
    , Print(frm.Karte(), frm.Felder())
    , Merge(frm.Karte(), frm.Felder(), frm.Undo())
    , m_frm(frm)
{
    setObjectName(QStringLiteral("MainCommands"));
    Print.Owner = &frm;
    // Asked at each call, not copied now, so the name follows a later open or save.
    Print.DocumentName = [&frm] { return frm.LayoutFile().CurrentFileName; };
    Print.Repaint = [&frm] { frm.RepaintLayout(); };
    Print.PrinterMenuChanged = [this] { BuildPrinterMenu(); };
    Print.MergeSourceReread = [this] { Merge.UpdateMailMergeActions(); };
    // Without an installed dialog the answer is false, the same as a cancelled one.
    Print.PrinterSetupDialog = [&frm] {
        const auto& dialog = MainDialogs().PrinterSetup;
        return dialog && dialog(&frm);
    };
    Merge.Owner = &frm;
    Merge.Repaint = [&frm] { frm.RepaintLayout(); };
    Merge.ApplyRules = [this](const TActionRules& rules) { ApplyRules(rules); };
    // The box is created further down and only if its tool bar exists, hence the null check.
    // Signals are blocked so that a number set by the program is not taken for input; the box
    // limits it to its range, so 0 would show as 1.
    Merge.ShowRecordNumber = [this](int number) {
        if (NESDRecNo) {
            const QSignalBlocker block(NESDRecNo);
            NESDRecNo->setValue(number);
        }
    };
    // MoveDataFolderCommand treats an unset callback like a cancelled dialog, so this can be
    // replaced from outside.
    AskNewDataFolder = [&frm](QString& folder) {
        return SelectDirectory(&frm,
            QStringLiteral(
                "Standard-Verzeichnis verschieben...\nWählen Sie das neue Standard-Verzeichnis aus:"),
            folder, folder, true);
    };

    Connect(QStringLiteral("AcDateiDrucken"), [this] { Print.AcDateiDrucken(); });
    Connect(QStringLiteral("AcDateiMengenDruck"), [this] { Print.AcDateiMengenDruck(); });
    Connect(QStringLiteral("AcSDDrucken"), [this] { Print.AcSDDrucken(); });
    Connect(QStringLiteral("AcSDQuelleNeu"), [this] { Merge.AcSDQuelleNeu(); });
    Connect(QStringLiteral("AcSDQuelleVorhanden"), [this] { Merge.AcSDQuelleVorhanden(); });
    Connect(QStringLiteral("AcSDBearbeiten"), [this] { Merge.AcSDBearbeiten(); });
    Connect(QStringLiteral("AcSDOptionen"), [this] { Merge.AcSDOptionen(); });
    Connect(QStringLiteral("AcSDUmschlaege"), [this] { Merge.AcSDUmschlaege(); });
    // Qt switches a checkable action before it emits triggered, so isChecked() already gives the
    // new mode.
    Connect(QStringLiteral("AcSDEditModus"),
        [this] { Merge.AcSDEditModus(m_frm.Action(QStringLiteral("AcSDEditModus"))->isChecked()); });
    Connect(QStringLiteral("AcSDFirst"), [this] { Merge.AcSDFirst(); });
    Connect(QStringLiteral("AcSDPrev"), [this] { Merge.AcSDPrev(); });
    Connect(QStringLiteral("AcSDNext"), [this] { Merge.AcSDNext(); });
    Connect(QStringLiteral("AcSDLast"), [this] { Merge.AcSDLast(); });
    Connect(QStringLiteral("ACSDTrennen"), [this] { Merge.ACSDTrennen(); });

    if (frm.MIDateiJPEG) {
        frm.MIDateiJPEG->setEnabled(true);
        connect(frm.MIDateiJPEG, &QAction::triggered, this, [this] { ExportJpeg(); });
    }
    if (auto* move = frm.findChild<QAction*>(QStringLiteral("MIStdVerzVerschieben"))) {
        move->setEnabled(true);
        connect(move, &QAction::triggered, this, [this] { MoveDataFolderCommand(); });
    }

    // The record box between the navigation buttons of the mail-merge tool bar.
    if (auto* bar = frm.findChild<QToolBar*>(QStringLiteral("GBSeriendruck"))) {
        NESDRecNo = new QSpinBox(bar);
        NESDRecNo->setObjectName(QStringLiteral("NESDRecNo"));
        NESDRecNo->setRange(1, 999999);
        // Typing 125 does not report 1 and 12 on the way. Merge gets the number at
        // editingFinished, on Enter or when the box loses the focus, so steps with the arrows also
        // wait for that.
        NESDRecNo->setKeyboardTracking(false);
        NESDRecNo->setToolTip(QStringLiteral("Aktueller Datensatz"));
        bar->insertWidget(frm.Action(QStringLiteral("AcSDNext")), NESDRecNo);
        connect(NESDRecNo, &QSpinBox::editingFinished, this,
            [this] { Merge.RecordNumberEntered(NESDRecNo->value()); });
    }
    Merge.EnableRecordBox = [this](bool enabled) {
        if (NESDRecNo)
            NESDRecNo->setEnabled(enabled);
    };

    TLayoutFileEvents& events = frm.LayoutFile().Events;
    // Goes through this class's own method, not straight to Merge, so that PrinterPresent is
    // renewed first.
    events.RefreshMailMergeActions = [this] { UpdateMailMergeActions(); };

    BuildPrinterMenu();
    UpdateMailMergeActions();
}

// An unknown name is skipped silently and its handler is dropped. A second call for the same
// action would add a second handler, and both would run.
void TMainCommands::Connect(const QString& name, std::function<void()> handler)
{
    QAction* action = m_frm.Action(name);
    if (!action)
        return;
    action->setProperty("pending", false);
    connect(action, &QAction::triggered, this, std::move(handler));
}

// A rule changes only the states it marks as set. setChecked emits toggled but not triggered, so
// the handlers attached by Connect do not run from here.
void TMainCommands::ApplyRules(const TActionRules& rules)
{
    for (auto it = rules.cbegin(); it != rules.cend(); ++it) {
        QAction* action = m_frm.Action(it.key());
        if (!action)
            continue;
        if (it->SetEnabled)
            action->setEnabled(it->Enabled);
        if (it->SetChecked)
            action->setChecked(it->Checked);
    }
}

void TMainCommands::BuildPrinterMenu()
{
    QMenu* menu = m_frm.PMDrucken;
    if (!menu)
        return;
    // Only items marked by an earlier build go; the menu's fixed entries stay. deleteLater keeps
    // an item alive if its own click led to this rebuild.
    for (QAction* item : menu->actions())
        if (item->property("printerItem").toBool())
            menu->removeAction(item), item->deleteLater();
    QList<std::pair<QString, int>> items;
    QString current;
    // If only the query for the current printer fails, the items already fetched stay and the tool
    // tip is empty.
    try {
        items = PrintTargetItems();
        if (!OskPrinter().GetPrinters().isEmpty())
            current = OskPrinter().GetPrinterName();
    } catch (const std::exception&) {
        // A printer that cannot be asked gives no items; printing reports its own trouble.
    }
    // Read after the old items are gone, so it is the first fixed entry. Inserting each item
    // before it keeps the list's order at the top; in an empty menu it is null and the items are
    // appended.
    QAction* first = menu->actions().value(0);
    for (const auto& [caption, index] : items) {
        auto* item = new QAction(caption, menu);
        item->setObjectName(QStringLiteral("MIDrucken%1").arg(index));
        item->setData(index);
        item->setProperty("printerItem", true);
        // A plain copy for the lambda, because structured bindings cannot be captured before
        // C++20.
        const int printer = index;
        connect(item, &QAction::triggered, this, [this, printer] { Print.PrintOnPrinter(printer); });
        menu->insertAction(first, item);
    }
    if (QAction* print = m_frm.Action(QStringLiteral("AcDateiDrucken"))) {
        print->setToolTip(current);
        print->setStatusTip(current);
    }
}

void TMainCommands::UpdateMailMergeActions()
{
    // The printer list is asked only when the window's own flag is false.
    Merge.PrinterPresent = m_frm.PrinterPresent || !OskPrinter().GetPrinters().isEmpty();
    Merge.UpdateMailMergeActions();
}

void TMainCommands::ExportJpeg()
{
    if (!m_frm.QuerySaveChanges())
        return;
    TLayoutFile& file = m_frm.LayoutFile();
    QString target;
    // Looked at after the save query, so a path set during it counts. A layout with a path gets
    // its JPEG name from that path without a dialog.
    if (!file.CurrentBasePath.isEmpty()) {
        target = JpegFileOfBase(file.CurrentBasePath);
    } else {
        TFileChoice choice;
        choice.Caption = QStringLiteral("JPEG-Datei speichern unter ...");
        choice.Folder = DataFolders().Layouts;
        choice.Filter = JpegExportFilter;
        choice.DefaultSuffix = QStringLiteral("jpg");
        target = FileChooser().SaveFileName(&m_frm, choice);
        if (target.isEmpty())
            return;
    }
    bool written = false;
    QString cause;
    {
        // The block ends the busy cursor before a message can appear.
        const TBusyCursor busy;
        written = WriteCardJpegFile(m_frm.Karte(), file, target, 100, 0, &cause);
    }
    StatusWindow().HideStatus();
    if (!written)
        RunMessage(QStringLiteral("MsgJpegError"), { target, cause });
}

void TMainCommands::MoveDataFolderCommand()
{
    // Copied before the move, because the closing message needs the old folder next to the new
    // RootPath.
    const QString oldRoot = Options().RootPath;
    QString folder = oldRoot;
    if (!AskNewDataFolder || !AskNewDataFolder(folder) || folder.isEmpty())
        return;
    TDataFolderMoveResult result;
    {
        const TBusyCursor busy;
        result = MoveDataFolder(
            folder, m_frm.LayoutFile(), [](const QString& text) { StatusWindow().ShowText(text, false); });
    }
    StatusWindow().HideStatus();
    // The first two outcomes end here without touching the caption. Moved can still carry names,
    // which are then listed together with both folders.
    switch (result.Outcome) {
    case TDataFolderMoveResult::SameFolder:
        RunMessage(QStringLiteral("MsgSamePath"), { folder });
        return;
    case TDataFolderMoveResult::Clashes:
        RunMessage(QStringLiteral("MsgStdVerzKonflikt"), { folder, NameList(result.Names) });
        return;
    case TDataFolderMoveResult::Moved:
        break;
    }
    m_frm.RefreshCaption();
    if (result.Names.isEmpty())
        RunMessage(QStringLiteral("MsgStdVerzMove"), { Options().RootPath });
    else
        RunMessage(QStringLiteral("MsgStdVerzRest"), { Options().RootPath, oldRoot, NameList(result.Names) });
}

// Calling it again for the same window does nothing, so no action gets its handler twice. The new
// object needs no owner here, as the window is its parent.
void InstallMainCommands(TFrmMain& frm)
{
    if (!MainCommandsOf(frm))
        new TMainCommands(frm);
}

// Searches direct children only and gives null before InstallMainCommands has run.
TMainCommands* MainCommandsOf(TFrmMain& frm)
{
    for (QObject* child : frm.children())
        if (auto* commands = dynamic_cast<TMainCommands*>(child))
            return commands;
    return nullptr;
}
