// The quantity-text dialog: the editor follows the field's text width, the size box with mixed
// sizes, light text on a dark background, reset of a new field, and a bold run stored as RTF
// and painted bold by the field.
#include "dialogs/layout/dlg_feld_mengentext.h"

#include "controls/rich_edit.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/dialogs/layout/text_dialogs_test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace dlgtest;

namespace {

// Sends key strokes and clicks to the quantity-text dialog and checks what arrives in its editor
// and in the field. Open binds a field and the preview to the one dialog instance with Prepare,
// shows it and returns it for the test to drive. Because that instance is shared, each test ends
// its session with Close while its field still exists. FieldInk goes around the dialog and
// measures what a field paints from its stored text.
class DlgFeldMengenTextTest : public TDlgFeldTest {
public:
    TDlgFeldMengenText& Open(TFeldMengenText* field, int tab = 0)
    {
        TDlgFeldMengenText& dialog = TDlgFeldMengenText::Instance();
        dialog.Prepare(field, &Preview, tab);
        Show(dialog);
        return dialog;
    }
};

// Dark pixels of the field painted alone on white.
int FieldInk(TFeldMengenText& field)
{
    QImage sheet(1000, 1000, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        // The inner scope destroys the graphics object before the pixels are read, so nothing is
        // still drawing on the sheet.
        TGPGraphics graphics(&sheet);
        graphics.SetPageUnit(UnitPixel);
        field.Paint(graphics, TPaintContext());
    }
    // A pixel counts when its grey value is below 128, which leaves out the lighter part of
    // smoothed edges.
    int ink = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            ink += qGray(sheet.pixel(x, y)) < 128;
    return ink;
}

} // namespace

TEST_F(DlgFeldMengenTextTest, WidthChangeRewrapsTheEditorAtTheInnerWidth)
{
    auto field = MakeQuantityTextField(*this);
    TDlgFeldMengenText& dialog = Open(field.get());
    TMyRichEdit* edit = dialog.REText;
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(
        edit, QStringLiteral("Ein Satz, der in einer schmalen Spalte umbrechen muss, weil er lang ist."));
    const int wideWidth = edit->ClientWidth();
    const qreal wideHeight = edit->document()->size().height();
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_mengentext_text_tab"));

    dialog.PageControl1->setCurrentIndex(TDlgFeldMengenText::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("30"));
    Leave(dialog.FraLageGroesse->FIWidth);
    // The box takes millimetres and the field stores tenths, so 30 becomes 300. At 96 dots per
    // inch the next check expects 113.4 rounded up to 114, plus 2, so 116 pixels.
    EXPECT_NEAR(field->Width, 300, 0.5);
    // 30 mm at the edit's resolution, plus the two pixels of the column's edge.
    EXPECT_NEAR(edit->ClientWidth(), std::ceil(30 * edit->Resolution() / 25.4) + 2, 2);
    EXPECT_LT(edit->ClientWidth(), wideWidth);
    // The editor lays out again when its tab shows.
    dialog.PageControl1->setCurrentIndex(TDlgFeldMengenText::TabTextInfos);
    controlstest::Settle();
    EXPECT_GT(edit->document()->size().height(), wideHeight) << "the text wraps into more lines";
    Close(dialog);
}

TEST_F(DlgFeldMengenTextTest, SizeBoxWithMixedSizes)
{
    auto field = MakeQuantityTextField(*this);
    TDlgFeldMengenText& dialog = Open(field.get());
    TMyRichEdit* edit = dialog.REText;
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(edit, QStringLiteral("klein gross"));
    // Offset 6 is the "g" after "klein " and length 5 covers "gross", so only the second word gets
    // size 20.
    edit->SetSelStart(6);
    edit->SetSelLength(5);
    edit->SelAttributes().SetSize(20);
    edit->SelectAllText();
    controlstest::Settle();
    EXPECT_TRUE(dialog.CBSize->currentText().isEmpty()) << "mixed sizes show no size";

    // Leaving the box without typing keeps both sizes.
    dialog.CBSize->lineEdit()->setFocus(Qt::TabFocusReason);
    controlstest::Settle();
    edit->setFocus(Qt::TabFocusReason);
    controlstest::Settle();
    edit->SelectAllText();
    // The caSize bit is set only while the whole selection shares one size. Finding it clear shows
    // that the empty box did not write a size over the two runs.
    EXPECT_FALSE(edit->SelAttributes().ConsistentAttributes() & caSize);

    // The whole text is still selected here, so the chosen size has to reach both words.
    Choose(dialog.CBSize, dialog.CBSize->findText(QStringLiteral("12")));
    edit->SelectAllText();
    TTextAttributes2& attributes = edit->SelAttributes();
    EXPECT_TRUE(attributes.ConsistentAttributes() & caSize);
    EXPECT_EQ(attributes.Size(), 12);
    EXPECT_EQ(dialog.CBSize->currentText(), QStringLiteral("12"));
    // Nothing has been applied yet: the field follows the editor while the dialog is still open.
    EXPECT_EQ(field->RtfText, edit->GetRTF());
    Close(dialog);
}

TEST_F(DlgFeldMengenTextTest, LightTextIsEditedOnDarkGrey)
{
    // 200 in all three channels still gets a white background. The second colour has a channel at
    // 0 but the others at 201 and 255, and that is enough for dark grey.
    EXPECT_EQ(QuantityTextEditorBackground(0x00C8C8C8), QColor(Qt::white));
    EXPECT_EQ(QuantityTextEditorBackground(0x00C9FF00), QColor(0x55, 0x55, 0x55));
    auto field = MakeQuantityTextField(*this);
    TDlgFeldMengenText& dialog = Open(field.get());
    TMyRichEdit* edit = dialog.REText;
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(edit, QStringLiteral("weiss"));
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));
    edit->SelectAllText();
    edit->SelAttributes().SetColor(0x00FFFFFF);
    // Puts the selection start inside the word that is now white, after "we".
    edit->SetSelStart(2);
    controlstest::Settle();
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0x55, 0x55, 0x55));
    Close(dialog);
}

TEST_F(DlgFeldMengenTextTest, ResetOfANewFieldShowsTheTextTab)
{
    auto field = MakeQuantityTextField(*this);
    field->IsNew = true;
    // Neither the tab opened here nor the one chosen next is the text tab, so only the reset can
    // lead there.
    TDlgFeldMengenText& dialog = Open(field.get(), TDlgFeldMengenText::TabSchatten);
    dialog.PageControl1->setCurrentIndex(TDlgFeldMengenText::TabLageGroesse);
    dialog.Buttons()->DoAction(daReset);
    controlstest::Settle();
    EXPECT_EQ(dialog.PageControl1->currentIndex(), TDlgFeldMengenText::TabTextInfos);
    Close(dialog);
}

TEST_F(DlgFeldMengenTextTest, BoldRunIsStoredAsRtfAndPaintedBold)
{
    auto plain = MakeQuantityTextField(*this);
    auto bold = MakeQuantityTextField(*this);
    for (TFeldMengenText* field : { plain.get(), bold.get() }) {
        // Must run before Open, which fetches the instance anew; a dialog reference from the
        // previous pass must not be used after this call.
        FreeFeldDialogs();
        TDlgFeldMengenText& dialog = Open(field);
        dialog.REText->setFocus(Qt::OtherFocusReason);
        // Bold is switched on before typing, with an empty editor, so it applies to the characters
        // that follow.
        if (field == bold.get())
            dialog.TBFett->click();
        QTest::keyClicks(dialog.REText, QStringLiteral("MMMM WWWW"));
        dialog.Buttons()->BtnUebernehmen->Click();
        ASSERT_TRUE(Close(dialog));
    }
    EXPECT_TRUE(bold->RtfText.startsWith(QStringLiteral("{\\rtf")));
    EXPECT_TRUE(bold->RtfText.contains(QStringLiteral("\\b")));
    // The trailing blank keeps longer control words that merely begin with \b from matching.
    EXPECT_FALSE(plain->RtfText.contains(QStringLiteral("\\b ")));
    const int plainInk = FieldInk(*plain);
    const int boldInk = FieldInk(*bold);
    // Without this check a plain field that painted nothing would let any bold ink pass the
    // comparison below.
    EXPECT_GT(plainInk, 0);
    // Multiplying before dividing keeps the integer rounding below one pixel: 1000 plain pixels
    // demand more than 1250 bold ones.
    EXPECT_GT(boldInk, plainInk * 5 / 4) << "the bold run is drawn with heavier strokes";
}
