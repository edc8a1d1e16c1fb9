#pragma once
// Picture encoders by MIME type and the decoder every picture of the program passes
// through: bytes in, QImage out. Decoding answers a null picture and a reason instead of
// raising, so that callers can give the picture an error status.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>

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

// Windows metafiles (EMF, placeable and plain WMF) recognised by their headers. They are
// not pixels: the image loaders give them to the metafile player.
bool IsMetafileData(const QByteArray& data);

// Decodes a picture with Qt's readers, by content. Metafiles are not decoded here. A null
// picture and a German reason in `error` when the data cannot be read; Qt's allocation
// limit guards against absurd sizes.
QImage DecodeImageData(const QByteArray& data, QString* error = nullptr);
// The size in pixels that the header of a picture Qt reads tells, without decoding it; invalid
// when the header cannot be read or the picture is beyond what decoding accepts.
QSize ImageDataSize(const QByteArray& data);
