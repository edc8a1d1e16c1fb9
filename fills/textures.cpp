/*
 * Turns picture files and layout table bytes into tiling brushes, keeps them in searchable lists
 * and paints with them. Bytes go through SetData, which computes the checksum, decodes the image
 * and builds the brush; the result lands in two pools of the same list, one sorted by checksum and
 * size, one by name. A document list laid over a catalogue searches its own entries first and
 * shows both through merged views, rebuilt when a change counter moves. Saving is driven by the
 * Used marks: writing texture references sets them, and WriteTable then stores just the marked
 * entries. Failed lookups in the texture and structure lists end at one shared default texture or
 * empty structure, so callers get no null there.
 */
#include "fills/textures.h"

#include "base/file_services.h"
#include "base/image_codecs.h"
#include "base/startup.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_texture_brush.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr ARGB kDefaultTextureColor = 0xFF808080;
constexpr ARGB kEmptyStructureColor = 0x00FFFFFF;

// The size is checked before readAll, so an oversized file is refused without being loaded. The
// limit is the one the layout table and FindEntry use, so a picture accepted here can also be
// stored in a layout and found again; exactly 64 MiB still passes.
QByteArray ReadPictureFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(fileName));
    if (file.size() > kMaxTablePictureBytes)
        throw Exception(QStringLiteral("Die Datei \"%1\" ist zu groß.").arg(fileName));
    return file.readAll();
}

[[noreturn]] void RaiseNoPicture(const QString& fileName)
{
    throw Exception(QStringLiteral("Die Datei \"%1\" enthält kein lesbares Bild.").arg(fileName));
}

// Names that differ just in case compare equal, so "Holz" finds "holz". The name pool and the name
// merge both use this order and must go on sharing it.
int CompareNames(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toLower(), b.toLower());
}

// Orders by checksum first, then by size: checksum 5 with 100 bytes comes before checksum 5 with
// 200 bytes. The values are compared, not subtracted, because the difference of two unsigned
// checksums may not fit an int. The key arrives as a T* turned into void* and is read as a
// TTiledPicture, so TTiledPicture must stay the first base of T.
int CompareChecksumAndSize(const TTiledPicture* item, const void* key)
{
    const auto* probe = static_cast<const TTiledPicture*>(key);
    if (item->Checksum != probe->Checksum)
        return item->Checksum < probe->Checksum ? -1 : 1;
    if (item->Size() != probe->Size())
        return item->Size() < probe->Size() ? -1 : 1;
    return 0;
}

// These overloads decide what the list template sorts and searches by: textures by display name,
// structures by file name.
const QString& NameOf(const TGPTexture* t)
{
    return t->DisplayName;
}
const QString& NameOf(const TStruktur* s)
{
    return s->FileName;
}

// Brush transforms are turned for one fill and put back afterwards, also when the fill fails.
class TBrushTurn {
public:
    // Solid brushes, as the default texture and undecodable pictures have, leave m_brush null, and
    // both the turn and the turn back are skipped.
    TBrushTurn(TGPBrush* brush, bool rotate90)
        : m_brush(rotate90 && brush && brush->GetType() == BrushTypeTextureFill
                ? static_cast<TGPTextureBrush*>(brush)
                : nullptr)
    {
        if (m_brush)
            m_brush->RotateTransform(90, MatrixOrderPrepend);
    }
    ~TBrushTurn()
    {
        // Prepended like the first turn, so the two cancel next to each other and a transform
        // already on the brush comes out unchanged. Mixing prepend and append would leave it
        // altered.
        if (m_brush)
            m_brush->RotateTransform(-90, MatrixOrderPrepend);
    }
    TBrushTurn(const TBrushTurn&) = delete;
    TBrushTurn& operator=(const TBrushTurn&) = delete;

private:
    TGPTextureBrush* m_brush;
};

} // namespace

// --- TTiledPicture ---------------------------------------------------------------------

TTiledPicture::~TTiledPicture() = default;

bool TTiledPicture::SetData(const QByteArray& data)
{
    Data = data;
    Checksum = MemoryStreamChecksum(data);
    // The old image and the tried flag must go before GetImage is called, or it would hand back
    // the picture of the previous bytes.
    m_image.reset();
    m_imageTried = false;
    if (const TGPBitmap* image = GetImage()) {
        Brush = std::make_unique<TGPTextureBrush>(image, WrapModeTile);
        return true;
    }
    // Data and Checksum keep the new values even though nothing decoded; the caller decides by the
    // result whether to use the entry.
    Brush = std::make_unique<TGPSolidBrush>(kEmptyStructureColor);
    return false;
}

const TGPBitmap* TTiledPicture::GetImage()
{
    // The flag is set before decoding, so bytes that are no picture are tried once and not at
    // every call. Without data the flag stays unset and the result is null.
    if (!m_imageTried && !Data.isEmpty()) {
        m_imageTried = true;
        const QImage decoded = DecodeImageData(Data);
        if (!decoded.isNull())
            m_image = std::make_unique<TGPBitmap>(decoded);
    }
    return m_image.get();
}

void TTiledPicture::DrawPicture(TGPGraphics& graphics, const TGPRectF& rect)
{
    if (const TGPBitmap* image = GetImage())
        graphics.DrawImage(image, rect);
}

void TTiledPicture::WriteReference(TWriter& writer) const
{
    writer.WriteInteger(int64_t(Checksum));
    writer.WriteInteger(int64_t(Size()));
}

void TTiledPicture::FillWithBrush(
    TGPGraphics& graphics, const TGPRectF* rect, const TGPGraphicsPath* path, bool rotate90)
{
    if (!Brush)
        return;
    // Lives to the end of the function, so the brush is turned back after the fill. If both rect
    // and path were given, rect would win.
    TBrushTurn turn(Brush.get(), rotate90);
    if (rect)
        graphics.FillRectangle(Brush.get(), *rect);
    else if (path)
        graphics.FillPath(Brush.get(), path);
}

// --- TGPTexture ------------------------------------------------------------------------

TGPTexture::TGPTexture()
{
    DisplayName = NoTextureName;
    Brush = std::make_unique<TGPSolidBrush>(kDefaultTextureColor);
}

TGPTexture::TGPTexture(const QString& fileName)
{
    const QFileInfo info(fileName);
    FileName = info.fileName();
    // Cuts off just the last extension: "Holz.hell.png" is shown as "Holz.hell", while FileName
    // keeps the whole name.
    DisplayName = info.completeBaseName();
    if (!SetData(ReadPictureFile(fileName)))
        RaiseNoPicture(fileName);
}

// Hands back an entry even when the bytes do not decode; it then has a transparent brush, and
// decoded, if given, tells the caller.
std::unique_ptr<TGPTexture> TGPTexture::FromBytes(
    const QByteArray& data, const QString& displayName, const QString& fileName, bool* decoded)
{
    auto texture = std::make_unique<TGPTexture>();
    texture->DisplayName = displayName;
    texture->FileName = fileName;
    const bool ok = texture->SetData(data);
    if (decoded)
        *decoded = ok;
    return texture;
}

void TGPTexture::FillRect(TGPGraphics& graphics, const TGPRectF& rect, bool rotate90)
{
    FillWithBrush(graphics, &rect, nullptr, rotate90);
}

void TGPTexture::FillPath(TGPGraphics& graphics, const TGPGraphicsPath& path, bool rotate90)
{
    FillWithBrush(graphics, nullptr, &path, rotate90);
}

// Hides the base method, which is not virtual: called through a TTiledPicture the reference would
// be written without the mark, and WriteTable would leave the texture out.
void TGPTexture::WriteReference(TWriter& writer)
{
    Used = true;
    TTiledPicture::WriteReference(writer);
}

// --- TStruktur -------------------------------------------------------------------------

TStruktur::TStruktur()
{
    Brush = std::make_unique<TGPSolidBrush>(kEmptyStructureColor);
}

TStruktur::TStruktur(const QString& fileName)
{
    FileName = QFileInfo(fileName).fileName();
    if (!SetData(ReadPictureFile(fileName)))
        RaiseNoPicture(fileName);
}

std::unique_ptr<TStruktur> TStruktur::FromBytes(
    const QByteArray& data, const QString& fileName, bool* decoded)
{
    auto structure = std::make_unique<TStruktur>();
    structure->FileName = fileName;
    const bool ok = structure->SetData(data);
    if (decoded)
        *decoded = ok;
    return structure;
}

void TStruktur::Draw(TGPGraphics& graphics, const TGPRectF& rect, bool rotate90)
{
    if (!IsEmpty())
        FillWithBrush(graphics, &rect, nullptr, rotate90);
}

// Unlike the texture's version this leaves Used alone, so the mark has to be set elsewhere for
// WriteTable to include the structure.
void TStruktur::WriteReference(TWriter& writer) const
{
    writer.WriteInteger(int64_t(Checksum));
    if (IsEmpty())
        writer.WriteInteger(int32_t(0));
    else
        writer.WriteInteger(int64_t(Size()));
}

// --- TTiledPictureList -----------------------------------------------------------------

template <class T>
TTiledPictureList<T>::TTiledPictureList()
    : m_byChecksum([](const T* item, const void* key) { return CompareChecksumAndSize(item, key); }, true)
    , m_byName(
          [](const T* item, const void* key) {
              return CompareNames(NameOf(item), NameOf(static_cast<const T*>(key)));
          },
          false)
    , m_probe(std::make_unique<T>())
{
}

template <class T> void TTiledPictureList<T>::LayOver(TTiledPictureList* catalogue)
{
    m_below = catalogue;
    // Forces the merged views to be rebuilt. Without it, a new catalogue whose stamp happens to
    // equal the old one's would leave the old catalogue's entries in view.
    ++m_stamp;
}

template <class T> const std::vector<T*>& TTiledPictureList<T>::Merged(bool byName) const
{
    // Needs a catalogue; callers check m_below first. Both stored stamps start at the highest
    // value, so the first call builds the views. Both orders are rebuilt together, and the
    // returned reference holds its content until the next rebuild.
    if (m_mergedStamp != m_stamp || m_mergedBelowStamp != m_below->m_stamp) {
        const auto merge = [](const TObjPool<T>& own, const TObjPool<T>& below, std::vector<T*>& into,
                               const auto& before) {
            into.clear();
            into.reserve(size_t(own.Count() + below.Count()));
            qsizetype i = 0;
            qsizetype j = 0;
            while (i < own.Count() || j < below.Count()) {
                // Takes the own entry when the catalogue is used up or the own one sorts strictly
                // earlier; on a tie the catalogue's comes first. Own checksums 3 and 9 over a
                // catalogue with 5 give 3, 5, 9.
                if (j == below.Count() || (i < own.Count() && before(own.Get(i), below.Get(j))))
                    into.push_back(own.Get(i++));
                else
                    into.push_back(below.Get(j++));
            }
        };
        merge(m_byChecksum, m_below->m_byChecksum, m_mergedByChecksum,
            [](const T* a, const T* b) { return CompareChecksumAndSize(a, b) < 0; });
        merge(m_byName, m_below->m_byName, m_mergedByName,
            [](const T* a, const T* b) { return CompareNames(NameOf(a), NameOf(b)) < 0; });
        m_mergedStamp = m_stamp;
        m_mergedBelowStamp = m_below->m_stamp;
    }
    return byName ? m_mergedByName : m_mergedByChecksum;
}

template <class T> qsizetype TTiledPictureList<T>::Count() const
{
    return m_byChecksum.Count() + (m_below ? m_below->m_byChecksum.Count() : 0);
}

template <class T> T* TTiledPictureList<T>::Get(qsizetype index) const
{
    if (!m_below)
        return m_byChecksum.Get(index);
    const std::vector<T*>& entries = Merged(false);
    if (index < 0 || index >= qsizetype(entries.size()))
        return m_byChecksum.Get(-1); // raises as an own index out of range does
    return entries[size_t(index)];
}

template <class T> T* TTiledPictureList<T>::GetByName(qsizetype index) const
{
    if (!m_below)
        return m_byName.Get(index);
    const std::vector<T*>& entries = Merged(true);
    if (index < 0 || index >= qsizetype(entries.size()))
        return m_byName.Get(-1);
    return entries[size_t(index)];
}

template <class T> void TTiledPictureList<T>::Clear()
{
    // The name pool does not own its entries, so clearing it frees nothing; Extract then moves
    // ownership from the checksum pool to m_retired.
    m_byName.Clear();
    while (m_byChecksum.Count() > 0)
        m_retired.emplace_back(m_byChecksum.Extract(m_byChecksum.Count() - 1));
    ++m_stamp;
}

template <class T> void TTiledPictureList<T>::FreeAll()
{
    // The bare pointers go before the owning pool deletes what they point to. Pointers to entries
    // held outside the list are invalid afterwards; the new stamp keeps merged views from handing
    // out freed entries.
    m_byName.Clear();
    m_byChecksum.Clear();
    m_retired.clear();
    ++m_stamp;
}

// The marks sit in the entries, and catalogue entries are shared by the lists laid over it. Marks
// left from saving one document would put its pictures into the next one's table.
template <class T> void TTiledPictureList<T>::ClearUsedMarks()
{
    for (T* entry : m_byChecksum)
        entry->Used = false;
    if (m_below)
        m_below->ClearUsedMarks();
}

// Hands ownership to the checksum pool and does not look for duplicates. Checksum, size and name
// must be final by now, since searching and merging rely on the pools' order.
template <class T> void TTiledPictureList<T>::AddEntry(T* entry)
{
    m_byChecksum.Add(entry);
    m_byName.Add(entry);
    ++m_stamp;
}

template <class T> T* TTiledPictureList<T>::FindNamed(const T& probe) const
{
    if (T* found = m_byName.Find(&probe))
        return found;
    return m_below ? m_below->FindNamed(probe) : nullptr;
}

template <class T> T* TTiledPictureList<T>::AddFile(const QString& fileName)
{
    // Made before the list is touched, so a file that raises an error leaves the list as it was.
    auto entry = std::make_unique<T>(fileName);
    for (auto it = m_retired.begin(); it != m_retired.end(); ++it) {
        if (CompareChecksumAndSize(it->get(), entry.get()) == 0 && NameOf(it->get()) == NameOf(entry.get())) {
            // The retired object replaces the freshly loaded one, so fills still pointing at it
            // point at a listed entry again. Here the name must match exactly, including case.
            entry = std::move(*it);
            entry->Used = false;
            m_retired.erase(it);
            break;
        }
    }
    AddEntry(entry.get());
    return entry.release();
}

template <class T>
QStringList TTiledPictureList<T>::LoadFolder(const QString& folder, const QStringList& extensions)
{
    Clear();
    QStringList skipped;
    QDir dir(folder);
    for (const QString& extension : extensions) {
        // Name filters of QDir ignore case by default, so "*.png" also finds "A.PNG". A missing
        // folder gives no names, and the list simply ends up empty.
        const QStringList names = dir.entryList(
            { QStringLiteral("*.") + extension }, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& name : names) {
            try {
                AddFile(dir.filePath(name));
            } catch (const Exception& e) {
                skipped.append(e.Message());
            }
        }
    }
    return skipped;
}

template <class T> T* TTiledPictureList<T>::FindEntry(uint32_t checksum, qint64 size) const
{
    // A negative size must not reach the probe: Size() would take it as "no probe size" and report
    // the probe's own data size, 0.
    if (size < 0 || size > kMaxTablePictureBytes)
        return nullptr;
    // The probe is a member reused by each lookup, so lookups change shared state even though they
    // are const; two threads must not search one list at once.
    m_probe->SetProbeKey(checksum, size);
    if (T* found = m_byChecksum.Find(m_probe.get()))
        return found;
    return m_below ? m_below->FindEntry(checksum, size) : nullptr;
}

template <class T> void TTiledPictureList<T>::WriteTable(TWriter& writer) const
{
    const auto entries = m_below ? Merged(false) : std::vector<T*>(m_byChecksum.begin(), m_byChecksum.end());
    for (const T* entry : entries) {
        if (!entry->Used)
            continue;
        // Each record is true, checksum, names, size, bytes; a single false ends the table.
        // ReadTable and the ReadEntry overrides must follow the same order.
        writer.WriteBoolean(true);
        writer.WriteInteger(int64_t(entry->Checksum));
        WriteNames(writer, *entry);
        writer.WriteInteger(int64_t(entry->Size()));
        if (entry->Size() > 0)
            writer.Write(entry->Data);
    }
    writer.WriteBoolean(false);
}

template <class T> void TTiledPictureList<T>::ReadTable(TReader& reader)
{
    while (reader.ReadBoolean()) {
        const uint32_t checksum = uint32_t(reader.ReadInt64());
        bool decoded = false;
        // ReadEntry has to consume the whole record even when the picture does not decode, or the
        // next ReadBoolean would start in the middle of it.
        std::unique_ptr<T> entry = ReadEntry(reader, checksum, decoded);
        // Compares with the checksum computed from the bytes, not the stored one. A dropped entry
        // is freed at the end of the loop pass.
        if (decoded && !FindEntry(entry->Checksum, entry->Size()))
            AddEntry(entry.release());
    }
}

// The names, the size and the bytes of one table entry; the checksum is made anew from the bytes.
static QByteArray ReadTablePictureBytes(TReader& reader)
{
    const int32_t size = reader.ReadInteger();
    // Checked before any bytes are read, so a damaged size is not used for a huge allocation. The
    // error ends the whole table; entries read before it stay in the list.
    if (size < 0 || size > kMaxTablePictureBytes)
        throw EReadError(QStringLiteral("Ungültige Bildgröße %1 in der Bildtabelle.").arg(size));
    reader.CheckRemaining(size);
    return reader.ReadBytes(size);
}

// The template's members are defined in this source file, so a list of another picture type needs
// its own instantiation here, and a NameOf overload.
template class TTiledPictureList<TGPTexture>;
template class TTiledPictureList<TStruktur>;

// --- TGPTextures -----------------------------------------------------------------------

QStringList TGPTextures::ListNames(QList<TGPTexture*>* objects) const
{
    QStringList names;
    // Cleared first so that each position in objects matches the same position in the names.
    if (objects)
        objects->clear();
    for (qsizetype i = 0; i < Count(); ++i) {
        TGPTexture* texture = GetByName(i);
        names.append(texture->DisplayName);
        if (objects)
            objects->append(texture);
    }
    return names;
}

TGPTexture* TGPTextures::FindByName(const QString& name) const
{
    // Only the probe's name is set; its checksum key is left alone, and the name pool does not
    // look at it.
    m_probe->DisplayName = name;
    TGPTexture* found = FindNamed(*m_probe);
    return found ? found : DefaultTexture();
}

TGPTexture* TGPTextures::FindByChecksum(uint32_t checksum, qint64 size) const
{
    TGPTexture* found = FindEntry(checksum, size);
    return found ? found : DefaultTexture();
}

TGPTexture* TGPTextures::ReadReference(TReader& reader) const
{
    // Mirrors WriteReference: checksum, then size. The lookup happens at once, so the file's table
    // must already be in the list, or the reference falls back to the default texture.
    const uint32_t checksum = uint32_t(reader.ReadInt64());
    const int64_t size = reader.ReadInt64();
    return FindByChecksum(checksum, size);
}

void TGPTextures::WriteNames(TWriter& writer, const TGPTexture& entry) const
{
    writer.WriteString(entry.DisplayName);
    writer.WriteString(entry.FileName);
}

std::unique_ptr<TGPTexture> TGPTextures::ReadEntry(TReader& reader, uint32_t, bool& decoded)
{
    // Both names are read into variables first, because C++ does not fix the order in which
    // function arguments are evaluated and the stream order would be lost.
    const QString displayName = reader.ReadString();
    const QString fileName = reader.ReadString();
    return TGPTexture::FromBytes(ReadTablePictureBytes(reader), displayName, fileName, &decoded);
}

// --- TStrukturen -----------------------------------------------------------------------

TStruktur* TStrukturen::FindByChecksum(uint32_t checksum, qint64 size) const
{
    // No loaded entry has size 0, since empty data does not decode; this answers the empty
    // structure's reference without a search.
    if (checksum == 0 || size == 0)
        return EmptyStructure();
    TStruktur* found = FindEntry(checksum, size);
    return found ? found : EmptyStructure();
}

TStruktur* TStrukturen::ReadReference(TReader& reader) const
{
    const uint32_t checksum = uint32_t(reader.ReadInt64());
    const int32_t size = reader.ReadInteger();
    return FindByChecksum(checksum, size);
}

std::unique_ptr<TStruktur> TStrukturen::ReadEntry(TReader& reader, uint32_t, bool& decoded)
{
    // Structure records carry no names, as WriteNames is not overridden for them, so structures
    // from a layout file have an empty FileName.
    return TStruktur::FromBytes(ReadTablePictureBytes(reader), QString(), &decoded);
}

// --- The catalogue and the program's lists ---------------------------------------------

namespace {
// Borrowed, not owned; null means that the catalogue stands in.
TGPTextures* ProgramTextures = nullptr;
TStrukturen* ProgramStructures = nullptr;
}

TGPTextures& TextureCatalogue()
{
    // Made at the first call and not deleted, so no destructor runs at exit while other static
    // objects may still refer to it. FreeAll releases the entries instead.
    static auto* list = new TGPTextures;
    return *list;
}

TStrukturen& StructureCatalogue()
{
    static auto* list = new TStrukturen;
    return *list;
}

TGPTextures& GPTextures()
{
    return ProgramTextures ? *ProgramTextures : TextureCatalogue();
}

TStrukturen& Strukturen()
{
    return ProgramStructures ? *ProgramStructures : StructureCatalogue();
}

void SetProgramFillPictures(TGPTextures* textures, TStrukturen* structures)
{
    // The lists must outlive their use here; pass null before they are destroyed.
    ProgramTextures = textures;
    ProgramStructures = structures;
}

TGPTextures& TexturesOf(const TReader& reader)
{
    return reader.Target.Textures ? *reader.Target.Textures : GPTextures();
}

TStrukturen& StructuresOf(const TReader& reader)
{
    return reader.Target.Structures ? *reader.Target.Structures : Strukturen();
}

TGPTexture* DefaultTexture()
{
    // Belongs to no list, so WriteTable leaves it out even when it is marked used. Its reference
    // is checksum 0 and size 0, which matches no loaded entry and so leads back here.
    static auto* texture = new TGPTexture;
    return texture;
}

TStruktur* EmptyStructure()
{
    static auto* structure = new TStruktur;
    return structure;
}

QStringList FillPictureExtensions()
{
    return { QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("gif") };
}

void LoadTextureFolder(const QString& folder, const QStringList& extensions)
{
    // The messages about skipped files are not passed on; a caller that wants to show them has to
    // use LoadFolder.
    TextureCatalogue().LoadFolder(folder, extensions);
}

const TGPBitmap* GetTextureImage(const QString& name)
{
    TGPTexture* texture = GPTextures().FindByName(name);
    // The image belongs to the texture and is valid only as long as that texture lives.
    return texture == DefaultTexture() ? nullptr : texture->GetImage();
}

void RegisterTextureStartup()
{
    RegisterStartupStep(
        StartupOrder::Textures, "fills: textures and structures",
        [] {
            TextureCatalogue();
            DefaultTexture();
            StructureCatalogue();
            EmptyStructure();
        },
        [] {
            // Frees the catalogue entries while the list objects, the default texture and the
            // empty structure remain. Fills must no longer use catalogue entries after this step.
            TextureCatalogue().FreeAll();
            StructureCatalogue().FreeAll();
        });
}
