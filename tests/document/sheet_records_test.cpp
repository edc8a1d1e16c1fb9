#include "document/layout_karte.h"
#include "document/card_kinds.h"
#include "blends/blend_kinds.h"
#include "printing/seriendruck_info.h"
#include "tests/document/document_test_support.h"
#include "tests/old_records.h"

#include <gtest/gtest.h>

namespace {

using doctest::TBytesReader;
using doctest::WriteFont;
using doctest::WriteNoFill;
using doctest::WriteSideRecord;
using doctest::Written;

class SheetRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite() { doctest::InstallFakePrinter(); }
};

void WriteNoMailMerge(TWriter& w)
{
    w.WriteInteger(int32_t(0));
}

// A sheet record of a minor version between 13 and 23: no printer or paper values.
QByteArray SheetOfMinor(int minor, int kind, bool bleedOn)
{
    return Written([&](TWriter& w) {
        w.WriteInteger(int32_t(kind));
        WriteFont(w, QStringLiteral("Verdana"), 11);
        w.WriteFloat(2100);
        w.WriteFloat(2970);
        WriteFont(w, QStringLiteral("Verdana"), 11);
        if (minor >= 20) {
            w.WriteBoolean(bleedOn);
            for (int i = 0; i < 4; ++i)
                w.WriteFloat(30);
        }
        if (minor >= 21)
            w.WriteBoolean(false); // the bleed does not enlarge the sheet
        WriteSideRecord(w, 100);
        WriteSideRecord(w, 200);
        WriteNoMailMerge(w);
    });
}

TEST_F(SheetRecords, RoundTripKeepsSettingsOfUsedAndUnusedAreas)
{
    TLayoutKarte sheet;
    sheet.BleedOn = true;
    sheet.BleedLeft = 30;
    sheet.SetCardType(5);
    sheet.CardFont.SetName(QStringLiteral("Georgia"));
    sheet.CropMarks = false;
    sheet.CropMarkColor = 0x80FF0000;
    sheet.PrinterName = QStringLiteral("Büro-Drucker");
    sheet.SetPaperFormat(12);
    sheet.GetInside()->UseSheetFont = false;
    sheet.GetInside()->Font.Size = 15;
    sheet.GetOutside()->Bereiche[2]->MarginTop = 7; // kind 5 does not use area 2
    sheet.GetBereich3()->UseSideFont = false;
    sheet.GetBereich3()->Font.Color = 0xFF00FF00;
    sheet.GetOutside()->GetFill()->Visible = true;
    sheet.GetBereich2()->GetFill()->SetBaseBlending(
        *TFillBlending::CreateWithColors(7, 0xFFFF0000, 0xFF00FF00));

    const QByteArray bytes = Written([&](TWriter& w) { sheet.WriteToWriter(w); });
    TBytesReader in(bytes, 17, 27);
    TLayoutKarte read;
    read.PaperFormat = 5;
    ASSERT_TRUE(read.ReadFromReader(in.Reader()));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.CardKind, 5);
    EXPECT_TRUE(read.BleedOn);
    EXPECT_FLOAT_EQ(read.BleedLeft, 30);
    EXPECT_FLOAT_EQ(read.SheetWidth, 2180); // the geometry follows the bleed just read
    EXPECT_FLOAT_EQ(read.GetBereich1()->Width, 2180);
    EXPECT_EQ(read.CardFont.Name(), QStringLiteral("Georgia"));
    EXPECT_FALSE(read.CropMarks);
    EXPECT_EQ(read.CropMarkColor, 0x80FF0000u);
    EXPECT_EQ(read.PrinterName, QStringLiteral("Büro-Drucker"));
    EXPECT_EQ(read.PaperChoice, 12);
    EXPECT_EQ(read.PaperFormat, 12);
    EXPECT_TRUE(read.Option27);
    EXPECT_FALSE(read.GetInside()->UseSheetFont);
    EXPECT_FLOAT_EQ(read.GetInside()->Font.Size, 15);
    EXPECT_FLOAT_EQ(read.GetOutside()->Bereiche[2]->MarginTop, 7);
    EXPECT_FALSE(read.GetBereich3()->UseSideFont);
    EXPECT_EQ(read.GetBereich3()->Font.Color, 0xFF00FF00u);
    EXPECT_TRUE(read.GetOutside()->GetFill()->Visible);
    EXPECT_FALSE(read.GetInside()->GetFill()->Visible);
    const auto* blend = dynamic_cast<const TFillBlending*>(read.GetBereich2()->GetFill()->BaseFill());
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->Blend.Kind, 7);
}

TEST_F(SheetRecords, FontCascadesFromAreaToSideToSheet)
{
    TLayoutKarte sheet;
    sheet.SetCardType(4);
    TLayoutBereich& area = *sheet.GetBereich1();
    EXPECT_EQ(&area.GetFontInfo(), &sheet.CardFont);
    sheet.GetOutside()->UseSheetFont = false;
    EXPECT_EQ(&area.GetFontInfo(), &sheet.GetOutside()->Font);
    area.UseSideFont = false;
    EXPECT_EQ(&area.GetFontInfo(), &area.Font);
    EXPECT_EQ(&area.GetSideFontInfo(), &sheet.GetOutside()->Font);
}

TEST_F(SheetRecords, OlderMinorVersionsKeepTheDefaultsOfWhatTheyLack)
{
    const struct {
        int Minor;
        bool BleedRead;
    } cases[] = { { 13, false }, { 20, true }, { 21, true } };
    for (const auto& c : cases) {
        TBytesReader in(SheetOfMinor(c.Minor, 4, true), c.Minor, c.Minor);
        TLayoutKarte sheet;
        sheet.PaperFormat = 9; // of a previous layout
        ASSERT_TRUE(sheet.ReadFromReader(in.Reader())) << c.Minor;
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(sheet.BleedOn, c.BleedRead);
        EXPECT_EQ(sheet.BleedAddsToFormat, c.Minor < 21);
        EXPECT_TRUE(sheet.Option27);
        EXPECT_FLOAT_EQ(sheet.GetOutside()->Bereiche[1]->MarginLeft, 110);
        EXPECT_FLOAT_EQ(sheet.GetInside()->Bereiche[2]->MarginBottom, 223);
        // The automatic paper: A4, or with 30 on each edge added (216 x 303 mm) SR A4.
        EXPECT_EQ(sheet.PaperFormat, c.BleedRead && c.Minor < 21 ? 12 : 2) << c.Minor;
    }
}

TEST_F(SheetRecords, PlainCardOfAnOldFileStaysOnA4)
{
    // The bleed values are there but switched off: they must not choose a larger paper.
    TBytesReader in(SheetOfMinor(20, 1, false), 20, 20);
    TLayoutKarte sheet;
    ASSERT_TRUE(sheet.ReadFromReader(in.Reader()));
    EXPECT_EQ(sheet.PaperFormat, 2);
}

QByteArray SheetOfMinor24(int minor, int kind, int paperChoice, int paperFormat)
{
    return Written([&](TWriter& w) {
        w.WriteInteger(int32_t(kind));
        WriteFont(w, QStringLiteral("Arial"), 10);
        w.WriteFloat(2100);
        w.WriteFloat(2970);
        WriteFont(w, QStringLiteral("Arial"), 10);
        w.WriteBoolean(false);
        for (int i = 0; i < 4; ++i)
            w.WriteFloat(50);
        w.WriteBoolean(true);
        if (minor >= 27)
            w.WriteBoolean(true);
        w.WriteString(QStringLiteral("Drucker"));
        w.WriteInteger(int32_t(paperChoice));
        w.WriteInteger(int32_t(paperFormat));
        w.WriteBoolean(true);
        w.WriteInteger(int64_t(0xFFC0C0C0));
        WriteSideRecord(w, 100);
        WriteSideRecord(w, 200);
        WriteNoMailMerge(w);
    });
}

TEST_F(SheetRecords, MinorTwentyFourToTwentySixHaveNoOption27)
{
    for (const int minor : { 24, 26, 27 }) {
        TBytesReader in(SheetOfMinor24(minor, 1, 0, 0), minor, minor);
        TLayoutKarte sheet;
        ASSERT_TRUE(sheet.ReadFromReader(in.Reader())) << minor;
        EXPECT_TRUE(in.AtEnd()) << minor;
        EXPECT_EQ(sheet.Option27, minor >= 27);
        EXPECT_EQ(sheet.PrinterName, QStringLiteral("Drucker"));
    }
}

TEST_F(SheetRecords, IndicesOutsideTheirTablesFallBack)
{
    const struct {
        int Kind, Choice, Format;
        int WantKind, WantChoice, WantFormat;
    } cases[] = {
        { 1, 3, 3, 1, 3, 3 },
        { 1, 17, 200, 1, 0, 2 }, // paper rows beyond the table: automatic
        { 1, -1, -5, 1, 0, 2 },
        { 0, 2, 2, 0, 2, 2 }, // no kind chosen yet
    };
    for (const auto& c : cases) {
        TBytesReader in(SheetOfMinor24(27, c.Kind, c.Choice, c.Format), 17, 27);
        TLayoutKarte sheet;
        ASSERT_TRUE(sheet.ReadFromReader(in.Reader()));
        EXPECT_EQ(sheet.CardKind, c.WantKind) << c.Kind;
        EXPECT_EQ(sheet.PaperChoice, c.WantChoice) << c.Choice;
        EXPECT_EQ(sheet.PaperFormat, c.WantFormat) << c.Format;
    }
}

TEST_F(SheetRecords, KindOutsideTheTableIsADamagedRecord)
{
    for (const int kind : { -80, -1, CardKindCount + 1, 99 }) {
        TBytesReader in(SheetOfMinor24(27, kind, 0, 0), 17, 27);
        TLayoutKarte sheet;
        EXPECT_FALSE(sheet.ReadFromReader(in.Reader())) << kind;
    }
}

TEST_F(SheetRecords, FilesOfMinorTwoAndBelowAreRefused)
{
    for (const int minor : { 0, 1, 2 }) {
        TBytesReader in(SheetOfMinor(13, 1, false), minor, minor);
        TLayoutKarte sheet;
        EXPECT_FALSE(sheet.ReadFromReader(in.Reader())) << minor;
    }
}

TEST_F(SheetRecords, TruncatedRecordGivesFalse)
{
    TLayoutKarte source;
    source.SetCardType(4);
    const QByteArray bytes = Written([&](TWriter& w) { source.WriteToWriter(w); });
    for (const qsizetype cut : { qsizetype(0), qsizetype(3), bytes.size() / 2, bytes.size() - 1 }) {
        TBytesReader in(bytes.left(cut), 17, 27);
        TLayoutKarte sheet;
        EXPECT_FALSE(sheet.ReadFromReader(in.Reader())) << cut;
    }
}

TEST_F(SheetRecords, MajorTwelveFoldedCardReadsPagesOneToFour)
{
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteInteger(int32_t(5));
        oldrecords::WriteNoFill(w); // outside and inside fills
        oldrecords::WriteNoFill(w);
        oldrecords::WriteAreaRecord(w, 900); // the whole sheet, discarded
        for (int page = 1; page <= 4; ++page)
            oldrecords::WriteAreaRecord(w, 10 * page, page == 2 ? 1 : 0); // old kind 1: a blend
        WriteNoMailMerge(w);
    });
    TBytesReader in(bytes, 12, 12);
    TLayoutKarte sheet;
    ASSERT_TRUE(sheet.ReadFromReader(in.Reader()));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(sheet.CardKind, 5);
    for (int code = 0; code < 4; ++code) {
        const TLayoutBereich& area = *sheet.GetBereichByPosition(code);
        EXPECT_FLOAT_EQ(area.MarginLeft, 10 * (code + 1)) << area.Name.toStdString();
        EXPECT_FLOAT_EQ(area.MarginBottom, 10 * (code + 1) + 3);
        EXPECT_EQ(area.WorkRect, TGPRectF(area.PosX, area.PosY, area.Width, area.Height));
    }
    EXPECT_EQ(sheet.PaperFormat, 2);
    EXPECT_TRUE(sheet.GetBereich2()->GetFill()->Visible);
    EXPECT_EQ(sheet.GetBereich2()->GetFill()->BaseFill()->Code, fillBlending);
    EXPECT_FALSE(sheet.GetBereich3()->GetFill()->Visible);
    EXPECT_EQ(sheet.GetBereich3()->GetFill()->BaseFill()->Code, fillNone);
}

TEST_F(SheetRecords, ApplyBereichToAllCopiesMarginsAndFontOnly)
{
    TLayoutKarte sheet;
    sheet.SetCardType(4);
    TLayoutBereich& source = *sheet.GetBereich2();
    source.MarginLeft = 55;
    source.UseSideFont = false;
    source.Font.SetName(QStringLiteral("Georgia"));
    sheet.ApplyBereichToAll(source);
    for (int s = 0; s < 2; ++s)
        for (const auto& area : sheet.GetSeite(s)->Bereiche) {
            EXPECT_FLOAT_EQ(area->MarginLeft, 55);
            EXPECT_FALSE(area->UseSideFont);
            EXPECT_EQ(area->Font.Name(), QStringLiteral("Georgia"));
        }
    EXPECT_EQ(sheet.GetBereich1()->Name, QStringLiteral("Seite 1"));
}

TEST_F(SheetRecords, MirrorAndMarkRects)
{
    TLayoutKarte sheet;
    sheet.SetCardType(1);
    TLayoutBereich& area = *sheet.GetBereich1();
    EXPECT_EQ(area.MirrorRect(TGPRectF(100, 200, 300, 400)), TGPRectF(1700, 2370, 300, 400));
    area.ResetWorkRectShifted();
    area.MarginLeft = 10;
    area.MarginRight = 20;
    EXPECT_EQ(area.GetMarkRect(), TGPRectF(10, 100, 2070, 2770));
    EXPECT_TRUE(area.ContainsPoint(2100, 2970));
    EXPECT_FALSE(area.ContainsPoint(2100.5f, 0));
}

} // namespace

namespace {

TEST_F(SheetRecords, ReplaceFillTakesTheGivenFillAndIgnoresNone)
{
    TLayoutKarte sheet;
    sheet.SetCardType(1);
    TLayoutBereich& area = *sheet.GetBereich1();
    auto fill = TFillInfo::CreateWithBlend(5, 0xFF000000, 0xFFFFFFFF, true, fvsInRecord);
    TFillInfo* given = fill.get();
    area.ReplaceFill(std::move(fill));
    EXPECT_EQ(area.GetFill(), given);
    area.ReplaceFill(nullptr);
    EXPECT_EQ(area.GetFill(), given);
    EXPECT_TRUE(area.GetFill()->Visible);
}

} // namespace

namespace {

// Fills built for fields leave the visible flag to their owner; the sheet's records keep it in
// the fill's record, so a page or area that takes such a fill must still write it there.
TEST_F(SheetRecords, FieldStyleFillsGivenToPagesAndAreasReadBackIntoAFreshSheet)
{
    struct TCase {
        const char* Name;
        TFillInfo* (*Slot)(TLayoutKarte&);
        void (*Replace)(TLayoutKarte&, std::unique_ptr<TFillInfo>);
    };
    const TCase cases[] = {
        { "area", [](TLayoutKarte& s) { return s.GetBereich1()->GetFill(); },
            [](TLayoutKarte& s, std::unique_ptr<TFillInfo> f) {
                s.GetBereich1()->ReplaceFill(std::move(f));
            } },
        { "page", [](TLayoutKarte& s) { return s.GetOutside()->GetFill(); },
            [](TLayoutKarte& s, std::unique_ptr<TFillInfo> f) {
                s.GetOutside()->ReplaceFill(std::move(f));
            } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLayoutKarte sheet;
        sheet.SetCardType(23);
        sheet.PaperFormat = uint8_t(sheet.AutomaticPaperFormat());
        c.Replace(sheet, TFillInfo::CreateWithBlend(bfElliptic, 0xFFFFFFFF, 0xFFF6C667, true, fvsByOwner));
        EXPECT_EQ(c.Slot(sheet)->VisibleStorage, fvsInRecord);

        const QByteArray first = Written([&](TWriter& w) { sheet.WriteToWriter(w); });
        TBytesReader in(first, 17, 27);
        TLayoutKarte read;
        ASSERT_TRUE(read.ReadFromReader(in.Reader()));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_TRUE(c.Slot(read)->Visible);
        const auto* blend = dynamic_cast<const TFillBlending*>(c.Slot(read)->BaseFill());
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->Blend.Kind, bfElliptic);
        EXPECT_EQ(blend->Blend.Color2, 0xFFF6C667u);
        EXPECT_EQ(Written([&](TWriter& w) { read.WriteToWriter(w); }), first);
    }
}

} // namespace
