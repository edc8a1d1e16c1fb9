#pragma once
// The windows of the picture and graphic-font dialogs, entered into the window catalogue
// (controls/window_catalogue.h).

void RegisterPictureWindows();
