// Files written whole or not at all: every writer of the shared road aimed at a file that cannot
// grow beyond a few bytes, over an older file.
#include "platform/filer/file_replacement.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSaveFile>

#include <functional>

namespace {

QStringList FilesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

const QString DiskFull = QStringLiteral("Der Datenträger ist voll");

TEST(FileReplacement, AWriteThatDoesNotFitLeavesTheOldFileAndSaysWhy)
{
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("Datei.dat"));
    // Each writer writes `bytes` to the target and answers whether it did, with the cause.
    struct Case {
        const char* Name;
        int Bytes;
        std::function<bool(const QByteArray&, QString&)> Write;
    };
    const Case cases[] = {
        // Small enough to stay in Qt's buffer until commit, which then takes the cut file.
        { "whole bytes, small", 1000, [&](const QByteArray& b, QString& c) { return WriteFileWhole(target, b, &c); } },
        { "whole bytes, large", 200000, [&](const QByteArray& b, QString& c) { return WriteFileWhole(target, b, &c); } },
        { "QSaveFile in pieces", 1000,
            [&](const QByteArray& b, QString& c) {
                QSaveFile file(target);
                if (!file.open(QIODevice::WriteOnly))
                    return false;
                for (int i = 0; i < b.size(); i += 100)
                    file.write(b.mid(i, 100));
                return CommitSaveFile(file, &c);
            } },
        { "checked device", 1000,
            [&](const QByteArray& b, QString& c) {
                TFileReplacement file(target);
                const bool done = file.Begin() && file.write(b) == b.size() && file.Commit();
                c = file.FailureCause();
                return done;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        testsupport::WriteFile(target, "alt");
        const QByteArray bytes(c.Bytes, 'x');
        QString cause;
        bool written = false;
        {
            const testsupport::FileSizeLimit full(300);
            written = c.Write(bytes, cause);
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(cause.startsWith(DiskFull)) << cause.toStdString();
        EXPECT_EQ(testsupport::ReadFile(target), QByteArray("alt"));
        EXPECT_EQ(FilesOf(dir.path()), QStringList { QStringLiteral("Datei.dat") });

        ASSERT_TRUE(c.Write(bytes, cause)); // and with room, the file is replaced whole
        EXPECT_EQ(testsupport::ReadFile(target), bytes);
        EXPECT_EQ(FilesOf(dir.path()), QStringList { QStringLiteral("Datei.dat") });
    }
}

TEST(FileReplacement, AFolderThatIsGoneIsNamedAndNothingIsWritten)
{
    testsupport::TempDir dir;
    TFileReplacement file(dir.file(QStringLiteral("fehlt/Datei.pdf")));
    EXPECT_FALSE(file.Begin());
    EXPECT_EQ(file.FailureCause(), QStringLiteral("Der Ordner oder die Datei existiert nicht."));
    QString cause;
    EXPECT_FALSE(WriteFileWhole(dir.file(QStringLiteral("fehlt/Datei.dat")), "x", &cause));
    EXPECT_FALSE(cause.isEmpty());
    EXPECT_TRUE(FilesOf(dir.path()).isEmpty());
}

} // namespace
