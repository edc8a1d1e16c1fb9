#pragma once
// TFraShape, the adjustment frame of a shape: one common value or four separate values (in
// percent), the separate ones arranged by side or by corner as the shape's adjust kind asks.
// The four separate inputs exist once and move onto the arrangement in use.

#include "controls/control_events.h"

#include <QWidget>

#include <array>

class QGridLayout;
class QStackedWidget;
class TFloatInput;
class TGPExtPolygons;
class TMyRadioButton;
class TOskGroupBox;

// The arrangement page of an adjust kind (2..7); -1 for kinds without separate values.
int AdjustKindPage(int adjustKind);

class TFraShape : public QWidget {
    Q_OBJECT
public:
    explicit TFraShape(QWidget* parent = nullptr);

    // Binds the frame to the shape (not owned), shows its values and arranges the inputs.
    void LoadShape(TGPExtPolygons* shape);
    // Arranges the inputs for the shape's current adjust kind; the values are not reloaded.
    void ShowAdjustKind();
    TGPExtPolygons* Shape() const { return m_shape; }

    TNotifyEvent OnChange;

    enum TPage { TSLeftRight, TSTopBottom, TS_TL_BR, TS_TR_BL, TSCorners, TSSides, PageCount };

    QStackedWidget* PCGleich = nullptr;
    QWidget* TSGleich = nullptr;
    TMyRadioButton* RBGleicheWerte = nullptr;
    TFloatInput* FIGleich = nullptr;
    TMyRadioButton* RBVerschieden = nullptr;
    TOskGroupBox* GBVerschieden = nullptr;
    QStackedWidget* PCVerschieden = nullptr;
    std::array<QWidget*, PageCount> Pages {};
    std::array<TFloatInput*, 4> FIValue {}; // values 1..4, clockwise from the top (left)

    void RBGleicheWerteClick();
    void RBVerschiedenClick();

private:
    void Changed();

    TGPExtPolygons* m_shape = nullptr;
    int m_loading = 0;
};
