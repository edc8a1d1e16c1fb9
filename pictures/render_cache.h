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
    // the next change of a user of the same entry.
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
    void Render();

    int UseCount = 1;

private:
    std::unique_ptr<TGPBitmap> m_rendered;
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

// The rendering steps on a decoded picture, shared with the picture dialog's previews.
QImage RenderImage(const QImage& source, const TImageInfo& settings);
// The parameter the effect of the code gets for a strength in percent.
int PictureEffectParameter(int code, int strength);
// The effect (low seven bits of the code) on a 32-bit ARGB picture in place.
void ApplyPictureEffect(int code, QImage& bitmap, int strength);
// The colour range keyed out: from key - tolerance to key + tolerance per channel, opaque.
void GetTransparentKeyRange(ARGB key, int tolerance, ARGB& low, ARGB& high);
