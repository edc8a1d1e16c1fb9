// The colour dialog: its table, field and percent rules without widgets, and the dialog driven
// by keys and clicks through its two entry points.

#include "controls/color_dialog.h"

#include "base/colour_names.h"
#include "controls/accessibility.h"
#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/num_edit.h"
#include "controls/up_down.h"
#include "controls/zoom_track_bar.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAccessible>
#include <QImage>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>

#include <vector>

namespace {

using namespace colordlg;
using ColorDialogTest = controlstest::TControlsTest;

// Turns the usual RRGGBB notation into TColor by swapping red and blue: 0x123456 becomes 0x563412.
// Being constexpr, it serves in the case tables below as well.
constexpr TColor HexColor(uint32_t hex)
{
    return TColor((hex >> 16) & 0xFF) | (TColor((hex >> 8) & 0xFF) << 8) | (TColor(hex & 0xFF) << 16);
}

// The check is an EXPECT because ASSERT returns without a value and so cannot stand in a function
// that has a result.
TDlgColors* AsDialog(QWidget* modal)
{
    auto* dialog = qobject_cast<TDlgColors*>(modal);
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

// Clicks by table cell rather than by pixel, then lets the event loop run so that the dialog has
// followed before the caller looks at it.
void ClickCell(TDlgColors* dialog, TCell cell)
{
    QTest::mouseClick(dialog->DGColors, Qt::LeftButton, {}, TDlgColors::TableCellCentre(cell));
    controlstest::Settle();
}

QWidget* Grid(TDlgColors* dialog)
{
    return dialog->DGColors;
}

TEST(ColorDialogCore, TableHoldsEachColourOnceAndIsSearchedColumnByColumn)
{
    // The search can only be the inverse of TableColor if no colour occurs twice; a second cell of
    // the same colour would be found at the place of the first.
    QSet<TColor> seen;
    for (int column = 0; column < TableColumns; ++column)
        for (int row = 0; row < TableRows; ++row) {
            const TColor color = TableColor(column, row);
            EXPECT_FALSE(seen.contains(color)) << column << "," << row;
            seen.insert(color);
            EXPECT_EQ(FindTableColor(color), (TCell { column, row }));
        }
    // 13 columns (A to M) by 11 rows.
    EXPECT_EQ(seen.size(), 143);
    EXPECT_EQ(TableColor(2, 0), HexColor(0xFF0000));
    EXPECT_EQ(TableColor(2, 7), HexColor(0x00008B));
    EXPECT_EQ(TableColor(12, 10), HexColor(0xFFFFFF));
    // Column 13 lies just past M, and a cell outside the table answers clNone.
    EXPECT_EQ(TableColor(13, 0), clNone);
    EXPECT_FALSE(FindTableColor(HexColor(0x123456)).IsSelected());
    // Rows 0 to 9 carry their digit. The eleventh has no digit left and takes the minus sign,
    // which is also the key that picks it.
    EXPECT_EQ(RowLabel(10), u'-');
    EXPECT_EQ(ColumnLetter(12), u'M');
}

TEST(ColorDialogCore, GridGeometryAlternatesCellsAndGaps)
{
    struct Case {
        int Pixel;
        int Index;
    };
    // Cells of 15 pixels and gaps of 5 repeat every 20, so even indexes are cells and odd ones
    // gaps. Pixel 274 is the last of cell 26 (260 + 14), and anything beyond it or below 0 gives
    // -1.
    for (const Case& c : { Case { 0, 0 }, Case { 14, 0 }, Case { 15, 1 }, Case { 19, 1 }, Case { 20, 2 },
             Case { 274, 26 }, Case { 275, -1 }, Case { -1, -1 } })
        EXPECT_EQ(GridIndexAt(c.Pixel), c.Index) << c.Pixel;
    EXPECT_EQ(GridCellLeft(26), 260);
    // Grid cell 0 comes before the table's first column, so an even index i stands for i / 2 - 1:
    // 2 gives 0. Index 3 is a gap, and 24 would be row 11, one past the last.
    EXPECT_EQ(TableIndexOfGrid(2, TableColumns), 0);
    EXPECT_EQ(TableIndexOfGrid(3, TableColumns), -1);
    EXPECT_EQ(TableIndexOfGrid(24, TableRows), -1);
}

TEST(ColorDialogCore, FieldPixelsFollowHueSaturationAndValue)
{
    const QImage& field = HSVField();
    ASSERT_EQ(field.size(), QSize(256, 256));
    struct Case {
        int X, Y;
        QRgb Pixel;
    };
    for (const Case& c : { Case { 0, 0, qRgb(255, 255, 255) }, Case { 200, 0, qRgb(255, 255, 255) },
             Case { 0, 128, qRgb(255, 0, 0) }, Case { 85, 128, qRgb(0, 255, 0) },
             Case { 170, 128, qRgb(0, 0, 255) }, Case { 0, 255, qRgb(1, 0, 0) },
             Case { 0, 64, qRgb(255, 127, 127) } })
        EXPECT_EQ(field.pixel(c.X, c.Y), c.Pixel) << c.X << "," << c.Y;
    EXPECT_EQ(&field, &HSVField()) << "built once";
}

TEST(ColorDialogCore, InputsKeepTheColourOnTheFieldsSurface)
{
    TColorDialogState state;
    state.Open(HexColor(0x660000)); // hue 0, saturation 255, value 102
    // The field only has colours with full saturation or full value, so lowering one of the two
    // must lift the other to 255. Here the saturation is 255 already and stays.
    state.SetValue(40);
    EXPECT_EQ(state.V(), 40);
    state.SetSaturation(100);
    EXPECT_EQ(state.S(), 100);
    // The value rises from 40 to 255, since saturation 100 with value 40 has no place on the
    // field.
    EXPECT_EQ(state.V(), 255);
    // In the upper half the line is half the saturation: 100 / 2 = 50.
    EXPECT_EQ(state.FieldY(), 50);
    state.SetValue(40);
    EXPECT_EQ(state.S(), 255);
    EXPECT_EQ(state.FieldY(), 128 + 107);
    // The slider's marker follows the same line, 2 pixels further down.
    EXPECT_EQ(state.SliderMarkerY(), 130 + 107);
    // Full saturation and value stay as they are.
    state.SetValue(255);
    state.SetSaturation(255);
    EXPECT_EQ(state.V(), 255);
    EXPECT_EQ(state.Color(), HexColor(0xFF0000));
    // The field clamps positions outside it.
    state.PickField(300, -5);
    // Clamped to (255, 0). The top line is white whatever the hue, yet the state keeps the hue
    // picked, which could not be recovered from the colour.
    EXPECT_EQ(state.H(), 255);
    EXPECT_EQ(state.Color(), HexColor(0xFFFFFF));
}

TEST(ColorDialogCore, OpeningShowsSpecialValuesAndFindsTheCell)
{
    struct Case {
        TColor In;
        TColor Shown;
        TCell Cell;
    };
    // clNoColor opens as white on M-, clNone as black on A-. For the system colour both
    // expectations are worked out through ColorToRGB, so the test does not depend on its actual
    // value. A colour missing from the table leaves no cell selected.
    for (const Case& c : { Case { clNoColor, HexColor(0xFFFFFF), { 12, 10 } }, Case { clNone, 0, { 0, 10 } },
             Case { clBtnFace, ColorToRGB(clBtnFace), FindTableColor(ColorToRGB(clBtnFace)) },
             Case { HexColor(0x123456), HexColor(0x123456), {} } }) {
        TColorDialogState state;
        state.Open(c.In);
        EXPECT_EQ(state.Color(), c.Shown) << std::hex << c.In;
        EXPECT_EQ(state.Selected(), c.Cell) << std::hex << c.In;
    }
}

TEST(ColorDialogCore, KeysMoveTheSelectionWithinTheTable)
{
    TColorDialogState state;
    state.Open(HexColor(0x123456));
    // With nothing selected, a letter takes row 0 of its column: C0, red.
    EXPECT_TRUE(state.TableChar(u'c'));
    EXPECT_EQ(state.Color(), HexColor(0xFF0000));
    // A digit changes the row and keeps the column, so this goes from C0 to C7.
    EXPECT_TRUE(state.TableChar(u'7'));
    EXPECT_EQ(state.Color(), HexColor(0x00008B));
    EXPECT_TRUE(state.TableChar(u'-'));
    EXPECT_EQ(state.Selected(), (TCell { 2, 10 }));
    // The table ends at M, so n and x are not taken and the answer is false.
    EXPECT_FALSE(state.TableChar(u'n'));
    EXPECT_FALSE(state.TableChar(u'x'));

    // Arrows: no move at the edges, but always handled; from no selection to the first cell.
    struct Case {
        TCell From;
        int Key;
        TCell To;
    };
    for (const Case& c : { Case { { 0, 0 }, Qt::Key_Left, { 0, 0 } }, Case { { 0, 0 }, Qt::Key_Up, { 0, 0 } },
             Case { { 12, 10 }, Qt::Key_Right, { 12, 10 } }, Case { { 12, 10 }, Qt::Key_Down, { 12, 10 } },
             Case { { 5, 5 }, Qt::Key_Left, { 4, 5 } }, Case { { 5, 5 }, Qt::Key_Down, { 5, 6 } },
             Case { {}, Qt::Key_Right, { 0, 0 } }, Case { {}, Qt::Key_Down, { 0, 0 } } }) {
        TColorDialogState moving;
        // The start cell is set through its colour, which works because each colour has just one
        // cell. For no selection a colour outside the table is opened.
        moving.Open(c.From.IsSelected() ? TableColor(c.From.Column, c.From.Row) : HexColor(0x123456));
        // True even where nothing moves, so that the caller treats the key as used up.
        EXPECT_TRUE(moving.TableArrow(c.Key));
        EXPECT_EQ(moving.Selected(), c.To) << c.From.Column << "," << c.From.Row << " key " << c.Key;
    }
    EXPECT_FALSE(state.TableArrow(Qt::Key_Home));
}

TEST(ColorDialogCore, AlphaInPercentRoundsHalvesToEven)
{
    struct Case {
        uint8_t Alpha;
        int Percent;
    };
    for (const Case& c :
        { Case { 255, 100 }, Case { 128, 50 }, Case { 0, 0 }, Case { 1, 0 }, Case { 3, 1 } }) {
        EXPECT_EQ(AlphaToPercent(c.Alpha), c.Percent) << int(c.Alpha);
    }
    // One step of alpha is about 0.39 percent, so rounding to a whole alpha shifts the percentage
    // by less than 0.2 and every whole percent survives the way there and back.
    for (int percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(AlphaToPercent(PercentToAlpha(percent)), percent);
    // The exact halves show the rule: 127.5 and 25.5 go up to the even neighbour, 76.5 goes down
    // to 76, where rounding halves up would give 77.
    EXPECT_EQ(PercentToAlpha(50), 128); // 127.5
    EXPECT_EQ(PercentToAlpha(10), 26); // 25.5
    EXPECT_EQ(PercentToAlpha(30), 76); // 76.5
}

TEST_F(ColorDialogTest, MarkerWithTransparentOfferedStaysTransparent)
{
    TColor color = clNoColor;
    // The action must be set before the dialog is executed: that call returns only once the dialog
    // has closed, and the fixture's timer runs the action meanwhile.
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        EXPECT_EQ(dialog->windowTitle(), "Farben");
        EXPECT_TRUE(dialog->CBTransparent->isVisible());
        EXPECT_TRUE(dialog->CBTransparent->Checked());
        // While transparent is checked there is no colour to mix, so the second page is hidden.
        EXPECT_FALSE(dialog->PageControl1->isTabVisible(1));
        EXPECT_EQ(dialog->TxtFarbe->Caption(), "Transparent");
        controlstest::SaveGrab(dialog, "color_dialog_transparent");
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(ExecuteColorDialog(color, true));
    EXPECT_EQ(color, clNoColor);
}

TEST_F(ColorDialogTest, MarkerWithoutTransparentIsWhite)
{
    TColor color = clNoColor;
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        EXPECT_FALSE(dialog->CBTransparent->isVisible());
        EXPECT_EQ(dialog->NBZusatz->currentIndex(), TDlgColors::zsNichts);
        EXPECT_TRUE(dialog->PageControl1->isTabVisible(1));
        EXPECT_EQ(dialog->TxtFarbe->Caption(), "Weiß");
        dialog->BtnOK->click();
    });
    // OK answers the white that was shown, so the caller's marker is replaced by a real colour.
    EXPECT_TRUE(ExecuteColorDialog(color, false));
    EXPECT_EQ(color, HexColor(0xFFFFFF));
}

TEST_F(ColorDialogTest, ClickingATableColourUnchecksTransparent)
{
    TColor color = clNoColor;
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        // Choosing a colour contradicts transparent: the click has to clear the check box and
        // bring the second page back.
        ClickCell(dialog, { 4, 4 }); // E4
        EXPECT_FALSE(dialog->CBTransparent->Checked());
        EXPECT_TRUE(dialog->PageControl1->isTabVisible(1));
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(ExecuteColorDialog(color, true));
    EXPECT_EQ(color, HexColor(0x228B22));
}

TEST_F(ColorDialogTest, OpensOnThePageThatShowsTheColour)
{
    TColor color = HexColor(0x123456);
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        // 0x123456 is not in the table, so the dialog starts on the page with the number inputs.
        EXPECT_FALSE(dialog->StandardPageActive());
        EXPECT_EQ(dialog->NUDColorR->Value(), 0x12);
        EXPECT_EQ(dialog->NUDColorB->Value(), 0x56);
        EXPECT_EQ(dialog->TxtFarbe->Caption(), "<Ohne Namen>");
        controlstest::SaveGrab(dialog, "color_dialog_erweitert");
        dialog->BtnCancel->click();
    });
    // Cancel answers false and leaves the caller's variable as it was.
    EXPECT_FALSE(ExecuteColorDialog(color, false));
    EXPECT_EQ(color, HexColor(0x123456));

    color = HexColor(0xFF0000);
    // Declared outside the action because the dialog's widgets are not looked at after it closes;
    // the pixels are checked on this copy.
    QImage grid;
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        EXPECT_TRUE(dialog->StandardPageActive());
        EXPECT_EQ(dialog->State().Selected(), (TCell { 2, 0 }));
        grid = Grid(dialog)->grab().toImage();
        controlstest::SaveGrab(dialog, "color_dialog_standard");
        dialog->BtnCancel->click();
    });
    EXPECT_FALSE(ExecuteColorDialog(color, false));
    // C0 framed black outside, white inside, red in the middle; B0 unframed.
    const QPoint c0 = TDlgColors::TableCellCentre({ 2, 0 });
    // A cell is 15 pixels wide with its centre 7 from the edge, so an offset of 7 hits the
    // outermost ring and 6 the one inside it.
    EXPECT_EQ(grid.pixel(c0 - QPoint(7, 7)), qRgb(0, 0, 0));
    EXPECT_EQ(grid.pixel(c0 - QPoint(6, 6)), qRgb(255, 255, 255));
    EXPECT_EQ(grid.pixel(c0), qRgb(255, 0, 0));
    const QPoint b0 = TDlgColors::TableCellCentre({ 1, 0 });
    // The same outermost pixel of the neighbour has the cell's own colour, dark red.
    EXPECT_EQ(grid.pixel(b0 - QPoint(7, 7)), qRgb(0x8B, 0, 0));
}

// What a reader is told while the table is walked: the events raised, with the interface's
// name and state at that moment.
struct TToldEvent {
    QAccessible::Event Type;
    QString Name;
    bool Selected;
    bool Focused;
};
// KeepToldEvent is a plain function and can capture nothing, so the record is static. It outlives
// a test and has to be cleared before listening.
std::vector<TToldEvent>& ToldEvents()
{
    static std::vector<TToldEvent> told;
    return told;
}
void KeepToldEvent(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus && event->type() != QAccessible::Selection)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    // Focus moving to a button or an input raises events too; only those of table cells are kept.
    if (!iface || iface->role() != QAccessible::Cell)
        return;
    // Name and state are copied at once, as a later step of the arrows changes what the interface
    // answers.
    ToldEvents().push_back({ event->type(), iface->text(QAccessible::Name), bool(iface->state().selected),
        bool(iface->state().focused) });
}

TEST_F(ColorDialogTest, TheTableShowsItsColoursToAReaderAndTellsEachStepOfTheArrows)
{
    TColor color = TableColor(2, 0);
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        // A failed ASSERT only leaves this action, not the test. The dialog then stays open until
        // the fixture's watch ends it with -1.
        ASSERT_TRUE(Grid(dialog)->hasFocus()) << "starts on the chosen colour";
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Grid(dialog));
        ASSERT_TRUE(table);
        EXPECT_EQ(table->role(), QAccessible::Table);
        ASSERT_EQ(table->childCount(), TableColumns * TableRows);
        QSet<QString> names;
        for (int i = 0; i < table->childCount(); ++i) {
            QAccessibleInterface* cell = table->child(i);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            // Child and index must be inverse to each other. The children run row by row, so i is
            // row * 13 + column.
            EXPECT_EQ(table->indexOfChild(cell), i);
            names.insert(cell->text(QAccessible::Name));
            const bool chosen = i == 2; // row 0, column C
            EXPECT_EQ(bool(cell->state().selected), chosen) << i;
            EXPECT_EQ(bool(cell->state().focused), chosen) << i;
            // Where the cell is drawn: a click there chooses it.
            EXPECT_EQ(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        }
        // A set drops duplicates, so the full size means that no two cells share a name.
        EXPECT_EQ(names.size(), TableColumns * TableRows) << "every colour by a name of its own";
        EXPECT_FALSE(names.contains(QString()));
        EXPECT_EQ(table->focusChild(), table->child(2));

        ToldEvents().clear();
        ListenAsReader(KeepToldEvent);
        QStringList heard;
        // From C0 the keys lead to D0, D1 and C1, which is the colour expected on OK.
        for (Qt::Key key : { Qt::Key_Right, Qt::Key_Down, Qt::Key_Left }) {
            controlstest::Key(key);
            heard.append(dialog->TxtFarbe->Caption()); // what the dialog shows beside
        }
        ListenAsReader(nullptr);
        QStringList focused;
        for (const TToldEvent& told : ToldEvents()) {
            EXPECT_TRUE(told.Selected) << told.Name.toStdString();
            // A step may raise a selection event as well as a focus event. Taking only the focus
            // ones gives a list to compare step by step with the captions.
            if (told.Type == QAccessible::Focus && told.Focused)
                focused.append(told.Name);
        }
        EXPECT_EQ(focused, heard);
        // value() gives an empty string when fewer than three names were told, so the check fails
        // instead of reading past the end.
        EXPECT_EQ(focused.value(2), ColorToDisplayName(TableColor(2, 1), false));
        // The buttons are one Tab away, and the table one Shift+Tab back.
        controlstest::Key(Qt::Key_Tab);
        EXPECT_TRUE(dialog->BtnOK->hasFocus());
        controlstest::Key(Qt::Key_Backtab);
        EXPECT_TRUE(Grid(dialog)->hasFocus());
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(ExecuteColorDialog(color, false));
    EXPECT_EQ(color, TableColor(2, 1));
}

TEST_F(ColorDialogTest, LettersAndDigitsPickTableCells)
{
    TColor color = HexColor(0x123456);
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        // The colour is not in the table, so the dialog opened on the other page and the table has
        // to be brought up before it can take keys.
        dialog->PageControl1->setCurrentIndex(0);
        Grid(dialog)->setFocus();
        controlstest::Type("c");
        EXPECT_EQ(dialog->State().Color(), HexColor(0xFF0000));
        controlstest::Type("7");
        EXPECT_EQ(dialog->State().Color(), HexColor(0x00008B));
        EXPECT_EQ(dialog->TxtFarbe->Caption(), ColorToDisplayName(HexColor(0x00008B), false));
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(ExecuteColorDialog(color, false));
    EXPECT_EQ(color, HexColor(0x00008B));
}

TEST_F(ColorDialogTest, ArrowsAreConsumedAtTheTableEdges)
{
    TColor color = TableColor(0, 0);
    uint8_t alpha = 255;
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        auto* slider = dialog->TBDeckung->TrackBar();
        // The focus is put on the slider on purpose: a slider uses arrows itself, so the test
        // shows that the dialog gets them first.
        slider->setFocus();
        controlstest::Settle();
        ASSERT_TRUE(slider->hasFocus());
        for (Qt::Key key : { Qt::Key_Left, Qt::Key_Up }) {
            controlstest::Key(key);
            EXPECT_EQ(dialog->State().Selected(), (TCell { 0, 0 }));
        }
        controlstest::Key(Qt::Key_Right);
        controlstest::Key(Qt::Key_Down);
        // Right and Down from A0 give B1, although the table never had the focus here.
        EXPECT_EQ(dialog->State().Selected(), (TCell { 1, 1 }));
        EXPECT_EQ(dialog->TBDeckung->Position(), 100) << "the slider saw no arrow";
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(ExecuteColorOpacityDialog(color, alpha));
    EXPECT_EQ(color, TableColor(1, 1));
    EXPECT_EQ(alpha, 255);
}

TEST_F(ColorDialogTest, FieldSliderAndInputsSetTheColour)
{
    TColor color = HexColor(0x123456);
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        auto* field = dialog->PBFarbraum;
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(85, 128));
        EXPECT_EQ(dialog->State().Color(), HexColor(0x00FF00));
        EXPECT_EQ(dialog->NUDColorG->Value(), 255);
        EXPECT_EQ(dialog->NUDColorH->Value(), 85);
        const QImage shown = field->grab().toImage();
        EXPECT_EQ(shown.pixel(85 - 5, 128), qRgb(0, 0, 0)) << "crosshair";
        // A point far from the crosshair still shows the plain field.
        EXPECT_EQ(shown.pixel(40, 40), HSVField().pixel(40, 40));

        // Saturation 100 typed at value 40 lifts value to 255.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(0, 235)); // value 215
        auto* v = dialog->NUDColorV->Edit();
        v->setFocus();
        v->selectAll();
        controlstest::Type("40");
        auto* s = dialog->NUDColorS->Edit();
        // Leaving the input is what hands the typed 40 to the state, so the value is checked only
        // after the focus has moved on. The same goes for the saturation below.
        s->setFocus();
        controlstest::Settle();
        EXPECT_EQ(dialog->State().V(), 40);
        s->selectAll();
        controlstest::Type("100");
        dialog->NUDColorR->Edit()->setFocus();
        controlstest::Settle();
        EXPECT_EQ(dialog->State().S(), 100);
        EXPECT_EQ(dialog->NUDColorV->Value(), 255);

        auto* slider = dialog->PBSlider;
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(10, 2 + 128)); // line 128
        EXPECT_EQ(dialog->State().Color(), HexColor(0xFF0000));
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(ExecuteColorDialog(color, false));
    EXPECT_EQ(color, HexColor(0xFF0000));
}

// A number typed into a colour input is taken on OK, or keeps the dialog open when it lies
// outside the range; it is never pulled to the bound behind the user's back.
TEST_F(ColorDialogTest, OkChecksAndTakesTheTypedNumber)
{
    for (const bool byMouse : { true, false }) {
        SCOPED_TRACE(byMouse ? "a click on OK" : "Return");
        controlstest::TMessageAnswerer messages;
        TColor color = HexColor(0x123456);
        WhenModalShown([&](QWidget* modal) {
            TDlgColors* dialog = AsDialog(modal);
            // Without this the answerer would take the dialog itself for a message and end it.
            messages.Under = dialog;
            dialog->NUDColorR->Edit()->setFocus();
            controlstest::Settle();
            dialog->NUDColorR->Edit()->selectAll();
            controlstest::Type("300");
            if (byMouse) {
                // Press and release are sent apart, so that whatever the press sets off, such as
                // the focus leaving the input, has run before the release arrives.
                QTest::mousePress(dialog->BtnOK, Qt::LeftButton);
                controlstest::Settle();
                QTest::mouseRelease(dialog->BtnOK, Qt::LeftButton);
            } else {
                controlstest::Key(Qt::Key_Return);
            }
            controlstest::Settle(10);
            EXPECT_TRUE(dialog->isVisible());
            // Exactly one message: leaving the input and pressing OK must not both complain about
            // the same number.
            EXPECT_EQ(messages.Titles, QStringList { "Fehlerhafter Wert!" });
            EXPECT_EQ(dialog->NUDColorR->Edit()->text(), "300");
            EXPECT_EQ(dialog->State().R(), 0x12) << "the colour did not take a pulled-in 255";
            dialog->BtnCancel->click();
        });
        EXPECT_FALSE(ExecuteColorDialog(color, false));
        EXPECT_EQ(color, HexColor(0x123456));
    }

    TColor color = HexColor(0x123456);
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        dialog->NUDColorR->Edit()->setFocus();
        controlstest::Settle();
        dialog->NUDColorR->Edit()->selectAll();
        controlstest::Type("200");
        // Return has to do both here, take the 200 (0xC8) and close the dialog, as nothing clicks
        // OK.
        controlstest::Key(Qt::Key_Return);
    });
    EXPECT_TRUE(ExecuteColorDialog(color, false));
    EXPECT_EQ(color, HexColor(0xC83456)) << "the value confirmed with Return is the colour answered";
}

TEST_F(ColorDialogTest, DoubleClickOnACellIsOK)
{
    TColor color = HexColor(0x123456);
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        dialog->PageControl1->setCurrentIndex(0);
        controlstest::Settle();
        // Nothing else closes the dialog, so if the double click did not, the fixture's watch
        // would end it and the test would fail.
        QTest::mouseDClick(Grid(dialog), Qt::LeftButton, {}, TDlgColors::TableCellCentre({ 7, 7 }));
    });
    EXPECT_TRUE(ExecuteColorDialog(color, false));
    EXPECT_EQ(color, HexColor(0x0000FF));
}

TEST_F(ColorDialogTest, OpacityGoesThroughPercentAndBack)
{
    for (const uint8_t start : { uint8_t(255), uint8_t(128), uint8_t(0) }) {
        TColor color = HexColor(0xFF0000);
        uint8_t alpha = start;
        // No percentage is -1, so the comparison below fails if the action never ran.
        int shown = -1;
        WhenModalShown([&](QWidget* modal) {
            TDlgColors* dialog = AsDialog(modal);
            EXPECT_TRUE(dialog->TBDeckung->isVisible());
            shown = dialog->TBDeckung->Position();
            if (start == 128)
                controlstest::SaveGrab(dialog, "color_dialog_deckung");
            dialog->BtnOK->click();
        });
        EXPECT_TRUE(ExecuteColorOpacityDialog(color, alpha));
        EXPECT_EQ(shown, AlphaToPercent(start));
        // These three alphas survive the way through percent, as 128 gives 50 and 50 gives 128
        // again. Not all do: 77 gives 30, and 30 gives 76.
        EXPECT_EQ(alpha, start);
        EXPECT_EQ(color, HexColor(0xFF0000));
    }

    TColor color = HexColor(0xFF0000);
    uint8_t alpha = 255;
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        dialog->TBDeckung->SetPosition(50);
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(ExecuteColorOpacityDialog(color, alpha));
    EXPECT_EQ(alpha, 128);
}

TEST_F(ColorDialogTest, CancelChangesNothing)
{
    TColor color = HexColor(0x808000);
    // An alpha that whole percents cannot hit, so writing back even the percentage first shown
    // would be noticed.
    uint8_t alpha = 77;
    WhenModalShown([&](QWidget* modal) {
        TDlgColors* dialog = AsDialog(modal);
        // Colour and opacity are both changed before Escape, so the test covers undone choices and
        // not just an untouched dialog.
        ClickCell(dialog, { 0, 0 });
        dialog->TBDeckung->SetPosition(10);
        controlstest::Key(Qt::Key_Escape);
    });
    EXPECT_FALSE(ExecuteColorOpacityDialog(color, alpha));
    EXPECT_EQ(color, HexColor(0x808000));
    EXPECT_EQ(alpha, 77);
}

} // namespace
