/*
 * Shows one sheet of paper through a cached image of the client area in device pixels. Setters
 * change the geometry or mark the image stale; the next paint event rebuilds it, first the
 * background, then the document through the owner's OnPaint on the painting thread, and copies the
 * exposed part to the window. Marks drawn between paints go by exclusive-or straight into the
 * cached image; marks drawn during a rebuild are collected apart and folded in afterwards. A
 * rebuild wipes earlier marks, so a stale image has to be brought up to date before marks are
 * drawn. Mouse and drop events reach the owner's callbacks in sheet units or client pixels.
 */
#include "views/page_preview.h"

#include "base/my_graphics.h"
#include "document/felder.h"
#include "document/layout_basis.h"
#include "document/selection.h"
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "printing/osk_printer.h"
#include "views/page_view_accessible.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <exception>

QStringList LocalFilesOf(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

TPagePreview::TPagePreview(QWidget* parent)
    : QWidget(parent)
{
    // Qt need not erase the background first, because paintEvent covers the whole exposed
    // rectangle from the screen image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    m_geometry.SheetUnitsPerMM = 100;
    resize(105, 105);
    // This is a request that falls back to the user sheet when no printer is usable. It also
    // computes the first geometry, so it comes after the sheet units are set.
    SetPrinterPage(true);
    InstallPageViewAccessibility();
}

TPagePreview::~TPagePreview() = default;

// --- Properties ------------------------------------------------------------------------------

void TPagePreview::SetDocument(const TFelder* fields, const TSelection* selection)
{
    // Both pointers are kept without ownership, and null is allowed for either. Nothing is
    // repainted here.
    m_fields = fields;
    m_selection = selection;
}

// Keeps the order of the container and leaves out fields that have no area or whose area is not
// shown at present.
QList<const TFeldBasis*> TPagePreview::ShownFields() const
{
    QList<const TFeldBasis*> shown;
    if (!m_fields)
        return shown;
    for (int i = 0; i < m_fields->GetCount(); ++i) {
        const TFeldBasis* field = m_fields->Items(i);
        if (field->Bereich && ShowsPosition(field->Bereich->PositionCode))
            shown.append(field);
    }
    return shown;
}

const TFeldBasis* TPagePreview::FocusedField() const
{
    return m_selection ? m_selection->FocusedField : nullptr;
}

void TPagePreview::SetAcceptFiles(bool value)
{
    m_acceptFiles = value;
    setAcceptDrops(value);
}

void TPagePreview::SetCentered(bool value)
{
    m_centered = value;
    Resize();
}

// The value stored may differ from the one asked for: an empty printer list, an unavailable
// printer or an EPrinter turns true into false. Resize runs even when the value stays the same, so
// the sheet is measured again.
void TPagePreview::SetPrinterPage(bool value)
{
    if (value) {
        try {
            value = !OskPrinter().GetPrinters().isEmpty() && IsPrinterAvailable();
        } catch (const EPrinter&) {
            value = false;
        }
    }
    m_printerPage = value;
    Resize();
}

void TPagePreview::SetShowPrintRect(bool value)
{
    if (value == m_showPrintRect)
        return;
    m_showPrintRect = value;
    InvalidatePreview();
}

void TPagePreview::SetUserWidth(int value)
{
    m_userWidth = std::max(value, 1);
    // With the printer's paper in use the new width is only remembered; it takes effect once the
    // user sheet is shown.
    if (!m_printerPage)
        Resize();
}

void TPagePreview::SetUserPage(QSize size, int borderX, int borderY)
{
    m_userWidth = std::max(size.width(), 1);
    m_userHeight = std::max(size.height(), 1);
    m_userBorderX = borderX;
    m_userBorderY = borderY;
    if (!m_printerPage)
        Resize();
}

void TPagePreview::SetZoom(int value)
{
    // The floor is applied before the comparison: at zoom 50, a request for 30 becomes 50 and
    // returns without a repaint.
    value = std::max(value, 50);
    if (value == m_zoom)
        return;
    m_zoom = value;
    Resize();
}

void TPagePreview::SetSheetUnitsPerMM(int value)
{
    if (value <= 0 || value == m_geometry.SheetUnitsPerMM)
        return;
    m_geometry.SheetUnitsPerMM = value;
    InvalidatePreview();
}

void TPagePreview::SetScrollX(int value)
{
    if (value == m_geometry.ScrollX)
        return;
    m_geometry.ScrollX = value;
    InvalidatePreview();
}

void TPagePreview::SetScrollY(int value)
{
    if (value == m_geometry.ScrollY)
        return;
    m_geometry.ScrollY = value;
    InvalidatePreview();
}

// --- Geometry and the screen image ---------------------------------------------------------

void TPagePreview::Resize()
{
    // The user sheet is measured first as the fallback, and stays in force when the printer is
    // unavailable or its query throws.
    TSheetMetrics sheet = UserSheetMetrics(m_userWidth, m_userHeight, m_userBorderX, m_userBorderY);
    if (m_printerPage) {
        try {
            if (IsPrinterAvailable())
                sheet = PrinterSheetMetrics(OskPrinter().GetDeviceCaps());
        } catch (const EPrinter&) {
        }
    }
    if (m_geometry.Resize(sheet, size(), m_zoom, m_centered))
        InvalidatePreview();
}

void TPagePreview::InvalidatePreview()
{
    // Only marks and schedules. Several changes before the next paint event therefore cost one
    // rebuild.
    m_stale = true;
    update();
}

void TPagePreview::UpdateScreenImage()
{
    if (m_stale || m_screen.size() != ImageSize())
        RebuildScreen();
}

QSize TPagePreview::ImageSize() const
{
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a fractional ratio leaves no uncovered edge: 101 pixels at ratio 1.5 give
    // 151.5, hence 152.
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

// While the owner paints, callers get the separate marks image, since the painting thread is busy
// with m_screen. It starts as all ones, the neutral value for not-xor. Otherwise they get the
// screen image itself, replaced first if its size no longer fits.
QImage& TPagePreview::ScreenImage()
{
    if (m_painting) {
        if (m_pendingMarks.size() != m_screen.size()) {
            m_pendingMarks = QImage(m_screen.size(), QImage::Format_RGB32);
            m_pendingMarks.fill(0xFFFFFFFFu);
        }
        return m_pendingMarks;
    }
    if (m_screen.size() != ImageSize()) {
        m_screen = QImage(ImageSize(), QImage::Format_RGB32);
        m_screen.fill(PreviewSurroundColor);
        // The new image holds nothing but the surround colour, so the next paint must rebuild it.
        m_stale = true;
    }
    return m_screen;
}

QTransform TPagePreview::SheetMapping() const
{
    const qreal ratio = devicePixelRatioF();
    // Qt applies the left factor first: sheet units to client pixels, then client pixels to device
    // pixels.
    return m_geometry.SheetMapping() * QTransform::fromScale(ratio, ratio);
}

void TPagePreview::ScreenChanged(const QRect& pixels)
{
    if (m_painting)
        return; // the whole image is shown after painting anyway
    const qreal ratio = devicePixelRatioF();
    // Device pixels go back to logical ones, rounded outwards with one pixel to spare. At ratio
    // 1.5, device column 10 covers 6.67 to 7.33, which becomes 6 to 8 and then 5 to 9.
    const QRectF logical(
        pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio, pixels.height() / ratio);
    update(logical.toAlignedRect().adjusted(-1, -1, 1, 1));
}

// The rectangle is ignored: the image is rebuilt as a whole.
void TPagePreview::InvalidateSheetRect(const QRectF&)
{
    InvalidatePreview();
}

// Paints in layers: the surround, then the red hatch over the page, then the sheet colour. With
// the print rectangle shown, the sheet colour covers just the printable part, so the hatch stays
// visible in the margins; a transparent sheet leaves it visible everywhere.
void TPagePreview::PaintBackground()
{
    const qreal ratio = devicePixelRatioF();
    const auto toDevice = [ratio](const QRect& r) {
        return TGPRectF(REAL(std::round(r.x() * ratio)), REAL(std::round(r.y() * ratio)),
            REAL(std::round(r.width() * ratio)), REAL(std::round(r.height() * ratio)));
    };
    m_screen.fill(PreviewSurroundColor);
    if (!m_geometry.IsValid())
        return;
    // Whole pixels, no blending at the edges; the hatch lies on the device grid.
    TGPGraphics graphics(&m_screen);
    graphics.SetPageUnit(UnitPixel);
    graphics.SetSmoothingMode(SmoothingModeNone);
    graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
    const QRect page = m_geometry.PageRect;
    if (m_showPrintRect) {
        const TGPHatchBrush hatch(HatchStyleBackwardDiagonal, 0xFFFF0000, 0xFFFFFFFF);
        graphics.FillRectangle(&hatch, toDevice(page));
    }
    if (!m_transparent) {
        const TGPSolidBrush sheet(m_sheetColor.rgba() | 0xFF000000u);
        graphics.FillRectangle(&sheet, toDevice(m_showPrintRect ? m_geometry.ScrolledPrintRect() : page));
    }
}

void TPagePreview::RebuildScreen()
{
    ScreenImage(); // the right size
    // Cleared after ScreenImage, which may set it, and before OnPaint, so that an invalidation
    // made during painting survives and leads to another rebuild.
    m_stale = false;
    PaintBackground();
    if (!m_geometry.IsValid() || !OnPaint)
        return;
    const qreal ratio = devicePixelRatioF();
    // One pixel more to the right and below, so that drawing on the far edge of the page is not
    // clipped away.
    const QRect page = m_geometry.PageRect.adjusted(0, 0, 1, 1);
    const TGPRectF clip(REAL(page.x() * ratio), REAL(page.y() * ratio), REAL(page.width() * ratio),
        REAL(page.height() * ratio));
    const TGPMatrix mapping(SheetMapping());
    m_painting = true;
    // The page goes into an image: it is painted on the painting thread while this one waits.
    RunOnPaintingThread([&] {
        TMyGraphics graphics(&m_screen, false, true);
        // The clip is in device pixels and so has to be set before the sheet mapping.
        graphics.SetClip(clip);
        graphics.SetTransform(&mapping);
        try {
            OnPaint(this, graphics);
        } catch (const std::exception& e) {
            // A paint event must not throw; what was drawn stays, the marks are dropped.
            qWarning("Seitenansicht: Zeichnen abgebrochen: %s", e.what());
            m_pendingMarks = QImage();
        }
    });
    m_painting = false;
    FoldPendingMarks();
}

// Exclusive-or marks are affine over the bits: a marks image that started as all ones holds
// their combined effect, which not-xor applies to the painted image.
void TPagePreview::FoldPendingMarks()
{
    // Null means that nothing asked for the marks image during this rebuild.
    if (m_pendingMarks.isNull())
        return;
    if (m_pendingMarks.size() == m_screen.size()) {
        for (int y = 0; y < m_screen.height(); ++y) {
            const auto* marks = reinterpret_cast<const QRgb*>(m_pendingMarks.constScanLine(y));
            auto* line = reinterpret_cast<QRgb*>(m_screen.scanLine(y));
            for (int x = 0; x < m_screen.width(); ++x) {
                // A pixel still all ones was left unmarked. A black mark turns it into 0xFF000000,
                // and folding that into a white pixel gives black, just as drawing it directly
                // would have done.
                if (marks[x] != 0xFFFFFFFFu)
                    line[x] = ~(marks[x] ^ line[x]) | 0xFF000000u;
            }
        }
    }
    m_pendingMarks = QImage();
}

void TPagePreview::paintEvent(QPaintEvent* event)
{
    UpdateScreenImage();
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QRect r = event->rect();
    // The source rectangle is in device pixels, the target in logical ones.
    painter.drawImage(
        QRectF(r), m_screen, QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
    // Every change of the fields or the selection repaints the view.
    PageViewPainted(this);
}

void TPagePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Set here because Resize invalidates only if the geometry reports a change.
    m_stale = true;
    Resize();
}

// --- Exclusive-or frames ------------------------------------------------------------------------

// Every other pixel along the outline, combined by not-xor with the colour; each pixel of the
// outline once, so that a second frame restores the image. Straight on the scan lines, since a
// rubber band redraws two frames at every mouse move.
static void XorDottedFrame(QImage& image, int l, int t, int r, int b, QRgb color)
{
    // The scan lines are accessed as 32-bit pixels, so other depths are left alone.
    if (image.isNull() || image.depth() != 32)
        return;
    const QRgb c = color | 0xFF000000u;
    const int w = image.width();
    const int h = image.height();
    // The parameter along is the distance from the top left corner, clockwise; even distances are
    // toggled. Blue on white gives blue, and blue on that blue gives white again. Alpha is forced
    // to opaque each time.
    const auto toggle = [&](int x, int y, long long along) {
        if ((along & 1) == 0) {
            QRgb& p = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
            p = ~(c ^ p) | 0xFF000000u;
        }
    };
    const long long width = r - l;
    const long long height = b - t;
    if (t >= 0 && t < h) {
        // Clipping to the image does not shift the dots, since the distance counts from the
        // frame's corner. For l=0, t=0, r=3, b=2 the four edges take distances 0 to 3, 4 to 5, 6
        // to 8 and 9: ten pixels, no corner twice.
        for (int x = std::max(l, 0); x <= std::min(r, w - 1); ++x)
            toggle(x, t, x - l);
    }
    if (r >= 0 && r < w) {
        for (int y = std::max(t + 1, 0); y <= std::min(b, h - 1); ++y)
            toggle(r, y, width + (y - t));
    }
    // A frame one pixel high has no separate bottom edge; toggling the row again would erase dots
    // of the top edge. The left edge has the same guard for a width of one.
    if (b > t && b >= 0 && b < h) {
        for (int x = std::max(l, 0); x <= std::min(r - 1, w - 1); ++x)
            toggle(x, b, width + height + (r - x));
    }
    if (r > l && l >= 0 && l < w) {
        for (int y = std::max(t + 1, 0); y <= std::min(b - 1, h - 1); ++y)
            toggle(l, y, 2 * width + height + (b - y));
    }
}

void TPagePreview::XorFrame(const QRect& sheetRect, QRgb color)
{
    const QTransform map = SheetMapping();
    const QPointF a = map.map(QPointF(sheetRect.left(), sheetRect.top()));
    // Built from width and height because QRect's right() and bottom() lie one unit short of the
    // far edge.
    const QPointF b
        = map.map(QPointF(sheetRect.left() + sheetRect.width(), sheetRect.top() + sheetRect.height()));
    // The clamp keeps coordinates far outside the window within int for the sums that follow.
    const auto pixel = [](double v) { return int(std::clamp(std::lround(v), -(1L << 24), 1L << 24)); };
    const int l = pixel(std::min(a.x(), b.x()));
    const int t = pixel(std::min(a.y(), b.y()));
    // Like a device frame: the far edges lie inside the corners' pixels.
    const int r = std::max(l, pixel(std::max(a.x(), b.x())) - 1);
    const int bottom = std::max(t, pixel(std::max(a.y(), b.y())) - 1);
    XorDottedFrame(ScreenImage(), l, t, r, bottom, color);
    // Only the four edges are shown again.
    ScreenChanged(QRect(l, t, r - l + 1, 1));
    ScreenChanged(QRect(l, bottom, r - l + 1, 1));
    ScreenChanged(QRect(l, t, 1, bottom - t + 1));
    ScreenChanged(QRect(r, t, 1, bottom - t + 1));
}

void TPagePreview::DrawTrackingRect(const QRect& sheetRect)
{
    // Not-xor with black inverts the colour beneath, so the frame shows as black on white paper.
    XorFrame(sheetRect, 0xFF000000u);
}

void TPagePreview::DrawTrackingRectBlue(const QRect& sheetRect)
{
    // Not-xor with blue inverts red and green and keeps the blue channel.
    XorFrame(sheetRect, 0xFF0000FFu);
}

// --- Mouse and drops ---------------------------------------------------------------------------

QPoint TPagePreview::EventPos(const QPointF& client) const
{
    const QPoint p = client.toPoint();
    return m_rawMousePos ? p : m_geometry.ClientToSheet(p);
}

void TPagePreview::mousePressEvent(QMouseEvent* event)
{
    // Arms a click for the left button; pressing another button in between disarms it.
    m_pressInside = event->button() == Qt::LeftButton;
    const QPoint p = EventPos(event->position());
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
}

void TPagePreview::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = EventPos(event->position());
    if (OnMouseMove)
        OnMouseMove(this, event->buttons(), event->modifiers(), p.x(), p.y());
}

void TPagePreview::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = EventPos(event->position());
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
    // A click needs the left button pressed and released within the widget, tested in client
    // pixels whatever unit the callbacks get. OnMouseUp comes before OnClick.
    const bool click
        = m_pressInside && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressInside = false;
    if (click && OnClick)
        OnClick(this);
}

void TPagePreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (OnDblClick)
        OnDblClick(this);
    // The owner sees OnDblClick and then an ordinary OnMouseDown, so its press handling still gets
    // a matching release.
    mousePressEvent(event);
    m_pressInside = false; // the double click is no second click
}

void TPagePreview::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeaving)
        OnMouseLeaving(this);
}

void TPagePreview::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without a single local file, such as a web link, is refused on entry.
    if (OnDropFiles && event->mimeData()->hasUrls() && !LocalFilesOf(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void TPagePreview::dragMoveEvent(QDragMoveEvent* event)
{
    if (OnDropFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TPagePreview::dropEvent(QDropEvent* event)
{
    if (!OnDropFiles || !event->mimeData()->hasUrls())
        return;
    const QStringList files = LocalFilesOf(event->mimeData()->urls());
    if (files.isEmpty())
        return;
    const QPoint pos = EventPos(event->position());
    // The owner may veto through this reference; without OnAcceptFiles the files are taken. The
    // drop action is accepted towards the source even after a veto.
    bool accept = true;
    if (OnAcceptFiles)
        OnAcceptFiles(this, files, accept);
    event->acceptProposedAction();
    if (accept)
        OnDropFiles(this, files, pos);
}
