/*
 * Shows one of two bound fonts in the controls and writes edits back into the own font. ShowFont
 * fills the controls and the preview font from the font in use, while m_loading makes the guarded
 * handlers return early. An edit runs the other way: a handler writes the control's value into the
 * own font, updates the preview font where the change would show, and reports through OnChange.
 * m_styles mirrors the entries of the style list, so both are refilled together. LoadFont has to
 * run first, because the handlers need the font pointers it stores.
 */
#include "dialogs/layout/fra_schrift.h"

#include "base/font_services.h"
#include "base/my_graphics.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/font_class_icons.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "dialogs/layout/dlg_schriften.h"
#include "document/font_info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int FontFrameHelpContext = 8;

} // namespace

// Works in two passes: the first takes the first entry equal to the bold bit alone, the second
// looks for the exact pair of bits and overrides it. With the entries regular, bold, italic and
// fsItalic asked for, the first pass gives 0 and the second 2. With bold and italic both asked
// for, the first gives 1 and the second finds nothing, so bold stays.
int SelectStyleIndex(const TFontStyleList& list, int styleBits, bool* fellBack)
{
    const int bold = styleBits & fsBold;
    // Other style bits are masked off, so ShowFont can pass the font's whole Style.
    const int both = styleBits & (fsBold | fsItalic);
    int index = -1;
    for (int i = 0; i < list.size() && index < 0; ++i)
        if (list[i].Style == bold)
            index = i;
    for (int i = 1; i < list.size(); ++i)
        if (list[i].Style == both) {
            index = i;
            break;
        }
    if (fellBack)
        *fellBack = index < 0;
    // An empty list gives -1, which the callers hand to SetItemIndex as no selection; fellBack is
    // set in that case too.
    return index < 0 ? (list.isEmpty() ? -1 : 0) : index;
}

int StyleBitsOfEntry(const TFontStyleList& list, int index)
{
    // An index of -1 ends here, so callers can pass ItemIndex() untested. A negative Style must be
    // caught before the mask below, since -1 has every bit set and would read as bold and italic.
    if (index < 0 || index >= list.size() || list[index].Style < 0)
        return 0;
    return list[index].Style & (fsBold | fsItalic);
}

// Refills the list and the box in the same order, so that an index into one fits the other.
// Nothing is selected here; the callers follow up with SelectStyleIndex and SetItemIndex.
void FillStyleBox(TDataComboBox* box, const QString& familyName, TFontStyleList& list)
{
    ListFontFamilyStyles(familyName, list);
    const QSignalBlocker blocker(box);
    box->Items().Clear();
    // The box gets 0 for an entry with a negative Style, while the list keeps the negative number
    // for StyleBitsOfEntry to test.
    for (const TFontStyleEntry& entry : std::as_const(list))
        box->Items().AddObject(entry.Name, entry.Style < 0 ? 0 : entry.Style);
}

TFraSchrift::TFraSchrift(QWidget* parent)
    : QWidget(parent)
    , m_previewFont(std::make_unique<TFontInfo>())
{
    setObjectName(QStringLiteral("FraSchrift"));
    SetHelpContext(this, FontFrameHelpContext);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    GBSchrift = new TOskGroupBox(QStringLiteral(" Schrift: "), this);
    GBSchrift->setObjectName(QStringLiteral("GBSchrift"));
    outer->addWidget(GBSchrift);
    auto* column = new QVBoxLayout(GBSchrift);

    auto* top = new QHBoxLayout;
    column->addLayout(top);
    RBFontDefined = new TMyRadioButton(QStringLiteral("wie angegeben:"), GBSchrift);
    RBFontDefined->setObjectName(QStringLiteral("RBFontDefined"));
    RBFontParent = new TMyRadioButton(QStringLiteral("wie Bereich"), GBSchrift);
    RBFontParent->setObjectName(QStringLiteral("RBFontParent"));
    // Matches the initial m_useParentFont; the panel is disabled below for the same reason.
    RBFontParent->SetChecked(true);
    BtnBereich = new TImgButton(bkCustom, QStringLiteral("Übernehme Bereichsschrift"), GBSchrift);
    BtnBereich->setObjectName(QStringLiteral("BtnBereich"));
    top->addWidget(RBFontDefined);
    top->addWidget(RBFontParent);
    top->addStretch();
    top->addWidget(BtnBereich);

    PnFontInfos = new TOskPanel(GBSchrift);
    PnFontInfos->setObjectName(QStringLiteral("PnFontInfos"));
    PnFontInfos->SetBevelOuter(bvNone);
    column->addWidget(PnFontInfos);
    auto* grid = new QGridLayout(PnFontInfos);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Art:"), PnFontInfos), 0, 0);
    CBFontName = new TDataComboBox(PnFontInfos);
    CBFontName->setObjectName(QStringLiteral("CBFontName"));
    CBFontName->SetStyle(csOwnerDrawFixed);
    CBFontName->SetItemHeight(16);
    CBFontName->SetDropDownCount(12);
    // Draws one row of the face list: the 16 pixel class picture centred in height, then the name
    // from 20 pixels on. In a row 20 pixels high the picture starts 2 pixels down. The object
    // stored with each item is the font class that LoadFont put there, and it selects the picture.
    CBFontName->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              const QPalette& palette = CBFontName->palette();
              const bool selected = state & odSelected;
              painter.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
              painter.drawImage(rect.left() + 1, rect.top() + (rect.height() - 16) / 2,
                  FontClassBitmap(int(CBFontName->Items().GetObject(index))));
              // The disabled state is tested first, so a row that is both disabled and selected
              // gets the placeholder colour.
              painter.setPen(palette.color(state & odDisabled ? QPalette::PlaceholderText
                      : selected                              ? QPalette::HighlightedText
                                                              : QPalette::Text));
              painter.drawText(rect.adjusted(20, 0, -2, 0),
                  Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, CBFontName->Items()[index]);
          };
    grid->addWidget(CBFontName, 0, 1, 1, 3);
    BtnSchrift = new TImgSpeedBtn(PnFontInfos);
    BtnSchrift->setObjectName(QStringLiteral("BtnSchrift"));
    BtnSchrift->SetKind(bkFont);
    BtnSchrift->setFixedSize(25, 25);
    BtnSchrift->setToolTip(QStringLiteral("Schrift auswählen"));
    grid->addWidget(BtnSchrift, 0, 4);

    grid->addWidget(new QLabel(QStringLiteral("Schnitt:"), PnFontInfos), 1, 0);
    CBFontStyle = new TDataComboBox(PnFontInfos);
    CBFontStyle->setObjectName(QStringLiteral("CBFontStyle"));
    CBFontStyle->SetStyle(csDropDownList);
    grid->addWidget(CBFontStyle, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Größe:"), PnFontInfos), 1, 2);
    FIFontSize = new TFloatInput(PnFontInfos);
    FIFontSize->setObjectName(QStringLiteral("FIFontSize"));
    FIFontSize->SetMin(4);
    FIFontSize->SetMax(150);
    FIFontSize->SetIncrement(1);
    FIFontSize->SetPrecision(1);
    FIFontSize->SetAutoRange(true);
    FIFontSize->SetShowScrollbar(false);
    FIFontSize->SetValue(150);
    FIFontSize->setFixedWidth(80);
    grid->addWidget(FIFontSize, 1, 3, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Farbe:"), PnFontInfos), 2, 0);
    CBFontColor = new TOskColorBox(PnFontInfos);
    CBFontColor->setObjectName(QStringLiteral("CBFontColor"));
    grid->addWidget(CBFontColor, 2, 1);
    CBUnderline = new TMyCheckBox(PnFontInfos);
    CBUnderline->setObjectName(QStringLiteral("CBUnderline"));
    CBUnderline->SetCaption(QStringLiteral("Unterstrichen"));
    CBStrikeOut = new TMyCheckBox(PnFontInfos);
    CBStrikeOut->setObjectName(QStringLiteral("CBStrikeOut"));
    CBStrikeOut->SetCaption(QStringLiteral("Durchgestrichen"));
    grid->addWidget(CBUnderline, 2, 2, 1, 1);
    grid->addWidget(CBStrikeOut, 2, 3, 1, 2);
    // The text this frame sets is drawn as outlines, which know neither, and the field's font
    // record does not keep them: offered, they would change the preview only.
    CBUnderline->hide();
    CBStrikeOut->hide();
    grid->setColumnStretch(1, 1);
    PnFontInfos->SetEnabled(false);

    auto* preview = new TPaintBox(GBSchrift);
    preview->setObjectName(QStringLiteral("PBVorschau"));
    preview->setMinimumHeight(24);
    preview->OnPaint = [this](QPainter& painter) { PaintPreview(painter); };
    PBVorschau = preview;
    column->addWidget(PBVorschau);

    // The callbacks are connected last, so the initial values set above reach no handler.
    RBFontParent->OnClick = [this](QObject*) { RBFontParentClick(); };
    RBFontDefined->OnClick = [this](QObject*) { RBFontDefinedClick(); };
    BtnBereich->OnClick = [this](QObject*) { BtnBereichClick(); };
    CBFontName->OnChange = [this](QObject*) { CBFontNameChange(); };
    CBFontStyle->OnChange = [this](QObject*) { CBFontStyleChange(); };
    CBUnderline->OnClick = [this](QObject*) { CBUnderlineClick(); };
    CBStrikeOut->OnClick = [this](QObject*) { CBStrikeOutClick(); };
    FIFontSize->OnChangeValue = [this](QObject*) { FIFontSizeCommit(); };
    // Typing is only passed on here; the font gets its new size from OnChangeValue above.
    FIFontSize->OnChangeText = [this](QObject*) {
        if (OnSizeTextChange)
            OnSizeTextChange(this);
    };
    BtnSchrift->OnClick = [this](QObject*) { BtnSchriftClick(); };
    // The dialog edits colour and opacity in place, and its result tells the box whether to take
    // them over.
    CBFontColor->OnBtnClick = [](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        changed = ExecuteColorOpacityDialog(color, alpha);
    };
    CBFontColor->OnChanged = [this](QObject*) { FontColorChanged(CBFontColor->GetARGB()); };
}

// Defined here because the header only declares TFontInfo, and the unique_ptr needs the complete
// type to delete it.
TFraSchrift::~TFraSchrift() = default;

// Keeps the addresses of both fonts, so they must outlive their use by this frame or be replaced
// by another LoadFont. The flag stays set to the end, since ticking a radio button may call its
// click handler, which would otherwise report a change.
void TFraSchrift::LoadFont(TGPFontInfo& OwnFont, TGPFontInfo& ParentFont, bool UseParent,
    const QString& PreviewText, const QString& Caption)
{
    m_loading = true;
    m_ownFont = &OwnFont;
    m_parentFont = &ParentFont;
    m_useParentFont = UseParent;
    {
        const QSignalBlocker blocker(CBFontName);
        CBFontName->Items().Clear();
        for (const TFontClassEntry& entry : GetFontClassList())
            CBFontName->Items().AddObject(entry.Name, entry.FontClass);
    }
    if (UseParent) {
        RBFontParent->SetChecked(true);
        ShowFont(ParentFont);
    } else {
        RBFontDefined->SetChecked(true);
        ShowFont(OwnFont);
    }
    SetPanelEnabled(!UseParent);
    PBVorschau->update();
    // This text goes to the font dialog; the frame's own preview draws FontPreviewSample instead.
    m_previewText = PreviewText;
    if (!Caption.isEmpty())
        m_caption = Caption;
    m_loading = false;
}

// While the own font is in use only the pointer changes, and the new parent shows up when the user
// switches to it or copies it. Changed is not called here, so the caller has to do whatever
// follows from the move.
void TFraSchrift::SetParentFont(TGPFontInfo& ParentFont)
{
    m_parentFont = &ParentFont;
    if (m_useParentFont) {
        const bool wasLoading = m_loading;
        m_loading = true;
        ShowFont(ParentFont);
        m_loading = wasLoading;
        PBVorschau->update();
    }
}

// Fills the controls and the preview font from the given font. The old m_loading value is put back
// at the end, so a call from within LoadFont does not end the loading state too early.
void TFraSchrift::ShowFont(const TGPFontInfo& font)
{
    const bool wasLoading = m_loading;
    // Without the flag, a change reported by the name box could make CBFontNameChange write the
    // replacement face into the own font.
    m_loading = true;
    // The qualified call copies just the TGPFontInfo part. The preview font thus takes the font's
    // own name, not the resolved one shown in the box.
    m_previewFont->TGPFontInfo::Assign(font);
    // A family that is not installed shows as the face drawn in its place; the name stays.
    const QString shown = ResolvedFontFamily(font.Name());
    CBFontName->SetText(shown);
    // The styles are listed for the face shown, and the list must be filled before an index into
    // it is chosen.
    FillStyleBox(CBFontStyle, shown, m_styles);
    CBFontStyle->SetItemIndex(SelectStyleIndex(m_styles, font.Style));
    FIFontSize->SetValue(font.Size);
    CBFontColor->SetARGB(font.Color);
    CBUnderline->SetChecked(font.GetUnderline());
    CBStrikeOut->SetChecked(font.GetStrikeOut());
    // The preview has a fixed size, so a large font still fits the single line; the size input
    // above took the real value.
    m_previewFont->Size = 8;
    m_loading = wasLoading;
}

void TFraSchrift::SetPanelEnabled(bool enabled)
{
    PnFontInfos->SetEnabled(enabled);
    BtnBereich->setEnabled(enabled);
}

void TFraSchrift::Changed()
{
    PBVorschau->update();
    if (OnChange)
        OnChange(this);
}

// ---- handlers -----------------------------------------------------------------------------------

void TFraSchrift::RBFontParentClick()
{
    // A click that leaves the button unticked is ignored, as is one before LoadFont.
    if (m_loading || !RBFontParent->Checked() || !m_parentFont)
        return;
    // The own font is left untouched, so switching back brings its settings up again.
    m_useParentFont = true;
    ShowFont(*m_parentFont);
    SetPanelEnabled(false);
    Changed();
}

void TFraSchrift::RBFontDefinedClick()
{
    if (m_loading || !RBFontDefined->Checked() || !m_ownFont)
        return;
    m_useParentFont = false;
    ShowFont(*m_ownFont);
    SetPanelEnabled(true);
    Changed();
}

// Changes the face but keeps the style as far as the new family offers it. Going from bold italic
// to a family with a regular entry alone, SelectStyleIndex falls back to 0, and the own font loses
// both bits.
void TFraSchrift::CBFontNameChange()
{
    if (m_loading || !m_ownFont)
        return;
    // Read before the refill, which replaces the m_styles entries this index refers to.
    const int bits = StyleBitsOfEntry(m_styles, CBFontStyle->ItemIndex());
    m_ownFont->SetName(CBFontName->Text());
    {
        const QSignalBlocker blocker(CBFontStyle);
        FillStyleBox(CBFontStyle, m_ownFont->Name(), m_styles);
    }
    const int index = SelectStyleIndex(m_styles, bits);
    CBFontStyle->SetItemIndex(index);
    // The font takes the style the list shows, so that both agree.
    const int shown = StyleBitsOfEntry(m_styles, index);
    m_ownFont->SetBold(shown & fsBold);
    m_ownFont->SetItalic(shown & fsItalic);
    // The new name and style are copied one by one, and the colour already in the preview font
    // stays.
    m_previewFont->SetName(m_ownFont->Name());
    m_previewFont->Size = 8;
    m_previewFont->Style = m_ownFont->Style;
    Changed();
}

void TFraSchrift::CBFontStyleChange()
{
    if (m_loading || !m_ownFont)
        return;
    // With no entry selected this gives 0, which clears bold and italic.
    const int bits = StyleBitsOfEntry(m_styles, CBFontStyle->ItemIndex());
    m_ownFont->SetBold(bits & fsBold);
    m_ownFont->SetItalic(bits & fsItalic);
    m_previewFont->Style = m_ownFont->Style;
    Changed();
}

void TFraSchrift::CBUnderlineClick()
{
    if (m_loading || !m_ownFont)
        return;
    m_ownFont->SetUnderline(CBUnderline->Checked());
    m_previewFont->SetUnderline(CBUnderline->Checked());
    Changed();
}

void TFraSchrift::CBStrikeOutClick()
{
    if (m_loading || !m_ownFont)
        return;
    m_ownFont->SetStrikeOut(CBStrikeOut->Checked());
    m_previewFont->SetStrikeOut(CBStrikeOut->Checked());
    Changed();
}

// The preview takes the colour even while no font is bound. Its background follows too, since
// PaintPreview derives it from this colour.
void TFraSchrift::FontColorChanged(ARGB color)
{
    m_previewFont->Color = color;
    if (m_ownFont)
        m_ownFont->Color = color;
    Changed();
}

void TFraSchrift::FIFontSizeCommit()
{
    if (!m_ownFont)
        return;
    // The size does not reach the preview font, which stays at 8, so OnChange is called directly
    // without a repaint.
    m_ownFont->Size = REAL(FIFontSize->Value());
    if (OnChange)
        OnChange(this);
}

// Copies the parent's settings into the own font once and leaves m_useParentFont alone. A later
// SetParentFont does not alter the copy.
void TFraSchrift::BtnBereichClick()
{
    if (!m_ownFont || !m_parentFont)
        return;
    m_ownFont->Assign(*m_parentFont);
    ShowFont(*m_ownFont);
    Changed();
}

void TFraSchrift::BtnSchriftClick()
{
    if (!m_ownFont)
        return;
    // The dialog works on the own font itself, so the controls and the preview font have to be
    // filled again afterwards.
    if (TDlgSchriften::Execute(m_caption, *m_ownFont, m_previewText, this)) {
        ShowFont(*m_ownFont);
        Changed();
    }
}

// ---- preview ----------------------------------------------------------------------------------

void TFraSchrift::PaintPreview(QPainter& painter)
{
    const QRect area = PBVorschau->rect();
    TMyGraphics graphics(&painter, false, true);
    // The background is chosen against the font colour, so that light text stays readable as well.
    painter.fillRect(area, QColor::fromRgba(ContrastBackgroundArgb(m_previewFont->Color)));
    TGPRectF bounds;
    graphics.DrawFontInfoTextCentred(QString::fromUtf8(FontPreviewSample), *m_previewFont,
        TGPRectF(0, 0, REAL(area.width()), REAL(area.height())), bounds);
    // Switched off so that the one pixel frame is drawn sharp, whatever the text drawing left set.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a 1 pixel pen covers one pixel more than the rectangle's size. For an
    // area 100 wide the rectangle is 99 wide, and the line falls on columns 0 and 99.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}
