#pragma once
// Read-only text of the windows: the label base TCustomLabel, the boxed value field
// TInfoLabel (long paths shortened in the middle, other long text at the end), the format
// label TFormatLabel (a format string filled with arguments) and the word-wrapped, vertically
// scrolling TTextBox.

#include "base/formatting.h"
#include "controls/control_events.h"
#include "controls/control_types.h"

#include <QScrollArea>
#include <QWidget>

#include <span>

class QFontMetrics;

// The text shortened with "..." so that it fits the width: paths (a drive or network path
// with backslashes, or an absolute path with slashes) keep their head and last part and lose
// the middle; other text loses its end.
bool IsEllipsisPath(const QString& text);
QString ElideEnd(const QString& text, const QFontMetrics& metrics, int width);
QString ElidePath(const QString& text, const QFontMetrics& metrics, int width);

// A label painted by us: caption, alignment, vertical layout, word wrap, automatic size,
// accelerator characters, opaque colour, and an embossed look while disabled.
class TCustomLabel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TLabelLayout Layout() const { return m_layout; }
    void SetLayout(TLabelLayout layout);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);
    // On: "&" marks an accelerator character (underlined, "&&" for "&").
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    // The fill colour; the palette's window colour unless set.
    QColor Color() const;
    void SetColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 0, 0 }; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    // Fills the background and answers the rectangle the text goes in.
    virtual QRect PaintBackground(QPainter& painter);
    // The text as drawn in a rectangle of that width.
    virtual QString DisplayTextFor(int width) const;
    virtual int HorizontalIndent() const { return 0; }
    int TextFlags() const;
    QSize TextSize(int wrapWidth) const;
    void AdjustBounds();

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    TLabelLayout m_layout = tlTop;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    bool m_transparent = false;
    QColor m_color;
};

// A boxed value field: white by default, text indented and vertically centred; without
// AutoSize a long path is shortened in the middle and other long text at the end.
class TInfoLabel : public TCustomLabel {
    Q_OBJECT
public:
    explicit TInfoLabel(QWidget* parent = nullptr);

    int Indent() const { return m_indent; }
    void SetCaptionInt(int64_t number);
    // The text as the label draws it at its present size.
    QString DisplayText() const;
    // Room for the whole text inside the box the label draws around it (a layout's size).
    QSize sizeHint() const override;

protected:
    QRect PaintBackground(QPainter& painter) override;
    QString DisplayTextFor(int width) const override;
    int HorizontalIndent() const override { return m_indent; }

private:
    int m_indent = 2;
};

// A label that keeps a format string and shows it filled with arguments.
class TFormatLabel : public TCustomLabel {
    Q_OBJECT
public:
    explicit TFormatLabel(QWidget* parent = nullptr);

    QString Format() const { return m_format; }
    // The caption shows the format string itself until FormatCaption fills it.
    void SetFormat(const QString& format);
    // The caption becomes the format filled with the arguments; a format that does not fit
    // them shows the error's text, any other failure "?FEH?".
    template <typename... Args> void FormatCaption(const Args&... args)
    {
        const std::array<TFormatArg, sizeof...(Args)> list { TFormatArg(args)... };
        FormatCaptionArgs(list);
    }
    void FormatCaptionArgs(std::span<const TFormatArg> args);

private:
    QString m_format;
};

// A longer text, word-wrapped at the box's width and scrolled vertically when it does not
// fit; never a horizontal scroll bar.
class TTextBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TTextBox(QWidget* parent = nullptr);

    // The inner label's text, or the box's own caption while that is empty.
    QString Text() const;
    void SetText(const QString& text);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    // None or a single line frame.
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    void SetColor(const QColor& color);
    TCustomLabel* InnerLabel() const { return m_label; }

    QSize sizeHint() const override { return { 185, 41 }; }

protected:
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Relayout();

    QWidget* m_content;
    TCustomLabel* m_label;
    QString m_caption;
    TBorderStyle m_borderStyle = TBorderStyle::bsNone;
    bool m_relayouting = false;
};
