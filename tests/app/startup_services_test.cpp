// Start-up services: layout names, the backup list, the data folders, the switches and the
// hint texts.
#include "app/app_settings.h"
#include "app/data_folder_setup.h"
#include "app/optionen.h"
#include "app/product.h"
#include "app/text_pool.h"
#include "base/settings_storage.h"
#include "pictures/bild_basis.h"
#include "printing/merge_data_folders.h"
#include "tests/app/app_test_support.h"

#include <QCoreApplication>

#include <QFile>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

namespace {

// Saves the data folders and the options, which the whole program shares, before each test and
// puts them back afterwards, so that a test may overwrite them freely.
class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFolders = DataFolders();
        savedOptions = Options();
    }
    // Runs after a failed ASSERT as well. The options file is closed here while the dir member,
    // where a test may have opened it, still exists.
    void TearDown() override
    {
        DataFolders() = savedFolders;
        Options() = savedOptions;
        CloseOptionsFile();
    }
    testsupport::TempDir dir;
    TDataFolders savedFolders;
    TOptions savedOptions;
};

// A name without a folder goes into the Layouts folder; one with a folder, even a relative one
// like "unter/karte.bak", keeps its place. Whatever follows the last dot of the file name is
// replaced by "gal", so "karte.txt" becomes "karte.gal". A dot in a folder name, as in
// "/woanders.d/karte", is no ending, and a backslash separates folders too.
TEST_F(DataFoldersTest, CompleteLayoutFileNamePutsBareNamesIntoTheLayoutsFolder)
{
    DataFolders() = DataFoldersOf("/daten/GAT-Daten");
    const struct {
        const char* Name;
        const char* Full;
    } cases[] = {
        { "karte", "/daten/GAT-Daten/Layouts/karte.gal" },
        { "karte.txt", "/daten/GAT-Daten/Layouts/karte.gal" },
        { "geburtstag.2024.gal", "/daten/GAT-Daten/Layouts/geburtstag.2024.gal" },
        { "/woanders/karte", "/woanders/karte.gal" },
        { "/woanders.d/karte", "/woanders.d/karte.gal" },
        { "C:\\Karten\\alt.GAL", "C:\\Karten\\alt.gal" },
        { "unter/karte.bak", "unter/karte.gal" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompleteLayoutFileName(c.Name), c.Full) << c.Name;
}

// Of the thirteen files made, ten belong in the list. The picture in "Daten", the layout in a
// subfolder and the gif are left out.
TEST_F(DataFoldersTest, CollectBackupFilesTakesFilesOnlyInItsOrder)
{
    DataFolders() = DataFoldersOf(dir.path());
    for (const char* name : { "Daten/adressen.txt", "Daten/.versteckt.txt", "Daten/brief.doc",
             "Daten/bild.png", "Layouts/karte.gal", "Layouts/unter/tief.gal", "Bilder/a.bmp", "Bilder/b.jpg",
             "Bilder/c.png", "Bilder/d.zbf", "Bilder/e.gif", "Grafik/f.wmf", "Grafik/g.emf" })
        Touch(dir.file(name));
    // A folder whose name looks like a layout file; it must not get into the list.
    QDir().mkpath(dir.file("Layouts/ordner.gal"));
    // A read-only file has to be backed up like the others.
    QFile::setPermissions(dir.file("Daten/brief.doc"), QFileDevice::ReadOwner);

    QStringList list;
    CollectBackupFiles(list);
    // The options file comes first. The lists are compared with their order, so the names below
    // must stand in the order in which the folders are searched.
    QStringList expected { OptionsFileName() };
    for (const char* name :
        { "Daten/.versteckt.txt", "Daten/adressen.txt", "Daten/brief.doc", "Layouts/karte.gal",
            "Bilder/a.bmp", "Bilder/b.jpg", "Bilder/c.png", "Bilder/d.zbf", "Grafik/f.wmf", "Grafik/g.emf" })
        expected.append(dir.file(name));
    EXPECT_EQ(list, expected);
}

TEST_F(DataFoldersTest, AMissingDataFolderIsAskedForAndTheAnswerStored)
{
    // The options file is opened in the test's own folder, so the answer is written there and can
    // be read back.
    OpenOptionsFile(dir.file("GAT.opt"));
    Options().RootPath = dir.path() + "fehlt/";
    // An empty LayoutPath is what lets InitDataFolders fill in the new Layouts folder; further
    // down a path already set is kept.
    Options().LayoutPath.clear();
    QString asked;
    // The callback stands for the dialog. It receives the missing folder as a suggestion and
    // answers without a trailing slash, which InitDataFolders has to add.
    InitDataFolders([&](QString& folder) {
        asked = folder;
        folder = dir.path() + "gewaehlt";
        return true;
    });
    EXPECT_EQ(asked, dir.path() + "fehlt/");
    const QString root = dir.path() + "gewaehlt/";
    EXPECT_EQ(Options().RootPath, root);
    // Read back from the file, not from Options(), to prove that the answer was stored and not
    // merely held in memory.
    EXPECT_EQ(OptionsFile()->ReadString("Main", "RootPath", ""), root);
    for (const char* sub : { "Daten", "Bilder", "Grafik", "Layouts" })
        EXPECT_TRUE(QDir(root + sub).exists()) << sub;
    EXPECT_EQ(DataFolders().Layouts, root + "Layouts/");
    EXPECT_EQ(Options().LayoutPath, root + "Layouts/");
    EXPECT_EQ(UserPictureFolder(), root + "Bilder/");
    EXPECT_EQ(UserMergeDataFolder(), root + "Daten/");

    // With the folders there nothing is asked; "Bilder" and "Grafik" alone never ask.
    QDir(root + "Grafik").removeRecursively();
    Options().LayoutPath = "/zuletzt/";
    bool askedAgain = false;
    // The lambda assigns and returns in one go: if it is called, askedAgain becomes true and the
    // question counts as answered.
    InitDataFolders([&](QString&) { return askedAgain = true; });
    EXPECT_FALSE(askedAgain);
    EXPECT_TRUE(QDir(root + "Grafik").exists());
    EXPECT_EQ(Options().LayoutPath, "/zuletzt/");

    // The root folder still exists, but without "Layouts" it no longer passes as a complete data
    // folder, so the question has to come.
    QDir(root + "Layouts").removeRecursively();
    InitDataFolders([&](QString&) { return askedAgain = true; });
    EXPECT_TRUE(askedAgain);
}

// The first argument that is not a known switch becomes the layout and later ones are ignored.
// "/dsnX" turns on design mode and still counts as the layout argument. "/DS" is too short for the
// design switch and is taken as a plain name.
TEST(StartSwitches, DesignAndServiceSwitchesAndTheLayoutArgument)
{
    const struct {
        QStringList Args;
        bool Design;
        const char* Code;
        const char* Layout;
    } cases[] = {
        { {}, false, "", "" },
        { { "/home/k/karte.gal" }, false, "", "/home/k/karte.gal" },
        { { "/dsnX" }, true, "", "/dsnX" },
        { { "/S=abc", "karte.gal" }, false, "abc", "karte.gal" },
        { { "/s=abc" }, false, "abc", "" },
        { { "/DS" }, false, "", "/DS" },
        { { "-Debug", "/SAVE=/sicher", "karte.gal", "zweite.gal" }, false, "", "karte.gal" },
        { { "-DebugProt" }, false, "", "" },
    };
    for (const auto& c : cases) {
        SetCommandLine(c.Args);
        const TStartSwitches s = ReadStartSwitches();
        EXPECT_EQ(s.DesignMode, c.Design) << c.Args.join(' ').toStdString();
        EXPECT_EQ(s.ServiceCode, c.Code) << c.Args.join(' ').toStdString();
        EXPECT_EQ(s.LayoutArgument, c.Layout) << c.Args.join(' ').toStdString();
        // Arguments that are skipped count too: "-DebugProt" alone leaves the layout empty, yet
        // HasArguments is true.
        EXPECT_EQ(s.HasArguments, !c.Args.isEmpty());
    }
    // The command line set here is shared with later tests, so it is emptied again.
    SetCommandLine({});
}

TEST(StartSwitches, TheOptionsFileMayReplaceTheNamedSettings)
{
    const TAppSettings saved = AppSettings();
    TMemIniFile ini;
    ini.WriteString("Einstellungen", "DesignSwitch", "/ENTWURF");
    ini.WriteString("Einstellungen", "ServiceAccessCode", "");
    LoadAppSettings(ini);
    EXPECT_EQ(AppSettings().DesignSwitch, "/ENTWURF");
    EXPECT_EQ(AppSettings().ServiceAccessCode, "GATDIENST");
    // The switch was stored in capitals and is given in small letters, so the comparison must
    // ignore case.
    SetCommandLine({ "/entwurf" });
    EXPECT_TRUE(ReadStartSwitches().DesignMode);
    SetCommandLine({});
    AppSettings() = saved;
}

TEST(TextPool, ResolveHintTable)
{
    const struct {
        const char* Hint;
        const char* Shown;
    } cases[] = {
        { "", "" },
        { "#BtnOK", "Übernimmt die Änderungen/Eingaben" },
        { "#hilfe", "Zeigt Hilfe an" },
        { "#GIBTESNICHT",
            "<??"
            "?>" },
        { "#",
            "<??"
            "?>" },
        { "#Zurück", "Aktuelles Fenster verlassen\nZurück zum vorherigen Fenster" },
        { "Erste~Zweite", "Erste\nZweite" },
        { "Einfacher Hinweis", "Einfacher Hinweis" },
        { "Text mit #BtnOK", "Text mit #BtnOK" },
    };
    for (const auto& c : cases) {
        // ResolveHint changes the string in place. A "#" counts only at the very start, so "Text
        // mit #BtnOK" stays as it is, and "~" becomes a line break.
        QString hint = c.Hint;
        TextPool().ResolveHint(hint);
        EXPECT_EQ(hint, c.Shown) << c.Hint;
    }
    // GetText returns the stored text with its "~"; the line break is made only by ResolveHint.
    EXPECT_EQ(TextPool().GetText("#NavKasPraeLast"),
        "Zeigt das Medium mit der höchsten Nummer~innerhalb des angezeigten Präfix an.");
}

TEST(TextPool, TheApplicationFilterShowsResolvedToolTipsInLightYellow)
{
    InstallHintHandler();
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 255, 224));
    QPushButton button("OK");
    button.setToolTip("#BtnOK");
    button.resize(80, 30);
    button.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
    // sendEvent runs through the application's event filters and returns when the event has been
    // handled, so the tool tip can be read straight away. The button itself still holds only the
    // key "#BtnOK".
    QCoreApplication::sendEvent(&button, &help);
    EXPECT_EQ(QToolTip::text(), "Übernimmt die Änderungen/Eingaben");
    // The tip belongs to the application and not to the button, so it is hidden for the tests that
    // follow.
    QToolTip::hideText();
}

} // namespace

#include "app/startup_sequence.h"
#include "base/program_state.h"

namespace {

TEST(StartSequence, WelcomePreselectionAndDisplayToggles)
{
    const TWelcomeStart none = WelcomeStartFor({});
    EXPECT_EQ(none.Choice, 2);
    EXPECT_TRUE(none.LastFile.isEmpty());
    // The first entry of the list is the latest file. Only the list decides here; whether the file
    // still exists is settled later by the welcome window, which falls back to choice 2.
    const TWelcomeStart last = WelcomeStartFor({ "/k/neu.gal", "/k/alt.gal" });
    EXPECT_EQ(last.Choice, 0);
    EXPECT_EQ(last.LastFile, "/k/neu.gal");

    const TDisplayOptions saved = DisplayOptions;
    // The flags start out mixed, so the test can tell those that SetStartDisplayToggles sets from
    // the one it leaves alone.
    DisplayOptions = { true, false, false, false, false };
    SetStartDisplayToggles();
    EXPECT_FALSE(DisplayOptions.Entwurf);
    EXPECT_TRUE(DisplayOptions.InnereMarkierungen);
    EXPECT_TRUE(DisplayOptions.UnbedruckbarerBereich);
    EXPECT_TRUE(DisplayOptions.Falzlinien);
    EXPECT_FALSE(DisplayOptions.Blattanschnitte); // kept as stored
    DisplayOptions = saved;
}

} // namespace
