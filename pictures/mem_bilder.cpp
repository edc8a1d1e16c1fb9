#include "pictures/mem_bilder.h"

#include "base/data_folders.h"
#include "base/file_services.h"
#include "base/image_codecs.h"
#include "base/image_loaders.h"
#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "base/startup.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_pool_tasks.h"
#include "platform/gdiplus/gp_raster_thread.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t MaxPictureFileBytes = int64_t(1) << 30; // a picture file beyond this is refused
constexpr int64_t MaxBlobBytes = 0x7FFFFFF0; // what one byte array can hold

int64_t ComputedThreshold = 1'038'336;
int64_t FixedThreshold = 0; // set by tests

QString PoolFolder; // the private folder, "/" at the end; empty until made
// The pool folder held open with an exclusive flock for the whole run: a folder whose lock
// nobody holds belongs to a run that is gone.
int PoolFolderHandle = -1;
int TempCounter = 0;

QString FormatTempName()
{
    // The time stamp alone can repeat within a millisecond; the counter keeps names apart.
    return QStringLiteral("~GAT-%1-%2.tmp")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmsszzz")))
        .arg(++TempCounter);
}

int32_t Low32(int64_t v)
{
    return int32_t(uint32_t(uint64_t(v)));
}

bool IdentityLess(int64_t sizeA, int64_t keyA, int64_t sizeB, int64_t keyB)
{
    if (Low32(sizeA) != Low32(sizeB))
        return Low32(sizeA) < Low32(sizeB);
    return Low32(keyA) < Low32(keyB);
}

// The next key of the same upper half, for a picture whose identity another picture holds.
int64_t NextKey(int64_t key)
{
    const uint64_t k = uint64_t(key);
    return int64_t((k & 0xFFFFFFFF00000000ull) | uint32_t(k + 1));
}

QByteArray EncodePng(const QImage& image)
{
    QByteArray png;
    if (image.isNull() || !EncodeImageAs(image, QStringLiteral("image/png"), png))
        throw EPictureLoad(QStringLiteral("Das Bild konnte nicht als PNG gespeichert werden."));
    return png;
}

} // namespace

// --- Threshold and temp folder ----------------------------------------------------------

void ComputeSpillThreshold()
{
    const uint64_t avail = GetAvailPhysMemoryMB();
    ComputedThreshold = int64_t(std::max<uint64_t>(avail * 1024 / 250, 1024) * 1014);
}

void SetSpillThreshold(int64_t bytes)
{
    FixedThreshold = bytes;
}

int64_t SpillThreshold()
{
    return FixedThreshold > 0 ? FixedThreshold : ComputedThreshold;
}

bool IsLargeBlob(int64_t size)
{
    return size > SpillThreshold();
}

namespace {

// The maker's folder below the user's cache folder, owner-only; empty when it cannot be made.
QString CacheMakerFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QString folder = cache + QLatin1Char('/') + MakerFolderName;
    if (!QDir().mkpath(folder))
        return {};
    chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

} // namespace

void CreatePicturePoolTempFolder()
{
    if (!PoolFolder.isEmpty() && QDir(PoolFolder).exists())
        return;
    // mkdtemp makes the folder with owner-only access and a name nobody can guess. The cache
    // folder lies on disk; the temporary folder is the fallback where it cannot be made.
    const QString parents[] = { CacheMakerFolder(), QDir::tempPath() + QLatin1Char('/') };
    for (const QString& parent : parents) {
        if (parent.size() <= 1)
            continue;
        QByteArray pattern = QFile::encodeName(parent + QStringLiteral("GAT-Bilder-XXXXXX"));
        if (mkdtemp(pattern.data())) {
            PoolFolder = QFile::decodeName(pattern) + QLatin1Char('/');
            PoolFolderHandle = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (PoolFolderHandle >= 0)
                ::flock(PoolFolderHandle, LOCK_EX | LOCK_NB);
            return;
        }
    }
    PoolFolder.clear();
}

QString PicturePoolTempFolder()
{
    CreatePicturePoolTempFolder();
    return PoolFolder;
}

void RemovePicturePoolTempFolder()
{
    if (PoolFolder.isEmpty())
        return;
    QDir(PoolFolder).removeRecursively();
    PoolFolder.clear();
    if (PoolFolderHandle >= 0)
        ::close(PoolFolderHandle);
    PoolFolderHandle = -1;
}

void RemoveAbandonedPoolFolders()
{
    for (const QString& parent : { CacheMakerFolder(), QString(QDir::tempPath() + QLatin1Char('/')) }) {
        if (parent.size() <= 1)
            continue;
        const QFileInfoList folders
            = QDir(parent).entryInfoList({ QStringLiteral("GAT-Bilder-*") }, QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo& folder : folders) {
            const QString path = folder.absoluteFilePath() + QLatin1Char('/');
            if (path == PoolFolder || folder.isSymLink() || folder.ownerId() != ::getuid())
                continue;
            // A run that has only just made its folder may not hold the lock yet.
            if (folder.lastModified().secsTo(QDateTime::currentDateTime()) < 60)
                continue;
            const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (handle < 0)
                continue;
            // Only a folder no living run holds is taken away.
            if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
                QDir(path).removeRecursively();
            ::close(handle);
        }
    }
}

void RegisterPicturePoolStartup()
{
    RegisterStartupStep(
        StartupOrder::Application - 100, "pictures: picture pool",
        [] {
            ComputeSpillThreshold();
            RemoveAbandonedPoolFolders();
            CreatePicturePoolTempFolder();
        },
        [] {
            MemBilder().Clear();
            RemovePicturePoolTempFolder();
        });
}

int64_t GetStreamKey(const QByteArray& data)
{
    if (data.size() >= 136) {
        int64_t key = 0;
        std::memcpy(&key, data.constData() + 128, sizeof key); // little-endian host
        return key;
    }
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (char c : data) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    return int64_t(hash);
}

namespace {

// Formats whose file bytes the pool keeps as they are: they decode from the bytes alone.
bool IsKeptFormat(const QByteArray& bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.startsWith("\xFF\xD8\xFF")
        || bytes.startsWith("BM");
}

} // namespace

TPictureFile ReadPictureForPool(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPictureFileBytes)
        throw EPictureLoad(QStringLiteral("Die Bilddatei \"%1\" kann nicht gelesen werden.").arg(fileName));
    TPictureFile picture;
    picture.Bytes = file.readAll();
    const auto notAPicture = [&] {
        return EPictureLoad(QStringLiteral("Die Datei \"%1\" ist kein lesbares Bild.").arg(fileName));
    };
    if (IsMetafileData(picture.Bytes)) {
        // Kept as the metafile: it is drawn from its records and rasterised only on demand.
        const auto metafile = LoadGPImageFromBytes(picture.Bytes);
        if (metafile->GetWidth() == 0 || metafile->GetHeight() == 0)
            throw notAPicture();
        return picture;
    }
    if (IsKeptFormat(picture.Bytes)) {
        picture.Size = ImageDataSize(picture.Bytes);
        if (!picture.Size.isEmpty())
            return picture;
    }
    const QString extension = QFileInfo(fileName).suffix().toLower();
    auto bitmap = LoadGPBitmapFromBytes(picture.Bytes);
    if (!bitmap || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        throw notAPicture();
    picture.Decoded = bitmap->Image();
    picture.Size = picture.Decoded.size();
    if (extension != QLatin1String("bmp") && !IsKeptFormat(picture.Bytes))
        picture.Bytes = EncodePng(picture.Decoded);
    return picture;
}

// --- TMemBild ---------------------------------------------------------------------------

TMemBild::TMemBild()
    : TempName(FormatTempName())
{
}

TMemBild::~TMemBild()
{
    if (!m_tempFile)
        return;
    m_tempFile->close();
    QFile::remove(m_tempPath);
}

void TMemBild::TakeBytes(const QByteArray& data)
{
    Data = data;
    Size = data.size();
    Key = GetStreamKey(data);
    m_metafile = IsMetafileData(data);
}

void TMemBild::SpillIfLarge()
{
    if (IsLargeBlob(Size) && SaveToTempFile())
        Data.clear();
}

std::shared_ptr<TMemBild> TMemBild::CreateFromStream(const QByteArray& data)
{
    auto blob = std::make_shared<TMemBild>();
    blob->TakeBytes(data);
    blob->SpillIfLarge();
    blob->UseCount = 1;
    return blob;
}

std::shared_ptr<TMemBild> TMemBild::CreateFromBitmap(const QImage& image)
{
    return CreateFromStream(EncodePng(image));
}

std::shared_ptr<TMemBild> TMemBild::CreateFromReader(TReader& reader)
{
    auto blob = std::make_shared<TMemBild>();
    blob->ReadFromReader(reader);
    return blob;
}

void TMemBild::ReadFromReader(TReader& reader)
{
    Size = reader.ReadInt64();
    Key = reader.ReadInt64();
    const int64_t length = reader.ReadInt64();
    if (length < 0 || length > MaxBlobBytes)
        throw EReadError(QStringLiteral("Ungültige Bildgröße im Bilderspeicher: %1 Bytes").arg(length));
    reader.CheckRemaining(length);
    Data = reader.ReadBytes(length);
    m_metafile = IsMetafileData(Data);
    SpillIfLarge();
}

void TMemBild::WriteToWriter(TWriter& writer)
{
    if (UseCount > 0)
        WriteFullBlob(writer, this);
    ProgressLine().StepIt();
}

void TMemBild::WriteReference(TWriter& writer, const TMemBild* blob)
{
    writer.WriteBoolean(blob != nullptr);
    if (!blob)
        return;
    writer.WriteInteger(blob->Size);
    writer.WriteInteger(blob->Key);
}

void TMemBild::WriteFullBlob(TWriter& writer, TMemBild* blob)
{
    // Read before anything is written, so that a failure leaves no half record behind.
    // A spilled blob takes its bytes from the spill file without keeping them.
    QByteArray bytes;
    if (blob && !blob->ReadBytes(bytes))
        throw EWriteError(QStringLiteral("Ein Bild des Layouts kann nicht gespeichert werden: seine "
                                         "Auslagerungsdatei \u201E%1\u201C ist nicht mehr lesbar.")
                              .arg(blob->m_tempPath));
    writer.WriteBoolean(blob != nullptr);
    if (!blob)
        return;
    writer.WriteInteger(blob->Size);
    writer.WriteInteger(blob->Key);
    writer.WriteInteger(int64_t(bytes.size()));
    writer.Write(bytes);
}

int TMemBild::AddRef()
{
    if (UseCount == 0 && IsSpilled() && !IsLargeBlob(Size))
        LoadFromTempFile();
    return ++UseCount;
}

int TMemBild::Release()
{
    // Bytes of a picture nobody uses go to the temp file; not while all fields are freed
    // (the pool is emptied next) and not for a blob the pool has forgotten.
    if (UseCount == 1 && !FieldsClearing && Pooled && !Data.isEmpty() && SaveToTempFile())
        Data.clear();
    if (UseCount > 0)
        --UseCount;
    return UseCount;
}

bool TMemBild::SaveToTempFile()
{
    if (!m_tempFile) {
        const QString folder = PicturePoolTempFolder();
        if (folder.isEmpty())
            return false;
        // Created exclusively (0600); a name that exists already gets a new time stamp.
        for (int attempt = 0; attempt < 8; ++attempt) {
            auto file = std::make_unique<QFile>(folder + TempName);
            if (file->open(QIODevice::ReadWrite | QIODevice::NewOnly,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                m_tempFile = std::move(file);
                break;
            }
            TempName = FormatTempName();
        }
        if (!m_tempFile)
            return false;
        m_tempPath = m_tempFile->fileName();
    }
    // Later spills overwrite the blob's own file.
    m_spilledBytes = 0;
    if (m_tempFile->resize(0) && m_tempFile->seek(0) && m_tempFile->write(Data) == Data.size()
        && m_tempFile->flush()) {
        m_spilledBytes = Data.size();
        return true;
    }
    return false; // the bytes stay in memory
}

void TMemBild::LoadFromTempFile()
{
    Data = Bytes();
}

QByteArray TMemBild::Bytes() const
{
    QByteArray bytes;
    ReadBytes(bytes);
    return bytes;
}

bool TMemBild::ReadBytes(QByteArray& bytes) const
{
    // Without a spill file, or with an empty one, the bytes in memory are all there is.
    if (!IsSpilled() || !m_tempFile || m_spilledBytes == 0) {
        bytes = Data;
        return true;
    }
    bytes.clear();
    if (!m_tempFile->isOpen())
        return false;
    // Positional reads leave the file's own position alone, so reading stays const.
    QByteArray buffer(qsizetype(m_spilledBytes), Qt::Uninitialized);
    const int fd = m_tempFile->handle();
    qint64 done = 0;
    while (done < m_spilledBytes) {
        const ssize_t got = pread(fd, buffer.data() + done, size_t(m_spilledBytes - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // cut short: the file was changed behind the pool's back
        done += got;
    }
    bytes = buffer;
    return true;
}

namespace {

// The picture of a blob's bytes as the render cache draws it; null when they do not decode.
QImage DecodeBlobBytes(const QByteArray& bytes)
{
    const auto bitmap = LoadGPBitmapFromBytes(bytes);
    if (!bitmap || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        return {};
    return bitmap->Image();
}

} // namespace

// Shared by the blob and its worker, so that either may go first.
struct TMemBild::TDecoding {
    std::mutex Mutex;
    std::condition_variable Finished;
    bool Done = false; // guarded by the mutex, as the picture
    QImage Picture;
};

void TMemBild::HandOverDecoded(const QImage& image)
{
    m_decoded = image;
    m_decoding.reset();
}

void TMemBild::StartDecoding()
{
    if (m_metafile || HasDecodedPicture())
        return;
    QByteArray bytes;
    // Without a thread to decode on, the picture is decoded where it is drawn.
    if (!ReadBytes(bytes) || bytes.isEmpty() || !ThreadCanBeStarted())
        return;
    auto decoding = std::make_shared<TDecoding>();
    m_decoding = decoding;
    // The worker gets bytes of its own: bytes shared with the blob would be counted, and freed,
    // on both threads.
    std::function<void()> decode = [decoding, bytes = QByteArray(bytes.constData(), bytes.size())] {
        QImage picture = DecodeBlobBytes(bytes);
        std::lock_guard lock(decoding->Mutex);
        decoding->Picture = std::move(picture);
        decoding->Done = true;
        decoding->Finished.notify_all();
    };
    StartInPool(std::move(decode));
}

QImage TMemBild::DecodeImage() const
{
    if (!m_decoded.isNull()) {
        QImage image = std::move(m_decoded);
        m_decoded = QImage();
        return image;
    }
    if (const std::shared_ptr<TDecoding> decoding = std::move(m_decoding)) {
        std::unique_lock lock(decoding->Mutex);
        decoding->Finished.wait(lock, [&] { return decoding->Done; });
        return std::move(decoding->Picture);
    }
    return DecodeBlobBytes(Bytes());
}

std::unique_ptr<TGPBitmap> TMemBild::CreateGPBitmap() const
{
    auto bitmap = LoadGPBitmapFromBytes(Bytes());
    if (bitmap && (bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0))
        return nullptr;
    return bitmap;
}

// --- TMemBilder -------------------------------------------------------------------------

TMemBilder::TMemBilder()
{
    ComputeSpillThreshold();
}

TMemBilder::~TMemBilder()
{
    Clear();
    // Without a registered exit step the folder still goes with the pool.
    RemovePicturePoolTempFolder();
}

std::vector<TMemBildRef>::const_iterator TMemBilder::LowerBound(int64_t size, int64_t key) const
{
    return std::lower_bound(
        m_blobs.begin(), m_blobs.end(), nullptr, [size, key](const TMemBildRef& blob, std::nullptr_t) {
            return IdentityLess(blob->Size, blob->Key, size, key);
        });
}

TMemBildRef TMemBilder::Lookup(int64_t size, int64_t key) const
{
    const auto it = LowerBound(size, key);
    if (it != m_blobs.end() && (*it)->SameIdentity(size, key))
        return *it;
    return nullptr;
}

TMemBildRef TMemBilder::FindEqual(const TMemBild& blob) const
{
    const QByteArray bytes = blob.Bytes();
    int64_t key = blob.Key;
    for (size_t probe = 0; probe <= m_blobs.size(); ++probe, key = NextKey(key)) {
        TMemBildRef pooled = Lookup(blob.Size, key);
        if (!pooled)
            return nullptr;
        if (pooled.get() == &blob || pooled->Bytes() == bytes)
            return pooled;
    }
    return nullptr;
}

void TMemBilder::Insert(const TMemBildRef& blob)
{
    while (Lookup(blob->Size, blob->Key))
        blob->Key = NextKey(blob->Key);
    m_blobs.insert(LowerBound(blob->Size, blob->Key), blob);
    blob->Pooled = true;
}

TMemBildRef TMemBilder::FindStream(const QByteArray& data) const
{
    TMemBild probe;
    probe.Data = data;
    probe.Size = data.size();
    probe.Key = GetStreamKey(data);
    return FindEqual(probe);
}

TMemBildRef TMemBilder::AddStream(const QByteArray& data)
{
    if (TMemBildRef found = FindStream(data)) {
        found->AddRef();
        return found;
    }
    TMemBildRef blob = TMemBild::CreateFromStream(data);
    Insert(blob);
    return blob;
}

TMemBildRef TMemBilder::AddFile(const QString& fileName)
{
    return AddStream(ReadPictureForPool(fileName).Bytes);
}

TMemBildRef TMemBilder::AddBitmap(const QImage& image)
{
    return AddStream(EncodePng(image));
}

TMemBildRef TMemBilder::ReadBlob(TReader& reader)
{
    if (!reader.ReadBoolean())
        return nullptr;
    TMemBildRef blob = TMemBild::CreateFromReader(reader);
    if (TMemBildRef pooled = FindEqual(*blob))
        blob = pooled;
    else
        Insert(blob);
    blob->AddRef();
    return blob;
}

TMemBildRef TMemBilder::ReadReference(TReader& reader)
{
    if (!reader.ReadBoolean())
        return nullptr;
    const int64_t size = reader.ReadInt64();
    const int64_t key = reader.ReadInt64();
    TMemBildRef blob = Lookup(size, key);
    if (blob)
        blob->AddRef();
    return blob;
}

void TMemBilder::Clear()
{
    // Holders that outlive the pool keep their blobs; they are no longer pooled.
    for (const TMemBildRef& blob : m_blobs)
        blob->Pooled = false;
    m_blobs.clear();
    ComputeSpillThreshold();
}

void TMemBilder::DropUnused()
{
    std::erase_if(m_blobs, [](const TMemBildRef& blob) {
        if (blob->UseCount > 0)
            return false;
        blob->Pooled = false;
        return true;
    });
}

void TMemBilder::ReadFromReader(TReader& reader)
{
    for (const TMemBildRef& blob : m_blobs)
        blob->Pooled = false;
    m_blobs.clear();
    while (reader.ReadBoolean()) {
        TMemBildRef blob = TMemBild::CreateFromReader(reader);
        if (!Lookup(blob->Size, blob->Key)) // a repeated identity would be unreachable
            Insert(blob);
        ProgressLine().SetStep(reader.Position());
    }
}

void TMemBilder::WriteToWriter(TWriter& writer)
{
    for (const TMemBildRef& blob : m_blobs)
        blob->WriteToWriter(writer);
    writer.WriteBoolean(false);
}

namespace {
TMemBilder* ProgramPool = nullptr;
}

TMemBilder& MemBilder()
{
    static TMemBilder own;
    return ProgramPool ? *ProgramPool : own;
}

void SetProgramPictures(TMemBilder* pool)
{
    ProgramPool = pool;
}

TMemBilder& PicturesOf(const TReader& reader)
{
    return reader.Target.Pictures ? *reader.Target.Pictures : MemBilder();
}
