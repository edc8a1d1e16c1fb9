#pragma once
// The value stream of layout files, undo snapshots and clipboard data: every value is a
// one-byte type tag and its bytes, little-endian. `TWriter` and `TReader` work directly on
// a QIODevice without buffering ahead, so raw bytes can be mixed in and, once a reader or
// writer is done, the device stands exactly behind the last value.

#include "platform/filer/exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;
class TLayoutBasis;
class TMemBilder;
class TGPTextures;
class TStrukturen;

enum TValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// The version of the layout data a reader reads: records branch on it.
struct TDocVersion {
    int Major = 17;
    int Minor = 27;
};

// The document a reader reads into: the records find its sheet's areas, put their pictures into
// its pool and look up its own textures and structures there. A reader without one (a loose
// record of a test) takes the program's own.
struct TReadTarget {
    TLayoutBasis* Sheet = nullptr;
    TMemBilder* Pictures = nullptr;
    TGPTextures* Textures = nullptr;
    TStrukturen* Structures = nullptr;
    // The records are a template's (from the network or the template folder): the files they
    // name lie on another machine and are never read, nor is their data source opened.
    bool Template = false;
};

class TWriter {
public:
    explicit TWriter(QIODevice* stream); // not owned; writes at its current position

    void WriteInteger(int32_t value);
    // 64-bit form: the 32-bit form when the value fits 32 signed bits, else tag 19.
    void WriteInteger(int64_t value);
    void WriteFloat(double value); // 10-byte extended
    void WriteBoolean(bool value);
    // Pure ASCII as tag 6 (under 256 bytes) or 12, anything else as UTF-8 (tag 20).
    void WriteString(const QString& value);
    void WriteBinary(const QByteArray& data);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteValue(TValueType type);

    // Raw bytes at the same position as the values.
    void Write(const void* data, qint64 count);
    void Write(const QByteArray& data) { Write(data.constData(), data.size()); }

    QIODevice* Stream() const { return m_stream; }

private:
    void WriteU8(uint8_t v) { Write(&v, 1); }
    template <typename T> void WriteLE(T v) { Write(&v, sizeof v); } // little-endian host

    QIODevice* m_stream;
};

class TReader {
public:
    explicit TReader(QIODevice* stream, TDocVersion version = {}); // not owned

    int32_t ReadInteger(); // tags 2, 3, 4
    int64_t ReadInt64(); // also tag 19
    double ReadFloat(); // tags 5, 15, 21 and the integer tags
    float ReadSingle(); // as ReadFloat, narrowed
    bool ReadBoolean(); // tag 9 is true, any other single byte false
    QString ReadString(); // tags 6, 12, 18, 20
    QByteArray ReadBinary(); // tag 10
    QString ReadIdent();
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }

    TValueType ReadValue();
    TValueType NextValue(); // peeks the next tag without consuming it
    void CheckValue(TValueType expected);

    // Raw bytes; a short read raises EReadError.
    void Read(void* data, qint64 count);
    QByteArray ReadBytes(qint64 count);

    qint64 Position() const;
    // Bytes left in the stream, or -1 when the device cannot tell (sequential).
    qint64 Remaining() const;
    // Raises EReadError when fewer than `count` bytes remain (where that can be known).
    void CheckRemaining(qint64 count) const;
    // The smallest stored integer: its tag and one byte.
    static constexpr qint64 MinIntegerBytes = 2;

    QIODevice* Stream() const { return m_stream; }
    TDocVersion Version;
    TReadTarget Target;
    // What the records left out of what they read (a list cut to the length a file can carry),
    // in German, for the user once the document is open.
    QStringList Notes;

private:
    uint8_t ReadU8();
    template <typename T> T ReadLE()
    {
        T v;
        Read(&v, sizeof v);
        return v;
    }
    qint64 ReadLength(); // 32-bit length, checked against what remains
    [[noreturn]] void BadValue(uint8_t tag) const;

    QIODevice* m_stream;
};
