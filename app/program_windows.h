#pragma once
// Fills the window catalogue (controls/window_catalogue.h) with every window of the program:
// those of the control and dialog libraries and the application's own, each opened as its menu
// or button opens it. The property dialogs of the fields are reached through their registry
// (dialogs/layout/feld_dialog_registry.h) and the messages through the message table
// (app/messages.h).

void RegisterProgramWindows();
