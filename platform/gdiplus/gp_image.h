#pragma once
// Images. TGPImage is the base the graphics object draws through a virtual, so that images
// that render themselves (metafiles) plug in; TGPBitmap holds pixels in a QImage whose memory
// layout matches the GDI+ pixel format (32-bit ARGB is B, G, R, A in memory).

#include "platform/gdiplus/gp_types.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <utility>

class QPainter;

struct BitmapData {
    uint32_t Width = 0;
    uint32_t Height = 0;
    int32_t Stride = 0;
    ::PixelFormat PixelFormat = PixelFormatUndefined;
    void* Scan0 = nullptr;
    uintptr_t Reserved = 0;
};

// Colour adjustments applied to an image's pixels while it is drawn (image attributes).
class TGPImageAttributesBase {
public:
    virtual ~TGPImageAttributesBase() = default;
    // Returns the adjusted copy of a 32-bit ARGB picture.
    virtual QImage Apply(const QImage& argb) const = 0;
};

// What the graphics object hands an image to draw.
struct TGPImageDrawContext {
    InterpolationMode Interpolation = InterpolationModeDefault;
    const TGPImageAttributesBase* Attributes = nullptr;
};

class TGPImage {
public:
    virtual ~TGPImage() = default;
    virtual TGPImage* Clone() const = 0;
    virtual ImageType GetType() const = 0;

    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual PixelFormat GetPixelFormat() const = 0;
    virtual REAL GetHorizontalResolution() const = 0;
    virtual REAL GetVerticalResolution() const = 0;

    virtual Status RotateFlip(RotateFlipType type) = 0;
    // A new image of the given size showing the whole picture (caller owns it).
    virtual TGPImage* GetThumbnailImage(uint32_t width, uint32_t height) const = 0;

    // Draws the part sourceRect (in the image's own pixel coordinates) so that sourceToDevice
    // maps it onto the device. The painter carries the clip; its transform may be changed.
    virtual Status DrawOn(QPainter& painter, const QRectF& sourceRect, const QTransform& sourceToDevice,
        const TGPImageDrawContext& context) const = 0;

    Status GetLastStatus() const { return std::exchange(m_lastStatus, Ok); }

protected:
    TGPImage() = default;
    TGPImage(const TGPImage&) = default;
    Status SetStatus(Status s) const { return m_lastStatus = s; }

private:
    mutable Status m_lastStatus = Ok;
};

class TGPBitmap : public TGPImage {
public:
    // Largest bitmap made or decoded, in pixels; beyond it the bitmap stays empty with OutOfMemory.
    static constexpr int64_t kMaxPixels = 120'000'000;

    TGPBitmap(int width, int height, PixelFormat format = PixelFormat32bppARGB);
    explicit TGPBitmap(const QImage& image);
    explicit TGPBitmap(const QString& fileName);
    ~TGPBitmap() override;

    TGPImage* Clone() const override { return new TGPBitmap(*this); }
    ImageType GetType() const override { return ImageTypeBitmap; }

    uint32_t GetWidth() const override { return uint32_t(m_image.width()); }
    uint32_t GetHeight() const override { return uint32_t(m_image.height()); }
    PixelFormat GetPixelFormat() const override { return m_format; }
    REAL GetHorizontalResolution() const override { return m_dpiX; }
    REAL GetVerticalResolution() const override { return m_dpiY; }
    Status SetResolution(REAL dpiX, REAL dpiY);

    Status RotateFlip(RotateFlipType type) override;
    TGPImage* GetThumbnailImage(uint32_t width, uint32_t height) const override;
    Status DrawOn(QPainter& painter, const QRectF& sourceRect, const QTransform& sourceToDevice,
        const TGPImageDrawContext& context) const override;

    Status GetPixel(int x, int y, ARGB* color) const;
    Status SetPixel(int x, int y, ARGB color);
    Status LockBits(const TGPRect* rect, uint32_t flags, PixelFormat format, BitmapData* lockedData);
    Status UnlockBits(BitmapData* lockedData);

    // Direct access for the drawing layer; empty when the bitmap failed.
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

private:
    TGPBitmap(const TGPBitmap& other);
    void TakeImage(QImage image);

    QImage m_image;
    PixelFormat m_format = PixelFormat32bppARGB;
    REAL m_dpiX = 96;
    REAL m_dpiY = 96;

    struct Lock;
    std::unique_ptr<Lock> m_lock;
};

// The QImage format that stores a GDI+ pixel format byte for byte (Invalid when none does).
QImage::Format QImageFormatOf(PixelFormat format);
PixelFormat PixelFormatOf(QImage::Format format);
