// SIGTERM at any moment of the start ends the real program, started as a child with a home of
// its own, and leaves nothing of the run behind: no temporary picture folder, no layout lock, no
// options file written over. Runs ended together with unsaved work (as at logout) leave a copy
// each, which the next start offers. Every wait here waits for the child's own progress or its
// end, never for a time.
#include "app/frm_main.h"
#include "app/optionen.h"
#include "base/data_folders.h"
#include "base/program_state.h"
#include "document/document.h"
#include "document/feld_bild.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "pictures/mem_bilder.h"
#include "services/layout_format.h"
#include "tests/app/app_test_support.h"
#include "tests/app/program_child.h"
#include "tests/app/recovery_copies.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"


#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A namespace of its own: the test files are compiled together.
namespace endsignaltest {

using namespace programchild;

TEST(EndSignal, ATermAtAnyMomentOfTheStartEndsTheRunAndLeavesNothingBehind)
{
    const QByteArray layout
        = testsupport::ReadFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/install/karte.gal"));
    ASSERT_FALSE(layout.isEmpty());
    // An options file the program cannot read (too large): it tells so in a message while the
    // main window is being made, before the main loop runs.
    const QByteArray unreadable = "(65 MB)";
    struct TMoment {
        const char* Name;
        QStringList Arguments;
        QByteArray Options;
        std::function<bool(const TRun&)> Reached;
        bool MayEndBeforeCatching = false; // ended by the signal itself, nothing made yet
    };
    const std::vector<TMoment> moments {
        { "right after exec", {}, {}, [](const TRun&) { return true; }, true },
        { "the picture folder made, the main window not yet there", {}, {},
            [](const TRun& run) { return !PoolFolders(run).isEmpty(); } },
        { "in the options file's message, before the main loop", {}, unreadable,
            [](const TRun& run) { return !PoolFolders(run).isEmpty() && WaitsForEvents(run.Child); } },
        { "in the start dialog of the main loop", {}, "",
            [](const TRun& run) { return !PoolFolders(run).isEmpty() && WaitsForEvents(run.Child); } },
        { "a layout open, in the main loop", { QStringLiteral("-Debug"), QStringLiteral("karte.gal") },
            "NewFunc=3\n[Update]\nIntervall=4\n",
            [](const TRun& run) {
                return DebugLogSays(run, "Layout geöffnet") && WaitsForEvents(run.Child);
            } },
    };
    for (const TMoment& moment : moments) {
        SCOPED_TRACE(moment.Name);
        TRun run;
        MakeFolders(run);
        testsupport::WriteFile(run.Layouts() + QStringLiteral("karte.gal"), layout);
        if (moment.Options == unreadable) {
            testsupport::WriteFile(run.OptionsFile(), "[Main]\n");
            ASSERT_TRUE(QFile::resize(run.OptionsFile(), 65 * 1024 * 1024)); // sparse
        } else {
            WriteOptions(run, moment.Options);
        }
        const QFileInfo options(run.OptionsFile());

        run.Child = Start(run, moment.Arguments);
        ASSERT_GT(run.Child, 0);
        EXPECT_TRUE(WaitUntil(run.Child, [&] { return moment.Reached(run); })) << "ended before the moment";
        ::kill(run.Child, SIGTERM);
        int status = 0;
        ASSERT_EQ(::waitpid(run.Child, &status, 0), run.Child);
        const bool endedByItself = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool endedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
        EXPECT_TRUE(endedByItself || (moment.MayEndBeforeCatching && endedBySignal)) << "status " << status;
        EXPECT_EQ(PoolFolders(run), QStringList()) << "temporary picture folder left behind";
        EXPECT_FALSE(QFile::exists(run.Layouts() + QStringLiteral(".~lock.karte.gal#")))
            << "layout lock left behind";
        EXPECT_EQ(testsupport::ReadFile(run.Layouts() + QStringLiteral("karte.gal")), layout);
        if (moment.Options == unreadable) {
            const QFileInfo now(run.OptionsFile());
            EXPECT_TRUE(now.size() == options.size() && now.lastModified() == options.lastModified())
                << "the unread options file was written over";
        }
    }
}

namespace {

const QByteArray ChildOptions = "NewFunc=3\n[Update]\nIntervall=4\n";

// The hand that works a child run as a person would (tests/app/test_hand/): commands through a
// pipe, each waited for until the child says it returned, or until the child ended.
class THand {
public:
    THand()
    {
        const QByteArray pipe = QFile::encodeName(m_dir.file(QStringLiteral("in")));
        if (::mkfifo(pipe.constData(), 0600) == 0)
            m_pipe = ::open(pipe.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~THand() { ::close(m_pipe); }
    THand(const THand&) = delete;
    THand& operator=(const THand&) = delete;

    QByteArrayList Environment() const
    {
        return { QByteArrayLiteral("QT_PLUGIN_PATH=" GAT_TEST_HAND_PLUGINS),
            "QT_QPA_GENERIC_PLUGINS=gathand:" + QFile::encodeName(m_dir.path()) };
    }
    void Send(const QByteArray& command)
    {
        const QByteArray line = command + '\n';
        EXPECT_EQ(::write(m_pipe, line.constData(), size_t(line.size())), line.size());
        ++m_sent;
    }
    bool Do(pid_t child, const QByteArray& command)
    {
        Send(command);
        return WaitUntil(child, [&] {
            return testsupport::ReadFile(m_dir.file(QStringLiteral("out"))).count("done ") >= m_sent;
        });
    }
    // The title of the modal window the child shows once it shows one; empty when it ended.
    QString ModalTitle(pid_t child)
    {
        for (;;) {
            if (!Do(child, "modal"))
                return QString();
            const QString said = QString::fromUtf8(testsupport::ReadFile(m_dir.file(QStringLiteral("out")))).trimmed();
            const QString title = said.mid(said.lastIndexOf(u'\n') + 1).section(u' ', 2);
            if (title != u'-')
                return title;
        }
    }

private:
    TempDir m_dir;
    int m_pipe = -1;
    int m_sent = 0;
};

QString RecoveryFolderOf(const TRun& run)
{
    return run.Dir.file(QStringLiteral("share/R+M Oskavel/Wiederherstellung/"));
}

// The copies and notes in the run's recovery folder, and the single copy of older runs.
QStringList RecoveryFiles(const TRun& run, const QString& pattern)
{
    QStringList found;
    const QDir folder(RecoveryFolderOf(run));
    for (const QString& name : folder.entryList({ pattern }, QDir::Files, QDir::Name))
        found << folder.filePath(name);
    const QString single = run.Dir.file(QStringLiteral("share/R+M Oskavel/Wiederherstellung.gal"));
    if (pattern.endsWith(QLatin1String(".gal")) && QFile::exists(single))
        found << single;
    return found;
}

// The value of a note's line, read as the note stands (percent-encoded UTF-8).
QString NoteValue(const QString& note, const QByteArray& key)
{
    for (const QByteArray& line : testsupport::ReadFile(note).split('\n'))
        if (line.startsWith(QByteArray(key + '=')))
            return QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(key.size() + 1)));
    return QString();
}

// The number of fields of a layout file, or -1 when it cannot be read whole.
int FieldsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    TDocument document;
    const int count = ReadLayout(file, document).Code == 0 ? document.Fields().GetCount() : -1;
    document.Fields().Clear();
    MemBilder().Clear();
    return count;
}

bool Ended(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A run with `layout` open and the hand on it, once its main loop waits.
pid_t StartWith(const TRun& run, THand& hand, const QString& layout)
{
    const pid_t child = Start(run, { QStringLiteral("-Debug"), layout }, hand.Environment());
    EXPECT_TRUE(WaitUntil(child, [&] {
        return DebugLogSays(run, "Layout geöffnet: " + run.Layouts().toUtf8() + layout.toUtf8())
            && WaitsForEvents(child);
    })) << qPrintable(layout);
    return child;
}

// An unsaved change as a person makes it: the first field selected and deleted by keys.
bool DeleteFirstField(pid_t child, THand& hand)
{
    return hand.Do(child, "key Ctrl+Tab") && hand.Do(child, "key Del");
}

// The children a case started: those still there when it ends early are killed.
struct TChildren {
    std::vector<pid_t> Started;
    pid_t operator<<(pid_t child)
    {
        Started.push_back(child);
        return child;
    }
    ~TChildren()
    {
        for (const pid_t child : Started) {
            if (Alive(child)) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
        }
    }
};

// The next start with the hand.
pid_t StartAgain(const TRun& run, THand& hand)
{
    return Start(run, { QStringLiteral("-Debug") }, hand.Environment());
}

} // namespace

// Two runs of one user, each with unsaved changes, ended by one SIGTERM each (as at logout):
// each leaves a whole copy of its own, the next start offers them all, a read-only window's
// copy comes back read-only, and a copy goes only once its document was saved or given up.
TEST(EndSignal, RunsEndedTogetherLeaveACopyEachThatTheNextStartOffers)
{
    const QByteArray layout
        = testsupport::ReadFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/install/karte.gal"));
    const int fields = [&] {
        testsupport::TempDir dir;
        testsupport::WriteFile(dir.file(QStringLiteral("karte.gal")), layout);
        return FieldsOf(dir.file(QStringLiteral("karte.gal")));
    }();
    ASSERT_GT(fields, 1);
    struct TCase {
        const char* Name;
        QString Second; // the second run's layout: another one, or the first's read-only
    };
    for (const TCase& row : { TCase { "two layouts", QStringLiteral("zweite.gal") },
             TCase { "a holder and its read-only second window", QStringLiteral("karte.gal") } }) {
        SCOPED_TRACE(row.Name);
        const bool readOnly = row.Second == QLatin1String("karte.gal");
        TRun run;
        MakeFolders(run);
        WriteOptions(run, ChildOptions);
        testsupport::WriteFile(run.Layouts() + QStringLiteral("karte.gal"), layout);
        testsupport::WriteFile(run.Layouts() + QStringLiteral("zweite.gal"), layout);

        TChildren children;
        THand firstHand, secondHand;
        const pid_t first = children << StartWith(run, firstHand, QStringLiteral("karte.gal"));
        pid_t second = -1;
        if (readOnly) {
            second = children << Start(run, { QStringLiteral("-Debug"), row.Second }, secondHand.Environment());
            ASSERT_EQ(secondHand.ModalTitle(second), QStringLiteral("Layout bereits geöffnet!"));
            ASSERT_TRUE(secondHand.Do(second, "button Schreibgeschützt öffnen"));
            ASSERT_TRUE(WaitUntil(second, [&] { return DebugLogSays(run, "Layout geöffnet") && WaitsForEvents(second); }));
        } else {
            second = children << StartWith(run, secondHand, row.Second);
        }
        ASSERT_TRUE(DeleteFirstField(first, firstHand));
        ASSERT_TRUE(DeleteFirstField(second, secondHand));
        ::kill(first, SIGTERM);
        ::kill(second, SIGTERM);
        EXPECT_TRUE(Ended(first));
        EXPECT_TRUE(Ended(second));

        const QStringList copies = RecoveryFiles(run, QStringLiteral("*.gal"));
        ASSERT_EQ(copies.size(), 2) << qPrintable(copies.join(u' '));
        QStringList origins;
        int readOnlyNotes = 0;
        for (const QString& copy : copies) {
            EXPECT_EQ(FieldsOf(copy), fields - 1) << "the copy is the run's whole document";
            const QString note = copy.chopped(4) + QStringLiteral(".txt");
            origins << NoteValue(note, "Layout");
            readOnlyNotes += NoteValue(note, "Schreibgeschuetzt") == u'1';
        }
        origins.sort();
        EXPECT_EQ(origins, QStringList({ run.Layouts() + QStringLiteral("karte"), run.Layouts() + row.Second.chopped(4) }));
        EXPECT_EQ(readOnlyNotes, readOnly ? 1 : 0);
        EXPECT_EQ(FieldsOf(run.Layouts() + QStringLiteral("karte.gal")), fields) << "no layout written";

        // The next start offers both and restores the first, a writable one, which takes the
        // lock; a start beside it offers the other alone. A read-only window's copy comes last;
        // two writable ones come in the order of their runs' names (process numbers).
        THand nextHand;
        const pid_t next = children << StartAgain(run, nextHand);
        ASSERT_EQ(nextHand.ModalTitle(next), QStringLiteral("Layouts wiederherstellen?"));
        const QByteArray karte = '"' + (run.Layouts() + QStringLiteral("karte.gal")).toUtf8() + '"';
        const QByteArray other = '"' + (run.Layouts() + row.Second).toUtf8() + (readOnly ? "\" (schreibgeschützt)" : "\"");
        const bool karteFirst = DebugLogSays(run, "Wiederherstellung angeboten: " + karte + ", " + other + '\n');
        EXPECT_TRUE(karteFirst || (!readOnly && DebugLogSays(run, "Wiederherstellung angeboten: " + other + ", " + karte + '\n')));
        ASSERT_TRUE(nextHand.Do(next, "button Wiederherstellen"));
        EXPECT_TRUE(WaitUntil(next, [&] { return DebugLogSays(run, "Wiederhergestellt: ") && WaitsForEvents(next); }));
        THand besideHand;
        const pid_t beside = children << StartAgain(run, besideHand);
        ASSERT_EQ(besideHand.ModalTitle(beside), QStringLiteral("Layout wiederherstellen?"));
        EXPECT_TRUE(DebugLogSays(run, "Wiederherstellung angeboten: " + (karteFirst ? other : karte) + '\n'))
            << "the copy restored by the other run is not offered again";
        ASSERT_TRUE(besideHand.Do(beside, "button Wiederherstellen"));
        const QByteArray restored = readOnly ? "Wiederhergestellt (schreibgeschützt): " : "Wiederhergestellt: ";
        EXPECT_TRUE(WaitUntil(beside, [&] { return DebugLogSays(run, restored) && WaitsForEvents(beside); }));
        if (readOnly) {
            // Ctrl+S of the read-only copy asks for another name instead of writing the file.
            besideHand.Send("action AcDateiSpeichern");
            EXPECT_TRUE(WaitUntil(beside, [&] { return WaitsForEvents(beside); }));
        }
        EXPECT_EQ(RecoveryFiles(run, QStringLiteral("*.gal")).size(), 2) << "kept until saved or given up";
        ::kill(beside, SIGTERM);
        ::kill(next, SIGTERM);
        EXPECT_TRUE(Ended(beside));
        EXPECT_TRUE(Ended(next));
        EXPECT_EQ(FieldsOf(run.Layouts() + QStringLiteral("karte.gal")), fields) << "no layout written";
        EXPECT_EQ(RecoveryFiles(run, QStringLiteral("*.gal")).size(), 2) << "each run's copy stands for the one it restored";
    }
}

// A save that runs when SIGTERM comes finishes; the document is then saved and no copy is
// written (the next start would offer work that is on disk).
TEST(EndSignal, ASaveRunningWhenTheEndComesFinishesAndLeavesNoCopy)
{
    TRun run;
    MakeFolders(run);
    WriteOptions(run, ChildOptions);
    const QString layout = run.Layouts() + QStringLiteral("gross.gal");
    {
        const QString picture = run.Dir.file(QStringLiteral("gross.bmp"));
        ASSERT_TRUE(SaveNoisePicture(picture, 4000, 4000, 4711)); // 48 MB
        TDocument document;
        document.Sheet().SetCardType(1);
        document.Fields().Add(std::make_unique<TFeldBild>(document.Sheet().GetBereich1(), nullptr, REAL(100), REAL(80), picture));
        QFile file(layout);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        WriteLayout(document, file);
        document.Fields().Clear();
        MemBilder().Clear();
    }
    const QByteArray before = testsupport::ReadFile(layout);
    ASSERT_GT(before.size(), 40 << 20);

    TChildren children;
    THand hand;
    const pid_t child = children << StartWith(run, hand, QStringLiteral("gross.gal"));
    // The picture moved by the keys, then saved.
    ASSERT_TRUE(hand.Do(child, "key Ctrl+Tab"));
    ASSERT_TRUE(hand.Do(child, "key Ctrl+Right"));
    hand.Send("action AcDateiSpeichern");
    const QString temporary = run.Layouts() + QStringLiteral("gross.~gal");
    ASSERT_TRUE(WaitUntil(child, [&] { return QFile::exists(temporary); }));
    ::kill(child, SIGTERM);
    EXPECT_TRUE(QFile::exists(temporary)) << "the signal came while the save ran";
    EXPECT_TRUE(Ended(child));

    EXPECT_FALSE(QFile::exists(temporary));
    const QByteArray after = testsupport::ReadFile(layout);
    EXPECT_NE(after, before) << "the save finished";
    EXPECT_EQ(FieldsOf(layout), 1);
    EXPECT_EQ(RecoveryFiles(run, QStringLiteral("*.gal")), QStringList()) << "no copy of saved work";
}

// A copy that cannot be written (a full data folder) is told at the next start, once.
TEST(EndSignal, ACopyThatCouldNotBeWrittenIsToldAtTheNextStart)
{
    TRun run;
    MakeFolders(run);
    WriteOptions(run, ChildOptions);
    const QByteArray layout
        = testsupport::ReadFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/install/karte.gal"));
    testsupport::WriteFile(run.Layouts() + QStringLiteral("karte.gal"), layout);

    TChildren children;
    THand hand;
    // The copy (the layout's size) does not fit, a note does.
    const pid_t child = children << Start(run, { QStringLiteral("-Debug"), QStringLiteral("karte.gal") },
        hand.Environment(), rlim_t(layout.size() / 2));
    ASSERT_TRUE(WaitUntil(child, [&] { return DebugLogSays(run, "Layout geöffnet") && WaitsForEvents(child); }));
    ASSERT_TRUE(DeleteFirstField(child, hand));
    ::kill(child, SIGTERM);
    EXPECT_TRUE(Ended(child));
    EXPECT_EQ(RecoveryFiles(run, QStringLiteral("*.gal")), QStringList());

    THand nextHand;
    const pid_t next = children << StartAgain(run, nextHand);
    ASSERT_EQ(nextHand.ModalTitle(next), QStringLiteral("Änderungen nicht gesichert!"));
    EXPECT_TRUE(DebugLogSays(run, (run.Layouts() + QStringLiteral("karte.gal")).toUtf8()));
    ASSERT_TRUE(nextHand.Do(next, "key Return"));
    // The note goes once the message has returned, a moment after the key.
    EXPECT_TRUE(WaitUntil(next, [&] { return RecoveryFiles(run, QStringLiteral("*.txt")).isEmpty(); }))
        << "told once";
    ::kill(next, SIGTERM);
    EXPECT_TRUE(Ended(next));
}

// What earlier runs left is offered at the next start as their recovery copies: the single copy
// of an older program with its origin too, and a damaged copy is told as the recovery copy it
// is. A copy goes once its document was saved or the user gave it up, and stays while the
// restored work is unsaved or when the question was closed.
TEST(EndSignal, TheNextStartOffersWhatEarlierRunsLeft)
{
    testsupport::TempDir dir;
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.file(QStringLiteral("share"))));
    const QString oldLayouts = DataFolders().Layouts;
    DataFolders().Layouts = dir.path();
    const bool oldBackup = Options().BackupFile;
    Options().BackupFile = false;
    TMessageRecorder messages;
    doctest::InstallFakePrinter();
    TFrmMain frm;
    frm.Terminate = [&frm] { frm.Terminated = true; };
    DiscardRecoveryCopies();

    const QByteArray layout
        = testsupport::ReadFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/install/karte.gal"));
    const QString base = dir.file(QStringLiteral("karte"));
    const QString data = dir.file(QStringLiteral("share/R+M Oskavel/"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("Wiederherstellung")));
    enum TLeft { NewCopy, OlderProgramsCopy, DamagedCopy };
    struct {
        const char* Name;
        TLeft Left;
        QList<int> Answers;
        QStringList Messages;
        bool Restored;
        bool Save;
        bool CopyStays;
    } rows[] = {
        { "restored, still unsaved", NewCopy, { 1 }, { "DlgRecovery" }, true, false, true },
        { "restored and saved", NewCopy, { 1 }, { "DlgRecovery" }, true, true, false },
        { "an older program's copy, restored and saved", OlderProgramsCopy, { 1 }, { "DlgRecovery" }, true, true,
            false },
        { "Verwerfen", NewCopy, { 2 }, { "DlgRecovery" }, false, false, false },
        { "the question closed", OlderProgramsCopy, { 0 }, { "DlgRecovery" }, false, false, true },
        { "damaged, Verwerfen", DamagedCopy, { 1, 1 }, { "DlgRecovery", "MsgRecoveryCopyUnreadable" }, false,
            false, false },
        { "damaged, Behalten", DamagedCopy, { 1, 2 }, { "DlgRecovery", "MsgRecoveryCopyUnreadable" }, false,
            false, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        testsupport::WriteFile(base + QStringLiteral(".gal"), layout);
        const QByteArray copy = row.Left == DamagedCopy ? layout.left(layout.size() / 2) : layout;
        QString copyPath;
        if (row.Left == OlderProgramsCopy) {
            copyPath = data + QStringLiteral("Wiederherstellung.gal");
            testsupport::WriteFile(data + QStringLiteral("Wiederherstellung.txt"), base.toUtf8());
        } else {
            copyPath = data + QStringLiteral("Wiederherstellung/1-1.gal");
            testsupport::WriteFile(data + QStringLiteral("Wiederherstellung/1-1.txt"),
                "Layout=" + base.toUtf8().toPercentEncoding() + "\nSchreibgeschuetzt=0\n");
        }
        testsupport::WriteFile(copyPath, copy);
        messages.Shown.clear();
        for (const int answer : row.Answers)
            messages.Script.append({ answer, false });

        EXPECT_EQ(frm.OfferRecoveryCopy(), row.Restored);
        EXPECT_EQ(messages.Names(), row.Messages);
        if (!messages.Shown.isEmpty()) {
            EXPECT_TRUE(messages.Shown[0].Text.contains(base + QStringLiteral(".gal")))
                << qPrintable(messages.Shown[0].Text);
        }
        if (row.Left == DamagedCopy) {
            EXPECT_TRUE(messages.Shown.last().Text.contains(QStringLiteral("Wiederherstellungskopie des Layouts \"")
                + base + QStringLiteral(".gal\"")))
                << qPrintable(messages.Shown.last().Text);
        }
        EXPECT_EQ(IsLayoutModified(), row.Restored);
        if (row.Save) {
            EXPECT_TRUE(frm.SaveDocument(false));
        }
        EXPECT_EQ(QFile::exists(copyPath), row.CopyStays);
        EXPECT_EQ(testsupport::ReadFile(base + QStringLiteral(".gal")), layout) << "nothing but the save writes it";
        DiscardRecoveryCopies();
        MarkLayoutSaved();
    }
    MarkLayoutSaved();
    Options().BackupFile = oldBackup;
    DataFolders().Layouts = oldLayouts;
    qputenv("XDG_DATA_HOME", oldHome);
}

} // namespace endsignaltest
