#pragma once
// The six tile shape pages of the "Kacheln" page of the fill dialog. Every page has the
// rotation with its five buttons, the joint width and the joint colour; each shape adds its own
// sizes, picture-button groups and element fills. Every change updates the shape's cached
// drawing before the dialog repaints its preview.

#include "dialogs/layout/fuellung_page_common.h"

class QGridLayout;
class TMyCheckBox;
class TPatternTileAchteck;
class TPatternTileBasic;
class TPatternTileEllenbogen;
class TPatternTileParkett;
class TPatternTileRaute;
class TPatternTileRechteck;
class TPatternTileSechseck;

class TFuellungTilePage : public TFuellungPage {
    Q_OBJECT
public:
    // prefix names the common controls ("TRe" gives "FITReDrehung", ...).
    TFuellungTilePage(const QString& prefix, QWidget* parent);

    TPatternTileBasic* Tile() const { return m_tile; }

    TFloatInput* FIDrehung;
    TImgSpeedBtn* BtnDrehung[5];
    TFloatInput* FIFugenbreite;
    TOskColorBox* CBFugenfarbe;

protected:
    void LoadTile(TPatternTileBasic* tile);
    // The shape updates its cached drawing; then the preview repaints.
    void TileChanged();
    // A length input of the shape: 5..100 mm, stored x 10 into the field the setter reaches.
    TFloatInput* LengthInput(const char* name, std::function<void(float)> store);
    // The expand box of an element fill with the extra box "Reihenweise" (or the caption the
    // function gives); rotate, when given, is the "um 90° drehen" box of that fill.
    TExpandBox* TileFillBox(const char* name, std::function<TPatternFill*()> fill,
        std::function<QString()> caption = {}, TMyCheckBox* rotate = nullptr);
    // "um 90° drehen" of the V fill the getter reaches.
    TMyCheckBox* RotateBox(const char* name, std::function<TPatternFill*()> fill);
    static void LoadRotateBox(TMyCheckBox* box, const TPatternFill& fill);

    // The shape's own rows go here, from row 0; the common rows follow.
    QGridLayout* Body;

private:
    TPatternTileBasic* m_tile = nullptr;
};

class TFuellungTileRechteck : public TFuellungTilePage {
    Q_OBJECT
public:
    explicit TFuellungTileRechteck(QWidget* parent = nullptr);
    void LoadTileRechteck(TPatternTileRechteck* tile);

    TFloatInput* FITReKachelBreite;
    TFloatInput* FITReKachelHoehe;
    TImgSpeedBtn* BtnTReVersatz0;
    TImgSpeedBtn* BtnTReVersatz25;
    TImgSpeedBtn* BtnTReVersatz50;
    TImgSpeedBtn* BtnTReVersatz75;
    TMyCheckBox* CBTReFortlaufend;
    TExpandBox* EBTReKachelFuellung;

private:
    TPatternTileRechteck* m_shape = nullptr;
};

class TFuellungTileRaute : public TFuellungTilePage {
    Q_OBJECT
public:
    explicit TFuellungTileRaute(QWidget* parent = nullptr);
    void LoadTileRaute(TPatternTileRaute* tile);

    TFloatInput* FITRaRautenBreite;
    TFloatInput* FITRaRautenHoehe;
    TExpandBox* EBTRaRautenFuellung;

private:
    TPatternTileRaute* m_shape = nullptr;
};

class TFuellungTileSechseck : public TFuellungTilePage {
    Q_OBJECT
public:
    explicit TFuellungTileSechseck(QWidget* parent = nullptr);
    void LoadTileSechseck(TPatternTileSechseck* tile);

    TFloatInput* FITSeGroesse;
    TImgSpeedBtn* BtnTSeAufSeite;
    TImgSpeedBtn* BtnTSeAufSpitze;
    TExpandBox* EBTSeFuellung;

private:
    TPatternTileSechseck* m_shape = nullptr;
};

class TFuellungTileAchteck : public TFuellungTilePage {
    Q_OBJECT
public:
    explicit TFuellungTileAchteck(QWidget* parent = nullptr);
    void LoadTileAchteck(TPatternTileAchteck* tile);

    TFloatInput* FITAcGroesse;
    TImgSpeedBtn* BtnTAcRaute;
    TImgSpeedBtn* BtnTAcQuadrat;
    TExpandBox* EBTAcFuellungA;
    TExpandBox* EBTAcFuellungQ;

private:
    TPatternTileAchteck* m_shape = nullptr;
};

class TFuellungTileEllenbogen : public TFuellungTilePage {
    Q_OBJECT
public:
    explicit TFuellungTileEllenbogen(QWidget* parent = nullptr);
    void LoadTileEllenbogen(TPatternTileEllenbogen* tile);

    TFloatInput* FITElLaenge;
    TImgSpeedBtn* BtnTElNormal;
    TImgSpeedBtn* BtnTElGespiegelt;
    TExpandBox* EBTElFuellungH;
    TExpandBox* EBTElFuellungV;
    TMyCheckBox* CBTElKippenV;

private:
    TPatternTileEllenbogen* m_shape = nullptr;
};

class TFuellungTileParkett : public TFuellungTilePage {
    Q_OBJECT
public:
    explicit TFuellungTileParkett(QWidget* parent = nullptr);
    void LoadTileParkett(TPatternTileParkett* tile);

    TFloatInput* FITPaLaenge;
    TImgSpeedBtn* BtnTPaHHVV;
    TImgSpeedBtn* BtnTPaVVHH;
    TImgSpeedBtn* BtnTPaVersatzOhne;
    TImgSpeedBtn* BtnTPaVersatzRechts;
    TImgSpeedBtn* BtnTPaVersatzLinks;
    TImgSpeedBtn* BtnTPaVersatzUnten;
    TImgSpeedBtn* BtnTPaVersatzOben;
    TExpandBox* EBTPaFuellungH1;
    TExpandBox* EBTPaFuellungH2;
    TExpandBox* EBTPaFuellungV1;
    TExpandBox* EBTPaFuellungV2;
    TMyCheckBox* CBTPaKippenV1;
    TMyCheckBox* CBTPaKippenV2;

private:
    TPatternTileParkett* m_shape = nullptr;
};
