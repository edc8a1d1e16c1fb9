#include "platform/filer/bounded_read.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

namespace {

constexpr qint64 kPortion = qint64(1) << 20;

} // namespace

bool ReadExactly(QIODevice& stream, qint64 count, QByteArray& out)
{
    out.clear();
    if (count <= 0)
        return true;
    if (!stream.isSequential()) {
        // The bytes are known to be there: one read straight into place.
        if (count > stream.size() - stream.pos())
            return false;
        out.resize(qsizetype(count));
        if (stream.read(out.data(), count) == count)
            return true;
        out.clear();
        return false;
    }
    while (out.size() < count) {
        const QByteArray part = stream.read(std::min(kPortion, count - out.size()));
        if (part.isEmpty())
            return false;
        out.append(part);
    }
    return true;
}

bool ReadAllAtMost(QIODevice& device, qint64 limit, QByteArray& out)
{
    out.clear();
    if (!device.isSequential())
        out.reserve(qsizetype(std::clamp<qint64>(device.size() - device.pos(), 0, limit)));
    for (;;) {
        char portion[64 * 1024];
        const qint64 n = device.read(portion, qint64(sizeof portion));
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (out.size() + n > limit)
            return false;
        out.append(portion, qsizetype(n));
    }
}
