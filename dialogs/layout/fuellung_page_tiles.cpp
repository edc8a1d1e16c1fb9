/*
 * Builds the editing pages for six tile shapes and writes what the user enters straight into the
 * loaded tile object. The base page holds the controls the shapes have in common and helpers for
 * lengths, fills and rotation; a derived constructor adds its own rows to Body and ties them to
 * its typed m_shape. A derived loader opens a loading scope, sets m_shape, calls LoadTile and then
 * shows its own values. Edits run the other way: a handler stores the value and calls TileChanged.
 * m_tile and m_shape point at the same object and must be set together.
 */
#include "dialogs/layout/fuellung_page_tiles.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/expand_box.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "dialogs/layout/fuellung_page_core.h"
#include "fills/pattern_tile_shapes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace fuellung;

namespace {

// The object name of a tile shape's widget: kind, shape prefix, rest.
QByteArray TileWidgetName(const QString& prefix, const char* kind, const char* rest)
{
    // The parts join as kind, prefix, rest: "Btn", "TSe" and "Drehung" give "BtnTSeDrehung".
    return (QLatin1String(kind) + prefix + QLatin1String(rest)).toLatin1();
}

} // namespace

// Runs before the constructor of the shape's page, so Body is still empty here. The rows added to
// it later still appear above the common ones, because Body already has the first place in the
// page layout. No tile is loaded yet, which is why the handlers made here test m_tile before they
// write.
TFuellungTilePage::TFuellungTilePage(const QString& prefix, QWidget* parent)
    : TFuellungPage(parent)
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(3);
    Body = new QGridLayout;
    Body->setVerticalSpacing(3);
    page->addLayout(Body);

    auto* common = new QGridLayout;
    common->setVerticalSpacing(3);
    FIDrehung = FloatInput(
        this, TileWidgetName(prefix, "FI", "Drehung").constData(), -180, 180, [this](double degrees) {
            if (m_tile) {
                m_tile->Angle = float(degrees);
                TileChanged();
            }
        });
    AddRow(common, 0, QStringLiteral("Drehung:"), FIDrehung);
    QWidget* turns = nullptr;
    QList<TImgSpeedBtn*> turnButtons;
    QHBoxLayout* turnsRow = ButtonRow(this, turns);
    AddAngleButtons(turns, turnsRow, QString::fromLatin1(TileWidgetName(prefix, "Btn", "Drehung")),
        { -90, -45, 0, 45, 90 }, FIDrehung, &turnButtons);
    // BtnDrehung has five places and the copy checks no bound, so the list of angles above and the
    // array must be changed together.
    std::copy(turnButtons.begin(), turnButtons.end(), BtnDrehung);
    common->addWidget(turns, 0, 2);
    FIFugenbreite = FloatInput(
        this, TileWidgetName(prefix, "FI", "Fugenbreite").constData(), 0, 100, [this](double mm) {
            if (m_tile) {
                // The field works in millimetres and the tile in tenths: 2.5 mm is stored as 25.
                m_tile->JointWidth = MmToTenths(mm);
                TileChanged();
            }
        });
    AddRow(common, 1, QStringLiteral("Fugenbreite:"), FIFugenbreite);
    CBFugenfarbe
        = ColorBox(this, TileWidgetName(prefix, "CB", "Fugenfarbe").constData(), [this](ARGB colour) {
              if (m_tile) {
                  m_tile->JointColor = colour;
                  TileChanged();
              }
          });
    AddRow(common, 2, QStringLiteral("Fugenfarbe:"), CBFugenfarbe);
    // Column 3 holds no widget; as the stretching column it takes the spare width.
    common->setColumnStretch(3, 1);
    page->addLayout(common);
    page->addStretch();
}

// The tile must not be null, as it is read at once. Each shape's loader calls this inside its
// TLoadingScope and after setting m_shape, because a set m_tile tells the handlers that m_shape
// can be used as well.
void TFuellungTilePage::LoadTile(TPatternTileBasic* tile)
{
    m_tile = tile;
    FIDrehung->SetValue(tile->Angle);
    FIFugenbreite->SetValue(TenthsToMm(tile->JointWidth));
    CBFugenfarbe->SetARGB(tile->JointColor);
}

// Last step of an edit on these pages, to be called once the new value is in the tile; called
// earlier, it would renew the drawing from the old value.
void TFuellungTilePage::TileChanged()
{
    if (!m_tile)
        return;
    m_tile->UpdateBrush();
    Changed();
}

// The setter runs only when a tile is loaded, so the shapes' setters can use m_shape without a
// test of their own. Entering 12.5 hands 125 to the setter.
TFloatInput* TFuellungTilePage::LengthInput(const char* name, std::function<void(float)> store)
{
    return FloatInput(this, name, 5, 100, [this, store = std::move(store)](double mm) {
        if (m_tile) {
            store(MmToTenths(mm));
            TileChanged();
        }
    });
}

// Both callbacks ask fill() when they run, not when the box is built, so the box follows the tile
// loaded at that moment. The getters take the address of a member of m_shape, so the first
// callback tests m_tile before calling fill() and gives null when no tile is loaded.
TExpandBox* TFuellungTilePage::TileFillBox(const char* name, std::function<TPatternFill*()> fill,
    std::function<QString()> caption, TMyCheckBox* rotate)
{
    return FillBox(
        this, name, [this, fill] { return m_tile ? fill() : nullptr; },
        [this, fill, caption, rotate](TExpandBox* box) {
            // Fetched once on opening and then held by the window's callbacks, so the edits of
            // this window go to this one fill object.
            TPatternFill* element = fill();
            OpenFillWindow(
                box, element, true, QString(),
                [this, box, element, rotate] {
                    box->update();
                    // Whether the fill can be rotated may have changed with the edit, so the
                    // rotate box is enabled or disabled anew.
                    if (rotate)
                        rotate->setEnabled(element->IsRotatable());
                    // The extra box is copied into Fixed before TileChanged, so that the renewed
                    // drawing already uses it. Without an extra box 1, Fixed keeps its value.
                    if (TCustomCheckBox* rowWise = PatternWindow->ExtInfo(1))
                        element->Fixed = rowWise->Checked();
                    TileChanged();
                },
                [element, caption](TPatternFillWindowAccess& window) {
                    // An empty caption function tests as false and gives the default text. A given
                    // one is called when this callback runs, so its text can depend on the tile's
                    // present state.
                    ShowExtInfo(
                        window, 1, caption ? caption() : QStringLiteral("Reihenweise"), element->Fixed);
                });
        });
}

TMyCheckBox* TFuellungTilePage::RotateBox(const char* name, std::function<TPatternFill*()> fill)
{
    auto* box = new TMyCheckBox(QStringLiteral("um 90° drehen"), this);
    box->setObjectName(QLatin1String(name));
    box->OnClick = [this, box, fill = std::move(fill)](QObject*) {
        // Loading a tile sets this box too; the test keeps such a change from being stored and
        // reported as an edit.
        if (Loading() || !m_tile)
            return;
        fill()->Rotate90 = box->Checked();
        TileChanged();
    };
    return box;
}

// Shows the stored flag even when the fill cannot be rotated; the box is then only disabled and
// Rotate90 stays as it is.
void TFuellungTilePage::LoadRotateBox(TMyCheckBox* box, const TPatternFill& fill)
{
    box->SetChecked(fill.Rotate90);
    box->setEnabled(fill.IsRotatable());
}

// --- Rechtecke ----------------------------------------------------------------------------------

TFuellungTileRechteck::TFuellungTileRechteck(QWidget* parent)
    : TFuellungTilePage(QStringLiteral("TRe"), parent)
{
    setObjectName(QStringLiteral("PageTileRechteck"));
    // The setters look up m_shape when they run; it is still null while this constructor builds
    // the controls.
    FITReKachelBreite = LengthInput("FITReKachelBreite", [this](float v) { m_shape->TileWidth = v; });
    AddRow(Body, 0, QStringLiteral("Kachelbreite:"), FITReKachelBreite);
    FITReKachelHoehe = LengthInput("FITReKachelHoehe", [this](float v) { m_shape->TileHeight = v; });
    AddRow(Body, 1, QStringLiteral("Kachelhöhe:"), FITReKachelHoehe);
    QWidget* offsets = nullptr;
    QHBoxLayout* offsetsRow = ButtonRow(this, offsets);
    // The array points at the member variables, so the loop fills them through *buttons[i]. The
    // position is also the picture index and the stored value: i = 2 makes BtnTReVersatz50, and
    // pressing it stores Offset 2. Names, buttons and the array in the loader must therefore keep
    // the same order.
    TImgSpeedBtn** buttons[4] = { &BtnTReVersatz0, &BtnTReVersatz25, &BtnTReVersatz50, &BtnTReVersatz75 };
    const char* names[4] = { "BtnTReVersatz0", "BtnTReVersatz25", "BtnTReVersatz50", "BtnTReVersatz75" };
    for (uint8_t i = 0; i < 4; ++i) {
        *buttons[i] = GroupButton(offsets, names[i], fuellungglyphs::RowOffsets(), i, 1, [this, i] {
            m_shape->Offset = i;
            TileChanged();
        });
        offsetsRow->addWidget(*buttons[i]);
    }
    AddRow(Body, 2, QStringLiteral("Versatz:"), offsets);
    CBTReFortlaufend = new TMyCheckBox(QStringLiteral("Fortlaufend über mehrere Reihen"), this);
    CBTReFortlaufend->setObjectName(QStringLiteral("CBTReFortlaufend"));
    CBTReFortlaufend->OnClick = [this](QObject*) {
        if (Loading() || !m_shape)
            return;
        m_shape->Continuous = CBTReFortlaufend->Checked();
        TileChanged();
    };
    Body->addWidget(CBTReFortlaufend, 3, 1, 1, 2);
    EBTReKachelFuellung = TileFillBox("EBTReKachelFuellung", [this] { return &m_shape->TileFill; });
    AddRow(Body, 4, QStringLiteral("Kachelfüllung:"), EBTReKachelFuellung);
}

void TFuellungTileRechteck::LoadTileRechteck(TPatternTileRechteck* tile)
{
    // Until the function ends, changes to the controls count as loading, so handlers that test
    // Loading() do not write them back into the tile.
    TLoadingScope loading(*this);
    m_shape = tile;
    LoadTile(tile);
    FITReKachelBreite->SetValue(TenthsToMm(tile->TileWidth));
    FITReKachelHoehe->SetValue(TenthsToMm(tile->TileHeight));
    TImgSpeedBtn* offsets[4] = { BtnTReVersatz0, BtnTReVersatz25, BtnTReVersatz50, BtnTReVersatz75 };
    // The stored number is turned back into a button: Offset 3 presses BtnTReVersatz75. The test
    // keeps the index within the four entries; a larger value presses none.
    if (tile->Offset < 4)
        offsets[tile->Offset]->SetDown(true);
    CBTReFortlaufend->SetChecked(tile->Continuous);
    // The fill box gets its fill through the getter given at construction, so only a repaint is
    // needed here.
    EBTReKachelFuellung->update();
}

// --- Rauten -------------------------------------------------------------------------------------

TFuellungTileRaute::TFuellungTileRaute(QWidget* parent)
    : TFuellungTilePage(QStringLiteral("TRa"), parent)
{
    setObjectName(QStringLiteral("PageTileRaute"));
    FITRaRautenBreite = LengthInput("FITRaRautenBreite", [this](float v) { m_shape->TileWidth = v; });
    AddRow(Body, 0, QStringLiteral("Rautenbreite:"), FITRaRautenBreite);
    FITRaRautenHoehe = LengthInput("FITRaRautenHoehe", [this](float v) { m_shape->TileHeight = v; });
    AddRow(Body, 1, QStringLiteral("Rautenhöhe:"), FITRaRautenHoehe);
    EBTRaRautenFuellung = TileFillBox("EBTRaRautenFuellung", [this] { return &m_shape->TileFill; });
    AddRow(Body, 2, QStringLiteral("Rautenfüllung:"), EBTRaRautenFuellung);
}

void TFuellungTileRaute::LoadTileRaute(TPatternTileRaute* tile)
{
    TLoadingScope loading(*this);
    m_shape = tile;
    LoadTile(tile);
    FITRaRautenBreite->SetValue(TenthsToMm(tile->TileWidth));
    FITRaRautenHoehe->SetValue(TenthsToMm(tile->TileHeight));
    EBTRaRautenFuellung->update();
}

// --- Sechsecke ----------------------------------------------------------------------------------

TFuellungTileSechseck::TFuellungTileSechseck(QWidget* parent)
    : TFuellungTilePage(QStringLiteral("TSe"), parent)
{
    setObjectName(QStringLiteral("PageTileSechseck"));
    FITSeGroesse = LengthInput("FITSeGroesse", [this](float v) { m_shape->TileSize = v; });
    AddRow(Body, 0, QStringLiteral("Sechseckgröße:"), FITSeGroesse);
    QWidget* bases = nullptr;
    QHBoxLayout* basesRow = ButtonRow(this, bases);
    // Two buttons stand for one flag: picture 0 for false, picture 1 for true. The loader picks
    // the button to press by the same flag.
    BtnTSeAufSeite = GroupButton(bases, "BtnTSeAufSeite", fuellungglyphs::HexagonBases(), 0, 1, [this] {
        m_shape->OnPoint = false;
        TileChanged();
    });
    BtnTSeAufSpitze = GroupButton(bases, "BtnTSeAufSpitze", fuellungglyphs::HexagonBases(), 1, 1, [this] {
        m_shape->OnPoint = true;
        TileChanged();
    });
    basesRow->addWidget(BtnTSeAufSeite);
    basesRow->addWidget(BtnTSeAufSpitze);
    AddRow(Body, 1, QStringLiteral("Grundform:"), bases);
    EBTSeFuellung = TileFillBox("EBTSeFuellung", [this] { return &m_shape->TileFill; });
    AddRow(Body, 2, QStringLiteral("Sechseckfüllung:"), EBTSeFuellung);
}

void TFuellungTileSechseck::LoadTileSechseck(TPatternTileSechseck* tile)
{
    TLoadingScope loading(*this);
    m_shape = tile;
    LoadTile(tile);
    FITSeGroesse->SetValue(TenthsToMm(tile->TileSize));
    (tile->OnPoint ? BtnTSeAufSpitze : BtnTSeAufSeite)->SetDown(true);
    EBTSeFuellung->update();
}

// --- Achtecke -----------------------------------------------------------------------------------

TFuellungTileAchteck::TFuellungTileAchteck(QWidget* parent)
    : TFuellungTilePage(QStringLiteral("TAc"), parent)
{
    setObjectName(QStringLiteral("PageTileAchteck"));
    FITAcGroesse = LengthInput("FITAcGroesse", [this](float v) { m_shape->TileSize = v; });
    AddRow(Body, 0, QStringLiteral("Achteckgröße:"), FITAcGroesse);
    QWidget* arrangement = nullptr;
    QHBoxLayout* arrangementRow = ButtonRow(this, arrangement);
    BtnTAcRaute
        = GroupButton(arrangement, "BtnTAcRaute", fuellungglyphs::OctagonArrangements(), 0, 1, [this] {
              m_shape->SquaresUpright = false;
              TileChanged();
          });
    BtnTAcQuadrat
        = GroupButton(arrangement, "BtnTAcQuadrat", fuellungglyphs::OctagonArrangements(), 1, 1, [this] {
              m_shape->SquaresUpright = true;
              TileChanged();
          });
    arrangementRow->addWidget(BtnTAcRaute);
    arrangementRow->addWidget(BtnTAcQuadrat);
    AddRow(Body, 1, QStringLiteral("Anordnung:"), arrangement);
    // This shape has two fills, TileFill for the octagons and SquareFill for the squares, each
    // with a box of its own.
    EBTAcFuellungA = TileFillBox("EBTAcFuellungA", [this] { return &m_shape->TileFill; });
    AddRow(Body, 2, QStringLiteral("Achteckfüllung:"), EBTAcFuellungA);
    EBTAcFuellungQ = TileFillBox("EBTAcFuellungQ", [this] { return &m_shape->SquareFill; });
    AddRow(Body, 3, QStringLiteral("Quadratfüllung:"), EBTAcFuellungQ);
}

void TFuellungTileAchteck::LoadTileAchteck(TPatternTileAchteck* tile)
{
    TLoadingScope loading(*this);
    m_shape = tile;
    LoadTile(tile);
    FITAcGroesse->SetValue(TenthsToMm(tile->TileSize));
    (tile->SquaresUpright ? BtnTAcQuadrat : BtnTAcRaute)->SetDown(true);
    EBTAcFuellungA->update();
    EBTAcFuellungQ->update();
}

// --- Ellenbogenverband --------------------------------------------------------------------------

TFuellungTileEllenbogen::TFuellungTileEllenbogen(QWidget* parent)
    : TFuellungTilePage(QStringLiteral("TEl"), parent)
{
    setObjectName(QStringLiteral("PageTileEllenbogen"));
    FITElLaenge = LengthInput("FITElLaenge", [this](float v) { m_shape->StoneLength = v; });
    AddRow(Body, 0, QStringLiteral("Steinlänge:"), FITElLaenge);
    QWidget* arrangement = nullptr;
    QHBoxLayout* arrangementRow = ButtonRow(this, arrangement);
    BtnTElNormal
        = GroupButton(arrangement, "BtnTElNormal", fuellungglyphs::ElbowArrangements(), 0, 1, [this] {
              m_shape->Mirrored = false;
              TileChanged();
          });
    BtnTElGespiegelt
        = GroupButton(arrangement, "BtnTElGespiegelt", fuellungglyphs::ElbowArrangements(), 1, 1, [this] {
              m_shape->Mirrored = true;
              TileChanged();
          });
    arrangementRow->addWidget(BtnTElNormal);
    arrangementRow->addWidget(BtnTElGespiegelt);
    AddRow(Body, 1, QStringLiteral("Anordnung:"), arrangement);
    EBTElFuellungH = TileFillBox("EBTElFuellungH", [this] { return &m_shape->FillH; });
    AddRow(Body, 2, QStringLiteral("Füllung Stein H:"), EBTElFuellungH);
    // Made before the fill box of stone V, which needs this pointer to enable or disable it after
    // an edit.
    CBTElKippenV = RotateBox("CBTElKippenV", [this] { return &m_shape->FillV; });
    // The empty braces keep the default caption, so that the rotate box can be given as the last
    // argument.
    EBTElFuellungV = TileFillBox(
        "EBTElFuellungV", [this] { return &m_shape->FillV; }, {}, CBTElKippenV);
    AddRow(Body, 3, QStringLiteral("Füllung Stein V:"), EBTElFuellungV);
    Body->addWidget(CBTElKippenV, 3, 2);
}

void TFuellungTileEllenbogen::LoadTileEllenbogen(TPatternTileEllenbogen* tile)
{
    TLoadingScope loading(*this);
    m_shape = tile;
    LoadTile(tile);
    FITElLaenge->SetValue(TenthsToMm(tile->StoneLength));
    (tile->Mirrored ? BtnTElGespiegelt : BtnTElNormal)->SetDown(true);
    LoadRotateBox(CBTElKippenV, tile->FillV);
    EBTElFuellungH->update();
    EBTElFuellungV->update();
}

// --- Parkettverband -----------------------------------------------------------------------------

TFuellungTileParkett::TFuellungTileParkett(QWidget* parent)
    : TFuellungTilePage(QStringLiteral("TPa"), parent)
{
    setObjectName(QStringLiteral("PageTileParkett"));
    FITPaLaenge = LengthInput("FITPaLaenge", [this](float v) { m_shape->StoneLength = v; });
    AddRow(Body, 0, QStringLiteral("Steinlänge:"), FITPaLaenge);
    QWidget* arrangement = nullptr;
    QHBoxLayout* arrangementRow = ButtonRow(this, arrangement);
    BtnTPaHHVV = GroupButton(arrangement, "BtnTPaHHVV", fuellungglyphs::ParkettArrangements(), 0, 1, [this] {
        m_shape->Arrangement = 0;
        TileChanged();
    });
    BtnTPaVVHH = GroupButton(arrangement, "BtnTPaVVHH", fuellungglyphs::ParkettArrangements(), 1, 1, [this] {
        m_shape->Arrangement = 1;
        TileChanged();
    });
    arrangementRow->addWidget(BtnTPaHHVV);
    arrangementRow->addWidget(BtnTPaVVHH);
    AddRow(Body, 1, QStringLiteral("Anordnung:"), arrangement);
    QWidget* offsets = nullptr;
    QHBoxLayout* offsetsRow = ButtonRow(this, offsets);
    TImgSpeedBtn** buttons[5] = { &BtnTPaVersatzOhne, &BtnTPaVersatzRechts, &BtnTPaVersatzLinks,
        &BtnTPaVersatzUnten, &BtnTPaVersatzOben };
    const char* names[5] = { "BtnTPaVersatzOhne", "BtnTPaVersatzRechts", "BtnTPaVersatzLinks",
        "BtnTPaVersatzUnten", "BtnTPaVersatzOben" };
    for (uint8_t i = 0; i < 5; ++i) {
        *buttons[i] = GroupButton(offsets, names[i], fuellungglyphs::ParkettOffsets(), i, 2, [this, i] {
            // The offset is written through SetOffset and read back through GetOffset, while
            // Arrangement is a plain field. The button's position is the value: i = 3 is
            // BtnTPaVersatzUnten and calls SetOffset(3).
            m_shape->SetOffset(i);
            TileChanged();
        });
        offsetsRow->addWidget(*buttons[i]);
    }
    AddRow(Body, 2, QStringLiteral("Versatz:"), offsets);

    // Evaluated when a fill window is set up, so the caption follows what IsRowWise() gives then;
    // at construction m_shape is still null.
    auto caption = [this] { return ParkettRowCaption(m_shape->IsRowWise()); };
    CBTPaKippenV1 = RotateBox("CBTPaKippenV1", [this] { return &m_shape->FillV1; });
    CBTPaKippenV2 = RotateBox("CBTPaKippenV2", [this] { return &m_shape->FillV2; });
    EBTPaFuellungH1 = TileFillBox(
        "EBTPaFuellungH1", [this] { return &m_shape->FillH1; }, caption);
    EBTPaFuellungH2 = TileFillBox(
        "EBTPaFuellungH2", [this] { return &m_shape->FillH2; }, caption);
    EBTPaFuellungV1 = TileFillBox(
        "EBTPaFuellungV1", [this] { return &m_shape->FillV1; }, caption, CBTPaKippenV1);
    EBTPaFuellungV2 = TileFillBox(
        "EBTPaFuellungV2", [this] { return &m_shape->FillV2; }, caption, CBTPaKippenV2);
    // The order H1, H2, V1, V2 must match the pictures in ParkettStones, as i picks both. Rows 0
    // to 2 are taken, so stone i goes to row 3 + i: V1 has i = 2 and lands in row 5.
    TExpandBox* boxes[4] = { EBTPaFuellungH1, EBTPaFuellungH2, EBTPaFuellungV1, EBTPaFuellungV2 };
    for (int i = 0; i < 4; ++i) {
        // The stone the box fills, shown on a disabled button.
        auto* stone = new TImgSpeedBtn(this);
        stone->SetEnabledImages(fuellungglyphs::ParkettStones());
        // The button stays disabled, so the disabled set needs the same pictures as the enabled
        // one.
        stone->SetDisabledImages(fuellungglyphs::ParkettStones());
        stone->SetEnabledIndex(i);
        stone->SetDisabledIndex(i);
        stone->setFixedSize(28, 28);
        stone->setEnabled(false);
        Body->addWidget(new QLabel(QStringLiteral("Füllung Stein"), this), 3 + i, 0);
        auto* cell = new QHBoxLayout;
        cell->addWidget(stone);
        cell->addWidget(boxes[i]);
        Body->addLayout(cell, 3 + i, 1, Qt::AlignLeft);
    }
    // Rows 5 and 6 are those of V1 and V2 from the loop above; the numbers must change along with
    // it.
    Body->addWidget(CBTPaKippenV1, 5, 2);
    Body->addWidget(CBTPaKippenV2, 6, 2);
}

// Arrangement 1 presses BtnTPaVVHH; 0 and other values press BtnTPaHHVV.
void TFuellungTileParkett::LoadTileParkett(TPatternTileParkett* tile)
{
    TLoadingScope loading(*this);
    m_shape = tile;
    LoadTile(tile);
    FITPaLaenge->SetValue(TenthsToMm(tile->StoneLength));
    (tile->Arrangement == 1 ? BtnTPaVVHH : BtnTPaHHVV)->SetDown(true);
    TImgSpeedBtn* offsets[5] = { BtnTPaVersatzOhne, BtnTPaVersatzRechts, BtnTPaVersatzLinks,
        BtnTPaVersatzUnten, BtnTPaVersatzOben };
    // Guards the array of five: an offset of 5 or more presses no button.
    if (tile->GetOffset() < 5)
        offsets[tile->GetOffset()]->SetDown(true);
    LoadRotateBox(CBTPaKippenV1, tile->FillV1);
    LoadRotateBox(CBTPaKippenV2, tile->FillV2);
    for (TExpandBox* box : { EBTPaFuellungH1, EBTPaFuellungH2, EBTPaFuellungV1, EBTPaFuellungV2 })
        box->update();
}
