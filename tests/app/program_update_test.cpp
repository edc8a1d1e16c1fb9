// The program update against the local test server: the version check with its safe reading of
// the server's version text, when a search is due, the release notes, the download of the
// package, and the three windows as a user meets them.
#include "app/program_update.h"

#include "app/optionen.h"
#include "app/program_update_dialogs.h"
#include "app/server_client.h"
#include "app/startup_sequence.h"
#include "base/settings_storage.h"
#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "tests/app/app_test_support.h"
#include "tests/app/test_http_server.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::SaveArtifact;

namespace {

// Keys in Server.Files begin at "updates/": they leave out the "/dateien/" that UpdateFolderUrl
// carries in front of it.
const QString VersionFile = QStringLiteral("updates/GAT/GAT.txt");

// The version must have its two-digit minor number, "3.07" and not "3.7", since the release notes
// are asked for by that spelling.
QString NotesFile(const char* version)
{
    return QStringLiteral("updates/GAT/GAT-Updates_%1.txt").arg(QLatin1String(version));
}

QByteArray Notes(const char* version)
{
    // The bytes fc and df are ü and ß in ISO-8859-1. The literal is split behind them because the
    // following "e" is a hex digit and would otherwise become part of the escape.
    return QByteArray("<P><B>Neu in Version ") + version
        + "</B></P><P>Gr\xfc\xdf"
          "e an alle, Fehler behoben.</P>";
}

// Points the process-wide server address, update folder and update settings at a local server and
// a temporary folder for one test. The accessors return references to shared objects, so whatever
// a test changes would reach the tests after it if the destructor did not put it back.
class ProgramUpdateTest : public ::testing::Test {
protected:
    // The copies are taken in the initialiser list, before the body overwrites the shared
    // settings; taken later, they would save the test's own values.
    ProgramUpdateTest()
        : m_savedServer(ServerSettings())
        , m_savedUrl(UpdateFolderUrl())
        , m_savedSettings(UpdateSettings())
    {
        Server.UseAsServer();
        // Keeps the case with the stalled answer short, as the check has to give up by itself
        // there.
        ServerSettings().TimeoutSeconds = 2;
        UpdateFolderUrl() = Server.BaseUrl() + QStringLiteral("/dateien/updates/");
        // The options file stays open from one test to the next, so a test that depends on a
        // stored key writes that key itself first.
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        // Download folder, interval and last search, in this order. The folder does not exist yet,
        // 2 means once a day, and the invalid date stands for "never searched".
        UpdateSettings() = { m_dir.path() + QStringLiteral("neu/Downloads/"), 2, QDate() };
        // Records the folder instead of showing it. The lambda holds this fixture's address, so it
        // must be taken out before the fixture goes.
        SetShowFolderHook([this](const QString& folder) { ShownFolders.append(folder); });
    }
    // The body runs before the members are destroyed, so the shared settings no longer name the
    // local server when it goes. The final save also replaces what a test has left in the options
    // file.
    ~ProgramUpdateTest() override
    {
        SetShowFolderHook({});
        ServerSettings() = m_savedServer;
        UpdateFolderUrl() = m_savedUrl;
        UpdateSettings() = m_savedSettings;
        SaveUpdateSettings();
    }

    // Reads DownloadPath at the time of the call and adds no separator, so the path must end in a
    // slash.
    QString DownloadedFile(const QString& version) const
    {
        return UpdateSettings().DownloadPath + QStringLiteral("OskGrussAtelier_") + version
            + QStringLiteral("_Setup.deb");
    }

    TTestHttpServer Server;
    // Collects the messages the code under test shows. They add up over a test, so a test that
    // checks the names again clears Shown in between.
    TMessageRecorder Messages;
    QStringList ShownFolders;

private:
    testsupport::TempDir m_dir;
    TServerSettings m_savedServer;
    QString m_savedUrl;
    TUpdateSettings m_savedSettings;
};

// The running version is given as the numbers 3 and 4, that is 3.04. The version text is filled in
// only when the result is true, but the date of the search is set for every text that arrives
// whole.
TEST_F(ProgramUpdateTest, ServerVersionIsOfferedOnlyWhenNewerAndWellFormed)
{
    const QDate today(2026, 12, 15);
    struct TCase {
        QByteArray File;
        bool Offered;
    };
    // The form is one digit, a dot and two digits, with CRLF or LF behind it. So 10.01 is refused
    // although its number is higher, and 3.5 because its minor number has one digit.
    const QList<TCase> cases = {
        { "3.05\r\n", true },
        { "3.04\r\n", false },
        { "2.99\r\n", false },
        { "4.00\r\n", true },
        { "4.00\n", true },
        { "10.01\r\n", false },
        { "3.05/../x\r\n", false },
        { "3.5\r\n", false },
        { "<html>Fehler</html>", false },
    };
    for (const TCase& c : cases) {
        Server.Files.insert(VersionFile, c.File);
        // Without this the date left by the case before would satisfy the check of LastSearch
        // below.
        UpdateSettings().LastSearch = QDate();
        QString version;
        EXPECT_EQ(CheckForProgramUpdate(3, 4, version, today), c.Offered) << c.File.constData();
        // The first four bytes are the version without its line end: "3.05\r\n" gives "3.05".
        EXPECT_EQ(version, c.Offered ? QString::fromLatin1(c.File.left(4)) : QString()) << c.File.constData();
        EXPECT_EQ(UpdateSettings().LastSearch, today) << "the search itself succeeded";
    }
    // The date must be in the options file too, not just in memory, or the next start would search
    // again.
    EXPECT_EQ(
        OptionsFile()->ReadDate(QStringLiteral("Update"), QStringLiteral("LastSearch"), QDate()), today);

    // A failed transfer leaves the last search as it was, and says why.
    const QDate before(2026, 12, 1);
    // A date other than today, so that an overwritten one would show.
    UpdateSettings().LastSearch = before;
    Server.Files.remove(VersionFile);
    QString version, error;
    EXPECT_FALSE(CheckForProgramUpdate(3, 4, version, today, &error));
    EXPECT_EQ(UpdateSettings().LastSearch, before);
    EXPECT_NE(error.indexOf(QStringLiteral("404")), -1) << error.toStdString();
    Server.Files.insert(VersionFile, "3.05\r\n");
    // The file is back with a newer version, so only the answer that never completes can make this
    // check fail.
    Server.FileModes.insert(VersionFile, TTestHttpServer::Stall);
    EXPECT_FALSE(CheckForProgramUpdate(3, 4, version, today));
    EXPECT_EQ(UpdateSettings().LastSearch, before);

    // The dialog itself refuses a version text of another form.
    EXPECT_FALSE(ExecuteProgUpdateDlg(nullptr, QStringLiteral("10.01")));
    EXPECT_FALSE(ExecuteProgUpdateDlg(nullptr, QStringLiteral("3.05/../x")));
}

// The decision needs nothing but the settings and the day passed in, hence no fixture and no
// server. The intervals are 0 for not yet chosen, 1 for every start, 2 for daily, 3 for weekly and
// 4 for never.
TEST(ProgramUpdateDue, SearchIsDueAsOftenAsChosen)
{
    const QDate today(2026, 3, 4); // week 10
    const QDate yesterday = today.addDays(-1);
    const QDate weekTenLastYear(2025, 3, 5);
    // Stops the test if another choice of dates no longer gives both the same week number, as the
    // cases below rely on it.
    ASSERT_EQ(weekTenLastYear.weekNumber(), today.weekNumber());
    struct TCase {
        int Intervall;
        QDate Last;
        bool Due;
    };
    // For the weekly interval the calendar week counts, not the days passed: seven days before
    // today is 25 February, in week 9, and so a search is due in week 10.
    const QList<TCase> cases = {
        { 0, today, true },
        { 1, today, true },
        { 2, today, false },
        { 2, yesterday, true },
        { 2, QDate(), true },
        { 3, yesterday, false }, // Tuesday after Wednesday: the same week
        { 3, today.addDays(-7), true },
        { 3, weekTenLastYear, false },
        { 3, QDate(), true },
        { 4, QDate(), false },
        { 4, weekTenLastYear, false },
    };
    for (const TCase& c : cases) {
        const TUpdateSettings settings { QString(), c.Intervall, c.Last };
        EXPECT_EQ(IsUpdateSearchDue(settings, today), c.Due)
            << c.Intervall << " " << c.Last.toString().toStdString();
    }
}

TEST_F(ProgramUpdateTest, ReleaseNotesOfTheVersionsBetweenNewestFirst)
{
    // Gathering asks for the versions in this order and stops at the first missing file.
    QStringList asked;
    // Stands in for the server: it notes each version asked for and reports 3.05 as missing. It
    // fills html even then, so the check of the page's end also shows that text from a failed
    // fetch is dropped.
    const auto fetch = [&](int major, int minor, QString& html) {
        const QString version = QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
        asked.append(version);
        html = QStringLiteral("[") + version + QStringLiteral("]");
        return version != QStringLiteral("3.05");
    };
    // From 3.04 to 3.07 the walk goes downwards and would end at 3.05; the notes of the running
    // version 3.04 are not wanted.
    QString html = GatherReleaseNotes(3, 4, 3, 7, fetch);
    EXPECT_EQ(
        asked, (QStringList { QStringLiteral("3.07"), QStringLiteral("3.06"), QStringLiteral("3.05") }));
    EXPECT_TRUE(
        html.startsWith(QStringLiteral("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                                       "charset=iso-8859-1\"></HEAD><BODY><SPAN LANG=\"DE\">[3.07][3.06]")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("[3.06]</SPAN></BODY></HTML>")));
    asked.clear();
    GatherReleaseNotes(3, 4, 4, 0, fetch);
    EXPECT_EQ(asked, QStringList { QStringLiteral("4.00") }) << "4.00 alone";
    asked.clear();
    // After 5.00 the walk goes on in major version 4, again from minor 1 down to 0. Nothing of
    // major version 3 is asked for.
    GatherReleaseNotes(3, 4, 5, 1, fetch);
    EXPECT_EQ(asked,
        (QStringList { QStringLiteral("5.01"), QStringLiteral("5.00"), QStringLiteral("4.01"),
            QStringLiteral("4.00") }));

    // From the server, ISO-8859-1; 3.06 is missing, so 3.05 is not asked for.
    Server.Files.insert(NotesFile("3.07"), Notes("3.07"));
    // These notes do exist on the server, so only the stop at the missing 3.06 can keep them out
    // of the page.
    Server.Files.insert(NotesFile("3.05"), Notes("3.05"));
    html = GatherReleaseNotes(3, 4, 3, 7);
    EXPECT_NE(html.indexOf(QStringLiteral("Neu in Version 3.07")), -1);
    EXPECT_NE(html.indexOf(QStringLiteral("Grüße")), -1);
    EXPECT_EQ(html.indexOf(QStringLiteral("3.05")), -1);
    // The count shows that the file was not even requested, which its absence from the page alone
    // would not prove.
    EXPECT_EQ(Server.FileRequests(QStringLiteral("GAT-Updates_3.05.txt")), 0);
}

TEST_F(ProgramUpdateTest, PackageIsSavedWholeOrNotAtAll)
{
    // The head of an ar archive, the container of a .deb, and 300000 bytes behind it: enough for a
    // transfer cut half-way to have delivered something already.
    const QByteArray package = QByteArray("!<arch>\n") + QByteArray(300000, 'p');
    Server.Files.insert(QStringLiteral("updates/GAT/OskGrussAtelier_3.05_Setup.deb"), package);
    QString fileName, error;
    ASSERT_TRUE(DownloadSetupFile(QStringLiteral("3.05"), fileName, error)) << error.toStdString();
    EXPECT_EQ(fileName, QStringLiteral("OskGrussAtelier_3.05_Setup.deb"));
    QFile file(DownloadedFile(QStringLiteral("3.05")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the folder is made with its parents";
    EXPECT_EQ(file.readAll(), package);
    file.close();
    EXPECT_FALSE(file.permissions() & (QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));

    // A transfer cut off half-way leaves nothing behind, not even a part file.
    QFile::remove(DownloadedFile(QStringLiteral("3.05")));
    Server.FileModes.insert(
        QStringLiteral("updates/GAT/OskGrussAtelier_3.05_Setup.deb"), TTestHttpServer::Cut);
    EXPECT_FALSE(DownloadSetupFile(QStringLiteral("3.05"), fileName, error));
    EXPECT_FALSE(error.isEmpty());
    // Hidden files are listed too, so a part file whose name starts with a dot would be found. The
    // whole package of the first download was removed above for this check.
    EXPECT_EQ(QDir(UpdateSettings().DownloadPath).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A version text of another form never becomes a path.
    EXPECT_FALSE(DownloadSetupFile(QStringLiteral("3.05/../x"), fileName, error));
    // Pasted into the file name, the text would lead to "OskGrussAtelier_3.05/../x_Setup.deb",
    // which resolves to x_Setup.deb. No such request means that it was refused before any
    // transfer.
    EXPECT_EQ(Server.FileRequests(QStringLiteral("x_Setup.deb")), 0);
}

TEST_F(ProgramUpdateTest, UpdateDialogShowsTheNotesAndDownloadsWithoutRunningAnything)
{
    Server.Files.insert(NotesFile("3.05"), Notes("3.05"));
    Server.Files.insert(QStringLiteral("updates/GAT/OskGrussAtelier_3.05_Setup.deb"), QByteArray(5000, 'd'));
    {
        // A link in the notes or a picture in them loads nothing.
        Server.Files.insert(NotesFile("3.05"),
            Notes("3.05") + "<IMG SRC=\"" + Server.BaseUrl().toLatin1()
                + "/dateien/bild.png\"><A HREF=\"https://x.example/\">mehr</A>");
        TDlgProgUpdate dialog(nullptr, QStringLiteral("3.05"), 3, 5);
        dialog.resize(620, 520);
        dialog.show();
        dialog.LoadNotes();
        EXPECT_EQ(dialog.FLbText->text(),
            QStringLiteral("Es ist eine neue Version (3.05) dieses Programms verfügbar!"));
        EXPECT_NE(dialog.WebBrowser1->toPlainText().indexOf(QStringLiteral("Neu in Version 3.05")), -1);
        EXPECT_EQ(Server.FileRequests(QStringLiteral("bild.png")), 0);
        // The field shows the folder without the closing slash that the setting has.
        EXPECT_EQ(dialog.TxtDownloadPath->text() + QLatin1Char('/'), UpdateSettings().DownloadPath);
        EXPECT_TRUE(dialog.CBAutoSetup->Checked());
        EXPECT_EQ(
            dialog.CBAutoSetup->text(), QStringLiteral("Nach dem Download den Download-Ordner anzeigen."));
        SaveArtifact(dialog.grab().toImage(), QStringLiteral("program_update_dialog"));
    }

    // Downloading with the box ticked shows the folder and closes with "No": the program goes on.
    WhenShown<TDlgProgUpdate>(
        [](TDlgProgUpdate* dialog) { QTest::mouseClick(dialog->BtnLaden, Qt::LeftButton); });
    // The call returns only when the dialog has closed, so WhenShown has to be set up before it;
    // the same holds for each such call below.
    EXPECT_FALSE(ExecuteProgUpdateDlg(nullptr, QStringLiteral("3.05")));
    EXPECT_TRUE(QFile::exists(DownloadedFile(QStringLiteral("3.05"))));
    EXPECT_EQ(ShownFolders.size(), 1);
    EXPECT_TRUE(Messages.Names().isEmpty());

    // Without the box: the message names file and folder.
    WhenShown<TDlgProgUpdate>([](TDlgProgUpdate* dialog) {
        dialog->CBAutoSetup->SetChecked(false);
        QTest::mouseClick(dialog->BtnLaden, Qt::LeftButton);
    });
    EXPECT_FALSE(ExecuteProgUpdateDlg(nullptr, QStringLiteral("3.05")));
    // An assertion that ends the test, as the next line reads Shown[0], which must exist.
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgDownloadOK") });
    EXPECT_NE(Messages.Shown[0].Text.indexOf(QStringLiteral("\"OskGrussAtelier_3.05_Setup.deb\"")), -1);

    // A failed download keeps the dialog open with the reason.
    Messages.Shown.clear();
    // The package is still in Files; the mode alone makes the server answer as if it were missing.
    Server.FileModes.insert(
        QStringLiteral("updates/GAT/OskGrussAtelier_3.05_Setup.deb"), TTestHttpServer::NotFound);
    bool stayed = false;
    WhenShown<TDlgProgUpdate>([&](TDlgProgUpdate* dialog) {
        QTest::mouseClick(dialog->BtnLaden, Qt::LeftButton);
        // Read before the click on BtnAbbrechen, which closes the dialog in any case and without
        // which the call below would not return.
        stayed = dialog->isVisible();
        QTest::mouseClick(dialog->BtnAbbrechen, Qt::LeftButton);
    });
    EXPECT_FALSE(ExecuteProgUpdateDlg(nullptr, QStringLiteral("3.05")));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgDownloadError") });
    // Still the one folder from the first download: neither the run without the box nor the failed
    // one showed another.
    EXPECT_EQ(ShownFolders.size(), 1);
}

TEST_F(ProgramUpdateTest, SettingsDialogShowsTheLastSearchAndStoresTheChoice)
{
    // The day is handed to the dialog, so "Heute" and "Gestern" do not depend on the real date.
    const QDate today(2026, 12, 15);
    struct TCase {
        QDate Last;
        QString Text;
    };
    for (const TCase& c :
        QList<TCase> { { today, QStringLiteral("Heute") }, { today.addDays(-1), QStringLiteral("Gestern") },
            { QDate(), QStringLiteral("Noch nie") }, { QDate(2026, 11, 2), QStringLiteral("02.11.2026") } }) {
        UpdateSettings().LastSearch = c.Last;
        TDlgProgUpdateEinst dialog(nullptr, today);
        EXPECT_EQ(dialog.TxtLetzteSuche->text(), c.Text);
        if (!c.Last.isValid()) {
            dialog.adjustSize();
            SaveArtifact(dialog.grab().toImage(), QStringLiteral("program_update_settings"));
        }
    }

    UpdateSettings().Intervall = 2;
    TDlgProgUpdateEinst dialog(nullptr, today);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen des automatischen Programm-Updates: "));
    // The buttons count from 0 and the intervals from 1: interval 2 is button 1, and button 3
    // clicked below is stored as 4.
    EXPECT_EQ(dialog.RGIntervall->ItemIndex(), 1);
    dialog.RGIntervall->Button(3)->click();
    dialog.TxtDownloadPath->setText(QStringLiteral("/tmp/anderswo"));
    // Apply takes over both choices, writes them to the options file and adds the slash missing
    // from the path typed in.
    dialog.Apply();
    EXPECT_EQ(UpdateSettings().Intervall, 4);
    EXPECT_EQ(OptionsFile()->ReadInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), 0), 4);
    EXPECT_EQ(OptionsFile()->ReadString(QStringLiteral("Update"), QStringLiteral("DownloadPath"), QString()),
        QStringLiteral("/tmp/anderswo/"));
    // Reads the settings back from the file, so the next check does not merely see what Apply left
    // in memory.
    LoadUpdateSettings();
    EXPECT_EQ(UpdateSettings().DownloadPath, QStringLiteral("/tmp/anderswo/"));
}

TEST_F(ProgramUpdateTest, StartUpAsksOnceThenSearchesAndOffersTheNewVersion)
{
    Server.Files.insert(VersionFile, "3.05\r\n");
    Server.Files.insert(NotesFile("3.05"), Notes("3.05"));
    // Written to the file and not to UpdateSettings(), because the start-up check takes its
    // settings from there. 0 makes it ask the question first.
    OptionsFile()->WriteInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), 0);
    OptionsFile()->WriteString(QStringLiteral("Update"), QStringLiteral("LastSearch"), QString());
    bool asked = false, offered = false;
    WhenShown<TDlgProgUpdateStart>([&](TDlgProgUpdateStart* dialog) {
        asked = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Automatisches Programm-Update:"));
        EXPECT_EQ(dialog->RGIntervall->ItemIndex(), 1);
        SaveArtifact(dialog->grab().toImage(), QStringLiteral("program_update_first_start"));
        // Button 0 is interval 1, a search at every start, so the search follows at once whatever
        // the last date was.
        dialog->RGIntervall->Button(0)->click();
        // Closed by the window's close box: the choice still counts.
        dialog->Close();
        // Set up only after the first window was closed, as the offer can come no earlier than the
        // answer to the question.
        WhenShown<TDlgProgUpdate>([&](TDlgProgUpdate* update) {
            offered = true;
            QTest::mouseClick(update->BtnAbbrechen, Qt::LeftButton);
        });
    });
    // The search runs in the background; the offer follows once it has an answer.
    StartStartupUpdateCheck(nullptr);
    EXPECT_TRUE(asked);
    // Waiting this way keeps the event loop running, which the test server needs to answer at all.
    EXPECT_TRUE(QTest::qWaitFor([&] { return offered; }, 5000));
    EXPECT_EQ(UpdateSettings().Intervall, 1);
    EXPECT_EQ(OptionsFile()->ReadInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), 0), 1);
    EXPECT_EQ(UpdateSettings().LastSearch, QDate::currentDate());

    // "Never": no question, no request.
    OptionsFile()->WriteInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), 4);
    // The search above has already made requests, so only the difference counts.
    const int requests = Server.RequestCount();
    StartStartupUpdateCheck(nullptr);
    // Gives a request sent by mistake the time to arrive and be counted.
    QTest::qWait(100);
    EXPECT_EQ(Server.RequestCount(), requests);

    // The menu's search tells when there is nothing newer.
    Server.Files.insert(VersionFile, "3.04\r\n");
    // The interval is still "never" here: a search the user asks for runs regardless of it.
    EXPECT_FALSE(SearchProgramUpdate(nullptr));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgKeinUpdate") });
}

TEST_F(ProgramUpdateTest, StartUpSearchNeverHoldsTheStartAndASlowServerIsLeftQuietly)
{
    // The whole answer would take 6 s, the deadline ends it after 2 s: a search that held the
    // start would return no earlier than that.
    Server.FileModes.insert(VersionFile, TTestHttpServer::Slow);
    // One byte a second: "3.05\r\n" has six bytes, hence the 6 s.
    Server.SlowByteMs = 1000;
    Server.Files.insert(VersionFile, "3.05\r\n");
    ServerSettings().DeadlineSeconds = 2;
    // 1 makes the search due at any start and, unlike 0, opens no question that would hold up this
    // test.
    UpdateSettings().Intervall = 1;
    // The start-up check reads the options file, so a value set only in memory would not reach it.
    SaveUpdateSettings();
    StartStartupUpdateCheck(nullptr);
    // The test's server answers only while this thread's event loop runs: a start that waited
    // for the search would have let it see the request.
    EXPECT_EQ(Server.RequestCount(), 0) << "the start waited for the search";
    // The deadline ends the transfer; nothing is offered and nothing is said.
    QTest::qWait(3000);
    // Shows that a search did take place, so the silence checked next is not just that of a search
    // never begun.
    EXPECT_GE(Server.RequestCount(), 1) << "the search ran in the background";
    EXPECT_TRUE(Messages.Names().isEmpty());
    // A search cut off does not count as done, so the date stays unset.
    EXPECT_FALSE(UpdateSettings().LastSearch.isValid());
}

TEST_F(ProgramUpdateTest, FirstStartQuestionStoresItsPresetWhenClosedAtOnce)
{
    // 0 stands for "not asked yet"; the 2 expected below is the dialog's preset, button 1, since
    // nothing is clicked.
    UpdateSettings().Intervall = 0;
    WhenShown<TDlgProgUpdateStart>([](TDlgProgUpdateStart* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->Close();
    });
    ExecuteProgUpdateStartDlg(nullptr);
    EXPECT_EQ(UpdateSettings().Intervall, 2);
    // With 2 in the file instead of 0, the next start does not ask again.
    EXPECT_EQ(OptionsFile()->ReadInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), 0), 2);
}

} // namespace
