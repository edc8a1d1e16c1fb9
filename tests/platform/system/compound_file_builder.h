#pragma once
// Small compound files for tests, laid out by hand: version 3 (512-byte sectors), one table
// sector (sector 0), then the directory, the mini table, the mini stream and the large
// streams, each in consecutive sectors. The root's streams are chained as right siblings.
// Also an object presentation stream and a little Windows metafile to put in one.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace cfbtest {

constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FreeSect = 0xFFFFFFFF;
constexpr int SectorSize = 512;

struct TStreamSpec {
    QString Name;
    QByteArray Data;
};

struct TCompoundFixture {
    QByteArray Bytes;
    uint32_t DirectorySector = 0;
    uint32_t MiniFatSector = EndOfChain;
    std::vector<uint32_t> StreamStart; // first sector (or mini sector) of each stream

    // File offsets of a table entry and of a directory entry (0 is the root).
    static qsizetype FatEntry(uint32_t sector) { return SectorSize + 4 * qsizetype(sector); }
    qsizetype DirectoryEntry(int index) const
    {
        return (qsizetype(DirectorySector) + 1 + index / 4) * SectorSize + 128 * (index % 4);
    }
    qsizetype MiniFatEntry(uint32_t miniSector) const
    {
        return (qsizetype(MiniFatSector) + 1) * SectorSize + 4 * qsizetype(miniSector);
    }
    void Put32(qsizetype at, uint32_t value) { qToLittleEndian(value, Bytes.data() + at); }
};

inline void Append32(QByteArray& bytes, uint32_t value)
{
    char b[4];
    qToLittleEndian(value, b);
    bytes.append(b, 4);
}

inline void Append16(QByteArray& bytes, uint16_t value)
{
    char b[2];
    qToLittleEndian(value, b);
    bytes.append(b, 2);
}

inline TCompoundFixture BuildCompoundFile(const std::vector<TStreamSpec>& streams)
{
    TCompoundFixture fixture;
    std::vector<QByteArray> sectors(1, QByteArray(SectorSize, '\0'));
    std::vector<uint32_t> fat { 0xFFFFFFFD }; // sector 0 holds the table
    auto allocate = [&](const QByteArray& data) -> uint32_t {
        if (data.isEmpty())
            return EndOfChain;
        const uint32_t first = uint32_t(sectors.size());
        for (qsizetype at = 0; at < data.size(); at += SectorSize) {
            QByteArray sector = data.mid(at, SectorSize);
            sector.resize(SectorSize, '\0');
            sectors.push_back(sector);
            fat.push_back(uint32_t(sectors.size())); // the next one, fixed below for the last
        }
        fat.back() = EndOfChain;
        return first;
    };

    QByteArray miniStream;
    std::vector<uint32_t> miniFat;
    fixture.StreamStart.resize(streams.size(), EndOfChain);
    for (size_t i = 0; i < streams.size(); ++i) {
        const QByteArray& data = streams[i].Data;
        if (data.size() >= 4096 || data.isEmpty())
            continue;
        fixture.StreamStart[i] = uint32_t(miniFat.size());
        for (qsizetype at = 0; at < data.size(); at += 64) {
            QByteArray piece = data.mid(at, 64);
            piece.resize(64, '\0');
            miniStream.append(piece);
            miniFat.push_back(uint32_t(miniFat.size() + 1));
        }
        miniFat.back() = EndOfChain;
    }

    QByteArray directory;
    auto addEntry = [&directory](const QString& name, uint8_t type, uint32_t right, uint32_t child,
                        uint32_t start, uint32_t size) {
        QByteArray entry(128, '\0');
        for (int c = 0; c < name.size() && c < 31; ++c)
            qToLittleEndian(uint16_t(name[c].unicode()), entry.data() + 2 * c);
        qToLittleEndian(uint16_t(2 * (name.size() + 1)), entry.data() + 64);
        entry[66] = char(type);
        entry[67] = 1; // black
        qToLittleEndian(FreeSect, entry.data() + 68);
        qToLittleEndian(right, entry.data() + 72);
        qToLittleEndian(child, entry.data() + 76);
        qToLittleEndian(start, entry.data() + 116);
        qToLittleEndian(size, entry.data() + 120);
        directory.append(entry);
    };

    QByteArray miniFatBytes;
    for (const uint32_t next : miniFat)
        Append32(miniFatBytes, next);
    // Directory first, so that its sectors are known before the entries pointing elsewhere.
    const int entryCount = int(streams.size()) + 1;
    fixture.DirectorySector = allocate(QByteArray(((entryCount + 3) / 4) * SectorSize, '\0'));
    fixture.MiniFatSector = allocate(miniFatBytes);
    const uint32_t miniStart = allocate(miniStream);
    for (size_t i = 0; i < streams.size(); ++i)
        if (streams[i].Data.size() >= 4096)
            fixture.StreamStart[i] = allocate(streams[i].Data);

    addEntry(QStringLiteral("Root Entry"), 5, FreeSect, streams.empty() ? FreeSect : 1, miniStart,
        uint32_t(miniStream.size()));
    for (size_t i = 0; i < streams.size(); ++i)
        addEntry(streams[i].Name, 2, i + 1 < streams.size() ? uint32_t(i + 2) : FreeSect, FreeSect,
            fixture.StreamStart[i], uint32_t(streams[i].Data.size()));
    for (qsizetype at = 0; at < directory.size(); at += SectorSize) {
        QByteArray part = directory.mid(at, SectorSize);
        part.resize(SectorSize, '\0');
        sectors[fixture.DirectorySector + at / SectorSize] = part;
    }
    if (fat.size() > 128)
        throw std::length_error("fixture too large for one table sector");
    fat.resize(128, FreeSect);
    QByteArray fatBytes;
    for (const uint32_t next : fat)
        Append32(fatBytes, next);
    sectors[0] = fatBytes;

    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    Append16(header, 0x3E);
    Append16(header, 3);
    Append16(header, 0xFFFE);
    Append16(header, 9);
    Append16(header, 6);
    header.append(6, '\0');
    Append32(header, 0); // directory sectors (version 3: none)
    Append32(header, 1); // table sectors
    Append32(header, fixture.DirectorySector);
    Append32(header, 0);
    Append32(header, 4096);
    Append32(header, fixture.MiniFatSector);
    Append32(
        header, miniFatBytes.isEmpty() ? 0 : uint32_t((miniFatBytes.size() + SectorSize - 1) / SectorSize));
    Append32(header, EndOfChain);
    Append32(header, 0);
    Append32(header, 0); // the table's sector
    while (header.size() < SectorSize)
        Append32(header, FreeSect);
    fixture.Bytes = header;
    for (const QByteArray& sector : sectors)
        fixture.Bytes.append(sector);
    return fixture;
}

// A presentation stream with a standard clipboard format and no target device.
inline QByteArray PresentationStream(
    uint32_t clipFormat, uint32_t aspect, int32_t width, int32_t height, const QByteArray& data)
{
    QByteArray bytes;
    Append32(bytes, 0xFFFFFFFF);
    Append32(bytes, clipFormat);
    Append32(bytes, 4); // no target device
    Append32(bytes, aspect);
    Append32(bytes, 0xFFFFFFFF); // index
    Append32(bytes, 2); // advise flags
    Append32(bytes, 0);
    Append32(bytes, uint32_t(width));
    Append32(bytes, uint32_t(height));
    Append32(bytes, uint32_t(data.size()));
    bytes.append(data);
    if (clipFormat == 3)
        bytes.append(18, '\0');
    Append32(bytes, 0); // no table of contents
    Append32(bytes, 0);
    return bytes;
}

// A Windows metafile 200 by 100 units: left half red, right half blue, no outline.
inline QByteArray TwoColourWmf()
{
    QByteArray records;
    auto record = [&records](uint16_t function, std::initializer_list<uint16_t> params) {
        Append32(records, uint32_t(3 + params.size()));
        Append16(records, function);
        for (const uint16_t p : params)
            Append16(records, p);
    };
    record(0x0103, { 8 }); // anisotropic mapping
    record(0x020B, { 0, 0 }); // window origin
    record(0x020C, { 100, 200 }); // window extent (y, x)
    record(0x02FA, { 5, 0, 0, 0, 0 }); // null pen
    record(0x012D, { 0 });
    record(0x02FC, { 0, 0x00FF, 0x0000, 0 }); // red brush (COLORREF 0x000000FF)
    record(0x012D, { 1 });
    record(0x041B, { 100, 100, 0, 0 }); // rectangle: bottom, right, top, left
    record(0x01F0, { 1 });
    record(0x02FC, { 0, 0x0000, 0x00FF, 0 }); // blue brush (COLORREF 0x00FF0000)
    record(0x012D, { 1 });
    record(0x041B, { 100, 200, 0, 100 });
    record(0x0000, {});
    QByteArray wmf;
    Append16(wmf, 1); // in memory
    Append16(wmf, 9);
    Append16(wmf, 0x300);
    Append32(wmf, uint32_t((18 + records.size()) / 2));
    Append16(wmf, 2); // objects
    Append32(wmf, 7); // largest record in words
    Append16(wmf, 0);
    wmf.append(records);
    return wmf;
}

} // namespace cfbtest
