/*
 * Turns a decoded picture and its settings into the bitmap to draw, and shares that bitmap among
 * users with equal settings. Acquire finds or inserts an entry in a list sorted by
 * CompareImageInfos. The entry stays without pixels until Render, PictureSize or RenderShown asks
 * for them. Ordinary pictures run through RenderImage once, at their own size. Metafiles are first
 * played into a raster near the shown scale, and that raster then takes the same path. A mutex
 * guards the list and the counting in Acquire and Release, but not the rendering, and the last
 * Release deletes the entry.
 */
#include "pictures/render_cache.h"

#include "base/color_matrix.h"
#include "base/image_loaders.h"
#include "base/pixel_effects.h"
#include "base/pixel_operations.h"
#include "pictures/busy_cursor.h"
#include "platform/gdiplus/gp_image.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

// --- Settings and their order -------------------------------------------------------------

void TImageInfo::AssignSettings(const TImageInfo& s)
{
    // Bild, Bitmap and the use count stay untouched. A new setting that changes the rendering
    // belongs here and in CompareImageInfos: left out here, entries would render with its default;
    // left out there, pictures that look different would share one entry.
    Transparent = s.Transparent;
    TransAuto = s.TransAuto;
    TransFarbe = s.TransFarbe;
    Schwelle = s.Schwelle;
    Graustufen = s.Graustufen;
    Rot = s.Rot;
    Gruen = s.Gruen;
    Blau = s.Blau;
    Kontrast = s.Kontrast;
    Helligkeit = s.Helligkeit;
    Saettigung = s.Saettigung;
    Deckungsgrad = s.Deckungsgrad;
    Effekt = s.Effekt;
    EffektStaerke = s.EffektStaerke;
    Komplett = s.Komplett;
    Ausschnitt = s.Ausschnitt;
}

namespace {

template <typename T> int Cmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// The binary search in LowerBound needs this to be a consistent ordering, and 0 means that two
// users may share one bitmap. Settings without effect are therefore passed over: key colour and
// tolerance count only with Transparent set, the crop only without Komplett.
int CompareImageInfos(const TImageInfo& a, const TImageInfo& b)
{
    // Blobs are told apart by address, not content. std::less orders unrelated pointers reliably,
    // which a plain < does not promise.
    if (a.Bild != b.Bild)
        return std::less<const TMemBild*>()(a.Bild.get(), b.Bild.get()) ? -1 : 1;
    int c = Cmp(a.Komplett, b.Komplett);
    if (!c)
        c = Cmp(a.Effekt, b.Effekt);
    if (!c)
        c = Cmp(a.Transparent, b.Transparent);
    if (!c && a.Transparent) {
        c = Cmp(a.TransAuto, b.TransAuto);
        if (!c)
            c = Cmp(uint32_t(a.TransFarbe), uint32_t(b.TransFarbe));
        if (!c)
            c = Cmp(a.Schwelle, b.Schwelle);
    }
    if (!c)
        c = Cmp(a.Graustufen, b.Graustufen);
    for (auto field : { &TImageInfo::Rot, &TImageInfo::Gruen, &TImageInfo::Blau, &TImageInfo::Kontrast,
             &TImageInfo::Helligkeit, &TImageInfo::Saettigung, &TImageInfo::Deckungsgrad,
             &TImageInfo::EffektStaerke }) {
        // Tested before each comparison, so the result of the last field leaves the loop unchecked
        // and is picked up by the crop test and the final return.
        if (c)
            return c;
        c = Cmp(a.*field, b.*field);
    }
    if (!c && !a.Komplett) {
        for (auto side : { &TBildRect::Left, &TBildRect::Top, &TBildRect::Right, &TBildRect::Bottom }) {
            c = Cmp(a.Ausschnitt.*side, b.Ausschnitt.*side);
            if (c)
                break;
        }
    }
    return c;
}

// --- Rendering ------------------------------------------------------------------------------

int PictureEffectParameter(int code, int strength)
{
    // Strengths are percentages; beyond them a stored value could ask for endless blur passes.
    const int percent = std::clamp(strength, 0, 100);
    // Integer arithmetic, rounded down: at strength 50 a range of 30 gives 15 and 255 gives 127.
    const auto amount = [percent](int range) { return range * percent / 100; };
    switch (code & 0x7F) {
    case peSepiaGrey:
    case peSepiaColor:
        return amount(127);
    case peShake:
    case peGaussBlur:
    case peMosaic:
        return amount(30);
    case peGreyNoise:
    case peColorNoise:
    case peRandomRipple:
        return amount(511);
    case peSmear:
    case peTriangleRipple:
    case peSawtoothRipple:
        // The added 1 keeps the parameter at 1 or more even at strength 0.
        return amount(30) + 1;
    case pePosterize:
        return amount(255) + 1;
    case peSolarize:
        // Runs backwards: strength 0 gives 255, strength 50 gives 128 and strength 100 gives 0.
        return 255 - amount(255);
    default:
        return 0;
    }
}

namespace {

// An effect's parameter for a raster of `pixelScale` pixels per picture pixel: lengths scale
// with it (never to 0 where the effect works at all), the other parameters stay.
int ScaledEffectParameter(int effect, int parameter, double pixelScale)
{
    // A parameter of 0 must leave here, or the minimum of 1 below would switch the effect on. With
    // 15, a scale of 0.1 gives 2, and a scale of 0.02 rounds to 0 and is raised to 1.
    if (pixelScale == 1 || parameter <= 0)
        return parameter;
    switch (effect) {
    case peShake:
    case peGaussBlur:
    case peMosaic:
    case peSmear:
    case peTriangleRipple:
    case peSawtoothRipple:
    case peRandomRipple:
        return std::max(1, int(std::lround(parameter * pixelScale)));
    default:
        return parameter;
    }
}

} // namespace

void ApplyPictureEffect(int code, QImage& bitmap, int strength, double pixelScale)
{
    const int effect = code & 0x7F;
    // Codes outside the known effects leave the bitmap unchanged.
    if (effect == peNone || effect >= PictureEffectCount)
        return;
    GPBitmapApplyEffect(
        bitmap, effect, ScaledEffectParameter(effect, PictureEffectParameter(effect, strength), pixelScale));
}

void GetTransparentKeyRange(ARGB key, int tolerance, ARGB& low, ARGB& high)
{
    if (tolerance < 1) {
        low = high = key;
        return;
    }
    // Keeps the sums below from overflowing on a huge stored tolerance. Each channel is then
    // clamped by itself: with tolerance 4, a channel of 250 spans 246 to 254 and one of 3 spans 0
    // to 7.
    tolerance = std::min(tolerance, 255);
    const int r = int((key >> 16) & 0xFF), g = int((key >> 8) & 0xFF), b = int(key & 0xFF);
    low = MakeARGB(255, ClampByte(r - tolerance), ClampByte(g - tolerance), ClampByte(b - tolerance));
    high = MakeARGB(255, ClampByte(r + tolerance), ClampByte(g + tolerance), ClampByte(b + tolerance));
}

namespace {

bool IsPlain(const TImageInfo& s)
{
    // Tells whether the colour matrix step can be skipped. Komplett is part of the test because
    // that step also does the cropping. Contrast and effect are not, since RenderImage applies
    // them afterwards in place.
    return s.Komplett && !s.Graustufen && !s.Transparent && s.Rot == 0 && s.Gruen == 0 && s.Blau == 0
        && s.Helligkeit == 0 && s.Saettigung == 256 && s.Deckungsgrad >= 255;
}

QImage ThroughColorMatrix(const QImage& source, const TImageInfo& s)
{
    TGPColorMatrix matrix;
    matrix.SetGreyscale(s.Graustufen);
    if (!s.Graustufen)
        matrix.SetColorShift(float(s.Rot) / 255.0f, float(s.Gruen) / 255.0f, float(s.Blau) / 255.0f);
    matrix.SetBrightness(float(s.Helligkeit) / 255.0f);
    matrix.SetSaturation(float(s.Saettigung) / 255.0f);
    return matrix.ApplyToImageRect(source, CroppedPart(s, source.size()));
}

} // namespace

QRect CroppedPart(const TImageInfo& s, const QSize& size)
{
    const QRect whole(QPoint(0, 0), size);
    if (s.Komplett)
        return whole;
    // Edges from a file may be anything: cut them to the picture before taking differences.
    const auto cut = [](int v, int limit) { return std::clamp(v, 0, limit); };
    // Right and Bottom are exclusive. In a picture 100 wide, edges 10 and 500 become 10 and 100, a
    // part 90 wide; edges 150 and 200 both become 100, which leaves nothing and falls back to the
    // whole picture.
    const int left = cut(s.Ausschnitt.Left, size.width()), right = cut(s.Ausschnitt.Right, size.width());
    const int top = cut(s.Ausschnitt.Top, size.height()), bottom = cut(s.Ausschnitt.Bottom, size.height());
    const QRect part = QRect(left, top, right - left, bottom - top).intersected(whole);
    // A crop outside the picture (a damaged record) shows the whole picture.
    return part.isEmpty() ? whole : part;
}

QImage RenderImage(const QImage& source, const TImageInfo& s, double pixelScale)
{
    if (source.isNull())
        return {};
    QImage image = IsPlain(s) ? source : ThroughColorMatrix(source, s);
    const int effect = s.Effekt & 0x7F;
    const bool inPlace = s.Kontrast != 0 || (effect != peNone && effect < PictureEffectCount)
        || s.Deckungsgrad < 255 || s.Transparent;
    // Without an in-place step the picture keeps the format it has, and a plain one is returned
    // sharing its pixels with the source.
    if (!inPlace)
        return image;
    // The pixel operations work on 32-bit ARGB only; a picture with alpha keeps it.
    if (image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    if (s.Kontrast != 0)
        AdjustGPBitmapContrast(image, s.Kontrast);
    ApplyPictureEffect(s.Effekt, image, s.EffektStaerke, pixelScale);
    // A negative opacity would wrap in the cast, -1 becoming 255, so it is raised to 0 first.
    if (s.Deckungsgrad < 255)
        LimitGPBitmapAlpha(image, uint8_t(std::max(s.Deckungsgrad, 0)));
    if (s.Transparent) {
        // The automatic key is the bottom left pixel as it looks now, after crop, colour changes,
        // contrast, effect and opacity, so this step has to stay last.
        const ARGB key = s.TransAuto ? ARGB(image.pixel(0, image.height() - 1)) : s.TransFarbe;
        ARGB low = 0, high = 0;
        GetTransparentKeyRange(key, s.Schwelle, low, high);
        MakeColorRangeTransparent(image, low, high);
    }
    return image;
}

// --- Cache entries --------------------------------------------------------------------------

TMemImage::TMemImage(const TImageInfo& settings)
{
    // AssignSettings leaves the blob out, so it is taken over separately.
    Bild = settings.Bild;
    AssignSettings(settings);
}

// Defined here because the header only forward-declares the bitmap and metafile classes, and
// unique_ptr needs the complete types to delete them.
TMemImage::~TMemImage() = default;

int TMemImage::Release()
{
    return MemImages().Release(this);
}

void TMemImage::FreeBitmap()
{
    // Bitmap only points into m_rendered or m_shown, so it is cleared before its owners let go.
    // The parsed metafile is kept.
    Bitmap = nullptr;
    m_rendered.reset();
    for (TShownRaster& raster : m_shown)
        raster = TShownRaster();
}

void TMemImage::Render()
{
    if (IsMetafile()) {
        // Accepts only a full-size raster, and reuses one that is still kept.
        SelectRaster(1, 1, 1);
        return;
    }
    FreeBitmap();
    if (!Bild)
        return;
    TBusyCursor busy;
    QImage rendered = RenderImage(Bild->DecodeImage(), *this);
    if (rendered.isNull())
        return;
    m_rendered = std::make_unique<TGPBitmap>(rendered);
    Bitmap = m_rendered.get();
}

const TGPImage* TMemImage::Metafile()
{
    if (!m_metafileParsed && Bild && Bild->IsMetafile()) {
        // Set before the attempt, so bytes that fail to load or give no size are not parsed on
        // every call. Such a picture then counts as no metafile and takes the ordinary decoding
        // path.
        m_metafileParsed = true;
        auto metafile = LoadGPImageFromBytes(Bild->Bytes());
        int width = 0, height = 0;
        if (MetafileRasterSize(metafile.get(), width, height)) {
            m_metafile = std::move(metafile);
            m_metafileSize = QSize(width, height);
        }
    }
    return m_metafile.get();
}

bool TMemImage::IsMetafile()
{
    return Metafile() != nullptr;
}

QRect TMemImage::MetafilePart()
{
    return Metafile() ? CroppedPart(*this, m_metafileSize) : QRect();
}

QSize TMemImage::PictureSize()
{
    if (IsMetafile())
        return MetafilePart().size();
    if (!Bitmap)
        Render();
    return Bitmap ? QSize(int(Bitmap->GetWidth()), int(Bitmap->GetHeight())) : QSize();
}

void TMemImage::RenderShown(double scale)
{
    if (!IsMetafile())
        return;
    // Never beyond the full size: no raster costs more than the metafile's full-size picture.
    if (!std::isfinite(scale) || !(scale > 0) || scale >= 1) {
        SelectRaster(1, 1, 1);
        return;
    }
    // Steps of sqrt(2): zooming makes a new raster every few steps, not on each.
    const double step = std::pow(2.0, std::ceil(2 * std::log2(scale) - 1e-9) / 2);
    // At scale 0.3 the step is about 0.354, and kept rasters from 0.3 to 0.6 are accepted. Zooming
    // out to 0.2 still reuses that raster, while zooming in to 0.36 makes a new one at 0.5.
    SelectRaster(scale, 2 * scale, std::min(step, 1.0));
}

void TMemImage::SelectRaster(double low, double high, double make)
{
    TShownRaster* found = nullptr;
    for (TShownRaster& raster : m_shown)
        if (raster.Bitmap && raster.Scale >= low && raster.Scale <= high) {
            found = &raster;
            break;
        }
    if (!found) {
        found = &m_shown[1]; // the one used longer ago makes room
        // When rasterising fails the slot holds no bitmap. The search above skips empty slots, so
        // the next call tries again.
        found->Bitmap = RasteriseShown(make);
        found->Scale = make;
    }
    if (found != &m_shown[0])
        std::swap(m_shown[0], m_shown[1]);
    Bitmap = m_shown[0].Bitmap.get();
}

std::unique_ptr<TGPBitmap> TMemImage::RasteriseShown(double scale)
{
    const QRect part = MetafilePart();
    if (part.isEmpty())
        return nullptr;
    TBusyCursor busy;
    // Small parts must not vanish: a width of 3 at scale 0.1 rounds to 0 and becomes 1.
    const int width = std::max(1, int(std::lround(part.width() * scale)));
    const int height = std::max(1, int(std::lround(part.height() * scale)));
    const auto raster = RasteriseMetafilePart(Metafile(), part, width, height);
    if (!raster || raster->Image().isNull())
        return nullptr;
    // The crop is played already; the rest of the settings work on the raster.
    TImageInfo settings;
    // Works on a copy because the entry's own settings are its key in the sorted list. The crop is
    // switched off since its edges count full-size pixels, not those of this raster.
    settings.AssignSettings(*this);
    settings.Komplett = true;
    QImage rendered = RenderImage(raster->Image(), settings, scale);
    if (rendered.isNull())
        return nullptr;
    return std::make_unique<TGPBitmap>(rendered);
}

TMemImages::~TMemImages()
{
    // Frees entries whatever their use count, so pointers from Acquire must not be used after the
    // cache is gone.
    for (TMemImage* entry : m_entries)
        delete entry;
}

// The caller holds the mutex. The search relies on the settings of listed entries never changing
// after insertion.
std::vector<TMemImage*>::iterator TMemImages::LowerBound(const TImageInfo& key)
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), &key,
        [](const TMemImage* entry, const TImageInfo* k) { return CompareImageInfos(*entry, *k) < 0; });
}

TMemImage* TMemImages::Acquire(const TImageInfo& settings)
{
    std::lock_guard lock(m_mutex);
    const auto it = LowerBound(settings);
    if (it != m_entries.end() && CompareImageInfos(**it, settings) == 0) {
        (*it)->AddRef();
        return *it;
    }
    auto* entry = new TMemImage(settings);
    // Inserting at the position found keeps the list sorted. The new entry already starts with a
    // use count of 1 for this caller.
    m_entries.insert(it, entry);
    return entry;
}

int TMemImages::Release(TMemImage* entry)
{
    {
        std::lock_guard lock(m_mutex);
        // Counting down under the lock keeps Acquire from handing out an entry that is just being
        // dropped.
        if (--entry->UseCount > 0)
            return entry->UseCount;
        entry->UseCount = 0;
        const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
        if (it != m_entries.end())
            m_entries.erase(it);
    }
    // The entry has left the list, so no other thread can acquire it, and freeing its bitmaps need
    // not hold the lock.
    delete entry;
    return 0;
}

int TMemImages::GetCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

TMemImages& MemImages()
{
    // Created on the first call; C++ guarantees that this happens once even when several threads
    // arrive together.
    static TMemImages cache;
    return cache;
}
