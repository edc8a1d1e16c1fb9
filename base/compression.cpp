#include "base/compression.h"
#include "platform/filer/file_errors.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

constexpr qsizetype RoundUp(qsizetype n, qsizetype step) { return (n + step - 1) / step * step; }

[[noreturn]] void RaiseUnpack(int code)
{
    throw EDecompressionError(QStringLiteral("Fehler beim Entpacken [Error-Code: %1]").arg(code));
}

constexpr int ZlibLevel(TCompressionLevel level)
{
    switch (level) {
    case TCompressionLevel::colNone:
        return 0;
    case TCompressionLevel::colFastest:
        return 1;
    case TCompressionLevel::colDefault:
        return Z_DEFAULT_COMPRESSION;
    case TCompressionLevel::colMax:
        return 9;
    }
    return Z_DEFAULT_COMPRESSION;
}

} // namespace

int CheckPackResult(int result)
{
    if (result < 0)
        throw ECompressionError(QStringLiteral("Fehler beim Packen [Error-Code: %1]").arg(result));
    return result;
}

int CheckUnpackResult(int result)
{
    if (result < 0)
        RaiseUnpack(result);
    return result;
}

// ---------------------------------------------------------------- TBufferPacker

struct TBufferPacker::State {
    z_stream Deflater {};
    z_stream Inflater {};
    bool DeflaterReady = false;
    bool InflaterReady = false;

    ~State()
    {
        if (DeflaterReady)
            deflateEnd(&Deflater);
        if (InflaterReady)
            inflateEnd(&Inflater);
    }
};

TBufferPacker::TBufferPacker(int level)
    : m_state(std::make_unique<State>())
    , m_level(level)
{
}

TBufferPacker::~TBufferPacker() = default;

QByteArray TBufferPacker::Pack(const char* data, qsizetype size)
{
    z_stream& zs = m_state->Deflater;
    if (m_state->DeflaterReady) {
        CheckPackResult(deflateReset(&zs));
    } else {
        CheckPackResult(deflateInit(&zs, m_level));
        m_state->DeflaterReady = true;
    }
    // deflateBound gives room for the whole output, so one call with Z_FINISH completes.
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(size))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&zs, Z_FINISH);
    if (result != Z_STREAM_END)
        CheckPackResult(result < 0 ? result : Z_BUF_ERROR);
    out.truncate(static_cast<qsizetype>(zs.total_out));
    return out;
}

QByteArray TBufferPacker::Unpack(const char* data, qsizetype size, qsizetype maxSize, qsizetype estimate)
{
    z_stream& zs = m_state->Inflater;
    if (m_state->InflaterReady) {
        CheckUnpackResult(inflateReset(&zs));
    } else {
        CheckUnpackResult(inflateInit(&zs));
        m_state->InflaterReady = true;
    }
    // Start with the estimate (or a multiple of the input) and grow geometrically.
    qsizetype capacity = estimate > 0 ? estimate : RoundUp(qMax<qsizetype>(size, 1) * 4, 256);
    capacity = qMin(capacity, maxSize + 1);
    QByteArray out(qMax<qsizetype>(capacity, 1), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    for (;;) {
        const qsizetype done = static_cast<qsizetype>(zs.total_out);
        if (done == out.size()) {
            if (done > maxSize)
                break;
            out.resize(qMin(out.size() * 2, maxSize + 1));
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        zs.avail_out = static_cast<uInt>(qMin<qsizetype>(out.size() - done, std::numeric_limits<uInt>::max()));
        result = inflate(&zs, Z_NO_FLUSH);
        if (result == Z_NEED_DICT)
            result = Z_DATA_ERROR; // we never use preset dictionaries: such data is damaged
        if (result == Z_STREAM_END || (result < 0 && result != Z_BUF_ERROR))
            break;
        if (result == Z_BUF_ERROR && zs.avail_in == 0)
            break; // input ended before the stream did
    }
    const qsizetype produced = static_cast<qsizetype>(zs.total_out);
    if (produced > maxSize)
        RaiseUnpack(Z_MEM_ERROR); // more than the caller allows: treat like exhausted memory
    if (result != Z_STREAM_END)
        RaiseUnpack(result < 0 ? result : Z_BUF_ERROR);
    out.truncate(produced);
    return out;
}

QByteArray PackBuffer(const char* data, qsizetype size)
{
    return TBufferPacker().Pack(data, size);
}

QByteArray UnpackBuffer(const char* data, qsizetype size, qsizetype maxSize, qsizetype estimate)
{
    return TBufferPacker().Unpack(data, size, maxSize, estimate);
}

// ---------------------------------------------------------------- TCompressionStream

ECompressionWriteError::ECompressionWriteError(int errorNumber)
    : ECompressionError(QStringLiteral("Fehler beim Packen: ") + FileErrorCause(errorNumber))
    , m_errorNumber(errorNumber)
{
}

struct TCompressionStream::State {
    z_stream zs {};
    char buffer[65536];
};

TCompressionStream::TCompressionStream(TCompressionLevel level, QIODevice* target)
    : m_state(std::make_unique<State>())
    , m_target(target)
    , m_targetPos(target->pos())
{
    CheckPackResult(deflateInit(&m_state->zs, ZlibLevel(level)));
    m_state->zs.next_out = reinterpret_cast<Bytef*>(m_state->buffer);
    m_state->zs.avail_out = sizeof m_state->buffer;
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TCompressionStream::~TCompressionStream()
{
    try {
        Finish();
    } catch (const Exception&) {
        // A destructor cannot report; callers that care call Finish() themselves.
    }
}

bool TCompressionStream::seek(qint64)
{
    throw ECompressionError(QStringLiteral("Invalid stream operation"));
}

qint64 TCompressionStream::readData(char*, qint64)
{
    throw ECompressionError(QStringLiteral("Invalid stream operation"));
}

void TCompressionStream::FlushOutput(qsizetype used)
{
    if (m_target->pos() != m_targetPos)
        m_target->seek(m_targetPos);
    errno = 0;
    if (used > 0 && m_target->write(m_state->buffer, used) != used)
        throw ECompressionWriteError(errno);
    m_targetPos = m_target->pos();
    m_state->zs.next_out = reinterpret_cast<Bytef*>(m_state->buffer);
    m_state->zs.avail_out = sizeof m_state->buffer;
}

qint64 TCompressionStream::writeData(const char* data, qint64 size)
{
    if (m_finished)
        throw ECompressionError(QStringLiteral("Invalid stream operation"));
    z_stream& zs = m_state->zs;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = static_cast<uInt>(size);
    while (zs.avail_in > 0) {
        CheckPackResult(deflate(&zs, Z_NO_FLUSH));
        if (zs.avail_out == 0) {
            FlushOutput(sizeof m_state->buffer);
            if (OnProgress)
                OnProgress();
        }
    }
    m_bytesIn += size;
    return size;
}

void TCompressionStream::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    z_stream& zs = m_state->zs;
    zs.avail_in = 0;
    int result = Z_OK;
    try {
        for (;;) {
            result = CheckPackResult(deflate(&zs, Z_FINISH));
            if (result == Z_STREAM_END)
                break;
            FlushOutput(sizeof m_state->buffer - zs.avail_out);
        }
        FlushOutput(sizeof m_state->buffer - zs.avail_out);
    } catch (...) {
        deflateEnd(&zs);
        close();
        throw;
    }
    deflateEnd(&zs);
    close();
}

// ---------------------------------------------------------------- TMemoryZipStream

TMemoryZipStream::TMemoryZipStream() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

TMemoryZipStream::~TMemoryZipStream() = default;

void TMemoryZipStream::SetCapacity(qsizetype capacity)
{
    const qsizetype rounded = capacity > 0 ? RoundUp(capacity, 8192) : 0;
    if (rounded == m_capacity)
        return;
    if (rounded == 0) {
        m_data = QByteArray();
    } else {
        m_data.reserve(rounded);
    }
    m_capacity = rounded;
}

void TMemoryZipStream::Clear()
{
    SetCapacity(0);
    m_data.clear();
    QIODevice::seek(0);
}

bool TMemoryZipStream::seek(qint64 position)
{
    if (position < 0)
        return false;
    return QIODevice::seek(position);
}

qint64 TMemoryZipStream::readData(char* out, qint64 maxSize)
{
    const qint64 position = pos();
    if (maxSize < 0 || position >= m_data.size())
        return 0;
    const qint64 n = qMin(maxSize, m_data.size() - position);
    std::memcpy(out, m_data.constData() + position, n);
    return n;
}

qint64 TMemoryZipStream::writeData(const char* in, qint64 count)
{
    const qint64 position = pos();
    if (count <= 0)
        return 0;
    const qint64 end = position + count;
    if (end > m_data.size()) {
        if (end > m_capacity)
            SetCapacity(end);
        m_data.resize(end);
    }
    std::memcpy(m_data.data() + position, in, count);
    return count;
}

void TMemoryZipStream::ReplaceContent(const QByteArray& bytes)
{
    SetCapacity(bytes.size());
    m_data = bytes;
    m_data.reserve(m_capacity);
    if (pos() > m_data.size())
        QIODevice::seek(m_data.size());
}

void TMemoryZipStream::Pack()
{
    if (m_packed)
        return;
    const QByteArray packed = PackBuffer(m_data);
    m_unpackedSize = m_data.size();
    ReplaceContent(packed);
    m_packedSize = packed.size();
    m_packed = true;
}

void TMemoryZipStream::Unpack(qsizetype maxSize)
{
    if (!m_packed)
        return;
    const QByteArray plain = UnpackBuffer(m_data, maxSize, m_unpackedSize);
    m_unpackedSize = plain.size();
    ReplaceContent(plain);
    m_packed = false;
}
