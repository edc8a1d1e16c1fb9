/*
 * Loads, keeps, saves and draws the metafile of a graphic field. Saving and painting both take the
 * bytes through GetData, which first carries out a load that older documents left pending.
 * SourceMetafile is the one place that opens the source file, and it refuses while m_sourceBlocked
 * is set. The parsed metafile is a cache of m_data and is dropped whenever the bytes are replaced.
 */
#include "document/feld_grafik.h"
#include "platform/filer/finite_values.h"

#include "base/ext_clipboard.h"
#include "base/geometry.h"
#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "document/feld_geometry.h"
#include "document/felder.h"
#include "pictures/picture_placeholders.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_metafile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Larger files are no metafile anybody drew by hand; they are not read.
constexpr qint64 kMaxMetafileBytes = 256LL << 20;

// Raw metafiles accepted by MetafileLengthAt begin with the byte 1, 2 or 0xD7, so one peeked byte
// tells a block from them.
constexpr char kEmbeddedMarker = 10;

// Too few bytes give 0 instead of a read past the end, so a cut-off header ends up as length 0.
uint32_t U32At(const QByteArray& bytes, qsizetype offset)
{
    return bytes.size() >= offset + 4 ? qFromLittleEndian<uint32_t>(bytes.constData() + offset) : 0;
}

uint16_t U16At(const QByteArray& bytes, qsizetype offset)
{
    return bytes.size() >= offset + 2 ? qFromLittleEndian<uint16_t>(bytes.constData() + offset) : 0;
}

// The byte length of a plain WMF from its header at `offset`, 0 when there is none.
qint64 WmfLengthAt(const QByteArray& head, qsizetype offset)
{
    const uint16_t type = U16At(head, offset);
    if ((type != 1 && type != 2) || U16At(head, offset + 2) != 9)
        return 0;
    // The header counts 16-bit words: a stored 500 means 1000 bytes. Widening before the
    // multiplication keeps large counts from overflowing.
    return qint64(U32At(head, offset + 6)) * 2;
}

// The length of the metafile that starts at the stream's position, read from its header;
// 0 when no metafile starts there.
qint64 MetafileLengthAt(QIODevice& stream)
{
    // Peeking leaves the position at the metafile's start, where ReadRawMetafile then reads it.
    // The 52 bytes end with the last value used, four bytes at offset 48.
    const QByteArray head = stream.peek(52);
    if (U32At(head, 0) == 1 && U32At(head, 40) == 0x464D4520)
        return U32At(head, 48);
    if (U32At(head, 0) == 0x9AC6CDD7) {
        // The 22 bytes before the plain header count too: a WMF of 1000 bytes gives 1022. Without
        // a valid inner header the result is 0, not 22.
        const qint64 wmf = WmfLengthAt(head, 22);
        return wmf > 0 ? 22 + wmf : 0;
    }
    return WmfLengthAt(head, 0);
}

QByteArray ReadRawMetafile(QIODevice& stream)
{
    const qint64 length = MetafileLengthAt(stream);
    const qint64 left = stream.size() - stream.pos();
    // A sequential device has no usable size, so its length is not compared with the rest.
    if (length <= 0 || (!stream.isSequential() && length > left))
        throw EReadError(QStringLiteral("Die Grafikdaten eines Grafik-Feldes sind beschädigt."));
    TReader reader(&stream);
    QByteArray bytes = reader.ReadBytes(length);
    // A header that lied about the length leaves the rest of the tail unreadable anyway.
    const auto metafile = TGPMetafile::FromBytes(bytes);
    if (!metafile->IsValid())
        throw EReadError(QStringLiteral("Die Grafikdaten eines Grafik-Feldes sind beschädigt: %1")
                             .arg(metafile->ErrorText()));
    return bytes;
}

QString WithSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

} // namespace

TFeldGrafik::TFeldGrafik(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldFlaeche(bereich, preview, x, y)
{
    Kind = fkGraphic;
    CanRotate = true;
    Fill->Visible = false;
}

TFeldGrafik::~TFeldGrafik() = default;

std::unique_ptr<TFeldGrafik> TFeldGrafik::CreateFromFile(
    const QString& fileName, TLayoutBereich* bereich, REAL x, REAL y, TPreview* preview)
{
    auto field = std::make_unique<TFeldGrafik>(bereich, preview, x, y);
    field->IsNew = false;
    field->SplitFileName(fileName);
    field->LoadFromSourceFile();
    return field;
}

void TFeldGrafik::Assign(const TFeldGrafik& source)
{
    if (&source == this)
        return;
    TFeldFlaeche::Assign(source);
    // GetData first finishes a load pending in the source, so the copy gets the bytes and needs no
    // pending mark.
    SetStoredData(source.GetData());
    Folder = source.Folder;
    FileName = source.FileName;
    Embedded = source.Embedded;
    Stretch = source.Stretch;
    InnerMargin = source.InnerMargin;
    m_sourceBlocked = source.m_sourceBlocked;
}

const QByteArray& TFeldGrafik::GetData() const
{
    if (m_sourcePending) {
        // Cleared before the attempt, so a missing file is looked for once and not on every call.
        m_sourcePending = false;
        if (auto bytes = SourceMetafile()) {
            m_data = std::move(*bytes);
            m_metafile.reset();
        }
    }
    return m_data;
}

void TFeldGrafik::SetStoredData(QByteArray data)
{
    m_data = std::move(data);
    // Bytes set here win over a pending load, which would otherwise overwrite them at the next
    // GetData.
    m_sourcePending = false;
    m_metafile.reset();
}

bool TFeldGrafik::SetMetafileData(const QByteArray& data)
{
    const auto metafile = TGPMetafile::FromBytes(data);
    SetStoredData(metafile->IsValid() ? metafile->Data() : QByteArray());
    return HasData();
}

const TGPMetafile* TFeldGrafik::Metafile() const
{
    const QByteArray& data = GetData();
    if (data.isEmpty())
        return nullptr;
    // An unreadable result is kept as well, so bad bytes are parsed once and not at each paint.
    if (!m_metafile)
        m_metafile = TGPMetafile::FromBytes(data);
    return m_metafile->IsValid() ? m_metafile.get() : nullptr;
}

void TFeldGrafik::SplitFileName(const QString& fullName)
{
    // The last separator of either kind counts: "C:\a/b.emf" gives the name "b.emf" and the folder
    // "C:\a/". Without one the cut is -1, the folder stays empty and the whole text is the name.
    const qsizetype cut
        = std::max(fullName.lastIndexOf(QLatin1Char('/')), fullName.lastIndexOf(QLatin1Char('\\')));
    FileName = fullName.mid(cut + 1);
    Folder = fullName.left(cut + 1);
    // An empty Folder stands for GraphicsFolder, which PathToOpen puts back.
    if (Folder.compare(GraphicsFolder, Qt::CaseInsensitive) == 0)
        Folder.clear();
}

void TFeldGrafik::SetFileName(const QString& fullName)
{
    SplitFileName(fullName);
    // Must come before the load: a block left by a template or by ClearSourceNames would make
    // SourceMetafile return nothing.
    m_sourceBlocked = false;
    LoadFromSourceFile();
}

// Only the name part of FileName counts, so a stored name cannot climb out of its folder.
QString TFeldGrafik::PathToOpen() const
{
    const QString name = WithSlashes(FileName).section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    QString folder = WithSlashes(Folder.isEmpty() ? GraphicsFolder : Folder);
    if (folder.isEmpty())
        return QString(); // never a name relative to the working folder
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + name;
}

// Nothing leaves the caller's data alone, while an empty array, for a file too large or unreadable
// as a metafile, replaces it.
std::optional<QByteArray> TFeldGrafik::SourceMetafile() const
{
    if (m_sourceBlocked)
        return std::nullopt;
    const QString path = PathToOpen();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return std::nullopt;
    if (info.size() > kMaxMetafileBytes)
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Whatever the file is, only a metafile the player reads becomes the field's data.
    const auto metafile = TGPMetafile::FromBytes(file.readAll());
    return metafile->IsValid() ? metafile->Data() : QByteArray();
}

void TFeldGrafik::LoadFromSourceFile()
{
    if (auto bytes = SourceMetafile())
        SetStoredData(std::move(*bytes));
}

void TFeldGrafik::PasteFromClipboard()
{
    TExtClipboard& clipboard = ExtClipboard();
    QByteArray data;
    // If the metafile cannot be fetched, copied files get their turn. Once fetched it decides,
    // even when SetMetafileData rejects it.
    if (clipboard.HasMetafile() && clipboard.GetMetafileData(data)) {
        FileName = GrafikAusZwischenablage;
        Folder.clear();
        Embedded = true;
        SetMetafileData(data);
        return;
    }
    QStringList files;
    if (clipboard.GetMetafileFiles(files) && !files.isEmpty())
        SetFileName(files.first());
}

void TFeldGrafik::ClearSourceNames()
{
    TFeldFlaeche::ClearSourceNames();
    Folder.clear();
    // Bytes already held stay; only the way to the file is closed, until SetFileName opens it
    // again.
    m_sourceBlocked = true;
    m_sourcePending = false;
}

void TFeldGrafik::WriteToWriter(TWriter& writer)
{
    writer.WriteInteger(FieldCodeOfKind(fkGraphic));
    TFeldBasis::WriteToWriter(writer);
    WriteAreaRecord(writer);
    writer.WriteBoolean(Stretch);
    writer.WriteString(FileName);
    writer.WriteString(Folder);
    writer.WriteFloat(InnerMargin);
    // Fetches a pending source file first, so the document carries the picture itself. A field
    // without data writes size 0.
    const QByteArray& data = GetData();
    writer.WriteInteger(int64_t(data.size()));
    writer.Write(data);
}

void TFeldGrafik::ReadFromReader(TReader& reader)
{
    TFeldFlaeche::ReadFromReader(reader);
    const int minor = reader.Version.Minor;
    // From 17 on the flag is not in the stream; the short circuit keeps ReadBoolean from taking
    // the byte that belongs to Stretch.
    Embedded = minor >= 17 || reader.ReadBoolean();
    Stretch = reader.ReadBoolean();
    FileName = reader.ReadString();
    Folder = reader.ReadString();
    InnerMargin = minor < 13 ? REAL(reader.ReadInteger()) : ReadFiniteLength(reader);
    // A template names files of another machine: never read them.
    if (reader.Target.Template)
        m_sourceBlocked = true;
    // Below minor version 17 the field stays empty here, and ReadOldGraphicData supplies the
    // picture later.
    SetStoredData(QByteArray());
    if (minor >= 17) {
        const int64_t size = reader.ReadInt64();
        reader.CheckRemaining(size);
        SetStoredData(reader.ReadBytes(size));
    }
}

void TFeldGrafik::ReadFromReaderPlain(TReader& reader)
{
    if (reader.Version.Minor >= 17) {
        ReadFromReader(reader);
        return;
    }
    TFeldFlaeche::ReadFromReader(reader);
    Embedded = reader.ReadBoolean();
    Stretch = reader.ReadBoolean();
    FileName = reader.ReadString();
    Folder = reader.ReadString();
    InnerMargin = ReadFiniteLength(reader);
    if (reader.Target.Template)
        m_sourceBlocked = true;
    SetStoredData(QByteArray());
    const bool block
        = ReadEmbeddedStream(reader, [this](QIODevice& device) { SetStoredData(device.readAll()); });
    // A field marked as embedded but without a block stays empty; it does not fall back on its
    // source file.
    if (!block && !Embedded)
        m_sourcePending = true;
}

// A field that is not embedded takes nothing from the stream. Otherwise a leading marker means a
// sized block, and anything else must be a raw metafile or EReadError is raised.
void TFeldGrafik::ReadOldGraphicData(QIODevice& stream)
{
    if (!Embedded) {
        m_sourcePending = true;
    } else if (stream.peek(1) == QByteArray(1, kEmbeddedMarker)) {
        TReader reader(&stream);
        ReadEmbeddedStream(reader, [this](QIODevice& device) { SetStoredData(device.readAll()); });
    } else {
        SetStoredData(ReadRawMetafile(stream));
    }
    ProgressLine().SetStep(stream.pos());
}

void ReadGrafikRawData(TFeldBasis& field, QIODevice& stream)
{
    if (field.Kind == fkGraphic)
        static_cast<TFeldGrafik&>(field).ReadOldGraphicData(stream);
}

void TFeldGrafik::Paint(TGPGraphics& graphics, const TPaintContext& context)
{
    TFeldFlaeche::Paint(graphics, context);
    if (DraftViewActive())
        return;
    const TGPMetafile* metafile = Metafile();
    // Bytes the player cannot read show the missing picture, as a damaged picture does.
    if (!metafile && !HasData())
        return;
    // The early returns lie above this line. From here every path must reach Restore, or the
    // turned state would carry over to what is painted next.
    const int state = BeginRotatedPaint(graphics);
    TGPRectF inner = LocalRect;
    GetInnerRect(inner);
    if (Angle != 0)
        graphics.RotateTransform(-Angle);
    if (!metafile) {
        if (const TGPBitmap* missing = MakeMissingPictureBitmap(inner, graphics.GetPageUnit() == UnitPixel, false))
            graphics.DrawImage(missing, inner, 0, 0, REAL(missing->GetWidth()), REAL(missing->GetHeight()), UnitPixel);
    } else if (Stretch) {
        graphics.DrawImage(metafile, inner);
    } else {
        const TGPRectF source(0, 0, REAL(metafile->GetWidth()), REAL(metafile->GetHeight()));
        TGPRectF fitted;
        FitGPRectFKeepAspect(source, inner, fitted);
        graphics.DrawImage(metafile, fitted, 0, 0, source.Width, source.Height, UnitPixel);
    }
    graphics.Restore(GraphicsState(state));
}
