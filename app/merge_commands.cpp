#include "app/merge_commands.h"

#include "app/data_folder_setup.h"
#include "app/file_chooser.h"
#include "app/messages.h"
#include "app/print_commands.h"
#include "base/program_state.h"
#include "controls/modal_results.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "platform/filer/filer.h"
#include "dialogs/printing/envelope_dialog.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/query_options_dlg.h"
#include "dialogs/printing/record_editor_dlg.h"
#include "dialogs/printing/text_import_dlg.h"
#include "printing/seriendruck_info.h"

#include <QBuffer>
#include <QFileInfo>

namespace {

void Set(TActionRules& rules, const char* name, bool enabled)
{
    TActionRule& rule = rules[QString::fromLatin1(name)];
    rule.SetEnabled = true;
    rule.Enabled = enabled;
}

bool IsWordDocument(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("docx") || suffix == QLatin1String("odt")
        || suffix == QLatin1String("doc");
}

// What the layout file keeps of the mail merge, in file form.
QByteArray StoredMergeBlock()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        GetSeriendruckInfo().WriteToWriter(writer);
    }
    return bytes;
}

} // namespace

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

void RecordNavRules(const TMergeActionState& s, TActionRules& rules)
{
    const bool records = s.FieldCount > 0 && s.RecordCount > 0;
    Set(rules, "AcSDFirst", records && !s.FirstRecord);
    Set(rules, "AcSDPrev", records && !s.FirstRecord);
    Set(rules, "AcSDNext", records && !s.LastRecord);
    Set(rules, "AcSDLast", records && !s.LastRecord);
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
    TActionRule& preview = rules[QStringLiteral("AcSDEditModus")];
    preview.SetChecked = true;
    preview.Checked = s.Preview;
    RecordNavRules(s, rules);
}

TMergeCommands::TMergeCommands(TLayoutKarte& sheet, TFelder& fields)
    : m_sheet(sheet)
    , m_fields(fields)
{
    StructureDialog = [this](bool newSource) { return ExecuteDQStrukturDlg(newSource, Owner); };
    RecordEditor = [this] { return ExecuteDQBearbeitenDlg(Owner); };
    QueryOptions = [this] { return ExecuteDQOptionenDlg(Owner); };
    Envelopes = [this] { return ExecuteUmschlaegeDlg(Owner); };
    TextImport = [this](const QString& file) { return ExecuteTextImport(Owner, file); };
}

void TMergeCommands::UpdateMailMergeActions()
{
    const TSeriendruckInfo& info = GetSeriendruckInfo();
    TActionRules rules;
    MailMergeRules(MergeActionStateOf(info, PrinterPresent), rules);
    if (ApplyRules)
        ApplyRules(rules);
    if (ShowRecordNumber)
        ShowRecordNumber(info.GetFilteredPosition() + 1);
    m_fields.RefreshSerialTexts();
}

void TMergeCommands::UpdateRecordNavActions()
{
    TActionRules rules;
    RecordNavRules(MergeActionStateOf(GetSeriendruckInfo(), PrinterPresent), rules);
    if (ApplyRules)
        ApplyRules(rules);
}

bool TMergeCommands::RunStoringDialog(const std::function<bool()>& dialog)
{
    const QByteArray before = StoredMergeBlock();
    const bool answer = dialog();
    if (StoredMergeBlock() != before)
        LayoutModified = true;
    return answer;
}

void TMergeCommands::Finish()
{
    m_fields.RefreshSerialTexts();
    if (Repaint)
        Repaint();
}

void TMergeCommands::AcSDQuelleNeu()
{
    RunStoringDialog([this] { return StructureDialog(true); });
    UpdateMailMergeActions();
    Finish();
}

void TMergeCommands::AcSDBearbeiten()
{
    RunStoringDialog(RecordEditor);
    UpdateMailMergeActions();
    Finish();
}

void TMergeCommands::AcSDQuelleVorhanden()
{
    TSeriendruckInfo& info = GetSeriendruckInfo();
    TFileChoice choice;
    choice.Caption = QStringLiteral("Vorhandene Datenquelle auswählen ...");
    choice.Folder = DataFolders().Daten;
    choice.FileName = info.SourceFile;
    choice.Filter = info.GetDataSourceFileFilter();
    const QString file = FileChooser().OpenFileName(Owner, choice);
    if (file.isEmpty())
        return;
    info.SourceFile = file;
    if (IsWordDocument(file)) {
        if (!info.LoadWordDataSource(file)) {
            RunMessage(QStringLiteral("MsgNoWordDataSource"), { file });
            return;
        }
        if (!info.LoadNote.isEmpty())
            RunMessage(QStringLiteral("MsgDataSourceNote"), { info.LoadNote });
        LayoutModified = true;
        UpdateMailMergeActions();
    } else {
        if (RunStoringDialog([this, &file] { return TextImport(file); }))
            LayoutModified = true;
        UpdateMailMergeActions();
    }
    Finish();
}

void TMergeCommands::AcSDOptionen()
{
    RunStoringDialog(QueryOptions);
    UpdateMailMergeActions();
    Finish();
}

void TMergeCommands::AcSDUmschlaege()
{
    RunStoringDialog(Envelopes);
    // The envelopes may have left their own paper and orientation on the printer.
    if (m_sheet.CardKind != 0)
        ApplySheetToPrinter(m_sheet);
    Finish();
}

void TMergeCommands::AcSDEditModus(bool previewChecked)
{
    GetSeriendruckInfo().ShowPlaceholders = !previewChecked;
    Finish();
}

void TMergeCommands::GoTo(int position)
{
    TSeriendruckInfo& info = GetSeriendruckInfo();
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
    GoTo(GetSeriendruckInfo().GetFilteredPosition() - 1);
}

void TMergeCommands::AcSDNext()
{
    GoTo(GetSeriendruckInfo().GetFilteredPosition() + 1);
}

void TMergeCommands::AcSDLast()
{
    GoTo(GetSeriendruckInfo().GetFilteredCount() - 1);
}

void TMergeCommands::RecordNumberEntered(int number)
{
    GoTo(number - 1);
}

void TMergeCommands::ACSDTrennen()
{
    TSeriendruckInfo& info = GetSeriendruckInfo();
    if (RunMessage(QStringLiteral("DlgDQTrennen"), { info.SourceFile }).Button != mrYes)
        return;
    info.CloseDataSource();
    info.SourceFile.clear();
    LayoutModified = true;
    UpdateMailMergeActions();
    Finish();
}
