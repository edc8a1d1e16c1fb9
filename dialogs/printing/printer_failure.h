#pragma once
// Failures of the printer object inside a dialog's event handler are shown here and go no
// further: the application installs its own report (the program-wide error message); without
// it a message of ours with the same texts is shown.

#include <functional>

class EPrinter;
class QWidget;

using TPrinterFailureHook = std::function<void(const EPrinter& error)>;
void SetPrinterFailureHook(TPrinterFailureHook hook);

void ReportPrinterFailure(const EPrinter& error, QWidget* owner = nullptr);

// Runs the action and reports an EPrinter it raises; false when it raised.
bool GuardPrinterAction(const std::function<void()>& action, QWidget* owner = nullptr);
