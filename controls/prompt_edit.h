#pragma once
// TPromptEdit and TPromptMemo: an edit and a memo that show a grey prompt while they are
// empty (and, unless PromptFocused, not focused). The prompt is painted by us after the base
// painting, since the toolkit's placeholder cannot be made to hide on focus. OnSelChanged
// fires after every key release and mouse button release, for dialogs that follow the caret.

#include "controls/control_events.h"
#include "controls/control_types.h"

#include <QLineEdit>
#include <QPlainTextEdit>

class TPromptEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TPromptEdit(QWidget* parent = nullptr);

    QString Prompt() const { return m_prompt; }
    void SetPrompt(const QString& prompt);
    bool PromptFocused() const { return m_promptFocused; }
    void SetPromptFocused(bool on);
    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
    // Whether the prompt is shown now, and the prompt as last painted (elided; empty when the
    // last painting showed none).
    bool PromptVisible() const;
    QString PaintedPrompt() const { return m_paintedPrompt; }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_prompt;
    bool m_promptFocused = false;
    QString m_paintedPrompt;
};

class TPromptMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TPromptMemo(QWidget* parent = nullptr);

    QString Prompt() const { return m_prompt; }
    void SetPrompt(const QString& prompt);
    bool PromptFocused() const { return m_promptFocused; }
    void SetPromptFocused(bool on);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    QString Text() const { return toPlainText(); }
    void SetText(const QString& value) { setPlainText(value); }
    bool PromptVisible() const;
    QString PaintedPrompt() const { return m_paintedPrompt; }
    // Off by default: Tab and Shift+Tab go to the next control, as in any other box of a form.
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool on) { setTabChangesFocus(!on); }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_prompt;
    bool m_promptFocused = false;
    TAlignment m_alignment = taLeftJustify;
    QString m_paintedPrompt;
};

// The prompt's font: Arial, 9 points, italic.
QFont PromptFont();
