// The options file: its round trip, the first start over older registry settings, the
// recent-files text and the import of registry export files.
#include "app/optionen.h"

#include "base/program_state.h"
#include "base/settings_storage.h"
#include "tests/app/app_test_support.h"

#include <QFile>
#include <QStringEncoder>

namespace {

// The options, display settings and command line are global to the process, so each test starts
// and ends with a reset and works in its own temporary folder.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Stands in for a program restart within a test: with the file closed and the globals back at
    // their start values, whatever is read next has to come from the file.
    static void Reset()
    {
        CloseOptionsFile();
        Options() = TOptions();
        AutoBackupSettings() = TAutoBackupSettings();
        DisplayOptions = TDisplayOptions();
        DlgAutoUpdate = true;
        GSPath.clear();
        SetCommandLine({});
    }

    testsupport::TempDir dir;
};

TEST_F(OptionsTest, SavedOptionsAreReadBackByTheNextStart)
{
    const QString file = dir.file("GAT.opt");
    // False means that the file does not exist yet. The path is remembered all the same, since the
    // later flush takes no file name.
    EXPECT_FALSE(OpenOptionsFile(file));
    // The reference survives the reset further down, because that assigns a new value to the same
    // object; the checks after the second opening therefore see the loaded options.
    TOptions& o = Options();
    o.History = { "/karten/a.gal", "/karten/b.gal" };
    o.WarnKeinDrucker = false;
    o.BackupFile = false;
    o.InternetConfirm = false;
    o.GalerieConfirm = false;
    o.Lineal = false;
    o.ProgrammStart = 3;
    o.LayoutPath = "/karten/";
    o.RootPath = "/daten/GAT-Daten/";
    GSPath = "/bilder/schriften/";
    DlgAutoUpdate = false;
    DisplayOptions = { true, false, false, false, false };
    // The data folder and the function count are not part of the options' own section, so they
    // need separate calls. The flush then puts everything on disk.
    SaveOptions();
    SaveRootPath();
    SetNewFuncCount(3);
    ASSERT_TRUE(FlushOptionsFile());

    Reset();
    EXPECT_TRUE(OpenOptionsFile(file));
    EXPECT_EQ(o.History, QStringList({ "/karten/a.gal", "/karten/b.gal" }));
    EXPECT_FALSE(o.WarnKeinDrucker);
    EXPECT_FALSE(o.BackupFile);
    EXPECT_FALSE(o.InternetConfirm);
    EXPECT_FALSE(o.GalerieConfirm);
    EXPECT_FALSE(o.Lineal);
    EXPECT_EQ(o.ProgrammStart, 3);
    EXPECT_EQ(o.LayoutPath, "/karten/");
    EXPECT_EQ(o.RootPath, "/daten/GAT-Daten/");
    EXPECT_EQ(GSPath, "/bilder/schriften/");
    EXPECT_FALSE(DlgAutoUpdate);
    EXPECT_TRUE(DisplayOptions.Entwurf);
    EXPECT_FALSE(DisplayOptions.InnereMarkierungen);
    EXPECT_FALSE(DisplayOptions.UnbedruckbarerBereich);
    EXPECT_FALSE(DisplayOptions.Falzlinien);
    EXPECT_FALSE(DisplayOptions.Blattanschnitte);
    EXPECT_EQ(GetNewFuncCount(), 3);
}

// The file holds a single key: that one is taken from it, and each other option checked here keeps
// its default.
TEST_F(OptionsTest, AMissingFileGivesTheDefaultsAndTheDocumentsDataFolder)
{
    QFile ini(dir.file("GAT.opt"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Status]\nLineal=0\n");
    ini.close();
    EXPECT_TRUE(OpenOptionsFile(dir.file("GAT.opt")));
    EXPECT_FALSE(Options().Lineal);
    EXPECT_TRUE(Options().WarnKeinDrucker);
    EXPECT_TRUE(DlgAutoUpdate);
    EXPECT_TRUE(DisplayOptions.Falzlinien);
    EXPECT_EQ(Options().RootPath, DefaultRootPath());
    EXPECT_TRUE(DefaultRootPath().endsWith("/GAT-Daten/"));
    EXPECT_EQ(AutoBackupSettings().Generationen, 3);
}

TEST_F(OptionsTest, FirstStartTakesOverTheRegistryAndWritesACompleteStatusSection)
{
    TRegistry& reg = SharedRegistry();
    reg.SetRootKey(TRootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\" + RegistryBaseKey + "\\Status", true));
    reg.WriteString("History", "/alt/eins.gal\r\n/alt/zwei.gal");
    reg.WriteBool("Lineal", false);
    reg.WriteBool("Mark-Trenner", false);
    reg.WriteInteger("Programm-Start", 1);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("\\" + RegistryBaseKey + "\\Datensicherung\\Automatisch", true));
    reg.WriteInteger("Generationen", 5);
    // The date is a count of days since 30 December 1899 with the time as a fraction: 46000 is 9
    // December 2025 and .5 is noon.
    reg.WriteFloat("Datum", 46000.5);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("\\" + RegistryBaseKey, true));
    reg.WriteInteger("NewFunc", 2);
    reg.CloseKey();
    reg.SetRootKey(TRootKey::LocalMachine);
    ASSERT_TRUE(reg.OpenKey("\\" + RegistryBaseKey, true));
    // Written without a closing slash; the loaded path is expected to have one.
    reg.WriteString("RootPath", "/maschine/daten");
    reg.CloseKey();

    const QString file = dir.file("GAT.opt");
    // The false result marks a first start, the case in which the registry is read. Saving and
    // flushing afterwards carry the values over into the new file.
    ASSERT_FALSE(OpenOptionsFile(file));
    ReadLegacyRegistryOptions();
    SaveOptions();
    ASSERT_TRUE(FlushOptionsFile());

    EXPECT_EQ(Options().RootPath, "/maschine/daten/");
    EXPECT_EQ(AutoBackupSettings().Generationen, 5);
    EXPECT_EQ(AutoBackupSettings().Datum, QDateTime(QDate(2025, 12, 9), QTime(12, 0)));

    const TMemIniFile written(file);
    // The list is compared whole and in order, so options still at their default must be written
    // too.
    const QStringList keys = written.ReadSection("Status");
    EXPECT_EQ(keys,
        QStringList({ "History", "WarnKeinDrucker", "BackupFile", "InternetConfirm", "GalerieConfirm",
            "Entwurf", "Mark-Innere", "Lineal", "Programm-Start", "GSPath", "DlgAutoUpdate", "LayoutPath",
            "Mark-DruBereich", "Mark-Trenner", "Anschnitte" }));
    // The registry separates the recent files by line breaks, the options file by a bar.
    EXPECT_EQ(written.ReadString("Status", "History", ""), "/alt/eins.gal|/alt/zwei.gal");
    EXPECT_EQ(written.ReadString("Status", "Lineal", ""), "0");
    EXPECT_EQ(written.ReadString("Status", "Mark-Trenner", ""), "0");
    EXPECT_EQ(written.ReadString("Status", "WarnKeinDrucker", ""), "1");
    EXPECT_EQ(written.ReadString("Status", "Programm-Start", ""), "1");
    // The count sits directly under the base key in the registry and moves to the section Main.
    EXPECT_EQ(written.ReadInteger("Main", "NewFunc", -1), 2);

    // The second start reads the file.
    Reset();
    EXPECT_TRUE(OpenOptionsFile(file));
    EXPECT_EQ(Options().History, QStringList({ "/alt/eins.gal", "/alt/zwei.gal" }));
    EXPECT_FALSE(Options().Lineal);

    // The reset of the fixture does not touch the registry, so both root keys are emptied here;
    // otherwise a later test could read these values. The shared object is left on the current
    // user's root.
    reg.SetRootKey(TRootKey::CurrentUser);
    reg.DeleteKey("\\" + RegistryBaseKey);
    reg.SetRootKey(TRootKey::LocalMachine);
    reg.DeleteKey("\\" + RegistryBaseKey);
    reg.SetRootKey(TRootKey::CurrentUser);
}

// An empty text gives an empty list rather than one empty name. An empty part between two bars is
// kept, but a closing bar adds no entry: "a||b" gives three names, "a|" just one.
TEST(OptionsHistory, TheBarJoinsTheRecentFiles)
{
    const struct {
        const char* Text;
        QStringList Files;
    } cases[] = {
        { "a|b", { "a", "b" } },
        { "", {} },
        { "/k/eins.gal", { "/k/eins.gal" } },
        { "a||b", { "a", "", "b" } },
        { "a|", { "a" } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryFromText(c.Text), c.Files) << c.Text;
        // "a|" cannot come back unchanged, since its list { "a" } is joined to "a".
        if (!QString(c.Text).endsWith('|')) {
            EXPECT_EQ(HistoryToText(c.Files), c.Text);
        }
    }
}

// Registry exports with the "Version 5.00" heading are UTF-16 little endian with a byte order
// mark, so the test file is written the same way.
void WriteUtf16File(const QString& name, const QString& text)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    file.write(encoder(text));
}

// Follows values from an export into the options file: the base key maps to the section Main, its
// subkeys to sections of their own name. The data folder of the export is ignored and the user's
// own kept.
TEST_F(OptionsTest, RegistryExportsAreImportedIntoTheirSections)
{
    const QString file = dir.file("GAT.opt");
    OpenOptionsFile(file);
    Options().RootPath = "/meine/daten/";
    SaveRootPath();
    // Saved as true first, so that the 0 found later can only stem from the import.
    Options().Lineal = true;
    SaveOptions();
    const QString exportFile = dir.file("export.reg");
    // Each odd line covers one rule. The section name repeated before "Lineal" is dropped, doubled
    // backslashes become single ones, the unreadable number zz counts as 0, and numbers are
    // hexadecimal, so 0000000a is stored as 10. The last section has no values and must not appear
    // in the result.
    WriteUtf16File(exportFile,
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\R+M Oskavel\\GAT.xx\\Status]\r\n"
        "\"Status\\Lineal\"=dword:00000000\r\n"
        "\"History\"=\"C:\\\\Daten\\\\Karten\"\r\n"
        "\"Programm-Start\"=dword:zz\r\n"
        "\"BackupFile\"=dword:0000000a\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\R+M Oskavel\\GAT.xx]\r\n"
        "\"RootPath\"=\"C:\\\\Fremd\"\r\n"
        "\"NewFunc\"=dword:00000003\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\R+M Oskavel\\GAT.xx\\Datensicherung\\Automatisch]\r\n"
        "\"Generationen\"=dword:00000007\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\R+M Oskavel\\GAT.xx\\Leer]\r\n");
    ImportRegistryExport(exportFile);

    const TMemIniFile written(file); // the import reached the disk
    const struct {
        const char* Section;
        const char* Key;
        const char* Value;
    } expected[] = {
        { "Status", "Lineal", "0" },
        { "Status", "History", "C:\\Daten\\Karten" },
        { "Status", "Programm-Start", "0" },
        { "Status", "BackupFile", "10" },
        { "Main", "NewFunc", "3" },
        { "Main", "RootPath", "/meine/daten/" },
        { "Datensicherung\\Automatisch", "Generationen", "7" },
    };
    // The fallback text makes a missing key show up as such instead of passing for an empty value.
    for (const auto& e : expected)
        EXPECT_EQ(written.ReadString(e.Section, e.Key, "<fehlt>"), e.Value) << e.Section << " " << e.Key;
    EXPECT_FALSE(written.SectionExists("Leer"));
    EXPECT_FALSE(written.ValueExists("Status", "Status\\Lineal"));
    // The options were loaded again.
    EXPECT_FALSE(Options().Lineal);
    // Without a bar the imported text is one entry, and its backslashes stay as they are.
    EXPECT_EQ(Options().History, QStringList({ "C:\\Daten\\Karten" }));
    EXPECT_EQ(Options().RootPath, "/meine/daten/");
    EXPECT_EQ(AutoBackupSettings().Generationen, 7);
}

// A folder of the same name makes the write fail without relying on file permissions. The failure
// must be reported by the return value and by exactly one message, and the folder must still be
// there afterwards.
TEST_F(OptionsTest, AFailedWriteIsShownAndKeepsTheOldFile)
{
    TMessageRecorder recorder;
    const QString blocked = dir.file("gesperrt");
    QDir().mkpath(blocked + "/GAT.opt"); // a folder where the file should go
    OpenOptionsFile(blocked + "/GAT.opt");
    SaveOptions();
    EXPECT_FALSE(FlushOptionsFile());
    ASSERT_EQ(recorder.Names(), QStringList({ "MsgOptionenSpeichern" }));
    EXPECT_TRUE(QFileInfo(blocked + "/GAT.opt").isDir());
}

// The blanks around the path in the switch are trimmed and a closing slash is added. The settings
// file was never created, so without the switch the path can only be the default.
TEST_F(OptionsTest, TheSaveSwitchReplacesTheBackupFolder)
{
    SetCommandLine({ "/save= /sicher/ort " });
    const TMemIniFile ini(dir.file("leer.opt"));
    LoadAutoBackupSettings(ini);
    EXPECT_EQ(AutoBackupSettings().Pfad, "/sicher/ort/");
    EXPECT_TRUE(AutoBackupSettings().PfadFromSwitch);
    // Loading again without the switch must bring back the default folder; the path from the
    // switch may not stick.
    SetCommandLine({});
    LoadAutoBackupSettings(ini);
    EXPECT_TRUE(AutoBackupSettings().Pfad.endsWith("/Sicherungen/"));
}

} // namespace
