#pragma once
// Pictures in and out of the drawing layer: loading from resources, streams and bytes,
// saving by encoder, the picture record on the value stream, and turning an image into
// a window-toolkit bitmap or a fitted thumbnail.
//
// Loaders never raise for data they cannot decode: they answer an image whose status is
// an error and whose size is 0 (callers check the size or the status). Loaders read the
// whole stream at once, so the stream need not outlive the image.

#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_image.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class TReader;
class TWriter;

// A resource of the program that does not exist.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// --- Metafiles ------------------------------------------------------------------------

// EMF and WMF data is played by TGPMetafile. Tests can put another player in its place
// (nullptr restores the real one): it gets the bytes and answers the image that replays them.
using TMetafileLoader = std::function<std::unique_ptr<TGPImage>(const QByteArray& data)>;
void SetMetafileLoader(TMetafileLoader loader);

// A metafile's full size in picture pixels: its physical size at 300 dpi, at a lower
// resolution when that exceeds 16 megapixels. Crops and placements of metafile pictures are
// in these pixels, whatever size the metafile is rasterised at. False without a usable size.
bool MetafileRasterSize(const TGPImage* metafile, int& width, int& height);
// The part of a metafile, in full-size picture pixels, played into a new bitmap of width x
// height pixels; a bitmap of size 0 when it cannot be made.
std::unique_ptr<TGPBitmap> RasteriseMetafilePart(const TGPImage* metafile, const QRectF& part, int width, int height);

// --- Loading --------------------------------------------------------------------------

// Resource types as the calling code names them; both are decoded from their bytes.
enum TResourceType { RT_BITMAP, RT_RCDATA };
// The program's resources are Qt resources: the name is the path below ":/" (for example
// "resources/pictures/logo.png"). A missing resource raises EResNotFound.
std::unique_ptr<TGPBitmap> LoadGPBitmapFromResource(const QString& resName, TResourceType resType);

// From the stream's current position to its end; with `owned` the stream is deleted.
// Metafile data becomes a bitmap of the metafile's physical size at 300 dpi, at a lower
// resolution when that exceeds 16 megapixels.
std::unique_ptr<TGPBitmap> LoadGPBitmapFromStream(QIODevice* stream, bool owned);
// Bitmap or metafile, whatever the bytes are.
std::unique_ptr<TGPImage> LoadGPImageFromStream(QIODevice* stream, bool owned);
// Rewinds the stream to 0 first.
std::unique_ptr<TGPImage> LoadGPMetafileFromStream(QIODevice* memoryStream, bool owned);
std::unique_ptr<TGPImage> LoadGPImageFromBytes(const QByteArray& data);
std::unique_ptr<TGPBitmap> LoadGPBitmapFromBytes(const QByteArray& data);
// A file that is missing or cannot be read gives an image with an error status too.
std::unique_ptr<TGPBitmap> LoadGPBitmapFromFile(const QString& fileName);

// --- Saving ---------------------------------------------------------------------------

// Appended at the stream's position; a failed save writes nothing and answers the error.
Status SaveGPBitmapAsPng(const TGPBitmap* bitmap, QIODevice* memoryStream);

// --- Picture record -------------------------------------------------------------------

// Kind 0 BMP, 1 JPEG with the quality, 2 GIF, 3 TIFF, 4 PNG; above 4 an empty picture.
void WriteGPBitmap(TWriter& writer, const TGPBitmap* bitmap, int kind, int quality);
// Null when the next value is not a picture record (its tag stays consumed) or its bytes
// cannot be decoded; a length beyond the remaining bytes raises EReadError.
std::unique_ptr<TGPImage> ReadGPImage(TReader& reader);

// --- Conversion -----------------------------------------------------------------------

// The window toolkit's pixel formats.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
TPixelFormat GPPixelFormatToPixelFormat(PixelFormat format);
// The window-toolkit bitmap (a QImage here) becomes the image drawn at its own size, anti-
// aliased, in the pixel format (pfCustom: the one matching the image). Formats without
// alpha show the image over black, as a new bitmap of the toolkit starts black.
void GPImageToBitmap(QImage& bitmap, const TGPImage* image, TPixelFormat pixelFormat);
// A new 32-bit ARGB bitmap, transparent white, with the image fitted and centred in it.
std::unique_ptr<TGPBitmap> CreateFittedBitmap(const TGPImage* image, int width, int height);
