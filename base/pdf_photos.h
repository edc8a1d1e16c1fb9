#pragma once
// Photos in a PDF as their own file bytes. Qt's PDF writer takes only pixels: it encodes every
// picture again, as a JPEG of its own (a second loss for a JPEG, a first one for a PNG) or
// losslessly with zlib (slow and large for photos). A picture whose file a PDF can hold as it
// is (a baseline or progressive JPEG in grey or RGB, a PNG of 8-bit grey or RGB without
// transparency) is drawn instead as a small stand-in, a reduced copy of itself stored
// losslessly, and when the job is finished a standard incremental update of the file replaces
// each stand-in by an image object holding the file's bytes: the JPEG's own bytes
// (DCTDecode), the PNG's own compressed rows (FlateDecode with the PNG predictors). A stand-in
// that cannot be found stays what it is, the reduced photo.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPaintDevice;
class QPainter;

// The PDF image dictionary entries (without /Length) and the parts of the file that make the
// image stream (the whole JPEG, the PNG's compressed rows), when a PDF can hold the file
// unchanged; none for other files. size is the picture as decoded.
struct TPdfPhotoForm {
    QByteArray Entries;
    QByteArray File;
    std::vector<std::pair<qsizetype, qsizetype>> Pieces; // offset and length in File
    qsizetype Length() const;
};
std::optional<TPdfPhotoForm> PdfPhotoFormOf(const QByteArray& fileBytes, QSize size);

// A job on the device writes its PDF file through Qt and lets pictures be embedded as their
// bytes until it ends (FinishPdfPhotos) or is abandoned (ForgetPdfPhotos).
void BeginPdfPhotos(const QPaintDevice* device);
void ForgetPdfPhotos(const QPaintDevice* device);
// The job goes on on another device (the next part of a long job), with the photos it has.
void MovePdfPhotos(const QPaintDevice* from, const QPaintDevice* to);
// Replaces the stand-ins drawn on the device in the finished file; false when the file cannot
// be read or written (it is left as Qt wrote it). Ends the job's photos in every case.
bool FinishPdfPhotos(const QPaintDevice* device, const QString& pdfFile);

// The stand-in to draw for the picture with the source's file bytes, decoded as picture, on the
// painter's device; a null image when the device is no such job or the file cannot be held as
// it is. source names the file's bytes for the job (fileBytes is asked once per job). The caller
// draws the stand-in losslessly where it would have drawn the picture, over the whole picture.
QImage PdfPhotoStandIn(QPainter& painter, const void* source, const std::function<QByteArray()>& fileBytes,
    const QImage& picture);
