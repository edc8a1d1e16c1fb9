#pragma once
// The program-wide render cache: a picture is drawn from its decoded bytes after crop, colour
// adjustments, contrast, effect, opacity and colour keying. The settings a rendering depends
// on form TImageInfo; picture objects with the same blob and the same settings share one
// rendered entry, which renders on first use and lives while anyone uses it.

#include "pictures/mem_bilder.h"
#include "platform/gdiplus/gp_types.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TGPBitmap;
class TGPImage;

// Crop rectangle in picture pixels, as stored.
struct TBildRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TBildRect&) const = default;
};

class TImageInfo {
public:
    virtual ~TImageInfo() = default;

    // Every setting but the blob and the bitmap.
    void AssignSettings(const TImageInfo& source);

    TMemBildRef Bild;
    bool Transparent = false;
    bool TransAuto = true;
    ARGB TransFarbe = 0xFFFFFFFF;
    int Schwelle = 4;
    bool Graustufen = false;
    int Rot = 0;
    int Gruen = 0;
    int Blau = 0;
    int Kontrast = 0;
    int Helligkeit = 0;
    int Saettigung = 256;
    int Deckungsgrad = 255;
    uint8_t Effekt = 0;
    int EffektStaerke = 50;
    bool Komplett = true;
    TBildRect Ausschnitt;
    // The bitmap to draw, owned by the cache entry or the picture; valid from SelectBitmap until
    // the next change of a user of the same entry (for a metafile: until it is drawn at another
    // size).
    TGPBitmap* Bitmap = nullptr;
};

// The order of the cache: negative, 0 or positive.
int CompareImageInfos(const TImageInfo& a, const TImageInfo& b);

class TMemImage : public TImageInfo {
public:
    explicit TMemImage(const TImageInfo& settings); // use count 1, no bitmap
    ~TMemImage() override;

    int AddRef() { return ++UseCount; }
    // At 0 the entry leaves the cache and is freed: the caller must not touch it afterwards.
    int Release();
    void FreeBitmap();
    // (Re)builds the bitmap from the blob; none without a blob or for bytes that cannot be decoded.
    // A metafile's bitmap has its full size (see PictureSize).
    void Render();

    // A metafile that is drawn from a raster of the size it is shown at.
    bool IsMetafile();
    // The size of the rendered picture in picture pixels, the units of crops and placements: the
    // bitmap's size; for a metafile the size of its part at full size, told without rasterising.
    // Renders other pictures when they are not rendered yet. Empty without a picture.
    QSize PictureSize();
    // Metafiles: Bitmap becomes a raster of about `scale` raster pixels per picture pixel, at most
    // the full size. A raster of 1 to 2 times that scale is reused, else one is made at the next
    // step of a factor of sqrt(2); the rasters of the two sizes used last are kept.
    void RenderShown(double scale);

    int UseCount = 1;

private:
    struct TShownRaster {
        double Scale = 0; // raster pixels per picture pixel
        std::unique_ptr<TGPBitmap> Bitmap;
    };
    // The parsed metafile and its full size; none for other pictures.
    const TGPImage* Metafile();
    QRect MetafilePart();
    // Bitmap becomes a kept raster of a scale in [low, high), or one made at `make`.
    void SelectRaster(double low, double high, double make);
    std::unique_ptr<TGPBitmap> RasteriseShown(double scale);

    std::unique_ptr<TGPBitmap> m_rendered;
    bool m_metafileParsed = false;
    std::unique_ptr<TGPImage> m_metafile;
    QSize m_metafileSize;
    TShownRaster m_shown[2]; // the one used last first
};

class TMemImages {
public:
    TMemImages() = default;
    ~TMemImages();
    TMemImages(const TMemImages&) = delete;
    TMemImages& operator=(const TMemImages&) = delete;

    // The entry for the settings, shared with others of equal settings; not rendered yet.
    TMemImage* Acquire(const TImageInfo& settings);
    int GetCount() const;

private:
    friend class TMemImage;
    int Release(TMemImage* entry);
    std::vector<TMemImage*>::iterator LowerBound(const TImageInfo& key);

    // Entries of pictures painted on any thread: the list and the use counts are guarded by
    // the mutex; an entry's bitmap is (re)rendered by the thread that paints its picture.
    mutable std::mutex m_mutex;
    std::vector<TMemImage*> m_entries; // owned, sorted by CompareImageInfos
};

TMemImages& MemImages();

// The rendering steps on a decoded picture, shared with the picture dialog's previews. A source
// of `pixelScale` pixels per picture pixel (a metafile's raster) gets effects of lengths scaled
// alike, so that it looks as the picture at its full size does.
QImage RenderImage(const QImage& source, const TImageInfo& settings, double pixelScale = 1);
// The part of a picture of the size that the settings' crop leaves, as rendering cuts it.
QRect CroppedPart(const TImageInfo& settings, const QSize& size);
// The parameter the effect of the code gets for a strength in percent.
int PictureEffectParameter(int code, int strength);
// The effect (low seven bits of the code) on a 32-bit ARGB picture in place.
void ApplyPictureEffect(int code, QImage& bitmap, int strength, double pixelScale = 1);
// The colour range keyed out: from key - tolerance to key + tolerance per channel, opaque.
void GetTransparentKeyRange(ARGB key, int tolerance, ARGB& low, ARGB& high);
