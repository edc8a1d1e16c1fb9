#pragma once
// Pictures of several megabytes (export bands, decoded photos) in memory backed by huge pages
// where the system offers them. Fresh memory is paid page by page on first touch: 4 KiB pages
// cost a fault each, which on a virtual machine made touching a 17 MB page picture cost more
// than painting it; 2 MiB pages cost one fault per 512 of them.

#include <QImage>
#include <QSize>

// Bytes from which a picture is worth huge pages: one of them.
inline constexpr qsizetype HugePageBytes = qsizetype(2) << 20;

// A new picture of the size and format, its pixels uninitialised; from huge pages when it holds
// at least HugePageBytes and the system grants the mapping, else an ordinary QImage. Null when
// no memory can be had. The picture owns its memory and frees it with its last copy.
QImage NewLargeImage(const QSize& size, QImage::Format format);
