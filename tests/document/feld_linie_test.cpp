// The line field: where the pattern shapes go, the record in every stored form, and what a
// band with its pattern looks like.

#include "document/feld_linie.h"
#include "document/felder.h"
#include "blends/blend_kinds.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"
#include "tests/old_records.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace fieldtest;

namespace {

constexpr TColor kWindowGreen = 0x00FF00;
// TColor keeps red in its low byte and blue in its high one, the reverse of QRgb.
constexpr TColor kWindowBlue = 0xFF0000;
const QRgb kGreenPx = qRgb(0, 255, 0);

// Both colours are the same, so a painted pixel can be compared with one exact value.
TOldBlendSettings Solid(TColor color)
{
    TOldBlendSettings blend;
    blend.Color1 = int32_t(color);
    blend.Color2 = int32_t(color);
    blend.Kind = bfColor1;
    blend.Valid = true;
    return blend;
}

// Builds a line field without a preview and hands it to the caller. The constructor takes just the
// position, so the size is set afterwards, and Recalc comes last to work from the final width and
// height.
std::unique_ptr<TFeldLinie> MakeLine(TLayoutBereich* area, uint8_t art, REAL x, REAL y, REAL w, REAL h)
{
    auto line = std::make_unique<TFeldLinie>(area, nullptr, x, y);
    line->LinienArt = art;
    line->IsNew = false;
    line->Width = w;
    line->Height = h;
    line->Dirty = false;
    line->ResizePending = false;
    line->Recalc();
    return line;
}

// Green band 40 thick, blue rectangles of 40 with gaps of 40 in the middle 20 of it.
void SetTestPattern(TFeldLinie& line)
{
    // The pattern values are percentages: 50 % of the band's 40 is a pattern band of 20, and 200 %
    // of that 20 is a length of 40 and a gap of 40, so shapes repeat every 80.
    line.Dicke = 40;
    line.Farbe = Solid(kWindowGreen);
    line.Muster = true;
    line.MusterType = mtRechteck;
    line.MusterFarbe = Solid(kWindowBlue);
    line.MusterDicke = 50;
    line.MusterLaenge = 200;
    line.MusterAbstand = 200;
}

// No page unit or scale is set, so one field unit is one pixel and the tests read field
// coordinates straight off the image.
QImage PaintLines(const std::vector<TFeldLinie*>& lines, QSize size = QSize(500, 400))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    TGPGraphics graphics(&image);
    for (TFeldLinie* line : lines)
        line->Paint(graphics, TPaintContext());
    return image;
}

class FeldLinieTest : public ::testing::Test {
protected:
    TSheetFixture Fixture;
    TLayoutBereich* Area = Fixture.Area;
};

} // namespace

// Forward, shapes follow at each Step while their start is still inside the band: with length 100
// and step 30 the one at 90 is kept though it runs to 110. Reversed, the first shape ends at the
// band's end, 100 - 20 = 80, and the run stops before a start falls below Start: 20 - 30 = -10 is
// left out. A step under one unit yields nothing, which also bounds the number of shapes.
TEST(LinePatternPlacement, StartsAlongTheBand)
{
    struct TCase {
        const char* Name;
        REAL Start, Length, ShapeLength, Step;
        bool Reversed;
        QList<REAL> Expected;
    } cases[] = {
        { "forward", 0, 100, 20, 30, false, { 0, 30, 60, 90 } },
        { "reversed ends at the band end", 0, 100, 20, 30, true, { 80, 50, 20 } },
        { "gap 0 puts shapes end to end", 10, 100, 20, 20, false, { 10, 30, 50, 70, 90 } },
        { "reversed end to end", 0, 60, 20, 20, true, { 40, 20, 0 } },
        { "zero step", 0, 100, 0, 0, false, {} },
        { "step below one unit", 0, 100, 0.25f, 0.5f, true, {} },
        { "empty band", 0, 0, 20, 30, false, {} },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(HorzPatternStarts(c.Start, c.Length, c.ShapeLength, c.Step, c.Reversed), c.Expected);
    }
}

// The count is Length / Step, rounded, and the run is then centred. For 100 and 30 that is 3.33,
// so 3 shapes; they take 2 * 30 + 20 = 80, leaving 10 before the first. For 120 and 80, 1.5 rounds
// to 2, which fill 80 + 40 = 120 exactly. A length of 10 with step 30 rounds to 0, so no shape is
// placed.
TEST(LinePatternPlacement, VerticalRunIsCentredWithRoundedCount)
{
    struct TCase {
        const char* Name;
        REAL Length, ShapeLength, Step;
        QList<REAL> Expected;
    } cases[] = {
        { "three of 3.33 steps", 100, 20, 30, { 10, 40, 70 } },
        { "1.5 steps round to two", 120, 40, 80, { 0, 80 } },
        { "shorter than a step still holds one", 20, 20, 30, { 0 } },
        { "far shorter than a step holds none", 10, 20, 30, {} },
        { "zero step", 100, 0, 0, {} },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(VertPatternStarts(0, c.Length, c.ShapeLength, c.Step), c.Expected);
    }
}

// In whole pixels the reversed run goes one shape further than in HorzPatternStarts: the one at
// -10 still covers 0..10, while the next at -40 would end at -20.
TEST(LinePatternPlacement, CanvasFormInWholePixels)
{
    EXPECT_EQ(CanvasPatternStarts(0, 100, 20, 30, false), QList<int>({ 0, 30, 60, 90 }));
    // Reversed keeps shapes that still reach into the band from the left.
    EXPECT_EQ(CanvasPatternStarts(0, 100, 20, 30, true), QList<int>({ 80, 50, 20, -10 }));
    EXPECT_TRUE(CanvasPatternStarts(0, 100, 0, 0, false).isEmpty());
    // Stepping by zero or less would never leave the band in the right direction, so such a step
    // has to give an empty list.
    EXPECT_TRUE(CanvasPatternStarts(0, 100, 5, -3, true).isEmpty());
}

TEST_F(FeldLinieTest, NewLineAndKindNames)
{
    TFeldLinie line(Area, nullptr, 0, 0);
    EXPECT_EQ(line.Kind, fkLine);
    EXPECT_TRUE(line.CanRotate);
    EXPECT_EQ(line.Farbe.Color1, 0x0000FF);
    EXPECT_EQ(line.Farbe.Color2, 0x00FFFF);
    EXPECT_EQ(line.Farbe.Kind, 4);
    EXPECT_EQ(line.MusterFarbe.Color1, 0x00FFFF);
    EXPECT_EQ(line.GetKindName(), "horiz. Linie");
    line.LinienArt = laRahmen;
    EXPECT_EQ(line.GetKindName(), "Linie: Rahmen");
    line.LinienArt = laVertikal;
    EXPECT_EQ(line.GetKindName(), "vert. Linie");
}

TEST_F(FeldLinieTest, CurrentRecordRoundTripsThroughTheFactory)
{
    auto line = MakeLine(Area, laVertikal, 100, 200, 60, 900);
    line->Dicke = 33;
    line->MitHintergrund = false;
    line->Farbe = Solid(kWindowGreen);
    line->Farbe.Alpha2 = 99;
    line->Muster = true;
    line->MusterType = mtSchraeg2;
    line->MusterFarbe.Kind = bfConic;
    line->MusterDicke = 70;
    line->MusterLaenge = 150;
    line->MusterAbstand = 0;
    const QByteArray bytes = doctest::Written([&](TWriter& w) { line->WriteToWriter(w); });

    doctest::TBytesReader in(bytes, 17, 27);
    // Reads the field code first and creates the class that belongs to it. The check of Kind has
    // to end the test on a wrong class, because the static_cast after it relies on the kind.
    const auto read = ReadFieldWithCode(in.Reader(), nullptr);
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(read->Kind, fkLine);
    const auto& r = static_cast<const TFeldLinie&>(*read);
    EXPECT_EQ(r.LinienArt, laVertikal);
    EXPECT_EQ(r.Dicke, 33);
    EXPECT_FALSE(r.MitHintergrund);
    EXPECT_EQ(r.Farbe, line->Farbe);
    EXPECT_TRUE(r.Muster);
    EXPECT_EQ(r.MusterType, mtSchraeg2);
    EXPECT_EQ(r.MusterFarbe, line->MusterFarbe);
    EXPECT_EQ(r.MusterDicke, 70);
    EXPECT_EQ(r.MusterLaenge, 150);
    EXPECT_EQ(r.MusterAbstand, 0);
    EXPECT_FLOAT_EQ(r.Height, 900);

    const auto copy = CreateCopy(r);
    // Comparing the bytes of the rewritten copy also covers stored values that have no check of
    // their own above, and CreateCopy along with them.
    const QByteArray again = doctest::Written([&](TWriter& w) { copy->WriteToWriter(w); });
    EXPECT_EQ(again, bytes);
}

TEST_F(FeldLinieTest, OlderRecordsReadTheirBlendForms)
{
    struct TCase {
        int Minor;
        // Writes one blend in the form of this minor version: at 2 and 9 three integers, the two
        // colours and a kind; at 12 five, with two more between the colours and the kind. It is
        // called twice per record with the colours swapped, so the line's blend can't pass for the
        // pattern's.
        std::function<void(TWriter&, TColor, TColor)> WriteBlend;
        uint8_t Kind; // as read
    } cases[] = {
        // Before 3: colours and an old kind, 3 meaning horizontal.
        { 2,
            [](TWriter& w, TColor c1, TColor c2) {
                w.WriteInteger(int32_t(c1));
                w.WriteInteger(int32_t(c2));
                w.WriteInteger(int32_t(3));
            },
            bfHorz },
        { 9,
            [](TWriter& w, TColor c1, TColor c2) {
                w.WriteInteger(int32_t(c1));
                w.WriteInteger(int32_t(c2));
                w.WriteInteger(int32_t(bfRectM));
            },
            bfRectM },
        { 12,
            [](TWriter& w, TColor c1, TColor c2) {
                w.WriteInteger(int32_t(c1));
                w.WriteInteger(int32_t(c2));
                w.WriteInteger(int32_t(255));
                w.WriteInteger(int32_t(255));
                w.WriteInteger(int32_t(bfDiagTL));
            },
            bfDiagTL },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Minor);
        const QByteArray bytes = doctest::Written([&](TWriter& w) {
            // -1 stands for the first area. The field below is created without one, and reading
            // has to find the fixture's area from this number.
            oldrecords::WriteCommonRecord(w, c.Minor, -1, QRect(100, 200, 300, 40));
            w.WriteInteger(int32_t(laRahmen));
            w.WriteInteger(int32_t(25));
            w.WriteBoolean(false);
            c.WriteBlend(w, kWindowGreen, kWindowBlue);
            w.WriteBoolean(true);
            w.WriteInteger(int32_t(mtOval));
            c.WriteBlend(w, kWindowBlue, kWindowGreen);
            for (int32_t v : { 80, 120, 60 })
                w.WriteInteger(v);
        });
        doctest::TBytesReader in(bytes, 17, c.Minor);
        TFeldLinie line(nullptr, nullptr, 0, 0);
        line.ReadFromReader(in.Reader());
        // A blend read in the wrong form would take too few or too many bytes, and the reader
        // would not stop at the end.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(line.Bereich, Area);
        EXPECT_FLOAT_EQ(line.Width, 300);
        EXPECT_EQ(line.LinienArt, laRahmen);
        EXPECT_EQ(line.Dicke, 25);
        EXPECT_EQ(line.Farbe.Color1, int32_t(kWindowGreen));
        EXPECT_EQ(line.Farbe.Color2, int32_t(kWindowBlue));
        EXPECT_EQ(line.Farbe.Kind, c.Kind);
        EXPECT_EQ(line.MusterType, mtOval);
        EXPECT_EQ(line.MusterFarbe.Color1, int32_t(kWindowBlue));
        EXPECT_EQ(line.MusterAbstand, 60);
    }
}

TEST_F(FeldLinieTest, KindAndPatternOutOfRangeFallBackToDefaults)
{
    for (const auto& [art, type] : { std::pair { 3, 7 }, std::pair { -1, 255 }, std::pair { 1000, -5 } }) {
        SCOPED_TRACE(art);
        // A TTestFeld supplies the common part. The line's own values follow by hand in stored
        // order: kind, thickness, a flag, the line's blend, the pattern flag, type and blend, then
        // the pattern's thickness, length and gap.
        const QByteArray damaged = doctest::Written([&](TWriter& w) {
            TTestFeld common(Area, nullptr, 0, 0, 100, 100);
            common.WriteToWriter(w);
            w.WriteInteger(int32_t(art));
            w.WriteInteger(int32_t(50));
            w.WriteBoolean(true);
            for (int32_t v : { 0, 0, 255, 255, int32_t(bfHorz) })
                w.WriteInteger(v);
            w.WriteBoolean(true);
            w.WriteInteger(int32_t(type));
            for (int32_t v : { 0, 0, 255, 255, int32_t(bfHorz), 100, 200, 200 })
                w.WriteInteger(v);
        });
        doctest::TBytesReader in(damaged, 17, 27);
        TFeldLinie read(nullptr, nullptr, 0, 0);
        read.ReadFromReader(in.Reader());
        // A bad value is replaced, not refused: the rest of the record is still read to its end.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.LinienArt, laHorizontal);
        EXPECT_EQ(read.MusterType, mtKeins);
    }
}

TEST_F(FeldLinieTest, HorizontalBandCarriesItsShapes)
{
    auto line = MakeLine(Area, laHorizontal, 100, 100, 300, 100);
    SetTestPattern(*line);
    const QImage image = PaintLines({ line.get() });
    testsupport::SaveArtifact(image, "feld_linie_horizontal_rechtecke");
    // Band 130..170, pattern band 140..160, shapes from x 100, 180, 260, 340, each 40 long.
    EXPECT_EQ(Px(image, 120, 150), kBluePx);
    EXPECT_EQ(Px(image, 200, 150), kBluePx);
    EXPECT_EQ(Px(image, 360, 150), kBluePx);
    // 160 lies in the gap 140..180 and 390 behind the last shape, which ends at 380; a further one
    // would start at 420, past the field's end at 400.
    EXPECT_EQ(Px(image, 160, 150), kGreenPx);
    EXPECT_EQ(Px(image, 390, 150), kGreenPx);
    // y 135 is in the band but above the pattern band; 120 and 180 are in the field but outside
    // the band.
    EXPECT_EQ(Px(image, 120, 135), kGreenPx);
    EXPECT_EQ(Px(image, 120, 120), kWhitePx);
    EXPECT_EQ(Px(image, 120, 180), kWhitePx);
}

TEST_F(FeldLinieTest, PatternWithoutStepOrThicknessPaintsNoShapes)
{
    struct TCase {
        const char* Name;
        int32_t Dicke, MusterDicke, Laenge, Abstand;
        QRgb Centre; // at a place a shape would cover
    } cases[] = {
        { "no line thickness", 0, 50, 200, 200, kWhitePx },
        { "no pattern thickness", 40, 0, 200, 200, kGreenPx },
        { "length and gap 0", 40, 50, 0, 0, kGreenPx },
        { "negative length and gap", 40, 50, -300, -100, kGreenPx },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto line = MakeLine(Area, laHorizontal, 100, 100, 300, 100);
        SetTestPattern(*line);
        line->Dicke = c.Dicke;
        line->MusterDicke = c.MusterDicke;
        line->MusterLaenge = c.Laenge;
        line->MusterAbstand = c.Abstand;
        const QImage image = PaintLines({ line.get() });
        // With the unchanged test pattern both points are blue. Without line thickness nothing is
        // painted at all; in the other cases the band stays and just the shapes are missing, since
        // neither a pattern thickness of 0 nor a step of 0 or below can hold any.
        EXPECT_EQ(Px(image, 120, 150), c.Centre);
        EXPECT_EQ(Px(image, 200, 150), c.Centre);
    }
}

TEST_F(FeldLinieTest, FrameRunsTopAndRightForwardBottomAndLeftBackward)
{
    // The field covers 100..400 by 100..300 and the bands run along its inside. The side bands fit
    // between the top and bottom ones, so they are 200 - 2 * 40 = 120 long; at a step of 80 that
    // is 1.5, rounded to two shapes.
    auto frame = MakeLine(Area, laRahmen, 100, 100, 300, 200);
    SetTestPattern(*frame);
    const QImage image = PaintLines({ frame.get() });
    testsupport::SaveArtifact(image, "feld_linie_rahmen_rechtecke");
    // Top band 100..140: shapes from the left, the last one 340..380.
    EXPECT_EQ(Px(image, 110, 120), kBluePx);
    EXPECT_EQ(Px(image, 390, 120), kGreenPx);
    // Bottom band 260..300: the first shape ends at the right end, 360..400.
    EXPECT_EQ(Px(image, 390, 280), kBluePx);
    EXPECT_EQ(Px(image, 110, 280), kGreenPx);
    EXPECT_EQ(Px(image, 300, 280), kBluePx);
    // Right band 360..400 from y 140 to 260: two shapes, centred: 140..180 and 220..260.
    EXPECT_EQ(Px(image, 380, 160), kBluePx);
    EXPECT_EQ(Px(image, 380, 200), kGreenPx);
    EXPECT_EQ(Px(image, 380, 240), kBluePx);
    EXPECT_EQ(Px(image, 250, 200), kWhitePx); // the frame's inside
}

TEST_F(FeldLinieTest, DialogEntriesPaintThePatternInPixels)
{
    TFeldLinie line(nullptr, nullptr, 0, 0);
    SetTestPattern(line);
    // At 100 % the pattern band is as thick as the entry, 20 pixels, so a length and gap of 200 %
    // give 40 each.
    line.MusterDicke = 100;
    QImage image(220, 7 * 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and read.
        QPainter painter(&image);
        for (int type = mtKeins; type <= mtSchraeg2; ++type) {
            const QRect entry(1, type * 24 + 1, 200, 20);
            line.PaintBandOnCanvas(painter, entry, false, type, entry);
        }
    }
    testsupport::SaveArtifact(image, "feld_linie_dialog_eintraege");
    // Plain inner band: all pattern colour; rectangles: 40 on, 40 off.
    EXPECT_EQ(Px(image, 100, 11), kBluePx);
    // The middle of an entry lies 1 + 20 / 2 = 11 below the start of its row. Shapes cover x 1..41
    // and 81..121, and the entry ends at 201, so 210 stays white.
    const int rectRow = mtRechteck * 24 + 11;
    EXPECT_EQ(Px(image, 20, rectRow), kBluePx);
    EXPECT_EQ(Px(image, 60, rectRow), kGreenPx);
    EXPECT_EQ(Px(image, 100, rectRow), kBluePx);
    EXPECT_EQ(Px(image, 210, rectRow), kWhitePx);

    line.MusterLaenge = line.MusterAbstand = 0;
    QImage none(220, 24, QImage::Format_RGB32);
    none.fill(Qt::white);
    {
        QPainter painter(&none);
        line.PaintBandOnCanvas(painter, QRect(1, 1, 200, 20), false, mtRaute, QRect(1, 1, 200, 20));
    }
    EXPECT_EQ(Px(none, 20, 11), kGreenPx);
}

TEST_F(FeldLinieTest, EveryKindWithEveryPattern)
{
    std::vector<std::unique_ptr<TFeldLinie>> lines;
    // Holds borrowed pointers in painting order; lines and turned own the fields and have to live
    // until the checks are done.
    std::vector<TFeldLinie*> painted;
    for (int art = laRahmen; art <= laVertikal; ++art) {
        for (int type = mtKeins; type <= mtSchraeg2; ++type) {
            auto line = MakeLine(Area, uint8_t(art), 10 + type * 170, 10 + art * 170, 150, 150);
            line->Dicke = art == laRahmen ? 30 : 50;
            line->Muster = true;
            line->MusterType = uint8_t(type);
            line->MusterDicke = 60;
            line->MusterLaenge = 200;
            line->MusterAbstand = 100;
            // The pointer is taken before the move, which leaves line empty; the field itself
            // stays where it is in memory.
            painted.push_back(line.get());
            lines.push_back(std::move(line));
        }
    }
    auto turned = MakeLine(Area, laHorizontal, 10, 530, 400, 120);
    turned->Muster = true;
    turned->MusterType = mtSechseck;
    turned->MusterDicke = 70;
    turned->SetAngle(20);
    painted.push_back(turned.get());
    const QImage image = PaintLines(painted, QSize(1200, 760));
    testsupport::SaveArtifact(image, "feld_linie_alle_arten_und_muster");
    // Each field shows both blends: the line's red-yellow and the pattern's yellow-red.
    for (const TFeldLinie* line : painted) {
        // Kind in the tens, pattern in the ones: 12 is kind 1 with pattern 2.
        SCOPED_TRACE(int(line->LinienArt) * 10 + line->MusterType);
        const QRect box = line->BoundsRect.ToQ().toRect();
        int coloured = 0;
        for (int y = box.top(); y < box.bottom(); y += 3)
            for (int x = box.left(); x < box.right(); x += 3)
                coloured += Px(image, x, y) != kWhitePx;
        EXPECT_GT(coloured, 0);
    }
}
