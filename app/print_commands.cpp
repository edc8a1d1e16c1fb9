/*
 * Runs the print commands on the one printer object behind OskPrinter(). Normal, quantity and
 * other-printer prints meet in PrintLayout, which settles the copies and drives a sheet printer on
 * a print target, while the mail-merge print goes through a record walk and a plan. Dialogs and
 * targets are reached through replaceable function members that the constructor fills. Where a
 * command refreshes the printer list, it does so before the sheet's settings are applied, and the
 * target is made last.
 */
#include "app/print_commands.h"

#include "services/merge_print_walk.h"
#include "app/merge_commands.h"
#include "app/messages.h"
#include "services/print_planner.h"
#include "app/zentral.h"
#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "base/status_window.h"
#include "controls/modal_results.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "dialogs/printing/merge_print_mode.h"
#include "dialogs/printing/pdf_output_file.h"
#include "dialogs/printing/printer_setup.h"
#include "dialogs/printing/quantity_print_dlg.h"
#include "printing/osk_printer.h"
#include "printing/seriendruck_info.h"

#include <QApplication>

namespace {

// Kinds 12 and 19 to 22 fall in the gaps: 11 and 13 answer true, 12 answers false. The answer only
// tells the quantity dialog whether the card has two sides; the merge print asks PrintsBack
// instead.
bool IsTwoPage(int kind)
{
    return (kind >= 4 && kind <= 11) || (kind >= 13 && kind <= 18) || kind == 23 || kind == 24;
}

} // namespace

// Printers come and go while the program runs: the list is read anew before each print or
// set-up dialog, and the print button's menu follows it.
void TPrintCommands::RefreshPrinters()
{
    OskPrinter().RefreshPrinterList();
    if (PrinterMenuChanged)
        PrinterMenuChanged();
}

QList<std::pair<QString, int>> PrintTargetItems()
{
    // Each item keeps the printer's place in the full list, so leaving out the current one makes a
    // gap: with three printers and index 1 current, the items carry 0 and 2.
    QList<std::pair<QString, int>> items;
    TPrinter& printer = OskPrinter();
    const QStringList names = printer.GetPrinters();
    // With no printers the index is not asked for; -1 matches no item.
    const int current = names.isEmpty() ? -1 : printer.GetPrinterIndex();
    for (int i = 0; i < names.size(); ++i)
        if (i != current)
            items.append({ QStringLiteral("Drucken auf ") + names[i], i });
    return items;
}

TPrintCommands::TPrintCommands(TLayoutKarte& sheet, TFelder& fields)
    : m_sheet(sheet)
    , m_fields(fields)
{
    // These lambdas hold this, so the object must stay in place as long as they can be called.
    // Owner is read at the call and may therefore be set after construction.
    MakeTarget = [this](const QString& documentName) -> std::unique_ptr<TPrintTarget> {
        return std::make_unique<TOskPrintTarget>(OskPrinter(), documentName, PrinterTurn(OskPrinter(), m_sheet),
            [](const QString& name) { return AskPdfOutputFile(name, QApplication::activeWindow()); });
    };
    QuantityDialog = [this](bool twoSided, int& copies, bool& collate) {
        return ExecuteMengenDruckDlg(twoSided, m_sheet.IsLandscape(), copies, collate, Owner);
    };
    MergeDialog = [this](bool twoSided, int count, int& mode) {
        return ExecuteSeriendruckDlg(twoSided, count, mode, Owner);
    };
    PrinterSetupDialog = [this] {
        TOskPrinterSetup setup;
        return setup.Execute(OskPrinter(), Owner);
    };
}

QString TPrintCommands::JobTitle() const
{
    // The placeholder serves the job title only; MakeTarget gets the plain name, which may be
    // empty.
    const QString name = DocumentName ? DocumentName() : QString();
    return name.isEmpty() ? QStringLiteral("<ohne Namen>") : name;
}

void TPrintCommands::AcDateiDrucken()
{
    QuantityMode = false;
    PrintLayout();
    if (Repaint)
        Repaint();
}

void TPrintCommands::AcDateiMengenDruck()
{
    QuantityMode = true;
    PrintLayout();
}

void TPrintCommands::PrintLayout()
{
    if (QuantityMode)
        RefreshPrinters(); // before the paper is set: a printer that is gone leaves its settings
    ApplySheetToPrinter(m_sheet);
    TPrinter& printer = OskPrinter();
    const bool twoPage = IsTwoPage(m_sheet.CardKind);
    int repetitions = 1;
    int printerCopies = 1;
    if (QuantityMode) {
        // The dialog can switch the current printer. The comparison stands before the cancel check
        // because a switch outlives a cancel and the menu must still follow it.
        const int printerBefore = printer.GetPrinterIndex();
        int copies = PrintCopies;
        bool collate = PrintCollate;
        const bool ok = QuantityDialog(twoPage, copies, collate);
        if (printer.GetPrinterIndex() != printerBefore && PrinterMenuChanged)
            PrinterMenuChanged();
        if (!ok)
            return;
        // Kept for the next quantity print, and at least 1; a cancelled dialog leaves the earlier
        // values.
        PrintCopies = std::max(1, copies);
        PrintCollate = collate;
    }

    const QString title = JobTitle();
    std::unique_ptr<TPrintTarget> target = MakeTarget(DocumentName ? DocumentName() : QString());
    // Exactly one of the two counts rises above 1, otherwise copies would multiply. Three collated
    // copies give three runs of the whole sheet with one printer copy each; uncollated, a target
    // that can copy gets one run with three printer copies, and one that cannot gets three runs.
    if (QuantityMode) {
        if (PrintCollate)
            repetitions = PrintCopies;
        else if (target->CanCopy())
            printerCopies = PrintCopies; // the printer copies each side
        else
            repetitions = PrintCopies;
    }
    target->SetCopies(printerCopies);
    // Widened before the multiplication, so that a large copy count times the field count cannot
    // overflow int.
    TPrintRun run(qint64(repetitions) * m_fields.GetCount());
    TSheetPrinter sheetPrinter(m_sheet, m_fields, *target);
    sheetPrinter.AskBack = [] { return ProgramMessageSink().Confirm(QStringLiteral("DlgRueckseite")); };
    // Cancelling is checked before each repetition, so no further sheet is started after it.
    for (int n = 1; n <= repetitions && !target->Cancelled(); ++n) {
        StatusWindow().ShowText(QStringLiteral("Druck von Blatt %1 ...").arg(n), false);
        sheetPrinter.Title = title;
        sheetPrinter.PrintSheet(0);
    }
    // Finish belongs to the real printer target alone; for a target of another type the cast gives
    // null and the step is skipped.
    if (auto* osk = dynamic_cast<TOskPrintTarget*>(target.get()))
        osk->Finish();
}

void TPrintCommands::PrintOnPrinter(int printerIndex)
{
    TPrinter& printer = OskPrinter();
    const int previous = printer.GetPrinterIndex();
    // The guard exists before the printer is switched, so its destructor also runs when the switch
    // itself or the print throws.
    struct TRestore {
        TPrinter& Printer;
        int Index;
        ~TRestore()
        {
            // An exception leaving a destructor would end the program, so a printer that can no
            // longer be selected is passed over here.
            try {
                Printer.SetPrinterIndex(Index);
            } catch (...) {
            }
        }
    } restore { printer, previous };
    printer.SetPrinterIndex(printerIndex);
    PrintLayout();
    if (Repaint)
        Repaint();
}

void TPrintCommands::AcDruckerEinrichten()
{
    RefreshPrinters();
    WarnInvalidPrinter(QStringLiteral("MsgPrinterError"), true);
    if (PrinterSetupDialog)
        PrinterSetupDialog();
    WarnInvalidPrinter(QStringLiteral("MsgPrinterError"), false);
    if (PrinterMenuChanged)
        PrinterMenuChanged();
    TPrinter& printer = OskPrinter();
    // An orientation picked in the set-up dialog gives way to the sheet's own: 1 for landscape, 0
    // for portrait. Card kind 0 or an empty printer list leaves the printer as it is.
    if (!printer.GetPrinters().isEmpty() && m_sheet.CardKind != 0) {
        printer.SetOrientation(m_sheet.IsLandscape() ? 1 : 0);
        printer.ApplyDocumentProperties();
    }
    if (Repaint)
        Repaint();
}

void TPrintCommands::AcSDDrucken()
{
    // Runs on every way out, including an empty merge, a cancelled dialog and an exception, so the
    // serial texts are refreshed before the repaint shows them.
    struct TFinally {
        TPrintCommands& Commands;
        ~TFinally()
        {
            Commands.m_fields.RefreshSerialTexts();
            if (Commands.Repaint)
                Commands.Repaint();
        }
    } finally { *this };

    // Done before the walk is built, so that the card count comes from the source as it is now.
    if (RereadChangedMergeSource(m_sheet.Merge()) && MergeSourceReread)
        MergeSourceReread();
    TMergePrintWalk walk(m_sheet.Merge());
    const int count = walk.CardCount();
    if (count <= 0) {
        RunMessage(QStringLiteral("MsgLeererDruck"));
        return;
    }
    RefreshPrinters();
    // How the stack of fronts goes back in is asked only where the user turns it.
    const bool twoPage = PrintsBack(m_sheet.CardKind) && !OskPrinter().WritesToFile()
        && PrinterTurn(OskPrinter(), m_sheet) == dxSimplex;
    int mode = sdEachCard;
    // A cancel leaves here before the sheet's settings reach the printer.
    if (!MergeDialog(twoPage, count, mode))
        return;

    ApplySheetToPrinter(m_sheet);
    std::unique_ptr<TPrintTarget> target = MakeTarget(DocumentName ? DocumentName() : QString());
    // The plan depends on whether the target prints both sides by itself, so the target has to
    // exist first.
    const TMergePrintPlan plan = PlanMergePrint(count, mode, twoPage, target->PrintsBothSides());
    PrintMergePlan(m_sheet, m_fields, *target, walk, plan, ProgramMessageSink());
}
