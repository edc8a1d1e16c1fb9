/*
 * Edits a graphic text field: text, graphic font, height and spacing, direction and alignment, the
 * turns and shifts of single characters, and the border, fill, shadow and position pages.
 * LoadControls copies the field into the controls under a loading scope; the control handlers
 * write back into the field. An edit that affects the layout goes through ResetCache before
 * FieldChanged, so the text is laid out anew. Typing is split in two: the text is stored at once,
 * while the layout waits for Timer1. BeforeFinish detaches the frames from the field, since the
 * single instance is used again.
 */
#include "dialogs/layout/dlg_feld_grafik_text.h"

#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_feld_grafik_text_core.h"
#include "dialogs/pictures/graphic_font_item.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "dialogs/layout/fra_tanzende_zeichen.h"
#include "dialogs/layout/fra_text.h"
#include "dialogs/layout/fra_text_infos.h"
#include "dialogs/layout/fra_text_lists.h"
#include "dialogs/layout/text_direction_group.h"
#include "document/feld_handles.h"
#include "document/text_info.h"
#include "dialogs/pictures/graphic_font_editor.h"
#include "document/graphicfonts/feld_grafik_text.h"
#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int GraphicTextFieldHelpContext = 88;
// Made on first use and never deleted. The buttons are given its address, so it has to outlive
// them.
TImageList& FontButtonImages()
{
    static TImageList* images = [] {
        auto* list = new TImageList(20, 20);
        // The order matters: the buttons use fbNeu and fbBearbeiten themselves as image indices,
        // so each glyph must land at the position of its own constant.
        list->Add(GraphicFontButtonGlyph(fbNeu));
        list->Add(GraphicFontButtonGlyph(fbBearbeiten));
        return list;
    }();
    return *images;
}

// 0 is left, 1 centre and 2 right, in the order of the entries in CBHorzAusrichtung. Other values
// fall back to left.
TAlignment MemoAlignment(int horizontal)
{
    return horizontal == 1 ? taCenter : horizontal == 2 ? taRightJustify : taLeftJustify;
}

} // namespace

// --- Class state ------------------------------------------------------------------------------

TDlgFeldClass& TDlgFeldGrafikText::Class()
{
    // Set up once, on the first call. Create is written inside the class's own member function and
    // can therefore use its constructor.
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldGrafikText); };
        return state;
    }();
    return cls;
}

TDlgFeldGrafikText& TDlgFeldGrafikText::Instance()
{
    return static_cast<TDlgFeldGrafikText&>(Class().GetInstance());
}

bool TDlgFeldGrafikText::Execute(TFeldGrafikText* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

// Returns the editor by reference, so it can be exchanged for another one. Both font buttons go
// through it, and the default forwards to ExecuteGraphicFontsDlg.
TDlgFeldGrafikText::TFontEditor& TDlgFeldGrafikText::FontEditor()
{
    static TFontEditor editor = [](QWidget* owner, TGraphicFont* font, TGraphicFont** saved) {
        return ExecuteGraphicFontsDlg(owner, font, saved);
    };
    return editor;
}

// --- Building ---------------------------------------------------------------------------------

TDlgFeldGrafikText::TDlgFeldGrafikText()
{
    setObjectName(QStringLiteral("DlgFeldGrafikText"));
    setWindowTitle(QStringLiteral("Eigenschaften des Grafiktextes:"));
    SetHelpContext(GraphicTextFieldHelpContext);

    // The order of adding fixes the tab indices, and constants such as TabLageGroesse have to
    // agree with it. A new page in between would shift those behind it.
    TSGrafikText = AddPage(QStringLiteral("Eigenschaften des Grafiktextes"), 41);
    TSGrafikText->setObjectName(QStringLiteral("TSGrafikText"));
    TSTextFormat = AddPage(QStringLiteral("Textformatierung"), 62);
    TSTextFormat->setObjectName(QStringLiteral("TSTextFormat"));
    TSTanzende = AddPage(QStringLiteral("Tanzende Zeichen"), 49);
    TSTanzende->setObjectName(QStringLiteral("TSTanzende"));
    // The struct is kept for Load and Release; the members below are second names for the same
    // widgets.
    m_areaPages = AddAreaPages();
    TSRahmenFuellung = m_areaPages.TSRahmenFuellung;
    TSSchatten = m_areaPages.TSSchatten;
    TSLageGroesse = m_areaPages.TSLageGroesse;
    CBMitDrehen = m_areaPages.MitDrehen;
    FraFuellung = m_areaPages.Fuellung;
    FraRahmen = m_areaPages.Rahmen;
    FraSchatten = m_areaPages.Schatten;
    FraLageGroesse = m_areaPages.LageGroesse;

    // Created before the text page, whose memo handler stops and starts it.
    Timer1 = AddTypingTimer([this] { Timer1Timer(); });

    BuildGrafikTextPage();
    BuildTextFormatPage();
    BuildTanzendePage();
    // Needs the combo box made by BuildGrafikTextPage. No font is selected yet; LoadControls does
    // that for the field it shows.
    FillFontList();

    FormCreate(std::make_unique<TFeldGrafikText>(nullptr, nullptr, 0, 0));
    // Wide enough for every tab of the row.
    resize(
        std::max({ width(), PageControl1->tabBar()->sizeHint().width() + 80, 720 }), std::max(height(), 470));
}

TDlgFeldGrafikText::~TDlgFeldGrafikText()
{
    // Takes down a hint that may still be showing for one of this dialog's controls before those
    // controls are destroyed.
    m_directions->HideHintWithin(this);
}

// Common wiring of the number inputs. A change of the typed text already marks the dialog as
// changed; storing the value is left to the OnChangeValue that each caller sets. Entries out of
// range are reported through RangeError.
TFloatInput* TDlgFeldGrafikText::Input(
    QWidget* parent, const char* name, double min, double max, double step, int decimals)
{
    auto* input = NewFloatInput(parent, name, min, max, step, decimals);
    input->setFixedWidth(75);
    input->OnChangeText = [this](QObject*) { FraDlgButtons->SetChanged(true); };
    input->OnRangeError = [this](QObject*, const QString& minText, const QString& maxText, const QString&) {
        RangeError(minText, maxText);
    };
    return input;
}

void TDlgFeldGrafikText::BuildGrafikTextPage()
{
    auto* grid = new QGridLayout(TSGrafikText);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(Label(TSGrafikText, "Text:"), 0, 0, 1, 4);
    MmText = new TPromptMemo(TSGrafikText);
    MmText->setObjectName(QStringLiteral("MmText"));
    MmText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmText->SetPrompt(QStringLiteral("Geben Sie hier den Text ein."));
    MmText->SetAlignment(taCenter);
    grid->addWidget(MmText, 1, 0, 1, 4);
    grid->setRowStretch(1, 1);
    // Qt also emits this signal when LoadControls sets the text, so MmTextChange has to test
    // Loading().
    connect(MmText, &QPlainTextEdit::textChanged, this, [this] { MmTextChange(); });

    grid->addWidget(Label(TSGrafikText, "Grafik-Schrift:"), 2, 0, 1, 4);
    CBSchrift = new TDataComboBox(TSGrafikText);
    CBSchrift->setObjectName(QStringLiteral("CBSchrift"));
    CBSchrift->SetStyle(csOwnerDrawFixed);
    CBSchrift->SetItemHeight(40);
    // The chosen font shows as large as in the list.
    CBSchrift->setFixedHeight(46);
    CBSchrift->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              // The index can be -1 when nothing is selected, and there is no font to draw then.
              if (index < 0 || index >= CBSchrift->Items().Count())
                  return;
              // The item carries the font's address as an integer, put there by FillFontList. It
              // stays valid because the pool owns the fonts and does not drop them.
              auto* font = reinterpret_cast<TGraphicFont*>(CBSchrift->Items().GetObject(index));
              DrawGraphicFontItem(font, painter, rect, state & odSelected);
          };
    CBSchrift->OnChange = [this](QObject*) { CBSchriftChange(); };
    grid->addWidget(CBSchrift, 3, 0, 1, 4);

    auto button = [this](const char* name, const char* caption, int glyph) {
        auto* made = new TImgButton(TSGrafikText);
        made->setObjectName(QLatin1String(name));
        made->SetCaption(QString::fromUtf8(caption));
        // Passes the address of the shared list; the glyph index below picks the image in it.
        made->SetEnabledImages(&FontButtonImages());
        made->SetEnabledIndex(glyph);
        made->setFocusPolicy(Qt::TabFocus);
        return made;
    };
    BtnSchriftNew = button("BtnSchriftNew", "Neue Grafik-Schrift ...", fbNeu);
    BtnSchriftEdit = button("BtnSchriftEdit", "Grafik-Schrift bearbeiten ...", fbBearbeiten);
    BtnSchriftNew->OnClick = [this](QObject*) { BtnSchriftNewClick(); };
    BtnSchriftEdit->OnClick = [this](QObject*) { BtnSchriftEditClick(); };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnSchriftNew);
    buttons->addWidget(BtnSchriftEdit);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 4);

    FIFontSize = Input(TSGrafikText, "FIFontSize", 5, 100, 1, 1);
    FIFontSize->SetShowScrollbar(false);
    FILineSpace = Input(TSGrafikText, "FILineSpace", 0, 100, 1, 1);
    FILineSpace->SetShowScrollbar(false);
    grid->addWidget(Label(TSGrafikText, "Zeichenhöhe:"), 5, 0);
    grid->addWidget(FIFontSize, 5, 1);
    grid->addWidget(Label(TSGrafikText, "in mm"), 5, 2);
    grid->addWidget(Label(TSGrafikText, "Zeilenabstand:"), 6, 0);
    grid->addWidget(FILineSpace, 6, 1);
    grid->addWidget(Label(TSGrafikText, "in % der Zeichenhöhe"), 6, 2);
    grid->setColumnStretch(3, 1);

    FIFontSize->OnChangeValue = [this](QObject*) {
        if (Loading() || !Field())
            return;
        // The input shows millimetres and the field stores tenths: 12.5 becomes 125, and
        // LoadControls divides by 10 again. Rounding keeps the stored value a whole number of
        // tenths. With the input's limits of 5 and 100 the field gets 50 to 1000.
        GrafikTextField()->CharHeight = REAL(std::nearbyint(FIFontSize->Value() * 10));
        LayoutChanged();
    };
    FILineSpace->OnChangeValue = [this](QObject*) {
        if (Loading() || !Field())
            return;
        // Stored as shown, in percent, without the factor of ten used for the height.
        GrafikTextField()->LineSpacingPercent = REAL(FILineSpace->Value());
        LayoutChanged();
    };
}

void TDlgFeldGrafikText::BuildTextFormatPage()
{
    auto* column = new QVBoxLayout(TSTextFormat);
    column->setContentsMargins(8, 8, 8, 8);
    auto* top = new QHBoxLayout;
    column->addLayout(top);

    // The group builds the direction buttons and calls back for three things: to make the angle
    // input, to report a chosen direction, and to ask for the hint of a control.
    m_directions = new TTextDirectionGroup(TSTextFormat,
        { .Count = int(RBRichtung.size()), .RowSpacing = 2, .AngleAfterItsButton = true },
        [this](QWidget* panel) { return Input(panel, "FIGedreht", -90, 90, 1, 1); },
        [this](uint8_t orientation) { DirectionClick(orientation); },
        [](QWidget* control) -> std::optional<QString> {
            // A disabled direction is one the text does not allow; tell why.
            if (!qobject_cast<TMyRadioButton*>(control))
                return std::nullopt;
            // The same hint serves each direction button. A control that is no radio button gets
            // nullopt, so no hint text comes from here.
            return SingleLineHint();
        });
    GBTextRichtung = m_directions->Group;
    top->addWidget(GBTextRichtung, 0, Qt::AlignTop);
    // The group was asked for as many buttons as RBRichtung has places, so the copy fits. From
    // here on, a button's index is the orientation value it stands for.
    std::copy(m_directions->Buttons.begin(), m_directions->Buttons.end(), RBRichtung.begin());
    PnGedreht = m_directions->PnGedreht;
    FIGedreht = m_directions->FIGedreht;
    RBRichtNormal = RBRichtung[toNormal];
    RBRichtNachUnten = RBRichtung[toTopDown];
    RBRichtNachOben = RBRichtung[toBottomUp];
    RBRichtGedreht = RBRichtung[toRotated];
    RBRichtSenkrecht = RBRichtung[toVertical];
    RBRichtKreisfoermig = RBRichtung[toCircular];
    RBRichtGeschwungen = RBRichtung[toCurved];
    FIGedreht->OnChangeValue = [this](QObject*) {
        if (Loading() || !Field())
            return;
        // TextAngleFromInput turns the shown angle, -90 to 90, into the form the field stores;
        // LoadControls uses its counterpart TextAngleToInput.
        GrafikTextField()->TextInfo->Angle = REAL(TextAngleFromInput(FIGedreht->Value()));
        LayoutChanged();
    };

    GBAusrichtung = new TOskGroupBox(QStringLiteral("Text-Ausrichtung:"), TSTextFormat);
    GBAusrichtung->setObjectName(QStringLiteral("GBAusrichtung"));
    top->addWidget(GBAusrichtung, 1, Qt::AlignTop);
    auto* align = new QGridLayout(GBAusrichtung);
    align->addWidget(Label(GBAusrichtung, "Horizontal:"), 0, 0);
    CBHorzAusrichtung = ChoiceBox(GBAusrichtung, "CBHorzAusrichtung", { "Links", "Mitte", "Rechts" });
    align->addWidget(CBHorzAusrichtung, 0, 1);
    LbVertAusrichtung = Label(GBAusrichtung, "Vertikal:");
    align->addWidget(LbVertAusrichtung, 1, 0);
    CBVertAusrichtung = ChoiceBox(GBAusrichtung, "CBVertAusrichtung", { "Oben", "Mitte", "Unten" });
    align->addWidget(CBVertAusrichtung, 1, 1);
    align->setColumnStretch(2, 1);
    CBHorzAusrichtung->OnChange = [this](QObject*) {
        if (Loading() || !Field())
            return;
        GrafikTextField()->TextInfo->NewHorzAlignment = uint8_t(CBHorzAusrichtung->GetValue());
        // Follows the assignment because it reads the new alignment back from the field. The memo
        // then shows the text aligned as the field will.
        UpdateMemoAlignment();
        LayoutChanged();
    };
    CBVertAusrichtung->OnChange = [this](QObject*) {
        if (Loading() || !Field())
            return;
        GrafikTextField()->TextInfo->VertAlignment = int32_t(CBVertAusrichtung->GetValue());
        LayoutChanged();
    };

    // The settings under the directions.
    PCTextRichtung = new QStackedWidget(TSTextFormat);
    PCTextRichtung->setObjectName(QStringLiteral("PCTextRichtung"));
    column->addWidget(PCTextRichtung);
    column->addStretch();
    // The empty page, for directions that have no settings of their own here. It is the first
    // entry of the page table in UpdateDirectionPages.
    TSLeer = new QWidget;
    TSLeer->setObjectName(QStringLiteral("TSLeer"));
    PCTextRichtung->addWidget(TSLeer);

    // Circular text is not offered: its settings are kept, but never shown.
    TSKreisfoermig = new QWidget;
    TSKreisfoermig->setObjectName(QStringLiteral("TSKreisfoermig"));
    PCTextRichtung->addWidget(TSKreisfoermig);
    GBKreisfoermig = new TOskGroupBox(QStringLiteral("Kreisförmiger Text:"), TSKreisfoermig);
    GBKreisfoermig->setObjectName(QStringLiteral("GBKreisfoermig"));
    // Hidden explicitly: Qt does not show such a child along with its parent, so the group stays
    // out of sight even when its page becomes the current one.
    GBKreisfoermig->setHidden(true);
    auto* circle = new QGridLayout(GBKreisfoermig);
    RBVollkreis = Radio(GBKreisfoermig, "RBVollkreis", "ganzer Kreis");
    RBHalbOben = Radio(GBKreisfoermig, "RBHalbOben", "im Halbkreis oben");
    RBHalbUnten = Radio(GBKreisfoermig, "RBHalbUnten", "im Halbkreis unten");
    circle->addWidget(RBVollkreis, 0, 0);
    circle->addWidget(RBHalbOben, 1, 0);
    circle->addWidget(RBHalbUnten, 2, 0);
    // Whole degrees from 0 to 359. As with the other inputs, typing marks the dialog as changed
    // before a value is stored.
    auto angle = [this](const char* name) {
        auto* input = new TIntInput(GBKreisfoermig);
        input->setObjectName(QLatin1String(name));
        input->SetMin(0);
        input->SetMax(359);
        input->SetAutoRange(false);
        input->OnChangeText = [this](QObject*) { FraDlgButtons->SetChanged(true); };
        return input;
    };
    FIVonWinkel = angle("FIVonWinkel");
    FIBisWinkel = angle("FIBisWinkel");
    circle->addWidget(FIVonWinkel, 0, 1);
    circle->addWidget(FIBisWinkel, 1, 1);
    RBNormal = Radio(GBKreisfoermig, "RBNormal", "im Uhrzeigersinn");
    RBUmgekehrt = Radio(GBKreisfoermig, "RBUmgekehrt", "gegen den Uhrzeigersinn");
    circle->addWidget(RBNormal, 0, 2);
    circle->addWidget(RBUmgekehrt, 1, 2);
    // The position in this array is the value stored in CircleKind: 0 full circle, 1 upper half, 2
    // lower half. LoadControls maps it back the same way, so a reordering here must be matched
    // there.
    const std::array<TMyRadioButton*, 3> kinds = { RBVollkreis, RBHalbOben, RBHalbUnten };
    for (uint8_t kind = 0; kind < kinds.size(); ++kind) {
        TMyRadioButton* radio = kinds[kind];
        radio->OnClick = [this, radio, kind](QObject*) {
            // The test of Checked() leaves the writing to the button that is chosen, whichever of
            // the three reports.
            if (Loading() || !Field() || !radio->Checked())
                return;
            GrafikTextField()->TextInfo->CircleKind = kind;
            LayoutChanged();
        };
    }
    for (TIntInput* input : { FIVonWinkel, FIBisWinkel })
        input->OnChangeValue = [this, input](QObject*) {
            if (Loading() || !Field())
                return;
            // One handler serves both inputs, and the captured pointer decides whether the start
            // or the end angle is written.
            TTextInfo& info = *GrafikTextField()->TextInfo;
            (input == FIVonWinkel ? info.CircleStartAngle : info.CircleEndAngle) = REAL(input->Value());
            LayoutChanged();
        };
    for (TMyRadioButton* radio : { RBNormal, RBUmgekehrt })
        radio->OnClick = [this, radio](QObject*) {
            if (Loading() || !Field() || !radio->Checked())
                return;
            // RBUmgekehrt stores true, RBNormal false.
            GrafikTextField()->TextInfo->CircleCounterClockwise = radio == RBUmgekehrt;
            LayoutChanged();
        };

    TSGeschwungen = new TFraTextPfad;
    PCTextRichtung->addWidget(TSGeschwungen);
    // The frame asks for the record through this callback and gets null when no field is bound, so
    // it follows whichever field the dialog currently edits.
    TSGeschwungen->Record = [this] { return Field() ? GrafikTextField()->TextInfo.get() : nullptr; };
    TSGeschwungen->Loading = [this] { return Loading(); };
    // The pages are brought in line with the record first, then the text is laid out anew.
    TSGeschwungen->OnChange = [this](QObject*) {
        UpdateDirectionPages();
        LayoutChanged();
    };
}

void TDlgFeldGrafikText::BuildTanzendePage()
{
    FraTanzende = new TFraTanzendeZeichen(GraphicTextLook, TSTanzende);
    FillPageWithFrame(TSTanzende, FraTanzende);
    // Tells the frame whether edits count: not while loading, and not without a field.
    FraTanzende->Editable = [this] { return !Loading() && Field(); };
    FraTanzende->OnValueTextChange = [this](QObject*) { FraDlgButtons->SetChanged(true); };
    FraTanzende->OnRangeError
        = [this](const QString& minText, const QString& maxText) { RangeError(minText, maxText); };
    // The first argument picks the flag: true sets RotateChars, false sets OffsetChars.
    FraTanzende->OnTickChange = [this](bool turns, bool on) {
        (turns ? GrafikTextField()->RotateChars : GrafikTextField()->OffsetChars) = on;
        LayoutChanged();
    };
    // The largest random values govern only later random values: nothing to lay out.
    FraTanzende->FIMaxRotate->OnChangeValue = [this](QObject*) {
        if (!Loading() && Field())
            GrafikTextField()->MaxRandomRotation = REAL(FraTanzende->FIMaxRotate->Value());
    };
    FraTanzende->FIMaxOffsetX->OnChangeValue = [this](QObject*) {
        if (!Loading() && Field())
            GrafikTextField()->MaxRandomOffsetX = REAL(FraTanzende->FIMaxOffsetX->Value());
    };
    FraTanzende->FIMaxOffsetY->OnChangeValue = [this](QObject*) {
        if (!Loading() && Field())
            GrafikTextField()->MaxRandomOffsetY = REAL(FraTanzende->FIMaxOffsetY->Value());
    };
    // Counts in the memo at the moment of the call, so the lists see what is typed now.
    auto charCount = [this] { return CountTextCharacters(MmText->toPlainText()); };
    auto layoutChanged = [this] {
        if (Field())
            LayoutChanged();
    };
    // Both list editors get the same count and change callbacks, and differ in how a random entry
    // is made. They are detached from the field again by FraTanzende->Unbind() in BeforeFinish.
    TListEditor<REAL>& turns = FraTanzende->Rotates();
    turns.CharCount = charCount;
    turns.OnChange = layoutChanged;
    // The limit is read from the field at each call, so a new value in FIMaxRotate counts from the
    // next random turn on and leaves existing turns alone. Without a field the answer is 0.
    turns.MakeRandom
        = [this] { return Field() ? REAL(RandomWithin(GrafikTextField()->MaxRandomRotation)) : REAL(0); };
    TListEditor<TGPPointF>& shifts = FraTanzende->Offsets();
    shifts.CharCount = charCount;
    shifts.OnChange = layoutChanged;
    shifts.MakeRandom = [this] {
        if (!Field())
            return TGPPointF();
        // Horizontal and vertical shift have limits of their own. Drawing them in separate
        // statements fixes the order of the two draws, which C++ leaves open for function
        // arguments.
        const auto x = REAL(RandomWithin(GrafikTextField()->MaxRandomOffsetX));
        const auto y = REAL(RandomWithin(GrafikTextField()->MaxRandomOffsetY));
        return TGPPointF(x, y);
    };
}

// --- The field --------------------------------------------------------------------------------

TFeldGrafikText* TDlgFeldGrafikText::GrafikTextField() const
{
    // Unchecked cast that relies on this dialog being run with graphic text fields; null when none
    // is bound.
    return static_cast<TFeldGrafikText*>(Field());
}

void TDlgFeldGrafikText::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    // Both sides must be graphic text fields; neither cast is checked.
    static_cast<TFeldGrafikText&>(target).Assign(static_cast<const TFeldGrafikText&>(source));
}

void TDlgFeldGrafikText::BindFrames()
{
    FraRahmen->OnChange = [this](QObject*) {
        if (!Field())
            return;
        // The frame has written the line; the border-on flag is the field's, and the border's
        // width narrows the text's rectangle.
        GrafikTextField()->BorderVisible = FraRahmen->BorderOn();
        GrafikTextField()->ResetCache();
        FieldChanged(DlgAutoUpdate);
    };
    // Fill and shadow are reported without ResetCache, as they do not alter how the text is laid
    // out.
    FraFuellung->OnChange = [this](QObject*) {
        if (Field())
            FieldChanged(DlgAutoUpdate);
    };
    FraSchatten->OnChange = [this](QObject*) {
        if (Field())
            FieldChanged(DlgAutoUpdate);
    };
    // Without a Bereich the position tab is hidden and its frame stays unbound. LoadControls loads
    // that frame under the same condition, so the two tests must stay alike.
    const bool hasArea = Field() && Field()->Bereich;
    PageControl1->setTabVisible(TabLageGroesse, hasArea);
    if (!hasArea)
        return;
    BindAreaPositionFrame(FraLageGroesse);
    FraLageGroesse->OnAbstandChange = [this](QObject*, REAL distance) {
        if (Loading() || !Field())
            return;
        // The distance between text and border changes the room for the text, hence LayoutChanged
        // rather than a plain FieldChanged.
        GrafikTextField()->InnerMargin = distance;
        LayoutChanged();
    };
}

// Rebuilds the list from the pool, with each font's address as the item value. Clearing drops the
// selection, so LoadControls and BtnSchriftNewClick call SelectFont afterwards. The loading scope
// keeps CBSchriftChange from taking the rebuilding for a choice by the user.
void TDlgFeldGrafikText::FillFontList()
{
    TLoadingScope loading(*this);
    TGraphicsFontsPool& pool = GraphicFontsPool();
    CBSchrift->Items().Clear();
    for (int i = 0; i < pool.GetCount(); ++i) {
        TGraphicFont* font = pool.FontAt(i);
        CBSchrift->Items().AddObject(font->Name, reinterpret_cast<qintptr>(font));
    }
}

// Sets the combo box alone; because of the loading scope the field's font is not touched. Null is
// allowed: it becomes the value 0 and disables the edit button.
void TDlgFeldGrafikText::SelectFont(TGraphicFont* font)
{
    TLoadingScope loading(*this);
    CBSchrift->SetValue(reinterpret_cast<qintptr>(font));
    BtnSchriftEdit->setEnabled(font != nullptr);
}

// Needs a bound field with a TextInfo, as neither is tested.
void TDlgFeldGrafikText::LoadControls()
{
    // FillFontList and SelectFont open scopes of their own within this one, so scopes must nest:
    // the end of an inner one must not end the loading here.
    TLoadingScope loading(*this);
    // A typing pause still running belongs to the text shown before, and must not fire for the
    // newly loaded one.
    Timer1->stop();
    TFeldGrafikText* field = GrafikTextField();
    const TTextInfo& info = *field->TextInfo;

    // MemoTextOfField is the counterpart of FieldTextOfMemo in MmTextChange; text passes through
    // one of them in each direction.
    MmText->setPlainText(MemoTextOfField(field->Text));
    // The font manager may have added fonts since the list was filled; fonts never leave.
    if (CBSchrift->Items().Count() != GraphicFontsPool().GetCount())
        FillFontList();
    SelectFont(field->GetFont());
    // Tenths of a millimetre back to millimetres: 125 shows as 12.5.
    FIFontSize->SetValue(field->CharHeight / 10.0);
    FILineSpace->SetValue(field->LineSpacingPercent);
    UpdateMemoAlignment();

    CBHorzAusrichtung->SetValue(info.NewHorzAlignment);
    CBVertAusrichtung->SetValue(info.VertAlignment);
    // An orientation beyond the array has no button; the check avoids reading past its end, and
    // the buttons then stay as they were.
    if (info.Orientation < RBRichtung.size())
        RBRichtung[info.Orientation]->SetChecked(true);
    FIGedreht->SetValue(TextAngleToInput(info.Angle));

    (info.CircleKind == 1 ? RBHalbOben : info.CircleKind == 2 ? RBHalbUnten : RBVollkreis)->SetChecked(true);
    // The input takes whole degrees, so 44.6 shows as 45. The field keeps its exact angle until
    // the input is edited.
    FIVonWinkel->SetValue(int(std::lround(info.CircleStartAngle)));
    FIBisWinkel->SetValue(int(std::lround(info.CircleEndAngle)));
    (info.CircleCounterClockwise ? RBUmgekehrt : RBNormal)->SetChecked(true);
    RBRichtGeschwungen->setVisible(true);
    TSGeschwungen->Load(info);
    // Must follow the choice of the direction button, because it reads whether RBRichtGedreht is
    // checked.
    UpdateDirectionPages();

    // Hands the frame the turns and shifts together with the flags that switch them on;
    // BeforeFinish unbinds them again.
    FraTanzende->Load(field->CharRotations, field->RotateChars, field->CharOffsets, field->OffsetChars);
    FraTanzende->FIMaxRotate->SetValue(field->MaxRandomRotation);
    FraTanzende->FIMaxOffsetX->SetValue(field->MaxRandomOffsetX);
    FraTanzende->FIMaxOffsetY->SetValue(field->MaxRandomOffsetY);
    FraTanzende->UpdateState();
    UpdateSingleLineOptions();

    // Loads border, fill, shadow and the tick for turning along; Release() in BeforeFinish is the
    // opposite step.
    m_areaPages.Load(*field);
    if (field->Bereich)
        FraLageGroesse->LoadField(field);
}

// The usual end of an edit that moves or resizes characters. The cache has to go before
// FieldChanged, or whatever redraws the field would still find the old layout. There is no test
// for null here, so a field must be bound.
void TDlgFeldGrafikText::LayoutChanged()
{
    GrafikTextField()->ResetCache();
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldGrafikText::UpdateMemoAlignment()
{
    // Without a field it falls back to 1, centred, which is how the memo was built.
    MmText->SetAlignment(MemoAlignment(Field() ? GrafikTextField()->TextInfo->NewHorzAlignment : 1));
}

void TDlgFeldGrafikText::UpdateDirectionPages()
{
    // Without a field the pages are set as for normal text.
    const uint8_t orientation = Field() ? GrafikTextField()->TextInfo->Orientation : uint8_t(toNormal);
    // Follows the button, not the orientation read above, so the button has to be set before this
    // method is called.
    PnGedreht->SetEnabled(RBRichtGedreht->Checked());
    const bool vertical = GrafikTextVertAlignEnabled(orientation);
    LbVertAusrichtung->setEnabled(vertical);
    CBVertAusrichtung->setEnabled(vertical);
    const std::array<QWidget*, 3> pages = { TSLeer, TSKreisfoermig, TSGeschwungen };
    // GrafikTextRichtungPage answers the index into this table: 0 empty, 1 circular, 2 curved.
    // Pages are switched by widget, so their order in the stack does not matter.
    PCTextRichtung->setCurrentWidget(pages[GrafikTextRichtungPage(orientation)]);
}

// Vertical and curved text need a single line. When the text gains a second line their buttons are
// disabled, but an orientation already stored is not changed here. Without a field both count as
// allowed.
void TDlgFeldGrafikText::UpdateSingleLineOptions()
{
    const bool singleLine = !Field() || GrafikTextSingleLine(GrafikTextField()->Text);
    RBRichtSenkrecht->setEnabled(singleLine);
    RBRichtGeschwungen->setEnabled(singleLine);
}

// --- Handlers ---------------------------------------------------------------------------------

void TDlgFeldGrafikText::MmTextChange()
{
    if (Loading() || !Field())
        return;
    // The text goes in at once; laying it out waits for a pause in typing.
    Timer1->stop();
    // Stopping before and starting after the assignment begins the pause anew with each change, so
    // a steady typist triggers one layout at the end, not one per key.
    GrafikTextField()->Text = FieldTextOfMemo(MmText->toPlainText());
    Timer1->start();
}

void TDlgFeldGrafikText::Timer1Timer()
{
    // Stopped first, so that StepPending() already answers false when FieldChanged runs below.
    Timer1->stop();
    if (!Field())
        return;
    GrafikTextField()->ResetCache();
    // Done here and not per key: the number of lines may have changed, and with it the directions
    // on offer.
    UpdateSingleLineOptions();
    FieldChanged(DlgAutoUpdate);
}

// True from a change of the text until Timer1Timer has begun: the field has the new text by then,
// but the layout and the report through FieldChanged are still due.
bool TDlgFeldGrafikText::StepPending() const
{
    return Timer1->isActive();
}

void TDlgFeldGrafikText::CBSchriftChange()
{
    if (Loading() || !Field())
        return;
    // The value is the address stored by FillFontList. A value of 0 gives a null font, which
    // disables editing.
    auto* font = reinterpret_cast<TGraphicFont*>(CBSchrift->GetValue());
    GrafikTextField()->SetFont(font);
    BtnSchriftEdit->setEnabled(font != nullptr);
    LayoutChanged();
}

void TDlgFeldGrafikText::BtnSchriftNewClick()
{
    if (!Field())
        return;
    auto font = std::make_unique<TGraphicFont>();
    TGraphicFont* saved = nullptr;
    if (!FontEditor()(this, font.get(), &saved))
        return; // the new font is freed here
    // The editor may have saved into another font. In that case the one made here is not needed:
    // it is freed at the end of the method, and the field takes the saved one.
    TGraphicFont* select = saved;
    if (!saved || saved == font.get()) {
        // Saved as a font of its own: the pool takes it (or keeps its font of that name).
        const QString name = font->Name;
        // After the move the local pointer is null, so the name had to be copied beforehand.
        GraphicFontsPool().AddFont(std::move(font));
        // Looked up by name and not by the old address, because the pool may have kept a font it
        // already had under that name.
        select = GraphicFontsPool().FindFont(name);
    }
    // The order counts: the list must contain the font before it can be selected, and since
    // SelectFont does not trigger CBSchriftChange, the field is given the font explicitly
    // afterwards.
    FillFontList();
    SelectFont(select);
    GrafikTextField()->SetFont(select);
    LayoutChanged();
}

void TDlgFeldGrafikText::BtnSchriftEditClick()
{
    TGraphicFont* font = Field() ? GrafikTextField()->GetFont() : nullptr;
    // A null font also covers the case of no bound field. The font is edited in place, so no slot
    // for a saved font is passed.
    if (!font || !FontEditor()(this, font, nullptr))
        return;
    // The item still points to the same font, so a repaint is enough to draw its new look.
    CBSchrift->update();
    LayoutChanged();
}

void TDlgFeldGrafikText::DirectionClick(uint8_t orientation)
{
    if (Loading() || !Field())
        return;
    // Written first, because UpdateDirectionPages reads the orientation from the field to choose
    // the settings page.
    GrafikTextField()->TextInfo->Orientation = orientation;
    GrafikTextField()->ResetCache();
    UpdateDirectionPages();
    FieldChanged(DlgAutoUpdate);
}

// Closes the hint and detaches the frames from the field's data. The dialog object stays for the
// next run, and until then its frames must not go on pointing into this field.
void TDlgFeldGrafikText::BeforeFinish(int)
{
    m_directions->HideHintWithin(this);
    FraTanzende->Unbind();
    m_areaPages.Release();
}

// --- Menus ------------------------------------------------------------------------------------

void FillFeldGrafikTextTabPagesMenu(QMenu* menu)
{
    // Passing the class state lets the shared helper build the submenu for this dialog.
    FillTabPagesMenu(TDlgFeldGrafikText::Class(), menu);
}
