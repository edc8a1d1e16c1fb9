/*
 * Tests the grid of numbered items: how items fall into cells, how mouse, keys and code move the
 * selection, and where cells are drawn. Items fill the rows from the left, so an index is row
 * times column count plus column, and -1 stands for no item or no selection. Clicks and keys
 * report through OnSelectCell, whose log is compared as a whole, so an unwanted event fails the
 * test too. Drawing is checked through the rectangles given to OnDrawCell and through grabbed
 * pixels.
 */
#include "controls/bitmap_grid.h"
#include "shapes/shape_previews.h"
#include "tests/controls/controls_test_fixture.h"

#include <QPainter>
#include <QScrollBar>

using namespace controlstest;

namespace {

class BitmapGrid : public TControlsTest {
protected:
    TBitmapGrid* SevenInThree()
    {
        auto* grid = new TBitmapGrid(Host());
        grid->setObjectName(QStringLiteral("Grid"));
        grid->SetColCount(3);
        grid->SetItems({ 10, 11, 12, 13, 14, 15, 16 });
        grid->setGeometry(0, 0, 200, 200);
        grid->OnSelectCell = Log.Recorder<int, int, int>(QStringLiteral("OnSelectCell"));
        grid->show();
        // The tests send keys, so the grid needs the focus, and Settle lets the showing and
        // focusing take effect first.
        grid->setFocus();
        Settle();
        return grid;
    }
};

TEST_F(BitmapGrid, SevenItemsInThreeColumnsGiveThreeRowsWithTwoEmptyCells)
{
    TBitmapGrid* grid = SevenInThree();
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->GetCellData(0, 2), 16);
    // Index 2 * 3 + 1 = 7 lies past the last item, 6. Column 3 of row 0 must be refused as a
    // column, since the index alone would be 3 and find the item 13.
    EXPECT_EQ(grid->GetCellData(1, 2), -1);
    EXPECT_EQ(grid->GetCellData(2, 2), -1);
    EXPECT_EQ(grid->GetCellData(3, 0), -1);
    EXPECT_EQ(grid->GetCellData(0, 3), -1);
    // A click on an empty cell selects nothing; one on an item reports it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(2, 2).center());
    EXPECT_EQ(grid->SelectedIndex(), -1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, 1).center());
    EXPECT_EQ(grid->SelectedIndex(), 4);
    // The log holds the column, the row and the value: index 4 is column 1 of row 1. A single
    // entry proves that the click on the empty cell reported nothing.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnSelectCell(Grid, 1, 1, 14)" }));
}

TEST_F(BitmapGrid, LeftAndRightWalkTheItemsWithWrapAround)
{
    TBitmapGrid* grid = SevenInThree();
    QStringList keys;
    // Notes "1" for the left key and "0" for another, which shows that the handler still sees the
    // keys the grid itself acts on.
    grid->OnKeyDown = [&](QObject*, int& key, TShiftState) { keys << QString::number(key == Qt::Key_Left); };
    Key(Qt::Key_Left); // no selection: the last
    EXPECT_EQ(grid->SelectedIndex(), 6);
    Key(Qt::Key_Right); // the last: the first
    EXPECT_EQ(grid->SelectedIndex(), 0);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid->SelectedIndex(), 6);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid->SelectedIndex(), 5);
    // Index 6 is column 0 of row 2, and index 5 is column 2 of row 1.
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnSelectCell(Grid, 0, 2, 16)", "OnSelectCell(Grid, 0, 0, 10)",
            "OnSelectCell(Grid, 0, 2, 16)", "OnSelectCell(Grid, 2, 1, 15)" }));
    EXPECT_EQ(keys, QStringList({ "1", "0", "1", "1" }));
}

TEST_F(BitmapGrid, SelectionByCodeIsSilentAndAnUnknownValueClears)
{
    TBitmapGrid* grid = SevenInThree();
    grid->SelectItem(13);
    EXPECT_EQ(grid->SelectedIndex(), 3);
    EXPECT_EQ(grid->SelectedItem(), 13);
    grid->SelectItem(99);
    EXPECT_EQ(grid->SelectedIndex(), -1);
    grid->SetSelectedIndex(6);
    EXPECT_EQ(grid->SelectedItem(), 16);
    grid->SelectItem(-1);
    EXPECT_EQ(grid->SelectedIndex(), -1);
    // None of the changes made by code may reach OnSelectCell.
    EXPECT_TRUE(Log.Entries().isEmpty());
}

TEST_F(BitmapGrid, CellsAreInsetAndFramedAndMirroredRightToLeft)
{
    TBitmapGrid* grid = SevenInThree();
    QList<QRect> drawn;
    grid->OnDrawCell = [&](QObject*, int col, int row, int, const QRect& rect, TGridDrawState, QPainter&) {
        if (col == 0 && row == 0)
            drawn << rect;
    };
    // repaint() draws before it returns, so the handler has run when the list is read. A cell may
    // be drawn more than once, hence the comparison with the last entry.
    grid->viewport()->repaint();
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn.last(), QRect(4, 4, 32, 32));
    grid->SetSelectedIndex(0);
    grid->viewport()->repaint();
    EXPECT_EQ(drawn.last(), QRect(4, 4, 32, 32)); // white fill, inset 2, frame, inset 2
    const QImage image = grid->viewport()->grab().toImage();
    // The selected cell has its red frame 2 pixels in from the edge; the same spot in the cell
    // beside it, 40 pixels on, stays white.
    EXPECT_EQ(image.pixelColor(2, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(40 + 2, 20), QColor(Qt::white));

    grid->setLayoutDirection(Qt::RightToLeft);
    grid->viewport()->repaint();
    // Mirrored, column 0 is the 40 pixels at the right edge, with the same inset of 4. The click
    // 60 pixels from that edge therefore meets column 1.
    EXPECT_EQ(drawn.last(), QRect(grid->viewport()->width() - 40 + 4, 4, 32, 32));
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(grid->viewport()->width() - 60, 20));
    EXPECT_EQ(grid->SelectedIndex(), 1);
}

TEST_F(BitmapGrid, TheShapePreviewsFillTheChooser)
{
    TGPPolygonBitmaps previews;
    auto* grid = new TBitmapGrid(Host());
    grid->SetColCount(8);
    grid->setGeometry(0, 0, 8 * 40 + 20, 240);
    previews.FillChooser([grid](const QList<int>& numbers) { grid->SetItems(numbers); });
    EXPECT_EQ(grid->Items().size(), 411 + previews.WithEmptyEntry);
    // Adding 7 rounds up: 411 items make 51 full rows and one with the remaining 3, so 52.
    EXPECT_EQ(grid->RowCount(), (grid->Items().size() + 7) / 8);
    grid->OnDrawCell = [&previews](QObject*, int, int, int data, const QRect& rect, TGridDrawState,
                           QPainter& painter) { previews.DrawPreview(painter, rect, data); };
    grid->SelectItem(grid->Items().value(12));
    grid->show();
    Settle();
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0); // the selection in row 2 is in view
    const QImage image = grid->viewport()->grab().toImage();
    int dark = 0;
    // Counts dark pixels in the top row of cells only. The limit is low, as it merely has to show
    // that previews were drawn.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    SaveGrab(grid, QStringLiteral("bitmap_grid_shapes"));
}

} // namespace

TEST_F(BitmapGrid, HomeEndAndThePageKeysMoveTheSelectionAsAListDoes)
{
    auto* grid = new TBitmapGrid(Host());
    grid->setObjectName(QStringLiteral("Grid"));
    grid->SetColCount(2);
    grid->SetDefaultRowHeight(40);
    QList<int> items;
    for (int i = 0; i < 20; ++i)
        items << 100 + i;
    grid->SetItems(items);
    grid->setGeometry(0, 0, 200, 124); // three rows in view
    grid->show();
    grid->setFocus();
    Settle();
    // Taken from the viewport and not from the height set above, since a frame around it would
    // leave less room.
    const int rows = grid->viewport()->height() / 40;
    Key(Qt::Key_End);
    EXPECT_EQ(grid->SelectedIndex(), 19);
    Key(Qt::Key_Home);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    Key(Qt::Key_PageDown);
    // A page is as many rows as are in view, in the same column: with 3 rows the selection goes
    // from 0 to 6. That row lay just below the view, so the grid has to scroll.
    EXPECT_EQ(grid->SelectedIndex(), rows * 2);
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->CellRect(0, rows))) << "scrolled into view";
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid->SelectedIndex(), 0) << "stays at the top";
}
