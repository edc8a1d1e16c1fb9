/*
 * Edits where a layout field sits and how large it is, keeping the inputs consistent with each
 * other. LoadField binds a field and fills the inputs; afterwards a user action runs a handler
 * that adjusts the dependent inputs and then informs the owner through a callback. The owner
 * writes the values back with the Store methods. m_core does the anchor arithmetic and must be
 * given the area before limits or automatic sizes are asked of it. Inputs show millimetres, the
 * field holds tenths. m_loading is a counter because loading calls helpers that raise it again;
 * handlers that check it stay quiet until it is back at zero.
 */
#include "dialogs/layout/fra_lage_groesse.h"

#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "document/feld_basis.h"
#include "document/layout_basis.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// min and max are not always final: LoadField replaces both for the positions and only the maximum
// for width and height, whose minimum stays 1 mm. FIAbstand keeps its 0 to 20.
TFloatInput* LengthInput(QWidget* parent, const char* name, double min, double max)
{
    auto* input = new TFloatInput(parent);
    input->setObjectName(QLatin1String(name));
    input->SetPrecision(1);
    input->SetIncrement(1);
    input->SetMin(min);
    input->SetMax(max);
    input->SetAutoRange(false);
    input->SetWrap(false);
    input->SetSoundOnError(sndNone);
    input->SetAcceptReturn(false);
    input->setFixedSize(90, 22);
    return input;
}

QLabel* UnitLabel(QWidget* parent, const QString& text = QStringLiteral("mm"))
{
    return new QLabel(text, parent);
}

// Selects the entry with the anchor code; no change event.
void SelectAnchor(TDataComboBox* box, uint8_t kind)
{
    box->SetValue(qintptr(kind));
}

} // namespace

TFraLageGroesse::TFraLageGroesse(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraLageGroesse"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    // --- Lage des Feldes
    GBLage = new TOskGroupBox(QStringLiteral(" Lage des Feldes: "), this);
    GBLage->setObjectName(QStringLiteral("GBLage"));
    column->addWidget(GBLage);
    auto* lage = new QGridLayout(GBLage);
    lage->addWidget(new QLabel(QStringLiteral("Übergeordneter Bereich:"), GBLage), 0, 0);
    CBBereich = new TDataComboBox(GBLage);
    CBBereich->setObjectName(QStringLiteral("CBBereich"));
    CBBereich->SetStyle(csDropDownList);
    // Sorting means an area's place is not its insertion order, so LoadField looks the entry up by
    // its object.
    CBBereich->SetSorted(true);
    lage->addWidget(CBBereich, 0, 1, 1, 3);

    lage->addWidget(new QLabel(QStringLiteral("Horiz. Position: "), GBLage), 1, 0);
    FIPosX = LengthInput(GBLage, "FIPosX", 0, 300);
    lage->addWidget(FIPosX, 1, 1);
    lage->addWidget(UnitLabel(GBLage), 1, 2);
    CBRelHPos = new TDataComboBox(GBLage);
    CBRelHPos->setObjectName(QStringLiteral("CBRelHPos"));
    CBRelHPos->SetStyle(csDropDownList);
    lage->addWidget(CBRelHPos, 1, 3);

    lage->addWidget(new QLabel(QStringLiteral("Vert. Position: "), GBLage), 2, 0);
    FIPosY = LengthInput(GBLage, "FIPosY", 0, 200);
    lage->addWidget(FIPosY, 2, 1);
    lage->addWidget(UnitLabel(GBLage), 2, 2);
    CBRelVPos = new TDataComboBox(GBLage);
    CBRelVPos->setObjectName(QStringLiteral("CBRelVPos"));
    CBRelVPos->SetStyle(csDropDownList);
    lage->addWidget(CBRelVPos, 2, 3);

    PnDrehung = PlainPanel(GBLage, "PnDrehung");
    lage->addWidget(PnDrehung, 3, 0, 1, 4);
    auto* drehung = new QHBoxLayout(PnDrehung);
    drehung->setContentsMargins(0, 0, 0, 0);
    drehung->addWidget(new QLabel(QStringLiteral("Drehung: "), PnDrehung));
    FIDrehung = new TFloatInput(PnDrehung);
    FIDrehung->setObjectName(QStringLiteral("FIDrehung"));
    FIDrehung->SetPrecision(1);
    FIDrehung->SetIncrement(1);
    FIDrehung->SetMin(-180);
    FIDrehung->SetMax(180);
    FIDrehung->SetAutoRange(false);
    FIDrehung->SetWrap(false);
    FIDrehung->SetSoundOnError(sndNone);
    FIDrehung->SetAcceptReturn(false);
    FIDrehung->setFixedSize(90, 22);
    drehung->addWidget(FIDrehung);
    drehung->addWidget(UnitLabel(PnDrehung, QStringLiteral("°")));
    struct TRotationButton {
        // Address of the member pointer, through which the loop below fills BtnGrad000 and the
        // others.
        TImgSpeedBtn** Slot;
        const char* Name;
        REAL Degrees;
    };
    // The input takes -180 to 180, so the buttons named for 270 and 315 carry -90 and -45. The
    // caption is made from Degrees too, so BtnGrad270 reads "-90°".
    const TRotationButton rotations[6] = {
        { &BtnGrad000, "BtnGrad000", 0 },
        { &BtnGrad045, "BtnGrad045", 45 },
        { &BtnGrad090, "BtnGrad090", 90 },
        { &BtnGrad180, "BtnGrad180", 180 },
        { &BtnGrad270, "BtnGrad270", -90 },
        { &BtnGrad315, "BtnGrad315", -45 },
    };
    for (const TRotationButton& rotation : rotations) {
        auto* button = new TImgSpeedBtn(PnDrehung);
        button->setObjectName(QLatin1String(rotation.Name));
        button->SetCaption(QString::number(int(rotation.Degrees)) + QStringLiteral("°"));
        button->setFixedSize(38, 22);
        // Copied by value, since the table is gone by the time the button is clicked.
        const REAL degrees = rotation.Degrees;
        button->OnClick = [this, degrees](QObject*) { RotationButton(degrees); };
        drehung->addWidget(button);
        *rotation.Slot = button;
    }
    drehung->addStretch();

    // --- Größe des Feldes
    GBGroesse = new TOskGroupBox(QStringLiteral(" Größe des Feldes: "), this);
    GBGroesse->setObjectName(QStringLiteral("GBGroesse"));
    column->addWidget(GBGroesse);
    auto* groesse = new QVBoxLayout(GBGroesse);
    // Builds the row for one dimension and returns its controls through the reference parameters,
    // which are the frame's members. Input and unit sit on a panel of their own, so disabling it
    // leaves the radio buttons usable.
    auto sizeRow = [](QWidget* parent, const char* panelName, const QString& caption,
                       TMyRadioButton*& autoButton, const char* autoName, TMyRadioButton*& fixedButton,
                       const char* fixedName, TOskPanel*& valuePanel, const char* valuePanelName,
                       TFloatInput*& input, const char* inputName) {
        TOskPanel* row = PlainPanel(parent, panelName);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(caption, row);
        label->setFixedWidth(50);
        layout->addWidget(label);
        autoButton = new TMyRadioButton(QStringLiteral("Automatisch"), row);
        autoButton->setObjectName(QLatin1String(autoName));
        layout->addWidget(autoButton);
        fixedButton = new TMyRadioButton(QStringLiteral("Fest:"), row);
        fixedButton->setObjectName(QLatin1String(fixedName));
        layout->addWidget(fixedButton);
        valuePanel = PlainPanel(row, valuePanelName);
        auto* values = new QHBoxLayout(valuePanel);
        values->setContentsMargins(0, 0, 0, 0);
        input = LengthInput(valuePanel, inputName, 1, 100);
        values->addWidget(input);
        values->addWidget(UnitLabel(valuePanel));
        layout->addWidget(valuePanel);
        layout->addStretch();
        return row;
    };
    PnBreite = sizeRow(GBGroesse, "PnBreite", QStringLiteral("Breite: "), RBAutoBreite, "RBAutoBreite",
        RBFesteBreite, "RBFesteBreite", PnWidth, "PnWidth", FIWidth, "FIWidth");
    groesse->addWidget(PnBreite);
    PnHoehe = sizeRow(GBGroesse, "PnHoehe", QStringLiteral("Höhe:"), RBAutoHoehe, "RBAutoHoehe", RBFesteHoehe,
        "RBFesteHoehe", PnHeight, "PnHeight", FIHeight, "FIHeight");
    groesse->addWidget(PnHoehe);
    // Set before the handlers are attached below, so this start state cannot run RBAutoClick.
    RBAutoBreite->SetChecked(true);
    PnWidth->SetEnabled(false);
    RBAutoHoehe->SetChecked(true);
    PnHeight->SetEnabled(false);

    PnAbstand = PlainPanel(GBGroesse, "PnAbstand");
    auto* abstand = new QHBoxLayout(PnAbstand);
    abstand->setContentsMargins(0, 0, 0, 0);
    LbAbstand = new QLabel(QStringLiteral("Abstand des Textes zum Rand: "), PnAbstand);
    LbAbstand->setObjectName(QStringLiteral("LbAbstand"));
    abstand->addWidget(LbAbstand);
    FIAbstand = LengthInput(PnAbstand, "FIAbstand", 0, 20);
    abstand->addWidget(FIAbstand);
    abstand->addWidget(UnitLabel(PnAbstand));
    abstand->addStretch();
    groesse->addWidget(PnAbstand);

    CBFixiert = new TMyCheckBox(
        QStringLiteral("Feld fixieren (kann nicht mehr mit der Maus verschoben werden)"), this);
    CBFixiert->setObjectName(QStringLiteral("CBFixiert"));
    column->addWidget(CBFixiert);
    column->addStretch();

    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));

    // Events.
    for (TFloatInput* input : { FIPosX, FIPosY, FIWidth, FIHeight, FIAbstand, FIDrehung }) {
        input->OnChangeText = [this](QObject*) { Fire(OnChange); };
        input->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
            MsgRangeError->RunFmt(min, max);
        };
    }
    CBBereich->OnChange = [this](QObject*) { CBBereichChange(); };
    CBRelHPos->OnChange = [this](QObject*) { CBRelPosChange(true); };
    CBRelVPos->OnChange = [this](QObject*) { CBRelPosChange(false); };
    RBAutoBreite->OnClick = [this](QObject*) { RBAutoClick(true); };
    RBAutoHoehe->OnClick = [this](QObject*) { RBAutoClick(false); };
    RBFesteBreite->OnClick = [this](QObject*) { RBFestClick(true); };
    RBFesteHoehe->OnClick = [this](QObject*) { RBFestClick(false); };
    FIPosX->OnChangeValue = [this](QObject*) { FIPosChange(true); };
    FIPosY->OnChangeValue = [this](QObject*) { FIPosChange(false); };
    // FIHeight gets a copy of this handler below, so it has to be assigned first.
    FIWidth->OnChangeValue = [this](QObject*) {
        if (!m_loading)
            Fire(OnSizeChange);
    };
    FIHeight->OnChangeValue = FIWidth->OnChangeValue;
    FIAbstand->OnChangeValue = [this](QObject* sender) {
        if (!m_loading && OnAbstandChange)
            OnAbstandChange(sender, MmToTenths(FIAbstand->Value()));
    };
    FIDrehung->OnChangeValue = [this](QObject* sender) {
        if (!m_loading && OnDrehungChange)
            OnDrehungChange(sender, REAL(FIDrehung->Value()));
    };
    // The lock goes straight into the field, so OnChange only announces it. Without a bound field
    // the click has no effect on anything but the box.
    CBFixiert->OnClick = [this](QObject*) {
        if (m_loading || !m_field)
            return;
        m_field->Locked = CBFixiert->Checked();
        Fire(OnChange);
    };
}

void TFraLageGroesse::Fire(const TNotifyEvent& event)
{
    if (event)
        event(this);
}

// Keeps the selection by anchor code, so it survives a new order of entries. m_loading is raised
// because a change event during the refill would reach CBRelPosChange, which converts the offset
// and ends the automatic size.
void TFraLageGroesse::SetAnchorLists(const TAnchorList& horizontal, const TAnchorList& vertical)
{
    ++m_loading;
    for (auto [box, list] : { std::pair { CBRelHPos, &horizontal }, std::pair { CBRelVPos, &vertical } }) {
        const qintptr selected = box->GetValue();
        box->Items().Clear();
        for (const auto& [caption, kind] : *list)
            box->Items().AddObject(caption, qintptr(kind));
        box->SetValue(selected);
    }
    --m_loading;
}

// Reads the radio button, so callers must switch that first.
void TFraLageGroesse::UpdateHeightPanel()
{
    PnHeight->SetEnabled(m_heightEnabled && RBFesteHoehe->Checked());
}

// Changes only the limits, not the anchor remembered in m_core. LoadField can therefore call it
// before SetAnchor.
void TFraLageGroesse::SetOffsetRange(bool horizontal, uint8_t kind)
{
    const TOffsetRange range = m_core.OffsetRange(horizontal, kind);
    TFloatInput* input = horizontal ? FIPosX : FIPosY;
    input->SetMin(range.Min);
    input->SetMax(range.Max);
}

// field must not be null. The area comes first because the limits are derived from it, and the
// limits come before the values, so that no value meets the limits of the previously shown field.
void TFraLageGroesse::LoadField(TFeldBasis* field)
{
    ++m_loading;
    m_field = field;
    m_core.LoadArea(field->Bereich);
    FIWidth->SetMax(m_core.MaxWidthMm());
    FIHeight->SetMax(m_core.MaxHeightMm());
    SetOffsetRange(true, field->AnchorH);
    SetOffsetRange(false, field->AnchorV);

    SelectAuto(true, field->FitWidth);
    SelectAuto(false, field->FitHeight);

    CBBereich->Items().Clear();
    // A field without an area leaves the list empty; the box is then disabled, as it is with a
    // single area, because there is nothing to choose.
    if (field->Bereich) {
        TBereichNames names;
        field->Bereich->Sheet().GetBereichNames(names);
        for (const auto& [name, area] : names)
            CBBereich->Items().AddObject(name, qintptr(area));
    }
    CBBereich->setEnabled(CBBereich->Items().Count() > 1);
    CBBereich->SetItemIndex(CBBereich->Items().IndexOfObject(qintptr(field->Bereich)));

    // Tenths to millimetres: a PosX of 125 shows as 12.5.
    FIPosX->SetValue(double(field->PosX) / 10);
    FIPosY->SetValue(double(field->PosY) / 10);
    FIWidth->SetValue(double(field->Width) / 10);
    FIHeight->SetValue(double(field->Height) / 10);
    SelectAnchor(CBRelHPos, field->AnchorH);
    SelectAnchor(CBRelVPos, field->AnchorV);
    // ChangeAnchor converts from the remembered anchor, so it must match the one the box shows.
    m_core.SetAnchor(true, field->AnchorH);
    m_core.SetAnchor(false, field->AnchorV);
    FIAbstand->SetValue(double(field->InnerMargin) / 10);
    FIDrehung->SetValue(double(field->GetAngle()));
    PnDrehung->SetEnabled(field->IsRotatableSelection());
    CBFixiert->SetChecked(field->Locked);
    --m_loading;
}

// Switches the mode from code. m_loading keeps out RBAutoClick, which would centre the field, and
// RBFestClick. Neither reports the change then, so a caller that really changes the mode must fire
// OnSizeChange itself.
void TFraLageGroesse::SelectAuto(bool horizontal, bool automatic)
{
    ++m_loading;
    if (horizontal) {
        (automatic ? RBAutoBreite : RBFesteBreite)->SetChecked(true);
        PnWidth->SetEnabled(!automatic);
    } else {
        (automatic ? RBAutoHoehe : RBFesteHoehe)->SetChecked(true);
        UpdateHeightPanel();
    }
    --m_loading;
}

// Anchors and offsets are stored together because an offset has no meaning without its anchor:
// 12.5 mm from an edge is another place than 12.5 mm from the centre.
void TFraLageGroesse::StorePosition(TFeldBasis* field)
{
    if (!field)
        return;
    field->SetHorzAnchor(uint8_t(CBRelHPos->GetValue()));
    field->SetVertAnchor(uint8_t(CBRelVPos->GetValue()));
    field->SetPosX(MmToTenths(FIPosX->Value()));
    field->SetPosY(MmToTenths(FIPosY->Value()));
}

// Both flags are written before Recalc, so that it works with the modes chosen now and not with
// the field's former ones.
void TFraLageGroesse::StoreSize(TFeldBasis* field)
{
    if (!field)
        return;
    field->SetWidth(MmToTenths(FIWidth->Value()));
    field->SetHeight(MmToTenths(FIHeight->Value()));
    field->FitWidth = RBAutoBreite->Checked();
    field->FitHeight = RBAutoHoehe->Checked();
    // The automatic size is taken from the area again.
    field->Recalc();
}

// Leaves out the area, which CBBereichChange has already put into the field.
void TFraLageGroesse::StoreAll(TFeldBasis* field)
{
    if (!field)
        return;
    StorePosition(field);
    StoreSize(field);
    field->InnerMargin = MmToTenths(FIAbstand->Value());
    field->SetAngle(REAL(FIDrehung->Value()));
    field->Locked = CBFixiert->Checked();
}

// Result in tenths: a fixed width of 42.5 gives 425. For an automatic dimension m_core is asked
// instead of the input, so the result does not depend on UpdateAutoSize having run.
REAL TFraLageGroesse::CurrentSize(bool horizontal) const
{
    const TAutoSize automatic = m_core.AutoSize(!m_heightEnabled);
    if (horizontal)
        return RBAutoBreite->Checked() ? automatic.Width : MmToTenths(FIWidth->Value());
    return RBAutoHoehe->Checked() ? automatic.Height : MmToTenths(FIHeight->Value());
}

// Writes the computed size into the inputs of automatic dimensions only; a fixed one keeps the
// typed number. After a switch to "Fest:" the input therefore starts from the last automatic size.
void TFraLageGroesse::UpdateAutoSize()
{
    if (!RBAutoBreite->Checked() && !RBAutoHoehe->Checked())
        return;
    const TAutoSize size = m_core.AutoSize(!m_heightEnabled);
    if (RBAutoBreite->Checked())
        FIWidth->SetValue(double(size.Width) / 10);
    if (RBAutoHoehe->Checked())
        FIHeight->SetValue(double(size.Height) / 10);
}

// Writes the area into the field itself. The anchors stay as m_core remembers them; limits and
// automatic sizes are taken anew. OnBereichChange comes last, so the listener finds the inputs
// already adjusted.
void TFraLageGroesse::CBBereichChange()
{
    if (m_loading || !m_field)
        return;
    auto* area = reinterpret_cast<TLayoutBereich*>(CBBereich->GetValue());
    if (!area)
        return;
    m_field->SetBereich(area);
    // The new area's origin, margins and ranges count from now on.
    m_core.LoadArea(area);
    FIWidth->SetMax(m_core.MaxWidthMm());
    FIHeight->SetMax(m_core.MaxHeightMm());
    SetOffsetRange(true, m_core.Anchor(true));
    SetOffsetRange(false, m_core.Anchor(false));
    UpdateAutoSize();
    if (OnBereichChange)
        OnBereichChange(this, m_field->Bereich);
}

// Converts the offset to the new anchor and makes the dimension fixed. CurrentSize has to be read
// before SelectAuto, because afterwards it would return the input's number instead of the
// automatic size.
void TFraLageGroesse::CBRelPosChange(bool horizontal)
{
    if (m_loading)
        return;
    TDataComboBox* box = horizontal ? CBRelHPos : CBRelVPos;
    TFloatInput* input = horizontal ? FIPosX : FIPosY;
    const auto kind = uint8_t(box->GetValue());
    const REAL offset
        = m_core.ChangeAnchor(horizontal, kind, MmToTenths(input->Value()), CurrentSize(horizontal));
    // New limits before the new value, otherwise the offset would meet the range of the old
    // anchor.
    SetOffsetRange(horizontal, kind);
    input->SetValue(double(offset) / 10);
    TMyRadioButton* fixed = horizontal ? RBFesteBreite : RBFesteHoehe;
    // Read after the offset is set: if that already ran FIPosChange and made the dimension fixed,
    // OnSizeChange has been fired there and is not repeated here.
    const bool wasAutomatic = !fixed->Checked();
    SelectAuto(horizontal, false);
    if (!horizontal && !m_heightEnabled)
        PnHeight->SetEnabled(false);
    if (wasAutomatic)
        Fire(OnSizeChange);
    Fire(OnPositionChange);
}

void TFraLageGroesse::RBAutoClick(bool horizontal)
{
    if (m_loading)
        return;
    TMyRadioButton* button = horizontal ? RBAutoBreite : RBAutoHoehe;
    if (button->Checked()) {
        TDataComboBox* box = horizontal ? CBRelHPos : CBRelVPos;
        // Without the guard, a change event from the box would run CBRelPosChange, which switches
        // straight back to "Fest:".
        ++m_loading;
        SelectAnchor(box, akCentre);
        --m_loading;
        // Remembered with its range, so that the next anchor change starts from the centre.
        m_core.SetAnchor(horizontal, akCentre);
        // The offset 0 set next does not end the automatic mode, since FIPosChange does that only
        // for other values.
        SetOffsetRange(horizontal, akCentre);
        (horizontal ? FIPosX : FIPosY)->SetValue(0);
        UpdateAutoSize();
    }
    if (horizontal) {
        PnWidth->SetEnabled(false);
        if (!m_heightEnabled && !RBAutoHoehe->Checked())
            RBAutoHoehe->SetChecked(true);
    } else {
        UpdateHeightPanel();
    }
    Fire(OnSizeChange);
}

// Unlike RBAutoClick, leaves the anchor, the offset and the number in the input alone, so editing
// goes on from what is shown.
void TFraLageGroesse::RBFestClick(bool horizontal)
{
    if (m_loading)
        return;
    if (horizontal) {
        PnWidth->SetEnabled(true);
        if (!m_heightEnabled && !RBFesteHoehe->Checked())
            RBFesteHoehe->SetChecked(true);
    } else {
        UpdateHeightPanel();
    }
    Fire(OnSizeChange);
}

// An automatic size holds only at offset 0. Entering 5 in FIPosX while RBAutoBreite is checked
// makes the width fixed and fires OnSizeChange, then OnPositionChange; entering 0 keeps it
// automatic and fires only OnPositionChange.
void TFraLageGroesse::FIPosChange(bool horizontal)
{
    if (m_loading)
        return;
    TMyRadioButton* automatic = horizontal ? RBAutoBreite : RBAutoHoehe;
    const double offset = (horizontal ? FIPosX : FIPosY)->Value();
    if (automatic->Checked() && offset != 0) {
        SelectAuto(horizontal, false);
        Fire(OnSizeChange);
    }
    Fire(OnPositionChange);
}

// The listener gets the button's own angle, not one read back from the input, and the frame as
// sender.
void TFraLageGroesse::RotationButton(REAL degrees)
{
    FIDrehung->SetValue(double(degrees));
    if (OnDrehungChange)
        OnDrehungChange(this, degrees);
}
