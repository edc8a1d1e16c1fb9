/*
 * Turns numbers, texts and byte blocks into tagged values and back. On the writing side the value
 * picks the tag, and tag, length and content all pass through Write, which throws when the device
 * takes less than it was given. On the reading side the tag is consumed first and decides what
 * follows, and lengths are checked against the rest of the stream before memory is set aside,
 * where the device knows its size. Nothing is rewound when an exception is thrown, so the device
 * may then stand in the middle of a value.
 */
#include "platform/filer/filer.h"

#include "platform/filer/cp1252.h"
#include "platform/filer/extended.h"
#include "platform/filer/file_errors.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>
#include <limits>

// ---------------------------------------------------------------- TWriter

TWriter::TWriter(QIODevice* stream)
    : m_stream(stream)
{
}

void TWriter::Write(const void* data, qint64 count)
{
    if (count <= 0)
        return;
    // Cleared first, so that a cause left over from an earlier call is not reported for this
    // failure; it is copied right after the write, before other calls can change it.
    errno = 0;
    if (m_stream->write(static_cast<const char*>(data), count) == count)
        return;
    // A file names the cause (a full disk, say); other streams have only their own text.
    const int error = errno;
    const auto* file = qobject_cast<const QFileDevice*>(m_stream);
    throw EWriteError(QStringLiteral("Fehler beim Schreiben des Datenstroms: %1")
            .arg(file ? FileErrorCause(*file, error) : m_stream->errorString()));
}

void TWriter::WriteValue(TValueType type) { WriteU8(type); }

void TWriter::WriteInteger(int32_t value)
{
    // The smallest signed form wins: 100 takes two bytes with its tag, 200 no longer fits int8 and
    // takes three, 40000 takes five.
    if (value >= -128 && value <= 127) {
        WriteValue(vaInt8);
        WriteLE<int8_t>(static_cast<int8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        WriteValue(vaInt16);
        WriteLE<int16_t>(static_cast<int16_t>(value));
    } else {
        WriteValue(vaInt32);
        WriteLE<int32_t>(value);
    }
}

void TWriter::WriteInteger(int64_t value)
{
    // Both overloads give the same bytes for the same number, so ReadInteger can read whatever
    // fits 32 bits; the cast selects the 32-bit overload.
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
        WriteInteger(static_cast<int32_t>(value));
        return;
    }
    WriteValue(vaInt64);
    WriteLE<int64_t>(value);
}

void TWriter::WriteFloat(double value)
{
    uint8_t ext[10];
    DoubleToExtended(value, ext);
    WriteValue(vaExtended);
    Write(ext, 10);
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

void TWriter::WriteString(const QString& value)
{
    // The length stored is that of the encoded bytes, not of the characters: "für" has three
    // characters but is written with length 4.
    if (!IsPureAscii(value)) {
        const QByteArray utf8 = value.toUtf8();
        WriteValue(vaUTF8String);
        WriteLE<int32_t>(static_cast<int32_t>(utf8.size()));
        Write(utf8);
        return;
    }
    const QByteArray bytes = value.toLatin1();
    // A length of 255 still fits the single length byte; from 256 on the four-byte form is needed.
    if (bytes.size() < 256) {
        WriteValue(vaString);
        WriteU8(static_cast<uint8_t>(bytes.size()));
    } else {
        WriteValue(vaLString);
        WriteLE<int32_t>(static_cast<int32_t>(bytes.size()));
    }
    Write(bytes);
}

void TWriter::WriteBinary(const QByteArray& data)
{
    WriteValue(vaBinary);
    WriteLE<int32_t>(static_cast<int32_t>(data.size()));
    Write(data);
}

// ---------------------------------------------------------------- TReader

TReader::TReader(QIODevice* stream, TDocVersion version)
    : Version(version)
    , m_stream(stream)
{
}

qint64 TReader::Position() const { return m_stream->pos(); }

qint64 TReader::Remaining() const
{
    if (m_stream->isSequential())
        return -1;
    // A position behind the end counts as nothing left; a negative difference would be taken for
    // the -1 that means unknown.
    return qMax<qint64>(0, m_stream->size() - m_stream->pos());
}

void TReader::CheckRemaining(qint64 count) const
{
    // With an unknown rest only a negative count is refused here, and a length that is too large
    // shows later, when the bytes fail to arrive.
    const qint64 left = Remaining();
    if (count < 0 || (left >= 0 && count > left))
        throw EReadError(QStringLiteral("Ungültige Länge im Datenstrom: %1 Bytes angegeben, nur %2 vorhanden")
                             .arg(count)
                             .arg(left));
}

void TReader::Read(void* data, qint64 count)
{
    if (count <= 0)
        return;
    // An error result of -1 differs from count just as a short read does, so both end in the same
    // exception.
    if (m_stream->read(static_cast<char*>(data), count) != count)
        throw EReadError(QStringLiteral("Unerwartetes Ende des Datenstroms beim Lesen"));
}

QByteArray TReader::ReadBytes(qint64 count)
{
    CheckRemaining(count);
    if (m_stream->isSequential()) {
        // The length cannot be checked up front: grow only with what really arrives.
        QByteArray bytes;
        // A stream that claims 2 GB but ends after 10 bytes costs at most about one chunk of
        // memory before the exception.
        constexpr qint64 chunk = 1 << 20;
        while (bytes.size() < count) {
            const QByteArray part = m_stream->read(qMin(chunk, count - bytes.size()));
            if (part.isEmpty())
                throw EReadError(QStringLiteral("Unerwartetes Ende des Datenstroms beim Lesen"));
            bytes += part;
        }
        return bytes;
    }
    // Leaving the bytes unset is fine because Read either fills all of them or throws, and then
    // the array is dropped.
    QByteArray bytes(count, Qt::Uninitialized);
    Read(bytes.data(), count);
    return bytes;
}

uint8_t TReader::ReadU8() { return ReadLE<uint8_t>(); }

TValueType TReader::ReadValue() { return static_cast<TValueType>(ReadU8()); }

TValueType TReader::NextValue()
{
    char c;
    if (m_stream->peek(&c, 1) != 1)
        throw EReadError(QStringLiteral("Unerwartetes Ende des Datenstroms beim Lesen"));
    return static_cast<TValueType>(static_cast<uint8_t>(c));
}

void TReader::BadValue(uint8_t tag) const
{
    // The position reported is that of the tag, which holds only while nothing behind the tag has
    // been read; call this directly after ReadValue.
    throw EReadError(QStringLiteral("Ungültiger Wert im Datenstrom (Typ %1 an Position %2)")
                         .arg(tag)
                         .arg(m_stream->pos() - 1));
}

void TReader::CheckValue(TValueType expected)
{
    const TValueType v = ReadValue();
    if (v != expected)
        BadValue(v);
}

qint64 TReader::ReadLength()
{
    // Read as unsigned, so a stored -1 becomes 4294967295 and fails the check against what remains
    // instead of passing as a negative length.
    const auto length = ReadLE<uint32_t>();
    CheckRemaining(length);
    return length;
}

int64_t TReader::ReadInt64()
{
    const TValueType v = ReadValue();
    switch (v) {
    case vaInt8:
        return ReadLE<int8_t>();
    case vaInt16:
        return ReadLE<int16_t>();
    case vaInt32:
        return ReadLE<int32_t>();
    case vaInt64:
        return ReadLE<int64_t>();
    default:
        BadValue(v);
    }
}

int32_t TReader::ReadInteger()
{
    // A 64-bit value ends in BadValue rather than being cut to 32 bits; a field that can grow
    // beyond that must be read with ReadInt64.
    const TValueType v = ReadValue();
    switch (v) {
    case vaInt8:
        return ReadLE<int8_t>();
    case vaInt16:
        return ReadLE<int16_t>();
    case vaInt32:
        return ReadLE<int32_t>();
    default:
        BadValue(v);
    }
}

double TReader::ReadFloat()
{
    const TValueType v = ReadValue();
    switch (v) {
    case vaExtended: {
        uint8_t ext[10];
        Read(ext, 10);
        return ExtendedToDouble(ext);
    }
    case vaSingle:
        return ReadLE<float>();
    case vaDouble:
        return ReadLE<double>();
    case vaInt8:
        return ReadLE<int8_t>();
    case vaInt16:
        return ReadLE<int16_t>();
    case vaInt32:
        return ReadLE<int32_t>();
    case vaInt64:
        // Above 2^53 a double cannot hold every integer, so large values are rounded here.
        return static_cast<double>(ReadLE<int64_t>());
    default:
        BadValue(v);
    }
}

float TReader::ReadSingle() { return static_cast<float>(ReadFloat()); }

bool TReader::ReadBoolean() { return ReadValue() == vaTrue; }

QString TReader::ReadString()
{
    const TValueType v = ReadValue();
    switch (v) {
    case vaString: {
        const uint8_t n = ReadU8();
        return DecodeWindows1252(ReadBytes(n));
    }
    case vaLString:
        return DecodeWindows1252(ReadBytes(ReadLength()));
    case vaWString: {
        const auto chars = ReadLE<uint32_t>();
        // The length counts UTF-16 units of two bytes. It is widened before doubling, since
        // 0x80000000 units would wrap to 0 in 32 bits and pass the check.
        CheckRemaining(qint64(chars) * 2);
        const QByteArray bytes = ReadBytes(qint64(chars) * 2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), chars);
    }
    case vaUTF8String:
        return QString::fromUtf8(ReadBytes(ReadLength()));
    default:
        BadValue(v);
    }
}

QByteArray TReader::ReadBinary()
{
    CheckValue(vaBinary);
    return ReadBytes(ReadLength());
}

QString TReader::ReadIdent()
{
    const TValueType v = ReadValue();
    switch (v) {
    case vaIdent:
        return DecodeWindows1252(ReadBytes(ReadU8()));
    // The tags from here on stand for the whole name, with no length or text behind them.
    case vaFalse:
        return QStringLiteral("False");
    case vaTrue:
        return QStringLiteral("True");
    case vaNil:
        return QStringLiteral("nil");
    case vaNull:
        return QStringLiteral("Null");
    default:
        BadValue(v);
    }
}
