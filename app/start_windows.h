#pragma once
// The welcome window, which asks at start how to begin, and the about box. Both show the
// start picture with the version and the rights line laid over it.

#include "controls/form.h"

#include <QString>

class QFontMetrics;
class QLabel;
class TImgButton;
class TMyRadioButton;

// The caption of the first choice for an existing last file: the name elided in the middle to
// 400 pixels of the font.
QString LastLayoutCaption(const QString& fileName, const QFontMetrics& metrics);
// The choice 0..3 of the checked buttons in the order last, choose, new; 3 otherwise.
int ChoiceOfButtons(bool last, bool choose, bool fresh);

class TFrmWillkommen : public TForm {
public:
    // lastFile: the newest recent file (empty for none); choice: 0, 1 or 2 preselects that
    // button, 3 none.
    TFrmWillkommen(QWidget* owner, const QString& lastFile, int choice);
    int Choice() const;

    TMyRadioButton* RBLastLayout;
    TMyRadioButton* RBOldLayout;
    TMyRadioButton* RBNewLayout;
    TMyRadioButton* RBNeuVorlage;
    TImgButton* BtnStarten;
    TImgButton* BtnBeenden;
    QLabel* LbVersion;
    QLabel* LbCopyright;

protected:
    void showEvent(QShowEvent* event) override;
};

// False when the user chose "&Beenden"; otherwise the choice is set.
bool ShowWelcomeWindow(QWidget* owner, const QString& lastFile, int& choice);

class TFrmInfobox : public TForm {
public:
    explicit TFrmInfobox(QWidget* owner);
    QLabel* LbVersion;
    QLabel* LbCopyright;
    TImgButton* BtnOK;
};

void ShowInfobox(QWidget* owner);
