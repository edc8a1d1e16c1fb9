// Fuzz target: the backup archive reader. The input is a set of volumes (or one plain
// archive); the header table is listed and every file is extracted into a temporary folder,
// with the number of recreated folder levels and the overwrite rule the first byte picks.
// Nothing may be written outside the extraction folder.
//
// Input: flags, count of further volumes (0..3), for each of them its length (two bytes) and
// bytes, then the first volume.
#include "base/archive.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const int extraVolumes = data[1] % 4;
    size_t pos = 2;
    QList<QByteArray> volumes;
    for (int i = 0; i < extraVolumes && pos + 2 <= size; ++i) {
        const size_t length = std::min<size_t>(data[pos] | (size_t(data[pos + 1]) << 8), size - pos - 2);
        volumes.append(QByteArray(reinterpret_cast<const char*>(data + pos + 2), qsizetype(length)));
        pos += 2 + length;
    }
    const QByteArray first(reinterpret_cast<const char*>(data + pos), qsizetype(size - pos));

    QTemporaryDir root;
    if (!root.isValid())
        return 0;
    QDir(root.path()).mkpath(QStringLiteral("in"));
    QDir(root.path()).mkpath(QStringLiteral("out/sub"));
    const QString archiveName = root.path() + QStringLiteral("/in/Sicherung.KVX");
    WriteFile(archiveName, first);
    for (qsizetype i = 0; i < volumes.size(); ++i)
        WriteFile(root.path() + QStringLiteral("/in/Sicherung.") + QString::number(i + 2), volumes[i]);

    TVaroCompress archive;
    archive.ExtractDirectory = root.path() + QStringLiteral("/out/sub");
    archive.PathLevels = flags % 4;
    archive.Overwrite = TOverwriteType(flags / 4 % 5);
    if (flags & 0x40)
        archive.OnNewDisk = [](TVaroCompress& a, int, QString&, bool again) { a.Abort = again; };
    archive.SetCompressedFile(archiveName);
    try {
        const int count = archive.GetFileCount();
        for (int i = 0; i < count; ++i) {
            TlzhFileStats stats;
            archive.GetFileStats(i, stats);
        }
        archive.Extract(0, -1);
    } catch (const Exception&) {
    }

    // Only the archive's folder and the extraction folder may hold anything.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    const QString in = root.path() + QStringLiteral("/in");
    const QString out = root.path() + QStringLiteral("/out/sub");
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != in && path != out && path != root.path() + QStringLiteral("/out")
            && !path.startsWith(in + u'/') && !path.startsWith(out + u'/'))
            std::abort();
    }
    return 0;
}
