#pragma once
// What the two fill frames share (TFraFuellung, the fill dialog's plain fill, and
// TFraPatternFill, a pattern's element fill): the group " Füllung: " with the kinds none,
// picture, two-colour blend, texture and hatch, each with its editor, and the editors' changes
// written at once into the fill the frame is bound to. Each frame passes its own spacing and
// widths (TFillKindLook), names the parts of its bound fill (BoundParts) and adds its rows below.

#include "controls/control_events.h"

#include <QMargins>
#include <QWidget>

class QGridLayout;
class TBlendInfo;
class TColorBlend;
class TGPHatchInfo;
class TGPHatchStyleBox;
class TGPMusterBox;
class TGPTexture;
class TGPTextures;
class TImgButton;
class TMyRadioButton;
class TOskColorBox;
class TOskGroupBox;
class TOskPanel;

struct TFillKindLook {
    QMargins Margins; // of the group's grid
    int RowSpacing = 0;
    int HatchColourWidth = 0; // each colour box of the hatch row
    int TextureButtonWidth = 0; // the texture box's button; 0 keeps the box's own
    // "Bild:" and its button right of "Keine"; without it both stay hidden.
    bool PictureRow = false;
};

class TFillKindFrame : public QWidget {
    Q_OBJECT
public:
    TOskGroupBox* GBFuellung = nullptr;
    TMyRadioButton* RBKeine = nullptr;
    TMyRadioButton* RBBild = nullptr;
    TImgButton* BtnBild = nullptr;
    TMyRadioButton* RBFarbe = nullptr;
    TColorBlend* CBFarbe = nullptr;
    TMyRadioButton* RBMuster = nullptr;
    TGPMusterBox* MBMuster = nullptr;
    TMyRadioButton* RBSchraffur = nullptr;
    TOskPanel* PnSchraffur = nullptr;
    TOskColorBox* CBVGFarbe = nullptr;
    TGPHatchStyleBox* CBSchraffur = nullptr;
    TOskColorBox* CBHGFarbe = nullptr;

    // After every change, which is already in the bound fill.
    TNotifyEvent OnChange;

    // The texture list the texture box offers and adds to from the next load on: the edited
    // document's. Until one is set, the program's catalogue (the shipped textures).
    void SetTextureList(TGPTextures& textures) { m_textures = &textures; }

protected:
    TFillKindFrame(QWidget* parent, const TFillKindLook& look);

    // The parts of the bound fill the editors write into; all null while the frame is unbound.
    struct TFillParts {
        TBlendInfo* Blend = nullptr;
        TGPTexture** Texture = nullptr;
        TGPHatchInfo* Hatch = nullptr;
    };
    virtual TFillParts BoundParts() const = 0;

    // Enables the group and the editor of the checked kind; a frame with more kinds adds its own.
    virtual void UpdateEnabling(bool enabled);
    // The texture box offers the texture list anew.
    void ReloadTextures();
    // Shows the hatch in the hatch row's three boxes.
    void LoadHatch(const TGPHatchInfo& hatch);
    void DoChange();

    // The group's grid: the kinds take rows 0 to 3, columns 0 (button) and 1 (editor).
    QGridLayout* KindGrid() const { return m_grid; }
    int m_loading = 0;

private:
    void HatchColorChanged(TOskColorBox* box, bool foreground);

    QGridLayout* m_grid = nullptr;
    TGPTextures* m_textures;
    bool m_pictureRow = false;
};
