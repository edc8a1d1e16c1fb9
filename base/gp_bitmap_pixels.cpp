#include "base/gp_bitmap_pixels.h"

#include "base/pixel_effects.h"
#include "base/pixel_operations.h"

TArgbLock::TArgbLock(TGPBitmap* bitmap, bool write)
    : m_bitmap(bitmap)
{
    if (!bitmap || bitmap->Image().isNull())
        return;
    if (bitmap->GetPixelFormat() == PixelFormat32bppARGB
        && bitmap->Image().format() == QImage::Format_ARGB32) {
        m_target = &bitmap->Image();
        return;
    }
    const uint32_t mode = write ? (ImageLockModeRead | ImageLockModeWrite) : ImageLockModeRead;
    if (bitmap->LockBits(nullptr, mode, PixelFormat32bppARGB, &m_data) != Ok)
        return;
    m_locked = true;
    if (m_data.Scan0 && m_data.Stride > 0)
        m_view = QImage(static_cast<uchar*>(m_data.Scan0), int(m_data.Width), int(m_data.Height),
            m_data.Stride, QImage::Format_ARGB32);
}

TArgbLock::~TArgbLock()
{
    m_view = QImage(); // let go of the locked memory before it is written back
    if (m_locked)
        m_bitmap->UnlockBits(&m_data);
}

namespace {

template <typename Operation> void OnPixels(TGPBitmap* bitmap, Operation operation)
{
    TArgbLock lock(bitmap, true);
    operation(lock.Image());
}

} // namespace

void CopyColorWhereOpaque(TGPBitmap* source, TGPBitmap* target)
{
    TArgbLock from(source, false);
    OnPixels(target, [&](QImage& pixels) { CopyColorWhereOpaque(from.Image(), pixels); });
}

bool MakeColorRangeTransparent(TGPBitmap* bitmap, ARGB color1, ARGB color2)
{
    return MakeColorRangeTransparentGrey(bitmap, color1, color2, false);
}

bool MakeColorRangeTransparentGrey(TGPBitmap* bitmap, ARGB color1, ARGB color2, bool grey)
{
    TArgbLock lock(bitmap, true);
    return MakeColorRangeTransparentGrey(lock.Image(), color1, color2, grey);
}

void GPBitmapSolarize(TGPBitmap* bitmap, int threshold)
{
    OnPixels(bitmap, [&](QImage& pixels) { GPBitmapSolarize(pixels, threshold); });
}
