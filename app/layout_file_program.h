#pragma once
// The layout file as the program runs it: the program's message dialogs, the open dialog with
// the stored preview, the save chooser and the options it follows.

class QWidget;
class TLayoutFile;

// Hands the program's messages, choosers and options to the file; its dialogs open over
// `dialogParent`.
void ConnectLayoutFileToProgram(TLayoutFile& file, QWidget* dialogParent = nullptr);
