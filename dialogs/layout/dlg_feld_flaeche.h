#pragma once
// TDlgFeldFlaeche, the property dialog of area fields: border and fill ("Rahmen + Füllung",
// with the tick that turns both with the field), the field's shadow and its position and
// size. The frames edit the field's line, fill and shadow in place; the border-on flag is the
// field's own and follows the border frame's tick.

#include "dialogs/layout/dlg_feld_basis.h"

class QMenu;
class TFeldFlaeche;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;
class TMyCheckBox;

class TDlgFeldFlaeche : public TDlgFeldBasis {
    Q_OBJECT
public:
    // The dialog on an area field; true when closed with "Übernehmen". A negative tab opens
    // the tab of the last run.
    static bool Execute(TFeldFlaeche* field, TPreview* preview, int tabIndex);
    // The single instance, made on first use.
    static TDlgFeldFlaeche& Instance();
    static TDlgFeldClass& Class();

    void LoadControls() override;

    TFeldFlaeche* FlaecheField() const;

    QWidget* TSRahmenFuellung = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TMyCheckBox* CBMitDrehen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

    // The tab indices.
    enum { TabRahmenFuellung = 0, TabSchatten = 1, TabLageGroesse = 2 };

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    void BindFrames() override;
    void BeforeFinish(int modalResult) override;

private:
    TDlgFeldFlaeche();
};

// The main window's tab submenu for area fields (see FillTabPagesMenu).
void FillFeldFlaecheTabPagesMenu(QMenu* menu);
