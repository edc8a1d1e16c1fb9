#pragma once
// Picture encoders by MIME type and the decoder every picture of the program passes
// through: bytes in, QImage out. Decoding answers a null picture and a reason instead of
// raising, so that callers can give the picture an error status.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>

// --- Encoders -------------------------------------------------------------------------

struct TImageEncoderInfo {
    QUuid Clsid;
    QString MimeType;
    QString FormatDescription;
};

// The installed encoders in a fixed order: BMP, JPEG, GIF, TIFF, PNG.
const QList<TImageEncoderInfo>& ImageEncoders();

// Index of the first encoder whose MIME type equals `mimeType` (case ignored) and its
// class identifier; -1 and `clsid` untouched when none matches.
int GetEncoderClsid(const QString& mimeType, QUuid& clsid);

// Encodes with the encoder of `clsid`, appending to `out`; `jpegQuality` (0..100) is used
// by the JPEG encoder only, -1 takes its default of 75. False (and `out` unchanged) when
// the encoder is unknown or fails.
bool EncodeImage(const QImage& image, const QUuid& clsid, QByteArray& out, int jpegQuality = -1);
bool EncodeImageAs(const QImage& image, const QString& mimeType, QByteArray& out, int jpegQuality = -1);

// Kinds of the picture record.
enum TPictureKind : int { pkBmp = 0, pkJpeg = 1, pkGif = 2, pkTiff = 3, pkPng = 4 };
// The encoded picture of a kind; empty for a kind above 4 (or below 0) and on failure.
QByteArray EncodePictureKind(const QImage& image, int kind, int quality);

// --- Decoders -------------------------------------------------------------------------

// A decoder the program adds for its own formats. `Matches` sees the first bytes of the
// data (at most `SignatureBytes`); `Decode` answers a null picture and sets `error` when
// it cannot read the data. `Extensions` (lower case, without dot) let file loading pick
// the decoder for data whose signature it does not know.
struct TExtraImageDecoder {
    QString Name;
    QStringList Extensions;
    std::function<bool(const QByteArray& head)> Matches;
    std::function<QImage(const QByteArray& data, QString& error)> Decode;
};
inline constexpr int SignatureBytes = 64;

// Registration point for formats the picture subsystem adds at start; later entries are
// asked first.
void RegisterImageDecoder(TExtraImageDecoder decoder);
void UnregisterImageDecoder(const QString& name);

// Windows metafiles (EMF, placeable and plain WMF) recognised by their headers. They are
// not pixels: the image loaders give them to the metafile player.
bool IsMetafileData(const QByteArray& data);

// Decodes a picture: the extra decoders first (by signature, then by the file extension
// when given), then Qt's readers by content. Metafiles are not decoded here. A null
// picture and a German reason in `error` when the data cannot be read; Qt's allocation
// limit guards against absurd sizes.
QImage DecodeImageData(const QByteArray& data, QString* error = nullptr, const QString& extension = {});
// The size in pixels that the header of a picture Qt reads tells, without decoding it; invalid
// when the header cannot be read or the picture is beyond what decoding accepts.
QSize ImageDataSize(const QByteArray& data);
