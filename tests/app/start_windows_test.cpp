// The welcome window, the about box, the data-folder dialog and the folder chooser, built
// offscreen and driven like a user would.
#include "app/data_folder_setup.h"
#include "app/folder_dialogs.h"
#include "app/main_window_dialogs.h"
#include "app/product.h"
#include "app/start_windows.h"
#include "tests/app/app_test_support.h"

#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Draws the widget into an image with grab(), which needs no real screen, and hands it on under
// the given name. No expectation in these tests rests on the picture.
void SaveGrab(QWidget& w, const QString& name)
{
    testsupport::SaveArtifact(w.grab().toImage(), name);
}

// With no recent file there is nothing behind the first choice, so it has to be disabled and the
// remembered choice 2, a new layout, is checked.
TEST(WelcomeWindow, WithoutARecentFileTheFirstChoiceIsDisabledAndNewPreselected)
{
    // The template choice is offered with a template service.
    const TMainDialogs saved = MainDialogs();
    // MainDialogs() is shared by the whole program, hence the copy taken above. The stub only has
    // to be present; its result of false is not what the test looks at.
    MainDialogs().OnlineTemplate
        = [](QWidget*, const QString&, const QString&, QByteArray&, QString&) { return false; };
    TFrmWillkommen window(nullptr, QString(), 2);
    // The hook is put back before the window is shown, so it is set only while the constructor
    // runs. The click on RBNeuVorlage further down must still work and give choice 3.
    MainDialogs() = saved;
    window.show();
    EXPECT_EQ(window.size(), QSize(556, 576));
    EXPECT_FALSE(window.RBLastLayout->isEnabled());
    EXPECT_TRUE(window.RBNewLayout->isChecked());
    EXPECT_TRUE(window.BtnStarten->isDefault());
    SaveGrab(window, "welcome_window");
    // A click on a choice is enough to close the window with mrOk; BtnStarten is not needed for
    // it.
    QTest::mouseClick(window.RBNeuVorlage, Qt::LeftButton);
    EXPECT_EQ(window.ModalResult(), mrOk);
    EXPECT_EQ(window.Choice(), 3);
}

TEST(WelcomeWindow, AnExistingLastFileIsOfferedElidedAndStartKeepsTheChoice)
{
    // The path is made long on purpose: in full it would be wider than the room the caption has,
    // so the window must shorten it.
    testsupport::TempDir dir;
    const QString longName = dir.path()
        + "ein/sehr/langer/ordnerpfad/mit/vielen/ebenen/und/noch/mehr/ebenen/geburtstagskarte.gal";
    // The file has to exist. With a missing one the window falls back to the new layout, as the
    // test after this one shows.
    Touch(longName);
    TFrmWillkommen window(nullptr, longName, 0);
    window.show();
    EXPECT_TRUE(window.RBLastLayout->isEnabled());
    EXPECT_TRUE(window.RBLastLayout->isChecked());
    const QString caption = window.RBLastLayout->text();
    EXPECT_TRUE(caption.startsWith("... mit der zuletzt gespeicherten Layout-Datei\n\""))
        << caption.toStdString();
    EXPECT_TRUE(caption.endsWith("geburtstagskarte.gal\" starten?")) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QChar(0x2026)));
    // section('"', 1, 1) cuts out the text between the two quotation marks, so the limit of 400
    // pixels holds for the shortened path alone and not for the whole caption.
    EXPECT_LE(window.RBLastLayout->fontMetrics().horizontalAdvance(caption.section('"', 1, 1)), 400);
    SaveGrab(window, "welcome_window_last_file");
    // BtnStarten takes the choice that is already checked: the window was built with 0 and nothing
    // else was clicked, so Choice() stays 0.
    QTest::mouseClick(window.BtnStarten, Qt::LeftButton);
    EXPECT_EQ(window.ModalResult(), mrOk);
    EXPECT_EQ(window.Choice(), 0);
}

// Return never goes online unasked: where the remembered choice cannot be taken (the last
// file is gone) or is the online one, the new empty layout is preselected.
TEST(WelcomeWindow, ReturnStartsANewLayoutWhenTheLastFileIsGone)
{
    // The online choice is offered, as with a template service.
    const TMainDialogs saved = MainDialogs();
    // The hook stays in place for the whole loop, because ShowWelcomeWindow makes a new window on
    // each pass.
    MainDialogs().OnlineTemplate
        = [](QWidget*, const QString&, const QString&, QByteArray&, QString&) { return false; };
    testsupport::TempDir dir;
    // 0 fails because its file is missing, 3 because it is the online choice. Both have to end at
    // 2.
    for (const int remembered : { 0, 3 }) {
        int choice = remembered;
        // The reaction is registered before ShowWelcomeWindow is called, since that call returns
        // only once the window has been closed.
        WhenShown<TFrmWillkommen>([](TFrmWillkommen* w) {
            EXPECT_TRUE(w->RBNewLayout->isChecked());
            w->activateWindow();
            QTest::keyClick(w, Qt::Key_Return);
        });
        // dir.path() ends with a slash, so the name can be appended directly; the file is never
        // created. The last argument goes in as the remembered choice and comes back as the one
        // taken.
        EXPECT_TRUE(ShowWelcomeWindow(nullptr, dir.path() + "weg.gal", choice));
        EXPECT_EQ(choice, 2) << "remembered " << remembered;
    }
    MainDialogs() = saved;
}

// Cancelling returns false and leaves the caller's choice as it was, here 3. The second round
// shows the contrast: a click on RBOldLayout returns true and overwrites the 3 with 1.
TEST(WelcomeWindow, BeendenCancels)
{
    int choice = 3;
    WhenShown<TFrmWillkommen>([](TFrmWillkommen* w) { QTest::mouseClick(w->BtnBeenden, Qt::LeftButton); });
    EXPECT_FALSE(ShowWelcomeWindow(nullptr, QString(), choice));
    EXPECT_EQ(choice, 3);
    WhenShown<TFrmWillkommen>([](TFrmWillkommen* w) { QTest::mouseClick(w->RBOldLayout, Qt::LeftButton); });
    EXPECT_TRUE(ShowWelcomeWindow(nullptr, QString(), choice));
    EXPECT_EQ(choice, 1);
}

// The version and rights texts are spelled out here, while the title is compared with
// ProductTitle. A change to either of the first two has to be repeated in this test.
TEST(AboutBox, ShowsTitleVersionAndRights)
{
    TFrmInfobox box(nullptr);
    box.show();
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8(ProductTitle));
    EXPECT_EQ(box.LbVersion->text(), "Version 3.04");
    EXPECT_EQ(box.LbCopyright->text(), "© R+M Oskavel");
    SaveGrab(box, "about_box");
    QTest::mouseClick(box.BtnOK, Qt::LeftButton);
    EXPECT_EQ(box.ModalResult(), mrOk);
}

TEST(DataFolderDialog, AcceptsEmptyFoldersAndDataFoldersOnly)
{
    testsupport::TempDir dir;
    // The folder holds nothing but a subfolder. It must still pass as empty, so only files make a
    // folder count as full.
    QDir().mkpath(dir.file("leer/unterordner"));
    Touch(dir.file("voll/brief.txt"));
    Touch(dir.file("datenordner/notiz.txt"));
    // The Layouts subfolder is what marks a data folder: "datenordner" holds a file just as "voll"
    // does, yet is accepted without a message.
    QDir().mkpath(dir.file("datenordner/Layouts"));
    const struct {
        const char* Folder;
        bool Accepted;
        QStringList Messages;
    } cases[] = {
        { "leer", true, {} },
        { "voll", false, { "MsgDirNotEmpty" } },
        { "datenordner", true, {} },
    };
    for (const auto& c : cases) {
        // Each case gets a recorder of its own, so its list of messages starts empty and can be
        // compared as a whole.
        TMessageRecorder recorder;
        TDlgDatenVerzeichnis dialog(nullptr);
        dialog.show();
        dialog.DirTreeView1->SetDirectory(dir.file(c.Folder));
        EXPECT_EQ(dialog.TxtVerz->text(), dir.file(c.Folder));
        if (QString(c.Folder) == "voll")
            SaveGrab(dialog, "data_folder_dialog");
        QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
        // A refusal shows in the dialog staying open. For "voll" Accepted is false, so isVisible()
        // must be true after the click on OK.
        EXPECT_EQ(dialog.isVisible(), !c.Accepted) << c.Folder;
        EXPECT_EQ(recorder.Names(), c.Messages) << c.Folder;
        if (!c.Messages.isEmpty()) {
            EXPECT_TRUE(recorder.Shown[0].Text.contains("\"" + dir.file(c.Folder) + "\""));
        }
    }
}

// The dialog cannot be left without a usable folder: neither closing the frame nor Escape gets
// past a folder with files in it.
TEST(DataFolderDialog, ClosingByTheFrameRunsTheSameChecks)
{
    testsupport::TempDir dir;
    Touch(dir.file("voll/brief.txt"));
    TMessageRecorder recorder;
    TDlgDatenVerzeichnis dialog(nullptr);
    dialog.show();
    dialog.DirTreeView1->SetDirectory(dir.file("voll"));
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // The parent folder holds only the subfolder "voll" and no file of its own. The check does not
    // look deeper, so this folder is accepted.
    dialog.DirTreeView1->SetDirectory(dir.path());
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    // Closing by the frame counts as taking the folder, so the result is Accepted, as after a
    // click on OK.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The dialog stayed open twice, but just one message is expected in total; the list would show
    // a second one.
    EXPECT_EQ(recorder.Names(), QStringList({ "MsgDirNotEmpty" }));
}

TEST(DataFolderDialog, ProgramAreasAreOnlyTakenAfterAYes)
{
    EXPECT_TRUE(IsProgramFolder("/usr"));
    EXPECT_TRUE(IsProgramFolder("/opt/gat/"));
    EXPECT_TRUE(IsProgramFolder("/var/lib/x/"));
    // The comparison goes by whole folder names: "/usrdaten/" begins with the letters of "/usr"
    // but does not lie below it. A trailing slash makes no difference, as "/usr" and "/opt/gat/"
    // show.
    EXPECT_FALSE(IsProgramFolder("/usrdaten/"));
    EXPECT_FALSE(IsProgramFolder("/home/x/"));
    TMessageRecorder recorder;
    // The scripted answer is No, so the question returns without a user and the dialog must stay
    // open.
    recorder.Script = { { mrNo, false } };
    TDlgDatenVerzeichnis dialog(nullptr);
    dialog.show();
    dialog.DirTreeView1->SetDirectory("/usr");
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(recorder.Names(), QStringList({ "DlgProgDir" }));
    EXPECT_TRUE(recorder.Shown[0].Text.contains("\"/usr\""));
    // No is the default button, so pressing Return at the question does not take the program
    // folder.
    EXPECT_EQ(MessageEntry("DlgProgDir").DefaultButton, mrNo);
}

TEST(DataFolderDialog, FoldersMadeForTheDialogAndNotChosenAreRemovedAgain)
{
    testsupport::TempDir dir;
    QDir().mkpath(dir.file("A"));
    QDir().mkpath(dir.file("C"));
    // "A" exists and "A/B" does not. SelectDataFolder has to make the start folder before the
    // dialog can show it, and must remember that it did.
    QString folder = dir.file("A/B/");
    WhenShown<TDlgDatenVerzeichnis>([&](TDlgDatenVerzeichnis* d) {
        EXPECT_EQ(d->DirTreeView1->Directory(), dir.file("A/B/"));
        d->DirTreeView1->SetDirectory(dir.file("C"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(SelectDataFolder(folder));
    EXPECT_EQ(folder, dir.file("C/"));
    // "C" was chosen, so "A/B", made only for the dialog, goes again. "A" was there before and has
    // to stay.
    EXPECT_FALSE(QDir(dir.file("A/B")).exists());
    EXPECT_TRUE(QDir(dir.file("A")).exists());

    // Made folders on the way to the chosen one stay.
    folder = dir.file("X/Y/");
    // No other folder is selected here, so OK takes the start folder itself. Both "X" and "X/Y"
    // were made for it and lead to the choice.
    WhenShown<TDlgDatenVerzeichnis>(
        [](TDlgDatenVerzeichnis* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
    ASSERT_TRUE(SelectDataFolder(folder));
    EXPECT_EQ(folder, dir.file("X/Y/"));
    EXPECT_TRUE(QDir(dir.file("X/Y")).exists());
}

TEST(DataFolderDialog, CreateFolderPathRemembersWhatItMade)
{
    testsupport::TempDir dir;
    QStringList created;
    EXPECT_TRUE(CreateFolderPath(dir.file("a/b/c/"), created));
    // The made folders are listed from the outermost inwards, each with a trailing slash. For
    // "a/b/c/" that gives three entries.
    EXPECT_EQ(created, QStringList({ dir.file("a/"), dir.file("a/b/"), dir.file("a/b/c/") }));
    created.clear();
    // A path that already exists is a success that made nothing. An entry here would let a later
    // clean-up remove a folder the user already had.
    EXPECT_TRUE(CreateFolderPath(dir.file("a/b"), created));
    EXPECT_TRUE(created.isEmpty());
    EXPECT_FALSE(CreateFolderPath(QString(), created));
    Touch(dir.file("datei"));
    // "datei" is a file, so no folder can be made below it and the call fails, as it does for an
    // empty path.
    EXPECT_FALSE(CreateFolderPath(dir.file("datei/unter"), created));
    // The kept folder is given without its slash and must still match "a/b/c/". "a/" and "a/b/"
    // are its parents and stay with it.
    RemoveUnusedCreatedFolders({ dir.file("a/"), dir.file("a/b/"), dir.file("a/b/c/") }, dir.file("a/b/c"));
    EXPECT_TRUE(QDir(dir.file("a/b/c")).exists());
    // "anders/" lies below none of the three, so all of them are unused. That "a" is gone means
    // the nested ones went too.
    RemoveUnusedCreatedFolders({ dir.file("a/"), dir.file("a/b/"), dir.file("a/b/c/") }, dir.file("anders/"));
    EXPECT_FALSE(QDir(dir.file("a")).exists());
}

TEST(FolderChooser, StartsAtTheNearestExistingParent)
{
    testsupport::TempDir dir;
    QDir().mkpath(dir.file("da"));
    // The two missing levels are dropped and the existing parent "da/" is left. A folder that
    // exists is returned itself, with a slash added.
    EXPECT_EQ(NearestExistingFolder(dir.file("da/fehlt/auch")), dir.file("da/"));
    EXPECT_EQ(NearestExistingFolder(dir.file("da")), dir.file("da/"));

    QString folder;
    WhenShown<TDlgSelectDirectory>([&](TDlgSelectDirectory* d) {
        EXPECT_EQ(d->DirTreeView1->Directory(), dir.file("da/"));
        EXPECT_TRUE(d->BtnNeu->isVisible());
        EXPECT_TRUE(d->BtnNeu->isEnabled());
        EXPECT_EQ(d->LbInfo->text(), "Wohin sollen die Dateien?");
        SaveGrab(*d, "folder_chooser");
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    // The last argument decides whether BtnNeu is offered: it is visible here with true and hidden
    // in the second call with false.
    EXPECT_TRUE(
        SelectDirectory(nullptr, "Wohin sollen die Dateien?", dir.file("da/fehlt/auch/"), folder, true));
    EXPECT_EQ(folder, dir.file("da/"));

    WhenShown<TDlgSelectDirectory>([&](TDlgSelectDirectory* d) {
        EXPECT_FALSE(d->BtnNeu->isVisible());
        d->DirTreeView1->SetDirectory(dir.path());
        QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(ExecuteSelectDirDlg(nullptr, QString(), dir.file("da/fehlt/"), folder, false,
        DriveTypeBit(dtFixed) | DriveTypeBit(dtNetwork)));
    // After Cancel the result is the start folder exactly as passed in, though it does not exist.
    // Neither the nearest existing parent nor the folder selected in the tree comes back.
    EXPECT_EQ(folder, dir.file("da/fehlt/"));
}

TEST(FolderChooser, NewFolderIsCreatedBelowTheCurrentOneAndSelected)
{
    testsupport::TempDir dir;
    QString prompt;
    // The replaced query answers at once in the user's place: it writes the name into answer and
    // returns true for OK. It also keeps the text it was asked with for the check at the end.
    SetFolderInputQuery(
        [&](QWidget*, const QString& caption, const QString& text, QString& answer, int, int) {
            EXPECT_EQ(caption, "Neues Verzeichnis anlegen");
            prompt = text;
            answer = "Neu";
            return true;
        });
    QString folder;
    WhenShown<TDlgSelectDirectory>([&](TDlgSelectDirectory* d) {
        QTest::mouseClick(d->BtnNeu, Qt::LeftButton);
        EXPECT_EQ(d->DirTreeView1->Directory(), dir.file("Neu/"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(SelectDirectory(nullptr, QString(), dir.path(), folder, true));
    // The query holds references to locals of this test, so it must be taken out before they go
    // out of scope.
    SetFolderInputQuery({});
    EXPECT_EQ(folder, dir.file("Neu/"));
    EXPECT_TRUE(QDir(dir.file("Neu")).exists());
    // The text names the parent folder without its trailing slash, hence chopped(1).
    EXPECT_EQ(prompt,
        "Es wird in \"" + dir.path().chopped(1)
            + "\"\nein neues Unterverzeichnis anglegt.\nGeben Sie bitte den Verzeichnisname ein:");
}

} // namespace
