#pragma once
// The windows of the printing and mail-merge dialogs, entered into the window catalogue
// (controls/window_catalogue.h), each on a small example source or settings.

void RegisterPrintingWindows();
