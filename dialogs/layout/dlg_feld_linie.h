#pragma once
// TDlgFeldLinie, the property dialog of line fields: kind, thickness and blend of the line,
// and the optional row of pattern elements over it (kind, thickness, blend, length and gap),
// with the pattern list showing a sample of every kind in the field's current settings; and
// position and size. A line field without an area (a member of a group) has no position tab.

#include "dialogs/layout/dlg_feld_basis.h"

class QMenu;
class QPainter;
class TColorBlend;
class TDataComboBox;
class TFeldLinie;
class TFloatInput;
class TFraLageGroesse;
class TIntInput;
class TMyCheckBox;
class TMyRadioButton;
class TOskGroupBox;
class TOskPanel;

class TDlgFeldLinie : public TDlgFeldBasis {
    Q_OBJECT
public:
    // The dialog on a line field; true when closed with "Übernehmen". A negative tab opens
    // the tab of the last run.
    static bool Execute(TFeldLinie* field, TPreview* preview, int tabIndex);
    // The single instance, made on first use.
    static TDlgFeldClass& Class();
    static TDlgFeldLinie& Instance();

    void LoadControls() override;

    TFeldLinie* LinieField() const;

    QWidget* TSLinienInfos = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TOskGroupBox* GBLinie = nullptr;
    TMyRadioButton* RBHLinie = nullptr;
    TMyRadioButton* RBVLinie = nullptr;
    TMyRadioButton* RBRahmen = nullptr;
    TFloatInput* FIDicke = nullptr;
    TColorBlend* CBFarbe = nullptr;
    TMyCheckBox* CBMuster = nullptr;
    TOskPanel* PnMuster = nullptr;
    TDataComboBox* CBMusterType = nullptr;
    TIntInput* IIMusterDicke = nullptr;
    TColorBlend* CBMusterFarbe = nullptr;
    TMyCheckBox* CBOhneHintergrund = nullptr;
    TOskPanel* PnMuster2 = nullptr;
    TIntInput* IIMusterLaenge = nullptr;
    TIntInput* IIMusterAbstand = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

    // The tab indices.
    enum { TabLinienInfos = 0, TabLageGroesse = 1 };

    // One entry of the pattern list: framed black when selected, white otherwise, with the
    // sample of the pattern kind in the field's current settings inside.
    static void DrawMusterTypeItem(
        QPainter& painter, const TFeldLinie& field, int kind, const QRect& rect, bool selected);

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    void BindFrames() override;

private:
    TDlgFeldLinie();
    void BindHandlers();
    // Writes through `write` unless loading, repaints the pattern samples when asked, then
    // FieldChanged with the automatic update option.
    void Change(const std::function<void(TFeldLinie&)>& write, bool samples);
    void ShowPatternState();
};

// The main window's tab submenu for line fields (see FillTabPagesMenu).
void FillFeldLinieTabPagesMenu(QMenu* menu);
