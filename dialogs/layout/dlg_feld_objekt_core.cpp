/*
 * Works inwards through an embedded object's stored bytes: the container header, the compound file
 * behind it, that file's CompObj stream and finally the fields in the stream. A small cursor reads
 * the stream strictly forwards, and a step that would run past the end reports failure instead.
 * Failure at any layer gives an empty string, so a caller cannot tell damage from a missing
 * object.
 */
#include "dialogs/layout/dlg_feld_objekt_core.h"

#include "platform/filer/cp1252.h"
#include "platform/system/compound_file.h"

#include <QtEndian>

#include <optional>

namespace {

// The container's header before the storage: signature, draw aspect, storage size.
constexpr qsizetype ContainerHeaderSize = 12;
// The stream header before the names: reserved, version, reserved.
constexpr qsizetype CompObjHeaderSize = 28;
// Names of classes and formats are short; more than this is damage.
constexpr uint32_t MaxNameBytes = 1024;
// After either marker comes a four-byte format number; other values are the length of a format
// name.
constexpr uint32_t ClipFormatIdMarkers[] = { 0xFFFFFFFF, 0xFFFFFFFE };

class TCompObjReader {
public:
    explicit TCompObjReader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    bool Skip(qsizetype count)
    {
        // Comparing with the bytes left, rather than with m_pos + count, rules out an overflowing
        // sum.
        if (count > m_bytes.size() - m_pos)
            return false;
        m_pos += count;
        return true;
    }

    std::optional<uint32_t> U32()
    {
        if (m_bytes.size() - m_pos < 4)
            return std::nullopt;
        const auto value = qFromLittleEndian<uint32_t>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return value;
    }

    // A length-prefixed ANSI string; its terminating zero is not part of the name.
    std::optional<QByteArray> Name()
    {
        const std::optional<uint32_t> length = U32();
        if (!length || *length > MaxNameBytes || qsizetype(*length) > m_bytes.size() - m_pos)
            return std::nullopt;
        QByteArray name = m_bytes.mid(m_pos, qsizetype(*length));
        m_pos += qsizetype(*length);
        const qsizetype end = name.indexOf('\0');
        if (end >= 0)
            name.truncate(end);
        return name;
    }

    // The clipboard format: none, a format number, or a format name.
    bool SkipClipFormat()
    {
        const std::optional<uint32_t> marker = U32();
        if (!marker)
            return false;
        for (const uint32_t idMarker : ClipFormatIdMarkers)
            if (*marker == idMarker)
                return Skip(4);
        // A marker of 0 passes here and skips nothing, which is the case of no format.
        if (*marker > MaxNameBytes)
            return false;
        return Skip(qsizetype(*marker));
    }

private:
    // Held by reference, so the array must outlive the reader.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

bool IsPrintable(const QString& text)
{
    for (const QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

} // namespace

QString StoredObjectProgId(const QByteArray& objectData)
{
    if (objectData.size() <= ContainerHeaderSize)
        return QString();
    const auto storageSize = qFromLittleEndian<uint32_t>(objectData.constData() + 8);
    // Trailing bytes are tolerated: of 100 bytes 88 follow the header, so a size of 80 passes and
    // 89 fails.
    if (storageSize > uint64_t(objectData.size() - ContainerHeaderSize))
        return QString();
    TCompoundFile storage;
    if (!storage.Open(objectData.mid(ContainerHeaderSize, qsizetype(storageSize))))
        return QString();
    QByteArray stream;
    if (!storage.ReadRootStream(QStringLiteral("\001CompObj"), stream))
        return QString();
    TCompObjReader reader(stream);
    // The || chain evaluates left to right, so each call starts where the one before it stopped.
    if (!reader.Skip(CompObjHeaderSize) || !reader.Name() || !reader.SkipClipFormat())
        return QString();
    const std::optional<QByteArray> progId = reader.Name();
    if (!progId)
        return QString();
    const QString text = DecodeWindows1252(*progId).trimmed();
    return IsPrintable(text) ? text : QString();
}

QString ObjektCaption(const QString& progId)
{
    return QStringLiteral("Informationen zum Objekt: ") + progId;
}
