#pragma once
// The pattern pages "Blumen", "Polygone/Sterne", "Kreise" and "Strahlen" of the fill dialog.
// Each is bound to the dialog's working pattern of its kind by its loader and writes every
// change into it at once; the element fills are edited in the pattern colours window, which
// the pages' expand boxes open.

#include "dialogs/layout/fuellung_page_common.h"

class QLabel;
class TMyCheckBox;
class TOskGroupBox;
class TPatternCircles;
class TPatternFlower;
class TPatternRays;
class TPatternRepeat;
class TPatternStar;

// The grid group "Verteilung:" of the three motif pages.
struct TFuellungGridInputs {
    TOskGroupBox* Group = nullptr;
    TFloatInput* DeltaX = nullptr;
    TFloatInput* DeltaY = nullptr;
    TFloatInput* OffsetX = nullptr;
    TFloatInput* OffsetY = nullptr;
    TMyCheckBox* Stagger = nullptr;
    void Load(const TPatternRepeat& pattern);
};

class TFuellungPageFlower : public TFuellungPage {
    Q_OBJECT
public:
    explicit TFuellungPageFlower(QWidget* parent = nullptr);
    const TPatternBasic* Pattern() const override;
    void LoadFlower(TPatternFlower* flower);
    TPatternFlower* Flower() const { return m_flower; }

    TFloatInput* FIFlowerDeltaX;
    TFloatInput* FIFlowerDeltaY;
    TFloatInput* FIFlowerOffsetX;
    TFloatInput* FIFlowerOffsetY;
    TMyCheckBox* CBFlowerStagger;
    TFloatInput* FIFlowerRadius;
    TExpandBox* EBFlowerCenter;
    TLineStyleBox* LSBFlowerCenter;
    TIntInput* IIFlowerBlaetter;
    TFloatInput* FIFlowerAbstand;
    TFloatInput* FIFlowerLaenge;
    TFloatInput* FIFlowerBreite;
    TFloatInput* FIFlowerWinkel;
    TExpandBox* EBFlowerPental;
    TLineStyleBox* LSBFlowerPental;

private:
    TFuellungGridInputs m_grid;
    TPatternFlower* m_flower = nullptr;
};

class TFuellungPageStar : public TFuellungPage {
    Q_OBJECT
public:
    explicit TFuellungPageStar(QWidget* parent = nullptr);
    const TPatternBasic* Pattern() const override;
    void LoadStar(TPatternStar* star);
    TPatternStar* Star() const { return m_star; }

    TFloatInput* FIStarDeltaX;
    TFloatInput* FIStarDeltaY;
    TFloatInput* FIStarOffsetX;
    TFloatInput* FIStarOffsetY;
    TMyCheckBox* CBStarStagger;
    TIntInput* IIStarCorners;
    TFloatInput* FIStarSize;
    TFloatInput* FIStarConcav;
    TFloatInput* FIStarAngle;
    TExpandBox* EBStarFill;
    TLineStyleBox* LSBStarLine;

private:
    // The enabling of "von innen heraus" and the inner colour in the window.
    void ApplyStarExtras(TPatternFillWindowAccess& window);
    TFuellungGridInputs m_grid;
    TPatternStar* m_star = nullptr;
};

class TFuellungPageCircles : public TFuellungPage {
    Q_OBJECT
public:
    explicit TFuellungPageCircles(QWidget* parent = nullptr);
    const TPatternBasic* Pattern() const override;
    void LoadCircles(TPatternCircles* circles);
    TPatternCircles* Circles() const { return m_circles; }

    TFloatInput* FICirclesDeltaX;
    TFloatInput* FICirclesDeltaY;
    TFloatInput* FICirclesOffsetX;
    TFloatInput* FICirclesOffsetY;
    TMyCheckBox* CBCirclesStagger;
    TFloatInput* FICirclesInnerRadius;
    TExpandBox* EBCirclesInner;
    TLineStyleBox* LSBCirclesInner;
    TIntInput* IICirclesOuterCircles;
    TFloatInput* FICirclesOuterDistance;
    TFloatInput* FICirclesOuterRadius;
    TFloatInput* FICirclesOuterAngle;
    TExpandBox* EBCirclesOuter;
    TLineStyleBox* LSBCirclesOuter;

private:
    TFuellungGridInputs m_grid;
    TPatternCircles* m_circles = nullptr;
};

class TFuellungPageRays : public TFuellungPage {
    Q_OBJECT
public:
    explicit TFuellungPageRays(QWidget* parent = nullptr);
    const TPatternBasic* Pattern() const override;
    void LoadRays(TPatternRays* rays);
    TPatternRays* Rays() const { return m_rays; }

    TFloatInput* FIRaysCenterH;
    TFloatInput* FIRaysCenterV;
    TFloatInput* FIRaysInnerSize;
    TExpandBox* EBRaysInnerFill;
    TLineStyleBox* LSBRaysInnerLine;
    TIntInput* IIRaysRays;
    TFloatInput* FIRaysRayStart;
    TMyCheckBox* CBRaysPeaked;
    TFloatInput* FIRaysRayEnd;
    TMyCheckBox* CBRaysAutoLen;
    QLabel* LbRaysRayWidth;
    TFloatInput* FIRaysRayWidth;
    TMyCheckBox* CBRaysAsLines;
    TExpandBox* EBRaysRayFill;
    TLineStyleBox* LSBRaysRayLine;

private:
    // Caption and value of the width input by "Linien".
    void LoadRayWidth();
    TPatternRays* m_rays = nullptr;
};
