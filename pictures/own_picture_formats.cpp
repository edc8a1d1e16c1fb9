#include "pictures/own_picture_formats.h"

#include "pictures/png_codec.h"
#include "pictures/zbf_format.h"

namespace {

QImage DecodePng(const QByteArray& bytes)
{
    TPNGImage png;
    png.LoadFromBytes(bytes);
    return png.ToARGB();
}

QByteArray EncodePngOwnCodec(const QImage& image)
{
    TPNGImage png;
    png.SetBitmap(image);
    return png.SaveToBytes();
}

} // namespace

const QList<TOwnPictureFormat>& OwnPictureFormats()
{
    static const QList<TOwnPictureFormat> formats = {
        { QStringLiteral("ZBF"), QStringLiteral("Oskavel's Grafik Format"), DecodeZbfPicture,
            EncodeZbfPicture },
        { QStringLiteral("PNG"), QStringLiteral("Portable Network Graphics"), DecodePng, EncodePngOwnCodec },
    };
    return formats;
}

const TOwnPictureFormat* FindOwnPictureFormat(const QString& extensionOrFileName)
{
    const QString extension = extensionOrFileName.section(QLatin1Char('.'), -1).toUpper();
    for (const TOwnPictureFormat& format : OwnPictureFormats())
        if (format.Extension == extension)
            return &format;
    return nullptr;
}
