#pragma once
// The two encoders Qt's writers do not serve as needed: JPEG with a quality through
// libjpeg, GIF through giflib. Both append to `out` and answer false on failure, leaving
// `out` as it was.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

class QIODevice;

// Quality 0..100 (values outside are cut); alpha is dropped, colours are kept as stored.
bool EncodeJpeg(const QImage& image, int quality, QByteArray& out);
// Up to 256 colours (more are dithered); pixels with alpha below 128 become the
// transparent colour.
bool EncodeGif(const QImage& image, QByteArray& out);

// A JPEG written to a device as its lines come, so that a large picture is never whole in
// memory. Lines are 32-bit (alpha is dropped) or 16-bit RGB 565; other formats are converted.
class TJpegLineWriter {
public:
    TJpegLineWriter(QIODevice& device, QSize size, int quality, int dotsPerInch);
    ~TJpegLineWriter();
    TJpegLineWriter(const TJpegLineWriter&) = delete;
    TJpegLineWriter& operator=(const TJpegLineWriter&) = delete;

    // The first `rows` lines of the image are the picture's next lines; false once anything
    // failed (the device refused bytes, more lines than the picture has, a wrong width).
    bool WriteLines(const QImage& image, int rows);
    // Ends the picture; false when lines are missing or anything failed.
    bool Finish();

    struct TState; // libjpeg's side, reached from its callbacks

private:
    std::unique_ptr<TState> m_state;
};
