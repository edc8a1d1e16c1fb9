#include "pictures/bild_basis.h"

#include "platform/filer/finite_values.h"

#include "base/data_folders.h"
#include "base/debug_log.h"
#include "base/file_services.h"
#include "base/image_loaders.h"
#include "base/pdf_photos.h"
#include "base/pixel_operations.h"
#include "base/program_state.h"
#include "pictures/busy_cursor.h"
#include "pictures/picture_placeholders.h"
#include "pictures/vignette_mask.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_pen.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// The share of a vignette read as not finite: a new picture's.
constexpr double kDefaultVignetteShare = 0.25;

QString PictureFolder;

bool ShortOfMemory()
{
    static const bool lowTotal = GetTotalPhysMemoryMB() <= 512;
    return lowTotal || GetAvailPhysMemoryMB() <= 128;
}

ARGB Opaque(uint32_t rgb)
{
    return 0xFF000000u | (rgb & 0xFFFFFFu);
}

TGPRectF Aligned(const TGPRectF& outer, REAL width, REAL height, int hAlign, int vAlign)
{
    const auto offset
        = [](REAL space, int align) { return align == 1 ? space / 2 : (align == 2 ? space : 0); };
    return TGPRectF(outer.X + offset(outer.Width - width, hAlign),
        outer.Y + offset(outer.Height - height, vAlign), width, height);
}

// Mode 0: 5 layout units per pixel; each direction that does not fit is cut on both sides.
TBildPlacement PlaceOriginal(const TGPRectF& t, REAL w, REAL h, int hAlign, int vAlign)
{
    TBildPlacement p;
    const double pw = 5.0 * w, ph = 5.0 * h;
    p.BreiteBegrenzt = double(t.Width) / t.Height < double(w) / h;
    const double dx = (t.Width - pw) / 2, dy = (t.Height - ph) / 2;
    const double drawnW = dx >= 0 ? pw : t.Width, drawnH = dy >= 0 ? ph : t.Height;
    const double cutX = dx >= 0 ? 0 : -dx, cutY = dy >= 0 ? 0 : -dy;
    p.Ziel = Aligned(t, REAL(drawnW), REAL(drawnH), hAlign, vAlign);
    p.Teil = TGPRectF(REAL(cutX / 5), REAL(cutY / 5), REAL(drawnW / 5), REAL(drawnH / 5));
    return p;
}

} // namespace

TBildPlacement PlaceBild(const TGPRectF& target, REAL w, REAL h, int mode, bool allowStrips, bool streifen,
    int streifenNr, int hAlign, int vAlign)
{
    TBildPlacement p;
    p.Ziel = target;
    if (w <= 0 || h <= 0 || target.Width <= 0 || target.Height <= 0)
        return p;
    if (mode == bildOriginal)
        return PlaceOriginal(target, w, h, hAlign, vAlign);
    const double W = target.Width, H = target.Height;
    const double C = W / H, D = double(w) / h;
    double fittedW = 0, fittedH = 0;
    int actsAs = mode;
    if (C >= D) {
        fittedW = H * D;
        fittedH = H;
        if (mode == bildKomplett)
            actsAs = bildBreite;
    } else {
        fittedW = W;
        fittedH = W / D;
        p.BreiteBegrenzt = true;
        if (mode == bildKomplett)
            actsAs = bildHoehe;
    }
    if (actsAs == bildHoehe && allowStrips && streifen) {
        p.Teil = TGPRectF(REAL((streifenNr - 1) * h * C), 0, REAL(h * C), h);
    } else if (actsAs == bildHoehe && fittedH != H) {
        p.Teil = TGPRectF(REAL((w - h * C) / 2), 0, REAL(h * C), h);
    } else if (actsAs == bildBreite && fittedW != W) {
        p.Teil = TGPRectF(0, REAL((h - w / C) / 2), w, REAL(w / C));
    } else {
        p.Teil = TGPRectF(0, 0, w, h);
        p.Ziel = Aligned(target, REAL(fittedW), REAL(fittedH), hAlign, vAlign);
    }
    return p;
}

QString UserPictureFolder()
{
    if (PictureFolder.isEmpty())
        PictureFolder = GetUserDataFolder() + QStringLiteral("Bilder/");
    return PictureFolder;
}

void SetUserPictureFolder(const QString& folder)
{
    PictureFolder = folder;
}

// --- Life cycle -------------------------------------------------------------------------------

TBildBasis::TBildBasis(bool privat)
    : m_privat(privat)
{
}

TBildBasis::~TBildBasis()
{
    ReleasePicture();
}

void TBildBasis::ReleasePicture()
{
    VignettenBild.reset();
    Bitmap = nullptr;
    if (Gerendert)
        Gerendert->Release();
    Gerendert = nullptr;
    if (Bild)
        Bild->Release();
    Bild.reset();
}

void TBildBasis::Clear()
{
    Ordner.clear();
    DateiName.clear();
    BildFormat = bildOptimal;
    ReleasePicture();
    Streifen = false;
    StreifenNr = 0;
    Rahmen = false;
    RahmenDicke = 10;
    RahmenFarbe = 0;
    Fuellen = false;
    FuellFarbe = 0xFFFFFF;
    Komplett = true;
    Transparent = false;
    TransAuto = true;
    TransFarbe = 0xFFFFFFFF;
    Schwelle = 4;
    Zielrechteck = TGPRectF();
    Graustufen = false;
    Rot = Gruen = Blau = Kontrast = Helligkeit = 0;
    Saettigung = 256;
    Deckungsgrad = 255;
    Vignette = false;
    VignetteRand = 0;
    VignetteFarbe = 0xFFFF0000;
    VignetteWert = 5;
    VignettenForm = 17;
    VerlBreite = VerlHorz = VerlVert = 0.25f;
    VerlAnders = true;
    SetDeckung(100);
    SetTransparenz(100);
}

void TBildBasis::SetDeckung(int percent)
{
    Deckung = uint8_t(std::clamp(percent, 0, 100));
    DeckungGrau = uint32_t(((100 - Deckung) * 255 / 100) & 0xFF) * 0x010101u;
}

void TBildBasis::SetTransparenz(int percent)
{
    Transparenz = uint8_t(std::clamp(percent, 0, 100));
    TransparenzGrau = uint32_t((Transparenz * 255 / 100) & 0xFF) * 0x010101u;
}

TMemBilder& TBildBasis::PoolForNew() const
{
    return m_pool ? *m_pool : MemBilder();
}

void TBildBasis::TakeBlob(const TBildBasis& source)
{
    const TMemBildRef& blob = source.Bild;
    if (!blob)
        return;
    if (!m_privat && blob->Pooled && &source.PoolForNew() == &PoolForNew()) {
        blob->AddRef();
        Bild = blob;
        return;
    }
    const QByteArray bytes = blob->Bytes();
    if (bytes.isEmpty())
        return;
    Bild = m_privat ? TMemBild::CreateFromStream(bytes) : PoolForNew().AddStream(bytes);
}

void TBildBasis::TakeNewBlob(TMemBildRef blob)
{
    ReleasePicture();
    Bild = std::move(blob);
    AcquireEntry();
}

void TBildBasis::AcquireEntry()
{
    if (Bild && !Gerendert)
        Gerendert = MemImages().Acquire(*this);
}

void TBildBasis::Assign(const TBildBasis& source)
{
    if (&source == this)
        return;
    AssignSettings(source);
    Quelle = source.Quelle;
    Ordner = source.Ordner;
    DateiName = source.DateiName;
    BildFormat = source.BildFormat;
    Streifen = source.Streifen;
    StreifenNr = source.StreifenNr;
    Vignette = source.Vignette;
    VignetteRand = source.VignetteRand;
    VignetteFarbe = source.VignetteFarbe;
    VignetteWert = source.VignetteWert;
    VignettenForm = source.VignettenForm;
    Deckung = source.Deckung;
    Transparenz = source.Transparenz;
    DeckungGrau = source.DeckungGrau;
    TransparenzGrau = source.TransparenzGrau;
    VerlBreite = source.VerlBreite;
    VerlHorz = source.VerlHorz;
    VerlVert = source.VerlVert;
    VerlAnders = source.VerlAnders;
    Rahmen = source.Rahmen;
    RahmenDicke = source.RahmenDicke;
    RahmenFarbe = source.RahmenFarbe;
    Fuellen = source.Fuellen;
    FuellFarbe = source.FuellFarbe;
    BreiteBegrenzt = source.BreiteBegrenzt;

    if (!m_pool)
        m_pool = source.m_pool;
    if (Bild && Bild == source.Bild) {
        RefreshRenderedImage();
    } else {
        ReleasePicture();
        TakeBlob(source);
        AcquireEntry();
    }
    VignettenBild.reset();
    Bitmap = nullptr;
    if (source.VignettenBild && Bild == source.Bild) {
        VignettenBild.reset(static_cast<TGPBitmap*>(source.VignettenBild->Clone()));
        m_vignetteSource = source.m_vignetteSource;
    }
}

QString TBildBasis::GetFullFileName() const
{
    QString folder = Ordner.isEmpty() ? UserPictureFolder() : ToSlashPath(Ordner);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + ToSlashPath(DateiName);
}

void TBildBasis::ClearSourceNames()
{
    Ordner.clear();
    DateiName.clear();
}

// --- Taking a picture -------------------------------------------------------------------------

bool TBildBasis::SetFromFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    TBusyCursor busy;
    TakeFileBytes(fileName);
    return true;
}

QSize TBildBasis::TakeFileBytes(const QString& fileName)
{
    const TPictureFile picture = ReadPictureForPool(fileName); // raises before anything changes
    TakeNewBlob(m_privat ? TMemBild::CreateFromStream(picture.Bytes) : PoolForNew().AddStream(picture.Bytes));
    // A new blob: the render cache takes the picture decoded here, or decoded meanwhile on a
    // worker thread, instead of decoding it when it is first drawn.
    if (Bild && Bild->UseCount == 1) {
        if (!picture.Decoded.isNull())
            Bild->HandOverDecoded(picture.Decoded);
        else
            Bild->StartDecoding();
    }
    UpdateBitmap();
    return picture.Size;
}

bool TBildBasis::SetFromStream(const QByteArray& data)
{
    TBusyCursor busy;
    TakeNewBlob(data.isEmpty() ? nullptr
                               : (m_privat ? TMemBild::CreateFromStream(data) : PoolForNew().AddStream(data)));
    UpdateBitmap();
    return Bild != nullptr;
}

bool TBildBasis::SetFromGPBitmap(const QImage& image)
{
    TBusyCursor busy;
    TakeNewBlob(image.isNull()
            ? nullptr
            : (m_privat ? TMemBild::CreateFromBitmap(image) : PoolForNew().AddBitmap(image)));
    UpdateBitmap();
    return Bild != nullptr;
}

void TBildBasis::LoadFromFile(const QString& fileName)
{
    TBusyCursor busy;
    const QSize size = TakeFileBytes(fileName); // raises before anything changes
    const QFileInfo info(ToSlashPath(fileName));
    DateiName = info.fileName();
    Ordner = info.path() + QLatin1Char('/');
    if (Ordner.toLower() == UserPictureFolder().toLower())
        Ordner.clear();
    Ausschnitt = { 0, 0, size.width(), size.height() };
}

void TBildBasis::LoadFromBitmap(const QImage& bitmap)
{
    SetFromGPBitmap(bitmap);
    Ordner.clear();
    DateiName = QStringLiteral("(über Zwischenablage)");
    Ausschnitt = { 0, 0, bitmap.width(), bitmap.height() };
}

bool TBildBasis::ReloadPicture(bool flag)
{
    return flag || ReloadFromFile();
}

bool TBildBasis::ReloadFromFile()
{
    if (DateiName.isEmpty() || Quelle != 0)
        return false;
    try {
        return SetFromFile(GetFullFileName());
    } catch (const EPictureLoad&) {
        return false; // the picture stays empty and shows its placeholder
    }
}

// --- Rendering state --------------------------------------------------------------------------

void TBildBasis::UpdateBitmap()
{
    VignettenBild.reset();
    Bitmap = nullptr;
    if (Gerendert && CompareImageInfos(*Gerendert, *this) != 0)
        RefreshRenderedImage();
    AcquireEntry();
    if (Gerendert)
        Gerendert->FreeBitmap();
}

void TBildBasis::InvalidateBitmap()
{
    VignettenBild.reset();
    Bitmap = nullptr;
    if (Gerendert)
        Gerendert->FreeBitmap();
}

bool TBildBasis::RefreshRenderedImage()
{
    TMemImage* entry = Bild ? MemImages().Acquire(*this) : nullptr;
    TMemImage* old = Gerendert;
    Gerendert = entry;
    if (old)
        old->Release();
    if (entry != old) {
        VignettenBild.reset();
        Bitmap = nullptr;
    }
    return entry != old;
}

void TBildBasis::StartDecodingForPainting()
{
    if (!Bild || Bild->IsMetafile())
        return;
    AcquireEntry();
    if (!Gerendert->Bitmap)
        Bild->StartDecoding();
}

void TBildBasis::SelectBitmap(bool withVignette)
{
    Bitmap = nullptr;
    if (!Bild)
        return;
    AcquireEntry();
    // A metafile's entry may hold a raster of another size: this one is of the full size.
    if (!Gerendert->Bitmap || Gerendert->IsMetafile())
        Gerendert->Render();
    if (withVignette && Vignette && Gerendert->Bitmap)
        Bitmap = VignettedBitmap(*Gerendert->Bitmap);
    else
        Bitmap = Gerendert->Bitmap;
}

TGPBitmap* TBildBasis::VignettedBitmap(const TGPBitmap& rendered)
{
    // A metafile's rasters change with the size shown; other pictures render once per setting.
    const qint64 source = rendered.Image().cacheKey();
    if (!VignettenBild || (source != m_vignetteSource && Gerendert && Gerendert->IsMetafile())) {
        QImage copy = rendered.Image().convertToFormat(QImage::Format_ARGB32);
        ApplyVignette(copy);
        VignettenBild = std::make_unique<TGPBitmap>(copy);
        m_vignetteSource = source;
    }
    return VignettenBild.get();
}

QSizeF TBildBasis::SelectForPlacement(bool withVignette)
{
    if (Bild) {
        AcquireEntry();
        if (Gerendert->IsMetafile()) {
            Bitmap = nullptr;
            return QSizeF(Gerendert->PictureSize());
        }
    }
    SelectBitmap(withVignette);
    if (!Bitmap || Bitmap->GetWidth() == 0 || Bitmap->GetHeight() == 0)
        return {};
    return QSizeF(Bitmap->GetWidth(), Bitmap->GetHeight());
}

TGPBitmap* TBildBasis::SelectShownRaster(
    const TGPGraphics& graphics, const TGPRectF& target, TGPRectF& part)
{
    const QSize size = Gerendert ? Gerendert->PictureSize() : QSize();
    if (size.isEmpty() || !(Bildteil.Width > 0) || !(Bildteil.Height > 0))
        return nullptr;
    // Device pixels per picture pixel along each axis of the picture, turned or not.
    const QTransform toDevice = graphics.WorldToDeviceExact();
    const double alongX = std::hypot(toDevice.m11(), toDevice.m12()) * std::abs(target.Width) / Bildteil.Width;
    const double alongY = std::hypot(toDevice.m21(), toDevice.m22()) * std::abs(target.Height) / Bildteil.Height;
    const double scale = std::max(alongX, alongY);
    if (!(scale > 0)) // nothing to show, or a transform that is no number
        return nullptr;
    Gerendert->RenderShown(scale);
    TGPBitmap* raster = Gerendert->Bitmap;
    if (!raster)
        return nullptr;
    if (Vignette)
        raster = VignettedBitmap(*raster);
    Bitmap = raster;
    const REAL fx = REAL(raster->GetWidth()) / REAL(size.width()), fy = REAL(raster->GetHeight()) / REAL(size.height());
    part = TGPRectF(Bildteil.X * fx, Bildteil.Y * fy, Bildteil.Width * fx, Bildteil.Height * fy);
    return raster;
}

std::unique_ptr<TGPBitmap> TBildBasis::GetOriginalBitmap() const
{
    return Bild ? Bild->CreateGPBitmap() : nullptr;
}

// --- Drawing ----------------------------------------------------------------------------------

const TGPBitmap* TBildBasis::PictureToDraw(
    const TGPGraphics& graphics, const TGPRectF& rect, bool thumbnail, bool& missing)
{
    missing = false;
    if (Bitmap && Bitmap->GetWidth() > 0 && Bitmap->GetHeight() > 0)
        return Bitmap;
    if (PaintingPreviewBlock)
        return PreviewPlaceholder(rect.Width > rect.Height);
    if (!Gespeichert)
        return nullptr;
    missing = true;
    return MakeMissingPictureBitmap(rect, graphics.GetPageUnit() == UnitPixel, thumbnail);
}

void TBildBasis::DrawPicture(
    TGPGraphics& graphics, const TGPRectF& rect, bool allowStrips, bool thumbnail, int hAlign, int vAlign)
{
    const int mode = Streifen ? int(bildHoehe) : (thumbnail ? int(bildOptimal) : int(BildFormat));
    QSizeF size = SelectForPlacement(false);
    Zielrechteck = rect;
    if (size.isEmpty()) {
        bool missing = false;
        const TGPBitmap* picture = PictureToDraw(graphics, rect, thumbnail, missing);
        if (!picture)
            return;
        size = QSizeF(picture->GetWidth(), picture->GetHeight());
        if (missing) {
            // The missing-picture bitmap is made for the target and fills it.
            Bildteil = TGPRectF(0, 0, REAL(size.width()), REAL(size.height()));
            return;
        }
    }
    const TBildPlacement p = PlaceBild(rect, REAL(size.width()), REAL(size.height()), mode, allowStrips, Streifen,
        StreifenNr, hAlign, vAlign);
    Zielrechteck = p.Ziel;
    Bildteil = p.Teil;
    BreiteBegrenzt = p.BreiteBegrenzt;
}

TGPRectF TBildBasis::GetDrawRect(const TGPRectF& target)
{
    const QSizeF size = SelectForPlacement(false);
    if (size.isEmpty())
        return TGPRectF();
    const int mode = Streifen ? int(bildHoehe) : int(BildFormat);
    const TBildPlacement p = PlaceBild(
        target, REAL(size.width()), REAL(size.height()), mode, false, Streifen, StreifenNr, 1, 1);
    BreiteBegrenzt = p.BreiteBegrenzt;
    return p.Ziel;
}

void TBildBasis::Draw(TGPGraphics& graphics, const TGPRectF& rect, bool allowStrips, bool thumbnail)
{
    DrawWithOptions(graphics, rect, allowStrips, thumbnail, 0, 1, 1);
}

void TBildBasis::DrawBorder(TGPGraphics& graphics, const TGPRectF& rect) const
{
    const TGPPen pen(ColorToARGB(RahmenFarbe), RahmenDicke);
    const REAL half = RahmenDicke / 2;
    graphics.DrawRectangle(
        &pen, TGPRectF(rect.X + half, rect.Y + half, rect.Width - RahmenDicke, rect.Height - RahmenDicke));
}

void TBildBasis::DrawWithOptions(TGPGraphics& graphics, const TGPRectF& rect, bool allowStrips,
    bool thumbnail, REAL angle, int hAlign, int vAlign)
{
    // A metafile is placed by its size and rasterised below, for the size it is shown at.
    const bool placed = !SelectForPlacement(true).isEmpty();
    const bool metafile = placed && !Bitmap;
    bool missing = false;
    const TGPBitmap* picture = placed ? Bitmap : PictureToDraw(graphics, rect, thumbnail, missing);
    if (!picture && !metafile) {
        if (!Fuellen)
            return;
        const TGPSolidBrush fill(ColorToARGB(FuellFarbe));
        graphics.FillRectangle(&fill, rect);
        if (Rahmen)
            DrawBorder(graphics, rect);
        return;
    }
    const bool vignetted = Vignette && ((Gerendert && (Gerendert->Bitmap || metafile)) || PaintingPreviewBlock);
    DrawPicture(graphics, rect, allowStrips, thumbnail, hAlign, vAlign);
    const GraphicsState state = graphics.Save();
    if (angle != 0)
        graphics.RotateTransform(-angle, MatrixOrderPrepend);
    TGPRectF target = Zielrechteck;
    if (Rahmen)
        target = TGPRectF(target.X + RahmenDicke, target.Y + RahmenDicke, target.Width - 2 * RahmenDicke,
            target.Height - 2 * RahmenDicke);
    if (vignetted && VignetteRand < 3) {
        const ARGB under = VignetteRand == 0 ? 0xFFFFFFFF : (VignetteRand == 1 ? 0xFF000000 : VignetteFarbe);
        const TGPSolidBrush brush(under);
        graphics.FillRectangle(&brush, target);
    }
    TGPRectF part = Bildteil;
    if (metafile)
        picture = SelectShownRaster(graphics, target, part);
    if (picture && (vignetted || metafile || !DrawAsFileBytes(graphics, *picture, target)))
        graphics.DrawImage(picture, target, part.X, part.Y, part.Width, part.Height, UnitPixel);
    if (Rahmen)
        DrawBorder(graphics, Zielrechteck);
    graphics.Restore(state);
    if (Vignette && ShortOfMemory())
        VignettenBild.reset();
}

bool TBildBasis::RendersFileUnchanged() const
{
    return !Transparent && !Graustufen && Effekt == 0 && Rot == 0 && Gruen == 0 && Blau == 0 && Kontrast == 0
        && Helligkeit == 0 && Saettigung == 256 && Deckungsgrad == 255;
}

bool TBildBasis::DrawAsFileBytes(TGPGraphics& graphics, const TGPBitmap& picture, const TGPRectF& target)
{
    // Only a PDF job of our own takes a stand-in: PdfPhotoStandIn knows its devices.
    QPainter* painter = graphics.Painter();
    if (!painter || !Bild
        || !Gerendert || &picture != Gerendert->Bitmap || !RendersFileUnchanged() || !(Bildteil.Width > 0)
        || !(Bildteil.Height > 0))
        return false;
    const QImage standIn
        = PdfPhotoStandIn(*painter, Bild.get(), [this] { return Bild->Bytes(); }, picture.Image());
    if (standIn.isNull())
        return false;
    // The stand-in stands for the whole picture; a part of it is cut out by a clip.
    const REAL sx = target.Width / Bildteil.Width, sy = target.Height / Bildteil.Height;
    const TGPRectF whole(target.X - Bildteil.X * sx, target.Y - Bildteil.Y * sy, REAL(picture.GetWidth()) * sx,
        REAL(picture.GetHeight()) * sy);
    const GraphicsState state = graphics.Save();
    if (Bildteil.X > 0 || Bildteil.Y > 0 || Bildteil.Width < REAL(picture.GetWidth())
        || Bildteil.Height < REAL(picture.GetHeight()))
        graphics.SetClip(target, CombineModeIntersect);
    QPainter* device = graphics.Painter();
    const bool wasLossless = device->testRenderHint(QPainter::LosslessImageRendering);
    device->setRenderHint(QPainter::LosslessImageRendering, true); // the stand-in is found by its pixels
    const TGPBitmap bitmap(standIn);
    graphics.DrawImage(&bitmap, whole);
    device->setRenderHint(QPainter::LosslessImageRendering, wasLossless);
    graphics.Restore(state);
    return true;
}

void TBildBasis::ApplyVignette(QImage& bitmap) const
{
    const int width = bitmap.width(), height = bitmap.height();
    if (width == 0 || height == 0)
        return;
    REAL horizontal = VerlHorz, vertical = VerlVert;
    if (!VerlAnders) {
        const REAL x = REAL(width) / REAL(height);
        if (x >= 1) {
            vertical = VerlBreite;
            horizontal = VerlBreite / x;
        } else {
            horizontal = VerlBreite;
            vertical = x * VerlBreite;
        }
    }
    TGPBitmap mask(width, height, PixelFormat32bppARGB);
    {
        TGPGraphics graphics(&mask);
        PaintVignetteMask(graphics, TGPRectF(0, 0, REAL(width), REAL(height)), Opaque(~TransparenzGrau),
            Opaque(~DeckungGrau), VignettenForm, 1 - horizontal, 1 - vertical);
    }
    ApplyMaskToAlpha(mask.Image(), bitmap);
}

// --- Value stream -----------------------------------------------------------------------------

void TBildBasis::ReadBlobPart(TReader& reader, int version)
{
    if (version < 20) {
        const int32_t length = reader.ReadInteger();
        if (length < 0)
            throw EReadError(QStringLiteral("Ungültige Bildgröße: %1 Bytes").arg(length));
        if (length == 0)
            return;
        WriteDebugLog(QStringLiteral("ImageSize: %1 MemSize: %2 MB").arg(length).arg(GetAvailPhysMemoryMB()));
        reader.CheckRemaining(length);
        const QByteArray bytes = reader.ReadBytes(length);
        Bild = m_privat ? TMemBild::CreateFromStream(bytes) : PicturesOf(reader).AddLegacyStream(bytes);
        return;
    }
    if (m_privat) {
        if (reader.ReadBoolean()) {
            Bild = TMemBild::CreateFromReader(reader);
            Bild->AddRef();
        }
    } else if (PastingFromClipboard) {
        Bild = PicturesOf(reader).ReadBlob(reader);
    } else {
        Bild = PicturesOf(reader).ReadReference(reader);
    }
}

void TBildBasis::WriteBlobPart(TWriter& writer)
{
    // A picture without a blob writes false in both forms, which reads back as no blob.
    if (m_privat || ClipboardCopyActive)
        TMemBild::WriteFullBlob(writer, Bild.get());
    else
        TMemBild::WriteReference(writer, Bild.get());
}

void TBildBasis::ReadVignette(TReader& reader, int version)
{
    Vignette = reader.ReadBoolean();
    const int rand = reader.ReadInteger();
    VignetteRand = uint8_t(rand >= 0 && rand <= 3 ? rand : 0);
    VignetteFarbe = version >= 13 ? ARGB(reader.ReadInt64()) : ColorToARGB(TColor(reader.ReadInteger()));
    VignetteWert = reader.ReadInteger();
    if (version >= 9) {
        const int form = reader.ReadInteger();
        VignettenForm = uint8_t(form >= 0 && form <= 30 ? form : 17);
        const int deckung = reader.ReadInteger();
        const int transparenz = reader.ReadInteger();
        if (version == 9) {
            DeckungGrau = uint32_t(deckung);
            TransparenzGrau = uint32_t(transparenz);
            Transparenz = uint8_t((TransparenzGrau & 0xFF) * 100 / 255);
            Deckung = uint8_t(100 - (DeckungGrau & 0xFF) * 100 / 255);
        } else {
            SetDeckung(deckung);
            SetTransparenz(transparenz);
        }
    }
    if (version >= 19) {
        VerlBreite = ReadFiniteLength(reader, kDefaultVignetteShare);
        VerlHorz = ReadFiniteLength(reader, kDefaultVignetteShare);
        VerlVert = ReadFiniteLength(reader, kDefaultVignetteShare);
        VerlAnders = reader.ReadBoolean();
    }
}

void TBildBasis::ReadFromReader(TReader& reader, int version, bool withVignette)
{
    ReleasePicture();
    m_pool = &PicturesOf(reader);
    if (version >= 26)
        Quelle = uint8_t(reader.ReadInteger());
    Gespeichert = version >= 8 ? reader.ReadBoolean() : false;
    if (Gespeichert)
        ReadBlobPart(reader, version);
    Ordner = reader.ReadString();
    DateiName = reader.ReadString();
    const int format = reader.ReadInteger();
    BildFormat = uint8_t(format >= 0 && format <= 4 ? format : int(bildOptimal));
    Streifen = reader.ReadBoolean();
    StreifenNr = reader.ReadInteger();
    Rahmen = reader.ReadBoolean();
    if (version >= 13) {
        RahmenDicke = ReadFiniteFloat(reader, 0, kMaxStoredLength, 0);
        RahmenFarbe = TColor(reader.ReadInt64());
        Fuellen = reader.ReadBoolean();
        FuellFarbe = TColor(reader.ReadInt64());
    } else {
        RahmenDicke = float(reader.ReadInteger());
        RahmenFarbe = TColor(reader.ReadInteger());
        Fuellen = reader.ReadBoolean();
        FuellFarbe = TColor(reader.ReadInteger());
    }
    if (version >= 3) {
        Komplett = reader.ReadBoolean();
        Ausschnitt.Left = reader.ReadInteger();
        Ausschnitt.Top = reader.ReadInteger();
        Ausschnitt.Right = reader.ReadInteger();
        Ausschnitt.Bottom = reader.ReadInteger();
        Transparent = reader.ReadBoolean();
        TransAuto = reader.ReadBoolean();
        if (version >= 17) {
            TransFarbe = ARGB(reader.ReadInt64());
            Schwelle = reader.ReadInteger();
        } else {
            TransFarbe = ColorToARGB(TColor(reader.ReadInteger()));
            Schwelle = 4;
        }
    } else {
        Komplett = true;
        Transparent = false;
        TransAuto = true;
        TransFarbe = 0xFF000000;
        Schwelle = 4;
    }
    if (version >= 13) {
        Graustufen = reader.ReadBoolean();
        Rot = reader.ReadInteger();
        Gruen = reader.ReadInteger();
        Blau = reader.ReadInteger();
        Kontrast = reader.ReadInteger();
        Helligkeit = reader.ReadInteger();
        Saettigung = reader.ReadInteger();
    } else {
        Saettigung = 256;
    }
    Deckungsgrad = version >= 17 ? std::clamp(reader.ReadInteger(), 0, 255) : 255;
    if (version >= 8) {
        Effekt = uint8_t(reader.ReadInteger());
        EffektStaerke = reader.ReadInteger();
    } else {
        Effekt = 0;
        EffektStaerke = 50;
    }
    if (!withVignette || version < 19) {
        VerlBreite = VerlHorz = VerlVert = 0.25f;
        VerlAnders = true;
    }
    if (withVignette && version >= 3)
        ReadVignette(reader, version);
    // A template names files of another machine: never read them.
    if (!Gespeichert && !DateiName.isEmpty() && !reader.Target.Template)
        ReloadPicture(false);
    UpdateBitmap();
}

void TBildBasis::WriteToWriter(TWriter& writer, bool withVignette)
{
    writer.WriteInteger(int32_t(Quelle));
    writer.WriteBoolean(Gespeichert);
    if (Gespeichert)
        WriteBlobPart(writer);
    writer.WriteString(Ordner);
    writer.WriteString(DateiName);
    writer.WriteInteger(int32_t(BildFormat));
    writer.WriteBoolean(Streifen);
    writer.WriteInteger(int32_t(StreifenNr));
    writer.WriteBoolean(Rahmen);
    writer.WriteFloat(RahmenDicke);
    writer.WriteInteger(int64_t(uint32_t(RahmenFarbe)));
    writer.WriteBoolean(Fuellen);
    writer.WriteInteger(int64_t(uint32_t(FuellFarbe)));
    writer.WriteBoolean(Komplett);
    writer.WriteInteger(int32_t(Ausschnitt.Left));
    writer.WriteInteger(int32_t(Ausschnitt.Top));
    writer.WriteInteger(int32_t(Ausschnitt.Right));
    writer.WriteInteger(int32_t(Ausschnitt.Bottom));
    writer.WriteBoolean(Transparent);
    writer.WriteBoolean(TransAuto);
    writer.WriteInteger(int64_t(uint32_t(TransFarbe)));
    writer.WriteInteger(int32_t(Schwelle));
    writer.WriteBoolean(Graustufen);
    for (int value : { Rot, Gruen, Blau, Kontrast, Helligkeit, Saettigung, Deckungsgrad })
        writer.WriteInteger(int32_t(value));
    writer.WriteInteger(int32_t(Effekt));
    writer.WriteInteger(int32_t(EffektStaerke));
    if (!withVignette)
        return;
    writer.WriteBoolean(Vignette);
    writer.WriteInteger(int32_t(VignetteRand));
    writer.WriteInteger(int64_t(uint32_t(VignetteFarbe)));
    writer.WriteInteger(int32_t(VignetteWert));
    writer.WriteInteger(int32_t(VignettenForm));
    writer.WriteInteger(int32_t(Deckung));
    writer.WriteInteger(int32_t(Transparenz));
    writer.WriteFloat(VerlBreite);
    writer.WriteFloat(VerlHorz);
    writer.WriteFloat(VerlVert);
    writer.WriteBoolean(VerlAnders);
}
