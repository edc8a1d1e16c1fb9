// Nothing lost whatever happens around a layout file: another run holding it, a file changed
// behind the window's back, the end from outside with a recovery copy, a data source away, a
// damaged options file, too little memory, an interrupted save and what the command line
// names. Each case is checked by the German message and by the bytes of the files.
#include "app/command_line.h"
#include "app/data_folder_setup.h"
#include "app/end_signal.h"
#include "app/file_chooser.h"
#include "app/frm_main.h"
#include "app/instance_channel.h"
#include "app/layout_file_program.h"
#include "app/optionen.h"
#include "base/data_folders.h"
#include "base/program_state.h"
#include "document/document.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/schrift_info.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "fills/pattern_threads.h"
#include "pictures/mem_bilder.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "platform/system/mem_ini_file.h"
#include "printing/seriendruck_info.h"
#include "services/layout_file.h"
#include "services/layout_format.h"
#include "services/layout_lock.h"
#include "tests/app/app_test_support.h"
#include "tests/app/recovery_copies.h"
#include "tests/child_reports.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A process id that no longer lives: a child that has ended and been waited for.
qint64 DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A living process of this program (the test's own executable) started now, before any lock
// names it: a child that waits until it is killed.
class TLivingRun {
public:
    TLivingRun()
    {
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            // Ends with the test even where the test ends without its destructors (a sanitizer's
            // halt): left behind it would hold CTest's output pipe open until the time limit.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
                ::_exit(0);
            for (;;)
                ::pause();
        }
    }
    ~TLivingRun()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    TLivingRun(const TLivingRun&) = delete;
    TLivingRun& operator=(const TLivingRun&) = delete;
    qint64 Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// A living process that is not this program. Started through posix_spawn, not QProcess: once
// QProcess has started a child, ThreadSanitizer loses the order of the hand-overs to the
// painting thread that the opening makes next. Its output goes nowhere, so that it never holds
// CTest's pipe.
class TOtherProgram {
public:
    TOtherProgram()
    {
        char program[] = "/bin/sleep";
        char seconds[] = "600";
        char* argv[] = { program, seconds, nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (const int fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
        if (::posix_spawn(&m_pid, program, &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TOtherProgram()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;
    qint64 Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// Whether the two names are one file (device and inode).
bool OneFile(const QString& a, const QString& b)
{
    struct stat first { };
    struct stat second { };
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// Sets the file's modification time `seconds` before now.
void Backdate(const QString& path, int seconds)
{
    timeval times[2] = {};
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// Points the runs' channel folder into `folder` while it lives.
class TRuntimeFolder {
public:
    explicit TRuntimeFolder(const QString& folder)
        : m_old(qgetenv("XDG_RUNTIME_DIR"))
    {
        QDir().mkpath(folder);
        qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
    }
    ~TRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", m_old); }

private:
    QByteArray m_old;
};

void WriteLock(const QString& layout, qint64 pid, const QString& host = QSysInfo::machineHostName(),
    const QString& user = QStringLiteral("bea"))
{
    WriteAll(LayoutLockPath(layout),
        QStringLiteral("Bea,%1,%2,17.12.2026 09:00,%3;\n").arg(user, host).arg(pid).toUtf8());
}

// Runs the program with the arguments and the environment changes; its exit status (-1 when
// it did not end by itself) and what it wrote to standard error.
int RunProgram(const QStringList& arguments, const QStringList& unset, QString& errors)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[0]);
        for (const QString& name : unset)
            ::unsetenv(name.toLocal8Bit().constData());
        QList<QByteArray> bytes { QByteArray(GAT_PROGRAM) };
        for (const QString& argument : arguments)
            bytes << argument.toLocal8Bit();
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    QByteArray out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    errors = QString::fromLocal8Bit(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileSafetyTest : public ::testing::Test {
protected:
    FileSafetyTest()
    {
        MemBilder().Clear();
        doctest::InstallFakePrinter();
        Doc.MakeCurrent();
        Sheet.SetCardType(1);
        m_oldBackupFile = Options().BackupFile;
        Options().BackupFile = false;
        ConnectLayoutFileToProgram(File);
        m_oldLayouts = DataFolders().Layouts;
        DataFolders().Layouts = Dir.path();
    }
    ~FileSafetyTest() override
    {
        Fields.Clear();
        MemBilder().Clear();
        MarkLayoutSaved();
        Sheet.Merge().CloseDataSource();
        DataFolders().Layouts = m_oldLayouts;
        Options().BackupFile = m_oldBackupFile;
    }

    void AddArea(int x) { AddPlainArea(Sheet, Fields, x); }
    // A layout written by this program under the name, with `areas` areas.
    QString SavedLayout(const QString& name, int areas)
    {
        Fields.Clear();
        for (int i = 0; i < areas; ++i)
            AddArea(10 + 50 * i);
        TScriptedChooser chooser;
        chooser.Answers = { Dir.file(name) };
        EXPECT_TRUE(File.SaveLayout(true));
        File.ReplaceDocument([] { return true; }); // closes it: the lock goes
        return Dir.file(name);
    }

    testsupport::TempDir Dir;
    TDocument Doc;
    TLayoutKarte& Sheet = Doc.Sheet();
    TFelder& Fields = Doc.Fields();
    TUndoList& Undo = Doc.Undo();
    TLayoutFile File { Doc };
    TMessageRecorder Messages;
    QString m_oldLayouts;
    bool m_oldBackupFile = true;
};

} // namespace

// One row a road: what is set up, what the user does, the message and its text, and the bytes
// the layout holds afterwards (as before, or as written by whom).
TEST_F(FileSafetyTest, EveryRoadKeepsTheFilesAndSaysWhatHappened)
{
    const QString pdf = Dir.file("rechnung.pdf");
    const QString text = Dir.file("notiz.txt");
    struct TRow {
        const char* Name;
        std::function<void(const QString& layout)> Act;
        QList<TMessageAnswer> Answers;
        QStringList Messages; // names, in order
        QString Fragment; // looked for in the first message's text
        bool BytesAsBefore;
    };
    QByteArray otherBytes;
    // Another run of this program, started before the rows write its locks.
    const TLivingRun holder;
    const QString heldText = QStringLiteral("ist bereits geöffnet von bea auf ");
    // A name for the layout beside it: a symbolic link, or a hard link.
    const auto linkTo = [&](const QString& layout, bool symbolic) {
        const QString link = Dir.file(symbolic ? "Verweis.gal" : "Zweitname.gal");
        QFile::remove(link);
        if (symbolic)
            EXPECT_TRUE(QFile::link(layout, link));
        else
            EXPECT_EQ(::link(QFile::encodeName(layout).constData(), QFile::encodeName(link).constData()), 0);
        return link;
    };
    // Opened by the other name, edited and saved: the link stays what it was, and both names
    // hold the new bytes, which read back with the new area.
    const auto saveThrough = [&](const QString& layout, bool symbolic) {
        const QString link = linkTo(layout, symbolic);
        ASSERT_TRUE(File.OpenLayoutFile(link));
        EXPECT_FALSE(File.ReadOnly);
        // A symbolic link's lock lies beside its target; a hard link is a name of the file itself.
        const QFileInfo locked(symbolic ? layout : link);
        EXPECT_TRUE(QFile::exists(locked.path() + "/.~lock." + locked.fileName() + "#"));
        AddArea(300);
        ASSERT_TRUE(File.SaveLayout(false));
        EXPECT_EQ(QFileInfo(link).isSymLink(), symbolic);
        EXPECT_TRUE(OneFile(link, layout)) << "one file under both names";
        EXPECT_EQ(ReadAll(link), ReadAll(layout));
        File.ReplaceDocument([] { return true; });
        ASSERT_TRUE(File.OpenLayoutFile(layout));
        EXPECT_EQ(Fields.GetCount(), 3);
        EXPECT_EQ(QDir(Dir.path()).entryList({ "*.~gal*" }, QDir::Files | QDir::Hidden), QStringList());
        File.ReplaceDocument([] { return true; });
        QFile::remove(link);
    };
    // Opens the layout, held by this user's other run, whose channel takes the call and never
    // answers.
    const auto openWithSilentHolder = [&](const QString& layout) {
        const TRuntimeFolder runtime(Dir.file("laufzeit"));
        QLocalServer silent;
        EXPECT_TRUE(silent.listen(InstanceChannelPath(holder.Pid())));
        WriteLock(layout, holder.Pid(), QSysInfo::machineHostName(), GetLoginUserName());
        File.ShowOtherWindow = [](const TLockOwner& owner, const QString& path) {
            return AskOtherRunToShow(owner.Pid, path, 100);
        };
        const bool opened = File.OpenLayoutFile(layout);
        ConnectLayoutFileToProgram(File);
        return opened;
    };
    const TRow rows[] = {
        { "opened while another living run holds it, cancelled",
            [&](const QString& layout) {
                WriteLock(layout, holder.Pid());
                EXPECT_FALSE(File.OpenLayoutFile(layout));
                EXPECT_EQ(Fields.GetCount(), 0) << "nothing was read";
            },
            { { 3, false } }, { "DlgLayoutOpen" }, "ist bereits geöffnet von bea auf ", true },
        { "opened read-only while another run holds it: saving asks a new name",
            [&](const QString& layout) {
                WriteLock(layout, holder.Pid());
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                EXPECT_TRUE(File.ReadOnly);
                AddArea(300);
                TScriptedChooser chooser; // cancels
                EXPECT_FALSE(File.SaveLayout(false));
                EXPECT_EQ(chooser.Choices.size(), 1);
                EXPECT_TRUE(ReadAll(LayoutLockPath(layout))
                                .contains(QByteArray("," + QByteArray::number(holder.Pid()) + ";")))
                    << "the other's lock stays";
            },
            { { 2, false } }, { "DlgLayoutOpen" }, "schreibgeschützt", true },
        { "the other window asked for, held on another host: said so, then read-only",
            [&](const QString& layout) {
                WriteLock(layout, 1, QStringLiteral("anderer-rechner"));
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                EXPECT_TRUE(File.ReadOnly);
                EXPECT_FALSE(File.OtherWindowShown);
                EXPECT_TRUE(Messages.Shown.value(1).Text.endsWith(
                    "geöffnet ist, kann nicht gezeigt werden:\nSie ist auf einem anderen Rechner "
                    "(anderer-rechner) geöffnet."))
                    << qPrintable(Messages.Shown.value(1).Text);
            },
            { { 1, false }, { mrOk, false }, { mrYes, false } },
            { "DlgLayoutOpen", "MsgOtherWindowUnreachable", "DlgLayoutOpenReadOnly" },
            "Soll das Fenster gezeigt werden, in dem sie geöffnet ist,", true },
        { "the other window asked for, its run does not answer: named, then cancelled",
            [&](const QString& layout) {
                EXPECT_FALSE(openWithSilentHolder(layout));
                EXPECT_EQ(Fields.GetCount(), 0) << "nothing was read";
                const QString question = Messages.Shown.value(1).Text;
                EXPECT_TRUE(question.contains("wurde geöffnet von " + GetLoginUserName() + " auf "))
                    << qPrintable(question);
                EXPECT_TRUE(question.contains("Das andere Programm antwortet nicht."))
                    << qPrintable(question);
            },
            { { 1, false }, { 3, false } }, { "DlgLayoutOpen", "DlgLayoutOpenAnyway" },
            "ist bereits geöffnet", true },
        { "the other window asked for, its run does not answer: opened anyway, the lock taken over",
            [&](const QString& layout) {
                ASSERT_TRUE(openWithSilentHolder(layout));
                EXPECT_FALSE(File.ReadOnly);
                EXPECT_TRUE(ReadAll(LayoutLockPath(layout))
                                .endsWith(QByteArray(QByteArray::number(::getpid()) + ";\n")));
            },
            { { 1, false }, { 1, false } }, { "DlgLayoutOpen", "DlgLayoutOpenAnyway" },
            "ist bereits geöffnet", true },
        { "a symbolic link to a held layout",
            [&](const QString& layout) {
                WriteLock(layout, holder.Pid());
                EXPECT_FALSE(File.OpenLayoutFile(linkTo(layout, true)));
                EXPECT_EQ(Fields.GetCount(), 0) << "nothing was read";
            },
            { { 3, false } }, { "DlgLayoutOpen" }, heldText, true },
        { "a hard link to a held layout",
            [&](const QString& layout) {
                // The holder took the layout under its first name.
                TLayoutLock lock;
                ASSERT_TRUE(lock.Take(layout));
                WriteLock(layout, holder.Pid());
                EXPECT_FALSE(File.OpenLayoutFile(linkTo(layout, false)));
                EXPECT_EQ(Fields.GetCount(), 0) << "nothing was read";
            },
            { { 3, false } }, { "DlgLayoutOpen" }, heldText, true },
        { "saved through a symbolic link", [&](const QString& layout) { saveThrough(layout, true); }, {}, {},
            QString(), false },
        { "saved through a hard link", [&](const QString& layout) { saveThrough(layout, false); }, {}, {},
            QString(), false },
        { "a save into a file of several names broken off: the next opening finishes it",
            [&](const QString& layout) {
                const QString link = linkTo(layout, false);
                // The whole new version was kept beside the file; the file itself is cut.
                const QByteArray whole = ReadAll(SavedLayout(QStringLiteral("Neu.gal"), 3));
                WriteAll(layout.chopped(4) + ".~galwhole", whole);
                WriteAll(layout, whole.left(whole.size() / 2));
                WriteLock(layout, DeadPid()); // the run that was killed while copying
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                EXPECT_EQ(Fields.GetCount(), 3);
                EXPECT_EQ(ReadAll(link), whole) << "the other name has the new bytes as well";
                EXPECT_TRUE(OneFile(link, layout));
                EXPECT_FALSE(QFile::exists(layout.chopped(4) + ".~galwhole"));
                File.ReplaceDocument([] { return true; });
                QFile::remove(link);
            },
            {}, {}, QString(), false },
        { "a lock naming a living process that is not the program: opened without a question",
            [&](const QString& layout) {
                const TOtherProgram other;
                WriteLock(layout, other.Pid());
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                EXPECT_FALSE(File.ReadOnly);
                EXPECT_TRUE(ReadAll(LayoutLockPath(layout))
                                .endsWith(QByteArray(QByteArray::number(::getpid()) + ";\n")));
            },
            {}, {}, QString(), true },
        { "a lock older than the run of its process id: opened without a question",
            [&](const QString& layout) {
                // The id of the run that wrote it went to a later run of this program.
                WriteLock(layout, holder.Pid());
                Backdate(LayoutLockPath(layout), 30);
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                EXPECT_FALSE(File.ReadOnly);
            },
            {}, {}, QString(), true },
        { "saved as over a file another run holds",
            [&](const QString& layout) {
                WriteLock(layout, holder.Pid());
                AddArea(300);
                TScriptedChooser chooser;
                chooser.Answers = { layout };
                EXPECT_FALSE(File.SaveLayout(true));
            },
            {}, { "MsgLayoutLocked" }, "wird nicht überschrieben", true },
        { "a stale lock of a run that is gone is taken over",
            [&](const QString& layout) {
                WriteLock(layout, DeadPid());
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                EXPECT_FALSE(File.ReadOnly);
                EXPECT_TRUE(ReadAll(LayoutLockPath(layout))
                                .endsWith(QByteArray(QByteArray::number(::getpid()) + ";\n")));
                File.ReplaceDocument([] { return true; });
                EXPECT_FALSE(QFile::exists(LayoutLockPath(layout))) << "closing removes the lock";
            },
            {}, {}, QString(), true },
        { "saved after another program changed the file: not overwritten",
            [&](const QString& layout) {
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                otherBytes = ReadAll(layout) + QByteArray(100, 'x');
                WriteAll(layout, otherBytes);
                AddArea(300);
                EXPECT_FALSE(File.SaveLayout(false));
                EXPECT_EQ(ReadAll(layout), otherBytes);
                otherBytes.clear();
            },
            { { mrNo, false } }, { "DlgLayoutChanged" }, "außerhalb dieses Fensters verändert", false },
        { "saved after another program replaced the file with one of the same size and time",
            [&](const QString& layout) {
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                const QDateTime time = QFileInfo(layout).lastModified();
                otherBytes = ReadAll(layout);
                otherBytes[otherBytes.size() / 2] = char(otherBytes[otherBytes.size() / 2] ^ 0x20);
                WriteAll(layout, otherBytes);
                {
                    QFile file(layout);
                    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
                }
                ASSERT_EQ(QFileInfo(layout).lastModified(), time);
                AddArea(300);
                EXPECT_FALSE(File.SaveLayout(false));
                EXPECT_EQ(ReadAll(layout), otherBytes);
                otherBytes.clear();
            },
            { { mrNo, false } }, { "DlgLayoutChanged" }, "außerhalb dieses Fensters verändert", false },
        { "saved after another program changed the file: overwritten when the user says so",
            [&](const QString& layout) {
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                WriteAll(layout, ReadAll(layout) + QByteArray(100, 'x'));
                AddArea(300);
                EXPECT_TRUE(File.SaveLayout(false));
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                EXPECT_EQ(Fields.GetCount(), 3);
            },
            { { mrYes, false } }, { "DlgLayoutChanged" }, "Sollen diese Änderungen überschrieben werden?",
            false },
        { "the temporary files of an interrupted save go at the next opening",
            [&](const QString& layout) {
                const QString base = layout.left(layout.size() - 4);
                WriteAll(base + ".~gal", QByteArray(1000, 'a'));
                WriteAll(base + ".~gabak", QByteArray(1000, 'b'));
                WriteLock(layout, DeadPid()); // the run that was killed while saving
                ASSERT_TRUE(File.OpenLayoutFile(layout));
                EXPECT_FALSE(QFile::exists(base + ".~gal"));
                EXPECT_FALSE(QFile::exists(base + ".~gabak"));
            },
            {}, {}, QString(), true },
        { "a folder given as the layout",
            [&](const QString&) {
                QDir().mkpath(Dir.file("Ordner.gal"));
                EXPECT_FALSE(File.OpenLayoutFile(Dir.file("Ordner.gal")));
            },
            {}, { "MsgOpenError" },
            "Ordner.gal\"\nkann nicht geöffnet werden:\nAn dieser Stelle liegt ein Ordner", true },
        { "a missing file", [&](const QString&) { EXPECT_FALSE(File.OpenLayoutFile(Dir.file("fehlt.gal"))); },
            {}, { "MsgOpenError" },
            "fehlt.gal\"\nkann nicht geöffnet werden:\nDer Ordner oder die Datei existiert nicht.", true },
        { "a PDF given as the layout",
            [&](const QString&) {
                WriteAll(pdf, "%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n");
                EXPECT_FALSE(File.OpenLayoutFile(pdf));
            },
            {}, { "MsgReadError" }, "Beim Lesen der Layout-Datei trat ein Fehler auf.", true },
        { "a text file given as the layout",
            [&](const QString&) {
                WriteAll(text, "Einkaufen: Brot, Milch\n");
                EXPECT_FALSE(File.OpenLayoutFile(text));
            },
            {}, { "MsgReadError" }, "Beim Lesen der Layout-Datei trat ein Fehler auf.", true },
        { "an empty file given as the layout",
            [&](const QString&) {
                WriteAll(Dir.file("leer.gal"), QByteArray());
                EXPECT_FALSE(File.OpenLayoutFile(Dir.file("leer.gal")));
            },
            {}, { "MsgReadError" }, "Vermutlich ist die Datei beschädigt.", true },
        { "a layout cut after its marker",
            [&](const QString& layout) {
                const QString cut = Dir.file("abgeschnitten.gal");
                const QByteArray whole = ReadAll(layout);
                ASSERT_EQ(whole.mid(2, 11), "@@GAT-GAL@@");
                WriteAll(cut, whole.left(13)); // the marker and nothing more
                EXPECT_FALSE(File.OpenLayoutFile(cut));
            },
            {}, { "MsgReadError" }, "Vermutlich ist die Datei beschädigt.", true },
        { "saved after the layout's folder was removed: no old file is promised",
            [&](const QString& layout) {
                const QString folder = Dir.file("weg");
                QDir().mkpath(folder);
                const QString inFolder = folder + "/Karte.gal";
                ASSERT_TRUE(QFile::copy(layout, inFolder));
                ASSERT_TRUE(File.OpenLayoutFile(inFolder));
                ASSERT_TRUE(QDir(folder).removeRecursively());
                AddArea(300);
                EXPECT_FALSE(File.SaveLayout(false));
                EXPECT_FALSE(Messages.Shown.value(0).Text.contains("bleibt unverändert"))
                    << qPrintable(Messages.Shown.value(0).Text);
                EXPECT_TRUE(IsLayoutModified()) << "the changes are still only in the window";
            },
            {}, { "MsgSaveErrorNoFile" }, "Ihre Änderungen sind noch nicht gespeichert.", true },
    };
    int n = 0;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString layout = SavedLayout(QStringLiteral("Karte%1.gal").arg(++n), 2);
        const QByteArray before = ReadAll(layout);
        Messages.Shown.clear();
        Messages.Script = row.Answers;
        row.Act(layout);
        EXPECT_EQ(Messages.Names(), row.Messages);
        if (!row.Fragment.isEmpty()) {
            EXPECT_TRUE(Messages.Shown.value(0).Text.contains(row.Fragment))
                << qPrintable(Messages.Shown.value(0).Text);
        }
        if (row.BytesAsBefore) {
            EXPECT_EQ(ReadAll(layout), before);
        }
        File.ReplaceDocument([] { return true; });
        MarkLayoutSaved();
        QFile::remove(LayoutLockPath(layout));
    }
}

// SIGTERM (and SIGHUP) at logout: the unsaved document goes into the recovery copy through the
// event loop, and the next start restores it as that layout, marked changed, its file untouched.
TEST_F(FileSafetyTest, AnEndFromOutsideLeavesARecoveryCopyThatTheNextStartRestores)
{
    const QString layout = SavedLayout(QStringLiteral("Gruss.gal"), 1);
    const QByteArray before = ReadAll(layout);
    ASSERT_TRUE(File.OpenLayoutFile(layout));
    AddArea(200);
    AddArea(400);
    QByteArray unsaved;
    {
        QBuffer buffer(&unsaved);
        buffer.open(QIODevice::WriteOnly);
        WriteLayout(Doc, buffer);
    }
    DiscardRecoveryCopies();

    int ended = 0;
    auto owner = std::make_unique<QObject>();
    WatchEndSignals(owner.get(), [&] {
        ++ended;
        SaveRecoveryCopy(File.CurrentBasePath, false,
            [&](const QString& path, QString* cause) { return File.WriteCopy(path, cause); });
    });
    for (const int signal : { SIGTERM, SIGHUP }) {
        const int before = ended;
        ::raise(signal);
        for (int turn = 0; turn < 100000 && ended == before; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(ended, before + 1) << "the signal reached the event loop";
    }
    owner.reset();
    struct sigaction now = {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "without its window a SIGTERM ends the process again";
    const QList<TRecoveryCopy> copies = FindRecoveryCopies();
    ASSERT_EQ(copies.size(), 1) << "one copy for the run, written at each signal";
    EXPECT_EQ(ReadAll(copies[0].CopyPath), unsaved) << "the copy is the document as it stood";
    EXPECT_EQ(ReadAll(layout), before) << "the layout itself is not written";

    // The next start.
    File.ReplaceDocument([] { return true; });
    MarkLayoutSaved();
    EXPECT_EQ(copies[0].Origin, Dir.file("Gruss"));
    ASSERT_TRUE(File.RestoreCopy(copies[0].CopyPath, copies[0].Origin));
    EXPECT_EQ(Fields.GetCount(), 3);
    EXPECT_EQ(File.CurrentBasePath, Dir.file("Gruss"));
    EXPECT_TRUE(IsLayoutModified());
    EXPECT_FALSE(File.ChangedOnDisk()) << "the layout on disk is the one the changes were made to";
    EXPECT_TRUE(File.SaveLayout(false));
    DiscardRecoveryCopies();
    ASSERT_TRUE(File.OpenLayoutFile(layout));
    EXPECT_EQ(Fields.GetCount(), 3);
    EXPECT_TRUE(Messages.Shown.isEmpty());
}

// A data source away when the layout opens (a share, a stick): its block is written back as it
// was, and the layout finds the source again once it is back.
TEST_F(FileSafetyTest, TheMergeBlockOfASourceThatIsAwayIsKept)
{
    TSeriendruckInfo& info = Sheet.Merge();
    const QString source = Dir.file("stick/adressen.txt");
    QDir().mkpath(Dir.file("stick"));
    const QByteArray lines = "Name\tOrt\r\nAnna\tBonn\r\nBernd\tKiel\r\nCarla\tUlm\r\nDirk\tHof\r\n";
    WriteAll(source, lines);
    info.SourceKind = skTextFile;
    info.SourceFile = source;
    info.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
    info.RecipientText = QStringLiteral("<Name>\n<Ort>");
    ASSERT_TRUE(info.ReloadDataSource());
    const int records = info.GetRecordCount();
    ASSERT_GE(records, 4);
    const QByteArray block = info.StoredBlock();
    TScriptedChooser chooser;
    chooser.Answers = { Dir.file("Einladung.gal") };
    ASSERT_TRUE(File.SaveLayout(true));
    const QString layout = Dir.file("Einladung.gal");
    ASSERT_TRUE(ReadAll(layout).contains(block));

    QFile::rename(Dir.file("stick"), Dir.file("stick-weg"));
    ASSERT_TRUE(File.OpenLayoutFile(layout));
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgDQNotFound") });
    EXPECT_EQ(info.GetRecordCount(), 0);
    AddArea(300);
    ASSERT_TRUE(File.SaveLayout(false));
    EXPECT_TRUE(ReadAll(layout).contains(block)) << "the block is written back unchanged";

    QFile::rename(Dir.file("stick-weg"), Dir.file("stick"));
    Messages.Shown.clear();
    ASSERT_TRUE(File.OpenLayoutFile(layout));
    EXPECT_TRUE(Messages.Shown.isEmpty());
    EXPECT_EQ(info.GetRecordCount(), records);
    EXPECT_EQ(info.GetFieldNames(), (QStringList { "Name", "Ort" }));
    EXPECT_EQ(info.RecipientText, QStringLiteral("<Name>\n<Ort>"));

    info.CloseDataSource();
    EXPECT_EQ(info.StoredBlock(), QByteArray("\x02\x00", 2)) << "a source closed by the user is gone";
}

// The block of a missing source goes back byte for byte, also where reading it adjusted it: an
// own data file outside the data folders reads as a text file, a Windows path with slashes.
TEST_F(FileSafetyTest, TheMergeBlockOfAMissingSourceIsWrittenBackByteForByte)
{
    TSeriendruckInfo& info = Sheet.Merge();
    info.SourceKind = skOwnFile;
    info.SourceFile = QStringLiteral("X:\\Seriendruck\\Daten\\adressen.txt");
    info.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
    info.Conditions[0] = { 1, fcGleich, QStringLiteral("Köln"), fvUnd };
    const QByteArray block = info.StoredBlock();
    ASSERT_EQ(block.at(1), char(skOwnFile));
    TScriptedChooser chooser;
    chooser.Answers = { Dir.file("Fern.gal") };
    ASSERT_TRUE(File.SaveLayout(true));
    const QString layout = Dir.file("Fern.gal");
    ASSERT_TRUE(ReadAll(layout).contains(block));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Messages.Shown.clear();
        ASSERT_TRUE(File.OpenLayoutFile(layout));
        EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgDQNotFound") });
        AddArea(100 * round);
        ASSERT_TRUE(File.SaveLayout(false));
        EXPECT_TRUE(ReadAll(layout).contains(block)) << "the block as it was read";
    }
}

namespace {

// A record written by the program's writer, read back in the current form by `read`.
template <typename Record, typename Read> double ReadBackInCurrentForm(const Record& written, Read read)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TWriter writer(&buffer);
        written.WriteToWriter(writer);
    }
    buffer.seek(0);
    TReader reader(&buffer, TDocVersion { 17, 27 });
    return read(reader);
}

} // namespace

// A value the program writes reads back as written, at the edges of what it can hold: a bound
// of the current form that cut one of them would change a layout at its second opening. The
// outline of outlined letters of the old form is 0.1 (the current form's limit was 1); the
// threads' turn is 0 to 360 degrees in the dialog (a full turn read back as 0).
TEST(FileSafety, StoredValuesReadBackAsWritten)
{
    struct {
        const char* Record;
        std::vector<double> Values;
        std::function<double(double)> ReadBack;
    } rows[] = {
        { "outline width of letters", { 0.1, 1.0, 2.5, 60.0 },
            [](double value) {
                TSchriftInfo written;
                written.OutlineKind = tolSingle;
                written.OutlineWidth = float(value);
                return ReadBackInCurrentForm(written, [](TReader& reader) {
                    TSchriftInfo read;
                    read.ReadFromReader(reader);
                    return double(read.OutlineWidth);
                });
            } },
        { "turn of the threads pattern", { 0, 359, 360 },
            [](double value) {
                TPatternThreads written;
                written.Angle = value;
                return ReadBackInCurrentForm(written, [](TReader& reader) {
                    const TPatternPtr read = ReadPatternFromReader(reader);
                    return dynamic_cast<const TPatternThreads&>(*read).Angle;
                });
            } },
    };
    for (const auto& row : rows) {
        for (const double value : row.Values) {
            SCOPED_TRACE(testing::Message() << row.Record << " " << value);
            EXPECT_FLOAT_EQ(float(row.ReadBack(value)), float(value));
        }
    }
}

// A damaged options file is told with its path and never replaced by defaults unasked.
TEST(FileSafety, AnOptionsFileThatCannotBeReadIsToldAndKept)
{
    testsupport::TempDir dir;
    const QString large = dir.file("groß.opt");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Main]\nLayoutPath=/x\n");
        ASSERT_TRUE(file.resize(qint64(65) * 1024 * 1024)); // sparse: cheap
    }
    const QString locked = dir.file("gesperrt.opt");
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Main]\nLayoutPath=/x\n");
    }
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const bool root = ::geteuid() == 0;
    struct {
        QString Path;
        const char* Problem;
    } rows[] = {
        { large, "größer als 64 MB" },
        { locked, "Keine Berechtigung: Sie dürfen diese Datei nicht lesen." },
    };
    for (const auto& row : rows) {
        if (root && row.Path == locked)
            continue; // root reads every file
        SCOPED_TRACE(qPrintable(row.Path));
        const QByteArray before = ReadAll(row.Path);
        const qint64 size = QFileInfo(row.Path).size();
        TMemIniFile ini(row.Path);
        EXPECT_TRUE(ini.LoadProblem().contains(QString::fromUtf8(row.Problem)))
            << qPrintable(ini.LoadProblem());
        EXPECT_TRUE(ini.ReadSections().isEmpty()) << "the defaults";
        EXPECT_EQ(QFileInfo(row.Path).size(), size);
        EXPECT_EQ(ReadAll(row.Path), before);
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Under a memory limit a sound layout that does not fit is called too big for the memory, never
// damaged.
TEST_F(FileSafetyTest, TooLittleMemoryIsToldAsSuch)
{
    const qint64 oldThreshold = SpillThreshold();
    SetSpillThreshold(qint64(1) << 40); // the picture stays in memory
    const QString picture = Dir.file("gross.bmp");
    ASSERT_TRUE(SaveNoisePicture(picture, 4000, 4000, 12345)); // 48 MB
    Fields.Clear();
    auto field = std::make_unique<TFeldBild>(Sheet.GetBereich1(), nullptr, REAL(100), REAL(80), picture);
    Fields.Add(std::move(field));
    TScriptedChooser chooser;
    chooser.Answers = { Dir.file("Gross.gal") };
    ASSERT_TRUE(File.SaveLayout(true));
    File.ReplaceDocument([] { return true; });
    const QString layout = Dir.file("Gross.gal");
    ASSERT_GT(QFileInfo(layout).size(), qint64(40) << 20) << "the picture is in the layout";
    const QByteArray before = ReadAll(layout);

    // The limit holds while the layout is read: a little more than the process holds now, so
    // the layout's picture does not fit. A process that has run other tests keeps freed blocks
    // large enough for the picture inside what it holds, so the reading runs in a fresh process
    // (gtest starts this test anew for it). The pool's threads are made before, as the program
    // makes them at its start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A sanitizer's allocator ends the process where malloc answers null; the reading process
    // (this program started anew, with this environment) is to meet the null as the program does.
    const char* const sanitizerOptions = testsupport::AddressSanitized() ? "ASAN_OPTIONS" : "TSAN_OPTIONS";
    const QByteArray savedOptions = qgetenv(sanitizerOptions);
    if (testsupport::Sanitized())
        qputenv(sanitizerOptions, savedOptions + ":allocator_may_return_null=1");
    EXPECT_EXIT(
        {
            KeepPoolThreadsReady();
            QFile statm(QStringLiteral("/proc/self/statm"));
            const bool read = statm.open(QIODevice::ReadOnly);
            const qint64 pages = read ? statm.readAll().split(' ').value(0).toLongLong() : 0;
            statm.close();
            rlimit saved {};
            ::getrlimit(RLIMIT_AS, &saved);
            rlimit limit = saved;
            limit.rlim_cur = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + 6 * 1024 * 1024);
            const bool limited = pages > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
            const bool opened = File.OpenLayoutFile(layout);
            ::setrlimit(RLIMIT_AS, &saved);
            QString text = (opened ? QStringLiteral("geöffnet|") : QStringLiteral("nicht geöffnet|"))
                + Messages.Names().join(u',');
            if (!Messages.Shown.isEmpty())
                text += u'|' + Messages.Shown[0].Text;
            const bool told = limited
                && text.startsWith(QStringLiteral("nicht geöffnet|MsgOutOfMemory|Nicht genug Arbeitsspeicher"))
                && text.contains(QStringLiteral("\"Gross\"")) && !text.contains(QStringLiteral("beschädigt"));
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
            std::fflush(stderr);
            std::_Exit(told ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    if (testsupport::Sanitized())
        qputenv(sanitizerOptions, savedOptions);
    SetSpillThreshold(oldThreshold);
    EXPECT_EQ(ReadAll(layout), before);
}

// What the command line names before any window: an unknown option gives the usage line and
// status 2, with a display or without one.
TEST(FileSafety, AnUnknownOptionGivesTheUsageLineWithOrWithoutADisplay)
{
    for (const bool display : { true, false }) {
        SCOPED_TRACE(display ? "offscreen" : "no display");
        QString errors;
        const QStringList unset
            = display ? QStringList {} : QStringList { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" };
        EXPECT_EQ(RunProgram({ QStringLiteral("--gibtsnicht") }, unset, errors), 2);
        EXPECT_TRUE(errors.contains(QStringLiteral("unbekannte Option „--gibtsnicht“")))
            << qPrintable(errors);
        EXPECT_TRUE(errors.contains(UsageLine()));
    }
    // Qt's own options are no unknown ones.
    EXPECT_EQ(WithoutQtOptions({ "-platform", "offscreen", "-style=fusion", "karte.gal", "-reverse" }),
        QStringList { "karte.gal" });
}

// The pool folders of runs that are gone are removed at start; a living run's stays.
TEST(FileSafety, PoolFoldersOfRunsThatAreGoneAreRemoved)
{
    const QString living = PicturePoolTempFolder();
    ASSERT_FALSE(living.isEmpty());
    const QString parent
        = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' + MakerFolderName;
    const QString gone = parent + QStringLiteral("GAT-Bilder-weg123");
    QDir().mkpath(gone);
    WriteAll(gone + "/bild.bin", QByteArray(1000, 'p'));
    // Made an hour ago: a folder made a moment ago may belong to a run just starting.
    timeval old[2] = {};
    old[0].tv_sec = old[1].tv_sec = ::time(nullptr) - 3600;
    ASSERT_EQ(::utimes(QFile::encodeName(gone).constData(), old), 0);
    RemoveAbandonedPoolFolders();
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(living));
}

namespace {

// A session manager's logout request as the main window sees it.
struct TLogoutDouble : TLogoutRequest {
    bool Interaction = true;
    bool Asked = false;
    bool Released = false;
    bool Cancelled = false;
    bool AllowsInteraction() override
    {
        Asked = true;
        return Interaction;
    }
    void Release() override { Released = true; }
    void Cancel() override { Cancelled = true; }
};

} // namespace

// At logout the main window asks its unsaved-changes question through the session manager;
// "Abbrechen" cancels the logout and keeps the changes, and without a question possible the
// changes go into the recovery copy.
TEST(FileSafety, TheLogoutAsksAboutUnsavedChangesAndAbbrechenCancelsIt)
{
    testsupport::TempDir dir;
    TMessageRecorder messages;
    doctest::InstallFakePrinter();
    TFrmMain frm;
    frm.Terminate = [&frm] { frm.Terminated = true; };
    TScriptedChooser chooser;
    DiscardRecoveryCopies();
    struct {
        const char* Name;
        bool Modified;
        bool Interaction;
        QList<TMessageAnswer> Answers;
        QStringList Messages;
        bool Cancelled;
        bool Saved; // the layout file written
        bool Recovery; // the recovery copy written
    } rows[] = {
        { "nothing unsaved", false, true, {}, {}, false, false, false },
        { "Abbrechen", true, true, { { mrCancel, false } }, { "DlgAenderungen" }, true, false, false },
        { "Nein", true, true, { { mrNo, false } }, { "DlgAenderungen" }, false, false, false },
        { "Ja (saved outside the Layouts folder)", true, true, { { mrYes, false }, { mrYes, false } },
            { "DlgAenderungen", "DlgNotLayoutPath" }, false, true, false },
        { "no question possible", true, false, {}, {}, false, false, true },
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString layout = dir.file(QStringLiteral("Abmelden%1.gal").arg(++n));
        chooser.Answers = { layout };
        if (row.Modified)
            MarkLayoutChanged();
        else
            MarkLayoutSaved();
        messages.Shown.clear();
        messages.Script = row.Answers;
        TLogoutDouble request;
        request.Interaction = row.Interaction;
        frm.CommitDataAtLogout(request);
        EXPECT_EQ(messages.Names(), row.Messages);
        if (!messages.Shown.isEmpty()) {
            EXPECT_TRUE(messages.Shown[0].Text.contains(QStringLiteral("Möchten Sie die Änderungen in")))
                << qPrintable(messages.Shown[0].Text);
        }
        EXPECT_EQ(request.Cancelled, row.Cancelled);
        EXPECT_EQ(request.Released, !row.Messages.isEmpty()) << "the logout waits only while asking";
        EXPECT_EQ(QFile::exists(layout), row.Saved);
        EXPECT_EQ(FindRecoveryCopies().size(), row.Recovery ? 1 : 0);
        EXPECT_EQ(IsLayoutModified(), row.Modified && !row.Saved);
        DiscardRecoveryCopies();
        frm.Terminated = false;
        if (row.Recovery)
            ClearQuitMark();
    }
    MarkLayoutSaved();
}
