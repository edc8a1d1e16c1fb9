#pragma once
// The layout window: the page preview framed by a centimetre ruler at the top and at the left
// and two scroll bars. The rulers thin out their ticks as the zoom shrinks and carry guide lines
// that follow the mouse over the sheet; the scroll bars know the page size and feed the preview's
// scroll offsets. The preview's events reach the owner under the window's own event names.

#include "controls/scroll_bar95.h"
#include "views/page_preview.h"

#include <QWidget>

class TLayoutWindow : public QWidget {
public:
    explicit TLayoutWindow(QWidget* parent = nullptr);
    ~TLayoutWindow() override;

    TBevelCut BevelInner() const { return m_settings.BevelInner; }
    TBevelCut BevelOuter() const { return m_settings.BevelOuter; }
    int BevelWidth() const { return m_settings.BevelWidth; }
    int BorderWidth() const { return m_settings.BorderWidth; }
    // 12 to 64 pixels.
    int RulerWidth() const { return m_settings.RulerWidth; }
    int RulerHeight() const { return m_settings.RulerHeight; }
    bool ShowRuler() const { return m_settings.ShowRuler; }
    bool ShowScrollBars() const { return m_showScrollBars; }
    QString UnitText() const { return m_unitText; }
    // True: the preview and the ruler follow every scroll event; false: only the end of scrolling.
    bool UpdateRuler() const { return m_updateRuler; }
    void SetUpdateRuler(bool value) { m_updateRuler = value; }
    int Zoom() const { return m_zoom; }
    void SetZoom(int value);

    // Forwarded to the preview.
    bool AcceptFiles() const { return m_preview->AcceptFiles(); }
    void SetAcceptFiles(bool value) { m_preview->SetAcceptFiles(value); }
    bool Centered() const { return m_preview->Centered(); }
    void SetCentered(bool value);
    bool PrinterPage() const { return m_preview->PrinterPage(); }
    void SetPrinterPage(bool value);
    QColor SheetColor() const { return m_preview->SheetColor(); }
    bool ShowPrintRect() const { return m_preview->ShowPrintRect(); }
    void SetShowPrintRect(bool value) { m_preview->SetShowPrintRect(value); }
    bool Transparent() const { return m_preview->Transparent(); }
    int UserWidth() const { return m_preview->UserWidth(); }
    int UserHeight() const { return m_preview->UserHeight(); }
    int UserBorderX() const { return m_preview->UserBorderX(); }
    int UserBorderY() const { return m_preview->UserBorderY(); }

    TPagePreview* Preview() const { return m_preview; }
    TScrollBar95* HorzScrollBar() const { return m_horzBar; }
    TScrollBar95* VertScrollBar() const { return m_vertBar; }

    // Repaints the sheet only, not the rulers or the frame.
    void InvalidatePreview() { m_preview->InvalidatePreview(); }
    QImage& GetPreviewCanvas() { return m_preview->GetBitmapCanvas(); }
    void SetSheetUnitsPerMM(int value) { m_preview->SetSheetUnitsPerMM(value); }
    // The user sheet (width, height in millimetres) and its borders, then new scroll ranges.
    void SetUserPage(QSize size, int borderX, int borderY);
    void DrawTrackingRect(const QRect& sheetRect) { m_preview->DrawTrackingRect(sheetRect); }
    void DrawTrackingRectBlue(const QRect& sheetRect) { m_preview->DrawTrackingRectBlue(sheetRect); }
    // One small step; with Shift sideways, else down or up. The sheet follows at once.
    void ScrollForward(Qt::KeyboardModifiers shift);
    void ScrollBack(Qt::KeyboardModifiers shift);
    // Scroll ranges from the print rectangle and the preview's size.
    void UpdateScrollBars();
    // The preview area, not the whole client area.
    QRect GetClientRect() const { return m_parts.PreviewArea; }
    const TLayoutParts& Parts() const { return m_parts; }
    // Guide line positions in window pixels, -1 when none.
    int GuideX() const { return m_guideX; }
    int GuideY() const { return m_guideY; }

    TPreviewNotifyEvent OnLayoutDblClick;
    TPreviewMouseEvent OnLayoutMouseDown;
    TPreviewMouseEvent OnLayoutMouseUp;
    TPreviewMouseMoveEvent OnLayoutMouseMove;
    TPreviewNotifyEvent OnLayoutMouseLeaving;
    TPreviewPaintEvent OnPaint;
    TOnAcceptFiles OnAcceptFiles;
    TOnDropFiles OnDropFiles;
    TScrollEvent OnHorzScroll;
    TScrollEvent OnVertScroll;
    TPreviewNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutParts();
    void SyncScrollOffsets();
    void BarScroll(TScrollBar95* bar, TScrollCode code, int& pos);
    void PreviewMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void PreviewMouseLeaving();
    void SetGuides(int x, int y);
    QRect HorzRulerClip() const;
    QRect VertRulerClip() const;
    void RepaintHorzRuler();
    void RepaintVertRuler();
    void PaintFrame(QPainter& painter, const QRect& rect, TBevelCut cut);
    void PaintHorzRuler(QPainter& painter);
    void PaintVertRuler(QPainter& painter);
    void PaintGuides(QPainter& painter);
    void ScrollBy(Qt::KeyboardModifiers shift, int direction);

    TLayoutSettings m_settings;
    TLayoutParts m_parts;
    bool m_showScrollBars = true;
    QString m_unitText = QStringLiteral("cm");
    bool m_updateRuler = false;
    int m_zoom = 100;
    int m_guideX = -1;
    int m_guideY = -1;

    TScrollBar95* m_horzBar;
    TScrollBar95* m_vertBar;
    TPagePreview* m_preview;
};
