// The layout format on documents: what one document reads, paints and saves is its own, however
// many documents a process holds.
#include "services/layout_format.h"

#include "base/my_graphics.h"
#include "document/document.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_text.h"
#include "document/frames/feld_rahmen.h"
#include "document/schrift_info.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_tiles.h"
#include "fills/plain_fills.h"
#include "fills/textures.h"
#include "printing/seriendruck_info.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QBuffer>
#include <QImage>

#include <functional>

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
    document.Textures().AddFile(textureFile);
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

// ---- a texture added to a document, on every road a fill takes

// A tile no built-in texture has: a magenta half beside a teal one.
QImage AddedTile()
{
    QImage tile(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            tile.setPixel(x, y, x < 16 ? qRgb(230, 0, 200) : qRgb(0, 150, 140));
    return tile;
}

// Pixels of the tile's two colours (the preview's 16-bit pixels round them a little); the
// default texture's grey and every fill around are far from both.
int TilePixels(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_RGB32);
    const auto near = [](QRgb p, int r, int g, int b) {
        return std::abs(qRed(p) - r) < 12 && std::abs(qGreen(p) - g) < 12 && std::abs(qBlue(p) - b) < 12;
    };
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            count += near(p, 230, 0, 200) || near(p, 0, 150, 140);
        }
    return count;
}

std::unique_ptr<TFillTexture> TextureFill(TGPTexture& texture)
{
    auto fill = std::make_unique<TFillTexture>();
    fill->Texture = &texture;
    return fill;
}

template <class T> T& Placed(TDocument& document, std::unique_ptr<T> field)
{
    T& placed = *field;
    field->Width = 600;
    field->Height = 400;
    field->Recalc();
    document.Fields().Add(std::move(field));
    return placed;
}

struct TTextureRoad {
    const char* Name;
    std::function<void(TDocument&, TGPTexture&)> Place;
};

std::vector<TTextureRoad> TextureRoads()
{
    const auto page1 = [](TDocument& d) { return d.Sheet().GetBereich1(); };
    return {
        { "area fill",
            [=](TDocument& d, TGPTexture& t) {
                auto& area = Placed(d, std::make_unique<TFeldFlaeche>(page1(d), nullptr, REAL(100), REAL(100)));
                area.Fill->Visible = true;
                area.Fill->SetBaseTexture(*TextureFill(t));
            } },
        { "border line",
            [=](TDocument& d, TGPTexture& t) {
                auto& area = Placed(d, std::make_unique<TFeldFlaeche>(page1(d), nullptr, REAL(800), REAL(100)));
                area.BorderVisible = true;
                area.Line->Width = 80;
                area.Line->LineFill->Visible = true;
                area.Line->LineFill->Code = fillTexture;
                area.Line->LineFill->Texture->Texture = &t;
            } },
        { "text fill",
            [=](TDocument& d, TGPTexture& t) {
                auto text = std::make_unique<TFeldText>(page1(d), nullptr, REAL(100), REAL(600));
                text->InheritFont = false;
                text->Font = TFontInfo(QStringLiteral("DejaVu Sans"), 0xFF000000, 90);
                text->Font.SetBold(true);
                text->Effects->FillKind = tfAreaFill;
                text->Effects->Fill().Visible = true;
                text->Effects->Fill().SetBaseTexture(*TextureFill(t));
                text->SetText(QStringLiteral("WM"));
                Placed(d, std::move(text)).Height = 500;
            } },
        { "pattern's second fill",
            [=](TDocument& d, TGPTexture& t) {
                auto& area = Placed(d, std::make_unique<TFeldFlaeche>(page1(d), nullptr, REAL(800), REAL(600)));
                TPatternTiles tiles(*NewPatternTile(tileRechteck));
                tiles.UseSecondFill = true;
                area.Fill->Visible = true;
                area.Fill->SetBaseFill(new TFillBlending);
                area.Fill->SetPattern(&tiles);
                area.Fill->SetSecondTexture(*TextureFill(t));
            } },
        { "pattern element",
            [=](TDocument& d, TGPTexture& t) {
                auto& area = Placed(d, std::make_unique<TFeldFlaeche>(page1(d), nullptr, REAL(100), REAL(1100)));
                TPatternStar star;
                star.SetRadius(60);
                star.StarFill.Kind = pfkTexture;
                star.StarFill.Texture = &t;
                area.Fill->Visible = true;
                area.Fill->SetPattern(&star);
            } },
        { "picture frame band",
            [=](TDocument& d, TGPTexture& t) {
                auto& frame = Placed(d, std::make_unique<TFeldRahmen>(page1(d), nullptr, REAL(800), REAL(1100)));
                frame.Art = 1;
                frame.BRaArt = 0;
                frame.BRaBreite = 100;
                frame.BRaFuellung = 2;
                frame.SetMusterName(t.DisplayName);
                ASSERT_EQ(frame.BRaMusterBild, &t);
            } },
        { "frame fill",
            [=](TDocument& d, TGPTexture& t) {
                auto& frame = Placed(d, std::make_unique<TFeldRahmen>(page1(d), nullptr, REAL(100), REAL(1600)));
                frame.Fuellung->Visible = true;
                frame.Fuellung->SetBaseTexture(*TextureFill(t));
            } },
        { "card background",
            [=](TDocument& d, TGPTexture& t) {
                TFillInfo& fill = *page1(d)->GetFill();
                fill.Visible = true;
                fill.SetBaseTexture(*TextureFill(t));
            } },
    };
}

// A texture added to a document that the program's built-in set lacks, used on one road at a
// time and on all of them on one card: the saved file carries its picture, so a document
// reading the file with its own fresh stores paints the card as the writer did.
TEST(LayoutFormat, AnAddedTextureTravelsWithTheFileOnEveryRoad)
{
    doctest::InstallFakePrinter();
    testsupport::TempDir dir;
    const QString tileFile = dir.file(QStringLiteral("Eigenes Papier.png"));
    ASSERT_TRUE(AddedTile().save(tileFile));
    const std::vector<TTextureRoad> roads = TextureRoads();
    std::vector<std::vector<const TTextureRoad*>> cards;
    for (const TTextureRoad& road : roads)
        cards.push_back({ &road });
    cards.emplace_back();
    for (const TTextureRoad& road : roads)
        cards.back().push_back(&road);

    for (const auto& card : cards) {
        SCOPED_TRACE(card.size() == 1 ? card[0]->Name : "every road on one card");
        TDocument writer;
        writer.Sheet().SetCardType(4);
        TGPTexture& texture = *writer.Textures().AddFile(tileFile);
        ASSERT_EQ(TextureCatalogue().FindEntry(texture.Checksum, texture.Size()), nullptr);
        for (const TTextureRoad* road : card)
            road->Place(writer, texture);
        const QImage painted = Painted(writer);
        ASSERT_GT(TilePixels(painted), 100) << "the texture shows before the card is saved";

        TDocument reader;
        Read(Saved(writer), reader);
        const QImage read = Painted(reader);
        testsupport::SaveArtifact(read, QStringLiteral("added_texture_read_%1").arg(card.size()));
        EXPECT_GT(TilePixels(read), 100) << "the texture's pixels after opening the file";
        EXPECT_TRUE(read == painted) << "the card as its writer painted it";
    }
}

} // namespace
