/*
 * Checks a fixed-size grid of the character codes 32 to 255 through simulated clicks and keys, its
 * text lookup and a grab of its drawing. Most tests set or pick a code and read it back with
 * SelectedChar, where 0 means that nothing is selected. Clicks and pictures rely on the same cell
 * geometry, so a change to the cell size or margins affects the positions written out here.
 */
#include "controls/char_list_box.h"
#include "tests/controls/controls_test_fixture.h"

#include <QFontDatabase>

using namespace controlstest;

namespace {

class CharListBox : public TControlsTest { };

TEST_F(CharListBox, TheMouseIsMappedFromTheDrawnGridAndOutsideItPicksNothing)
{
    TCharListBox box(Host());
    box.show();
    struct TCase {
        QPoint Pos;
        int Expected;
    };
    // The cells are 20 by 25 pixels, 32 to a row, inside a margin of 12. The 7 rows end at x = 12
    // + 32 * 20 - 1 = 651 and y = 12 + 7 * 25 - 1 = 186.
    const TCase cases[] = {
        { { 12, 12 }, 32 }, // first pixel of the top-left cell
        { { 31, 36 }, 32 },
        { { 651, 186 }, 255 }, // last pixel of the bottom-right cell
        { { 32, 12 }, 33 },
        { { 12, 37 }, 64 },
        { { 100, 190 }, 0 }, // below the last row
        { { 655, 20 }, 0 }, // right margin: not the next row's first character
        { { 11, 20 }, 0 },
        { { 20, 5 }, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pos.x() << "," << c.Pos.y());
        // No case expects 100, so a click that leaves the selection alone is noticed, also where 0
        // is expected.
        box.SetSelectedChar(100);
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, c.Pos);
        EXPECT_EQ(box.SelectedChar(), c.Expected);
    }
    EXPECT_TRUE(box.hasFocus());
}

TEST_F(CharListBox, ArrowKeysWrapWithinColumnsAndRows)
{
    TCharListBox box(Host());
    box.show();
    box.setFocus();
    struct TCase {
        int From;
        Qt::Key Key;
        int Expected;
    };
    // Up and down step by 32 and stay in the column: 40 is column 8, so up from the top row lands
    // on 224 + 8 = 232. Left and right run through the whole range and join 32 to 255. With
    // nothing selected, left starts at the end and the other keys at 32.
    const TCase cases[] = {
        { 40, Qt::Key_Up, 232 },
        { 230, Qt::Key_Down, 38 },
        { 32, Qt::Key_Left, 255 },
        { 255, Qt::Key_Right, 32 },
        { 100, Qt::Key_Up, 68 },
        { 100, Qt::Key_Down, 132 },
        { 100, Qt::Key_Left, 99 },
        { 0, Qt::Key_Up, 32 },
        { 0, Qt::Key_Down, 32 },
        { 0, Qt::Key_Right, 32 },
        { 0, Qt::Key_Left, 255 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " key " << c.Key);
        box.SetSelectedChar(c.From);
        QTest::keyClick(&box, c.Key);
        EXPECT_EQ(box.SelectedChar(), c.Expected);
    }
}

TEST_F(CharListBox, CodesAreWindows1252AndTheSizeIsFixed)
{
    TCharListBox box(Host());
    EXPECT_EQ(box.CharText(0x80), QStringLiteral("€"));
    EXPECT_EQ(box.CharText(0x41), QStringLiteral("A"));
    EXPECT_EQ(box.CharText(0x9F), QStringLiteral("Ÿ"));
    EXPECT_EQ(box.CharText(0xE4), QStringLiteral("ä"));
    EXPECT_EQ(box.CharText(0x81), QString()); // unassigned
    box.resize(300, 100);
    box.setGeometry(5, 5, 800, 400);
    // Both calls above are overruled in size: 12 + 640 + 12 by 12 + 175 + 12.
    EXPECT_EQ(box.size(), QSize(664, 199));
    EXPECT_EQ(box.FontName(), QStringLiteral("Arial"));
}

TEST_F(CharListBox, ASymbolFaceThatIsNotInstalledIsDrawnThroughItsCodeMap)
{
    TCharListBox box(Host());
    box.SetFontName(QStringLiteral("Wingdings"));
    // An installed face would not go through the code map, so there is nothing to test then.
    if (QFontDatabase::hasFamily(QStringLiteral("Wingdings")))
        GTEST_SKIP() << "the face is installed";
    // Code 0x4A of this face is a smiling face.
    EXPECT_NE(box.CharText(0x4A), QStringLiteral("J"));
    EXPECT_FALSE(box.CharText(0x4A).isEmpty());
}

TEST_F(CharListBox, APickedEuroIsShownMagnified)
{
    TCharListBox box(Host());
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, TCharListBox::CellRect(0x80).center());
    EXPECT_EQ(box.SelectedChar(), 0x80);
    const QImage image = box.grab().toImage();
    // The highlight box reaches 10 pixels above the cell, into the white row above.
    const QRect cell = TCharListBox::CellRect(0x80);
    EXPECT_NE(image.pixelColor(cell.x() + 5, cell.y() - 5), QColor(Qt::white));
    SaveGrab(&box, QStringLiteral("char_list_box_euro"));
}

} // namespace
