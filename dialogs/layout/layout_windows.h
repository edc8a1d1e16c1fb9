#pragma once
// The windows of the layout dialogs that a property dialog's buttons open, entered into the
// window catalogue (controls/window_catalogue.h). The property dialogs themselves are reached
// through their registry (dialogs/layout/feld_dialog_registry.h).

void RegisterLayoutDialogWindows();
