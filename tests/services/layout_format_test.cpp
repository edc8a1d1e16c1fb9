// The layout format on documents: what one document reads, paints and saves is its own, however
// many documents a process holds.
#include "services/layout_format.h"

#include "base/my_graphics.h"
#include "document/document.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "fills/fill_info.h"
#include "fills/plain_fills.h"
#include "fills/textures.h"
#include "printing/seriendruck_info.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage Plain(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < w; x += 3)
        image.setPixel(x, x % h, qRgb(qRed(colour) / 2, 255 - qGreen(colour), qBlue(colour) / 3));
    return image;
}

QByteArray Saved(TDocument& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteLayout(document, buffer);
    return buffer.data();
}

QImage Painted(TDocument& document)
{
    return document.Sheet().PaintPreviewImage(
        [&](TMyGraphics& graphics) { PaintStoredPreview(document, graphics); });
}

void Read(const QByteArray& bytes, TDocument& document)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const TLayoutRead read = ReadLayout(buffer, document);
    ASSERT_EQ(read.Code, 0);
    EXPECT_TRUE(read.Notes.isEmpty());
}

// What a layout of one colour brings along: a photo, a texture and a structure of its own (no
// catalogue holds them), and a merge block naming its data file.
struct TLayoutOf {
    QRgb Colour;
    QString Tag;
};

// The file, and its page as the document that wrote it painted it.
struct TWritten {
    QByteArray File;
    QImage Painted;
};

TWritten WriteLayoutOf(const TLayoutOf& of, const testsupport::TempDir& dir)
{
    TDocument document; // not the program's: what is placed on its sheet finds its own stores
    TLayoutKarte& sheet = document.Sheet();
    sheet.SetCardType(4);
    TLayoutBereich* page1 = sheet.GetBereich1();

    const QString photo = dir.file(of.Tag + QStringLiteral("-foto.png"));
    Plain(64, 40, of.Colour).save(photo);
    auto picture = std::make_unique<TFeldBild>(page1, nullptr, REAL(100), REAL(100), photo);
    picture->Recalc();
    document.Fields().Add(std::move(picture));

    const QString textureFile = dir.file(of.Tag + QStringLiteral("-papier.png"));
    Plain(12, 12, of.Colour ^ 0x00FFFFFFu).save(textureFile);
    TGPTexture* texture = document.Textures().AddFile(textureFile);
    texture->Used = true; // written into the file's table, as older files carry them
    const QString structureFile = dir.file(of.Tag + QStringLiteral("-leinen.png"));
    Plain(16, 16, of.Colour).save(structureFile);
    TStruktur* structure = document.Structures().AddFile(structureFile);

    auto area = std::make_unique<TFeldFlaeche>(page1, nullptr, REAL(600), REAL(200));
    area->Width = 500;
    area->Height = 400;
    area->Fill->Visible = true;
    area->Fill->SetBaseTexture(*TFillTexture::CreateByName(of.Tag + QStringLiteral("-papier"), document.Textures()));
    area->Fill->StructureOn = true;
    area->Fill->Structure = structure;
    area->Recalc();
    document.Fields().Add(std::move(area));

    sheet.Merge().SourceKind = skTextFile;
    sheet.Merge().SourceFile = dir.file(of.Tag + QStringLiteral("-adressen.txt"));
    return { Saved(document), Painted(document) };
}

// Two documents read in one process, from two layouts with pictures, textures, structures and
// merge blocks of their own: each saves and paints as it does when read alone, neither finds
// the other's pictures or tables, and clearing one leaves the other whole.
TEST(LayoutFormat, TwoDocumentsReadSideBySideKeepToThemselves)
{
    doctest::InstallFakePrinter();
    testsupport::TempDir dir;
    const TWritten writtenA = WriteLayoutOf({ qRgb(200, 30, 40), QStringLiteral("rot") }, dir);
    const TWritten writtenB = WriteLayoutOf({ qRgb(20, 60, 210), QStringLiteral("blau") }, dir);
    const QByteArray& fileA = writtenA.File;
    const QByteArray& fileB = writtenB.File;
    ASSERT_NE(fileA, fileB);

    struct TAlone {
        QByteArray Saved;
        QImage Painted;
    };
    const auto alone = [](const QByteArray& file) {
        TDocument document;
        Read(file, document);
        return TAlone { Saved(document), Painted(document) };
    };
    const TAlone aloneA = alone(fileA);
    const TAlone aloneB = alone(fileB);
    // Read alone, each shows what its writer showed: photo, texture and structure found.
    EXPECT_EQ(aloneA.Painted, writtenA.Painted);
    EXPECT_EQ(aloneB.Painted, writtenB.Painted);
    ASSERT_NE(aloneA.Painted, aloneB.Painted);

    TDocument a;
    TDocument b;
    Read(fileA, a);
    Read(fileB, b);
    for (TDocument* document : { &a, &b }) {
        ASSERT_EQ(document->Pictures().GetCount(), 1);
        EXPECT_EQ(document->Pictures().Get(0)->UseCount, 1) << "the photo field holds its own pool's picture";
        EXPECT_EQ(document->Textures().OwnCount(), 1);
        EXPECT_EQ(document->Structures().OwnCount(), 1);
    }
    EXPECT_NE(a.Pictures().Get(0)->Bytes(), b.Pictures().Get(0)->Bytes());
    const TStruktur* structureB = b.Structures().Get(0);
    EXPECT_EQ(a.Structures().FindEntry(structureB->Checksum, structureB->Size()), nullptr);
    EXPECT_EQ(StructureCatalogue().FindEntry(structureB->Checksum, structureB->Size()), nullptr);
    EXPECT_TRUE(a.Sheet().Merge().SourceFile.endsWith(QStringLiteral("rot-adressen.txt")));
    EXPECT_TRUE(b.Sheet().Merge().SourceFile.endsWith(QStringLiteral("blau-adressen.txt")));

    EXPECT_EQ(Saved(a), aloneA.Saved);
    EXPECT_EQ(Saved(b), aloneB.Saved);
    EXPECT_EQ(Painted(a), aloneA.Painted);
    EXPECT_EQ(Painted(b), aloneB.Painted);

    a.Changes().MarkChanged();
    EXPECT_TRUE(a.Changes().Modified());
    EXPECT_FALSE(b.Changes().Modified()) << "a change of one document marks no other";

    a.Clear();
    EXPECT_EQ(a.Fields().GetCount(), 0);
    EXPECT_EQ(a.Pictures().GetCount(), 0);
    EXPECT_EQ(b.Pictures().GetCount(), 1);
    EXPECT_EQ(b.Structures().OwnCount(), 1);
    EXPECT_EQ(Saved(b), aloneB.Saved);
    EXPECT_EQ(Painted(b), aloneB.Painted);
}

} // namespace
