#include "document/feld_bild.h"

#include "document/bild_info.h"
#include "document/felder.h"
#include "pictures/mem_bilder.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/base/test_pictures.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

using namespace fieldtest;
using doctest::TBytesReader;
using doctest::Written;

namespace {

QImage Solid(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A picture whose edges show where it was cut: a scene with a black frame.
QImage FramedScene()
{
    QImage image = testpictures::GradientScene(160, 120);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 3, 154, 114));
    return image;
}

// A white canvas on which one layout unit (a tenth of a millimetre) is one pixel.
struct TFieldCanvas {
    explicit TFieldCanvas(int w, int h)
        : Image(w, h, QImage::Format_ARGB32)
    {
        Image.fill(Qt::white);
        Image.setDotsPerMeterX(10000);
        Image.setDotsPerMeterY(10000);
    }
    void Paint(TFeldBasis& field)
    {
        TGPGraphics graphics(&Image);
        graphics.SetPageUnit(UnitMillimeter);
        graphics.SetPageScale(0.1f);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        field.Paint(graphics, TPaintContext());
    }
    QImage Image;
};

bool IsRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

class FeldBildTest : public ::testing::Test {
protected:
    std::unique_ptr<TFeldBild> Field(const QImage& picture, const TGPRectF& rect, uint8_t mode)
    {
        auto field = std::make_unique<TFeldBild>(Fixture.Area, nullptr, rect.X, rect.Y, picture);
        field->BildInfo->BildFormat = mode;
        field->Width = rect.Width;
        field->Height = rect.Height;
        field->Dirty = false;
        field->ResizePending = false;
        field->Recalc();
        field->UpdatePictureRect(field->RefRect);
        return field;
    }

    TSheetFixture Fixture;
};

// The picture record of a version with the vignette part, no picture data and fit mode 2.
void WritePictureRecord(TWriter& w, int version)
{
    if (version >= 26)
        w.WriteInteger(0); // Quelle
    if (version >= 8)
        w.WriteBoolean(false); // Gespeichert
    w.WriteString(QString());
    w.WriteString(QString());
    w.WriteInteger(2); // BildFormat
    w.WriteBoolean(false);
    w.WriteInteger(0);
    w.WriteBoolean(false); // Rahmen
    if (version >= 13) {
        w.WriteFloat(10);
        w.WriteInteger(int64_t(0));
        w.WriteBoolean(false);
        w.WriteInteger(int64_t(0xFFFFFF));
    } else {
        w.WriteInteger(10);
        w.WriteInteger(0);
        w.WriteBoolean(false);
        w.WriteInteger(0xFFFFFF);
    }
    w.WriteBoolean(true); // Komplett
    for (int side : { 0, 0, 40, 20 })
        w.WriteInteger(side);
    w.WriteBoolean(false);
    w.WriteBoolean(true);
    if (version >= 17) {
        w.WriteInteger(int64_t(0xFFFFFFFF));
        w.WriteInteger(4);
    } else {
        w.WriteInteger(0xFFFFFF);
    }
    if (version >= 13) {
        w.WriteBoolean(false);
        for (int value : { 0, 0, 0, 0, 0, 256 })
            w.WriteInteger(value);
    }
    if (version >= 17)
        w.WriteInteger(255);
    w.WriteInteger(0); // Effekt
    w.WriteInteger(50);
    w.WriteBoolean(false); // Vignette
    w.WriteInteger(0);
    if (version >= 13)
        w.WriteInteger(int64_t(0xFFFF0000));
    else
        w.WriteInteger(0xFF);
    w.WriteInteger(5);
    w.WriteInteger(17);
    w.WriteInteger(100); // Deckung
    w.WriteInteger(100);
    if (version >= 19) {
        w.WriteFloat(0.25);
        w.WriteFloat(0.25);
        w.WriteFloat(0.25);
        w.WriteBoolean(true);
    }
}

// A picture field record of an older minor version, 640 wide.
QByteArray OldPictureField(int minor, int hAlign, int vAlign, bool fitToPicture)
{
    return Written([&](TWriter& w) {
        w.WriteInteger(FieldCodeOfKind(fkPicture));
        if (minor > 12) {
            w.WriteInteger(-1); // no area
            for (double v : { 100.0, 200.0, 640.0, 480.0 })
                w.WriteFloat(v);
        } else {
            w.WriteInteger(-1); // the first area
            for (int v : { 100, 200, 640, 480 })
                w.WriteInteger(v);
        }
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(0);
        w.WriteInteger(0);
        w.WriteFloat(0);
        w.WriteBoolean(true);
        if (minor > 16)
            TFeldSchatten().WriteToWriter(w);
        if (minor > 17)
            w.WriteBoolean(false);
        WritePictureRecord(w, minor);
        if (minor >= 13) {
            w.WriteInteger(hAlign);
            w.WriteInteger(vAlign);
        }
        if (minor >= 22)
            w.WriteBoolean(fitToPicture);
    });
}

TEST_F(FeldBildTest, OlderRecordsKeepTheirAlignmentAndFitDefaults)
{
    const struct {
        int Minor;
        int StoredH, StoredV;
        bool StoredFit;
        uint8_t H, V;
        bool Fit;
    } cases[] = {
        { 10, 0, 0, false, 1, 1, true }, // nothing follows the picture
        { 15, 2, 0, false, 2, 0, false }, // alignments, but the field was placed, not the picture
        { 21, 0, 2, true, 0, 2, false }, { 22, 2, 1, true, 2, 1, true }, { 27, 0, 0, false, 0, 0, false },
        { 27, 7, -1, true, 1, 1, true }, // alignments out of range centre the picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Minor);
        TBytesReader in(OldPictureField(c.Minor, c.StoredH, c.StoredV, c.StoredFit), 17, c.Minor);
        auto field = ReadFieldWithCode(in.Reader(), nullptr);
        EXPECT_TRUE(in.AtEnd());
        auto* bild = dynamic_cast<TFeldBild*>(field.get());
        ASSERT_NE(bild, nullptr);
        EXPECT_EQ(bild->BildInfo->BildFormat, 2);
        EXPECT_FLOAT_EQ(bild->Width, 640);
        EXPECT_EQ(bild->HorzAlign, c.H);
        EXPECT_EQ(bild->VertAlign, c.V);
        EXPECT_EQ(bild->FitToPicture, c.Fit);
    }
}

TEST_F(FeldBildTest, RecordRoundTripAndCopyShareThePicture)
{
    auto field = Field(FramedScene(), TGPRectF(300, 400, 800, 500), bildKomplett);
    field->HorzAlign = 0;
    field->VertAlign = 2;
    field->FitToPicture = false;
    field->SetAngle(30);
    const QByteArray bytes = Written([&](TWriter& w) { field->WriteToWriter(w); });

    TBytesReader in(bytes, 17, 27);
    auto read = ReadFieldWithCode(in.Reader(), nullptr);
    EXPECT_TRUE(in.AtEnd());
    auto* bild = dynamic_cast<TFeldBild*>(read.get());
    ASSERT_NE(bild, nullptr);
    EXPECT_EQ(bild->Bereich, Fixture.Area);
    EXPECT_FLOAT_EQ(bild->Width, 800);
    EXPECT_FLOAT_EQ(bild->GetAngle(), 30);
    EXPECT_EQ(bild->HorzAlign, 0);
    EXPECT_EQ(bild->VertAlign, 2);
    EXPECT_FALSE(bild->FitToPicture);
    EXPECT_EQ(bild->BildInfo->BildFormat, bildKomplett);
    EXPECT_EQ(bild->BildInfo->Bild, field->BildInfo->Bild); // one pooled picture
    EXPECT_EQ(bild->GetTreeCaption(), QStringLiteral("(über Zwischenablage)"));

    auto copy = CreateCopy(*field);
    auto* copied = dynamic_cast<TFeldBild*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->BildInfo->Bild, field->BildInfo->Bild);
    EXPECT_EQ(copied->HorzAlign, 0);
    EXPECT_EQ(copied->VertAlign, 2);
    EXPECT_FALSE(copied->FitToPicture);
}

TEST_F(FeldBildTest, TruncatedRecordRaisesAReadError)
{
    auto field = Field(FramedScene(), TGPRectF(300, 400, 800, 500), bildOptimal);
    const QByteArray bytes = Written([&](TWriter& w) { field->WriteToWriter(w); });
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        TBytesReader in(bytes.left(length), 17, 27);
        EXPECT_THROW(ReadFieldWithCode(in.Reader(), nullptr), Exception) << length;
    }
}

TEST_F(FeldBildTest, PictureSitsWhereTheAlignmentsPutIt)
{
    // At original size 40 x 20 pixels cover 200 x 100 units of the 1000 x 600 field at 100, 100.
    const struct {
        uint8_t H, V;
        REAL X, Y;
    } cases[] = {
        { 0, 2, 100, 600 },
        { 1, 1, 500, 350 },
        { 2, 0, 900, 100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.H) << "/" << int(c.V));
        auto field = Field(Solid(40, 20, qRgb(255, 0, 0)), TGPRectF(100, 100, 1000, 600), bildOriginal);
        field->HorzAlign = c.H;
        field->VertAlign = c.V;
        TFieldCanvas canvas(1200, 800);
        canvas.Paint(*field);
        EXPECT_FLOAT_EQ(field->PictureRect.X, c.X);
        EXPECT_FLOAT_EQ(field->PictureRect.Y, c.Y);
        EXPECT_FLOAT_EQ(field->PictureRect.Width, 200);
        EXPECT_FLOAT_EQ(field->PictureRect.Height, 100);
        // The picture is drawn where PictureRect says, and nowhere else.
        EXPECT_TRUE(IsRed(canvas.Image.pixel(int(c.X) + 100, int(c.Y) + 50)));
        EXPECT_TRUE(IsRed(canvas.Image.pixel(int(c.X) + 3, int(c.Y) + 3)));
        EXPECT_FALSE(IsRed(canvas.Image.pixel(int(c.X) - 3, int(c.Y) + 50)));
        EXPECT_FALSE(IsRed(canvas.Image.pixel(int(c.X) + 203, int(c.Y) + 50)));
    }
}

TEST_F(FeldBildTest, AligningInTheAreaPlacesThePictureEdge)
{
    // The picture covers the middle 200 x 200 of the 1000 x 1000 field; the marks lie 100
    // inside the 2100 x 2970 area.
    using Op = void (TFeldBild::*)(bool);
    const struct {
        const char* Name;
        Op Align;
        bool AlignPicture;
        std::function<REAL(const TFeldBild&)> Edge;
        REAL Mark;
        REAL FieldLeft, FieldTop;
    } cases[] = {
        { "links", &TFeldBild::AlignLeftInArea, false, [](const TFeldBild& f) { return f.GetLeft(); }, 100,
            -300, 500 },
        { "mitte", &TFeldBild::CenterHorzInArea, false, [](const TFeldBild& f) { return f.GetCenterX(); },
            1050, 550, 500 },
        { "rechts", &TFeldBild::AlignRightInArea, false, [](const TFeldBild& f) { return f.GetRight(); },
            2000, 1400, 500 },
        { "oben", &TFeldBild::AlignTopInArea, false, [](const TFeldBild& f) { return f.GetTop(); }, 100, 500,
            -300 },
        { "unten", &TFeldBild::AlignBottomInArea, false, [](const TFeldBild& f) { return f.GetBottom(); },
            2870, 500, 2270 },
        // Aligning the picture in the field too: picture and field edge meet on the mark.
        { "links mit Bild", &TFeldBild::AlignLeftInArea, true, [](const TFeldBild& f) { return f.GetLeft(); },
            100, 100, 500 },
        { "unten mit Bild", &TFeldBild::AlignBottomInArea, true,
            [](const TFeldBild& f) { return f.GetBottom(); }, 2870, 500, 1870 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto field = Field(Solid(40, 40, qRgb(0, 0, 255)), TGPRectF(500, 500, 1000, 1000), bildOriginal);
        ((*field).*c.Align)(c.AlignPicture);
        EXPECT_FLOAT_EQ(c.Edge(*field), c.Mark);
        EXPECT_FLOAT_EQ(field->FieldRect.X, c.FieldLeft);
        EXPECT_FLOAT_EQ(field->FieldRect.Y, c.FieldTop);
    }
}

TEST_F(FeldBildTest, BoundsOfABestFitPictureFollowItsProportions)
{
    // 200 x 100 pixels fitted into 1000 x 1000: the width limits the picture (1000 x 500).
    {
        auto field = Field(Solid(200, 100, qRgb(0, 128, 0)), TGPRectF(100, 100, 1000, 1000), bildOptimal);
        ASSERT_TRUE(field->BildInfo->BreiteBegrenzt);
        field->SetBoundsHeight(300);
        EXPECT_FLOAT_EQ(field->Height, 300);
        EXPECT_FLOAT_EQ(field->Width, 600);
        EXPECT_FLOAT_EQ(field->GetBoundsWidth(), 600);
        EXPECT_FLOAT_EQ(field->GetBoundsHeight(), 300);
    }
    {
        // The width is not what limits the height here: only the width changes.
        auto field = Field(Solid(200, 100, qRgb(0, 128, 0)), TGPRectF(100, 100, 1000, 1000), bildOptimal);
        field->SetBoundsWidth(800);
        EXPECT_FLOAT_EQ(field->Width, 800);
        EXPECT_FLOAT_EQ(field->Height, 1000);
        EXPECT_FLOAT_EQ(field->GetBoundsHeight(), 400);
    }
}

TEST_F(FeldBildTest, CreatedFromAFileOrTheClipboard)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(FramedScene().save(dir.file("karte.png")));
    TFeldBild fromFile(Fixture.Area, nullptr, 100, 100, dir.file("karte.png"));
    EXPECT_TRUE(fromFile.HasPicture());
    EXPECT_FALSE(fromFile.IsNew); // the caller's size survives the first normalisation
    EXPECT_EQ(fromFile.GetTreeCaption(), QStringLiteral("karte.png"));

    TFeldBild fromClipboard(Fixture.Area, nullptr, 100, 100, FramedScene());
    EXPECT_TRUE(fromClipboard.HasPicture());
    EXPECT_FALSE(fromClipboard.IsNew);
    EXPECT_EQ(fromClipboard.GetTreeCaption(), QStringLiteral("(über Zwischenablage)"));

    EXPECT_THROW(TFeldBild(Fixture.Area, nullptr, 0, 0, dir.file("fehlt.png")), EPictureLoad);
}

TEST_F(FeldBildTest, FitModesFillTheFieldAsTheyShould)
{
    // The 4:3 scene in 600 x 300 fields: the fitting modes leave white bands at the sides,
    // the covering ones fill the field; original size cuts the picture's frame away.
    const struct {
        uint8_t Mode;
        bool SidesCovered;
    } cases[] = {
        { bildOriginal, true },
        { bildHoehe, false },
        { bildBreite, true },
        { bildOptimal, false },
        { bildKomplett, true },
    };
    TFieldCanvas canvas(1400, 1150);
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        const TGPRectF rect(50 + (row % 2) * 700, 50 + (row / 2) * 350, 600, 300);
        auto field = Field(FramedScene(), rect, c.Mode);
        canvas.Paint(*field);
        const QRgb side = canvas.Image.pixel(int(rect.X) + 20, int(rect.Y + rect.Height / 2));
        EXPECT_EQ(side != qRgb(255, 255, 255), c.SidesCovered);
        EXPECT_NE(canvas.Image.pixel(int(rect.X + rect.Width / 2), int(rect.Y + rect.Height / 2)),
            qRgb(255, 255, 255));
        ++row;
    }
    // A turned best fit with a shadow behind the picture, not behind the field.
    auto turned = Field(FramedScene(), TGPRectF(800, 750, 500, 300), bildOptimal);
    turned->Shadow->Kind = TFeldSchatten::skShadow;
    turned->Shadow->HardShadow = true;
    turned->SetAngle(20);
    canvas.Paint(*turned);
    testsupport::SaveArtifact(canvas.Image, QStringLiteral("feld_bild_fit_modes"));
}

} // namespace

namespace {

// An A4 page (2000 x 2828 units at 240 an inch, 2500 x 3535 pixels at full size) covered by a
// red rectangle.
QByteArray RedPageWmf()
{
    return testsupport::PlaceableWmf(2000, 2828, 240,
        { { 5, 0, 0x020B, 0, 0 }, { 5, 0, 0x020C, 2828, 2000 }, { 7, 0, 0x02FC, 0, 0x00FF, 0, 0 },
            { 4, 0, 0x012D, 0 }, { 7, 0, 0x041B, 2828, 2000, 0, 0 } });
}

// The field painted with one layout unit on `pixelsPerUnit` pixels; the picture's raster after it.
QImage PaintedAt(TFeldBasis& field, double pixelsPerUnit, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TGPGraphics graphics(&image);
    graphics.SetPageUnit(UnitPixel);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.ScaleTransform(REAL(pixelsPerUnit), REAL(pixelsPerUnit));
    field.Paint(graphics, TPaintContext());
    return image;
}

} // namespace

TEST_F(FeldBildTest, MetafileIsRasterisedAtTheSizeItIsShown)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("seite.wmf"), RedPageWmf());
    TFeldBild field(Fixture.Area, nullptr, 100, 100, dir.file("seite.wmf"));
    field.Width = 400; // 4 x 3 cm
    field.Height = 300;
    field.Recalc();
    TBildInfo& bild = *field.BildInfo;
    const auto raster = [&] { return bild.Gerendert->Bitmap; };
    const auto key = [&] { return raster()->Image().cacheKey(); };

    // The page view at 38 %: the page fitted into the field is 114 pixels high.
    const QImage view = PaintedAt(field, 0.38, QSize(220, 200));
    ASSERT_TRUE(raster());
    const QSize full = bild.Gerendert->PictureSize();
    EXPECT_EQ(full, QSize(2500, 3535)); // crops and placements keep the full size
    const double shownHeight = 300 * 0.38;
    EXPECT_GE(raster()->GetHeight(), shownHeight);
    EXPECT_LE(raster()->GetHeight(), shownHeight * 1.42 + 1);
    EXPECT_NEAR(double(raster()->GetWidth()) / raster()->GetHeight(), 2500.0 / 3535, 0.02);
    EXPECT_TRUE(IsRed(view.pixel(int(300 * 0.38), int(250 * 0.38))));
    EXPECT_EQ(view.pixel(int(110 * 0.38), int(250 * 0.38)), qRgb(255, 255, 255)); // beside the page

    // A repaint and a small zoom step draw the same raster; three times the zoom makes a new
    // one, and going back finds the first again.
    const qint64 first = key();
    PaintedAt(field, 0.38, QSize(220, 200));
    EXPECT_EQ(key(), first);
    PaintedAt(field, 0.42, QSize(240, 220));
    EXPECT_EQ(key(), first);
    PaintedAt(field, 1.2, QSize(640, 560));
    EXPECT_NE(key(), first);
    EXPECT_GE(raster()->GetHeight(), 300 * 1.2);
    PaintedAt(field, 0.38, QSize(220, 200));
    EXPECT_EQ(key(), first);

    // Printed at 300 dpi the field is 354 pixels high; a whole page at 300 dpi asks for the
    // full size, and never more.
    PaintedAt(field, 300 / 254.0, QSize(620, 560));
    EXPECT_GE(raster()->GetHeight(), 300 * 300 / 254.0);
    EXPECT_LT(raster()->GetHeight(), 600u);
    field.Width = 2100;
    field.Height = 2970;
    field.Recalc();
    PaintedAt(field, 600 / 254.0, QSize(600, 600));
    EXPECT_EQ(QSize(int(raster()->GetWidth()), int(raster()->GetHeight())), full);
}
