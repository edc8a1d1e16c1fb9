/*
 * Lets the user choose how a text runs and is aligned, editing a TTextInfo in place. LoadTextInfo
 * binds the record and fills the controls while m_loading is raised; afterwards a handler first
 * asks Quiet(), writes its field, refreshes whatever depends on it and reports through OnChange.
 * UpdatePages derives the page under the directions and the usable alignment controls from the
 * record, so the field has to be written before it is called. UpdateSingleLineOptions does the
 * same for directions that depend on the text given to SetText. The curve page reaches the same
 * record through callbacks instead of a pointer of its own.
 */
#include "dialogs/layout/fra_text_infos.h"

#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/hint_window.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/dlg_sonderzeichen.h"
#include "dialogs/layout/text_direction_group.h"
#include "document/text_info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Makes blanks visible in the separator edit. The character is reserved there: a Þ typed by the
// user is stored as a blank too.
constexpr QChar SpaceMark = QChar(0x00DE); // "Þ"

// The special-character button's picture: an omega on a page corner.
QImage SpecialCharGlyph()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before the glyph is painted
    // over it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sized in pixels, not points, so that the glyph fits the 16 x 16 image whatever the screen
    // resolution.
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(0x03A9)));
    return image;
}

TImageList& SpecialCharImages()
{
    // Built on first use, when the application object needed for painting text already exists, and
    // not deleted, so the pointer given to the buttons stays valid.
    static TImageList* images = [] {
        auto* list = new TImageList(16, 16);
        list->Add(SpecialCharGlyph());
        return list;
    }();
    return *images;
}

} // namespace

// Maps the stored angle to the input's range of -90 to 90. Angles above 180 count as negative
// turns: 270 becomes -90 and 350 becomes -10. What still lies outside is clamped, so 200 gives
// -160 and then -90, and 120 gives 90.
double TextAngleToInput(double stored)
{
    if (stored > 180)
        return std::max(stored - 360, -90.0);
    return std::min(stored, 90.0);
}

// Reverses TextAngleToInput for values within the input's range: -90 becomes 270, -10 becomes 350,
// and 0 to 90 stay as they are. An angle that was clamped for display does not come back.
double TextAngleFromInput(double value)
{
    return value < 0 ? value + 360 : value;
}

QString SeparatorToEdit(const QString& text)
{
    // QString::replace changes the string it is called on, hence the copy. A separator of comma
    // and blank shows as ",Þ".
    QString shown = text;
    return shown.replace(QLatin1Char(' '), SpaceMark);
}

// The way back from the edit: ",Þ" becomes comma and blank. Ordinary blanks, pasted ones for
// instance, pass through unchanged.
QString SeparatorFromEdit(const QString& text)
{
    QString stored = text;
    return stored.replace(SpaceMark, QLatin1Char(' '));
}

// Chooses the page shown under the directions. Circular, curved and form-filling text have a fixed
// page whatever the other two arguments say. The remaining directions get the separator page only
// if the text is repeated, the new scheme is active and the direction is not vertical: normal text
// with repetition shows it, and switching to the old tab replaces it by the empty page.
TTextRichtungPage TextRichtungPage(uint8_t direction, bool oldSchemeActive, bool repeatText)
{
    switch (direction) {
    case toCircular:
        return trKreisfoermig;
    case toCurved:
        return trGeschwungen;
    case toFillShape:
        return trTextFuellung;
    default:
        break;
    }
    if (direction == toVertical || oldSchemeActive || !repeatText)
        return trLeer;
    return trTextFuellung;
}

// The position of an entry is the stored Orientation value. Entry 3 is "Gedreht", and the frame
// takes RBRichtung[3] as RBRichtGedreht, so new entries must not shift the existing ones.
const std::array<TTextDirectionChoice, 9> TextDirectionChoices = { {
    { "RBRichtNormal", "Normal", "Text wird normal\ndargestellt" },
    { "RBRichtNachUnten", "Von oben nach unten", "Entspricht einer Drehung\ndes Textes um -90 Grad" },
    { "RBRichtNachOben", "Von unten nach oben", "Entspricht einer Drehung\ndes Textes um 90 Grad" },
    { "RBRichtGedreht", "Gedreht", "Text wird innerhalb des\nFeldes gedreht angezeigt" },
    { "RBRichtSenkrecht", "Senkrecht", "Der Text wird\nsenkrecht angezeigt" },
    { "RBRichtKreisfoermig", "Kreisförmig", "Text wird kreisförmig angeordnet" },
    { "RBRichtGeschwungen", "Geschwungen",
        "Der Text wird dem Verlauf\neiner geschwungenen Linie\nangepasst." },
    { "RBRichtFormFuellung", "Text füllt die Form aus",
        "Der Text wird so formatiert,\ndass dieser möglichst komplett\ndie aktuelle Form ausfüllt." },
    { "RBRichtDeformieren", "Text wird der Form angepasst",
        "Der Text wird - je nach der ausgewählten Form - \nhorizontal, vertikal oder in beide Richtung "
        "den \nFormrändern entsprechend verzerrt." },
} };

QColor DisabledHintColor()
{
    return QColor(255, 166, 166);
}

QString SingleLineHint()
{
    return QStringLiteral("Option ist nur bei\neinzeiligem Text verfügbar!");
}

// The tall set is 23 pixels larger in each of its three values, so the gap between the directions
// and the pages below is the same in both.
TTextInfosHeights TextInfosHeights(uint16_t options)
{
    if (options & tioTall)
        return { 199, 198, 204 };
    return { 176, 175, 181 };
}

// Needs no record while it is built. The owner sets Record, Loading and OnChange afterwards, and
// the handlers ask for them at the moment of the click.
TFraTextPfad::TFraTextPfad(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TSGeschwungen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    GBGeschwungen = new TOskGroupBox(QStringLiteral("Geschwungener Text:"), this);
    GBGeschwungen->setObjectName(QStringLiteral("GBGeschwungen"));
    page->addWidget(GBGeschwungen);
    page->addStretch();
    auto* curve = new QVBoxLayout(GBGeschwungen);
    curve->addWidget(Label(GBGeschwungen, QStringLiteral("Der Verlauf des Textes wird bestimmt durch:")));
    CBTextPfadTyp = new TDataComboBox(GBGeschwungen);
    CBTextPfadTyp->setObjectName(QStringLiteral("CBTextPfadTyp"));
    CBTextPfadTyp->SetStyle(csOwnerDrawFixed);
    CBTextPfadTyp->SetItemHeight(18);
    for (const auto& [name, kind] : TextPathKindNames())
        CBTextPfadTyp->Items().AddObject(name, kind);
    // Drawn by hand because a caption can contain a point count that is filled in at paint time by
    // PathKindText. The item texts themselves keep their placeholder.
    CBTextPfadTyp->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              const QPalette& pal = CBTextPfadTyp->palette();
              const bool selected = state & odSelected;
              painter.fillRect(rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
              painter.setPen(CBTextPfadTyp->isEnabled()
                      ? pal.color(selected ? QPalette::HighlightedText : QPalette::Text)
                      : pal.color(QPalette::Disabled, QPalette::Text));
              painter.drawText(rect.adjusted(2, 0, -2, 0),
                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, PathKindText(index));
          };
    curve->addWidget(CBTextPfadTyp);
    CBRotateChars
        = CheckBox(GBGeschwungen, "CBRotateChars", "Zeichen werden entsprechend dem Pfadverlauf gedreht");
    curve->addWidget(CBRotateChars);

    CBTextPfadTyp->OnChange = [this](QObject*) {
        // There is no record to edit while the owner is loading, so filling the controls neither
        // writes back nor reports a change.
        if (TTextInfo* info = EditedRecord()) {
            info->PathKind = uint8_t(CBTextPfadTyp->GetValue());
            if (OnChange)
                OnChange(this);
        }
    };
    CBRotateChars->OnClick = [this](QObject*) {
        if (TTextInfo* info = EditedRecord()) {
            info->RotateChars = CBRotateChars->Checked();
            if (OnChange)
                OnChange(this);
        }
    };
}

// Returns the record a handler may write to, or null if no Record callback is set, the owner is
// loading, or Record itself yields null. Without a Loading callback the page counts as not
// loading.
TTextInfo* TFraTextPfad::EditedRecord() const
{
    if (!Record || (Loading && Loading()))
        return nullptr;
    return Record();
}

// Has to run while Loading reports true, as it does within LoadTextInfo; otherwise setting the
// controls could write back to the record being read.
void TFraTextPfad::Load(const TTextInfo& info)
{
    CBTextPfadTyp->SetValue(info.PathKind);
    CBRotateChars->SetChecked(info.RotateChars);
    // The number of curve points can differ although the kind is the same, so the box is repainted
    // in any case.
    CBTextPfadTyp->update();
}

// Gives the caption with "%d" replaced by the number of free curve points, so with 5 points the
// placeholder reads "5". Without a record it shows 0; captions without the placeholder stay as
// they are, and an index outside the list, such as -1, gives an empty text.
QString TFraTextPfad::PathKindText(int index) const
{
    if (index < 0 || index >= CBTextPfadTyp->Items().Count())
        return QString();
    QString text = CBTextPfadTyp->Items()[index];
    // Asks Record directly rather than EditedRecord, so that painting during loading still shows
    // the right count.
    const TTextInfo* info = Record ? Record() : nullptr;
    const int points = info ? int(info->FreeCurvePoints.size()) : 0;
    return text.replace(QLatin1String("%d"), QString::number(points));
}

TFraTextInfos::TFraTextInfos(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraTextInfos"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    column->addLayout(top);

    // Directions.
    m_directions = new TTextDirectionGroup(this,
        { .Count = 9, .Margins = QMargins(8, 4, 8, 4), .RowSpacing = 0, .AngleAfterItsButton = false },
        [](QWidget* panel) {
            auto* angle = new TFloatInput(panel);
            angle->setObjectName(QStringLiteral("FIGedreht"));
            // The same limits TextAngleToInput clamps to, so a loaded angle fits the input. Change
            // both together.
            angle->SetMin(-90);
            angle->SetMax(90);
            angle->SetIncrement(1);
            angle->SetPrecision(1);
            angle->SetAutoRange(false);
            angle->SetShowScrollbar(false);
            angle->SetValue(-90);
            angle->setFixedWidth(70);
            return angle;
        },
        [this](uint8_t direction) { DirectionClick(direction); },
        [this](QWidget* control) -> std::optional<QString> {
            // Only the direction buttons themselves; disabled inputs of a panel have their own
            // reasons.
            if (control->parentWidget() != GBTextRichtung)
                return std::nullopt;
            // The single-line reason is the default and stands when no OnDisabledHint handler is
            // set.
            QString hint = SingleLineHint();
            if (OnDisabledHint)
                OnDisabledHint(this, control, hint);
            return hint;
        });
    // The hint callback above reads this member when it runs, not when it is created, so setting
    // it after the group is built is early enough.
    GBTextRichtung = m_directions->Group;
    top->addWidget(GBTextRichtung, 0, Qt::AlignTop);
    // RBRichtung must have room for the nine buttons requested above. It is indexed by the
    // Orientation value, and the named members below are just aliases of its entries.
    std::copy(m_directions->Buttons.begin(), m_directions->Buttons.end(), RBRichtung.begin());
    RBRichtNormal = RBRichtung[0];
    RBRichtNachUnten = RBRichtung[1];
    RBRichtNachOben = RBRichtung[2];
    RBRichtGedreht = RBRichtung[3];
    RBRichtSenkrecht = RBRichtung[4];
    RBRichtKreisfoermig = RBRichtung[5];
    RBRichtGeschwungen = RBRichtung[6];
    RBRichtFormFuellung = RBRichtung[7];
    RBRichtDeformieren = RBRichtung[8];
    PnGedreht = m_directions->PnGedreht;
    FIGedreht = m_directions->FIGedreht;

    // Alignment in the two schemes.
    PCAusrichtung = new QTabWidget(this);
    PCAusrichtung->setObjectName(QStringLiteral("PCAusrichtung"));
    top->addWidget(PCAusrichtung, 1, Qt::AlignTop);
    TSNeu = new QWidget;
    TSNeu->setObjectName(QStringLiteral("TSNeu"));
    // Tab 0 is the new scheme and tab 1 the old one. PCAusrichtungChange, UpdatePages and
    // LoadTextInfo rely on these indexes.
    PCAusrichtung->addTab(TSNeu, QStringLiteral("Neue ..."));
    auto* neu = new QVBoxLayout(TSNeu);
    // The pages keep to the design's heights: everything packed tight.
    neu->setContentsMargins(4, 2, 4, 2);
    neu->setSpacing(0);
    auto* neuGroup = new TOskGroupBox(QStringLiteral(" ... Text-Ausrichtung:"), TSNeu);
    neu->addWidget(neuGroup);
    auto* neuGrid = new QGridLayout(neuGroup);
    neuGrid->setContentsMargins(6, 2, 6, 4);
    neuGrid->setVerticalSpacing(2);
    neuGrid->addWidget(new QLabel(QStringLiteral("Horizontal:"), neuGroup), 0, 0);
    CBNHorzAusrichtung = ChoiceBox(
        neuGroup, "CBNHorzAusrichtung", { "Links", "Mitte", "Rechts", "Blocksatz", "Blockfüllung" });
    neuGrid->addWidget(CBNHorzAusrichtung, 0, 1);
    LbNVertAusrichtung = new QLabel(QStringLiteral("Vertikal:"), neuGroup);
    neuGrid->addWidget(LbNVertAusrichtung, 1, 0);
    CBNVertAusrichtung = ChoiceBox(neuGroup, "CBNVertAusrichtung", { "Oben", "Mitte", "Unten" });
    neuGrid->addWidget(CBNVertAusrichtung, 1, 1);
    CBAddDescent = CheckBox(TSNeu, "CBAddDescent", "Platz für Unterlängen immer berücksichtigen");
    CBVarCharWidth = CheckBox(TSNeu, "CBVarCharWidth", "Variable Zeichenbreite");
    CBTextFill = CheckBox(TSNeu, "CBTextFill", "Text wiederholen");
    neu->addWidget(CBAddDescent);
    neu->addWidget(CBVarCharWidth);
    neu->addWidget(CBTextFill);
    neu->addStretch();

    TSAlt = new QWidget;
    TSAlt->setObjectName(QStringLiteral("TSAlt"));
    PCAusrichtung->addTab(TSAlt, QStringLiteral("Alte ..."));
    auto* alt = new QVBoxLayout(TSAlt);
    // The pages keep to the design's heights: everything packed tight.
    alt->setContentsMargins(4, 2, 4, 2);
    alt->setSpacing(0);
    auto* altGroup = new TOskGroupBox(QStringLiteral(" ... Text-Ausrichtung:"), TSAlt);
    alt->addWidget(altGroup);
    auto* altGrid = new QGridLayout(altGroup);
    altGrid->setContentsMargins(6, 2, 6, 4);
    altGrid->setVerticalSpacing(2);
    altGrid->addWidget(new QLabel(QStringLiteral("Horizontal:"), altGroup), 0, 0);
    CBAHorzAusrichtung = ChoiceBox(altGroup, "CBAHorzAusrichtung", { "Links", "Mitte", "Rechts" });
    altGrid->addWidget(CBAHorzAusrichtung, 0, 1);
    LbAVertAusrichtung = new QLabel(QStringLiteral("Vertikal:"), altGroup);
    altGrid->addWidget(LbAVertAusrichtung, 1, 0);
    CBAVertAusrichtung = ChoiceBox(altGroup, "CBAVertAusrichtung", { "Oben", "Mitte", "Unten" });
    altGrid->addWidget(CBAVertAusrichtung, 1, 1);
    auto* wrapGroup = new TOskGroupBox(QStringLiteral(" Zu langen Text ... "), TSAlt);
    alt->addWidget(wrapGroup);
    auto* wrap = new QVBoxLayout(wrapGroup);
    wrap->setContentsMargins(6, 2, 6, 2);
    wrap->setSpacing(0);
    RBAbschneiden = Radio(wrapGroup, "RBAbschneiden", QStringLiteral("... abschneiden"));
    RBUmbrechen = Radio(wrapGroup, "RBUmbrechen", QStringLiteral("... auf mehrere Zeilen\n    umbrechen"));
    RBAbschneiden->SetChecked(true);
    wrap->addWidget(RBAbschneiden);
    wrap->addWidget(RBUmbrechen);
    alt->addStretch();

    // The pages under the directions.
    PCTextRichtung = new QStackedWidget(this);
    PCTextRichtung->setObjectName(QStringLiteral("PCTextRichtung"));
    column->addWidget(PCTextRichtung);
    TSLeer = new QWidget;
    TSLeer->setObjectName(QStringLiteral("TSLeer"));
    PCTextRichtung->addWidget(TSLeer);

    TSKreisfoermig = new QWidget;
    TSKreisfoermig->setObjectName(QStringLiteral("TSKreisfoermig"));
    PCTextRichtung->addWidget(TSKreisfoermig);
    auto* circlePage = new QVBoxLayout(TSKreisfoermig);
    circlePage->setContentsMargins(0, 0, 0, 0);
    GBKreisfoermig = new TOskGroupBox(QStringLiteral("Kreisförmiger Text:"), TSKreisfoermig);
    GBKreisfoermig->setObjectName(QStringLiteral("GBKreisfoermig"));
    // Stays hidden until LoadTextInfo is given tioCircular.
    GBKreisfoermig->setHidden(true);
    circlePage->addWidget(GBKreisfoermig);
    circlePage->addStretch();
    auto* circle = new QHBoxLayout(GBKreisfoermig);
    auto* kinds = new QVBoxLayout;
    circle->addLayout(kinds);
    RBVollkreis = Radio(GBKreisfoermig, "RBVollkreis", QStringLiteral("ganzer Kreis"));
    RBHalbOben = Radio(GBKreisfoermig, "RBHalbOben", QStringLiteral("im Halbkreis oben"));
    RBHalbUnten = Radio(GBKreisfoermig, "RBHalbUnten", QStringLiteral("im Halbkreis unten"));
    kinds->addWidget(RBVollkreis);
    kinds->addWidget(RBHalbOben);
    kinds->addWidget(RBHalbUnten);
    PnVollkreis = new TOskPanel(GBKreisfoermig);
    PnVollkreis->setObjectName(QStringLiteral("PnVollkreis"));
    PnVollkreis->SetBevelOuter(bvNone);
    PnVollkreis->SetParentBackground(true);
    circle->addWidget(PnVollkreis, 1);
    auto* full = new QGridLayout(PnVollkreis);
    full->addWidget(new QLabel(QStringLiteral("Text beginnt bei:"), PnVollkreis), 0, 0);
    full->addWidget(new QLabel(QStringLiteral("Text endet bei:"), PnVollkreis), 1, 0);
    auto angle = [this](const char* name) {
        auto* input = new TIntInput(PnVollkreis);
        input->setObjectName(QLatin1String(name));
        input->SetMin(0);
        // Whole degrees up to 359, as 360 would be the same position as 0.
        input->SetMax(359);
        input->SetIncrement(1);
        input->SetAutoRange(false);
        input->SetShowScrollbar(false);
        input->setFixedWidth(70);
        return input;
    };
    FIVonWinkel = angle("FIVonWinkel");
    FIBisWinkel = angle("FIBisWinkel");
    full->addWidget(FIVonWinkel, 0, 1);
    full->addWidget(FIBisWinkel, 1, 1);
    full->addWidget(new QLabel(QStringLiteral("Grad"), PnVollkreis), 0, 2);
    full->addWidget(new QLabel(QStringLiteral("Grad"), PnVollkreis), 1, 2);
    auto* course = new TOskGroupBox(QStringLiteral("Text-Verlauf:"), PnVollkreis);
    full->addWidget(course, 0, 3, 2, 1);
    auto* courseColumn = new QVBoxLayout(course);
    RBNormal = Radio(course, "RBNormal", QStringLiteral("im Uhrzeigersinn"));
    RBUmgekehrt = Radio(course, "RBUmgekehrt", QStringLiteral("gegen den Uhrzeigersinn"));
    RBNormal->SetChecked(true);
    courseColumn->addWidget(RBNormal);
    courseColumn->addWidget(RBUmgekehrt);
    full->setColumnStretch(4, 1);

    TSGeschwungen = new TFraTextPfad;
    PCTextRichtung->addWidget(TSGeschwungen);
    // Reads m_info at each call, so the page follows a record loaded later without being bound
    // again.
    TSGeschwungen->Record = [this] { return m_info; };
    TSGeschwungen->Loading = [this] { return Quiet(); };
    TSGeschwungen->OnChange = [this](QObject*) {
        UpdatePages();
        Changed();
    };

    TSTextFuellung = new QWidget;
    TSTextFuellung->setObjectName(QStringLiteral("TSTextFuellung"));
    PCTextRichtung->addWidget(TSTextFuellung);
    auto* fillPage = new QVBoxLayout(TSTextFuellung);
    fillPage->setContentsMargins(0, 0, 0, 0);
    CPTextFuellung = new TOskCheckPanel(TSTextFuellung);
    CPTextFuellung->setObjectName(QStringLiteral("CPTextFuellung"));
    CPTextFuellung->SetCaption(QStringLiteral("Zeilentrenner werden ersetzt ..."));
    CPTextFuellung->SetGroupBoxFrame(true);
    fillPage->addWidget(CPTextFuellung);
    fillPage->addStretch();
    auto* separator = new QGridLayout(CPTextFuellung);
    separator->addWidget(
        new QLabel(QStringLiteral("... durch folgende Zeichenfolge:"), CPTextFuellung), 0, 0);
    EdtLFChars = new TPromptEdit(CPTextFuellung);
    EdtLFChars->setObjectName(QStringLiteral("EdtLFChars"));
    EdtLFChars->installEventFilter(this);
    separator->addWidget(EdtLFChars, 0, 1);
    BtnSonderzeichen = new TImgSpeedBtn(CPTextFuellung);
    BtnSonderzeichen->setObjectName(QStringLiteral("BtnSonderzeichen"));
    BtnSonderzeichen->setToolTip(QStringLiteral("Sonderzeichen auswählen ..."));
    BtnSonderzeichen->SetEnabledImages(&SpecialCharImages());
    BtnSonderzeichen->SetEnabledIndex(0);
    BtnSonderzeichen->setFixedSize(25, 25);
    BtnSonderzeichen->OnClick = [this](QObject*) { BtnSonderzeichenClick(); };
    separator->addWidget(BtnSonderzeichen, 0, 2);
    separator->addWidget(new QLabel(QStringLiteral("(Þ = Leerzeichen)"), CPTextFuellung), 1, 1);
    separator->setColumnStretch(1, 1);

    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));

    // Handlers.
    FIGedreht->OnChangeValue = [this](QObject*) {
        if (Quiet())
            return;
        m_info->Angle = REAL(TextAngleFromInput(FIGedreht->Value()));
        Changed();
    };
    // Passes on edits of the text as such. It touches no record field and therefore does not ask
    // Quiet(), unlike the value handler above.
    FIGedreht->OnChangeText = [this](QObject*) {
        if (OnAngleTextChange)
            OnAngleTextChange(this);
    };
    // The element type is spelled out because the inputs have different classes and no common type
    // could be deduced from the list.
    for (TCustomInput* input : std::initializer_list<TCustomInput*> { FIGedreht, FIVonWinkel, FIBisWinkel })
        input->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
            MsgRangeError->RunFmt(min, max);
        };
    // Connected only after both tabs exist, as adding the first tab to a QTabWidget already
    // changes the current index.
    connect(PCAusrichtung, &QTabWidget::currentChanged, this, [this] { PCAusrichtungChange(); });
    CBNHorzAusrichtung->OnChange = [this](QObject*) {
        if (Quiet())
            return;
        m_info->NewHorzAlignment = uint8_t(CBNHorzAusrichtung->GetValue());
        Changed();
    };
    // Both schemes share the one VertAlignment field, so a choice in either box is copied to the
    // other. Raising m_loading keeps the second box's handler quiet; otherwise the change would be
    // reported twice.
    for (TDataComboBox* box : { CBNVertAusrichtung, CBAVertAusrichtung })
        box->OnChange = [this, box](QObject*) {
            if (Quiet())
                return;
            m_info->VertAlignment = int32_t(box->GetValue());
            ++m_loading;
            (box == CBNVertAusrichtung ? CBAVertAusrichtung : CBNVertAusrichtung)->SetValue(box->GetValue());
            --m_loading;
            Changed();
        };
    // The horizontal choice is not mirrored: each scheme has its own field, and the new one offers
    // two block settings the old one lacks.
    CBAHorzAusrichtung->OnChange = [this](QObject*) {
        if (Quiet())
            return;
        m_info->Alignment = int32_t(CBAHorzAusrichtung->GetValue());
        Changed();
    };
    // The button being switched off is ignored, so changing from one to the other is stored and
    // reported once.
    for (TMyRadioButton* radio : { RBAbschneiden, RBUmbrechen })
        radio->OnClick = [this, radio](QObject*) {
            if (Quiet() || !radio->Checked())
                return;
            m_info->WordWrap = RBUmbrechen->Checked();
            // CanStackOrCurve judges the record, which has just changed, so the directions limited
            // to single-line text are worked out again.
            UpdateSingleLineOptions();
            Changed();
        };
    CBVarCharWidth->OnClick = [this](QObject*) {
        if (Quiet())
            return;
        m_info->VarCharWidth = CBVarCharWidth->Checked();
        Changed();
    };
    CBAddDescent->OnClick = [this](QObject*) {
        if (Quiet())
            return;
        m_info->AddDescent = CBAddDescent->Checked();
        Changed();
    };
    CBTextFill->OnClick = [this](QObject*) {
        if (Quiet())
            return;
        m_info->TextFill = CBTextFill->Checked();
        // Repeating the text is one of the conditions under which TextRichtungPage shows the
        // separator page.
        UpdatePages();
        Changed();
    };
    for (TMyRadioButton* radio : { RBVollkreis, RBHalbOben, RBHalbUnten })
        radio->OnClick = [this, radio](QObject*) {
            if (!radio->Checked())
                return;
            // Comes before the Quiet() check so that the angle panel follows the buttons during
            // loading as well.
            UpdateVollkreis();
            if (Quiet())
                return;
            // Stored as 0 for the full circle, 1 for the upper and 2 for the lower half;
            // LoadTextInfo reads the same numbers.
            m_info->CircleKind = uint8_t(radio == RBVollkreis ? 0 : radio == RBHalbOben ? 1 : 2);
            Changed();
        };
    GBKreisfoermig->OnChange = [this](QObject*) { UpdateVollkreis(); };
    for (TMyRadioButton* radio : { RBNormal, RBUmgekehrt })
        radio->OnClick = [this, radio](QObject*) {
            if (Quiet() || !radio->Checked())
                return;
            m_info->CircleCounterClockwise = RBUmgekehrt->Checked();
            Changed();
        };
    for (TIntInput* input : { FIVonWinkel, FIBisWinkel })
        input->OnChangeValue = [this, input](QObject*) {
            if (Quiet())
                return;
            (input == FIVonWinkel ? m_info->CircleStartAngle : m_info->CircleEndAngle) = REAL(input->Value());
            Changed();
        };
    CPTextFuellung->OnChecked = [this](QObject*) {
        if (Quiet())
            return;
        m_info->ReplaceLineBreaks = CPTextFuellung->Checked();
        Changed();
    };
    // textChanged also fires for setText, so the Quiet() check is what stops LoadTextInfo from
    // writing the separator back.
    connect(EdtLFChars, &QLineEdit::textChanged, this, [this] {
        if (Quiet())
            return;
        m_info->LineBreakText = SeparatorFromEdit(EdtLFChars->text());
        Changed();
    });

    // Heights for a frame without options; LoadTextInfo sets them again for the options of the
    // record.
    const TTextInfosHeights heights = TextInfosHeights(0);
    GBTextRichtung->setFixedHeight(heights.Richtung);
    PCAusrichtung->setFixedHeight(heights.Ausrichtung);
    // The gap sits at index 1, between the top row and the pages. LoadTextInfo looks it up by this
    // index to resize it, so nothing may be inserted before it.
    column->insertSpacing(1, heights.PagesTop - heights.Richtung);
    UpdatePages();
}

// Takes away a hint still showing for a control of this frame. This happens here because the child
// widgets still exist in the destructor body.
TFraTextInfos::~TFraTextInfos()
{
    m_directions->HideHintWithin(this);
}

// Called after the record has been written, so a listener already reads the new values.
void TFraTextInfos::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Keeps the pointer and edits the record directly, so it must stay valid until another one or null
// is loaded. Null unbinds the frame and leaves the controls showing their last values. The options
// decide which special directions are offered at all; the others are hidden.
void TFraTextInfos::LoadTextInfo(TTextInfo* info, uint16_t options)
{
    m_info = info;
    m_options = options;
    if (!info)
        return;
    // A counter rather than a flag, because UpdatePages raises and lowers it again within this
    // function.
    ++m_loading;
    PCAusrichtung->setCurrentIndex(info->UseNewAlignment ? 0 : 1);
    CBAHorzAusrichtung->SetValue(info->Alignment);
    CBAVertAusrichtung->SetValue(info->VertAlignment);
    CBNVertAusrichtung->SetValue(info->VertAlignment);
    (info->WordWrap ? RBUmbrechen : RBAbschneiden)->SetChecked(true);
    CBNHorzAusrichtung->SetValue(info->NewHorzAlignment);
    CBAddDescent->SetChecked(info->AddDescent);
    CBVarCharWidth->SetChecked(info->VarCharWidth);
    CBTextFill->SetChecked(info->TextFill);
    // An Orientation beyond the known buttons is skipped, which avoids reading past the array; the
    // previously checked button then stays checked.
    if (info->Orientation < RBRichtung.size())
        RBRichtung[info->Orientation]->SetChecked(true);
    // The display may be clamped, but the handler is quiet here, so the stored angle survives
    // until the user edits it.
    FIGedreht->SetValue(TextAngleToInput(info->Angle));

    const bool circular = options & tioCircular;
    RBRichtKreisfoermig->setHidden(!circular);
    GBKreisfoermig->setHidden(!circular);
    if (circular) {
        (info->CircleKind == 1          ? RBHalbOben
                : info->CircleKind == 2 ? RBHalbUnten
                                        : RBVollkreis)
            ->SetChecked(true);
        // Shown rounded to whole degrees: 44.6 appears as 45, while the record keeps 44.6 until
        // the input is changed.
        FIVonWinkel->SetValue(int(std::lround(info->CircleStartAngle)));
        FIBisWinkel->SetValue(int(std::lround(info->CircleEndAngle)));
        (info->CircleCounterClockwise ? RBUmgekehrt : RBNormal)->SetChecked(true);
        // Called explicitly instead of relying on a click event from the radio buttons set above.
        UpdateVollkreis();
    }
    const bool curved = options & tioCurved;
    RBRichtGeschwungen->setHidden(!curved);
    if (curved)
        TSGeschwungen->Load(*info);
    RBRichtFormFuellung->setHidden(!(options & tioFillShape));
    // The same option selects the larger heights in TextInfosHeights, which make room for this
    // additional button.
    RBRichtDeformieren->setHidden(!(options & tioTall));

    const TTextInfosHeights heights = TextInfosHeights(options);
    GBTextRichtung->setFixedHeight(heights.Richtung);
    PCAusrichtung->setFixedHeight(heights.Ausrichtung);
    // Item 1 is the spacing inserted at the end of the constructor.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        if (QSpacerItem* gap = column->itemAt(1)->spacerItem())
            gap->changeSize(0, heights.PagesTop - heights.Richtung, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A changed spacer size takes effect only once its layout is invalidated.
    layout()->invalidate();

    CPTextFuellung->SetChecked(info->ReplaceLineBreaks);
    EdtLFChars->setText(SeparatorToEdit(info->LineBreakText));
    UpdatePages();
    UpdateSingleLineOptions();
    --m_loading;
}

// The text is not part of the record; it is kept only to decide which directions are possible. It
// may be set before or after LoadTextInfo, since both work the directions out again.
void TFraTextInfos::SetText(const QString& text)
{
    m_text = text;
    UpdateSingleLineOptions();
}

// The bits name what to switch off, not on: tioCircular disables the circular direction and its
// group, and 0 enables everything again. This greys controls out, whereas the options of
// LoadTextInfo hide them.
void TFraTextInfos::EnableOptions(uint16_t options)
{
    // Remembered because the curve button depends on the text as well. UpdateSingleLineOptions
    // combines both conditions, so later calls of it do not enable the button by mistake.
    m_disabledOptions = uint16_t(options & (tioCircular | tioCurved | tioFillShape));
    RBRichtKreisfoermig->setEnabled(!(options & tioCircular));
    GBKreisfoermig->SetEnabled(!(options & tioCircular));
    TSGeschwungen->GBGeschwungen->SetEnabled(!(options & tioCurved));
    RBRichtFormFuellung->setEnabled(!(options & tioFillShape));
    UpdateSingleLineOptions();
}

// Start angle, end angle and course apply only to the full circle, and only while the whole group
// is enabled.
void TFraTextInfos::UpdateVollkreis()
{
    PnVollkreis->SetEnabled(GBKreisfoermig->Enabled() && RBVollkreis->Checked());
}

// Also works without a record, which then counts as normal direction; the constructor relies on
// this.
void TFraTextInfos::UpdatePages()
{
    const uint8_t direction = m_info ? m_info->Orientation : uint8_t(toNormal);
    PnGedreht->SetEnabled(RBRichtGedreht->Checked());
    // Circular, curved and form-filling text take no vertical alignment, so the boxes and labels
    // of both schemes are greyed out.
    const bool vertical = direction != toCircular && direction != toCurved && direction != toFillShape;
    for (QWidget* control : std::initializer_list<QWidget*> {
             CBNVertAusrichtung, CBAVertAusrichtung, LbNVertAusrichtung, LbAVertAusrichtung })
        control->setEnabled(vertical);
    // Switching tabs below triggers PCAusrichtungChange, which would call this function again and
    // report a change.
    ++m_loading;
    if (direction == toFillShape) {
        // Form filling knows only the block scheme.
        PCAusrichtung->setCurrentIndex(0);
        // Written here because the tab handler is held back by m_loading. This also happens while
        // a record with this direction is being loaded.
        if (m_info)
            m_info->UseNewAlignment = true;
        // Hidden only after tab 0 has become current, so that Qt does not have to choose another
        // tab itself.
        PCAusrichtung->setTabVisible(1, false);
    } else {
        // The old scheme can be selected again, but the new one stays active until the user does
        // so.
        PCAusrichtung->setTabVisible(1, true);
    }
    --m_loading;
    const TTextRichtungPage page
        = TextRichtungPage(direction, PCAusrichtung->currentIndex() == 1, CBTextFill->Checked());
    // Indexed by TTextRichtungPage, so the order must match the values of that enumeration.
    const std::array<QWidget*, 4> pages = { TSLeer, TSKreisfoermig, TSGeschwungen, TSTextFuellung };
    PCTextRichtung->setCurrentWidget(pages[page]);
}

// Without a record the text counts as single-line. Only the buttons are disabled; an Orientation
// already stored is left alone even if the text no longer suits it.
void TFraTextInfos::UpdateSingleLineOptions()
{
    const bool singleLine = !m_info || m_info->CanStackOrCurve(m_text);
    RBRichtSenkrecht->setEnabled(singleLine);
    RBRichtGeschwungen->setEnabled(singleLine && !(m_disabledOptions & tioCurved));
}

void TFraTextInfos::DirectionClick(uint8_t direction)
{
    if (Quiet())
        return;
    // Stored first, because UpdatePages reads the direction from the record.
    m_info->Orientation = direction;
    UpdatePages();
    Changed();
}

void TFraTextInfos::PCAusrichtungChange()
{
    if (Quiet())
        return;
    m_info->UseNewAlignment = PCAusrichtung->currentIndex() == 0;
    // The old scheme has no separator page, so changing the tab can also change the page below.
    UpdatePages();
    UpdateSingleLineOptions();
    Changed();
}

void TFraTextInfos::BtnSonderzeichenClick()
{
    QString font = EdtLFChars->font().family();
    uint8_t ch = 0;
    // With this result nothing is inserted and the separator stays as it is.
    if (TDlgSonderzeichen::SelectChar(font, ch, false, false) == 2)
        return;
    // Goes in at the cursor, replacing a selection; the textChanged handler then stores the new
    // separator.
    EdtLFChars->insert(SpecialCharText(ch, font));
}

void TFraTextInfos::RichtungMouseMove(const QPoint& pos)
{
    m_directions->MouseMove(pos);
}

// Turns the space key in the separator edit into the visible mark. Typing a comma and a space
// shows ",Þ" and stores comma and blank. Shift with space counts as a plain space, while Ctrl or
// Alt combinations reach the edit unchanged.
bool TFraTextInfos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtLFChars && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            EdtLFChars->insert(QString(SpaceMark));
            // Ends the event here; otherwise the edit would insert an ordinary blank after the
            // mark.
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
