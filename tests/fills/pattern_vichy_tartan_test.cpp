#include "fills/pattern_vichy_tartan.h"

#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_texture_brush.h"
#include "tests/fills/fills_test_support.h"
#include "tests/test_support.h"

using namespace fillstest;

namespace {

constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kBlue = 0xFF0000FF;
constexpr ARGB kGreen = 0xFF00FF00;

QImage TileOf(const TGPTextureBrush* brush)
{
    if (!brush)
        return {};
    std::unique_ptr<TGPImage> image(brush->GetImage());
    return static_cast<TGPBitmap*>(image.get())->Image().convertToFormat(QImage::Format_ARGB32);
}

std::unique_ptr<TPatternWebStripe> Band(ARGB color, float width, float gap)
{
    auto band = std::make_unique<TPatternWebStripe>(color);
    band->Width = width;
    band->Gap = gap;
    return band;
}

void SetGingham(TPatternVichy& vichy, uint8_t kind)
{
    vichy.Kind = kind;
    vichy.HStripes.clear();
    vichy.VStripes.clear();
    vichy.AddHStripe(Band(kRed, 10, 10));
    vichy.AddHStripe(Band(kBlue, 10, 30));
    vichy.AddVStripe(Band(kGreen, 20, 5));
    vichy.Rebuild();
}

QImage TileOfGingham(uint8_t kind)
{
    TPatternVichy vichy;
    SetGingham(vichy, kind);
    return TileOf(vichy.GetBrush());
}

template <class Pattern> auto PatternRoundTrip(const Pattern& pattern)
{
    const QByteArray bytes = Written([&](TWriter& w) { pattern.WriteToWriter(w); });
    bool atEnd = false;
    auto back = ReadBack(
        bytes, 27, [](TReader& r) { return ReadPatternFromReader(r); }, &atEnd);
    EXPECT_TRUE(atEnd);
    return back;
}

} // namespace

TEST(PatternVichyTest, TileSidesArePeriodsOfTheListsByKind)
{
    struct TCase {
        uint8_t Kind;
        int Width, Height;
    };
    // H period 10 + 10 + 10 + 30 = 60, V period 20 + 5 = 25.
    for (const TCase& c : { TCase { 0, 60, 60 }, TCase { 1, 25, 25 }, TCase { 2, 60, 60 },
             TCase { 3, 25, 25 }, TCase { 4, 25, 60 } }) {
        const QImage tile = TileOfGingham(c.Kind);
        EXPECT_EQ(tile.width(), c.Width) << int(c.Kind);
        EXPECT_EQ(tile.height(), c.Height) << int(c.Kind);
    }
}

TEST(PatternVichyTest, BandsFollowTheListOrderAndExchangeSwapsThem)
{
    TPatternVichy vichy;
    SetGingham(vichy, 0);
    // Bands from y = -1: red -1..9, gap, blue 19..29, gap 30 to 59.
    QImage tile = TileOf(vichy.GetBrush());
    EXPECT_EQ(tile.pixel(5, 4), kRed);
    EXPECT_EQ(tile.pixel(5, 24), kBlue);
    EXPECT_EQ(qAlpha(tile.pixel(5, 14)), 0);
    EXPECT_EQ(qAlpha(tile.pixel(5, 45)), 0);

    vichy.ExchangeHStripes(0, 1);
    vichy.Rebuild();
    tile = TileOf(vichy.GetBrush());
    EXPECT_EQ(tile.pixel(5, 4), kBlue);
    EXPECT_EQ(tile.pixel(5, 44), kRed); // blue's gap of 30 comes first now
    EXPECT_EQ(qAlpha(tile.pixel(5, 24)), 0);
}

TEST(PatternVichyTest, StartGapAndCommonWidthsAndChecksFromOneList)
{
    TPatternVichy vichy;
    SetGingham(vichy, 2);
    vichy.StartGapH = true;
    vichy.SameWidthH = true;
    vichy.WidthH = 6;
    vichy.Rebuild();
    // Period 2 x 6 + 10 + 30 = 52; the first band starts after its gap, at y = 9.
    QImage tile = TileOf(vichy.GetBrush());
    ASSERT_EQ(tile.width(), 52);
    EXPECT_EQ(qAlpha(tile.pixel(45, 4)), 0);
    EXPECT_EQ(tile.pixel(45, 12), kRed);
    // Kind 2: the same bands run down too, painted over the horizontal ones.
    EXPECT_EQ(tile.pixel(12, 4), kRed);
    EXPECT_EQ(tile.pixel(12, 30), kRed);
}

TEST(PatternVichyTest, OpaqueBandsHideTheCrossingAndHalfTransparentOnesMix)
{
    TPatternVichy vichy;
    SetGingham(vichy, 4);
    vichy.HStripes[0]->Color = 0x80FF0000;
    vichy.VStripes[0]->Color = 0x800000FF;
    vichy.Rebuild();
    QImage tile = TileOf(vichy.GetBrush());
    const QRgb mixed = tile.pixel(5, 4);
    EXPECT_GT(qRed(mixed), 0);
    EXPECT_GT(qBlue(mixed), 0);
    vichy.Opaque = true;
    vichy.Rebuild();
    tile = TileOf(vichy.GetBrush());
    EXPECT_EQ(tile.pixel(5, 4), kBlue); // vertical bands come last
}

TEST(PatternVichyTest, EmptyOrWidthlessBandsDrawOnlyTheBackground)
{
    TPatternVichy empty;
    SetGingham(empty, 4);
    empty.DeleteVStripe(0);
    empty.Rebuild();
    EXPECT_EQ(empty.GetBrush(), nullptr);
    EXPECT_EQ(Drawn(empty), Canvas(400, 300));

    TPatternVichy flat;
    SetGingham(flat, 0);
    for (auto& band : flat.HStripes)
        band->Width = band->Gap = 0;
    flat.Rebuild();
    EXPECT_EQ(flat.GetBrush(), nullptr);
}

TEST(PatternVichyTest, RoundTripAndStoredCaps)
{
    TPatternVichy vichy;
    SetGingham(vichy, 3);
    vichy.HatchStyle = 21;
    vichy.Angle = 15;
    vichy.SameWidthV = true;
    vichy.WidthV = 7;
    vichy.SameGapH = true;
    vichy.GapH = 3;
    vichy.StartGapV = true;
    vichy.Opaque = true;
    vichy.Rebuild();
    auto back = PatternRoundTrip(vichy);
    ASSERT_EQ(back->Code, patVichy);
    const auto& read = static_cast<const TPatternVichy&>(*back);
    EXPECT_EQ(read.Kind, 3);
    EXPECT_EQ(read.HatchStyle, 21);
    ASSERT_EQ(read.GetHStripeCount(), 2);
    EXPECT_EQ(read.GetHStripe(1)->Color, kBlue);
    EXPECT_EQ(read.GetHStripe(1)->Gap, 30);
    EXPECT_EQ(read.GetVStripe(0)->Width, 20);
    EXPECT_EQ(read.Angle, 15);
    EXPECT_TRUE(read.SameWidthV && read.SameGapH && read.StartGapV && read.Opaque);
    EXPECT_EQ(read.WidthV, 7);
    EXPECT_EQ(read.GapH, 3);
    EXPECT_EQ(TileOf(read.GetBrush()), TileOf(vichy.GetBrush()));

    // A huge band gives a tile of at most the largest side, scaled back to the true period; a
    // huge count is refused.
    TPatternVichy huge;
    SetGingham(huge, 0);
    huge.HStripes[0]->Width = 1e9f;
    auto capped = PatternRoundTrip(huge);
    const TPatternTile* tile = static_cast<TPatternVichy&>(*capped).GetTile();
    ASSERT_NE(tile, nullptr);
    EXPECT_LE(TileOf(tile->Brush.get()).height(), kMaxWeaveTileSide);
    EXPECT_NEAR(tile->ScaleY * TileOf(tile->Brush.get()).height(), 1e5 + 10 + 10 + 30, 100);
    const QByteArray tooMany = Written([](TWriter& w) {
        w.WriteInteger(int32_t(patVichy));
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(4));
        w.WriteInteger(int32_t(53));
        w.WriteInteger(int32_t(100'000'000));
    });
    EXPECT_THROW(ReadBack(tooMany, 27, [](TReader& r) { return ReadPatternFromReader(r); }), EReadError);
}

namespace {

void SetPlainTartan(TPatternTartan& tartan)
{
    tartan.Opaque = true;
    for (auto& band : tartan.Bands)
        band->ClearStripes();
    tartan.Bands[0]->Color = kRed;
    tartan.Bands[1]->Color = kBlue;
    tartan.Rebuild();
}

} // namespace

// A list one longer than a file can carry: every entry is read (the stream goes on behind it),
// the first thousand are kept, and the reader says what was cut.
TEST(PatternWeaveTest, ListsLongerThanAFileCarriesAreCutWithANote)
{
    TPatternVichy vichy;
    vichy.HStripes.clear();
    vichy.VStripes.clear();
    for (int i = 0; i <= kMaxWeaveBandCount; ++i)
        vichy.AddHStripe(Band(i == kMaxWeaveBandCount ? kGreen : kRed, 10, 10));
    vichy.AddVStripe(Band(kBlue, 10, 10));
    TPatternTartan tartan;
    while (tartan.GetBandCount() <= kMaxWeaveBandCount)
        tartan.AddBand(std::make_unique<TPatternTartanBand>(kBlue));

    const QByteArray bytes = Written([&](TWriter& w) {
        vichy.WriteToWriter(w);
        tartan.WriteToWriter(w);
        w.WriteInteger(4711);
    });
    QStringList notes;
    int32_t behind = 0;
    const auto read = ReadBack(bytes, 27, [&](TReader& r) {
        auto first = ReadPatternFromReader(r);
        auto second = ReadPatternFromReader(r);
        behind = r.ReadInteger();
        notes = r.Notes;
        return std::make_pair(std::move(first), std::move(second));
    });
    EXPECT_EQ(behind, 4711);
    const auto& v = static_cast<const TPatternVichy&>(*read.first);
    EXPECT_EQ(v.GetHStripeCount(), kMaxWeaveBandCount);
    EXPECT_EQ(v.GetHStripe(kMaxWeaveBandCount - 1)->Color, kRed);
    EXPECT_EQ(v.GetVStripeCount(), 1);
    EXPECT_EQ(static_cast<const TPatternTartan&>(*read.second).GetBandCount(), kMaxWeaveBandCount);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("waagerechten Streifen eines Vichy-Musters hatte 1001")))
        << qPrintable(notes[0]);
    EXPECT_TRUE(notes[1].contains(QStringLiteral("Bahnenliste eines Tartan-Musters hatte 1001"))) << qPrintable(notes[1]);
    EXPECT_TRUE(notes[1].contains(QStringLiteral("die ersten 1000")));
}

// The crafted worst case: a thousand bands of the longest width and gap on both lists. Its
// tile stays within the pixel budget, repeats at the true period, and the pattern, its copies
// and a second read share the one render.
TEST(PatternVichyTest, HugePeriodStaysWithinTheBudgetAndCopiesShareOneTile)
{
    TPatternVichy vichy;
    vichy.Kind = 4;
    vichy.HStripes.clear();
    vichy.VStripes.clear();
    for (int i = 0; i < kMaxWeaveBandCount; ++i) {
        vichy.AddHStripe(Band(i % 2 ? kBlue : kRed, 100000, 100000));
        vichy.AddVStripe(Band(kGreen, 100000, 100000));
    }
    const int64_t before = PatternTileRenders();
    auto read = PatternRoundTrip(vichy);
    EXPECT_EQ(PatternTileRenders(), before); // reading never renders
    auto& pattern = static_cast<TPatternVichy&>(*read);
    ASSERT_NE(pattern.GetTile(), nullptr);
    EXPECT_EQ(PatternTileRenders(), before + 1);
    const QImage tile = TileOf(pattern.GetBrush());
    EXPECT_LE(double(tile.width()) * tile.height(), kMaxWeaveTilePixels);
    EXPECT_NEAR(pattern.GetTile()->ScaleX * tile.width(), 2e8, 2e8 * 1e-6);
    EXPECT_NEAR(pattern.GetTile()->ScaleY * tile.height(), 2e8, 2e8 * 1e-6);

    std::vector<TPatternPtr> copies;
    for (int i = 0; i < 10; ++i)
        copies.push_back(pattern.Clone());
    auto again = PatternRoundTrip(vichy);
    EXPECT_EQ(PatternTileRenders(), before + 1);
    for (const auto& copy : copies)
        EXPECT_EQ(static_cast<TPatternVichy&>(*copy).GetBrush(), pattern.GetBrush());
    EXPECT_EQ(static_cast<TPatternVichy&>(*again).GetBrush(), pattern.GetBrush());

    // A setting that changes gives the changed pattern a tile of its own.
    auto& changed = static_cast<TPatternVichy&>(*copies[0]);
    changed.Opaque = true;
    changed.Rebuild();
    EXPECT_NE(changed.GetBrush(), pattern.GetBrush());
    EXPECT_EQ(PatternTileRenders(), before + 2);

    // The first bands cover the area's corner, the green one down over the red one across (the
    // tile is painted coarser to keep within the paint budget, so both are smoothed a little).
    QImage canvas = Canvas(40, 40);
    {
        TGPGraphics graphics(&canvas);
        pattern.Draw(graphics, TGPRectF(0, 0, 40, 40));
    }
    const QRgb corner = canvas.pixel(20, 20);
    EXPECT_GT(qGreen(corner), 160);
    EXPECT_GT(qGreen(corner), qRed(corner) + 40);
    EXPECT_GT(qGreen(corner), qBlue(corner) + 40);
}

// A period of a fraction of a unit repeats at exactly that period, not at the tile's rounded size.
TEST(PatternVichyTest, FractionalPeriodRepeatsExactly)
{
    TPatternVichy vichy;
    vichy.Kind = 1;
    vichy.HStripes.clear();
    vichy.VStripes.clear();
    vichy.AddVStripe(Band(kRed, 10.5f, 15));
    vichy.Opaque = true;
    vichy.Rebuild();
    QImage canvas = Canvas(300, 10);
    {
        TGPGraphics graphics(&canvas);
        graphics.SetPageUnit(UnitPixel);
        vichy.Draw(graphics, TGPRectF(0, 0, 300, 10));
    }
    // The eleventh band lies at 10 x 25.5 = 255 .. 265.5, its gap from 265.5 to 280.5.
    EXPECT_EQ(canvas.pixel(260, 5), kRed);
    EXPECT_EQ(canvas.pixel(273, 5), 0xFFFFFFFF);
    EXPECT_EQ(canvas.pixel(252, 5), 0xFFFFFFFF);
}

TEST(PatternTartanTest, PeriodIsTheSumOfTheAdvances)
{
    TPatternTartan tartan;
    EXPECT_FLOAT_EQ(tartan.Period(), 180.0f);
    EXPECT_EQ(TileOf(tartan.GetBrush()).width(), 180);
    tartan.Bands[1]->Overlap = 0.5f;
    tartan.Rebuild();
    EXPECT_EQ(TileOf(tartan.GetBrush()).height(), 140);
}

TEST(PatternTartanTest, FirstBandCentredOnTheEdgeAndLaterBandsOnTop)
{
    TPatternTartan tartan;
    SetPlainTartan(tartan);
    // Horizontal bands, painted last: red -51..49, blue 39..139, red again 129..229.
    QImage tile = TileOf(tartan.GetBrush());
    EXPECT_EQ(tile.pixel(20, 20), kRed);
    EXPECT_EQ(tile.pixel(20, 45), kBlue);
    EXPECT_EQ(tile.pixel(20, 135), kRed);

    tartan.ExchangeBands(0, 1);
    tartan.Rebuild();
    tile = TileOf(tartan.GetBrush());
    EXPECT_EQ(tile.pixel(20, 20), kBlue);
    EXPECT_EQ(tile.pixel(20, 45), kRed);
}

TEST(PatternTartanTest, StripesLieAtTheirRelativePosition)
{
    TPatternTartan tartan;
    SetPlainTartan(tartan);
    tartan.Bands[1]->AddStripe(std::make_unique<TPatternTartanStripe>(kGreen, 4.0f, 0.5f));
    tartan.Rebuild();
    // Band 1 starts at 39: the stripe lies at 39 + 50 - 2 = 87 .. 91, across and down.
    const QImage tile = TileOf(tartan.GetBrush());
    EXPECT_EQ(tile.pixel(10, 89), kGreen);
    EXPECT_EQ(tile.pixel(89, 10), kGreen);
    EXPECT_EQ(tile.pixel(10, 85), kBlue);
}

TEST(PatternTartanTest, RoundTripCopiesAndDamagedValues)
{
    TPatternTartan tartan;
    tartan.HatchStyle = 26;
    tartan.Angle = -20;
    tartan.AddBand(std::make_unique<TPatternTartanBand>(*tartan.GetLastBand(), 0x90FF0000));
    tartan.Rebuild();
    auto back = PatternRoundTrip(tartan);
    ASSERT_EQ(back->Code, patTartan);
    const auto& read = static_cast<const TPatternTartan&>(*back);
    ASSERT_EQ(read.GetBandCount(), 3);
    EXPECT_EQ(read.HatchStyle, 26);
    EXPECT_EQ(read.Angle, -20);
    EXPECT_EQ(read.GetBand(2)->Color, 0x90FF0000u);
    ASSERT_EQ(read.GetBand(2)->GetStripeCount(), 2);
    EXPECT_FLOAT_EQ(read.GetBand(2)->GetStripe(1)->Position, 0.6f);
    EXPECT_EQ(TileOf(read.GetBrush()), TileOf(tartan.GetBrush()));

    // Overlaps of 1 and more step nowhere: no tile, and the walk ends.
    for (auto& band : tartan.Bands)
        band->Overlap = 3;
    auto stuck = PatternRoundTrip(tartan);
    EXPECT_EQ(static_cast<TPatternTartan&>(*stuck).GetBrush(), nullptr);
    EXPECT_EQ(Drawn(*stuck), Canvas(400, 300));
}

TEST(PatternWeaveTest, ArtifactsOfGinghamAndTartan)
{
    TPatternVichy vichy;
    vichy.HStripes[0]->Width = 30;
    vichy.HStripes[0]->Gap = 20;
    vichy.AddHStripe(Band(0x80FF0000, 10, 10));
    vichy.VStripes[0]->Color = 0x800000C0;
    vichy.Rebuild();
    testsupport::SaveArtifact(Drawn(vichy), "gingham");
    vichy.HatchStyle = 21;
    vichy.Angle = 30;
    vichy.Rebuild();
    const QImage turned = Drawn(vichy);
    testsupport::SaveArtifact(turned, "gingham_hatched_turned");

    TPatternTartan tartan;
    tartan.AddBand(std::make_unique<TPatternTartanBand>(*tartan.GetLastBand(), 0x90C00000));
    tartan.Rebuild();
    const QImage plain = Drawn(tartan);
    testsupport::SaveArtifact(plain, "tartan");
    // The weave starts at the area's corner and repeats with the period.
    EXPECT_EQ(plain.pixel(5, 5), plain.pixel(5 + 270, 5));
    tartan.Angle = 45;
    tartan.Rebuild();
    testsupport::SaveArtifact(Drawn(tartan), "tartan_turned");
}
