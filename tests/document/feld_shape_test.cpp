/*
 * Tests a field that paints a catalogue figure with text inside: its record written and read back,
 * a record of an older form put together by hand, pictures painted and probed pixel by pixel, and
 * the dragging of the text rectangle. MakeField supplies a field with known colours and sizes, a
 * test changes some members, and then Written turns it into bytes or Render into a picture. The
 * figures come from the shape catalogue, which is entered once per suite before a field is made.
 * Pictures handed to SaveArtifact are for looking at; the expectations alone decide.
 */
#include "document/feld_shape.h"

#include "base/my_graphics.h"
#include "document/felder.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "platform/gdiplus/gp_pen.h"
#include "shapes/catalogue/shape_catalogue.h"
#include "shapes/ext_polygon.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

using namespace fieldtest;
using doctest::TBytesReader;
using doctest::Written;

namespace {

constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kBlue = 0xFF0000FF;
constexpr ARGB kInk = 0xFF000000;
const QRgb kWhite = qRgb(255, 255, 255);

class FeldShapeTest : public ::testing::Test {
protected:
    // googletest calls this once for each suite, and the two parameterised suites derived from
    // this class inherit it. EnterShapeCatalogue therefore runs up to three times in one process
    // and has to bear that.
    static void SetUpTestSuite() { EnterShapeCatalogue(); }

    // A shape field on the sheet with a plain red fill, a blue border and black text.
    std::unique_ptr<TFeldShape> MakeField(int shapeNumber, REAL x, REAL y, REAL w, REAL h)
    {
        auto field = std::make_unique<TFeldShape>(Fixture.Area, nullptr, x, y);
        field->IsNew = false;
        field->Width = w;
        field->Height = h;
        field->Recalc();
        field->SetShapeType(shapeNumber);
        field->Fill = TFillInfo::CreateWithBlend(0, kRed, kRed, true, fvsByOwner);
        field->Line = std::make_unique<TLineInfo>(0, kBlue, kBlue, 10.0f);
        field->InheritFont = false;
        field->Font = TFontInfo(QStringLiteral("Liberation Sans"), kInk, 28);
        return field;
    }

    // One pixel per sheet unit.
    static QImage Render(TFeldBasis& field, int w = 400, int h = 400)
    {
        // No scale is set, so a sheet coordinate is a pixel coordinate, and with the default size
        // a field has to lie within 0 to 400 to be seen whole.
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TMyGraphics graphics(&image, false, true);
        field.Paint(graphics, TPaintContext());
        return image;
    }

    TSheetFixture Fixture;
};

// Black over white leaves 255 * (1 - coverage) in a channel, so a pixel counts from about 61
// percent coverage on. Pure red and blue fail through one bright channel, which lets the callers
// count text and shadow alone.
bool IsDark(QRgb c)
{
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}

// --- record ---------------------------------------------------------------------------------------

TEST_F(FeldShapeTest, RecordRoundTripKeepsShapeTextRectangleAndOuterForm)
{
    auto field = MakeField(19, 100, 100, 300, 200);
    field->SetText(QStringLiteral("Alles Gute"));
    field->Layout->Orientation = toDeformToShape;
    // The text rectangle is kept in fractions of the figure's frame, here 0.2 to 0.7 across and
    // 0.25 to 0.65 down. The flag on the next line marks it as the user's own, which a later
    // change of figure leaves alone.
    field->Shape->TextRect = TGPRectF(0.2f, 0.25f, 0.5f, 0.4f);
    field->Shape->StandardTextRect = false;
    field->OuterEnabled = true;
    field->OuterShape->Clear();
    field->OuterShape->SetShape(5);
    field->OuterShape->CommonValue = 35;
    field->OuterBorderVisible = false;
    field->OuterLine->Width = 7;
    field->OuterFill->Visible = false;
    const QByteArray bytes = Written([&](TWriter& w) { field->WriteToWriter(w); });

    // 17 and 27 tell the reader which major and minor version to read by. They have to match the
    // form WriteToWriter produces, or the members would be taken from the wrong places.
    TBytesReader in(bytes, 17, 27);
    auto read = ReadFieldWithCode(in.Reader(), nullptr);
    EXPECT_TRUE(in.AtEnd());
    auto* shape = dynamic_cast<TFeldShape*>(read.get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetShapeType(), 19);
    EXPECT_EQ(shape->Text, field->Text);
    EXPECT_EQ(shape->Layout->Orientation, toDeformToShape);
    EXPECT_EQ(shape->Shape->TextRect, field->Shape->TextRect);
    EXPECT_FALSE(shape->Shape->StandardTextRect);
    EXPECT_TRUE(shape->OuterEnabled);
    EXPECT_EQ(shape->OuterShape->ShapeNumber, 5);
    EXPECT_FLOAT_EQ(shape->OuterShape->CommonValue, 35);
    EXPECT_FALSE(shape->OuterBorderVisible);
    EXPECT_FLOAT_EQ(shape->OuterLine->Width, 7);
    EXPECT_FALSE(shape->OuterFill->Visible);
    // A field read from a file writes its outer form back unchanged, and so does a copy.
    EXPECT_EQ(Written([&](TWriter& w) { shape->WriteToWriter(w); }), bytes);
    auto copy = CreateCopy(*field);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Written([&](TWriter& w) { copy->WriteToWriter(w); }), bytes);
}

// A shape record of minor 20 as such files hold it: old text effects and the old text layout,
// whose flags and angle stand for the orientation.
struct TOldLayout {
    bool Vertical;
    bool Circular;
    double Angle;
    // Not part of the record: the value the reader is expected to work out of the three members
    // above.
    uint8_t Orientation;
};

class FeldShapeOldRecordTest : public FeldShapeTest, public ::testing::WithParamInterface<TOldLayout> { };

TEST_P(FeldShapeOldRecordTest, OrientationFromOldLayoutFlags)
{
    // The record is written value by value in the order a reader of minor 20 takes it, so the
    // sequence of the calls is the format itself: a value moved, dropped or written with another
    // type shifts what follows, and AtEnd or a later expectation fails.
    const TOldLayout& c = GetParam();
    auto source = MakeField(19, 100, 100, 300, 200);
    source->OuterEnabled = true;
    source->OuterLine->Width = 4;
    const QByteArray bytes = Written([&](TWriter& w) {
        w.WriteInteger(FieldCodeOfKind(fkShape));
        // The qualified name picks the base class's own part of the record. An unqualified call
        // would reach TFeldShape's version and put the text in its current form here.
        source->TFeldFlaeche::WriteToWriter(w); // common and area record as since minor 18
        source->Font.WriteToWriter(w);
        w.WriteBoolean(false); // own font
        w.WriteInteger(1); // effects: shadow of size 3
        w.WriteInteger(3);
        w.WriteBoolean(false); // not outlined
        w.WriteInteger(0x00FF00); // outline colour
        w.WriteBoolean(false);
        source->Effects->Fill().WriteToWriter(w);
        w.WriteString(QStringLiteral("Alt"));
        w.WriteFloat(15.0); // inner margin
        w.WriteInteger(1); // alignment "right" in the old coding
        w.WriteInteger(0); // top
        w.WriteBoolean(true); // word wrap
        w.WriteBoolean(false);
        w.WriteFloat(c.Angle);
        w.WriteBoolean(c.Vertical);
        w.WriteBoolean(c.Circular);
        w.WriteInteger(0); // circle kind
        w.WriteFloat(200.0);
        w.WriteFloat(20.0);
        w.WriteBoolean(true);
        source->Shape->WriteToWriter(w);
        w.WriteBoolean(source->OuterEnabled);
        source->OuterShape->WriteToWriter(w);
        w.WriteBoolean(source->OuterBorderVisible);
        source->OuterLine->WriteToWriter(w);
        source->OuterFill->WriteToWriter(w);
    });

    TBytesReader in(bytes, 17, 20);
    auto read = ReadFieldWithCode(in.Reader(), nullptr);
    EXPECT_TRUE(in.AtEnd());
    auto& shape = dynamic_cast<TFeldShape&>(*read);
    EXPECT_EQ(shape.Layout->Orientation, c.Orientation);
    // The 1 written above meant right in the old coding and is turned into the current 2 while
    // reading.
    EXPECT_EQ(shape.Layout->Alignment, 2);
    EXPECT_FALSE(shape.Layout->UseNewAlignment);
    EXPECT_EQ(shape.Text, QStringLiteral("Alt"));
    EXPECT_FLOAT_EQ(shape.InnerMargin, 15);
    EXPECT_EQ(shape.Effects->EffectKind, teShadow);
    EXPECT_FLOAT_EQ(shape.Effects->ShadowSize, 3);
    EXPECT_EQ(shape.GetShapeType(), 19);
    EXPECT_TRUE(shape.OuterEnabled);
    EXPECT_FLOAT_EQ(shape.OuterLine->Width, 4);
    EXPECT_EQ(shape.HasTextRect(), c.Orientation != toFillShape);
}

// With both flags off the angle decides: 0 is normal, 270 top down, 90 bottom up, and 45 stands
// for an angle that has no orientation of its own. With a flag on, the flag decides and the angle
// is 0.
INSTANTIATE_TEST_SUITE_P(Minor20, FeldShapeOldRecordTest,
    ::testing::Values(TOldLayout { false, false, 0, toNormal }, TOldLayout { false, false, 270, toTopDown },
        TOldLayout { false, false, 90, toBottomUp }, TOldLayout { false, false, 45, toRotated },
        TOldLayout { true, false, 0, toVertical }, TOldLayout { false, true, 0, toCircular }));

TEST_F(FeldShapeTest, FactoryMakesShapeFieldWithItsDefaults)
{
    auto made = CreateFieldFromCode(FieldCodeOfKind(fkShape), nullptr);
    auto* field = dynamic_cast<TFeldShape*>(made.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetKindName(), QStringLiteral("Shape"));
    EXPECT_EQ(field->GetShapeType(), 22);
    EXPECT_EQ(field->OuterShape->ShapeNumber, 19);
    EXPECT_TRUE(field->BorderVisible);
    EXPECT_TRUE(field->Fill->Visible);
    EXPECT_FALSE(field->OuterEnabled);
    // The outer fill carries its visibility in its own record. The owner writes a flag for the
    // outer border but none for the fill, so without this a hidden outer fill would lose that
    // state on saving.
    EXPECT_EQ(field->OuterFill->VisibleStorage, fvsInRecord);
}

// --- painting ------------------------------------------------------------------------------------

TEST_F(FeldShapeTest, FillAndBorderLieInsideTheFigureOnly)
{
    // Circle of diameter 300 about (200, 200).
    auto bordered = MakeField(19, 50, 50, 300, 300);
    const QImage withBorder = Render(*bordered);
    testsupport::SaveArtifact(withBorder, QStringLiteral("shape_fill_border"));
    EXPECT_EQ(withBorder.pixel(200, 200), qRgb(255, 0, 0));
    // The circle's top is at y = 50 and the border is 10 wide. So 65 lies in the fill, 52 and 58
    // near the two edges of the border, and 45 outside. The corner pixel (60, 60) is about 198
    // from the centre, well beyond the radius of 150.
    EXPECT_EQ(withBorder.pixel(200, 65), qRgb(255, 0, 0));
    EXPECT_EQ(withBorder.pixel(200, 52), qRgb(0, 0, 255)) << "border inside the field";
    EXPECT_EQ(withBorder.pixel(200, 58), qRgb(0, 0, 255));
    EXPECT_EQ(withBorder.pixel(60, 60), kWhite) << "corner of the box is outside the circle";
    EXPECT_EQ(withBorder.pixel(200, 45), kWhite);

    auto plain = MakeField(19, 50, 50, 300, 300);
    plain->BorderVisible = false;
    const QImage noBorder = Render(*plain);
    EXPECT_EQ(noBorder.pixel(200, 52), qRgb(255, 0, 0)) << "without border the fill reaches the outline";
    EXPECT_EQ(noBorder.pixel(200, 48), kWhite);
    EXPECT_EQ(noBorder.pixel(60, 60), kWhite);
}

TEST_F(FeldShapeTest, TurnedFieldTurnsTheFigure)
{
    // A square turned by 45 degrees stands on a corner: the box corners are empty, the
    // points on the axes beyond the square's half width are filled.
    auto field = MakeField(1, 100, 100, 200, 200);
    field->BorderVisible = false;
    field->SetAngle(45);
    const QImage image = Render(*field);
    testsupport::SaveArtifact(image, QStringLiteral("shape_turned"));
    // The square's half width is 100 and its half diagonal about 141. The pixels 135 from the
    // centre along an axis are filled only because of the turn; (105, 105) is 95 off in both
    // directions, and 95 + 95 exceeds 141.
    EXPECT_EQ(image.pixel(105, 105), kWhite);
    EXPECT_EQ(image.pixel(295, 295), kWhite);
    EXPECT_EQ(image.pixel(200, 65), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(335, 200), qRgb(255, 0, 0));
}

TEST_F(FeldShapeTest, LetterFillFieldBackgroundPaintsTheFillOnceAroundTheLetters)
{
    auto field = MakeField(19, 0, 0, 400, 400);
    field->BorderVisible = false;
    field->Fill = TFillInfo::CreateWithBlend(0, 0x80FF0000, 0x80FF0000, true, fvsByOwner);
    field->Font = TFontInfo(QStringLiteral("Liberation Sans"), kInk, 100);
    field->SetText(QStringLiteral("I"));
    const QImage normal = Render(*field);
    field->Effects->FillKind = tfFieldBackground;
    // A painting keeps the letter outlines it built, so after a direct change to the effects they
    // are dropped to make the next one start afresh.
    field->ResetCache();
    const QImage cut = Render(*field);
    testsupport::SaveArtifact(cut, QStringLiteral("shape_letters_cut_out"));
    // Half transparent red painted once; twice would be darker.
    EXPECT_EQ(cut.pixel(100, 200), normal.pixel(100, 200));
    // Alpha 0x80 is 128 of 255, so one layer of red over white leaves green at 255 - 128 = 127. A
    // second layer would leave about 63.
    EXPECT_NEAR(qGreen(cut.pixel(100, 200)), 127, 2);
    EXPECT_TRUE(IsDark(normal.pixel(200, 200))) << "the stem of the I in the middle";
    EXPECT_EQ(cut.pixel(200, 200), kWhite) << "the letter is cut out of the fill";
    // Without any text to cut out the figure keeps its fill.
    field->SetText(QString());
    field->ResetCache();
    EXPECT_EQ(Render(*field).pixel(200, 200), normal.pixel(100, 200));
}

TEST_F(FeldShapeTest, ShadowFollowsTheFigure)
{
    auto field = MakeField(19, 50, 50, 300, 300);
    field->Shadow->Kind = TFeldSchatten::skShadow;
    field->Shadow->HardShadow = true;
    field->Shadow->ShadowColor = 0xFF000000;
    field->Shadow->Width = 20;
    const QImage image = Render(*field);
    testsupport::SaveArtifact(image, QStringLiteral("shape_shadow"));
    // Down-right of the circle, outside it: shadow; the box corner there stays empty.
    EXPECT_TRUE(IsDark(image.pixel(200, 360)));
    // The circle ends at x = 350, so 360 is outside it and within the shadow's 20. The pixel (355,
    // 355) is about 219 from the centre, too far for the circle of radius 150 and for its shadow.
    EXPECT_TRUE(IsDark(image.pixel(360, 200)));
    EXPECT_EQ(image.pixel(355, 355), kWhite);
}

// Text of each orientation lies inside the figure, also when the field is turned and the
// text rectangle lies off the field's centre (the half disc 88 in the top half).
struct TTextCase {
    int Shape;
    uint8_t Orientation;
    REAL Angle;
    const char* Name;
};

class FeldShapeTextTest : public FeldShapeTest, public ::testing::WithParamInterface<TTextCase> { };

// Paints the text alone, then takes the dark pixels back into the field's own frame and asks the
// figure's outline whether they lie in it. The same check thus serves upright and turned fields.
TEST_P(FeldShapeTextTest, TextStaysInsideTheFigure)
{
    const TTextCase& c = GetParam();
    auto field = MakeField(c.Shape, 50, 50, 300, 300);
    field->Fill->Visible = false;
    field->BorderVisible = false;
    field->InnerMargin = 10;
    field->Layout->Orientation = c.Orientation;
    field->Layout->WordWrap = true;
    field->Font.Size = 16;
    field->SetText(
        QStringLiteral("Herzlichen Glückwunsch zum Geburtstag und alles Liebe, Gesundheit und Glück"));
    field->SetAngle(c.Angle);
    const QImage image = Render(*field);
    testsupport::SaveArtifact(image, QStringLiteral("shape_text_%1").arg(QLatin1String(c.Name)));
    // The text keeps 5 inside the outline; a dark pixel's centre may lie a pixel further out.
    TGPGraphicsPath allowed(field->OutlinePath);
    // A pen 2 wide reaches 1 to either side of the outline, the pixel of tolerance named above.
    // Its colour plays no part in the hit test.
    TGPPen reach(0xFF000000, 2);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!IsDark(line[x]))
                continue;
            ++dark;
            // Half a pixel is added because the centre of pixel x lies at x + 0.5. ToLocalPoint
            // takes out the field's position and turn, since OutlinePath is in the unturned local
            // frame.
            const TGPPointF local = field->ToLocalPoint(TGPPointF(x + 0.5f, y + 0.5f));
            ASSERT_TRUE(allowed.IsVisible(local) || allowed.IsOutlineVisible(local, &reach)) << x << "," << y;
        }
    }
    // Without ink the loop would have nothing to object to, so an empty picture has to fail here.
    EXPECT_GT(dark, 300);
}

// The half disc is turned by 60 degrees in its three cases: its text rectangle is off the centre,
// so text turned about the wrong point would leave the outline. The circle looks the same at any
// angle and would not show this as clearly.
INSTANTIATE_TEST_SUITE_P(Orientations, FeldShapeTextTest,
    ::testing::Values(TTextCase { 19, toNormal, 0, "plain" }, TTextCase { 19, toFillShape, 0, "envelope" },
        TTextCase { 19, toDeformToShape, 0, "warped" },
        TTextCase { 19, toDeformToShape, 30, "warped_turned" },
        TTextCase { 88, toNormal, 60, "half_disc_plain_turned" },
        TTextCase { 88, toFillShape, 60, "half_disc_envelope_turned" },
        TTextCase { 88, toDeformToShape, 60, "half_disc_warped_turned" }),
    [](const auto& info) { return std::string(info.param.Name); });

// Text flowed into a figure whose text rectangle lies off the field's centre turns with the
// figure as a whole: none of it is cut off by the figure's outline.
TEST_F(FeldShapeTest, TurnedEnvelopeTextKeepsAllItsInk)
{
    auto inkAt = [&](REAL angle) {
        auto field = MakeField(88, 50, 50, 300, 300);
        field->Fill->Visible = false;
        field->BorderVisible = false;
        field->Layout->Orientation = toFillShape;
        field->Font.Size = 16;
        field->SetText(QStringLiteral("Herzlichen Glückwunsch"));
        field->SetAngle(angle);
        const QImage image = Render(*field);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                dark += IsDark(line[x]);
        }
        return dark;
    };
    const int upright = inkAt(0);
    ASSERT_GT(upright, 300);
    for (REAL angle : { 60.0f, 135.0f })
        EXPECT_NEAR(inkAt(angle), upright, upright * 0.08) << angle;
}

TEST_F(FeldShapeTest, DeformedTextFallsBackOrVanishes)
{
    // With fill and border off the picture holds nothing but text, so two pictures can be compared
    // whole. breakEdges empties the top edge of the first outline, which leaves the figure nothing
    // to bend the text along.
    auto paint = [&](int shapeNumber, uint8_t orientation, const QString& text, bool breakEdges = false) {
        auto field = MakeField(shapeNumber, 50, 50, 300, 300);
        field->Fill->Visible = false;
        field->BorderVisible = false;
        field->Layout->Orientation = orientation;
        field->SetText(text);
        if (breakEdges)
            field->Shape->Outline(0)->SetTopEdge({});
        return Render(*field);
    };
    const QString text = QStringLiteral("Hallo");
    // A compound figure cannot bend text: it is drawn as laid out.
    EXPECT_EQ(paint(126, toDeformToShape, text), paint(126, toNormal, text));
    // A bending figure bends it.
    EXPECT_NE(paint(19, toDeformToShape, text), paint(19, toNormal, text));
    // A bending figure that fails for the text draws none.
    EXPECT_EQ(paint(19, toDeformToShape, text, true), paint(19, toDeformToShape, QString()));
}

TEST_F(FeldShapeTest, FittedTextArtifacts)
{
    const struct {
        int Shape;
        uint8_t Orientation;
        const char* Name;
    } cases[]
        = { { 19, toNormal, "plain" }, { 19, toFillShape, "envelope" }, { 22, toDeformToShape, "warped" } };
    QImage sheet(1220, 420, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    TMyGraphics graphics(&sheet, false, true);
    REAL x = 10;
    for (const auto& c : cases) {
        auto field = std::make_unique<TFeldShape>(Fixture.Area, nullptr, x, 10);
        field->IsNew = false;
        field->Width = 400;
        field->Height = 400;
        field->Recalc();
        field->SetShapeType(c.Shape);
        field->InheritFont = false;
        field->Font = TFontInfo(QStringLiteral("Liberation Serif"), 0xFF203060, 15);
        field->Layout->Orientation = c.Orientation;
        field->Layout->WordWrap = true;
        field->SetText(QStringLiteral("Alles Liebe zum Geburtstag wünschen dir von Herzen Anna und Paul"));
        field->Paint(graphics, TPaintContext());
        x += 400;
    }
    testsupport::SaveArtifact(sheet, QStringLiteral("shape_fitted_text"));
    EXPECT_NE(sheet.pixel(210, 210), kWhite);
}

// --- editing --------------------------------------------------------------------------------------

TEST_F(FeldShapeTest, DraggingTextRectangleEdgeInTurnedField)
{
    TFakePreview preview(1.0);
    auto field = MakeField(19, 100, 100, 200, 200);
    field->Preview = &preview;
    field->Line->Width = 10;
    field->SetAngle(30);
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    TMyGraphics graphics(&image, false, true);
    image.fill(Qt::white);
    field->SetText(QStringLiteral("Gruß"));
    field->PaintShapeOverlay(graphics, true);
    testsupport::SaveArtifact(image, QStringLiteral("shape_text_rect_overlay"));

    // Local frame: the text rectangle lies in the field less the line's width.
    const TGPRectF inner(-90, -90, 180, 180);
    const TGPRectF text = field->Shape->GetTextRectIn(inner);
    auto toSheet = [&](REAL lx, REAL ly) {
        return TGPPointF(REAL(field->Centre.X + field->RotCos * lx - field->RotSin * ly),
            REAL(field->Centre.Y + field->RotSin * lx + field->RotCos * ly));
    };
    const TGPPointF onLeft = toSheet(text.X + 1, text.Y + text.Height / 2);
    EXPECT_FALSE(field->HitShapeHandle(toSheet(0, 0)));
    EXPECT_EQ(field->GetShapeHandleCursor(onLeft), crTextRectHSplit);
    EXPECT_EQ(field->GetShapeHandleCursor(toSheet(text.X + text.Width / 2, text.Y)), crTextRectVSplit);
    // DragShapeHandle is given a point but no edge, so the hit has to come first and land on the
    // edge that is to move.
    ASSERT_TRUE(field->HitShapeHandle(onLeft));

    const REAL right = field->Shape->TextRect.GetRight();
    // The target lies at local x = -90 + 0.3 * 180 = -36, which read back as a fraction of the
    // frame is 0.3.
    field->DragShapeHandle(toSheet(inner.X + 0.3f * inner.Width, 0));
    EXPECT_NEAR(field->Shape->TextRect.X, 0.3f, 1e-4);
    EXPECT_NEAR(field->Shape->TextRect.GetRight(), right, 1e-4) << "the right edge stays";
    EXPECT_FALSE(field->Shape->StandardTextRect);
    EXPECT_EQ(preview.Invalidated, field->FieldRect.ToQ());

    // Another figure keeps the rectangle the user set; a standard one follows the figure.
    const TGPRectF moved = field->Shape->TextRect;
    field->SetShapeType(22);
    EXPECT_EQ(field->Shape->TextRect, moved);
    auto standard = MakeField(19, 0, 0, 100, 100);
    standard->SetShapeType(22);
    EXPECT_EQ(standard->Shape->TextRect, standard->Shape->GetStandardTextRect());
    EXPECT_NE(standard->Shape->TextRect, moved);
}

TEST_F(FeldShapeTest, SelectionOutlineDrawnTwiceLeavesNoTrace)
{
    TFakePreview preview(1.0);
    auto field = MakeField(22, 50, 50, 250, 200);
    field->Preview = &preview;
    field->SetText(QStringLiteral("Fahne"));
    // The selection outline follows the text, whose outlines come into being with a painting; the
    // picture itself is not needed.
    Render(*field);
    field->SetSelected(true);
    const QImage before = preview.Image;
    field->DrawSelectionOutline();
    testsupport::SaveArtifact(preview.Image, QStringLiteral("shape_selection_outline"));
    // Proves that the first call drew something; otherwise two calls without effect would pass as
    // well.
    EXPECT_NE(preview.Image, before);
    field->DrawSelectionOutline();
    EXPECT_EQ(preview.Image, before);
}

} // namespace
