// The font frame and the font dialog on a family list of the tests' own: a bold-only family,
// monospace families and a symbol family beside the pinned real faces.

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "controls/scroll_box.h"
#include "dialogs/layout/dlg_schriften.h"
#include "dialogs/layout/fra_schrift.h"
#include "document/font_info.h"
#include "tests/dialogs/layout/dialogs_test_fixture.h"

using namespace controlstest;
using namespace dialogstest;

namespace {

// Two ways of editing a font are exercised: a frame that writes each change into the caller's font
// at once, and a modal dialog that hands its changes over only when confirmed. The frame tests
// load an own and a parent font, operate the controls and compare the font, the shown values and
// the log of change notifications. The dialog tests register an action before the modal call, and
// that action has to end with a click that closes the dialog. The last test joins both by opening
// the dialog from the frame. Entries reads a combo box's list for these comparisons.
QStringList Entries(TDataComboBox* box)
{
    return box->Items().Strings();
}

// ---- font frame -------------------------------------------------------------------------------

class FontFrame : public TDialogsTest {
protected:
    void SetUp() override
    {
        TDialogsTest::SetUp();
        Frame = new TFraSchrift(Host());
        Frame->resize(380, 200);
        Frame->show();
        // The log gets one entry for each notification, so tests can check that loading stays
        // silent and count the changes made afterwards.
        Frame->OnChange = Log.Notify(QStringLiteral("OnChange"));
    }

    TFraSchrift* Frame = nullptr;
    // Own and Parent differ in face, colour and size, so any shown value tells which of the two it
    // came from. The frame goes on writing into Own after LoadFont has returned.
    TFontInfo Own { QStringLiteral("Liberation Serif"), 0xFF0000FF, 14 };
    TFontInfo Parent { QStringLiteral("Arial"), 0xFF000000, 10 };
};

TEST_F(FontFrame, ParentFontIsShownAndLocked)
{
    Own.SetItalic(true);
    // The third argument chooses the parent's font. The controls then show Arial in size 10 and
    // are locked, although Own is an italic Liberation Serif in size 14.
    Frame->LoadFont(Own, Parent, true, QString(), QStringLiteral("Feldschrift auswählen:"));
    EXPECT_TRUE(Frame->RBFontParent->Checked());
    EXPECT_FALSE(Frame->PnFontInfos->Enabled());
    EXPECT_FALSE(Frame->BtnBereich->isEnabled());
    EXPECT_FALSE(Frame->CBFontName->isEnabled());
    EXPECT_EQ(Frame->CBFontName->Text(), "Arial");
    EXPECT_DOUBLE_EQ(Frame->FIFontSize->Value(), 10);
    EXPECT_TRUE(Log.Entries().isEmpty()); // loading is no change of the user

    Frame->RBFontDefined->SetChecked(true);
    Frame->RBFontDefinedClick();
    EXPECT_FALSE(Frame->UseParentFont());
    EXPECT_TRUE(Frame->PnFontInfos->Enabled());
    EXPECT_TRUE(Frame->BtnBereich->isEnabled());
    EXPECT_EQ(Frame->CBFontName->Text(), "Liberation Serif");
    EXPECT_EQ(Frame->CBFontStyle->Text(), "Kursiv");
    EXPECT_DOUBLE_EQ(Frame->FIFontSize->Value(), 14);
    EXPECT_EQ(Own.Name(), "Liberation Serif"); // showing changes nothing
    EXPECT_EQ(Own.Style, fsItalic);

    // The copy button takes the parent's font over into the own one.
    Frame->BtnBereichClick();
    // The button copies the values into Own and leaves the choice of the own font in place. The
    // size drops from 14 to 10 and the colour turns from blue to black.
    EXPECT_EQ(Own.Name(), "Arial");
    EXPECT_EQ(Own.Color, 0xFF000000u);
    EXPECT_FLOAT_EQ(Own.Size, 10);
    EXPECT_EQ(Frame->CBFontName->Text(), "Arial");
}

TEST_F(FontFrame, FaceChangeKeepsListAndFontInAgreement)
{
    Own.SetUnderline(true);
    Frame->LoadFont(Own, Parent, false, QString(), QString());
    // The style list covers bold and italic only, so an underlined font still counts as
    // "Standard".
    ASSERT_EQ(Frame->CBFontStyle->Text(), "Standard");

    // A family that offers only bold: "Fett" is selected and stored.
    Frame->CBFontName->SetText(BoldOnly);
    Frame->CBFontNameChange();
    EXPECT_EQ(Entries(Frame->CBFontStyle), QStringList({ "Fett" }));
    EXPECT_EQ(Frame->CBFontStyle->Text(), "Fett");
    EXPECT_EQ(Own.Name(), BoldOnly);
    EXPECT_TRUE(Own.GetBold());
    // Underline is not part of the style list, so replacing the style by the one the family offers
    // must not drop it.
    EXPECT_TRUE(Own.GetUnderline());

    // Back to a full family from bold: the bold entry stays.
    Frame->CBFontName->SetText(QStringLiteral("Arial"));
    Frame->CBFontNameChange();
    EXPECT_EQ(Frame->CBFontStyle->Text(), "Fett");
    EXPECT_EQ(Own.Style, fsBold | fsUnderline);

    // Italic chosen, then a family without italic but with bold: list and font say "Fett".
    Frame->CBFontStyle->SetText(QStringLiteral("Fett Kursiv"));
    Frame->CBFontStyleChange();
    EXPECT_EQ(Own.Style, fsBold | fsItalic | fsUnderline);
    Frame->CBFontName->SetText(BoldOnly);
    Frame->CBFontNameChange();
    EXPECT_EQ(Frame->CBFontStyle->Text(), "Fett");
    // The italic bit is removed from the font itself, not just from the display. Otherwise the
    // list would say "Fett" while the stored font still asked for bold italic.
    EXPECT_EQ(Own.Style, fsBold | fsUnderline);
    EXPECT_EQ(Frame->PreviewFont().Name(), BoldOnly);
    // One entry for each of the four handler calls above: three face changes and one style change.
    // Setting the text of a box from code adds none.
    EXPECT_EQ(Log.Entries().size(), 4);
}

TEST_F(FontFrame, StyleChoiceLeavesUnderlineAndStrikeOut)
{
    Frame->LoadFont(Own, Parent, false, QString(), QString());
    Frame->CBUnderline->SetChecked(true);
    Frame->CBStrikeOut->SetChecked(true);
    EXPECT_EQ(Own.Style, fsUnderline | fsStrikeOut);
    Frame->CBFontStyle->SetText(QStringLiteral("Fett"));
    Frame->CBFontStyleChange();
    // Choosing a style replaces the bold and italic bits only; the bits of the two check boxes are
    // carried over.
    EXPECT_EQ(Own.Style, fsBold | fsUnderline | fsStrikeOut);
    Frame->CBStrikeOut->SetChecked(false);
    EXPECT_EQ(Own.Style, fsBold | fsUnderline);
    EXPECT_EQ(Frame->PreviewFont().Style, fsBold | fsUnderline);
}

TEST_F(FontFrame, PreviewBackgroundKeepsTheTextReadable)
{
    struct TCase {
        ARGB Color;
        QRgb Background;
    } const cases[] = {
        { 0xFFFFFFFF, qRgb(128, 128, 128) }, { 0xFFFFFF00, qRgb(128, 128, 128) }, // yellow
        { 0xFF000000, qRgb(255, 255, 255) }, { 0xFF0000FF, qRgb(255, 255, 255) }, // blue
    };
    for (const TCase& c : cases) {
        Own.Color = c.Color;
        Frame->LoadFont(Own, Parent, false, QString(), QString());
        const QImage picture = Frame->PBVorschau->grab().toImage();
        SCOPED_TRACE(QString::number(c.Color, 16).toStdString());
        // The pixel lies inside the one-pixel border, near the corner and away from the text, so
        // it shows the plain background. The mask drops the alpha byte before comparing.
        EXPECT_EQ(picture.pixel(3, 3) & 0xFFFFFF, c.Background & 0xFFFFFF);
        EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0x808080u); // the grey frame line
    }
    Own.Color = 0xFFFFFF00;
    Frame->LoadFont(Own, Parent, false, QString(), QString());
    SaveGrab(Frame, QStringLiteral("font_frame_yellow"));
}

TEST_F(FontFrame, ColourBoxWritesTheOwnFont)
{
    Frame->LoadFont(Own, Parent, false, QString(), QString());
    EXPECT_EQ(Frame->CBFontColor->GetARGB(), 0xFF0000FFu);
    // The box's button stands in for the colour dialog: pale yellow at half opacity.
    Frame->CBFontColor->OnBtnClick = [](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        // In this order blue is the high byte and red the low one, so 0x80FFFF means red 255,
        // green 255, blue 128. Together with alpha 128 it becomes 0x80FFFF80 in the font, where
        // red comes before blue.
        color = 0x80FFFF; // window colour order
        alpha = 128;
        changed = true;
    };
    Frame->CBFontColor->Execute();
    EXPECT_EQ(Own.Color, 0x80FFFF80u);
    EXPECT_EQ(Frame->PreviewFont().Color, 0x80FFFF80u);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(FraSchrift)" }));
    // The pale yellow counts as light in spite of its half opacity, so the preview switches to the
    // grey background.
    EXPECT_EQ(Frame->PBVorschau->grab().toImage().pixel(3, 3) & 0xFFFFFF, 0x808080u);
}

TEST_F(FontFrame, ParentReplacedWhileInUseIsShownAtOnce)
{
    Frame->LoadFont(Own, Parent, true, QString(), QString());
    TFontInfo other(Mono, 0xFF000000, 12);
    // The parent font is in use, so the shown face and size must follow without another LoadFont.
    Frame->SetParentFont(other);
    EXPECT_EQ(Frame->CBFontName->Text(), Mono);
    EXPECT_DOUBLE_EQ(Frame->FIFontSize->Value(), 12);
}

// ---- font dialog ------------------------------------------------------------------------------

class FontDialog : public TDialogsTest {
protected:
    // Runs the dialog on the font; the action drives it and answers with its last click.
    bool Run(TFontInfo& font, const std::function<void(TDlgSchriften*)>& action)
    {
        // The action has to be registered first, because Execute returns only after the dialog has
        // closed. An action that did not click a closing button would leave the test waiting.
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TDlgSchriften*>(modal);
            ASSERT_NE(dialog, nullptr);
            action(dialog);
        });
        return TDlgSchriften::Execute(QStringLiteral("Schrift auswählen:"), font, QString(), Host());
    }
};

TEST_F(FontDialog, FirstCallFiltersToTheFontsClassAndLaterCallsKeepTheUsersFilter)
{
    TFontInfo font(Mono, 0xFF000000, 12);
    Run(font, [](TDlgSchriften* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Schrift auswählen:");
        // The filter is a bit mask with one bit per font class, the class constant being the bit
        // number. The first call derives it from the class of the font passed in.
        EXPECT_EQ(dialog->ClassFilter(), 1u << fcModern);
        EXPECT_TRUE(dialog->CBModern->Checked());
        EXPECT_FALSE(dialog->CBSwiss->Checked());
        EXPECT_EQ(Entries(dialog->CBFontname), QStringList({ "DejaVu Sans Mono", "Liberation Mono" }));
        EXPECT_EQ(dialog->CBFontname->Text(), Mono);
        // The user adds the sans-serif class.
        dialog->CBSwiss->SetChecked(true);
        // The list is rebuilt as soon as the class is ticked: the two monospace faces stay and the
        // sans-serif faces Arial and the bold-only one join them.
        EXPECT_EQ(Entries(dialog->CBFontname),
            QStringList({ "Arial", "DejaVu Sans Mono", "Liberation Mono", BoldOnly }));
        Click(dialog->BtnCancel);
    });

    TFontInfo serif(QStringLiteral("Liberation Serif"), 0xFF000000, 12);
    Run(serif, [](TDlgSchriften* dialog) {
        // The filter survives although the previous dialog was cancelled, and it is not derived
        // again from the serif font. That leaves the font's own face outside the filter, so it has
        // to be added to the list separately.
        EXPECT_EQ(dialog->ClassFilter(), (1u << fcModern) | (1u << fcSwiss));
        // A face outside the filter is listed all the same.
        EXPECT_TRUE(Entries(dialog->CBFontname).contains("Liberation Serif"));
        EXPECT_FALSE(Entries(dialog->CBFontname).contains(SymbolFace));
        Click(dialog->BtnAllFamilies);
        // 127 has the seven lowest bits set, one for each class from 0 to 6.
        EXPECT_EQ(dialog->ClassFilter(), 127);
        EXPECT_TRUE(dialog->CBSymbol->Checked());
        EXPECT_EQ(Entries(dialog->CBFontname).size(), FakeFamilies().size());
        Click(dialog->BtnCancel);
    });
}

TEST_F(FontDialog, AllClassesClearedLeaveOnlyTheCurrentFace)
{
    TFontInfo font(QStringLiteral("Arial"), 0xFF000000, 12);
    Run(font, [](TDlgSchriften* dialog) {
        for (TMyCheckBox* box : dialog->CBClasses)
            box->SetChecked(false);
        EXPECT_EQ(dialog->ClassFilter(), 0);
        // With no class left, Arial is outside the filter too and stays only because it is the
        // current face.
        EXPECT_EQ(Entries(dialog->CBFontname), QStringList({ "Arial" }));
        Click(dialog->BtnCancel);
    });
}

TEST_F(FontDialog, BoldOnlyFamilyBlocksTheRegularStyle)
{
    TFontInfo font(QStringLiteral("Arial"), 0xFF000000, 12);
    font.SetUnderline(true);
    const bool confirmed = Run(font, [](TDlgSchriften* dialog) {
        ASSERT_TRUE(dialog->RBNormal->Checked());
        // The bold-only family belongs to this class, so ticking it makes sure that the family is
        // listed, whatever filter an earlier call left.
        dialog->CBSwiss->SetChecked(true);
        dialog->CBFontname->SetText(BoldOnly);
        dialog->CBFontnameChange();
        EXPECT_FALSE(dialog->RBNormal->isEnabled());
        EXPECT_FALSE(dialog->RBKursiv->isEnabled());
        EXPECT_FALSE(dialog->RBFettKursiv->isEnabled());
        EXPECT_TRUE(dialog->RBFett->isEnabled());
        EXPECT_FALSE(dialog->SBStyles[0]->isVisible());
        EXPECT_TRUE(dialog->SBStyles[2]->isVisible());
        // Unlike the frame, which switches to "Fett" by itself, the dialog keeps the regular style
        // checked though its button is disabled. Confirming is blocked until the user picks a
        // style the family has.
        EXPECT_TRUE(dialog->StyleUnavailable());
        EXPECT_FALSE(dialog->BtnOK->isEnabled());
        EXPECT_EQ(dialog->PreviewText(),
            "Der Schriftschnitt \"Normal\" ist bei dieser Schrift nicht verfügbar!\r\n"
            "Wählen Sie einen anderen Schriftschnitt aus.");
        const QImage preview = dialog->PBVorschau->grab().toImage();
        bool red = false;
        // The loops stop at the first clearly red pixel. The thresholds leave room for smoothed
        // glyph edges, while a white background fails on its green value and the black font colour
        // on its red one.
        for (int y = 0; y < preview.height() && !red; ++y)
            for (int x = 0; x < preview.width() && !red; ++x)
                red = qRed(preview.pixel(x, y)) > 200 && qGreen(preview.pixel(x, y)) < 80;
        EXPECT_TRUE(red) << "the warning is drawn in red";
        SaveGrab(dialog, QStringLiteral("font_dialog_bold_only_warning"));

        // Picking the available style clears the warning at once: the button is released and the
        // sample sentence returns. The underline set before the dialog opened is still there.
        dialog->RBFett->SetChecked(true);
        EXPECT_TRUE(dialog->BtnOK->isEnabled());
        EXPECT_EQ(dialog->PreviewText(), "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.");
        EXPECT_EQ(dialog->PreviewStyle(), fsBold | fsUnderline);
        dialog->FIFontSize->SetValue(18);
        dialog->CBFontColor->SetARGB(0x80C00000);
        Click(dialog->BtnOK);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(font.Name(), BoldOnly);
    EXPECT_EQ(font.Style, fsBold | fsUnderline);
    EXPECT_FLOAT_EQ(font.Size, 18);
    EXPECT_EQ(font.Color, 0x80C00000u);
}

TEST_F(FontDialog, DiscardingLeavesTheFont)
{
    TFontInfo font(QStringLiteral("Liberation Serif"), 0xFF336699, 11);
    font.SetItalic(true);
    font.SetStrikeOut(true);
    const bool confirmed = Run(font, [](TDlgSchriften* dialog) {
        EXPECT_TRUE(dialog->RBKursiv->Checked());
        // The sample text affects the preview only and is not part of the font.
        dialog->PEVorschau->SetText(QStringLiteral("Herzlichen Glückwunsch"));
        EXPECT_EQ(dialog->PreviewText(), "Herzlichen Glückwunsch");
        Settle();
        SaveGrab(dialog, QStringLiteral("font_dialog"));
        // Face, style, size and colour are all changed before cancelling, so a single value
        // written through early would show up in the checks below.
        dialog->CBSwiss->SetChecked(true);
        dialog->CBFontname->SetText(QStringLiteral("Arial"));
        dialog->CBFontnameChange();
        dialog->RBFett->SetChecked(true);
        dialog->FIFontSize->SetValue(30);
        dialog->CBFontColor->SetARGB(0xFFFF0000);
        Click(dialog->BtnCancel);
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(font.Name(), "Liberation Serif");
    EXPECT_EQ(font.Style, fsItalic | fsStrikeOut);
    EXPECT_FLOAT_EQ(font.Size, 11);
    EXPECT_EQ(font.Color, 0xFF336699u);
}

TEST_F(FontDialog, FrameButtonOpensTheDialogOnTheOwnFont)
{
    TFontInfo own(QStringLiteral("Arial"), 0xFF000000, 10);
    TFontInfo parent(QStringLiteral("Arial"), 0xFF000000, 10);
    auto* frame = new TFraSchrift(Host());
    // The frame passes the last two arguments on to its dialog: the first becomes the preview
    // text, the second the window title.
    frame->LoadFont(
        own, parent, false, QStringLiteral("Alles Gute"), QStringLiteral("Feldschrift auswählen:"));
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TDlgSchriften*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Feldschrift auswählen:");
        EXPECT_EQ(dialog->PEVorschau->Text(), "Alles Gute");
        dialog->RBFettKursiv->SetChecked(true);
        Click(dialog->BtnOK);
    });
    // The call returns after the dialog has closed, so the confirmed style is already in the own
    // font and the frame's style list has been updated to match.
    frame->BtnSchriftClick();
    EXPECT_EQ(own.Style, fsBold | fsItalic);
    EXPECT_EQ(frame->CBFontStyle->Text(), "Fett Kursiv");
}

} // namespace
