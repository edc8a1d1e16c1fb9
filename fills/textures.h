#pragma once
// The pictures that texture fills tile and that structure overlays lay over a finished fill.
// Two lists hold them, each entry found by the checksum and byte size of its picture file;
// layout files refer to entries that way and may carry the pictures they use. The program's
// catalogue holds the shipped pictures; each document lays a list of its own over it for the
// pictures its file brought (and those the user added while it was open).

#include "base/obj_pool.h"
#include "platform/gdiplus/gp_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TGPBrush;
class TGPBitmap;
class TGPGraphics;
class TGPGraphicsPath;
class TReader;
class TWriter;

// Largest picture a layout table entry may carry.
inline constexpr qint64 kMaxTablePictureBytes = 64ll * 1024 * 1024;

// What textures and structures share: the picture file's bytes, their fingerprint and the
// tiling brush made from them.
class TTiledPicture {
public:
    virtual ~TTiledPicture();
    TTiledPicture(const TTiledPicture&) = delete;
    TTiledPicture& operator=(const TTiledPicture&) = delete;

    qint64 Size() const { return m_probeSize >= 0 ? m_probeSize : Data.size(); }
    // Makes this object a lookup key of the given checksum and size without holding bytes.
    void SetProbeKey(uint32_t checksum, qint64 size)
    {
        Checksum = checksum;
        m_probeSize = size;
    }
    // The decoded picture, decoded once; null when the bytes are no picture.
    const TGPBitmap* GetImage();
    // The picture stretched into rect (the pickers' previews).
    void DrawPicture(TGPGraphics& graphics, const TGPRectF& rect);
    // Checksum zero-extended, then the byte size, both in the 64-bit form.
    void WriteReference(TWriter& writer) const;

    uint32_t Checksum = 0;
    QString FileName; // without folder
    QByteArray Data;
    std::unique_ptr<TGPBrush> Brush;
    bool Used = false;

protected:
    TTiledPicture() = default;
    // Takes the bytes, computes the checksum and makes the tiling brush; false when the bytes
    // do not decode (the brush is then a transparent solid one).
    bool SetData(const QByteArray& data);
    // The brush, turned by 90 degrees around the fill when asked.
    void FillWithBrush(
        TGPGraphics& graphics, const TGPRectF* rect, const TGPGraphicsPath* path, bool rotate90);

private:
    std::unique_ptr<TGPBitmap> m_image;
    bool m_imageTried = false;
    qint64 m_probeSize = -1;
};

class TGPTexture : public TTiledPicture {
public:
    // The default texture "(Keine Textur)": no data, middle grey.
    TGPTexture();
    // Loads the file; an unreadable or undecodable file raises an error.
    explicit TGPTexture(const QString& fileName);
    static std::unique_ptr<TGPTexture> FromBytes(
        const QByteArray& data, const QString& displayName, const QString& fileName, bool* decoded = nullptr);

    void FillRect(TGPGraphics& graphics, const TGPRectF& rect, bool rotate90);
    void FillPath(TGPGraphics& graphics, const TGPGraphicsPath& path, bool rotate90);
    // Also marks the texture used: whatever names a texture in a layout file puts it into the
    // file's table (the layout writer writes the records before the table).
    void WriteReference(TWriter& writer);

    QString DisplayName;
};

class TStruktur : public TTiledPicture {
public:
    // The empty structure: no data, a solid brush of transparent white.
    TStruktur();
    explicit TStruktur(const QString& fileName);
    static std::unique_ptr<TStruktur> FromBytes(
        const QByteArray& data, const QString& fileName, bool* decoded = nullptr);

    bool IsEmpty() const { return Data.isEmpty(); }
    // Nothing for the empty structure; the tiles are anchored at the world origin.
    void Draw(TGPGraphics& graphics, const TGPRectF& rect, bool rotate90);
    // The empty structure writes its size 0 in the 32-bit form.
    void WriteReference(TWriter& writer) const;
};

// The two pools of a list: by checksum and size (owning) and by name (case-insensitive).
// A list laid over a catalogue shows the catalogue's entries beside its own: counting, listing
// and finding take both, and what the catalogue holds is never taken in twice.
template <class T> class TTiledPictureList {
public:
    TTiledPictureList();
    virtual ~TTiledPictureList() = default;

    // The catalogue below this list (none: the list stands alone); it must outlive the list.
    void LayOver(TTiledPictureList* catalogue);

    qsizetype Count() const;
    // In checksum order.
    T* Get(qsizetype index) const;
    // In name order.
    T* GetByName(qsizetype index) const;
    // This list's own entries, without the catalogue's.
    qsizetype OwnCount() const { return m_byChecksum.Count(); }

    // Empties the list, then adds every file of the folder with one of the extensions, the
    // extensions in the given order.
    // A file that cannot be read or decoded is left out; its error message is handed back, so
    // that the caller can tell the user which pictures are missing.
    QStringList LoadFolder(const QString& folder, const QStringList& extensions);
    T* AddFile(const QString& fileName);
    // Empties the list. Fills keep pointing at entries, so the entries live on until FreeAll and
    // come back when the same picture is loaded again.
    void Clear();
    // Frees every entry, also the retired ones (at the end of the program).
    void FreeAll();
    // Of the catalogue's entries too.
    void ClearUsedMarks();

    // The entry with that checksum and size, own or the catalogue's, else null.
    T* FindEntry(uint32_t checksum, qint64 size) const;

    // The layout file's table: only entries marked used are written, in checksum order (the
    // catalogue's among the own ones).
    void WriteTable(TWriter& writer) const;
    // Entries the list or its catalogue holds already are dropped, new ones are added to the
    // list; entries whose bytes do not decode are dropped too.
    void ReadTable(TReader& reader);

protected:
    void AddEntry(T* entry);
    // Own and catalogue entries merged in checksum and in name order, made anew after a change
    // of either list.
    const std::vector<T*>& Merged(bool byName) const;
    // The entry named as the probe, own or the catalogue's, else null.
    T* FindNamed(const T& probe) const;
    virtual void WriteNames(TWriter&, const T&) const { }
    virtual std::unique_ptr<T> ReadEntry(TReader& reader, uint32_t checksum, bool& decoded) = 0;

    TObjPool<T> m_byChecksum;
    TObjPool<T> m_byName;
    std::unique_ptr<T> m_probe;
    std::vector<std::unique_ptr<T>> m_retired;
    TTiledPictureList* m_below = nullptr;
    uint64_t m_stamp = 0; // counts the changes of the own entries
    mutable std::vector<T*> m_mergedByChecksum;
    mutable std::vector<T*> m_mergedByName;
    mutable uint64_t m_mergedStamp = ~uint64_t(0);
    mutable uint64_t m_mergedBelowStamp = ~uint64_t(0);
};

class TGPTextures : public TTiledPictureList<TGPTexture> {
public:
    // The display names in name order, each with its texture; "(Keine Textur)" is not listed.
    QStringList ListNames(QList<TGPTexture*>* objects = nullptr) const;
    // Fall back to the default texture.
    TGPTexture* FindByName(const QString& name) const;
    TGPTexture* FindByChecksum(uint32_t checksum, qint64 size) const;
    TGPTexture* ReadReference(TReader& reader) const;

protected:
    void WriteNames(TWriter& writer, const TGPTexture& entry) const override;
    std::unique_ptr<TGPTexture> ReadEntry(TReader& reader, uint32_t checksum, bool& decoded) override;
};

class TStrukturen : public TTiledPictureList<TStruktur> {
public:
    // The empty structure for checksum or size 0 and for pairs not in the list.
    TStruktur* FindByChecksum(uint32_t checksum, qint64 size) const;
    TStruktur* ReadReference(TReader& reader) const;

protected:
    std::unique_ptr<TStruktur> ReadEntry(TReader& reader, uint32_t checksum, bool& decoded) override;
};

// The program's catalogue: the shipped textures and structures; it lives for the whole run.
TGPTextures& TextureCatalogue();
TStrukturen& StructureCatalogue();
// The lists of the document the program works on (the main window hands in its document's,
// TDocument::MakeCurrent); without one the catalogue. The choosers and dialogs list and add here.
TGPTextures& GPTextures();
TStrukturen& Strukturen();
void SetProgramFillPictures(TGPTextures* textures, TStrukturen* structures);
// The lists of the document a reader reads into, else the program's.
TGPTextures& TexturesOf(const TReader& reader);
TStrukturen& StructuresOf(const TReader& reader);
// The shared entries of no picture; they live for the whole run.
TGPTexture* DefaultTexture();
TStruktur* EmptyStructure();

inline const QString NoTextureName = QStringLiteral("(Keine Textur)");
// The file types both folders are loaded with, in this order.
QStringList FillPictureExtensions();
// Empties the texture catalogue and loads the folder.
void LoadTextureFolder(const QString& folder, const QStringList& extensions);
// The decoded picture of the texture with that display name; null when the name leads to the
// default texture (picture frames then draw nothing).
const TGPBitmap* GetTextureImage(const QString& name);

// Makes the lists and their shared entries at start and empties the lists at the end.
void RegisterTextureStartup();
