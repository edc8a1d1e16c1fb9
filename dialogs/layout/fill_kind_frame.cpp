/*
 * Builds the group of fill kinds with one editor per row and writes what the user changes straight
 * into the bound fill. An editor's handler asks BoundParts for its target, stores the new value
 * there and then reports through OnChange, so a listener finds the fill already updated. Handlers
 * do nothing while m_loading is above zero or their target is null, which keeps program-made
 * changes from being written back as edits. The radio buttons decide which editor is enabled.
 */
#include "dialogs/layout/fill_kind_frame.h"

#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/hatch_box.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/fra_fuellung.h"
#include "blends/hatch_blend_info.h"
#include "fills/textures.h"

#include <QLabel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFillKindFrame::TFillKindFrame(QWidget* parent, const TFillKindLook& look)
    : QWidget(parent)
    , m_textures(&TextureCatalogue())
    , m_pictureRow(look.PictureRow)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    GBFuellung = new TOskGroupBox(QStringLiteral(" Füllung: "), this);
    GBFuellung->setObjectName(QStringLiteral("GBFuellung"));
    column->addWidget(GBFuellung);

    m_grid = new QGridLayout(GBFuellung);
    m_grid->setContentsMargins(look.Margins);
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(look.RowSpacing);

    RBKeine = Radio(GBFuellung, "RBKeine", QStringLiteral("Keine"));
    RBKeine->SetChecked(true);
    RBBild = Radio(GBFuellung, "RBBild", QStringLiteral("Bild:"));
    BtnBild = new TImgButton(bkCustom, QStringLiteral("Bild-Infos"), GBFuellung);
    BtnBild->setObjectName(QStringLiteral("BtnBild"));
    // The picture button pair is created in both cases and merely hidden without the row, so
    // RBBild and BtnBild can be used without a null check.
    if (look.PictureRow) {
        BtnBild->setFixedHeight(23);
        auto* top = new QHBoxLayout;
        top->addWidget(RBKeine);
        top->addStretch();
        top->addWidget(RBBild);
        top->addWidget(BtnBild);
        m_grid->addLayout(top, 0, 0, 1, 2);
    } else {
        RBBild->hide();
        BtnBild->hide();
        m_grid->addWidget(RBKeine, 0, 0, 1, 2);
    }

    // The rows' radio buttons show no caption: a screen reader says what their row holds.
    RBFarbe = Radio(GBFuellung, "RBFarbe", QString());
    RBFarbe->setAccessibleName(QStringLiteral("Farbe"));
    CBFarbe = new TColorBlend(GBFuellung);
    CBFarbe->setObjectName(QStringLiteral("CBFarbe"));
    // The blend list shows only pictures: its label says what it chooses.
    // (Above it: the picker keeps its whole width for the colour boxes and the list.)
    auto* blend = new QVBoxLayout;
    blend->setSpacing(0);
    auto* blendLabel = new QLabel(QStringLiteral("Verlauf:"), GBFuellung);
    blendLabel->setBuddy(CBFarbe->BlendList());
    blend->addWidget(blendLabel);
    blend->addWidget(CBFarbe);
    // Aligned to the bottom so that the radio button stands beside the picker and not beside the
    // label above it.
    m_grid->addWidget(RBFarbe, 1, 0, Qt::AlignBottom);
    m_grid->addLayout(blend, 1, 1);

    RBMuster = Radio(GBFuellung, "RBMuster", QString());
    RBMuster->setAccessibleName(QStringLiteral("Textur"));
    MBMuster = new TGPMusterBox(GBFuellung);
    MBMuster->setObjectName(QStringLiteral("MBMuster"));
    MBMuster->AutoLoad = true;
    if (look.TextureButtonWidth > 0)
        MBMuster->SetBtnWidth(look.TextureButtonWidth);
    // Loads from the program's catalogue at first, since no other list can have been set during
    // construction.
    MBMuster->LoadTextures(*m_textures);
    m_grid->addWidget(RBMuster, 2, 0);
    m_grid->addWidget(MBMuster, 2, 1);

    // The hatch row on a plain panel as high as a colour box: foreground colour, style, background.
    RBSchraffur = Radio(GBFuellung, "RBSchraffur", QString());
    RBSchraffur->setAccessibleName(QStringLiteral("Schraffur"));
    PnSchraffur = new TOskPanel(GBFuellung);
    PnSchraffur->setObjectName(QStringLiteral("PnSchraffur"));
    PnSchraffur->SetBevelOuter(bvNone);
    PnSchraffur->SetBevelInner(bvNone);
    PnSchraffur->setFixedHeight(TOskColorBox::BoxHeight);
    auto* hatch = new QHBoxLayout(PnSchraffur);
    hatch->setContentsMargins(0, 0, 0, 0);
    hatch->setSpacing(4);
    CBVGFarbe = OpacityColorBox(PnSchraffur, "CBVGFarbe", look.HatchColourWidth);
    CBSchraffur = new TGPHatchStyleBox(PnSchraffur);
    CBSchraffur->setObjectName(QStringLiteral("CBSchraffur"));
    CBHGFarbe = OpacityColorBox(PnSchraffur, "CBHGFarbe", look.HatchColourWidth);
    hatch->addWidget(CBVGFarbe);
    hatch->addWidget(CBSchraffur, 1);
    hatch->addWidget(CBHGFarbe);
    m_grid->addWidget(RBSchraffur, 3, 0);
    m_grid->addWidget(PnSchraffur, 3, 1);
    m_grid->setColumnStretch(1, 1);

    // The handlers are attached only after the controls have been set up. They call BoundParts,
    // which is pure virtual and must not be reached while this base constructor is still running.
    // Asking for it at each event also means that binding another fill needs no reconnecting.
    CBFarbe->OnChange = [this](QObject*) {
        TBlendInfo* blend = BoundParts().Blend;
        if (m_loading || !blend)
            return;
        CBFarbe->SaveToBlendInfo(*blend);
        DoChange();
    };
    // Texture points to the fill's own texture pointer, so choosing another texture replaces that
    // pointer and leaves the texture objects alone.
    MBMuster->OnChange = [this](QObject*) {
        TGPTexture** texture = BoundParts().Texture;
        if (m_loading || !texture)
            return;
        *texture = MBMuster->GetTexture();
        DoChange();
    };
    CBVGFarbe->OnChanged = [this](QObject*) { HatchColorChanged(CBVGFarbe, true); };
    CBHGFarbe->OnChanged = [this](QObject*) { HatchColorChanged(CBHGFarbe, false); };
    CBSchraffur->OnChange = [this](QObject*) {
        TGPHatchInfo* hatch = BoundParts().Hatch;
        if (m_loading || !hatch)
            return;
        hatch->Style = CBSchraffur->GetHatchStyle();
        DoChange();
    };
    // UpdateEnabling is virtual, so rows added by a derived frame follow the group's state as
    // well.
    GBFuellung->OnChange = [this](QObject*) { UpdateEnabling(GBFuellung->Enabled()); };
}

// An editor is enabled only if the group is enabled and its own radio button is checked, so this
// has to run again after either changes.
void TFillKindFrame::UpdateEnabling(bool enabled)
{
    // The blend picker reports a change of its enabled state as a change of its values.
    ++m_loading;
    GBFuellung->SetEnabled(enabled);
    // Without the picture row the button is hidden and its state is left untouched.
    if (m_pictureRow)
        BtnBild->setEnabled(enabled && RBBild->Checked());
    CBFarbe->SetEnabled(enabled && RBFarbe->Checked());
    MBMuster->SetEnabled(enabled && RBMuster->Checked());
    PnSchraffur->SetEnabled(enabled && RBSchraffur->Checked());
    // A counter rather than a flag: if a caller is already loading, its own suppression stays in
    // force after this returns.
    --m_loading;
}

// SetTextureList only stores the new list; the box shows it once this has run. The folder is set
// before loading, so both belong to the same state.
void TFillKindFrame::ReloadTextures()
{
    MBMuster->TextureFolder = FillPictureFolders().Textures;
    MBMuster->LoadTextures(*m_textures);
}

// The colours go to the style box as well as to the two colour boxes, so that all three agree.
// This does not raise m_loading; a caller that wants the handlers kept quiet has to do so around
// the call.
void TFillKindFrame::LoadHatch(const TGPHatchInfo& hatch)
{
    CBSchraffur->SetHatchStyle(hatch.Style);
    CBSchraffur->SetBackARGB(hatch.BackColor);
    CBSchraffur->SetForeARGB(hatch.ForeColor);
    CBVGFarbe->SetARGB(hatch.ForeColor);
    CBHGFarbe->SetARGB(hatch.BackColor);
}

void TFillKindFrame::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// Serves both colour boxes of the hatch row. The style box gets the new colour too, which keeps it
// in step with the fill, and only the one colour of the bound hatch is replaced.
void TFillKindFrame::HatchColorChanged(TOskColorBox* box, bool foreground)
{
    TGPHatchInfo* hatch = BoundParts().Hatch;
    if (m_loading || !hatch)
        return;
    const ARGB color = box->GetARGB();
    if (foreground) {
        CBSchraffur->SetForeARGB(color);
        hatch->ForeColor = color;
    } else {
        CBSchraffur->SetBackARGB(color);
        hatch->BackColor = color;
    }
    DoChange();
}
