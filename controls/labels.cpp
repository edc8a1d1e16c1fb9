/*
 * Measures, shortens and paints read-only text. A label's setters store the new value and then,
 * where the size depends on it, call AdjustBounds, which asks the virtual sizeHint for the new
 * extent; painting comes later from the event loop. paintEvent is a fixed sequence whose steps
 * PaintBackground, DisplayTextFor and HorizontalIndent can be overridden, and the boxed label uses
 * them to draw a frame and elide its caption. The scrolling box instead owns a plain label with
 * automatic size off and places it itself in Relayout, so changes of text, font, frame or viewport
 * size must end there.
 */
#include "controls/labels.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

int AlignmentFlags(TAlignment alignment)
{
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        break;
    }
    return Qt::AlignHCenter;
}

namespace {

const QString Ellipsis = QStringLiteral("...");

// The largest n in 0 .. limit for which fits(n) holds, fits being monotonic; -1 for none.
template <typename Fits> qsizetype LargestFitting(qsizetype limit, Fits fits)
{
    qsizetype low = 0;
    qsizetype high = limit;
    if (!fits(0))
        return -1;
    // fits(low) holds throughout. mid is rounded up so that low = mid makes progress: with low 3
    // and high 4, rounding down would give 3 again and loop forever.
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The first n characters, not splitting a surrogate pair.
QString Head(const QString& text, qsizetype n)
{
    // When the cut falls right after a high surrogate, one unit less is taken, so the result may
    // be n - 1 long.
    if (n > 0 && n < text.size() && text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

// The text as shown with accelerator marks: "&" disappears, "&&" stands for "&".
QString StripAccelChars(const QString& text)
{
    // "&Save && exit" becomes "Save & exit"; a single "&" at the very end is dropped too.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                ++i;
            else
                continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

bool IsEllipsisPath(const QString& text)
{
    if (text.startsWith(u'/'))
        return true;
    if (!text.contains(u'\\'))
        return false;
    // The drive test wants at least one character before the colon, but accepts it further in:
    // "C:\a" matches at 1, and "see C:\a" at 5 counts as a path as well.
    return text.startsWith(QStringLiteral("\\\\")) || text.indexOf(QStringLiteral(":\\")) >= 1;
}

QString ElideEnd(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype n = LargestFitting(text.size(),
        [&](qsizetype k) { return metrics.horizontalAdvance(Head(text, k) + Ellipsis) <= width; });
    // n is -1 when not even the dots fit. They are returned all the same, so the result can be
    // wider than the width.
    return Head(text, std::max<qsizetype>(n, 0)) + Ellipsis;
}

QString ElidePath(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype separator = std::max(text.lastIndexOf(u'\\'), text.lastIndexOf(u'/'));
    if (separator < 0)
        return ElideEnd(text, metrics, width);
    // The separator goes with the tail. At 10 pixels a character and width 140,
    // "C:\data\sub\a.txt" has the tail "\a.txt" (60) and the dots (30), which leaves 50 for the
    // head: "C:\da...\a.txt".
    const QString head = text.left(separator);
    const QString tail = text.mid(separator);
    const qsizetype n = LargestFitting(head.size(),
        [&](qsizetype k) { return metrics.horizontalAdvance(Head(head, k) + Ellipsis + tail) <= width; });
    if (n < 0) // not even the last part fits: keep its beginning
        return ElideEnd(Ellipsis + tail, metrics, width);
    return Head(head, n) + Ellipsis + tail;
}

// ---- TCustomLabel ----

TCustomLabel::TCustomLabel(QWidget* parent)
    : QWidget(parent)
{
}

void TCustomLabel::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    // The caption must be stored before AdjustBounds, which measures the member.
    m_caption = caption;
    AdjustBounds();
    update();
}

void TCustomLabel::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    // Alignment moves the text inside the label but never changes its extent, so a repaint is
    // enough.
    m_alignment = alignment;
    update();
}

void TCustomLabel::SetLayout(TLabelLayout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    update();
}

void TCustomLabel::SetAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    AdjustBounds();
    update();
}

void TCustomLabel::SetWordWrap(bool on)
{
    if (on == m_wordWrap)
        return;
    m_wordWrap = on;
    AdjustBounds();
    update();
}

void TCustomLabel::SetShowAccelChar(bool on)
{
    if (on == m_showAccelChar)
        return;
    m_showAccelChar = on;
    AdjustBounds();
    update();
}

void TCustomLabel::SetTransparent(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    update();
}

QColor TCustomLabel::Color() const
{
    // An invalid colour means "not set", so SetColor(QColor()) returns the label to the palette's
    // colour.
    return m_color.isValid() ? m_color : palette().color(QPalette::Window);
}

void TCustomLabel::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

int TCustomLabel::TextFlags() const
{
    // Measuring and painting share these flags so that lines break at the same places. The text is
    // top-aligned here whatever the layout, because paintEvent shifts the rectangle for the other
    // layouts itself.
    int flags = AlignmentFlags(m_alignment) | Qt::AlignTop | Qt::TextExpandTabs;
    flags |= m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QSize TCustomLabel::TextSize(int wrapWidth) const
{
    QString text = m_caption;
    // An empty line, or a lone accelerator mark, still takes a line's height.
    if (text.isEmpty() || (m_showAccelChar && text == QStringLiteral("&")))
        text += u' ';
    const QFontMetrics metrics = fontMetrics();
    if (m_wordWrap)
        return metrics
            .boundingRect(QRect(0, 0, wrapWidth > 0 ? wrapWidth : 100000, 100000), TextFlags(), text)
            .size();
    // One line: the advance of what is drawn, as the text extent of the system measures it.
    if (m_showAccelChar)
        text = StripAccelChars(text);
    // Single-line drawing shows a line break as a space, so it is measured as one.
    text.replace(u'\n', u' ');
    return { metrics.horizontalAdvance(text), metrics.height() };
}

QSize TCustomLabel::sizeHint() const
{
    const int indent = HorizontalIndent();
    // Wrapped text is measured at the label's present width, so the height of the hint changes
    // with the width.
    const QSize text = TextSize(m_wordWrap ? width() - 2 * indent : 0);
    return { text.width() + 2 * indent, text.height() };
}

void TCustomLabel::AdjustBounds()
{
    // Done even without automatic size, since a surrounding layout still has to ask for the new
    // hint.
    updateGeometry();
    if (!m_autoSize)
        return;
    const QSize hint = sizeHint();
    // A wrapped label keeps its width and adapts only its height; taking over the measured width
    // would narrow it to its longest line and wrap it anew next time.
    resize(m_wordWrap ? width() : hint.width(), hint.height());
}

QRect TCustomLabel::PaintBackground(QPainter& painter)
{
    if (!m_transparent)
        painter.fillRect(rect(), Color());
    return rect();
}

QString TCustomLabel::DisplayTextFor(int) const
{
    return m_caption;
}

void TCustomLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = PaintBackground(painter);
    const int indent = HorizontalIndent();
    r.adjust(indent, 0, -indent, 0);
    const QString text = DisplayTextFor(r.width());
    const int flags = TextFlags();
    if (m_layout != tlTop) {
        const QRect measured
            = fontMetrics().boundingRect(r, flags, text.isEmpty() ? QStringLiteral(" ") : text);
        // In a plain label 40 high with text 16 high, free is 24: the bottom layout moves the text
        // down by 24, the centred one by 12. Text taller than the label makes free negative and
        // moves it up.
        const int free = height() - (r.top() + measured.height());
        r.translate(0, m_layout == tlBottom ? free : free / 2);
    }
    painter.setFont(font());
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r, flags, text);
    } else {
        // The light copy, one pixel down and right, has to come first; drawn second it would cover
        // parts of the dark text.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(r.translated(1, 1), flags, text);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(r, flags, text);
    }
}

void TCustomLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // The widget that got the press also gets the release when the pointer has left it, so the
    // position is checked: dragging off the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TCustomLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    // Qt sends a release after the double click too, so OnClick runs both before and after
    // OnDblClick.
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TCustomLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
}

// ---- TInfoLabel ----

TInfoLabel::TInfoLabel(QWidget* parent)
    : TCustomLabel(parent)
{
    SetColor(Qt::white);
    // Eliding measures the caption as it stands, "&" included, so the marks must be drawn as
    // ordinary characters.
    SetShowAccelChar(false);
    SetAutoSize(false);
    SetLayout(tlCenter);
}

void TInfoLabel::SetCaptionInt(int64_t number)
{
    SetCaption(QString::number(number));
}

namespace {

int InfoFrameWidth(const TInfoLabel* label)
{
    return label->Transparent() ? 0
                                : label->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, label);
}

} // namespace

QSize TInfoLabel::sizeHint() const
{
    // A label sized by its text draws it whole anyway and stays two indents wider than it.
    if (AutoSize())
        return TCustomLabel::sizeHint();
    // Text 50 wide with indent 2 and frame 1 gives 50 + 4 + 2 = 56. At that width DisplayText has
    // 56 - 2 - 4 = 50 left, just enough to show the text unshortened.
    const int frame = InfoFrameWidth(this);
    return TCustomLabel::sizeHint() + QSize(2 * frame, 2 * frame);
}

QString TInfoLabel::DisplayText() const
{
    // Must take off the same frame and indent as PaintBackground and paintEvent, or the answer
    // differs from what is drawn.
    return DisplayTextFor(width() - 2 * InfoFrameWidth(this) - 2 * m_indent);
}

QRect TInfoLabel::PaintBackground(QPainter& painter)
{
    if (Transparent())
        return rect();
    // The edit-field box of the style, in the label's colour.
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = InfoFrameWidth(this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    // Styles fill a line edit's panel with the Base role, so the label's colour is put there, in
    // this option's palette only.
    option.palette.setColor(QPalette::Base, Color());
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const int frame = option.lineWidth;
    return rect().adjusted(frame, frame, -frame, -frame);
}

QString TInfoLabel::DisplayTextFor(int width) const
{
    const QString caption = Caption();
    if (AutoSize() || WordWrap())
        return caption;
    return IsEllipsisPath(caption) ? ElidePath(caption, fontMetrics(), width)
                                   : ElideEnd(caption, fontMetrics(), width);
}

// ---- TFormatLabel ----

TFormatLabel::TFormatLabel(QWidget* parent)
    : TCustomLabel(parent)
{
    SetShowAccelChar(false);
    SetLayout(tlCenter);
}

void TFormatLabel::SetFormat(const QString& format)
{
    // Setting the same format again leaves an already filled caption in place.
    if (format == m_format)
        return;
    m_format = format;
    SetCaption(format);
    // Draws at once instead of waiting for the event loop.
    repaint();
}

void TFormatLabel::FormatCaptionArgs(std::span<const TFormatArg> args)
{
    QString caption;
    try {
        caption = FormatArgs(DefaultFormatSettings(), m_format, args);
    } catch (const EFormatError& error) {
        caption = error.Message();
    } catch (...) {
        caption = QStringLiteral("?FEH?");
    }
    // The format itself stays untouched, so a later call can fill it again after an error.
    SetCaption(caption);
}

// ---- TTextBox ----

TTextBox::TTextBox(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_label(new TCustomLabel(m_content))
{
    // Relayout sets the label's geometry, so the label must not resize itself; it is transparent
    // so that the box's colour shows through.
    m_label->SetAutoSize(false);
    m_label->SetWordWrap(true);
    m_label->SetShowAccelChar(false);
    m_label->SetTransparent(true);
    setWidget(m_content);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    SetColor(Qt::white);
    resize(185, 41);
    Relayout();
}

QString TTextBox::Text() const
{
    const QString text = m_label->Caption();
    // The fallback is only for callers; the box draws the inner label's text, not this caption.
    return text.isEmpty() ? m_caption : text;
}

void TTextBox::SetText(const QString& text)
{
    if (text == m_label->Caption())
        return;
    m_label->SetCaption(text);
    Relayout();
}

void TTextBox::SetBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    if (style == TBorderStyle::bsSingle) {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
    } else {
        setFrameShape(QFrame::NoFrame);
    }
    // The frame takes room from the viewport, so the wrap width may have changed.
    Relayout();
}

void TTextBox::SetColor(const QColor& color)
{
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, color);
    viewport()->setPalette(pal);
}

void TTextBox::Relayout()
{
    // Resizing the content can show or hide the scroll bar, which resizes the viewport and calls
    // this again through viewportEvent; the flag stops that recursion.
    if (m_relayouting)
        return;
    m_relayouting = true;
    // A scroll bar that comes or goes changes the width; two rounds settle it.
    for (int round = 0; round < 2; ++round) {
        const int width = viewport()->width();
        // Keeps the wrap width positive when the viewport is 4 pixels wide or less.
        const int labelWidth = std::max(1, width - 4);
        const int textHeight = fontMetrics()
                                   .boundingRect(QRect(0, 0, labelWidth, 1000000),
                                       Qt::TextWordWrap | Qt::TextExpandTabs, m_label->Caption())
                                   .height();
        m_label->setGeometry(2, 2, labelWidth, 2 + textHeight);
        // For text 30 high the label covers rows 2 to 33, so the content becomes 34 high. If that
        // brings up a bar 15 wide, a viewport of 185 shrinks to 170 and the second round wraps at
        // 166 instead of 181.
        m_content->resize(width, m_label->geometry().bottom() + 1);
        if (viewport()->width() == width)
            break;
    }
    m_relayouting = false;
}

bool TTextBox::viewportEvent(QEvent* event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        Relayout();
    return handled;
}

void TTextBox::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Relayout measures with the box's font while the label draws with its own, so the two
        // must be made equal first.
        m_label->setFont(font());
        Relayout();
    }
}
