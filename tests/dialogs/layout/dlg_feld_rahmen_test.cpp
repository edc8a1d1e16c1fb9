// The frame field dialog driven offscreen: the line and pattern-line grids (remove enabling, the
// current row after removing, dragged rows, light colours on grey), kind and inner fill, the
// picture-frame texture, the symbol metafiles and sizes, the sub-dialogs' results, help
// contexts, and pictures of every inner page.
#include "dialogs/layout/dlg_feld_rahmen.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "dialogs/layout/dlg_feld_rahmen_grid.h"
#include "dialogs/layout/dlg_rahmen_zeichen.h"
#include "dialogs/layout/feld_rahmen_core.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "fills/textures.h"
#include "pictures/bild_basis.h"
#include "platform/filer/exceptions.h"
#include "tests/dialogs/layout/frame_dialog_test_support.h"
#include "tests/fills/fills_test_support.h"
#include "tests/test_support.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

using namespace dlgtest;

namespace {

// Tests change a frame field through its dialog's controls and read the result back from both
// sides, the field's members and the controls. A field prepared before Open is what the dialog
// loads. After that, clicks and typed values reach the same field directly, with no confirming
// step in between. Sub-dialogs and file choosers are callbacks on the dialog that a test replaces.
// Where it does not, the base fixture's timer closes the real window and records its title. The
// textures and the dialog instance are shared by the program, so both are cleared after each test.
class DlgFeldRahmenTest : public TDlgFeldTest {
public:
    void SetUp() override
    {
        // The base part comes first: it frees dialogs left from earlier tests and registers the
        // field tree and preview renderer before a field exists.
        TDlgFeldTest::SetUp();
        // Two textures are the minimum here, since one test switches from the first to another.
        // Each QFile closes at the end of its pass, so the data is on disk before LoadFolder reads
        // the folder. A failed open ends SetUp, and GoogleTest then skips the test body but still
        // runs TearDown.
        for (const char* name : { "Rot.png", "blau.png" }) {
            QFile file(m_textures.file(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(fillstest::PngOf(fillstest::TwoColourTile(0xFFFF0000, 0xFF0000FF)));
        }
        GPTextures().LoadFolder(m_textures.path(), FillPictureExtensions());
        Field = MakeFrameField(*this);
    }

    void TearDown() override
    {
        // The field goes while the fake tree is still registered, because the base TearDown
        // unregisters it. The textures are cleared last, after that TearDown has freed the dialog
        // that shows them.
        Field.reset();
        TDlgFeldTest::TearDown();
        GPTextures().Clear();
    }

    // Binds the one dialog instance to Field and shows it without a modal loop, so the test body
    // keeps control. The ASSERT inside Show leaves only Show, so a dialog that never appears is
    // reported as a failure and still returned.
    TDlgFeldRahmen& Open(int tab = TDlgFeldRahmen::TabRahmenInfos)
    {
        TDlgFeldRahmen& dialog = TDlgFeldRahmen::Instance();
        dialog.Prepare(Field.get(), &Preview, tab);
        Show(dialog);
        return dialog;
    }

    static QString EditText(TCustomInput* input) { return input->Text(); }

    // The colour at a point of a grid cell, inside the 2-pixel inset and off the colour line.
    static QRgb SwatchBackground(TRahmenGrid* grid, int col, int row)
    {
        const QImage image = grid->grab().toImage();
        const QRect cell = grid->CellRect(col, row);
        // Three pixels in from the corner is just past the 2-pixel inset. The mask drops the alpha
        // byte, so results compare with plain 0xRRGGBB values.
        return image.pixel(cell.left() + 3, cell.top() + 3) & 0xFFFFFF;
    }

    // Owned here; the dialog receives only the bare pointer.
    std::unique_ptr<TFeldRahmen> Field;

private:
    testsupport::TempDir m_textures;
};

// Follows one list through adding, removing, inserting, dragging and clicking, checking the data,
// the current index and the shown thickness together. Thickness is stored in tenths of the
// displayed unit, so 3 reads "0,3".
TEST_F(DlgFeldRahmenTest, LinesAddRemoveAndMoveWithTheirCurrentRow)
{
    Field->Linien = { { 0x0000FF, 255, 2, 5, 0, 20 } };
    TDlgFeldRahmen& dialog = Open();
    // The grid's row 0 is the heading, so one line makes two rows and line n sits in grid row n +
    // 1.
    EXPECT_EQ(dialog.DGLinien->RowCount(), 2);
    EXPECT_FALSE(dialog.BtnLREntfernen->isEnabled()) << "one line cannot be removed";

    dialog.BtnLRHinzufuegen->click();
    ASSERT_EQ(Field->Linien.size(), 2u);
    EXPECT_EQ(Field->Linien[1], NewFrameLine());
    EXPECT_EQ(dialog.CurrentLine(), 1);
    EXPECT_EQ(dialog.DGLinien->Row(), 2);
    EXPECT_TRUE(dialog.BtnLREntfernen->isEnabled());
    EXPECT_EQ(EditText(dialog.FILiDicke), QStringLiteral("0,2")) << "the new line is shown";

    // Three distinct lines: thickness 2, 3, 4.
    Field->Linien[1].Dicke = 3;
    // The thicknesses are written straight into the field, past the inputs. The dialog must read
    // them from there when a line becomes current, which the "0,3" after the removal confirms.
    dialog.BtnLRHinzufuegen->click();
    Field->Linien[2].Dicke = 4;
    dialog.SelectLine(2);
    dialog.BtnLREntfernen->click();
    EXPECT_EQ(dialog.CurrentLine(), 1) << "removing the last selects the new last";
    EXPECT_EQ(EditText(dialog.FILiDicke), QStringLiteral("0,3"));

    // Restores the list to 2, 3, 4. Removing index 0 then leaves 3, 4, so the index stays 0 while
    // the line behind it changes from 2 to 3.
    dialog.BtnLRHinzufuegen->click();
    Field->Linien[2].Dicke = 4;
    dialog.SelectLine(0);
    dialog.BtnLREntfernen->click();
    EXPECT_EQ(dialog.CurrentLine(), 0) << "removing another keeps the index";
    EXPECT_EQ(Field->Linien[0].Dicke, 3);
    EXPECT_EQ(EditText(dialog.FILiDicke), QStringLiteral("0,3"));

    dialog.BtnLREinfuegen->click();
    EXPECT_EQ(Field->Linien[0], NewFrameLine()) << "inserted before the current line";
    EXPECT_EQ(dialog.CurrentLine(), 0);

    // Lines now 2, 3, 4 thick; the row of the 4 is dragged to the top.
    ASSERT_EQ(Field->Linien.size(), 3u);
    // The vertical header counts lines without the heading, so section 2 is the third line. Moving
    // it to place 0 turns 2, 3, 4 into 4, 2, 3.
    dialog.DGLinien->verticalHeader()->moveSection(2, 0); // what a drag by its first cell ends in
    controlstest::Settle();
    EXPECT_EQ(Field->Linien[0].Dicke, 4);
    EXPECT_EQ(Field->Linien[1].Dicke, 2);
    EXPECT_EQ(Field->Linien[2].Dicke, 3);
    EXPECT_EQ(dialog.CurrentLine(), 0);
    EXPECT_EQ(dialog.DGLinien->Row(), 1) << "the moved row is selected";
    // The dialog moves the data and puts the header's sections back. If the header kept its own
    // order as well, a row number would no longer equal its line index.
    EXPECT_EQ(dialog.DGLinien->verticalHeader()->visualIndex(0), 0) << "the header keeps its order";
    EXPECT_TRUE(dialog.Buttons()->BtnZuweisen->isEnabled());

    // Clicking a row selects its line.
    QTest::mouseClick(dialog.DGLinien->viewport(), Qt::LeftButton, {},
        dialog.DGLinien->CellRect(1, 3).center() - dialog.DGLinien->viewport()->pos());
    controlstest::Settle();
    EXPECT_EQ(dialog.CurrentLine(), 2);
    EXPECT_EQ(EditText(dialog.FILiDicke), QStringLiteral("0,3"));
}

TEST_F(DlgFeldRahmenTest, LineInputsColourAndCornerWriteTheCurrentLine)
{
    TDlgFeldRahmen& dialog = Open();
    dialog.SelectLine(1);
    TypeInto(dialog.FILiDicke, QStringLiteral("1,5"));
    Leave(dialog.FILiDicke);
    EXPECT_EQ(Field->Linien[1].Dicke, 15);
    // The range check happens on leaving the input. Its message box is modal and is closed by the
    // fixture's timer, which is how the title gets into Messages; the stored 20 must survive.
    TypeInto(dialog.FILiGroesse, QStringLiteral("60"));
    Leave(dialog.FILiGroesse);
    EXPECT_EQ(Messages, QStringList { QStringLiteral("Fehlerhafter Wert!") });
    EXPECT_EQ(Field->Linien[1].Groesse, 20) << "an out-of-range size is not written";

    // Takes the place of the colour chooser and returns its results through the reference
    // parameters. Colour and opacity are separate members of the line, so both are checked.
    dialog.CBLiFarbe->OnBtnClick = [](QObject*, uint32_t& colour, uint8_t& alpha, bool& changed) {
        colour = 0x00FF00;
        alpha = 128;
        changed = true;
    };
    dialog.CBLiFarbe->Execute();
    EXPECT_EQ(Field->Linien[1].Farbe, 0x00FF00);
    EXPECT_EQ(Field->Linien[1].Deckung, 128);

    // Each corner entry carries its code as the item's object, and the list is not sorted by code:
    // code 9 stands at position 7. Choosing position 7 must therefore store 9.
    const int index = dialog.CBLiEcken->Items().IndexOfObject(9);
    EXPECT_EQ(index, 7) << "the corner list's display order";
    Choose(dialog.CBLiEcken, index);
    EXPECT_EQ(Field->Linien[1].Ecke, 9);
    EXPECT_EQ(Field->Linien[0].Ecke, 0);
}

TEST_F(DlgFeldRahmenTest, LightColoursAreDrawnOnGreyInBothGrids)
{
    Field->Linien[0].Farbe = int32_t(clWhite);
    Field->Linien[1].Farbe = int32_t(clBlack);
    TRMusterInfo light = NewFramePattern();
    light.Farbe = 0x00FFFF; // yellow, luminance 227
    Field->Muster = { light, NewFramePattern() };
    TDlgFeldRahmen& dialog = Open();
    EXPECT_EQ(SwatchBackground(dialog.DGLinien, 2, 1), 0xC0C0C0u);
    EXPECT_EQ(SwatchBackground(dialog.DGLinien, 2, 2), 0xFFFFFFu);
    // The pattern grid lies on another page, which has to be current and laid out before it is
    // grabbed.
    dialog.PCRahmen->setCurrentIndex(3);
    controlstest::Settle();
    EXPECT_EQ(SwatchBackground(dialog.DGMuster, 2, 1), 0xC0C0C0u);
    EXPECT_EQ(SwatchBackground(dialog.DGMuster, 2, 2), 0xFFFFFFu);
}

// An oscillating sequence of n colours takes 2n - 2 bands, because the end colours are not
// repeated at the turn: 3 colours give 4 bands, 2 colours give 2. The flag itself is not set here,
// so the test relies on NewFramePattern having it on.
TEST_F(DlgFeldRahmenTest, OscillatingSequencesAreDrawnForwardsAndBack)
{
    // Red, green, blue oscillating: four bands r g b g; red, green: two bands.
    TRMusterInfo three = NewFramePattern();
    // Without this flag the pattern uses its single colour and not the list. The list holds red in
    // the low byte, so 0x0000FF is red, while the grabbed pixels hold red in the high byte.
    three.Farbverlauf = true;
    three.Farben = { 0x0000FF, 0x00FF00, 0xFF0000 };
    TRMusterInfo two = three;
    two.Farben = { 0x0000FF, 0x00FF00 };
    Field->Muster = { three, two };
    Field->Art = 3;
    TDlgFeldRahmen& dialog = Open();
    const QImage image = dialog.DGMuster->grab().toImage();
    testsupport::SaveArtifact(image, QStringLiteral("frame_dialog_pattern_bands"));
    const auto bands = [&](int row) {
        // The bands' middles, read along the cell's middle line.
        const QRect cell = dialog.DGMuster->CellRect(2, row).adjusted(4, 4, -4, -4);
        const int count = row == 1 ? 4 : 2;
        // The area depends on the band count, so it is asked for per row and then divided into
        // equal whole-pixel widths.
        const QRect area = ColorBandRect(cell, count);
        const int band = area.width() / count;
        QList<QRgb> colours;
        for (int i = 0; i < count; ++i) {
            // Samples one pixel right of each band's left edge at half the cell's height. With
            // bands 10 wide these are offsets 1, 11, 21 and 31.
            const QRgb c = image.pixel(area.left() + i * band + 1, cell.center().y()) & 0xFFFFFF;
            colours.append(c);
        }
        return colours;
    };
    // Reduces a pixel to its strongest channel, so the exact shade does not matter. Red must
    // exceed both others and green must exceed blue; everything else counts as 'b', including grey
    // and white.
    const auto dominant = [](QRgb c) {
        if (qRed(c) > qGreen(c) && qRed(c) > qBlue(c))
            return 'r';
        if (qGreen(c) > qBlue(c))
            return 'g';
        return 'b';
    };
    QString three_;
    for (QRgb c : bands(1))
        three_ += QLatin1Char(dominant(c));
    QString two_;
    for (QRgb c : bands(2))
        two_ += QLatin1Char(dominant(c));
    EXPECT_EQ(three_, QStringLiteral("rgbg"));
    EXPECT_EQ(two_, QStringLiteral("rg"));
}

TEST_F(DlgFeldRahmenTest, PatternLinesAndTheirSubDialogs)
{
    Field->Art = 3;
    TDlgFeldRahmen& dialog = Open();
    ASSERT_EQ(Field->Muster.size(), 1u);
    EXPECT_FALSE(dialog.BtnMREntfernen->isEnabled());
    dialog.BtnMRHinzufuegen->click();
    EXPECT_EQ(Field->Muster[1], NewFramePattern());
    EXPECT_TRUE(dialog.BtnMREntfernen->isEnabled());
    EXPECT_EQ(EditText(dialog.FIMuAbstand), QStringLiteral("5,0"));
    dialog.DGMuster->verticalHeader()->moveSection(1, 0); // the second row dragged to the top
    EXPECT_EQ(Field->Muster[0], NewFramePattern());
    EXPECT_EQ(dialog.DGMuster->Row(), 1);

    // The buttons open the real sub-dialogs; closed without "Übernehmen" they change nothing.
    const QByteArray before = FieldBytes(*Field);
    // With no callback replaced yet, each click runs a real modal window that the fixture's timer
    // closes, and the recorded titles show which one opened.
    dialog.BtnMRMuster->click();
    dialog.BtnMRFarbe->click();
    dialog.PCRahmen->setCurrentIndex(2);
    dialog.BtnRSZeichen->click();
    // Changing the page also changes the field's kind, so going back to page 3 is needed for the
    // byte comparison below to match.
    dialog.PCRahmen->setCurrentIndex(3);
    EXPECT_EQ(Messages,
        (QStringList { QStringLiteral("Rahmen-Muster bearbeiten ..."),
            QStringLiteral("Verlaufs-Farbmuster bearbeiten ..."),
            QStringLiteral("Rahmen-Zeichen festlegen ...") }));
    EXPECT_EQ(FieldBytes(*Field), before);

    int patternRuns = 0;
    dialog.RunPatternDialog = [&](TRMusterInfo& pattern) {
        ++patternRuns;
        pattern.Typ = 2;
        return true;
    };
    dialog.BtnMRMuster->click();
    EXPECT_EQ(patternRuns, 1);
    EXPECT_EQ(Field->Muster[0].Typ, 2);

    // Fills in all its results and still returns false. The return value alone must decide, so
    // nothing of this may reach the pattern.
    dialog.RunColorSequenceDialog = [](QList<TColor>& colours, int32_t& spacing, bool& oscillating) {
        colours = { 1, 2 };
        spacing = 70;
        oscillating = false;
        return false;
    };
    dialog.BtnMRFarbe->click();
    EXPECT_FALSE(Field->Muster[0].Farbverlauf) << "cancelled: the sequence stays off";
    // The same values with true are taken over: the sequence is switched on and its spacing
    // becomes 70. The oscillation flag is left as it was passed in.
    dialog.RunColorSequenceDialog = [](QList<TColor>& colours, int32_t& spacing, bool&) {
        colours = { 1, 2 };
        spacing = 70;
        return true;
    };
    dialog.BtnMRFarbe->click();
    EXPECT_TRUE(Field->Muster[0].Farbverlauf);
    EXPECT_EQ(Field->Muster[0].FarbAbstand, 70);

    dialog.CBMuFarbe->OnBtnClick = [](QObject*, uint32_t& colour, uint8_t&, bool& changed) {
        colour = 0x123456;
        changed = true;
    };
    dialog.CBMuFarbe->Execute();
    EXPECT_EQ(Field->Muster[0].Farbe, 0x123456);
    EXPECT_FALSE(Field->Muster[0].Farbverlauf) << "a plain colour switches the sequence off";
}

// Covers two things the dialog does to the field unasked: it replaces an unknown texture name
// while loading, and it forces inner fill when the picture frame is chosen.
TEST_F(DlgFeldRahmenTest, PictureFramePageFillsOnlyTheInnerAreaAndKeepsAKnownTexture)
{
    ASSERT_GT(GPTextures().Count(), 0);
    Field->NurInnenFuellen = false;
    Field->BRaMuster = QStringLiteral("gibt es nicht");
    TDlgFeldRahmen& dialog = Open();
    const QString first = dialog.MBBRaMuster->GetTextureName();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(Field->BRaMuster, first) << "a missing texture name becomes the first texture's";
    EXPECT_TRUE(Field->BRaMusterBild);

    EXPECT_TRUE(dialog.CBFuellInnen->isEnabled());
    EXPECT_FALSE(dialog.CBFuellInnen->Checked());
    dialog.PCRahmen->setCurrentIndex(1);
    controlstest::Settle();
    EXPECT_EQ(Field->Art, 1);
    EXPECT_TRUE(dialog.CBFuellInnen->Checked());
    EXPECT_FALSE(dialog.CBFuellInnen->isEnabled());
    EXPECT_TRUE(Field->NurInnenFuellen);
    EXPECT_EQ(dialog.HelpContext(), 106);
    // Leaving the picture frame only unlocks the box. The forced tick stays, and the earlier false
    // is not brought back.
    dialog.PCRahmen->setCurrentIndex(0);
    controlstest::Settle();
    EXPECT_TRUE(dialog.CBFuellInnen->Checked());
    EXPECT_TRUE(dialog.CBFuellInnen->isEnabled());
    EXPECT_EQ(dialog.HelpContext(), 86);

    dialog.PCRahmen->setCurrentIndex(1);
    dialog.RBBRaKeine->click();
    EXPECT_EQ(Field->BRaFuellung, 0);
    EXPECT_FALSE(dialog.CBBRaFarbe->Enabled());
    EXPECT_FALSE(dialog.MBBRaMuster->Enabled());
    dialog.RBBRaMuster->click();
    EXPECT_EQ(Field->BRaFuellung, 2);
    EXPECT_TRUE(dialog.MBBRaMuster->Enabled());
    dialog.RBBRaVertieft->click();
    EXPECT_EQ(Field->BRaArt, 2);
    // Entry 1 exists because the fixture loaded two textures; entry 0 would store the same name
    // again.
    Choose(dialog.MBBRaMuster->ComboBox(), 1);
    EXPECT_NE(Field->BRaMuster, first) << "the other texture is stored";
}

TEST_F(DlgFeldRahmenTest, PictureOptionsFollowShowPictureAndTheKind)
{
    TDlgFeldRahmen& dialog = Open(TDlgFeldRahmen::TabFuellung);
    EXPECT_FALSE(dialog.PnBild->Enabled());
    dialog.CBBildZeigen->click();
    EXPECT_TRUE(Field->BildZeigen);
    // The fake picture dialog answers false, as if cancelled, yet the option stays ticked and the
    // panel stays usable. The recorded false is the frame-settings argument.
    EXPECT_EQ(PictureDialogRuns, QList<bool> { false }) << "an empty picture asks for one at once";
    EXPECT_TRUE(dialog.PnBild->Enabled());
    EXPECT_TRUE(dialog.CBRahmenAnBild->isEnabled());
    EXPECT_FALSE(dialog.PnBildAusr->Enabled());
    dialog.CBRahmenAnBild->click();
    EXPECT_TRUE(Field->RahmenAnBild);
    EXPECT_TRUE(dialog.PnBildAusr->Enabled());
    Choose(dialog.CBBildHAusr, 2);
    EXPECT_EQ(Field->BildHAusr, 2);

    dialog.PageControl1->setCurrentIndex(TDlgFeldRahmen::TabRahmenInfos);
    // Fitting to the picture was ticked just before, so the alignment panel must also close
    // because of the kind and not only because of its own box.
    dialog.PCRahmen->setCurrentIndex(2);
    controlstest::Settle();
    EXPECT_FALSE(dialog.CBRahmenAnBild->isEnabled()) << "symbol frames are not fitted to the picture";
    EXPECT_FALSE(dialog.PnBildAusr->Enabled());
    EXPECT_EQ(dialog.HelpContext(), 171);
    dialog.Buttons()->BtnHilfe->Click();
    ASSERT_FALSE(OpenedHelp.isEmpty());
}

TEST_F(DlgFeldRahmenTest, SymbolMetafilesSizesAndReduction)
{
    testsupport::TempDir folder;
    const QString emf = folder.file(QStringLiteral("stern.emf"));
    {
        QFile file(emf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::TwoColourEmf());
    }
    Field->Art = 2;
    Field->SRQuelle = 1;
    Field->SRMinGroesse = 50;
    TDlgFeldRahmen& dialog = Open();
    // With no picture stored, the inputs already hold the default of 10,0. The first picture
    // chosen takes its size from them, which gives the 100 by 100 below.
    for (TFloatInput* input :
        { dialog.FISRBreiteH, dialog.FISRHoeheH, dialog.FISRBreiteV, dialog.FISRHoeheV })
        EXPECT_EQ(EditText(input), QStringLiteral("10,0")) << input->objectName().toStdString();
    EXPECT_FALSE(dialog.PnSRGrafikH->Enabled());
    EXPECT_FALSE(dialog.PnSRGrafikV->Enabled());
    EXPECT_FALSE(dialog.PnSRZeichen->Enabled());
    EXPECT_FALSE(dialog.BtnSRGrafikV->isEnabled());
    EXPECT_EQ(dialog.CBSRSpiegeln->Caption(), QStringLiteral("Symbole spiegeln"));
    EXPECT_EQ(EditText(dialog.IISRMinGroesse), QStringLiteral("50"));

    QStringList asked;
    // An empty path is how the chooser reports cancelling.
    dialog.ChooseMetafile = [&](const QString& title, const QString&, const QString&) {
        asked.append(title);
        return QString();
    };
    dialog.BtnSRGrafikH->click();
    EXPECT_EQ(asked, QStringList { QStringLiteral("Grafik für Symbol-Rahmen auswählen ...") });
    EXPECT_FALSE(Field->SRGrafikH) << "cancelling changes nothing";

    dialog.ChooseMetafile = [&](const QString&, const QString&, const QString&) { return emf; };
    dialog.BtnSRGrafikH->click();
    ASSERT_TRUE(Field->SRGrafikH);
    EXPECT_EQ(Field->SRGrafikH->Breite, 100);
    EXPECT_EQ(Field->SRGrafikH->Hoehe, 100);
    EXPECT_TRUE(dialog.PnSRGrafikH->Enabled());
    TypeInto(dialog.FISRBreiteH, QStringLiteral("12,5"));
    Leave(dialog.FISRBreiteH);
    EXPECT_EQ(Field->SRGrafikH->Breite, 125);
    dialog.BtnSRGrafikH->click();
    EXPECT_EQ(Field->SRGrafikH->Breite, 125) << "a new picture keeps the size";

    // A file that is no metafile is reported and changes nothing.
    const QString bad = folder.file(QStringLiteral("kaputt.emf"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keine Grafik");
    }
    const QByteArray before = Field->SRGrafikH->Daten();
    dialog.ChooseMetafile = [&](const QString&, const QString&, const QString&) { return bad; };
    // Called directly and not through the button, so the exception reaches the check without
    // passing through Qt's signal handling. Both the field's picture and the dialog's working copy
    // must remain as they were.
    EXPECT_THROW(dialog.ChooseSymbolMetafile(true), Exception);
    EXPECT_EQ(Field->SRGrafikH->Daten(), before);
    EXPECT_EQ(dialog.SymbolMetafileH(), before);
    dialog.ChooseMetafile = [&](const QString&, const QString&, const QString&) { return emf; };

    // Ticking the box alone creates nothing as long as the dialog holds no vertical picture to
    // copy.
    dialog.CBSRVertikal->click();
    EXPECT_TRUE(dialog.BtnSRGrafikV->isEnabled());
    EXPECT_FALSE(Field->SRGrafikV) << "no vertical picture yet";
    dialog.BtnSRGrafikV->click();
    ASSERT_TRUE(Field->SRGrafikV);
    TypeInto(dialog.FISRHoeheV, QStringLiteral("7"));
    Leave(dialog.FISRHoeheV);
    EXPECT_EQ(Field->SRGrafikV->Hoehe, 70);
    dialog.CBSRVertikal->click();
    EXPECT_FALSE(Field->SRGrafikV) << "unticking frees the vertical picture";
    EXPECT_FALSE(dialog.PnSRGrafikV->Enabled());
    EXPECT_FALSE(dialog.SymbolMetafileV().isEmpty()) << "the working copy stays";
    dialog.CBSRVertikal->click();
    ASSERT_TRUE(Field->SRGrafikV) << "ticking recreates it from the working copy";
    EXPECT_EQ(Field->SRGrafikV->Daten(), dialog.SymbolMetafileV());
    EXPECT_EQ(Field->SRGrafikV->Breite, 100);
    // The typed height of 7 survives the untick because the inputs keep it; the width is still the
    // default 10,0.
    EXPECT_EQ(Field->SRGrafikV->Hoehe, 70);
    EXPECT_TRUE(dialog.PnSRGrafikV->Enabled());

    Choose(dialog.CBSRVarGroesse, 3);
    EXPECT_EQ(Field->SRVarGroesse, 3);
    EXPECT_TRUE(dialog.PnSRMinGroesse->Enabled());
    // The input shows the reduction while the field stores the smallest size left, so 30 becomes
    // 100 - 30 = 70. The initial 50 reads the same either way and could not show this.
    TypeInto(dialog.IISRMinGroesse, QStringLiteral("30"));
    Leave(dialog.IISRMinGroesse);
    EXPECT_EQ(Field->SRMinGroesse, 70);

    // Switching to characters closes the metafile panels although a horizontal picture is still
    // stored, and changes the mirror option's caption to turning.
    dialog.RBSRZeichen->click();
    EXPECT_EQ(Field->SRQuelle, 0);
    EXPECT_EQ(dialog.CBSRSpiegeln->Caption(), QStringLiteral("Symbole drehen"));
    EXPECT_TRUE(dialog.PnSRZeichen->Enabled());
    EXPECT_FALSE(dialog.PnSRGrafik->Enabled());
    EXPECT_FALSE(dialog.PnSRGrafikH->Enabled());
    dialog.RunSymbolCharDialog = [](TRZeichenInfo& symbol) {
        symbol.Zeichen = QLatin1Char('x');
        return true;
    };
    dialog.BtnRSZeichen->click();
    EXPECT_EQ(Field->SRZeichen->Zeichen, QLatin1Char('x'));
    EXPECT_FALSE(dialog.TxtSRZeichen->text().isEmpty());
    // The displayed text depends on the symbol's font as well as its character, so it is compared
    // with the result of the shared conversion.
    EXPECT_EQ(dialog.TxtSRZeichen->text(), FrameSymbolText(Field->SRZeichen->Schrift, 'x'));
}

// Kind 4 has a page that stays hidden, so the dialog shows page 0 instead. Selecting a page
// normally writes the kind, and loading must not do that, or opening the dialog would turn kind 4
// into 0.
TEST_F(DlgFeldRahmenTest, TheOrnamentPageIsNeverOfferedAndTheTabMenuListsThreePages)
{
    Field->Art = 4;
    TDlgFeldRahmen& dialog = Open();
    EXPECT_FALSE(dialog.PCRahmen->isTabVisible(4));
    EXPECT_EQ(dialog.PCRahmen->currentIndex(), 0);
    EXPECT_EQ(Field->Art, 4) << "loading does not change the kind";
    ASSERT_TRUE(TDlgFeldRahmen::Class().TabPageNames);
    EXPECT_EQ(*TDlgFeldRahmen::Class().TabPageNames,
        (QStringList { QStringLiteral("Eigenschaften des Rahmens"),
            QStringLiteral("Füllung des inneren Bereiches"), QStringLiteral("Lage + Größe des Feldes") }));
    EXPECT_EQ(dialog.FraLageGroesse->LbAbstand->text(), QStringLiteral("Abstand des Rahmens zum Rand:"));
    dialog.PageControl1->setCurrentIndex(TDlgFeldRahmen::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIAbstand, QStringLiteral("2,5"));
    Leave(dialog.FraLageGroesse->FIAbstand);
    EXPECT_EQ(Field->InnerMargin, 25);
}

// Saves pictures for viewing and does not compare them. The field is given varied content first: a
// half-opaque line, different corners, a white line that needs the grey ground, and a colour
// sequence beside a plain pattern.
TEST_F(DlgFeldRahmenTest, PicturesOfEveryPage)
{
    TRMusterInfo sequence = NewFramePattern();
    sequence.Farbverlauf = true;
    Field->Muster = { NewFramePattern(), sequence };
    Field->Linien[1].Deckung = 128;
    Field->Linien[1].Ecke = 8;
    Field->Linien[2].Farbe = int32_t(clWhite);
    Field->Linien[2].Ecke = 15;
    Field->SRQuelle = 1;
    Field->SetSymbolGrafikH(testsupport::TwoColourEmf(), 100, 100);
    TDlgFeldRahmen& dialog = Open();
    dialog.resize(820, 480);
    controlstest::Settle();
    // In page order; the hidden fifth page has no picture.
    const char* names[] = { "lines", "picture", "symbol", "pattern" };
    for (int i = 0; i < 4; ++i) {
        dialog.PCRahmen->setCurrentIndex(i);
        controlstest::Settle();
        controlstest::SaveGrab(&dialog, QStringLiteral("frame_dialog_%1").arg(QLatin1String(names[i])));
    }
    dialog.PageControl1->setCurrentIndex(TDlgFeldRahmen::TabFuellung);
    controlstest::Settle();
    controlstest::SaveGrab(&dialog, QStringLiteral("frame_dialog_fill"));
    dialog.PageControl1->setCurrentIndex(TDlgFeldRahmen::TabRahmenInfos);
    dialog.PCRahmen->setCurrentIndex(0);
    dialog.CBLiEcken->showPopup();
    controlstest::Settle();
    // An open list is a window of its own and would be missing from a grab of the dialog, so the
    // view's top-level window is grabbed.
    if (QWidget* popup = dialog.CBLiEcken->view()->window())
        controlstest::SaveGrab(popup, QStringLiteral("frame_dialog_corners"));
    dialog.CBLiEcken->hidePopup();
    dialog.PCRahmen->setCurrentIndex(2);
    dialog.CBSRVarGroesse->showPopup();
    controlstest::Settle();
    if (QWidget* popup = dialog.CBSRVarGroesse->view()->window())
        controlstest::SaveGrab(popup, QStringLiteral("frame_dialog_size_variations"));
    dialog.CBSRVarGroesse->hidePopup();
    EXPECT_EQ(dialog.CBLiEcken->Items().Count(), 17);
}

} // namespace

// Q_INIT_RESOURCE must not be used inside a namespace, because it declares an external function
// that would then get the wrong scope. The unnamed namespace is therefore closed before this
// function and reopened after it.
static void InitBundledHelp()
{
    Q_INIT_RESOURCE(help_pages);
}

namespace {

TEST(FrameDialogHelp, EveryPageOfTheDialogHasABundledHelpPage)
{
    InitBundledHelp();
    QFile index(QStringLiteral(":/help/index.htm"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(index.readAll());
    // The first group stops at '#', so anchors are dropped, and the second takes a comma-separated
    // list. For example, href="a.htm#b" with data-kontext="86,96" enters a.htm under both 86 and
    // 96. If a number appears twice, the later entry replaces the earlier one.
    const QRegularExpression entry(QLatin1String("href=\"([^\"#]+)[^\"]*\" data-kontext=\"([0-9,]+)\""));
    QHash<int, QString> pages;
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (const QString& number : m.captured(2).split(QLatin1Char(',')))
            pages.insert(number.toInt(), m.captured(1));
    }
    for (const int context : { 86, 96, 106, 171, 180, 2 }) {
        SCOPED_TRACE(context);
        // Must come before the lookup: operator[] would insert an empty name for an absent number,
        // and the path would then be the help folder itself, which exists.
        ASSERT_TRUE(pages.contains(context));
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + pages[context]))
            << pages[context].toStdString();
    }
}

} // namespace
