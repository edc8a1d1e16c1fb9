// The blend picker: layout, the one OnChange of the load routines, round trips through the blend
// info and the old blend record, the colour boxes' handlers, the list and its previews.

#include "controls/blend_picker.h"

#include "controls/image_buttons.h"
#include "blends/hatch_blend_info.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>

namespace {

using BlendPickerTest = controlstest::TControlsTest;

// The host owns the picker as its parent, and the object name set here is the one the log later
// prints, as in "OnChange(Blend)". Settle lets the show take effect before a test reads geometry.
TColorBlend* MakePicker(QWidget* host)
{
    auto* picker = new TColorBlend(host);
    picker->setObjectName(QStringLiteral("Blend"));
    picker->move(10, 10);
    picker->show();
    controlstest::Settle();
    return picker;
}

TEST_F(BlendPickerTest, DefaultsAndLayout)
{
    TColorBlend* picker = MakePicker(Host());
    EXPECT_EQ(picker->size(), QSize(241, 33));
    EXPECT_EQ(picker->Color1(), TColor(0xFFFF00));
    EXPECT_EQ(picker->Color2(), TColor(0xFF0000));
    EXPECT_EQ(picker->ColorBox1()->InnerColor(), TColor(0xFFFF00));
    EXPECT_EQ(picker->BlendFill(), bfColor1);
    // Three parts of 75 pixels with a gap of 4 before, between and after them make up the width: 3
    // * 75 + 4 * 4 = 241.
    EXPECT_EQ(picker->ColorBox1()->geometry(), QRect(4, 4, 75, 25));
    EXPECT_EQ(picker->BlendList()->geometry(), QRect(83, 4, 75, 25));
    EXPECT_EQ(picker->ColorBox2()->geometry(), QRect(162, 4, 75, 25));

    // Only the width follows the resize; the height stays at 33. The colour boxes keep their width
    // and the list takes the rest: 300 - 2 * 75 - 4 * 4 = 134.
    picker->resize(300, 60);
    EXPECT_EQ(picker->height(), 33);
    EXPECT_EQ(picker->BlendList()->geometry(), QRect(83, 4, 134, 25));
    EXPECT_EQ(picker->ColorBox2()->x(), 221);
    picker->SetBtnWidths(60);
    EXPECT_EQ(picker->BlendList()->geometry(), QRect(68, 4, 164, 25));
    EXPECT_EQ(picker->ColorBox2()->geometry(), QRect(236, 4, 60, 25));

    // The list in display order, each entry carrying its kind.
    const TMyComboBoxStrings& items = picker->BlendList()->Items();
    ASSERT_EQ(items.Count(), BlendKindCount);
    EXPECT_EQ(picker->BlendList()->ItemIndex(), 0);
    EXPECT_EQ(items.Get(3), "vertikal (umgekehrt)");
    // Row and kind are different numbers: row 3 carries kind 25, so a row must be translated
    // through its object.
    EXPECT_EQ(items.GetObject(3), 25);
    EXPECT_EQ(items.Get(11), " diag. \\ nach innen");
    EXPECT_EQ(items.GetObject(30), 24);
}

TEST_F(BlendPickerTest, LoadingFiresOneChangeAndRoundTrips)
{
    TColorBlend* picker = MakePicker(Host());
    picker->OnChange = Log.Notify("OnChange");
    const TBlendInfo info(bfConic, 0x80112233, 0x40445566);
    picker->LoadFromBlendInfo(info);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Blend)" }));
    // The blend info holds ARGB and the picker a TColor with red in the lowest byte, so 0x80112233
    // splits into alpha 0x80 and colour 0x332211.
    EXPECT_EQ(picker->Color1(), TColor(0x332211));
    EXPECT_EQ(picker->Alpha1(), 0x80);
    EXPECT_EQ(picker->ColorBox2()->GetARGB(), 0x40445566u);
    EXPECT_EQ(picker->BlendList()->GetValue(), bfConic);
    TBlendInfo saved;
    picker->SaveToBlendInfo(saved);
    EXPECT_EQ(saved, info);

    Log.Clear();
    TOldBlendSettings record;
    record.Color1 = 0x0000FF;
    record.Alpha1 = 200;
    record.Color2 = 0x00FF00;
    record.Alpha2 = 255;
    record.Kind = bfDiagBackw;
    record.Valid = false;
    picker->LoadFromBlendColors(record);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Blend)" }));
    // Valid = false in the record arrives as a disabled picker, and the state reaches the box's
    // button and the list. GetBlendColors has to turn it back into Valid for the comparison below
    // to hold.
    EXPECT_FALSE(picker->Enabled());
    EXPECT_FALSE(picker->ColorBox1()->Button()->isEnabled());
    EXPECT_FALSE(picker->BlendList()->isEnabled());
    TOldBlendSettings back;
    picker->GetBlendColors(back);
    EXPECT_EQ(back, record);

    // Setters outside loading each report their change; an unchanged value reports nothing.
    Log.Clear();
    // The record already set Color1 to 0x0000FF, so this call is silent. The alpha (255 to 17) and
    // bfVert report once each; 99 is dropped and bfVert stays.
    picker->SetColor1(0x0000FF);
    picker->SetAlpha2(17);
    picker->SetBlendFill(bfVert);
    picker->SetBlendFill(99);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Blend)", "OnChange(Blend)" }));
    EXPECT_EQ(picker->BlendFill(), bfVert);
}

TEST_F(BlendPickerTest, ColourBoxHandlersAndListChoice)
{
    TColorBlend* picker = MakePicker(Host());
    picker->OnChange = Log.Notify("OnChange");
    bool report = false;
    picker->OnColorBox2Click = [&](QObject* sender, uint32_t& color, uint8_t& alpha, bool& changed) {
        Log.Add(QStringLiteral("OnColorBox2Click(%1, %2, %3)")
                    .arg(controlstest::TEventLog::NameOf(sender))
                    .arg(color, 6, 16, QChar(u'0'))
                    .arg(alpha));
        color = 0x0000FF;
        alpha = 128;
        // The handler writes new values in both runs, and only this flag decides whether the
        // picker takes them. After the first run the colour is still 0xFF0000, so the second log
        // entry shows the old values again.
        changed = report;
    };
    picker->ColorBox2()->Execute();
    EXPECT_EQ(picker->Color2(), TColor(0xFF0000));
    report = true;
    picker->ColorBox2()->Execute();
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnColorBox2Click(Blend, ff0000, 255)", "OnColorBox2Click(Blend, ff0000, 255)",
            "OnChange(Blend)" }));
    EXPECT_EQ(picker->Color2(), TColor(0x0000FF));
    EXPECT_EQ(picker->Alpha2(), 128);
    // TColor 0x0000FF is red, which ARGB keeps in its second-highest byte; alpha 128 becomes the
    // 0x80 in front.
    EXPECT_EQ(picker->ColorBox2()->GetARGB(), 0x80FF0000u);

    // Choosing an entry in the opened list.
    Log.Clear();
    TDataComboBox* list = picker->BlendList();
    list->showPopup();
    controlstest::Settle();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible());
    // visualRect answers in viewport coordinates, so the click below goes to the viewport and not
    // to the view itself.
    const QRect entry = view->visualRect(view->model()->index(22, 0)); // "Kreis"
    EXPECT_EQ(entry.height(), TColorBlend::ItemHeight);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
    controlstest::Settle();
    EXPECT_EQ(picker->BlendFill(), bfCircular);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Blend)" }));
}

TEST_F(BlendPickerTest, PreviewsPaintTheBlendUnderItsName)
{
    TColorBlend* picker = MakePicker(Host());
    picker->SetColor1(0x0000FF); // red
    picker->SetColor2(0xFF0000); // blue
    QImage item(134, TColorBlend::ItemHeight, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&](int index) {
        // Green holds neither red nor blue, so pixels that DrawBlendItem leaves out fail the
        // colour checks. The painter ends with the lambda, before the image is read.
        item.fill(Qt::green);
        QPainter painter(&item);
        picker->DrawBlendItem(painter, index, item.rect(), 0);
    };
    // "vertikal" runs from red at the top to blue at the bottom; the corners show no text.
    paint(2);
    EXPECT_GT(qRed(item.pixel(1, 0)), 200);
    EXPECT_GT(qBlue(item.pixel(1, item.height() - 1)), 200);
    EXPECT_LT(qRed(item.pixel(1, item.height() - 1)), 60);
    // "einfarbig 2": all blue, the name black on a white outline in the middle.
    paint(1);
    EXPECT_EQ(item.pixel(1, 1), qRgb(0, 0, 255));
    int black = 0, white = 0;
    for (int x = 0; x < item.width(); ++x) {
        const QRgb p = item.pixel(x, item.height() / 2);
        // Each comparison adds 0 or 1; the tolerances leave room for smoothed glyph edges.
        black += qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
        white += qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 220;
    }
    EXPECT_GT(black, 3);
    EXPECT_GT(white, 3);
    // Translucent colours lie over the checker: two shades in a solid fill.
    picker->SetAlpha2(0);
    paint(1);
    // With alpha 0 the fill adds nothing and the bare checker remains; x = 1 and x = 12 fall into
    // squares of different shade.
    EXPECT_NE(item.pixel(1, 1), item.pixel(12, 1));

    picker->SetColor1(0xFFFF00);
    picker->SetAlpha2(255);
    picker->resize(300, 33);
    picker->BlendList()->showPopup();
    controlstest::Settle();
    // The opened list is a window of its own, so it is grabbed through the view's window, and only
    // while it is open.
    controlstest::SaveGrab(picker->BlendList()->view()->window(), "blend_picker_list");
    controlstest::SaveGrab(picker, "blend_picker");
    picker->BlendList()->hidePopup();
}

} // namespace
