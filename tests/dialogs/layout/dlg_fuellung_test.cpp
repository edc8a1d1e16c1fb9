// The fill dialog: working objects that leave the fill alone until "Übernehmen", the pattern
// page shown last as the one stored, the tab of the pattern fill per pattern kind, the tile
// page and help of a parquet fill, the structure overlay (a vanished structure, adding files
// from inside and outside the structure folder), and the whole run through the compact frame.
#include "dialogs/layout/dlg_fuellung.h"

#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/expand_box.h"
#include "controls/image_buttons.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_pattern_fill.h"
#include "fills/pattern_element_fill.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_tiles.h"
#include "fills/pattern_tile_shapes.h"
#include "fills/plain_fills.h"
#include "tests/dialogs/layout/fill_dialog_test_support.h"

#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

using namespace filltest;

namespace {

class DlgFuellungTest : public TFillTest {
public:
    void TearDown() override
    {
        TDlgFuellung::FreeInstance();
        FreePatternFillWindow();
        TFillTest::TearDown();
    }

    // A blended background with circles over it and the first structure laid over both.
    std::unique_ptr<TFillInfo> BlendWithCircles()
    {
        auto fill = TFillInfo::CreateWithBlend(4, 0xFFFFE080, 0xFF2060C0, true, fvsInRecord);
        TPatternCircles circles;
        circles.CentreRadius = 60;
        circles.SpacingX = circles.SpacingY = 40;
        fill->SetPattern(&circles);
        fill->StructureOn = true;
        fill->Structure = Strukturen().GetByName(1);
        return fill;
    }

    TDlgFuellung& Open(TFillInfo& fill)
    {
        TDlgFuellung& dialog = TDlgFuellung::Instance();
        Under = &dialog;
        dialog.Prepare(fill);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        controlstest::Settle();
        return dialog;
    }
    bool Close(TDlgFuellung& dialog, QWidget* button)
    {
        controlstest::Click(button);
        dialog.hide();
        controlstest::Settle();
        return dialog.Finish(dialog.ModalResult());
    }
    static void ShowPattern(TDlgFuellung& dialog, int tag)
    {
        dialog.PCMuster->setCurrentWidget(dialog.PatternPage(tag));
        controlstest::Settle();
    }
    static void ClickRadio(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        controlstest::Settle();
    }
};

} // namespace

TEST_F(DlgFuellungTest, VerwerfenAfterManyChangesLeavesTheFillAsItWas)
{
    auto fill = BlendWithCircles();
    const QByteArray before = FillBytes(*fill);
    TFillBasic* base = fill->BaseFill();
    TDlgFuellung& dialog = Open(*fill);
    controlstest::SaveGrab(&dialog, QStringLiteral("fill_dialog_blend_circles"));
    EXPECT_EQ(dialog.PCMuster->currentWidget(), dialog.PatternPage(patCircles));
    EXPECT_TRUE(dialog.CPStruktur->Checked());
    EXPECT_EQ(dialog.ChosenStructure(), fill->Structure);

    ClickRadio(dialog.FraBGFuellung->RBSchraffur);
    dialog.FraBGFuellung->CBVGFarbe->SetARGB(0xFF00FF00);
    dialog.FraBGFuellung->CBVGFarbe->OnChanged(dialog.FraBGFuellung->CBVGFarbe);
    dialog.PCFuellung->setCurrentWidget(dialog.TSMusterfuellung);
    ClickRadio(dialog.FraPFFuellung->RBFarbe);
    dialog.Work().Circles->CentreRadius = 5;
    ShowPattern(dialog, patStripes);
    controlstest::Click(dialog.CPStruktur->CheckBox());
    dialog.SelectStructureColumn(0);
    EXPECT_EQ(dialog.Work().Background.Kind, fillHatch);
    EXPECT_FALSE(dialog.Work().StructureOn);

    EXPECT_FALSE(Close(dialog, dialog.BtnCancel));
    EXPECT_EQ(FillBytes(*fill), before);
    EXPECT_EQ(fill->BaseFill(), base);
    EXPECT_FALSE(dialog.Running()) << "the working objects are gone";
}

TEST_F(DlgFuellungTest, TheStructureOverlayIsTickedWalkedAndLeftByTheKeyboard)
{
    auto fill = BlendWithCircles();
    fill->StructureOn = false;
    TDlgFuellung& dialog = Open(*fill);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* tick = dialog.CPStruktur->CheckBox();
    tick->setFocus(Qt::TabFocusReason);
    controlstest::Key(Qt::Key_Space);
    ASSERT_TRUE(dialog.CPStruktur->Checked());
    QTableWidget* grid = dialog.SGStruktur;
    // Pictures to the eye, their files' names to a reader.
    QStringList names;
    for (int column = 0; column < grid->columnCount(); ++column)
        names.append(grid->item(0, column)->data(Qt::AccessibleTextRole).toString());
    EXPECT_EQ(names, QStringList({ "Kreuz", "Linien" }));

    controlstest::Key(Qt::Key_Tab);
    ASSERT_TRUE(grid->hasFocus());
    const int first = grid->currentColumn();
    controlstest::Key(first == 0 ? Qt::Key_Right : Qt::Key_Left); // the arrows choose
    const int chosen = grid->currentColumn();
    EXPECT_NE(chosen, first);
    EXPECT_EQ(dialog.ChosenStructure(), grid->item(0, chosen)->data(Qt::UserRole).value<void*>());
    controlstest::Key(Qt::Key_Tab);
    EXPECT_TRUE(dialog.BtnStrukturAdd->hasFocus());
    controlstest::Key(Qt::Key_Backtab);
    EXPECT_TRUE(grid->hasFocus());
    controlstest::Key(Qt::Key_Backtab);
    EXPECT_TRUE(tick->hasFocus());
    EXPECT_EQ(grid->currentColumn(), chosen) << "Tab chooses nothing";

    // Ctrl+Tab steps the dialog's pages from the grid too.
    grid->setFocus(Qt::TabFocusReason);
    const int page = dialog.PCFuellung->currentIndex();
    controlstest::Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(dialog.PCFuellung->currentIndex(), page);
    EXPECT_EQ(grid->currentColumn(), chosen);
    Close(dialog, dialog.BtnCancel);
}

TEST_F(DlgFuellungTest, PatternFillTabShowsOnlyForKindsThatLayItUnderTheElements)
{
    auto fill = std::make_unique<TFillInfo>(true, fvsInRecord);
    TDlgFuellung& dialog = Open(*fill);
    const int under = dialog.PCFuellung->indexOf(dialog.TSMusterfuellung);
    EXPECT_EQ(dialog.PCMuster->currentWidget(), dialog.PatternPage(patNone));
    EXPECT_FALSE(dialog.PCFuellung->isTabVisible(under)) << "no pattern";
    const bool shown[10] = { false, true, true, true, true, false, false, true, false, false };
    for (int tag = 0; tag < 10; ++tag) {
        ShowPattern(dialog, tag);
        EXPECT_EQ(dialog.PCFuellung->isTabVisible(under), shown[tag]) << tag;
        EXPECT_EQ(dialog.Work().PatternKind, tag);
    }

    // Hidden while active: the background tab takes over.
    ShowPattern(dialog, patCircles);
    dialog.PCFuellung->setCurrentWidget(dialog.TSMusterfuellung);
    ShowPattern(dialog, patStripes);
    EXPECT_EQ(dialog.PCFuellung->currentWidget(), dialog.TSHintergrund);
    Close(dialog, dialog.BtnCancel);
}

TEST_F(DlgFuellungTest, ParquetTilesOpenOnTheirPageWithItsHelp)
{
    auto fill = std::make_unique<TFillInfo>(true, fvsInRecord);
    TPatternTileParkett parquet;
    parquet.StoneLength = 140;
    const TPatternTiles tiles(parquet);
    fill->SetPattern(&tiles);
    TDlgFuellung& dialog = Open(*fill);
    EXPECT_EQ(dialog.PCMuster->currentWidget(), dialog.PatternPage(patTiles));
    EXPECT_EQ(dialog.PCKacheln->currentWidget(), dialog.TilePage(tileParkett));
    EXPECT_EQ(dialog.HelpContext(), 1008);
    EXPECT_EQ(static_cast<TPatternTileParkett&>(*dialog.Work().Tiles[tileParkett]).StoneLength, 140);
    controlstest::Click(dialog.BtnHelp);
    EXPECT_EQ(OpenedHelp.size(), 1);

    dialog.PCKacheln->setCurrentWidget(dialog.TilePage(tileRaute));
    EXPECT_EQ(dialog.HelpContext(), 1009);
    ShowPattern(dialog, patFlower);
    EXPECT_EQ(dialog.HelpContext(), 1003);
    ShowPattern(dialog, patNone);
    EXPECT_EQ(dialog.HelpContext(), 1000);
    Close(dialog, dialog.BtnCancel);
}

TEST_F(DlgFuellungTest, ApplyStoresThePageShownLastAndKeepsTheBaseFillInPlace)
{
    auto fill = BlendWithCircles();
    TFillBasic* base = fill->BaseFill();
    TDlgFuellung& dialog = Open(*fill);
    dialog.Work().Flower->PetalCount = 9;
    ShowPattern(dialog, patFlower);
    ShowPattern(dialog, patStar);
    dialog.Work().Circles->CentreRadius = 5;
    dialog.FraBGFuellung->CBFarbe->SetColor1(0x0000FF);
    ASSERT_TRUE(Close(dialog, dialog.BtnOK));

    EXPECT_EQ(fill->Pattern()->Code, patStar) << "the other pages' working patterns are dropped";
    EXPECT_EQ(fill->BaseFill(), base) << "a blend stays the same object";
    EXPECT_EQ(static_cast<TFillBlending*>(base)->Blend.Color1, 0xFFFF0000u);
    EXPECT_TRUE(fill->Visible);
    EXPECT_TRUE(fill->StructureOn);

    // Tiles are stored as a tiles pattern of the tile page shown last.
    dialog.Prepare(*fill);
    ShowPattern(dialog, patTiles);
    dialog.PCKacheln->setCurrentWidget(dialog.TilePage(tileAchteck));
    ClickRadio(dialog.FraBGFuellung->RBKeine);
    dialog.hide();
    ASSERT_TRUE(dialog.Finish(mrOk));
    ASSERT_EQ(fill->Pattern()->Code, patTiles);
    EXPECT_EQ(static_cast<TPatternTiles*>(fill->Pattern())->Shape->Code, tileAchteck);
    EXPECT_TRUE(IsEmptyFill(fill->BaseFill()));
}

TEST_F(DlgFuellungTest, StoredBytesEqualTheWorkingObjectsAfterARoundTrip)
{
    // Opening and applying without changes stores what was there.
    auto fill = BlendWithCircles();
    fill->SetSecondBlending(*TFillBlending::CreateWithColors(2, 0xFF112233, 0xFF445566));
    const QByteArray before = FillBytes(*fill);
    TDlgFuellung& dialog = Open(*fill);
    EXPECT_TRUE(dialog.PCFuellung->isTabVisible(dialog.PCFuellung->indexOf(dialog.TSMusterfuellung)));
    EXPECT_TRUE(dialog.FraPFFuellung->RBFarbe->Checked());
    ASSERT_TRUE(Close(dialog, dialog.BtnOK));
    EXPECT_EQ(FillBytes(*fill), before);
}

TEST_F(DlgFuellungTest, VanishedStructureSelectsTheFirst)
{
    auto fill = BlendWithCircles();
    auto gone = TStruktur::FromBytes(
        fillstest::PngOf(fillstest::TwoColourTile(0xFF000000, 0xFFFFFFFF)), QStringLiteral("Weg.png"));
    fill->Structure = gone.get();
    TDlgFuellung& dialog = Open(*fill);
    EXPECT_EQ(dialog.ChosenStructure(), Strukturen().GetByName(0));
    EXPECT_EQ(dialog.SGStruktur->currentColumn(), 0);
    EXPECT_FALSE(dialog.TxtKeineStrukturen->isVisible());
    Close(dialog, dialog.BtnCancel);

    // Without structures: none, and the note instead of the grid.
    Strukturen().Clear();
    Open(*fill);
    EXPECT_EQ(dialog.ChosenStructure(), EmptyStructure());
    EXPECT_TRUE(dialog.TxtKeineStrukturen->isVisible());
    EXPECT_FALSE(dialog.SGStruktur->isVisible());
    ASSERT_TRUE(Close(dialog, dialog.BtnOK));
    EXPECT_EQ(fill->Structure, EmptyStructure());
}

TEST_F(DlgFuellungTest, AddingAStructureCopiesOnlyFromOutsideTheFolder)
{
    auto fill = BlendWithCircles();
    TDlgFuellung& dialog = Open(*fill);
    const int columns = dialog.SGStruktur->columnCount();
    const QStringList filesBefore = QDir(m_structures.path()).entryList(QDir::Files);

    // Inside: loaded as it is.
    Write(m_structures.file("Punkte.png"), fillstest::TwoColourTile(0xFF00FF00, 0x00000000));
    ASSERT_TRUE(dialog.AddStructureFile(m_structures.file("Punkte.png")));
    EXPECT_EQ(QDir(m_structures.path()).entryList(QDir::Files).size(), filesBefore.size() + 1);
    EXPECT_EQ(dialog.SGStruktur->columnCount(), columns + 1);
    EXPECT_EQ(dialog.ChosenStructure()->FileName, "Punkte.png");

    // Outside, with a name the folder holds already: copied under a number.
    testsupport::TempDir elsewhere;
    Write(elsewhere.file("Kreuz.png"), fillstest::TwoColourTile(0xFF0000FF, 0xFFFFFF00));
    ASSERT_TRUE(dialog.AddStructureFile(elsewhere.file("Kreuz.png")));
    EXPECT_TRUE(QFile::exists(m_structures.file("Kreuz1.png")));
    EXPECT_EQ(dialog.ChosenStructure()->FileName, "Kreuz1.png");
    EXPECT_EQ(dialog.SGStruktur->columnCount(), columns + 2);
    const int current = dialog.SGStruktur->currentColumn();
    ASSERT_GE(current, 0);
    EXPECT_EQ(
        dialog.SGStruktur->item(0, current)->data(Qt::UserRole).value<void*>(), dialog.ChosenStructure());

    // No picture: a message, nothing copied, nothing listed.
    QFile junk(elsewhere.file("Kaputt.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("kein Bild");
    junk.close();
    EXPECT_FALSE(dialog.AddStructureFile(elsewhere.file("Kaputt.png")));
    EXPECT_EQ(Messages, QStringList({ "Fehler" }));
    EXPECT_FALSE(QFile::exists(m_structures.file("Kaputt.png")));
    EXPECT_EQ(dialog.SGStruktur->columnCount(), columns + 2);
    Close(dialog, dialog.BtnCancel);
}

TEST(StructureFileFilter, AlleCoversEveryTypeItNames)
{
    const QStringList filters = StructureFileFilters();
    ASSERT_FALSE(filters.isEmpty());
    const QString all = filters.first();
    EXPECT_TRUE(all.startsWith("Alle (*.gif;*.png;*.tif;*.zbf;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)"));
    const QString patterns = all.mid(all.lastIndexOf(u'(') + 1).chopped(1);
    for (const char* type : { "gif", "png", "tif", "zbf", "jpg", "jpeg", "bmp", "ico", "emf", "wmf" })
        EXPECT_TRUE(patterns.split(u' ').contains(QStringLiteral("*.") + QLatin1String(type))) << type;
}

TEST_F(DlgFuellungTest, CompactFrameRunsTheRealDialog)
{
    auto fill = BlendWithCircles();
    const QByteArray before = FillBytes(*fill);
    auto* frame = new TFraFuellung3(Host());
    frame->setGeometry(10, 10, 400, 120);
    frame->show();
    frame->LoadFill(fill.get(), nullptr);
    int changes = 0;
    frame->OnChange = [&](QObject*) { ++changes; };
    Under = &TDlgFuellung::Instance();

    auto pressWhenShown = [](const char* button) {
        QTimer::singleShot(50, [button] {
            TDlgFuellung& dialog = TDlgFuellung::Instance();
            ASSERT_TRUE(dialog.isVisible());
            dialog.Work().Background.Kind = fillNone;
            dialog.findChild<TImgButton*>(QLatin1String(button))->click();
        });
    };
    pressWhenShown("BtnCancel");
    controlstest::Click(frame->BtnFuellung);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(FillBytes(*fill), before);

    pressWhenShown("BtnOK");
    controlstest::Click(frame->BtnFuellung);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(IsEmptyFill(fill->BaseFill()));
}

TEST_F(DlgFuellungTest, PatternWindowTakesClicksOverTheModalDialog)
{
    auto fill = BlendWithCircles();
    TDlgFuellung& dialog = TDlgFuellung::Instance();
    Under = &dialog;
    auto* box = new TExpandBox(dialog.PatternPage(patCircles));
    box->setGeometry(10, 10, 150, 25);
    TPatternFill element;
    int changes = 0;
    box->OnOpen = [&](QObject*) {
        PatternFillWindow().ShowFor(
            box, &element, [&](QObject*) { ++changes; }, true, QString());
    };
    QTimer::singleShot(50, [&] {
        QTest::mouseClick(box, Qt::LeftButton);
        TFrmPatternFill& window = PatternFillWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        TMyRadioButton* list = window.FraPatternFill1->RBMehrfarbig;
        // Through the window system, where a window blocked by a modal one drops the click.
        const QPoint at = list->mapTo(&window, QPoint(6, list->height() / 2));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        controlstest::Settle();
        dialog.BtnCancel->click();
    });
    EXPECT_FALSE(TDlgFuellung::Execute(fill.get(), nullptr));
    EXPECT_EQ(element.Kind, pfkColorList) << "the window is not blocked by the modal dialog";
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(PatternFillWindow().isVisible()) << "closing the dialog hides the window";
}

TEST_F(DlgFuellungTest, HelpOpensThePagesOfTheDialog)
{
    HelpViewer().SetHelpFolder(QDir::cleanPath(QStringLiteral(GAT_TEST_DATA_DIR "/../../../../resources/help")));
    auto fill = std::make_unique<TFillInfo>(true, fvsInRecord);
    TDlgFuellung& dialog = Open(*fill);
    controlstest::WaitActive(&dialog);
    controlstest::Click(dialog.BtnHelp);
    auto f1On = [&](QWidget* control) {
        control->setFocus();
        controlstest::Settle();
        QTest::keyClick(control, Qt::Key_F1);
        controlstest::Settle();
    };
    f1On(dialog.FraBGFuellung->RBKeine);
    f1On(dialog.CPStruktur->CheckBox());
    ShowPattern(dialog, patRays);
    dialog.PCFuellung->setCurrentWidget(dialog.TSMusterfuellung);
    f1On(dialog.FraPFFuellung->RBKeine);
    EXPECT_EQ(OpenedHelp,
        QStringList({ "fuellung.htm", "hintergrundfuellung.htm", "struktur.htm", "musterfuellung.htm" }));
    Close(dialog, dialog.BtnCancel);
}

TEST_F(DlgFuellungTest, PreviewDrawsTheFillAgainOnlyAfterAChange)
{
    auto fill = BlendWithCircles();
    TDlgFuellung& dialog = Open(*fill);
    const int drawn = dialog.PreviewRenders();
    EXPECT_GE(drawn, 1);
    dialog.Preview->repaint(); // an exposure
    EXPECT_EQ(dialog.PreviewRenders(), drawn);
    const QImage before = dialog.Preview->grab().toImage();

    ClickRadio(dialog.FraBGFuellung->RBKeine);
    dialog.Preview->repaint();
    EXPECT_EQ(dialog.PreviewRenders(), drawn + 1);
    EXPECT_NE(dialog.Preview->grab().toImage(), before);
    Close(dialog, dialog.BtnCancel);
}
