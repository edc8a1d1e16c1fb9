/*
 * Keeps the hook in a function-local static, built on first use, so start-up order cannot matter.
 */
#include "printing/printer_warning.h"

namespace {

TPrinterWarningHook& Hook()
{
    static TPrinterWarningHook hook;
    return hook;
}

} // namespace

void SetPrinterWarningHook(TPrinterWarningHook hook)
{
    Hook() = std::move(hook);
}

void CallPrinterWarning(bool autoSelect)
{
    if (Hook())
        Hook()(autoSelect);
}
