// The pattern pages of the fill dialog on their own, bound to working patterns: what each
// control stores, the bounds that move, the rows of the stripe lists and their buttons, the
// tartan band tabs, and what the pages ask of the pattern colours window.
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "controls/expand_box.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_pattern_fill.h"
#include "dialogs/layout/fuellung_page_core.h"
#include "dialogs/layout/fuellung_page_motifs.h"
#include "dialogs/layout/fuellung_page_stripes.h"
#include "dialogs/layout/fuellung_page_tiles.h"
#include "dialogs/layout/fuellung_page_weave.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_rays_stripes.h"
#include "fills/pattern_threads.h"
#include "fills/pattern_tile_shapes.h"
#include "fills/pattern_vichy_tartan.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/controls/controls_test_fixture.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"
#include "tests/fills/fills_test_support.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

using namespace controlstest;
using namespace dlgtest;
using namespace fuellung;

namespace {

// Lets the frames released after their own clicks go.
void FlushReleased()
{
    Settle();
    // Qt does not deliver deferred deletions from an ordinary round of event processing at the
    // same loop level, so they are sent explicitly. Settling first lets the click handlers finish
    // and post them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stands in for the pattern colours window: records what the pages ask and lets a test play
// a change made in the window.
class TFakePatternWindow : public TPatternFillWindowAccess {
public:
    // Holder is the Qt parent of the controls and frees them, so the raw pointers are not deleted
    // here. Both extra boxes start hidden, which lets a test prove that a page has brought one
    // into view.
    TFakePatternWindow()
    {
        Extra1 = new TMyCheckBox(&Holder);
        Extra2 = new TMyCheckBox(&Holder);
        Panel = new QWidget(&Holder);
        Colour = new TOskColorBox(Panel);
        Extra1->hide();
        Extra2->hide();
    }
    bool IsShown() const override { return Shown; }
    // Keeps the latest request and replaces the callback of the one before, so Change reaches
    // whoever opened the window last. Shown is left alone: the pages go on seeing a closed window
    // until a test sets the flag, and several boxes can be clicked in a row.
    void ShowFor(TExpandBox* box, TPatternFill* fill, std::function<void()> onChange, bool colourList,
        const QString& extraColour) override
    {
        Box = box;
        Fill = fill;
        OnChange = std::move(onChange);
        ColourList = colourList;
        ExtraColour = extraColour;
        ++Shows;
    }
    void SetLoading(bool loading) override { Loading = loading; }
    // Number 1 gives the first box, and any other number the second.
    TCustomCheckBox* ExtInfo(int number) override { return number == 1 ? Extra1 : Extra2; }
    TOskColorBox* ExtColor() override { return Colour; }
    QWidget* ExtColorPanel() override { return Panel; }

    // A change in the window, as its frame announces it.
    void Change()
    {
        // A page must have opened the window first, as calling an empty std::function throws. The
        // assertion leaves just this method, so the calling test carries on after a failure.
        ASSERT_TRUE(OnChange);
        OnChange();
    }

    // Never shown, so its children do not count as visible. Tests therefore ask isHidden, which
    // reports whether a control itself was hidden, whatever its parent's state.
    QWidget Holder;
    TMyCheckBox* Extra1;
    TMyCheckBox* Extra2;
    QWidget* Panel;
    TOskColorBox* Colour;
    bool Shown = false;
    bool Loading = false;
    // Counts the openings, since a repeated request for the same fill would leave the other fields
    // unchanged.
    int Shows = 0;
    TExpandBox* Box = nullptr;
    // Borrowed from the pattern under test. The tests compare its address to see that a box has
    // opened the right fill.
    TPatternFill* Fill = nullptr;
    std::function<void()> OnChange;
    bool ColourList = false;
    QString ExtraColour;
};

// Binds pages to patterns that the test itself holds. A page writes straight into the pattern it
// has loaded, so after typing into a control the test reads the pattern's fields without any step
// of applying.
class FuellungPagesTest : public TControlsTest {
protected:
    // Connects the page to the fake window and the change counter before the test loads a pattern,
    // so both are in place when the first control is used. Loading is left to the caller, because
    // each page class has a load method of its own.
    template <class TPage> TPage* Place(TPage* page)
    {
        page->PatternWindow = &Window;
        page->OnChange = [this](QObject*) { ++Changes; };
        Host()->resize(720, 380);
        page->resize(720, 380);
        page->show();
        Settle();
        return page;
    }
    static QString Shown(TCustomInput* input) { return input->Text(); }

    TFakePatternWindow Window;
    int Changes = 0;
};

// Renders a pattern to pixels, for tests that must show a visible effect and not just a stored
// value. The inner block ends the graphics object before the image is returned, so nothing is
// still drawing on it.
QImage Drawn(TPatternBasic& pattern, int size = 64)
{
    QImage canvas = fillstest::Canvas(size, size);
    {
        TGPGraphics graphics(&canvas);
        pattern.Draw(graphics, TGPRectF(0, 0, REAL(size), REAL(size)));
    }
    return canvas;
}

} // namespace

TEST(FuellungPageCoreTest, ConversionsAndRules)
{
    // Patterns hold lengths in tenths of a millimetre, while the inputs show millimetres: 2.5 mm
    // becomes 25.
    EXPECT_EQ(MmToTenths(2.5), 25.0f);
    EXPECT_EQ(MmToTenths(-0.25), -2.0f); // half to even
    // Round parts are stored as a radius but entered as a diameter. A radius of 100 tenths is 10
    // mm, so 20 mm across; the other way, 10 mm across gives a radius of 50 tenths.
    EXPECT_DOUBLE_EQ(RadiusToDiameterMm(100), 20.0);
    EXPECT_FLOAT_EQ(DiameterMmToRadius(10), 50.0f);
    // A centre is stored as a share from 0 to 1 but shown as an offset from the middle in percent:
    // -50 gives 0, 25 gives (25 + 50) / 100 = 0.75, and a stored 0.5 shows as 0.
    EXPECT_FLOAT_EQ(PercentToCentre(-50), 0.0f);
    EXPECT_FLOAT_EQ(PercentToCentre(25), 0.75f);
    EXPECT_DOUBLE_EQ(CentreToPercent(0.5f), 0.0);
    // A distance may go negative by as much as the radius of the centre part: 100 tenths allow -10
    // mm.
    EXPECT_DOUBLE_EQ(DistanceMinimumMm(100), -10.0);

    struct TRow {
        int Index, Count;
        TRowButtons Buttons;
    };
    // The flags stand for up, down and delete. The first row cannot go up, the last cannot go
    // down, and a sole row cannot be deleted.
    const TRow rows[] = {
        { 0, 1, { false, false, false } },
        { 0, 2, { false, true, true } },
        { 1, 2, { true, false, true } },
        { 1, 3, { true, true, true } },
    };
    for (const TRow& row : rows)
        EXPECT_EQ(RowButtons(row.Index, row.Count), row.Buttons) << row.Index << " of " << row.Count;

    // The first two values say which stripe tabs are visible, the third which one to select. Kind
    // 4 shows both, and -1 leaves the current tab as it is.
    EXPECT_EQ(VichyStripeTabs(0), (TVichyTabs { true, false, 0 }));
    EXPECT_EQ(VichyStripeTabs(3), (TVichyTabs { false, true, 1 }));
    EXPECT_EQ(VichyStripeTabs(4), (TVichyTabs { true, true, -1 }));
    // Looks up which weave button belongs to a stored style. A style without a button gives -1, so
    // no button is shown as pressed.
    EXPECT_EQ(WeaveButtonOf(21), 3);
    EXPECT_EQ(WeaveButtonOf(5), -1);
    // The first result is for the box "von innen heraus", the second for the inner colour. Both
    // need a colour list drawn inside the shape, and ticking that box switches the inner colour
    // off again.
    EXPECT_EQ(StarExtrasEnabling(pfkBlend, true, false), (TStarExtras { false, false }));
    EXPECT_EQ(StarExtrasEnabling(pfkColorList, true, false), (TStarExtras { true, true }));
    EXPECT_EQ(StarExtrasEnabling(pfkColorList, true, true), (TStarExtras { true, false }));
    EXPECT_EQ(StarExtrasEnabling(pfkColorList, false, false), (TStarExtras { false, false }));
}

TEST_F(FuellungPagesTest, FlowerCentreDiameterMovesThePetalDistanceBound)
{
    TPatternFlower flower;
    flower.SpacingX = 123;
    flower.SpacingY = 456;
    flower.CentreRadius = 100; // 20 mm across
    // Lies within the bound set by the radius: 100 tenths allow down to -10 mm, and this is -8 mm.
    flower.PetalGap = -80;
    auto* page = Place(new TFuellungPageFlower(Host()));
    page->LoadFlower(&flower);
    EXPECT_EQ(Shown(page->FIFlowerDeltaX), QStringLiteral("12,3"));
    EXPECT_EQ(Shown(page->FIFlowerDeltaY), QStringLiteral("45,6"));
    EXPECT_EQ(Shown(page->FIFlowerRadius), QStringLiteral("20,0"));
    EXPECT_DOUBLE_EQ(page->FIFlowerAbstand->Min(), -10.0);
    EXPECT_EQ(Shown(page->FIFlowerAbstand), QStringLiteral("-8,0"));

    // Halving the diameter to 10 mm gives a radius of 5 mm and so a bound of -5 mm. The distance
    // of -8 mm no longer fits and is raised to -5 mm, both in the input and in the pattern, where
    // it must arrive as -50. A bound moved in the input alone would leave the pattern with the old
    // value.
    Enter(page->FIFlowerRadius, QStringLiteral("10"));
    EXPECT_FLOAT_EQ(flower.CentreRadius, 50.0f);
    EXPECT_DOUBLE_EQ(page->FIFlowerAbstand->Min(), -5.0);
    EXPECT_EQ(Shown(page->FIFlowerAbstand), QStringLiteral("-5,0"));
    EXPECT_FLOAT_EQ(flower.PetalGap, -50.0f);
    EXPECT_GT(Changes, 0);

    Enter(page->FIFlowerDeltaY, QStringLiteral("7,5"));
    EXPECT_FLOAT_EQ(flower.SpacingY, 75.0f);
    // The two spacings are independent: typing the vertical one must not disturb the horizontal
    // one.
    EXPECT_FLOAT_EQ(flower.SpacingX, 123.0f);
    SaveGrab(page, QStringLiteral("fuellung_page_flower"));
}

TEST_F(FuellungPagesTest, FlowerPetalFillWindowCarriesEachPetalDifferent)
{
    TPatternFlower flower;
    auto* page = Place(new TFuellungPageFlower(Host()));
    page->LoadFlower(&flower);
    page->EBFlowerPental->Click();
    // The address is compared because the window has to edit the pattern's own fill, not a copy.
    // The assertion also guards the steps below, which need the callback handed over by this
    // opening.
    ASSERT_EQ(Window.Fill, &flower.PetalFill);
    EXPECT_TRUE(Window.ColourList);
    EXPECT_TRUE(Window.ExtraColour.isEmpty());
    EXPECT_EQ(Window.Extra1->Caption(), QStringLiteral("Jedes Blatt anders"));
    EXPECT_FALSE(Window.Extra1->isHidden());
    // Ticking the box stands for the user's click in the window; Change then announces it, and the
    // page carries the state of the box into the pattern.
    Window.Extra1->SetChecked(true);
    Window.Change();
    EXPECT_TRUE(flower.EachPetalDifferent);

    // While the window is shown, no box opens it again.
    Window.Shown = true;
    // The count is compared because Fill alone could not tell a refused opening from one that was
    // never asked for.
    const int shows = Window.Shows;
    page->EBFlowerCenter->Click();
    EXPECT_EQ(Window.Shows, shows);
}

TEST_F(FuellungPagesTest, RaysWidthFollowsLinesAndAutomaticLengthKeepsTheValue)
{
    TPatternRays rays;
    // One input serves two fields. As lines it shows LineWidth in millimetres, 10 tenths as 1,0;
    // otherwise it shows RayWidth in percent, 0.6 as 60,0. Both fields get distinct values here so
    // that a mix-up shows.
    rays.AsLines = true;
    rays.LineWidth = 10;
    rays.RayWidth = 0.6f;
    rays.AutoLength = false;
    rays.RayEnd = 1.5f;
    rays.CentreX = 0.25f;
    auto* page = Place(new TFuellungPageRays(Host()));
    page->LoadRays(&rays);
    EXPECT_EQ(page->LbRaysRayWidth->text(), QStringLiteral("Breite (mm):"));
    EXPECT_EQ(Shown(page->FIRaysRayWidth), QStringLiteral("1,0"));
    EXPECT_EQ(Shown(page->FIRaysCenterH), QStringLiteral("-25,0"));

    page->CBRaysAsLines->click();
    EXPECT_FALSE(rays.AsLines);
    EXPECT_EQ(page->LbRaysRayWidth->text(), QStringLiteral("Rel. Breite:"));
    EXPECT_EQ(Shown(page->FIRaysRayWidth), QStringLiteral("60,0"));
    Enter(page->FIRaysRayWidth, QStringLiteral("40"));
    EXPECT_FLOAT_EQ(rays.RayWidth, 0.4f);
    // The value typed as a percentage goes into RayWidth alone, so the line width is still there
    // if the user turns back to lines.
    EXPECT_FLOAT_EQ(rays.LineWidth, 10.0f);

    EXPECT_TRUE(page->FIRaysRayEnd->isEnabled());
    // Automatic length locks the input but keeps the stored 1.5, still shown as 150,0, so that
    // switching it off again brings the former length back.
    page->CBRaysAutoLen->click();
    EXPECT_TRUE(rays.AutoLength);
    EXPECT_FALSE(page->FIRaysRayEnd->isEnabled());
    EXPECT_FLOAT_EQ(rays.RayEnd, 1.5f);
    EXPECT_EQ(Shown(page->FIRaysRayEnd), QStringLiteral("150,0"));

    Enter(page->FIRaysCenterV, QStringLiteral("50"));
    EXPECT_FLOAT_EQ(rays.CentreY, 1.0f);

    // The centre disc's window offers no colour list; the rays' does.
    page->EBRaysInnerFill->Click();
    EXPECT_EQ(Window.Fill, &rays.CentreFill);
    EXPECT_FALSE(Window.ColourList);
    page->EBRaysRayFill->Click();
    EXPECT_EQ(Window.Fill, &rays.RayFill);
    EXPECT_TRUE(Window.ColourList);
    SaveGrab(page, QStringLiteral("fuellung_page_rays"));
}

TEST_F(FuellungPagesTest, StarExtrasNeedAColourListInsideTheShape)
{
    TPatternStar star;
    // A blend cannot use the extras, even though the pattern already asks for the gradient inside
    // the shape. The window therefore opens with the first box ticked and both extras disabled.
    star.StarFill.Kind = pfkBlend;
    star.GradientInside = true;
    star.CentreColor = 0x80102030;
    auto* page = Place(new TFuellungPageStar(Host()));
    page->LoadStar(&star);
    page->EBStarFill->Click();
    EXPECT_EQ(Window.ExtraColour, QStringLiteral("Innere Farbe:"));
    EXPECT_EQ(Window.Extra1->Caption(), QStringLiteral("innerhalb der Form"));
    EXPECT_TRUE(Window.Extra1->Checked());
    EXPECT_EQ(Window.Extra2->Caption(), QStringLiteral("von innen heraus"));
    EXPECT_EQ(Window.Colour->GetARGB(), 0x80102030u);
    EXPECT_FALSE(Window.Extra2->isEnabled());
    EXPECT_FALSE(Window.Panel->isEnabled());

    // The fill becomes a colour list in the window: both come alive at once.
    star.StarFill.Kind = pfkColorList;
    Window.Change();
    EXPECT_TRUE(Window.Extra2->isEnabled());
    EXPECT_TRUE(Window.Panel->isEnabled());
    // Working from the inside out makes the inner colour pointless, so its panel goes dead. The
    // colour set in the same step is stored all the same.
    Window.Extra2->SetChecked(true);
    Window.Colour->SetARGB(0xFF00FF00);
    Window.Change();
    EXPECT_TRUE(star.FromInside);
    EXPECT_EQ(star.CentreColor, 0xFF00FF00u);
    EXPECT_FALSE(Window.Panel->isEnabled());

    // Typed as a diameter in millimetres: 30 mm across is a radius of 15 mm, stored as 150 tenths.
    Enter(page->FIStarSize, QStringLiteral("30"));
    EXPECT_FLOAT_EQ(star.GetRadius(), 150.0f);
    Enter(page->IIStarCorners, QStringLiteral("9"));
    EXPECT_EQ(star.GetCorners(), 9);
}

TEST_F(FuellungPagesTest, CirclesInnerDiameterMovesTheOuterDistanceBound)
{
    TPatternCircles circles;
    // The radius of 100 tenths allows distances down to -10 mm, so the -9 mm below is still valid
    // at loading.
    circles.CentreRadius = 100;
    circles.CircleGap = -90;
    auto* page = Place(new TFuellungPageCircles(Host()));
    page->LoadCircles(&circles);
    EXPECT_EQ(Shown(page->FICirclesOuterDistance), QStringLiteral("-9,0"));
    // A diameter of 6 mm leaves a radius of 3 mm, so the bound rises to -3 mm and takes the
    // distance of -9 mm with it, stored as -30.
    Enter(page->FICirclesInnerRadius, QStringLiteral("6"));
    EXPECT_FLOAT_EQ(circles.CircleGap, -30.0f);
    page->EBCirclesOuter->Click();
    EXPECT_EQ(Window.Extra1->Caption(), QStringLiteral("Jeder Kreis anders"));
    SaveGrab(page, QStringLiteral("fuellung_page_circles"));
}

TEST_F(FuellungPagesTest, StripeRowsOfferTheButtonsOfTheirPlace)
{
    TPatternStripes stripes;
    ASSERT_EQ(stripes.GetStripeCount(), 1);
    auto* page = Place(new TFuellungPageStripes(Host()));
    page->LoadStripes(&stripes);
    struct TExpect {
        bool Up, Down, Delete;
    };
    // Compares each row with the flags for its place and with the stripe at the same index. Moving
    // buttons are hidden where they do not apply, whereas the delete button stays visible and is
    // disabled. A wrong row count ends the lambda before the rows are indexed.
    auto check = [&](const std::vector<TExpect>& expected) {
        ASSERT_EQ(page->Rows().size(), qsizetype(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            TFraFuellungStreifen* row = page->Rows()[qsizetype(i)];
            EXPECT_EQ(!row->BtnMoveUp->isHidden(), expected[i].Up);
            EXPECT_EQ(!row->BtnMoveDown->isHidden(), expected[i].Down);
            EXPECT_EQ(row->BtnDelete->isEnabled(), expected[i].Delete);
            EXPECT_EQ(row->Stripe(), stripes.GetStripe(int(i)));
        }
    };
    check({ { false, false, false } });
    page->BtnStripesAppend->click();
    Settle();
    EXPECT_EQ(stripes.GetStripeCount(), 2);
    // Appending also changes the row that was there before: it is no longer the last, so it gains
    // the button for moving down and may now be deleted.
    check({ { false, true, true }, { true, false, true } });
    EXPECT_EQ(page->Rows()[1]->objectName(), QStringLiteral("FraFuellungStreifen1"));
    SaveGrab(page, QStringLiteral("fuellung_page_stripes"));
}

TEST_F(FuellungPagesTest, DeletingTheMiddleStripeRebindsTheRowsAndReleasesTheLast)
{
    TPatternStripes stripes;
    stripes.GetStripe(0)->Width = 10;
    // Widths of 10, 20 and 30 make the stripes distinguishable, so the width shown in a row tells
    // which stripe it is bound to.
    for (float width : { 20.0f, 30.0f }) {
        auto stripe = std::make_unique<TPatternStripe>();
        stripe->Width = width;
        stripes.AddStripe(std::move(stripe));
    }
    TPatternStripe* first = stripes.GetStripe(0);
    TPatternStripe* third = stripes.GetStripe(2);
    auto* page = Place(new TFuellungPageStripes(Host()));
    page->LoadStripes(&stripes);
    // A QPointer turns null when its widget is destroyed, which lets the test see the release
    // without touching a freed row.
    QPointer<TFraFuellungStreifen> lastRow = page->Rows()[2];

    // The row whose button was pressed stays and takes over the third stripe; the surplus row at
    // the end is the one to go. Row 1 therefore shows 3,0, the 30 tenths of that stripe, and has
    // become the last row.
    Click(page->Rows()[1]->BtnDelete);
    ASSERT_EQ(stripes.GetStripeCount(), 2);
    ASSERT_EQ(page->Rows().size(), 2);
    EXPECT_EQ(page->Rows()[0]->Stripe(), first);
    EXPECT_EQ(page->Rows()[1]->Stripe(), third);
    EXPECT_EQ(Shown(page->Rows()[1]->FILineSize), QStringLiteral("3,0"));
    EXPECT_FALSE(page->Rows()[1]->BtnMoveUp->isHidden());
    EXPECT_TRUE(page->Rows()[1]->BtnMoveDown->isHidden());
    FlushReleased();
    EXPECT_TRUE(lastRow.isNull());

    // The last row's own button deletes its stripe: the row goes once its click is over.
    QPointer<TFraFuellungStreifen> pressed = page->Rows()[1];
    Click(pressed->BtnDelete);
    FlushReleased();
    EXPECT_TRUE(pressed.isNull());
    ASSERT_EQ(page->Rows().size(), 1);
    EXPECT_EQ(page->Rows()[0]->Stripe(), first);
    EXPECT_FALSE(page->Rows()[0]->BtnDelete->isEnabled());

    // Width and gap go into the row's own stripe.
    Enter(page->Rows()[0]->FILineGap, QStringLiteral("2,5"));
    EXPECT_FLOAT_EQ(first->Gap, 25.0f);
}

TEST_F(FuellungPagesTest, StripeDirectionButtonsSetTheAngle)
{
    TPatternStripes stripes;
    auto* page = Place(new TFuellungPageStripes(Host()));
    page->LoadStripes(&stripes);
    // The picture before the change proves that the angle reaches the drawing and not just the
    // field.
    const QImage before = Drawn(stripes);
    Click(page->BtnStripesP22);
    EXPECT_EQ(Shown(page->FIStripesAngle), QStringLiteral("22,5"));
    EXPECT_FLOAT_EQ(stripes.Angle, 22.5f);
    EXPECT_NE(Drawn(stripes), before);
    Click(page->BtnStripesN67);
    EXPECT_FLOAT_EQ(stripes.Angle, -67.5f);
}

TEST_F(FuellungPagesTest, ThreadsSpreadNeedsThicknessAndDeviation)
{
    TPatternThreads threads;
    // The box needs a thickness above 1 and a deviation above 0. Starting with both met lets the
    // steps below take away one condition at a time.
    threads.Thickness = 3;
    threads.Deviation = 10;
    auto* page = Place(new TFuellungPageThreads(Host()));
    page->LoadThreads(&threads);
    EXPECT_TRUE(page->CBThreadsZufall->isEnabled());
    Enter(page->IIThreadsDicke, QStringLiteral("1"));
    EXPECT_EQ(threads.Thickness, 1);
    EXPECT_FALSE(page->CBThreadsZufall->isEnabled());
    // Restores the thickness first, so that the deviation of 0 is the sole reason for the box to
    // go dead afterwards.
    Enter(page->IIThreadsDicke, QStringLiteral("2"));
    EXPECT_TRUE(page->CBThreadsZufall->isEnabled());
    Enter(page->IIThreadsAbweichung, QStringLiteral("0"));
    EXPECT_FALSE(page->CBThreadsZufall->isEnabled());

    page->RBThreadsGebogen->click();
    EXPECT_TRUE(threads.Curved);
    EXPECT_FALSE(page->PnThreadsGerade->Enabled());
    EXPECT_TRUE(page->PnThreadsGebogen->Enabled());
    SaveGrab(page, QStringLiteral("fuellung_page_threads"));
}

TEST_F(FuellungPagesTest, ThreadsRegenerateWithEveryPress)
{
    TPatternThreads threads;
    threads.TileSize = 64;
    threads.ThreadCount = 60;
    auto* page = Place(new TFuellungPageThreads(Host()));
    page->LoadThreads(&threads);
    // Builds the threads once with the size and count set above, so the first picture already
    // shows them and the press of the button is the one thing that changes between the pictures.
    threads.Rebuild();
    const QImage first = Drawn(threads);
    page->BtnThreadsUpdate->click();
    const QImage second = Drawn(threads);
    EXPECT_NE(first, second);
    page->BtnThreadsUpdate->click();
    EXPECT_NE(Drawn(threads), second);
    // Exactly one announcement per press. Loading the page and rebuilding the pattern directly add
    // nothing to the count.
    EXPECT_EQ(Changes, 2);
}

TEST_F(FuellungPagesTest, ThreadColoursAppendAndKeepOne)
{
    TPatternThreads threads;
    auto* page = Place(new TFuellungPageThreads(Host()));
    page->LoadThreads(&threads);
    EXPECT_FALSE(page->BtnThreadsColorDelete->isEnabled());
    // Has to be set up before the click, because the modal dialog holds the click until it is
    // closed.
    WhenModalShown([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    page->BtnThreadsColorAppend->Click();
    // The accepted colour joins the end of the list and becomes the current one, so the delete
    // button then acts on it. With two colours deleting is allowed; back at one it is locked
    // again.
    ASSERT_EQ(threads.GetColorCount(), 2);
    EXPECT_EQ(threads.GetColor(1), 0xFF000000u);
    EXPECT_EQ(page->ColorList().Current(), 1);
    EXPECT_TRUE(page->BtnThreadsColorDelete->isEnabled());
    page->BtnThreadsColorDelete->Click();
    EXPECT_EQ(threads.GetColorCount(), 1);
    EXPECT_FALSE(page->BtnThreadsColorDelete->isEnabled());
}

TEST_F(FuellungPagesTest, ParkettOffsetCaptionsTheRowBoxAtTheNextOpening)
{
    TPatternTileParkett parkett;
    auto* page = Place(new TFuellungTileParkett(Host()));
    page->LoadTileParkett(&parkett);
    page->EBTPaFuellungH1->Click();
    EXPECT_EQ(Window.Extra1->Caption(), QStringLiteral("Reihenweise"));
    for (TImgSpeedBtn* button : { page->BtnTPaVersatzOben, page->BtnTPaVersatzUnten }) {
        // Going back to no offset between the two buttons makes each start from the row-wise
        // state. Otherwise the second round would pass on what the first had left behind.
        Click(page->BtnTPaVersatzOhne);
        Click(button);
        EXPECT_FALSE(parkett.IsRowWise());
        // The caption is set when the window is opened, so a box has to be clicked again after the
        // offset has changed.
        page->EBTPaFuellungV2->Click();
        EXPECT_EQ(Window.Extra1->Caption(), QStringLiteral("Spaltenweise"));
    }
    // The loop ends with the lower offset button, which stores 3.
    EXPECT_EQ(parkett.GetOffset(), 3);
    Window.Extra1->SetChecked(true);
    Window.Change();
    // The box acts on the fill for which the window was opened last, here FillV2.
    EXPECT_TRUE(parkett.FillV2.Fixed);
    SaveGrab(page, QStringLiteral("fuellung_tile_parkett"));
}

TEST_F(FuellungPagesTest, RotateBoxFollowsTheVFillAtOnce)
{
    TPatternTileEllenbogen elbow;
    elbow.FillV.Kind = pfkColorList;
    auto* page = Place(new TFuellungTileEllenbogen(Host()));
    page->LoadTileEllenbogen(&elbow);
    EXPECT_FALSE(page->CBTElKippenV->isEnabled());
    // Opening the window for this fill hands over the callback through which the page learns of a
    // change of kind. Changing the field alone would leave the box as it was.
    page->EBTElFuellungV->Click();
    elbow.FillV.Kind = pfkHatch;
    Window.Change();
    EXPECT_TRUE(page->CBTElKippenV->isEnabled());
    page->CBTElKippenV->click();
    EXPECT_TRUE(elbow.FillV.Rotate90);
    // Turning back to a colour list must lock the box again, at once and without a new opening of
    // the window.
    elbow.FillV.Kind = pfkColorList;
    Window.Change();
    EXPECT_FALSE(page->CBTElKippenV->isEnabled());
    Click(page->BtnTElGespiegelt);
    EXPECT_TRUE(elbow.Mirrored);
    SaveGrab(page, QStringLiteral("fuellung_tile_ellenbogen"));
}

TEST_F(FuellungPagesTest, TilePagesStoreTheirValues)
{
    TPatternTileRechteck rect;
    auto* page = Place(new TFuellungTileRechteck(Host()));
    page->LoadTileRechteck(&rect);
    // The button checked next depends on the offset a new pattern starts with, so that is made
    // sure of first.
    ASSERT_EQ(rect.Offset, 1);
    EXPECT_TRUE(page->BtnTReVersatz25->Down());
    Click(page->BtnTReVersatz75);
    // Pressing one offset button releases the one before, so the pressed button always mirrors the
    // stored number.
    EXPECT_EQ(rect.Offset, 3);
    EXPECT_TRUE(page->BtnTReVersatz75->Down());
    EXPECT_FALSE(page->BtnTReVersatz25->Down());
    Enter(page->FITReKachelHoehe, QStringLiteral("12,5"));
    EXPECT_FLOAT_EQ(rect.TileHeight, 125.0f);
    Enter(page->FIFugenbreite, QStringLiteral("0,5"));
    EXPECT_FLOAT_EQ(rect.JointWidth, 5.0f);
    // The rotation buttons also write the angle into the input, so both ways of setting it stay in
    // step.
    Click(page->BtnDrehung[1]);
    EXPECT_FLOAT_EQ(rect.Angle, -45.0f);
    EXPECT_EQ(Shown(page->FIDrehung), QStringLiteral("-45,0"));
    SaveGrab(page, QStringLiteral("fuellung_tile_rechteck"));

    TPatternTileSechseck hexagon;
    auto* hexPage = Place(new TFuellungTileSechseck(Host()));
    hexPage->LoadTileSechseck(&hexagon);
    Click(hexPage->BtnTSeAufSpitze);
    EXPECT_TRUE(hexagon.OnPoint);
    SaveGrab(hexPage, QStringLiteral("fuellung_tile_sechseck"));

    TPatternTileAchteck octagon;
    auto* octPage = Place(new TFuellungTileAchteck(Host()));
    octPage->LoadTileAchteck(&octagon);
    Click(octPage->BtnTAcQuadrat);
    EXPECT_TRUE(octagon.SquaresUpright);
    SaveGrab(octPage, QStringLiteral("fuellung_tile_achteck"));

    TPatternTileRaute rhombus;
    auto* rhombusPage = Place(new TFuellungTileRaute(Host()));
    rhombusPage->LoadTileRaute(&rhombus);
    Enter(rhombusPage->FITRaRautenBreite, QStringLiteral("20"));
    EXPECT_FLOAT_EQ(rhombus.TileWidth, 200.0f);
    SaveGrab(rhombusPage, QStringLiteral("fuellung_tile_raute"));
}

TEST_F(FuellungPagesTest, GinghamKindShowsItsStripeTabs)
{
    TPatternVichy vichy;
    auto* page = Place(new TFuellungPageVichy(Host()));
    page->LoadVichy(&vichy);
    QTabWidget* tabs = page->PCVichyStripes;
    // A new pattern starts with a kind that uses stripes in both directions, so both tabs are
    // there.
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));

    Choose(page->CBVichyMuster, 1);
    EXPECT_EQ(vichy.Kind, 1);
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    // Hiding the current tab must move the selection to the one still visible.
    EXPECT_EQ(tabs->currentIndex(), 1);
    Choose(page->CBVichyMuster, 2);
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_EQ(tabs->currentIndex(), 0);
    Choose(page->CBVichyMuster, 4);
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    // Both tabs are back, and the selection stays on the tab chosen for the kind before.
    EXPECT_EQ(tabs->currentIndex(), 0);
    SaveGrab(page, QStringLiteral("fuellung_page_vichy"));
}

TEST_F(FuellungPagesTest, GinghamCommonInputsStoreTenths)
{
    TPatternVichy vichy;
    auto* page = Place(new TFuellungPageVichy(Host()));
    page->LoadVichy(&vichy);
    struct TInput {
        TFloatInput* Input;
        float* Field;
        int Tab;
    };
    // Pairs each input with its field and with the tab it sits on, 0 for H and 1 for V. A value
    // that went into the wrong one of the four fields would show at once.
    const TInput inputs[] = {
        { page->FIVichySameSizeH, &vichy.WidthH, 0 },
        { page->FIVichySameGapH, &vichy.GapH, 0 },
        { page->FIVichySameSizeV, &vichy.WidthV, 1 },
        { page->FIVichySameGapV, &vichy.GapV, 1 },
    };
    for (const TInput& input : inputs) {
        SCOPED_TRACE(input.Input->objectName().toStdString());
        page->PCVichyStripes->setCurrentIndex(input.Tab);
        Settle();
        // Relies on the input being a direct child of its check panel; the cast itself checks
        // nothing. Ticking the panel is what switches the common value on, as the four flags after
        // the loop confirm.
        auto* panel = static_cast<TOskCheckPanel*>(input.Input->parentWidget());
        panel->SetChecked(true);
        Enter(input.Input, QStringLiteral("2,5"));
        EXPECT_FLOAT_EQ(*input.Field, 25.0f);
    }
    EXPECT_TRUE(vichy.SameWidthH && vichy.SameGapH && vichy.SameWidthV && vichy.SameGapV);
    Click(page->BtnVichyWeave[2]);
    EXPECT_EQ(vichy.HatchStyle, 20);
}

TEST_F(FuellungPagesTest, AddedGinghamStripeCopiesTheLastAndAsksForItsColour)
{
    TPatternVichy vichy;
    // Gives the first stripe values unlike a new stripe's, so that the copy can be recognised.
    vichy.GetHStripe(0)->Color = 0xC0123456;
    vichy.GetHStripe(0)->Width = 35;
    auto* page = Place(new TFuellungPageVichy(Host()));
    page->LoadVichy(&vichy);
    bool asked = false;
    WhenModalShown([&asked](QWidget* dialog) {
        asked = true;
        // Rejecting the colour question keeps the new stripe with the copied colour; it does not
        // take the stripe back.
        static_cast<QDialog*>(dialog)->reject();
    });
    page->BtnVichyHAdd->click();
    EXPECT_TRUE(asked);
    ASSERT_EQ(vichy.GetHStripeCount(), 2);
    EXPECT_EQ(vichy.GetHStripe(1)->Color, 0xC0123456u);
    EXPECT_FLOAT_EQ(vichy.GetHStripe(1)->Width, 35.0f);
    ASSERT_EQ(page->RowsH().size(), 2);
    EXPECT_EQ(page->RowsH()[1]->CBFarbe->GetARGB(), 0xC0123456u);
    EXPECT_TRUE(page->RowsH()[0]->BtnDelete->isEnabled());
    // In these rows a moving button that does not apply is disabled, not hidden as in the rows of
    // the stripes page.
    EXPECT_FALSE(page->RowsH()[0]->BtnMoveUp->isEnabled());
    EXPECT_TRUE(page->RowsH()[0]->BtnMoveDown->isEnabled());
    EXPECT_EQ(page->RowsV().size(), 1);
    EXPECT_FALSE(page->RowsV()[0]->BtnDelete->isEnabled());
}

// A list from a file may hold thousands of stripes: rows are made as they scroll into view, and
// deleting or adding works on a list whose later rows are not made yet.
TEST_F(FuellungPagesTest, LongGinghamListMakesItsRowsAsTheyScrollIntoView)
{
    const int count = 400;
    TPatternVichy vichy;
    // Starts from the stripes a new pattern already has, so the list ends up with exactly 400.
    for (int i = vichy.GetHStripeCount(); i < count; ++i)
        vichy.AddHStripe(std::make_unique<TPatternWebStripe>());
    auto* page = Place(new TFuellungPageVichy(Host()));
    page->LoadVichy(&vichy);
    Settle();
    // Looks at the rows made so far, so it holds for a partly built list too: row i must show
    // stripe i, without gaps.
    auto boundInOrder = [&] {
        for (qsizetype i = 0; i < page->RowsH().size(); ++i)
            if (page->RowsH()[i]->Stripe() != vichy.GetHStripe(int(i)))
                return false;
        return true;
    };
    // How many rows are made at first depends on the height of the view, so the number is
    // remembered and not fixed; it just has to stay far below 400.
    const qsizetype first = page->RowsH().size();
    ASSERT_GT(first, 0);
    EXPECT_LT(first, 100);
    // The view is filled: its scroll bar has somewhere to go.
    QScrollBar* bar = page->SBVichyStripesH->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);

    // Deleting the first stripe rebinds the rows made; none goes while later items lack rows.
    TPatternWebStripe* second = vichy.GetHStripe(1);
    Click(page->RowsH()[0]->BtnDelete);
    FlushReleased();
    ASSERT_EQ(vichy.GetHStripeCount(), count - 1);
    EXPECT_EQ(page->RowsH().size(), first);
    EXPECT_EQ(page->RowsH()[0]->Stripe(), second);
    EXPECT_TRUE(boundInOrder());

    // Each trip to the end makes further rows, which lengthens the scroll range again, so the jump
    // is repeated. The limit on the rounds ends the loop if no more rows come, and the assertion
    // below then reports it.
    for (int round = 0; round < count && page->RowsH().size() < count - 1; ++round) {
        bar->setValue(bar->maximum());
        Settle();
    }
    ASSERT_EQ(page->RowsH().size(), count - 1);
    EXPECT_TRUE(boundInOrder());
    EXPECT_FALSE(page->RowsH().last()->BtnMoveDown->isEnabled());

    // Adding to a list opened again makes every row up to the new one.
    page->LoadVichy(&vichy);
    Settle();
    // Loading again drops back to a first batch of rows, which the next step needs in order to add
    // to a list that is not fully built.
    ASSERT_LT(page->RowsH().size(), count - 1);
    WhenModalShown([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    page->BtnVichyHAdd->click();
    ASSERT_EQ(vichy.GetHStripeCount(), count);
    ASSERT_EQ(page->RowsH().size(), count);
    EXPECT_TRUE(boundInOrder());
    // Row 398 belonged to the last of the 399 stripes. With one more behind it, it must be able to
    // move down.
    EXPECT_TRUE(page->RowsH()[count - 2]->BtnMoveDown->isEnabled());
}

// A file carries at most kMaxWeaveBandCount stripes per list and bands per tartan: the dialog
// adds none beyond, so that what it saves can be opened again.
TEST_F(FuellungPagesTest, ListsStopAtWhatAFileCarries)
{
    TPatternVichy vichy;
    for (int i = vichy.GetHStripeCount(); i < kMaxWeaveBandCount; ++i)
        vichy.AddHStripe(std::make_unique<TPatternWebStripe>());
    auto* page = Place(new TFuellungPageVichy(Host()));
    page->LoadVichy(&vichy);
    EXPECT_FALSE(page->BtnVichyHAdd->isEnabled());
    // The limit counts per list, so a full H list leaves the V list open.
    EXPECT_TRUE(page->BtnVichyAddV->isEnabled());
    Click(page->RowsH()[0]->BtnDelete);
    FlushReleased();
    EXPECT_TRUE(page->BtnVichyHAdd->isEnabled());

    TPatternTartan tartan;
    for (int i = tartan.GetBandCount(); i < kMaxWeaveBandCount; ++i)
        tartan.AddBand(std::make_unique<TPatternTartanBand>());
    auto* tartanPage = Place(new TFuellungPageTartan(Host()));
    tartanPage->LoadTartan(&tartan);
    QTabWidget* tabs = tartanPage->PCTartanBands;
    EXPECT_FALSE(tabs->isTabEnabled(tabs->count() - 1));
    // Deletes behind the page's back, so the pattern has to be loaded again before the tabs
    // follow.
    tartan.DeleteBand(0);
    tartanPage->LoadTartan(&tartan);
    EXPECT_TRUE(tabs->isTabEnabled(tabs->count() - 1));
    EXPECT_EQ(tartanPage->BandSheetCount(), kMaxWeaveBandCount - 1);
}

class TartanPageTest : public FuellungPagesTest {
protected:
    // Replaces the bands a new pattern comes with by three of widths 100, 200 and 300. The width
    // also goes into the colour, 100 giving 0xFF000064, so no two bands are alike and a test can
    // tell which one a frame shows.
    void SetUp() override
    {
        FuellungPagesTest::SetUp();
        Tartan.Bands.clear();
        for (float width : { 100.0f, 200.0f, 300.0f }) {
            auto band = std::make_unique<TPatternTartanBand>(0xFF000000u | uint32_t(width));
            band->Width = width;
            Tartan.AddBand(std::move(band));
        }
        Page = Place(new TFuellungPageTartan(Host()));
        Page->LoadTartan(&Tartan);
    }
    // The last caption is that of the tab for adding, so the list is one longer than the number of
    // bands.
    QStringList Tabs() const
    {
        QStringList captions;
        for (int i = 0; i < Page->PCTartanBands->count(); ++i)
            captions.append(Page->PCTartanBands->tabText(i));
        return captions;
    }
    // Must be called before the action that asks, as it answers the next modal dialog. Rejection
    // goes through reject, the path of a cancelled dialog, and other results through done.
    void AnswerNextQuestion(int result)
    {
        WhenModalShown([result](QWidget* widget) {
            auto* dialog = static_cast<QDialog*>(widget);
            if (result == QDialog::Rejected)
                dialog->reject();
            else
                dialog->done(result);
        });
    }

    TPatternTartan Tartan;
    TFuellungPageTartan* Page = nullptr;
};

TEST_F(TartanPageTest, DeletingTheSecondOfThreeBands)
{
    TPatternTartanBand* third = Tartan.GetBand(2);
    EXPECT_EQ(Tabs(), QStringList({ "Band 1", "Band 2", "Band 3", "Band hinzufügen" }));
    Page->PCTartanBands->setCurrentIndex(1);

    // Declining comes first and must leave bands and tabs as they were; the same button is then
    // pressed again and confirmed.
    AnswerNextQuestion(mrNo);
    Click(Page->BandFrame(1)->BtnDelete);
    Settle();
    EXPECT_EQ(Tartan.GetBandCount(), 3);
    EXPECT_EQ(Tabs().size(), 4);

    QPointer<TFraFuellungTartanBand> lastFrame = Page->BandFrame(2);
    AnswerNextQuestion(mrYes);
    Click(Page->BandFrame(1)->BtnDelete);
    FlushReleased();
    ASSERT_EQ(Tartan.GetBandCount(), 2);
    EXPECT_EQ(Tartan.GetBand(1), third);
    EXPECT_EQ(Tabs(), QStringList({ "Band 1", "Band 2", "Band hinzufügen" }));
    ASSERT_EQ(Page->BandSheetCount(), 2);
    // The second frame stays and is bound to the former third band, whose 300 tenths show as 30,0.
    // The frame at the end is the one released.
    EXPECT_EQ(Page->BandFrame(1)->Band(), third);
    EXPECT_EQ(Shown(Page->BandFrame(1)->FIBreite), QStringLiteral("30,0"));
    EXPECT_EQ(Page->PCTartanBands->currentIndex(), 1);
    EXPECT_TRUE(lastFrame.isNull());
    SaveGrab(Page, QStringLiteral("fuellung_page_tartan"));
}

TEST_F(TartanPageTest, DeletingTheLastBandFromItsOwnTab)
{
    Page->PCTartanBands->setCurrentIndex(2);
    QPointer<TFraFuellungTartanBand> pressed = Page->BandFrame(2);
    AnswerNextQuestion(mrYes);
    Click(pressed->BtnDelete);
    FlushReleased();
    EXPECT_TRUE(pressed.isNull());
    EXPECT_EQ(Tabs(), QStringList({ "Band 1", "Band 2", "Band hinzufügen" }));
    // The selection moves back to the new last band. Landing on the tab for adding instead would
    // ask for a further band.
    EXPECT_EQ(Page->PCTartanBands->currentIndex(), 1);
}

TEST_F(TartanPageTest, AddingABandThenCancellingReturnsToThePreviousTab)
{
    Page->PCTartanBands->setCurrentIndex(1);
    AnswerNextQuestion(QDialog::Rejected);
    // Index 3 is the tab for adding while there are three bands; selecting it is what asks for the
    // new one.
    Page->PCTartanBands->setCurrentIndex(3);
    Settle();
    EXPECT_EQ(Page->PCTartanBands->currentIndex(), 1);
    EXPECT_EQ(Tartan.GetBandCount(), 3);

    AnswerNextQuestion(mrOk);
    Page->PCTartanBands->setCurrentIndex(3);
    Settle();
    ASSERT_EQ(Tartan.GetBandCount(), 4);
    // The new band takes over the width of the last one, 300. Its tab takes index 3, and the tab
    // for adding moves on to 4.
    EXPECT_FLOAT_EQ(Tartan.GetBand(3)->Width, 300.0f);
    EXPECT_EQ(Tabs(), QStringList({ "Band 1", "Band 2", "Band 3", "Band 4", "Band hinzufügen" }));
    EXPECT_EQ(Page->PCTartanBands->currentIndex(), 3);
    EXPECT_EQ(Page->BandFrame(3)->Band(), Tartan.GetBand(3));
}

TEST_F(TartanPageTest, StoredWeaveOutsideTheSixStaysUntilAButtonIsPressed)
{
    // A style that none of the six buttons stands for, so none may appear pressed.
    Tartan.HatchStyle = 5;
    Page->LoadTartan(&Tartan);
    for (TImgSpeedBtn* button : Page->BtnTartanWeave)
        EXPECT_FALSE(button->Down());
    Enter(Page->FITartanAngle, QStringLiteral("30"));
    // Editing another value must not replace the stored style with one of a button. Just a press
    // does that, the button at index 4 storing 26.
    EXPECT_EQ(Tartan.HatchStyle, 5);
    Click(Page->BtnTartanWeave[4]);
    EXPECT_EQ(Tartan.HatchStyle, 26);
}

TEST_F(TartanPageTest, SoleBandsAndStripesCannotBeDeleted)
{
    TPatternTartan single;
    single.Bands.clear();
    single.AddBand(std::make_unique<TPatternTartanBand>());
    // Brings the band down to a single stripe, whatever a new band starts with.
    single.GetBand(0)->ClearStripes();
    single.GetBand(0)->AddStripe(std::make_unique<TPatternTartanStripe>());
    Page->LoadTartan(&single);
    ASSERT_EQ(Page->BandSheetCount(), 1);
    TFraFuellungTartanBand* frame = Page->BandFrame(0);
    EXPECT_FALSE(frame->BtnDelete->isEnabled());
    EXPECT_FALSE(frame->BtnMoveLeft->isEnabled());
    EXPECT_FALSE(frame->BtnMoveRight->isEnabled());
    ASSERT_EQ(frame->StripeRows().size(), 1);
    EXPECT_FALSE(frame->StripeRows()[0]->BtnDelete->isEnabled());

    // Rejecting the question still leaves the added stripe in place, unlike a rejected band, which
    // is not added.
    AnswerNextQuestion(QDialog::Rejected);
    frame->BtnStripeAdd->click();
    ASSERT_EQ(single.GetBand(0)->GetStripeCount(), 2);
    EXPECT_TRUE(frame->StripeRows()[0]->BtnDelete->isEnabled());
    Enter(frame->StripeRows()[1]->FIRelPos, QStringLiteral("40"));
    // The position is typed in percent and stored as a share: 40 becomes 0.4.
    EXPECT_FLOAT_EQ(single.GetBand(0)->GetStripe(1)->Position, 0.4f);
    QPointer<TFraFuellungTartanStripe> last = frame->StripeRows()[1];
    Click(last->BtnDelete);
    FlushReleased();
    EXPECT_TRUE(last.isNull());
    EXPECT_EQ(single.GetBand(0)->GetStripeCount(), 1);
}

// The pages with the program's own pattern colours window.
class FuellungPagesWindowTest : public FuellungPagesTest {
protected:
    // Place first installs the fake window; it is replaced here, before a box can be clicked, so
    // that the page opens the real one.
    template <class TPage> TPage* PlaceWithWindow(TPage* page)
    {
        Place(page)->PatternWindow = &ProgramPatternWindow();
        return page;
    }
    // The window is shared by the whole program and is freed here, so that its state cannot reach
    // the next test.
    void TearDown() override
    {
        FreePatternFillWindow();
        FuellungPagesTest::TearDown();
    }
};

TEST_F(FuellungPagesWindowTest, RaysCentreFillWindowHasNoColourList)
{
    TPatternRays rays;
    auto* page = PlaceWithWindow(new TFuellungPageRays(Host()));
    page->LoadRays(&rays);
    page->EBRaysInnerFill->Click();
    Settle();
    TFrmPatternFill& window = PatternFillWindow();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.height(), TFrmPatternFill::HeightWithoutList);
    EXPECT_TRUE(window.FraPatternFill1->RBMehrfarbig->isHidden());
    SaveGrab(&window, QStringLiteral("fuellung_rays_centre_window"));
    // A box does not open the window again while it is shown, so it must be hidden before the
    // rays' fill can ask for it.
    window.hide();
    Settle();

    // The rays' own fill offers the list; a kind chosen in the window goes into the pattern.
    page->EBRaysRayFill->Click();
    Settle();
    EXPECT_EQ(window.height(), TFrmPatternFill::HeightWithList);
    // Compared as a difference, because the steps before may have counted changes of their own.
    const int changes = Changes;
    window.FraPatternFill1->KindClick(pfkHatch);
    EXPECT_EQ(rays.RayFill.Kind, pfkHatch);
    EXPECT_GT(Changes, changes);
}

TEST_F(FuellungPagesWindowTest, ElbowVFillTurnedToAHatchEnablesRotation)
{
    TPatternTileEllenbogen elbow;
    elbow.FillV.Kind = pfkColorList;
    auto* page = PlaceWithWindow(new TFuellungTileEllenbogen(Host()));
    page->LoadTileEllenbogen(&elbow);
    EXPECT_FALSE(page->CBTElKippenV->isEnabled());
    page->EBTElFuellungV->Click();
    Settle();
    TFrmPatternFill& window = PatternFillWindow();
    EXPECT_EQ(window.ExtInfo1()->Caption(), QStringLiteral("Reihenweise"));
    EXPECT_FALSE(window.ExtInfo1()->isHidden());
    // No settling follows, because the page must react within the same call and not at some later
    // event.
    window.FraPatternFill1->KindClick(pfkHatch);
    EXPECT_TRUE(page->CBTElKippenV->isEnabled());
    window.FraPatternFill1->KindClick(pfkColorList);
    EXPECT_FALSE(page->CBTElKippenV->isEnabled());
    window.ExtInfo1()->click();
    EXPECT_TRUE(elbow.FillV.Fixed);
}

TEST_F(FuellungPagesWindowTest, StarWindowOffersTheInnerColour)
{
    TPatternStar star;
    star.StarFill.Kind = pfkBlend;
    star.GradientInside = true;
    auto* page = PlaceWithWindow(new TFuellungPageStar(Host()));
    page->LoadStar(&star);
    page->EBStarFill->Click();
    Settle();
    TFrmPatternFill& window = PatternFillWindow();
    // The inner colour gives the window a height of its own, apart from those with and without the
    // colour list.
    EXPECT_EQ(window.height(), TFrmPatternFill::HeightWithExtColor);
    EXPECT_FALSE(window.ExtInfo2()->isEnabled());
    EXPECT_FALSE(window.FraPatternFill1->PnExtColor->isEnabled());
    window.FraPatternFill1->KindClick(pfkColorList);
    EXPECT_TRUE(window.ExtInfo2()->isEnabled());
    // Panel and colour box are asked separately, since an enabled panel may still hold a control
    // that was disabled on its own.
    EXPECT_TRUE(
        window.FraPatternFill1->PnExtColor->isEnabled() && window.FraPatternFill1->CBExtColor->isEnabled());
    SaveGrab(&window, QStringLiteral("fuellung_star_window"));
}
