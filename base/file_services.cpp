#include "base/file_services.h"

#include "base/program_version.h"
#include "base/progress_reporter.h"
#include "base/text_helpers.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/file_replacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace {

constexpr int ErrorFileNotFound = 2;
constexpr int ErrorNoVersionInfo = 1813;
constexpr qint64 MaxUnicodeTextFile = 256LL * 1024 * 1024;
constexpr int MaxFreeNameTries = 100000;

QString FolderOf(const QString& folder)
{
    return AddTrailingSeparator(ToSlashPath(folder), u'/');
}

// A copy that is whole or not there: a full disk leaves no cut file and no file it replaced
// cut short.
bool CopyFileWhole(const QString& source, const QString& target)
{
    QFile in(source);
    return in.open(QIODevice::ReadOnly) && WriteFileWhole(target, in.readAll());
}

QStringList MatchingFiles(const QString& folder, const QString& mask)
{
    const QString pattern = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    return QDir(FolderOf(folder)).entryList(QStringList { pattern }, QDir::Files | QDir::Hidden, QDir::Name);
}

qsizetype LastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

// Reads "Name:   12345 kB" from /proc/meminfo.
uint32_t MemInfoMB(const char* name)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    // Files under /proc report no size: read until the end instead of asking atEnd().
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith(key))
            continue;
        const QList<QByteArray> parts = line.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qulonglong kb = parts.value(0).toULongLong(&ok);
        return ok ? static_cast<uint32_t>(kb / 1024) : 0;
    }
    return 0;
}

} // namespace

QString ToSlashPath(const QString& path)
{
    return QString(path).replace(u'\\', u'/');
}

QString ReplaceFileExtension(const QString& name, const QString& extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < LastSeparator(name))
        return name + extension;
    return name.left(dot) + extension;
}

QString ExtractNameOnly(const QString& path)
{
    const QString name = path.mid(LastSeparator(path) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

bool IsDirectory(const QString& path)
{
    return QFileInfo(ToSlashPath(path)).isDir();
}

bool FolderHasNoFiles(const QString& folder)
{
    return MatchingFiles(folder, QStringLiteral("*")).isEmpty();
}

void CountFilesByMask(const QString& folder, const QString& mask, int& counter)
{
    counter += static_cast<int>(MatchingFiles(folder, mask).size());
}

void CopyFilesByMask(const QString& source, const QString& target, const QString& mask)
{
    const QString from = FolderOf(source);
    const QString to = FolderOf(target);
    for (const QString& name : MatchingFiles(from, mask)) {
        CopyFileWhole(from + name, to + name); // a single failed copy does not stop the others
        ProgressLine().StepIt();
    }
}

void MoveFilesByMask(const QString& source, const QString& target, const QString& mask)
{
    const QString from = FolderOf(source);
    const QString to = FolderOf(target);
    for (const QString& name : MatchingFiles(from, mask)) {
        if (!QFileInfo::exists(to + name))
            QFile::rename(from + name, to + name);
        ProgressLine().StepIt();
    }
}

QString CopyFileToFreeName(const QString& file, const QString& folder, bool* numberAdded)
{
    if (numberAdded)
        *numberAdded = false;
    const QString source = ToSlashPath(file);
    const QString name = source.mid(source.lastIndexOf(u'/') + 1);
    const QString target = FolderOf(folder);
    QString candidate = target + name;
    if (QFileInfo::exists(candidate)) {
        const QString base = ExtractNameOnly(name);
        const QString extension = name.mid(base.size());
        int number = 1;
        for (; number <= MaxFreeNameTries; ++number) {
            candidate = target + base + QString::number(number) + extension;
            if (!QFileInfo::exists(candidate))
                break;
        }
        if (number > MaxFreeNameTries)
            return QString();
        if (numberAdded)
            *numberAdded = true;
    }
    if (!CopyFileWhole(source, candidate))
        return QString();
    return candidate;
}

QString LastFoldersOfPath(const QString& path, int count)
{
    const QString slashed = ToSlashPath(path);
    const qsizetype end = slashed.lastIndexOf(u'/');
    if (end < 0)
        return QString();
    const QStringList folders = slashed.left(end).split(u'/');
    QString result;
    for (qsizetype i = folders.size() - 1; i >= 0 && count > 0; --i, --count) {
        const QString& name = folders[i];
        const bool drive = name.size() == 2 && name[1] == u':' && name[0].isLetter();
        if (name.isEmpty() || drive)
            break;
        result.prepend(name + u'/');
    }
    return result;
}

int64_t GetFileSizeOf(const QString& file)
{
    const QFileInfo info(ToSlashPath(file));
    return info.isFile() ? info.size() : 0;
}

QString ReadUnicodeTextFile(const QString& file)
{
    QFile f(ToSlashPath(file));
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(file));
    if (f.size() > MaxUnicodeTextFile)
        throw Exception(QStringLiteral("Die Datei \"%1\" ist zu groß.").arg(file));
    const QByteArray bytes = f.readAll();
    const qsizetype chars = bytes.size() < 2 ? 0 : (bytes.size() - 2) / 2;
    QString text(chars, Qt::Uninitialized);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData()) + 2;
    for (qsizetype i = 0; i < chars; ++i)
        text[i] = QChar(static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    return text;
}

uint32_t MemoryStreamChecksum(const QByteArray& data)
{
    uint32_t sum = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype words = data.size() / 4;
    for (qsizetype i = 0; i < words; ++i) {
        const unsigned char* w = bytes + 4 * i;
        sum += static_cast<uint32_t>(w[0]) | (static_cast<uint32_t>(w[1]) << 8)
            | (static_cast<uint32_t>(w[2]) << 16) | (static_cast<uint32_t>(w[3]) << 24);
    }
    return sum;
}

uint32_t GetAvailPhysMemoryMB()
{
    return MemInfoMB("MemAvailable");
}

uint32_t GetTotalPhysMemoryMB()
{
    return MemInfoMB("MemTotal");
}

int GetFileVersion(const QString& file, int& major, int& minor, int& release, int& build)
{
    major = minor = release = build = 0;
    const QFileInfo info(ToSlashPath(file));
    if (!info.exists())
        return ErrorFileNotFound;
    if (info.canonicalFilePath() != QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return ErrorNoVersionInfo;
    major = ProgramVersionMajor;
    minor = ProgramVersionMinor;
    release = ProgramVersionRelease;
    build = ProgramVersionBuild;
    return 0;
}
