#include "platform/system/compound_file.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr uint32_t MaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t NoStream = 0xFFFFFFFF;
constexpr int HeaderSize = 512;
constexpr int HeaderDifatEntries = 109;
constexpr int DirectoryEntrySize = 128;
constexpr int MiniSectorShift = 6;
constexpr uint8_t StreamEntry = 2;
constexpr uint8_t RootEntry = 5;
constexpr uint32_t MaxPresentationNameLength = 0x201;

const char Signature[8] = { '\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1' };

template <typename T> T Get(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

QString Damaged(const QString& what)
{
    return QStringLiteral("Die Verbunddatei ist beschädigt: %1.").arg(what);
}

void SetError(QString* target, const QString& message)
{
    if (target)
        *target = message;
}

// Reads little-endian values from a byte array and remembers when it ran past the end.
class TCursor {
public:
    explicit TCursor(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    uint32_t U32()
    {
        if (!Fits(4))
            return 0;
        const uint32_t v = Get<uint32_t>(m_bytes, m_at);
        m_at += 4;
        return v;
    }
    QByteArray Bytes(uint64_t count)
    {
        if (!Fits(count))
            return {};
        const QByteArray v = m_bytes.mid(m_at, qsizetype(count));
        m_at += qsizetype(count);
        return v;
    }
    void Skip(uint64_t count)
    {
        if (Fits(count))
            m_at += qsizetype(count);
    }
    bool Failed() const { return m_failed; }

private:
    bool Fits(uint64_t count)
    {
        if (m_failed || count > uint64_t(m_bytes.size() - m_at))
            m_failed = true;
        return !m_failed;
    }
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    bool m_failed = false;
};

bool IsPresentationStreamName(const QString& name)
{
    static const QString prefix = QStringLiteral("\002OlePres");
    if (name.size() != prefix.size() + 3 || !name.startsWith(prefix))
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

bool TCompoundFile::Open(const QByteArray& data, QString* error)
{
    *this = TCompoundFile();
    if (data.size() < HeaderSize || !data.startsWith(QByteArray(Signature, 8))) {
        SetError(error, QStringLiteral("Die Daten sind keine Verbunddatei."));
        return false;
    }
    const uint16_t major = Get<uint16_t>(data, 26);
    const uint16_t byteOrder = Get<uint16_t>(data, 28);
    const uint16_t sectorShift = Get<uint16_t>(data, 30);
    const uint16_t miniShift = Get<uint16_t>(data, 32);
    const bool shiftFits = (major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12);
    if (byteOrder != 0xFFFE || !shiftFits || miniShift != MiniSectorShift) {
        SetError(error, Damaged(QStringLiteral("unbekannte Version oder Sektorgröße")));
        return false;
    }
    m_data = data;
    m_version3 = major == 3;
    m_sectorShift = sectorShift;
    const qint64 sectorSize = qint64(1) << m_sectorShift;
    m_sectorCount = uint32_t(std::min<qint64>((data.size() - 1) / sectorSize, MaxRegularSector));
    m_miniCutoff = Get<uint32_t>(data, 56);
    QString message;
    if (!ReadFat(message) || !ReadDirectory(message) || !ReadMiniStream(message)) {
        SetError(error, message);
        *this = TCompoundFile();
        return false;
    }
    return true;
}

QByteArray TCompoundFile::Sector(uint32_t index) const
{
    // The last sector may be cut short by the writer; what is missing reads as zeros.
    const qsizetype size = qsizetype(1) << m_sectorShift;
    QByteArray bytes = m_data.mid((qsizetype(index) + 1) << m_sectorShift, size);
    bytes.resize(size, '\0');
    return bytes;
}

bool TCompoundFile::Chain(uint32_t start, const std::vector<uint32_t>& table, uint64_t limit,
    std::vector<uint32_t>& chain, QString& error) const
{
    chain.clear();
    limit = std::min<uint64_t>(limit, table.size());
    std::vector<bool> seen(size_t(limit), false);
    for (uint32_t at = start; at != EndOfChain; at = table[at]) {
        if (at >= limit) {
            error = Damaged(QStringLiteral("ungültige Sektornummer %1").arg(at));
            return false;
        }
        if (seen[at]) {
            error = Damaged(QStringLiteral("eine Sektorkette läuft im Kreis"));
            return false;
        }
        seen[at] = true;
        chain.push_back(at);
    }
    return true;
}

bool TCompoundFile::ReadFat(QString& error)
{
    const uint32_t fatSectors = Get<uint32_t>(m_data, 44);
    const uint32_t difatSectors = Get<uint32_t>(m_data, 72);
    if (fatSectors > m_sectorCount || difatSectors > m_sectorCount) {
        error = Damaged(QStringLiteral("zu viele Tabellensektoren"));
        return false;
    }
    std::vector<uint32_t> fatLocations;
    fatLocations.reserve(fatSectors);
    for (int i = 0; i < HeaderDifatEntries && fatLocations.size() < fatSectors; ++i)
        fatLocations.push_back(Get<uint32_t>(m_data, 76 + 4 * i));
    const int perSector = (1 << m_sectorShift) / 4;
    std::vector<bool> seen(m_sectorCount, false);
    uint32_t next = Get<uint32_t>(m_data, 68);
    for (uint32_t step = 0; fatLocations.size() < fatSectors; ++step) {
        if (step >= difatSectors || next >= m_sectorCount || seen[next]) {
            error = Damaged(QStringLiteral("die Erweiterung der Sektortabelle ist ungültig"));
            return false;
        }
        seen[next] = true;
        const QByteArray sector = Sector(next);
        for (int i = 0; i < perSector - 1 && fatLocations.size() < fatSectors; ++i)
            fatLocations.push_back(Get<uint32_t>(sector, 4 * i));
        next = Get<uint32_t>(sector, 4 * (perSector - 1));
    }
    m_fat.reserve(size_t(fatSectors) * size_t(perSector));
    for (const uint32_t location : fatLocations) {
        if (location >= m_sectorCount) {
            error = Damaged(QStringLiteral("ungültige Sektornummer %1").arg(location));
            return false;
        }
        const QByteArray sector = Sector(location);
        for (int i = 0; i < perSector; ++i)
            m_fat.push_back(Get<uint32_t>(sector, 4 * i));
    }
    return true;
}

bool TCompoundFile::ReadDirectory(QString& error)
{
    std::vector<uint32_t> chain;
    if (!Chain(Get<uint32_t>(m_data, 48), m_fat, m_sectorCount, chain, error))
        return false;
    const int perSector = (1 << m_sectorShift) / DirectoryEntrySize;
    m_entries.reserve(chain.size() * size_t(perSector));
    for (const uint32_t index : chain) {
        const QByteArray sector = Sector(index);
        for (int i = 0; i < perSector; ++i) {
            const qsizetype at = qsizetype(i) * DirectoryEntrySize;
            TEntry entry;
            const uint16_t nameBytes = Get<uint16_t>(sector, at + 64);
            if (nameBytes >= 2 && nameBytes <= 64 && nameBytes % 2 == 0)
                entry.Name = QString::fromUtf16(
                    reinterpret_cast<const char16_t*>(sector.constData() + at), nameBytes / 2 - 1);
            entry.Type = uint8_t(sector[at + 66]);
            entry.Left = Get<uint32_t>(sector, at + 68);
            entry.Right = Get<uint32_t>(sector, at + 72);
            entry.Child = Get<uint32_t>(sector, at + 76);
            entry.Start = Get<uint32_t>(sector, at + 116);
            // Version 3 writers may leave rubbish in the upper half of the size.
            entry.Size = m_version3 ? Get<uint32_t>(sector, at + 120) : Get<uint64_t>(sector, at + 120);
            m_entries.push_back(std::move(entry));
        }
    }
    if (m_entries.empty() || m_entries[0].Type != RootEntry) {
        error = Damaged(QStringLiteral("der Wurzeleintrag fehlt"));
        return false;
    }
    // The root's children form a tree of siblings; walking it in order must meet every entry once.
    std::vector<bool> seen(m_entries.size(), false);
    std::vector<uint32_t> pending;
    uint32_t at = m_entries[0].Child;
    while (at != NoStream || !pending.empty()) {
        while (at != NoStream) {
            if (at >= m_entries.size() || at == 0 || seen[at]) {
                error = Damaged(QStringLiteral("das Verzeichnis ist ungültig"));
                return false;
            }
            seen[at] = true;
            pending.push_back(at);
            at = m_entries[at].Left;
        }
        at = pending.back();
        pending.pop_back();
        m_rootChildren.push_back(at);
        at = m_entries[at].Right;
    }
    return true;
}

bool TCompoundFile::ReadMiniStream(QString& error)
{
    std::vector<uint32_t> chain;
    if (!Chain(Get<uint32_t>(m_data, 60), m_fat, m_sectorCount, chain, error))
        return false;
    const int perSector = (1 << m_sectorShift) / 4;
    m_miniFat.reserve(chain.size() * size_t(perSector));
    for (const uint32_t index : chain) {
        const QByteArray sector = Sector(index);
        for (int i = 0; i < perSector; ++i)
            m_miniFat.push_back(Get<uint32_t>(sector, 4 * i));
    }
    const TEntry& root = m_entries[0];
    return root.Size == 0 || ReadChain(root.Start, root.Size, m_miniStream, error);
}

bool TCompoundFile::ReadChain(uint32_t start, uint64_t size, QByteArray& bytes, QString& error) const
{
    std::vector<uint32_t> chain;
    if (!Chain(start, m_fat, m_sectorCount, chain, error))
        return false;
    if (size > uint64_t(chain.size()) << m_sectorShift) {
        error = Damaged(QStringLiteral("ein Datenstrom ist länger als seine Sektoren"));
        return false;
    }
    bytes.clear();
    bytes.reserve(qsizetype(size));
    for (size_t i = 0; uint64_t(bytes.size()) < size; ++i)
        bytes.append(Sector(chain[i]));
    bytes.truncate(qsizetype(size));
    return true;
}

bool TCompoundFile::ReadMiniChain(uint32_t start, uint64_t size, QByteArray& bytes, QString& error) const
{
    std::vector<uint32_t> chain;
    if (!Chain(start, m_miniFat, uint64_t(m_miniStream.size()) >> MiniSectorShift, chain, error))
        return false;
    if (size > uint64_t(chain.size()) << MiniSectorShift) {
        error = Damaged(QStringLiteral("ein Datenstrom ist länger als seine Sektoren"));
        return false;
    }
    bytes.clear();
    bytes.reserve(qsizetype(size));
    for (size_t i = 0; uint64_t(bytes.size()) < size; ++i)
        bytes.append(m_miniStream.mid(qsizetype(chain[i]) << MiniSectorShift, 1 << MiniSectorShift));
    bytes.truncate(qsizetype(size));
    return true;
}

QStringList TCompoundFile::RootStreamNames() const
{
    QStringList names;
    for (const uint32_t index : m_rootChildren)
        if (m_entries[index].Type == StreamEntry)
            names.append(m_entries[index].Name);
    return names;
}

bool TCompoundFile::ReadRootStream(const QString& name, QByteArray& bytes, QString* error) const
{
    for (const uint32_t index : m_rootChildren) {
        const TEntry& entry = m_entries[index];
        if (entry.Type != StreamEntry || entry.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QString message;
        const bool ok = entry.Size < m_miniCutoff ? ReadMiniChain(entry.Start, entry.Size, bytes, message)
                                                  : ReadChain(entry.Start, entry.Size, bytes, message);
        if (!ok)
            SetError(error, message);
        return ok;
    }
    SetError(error, QStringLiteral("Der Datenstrom \"%1\" fehlt.").arg(name));
    return false;
}

bool ReadOlePresentation(const QByteArray& stream, TOlePresentation& presentation)
{
    TCursor in(stream);
    presentation = TOlePresentation();
    const uint32_t markerOrLength = in.U32();
    if (markerOrLength == 0xFFFFFFFF || markerOrLength == 0xFFFFFFFE)
        presentation.ClipFormat = in.U32();
    else if (markerOrLength == 0 || markerOrLength > MaxPresentationNameLength)
        return false;
    else
        in.Skip(markerOrLength); // a registered format's name: nothing we can draw
    const uint32_t targetDeviceSize = in.U32();
    if (targetDeviceSize < 4)
        return false;
    in.Skip(targetDeviceSize - 4);
    presentation.Aspect = in.U32();
    in.Skip(12); // index, advise flags, reserved
    presentation.Width = int32_t(in.U32());
    presentation.Height = int32_t(in.U32());
    const uint32_t size = in.U32();
    presentation.Data = in.Bytes(size);
    return !in.Failed();
}

std::vector<TOlePresentation> ReadOlePresentations(const TCompoundFile& storage)
{
    QStringList names = storage.RootStreamNames();
    names.removeIf([](const QString& name) { return !IsPresentationStreamName(name); });
    names.sort();
    std::vector<TOlePresentation> result;
    for (const QString& name : names) {
        QByteArray bytes;
        TOlePresentation presentation;
        if (storage.ReadRootStream(name, bytes) && ReadOlePresentation(bytes, presentation))
            result.push_back(std::move(presentation));
    }
    return result;
}
