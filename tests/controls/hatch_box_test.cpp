// The hatch style box: its 54 styles and the solid item, colours whose colour and alpha parts
// are set apart, and the previews it draws.

#include "controls/hatch_box.h"
#include "blends/hatch_blend_info.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAbstractItemView>
#include <QPainter>

using namespace controlstest;

namespace {

// Builds boxes on the fixture's host window and draws single items into images, so that colours
// can be checked pixel by pixel.
class HatchStyleBox : public TControlsTest {
protected:
    TGPHatchStyleBox* MakeBox()
    {
        // The host is the parent and owns the box. The object name is what the log shows as the
        // sender of OnChange.
        auto* box = new TGPHatchStyleBox(Host());
        box->setObjectName(QStringLiteral("HatchBox"));
        box->setGeometry(10, 10, 120, 24);
        box->show();
        Settle();
        return box;
    }

    // One item drawn as the opened list draws it.
    static QImage DrawnItem(TGPHatchStyleBox* box, int index, TOwnerDrawState state = 0)
    {
        QImage image(40, 18, QImage::Format_ARGB32);
        // A colour the tests never use: a spot the item leaves unpainted would turn up as an extra
        // colour.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        box->DrawItem(painter, index, image.rect(), state);
        return image;
    }

    // The pixels of the preview area (inside the 2-pixel brush rim and the 1-pixel white frame).
    static QSet<QRgb> PreviewColours(const QImage& image)
    {
        QSet<QRgb> colours;
        // Leaves out 3 pixels on each side. Of the 40 x 18 image, x 3 to 36 and y 3 to 14 remain.
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                colours.insert(image.pixel(x, y));
        return colours;
    }
};

TEST_F(HatchStyleBox, StylesAreItemsAndANewBoxAnswersTheSolidStyle)
{
    TGPHatchStyleBox* box = MakeBox();
    EXPECT_EQ(box->count(), 54);
    EXPECT_EQ(box->Items().Get(17), "X");
    EXPECT_EQ(box->Items().GetObject(17), 17);
    EXPECT_EQ(box->currentIndex(), -1);
    // A new box has no current item, yet callers get a usable style: 53, the last of the 54 items.
    EXPECT_EQ(box->GetHatchStyle(), 53) << "no selection answers the solid style";
    EXPECT_EQ(box->DropDownCount(), 8);

    box->OnChange = Log.Notify(QStringLiteral("OnChange"));
    box->SetHatchStyle(5);
    EXPECT_EQ(box->GetHatchStyle(), 5);
    EXPECT_EQ(box->currentIndex(), 5);
    // The styles end at 53, so 99 clears the selection instead of keeping 5.
    box->SetHatchStyle(99);
    EXPECT_EQ(box->currentIndex(), -1) << "no item of that style";
    EXPECT_TRUE(Log.Entries().isEmpty()) << "setting the style is no user change";

    box->setFocus();
    box->SetHatchStyle(0);
    // The key moves from style 0 to 1 as a user would, and this alone is reported.
    Key(Qt::Key_Down);
    EXPECT_EQ(box->GetHatchStyle(), 1);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(HatchBox)" }));
}

TEST_F(HatchStyleBox, ColourAndAlphaPartsAreSetApart)
{
    TGPHatchStyleBox* box = MakeBox();
    EXPECT_EQ(box->BackARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(box->ForeARGB(), 0xFF000000u);

    // The low byte is red here, while ARGB keeps red above green and blue: 0x0000FF becomes
    // 0xFFFF0000. The alpha part stays 0xFF.
    box->SetForeColor(0x0000FF); // red in the toolkit's byte order
    EXPECT_EQ(box->ForeARGB(), 0xFFFF0000u);
    // 128 is 0x80 in the top byte; the red set before must survive.
    box->SetForeAlpha(128);
    EXPECT_EQ(box->ForeColor(), 0x0000FFu);
    EXPECT_EQ(box->ForeAlpha(), 128);
    EXPECT_EQ(box->ForeARGB(), 0x80FF0000u);

    // Alpha first this time, so setting the colour afterwards must keep the 64 (0x40).
    box->SetBackAlpha(64);
    box->SetBackColor(0x00FF00);
    EXPECT_EQ(box->BackAlpha(), 64);
    EXPECT_EQ(box->BackARGB(), 0x4000FF00u);

    // Both parts at once: alpha 10 is 0x0A, and 0xFF0000 is blue in this byte order, which gives
    // 0x0A0000FF.
    box->SetForeColorAlpha(10, 0xFF0000);
    EXPECT_EQ(box->ForeARGB(), 0x0A0000FFu);

    // The fore colour comes before the back colour in the arguments, as the values read back show.
    box->LoadFromHatchInfo(TGPHatchInfo(7, 0xFF112233, 0xCC445566));
    EXPECT_EQ(box->GetHatchStyle(), 7);
    EXPECT_EQ(box->ForeARGB(), 0xFF112233u);
    EXPECT_EQ(box->BackARGB(), 0xCC445566u);
}

TEST_F(HatchStyleBox, PreviewsInTheBoxColoursAndGreyWhileDisabled)
{
    TGPHatchStyleBox* box = MakeBox();
    box->SetForeARGB(0xFFFF0000);
    box->SetBackARGB(0xFF0000FF);

    const QImage solid = DrawnItem(box, 53);
    EXPECT_EQ(PreviewColours(solid), QSet<QRgb>({ 0xFFFF0000 })) << "item 53 is plain fore colour";
    EXPECT_EQ(solid.pixel(2, 2), 0xFFFFFFFFu) << "white frame around the preview";
    EXPECT_EQ(solid.pixel(0, 0), box->palette().color(QPalette::Base).rgba());

    // Drawn as selected: the highlight colour may fill the rim only, and the preview keeps both of
    // its own colours.
    const QImage hatch = DrawnItem(box, 0, odSelected); // horizontal lines
    EXPECT_TRUE(PreviewColours(hatch).contains(0xFFFF0000));
    EXPECT_TRUE(PreviewColours(hatch).contains(0xFF0000FF));
    EXPECT_EQ(hatch.pixel(0, 0), box->palette().color(QPalette::Highlight).rgba()) << "selection rim";

    box->setEnabled(false);
    // The red fore colour has to give way while the box is disabled, leaving white and one other
    // colour.
    const QSet<QRgb> disabled = PreviewColours(DrawnItem(box, 0));
    EXPECT_FALSE(disabled.contains(0xFFFF0000));
    EXPECT_TRUE(disabled.contains(0xFFFFFFFF)) << "on opaque white";
    EXPECT_EQ(disabled.size(), 2);
    // With this switched off the preview keeps its own colours although the box is still disabled.
    box->SetShowEnabled(false);
    EXPECT_TRUE(PreviewColours(DrawnItem(box, 0)).contains(0xFFFF0000));
    box->setEnabled(true);

    box->SetForeARGB(0xFF000080);
    box->SetBackARGB(0xFFFFFFC0);
    box->SetHatchStyle(9);
    // The list has to be open and settled before its view can be grabbed.
    box->showPopup();
    Settle();
    SaveGrab(box->view(), QStringLiteral("hatch_box_list"));
    box->hidePopup();
    SaveGrab(box, QStringLiteral("hatch_box"));
}

} // namespace
