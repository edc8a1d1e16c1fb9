/*
 * Reports printer errors raised in dialog handlers. GuardPrinterAction runs an action and passes
 * an EPrinter to ReportPrinterFailure, which calls the installed hook or, without one, shows its
 * own message.
 */
#include "dialogs/printing/printer_failure.h"

#include "controls/ext_dlg.h"
#include "printing/osk_printer.h"

namespace {

TPrinterFailureHook& Hook()
{
    static TPrinterFailureHook hook;
    return hook;
}

// The printer the failed job went to; the preferred one for a failure outside a job.
QString FailedPrinterName(const EPrinter& error)
{
    if (!error.Printer().isEmpty())
        return error.Printer();
    // Asking for the name can itself fail while an error is being reported; an empty name then
    // keeps the first error on its way to the user.
    try {
        return OskPrinter().GetPrinterName();
    } catch (const Exception&) {
        return QString();
    }
}

} // namespace

void SetPrinterFailureHook(TPrinterFailureHook hook)
{
    Hook() = std::move(hook);
}

void ReportPrinterFailure(const EPrinter& error, QWidget* owner)
{
    if (Hook()) {
        Hook()(error);
        return;
    }
    TExtDialog dialog(owner);
    dialog.Title = QStringLiteral("Fehler bei Zugriff auf Drucker!");
    dialog.DialogType = mtError;
    // RunFmt fills the three placeholders in order: printer name, message, advice. The advice
    // stays empty for other errors, so its placeholder leaves nothing behind.
    dialog.Info = { QStringLiteral("Beim Zugriff auf den Drucker \"%s\""),
        QStringLiteral("trat folgender Fehler auf:"), QStringLiteral("%s%s") };
    QString advice;
    // These two mostly mean a network printer that cannot be reached just now.
    if (error.Message() == SPrinterInvalid || error.Message() == SPrinterNoDeviceMode)
        advice = QStringLiteral("\n\nVermutlich ist der ausgewählte Drucker ein Netzwerk-Drucker\n"
                                "und derzeit wegen Netzproblemen nicht verfügbar!");
    dialog.RunFmt(FailedPrinterName(error), error.Message(), advice);
}

bool GuardPrinterAction(const std::function<void()>& action, QWidget* owner)
{
    try {
        action();
        // Only EPrinter is caught; other exceptions pass on to the caller. Whatever the action did
        // before raising is not undone.
        return true;
    } catch (const EPrinter& error) {
        ReportPrinterFailure(error, owner);
        return false;
    }
}
