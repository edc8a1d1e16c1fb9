#pragma once
// The field property dialogs by field kind. Each dialog unit enters its Execute and its
// tab-menu filler here once at start (the program does it in InstallProgramDialogs); the main
// window finds the dialog of a field's kind only through this table, so a kind whose dialog is
// not entered simply has none.

#include <functional>

class QMenu;
class TFeldBasis;
class TPreview;

struct TFeldDialogEntry {
    // Runs the dialog on the live field; true when it was closed with "Übernehmen". A negative
    // tab opens the tab used last.
    std::function<bool(TFeldBasis* field, TPreview* preview, int tabIndex)> Execute;
    // Fills the main window's tab submenu (see FillTabPagesMenu); may be empty.
    std::function<void(QMenu* menu)> FillTabPagesMenu;
};

// Enters (or replaces) the dialog of a field kind; an entry without Execute removes it.
void RegisterFeldDialog(int kind, TFeldDialogEntry entry);
// The entry of a kind, or nullptr when the kind has no dialog.
const TFeldDialogEntry* FeldDialogFor(int kind);
// Forgets every entry (tests).
void ClearFeldDialogs();

// Typed registration: `Dialog::Execute` takes the kind's own field class.
template <typename Field, typename Execute>
void RegisterFeldDialogOf(int kind, Execute execute, std::function<void(QMenu*)> fillMenu)
{
    RegisterFeldDialog(kind,
        { [execute](TFeldBasis* field, TPreview* preview, int tab) {
             auto* typed = dynamic_cast<Field*>(field);
             return typed && execute(typed, preview, tab);
         },
            std::move(fillMenu) });
}
