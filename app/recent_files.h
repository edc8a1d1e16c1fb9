#pragma once
// The recent-files list of the main window: up to four layouts, newest first. A layout lying
// directly in the Layouts folder is kept by its bare file name, every other one by its path.

#include <QString>
#include <QStringList>

inline constexpr int MaxRecentFiles = 4;

// The entry a file is listed under. Only a file whose folder is the Layouts folder itself
// (compared as canonical paths, case-sensitive) becomes a bare name; sub-folders keep the path.
QString RecentFileEntry(const QString& path, const QString& layoutsFolder);
// Puts the file first; a file already listed moves up, otherwise the oldest beyond four drops.
void AddRecentFile(QStringList& list, const QString& path, const QString& layoutsFolder);
// "&" + tag + " " + entry, tags 1 to 4.
QString RecentMenuCaption(int tag, const QString& entry);
// The file an entry opens: a bare name is completed into the Layouts folder.
