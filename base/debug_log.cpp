#include "base/debug_log.h"

#include "base/data_folders.h"

#include <QFile>

#include <memory>

namespace {

std::unique_ptr<QFile> LogFile;

// The login name as a safe part of a file name.
QString SafeFileNameOf(const QString& name)
{
    QString part;
    for (const QChar c : name)
        part += (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.') ? c : QChar(u'_');
    return part.left(64);
}

} // namespace

QString DebugLogFileName()
{
    const QString folder = DebugLogFolder.isEmpty() ? GetStateMakerFolder() : DebugLogFolder;
    return folder + QStringLiteral("@DebugProt-") + SafeFileNameOf(GetLoginUserName())
        + QStringLiteral(".txt");
}

void OpenDebugLog()
{
    CloseDebugLog();
    const QString name = DebugLogFileName();
    // Removed and made anew, never opened through a link that someone placed there.
    QFile::remove(name);
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text))
        return;
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    LogFile = std::move(file);
}

void CloseDebugLog()
{
    LogFile.reset();
}

void WriteDebugLog(const QString& text)
{
    if (!DebugEnabled)
        return;
    if (!LogFile)
        OpenDebugLog();
    if (!LogFile)
        return;
    LogFile->write(text.toUtf8());
    LogFile->write("\n");
    LogFile->flush();
}
