// The pattern pages inside the fill dialog: a change on any page goes into the run's working
// pattern and repaints the preview, and "Übernehmen" stores exactly that pattern.
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "dialogs/layout/dlg_fuellung.h"
#include "dialogs/layout/fra_pattern_fill.h"
#include "dialogs/layout/fuellung_page_motifs.h"
#include "dialogs/layout/fuellung_page_stripes.h"
#include "dialogs/layout/fuellung_page_tiles.h"
#include "dialogs/layout/fuellung_page_weave.h"
#include "fills/pattern_tile_shapes.h"
#include "tests/dialogs/layout/fill_dialog_test_support.h"

#include <QTabWidget>

using namespace dlgtest;
using namespace filltest;

namespace {

// Runs the dialog as a whole, from Prepare to Finish. The storing test serialises the page's
// working object before and after one change, then compares the later bytes with the pattern found
// in the fill once the dialog has finished. Bytes serve as the yardstick because they cover what a
// pattern writes, whatever its class. The dialog is a shared instance, so a reference to it is
// good only until FreeInstance, and the fill passed to Prepare has to outlive the call to Finish.
QByteArray PatternBytes(const TPatternBasic& pattern)
{
    return fillstest::Written([&](TWriter& writer) { pattern.WriteToWriter(writer); });
}

// Wraps the bare shape in a TPatternTiles, because that is the form in which a fill holds tiles.
// Without the wrapper the bytes could not match those of fill->Pattern() after applying.
QByteArray TileBytes(const TPatternTileBasic& shape)
{
    return PatternBytes(TPatternTiles(shape));
}

class FuellungPagesDialogTest : public TFillTest {
public:
    // The dialog and the pattern colours window are shared instances that would otherwise live on
    // into the next test, so both go before the base fixture is torn down.
    void TearDown() override
    {
        TDlgFuellung::FreeInstance();
        FreePatternFillWindow();
        TFillTest::TearDown();
    }

    // Prepare comes before show, so the dialog appears with the fill already loaded. The waits for
    // exposure and activation matter because the tests go on to click and type into its controls.
    TDlgFuellung& Open(TFillInfo& fill)
    {
        TDlgFuellung& dialog = TDlgFuellung::Instance();
        Under = &dialog;
        dialog.Prepare(fill, nullptr);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        controlstest::WaitActive(&dialog);
        controlstest::Settle();
        return dialog;
    }
    // The dialog was opened with show, not exec, so nothing closes it or evaluates its result by
    // itself. The helper presses the button, hides the dialog and passes the modal result to
    // Finish, whose answer it returns.
    bool Apply(TDlgFuellung& dialog)
    {
        controlstest::Click(dialog.BtnOK);
        dialog.hide();
        controlstest::Settle();
        return dialog.Finish(dialog.ModalResult());
    }
};

} // namespace

TEST_F(FuellungPagesDialogTest, ApplyStoresTheChangedWorkingPatternOfEveryPage)
{
    struct TCase {
        const char* Name;
        int Tag;
        int Tile; // the tile page for tag 7
        std::function<void(TDlgFuellung&)> Change;
    };
    // Each change has to move a value away from what the page starts with, or the comparison with
    // the earlier bytes fails. Numbers are typed with a decimal comma.
    const TCase cases[] = {
        { "Blumen", 1, -1,
            [](TDlgFuellung& d) {
                Enter(d.findChild<TFuellungPageFlower*>()->FIFlowerBreite, QStringLiteral("3,5"));
            } },
        { "Sterne", 2, -1,
            [](TDlgFuellung& d) {
                Enter(d.findChild<TFuellungPageStar*>()->IIStarCorners, QStringLiteral("7"));
            } },
        { "Kreise", 3, -1,
            [](TDlgFuellung& d) {
                Enter(d.findChild<TFuellungPageCircles*>()->IICirclesOuterCircles, QStringLiteral("9"));
            } },
        { "Strahlen", 4, -1,
            [](TDlgFuellung& d) { d.findChild<TFuellungPageRays*>()->CBRaysAsLines->click(); } },
        { "Streifen", 5, -1,
            [](TDlgFuellung& d) {
                controlstest::Click(d.findChild<TFuellungPageStripes*>()->BtnStripesP22);
            } },
        { "Fäden", 6, -1,
            [](TDlgFuellung& d) {
                Enter(d.findChild<TFuellungPageThreads*>()->IIThreadsGroesse, QStringLiteral("64"));
            } },
        { "Vichy", 8, -1,
            [](TDlgFuellung& d) { Choose(d.findChild<TFuellungPageVichy*>()->CBVichyMuster, 3); } },
        { "Tartan", 9, -1,
            [](TDlgFuellung& d) {
                controlstest::Click(d.findChild<TFuellungPageTartan*>()->BtnTartanWeave[3]);
            } },
        { "Rechtecke", 7, tileRechteck,
            [](TDlgFuellung& d) {
                controlstest::Click(d.findChild<TFuellungTileRechteck*>()->BtnTReVersatz75);
            } },
        { "Rauten", 7, tileRaute,
            [](TDlgFuellung& d) {
                Enter(d.findChild<TFuellungTileRaute*>()->FITRaRautenHoehe, QStringLiteral("8"));
            } },
        { "Sechsecke", 7, tileSechseck,
            [](TDlgFuellung& d) {
                controlstest::Click(d.findChild<TFuellungTileSechseck*>()->BtnTSeAufSpitze);
            } },
        { "Achtecke", 7, tileAchteck,
            [](TDlgFuellung& d) {
                controlstest::Click(d.findChild<TFuellungTileAchteck*>()->BtnTAcQuadrat);
            } },
        { "Ellenbogen", 7, tileEllenbogen,
            [](TDlgFuellung& d) {
                controlstest::Click(d.findChild<TFuellungTileEllenbogen*>()->BtnTElGespiegelt);
            } },
        { "Parkett", 7, tileParkett,
            [](TDlgFuellung& d) {
                controlstest::Click(d.findChild<TFuellungTileParkett*>()->BtnTPaVersatzOben);
            } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh fill per case keeps one page's change from leaking into the next.
        auto fill = TFillInfo::CreateWithBlend(4, 0xFFFFE080, 0xFF2060C0, true, fvsInRecord);
        TDlgFuellung& dialog = Open(*fill);
        dialog.PCMuster->setCurrentWidget(dialog.PatternPage(c.Tag));
        // The tile pages sit in a tab widget of their own, so tag 7 needs a second selection. The
        // other cases carry -1 and skip it.
        if (c.Tile >= 0)
            dialog.PCKacheln->setCurrentWidget(dialog.TilePage(c.Tile));
        controlstest::Settle();

        // The working object the shown page edits.
        auto working = [&]() -> QByteArray {
            if (c.Tile >= 0) {
                QWidget* page = dialog.TilePage(c.Tile);
                return TileBytes(*page->findChild<TFuellungTilePage*>()->Tile());
            }
            return PatternBytes(*dialog.PatternPage(c.Tag)->findChild<TFuellungPage*>()->Pattern());
        };
        const QByteArray before = working();
        // Opening the dialog and turning to the page may already have rendered the preview, so the
        // count is taken here and merely has to grow; how many renders one change causes is left
        // open.
        const int paints = dialog.PreviewRenders();
        c.Change(dialog);
        controlstest::Settle();
        const QByteArray changed = working();
        EXPECT_NE(changed, before);
        EXPECT_GT(dialog.PreviewRenders(), paints);

        // Stops at a refused result, since the next line reads the pattern that a successful
        // Finish has stored.
        ASSERT_TRUE(Apply(dialog));
        EXPECT_EQ(PatternBytes(*fill->Pattern()), changed);
        // The offscreen platform activates a dialog only on its first show.
        TDlgFuellung::FreeInstance();
    }
}

TEST_F(FuellungPagesDialogTest, EveryPatternPageWithItsPreview)
{
    auto fill = TFillInfo::CreateWithBlend(4, 0xFFFFE080, 0xFF2060C0, true, fvsInRecord);
    TDlgFuellung& dialog = Open(*fill);
    for (int tag = 1; tag <= 9; ++tag) {
        dialog.PCMuster->setCurrentWidget(dialog.PatternPage(tag));
        // The tile tag goes through six sub-pages and the others through one, giving 8 + 6 = 14
        // pictures. The tile number is appended to the tag, so the names run from
        // fill_dialog_page_70 to fill_dialog_page_75 for the tiles, and a plain fill_dialog_page_1
        // for the first page.
        const int tiles = tag == patTiles ? 6 : 1;
        for (int tile = 0; tile < tiles; ++tile) {
            if (tag == patTiles)
                dialog.PCKacheln->setCurrentWidget(dialog.TilePage(tile));
            controlstest::Settle();
            controlstest::SaveGrab(&dialog,
                QStringLiteral("fill_dialog_page_%1%2")
                    .arg(tag)
                    .arg(tag == patTiles ? QString::number(tile) : QString()));
        }
    }
    dialog.hide();
    dialog.Finish(2);
}

TEST_F(FuellungPagesDialogTest, TartanBandQuestionIsTheDialogs)
{
    auto fill = TFillInfo::CreateWithBlend(4, 0xFFFFE080, 0xFF2060C0, true, fvsInRecord);
    TDlgFuellung& dialog = Open(*fill);
    // The page must carry the dialog's own question, not one of its own making.
    EXPECT_EQ(dialog.findChild<TFuellungPageTartan*>()->DlgDeleteTartanBand, dialog.DlgDeleteTartanBand);
    dialog.hide();
    dialog.Finish(2);
}
