#pragma once
// The backup archive: a list of files packed into one archive file, one zlib stream per
// file behind a 168-byte header, optionally copied onto numbered volumes with the header
// table at the start of the first one.

#include "base/compression.h"
#include "platform/filer/exceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QFile;
class QFileDevice;
class QTemporaryFile;
class QSaveFile;

// The archive's own failures keep the English texts that callers and logs know them by; the
// causes they name (a full disk, missing rights) are German, as the user reads them.
class EVC : public Exception {
public:
    using Exception::Exception;
};

class EVCCannotCreateTemp : public EVC {
public:
    EVCCannotCreateTemp();
};

class EVCCouldNotOpenFile : public EVC {
public:
    explicit EVCCouldNotOpenFile(const QString& fileName, const QString& detail = QString());
    const QString& FileName() const { return m_fileName; }

protected:
    EVCCouldNotOpenFile(const QString& message, const QString& fileName, int);

private:
    QString m_fileName;
};

class EVCCouldNotOpenCompressedFile : public EVCCouldNotOpenFile {
public:
    explicit EVCCouldNotOpenCompressedFile(const QString& fileName);
};

class EVCCouldNotCreateFile : public EVC {
public:
    explicit EVCCouldNotCreateFile(const QString& fileName, const QString& cause = QString());
    const QString& FileName() const { return m_fileName; }
    // Why, in the user's words; empty when not known.
    const QString& Cause() const { return m_cause; }

private:
    QString m_fileName;
    QString m_cause;
};

class EVCDiskFull : public EVC {
public:
    EVCDiskFull();
};

class EVCStop : public EVC {
public:
    EVCStop();
};

class EVCNewDiskEventNotAssigned : public EVC {
public:
    EVCNewDiskEventNotAssigned();
};

class EVCNotEnoughSpace : public EVC {
public:
    EVCNotEnoughSpace();
};

class EVCWrongDecompressedSize : public EVC {
public:
    explicit EVCWrongDecompressedSize(const QString& fileName);
    const QString& FileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// A stored name that does not fit the header, or an archive that would outgrow the
// format's 32-bit positions and sizes.
class EVCTooLarge : public EVC {
public:
    using EVC::EVC;
};

// An entry whose target would lie outside the extraction folder; it is not extracted.
class EVCUnsafePath : public EVC {
public:
    using EVC::EVC;
};

class EVCFH : public EVC {
public:
    using EVC::EVC;
};

class EVCFHInvalidNewFileHeader : public EVCFH {
public:
    EVCFHInvalidNewFileHeader();
};

class EVCFHCannotReadHeaders : public EVCFH {
public:
    EVCFHCannotReadHeaders();
};

class EVCFHCannotWriteHeaders : public EVCFH {
public:
    EVCFHCannotWriteHeaders();
};

class EVCFHCannotReadHeaderCount : public EVCFH {
public:
    EVCFHCannotReadHeaderCount();
};

// One header record as stored (168 bytes, little-endian). A name longer than the record's
// 103-byte field is stored behind the record as UTF-8, its length in the record's spare bytes
// (a mark at 144, the length at 148); the field then holds a shortened form, so that a reader
// that knows only the field still finds folder and file.
struct TFileHeader {
    static constexpr int RecordSize = 168;
    static constexpr int MaxNameBytes = 103;
    static constexpr int MaxLongNameBytes = 4096;

    int32_t Index = 0; // 1-based position within the files of the adding that stored it
    double FileDate = 0; // days since 1899-12-30, fraction = time of day
    int32_t EndVolume = 0; // 0 in a plain archive
    int32_t LastDataByte = 0;
    QString FileName; // the stored path
    int32_t NextHeader = 0;
    int32_t UnpackedSize = 0;
    int32_t DataStart = 0;
    int32_t PackedSize = 0;
    int32_t StartVolume = 0; // 0 in a plain archive

    // Read: the length of the name stored behind the record (0: none).
    int32_t LongNameBytes = 0;

    // Not stored:
    bool ReadFromArchive = false;
    QString SourcePath; // the file to add, as listed

    QByteArray ToRecord() const;
    // What follows the record: the whole name when the field cannot hold it, else nothing.
    QByteArray LongName() const;
    // Throws EVCFHCannotReadHeaders for a record that cannot be a header.
    static TFileHeader FromRecord(const QByteArray& record);
};

// Names are stored as Windows-1252 when they can be, else as UTF-8; reading tells the two
// apart (our writer never stores Windows-1252 bytes that also read as UTF-8).
QByteArray EncodeStoredName(const QString& name);
QString DecodeStoredName(const QByteArray& bytes);

// The name under which a file is stored: the path as given when it fits the header with its
// long-name extension, else the shortest tail of folders and name that still holds the file's
// own folder. Throws EVCTooLarge when not even the folder and the name fit.
QString StoredNameFor(const QString& path);
// The form of a stored name in the header's own field: the name when it fits, else the
// shortest tail that holds the file's folder and name, else the end of the file name.
QString ShortStoredName(const QString& name);

double DateTimeToFileDate(const QDateTime& dateTime);
QDateTime FileDateToDateTime(double fileDate); // invalid for values no file can have

// Status passed to the events; the values of the current file refer to the file in work.
// The totals are 64-bit: many files of up to 2 GB each may add up to more.
struct TlzhFileStats {
    uint8_t FilePercent = 0;
    int32_t FileBytesDone = 0;
    QString FileName;
    int32_t PackedSize = 0;
    uint8_t Ratio = 0; // clamped to 255
    int32_t UnpackedSize = 0;
    TFileHeader Header;
    uint8_t FileComplete = 0;
    uint8_t TotalPercent = 0;
    int64_t TotalBytesDone = 0;
    int64_t TotalPackedSize = 0;
    uint8_t TotalRatio = 0;
    int64_t TotalUnpackedSize = 0;
};

enum TOverwriteType { owNever, owAlways, owVersion, owDate, owVersionDate };

class TVaroCompress;
using TlzhFileStatsEvent = std::function<void(TVaroCompress&, const TlzhFileStats&)>;
// The handler may change Path, the folder (without trailing separator) of the volume.
using TlzhNewDiskEvent = std::function<void(TVaroCompress&, int diskNumber, QString& path, bool again)>;
using TVaroNotifyEvent = std::function<void(TVaroCompress&)>;

// Packs files into an archive, extracts them and copies an archive onto volumes. An
// operation ends quietly when a handler sets Abort (OnAborted follows); any other failure
// sets Abort and is passed on. Extraction never writes outside ExtractDirectory.
class TVaroCompress {
public:
    TVaroCompress();
    virtual ~TVaroCompress();
    TVaroCompress(const TVaroCompress&) = delete;
    TVaroCompress& operator=(const TVaroCompress&) = delete;

    bool Abort = false;
    TCompressionLevel CompressionLevel = TCompressionLevel::colMax;
    QString ExtractDirectory;
    QString FileSuffix = QStringLiteral("KVX");
    int32_t Offset = 0;
    TOverwriteType Overwrite = owAlways;
    QString TargetName; // the current file's name while extracting; handlers may change it
    int PathLevels = 0; // how many of a stored path's last folders are recreated when extracting

    TVaroNotifyEvent OnAborted;
    TlzhFileStatsEvent OnBeforeAdding;
    TlzhFileStatsEvent OnAfterAdding;
    TlzhFileStatsEvent OnBeforeExtracting;
    TlzhFileStatsEvent OnReplace;
    TlzhFileStatsEvent OnStatus;
    TVaroNotifyEvent OnFullDisk;
    TlzhNewDiskEvent OnNewDisk;

    const QString& CompressedFile() const { return m_compressedFile; }
    void SetCompressedFile(const QString& name);
    const QStringList& FilesToProcess() const { return m_filesToProcess; }
    void SetFilesToProcess(QStringList& files);
    qint64 ArchiveSize() const { return m_archiveSize; }

    int GetFileCount();
    void GetFileStats(int index, TlzhFileStats& stats); // index 0-based

    // Adds FilesToProcess (first ";" field of each line) to a new or the existing archive.
    void Compress(bool append);
    // Extracts files first .. first + count - 1; a negative count means all.
    void Extract(int first, int count);
    // Copies the archive onto volumes named after targetName in targetFolder.
    void SplitToVolumes(const QString& targetFolder, const QString& targetName);

protected:
    virtual void DoFullDisk();
    // Writes to a volume and answers the bytes it took; fewer than asked means the volume
    // is full.
    virtual qint64 WriteVolume(QFile& volume, const char* data, qint64 size);

private:
    enum class TMode { None, Adding, Extracting };

    void RunGuarded(const std::function<void()>& operation);
    void CheckAbort();
    void ReportStatus(const TlzhFileStatsEvent& event);
    void FillTotals(int first, int last);
    void StatusFromHeader(const TFileHeader& header);
    const TFileHeader& HeaderAt(int index) const;

    void EnsureHeadersLoaded();
    void ReadHeaderTable(QFile& archive);
    void ReadLongName(QFile& archive, qint64 recordPosition, bool volumeSet, TFileHeader& header);
    void WriteTableHead(QFile& archive);
    TFileHeader MakeHeader(const QString& line, int index) const;

    void CompressOne(QFile& archive, TFileHeader& header);
    void ReplaceArchive(QTemporaryFile& fresh);
    void UndoAppend(QFile& archive, qint64 oldSize);
    // Flushes the file to the disk; a failure goes to WriteFailed.
    void SyncOrFail(QFile& file);
    // A write to the file failed with the system error number: a full disk (or a number that
    // was lost) goes to DoFullDisk, anything else raises EVCCouldNotCreateFile with its cause.
    void WriteFailed(const QFileDevice& file, int errorNumber);
    void AddStatusStep(qint64 sourcePosition, qint64 tempSize);

    QString VolumeName(const QString& name, int number) const;
    std::unique_ptr<QFile> OpenVolume(int number, QIODevice::OpenMode mode, QString& archiveName);
    void CopyChunks(QFile& archive, qint64 lastByte, std::unique_ptr<QFile>& volume, QString& folder,
        const QString& baseName);

    // False when the entry was refused. Takes a copy: handlers may change the table.
    bool ExtractOne(TFileHeader header);
    QString SafeTarget(const QStringList& folders, const QString& name) const;
    bool ShouldReplace(const TFileHeader& header, const QString& target) const;
    void WriteTarget(const TFileHeader& header, const QString& target);
    bool InflateInto(const TFileHeader& header, std::unique_ptr<QFile>& volume, QSaveFile& out);
    void WriteBlock(
        const TFileHeader& header, QSaveFile& out, const char* data, qint64 size, qint64& written);

    QString m_compressedFile;
    QStringList m_filesToProcess;
    qint64 m_archiveSize = 0;
    QList<TFileHeader> m_headers;
    bool m_headersLoaded = false;
    TMode m_mode = TMode::None;
    uint8_t m_volumeFlag = 0;
    int m_currentVolume = 0;
    TlzhFileStats m_stats;
};
