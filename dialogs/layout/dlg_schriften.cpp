/*
 * Runs a modal font dialog on one shared instance and writes the choice back into the caller's
 * TGPFontInfo only when it closes with mrYes. LoadFont copies the font into the controls, and from
 * there a change of family goes through SelectFamily, which works out the styles on offer, sizes
 * the samples and calls StyleCheck. StyleCheck turns the controls into the preview's text, size
 * and style, and LayoutPreview measures these so that PaintPreview can draw them. The four styles
 * are addressed by slot 0 to 3 throughout, and SlotStyle turns a slot into style bits. The
 * functions at the end build and fill the font class boxes and the name list; they take their
 * state as parameters and do not touch the dialog's members.
 */
#include "dialogs/layout/dlg_schriften.h"

#include "base/gp_font_info.h"
#include "base/my_graphics.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/font_class_icons.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "controls/scroll_box.h"
#include "dialogs/layout/dialog_instance.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/strip_button.h"
#include "platform/gdiplus/gp_string_format.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int FontDialogHelpContext = 8;
// Slots of the four style boxes: regular, italic, bold, bold italic, with their style bits.
constexpr std::array<int, 4> SlotStyle = { 0, 2, 1, 3 };
// Indexed by slot like SlotStyle, so both arrays must keep the same order. StyleCheck reads the
// names as Latin-1 for its message.
const std::array<const char*, 4> SlotName = { "Normal", "Kursiv", "Fett", "Fett kursiv" };

// Clears with the button face, then a white field 2 pixels in.
void PaintSampleGround(QPainter& painter, const QWidget* box)
{
    painter.fillRect(box->rect(), box->palette().color(QPalette::Button));
    painter.fillRect(box->rect().adjusted(2, 2, -2, -2), Qt::white);
}

TGPFontFamily FamilyOf(const QString& name)
{
    return TGPFontFamily(name);
}

} // namespace

// Seven lines separated by CR LF. SelectFamily measures this text and PaintSample draws it, so
// both must take it from here or the boxes no longer fit what is drawn.
QString FontStyleSample()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXZY") + crlf + QStringLiteral("abcdefghijklmnopqrstuvwxyz")
        + crlf + QStringLiteral("AÖÜ äöüß 0123456789") + crlf
        + QStringLiteral("@€°!\"§$%&/()=?`^{}[]\\´*+~'#<>|,.;:-_") + crlf
        + QStringLiteral("¡¿¢£¤¥¦©®™»«±×÷¹²³¼½‰¾") + crlf + QStringLiteral("ÀÁÂÃÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕØÙÚÛÝŸŒÞŠ")
        + crlf + QStringLiteral("àáâãåæçèéêëìíîïðñòóôõøùúûýÿœþš");
}

// The order matters in places: setting values can already call the handlers, so StyleCheck and
// LayoutPreview test for controls that are created further down. Anything those two use must exist
// before BtnOK and PBVorschau are assigned.
TDlgSchriften::TDlgSchriften(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgSchriften"));
    SetPosition(poMainFormCenter);
    SetHelpContext(FontDialogHelpContext);
    auto* outer = new QVBoxLayout(this);

    // Reports from the boxes count only while the dialog is on screen. LoadFont runs before
    // ShowModal, so boxes set there do not change the filter.
    const TFontClassGroup classes = MakeFontClassGroup(this, [this](int fontClass) {
        if (isVisible())
            ClassBoxClick(fontClass);
    });
    GBFontFamilies = classes.Group;
    outer->addWidget(GBFontFamilies);
    // The position in this array is the font class number and also the bit number in
    // m_classFilter; the named members are just further pointers to the same boxes.
    CBClasses = classes.Boxes;
    CBDontCare = CBClasses[0];
    CBRoman = CBClasses[1];
    CBSwiss = CBClasses[2];
    CBModern = CBClasses[3];
    CBScript = CBClasses[4];
    CBDecorative = CBClasses[5];
    CBSymbol = CBClasses[6];

    auto* nameRow = new QHBoxLayout;
    outer->addLayout(nameRow);
    nameRow->addWidget(new QLabel(QStringLiteral("Schriftart:"), this));
    CBFontname = new TDataComboBox(this);
    CBFontname->setObjectName(QStringLiteral("CBFontname"));
    CBFontname->SetStyle(csOwnerDrawVariable);
    CBFontname->SetItemHeight(FontNameItemHeight);
    CBFontname->SetDropDownCount(12);
    CBFontname->setMinimumWidth(320);
    CBFontname->OnDrawItem = [this](QObject*, QPainter& painter, int index, const QRect& rect,
                                 TOwnerDrawState state) { DrawListEntry(painter, index, rect, state); };
    CBFontname->OnMeasureItem = [](QObject*, int, int& height) { height = FontNameItemHeight; };
    CBFontname->OnChange = [this](QObject*) { CBFontnameChange(); };
    nameRow->addWidget(CBFontname, 1);
    BtnAllFamilies = StripButton(QStringLiteral("Alle Schriftklassen anzeigen"), bkAll, mrNone, this);
    BtnAllFamilies->setObjectName(QStringLiteral("BtnAllFamilies"));
    BtnAllFamilies->OnClick = [this](QObject*) { BtnAllFamiliesClick(); };
    nameRow->addWidget(BtnAllFamilies);

    auto* styles = new QGridLayout;
    outer->addLayout(styles, 1);
    const std::array<std::pair<const char*, const char*>, 4> radios = { { { "RBNormal", "Normal:" },
        { "RBKursiv", "Kursiv:" }, { "RBFett", "Fett:" }, { "RBFettKursiv", "Fett Kursiv:" } } };
    const std::array<const char*, 4> boxNames = { "PBNormal", "PbKursiv", "PBFett", "PBFettKursiv" };
    std::array<TMyRadioButton*, 4> made {};
    // Each pass builds one slot: the radio button, and below it a scroll box with the sample. The
    // paint handler captures the slot by value, as the loop variable is gone when painting
    // happens.
    for (int slot = 0; slot < 4; ++slot) {
        auto* radio = new TMyRadioButton(QString::fromLatin1(radios[size_t(slot)].second), this);
        radio->setObjectName(QString::fromLatin1(radios[size_t(slot)].first));
        radio->OnClick = [this](QObject*) { StyleCheck(); };
        made[size_t(slot)] = radio;
        auto* group = new TOskGroupBox(this);
        auto* inner = new QVBoxLayout(group);
        inner->setContentsMargins(4, 4, 4, 4);
        auto* scroll = new TOskScrollBox(group);
        scroll->setAccessibleName(radio->text().remove(u':'));
        // The samples scroll: small enough that the dialog fits a screen 720 pixels high.
        scroll->setMinimumSize(260, 60);
        auto* paint = new TPaintBox;
        paint->setObjectName(QString::fromLatin1(boxNames[size_t(slot)]));
        paint->OnPaint = [this, slot](QPainter& painter) { PaintSample(painter, slot); };
        scroll->setWidget(paint);
        inner->addWidget(scroll);
        SBStyles[size_t(slot)] = scroll;
        PBStyles[size_t(slot)] = paint;
        // Two slots stand side by side and take two grid rows, radio button above sample. Slot 3
        // gives row 2 and column 1, so its sample lands in row 3.
        const int row = (slot / 2) * 2;
        const int column = slot % 2;
        styles->addWidget(radio, row, column);
        styles->addWidget(group, row + 1, column);
    }
    RBNormal = made[0];
    RBKursiv = made[1];
    RBFett = made[2];
    RBFettKursiv = made[3];
    // Can reach StyleCheck through OnClick while BtnOK is still null; the test at the start of
    // StyleCheck catches that.
    RBNormal->SetChecked(true);
    PBNormal = PBStyles[0];
    PbKursiv = PBStyles[1];
    PBFett = PBStyles[2];
    PBFettKursiv = PBStyles[3];

    auto* sizeRow = new QHBoxLayout;
    outer->addLayout(sizeRow);
    sizeRow->addWidget(new QLabel(QStringLiteral("Größe in Pt:"), this));
    FIFontSize = new TFloatInput(this);
    FIFontSize->setObjectName(QStringLiteral("FIFontSize"));
    // The limits are set before the value, and OnChangeValue is attached after it, so the starting
    // value of 10 does not run StyleCheck.
    FIFontSize->SetMin(4);
    FIFontSize->SetMax(150);
    FIFontSize->SetIncrement(1);
    FIFontSize->SetPrecision(1);
    FIFontSize->SetAutoRange(true);
    FIFontSize->SetValue(10);
    FIFontSize->setFixedWidth(90);
    FIFontSize->setMinimumHeight(FIFontSize->sizeHint().height());
    FIFontSize->OnChangeValue = [this](QObject*) { StyleCheck(); };
    sizeRow->addWidget(FIFontSize);
    sizeRow->addSpacing(20);
    sizeRow->addWidget(new QLabel(QStringLiteral("Farbe:"), this));
    CBFontColor = new TOskColorBox(this);
    CBFontColor->setObjectName(QStringLiteral("CBFontColor"));
    CBFontColor->setFixedWidth(120);
    // The colour is read when the dialog closes, so a change needs no handler.
    CBFontColor->OnBtnClick = [](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        changed = ExecuteColorOpacityDialog(color, alpha);
    };
    sizeRow->addWidget(CBFontColor);
    sizeRow->addStretch();
    // This box and CBStrikeOut are hidden and in no layout. They carry the font's two flags from
    // LoadFont to the preview and on to StoreFont, so that both effects survive the dialog.
    CBUnderline = new TMyCheckBox(this);
    CBUnderline->setObjectName(QStringLiteral("CBUnderline"));
    CBUnderline->SetCaption(QStringLiteral("Unterstrichen"));
    CBUnderline->hide();
    CBStrikeOut = new TMyCheckBox(this);
    CBStrikeOut->setObjectName(QStringLiteral("CBStrikeOut"));
    CBStrikeOut->SetCaption(QStringLiteral("Durchgestrichen"));
    CBStrikeOut->hide();

    auto* preview = new TOskGroupBox(QStringLiteral("Vorschau:   "), this);
    outer->addWidget(preview, 1);
    auto* previewColumn = new QVBoxLayout(preview);
    SBVorschau = new TOskScrollBox(preview);
    SBVorschau->setMinimumHeight(60);
    auto* previewBox = new TPaintBox;
    previewBox->setObjectName(QStringLiteral("PBVorschau"));
    previewBox->OnPaint = [this](QPainter& painter) { PaintPreview(painter); };
    SBVorschau->setWidget(previewBox);
    PBVorschau = previewBox;
    previewColumn->addWidget(SBVorschau);
    PEVorschau = new TPromptEdit(preview);
    PEVorschau->setObjectName(QStringLiteral("PEVorschau"));
    PEVorschau->SetPrompt(QStringLiteral("Geben Sie hier einen anderen Text für die Vorschau ein"));
    // Fires for changes made by code too, which is why LoadFont blocks the signals of this field
    // while it sets the text.
    connect(PEVorschau, &QLineEdit::textChanged, this, [this] { StyleCheck(); });
    previewColumn->addWidget(PEVorschau);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    BtnOK = StripButton(QStringLiteral("Übernehmen"), bkYes, mrYes, this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->SetDefault(true);
    BtnCancel = StripButton(QStringLiteral("Verwerfen"), bkNo, mrNo, this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->SetCancel(true);
    ImgButton1 = StripButton(QStringLiteral("Hilfe"), bkHelp, mrNone, this);
    ImgButton1->setObjectName(QStringLiteral("ImgButton1"));
    ImgButton1->OnClick = [this](QObject*) { ShowHelpContext(HelpContext()); };
    FIFontSize->SetCancelButton(BtnCancel);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(ImgButton1);
    resize(640, 609);
}

TDlgSchriften::~TDlgSchriften() = default;

// Deleting the object clears the QPointer in the slot, so the next Execute builds a new dialog.
// With no instance the pointer is null and the delete does nothing.
void TDlgSchriften::FreeInstance()
{
    delete InstanceSlot<TDlgSchriften>().data();
}

// Returns true when the user confirmed. On any other result FontInfo keeps its old values, since
// StoreFont is its only writer here. Owner may be null.
bool TDlgSchriften::Execute(
    const QString& Caption, TGPFontInfo& FontInfo, const QString& PreviewText, QWidget* Owner)
{
    QPointer<TDlgSchriften>& instance = InstanceSlot<TDlgSchriften>();
    // Owned by the run, not by the first caller, whose window may go before the program does.
    if (!instance) {
        instance = new TDlgSchriften;
        // The instance is the receiver, so Qt drops the connection by itself if FreeInstance
        // deletes the dialog earlier.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(), &QObject::deleteLater);
    }
    TDlgSchriften& dialog = *instance;
    // The dialog belongs to the caller's window only for the modal run. A widget inside the dialog
    // itself is excluded as owner, because a window cannot be its own parent. The flags are passed
    // along since setParent without them would turn the dialog into an embedded child.
    if (Owner && Owner->window() != &dialog)
        dialog.setParent(Owner->window(), dialog.windowFlags());
    dialog.LoadFont(Caption, FontInfo, PreviewText);
    const bool confirmed = dialog.ShowModal() == mrYes;
    // Detaches the dialog again before returning; otherwise Qt would delete it together with the
    // caller's window. The controls keep their values, so StoreFont can still read them
    // afterwards.
    dialog.setParent(nullptr, dialog.windowFlags());
    if (confirmed)
        dialog.StoreFont(FontInfo);
    return confirmed;
}

// SelectFamily comes last on purpose: handlers that run while the controls are being set may still
// see the previous family's styles, and this final call computes styles, samples and preview from
// the complete new state.
void TDlgSchriften::LoadFont(const QString& caption, const TGPFontInfo& font, const QString& previewText)
{
    setWindowTitle(caption);
    FIFontSize->SetValue(font.Size);
    CBFontColor->SetARGB(font.Color);
    CBUnderline->SetChecked(font.GetUnderline());
    CBStrikeOut->SetChecked(font.GetStrikeOut());
    TMyRadioButton* radio = font.GetBold() ? (font.GetItalic() ? RBFettKursiv : RBFett)
                                           : (font.GetItalic() ? RBKursiv : RBNormal);
    radio->SetChecked(true);
    // Only the first load derives the filter from the font, as the single bit of its class: class
    // 2 gives 1u << 2 = 4. Later loads keep the filter the user left, as the instance lives on.
    if (!m_filterSet) {
        m_classFilter = TFontClasses(1u << GetFontClass(font.Name()));
        m_filterSet = true;
    }
    ShowFilter();
    // A family that is not installed shows as the face drawn in its place; unless another face
    // is chosen, the stored name stays.
    m_storedName = font.Name();
    // Must be set before FillFontList, which lists and selects m_faceName.
    m_faceName = ResolvedFontFamily(m_storedName);
    m_shownForStored = m_faceName;
    FillFontList();
    const QSignalBlocker blocker(PEVorschau);
    PEVorschau->SetText(previewText);
    SelectFamily(m_faceName);
}

// Reads the controls and m_faceName only, so it works after the dialog has closed.
void TDlgSchriften::StoreFont(TGPFontInfo& font) const
{
    const int style = ChosenStyle();
    font.SetBold(style & fsBold);
    font.SetItalic(style & fsItalic);
    font.Color = CBFontColor->GetARGB();
    font.Size = REAL(FIFontSize->Value());
    // If the stored "Foo" is not installed and shows as "Arial", leaving "Arial" selected writes
    // "Foo" back, while choosing "Verdana" writes "Verdana". Choosing another face and then
    // returning to "Arial" also gives "Foo".
    font.SetName(m_faceName == m_shownForStored ? m_storedName : m_faceName);
    font.SetUnderline(CBUnderline->Checked());
    font.SetStrikeOut(CBStrikeOut->Checked());
}

// Gives the bits of the first checked slot, for example 2 for italic, or 0 if no button is
// checked.
int TDlgSchriften::ChosenStyle() const
{
    for (int slot = 0; slot < 4; ++slot)
        if (StyleRadio(slot)->Checked())
            return SlotStyle[size_t(slot)];
    return 0;
}

// The array must follow the order of SlotStyle. The slot is not checked here, so callers have to
// stay within 0 to 3.
TMyRadioButton* TDlgSchriften::StyleRadio(int slot) const
{
    const std::array<TMyRadioButton*, 4> radios = { RBNormal, RBKursiv, RBFett, RBFettKursiv };
    return radios[size_t(slot)];
}

// ---- font list and filter ---------------------------------------------------------------------

void TDlgSchriften::ShowFilter()
{
    ShowFontClassFilter(CBClasses, m_classFilter);
}

// Passes m_faceName along so that the current face stays in the list even when the class filter
// would leave it out.
void TDlgSchriften::FillFontList()
{
    FillFontNameList(CBFontname, m_listed, m_classFilter, m_faceName);
}

// Numbers outside 0 to 6 are dropped, as they would index past CBClasses. The box has already
// switched when this runs, so its checked state is the new one.
void TDlgSchriften::ClassBoxClick(int fontClass)
{
    if (fontClass < 0 || fontClass > 6)
        return;
    m_classFilter = SwitchFontClass(m_classFilter, fontClass, CBClasses[size_t(fontClass)]->Checked());
    FillFontList();
}

void TDlgSchriften::BtnAllFamiliesClick()
{
    // 127 is bits 0 to 6 set, one for each of the seven classes.
    m_classFilter = 127;
    ShowFilter();
    FillFontList();
}

void TDlgSchriften::CBFontnameChange()
{
    SelectFamily(CBFontname->Text());
}

// m_faceName and m_offered have to be up to date before StyleCheck, which judges the checked style
// by m_offered. The checked radio button is left as it is even if the new family lacks that style;
// StyleCheck then shows a message and locks BtnOK.
void TDlgSchriften::SelectFamily(const QString& name)
{
    m_faceName = name;
    const TFontFamilyFacts facts = FontFamilyFacts(name);
    for (int slot = 0; slot < 4; ++slot) {
        // Translates from slot to style bits: slot 1 (italic) reads facts.Styles[2], slot 2 (bold)
        // reads facts.Styles[1].
        m_offered[size_t(slot)] = facts.Styles[size_t(SlotStyle[size_t(slot)])];
        StyleRadio(slot)->setEnabled(m_offered[size_t(slot)]);
    }
    StyleCheck();
    const TGPFontFamily family = FamilyOf(name);
    // A one-pixel image is enough, as the graphics object only measures here and draws nothing.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    TMyGraphics graphics(&scratch, false, true);
    const QString sample = FontStyleSample();
    for (int slot = 0; slot < 4; ++slot) {
        SBStyles[size_t(slot)]->setVisible(m_offered[size_t(slot)]);
        if (!m_offered[size_t(slot)])
            continue;
        QSize size;
        // Size 6 and the style must match the call in PaintSample. Of the 10 pixels added,
        // PaintSample uses 3 on each side as margin, which leaves 4 spare.
        graphics.MeasureTextSizeFamilyPt(sample, family, SlotStyle[size_t(slot)], 6, size);
        PBStyles[size_t(slot)]->resize(size.width() + 10, size.height() + 10);
        PBStyles[size_t(slot)]->update();
    }
    LayoutPreview();
}

// Called for each change of style, size, preview text or family. It stores the result in the
// m_preview members, from which LayoutPreview and PaintPreview work without looking at the radio
// buttons again.
void TDlgSchriften::StyleCheck()
{
    if (!BtnOK) // radio buttons report while the form is being built
        return;
    int slot = 0;
    // Stops at 3 without testing that slot, so the index stays valid for the arrays below.
    while (slot < 3 && !StyleRadio(slot)->Checked())
        ++slot;
    m_styleUnavailable = !m_offered[size_t(slot)];
    BtnOK->setEnabled(!m_styleUnavailable);
    if (m_styleUnavailable) {
        m_previewText = QStringLiteral("Der Schriftschnitt \"%1\" ist bei dieser Schrift nicht verfügbar!")
                            .arg(QString::fromLatin1(SlotName[size_t(slot)]))
            + QStringLiteral("\r\nWählen Sie einen anderen Schriftschnitt aus.");
        // The message has a fixed size and plain style, so it stays readable whatever size is
        // entered.
        m_previewSize = 10;
        m_previewStyle = 0;
    } else {
        m_previewText = PEVorschau->Text().isEmpty()
            ? QStringLiteral("Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.")
            : PEVorschau->Text();
        m_previewSize = FIFontSize->Value();
        // Bold and italic sit in the two low bits and the effects are added above them; the
        // drawing code separates them again with & 3. Bold with underline is 1 | fsUnderline.
        m_previewStyle = SlotStyle[size_t(slot)] | (CBUnderline->Checked() ? fsUnderline : 0)
            | (CBStrikeOut->Checked() ? fsStrikeOut : 0);
    }
    LayoutPreview();
}

// ---- painting ---------------------------------------------------------------------------------

void TDlgSchriften::LayoutPreview()
{
    if (!PBVorschau)
        return;
    // The em height in pixels is half the size taken as tenths of a millimetre.
    const REAL em = REAL(PointsToTenthMM(REAL(m_previewSize)) / 2);
    const TGPFontFamily family = FamilyOf(m_styleUnavailable ? QStringLiteral("Arial") : m_faceName);
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    TMyGraphics graphics(&scratch, false, true);
    TGPRectF bounds;
    // The text wraps at the dialog's width less 30, which is 610 at a width of 640, and at no less
    // than 10 in a very narrow window. The large height lets long text grow downwards.
    graphics.MeasureTextFamily(m_previewText, family, m_styleUnavailable ? 0 : (m_previewStyle & 3), em,
        TGPRectF(0, 0, REAL(std::max(10, width() - 30)), 100000), bounds);
    const QSize client = SBVorschau->viewport()->size();
    // Rounding up and adding 10 covers the margin of 3 on each side that PaintPreview takes off.
    // The box is never smaller than the visible area, so the white field fills it for short texts.
    PBVorschau->resize(std::max(int(std::ceil(bounds.Width)) + 10, client.width()),
        std::max(int(std::ceil(bounds.Height)) + 10, client.height()));
    PBVorschau->update();
}

void TDlgSchriften::PaintPreview(QPainter& painter)
{
    PaintSampleGround(painter, PBVorschau);
    TMyGraphics graphics(&painter, false, true);
    const REAL em = REAL(PointsToTenthMM(REAL(m_previewSize)) / 2);
    const QRect inner = PBVorschau->rect().adjusted(3, 3, -3, -3);
    const TGPRectF rect(REAL(inner.x()), REAL(inner.y()), REAL(inner.width()), REAL(inner.height()));
    TGPRectF bounds;
    // The message is drawn in opaque red, with the same family and style that LayoutPreview
    // measured it in.
    if (m_styleUnavailable) {
        graphics.DrawTextFamily(
            m_previewText, FamilyOf(QStringLiteral("Arial")), 0, em, 0xFFFF0000, rect, 1, 1, bounds);
        return;
    }
    // The drawing layer draws bold and italic; underline and strike-out are drawn here.
    graphics.DrawTextFamily(
        m_previewText, FamilyOf(m_faceName), m_previewStyle & 3, em, 0xFF000000, rect, 1, 1, bounds);
    if (m_previewStyle & (fsUnderline | fsStrikeOut)) {
        // The line grows with the text but is at least one pixel wide: an em of 17.6 gives about
        // 1.26, an em of 70 gives 5.
        painter.setPen(QPen(Qt::black, std::max(1.0, double(em) / 14)));
        // Placed 12 percent of the em above the lower edge of the drawn bounds, about 2 pixels at
        // an em of 17.6.
        if (m_previewStyle & fsUnderline)
            painter.drawLine(QPointF(bounds.X, bounds.GetBottom() - double(em) * 0.12),
                QPointF(bounds.GetRight(), bounds.GetBottom() - double(em) * 0.12));
        if (m_previewStyle & fsStrikeOut)
            painter.drawLine(QPointF(bounds.X, bounds.Y + bounds.Height / 2),
                QPointF(bounds.GetRight(), bounds.Y + bounds.Height / 2));
    }
}

// Draws in the chosen family with the slot's own style, independent of which radio button is
// checked. SelectFamily hides the boxes of styles the family lacks.
void TDlgSchriften::PaintSample(QPainter& painter, int slot)
{
    QWidget* box = PBStyles[size_t(slot)];
    PaintSampleGround(painter, box);
    TMyGraphics graphics(&painter, false, true);
    const QRect inner = box->rect().adjusted(3, 3, -3, -3);
    TGPRectF bounds;
    graphics.DrawTextFamilyPt(FontStyleSample(), FamilyOf(m_faceName), SlotStyle[size_t(slot)], 6, 0xFF000000,
        TGPRectF(REAL(inner.x()), REAL(inner.y()), REAL(inner.width()), REAL(inner.height())), 0, 0, bounds);
}

void TDlgSchriften::DrawListEntry(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    // With -50 the height test for the plain caption applies only to names whose bounds start more
    // than 50 pixels above the row.
    DrawFontListEntry(CBFontname, painter, index, rect, state, -50);
}

// The widgets belong to the group box and this to the parent; the returned struct only points at
// them. The callback receives the class number and must stay usable as long as the boxes exist.
TFontClassGroup MakeFontClassGroup(QWidget* parent, std::function<void(int fontClass)> clicked)
{
    TFontClassGroup group;
    group.Group = new TOskGroupBox(QStringLiteral("Schriftklassen in Aufklappliste \"Schriftart\":"), parent);
    group.Group->setObjectName(QStringLiteral("GBFontFamilies"));
    group.Grid = new QGridLayout(group.Group);
    // The order defines the class number of each box. Captions hold umlauts and are read as UTF-8,
    // while the object names are plain ASCII.
    const std::array<std::pair<const char*, const char*>, 7> boxes = { {
        { "CBDontCare", "Ohne Angabe" },
        { "CBRoman", "mit Serifen (Serif / Roman)" },
        { "CBSwiss", "ohne Serifen (Sans-serif / Swiss)" },
        { "CBModern", "dicktengleich (Monospace / Modern)" },
        { "CBScript", "schreibschriftartig (Cursive / Script)" },
        { "CBDecorative", "ungewöhnlich (Fantasy / Decorative)" },
        { "CBSymbol", "Symbolschriftarten" },
    } };
    for (int cls = 0; cls < 7; ++cls) {
        auto* icon = new QLabel(group.Group);
        icon->setPixmap(QPixmap::fromImage(FontClassBitmap(cls)));
        auto* box = new TMyCheckBox(group.Group);
        box->setObjectName(QString::fromLatin1(boxes[size_t(cls)].first));
        box->SetCaption(QString::fromUtf8(boxes[size_t(cls)].second));
        // The callback is copied into each box because the parameter ends with this call.
        box->OnClick = [clicked, cls](QObject*) { clicked(cls); };
        group.Boxes[size_t(cls)] = box;
        // Four classes go in the left pair of columns and three in the right, icon first. Class 5
        // gives row 1 and column 2, with its box in column 3.
        const int row = cls % 4;
        const int column = (cls / 4) * 2;
        group.Grid->addWidget(icon, row, column);
        group.Grid->addWidget(box, row, column + 1);
    }
    group.Grid->setColumnStretch(3, 1);
    return group;
}

// Shows bit n of the filter in box n. Each box's signals are blocked while it is set, so that
// showing a filter is not taken for a click.
void ShowFontClassFilter(const std::array<TMyCheckBox*, 7>& boxes, TFontClasses filter)
{
    for (int cls = 0; cls < 7; ++cls) {
        const QSignalBlocker blocker(boxes[size_t(cls)]);
        boxes[size_t(cls)]->SetChecked(filter & (1u << cls));
    }
}

// Changes one bit and returns the new filter. From 6 (classes 1 and 2), switching class 2 off
// gives 2, and switching class 3 on gives 14. Switching to the state a class already has changes
// nothing.
TFontClasses SwitchFontClass(TFontClasses filter, int fontClass, bool on)
{
    return on ? TFontClasses(filter | (1u << fontClass)) : TFontClasses(filter & ~(1u << fontClass));
}

// Refills both the caller's entry list and the combo box, in the same order, and selects the
// current name.
void FillFontNameList(
    TDataComboBox* names, TFontClassList& listed, TFontClasses filter, const QString& current)
{
    ::FillFontList(listed, filter, current);
    // Ignores case, so a stored "arial" does not appear a second time beside "Arial".
    const bool found = std::any_of(listed.begin(), listed.end(), [&current](const TFontClassEntry& entry) {
        return QString::compare(entry.Name, current, Qt::CaseInsensitive) == 0;
    });
    // A face that is not installed is still shown as the current one.
    if (!found && !current.isEmpty())
        listed.append({ current, GetFontClass(current) });
    // Holds until the function returns, so that clearing, refilling and selecting do not go out as
    // Qt signals of a changed choice.
    const QSignalBlocker blocker(names);
    names->Items().Clear();
    for (const TFontClassEntry& entry : std::as_const(listed))
        names->Items().AddObject(entry.Name, entry.FontClass);
    names->SetText(current);
}

void DrawFontListEntry(
    TDataComboBox* list, QPainter& painter, int index, const QRect& rect, unsigned state, int plainCaptionTop)
{
    // A combo box may ask for an item with no valid index, such as -1 when nothing is selected;
    // nothing is drawn then.
    if (index < 0 || index >= list->Items().Count())
        return;
    const QPalette& palette = list->palette();
    const bool selected = state & odSelected;
    painter.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const ARGB text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text).rgba();
    const int cls = int(list->Items().GetObject(index));
    // Centres the 16 pixel icon in the row: a row 24 high leaves 4 above it. The text starts at
    // 22, which is 4 pixels after the icon.
    painter.drawImage(rect.left() + 2, rect.top() + (rect.height() - 16) / 2, FontClassBitmap(cls));

    const QString name = list->Items()[index];
    TGPRectF box(REAL(rect.left() + 22), REAL(std::max(0, rect.top() - 1)), REAL(rect.width() - 24),
        REAL(rect.height() + 2));
    TGPStringFormat format(StringFormatFlagsNoWrap);
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    TMyGraphics graphics(&painter, false, true);
    TGPRectF bounds;
    const TFontFamilyFacts facts = FontFamilyFacts(name);
    const std::array<int, 4> order = { 0, 2, 1, 3 };
    int style = -1;
    // Takes the first style the family has, in the order regular, italic, bold, bold italic. A
    // family with only bold yields 1; one with no usable style leaves -1.
    for (int candidate : order)
        if (style < 0 && facts.Styles[size_t(candidate)])
            style = candidate;
    // Symbol fonts would show signs instead of a readable name, and without a style the family
    // cannot be drawn, so both get their name in Arial.
    if (cls == fcSymbol || style < 0) {
        graphics.DrawTextFamilyPtFormat(
            name, FamilyOf(QStringLiteral("Arial")), 0, 5, format, text, box, bounds);
        return;
    }
    graphics.DrawTextFamilyPtFormat(name, FamilyOf(name), style, 5, format, text, box, bounds);
    // Names hard to read in their own face get a plain caption beside them.
    if (bounds.Y - REAL(rect.top()) < REAL(plainCaptionTop) || cls == fcScript || cls == fcDecorative) {
        // Uses the bounds of the name just drawn. In a row 300 wide the box has 276; a name 100
        // wide moves the caption right by 104 and leaves it 172.
        if (bounds.Y - REAL(rect.top()) > 0) {
            box.X += bounds.Width + 4;
            box.Width -= bounds.Width + 4;
        }
        // With 30 pixels or less left the caption is dropped.
        if (box.Width > 30)
            graphics.DrawTextFamilyPtFormat(QStringLiteral("(") + name + QStringLiteral(")"),
                FamilyOf(QStringLiteral("Arial")), 0, 4, format, text, box, bounds);
    }
}
