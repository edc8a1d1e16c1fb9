/*
 * Builds the tab that edits a picture's vignette and writes control changes straight into the
 * bound TBildBasis, with no copy to apply or undo. LoadBild sets the controls while m_loading is
 * raised, so the storing handlers they may fire return early. Check box, radio buttons, colour box
 * and shape list store at once and call PictureChanged, which renders on request and then fires
 * OnChange. The number inputs store at once too, but a typed value leaves rendering and notice to
 * Timer1. The dialog runner, the renderer and the sample cache are shared program-wide through
 * function-local statics.
 */
#include "dialogs/layout/fra_bild.h"

#include "base/rounding.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "blends/blend_kinds.h"
#include "blends/gp_blend_painting.h"
#include "pictures/bild_basis.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TPictureDialogRunner& PictureDialogRunner()
{
    static TPictureDialogRunner runner;
    return runner;
}

TPictureRenderer& PictureRenderer()
{
    static TPictureRenderer renderer;
    return renderer;
}

constexpr int RenderDelayMs = 500;
constexpr int ShapeItemHeight = 70;

// Sets limits and start value for the five percentage inputs. StoreInput divides the three widths
// by 100, so 0 to 100 here means 0.0 to 1.0 in the picture.
TIntInput* VignettePercentInput(QWidget* parent, const char* name)
{
    auto* input = new TIntInput(parent);
    input->setObjectName(QLatin1String(name));
    input->SetMin(0);
    input->SetMax(100);
    input->SetAutoRange(false);
    input->SetSoundOnError(sndNone);
    input->SetValue(100);
    input->setFixedSize(70, 22);
    return input;
}

// A small landscape in a frame: the picture of "Bild-Infos".
QImage PictureGlyph()
{
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 30), 1.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawRect(QRectF(1.5, 2.5, 15, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(12, 6.5), 2, 2);
    p.setBrush(QColor(40, 140, 60));
    p.drawPolygon(QPolygonF(
        { QPointF(2.3, 14.8), QPointF(7, 8), QPointF(10.5, 12), QPointF(12.5, 10), QPointF(15.8, 14.8) }));
    return image;
}

TImageList& PictureButtonImages()
{
    static TImageList* images = [] {
        auto* list = new TImageList(18, 18);
        list->Add(PictureGlyph());
        return list;
    }();
    return *images;
}

} // namespace

void SetPictureDialogRunner(TPictureDialogRunner runner)
{
    PictureDialogRunner() = std::move(runner);
}

// Tests the runner first because calling an empty std::function throws; without one the answer is
// false, the same as for a dialog the user did not confirm.
bool RunPictureDialog(TBildBasis& picture, bool frameSettings)
{
    return PictureDialogRunner() ? PictureDialogRunner()(picture, frameSettings) : false;
}

void SetPictureRenderer(TPictureRenderer renderer)
{
    PictureRenderer() = std::move(renderer);
}

void RenderPicture(TBildBasis& picture)
{
    if (PictureRenderer())
        PictureRenderer()(picture);
    else
        picture.UpdateBitmap();
}

// Copies entries 2 to 30 of BlendKindOrder at the first call: i = 0 reads entry 2 and i = 28 reads
// entry 30, so that table needs at least 31 entries.
const std::array<uint8_t, 29>& VignetteShapeKinds()
{
    static const std::array<uint8_t, 29> kinds = [] {
        std::array<uint8_t, 29> list {};
        // The pickers' order without its two plain colours.
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = BlendKindOrder[i + 2];
        return list;
    }();
    return kinds;
}

// Tests a range, so it depends on the numbering: a kind inserted between bfSquareM and bfOval
// would count as having widths and enable GBVerlauf.
bool VignetteShapeHasWidths(int kind)
{
    return kind >= bfSquareM && kind <= bfOval;
}

// Keeps one image per kind, in the slot of its number. The returned reference points into the
// cache, and a later call for the same kind with another size repaints that image. An invalid kind
// or a size without area gives a shared null image.
const QImage& TVignetteSamples::Sample(int kind, QSize size)
{
    static const QImage none;
    if (!IsValidBlendKind(kind) || size.isEmpty())
        return none;
    QImage& sample = m_samples[size_t(kind)];
    // Painted once; again only if the list's items changed their size.
    if (sample.size() != size) {
        sample = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A QImage made from a size and a format starts with undefined pixels, so it is filled
        // before the blend is painted over it.
        sample.fill(Qt::white);
        TGPGraphics graphics(&sample);
        PaintGPBlend(graphics, TGPRectF(0, 0, REAL(size.width()), REAL(size.height())), 0xFFFFFFFF, 0.75f,
            0.75f, true, kind, 0xFF808080);
        ++m_paints;
    }
    return sample;
}

TVignetteSamples& VignetteSamples()
{
    static TVignetteSamples samples;
    return samples;
}

// Creates the controls with their start values and assigns the handlers last, so nothing set
// during construction reaches a handler of this frame.
TFraBild::TFraBild(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraBild"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    PnTop = PlainPanel(this, "PnTop");
    auto* top = new QHBoxLayout(PnTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("Bild auswählen / ändern mit:"), PnTop));
    BtnBild = new TImgButton(bkCustom, QStringLiteral("Bild-Infos"), PnTop);
    BtnBild->setObjectName(QStringLiteral("BtnBild"));
    BtnBild->SetEnabledImages(&PictureButtonImages());
    BtnBild->SetEnabledIndex(0);
    top->addWidget(BtnBild);
    top->addStretch();
    column->addWidget(PnTop);

    CBVignette = new TMyCheckBox(QStringLiteral("Vignette:"), this);
    CBVignette->setObjectName(QStringLiteral("CBVignette"));
    column->addWidget(CBVignette);

    PnVignette = PlainPanel(this, "PnVignette");
    column->addWidget(PnVignette);
    auto* grid = new QGridLayout(PnVignette);
    grid->setContentsMargins(20, 0, 0, 0);

    grid->addWidget(new QLabel(QStringLiteral("Ausblenden nach:"), PnVignette), 0, 0, Qt::AlignTop);
    auto* targets = new QGridLayout;
    RBWeiss = new TMyRadioButton(QStringLiteral("Weiß"), PnVignette);
    RBWeiss->setObjectName(QStringLiteral("RBWeiss"));
    RBSchwarz = new TMyRadioButton(QStringLiteral("Schwarz"), PnVignette);
    RBSchwarz->setObjectName(QStringLiteral("RBSchwarz"));
    RBFarbe = new TMyRadioButton(QStringLiteral("Farbe:"), PnVignette);
    RBFarbe->setObjectName(QStringLiteral("RBFarbe"));
    RBHintergrund = new TMyRadioButton(QStringLiteral("Hintergrund"), PnVignette);
    RBHintergrund->setObjectName(QStringLiteral("RBHintergrund"));
    targets->addWidget(RBWeiss, 0, 0);
    targets->addWidget(RBSchwarz, 0, 1);
    targets->addWidget(RBHintergrund, 0, 2);
    targets->addWidget(RBFarbe, 1, 0);
    CBFarbe = new TOskColorBox(PnVignette);
    CBFarbe->setObjectName(QStringLiteral("CBFarbe"));
    CBFarbe->setFixedSize(90, TOskColorBox::BoxHeight);
    targets->addWidget(CBFarbe, 1, 1);
    grid->addLayout(targets, 0, 1, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("Vignetten-Form:"), PnVignette), 1, 0);
    CBVerlauf = new TDataComboBox(PnVignette);
    CBVerlauf->setObjectName(QStringLiteral("CBVerlauf"));
    CBVerlauf->SetStyle(csOwnerDrawFixed);
    CBVerlauf->SetItemHeight(ShapeItemHeight);
    CBVerlauf->SetDropDownCount(4);
    // Styles that open the list over the box would show every entry; four at a time scroll.
    CBVerlauf->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
    CBVerlauf->setMinimumWidth(200);
    // Stores the blend kind as the item's object, so GetValue and SetValue work with kinds and not
    // with list positions.
    for (uint8_t kind : VignetteShapeKinds())
        CBVerlauf->Items().AddObject(BlendKindName(kind), qintptr(kind));
    CBVerlauf->SetItemIndex(0);
    grid->addWidget(CBVerlauf, 1, 1, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("Transparenz:"), PnVignette), 2, 0);
    IITransparenz = VignettePercentInput(PnVignette, "IITransparenz");
    grid->addWidget(IITransparenz, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), PnVignette), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Deckung:"), PnVignette), 3, 0);
    IIDeckung = VignettePercentInput(PnVignette, "IIDeckung");
    grid->addWidget(IIDeckung, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), PnVignette), 3, 2);

    GBVerlauf = new TOskGroupBox(QStringLiteral("Verlaufsbreite:"), PnVignette);
    GBVerlauf->setObjectName(QStringLiteral("GBVerlauf"));
    grid->addWidget(GBVerlauf, 4, 0, 1, 4);
    auto* widths = new QGridLayout(GBVerlauf);
    RBVerlGleich = new TMyRadioButton(QStringLiteral("Gleiche Breite:"), GBVerlauf);
    RBVerlGleich->setObjectName(QStringLiteral("RBVerlGleich"));
    widths->addWidget(RBVerlGleich, 0, 0);
    PnVerlGleich = PlainPanel(GBVerlauf, "PnVerlGleich");
    auto* gleich = new QHBoxLayout(PnVerlGleich);
    gleich->setContentsMargins(0, 0, 0, 0);
    IIVerlGleich = VignettePercentInput(PnVerlGleich, "IIVerlGleich");
    gleich->addWidget(IIVerlGleich);
    gleich->addWidget(new QLabel(QStringLiteral("%"), PnVerlGleich));
    gleich->addStretch();
    widths->addWidget(PnVerlGleich, 0, 1);
    RBVerlAnders = new TMultilineRadioButton(QStringLiteral("Breiten\nanders:"), GBVerlauf);
    RBVerlAnders->setObjectName(QStringLiteral("RBVerlAnders"));
    widths->addWidget(RBVerlAnders, 1, 0, Qt::AlignTop);
    PnVerlAnders = PlainPanel(GBVerlauf, "PnVerlAnders");
    auto* anders = new QGridLayout(PnVerlAnders);
    anders->setContentsMargins(0, 0, 0, 0);
    anders->addWidget(new QLabel(QStringLiteral("Horizontal:"), PnVerlAnders), 0, 0);
    IIVerlHorz = VignettePercentInput(PnVerlAnders, "IIVerlHorz");
    anders->addWidget(IIVerlHorz, 0, 1);
    anders->addWidget(new QLabel(QStringLiteral("%"), PnVerlAnders), 0, 2);
    anders->addWidget(new QLabel(QStringLiteral("Vertikal:"), PnVerlAnders), 1, 0);
    IIVerlVert = VignettePercentInput(PnVerlAnders, "IIVerlVert");
    anders->addWidget(IIVerlVert, 1, 1);
    anders->addWidget(new QLabel(QStringLiteral("%"), PnVerlAnders), 1, 2);
    anders->setColumnStretch(3, 1);
    widths->addWidget(PnVerlAnders, 1, 1);
    grid->setColumnStretch(3, 1);
    column->addStretch();

    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));
    Timer1 = new QTimer(this);
    Timer1->setInterval(RenderDelayMs);
    // The timer repeats, so Timer1Timer has to stop it; otherwise the picture would be rendered
    // again every 500 ms.
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // Events.
    BtnBild->OnClick = [this](QObject*) { BtnBildClick(); };
    CBVignette->OnClick = [this](QObject*) { CBVignetteClick(); };
    // The numbers are the values stored in VignetteRand and must match the targets array in
    // LoadBild. The order on screen differs: background is 3 but stands before the colour.
    RBWeiss->OnClick = [this](QObject*) { RBTargetClick(0); };
    RBSchwarz->OnClick = [this](QObject*) { RBTargetClick(1); };
    RBFarbe->OnClick = [this](QObject*) { RBTargetClick(2); };
    RBHintergrund->OnClick = [this](QObject*) { RBTargetClick(3); };
    CBFarbe->OnBtnClick = [this](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        CBFarbeBtnClick(color, alpha, changed);
    };
    CBFarbe->OnChanged = [this](QObject*) { CBFarbeChanged(); };
    CBVerlauf->OnChange = [this](QObject*) { CBVerlaufChange(); };
    CBVerlauf->OnDrawItem = [this](QObject*, QPainter& painter, int index, const QRect& rect,
                                unsigned state) { DrawShapeItem(painter, index, rect, state); };
    RBVerlGleich->OnClick = [this](QObject*) { RBVerlClick(false); };
    RBVerlAnders->OnClick = [this](QObject*) { RBVerlClick(true); };
    // The position in this array is also the slot in m_typed, which the text handler below and
    // InputAfterChanging share.
    m_inputs = { IITransparenz, IIDeckung, IIVerlGleich, IIVerlHorz, IIVerlVert };
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        TIntInput* input = m_inputs[i];
        input->OnChangeValue = [this, input](QObject*) { InputValueChanged(input); };
        input->OnAfterChanging = [this, input](QObject*) { InputAfterChanging(input); };
        input->OnChangeText = [this, i](QObject* sender) {
            m_typed[i] = true;
            if (OnTextChange)
                OnTextChange(sender);
        };
        input->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
            MsgRangeError->RunFmt(min, max);
        };
    }
}

// Null unbinds: the controls keep their last state, and the handlers that store return because
// m_bild is null. The timer is stopped before the pointer changes, as a waiting render would
// otherwise run on the new picture.
void TFraBild::LoadBild(TBildBasis* picture)
{
    Timer1->stop();
    m_typed.fill(false);
    m_bild = picture;
    if (!picture)
        return;
    // While this is above zero the handlers store nothing. Without it, loading could write rounded
    // values back: a width of 0.333 shows as 33 and would return to the picture as 0.33.
    ++m_loading;
    CBVignette->SetChecked(picture->Vignette);
    IITransparenz->SetValue(picture->Transparenz);
    IIDeckung->SetValue(picture->Deckung);
    CBVerlauf->SetValue(qintptr(picture->VignettenForm));
    TMyRadioButton* targets[4] = { RBWeiss, RBSchwarz, RBFarbe, RBHintergrund };
    // A value of 4 or more has no button; the check keeps the index inside the array and leaves
    // the radio buttons as they were.
    if (picture->VignetteRand < 4)
        targets[picture->VignetteRand]->SetChecked(true);
    CBFarbe->SetARGB(picture->VignetteFarbe);
    (picture->VerlAnders ? static_cast<TCustomRadioButton*>(RBVerlAnders) : RBVerlGleich)->SetChecked(true);
    // Rounds because a float seldom holds a percentage exactly: 0.35f times 100 is about
    // 34.9999994, which truncation would show as 34 and not 35.
    IIVerlGleich->SetValue(RoundHalfEven(double(picture->VerlBreite) * 100));
    IIVerlHorz->SetValue(RoundHalfEven(double(picture->VerlHorz) * 100));
    IIVerlVert->SetValue(RoundHalfEven(double(picture->VerlVert) * 100));
    UpdateEnabling();
    --m_loading;
}

// Derives the enabled state from the controls, not the picture, so it has to run after they are
// set. The colour box needs the vignette on and RBFarbe chosen; the width group needs the vignette
// on and a shape with widths, and inside it just the panel of the chosen radio button is enabled.
void TFraBild::UpdateEnabling()
{
    const bool vignette = CBVignette->Checked();
    PnVignette->SetEnabled(vignette);
    CBFarbe->SetEnabled(vignette && RBFarbe->Checked());
    const bool widths = vignette && VignetteShapeHasWidths(int(CBVerlauf->GetValue()));
    GBVerlauf->SetEnabled(widths);
    PnVerlGleich->SetEnabled(widths && RBVerlGleich->Checked());
    PnVerlAnders->SetEnabled(widths && RBVerlAnders->Checked());
}

// Renders before it notifies, so a listener finds the updated picture. Without a bound picture it
// still fires OnChange.
void TFraBild::PictureChanged(bool render)
{
    if (render && m_bild)
        RenderPicture(*m_bild);
    if (OnChange)
        OnChange(this);
}

bool TFraBild::RenderPending() const
{
    return Timer1->isActive();
}

// Runs the timer's handler early, which stops the timer, renders and fires OnChange. With no
// render waiting it does nothing, OnChange included.
void TFraBild::FlushPendingRender()
{
    if (Timer1->isActive())
        Timer1Timer();
}

// Drops the waiting render and its OnChange, but not the typed value: InputValueChanged has
// already stored that in the picture.
void TFraBild::StopPendingRender()
{
    Timer1->stop();
}

void TFraBild::BtnBildClick()
{
    if (!m_bild)
        return;
    RunPictureDialog(*m_bild, true);
    PictureChanged(true);
}

void TFraBild::CBVignetteClick()
{
    if (m_loading || !m_bild)
        return;
    m_bild->Vignette = CBVignette->Checked();
    UpdateEnabling();
    PictureChanged(true);
}

// Takes the VignetteRand value, 0 to 3. The fade target is stored and announced without a render;
// UpdateEnabling opens the colour box just for RBFarbe.
void TFraBild::RBTargetClick(uint8_t target)
{
    if (m_loading || !m_bild)
        return;
    m_bild->VignetteRand = target;
    UpdateEnabling();
    PictureChanged(false);
}

void TFraBild::CBFarbeBtnClick(uint32_t& Color, uint8_t& Alpha, bool& Changed)
{
    PickColorWithOpacity(this, Color, Alpha, Changed);
}

void TFraBild::CBFarbeChanged()
{
    if (m_loading || !m_bild)
        return;
    m_bild->VignetteFarbe = CBFarbe->GetARGB();
    PictureChanged(false);
}

void TFraBild::CBVerlaufChange()
{
    if (m_loading || !m_bild)
        return;
    m_bild->VignettenForm = uint8_t(CBVerlauf->GetValue());
    UpdateEnabling();
    PictureChanged(true);
}

// Switches between the common width and the separate ones without touching the three stored
// widths, so switching back brings the earlier values into use again.
void TFraBild::RBVerlClick(bool different)
{
    if (m_loading || !m_bild)
        return;
    m_bild->VerlAnders = different;
    UpdateEnabling();
    PictureChanged(true);
}

// Needs a bound picture, which both callers check first. Transparency and opacity go through their
// setters as whole percentages; the widths are stored as fractions, so 35 becomes 0.35.
void TFraBild::StoreInput(TIntInput* input)
{
    const int value = input->Value();
    if (input == IITransparenz)
        m_bild->SetTransparenz(value);
    else if (input == IIDeckung)
        m_bild->SetDeckung(value);
    else if (input == IIVerlGleich)
        m_bild->VerlBreite = float(value) / 100;
    else if (input == IIVerlHorz)
        m_bild->VerlHorz = float(value) / 100;
    else if (input == IIVerlVert)
        m_bild->VerlVert = float(value) / 100;
}

// Stores the value at once, so the picture's settings are current before it is rendered, and
// restarts the wait: values arriving at 0, 200 and 400 ms lead to one render at about 900 ms.
void TFraBild::InputValueChanged(TIntInput* input)
{
    if (m_loading || !m_bild)
        return;
    Timer1->stop();
    StoreInput(input);
    Timer1->start();
}

void TFraBild::InputAfterChanging(TIntInput* input)
{
    if (m_loading || !m_bild)
        return;
    // The inputs report a committed typed value as finished too; only a step renders at once.
    const auto slot = size_t(std::find(m_inputs.begin(), m_inputs.end(), input) - m_inputs.begin());
    // An input missing from m_inputs gives slot 5, which the size check keeps from indexing
    // m_typed. For typed text the mark is cleared and the render left to the timer that
    // InputValueChanged started.
    if (slot < m_typed.size() && m_typed[slot]) {
        m_typed[slot] = false;
        return;
    }
    // Cancels a wait that InputValueChanged may have begun for this step, or the picture would be
    // rendered a second time 500 ms later.
    Timer1->stop();
    StoreInput(input);
    PictureChanged(true);
}

// Stops the timer before notifying, so RenderPending is already false in OnChange and a listener
// calling FlushPendingRender does not come back here.
void TFraBild::Timer1Timer()
{
    Timer1->stop();
    PictureChanged(true);
}

// Paints one entry: the cached sample of its kind, then the name centred on it, red with focus and
// black without. An index outside the list paints nothing.
void TFraBild::DrawShapeItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    if (index < 0 || index >= CBVerlauf->Items().Count())
        return;
    painter.fillRect(rect, Qt::white);
    const int kind = int(CBVerlauf->Items().GetObject(index));
    // Asks for the sample in the size of the item, so it is drawn unscaled; the white fill above
    // remains if Sample returns its null image.
    painter.drawImage(rect.topLeft(), VignetteSamples().Sample(kind, rect.size()));
    painter.setPen((state & odFocused) ? QColor(Qt::red) : QColor(Qt::black));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, CBVerlauf->Items().Get(index));
}
