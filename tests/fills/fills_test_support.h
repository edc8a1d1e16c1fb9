#pragma once
// Shared pieces of the fills tests: the program's start-up with the picture pool and the fills
// steps, a few small texture and structure pictures in the lists, a canvas and a value stream.

#include "fills/fills_startup.h"
#include "fills/pattern_basic.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_rays_stripes.h"
#include "fills/pattern_threads.h"
#include "fills/pattern_tiles.h"
#include "fills/pattern_vichy_tartan.h"
#include "fills/textures.h"
#include "pictures/mem_bilder.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/base/base_test_environment.h"
#include "tests/platform/filer/filer_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <functional>

class TFillsEnvironment : public TBaseTestEnvironment {
public:
    void SetUp() override
    {
        RegisterPicturePoolStartup();
        RegisterFillsStartup();
        TBaseTestEnvironment::SetUp();
    }
};

namespace fillstest {

// Puts the program's own pattern kinds back into the table, after a test took kinds away or put
// stand-ins in their place: the table is shared by every test of the program.
inline void RegisterProgramPatternKinds()
{
    RegisterMotifPatternKinds();
    RegisterRaysStripesPatternKinds();
    RegisterThreadsPatternKind();
    RegisterTilesPatternKind();
    RegisterWeavePatternKinds();
}

// Opaque colours as 0xAARRGGBB (QRgb and ARGB alike).
inline constexpr QRgb White = 0xFFFFFFFF;
inline constexpr QRgb Red = 0xFFFF0000;
inline constexpr QRgb Blue = 0xFF0000FF;

inline QByteArray PngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 4 x 4 tile, the left half in `left`, the right half in `right`.
inline QImage TwoColourTile(QRgb left, QRgb right)
{
    QImage tile(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tile.setPixel(x, y, x < 2 ? left : right);
    return tile;
}

// Fills both lists with known pictures from a temp folder for the length of a test.
class ListsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(m_textures.file("Rot.png"), PngOf(TwoColourTile(0xFFFF0000, 0xFFFF0000)));
        WriteFile(m_textures.file("blau.png"), PngOf(TwoColourTile(0xFF0000FF, 0xFF0000FF)));
        WriteFile(m_textures.file("Streifen.png"), PngOf(TwoColourTile(0xFF00FF00, 0xFF000000)));
        WriteFile(m_structures.file("Schatten.png"), PngOf(TwoColourTile(0x80000000, 0x00000000)));
        GPTextures().LoadFolder(m_textures.path(), FillPictureExtensions());
        Strukturen().LoadFolder(m_structures.path(), FillPictureExtensions());
    }
    void TearDown() override
    {
        GPTextures().Clear();
        Strukturen().Clear();
        MemBilder().Clear();
    }
    static void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    testsupport::TempDir m_textures;
    testsupport::TempDir m_structures;
};

// Writes through a writer and reads the bytes back with a reader of the given minor version.
using testsupport::Written;

template <class Fn> auto ReadBack(const QByteArray& bytes, int minor, Fn read, bool* atEnd = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, TDocVersion { 17, minor });
    auto result = read(reader);
    if (atEnd)
        *atEnd = buffer.atEnd();
    return result;
}

inline QImage Canvas(int w, int h, QRgb background = 0xFFFFFFFF)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    return image;
}

// `pattern` drawn over a white canvas of w x h pixels.
inline QImage Drawn(TPatternBasic& pattern, int w = 400, int h = 300)
{
    QImage image = Canvas(w, h);
    TGPGraphics graphics(&image);
    pattern.Draw(graphics, TGPRectF(0, 0, float(w), float(h)));
    return image;
}

} // namespace fillstest
