#pragma once
// The program's layer over zlib: checked results with German error texts, whole-buffer
// packing, a write-only compression stream with progress, and a memory stream that can
// replace its content by the packed form and back. All output is a standard zlib stream.

#include "platform/filer/exceptions.h"

#include <QByteArray>
#include <QIODevice>

#include <functional>
#include <memory>

class EZlibError : public Exception {
public:
    using Exception::Exception;
};
class ECompressionError : public EZlibError {
public:
    using EZlibError::EZlibError;
};
// The target of a compression stream took not all of the packed data; the number is the
// system's error of the failed write (0 when it gave none).
class ECompressionWriteError : public ECompressionError {
public:
    explicit ECompressionWriteError(int errorNumber);
    int ErrorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};
class EDecompressionError : public EZlibError {
public:
    using EZlibError::EZlibError;
};

// Answer the zlib result when it is not negative, else raise with "Fehler beim Packen/Entpacken".
int CheckPackResult(int result);
int CheckUnpackResult(int result);

// Whole source deflated at level 9.
QByteArray PackBuffer(const char* data, qsizetype size);
inline QByteArray PackBuffer(const QByteArray& data) { return PackBuffer(data.constData(), data.size()); }

// The largest result UnpackBuffer gives unless told otherwise.
inline constexpr qsizetype DefaultMaxUnpackedSize = qsizetype(512) << 20;

// Inflates a whole zlib stream. A stream that would give more than `maxSize` bytes, or that
// ends early, raises EDecompressionError; `estimate` is the expected size (0 for unknown).
QByteArray UnpackBuffer(const char* data, qsizetype size, qsizetype maxSize = DefaultMaxUnpackedSize,
    qsizetype estimate = 0);
inline QByteArray UnpackBuffer(const QByteArray& data, qsizetype maxSize = DefaultMaxUnpackedSize,
    qsizetype estimate = 0)
{
    return UnpackBuffer(data.constData(), data.size(), maxSize, estimate);
}

// Packs and unpacks many buffers one after the other with the same zlib state, where making a
// fresh one for each small buffer would cost more than the packing. Same results as above at
// level 9; a lower level packs faster.
class TBufferPacker {
public:
    explicit TBufferPacker(int level = 9);
    ~TBufferPacker();
    TBufferPacker(const TBufferPacker&) = delete;
    TBufferPacker& operator=(const TBufferPacker&) = delete;

    QByteArray Pack(const char* data, qsizetype size);
    QByteArray Pack(const QByteArray& data) { return Pack(data.constData(), data.size()); }
    QByteArray Unpack(const char* data, qsizetype size, qsizetype maxSize = DefaultMaxUnpackedSize,
        qsizetype estimate = 0);

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_level;
};

enum class TCompressionLevel { colNone, colFastest, colDefault, colMax };

// Write-only stream: bytes written are deflated onto the target, in 64 KB output chunks;
// `OnProgress` is called after each chunk; a chunk the target does not take raises
// ECompressionWriteError. Finishing (explicitly or on destruction) ends the zlib stream. Reading or seeking raises ECompressionError "Invalid stream operation".
class TCompressionStream : public QIODevice {
public:
    TCompressionStream(TCompressionLevel level, QIODevice* target);
    ~TCompressionStream() override;

    void Finish();
    qint64 BytesIn() const { return m_bytesIn; }
    std::function<void()> OnProgress;

    bool isSequential() const override { return true; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void FlushOutput(qsizetype used);
    void Deflate(int flush);

    struct State;
    std::unique_ptr<State> m_state;
    QIODevice* m_target;
    qint64 m_targetPos;
    qint64 m_bytesIn = 0;
    bool m_finished = false;
};

// A memory stream that can swap its content for the packed form (`Pack`) and back (`Unpack`).
// Capacity grows in 8 KB steps.
class TMemoryZipStream : public QIODevice {
public:
    TMemoryZipStream(); // opened read-write
    ~TMemoryZipStream() override;

    void Clear();
    void Pack();
    void Unpack(qsizetype maxSize = DefaultMaxUnpackedSize);
    bool Packed() const { return m_packed; }
    qsizetype UnpackedSize() const { return m_unpackedSize; }
    qsizetype PackedSize() const { return m_packedSize; }
    qsizetype Capacity() const { return m_capacity; }
    const QByteArray& Content() const { return m_data; } // valid bytes only

    qint64 size() const override { return m_data.size(); }
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void SetCapacity(qsizetype capacity);
    void ReplaceContent(const QByteArray& bytes);

    QByteArray m_data;
    qsizetype m_capacity = 0;
    qsizetype m_unpackedSize = 0;
    qsizetype m_packedSize = 0;
    bool m_packed = false;
};
