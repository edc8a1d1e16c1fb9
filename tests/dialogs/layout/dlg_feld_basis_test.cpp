// The widget-free rules of the dialog framework, and the help pages of its topics.
#include "dialogs/layout/dlg_feld_basis.h"

#include "base/help_viewer.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

#include <gtest/gtest.h>

using namespace dlgtest;

// Checks three pure rules of the dialog framework, corner placement, start tab and menu
// accelerators, on plain values without a window, and then that help contexts resolve to their own
// pages through a replaced opener.
TEST(DlgFeldRules, CornerPositionsUseTheWorkAreaEdges)
{
    const QRect work(70, 30, 1200, 900); // a panel on the left and one at the top
    const QSize form(400, 300);
    EXPECT_EQ(DlgCornerPosition(dcTopLeft, work, form), QPoint(70, 30));
    EXPECT_EQ(DlgCornerPosition(dcTopRight, work, form), QPoint(870, 30));
    // The far edges count as origin plus size: x is 70 + 1200 - 400 = 870 and y is 30 + 900 - 300
    // = 630. QRect's right() lies one pixel lower and would give 869.
    EXPECT_EQ(DlgCornerPosition(dcBottomRight, work, form), QPoint(870, 630));
    EXPECT_EQ(DlgCornerPosition(dcBottomLeft, work, form), QPoint(70, 630));
}

TEST(DlgFeldRules, StartTab)
{
    const QList<bool> all { true, true, true, true };
    const QList<bool> twoShown { true, true, false, false };
    // A request of -1 takes the second argument, the last tab; a tab that is hidden or out of
    // range ends at 0.
    EXPECT_EQ(ResolveStartTab(-1, 0, all), 0);
    EXPECT_EQ(ResolveStartTab(-1, 3, all), 3);
    EXPECT_EQ(ResolveStartTab(2, 3, all), 2);
    EXPECT_EQ(ResolveStartTab(3, 0, twoShown), 0);
    EXPECT_EQ(ResolveStartTab(-1, 2, twoShown), 0);
    EXPECT_EQ(ResolveStartTab(1, 3, twoShown), 1);
    EXPECT_EQ(ResolveStartTab(7, 0, all), 0);
}

TEST(DlgFeldRules, AcceleratorsAreUniqueAndKeepTheGivenOnes)
{
    // E is taken by the given key, so the second text moves on to the d of its next word; the lone
    // ampersand in the last one is doubled to show as a character.
    const QStringList keys = AssignAccelerators(
        { QStringLiteral("Zuletzt ausgewählte &Eigenschaft"), QStringLiteral("Eigenschaften des Bildes"),
            QStringLiteral("Ausrichtung"), QStringLiteral("Bildschatten"),
            QStringLiteral("Lage + Größe des Feldes"), QStringLiteral("Text & Schrift") });
    EXPECT_EQ(keys,
        QStringList(
            { QStringLiteral("Zuletzt ausgewählte &Eigenschaft"), QStringLiteral("Eigenschaften &des Bildes"),
                QStringLiteral("&Ausrichtung"), QStringLiteral("&Bildschatten"),
                QStringLiteral("&Lage + Größe des Feldes"), QStringLiteral("&Text && Schrift") }));
}

TEST(DlgFeldHelp, TopicsOfThePictureDialogHavePagesOfTheirOwn)
{
    QStringList opened;
    HelpViewer().SetHelpFolder(QString());
    HelpViewer().SetOpener([&](const QUrl& url) {
        opened << url.fileName();
        return true;
    });
    for (const int context : { 2, 101, 213, 254 })
        EXPECT_TRUE(HelpViewer().DisplayHelpByContext(context));
    EXPECT_EQ(opened,
        QStringList({ QStringLiteral("feld_lage_groesse.htm"), QStringLiteral("bildfeld.htm"),
            QStringLiteral("bild_ausrichtung.htm"), QStringLiteral("bildschatten.htm") }));
    // The opener above holds a reference to the local list, so it is replaced before the list
    // dies.
    HelpViewer().SetOpener([](const QUrl&) { return true; });
}
