#include "pictures/png_codec.h"

#include "platform/filer/bounded_read.h"

#include <QBuffer>
#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

// Larger pictures are refused before anything is allocated for them.
constexpr qint64 kMaxSide = 65535;
constexpr qint64 kMaxPixels = qint64(1) << 26;
constexpr quint32 kMaxChunkLength = 0x7FFFFFFF;

const QString kBadData
    = QStringLiteral("Die PNG-Datei kann nicht gelesen werden, da sie fehlerhafte Daten enthält.");
const QString kBadColorType
    = QStringLiteral("Die Datei kann nicht geladen werden, da sie einen fehlerhaften \"Farben-Typ\" hat.");

const char* const kKnownChunks[] = { "IEND", "IHDR", "gAMA", "IDAT", "PLTE", "tEXt", "tRNS" };

bool IsKnownChunk(const QByteArray& type)
{
    return std::any_of(
        std::begin(kKnownChunks), std::end(kKnownChunks), [&](const char* known) { return type == known; });
}

quint32 ReadBigEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const uchar*>(p);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
}

void AppendBigEndian32(QByteArray& out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void AppendBigEndian16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8)).append(char(v));
}

int ChannelCount(int colorType)
{
    switch (colorType) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 3:
        return 1;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

bool IsValidDepth(int colorType, int depth)
{
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

struct THeader {
    qint64 Width = 0;
    qint64 Height = 0;
    int BitDepth = 0;
    int ColorType = 0;
    int Interlace = 0;
    int BitsPerPixel() const { return ChannelCount(ColorType) * BitDepth; }
    qint64 RowBytes(qint64 width) const { return (width * BitsPerPixel() + 7) / 8; }
};

THeader ParseHeader(const QByteArray& data)
{
    if (data.size() != 13)
        throw EPNGImageException(kBadData);
    THeader h;
    h.Width = ReadBigEndian32(data.constData());
    h.Height = ReadBigEndian32(data.constData() + 4);
    h.BitDepth = uchar(data[8]);
    h.ColorType = uchar(data[9]);
    h.Interlace = uchar(data[12]);
    if (h.Width == 0 || h.Height == 0 || h.Width > kMaxSide || h.Height > kMaxSide
        || h.Width * h.Height > kMaxPixels || data[10] != 0 || data[11] != 0)
        throw EPNGImageException(kBadData);
    if (!IsValidDepth(h.ColorType, h.BitDepth))
        throw EPNGImageException(kBadColorType);
    if (h.Interlace > 1)
        throw EPNGImageException(QStringLiteral("Das Bild hat einen unbekannten \"Interlace\"-Modus."));
    return h;
}

struct TPass {
    int X0, Y0, DX, DY;
};
constexpr TPass kNoInterlace[] = { { 0, 0, 1, 1 } };
constexpr TPass kAdam7[] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 }, { 0, 2, 2, 4 },
    { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };

qint64 PassExtent(qint64 size, int start, int step)
{
    return size > start ? (size - start + step - 1) / step : 0;
}

uchar Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uchar(a);
    return pb <= pc ? uchar(b) : uchar(c);
}

void Unfilter(int type, uchar* row, const uchar* prior, qint64 length, int bpp)
{
    switch (type) {
    case 0:
        return;
    case 1:
        for (qint64 i = bpp; i < length; ++i)
            row[i] = uchar(row[i] + row[i - bpp]);
        return;
    case 2:
        for (qint64 i = 0; i < length; ++i)
            row[i] = uchar(row[i] + prior[i]);
        return;
    case 3:
        for (qint64 i = 0; i < length; ++i)
            row[i] = uchar(row[i] + (((i >= bpp ? row[i - bpp] : 0) + prior[i]) >> 1));
        return;
    case 4:
        for (qint64 i = 0; i < length; ++i)
            row[i]
                = uchar(row[i] + Paeth(i >= bpp ? row[i - bpp] : 0, prior[i], i >= bpp ? prior[i - bpp] : 0));
        return;
    default:
        throw EPNGImageException(QStringLiteral(
            "Die Datei kann nicht geladen werden, die sie unbekannte \"Filter-Typen\" verwendet."));
    }
}

// Inflates the image data row by row, so that no buffer larger than a row is needed
// whatever size the header claims.
class TRowInflater {
public:
    explicit TRowInflater(const QByteArray& packed)
    {
        if (inflateInit(&m_z) != Z_OK)
            throw EPNGImageException(kBadData);
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        m_z.avail_in = uInt(packed.size());
    }
    ~TRowInflater() { inflateEnd(&m_z); }
    TRowInflater(const TRowInflater&) = delete;
    TRowInflater& operator=(const TRowInflater&) = delete;

    // Exactly `size` bytes, or the data error when the stream ends or is damaged before.
    void Read(uchar* out, qint64 size)
    {
        m_z.next_out = out;
        m_z.avail_out = uInt(size);
        while (m_z.avail_out > 0) {
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            if (m_z.avail_out == 0)
                break;
            if (rc != Z_OK)
                throw EPNGImageException(kBadData);
        }
    }

private:
    z_stream m_z {};
};

// Writes one unfiltered row of samples into the bitmap at x0, x0 + dx, ...
class TRowWriter {
public:
    TRowWriter(const THeader& header, QImage& bitmap, const std::array<quint8, 256>* gamma)
        : m_h(header)
        , m_bitmap(bitmap)
        , m_gamma(gamma)
    {
    }

    void Put(const uchar* row, qint64 count, int y, int x0, int dx) const
    {
        if (m_h.ColorType == 2 || m_h.ColorType == 6)
            PutTruecolor(row, count, reinterpret_cast<QRgb*>(m_bitmap.scanLine(y)), x0, dx);
        else
            PutIndexed(row, count, m_bitmap.scanLine(y), x0, dx);
    }

private:
    void PutIndexed(const uchar* row, qint64 count, uchar* line, int x0, int dx) const
    {
        const int depth = m_h.BitDepth;
        if (depth < 8) {
            const int mask = (1 << depth) - 1;
            const int factor = depth == 2 ? 5 : 1;
            for (qint64 i = 0; i < count; ++i) {
                const qint64 bit = i * depth;
                const int v = (row[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
                line[x0 + i * dx] = uchar(v * factor);
            }
            return;
        }
        // 8 or 16 bits, grey possibly followed by alpha: the high byte of the first sample.
        const int stride = ChannelCount(m_h.ColorType) * depth / 8;
        for (qint64 i = 0; i < count; ++i)
            line[x0 + i * dx] = row[i * stride];
    }

    void PutTruecolor(const uchar* row, qint64 count, QRgb* line, int x0, int dx) const
    {
        const int sample = m_h.BitDepth / 8;
        const int stride = ChannelCount(m_h.ColorType) * sample;
        for (qint64 i = 0; i < count; ++i) {
            const uchar* p = row + i * stride;
            uchar r = p[0], g = p[sample], b = p[2 * sample];
            if (m_gamma) {
                r = (*m_gamma)[r];
                g = (*m_gamma)[g];
                b = (*m_gamma)[b];
            }
            line[x0 + i * dx] = qRgb(r, g, b);
        }
    }

    const THeader& m_h;
    QImage& m_bitmap;
    const std::array<quint8, 256>* m_gamma;
};

TPngPixelFormat TargetFormat(const THeader& h)
{
    if (h.ColorType == 2 || h.ColorType == 6)
        return TPngPixelFormat::pf24bit;
    if (h.BitDepth == 1)
        return TPngPixelFormat::pf1bit;
    if (h.BitDepth == 2 || h.BitDepth == 4)
        return TPngPixelFormat::pf4bit;
    return TPngPixelFormat::pf8bit;
}

int PaletteDepth(TPngPixelFormat format)
{
    switch (format) {
    case TPngPixelFormat::pf1bit:
        return 1;
    case TPngPixelFormat::pf4bit:
        return 4;
    case TPngPixelFormat::pf8bit:
        return 8;
    default:
        return 0;
    }
}

// Positions k >= 4 at which the five bytes k-4 .. k are all equal.
int RunScore(const uchar* row, qint64 length)
{
    if (length <= 4)
        return 0;
    int score = 0;
    int run = 1;
    for (qint64 k = 1; k < length; ++k) {
        run = row[k] == row[k - 1] ? run + 1 : 1;
        if (k >= 4 && run >= 5)
            ++score;
    }
    return score;
}

void ApplyFilter(int type, const uchar* raw, const uchar* prior, uchar* out, qint64 length, int bpp)
{
    const qint64 head = std::min<qint64>(bpp, length); // bytes without a left neighbour
    switch (type) {
    case 1:
        std::memcpy(out, raw, size_t(head));
        for (qint64 i = head; i < length; ++i)
            out[i] = uchar(raw[i] - raw[i - bpp]);
        return;
    case 2:
        for (qint64 i = 0; i < length; ++i)
            out[i] = uchar(raw[i] - prior[i]);
        return;
    case 3:
        for (qint64 i = 0; i < head; ++i)
            out[i] = uchar(raw[i] - (prior[i] >> 1));
        for (qint64 i = head; i < length; ++i)
            out[i] = uchar(raw[i] - ((raw[i - bpp] + prior[i]) >> 1));
        return;
    case 4:
        for (qint64 i = 0; i < head; ++i)
            out[i] = uchar(raw[i] - prior[i]);
        for (qint64 i = head; i < length; ++i)
            out[i] = uchar(raw[i] - Paeth(raw[i - bpp], prior[i], prior[i - bpp]));
        return;
    default:
        std::memcpy(out, raw, size_t(length));
        return;
    }
}

QByteArray Deflate(const QByteArray& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
        reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw EPNGImageException(QStringLiteral("Fehler beim Packen [Error-Code: %1]").arg(rc));
    out.resize(qsizetype(size));
    return out;
}

void WriteAll(QIODevice& stream, const QByteArray& bytes)
{
    if (stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Fehler beim Schreiben des Datenstroms"));
}

} // namespace

EPNGImageException::EPNGImageException(const QString& text)
    : Exception(QStringLiteral("Portable Network Graphics format handler error\n\n") + text)
{
}

quint32 PngChunkCrc(const QByteArray& type, const QByteArray& data)
{
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.constData()), uInt(type.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    return quint32(crc);
}

// --- TChunkList ---

TChunk& TChunkList::Item(int index)
{
    if (index < 0 || index >= m_items.size())
        throw EPNGImageException(
            QStringLiteral("Der \"chunk index\" liegt außerhalb des erlaubten Bereiches."));
    return m_items[index];
}

void TChunkList::Insert(int index, const TChunk& chunk)
{
    m_items.insert(std::clamp(index, 0, int(m_items.size())), chunk);
}

int TChunkList::IndexOf(const char* type) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Type == type)
            return i;
    return -1;
}

const TChunk* TChunkList::Find(const char* type) const
{
    const int i = IndexOf(type);
    return i < 0 ? nullptr : &m_items[i];
}

TChunk* TChunkList::Find(const char* type)
{
    const int i = IndexOf(type);
    return i < 0 ? nullptr : &m_items[i];
}

void TChunkList::RemoveAll(const char* type)
{
    m_items.removeIf([type](const TChunk& c) { return c.Type == type; });
}

// --- TPNGImage ---

TPNGImage::TPNGImage()
{
    ResetChunks();
}

void TPNGImage::ResetChunks()
{
    m_chunks.Clear();
    QByteArray header(13, '\0');
    header[8] = 2; // bit depth
    header[9] = 3; // palette
    m_chunks.Add({ "IHDR", header });
    m_chunks.Add({ "IDAT", {} });
    m_chunks.Add({ "IEND", {} });
}

void TPNGImage::Progress(const QString& message, int percent) const
{
    if (OnProgress)
        OnProgress(message, percent);
}

void TPNGImage::LoadFromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TPNGImage::LoadFromStream(QIODevice& stream)
{
    ReadChunks(stream);
    if (m_chunks.Count() == 0 || m_chunks.Item(0).Type != "IHDR")
        throw EPNGImageException(QStringLiteral(
            "Das PNG-Bild ist beschädigt, das \"IHDR chunk\" ist entweder nicht vorhanden oder "
            "befindet sich an einer falschen Stelle."));
    if (m_chunks.IndexOf("IDAT") < 0)
        throw EPNGImageException(QStringLiteral(
            "Die aktuelle Datei hat keine Daten und das Bild kann daher nicht geladen werden."));
    DecodeImage();
}

void TPNGImage::ReadChunks(QIODevice& stream)
{
    m_chunks.Clear();
    QByteArray signature;
    if (!ReadExactly(stream, 8, signature) || signature != kSignature)
        throw EPNGImageException(QStringLiteral("Die PNG-Datei hat einen fehlerhaften \"Header\"."));
    const qint64 total = stream.isSequential() ? 0 : stream.size();
    int firstData = -1;
    while (!stream.atEnd()) {
        QByteArray head, data, crc;
        if (!ReadExactly(stream, 8, head))
            throw EPNGImageException(kBadData);
        const quint32 length = ReadBigEndian32(head.constData());
        const QByteArray type = head.mid(4);
        if (length > kMaxChunkLength || !ReadExactly(stream, length, data) || !ReadExactly(stream, 4, crc)
            || ReadBigEndian32(crc.constData()) != PngChunkCrc(type, data))
            throw EPNGImageException(kBadData);
        if (!IsKnownChunk(type) && !(uchar(type[0]) & 0x20))
            throw EPNGImageException(
                QStringLiteral("Die Datei beinhaltet beinhaltet unbekannte \"Chunks\"."));
        if (total > 0)
            Progress(QStringLiteral("Loading..."), int(stream.pos() * 50 / total));
        if (type == "IDAT") {
            if (firstData >= 0) {
                m_chunks.Item(firstData).Data.append(data);
                continue;
            }
            firstData = m_chunks.Count();
        } else if (type == "gAMA" && firstData >= 0) {
            continue; // invalid behind the image data: ignored
        }
        m_chunks.Add({ type, data });
        if (type == "IEND")
            break;
    }
}

TPNGImage::TGammaTables TPNGImage::GammaTables() const
{
    TGammaTables tables;
    const TChunk* chunk = m_chunks.Find("gAMA");
    if (!chunk || chunk->Data.size() != 4)
        return tables;
    const double gamma = ReadBigEndian32(chunk->Data.constData()) / 100000.0;
    if (gamma <= 0)
        return tables;
    for (int i = 0; i < 256; ++i)
        tables.Read[i] = quint8(std::nearbyint(255.0 * std::pow(i / 255.0, 1.0 / (gamma * 2.2))));
    std::array<bool, 256> set {};
    for (int i = 0; i < 256; ++i) {
        tables.Write[tables.Read[i]] = quint8(i);
        set[tables.Read[i]] = true;
    }
    // Values the reading table never gives map like their nearest lower neighbour, so
    // that an edited picture does not turn black where it is saved.
    for (int v = 1; v < 256; ++v)
        if (!set[v])
            tables.Write[v] = tables.Write[v - 1];
    tables.Valid = true;
    return tables;
}

QList<QRgb> TPNGImage::GreyPalette(int bitDepth, const TGammaTables& gamma) const
{
    const int entries = bitDepth >= 8 ? 256 : 1 << bitDepth;
    QList<QRgb> palette(entries);
    for (int k = 0; k < entries; ++k) {
        int v = (k * 255 + (entries - 1) / 2) / (entries - 1);
        if (gamma.Valid)
            v = gamma.Read[v];
        palette[k] = qRgb(v, v, v);
    }
    return palette;
}

QList<QRgb> TPNGImage::ChunkPalette(int bitDepth, const TGammaTables& gamma) const
{
    const TChunk* chunk = m_chunks.Find("PLTE");
    if (!chunk)
        throw EPNGImageException(
            QStringLiteral("Das geladene Bild benötigt eine Farb-Platte, die nicht vorhanden ist."));
    const QByteArray& d = chunk->Data;
    if (d.size() % 3 != 0 || d.size() > 3 * 256)
        throw EPNGImageException(QStringLiteral("Die aktuelle Datei hat eine fehlerhafte Farb-Palette."));
    QList<QRgb> palette;
    for (qsizetype i = 0; i < d.size(); i += 3) {
        uchar r = d[i], g = d[i + 1], b = d[i + 2];
        if (gamma.Valid) {
            r = gamma.Read[r];
            g = gamma.Read[g];
            b = gamma.Read[b];
        }
        palette.append(qRgb(r, g, b));
    }
    // Indices beyond a short palette show black instead of reading past the table.
    palette.resize(1 << bitDepth, qRgb(0, 0, 0));
    return palette;
}

void TPNGImage::DecodeImage()
{
    const THeader h = ParseHeader(m_chunks.Item(0).Data);
    const TGammaTables gamma = GammaTables();

    m_pixelFormat = TargetFormat(h);
    m_transparent = false;
    QList<QRgb> palette;
    if (m_pixelFormat != TPngPixelFormat::pf24bit) {
        palette = h.ColorType == 3 ? ChunkPalette(h.BitDepth, gamma) : GreyPalette(h.BitDepth, gamma);
        if (h.BitDepth == 2)
            for (int k = 4; k < 16; ++k)
                palette.append(palette[k % 4]);
    }
    m_interlacing = h.Interlace == 1;

    const TPass* passes = m_interlacing ? kAdam7 : kNoInterlace;
    const int passCount = m_interlacing ? 7 : 1;
    qint64 dataSize = 0;
    for (int p = 0; p < passCount; ++p) {
        const qint64 w = PassExtent(h.Width, passes[p].X0, passes[p].DX);
        const qint64 rows = PassExtent(h.Height, passes[p].Y0, passes[p].DY);
        if (w > 0)
            dataSize += rows * (1 + h.RowBytes(w));
    }
    // Deflate packs at most about 1032 to 1: image data too short for the size the header
    // claims is refused before the bitmap is allocated.
    const QByteArray& packed = m_chunks.Find("IDAT")->Data;
    if (dataSize > (qint64(packed.size()) + 64) * 1040)
        throw EPNGImageException(kBadData);

    const bool truecolor = m_pixelFormat == TPngPixelFormat::pf24bit;
    m_bitmap
        = QImage(int(h.Width), int(h.Height), truecolor ? QImage::Format_RGB32 : QImage::Format_Indexed8);
    if (m_bitmap.isNull())
        throw EPNGImageException(kBadData);
    m_bitmap.setColorTable(palette);

    TRowInflater inflater(packed);
    const int bpp = std::max(1, h.BitsPerPixel() / 8);
    const TRowWriter writer(h, m_bitmap, gamma.Valid ? &gamma.Read : nullptr);
    QByteArray rowBuffer, priorBuffer;
    for (int p = 0; p < passCount; ++p) {
        const TPass& pass = passes[p];
        const qint64 w = PassExtent(h.Width, pass.X0, pass.DX);
        const qint64 rows = PassExtent(h.Height, pass.Y0, pass.DY);
        if (w == 0 || rows == 0)
            continue;
        const qint64 length = h.RowBytes(w);
        rowBuffer.resize(length + 1);
        priorBuffer.fill('\0', length + 1);
        uchar* row = reinterpret_cast<uchar*>(rowBuffer.data());
        uchar* prior = reinterpret_cast<uchar*>(priorBuffer.data());
        for (qint64 r = 0; r < rows; ++r) {
            // The filter type byte, then the row.
            inflater.Read(row, length + 1);
            Unfilter(row[0], row + 1, prior + 1, length, bpp);
            writer.Put(row + 1, w, int(pass.Y0 + r * pass.DY), pass.X0, pass.DX);
            std::swap(row, prior);
            if (!m_interlacing)
                Progress(QStringLiteral("Drawing..."), int(50 + (r + 1) * 50 / rows));
        }
        if (m_interlacing)
            Progress(QStringLiteral("Drawing..."), 50 + p * 100 / 6 / 2);
    }
    ApplyTransparency(h.ColorType, h.BitDepth);
}

void TPNGImage::ApplyTransparency(int colorType, int bitDepth)
{
    const TChunk* chunk = m_chunks.Find("tRNS");
    if (!chunk || colorType != 2 || chunk->Data.size() < 6)
        return;
    const auto* d = reinterpret_cast<const uchar*>(chunk->Data.constData());
    // Reduced like the samples: the high byte of a 16-bit sample, the low one of 8 bits.
    auto sample = [&](int i) { return bitDepth == 16 ? d[2 * i] : d[2 * i + 1]; };
    m_transparentColor = qRgb(sample(0), sample(1), sample(2));
    m_transparent = true;
}

void TPNGImage::SetTransparentColor(QRgb color)
{
    m_transparentColor = color | 0xFF000000u;
    m_transparent = true;
}

void TPNGImage::SetBitmap(const QImage& image)
{
    m_transparent = false;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        m_bitmap = image.convertToFormat(QImage::Format_Indexed8);
        m_pixelFormat = TPngPixelFormat::pf1bit;
    } else if (image.format() == QImage::Format_Indexed8) {
        m_bitmap = image;
        m_pixelFormat = TPngPixelFormat::pf8bit;
    } else if (image.hasAlphaChannel()) {
        m_bitmap = image.convertToFormat(QImage::Format_ARGB32);
        m_pixelFormat = TPngPixelFormat::pf32bit;
    } else {
        m_bitmap = image.convertToFormat(QImage::Format_RGB32);
        m_pixelFormat = TPngPixelFormat::pf24bit;
    }
}

void TPNGImage::SetPixelFormat(TPngPixelFormat format)
{
    if (format == m_pixelFormat)
        return;
    const int depth = PaletteDepth(format);
    if (depth > 0) {
        if (m_bitmap.format() != QImage::Format_Indexed8)
            m_bitmap = m_bitmap.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        // A palette larger than the depth holds is cut, and every pixel mapped into it.
        const QList<QRgb> table = m_bitmap.colorTable();
        if (table.size() > (1 << depth))
            m_bitmap = m_bitmap.convertToFormat(QImage::Format_RGB32)
                           .convertToFormat(
                               QImage::Format_Indexed8, table.mid(0, 1 << depth), Qt::ThresholdDither);
    } else {
        m_bitmap = m_bitmap.convertToFormat(
            format == TPngPixelFormat::pf32bit ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    m_pixelFormat = format;
}

QImage TPNGImage::ToARGB() const
{
    QImage out = m_bitmap.convertToFormat(QImage::Format_ARGB32);
    if (!m_transparent || out.isNull())
        return out;
    const QRgb key = m_transparentColor & 0xFFFFFFu;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == key)
                line[x] = 0;
    }
    return out;
}

// --- Writing ---

QByteArray TPNGImage::SaveToBytes()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return buffer.data();
}

void TPNGImage::PrepareChunksForSaving(bool palette)
{
    if (m_chunks.Count() == 0)
        ResetChunks();
    if (m_chunks.Item(0).Type != "IHDR")
        m_chunks.Insert(0, { "IHDR", {} });
    if (palette && m_chunks.IndexOf("PLTE") < 0)
        m_chunks.Insert(1, { "PLTE", {} });
    m_chunks.RemoveAll("tRNS");
    if (m_transparent)
        m_chunks.Insert(1, { "tRNS", {} });
    if (m_chunks.IndexOf("IEND") < 0)
        m_chunks.Add({ "IEND", {} });
    // Image data behind the end chunk would not be read by anyone.
    if (m_chunks.IndexOf("IDAT") < 0)
        m_chunks.Insert(m_chunks.IndexOf("IEND"), { "IDAT", {} });
}

QByteArray TPNGImage::HeaderData(bool palette, int depth) const
{
    QByteArray d;
    AppendBigEndian32(d, quint32(m_bitmap.width()));
    AppendBigEndian32(d, quint32(m_bitmap.height()));
    d.append(char(palette ? depth : 8)).append(char(palette ? 3 : 2));
    d.append(3, '\0'); // compression, filter, interlace
    return d;
}

QByteArray TPNGImage::PaletteData(int depth, const TGammaTables& gamma) const
{
    QByteArray d;
    const QList<QRgb> table = m_bitmap.colorTable().mid(0, 1 << depth);
    for (const QRgb c : table) {
        int r = qRed(c), g = qGreen(c), b = qBlue(c);
        if (gamma.Valid) {
            r = gamma.Write[r];
            g = gamma.Write[g];
            b = gamma.Write[b];
        }
        d.append(char(r)).append(char(g)).append(char(b));
    }
    return d;
}

QByteArray TPNGImage::TransparencyData() const
{
    QByteArray d;
    AppendBigEndian16(d, quint16(qRed(m_transparentColor)));
    AppendBigEndian16(d, quint16(qGreen(m_transparentColor)));
    AppendBigEndian16(d, quint16(qBlue(m_transparentColor)));
    return d;
}

QByteArray TPNGImage::ImageData(bool palette, int depth, const TGammaTables& gamma)
{
    const qint64 width = m_bitmap.width();
    const qint64 length = palette ? (width * depth + 7) / 8 : width * 3;
    const int bpp = palette ? 1 : 3;
    std::array<int, 5> enabled {};
    int enabledCount = 0;
    for (int f = 0; f < 5; ++f)
        if (m_filters & (1 << f))
            enabled[enabledCount++] = f;

    QByteArray rawRow(length, '\0'), priorRow(length, '\0'), candidate(length, '\0'), best(length, '\0');
    QByteArray out;
    out.reserve((length + 1) * m_bitmap.height());
    for (int y = 0; y < m_bitmap.height(); ++y) {
        auto* raw = reinterpret_cast<uchar*>(rawRow.data());
        if (palette) {
            std::memset(raw, 0, size_t(length));
            const uchar* line = m_bitmap.constScanLine(y);
            const int mask = (1 << depth) - 1;
            for (qint64 x = 0; x < width; ++x) {
                const qint64 bit = x * depth;
                raw[bit >> 3] |= uchar((line[x] & mask) << (8 - depth - (bit & 7)));
            }
        } else {
            const auto* line = reinterpret_cast<const QRgb*>(m_bitmap.constScanLine(y));
            for (qint64 x = 0; x < width; ++x) {
                int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
                if (gamma.Valid) {
                    r = gamma.Write[r];
                    g = gamma.Write[g];
                    b = gamma.Write[b];
                }
                raw[3 * x] = uchar(r);
                raw[3 * x + 1] = uchar(g);
                raw[3 * x + 2] = uchar(b);
            }
        }
        const auto* prior = reinterpret_cast<const uchar*>(priorRow.constData());
        int chosen = 0;
        if (enabledCount > 1) {
            int bestScore = 0;
            for (int i = 0; i < enabledCount; ++i) {
                ApplyFilter(enabled[i], raw, prior, reinterpret_cast<uchar*>(candidate.data()), length, bpp);
                const int score = RunScore(reinterpret_cast<const uchar*>(candidate.constData()), length);
                if (score > bestScore) {
                    bestScore = score;
                    chosen = enabled[i];
                    std::swap(best, candidate);
                }
            }
        }
        out.append(char(chosen));
        if (chosen == 0)
            out.append(rawRow);
        else
            out.append(best);
        std::swap(rawRow, priorRow);
        Progress(QString(), int((y + 1) * 100LL / m_bitmap.height()));
    }
    return Deflate(out);
}

void TPNGImage::SaveToStream(QIODevice& stream)
{
    if (m_bitmap.isNull())
        m_bitmap = QImage(0, 0, QImage::Format_RGB32);
    const int paletteDepth = PaletteDepth(m_pixelFormat);
    const bool palette = paletteDepth > 0 && m_bitmap.format() == QImage::Format_Indexed8;
    if (!palette && m_bitmap.format() != QImage::Format_RGB32 && m_bitmap.format() != QImage::Format_ARGB32)
        m_bitmap = m_bitmap.convertToFormat(QImage::Format_RGB32);
    PrepareChunksForSaving(palette);
    const TGammaTables gamma = GammaTables();

    WriteAll(stream, kSignature);
    for (int i = 0; i < m_chunks.Count(); ++i) {
        TChunk& chunk = m_chunks.Item(i);
        if (chunk.Type.size() != 4 || (uchar(chunk.Type[3]) & 0x20))
            continue;
        if (chunk.Type == "IHDR")
            chunk.Data = HeaderData(palette, paletteDepth);
        else if (chunk.Type == "PLTE") {
            if (!palette)
                continue;
            chunk.Data = PaletteData(paletteDepth, gamma);
        } else if (chunk.Type == "tRNS") {
            if (palette)
                continue;
            chunk.Data = TransparencyData();
        } else if (chunk.Type == "IDAT")
            chunk.Data = ImageData(palette, paletteDepth, gamma);
        QByteArray bytes;
        AppendBigEndian32(bytes, quint32(chunk.Data.size()));
        bytes.append(chunk.Type).append(chunk.Data);
        AppendBigEndian32(bytes, PngChunkCrc(chunk.Type, chunk.Data));
        WriteAll(stream, bytes);
    }
}
