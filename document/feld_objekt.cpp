/*
 * Stores an embedded object as raw container bytes, moves it between field and stream, and draws
 * the preview picture found inside it. The field record carries just a flag that an object exists;
 * the bytes travel separately, either as raw data or as an embedded block, so the record must be
 * read first. Loaded bytes pass through SetObjectData, which checks them and drops the caches.
 * Painting decodes the presentation once per object, renders it into a bitmap of the current
 * device size and reuses that bitmap until size, stretching or object changes.
 */
#include "document/feld_objekt.h"
#include "platform/filer/finite_values.h"

#include "base/geometry.h"
#include "base/my_graphics.h"
#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "document/feld_geometry.h"
#include "document/felder.h"
#include "platform/filer/bounded_read.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_metafile.h"
#include "platform/gdiplus/metafile_dib.h"
#include "platform/system/compound_file.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// The container's stream form: signature, draw aspect and data size, then the storage.
constexpr uint32_t ContainerSignature = 0x434F4442; // "BDOC"
// Three little-endian 32-bit values: signature at 0, draw aspect at 4, data size at 8.
constexpr qint64 ContainerHeaderSize = 12;
constexpr char BlockMarker = 10;
constexpr ARGB PlaceholderTextColor = 0xFF000000;

// Does no range check: the caller must make sure that four bytes exist from `at` on.
uint32_t ContainerU32At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<uint32_t>(bytes.constData() + at);
}

bool IsContainerStream(const QByteArray& bytes)
{
    // The length test has to come first, since the other two read from the header. Of 20 bytes, 12
    // are header, so a stated data size of 8 passes and 9 fails; a smaller size passes too and
    // leaves trailing bytes.
    return bytes.size() >= ContainerHeaderSize && ContainerU32At(bytes, 0) == ContainerSignature
        && ContainerU32At(bytes, 8) <= uint64_t(bytes.size() - ContainerHeaderSize);
}

QString IncompleteMessage()
{
    return QStringLiteral("Die Objektdaten sind unvollständig.");
}

QString UnknownFormatMessage()
{
    return QStringLiteral("Die Objektdaten haben ein unbekanntes Format.");
}

// Puts the device back where the object data began, so that a refused object changes nothing.
[[noreturn]] void Refuse(QIODevice& stream, qint64 start, const QString& message)
{
    // A sequential device cannot seek, so there the bytes already read stay consumed.
    if (!stream.isSequential())
        stream.seek(start);
    throw EReadError(message);
}

// Compares the stated size with what is left before anything is read, so a damaged size field is
// reported with both numbers.
void CheckSizeFits(QIODevice& stream, qint64 start, qint64 size)
{
    if (stream.isSequential())
        return; // ReadExactly finds the short read
    const qint64 remaining = stream.size() - stream.pos();
    if (size > remaining)
        Refuse(stream, start,
            QStringLiteral(
                "Die Objektdaten sind beschädigt: %1 Bytes angegeben, aber nur %2 Bytes vorhanden.")
                .arg(size)
                .arg(remaining));
}

QByteArray ReadSized(QIODevice& stream, qint64 start, qint64 size)
{
    CheckSizeFits(stream, start, size);
    QByteArray bytes;
    if (!ReadExactly(stream, size, bytes))
        Refuse(stream, start, IncompleteMessage());
    return bytes;
}

QByteArray ReadContainerStream(QIODevice& stream)
{
    // Taken before the header is read, so that a refusal at a later step also gives the header
    // back.
    const qint64 start = stream.pos();
    QByteArray header;
    if (!ReadExactly(stream, ContainerHeaderSize, header))
        Refuse(stream, start, IncompleteMessage());
    if (ContainerU32At(header, 0) != ContainerSignature)
        Refuse(stream, start, UnknownFormatMessage());
    // Header and data are joined again because SetObjectData expects the complete stream form.
    return header + ReadSized(stream, start, ContainerU32At(header, 8));
}

// The embedded block of the value stream: marker, 32-bit size, the container's stream form.
QByteArray ReadBlock(QIODevice& stream)
{
    const qint64 start = stream.pos();
    QByteArray head;
    // One marker byte plus four size bytes, which is why the size is read at offset 1.
    if (!ReadExactly(stream, 5, head))
        Refuse(stream, start, IncompleteMessage());
    const QByteArray block = ReadSized(stream, start, ContainerU32At(head, 1));
    // SetObjectData would test this as well, but only here can a refusal still put the stream back
    // to `start`.
    if (!IsContainerStream(block))
        Refuse(stream, start, UnknownFormatMessage());
    return block;
}

// Returns null for a clipboard format it does not handle and for data that does not decode;
// Presentation then tries the next entry.
std::unique_ptr<TGPImage> PresentationImage(const TOlePresentation& presentation)
{
    const QByteArray& data = presentation.Data;
    if (presentation.ClipFormat == cfMetafilePict || presentation.ClipFormat == cfEnhMetafile) {
        auto metafile = TGPMetafile::FromBytes(data);
        if (metafile->IsValid())
            return metafile;
    } else if (presentation.ClipFormat == cfDib) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
        const uint64_t size = uint64_t(data.size());
        // The info part ends where the pixel data begins. Zero means there is no usable header,
        // and it must be caught before the sizes are split below.
        const uint64_t infoSize = metafile::PackedDibInfoSize(bytes, size);
        if (infoSize == 0)
            return nullptr;
        const metafile::TDib dib = metafile::DecodeDib(bytes, infoSize, bytes + infoSize, size - infoSize);
        if (!dib.Image.isNull())
            return std::make_unique<TGPBitmap>(dib.Image);
    }
    return nullptr;
}

} // namespace

TFeldObjekt::TFeldObjekt(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldFlaeche(bereich, preview, x, y)
{
    Kind = fkObject;
    CanRotate = true;
}

TFeldObjekt::~TFeldObjekt() = default;

void TFeldObjekt::Assign(const TFeldObjekt& source)
{
    TFeldFlaeche::Assign(source);
    m_objectData = source.m_objectData;
    DropRenderCache();
    StretchObject = source.StretchObject;
    InnerMargin = source.InnerMargin;
}

void TFeldObjekt::SetObjectData(const QByteArray& data)
{
    // Tested before the assignment, so a refused object leaves the old one and its caches in
    // place. Empty data is allowed and is how ClearObject removes the object.
    if (!data.isEmpty() && !IsContainerStream(data))
        throw EReadError(UnknownFormatMessage());
    m_objectData = data;
    DropRenderCache();
}

void TFeldObjekt::ClearObject()
{
    SetObjectData(QByteArray());
}

uint32_t TFeldObjekt::DrawAspect() const
{
    // Offset 4 can be read without a length test because SetObjectData stores nothing shorter than
    // the header except empty data.
    return HoldsObject() ? ContainerU32At(m_objectData, 4) : 0;
}

void TFeldObjekt::WriteToWriter(TWriter& writer)
{
    writer.WriteInteger(FieldCodeOfKind(fkObject));
    TFeldFlaeche::WriteToWriter(writer);
    writer.WriteBoolean(StretchObject);
    writer.WriteFloat(InnerMargin);
    // Only the announcement; the bytes follow through SaveObjectData or WriteObjectBlock, and the
    // loading methods do nothing unless this flag was read as true.
    writer.WriteBoolean(HoldsObject());
}

void TFeldObjekt::ReadFromReader(TReader& reader)
{
    TFeldFlaeche::ReadFromReader(reader);
    StretchObject = reader.ReadBoolean();
    // Records before minor version 13 hold the margin as an integer, later ones as a float;
    // reading the wrong type would upset the values after it.
    InnerMargin = reader.Version.Minor < 13 ? REAL(reader.ReadInteger()) : ReadFiniteLength(reader);
    HasObjectData = reader.ReadBoolean();
    // The object itself follows elsewhere; a record without one leaves the field without one.
    if (!HasObjectData)
        ClearObject();
}

void TFeldObjekt::SaveObjectData(QIODevice& stream) const
{
    if (HoldsObject() && stream.write(m_objectData) != m_objectData.size())
        throw EWriteError(QStringLiteral("Die Objektdaten konnten nicht geschrieben werden."));
}

void TFeldObjekt::LoadObjectData(QIODevice& stream)
{
    if (!HasObjectData)
        return;
    // Inside a value stream the object may come as an embedded block; the container's own
    // form starts with its signature, never with the block marker.
    char first = 0;
    // Peeking leaves the byte in the stream, so both readers below still start at the first byte
    // of their data.
    const bool isBlock = stream.peek(&first, 1) == 1 && first == BlockMarker;
    SetObjectData(isBlock ? ReadBlock(stream) : ReadContainerStream(stream));
    ProgressLine().SetStep(stream.pos());
}

void TFeldObjekt::WriteObjectBlock(TWriter& writer) const
{
    if (HoldsObject())
        WriteEmbeddedStream(writer, [this](QIODevice& device) { device.write(m_objectData); });
}

void TFeldObjekt::ReadObjectBlock(TReader& reader)
{
    if (!HasObjectData)
        return;
    QByteArray block;
    // The block is collected first and handed over afterwards, so the object changes only once the
    // embedded stream was read successfully.
    if (!ReadEmbeddedStream(reader, [&block](QIODevice& device) { block = device.readAll(); }))
        throw EReadError(UnknownFormatMessage());
    SetObjectData(block);
    ProgressLine().SetStep(reader.Position());
}

void TFeldObjekt::DropRenderCache()
{
    // The three belong together: a bitmap or picture left behind would show the previous object,
    // and with the flag still set the new one would not be decoded.
    RenderCache.reset();
    m_presentation.reset();
    m_presentationRead = false;
}

const TGPImage* TFeldObjekt::Presentation()
{
    if (m_presentationRead)
        return m_presentation.get();
    // Set before the attempt, so that an object without a usable picture is remembered as such and
    // not parsed again at each paint.
    m_presentationRead = true;
    TCompoundFile storage;
    // Skips the 12 header bytes and takes just the stated data size, which leaves out trailing
    // bytes.
    if (!HoldsObject()
        || !storage.Open(m_objectData.mid(ContainerHeaderSize, ContainerU32At(m_objectData, 8))))
        return nullptr;
    std::vector<TOlePresentation> presentations = ReadOlePresentations(storage);
    // The presentation of the aspect the container shows comes first.
    const uint32_t aspect = DrawAspect();
    // Stable, so that entries of the same aspect keep their order in the storage; those of other
    // aspects remain as a fallback.
    std::stable_partition(presentations.begin(), presentations.end(),
        [aspect](const TOlePresentation& p) { return p.Aspect == aspect; });
    for (const TOlePresentation& presentation : presentations) {
        m_presentation = PresentationImage(presentation);
        if (!m_presentation)
            continue;
        // The stated extent is in 0.01 mm and is converted to pixels; without one the picture's
        // own size stands in. RenderObject needs it to keep the proportions.
        if (presentation.Width > 0 && presentation.Height > 0)
            m_extent = HimetricToPixels(TPoint { presentation.Width, presentation.Height });
        else
            m_extent = TPoint { int(m_presentation->GetWidth()), int(m_presentation->GetHeight()) };
        break;
    }
    return m_presentation.get();
}

void TFeldObjekt::RenderObject(const TGPImage& picture, int width, int height)
{
    // The bitmap starts transparent and the drawing layer keeps alpha, so whatever the object
    // leaves untouched shows the field's fill.
    auto bitmap = std::make_unique<TGPBitmap>(width, height, PixelFormat32bppARGB);
    {
        // The inner block ends the drawing layer before the bitmap is moved into the cache.
        TGPGraphics graphics(bitmap.get());
        graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        // Stretched, the picture fills the whole bitmap; otherwise the target is replaced by a
        // rectangle with the proportions of m_extent.
        TGPRectF target(0, 0, REAL(width), REAL(height));
        if (!StretchObject)
            FitGPRectFKeepAspect(TGPRectF(0, 0, REAL(m_extent.X), REAL(m_extent.Y)),
                TGPRectF(0, 0, REAL(width), REAL(height)), target);
        graphics.DrawImage(&picture, target);
    }
    RenderCache = std::move(bitmap);
    m_cacheStretched = StretchObject;
}

void TFeldObjekt::PaintPlaceholder(TGPGraphics& graphics, const TGPRectF& rect, REAL angle)
{
    // Drawing the label box needs a TMyGraphics; on another kind of graphics no placeholder
    // appears.
    auto* my = dynamic_cast<TMyGraphics*>(&graphics);
    if (!my)
        return;
    const GraphicsState state = graphics.Save();
    if (angle != 0)
        graphics.RotateTransform(-angle);
    TGPRectF bounds;
    DrawLabelBoxOn(*my, QStringLiteral("Kein Objekt verfügbar!"), rect, PlaceholderTextColor, bounds);
    graphics.Restore(state);
}

void TFeldObjekt::PaintObject(TGPGraphics& graphics, const TGPRectF& rect, REAL angle)
{
    TGPRectF r = rect;
    GetInnerRect(r);
    const TGPImage* picture = Presentation();
    if (!picture) {
        PaintPlaceholder(graphics, r, angle);
        return;
    }
    // The size in device pixels: the lengths of the rectangle's sides on the device.
    TGPPointF sides[3] = { TGPPointF(0, 0), TGPPointF(r.Width, 0), TGPPointF(0, r.Height) };
    graphics.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, sides, 3);
    // Measuring the transformed sides gives the true length under rotation too: a side that ends
    // at (30, 40) from its origin is 50 pixels long. Subtracting sides[0] takes out the
    // translation.
    const long width = std::lround(std::hypot(sides[1].X - sides[0].X, sides[1].Y - sides[0].Y));
    const long height = std::lround(std::hypot(sides[2].X - sides[0].X, sides[2].Y - sides[0].Y));
    // The product is formed in 64 bits before it is compared with the limit. A degenerate or too
    // large area draws nothing.
    if (width <= 0 || height <= 0 || int64_t(width) * height > TGPBitmap::kMaxPixels)
        return;
    // A change of the object itself is not tested here because DropRenderCache has already removed
    // the bitmap then.
    if (!RenderCache || RenderCache->GetWidth() != uint32_t(width)
        || RenderCache->GetHeight() != uint32_t(height) || m_cacheStretched != StretchObject)
        RenderObject(*picture, int(width), int(height));
    const GraphicsState state = graphics.Save();
    // The cached bitmap is upright; the turn is applied only while drawing, so a new angle alone
    // does not require a new bitmap unless the rounded size changes.
    if (angle != 0)
        graphics.RotateTransform(-angle);
    graphics.DrawImage(RenderCache.get(), r, 0, 0, REAL(width), REAL(height), UnitPixel);
    graphics.Restore(state);
}

void TFeldObjekt::Paint(TGPGraphics& graphics, const TPaintContext& context)
{
    TFeldFlaeche::Paint(graphics, context);
    const int state = BeginRotatedPaint(graphics);
    // In the draft view the object is not even decoded, as Presentation is reached only through
    // PaintObject.
    if (!DraftViewActive())
        PaintObject(graphics, LocalRect, Angle);
    graphics.Restore(GraphicsState(state));
}

void ReadObjectFieldRawData(TFeldBasis& field, QIODevice& stream)
{
    // Fields of other kinds are passed over without touching the stream, so the hook can be called
    // for any field.
    if (auto* objekt = dynamic_cast<TFeldObjekt*>(&field))
        objekt->LoadObjectData(stream);
}

void WriteObjectFieldRawData(const TFeldBasis& field, QIODevice& stream)
{
    if (const auto* objekt = dynamic_cast<const TFeldObjekt*>(&field))
        objekt->SaveObjectData(stream);
}
