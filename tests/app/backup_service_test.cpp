/*
 * Checks backup and restore from both ends: a test writes files and settings, has TBackupService
 * pack them or builds an archive by hand, and then looks at the restored files, the stored entries
 * and the messages shown. Most tests share the Backup fixture, whose Service reports progress to
 * the recording View. Settings, automatic backup data and the manual list are reached through
 * functions such as Options(), Ini() and AutoBackupSettings(), so a test changes them in place.
 * RestoreTargetFolder is set before a restore that is meant to write data files. The manifest
 * check and the schedule of the automatic backup are plain functions and are tested without the
 * fixture.
 */
#include "app/backup_service.h"

#include "app/backup_dialog.h"
#include "platform/filer/file_errors.h"
#include "tests/app/backup_test_support.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryFile>

#include <csignal>

#include <sys/resource.h>

using namespace backuptest;

namespace {

// Holds what a test needs for one service: sample files below Root, one archive path and a view
// that records its calls. Messages, Root, AutoFolder and Dir are used here without a declaration,
// since they come with TBackupFixture or the support header.
class Backup : public TBackupFixture {
protected:
    // One file of every kind a backup takes, a hidden and a read-only one among them, and
    // files it leaves alone.
    QHash<QString, QByteArray> MakeUserFiles()
    {
        // The returned map goes from the path below Root to the content, so a round trip can
        // compare each file byte for byte. The two files written after the loop stay out of the
        // map; a test that counts 2 + files.size() entries therefore fails if one of them gets
        // into the archive.
        const QHash<QString, QByteArray> files {
            { QStringLiteral("Daten/adressen.txt"), "Anna;Berlin" },
            { QStringLiteral("Daten/brief.doc"), "doc" },
            { QStringLiteral("Daten/.versteckt.txt"), "hidden" },
            { QStringLiteral("Layouts/einladung.gal"), "@@GAT-GAL@@ layout" },
            { QStringLiteral("Layouts/schreibgeschuetzt.gal"), "read-only layout" },
            { QStringLiteral("Bilder/a.bmp"), "BM" },
            { QStringLiteral("Bilder/b.jpg"), "JPEG" },
            { QStringLiteral("Bilder/c.png"), "PNG" },
            { QStringLiteral("Bilder/d.zbf"), "ZBF" },
            { QStringLiteral("Grafik/e.wmf"), "WMF" },
            { QStringLiteral("Grafik/f.emf"), "EMF" },
        };
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            WriteFile(Root + it.key(), it.value());
        // Permissions are cut down only after the loop has written the content; a file that is
        // already read-only could not be opened for writing.
        QFile::setPermissions(Root + QStringLiteral("Layouts/schreibgeschuetzt.gal"), QFileDevice::ReadOwner);
        WriteFile(Root + QStringLiteral("Daten/notizen.xyz"), "not backed up");
        WriteFile(Root + QStringLiteral("Layouts/alt.gabak"), "not backed up");
        return files;
    }

    // Undoes MakeUserFiles before a restore: after it the listed files are gone, except one layout
    // that is back with other content and read-only. Without this step a restore that did nothing
    // would still find the right content.
    void SpoilUserFiles(const QHash<QString, QByteArray>& files)
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            // Write permission comes back first, because some platforms refuse to remove a
            // read-only file.
            QFile::setPermissions(Root + it.key(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::remove(Root + it.key());
        }
        // A read-only file that is still there must be replaced as well.
        WriteFile(Root + QStringLiteral("Layouts/schreibgeschuetzt.gal"), "changed since");
        QFile::setPermissions(Root + QStringLiteral("Layouts/schreibgeschuetzt.gal"), QFileDevice::ReadOwner);
    }

    QString Archive() { return Dir.file(QStringLiteral("sicherung.GAT")); }

    // Must stay declared before Service, which takes its address: members are built in this order
    // and destroyed in reverse, so the view outlives the service.
    TRecordingView View;
    TBackupService Service { &View };
};

TEST_F(Backup, RoundTripRestoresEveryFileKindAndTheSettings)
{
    const auto files = MakeUserFiles();
    // The mark is "vorher" when the archive is written and "nachher" just before the restore, so
    // reading "vorher" at the end proves that the settings came out of the archive.
    Ini().WriteString(QStringLiteral("Status"), QStringLiteral("Marke"), QStringLiteral("vorher"));
    Service.RestoreTargetFolder = Root;
    QFileDevice::Permissions manifestFolder;
    // Setting CollectFiles replaces the collecting step, so the hook has to call
    // CollectBackupFiles itself. The list already holds the manifest's path as its first element
    // at this point, which lets the hook look at the permissions of the manifest's folder during
    // the backup.
    Service.CollectFiles = [&](QStringList& list) {
        manifestFolder = QFileInfo(QFileInfo(list.first()).absolutePath()).permissions();
        CollectBackupFiles(list);
    };
    ASSERT_TRUE(Service.WriteBackupArchive(Archive(), Archive(), 2));
    // The mask keeps the owner, group and other digits of Qt's permission value and drops the
    // digit 0x0700, which describes the current user and would repeat the owner's rights. What has
    // to remain is 0x7000: full rights for the owner, none for group and others.
    EXPECT_EQ(
        manifestFolder & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        << "the manifest is written in a folder of the user's own";
    EXPECT_FALSE(View.Visible) << "the progress window is hidden afterwards";
    // value(0) gives an empty string if nothing was recorded, so a silent view fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(View.Calls.value(0), QStringLiteral("backup ") + Archive());
    EXPECT_FALSE(View.Percents.isEmpty());
    EXPECT_FALSE(QFile::exists(TemporaryArchiveName(Archive())));

    const QStringList stored = StoredNames(Archive());
    // Eleven user files plus the manifest at index 0 and the options file at index 1 make 13
    // entries. It is an ASSERT because the lines below index into the list.
    ASSERT_EQ(stored.size(), 2 + files.size());
    EXPECT_TRUE(stored.at(0).endsWith(QStringLiteral("/Backup.txt")));
    EXPECT_EQ(stored.at(1), OptionsFileName());
    EXPECT_EQ(ExtractEntry(Archive(), 0), ManifestContent());

    SpoilUserFiles(files);
    Ini().WriteString(QStringLiteral("Status"), QStringLiteral("Marke"), QStringLiteral("nachher"));
    ASSERT_TRUE(Service.RestoreBackup(Archive(), rpAll));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_EQ(ReadFile(Root + it.key()), it.value()) << qPrintable(it.key());
    EXPECT_EQ(Ini().ReadString(QStringLiteral("Status"), QStringLiteral("Marke"), QString()),
        QStringLiteral("vorher"));
    EXPECT_TRUE(Service.SkippedEntries().isEmpty());
    // Messages is not cleared between backup and restore, so this one name also shows that the
    // backup succeeded without a message of its own.
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgErfolg") });
    EXPECT_TRUE(Messages.Shown.last().Text.contains(QStringLiteral("Die Wiederherstellung der Datenbank")));
    EXPECT_EQ(View.Percents.last(), 100);
}

TEST_F(Backup, PartialRestoreTakesOnlyTheDataOrOnlyTheSettings)
{
    WriteFile(Root + QStringLiteral("Layouts/karte.gal"), "alt");
    Ini().WriteString(QStringLiteral("Status"), QStringLiteral("Marke"), QStringLiteral("alt"));
    Service.RestoreTargetFolder = Root;
    ASSERT_TRUE(Service.WriteBackupArchive(Archive(), Archive(), 1));
    // Sets both the layout and the mark to "neu", while the archive holds "alt" for both. After
    // each partial restore exactly one of them must be "alt" again, which tells the data part from
    // the settings part.
    auto change = [&] {
        WriteFile(Root + QStringLiteral("Layouts/karte.gal"), "neu");
        Ini().WriteString(QStringLiteral("Status"), QStringLiteral("Marke"), QStringLiteral("neu"));
    };
    auto marke
        = [&] { return Ini().ReadString(QStringLiteral("Status"), QStringLiteral("Marke"), QString()); };

    change();
    ASSERT_TRUE(Service.RestoreBackup(Archive(), rpData));
    EXPECT_EQ(ReadFile(Root + QStringLiteral("Layouts/karte.gal")), "alt");
    EXPECT_EQ(marke(), QStringLiteral("neu"));
    EXPECT_TRUE(Service.SkippedEntries().isEmpty()) << "data start behind the manifest and the settings";

    // Needed a second time: the data restore has just put the layout back to "alt", and the next
    // check could not tell whether the settings restore had touched it.
    change();
    ASSERT_TRUE(Service.RestoreBackup(Archive(), rpOptions));
    EXPECT_EQ(ReadFile(Root + QStringLiteral("Layouts/karte.gal")), "neu");
    EXPECT_EQ(marke(), QStringLiteral("alt"));
}

TEST_F(Backup, DataOfAnArchiveWithoutManifestStartAtTheSecondEntry)
{
    // An older archive: the settings first, then the data, no manifest.
    const QString source = Dir.path() + QStringLiteral("alt/C/GAT-Daten/");
    WriteFile(Dir.file(QStringLiteral("alt/GAT.opt")), "[Status]\nMarke=alt\n");
    WriteFile(source + QStringLiteral("Daten/liste.txt"), "Liste");
    // Entry 0 is the options file and entry 1 the only data file. If the first data entry were
    // looked for at index 2, as in an archive with a manifest, liste.txt would be missed.
    MakeArchive(
        Archive(), { Dir.file(QStringLiteral("alt/GAT.opt")), source + QStringLiteral("Daten/liste.txt") });
    Service.RestoreTargetFolder = Root;
    ASSERT_TRUE(Service.RestoreBackup(Archive(), rpData));
    EXPECT_EQ(ReadFile(Root + QStringLiteral("Daten/liste.txt")), "Liste");
    // Shows that the settings entry is passed over without being counted as a skipped data file;
    // the next check shows that it was not unpacked among the data either.
    EXPECT_TRUE(Service.SkippedEntries().isEmpty());
    EXPECT_FALSE(QFile::exists(Root + QStringLiteral("Daten/GAT.opt")));
}

// Entries a foreign or hostile archive may carry: nothing lands outside the four data folders
// and the options file, whatever the stored names say.
TEST_F(Backup, HostileStoredNamesWriteNothingOutsideTheDataFoldersAndTheOptionsFile)
{
    const QString sandbox = Dir.path() + QStringLiteral("sandbox/");
    // The target lies three folders deep so that names climbing out of it still end inside the
    // sandbox: "../../evil" would become a/evil and "Layouts/../../evil" would become a/b/evil.
    // FilesBelow(sandbox) would then list them.
    const QString root = sandbox + QStringLiteral("a/b/GAT-Daten/");
    const QString sources = Dir.path() + QStringLiteral("quellen/");
    QStringList files;
    // Appends in call order, and that order fixes the entry numbers used for renaming: Backup.txt
    // is 0, opt is 1, and e0 to e5 are 2 to 7.
    auto add = [&](const QString& name, const QByteArray& content) {
        WriteFile(sources + name, content);
        files << sources + name;
    };
    add(QStringLiteral("Backup.txt"), ManifestContent());
    add(QStringLiteral("opt"), "[Status]\nMarke=fremd\n[Main]\nRootPath=/elsewhere/\n");
    for (int i = 0; i < 6; ++i)
        add(QStringLiteral("e%1").arg(i), "payload " + QByteArray::number(i));
    MakeArchive(Archive(), files);
    // The archive is first made from ordinary files and only then given these names, as several of
    // them could not be produced by packing a real file. Entry 0 keeps its name. Only entry 7
    // leads to a data folder, written with a drive, backslashes and another case, and it must
    // arrive as Layouts/gut.gal.
    RenameStoredEntries(Archive(),
        { { 1, QStringLiteral("Registry.json") }, { 2, QStringLiteral("C:\\x\\..\\evil.txt") },
            { 3, QStringLiteral("../../evil") }, { 4, QStringLiteral("Layouts/../../evil") },
            { 5, QStringLiteral("/abs/evil") }, { 6, QStringLiteral("Fremd\\x.txt") },
            { 7, QStringLiteral("C:\\GAT-Daten\\LAYOUTS\\gut.gal") } });

    // Taken before the restore and compared afterwards: a new file beside the options file, such
    // as Registry.json, would change the list.
    const QStringList makerFolder = FilesBelow(QFileInfo(OptionsFileName()).absolutePath());
    Service.RestoreTargetFolder = root;
    ASSERT_TRUE(Service.RestoreBackup(Archive(), rpAll));

    EXPECT_EQ(FilesBelow(sandbox), QStringList { QStringLiteral("a/b/GAT-Daten/Layouts/gut.gal") });
    // Entry 7 was made from e5, hence "payload 5"; another number would mean that names and
    // contents had been shifted against each other.
    EXPECT_EQ(ReadFile(root + QStringLiteral("Layouts/gut.gal")), "payload 5");
    EXPECT_EQ(FilesBelow(QFileInfo(OptionsFileName()).absolutePath()), makerFolder)
        << "the settings replace the options file, under no name of the archive's";
    EXPECT_FALSE(QFile::exists(QStringLiteral("/abs/evil")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("evil"))));
    EXPECT_EQ(Ini().ReadString(QStringLiteral("Status"), QStringLiteral("Marke"), QString()),
        QStringLiteral("fremd"));
    // The settings entry is accepted, as the mark "fremd" shows, and yet its RootPath=/elsewhere/
    // must not be. Acceptance is thus decided key by key and not for the entry as a whole.
    EXPECT_EQ(Options().RootPath, Root) << "the data folder is never taken from an archive";
    // Entries 2 to 6 are the five skipped ones. Skipping does not make the restore fail: it
    // returns true, and the message naming the skipped entries comes before the one for success.
    EXPECT_EQ(Service.SkippedEntries().size(), 5);
    EXPECT_EQ(
        Messages.Names(), (QStringList { QStringLiteral("MsgRestoreSkipped"), QStringLiteral("MsgErfolg") }));
    EXPECT_TRUE(Messages.Shown.first().Text.contains(QStringLiteral("Fremd\\x.txt")));
}

TEST_F(Backup, SettingsEntryThatIsNoOptionsFileIsRefused)
{
    WriteFile(Dir.file(QStringLiteral("Backup.txt")), ManifestContent());
    WriteFile(Dir.file(QStringLiteral("kaputt.opt")), "no ini at all");
    MakeArchive(
        Archive(), { Dir.file(QStringLiteral("Backup.txt")), Dir.file(QStringLiteral("kaputt.opt")) });
    // A copy of all the lines, so the comparison below notices a change to any key, including a
    // partial import before the refusal.
    const QStringList before = Ini().GetStrings();
    EXPECT_FALSE(Service.RestoreBackup(Archive(), rpAll));
    EXPECT_EQ(Ini().GetStrings(), before);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgRestoreError") });
}

TEST_F(Backup, OlderRegistryExportIsImportedAndNeverInstalledAsTheOptionsFile)
{
    // Builds the export as UTF-16 text: the two bytes are the little-endian byte order mark, and
    // utf16() then supplies the text in the byte order of the machine, so the two agree on a
    // little-endian host. Each code unit takes two bytes, hence size() * 2.
    QByteArray exportText("\xFF\xFE");
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Maker\\GAT.xx\\Status]\r\n"
                                        "\"BackupFile\"=dword:00000000\r\n"
                                        "\"RootPath\"=\"C:\\\\Fremd\\\\\"\r\n");
    exportText.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    WriteFile(Dir.file(QStringLiteral("Backup.txt")), ManifestContent());
    WriteFile(Dir.file(QStringLiteral("Reg2.txt")), exportText);
    MakeArchive(Archive(), { Dir.file(QStringLiteral("Backup.txt")), Dir.file(QStringLiteral("Reg2.txt")) });
    // The starting value must be true, or the false read after the import would prove nothing.
    // RootPath in the same export is ignored, as it is with an options file.
    ASSERT_TRUE(Options().BackupFile);
    ASSERT_TRUE(Service.RestoreBackup(Archive(), rpOptions));
    EXPECT_FALSE(Options().BackupFile);
    EXPECT_EQ(Options().RootPath, Root);
    // The export is read key by key into the settings; if its raw bytes were copied over the
    // options file, the two contents would be equal.
    EXPECT_NE(ReadFile(OptionsFileName()), exportText);
}

// --- the manifest --------------------------------------------------------------------------------

TEST(BackupManifest, JudgesProgramAndVersion)
{
    struct TCase {
        QStringList Lines;
        TManifestCheck::TVerdict Verdict;
    };
    // The cases are relative to the program's own manifest, 25 with version 3.4. The major number
    // decides first: 2.9 is accepted although 9 is greater than 4, and 4.0 is refused although 0
    // is smaller. The minor number counts only when the majors are equal, as in 3.5. That line
    // also ends in "\r", which must not spoil the number.
    const QList<TCase> cases {
        { { "Programm=25", "Major=3", "Minor=4" }, TManifestCheck::Accept },
        { { "Programm=25", "Major=2", "Minor=9" }, TManifestCheck::Accept },
        { { "Programm=26", "Major=3", "Minor=4" }, TManifestCheck::OtherProgram },
        { { "Programm=25", "Major=4", "Minor=0" }, TManifestCheck::NewerMajor },
        { { "Programm=25", "Major=3", "Minor=5\r" }, TManifestCheck::NewerMinor },
        { { "Major=9" }, TManifestCheck::Accept }, // no program number: nothing checked
        { {}, TManifestCheck::Accept },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CheckManifest(c.Lines).Verdict, c.Verdict) << qPrintable(c.Lines.join(u' '));
    EXPECT_EQ(
        QString::fromLatin1(ManifestContent()), QStringLiteral("Programm=25\r\nMajor=3\r\nMinor=4\r\n"));
}

TEST_F(Backup, ManifestDecidesWhetherTheRestoreGoesOn)
{
    // One turn of the loop: the manifest text, the scripted answers to dialogs, whether the data
    // file must arrive, and the exact messages in order.
    struct TCase {
        const char* Manifest; // nullptr: an archive without manifest
        QList<TMessageAnswer> Answers;
        bool Restored;
        QStringList Messages;
    };
    // Another program or a newer major version ends the restore without a question. A newer minor
    // version asks, and the answer decides: with mrYes the restore goes on and reports success,
    // with mrNo nothing is written.
    const QList<TCase> cases {
        { "Programm=26\r\nMajor=3\r\nMinor=4\r\n", {}, false, { "MsgProgIdentError" } },
        { "Programm=25\r\nMajor=4\r\nMinor=0\r\n", {}, false, { "MsgMajorError" } },
        { "Programm=25\r\nMajor=3\r\nMinor=5\r\n", { { mrYes, false } }, true,
            { "DlgMinorError", "MsgErfolg" } },
        { "Programm=25\r\nMajor=3\r\nMinor=5\r\n", { { mrNo, false } }, false, { "DlgMinorError" } },
        { nullptr, {}, true, { "MsgErfolg" } },
    };
    for (const TCase& c : cases) {
        const QString source = Dir.path() + QStringLiteral("quelle/GAT-Daten/");
        QStringList files;
        // Without a manifest the options file moves up to index 0 and the data to index 1, so the
        // last case also runs through the other way of finding the first data entry.
        if (c.Manifest) {
            WriteFile(Dir.file(QStringLiteral("Backup.txt")), c.Manifest);
            files << Dir.file(QStringLiteral("Backup.txt"));
        }
        WriteFile(Dir.file(QStringLiteral("GAT.opt")), "[Status]\n");
        WriteFile(source + QStringLiteral("Daten/x.txt"), "gesichert");
        files << Dir.file(QStringLiteral("GAT.opt")) << source + QStringLiteral("Daten/x.txt");
        MakeArchive(Archive(), files);
        // Earlier turns may have restored x.txt. Unless it is removed and the messages are
        // cleared, a refused restore would still find the file and the names of the turn before.
        QFile::remove(Root + QStringLiteral("Daten/x.txt"));
        Messages.Shown.clear();
        Messages.Script = c.Answers;
        Service.RestoreTargetFolder = Root;

        // The manifest is streamed to tell the cases apart in a failure; for the null pointer of
        // the last case GoogleTest prints "(null)".
        EXPECT_EQ(Service.RestoreBackup(Archive(), rpData), c.Restored) << c.Manifest;
        EXPECT_EQ(QFile::exists(Root + QStringLiteral("Daten/x.txt")), c.Restored) << c.Manifest;
        EXPECT_EQ(Messages.Names(), c.Messages) << c.Manifest;
        EXPECT_FALSE(View.Visible);
    }
    Messages.Shown.clear();
    Messages.Script = { { mrNo, false } };
    WriteFile(Dir.file(QStringLiteral("Backup.txt")), "Programm=25\r\nMajor=4\r\nMinor=7\r\n");
    MakeArchive(Archive(), { Dir.file(QStringLiteral("Backup.txt")) });
    Service.RestoreBackup(Archive(), rpAll);
    // Major 4 and minor 7 must read 4.07: the minor number is filled up to two digits, so it
    // cannot be taken for 4.70.
    EXPECT_TRUE(Messages.Shown.first().Text.contains(QStringLiteral("(4.07)")));
}

// --- the automatic backup ------------------------------------------------------------------------

TEST(AutoBackupSchedule, DueByMomentAndDaysPassed)
{
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0));
    struct TCase {
        int Aktiviert;
        int Intervall;
        double DaysAgo; // < 0: never backed up
        int Moment;
        bool Due;
    };
    // Moment 2 is the program's start and 4 its end; Aktiviert 1 goes with the start, 2 with the
    // end, and 0 turns the backup off. Due means more days than Intervall, but not by the raw
    // fraction, since 1.4 would exceed 1, nor by cutting it off, since 0.6 would then be 0 and not
    // exceed an interval of 0.
    const QList<TCase> cases {
        { 1, 1, 1.4, 2, false }, // 1 day is not more than 1
        { 1, 1, 2.6, 2, true },
        { 1, 1, -1, 2, true },
        { 2, 1, -1, 2, false }, // at the end: silent at start
        { 2, 1, -1, 4, true },
        { 1, 1, -1, 4, false },
        { 0, 0, -1, 2, false },
        { 0, 0, -1, 4, false },
        { 1, 0, 0.6, 2, true },
    };
    for (const TCase& c : cases) {
        TAutoBackupSettings s;
        s.Aktiviert = c.Aktiviert;
        s.Intervall = c.Intervall;
        // A day has 86,400,000 ms, so 0.6 days is 51,840,000 ms before now. For a negative DaysAgo
        // the date keeps its initial value, which stands for no backup so far.
        if (c.DaysAgo >= 0)
            s.Datum = now.addMSecs(-qint64(c.DaysAgo * 86400000));
        EXPECT_EQ(AutoBackupDue(s, c.Moment, now), c.Due)
            << c.Aktiviert << " " << c.Intervall << " " << c.DaysAgo << " " << c.Moment;
    }
}

TEST(AutoBackupSchedule, ReminderNamesTheLastBackupOrSaysThereWasNone)
{
    const QDateTime now(QDate(2012, 12, 27), QTime(18, 30));
    TAutoBackupSettings s;
    const QString advice = QStringLiteral("\n\nEs wird empfohlen, die Datensicherung\njetzt durchzuführen.");
    EXPECT_EQ(AutoBackupReminder(s, now),
        QStringLiteral("Bisher ist noch keine automatische\nDatensicherung durchgeführt worden.") + advice);
    // Exactly three days before now, at the same time of day, so the expected "3 Tage" does not
    // depend on how parts of a day are counted.
    s.Datum = QDateTime(QDate(2012, 12, 24), QTime(18, 30));
    EXPECT_EQ(AutoBackupReminder(s, now),
        QStringLiteral(
            "Seit der letzten automatischen Datensicherung\nam 24.12.2012 um 18:30 Uhr sind 3 Tage "
            "vergangen.")
            + advice);
    // A date 400 days back gets the same text as no backup at all, so there is an upper limit to
    // the days the reminder will name.
    s.Datum = now.addDays(-400);
    EXPECT_TRUE(AutoBackupReminder(s, now).startsWith(QStringLiteral("Bisher ist noch keine")));
}

TEST_F(Backup, AutomaticBackupRotatesThreeGenerations)
{
    TAutoBackupSettings& s = AutoBackupSettings();
    s.Generationen = 3;
    s.Aktiviert = 1;
    // All three places are filled beforehand, each with its own number as content, so the moves
    // can be followed: 1 becomes 2, 2 becomes 3, and the old 3 drops out to make room for the new
    // archive.
    for (int k = 1; k <= 3; ++k)
        WriteFile(GenerationFileName(AutoFolder, k), "generation " + QByteArray::number(k));
    WriteFile(Root + QStringLiteral("Layouts/neu.gal"), "neu");
    const QDateTime now(QDate(2026, 12, 15), QTime(7, 0));

    ASSERT_TRUE(Service.RunAutoBackup(now));
    EXPECT_EQ(GenerationFileName(AutoFolder, 1), AutoFolder + QStringLiteral("Backup_1.GAT"));
    EXPECT_TRUE(
        StoredNames(GenerationFileName(AutoFolder, 1)).last().endsWith(QStringLiteral("Layouts/neu.gal")));
    EXPECT_EQ(ReadFile(GenerationFileName(AutoFolder, 2)), "generation 1");
    EXPECT_EQ(ReadFile(GenerationFileName(AutoFolder, 3)), "generation 2");
    // The complete list of the folder: a fourth generation or a temporary archive left behind
    // would show up here.
    EXPECT_EQ(FilesBelow(AutoFolder),
        (QStringList { QStringLiteral("Backup_1.GAT"), QStringLiteral("Backup_2.GAT"),
            QStringLiteral("Backup_3.GAT") }));
    EXPECT_EQ(View.Calls, QStringList { QStringLiteral("backup ") + GenerationFileName(AutoFolder, 1) });
    // The moment passed in must be stored both in the settings in memory and in the options file;
    // the schedule counts its days from this date.
    EXPECT_EQ(s.Datum, now);
    EXPECT_EQ(Ini().ReadDateTime(AutoBackupSection, QStringLiteral("Datum"), QDateTime()), now);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgErfolg") });
    EXPECT_TRUE(
        Messages.Shown.first().Text.startsWith(QStringLiteral("Die Automatische Sicherung der Datenbank")));
}

// --- the list of manual backups --------------------------------------------------------------------

TEST_F(Backup, ManualListKeepsFourNewestEachFileOnce)
{
    // After the loop the order is 4, 3, 2, 1. Adding 2 again moves it to the front instead of
    // listing it twice, and gives it the new date: 2, 4, 3, 1.
    const QDateTime t0(QDate(2026, 1, 1), QTime(10, 0));
    for (int i = 1; i <= 4; ++i)
        AddManualBackup(Ini(), QStringLiteral("/s/%1.GAT").arg(i), t0.addDays(i));
    AddManualBackup(Ini(), QStringLiteral("/s/2.GAT"), t0.addDays(10));
    auto files = [] {
        QStringList names;
        for (const TManualBackup& b : ManualBackups())
            names << b.Datei;
        return names;
    };
    EXPECT_EQ(files(), (QStringList { "/s/2.GAT", "/s/4.GAT", "/s/3.GAT", "/s/1.GAT" }));
    EXPECT_EQ(ManualBackups().first().Datum, t0.addDays(10));

    // A fifth file pushes out the last one in the list, 1.GAT. The stored entries are numbered
    // from 1, so number 4 is now 3.GAT and number 1 carries the date of 5.GAT.
    AddManualBackup(Ini(), QStringLiteral("/s/5.GAT"), t0.addDays(11));
    EXPECT_EQ(files(), (QStringList { "/s/5.GAT", "/s/2.GAT", "/s/4.GAT", "/s/3.GAT" }));
    EXPECT_EQ(ReadManualBackupFile(Ini(), 4), QStringLiteral("/s/3.GAT"));
    EXPECT_EQ(ReadManualBackupDate(Ini(), 1), t0.addDays(11));

    // Empties only the list in memory; the entries in the settings remain and are what
    // LoadManualBackupList reads. With section 2 erased, 2.GAT is lost, and loading has to go on
    // past the gap to reach 4.GAT and 3.GAT.
    ManualBackups().clear();
    Ini().EraseSection(QStringLiteral("Datensicherung\\Manuell2"));
    LoadManualBackupList(Ini());
    EXPECT_EQ(files(), (QStringList { "/s/5.GAT", "/s/4.GAT", "/s/3.GAT" })) << "a missing entry is skipped";
}

// --- faults that are mended ------------------------------------------------------------------------

TEST_F(Backup, FailedReplaceKeepsTheOldTargetAndRemovesTheTemporaryArchive)
{
    // A target that cannot be replaced: a folder with content.
    const QString target = Dir.file(QStringLiteral("ziel.GAT"));
    // The file inside keeps the folder from being empty, and a non-empty folder cannot be replaced
    // by renaming a file onto it. The backup thus gets as far as its last step and fails there.
    WriteFile(target + QStringLiteral("/inhalt.txt"), "bleibt");
    EXPECT_FALSE(Service.WriteBackupArchive(target, target, 2));
    EXPECT_EQ(ReadFile(target + QStringLiteral("/inhalt.txt")), "bleibt");
    EXPECT_FALSE(QFile::exists(TemporaryArchiveName(target)));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgBackupWriteError") });

    // A file that cannot be read is left out and named; the rest is saved.
    Messages.Shown.clear();
    WriteFile(Archive(), "alte Sicherung");
    const QString missing = Dir.file(QStringLiteral("fehlt.txt"));
    // This hook adds its own two paths and does not call CollectBackupFiles, so the options file
    // is not in the list. With the missing file left out, the manifest and da.txt remain, which
    // are the two entries expected below.
    Service.CollectFiles
        = [&](QStringList& list) { list << missing << Root + QStringLiteral("Daten/da.txt"); };
    WriteFile(Root + QStringLiteral("Daten/da.txt"), "da");
    // A file left out does not count as failure: the result is true and the old archive is
    // replaced, but the message must name the missing path.
    EXPECT_TRUE(Service.WriteBackupArchive(Archive(), Archive(), 2));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgBackupSkipped") });
    EXPECT_TRUE(Messages.Shown.first().Text.contains(missing));
    EXPECT_EQ(StoredNames(Archive()).size(), 2);
    EXPECT_FALSE(View.Visible);
}

TEST_F(Backup, WrittenSizeThatDoesNotMatchIsReportedAndTheOldTargetStays)
{
    WriteFile(Archive(), "alte Sicherung");
    MakeUserFiles();
    // The hook runs on the finished temporary archive before its size is checked. One appended
    // byte makes the size on disk differ from the size expected. QFile closes at the end of the
    // hook, so the byte is written out by the time of the check.
    Service.OnArchiveWritten = [](const QString& temporary) {
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("x");
    };
    EXPECT_FALSE(Service.WriteBackupArchive(Archive(), Archive(), 2));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgBackupWriteError") });
    EXPECT_TRUE(Messages.Shown.first().Text.contains(Archive()));
    EXPECT_TRUE(Messages.Shown.first().Text.contains(QStringLiteral("Byte groß")))
        << qPrintable(Messages.Shown.first().Text);
    // The comparison of sizes comes before the replacement, so the earlier archive is still there
    // unchanged and only the temporary one is removed.
    EXPECT_EQ(ReadFile(Archive()), "alte Sicherung");
    EXPECT_FALSE(QFile::exists(TemporaryArchiveName(Archive())));
    EXPECT_FALSE(Service.LastError().isEmpty());
}

// A full disk, played by a limit on the size of files this process may write.
TEST_F(Backup, FullDiskIsReportedAndTheOldArchiveStaysWhole)
{
    WriteFile(Archive(), "alte Sicherung");
    // 256 KiB of noise against a limit of 64 KiB: even a packed archive stays well above the
    // limit. The bytes are left uninitialized because the loop fills each of them.
    QByteArray noise(256 * 1024, Qt::Uninitialized);
    uint32_t x = 12345; // does not pack: the archive needs about as much room as the file
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        // Takes the top byte of the generator's state, because the low bits of such a generator
        // repeat after short periods and could be packed.
        c = char(x >> 24);
    }
    WriteFile(Root + QStringLiteral("Bilder/gross.png"), noise);
    // The settings are brought to disk while no limit is in force yet.
    SaveOptions();
    OptionsFile()->UpdateFile();

    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write fails with an error instead, and the service can report it.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary process may
    // raise the soft one again afterwards.
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and judged later. An ASSERT between setting and lifting the limit could
    // leave the test early, and the limit would then stay in force for the tests that follow.
    const bool written = Service.WriteBackupArchive(Archive(), Archive(), 0);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_FALSE(written);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgBackupWriteError") });
    EXPECT_TRUE(Messages.Shown.first().Text.contains(Archive()));
    // In the program's one wording of a full disk, not a guess of the backup's own.
    EXPECT_TRUE(Messages.Shown.first().Text.contains(FileErrorCause(ENOSPC)))
        << qPrintable(Messages.Shown.first().Text);
    EXPECT_FALSE(Messages.Shown.first().Text.contains(QStringLiteral("ist der Datenträger voll?")));
    EXPECT_EQ(ReadFile(Archive()), "alte Sicherung");
    EXPECT_FALSE(QFile::exists(TemporaryArchiveName(Archive())));
}

TEST_F(Backup, LayoutWithATwoHundredCharacterNameIsBackedUpAndRestored)
{
    // 200 characters, within the file system's 255 bytes.
    QString file = QStringLiteral("Einladung zur Goldenen Hochzeit von Grete und Hans Müller ");
    // Filled up to 196 characters, and ".gal" makes 200. The one "ü" takes two bytes in UTF-8, so
    // the name has 201 bytes on disk.
    file += QString(196 - file.size(), u'a') + QStringLiteral(".gal");
    const QString name = QStringLiteral("Layouts/") + file;
    ASSERT_EQ(file.size(), 200);
    WriteFile(Root + name, "lange Karte");
    // A neighbour with a short name, to show that the long one does not disturb the other entries
    // of the archive.
    WriteFile(Root + QStringLiteral("Layouts/kurz.gal"), "kurze Karte");
    ASSERT_TRUE(Service.WriteBackupArchive(Archive(), Archive(), 2));
    EXPECT_TRUE(StoredNames(Archive()).contains(Root + name));
    EXPECT_EQ(Messages.Names(), QStringList());

    QFile::remove(Root + name);
    QFile::remove(Root + QStringLiteral("Layouts/kurz.gal"));
    Service.RestoreTargetFolder = Root;
    ASSERT_TRUE(Service.RestoreBackup(Archive(), rpData));
    EXPECT_EQ(ReadFile(Root + name), "lange Karte");
    EXPECT_EQ(ReadFile(Root + QStringLiteral("Layouts/kurz.gal")), "kurze Karte");
}

TEST_F(Backup, AutomaticBackupThatFailsAtTheEndIsReportedAtTheNextStart)
{
    // A backup folder that cannot be made: its parent is a file.
    WriteFile(Dir.file(QStringLiteral("keinOrdner")), "Datei");
    TAutoBackupSettings& s = AutoBackupSettings();
    // Settings are changed through the reference, so CheckAutoBackup sees this path. A folder
    // cannot be created below a regular file, so the backup fails whatever rights the user has.
    s.Pfad = Dir.file(QStringLiteral("keinOrdner/Sicherungen/"));
    s.Aktiviert = 2;
    Messages.Script = { { 1, false } }; // "&Datensicherung"
    CheckAutoBackup(nullptr, 4);
    EXPECT_EQ(Messages.Names(),
        (QStringList { QStringLiteral("DlgAutoSave"), QStringLiteral("MsgBackupWriteError") }));

    // The next start names it once.
    Messages.Shown.clear();
    // Closing and reopening the options file plays the restart: the note about the failure has to
    // come from the file. As Aktiviert is 2, no backup is due at the start, and the message about
    // the failure stands alone.
    CloseOptionsFile();
    OpenOptionsFile(OptionsFileName());
    CheckAutoBackup(nullptr, 2);
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgAutoBackupFailed") });
    EXPECT_TRUE(Messages.Shown.first().Text.contains(QStringLiteral("keinOrdner/Sicherungen")));
    Messages.Shown.clear();
    // A further start stays silent, so showing the message must also have cleared the note.
    CheckAutoBackup(nullptr, 2);
    EXPECT_TRUE(Messages.Shown.isEmpty());
}

TEST_F(Backup, ArchiveHoldsSettingsChangedDuringThisRun)
{
    ASSERT_TRUE(Options().BackupFile);
    Options().BackupFile = false; // changed in this run, not yet saved
    ASSERT_TRUE(Service.WriteBackupArchive(Archive(), Archive(), 2));
    TMemIniFile stored;
    // Entry 1 is the options file, behind the manifest. The default passed below is true, so a
    // missing key fails the test just as the old value would.
    stored.SetStrings(QString::fromUtf8(ExtractEntry(Archive(), 1)).split(u'\n'));
    EXPECT_FALSE(stored.ReadBool(QStringLiteral("Status"), QStringLiteral("BackupFile"), true));
}

TEST_F(Backup, RestoredSettingsKeepThisComputersFoldersDateAndManualList)
{
    const QDateTime last(QDate(2026, 12, 1), QTime(8, 15));
    // Date and manual entry are given values that differ from those in the archive, so the checks
    // below can tell which side won.
    AutoBackupSettings().Datum = last;
    SaveAutoBackupSettings(Ini());
    AddManualBackup(Ini(), QStringLiteral("/hier/sicherung.GAT"), last);
    WriteFile(Dir.file(QStringLiteral("Backup.txt")), ManifestContent());
    // Each section but [Status] holds something tied to the other computer: its data folder, its
    // backup folder and date, its manual list. Only the mark may come through.
    WriteFile(Dir.file(QStringLiteral("GAT.opt")),
        "[Main]\nRootPath=/anderer/rechner/\n[Status]\nMarke=gesichert\n"
        "[Datensicherung\\Automatisch]\nPfad=/anderer/pfad/\nDatum=01.01.2020 00:00:00\n"
        "[Datensicherung\\Manuell1]\nDatei=/anderer/alt.GAT\n");
    MakeArchive(Archive(), { Dir.file(QStringLiteral("Backup.txt")), Dir.file(QStringLiteral("GAT.opt")) });

    ASSERT_TRUE(Service.RestoreBackup(Archive(), rpOptions));
    EXPECT_EQ(Ini().ReadString(QStringLiteral("Status"), QStringLiteral("Marke"), QString()),
        QStringLiteral("gesichert"));
    EXPECT_EQ(Options().RootPath, Root);
    EXPECT_EQ(Ini().ReadString(QStringLiteral("Main"), QStringLiteral("RootPath"), QString()), Root);
    EXPECT_EQ(AutoBackupSettings().Pfad, AutoFolder);
    EXPECT_EQ(AutoBackupSettings().Datum, last);
    EXPECT_EQ(ReadManualBackupFile(Ini(), 1), QStringLiteral("/hier/sicherung.GAT"));
    // On disk as well, written in one step.
    TMemIniFile onDisk(OptionsFileName());
    // Read afresh from disk, because the settings in memory could be right while the file still
    // held the other computer's RootPath.
    EXPECT_EQ(onDisk.ReadString(QStringLiteral("Main"), QStringLiteral("RootPath"), QString()), Root);
    EXPECT_EQ(onDisk.ReadString(QStringLiteral("Status"), QStringLiteral("Marke"), QString()),
        QStringLiteral("gesichert"));
}

TEST_F(Backup, RestoreListCarriesNameAndDateInFixedForm)
{
    // Names that a display text cut by the length of a date would spoil.
    const QString manual = Dir.file(QStringLiteral(" 12.03.2026 10:00 Sicherung.GAT"));
    const QString other = Dir.file(QStringLiteral("x.GAT"));
    WriteFile(manual, "m");
    WriteFile(other, "o");
    WriteFile(GenerationFileName(AutoFolder, 1), "a");
    WriteFile(AutoFolder + QStringLiteral("notiz.txt"), "not a backup");
    const QDateTime early(QDate(2026, 2, 1), QTime(9, 5));
    // Four entries of which one may survive as a manual one: weg.GAT does not exist, Backup_1.GAT
    // is already found in the automatic folder, and the last repeats the first. Together with the
    // automatic archive that makes two items; notiz.txt is not named like a backup and stays out.
    const QList<TManualBackup> list { { manual, early }, { Dir.file(QStringLiteral("weg.GAT")), early },
        { GenerationFileName(AutoFolder, 1), early }, { manual, early } };

    QList<TRestoreItem> items = BuildRestoreList(list, AutoFolder);
    ASSERT_EQ(items.size(), 2)
        << "missing files, the automatic folder's manual entries and repeats are left out";
    EXPECT_EQ(items.at(0).File, GenerationFileName(AutoFolder, 1)) << "newest first";
    EXPECT_EQ(items.at(1).File, manual);
    // The text is the date in 16 characters, a blank and the full path. File is kept as a field of
    // its own, so a name that contains a date or begins with a blank is never cut back out of the
    // text.
    EXPECT_EQ(items.at(1).Text(), QStringLiteral("01.02.2026 09:05 ") + manual);
    EXPECT_EQ(items.at(1).DateText(), QStringLiteral("01.02.2026 09:05"));

    // Returns the index at which the file now stands, and that index is used at once to find it
    // again. A file that does not exist is not added and gives -1.
    const int position = AddRestoreItem(items, other);
    ASSERT_GE(position, 0);
    EXPECT_EQ(items.at(position).File, other);
    EXPECT_EQ(AddRestoreItem(items, Dir.file(QStringLiteral("gibt-es-nicht.GAT"))), -1);
}

} // namespace
