#pragma once
// The warning about an unusable current printer lives in the application (it shows one of the
// main window's messages); the printing dialogs reach it through this hook, which the
// application installs at start. Without a hook nothing is shown.

#include <functional>

// autoSelect: the warning comes just before the printer set-up dialog, which then selects
// the first usable printer that is no fax.
using TPrinterWarningHook = std::function<void(bool autoSelect)>;
void SetPrinterWarningHook(TPrinterWarningHook hook);
void CallPrinterWarning(bool autoSelect);
