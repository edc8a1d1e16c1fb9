#pragma once
// The program-wide picture pool: every picture of a layout is held once, as its encoded file
// bytes, with a use count. Picture objects hold counted references; the layout file stores the
// pool once as its own section and refers to blobs by identity (byte count and key). Blobs are
// shared objects, so a holder that outlives an emptied pool (a sheet fill while a layout is
// opened) keeps valid bytes. Unused or large blobs keep their bytes in a spill file of their
// own in the pool's private folder below the user's cache folder.

#include "platform/filer/exceptions.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QFile;
class TGPBitmap;
class TReader;
class TWriter;

// A picture file that cannot be read or decoded.
class EPictureLoad : public Exception {
public:
    using Exception::Exception;
};

class TMemBild {
public:
    TMemBild(); // empty, use count 0, temp name made
    ~TMemBild(); // deletes the temp file
    TMemBild(const TMemBild&) = delete;
    TMemBild& operator=(const TMemBild&) = delete;

    // Use count 1; a large blob goes straight to its temp file.
    static std::shared_ptr<TMemBild> CreateFromStream(const QByteArray& data);
    // The picture encoded as PNG.
    static std::shared_ptr<TMemBild> CreateFromBitmap(const QImage& image);
    // Use count 0.
    static std::shared_ptr<TMemBild> CreateFromReader(TReader& reader);

    // Size, key, length and the raw bytes; the length is checked against the bytes that remain.
    void ReadFromReader(TReader& reader);
    // Only for a blob in use: the full blob form. Advances the progress in every case.
    // Raises EWriteError when the bytes of a spilled blob cannot be read back.
    void WriteToWriter(TWriter& writer);
    // Boolean false without a blob, else true, size and key.
    static void WriteReference(TWriter& writer, const TMemBild* blob);
    // The full blob form, or Boolean false without a blob. Raises EWriteError when the bytes
    // of a spilled blob cannot be read back: an empty picture is never saved as a good one.
    static void WriteFullBlob(TWriter& writer, TMemBild* blob);

    int AddRef();
    int Release();

    // The bytes, from memory or from the spill file (empty when that cannot be read).
    QByteArray Bytes() const;
    // The same; false when the spill file cannot be read whole.
    bool ReadBytes(QByteArray& bytes) const;
    // The spill file's path; empty while the blob has none.
    QString TempPath() const { return m_tempPath; }
    // The decoded picture; a null picture when the bytes cannot be decoded. A picture handed
    // over on loading, or decoded by StartDecoding, is returned once instead of decoding the
    // bytes again (waiting for a decode under way).
    QImage DecodeImage() const;
    // The picture as just decoded from the bytes, for the first DecodeImage.
    void HandOverDecoded(const QImage& image);
    // Decodes the bytes on a worker thread for the first DecodeImage, so that the pictures of a
    // page decode side by side while the page is built or painted; nothing for a metafile, a
    // picture decoded already, or while a decode is under way. The worker holds a copy of the
    // bytes and its own result only: the blob itself stays with the thread that uses it.
    void StartDecoding();
    // Whether a decoded picture waits for DecodeImage or a decode is under way.
    bool HasDecodedPicture() const { return !m_decoded.isNull() || m_decoding; }
    std::unique_ptr<TGPBitmap> CreateGPBitmap() const;

    bool IsSpilled() const { return Data.isEmpty() && Size > 0; }
    // EMF or WMF bytes: drawn from a raster made for the size they are shown at.
    bool IsMetafile() const { return m_metafile; }
    bool SameIdentity(int64_t size, int64_t key) const
    {
        return int32_t(Size) == int32_t(size) && int32_t(Key) == int32_t(key);
    }

    int64_t Size = 0; // first half of the identity
    int64_t Key = 0; // bytes 128..135 of the data, second half of the identity
    int UseCount = 0;
    QByteArray Data; // empty while the bytes live in the spill file only
    QString TempName;
    bool Pooled = false; // listed in the pool; forgotten blobs write no temp files

private:
    void TakeBytes(const QByteArray& data);
    void SpillIfLarge();
    bool SaveToTempFile();
    void LoadFromTempFile();
    // The spill file stays open for the blob's lifetime, so a cleaner that removes files
    // from the cache folder cannot take the bytes away.
    std::unique_ptr<QFile> m_tempFile;
    QString m_tempPath;
    qint64 m_spilledBytes = 0; // what the spill file holds
    mutable QImage m_decoded; // decoded on loading, until the render cache takes it
    struct TDecoding; // a decode on a worker thread and its result
    mutable std::shared_ptr<TDecoding> m_decoding;
    bool m_metafile = false; // told from the bytes when they are taken, before any spill
};

using TMemBildRef = std::shared_ptr<TMemBild>;

// A picture file as the pool takes it.
struct TPictureFile {
    QByteArray Bytes; // PNG, JPEG and BMP files keep their own bytes, other formats become PNG
    QSize Size; // in pixels; empty for a metafile
    // The picture when the file had to be decoded to be taken; null for a PNG, JPEG or BMP file
    // whose header tells its size: its bytes are decoded when it is drawn (TMemBild::StartDecoding
    // decodes them beforehand), and a file damaged behind its header then shows the placeholder
    // of a missing picture.
    QImage Decoded;
};
// Reads a picture file; a file that cannot be read or is no picture raises EPictureLoad.
TPictureFile ReadPictureForPool(const QString& fileName);

// The key of data: bytes 128..135 little-endian; shorter data gets a hash of all its bytes,
// so that equal data gives equal keys.
int64_t GetStreamKey(const QByteArray& data);

// Pictures above this many bytes are kept in their temp file.
int64_t SpillThreshold();
// The threshold from the available memory; tests set a lower one.
void ComputeSpillThreshold();
void SetSpillThreshold(int64_t bytes);
bool IsLargeBlob(int64_t size);

class TMemBilder {
public:
    TMemBilder();
    ~TMemBilder();
    TMemBilder(const TMemBilder&) = delete;
    TMemBilder& operator=(const TMemBilder&) = delete;

    // The pooled blob with the data's identity and bytes, or none.
    TMemBildRef FindStream(const QByteArray& data) const;
    TMemBildRef AddStream(const QByteArray& data);
    TMemBildRef AddLegacyStream(const QByteArray& data) { return AddStream(data); }
    // The file is decoded as a picture (an error raises EPictureLoad); PNG, JPEG and BMP files
    // keep their bytes, every other format is pooled as PNG.
    TMemBildRef AddFile(const QString& fileName);
    TMemBildRef AddBitmap(const QImage& image);
    // A full blob (clipboard); false before it gives none. An equal pooled blob is taken.
    TMemBildRef ReadBlob(TReader& reader);
    TMemBildRef ReadReference(TReader& reader);

    void Clear();
    // Forgets the blobs nobody uses (use count 0): for when the document is replaced, so that
    // no undo step can ask for them again. Holders that keep one keep valid bytes.
    void DropUnused();
    int GetCount() const { return int(m_blobs.size()); }
    TMemBildRef Get(int index) const { return m_blobs[size_t(index)]; }

    void ReadFromReader(TReader& reader);
    void WriteToWriter(TWriter& writer);

private:
    std::vector<TMemBildRef>::const_iterator LowerBound(int64_t size, int64_t key) const;
    TMemBildRef Lookup(int64_t size, int64_t key) const;
    // Adds a blob; when another picture holds its identity, the key is moved to a free one.
    void Insert(const TMemBildRef& blob);
    // The pooled blob with the same identity and the same bytes.
    TMemBildRef FindEqual(const TMemBild& blob) const;

    std::vector<TMemBildRef> m_blobs; // sorted by low 32 bits of size, then of key
};

// The pool of the document the program works on: the main window hands in its document's
// (TDocument::MakeCurrent); without one a pool of its own. Pictures a user adds (a file, the
// clipboard, the scanner) go there.
TMemBilder& MemBilder();
void SetProgramPictures(TMemBilder* pool);
// The pool of the document a reader reads into, else the program's.
TMemBilder& PicturesOf(const TReader& reader);

// The pool's private spill folder ("/" at the end), below the user's cache folder (the system
// temporary folder is often memory): made with owner-only access at start (or on first use, and
// again when it was removed) and removed with its files at exit.
QString PicturePoolTempFolder();
void CreatePicturePoolTempFolder();
void RemovePicturePoolTempFolder();
// Removes the pool folders of runs that are gone (nobody holds their lock) from the cache and
// temporary folders.
void RemoveAbandonedPoolFolders();
// Registers the start and exit steps of the pool's temp folder.
void RegisterPicturePoolStartup();
