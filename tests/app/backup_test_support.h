#pragma once
// Shared pieces of the backup tests: a data folder, an options file and an automatic backup
// folder in a temporary place, archives made by hand, and a recording progress view.

#include "app/backup_service.h"
#include "app/data_folder_setup.h"
#include "app/optionen.h"
#include "app/product.h"
#include "base/archive.h"
#include "base/settings_storage.h"
#include "platform/filer/exceptions.h"
#include "tests/app/app_test_support.h"
#include "tests/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtEndian>

#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace backuptest {

inline void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(content);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below a folder, relative to it, sorted.
inline QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// An archive of the given files, stored under their paths.
inline void MakeArchive(const QString& archive, QStringList files)
{
    TVaroCompress writer;
    writer.FileSuffix = QStringLiteral("GAT");
    writer.SetCompressedFile(archive);
    writer.SetFilesToProcess(files);
    writer.Compress(false);
}

// Gives entries of an archive other stored names, as a hostile or foreign writer would.
inline void RenameStoredEntries(const QString& archive, const QHash<int, QString>& names)
{
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray head = file.read(5);
    const int count = qFromLittleEndian<int32_t>(head.constData());
    qint64 position = 5;
    for (int i = 0; i < count; ++i) {
        file.seek(position);
        TFileHeader header = TFileHeader::FromRecord(file.read(TFileHeader::RecordSize));
        if (names.contains(i)) {
            header.FileName = names.value(i);
            file.seek(position);
            file.write(header.ToRecord());
        }
        position = header.NextHeader;
    }
}

inline QStringList StoredNames(const QString& archive)
{
    TVaroCompress reader;
    reader.SetCompressedFile(archive);
    QStringList names;
    for (int i = 0; i < reader.GetFileCount(); ++i) {
        TlzhFileStats stats;
        reader.GetFileStats(i, stats);
        names.append(stats.Header.FileName);
    }
    return names;
}

// One entry extracted under a name of ours.
inline QByteArray ExtractEntry(const QString& archive, int entry)
{
    testsupport::TempDir dir;
    TVaroCompress reader;
    reader.SetCompressedFile(archive);
    reader.ExtractDirectory = dir.path();
    reader.OnBeforeExtracting
        = [](TVaroCompress& sender, const TlzhFileStats&) { sender.TargetName = QStringLiteral("entry"); };
    reader.Extract(entry, 1);
    return ReadFile(dir.file(QStringLiteral("entry")));
}

class TRecordingView : public TBackupProgressView {
public:
    void ShowBackup(const QString& name) override
    {
        Calls << QStringLiteral("backup ") + name;
        Visible = true;
    }
    void ShowRestore(const QString& name) override
    {
        Calls << QStringLiteral("restore ") + name;
        Visible = true;
    }
    void HideProgress() override { Visible = false; }
    void StartAnimation() override { }
    void Progress(const QString& file, int percent) override
    {
        Files << file;
        Percents << percent;
    }
    QStringList Calls;
    QStringList Files;
    QList<int> Percents;
    bool Visible = false;
};

// A data folder with its four folders, the program's options file and a backup folder; the
// program-wide values it changes are put back afterwards.
class TBackupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Root = Dir.path() + QStringLiteral("GAT-Daten/");
        AutoFolder = Dir.path() + QStringLiteral("Sicherungen/");
        for (const QString& folder : BackupDataFolders())
            QDir().mkpath(Root + folder);
        QDir().mkpath(AutoFolder);
        m_oldFolders = DataFolders();
        DataFolders() = DataFoldersOf(Root);
        m_oldAuto = AutoBackupSettings();
        m_oldOptions = Options();
        KeepProgramOptionsFile();
        CloseOptionsFile();
        QFile::remove(OptionsFileName());
        OpenOptionsFile(OptionsFileName());
        Options().RootPath = Root;
        SaveRootPath();
        SaveOptions();
        OptionsFile()->UpdateFile();
        TAutoBackupSettings& s = AutoBackupSettings();
        s = TAutoBackupSettings();
        s.Pfad = AutoFolder;
        ManualBackups().clear();
    }

    void TearDown() override
    {
        RestoreProgramOptionsFile();
        DataFolders() = m_oldFolders;
        AutoBackupSettings() = m_oldAuto;
        Options() = m_oldOptions;
        ManualBackups().clear();
    }

    TMyMemIniFile& Ini() { return *OptionsFile(); }

    testsupport::TempDir Dir;
    QString Root;
    QString AutoFolder;
    TMessageRecorder Messages;

private:
    // The program's options file as the test found it, on disk and open: a later test of the
    // same process that starts a main window must not find it gone (that start would take the
    // first-start road and set the data folder afresh).
    void KeepProgramOptionsFile()
    {
        QFile file(OptionsFileName());
        m_optionsOnDisk = file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt;
        if (const TMyMemIniFile* open = OptionsFile())
            m_openOptions = std::pair(open->FileName(), open->GetStrings());
    }

    void RestoreProgramOptionsFile()
    {
        CloseOptionsFile();
        if (m_optionsOnDisk)
            WriteFile(OptionsFileName(), *m_optionsOnDisk);
        else
            QFile::remove(OptionsFileName());
        if (m_openOptions) {
            OpenOptionsFile(m_openOptions->first);
            OptionsFile()->SetStrings(m_openOptions->second);
        }
    }

    TDataFolders m_oldFolders;
    TAutoBackupSettings m_oldAuto;
    TOptions m_oldOptions;
    std::optional<QByteArray> m_optionsOnDisk;
    std::optional<std::pair<QString, QStringList>> m_openOptions;
};

} // namespace backuptest
