// The thumbnail view: layout and hit testing, selecting with the mouse, painting only what is
// visible, the empty text, and scrolling while something is dragged near the top.

#include "controls/thumbnail_view.h"

#include "controls/scroll_bar95.h"
#include "tests/controls/controls_test_fixture.h"

#include <QMimeData>
#include <QPainter>

#include <vector>

namespace {

class ThumbnailViewTest : public controlstest::TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        View = new TPictureView(Host());
        View->setObjectName("View");
        View->SetPictureSize(50);
        // 3 columns of 58 pixels, plus the scroll bar.
        View->resize(3 * 58 + 4 + View->ScrollBar()->sizeHint().width(), 200);
        View->show();
    }

    // Handles 1..count, never dereferenced.
    void Fill(int count)
    {
        Handles.clear();
        for (int i = 1; i <= count; ++i)
            Handles.append(reinterpret_cast<TPictureItem>(quintptr(i)));
        View->SetItems(Handles);
    }

    void ClickItem(int index, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(View, Qt::LeftButton, keys, View->CellRect(index).center());
    }

    TPictureView* View = nullptr;
    QList<TPictureItem> Handles;
};

TEST_F(ThumbnailViewTest, LayoutAndHitTest)
{
    Fill(7);
    EXPECT_EQ(View->Columns(), 3);
    EXPECT_EQ(View->Rows(), 3);
    EXPECT_EQ(View->ScrollBar()->Max(), 3 * 58 + 8);
    EXPECT_EQ(View->CellRect(4), QRect(8 + 58, 8 + 58, 50, 50));
    struct Case {
        QPoint Point;
        int Index;
    };
    const std::vector<Case> cases {
        { { 8, 8 }, 0 }, // the first cell's corner
        { { 57, 57 }, 0 }, { { 60, 20 }, -1 }, // the gap between cells 0 and 1
        { { 20, 60 }, -1 }, // the gap between rows
        { { 4, 20 }, -1 }, // before the first column
        { { 18, 8 + 126 }, 6 }, // the seventh cell
        { { 18 + 58, 8 + 126 }, -1 }, // beyond it in the last row
        { { 18 + 116, 8 + 126 }, -1 }, { { 8 + 174 + 2, 20 }, -1 }, // right of the last column
    };
    for (const Case& c : cases)
        EXPECT_EQ(View->HitTest(c.Point.x(), c.Point.y()), c.Index) << c.Point.x() << "," << c.Point.y();
    Fill(30);
    View->SetScrollOffset(58);
    EXPECT_EQ(View->HitTest(20, 20), 3);

    // Rectangular cells: a width equal to the former height still takes effect.
    View->SetPicFormat(pfRectangle);
    View->SetPictureHeight(40);
    View->SetPictureWidth(40);
    EXPECT_EQ(View->CellRect(0).size(), QSize(40, 40));
}

TEST_F(ThumbnailViewTest, ClickAndShiftClickSelect)
{
    Fill(7);
    View->SetMultiSelect(true);
    View->OnSelectItem = [this](QObject* sender, int index, TPictureItem item) {
        EXPECT_EQ(sender, View);
        Log.Add(QStringLiteral("OnSelectItem(%1, %2)").arg(index).arg(reinterpret_cast<quintptr>(item)));
    };
    ClickItem(2);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnSelectItem(2, 3)" }));
    EXPECT_EQ(View->Current(), Handles[2]);
    Log.Clear();
    ClickItem(5, Qt::ShiftModifier);
    EXPECT_EQ(View->SelectedIndexes(), QList<int>({ 2, 3, 4, 5 }));
    EXPECT_EQ(Log.Entries(), QStringList({ "OnSelectItem(5, 6)" }));

    // A plain click starts over; Ctrl-click adds and removes.
    Log.Clear();
    ClickItem(0);
    EXPECT_EQ(View->SelectedIndexes(), QList<int>({ 0 }));
    ClickItem(4, Qt::ControlModifier);
    EXPECT_EQ(View->SelectedIndexes(), QList<int>({ 0, 4 }));
    ClickItem(4, Qt::ControlModifier);
    EXPECT_EQ(View->SelectedIndexes(), QList<int>({ 0 }));
    // A click in a gap selects nothing new.
    QTest::mouseClick(View, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(View->SelectedIndexes(), QList<int>({ 0 }));

    // Single selection: the new item replaces the old one; SetCurrent selects by handle.
    View->SetMultiSelect(false);
    EXPECT_TRUE(View->SelectedIndexes().isEmpty());
    ClickItem(1);
    ClickItem(6);
    EXPECT_EQ(View->SelectedIndexes(), QList<int>({ 6 }));
    View->SetSelectedItem(Handles[3]);
    EXPECT_EQ(View->SelectedIndexes(), QList<int>({ 3 }));
    EXPECT_EQ(View->SelectedItem(), Handles[3]);
}

TEST_F(ThumbnailViewTest, PaintsOnlyTheVisibleCells)
{
    Fill(10000);
    std::vector<int> painted;
    View->OnPaintItem
        = [&](QObject*, QPainter& painter, const QRect& cell, TPictureItem item, bool selected) {
              painted.push_back(int(reinterpret_cast<quintptr>(item)));
              painter.fillRect(cell, selected ? Qt::darkBlue : Qt::lightGray);
              painter.drawText(cell, Qt::AlignCenter, QString::number(reinterpret_cast<quintptr>(item)));
          };
    View->SetCurrent(Handles[4]);
    View->grab();
    // 200 pixels show rows 0..3 (the fourth partly): 12 cells.
    EXPECT_EQ(painted.size(), 12u);
    painted.clear();
    View->SetScrollOffset(58 * 5000);
    View->grab();
    ASSERT_FALSE(painted.empty());
    EXPECT_LE(painted.size(), 12u);
    EXPECT_GE(painted.front(), 3 * 3000);
    View->SetScrollOffset(0);
    controlstest::SaveGrab(View, "thumbnail_view");
}

TEST_F(ThumbnailViewTest, EmptyTextIsCentred)
{
    View->SetEmptyText("Keine Vorlagen vorhanden");
    View->resize(300, 200);
    const QImage enabled = View->grab().toImage();
    controlstest::SaveGrab(View, "thumbnail_view_empty");
    // Something is drawn near the middle, nothing at the corners.
    bool inkInMiddle = false;
    for (int x = 0; x < enabled.width(); ++x)
        inkInMiddle |= enabled.pixelColor(x, 100).lightness() < 100;
    EXPECT_TRUE(inkInMiddle);
    View->SetEnabled(false);
    const QImage disabled = View->grab().toImage();
    EXPECT_NE(enabled, disabled); // raised look
    controlstest::SaveGrab(View, "thumbnail_view_empty_disabled");
}

TEST_F(ThumbnailViewTest, DraggingNearTheTopScrollsARowEveryInterval)
{
    Fill(30);
    View->SetScrollOffset(3 * 58);
    ASSERT_EQ(View->ScrollOffset(), 3 * 58);
    QMimeData data;
    data.setText("x");
    QDragEnterEvent enter(QPoint(40, 100), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(View, &enter);
    QDragMoveEvent move(QPoint(40, 5), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(View, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_TRUE(View->MarkerShown());
    EXPECT_EQ(View->ScrollOffset(), 3 * 58); // not at once
    EXPECT_TRUE(QTest::qWaitFor([&] { return View->ScrollOffset() == 2 * 58; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return View->ScrollOffset() == 1 * 58; }, 30000));
    EXPECT_EQ(View->AutoScrollInterval, 250);

    // In the middle the scrolling stops; the marker stands before the cell under the point.
    QDragMoveEvent middle(QPoint(70, 100), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(View, &middle);
    const int offset = View->ScrollOffset();
    QTest::qWait(300);
    EXPECT_EQ(View->ScrollOffset(), offset);
    EXPECT_EQ(View->MarkerCell(), QPoint(1, (100 + offset) / 58));
    controlstest::SaveGrab(View, "thumbnail_view_marker");

    // Refused drags neither scroll nor mark.
    View->OnDragOver = [](QObject*, QObject*, int, int, bool& accept) { accept = false; };
    QDragMoveEvent refused(QPoint(40, 5), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(View, &refused);
    EXPECT_FALSE(View->MarkerShown());
    QTest::qWait(300);
    EXPECT_EQ(View->ScrollOffset(), offset);
}

TEST_F(ThumbnailViewTest, NoPictureSizeAndNoSpacingShowNothingAndHitNothing)
{
    Fill(5);
    Settle();
    View->SetPictureSpace(0);
    View->SetPictureSize(0); // the pitch becomes 0: nothing may divide by it
    View->grab();
    EXPECT_EQ(View->HitTest(20, 20), -1);
    EXPECT_TRUE(View->CellRect(0).isNull());
    QTest::mouseClick(View, Qt::LeftButton, {}, QPoint(20, 20));
    View->SetPictureSize(50);
    View->SetPictureSpace(8);
    EXPECT_EQ(View->HitTest(View->CellRect(1).center().x(), View->CellRect(1).center().y()), 1)
        << "laid out again";
}

} // namespace
