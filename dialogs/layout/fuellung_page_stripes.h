#pragma once
// The pattern pages "Streifen" and "Fäden" of the fill dialog, and the stripe row frame
// TFraFuellungStreifen. The stripes page lists one row per stripe in a scroll area; rows that
// go with deleted stripes are released after the click that deleted them has returned.

#include "dialogs/layout/fuellung_page_common.h"

#include "dialogs/layout/value_list_core.h"
#include <memory>

class QScrollArea;
class QTableWidget;
class TImgButton;
class TMyCheckBox;
class TMyRadioButton;
class TOskCheckPanel;
class TOskGroupBox;
class TOskPanel;
class TPatternStripe;
class TPatternStripes;
class TPatternThreads;

// One stripe of the stripes page.
class TFraFuellungStreifen : public TFuellungListRow {
    Q_OBJECT
public:
    explicit TFraFuellungStreifen(QWidget* parent = nullptr);

    // Binds the row to the stripe when it is another one; sets the buttons in any case.
    void LoadStripe(TPatternStripe* stripe, int index, int count);
    TPatternStripe* Stripe() const { return m_stripe; }

    TOskPanel* PnLineFill;
    TExpandBox* EBLineFill;
    TFloatInput* FILineSize;
    TFloatInput* FILineGap;

private:
    TPatternStripe* m_stripe = nullptr;
};

class TFuellungPageStripes : public TFuellungPage {
    Q_OBJECT
public:
    explicit TFuellungPageStripes(QWidget* parent = nullptr);
    const TPatternBasic* Pattern() const override;
    void LoadStripes(TPatternStripes* stripes);
    TPatternStripes* Stripes() const { return m_stripes; }

    // The rows, one per stripe in order.
    const QList<TFraFuellungStreifen*>& Rows() const { return m_list->Rows(); }

    TFloatInput* FIStripesAngle;
    TImgSpeedBtn* BtnStripesP90;
    TImgSpeedBtn* BtnStripesP67;
    TImgSpeedBtn* BtnStripesP45;
    TImgSpeedBtn* BtnStripesP22;
    TImgSpeedBtn* BtnStripes0;
    TImgSpeedBtn* BtnStripesN22;
    TImgSpeedBtn* BtnStripesN45;
    TImgSpeedBtn* BtnStripesN67;
    TOskCheckPanel* CPStripesSameSizes;
    TFloatInput* FIStripesSameSize;
    TOskCheckPanel* CPStripesSameGaps;
    TFloatInput* FIStripesSameGap;
    QScrollArea* SBStripes;
    TImgButton* BtnStripesAppend;

private:
    TPatternStripes* m_stripes = nullptr;
    std::unique_ptr<TFuellungRowList<TFraFuellungStreifen>> m_list;
};

class TFuellungPageThreads : public TFuellungPage {
    Q_OBJECT
public:
    explicit TFuellungPageThreads(QWidget* parent = nullptr);
    const TPatternBasic* Pattern() const override;
    void LoadThreads(TPatternThreads* threads);
    TPatternThreads* Threads() const { return m_threads; }

    TIntInput* IIThreadsAnzahl;
    TIntInput* IIThreadsLaenge;
    TIntInput* IIThreadsGroesse;
    TMyRadioButton* RBThreadsGerade;
    TMyRadioButton* RBThreadsGebogen;
    TOskPanel* PnThreadsGerade;
    TOskPanel* PnThreadsGebogen;
    TIntInput* IIThreadsDicke;
    TIntInput* IIThreadsDrehung;
    TIntInput* IIThreadsAbweichung;
    TMyCheckBox* CBThreadsQuer;
    TMyCheckBox* CBThreadsZufall;
    TIntInput* IIThreadsRundung;
    TOskGroupBox* GBThreadsFarben;
    TImgSpeedBtn* BtnThreadsColorAppend;
    TImgSpeedBtn* BtnThreadsColorDelete;
    TOskColorBox* CBThreadsCurrentColor;
    QTableWidget* DGThreadsColors;
    TImgButton* BtnThreadsUpdate;

    // The colour list as the grid shows it.
    TValueListCore<ARGB>& ColorList() { return m_colors; }

private:
    // Stores nothing; draws new threads and repaints.
    void Regenerate();
    void UpdateSpreadEnabling();
    void UpdateBentEnabling();
    // Columns, current column and delete button from the list.
    void FillColorGrid();
    void SelectColor(int column);

    TPatternThreads* m_threads = nullptr;
    TValueListCore<ARGB> m_colors { 1 };
};
