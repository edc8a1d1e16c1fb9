/*
 * Packs files into one archive of zlib streams, splits it over numbered volumes and unpacks it
 * again. The table m_headers links these operations: Compress builds it and writes it out, while
 * SplitToVolumes and Extract load it through EnsureHeadersLoaded first. A plain archive is a
 * five-byte head followed by record, optional long name and data for one file after another; a
 * volume set keeps the records together behind the head and lets the data run on from volume to
 * volume. The three operations run inside RunGuarded, report through m_stats and the event
 * handlers, and poll Abort.
 */
#include "base/archive.h"

#include "platform/filer/cp1252.h"
#include "platform/filer/file_errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <unistd.h>

// ---------------------------------------------------------------- exceptions

EVCCannotCreateTemp::EVCCannotCreateTemp()
    : EVC(QStringLiteral("Cannot open a temporary file into which to compress a file"))
{
}

EVCCouldNotOpenFile::EVCCouldNotOpenFile(const QString& fileName, const QString& detail)
    : EVC(QStringLiteral("Could not open the following file: ") + fileName
        + (detail.isEmpty() ? QString() : QStringLiteral(" (error = ") + detail + QLatin1Char(')')))
    , m_fileName(fileName)
{
}

// The unnamed int only tells this constructor apart from the one above, which takes two strings as
// well. Here the message is used as given.
EVCCouldNotOpenFile::EVCCouldNotOpenFile(const QString& message, const QString& fileName, int)
    : EVC(message)
    , m_fileName(fileName)
{
}

EVCCouldNotOpenCompressedFile::EVCCouldNotOpenCompressedFile(const QString& fileName)
    : EVCCouldNotOpenFile(QStringLiteral("Could not open the compressed file. The following value is the "
                                         "current value of the CompressedFile property: ")
            + fileName,
        fileName, 0)
{
}

EVCCouldNotCreateFile::EVCCouldNotCreateFile(const QString& fileName, const QString& cause)
    : EVC(QStringLiteral("Could not create the file ") + fileName
        + (cause.isEmpty() ? QString() : QStringLiteral(" (error = ") + cause + QLatin1Char(')')))
    , m_fileName(fileName)
    , m_cause(cause)
{
}

EVCDiskFull::EVCDiskFull()
    : EVC(FileErrorCause(ENOSPC))
{
}

EVCStop::EVCStop()
    : EVC(QStringLiteral("Operation aborted by user"))
{
}

EVCNewDiskEventNotAssigned::EVCNewDiskEventNotAssigned()
    : EVC(QStringLiteral("There was no event handler for the OnNewDisk event, therefore no new disk could be "
                         "inserted"))
{
}

EVCNotEnoughSpace::EVCNotEnoughSpace()
    : EVC(QStringLiteral("There is too little space on this disk to operate"))
{
}

EVCWrongDecompressedSize::EVCWrongDecompressedSize(const QString& fileName)
    : EVC(QStringLiteral("The decompressed file's size does not match with the actual size the file.  The "
                         "file is ")
        + fileName)
    , m_fileName(fileName)
{
}

EVCFHInvalidNewFileHeader::EVCFHInvalidNewFileHeader()
    : EVCFH(QStringLiteral("Tried to add an invalid file header"))
{
}

EVCFHCannotReadHeaders::EVCFHCannotReadHeaders()
    : EVCFH(QStringLiteral("Could not read the file headers for the compressed file. The Archive file could "
                           "possible be corrupt."))
{
}

EVCFHCannotWriteHeaders::EVCFHCannotWriteHeaders()
    : EVCFH(QStringLiteral("Could not write the file headers for the compressed file"))
{
}

EVCFHCannotReadHeaderCount::EVCFHCannotReadHeaderCount()
    : EVCFH(QStringLiteral("Could not read the file header count for the compressed file"))
{
}

// ---------------------------------------------------------------- helpers

namespace {

// Sizes and positions are stored as signed 32-bit numbers, so no file and no archive may pass
// 2147483647 bytes.
constexpr qint64 MaxFormatSize = std::numeric_limits<int32_t>::max();
constexpr qint64 InflateInputSize = 65536;
// Each filled output block leads to one WriteBlock call, so this size also sets how often
// unpacking checks for an abort and reports progress.
constexpr qint64 InflateOutputSize = 4096;
constexpr qint64 VolumeChunkSize = 8192;
constexpr qint64 CopyBufferSize = 65536;
// Four bytes for the number of files and one for the volume flag.
constexpr int TableHeadSize = 5;

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QStringList SplitPath(const QString& path)
{
    QStringList parts;
    qsizetype start = 0;
    // The loop runs one step past the end to take in the last part. The result therefore has at
    // least one entry, which FileNamePart and LastFolders rely on: "a/b/" gives "a", "b" and an
    // empty part, and an empty path gives one empty part.
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            parts.append(path.mid(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

QString FileNamePart(const QString& path)
{
    return SplitPath(path).constLast();
}

bool IsDrive(const QString& part)
{
    return part.size() == 2 && part[0].isLetter() && part[1] == QLatin1Char(':');
}

// A folder or file name that names exactly one entry below its folder.
bool IsPlainPart(const QString& part)
{
    // Separators are not tested here; callers pass parts that SplitPath or FileNamePart has
    // already cut.
    return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..") && !IsDrive(part)
        && !part.contains(QChar(0));
}

// The last `levels` folder names of a stored path, outermost first; stops at a drive or
// the root.
QStringList LastFolders(const QString& path, int levels)
{
    QStringList folders = SplitPath(path);
    folders.removeLast();
    QStringList result;
    // For "C:/Bilder/2020/a.jpg" one level gives "2020", and five levels give "Bilder", "2020",
    // because the drive ends the walk. An empty part, from a leading or doubled separator, ends it
    // too.
    for (qsizetype i = folders.size() - 1; i >= 0 && result.size() < levels; --i) {
        if (folders[i].isEmpty() || IsDrive(folders[i]))
            break;
        result.prepend(folders[i]);
    }
    return result;
}

QString WithSeparator(const QString& folder)
{
    // An empty folder stays empty, as adding a separator would turn a relative name into one below
    // the root.
    if (folder.isEmpty() || IsSeparator(folder.back()))
        return folder;
    return folder + QLatin1Char('/');
}

QString WithoutSeparator(QString folder)
{
    // A single separator is kept, since it stands for the root folder.
    while (folder.size() > 1 && IsSeparator(folder.back()))
        folder.chop(1);
    return folder;
}

QString FolderPart(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        // "dir/a.jpg" gives "dir" and "/a.jpg" gives "/"; a bare file name gives an empty string.
        if (IsSeparator(path[i]))
            return i == 0 ? path.left(1) : path.left(i);
    }
    return QString();
}

// Replaces the extension of the name's last part (from its last dot) by `extension`,
// which includes the dot.
QString ChangeFileExt(const QString& path, const QString& extension)
{
    // The search ends at the first separator from the right, so dots in folder names do not count:
    // "v1.2/set" with ".1" becomes "v1.2/set.1".
    for (qsizetype i = path.size() - 1; i >= 0 && !IsSeparator(path[i]); --i) {
        if (path[i] == QLatin1Char('.'))
            return path.left(i) + extension;
    }
    return path + extension;
}

bool IsInside(const QString& folder, const QString& path)
{
    // The separator at the end of the base keeps "/ziel" from matching "/zielalt/x". cleanPath
    // resolves ".." parts in the text before the comparison.
    const QString base = WithSeparator(QDir::cleanPath(folder));
    return QDir::cleanPath(path).startsWith(base);
}

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works only when its result is turned into a string, so this otherwise unused
    // variable is needed for hasError to mean anything.
    const QString text = decoder(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

uint8_t Percent(double done, double total)
{
    if (total <= 0)
        return 0;
    return uint8_t(std::clamp(std::lround(done / total * 100.0), 0L, 100L));
}

uint8_t RatioOf(double packed, double unpacked)
{
    if (unpacked <= 0)
        return 0;
    // Packed size in percent of the unpacked size. Data that do not compress can pass 100, for
    // instance 110 for 110 bytes packed from 100; the limit of 255 is that of the byte returned.
    return uint8_t(std::clamp(std::lround(packed / unpacked * 100.0), 0L, 255L));
}

void ProcessPendingEvents()
{
    // Lets windows repaint during long work while user input stays queued. Without an application
    // object there are no events to process.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

[[noreturn]] void RaiseArchiveTooLarge()
{
    throw EVCTooLarge(QStringLiteral("Das Archiv würde größer als 2 GB; so große Archive kann das Programm "
                                     "nicht schreiben."));
}

void PutInt32(QByteArray& record, int offset, int32_t value)
{
    qToLittleEndian(value, record.data() + offset);
}

int32_t GetInt32(const QByteArray& record, int offset)
{
    return qFromLittleEndian<int32_t>(record.constData() + offset);
}

// Runs a function when leaving the scope, however it is left.
template <typename F> class TFinally {
public:
    explicit TFinally(F f)
        : m_f(std::move(f))
    {
    }
    // Runs during stack unwinding as well. A destructor must not throw, so the function has to
    // deal with its own exceptions, as UndoAppend does for the table head.
    ~TFinally() { m_f(); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F m_f;
};

[[noreturn]] void RaiseNameTooLong(const QString& path)
{
    throw EVCTooLarge(QStringLiteral("Der Dateiname „%1“ ist zu lang für das Archiv: Ordner und Name dürfen "
                                     "zusammen höchstens %2 Byte lang sein.")
                          .arg(path)
                          .arg(TFileHeader::MaxLongNameBytes));
}

} // namespace

// ---------------------------------------------------------------- names, dates, records

QByteArray EncodeStoredName(const QString& name)
{
    bool ok = true;
    const QByteArray windows = EncodeWindows1252(name, &ok);
    // DecodeStoredName tries UTF-8 first, so Windows-1252 bytes may be stored only if they cannot
    // be read as UTF-8. "Ä" becomes the single byte C4, which is not valid UTF-8, and is kept.
    // "Ã¤" would become C3 A4, which reads back as "ä", and is therefore stored as UTF-8.
    if (ok && (IsPureAscii(name) || !IsValidUtf8(windows)))
        return windows;
    return name.toUtf8();
}

QString DecodeStoredName(const QByteArray& bytes)
{
    // Latin-1 maps each byte to one character, so this tests the raw bytes. The order of the three
    // tests must match the choice made in EncodeStoredName.
    if (IsPureAscii(QString::fromLatin1(bytes)))
        return QString::fromLatin1(bytes);
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return DecodeWindows1252(bytes);
}

namespace {

bool FitsNameField(const QString& name)
{
    return EncodeStoredName(name).size() <= TFileHeader::MaxNameBytes;
}

bool FitsLongName(const QString& name)
{
    // A name too long for the record's own field can still be stored as UTF-8 behind the record,
    // up to the larger limit.
    return FitsNameField(name) || name.toUtf8().size() <= TFileHeader::MaxLongNameBytes;
}

// The shortest tail of folders and name that still holds the file's own folder and passes
// `fits`; empty when there is none.
QString TailThatFits(const QString& path, bool (*fits)(const QString&))
{
    qsizetype lastSeparator = -1;
    for (qsizetype i = path.size() - 1; i >= 0 && lastSeparator < 0; --i) {
        if (IsSeparator(path[i]))
            lastSeparator = i;
    }
    // Cuts leading folders one at a time and returns the first tail that fits, which is the
    // longest. "a/b/c.jpg" offers only "b/c.jpg", as the loop ends before the last separator. Of
    // doubled separators only the last one is a cutting point, so no tail begins with a separator.
    for (qsizetype i = 0; i < lastSeparator; ++i) {
        if (!IsSeparator(path[i]) || IsSeparator(path[i + 1]))
            continue;
        const QString tail = path.mid(i + 1);
        if (fits(tail))
            return tail;
    }
    return QString();
}

constexpr int32_t LongNameMark = 0x6D614E4C; // "LNam"
// Mark and length follow the StartVolume field at 140 to 143. ToRecord starts from a record of
// zeros, so a record without a long name has no mark here.
constexpr int LongNameMarkOffset = 144;
constexpr int LongNameLengthOffset = 148;

} // namespace

QString StoredNameFor(const QString& path)
{
    // MakeHeader passes new names through here, so the later calls of LongName for them find a
    // name within the limit.
    if (FitsLongName(path))
        return path;
    // Drop leading folders until it fits, but keep the file's own folder: restoring puts
    // each file back into the folder it came from.
    const QString tail = TailThatFits(path, &FitsLongName);
    if (tail.isEmpty())
        RaiseNameTooLong(path);
    return tail;
}

QString ShortStoredName(const QString& name)
{
    if (FitsNameField(name))
        return name;
    const QString tail = TailThatFits(name, &FitsNameField);
    if (!tail.isEmpty())
        return tail;
    QString file = FileNamePart(name);
    // Characters are cut from the front, so that the end with the extension remains. A surrogate
    // pair goes as a whole, because half of one is no valid character.
    while (!file.isEmpty() && !FitsNameField(file))
        file.remove(0, file.front().isHighSurrogate() ? 2 : 1);
    return file;
}

namespace {
// Day zero of the date numbers, as in Delphi's TDateTime.
const QDate FileDateBase(1899, 12, 30);
constexpr double MaxFileDate = 2958466.0; // 10000-01-01
constexpr double MsecsPerDay = 86400000.0;
} // namespace

double DateTimeToFileDate(const QDateTime& dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    // Whole days plus the fraction of the day in local time: noon on 1 January 1900 gives 2.5.
    return double(FileDateBase.daysTo(local.date())) + local.time().msecsSinceStartOfDay() / MsecsPerDay;
}

QDateTime FileDateToDateTime(double fileDate)
{
    // Numbers outside the range, including NaN, give an invalid date, which callers have to test
    // with isValid.
    if (!std::isfinite(fileDate) || fileDate < 0 || fileDate >= MaxFileDate)
        return QDateTime();
    qint64 days = qint64(std::floor(fileDate));
    qint64 msecs = std::llround((fileDate - double(days)) * MsecsPerDay);
    // Rounding can reach a full day, which is no valid time: 2.9999999999 rounds to 86400000 ms
    // and becomes day 3 at midnight.
    if (msecs >= qint64(MsecsPerDay)) {
        ++days;
        msecs = 0;
    }
    return QDateTime(FileDateBase.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QByteArray TFileHeader::LongName() const
{
    // An empty result means that the name fits the record's field and nothing follows the record.
    if (FitsNameField(FileName))
        return QByteArray();
    const QByteArray name = FileName.toUtf8();
    if (name.size() > MaxLongNameBytes)
        RaiseNameTooLong(FileName);
    return name;
}

QByteArray TFileHeader::ToRecord() const
{
    // The record holds the full name if it fits, else a shortened form. The caller has to write
    // LongName directly behind the record, as its length is announced in the record.
    const QByteArray longName = LongName();
    const QByteArray name = EncodeStoredName(longName.isEmpty() ? FileName : ShortStoredName(FileName));
    QByteArray record(RecordSize, '\0');
    PutInt32(record, 0, Index);
    // The date is stored as the bit pattern of a 64-bit double in bytes 4 to 11.
    qToLittleEndian(std::bit_cast<quint64>(FileDate), record.data() + 4);
    PutInt32(record, 12, EndVolume);
    PutInt32(record, 16, LastDataByte);
    // One length byte followed by the name. The name has passed FitsNameField, and the rest of the
    // field stays zero.
    record[20] = char(name.size());
    std::memcpy(record.data() + 21, name.constData(), size_t(name.size()));
    PutInt32(record, 124, NextHeader);
    PutInt32(record, 128, UnpackedSize);
    PutInt32(record, 132, DataStart);
    PutInt32(record, 136, PackedSize);
    PutInt32(record, 140, StartVolume);
    if (!longName.isEmpty()) {
        PutInt32(record, LongNameMarkOffset, LongNameMark);
        PutInt32(record, LongNameLengthOffset, int32_t(longName.size()));
    }
    return record;
}

TFileHeader TFileHeader::FromRecord(const QByteArray& record)
{
    // A short read at the end of the file arrives here as a record of the wrong size. The check
    // also keeps the reads at fixed offsets below within the data.
    if (record.size() != RecordSize)
        throw EVCFHCannotReadHeaders();
    TFileHeader header;
    header.Index = GetInt32(record, 0);
    header.FileDate = std::bit_cast<double>(qFromLittleEndian<quint64>(record.constData() + 4));
    header.EndVolume = GetInt32(record, 12);
    header.LastDataByte = GetInt32(record, 16);
    const int nameLength = uint8_t(record[20]);
    if (nameLength > MaxNameBytes)
        throw EVCFHCannotReadHeaders();
    header.FileName = DecodeStoredName(record.mid(21, nameLength));
    header.NextHeader = GetInt32(record, 124);
    header.UnpackedSize = GetInt32(record, 128);
    header.DataStart = GetInt32(record, 132);
    header.PackedSize = GetInt32(record, 136);
    header.StartVolume = GetInt32(record, 140);
    if (GetInt32(record, LongNameMarkOffset) == LongNameMark) {
        const int32_t length = GetInt32(record, LongNameLengthOffset);
        // A length out of range is ignored, and the name from the record's field is used.
        if (length > 0 && length <= MaxLongNameBytes)
            header.LongNameBytes = length;
    }
    // LastDataByte is an end position minus one, so it alone may be -1. The other numbers are
    // positions, sizes or volume numbers and cannot be negative.
    if (header.EndVolume < 0 || header.StartVolume < 0 || header.StartVolume > header.EndVolume
        || header.LastDataByte < -1 || header.NextHeader < 0 || header.UnpackedSize < 0
        || header.DataStart < 0 || header.PackedSize < 0)
        throw EVCFHCannotReadHeaders();
    return header;
}

// ---------------------------------------------------------------- TVaroCompress

TVaroCompress::TVaroCompress() = default;
TVaroCompress::~TVaroCompress() = default;

void TVaroCompress::SetCompressedFile(const QString& name)
{
    if (name.compare(m_compressedFile, Qt::CaseInsensitive) == 0)
        return;
    // Another volume of the same set keeps the table read from the first one.
    const bool sameVolumeSet = m_headersLoaded && m_volumeFlag != 0
        && ChangeFileExt(name, QStringLiteral(".1"))
                .compare(ChangeFileExt(m_compressedFile, QStringLiteral(".1")), Qt::CaseInsensitive)
            == 0;
    m_compressedFile = name;
    if (!sameVolumeSet) {
        m_headers.clear();
        m_headersLoaded = false;
        m_mode = TMode::None;
    }
}

void TVaroCompress::SetFilesToProcess(QStringList& files)
{
    // Blank lines are removed from the caller's own list, not just from the copy kept here.
    files.erase(std::remove_if(
                    files.begin(), files.end(), [](const QString& line) { return line.trimmed().isEmpty(); }),
        files.end());
    m_filesToProcess = files;
}

int TVaroCompress::GetFileCount()
{
    // While files are being added, the table in memory is taken as it stands. Loading it from the
    // file would replace the headers that Compress is working through.
    if (!m_headersLoaded && m_mode != TMode::Adding)
        EnsureHeadersLoaded();
    return int(m_headers.size());
}

void TVaroCompress::GetFileStats(int index, TlzhFileStats& stats)
{
    const int count = GetFileCount();
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("Tried to access the %1th file. This file is not defined").arg(index));
    // Uses the shared m_stats, so the totals of the whole archive overwrite the figures of the
    // last operation.
    FillTotals(0, count - 1);
    StatusFromHeader(HeaderAt(index));
    stats = m_stats;
}

void TVaroCompress::DoFullDisk()
{
    // If the handler returns, so does this method, and its caller carries on. A handler that must
    // end the operation at this point has to throw.
    if (!OnFullDisk)
        throw EVCDiskFull();
    OnFullDisk(*this);
}

qint64 TVaroCompress::WriteVolume(QFile& volume, const char* data, qint64 size)
{
    // A failed write counts as zero bytes, so callers need only compare the result with the size
    // they asked for.
    return std::max<qint64>(volume.write(data, size), 0);
}

void TVaroCompress::RunGuarded(const std::function<void()>& operation)
{
    // An abort ends quietly: OnAborted is called, and the public method returns normally. Any
    // other exception sets Abort and is passed on. The clean-up objects of the callers are
    // declared outside this call, so they run after OnAborted.
    try {
        operation();
    } catch (const EVCStop&) {
        if (OnAborted)
            OnAborted(*this);
    } catch (...) {
        Abort = true;
        throw;
    }
}

const TFileHeader& TVaroCompress::HeaderAt(int index) const
{
    if (index < 0 || index >= m_headers.size())
        throw Exception(QStringLiteral("GetFileHeaders--module cmp_TFileHeaders--Create constructor"));
    return m_headers[index];
}

void TVaroCompress::CheckAbort()
{
    if (Abort)
        throw EVCStop();
}

void TVaroCompress::ReportStatus(const TlzhFileStatsEvent& event)
{
    if (event)
        event(*this, m_stats);
}

void TVaroCompress::FillTotals(int first, int last)
{
    m_stats.TotalBytesDone = 0;
    m_stats.TotalPercent = 0;
    m_stats.TotalUnpackedSize = 0;
    m_stats.TotalPackedSize = 0;
    // Both ends are included. A range with last below first is empty and leaves all totals at
    // zero; the indexes are not checked, so callers must clamp them.
    for (int i = first; i <= last; ++i) {
        m_stats.TotalUnpackedSize += m_headers[i].UnpackedSize;
        m_stats.TotalPackedSize += m_headers[i].PackedSize;
    }
    m_stats.TotalRatio = RatioOf(double(m_stats.TotalPackedSize), double(m_stats.TotalUnpackedSize));
}

void TVaroCompress::StatusFromHeader(const TFileHeader& header)
{
    m_stats.FileName = header.FileName;
    m_stats.UnpackedSize = header.UnpackedSize;
    m_stats.PackedSize = header.PackedSize;
    m_stats.Ratio = RatioOf(header.PackedSize, header.UnpackedSize);
    m_stats.Header = header;
    m_stats.FilePercent = 0;
    m_stats.FileBytesDone = 0;
    m_stats.FileComplete = 0;
}

// ---------------------------------------------------------------- header table

void TVaroCompress::ReadHeaderTable(QFile& archive)
{
    const qint64 fileSize = archive.size();
    char head[TableHeadSize];
    if (!archive.seek(Offset) || archive.read(head, TableHeadSize) != TableHeadSize)
        throw EVCFHCannotReadHeaderCount();
    const int32_t count = qFromLittleEndian<int32_t>(head);
    const uint8_t flag = uint8_t(head[4]);
    // The count is measured against the file size before memory is reserved for it, so a damaged
    // count cannot ask for a huge table.
    if (count < 0 || count > (fileSize - Offset - TableHeadSize) / TFileHeader::RecordSize)
        throw EVCFHCannotReadHeaders();
    // Collected in a local list and moved to m_headers at the end, so a table that breaks off
    // halfway leaves the old one in place.
    QList<TFileHeader> headers;
    headers.reserve(count);
    qint64 position = qint64(Offset) + TableHeadSize;
    for (int32_t i = 0; i < count; ++i) {
        if (!archive.seek(position))
            throw EVCFHCannotReadHeaders();
        TFileHeader header = TFileHeader::FromRecord(archive.read(TFileHeader::RecordSize));
        ReadLongName(archive, position, flag != 0, header);
        if (header.FileName.trimmed().isEmpty())
            throw EVCFHInvalidNewFileHeader();
        // Marks entries whose data are already in the archive: Compress does not pack them again,
        // and UndoAppend keeps them.
        header.ReadFromArchive = true;
        // The records form a chain. In a plain archive NextHeader leads past the file's data, in a
        // volume set to the record that follows directly.
        position = qint64(header.NextHeader) + Offset;
        headers.append(std::move(header));
    }
    m_headers = std::move(headers);
    m_volumeFlag = flag != 0 ? 1 : 0;
}

void TVaroCompress::ReadLongName(QFile& archive, qint64 recordPosition, bool volumeSet, TFileHeader& header)
{
    if (header.LongNameBytes <= 0)
        return;
    // The name lies between the record and the file's data (in a volume set: the next record).
    const qint64 start = recordPosition + TFileHeader::RecordSize;
    const qint64 limit = qint64(volumeSet ? header.NextHeader : header.DataStart) + Offset;
    if (start + header.LongNameBytes > limit || start + header.LongNameBytes > archive.size()
        || !archive.seek(start))
        return; // the field's short form stands
    const QByteArray bytes = archive.read(header.LongNameBytes);
    if (bytes.size() == header.LongNameBytes && IsValidUtf8(bytes) && !bytes.contains('\0'))
        header.FileName = QString::fromUtf8(bytes);
}

void TVaroCompress::EnsureHeadersLoaded()
{
    if (m_headersLoaded)
        return;
    QFile archive(m_compressedFile);
    if (m_compressedFile.isEmpty() || !archive.open(QIODevice::ReadOnly))
        throw EVCCouldNotOpenCompressedFile(m_compressedFile);
    // The different table errors all reach the caller as one type. The loaded flag is set only
    // after success, so the next call tries again.
    try {
        ReadHeaderTable(archive);
    } catch (const Exception&) {
        throw EVCFHCannotReadHeaders();
    }
    m_headersLoaded = true;
}

void TVaroCompress::WriteTableHead(QFile& archive)
{
    QByteArray head(TableHeadSize, '\0');
    PutInt32(head, 0, int32_t(m_headers.size()));
    head[4] = char(m_volumeFlag);
    // A plain archive gets only the five bytes, as its records stand beside the data. A volume set
    // gets the whole table, and the first record without a long name has NextHeader 5 +
    // RecordSize. The table's length depends only on the names, so SplitToVolumes can write it
    // again over itself.
    if (m_volumeFlag != 0) {
        qint64 position = TableHeadSize;
        for (TFileHeader& header : m_headers) {
            const QByteArray longName = header.LongName();
            position += TFileHeader::RecordSize + longName.size();
            header.NextHeader = int32_t(position);
            head += header.ToRecord() + longName;
        }
    }
    if (!archive.seek(0) || archive.write(head) != head.size())
        throw EVCFHCannotWriteHeaders();
}

TFileHeader TVaroCompress::MakeHeader(const QString& line, int index) const
{
    // Only the part before the first semicolon is the path. The stored name may lose leading
    // folders, so SourcePath keeps the full path for CompressOne to open.
    const QString path = line.section(QLatin1Char(';'), 0, 0);
    TFileHeader header;
    header.FileName = StoredNameFor(path);
    header.SourcePath = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EVCCouldNotOpenFile(path, FileErrorCause(file, errno));
    if (file.size() > MaxFormatSize)
        throw EVCTooLarge(
            QStringLiteral("Die Datei „%1“ ist zu groß für das Archiv (höchstens 2 GB).").arg(path));
    // A first value for the progress totals; CompressOne replaces it with the number of bytes it
    // has really read.
    header.UnpackedSize = int32_t(file.size());
    header.FileDate = DateTimeToFileDate(file.fileTime(QFileDevice::FileModificationTime));
    header.Index = index;
    return header;
}

// ---------------------------------------------------------------- adding

void TVaroCompress::Compress(bool append)
{
    Abort = false;
    m_mode = TMode::Adding;
    m_volumeFlag = 0;
    Offset = 0;
    QFile archive(m_compressedFile);
    // A new archive is written beside the old one and takes its place only when complete, so
    // that a failure leaves the old archive as it was; the temporary file goes with it.
    std::unique_ptr<QTemporaryFile> fresh;
    qint64 appendedFrom = -1; // the old archive's size while appending to it
    bool completed = false;
    // Runs however the method ends. UndoAppend comes first because it needs the archive still
    // open, and the size is taken after the temporary file is gone. Dropping the loaded flag makes
    // the next reading operation fetch the table from the file.
    TFinally ending([&] {
        if (appendedFrom >= 0 && !completed)
            UndoAppend(archive, appendedFrom);
        m_headersLoaded = false;
        archive.close();
        fresh.reset();
        m_archiveSize = QFileInfo(m_compressedFile).size();
        m_filesToProcess.clear();
    });
    RunGuarded([&] {
        // Every source is checked before an existing archive is touched.
        QList<TFileHeader> added;
        for (int i = 0; i < m_filesToProcess.size(); ++i)
            added.append(MakeHeader(m_filesToProcess[i], i + 1));

        if (m_compressedFile.isEmpty())
            throw EVCCouldNotCreateFile(m_compressedFile);
        QDir().mkpath(QFileInfo(m_compressedFile).absolutePath());
        m_headers.clear();
        QFile* target = &archive;
        if (append && QFileInfo::exists(m_compressedFile)) {
            // Cleared so that an error code left by an earlier call cannot be reported as the
            // cause of this failure.
            errno = 0;
            if (!archive.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
                throw EVCCouldNotCreateFile(m_compressedFile, FileErrorCause(archive, errno));
            ReadHeaderTable(archive);
            m_volumeFlag = 0;
            // Set only once the table has been read. Until then nothing has been written, so there
            // is nothing to undo.
            appendedFrom = archive.size();
        } else {
            // Made in the archive's own folder, because a rename cannot cross from one file system
            // to another.
            fresh = std::make_unique<QTemporaryFile>(m_compressedFile + QStringLiteral(".XXXXXX"));
            errno = 0;
            if (!fresh->open())
                throw EVCCouldNotCreateFile(m_compressedFile, FileErrorCause(*fresh, errno));
            target = fresh.get();
        }
        m_headers.append(added);
        // An append writes the new count only after all data is in place.
        if (fresh)
            WriteTableHead(*target);
        target->seek(target->size());
        // Only the added files count for the progress, not those already in the archive.
        FillTotals(int(m_headers.size() - added.size()), int(m_headers.size()) - 1);
        m_stats.TotalPackedSize = 0;
        for (TFileHeader& header : m_headers) {
            if (!header.ReadFromArchive)
                CompressOne(*target, header);
        }
        if (fresh) {
            ReplaceArchive(*fresh);
        } else {
            // The data are forced to disk before the new count is written, so that the count
            // cannot get there ahead of the files it covers.
            SyncOrFail(archive);
            WriteTableHead(archive);
        }
        completed = true;
    });
}

// An append that did not complete: the archive is cut back to its old end and its old count,
// so that it reads as it did before.
void TVaroCompress::UndoAppend(QFile& archive, qint64 oldSize)
{
    // The new headers go first, because WriteTableHead takes the count from the size of this list.
    m_headers.erase(std::remove_if(m_headers.begin(), m_headers.end(),
                        [](const TFileHeader& header) { return !header.ReadFromArchive; }),
        m_headers.end());
    archive.resize(oldSize);
    try {
        WriteTableHead(archive);
    } catch (const Exception&) {
        // The head's few bytes lie inside the old file: rewriting them takes no new space.
    }
    ::fsync(archive.handle());
}

void TVaroCompress::SyncOrFail(QFile& file)
{
    errno = 0;
    if (!file.flush() || ::fsync(file.handle()) != 0)
        WriteFailed(file, errno);
}

void TVaroCompress::WriteFailed(const QFileDevice& file, int errorNumber)
{
    // A short write without an error code is treated as a full disk.
    if (errorNumber == 0 || IsDiskFullError(errorNumber)) {
        DoFullDisk();
        return;
    }
    throw EVCCouldNotCreateFile(file.fileName(), FileErrorCause(file, errorNumber));
}

void TVaroCompress::ReplaceArchive(QTemporaryFile& fresh)
{
    SyncOrFail(fresh);
    // The temporary file was made with owner-only rights; the archive gets a normal file's.
    const QFileInfo old(m_compressedFile);
    fresh.setPermissions(old.exists() ? old.permissions()
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray from = QFile::encodeName(fresh.fileName());
    const QByteArray to = QFile::encodeName(m_compressedFile);
    // The rename puts the finished file in the archive's place in one step, so the path leads to
    // either the old archive or the complete new one.
    if (::rename(from.constData(), to.constData()) != 0)
        throw EVCCouldNotCreateFile(m_compressedFile, FileErrorCause(errno));
    // Switched off only after the rename has worked; after an earlier failure the temporary file
    // is still deleted.
    fresh.setAutoRemove(false);
}

void TVaroCompress::CompressOne(QFile& archive, TFileHeader& header)
{
    // The packed data go to a temporary file first, so that their size is known and the 2 GB limit
    // can be checked before the archive is written to.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/lzhXXXXXX"));
    errno = 0;
    if (!temp.open()) {
        if (IsDiskFullError(errno))
            DoFullDisk();
        throw EVCCannotCreateTemp();
    }
    QFile source(header.SourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw EVCCouldNotOpenFile(header.SourcePath, FileErrorCause(source, errno));

    StatusFromHeader(header);
    m_stats.PackedSize = 0;
    ReportStatus(OnBeforeAdding);
    qint64 bytesRead = 0;
    {
        TCompressionStream zip(CompressionLevel, &temp);
        // The callback reads bytesRead by reference and so sees the current value at each call.
        zip.OnProgress = [&] { AddStatusStep(bytesRead, temp.size()); };
        QByteArray buffer(CopyBufferSize, Qt::Uninitialized);
        for (;;) {
            const qint64 n = source.read(buffer.data(), buffer.size());
            if (n < 0)
                throw EVCCouldNotOpenFile(header.SourcePath, FileErrorCause(source, errno));
            if (n == 0)
                break;
            bytesRead += n;
            // The size was checked when the header was made, but the file may have grown since.
            if (bytesRead > MaxFormatSize)
                throw EVCTooLarge(
                    QStringLiteral("Die Datei „%1“ ist zu groß für das Archiv (höchstens 2 GB).")
                        .arg(header.SourcePath));
            errno = 0;
            if (zip.write(buffer.constData(), n) != n)
                WriteFailed(temp, errno);
        }
        // Writes out what the stream still holds. Only then is the size of the temporary file the
        // packed size.
        zip.Finish();
    }
    // The file may have changed since its header was made: store what was read.
    header.UnpackedSize = int32_t(bytesRead);
    m_stats.UnpackedSize = header.UnpackedSize;
    // Set for this one status call, which tells the handler that the file has been read
    // completely.
    m_stats.FileComplete = 1;
    AddStatusStep(bytesRead, temp.size());
    m_stats.FileComplete = 0;
    m_stats.Ratio = RatioOf(m_stats.PackedSize, m_stats.UnpackedSize);

    const qint64 packedSize = temp.size();
    const qint64 headerPosition = archive.pos();
    const QByteArray record = header.ToRecord() + header.LongName();
    // Checked before this file's first byte is written. At position 2147000000, record and data of
    // 500000 bytes together would end at 2147500000 and are refused.
    if (headerPosition + record.size() + packedSize > MaxFormatSize)
        RaiseArchiveTooLarge();
    if (!temp.seek(0))
        throw EVCCannotCreateTemp();
    errno = 0;
    // The record is written once to take up its place. Its positions and packed size are known
    // only after the data and are filled in below.
    if (archive.write(record) != record.size())
        WriteFailed(archive, errno);
    header.DataStart = int32_t(archive.pos());
    qint64 copied = 0;
    QByteArray buffer(CopyBufferSize, Qt::Uninitialized);
    errno = 0;
    for (;;) {
        const qint64 n = temp.read(buffer.data(), buffer.size());
        if (n <= 0)
            break;
        const qint64 written = archive.write(buffer.constData(), n);
        copied += std::max<qint64>(written, 0);
        if (written != n)
            break;
    }
    // Covers a failed write to the archive as well as a temporary file that gave back less than
    // expected.
    if (copied < packedSize)
        WriteFailed(archive, errno);
    m_stats.TotalPackedSize += packedSize;
    m_stats.TotalRatio = RatioOf(double(m_stats.TotalPackedSize), double(m_stats.TotalUnpackedSize));
    // LastDataByte is inclusive: data from 300 with 50 bytes end at 349, and the next header
    // starts at 350.
    header.LastDataByte = int32_t(archive.pos() - 1);
    header.NextHeader = int32_t(archive.pos());
    header.PackedSize = int32_t(packedSize);
    // Only the record of fixed size is written again; the long name behind it stays as it is.
    if (!archive.seek(headerPosition) || archive.write(header.ToRecord()) != TFileHeader::RecordSize)
        throw EVCFHCannotWriteHeaders();
    archive.seek(archive.size());
    m_stats.Header = header;
    m_stats.PackedSize = header.PackedSize;
    ReportStatus(OnAfterAdding);
}

void TVaroCompress::AddStatusStep(qint64 sourcePosition, qint64 tempSize)
{
    CheckAbort();
    ProcessPendingEvents();
    // Adds just the step since the last call, so FileBytesDone must be updated after this line.
    // Positions 65536 and then 131072 add 65536 each time.
    m_stats.TotalBytesDone += sourcePosition - m_stats.FileBytesDone;
    m_stats.FileBytesDone = int32_t(sourcePosition);
    m_stats.PackedSize = int32_t(std::min(tempSize, MaxFormatSize));
    m_stats.FilePercent = Percent(m_stats.FileBytesDone, m_stats.UnpackedSize);
    m_stats.TotalPercent = Percent(double(m_stats.TotalBytesDone), double(m_stats.TotalUnpackedSize));
    ReportStatus(OnStatus);
}

// ---------------------------------------------------------------- volumes

QString TVaroCompress::VolumeName(const QString& name, int number) const
{
    if (m_volumeFlag == 0)
        return name;
    // The first volume carries FileSuffix and later ones their number, as in "set.2". Without the
    // volume flag the name is left alone.
    return ChangeFileExt(name, QLatin1Char('.') + (number <= 1 ? FileSuffix : QString::number(number)));
}

// Tries up to four times, asking OnNewDisk for a folder whenever the volume is not found.
// archiveName is changed in place, so a caller passing m_compressedFile looks for later volumes in
// the new folder too. Number 0 means going back to the first volume. A volume that exists but
// cannot be opened fails at once.
std::unique_ptr<QFile> TVaroCompress::OpenVolume(int number, QIODevice::OpenMode mode, QString& archiveName)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int volume = number == 0 ? 1 : number;
        const bool again = number == 0 ? attempt == 0 : attempt > 0;
        archiveName = VolumeName(archiveName, volume);
        if (QFileInfo::exists(archiveName)) {
            auto file = std::make_unique<QFile>(archiveName);
            if (!file->open(mode))
                throw EVCCouldNotOpenCompressedFile(archiveName);
            return file;
        }
        if (!OnNewDisk)
            break;
        QString folder = WithoutSeparator(FolderPart(archiveName));
        OnNewDisk(*this, volume, folder, again);
        CheckAbort();
        archiveName = WithSeparator(folder) + FileNamePart(archiveName);
    }
    throw Exception(QStringLiteral("Could not open the correct disk file %1").arg(number));
}

void TVaroCompress::SplitToVolumes(const QString& targetFolder, const QString& targetName)
{
    Abort = false;
    // Afterwards the table describes the volumes, not the archive it was read from.
    TFinally dropTable([&] {
        m_headers.clear();
        m_headersLoaded = false;
        m_volumeFlag = 0;
    });
    RunGuarded([&] {
        EnsureHeadersLoaded();
        m_currentVolume = 1;
        // Set after the table has been loaded, since loading takes the flag from the file. From
        // here on WriteTableHead writes the full table.
        m_volumeFlag = 1;
        FillTotals(0, int(m_headers.size()) - 1);
        QFile archive(m_compressedFile);
        if (!archive.open(QIODevice::ReadOnly))
            throw EVCCouldNotOpenCompressedFile(m_compressedFile);
        // The first volume carries the volume suffix, so that it is found again by it.
        const QString baseName = ChangeFileExt(FileNamePart(targetName), QLatin1Char('.') + FileSuffix);
        QString folder = WithoutSeparator(targetFolder);
        QString volumeName = WithSeparator(folder) + baseName;
        if (OnNewDisk)
            OnNewDisk(*this, 1, folder, false);
        CheckAbort();
        auto volume = std::make_unique<QFile>(volumeName);
        QDir().mkpath(FolderPart(volumeName));
        if (!volume->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw EVCCouldNotCreateFile(volumeName);
        // This first table reserves the space, and the data begin right behind it. Its positions
        // still belong to the source archive and are replaced by the second write at the end.
        WriteTableHead(*volume);
        for (TFileHeader& header : m_headers) {
            StatusFromHeader(header);
            if (!archive.seek(qint64(header.DataStart) + Offset))
                throw EVCFHCannotReadHeaders();
            // Taken from the old header before the lines below overwrite it with positions in the
            // volumes, just as the seek above had to use the old DataStart.
            const qint64 lastByte = qint64(header.LastDataByte) + Offset;
            header.DataStart = int32_t(volume->pos());
            header.StartVolume = m_currentVolume;
            CopyChunks(archive, lastByte, volume, folder, baseName);
            header.LastDataByte = int32_t(volume->pos() - 1);
            header.EndVolume = m_currentVolume;
        }
        volume.reset();
        // The current volume is closed first, as the first one may be on another disk. ReadWrite
        // keeps the data behind the table, where Truncate would delete them.
        volume = OpenVolume(0, QIODevice::ReadWrite, volumeName);
        WriteTableHead(*volume);
    });
}

void TVaroCompress::CopyChunks(
    QFile& archive, qint64 lastByte, std::unique_ptr<QFile>& volume, QString& folder, const QString& baseName)
{
    QByteArray chunk(VolumeChunkSize, Qt::Uninitialized);
    for (;;) {
        CheckAbort();
        if (archive.pos() > lastByte)
            return;
        // lastByte is inclusive, hence the +1: from position 100 to last byte 299 there are 200
        // bytes to copy.
        const qint64 wanted = std::min(VolumeChunkSize, lastByte - archive.pos() + 1);
        const qint64 n = archive.read(chunk.data(), wanted);
        if (n <= 0)
            throw EVCFHCannotReadHeaders(); // the archive ends before the file's data
        ProcessPendingEvents();
        const qint64 written = WriteVolume(*volume, chunk.constData(), n);
        // A short write means the volume is full. If 5000 of 8192 bytes went in, the remaining
        // 3192 open the next volume, which starts with data and has no head of its own.
        if (written < n) {
            // Closed before the handler is called, so that the disk can be changed. The folder the
            // handler chooses stays in use for the volumes after it.
            volume.reset();
            ++m_currentVolume;
            if (!OnNewDisk)
                throw EVCNewDiskEventNotAssigned();
            OnNewDisk(*this, m_currentVolume, folder, false);
            CheckAbort();
            const QString name = WithSeparator(folder)
                + ChangeFileExt(baseName, QLatin1Char('.') + QString::number(m_currentVolume));
            volume = std::make_unique<QFile>(name);
            if (!volume->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                throw EVCCouldNotCreateFile(name);
            const qint64 rest = n - written;
            if (WriteVolume(*volume, chunk.constData() + written, rest) < rest && !Abort)
                throw EVCNotEnoughSpace();
        }
        m_stats.FileBytesDone += int32_t(n);
        m_stats.TotalBytesDone += n;
        // Here packed bytes are counted, so the percentage refers to PackedSize and not to
        // UnpackedSize as in the other operations.
        m_stats.FilePercent = Percent(m_stats.FileBytesDone, m_stats.PackedSize);
        m_stats.TotalPercent = Percent(double(m_stats.TotalBytesDone), double(m_stats.TotalPackedSize));
        ReportStatus(OnStatus);
    }
}

// ---------------------------------------------------------------- extracting

void TVaroCompress::Extract(int first, int count)
{
    Abort = false;
    m_mode = TMode::Extracting;
    TFinally ending([&] {
        m_filesToProcess.clear();
        TargetName.clear();
    });
    RunGuarded([&] {
        EnsureHeadersLoaded();
        m_currentVolume = 0;
        const int fileCount = int(m_headers.size());
        first = std::max(first, 0);
        // A negative count means all files from first on. The sum is made in 64 bits so that a
        // large count cannot overflow: first 2 and count 3 give last 4.
        const int last
            = count < 0 ? fileCount - 1 : int(std::min<qint64>(qint64(first) + count - 1, fileCount - 1));
        FillTotals(first, last);
        QString refused;
        for (int i = first; i <= last; ++i) {
            // A refused entry does not stop the others. The first refused name is kept and
            // reported once the loop is through.
            if (!ExtractOne(HeaderAt(i)) && refused.isEmpty())
                refused = HeaderAt(i).FileName;
        }
        if (!refused.isEmpty())
            throw EVCUnsafePath(QStringLiteral("Der Archiv-Eintrag „%1“ würde außerhalb des Zielordners "
                                               "gespeichert und wurde nicht entpackt.")
                                    .arg(refused));
    });
}

QString TVaroCompress::SafeTarget(const QStringList& folders, const QString& name) const
{
    // Two tests: each part must be a plain name, and the finished path must lie below
    // ExtractDirectory. An empty result means refused.
    if (!IsPlainPart(name) || !std::all_of(folders.begin(), folders.end(), IsPlainPart))
        return QString();
    QString target = WithSeparator(ExtractDirectory);
    for (const QString& folder : folders)
        target += folder + QLatin1Char('/');
    target += name;
    return IsInside(ExtractDirectory, target) ? target : QString();
}

// The header is taken by value, so it stays valid even if an event handler causes the table to
// change. False means the entry was refused; a file skipped because it already exists counts as
// done.
bool TVaroCompress::ExtractOne(TFileHeader header)
{
    TFinally clearTargetName([&] { TargetName.clear(); });
    StatusFromHeader(header);
    // A name set beforehand is used for this one file only, since it is cleared on leaving.
    // OnBeforeExtracting may still change it.
    if (TargetName.trimmed().isEmpty())
        TargetName = FileNamePart(header.FileName);
    ReportStatus(OnBeforeExtracting);
    if (ExtractDirectory.trimmed().isEmpty())
        throw EVCUnsafePath(QStringLiteral("Für das Entpacken des Archivs ist kein Zielordner angegeben."));

    const QStringList folders = PathLevels < 1 ? QStringList() : LastFolders(header.FileName, PathLevels);
    // The handler may have put a path here; only its last part is used.
    TargetName = FileNamePart(TargetName);
    QString target = SafeTarget(folders, TargetName);
    if (target.isEmpty())
        return false;
    if (QFileInfo::exists(target)) {
        if (!ShouldReplace(header, target))
            return true;
        if (OnReplace) {
            ReportStatus(OnReplace);
            // The handler may have changed the name, so it goes through the same tests again.
            target = SafeTarget({}, FileNamePart(TargetName));
            if (target.isEmpty())
                return false;
        }
    }
    WriteTarget(header, target);
    return true;
}

bool TVaroCompress::ShouldReplace(const TFileHeader& header, const QString& target) const
{
    switch (Overwrite) {
    case owAlways:
        return true;
    case owNever:
        return false;
    case owDate: {
        const QDateTime stored = FileDateToDateTime(header.FileDate);
        // Replaces only a file that is older than the stored one. Equal dates or an unreadable
        // stored date keep the existing file.
        return stored.isValid() && QFileInfo(target).lastModified() < stored;
    }
    default:
        throw Exception(
            QStringLiteral("Overwrite flag is not in [owNever,owAlways,owVersion,owDate,owVersionDate]"));
    }
}

// The data go into a temporary file beside the target, which replaces the target only
// when the whole file came out right: a damaged archive never destroys a good file.
void TVaroCompress::WriteTarget(const TFileHeader& header, const QString& target)
{
    // StartVolume may be 0, while volume numbers begin at 1.
    auto volume = OpenVolume(std::max(header.StartVolume, 1), QIODevice::ReadOnly, m_compressedFile);
    m_currentVolume = header.StartVolume;
    QDir().mkpath(FolderPart(target));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw EVCCouldNotCreateFile(target);
    if (!volume->seek(qint64(Offset) + header.DataStart))
        throw EVCWrongDecompressedSize(header.FileName);
    const bool streamEnded = InflateInto(header, volume, out);
    m_stats.FileComplete = 1;
    ReportStatus(OnStatus);
    m_stats.FileComplete = 0;
    // The size is tested first. Output of the right length whose stream did not reach its end is
    // still an error, because zlib compares its checksum only there.
    if (out.size() != header.UnpackedSize)
        throw EVCWrongDecompressedSize(header.FileName);
    if (!streamEnded)
        CheckUnpackResult(Z_DATA_ERROR);
    const QDateTime date = FileDateToDateTime(header.FileDate);
    errno = 0;
    // Flushed before the date is set, as a later write would change the file's time again.
    if (!out.flush())
        throw EVCCouldNotCreateFile(target, FileErrorCause(out, errno));
    if (date.isValid() && !out.setFileTime(date, QFileDevice::FileModificationTime))
        throw Exception(QStringLiteral("Cannot set the date of the file just extracted."));
    errno = 0;
    // Only this call puts the new file in place of the target; leaving earlier discards the
    // temporary data.
    if (!out.commit())
        throw EVCCouldNotCreateFile(target, FileErrorCause(out, errno));
}

namespace {

struct TInflater {
    z_stream zs {};
    TInflater() { CheckUnpackResult(inflateInit(&zs)); }
    // Frees zlib's memory on every way out of InflateInto, including exceptions. Copying is
    // forbidden because zlib's inner state belongs to this one z_stream.
    ~TInflater() { inflateEnd(&zs); }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
};

} // namespace

bool TVaroCompress::InflateInto(const TFileHeader& header, std::unique_ptr<QFile>& volume, QSaveFile& out)
{
    TInflater inflater;
    z_stream& zs = inflater.zs;
    QByteArray input(InflateInputSize, Qt::Uninitialized);
    QByteArray output(InflateOutputSize, Qt::Uninitialized);
    qint64 written = 0;
    // The outer loop goes from volume to volume, the next one reads input, and the innermost
    // empties zlib's output. The inflater lives outside all three, so a stream simply continues in
    // the next volume.
    for (;;) {
        // A plain archive is one volume, whatever its headers say.
        const bool lastVolume = m_volumeFlag == 0 || m_currentVolume >= header.EndVolume;
        // In the last volume the data end after LastDataByte; in earlier ones they run to the end
        // of the file. An entry may start exactly at a volume's end, and then nothing is read
        // there.
        const qint64 limit = lastVolume ? qint64(Offset) + header.LastDataByte + 1 : volume->size();
        for (;;) {
            if (zs.avail_in == 0) {
                const qint64 n
                    = volume->read(input.data(), std::clamp<qint64>(limit - volume->pos(), 0, input.size()));
                if (n <= 0)
                    break;
                zs.next_in = reinterpret_cast<Bytef*>(input.data());
                zs.avail_in = uInt(n);
            }
            int result = Z_OK;
            // A full output buffer may mean that zlib holds more, so the loop goes on even when
            // the input is used up.
            do {
                zs.next_out = reinterpret_cast<Bytef*>(output.data());
                zs.avail_out = uInt(output.size());
                result = inflate(&zs, Z_NO_FLUSH);
                // No dictionary is ever supplied here, so a stream asking for one is treated as
                // damaged.
                if (result == Z_NEED_DICT)
                    result = Z_DATA_ERROR;
                // Z_BUF_ERROR with no input left only says that more data are needed; with input
                // left it is a real error.
                if (result != Z_BUF_ERROR || zs.avail_in > 0)
                    CheckUnpackResult(result);
                const qint64 produced = output.size() - zs.avail_out;
                if (produced > 0)
                    WriteBlock(header, out, output.constData(), produced, written);
            } while (result == Z_OK && (zs.avail_in > 0 || zs.avail_out == 0));
            if (result == Z_STREAM_END)
                return true;
        }
        // The data are used up without an end of stream. WriteTarget decides what to report.
        if (lastVolume)
            return false;
        ++m_currentVolume;
        volume = OpenVolume(m_currentVolume, QIODevice::ReadOnly, m_compressedFile);
    }
}

void TVaroCompress::WriteBlock(
    const TFileHeader& header, QSaveFile& out, const char* data, qint64 size, qint64& written)
{
    CheckAbort();
    ProcessPendingEvents();
    // More output than the header announces is damage; stop before it fills the disk.
    if (written + size > header.UnpackedSize)
        throw EVCWrongDecompressedSize(header.FileName);
    if (out.write(data, size) != size)
        DoFullDisk();
    written += size;
    m_stats.FileBytesDone = int32_t(written);
    m_stats.TotalBytesDone += size;
    m_stats.FilePercent = Percent(double(written), header.UnpackedSize);
    m_stats.TotalPercent = Percent(double(m_stats.TotalBytesDone), double(m_stats.TotalUnpackedSize));
    ReportStatus(OnStatus);
}
