// The rules of the sheet dialog without widgets: bleed pages, sums, format texts, the
// effective paper and which changes of kind must be confirmed.

#include "dialogs/layout/sheet_core.h"
#include "document/layout_karte.h"
#include "printing/paper_formats.h"
#include "tests/document/document_test_support.h"

#include <gtest/gtest.h>

namespace {

class SheetCore : public ::testing::Test {
protected:
    static void SetUpTestSuite() { doctest::InstallFakePrinter(); }

    // A core on a sheet of the kind with the bleeds on and the inputs all `mm`.
    static TSheetCore CoreOf(int kind, int mm, bool added)
    {
        TLayoutKarte sheet;
        sheet.SetCardType(kind);
        sheet.BleedOn = true;
        sheet.BleedAddsToFormat = added;
        TSheetCore core;
        core.Load(sheet, false);
        core.SetInputs({ mm, mm, mm, mm });
        return core;
    }
};

struct TPageCase {
    int Kind;
    TBleedPage Page;
    const char* Shown; // inputs shown: L, T, R, B
    bool Enabled;
};

TEST_F(SheetCore, EveryKindHasItsBleedPageCouplingAndEnabling)
{
    const TPageCase cases[] = {
        { 1, bpAlle, "LTRB", true },
        { 2, bpAlle, "LTRB", true },
        { 3, bpObenUnten, "LTR", true },
        { 4, bpObenUnten, "LTR", true },
        { 5, bpLinksRechts, "LTB", true },
        { 6, bpObenUnten, "LTR", true },
        { 7, bpLinksRechts, "LTB", true },
        { 8, bpGleich, "L", true },
        { 9, bpGleich, "L", true },
        { 10, bpGleich, "L", true },
        { 11, bpGleich, "L", true },
        { 12, bpLinksRechts, "LTB", true },
        { 13, bpObenUnten, "LTR", false },
        { 14, bpLinksRechts, "LTB", false },
        { 15, bpLinksRechts, "LTB", true },
        { 16, bpObenUnten, "LTR", true },
        { 17, bpObenUnten, "LTR", true },
        { 18, bpLinksRechts, "LTB", true },
        { 19, bpAlle, "LTRB", true },
        { 20, bpAlle, "LTRB", true },
        { 21, bpAlle, "LTRB", true },
        { 22, bpAlle, "LTRB", true },
        { 23, bpObenUnten, "LTR", true },
        { 24, bpLinksRechts, "LTB", true },
    };
    for (const TPageCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        const TBleedPageLayout layout = BleedPageOfKind(c.Kind);
        EXPECT_EQ(layout.Page, c.Page);
        QString shown;
        shown += layout.Left ? "L" : "";
        shown += layout.Top ? "T" : "";
        shown += layout.Right ? "R" : "";
        shown += layout.Bottom ? "B" : "";
        EXPECT_EQ(shown, QString::fromLatin1(c.Shown));
        EXPECT_EQ(BleedsAllowed(c.Kind), c.Enabled);

        // Inputs 1, 2, 3, 4 mm (left, top, right, bottom): the coupled sides follow.
        TLayoutKarte sheet;
        sheet.SetCardType(c.Kind);
        sheet.BleedOn = true;
        TSheetCore core;
        core.Load(sheet, false);
        core.SetInputs({ 1, 2, 3, 4 });
        const TBleedMM e = core.Effective();
        EXPECT_EQ(e.Left, 1);
        EXPECT_EQ(e.Top, layout.Top ? 2 : 1);
        EXPECT_EQ(e.Right, layout.Right ? 3 : (c.Page == bpLinksRechts || c.Page == bpGleich ? 1 : 3));
        EXPECT_EQ(e.Bottom, layout.Bottom ? 4 : (c.Page == bpObenUnten ? 2 : 1));
        EXPECT_EQ(core.BleedsActive(), c.Enabled);
    }
}

TEST_F(SheetCore, SumsDoubleWhereTwoCardsLieSideBySide)
{
    // 2 mm left, 3 top, 5 right, 7 bottom on a page of all four inputs where possible.
    struct TCase {
        int Kind;
        int H;
        int V;
    } const cases[] = {
        { 1, 70, 100 },
        { 19, 140, 100 },
        { 20, 70, 200 },
        { 16, 140, 60 },
        { 17, 140, 60 },
        { 15, 40, 200 },
        { 18, 40, 200 },
        { 8, 40, 40 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TSheetCore core = CoreOf(c.Kind, 0, true);
        core.SetInputs({ 2, 3, 5, 7 });
        EXPECT_EQ(core.SumH(), c.H);
        EXPECT_EQ(core.SumV(), c.V);
    }
}

TEST_F(SheetCore, FormatTexts)
{
    struct TCase {
        int Kind;
        int MM;
        bool Added;
        const char* Blatt;
        const char* Karte;
    } const cases[] = {
        { 1, 5, false, "DIN A4 angeschnitten: 200 x 287 mm", "200 x 287 mm  (< DIN A4)" },
        { 1, 5, true, "DIN A4 (210 x 297 mm)", "DIN A4 (210 x 297 mm)" },
        { 2, 5, false, "DIN A4 angeschnitten: 200 x 287 mm", "287 x 200 mm  (< DIN A4)" },
        { 2, 0, true, "DIN A4 (210 x 297 mm)", "DIN A4 (297 x 210 mm)" },
        { 6, 0, true, "DIN A4 (210 x 297 mm)", "DIN Lang (99 x 210 mm)" },
        { 7, 0, true, "DIN A4 (210 x 297 mm)", "DIN Lang (210 x 99 mm)" },
        // Kind 6 couples bottom to top: 4 + 4 off the height, 4 + 4 off the width.
        { 6, 4, false, "DIN A4 angeschnitten: 202 x 289 mm", "96,3 x 202,0 mm (< DIN Lang)" },
        { 7, 4, false, "DIN A4 angeschnitten: 202 x 289 mm", "202,0 x 96,3 mm (< DIN Lang)" },
        { 5, 3, false, "DIN A4 angeschnitten: 204 x 291 mm", "204 x 142 mm (< DIN A5)" },
        { 21, 2, false, "DIN A5 angeschnitten: 144 x 206 mm", "144 x 206 mm (< DIN A5)" },
        { 22, 2, true, "DIN A5 (148 x 210 mm)", "DIN A5 (210 x 148 mm)" },
        // Two cards side by side count the bleeds twice.
        { 19, 5, false, "DIN A4 angeschnitten: 190 x 287 mm", "128 x 200 mm (< DIN A5)" },
        { 20, 5, false, "DIN A4 angeschnitten: 200 x 277 mm", "200 x 128 mm (< DIN A5)" },
        { 16, 5, false, "DIN A4 angeschnitten: 190 x 287 mm", "128 x 95 mm (< DIN A6)" },
        { 15, 5, false, "DIN A4 angeschnitten: 200 x 277 mm", "95 x 128 mm (< DIN A6)" },
        { 23, 0, true, "DIN A5 (148 x 210 mm)", "DIN A6 (105 x 148 mm)" },
        { 24, 0, true, "DIN A5 (148 x 210 mm)", "DIN A6 (148 x 105 mm)" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        const TSheetCore core = CoreOf(c.Kind, c.MM, c.Added);
        EXPECT_EQ(core.BlattFormatText(), QString::fromUtf8(c.Blatt));
        EXPECT_EQ(core.KartenFormatText(), QString::fromUtf8(c.Karte));
    }
    // Bleeds switched off: the plain formats whatever the inputs say.
    TSheetCore off = CoreOf(1, 5, false);
    off.SetBleedsTicked(false);
    EXPECT_EQ(off.BlattFormatText(), "DIN A4 (210 x 297 mm)");
    // Kinds 13 and 14 cannot have bleeds.
    EXPECT_EQ(CoreOf(13, 5, false).KartenFormatText(), "DIN Lang (99 x 210 mm)");
    // No kind yet: no texts.
    TSheetCore none;
    none.Load(TLayoutKarte(), true);
    EXPECT_EQ(none.BlattFormatText(), "");
    EXPECT_EQ(none.KartenFormatText(), "");
}

TEST_F(SheetCore, EffectivePaper)
{
    // Automatic: the sheet's paper, one size up when added bleeds no longer fit.
    TSheetCore a4 = CoreOf(1, 0, true);
    EXPECT_EQ(a4.EffectivePaper(), 2);
    EXPECT_EQ(a4.PaperText(), PaperFormatText(2));
    a4.SetInputs({ 3, 3, 3, 3 });
    EXPECT_EQ(a4.EffectivePaper(), 12); // 216 x 303 mm: SR A4 before A3
    a4.SetBleedsAdded(false);
    EXPECT_EQ(a4.EffectivePaper(), 2);
    TSheetCore a5 = CoreOf(21, 0, true);
    EXPECT_EQ(a5.EffectivePaper(), 1);
    // A chosen paper is taken as it is.
    a5.SetChosenPaper(3);
    EXPECT_EQ(a5.EffectivePaper(), 3);
    EXPECT_FALSE(a5.PaperError());

    // Without a kind the chosen paper counts; automatic shows nothing and keeps the value.
    TLayoutKarte fresh;
    fresh.PaperFormat = 7;
    TSheetCore none;
    none.Load(fresh, true);
    EXPECT_EQ(none.PaperText(), "");
    EXPECT_EQ(none.EffectivePaper(), 7);
    none.SetChosenPaper(8);
    EXPECT_EQ(none.EffectivePaper(), 8);
    EXPECT_EQ(none.PaperText(), PaperFormatText(8));
}

TEST_F(SheetCore, NothingFitsGivesTheRedWarningAndPaperZero)
{
    // Bleeds of a damaged file, far beyond every paper of the table, enlarging the sheet.
    TLayoutKarte sheet;
    sheet.SetCardType(1);
    sheet.BleedOn = true;
    sheet.BleedAddsToFormat = true;
    sheet.BleedLeft = 60000;
    sheet.BleedRight = 60000;
    TSheetCore core;
    core.Load(sheet, false);
    EXPECT_TRUE(core.PaperError());
    EXPECT_EQ(core.PaperText(), "Kann nicht ermittelt werden!");
    EXPECT_EQ(core.EffectivePaper(), 0);
    core.ApplyTo(sheet, false);
    EXPECT_EQ(sheet.PaperFormat, 0);
}

TEST_F(SheetCore, WhichKindChangesAsk)
{
    struct TCase {
        int From;
        int To;
        bool HasFields;
        bool Asks;
    } const cases[] = {
        { 8, 10, true, false },
        { 10, 8, true, false },
        { 21, 19, true, false },
        { 19, 21, true, false },
        { 6, 13, true, false },
        { 14, 7, true, false },
        { 22, 20, true, false },
        { 15, 23, true, false },
        { 9, 24, true, false },
        { 11, 16, true, false },
        { 19, 22, true, true },
        { 1, 4, true, true },
        { 8, 9, true, true },
        { 6, 7, true, true },
        { 1, 1, true, false },
        { 0, 4, true, false },
        { 1, 4, false, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.From).arg(c.To).toStdString());
        EXPECT_EQ(AsksKindChange(c.From, c.To, c.HasFields), c.Asks);
    }
}

TEST_F(SheetCore, ApplyWritesEffectiveBleedsAndKeepsTheOldKindOnRequest)
{
    TLayoutKarte sheet;
    sheet.SetCardType(1);
    TSheetCore core;
    core.Load(sheet, false);
    core.SetKind(8);
    core.SetBleedsTicked(true);
    core.SetInputs({ 4, 9, 9, 9 });
    core.ApplyTo(sheet, false);
    EXPECT_EQ(sheet.CardKind, 8);
    EXPECT_TRUE(sheet.BleedOn);
    for (REAL bleed : { sheet.BleedLeft, sheet.BleedTop, sheet.BleedRight, sheet.BleedBottom })
        EXPECT_FLOAT_EQ(bleed, 40);

    // "Nein" to a new kind: the old kind stays, with bleeds coupled as that kind couples them.
    TLayoutKarte other;
    other.SetCardType(19);
    other.BleedAddsToFormat = false;
    TSheetCore keep;
    keep.Load(other, false);
    keep.SetKind(22);
    keep.SetBleedsTicked(true);
    keep.SetInputs({ 1, 2, 3, 4 });
    keep.ApplyTo(other, true);
    EXPECT_EQ(other.CardKind, 19);
    EXPECT_FLOAT_EQ(other.BleedBottom, 40);
    EXPECT_EQ(other.PaperFormat, 2); // A4, the paper of kind 19, not the A5 of kind 22

    // Kinds 13 and 14 store the bleeds switched off.
    TLayoutKarte flush;
    flush.SetCardType(1);
    flush.BleedOn = true;
    TSheetCore off;
    off.Load(flush, false);
    off.SetKind(13);
    off.ApplyTo(flush, false);
    EXPECT_FALSE(flush.BleedOn);
}

TEST_F(SheetCore, PrinterIsKeptOnlyWhenInstalled)
{
    const QStringList printers = { "Laser 600", "PDF-Datei" };
    EXPECT_EQ(TSheetCore::InstalledPrinter(printers, "laser 600"), "Laser 600");
    EXPECT_EQ(TSheetCore::InstalledPrinter(printers, "Alter Nadeldrucker"), "");
    EXPECT_EQ(TSheetCore::InstalledPrinter(printers, ""), "");
}

} // namespace
