#include "base/large_images.h"

#include <cstdint>

#include <sys/mman.h>

namespace {

struct TLargeImageMapping {
    void* Start = nullptr;
    size_t Length = 0;
};

void UnmapLargeImage(void* info)
{
    auto* mapping = static_cast<TLargeImageMapping*>(info);
    munmap(mapping->Start, mapping->Length);
    delete mapping;
}

} // namespace

QImage NewLargeImage(const QSize& size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Lines of whole 32-bit words, as QImage makes them.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) >> 5) << 2;
    const qsizetype bytes = bytesPerLine * size.height();
    if (depth < 8 || bytes / size.height() != bytesPerLine || bytes < HugePageBytes)
        return QImage(size, format);
    // Room to start on a huge-page boundary: the kernel gives huge pages only to whole aligned
    // 2 MiB stretches.
    const size_t length = size_t(bytes) + size_t(HugePageBytes);
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return QImage(size, format);
    const uintptr_t aligned
        = (uintptr_t(start) + uintptr_t(HugePageBytes) - 1) & ~(uintptr_t(HugePageBytes) - 1);
    madvise(reinterpret_cast<void*>(aligned), size_t(bytes), MADV_HUGEPAGE); // a hint: fine if refused
    auto* mapping = new TLargeImageMapping { start, length };
    QImage image(reinterpret_cast<uchar*>(aligned), size.width(), size.height(), bytesPerLine, format,
        &UnmapLargeImage, mapping);
    if (image.isNull())
        UnmapLargeImage(mapping);
    return image;
}
