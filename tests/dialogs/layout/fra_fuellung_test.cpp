// The fill frames: the compact frame's check mark, preview and fill-dialog button, the copy it
// may hold for the sheet dialogs, and the plain fill frame's kinds, picture fallback and
// texture fallback.
#include "dialogs/layout/fra_fuellung.h"

#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/hatch_box.h"
#include "controls/image_buttons.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "document/layout_basis.h"
#include "fills/plain_fills.h"
#include "pictures/bild_basis.h"
#include "tests/dialogs/layout/fill_dialog_test_support.h"

using namespace filltest;

namespace {

class FraFuellung3Test : public TFillTest {
public:
    TFraFuellung3* MakeFrame()
    {
        auto* frame = new TFraFuellung3(Host());
        frame->setGeometry(10, 10, 400, 120);
        frame->show();
        // Set before any fill is loaded, so a notification sent during loading is counted too;
        // tests that do not want it reset the counter afterwards.
        frame->OnChange = [this](QObject*) { ++Changes; };
        controlstest::Settle();
        return frame;
    }
    int Changes = 0;
};

// Compares the colour channels exactly and ignores alpha. A pixel blended with the white
// background would not match.
bool IsSilver(QRgb pixel)
{
    return qRed(pixel) == 0xC0 && qGreen(pixel) == 0xC0 && qBlue(pixel) == 0xC0;
}

} // namespace

TEST_F(FraFuellung3Test, HiddenFillShowsUncheckedAndTickingShowsItAgain)
{
    // The fourth argument is the visibility, so this fill starts hidden. Both colours are the
    // same, which makes the blend a plain colour.
    auto fill = TFillInfo::CreateWithBlend(0, 0xFF336699, 0xFF336699, false, fvsByOwner);
    TFraFuellung3* frame = MakeFrame();
    frame->LoadFill(fill.get(), nullptr, nullptr);
    EXPECT_FALSE(frame->CPFuellung->Checked());
    EXPECT_FALSE(frame->PBPreview->isEnabled());
    EXPECT_FALSE(frame->BtnFuellung->isEnabled());
    EXPECT_EQ(Changes, 1) << "binding a hidden fill runs the path of a click";

    // Reset to drop the notification from binding, so each of the two clicks must add exactly one.
    Changes = 0;
    controlstest::Click(frame->CPFuellung->CheckBox());
    EXPECT_TRUE(fill->Visible);
    EXPECT_TRUE(frame->BtnFuellung->isEnabled());
    EXPECT_EQ(Changes, 1);
    controlstest::Click(frame->CPFuellung->CheckBox());
    EXPECT_FALSE(fill->Visible);
    EXPECT_EQ(Changes, 2);
}

TEST_F(FraFuellung3Test, OnlyAnAppliedFillDialogNotifies)
{
    auto fill = TFillInfo::CreateWithBlend(0, 0xFF336699, 0xFF336699, true, fvsByOwner);
    // Only its address matters: it stands for the element, which the frame passes on as an untyped
    // pointer and does not look into.
    int marker = 0;
    const TSheetStores stores;
    TFraFuellung3* frame = MakeFrame();
    frame->LoadFill(fill.get(), &marker, &stores);
    EXPECT_EQ(Changes, 0) << "a visible fill on a checked box changes nothing";

    // The runner captures this by reference, so the same runner first answers as a cancelled
    // dialog and later as an applied one.
    bool answer = false;
    QList<std::pair<TFillInfo*, void*>> runs;
    // Takes the place of the real fill dialog, which would block the test. It records the
    // addresses it is given, so the checks below test identity and not equal content.
    SetFillDialogRunner([&](TFillInfo& edited, void* element, const TSheetStores* handed) {
        runs.append({ &edited, element });
        EXPECT_EQ(handed, &stores) << "the dialog gets the document's stores";
        return answer;
    });
    controlstest::Click(frame->BtnFuellung);
    EXPECT_EQ(Changes, 0) << "cancelled";
    answer = true;
    // A double click on the preview is the second way into the fill dialog and must behave like
    // the button.
    QTest::mouseDClick(frame->PBPreview, Qt::LeftButton, {}, QPoint(200, 60));
    controlstest::Settle();
    EXPECT_EQ(Changes, 1);
    // Cancelled runs are recorded as well, hence two. The assertion also guards the access to
    // runs[1] below.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[1].first, fill.get());
    EXPECT_EQ(runs[1].second, &marker) << "the element travels to the dialog unchanged";
}

TEST_F(FraFuellung3Test, WithoutFillTickingIsIgnored)
{
    TFraFuellung3* frame = MakeFrame();
    frame->LoadFill(nullptr, nullptr, nullptr);
    // Cleared after loading, so that only the click counts. With no fill to change, the check mark
    // must go back to unchecked without a notification.
    Changes = 0;
    controlstest::Click(frame->CPFuellung->CheckBox());
    EXPECT_FALSE(frame->CPFuellung->Checked());
    EXPECT_EQ(Changes, 0);
}

TEST_F(FraFuellung3Test, NoFillPaintsTheTextAndTheCrossOnlyWhenLarge)
{
    struct TRow {
        int Width, Height;
        bool Cross;
    };
    // The cross needs a width above 250 and a height above 50. The first two rows each miss one
    // limit by a single pixel, and 251 x 51 is the smallest size that passes both.
    const TRow rows[] = { { 250, 51, false }, { 251, 50, false }, { 251, 51, true }, { 380, 90, true } };
    TFraFuellung3* frame = MakeFrame();
    frame->LoadFill(nullptr, nullptr, nullptr);
    for (const TRow& row : rows) {
        // Packs the size into one number for the failure message: 251 x 50 shows as 251050.
        SCOPED_TRACE(row.Width * 1000 + row.Height);
        // A fixed size overrides what the layout would give the preview; the assertion below makes
        // sure it was really reached, as the limits depend on single pixels.
        frame->PBPreview->setFixedSize(row.Width, row.Height);
        controlstest::Settle();
        ASSERT_EQ(frame->PBPreview->size(), QSize(row.Width, row.Height));
        const QImage shot = frame->PBPreview->grab().toImage();
        // On the diagonal from the top left corner, left of the centred text.
        const int x = 30;
        // The line runs from (0, 0) to (Width - 1, Height - 1), so y grows in that ratio and is
        // cut to a whole pixel. For 380 x 90 it is 30 * 89 / 379 = 7, for 251 x 51 it is 30 * 50 /
        // 250 = 6.
        const int y = x * (row.Height - 1) / (row.Width - 1);
        EXPECT_EQ(IsSilver(shot.pixel(x, y)), row.Cross);
        EXPECT_EQ(IsSilver(shot.pixel(row.Width - 1 - x, y)), row.Cross) << "the other diagonal";
        // A point between the two diagonals and left of the text: at 251 x 51 it is y = 37, while
        // the lines cross this column near 6 and 44. The alpha bits are forced on, so only the
        // colour is compared.
        EXPECT_EQ(shot.pixel(x, row.Height / 2 + 12) | 0xFF000000, 0xFFFFFFFFu) << "white box";
        if (row.Cross)
            controlstest::SaveGrab(frame, QStringLiteral("fill_frame_no_fill"));
    }
}

TEST_F(FraFuellung3Test, PreviewShowsTheFill)
{
    // With both colours equal the blend is the same everywhere, so the pixel in the middle can be
    // compared exactly.
    auto fill = TFillInfo::CreateWithBlend(0, 0xFF2040C0, 0xFF2040C0, true, fvsByOwner);
    TFraFuellung3* frame = MakeFrame();
    frame->LoadFill(fill.get(), nullptr, nullptr);
    const QImage shot = frame->PBPreview->grab().toImage();
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), 0xFF2040C0u);
    controlstest::SaveGrab(frame, QStringLiteral("fill_frame_blue"));
}

TEST_F(FraFuellung3Test, HeldCopyIsStoredInTheAreaOrFreed)
{
    TLayoutBereich* area = Sheet.Area;
    auto copy = TFillInfo::CreateWithBlend(0, 0xFF102030, 0xFF102030, true, fvsByOwner);
    // Remembered because the unique pointer is emptied by the move below; from then on the test
    // follows the object by its address.
    TFillInfo* held = copy.get();
    TFraFuellung3* frame = MakeFrame();
    // Passing the unique pointer makes the frame the owner of the copy. Passing a plain pointer,
    // as further down, only binds a fill owned by someone else.
    frame->LoadFill(std::move(copy), area, nullptr);
    EXPECT_EQ(frame->Fill(), held);
    // Hands the copy over to the area. The frame goes on showing the same object but must no
    // longer free it.
    frame->StoreFill(*area);
    EXPECT_EQ(area->GetFill(), held) << "the area took the copy itself";
    EXPECT_EQ(frame->Fill(), held);
    // The copy was made with fvsByOwner; storing it in the area changes how its visibility is
    // kept.
    EXPECT_EQ(held->VisibleStorage, fvsInRecord);

    // Binding a live fill and freeing leaves the live fill alone.
    frame->LoadFill(area->GetFill(), area, nullptr);
    // For a fill that is only bound, this just drops the reference.
    frame->FreeFill();
    EXPECT_EQ(frame->Fill(), nullptr);
    EXPECT_EQ(area->GetFill(), held);

    // A copy dropped by a cancelled dialog is freed (AddressSanitizer watches).
    frame->LoadFill(held->Clone(), area, nullptr);
    frame->FreeFill();
    EXPECT_EQ(frame->Fill(), nullptr);
}

// --- The plain fill frame ----------------------------------------------------------------------

namespace {

class FraFuellungTest : public TFillTest {
public:
    // One fill of each type, owned by the fixture. The frame gets plain pointers and writes into
    // these objects directly, so the tests read the results here.
    struct TCandidates {
        std::unique_ptr<TFillImage> Picture = std::make_unique<TFillImage>();
        std::unique_ptr<TFillBlending> Blending = TFillBlending::CreateWithColors(3, 0xFFFF0000, 0xFF0000FF);
        std::unique_ptr<TFillTexture> Texture = TFillTexture::CreateByName(QStringLiteral("blau"), GPTextures());
        std::unique_ptr<TFillHatch> Hatch = std::make_unique<TFillHatch>();
    };

    TFraFuellung* MakeFrame()
    {
        auto* frame = new TFraFuellung(Host());
        frame->setGeometry(10, 10, 400, 140);
        frame->show();
        frame->OnChange = [this](QObject*) { ++Changes; };
        controlstest::Settle();
        return frame;
    }
    // Passes the candidates in the order LoadFill expects: picture, hatch, texture, blend. Which
    // one is active depends on kind alone.
    void Load(TFraFuellung* frame, uint8_t kind, bool allowPicture = true)
    {
        frame->LoadFill(
            kind, C.Picture.get(), allowPicture, C.Hatch.get(), C.Texture.get(), C.Blending.get());
        controlstest::Settle();
    }

    TCandidates C;
    int Changes = 0;
};

} // namespace

TEST_F(FraFuellungTest, KindChecksItsButtonAndEnablesOnlyItsPicker)
{
    struct TRow {
        uint8_t Kind;
        const char* Button;
        bool Bild, Farbe, Muster, Schraffur;
    };
    // At most one picker is enabled in each row, and none for kind 0.
    const TRow rows[] = {
        { 0, "RBKeine", false, false, false, false },
        { 1, "RBBild", true, false, false, false },
        { 2, "RBFarbe", false, true, false, false },
        { 3, "RBMuster", false, false, true, false },
        { 4, "RBSchraffur", false, false, false, true },
    };
    // Filled beforehand, so the picture row shows the normal case and not the empty picture tested
    // further down.
    C.Picture->Bild->LoadFromBitmap(dlgtest::SmallPicture());
    TFraFuellung* frame = MakeFrame();
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Kind);
        Load(frame, row.Kind);
        // The counter is not reset between the rows, so this covers all loads up to here.
        EXPECT_EQ(Changes, 0) << "loading announces nothing";
        auto* button = frame->findChild<TMyRadioButton*>(QLatin1String(row.Button));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->Checked());
        EXPECT_EQ(frame->BtnBild->isEnabled(), row.Bild);
        EXPECT_EQ(frame->CBFarbe->Enabled(), row.Farbe);
        EXPECT_EQ(frame->MBMuster->Enabled(), row.Muster);
        EXPECT_EQ(frame->PnSchraffur->Enabled(), row.Schraffur);
    }
    controlstest::SaveGrab(frame, QStringLiteral("plain_fill_frame"));

    // The user's choice sets the kind and notifies once.
    Load(frame, 0);
    controlstest::Click(frame->RBSchraffur);
    EXPECT_EQ(frame->Kind(), fillHatch);
    EXPECT_TRUE(frame->PnSchraffur->Enabled());
    EXPECT_EQ(Changes, 1);

    // A disabled group box keeps every picker disabled, and enabling it restores the rule.
    frame->GBFuellung->SetEnabled(false);
    EXPECT_FALSE(frame->PnSchraffur->Enabled());
    frame->GBFuellung->SetEnabled(true);
    EXPECT_TRUE(frame->PnSchraffur->Enabled());
    // Enabling the group again must not switch on all pickers, only the one that belongs to the
    // hatch kind.
    EXPECT_FALSE(frame->CBFarbe->Enabled());
}

TEST_F(FraFuellungTest, PictureKindWithoutPicturesShowsKeineAndKeepsThePicture)
{
    C.Picture->Bild->LoadFromBitmap(dlgtest::SmallPicture());
    TFraFuellung* frame = MakeFrame();
    // The false forbids pictures while the stored kind is still a picture. What the frame shows
    // and what it holds then differ on purpose: "Keine" is checked, but the kind and the picture
    // survive unless the user chooses something.
    Load(frame, fillImage, false);
    EXPECT_TRUE(frame->RBKeine->Checked());
    EXPECT_TRUE(frame->RBBild->isHidden());
    EXPECT_TRUE(frame->BtnBild->isHidden());
    EXPECT_EQ(frame->Kind(), fillImage) << "the stored kind is not rewritten by loading";
    EXPECT_FALSE(C.Picture->Bild->IsEmpty());
}

TEST_F(FraFuellungTest, BildOnAnEmptyPictureOpensThePictureDialogAndFallsBack)
{
    TFraFuellung* frame = MakeFrame();
    Load(frame, fillNone);
    // The fixture's picture dialog now answers as if cancelled. The candidate picture is still
    // empty, so without a chosen picture the kind cannot stay at Bild.
    PictureDialogAnswer = false;
    controlstest::Click(frame->RBBild);
    EXPECT_EQ(PictureDialogRuns, QList<bool>({ false })) << "opened at once, frame group disabled";
    EXPECT_TRUE(frame->RBKeine->Checked());
    EXPECT_EQ(frame->Kind(), fillNone);
    EXPECT_FALSE(frame->BtnBild->isEnabled());
    // The click and the fallback to "Keine" together announce one change, not two.
    EXPECT_EQ(Changes, 1);

    // A picture chosen in the dialog keeps the kind.
    SetPictureDialogRunner([](TBildBasis& picture, bool) {
        picture.LoadFromBitmap(dlgtest::SmallPicture());
        return true;
    });
    // The fallback left "Keine" checked, so clicking Bild is a change again and opens the dialog a
    // second time.
    controlstest::Click(frame->RBBild);
    EXPECT_TRUE(frame->RBBild->Checked());
    EXPECT_EQ(frame->Kind(), fillImage);
    EXPECT_FALSE(C.Picture->Bild->IsEmpty());
}

TEST_F(FraFuellungTest, UnknownTextureSelectsNothingAndFallsBackToTheDefault)
{
    TFraFuellung* frame = MakeFrame();
    // A texture from the shared list is found there, so its name can be selected in the box.
    C.Texture->Texture = GPTextures().FindByName(QStringLiteral("Rot"));
    Load(frame, fillTexture);
    EXPECT_EQ(frame->MBMuster->GetTextureName(), "Rot");
    EXPECT_EQ(frame->MBMuster->TextureFolder, m_textures.path());

    // Built outside the shared list, so the box has no entry for it. The test owns this texture;
    // the load below points the candidate to the default, so nothing refers to it once it is
    // destroyed.
    auto stranger = TGPTexture::FromBytes(fillstest::PngOf(fillstest::TwoColourTile(0xFF00FF00, 0xFF00FF00)),
        QStringLiteral("Fremd"), QStringLiteral("Fremd.png"));
    C.Texture->Texture = stranger.get();
    Load(frame, fillTexture);
    EXPECT_EQ(frame->MBMuster->GetTextureName(), "");
    EXPECT_EQ(C.Texture->Texture, DefaultTexture());

    // Choosing the first entry afterwards is a change.
    frame->MBMuster->ComboBox()->setCurrentIndex(0);
    // Qt sends activated only when the user picks an entry, not for setCurrentIndex, so the test
    // sends it itself.
    Q_EMIT frame->MBMuster->ComboBox()->activated(0);
    controlstest::Settle();
    EXPECT_EQ(C.Texture->Texture, GPTextures().FindByName(QStringLiteral("blau")));
    EXPECT_EQ(Changes, 1);
}

TEST_F(FraFuellungTest, EachPickerWritesIntoItsOwnCandidate)
{
    TFraFuellung* frame = MakeFrame();
    Load(frame, fillHatch);
    // A copy by value, compared later to show that hatch changes do not reach the blend.
    const TBlendInfo blendBefore = C.Blending->Blend;

    frame->CBVGFarbe->SetARGB(0x80112233);
    // Setting the colour from code is followed by calling the handler directly, which stands for
    // the user picking it.
    frame->CBVGFarbe->OnChanged(frame->CBVGFarbe);
    frame->CBHGFarbe->SetARGB(0xFF445566);
    frame->CBHGFarbe->OnChanged(frame->CBHGFarbe);
    EXPECT_EQ(C.Hatch->Hatch.ForeColor, 0x80112233u);
    EXPECT_EQ(C.Hatch->Hatch.BackColor, 0xFF445566u);
    EXPECT_EQ(frame->CBSchraffur->ForeARGB(), 0x80112233u) << "the style list previews the colours";
    EXPECT_EQ(frame->CBSchraffur->BackARGB(), 0xFF445566u);
    dlgtest::Choose(frame->CBSchraffur, 7);
    // Compared with the style the box reports and not with the entry's index, since the two need
    // not be the same number.
    EXPECT_EQ(C.Hatch->Hatch.Style, frame->CBSchraffur->GetHatchStyle());
    // One each for the foreground, the background and the style.
    EXPECT_EQ(Changes, 3);
    EXPECT_TRUE(C.Blending->Blend == blendBefore) << "other candidates untouched";

    controlstest::Click(frame->RBFarbe);
    frame->CBFarbe->SetColor1(0x00FF00);
    // The alpha byte is masked out, so only the colour itself is checked.
    EXPECT_EQ(C.Blending->Blend.Color1 & 0x00FFFFFF, 0x0000FF00u);
    // Two more than before: one for choosing the blend kind, one for its first colour.
    EXPECT_EQ(Changes, 5);

    // Leaving the blend disables its picker without a change of its own.
    controlstest::Click(frame->RBKeine);
    EXPECT_EQ(Changes, 6);
}
