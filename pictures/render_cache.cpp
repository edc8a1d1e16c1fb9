#include "pictures/render_cache.h"

#include "base/color_matrix.h"
#include "base/pixel_effects.h"
#include "base/pixel_operations.h"
#include "pictures/busy_cursor.h"
#include "platform/gdiplus/gp_image.h"

#include <algorithm>
#include <functional>
#include <mutex>

// --- Settings and their order -------------------------------------------------------------

void TImageInfo::AssignSettings(const TImageInfo& s)
{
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

int CompareImageInfos(const TImageInfo& a, const TImageInfo& b)
{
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
        return amount(30) + 1;
    case pePosterize:
        return amount(255) + 1;
    case peSolarize:
        return 255 - amount(255);
    default:
        return 0;
    }
}

void ApplyPictureEffect(int code, QImage& bitmap, int strength)
{
    const int effect = code & 0x7F;
    if (effect == peNone || effect >= PictureEffectCount)
        return;
    GPBitmapApplyEffect(bitmap, effect, PictureEffectParameter(effect, strength));
}

void GetTransparentKeyRange(ARGB key, int tolerance, ARGB& low, ARGB& high)
{
    if (tolerance < 1) {
        low = high = key;
        return;
    }
    tolerance = std::min(tolerance, 255);
    const int r = int((key >> 16) & 0xFF), g = int((key >> 8) & 0xFF), b = int(key & 0xFF);
    low = MakeARGB(255, ClampByte(r - tolerance), ClampByte(g - tolerance), ClampByte(b - tolerance));
    high = MakeARGB(255, ClampByte(r + tolerance), ClampByte(g + tolerance), ClampByte(b + tolerance));
}

namespace {

bool IsPlain(const TImageInfo& s)
{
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
    if (!s.Komplett) {
        // Edges from a file may be anything: cut them to the picture before taking differences.
        const auto cut = [](int v, int limit) { return std::clamp(v, 0, limit); };
        const int left = cut(s.Ausschnitt.Left, source.width()),
                  right = cut(s.Ausschnitt.Right, source.width());
        const int top = cut(s.Ausschnitt.Top, source.height()),
                  bottom = cut(s.Ausschnitt.Bottom, source.height());
        const QRect crop(left, top, right - left, bottom - top);
        // A crop outside the picture (a damaged record) shows the whole picture.
        if (!crop.intersected(source.rect()).isEmpty())
            return matrix.ApplyToImageRect(source, crop);
    }
    return matrix.ApplyToImage(source);
}

} // namespace

QImage RenderImage(const QImage& source, const TImageInfo& s)
{
    if (source.isNull())
        return {};
    QImage image = IsPlain(s) ? source : ThroughColorMatrix(source, s);
    const int effect = s.Effekt & 0x7F;
    const bool inPlace = s.Kontrast != 0 || (effect != peNone && effect < PictureEffectCount)
        || s.Deckungsgrad < 255 || s.Transparent;
    if (!inPlace)
        return image;
    // The pixel operations work on 32-bit ARGB only; a picture with alpha keeps it.
    if (image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    if (s.Kontrast != 0)
        AdjustGPBitmapContrast(image, s.Kontrast);
    ApplyPictureEffect(s.Effekt, image, s.EffektStaerke);
    if (s.Deckungsgrad < 255)
        LimitGPBitmapAlpha(image, uint8_t(std::max(s.Deckungsgrad, 0)));
    if (s.Transparent) {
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
    Bild = settings.Bild;
    AssignSettings(settings);
}

TMemImage::~TMemImage() = default;

int TMemImage::Release()
{
    return MemImages().Release(this);
}

void TMemImage::FreeBitmap()
{
    Bitmap = nullptr;
    m_rendered.reset();
}

void TMemImage::Render()
{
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

TMemImages::~TMemImages()
{
    for (TMemImage* entry : m_entries)
        delete entry;
}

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
    m_entries.insert(it, entry);
    return entry;
}

int TMemImages::Release(TMemImage* entry)
{
    {
        std::lock_guard lock(m_mutex);
        if (--entry->UseCount > 0)
            return entry->UseCount;
        entry->UseCount = 0;
        const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
        if (it != m_entries.end())
            m_entries.erase(it);
    }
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
    static TMemImages cache;
    return cache;
}
