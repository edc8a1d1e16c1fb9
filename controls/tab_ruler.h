#pragma once
// TRichParaFormat: the ruler strip above a TMyRichEdit. It shows a centimetre scale as wide as
// the edit's text column, the first-line, left and right indent markers and the tab stops of
// the selection's paragraphs and the default tab positions. Markers and stops are dragged with
// the mouse; a click in the tab area makes a stop, dragging one off the strip removes it, the
// middle button cycles its kind and the right button chooses kind and leader from a menu.
// Every change goes into the selection's paragraphs at once.

#include "controls/panels.h"
#include "controls/rich_edit.h"
#include "controls/rich_edit_formats.h"

#include <QImage>
#include <QPointer>
#include <QPolygon>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class TMyRichEdit;

// The 8 x 6 glyph of a tab kind (0..3), black on white.
QImage TabGlyph(int kind);

class TRichParaFormat : public TCustomOskPanel, public TRichEditRuler {
    Q_OBJECT
public:
    // A shown tab stop. Index is its entry in the paragraph's tab array (bar stops are not
    // shown, so the two numberings differ); -1 for a stop made on the ruler.
    struct TTabRecord {
        int X = 0; // bitmap pixels; -1 while dragged outside the tab area
        uint8_t Kind = tkLeft;
        uint8_t Leader = tlNone;
        QRect HitRect;
        int Index = -1;
    };
    enum TDragMode { dmNone, dmFirst, dmLeft, dmLeftBox, dmRight, dmTab };
    static constexpr int Margin = 6;
    static constexpr int ScaleHeight = 16;

    explicit TRichParaFormat(QWidget* parent = nullptr);
    ~TRichParaFormat() override;

    TMyRichEdit* Associate() const { return m_associate; }
    void SetAssociate(TMyRichEdit* edit);
    // The bitmap's width: the text column plus the margins.
    int TextWidth() const { return m_bitmapWidth; }
    void SetTextWidth(int width) override;
    int ScrollOffset() const { return m_scrollOffset; }
    void SetScrollOffset(int offset);
    void Refresh() override;
    void AssociateGone() override;

    // Kind and leader of the stops made from now on.
    uint8_t NewTabKind() const { return m_newKind; }
    uint8_t NewTabLeader() const { return m_newLeader; }

    // ---- the state of the last paint, in bitmap pixels ----
    QRect ScaleRect() const { return m_scale; }
    QRect TabArea() const { return m_tabArea; }
    const std::vector<int>& Ticks() const { return m_ticks; }
    int SnapToGrid(int x) const;
    int FirstX() const { return m_firstX; }
    int LeftX() const { return m_leftX; }
    int RightX() const { return m_rightX; }
    const QList<TTabRecord>& Tabs() const { return m_tabs; }
    const QList<int>& DefaultTabMarks() const { return m_defaultMarks; }
    // Which of the first, left and right markers are drawn greyed.
    bool FirstGreyed() const { return m_greyed[0]; }
    bool LeftGreyed() const { return m_greyed[1]; }
    bool RightGreyed() const { return m_greyed[2]; }
    bool MarkersShown() const { return m_markersShown; }
    TDragMode DragMode() const { return m_mode; }
    // The dotted guide line over the edit while a drag runs.
    QWidget* GuideLine() const { return m_guide.data(); }

    int PixelsPerInch() const;
    int TwipsToPixels(int twips) const;
    int PixelsToTwips(int pixels) const;

    // The tab menu, made on first use; its items in menu order (kinds 0..3, leaders 0..5).
    QMenu* TabMenu();
    QList<QAction*> TabMenuItems() const { return m_menuItems; }
    // Applies a menu item as a choice in the menu.
    void ChooseMenuItem(QAction* item);
    // Runs the menu at a global point; the item chosen or null. Tests choose here.
    std::function<QAction*(QMenu* menu, const QPoint& globalPos)> RunMenu;

protected:
    void Paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Render();
    void DrawScale(QPainter& painter);
    void ReadTabs(QPainter& painter);
    void DrawTab(QPainter& painter, const TTabRecord& record);
    void DrawMarkers(QPainter& painter, bool normal);
    bool Active() const;
    void PopupAt(int x, uint8_t kind, uint8_t leader);
    void Commit(int releaseX, const QPoint& releasePoint);
    void SendFormat();
    void BeginGuide();
    void MoveGuide();
    void EndGuide();

    QPointer<TMyRichEdit> m_associate;
    TParaFormat2 m_format;
    QImage m_bitmap;
    int m_bitmapWidth = 0;
    int m_scrollOffset = 0;
    QRect m_scale;
    QRect m_tabArea;
    QPolygon m_firstRegion, m_leftRegion, m_rightRegion;
    QRect m_leftBox;
    int m_firstX = 0, m_leftX = 0, m_rightX = 0;
    QList<TTabRecord> m_tabs;
    QList<int> m_defaultMarks;
    std::vector<int> m_ticks;
    bool m_greyed[3] = { false, false, false };
    bool m_markersShown = false;
    TDragMode m_mode = dmNone;
    int m_dragX = 0;
    int m_selected = -1;
    uint8_t m_newKind = tkLeft;
    uint8_t m_newLeader = tlNone;
    QPointer<QWidget> m_guide;
    QMenu* m_menu = nullptr;
    QList<QAction*> m_menuItems;
};
