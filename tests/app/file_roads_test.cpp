// The roads around a file beside the layout's own: the backup archive and its restore, the
// graphic font, the merge data, a layout replaced on disk while open, a picture whose file went
// away, and too few file handles. Each road is checked by the German message and by the bytes
// of the files that must stay as they were.
#include "app/backup_service.h"
#include "app/data_folder_setup.h"
#include "app/file_chooser.h"
#include "app/layout_file_program.h"
#include "base/program_state.h"
#include "document/document.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/felder.h"
#include "document/graphicfonts/graphic_font.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "pictures/mem_bilder.h"
#include "platform/filer/exceptions.h"
#include "printing/merge_data_folders.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"
#include "printing/seriendruck_info.h"
#include "services/layout_file.h"
#include "tests/app/backup_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace backuptest;

// Present when UndefinedBehaviorSanitizer is linked in. Its check of an object's dynamic type
// reads a vtable it has not seen before through a pipe: with no handle free for one it takes a
// sound object for a broken one and halts the program ("object has invalid vptr").
extern "C" __attribute__((weak)) uintptr_t __ubsan_vptr_type_cache[];

namespace {

// Bytes that do not pack: an archive needs about as much room as they take.
QByteArray Noise(int size, quint32 seed)
{
    // Left uninitialized because the loop writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) {
        // A linear congruential generator on an unsigned value, whose overflow wraps by
        // definition. The same seed gives the same bytes, and another seed gives a different file
        // of equal size.
        seed = seed * 1103515245u + 12345u;
        // The top byte, since the low bits of such a generator repeat after short periods.
        c = char(seed >> 24);
    }
    return bytes;
}

// A row that cannot run in this build; the table tells it and goes on with the next row.
struct TRowNotRunHere {
    // Printed to stderr together with the row's name.
    const char* Reason;
};

// No file handle left for this process while the object lives: the soft limit is the lowest
// handle number that is free now, and a new handle takes the lowest free number.
class NoFileHandleLeft {
public:
    // With handles 0, 1, 2 and 5 in use the lowest free number is 3, and the soft limit becomes 3.
    // The next handle would have to be 3, which is no longer below the limit, so opening fails,
    // while handle 5 goes on working.
    NoFileHandleLeft()
    {
        // The symbol is weak, so its address is null unless the sanitizer is linked in. Thrown
        // before the limit is touched: no destructor runs for a half-built object, and there is
        // nothing to put back.
        if (__ubsan_vptr_type_cache)
            throw TRowNotRunHere { "no file handle left for the sanitizer's type check" };
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        // Takes the lowest free number before the folder is listed, so the handle QDir needs for
        // its own reading gets a higher one. That passing handle may show up in the list, but it
        // cannot hide the number looked for.
        const int listing = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QSet<int> held;
        for (const QString& name :
            QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            held.insert(name.toInt());
        ::close(listing);
        // The handle was closed just above, so its number counts as free again although the
        // listing still names it.
        held.remove(listing);
        int lowestFree = 0;
        while (held.contains(lowestFree))
            ++lowestFree;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~NoFileHandleLeft() { ::setrlimit(RLIMIT_NOFILE, &m_old); }
    // A copy would lift the limit at its own end while the first object still relies on it.
    NoFileHandleLeft(const NoFileHandleLeft&) = delete;
    NoFileHandleLeft& operator=(const NoFileHandleLeft&) = delete;

private:
    rlimit m_old {};
};

// A backup's progress view that lets a row act while the archive is written.
class TActingView : public TRecordingView {
public:
    // Called in the middle of the writing, so what the hook does to the files happens between two
    // steps of the archive. The call is recorded first, whatever the hook does.
    void Progress(const QString& file, int percent) override
    {
        TRecordingView::Progress(file, percent);
        if (OnProgress)
            OnProgress(file);
    }
    // Empty by default. A row that sets it must clear it again, because the view is shared by the
    // rows and the function may refer to the row's locals.
    std::function<void(const QString&)> OnProgress;
};

// One document, one layout file and one backup service serve the whole table of rows. SetUp points
// them to temporary folders, and the helpers prepare files and note the bytes that a row must
// leave alone.
class FileRoadsTest : public TBackupFixture {
protected:
    void SetUp() override
    {
        TBackupFixture::SetUp();
        Service.RestoreTargetFolder = Root;
        MemBilder().Clear();
        doctest::InstallFakePrinter();
        Doc.MakeCurrent();
        Sheet.SetCardType(1);
        Options().BackupFile = false;
        ConnectLayoutFileToProgram(File);
        // Read before the folders are replaced in the next line, so that TearDown can set the old
        // ones again.
        m_oldMergeFolders = MergeDataFolders();
        SetMergeDataFolders(Root + QStringLiteral("Daten/"), QString());
    }
    void TearDown() override
    {
        // value() gives an empty name where the old list was shorter, instead of reading past its
        // end.
        SetMergeDataFolders(m_oldMergeFolders.value(0), m_oldMergeFolders.value(1));
        // The callback loads nothing and reports success, which leaves the document without the
        // row's layout.
        File.ReplaceDocument([] { return true; });
        Fields.Clear();
        MemBilder().Clear();
        MarkLayoutSaved();
        Sheet.Merge().CloseDataSource();
        TBackupFixture::TearDown();
    }

    void AddArea(int x) { AddPlainArea(Sheet, Fields, x); }
    // A layout written by this program under the name and open.
    QString OpenLayout(const QString& name)
    {
        const QString path = Root + QStringLiteral("Layouts/") + name;
        TScriptedChooser chooser;
        // Saving under a new name asks the chooser for the path. The scripted one answers with
        // this path and lasts for this call alone.
        chooser.Answers = { path };
        // Not a fatal check, since the function has to return the path.
        EXPECT_TRUE(File.SaveLayout(true));
        return path;
    }
    // A backup of the user's files in the archive; the files then changed, as they are today.
    void BackupThenChangeFiles()
    {
        WriteFile(Root + QStringLiteral("Daten/adressen.txt"), "Anna;Bonn");
        WriteFile(Root + QStringLiteral("Layouts/gruss.gal"), "Layout von damals");
        // Bytes that do not shrink keep the archive large enough for the rows that cut it or limit
        // the space. Today's picture has the same 40000 bytes in size but another seed, so only
        // its content tells old from new.
        WriteFile(Root + QStringLiteral("Bilder/foto.png"), Noise(40000, 7));
        ASSERT_TRUE(Service.WriteBackupArchive(Archive(), Archive(), 2));
        WriteFile(Root + QStringLiteral("Daten/adressen.txt"), "Anna;Bonn\nBernd;Kiel");
        WriteFile(Root + QStringLiteral("Layouts/gruss.gal"), "Layout von heute");
        WriteFile(Root + QStringLiteral("Bilder/foto.png"), Noise(40000, 8));
        // An entry made after the backup: an options file put back from the archive would lack it.
        Ini().WriteString(QStringLiteral("Main"), QStringLiteral("Heute"), QStringLiteral("ja"));
        Ini().UpdateFile();
    }
    // Every file of the data folder and the options file stays as it is.
    void KeepDataAndOptions()
    {
        // Called after the files were changed, so what is kept is today's state and not the one in
        // the archive. The listed names are relative to the root.
        for (const QString& file : FilesBelow(Root))
            Keep(Root + file);
        Keep(OptionsFileName());
    }

    // Kept by content and compared after the row. Keeping a path again replaces the earlier bytes.
    void Keep(const QString& path) { m_kept[path] = ReadFile(path); }
    // A failure raised instead of told: kept as a message of the exception's kind.
    void Raised(const char* kind, const Exception& e) { Messages.Shown.append({ kind, e.Message(), false }); }

    QString Archive() const { return Dir.file(QStringLiteral("sicherung.GAT")); }

    TDocument Doc;
    // The references and the layout file are bound to Doc, which therefore has to be declared
    // before them.
    TLayoutKarte& Sheet = Doc.Sheet();
    TFelder& Fields = Doc.Fields();
    TUndoList& Undo = Doc.Undo();
    TLayoutFile File { Doc };
    TActingView View;
    // Holds the address of View. Declared after it, the service is built later and destroyed
    // earlier than the view.
    TBackupService Service { &View };
    // Path and bytes of the files that the current row must leave unchanged; emptied before each
    // row.
    std::map<QString, QByteArray> m_kept;
    QStringList m_oldMergeFolders;
};

} // namespace

// The rows run in order in the same folders, and files of an earlier row may still be there. Each
// row therefore writes the files it relies on, and a lock or limit is taken only after that, so
// that it strikes the program and not the preparation.
TEST_F(FileRoadsTest, EveryRoadKeepsTheFilesAndSaysWhatHappened)
{
    const QString fontFolder = Dir.file(QStringLiteral("Schriften/"));
    const QString elsewhere = Dir.file(QStringLiteral("Stick/"));
    struct TRow {
        const char* Name;
        std::function<void()> Act;
        // Handed to the message recorder before the row runs.
        QList<TMessageAnswer> Answers;
        QStringList Messages; // names, in order
        QString Fragment; // looked for in the first message's text
    };
    // The functions capture by reference the two folders above and the fixture, both of which
    // outlive the table.
    const TRow rows[] = {
        { "backup onto a full disk",
            [&] {
                WriteFile(Archive(), "alte Sicherung");
                Keep(Archive());
                // 256 KiB that do not pack against a limit of 64 KiB: the archive cannot fit,
                // whatever the compression does.
                WriteFile(Root + QStringLiteral("Bilder/gross.png"), Noise(256 * 1024, 1));
                const testsupport::FileSizeLimit full(64 * 1024);
                EXPECT_FALSE(Service.WriteBackupArchive(Archive(), Archive(), 0));
                // The failed attempt must not leave its half-written file behind.
                EXPECT_FALSE(QFile::exists(TemporaryArchiveName(Archive())));
            },
            {}, { "MsgBackupWriteError" }, "Der Datenträger ist voll" },
        { "backup into a read-only folder",
            [&] {
                const QString archive = Dir.file(QStringLiteral("nurlesen/sicherung.GAT"));
                // Written while the folder is still open for writing; the guard below locks it
                // until the row ends.
                WriteFile(archive, "alte Sicherung");
                Keep(archive);
                const testsupport::ReadOnlyFolder readOnly(Dir.file(QStringLiteral("nurlesen")));
                EXPECT_FALSE(Service.WriteBackupArchive(archive, archive, 2));
            },
            {}, { "MsgBackupWriteError" }, "Keine Berechtigung" },
        { "backup onto a link to an archive elsewhere: written there, the link stays",
            [&] {
                WriteFile(elsewhere + QStringLiteral("sicherung.GAT"), "alte Sicherung");
                // QFile::link does not replace an existing file, and the rows above leave one
                // under this name.
                QFile::remove(Archive());
                ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("sicherung.GAT"), Archive()));
                EXPECT_TRUE(Service.WriteBackupArchive(Archive(), Archive(), 2));
                EXPECT_TRUE(QFileInfo(Archive()).isSymLink());
                const QString written = elsewhere + QStringLiteral("sicherung.GAT");
                // Read by its own path and not through the link, so the check cannot be met by a
                // file that took the link's place.
                ASSERT_NE(ReadFile(written), "alte Sicherung") << "the archive is where the link points";
                // The names can be read back, so what was written is an archive and not just
                // different bytes.
                EXPECT_GE(StoredNames(written).size(), 2);
                EXPECT_FALSE(QFile::exists(TemporaryArchiveName(Archive())));
                // Left in place, the link would send the archives of later rows to the other
                // folder.
                QFile::remove(Archive());
            },
            {}, {}, QString() },
        { "backup onto a link whose folder is gone: told, the link stays",
            [&] {
                QFile::remove(Archive());
                ASSERT_TRUE(QFile::link(Dir.file(QStringLiteral("weg/sicherung.GAT")), Archive()));
                EXPECT_FALSE(Service.WriteBackupArchive(Archive(), Archive(), 2));
                EXPECT_TRUE(QFileInfo(Archive()).isSymLink());
                // The missing folder is not created on the way.
                EXPECT_FALSE(QFileInfo::exists(Dir.file(QStringLiteral("weg"))));
                QFile::remove(Archive());
            },
            {}, { "MsgBackupWriteError" }, "existiert nicht" },
        { "a file vanishes while the archive is written",
            [&] {
                WriteFile(Archive(), "alte Sicherung");
                Keep(Archive());
                const QString first = Root + QStringLiteral("Bilder/erstes.png");
                const QString second = Root + QStringLiteral("Bilder/zweites.png");
                // The large file comes first, so progress is reported before the small one has its
                // turn; the first report then removes the small one.
                WriteFile(first, Noise(200000, 2));
                WriteFile(second, Noise(1000, 3));
                // Exactly these two files in this order, instead of what the service collects by
                // default.
                Service.CollectFiles = [&](QStringList& files) { files << first << second; };
                View.OnProgress = [&](const QString&) { QFile::remove(second); };
                EXPECT_FALSE(Service.WriteBackupArchive(Archive(), Archive(), 2));
                // Both functions refer to locals of this row, and the view and the service are
                // used again by the rows below.
                View.OnProgress = nullptr;
                Service.CollectFiles = &CollectBackupFiles;
                EXPECT_FALSE(QFile::exists(TemporaryArchiveName(Archive())));
            },
            {}, { "MsgBackupWriteError" }, "zweites.png" },
        { "restore from an archive cut off in its last file: nothing restored",
            [&] {
                BackupThenChangeFiles();
                QFile archive(Archive());
                ASSERT_TRUE(archive.resize(archive.size() - 1000));
                // Noted after the cut and right before the restore, so any file the restore
                // touches shows up.
                KeepDataAndOptions();
                EXPECT_FALSE(Service.RestoreBackup(Archive(), rpAll));
            },
            {}, { "MsgRestoreError" }, "beschädigt.\nEs wurde nichts ersetzt" },
        { "restore onto a full disk: nothing restored",
            [&] {
                BackupThenChangeFiles();
                KeepDataAndOptions();
                // 20000 bytes are enough for the short text files but not for the picture of
                // 40000. A restore that replaced files one by one could have changed the small
                // ones before it failed.
                const testsupport::FileSizeLimit full(20000);
                EXPECT_FALSE(Service.RestoreBackup(Archive(), rpData));
            },
            {}, { "MsgRestoreError" },
            "voll: Es ist nicht genug Speicherplatz frei.\nEs wurde nichts ersetzt" },
        { "restore into a data folder that may not be written: nothing restored, told in German",
            [&] {
                BackupThenChangeFiles();
                KeepDataAndOptions();
                // The root itself is locked, so the restore cannot create a folder in it.
                const testsupport::ReadOnlyFolder readOnly(Root);
                EXPECT_FALSE(Service.RestoreBackup(Archive(), rpData));
            },
            {}, { "MsgRestoreError" }, "kann kein Ordner angelegt werden: Keine Berechtigung" },
        { "graphic font saved onto a full disk",
            [&] {
                WriteFile(fontFolder + QStringLiteral("Meine.zgs"), "alte Schrift");
                Keep(fontFolder + QStringLiteral("Meine.zgs"));
                TGraphicFont font;
                font.Name = QStringLiteral("Meine");
                // Ten bytes are fewer than even the old content of the file has.
                const testsupport::FileSizeLimit full(10);
                // Saving a font raises its failure instead of showing it. Raised turns it into a
                // message named after the exception, so the table checks it like the others; an
                // exception of another kind is not caught here.
                try {
                    font.SaveToFile(fontFolder);
                } catch (const EWriteError& e) {
                    Raised("EWriteError", e);
                }
            },
            {}, { "EWriteError" }, "\"Meine\" konnte nicht gespeichert werden: Der Datenträger ist voll" },
        { "graphic font saved into a read-only folder",
            [&] {
                WriteFile(fontFolder + QStringLiteral("Meine.zgs"), "alte Schrift");
                Keep(fontFolder + QStringLiteral("Meine.zgs"));
                TGraphicFont font;
                font.Name = QStringLiteral("Meine");
                const testsupport::ReadOnlyFolder readOnly(fontFolder);
                try {
                    font.SaveToFile(fontFolder);
                } catch (const EWriteError& e) {
                    Raised("EWriteError", e);
                }
            },
            {}, { "EWriteError" }, "\"Meine\" konnte nicht gespeichert werden: Keine Berechtigung" },
        { "the merge source removed after the layout opened: the saved layout keeps it",
            [&] {
                TSeriendruckInfo& info = Sheet.Merge();
                const QString source = Dir.file(QStringLiteral("teilnehmer.txt"));
                WriteFile(source, "Name\tOrt\r\nAnna\tBonn\r\nBernd\tKiel\r\n");
                info.SourceKind = skTextFile;
                info.SourceFile = source;
                info.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
                info.RecipientText = QStringLiteral("<Name>");
                ASSERT_TRUE(info.ReloadDataSource());
                // The stored form of the merge settings, taken while the source is still there.
                // The layout file must contain exactly these bytes after each save below.
                const QByteArray block = info.StoredBlock();
                const QString layout = OpenLayout(QStringLiteral("Einladung.gal"));
                // Opened once with the source in place, so the records are read before the file
                // goes away.
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                QFile::remove(source);
                EXPECT_EQ(info.GetRecordCount(), 2) << "what was read stays for the merge";
                // Makes the layout differ from its file before it is saved again.
                AddArea(300);
                ASSERT_TRUE(File.SaveLayout(false));
                EXPECT_TRUE(ReadFile(layout).contains(block));
                // The row expects just the message from the opening below, where the source is
                // missing.
                Messages.Shown.clear();
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                EXPECT_TRUE(ReadFile(layout).contains(block));
                EXPECT_EQ(info.RecipientText, QStringLiteral("<Name>"));
                ASSERT_TRUE(File.SaveLayout(false));
                EXPECT_TRUE(ReadFile(layout).contains(block)) << "kept while the source is away";
            },
            {}, { "DlgDQNotFound" }, "teilnehmer.txt" },
        { "the own data file changed by another program before the records are saved",
            [&] {
                TSeriendruckInfo& info = Sheet.Merge();
                const QString source = Root + QStringLiteral("Daten/gaeste.txt");
                AttachOwnSourceWithTypedRecord(info, source);
                ReplaceOnDisk(source, "Name\tOrt\r\nAnna\tBonn\r\nBernd\tKiel\r\n");
                Keep(source);
                // The failure is returned as a text and not shown, so it is added to the messages
                // for the table to check.
                if (!info.SaveOwnDataSource())
                    Messages.Shown.append({ "SaveError", info.SaveError, false });
                EXPECT_TRUE(info.DataChanged) << "the records' changes stay";
                EXPECT_TRUE(info.OwnFileChangedOnDisk());
            },
            {}, { "SaveError" }, "seit dem Lesen außerhalb dieses Programms verändert" },
        { "the own data file replaced by one of the same size and time: not written over unasked",
            [&] {
                TSeriendruckInfo& info = Sheet.Merge();
                const QString source = Root + QStringLiteral("Daten/gaeste.txt");
                AttachOwnSourceWithTypedRecord(info, source);
                const QDateTime time = QFileInfo(source).lastModified();
                // "Otto" is as long as "Anna", so the size does not change. With the time put back
                // as well, neither of the two gives the replacement away.
                ReplaceOnDisk(source, "Name\tOrt\r\nOtto\tBonn\r\n");
                {
                    // ReadWrite does not truncate, and setting the time needs an open file. The
                    // block closes it before the records are saved.
                    QFile file(source);
                    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
                }
                Keep(source);
                if (!info.SaveOwnDataSource())
                    Messages.Shown.append({ "SaveError", info.SaveError, false });
                EXPECT_TRUE(info.DataChanged);
            },
            {}, { "SaveError" }, "seit dem Lesen außerhalb dieses Programms verändert" },
        { "the own data file written over when the user says so, then saved again without a word",
            [&] {
                TSeriendruckInfo& info = Sheet.Merge();
                const QString source = Root + QStringLiteral("Daten/gaeste.txt");
                AttachOwnSourceWithTypedRecord(info, source);
                ReplaceOnDisk(source, "anders");
                // The argument stands for the user's consent; without it the two rows above are
                // refused.
                EXPECT_TRUE(info.SaveOwnDataSource(true));
                // The heading, Anna's record and the new record, whose two empty fields leave a
                // lone tab.
                EXPECT_EQ(ReadFile(source), "Name\tOrt\r\nAnna\tBonn\r\n\t\r\n");
                // A further change, saved this time without consent: the file on disk is now the
                // one this program wrote, so nothing stands in the way.
                info.AddRecord();
                info.DataChanged = true;
                EXPECT_TRUE(info.SaveOwnDataSource()) << "the file is the one written here";
            },
            {}, {}, QString() },
        { "a layout replaced on disk, saved as under its own name: asked, No keeps the other's",
            [&] {
                AddArea(10);
                const QString layout = OpenLayout(QStringLiteral("Karte.gal"));
                ReplaceOnDisk(layout, "die Datei eines anderen");
                // Noted after the replacement: the other program's bytes are what must survive.
                Keep(layout);
                AddArea(300);
                TScriptedChooser chooser;
                // The user picks the same name again in the save dialog.
                chooser.Answers = { layout };
                EXPECT_FALSE(File.SaveLayout(true));
                EXPECT_TRUE(IsLayoutModified());
            },
            { { mrNo, false } }, { "DlgLayoutChanged" }, "außerhalb dieses Fensters verändert" },
        { "a picture whose file went away: the layout opens and saves with the pool's picture",
            [&] {
                const QString picture = Dir.file(QStringLiteral("foto.png"));
                QImage image(64, 48, QImage::Format_RGB32);
                // One colour throughout, so any pixel can serve for the check; PNG keeps it
                // exactly.
                image.fill(qRgb(20, 160, 40));
                ASSERT_TRUE(image.save(picture));
                Fields.Add(
                    std::make_unique<TFeldBild>(Sheet.GetBereich1(), nullptr, REAL(100), REAL(80), picture));
                // The field was added directly to the list, so the change is marked by hand.
                MarkLayoutChanged();
                const QString layout = OpenLayout(QStringLiteral("Foto.gal"));
                // Kept before the picture is removed: opening the layout and saving it again must
                // give the same bytes.
                Keep(layout);
                ASSERT_TRUE(QFile::remove(picture));
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                ASSERT_EQ(Fields.GetCount(), 1);
                const auto& field = dynamic_cast<TFeldBild&>(*Fields.Items(0));
                // The file is gone by now, so the field cannot have read it from there.
                ASSERT_TRUE(field.HasPicture()) << "the picture comes from the layout";
                EXPECT_EQ(field.BildInfo->Bild->DecodeImage().pixel(10, 10), qRgb(20, 160, 40));
                EXPECT_TRUE(File.SaveLayout(false));
            },
            {}, {}, QString() },
        { "a layout opened with no file handle left",
            [&] {
                AddArea(10);
                const QString layout = OpenLayout(QStringLiteral("Zu.gal"));
                Keep(layout);
                // The opening starts from an empty document with nothing of the saved layout left
                // in it.
                File.ReplaceDocument([] { return true; });
                // Last of the preparations, since writing the layout needs handles of its own.
                const NoFileHandleLeft none;
                EXPECT_FALSE(File.OpenLayoutFile(layout));
            },
            {}, { "MsgOpenError" }, "zu viele Dateien gleichzeitig geöffnet" },
        { "a layout saved with no file handle left",
            [&] {
                AddArea(10);
                const QString layout = OpenLayout(QStringLiteral("Zu.gal"));
                Keep(layout);
                AddArea(300);
                {
                    // The limit ends with this block, and the handles are back before the state is
                    // checked.
                    const NoFileHandleLeft none;
                    EXPECT_FALSE(File.SaveLayout(false));
                }
                // A failed save leaves the layout marked as changed, so the new area is not taken
                // for saved.
                EXPECT_TRUE(IsLayoutModified());
            },
            {}, { "MsgSaveError" }, "zu viele Dateien gleichzeitig geöffnet" },
        { "printed to a PDF file with no file handle left",
            [&] {
                const QString pdf = Dir.file(QStringLiteral("Karte.pdf"));
                WriteFile(pdf, "%PDF-1.4 die alte Karte\n%%EOF\n");
                Keep(pdf);
                TPrinter printer(CreateSystemPrinterBackend());
                // The printer is set up while handles are still free, so it is the job that meets
                // the limit.
                printer.SetPrinterByName(PdfFilePrinterName);
                printer.SetOutputFileRequest([&](const QString&) { return pdf; });
                const NoFileHandleLeft none;
                // The failure may come at any of the three steps; whichever raises it, the old PDF
                // must keep its bytes.
                try {
                    printer.BeginDoc();
                    printer.JobPainter().fillRect(QRectF(100, 100, 500, 500), Qt::darkGreen);
                    printer.EndDoc();
                } catch (const EPrinter& e) {
                    Raised("EPrinter", e);
                }
            },
            {}, { "EPrinter" }, "zu viele Dateien gleichzeitig geöffnet" },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        m_kept.clear();
        Messages.Shown.clear();
        Messages.Script = row.Answers;
        bool ran = true;
        // Only the marker for a row that cannot run is caught. Its checks are skipped, but the
        // clearing at the end of the loop still happens.
        try {
            row.Act();
        } catch (const TRowNotRunHere& notRun) {
            std::fprintf(stderr, "Row not run in this build (%s): %s\n", notRun.Reason, row.Name);
            ran = false;
        }
        if (ran) {
            EXPECT_EQ(Messages.Names(), row.Messages);
            // With this variable set, the messages of each row are printed, which helps when a
            // wording changes.
            if (qEnvironmentVariableIsSet("GAT_SHOW_MESSAGES"))
                for (const auto& m : Messages.Shown)
                    std::fprintf(stderr, "%s | %s: %s\n", row.Name, qPrintable(m.Name), qPrintable(m.Text));
            // With no message at all the comparison of names has already failed, and there is no
            // first one to look into.
            if (!row.Fragment.isEmpty() && !Messages.Shown.isEmpty()) {
                EXPECT_TRUE(Messages.Shown[0].Text.contains(row.Fragment)) << qPrintable(Messages.Shown[0].Text);
            }
            // By now the row has returned, and its limits and locks have ended with it, so the
            // files can be read again.
            for (const auto& [path, bytes] : m_kept) {
                EXPECT_EQ(ReadFile(path), bytes) << qPrintable(path);
            }
        }
        // Done here and not in the rows, because a fatal check inside a row returns from that
        // row's function alone and would skip any clearing there.
        File.ReplaceDocument([] { return true; });
        Fields.Clear();
        MarkLayoutSaved();
        Sheet.Merge().CloseDataSource();
    }
}
