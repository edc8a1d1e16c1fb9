#pragma once
// The program's own PNG picture class: reads the common PNG kinds into a palette or
// truecolour bitmap and writes palette or 24-bit truecolour PNG files.

#include "platform/filer/exceptions.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class QIODevice;

class EPNGImageException : public Exception {
public:
    // Prefixes the handler's heading, as every PNG failure shows it.
    explicit EPNGImageException(const QString& text);
};

// One chunk as it stands in the file: four type bytes and the data.
struct TChunk {
    QByteArray Type;
    QByteArray Data;
};

// The chunks of a picture in file order.
class TChunkList {
public:
    int Count() const { return int(m_items.size()); }
    TChunk& Item(int index);
    void Add(const TChunk& chunk) { m_items.append(chunk); }
    void Insert(int index, const TChunk& chunk);
    void Clear() { m_items.clear(); }
    // Index of the first chunk of that type, -1 when there is none.
    int IndexOf(const char* type) const;
    const TChunk* Find(const char* type) const;
    TChunk* Find(const char* type);
    void RemoveAll(const char* type);

private:
    QList<TChunk> m_items;
};

// Bits per pixel of the bitmap the class holds. Palette pictures are kept as
// QImage::Format_Indexed8 whatever their depth; 24-bit ones as Format_RGB32 and 32-bit
// ones as Format_ARGB32.
enum class TPngPixelFormat { pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

class TPNGImage {
public:
    // Filter set bits: None, Sub, Up, Average, Paeth.
    static constexpr quint8 kFilterNone = 1, kFilterSub = 2, kFilterUp = 4, kFilterAverage = 8,
                            kFilterPaeth = 16;
    static constexpr quint8 kDefaultFilters = 27;

    TPNGImage();

    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream);
    void LoadFromBytes(const QByteArray& bytes);
    QByteArray SaveToBytes();
    void Assign(const TPNGImage& source) { *this = source; }

    const QImage& Bitmap() const { return m_bitmap; }
    TPngPixelFormat PixelFormat() const { return m_pixelFormat; }
    // Takes a picture: monochrome and palette images become palette bitmaps of 1 or 8
    // bits, images with alpha 32-bit, all others 24-bit.
    void SetBitmap(const QImage& image);
    // Changes the bits per pixel of a palette bitmap between 1, 4 and 8; truecolour
    // formats convert the pixels.
    void SetPixelFormat(TPngPixelFormat format);
    // The picture as 32-bit ARGB, the transparent colour keyed out.
    QImage ToARGB() const;

    bool Transparent() const { return m_transparent; }
    QRgb TransparentColor() const { return m_transparentColor; }
    void SetTransparentColor(QRgb color);
    void SetTransparent(bool on) { m_transparent = on; }

    quint8 Filters() const { return m_filters; }
    void SetFilters(quint8 filters) { m_filters = filters | kFilterNone; }
    bool Interlacing() const { return m_interlacing; }

    TChunkList& Chunks() { return m_chunks; }
    const TChunkList& Chunks() const { return m_chunks; }

    // Called while loading ("Loading...", "Drawing...") and saving (empty text) with a
    // percentage.
    std::function<void(const QString& message, int percent)> OnProgress;

private:
    struct TGammaTables {
        bool Valid = false;
        std::array<quint8, 256> Read {};
        std::array<quint8, 256> Write {};
    };

    void ResetChunks();
    void ReadChunks(QIODevice& stream);
    void DecodeImage();
    void ApplyTransparency(int colorType, int bitDepth);
    TGammaTables GammaTables() const;
    QList<QRgb> GreyPalette(int bitDepth, const TGammaTables& gamma) const;
    QList<QRgb> ChunkPalette(int bitDepth, const TGammaTables& gamma) const;
    void PrepareChunksForSaving(bool palette);
    QByteArray HeaderData(bool palette, int depth) const;
    QByteArray PaletteData(int depth, const TGammaTables& gamma) const;
    QByteArray TransparencyData() const;
    QByteArray ImageData(bool palette, int depth, const TGammaTables& gamma);
    void Progress(const QString& message, int percent) const;

    TChunkList m_chunks;
    QImage m_bitmap;
    TPngPixelFormat m_pixelFormat = TPngPixelFormat::pf24bit;
    bool m_transparent = false;
    QRgb m_transparentColor = 0;
    quint8 m_filters = kDefaultFilters;
    bool m_interlacing = false;
};

// CRC-32 of the PNG standard over chunk type and data.
quint32 PngChunkCrc(const QByteArray& type, const QByteArray& data);
