#pragma once
// What the three small dialogs of the frame dialog share: the button row "Übernehmen",
// "Verwerfen", "Hilfe" and the range message of their number inputs.

class QBoxLayout;
class TCustomInput;
class TExtDialog;
class TForm;
class TImgButton;

struct TSubDialogButtons {
    TImgButton* Uebernehmen = nullptr;
    TImgButton* Verwerfen = nullptr;
    TImgButton* Hilfe = nullptr;
};

// Adds the button row to the layout: "&Übernehmen" is the default button (result 6),
// "&Verwerfen" the cancel button (result 7), "&Hilfe" shows the form's help topic.
TSubDialogButtons AddSubDialogButtons(TForm* form, QBoxLayout* layout);

// The input names the cancel button and reports range errors through the message.
void WireSubDialogInput(TCustomInput* input, TImgButton* cancel, TExtDialog* message);
