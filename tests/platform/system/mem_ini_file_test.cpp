#include "platform/filer/exceptions.h"
#include "platform/system/mem_ini_file.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

TEST(MemIniFile, RoundTripKeepsOrderAndLooksUpCaseInsensitively)
{
    testsupport::TempDir dir;
    const QString name = dir.file("Optionen.ini");
    {
        TMemIniFile ini(name);
        ini.WriteString("Main", "Zuletzt", QString::fromUtf8("/home/anna/Grüße.gal"));
        ini.WriteInteger("Main", "Zoom", 125);
        ini.WriteBool("Main", "Entwurf", true);
        ini.WriteFloat("Main", "Rand", 2.25);
        ini.WriteDate("Update", "Geprueft", QDate(2026, 12, 14));
        ini.WriteDateTime("Update", "Zeit", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        ini.WriteString("Datensicherung\\Automatisch", "Ordner", "");
        ini.WriteInteger("MAIN", "zoom", 150); // same key
        ini.UpdateFile();
    }
    EXPECT_EQ(testsupport::ReadFile(name),
        QString::fromUtf8("[Main]\nZuletzt=/home/anna/Grüße.gal\nZoom=150\nEntwurf=1\nRand=2.25\n\n"
                          "[Update]\nGeprueft=14.12.2026\nZeit=02.01.2026 03:04:05\n\n"
                          "[Datensicherung\\Automatisch]\nOrdner=\n\n")
            .toUtf8());

    const TMemIniFile ini(name);
    EXPECT_EQ(ini.ReadSections(), QStringList({ "Main", "Update", "Datensicherung\\Automatisch" }));
    EXPECT_EQ(ini.ReadSection("main"), QStringList({ "Zuletzt", "Zoom", "Entwurf", "Rand" }));
    EXPECT_EQ(ini.ReadString("MAIN", "ZULETZT", ""), QString::fromUtf8("/home/anna/Grüße.gal"));
    EXPECT_EQ(ini.ReadInteger("main", "zoom", 0), 150);
    EXPECT_TRUE(ini.ReadBool("Main", "Entwurf", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Main", "Rand", 0), 2.25);
    EXPECT_EQ(ini.ReadDate("Update", "Geprueft", QDate()), QDate(2026, 12, 14));
    EXPECT_EQ(ini.ReadDateTime("Update", "Zeit", QDateTime()), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(ini.ValueExists("datensicherung\\automatisch", "ordner"));
    EXPECT_EQ(ini.ReadString("Datensicherung\\Automatisch", "Ordner", "vorgabe"), "");
    EXPECT_EQ(ini.ReadString("Main", "Fehlt", "vorgabe"), "vorgabe");
}

TEST(MemIniFile, ReadsHandWrittenFiles)
{
    testsupport::TempDir dir;
    // Windows-1252 bytes (not valid UTF-8), CR LF, comments, blanks, a line before any section,
    // a repeated section and a repeated key (the first one counts).
    testsupport::WriteFile(dir.file("alt.ini"),
        "vorher=1\r\n; Kommentar\r\n[Main]\r\n  Name = M\xFCller \x80\r\nZahl=$1F\r\nZahl=7\r\n\r\n"
        "[Status]\r\nHex=0x10\r\nNeg=-5\r\nKaputt=12x\r\nFlag=wahr\r\nKomma=1,5\r\n[main]\r\nMehr=ja\r\n");
    TMemIniFile ini(dir.file("alt.ini"));
    EXPECT_EQ(ini.ReadSections(), QStringList({ "Main", "Status" }));
    EXPECT_EQ(ini.ReadString("Main", "Name", ""), QString::fromUtf8("Müller €"));
    EXPECT_EQ(ini.ReadInteger("Main", "Zahl", 0), 31);
    EXPECT_EQ(ini.ReadString("Main", "Mehr", ""), "ja");
    EXPECT_EQ(ini.ReadInteger("Status", "Hex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Status", "Neg", 0), -5);
    EXPECT_EQ(ini.ReadInteger("Status", "Kaputt", 3), 3);
    EXPECT_TRUE(ini.ReadBool("Status", "Flag", true)); // not a number: the default
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Status", "Komma", 0), 1.5);
    EXPECT_FALSE(ini.ValueExists("", "vorher"));

    ini.WriteInteger("Main", "Zahl", 8); // changes the first of the two
    EXPECT_EQ(ini.ReadInteger("Main", "Zahl", 0), 8);
    ini.DeleteKey("Main", "Zahl");
    EXPECT_EQ(ini.ReadInteger("Main", "Zahl", 0), 7);
    ini.EraseSection("MAIN");
    EXPECT_EQ(ini.ReadSections(), QStringList({ "Status" }));
    EXPECT_EQ(ini.ReadInteger("Status", "Hex", 0), 16);
}

TEST(MemIniFile, Utf8WithMarkAndFailedWrite)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("bom.ini"),
        "\xEF\xBB\xBF[Main]\nName=Stra\xC3\x9F"
        "e\n");
    TMemIniFile ini(dir.file("bom.ini"));
    EXPECT_EQ(ini.ReadString("Main", "Name", ""), QString::fromUtf8("Straße"));

    ini.Rename(dir.file("kein/ordner/x.ini"), false);
    EXPECT_THROW(ini.UpdateFile(), EWriteError);
    TMemIniFile missing(dir.file("fehlt.ini"));
    EXPECT_TRUE(missing.ReadSections().isEmpty());
}
