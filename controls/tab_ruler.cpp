/*
 * Draws a centimetre ruler for a rich edit and lets the user drag its indents and tab stops.
 * Render reads the paragraph format and turns it into marker shapes and tab records; the mouse
 * handlers hit-test against these, so a paint has to come before the first press. During a drag
 * the fields hold the moving positions and the format is not read again. Commit converts them back
 * to twips and sends them to the edit. Marker and tab positions are in bitmap coordinates, which
 * differ from widget coordinates by the scroll offset.
 */
#include "controls/tab_ruler.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// Nearest integer, halves to the even neighbour.
int RoundEven(double value)
{
    return int(std::nearbyint(value));
}

// Draws a dotted vertical line over the edit's text while a marker is dragged.
class TGuideLine : public QWidget {
public:
    explicit TGuideLine(QWidget* parent)
        : QWidget(parent)
    {
        // The line lies over the text, so the mouse has to reach the edit through it; without a
        // background just the dots are painted.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); y += 2)
            painter.fillRect(0, y, 1, 1, Qt::black);
    }
};

// The order is fixed: entries 0 to 3 are indexed by tab kind and 4 to 9 by leader plus 4.
const char* const MenuCaptions[] = { "Tabstop &links", "Tabstop &zentriert", "Tabstop &rechts",
    "Tabstop &dezimal", "Füllzeichen: &Keine", "Füllzeichen: &Punkte", "Füllzeichen: &Striche",
    "Füllzeichen: L&inie", "Füllzeichen: Di&cke Linie", "Füllzeichen: D&oppelte Linie" };

} // namespace

QImage TabGlyph(int kind)
{
    // The images are built on the first call and shared afterwards. A kind out of range is clamped
    // to the nearest of the four.
    static const QList<QImage> glyphs = [] {
        QList<QImage> result;
        for (int k = 0; k < 4; ++k) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            // A two-pixel stem at x 3..4 and a two-pixel foot along the bottom.
            painter.fillRect(3, 0, 2, 6, Qt::black);
            if (k == tkLeft)
                painter.fillRect(3, 4, 5, 2, Qt::black);
            else if (k == tkRight)
                painter.fillRect(0, 4, 5, 2, Qt::black);
            else
                painter.fillRect(0, 4, 8, 2, Qt::black);
            if (k == tkDecimal)
                painter.fillRect(6, 1, 2, 2, Qt::black);
            result.append(image);
        }
        return result;
    }();
    return glyphs.value(std::clamp(kind, 0, 3));
}

TRichParaFormat::TRichParaFormat(QWidget* parent)
    : TCustomOskPanel(parent)
{
    SetBevelOuter(bvNone);
    resize(width(), 30);
    m_bitmapWidth = width();
    setMinimumHeight(0);
}

TRichParaFormat::~TRichParaFormat()
{
    // The edit holds a pointer to its ruler and must let go of it, unless another ruler has taken
    // this one's place.
    if (m_associate && m_associate->Ruler() == this)
        m_associate->SetRuler(nullptr);
    delete m_guide;
}

void TRichParaFormat::SetAssociate(TMyRichEdit* edit)
{
    // The old edit is released before the new one is stored, so that it does not go on pointing
    // here.
    if (m_associate && m_associate->Ruler() == this)
        m_associate->SetRuler(nullptr);
    m_associate = edit;
    if (edit) {
        edit->SetRuler(this);
        m_bitmapWidth = edit->ClientWidth() + 2 * Margin;
    }
    update();
}

// Drops the pointer without calling back into the edit, which SetAssociate would do.
void TRichParaFormat::AssociateGone()
{
    m_associate = nullptr;
    update();
}

void TRichParaFormat::SetTextWidth(int width)
{
    if (width == m_bitmapWidth)
        return;
    m_bitmapWidth = width + 2 * Margin;
    update();
}

void TRichParaFormat::SetScrollOffset(int offset)
{
    const int overhang = m_bitmapWidth - width();
    if (overhang <= 0)
        return;
    // The offset covers just the part that does not fit: a bitmap 700 wide in a ruler of 500
    // allows 0 to 200.
    offset = std::clamp(offset, 0, overhang);
    if (offset == m_scrollOffset)
        return;
    m_scrollOffset = offset;
    update();
}

void TRichParaFormat::Refresh()
{
    update();
}

void TRichParaFormat::resizeEvent(QResizeEvent* event)
{
    TCustomOskPanel::resizeEvent(event);
    update();
}

int TRichParaFormat::PixelsPerInch() const
{
    if (m_associate)
        return m_associate->Resolution();
    return std::max(1, logicalDpiX());
}

// An inch has 1440 twips, so at 96 pixels per inch 720 twips become 48 pixels.
int TRichParaFormat::TwipsToPixels(int twips) const
{
    return RoundEven(double(twips) * PixelsPerInch() / 1440.0);
}

// The reverse of TwipsToPixels, at 15 twips a pixel for 96 pixels per inch. Twips lying between
// two pixels are therefore lost on the way there and back.
int TRichParaFormat::PixelsToTwips(int pixels) const
{
    return RoundEven(double(pixels) / PixelsPerInch() * 1440.0);
}

bool TRichParaFormat::Active() const
{
    return m_associate && Enabled();
}

// Returns the nearest tick of the scale, and at equal distance the right one: between 10 and 20,
// 14 gives 10 and 15 gives 20. Positions before the first tick or after the last one give that
// tick.
int TRichParaFormat::SnapToGrid(int x) const
{
    if (m_ticks.empty() || x < 0)
        return m_scale.left();
    if (m_ticks.size() == 1)
        return m_ticks.front();
    for (size_t i = 0; i + 1 < m_ticks.size(); ++i) {
        const int a = m_ticks[i];
        const int b = m_ticks[i + 1];
        if (x < b)
            return x - a < b - x ? a : b;
    }
    return m_ticks.back();
}

// ---- painting ----

void TRichParaFormat::Paint(QPainter& painter)
{
    DrawFrame(painter);
    // The full width is rendered on each paint and the visible part copied from it, so the hit
    // shapes always match the picture last shown.
    Render();
    painter.drawImage(QPoint(0, 0), m_bitmap, QRect(m_scrollOffset, 0, width(), height()));
}

void TRichParaFormat::Render()
{
    const int bitmapWidth = std::max(m_bitmapWidth, width());
    if (m_bitmap.width() != bitmapWidth || m_bitmap.height() != height())
        m_bitmap = QImage(bitmapWidth, std::max(1, height()), QImage::Format_RGB32);
    m_bitmap.fill(Color());
    QPainter painter(&m_bitmap);
    QRect inner = InnerRect().isValid() ? InnerRect() : rect();
    const int top = (inner.top() + inner.top() + inner.height() - ScaleHeight) / 2;
    const int scaleWidth = m_associate ? m_associate->ClientWidth() : inner.width() - 2 * Margin;
    m_scale = QRect(inner.left() + Margin, top, std::max(0, scaleWidth), ScaleHeight);
    // Cleared first so that an inactive ruler keeps no marker that could still be hit.
    m_firstRegion = m_leftRegion = m_rightRegion = QPolygon();
    m_leftBox = QRect();
    m_markersShown = false;
    if (!Active()) {
        // The invalid rectangle is what makes mousePressEvent turn a press away.
        m_tabArea = QRect();
        m_tabs.clear();
        m_defaultMarks.clear();
        painter.fillRect(m_scale, palette().color(QPalette::Disabled, QPalette::WindowText));
        DrawScale(painter);
        return;
    }
    m_tabArea = QRect(m_scale.left(), m_scale.top() + ScaleHeight + 1, m_scale.width(),
        std::max(0, inner.top() + inner.height() - (m_scale.top() + ScaleHeight + 1)));
    painter.fillRect(m_scale, Qt::white);
    DrawScale(painter);
    m_markersShown = true;
    // During a drag the positions come from the mouse; reading the format here would put the
    // marker back where it started. An X of -1 stands for a tab dragged off its strip, which is
    // not drawn.
    if (m_mode != dmNone) {
        for (const TTabRecord& record : std::as_const(m_tabs))
            if (record.X != -1)
                DrawTab(painter, record);
        DrawMarkers(painter, true);
        return;
    }
    m_format = m_associate->GetParaFormat();
    // The left indent counts from the first line, not from the margin. At 96 pixels per inch a
    // StartIndent of 720 and an Offset of -360 put the first line at 48 and the other lines at 24.
    m_firstX = m_scale.left() + TwipsToPixels(m_format.StartIndent);
    m_leftX = m_firstX + TwipsToPixels(m_format.Offset);
    m_rightX = m_scale.left() + m_scale.width() - TwipsToPixels(m_format.RightIndent);
    // Must follow the three positions above, because the default marks are limited by the
    // first-line and right indents.
    ReadTabs(painter);
    DrawMarkers(painter, false);
}

void TRichParaFormat::DrawScale(QPainter& painter)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(Qt::black);
    m_ticks.clear();
    m_ticks.push_back(m_scale.left());
    // A quarter of a centimetre, about 9.45 pixels at 96 per inch. Each tick is computed from k
    // rather than from the tick before it, so rounding errors do not add up.
    const double step = PixelsPerInch() / 2.54 / 4;
    const int right = m_scale.left() + m_scale.width();
    const int top = m_scale.top();
    const int bottom = top + ScaleHeight;
    for (int k = 1;; ++k) {
        const int x = RoundEven(m_scale.left() + k * step);
        if (x >= right)
            break;
        // Every fourth tick is a whole centimetre and gets its number, the ones halfway between
        // get a longer line and the rest a short one.
        switch (k % 4) {
        case 0:
            painter.drawText(QRect(x - 10, top, 20, ScaleHeight), Qt::AlignCenter | Qt::TextDontClip,
                QString::number(k / 4));
            break;
        case 2:
            painter.drawLine(x, top + 5, x, bottom - 6);
            break;
        default:
            painter.drawLine(x, top + 7, x, bottom - 8);
            break;
        }
        // The ticks are also the grid SnapToGrid uses, so markers land on visible divisions.
        m_ticks.push_back(x);
    }
}

void TRichParaFormat::ReadTabs(QPainter& painter)
{
    m_tabs.clear();
    m_defaultMarks.clear();
    int lastShown = -1;
    for (int i = 0; i < std::min(m_format.TabCount, MAX_TAB_STOPS); ++i) {
        const uint32_t entry = m_format.Tabs[size_t(i)];
        const uint8_t kind = TabStopKind(entry);
        // Bar stops are not shown. Since they are skipped, a record's place in m_tabs can differ
        // from its entry in the format, which is why Index is kept.
        if (kind == tkBar)
            continue;
        TTabRecord record;
        record.X = m_tabArea.left() + TwipsToPixels(TabStopPosition(entry));
        // Higher kinds are shown as decimal, the last one that has a glyph.
        record.Kind = std::min<uint8_t>(kind, tkDecimal);
        record.Leader = TabStopLeader(entry);
        record.HitRect
            = QRect(QPoint(record.X - 3, m_tabArea.top()), QPoint(record.X + 3, m_tabArea.top() + 5));
        record.Index = i;
        DrawTab(painter, record);
        m_tabs.append(record);
        lastShown = TabStopPosition(entry);
    }
    // The default stops continue every half inch after the last stop.
    int position = lastShown < 0 ? 720 : (lastShown / 720 + 1) * 720;
    painter.setPen(palette().color(QPalette::Dark));
    for (;; position += 720) {
        const int x = m_tabArea.left() + TwipsToPixels(position);
        if (x >= m_rightX)
            break;
        // Marks at or before the first-line indent are left out, but the search goes on to the
        // right indent.
        if (x > m_firstX) {
            painter.drawLine(x, m_tabArea.top(), x, m_tabArea.top() + 2);
            m_defaultMarks.append(x);
        }
    }
}

void TRichParaFormat::DrawTab(QPainter& painter, const TTabRecord& record)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply); // white stays transparent
    // The glyph's stem starts at its column 3, so this shift puts the stem on the tab's position.
    painter.drawImage(QPoint(record.X - 3, m_tabArea.top()), TabGlyph(record.Kind));
    painter.restore();
}

void TRichParaFormat::DrawMarkers(QPainter& painter, bool normal)
{
    const int top = m_scale.top();
    const int bottom = top + ScaleHeight - 1;
    const int mid = (top + bottom) / 2;
    const QColor face = palette().color(QPalette::Button);
    const QColor lit = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
    // A marker is greyed when the format's mask lacks its bit. During a drag nothing is greyed, as
    // the user is just setting a definite value.
    m_greyed[0] = !normal && !(m_format.Mask & PFM_STARTINDENT);
    m_greyed[1] = !normal && !(m_format.Mask & PFM_OFFSET);
    m_greyed[2] = !normal && !(m_format.Mask & PFM_RIGHTINDENT);
    // Outline: the first `litEdges` edges lit, the rest in shadow (or all grey).
    const auto draw = [&](const QPolygon& polygon, int litFrom, int litEdges, bool greyed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(face);
        painter.drawPolygon(polygon);
        for (int i = 0; i < polygon.size(); ++i) {
            // Counts the edges from litFrom; the added size keeps the value from going negative.
            // With five edges, litFrom 4 and one lit edge, edge 4 becomes 0 and is lit, while edge
            // 0 becomes 1 and lies in shadow.
            const int edge = (i - litFrom + int(polygon.size())) % int(polygon.size());
            painter.setPen(greyed ? grey : edge < litEdges ? lit : shadow);
            painter.drawLine(polygon[i], polygon[(i + 1) % polygon.size()]);
        }
    };
    const auto upward = [&](int x) {
        return QPolygon({ QPoint(x, mid - 1), QPoint(x + 4, bottom - 4), QPoint(x + 4, bottom),
            QPoint(x - 4, bottom), QPoint(x - 4, bottom - 4) });
    };
    int x = m_firstX;
    // The first-line marker points down from the upper edge of the scale and the other two point
    // up from the lower one, so both can be grabbed when the indents coincide.
    m_firstRegion = QPolygon({ QPoint(x, mid - 3), QPoint(x - 4, top), QPoint(x - 4, top - 4),
        QPoint(x + 4, top - 4), QPoint(x + 4, top) });
    draw(m_firstRegion, 1, 2, m_greyed[0]);
    x = m_leftX;
    m_leftRegion = upward(x);
    draw(m_leftRegion, 4, 1, m_greyed[1]);
    painter.setPen(m_greyed[1] ? grey : lit);
    painter.drawLine(m_leftRegion[0], m_leftRegion[4]);
    // The box under the left marker is a handle of its own, which moves both left indents
    // together.
    m_leftBox = QRect(QPoint(x - 4, bottom + 1), QPoint(x + 4, bottom + 5));
    painter.fillRect(m_leftBox, face);
    painter.setPen(m_greyed[1] ? grey : shadow);
    painter.drawRect(m_leftBox);
    painter.setPen(m_greyed[1] ? grey : lit);
    painter.drawLine(m_leftBox.topLeft(), m_leftBox.topRight());
    painter.drawLine(m_leftBox.topLeft(), m_leftBox.bottomLeft());
    x = m_rightX;
    m_rightRegion = upward(x);
    draw(m_rightRegion, 4, 1, m_greyed[2]);
    painter.setPen(m_greyed[2] ? grey : lit);
    painter.drawLine(m_rightRegion[0], m_rightRegion[4]);
}

// ---- the menu ----

QMenu* TRichParaFormat::TabMenu()
{
    // Built on first use and then kept; the ruler owns it as its parent.
    if (m_menu)
        return m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("RichParaFormatTabPopup"));
    // Action groups are exclusive by default, so one kind and one leader are checked at a time,
    // independently of each other.
    auto* kinds = new QActionGroup(m_menu);
    auto* leaders = new QActionGroup(m_menu);
    for (int i = 0; i < 10; ++i) {
        if (i == 4)
            m_menu->addSeparator();
        QAction* item = m_menu->addAction(QString::fromUtf8(MenuCaptions[i]));
        item->setCheckable(true);
        (i < 4 ? kinds : leaders)->addAction(item);
        m_menuItems.append(item);
    }
    return m_menu;
}

void TRichParaFormat::PopupAt(int x, uint8_t kind, uint8_t leader)
{
    TabMenu();
    m_menuItems[std::min<int>(kind, 3)]->setChecked(true);
    m_menuItems[4 + std::min<int>(leader, 5)]->setChecked(true);
    // x is a bitmap coordinate, so the scroll offset is taken off before it is mapped to the
    // screen.
    const QPoint global = mapToGlobal(QPoint(x + 5 - m_scrollOffset, m_tabArea.bottom() + 3));
    // A RunMenu callback takes the place of the modal menu. Without a chosen item nothing is
    // changed.
    QAction* chosen = RunMenu ? RunMenu(m_menu, global) : m_menu->exec(global);
    if (chosen)
        ChooseMenuItem(chosen);
}

void TRichParaFormat::ChooseMenuItem(QAction* item)
{
    const int which = int(m_menuItems.indexOf(item));
    if (which < 0 || !m_associate)
        return;
    const bool isKind = which < 4;
    const uint8_t value = uint8_t(isKind ? which : which - 4);
    // With no tab selected the choice becomes the kind or leader for tabs set from now on, and the
    // edit is not touched.
    if (m_selected < 0 || m_selected >= m_tabs.size()) {
        (isKind ? m_newKind : m_newLeader) = value;
        return;
    }
    m_format = m_associate->GetParaFormat();
    // The stop's own entry of the tab array, also when hidden bar stops come before it.
    const int index = m_tabs[m_selected].Index;
    if (index < 0 || index >= m_format.TabCount)
        return;
    uint32_t& entry = m_format.Tabs[size_t(index)];
    // The kind and the leader share one packed entry with the position, so the two parts not
    // chosen are taken over from the old entry.
    entry = PackTabStop(
        TabStopPosition(entry), isKind ? value : TabStopKind(entry), isKind ? TabStopLeader(entry) : value);
    // The mask limits the write to the tab stops, leaving the indents of the paragraphs alone.
    m_format.Mask = PFM_TABSTOPS;
    SendFormat();
    update();
}

// ---- mouse ----

void TRichParaFormat::mousePressEvent(QMouseEvent* event)
{
    m_mode = dmNone;
    if (!Active() || !m_tabArea.isValid()) {
        TCustomOskPanel::mousePressEvent(event);
        return;
    }
    // The shapes were stored in bitmap coordinates, so the scroll offset is added before testing.
    const QPoint point = event->position().toPoint() + QPoint(m_scrollOffset, 0);
    const Qt::MouseButton button = event->button();
    // The box reaches into the tab strip and has to be tested before it, or a press on the box
    // would set a new tab.
    if (m_leftBox.contains(point)) {
        m_mode = dmLeftBox;
        m_dragX = m_leftX;
    } else if (m_firstRegion.containsPoint(point, Qt::OddEvenFill)) {
        m_mode = dmFirst;
        m_dragX = m_firstX;
    } else if (m_leftRegion.containsPoint(point, Qt::OddEvenFill)) {
        m_mode = dmLeft;
        m_dragX = m_leftX;
    } else if (m_rightRegion.containsPoint(point, Qt::OddEvenFill)) {
        m_mode = dmRight;
        m_dragX = m_rightX;
    } else if (m_tabArea.contains(point)) {
        m_selected = -1;
        for (int i = 0; i < m_tabs.size() && m_selected < 0; ++i)
            if (m_tabs[i].HitRect.contains(point))
                m_selected = i;
        if (m_selected < 0) {
            m_dragX = SnapToGrid(point.x());
            // The menu runs before the record is made and while m_selected is -1, so a choice goes
            // into m_newKind or m_newLeader and the new tab picks it up.
            if (button == Qt::RightButton)
                PopupAt(m_dragX, m_newKind, m_newLeader);
            TTabRecord record;
            record.X = m_dragX;
            record.Kind = m_newKind;
            record.Leader = m_newLeader;
            record.HitRect
                = QRect(QPoint(record.X - 3, m_tabArea.top()), QPoint(record.X + 3, m_tabArea.top() + 5));
            m_tabs.append(record);
            m_selected = int(m_tabs.size()) - 1;
            if (button == Qt::RightButton) {
                m_mode = dmTab;
                // After the menu there is no drag to wait for, so the tab is written at once.
                Commit(point.x(), point);
                return;
            }
            update();
            m_mode = dmTab;
        } else {
            TTabRecord& record = m_tabs[m_selected];
            if (button == Qt::RightButton) {
                PopupAt(record.X, record.Kind, record.Leader);
                return;
            }
            m_dragX = record.X;
            if (button == Qt::MiddleButton) {
                // Steps through the four kinds, from 3 back to 0. The edit receives the new kind
                // on release, through Commit.
                record.Kind = uint8_t((record.Kind + 1) % 4);
                update();
            }
            m_mode = dmTab;
        }
    }
    if (m_mode != dmNone)
        BeginGuide();
    TCustomOskPanel::mousePressEvent(event);
}

void TRichParaFormat::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mode != dmNone) {
        const QPoint point = event->position().toPoint() + QPoint(m_scrollOffset, 0);
        int a = SnapToGrid(point.x());
        const int halfInch = PixelsPerInch() / 2;
        const int scaleRight = m_scale.left() + m_scale.width();
        // The comparison depends on the order of the drag modes: those of the left indents come up
        // to dmLeftBox, and dmNone is already ruled out.
        if (m_mode <= dmLeftBox) {
            // A left marker stays more than half an inch from the right one. At 96 pixels per inch
            // with the right marker at 500, 451 is taken, while from 452 on the last position
            // holds.
            if (a + halfInch >= m_rightX)
                a = m_dragX;
        } else if (m_mode == dmRight) {
            // The grid may end short of the scale's edge, so a pointer beyond it gets the edge
            // itself, which means no right indent.
            if (point.x() > scaleRight)
                a = scaleRight;
            else if (std::max(m_firstX, m_leftX) >= a - halfInch)
                a = m_dragX;
        }
        // A tab is handled even at an unchanged x, since moving up or down alone can take it out
        // of the strip.
        if (a != m_dragX || m_mode == dmTab) {
            m_dragX = a;
            switch (m_mode) {
            case dmFirst:
                m_firstX = a;
                break;
            case dmLeft:
                m_leftX = a;
                break;
            case dmLeftBox:
                m_firstX += a - m_leftX;
                m_leftX = a;
                break;
            case dmRight:
                m_rightX = a;
                break;
            case dmTab:
                if (m_selected >= 0 && m_selected < m_tabs.size()) {
                    TTabRecord& record = m_tabs[m_selected];
                    if (m_tabArea.contains(point)) {
                        record.X = a;
                        record.HitRect
                            = QRect(QPoint(a - 3, m_tabArea.top()), QPoint(a + 3, m_tabArea.top() + 5));
                    } else {
                        // The record stays in the list, so dragging back into the strip shows the
                        // tab again; it is removed on release.
                        record.X = -1;
                    }
                }
                break;
            case dmNone:
                break;
            }
            update();
            MoveGuide();
        }
    }
    TCustomOskPanel::mouseMoveEvent(event);
}

void TRichParaFormat::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_mode != dmNone) {
        const QPoint point = event->position().toPoint() + QPoint(m_scrollOffset, 0);
        Commit(point.x(), point);
    }
    TCustomOskPanel::mouseReleaseEvent(event);
}

// Ends a drag by writing its result into the format, with a mask naming just the parts that
// changed. The position comes from m_dragX; the release point decides whether a tab is kept.
void TRichParaFormat::Commit(int, const QPoint& releasePoint)
{
    EndGuide();
    if (!m_associate) {
        m_mode = dmNone;
        return;
    }
    const int scaleLeft = m_scale.left();
    switch (m_mode) {
    case dmFirst:
        m_format.Mask = PFM_STARTINDENT | PFM_OFFSET;
        m_format.StartIndent = PixelsToTwips(m_dragX - scaleLeft);
        // The offset is relative to the first line, so it is sent along to keep the other lines in
        // place. At 96 pixels per inch, with the first line dragged to 48 and the left marker at
        // 24, StartIndent is 720 and Offset -360.
        m_format.Offset = PixelsToTwips(m_leftX - scaleLeft) - m_format.StartIndent;
        break;
    case dmLeft:
        m_format.Mask = PFM_OFFSET;
        m_format.Offset = PixelsToTwips(m_dragX - m_firstX);
        break;
    case dmLeftBox:
        m_format.Mask = PFM_STARTINDENT | PFM_OFFSET;
        // The dragged position plus the distance between the two markers, so the first line keeps
        // its indent relative to the others.
        m_format.StartIndent = PixelsToTwips(m_dragX + m_firstX - scaleLeft - m_leftX);
        m_format.Offset = PixelsToTwips(m_dragX - scaleLeft) - m_format.StartIndent;
        break;
    case dmRight:
        m_format.Mask = PFM_RIGHTINDENT;
        // Measured from the right end of the text, so a marker at the end of the scale gives 0.
        m_format.RightIndent = PixelsToTwips(m_associate->ClientWidth() + scaleLeft - m_dragX);
        break;
    case dmTab: {
        bool remove = !m_tabArea.contains(releasePoint);
        // A tab released at the position of another one is dropped, so no two stops end up in the
        // same place.
        for (int i = 0; i < m_tabs.size() && !remove; ++i)
            remove = i != m_selected && m_tabs[i].X == m_dragX;
        if (remove && m_selected >= 0 && m_selected < m_tabs.size())
            m_tabs.removeAt(m_selected);
        // Dragging may have carried the tab past others; the stops are written in ascending order.
        std::stable_sort(
            m_tabs.begin(), m_tabs.end(), [](const TTabRecord& a, const TTabRecord& b) { return a.X < b.X; });
        m_format.Mask = PFM_TABSTOPS;
        // Stops beyond the size of the format's array are left out.
        m_format.TabCount = std::min<int>(int(m_tabs.size()), MAX_TAB_STOPS);
        for (int i = 0; i < m_format.TabCount; ++i) {
            const TTabRecord& record = m_tabs[i];
            m_format.Tabs[size_t(i)]
                = PackTabStop(PixelsToTwips(record.X - m_tabArea.left()), record.Kind, record.Leader);
        }
        m_selected = -1;
        break;
    }
    case dmNone:
        break;
    }
    // Reset so that the next paint reads the format from the edit again and shows what it
    // accepted.
    m_mode = dmNone;
    SendFormat();
    update();
}

void TRichParaFormat::SendFormat()
{
    if (m_associate)
        m_associate->SetParaFormat(m_format);
}

// ---- the guide line ----

void TRichParaFormat::BeginGuide()
{
    if (!m_associate)
        return;
    // As a child of the viewport the line lies over the text and moves in its coordinates.
    if (!m_guide)
        m_guide = new TGuideLine(m_associate->viewport());
    m_guide->raise();
    m_guide->show();
    MoveGuide();
}

void TRichParaFormat::MoveGuide()
{
    if (!m_guide || !m_associate)
        return;
    // The left end of the scale corresponds to x 0 of the viewport, so the scale's left is taken
    // off the ruler position.
    m_guide->setGeometry(m_dragX - m_scale.left(), 0, 1, m_associate->viewport()->height());
}

void TRichParaFormat::EndGuide()
{
    // The line lives for one drag; clearing the pointer makes BeginGuide create a new one, perhaps
    // in another edit.
    delete m_guide;
    m_guide = nullptr;
}
