/*
 * Builds, shows and tears down a modal message window from settings that stay in the dialog object
 * between runs. Run and RunFmtArgs both end in RunText, which refreshes the fonts, has BuildForm
 * lay out icon, text, check box and buttons by hand, plays the sound and waits for the modal
 * result. The members describing the window pass from BuildForm to Paint, which draws icon, text
 * and bevel itself. ExtInputQuery is a separate one-line prompt with its own form, and
 * MakeRangeErrorDialog only presets a message dialog.
 */
#include "controls/ext_dlg.h"

#include "controls/form_helpers.h"
#include "controls/image_list.h"
#include "controls/sounds.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <bit>
#include <cmath>
#include <memory>

int TBtnSystemSet::Count() const
{
    return std::popcount(m_bits);
}

QString TExtDlgButton::DisplayName() const
{
    return Caption.isEmpty() ? QStringLiteral("TExtDlgButton") : Caption;
}

TExtDlgButton& TExtDlgButtons::Add()
{
    // The reference handed out points into the list, so a further Add may move the items and leave
    // it dangling. Fill one item completely before adding the next.
    m_items.append(TExtDlgButton());
    return m_items.last();
}

TExtDlgButton& TExtDlgButtons::Add(const QString& caption, TImgButtonKind kind)
{
    TExtDlgButton& item = Add();
    item.Caption = caption;
    item.Kind = kind;
    return item;
}

// ---- icons ------------------------------------------------------------------------------

QImage MessageIcon(TMsgDlgType type)
{
    if (type == mtCustom)
        return {};
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = type == mtWarning ? QColor(30, 30, 30) : QColor(Qt::white);
    if (type == mtWarning) {
        QPainterPath triangle;
        triangle.moveTo(16, 2.5);
        triangle.lineTo(30.5, 28.5);
        triangle.lineTo(1.5, 28.5);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(150, 110, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(250, 205, 40));
        p.drawPath(triangle);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(14.3, 10, 3.4, 11), 1.5, 1.5);
        p.drawEllipse(QPointF(16, 24.5), 1.9, 1.9);
        return icon;
    }
    const QColor fill = type == mtError ? QColor(210, 40, 35) : QColor(40, 100, 210);
    // The gradient's centre lies up and left of the disc's centre at (16, 16), which makes the
    // disc look lit from that side.
    QRadialGradient shade(QPointF(12, 10), 20);
    shade.setColorAt(0, fill.lighter(140));
    shade.setColorAt(1, fill);
    p.setPen(QPen(fill.darker(150), 1.2));
    p.setBrush(shade);
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setBrush(ink);
    if (type == mtError) {
        p.setPen(QPen(ink, 3.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
        p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
    } else if (type == mtInformation) {
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(16, 9), 2.3, 2.3);
        p.drawRect(QRectF(14.2, 13, 3.6, 11));
        // The two small bars are the serifs that turn dot and stem into a letter i.
        p.drawRect(QRectF(12, 13, 2.5, 2));
        p.drawRect(QRectF(12, 22.5, 8, 2));
    } else {
        // The curve and the dot beneath it form a question mark; it is also what a type without a
        // branch of its own would get.
        QPainterPath hook;
        hook.moveTo(11, 12);
        hook.cubicTo(11, 5.5, 21.5, 5.5, 21.5, 12);
        hook.cubicTo(21.5, 16, 16, 16, 16, 20);
        p.setPen(QPen(ink, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(16, 25), 2.1, 2.1);
    }
    return icon;
}

// ---- TExtDialog -------------------------------------------------------------------------

namespace {

// Indexed by TBtnSystem, so the order must match that enum entry for entry: mbCancel is 3 and
// finds bkCancel at index 3.
const TImgButtonKind SystemKinds[] = { bkYes, bkNo, bkOK, bkCancel, bkAbort, bkRetry, bkIgnore, bkAll };

int MulDiv(int number, int numerator, int denominator)
{
    // Rounds to the nearest integer instead of cutting off: 14 * 15 / 8 is 26.25 and gives 26,
    // while 14 * 13 / 8 is 22.75 and gives 23. The denominator must not be 0.
    return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

TSystemSound SoundOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return TSystemSound::Exclamation;
    case mtError:
        return TSystemSound::Hand;
    case mtInformation:
        return TSystemSound::Asterisk;
    case mtConfirmation:
        return TSystemSound::Question;
    case mtCustom:
        break;
    }
    return TSystemSound::Beep;
}

int TextFlags(TAlignment alignment, bool accel)
{
    int flags = Qt::TextWordWrap | Qt::AlignTop;
    flags |= alignment == taRightJustify ? Qt::AlignRight
        : alignment == taCenter          ? Qt::AlignHCenter
                                         : Qt::AlignLeft;
    if (accel)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

} // namespace

TExtDialog::TExtDialog(QWidget* owner)
    : QObject(owner)
{
    m_font = owner ? owner->font() : QApplication::font();
    m_btnFont = m_font;
}

TExtDialog::~TExtDialog() = default;

QWidget* TExtDialog::OwnerWidget() const
{
    return qobject_cast<QWidget*>(parent());
}

void TExtDialog::SetBtnDefault(int value)
{
    // The upper limit is the button count at this moment, so the buttons have to be set first:
    // with OK alone, a value of 2 is stored as 1. The inner max keeps the limit at 1 when there
    // are no buttons.
    m_btnDefault = std::max(value, 1);
    m_btnDefault = std::min(m_btnDefault, std::max(ButtonCount(), 1));
}

void TExtDialog::SetBtnSystem(TBtnSystemSet buttons)
{
    if (buttons.IsEmpty() && DlgButtons.Count() == 0)
        buttons = { mbOK };
    m_btnSystem = buttons;
    // A smaller set pulls the default back into the row: going from Yes, No, Cancel with default 3
    // to OK alone leaves default 1.
    if (m_btnDefault > ButtonCount())
        m_btnDefault = std::max(ButtonCount(), 1);
}

void TExtDialog::SetFont(const QFont& font)
{
    m_font = font;
    // Without this the next run would replace the font by the owner's, since RunText refreshes the
    // fonts that follow it.
    m_parentFont = false;
}

void TExtDialog::SetParentFont(bool on)
{
    // Switching off keeps the current font; only switching on fetches one, from the owner or,
    // without an owner, from the application.
    if (on)
        m_font = OwnerWidget() ? OwnerWidget()->font() : QApplication::font();
    m_parentFont = on;
}

void TExtDialog::SetBtnFont(const QFont& font)
{
    m_btnFont = font;
    m_btnParentFont = false;
}

void TExtDialog::SetBtnParentFont(bool on)
{
    if (on)
        m_btnFont = OwnerWidget() ? OwnerWidget()->font() : QApplication::font();
    m_btnParentFont = on;
}

int TExtDialog::Run()
{
    return RunText(Info.join(u'\n'));
}

int TExtDialog::RunFmtArgs(std::span<const TFormatArg> args)
{
    return RunText(FormatArgs(DefaultFormatSettings(), Info.join(u'\n'), args));
}

int TExtDialog::RunText(const QString& text)
{
    // m_form is set only while a run is in progress, so it serves as the marker for one.
    if (m_form)
        return mrNone; // a run cannot be nested
    // Fonts follow the owner as it is now.
    if (m_parentFont)
        SetParentFont(true);
    if (m_btnParentFont)
        SetBtnParentFont(true);
    m_text = text;
    // The destructor does the cleaning so that it also happens when building or showing raises an
    // exception. Deleting the form frees its child widgets too, so the pointers to check box and
    // buttons must be dropped with it.
    struct TCleanup {
        TExtDialog* Dialog;
        ~TCleanup()
        {
            delete Dialog->m_form;
            Dialog->m_form = nullptr;
            Dialog->m_checkBox = nullptr;
            Dialog->m_buttons.clear();
            Dialog->m_text.clear();
            Dialog->m_shownIcon = QImage();
        }
    } cleanup { this };
    BuildForm();
    // Either switch is enough for the sound; silence needs both off.
    if (ModulSound || Sound)
        PlaySystemSound(SoundOf(DialogType));
    const int result = m_form->ShowModal();
    // Must be read before the cleanup deletes the check box. The state is taken over whichever
    // button closed the dialog, and the next run starts with it.
    if (m_checkBox)
        CheckBoxChecked = m_checkBox->isChecked();
    return result;
}

void TExtDialog::BuildForm()
{
    // Created without a parent, so the cleanup in RunText is what frees it.
    m_form = new TForm(nullptr);
    TForm* form = m_form;
    form->setWindowTitle(Title);
    // The text is painted, not a label: a screen reader finds it as the dialog's description.
    form->setAccessibleDescription(m_text);
    form->setWindowFlag(Qt::WindowStaysOnTopHint);
    form->SetCloseBox(false);
    form->setFont(m_font);
    form->setWindowModality(Qt::ApplicationModal);

    const QFontMetrics metrics(m_font);
    // The average letter width, taken over the 52 letters; together with the font height it makes
    // the button sizes and gaps grow with the font.
    const int cx
        = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        / 52;
    const int cy = metrics.height();
    // 14 eighths of the font height: a height of 16 gives buttons at least 28 high.
    const int minButtonHeight = MulDiv(14, cy, 8);
    const int gap = MulDiv(4, cx, 4);

    // Icon.
    m_shownIcon = DialogType == mtCustom ? Icon : MessageIcon(DialogType);
    const bool hasIcon = !m_shownIcon.isNull();
    m_iconRect = hasIcon ? QRect(QPoint(10, 0), m_shownIcon.size()) : QRect();

    // Text rectangle, wrapped at half the screen width.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int halfScreen = screen ? screen->geometry().width() / 2 : 400;
    m_textFlags = TextFlags(Alignment, ShowAccelChar);
    QRect measured
        = m_text.isEmpty() ? QRect() : metrics.boundingRect(QRect(0, 0, halfScreen, 0), m_textFlags, m_text);
    if (measured.width() > halfScreen) {
        // A word longer than the line: broken anywhere, so that the window fits the screen.
        m_textFlags = (m_textFlags & ~Qt::TextWordWrap) | Qt::TextWrapAnywhere;
        measured = metrics.boundingRect(QRect(0, 0, halfScreen, 0), m_textFlags, m_text);
    }
    // From here to the end of the layout, right and bottom are exclusive edges, one past the last
    // pixel; m_textRect is converted when it is stored.
    int left = 0;
    int top = 0;
    int right = measured.width();
    int bottom = measured.height();

    // Check box.
    QSize boxSize;
    if (!CheckBoxCaption.isEmpty()) {
        m_checkBox = new QCheckBox(CheckBoxCaption, form);
        m_checkBox->setFont(m_font);
        m_checkBox->setChecked(CheckBoxChecked);
        const int width
            = std::max(metrics.horizontalAdvance(CheckBoxCaption) + 19, m_checkBox->sizeHint().width());
        boxSize = QSize(width, m_checkBox->sizeHint().height());
        right = std::max(right, boxSize.width());
        bottom += boxSize.height() + 8;
    }

    // Heights and vertical placement.
    const int rectHeight = bottom - top;
    // Taken before the text is moved down; the 10 pixels of that move are added through `shifted`
    // when the window height is worked out.
    const int contentHeight = hasIcon ? std::max(m_iconRect.height() + 10, rectHeight + 10) : rectHeight + 10;
    int baseLine = 0;
    bool shifted = false;
    // An icon taller than the text block sets the height and the text is centred beside it. With a
    // 32 pixel icon and 16 pixels of text, the icon starts at 10, the text runs from 18 to 34 and
    // baseLine becomes 42.
    if (hasIcon && rectHeight < m_iconRect.height()) {
        m_iconRect.moveTop(10);
        top = 10 + m_iconRect.height() / 2 - rectHeight / 2;
        bottom = top + rectHeight;
        baseLine = m_iconRect.bottom() + 1;
    } else {
        // The text keeps its full height below a top margin of 10: everything under it moves
        // down by 10 as well.
        top = 10;
        bottom += 10;
        shifted = true;
        // Centres the icon beside the taller text: for 48 pixels of text bottom is now 58, so a 32
        // pixel icon starts at 24 - 16 + 10 = 18.
        if (hasIcon)
            m_iconRect.moveTop((bottom - 10) / 2 - m_iconRect.height() / 2 + 10);
        baseLine = bottom + 12;
    }

    // Horizontal placement.
    const int shift = hasIcon ? 20 + m_iconRect.width() : 10;
    left += shift;
    right += shift;

    // The block was made 8 pixels higher than text and check box need: 4 lie above the check box
    // and 4 below it.
    if (m_checkBox) {
        m_checkBox->setGeometry(left + (right - left - boxSize.width()) / 2, bottom - boxSize.height() - 4,
            boxSize.width(), boxSize.height());
    }

    // Button row.
    const QFontMetrics buttonMetrics(m_btnFont);
    int x = 15;
    int maxWidth = 0;
    int rowHeight = minButtonHeight;
    const int rowTop = baseLine + 6;
    auto place = [&](TImgButton* button) {
        button->setFont(m_btnFont);
        button->setParent(form);
        // Appended before the comparison, so that size() is this button's 1-based position, which
        // is how m_btnDefault counts.
        m_buttons.append(button);
        const bool isDefault = m_buttons.size() == m_btnDefault;
        button->SetDefault(isDefault);
        if (isDefault)
            button->setFocus();
        const QSize glyph = button->GlyphSize();
        const int height = std::max(glyph.height(), rowHeight);
        const int captionWidth
            = MeasureButtonCaption(buttonMetrics, button->Caption(), QWIDGETSIZE_MAX, false).width();
        int width = (glyph.isEmpty() ? 4 : glyph.width() + 8) + captionWidth + button->Spacing() + 4;
        // Never narrower than the style draws the caption whole.
        width = std::max(width, button->sizeHint().width());
        // A button is at least as wide as the widest before it, except with bsNeededSize. Needs of
        // 80, 60 and 100 give 80, 60, 100 there, 80, 80, 100 with bsDefaultSize, and three times
        // 100 with bsSameSize after the second pass below.
        if (BtnSize != bsNeededSize && width < maxWidth)
            width = maxWidth;
        maxWidth = std::max(maxWidth, width);
        rowHeight = std::max(rowHeight, height);
        button->setGeometry(x, rowTop, width, height);
        x += width + gap;
    };
    TImgButton* noButton = nullptr;
    // Standard buttons appear in enum order, whatever order they were put into the set, and the
    // own buttons follow them.
    for (int i = 0; i < 8; ++i) {
        if (!m_btnSystem.Contains(static_cast<TBtnSystem>(i)))
            continue;
        auto* button = new TImgButton(SystemKinds[i], QString(), form);
        if (SystemKinds[i] == bkNo)
            noButton = button;
        place(button);
    }
    // Next to a Cancel button, No gives up the cancel role so that only one of the two has it.
    if (noButton && m_btnSystem.Contains(mbCancel))
        noButton->SetCancel(false);
    for (int i = 0; i < DlgButtons.Count(); ++i) {
        const TExtDlgButton& item = DlgButtons[i];
        auto* button = new TImgButton(form);
        button->SetKind(item.Kind);
        // Caption and images of the item count only for bkCustom; for other kinds the button keeps
        // what SetKind gave it.
        if (item.Kind == bkCustom) {
            button->SetCaption(item.Caption);
            button->SetDefaultImages(item.DefaultImages);
            button->SetDisabledImages(DisabledImages);
            button->SetEnabledImages(EnabledImages);
            button->SetEnabledIndex(item.EnabledIndex);
            button->SetDisabledIndex(item.DisabledIndex);
        }
        // A button whose kind brings no result answers its place among the own buttons: the first
        // gives 1, even when Yes and No stand before it.
        if (button->ModalResult() == 0)
            button->SetModalResult(i + 1);
        if (item.Cancel)
            button->SetCancel(true);
        place(button);
    }
    // The row can be empty here: an empty standard set is accepted while own buttons exist, and
    // those may be cleared later. The dialog has no close box, so it gets an OK button.
    if (m_buttons.isEmpty())
        place(new TImgButton(bkOK, QString(), form));
    // Checked before the help button joins the row, which would otherwise make a single
    // acknowledging button count as two.
    if (EscapeAcknowledges && m_buttons.size() == 1)
        m_buttons.first()->SetCancel(true);
    if (HelpContext != 0) {
        auto* help = new TImgButton(bkHelp, QString(), form);
        // A result of 0 keeps Help from ending the dialog with an answer.
        help->SetModalResult(0);
        const int context = HelpContext;
        help->OnClick = [context](QObject*) { ShowHelpContext(context); };
        place(help);
    }
    if (BtnSize == bsSameSize) {
        // The common width is known only once the last button has been measured, so the row is
        // laid out a second time.
        x = 15;
        for (TImgButton* button : m_buttons) {
            button->setGeometry(x, rowTop, maxWidth, rowHeight);
            x += maxWidth + gap;
        }
    }
    // Buttons placed before a taller one still have the smaller height and are brought level here.
    for (TImgButton* button : m_buttons)
        button->resize(button->width(), rowHeight);

    // Sizes.
    const int rowWidth = x - gap + 15;
    // A row wider than the text widens the text rectangle, so centred and right-aligned text
    // follows the window's width.
    right = std::max(right, rowWidth - 10);
    const int clientWidth = std::max(right + 10, rowWidth);
    // The largest of three lower limits wins. For 48 pixels of text without an icon and buttons 28
    // high, the middle one gives 58 + 41 + 10 = 109 and the last 76 + 28 + 10 = 114, which leaves
    // 10 pixels under the row.
    const int clientHeight
        = std::max({ 55, contentHeight + 41 + (shifted ? 10 : 0), rowTop + rowHeight + 10 });
    // A narrower row is centred: 236 in a window of 310 moves each button 37 to the right.
    if (rowWidth < right) {
        for (TImgButton* button : m_buttons)
            button->move(button->x() + (clientWidth - rowWidth) / 2, button->y());
    }
    // A QRect made from two points includes both corners, hence the - 1. The rectangle also spans
    // the check box strip; the text stays above it because it is aligned to the top.
    m_textRect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    form->setFixedSize(clientWidth, clientHeight);

    // Bevel.
    if (Bevel == bsAll && hasIcon)
        m_bevelRect = QRect(5, 5, clientWidth - 10, m_textRect.height() + 10);
    else if (Bevel != bsNone)
        m_bevelRect = m_textRect.adjusted(-5, -5, 5, 5);
    else
        m_bevelRect = QRect();

    form->OnPaint = [this](QObject*, QPainter& painter) { Paint(painter); };

    // Placement.
    switch (Position) {
    case poDefault:
        form->SetPosition(TForm::poDesigned);
        break;
    case poScreenCenter:
        form->SetPosition(TForm::poScreenCenter);
        break;
    case poAppCenter:
        form->SetPosition(TForm::poMainFormCenter);
        break;
    case poActiveCenter:
        form->SetPosition(TForm::poActiveFormCenter);
        break;
    case poParentCenter: {
        // poDesigned leaves the position to the move below. Without an owner the main form stands
        // in, and without that the screen centre.
        form->SetPosition(TForm::poDesigned);
        QWidget* owner = OwnerWidget() ? OwnerWidget()->window() : MainForm();
        if (owner) {
            // Centres the client area on the owner's whole frame; the dialog's own title bar and
            // borders are not counted.
            const QRect frame = owner->frameGeometry();
            form->move(frame.left() + (frame.width() - clientWidth) / 2,
                frame.top() + (frame.height() - clientHeight) / 2);
        } else {
            form->SetPosition(TForm::poScreenCenter);
        }
        break;
    }
    }
}

void TExtDialog::Paint(QPainter& painter)
{
    // The bevel goes first so that icon and text lie on top of it.
    if (!m_bevelRect.isNull())
        DrawBevel(painter, m_bevelRect, BevelShape, BevelStyle, m_form->palette());
    if (!m_shownIcon.isNull())
        painter.drawImage(m_iconRect.topLeft(), m_shownIcon);
    painter.setFont(m_font);
    painter.setPen(m_form->palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    // Uses the font and flags BuildForm measured with; others could break the lines differently
    // and overrun the rectangle.
    painter.drawText(m_textRect, m_textFlags, m_text);
}

// ---- ExtInputQuery ----------------------------------------------------------------------

bool ExtInputQuery(const QString& caption, const QString& prompt, QString& value, int minWidth, int maxLength)
{
    auto form = std::make_unique<TDlgForm>(nullptr);
    form->setWindowTitle(caption);
    form->setFont(QFont(QStringLiteral("Arial"), 9));
    const QFontMetrics metrics(form->font());

    QString shownPrompt = prompt;
    // The pairs must go first: replacing single carriage returns before them would turn one line
    // break into two.
    shownPrompt.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const int promptWidth = shownPrompt.contains(u'\n')
        ? metrics.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, 0), 0, shownPrompt).width()
        : metrics.horizontalAdvance(shownPrompt);
    // The 20 covers the two margins of 8 and the label's one extra pixel, so the label always gets
    // its full promptWidth + 1.
    int clientWidth = std::max({ minWidth, metrics.horizontalAdvance(caption) + 50, promptWidth + 20 });

    form->Label = new QLabel(shownPrompt, form.get());
    form->Label->setTextFormat(Qt::PlainText);
    form->Label->setWordWrap(true);
    const int labelWidth = std::min(promptWidth + 1, clientWidth - 16);
    form->Label->setGeometry(8, 8, labelWidth, form->Label->heightForWidth(labelWidth));

    form->Edit = new QLineEdit(form.get());
    // bottom() is the last row inside the label, so + 1 is the first row below it: a label at 8
    // with height 15 ends at 22 and the edit starts at 31.
    const int editTop = form->Label->geometry().bottom() + 1 + 8;
    form->Edit->setGeometry(8, editTop, clientWidth - 16, form->Edit->sizeHint().height());
    // The limit holds for typing; a longer starting value is kept whole, not cut.
    if (maxLength > 0)
        form->Edit->setMaxLength(std::max<int>(maxLength, int(value.size())));
    form->Edit->setText(value);
    form->Edit->selectAll();

    const int buttonTop = form->Edit->geometry().bottom() + 1 + 8;
    form->BtnOK = new TImgButton(bkOK, QString(), form.get());
    auto* cancel = new TImgButton(bkCancel, QString(), form.get());
    // Both buttons as wide as the wider caption needs (larger fonts), 100 px at least.
    const int buttonWidth = std::max({ 100, form->BtnOK->sizeHint().width(), cancel->sizeHint().width() });
    // Room for both buttons, 8 between them and 8 at each side: 224 for buttons of 100. The edit
    // got its width before this, so it is resized below.
    clientWidth = std::max(clientWidth, 2 * buttonWidth + 8 + 16);
    form->BtnOK->setGeometry((clientWidth - 2 * buttonWidth - 8) / 2, buttonTop, buttonWidth, 25);
    cancel->setGeometry(form->BtnOK->x() + buttonWidth + 8, buttonTop, buttonWidth, 25);
    form->Edit->resize(clientWidth - 16, form->Edit->height());
    auto enableOk = [ok = form->BtnOK](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); };
    // The edit was filled before the signal is connected, so the starting state has to be set by
    // hand. Trimming serves this test only; the value is returned with its blanks.
    enableOk(value);
    QObject::connect(form->Edit, &QLineEdit::textChanged, form->BtnOK, enableOk);

    form->setFixedSize(clientWidth, buttonTop + 25 + 8);
    form->SetPosition(TForm::poMainFormCenter);
    form->Edit->setFocus();
    // Any other result leaves `value` as the caller passed it.
    if (form->ShowModal() != mrOk)
        return false;
    value = form->Edit->text();
    return true;
}

TExtDialog* MakeRangeErrorDialog(QWidget* owner, const QString& firstLine)
{
    // The owner frees the dialog; with a null owner that falls to the caller.
    auto* message = new TExtDialog(owner);
    message->setParent(owner);
    message->Title = QStringLiteral("Fehlerhafter Wert!");
    message->DialogType = mtInformation;
    // The two lines are joined and used as a format, so RunFmt needs two arguments, and a percent
    // sign in firstLine would be read as part of the format. Plain Run would show the placeholders
    // as they are.
    message->Info = QStringList { firstLine, QStringLiteral("zwischen %s und %s liegen!") };
    return message;
}
