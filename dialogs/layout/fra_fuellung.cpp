/*
 * Holds two frames that edit fill objects in place, and the functions that choose the dialog,
 * folders and lists they work with. TFraFuellung3 shows one fill, borrowed or held in m_owned; its
 * button hands that fill to RunFillDialog, and DoChange repaints the preview and fires OnChange.
 * TFraFuellung is bound to a kind and four candidate fills by LoadFill; KindClick and BtnBildClick
 * then change the kind or the picture and report it. Its m_loading counter keeps control changes
 * made by the code from passing as clicks. Unbind must come before the candidates are freed.
 */
#include "dialogs/layout/fra_fuellung.h"

#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/hatch_box.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_fuellung.h"
#include "dialogs/layout/fra_bild.h"
#include "document/feld_basis.h"
#include "document/layout_basis.h"
#include "fills/fill_info.h"
#include "fills/plain_fills.h"
#include "fills/textures.h"
#include "pictures/bild_basis.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

std::function<TFillPictureFolders()>& FoldersSource()
{
    static std::function<TFillPictureFolders()> source;
    return source;
}

TFillDialogRunner& FillDialogRunner()
{
    static TFillDialogRunner runner;
    return runner;
}

TImageList& FillButtonImages()
{
    static TImageList* images = [] {
        auto* list = new TImageList(18, 18);
        list->Add(FillButtonGlyph());
        return list;
    }();
    return *images;
}

// Forwards double clicks on a watched widget.
class TDblClickFilter : public QObject {
public:
    TDblClickFilter(QObject* parent, std::function<void()> action)
        : QObject(parent)
        , m_action(std::move(action))
    {
    }

protected:
    // Returns true for a double click, so the watched widget does not receive it as well; other
    // events take their usual way.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void SetFillPictureFolders(std::function<TFillPictureFolders()> source)
{
    FoldersSource() = std::move(source);
}

// Asks the source at each call, so changed folders are picked up without installing it again; with
// no source both paths are empty.
TFillPictureFolders FillPictureFolders()
{
    return FoldersSource() ? FoldersSource()() : TFillPictureFolders {};
}

void SetFillDialogRunner(TFillDialogRunner runner)
{
    FillDialogRunner() = std::move(runner);
}

bool RunFillDialog(TFillInfo& fill, void* element, const TSheetStores* stores)
{
    if (FillDialogRunner())
        return FillDialogRunner()(fill, element, stores);
    return TDlgFuellung::Execute(&fill, element, stores);
}

const TSheetStores* StoresOf(const TFeldBasis& field)
{
    return field.Bereich ? &field.Bereich->Sheet().Stores : nullptr;
}

// Falls back to the catalogue in two cases: no stores at all, or stores without a texture list.
TGPTextures& TexturesFor(const TSheetStores* stores)
{
    return stores && stores->Textures ? *stores->Textures : TextureCatalogue();
}

TStrukturen& StructuresFor(const TSheetStores* stores)
{
    return stores && stores->Structures ? *stores->Structures : StructureCatalogue();
}

QImage FillButtonGlyph()
{
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The pot, tipped to the right, and the paint running out of it.
    p.translate(7.5, 9.5);
    p.rotate(-35);
    const QRectF pot(-5, -5, 10, 10);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(pot);
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(QRectF(-5, -5, 10, 3));
    // Returns to image coordinates: the drop is given in pixels of the glyph, the pot relative to
    // its own centre.
    p.resetTransform();
    QPainterPath drop;
    drop.moveTo(13, 6);
    drop.cubicTo(16, 10, 17, 13, 14.5, 15);
    drop.cubicTo(12, 15, 12, 11, 13, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawPath(drop);
    return image;
}

// --- TFraFuellung3 ---------------------------------------------------------------------------

TFraFuellung3::TFraFuellung3(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraFuellung"));
    resize(400, 120);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    CPFuellung = new TOskCheckPanel(this);
    CPFuellung->setObjectName(QStringLiteral("CPFuellung"));
    CPFuellung->SetCaption(QStringLiteral("Füllung:"));
    column->addWidget(CPFuellung);

    auto* inner = new QVBoxLayout(CPFuellung);
    inner->setContentsMargins(6, 2, 6, 6);
    PBPreview = new TPaintBox(CPFuellung);
    PBPreview->setObjectName(QStringLiteral("PBPreview"));
    PBPreview->setMinimumSize(40, 30);
    PBPreview->OnPaint
        = [this](QPainter& painter) { TFillInfo::PaintPreview(m_fill, painter, PBPreview->rect()); };
    // Qt runs an event filter before the widget's own check for being disabled, so the lambda asks
    // isEnabled itself.
    PBPreview->installEventFilter(new TDblClickFilter(this, [this] {
        if (PBPreview->isEnabled())
            BtnFuellungClick();
    }));
    inner->addWidget(PBPreview);

    BtnFuellung = new TImgSpeedBtn(PBPreview);
    BtnFuellung->setObjectName(QStringLiteral("BtnFuellung"));
    BtnFuellung->setToolTip(QStringLiteral("Füllung bearbeiten"));
    BtnFuellung->SetEnabledImages(&FillButtonImages());
    BtnFuellung->SetEnabledIndex(0);
    BtnFuellung->setGeometry(0, 0, 25, 25);
    BtnFuellung->OnClick = [this](QObject*) { BtnFuellungClick(); };

    CPFuellung->OnChecked = [this](QObject*) { CPFuellungChecked(); };
}

TFraFuellung3::~TFraFuellung3() = default;

// Sets the pointers before the check mark, because a changed mark runs CPFuellungChecked, which
// writes Visible into m_fill; in the other order the new mark would be written into the former
// fill. Without a fill the mark is cleared.
void TFraFuellung3::Bind(TFillInfo* fill, void* element, const TSheetStores* stores)
{
    m_fill = fill;
    m_element = element;
    m_stores = stores;
    CPFuellung->SetChecked(fill && fill->Visible);
    PBPreview->update();
}

// Frees a held copy first, so the argument must not be the pointer that Fill() gives for such a
// copy.
void TFraFuellung3::LoadFill(TFillInfo* fill, void* element, const TSheetStores* stores)
{
    m_owned.reset();
    Bind(fill, element, stores);
}

void TFraFuellung3::LoadFill(std::unique_ptr<TFillInfo> copy, void* element, const TSheetStores* stores)
{
    // Bind first: the old copy may still be what the check mark reports on.
    TFillInfo* fill = copy.get();
    std::unique_ptr<TFillInfo> old = std::move(m_owned);
    m_owned = std::move(copy);
    Bind(fill, element, stores);
}

// A held copy moves into the area without cloning, which empties m_owned; a borrowed fill is
// cloned before ReplaceFill runs. m_fill is then read back, since the area's fill is now the one
// to edit. A second call therefore stores a clone.
void TFraFuellung3::StoreFill(TLayoutBereich& area)
{
    if (!m_fill)
        return;
    area.ReplaceFill(m_owned ? std::move(m_owned) : m_fill->Clone());
    m_fill = area.GetFill();
}

void TFraFuellung3::StoreFillInPage(TLayoutSeite& page)
{
    if (!m_fill)
        return;
    page.ReplaceFill(m_owned ? std::move(m_owned) : m_fill->Clone());
    m_fill = page.GetFill();
}

// Clears m_fill so that the scheduled repaint and later clicks do not reach the freed copy.
void TFraFuellung3::FreeFill()
{
    m_owned.reset();
    m_fill = nullptr;
    PBPreview->update();
}

void TFraFuellung3::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    CPFuellung->SetEnabled(enabled);
}

void TFraFuellung3::DoChange()
{
    PBPreview->update();
    if (OnChange)
        OnChange(this);
}

// Without a fill the mark is taken back. That SetChecked may run this handler again, where
// Checked() is false and nothing more happens.
void TFraFuellung3::CPFuellungChecked()
{
    if (!m_fill) {
        // Nothing to switch on: the fill dialog needs a fill to edit.
        if (CPFuellung->Checked())
            CPFuellung->SetChecked(false);
        return;
    }
    m_fill->Visible = CPFuellung->Checked();
    DoChange();
}

void TFraFuellung3::BtnFuellungClick()
{
    if (!m_fill)
        return;
    if (RunFillDialog(*m_fill, m_element, m_stores))
        DoChange();
}

// --- TFraFuellung ----------------------------------------------------------------------------

TFraFuellung::TFraFuellung(QWidget* parent)
    : TFillKindFrame(parent,
          { .Margins = QMargins(6, 4, 6, 4),
              .RowSpacing = 1,
              .HatchColourWidth = 70,
              .TextureButtonWidth = 85,
              .PictureRow = true })
{
    setObjectName(QStringLiteral("FraFuellung"));
    CBFarbe->SetEnabled(false);
    MBMuster->SetEnabled(false);
    PnSchraffur->SetEnabled(false);

    RBKeine->OnClick = [this](QObject*) { KindClick(fillNone); };
    RBBild->OnClick = [this](QObject*) { KindClick(fillImage); };
    RBFarbe->OnClick = [this](QObject*) { KindClick(fillBlending); };
    RBMuster->OnClick = [this](QObject*) { KindClick(fillTexture); };
    RBSchraffur->OnClick = [this](QObject*) { KindClick(fillHatch); };
    BtnBild->OnClick = [this](QObject*) { BtnBildClick(); };
    CBFarbe->OnColorBox1Click = PickColorWithOpacity;
    CBFarbe->OnColorBox2Click = PickColorWithOpacity;
}

// Gives addresses inside the candidates, or null when unbound, so the base frame gets the bound
// objects and not copies.
TFillKindFrame::TFillParts TFraFuellung::BoundParts() const
{
    return { m_blending ? &m_blending->Blend : nullptr, m_texture ? &m_texture->Texture : nullptr,
        m_hatch ? &m_hatch->Hatch : nullptr };
}

// The hatch, texture and blend must not be null, as they are read without a check; a null picture
// is accepted. The frame keeps the pointers and owns none of them.
void TFraFuellung::LoadFill(uint8_t kind, TFillImage* picture, bool allowPicture, TFillHatch* hatch,
    TFillTexture* texture, TFillBlending* blending)
{
    ++m_loading;
    m_kind = kind;
    m_picture = picture;
    m_bild = picture ? picture->Bild.get() : nullptr;
    m_hatch = hatch;
    m_texture = texture;
    m_blending = blending;

    RBBild->setVisible(allowPicture);
    BtnBild->setVisible(allowPicture);
    TMyRadioButton* const buttons[] = { RBKeine, RBBild, RBFarbe, RBMuster, RBSchraffur };
    // Adjusts just the button shown, while m_kind keeps the given value: a kind of 7 shows as
    // none, and so does a picture kind when pictures are not allowed. The order of the array above
    // must match the kind numbers.
    uint8_t shown = kind <= fillHatch ? kind : uint8_t(fillNone);
    if (shown == fillImage && !allowPicture)
        shown = fillNone;
    buttons[shown]->SetChecked(true);
    UpdateEnabling(GBFuellung->Enabled());

    CBFarbe->LoadFromBlendInfo(blending->Blend);

    ReloadTextures();
    const QString name = texture->Texture ? texture->Texture->DisplayName : QString();
    MBMuster->SelectTextureName(name);
    // Reads the name back to see whether the list knew it; an unknown or empty name ends with no
    // selection.
    if (MBMuster->GetTextureName() != name || name.isEmpty())
        MBMuster->SelectNone();
    // The candidate takes over the picker's choice, so both agree even when the name was not
    // found.
    texture->Texture = MBMuster->GetTexture();

    LoadHatch(hatch->Hatch);
    --m_loading;
}

// With m_blending null, Bound() is false and KindClick returns; m_bild null does the same for
// BtnBildClick. The kind stays readable.
void TFraFuellung::Unbind()
{
    m_picture = nullptr;
    m_bild = nullptr;
    m_hatch = nullptr;
    m_texture = nullptr;
    m_blending = nullptr;
}

void TFraFuellung::KindClick(uint8_t kind)
{
    if (m_loading || !Bound())
        return;
    m_kind = kind;
    UpdateEnabling(GBFuellung->Enabled());
    // Choosing the picture kind while the picture is empty leads to the picture dialog.
    // BtnBildClick reports the change itself after the dialog, so returning here avoids a second
    // notice.
    if (kind == fillImage && RBBild->Checked() && (!m_bild || m_bild->IsEmpty())) {
        BtnBildClick();
        return;
    }
    DoChange();
}

void TFraFuellung::BtnBildClick()
{
    if (!m_bild)
        return;
    RunPictureDialog(*m_bild, false);
    // A picture still empty after the dialog leaves nothing to fill with, so the kind falls back
    // to none. m_loading is raised while RBKeine is checked, so a click handler fired by that
    // returns and the change is reported once, below.
    if (m_bild->IsEmpty()) {
        ++m_loading;
        m_kind = fillNone;
        RBKeine->SetChecked(true);
        UpdateEnabling(GBFuellung->Enabled());
        --m_loading;
    }
    DoChange();
}
