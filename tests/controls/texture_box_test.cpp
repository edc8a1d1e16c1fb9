// The texture box on temporary texture folders: listing and selecting textures, adding picture
// files (copied under a free name unless they lie in the texture folder, refused when they are
// no picture), the add-file dialog, its layout and its previews.

#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/texture_box.h"
#include "fills/textures.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

using namespace controlstest;

namespace {

// Each test gets its own texture folder with three small pictures, loaded into the texture list
// that the boxes read through GPTextures(). A second folder, m_other, stands for places outside
// it. The boxes report their events to Log, which the tests compare as text.
class TextureBox : public TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        // The mixed case is deliberate input: the box lists blau before Rot, while the folder
        // listing puts capitals first.
        WritePicture(m_textures.file("Rot.png"), qRgb(220, 0, 0));
        WritePicture(m_textures.file("blau.png"), qRgb(0, 0, 220));
        WritePicture(m_textures.file("Streifen.png"), qRgb(0, 160, 0), qRgb(0, 0, 0));
        LoadTextureFolder(m_textures.path(), FillPictureExtensions());
    }

    // The texture list outlives the fixture, so it is emptied here; leftovers would upset the
    // counts and names of the next test.
    void TearDown() override
    {
        GPTextures().Clear();
        TControlsTest::TearDown();
    }

    // Writes an 8x8 PNG, columns 0 to 3 in the left colour and 4 to 7 in the right one. A right
    // value of 0 means one colour throughout. Black stays usable as a right colour, because
    // qRgb(0, 0, 0) has alpha 255 and is therefore not 0.
    static void WritePicture(const QString& file, QRgb left, QRgb right = 0)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                image.setPixel(x, y, x < 4 || right == 0 ? left : right);
        ASSERT_TRUE(image.save(file, "PNG"));
    }

    // QDir::Name compares by case, so "Rot.png" and "Streifen.png" come before "blau.png" in the
    // expected lists.
    static QStringList FilesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    // Builds a box on the temporary folder. With load false its list stays empty, which gives the
    // state without a selection.
    TGPMusterBox* MakeBox(bool load = true)
    {
        auto* box = new TGPMusterBox(Host());
        // The object name is what the log shows in brackets, as in "OnChange(Muster)".
        box->setObjectName(QStringLiteral("Muster"));
        box->move(10, 10);
        box->TextureFolder = m_textures.path();
        if (load)
            box->LoadTextures(TextureCatalogue());
        // Attached after loading, so the log holds only what happens once the box is filled.
        box->OnChange = Log.Notify(QStringLiteral("OnChange"));
        box->OnBtnClick = Log.Notify(QStringLiteral("OnBtnClick"));
        box->show();
        Settle();
        return box;
    }

    QStringList Names(TGPMusterBox* box) const { return box->ComboBox()->Items().Strings(); }

    testsupport::TempDir m_textures;
    testsupport::TempDir m_other;
};

TEST_F(TextureBox, ListsTheTexturesAndSelectsWithoutOnChange)
{
    TGPMusterBox* empty = MakeBox(false);
    EXPECT_EQ(empty->GetTexture(), DefaultTexture()) << "no selection";
    EXPECT_EQ(empty->GetTextureName(), "");

    TGPMusterBox* box = MakeBox();
    EXPECT_EQ(Names(box), QStringList({ "blau", "Rot", "Streifen" }));
    EXPECT_EQ(box->GetTextureName(), "blau") << "the first item is selected";
    EXPECT_EQ(box->GetTexture(), GPTextures().FindByName("blau"));

    box->SelectTextureName("Streifen");
    EXPECT_EQ(box->GetTexture(), GPTextures().FindByName("Streifen"));
    // An unknown name leaves the selection as it was, and so does the default texture further
    // down, which is not in the list.
    box->SelectTextureName("Gibt es nicht");
    EXPECT_EQ(box->GetTextureName(), "Streifen");
    box->SetTexture(GPTextures().FindByName("Rot"));
    EXPECT_EQ(box->GetTextureName(), "Rot");
    box->SetTexture(DefaultTexture());
    EXPECT_EQ(box->GetTextureName(), "Rot");
    EXPECT_TRUE(Log.Entries().isEmpty());

    // The user's choice fires once; choosing the same again nothing.
    box->ComboBox()->setFocus();
    // From Rot, the second item, one step down reaches Streifen.
    Key(Qt::Key_Down);
    EXPECT_EQ(box->GetTextureName(), "Streifen");
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Muster)" }));
    box->SelectTextureName("blau");
    Log.Clear();
    box->ComboBox()->activated(0); // as the list reports a choice
    EXPECT_TRUE(Log.Entries().isEmpty()) << "a selection set from outside is remembered";
}

TEST_F(TextureBox, FileFromAnotherFolderIsCopiedUnderAFreeName)
{
    WritePicture(m_other.file("Rot.png"), qRgb(250, 120, 0));
    TGPMusterBox* box = MakeBox();
    ASSERT_TRUE(box->AddTextureFile(m_other.file("Rot.png")));
    // Rot.png is taken, so the copy gets the first free number, 1. The list is named after the
    // copy, not after the file that was picked.
    EXPECT_EQ(FilesIn(m_textures.path()), QStringList({ "Rot.png", "Rot1.png", "Streifen.png", "blau.png" }));
    EXPECT_EQ(FilesIn(m_other.path()), QStringList({ "Rot.png" })) << "the original stays";
    EXPECT_EQ(Names(box), QStringList({ "blau", "Rot", "Rot1", "Streifen" }));
    EXPECT_EQ(box->GetTextureName(), "Rot1");
    EXPECT_EQ(box->GetTexture(), GPTextures().FindByName("Rot1"));
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Muster)" }));
    EXPECT_EQ(box->AddErrorText(), "");
}

// However the texture folder is spelt, a file in it is used where it lies.
TEST_F(TextureBox, FileOfTheTextureFolderIsNotCopied)
{
    const QString folder = m_textures.path(); // ends with "/"
    ASSERT_TRUE(QDir(folder).mkdir("Unter"));
    // Four ways to write the same folder: with and without the final slash, through a subfolder
    // and back, and with a dot. Comparing the plain strings would miss some of them and copy the
    // file.
    const QString spellings[] = { folder, folder.chopped(1), folder + "Unter/../", folder + "./" };
    int round = 0;
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        // A new file each round, since one already listed would only be selected and would not
        // test the copying.
        const QString name = QStringLiteral("Neu%1.png").arg(++round);
        WritePicture(m_textures.file(name), qRgb(round * 40, 200, 0));
        TGPMusterBox* box = MakeBox();
        // Set after MakeBox(), which assigns the plain path itself.
        box->TextureFolder = spelling;
        Log.Clear();
        ASSERT_TRUE(box->AddTextureFile(m_textures.file(name)));
        // In round 1 a copy of Neu1.png would be called Neu11.png.
        EXPECT_FALSE(FilesIn(folder).contains(QStringLiteral("Neu%1").arg(round) + "1.png"))
            << "not copied again";
        EXPECT_EQ(box->GetTextureName(), QStringLiteral("Neu%1").arg(round));
        EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Muster)" }));
        delete box;
    }
    // Three pictures from SetUp() and one for each of the four spellings; a copy under whatever
    // name would raise the count.
    EXPECT_EQ(FilesIn(folder).size(), 3 + 4);

    // Picked once more, the listed texture is selected instead of being listed twice.
    TGPMusterBox* box = MakeBox();
    box->AddTextureFile(m_textures.file("Rot.png"));
    EXPECT_EQ(Names(box).count("Rot"), 1);
    EXPECT_EQ(box->GetTextureName(), "Rot");
}

TEST_F(TextureBox, FileThatIsNoPictureIsReportedAndAddsNothing)
{
    {
        // The inner block closes the file, so the text is on disk before the box tries to read it
        // as a picture.
        QFile broken(m_other.file("Kaputt.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("kein Bild, nur Text");
    }
    TGPMusterBox* box = MakeBox();
    const QStringList before = Names(box);
    bool shown = false;
    // Must be set up before the call below, which does not return until the error dialog is
    // closed; the Return key closes it.
    WhenModalShown([&](QWidget* dialog) {
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), "Fehler");
        Key(Qt::Key_Return);
    });
    EXPECT_FALSE(box->AddTextureFile(m_other.file("Kaputt.png")));
    EXPECT_TRUE(shown);
    // The message names the file the user picked, not the copy in the texture folder.
    EXPECT_EQ(box->AddErrorText(),
        QStringLiteral("Die Datei \"%1\" enthält kein lesbares Bild.\nDas Muster wurde nicht hinzugefügt.")
            .arg(m_other.file("Kaputt.png")));
    EXPECT_EQ(FilesIn(m_textures.path()), QStringList({ "Rot.png", "Streifen.png", "blau.png" }))
        << "the copy made for it is removed";
    EXPECT_EQ(Names(box), before);
    EXPECT_EQ(GPTextures().Count(), 3);
    EXPECT_EQ(box->GetTextureName(), "blau");
    EXPECT_TRUE(Log.Entries().isEmpty());
}

TEST_F(TextureBox, LayoutKeepsHeightAndMinimumWidth)
{
    TGPMusterBox* box = MakeBox();
    EXPECT_EQ(box->size(), QSize(241, 33));
    // The button is 75 wide, or as wide as its caption needs at the font in use.
    const int button = std::max(75, box->AddButton()->sizeHint().width());
    // The 12 are three gaps of 4: left edge, between the two controls, right edge. With a 75 wide
    // button the combo box is 241 - 75 - 12 = 154 wide and the button starts at 162.
    EXPECT_EQ(box->ComboBox()->geometry(), QRect(4, 4, 241 - button - 12, 25));
    EXPECT_EQ(box->AddButton()->geometry(), QRect(241 - 4 - button, 4, button, 25));
    EXPECT_EQ(box->AddButton()->Caption(), "Hinzufügen ...");

    box->resize(100, 50);
    // Too small a width is raised to 162 and the height always returns to 33.
    EXPECT_EQ(box->size(), QSize(162, 33));
    EXPECT_EQ(box->ComboBox()->width(), 162 - button - 12);

    box->resize(300, 33);
    box->SetBtnWidth(100);
    // 300 - 4 - 100 = 196: the button keeps to the right edge and the combo box gives up the
    // width.
    EXPECT_EQ(box->AddButton()->geometry(), QRect(196, 4, 100, 25));
    EXPECT_EQ(box->ComboBox()->width(), 300 - 100 - 12);
}

TEST_F(TextureBox, ButtonRunsTheAddDialogOnlyWithAutoLoad)
{
    WritePicture(m_other.file("Gelb.png"), qRgb(240, 220, 0));
    TGPMusterBox* box = MakeBox();
    Click(box->AddButton());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnBtnClick(Muster)" })) << "AutoLoad off: no dialog";

    Log.Clear();
    box->AutoLoad = true;
    // The handler runs while the click below is still inside the modal dialog, so it has to be in
    // place first.
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog, box->AddDialog());
        EXPECT_EQ(dialog->windowTitle(), "Musterdatei hinzufügen:");
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "&Hinzufügen");
        EXPECT_EQ(dialog->labelText(QFileDialog::Reject), "&Abbrechen");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // The names show as written; Qt takes the patterns from the hidden last parentheses.
        EXPECT_EQ(dialog->selectedNameFilter(), "Alle Dateien (*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff)");
        EXPECT_EQ(dialog->nameFilters().first(),
            "Alle Dateien (*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff) (*.bmp *.png *.jpg *.jpeg *.gif "
            "*.tif "
            "*.tiff)");
        EXPECT_EQ(dialog->nameFilters().size(), 6);
        testsupport::SaveArtifact(dialog->grab().toImage(), QStringLiteral("texture_box_add_dialog"));
        // This is the object name Qt gives the input line of its own file dialog; a native dialog
        // would have no such child.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(m_other.file("Gelb.png")); // as typed
        // accept() is protected in QFileDialog but public in QDialog; the virtual call still runs
        // the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    Click(box->AddButton());
    // The order matters: the texture is added and reported first, and the click is passed on after
    // the dialog has closed.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Muster)", "OnBtnClick(Muster)" }));
    EXPECT_EQ(box->GetTextureName(), "Gelb");
    EXPECT_TRUE(QFile::exists(m_textures.file("Gelb.png")));

    Log.Clear();
    WhenModalShown([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    Click(box->AddButton());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnBtnClick(Muster)" })) << "cancelled: nothing added";
    EXPECT_EQ(box->GetTextureName(), "Gelb");
}

TEST_F(TextureBox, ItemsShowThePictureAndTheName)
{
    TGPMusterBox* box = MakeBox();
    box->resize(260, 33);
    box->SelectTextureName("Rot");
    // Moves the focus away, so the face is grabbed without the combo box's focus look.
    Host()->setFocus();
    Settle();
    const QImage face = box->ComboBox()->grab().toImage();
    SaveGrab(box, QStringLiteral("texture_box"));
    // The preview stands at the left of the face, the name from 60 pixels on.
    EXPECT_EQ(face.pixel(20, face.height() / 2), qRgb(220, 0, 0));
    int dark = 0;
    // Counts dark pixels in a strip right of where the name begins. It proves that text is drawn
    // without depending on the font's exact shapes.
    for (int x = 70; x < 100; ++x)
        for (int y = 4; y < face.height() - 4; ++y)
            dark += qGray(face.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10) << "the name is written";

    box->ComboBox()->showPopup();
    Settle();
    const QImage list = box->ComboBox()->view()->grab().toImage();
    SaveGrab(box->ComboBox()->view(), QStringLiteral("texture_box_list"));
    box->ComboBox()->hidePopup();
    // Rows are 19 high, so y = 9 lies in the middle of the first row and 19 * 2 + 9 = 47 in the
    // middle of the third.
    EXPECT_EQ(list.pixel(20, 19 / 2), qRgb(0, 0, 220)) << "first item: blau";
    EXPECT_EQ(list.pixel(10, 19 * 2 + 9), qRgb(0, 160, 0)) << "third item: the stripes' left half";
    EXPECT_EQ(list.pixel(45, 19 * 2 + 9), qRgb(0, 0, 0)) << "and their right half";
}

} // namespace
