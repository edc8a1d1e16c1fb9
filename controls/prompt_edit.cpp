/*
 * Paints a hint over an empty edit or memo and reports changes through OnChange and OnSelChanged.
 * Both classes work alike: whatever can show or hide the prompt (text, focus, the prompt itself,
 * PromptFocused) only requests a repaint, and paintEvent decides afresh by PromptVisible whether
 * to draw. m_paintedPrompt records what the last painting drew, so it follows a setter only after
 * the next paint event.
 */
#include "controls/prompt_edit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

const QColor PromptGray(0x80, 0x80, 0x80);

bool ShowPrompt(const QString& text, const QWidget* widget, bool promptFocused)
{
    // An unfocused empty field shows the prompt in any case; with focus it shows only when
    // promptFocused is set. One typed character hides it.
    return text.isEmpty() && (!widget->hasFocus() || promptFocused);
}

} // namespace

QFont PromptFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    font.setItalic(true);
    return font;
}

// ---- TPromptEdit ----

TPromptEdit::TPromptEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // The whole edit is repainted, as the prompt covers more than the part a changed character
    // touches. The repaint is requested before OnChange runs.
    connect(this, &QLineEdit::textChanged, this, [this] {
        update();
        if (OnChange)
            OnChange(this);
    });
}

void TPromptEdit::SetPrompt(const QString& prompt)
{
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    update();
}

void TPromptEdit::SetPromptFocused(bool on)
{
    if (on == m_promptFocused)
        return;
    m_promptFocused = on;
    update();
}

bool TPromptEdit::PromptVisible() const
{
    return ShowPrompt(text(), this, m_promptFocused);
}

void TPromptEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // Cleared before the early return, so that a painting without a prompt leaves it empty.
    m_paintedPrompt.clear();
    if (!PromptVisible() || m_prompt.isEmpty())
        return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The style's text area less the text margins and 2 pixels at each side, so that the prompt
    // starts about where typed text would.
    const QRect area = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins())
                           .adjusted(2, 0, -2, 0);
    QPainter painter(this);
    painter.setFont(PromptFont());
    painter.setPen(PromptGray);
    m_paintedPrompt = painter.fontMetrics().elidedText(m_prompt, Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_paintedPrompt);
}

void TPromptEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void TPromptEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    update();
}

void TPromptEdit::keyReleaseEvent(QKeyEvent* event)
{
    // The base class goes first, so the handler sees the caret where the key has put it.
    QLineEdit::keyReleaseEvent(event);
    if (OnSelChanged)
        OnSelChanged(this);
}

void TPromptEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (OnSelChanged)
        OnSelChanged(this);
}

// ---- TPromptMemo ----

TPromptMemo::TPromptMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    SetWantTabs(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // A scroll area paints its text on the viewport, so updating the memo itself would not
        // redraw the prompt.
        viewport()->update();
        if (OnChange)
            OnChange(this);
    });
}

void TPromptMemo::SetPrompt(const QString& prompt)
{
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    viewport()->update();
}

void TPromptMemo::SetPromptFocused(bool on)
{
    if (on == m_promptFocused)
        return;
    m_promptFocused = on;
    viewport()->update();
}

void TPromptMemo::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    // The lines of the text follow the alignment, not only the prompt.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment == taCenter ? Qt::AlignHCenter
            : alignment == taRightJustify     ? Qt::AlignRight
                                              : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
    viewport()->update();
}

bool TPromptMemo::PromptVisible() const
{
    // Asks the document instead of building the plain text on each paint event.
    return document()->isEmpty() && (!hasFocus() || m_promptFocused);
}

void TPromptMemo::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    m_paintedPrompt.clear();
    if (!PromptVisible() || m_prompt.isEmpty())
        return;
    const Qt::Alignment horizontal = m_alignment == taRightJustify ? Qt::AlignRight
        : m_alignment == taCenter                                  ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;
    // Unlike the single-line edit, the memo wraps its prompt inside this area and does not elide
    // it, so m_paintedPrompt is the full text.
    const QRect area = viewport()->rect().adjusted(4, 2, -4, -2);
    QPainter painter(viewport());
    painter.setFont(PromptFont());
    painter.setPen(PromptGray);
    m_paintedPrompt = m_prompt;
    painter.drawText(area, horizontal | Qt::AlignTop | Qt::TextWordWrap, m_prompt);
}

void TPromptMemo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
}

void TPromptMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}

void TPromptMemo::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    if (OnSelChanged)
        OnSelChanged(this);
}

void TPromptMemo::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (OnSelChanged)
        OnSelChanged(this);
}
