/*
 * Moves the four data subfolders below a new root and lets the program's settings and the open
 * layout follow. MoveDataFolder first refuses a target that is the same folder or that already
 * holds files of the same names. MoveDataFolderFiles then works through the subfolders in order,
 * points the shared data folders at the new places and calls back after the first two, where the
 * layout's own path and its merge source are adjusted. The new root is saved only after the files
 * have been dealt with.
 */
#include "app/export_commands.h"

#include "app/data_folder_setup.h"
#include "services/layout_file.h"
#include "app/optionen.h"
#include "app/zentral.h"
#include "base/data_folders.h"
#include "base/program_state.h"
#include "document/document.h"
#include "pictures/bild_basis.h"
#include "printing/merge_data_folders.h"
#include "printing/seriendruck_info.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

// ---- moving the data folder ---------------------------------------------------------------

namespace {

// The position in this table also selects the status text and the entry of the pointers array in
// MoveDataFolderFiles, whose loop singles out 0 and 1 for its callbacks. A changed order has to be
// made in all of these places.
const char* const SubFolders[] = { "Layouts", "Daten", "Bilder", "Grafik" };
const char* const StatusTexts[] = { "Layouts werden verschoben ...", "Daten werden verschoben ...",
    "Bilder werden verschoben ...", "Grafiken werden verschoben ..." };

// The folder as the prefix of the paths in it: "/" separators and a final "/".
QString FolderPrefix(QString folder)
{
    folder.replace(u'\\', u'/');
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Qt gives an empty canonical path for a folder that does not exist. Such a folder is compared by
// its cleaned absolute path, so "/a/b/../c" counts as "/a/c", but links in it stay unresolved.
QString CanonicalOrClean(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

// Compares the direct parent folder, so a file one level deeper does not count. The callers
// rebuild the path from folder and bare file name, which would lose such a level.
bool LiesIn(const QString& path, const QString& folder)
{
    return IsSameFolder(QFileInfo(path).absolutePath(), folder);
}

} // namespace

bool IsSameFolder(const QString& a, const QString& b)
{
    // QDir takes an empty path for the working directory, so without this test two unset folders
    // would count as the same one.
    if (a.isEmpty() || b.isEmpty())
        return false;
    return CanonicalOrClean(a) == CanonicalOrClean(b);
}

QStringList DataFolderClashes(const QString& oldRoot, const QString& newRoot)
{
    QStringList clashes;
    for (const char* sub : SubFolders) {
        const QString name = QString::fromLatin1(sub) + u'/';
        const QDir source(FolderPrefix(oldRoot) + name);
        const QDir target(FolderPrefix(newRoot) + name);
        if (!target.exists())
            continue;
        // Subfolders of the source are not compared, hidden and system files are.
        for (const QString& entry : source.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            if (target.exists(entry))
                clashes.append(name + entry);
    }
    return clashes;
}

QStringList MoveDataFolderFiles(
    const QString& oldRoot, const QString& newRoot, const TDataFolderMoveSteps& steps)
{
    const QString from = FolderPrefix(oldRoot);
    const QString to = FolderPrefix(newRoot);
    QStringList stayed;
    TDataFolders& folders = DataFolders();
    QString* const pointers[] = { &folders.Layouts, &folders.Daten, &folders.Bilder, &folders.Grafik };
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(SubFolders[i]) + u'/';
        if (steps.Status)
            steps.Status(QString::fromUtf8(StatusTexts[i]));
        MoveFolderContents(from + name, to + name);
        // Whatever is still there (files that failed, files without an extension, folders).
        const QDir left(from + name);
        if (left.exists()) {
            for (const QString& entry : left.entryList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
                stayed.append(name + entry);
        }
        *pointers[i] = to + name;
        // The shared folder already points to the new place when a callback runs, and the files of
        // that folder have been moved, so the callback can check on disk whether its own file
        // arrived.
        if (i == 0 && steps.LayoutsMoved)
            steps.LayoutsMoved(from + name, to + name);
        if (i == 1 && steps.DatenMoved)
            steps.DatenMoved(from + name, to + name);
    }
    return stayed;
}

TDataFolderMoveResult MoveDataFolder(
    const QString& newRootIn, TLayoutFile& file, const std::function<void(const QString&)>& status)
{
    TDataFolderMoveResult result;
    TOptions& options = Options();
    const QString oldRoot = FolderPrefix(options.RootPath);
    const QString newRoot = FolderPrefix(newRootIn);
    if (IsSameFolder(oldRoot, newRoot)) {
        result.Outcome = TDataFolderMoveResult::SameFolder;
        return result;
    }
    // All four folders are checked before the first file moves, so a clash leaves both roots as
    // they were.
    result.Names = DataFolderClashes(oldRoot, newRoot);
    if (!result.Names.isEmpty()) {
        result.Outcome = TDataFolderMoveResult::Clashes;
        return result;
    }

    TDataFolderMoveSteps steps;
    steps.Status = status;
    steps.LayoutsMoved = [&file, &options](const QString& oldFolder, const QString& newFolder) {
        // CurrentBasePath carries no extension, hence the added ".gal". If that file is still in
        // the old folder, its move failed and the layout keeps its old path.
        if (!file.CurrentBasePath.isEmpty() && LiesIn(file.CurrentBasePath, oldFolder)
            && !QFileInfo::exists(file.CurrentBasePath + QStringLiteral(".gal")))
            file.CurrentBasePath = newFolder + file.CurrentFileName;
        // A layout folder chosen somewhere else is left alone.
        if (IsSameFolder(options.LayoutPath, oldFolder))
            options.LayoutPath = newFolder;
    };
    steps.DatenMoved = [&file](const QString& oldFolder, const QString& newFolder) {
        TSeriendruckInfo& info = file.Document().Sheet().Merge();
        if (info.SourceKind == skNone || info.SourceFile.isEmpty() || !LiesIn(info.SourceFile, oldFolder))
            return;
        const QString moved = newFolder + QFileInfo(info.SourceFile).fileName();
        if (!QFileInfo::exists(moved))
            return; // it stayed behind: the layout keeps pointing at it
        info.SourceFile = moved;
        // The merge source belongs to the document, so its new path counts as a change of the
        // layout.
        file.Document().Changes().MarkChanged();
    };
    result.Names = MoveDataFolderFiles(oldRoot, newRoot, steps);
    QDir().rmdir(oldRoot); // only when empty

    // The root changes even if some files stayed behind; Names then tells the caller which ones.
    options.RootPath = newRoot;
    SaveRootPath();
    // Read after the move, because MoveDataFolderFiles has just set these paths.
    const TDataFolders& folders = DataFolders();
    SetMergeDataFolders(folders.Daten, ProgramDataFolder + QStringLiteral("Daten"));
    SetUserPictureFolder(folders.Bilder);
    result.Outcome = TDataFolderMoveResult::Moved;
    return result;
}
