/*
 * Lets the user edit a field's rich text and writes it back as RTF while the dialog is open. The
 * constructor builds the tool bar, ruler and editor, calls FormCreate and then attaches the
 * handlers. A format button changes the editor's selection and calls RETextChange, which stores
 * the text and restarts Timer1; the two sub-dialogs store and repaint at once instead. In the
 * other direction, a moved selection runs through SelectionChanged into the two Refresh methods,
 * which set the buttons. Loading() and m_updating keep programmatic changes from being taken for
 * the user's.
 */
#include "dialogs/layout/dlg_feld_mengentext.h"

#include "base/font_services.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/color_dialog.h"
#include "controls/rich_edit.h"
#include "controls/tab_ruler.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_rich_edit_font.h"
#include "dialogs/layout/dlg_sonderzeichen.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "document/feld_handles.h"
#include "document/feld_mengentext.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int QuantityTextFieldHelpContext = 259;

enum TToolGlyph {
    tgFett,
    tgKursiv,
    tgUnterstr,
    tgFarbe,
    tgHgFarbe,
    tgLinks,
    tgZentriert,
    tgRechts,
    tgBlock,
    tgBullet,
    tgNummern,
    tgSchrift,
    tgSonderzeichen,
    tgSymbol
};

// The tool bar's pictures, 16 by 16, drawn here.
QIcon ToolGlyph(TToolGlyph glyph)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    // Draws centred text in a box 14 pixels high, two less than the picture, so the letters sit
    // slightly above the middle.
    const auto letter
        = [&p, &ink](const QString& text, bool bold, bool italic, bool underline, int size = 11) {
              QFont font(QStringLiteral("DejaVu Sans"));
              font.setPixelSize(size);
              font.setBold(bold);
              font.setItalic(italic);
              font.setUnderline(underline);
              p.setFont(font);
              p.setPen(ink);
              p.drawText(QRect(0, 0, 16, 14), Qt::AlignCenter, text);
          };
    const auto lines = [&p, &ink](const int(&widths)[4], int align) {
        p.setPen(QPen(ink, 1));
        for (int row = 0; row < 4; ++row) {
            const int width = widths[row];
            const int x = align == 0 ? 2 : align == 2 ? (16 - width) / 2 : align == 1 ? 14 - width : 2;
            p.drawLine(QPointF(x, 3.5 + row * 3), QPointF(x + width, 3.5 + row * 3));
        }
    };
    switch (glyph) {
    case tgFett:
        letter(QStringLiteral("F"), true, false, false);
        break;
    case tgKursiv:
        letter(QStringLiteral("K"), false, true, false);
        break;
    case tgUnterstr:
        letter(QStringLiteral("U"), false, false, true);
        break;
    case tgFarbe:
        letter(QStringLiteral("A"), true, false, false, 10);
        p.fillRect(QRect(2, 12, 12, 3), QColor(0xD0, 0x10, 0x10));
        break;
    case tgHgFarbe:
        p.fillRect(QRect(1, 3, 14, 9), QColor(0xFF, 0xF0, 0x30));
        letter(QStringLiteral("ab"), false, false, false, 9);
        break;
    case tgLinks:
        lines({ 12, 8, 12, 6 }, 0);
        break;
    case tgZentriert:
        lines({ 12, 8, 12, 6 }, 2);
        break;
    case tgRechts:
        lines({ 12, 8, 12, 6 }, 1);
        break;
    case tgBlock:
        lines({ 12, 12, 12, 12 }, 3);
        break;
    case tgBullet:
    case tgNummern:
        p.setPen(QPen(ink, 1));
        for (int row = 0; row < 3; ++row) {
            // The three rows lie at 3.5, 8 and 12.5, each with its mark on the left and a text
            // line from 7 to 15.
            const qreal y = 3.5 + row * 4.5;
            if (glyph == tgBullet) {
                p.setBrush(ink);
                p.drawEllipse(QPointF(3, y), 1.3, 1.3);
                p.setBrush(Qt::NoBrush);
            } else {
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPixelSize(5);
                p.setFont(font);
                p.drawText(QRectF(0, y - 3, 6, 6), Qt::AlignCenter, QString::number(row + 1));
            }
            p.drawLine(QPointF(7, y), QPointF(15, y));
        }
        break;
    case tgSchrift:
        letter(QStringLiteral("Aa"), false, false, false, 10);
        break;
    case tgSonderzeichen:
        letter(QStringLiteral("Ω"), false, false, false, 12);
        break;
    case tgSymbol: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x40, 0x90));
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between radius 7 and radius 3, which gives five
        // points. The first lies straight up at (8, 1); the sine is subtracted because y grows
        // downwards.
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2) ? 3.0 : 7.0;
            const double a = M_PI / 2 + i * M_PI / 5;
            star << QPointF(8 + r * std::cos(a), 8 - r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    }
    // The painter is ended before the conversion, so the drawing is complete when the image's
    // pixels are read.
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

QColor QuantityTextEditorBackground(TColor textColor)
{
    // Answered before the channels are taken apart, so the numeric value of clWindowText has no
    // part in the brightness test.
    if (textColor == clWindowText)
        return Qt::white;
    const uint32_t c = uint32_t(textColor);
    // Takes the three low bytes and ignores the top one; as only the largest counts, the channel
    // order doesn't matter. A largest channel of 200 still gives white, 201 gives dark grey, and
    // so does a pure red, green or blue at 255.
    const uint32_t largest = std::max({ c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF });
    return largest <= 200 ? QColor(Qt::white) : QColor(0x55, 0x55, 0x55);
}

TDlgFeldClass& TDlgFeldMengenText::Class()
{
    // Built once, on the first call, and shared from then on. Create is a lambda inside a member
    // function because the constructor is private.
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldMengenText); };
        return state;
    }();
    return cls;
}

TDlgFeldMengenText& TDlgFeldMengenText::Instance()
{
    // The downcast relies on Create above making a TDlgFeldMengenText; a different type there
    // would break it.
    return static_cast<TDlgFeldMengenText&>(Class().GetInstance());
}

bool TDlgFeldMengenText::Execute(TFeldMengenText* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

TDlgFeldMengenText::TDlgFeldMengenText()
{
    setObjectName(QStringLiteral("DlgFeldMengenText"));
    setWindowTitle(QStringLiteral("Eigenschaften des Mengentextes:"));
    SetHelpContext(QuantityTextFieldHelpContext);

    AddTextPages(259);

    auto* column = new QVBoxLayout(TSTextInfos);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(1);
    column->addLayout(bar);
    // The button is taken by reference to its pointer, so each call below fills the matching
    // member as well as placing the button on the bar. Calls therefore run in the order the
    // buttons appear. The hints are decoded as UTF-8 because some contain umlauts.
    const auto tool = [this, bar](QToolButton*& button, const char* name, TToolGlyph glyph, const char* hint,
                          bool checkable) {
        button = new QToolButton(TSTextInfos);
        button->setObjectName(QLatin1String(name));
        button->setIcon(ToolGlyph(glyph));
        button->setToolTip(QString::fromUtf8(hint));
        button->setCheckable(checkable);
        button->setAutoRaise(true);
        button->setFixedSize(23, 23);
        // Reached by Tab, never by a click, so the text being typed keeps the focus.
        button->setFocusPolicy(Qt::TabFocus);
        bar->addWidget(button);
    };
    const auto divider = [this, bar] {
        auto* line = new QFrame(TSTextInfos);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        bar->addWidget(line);
    };
    tool(TBFett, "TBFett", tgFett, "Fett", true);
    tool(TBKursiv, "TBKursiv", tgKursiv, "Kursiv", true);
    tool(TBUnterstr, "TBUnterstr", tgUnterstr, "Unterstrichen", true);
    tool(TBFarbe, "TBFarbe", tgFarbe, "Schriftfarbe", false);
    tool(TBHgFarbe, "TBHgFarbe", tgHgFarbe, "Hervorheben", false);
    divider();
    tool(TBLinks, "TBLinks", tgLinks, "Linksbündig", true);
    tool(TBZentriert, "TBZentriert", tgZentriert, "Zentriert", true);
    tool(TBRechts, "TBRechts", tgRechts, "Rechtsbündig", true);
    tool(TBBlock, "TBBlock", tgBlock, "Blocksatz", true);
    divider();
    tool(TBBullet, "TBBullet", tgBullet, "Aufzählungszeichen", true);
    tool(TBNummern, "TBNummern", tgNummern, "Nummerierung", true);
    divider();
    tool(TBSchrift, "TBSchrift", tgSchrift, "Schrift/Zeichen", false);
    CBSize = new QComboBox(TSTextInfos);
    CBSize->setObjectName(QStringLiteral("CBSize"));
    CBSize->setToolTip(QStringLiteral("Schriftgrad"));
    CBSize->setEditable(true);
    // A typed size is applied to the text but doesn't become a new entry of the list.
    CBSize->setInsertPolicy(QComboBox::NoInsert);
    CBSize->addItems(FontSizeItems());
    CBSize->lineEdit()->setMaxLength(2);
    // Together with the two-character limit this admits 0 to 99; a 0 or an empty box is dealt with
    // in SizeCommitted.
    CBSize->lineEdit()->setValidator(new QIntValidator(0, 99, CBSize));
    CBSize->setFixedWidth(52);
    // Brings the box's key presses and its loss of focus to eventFilter, where a typed size is
    // committed.
    CBSize->lineEdit()->installEventFilter(this);
    // The box shows only a number: its label says what the number is.
    auto* sizeLabel = new QLabel(QStringLiteral("Grad:"), TSTextInfos);
    sizeLabel->setBuddy(CBSize);
    bar->addWidget(sizeLabel);
    bar->addWidget(CBSize);
    tool(TBSonderzeichen, "TBSonderzeichen", tgSonderzeichen, "Sonderzeichen einfügen ...", false);
    tool(TBSymbol, "TBSymbol", tgSymbol, "Symbol einfügen ...", false);
    bar->addStretch();

    RPFText = new TRichParaFormat(TSTextInfos);
    RPFText->setObjectName(QStringLiteral("RPFText"));
    RPFText->setFixedHeight(30);
    column->addWidget(RPFText);
    SBMengenText = new QScrollArea(TSTextInfos);
    SBMengenText->setObjectName(QStringLiteral("SBMengenText"));
    SBMengenText->setFocusPolicy(Qt::NoFocus); // the text inside is the stop
    // The editor keeps the size it is given here and in OnResizeRequest. Its own scroll bars are
    // off, so this area does all the scrolling, and EnsureCaretVisible has to move it after the
    // caret.
    SBMengenText->setWidgetResizable(false);
    SBMengenText->setBackgroundRole(QPalette::Dark);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    REText = new TMyRichEdit;
    REText->setObjectName(QStringLiteral("REText"));
    REText->setFrameShape(QFrame::NoFrame);
    REText->SetHideSelection(false);
    REText->SetWantTabs(true);
    REText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    REText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    REText->resize(400, 132);
    SBMengenText->setWidget(REText);
    RPFText->SetAssociate(REText);
    column->addWidget(SBMengenText, 1);
    auto* vert = new QHBoxLayout;
    vert->addWidget(new QLabel(QStringLiteral("Vertikale Textausrichtung:"), TSTextInfos));
    CBVertAusrichtung = new QComboBox(TSTextInfos);
    CBVertAusrichtung->setObjectName(QStringLiteral("CBVertAusrichtung"));
    if (CBVertAusrichtung->count() == 0) {
        // The number stored with each entry, not its row, goes into RtfVertAlign and is looked up
        // again in LoadControls. Entries may be reordered as long as each keeps its number.
        CBVertAusrichtung->addItem(QStringLiteral("Oben"), 0);
        CBVertAusrichtung->addItem(QStringLiteral("Mitte"), 1);
        CBVertAusrichtung->addItem(QStringLiteral("Unten"), 2);
    }
    vert->addWidget(CBVertAusrichtung);
    vert->addStretch();
    column->addLayout(vert);

    FormCreate(std::make_unique<TFeldMengenText>(nullptr, nullptr, 0, 0));

    // The callbacks are attached after FormCreate, so whatever that call does to the editor isn't
    // reported to this dialog.
    REText->OnChange = [this](QObject*) { RETextChange(); };
    REText->OnSelectionChange = [this](QObject*) { SelectionChanged(); };
    // The height never drops below 132, the starting height, so short or empty text still leaves
    // an area to click in. A request for 400 by 60 gives 400 by 132, one for 400 by 300 is taken
    // as it is.
    REText->OnResizeRequest
        = [this](QObject*, const QRect& rect) { REText->resize(rect.width(), std::max(rect.height(), 132)); };
    // The ruler stands outside the scroll area, so it has to be told the offset to stay in line
    // with the text below it.
    connect(SBMengenText->horizontalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int value) { RPFText->SetScrollOffset(value); });
    for (QToolButton* style : { TBFett, TBKursiv, TBUnterstr })
        connect(style, &QToolButton::clicked, this, [this, style] { StyleButtonClick(style); });
    connect(TBFarbe, &QToolButton::clicked, this, [this] { ColorClick(false); });
    connect(TBHgFarbe, &QToolButton::clicked, this, [this] { ColorClick(true); });
    connect(TBLinks, &QToolButton::clicked, this, [this] { AlignmentClick(0); });
    // Centred is 2 and right is 1, so the codes don't follow the order of the buttons.
    // RefreshParaButtons reads the same codes back.
    connect(TBZentriert, &QToolButton::clicked, this, [this] { AlignmentClick(2); });
    connect(TBRechts, &QToolButton::clicked, this, [this] { AlignmentClick(1); });
    connect(TBBlock, &QToolButton::clicked, this, [this] { AlignmentClick(3); });
    connect(TBBullet, &QToolButton::clicked, this, [this] { NumberingClick(TBBullet); });
    connect(TBNummern, &QToolButton::clicked, this, [this] { NumberingClick(TBNummern); });
    connect(TBSchrift, &QToolButton::clicked, this, [this] { SchriftClick(); });
    connect(TBSonderzeichen, &QToolButton::clicked, this, [this] { SpecialCharClick(false); });
    connect(TBSymbol, &QToolButton::clicked, this, [this] { SpecialCharClick(true); });
    // activated and textEdited are emitted for the user's actions only. RefreshCharButtons can
    // therefore write into the box without applying a size or marking it as typed.
    connect(CBSize, &QComboBox::activated, this, [this](int index) { SizeChosen(index); });
    connect(CBSize->lineEdit(), &QLineEdit::textEdited, this, [this] { m_sizeTyped = true; });
    connect(CBVertAusrichtung, &QComboBox::activated, this, [this](int index) {
        if (Loading() || !Field())
            return;
        MengenField()->RtfVertAlign = CBVertAusrichtung->itemData(index).toInt();
        FieldChanged(DlgAutoUpdate);
    });
}

// Null when no field is being edited, so the handlers test Field() before they use the result.
TFeldMengenText* TDlgFeldMengenText::MengenField() const
{
    return static_cast<TFeldMengenText*>(Field());
}

// Both arguments must be quantity-text fields, as the casts aren't checked.
void TDlgFeldMengenText::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    static_cast<TFeldMengenText&>(target).Assign(static_cast<const TFeldMengenText&>(source));
}

void TDlgFeldMengenText::BindFrames()
{
    // Has to come first: the area handler saved below is read from the frame after this call and
    // is later called without a test for being empty.
    BindAreaPositionFrame(FraLageGroesse);
    FraLageGroesse->OnAbstandChange = [this](QObject*, REAL distance) {
        if (!Field())
            return;
        // A different margin changes the width left for the text, so the editor's line breaks must
        // be worked out again before the page is redrawn.
        MengenField()->InnerMargin = distance;
        UpdateTextWidth();
        FieldChanged(DlgAutoUpdate);
    };
    auto areaChanged = FraLageGroesse->OnBereichChange;
    // Wraps the existing handler instead of replacing it. That one runs first, so the text width
    // is measured with the new area already in effect.
    FraLageGroesse->OnBereichChange = [this, areaChanged](QObject* sender, TLayoutBereich* area) {
        areaChanged(sender, area);
        if (Field())
            UpdateTextWidth();
    };
    FraLageGroesse->OnSizeChange = [this](QObject*) {
        if (!Field())
            return;
        // UpdateTextWidth reads the rectangle from the field, so the frame's size must be stored
        // there before it is called.
        FraLageGroesse->StoreSize(Field());
        UpdateTextWidth();
        FieldChanged(DlgAutoUpdate);
    };
}

void TDlgFeldMengenText::BeforeShow()
{
    BindAreaPageEvents();
}

void TDlgFeldMengenText::LoadControls()
{
    // While this scope lives, the change callback raised by filling the editor returns early, so
    // the RTF just read isn't written straight back. Timer1 is stopped as well, to drop a repaint
    // still pending from earlier typing.
    TLoadingScope loading(*this);
    Timer1->stop();
    TFeldMengenText* field = MengenField();
    REText->Paragraph().SetRightIndent(1);
    REText->SetRTF(field->RtfText);
    UpdateTextWidth();
    // A value without an entry gives index -1, which leaves the box empty and the field's value
    // untouched.
    CBVertAusrichtung->setCurrentIndex(CBVertAusrichtung->findData(int(field->RtfVertAlign)));
    m_areaPages.Load(*field);
    FraLageGroesse->LoadField(field);
    RefreshCharButtons();
    RefreshParaButtons();
    // A new field opens on the text page with the caret in the editor, whatever page was current;
    // for other fields the page stays as it is.
    if (field->IsNew) {
        PageControl1->setCurrentIndex(TabTextInfos);
        REText->setFocus(Qt::OtherFocusReason);
    }
}

void TDlgFeldMengenText::UpdateTextWidth()
{
    if (!Field())
        return;
    // Works on a copy of the rectangle, so GetInnerRect can shrink it without touching the field.
    // A tenth of the inner width, rounded to the nearest whole number, becomes the editor's width:
    // 1234 gives 123 and 1236 gives 124.
    TGPRectF rect = Field()->RefRect;
    MengenField()->GetInnerRect(rect);
    REText->SetTextWidth(int(std::lround(rect.Width / 10)));
}

// Doesn't test for a field, so the caller must have done so. With repaint false the page view
// stays behind until Timer1 fires.
void TDlgFeldMengenText::StoreText(bool repaint)
{
    MengenField()->RtfText = REText->GetRTF();
    if (repaint)
        FieldChanged(DlgAutoUpdate);
}

void TDlgFeldMengenText::RETextChange()
{
    if (Loading() || !Field())
        return;
    // Each change stops and restarts the timer, so a run of keystrokes leads to one repaint after
    // the last. The text itself is stored at once, so the field is up to date even if the timer
    // doesn't get to fire.
    Timer1->stop();
    StoreText(false);
    Timer1->start();
}

void TDlgFeldMengenText::Timer1Timer()
{
    // Stopping here makes the timer fire once per pause. The field is tested because the wait may
    // outlast the run that started it.
    Timer1->stop();
    if (Field())
        FieldChanged(DlgAutoUpdate);
}

void TDlgFeldMengenText::ButtonAction(QObject* Sender, uint8_t Code)
{
    // The base class carries out the action first; only then is a reset new field shown on its
    // text page again, with the focus moved from the button to the editor.
    TDlgFeldBasis::ButtonAction(Sender, Code);
    if (Code == daReset && Field() && MengenField()->IsNew) {
        PageControl1->setCurrentIndex(TabTextInfos);
        REText->setFocus(Qt::OtherFocusReason);
    }
}

void TDlgFeldMengenText::StyleButtonClick(QToolButton* button)
{
    if (Loading() || m_updating || !Field())
        return;
    // Qt has already toggled the button when clicked arrives, so isChecked() is the state wanted.
    // The mask holds just this button's bit: releasing TBKursiv passes 0 with esItalic, which
    // leaves bold and underline out of the change.
    const TExtStyles bit = button == TBFett ? esBold : button == TBKursiv ? esItalic : esUnderline;
    ApplyExtStyle(*REText, button->isChecked() ? bit : TExtStyles(0), bit);
    RETextChange();
}

void TDlgFeldMengenText::ColorClick(bool highlight)
{
    if (!Field() || (!highlight && Loading()))
        return;
    TTextAttributes2& attributes = REText->SelAttributes();
    // The selection's present colour goes in as the dialog's starting value and comes back as the
    // choice. Cancelling returns before the text is touched.
    TColor color = highlight ? attributes.BackColor() : attributes.Color();
    if (!ExecuteColorDialog(color, highlight))
        return;
    if (highlight)
        REText->SelAttributes().SetBackColor(color);
    else
        REText->SelAttributes().SetColor(color);
    RETextChange();
    // Needed for more than the buttons: the editor's background is chosen there from the text
    // colour.
    RefreshCharButtons();
}

void TDlgFeldMengenText::AlignmentClick(int alignment)
{
    if (Loading() || m_updating || !Field())
        return;
    REText->Paragraph().SetAlignment(alignment);
    RETextChange();
    // The four buttons are checkable one by one, not a Qt group. Clicking the one already pressed
    // would release it, and a newly pressed one would leave the old one down; reading the
    // paragraph back sets all four right.
    RefreshParaButtons();
}

void TDlgFeldMengenText::NumberingClick(QToolButton* button)
{
    if (Loading() || m_updating || !Field())
        return;
    // 1 is bullets, 2 is numbers and 0 is neither. Pressing TBNummern in a bulleted paragraph
    // gives 2, and the refresh then releases TBBullet; releasing the active button gives 0.
    const int numbering = button->isChecked() ? (button == TBBullet ? 1 : 2) : 0;
    REText->Paragraph().SetNumbering(numbering);
    RETextChange();
    RefreshParaButtons();
}

void TDlgFeldMengenText::SchriftClick()
{
    if (!Field())
        return;
    bool confirmed;
    TDlgRichEditFont* dialog;
    {
        // Inside this scope RETextChange returns early, so the changes made by the dialog and
        // ApplyExtStyle aren't stored one by one. Once it has ended, the result is stored and
        // repainted in a single step.
        TLoadingScope loading(*this);
        confirmed = TDlgRichEditFont::Execute(REText->SelAttributes(), REText->SelText(), GetFontNameList());
        dialog = &TDlgRichEditFont::Instance();
        if (confirmed)
            ApplyExtStyle(*REText, dialog->ResultStyle(), dialog->ResultMask());
    }
    if (!confirmed)
        return;
    // StoreText(true) repaints at once, so a repaint still waiting from earlier typing would only
    // repeat it.
    Timer1->stop();
    StoreText(true);
    RefreshCharButtons();
}

void TDlgFeldMengenText::SpecialCharClick(bool symbolMode)
{
    if (!Field())
        return;
    int result;
    {
        TLoadingScope loading(*this);
        result = TDlgSonderzeichen::InsertIntoRichEdit(REText, symbolMode);
    }
    // A result of 2 leaves field and timer as they were; every other result stores the text.
    if (result == 2)
        return;
    Timer1->stop();
    StoreText(true);
    RefreshCharButtons();
}

void TDlgFeldMengenText::ApplySize(int points)
{
    if (!Field())
        return;
    REText->SelAttributes().SetSize(points);
    RETextChange();
    // Must be cleared before the focus moves. Taking the focus from the size box sends it a
    // FocusOut, which calls SizeCommitted; with the flag still set, the size would be applied a
    // second time from inside this call.
    m_sizeTyped = false;
    REText->setFocus(Qt::OtherFocusReason);
    EnsureCaretVisible();
}

void TDlgFeldMengenText::SizeChosen(int index)
{
    if (index < 0 || m_updating)
        return;
    ApplySize(CBSize->itemText(index).toInt());
}

void TDlgFeldMengenText::SizeCommitted()
{
    // Leaving the box without typing keeps the selection's sizes, mixed ones too.
    if (!m_sizeTyped)
        return;
    bool ok = false;
    const int points = CBSize->currentText().trimmed().toInt(&ok);
    // An empty box or a 0 falls back to 8, while "24" gives 24.
    ApplySize(ok && points > 0 ? points : 8);
}

void TDlgFeldMengenText::SelectionChanged()
{
    RefreshCharButtons();
    RefreshParaButtons();
    EnsureCaretVisible();
}

void TDlgFeldMengenText::RefreshCharButtons()
{
    // A counter rather than a flag, so refreshes may nest; the button handlers do nothing while it
    // is above zero.
    ++m_updating;
    TTextAttributes2& attributes = REText->SelAttributes();
    const uint16_t consistent = attributes.ConsistentAttributes();
    const TExtStyles style = attributes.Style();
    // A button is down only if the whole selection agrees on the attribute and has it set. With
    // one bold and one plain word selected, caBold is missing and TBFett stays up.
    TBFett->setChecked((consistent & caBold) && (style & esBold));
    TBKursiv->setChecked((consistent & caItalic) && (style & esItalic));
    TBUnterstr->setChecked((consistent & caUnderline) && (style & esUnderline));
    // Clearing the index also clears the edit text, so the size has to be written afterwards.
    // Mixed sizes leave the box empty.
    CBSize->setCurrentIndex(-1);
    CBSize->setEditText((consistent & caSize) ? QString::number(attributes.Size()) : QString());
    m_sizeTyped = false;
    QPalette palette = REText->palette();
    palette.setColor(QPalette::Base, QuantityTextEditorBackground(attributes.Color()));
    REText->setPalette(palette);
    --m_updating;
}

void TDlgFeldMengenText::RefreshParaButtons()
{
    ++m_updating;
    TParaAttributes2& paragraph = REText->Paragraph();
    const uint8_t consistent = paragraph.ConsistentAttributes();
    // -1 stands for a mixed selection and matches none of the codes, so all the buttons are
    // released.
    const int alignment = (consistent & paAlignment) ? paragraph.Alignment() : -1;
    TBLinks->setChecked(alignment == 0);
    TBRechts->setChecked(alignment == 1);
    TBZentriert->setChecked(alignment == 2);
    TBBlock->setChecked(alignment == 3);
    const int numbering = (consistent & paNumbering) ? paragraph.Numbering() : -1;
    TBBullet->setChecked(numbering == 1);
    TBNummern->setChecked(numbering == 2);
    --m_updating;
}

void TDlgFeldMengenText::EnsureCaretVisible()
{
    // The editor has no frame and doesn't scroll by itself, so its caret position can be used
    // directly as a position inside the scroll area. The margin is half an inch, 48 pixels at 96
    // dpi.
    const QRect caret = REText->cursorRect();
    const int margin = REText->logicalDpiX() / 2;
    SBMengenText->ensureVisible(caret.center().x(), caret.center().y(), margin, margin);
}

bool TDlgFeldMengenText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CBSize->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                SizeCommitted();
                // Swallowed, so that Return applies the size and doesn't go on to press the
                // dialog's default button.
                return true;
            }
            const QString text = key->text();
            const bool digit = !text.isEmpty() && text.at(0).isDigit();
            // Backspace, Tab and Delete carry a control character as text, so they have to be
            // named here or the test below would swallow them. Keys without text, such as Shift,
            // pass anyway; a letter is dropped.
            const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab
                || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right
                || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
            if (!digit && !editing && !text.isEmpty())
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // The event isn't consumed here: it goes on to the base class, so the line edit can
            // still handle losing the focus.
            SizeCommitted();
        }
    }
    return TDlgFeldBasis::eventFilter(watched, event);
}

void FillFeldMengenTextTabPagesMenu(QMenu* menu)
{
    // Class() yields only the shared state, so asking for it here doesn't create the dialog.
    FillTabPagesMenu(TDlgFeldMengenText::Class(), menu);
}
