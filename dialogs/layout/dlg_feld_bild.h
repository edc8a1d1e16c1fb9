#pragma once
// TDlgFeldBild, the property dialog of picture fields: the picture and its vignette
// (TFraBild), the alignment of the picture in the field, the picture's shadow (TFraSchatten)
// and position and size (TFraLageGroesse). A field without an area shows only the first two
// tabs. A new field opens the picture dialog before the property dialog shows. The tick
// "Alle Aktionen im Hauptfenster ..." reaches the field only when the dialog is applied.

#include "dialogs/layout/dlg_feld_basis.h"

class QMenu;
class TFeldBild;
class TFraBild;
class TFraLageGroesse;
class TFraSchatten;
class TMultilineCheckBox;
class TMyRadioButton;
class TOskGroupBox;

class TDlgFeldBild : public TDlgFeldBasis {
    Q_OBJECT
public:
    // The dialog on a picture field; true when closed with "Übernehmen". A negative tab opens
    // the tab of the last run.
    static bool Execute(TFeldBild* field, TPreview* preview, int tabIndex);
    // The single instance, made on first use.
    static TDlgFeldBild& Instance();
    static TDlgFeldClass& Class();

    void LoadControls() override;
    void ButtonAction(QObject* Sender, uint8_t Code) override;

    TFeldBild* BildField() const;

    QWidget* TSBildInfos = nullptr;
    QWidget* TSBildLage = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TFraBild* FraBild = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;
    TOskGroupBox* GBHAlign = nullptr;
    TMyRadioButton* RBHAlignNear = nullptr;
    TMyRadioButton* RBHAlignCenter = nullptr;
    TMyRadioButton* RBHAlignFar = nullptr;
    TOskGroupBox* GBVAlign = nullptr;
    TMyRadioButton* RBVAlignNear = nullptr;
    TMyRadioButton* RBVAlignCenter = nullptr;
    TMyRadioButton* RBVAlignFar = nullptr;
    TMultilineCheckBox* CBAlignPic = nullptr;

    // The tab indices.
    enum { TabBildInfos = 0, TabBildLage = 1, TabSchatten = 2, TabLageGroesse = 3 };

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    void BindFrames() override;
    void BeforeShow() override;
    void BeforeFinish(int modalResult) override;

private:
    TDlgFeldBild();
    void AlignClick(bool horizontal, uint8_t value);
};

// The main window's tab submenu for picture fields (see FillTabPagesMenu).
void FillFeldBildTabPagesMenu(QMenu* menu);
