// The frame field: its record in the current and the old forms, copies, the factory, and
// the frame shrunk to its picture.

#include "document/felder.h"
#include "fills/fill_info.h"
#include "fills/plain_fills.h"
#include "pictures/bild_basis.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "tests/document/frames/frames_test_support.h"
#include "tests/test_support.h"
#include "tests/old_records.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

using namespace fieldtest;
using namespace frametest;

namespace {

// Serialises the field with WriteToWriter into a byte array, so tests can compare two fields by
// their records. The result is what ReadFieldWithCode reads back, while OldLineFrame's bytes go
// straight to ReadFromReader.
QByteArray WrittenField(TFeldBasis& field)
{
    return doctest::Written([&](TWriter& w) { field.WriteToWriter(w); });
}

// An old line frame: fill kind (3 was the picture fill), empty settings, two lines.
QByteArray OldLineFrame(int minor, int32_t oldFillKind, int32_t art = 0)
{
    // Writes the values in the order the reader takes them, with `minor` deciding which of them
    // exist. Order and gates must match the reader exactly, since one value too many or too few
    // shifts the rest, and the tests check that reading ends at the last byte.
    return doctest::Written([&](TWriter& w) {
        oldrecords::WriteCommonRecord(w, minor, -1, QRect(100, 200, 1000, 600));
        w.WriteInteger(art);
        w.WriteInteger(oldFillKind);
        w.WriteInteger(int32_t(0x0000FF));
        w.WriteInteger(int32_t(0x00FF00));
        if (minor >= 10) {
            w.WriteInteger(int32_t(255));
            w.WriteInteger(int32_t(255));
        }
        w.WriteInteger(int32_t(2));
        w.WriteString("");
        if (minor >= 10)
            for (int32_t v : { 0, 0, 255, 0, 255 })
                w.WriteInteger(v);
        oldrecords::WritePicture(w, minor);
        // From minor 8 on the record carries the picture settings. The values differ from what an
        // older record yields, so the test can tell a read value from a filled-in one: BildHAusr
        // is 2 here and 1 without this block.
        if (minor >= 8) {
            w.WriteBoolean(false);
            w.WriteBoolean(true);
            w.WriteInteger(int32_t(2));
            w.WriteInteger(int32_t(0));
        }
        w.WriteBoolean(true);
        // Only kind 0 is followed by a line list. Any other kind ends the record here, which
        // KindOutsideTheTableKeepsOnlyTheFixedPart uses with kind 7.
        if (art == 0) {
            w.WriteInteger(int32_t(2));
            for (int i = 0; i < 2; ++i) {
                // Colour and thickness depend on the index, so the second line reads back as
                // 0x123457 and 4 and cannot be mistaken for the first.
                w.WriteInteger(int32_t(0x123456 + i));
                w.WriteInteger(int32_t(3 + i));
                w.WriteInteger(int32_t(7));
                // Corner kind and size came with minor 9, the opacity with minor 10. The opacity
                // is stored last here, although it is the second member in the initialisers of
                // TRLinienInfo.
                if (minor >= 9) {
                    w.WriteInteger(int32_t(9));
                    w.WriteInteger(int32_t(33));
                }
                if (minor >= 10)
                    w.WriteInteger(int32_t(128));
            }
        }
    });
}

// Holds a sheet with one area for the frames. Registering the kind before each test lets
// ReadFieldWithCode create a TFeldRahmen from its record.
class FeldRahmenTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFrameFieldKind(); }
    TSheetFixture Fixture;
    // Has to stay declared after Fixture, because members are initialised in the order of their
    // declaration and this one reads from it.
    TLayoutBereich* Area = Fixture.Area;
};

// One frame of each kind with the lists and pieces that kind stores.
std::vector<std::unique_ptr<TFeldRahmen>> FramesOfEachKind(TLayoutBereich* area)
{
    // The index of each frame in the list equals its Art, and the tests rely on that when they
    // pick frames[2] for symbols or frames[3] for patterns.
    std::vector<std::unique_ptr<TFeldRahmen>> frames;
    for (uint8_t art = 0; art <= 4; ++art) {
        auto f = MakeFrame(area, 100, 200, 1000, 600);
        f->Art = art;
        frames.push_back(std::move(f));
    }
    // Colour, opacity, thickness, distance, corner kind and corner size, in that order. The new
    // line joins the three default ones, and 16 is the highest corner kind.
    frames[0]->Linien.push_back({ 0x00FFFF, 99, 7, 3, 16, 44 });
    frames[1]->BRaArt = 2;
    frames[1]->BRaBreite = 80;
    frames[1]->BRaFuellung = 0;
    frames[2]->SRQuelle = 1;
    frames[2]->SRZeichen->Schrift = QStringLiteral("Wingdings 2");
    frames[2]->SRZeichen->Zeichen = QChar(0x00E4);
    frames[2]->SetSymbolGrafikH(TwoColourEmf(), 120, 60);
    frames[2]->SetSymbolGrafikV(TwoColourEmf(0x00FF00, 0xFF00FF), 50, 90);
    frames[2]->SRVarGroesse = 5;
    // A new frame has a single pattern line, so a second must be added before Muster[1] may be
    // touched.
    frames[3]->AddMusterInfos(1);
    frames[3]->Muster[1].Farbverlauf = true;
    frames[3]->Muster[1].Farben = { 1, 2, 3, 4 };
    frames[3]->Muster[1].SteigD = 7;
    frames[3]->Muster[1].Dicke = 3;
    frames[3]->Muster[1].Laenge = 80;
    frames[3]->Muster[1].FarbAbstand = 40;
    frames[4]->NurInnenFuellen = true;
    frames[4]->Fuellung->Visible = true;
    return frames;
}

} // namespace

TEST_F(FeldRahmenTest, NewFrameHasTheDefaultsAndKindNames)
{
    TFeldRahmen f(Area, nullptr, 0, 0);
    EXPECT_EQ(f.Kind, fkFrame);
    ASSERT_EQ(f.Linien.size(), 3u);
    // The middle default line is 4 thick with a distance of 5 after it. Together they are the 9 in
    // the frame width that the shrinking test counts for kind 0.
    EXPECT_EQ(f.Linien[1], (TRLinienInfo { 0x0000FF, 255, 4, 5, 0, 20 }));
    ASSERT_EQ(f.Muster.size(), 1u);
    EXPECT_EQ(f.Muster[0].Farben, (QList<TColor> { 0x0000FF, 0x00FFFF, 0x008000 }));
    EXPECT_FALSE(f.HasFill());
    EXPECT_EQ(f.Fuellung->VisibleStorage, fvsInRecord);
    EXPECT_EQ(f.SRZeichen->Schrift, QStringLiteral("Wingdings"));
    const char* names[]
        = { "Linien-Rahmen", "Bilder-Rahmen", "Symbol-Rahmen", "Muster-Rahmen", "Schmuck-Rahmen" };
    for (uint8_t art = 0; art <= 4; ++art) {
        f.Art = art;
        EXPECT_EQ(f.GetKindName(), QString::fromUtf8(names[art]));
    }
    // With Art beyond the five names, GetKindName falls back to the general name of the field
    // kind.
    f.Art = 9;
    EXPECT_EQ(f.GetKindName(), FieldKindName(fkFrame));
}

TEST_F(FeldRahmenTest, EveryKindRoundTripsByteIdenticalThroughTheFactory)
{
    for (auto& frame : FramesOfEachKind(Area)) {
        SCOPED_TRACE(int(frame->Art));
        // The inner rectangle is a result of drawing. It gets a value here so that the zero width
        // after reading proves it was left out of the record.
        frame->InnenRect = TGPRectF(1, 2, 3, 4);
        const QByteArray bytes = WrittenField(*frame);
        // The last argument is the minor number that the reader works by. Records from the current
        // writer are read with 27, old ones with the minor they were built for.
        doctest::TBytesReader in(bytes, 17, 27);
        auto read = ReadFieldWithCode(in.Reader(), nullptr);
        EXPECT_TRUE(in.AtEnd());
        auto* back = dynamic_cast<TFeldRahmen*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Art, frame->Art);
        EXPECT_EQ(back->InnenRect.Width, 0); // never stored
        // Writing the field that was read and comparing the bytes covers every stored value at
        // once, including those that have no check of their own.
        EXPECT_EQ(WrittenField(*back), bytes);

        auto copy = CreateCopy(*back);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(WrittenField(*copy), bytes);
    }
}

// Stored values outside the ranges the frame dialogs offer are brought into them on reading:
// painting cost grows with heights and thicknesses and with the inverse of the lengths.
TEST_F(FeldRahmenTest, ReadingBringsValuesIntoTheDialogRanges)
{
    auto frames = FramesOfEachKind(Area);
    for (auto& frame : frames) {
        // All frames get all the bad values, but a record holds only the lists and pieces of its
        // own kind, so the switch below checks each kind for its part alone.
        frame->BRaBreite = INT_MAX;
        frame->SRMinAbstand = -7;
        frame->SRMinGroesse = 0;
        frame->SRVarGroesse = 200;
        frame->SRZeichen->Groesse = INT_MIN;
        for (TRLinienInfo& l : frame->Linien) {
            l.Dicke = INT_MAX;
            l.Abstand = INT_MIN;
            l.Groesse = 0;
        }
        for (TRMusterInfo& m : frame->Muster) {
            m.Typ = 99;
            m.Dicke = 0;
            m.Abstand = INT_MAX;
            m.HoeheO = INT_MAX;
            m.HoeheU = -1;
            m.Laenge = 1;
            m.FarbAbstand = 0;
            // The three shares go out of range on different sides. They come back as 0, 150 and
            // -50, so the lower limit of AnteilA is 0 while that of AnteilC is -50.
            m.AnteilA = -1;
            m.AnteilB = INT_MAX;
            m.AnteilC = INT_MIN;
        }
        // Only the symbol frame has pieces, for the other kinds the pointer is null.
        if (frame->SRGrafikH)
            frame->SRGrafikH->Breite = frame->SRGrafikH->Hoehe = 1'000'000;
        doctest::TBytesReader in(WrittenField(*frame), 17, 27);
        auto read = ReadFieldWithCode(in.Reader(), nullptr);
        auto& back = static_cast<TFeldRahmen&>(*read);
        switch (back.Art) {
        case 0:
            // Each value lands on the nearer limit: thickness INT_MAX becomes 50, distance INT_MIN
            // becomes 0 and size 0 becomes 10.
            for (const TRLinienInfo& l : back.Linien)
                EXPECT_EQ(std::tuple(l.Dicke, l.Abstand, l.Groesse), std::tuple(50, 0, 10));
            break;
        case 1:
            EXPECT_EQ(back.BRaBreite, 990);
            break;
        case 2:
            EXPECT_EQ(std::tuple(back.SRMinAbstand, back.SRMinGroesse, int(back.SRVarGroesse), back.SRZeichen->Groesse),
                std::tuple(0, 20, 6, 1));
            if (back.SRGrafikH) {
                EXPECT_EQ(std::tuple(back.SRGrafikH->Breite, back.SRGrafikH->Hoehe), std::tuple(300, 300));
            }
            break;
        case 3:
            for (const TRMusterInfo& m : back.Muster) {
                EXPECT_EQ(std::tuple(m.Typ, m.Dicke, m.Abstand, m.HoeheO, m.HoeheU, m.Laenge, m.FarbAbstand),
                    std::tuple(4, 1, 100, 100, 0, 10, 10));
                EXPECT_EQ(std::tuple(m.AnteilA, m.AnteilB, m.AnteilC), std::tuple(0, 150, -50));
            }
            break;
        default:
            break;
        }
    }
}

TEST_F(FeldRahmenTest, PiecesKeepTheirBytesAndPlayWhenDrawn)
{
    auto frames = FramesOfEachKind(Area);
    TFeldRahmen& f = *frames[2];
    doctest::TBytesReader in(WrittenField(f), 17, 27);
    auto read = ReadFieldWithCode(in.Reader(), nullptr);
    auto& back = static_cast<TFeldRahmen&>(*read);
    ASSERT_TRUE(back.SRGrafikH && back.SRGrafikV);
    EXPECT_EQ(back.SRGrafikH->Daten(), TwoColourEmf());
    EXPECT_EQ(back.SRGrafikV->Breite, 50);
    EXPECT_EQ(back.SRGrafikV->Hoehe, 90);
    EXPECT_NE(back.SRGrafikH->Grafik(), nullptr);
    // Bytes that are no metafile give a null graphic instead of an exception, so a caller of
    // Grafik() has to test the result.
    TRSMetaInfo junk(QByteArray("not a metafile"), 10, 10);
    EXPECT_EQ(junk.Grafik(), nullptr);
}

TEST_F(FeldRahmenTest, OldFormsFillInWhatTheyLack)
{
    // Each row gives the stored minor and fill kind, then what the second line and the frame must
    // hold after reading. Corner 0, size 20 and opacity 255 are the values filled in where the
    // record has none.
    struct TCase {
        int Minor;
        int32_t OldFill;
        uint8_t Ecke;
        int32_t Groesse;
        uint8_t Deckung;
        bool BildZeigen;
        bool Visible;
    } cases[] = {
        { 12, 1, 9, 33, 128, false, true }, // a blend fill
        { 10, 0, 9, 33, 128, false, false },
        { 9, 1, 9, 33, 255, false, true },
        { 8, 0, 0, 20, 255, false, false },
        { 7, 3, 0, 20, 255, true, false }, // an old picture fill shows the picture
        { 7, 1, 0, 20, 255, false, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Minor);
        doctest::TBytesReader in(OldLineFrame(c.Minor, c.OldFill), 17, c.Minor);
        // The frame starts without an area, so the later comparison with Area shows that reading
        // attached it.
        TFeldRahmen f(nullptr, nullptr, 0, 0);
        f.ReadFromReader(in.Reader());
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(f.Bereich, Area);
        EXPECT_TRUE(f.NurInnenFuellen);
        ASSERT_EQ(f.Linien.size(), 2u);
        EXPECT_EQ(f.Linien[1].Farbe, 0x123457);
        EXPECT_EQ(f.Linien[1].Dicke, 4);
        // Minor 9 is the row that separates the two steps: it has the stored corner 9 and size 33,
        // but still the filled-in opacity 255.
        EXPECT_EQ(f.Linien[1].Ecke, c.Ecke);
        EXPECT_EQ(f.Linien[1].Groesse, c.Groesse);
        EXPECT_EQ(f.Linien[1].Deckung, c.Deckung);
        EXPECT_EQ(f.BildZeigen, c.BildZeigen);
        EXPECT_EQ(f.HasFill(), c.Visible);
        EXPECT_EQ(f.RahmenAnBild, c.Minor >= 8);
        EXPECT_EQ(f.BildHAusr, c.Minor >= 8 ? 2 : 1);
    }
}

TEST_F(FeldRahmenTest, KindOutsideTheTableKeepsOnlyTheFixedPart)
{
    doctest::TBytesReader in(OldLineFrame(12, 0, 7), 17, 12);
    TFeldRahmen f(nullptr, nullptr, 0, 0);
    f.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(f.Art, 7);
    // The record had no line list, so the three lines from the constructor remain.
    EXPECT_EQ(f.Linien.size(), 3u);

    // Written again in the current form, the unknown kind must still give a record that the
    // factory reads to its end and that keeps the 7.
    const QByteArray bytes = WrittenField(f);
    doctest::TBytesReader again(bytes, 17, 27);
    auto read = ReadFieldWithCode(again.Reader(), nullptr);
    EXPECT_TRUE(again.AtEnd());
    EXPECT_EQ(static_cast<TFeldRahmen&>(*read).Art, 7);

    QImage image = WhiteImage(200, 200);
    TGPGraphics g(&image);
    // The fill is switched on to show that an unknown kind paints nothing at all, not even its
    // background.
    f.Fuellung->Visible = true;
    f.DrawFrame(g, TGPRectF(0, 0, 200, 200));
    EXPECT_EQ(Px(image, 100, 100), qRgb(255, 255, 255));
}

TEST_F(FeldRahmenTest, DamagedCountsAreReadErrors)
{
    // Kind 0 with a line count far beyond the bytes, and a pattern line with a huge colour list.
    auto lines = MakeFrame(Area, 0, 0, 100, 100);
    QByteArray bytes = WrittenField(*lines);
    const QByteArray countOfThree = doctest::Written([](TWriter& w) { w.WriteInteger(int32_t(3)); });
    const QByteArray huge = doctest::Written([](TWriter& w) { w.WriteInteger(int32_t(0x7FFFFFF0)); });
    // The search runs backwards from 36 bytes before the end, which is three lines of six values
    // at two bytes each. A 3 inside the list itself is thereby passed over and the count in front
    // of it is found.
    const qsizetype at = bytes.lastIndexOf(countOfThree, bytes.size() - 3 * 6 * 2);
    // lastIndexOf returns -1 when nothing matches, and replacing at that position would leave the
    // record undamaged or damage the wrong place.
    ASSERT_GT(at, 0);
    bytes.replace(at, countOfThree.size(), huge);
    doctest::TBytesReader in(bytes, 17, 27);
    EXPECT_THROW(ReadFieldWithCode(in.Reader(), nullptr), EReadError);

    auto patterns = MakeFrame(Area, 0, 0, 100, 100);
    patterns->Art = 3;
    // With a single, unusual colour the count 1 is directly followed by 0x111111. Searching for
    // the pair finds the right place, where a 1 alone could match many values.
    patterns->Muster[0].Farben = { 0x111111 };
    QByteArray pbytes = WrittenField(*patterns);
    const QByteArray one = doctest::Written([](TWriter& w) { w.WriteInteger(int32_t(1)); });
    const QByteArray colour = doctest::Written([](TWriter& w) { w.WriteInteger(int32_t(0x111111)); });
    const qsizetype cat = pbytes.lastIndexOf(QByteArray(one + colour), pbytes.size());
    ASSERT_GT(cat, 0);
    // Only the bytes of the count are replaced, the colour behind it stays.
    pbytes.replace(cat, one.size(), huge);
    doctest::TBytesReader pin(pbytes, 17, 27);
    EXPECT_THROW(ReadFieldWithCode(pin.Reader(), nullptr), EReadError);
}

TEST_F(FeldRahmenTest, AssignCopiesEverythingAndDropsTheTargetsVerticalPiece)
{
    auto frames = FramesOfEachKind(Area);
    TFeldRahmen source(Area, nullptr, 0, 0);
    source.Assign(*frames[2]);
    // The source now has a horizontal piece only, while the target below starts with both. Assign
    // must therefore clear a piece as well as replace one.
    source.ClearSymbolGrafikV();
    source.Muster = frames[3]->Muster;

    TFeldRahmen target(Area, nullptr, 0, 0);
    target.SetSymbolGrafikV(TwoColourEmf(), 10, 10);
    target.SetSymbolGrafikH(TwoColourEmf(), 10, 10);
    target.Assign(source);
    EXPECT_EQ(target.SRGrafikV, nullptr);
    ASSERT_NE(target.SRGrafikH, nullptr);
    // Different pointers with equal content: each frame owns its piece, so changing one later
    // leaves the other alone.
    EXPECT_NE(target.SRGrafikH.get(), source.SRGrafikH.get());
    EXPECT_EQ(target.SRGrafikH->Breite, 120);
    // Patterns are compared directly because the record of a symbol frame does not carry them, so
    // the byte comparison below would miss a difference.
    EXPECT_EQ(target.Muster, source.Muster);
    EXPECT_EQ(*target.SRZeichen, *source.SRZeichen);
    EXPECT_EQ(target.SRVarGroesse, 5);
    EXPECT_EQ(WrittenField(target), WrittenField(source));
}

TEST_F(FeldRahmenTest, UsedFontsAndSourceNames)
{
    auto frames = FramesOfEachKind(Area);
    QStringList fonts;
    // With source 0 the frame draws a character and so uses its font. The line frame asked
    // afterwards adds nothing, although it has a symbol character too.
    frames[2]->SRQuelle = 0;
    frames[2]->AddUsedFont(fonts);
    frames[0]->AddUsedFont(fonts);
    EXPECT_EQ(fonts, QStringList { QStringLiteral("Wingdings 2") });

    TFeldRahmen f(Area, nullptr, 0, 0);
    f.Bild->Ordner = QStringLiteral("/home/autor/Bilder/");
    f.ClearSourceNames();
    EXPECT_TRUE(f.Bild->Ordner.isEmpty());
}

TEST_F(FeldRahmenTest, FrameShrinksToItsPictureForEveryKindAndAlignment)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    struct TCase {
        uint8_t Art;
        // For kind 0 the width is the sum of thicknesses and distances of the default lines, 23 on
        // each side. Kind 1 counts its default width of 50, and kind 4 takes no room.
        REAL W; // frame width counted around the picture
    } kinds[] = { { 0, 7 + 9 + 7 }, { 1, 50 }, { 3, 2 + 52 }, { 4, 0 } };
    for (const TCase& k : kinds) {
        for (uint8_t align = 0; align <= 2; ++align) {
            SCOPED_TRACE(testing::Message() << int(k.Art) << "/" << int(align));
            TFeldRahmen f(Area, nullptr, 0, 0);
            f.Art = k.Art;
            f.Bild->LoadFromBitmap(picture);
            f.BildZeigen = f.RahmenAnBild = f.NurInnenFuellen = true;
            f.BildHAusr = f.BildVAusr = align;
            const TGPRectF field(0, 0, 1000, 1000);
            const TGPRectF r = f.FrameRectFor(field);
            // The picture (2:1) fits the inner square by its width.
            const REAL pw = 1000 - 2 * k.W, ph = pw / 2;
            EXPECT_NEAR(r.Width, 1000, 0.01);
            EXPECT_NEAR(r.Height, ph + 2 * k.W, 0.01);
            // For kind 0 the picture is 954 by 477 and the frame 523 high. The top is then 0,
            // 238.5 or 477 for the alignments 0, 1 and 2.
            const REAL expectTop = align == 0 ? 0 : align == 1 ? (1000 - ph) / 2 - k.W : 1000 - ph - 2 * k.W;
            EXPECT_NEAR(r.Y, expectTop, 0.01);
        }
    }
    // Symbol frames never shrink.
    TFeldRahmen s(Area, nullptr, 0, 0);
    s.Art = 2;
    s.Bild->LoadFromBitmap(picture);
    s.BildZeigen = s.RahmenAnBild = true;
    EXPECT_EQ(s.FrameRectFor(TGPRectF(0, 0, 1000, 1000)).Height, 1000);
}

TEST_F(FeldRahmenTest, NarrowPictureKeepsTheRightEdgeWithAlignmentTwo)
{
    QImage picture(100, 300, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    TFeldRahmen f(Area, nullptr, 0, 0);
    f.Art = 1;
    f.Bild->LoadFromBitmap(picture);
    f.BildZeigen = f.RahmenAnBild = f.NurInnenFuellen = true;
    // The frame fills the whole height here, so only the horizontal alignment can move it. At 300
    // wide in a field of 1000 it starts at 700.
    f.BildHAusr = 2;
    const TGPRectF r = f.FrameRectFor(TGPRectF(0, 0, 1000, 700));
    EXPECT_NEAR(r.X + r.Width, 1000, 0.01);
    EXPECT_NEAR(r.Width, 200 + 100, 0.01); // picture 600 high is 200 wide
}

TEST_F(FeldRahmenTest, OrnamentFrameDrawsNothingAndTurnedFrameTurns)
{
    auto f = MakeFrame(Area, 500, 500, 600, 300);
    f->Art = 4;
    f->Fuellung->Visible = true;
    QImage image = WhiteImage(800, 800);
    {
        TGPGraphics g(&image);
        f->DrawFrame(g, TGPRectF(0, 0, 600, 300));
    }
    EXPECT_EQ(Px(image, 300, 150), qRgb(255, 255, 255));
    // Even without drawing, the inner rectangle is set, and for this kind it is the whole field.
    EXPECT_EQ(f->InnenRect.Width, 600);

    // A line frame turned by 30 degrees: the corner of the outer line moves with the turn.
    auto turned = MakeFrame(Area, 100, 100, 600, 300);
    turned->SetAngle(30);
    // Recalc comes after the angle and before Centre is read for the translation below.
    turned->Recalc();
    turned->Linien = { { 0x000000, 255, 12, 0, 0, 0 } };
    QImage ti = WhiteImage(1000, 1000);
    {
        TGPGraphics g(&ti);
        g.TranslateTransform(500 - turned->Centre.X, 500 - turned->Centre.Y);
        turned->Paint(g, TPaintContext());
    }
    testsupport::SaveArtifact(ti, QStringLiteral("frame_turned_30"));
    // Centre of the field and its top-left corner turned by -30 degrees about it.
    const TGPPointF c(500, 500);
    const double a = -30 * M_PI / 180;
    const double dx = -300 + 6, dy = -150 + 6;
    const int x = int(c.X + dx * std::cos(a) - dy * std::sin(a));
    const int y = int(c.Y + dx * std::sin(a) + dy * std::cos(a));
    int dark = 0;
    for (int yy = y - 3; yy <= y + 3; ++yy)
        for (int xx = x - 3; xx <= x + 3; ++xx)
            dark += qRed(ti.pixel(xx, yy)) < 100;
    // Out of the 49 pixels around the point more than 10 must be dark, which leaves room for
    // smoothed edges and rounding.
    EXPECT_GT(dark, 10) << x << "," << y;
}
