// The frame symbols the program ships: each plays in the metafile player with its colours in
// the expected places, the bytes never change between calls, and installing leaves files the
// folder already holds alone.
#include "document/frames/shipped_frame_symbols.h"

#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_metafile.h"
#include "tests/document/frames/frames_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace frametest;

namespace {

bool Near(QRgb p, int r, int g, int b)
{
    return std::abs(qRed(p) - r) + std::abs(qGreen(p) - g) + std::abs(qBlue(p) - b) < 40;
}

} // namespace

TEST(ShippedFrameSymbols, EachPlaysWithItsColoursInPlace)
{
    const struct {
        const char* Name;
        int Width, Height; // pixels drawn, one per logical unit
        // A point inside the fill (the vines: on the stem, drawn in the pen colour).
        QPoint Inside;
        int R, G, B;
    } table[] = {
        { "Herz.emf", 200, 200, { 100, 110 }, 0xC8, 0x10, 0x2E },
        { "Stern.emf", 200, 200, { 100, 104 }, 0xF2, 0xC0, 0x1E },
        { "Blume.emf", 200, 200, { 100, 100 }, 0xF8, 0xD8, 0x30 },
        { "Ranke waagerecht.emf", 400, 200, { 200, 100 }, 0x2E, 0x6B, 0x2E },
        { "Ranke senkrecht.emf", 200, 400, { 100, 200 }, 0x2E, 0x6B, 0x2E },
    };
    const QList<TShippedFrameSymbol> symbols = MakeShippedFrameSymbols();
    ASSERT_EQ(symbols.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        const auto& row = table[i];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(symbols[qsizetype(i)].FileName, QString::fromUtf8(row.Name));
        const auto metafile = TGPMetafile::FromBytes(symbols[qsizetype(i)].Bytes);
        ASSERT_TRUE(metafile->IsValid()) << metafile->ErrorText().toStdString();
        TGPMetafileHeader header;
        ASSERT_EQ(metafile->GetMetafileHeader(&header), Ok);
        EXPECT_EQ(header.Type, MetafileTypeEmf);
        // Ten units to the millimetre: 20 mm per 200 units.
        EXPECT_NEAR(header.Frame.Width, row.Width * 10, 2);
        EXPECT_NEAR(header.Frame.Height, row.Height * 10, 2);

        QImage image = WhiteImage(row.Width, row.Height);
        {
            TGPGraphics g(&image);
            EXPECT_EQ(g.DrawImage(metafile.get(), TGPRectF(0, 0, REAL(row.Width), REAL(row.Height))), Ok);
        }
        testsupport::SaveArtifact(image, QStringLiteral("frame_symbol_%1").arg(i));
        EXPECT_TRUE(Near(Px(image, row.Inside.x(), row.Inside.y()), row.R, row.G, row.B));
        EXPECT_EQ(Px(image, 1, 1), qRgb(255, 255, 255));
        EXPECT_EQ(Px(image, row.Width - 2, row.Height - 2), qRgb(255, 255, 255));
    }
    // The same bytes every time, so installations agree.
    const QList<TShippedFrameSymbol> again = MakeShippedFrameSymbols();
    for (qsizetype i = 0; i < symbols.size(); ++i)
        EXPECT_EQ(again[i].Bytes, symbols[i].Bytes);
}

TEST(ShippedFrameSymbols, InstallingKeepsFilesTheFolderHolds)
{
    testsupport::TempDir dir;
    const QString folder = dir.file(QStringLiteral("R-Symbole/"));
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile own(folder + QStringLiteral("Herz.emf"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("eigene Datei");
    }
    EXPECT_EQ(InstallShippedFrameSymbols(folder), 4);
    QFile own(folder + QStringLiteral("Herz.emf"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("eigene Datei"));
    QFile star(folder + QStringLiteral("Stern.emf"));
    ASSERT_TRUE(star.open(QIODevice::ReadOnly));
    EXPECT_EQ(star.readAll(), MakeShippedFrameSymbols()[1].Bytes);
    EXPECT_EQ(InstallShippedFrameSymbols(folder), 0);
    EXPECT_EQ(InstallShippedFrameSymbols(QString()), 0);
}
