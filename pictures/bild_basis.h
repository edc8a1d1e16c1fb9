#pragma once
// The picture as a field, a fill or a frame uses it: a counted reference to a pooled blob (or,
// for a private picture, a blob of its own) plus how to show it: source, fit mode, crop,
// colour settings, transparency, effect, opacity, vignette, border and what to show when the
// picture is missing. It renders through the render cache, draws into a rectangle and is one
// record of the value stream.

#include "base/colors.h"
#include "pictures/render_cache.h"
#include "platform/gdiplus/gp_types.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class TGPBitmap;
class TGPGraphics;
class TReader;
class TWriter;

// Fit modes.
enum TBildFormat : uint8_t {
    bildOriginal = 0, // 5 layout units per picture pixel, cut to the target
    bildHoehe = 1, // fills the height
    bildBreite = 2, // fills the width
    bildOptimal = 3, // as large as fits
    bildKomplett = 4, // covers the whole target
};

// Where the picture lies in a target and which part of it is drawn there.
struct TBildPlacement {
    TGPRectF Ziel; // in the target's units
    TGPRectF Teil; // in picture pixels
    bool BreiteBegrenzt = false; // the width limited the fitted picture
};

// The placement for a picture of w x h pixels; with w or h 0 the whole target and no part.
TBildPlacement PlaceBild(const TGPRectF& target, REAL w, REAL h, int mode, bool allowStrips, bool streifen,
    int streifenNr, int hAlign, int vAlign);

// The folder pictures are taken from by default ("/" at the end); the program sets it at start.
QString UserPictureFolder();
void SetUserPictureFolder(const QString& folder);

class TBildBasis : public TImageInfo {
public:
    // A private picture holds its data itself and writes it in full.
    explicit TBildBasis(bool privat = false);
    ~TBildBasis() override;
    TBildBasis(const TBildBasis&) = delete;
    TBildBasis& operator=(const TBildBasis&) = delete;

    virtual bool ReloadPicture(bool flag);
    // `version` is the minor document version of the data.
    virtual void ReadFromReader(TReader& reader, int version, bool withVignette);
    virtual void WriteToWriter(TWriter& writer, bool withVignette);
    virtual void Assign(const TBildBasis& source);
    virtual void Clear();
    virtual QString GetFileName() const { return DateiName; }

    bool IsEmpty() const { return !Bild; }
    bool IsPrivat() const { return m_privat; }
    // The pool of the document the picture belongs to: set when it is read (the reading
    // document's), assigned from another picture (that one's) or placed by its owner. A picture
    // of no document yet pools in the program's.
    void BelongTo(TMemBilder* pool) { m_pool = pool; }
    TMemBilder* Pool() const { return m_pool; }
    QString GetFullFileName() const;
    // Forgets folder and file name (templates keep no paths of the author's machine).
    void ClearSourceNames();

    void SetDeckung(int percent);
    void SetTransparenz(int percent);

    // Taking a picture; each ends with UpdateBitmap.
    bool SetFromFile(const QString& fileName);
    bool SetFromStream(const QByteArray& data);
    bool SetFromGPBitmap(const QImage& image);
    // Takes the file (one that is no picture raises EPictureLoad and leaves the picture as it
    // was); a PNG or JPEG photo decodes on a worker thread meanwhile.
    void LoadFromFile(const QString& fileName);
    // A clipboard picture, "(über Zwischenablage)".
    void LoadFromBitmap(const QImage& bitmap);
    bool ReloadFromFile();

    void UpdateBitmap();
    void InvalidateBitmap();
    bool RefreshRenderedImage();
    void SelectBitmap(bool withVignette);
    // Starts decoding the picture on a worker thread when drawing it next would decode it, so
    // that the pictures of a page decode side by side before it is painted.
    void StartDecodingForPainting();
    // The decoded picture without any setting; none without a blob.
    std::unique_ptr<TGPBitmap> GetOriginalBitmap() const;

    void Draw(TGPGraphics& graphics, const TGPRectF& rect, bool allowStrips, bool thumbnail);
    void DrawWithOptions(TGPGraphics& graphics, const TGPRectF& rect, bool allowStrips, bool thumbnail,
        REAL angle, int hAlign, int vAlign);
    // Sets Zielrechteck, Bildteil and BreiteBegrenzt.
    void DrawPicture(TGPGraphics& graphics, const TGPRectF& rect, bool allowStrips, bool thumbnail,
        int hAlign, int vAlign);
    TGPRectF GetDrawRect(const TGPRectF& target);

    // The vignette on a 32-bit ARGB picture in place.
    void ApplyVignette(QImage& bitmap) const;

    uint8_t BildFormat = bildOptimal;
    bool Streifen = false;
    int StreifenNr = 0;
    bool Vignette = false;
    uint8_t VignetteRand = 0; // 0 white, 1 black, 2 VignetteFarbe, 3 the background
    ARGB VignetteFarbe = 0xFFFF0000;
    int VignetteWert = 5;
    uint8_t VignettenForm = 17; // a blend kind; 17 the ellipse
    uint8_t Deckung = 0;
    uint8_t Transparenz = 0;
    uint32_t DeckungGrau = 0;
    uint32_t TransparenzGrau = 0;
    float VerlBreite = 0.25f;
    float VerlHorz = 0.25f;
    float VerlVert = 0.25f;
    bool VerlAnders = true;
    bool Rahmen = false;
    float RahmenDicke = 0;
    TColor RahmenFarbe = 0;
    bool Fuellen = false;
    TColor FuellFarbe = 0;
    TGPRectF Bildteil;
    TGPRectF Zielrechteck;
    bool BreiteBegrenzt = false;
    uint8_t Quelle = 0; // 0 file, 1 another program, 3 mail-merge data, 4 picture collection
    QString Ordner;
    QString DateiName;
    bool Gespeichert = true;
    TMemImage* Gerendert = nullptr;
    std::unique_ptr<TGPBitmap> VignettenBild;

private:
    void ReleasePicture();
    // Takes another picture's blob: shared when both pool in the same pool, else copied (into
    // this picture's pool, or its own for a private picture).
    void TakeBlob(const TBildBasis& source);
    // The pool new pictures go to.
    TMemBilder& PoolForNew() const;
    void TakeNewBlob(TMemBildRef blob);
    // Pools the file's bytes and takes them; the decoded picture's size. Raises EPictureLoad.
    QSize TakeFileBytes(const QString& fileName);
    void AcquireEntry();
    void ReadBlobPart(TReader& reader, int version);
    void WriteBlobPart(TWriter& writer);
    void ReadVignette(TReader& reader, int version);
    // The picture's size in picture pixels for placing it; empty when there is no picture to
    // draw. Selects the bitmap it comes from, except for a metafile, which tells its size
    // without being rasterised.
    QSizeF SelectForPlacement(bool withVignette);
    // The vignetted copy of the rendered bitmap, made anew when that bitmap changed.
    TGPBitmap* VignettedBitmap(const TGPBitmap& rendered);
    // A metafile's raster for the size the placed part is shown at on the graphics' device, and
    // the placed part in the raster's pixels.
    TGPBitmap* SelectShownRaster(const TGPGraphics& graphics, const TGPRectF& target, TGPRectF& part);
    // The picture to draw: the bitmap, a preview placeholder or the missing picture; none to
    // draw nothing. `missing` tells the missing-picture case.
    const TGPBitmap* PictureToDraw(
        const TGPGraphics& graphics, const TGPRectF& rect, bool thumbnail, bool& missing);
    void DrawBorder(TGPGraphics& graphics, const TGPRectF& rect) const;
    // Whether the rendered bitmap is the decoded file unchanged (no colour work, no effect).
    bool RendersFileUnchanged() const;
    // On a PDF job that takes file bytes, an unchanged picture goes in as its file (see
    // base/pdf_photos.h); false where it must be drawn as pixels.
    bool DrawAsFileBytes(TGPGraphics& graphics, const TGPBitmap& picture, const TGPRectF& target);

    bool m_privat;
    TMemBilder* m_pool = nullptr;
    qint64 m_vignetteSource = 0; // the cache key of the bitmap VignettenBild was made from
};

// A plain picture object; old area and fill readers make one to read an old record.
class TBild : public TBildBasis {
public:
    using TBildBasis::TBildBasis;
};
