/*
 * Builds the entries and captions of a most-recent-first file list, where AddRecentFile stores
 * what RecentFileEntry makes of a path.
 */
#include "app/recent_files.h"

#include "app/data_folder_setup.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString CanonicalFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty for a folder that does not exist, so the cleaned absolute path
    // stands in and a missing folder still compares by its name.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString RecentFileEntry(const QString& path, const QString& layoutsFolder)
{
    const QFileInfo file(path);
    if (!layoutsFolder.isEmpty() && CanonicalFolder(file.absolutePath()) == CanonicalFolder(layoutsFolder))
        return file.fileName();
    return path;
}

void AddRecentFile(QStringList& list, const QString& path, const QString& layoutsFolder)
{
    const QString entry = RecentFileEntry(path, layoutsFolder);
    // A removed entry has already freed its place, so only a new one trims the list, to three
    // before the prepend.
    if (!list.removeAll(entry)) {
        while (list.size() > MaxRecentFiles - 1)
            list.removeLast();
    }
    list.prepend(entry);
}

QString RecentMenuCaption(int tag, const QString& entry)
{
    return QStringLiteral("&%1 %2").arg(tag).arg(entry);
}
