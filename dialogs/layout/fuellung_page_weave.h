#pragma once
// The pattern pages "Vichy-Muster" (gingham) and "Tartan-Muster" of the fill dialog with their
// row frames: TFraFuellungStoffStreifen (a gingham stripe), TFraFuellungTartanBand (a tartan
// band, one per band tab) and TFraFuellungTartanStripe (a stripe of a band). Rows and band
// frames that go with deleted items are released only after the click that deleted them.

#include "dialogs/layout/fuellung_page_common.h"

#include <memory>

#include <QList>

#include <cstdint>

class QScrollArea;
class QTabWidget;
class QVBoxLayout;
class TDataComboBox;
class TImgButton;
class TMultilineCheckBox;
class TMyCheckBox;
class TOskCheckPanel;
class TOskPanel;
class TPatternTartan;
class TPatternTartanBand;
class TPatternTartanStripe;
class TPatternVichy;
class TPatternWebStripe;

// One gingham stripe.
class TFraFuellungStoffStreifen : public TFuellungListRow {
    Q_OBJECT
public:
    explicit TFraFuellungStoffStreifen(QWidget* parent = nullptr);
    void LoadStripe(TPatternWebStripe* stripe, int index, int count);
    // Runs the colour box's button, as right after the stripe was added.
    void PickColor();
    TPatternWebStripe* Stripe() const { return m_stripe; }

    TOskPanel* PnWebStripe;
    TOskColorBox* CBFarbe;
    TFloatInput* FIBreite;
    TFloatInput* FIAbstand;

private:
    TPatternWebStripe* m_stripe = nullptr;
};

// One stripe of a tartan band.
class TFraFuellungTartanStripe : public TFuellungListRow {
    Q_OBJECT
public:
    explicit TFraFuellungTartanStripe(QWidget* parent = nullptr);
    void LoadStripe(TPatternTartanStripe* stripe, int index, int count);
    void PickColor();
    TPatternTartanStripe* Stripe() const { return m_stripe; }

    TOskPanel* PnWebStripe;
    TOskColorBox* CBFarbe;
    TFloatInput* FIBreite;
    TFloatInput* FIRelPos;

private:
    TPatternTartanStripe* m_stripe = nullptr;
};

// One tartan band with its stripe rows.
class TFraFuellungTartanBand : public TFuellungPage {
    Q_OBJECT
public:
    explicit TFraFuellungTartanBand(QWidget* parent = nullptr);
    void LoadBand(TPatternTartanBand* band, int index, int count);
    TPatternTartanBand* Band() const { return m_band; }
    int Index() const { return m_index; }

    const QList<TFraFuellungTartanStripe*>& StripeRows() const { return m_list->Rows(); }

    TOskPanel* PnBand;
    TOskColorBox* CBFarbe;
    TFloatInput* FIBreite;
    TFloatInput* FIUeberlappung;
    TImgSpeedBtn* BtnMoveLeft;
    TImgSpeedBtn* BtnMoveRight;
    TImgSpeedBtn* BtnDelete;
    QScrollArea* SBStripes;
    TImgButton* BtnStripeAdd;

    TRowIndexEvent OnDelete;
    TRowIndexEvent OnMoveLeft;
    TRowIndexEvent OnMoveRight;

private:
    TPatternTartanBand* m_band = nullptr;
    int m_index = -1;
    std::unique_ptr<TFuellungRowList<TFraFuellungTartanStripe>> m_list;
};

class TFuellungPageVichy : public TFuellungPage {
    Q_OBJECT
public:
    explicit TFuellungPageVichy(QWidget* parent = nullptr);
    const TPatternBasic* Pattern() const override;
    void LoadVichy(TPatternVichy* vichy);
    TPatternVichy* Vichy() const { return m_vichy; }

    void ShowVichyStripeTabs();
    const QList<TFraFuellungStoffStreifen*>& RowsH() const { return m_lists[0]->Rows(); }
    const QList<TFraFuellungStoffStreifen*>& RowsV() const { return m_lists[1]->Rows(); }

    TDataComboBox* CBVichyMuster;
    TImgSpeedBtn* BtnVichyWeave[6];
    QTabWidget* PCVichyStripes;
    TOskCheckPanel* CPVichySameSizesH;
    TOskCheckPanel* CPVichySameSizesV;
    TFloatInput* FIVichySameSizeH;
    TFloatInput* FIVichySameSizeV;
    TOskCheckPanel* CPVichySameGapsH;
    TOskCheckPanel* CPVichySameGapsV;
    TFloatInput* FIVichySameGapH;
    TFloatInput* FIVichySameGapV;
    TMyCheckBox* CBVichyStartGapH;
    TMyCheckBox* CBVichyStartGapV;
    QScrollArea* SBVichyStripesH;
    QScrollArea* SBVichyStripesV;
    TImgButton* BtnVichyHAdd;
    TImgButton* BtnVichyAddV;
    TFloatInput* FIVichyDrehung;
    TMyCheckBox* CBVichyOpaque;

private:
    // Direction 0 is the horizontal list, 1 the vertical one.
    std::unique_ptr<TFuellungRowList<TFraFuellungStoffStreifen>> MakeVichyList(QWidget* sheet, int direction);
    int StripeCount(int direction) const;
    TPatternWebStripe* StripeAt(int direction, int index) const;
    void Update();

    TPatternVichy* m_vichy = nullptr;
    std::unique_ptr<TFuellungRowList<TFraFuellungStoffStreifen>> m_lists[2];
};

class TFuellungPageTartan : public TFuellungPage {
    Q_OBJECT
public:
    explicit TFuellungPageTartan(QWidget* parent = nullptr);
    const TPatternBasic* Pattern() const override;
    void LoadTartan(TPatternTartan* tartan);
    TPatternTartan* Tartan() const { return m_tartan; }

    void BuildBandPages();
    void RefreshBandFrames();
    int BandSheetCount() const { return int(m_sheets.size()); }
    // The frame on the band's tab, made when first asked for (a tab shown): a long list of bands
    // opens at the speed of a short one.
    TFraFuellungTartanBand* BandFrame(int index);

    TFloatInput* FITartanAngle;
    TImgSpeedBtn* BtnTartanWeave[6];
    TMultilineCheckBox* CBTartanOpaque;
    QTabWidget* PCTartanBands;
    // "Löschen?" before a band goes: the fill dialog's question; made here when none is given.
    TExtDialog* DlgDeleteTartanBand = nullptr;

private:
    void CreateBandSheet(int index);
    // "Band hinzufügen" is off once the pattern holds as many bands as a file can carry.
    void EnableAddBand();
    void BandsTabChanged(int tab);
    // What the queued band deletion message does.
    void DeleteBandMessage(int index);
    void ExchangeBands(int first, int second);
    void Update();

    TPatternTartan* m_tartan = nullptr;
    // One per band; none until the band's tab is first shown.
    QList<TFraFuellungTartanBand*> m_frames;
    QList<QWidget*> m_sheets;
    QWidget* m_addSheet = nullptr;
    int m_lastTab = 0;
    int m_changingTabs = 0;
};
