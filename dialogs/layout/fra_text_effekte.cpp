#include "dialogs/layout/fra_text_effekte.h"

#include "base/colour_names.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/anchor_core.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_schatten.h"
#include "dialogs/layout/fra_tanzende_zeichen.h"
#include "dialogs/layout/fra_text_lists.h"
#include "document/schrift_info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TDataComboBox* BrightnessBox(QWidget* parent, const char* name)
{
    auto* box = new TDataComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetStyle(csDropDownList);
    QList<QPair<QString, int>> choices;
    FillBrightnessFilterList(choices);
    for (const auto& [text, value] : choices)
        box->Items().AddObject(text, value);
    return box;
}

// A colour cell of a list grid: white ground, a frame in the highlight colour when selected
// (else the grid's colour), a white frame inside it, then the colour.
void DrawColorCell(QPainter& painter, const QRect& rect, bool selected, ARGB color, const QPalette& palette)
{
    painter.fillRect(rect.adjusted(-1, -1, 1, 1), Qt::white);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base), 2));
    const QRect outer = rect.adjusted(3, 3, -3, -3);
    painter.drawRect(QRectF(outer).adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 2));
    const QRect inner = outer.adjusted(2, 2, -2, -2);
    painter.drawRect(QRectF(inner).adjusted(1, 1, -1, -1));
    painter.fillRect(inner.adjusted(1, 1, -1, -1),
        QColor::fromRgba(color).isValid() ? QColor::fromRgba(color) : QColor(Qt::transparent));
}

bool AskColor(ARGB& value, uint8_t range, bool grey)
{
    TColor color = RandomColorOfBrightness(range, grey);
    uint8_t alpha = 255;
    if (!ExecuteColorOpacityDialog(color, alpha))
        return false;
    value = ColorToARGBAlpha(alpha, color);
    return true;
}

} // namespace

TSchriftEffekteEnabling SchriftEffekteEnabling(
    uint8_t effect, uint8_t outline, uint8_t fill, uint8_t background)
{
    TSchriftEffekteEnabling e;
    e.Schatten = effect == teShadow;
    e.Relief = effect == teRelief || effect == teEngraved;
    e.Extruiert = effect == teExtruded;
    e.Gluehen = effect == teGlow;
    e.Weitere = effect >= teShadow && effect <= teExtruded;
    e.Abgerundet = outline != tolNone;
    e.Linie1 = outline == tolSingle || outline == tolDouble || outline == tolMultiColor;
    e.FarbeUl1 = outline == tolSingle || outline == tolDouble;
    e.Linie2 = outline == tolDouble;
    e.GluehLinie = outline == tolGlowing;
    e.MehrfLinie = outline == tolMultiColor;
    e.Fuellung = fill == tfAreaFill;
    e.MehrfFuellung = fill == tfMultiColor;
    e.HGGluehen = background == tbGlow;
    e.HGOversized = background == tbOversize;
    e.HGPolygon = background == tbPlate;
    return e;
}

int PlateSizePage(uint8_t plateForm)
{
    switch (plateForm) {
    case 1:
    case 2:
    case 3:
        return plateForm;
    case 5:
        return 4;
    default:
        return 0;
    }
}

TFraSchriftEffekte::TFraSchriftEffekte(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraSchriftEffekte"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    column->addWidget(PageControl);
    const std::array<const char*, 5> captions
        = { "Effekte", "Umrisslinien", "Füllung", "Texthintergrund", "Tanzende Zeichen" };
    FraTanzende = new TFraTanzendeZeichen(TextEffectsLook);
    for (int page = 0; page < 5; ++page) {
        Pages[size_t(page)] = page == tpTanzend ? FraTanzende : new QWidget;
        PageControl->addTab(Pages[size_t(page)], QString::fromUtf8(captions[size_t(page)]));
    }
    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));
    BuildEffekte();
    BuildUmriss();
    BuildFuellung();
    BuildHintergrund();
    BuildTanzend();
    BuildLists();
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageChange(); });
    PageControl->setCurrentIndex(0);
    ::SetHelpContext(this, SchriftEffektePageHelp[0]);
    UpdateEnabling();
}

TFraSchriftEffekte::~TFraSchriftEffekte() = default;

TListEditorBase& TFraSchriftEffekte::MULColors() const
{
    return *m_mulColors;
}
TListEditorBase& TFraSchriftEffekte::MFFColors() const
{
    return *m_mffColors;
}

TFloatInput* TFraSchriftEffekte::Input(QWidget* parent, const char* name, double min, double max, double step,
    int decimals, REAL TSchriftInfo::*field, double scale, bool respectLoading)
{
    auto* input = NewFloatInput(parent, name, min, max, step, decimals);
    input->SetShowScrollbar(false);
    input->setFixedWidth(75);
    input->OnChangeText = [this](QObject*) {
        if (OnValueTextChange)
            OnValueTextChange(this);
    };
    input->OnRangeError = [this](QObject*, const QString& minText, const QString& maxText, const QString&) {
        MsgRangeError->RunFmt(minText, maxText);
    };
    if (field)
        BindInput(input, field, scale, respectLoading);
    return input;
}

void TFraSchriftEffekte::BindInput(
    TFloatInput* input, REAL TSchriftInfo::*field, double scale, bool respectLoading)
{
    m_inputs.append({ input, field, scale });
    input->OnChangeValue = [this, input, field, scale, respectLoading](QObject*) {
        if (!m_info || (respectLoading && Loading()))
            return;
        // Millimetres are stored in tenths, rounded as everywhere; percentages as fractions.
        m_info->*field = scale == 10 ? MmToTenths(input->Value()) : REAL(input->Value() * scale);
        Changed();
    };
}

TOskColorBox* TFraSchriftEffekte::ColorBox(QWidget* parent, const char* name, ARGB TSchriftInfo::*field)
{
    auto* box = new TOskColorBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSize(90, TOskColorBox::BoxHeight);
    box->OnBtnClick = [this](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        if (!Loading())
            PickColorWithOpacity(nullptr, color, alpha, changed);
    };
    if (field) {
        m_colors.append({ box, field });
        box->OnChanged = [this, box, field](QObject*) {
            if (!m_info)
                return;
            m_info->*field = box->GetARGB();
            Changed();
        };
    }
    return box;
}

// ---- pages --------------------------------------------------------------------------------

void TFraSchriftEffekte::BuildEffekte()
{
    QWidget* page = Pages[tpEffekte];
    auto* grid = new QGridLayout(page);
    const std::array<std::pair<const char*, const char*>, 6> radios
        = { { { "RBOhneEffekt", "Ohne" }, { "RBSchatten", "Schattiert:" }, { "RBRelief", "Relief:" },
            { "RBGravur", "Gravur:" }, { "RBExtruiert", "Extruiert:" }, { "RBGluehen", "Glühen:" } } };
    for (uint8_t kind = 0; kind < 6; ++kind) {
        auto* radio = Radio(page, radios[kind].first, radios[kind].second);
        radio->OnClick = [this, kind, radio](QObject*) {
            if (radio->Checked())
                EffektClick(kind);
        };
        RBEffekt[kind] = radio;
        grid->addWidget(radio, kind, 0, Qt::AlignTop);
    }
    auto strength = [this](TOskPanel* panel, QGridLayout* row, const char* name, REAL TSchriftInfo::*field) {
        row->addWidget(Label(panel, "Stärke:"), 0, 0);
        TFloatInput* input = Input(panel, name, 0.1, 6.0, 0.1, 1, field, 10, false);
        row->addWidget(input, 0, 1);
        row->addWidget(Label(panel, "mm"), 0, 2);
        return input;
    };
    auto panel = [page](const char* name) {
        TOskPanel* made = PlainPanel(page, name);
        auto* layout = new QGridLayout(made);
        layout->setContentsMargins(0, 0, 0, 0);
        return std::make_pair(made, layout);
    };
    auto [schatten, schattenRow] = panel("PnSchatten");
    PnSchatten = schatten;
    FISchatten = strength(PnSchatten, schattenRow, "FISchatten", &TSchriftInfo::ShadowSize);
    CBSchatten = ColorBox(PnSchatten, "CBSchatten", &TSchriftInfo::ShadowColor);
    schattenRow->addWidget(CBSchatten, 0, 3);
    schattenRow->setColumnStretch(4, 1);
    grid->addWidget(PnSchatten, 1, 1);

    auto [relief, reliefRow] = panel("PnRelief");
    PnRelief = relief;
    FIRelief = strength(PnRelief, reliefRow, "FIRelief", &TSchriftInfo::ReliefSize);
    CBReliefHell = ColorBox(PnRelief, "CBReliefHell", &TSchriftInfo::ReliefLightColor);
    CBReliefDunkel = ColorBox(PnRelief, "CBReliefDunkel", &TSchriftInfo::ReliefDarkColor);
    reliefRow->addWidget(Label(PnRelief, "\"Helle\" Farbe"), 0, 3);
    reliefRow->addWidget(CBReliefHell, 0, 4);
    reliefRow->addWidget(Label(PnRelief, "\"Dunkle\" Farbe"), 1, 3);
    reliefRow->addWidget(CBReliefDunkel, 1, 4);
    reliefRow->setColumnStretch(5, 1);
    grid->addWidget(PnRelief, 2, 1, 2, 1);

    auto [extruiert, extruiertRow] = panel("PnExtruiert");
    PnExtruiert = extruiert;
    FIExtruiert = strength(PnExtruiert, extruiertRow, "FIExtruiert", &TSchriftInfo::ExtrudeDepth);
    CBExtruiert = ColorBox(PnExtruiert, "CBExtruiert", &TSchriftInfo::ExtrudeColor);
    extruiertRow->addWidget(CBExtruiert, 0, 3);
    extruiertRow->setColumnStretch(4, 1);
    grid->addWidget(PnExtruiert, 4, 1);

    auto [gluehen, gluehenRow] = panel("PnGluehen");
    PnGluehen = gluehen;
    FIGluehen = strength(PnGluehen, gluehenRow, "FIGluehen", &TSchriftInfo::GlowSize);
    CBGluehen = ColorBox(PnGluehen, "CBGluehen", &TSchriftInfo::GlowColor);
    gluehenRow->addWidget(CBGluehen, 0, 3);
    gluehenRow->setColumnStretch(4, 1);
    grid->addWidget(PnGluehen, 5, 1);

    GBWeitere = new TOskGroupBox(QStringLiteral("Weitere Angaben:"), page);
    GBWeitere->setObjectName(QStringLiteral("GBWeitere"));
    grid->addWidget(GBWeitere, 6, 0, 1, 2);
    auto* weitere = new QHBoxLayout(GBWeitere);
    weitere->addWidget(Label(GBWeitere, "Effekt-Richtung:"));
    const std::array<std::pair<const char*, const char*>, 4> buttons
        = { { { "BtnRichtungUR", "Schatten unten-rechts" }, { "BtnRichtungUL", "Schatten unten-links" },
            { "BtnRichtungOL", "Schatten oben-links" }, { "BtnRichtungOR", "Schatten oben-rechts" } } };
    for (uint8_t direction = 0; direction < 4; ++direction) {
        auto* button = new TImgSpeedBtn(GBWeitere);
        button->setObjectName(QLatin1String(buttons[direction].first));
        button->setToolTip(QString::fromUtf8(buttons[direction].second));
        button->SetGroupIndex(1);
        button->SetEnabledImages(&ShadowDirectionImages());
        button->SetEnabledIndex(direction);
        button->setFixedSize(25, 25);
        button->OnClick = [this, direction](QObject*) { DirectionClick(direction); };
        BtnRichtung[direction] = button;
        weitere->addWidget(button);
    }
    weitere->addSpacing(20);
    CBHarterRand = new TMultilineCheckBox(QStringLiteral("Harter Rand"), GBWeitere);
    CBHarterRand->setObjectName(QStringLiteral("CBHarterRand"));
    CBHarterRand->OnClick = [this](QObject*) {
        if (Loading() || !m_info)
            return;
        m_info->SoftEdge = !CBHarterRand->Checked();
        Changed();
    };
    weitere->addWidget(CBHarterRand);
    weitere->addStretch();
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 1);
}

void TFraSchriftEffekte::BuildUmriss()
{
    QWidget* page = Pages[tpUmriss];
    auto* grid = new QGridLayout(page);
    const std::array<std::pair<const char*, const char*>, 5> radios
        = { { { "RBOhneUmriss", "Ohne" }, { "RBEinfLinie", "Einfarbige Linie" },
            { "RBDoppelLinie", "Doppelte Linie" }, { "RBGluehLinie", "Glühende Linie" },
            { "RBMehrfLinie", "Einfache Linie,  unterschiedliche Farben:" } } };
    for (uint8_t kind = 0; kind < 5; ++kind) {
        auto* radio = Radio(page, radios[kind].first, radios[kind].second);
        radio->OnClick = [this, kind, radio](QObject*) {
            if (radio->Checked())
                UmrissClick(kind);
        };
        RBUmriss[kind] = radio;
    }
    CBAbgerundet = CheckBox(page, "CBAbgerundet", "Linien werden abgerundet");
    CBAbgerundet->OnClick = [this](QObject*) {
        if (Loading() || !m_info)
            return;
        m_info->RoundJoins = CBAbgerundet->Checked();
        Changed();
    };
    auto line = [this, page](const char* name, const char* caption, const char* inputName,
                    REAL TSchriftInfo::*width, const char* boxName, ARGB TSchriftInfo::*color,
                    TFloatInput*& input, TOskColorBox*& box) {
        TOskPanel* panel = PlainPanel(page, name);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = Label(panel, caption);
        label->setMinimumWidth(80);
        row->addWidget(label);
        row->addWidget(Label(panel, "Stärke:"));
        input = Input(panel, inputName, 0.1, 6.0, 0.1, 1, width, 10, false);
        row->addWidget(input);
        row->addWidget(Label(panel, "mm"));
        box = ColorBox(panel, boxName, color);
        row->addWidget(box);
        row->addStretch();
        return panel;
    };
    PnLinie1 = line("PnLinie1", "Äußere Linie:", "FIBreiteUL1", &TSchriftInfo::OutlineWidth, "CBFarbeUl1",
        &TSchriftInfo::OutlineColor, FIBreiteUL1, CBFarbeUl1);
    PnLinie2 = line("PnLinie2", "Innere Linie:", "FIBreiteUL2", &TSchriftInfo::InnerOutlineWidth,
        "CBFarbeUL2", &TSchriftInfo::InnerOutlineColor, FIBreiteUL2, CBFarbeUL2);
    // The outer colour counts only for single and double lines, also when the panel comes back.
    PnLinie1->OnChange = [this](QObject*) {
        const uint8_t kind = m_info ? m_info->OutlineKind : uint8_t(tolNone);
        CBFarbeUl1->SetEnabled(PnLinie1->Enabled() && (kind == tolSingle || kind == tolDouble));
    };

    PnGluehLinie = PlainPanel(page, "PnGluehLinie");
    auto* glow = new QGridLayout(PnGluehLinie);
    glow->setContentsMargins(0, 0, 0, 0);
    glow->addWidget(Label(PnGluehLinie, "Linie:"), 0, 0);
    glow->addWidget(Label(PnGluehLinie, "Stärke:"), 0, 1);
    FIBreiteGL1
        = Input(PnGluehLinie, "FIBreiteGL1", 0.1, 6.0, 0.1, 1, &TSchriftInfo::GlowLineWidth, 10, false);
    glow->addWidget(FIBreiteGL1, 0, 2);
    glow->addWidget(Label(PnGluehLinie, "mm"), 0, 3);
    CBFarbeGL1 = ColorBox(PnGluehLinie, "CBFarbeGL1", &TSchriftInfo::GlowLineColor);
    glow->addWidget(CBFarbeGL1, 0, 4);
    glow->addWidget(Label(PnGluehLinie, "Glüheffekt:"), 1, 0);
    glow->addWidget(Label(PnGluehLinie, "Stärke:"), 1, 1);
    FIBreiteGL2
        = Input(PnGluehLinie, "FIBreiteGL2", 0.1, 6.0, 0.1, 1, &TSchriftInfo::GlowLineHaloWidth, 10, false);
    glow->addWidget(FIBreiteGL2, 1, 2);
    glow->addWidget(Label(PnGluehLinie, "mm"), 1, 3);
    CBFarbeGL2 = ColorBox(PnGluehLinie, "CBFarbeGL2", &TSchriftInfo::GlowLineHaloColor);
    glow->addWidget(CBFarbeGL2, 1, 4);
    glow->setColumnStretch(5, 1);

    PnMehrfLinie = PlainPanel(page, "PnMehrfLinie");

    grid->addWidget(RBUmriss[0], 0, 0);
    grid->addWidget(CBAbgerundet, 0, 1, Qt::AlignRight);
    grid->addWidget(RBUmriss[1], 1, 0);
    grid->addWidget(RBUmriss[2], 2, 0);
    grid->addWidget(PnLinie1, 1, 1);
    grid->addWidget(PnLinie2, 2, 1);
    grid->addWidget(RBUmriss[3], 3, 0, Qt::AlignTop);
    grid->addWidget(PnGluehLinie, 3, 1);
    grid->addWidget(RBUmriss[4], 4, 0, 1, 2);
    grid->addWidget(PnMehrfLinie, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
}

void TFraSchriftEffekte::BuildFuellung()
{
    QWidget* page = Pages[tpFuellung];
    auto* grid = new QGridLayout(page);
    const std::array<std::pair<const char*, const char*>, 6> radios
        = { { { "RBMaske", "Feldhintergrund" }, { "RBHintergrund", "Feldfüllung" },
            { "RBOhneFuellung", "Ohne" }, { "RBSchriftfarbe", "Schriftfarbe" }, { "RBFuellung", "Füllung:" },
            { "RBMehrfarbig", "Mehrfarbig:" } } };
    for (uint8_t kind = 0; kind < 6; ++kind) {
        auto* radio = Radio(page, radios[kind].first, radios[kind].second);
        radio->OnClick = [this, kind, radio](QObject*) {
            if (radio->Checked())
                FuellungClick(kind);
        };
        RBFuellungArt[kind] = radio;
    }
    // The kinds as they read best: the letters' own colour first.
    grid->addWidget(RBFuellungArt[tfFontColor], 0, 0);
    grid->addWidget(RBFuellungArt[tfNone], 1, 0);
    grid->addWidget(RBFuellungArt[tfFieldBackground], 2, 0);
    grid->addWidget(RBFuellungArt[tfFieldFill], 3, 0);
    grid->addWidget(RBFuellungArt[tfAreaFill], 4, 0, Qt::AlignTop);
    PnFuellung = PlainPanel(page, "PnFuellung");
    PnFuellung->setMinimumHeight(90);
    auto* fill = new QVBoxLayout(PnFuellung);
    fill->setContentsMargins(0, 0, 0, 0);
    FraFuellung = new TFraFuellung3(PnFuellung);
    FraFuellung->setObjectName(QStringLiteral("FraFuellung"));
    // The fill kind decides whether the letters are filled: the letter fill has no switch of its own.
    FraFuellung->CPFuellung->CheckBox()->hide();
    FraFuellung->CPFuellung->SetCaption(QString());
    FraFuellung->OnChange = [this](QObject*) {
        if (!Loading() && m_info)
            Changed();
    };
    fill->addWidget(FraFuellung);
    grid->addWidget(PnFuellung, 4, 1);
    grid->addWidget(RBFuellungArt[tfMultiColor], 5, 0, 1, 2);
    PnMehrfFuellung = PlainPanel(page, "PnMehrfFuellung");
    grid->addWidget(PnMehrfFuellung, 6, 0, 1, 2);

    CBRotFuellung = new TDataComboBox(page);
    CBRotFuellung->setObjectName(QStringLiteral("CBRotFuellung"));
    CBRotFuellung->SetStyle(csDropDownList);
    const std::array<const char*, 4> rotations
        = { "Die Füllung wird nicht gedreht", "Die Füllung hat die gleiche Drehung wie das Feld",
              "Die Füllung hat die gleiche Drehung wie der Text",
              "Jedes Zeichen wird einzeln gefüllt und entsprechend gedreht" };
    for (int value = 0; value < 4; ++value)
        CBRotFuellung->Items().AddObject(QString::fromUtf8(rotations[size_t(value)]), value);
    CBRotFuellung->OnChange = [this](QObject*) {
        if (Loading() || !m_info)
            return;
        m_info->FillRotation = uint8_t(CBRotFuellung->GetValue());
        Changed();
    };
    auto* rotation = new QLabel(QStringLiteral("Drehung der Füllung:"), page);
    rotation->setBuddy(CBRotFuellung);
    grid->addWidget(rotation, 7, 0, 1, 2);
    grid->addWidget(CBRotFuellung, 8, 0, 1, 2);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(1, 1);
}

void TFraSchriftEffekte::BuildHintergrund()
{
    QWidget* page = Pages[tpHintergrund];
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label(page, "(Alle Angaben relativ zur aktuellen Schriftgröße)"), 0, 0, 1, 2);
    const std::array<std::pair<const char*, const char*>, 4> radios = { { { "RBHGOhne", "Ohne" },
        { "RBHGGluehen", "Glühen:" }, { "RBHGOversized", "Übergröße:" }, { "RBHGPolygon", "Fläche:" } } };
    for (uint8_t kind = 0; kind < 4; ++kind) {
        auto* radio = Radio(page, radios[kind].first, radios[kind].second);
        radio->OnClick = [this, kind, radio](QObject*) {
            if (radio->Checked())
                HintergrundClick(kind);
        };
        RBHintergrund[kind] = radio;
        grid->addWidget(radio, kind + 1, 0, Qt::AlignTop);
    }
    auto percent = [this](QWidget* parent, const char* name, double min, REAL TSchriftInfo::*field) {
        return Input(parent, name, min, 100, 1, 0, field, 0.01, false);
    };
    auto relative
        = [this, page, percent](const char* name, const char* inputName, REAL TSchriftInfo::*field,
              const char* boxName, ARGB TSchriftInfo::*color, TFloatInput*& input, TOskColorBox*& box) {
              TOskPanel* panel = PlainPanel(page, name);
              auto* row = new QHBoxLayout(panel);
              row->setContentsMargins(0, 0, 0, 0);
              row->addWidget(Label(panel, "Rel. Stärke:"));
              input = percent(panel, inputName, 1, field);
              row->addWidget(input);
              row->addWidget(Label(panel, "%"));
              box = ColorBox(panel, boxName, color);
              row->addWidget(box);
              row->addStretch();
              return panel;
          };
    PnHGGluehen = relative("PnHGGluehen", "FIHGGluehen", &TSchriftInfo::BackGlowSize, "CBHGGluehen",
        &TSchriftInfo::BackGlowColor, FIHGGluehen, CBHGGluehen);
    PnHGOversized = relative("PnHGOversized", "FIHGOversized", &TSchriftInfo::OversizeSize, "CBHGOversized",
        &TSchriftInfo::OversizeColor, FIHGOversized, CBHGOversized);
    grid->addWidget(PnHGGluehen, 2, 1);
    grid->addWidget(PnHGOversized, 3, 1);

    PnHGPolygon = PlainPanel(page, "PnHGPolygon");
    grid->addWidget(PnHGPolygon, 4, 1);
    auto* plate = new QGridLayout(PnHGPolygon);
    plate->setContentsMargins(0, 0, 0, 0);
    plate->addWidget(Label(PnHGPolygon, "Form:"), 0, 0);
    CBHGPolygonForm = new TDataComboBox(PnHGPolygon);
    CBHGPolygonForm->setObjectName(QStringLiteral("CBHGPolygonForm"));
    CBHGPolygonForm->SetStyle(csDropDownList);
    CBHGPolygonForm->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBHGPolygonForm->setMinimumContentsLength(22);
    const std::array<const char*, 6> forms = { "Normales Rechteck", "Abgerundetes Rechteck",
        "Rechteck mit abgeflachten Ecken", "Sechseck, die vertikalen Seiten laufen spitz zusammen",
        "Oval, die vertikalen Seiten sind halbrund", "Seiten links und rechts sind Rundungen" };
    for (int value = 0; value < 6; ++value)
        CBHGPolygonForm->Items().AddObject(QString::fromUtf8(forms[size_t(value)]), value);
    CBHGPolygonForm->OnChange = [this](QObject*) { PlateFormChange(); };
    plate->addWidget(CBHGPolygonForm, 0, 1, 1, 3);
    CBHGPolygon = ColorBox(PnHGPolygon, "CBHGPolygon", &TSchriftInfo::PlateColor);
    plate->addWidget(CBHGPolygon, 0, 4);
    auto row
        = [this, plate, percent](int at, const char* caption, const char* name, REAL TSchriftInfo::*field) {
              plate->addWidget(Label(PnHGPolygon, caption), at, 0);
              TFloatInput* input = percent(PnHGPolygon, name, 0, field);
              plate->addWidget(input, at, 1);
              plate->addWidget(Label(PnHGPolygon, "%"), at, 2);
              return input;
          };
    FIHGPolySizeX = row(1, "Horizontaler Überstand:", "FIHGPolySizeX", &TSchriftInfo::PlateOverhangX);
    FIHGPolySizeY = row(2, "Vertikaler Überstand:", "FIHGPolySizeY", &TSchriftInfo::PlateOverhangY);
    FIHGPolyVerlauf = row(3, "Verlaufsbreite:", "FIHGPolyVerlauf", &TSchriftInfo::PlateGradientWidth);
    PCPolySize = new QStackedWidget(PnHGPolygon);
    PCPolySize->setObjectName(QStringLiteral("PCPolySize"));
    PCPolySize->addWidget(new QWidget);
    auto sizePage = [this, percent](const char* caption, const char* name, double min,
                        REAL TSchriftInfo::*field, const char* unit) {
        auto* sheet = new QWidget;
        auto* line = new QHBoxLayout(sheet);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(Label(sheet, caption));
        TFloatInput* input = percent(sheet, name, min, field);
        line->addWidget(input);
        line->addWidget(Label(sheet, unit));
        line->addStretch();
        PCPolySize->addWidget(sheet);
        return input;
    };
    FIHGRoundSize = sizePage("Größe der Rundung:", "FIHGRoundSize", 1, &TSchriftInfo::PlateRoundSize,
        "% der kleinsten Flächenseite");
    FIHGLevelSize = sizePage("Größe der Abflachung:", "FIHGLevelSize", 1, &TSchriftInfo::PlateBevelSize,
        "% der kleinsten Seitenlänge");
    FIHGHexaSize = sizePage(
        "Größe der Ausbuchtung:", "FIHGHexaSize", 1, &TSchriftInfo::PlateHexSize, "% der halben Formhöhe");
    FIHGBulgeSize = sizePage(
        "Größe der Ausbuchtung:", "FIHGBulgeSize", 5, &TSchriftInfo::PlateBulgeSize, "% zur Flächenhöhe");
    plate->addWidget(PCPolySize, 4, 0, 1, 5);
    CBHGPolyKomplett
        = CheckBox(PnHGPolygon, "CBHGPolyKomplett", "Fläche umfasst den kompletten (mehrzeiligen)Text");
    CBHGPolyKomplett->OnClick = [this](QObject*) {
        if (Loading() || !m_info)
            return;
        m_info->PlateCoversAllLines = CBHGPolyKomplett->Checked();
        Changed();
    };
    plate->addWidget(CBHGPolyKomplett, 5, 0, 1, 5);
    plate->setColumnStretch(5, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
}

void TFraSchriftEffekte::BuildTanzend()
{
    TFraTanzendeZeichen* page = FraTanzende;
    page->Editable = [this] { return !Loading() && m_info; };
    page->OnValueTextChange = [this](QObject*) {
        if (OnValueTextChange)
            OnValueTextChange(this);
    };
    page->OnRangeError
        = [this](const QString& minText, const QString& maxText) { MsgRangeError->RunFmt(minText, maxText); };
    page->OnTickChange = [this](bool turns, bool on) {
        (turns ? m_info->RotateEachChar : m_info->OffsetEachChar) = on;
        Changed();
    };
    BindInput(page->FIMaxRotate, &TSchriftInfo::MaxRandomRotation, 1, true);
    BindInput(page->FIMaxOffsetX, &TSchriftInfo::MaxRandomOffsetX, 1, true);
    BindInput(page->FIMaxOffsetY, &TSchriftInfo::MaxRandomOffsetY, 1, true);
    auto charCount = [this] { return OnGetCharCount ? OnGetCharCount(this) : 4; };
    TListEditor<REAL>& turns = page->Rotates();
    turns.CharCount = charCount;
    turns.OnChange = [this] { Changed(); };
    turns.MakeRandom = [this] { return m_info ? REAL(RandomWithin(m_info->MaxRandomRotation)) : REAL(0); };
    TListEditor<TGPPointF>& shifts = page->Offsets();
    shifts.CharCount = charCount;
    shifts.OnChange = [this] { Changed(); };
    shifts.MakeRandom = [this] {
        if (!m_info)
            return TGPPointF();
        const auto x = REAL(RandomWithin(m_info->MaxRandomOffsetX));
        const auto y = REAL(RandomWithin(m_info->MaxRandomOffsetY));
        return TGPPointF(x, y);
    };
}

void TFraSchriftEffekte::BuildLists()
{
    // Grid, current value and buttons of one list, laid out in its panel.
    struct TParts {
        TImgSpeedBtn *Insert, *Append, *Delete, *Count, *Random;
    };
    auto buttons = [](QWidget* parent, QBoxLayout* row, const char* insertName, const char* appendName,
                       const char* deleteName, const char* countName, const char* randomName,
                       const QString& what, const char* countHint, const char* randomHint) {
        TParts parts {};
        const QString insertHint
            = QStringLiteral("Einfügen einer weiteren %1\nan die aktuell ausgewählte Stelle").arg(what);
        parts.Insert = ListButton(parent, insertName, 0, insertHint);
        parts.Append
            = ListButton(parent, appendName, 1, QStringLiteral("Hinzufügen einer weiteren %1").arg(what));
        parts.Delete
            = ListButton(parent, deleteName, 2, QStringLiteral("Entfernt die aktuelle %1").arg(what));
        parts.Count = ListButton(parent, countName, 3, QString::fromUtf8(countHint));
        parts.Random = ListButton(parent, randomName, 4, QString::fromUtf8(randomHint));
        for (TImgSpeedBtn* button : { parts.Insert, parts.Append, parts.Delete, parts.Count, parts.Random })
            row->addWidget(button);
        return parts;
    };
    auto wire = [](TListEditorBase& editor, TValueListGrid* grid, const TParts& parts) {
        editor.Bind(grid, parts.Insert, parts.Append, parts.Delete, parts.Count, parts.Random);
    };
    auto charCount = [this] { return OnGetCharCount ? OnGetCharCount(this) : 4; };

    // The two colour lists.
    auto colourList = [&](TOskPanel* panel, const char* prefix, TValueListGrid*& grid, TOskColorBox*& current,
                          TParts& parts, TMyCheckBox*& oscillate, TDataComboBox*& range, TMyCheckBox*& grey,
                          bool TSchriftInfo::*oscillateField, uint8_t TSchriftInfo::*rangeField,
                          bool TSchriftInfo::*greyField) {
        const QByteArray p(prefix);
        auto N = [&p](const char* head, const char* tail) {
            return QByteArray(QByteArray(head) + p + QByteArray(tail));
        };
        auto* layout = new QGridLayout(panel);
        layout->setContentsMargins(16, 0, 0, 0);
        grid = new TValueListGrid(1, 34, 40, panel);
        grid->setObjectName(QString::fromLatin1(N("DG", "Colors")));
        layout->addWidget(grid, 0, 0, 1, 3);
        auto* row = new QHBoxLayout;
        layout->addLayout(row, 1, 0, 1, 3);
        row->addWidget(Label(panel, "Aktuell ausgewählt:"));
        current = ColorBox(panel, N("CB", "CurrentColor").constData(), nullptr);
        row->addWidget(current);
        parts = buttons(panel, row, N("Btn", "ColorInsert").constData(), N("Btn", "ColorAppend").constData(),
            N("Btn", "ColorDelete").constData(), N("Btn", "Anzahl").constData(),
            N("Btn", "Zufall").constData(), QStringLiteral("Farbe"), "Farbenanzahl = Zeichenanzahl",
            "Zufällige Farben");
        row->addStretch();
        oscillate = CheckBox(panel, N("CB", "Oszilieren").constData(), "Oszillierend");
        layout->addWidget(oscillate, 2, 0);
        layout->addWidget(Label(panel, "Zufall:"), 2, 1, Qt::AlignRight);
        range = BrightnessBox(panel, N("CB", "ColorRange").constData());
        layout->addWidget(range, 2, 2);
        grey = CheckBox(panel, N("CB", "GrayAllowed").constData(), "Graustufen erlaubt");
        layout->addWidget(grey, 3, 2);
        layout->setColumnStretch(0, 1);

        auto editor = std::make_unique<TListEditor<ARGB>>();
        TListEditor<ARGB>* e = editor.get();
        wire(*editor, grid, parts);
        editor->CharCount = charCount;
        editor->PanelEnabled = [panel] { return panel->Enabled(); };
        editor->OnChange = [this] { Changed(); };
        editor->AskNew = [this, rangeField, greyField](ARGB& value) {
            return m_info && AskColor(value, m_info->*rangeField, m_info->*greyField);
        };
        editor->MakeRandom = [this, rangeField, greyField] {
            return m_info ? ColorToARGB(RandomColorOfBrightness(m_info->*rangeField, m_info->*greyField))
                          : ARGB(0xFF000000);
        };
        TOskColorBox* box = current;
        editor->ShowCurrent = [box](const ARGB& value) { box->SetARGB(value); };
        box->OnChanged = [e, box](QObject*) { e->SetCurrentValue(box->GetARGB()); };
        grid->OnDblClick = [box] { box->Execute(); };
        grid->OnDrawCell = [e, grid](QPainter& painter, int col, int, const QRect& rect, bool selected) {
            DrawColorCell(painter, rect, selected, e->Core.ValueAt(col), grid->palette());
        };
        panel->OnChange = [e](QObject*) { e->UpdateState(); };
        oscillate->OnClick = [this, oscillate, oscillateField](QObject*) {
            if (Loading() || !m_info)
                return;
            m_info->*oscillateField = oscillate->Checked();
            Changed();
        };
        // These only steer later random colours: nothing to redraw.
        TDataComboBox* rangeBox = range;
        range->OnChange = [this, rangeBox, rangeField](QObject*) {
            if (!Loading() && m_info)
                m_info->*rangeField = uint8_t(rangeBox->GetValue());
        };
        TMyCheckBox* greyBox = grey;
        grey->OnClick = [this, greyBox, greyField](QObject*) {
            if (!Loading() && m_info)
                m_info->*greyField = greyBox->Checked();
        };
        return editor;
    };
    TParts mul {};
    m_mulColors = colourList(PnMehrfLinie, "MUL", DGMULColors, CBMULCurrentColor, mul, CBMULOszilieren,
        CBMULColorRange, CBMULGrayAllowed, &TSchriftInfo::OutlineColorsOscillate,
        &TSchriftInfo::OutlineColorRange, &TSchriftInfo::OutlineGreyAllowed);
    BtnMULColorInsert = mul.Insert;
    BtnMULColorAppend = mul.Append;
    BtnMULColorDelete = mul.Delete;
    BtnMULAnzahl = mul.Count;
    BtnMULZufall = mul.Random;
    TParts mff {};
    m_mffColors = colourList(PnMehrfFuellung, "MFF", DGMFFColors, CBMFFCurrentColor, mff, CBMFFOszilieren,
        CBMFFColorRange, CBMFFGrayAllowed, &TSchriftInfo::FillColorsOscillate, &TSchriftInfo::FillColorRange,
        &TSchriftInfo::FillGreyAllowed);
    BtnMFFColorInsert = mff.Insert;
    BtnMFFColorAppend = mff.Append;
    BtnMFFColorDelete = mff.Delete;
    BtnMFFAnzahl = mff.Count;
    BtnMFFZufall = mff.Random;
}

// ---- loading and enabling -----------------------------------------------------------------

void TFraSchriftEffekte::LoadSchriftInfo(TSchriftInfo* info, const TSheetStores* stores)
{
    m_info = info;
    if (!info)
        return;
    ++m_loading;
    RBEffekt[std::min<size_t>(info->EffectKind, 5)]->SetChecked(true);
    for (const TInputBinding& binding : std::as_const(m_inputs))
        binding.Input->SetValue(binding.Scale == 10 ? double(info->*binding.Field) / 10
                                                    : double(info->*binding.Field) / binding.Scale);
    for (const TColorBinding& binding : std::as_const(m_colors))
        binding.Box->SetARGB(info->*binding.Field);
    BtnRichtung[info->EffectDirection & 3]->SetDown(true);
    CBHarterRand->SetChecked(!info->SoftEdge);

    RBUmriss[std::min<size_t>(info->OutlineKind, 4)]->SetChecked(true);
    CBAbgerundet->SetChecked(info->RoundJoins);
    CBMULOszilieren->SetChecked(info->OutlineColorsOscillate);
    CBMULColorRange->SetValue(info->OutlineColorRange);
    CBMULGrayAllowed->SetChecked(info->OutlineGreyAllowed);
    m_mulColors->Load(info->OutlineColors);

    RBFuellungArt[std::min<size_t>(info->FillKind, 5)]->SetChecked(true);
    CBRotFuellung->SetValue(info->FillRotation);
    FraFuellung->LoadFill(&info->Fill(), nullptr, stores);
    CBMFFOszilieren->SetChecked(info->FillColorsOscillate);
    CBMFFColorRange->SetValue(info->FillColorRange);
    CBMFFGrayAllowed->SetChecked(info->FillGreyAllowed);
    m_mffColors->Load(info->FillColors);

    RBHintergrund[std::min<size_t>(info->BackgroundKind, 3)]->SetChecked(true);
    CBHGPolygonForm->SetValue(info->PlateForm);
    CBHGPolyKomplett->SetChecked(info->PlateCoversAllLines);
    PCPolySize->setCurrentIndex(PlateSizePage(info->PlateForm));

    FraTanzende->Load(info->CharRotations, info->RotateEachChar, info->CharOffsets, info->OffsetEachChar);
    UpdateEnabling();
    --m_loading;
}

void TFraSchriftEffekte::UpdateEnabling()
{
    const TSchriftEffekteEnabling e = m_info ? SchriftEffekteEnabling(m_info->EffectKind, m_info->OutlineKind,
                                          m_info->FillKind, m_info->BackgroundKind)
                                             : SchriftEffekteEnabling(teNone, tolNone, tfFontColor, tbNone);
    PnSchatten->SetEnabled(e.Schatten);
    PnRelief->SetEnabled(e.Relief);
    PnExtruiert->SetEnabled(e.Extruiert);
    PnGluehen->SetEnabled(e.Gluehen);
    GBWeitere->SetEnabled(e.Weitere);
    CBAbgerundet->setEnabled(e.Abgerundet);
    PnLinie1->SetEnabled(e.Linie1);
    CBFarbeUl1->SetEnabled(e.FarbeUl1);
    PnLinie2->SetEnabled(e.Linie2);
    PnGluehLinie->SetEnabled(e.GluehLinie);
    PnMehrfLinie->SetEnabled(e.MehrfLinie);
    PnFuellung->SetEnabled(e.Fuellung);
    PnMehrfFuellung->SetEnabled(e.MehrfFuellung);
    PnHGGluehen->SetEnabled(e.HGGluehen);
    PnHGOversized->SetEnabled(e.HGOversized);
    PnHGPolygon->SetEnabled(e.HGPolygon);
    for (TListEditorBase* editor : { &MULColors(), &MFFColors() })
        editor->UpdateState();
    FraTanzende->UpdateState();
}

void TFraSchriftEffekte::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TFraSchriftEffekte::EffektClick(uint8_t kind)
{
    if (Loading() || !m_info)
        return;
    m_info->EffectKind = kind;
    UpdateEnabling();
    Changed();
}

void TFraSchriftEffekte::UmrissClick(uint8_t kind)
{
    if (Loading() || !m_info)
        return;
    m_info->OutlineKind = kind;
    UpdateEnabling();
    Changed();
}

void TFraSchriftEffekte::FuellungClick(uint8_t kind)
{
    if (Loading() || !m_info)
        return;
    m_info->FillKind = kind;
    UpdateEnabling();
    Changed();
}

void TFraSchriftEffekte::HintergrundClick(uint8_t kind)
{
    if (Loading() || !m_info)
        return;
    m_info->BackgroundKind = kind;
    UpdateEnabling();
    Changed();
}

void TFraSchriftEffekte::DirectionClick(uint8_t direction)
{
    if (Loading() || !m_info)
        return;
    m_info->EffectDirection = direction;
    Changed();
}

void TFraSchriftEffekte::PlateFormChange()
{
    if (Loading() || !m_info)
        return;
    m_info->PlateForm = uint8_t(CBHGPolygonForm->GetValue());
    PCPolySize->setCurrentIndex(PlateSizePage(m_info->PlateForm));
    Changed();
}

void TFraSchriftEffekte::PageChange()
{
    const int context = SchriftEffektePageHelp[size_t(std::clamp(PageControl->currentIndex(), 0, 4))];
    ::SetHelpContext(this, context);
    // "Hilfe" of the dialog opens the page's topic.
    if (auto* form = qobject_cast<TForm*>(window()))
        form->SetHelpContext(context);
}
