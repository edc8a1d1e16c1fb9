#include "base/char_paths.h"
#include "base/data_folders.h"
#include "base/debug_log.h"
#include "base/file_services.h"
#include "base/program_version.h"
#include "base/progress_reporter.h"
#include "base/rect_helpers.h"
#include "base/text_helpers.h"
#include "tests/base/base_test_environment.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <functional>
#include <numbers>
#include <optional>

static auto* const BaseEnvironment = ::testing::AddGlobalTestEnvironment(new TBaseTestEnvironment);

namespace {

using testsupport::TempDir;

constexpr TFormatSettings DotThousands { u',', u'.' };

using testsupport::ReadFile;
using testsupport::WriteFile;

// Sets environment variables for one test and restores them after.
class TEnvGuard {
public:
    void Set(const char* name, const QString& value)
    {
        Remember(name);
        qputenv(name, value.toLocal8Bit());
    }
    void Unset(const char* name)
    {
        Remember(name);
        qunsetenv(name);
    }
    ~TEnvGuard()
    {
        // Backwards, so that a variable set twice gets its value from before the first.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it)
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        ResetFolderCaches();
    }

private:
    void Remember(const char* name)
    {
        m_saved.append(
            { name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt });
    }
    QList<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

class TCountingProgress : public TProgressReporter {
public:
    void StepIt() override { ++Steps; }
    void SetStep(long long) override { }
    int Steps = 0;
};

} // namespace

TEST(SystemServices, EdgeCasesOfTheTextAndPathRoutines)
{
    struct Case {
        const char* What;
        std::function<QString()> Actual;
        QString Expected;
    };
    const Case cases[] = {
        { "separator added to empty", [] { return AddTrailingSeparator("", u'\\'); }, "\\" },
        { "separator kept", [] { return AddTrailingSeparator("C:\\Daten\\", u'\\'); }, "C:\\Daten\\" },
        { "slash added", [] { return AddTrailingSeparator("/tmp/a"); }, "/tmp/a/" },
        { "separator removed", [] { return RemoveTrailingSeparator("/tmp/a/"); }, "/tmp/a" },
        { "separator not there", [] { return RemoveTrailingSeparator("/tmp/a"); }, "/tmp/a" },
        { "extension replaced", [] { return ReplaceFileExtension("Backup.tmp", ".1"); }, "Backup.1" },
        { "extension appended", [] { return ReplaceFileExtension("Backup", ".1"); }, "Backup.1" },
        { "dot in a folder is no extension", [] { return ReplaceFileExtension("C:\\a.b\\Backup", ".1"); },
            "C:\\a.b\\Backup.1" },
        { "dot in a slash folder", [] { return ReplaceFileExtension("/a.b/Karte", ".gal"); },
            "/a.b/Karte.gal" },
        { "name only, backslashes", [] { return ExtractNameOnly("C:\\Layouts\\Karte.neu.gal"); },
            "Karte.neu" },
        { "name only, slashes", [] { return ExtractNameOnly("/a.b/Karte"); }, "Karte" },
        { "last folder", [] { return LastFoldersOfPath("C:\\A\\B\\f.txt", 1); }, "B/" },
        { "last two folders", [] { return LastFoldersOfPath("C:\\A\\B\\f.txt", 2); }, "A/B/" },
        { "stops at the drive", [] { return LastFoldersOfPath("C:\\A\\B\\f.txt", 5); }, "A/B/" },
        { "slash path", [] { return LastFoldersOfPath("/A/B/f.txt", 2); }, "A/B/" },
        { "stops at the root", [] { return LastFoldersOfPath("/A/B/f.txt", 5); }, "A/B/" },
        { "lone separator is empty", [] { return LastFoldersOfPath("\\f.txt", 1); }, "" },
        { "no folder at all", [] { return LastFoldersOfPath("f.txt", 1); }, "" },
        { "thousands", [] { return IntToStrThousands(-1234567, DotThousands); }, "-1.234.567" },
        { "no thousands", [] { return IntToStrThousands(999, DotThousands); }, "999" },
        { "exactly a thousand", [] { return IntToStrThousands(1000, DotThousands); }, "1.000" },
        { "smallest 64-bit", [] { return IntToStrThousands(INT64_MIN, DotThousands); },
            "-9.223.372.036.854.775.808" },
        { "parse thousands", [] { return QString::number(StrToIntDefThousands("1.234", -1, DotThousands)); },
            "1234" },
        { "parse stops at letters",
            [] { return QString::number(StrToIntDefThousands("12ab", -1, DotThousands)); }, "12" },
        { "parse letters", [] { return QString::number(StrToIntDefThousands("ab", -1, DotThousands)); },
            "-1" },
        { "parse empty", [] { return QString::number(StrToIntDefThousands("", -1, DotThousands)); }, "-1" },
        { "parse leading blank",
            [] { return QString::number(StrToIntDefThousands(" 12", -1, DotThousands)); }, "-1" },
        { "parse negative", [] { return QString::number(StrToIntDefThousands("-2.000", 0, DotThousands)); },
            "-2000" },
        { "parse overflow",
            [] { return QString::number(StrToIntDefThousands("99.999.999.999", 7, DotThousands)); }, "7" },
        { "zero pad", [] { return IntToStrZeroPad(7, 3); }, "007" },
        { "zero pad negative", [] { return IntToStrZeroPad(-7, 3); }, "-007" },
        { "zero pad longer", [] { return IntToStrZeroPad(12345, 3); }, "12345" },
        { "field 1", [] { return GetDelimitedField("a;b;c", ";", 1); }, "a" },
        { "field 2", [] { return GetDelimitedField("a;b;c", ";", 2); }, "b" },
        { "field 3", [] { return GetDelimitedField("a;b;c", ";", 3); }, "c" },
        { "field 4", [] { return GetDelimitedField("a;b;c", ";", 4); }, "" },
        { "field with long separator", [] { return GetDelimitedField("a::b::c", "::", 2); }, "b" },
        { "char before text", [] { return QString(SafeCharAt("abc", 0)); }, QString(QChar(0)) },
        { "char at end", [] { return QString(SafeCharAt("abc", 3)); }, "c" },
        { "char past end", [] { return QString(SafeCharAt("abc", 4)); }, QString(QChar(0)) },
        { "char lines", [] { return SplitToCharLines("abc"); }, "a\r\nb\r\nc" },
        { "char lines of nothing", [] { return SplitToCharLines(""); }, "" },
        { "text from number table",
            [] {
                return StringFromFloatTable({ 71.2, 65.0, 84.4 });
            },
            "GAT" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Actual(), c.Expected) << c.What;
}

TEST(SystemServices, HitTestRectGridZones)
{
    const TRect rect { 100, 100, 200, 200 };
    struct Case {
        TPoint Point;
        int Zone;
    };
    const Case cases[] = {
        { { 150, 150 }, 5 }, // centre
        { { 97, 97 }, 1 }, { { 150, 97 }, 2 }, { { 202, 97 }, 3 }, // inside the inflation only
        { { 97, 150 }, 4 }, { { 202, 150 }, 6 }, { { 97, 202 }, 7 }, { { 150, 202 }, 8 }, { { 202, 202 }, 9 },
        { { 105, 150 }, 4 }, { { 106, 150 }, 5 }, // the margin counts from the inflated edge
        { { 94, 150 }, 0 }, { { 150, 206 }, 0 }, { { 300, 300 }, 0 }, // beyond the inflation
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestRectGrid(rect, c.Point, 5, 10), c.Zone) << c.Point.X << "," << c.Point.Y;
}

TEST(SystemServices, RectangleRoutines)
{
    EXPECT_EQ(NormalizeRect({ 10, 20, 0, 5 }), (TRect { 0, 5, 10, 20 }));
    EXPECT_TRUE(RectInsideRect({ 0, 0, 10, 10 }, { 0, 0, 10, 10 }));
    EXPECT_FALSE(RectInsideRect({ 0, 0, 11, 10 }, { 0, 0, 10, 10 }));
    EXPECT_EQ(CenterRectInRect({ 0, 0, 10, 4 }, { 0, 0, 21, 21 }), (TRect { 5, 8, 15, 12 }));
    EXPECT_EQ(AlignRectInRect({ 0, 0, 10, 10 }, { 0, 0, 100, 50 }, 1, 2), (TRect { 90, 40, 100, 50 }));
    EXPECT_EQ(SquareInRect({ 0, 0, 100, 40 }, 2, 0), (TRect { 30, 0, 70, 40 }));
    EXPECT_EQ(FitRectKeepAspect({ 0, 0, 200, 100 }, { 0, 0, 100, 100 }), (TRect { 0, 25, 100, 75 }));
    EXPECT_EQ(FitRectKeepAspect({ 0, 0, 100, 200 }, { 0, 0, 100, 100 }), (TRect { 25, 0, 75, 100 }));
    EXPECT_EQ(RotatePointAbout({ 20, 10 }, { 10, 10 }, std::numbers::pi / 2), (TPoint { 10, 20 }));
}

TEST(SystemServices, ChecksumSumsWholeLittleEndianWords)
{
    EXPECT_EQ(MemoryStreamChecksum(QByteArray()), 0u);
    EXPECT_EQ(MemoryStreamChecksum(testsupport::Hex("01 02 00 00 FF FF FF")), 0x201u); // 7 bytes: one word
    EXPECT_EQ(MemoryStreamChecksum(testsupport::Hex("FF FF FF FF 02 00 00 00")), 1u); // wraps around
}

TEST(SystemServices, FileSizeAndUnicodeText)
{
    TempDir dir;
    EXPECT_EQ(GetFileSizeOf(dir.file("fehlt.txt")), 0);
    EXPECT_EQ(GetFileSizeOf(dir.path()), 0);
    WriteFile(dir.file("a.txt"), "12345");
    EXPECT_EQ(GetFileSizeOf(dir.file("a.txt")), 5);

    WriteFile(dir.file("u.txt"), testsupport::Hex("FF FE 41 00 E4 00 AC 20 42"));
    EXPECT_EQ(ReadUnicodeTextFile(dir.file("u.txt")), QString::fromUtf8("Aä€")); // odd last byte dropped
    WriteFile(dir.file("bom.txt"), testsupport::Hex("FF FE"));
    EXPECT_TRUE(ReadUnicodeTextFile(dir.file("bom.txt")).isEmpty());
    EXPECT_THROW(ReadUnicodeTextFile(dir.file("fehlt.txt")), Exception);
}

TEST(SystemServices, FileOperationsByMask)
{
    TempDir source;
    TempDir target;
    WriteFile(source.file("a.bmp"), "a");
    WriteFile(source.file("b.BMP"), "b");
    WriteFile(source.file(".versteckt.bmp"), "h");
    WriteFile(source.file("c.jpg"), "c");
    QDir().mkpath(source.file("ordner.bmp"));

    int counter = 10;
    CountFilesByMask(source.path(), "*.bmp", counter);
    EXPECT_EQ(counter, 13); // case-insensitive, hidden included, folders never
    counter = 0;
    CountFilesByMask(source.path(), "*.*", counter);
    EXPECT_EQ(counter, 4);
    EXPECT_FALSE(FolderHasNoFiles(source.path()));
    EXPECT_TRUE(FolderHasNoFiles(target.path()));

    WriteFile(target.file("a.bmp"), "alt");
    TCountingProgress progress;
    SetProgressReporter(&progress);
    CopyFilesByMask(RemoveTrailingSeparator(source.path()), target.path(), "*.bmp");
    SetProgressReporter(nullptr);
    EXPECT_EQ(progress.Steps, 3);
    EXPECT_EQ(ReadFile(target.file("a.bmp")), "a"); // overwritten
    EXPECT_EQ(ReadFile(target.file("b.BMP")), "b");
    EXPECT_FALSE(QFile::exists(target.file("c.jpg")));

    TempDir moved;
    WriteFile(moved.file("a.bmp"), "bleibt");
    MoveFilesByMask(source.path(), moved.path(), "*.bmp");
    EXPECT_EQ(ReadFile(moved.file("a.bmp")), "bleibt"); // not replaced
    EXPECT_TRUE(QFile::exists(source.file("a.bmp"))); // and so not moved
    EXPECT_EQ(ReadFile(moved.file("b.BMP")), "b");
    EXPECT_FALSE(QFile::exists(source.file("b.BMP")));
}

TEST(SystemServices, CopyFileToFreeNameNumbersAndReportsFailure)
{
    TempDir source;
    TempDir target;
    WriteFile(source.file("Struktur.png"), "png");
    bool numbered = true;
    EXPECT_EQ(CopyFileToFreeName(source.file("Struktur.png"), target.path(), &numbered),
        target.file("Struktur.png"));
    EXPECT_FALSE(numbered);
    EXPECT_EQ(CopyFileToFreeName(source.file("Struktur.png"), target.path(), &numbered),
        target.file("Struktur1.png"));
    EXPECT_TRUE(numbered);
    EXPECT_EQ(
        CopyFileToFreeName(source.file("Struktur.png"), RemoveTrailingSeparator(target.path()), &numbered),
        target.file("Struktur2.png"));
    EXPECT_EQ(ReadFile(target.file("Struktur2.png")), "png");
    // A copy that fails answers no name instead of one of a file that does not exist.
    EXPECT_EQ(CopyFileToFreeName(source.file("fehlt.png"), target.path(), &numbered), QString());
    EXPECT_EQ(
        CopyFileToFreeName(source.file("Struktur.png"), target.file("kein/ordner"), &numbered), QString());
}

TEST(SystemServices, FoldersFollowTheXdgVariables)
{
    TempDir root;
    TEnvGuard env;
    env.Set("XDG_DATA_HOME", root.file("daten"));
    env.Set("XDG_CONFIG_HOME", root.file("konfig"));
    env.Set("XDG_DATA_DIRS", root.file("gemeinsam") + ":/usr/share");
    env.Set("XDG_STATE_HOME", root.file("zustand"));
    ResetFolderCaches();

    EXPECT_EQ(GetUserDataFolder(), root.file("daten/R+M Oskavel/"));
    EXPECT_TRUE(QDir(root.file("daten/R+M Oskavel")).exists());
    // The shared data stay in the user's folder: nothing is made in a system data folder.
    bool exists = false;
    EXPECT_EQ(GetCommonDataFolder(&exists), root.file("daten/R+M Oskavel/"));
    EXPECT_TRUE(exists);
    EXPECT_EQ(GetCommonDataFolderCached(), root.file("daten/R+M Oskavel/"));
    EXPECT_FALSE(QFileInfo::exists(root.file("gemeinsam")));
    EXPECT_EQ(GetLocalDataFolder(), root.file("konfig/"));
    EXPECT_FALSE(QDir(root.file("konfig")).exists()); // only the fallback is created
    EXPECT_EQ(GetLocalMakerFolderCached(), root.file("konfig/R+M Oskavel/"));
    EXPECT_TRUE(QDir(root.file("konfig/R+M Oskavel")).exists());
    EXPECT_EQ(GetStateMakerFolder(), root.file("zustand/R+M Oskavel/"));

    SetUserDataSubfolder("Layouts");
    EXPECT_EQ(WorkingDataFolder, root.file("daten/R+M Oskavel/Layouts/"));
    SetUserDataSubfolder();
    EXPECT_EQ(WorkingDataFolder, root.file("daten/R+M Oskavel/"));

    // Cached folders keep their first answer.
    env.Set("XDG_CONFIG_HOME", root.file("anders"));
    EXPECT_EQ(GetLocalMakerFolderCached(), root.file("konfig/R+M Oskavel/"));
}

TEST(SystemServices, FoldersFallBackBelowHomeAndAreCreated)
{
    TempDir home;
    TEnvGuard env;
    env.Set("HOME", RemoveTrailingSeparator(home.path()));
    for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_STATE_HOME" })
        env.Unset(name);
    env.Set("XDG_DATA_HOME", "relativ/ist/ungueltig");
    ResetFolderCaches();

    const QStringList folders = { GetUserDataFolder(), GetCommonDataFolder(), GetLocalDataFolder(),
        GetLocalMakerFolder(), GetDocumentsFolder(), GetStateMakerFolder() };
    const QStringList expected = { home.file(".local/share/R+M Oskavel/"),
        home.file(".local/share/R+M Oskavel/"), home.file(".config/"),
        home.file(".config/R+M Oskavel/"), home.file("Documents/"), home.file(".local/state/R+M Oskavel/") };
    EXPECT_EQ(folders, expected);
    for (const QString& folder : folders)
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    EXPECT_EQ(QFile(home.file(".local/state/R+M Oskavel")).permissions() & 0x0077, 0); // owner only
}

TEST(SystemServices, SharedDataOfTheOldDoubledFolderMoveOnceIntoTheUserFolder)
{
    TempDir home;
    TEnvGuard env;
    env.Set("HOME", RemoveTrailingSeparator(home.path()));
    for (const char* name : { "XDG_DATA_HOME", "XDG_DATA_DIRS" })
        env.Unset(name);
    const QString old = home.file(".local/share/Gemeinsame Dateien/R+M Oskavel/");
    const QString now = home.file(".local/share/R+M Oskavel/");
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        WriteFile(path, bytes);
    };
    put(old + "Gemeinsame Dateien/Füllmuster/holz.png", "alt");
    put(old + "Grafik-Schriften/zier.zgs", "schrift");
    put(old + "Grafik-Schriften/doppelt.zgs", "alt");
    put(now + "Grafik-Schriften/doppelt.zgs", "neu");
    ResetFolderCaches();

    EXPECT_EQ(GetCommonDataFolderCached(), now);
    EXPECT_EQ(ReadFile(now + "Gemeinsame Dateien/Füllmuster/holz.png"), "alt");
    EXPECT_EQ(ReadFile(now + "Grafik-Schriften/zier.zgs"), "schrift");
    // A file the new folder has already is kept there, and the old one stays where it was.
    EXPECT_EQ(ReadFile(now + "Grafik-Schriften/doppelt.zgs"), "neu");
    EXPECT_EQ(ReadFile(old + "Grafik-Schriften/doppelt.zgs"), "alt");
    EXPECT_FALSE(QFileInfo::exists(old + "Gemeinsame Dateien"));

    // Once the old folder is empty, it goes, and with it the doubled folder above it.
    QFile::remove(old + "Grafik-Schriften/doppelt.zgs");
    ResetFolderCaches();
    GetCommonDataFolder();
    EXPECT_FALSE(QFileInfo::exists(home.file(".local/share/Gemeinsame Dateien")));
    EXPECT_EQ(ReadFile(now + "Grafik-Schriften/zier.zgs"), "schrift");
}

TEST(SystemServices, ProgramValuesAtStart)
{
    const QString root = TBaseTestEnvironment::Root();
    EXPECT_EQ(ProgramFolder, AddTrailingSeparator(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(ProgramName, "test_base");
    EXPECT_TRUE(TempFolder.endsWith(u'/'));
    EXPECT_EQ(LocalDataFolder, root + "config/");
    EXPECT_EQ(DebugLogFolder, root + "state/R+M Oskavel/");
    EXPECT_TRUE(ProgramFilesFolder.endsWith(u'/'));
    EXPECT_TRUE(ProgramFolder.startsWith(ProgramFilesFolder));
    EXPECT_EQ(GetWindowsFolder(2), TempFolder);
    EXPECT_EQ(GetWindowsFolder(0), QString());
}

TEST(SystemServices, CommandLineQueries)
{
    SetCommandLine({ "-DebugProt", "/SAVE=  Datei.ini  ", "karte.gal" });
    EXPECT_TRUE(HasParam("-debug"));
    EXPECT_FALSE(HasParam("-service"));
    EXPECT_EQ(GetParamValue("/save="), "  Datei.ini  ");
    EXPECT_EQ(GetTrimmedParamValue("/SAVE="), "Datei.ini");
    EXPECT_EQ(GetParamValue("-fehlt"), QString());
    SetCommandLine({ "/x=" + QString(300, u'a') });
    EXPECT_EQ(GetParamValue("/x=").size(), 256);
    EXPECT_EQ(GetTrimmedParamValue("/x=").size(), 255);
    SetCommandLine({});
}

TEST(SystemServices, DebugLogOnlyWhenEnabledAndInTheStateFolder)
{
    const QString name = DebugLogFileName();
    EXPECT_TRUE(name.startsWith(TBaseTestEnvironment::Root() + "state/R+M Oskavel/@DebugProt-"));
    DebugEnabled = false;
    WriteDebugLog("nichts");
    EXPECT_FALSE(QFile::exists(name));

    DebugEnabled = true;
    WriteDebugLog("erste Zeile");
    WriteDebugLog("zweite Zeile");
    EXPECT_EQ(ReadFile(name), "erste Zeile\nzweite Zeile\n"); // flushed at once
    EXPECT_EQ(QFile(name).permissions() & 0x0077, 0);
    OpenDebugLog(); // emptied when opened again
    EXPECT_EQ(ReadFile(name), "");
    CloseDebugLog();
    DebugEnabled = false;
    QFile::remove(name);
}

TEST(SystemServices, MemoryFiguresAndFileVersion)
{
    EXPECT_GT(GetTotalPhysMemoryMB(), 0u);
    EXPECT_LE(GetAvailPhysMemoryMB(), GetTotalPhysMemoryMB());

    int major = -1, minor = -1, release = -1, build = -1;
    EXPECT_EQ(GetFileVersion(QCoreApplication::applicationFilePath(), major, minor, release, build), 0);
    EXPECT_EQ(major, ProgramVersionMajor);
    EXPECT_EQ(minor, ProgramVersionMinor);
    TempDir dir;
    EXPECT_EQ(GetFileVersion(dir.file("fehlt.exe"), major, minor, release, build), 2);
    EXPECT_EQ(major + minor + release + build, 0);
    WriteFile(dir.file("x.dll"), "x");
    EXPECT_NE(GetFileVersion(dir.file("x.dll"), major, minor, release, build), 0);
}
