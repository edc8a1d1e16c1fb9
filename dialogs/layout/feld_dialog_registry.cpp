/*
 * Keeps the dialog entries by field kind in one map created on first use; a pointer from a lookup
 * stays valid until that kind is removed or the table is cleared.
 */
#include "dialogs/layout/feld_dialog_registry.h"

#include <map>

namespace {

std::map<int, TFeldDialogEntry>& Table()
{
    static std::map<int, TFeldDialogEntry> table;
    return table;
}

} // namespace

void RegisterFeldDialog(int kind, TFeldDialogEntry entry)
{
    if (!entry.Execute) {
        Table().erase(kind);
        return;
    }
    Table()[kind] = std::move(entry);
}

const TFeldDialogEntry* FeldDialogFor(int kind)
{
    const auto it = Table().find(kind);
    return it == Table().end() ? nullptr : &it->second;
}

void ClearFeldDialogs()
{
    Table().clear();
}
