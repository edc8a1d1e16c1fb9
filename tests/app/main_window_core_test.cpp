/*
 * Fills TActionRules maps from hand-built TMainState values and checks which actions come out
 * enabled, ticked, visible or captioned. The rule functions are called directly, with no main
 * window, and each call gets a fresh map, so a result cannot be left over from an earlier one.
 * Other tests check what a card's view codes show, where scrolling stops when a field is centred,
 * and how the list of recent files is kept. The last test changes the shared data folders and puts
 * them back at its end.
 */
#include "app/main_window_core.h"

#include "app/data_folder_setup.h"
#include "app/recent_files.h"
#include "document/layout_karte.h"
#include "tests/test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Tells "switched off" from "never decided": an action missing from the map, or present without
// SetEnabled, is reported as a failure, so an expected false cannot pass merely because the rule
// function forgot the action. EXPECT is needed here because gtest's ASSERT macros work only in
// functions returning void.
bool IsEnabled(const TActionRules& rules, const char* name)
{
    const auto it = rules.constFind(QString::fromLatin1(name));
    EXPECT_TRUE(it != rules.cend() && it->SetEnabled) << name << " not decided";
    return it != rules.cend() && it->Enabled;
}

TEST(MainWindowRules, EditActionsFollowSelectionGroupUndoAndCopies)
{
    struct Case {
        const char* what;
        // Number of selected fields. HasFocused is derived from it as n > 0, so no row has a
        // selection without a focused field.
        int n;
        bool group;
        int undo;
        int copies;
        bool path;
        bool rect;
        // Expected results. "cut" stands for three actions that must switch together: cutting, one
        // area alignment and one stacking order command. "grouped" is whether the group action is
        // enabled, "groupedChecked" whether it carries a tick.
        bool cut, paste, properties, align, grouped, groupedChecked, textPath, textRect, undoOn;
    };
    // Path and rectangle count only for a single field that is no group: the group row and the
    // first row with two fields set both flags, yet expect both text actions off. The tick needs
    // exactly one selected group; with two fields selected the action is enabled but not ticked,
    // even when the focused one is a group.
    const Case cases[] = {
        { "nothing selected", 0, false, 0, 0, false, false, false, false, false, false, false, false, false,
            false, false },
        { "one text on a path", 1, false, 1, 0, true, false, true, false, true, false, false, false, true,
            false, true },
        { "one shape with text rectangle", 1, false, 0, 2, false, true, true, true, true, false, false, false,
            false, true, false },
        { "one group", 1, true, 0, 0, true, true, true, false, false, false, true, true, false, false,
            false },
        { "two fields, focused no group", 2, false, 3, 0, true, true, true, false, true, true, true, false,
            false, false, true },
        { "two fields, focused group", 2, true, 0, 0, false, false, true, false, false, true, true, false,
            false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMainState s;
        // Kind and position are the same for all rows, so only the columns of the table can make a
        // difference; moving to pages has its own test.
        s.CardKind = 4;
        s.SelectedCount = c.n;
        s.HasFocused = c.n > 0;
        s.FocusedIsGroup = c.group;
        s.FocusedPosition = 0;
        s.UndoCount = c.undo;
        s.CopyListCount = c.copies;
        s.FocusedTextOnPath = c.path;
        s.FocusedHasTextRect = c.rect;
        TActionRules rules;
        EditActionRules(s, rules);
        EXPECT_EQ(IsEnabled(rules, "AcEditCut"), c.cut);
        EXPECT_EQ(IsEnabled(rules, "AcPosBereichBottom"), c.cut);
        EXPECT_EQ(IsEnabled(rules, "AcAnordnen1Hinten"), c.cut);
        EXPECT_EQ(IsEnabled(rules, "AcEditPaste"), c.paste);
        EXPECT_EQ(IsEnabled(rules, "AcFelderEigenschaft"), c.properties);
        EXPECT_EQ(IsEnabled(rules, "AcGruppeVSame"), c.align);
        EXPECT_EQ(IsEnabled(rules, "AcGruppeGruppiert"), c.grouped);
        // A missing key would give a default entry here, but the IsEnabled check just before has
        // already reported that.
        EXPECT_EQ(rules.value(QStringLiteral("AcGruppeGruppiert")).Checked, c.groupedChecked);
        EXPECT_EQ(IsEnabled(rules, "AcEditTextPath"), c.textPath);
        EXPECT_EQ(IsEnabled(rules, "AcEditTextRect"), c.textRect);
        EXPECT_EQ(IsEnabled(rules, "AcEditUndo"), c.undoOn);
    }
}

// A move is enabled when a field is focused, the card has that page, and the field is not already
// on it. Positions count from 0 and the actions from 1: kind 3 with position 1 switches off page
// 2, and page 4 because it does not exist, leaving 1 and 3.
TEST(MainWindowRules, MoveToPageFollowsKindAndFocusedPosition)
{
    struct Case {
        int kind;
        int position;
        bool focused;
        bool p1, p2, p3, p4;
    };
    const Case cases[] = {
        { 4, 0, true, false, true, true, true }, // folded: four pages
        { 4, 3, true, true, true, true, false },
        { 3, 1, true, true, false, true, false }, // three areas, no page 4
        { 1, 0, true, false, false, false, false }, // single page
        { 4, 0, false, false, false, false, false }, // nothing focused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " position " << c.position);
        TMainState s;
        s.CardKind = c.kind;
        s.HasFocused = c.focused;
        s.FocusedPosition = c.position;
        TActionRules rules;
        MoveToPageRules(s, rules);
        EXPECT_EQ(IsEnabled(rules, "AcPosSeite1"), c.p1);
        EXPECT_EQ(IsEnabled(rules, "AcPosSeite2"), c.p2);
        EXPECT_EQ(IsEnabled(rules, "AcPosSeite3"), c.p3);
        EXPECT_EQ(IsEnabled(rules, "AcPosSeite4"), c.p4);
    }
}

TEST(MainWindowRules, LayoutViewNeedsCardKindAndPrinter)
{
    // One state is changed step by step through the test; untouched, it has no usable card kind,
    // so even saving and adding a text are off.
    TMainState s;
    TActionRules none;
    LayoutViewRules(s, none);
    EXPECT_FALSE(IsEnabled(none, "AcDateiSpeichern"));
    EXPECT_FALSE(IsEnabled(none, "AcFelderGrafikText"));

    // PrinterPresent is still at its default, so a card kind alone enables saving but not
    // printing.
    s.CardKind = 21;
    TActionRules single;
    LayoutViewRules(s, single);
    EXPECT_TRUE(IsEnabled(single, "AcDateiSpeichernUnter"));
    EXPECT_FALSE(IsEnabled(single, "AcDateiDrucken")) << "no printer";
    EXPECT_FALSE(single.value(QStringLiteral("AcLayoutSeite")).Visible) << "single page: no page dialog";

    s.CardKind = 5;
    s.PrinterPresent = true;
    TActionRules folded;
    LayoutViewRules(s, folded);
    EXPECT_TRUE(IsEnabled(folded, "AcDateiDrucken"));
    EXPECT_TRUE(folded.value(QStringLiteral("AcLayoutSeite")).Visible);
}

// The wording depends on the card kind, and the German gender changes more than the noun
// ("Aktueller Bereich", "Aktuelle Seite"), so whole texts are compared. The hint is the move's
// caption without the "&" of its shortcut.
TEST(MainWindowRules, CaptionsOfThreeAreasAgainstFoldedCard)
{
    TMainState thirds;
    thirds.CardKind = 3;
    thirds.HasFocused = true;
    TActionRules a;
    CaptionRules(thirds, a);
    EXPECT_EQ(a.value(QStringLiteral("AcPosSeite2")).Caption, QStringLiteral("zum Bereich &2 verschieben"));
    EXPECT_EQ(a.value(QStringLiteral("AcPosSeite2")).Hint, QStringLiteral("zum Bereich 2 verschieben"));
    EXPECT_EQ(a.value(QStringLiteral("AcLayoutBereich")).Caption, QStringLiteral("&Aktueller Bereich"));
    EXPECT_EQ(a.value(QStringLiteral("AcLayoutBereich")).Hint,
        QStringLiteral("Eigenschaften des aktuellen Bereiches"));
    // CaptionRules decides the page moves as well: with a focused field, area 3 can be reached,
    // while a card of three areas has no fourth.
    EXPECT_TRUE(a.value(QStringLiteral("AcPosSeite3")).Enabled);
    EXPECT_FALSE(a.value(QStringLiteral("AcPosSeite4")).Enabled);
    EXPECT_EQ(FieldAreaLabel(IsThreeAreaKind(3)), QStringLiteral("in:"));

    TMainState folded;
    folded.CardKind = 4;
    // The two bleed flags are set against each other to show that they work apart: the tick
    // follows BleedLinesToggle, the enabling follows BleedOn.
    folded.BleedOn = false;
    folded.BleedLinesToggle = true;
    TActionRules b;
    CaptionRules(folded, b);
    EXPECT_EQ(b.value(QStringLiteral("AcPosSeite4")).Caption, QStringLiteral("zur Seite &4 verschieben"));
    EXPECT_EQ(b.value(QStringLiteral("AcLayoutBereich")).Caption, QStringLiteral("&Aktuelle Seite"));
    EXPECT_EQ(
        b.value(QStringLiteral("AcLayoutBereich")).Hint, QStringLiteral("Eigenschaften der aktuellen Seite"));
    EXPECT_FALSE(b.value(QStringLiteral("AcPosSeite2")).Enabled) << "nothing focused";
    EXPECT_TRUE(b.value(QStringLiteral("AcAnzeigeAnschnitte")).Checked);
    EXPECT_FALSE(b.value(QStringLiteral("AcAnzeigeAnschnitte")).Enabled) << "card without bleed";
    EXPECT_EQ(FieldAreaLabel(IsThreeAreaKind(4)), QStringLiteral("auf:"));

    EXPECT_EQ(MainWindowCaption(QStringLiteral("T"), 3, QString()),
        QStringLiteral("T - DIN A4 Hochformat \"gedrittelt\": <Ohne Namen>"));
    EXPECT_EQ(MainWindowCaption(QStringLiteral("T"), 4, QStringLiteral("Oma")),
        QStringLiteral("T - DIN A5 Klappkarte Hochformat: Oma"));
    EXPECT_EQ(UndoHint(QStringLiteral("Rückgängig"), QStringLiteral("Änderungen Blatt")),
        QStringLiteral("Rückgängig: Änderungen Blatt"));
    // Without a description the hint is the bare command name, with no colon left hanging.
    EXPECT_EQ(UndoHint(QStringLiteral("Rückgängig"), QString()), QStringLiteral("Rückgängig"));
}

// Code 3 shows a single area, 4 and 5 show the outside and the inside of the sheet, and -1 shows
// nothing.
TEST(MainWindowView, ViewCodesShowAreasAndSides)
{
    TLayoutKarte card;
    card.SetCardType(5);
    const TViewInfo page4 = ViewInfoFor(card, 3);
    // Must stop the test on failure, as the next line dereferences Area.
    ASSERT_TRUE(page4.Area);
    EXPECT_EQ(page4.Area->PositionCode, 3);
    // ShownPositions is a bit set by position code: position 3 alone gives 1 << 3 = 8. A whole
    // side has no Area and takes the set of the side instead.
    EXPECT_EQ(page4.ShownPositions, 1u << 3);
    EXPECT_EQ(page4.Page, 0) << "page 4 lies on the outside";
    const TViewInfo inside = ViewInfoFor(card, 5);
    EXPECT_FALSE(inside.Area);
    EXPECT_EQ(inside.Page, 1);
    EXPECT_EQ(inside.ShownPositions, card.GetInside()->PositionSet);
    // The expected size is the side's width and height divided by ten and rounded, so a Width of
    // 2970 gives 297.
    const QSize side = ViewSheetSizeMM(card, ViewInfoFor(card, 4));
    EXPECT_EQ(side,
        QSize(int(std::lround(card.GetOutside()->Width / 10)),
            int(std::lround(card.GetOutside()->Height / 10))));
    EXPECT_EQ(ViewInfoFor(card, -1).Code, -1);
    EXPECT_TRUE(ViewSheetSizeMM(card, ViewInfoFor(card, -1)).isEmpty());
}

// The arguments are the field, the visible size and the full size. The first field has its centre
// at 950, 725; less half the visible size, 200 and 150, that gives 750, 575.
TEST(MainWindowView, CentringKeepsInsideTheRange)
{
    // A field in the middle is centred; one near the corner stops at the range's ends.
    EXPECT_EQ(
        CentreScrollPosition(QRect(900, 700, 100, 50), QSize(400, 300), QSize(2000, 1500)), QPoint(750, 575));
    // Centre 20, 20 would give -180, -130, which is raised to 0, 0.
    EXPECT_EQ(CentreScrollPosition(QRect(10, 10, 20, 20), QSize(400, 300), QSize(2000, 1500)), QPoint(0, 0));
    // Centre 1990, 1490 would give 1790, 1340, but the range ends at 2000 - 400 = 1600 and 1500 -
    // 300 = 1200.
    EXPECT_EQ(CentreScrollPosition(QRect(1980, 1480, 20, 20), QSize(400, 300), QSize(2000, 1500)),
        QPoint(1600, 1200));
}

TEST(MainWindowRecentFiles, ListsNewestFirstWithBareNamesOnlyInLayouts)
{
    testsupport::TempDir dir;
    const QString layouts = dir.path() + QStringLiteral("Layouts/");
    // Only the folders are created. The .gal files never exist, so the list must not depend on
    // finding them on disk.
    QDir().mkpath(layouts + QStringLiteral("Familie"));
    struct Step {
        QString path;
        QStringList expected;
    };
    const QString elsewhere = dir.path() + QStringLiteral("Anderswo/Karte.gal");
    // A file in a subfolder keeps its full path; only files directly in the Layouts folder are
    // shortened to their name.
    const QString sub = layouts + QStringLiteral("Familie/Oma.gal");
    // The steps share one list, so their order matters. By the last one "Eins.gal" has already
    // been dropped; it comes back as a new entry and pushes out the file in "Familie".
    const Step steps[] = {
        { layouts + QStringLiteral("Eins.gal"), { QStringLiteral("Eins.gal") } },
        { elsewhere, { elsewhere, QStringLiteral("Eins.gal") } },
        { sub, { sub, elsewhere, QStringLiteral("Eins.gal") } },
        { layouts + QStringLiteral("Vier.v2.gal"),
            { QStringLiteral("Vier.v2.gal"), sub, elsewhere, QStringLiteral("Eins.gal") } },
        // Reopening moves up without a second entry.
        { elsewhere, { elsewhere, QStringLiteral("Vier.v2.gal"), sub, QStringLiteral("Eins.gal") } },
        // A fifth file drops the oldest.
        { layouts + QStringLiteral("Fuenf.gal"),
            { QStringLiteral("Fuenf.gal"), elsewhere, QStringLiteral("Vier.v2.gal"), sub } },
        // The Layouts folder reached through ".." is still the Layouts folder.
        { layouts + QStringLiteral("Familie/../Eins.gal"),
            { QStringLiteral("Eins.gal"), QStringLiteral("Fuenf.gal"), elsewhere,
                QStringLiteral("Vier.v2.gal") } },
    };
    QStringList list;
    for (const Step& step : steps) {
        AddRecentFile(list, step.path, layouts);
        EXPECT_EQ(list, step.expected) << step.path.toStdString();
    }
    // Case counts: a folder spelt otherwise is another folder on Linux.
    EXPECT_EQ(RecentFileEntry(dir.path() + QStringLiteral("layouts/X.gal"), layouts),
        dir.path() + QStringLiteral("layouts/X.gal"));
    EXPECT_EQ(RecentMenuCaption(1, QStringLiteral("Eins.gal")), QStringLiteral("&1 Eins.gal"));

    // CompleteLayoutFileName takes no folder and reads the shared one, so that is swapped for the
    // test. The checks between are EXPECTs, which do not leave the function, so the old folder is
    // restored even when one fails.
    const QString old = DataFolders().Layouts;
    DataFolders().Layouts = layouts;
    // The way back from a list entry to a path: a bare name gets the folder in front, and its
    // inner dot changes nothing; a full path is returned as it is.
    EXPECT_EQ(CompleteLayoutFileName(QStringLiteral("Vier.v2.gal")), layouts + QStringLiteral("Vier.v2.gal"));
    EXPECT_EQ(CompleteLayoutFileName(sub), sub);
    DataFolders().Layouts = old;
}

} // namespace
