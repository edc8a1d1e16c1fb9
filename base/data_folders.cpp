#include "base/data_folders.h"

#include "base/text_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

#include <pwd.h>
#include <unistd.h>

bool DebugEnabled = false;
QString ProgramName;
QString ProgramFolder;
QString TempFolder;
QString LocalDataFolder;
QString DocumentsFolder;
QString DebugLogFolder;
QString WorkingDataFolder;
QString ProgramFilesFolder;
QString ProgramDataFolder;

namespace {

std::optional<QStringList> ExplicitArgs;
QString CommonDataFolderCache;
QString LocalMakerFolderCache;

QString FolderText(const QString& path)
{
    return AddTrailingSeparator(QDir::cleanPath(path), u'/');
}

// An XDG variable when it holds an absolute path.
QString XdgVariable(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? FolderText(value) : QString();
}

QString HomeFolder()
{
    return FolderText(QDir::homePath());
}

bool MakeFolder(const QString& folder)
{
    return QDir().mkpath(folder);
}

// Moves what the source folder holds into the target, entry by entry; a name the target has
// already is merged inside, a file already there stays in the source. Answers whether the
// source is empty afterwards.
bool MergeFolderInto(const QString& source, const QString& target)
{
    QDir().mkpath(target);
    const QDir from(source);
    const QFileInfoList entries
        = from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString to = target + u'/' + entry.fileName();
        if (!QFileInfo::exists(to))
            QDir().rename(entry.filePath(), to);
        else if (entry.isDir() && !entry.isSymLink() && QFileInfo(to).isDir()
            && MergeFolderInto(entry.filePath(), to))
            QDir().rmdir(entry.filePath());
    }
    return QDir(source).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

void MoveOldCommonData(const QString& oldFolder, const QString& newFolder)
{
    const QFileInfo old(RemoveTrailingSeparator(oldFolder));
    if (!old.isDir() || old.isSymLink())
        return;
    if (MergeFolderInto(old.filePath(), RemoveTrailingSeparator(newFolder))) {
        QDir().rmdir(old.filePath());
        QDir().rmdir(old.absolutePath()); // the "Gemeinsame Dateien" above it, when empty
    }
}

void InitProgramValues()
{
    DebugEnabled = HasParam(QStringLiteral("-Debug"));
    TempFolder = GetWindowsFolder(2);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    ProgramName = program.completeBaseName();
    ProgramFolder = FolderText(QCoreApplication::applicationDirPath());
    LocalDataFolder = GetLocalDataFolder();
    DocumentsFolder = GetDocumentsFolder();
    DebugLogFolder = GetStateMakerFolder();
    ProgramFilesFolder = FolderText(QFileInfo(QCoreApplication::applicationDirPath()).absolutePath());
    ProgramDataFolder = ProgramFilesFolder + QStringLiteral("share/gruss-atelier/");
}

void ClearProgramValues()
{
    DebugEnabled = false;
    ProgramName.clear();
    ProgramFolder.clear();
    TempFolder.clear();
    LocalDataFolder.clear();
    DocumentsFolder.clear();
    DebugLogFolder.clear();
    WorkingDataFolder.clear();
    ProgramFilesFolder.clear();
    ProgramDataFolder.clear();
    ResetFolderCaches();
}

QString GetUserDataFolder()
{
    QString base = XdgVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = HomeFolder() + QStringLiteral(".local/share/");
    const QString folder = base + MakerFolderName;
    MakeFolder(folder);
    return folder;
}

QString GetCommonDataFolder(bool* exists)
{
    // The shared data are this user's: the system data folders belong to the administrator
    // and are only read (ProgramDataFolder).
    const QString folder = GetUserDataFolder();
    MoveOldCommonData(HomeFolder() + QStringLiteral(".local/share/Gemeinsame Dateien/") + MakerFolderName, folder);
    if (exists)
        *exists = QFileInfo(folder).isDir();
    return folder;
}

QString GetCommonDataFolderCached()
{
    if (CommonDataFolderCache.isEmpty())
        CommonDataFolderCache = GetCommonDataFolder();
    return CommonDataFolderCache;
}

QString GetLocalDataFolder()
{
    const QString folder = XdgVariable("XDG_CONFIG_HOME");
    if (!folder.isEmpty())
        return folder;
    const QString fallback = HomeFolder() + QStringLiteral(".config/");
    MakeFolder(fallback);
    return fallback;
}

QString GetDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    folder = folder.isEmpty() ? QString(HomeFolder() + QStringLiteral("Documents/")) : FolderText(folder);
    MakeFolder(folder);
    return folder;
}

QString GetLocalMakerFolder()
{
    const QString folder = GetLocalDataFolder() + MakerFolderName;
    MakeFolder(folder);
    return folder;
}

QString GetLocalMakerFolderCached()
{
    if (LocalMakerFolderCache.isEmpty())
        LocalMakerFolderCache = GetLocalMakerFolder();
    return LocalMakerFolderCache;
}

QString GetStateMakerFolder()
{
    QString base = XdgVariable("XDG_STATE_HOME");
    if (base.isEmpty())
        base = HomeFolder() + QStringLiteral(".local/state/");
    const QString folder = base + MakerFolderName;
    if (MakeFolder(folder))
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

void ResetFolderCaches()
{
    CommonDataFolderCache.clear();
    LocalMakerFolderCache.clear();
}

void SetUserDataSubfolder(const QString& subfolder)
{
    WorkingDataFolder = GetUserDataFolder();
    if (!subfolder.isEmpty())
        WorkingDataFolder += subfolder + u'/';
}

QString GetWindowsFolder(int kind)
{
    return kind == 2 ? FolderText(QDir::tempPath()) : QString();
}

QStringList CommandLineArgs()
{
    if (ExplicitArgs)
        return *ExplicitArgs;
    return QCoreApplication::arguments().mid(1);
}

void SetCommandLine(const QStringList& argumentsWithoutProgram)
{
    ExplicitArgs = argumentsWithoutProgram;
}

namespace {

// The rest of the first argument that starts with the prefix.
std::optional<QString> ParamRest(const QString& prefix)
{
    const QStringList args = CommandLineArgs();
    for (const QString& arg : args)
        if (arg.startsWith(prefix, Qt::CaseInsensitive))
            return arg.mid(prefix.size());
    return std::nullopt;
}

} // namespace

bool HasParam(const QString& prefix)
{
    return ParamRest(prefix).has_value();
}

QString GetParamValue(const QString& prefix)
{
    return ParamRest(prefix).value_or(QString()).left(256);
}

QString GetTrimmedParamValue(const QString& prefix)
{
    return ParamRest(prefix).value_or(QString()).left(255).trimmed();
}

QString GetLoginUserName()
{
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}
