/*
 * Reads an open file by absolute offset, so the file's own position stays where it was while this
 * device is read. A read first copies what the window holds, then goes to the file for the rest,
 * either straight into the caller's memory or by refilling the window. QIODevice keeps the
 * position, and the window with its start offset carries over from one read to the next.
 */
#include "platform/filer/file_source.h"

#include <QFileDevice>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

constexpr qint64 FileSourceWindowBytes = 64 * 1024;

} // namespace

TFileSource::TFileSource(QFileDevice& file)
    : m_handle(file.handle())
    , m_size(file.size())
{
    // Unbuffered: the window is the only buffer, and reads start at pos() as in a QBuffer.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    seek(file.pos());
}

qint64 TFileSource::ReadAt(qint64 offset, char* data, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        // pread may deliver less than asked, so pointer and offset both advance by what has
        // arrived; a call interrupted by a signal is simply repeated.
        const ssize_t got = pread(m_handle, data + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

qint64 TFileSource::readData(char* data, qint64 maxSize)
{
    const qint64 at = pos();
    qint64 done = 0;
    // What the window holds first.
    if (at >= m_windowStart && at < m_windowStart + m_window.size()) {
        // With a full window starting at 0, a read of 100 bytes at 65500 takes 36 here and leaves
        // 64 for the file.
        done = std::min(maxSize, m_windowStart + m_window.size() - at);
        std::memcpy(data, m_window.constData() + (at - m_windowStart), size_t(done));
    }
    const qint64 left = maxSize - done;
    if (left == 0)
        return done;
    // A large rest goes straight into the caller's memory; a small one refills the window.
    if (left >= FileSourceWindowBytes) {
        const qint64 got = ReadAt(at + done, data + done, left);
        return got < 0 ? (done > 0 ? done : -1) : done + got;
    }
    m_window.resize(FileSourceWindowBytes);
    const qint64 got = ReadAt(at + done, m_window.data(), FileSourceWindowBytes);
    if (got < 0) {
        // The failed read may have overwritten part of the window, so its bytes no longer belong
        // to m_windowStart and must not serve a later read.
        m_window.clear();
        return done > 0 ? done : -1;
    }
    m_window.truncate(got);
    m_windowStart = at + done;
    const qint64 take = std::min(left, got);
    std::memcpy(data + done, m_window.constData(), size_t(take));
    return done + take;
}

qint64 TFileSource::writeData(const char*, qint64)
{
    return -1;
}
