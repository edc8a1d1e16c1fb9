// The pattern colours window: its place below the box, its three heights, the colour list
// (append, insert, delete down to two, the clamped current column after deleting the last,
// reordering by dragging a column), the kinds, and how it hides: on losing the activation, but
// not while its own colour dialog is open, and a click on the open box closes the box.
#include "dialogs/layout/fra_pattern_fill.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/expand_box.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "fills/pattern_element_fill.h"
#include "tests/dialogs/layout/fill_dialog_test_support.h"

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>

using namespace filltest;

namespace {

class PatternWindowTest : public TFillTest {
public:
    void SetUp() override
    {
        TFillTest::SetUp();
        Box = new TExpandBox(Host());
        Box->setGeometry(20, 20, 200, 25);
        Box->show();
        Box->OnOpen = [this](QObject*) {
            if (PatternFillWindowShown())
                return;
            PatternFillWindow().ShowFor(
                Box, &Fill, [this](QObject*) { ++Changes; }, ColorList, ExtCaption);
        };
        controlstest::Settle();
    }
    void TearDown() override
    {
        FreePatternFillWindow();
        TFillTest::TearDown();
    }

    TFraPatternFill* Open()
    {
        Box->Click();
        TFrmPatternFill& window = PatternFillWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        controlstest::Settle();
        return window.FraPatternFill1;
    }

    // Hides the window as a click elsewhere would and leaves the box closed.
    void CloseWindow()
    {
        PatternFillWindow().hide();
        controlstest::Settle();
        if (Box->IsOpen())
            Box->Click();
    }
    // Clicks a radio button on its indicator (wide buttons are not hit in their middle).
    static void ClickRadio(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        controlstest::Settle();
    }

    TExpandBox* Box = nullptr;
    TPatternFill Fill;
    bool ColorList = true;
    QString ExtCaption;
    int Changes = 0;
};

} // namespace

TEST(PatternWindowPlace, BelowTheBoxOrRightAlignedAtTheScreenEdge)
{
    const QRect screen(0, 0, 1280, 1024);
    struct TRow {
        QRect Box;
        QPoint Expected;
    };
    const TRow rows[] = {
        { QRect(100, 200, 200, 25), QPoint(100, 225) },
        { QRect(831, 10, 200, 25), QPoint(831, 35) }, // 831 + 449 = 1280 still fits
        { QRect(832, 10, 200, 25), QPoint(832 + 200 - 449, 35) },
        { QRect(1100, 900, 150, 25), QPoint(1100 + 150 - 449, 925) },
    };
    for (const TRow& row : rows)
        EXPECT_EQ(PatternWindowPosition(row.Box, 449, screen), row.Expected) << row.Box.x();
}

TEST_F(PatternWindowTest, OpensBelowTheBoxAndRightAlignedNearTheScreenEdge)
{
    Open();
    TFrmPatternFill& window = PatternFillWindow();
    EXPECT_EQ(window.pos(), Box->mapToGlobal(QPoint(0, Box->height())));
    CloseWindow();

    const QRect screen = Host()->screen()->geometry();
    Host()->move(screen.right() - Host()->width() + 1, 40);
    Box->move(Host()->width() - Box->width() - 10, 20);
    controlstest::Settle();
    Open();
    const QPoint boxRight = Box->mapToGlobal(QPoint(Box->width(), Box->height()));
    EXPECT_EQ(window.x() + window.width(), boxRight.x()) << "right-aligned with the box";
    EXPECT_EQ(window.y(), boxRight.y());
    EXPECT_LE(window.x() + window.width(), screen.right() + 1);
}

TEST_F(PatternWindowTest, HeightFollowsWhatIsOffered)
{
    struct TRow {
        bool List;
        const char* Ext;
        int Height;
        bool ExtShown;
    };
    const TRow rows[]
        = { { false, "", 136, false }, { true, "", 275, false }, { true, "Innere Farbe:", 306, true } };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Height);
        ColorList = row.List;
        ExtCaption = QString::fromUtf8(row.Ext);
        TFraPatternFill* frame = Open();
        TFrmPatternFill& window = PatternFillWindow();
        EXPECT_EQ(window.height(), row.Height);
        EXPECT_EQ(window.width(), TFrmPatternFill::ClientWidth);
        EXPECT_EQ(frame->RBMehrfarbig->isVisible(), row.List);
        EXPECT_EQ(frame->PnMehrfarbig->isVisible(), row.List);
        EXPECT_EQ(frame->PnExtColor->isVisible(), row.ExtShown);
        if (row.ExtShown) {
            EXPECT_EQ(frame->LbExtColor->text(), "Innere Farbe:");
        }
        controlstest::SaveGrab(&window, QStringLiteral("pattern_window_%1").arg(row.Height));
        CloseWindow();
    }
}

TEST_F(PatternWindowTest, ColourListKeepsTwoAndClampsTheCurrentColumn)
{
    Fill.Kind = pfkColorList;
    TFraPatternFill* frame = Open();
    EXPECT_TRUE(frame->PnMehrfarbig->Enabled());
    EXPECT_EQ(frame->DGColors->columnCount(), 2);
    EXPECT_FALSE(frame->BtnColorDelete->isEnabled()) << "two colours always remain";

    frame->ColorAppend(true, 0xFF00AA00);
    EXPECT_EQ(Fill.GetColors(), QList<ARGB>({ 0xFFBA55D3, 0xFFFFE4E1, 0xFF00AA00 }));
    EXPECT_EQ(frame->CurrentColumn(), 2);
    EXPECT_EQ(frame->DGColors->currentColumn(), 2);
    EXPECT_TRUE(frame->BtnColorDelete->isEnabled());
    EXPECT_EQ(Changes, 1);

    // Deleting the last column leaves the new last one current, and a pick reaches it.
    controlstest::Click(frame->BtnColorDelete);
    EXPECT_EQ(Fill.GetColorCount(), 2);
    EXPECT_EQ(frame->CurrentColumn(), 1);
    EXPECT_EQ(frame->CBCurrentColor->GetARGB(), 0xFFFFE4E1u);
    EXPECT_FALSE(frame->BtnColorDelete->isEnabled());
    frame->CBCurrentColor->SetARGB(0x80123456);
    frame->CBCurrentColor->OnChanged(frame->CBCurrentColor);
    EXPECT_EQ(Fill.GetColors(), QList<ARGB>({ 0xFFBA55D3, 0x80123456 }));
    EXPECT_EQ(Changes, 3);

    // Insert goes before the current column and becomes current.
    frame->SelectColumn(1);
    frame->ColorInsert(true, 0xFF0000FF);
    EXPECT_EQ(Fill.GetColors(), QList<ARGB>({ 0xFFBA55D3, 0xFF0000FF, 0x80123456 }));
    EXPECT_EQ(frame->CBCurrentColor->GetARGB(), 0xFF0000FFu);
    frame->ColorInsert(false, 0xFF00FF00);
    EXPECT_EQ(Fill.GetColorCount(), 3) << "a cancelled dialog adds nothing";
    EXPECT_EQ(Changes, 4);

    // The current swatch is framed in the highlight colour, the others in grey.
    const QImage swatches = frame->DGColors->viewport()->grab().toImage();
    auto frameColour = [&](int column) {
        const QRect cell = frame->DGColors->visualRect(frame->DGColors->model()->index(0, column));
        return QColor(swatches.pixel(cell.left(), cell.center().y()));
    };
    EXPECT_EQ(frameColour(1), frame->palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(frameColour(0), QColor(0xA0, 0xA0, 0xA0));
    controlstest::SaveGrab(&PatternFillWindow(), QStringLiteral("pattern_window_list"));
}

TEST_F(PatternWindowTest, DraggingAColumnMovesTheColour)
{
    Fill.Kind = pfkColorList;
    Fill.AddColor(0xFF0000FF);
    TFraPatternFill* frame = Open();
    QHeaderView* header = frame->DGColors->horizontalHeader();
    header->moveSection(0, 2); // what a drag ends in
    controlstest::Settle();
    EXPECT_EQ(Fill.GetColors(), QList<ARGB>({ 0xFFFFE4E1, 0xFF0000FF, 0xFFBA55D3 }));
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(frame->CurrentColumn(), 2) << "the moved colour stays current";
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(header->visualIndex(column), column) << "columns stay in place";
}

TEST_F(PatternWindowTest, KindsWriteIntoTheElementFill)
{
    Fill.Kind = pfkNone;
    TFraPatternFill* frame = Open();
    EXPECT_TRUE(frame->RBKeine->Checked());
    EXPECT_FALSE(frame->PnMehrfarbig->Enabled());
    ClickRadio(frame->RBMuster);
    EXPECT_EQ(Fill.Kind, pfkTexture);
    EXPECT_EQ(Fill.Texture, frame->MBMuster->GetTexture());
    EXPECT_TRUE(frame->MBMuster->Enabled());
    ClickRadio(frame->RBMehrfarbig);
    EXPECT_EQ(Fill.Kind, pfkColorList);
    EXPECT_TRUE(frame->PnMehrfarbig->Enabled());
    controlstest::Click(frame->CBRandom);
    EXPECT_TRUE(Fill.Random);
    EXPECT_EQ(Changes, 3);

    // Extra boxes prepared by the owner under the loading flag fire nothing.
    TFrmPatternFill& window = PatternFillWindow();
    window.SetLoading(true);
    window.ExtInfo1()->SetCaption(QStringLiteral("Jeder Kreis anders"));
    window.ExtInfo1()->SetChecked(true);
    window.ExtInfo1()->show();
    window.SetLoading(false);
    EXPECT_EQ(Changes, 3);
    controlstest::Click(window.ExtInfo1());
    EXPECT_EQ(Changes, 4);
}

TEST_F(PatternWindowTest, HidesOnDeactivationAndAClickOnTheOpenBoxClosesIt)
{
    Open();
    TFrmPatternFill& window = PatternFillWindow();
    ASSERT_TRUE(controlstest::WaitActive(&window));
    EXPECT_TRUE(Box->IsOpen());

    // The pointer over the box: the click that takes the activation away hides the window but
    // leaves the box open, and the click itself then closes the box.
    QCursor::setPos(Box->mapToGlobal(Box->rect().center()));
    ASSERT_TRUE(controlstest::WaitActive(Host()));
    controlstest::Settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(Box->IsOpen());
    Box->Click();
    EXPECT_FALSE(Box->IsOpen());
    EXPECT_FALSE(window.isVisible()) << "the closing click does not open it again";

    // Elsewhere: the box closes with the window.
    Open();
    ASSERT_TRUE(controlstest::WaitActive(&window));
    QCursor::setPos(Host()->mapToGlobal(QPoint(300, 400)));
    ASSERT_TRUE(controlstest::WaitActive(Host()));
    controlstest::Settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(Box->IsOpen());
}

TEST_F(PatternWindowTest, StaysWhileItsColourDialogIsOpen)
{
    Fill.Kind = pfkColorList;
    TFraPatternFill* frame = Open();
    ASSERT_TRUE(controlstest::WaitActive(&PatternFillWindow()));
    bool shownDuring = false;
    QTimer::singleShot(0, [&] {
        // Runs inside the dialog's loop, before the fixture's watcher answers it.
        shownDuring = PatternFillWindow().isVisible() && frame->ColorDialogOpen();
    });
    controlstest::Click(frame->BtnColorAppend); // the fixture's watcher ends the dialog
    EXPECT_EQ(Messages, QStringList({ "Farben" }));
    EXPECT_TRUE(shownDuring);
    EXPECT_TRUE(PatternFillWindow().isVisible());
}
