#pragma once
// The page preview: one sheet of paper at a zoom, in the coordinates every painter of the
// program shares (sheet units from the paper's corner). The control keeps a 32-bit screen image
// of its client area; the owner paints the document into it in sheet units, and rubber bands,
// handles and outlines are drawn into it by exclusive-or, so that drawing them twice restores it.

#include "document/feld_handles.h"
#include "views/view_geometry.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>

class TFeldBasis;
class TFelder;
class TMyGraphics;
class TSelection;

using TPreviewNotifyEvent = std::function<void(QObject* sender)>;
// The owner draws the sheet; the graphics maps sheet units and is clipped to the sheet.
using TPreviewPaintEvent = std::function<void(QObject* sender, TMyGraphics& graphics)>;
// Positions are sheet units, or client pixels with RawMousePos.
using TPreviewMouseEvent
    = std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
using TPreviewMouseMoveEvent = std::function<void(
    QObject* sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y)>;
using TOnAcceptFiles = std::function<void(QObject* sender, const QStringList& files, bool& accept)>;
using TOnDropFiles = std::function<void(QObject* sender, const QStringList& files, const QPoint& dropPos)>;

// The colour around the sheet.
inline constexpr QRgb PreviewSurroundColor = 0xFFE1F2FF; // 225, 242, 255

class TPagePreview : public QWidget, public TPreview {
public:
    explicit TPagePreview(QWidget* parent = nullptr);
    ~TPagePreview() override;

    bool AcceptFiles() const { return m_acceptFiles; }
    void SetAcceptFiles(bool value);
    bool Centered() const { return m_centered; }
    void SetCentered(bool value);
    // The paper of the current printer; false when no usable printer is installed.
    bool PrinterPage() const { return m_printerPage; }
    void SetPrinterPage(bool value);
    bool RawMousePos() const { return m_rawMousePos; }
    void SetRawMousePos(bool value) { m_rawMousePos = value; }
    QColor SheetColor() const { return m_sheetColor; }
    bool ShowPrintRect() const { return m_showPrintRect; }
    void SetShowPrintRect(bool value);
    bool Transparent() const { return m_transparent; }
    // The user sheet in millimetres, used without PrinterPage.
    int UserWidth() const { return m_userWidth; }
    void SetUserWidth(int value);
    int UserHeight() const { return m_userHeight; }
    int UserBorderX() const { return m_userBorderX; }
    int UserBorderY() const { return m_userBorderY; }
    // Width and height in millimetres, below 1 taken as 1, with the borders, at once.
    void SetUserPage(QSize size, int borderX, int borderY);
    int Zoom() const { return m_zoom; }
    void SetZoom(int value);

    int SheetUnitsPerMM() const { return m_geometry.SheetUnitsPerMM; }
    void SetSheetUnitsPerMM(int value);
    int ScrollX() const { return m_geometry.ScrollX; }
    void SetScrollX(int value);
    int ScrollY() const { return m_geometry.ScrollY; }
    void SetScrollY(int value);
    double PixelsPerMM() const { return m_geometry.PixelsPerMM; }
    const TPreviewGeometry& Geometry() const { return m_geometry; }

    // Recomputes where the sheet lies and repaints.
    void Resize();
    // The screen image is built anew from the document at the next paint.
    void InvalidatePreview();
    // Builds a stale screen image now, so that marks drawn next are not dropped by the paint.
    void UpdateScreenImage();

    int ClientToSheetX(int x) const { return m_geometry.ClientToSheetX(x); }
    int ClientToSheetY(int y) const { return m_geometry.ClientToSheetY(y); }
    int PixelsToSheetX(int d) const { return m_geometry.PixelsToSheetX(d); }
    int PixelsToSheetY(int d) const { return m_geometry.PixelsToSheetY(d); }
    QPoint SheetToPixels(QPoint sheet) const { return m_geometry.SheetToPixels(sheet); }
    QRect SheetRectToPixels(const QRect& sheet) const { return m_geometry.SheetRectToPixels(sheet); }
    QRect GetPageRectInSheetUnits() const { return m_geometry.PageRectInSheetUnits(); }
    QRect GetScrolledPageRect() const { return m_geometry.ScrolledPageRect(); }
    // The screen image, on which the owner may also draw.
    QImage& GetBitmapCanvas() { return ScreenImage(); }

    // A dotted one-pixel frame by exclusive-or, black or blue; a second call removes it.
    void DrawTrackingRect(const QRect& sheetRect);
    void DrawTrackingRectBlue(const QRect& sheetRect);

    // TPreview: what the fields draw on.
    QImage& ScreenImage() override;
    QTransform SheetMapping() const override;
    void ScreenChanged(const QRect& pixels) override;
    double DevicePixelRatio() const override { return devicePixelRatioF(); }
    void InvalidateSheetRect(const QRectF& rect) override;

    // The document whose fields the accessibility interface tells as the view's children: the
    // fields of the shown areas in painting order, and the focused one of the selection.
    void SetDocument(const TFelder* fields, const TSelection* selection);
    QList<const TFeldBasis*> ShownFields() const;
    const TFeldBasis* FocusedField() const;

    TOnAcceptFiles OnAcceptFiles;
    TOnDropFiles OnDropFiles;
    TPreviewNotifyEvent OnMouseLeaving;
    TPreviewPaintEvent OnPaint;
    TPreviewNotifyEvent OnClick;
    TPreviewNotifyEvent OnDblClick;
    TPreviewMouseEvent OnMouseDown;
    TPreviewMouseMoveEvent OnMouseMove;
    TPreviewMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QSize ImageSize() const;
    void RebuildScreen();
    void PaintBackground();
    void FoldPendingMarks();
    QPoint EventPos(const QPointF& client) const;
    void XorFrame(const QRect& sheetRect, QRgb color);

    TPreviewGeometry m_geometry;
    const TFelder* m_fields = nullptr;
    const TSelection* m_selection = nullptr;
    QImage m_screen;
    // Marks drawn while the owner paints, folded in afterwards (the image is busy then).
    QImage m_pendingMarks;
    bool m_stale = true;
    bool m_painting = false;
    bool m_pressInside = false;

    bool m_acceptFiles = false;
    bool m_centered = true;
    bool m_printerPage = false;
    bool m_rawMousePos = false;
    QColor m_sheetColor = Qt::white;
    bool m_showPrintRect = false;
    bool m_transparent = false;
    int m_userWidth = 100;
    int m_userHeight = 100;
    int m_userBorderX = 0;
    int m_userBorderY = 0;
    int m_zoom = 100;
};

// Local files of a drop, in order; other addresses are left out.
QStringList LocalFilesOf(const QList<QUrl>& urls);
