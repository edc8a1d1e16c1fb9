#pragma once
// Reading of compound files (structured storage): the header, the sector allocation table
// with its extension sectors, the mini table and mini stream of small streams, and the
// directory. The file is outside input: every sector index, chain, count and size is checked
// against the bytes there are, and chains that run in circles are refused.
//
// Also the presentation streams ("\002OlePres000" ...) that embedded objects keep in their
// storage so that a container can draw them without the object's program.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TCompoundFile {
public:
    // False, with a German message in `error`, when the bytes are no sound compound file.
    bool Open(const QByteArray& data, QString* error = nullptr);

    // Names of the streams directly in the root storage, in directory order.
    QStringList RootStreamNames() const;
    // The bytes of a stream of the root storage; false when there is no such stream or its
    // sectors are damaged.
    bool ReadRootStream(const QString& name, QByteArray& bytes, QString* error = nullptr) const;

private:
    struct TEntry {
        QString Name;
        uint8_t Type = 0;
        uint32_t Left = 0;
        uint32_t Right = 0;
        uint32_t Child = 0;
        uint32_t Start = 0;
        uint64_t Size = 0;
    };

    bool ReadFat(QString& error);
    bool ReadDirectory(QString& error);
    bool ReadMiniStream(QString& error);
    bool Chain(uint32_t start, const std::vector<uint32_t>& table, uint64_t limit,
        std::vector<uint32_t>& chain, QString& error) const;
    bool ReadChain(uint32_t start, uint64_t size, QByteArray& bytes, QString& error) const;
    bool ReadMiniChain(uint32_t start, uint64_t size, QByteArray& bytes, QString& error) const;
    QByteArray Sector(uint32_t index) const;

    QByteArray m_data;
    int m_sectorShift = 9;
    uint32_t m_sectorCount = 0;
    uint32_t m_miniCutoff = 4096;
    bool m_version3 = true;
    std::vector<uint32_t> m_fat;
    std::vector<uint32_t> m_miniFat;
    std::vector<TEntry> m_entries;
    std::vector<uint32_t> m_rootChildren; // in directory order
    QByteArray m_miniStream;
};

// Standard clipboard formats a presentation can carry.
enum : uint32_t { cfMetafilePict = 3, cfDib = 8, cfEnhMetafile = 14 };
// Draw aspects.
enum : uint32_t { dvaspectContent = 1, dvaspectIcon = 4 };

struct TOlePresentation {
    uint32_t ClipFormat = 0; // 0 for a format known only by name
    uint32_t Aspect = 0;
    int32_t Width = 0; // extent in 0.01 mm
    int32_t Height = 0;
    QByteArray Data; // a Windows metafile, an enhanced metafile or a packed DIB
};

// Parses one presentation stream; false when it is damaged.
bool ReadOlePresentation(const QByteArray& stream, TOlePresentation& presentation);
// The presentations of an object's storage in the order of their stream numbers; damaged
// streams are left out.
std::vector<TOlePresentation> ReadOlePresentations(const TCompoundFile& storage);
