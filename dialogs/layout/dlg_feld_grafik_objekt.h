#pragma once
// What the graphic and the object field dialogs share: a first page of their own that holds
// the display choice ("Seitenverhältnis beibehalten" or filling the field), then "Rahmen +
// Füllung" with the tick that turns both with the field, "Feldschatten" and "Lage + Größe des
// Feldes". A field without an area (a member of a group) shows neither shadow nor position,
// and a start tab on one of them opens the first page.

#include "dialogs/layout/dlg_feld_basis.h"

class TFeldFlaeche;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;
class TMyCheckBox;
class TMyRadioButton;
class TOskGroupBox;

class TDlgFeldGrafikObjekt : public TDlgFeldBasis {
    Q_OBJECT
public:
    TFeldFlaeche* FlaecheField() const;

    TOskGroupBox* GBAnzeige = nullptr;
    TMyRadioButton* RBScale = nullptr;
    TMyRadioButton* RBStretch = nullptr;
    QWidget* TSRahmenFuellung = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TMyCheckBox* CBMitDrehen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

    // The tab indices behind the first page.
    enum { TabRahmenFuellung = 1, TabSchatten = 2, TabLageGroesse = 3 };

protected:
    TDlgFeldGrafikObjekt() = default;

    // The group box of the display choice on the first page.
    TOskGroupBox* MakeDisplayGroup(QWidget* page, const QString& caption, const QString& stretchCaption);
    // The three shared pages; call after the first page was added, before FormCreate.
    void AddSharedPages();
    // The kind's own stretch flag.
    virtual bool ReadStretch() const = 0;
    virtual void WriteStretch(bool stretch) = 0;

    void BindFrames() override;
    // Border, fill, shadow, the tick, the display choice and the position; under the
    // caller's loading scope.
    void LoadSharedControls();
    void BeforeFinish(int modalResult) override;
};
