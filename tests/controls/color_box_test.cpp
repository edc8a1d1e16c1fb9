// The colour box: ARGB in and out, the swatch as painted (no colour, opacity text, transparent
// pattern), the button handler's changed flag and the fixed height.

#include "controls/color_box.h"

#include "controls/image_buttons.h"
#include "tests/controls/controls_test_fixture.h"

#include <QImage>

namespace {

using ColorBoxTest = controlstest::TControlsTest;

// Kinds go by brightness, not exact colour, because smoothed text edges blend with the fill: half
// white on red gives about (255, 128, 128), which counts as Other.
struct TInk {
    int White = 0;
    int Black = 0;
    int Other = 0;
};

// Counts the pixels of the swatch's middle (where the text goes) by kind, besides the fill.
TInk InkOf(const QImage& image, QRgb fill)
{
    TInk ink;
    // The margins keep the swatch's edge and the button out: in a box 120 wide with a 25 pixel
    // button, x runs from 6 to 88.
    for (int y = 6; y < image.height() - 6; ++y)
        for (int x = 6; x < image.width() - TOskColorBox::ButtonWidth - 6; ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == fill)
                continue;
            if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200)
                ++ink.White;
            else if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60)
                ++ink.Black;
            else
                ++ink.Other;
        }
    return ink;
}

// The host owns the box and deletes it with its other children. The height of 40 asked for here
// differs from the BoxHeight the first test expects, and the object name is what the event log
// prints as sender.
TOskColorBox* MakeBox(QWidget* host)
{
    auto* box = new TOskColorBox(host);
    box->setObjectName(QStringLiteral("Box"));
    box->setGeometry(10, 10, 120, 40);
    box->show();
    controlstest::Settle();
    return box;
}

TEST_F(ColorBoxTest, ARGBZeroIsNoColourAndShowsACross)
{
    TOskColorBox* box = MakeBox(Host());
    EXPECT_EQ(box->height(), TOskColorBox::BoxHeight);
    EXPECT_EQ(box->Button()->geometry(), QRect(95, 0, 25, 25));
    EXPECT_EQ(box->InnerColor(), clWhite);
    EXPECT_EQ(box->GetARGB(), 0xFFFFFFFFu);

    // TColor holds red in the low byte, ARGB holds blue there, so 0x102030 has to come out as
    // 0x302010.
    box->SetARGB(0x80102030);
    EXPECT_EQ(box->InnerAlpha(), 0x80);
    EXPECT_EQ(box->InnerColor(), TColor(0x302010));
    EXPECT_EQ(box->GetARGB(), 0x80102030u);

    // Zero is a value of its own, not transparent black: the alpha reads 255, yet GetARGB must
    // give 0 again and not 0xFF000000.
    box->SetARGB(0);
    EXPECT_EQ(box->InnerColor(), clNone);
    EXPECT_EQ(box->InnerAlpha(), 255);
    EXPECT_EQ(box->GetARGB(), 0u);
    const QImage image = box->grab().toImage();
    controlstest::SaveGrab(box, "color_box_none");
    // The swatch (4, 4, 87 x 17) crossed 2 px further in: the diagonals meet in the middle
    // and end in the corners; above the middle the empty swatch.
    const QRgb onCross = image.pixel(47, 12);
    EXPECT_NE(onCross, image.pixel(47, 7));
    for (const QPoint corner : { QPoint(6, 6), QPoint(88, 18), QPoint(6, 18), QPoint(88, 6) })
        EXPECT_EQ(image.pixel(corner), onCross) << corner.x() << "," << corner.y();
}

TEST_F(ColorBoxTest, OpacityTextContrastsWithTheColour)
{
    EXPECT_EQ(OpacityText(128), "50%");
    // 254 of 255 is 99.6 percent; the text drops the fraction, so it does not claim full opacity.
    EXPECT_EQ(OpacityText(254), "99%");
    EXPECT_EQ(OpacityText(0), "0%");

    TOskColorBox* box = MakeBox(Host());
    struct Case {
        TColor Color;
        uint8_t Alpha;
        bool WhiteText, BlackText;
    };
    // Red, yellow, then opaque red, where neither flag is set because no text is expected at all.
    for (const Case& c : { Case { 0x0000FF, 128, true, false }, Case { 0x00FFFF, 128, false, true },
             Case { 0x0000FF, 255, false, false } }) {
        box->SetInnerColor(c.Color);
        box->SetInnerAlpha(c.Alpha);
        const QImage image = box->grab().toImage();
        // A point inside the swatch but left of the centred text, so it shows the bare fill.
        const QRgb fill = image.pixel(8, 8);
        EXPECT_EQ(fill, qRgb(int(c.Color & 0xFF), int((c.Color >> 8) & 0xFF), int(c.Color >> 16)));
        const TInk ink = InkOf(image, fill);
        // Blending cannot confuse the two: white on red keeps red at 255, so it never counts as
        // black, and black on yellow keeps blue at 0, so it never counts as white.
        EXPECT_EQ(ink.White > 10, c.WhiteText) << std::hex << c.Color;
        EXPECT_EQ(ink.Black > 10, c.BlackText) << std::hex << c.Color;
        if (c.Color == 0x0000FF && c.Alpha == 128)
            controlstest::SaveGrab(box, "color_box_red_50");
    }
}

TEST_F(ColorBoxTest, TransparentMarkerShowsThePatternAndItsName)
{
    TOskColorBox* box = MakeBox(Host());
    box->SetInnerAlpha(100);
    box->SetInnerColor(clNoColor);
    const QImage image = box->grab().toImage();
    controlstest::SaveGrab(box, "color_box_transparent");
    const QImage& pattern = TransparentPattern();
    const QRgb light = pattern.pixel(0, 0);
    const QRgb dark = pattern.pixel(4, 0);
    // With equal colours the two counts below would say nothing about a pattern.
    ASSERT_NE(light, dark);
    int lightCount = 0, darkCount = 0;
    for (int x = 4; x < 90; ++x) {
        lightCount += image.pixel(x, 4) == light;
        darkCount += image.pixel(x, 4) == dark;
    }
    EXPECT_GT(lightCount, 20);
    EXPECT_GT(darkCount, 20);
    // White is left out of the sum, as near-white pixels of the pattern itself would be counted
    // there.
    EXPECT_GT(InkOf(image, light).Black + InkOf(image, light).Other, 20) << "the label";
}

TEST_F(ColorBoxTest, ButtonTakesTheHandlersColourOnlyWhenChanged)
{
    TOskColorBox* box = MakeBox(Host());
    // Opaque blue, which the handler receives as TColor ff0000 with alpha 255.
    box->SetARGB(0xFF0000FF);
    box->OnChanged = Log.Notify("OnChanged");
    bool report = false;
    box->OnBtnClick = [&](QObject* sender, uint32_t& color, uint8_t& alpha, bool& changed) {
        Log.Add(QStringLiteral("OnBtnClick(%1, %2, %3)")
                    .arg(controlstest::TEventLog::NameOf(sender))
                    .arg(color, 6, 16, QChar(u'0'))
                    .arg(alpha));
        // The handler writes its answer in both runs, so the first one proves that the box drops
        // it while changed stays false.
        color = 0x00FF00;
        alpha = 64;
        changed = report;
    };
    controlstest::Click(box->Button());
    EXPECT_EQ(box->GetARGB(), 0xFF0000FFu);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnBtnClick(Box, ff0000, 255)" }));

    Log.Clear();
    report = true;
    // Execute takes the same path as the click. The handler is again given ff0000, and OnChanged
    // follows only after it.
    box->Execute();
    EXPECT_EQ(box->InnerColor(), TColor(0x00FF00));
    EXPECT_EQ(box->InnerAlpha(), 64);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnBtnClick(Box, ff0000, 255)", "OnChanged(Box)" }));

    box->SetEnabled(false);
    EXPECT_FALSE(box->Button()->isEnabled());
    box->SetEnabled(true);
    EXPECT_TRUE(box->Button()->isEnabled());
}

} // namespace
