#pragma once
// Metafile images: EMF and WMF (plain or placeable) kept as their bytes and played record by
// record through the drawing layer whenever they are drawn. The image's pixel size is the
// picture frame at the metafile's own resolution, as GDI+ reports it.

#include "platform/gdiplus/emf_player.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/wmf_player.h"

#include <QByteArray>
#include <QPainterPath>
#include <QString>

#include <memory>

enum MetafileType {
    MetafileTypeInvalid = 0,
    MetafileTypeWmf = 1,
    MetafileTypeWmfPlaceable = 2,
    MetafileTypeEmf = 3,
    MetafileTypeEmfPlusOnly = 4,
    MetafileTypeEmfPlusDual = 5
};

struct TGPMetafileHeader {
    MetafileType Type = MetafileTypeInvalid;
    uint32_t Size = 0; // bytes
    REAL DpiX = 96;
    REAL DpiY = 96;
    // EMF: the bounds in device pixels; WMF: the box in logical units.
    TGPRect Bounds;
    // EMF only: the picture frame in 0.01 mm.
    TGPRect Frame;
    bool IsWmf() const { return Type == MetafileTypeWmf || Type == MetafileTypeWmfPlaceable; }
};

class TGPMetafile : public TGPImage {
public:
    // Reads the bytes of an EMF or WMF. Never null: malformed data gives a metafile of size 0
    // whose status is an error and whose ErrorText() says why.
    static std::unique_ptr<TGPMetafile> FromBytes(const QByteArray& data);
    // True when the bytes start like an EMF, a placeable WMF or a plain WMF.
    static bool IsMetafileData(const QByteArray& data);

    TGPImage* Clone() const override { return new TGPMetafile(*this); }
    ImageType GetType() const override { return ImageTypeMetafile; }
    uint32_t GetWidth() const override { return m_width; }
    uint32_t GetHeight() const override { return m_height; }
    PixelFormat GetPixelFormat() const override { return PixelFormat32bppRGB; }
    REAL GetHorizontalResolution() const override { return m_header.DpiX; }
    REAL GetVerticalResolution() const override { return m_header.DpiY; }

    Status RotateFlip(RotateFlipType) override { return SetStatus(NotImplemented); }
    TGPImage* GetThumbnailImage(uint32_t width, uint32_t height) const override;
    Status DrawOn(QPainter& painter, const QRectF& sourceRect, const QTransform& sourceToDevice,
        const TGPImageDrawContext& context) const override;

    Status GetMetafileHeader(TGPMetafileHeader* header) const;
    bool IsValid() const { return m_header.Type != MetafileTypeInvalid; }
    QString ErrorText() const { return m_error; }
    // The bytes as read, to be stored again unchanged.
    QByteArray Data() const { return m_data.left(m_size); }

private:
    TGPMetafile() = default;
    TGPMetafile(const TGPMetafile&) = default;
    bool Load(const QByteArray& data);
    bool LoadEmf();
    bool LoadWmf();
    // Metafile device units to the image's pixels.
    QTransform DeviceToImage() const;
    void PlayInto(QPainter& painter, const QTransform& deviceToTarget, const QPainterPath& clip) const;

    QByteArray m_data; // the bytes plus zero padding for the record checks
    qsizetype m_size = 0;
    TGPMetafileHeader m_header;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    QRectF m_frameDevice; // EMF: the frame in device units
    QString m_error;
    metafile::TEmfHeader m_emf;
    metafile::TWmfHeader m_wmf;
};
