#include "platform/filer/file_stamp.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <array>

namespace {

// Qt's hash of a block (AES rounds where the processor has them) reads a file from the cache
// many times faster than a cryptographic digest; it guards against other programs, not against
// an attacker, and is compared only within this run, so its per-build seed does not matter.
std::optional<size_t> DigestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    // On the stack: a digest is taken where memory may be short (a layout that did not fit).
    std::array<char, 64 * 1024> block;
    size_t digest = size_t(file.size());
    for (;;) {
        const qint64 got = file.read(block.data(), qint64(block.size()));
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return digest;
        digest = qHashBits(block.data(), size_t(got), digest);
    }
}

} // namespace

TFileStamp TFileStamp::Of(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return {};
    return { file.lastModified(), file.size(), DigestOf(path) };
}

bool TFileStamp::ChangedAt(const QString& path) const
{
    if (!Known())
        return false;
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    if (file.lastModified() != Time || file.size() != Size)
        return true;
    const std::optional<size_t> now = DigestOf(path);
    return now && Digest && *now != *Digest;
}
