#pragma once
// TOskScrollBox: a scroll area that reports its scrolling through events, offers a paint hook
// on its own surface and pans with the right mouse button: while the button is held, a
// snapshot of the visible content follows the mouse on an overlay; the scroll position is
// applied on release.

#include "controls/control_events.h"
#include "controls/scroll_events.h"

#include <QPixmap>
#include <QPointer>
#include <QScrollArea>

class TOskScrollBox : public QScrollArea {
public:
    explicit TOskScrollBox(QWidget* parent = nullptr);
    ~TOskScrollBox() override;

    // Starts panning at a point of the child (or of the box's client area without one); the
    // child is hidden while panning. Nothing happens while a pan runs or without scroll bars.
    void BeginPan(QWidget* child, int x, int y);
    void MovePan(int x, int y);
    void EndPan(int x, int y);
    bool Panning() const { return m_panning; }

    // After the box scrolled, with the scroll code and the new position (a change made by the
    // handler has no effect).
    TScrollEvent OnScrollHorz;
    TScrollEvent OnScrollVert;
    // Called for every paint of the box's own surface (behind the content).
    TPaintEvent OnPaint;

protected:
    virtual void PaintHook(QPainter& painter);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class TPanOverlay;
    void Scrolled(Qt::Orientation orientation, int position);

    QPixmap m_snapshot;
    QPoint m_grab;
    QPointer<QWidget> m_hiddenChild;
    TPanOverlay* m_overlay = nullptr;
    bool m_panning = false;
    TScrollCode m_pendingCode[2] = { scPosition, scPosition };
};
