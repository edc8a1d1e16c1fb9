/*
 * Puts a page preview between two rulers and two scroll bars and keeps them in step. A change of
 * size, zoom or sheet goes to the preview first, which refits its geometry; the bars then get
 * their ranges from that geometry, and their positions go back to the preview as scroll offsets. A
 * moved bar scrolls the preview and repaints its ruler. The preview's events are passed on to the
 * window's own handlers, and mouse moves also place the guide lines. Painting covers only the
 * frames, rulers and guides, from the rectangles of the last layout.
 */
#include "views/layout_window.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

// The bars and the preview are children of this window, so Qt deletes them with it. LayoutParts()
// at the end sizes them by hand, because a hidden window gets its resize event only when it is
// shown.
TLayoutWindow::TLayoutWindow(QWidget* parent)
    : QWidget(parent)
    , m_horzBar(new TScrollBar95(Qt::Horizontal, this))
    , m_vertBar(new TScrollBar95(Qt::Vertical, this))
    , m_preview(new TPagePreview(this))
{
    // Qt then leaves the background alone, so paintEvent() has to cover the whole window itself,
    // which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont rulerFont = font();
    rulerFont.setPixelSize(9);
    setFont(rulerFont);

    m_horzBar->OnScroll = [this](QObject*, TScrollCode code, int& pos) { BarScroll(m_horzBar, code, pos); };
    m_vertBar->OnScroll = [this](QObject*, TScrollCode code, int& pos) { BarScroll(m_vertBar, code, pos); };

    // The handlers below look up the window's own event at each call, so the owner may set or
    // replace it later, and they name this window as the sender instead of the preview.
    m_preview->OnClick = [this](QObject*) {
        if (OnClick)
            OnClick(this);
    };
    m_preview->OnDblClick = [this](QObject*) {
        if (OnLayoutDblClick)
            OnLayoutDblClick(this);
    };
    m_preview->OnMouseDown
        = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
              if (OnLayoutMouseDown)
                  OnLayoutMouseDown(this, button, shift, x, y);
          };
    m_preview->OnMouseUp
        = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
              if (OnLayoutMouseUp)
                  OnLayoutMouseUp(this, button, shift, x, y);
          };
    m_preview->OnMouseMove = [this](QObject*, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x,
                                 int y) { PreviewMouseMove(buttons, shift, x, y); };
    m_preview->OnMouseLeaving = [this](QObject*) { PreviewMouseLeaving(); };
    m_preview->OnPaint = [this](QObject*, TMyGraphics& graphics) {
        if (OnPaint)
            OnPaint(this, graphics);
    };
    m_preview->OnAcceptFiles = [this](QObject*, const QStringList& files, bool& accept) {
        if (OnAcceptFiles)
            OnAcceptFiles(this, files, accept);
    };
    m_preview->OnDropFiles = [this](QObject*, const QStringList& files, const QPoint& pos) {
        if (OnDropFiles)
            OnDropFiles(this, files, pos);
    };

    resize(100, 100);
    LayoutParts();
}

TLayoutWindow::~TLayoutWindow() = default;

// --- Properties ------------------------------------------------------------------------------

void TLayoutWindow::SetZoom(int value)
{
    // Limited before the comparison: a request for 30 at a zoom of 50 changes nothing and returns
    // here.
    value = std::max(value, 50);
    if (value == m_zoom)
        return;
    m_zoom = value;
    update();
    // The preview refits first, as the ranges of the bars come from its geometry; the offsets are
    // read last, after the new ranges are set.
    m_preview->SetZoom(value);
    UpdateScrollBars();
    SyncScrollOffsets();
}

// The sheet's size moves the scroll ranges and the rulers.
void TLayoutWindow::SetCentered(bool value)
{
    m_preview->SetCentered(value);
    UpdateScrollBars();
    SyncScrollOffsets();
    update();
}

// The preview keeps its user sheet when no usable printer exists. The steps after it need no
// check, as they read whatever sheet the preview ended up with.
void TLayoutWindow::SetPrinterPage(bool value)
{
    m_preview->SetPrinterPage(value);
    UpdateScrollBars();
    SyncScrollOffsets();
    update();
}

void TLayoutWindow::SetUserPage(QSize size, int borderX, int borderY)
{
    m_preview->SetUserPage(size, borderX, borderY);
    UpdateScrollBars();
    SyncScrollOffsets();
    update();
}

// --- Layout and scrolling ---------------------------------------------------------------------

void TLayoutWindow::LayoutParts()
{
    m_parts = ComputeLayoutParts(rect(), m_settings);
    m_horzBar->setGeometry(m_parts.HorzScrollBar);
    m_vertBar->setGeometry(m_parts.VertScrollBar);
    // Has to come before UpdateScrollBars(), which takes the bars' page size from the preview's
    // width and height.
    m_preview->setGeometry(m_parts.Preview);
    m_preview->Resize(); // also while hidden, when the resize event waits for the show
    UpdateScrollBars();
    SyncScrollOffsets();
}

void TLayoutWindow::SyncScrollOffsets()
{
    m_preview->SetScrollX(m_horzBar->Position());
    m_preview->SetScrollY(m_vertBar->Position());
}

void TLayoutWindow::UpdateScrollBars()
{
    const QRect print = m_preview->Geometry().PrintRect;
    // The name hides QWidget::update() within this method; a repaint is left to the callers.
    const auto update = [](TScrollBar95* bar, int max, int page) {
        bar->SetMax(max);
        bar->SetPageSize(page);
        // A bar works only while its page is smaller than its range. With a preview 355 pixels
        // wide the steps are 35 and 177; the lower limit of 1 keeps a very small preview from
        // getting steps of 0.
        bar->setEnabled(page < max);
        bar->SetSmallChange(std::max(page / 10, 1));
        bar->SetLargeChange(std::max(page / 2, 1));
    };
    update(m_horzBar, print.width(), m_preview->width());
    update(m_vertBar, print.height(), m_preview->height());
}

void TLayoutWindow::BarScroll(TScrollBar95* bar, TScrollCode code, int& pos)
{
    const bool horizontal = bar == m_horzBar;
    // With m_updateRuler off, preview and rulers stay put during a drag and follow once at
    // scEndScroll; the owner's event below goes out each time.
    if (m_updateRuler || code == scEndScroll) {
        if (horizontal) {
            m_preview->SetScrollX(pos);
            if (m_settings.ShowRuler)
                RepaintHorzRuler();
        } else {
            m_preview->SetScrollY(pos);
            if (m_settings.ShowRuler)
                RepaintVertRuler();
        }
    }
    const TScrollEvent& event = horizontal ? OnHorzScroll : OnVertScroll;
    if (event)
        event(bar, code, pos);
}

void TLayoutWindow::ScrollBy(Qt::KeyboardModifiers shift, int direction)
{
    TScrollBar95* bar = shift.testFlag(Qt::ShiftModifier) ? m_horzBar : m_vertBar;
    bar->SetPosition(bar->Position() + direction * bar->SmallChange());
    // Read back instead of computed, so that a limit applied by the bar counts. scEndScroll then
    // moves the preview whatever m_updateRuler says.
    int pos = bar->Position();
    BarScroll(bar, scEndScroll, pos);
}

void TLayoutWindow::ScrollForward(Qt::KeyboardModifiers shift)
{
    ScrollBy(shift, 1);
}

void TLayoutWindow::ScrollBack(Qt::KeyboardModifiers shift)
{
    ScrollBy(shift, -1);
}

void TLayoutWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutParts();
}

// --- Guide lines -----------------------------------------------------------------------------

void TLayoutWindow::PreviewMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y)
{
    const TPreviewGeometry& g = m_preview->Geometry();
    const int units = g.SheetUnitsPerMM;
    // Compared in sheet units, and the far edge counts as inside: 201 mm at 10 units reach up to
    // 2010.
    if (g.IsValid() && x >= 0 && x <= g.Sheet.PrintWidth * units && y >= 0
        && y <= g.Sheet.PrintHeight * units) {
        // The same sum as for the ruler ticks, so the line meets the tick of its millimetre: with
        // the area at 25, the page at 98 and 3 pixels per millimetre, x = 500 gives 25 + 150 + 98
        // = 273.
        const int gx
            = m_parts.PreviewArea.left() + g.RulerOffsetX(double(x) / units) + std::max(0, g.PageRect.left());
        const int gy
            = m_parts.PreviewArea.top() + g.RulerOffsetY(double(y) / units) + std::max(0, g.PageRect.top());
        SetGuides(gx, gy);
    } else {
        SetGuides(-1, -1);
    }
    if (OnLayoutMouseMove)
        OnLayoutMouseMove(this, buttons, shift, x, y);
}

void TLayoutWindow::PreviewMouseLeaving()
{
    SetGuides(-1, -1);
    if (OnLayoutMouseLeaving)
        OnLayoutMouseLeaving(this);
}

// Only the old and the new column and row of the rulers are painted again.
void TLayoutWindow::SetGuides(int x, int y)
{
    if (x != m_guideX) {
        // -1 stands for no line. The old column is marked before m_guideX changes, as nothing else
        // remembers where it was; the next paint event then draws it without the line.
        const QRect strip = m_parts.HorzRuler;
        if (m_guideX >= 0)
            update(m_guideX, strip.top(), 1, strip.height());
        m_guideX = x;
        if (m_guideX >= 0)
            update(m_guideX, strip.top(), 1, strip.height());
    }
    if (y != m_guideY) {
        const QRect strip = m_parts.VertRuler;
        if (m_guideY >= 0)
            update(strip.left(), m_guideY, strip.width(), 1);
        m_guideY = y;
        if (m_guideY >= 0)
            update(strip.left(), m_guideY, strip.width(), 1);
    }
}

// --- Painting --------------------------------------------------------------------------------

QRect TLayoutWindow::HorzRulerClip() const
{
    const QRect& preview = m_parts.Preview;
    const QRect& strip = m_parts.HorzRuler;
    // Starts 5 pixels further left so that a label centred on the first tick has room, and ends
    // with the preview: an edge of 26 and a width of 355 give 21 to 381.
    return QRect(preview.left() - 5, strip.top(), preview.width() + 5, strip.height());
}

QRect TLayoutWindow::VertRulerClip() const
{
    const QRect& preview = m_parts.Preview;
    const QRect& strip = m_parts.VertRuler;
    return QRect(strip.left(), preview.top() - 10, strip.width(), preview.height() + 10);
}

void TLayoutWindow::RepaintHorzRuler()
{
    update(HorzRulerClip());
}

void TLayoutWindow::RepaintVertRuler()
{
    update(VertRulerClip());
}

void TLayoutWindow::PaintFrame(QPainter& painter, const QRect& rect, TBevelCut cut)
{
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor topLeft = cut == bvLowered ? shadow : highlight;
    const QColor bottomRight = cut == bvLowered ? highlight : shadow;
    QRect r = rect;
    // Each pass paints a ring of one pixel and moves inwards. Bottom and right come last, so the
    // shared corners at bottom left and top right take their colour.
    for (int i = 0; i < m_settings.BevelWidth && r.width() > 1 && r.height() > 1; ++i) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}

void TLayoutWindow::PaintHorzRuler(QPainter& painter)
{
    const TPreviewGeometry& g = m_preview->Geometry();
    const QRect clip = HorzRulerClip();
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    const QFontMetrics metrics(font());
    const TRulerOffset p = [&g](double mm) { return g.RulerOffsetX(mm); };
    const TRulerSteps steps = HorzRulerSteps(g.Sheet.PrintWidth, p,
        metrics.horizontalAdvance(QStringLiteral("00000")), metrics.horizontalAdvance(QStringLiteral("000")));
    // Ticks count away from here, leaving the inner frame's width free. At the default 25 - 1 =
    // 24, a major tick covers rows 16 to 21.
    const int baseline = m_parts.PreviewArea.top() - m_settings.BevelWidth;
    const QRect& preview = m_parts.Preview;
    const auto ticks = RulerTicks(steps, g.Sheet.PrintWidth, p, g.ScrollX, m_parts.PreviewArea.left(),
        std::max(0, g.PageRect.left()), preview.left() + preview.width());
    for (const TRulerTick& tick : ticks) {
        painter.fillRect(QRect(tick.Pos, baseline - tick.From, 1, tick.From - tick.To), Qt::black);
        if (!tick.Labelled)
            continue;
        const int width = metrics.horizontalAdvance(tick.Label);
        const QRect box(tick.Pos - width / 2, baseline - 9 - metrics.height(), width, metrics.height());
        // A label that would be cut at either end is left out whole; the vertical ruler draws its
        // labels and lets the clip cut them.
        if (clip.contains(box))
            painter.drawText(box, Qt::AlignCenter, tick.Label);
    }
    painter.restore();
}

void TLayoutWindow::PaintVertRuler(QPainter& painter)
{
    const TPreviewGeometry& g = m_preview->Geometry();
    painter.save();
    painter.setClipRect(VertRulerClip(), Qt::IntersectClip);
    const QFontMetrics metrics(font());
    const TRulerOffset q = [&g](double mm) { return g.RulerOffsetY(mm); };
    const TRulerSteps steps = VertRulerSteps(g.Sheet.PrintHeight, q, metrics.height() + 4);
    const int baseline = m_parts.PreviewArea.left() - m_settings.BevelWidth;
    // No end position is given here, so ticks beyond the preview's lower edge are removed by the
    // clip alone.
    const auto ticks = RulerTicks(
        steps, g.Sheet.PrintHeight, q, g.ScrollY, m_parts.PreviewArea.top(), std::max(0, g.PageRect.top()));
    for (const TRulerTick& tick : ticks) {
        painter.fillRect(QRect(baseline - tick.From, tick.Pos, tick.From - tick.To, 1), Qt::black);
        if (!tick.Labelled)
            continue;
        const int width = metrics.horizontalAdvance(tick.Label);
        const QRect box(baseline - 10 - width, tick.Pos - metrics.height() / 2, width, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, tick.Label);
    }
    painter.restore();
}

// Dotted lines that invert the ruler under them.
void TLayoutWindow::PaintGuides(QPainter& painter)
{
    // Inverting needs a paint engine with raster operations; on others the dots are plain black.
    // The inverting mode ignores the colour given to it.
    const bool invert
        = painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    painter.save();
    if (invert)
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto dot = [&painter](int x, int y) { painter.fillRect(QRect(x, y, 1, 1), Qt::black); };
    if (m_guideX >= 0) {
        const QRect strip = m_parts.HorzRuler.intersected(HorzRulerClip());
        for (int y = strip.top(); y <= strip.bottom(); y += 2)
            dot(m_guideX, y);
    }
    if (m_guideY >= 0) {
        const QRect strip = m_parts.VertRuler.intersected(VertRulerClip());
        for (int x = strip.left(); x <= strip.right(); x += 2)
            dot(x, m_guideY);
    }
    painter.restore();
}

void TLayoutWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (m_settings.BevelOuter != bvNone)
        PaintFrame(painter, rect(), m_settings.BevelOuter);
    if (m_settings.BevelInner != bvNone) {
        const int w = m_settings.BevelWidth;
        PaintFrame(painter, m_parts.PreviewArea.adjusted(-w, -w, w, w), m_settings.BevelInner);
    }
    if (!m_settings.ShowRuler)
        return;
    painter.setPen(Qt::black);
    painter.setFont(font());
    if (!m_unitText.isEmpty()) {
        const QFontMetrics metrics(font());
        // drawText() takes the baseline, so the ascent is added to put the top of the text one
        // pixel below the strip's top.
        painter.drawText(
            QPoint(m_parts.VertRuler.left() + 1, m_parts.HorzRuler.top() + 1 + metrics.ascent()), m_unitText);
    }
    if (m_preview->Geometry().IsValid()) {
        PaintHorzRuler(painter);
        PaintVertRuler(painter);
    }
    // Last, because the dots invert what is already painted. The fill at the start of each paint
    // event keeps them from cancelling an earlier inversion.
    PaintGuides(painter);
}
