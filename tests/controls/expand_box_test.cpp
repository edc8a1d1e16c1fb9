// The expand box: opening and closing by clicks, the reset after the owner's drop-down closed,
// and the face the owner draws left of the button.

#include "controls/expand_box.h"
#include "controls/image_buttons.h"
#include "tests/controls/controls_test_fixture.h"

#include <QCursor>
#include <QPainter>

using namespace controlstest;

namespace {

class ExpandBox : public TControlsTest {
protected:
    TExpandBox* MakeBox()
    {
        auto* box = new TExpandBox(Host());
        box->setObjectName(QStringLiteral("Expand"));
        box->move(20, 20);
        // Only the width is set; the height stays the control's own, which the first test expects
        // to be 25.
        box->resize(150, box->height());
        box->OnOpen = Log.Notify(QStringLiteral("OnOpen"));
        box->OnClick = Log.Notify(QStringLiteral("OnClick"));
        box->show();
        Settle();
        return box;
    }
};

TEST_F(ExpandBox, ClicksOpenAndCloseAndOnlyOpeningFiresOnOpen)
{
    TExpandBox* box = MakeBox();
    EXPECT_EQ(box->height(), 25);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->ButtonGlyph(), TSymbolGlyph::DropDown);
    const QRect button = box->Button()->geometry();
    EXPECT_EQ(button.width(), 16);
    // QRect::right() is the last column inside the rectangle. In a box 150 wide the last column is
    // 149, so 148 leaves one for the frame, and the button spans columns 133 to 148.
    EXPECT_EQ(button.right(), box->width() - 2) << "at the right edge inside the frame";
    EXPECT_EQ(button.height(), box->height() - 2);

    Click(box->Button());
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(box->ButtonGlyph(), TSymbolGlyph::Cross);
    Click(box->Button());
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->ButtonGlyph(), TSymbolGlyph::DropDown);
    // OnOpen comes before OnClick on the opening click; the closing click adds only its OnClick.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnOpen(Expand)", "OnClick(Expand)", "OnClick(Expand)" }));

    Log.Clear();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(30, 12)); // on the face
    Settle();
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnOpen(Expand)", "OnClick(Expand)" }));

    Log.Clear();
    box->SetEnabled(false);
    // The box is still open here, so the empty log shows that the click caused neither event.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(30, 12));
    Settle();
    EXPECT_TRUE(Log.Entries().isEmpty()) << "a disabled box ignores clicks on its face";
}

TEST_F(ExpandBox, ResetClosesOnlyWhenTheMouseIsOutside)
{
    TExpandBox* box = MakeBox();
    box->Click();
    ASSERT_TRUE(box->IsOpen());

    // The reset depends on where the pointer is, so the test moves the real cursor: y 10 lies
    // within the box's 25 rows, y 80 well below them.
    QCursor::setPos(box->mapToGlobal(QPoint(40, 10)));
    Settle();
    box->ResetIfMouseOutside();
    EXPECT_TRUE(box->IsOpen()) << "the mouse is over the box";
    EXPECT_EQ(box->ButtonGlyph(), TSymbolGlyph::Cross);

    QCursor::setPos(box->mapToGlobal(QPoint(40, 80)));
    Settle();
    box->CloseUnlessHovered();
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->ButtonGlyph(), TSymbolGlyph::DropDown);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnOpen(Expand)", "OnClick(Expand)" })) << "a reset fires nothing";
}

TEST_F(ExpandBox, OwnerDrawsTheFaceLeftOfTheButton)
{
    TExpandBox* box = MakeBox();
    QRect drawn;
    box->OnDraw = [&](QObject* sender, QPainter& painter, const QRect& rect) {
        EXPECT_EQ(sender, box);
        drawn = rect;
        // The fill goes 5 pixels past the rectangle on each side, so the pixel checks below fail
        // if the painter is not clipped.
        painter.fillRect(rect.adjusted(-5, -5, 5, 5), QColor(0, 160, 0)); // clipped to the rectangle
    };
    const QImage image = box->grab().toImage();
    SaveGrab(box, QStringLiteral("expand_box_closed"));
    const int buttonLeft = box->Button()->geometry().left();
    // With the button's left edge at 133 and a height of 25, the face runs from (1, 1) to (130,
    // 23), leaving columns 131 and 132 free.
    EXPECT_EQ(drawn, QRect(QPoint(1, 1), QPoint(buttonLeft - 3, box->height() - 2)));
    EXPECT_EQ(image.pixel(10, 12), qRgb(0, 160, 0));
    EXPECT_NE(image.pixel(buttonLeft - 2, 12), qRgb(0, 160, 0)) << "2 pixels kept free before the button";
    EXPECT_NE(image.pixel(0, 12), qRgb(0, 160, 0)) << "the frame stays";
    box->Click();
    SaveGrab(box, QStringLiteral("expand_box_open"));
}

} // namespace
