#include "base/pdf_photos.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include <zlib.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Does not check the range, so callers make sure that `at + 1` lies inside. The casts keep bytes
// from 0x80 up from being sign extended: 0x01 0x90 gives 400.
int BigEndian16(const QByteArray& b, qsizetype at)
{
    return (uchar(b[at]) << 8) | uchar(b[at + 1]);
}

uint32_t BigEndian32(const QByteArray& b, qsizetype at)
{
    // Widened before shifting, as a top byte of 0x80 or more would not fit a signed int shifted by
    // 24.
    return (uint32_t(uchar(b[at])) << 24) | (uint32_t(uchar(b[at + 1])) << 16) | (uint32_t(uchar(b[at + 2])) << 8)
        | uchar(b[at + 3]);
}

// The orientation an Exif block (the segment's data after "Exif\0\0") gives; 1 when none.
int ExifOrientation(const QByteArray& b, qsizetype tiff, qsizetype end)
{
    // The TIFF header takes eight bytes: the byte order, a fixed number and the offset of the
    // first directory.
    if (end - tiff < 8)
        return 1;
    const bool little = b[tiff] == 'I';
    auto u16 = [&](qsizetype at) {
        return little ? (uchar(b[at]) | (uchar(b[at + 1]) << 8)) : BigEndian16(b, at);
    };
    auto u32 = [&](qsizetype at) {
        return little ? uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16) : BigEndian32(b, at);
    };
    // The offset counts from the TIFF header, not from the file's start. It comes from the file,
    // so the directory is checked against the segment's end before its count is read.
    const qsizetype ifd = tiff + qsizetype(u32(tiff + 4));
    if (ifd < tiff || ifd + 2 > end)
        return 1;
    const int count = u16(ifd);
    for (int i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the two-byte count: entry 0 starts at `ifd + 2`, entry 3 at
        // `ifd + 38`.
        const qsizetype entry = ifd + 2 + 12 * qsizetype(i);
        if (entry + 12 > end)
            break;
        // The orientation tag. Its value is a 16-bit number, kept in the entry itself after tag (2
        // bytes), type (2) and count (4).
        if (u16(entry) == 0x0112)
            return u16(entry + 8);
    }
    return 1;
}

// A JPEG of 8-bit grey or RGB, sequential or progressive with Huffman coding, without a turn
// in its Exif block: every PDF reader decodes its bytes as the program does.
std::optional<TPdfPhotoForm> JpegForm(const QByteArray& b, QSize size)
{
    // Starts behind the two-byte start marker that PdfPhotoFormOf has matched, then walks from
    // segment to segment until the scan data.
    qsizetype i = 2;
    int width = 0, height = 0, components = 0;
    while (i + 4 <= b.size()) {
        if (uchar(b[i]) != 0xFF)
            return std::nullopt;
        const uchar marker = uchar(b[i + 1]);
        // A marker may be preceded by any number of 0xFF fill bytes; stepping one byte keeps the
        // last of them as the marker's start.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, without a length, so reading one would misplace the next
        // segment.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker's: a segment at 20 with length 16
        // ends at 38.
        const qsizetype length = BigEndian16(b, i + 2);
        const qsizetype end = i + 2 + length;
        if (length < 2 || end > b.size())
            return std::nullopt;
        // The frame headers this accepts. After the length come the sample depth, height, width
        // and number of components; a length of at least 8 keeps the last of these, at `i + 9`,
        // inside the segment.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (length < 8 || uchar(b[i + 4]) != 8)
                return std::nullopt;
            height = BigEndian16(b, i + 5);
            width = BigEndian16(b, i + 7);
            components = uchar(b[i + 9]);
        } else if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)) {
            return std::nullopt; // lossless or arithmetic coding
        } else if (marker == 0xE1 && length >= 8 && b.mid(i + 4, 6) == QByteArray("Exif\0\0", 6)) {
            // PDF readers do not apply the Exif turn, so a photo that relies on it would appear
            // rotated.
            if (ExifOrientation(b, i + 10, end) != 1)
                return std::nullopt;
        } else if (marker == 0xDA) {
            // Compressed data without segment lengths follows the scan header, so the walk cannot
            // go on; the frame header has come before it.
            break;
        }
        i = end;
    }
    // Also refuses a file without a frame header, whose components are still 0, and four-component
    // files.
    if (QSize(width, height) != size || (components != 1 && components != 3))
        return std::nullopt;
    TPdfPhotoForm form;
    form.Entries = QStringLiteral("/Type /XObject /Subtype /Image /Width %1 /Height %2 /ColorSpace %3 "
                                  "/BitsPerComponent 8 /Filter /DCTDecode")
                       .arg(width)
                       .arg(height)
                       .arg(components == 1 ? QStringLiteral("/DeviceGray") : QStringLiteral("/DeviceRGB"))
                       .toLatin1();
    form.File = b;
    // One piece for the whole file, as DCTDecode takes a complete JPEG, headers included.
    form.Pieces.emplace_back(0, b.size());
    return form;
}

// A PNG of 8-bit grey or RGB rows, not interlaced, without transparency: its compressed rows
// are a PDF Flate stream with the PNG predictors.
std::optional<TPdfPhotoForm> PngForm(const QByteArray& b, QSize size)
{
    qsizetype i = 8;
    int width = 0, height = 0, colours = 0;
    std::vector<std::pair<qsizetype, qsizetype>> rows;
    // Each chunk has 12 bytes around its data: length and type before it, a checksum after it.
    while (i + 12 <= b.size()) {
        const qsizetype length = qsizetype(BigEndian32(b, i));
        const QByteArray type = b.mid(i + 4, 4);
        if (length > b.size() - i - 12)
            return std::nullopt;
        const qsizetype data = i + 8;
        if (type == "IHDR") {
            if (length < 13)
                return std::nullopt;
            width = int(BigEndian32(b, data));
            height = int(BigEndian32(b, data + 4));
            const int depth = uchar(b[data + 8]), colourType = uchar(b[data + 9]);
            // Refuses palettes, alpha channels, other depths and interlacing, since the entries
            // below describe plain rows of one or three 8-bit samples.
            if (depth != 8 || (colourType != 0 && colourType != 2) || uchar(b[data + 12]) != 0)
                return std::nullopt;
            colours = colourType == 2 ? 3 : 1;
        } else if (type == "tRNS") {
            // Names a transparent colour, which the entries below would lose.
            return std::nullopt;
        } else if (type == "IDAT") {
            // The data chunks split one zlib stream at arbitrary places. Their order is kept and
            // only their data is noted, so written one after another they form that stream again.
            rows.emplace_back(data, length);
        } else if (type == "IEND") {
            break;
        }
        i = data + length + 4;
    }
    if (colours == 0 || rows.empty() || QSize(width, height) != size)
        return std::nullopt;
    TPdfPhotoForm form;
    // Predictor 15 lets each row name its own filter in its first byte, as PNG rows do. Columns
    // and Colors must match the rows or they would be undone wrongly. The width goes into both
    // places of %1.
    form.Entries = QStringLiteral("/Type /XObject /Subtype /Image /Width %1 /Height %2 /ColorSpace %3 "
                                  "/BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 "
                                  "/Colors %4 /BitsPerComponent 8 /Columns %1 >>")
                       .arg(width)
                       .arg(height)
                       .arg(colours == 1 ? QStringLiteral("/DeviceGray") : QStringLiteral("/DeviceRGB"))
                       .arg(colours)
                       .toLatin1();
    form.File = b;
    form.Pieces = std::move(rows);
    return form;
}

// The stand-in's rows as Qt's PDF writer stores a lossless picture without alpha.
QByteArray RgbBytes(const QImage& image)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(3) * image.width() * image.height());
    for (int y = 0; y < image.height(); ++y) {
        // Needs 32-bit pixels, which MakeStandIn converts to beforehand.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            bytes.append(char(qRed(line[x])));
            bytes.append(char(qGreen(line[x])));
            bytes.append(char(qBlue(line[x])));
        }
    }
    return bytes;
}

// One photo of a job. Source only identifies it, and Rgb is what its object is recognised by in
// the file. For a photo drawn as pixels, Image, Rgb and Form stay empty.
struct TStandIn {
    const void* Source;
    QImage Image;
    QByteArray Rgb;
    TPdfPhotoForm Form;
};

// A device's key alone means that a job is open, even with no photo in it yet. Mutex must be held
// for every access to Jobs.
struct TPdfPhotoJobs {
    std::mutex Mutex;
    std::map<const QPaintDevice*, std::vector<TStandIn>> Jobs;
};

TPdfPhotoJobs& PdfPhotoJobs()
{
    // Built on first use, which the language makes safe between threads; the contents still need
    // the mutex.
    static TPdfPhotoJobs jobs;
    return jobs;
}

// Small enough to cost nothing in the file, large enough to stand for the photo if it stays.
constexpr int kStandInSide = 48;

QImage MakeStandIn(const QImage& picture, const std::vector<TStandIn>& others, QByteArray& rgb)
{
    // Keeps the proportions: 4000 by 3000 becomes 48 by 36. The conversion gives RgbBytes the
    // pixel layout it reads.
    QImage image = picture.scaled(kStandInSide, kStandInSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    // Two stand-ins must differ, or the second photo could take the first one's place.
    for (;;) {
        rgb = RgbBytes(image);
        bool unique = true;
        for (const TStandIn& other : others)
            unique = unique && other.Rgb != rgb;
        if (unique)
            return image;
        image.setPixel(0, 0, image.pixel(0, 0) ^ 1);
    }
}

// StandIn points into the vector given to FindStandIns, which must stay alive and unchanged while
// this is used.
struct TFoundStandIn {
    int Object;
    const TStandIn* StandIn;
};

// The number ending just before `at` (digits only), or -1.
int NumberBefore(const QByteArray& pdf, qsizetype at)
{
    qsizetype from = at;
    while (from > 0 && pdf[from - 1] >= '0' && pdf[from - 1] <= '9')
        --from;
    return from < at ? pdf.mid(from, at - from).toInt() : -1;
}

// The number starting at `at`, or -1.
int NumberAt(const QByteArray& pdf, qsizetype at)
{
    qsizetype to = at;
    while (to < pdf.size() && pdf[to] >= '0' && pdf[to] <= '9')
        ++to;
    return to > at ? pdf.mid(at, to - at).toInt() : -1;
}

// The image objects Qt wrote for the stand-ins: each header names the size, its stream inflates
// to the stand-in's rows.
std::vector<TFoundStandIn> FindStandIns(const QByteArray& pdf, const std::vector<TStandIn>& standIns)
{
    std::vector<TFoundStandIn> found;
    // Matches the exact layout of Qt's image objects. It begins right after the object number and
    // ends right before the width's digits, so both numbers are read at the match's two ends.
    static const QByteArray objectStart(" 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width ");
    for (qsizetype at = pdf.indexOf(objectStart); at >= 0; at = pdf.indexOf(objectStart, at + 1)) {
        const int object = NumberBefore(pdf, at);
        const qsizetype widthAt = at + objectStart.size();
        const int width = NumberAt(pdf, widthAt);
        const qsizetype heightAt = pdf.indexOf("\n/Height ", widthAt);
        const int height = heightAt < 0 ? -1 : NumberAt(pdf, heightAt + 9);
        const qsizetype start = pdf.indexOf("stream\n", widthAt);
        const qsizetype end = start < 0 ? -1 : pdf.indexOf("\nendstream", start);
        if (object < 0 || end < 0)
            continue;
        const QByteArray entries = pdf.mid(widthAt, start - widthAt);
        if (!entries.contains("/FlateDecode") || entries.contains("/SMask") || entries.contains("/Mask"))
            continue;
        for (const TStandIn& standIn : standIns) {
            if (standIn.Image.size() != QSize(width, height))
                continue;
            // Sized for exactly the expected rows: a stream that inflates to more makes
            // `uncompress` fail, one that gives less is caught by the length.
            QByteArray rows(standIn.Rgb.size(), Qt::Uninitialized);
            uLongf length = uLongf(rows.size());
            const int result = uncompress(reinterpret_cast<Bytef*>(rows.data()), &length,
                reinterpret_cast<const Bytef*>(pdf.constData() + start + 7), uLong(end - start - 7));
            if (result == Z_OK && qsizetype(length) == rows.size() && rows == standIn.Rgb) {
                found.push_back({ object, &standIn });
                break;
            }
        }
    }
    return found;
}

// Appends the incremental update: the new image objects under the stand-ins' numbers, their
// cross reference and a trailer that points back to Qt's. False when Qt's trailer cannot be
// read or the file not written.
bool AppendUpdate(QFile& file, const QByteArray& pdf, const std::vector<TFoundStandIn>& found)
{
    // The last ones are taken, as a PDF is read from its end.
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    const qsizetype startXref = pdf.lastIndexOf("startxref");
    if (trailer < 0 || startXref < trailer)
        return false;
    const QString trailerText = QString::fromLatin1(pdf.mid(trailer, startXref - trailer));
    static const QRegularExpression sizeEntry(QStringLiteral("/Size (\\d+)"));
    static const QRegularExpression rootEntry(QStringLiteral("/Root (\\d+ \\d+ R)"));
    static const QRegularExpression infoEntry(QStringLiteral("/Info (\\d+ \\d+ R)"));
    const QRegularExpressionMatch size = sizeEntry.match(trailerText);
    const QRegularExpressionMatch root = rootEntry.match(trailerText);
    const QRegularExpressionMatch info = infoEntry.match(trailerText);
    // Takes the line after the keyword: "startxref\n51234\n%%EOF" gives "51234", where Qt's cross
    // reference starts.
    const QByteArray previous = pdf.mid(startXref + 9, 32).trimmed().split('\n').value(0).trimmed();
    if (!size.hasMatch() || !root.hasMatch() || previous.isEmpty())
        return false;

    // The file offset of the next byte written. The cross reference is built from it, so
    // everything has to go through `write`.
    qsizetype at = pdf.size();
    auto write = [&](const char* data, qsizetype length) {
        at += length;
        return file.write(data, length) == length;
    };
    auto writeText = [&](const QByteArray& text) { return write(text.constData(), text.size()); };
    // Writing starts at the old end, so Qt's bytes stay untouched and the offsets in its cross
    // reference remain valid.
    bool ok = file.seek(at) && (pdf.endsWith('\n') || writeText("\n"));
    std::vector<std::pair<int, qsizetype>> offsets;
    for (const TFoundStandIn& f : found) {
        const TPdfPhotoForm& form = f.StandIn->Form;
        // Noted before the header is written, as an offset has to point at the object's number.
        offsets.emplace_back(f.Object, at);
        ok = ok
            && writeText(QByteArray::number(f.Object) + " 0 obj\n<< " + form.Entries + " /Length "
                + QByteArray::number(form.Length()) + " >>\nstream\n");
        for (const auto& [offset, length] : form.Pieces)
            ok = ok && write(form.File.constData() + offset, length);
        ok = ok && writeText("\nendstream\nendobj\n");
    }
    // The objects were found in file order, but cross reference sections go by object number.
    std::sort(offsets.begin(), offsets.end());
    const qsizetype xref = at;
    QByteArray tail = "xref\n";
    // One section per object, as the numbers need not be consecutive. An entry must be exactly 20
    // bytes, hence the padding and the space before the line end: 51234 becomes "0000051234 00000
    // n \n".
    for (const auto& [object, offset] : offsets)
        tail += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0')
            + " 00000 n \n";
    // Size stays Qt's, since no new object numbers are added.
    tail += "trailer\n<< /Size " + size.captured(1).toLatin1() + " /Root " + root.captured(1).toLatin1();
    if (info.hasMatch())
        tail += " /Info " + info.captured(1).toLatin1();
    // Prev leads readers to Qt's cross reference for all objects not replaced here.
    tail += " /Prev " + previous + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    // Flushed so that a failure to write out buffered data still counts in the result.
    return ok && writeText(tail) && file.flush();
}

} // namespace

// What the stream's Length entry must say: the sum of the pieces written, not the size of File,
// which for a PNG also holds chunk headers and checksums.
qsizetype TPdfPhotoForm::Length() const
{
    qsizetype length = 0;
    for (const auto& piece : Pieces)
        length += piece.second;
    return length;
}

// Goes by the leading bytes, not by a file name. `size` is that of the decoded picture; a file
// whose header gives another size yields none.
std::optional<TPdfPhotoForm> PdfPhotoFormOf(const QByteArray& fileBytes, QSize size)
{
    if (fileBytes.startsWith("\xFF\xD8"))
        return JpegForm(fileBytes, size);
    if (fileBytes.startsWith("\x89PNG\r\n\x1A\n"))
        return PngForm(fileBytes, size);
    return std::nullopt;
}

// Opens a job, or empties one left under the same address. Without it PdfPhotoStandIn gives null
// images for the device.
void BeginPdfPhotos(const QPaintDevice* device)
{
    std::lock_guard lock(PdfPhotoJobs().Mutex);
    PdfPhotoJobs().Jobs[device].clear();
}

// Drops a job without touching any file; does nothing when there is none.
void ForgetPdfPhotos(const QPaintDevice* device)
{
    std::lock_guard lock(PdfPhotoJobs().Mutex);
    PdfPhotoJobs().Jobs.erase(device);
}

void MovePdfPhotos(const QPaintDevice* from, const QPaintDevice* to)
{
    std::lock_guard lock(PdfPhotoJobs().Mutex);
    auto& jobs = PdfPhotoJobs().Jobs;
    const auto job = jobs.find(from);
    if (job == jobs.end())
        return;
    std::vector<TStandIn> standIns = std::move(job->second);
    jobs.erase(job);
    jobs[to] = std::move(standIns);
}

// True also when there was nothing to replace; false when the file cannot be opened or the update
// fails. The job is gone in each case, so a second call does nothing and returns true.
bool FinishPdfPhotos(const QPaintDevice* device, const QString& pdfFile)
{
    std::vector<TStandIn> standIns;
    {
        std::lock_guard lock(PdfPhotoJobs().Mutex);
        const auto job = PdfPhotoJobs().Jobs.find(device);
        if (job == PdfPhotoJobs().Jobs.end())
            return true;
        // Taken out under the lock, so that the slow work on the file does not hold up other
        // devices.
        standIns = std::move(job->second);
        PdfPhotoJobs().Jobs.erase(job);
    }
    if (standIns.empty())
        return true;
    QFile file(pdfFile);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Mapped rather than read: the file holds the photos Qt was given as stand-ins only, but
    // everything else of the page too.
    const qint64 size = file.size();
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    // Only a view of the mapped bytes, not a copy, so `pdf` must not be read after the unmapping
    // below. Without a mapping the file is read instead.
    const QByteArray pdf = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size))
                                  : file.readAll();
    const std::vector<TFoundStandIn> found = FindStandIns(pdf, standIns);
    const bool written = found.empty() || AppendUpdate(file, pdf, found);
    if (mapped)
        file.unmap(mapped);
    return written;
}

// A null image tells the caller to draw the picture itself: no job is open, there is no source or
// picture, or the file's bytes cannot be embedded. Photos are told apart by the address in
// `source` alone, so it must mean the same photo throughout the job.
QImage PdfPhotoStandIn(QPainter& painter, const void* source, const std::function<QByteArray()>& fileBytes,
    const QImage& picture)
{
    if (!source || picture.isNull())
        return QImage();
    // Held while `fileBytes` runs, so that callback must not call back into the functions that
    // take this lock.
    std::lock_guard lock(PdfPhotoJobs().Mutex);
    const auto job = PdfPhotoJobs().Jobs.find(painter.device());
    if (job == PdfPhotoJobs().Jobs.end())
        return QImage();
    // A photo remembered without a form gives its null image here, so its file is not read and
    // checked again.
    for (const TStandIn& standIn : job->second)
        if (standIn.Source == source)
            return standIn.Image; // the same object: Qt stores it once
    TStandIn standIn;
    standIn.Source = source;
    std::optional<TPdfPhotoForm> form = PdfPhotoFormOf(fileBytes(), picture.size());
    if (form) {
        standIn.Image = MakeStandIn(picture, job->second, standIn.Rgb);
        standIn.Form = std::move(*form);
    } // else remembered as drawn as pixels

    job->second.push_back(std::move(standIn));
    return job->second.back().Image;
}
