// The fill dialog: working objects that leave the fill alone until "Übernehmen", the pattern
// page shown last as the one stored, the tab of the pattern fill per pattern kind, the tile
// page and help of a parquet fill, the structure overlay (a vanished structure, adding files
// from inside and outside the structure folder), the whole run through the compact frame, and
// the textures and structures of the document each run belongs to.
#include "dialogs/layout/dlg_fuellung.h"

#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "controls/expand_box.h"
#include "controls/image_buttons.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "dialogs/layout/dlg_feld_flaeche.h"
#include "dialogs/layout/fra_pattern_fill.h"
#include "document/document.h"
#include "document/feld_flaeche.h"
#include "fills/pattern_element_fill.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_tiles.h"
#include "fills/pattern_tile_shapes.h"
#include "fills/plain_fills.h"
#include "services/layout_format.h"
#include "tests/dialogs/layout/fill_dialog_test_support.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

using namespace filltest;

namespace {

// Runs the fill dialog against a TFillInfo and compares what is stored before and after, often as
// serialized bytes or by the identity of the base fill object. Open passes the fill, and
// optionally the stores of a document, to Prepare, which sets up working objects; tests change
// these through the controls or directly through Work. Close presses a button, hides the dialog
// and calls Finish with the modal result, and that call decides whether the working objects reach
// the fill. Tests of the modal run schedule their clicks by timer instead. Later tests follow
// textures and structures from the dialog into the lists and saved bytes of a document.
class DlgFuellungTest : public TFillTest {
public:
    void TearDown() override
    {
        // The dialog and the pattern colours window are shared instances, so they are freed here
        // and the next test starts with new ones instead of pages and selections left over from
        // this one.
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
        // Index 1 is not the entry shown in column 0, so a dialog that ignored the fill's own
        // structure and took the first column would be noticed.
        fill->Structure = Strukturen().GetByName(1);
        return fill;
    }

    // Shows the dialog without a modal loop, so the test can go on using it. The fill must live
    // until Close, as must the stores if given; without stores the lists offered are the shipped
    // ones. Calling this again reuses the same dialog for another fill.
    TDlgFuellung& Open(TFillInfo& fill, const TSheetStores* stores = nullptr)
    {
        TDlgFuellung& dialog = TDlgFuellung::Instance();
        Under = &dialog;
        dialog.Prepare(fill, stores);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        controlstest::Settle();
        return dialog;
    }
    // The click sets the modal result, which is read after hiding and handed to Finish. The return
    // value tells whether the fill was changed: true after BtnOK, false after BtnCancel.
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
        // The point is given because QTest would otherwise click the centre of the widget. A
        // button 20 pixels high is hit at (6, 10).
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        controlstest::Settle();
    }
};

} // namespace

// Changes are spread over both fill pages, the pattern pages and the structure overlay, since each
// has working state of its own that could leak into the fill.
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
    // Setting the colour in code is followed by a direct call of the handler, standing in for a
    // user's choice in the box.
    dialog.FraBGFuellung->CBVGFarbe->OnChanged(dialog.FraBGFuellung->CBVGFarbe);
    dialog.PCFuellung->setCurrentWidget(dialog.TSMusterfuellung);
    ClickRadio(dialog.FraPFFuellung->RBFarbe);
    dialog.Work().Circles->CentreRadius = 5;
    ShowPattern(dialog, patStripes);
    controlstest::Click(dialog.CPStruktur->CheckBox());
    dialog.SelectStructureColumn(0);
    // Shows that the changes did arrive in the working objects; without that, unchanged bytes
    // below would prove nothing.
    EXPECT_EQ(dialog.Work().Background.Kind, fillHatch);
    EXPECT_FALSE(dialog.Work().StructureOn);

    EXPECT_FALSE(Close(dialog, dialog.BtnCancel));
    EXPECT_EQ(FillBytes(*fill), before);
    // Equal bytes would also result from a copy put in the old one's place, so the pointer is
    // compared as well.
    EXPECT_EQ(fill->BaseFill(), base);
    EXPECT_FALSE(dialog.Running()) << "the working objects are gone";
}

TEST_F(DlgFuellungTest, TheStructureOverlayIsTickedWalkedAndLeftByTheKeyboard)
{
    auto fill = BlendWithCircles();
    // Starts unticked, so that the Space key below is what switches the overlay on.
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
    // The direction depends on the starting column, so that the key has a neighbour to move to in
    // a grid of two columns.
    controlstest::Key(first == 0 ? Qt::Key_Right : Qt::Key_Left); // the arrows choose
    const int chosen = grid->currentColumn();
    EXPECT_NE(chosen, first);
    // A cell carries its structure as a plain pointer under the user role. Comparing it with the
    // chosen one ties the visible selection to what would be stored.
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
    // The fill has circles, so the tab of the pattern fill is visible and there is a second page
    // to step to.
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
    // Indexed by the page's tag, which is also the pattern kind: tags 1 to 4 and 7 show the tab.
    // Showing a page alone sets the working kind, as the loop checks. A new kind needs an entry
    // here and a higher loop limit.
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
    // A hidden tab must not stay the current one, or the user would be left on a page with no tab
    // to it.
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
    // The help follows the innermost page in view. With tiles shown it depends on the tile page,
    // 1008 for parquet and 1009 for the next one chosen; with another pattern it depends on the
    // pattern page, and without a pattern it is 1000.
    EXPECT_EQ(dialog.HelpContext(), 1008);
    // The stored length must arrive in the working tile of its own kind, which is found under the
    // tile code.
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
    // The flower and the circles are both edited although neither page is the last one shown.
    // Applying then has to store the star and drop these edits.
    dialog.Work().Flower->PetalCount = 9;
    ShowPattern(dialog, patFlower);
    ShowPattern(dialog, patStar);
    dialog.Work().Circles->CentreRadius = 5;
    dialog.FraBGFuellung->CBFarbe->SetColor1(0x0000FF);
    ASSERT_TRUE(Close(dialog, dialog.BtnOK));

    EXPECT_EQ(fill->Pattern()->Code, patStar) << "the other pages' working patterns are dropped";
    EXPECT_EQ(fill->BaseFill(), base) << "a blend stays the same object";
    // The colour box takes red in the lowest byte, while the blend holds alpha, red, green and
    // blue from the top: 0x0000FF set above becomes 0xFFFF0000.
    EXPECT_EQ(static_cast<TFillBlending*>(base)->Blend.Color1, 0xFFFF0000u);
    EXPECT_TRUE(fill->Visible);
    EXPECT_TRUE(fill->StructureOn);

    // Tiles are stored as a tiles pattern of the tile page shown last.
    dialog.Prepare(*fill, nullptr);
    ShowPattern(dialog, patTiles);
    dialog.PCKacheln->setCurrentWidget(dialog.TilePage(tileAchteck));
    ClickRadio(dialog.FraBGFuellung->RBKeine);
    dialog.hide();
    // The second run goes through Prepare and Finish alone, with mrOk passed in place of a click
    // on the button.
    ASSERT_TRUE(dialog.Finish(mrOk));
    ASSERT_EQ(fill->Pattern()->Code, patTiles);
    EXPECT_EQ(static_cast<TPatternTiles*>(fill->Pattern())->Shape->Code, tileAchteck);
    EXPECT_TRUE(IsEmptyFill(fill->BaseFill()));
}

TEST_F(DlgFuellungTest, StoredBytesEqualTheWorkingObjectsAfterARoundTrip)
{
    // Opening and applying without changes stores what was there.
    auto fill = BlendWithCircles();
    // A second blend makes the pattern fill page hold something too, so the comparison of bytes
    // covers both fills, the pattern and the structure.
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
    // This structure belongs to the local pointer and is in no list, as if its file had been
    // removed since the fill was saved. The pointer keeps it alive until the test ends.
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
    // Applying with an empty list stores the empty structure, so the fill no longer refers to the
    // one that is missing.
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
    // The one additional file is the one the test wrote itself; a copy made by the dialog would
    // bring the number to two more.
    EXPECT_EQ(QDir(m_structures.path()).entryList(QDir::Files).size(), filesBefore.size() + 1);
    EXPECT_EQ(dialog.SGStruktur->columnCount(), columns + 1);
    EXPECT_EQ(dialog.ChosenStructure()->FileName, "Punkte.png");

    // Outside, with a name the folder holds already: copied under a number.
    testsupport::TempDir elsewhere;
    Write(elsewhere.file("Kreuz.png"), fillstest::TwoColourTile(0xFF0000FF, 0xFFFFFF00));
    ASSERT_TRUE(dialog.AddStructureFile(elsewhere.file("Kreuz.png")));
    EXPECT_TRUE(QFile::exists(m_structures.file("Kreuz1.png")));
    // Kreuz.png is already in the folder, so the copy becomes Kreuz1.png and the existing picture
    // is not overwritten. The new entry is also the chosen one.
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
    // The name ends in .png but the content is no picture, so the decision has to come from
    // loading the file, and before it is copied.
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
    // The filter text has two lists in brackets, the first for the eye with semicolons and the
    // last with the patterns the file dialog uses, separated by spaces. Searching from the end
    // finds the second, and chopped drops its closing bracket.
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
    frame->LoadFill(fill.get(), nullptr, nullptr);
    int changes = 0;
    frame->OnChange = [&](QObject*) { ++changes; };
    Under = &TDlgFuellung::Instance();

    auto pressWhenShown = [](const char* button) {
        // Has to be set up before the frame's button is clicked, since that click returns only
        // after the dialog has closed. The timer fires inside the dialog's own event loop.
        QTimer::singleShot(50, [button] {
            TDlgFuellung& dialog = TDlgFuellung::Instance();
            ASSERT_TRUE(dialog.isVisible());
            // The same edit is made in both runs, so the difference in outcome comes from the
            // button alone.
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
    // One notification for the whole run, and none for the cancelled one, so an owner that records
    // changes is not told of something that did not happen.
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
    // The window writes into this object through its address. It must outlive the window's use,
    // here until Execute has returned.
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
    EXPECT_FALSE(TDlgFuellung::Execute(fill.get(), nullptr, nullptr));
    // The element has changed although the dialog was cancelled: it is a separate object the
    // window edits directly, not part of the dialog's working objects.
    EXPECT_EQ(element.Kind, pfkColorList) << "the window is not blocked by the modal dialog";
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(PatternFillWindow().isVisible()) << "closing the dialog hides the window";
}

TEST_F(DlgFuellungTest, HelpOpensThePagesOfTheDialog)
{
    // The real help folder is used, so the page names below are also checked against the shipped
    // pages. cleanPath resolves the steps upwards from the test data folder.
    HelpViewer().SetHelpFolder(QDir::cleanPath(QStringLiteral(GAT_TEST_DATA_DIR "/../../../../resources/help")));
    auto fill = std::make_unique<TFillInfo>(true, fvsInRecord);
    TDlgFuellung& dialog = Open(*fill);
    controlstest::WaitActive(&dialog);
    controlstest::Click(dialog.BtnHelp);
    auto f1On = [&](QWidget* control) {
        // F1 looks up the help from the control that has the focus, so the focus must have settled
        // before the key is sent.
        control->setFocus();
        controlstest::Settle();
        QTest::keyClick(control, Qt::Key_F1);
        controlstest::Settle();
    };
    f1On(dialog.FraBGFuellung->RBKeine);
    f1On(dialog.CPStruktur->CheckBox());
    // The fill starts without a pattern and the pattern fill tab is hidden then. Choosing this
    // kind brings the tab up before it is made current.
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
    // The number of drawings needed for showing is left open; what follows counts from it.
    const int drawn = dialog.PreviewRenders();
    EXPECT_GE(drawn, 1);
    dialog.Preview->repaint(); // an exposure
    EXPECT_EQ(dialog.PreviewRenders(), drawn);
    const QImage before = dialog.Preview->grab().toImage();

    ClickRadio(dialog.FraBGFuellung->RBKeine);
    dialog.Preview->repaint();
    // Exactly one more, although the click, the repaint and the earlier grab may each have painted
    // the widget: the others were served from the picture drawn before.
    EXPECT_EQ(dialog.PreviewRenders(), drawn + 1);
    EXPECT_NE(dialog.Preview->grab().toImage(), before);
    Close(dialog, dialog.BtnCancel);
}

namespace {

QStringList TextureNames(const TGPMusterBox* box)
{
    return box->ComboBox()->Items().Strings();
}

QStringList StructureNames(const TDlgFuellung& dialog)
{
    QStringList names;
    // The file names are read from the structures the cells point to, with their extension, unlike
    // the accessible text, which has none.
    for (int column = 0; column < dialog.SGStruktur->columnCount(); ++column)
        names << static_cast<TStruktur*>(dialog.SGStruktur->item(0, column)->data(Qt::UserRole).value<void*>())
                     ->FileName;
    return names;
}

// Gives the bytes the document would have as a file, so a search for a picture's bytes in them
// shows whether the layout carries it.
QByteArray Saved(TDocument& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteLayout(document, buffer);
    return buffer.data();
}

} // namespace

// Two documents open at once, and a fill of none: each run offers the shipped pictures and
// those of its own document, in the background picker, in the pattern colours window and in the
// structure grid; what a run adds goes into its document alone.
TEST_F(DlgFuellungTest, EachRunOffersAndAddsToTheListsOfItsOwnDocument)
{
    TDocument a;
    TDocument b;
    testsupport::TempDir elsewhere;
    Write(elsewhere.file("Leinen.png"), fillstest::TwoColourTile(0xFF806040, 0xFF403020));
    b.Textures().AddFile(elsewhere.file("Leinen.png")); // as B's file brought it
    Write(elsewhere.file("Gras.png"), fillstest::TwoColourTile(0xFF00C000, 0xFF008000));
    Write(elsewhere.file("Netz.png"), fillstest::TwoColourTile(0x80000000, 0x00FFFFFF));

    auto fill = BlendWithCircles();
    TDlgFuellung& dialog = Open(*fill, &a.Sheet().Stores);
    // The texture kind is chosen first, so that the texture added next becomes the base fill when
    // the dialog is applied.
    dialog.FraBGFuellung->KindClick(fillTexture);
    ASSERT_TRUE(dialog.FraBGFuellung->MBMuster->AddTextureFile(elsewhere.file("Gras.png")));
    ASSERT_TRUE(dialog.AddStructureFile(elsewhere.file("Netz.png")));
    ASSERT_TRUE(Close(dialog, dialog.BtnOK));
    TGPTexture* gras = a.Textures().FindByName(QStringLiteral("Gras"));
    // A name that is not found gives the default texture rather than null, so that is what the
    // result is compared with.
    ASSERT_NE(gras, DefaultTexture());
    EXPECT_EQ(static_cast<TFillTexture*>(fill->BaseFill())->Texture, gras);
    EXPECT_EQ(fill->Structure->FileName, "Netz.png");
    EXPECT_EQ(a.Structures().FindEntry(fill->Structure->Checksum, fill->Structure->Size()), fill->Structure);
    // Looked up by checksum and size, the structure is the very same object in A and absent from
    // B.
    EXPECT_EQ(b.Structures().FindEntry(fill->Structure->Checksum, fill->Structure->Size()), nullptr);
    EXPECT_EQ(a.Structures().OwnCount(), 1);
    EXPECT_EQ(b.Textures().OwnCount(), 1);
    EXPECT_EQ(TextureCatalogue().Count(), 2) << "nothing added to the shipped ones";
    EXPECT_EQ(StructureCatalogue().Count(), 2);

    struct TCase {
        const char* Name;
        const TSheetStores* Stores;
        QStringList Textures;
        QStringList Structures;
    };
    const QStringList shipped { "Kreuz.png", "Linien.png" };
    // Expected names are in the order shown, sorted without regard to case: "Gras" comes between
    // "blau" and "Rot". A sees its two additions, B its own texture, and a run without a document
    // just the shipped entries, although the dialog instance is the same one that served A.
    const TCase cases[] = {
        { "A", &a.Sheet().Stores, { "blau", "Gras", "Rot" }, { "Kreuz.png", "Linien.png", "Netz.png" } },
        { "B", &b.Sheet().Stores, { "blau", "Leinen", "Rot" }, shipped },
        { "no document", nullptr, { "blau", "Rot" }, shipped },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto other = BlendWithCircles();
        Open(*other, c.Stores);
        EXPECT_EQ(TextureNames(dialog.FraBGFuellung->MBMuster), c.Textures);
        EXPECT_EQ(TextureNames(dialog.FraPFFuellung->MBMuster), c.Textures);
        EXPECT_EQ(StructureNames(dialog), c.Structures);
        auto* box = new TExpandBox(dialog.PatternPage(patCircles));
        TPatternFill element;
        PatternFillWindow().ShowFor(box, &element, {}, false, QString());
        EXPECT_EQ(TextureNames(PatternFillWindow().FraPatternFill1->MBMuster), c.Textures);
        PatternFillWindow().hide();
        // The box was made for this case alone. It is deleted after the window is hidden, so the
        // page does not collect a box per round.
        delete box;
        Close(dialog, dialog.BtnCancel);
    }
}

// From a field's dialog in document A to the fill dialog and back: A's file carries the
// structure added there, B's does not, and undoing the change takes the fill back and the
// structure out of A's file.
TEST_F(DlgFuellungTest, FieldDialogAddsToItsDocumentWhichSavesAndUndoesIt)
{
    TDocument a;
    TDocument b;
    TFeldFlaeche* field = nullptr;
    for (TDocument* document : { &a, &b }) {
        document->Sheet().SetCardType(4);
        auto area = std::make_unique<TFeldFlaeche>(document->Sheet().GetBereich1(), &Preview, 200, 250);
        area->Width = 500;
        area->Height = 300;
        area->Fill->Visible = true;
        area->IsNew = false;
        area->Recalc();
        area->TreeNode = Tree.AddNode(nullptr, area.get(), nullptr);
        // Taken before the move. Moving the owner into the document leaves the object where it is,
        // so the pointer stays valid while the document holds it.
        if (document == &a)
            field = area.get();
        document->Fields().Add(std::move(area));
    }
    testsupport::TempDir elsewhere;
    Write(elsewhere.file("Gras.png"), fillstest::TwoColourTile(0xFF00C000, 0xFF008000));
    Write(elsewhere.file("Netz.png"), fillstest::TwoColourTile(0x80000000, 0x00FFFFFF));
    const QByteArray fillBefore = FillBytes(*field->Fill);

    // The step is opened before the dialog touches the field and ended after it has closed, so the
    // new fill and the added structure fall into one undo step.
    a.Undo().PushUndo(QStringLiteral("Eigenschaften"));
    TDlgFeldFlaeche& fieldDialog = TDlgFeldFlaeche::Instance();
    fieldDialog.Prepare(field, &Preview, TDlgFeldFlaeche::TabRahmenFuellung);
    Show(fieldDialog);
    Under = &TDlgFuellung::Instance();
    bool added = false;
    QTimer::singleShot(50, [&] {
        TDlgFuellung& dialog = TDlgFuellung::Instance();
        dialog.FraBGFuellung->KindClick(fillTexture);
        added = dialog.FraBGFuellung->MBMuster->AddTextureFile(elsewhere.file("Gras.png"));
        dialog.CPStruktur->SetChecked(true);
        // The call stands on the left of the operator, so the structure is added even if the
        // texture failed, and the flag is true just when both succeeded.
        added = dialog.AddStructureFile(elsewhere.file("Netz.png")) && added;
        dialog.BtnOK->click();
    });
    fieldDialog.FraFuellung->BtnFuellungClick();
    ASSERT_TRUE(added);
    fieldDialog.Buttons()->BtnUebernehmen->Click();
    // Named with its class because the Close of this fixture hides the inherited one.
    TDlgFeldTest::Close(fieldDialog);
    ASSERT_TRUE(a.Undo().EndStep());

    TGPTexture* gras = a.Textures().FindByName(QStringLiteral("Gras"));
    ASSERT_NE(gras, DefaultTexture());
    EXPECT_EQ(b.Textures().FindByName(QStringLiteral("Gras")), DefaultTexture());
    EXPECT_EQ(static_cast<TFillTexture*>(field->Fill->BaseFill())->Texture, gras);
    const TStruktur* structure = field->Fill->Structure;
    EXPECT_EQ(structure->FileName, "Netz.png");
    EXPECT_EQ(a.Structures().FindEntry(structure->Checksum, structure->Size()), structure);
    EXPECT_EQ(a.Structures().OwnCount(), 1);
    // Kept as a value of its own, because the undo below may take the structure away while its
    // bytes are still needed for the search.
    const QByteArray netz = structure->Data;
    EXPECT_TRUE(Saved(a).contains(netz));
    EXPECT_FALSE(Saved(b).contains(netz));

    a.Undo().Undo();
    EXPECT_FALSE(Saved(a).contains(netz));
    // The field is fetched from the document again, since after an undo the earlier pointer may no
    // longer be the document's field.
    EXPECT_EQ(FillBytes(*static_cast<TFeldFlaeche*>(a.Fields().Items(0))->Fill), fillBefore);
}
