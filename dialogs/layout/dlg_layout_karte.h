#pragma once
// The sheet layout dialog: card kind with its sketch, bleeds, print paper, preferred printer,
// crop marks and the general card font. It edits its own state (TSheetCore) and writes it
// into the sheet only when confirmed; it is made for one call and freed afterwards.

#include "controls/form.h"
#include "dialogs/layout/sheet_core.h"

class QLabel;
class QStackedWidget;
class QGridLayout;
class TDataComboBox;
class TFelder;
class TFloatInput;
class TImgButton;
class TIntInput;
class TLayoutKarte;
class TMyCheckBox;
class TOskCheckPanel;
class TOskColorBox;
class TOskGroupBox;

class TDlgLayoutKarte : public TForm {
public:
    explicit TDlgLayoutKarte(QWidget* owner = nullptr);
    ~TDlgLayoutKarte() override;

    // Edits the sheet; true when confirmed. A new layout starts without card kind and with
    // the default card font. The field list decides whether a change of kind must be
    // confirmed, and its fields move to the new kind's areas when it is.
    static bool Execute(TLayoutKarte& Sheet, TFelder& Felder, bool NewLayout, QWidget* Owner = nullptr);

    // The steps of Execute, for callers that drive the dialog themselves.
    void LoadSheet(const TLayoutKarte& sheet, TFelder& felder, bool newLayout);
    void StoreSheet(TLayoutKarte& sheet);

    const TSheetCore& Core() const { return m_core; }

    TOskGroupBox* GBKartenArt = nullptr;
    TDataComboBox* CBKartenArt = nullptr;
    QWidget* PBLayout = nullptr;
    QLabel* TxtBlattFormat = nullptr;
    QLabel* TxtKartenFormat = nullptr;

    TOskGroupBox* GBDruckausgabe = nullptr;
    QLabel* TxtAktBlattformat = nullptr;
    TDataComboBox* CBDruckformat = nullptr;
    TDataComboBox* CBDrucker = nullptr;
    TMyCheckBox* CBSchnittmarken = nullptr;
    TOskColorBox* CBSchnittMFarbe = nullptr;

    TOskCheckPanel* CPAnschnitte = nullptr;
    TMyCheckBox* CBAddAnschnitte = nullptr;
    QStackedWidget* PCAnschnitte = nullptr;
    QWidget* TSAlle = nullptr;
    QWidget* TSLinksRechts = nullptr;
    QWidget* TSObenUnten = nullptr;
    QWidget* TSGleich = nullptr;
    TIntInput* IILinks = nullptr;
    TIntInput* IIRechts = nullptr;
    TIntInput* IIOben = nullptr;
    TIntInput* IIUnten = nullptr;
    QLabel* TxtLRRechts = nullptr;
    QLabel* TxtOUUnten = nullptr;
    QLabel* TxtAGRechts = nullptr;
    QLabel* TxtAGOben = nullptr;
    QLabel* TxtAGUnten = nullptr;

    TOskGroupBox* GBSchrift = nullptr;
    TDataComboBox* CBFontName = nullptr;
    TDataComboBox* CBFontStyle = nullptr;
    TFloatInput* FIFontSize = nullptr;
    TOskColorBox* CBFontColor = nullptr;
    TImgButton* BtnSchrift = nullptr;
    QLabel* PnFontPreview = nullptr;

    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;

    // Handlers, public so that tests can act as the user does.
    void CBKartenArtChange();
    void BleedInputChange();
    void CPAnschnitteChecked();
    void CBAddAnschnitteClick();
    void CBDruckformatChange();
    void CBFontNameChange();
    void CBFontStyleChange();
    void FIFontSizeCommit();
    void CBFontColorChanged();
    void BtnSchriftClick();
    void BtnUebernehmenClick();

private:
    void BuildKindGroup(QGridLayout* grid);
    void BuildOutputGroup(QGridLayout* grid);
    void BuildBleedPanel(QGridLayout* grid);
    void BuildFontGroup(QGridLayout* grid);
    void ShowFont();
    void ShowBleedPage();
    void ShowCoupledLabels();
    void ShowTexts();
    void ShowPreview();
    void PaintSketch(QPainter& painter);

    TSheetCore m_core;
    TFelder* m_felder = nullptr;
    bool m_loading = false;
    bool m_keepStartKind = false;
    // The kind sketched while the list is dropped down; -1 shows the selected kind.
    int m_browsedKind = -1;
    std::array<QGridLayout*, 4> m_pageGrids {};
};
