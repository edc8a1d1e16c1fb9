// The line-style box: "(Keine)" switches the line off and keeps its settings, the width spin in
// millimetres, the colour button's handler, and the faces and list it draws.

#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/line_style_box.h"
#include "controls/up_down_spin.h"
#include "fills/line_info.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAbstractItemView>

using namespace controlstest;

namespace {

// Builds the box under test on the host and lets its change handler write to the fixture's log, so
// a test can tell a change by the user from one made in code.
class LineStyleBox : public TControlsTest {
protected:
    TLineStyleBox* MakeBox()
    {
        auto* box = new TLineStyleBox(Host());
        // The log names the sender by its object name, which is where the "Linie" in
        // "OnChanged(Linie)" comes from.
        box->setObjectName(QStringLiteral("Linie"));
        box->setGeometry(10, 10, 180, 25);
        box->OnChanged = Log.Notify(QStringLiteral("OnChanged"));
        box->show();
        Settle();
        return box;
    }

    // GetLineStyle fills a style the caller supplies. It starts out as zeros and switched off, so
    // the values the tests expect must come from the box.
    static TLineStyle Read(const TLineStyleBox* box)
    {
        TLineStyle style(0, 0, 0, false);
        box->GetLineStyle(style);
        return style;
    }

    // How many pixels of the closed face have the colour.
    static int CountFace(TLineStyleBox* box, QRgb colour)
    {
        // Counts exact matches only; pixels blended at the edge of a line are left out, which is
        // why the tests compare against loose bounds.
        const QImage face = box->ComboBox()->grab().toImage();
        int n = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                n += face.pixel(x, y) == colour;
        return n;
    }
};

TEST_F(LineStyleBox, NoLineDisablesTheControlsAndKeepsTheSettings)
{
    TLineStyleBox* box = MakeBox();
    EXPECT_EQ(box->ComboBox()->count(), 18);
    EXPECT_EQ(box->ComboBox()->currentIndex(), 0);
    // Row 0 is "(Keine)" and carries -1; the last row, 17, carries dash kind 16. An item's object
    // is the dash kind, not its row.
    EXPECT_EQ(box->ComboBox()->Items().GetObject(0), -1);
    EXPECT_EQ(box->ComboBox()->Items().GetObject(17), 16);
    EXPECT_EQ(box->Spin()->geometry(), QRect(0, 0, 13, 25));
    EXPECT_EQ(box->ColorButton()->geometry(), QRect(155, 0, 25, 25));
    // The three parts fill the width of 180 without a gap: 13 for the spin, 142 for the list, 25
    // for the button.
    EXPECT_EQ(box->ComboBox()->geometry(), QRect(13, 1, 142, 25));

    // The arguments are the colour as alpha, red, green and blue, the width in tenths of a
    // millimetre, the dash kind, and whether the line is on. The 15 is thus 1.5 mm.
    box->SetLineStyle(TLineStyle(0xFF0000FF, 15, 3, true));
    EXPECT_TRUE(Log.Entries().isEmpty()) << "setting the style fires nothing";
    EXPECT_EQ(box->ComboBox()->GetValue(), 3);
    EXPECT_TRUE(box->Spin()->isEnabled());
    EXPECT_TRUE(box->ColorButton()->isEnabled());

    box->ComboBox()->setFocus();
    Key(Qt::Key_Home); // "(Keine)"
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChanged(Linie)" }));
    EXPECT_FALSE(box->Spin()->isEnabled());
    EXPECT_FALSE(box->ColorButton()->isEnabled());
    // Only the on flag changes. The dash kind 3 must be remembered apart from the list, whose
    // current row now carries -1.
    EXPECT_EQ(Read(box), TLineStyle(0xFF0000FF, 15, 3, false)) << "colour, width and dash kept";

    Log.Clear();
    Key(Qt::Key_End);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChanged(Linie)" }));
    // End picks the last dash kind, which switches the line on again with the colour and width it
    // had before.
    EXPECT_EQ(Read(box), TLineStyle(0xFF0000FF, 15, 16, true));
    EXPECT_TRUE(box->Spin()->isEnabled());

    box->SetLineStyle(TLineStyle(0xFF00FF00, 20, 5, false));
    EXPECT_EQ(box->ComboBox()->currentIndex(), 0);
    EXPECT_FALSE(box->ColorButton()->isEnabled());
    // A style that arrives switched off shows "(Keine)", yet its dash kind 5 is still read back.
    EXPECT_EQ(Read(box), TLineStyle(0xFF00FF00, 20, 5, false));
}

TEST_F(LineStyleBox, WidthFollowsTheSpinInMillimetres)
{
    TLineStyleBox* box = MakeBox();
    box->SetLineStyle(TLineStyle(0xFF000000, 25, 0, true));
    // The spin works in millimetres and the style in tenths: 25 / 10 = 2.5. One step of 0.1 mm
    // therefore takes the width from 25 to 26.
    EXPECT_DOUBLE_EQ(box->Spin()->Position(), 2.5);
    EXPECT_EQ(box->WidthText(), "2,5 mm");
    EXPECT_TRUE(Log.Entries().isEmpty());

    box->Spin()->StepUp();
    EXPECT_FLOAT_EQ(Read(box).Width, 26);
    EXPECT_EQ(box->WidthText(), "2,6 mm");
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChanged(Linie)" }));

    Log.Clear();
    box->SetLineStyle(TLineStyle(0xFF000000, 50, 0, true));
    box->Spin()->StepUp(); // at the maximum of 5 mm
    EXPECT_FLOAT_EQ(Read(box).Width, 50);
    // A step that leaves the value at its limit is no change and must not be reported.
    EXPECT_TRUE(Log.Entries().isEmpty());
}

TEST_F(LineStyleBox, ColourButtonAsksTheOwner)
{
    TLineStyleBox* box = MakeBox();
    box->SetLineStyle(TLineStyle(0x80FF0000, 10, 0, true));
    Click(box->ColorButton());
    EXPECT_TRUE(Log.Entries().isEmpty()) << "no handler: nothing";

    box->OnBtnClick = [&](QObject* sender, uint32_t& color, uint8_t& alpha, bool& changed) {
        EXPECT_EQ(sender, box);
        // The handler gets the colour with red in the lowest byte and the alpha apart, so
        // 0x80FF0000 arrives as 0x0000FF and 0x80.
        EXPECT_EQ(color, 0x0000FFu) << "red as a toolkit colour";
        EXPECT_EQ(alpha, 0x80);
        EXPECT_FALSE(changed);
        color = 0xFF0000; // blue
        alpha = 0x40;
    };
    Click(box->ColorButton());
    // The handler works on copies: without its flag set, the blue and the alpha it wrote are
    // thrown away and nothing is reported.
    EXPECT_EQ(Read(box).Color, 0x80FF0000u) << "Changed left false";
    EXPECT_TRUE(Log.Entries().isEmpty());

    box->OnBtnClick = [](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        color = 0xFF0000;
        alpha = 0x40;
        changed = true;
    };
    Click(box->ColorButton());
    // The way back swaps the bytes again: the handler's 0xFF0000 becomes 0x0000FF, and the alpha
    // 0x40 goes in front.
    EXPECT_EQ(Read(box).Color, 0x400000FFu);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChanged(Linie)" }));
}

TEST_F(LineStyleBox, FaceShowsLightLinesOnBlackAndTheListItsDashes)
{
    TLineStyleBox* box = MakeBox();
    // Takes the focus off the box, since a focused face may be drawn in other colours and upset
    // the counts.
    Host()->setFocus();
    box->SetLineStyle(TLineStyle(0xFFC00000, 25, 0, true)); // dark red on white
    Settle();
    SaveGrab(box, QStringLiteral("line_style_box_dark"));
    EXPECT_GT(CountFace(box, qRgb(0xC0, 0, 0)), 40) << "the line";
    EXPECT_GT(CountFace(box, qRgb(255, 255, 255)), 200);
    // The ground is chosen against the line's brightness: white behind this dark red, black behind
    // the yellow below. A few stray black pixels are tolerated.
    EXPECT_LT(CountFace(box, qRgb(0, 0, 0)), 5);

    box->SetLineStyle(TLineStyle(0xFFFFFF00, 25, 2, true)); // yellow on black
    Settle();
    SaveGrab(box, QStringLiteral("line_style_box_light"));
    EXPECT_GT(CountFace(box, qRgb(255, 255, 0)), 20);
    EXPECT_GT(CountFace(box, qRgb(0, 0, 0)), 200);

    box->SetLineStyle(TLineStyle(0xFFFFFF00, 25, 2, false));
    Settle();
    SaveGrab(box, QStringLiteral("line_style_box_none"));
    // The same yellow style, only switched off: the face must not show a single pixel of the kept
    // colour.
    EXPECT_EQ(CountFace(box, qRgb(255, 255, 0)), 0) << "(Keine) on white";

    box->SetLineStyle(TLineStyle(0xFF000000, 10, 4, true));
    box->ComboBox()->showPopup();
    Settle();
    // The open list is only saved as a picture, with no check on its pixels. The view is grabbed
    // by itself because the popup is a window apart from the box.
    SaveGrab(box->ComboBox()->view(), QStringLiteral("line_style_list"));
    box->ComboBox()->hidePopup();
}

} // namespace
