/*
 * Checks how settings are kept in an ini object in memory, in the registry store and in Unicode
 * files of exported keys. The registry tests set RegistryBaseKey first, because the RegRead
 * functions look for their section below it, and then write through the one SharedRegistry object.
 * What they write stays in the store, so each test works below a base key of its own. The ini
 * tests need no such preparation, as each creates its own object.
 */
#include "base/settings_storage.h"
#include "tests/base/base_test_environment.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <tuple>

namespace {

using testsupport::WriteFile;

// Builds UTF-16 with the low byte first behind the mark FF FE: "ü", U+00FC, becomes FC 00. A
// character beyond 16 bits is two QChars and so becomes two units.
QByteArray Utf16WithMark(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

} // namespace

TEST(FormPlacementRecord, IniKeepsAllFiveValuesAndDefaultsTheMissing)
{
    TMyMemIniFile ini;
    // The two numbers are the default height and width, in this order. A missing state reads as 0
    // and a missing position as -1.
    TFormPlacement missing = ini.ReadFormPlacement("FrmTest", 200, 300);
    EXPECT_EQ(std::tuple(missing.WinState, missing.WinLeft, missing.WinTop, missing.WinHeight, missing.WinWidth),
        std::tuple(0, -1, -1, 200, 300));

    ini.WriteFormPlacement("FrmTest", TFormPlacement { 2, 30, 40, 250, 350 });
    // The values are stored as plain text in the order of the fields, height before width.
    EXPECT_EQ(ini.ReadSectionValues("FrmTest"),
        QStringList({ "WinState=2", "WinLeft=30", "WinTop=40", "WinHeight=250", "WinWidth=350" }));
    ini.WriteInteger("frmtest", "winstate", 1); // names compare case-insensitively
    const TFormPlacement read = ini.ReadFormPlacement("FRMTEST", 200, 300);
    EXPECT_EQ(std::tuple(read.WinState, read.WinLeft, read.WinTop, read.WinHeight, read.WinWidth),
        std::tuple(1, 30, 40, 250, 350));
}

TEST(FormPlacementRecord, RegistryRecordBelowStatus)
{
    RegistryBaseKey = "Software\\R+M Oskavel\\Test";
    TRegistry& reg = SharedRegistry();
    // The record lies below "Status" under the base key. The second argument creates the key if it
    // is missing.
    ASSERT_TRUE(reg.OpenKey("\\Software\\R+M Oskavel\\Test\\Status\\FrmTest", true));
    reg.WriteInteger("WinState", 1);
    reg.WriteInteger("WinLeft", 5);
    reg.WriteInteger("WinTop", 6);
    reg.CloseKey();
    const TFormPlacement p = RegReadFormPlacement("FrmTest", 200, 300);
    // Height and width default to the given size.
    EXPECT_EQ(std::tuple(p.WinState, p.WinLeft, p.WinTop, p.WinHeight, p.WinWidth), std::tuple(1, 5, 6, 200, 300));
}

TEST(Registry, MissingValuesAnswerTheDefaultAndLeaveTheKey)
{
    RegistryBaseKey = "Software\\R+M Oskavel\\Gruss";
    TRegistry& reg = SharedRegistry();
    EXPECT_EQ(reg.RootKey(), TRootKey::LocalMachine);
    reg.DeleteKey("\\Software\\R+M Oskavel\\Gruss\\Neu"); // made by an earlier run in this process
    EXPECT_FALSE(reg.KeyExists("\\Software\\R+M Oskavel\\Gruss\\Neu"));
    // Reading has a side effect: a missing key is created even though only the default is
    // returned.
    EXPECT_EQ(RegReadInteger("Neu", "Fehlt", 42), 42);
    EXPECT_TRUE(reg.KeyExists("\\Software\\R+M Oskavel\\Gruss\\Neu"));

    // With true as the last argument the read leaves the store as it is, and the missing key is
    // not created.
    EXPECT_EQ(RegReadInteger("NurLesen", "Fehlt", 7, true), 7);
    EXPECT_FALSE(reg.KeyExists("\\Software\\R+M Oskavel\\Gruss\\NurLesen"));

    ASSERT_TRUE(reg.OpenKey("\\Software\\R+M Oskavel\\Gruss\\Werte", true));
    reg.WriteString("Leer", "");
    reg.WriteString("Pfad", "D:\\Daten");
    reg.WriteInteger("Zahl", 5);
    reg.WriteBool("Schalter", true);
    reg.WriteFloat("Wert", 2.5);
    reg.CloseKey();
    // A stored empty string counts as missing, so the default wins.
    EXPECT_EQ(RegReadString("Werte", "Leer", "vorgabe"), "vorgabe");
    EXPECT_EQ(RegReadString("werte", "PFAD", "vorgabe", true), "D:\\Daten");
    EXPECT_EQ(RegReadInteger("Werte", "Pfad", -3), -3); // another type
    EXPECT_EQ(RegReadInteger("Werte", "Zahl", 0), 5);
    EXPECT_TRUE(RegReadBool("Werte", "Schalter", false));
    EXPECT_DOUBLE_EQ(RegReadFloat("Werte", "Wert", 0), 2.5);
    // The integer 5 is not converted: a value of another type gives the default here as well.
    EXPECT_DOUBLE_EQ(RegReadFloat("Werte", "Zahl", 1.5), 1.5);

    // Written through to the store's file: a second store sees it.
    TRegistryStore other(RegistryFileName());
    TRegistry second(other, TRootKey::LocalMachine);
    // The other case in the path shows that key names ignore it. Opened like this, the key can be
    // read, but the write below throws.
    ASSERT_TRUE(second.OpenKeyReadOnly("\\software\\r+m oskavel\\gruss\\werte"));
    EXPECT_EQ(second.ReadInteger("Zahl"), 5);
    EXPECT_THROW(second.WriteInteger("Zahl", 6), ERegistryException);
    EXPECT_TRUE(RegistryFileName().startsWith(TBaseTestEnvironment::Root() + "config/R+M Oskavel/"));
}

TEST(UnicodeIni, MarkOnlyGivesNoSections)
{
    testsupport::TempDir dir;
    // The file holds only the byte order mark, which must not be taken for text.
    WriteFile(dir.file("leer.reg"), testsupport::Hex("FF FE"));
    const auto ini = TMyMemIniFile::CreateFromUnicodeFile(dir.file("leer.reg"));
    EXPECT_TRUE(ini->ReadSections().isEmpty());
    EXPECT_EQ(ini->FileName(), dir.file("leer.reg"));
}

TEST(UnicodeIni, ExportedRegistryFileBecomesSections)
{
    testsupport::TempDir dir;
    const QString text = QString::fromUtf8("Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\Software\\R+M Oskavel\\Main]\r\n"
                                           "\"Ordner\"=\"C:\\\\Eigene Dateien\\\\Grüße\"\r\n"
                                           "\"Zoom\"=dword:00000064\r\n");
    WriteFile(dir.file("export.reg"), Utf16WithMark(text));
    const auto ini = TMyMemIniFile::CreateFromUnicodeFile(dir.file("export.reg"));
    EXPECT_EQ(ini->ReadSections(), QStringList { "HKEY_CURRENT_USER\\Software\\R+M Oskavel\\Main" });
    // The file is read as plain ini lines: names and values keep their quotes, and backslashes
    // stay doubled. "dword:00000064" likewise stays text and does not become the number 100. The
    // line above the first section is dropped.
    EXPECT_EQ(ini->ReadString("hkey_current_user\\software\\r+m oskavel\\main", "\"Ordner\"", ""),
        QString::fromUtf8("\"C:\\\\Eigene Dateien\\\\Grüße\""));
    EXPECT_EQ(
        ini->ReadString("HKEY_CURRENT_USER\\Software\\R+M Oskavel\\Main", "\"Zoom\"", ""), "dword:00000064");
    // A missing file is an error and does not give an empty ini.
    EXPECT_THROW(TMyMemIniFile::CreateFromUnicodeFile(dir.file("fehlt.reg")), Exception);
}

TEST(UnicodeIni, BoolShortcuts)
{
    TMyMemIniFile ini;
    // Stored as "1" or "0", so the value can also be read as a string.
    ini.SetBool("Main", "Backup", true);
    EXPECT_EQ(ini.ReadString("Main", "Backup", ""), "1");
    EXPECT_TRUE(ini.GetBool("MAIN", "backup", false));
    ini.SetBool("Main", "Backup", false);
    EXPECT_EQ(ini.ReadString("Main", "Backup", ""), "0");
    EXPECT_TRUE(ini.GetBool("Main", "Fehlt", true));
}
