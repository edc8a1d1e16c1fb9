// The text layout frame: the angle shown against the angle stored, the single-line options
// with their hint, form filling, the separator text with its visible spaces, the options the
// dialogs offer and the pages under the directions.

#include "controls/check_boxes.h"
#include "controls/hint_window.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "dialogs/layout/fra_text_infos.h"
#include "document/text_info.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"
#include "tests/dialogs/layout/text_frames_test_support.h"

#include <QStackedWidget>
#include <QTabWidget>

using namespace controlstest;
using namespace texttest;

namespace {

// Shows a layout frame on a host window and checks its binding both ways: what a loaded text
// record puts into the controls, and what clicks and typing write back. The window tests fill Info
// first, then call Load with an option mask, since loading is what brings the record into the
// controls; from then on the frame edits the same record in place. The text travels separately,
// because the record does not hold it, yet it decides which directions are enabled. The plain rule
// tests at the start need no window and pin down the mappings for angle, separator and page.
class FraTextInfosTest : public TTextFramesTest {
protected:
    void SetUp() override
    {
        TTextFramesTest::SetUp();
        Host()->resize(560, 330);
        Frame = new TFraTextInfos(Host());
        Frame->setGeometry(0, 0, 560, 330);
        Frame->OnChange = [this](QObject*) { ++Changes; };
        Frame->show();
        Settle();
    }
    void TearDown() override
    {
        // The hint window is global and remembers the control it belongs to, so a hint left open
        // here would carry over into the next test.
        GlobalHintWindow().HideHint();
        TTextFramesTest::TearDown();
    }

    void Load(uint16_t options, const QString& text = QStringLiteral("Hallo"))
    {
        // The frame gets the address of Info, not a copy to hand back later. Tests therefore read
        // results straight from Info, without any save step.
        Frame->LoadTextInfo(&Info, options);
        Frame->SetText(text);
        Settle();
    }

    TTextInfo Info;
    TFraTextInfos* Frame = nullptr;
    int Changes = 0;
};

// Stored angles run from 0 up to 360, shown ones from -90 to 90. Up to 180 the value is capped at
// 90; the larger ones in the table have 360 taken off and are capped at -90. So 300 shows as -60,
// while 200 would be -160 and shows as -90.
TEST(TextInfosRules, AngleAndSeparatorMappings)
{
    struct TRow {
        double Stored, Shown;
    };
    for (const TRow& row :
        { TRow { 0, 0 }, TRow { 45, 45 }, TRow { 90, 90 }, TRow { 120, 90 }, TRow { 180, 90 },
            TRow { 200, -90 }, TRow { 270, -90 }, TRow { 300, -60 }, TRow { 359.5, -0.5 } }) {
        SCOPED_TRACE(row.Stored);
        EXPECT_DOUBLE_EQ(TextAngleToInput(row.Stored), row.Shown);
    }
    // The way back adds 360 to a negative entry: -60 becomes 300. It cannot undo the cap, as 120
    // and 180 both show as 90, so a shown value must not be written back unless the user edited
    // it.
    EXPECT_DOUBLE_EQ(TextAngleFromInput(-60), 300);
    EXPECT_DOUBLE_EQ(TextAngleFromInput(30), 30);
    // Þ stands in for a space in the edit field, which makes leading and trailing spaces visible.
    // The record keeps real spaces.
    EXPECT_EQ(SeparatorToEdit(QStringLiteral(" - ")), QStringLiteral("Þ-Þ"));
    EXPECT_EQ(SeparatorFromEdit(QStringLiteral("Þ·Þ")), QStringLiteral(" · "));
}

TEST(TextInfosRules, PageUnderTheDirections)
{
    struct TRow {
        uint8_t Direction;
        bool Old, Repeat;
        TTextRichtungPage Page;
    };
    // Repeat brings up the fill page for normal text only in the new scheme; with Old set the page
    // stays empty. Vertical text has no page even with Repeat, and form filling has its page
    // without it.
    const TRow rows[] = {
        { toCircular, false, true, trKreisfoermig },
        { toCurved, true, false, trGeschwungen },
        { toFillShape, true, false, trTextFuellung },
        { toNormal, false, true, trTextFuellung },
        { toNormal, false, false, trLeer },
        { toNormal, true, true, trLeer },
        { toVertical, false, true, trLeer },
        { toRotated, false, true, trTextFuellung },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.Direction) << row.Old << row.Repeat);
        EXPECT_EQ(TextRichtungPage(row.Direction, row.Old, row.Repeat), row.Page);
    }
}

TEST_F(FraTextInfosTest, AngleShowsWithinNinetyDegrees)
{
    Info.Orientation = toRotated;
    Info.Angle = 300;
    Load(0x60);
    EXPECT_DOUBLE_EQ(Frame->FIGedreht->Value(), -60);
    EXPECT_TRUE(Frame->FIGedreht->isEnabled());
    dlgtest::TypeInto(Frame->FIGedreht, QStringLiteral("-30"));
    dlgtest::Leave(Frame->FIGedreht);
    // -30 + 360 = 330: the record receives the stored form, not the number typed.
    EXPECT_FLOAT_EQ(Info.Angle, 330);

    // Shown limited, stored unchanged until the user edits it.
    Info.Angle = 200;
    Load(0x60);
    EXPECT_DOUBLE_EQ(Frame->FIGedreht->Value(), -90);
    // Loading 200 shows -90 but must leave the record alone. Otherwise merely opening the dialog
    // would turn the text from 200 to 270.
    EXPECT_FLOAT_EQ(Info.Angle, 200);
    dlgtest::TypeInto(Frame->FIGedreht, QStringLiteral("-60"));
    dlgtest::Leave(Frame->FIGedreht);
    EXPECT_FLOAT_EQ(Info.Angle, 300);

    // Only "Gedreht" enables the angle.
    Frame->RBRichtNormal->click();
    EXPECT_EQ(Info.Orientation, toNormal);
    EXPECT_FALSE(Frame->FIGedreht->isEnabled());
}

TEST_F(FraTextInfosTest, MultiLineTextDisablesStackedAndCurvedWithAHint)
{
    Info.UseNewAlignment = true;
    Load(0x60, QStringLiteral("Zwei\r\nZeilen"));
    EXPECT_FALSE(Frame->RBRichtSenkrecht->isEnabled());
    EXPECT_FALSE(Frame->RBRichtGeschwungen->isEnabled());
    EXPECT_TRUE(Frame->RBRichtGedreht->isEnabled());

    QString hinted;
    // The handler receives the hint by reference before it is shown and may extend it. The text
    // ends in two exclamation marks below: one is the frame's own, the other is added here.
    Frame->OnDisabledHint = [&hinted](QObject*, QWidget* control, QString& hint) {
        hinted = control->objectName();
        hint += QStringLiteral("!");
    };
    // A disabled Qt widget does not handle mouse moves itself, so the hint has to come from
    // somewhere other than the button's own mouse handling.
    QTest::mouseMove(Frame->RBRichtSenkrecht, Frame->RBRichtSenkrecht->rect().center());
    Settle();
    EXPECT_EQ(hinted, QStringLiteral("RBRichtSenkrecht"));
    EXPECT_EQ(GlobalHintWindow().HintControl(), Frame->RBRichtSenkrecht);
    EXPECT_EQ(GlobalHintWindow().Text().split(QLatin1Char('\n')),
        QStringList(
            { QStringLiteral("Option ist nur bei"), QStringLiteral("einzeiligem Text verfügbar!!") }));
    EXPECT_EQ(GlobalHintWindow().Color(), QColor(255, 166, 166));
    // Over an enabled option the hint goes.
    QTest::mouseMove(Frame->RBRichtNormal, Frame->RBRichtNormal->rect().center());
    Settle();
    EXPECT_EQ(GlobalHintWindow().HintControl(), nullptr);

    // The old scheme asks the record's multi-line flag instead of the text.
    Info.UseNewAlignment = false;
    // Flag and text contradict each other on purpose: two lines of text with MultiLine false. The
    // vertical direction staying enabled proves that the flag decides in the old scheme.
    Info.MultiLine = false;
    Load(0x60, QStringLiteral("Zwei\r\nZeilen"));
    EXPECT_TRUE(Frame->RBRichtSenkrecht->isEnabled());
    // Page 0 is the new scheme. Switching to it must judge the directions again by the text
    // already set, without another load.
    Frame->PCAusrichtung->setCurrentIndex(0);
    EXPECT_TRUE(Info.UseNewAlignment);
    EXPECT_FALSE(Frame->RBRichtSenkrecht->isEnabled());
    // A single line again, as the text entry reports it.
    Frame->SetText(QStringLiteral("Eine Zeile"));
    EXPECT_TRUE(Frame->RBRichtGeschwungen->isEnabled());
}

TEST_F(FraTextInfosTest, FormFillingKeepsToTheNewScheme)
{
    Info.UseNewAlignment = false;
    Load(0xE0);
    // A record in the old scheme opens on page 1.
    EXPECT_EQ(Frame->PCAusrichtung->currentIndex(), 1);
    EXPECT_FALSE(Frame->RBRichtFormFuellung->isHidden());
    EXPECT_TRUE(Frame->RBRichtDeformieren->isHidden());
    Frame->RBRichtFormFuellung->click();
    EXPECT_EQ(Info.Orientation, toFillShape);
    // Form filling exists only in the new scheme, so choosing it converts the record and hides the
    // tab of the old one. The tab returns as soon as another direction is chosen.
    EXPECT_TRUE(Info.UseNewAlignment);
    EXPECT_EQ(Frame->PCAusrichtung->currentIndex(), 0);
    EXPECT_FALSE(Frame->PCAusrichtung->isTabVisible(1));
    EXPECT_EQ(Frame->PCTextRichtung->currentWidget(), Frame->TSTextFuellung);
    EXPECT_FALSE(Frame->CBNVertAusrichtung->isEnabled());
    Frame->RBRichtNormal->click();
    EXPECT_TRUE(Frame->PCAusrichtung->isTabVisible(1));
    EXPECT_EQ(Frame->PCTextRichtung->currentWidget(), Frame->TSLeer);
    // The fill page can be reached by two routes: the form filling direction, or normal text with
    // this box checked. The second also shows that the record stayed in the new scheme, since the
    // old one would give the empty page.
    Frame->CBTextFill->click();
    EXPECT_TRUE(Info.TextFill);
    EXPECT_EQ(Frame->PCTextRichtung->currentWidget(), Frame->TSTextFuellung);
    Frame->CBTextFill->click();
    EXPECT_EQ(Frame->PCTextRichtung->currentWidget(), Frame->TSLeer);
}

TEST_F(FraTextInfosTest, SeparatorShowsItsSpaces)
{
    Info.Orientation = toFillShape;
    Info.LineBreakText = QStringLiteral(" - ");
    Load(0xE0);
    EXPECT_EQ(Frame->EdtLFChars->text(), QStringLiteral("Þ-Þ"));
    Frame->EdtLFChars->setFocus();
    // Moves the cursor behind the text without selecting, so that the keys append instead of
    // replacing what is there.
    Frame->EdtLFChars->end(false);
    QTest::keyClick(Frame->EdtLFChars, Qt::Key_Space);
    QTest::keyClicks(Frame->EdtLFChars, QStringLiteral("x"));
    // The typed space appears as a second Þ, while the record gets two real spaces between the
    // hyphen and the x.
    EXPECT_EQ(Frame->EdtLFChars->text(), QStringLiteral("Þ-ÞÞx"));
    EXPECT_EQ(Info.LineBreakText, QStringLiteral(" -  x"));
    Frame->CPTextFuellung->SetChecked(false);
    EXPECT_FALSE(Info.ReplaceLineBreaks);
    EXPECT_FALSE(Frame->EdtLFChars->isEnabled());
}

TEST_F(FraTextInfosTest, OptionsDecideTheOfferedDirections)
{
    // Without 0x20 no circular text, even when stored.
    Info.Orientation = toCircular;
    Load(0x40);
    // isHidden asks for the button's own state. isVisible would also be false when merely a parent
    // is hidden and could not tell the two cases apart.
    EXPECT_TRUE(Frame->RBRichtKreisfoermig->isHidden());
    EXPECT_FALSE(Frame->RBRichtGeschwungen->isHidden());
    EXPECT_TRUE(Frame->RBRichtFormFuellung->isHidden());

    Info.CircleKind = 1;
    Load(0x1E0);
    EXPECT_FALSE(Frame->RBRichtKreisfoermig->isHidden());
    EXPECT_FALSE(Frame->RBRichtDeformieren->isHidden());
    EXPECT_EQ(Frame->PCTextRichtung->currentWidget(), Frame->TSKreisfoermig);
    EXPECT_TRUE(Frame->RBHalbOben->isChecked());
    // The start angle belongs to the full circle, kind 0. The upper half circle, kind 1, leaves no
    // choice of angle.
    EXPECT_FALSE(Frame->FIVonWinkel->isEnabled());
    Frame->RBVollkreis->click();
    EXPECT_EQ(Info.CircleKind, 0);
    EXPECT_TRUE(Frame->FIVonWinkel->isEnabled());
    // A form that cannot carry such text.
    Frame->EnableOptions(0xE0);
    // This mask works the other way round from the one given to Load: bits set here disable
    // directions that remain visible, and 0 enables them again. The controls of the circle page
    // follow their direction.
    EXPECT_FALSE(Frame->RBRichtKreisfoermig->isEnabled());
    EXPECT_FALSE(Frame->FIVonWinkel->isEnabled());
    EXPECT_FALSE(Frame->RBRichtGeschwungen->isEnabled());
    EXPECT_FALSE(Frame->RBRichtFormFuellung->isEnabled());
    Frame->EnableOptions(0);
    EXPECT_TRUE(Frame->RBRichtKreisfoermig->isEnabled());
    EXPECT_TRUE(Frame->FIVonWinkel->isEnabled());
}

TEST_F(FraTextInfosTest, CurveEntryShowsThePointCount)
{
    Info.Orientation = toCurved;
    Info.PathKind = 4;
    // Six equal points are enough, because the entry's text uses only their number.
    Info.FreeCurvePoints = TPointFDynArray(6, TGPPointF(0.5f, 0.5f));
    Load(0x60);
    EXPECT_EQ(Frame->PCTextRichtung->currentWidget(), Frame->TSGeschwungen);
    EXPECT_EQ(Frame->TSGeschwungen->CBTextPfadTyp->GetValue(), 4);
    EXPECT_EQ(Frame->TSGeschwungen->PathKindText(4), QStringLiteral("Eine Kurve mit 6 Verlaufspunkten"));
    EXPECT_EQ(
        Frame->TSGeschwungen->PathKindText(5), QStringLiteral("Einer Bézierkurve mit einem Stützpunkt"));
    // The position in the list equals the path kind, so choosing entry 7 stores 7.
    dlgtest::Choose(Frame->TSGeschwungen->CBTextPfadTyp, 7);
    EXPECT_EQ(Info.PathKind, 7);
    SaveGrab(Frame->TSGeschwungen->CBTextPfadTyp, QStringLiteral("text_infos_pfadtyp"));
}

TEST_F(FraTextInfosTest, BothHeights)
{
    for (uint16_t options : { uint16_t(0x60), uint16_t(0x1E0) }) {
        Load(options);
        Frame->adjustSize();
        Settle();
        const TTextInfosHeights heights = TextInfosHeights(options);
        EXPECT_EQ(Frame->GBTextRichtung->height(), heights.Richtung);
        EXPECT_EQ(Frame->PCAusrichtung->height(), heights.Ausrichtung);
        // The page position is measured from the top of the direction group, so an offset of the
        // group within the frame does not matter.
        EXPECT_EQ(Frame->PCTextRichtung->y() - Frame->GBTextRichtung->y(), heights.PagesTop);
        // The mask goes into the picture's name in hexadecimal: text_infos_60 and text_infos_1e0.
        SaveGrab(Frame, QStringLiteral("text_infos_%1").arg(options, 0, 16));
        Frame->PCAusrichtung->setCurrentIndex(1);
        Settle();
        SaveGrab(Frame, QStringLiteral("text_infos_%1_alt").arg(options, 0, 16));
        // Info is kept between the rounds and the tab decides its scheme, so the second mask must
        // start from the new scheme as well.
        Frame->PCAusrichtung->setCurrentIndex(0);
    }
}

} // namespace
