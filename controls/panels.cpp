/*
 * Draws framed panels and group boxes and switches whole groups of controls on and off. Enabling
 * works on a flag of each container, apart from Qt's own state: SetEnabled stores it,
 * SetChildrenEnabled carries it down the widget tree, and painting reads it to emboss the caption.
 * A paint event runs through Paint, where the frame step leaves the free area in m_innerRect for
 * the background and caption. Setters that alter the frame's size also recompute the contents
 * margins that keep child widgets off it. The check panel puts a check box in the frame's top edge
 * and uses m_guard to keep that box usable while its contents are off; the drop panel collects
 * local file names.
 */
#include "controls/panels.h"

#include "controls/check_boxes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QUrl>
#include <qdrawutil.h>

namespace {

// Text drawn embossed: once lighter one pixel right and down, then in the shadow colour.
template <typename Draw>
void DrawEmbossed(QPainter& painter, const QPalette& palette, const QRect& rect, Draw draw)
{
    // The lighter copy goes first so that the dark one covers it where they overlap, leaving a
    // one-pixel highlight at the lower right.
    painter.setPen(palette.color(QPalette::Light));
    draw(rect.translated(1, 1));
    painter.setPen(palette.color(QPalette::Dark));
    draw(rect);
}

// The edge colours of one bevel: top-left and bottom-right.
struct TEdgeColours {
    QColor TopLeft;
    QColor BottomRight;
};

TEdgeColours EdgeColours(const QPalette& palette, TBevelCut cut, bool outer, TBevelKind kind, bool ctl3D)
{
    // The two switches are tested in order of rank: without ctl3D neither kind nor cut matters,
    // and with bkFlat the cut doesn't. Both cases give one colour on all sides.
    if (!ctl3D)
        return outer
            ? TEdgeColours { palette.color(QPalette::WindowText), palette.color(QPalette::WindowText) }
            : TEdgeColours { palette.color(QPalette::Base), palette.color(QPalette::Base) };
    if (kind == bkFlat)
        return outer ? TEdgeColours { palette.color(QPalette::Dark), palette.color(QPalette::Dark) }
                     : TEdgeColours { palette.color(QPalette::Button), palette.color(QPalette::Button) };
    // Soft differs for a raised cut alone, where Light and Midlight trade places between the outer
    // and inner line.
    const bool soft = kind == bkSoft;
    if (cut == bvRaised)
        return outer ? TEdgeColours { palette.color(soft ? QPalette::Light : QPalette::Midlight),
            palette.color(QPalette::Shadow) }
                     : TEdgeColours { palette.color(soft ? QPalette::Midlight : QPalette::Light),
                           palette.color(QPalette::Dark) };
    return outer ? TEdgeColours { palette.color(QPalette::Dark), palette.color(QPalette::Light) }
                 : TEdgeColours { palette.color(QPalette::Shadow), palette.color(QPalette::Midlight) };
}

// One-pixel lines along the chosen edges of the rectangle.
void DrawEdgeLines(QPainter& painter, const QRect& r, TBevelEdges edges, const TEdgeColours& colours)
{
    // Right and bottom are filled after left and top, so the top-right and bottom-left corner
    // pixels take the BottomRight colour when those edges are chosen.
    if (edges & beLeft)
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), colours.TopLeft);
    if (edges & beTop)
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colours.TopLeft);
    if (edges & beRight)
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), colours.BottomRight);
    if (edges & beBottom)
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colours.BottomRight);
}

QRect ShrinkEdges(const QRect& r, TBevelEdges edges, int width)
{
    // Edges that are not chosen stay put. A 100 x 50 rectangle at 0,0 with beLeft and beTop and a
    // width of 2 becomes 98 x 48 at 2,2.
    return r.adjusted(edges & beLeft ? width : 0, edges & beTop ? width : 0, edges & beRight ? -width : 0,
        edges & beBottom ? -width : 0);
}

} // namespace

void SetChildrenEnabled(QWidget* parent, bool enabled)
{
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // A dialog parented to the panel is a window of its own and keeps its state.
        if (child->isWindow())
            continue;
        // Containers with their own flag go through SetEnabled, which hands the state on to their
        // children. A plain panel whose flag already matches returns at once, so the descent ends
        // there.
        if (auto* panel = qobject_cast<TCustomOskPanel*>(child)) {
            panel->SetEnabled(enabled);
        } else if (auto* groupBox = qobject_cast<TOskGroupBox*>(child)) {
            groupBox->SetEnabled(enabled);
        } else {
            // A plain child needs the recursion as well as Qt's state, because a panel nested
            // deeper has a flag that Qt's disabling does not set.
            child->setEnabled(enabled);
            SetChildrenEnabled(child, enabled);
        }
    }
}

// ---- TCustomOskPanel ----

TCustomOskPanel::TCustomOskPanel(QWidget* parent)
    : QWidget(parent)
{
    // While the base is being constructed an override of ClientMargins in a descendant cannot run
    // yet, so a descendant with other margins has to compute them again, as TOskCheckPanel does
    // through SizeCheckBox.
    UpdateClientMargins();
}

void TCustomOskPanel::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // QWidget::setEnabled is not called on the panel itself. The flag is set before the children
    // are switched, and OnChange comes last, so its handler finds both in the new state.
    m_enabled = enabled;
    SetChildrenEnabled(this, enabled);
    update();
    if (OnChange)
        OnChange(this);
}

void TCustomOskPanel::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    CaptionChanged();
}

void TCustomOskPanel::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void TCustomOskPanel::SetBevelEdges(TBevelEdges edges)
{
    // Stray bits are masked off before the comparison, since DrawFrame picks its full-frame branch
    // by equality with beAllEdges.
    edges &= beAllEdges;
    if (edges == m_bevelEdges)
        return;
    m_bevelEdges = edges;
    UpdateClientMargins();
    update();
}

void TCustomOskPanel::SetBevelInner(TBevelCut cut)
{
    if (cut == m_bevelInner)
        return;
    m_bevelInner = cut;
    UpdateClientMargins();
    update();
}

void TCustomOskPanel::SetBevelOuter(TBevelCut cut)
{
    if (cut == m_bevelOuter)
        return;
    m_bevelOuter = cut;
    UpdateClientMargins();
    update();
}

void TCustomOskPanel::SetBevelWidth(int width)
{
    // Clamped before the comparison, so asking for 0 when the width is 1 counts as no change.
    width = std::max(1, width);
    if (width == m_bevelWidth)
        return;
    m_bevelWidth = width;
    UpdateClientMargins();
    update();
}

void TCustomOskPanel::SetBorderWidth(int width)
{
    width = std::max(0, width);
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    UpdateClientMargins();
    update();
}

void TCustomOskPanel::SetClientIndent(int indent)
{
    if (indent == m_clientIndent)
        return;
    m_clientIndent = indent;
    UpdateClientMargins();
}

void TCustomOskPanel::SetFlat(bool on)
{
    if (on == m_flat)
        return;
    m_flat = on;
    update();
}

void TCustomOskPanel::SetParentBackground(bool on)
{
    if (on == m_parentBackground)
        return;
    m_parentBackground = on;
    update();
}

QColor TCustomOskPanel::Color() const
{
    // An invalid colour means none was set and the palette's window colour is used; SetColor with
    // a default QColor returns to that.
    return m_color.isValid() ? m_color : palette().color(QPalette::Window);
}

void TCustomOskPanel::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

QMargins TCustomOskPanel::ClientMargins() const
{
    // The margin is equal on all four sides, whichever edges are drawn. A border of 1, two bevels
    // of width 2 and an indent of 3 give 1 + 2 + 2 + 3 = 8; a negative indent counts as 0.
    int frame = m_borderWidth;
    if (m_bevelOuter != bvNone)
        frame += m_bevelWidth;
    if (m_bevelInner != bvNone)
        frame += m_bevelWidth;
    const int m = frame + std::max(0, m_clientIndent);
    return { m, m, m, m };
}

void TCustomOskPanel::UpdateClientMargins()
{
    setContentsMargins(ClientMargins());
}

void TCustomOskPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void TCustomOskPanel::Paint(QPainter& painter)
{
    // The frame has to come first because it computes m_innerRect, which the background fills and
    // centres the caption in. OnPaint draws on top of both.
    DrawFrame(painter);
    DrawBackground(painter);
    if (OnPaint)
        OnPaint(this, painter);
}

void TCustomOskPanel::DrawFrame(QPainter& painter)
{
    const QPalette pal = palette();
    QRect r = GetFrameRect();
    const int bw = m_bevelWidth;
    // With all edges the rings are drawn from outside inwards and r shrinks after each one. With a
    // bevel width of 1, a border of 2 and both bevels, 100 x 40 leaves 92 x 32. A flat panel has
    // one light ring instead and ignores the border width.
    if (m_bevelEdges == beAllEdges) {
        if (m_flat) {
            qDrawPlainRect(&painter, r, pal.color(QPalette::Light), bw);
            r.adjust(bw, bw, -bw, -bw);
        } else {
            if (m_bevelOuter != bvNone) {
                qDrawShadePanel(&painter, r, pal, m_bevelOuter == bvLowered, bw);
                r.adjust(bw, bw, -bw, -bw);
            }
            if (m_borderWidth > 0) {
                qDrawPlainRect(&painter, r, Color(), m_borderWidth);
                r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
            }
            if (m_bevelInner != bvNone) {
                qDrawShadePanel(&painter, r, pal, m_bevelInner == bvLowered, bw);
                r.adjust(bw, bw, -bw, -bw);
            }
        }
    } else if (m_flat) {
        const QColor light = pal.color(QPalette::Light);
        if (m_bevelEdges & beLeft)
            painter.fillRect(QRect(r.left(), r.top(), bw, r.height()), light);
        if (m_bevelEdges & beTop)
            painter.fillRect(QRect(r.left(), r.top(), r.width(), bw), light);
        // QRect::right() is the last column inside the rectangle, hence the + 1: at a width of 100
        // and bw 3 the strip covers columns 97 to 99.
        if (m_bevelEdges & beRight)
            painter.fillRect(QRect(r.right() - bw + 1, r.top(), bw, r.height()), light);
        if (m_bevelEdges & beBottom)
            painter.fillRect(QRect(r.left(), r.bottom() - bw + 1, r.width(), bw), light);
        r = ShrinkEdges(r, m_bevelEdges, bw);
    } else {
        // The outer edge on the boundary, the inner one a pixel further in.
        QRect line = r;
        if (m_bevelOuter == bvLowered || m_bevelOuter == bvRaised) {
            DrawEdgeLines(
                painter, line, m_bevelEdges, EdgeColours(pal, m_bevelOuter, true, m_bevelKind, m_ctl3D));
            line = ShrinkEdges(line, m_bevelEdges, 1);
        }
        if (m_bevelInner == bvLowered || m_bevelInner == bvRaised)
            DrawEdgeLines(
                painter, line, m_bevelEdges, EdgeColours(pal, m_bevelInner, false, m_bevelKind, m_ctl3D));
        // The lines above are one pixel thick, but the space set aside is a full bevel width per
        // cut. With both cuts, bw 3 and the left edge, lines stand at columns 0 and 1 and the
        // inner area starts at 6. A cut that is neither raised nor lowered draws no line yet still
        // takes its width.
        int width = 0;
        if (m_bevelOuter != bvNone)
            width += bw;
        if (m_bevelInner != bvNone)
            width += bw;
        r = ShrinkEdges(r, m_bevelEdges, width);
    }
    m_innerRect = r;
}

void TCustomOskPanel::DrawBackground(QPainter& painter)
{
    if (!m_transparent && !m_parentBackground)
        painter.fillRect(m_innerRect, Color());
    if (m_caption.isEmpty())
        return;
    // Saved so that the caption's font and pen do not carry over to OnPaint, which gets the same
    // painter.
    painter.save();
    painter.setFont(font());
    const int height = fontMetrics().height();
    // One text line centred by hand: a height of 20 in an inner area 50 high starting at 4 begins
    // at 4 + 15 = 19.
    const QRect textRect(m_innerRect.left(), m_innerRect.top() + (m_innerRect.height() - height) / 2,
        m_innerRect.width(), height);
    const int flags = AlignmentFlags(m_alignment) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs
        | Qt::TextShowMnemonic;
    DrawCaption(painter, textRect, flags);
    painter.restore();
}

void TCustomOskPanel::DrawCaption(QPainter& painter, const QRect& rect, int flags)
{
    if (m_enabled) {
        painter.setPen(palette().color(QPalette::WindowText));
        DrawCaptionText(painter, rect, flags);
    } else {
        DrawEmbossed(painter, palette(), rect, [&](const QRect& r) { DrawCaptionText(painter, r, flags); });
    }
}

void TCustomOskPanel::DrawCaptionText(QPainter& painter, const QRect& rect, int flags)
{
    // Uses the pen the caller has set; a disabled caption comes through here twice with different
    // pens.
    painter.drawText(rect, flags, m_caption);
}

void TCustomOskPanel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    MouseEnterHook();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TCustomOskPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    MouseLeaveHook();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

TOskPanel::TOskPanel(QWidget* parent)
    : TCustomOskPanel(parent)
{
}

// ---- TOskGroupBox ----

TOskGroupBox::TOskGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
}

TOskGroupBox::TOskGroupBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{
}

void TOskGroupBox::SetEnabled(bool enabled)
{
    // Works like the panel's SetEnabled: the group box stays enabled for Qt, which is why
    // paintEvent has to set the disabled look itself.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    SetChildrenEnabled(this, enabled);
    update();
    if (OnChange)
        OnChange(this);
}

void TOskGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    if (!m_parentBackground)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_enabled) {
        option.state &= ~QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    // The frame by the style; the caption by us, so that a disabled one is embossed.
    const QString caption = option.text;
    const QRect labelRect
        = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    option.subControls &= ~QStyle::SC_GroupBoxLabel;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    if (caption.isEmpty())
        return;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    if (m_enabled) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(labelRect, flags, caption);
    } else {
        DrawEmbossed(
            painter, palette(), labelRect, [&](const QRect& r) { painter.drawText(r, flags, caption); });
    }
}

// ---- TOskCheckPanel ----

TOskCheckPanel::TOskCheckPanel(QWidget* parent)
    : TCustomOskPanel(parent)
    , m_checkBox(new TMyCheckBox(this))
{
    // Ticked before OnClick is assigned, so this first change cannot run CheckBoxClick on a
    // half-built panel.
    m_checkBox->setChecked(true);
    m_checkBox->OnClick = [this](QObject*) { CheckBoxClick(); };
    SetBevelInner(bvRaised);
    SetBevelOuter(bvLowered);
    SizeCheckBox();
}

bool TOskCheckPanel::Checked() const
{
    return m_checkBox->Checked();
}

void TOskCheckPanel::SetChecked(bool checked)
{
    if (checked == m_checkBox->Checked())
        return;
    // The check box reports the change as a click (CheckBoxClick).
    m_checkBox->SetChecked(checked);
    // With the heading disabled, the tick changes but the contents stay off until SetEnabled(true)
    // reads it. Otherwise the click has already switched the contents, and this pass finds the
    // flag equal.
    if (m_checkBox->isEnabled()) {
        m_guard = true;
        SetEnabled(checked);
        m_guard = false;
    }
}

void TOskCheckPanel::CheckBoxClick()
{
    // A tick set from code while the whole panel is disabled must not switch the contents on.
    if (!m_checkBox->isEnabled())
        return;
    m_guard = true;
    // OnChange handlers run inside SetEnabled. If one throws, a guard left set would make a later
    // SetEnabled(false) leave the check box enabled.
    try {
        SetEnabled(m_checkBox->Checked());
    } catch (...) {
        m_guard = false;
        throw;
    }
    m_guard = false;
    if (OnChecked)
        OnChecked(this);
}

void TOskCheckPanel::SetEnabled(bool enabled)
{
    // The contents are on when the panel is enabled and the box is ticked: SetEnabled(true) on an
    // unticked panel gives true && false, so just the heading becomes usable. This call can
    // disable the check box along with the other children, so its state is set afterwards.
    TCustomOskPanel::SetEnabled(enabled && Checked());
    if (m_guard) {
        // The heading stays usable while the check box switches the contents.
        m_checkBox->setEnabled(true);
        return;
    }
    m_checkBox->setEnabled(enabled);
    // Unticked, the contents flag is already off and the base call returns without OnChange, so
    // the heading's change is reported here.
    if (!Checked() && OnChange)
        OnChange(this);
}

void TOskCheckPanel::SetGroupBoxFrame(bool on)
{
    if (on == m_groupBoxFrame)
        return;
    m_groupBoxFrame = on;
    UpdateClientMargins();
    update();
}

QStyleOptionGroupBox TOskCheckPanel::GroupBoxOption() const
{
    // ClientMargins and Paint both take their option from here, so the children are placed by the
    // same contents rectangle as the drawn frame.
    QStyleOptionGroupBox option;
    option.initFrom(this);
    option.rect = rect();
    option.text = Caption();
    option.textAlignment = Qt::AlignLeft;
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!Enabled())
        option.state &= ~QStyle::State_Enabled;
    return option;
}

void TOskCheckPanel::SetIndent(int indent)
{
    m_indent = indent;
    m_checkBox->move(indent, 0);
}

QRect TOskCheckPanel::GetFrameRect() const
{
    // The frame starts 8 pixels down so that its top line runs behind the check box, which sits at
    // the very top.
    return rect().adjusted(0, 8, 0, 0);
}

QMargins TOskCheckPanel::ClientMargins() const
{
    QMargins margins = TCustomOskPanel::ClientMargins();
    // The contents must clear both the lowered frame and the heading. A base margin of 2 and a
    // check box 17 high give max(10, 21) = 21. The style's contents rectangle can only raise that
    // further.
    margins.setTop(std::max(margins.top() + 8, m_checkBox ? m_checkBox->height() + 4 : 0));
    if (m_groupBoxFrame) {
        const QStyleOptionGroupBox option = GroupBoxOption();
        const QRect contents
            = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
        margins.setTop(std::max(margins.top(), contents.top()));
    }
    return margins;
}

void TOskCheckPanel::CaptionChanged()
{
    // The check box shows the caption, and Paint here skips DrawBackground, so the text is not
    // drawn a second time.
    m_checkBox->SetCaption(Caption());
    SizeCheckBox();
    update();
}

void TOskCheckPanel::changeEvent(QEvent* event)
{
    TCustomOskPanel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_checkBox->setFont(font());
        SizeCheckBox();
    }
}

void TOskCheckPanel::SizeCheckBox()
{
    const QFontMetrics metrics(font());
    const int imageWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_checkBox);
    const int imageHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, m_checkBox);
    const QString caption = Caption();
    // Two spaces stand for the gap beside the indicator. With 8 for them, an indicator of 13 and a
    // caption of 60 the sum is 81; a style hint of 90 would win.
    int width = metrics.horizontalAdvance(QStringLiteral("  ")) + imageWidth;
    if (!caption.isEmpty())
        width += metrics.size(Qt::TextShowMnemonic, caption).width();
    // Never narrower than the style needs, so that the caption is not cut.
    width = std::max(width, m_checkBox->sizeHint().width());
    const int height = std::max(metrics.height(), imageHeight);
    m_checkBox->setGeometry(m_indent, 0, width, height);
    // The top margin depends on the check box's height, so it is recomputed after the new geometry
    // is set.
    UpdateClientMargins();
}

void TOskCheckPanel::Paint(QPainter& painter)
{
    // Fills the whole widget, including the strip above the frame that holds the heading.
    if (!ParentBackground())
        painter.fillRect(rect(), Color());
    painter.save();
    QRegion clip(rect());
    // The heading's area, two pixels wider on each side, is cut out of the clip so that the frame
    // line breaks around it.
    clip -= m_checkBox->geometry().adjusted(-2, -2, 2, 2);
    painter.setClipRegion(clip);
    if (m_groupBoxFrame) {
        // The style's group-box frame where the style puts it under a heading.
        const QStyleOptionGroupBox frame = GroupBoxOption();
        style()->drawComplexControl(QStyle::CC_GroupBox, &frame, &painter, this);
        m_innerRect = style()->subControlRect(QStyle::CC_GroupBox, &frame, QStyle::SC_GroupBoxContents, this);
    } else {
        DrawFrame(painter);
    }
    painter.restore();
    if (OnPaint)
        OnPaint(this, painter);
}

// ---- TDropFilesPanel ----

namespace {

bool HasLocalFile(const QMimeData* data)
{
    // One local file among the URLs is enough. Extensions are not looked at during the drag;
    // dropEvent filters by them.
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

TDropFilesPanel::TDropFilesPanel(QWidget* parent)
    : TOskPanel(parent)
{
    setAcceptDrops(true);
}

void TDropFilesPanel::SetAllowedFileExt(const QStringList& extensions)
{
    m_allowedFileExt.clear();
    for (const QString& entry : extensions) {
        // Entries are brought to the form dropEvent compares with: " TXT" becomes ".txt". Blank
        // entries are dropped, and an empty list lets all local files through.
        QString ext = entry.trimmed().toLower();
        if (ext.isEmpty())
            continue;
        if (!ext.startsWith(u'.'))
            ext.prepend(u'.');
        m_allowedFileExt.append(ext);
    }
}

void TDropFilesPanel::dragEnterEvent(QDragEnterEvent* event)
{
    if (HasLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

void TDropFilesPanel::dragMoveEvent(QDragMoveEvent* event)
{
    if (HasLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

void TDropFilesPanel::dropEvent(QDropEvent* event)
{
    // Emptied first, so a drop from which nothing passes leaves no names of an earlier one;
    // OnDropFiles is then not called.
    DroppedFiles.clear();
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls()) {
        // Only files on this machine: other addresses are never fetched.
        for (const QUrl& url : data->urls()) {
            if (!url.isLocalFile())
                continue;
            const QString name = url.toLocalFile();
            // The lower-case copy serves the comparison alone, and the list keeps the name's own
            // spelling. Matching the end of the name lets ".tar.gz" work as an extension.
            const QString lower = name.toLower();
            const bool passes = m_allowedFileExt.isEmpty()
                || std::any_of(m_allowedFileExt.begin(), m_allowedFileExt.end(),
                    [&](const QString& ext) { return lower.endsWith(ext); });
            if (passes)
                DroppedFiles.append(name);
        }
    }
    event->acceptProposedAction();
    if (!DroppedFiles.isEmpty() && OnDropFiles)
        OnDropFiles(this);
}
