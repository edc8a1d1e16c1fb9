// The graphic field dialog: the file dialog a field without a metafile opens first, the
// clipboard watched while the dialog shows, where a chosen file's folder is kept, and a file
// gone missing.
#include "dialogs/layout/dlg_feld_grafik.h"

#include "base/ext_clipboard.h"
#include "controls/check_boxes.h"
#include "controls/panels.h"
#include "controls/image_buttons.h"
#include "dialogs/layout/fra_rahmen.h"
#include "tests/dialogs/layout/dlg_feld_objekt_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace dlgtest;

namespace {

// The fixture puts the real file dialog out of play: a runner records how it was opened and
// answers with the next entry of Answers. The clipboard, the graphics folder and the runner are
// shared by the whole process, so SetUp brings them to a known state and TearDown hands them back.
// The tests then drive the shared dialog in the order Prepare, Show, clicks, Close, and read the
// result from the field.
class DlgFeldGrafikTest : public TDlgFeldTest {
protected:
    void SetUp() override
    {
        TDlgFeldTest::SetUp();
        ExtClipboard().Clear();
        // Saved ahead of the assertions below: a failed one leaves SetUp early, but TearDown still
        // runs and writes this value back.
        m_oldFolder = GraphicsFolder;
        ASSERT_TRUE(Temp.isValid());
        ASSERT_TRUE(QDir(Temp.path()).mkpath(QStringLiteral("Grafiken")));
        ASSERT_TRUE(QDir(Temp.path()).mkpath(QStringLiteral("Anderswo")));
        // Kept with a closing slash, while QDir::absolutePath() gives none. That is why the tests
        // add a slash to a recorded folder before comparing.
        GraphicsFolder = Temp.path() + QStringLiteral("/Grafiken/");
        // The runner holds this fixture's address, so it must be taken out again before the
        // fixture dies; TearDown does that.
        TDlgFeldGrafik::SetFileDialogRunner([this](QFileDialog& dialog) {
            // Recorded while the file dialog is due to open, so the last entry tells whether the
            // property dialog was already on screen at that moment.
            FileDialogs.append({ dialog.windowTitle(), dialog.directory().absolutePath(),
                TDlgFeldGrafik::Instance().isVisible() });
            // An answer is used up when given. With one entry in Answers the first run picks that
            // file and the second is cancelled, as an empty name means no choice.
            return Answers.isEmpty() ? QString() : Answers.takeFirst();
        });
    }
    void TearDown() override
    {
        TDlgFeldGrafik::SetFileDialogRunner({});
        ExtClipboard().Clear();
        GraphicsFolder = m_oldFolder;
        TDlgFeldTest::TearDown();
    }

    // Creates no folders, so the first part of the path must be one that SetUp made. The file
    // closes when the function returns, so its bytes are on disk before a test uses the path.
    QString Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = Temp.path() + u'/' + relative;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    struct TFileDialogRun {
        QString Title;
        QString Folder;
        bool PropertyDialogVisible;
    };
    QList<TFileDialogRun> FileDialogs;
    QStringList Answers; // the files the file dialog answers, in turn; none: cancelled
    QTemporaryDir Temp;

private:
    QString m_oldFolder;
};

TEST_F(DlgFeldGrafikTest, AFieldWithoutMetafileOpensTheFileDialogFirstAndCancelLeavesItEmpty)
{
    auto field = MakeGraphicField(*this, true, false);
    // Marked new so that the apply button is enabled although nothing was changed.
    field->IsNew = true;
    TDlgFeldGrafik& dialog = TDlgFeldGrafik::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    // Must stop the test on failure, because the lines below index the first entry.
    ASSERT_EQ(FileDialogs.size(), 1);
    EXPECT_EQ(FileDialogs[0].Title, QStringLiteral("Grafik aus Datei laden ..."));
    EXPECT_FALSE(FileDialogs[0].PropertyDialogVisible) << "before the property dialog shows";
    EXPECT_EQ(FileDialogs[0].Folder + u'/', GraphicsFolder);
    EXPECT_FALSE(field->HasData());
    EXPECT_TRUE(field->FileName.isEmpty());
    Show(dialog);
    EXPECT_TRUE(dialog.isVisible()) << "the property dialog opens next";
    EXPECT_TRUE(dialog.Buttons()->BtnUebernehmen->isEnabled()) << "a new field can be applied as it is";
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);

    // Not when the field holds a metafile, nor when the clipboard offers one.
    auto filled = MakeGraphicField(*this);
    dialog.Prepare(filled.get(), &Preview, 0);
    Close(dialog);
    // The first field is still empty after its cancelled run, so the metafile on the clipboard is
    // what keeps the file dialog closed this time.
    ExtClipboard().SetBuffer(CF_ENHMETAFILE, testsupport::TwoColourEmf(0x00FF00, 0x00FF00));
    dialog.Prepare(field.get(), &Preview, 0);
    EXPECT_TRUE(dialog.BtnZwischenablage->isEnabled());
    Close(dialog);
    // Still the single run from the first Prepare; the two later ones added none.
    EXPECT_EQ(FileDialogs.size(), 1);
}

TEST_F(DlgFeldGrafikTest, AMetafileCopiedWhileTheDialogShowsEnablesPastingIt)
{
    auto field = MakeGraphicField(*this);
    // A folder and a name that differ from what pasting stores, so that both the replacement and
    // the later return to the old name can be seen.
    field->Folder = QStringLiteral("/alt/");
    field->FileName = QStringLiteral("alt.emf");
    TDlgFeldGrafik& dialog = TDlgFeldGrafik::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    EXPECT_FALSE(dialog.BtnZwischenablage->isEnabled());
    // A clipboard change without a picture comes first: a button that reacted to the change alone,
    // not to the content, would fail here.
    ExtClipboard().SetAsText(QStringLiteral("kein Bild"));
    controlstest::Settle();
    EXPECT_FALSE(dialog.BtnZwischenablage->isEnabled());

    const QByteArray green = testsupport::TwoColourEmf(0x00FF00, 0x00FF00);
    ExtClipboard().SetBuffer(CF_ENHMETAFILE, green);
    controlstest::Settle();
    ASSERT_TRUE(dialog.BtnZwischenablage->isEnabled());
    dialog.BtnZwischenablage->click();
    EXPECT_EQ(field->GetData(), green);
    // Pasted picture data has no file behind it, so a fixed name stands in for the file name and
    // the old folder is emptied.
    EXPECT_EQ(field->FileName, GrafikAusZwischenablage);
    EXPECT_TRUE(field->Folder.isEmpty());
    EXPECT_TRUE(dialog.Buttons()->BtnZuweisen->isEnabled());

    // A metafile file copied in a file manager counts as well.
    const QString copied = Write(QStringLiteral("Anderswo/kopiert.wmf"), cfbtest::TwoColourWmf());
    ExtClipboard().SetFileList({ copied });
    controlstest::Settle();
    ASSERT_TRUE(dialog.BtnZwischenablage->isEnabled());
    dialog.BtnZwischenablage->click();
    EXPECT_EQ(field->GetData(), cfbtest::TwoColourWmf());
    EXPECT_EQ(field->FileName, QStringLiteral("kopiert.wmf"));
    // A copied file, unlike copied picture data, brings its own name and folder, and the folder is
    // stored with a closing slash.
    EXPECT_EQ(field->Folder, Temp.path() + QStringLiteral("/Anderswo/"));

    ExtClipboard().Clear();
    controlstest::Settle();
    EXPECT_FALSE(dialog.BtnZwischenablage->isEnabled());
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
    // Discarding goes back to the state before both pastes, not to the one between them.
    EXPECT_EQ(field->FileName, QStringLiteral("alt.emf"));

    // Closed, it no longer watches.
    ExtClipboard().SetBuffer(CF_ENHMETAFILE, green);
    controlstest::Settle();
    // The dialog object outlives its closing, so its button can still be read. The same metafile
    // that enabled it above now leaves it disabled.
    EXPECT_FALSE(dialog.BtnZwischenablage->isEnabled());
}

TEST_F(DlgFeldGrafikTest, AChosenFileKeepsItsFolderUnlessItLiesInTheGraphicsFolder)
{
    // The two pictures differ in their colours, so the field's data shows which file was read.
    const QByteArray inFolder = testsupport::TwoColourEmf(0x00FF00, 0x0000FF);
    const QByteArray elsewhere = testsupport::TwoColourEmf(0xFF00FF, 0x00FFFF);
    Write(QStringLiteral("Grafiken/blume.emf"), inFolder);
    Write(QStringLiteral("Anderswo/stern.emf"), elsewhere);
    // No folder of this spelling is created. Where the file system tells case apart the chosen
    // path does not exist, yet the row expects the picture: the folder is stored empty, and the
    // name is then looked up in the graphics folder.
    const QString upperGraphics = Temp.path() + QStringLiteral("/GRAFIKEN/");
    struct TRow {
        const char* Name;
        QString Chosen;
        QString Folder; // stored
        QString FileName;
        QByteArray Data; // empty: the field's own stays (an empty folder reads the graphics folder)
    };
    const TRow rows[] = {
        { "graphics folder", GraphicsFolder + QStringLiteral("blume.emf"), QString(),
            QStringLiteral("blume.emf"), inFolder },
        { "graphics folder, other case of letters", upperGraphics + QStringLiteral("blume.emf"), QString(),
            QStringLiteral("blume.emf"), inFolder },
        { "another folder", Temp.path() + QStringLiteral("/Anderswo/stern.emf"),
            Temp.path() + QStringLiteral("/Anderswo/"), QStringLiteral("stern.emf"), elsewhere },
        { "a file gone missing", Temp.path() + QStringLiteral("/Anderswo/weg.emf"),
            Temp.path() + QStringLiteral("/Anderswo/"), QStringLiteral("weg.emf"), {} },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        auto field = MakeGraphicField(*this);
        // Taken before the click, as the missing file must leave this picture in place while its
        // name and folder are stored all the same.
        const QByteArray own = field->GetData();
        TDlgFeldGrafik& dialog = TDlgFeldGrafik::Instance();
        dialog.Prepare(field.get(), &Preview, 0);
        // Set after Prepare, which asks for no file here because the field has a metafile; the one
        // answer is left for the first click.
        Answers = { row.Chosen };
        dialog.BtnDatei->click();
        EXPECT_EQ(field->Folder, row.Folder);
        EXPECT_EQ(field->FileName, row.FileName);
        EXPECT_EQ(field->GetData(), row.Data.isEmpty() ? own : row.Data);
        EXPECT_TRUE(dialog.Buttons()->BtnZuweisen->isEnabled());

        // The next run starts in the field's folder; cancelling it changes nothing.
        const QByteArray before = FieldBytes(*field);
        dialog.BtnDatei->click();
        EXPECT_EQ(FileDialogs.last().Folder + u'/', row.Folder.isEmpty() ? GraphicsFolder : row.Folder);
        // The second click finds Answers empty and so counts as cancelled; comparing the field's
        // bytes covers more than the name and folder checked above.
        EXPECT_EQ(FieldBytes(*field), before);
        dialog.Buttons()->BtnUebernehmen->Click();
        EXPECT_TRUE(Close(dialog));
    }
}

TEST_F(DlgFeldGrafikTest, DisplayChoiceAndTurningTickReachTheField)
{
    auto field = MakeGraphicField(*this);
    // Starts unticked, so that the click below has to turn it on.
    field->RotateContents = false;
    TDlgFeldGrafik& dialog = TDlgFeldGrafik::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    EXPECT_TRUE(dialog.RBScale->Checked());
    dialog.RBStretch->click();
    EXPECT_TRUE(field->Stretch);
    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafik::TabRahmenFuellung);
    dialog.CBMitDrehen->click();
    EXPECT_TRUE(field->RotateContents);
    dialog.FraRahmen->CPRahmen->CheckBox()->click();
    EXPECT_FALSE(field->BorderVisible);
    // Reset takes back changes from both tabs at once, the stretching and the border, and the
    // radio button has to follow the field.
    dialog.Buttons()->BtnReset->Click();
    EXPECT_FALSE(field->Stretch);
    EXPECT_TRUE(dialog.RBScale->Checked());
    EXPECT_TRUE(field->BorderVisible);
    Close(dialog);
}

TEST_F(DlgFeldGrafikTest, FirstTabAsPicture)
{
    auto field = MakeGraphicField(*this);
    // Filled before the dialog opens, so the picture shows the paste button enabled.
    ExtClipboard().SetBuffer(CF_ENHMETAFILE, testsupport::TwoColourEmf());
    TDlgFeldGrafik& dialog = TDlgFeldGrafik::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Eigenschaften des Grafik-Feldes:"));
    EXPECT_EQ(dialog.HelpContext(), 59);
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_grafik_tab0"));
    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafik::TabRahmenFuellung);
    controlstest::Settle();
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_grafik_tab1"));
    Close(dialog);
}

} // namespace
