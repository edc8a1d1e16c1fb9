#pragma once
// Graphics object over a QPainter. Keeps GDI+'s model: a world transform, then a page
// transform from the page unit and page scale, then the device. The clip is held in device
// space as a path, so that all six combine modes work. A failed call returns a status and
// leaves the surface unchanged; nothing here throws.

#include "platform/gdiplus/gp_types.h"

#include <QPainterPath>
#include <QRect>
#include <QTransform>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;
class TClipLayer;
struct TClipMask;
class TGPBrush;
class TGPPen;
class TGPGraphicsPath;
class TGPMatrix;
class TGPRegion;
class TGPImage;
class TGPImageAttributesBase;
class TGPFont;
class TGPStringFormat;
class QString;

class TGPGraphics {
public:
    // Paints on the device (image, widget, printer, PDF writer) with a painter of its own.
    explicit TGPGraphics(QPaintDevice* device);
    // Paints through a painter that is already active (a widget's paint event); not owned.
    explicit TGPGraphics(QPainter* painter);
    // Paints into a bitmap; indexed bitmaps cannot be painted on (status OutOfMemory).
    explicit TGPGraphics(TGPImage* image);
    virtual ~TGPGraphics();
    TGPGraphics(const TGPGraphics&) = delete;
    TGPGraphics& operator=(const TGPGraphics&) = delete;

    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

    // Page and world transforms.
    Status SetPageUnit(Unit unit);
    Unit GetPageUnit() const { return m_state.PageUnit; }
    Status SetPageScale(REAL scale);
    REAL GetPageScale() const { return m_state.PageScale; }
    REAL GetDpiX() const { return REAL(m_dpiX); }
    REAL GetDpiY() const { return REAL(m_dpiY); }
    Status SetTransform(const TGPMatrix* matrix);
    Status GetTransform(TGPMatrix* matrix) const;
    Status ResetTransform();
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status TransformPoints(
        CoordinateSpace destSpace, CoordinateSpace srcSpace, TGPPointF* points, int count) const;

    GraphicsState Save();
    Status Restore(GraphicsState state);

    // Rendering settings.
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_state.Smoothing; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    Status SetInterpolationMode(InterpolationMode mode);
    Status SetCompositingQuality(CompositingQuality quality);
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return m_state.TextHint; }
    // The device shows the part of a larger picture whose top-left pixel is (x, y) of it: a
    // band of a page painted into a small image gets the same pixels as the whole page would.
    void SetDeviceOrigin(int x, int y);

    Status Clear(ARGB color);

    // Clip.
    Status SetClip(const TGPRectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const TGPGraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const TGPRectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status ExcludeClip(const TGPRectF& rect) { return SetClip(rect, CombineModeExclude); }
    Status ResetClip();
    Status GetClip(TGPRegion* region) const;
    Status GetClipBounds(TGPRectF* rect) const;
    Status GetVisibleClipBounds(TGPRectF* rect) const;
    bool IsClipEmpty() const;
    bool IsVisible(REAL x, REAL y) const;
    bool IsVisible(const TGPPointF& point) const { return IsVisible(point.X, point.Y); }

    // Lines and outlines.
    Status DrawLine(const TGPPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const TGPPen* pen, const TGPPointF& pt1, const TGPPointF& pt2);
    Status DrawRectangle(const TGPPen* pen, const TGPRectF& rect);
    Status DrawEllipse(const TGPPen* pen, const TGPRectF& rect);
    Status DrawEllipse(const TGPPen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawPath(const TGPPen* pen, const TGPGraphicsPath* path);

    // Areas.
    Status FillRectangle(const TGPBrush* brush, const TGPRectF& rect);
    Status FillRectangle(const TGPBrush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillRectangles(const TGPBrush* brush, const TGPRectF* rects, int count);
    Status FillPolygon(
        const TGPBrush* brush, const TGPPointF* points, int count, FillMode fillMode = FillModeAlternate);
    Status FillEllipse(const TGPBrush* brush, const TGPRectF& rect);
    Status FillEllipse(const TGPBrush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillPie(const TGPBrush* brush, const TGPRectF& rect, REAL startAngle, REAL sweepAngle);
    Status FillPath(const TGPBrush* brush, const TGPGraphicsPath* path);
    // The path filled at each offset in turn, each copy in its colour (a soft shadow's steps):
    // the path is mapped to the device once and moved there. Into a writer that marks step
    // copies (gp_pdf_device.h) every copy after the first goes in as its mark.
    Status FillPathCopies(
        const TGPGraphicsPath& path, const std::vector<TGPPointF>& offsets, const std::vector<ARGB>& colors);

    // Pictures. Source rectangles are in pixels of the image; destination points are the
    // upper-left, upper-right and lower-left corners of a parallelogram.
    Status DrawImage(const TGPImage* image, const TGPRectF& destRect);
    Status DrawImage(const TGPImage* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(const TGPImage* image, const TGPRectF& destRect, REAL srcX, REAL srcY, REAL srcWidth,
        REAL srcHeight, Unit srcUnit, const TGPImageAttributesBase* attributes = nullptr);
    Status DrawImage(const TGPImage* image, const TGPPointF* destPoints, int count);
    Status DrawImage(const TGPImage* image, const TGPPointF* destPoints, int count, REAL srcX, REAL srcY,
        REAL srcWidth, REAL srcHeight, Unit srcUnit, const TGPImageAttributesBase* attributes = nullptr);

    // How DrawAsPicture's picture goes in. A photo is laid under the clip, its graphics without
    // one; a PDF writer puts it in as a JPEG. An exact one goes in without loss (JPEG's coarser
    // colour planes mix the colours of detail of a pixel or two) and is cut by the clip in its
    // own pixels, so that what it draws meets the clip's edge smoothed as on the page view (under
    // a clip alone its own clips are bare rectangles set by whole rows) and no reader smooths that
    // edge a second time.
    enum class TPictureForm { Photo, Exact };
    // Paints what paint draws over the world area as one picture of at most maxDpi: for a vector
    // device where a drawing of that many figures would cost far more than its pixels. The
    // picture's graphics has this one's world and rendering settings.
    Status DrawAsPicture(const TGPRectF& worldArea, int maxDpi,
        const std::function<void(TGPGraphics&)>& paint, TPictureForm form = TPictureForm::Photo);

    // Text (gp_text.cpp). A layout rectangle of width or height 0 does not limit that direction.
    Status DrawString(const QString& text, const TGPFont* font, const TGPRectF& layoutRect,
                      const TGPStringFormat* format, const TGPBrush* brush);
    Status DrawString(const QString& text, const TGPFont* font, const TGPPointF& origin,
                      const TGPStringFormat* format, const TGPBrush* brush);
    Status MeasureString(const QString& text, const TGPFont* font, const TGPRectF& layoutRect,
                         const TGPStringFormat* format, TGPRectF* boundingBox, int* codepointsFitted = nullptr,
                         int* linesFilled = nullptr) const;
    Status MeasureString(const QString& text, const TGPFont* font, const TGPPointF& origin,
                         const TGPStringFormat* format, TGPRectF* boundingBox) const;
    Status MeasureCharacterRanges(const QString& text, const TGPFont* font, const TGPRectF& layoutRect,
                                  const TGPStringFormat* format, int regionCount, TGPRegion* regions) const;
    // The font's em size in page units (the units of the world before the world transform).
    qreal FontEmInPageUnits(const TGPFont* font) const;

    // For the other parts of the drawing layer.
    QPainter* Painter() const { return m_painter; }
    // World to device as drawing uses it (with GDI+'s pixel offset; pixel centres at integers
    // unless the offset mode is half).
    QTransform WorldToDevice() const;
    // World to device for clip and pictures: no pixel offset.
    QTransform WorldToDeviceExact() const;
    // Device pixels per page unit for a unit at a resolution (UnitDisplay is 1/100 inch on printers).
    static qreal DevicePixelsPerUnit(Unit unit, qreal dpi, bool printer);
    QRect DeviceBounds() const { return m_deviceBounds; }
    // Fills an area given in device coordinates with the brush, under clip and settings.
    void FillDeviceArea(const TGPBrush& brush, const QPainterPath& deviceArea);
    // The pen as this graphics draws it where it is thinner than a device pixel: a pixel wide, as
    // GDI+ draws it, its dashes and gaps the lengths its own width gives them; and each band of a
    // compound pen at least a pixel wide about its middle. Null where the pen is drawn as it is.
    std::unique_ptr<TGPPen> PenAsDrawn(const TGPPen& pen) const;

private:
    struct State {
        Unit PageUnit = UnitDisplay;
        REAL PageScale = 1.0f;
        QTransform World;
        bool ClipInfinite = true;
        QPainterPath Clip; // device coordinates
        // An intricate clip paints through a layer: Clip = the mask's area within ClipExtra.
        std::shared_ptr<const TClipMask> ClipMask;
        bool ClipExtraInfinite = true;
        QPainterPath ClipExtra;
        SmoothingMode Smoothing = SmoothingModeDefault;
        PixelOffsetMode PixelOffset = PixelOffsetModeDefault;
        InterpolationMode Interpolation = InterpolationModeDefault;
        CompositingQuality Quality = CompositingQualityDefault;
        TextRenderingHint TextHint = TextRenderingHintSystemDefault;
        QPoint RenderingOrigin;
    };

    void InitDevice(QPaintDevice* device);
    QTransform PageTransform() const;
    Status Fail(Status s) { return m_lastStatus = s; }
    bool CanPaint();
    void PrepareRenderSettings(const TGPBrush* brush = nullptr);
    void ApplyClipToPainter();
    // Starts, keeps or ends the clip layer as the state's mask asks.
    void SyncClipLayer();
    void SetClipMask(CombineMode mode, const QPainterPath& area, bool infinite);
    Status CombineClip(const QPainterPath& deviceArea, bool infinite, CombineMode mode);
    Status StrokeFigures(const TGPPen* pen, const TGPGraphicsPath& path);
    Status FillFigures(const TGPBrush* brush, const TGPGraphicsPath& path);
    Status DrawImageMapped(const TGPImage* image, const QRectF& sourceRect, const QTransform& sourceToWorld,
        const TGPImageAttributesBase* attributes);

    std::unique_ptr<QPainter> m_ownedPainter;
    QPainter* m_painter = nullptr; // the device's painter, or the clip layer's
    QPainter* m_devicePainter = nullptr;
    std::unique_ptr<TClipLayer> m_clipLayer;
    qreal m_dpiX = 96;
    qreal m_dpiY = 96;
    bool m_printer = false;
    QRect m_deviceBounds;
    QPoint m_deviceOrigin;
    State m_state;
    std::vector<std::pair<GraphicsState, State>> m_saved;
    GraphicsState m_nextStateId = 1;
    Status m_lastStatus = Ok;
};

// Saves the graphics state and restores it when it goes out of scope, also on failure.
class TGPStateGuard {
public:
    explicit TGPStateGuard(TGPGraphics& graphics)
        : m_graphics(graphics)
        , m_state(graphics.Save())
    {
    }
    ~TGPStateGuard() { m_graphics.Restore(m_state); }
    TGPStateGuard(const TGPStateGuard&) = delete;
    TGPStateGuard& operator=(const TGPStateGuard&) = delete;

private:
    TGPGraphics& m_graphics;
    GraphicsState m_state;
};
