/*
 * Settles where the user's files live and answers path questions from that. InitDataFolders
 * derives four folders from the root path in the options and stores them in the one shared object
 * behind DataFolders(). Completing layout names, resolving a layout argument and collecting backup
 * files all read that object, so InitDataFolders must run first; until then its paths are empty.
 */
#include "app/data_folder_setup.h"

#include "services/layout_file.h"
#include "app/optionen.h"
#include "app/product.h"
#include "base/data_folders.h"
#include "base/file_services.h"
#include "base/text_helpers.h"
#include "pictures/bild_basis.h"
#include "printing/merge_data_folders.h"

#include <QDir>
#include <QFileInfo>

// Returns a reference to a single object, so the assignment in InitDataFolders is seen by all
// later callers.
TDataFolders& DataFolders()
{
    static TDataFolders folders;
    return folders;
}

// Only builds names and touches no disk: "/srv/karten" gives "/srv/karten/Daten/" and so on.
TDataFolders DataFoldersOf(const QString& rootPath)
{
    const QString root = AddTrailingSeparator(ToSlashPath(rootPath), u'/');
    return { root + QStringLiteral("Daten/"), root + QStringLiteral("Bilder/"),
        root + QStringLiteral("Grafik/"), root + QStringLiteral("Layouts/") };
}

void InitDataFolders(const TSelectDataFolder& selectDataFolder)
{
    TOptions& o = Options();
    TDataFolders folders = DataFoldersOf(o.RootPath);
    // A missing "Bilder/" or "Grafik/" does not lead to the question; those two are simply created
    // below.
    if (o.RootPath.isEmpty() || !IsDirectory(o.RootPath) || !IsDirectory(folders.Daten)
        || !IsDirectory(folders.Layouts)) {
        QString folder = o.RootPath.isEmpty() ? DefaultRootPath() : o.RootPath;
        // When the question is declined, a root path already stored stays, even if its folder is
        // missing, and is created again below; only an empty one takes the proposed folder.
        if (selectDataFolder && selectDataFolder(folder) && !folder.isEmpty())
            o.RootPath = AddTrailingSeparator(ToSlashPath(folder), u'/');
        else if (o.RootPath.isEmpty())
            o.RootPath = folder;
        // The root may have changed, so the folders formed at the start are out of date.
        folders = DataFoldersOf(o.RootPath);
        SaveRootPath();
    }
    for (const QString& f : { folders.Daten, folders.Bilder, folders.Grafik, folders.Layouts })
        QDir().mkpath(f);
    DataFolders() = folders;
    // A layout folder the user already has is kept.
    if (o.LayoutPath.isEmpty())
        o.LayoutPath = folders.Layouts;
    SetMergeDataFolders(folders.Daten, ProgramDataFolder + QStringLiteral("Daten"));
    SetUserPictureFolder(folders.Bilder);
}

QString CompleteLayoutFileName(const QString& name)
{
    return LayoutFileInFolder(name, DataFolders().Layouts);
}

QString LayoutArgumentPath(const QString& argument, const QString& workingFolder)
{
    const QString name = ToSlashPath(argument);
    const bool hasExtension = name.endsWith(QLatin1String(".gal"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".gabak"), Qt::CaseInsensitive);
    const QString withExtension = hasExtension ? name : name + QString::fromLatin1(LayoutExt);
    const QDir working(workingFolder);
    // For "Fest" in "/tmp" this tries "/tmp/Fest", then "/tmp/Fest.gal"; failing both, the bare
    // name becomes "Fest.gal" in the Layouts folder. That last path is returned without checking
    // that the file exists.
    for (const QString& candidate : { name, withExtension }) {
        const QString path = QDir::cleanPath(working.absoluteFilePath(candidate));
        if (QFileInfo(path).isFile())
            return path;
    }
    if (!name.contains(u'/'))
        return DataFolders().Layouts + withExtension;
    return QDir::cleanPath(working.absoluteFilePath(withExtension));
}

namespace {

// Masks ignore case here, so "*.gal" also finds "KARTE.GAL". Subfolders are not searched, and a
// missing folder adds nothing.
void AddFiles(QStringList& list, const QString& folder, const QString& mask)
{
    const QDir dir(folder);
    for (const QFileInfo& info :
        dir.entryInfoList({ mask }, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        list.append(info.absoluteFilePath());
}

} // namespace

// Appends without clearing the list, and names the options file without testing that it exists.
void CollectBackupFiles(QStringList& list)
{
    list.append(OptionsFileName());
    const TDataFolders& f = DataFolders();
    for (const char* mask : { "*.txt", "*.doc" })
        AddFiles(list, f.Daten, QString::fromLatin1(mask));
    AddFiles(list, f.Layouts, QStringLiteral("*.gal"));
    for (const char* mask : { "*.bmp", "*.jpg", "*.png", "*.zbf" })
        AddFiles(list, f.Bilder, QString::fromLatin1(mask));
    for (const char* mask : { "*.wmf", "*.emf" })
        AddFiles(list, f.Grafik, QString::fromLatin1(mask));
}
