/*
 * Encodes a QImage as JPEG through libjpeg or as GIF through giflib. EncodeJpeg and EncodeGif
 * build the file in memory and append it to the caller's array only when it succeeded; for GIF the
 * picture is first reduced to palette indices. TJpegLineWriter compresses a JPEG in bands instead
 * and sends it to a device in chunks: the constructor starts it, WriteLines takes the bands from
 * top to bottom, and Finish ends it once the full height is in. A libjpeg error jumps back into
 * the small function that made the call, which answers false.
 */
#include "base/jpeg_gif_encoders.h"

#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

namespace {

// --- JPEG ---------------------------------------------------------------------------

struct TJpegError {
    // Stays the first member: JpegErrorExit casts the manager pointer that libjpeg holds to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's own handler, which ends the process. It must not return, and the frame that
// called setjmp must still be running.
[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

// Keeps libjpeg's messages off stderr.
void JpegQuiet(j_common_ptr) { }

// libjpeg reports errors by a long jump out of its calls: this frame holds no C++ object
// with a destructor, so the jump skips nothing.
bool CompressJpeg(const QImage& image, int quality, unsigned char** buffer, unsigned long* size)
{
    jpeg_compress_struct info;
    TJpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegQuiet;
    // setjmp answers 0 when called and 1 when JpegErrorExit jumps here, so this branch runs only
    // after an error.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX; // the byte order of a 32-bit pixel
    // Picks its defaults from in_color_space, so that is set before; it also resets quality and
    // density, so those come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.density_unit = 1; // dots per inch
    // Dots per metre to dots per inch: 11811 * 0.0254 = 299.9994, rounded to 300.
    info.X_density = static_cast<UINT16>(std::lround(image.dotsPerMeterX() * 0.0254));
    info.Y_density = static_cast<UINT16>(std::lround(image.dotsPerMeterY() * 0.0254));
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, which moves the loop on.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// --- GIF ----------------------------------------------------------------------------

constexpr int AlphaThreshold = 128;

// Each byte of Pixels is an index into Colors, the palette that gets written; the QImage's own
// colour table is not used for that. TransparentIndex is -1 when no pixel is transparent.
struct TIndexedPicture {
    QImage Pixels; // Format_Indexed8
    QList<QRgb> Colors;
    int TransparentIndex = -1;
};

// A GIF pixel is either shown or not, so alpha is cut in two: 127 counts as transparent, 128 as
// opaque.
bool IsTransparent(QRgb pixel)
{
    return qAlpha(pixel) < AlphaThreshold;
}

// The exact palette when the picture has few enough colours; false when it has more.
bool IndexExactly(const QImage& argb, int maxColors, TIndexedPicture& result)
{
    // Colours are numbered in the order they first appear. When the function answers false, result
    // is half filled and the caller must replace both Pixels and Colors.
    QHash<QRgb, uint8_t> indexOf;
    result.Pixels = QImage(argb.size(), QImage::Format_Indexed8);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = result.Pixels.scanLine(y);
        QRgb last = 0;
        int lastIndex = -1;
        for (int x = 0; x < argb.width(); ++x) {
            if (IsTransparent(in[x])) {
                out[x] = 0; // set to the transparent index below
                continue;
            }
            // Alpha is forced to full, so 0x80102030 and 0xFF102030 share one palette entry.
            const QRgb colour = in[x] | 0xFF000000u;
            // Runs of one colour skip the hash lookup.
            if (colour != last || lastIndex < 0) {
                auto it = indexOf.constFind(colour);
                if (it == indexOf.constEnd()) {
                    // With at most 256 entries the highest index is 255, which still fits a byte.
                    if (indexOf.size() >= maxColors)
                        return false;
                    it = indexOf.insert(colour, static_cast<uint8_t>(indexOf.size()));
                    result.Colors.append(colour);
                }
                last = colour;
                lastIndex = *it;
            }
            out[x] = static_cast<uchar>(lastIndex);
        }
    }
    return true;
}

// Squared distance in RGB without alpha; its maximum, 3 * 255 * 255 = 195075, fits an int.
int ColourDistance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

// A full palette gives up its least used colour to the transparent pixels: those pixels
// take the nearest other colour, and the index answered is free.
int FreeOneIndex(TIndexedPicture& picture)
{
    // Needs at least two colours and every pixel value below Colors.size(), since pixels index
    // this array directly.
    std::vector<qint64> uses(picture.Colors.size(), 0);
    for (int y = 0; y < picture.Pixels.height(); ++y) {
        const uchar* row = picture.Pixels.constScanLine(y);
        for (int x = 0; x < picture.Pixels.width(); ++x)
            ++uses[row[x]];
    }
    // Among equally rare colours the lowest index is taken.
    const int freed = static_cast<int>(std::min_element(uses.begin(), uses.end()) - uses.begin());
    // Starts at an index other than the freed one, whose distance to itself is 0 and would win
    // every comparison.
    int nearest = freed == 0 ? 1 : 0;
    for (int i = 0; i < picture.Colors.size(); ++i)
        if (i != freed
            && ColourDistance(picture.Colors[i], picture.Colors[freed])
                < ColourDistance(picture.Colors[nearest], picture.Colors[freed]))
            nearest = i;
    if (uses[freed] > 0) {
        for (int y = 0; y < picture.Pixels.height(); ++y) {
            uchar* row = picture.Pixels.scanLine(y);
            for (int x = 0; x < picture.Pixels.width(); ++x)
                if (row[x] == freed)
                    row[x] = static_cast<uchar>(nearest);
        }
    }
    picture.Colors[freed] = qRgba(255, 255, 255, 0);
    return freed;
}

// Expects Format_ARGB32, as the lines are read as QRgb. The result has at most 256 colours,
// including the transparent one.
TIndexedPicture ToIndexed(const QImage& argb)
{
    bool anyTransparent = false;
    for (int y = 0; y < argb.height() && !anyTransparent; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        anyTransparent = std::any_of(in, in + argb.width(), IsTransparent);
    }
    TIndexedPicture result;
    // Transparent pixels need an entry of their own: 255 opaque colours still fit exactly beside
    // them, with 255 as the transparent index.
    if (!IndexExactly(argb, anyTransparent ? 255 : 256, result)) {
        // Too many colours: Qt's colour cube with error diffusion leaves room for one more.
        result.Pixels = argb.convertToFormat(QImage::Format_RGB32)
                            .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::AutoColor);
        result.Colors = result.Pixels.colorTable();
    }
    if (anyTransparent) {
        if (result.Colors.size() >= 256)
            result.TransparentIndex = FreeOneIndex(result);
        else {
            result.TransparentIndex = static_cast<int>(result.Colors.size());
            result.Colors.append(qRgba(255, 255, 255, 0));
        }
        // Until now these pixels hold 0 or a dithered colour. They are set after FreeOneIndex,
        // which would otherwise move them to the nearest colour.
        for (int y = 0; y < argb.height(); ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* out = result.Pixels.scanLine(y);
            for (int x = 0; x < argb.width(); ++x)
                if (IsTransparent(in[x]))
                    out[x] = static_cast<uchar>(result.TransparentIndex);
        }
    }
    if (result.Colors.isEmpty())
        result.Colors.append(qRgb(0, 0, 0));
    return result;
}

// giflib's output callback: UserData is the array given to EGifOpen, and an answer other than
// length would count as a write error.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// GifMakeMapObject accepts only powers of two, so the palette is padded with black: 5 colours give
// 8 entries. The caller frees the map; null means it could not be made.
ColorMapObject* MakeColorMap(const QList<QRgb>& colours)
{
    int size = 2;
    while (size < colours.size())
        size *= 2;
    QList<GifColorType> entries(size, GifColorType { 0, 0, 0 });
    for (qsizetype i = 0; i < colours.size(); ++i)
        entries[i] = GifColorType { static_cast<GifByteType>(qRed(colours[i])),
            static_cast<GifByteType>(qGreen(colours[i])), static_cast<GifByteType>(qBlue(colours[i])) };
    return GifMakeMapObject(size, entries.constData());
}

bool WriteGifStream(GifFileType* gif, TIndexedPicture& picture, ColorMapObject* map)
{
    const int width = picture.Pixels.width();
    const int height = picture.Pixels.height();
    // Transparency needs the GIF89a header, which goes out with the screen descriptor, so the
    // version is set first.
    if (picture.TransparentIndex >= 0)
        EGifSetGifVersion(gif, true);
    // giflib keeps its own copy of the map, so the caller still frees the one passed in.
    if (EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_ERROR)
        return false;
    if (picture.TransparentIndex >= 0) {
        // A graphics control block applies to the image that follows it, so it is written before
        // the image descriptor.
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = picture.TransparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR)
            return false;
    }
    if (EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR)
        return false;
    // EGifPutLine masks the indices in place, so it needs writable lines.
    for (int y = 0; y < height; ++y)
        if (EGifPutLine(gif, picture.Pixels.scanLine(y), width) == GIF_ERROR)
            return false;
    return true;
}

} // namespace

// Alpha is not stored: a transparent pixel appears in the colour its RGB bytes hold. Quality
// outside 0 to 100 is clamped.
bool EncodeJpeg(const QImage& image, int quality, QByteArray& out)
{
    if (image.isNull())
        return false;
    const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage pixels = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = CompressJpeg(pixels, std::clamp(quality, 0, 100), &buffer, &size);
    if (ok)
        out.append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return ok;
}

bool EncodeGif(const QImage& image, QByteArray& out)
{
    // GIF sizes are 16-bit.
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return false;
    TIndexedPicture picture = ToIndexed(image.convertToFormat(QImage::Format_ARGB32));
    ColorMapObject* map = MakeColorMap(picture.Colors);
    if (!map)
        return false;
    // Collected apart from out, so a failure halfway leaves the caller's array as it was.
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendGifBytes, &error);
    bool ok = gif != nullptr && WriteGifStream(gif, picture, map);
    // Closing writes the GIF trailer through AppendGifBytes, so bytes must still exist and an
    // error here spoils the file too.
    if (gif && EGifCloseFile(gif, &error) == GIF_ERROR)
        ok = false;
    GifFreeMapObject(map);
    if (ok)
        out.append(bytes);
    return ok;
}

// --- JPEG line by line --------------------------------------------------------------------

namespace {

constexpr size_t JpegOutputChunk = 64 * 1024;

// 16-bit RGB 565 to the bytes of a 32-bit pixel, each channel widened as Qt widens it.
void Rgb16ToBgrx(const quint16* in, quint32* out, int width)
{
    // The low bits of each channel are filled from its top bits, so full stays full: 0xF800
    // becomes 0xFFFF0000, and blue 0x10 becomes 0x84.
    for (int x = 0; x < width; ++x) {
        const quint32 c = in[x];
        out[x] = 0xFF000000u | (((c << 3) & 0xF8) | ((c >> 2) & 0x7))
            | (((c << 5) & 0xFC00) | ((c >> 1) & 0x300)) | (((c << 8) & 0xF80000) | ((c << 3) & 0x70000));
    }
}

} // namespace

// libjpeg keeps pointers to Error, Destination and this struct, so it must stay at one address
// while in use. Device is borrowed and must outlive the last write.
struct TJpegLineWriter::TState {
    jpeg_compress_struct Info {};
    TJpegError Error {};
    jpeg_destination_mgr Destination {};
    QIODevice* Device = nullptr;
    std::vector<JOCTET> Output = std::vector<JOCTET>(JpegOutputChunk);
    std::vector<quint32> Row; // a converted line
    bool Created = false;
    // Set by a libjpeg error, a short device write or a WriteLines call that does not fit; it is
    // not cleared again.
    bool Failed = false;
    bool Finished = false;

    static TState& Of(j_compress_ptr info) { return *reinterpret_cast<TState*>(info->client_data); }
    // A short write only sets Failed. libjpeg carries on with the current row, and the writer's
    // methods check the flag afterwards.
    void Flush(size_t bytes)
    {
        if (bytes > 0
            && Device->write(reinterpret_cast<const char*>(Output.data()), qint64(bytes)) != qint64(bytes))
            Failed = true;
    }
};

namespace {

void JpegStartOutput(j_compress_ptr info)
{
    auto& state = TJpegLineWriter::TState::Of(info);
    info->dest->next_output_byte = state.Output.data();
    info->dest->free_in_buffer = state.Output.size();
}

// libjpeg calls this when the buffer is full and expects all of it written, whatever
// free_in_buffer says. TRUE means compression may go on; FALSE would suspend it.
boolean JpegOutputFull(j_compress_ptr info)
{
    auto& state = TJpegLineWriter::TState::Of(info);
    state.Flush(state.Output.size());
    JpegStartOutput(info);
    return TRUE;
}

// Called by jpeg_finish_compress; only the filled part goes out: with 65000 of 65536 bytes free,
// 536 are written.
void JpegEndOutput(j_compress_ptr info)
{
    auto& state = TJpegLineWriter::TState::Of(info);
    state.Flush(state.Output.size() - info->dest->free_in_buffer);
}

// The libjpeg calls of the writer, each in a frame that holds no C++ object with a destructor
// (libjpeg reports errors by a long jump).
bool StartJpegCompression(j_compress_ptr info, TJpegError& error, QSize size, int quality, int dpi)
{
    // Each wrapper sets the jump again, because a target from an earlier wrapper is dead once that
    // function has returned.
    if (setjmp(error.jump))
        return false;
    info->image_width = static_cast<JDIMENSION>(size.width());
    info->image_height = static_cast<JDIMENSION>(size.height());
    info->input_components = 4;
    info->in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, std::clamp(quality, 0, 100), TRUE);
    info->density_unit = 1; // dots per inch
    info->X_density = info->Y_density = static_cast<UINT16>(std::clamp(dpi, 1, 0xFFFF));
    jpeg_start_compress(info, TRUE);
    return true;
}

bool WriteJpegRow(j_compress_ptr info, TJpegError& error, const void* row)
{
    if (setjmp(error.jump))
        return false;
    JSAMPROW line = const_cast<JSAMPROW>(static_cast<const JSAMPLE*>(row));
    jpeg_write_scanlines(info, &line, 1);
    return true;
}

bool FinishJpegCompression(j_compress_ptr info, TJpegError& error)
{
    if (setjmp(error.jump))
        return false;
    jpeg_finish_compress(info);
    return true;
}

} // namespace

TJpegLineWriter::TJpegLineWriter(QIODevice& device, QSize size, int quality, int dotsPerInch)
    : m_state(std::make_unique<TState>())
{
    TState& s = *m_state;
    s.Device = &device;
    s.Info.err = jpeg_std_error(&s.Error.manager);
    s.Error.manager.error_exit = JpegErrorExit;
    s.Error.manager.output_message = JpegQuiet;
    // Failure shows only in the flag: WriteLines and Finish then answer false, and Created stays
    // false so the destructor has nothing to destroy.
    if (size.isEmpty() || size.width() > JPEG_MAX_DIMENSION || size.height() > JPEG_MAX_DIMENSION) {
        s.Failed = true;
        return;
    }
    jpeg_create_compress(&s.Info);
    s.Created = true;
    // jpeg_create_compress clears the struct, so dest is set after it; both pointers must be ready
    // before jpeg_start_compress calls JpegStartOutput.
    s.Info.client_data = &s;
    s.Destination.init_destination = JpegStartOutput;
    s.Destination.empty_output_buffer = JpegOutputFull;
    s.Destination.term_destination = JpegEndOutput;
    s.Info.dest = &s.Destination;
    s.Row.resize(size_t(size.width()));
    if (!StartJpegCompression(&s.Info, s.Error, size, quality, dotsPerInch))
        s.Failed = true;
}

// Does not flush: without Finish, the compressed bytes still in Output never reach the device.
TJpegLineWriter::~TJpegLineWriter()
{
    if (m_state->Created)
        jpeg_destroy_compress(&m_state->Info);
}

// Takes the first rows lines of image as the next lines of the picture. With 900 of 1000 lines
// written, 100 rows fit, while 128 would reach 1028 and fail the whole writer.
bool TJpegLineWriter::WriteLines(const QImage& image, int rows)
{
    TState& s = *m_state;
    if (s.Failed || s.Finished || image.width() != int(s.Info.image_width) || rows < 0
        || rows > image.height() || s.Info.next_scanline + JDIMENSION(rows) > s.Info.image_height) {
        s.Failed = true;
        return false;
    }
    const QImage::Format format = image.format();
    const bool direct = image.depth() == 32;
    // Only the rows in use are copied and converted; RGB16 goes through Row line by line instead.
    const QImage converted = direct || format == QImage::Format_RGB16
        ? QImage()
        : image.copy(0, 0, image.width(), rows).convertToFormat(QImage::Format_RGB32);
    // Failed is checked for each row because a device error sets it while WriteJpegRow still
    // answers true.
    for (int y = 0; y < rows && !s.Failed; ++y) {
        const void* line = nullptr;
        if (direct) {
            line = image.constScanLine(y);
        } else if (format == QImage::Format_RGB16) {
            Rgb16ToBgrx(
                reinterpret_cast<const quint16*>(image.constScanLine(y)), s.Row.data(), image.width());
            line = s.Row.data();
        } else {
            line = converted.constScanLine(y);
        }
        if (!WriteJpegRow(&s.Info, s.Error, line))
            s.Failed = true;
    }
    return !s.Failed;
}

// Called too early it answers false without failing the writer, so the missing lines can still
// follow. A second call after the end answers false.
bool TJpegLineWriter::Finish()
{
    TState& s = *m_state;
    if (s.Failed || s.Finished || s.Info.next_scanline != s.Info.image_height)
        return false;
    s.Finished = true;
    if (!FinishJpegCompression(&s.Info, s.Error))
        s.Failed = true;
    // The last flush may have failed even though libjpeg reported no error, so the flag decides.
    return !s.Failed;
}
