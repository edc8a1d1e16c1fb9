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

int CompareNames(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toLower(), b.toLower());
}

int CompareChecksumAndSize(const TTiledPicture* item, const void* key)
{
    const auto* probe = static_cast<const TTiledPicture*>(key);
    if (item->Checksum != probe->Checksum)
        return item->Checksum < probe->Checksum ? -1 : 1;
    if (item->Size() != probe->Size())
        return item->Size() < probe->Size() ? -1 : 1;
    return 0;
}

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
    m_image.reset();
    m_imageTried = false;
    if (const TGPBitmap* image = GetImage()) {
        Brush = std::make_unique<TGPTextureBrush>(image, WrapModeTile);
        return true;
    }
    Brush = std::make_unique<TGPSolidBrush>(kEmptyStructureColor);
    return false;
}

const TGPBitmap* TTiledPicture::GetImage()
{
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
    DisplayName = info.completeBaseName();
    if (!SetData(ReadPictureFile(fileName)))
        RaiseNoPicture(fileName);
}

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

template <class T> void TTiledPictureList<T>::Clear()
{
    m_byName.Clear();
    while (m_byChecksum.Count() > 0)
        m_retired.emplace_back(m_byChecksum.Extract(m_byChecksum.Count() - 1));
}

template <class T> void TTiledPictureList<T>::FreeAll()
{
    m_byName.Clear();
    m_byChecksum.Clear();
    m_retired.clear();
}

template <class T> void TTiledPictureList<T>::ClearUsedMarks()
{
    for (T* entry : m_byChecksum)
        entry->Used = false;
}

template <class T> void TTiledPictureList<T>::AddEntry(T* entry)
{
    m_byChecksum.Add(entry);
    m_byName.Add(entry);
}

template <class T> T* TTiledPictureList<T>::AddFile(const QString& fileName)
{
    auto entry = std::make_unique<T>(fileName);
    for (auto it = m_retired.begin(); it != m_retired.end(); ++it) {
        if (CompareChecksumAndSize(it->get(), entry.get()) == 0 && NameOf(it->get()) == NameOf(entry.get())) {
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
    if (size < 0 || size > kMaxTablePictureBytes)
        return nullptr;
    m_probe->SetProbeKey(checksum, size);
    return m_byChecksum.Find(m_probe.get());
}

template <class T> void TTiledPictureList<T>::WriteTable(TWriter& writer) const
{
    for (const T* entry : m_byChecksum) {
        if (!entry->Used)
            continue;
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
        std::unique_ptr<T> entry = ReadEntry(reader, checksum, decoded);
        if (decoded && !FindEntry(entry->Checksum, entry->Size()))
            AddEntry(entry.release());
    }
}

// The names, the size and the bytes of one table entry; the checksum is made anew from the bytes.
static QByteArray ReadTablePictureBytes(TReader& reader)
{
    const int32_t size = reader.ReadInteger();
    if (size < 0 || size > kMaxTablePictureBytes)
        throw EReadError(QStringLiteral("Ungültige Bildgröße %1 in der Bildtabelle.").arg(size));
    reader.CheckRemaining(size);
    return reader.ReadBytes(size);
}

template class TTiledPictureList<TGPTexture>;
template class TTiledPictureList<TStruktur>;

// --- TGPTextures -----------------------------------------------------------------------

QStringList TGPTextures::ListNames(QList<TGPTexture*>* objects) const
{
    QStringList names;
    if (objects)
        objects->clear();
    for (TGPTexture* texture : m_byName) {
        names.append(texture->DisplayName);
        if (objects)
            objects->append(texture);
    }
    return names;
}

TGPTexture* TGPTextures::FindByName(const QString& name) const
{
    m_probe->DisplayName = name;
    TGPTexture* found = m_byName.Find(m_probe.get());
    return found ? found : DefaultTexture();
}

TGPTexture* TGPTextures::FindByChecksum(uint32_t checksum, qint64 size) const
{
    TGPTexture* found = FindEntry(checksum, size);
    return found ? found : DefaultTexture();
}

TGPTexture* TGPTextures::ReadReference(TReader& reader) const
{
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
    const QString displayName = reader.ReadString();
    const QString fileName = reader.ReadString();
    return TGPTexture::FromBytes(ReadTablePictureBytes(reader), displayName, fileName, &decoded);
}

// --- TStrukturen -----------------------------------------------------------------------

TStruktur* TStrukturen::FindByChecksum(uint32_t checksum, qint64 size) const
{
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
    return TStruktur::FromBytes(ReadTablePictureBytes(reader), QString(), &decoded);
}

// --- Program-wide lists ----------------------------------------------------------------

TGPTextures& GPTextures()
{
    static auto* list = new TGPTextures;
    return *list;
}

TGPTexture* DefaultTexture()
{
    static auto* texture = new TGPTexture;
    return texture;
}

TStrukturen& Strukturen()
{
    static auto* list = new TStrukturen;
    return *list;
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
    GPTextures().LoadFolder(folder, extensions);
}

const TGPBitmap* GetTextureImage(const QString& name)
{
    TGPTexture* texture = GPTextures().FindByName(name);
    return texture == DefaultTexture() ? nullptr : texture->GetImage();
}

void RegisterTextureStartup()
{
    RegisterStartupStep(
        StartupOrder::Textures, "fills: textures and structures",
        [] {
            GPTextures();
            DefaultTexture();
            Strukturen();
            EmptyStructure();
        },
        [] {
            GPTextures().FreeAll();
            Strukturen().FreeAll();
        });
}
