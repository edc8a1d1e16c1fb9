// Two runs of the program and one layout: the second opening asks the run holding the layout,
// through the user's private channel, to bring its window forward, and reads nothing itself.
#include "app/instance_channel.h"
#include "app/layout_file_program.h"
#include "app/messages.h"
#include "document/document.h"
#include "document/felder.h"
#include "services/layout_file.h"
#include "services/layout_lock.h"
#include "tests/app/app_test_support.h"
#include "tests/app/program_child.h"
#include "tests/test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <csignal>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A namespace of its own: the test files are compiled together.
namespace instancechanneltest {

using namespace programchild;

// Points the runs' channel folder into `folder` while it lives.
class TRuntimeFolderOf {
public:
    explicit TRuntimeFolderOf(const QString& folder)
        : m_old(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
    }
    ~TRuntimeFolderOf() { qputenv("XDG_RUNTIME_DIR", m_old); }

private:
    QByteArray m_old;
};

TEST(InstanceChannel, ASecondOpeningBringsTheHoldersWindowForwardAndReadsNothing)
{
    const QByteArray layout
        = testsupport::ReadFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/install/karte.gal"));
    ASSERT_FALSE(layout.isEmpty());
    TRun run;
    MakeFolders(run);
    const QString held = run.Layouts() + QStringLiteral("karte.gal");
    const QString other = run.Layouts() + QStringLiteral("andere.gal");
    testsupport::WriteFile(held, layout);
    testsupport::WriteFile(other, layout);
    WriteOptions(run, "NewFunc=3\n[Update]\nIntervall=4\n");
    run.Child = Start(run, { QStringLiteral("-Debug"), QStringLiteral("karte.gal") });
    ASSERT_GT(run.Child, 0);
    const auto end = qScopeGuard([&] {
        ::kill(run.Child, SIGTERM);
        ::waitpid(run.Child, nullptr, 0);
    });
    ASSERT_TRUE(WaitUntil(run.Child, [&] {
        return DebugLogSays(run, "Layout geöffnet") && QFile::exists(LayoutLockPath(held)) && WaitsForEvents(run.Child);
    })) << "the first run ended before it held the layout";

    // This test is the second run, of the same user with the same runtime folder.
    const TRuntimeFolderOf runtime(run.Temp());
    TDocument document;
    TLayoutFile file { document };
    ConnectLayoutFileToProgram(file);
    TMessageRecorder messages;

    messages.Script = { { 1, false } }; // "Anderes Fenster zeigen"
    EXPECT_FALSE(file.OpenLayoutFile(held));
    ASSERT_EQ(messages.Names(), QStringList { QStringLiteral("DlgLayoutOpen") })
        << qPrintable(messages.Shown.value(1).Text);
    EXPECT_TRUE(file.OtherWindowShown);
    EXPECT_EQ(document.Fields().GetCount(), 0) << "nothing was read here";
    EXPECT_TRUE(file.CurrentBasePath.isEmpty());
    EXPECT_TRUE(WaitUntil(run.Child, [&] { return DebugLogSays(run, "Fenster gezeigt für: " + held.toUtf8()); }))
        << "the first run did not bring its window forward";

    // The same file by another name: a symbolic link is held as well.
    const QString link = run.Layouts() + QStringLiteral("verweis.gal");
    ASSERT_TRUE(QFile::link(held, link));
    messages.Shown.clear();
    messages.Script = { { 3, false } };
    EXPECT_FALSE(file.OpenLayoutFile(link));
    EXPECT_EQ(messages.Names(), QStringList { QStringLiteral("DlgLayoutOpen") });

    // A lock naming that run on a layout it does not hold: the run says so, the lock is stale
    // and the layout opens here without a question.
    ASSERT_TRUE(QFile::copy(LayoutLockPath(held), LayoutLockPath(other)));
    messages.Shown.clear();
    EXPECT_TRUE(file.OpenLayoutFile(other));
    EXPECT_FALSE(file.OtherWindowShown);
    EXPECT_FALSE(file.ReadOnly);
    EXPECT_EQ(messages.Names(), QStringList());
    EXPECT_EQ(testsupport::ReadFile(held), layout);
    EXPECT_EQ(testsupport::ReadFile(other), layout);
}

// The channel lives only in a folder of this user that nobody else may enter.
TEST(InstanceChannel, TheChannelFolderIsTheUsersAlone)
{
    testsupport::TempDir dir;
    const QString mine = QStringLiteral("/gruss-atelier-%1").arg(::getuid());
    struct TRow {
        const char* Name;
        std::function<void(const QString& folder)> Prepare;
        bool Usable;
    };
    const TRow rows[] = {
        { "missing: made", [](const QString&) {}, true },
        { "open to others: closed",
            [](const QString& folder) {
                QDir().mkpath(folder);
                ::chmod(folder.toLocal8Bit(), 0777);
            },
            true },
        { "a link to a folder: refused",
            [&](const QString& folder) {
                QDir().mkpath(dir.file("ziel"));
                ::chmod(dir.file("ziel").toLocal8Bit(), 0700);
                QFile::link(dir.file("ziel"), folder);
            },
            false },
        { "a file in its place: refused", [](const QString& folder) { testsupport::WriteFile(folder, "x"); }, false },
    };
    int n = 0;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString base = dir.file(QStringLiteral("lauf%1").arg(++n));
        QDir().mkpath(base);
        row.Prepare(base + mine);
        const TRuntimeFolderOf runtime(base);
        const QString folder = InstanceChannelFolder();
        if (!row.Usable) {
            EXPECT_EQ(folder, QString());
            EXPECT_EQ(AskOtherRunToShow(::getpid(), dir.file("karte.gal")), TShowAnswer::NoAnswer);
            continue;
        }
        ASSERT_EQ(folder, base + mine);
        struct stat info {};
        ASSERT_EQ(::lstat(folder.toLocal8Bit(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        TInstanceChannel channel([](const QString&) { return true; }, [](const QString&) { return false; });
        EXPECT_TRUE(channel.Listen());
        EXPECT_EQ(channel.ServerPath(), InstanceChannelPath(::getpid()));
    }
}

} // namespace instancechanneltest
