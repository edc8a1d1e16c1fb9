#include "app/folder_paths.h"

#include "platform/filer/file_errors.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString WithoutSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

bool ReplaceFile(const QString& source, const QString& target, QString& error)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    error = FileErrorCause(errno);
    return false;
}
