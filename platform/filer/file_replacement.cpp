#include "platform/filer/file_replacement.h"

#include "platform/filer/file_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype BufferSize = 256 * 1024;

// Writes all of it, as often as the system takes a part; false with errno set.
bool WriteAll(int handle, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

QString RandomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return suffix;
}

} // namespace

bool ReplaceFile(const QString& source, const QString& target, QString& error)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    error = FileErrorCause(errno);
    return false;
}

bool CopyIntoFile(const QString& source, const QString& target, QString& cause, bool& touched)
{
    touched = false;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        cause = FileErrorCause(errno);
        return false;
    }
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    const auto fail = [&] {
        cause = FileErrorCause(errno);
        ::close(in);
        if (out >= 0)
            ::close(out);
        return false;
    };
    struct stat info {};
    if (out < 0 || ::fstat(in, &info) != 0)
        return fail();
    // A file system that cannot reserve room says so; the writes below still check each part.
    if (const int reserved = ::posix_fallocate(out, 0, info.st_size);
        reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
        errno = reserved;
        return fail();
    }
    touched = true;
    QByteArray buffer(BufferSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail();
        if (got == 0)
            break;
        if (!WriteAll(out, buffer.constData(), got))
            return fail();
    }
    if (::ftruncate(out, info.st_size) != 0 || ::fsync(out) != 0)
        return fail();
    ::close(in);
    if (::close(out) != 0) {
        cause = FileErrorCause(errno);
        return false;
    }
    return true;
}

bool CommitSaveFile(QSaveFile& file, QString* cause)
{
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        if (cause)
            *cause = FileErrorCause(file, errno);
        file.cancelWriting(); // the temporary file goes with the object
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        if (cause)
            *cause = FileErrorCause(file, errno);
        return false;
    }
    return true;
}

bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* cause)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (cause)
            *cause = FileErrorCause(file, errno);
        return false;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        if (cause)
            *cause = FileErrorCause(file, errno);
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, cause);
}

TFileReplacement::TFileReplacement(const QString& target)
    : m_target(target)
{
    const QFileInfo info(target);
    if (info.isSymLink()) // written where the link points, as QSaveFile does
        m_target = info.symLinkTarget();
}

TFileReplacement::~TFileReplacement()
{
    if (!m_committed)
        Discard();
}

bool TFileReplacement::Begin()
{
    m_written = 0;
    m_failed = false;
    m_errorNumber = 0;
    m_committed = false;
    // A name of our own (O_EXCL) so that two jobs on one target never share a file.
    for (int attempt = 0; attempt < 100 && m_handle < 0; ++attempt) {
        m_temporary = m_target + QStringLiteral(".~") + RandomSuffix();
        m_handle = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_handle < 0 && errno != EEXIST)
            break;
    }
    if (m_handle < 0) {
        SetFailure(errno);
        m_temporary.clear();
        return false;
    }
    struct stat old {};
    if (::stat(QFile::encodeName(m_target).constData(), &old) == 0)
        ::fchmod(m_handle, old.st_mode & 07777);
    m_buffer.reserve(BufferSize);
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TFileReplacement::readData(char*, qint64)
{
    return -1;
}

qint64 TFileReplacement::writeData(const char* data, qint64 size)
{
    if (m_failed || m_handle < 0)
        return -1;
    if (m_buffer.size() + size > BufferSize && !Flush())
        return -1;
    if (size >= BufferSize) {
        if (!WriteAll(m_handle, data, qsizetype(size))) {
            SetFailure(errno);
            return -1;
        }
        m_written += size;
        return size;
    }
    m_buffer.append(data, qsizetype(size));
    m_written += size;
    return size;
}

bool TFileReplacement::Flush()
{
    if (m_failed)
        return false;
    if (!m_buffer.isEmpty() && !WriteAll(m_handle, m_buffer.constData(), m_buffer.size())) {
        SetFailure(errno);
        return false;
    }
    // Emptied with its room kept: a print part is written out page by page, and a buffer let go
    // at every page grew anew through several copies on the next.
    m_buffer.resize(0);
    return true;
}

void TFileReplacement::CloseHandle()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
}

bool TFileReplacement::Finish()
{
    if (m_handle >= 0) {
        Flush();
        // Some file systems tell a full disk only when the data goes out, or at closing.
        if (!m_failed && ::fsync(m_handle) != 0)
            SetFailure(errno);
        if (::close(m_handle) != 0 && !m_failed)
            SetFailure(errno);
        m_handle = -1;
    }
    m_buffer = QByteArray();
    if (isOpen())
        close();
    return !m_failed && !m_temporary.isEmpty();
}

bool TFileReplacement::Commit()
{
    if (!Finish())
        return false;
    // Work by name (a compaction) may have put another file under the temporary name.
    const int handle = ::open(QFile::encodeName(m_temporary).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0 || ::fsync(handle) != 0) {
        SetFailure(errno);
        if (handle >= 0)
            ::close(handle);
        Discard();
        return false;
    }
    ::close(handle);
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        SetFailure(errno);
        Discard();
        return false;
    }
    m_temporary.clear();
    m_committed = true;
    return true;
}

void TFileReplacement::Discard()
{
    CloseHandle();
    if (isOpen())
        close();
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

void TFileReplacement::SetFailure(int errorNumber)
{
    if (m_failed)
        return; // the first failure is the cause
    m_failed = true;
    m_errorNumber = errorNumber;
}

QString TFileReplacement::FailureCause() const
{
    return FileErrorCause(m_errorNumber);
}
