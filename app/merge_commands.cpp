/*
 * Runs the mail merge commands and keeps the actions in step with the data source. A snapshot of
 * the source is turned into rules for the actions, which a callback hands to the window. Commands
 * that change the source run as one undo step, mostly through dialogs held in replaceable
 * callbacks, and then refresh the actions, the merged texts and the display. Moving between
 * records and switching the preview take no undo step.
 */
#include "app/merge_commands.h"

#include "app/data_folder_setup.h"
#include "app/file_chooser.h"
#include "app/messages.h"
#include "app/print_commands.h"
#include "services/print_planner.h"
#include "base/program_state.h"
#include "controls/modal_results.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "dialogs/printing/envelope_dialog.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/query_options_dlg.h"
#include "dialogs/printing/record_editor_dlg.h"
#include "dialogs/printing/text_import_dlg.h"
#include "printing/seriendruck_info.h"

#include <QFileInfo>

namespace {

// Fills only the enabled half of the rule and flags it as meant. The checked half is left alone,
// so it can be added to the same rule separately.
void Set(TActionRules& rules, const char* name, bool enabled)
{
    TActionRule& rule = rules[QString::fromLatin1(name)];
    rule.SetEnabled = true;
    rule.Enabled = enabled;
}

// Only the last suffix counts, in either case: "Liste.DOCX" is a Word document, "Liste.docx.csv"
// is not. A name without a suffix goes to the text import.
bool IsWordDocument(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("docx") || suffix == QLatin1String("odt")
        || suffix == QLatin1String("doc");
}

} // namespace

// The count is that of the filtered records, so a filter that matches nothing disables the same
// actions as an empty source.
TMergeActionState MergeActionStateOf(const TSeriendruckInfo& info, bool printerPresent)
{
    TMergeActionState s;
    s.FieldCount = info.GetFieldCount();
    s.RecordCount = info.GetFilteredCount();
    s.SourceKind = info.SourceKind;
    s.Preview = !info.ShowPlaceholders;
    s.FirstRecord = info.IsFirstRecord();
    s.LastRecord = info.IsLastRecord();
    s.PrinterPresent = printerPresent;
    return s;
}

// Going back needs a record before the current one, going on needs one after it. On the first of
// five records First and Prev are off, Next and Last on.
void RecordNavRules(const TMergeActionState& s, TActionRules& rules)
{
    const bool records = s.FieldCount > 0 && s.RecordCount > 0;
    Set(rules, "AcSDFirst", records && !s.FirstRecord);
    Set(rules, "AcSDPrev", records && !s.FirstRecord);
    Set(rules, "AcSDNext", records && !s.LastRecord);
    Set(rules, "AcSDLast", records && !s.LastRecord);
}

// Without a printer the box is on only if there is another record to go to, so a single record
// leaves it off.
bool RecordBoxEnabled(const TMergeActionState& s)
{
    const bool records = s.FieldCount > 0 && s.RecordCount > 0;
    return records && (s.PrinterPresent || !s.FirstRecord || !s.LastRecord);
}

void MailMergeRules(const TMergeActionState& s, TActionRules& rules)
{
    const bool fields = s.FieldCount > 0;
    Set(rules, "AcSDQuelleNeu", true);
    Set(rules, "AcSDQuelleVorhanden", true);
    Set(rules, "AcSDBearbeiten", fields && s.SourceKind == skOwnFile);
    for (const char* name : { "AcSDOptionen", "AcSDUmschlaege", "AcSDEditModus", "ACSDTrennen" })
        Set(rules, name, fields);
    // Printing needs a printer as every print action does.
    Set(rules, "AcSDDrucken", fields && s.RecordCount > 0 && s.PrinterPresent);
    // The loop above has already set whether this action is enabled; here the same rule also gets
    // its check mark.
    TActionRule& preview = rules[QStringLiteral("AcSDEditModus")];
    preview.SetChecked = true;
    preview.Checked = s.Preview;
    RecordNavRules(s, rules);
}

// True only if the source was read again, which tells the caller to refresh the actions. A failed
// read is reported here and answers false, like an unchanged file.
bool RereadChangedMergeSource(TSeriendruckInfo& info)
{
    switch (info.RereadChangedSource()) {
    case TSeriendruckInfo::TReread::Unchanged:
        return false;
    case TSeriendruckInfo::TReread::Failed:
        RunMessage(info.LoadError == leNoSingleTable ? QStringLiteral("MsgNoWordDataSource")
                                                      : QStringLiteral("DlgDQNotFound"),
            { info.SourceFile });
        return false;
    case TSeriendruckInfo::TReread::Reread:
        if (!info.LoadNote.isEmpty())
            RunMessage(QStringLiteral("MsgDataSourceNote"), { info.LoadNote });
        return true;
    }
    return false;
}

// Sets the real dialogs as defaults; a caller may replace them. The lambdas read Owner when a
// dialog opens, so it can be set after construction. They hold `this`, so a copied object would
// still call into the first one.
TMergeCommands::TMergeCommands(TLayoutKarte& sheet, TFelder& fields, TUndoList& undo)
    : m_sheet(sheet)
    , m_fields(fields)
    , m_undo(undo)
{
    StructureDialog = [this](bool newSource) { return ExecuteDQStrukturDlg(m_sheet.Merge(), newSource, Owner); };
    RecordEditor = [this] { return ExecuteDQBearbeitenDlg(m_sheet.Merge(), Owner); };
    QueryOptions = [this] { return ExecuteDQOptionenDlg(m_sheet.Merge(), Owner); };
    Envelopes = [this] { return ExecuteUmschlaegeDlg(m_sheet.Merge(), Owner); };
    TextImport = [this](const QString& file) { return ExecuteTextImport(Owner, file, m_sheet.Merge()); };
}

void TMergeCommands::UpdateMailMergeActions()
{
    const TSeriendruckInfo& info = m_sheet.Merge();
    const TMergeActionState state = MergeActionStateOf(info, PrinterPresent);
    TActionRules rules;
    MailMergeRules(state, rules);
    if (ApplyRules)
        ApplyRules(rules);
    // Positions count from 0, the number shown from 1.
    if (ShowRecordNumber)
        ShowRecordNumber(info.GetFilteredPosition() + 1);
    if (EnableRecordBox)
        EnableRecordBox(RecordBoxEnabled(state));
    m_fields.RefreshSerialTexts();
}

// Touches only the four record buttons, which is enough when nothing but the position has changed.
void TMergeCommands::UpdateRecordNavActions()
{
    TActionRules rules;
    RecordNavRules(MergeActionStateOf(m_sheet.Merge(), PrinterPresent), rules);
    if (ApplyRules)
        ApplyRules(rules);
}

// The undo step is opened before the command so that it holds the state from before the change.
// The command's answer is passed on, but the step is closed in the same way when it is false.
bool TMergeCommands::RunAsStep(const QString& caption, const std::function<bool()>& command)
{
    m_undo.PushUndo(caption);
    bool answer = false;
    // An exception must not leave the step open, so it is closed before the exception travels on.
    try {
        answer = command();
    } catch (...) {
        m_undo.EndStep();
        throw;
    }
    m_undo.EndStep();
    return answer;
}

void TMergeCommands::Restored()
{
    UpdateMailMergeActions();
    Finish();
}

void TMergeCommands::Finish()
{
    m_fields.RefreshSerialTexts();
    if (Repaint)
        Repaint();
}

void TMergeCommands::AcSDQuelleNeu()
{
    // Drops an older note, so that only conditions lost through this dialog are reported
    // afterwards.
    m_sheet.Merge().QueryNote.clear();
    RunAsStep(QStringLiteral("Neue Datenquelle"), [this] { return StructureDialog(true); });
    TellDroppedConditions();
    UpdateMailMergeActions();
    Finish();
}

void TMergeCommands::AcSDBearbeiten()
{
    RunAsStep(QStringLiteral("Datenquelle bearbeiten"), RecordEditor);
    UpdateMailMergeActions();
    Finish();
}

void TMergeCommands::AcSDQuelleVorhanden()
{
    TSeriendruckInfo& info = m_sheet.Merge();
    TFileChoice choice;
    choice.Caption = QStringLiteral("Vorhandene Datenquelle auswählen ...");
    choice.Folder = DataFolders().Daten;
    choice.FileName = info.SourceFile;
    choice.Filter = info.GetDataSourceFileFilter();
    const QString file = FileChooser().OpenFileName(Owner, choice);
    // Leaves before a step is opened, so a cancelled choice adds nothing to the undo list.
    if (file.isEmpty())
        return;
    const bool word = IsWordDocument(file);
    info.QueryNote.clear();
    const bool attached = RunAsStep(QStringLiteral("Datenquelle verwenden"), [&] {
        const QString previous = info.SourceFile;
        info.SourceFile = file;
        const bool loaded = word ? info.LoadWordDataSource(file) : TextImport(file);
        // A refused or cancelled file leaves the attached source as it was, its path included:
        // the own data file is written back to that path.
        if (!loaded)
            info.SourceFile = previous;
        return loaded;
    });
    // A refused Word file is reported here and ends the command. A text import that answers false
    // gets no message here and still goes through the refresh below.
    if (word && !attached) {
        RunMessage(QStringLiteral("MsgNoWordDataSource"), { file });
        return;
    }
    if (word && !info.LoadNote.isEmpty())
        RunMessage(QStringLiteral("MsgDataSourceNote"), { info.LoadNote });
    TellDroppedConditions();
    UpdateMailMergeActions();
    Finish();
}

// Conditions of the filter and sort whose field the new source lacks were dropped: said, so
// that a list with fewer records (or none) is no riddle.
void TMergeCommands::TellDroppedConditions()
{
    TSeriendruckInfo& info = m_sheet.Merge();
    if (info.QueryNote.isEmpty())
        return;
    RunMessage(QStringLiteral("MsgDataSourceNote"), { info.QueryNote });
    // Cleared once told, so the next command does not repeat it.
    info.QueryNote.clear();
}

void TMergeCommands::AcSDOptionen()
{
    RunAsStep(QStringLiteral("Änderung Abfrage-Optionen"), QueryOptions);
    UpdateMailMergeActions();
    Finish();
}

void TMergeCommands::AcSDUmschlaege()
{
    // Comes before the dialog, so the envelopes work with the file's present records.
    if (RereadChangedMergeSource(m_sheet.Merge()))
        UpdateMailMergeActions();
    RunAsStep(QStringLiteral("Änderung Briefumschläge"), Envelopes);
    // The envelopes may have left their own paper and orientation on the printer.
    if (m_sheet.CardKind != 0)
        ApplySheetToPrinter(m_sheet);
    Finish();
}

void TMergeCommands::AcSDEditModus(bool previewChecked)
{
    // Set before the refresh, because the action's check mark is derived from it. The source is
    // checked for changes only when the preview is switched on.
    m_sheet.Merge().ShowPlaceholders = !previewChecked;
    if (previewChecked && RereadChangedMergeSource(m_sheet.Merge()))
        UpdateMailMergeActions();
    Finish();
}

// Takes a position from 0. The number is shown even if the position was ignored, which puts the
// box right after a wrong entry: 99 typed in a list of five asks for position 98, and the box
// returns to the current record.
void TMergeCommands::GoTo(int position)
{
    TSeriendruckInfo& info = m_sheet.Merge();
    info.SetFilteredPosition(position); // ignored outside the list
    if (ShowRecordNumber)
        ShowRecordNumber(info.GetFilteredPosition() + 1);
    UpdateRecordNavActions();
    Finish();
}

void TMergeCommands::AcSDFirst()
{
    GoTo(0);
}

void TMergeCommands::AcSDPrev()
{
    // On the first record this asks for -1, which is ignored.
    GoTo(m_sheet.Merge().GetFilteredPosition() - 1);
}

void TMergeCommands::AcSDNext()
{
    GoTo(m_sheet.Merge().GetFilteredPosition() + 1);
}

void TMergeCommands::AcSDLast()
{
    // An empty list gives -1 here and stays where it is.
    GoTo(m_sheet.Merge().GetFilteredCount() - 1);
}

void TMergeCommands::RecordNumberEntered(int number)
{
    GoTo(number - 1);
}

void TMergeCommands::ACSDTrennen()
{
    TSeriendruckInfo& info = m_sheet.Merge();
    // Asked before the step is opened; an answer other than Yes leaves the source and the undo
    // list untouched.
    if (RunMessage(QStringLiteral("DlgDQTrennen"), { info.SourceFile }).Button != mrYes)
        return;
    RunAsStep(QStringLiteral("Datenquelle trennen"), [&info] {
        info.CloseDataSource();
        info.SourceFile.clear();
        return true;
    });
    UpdateMailMergeActions();
    Finish();
}
