#pragma once
// TDirTreeView: a tree of the computer's places and their folders for the folder choosers.
// Below one root node ("Computer") it lists the places of the file system as drives (the
// file system root "/", the home folder and the mounted volumes) and loads folders lazily, one level when a
// node is expanded. Directory is the selected folder, ending with "/", or empty for the root.

#include <QStringList>
#include <QTreeWidget>

#include <functional>

class QLabel;

// The kinds of drive, in the order of the system's codes 0..6.
enum TDriveType { dtUnknown, dtNoDrive, dtFloppy, dtFixed, dtNetwork, dtCDROM, dtRAM };
using TDriveTypes = unsigned; // bit n = TDriveType n
inline constexpr TDriveTypes DriveTypeBit(TDriveType type)
{
    return 1u << unsigned(type);
}
inline constexpr TDriveTypes DefaultDriveTypes = DriveTypeBit(dtFloppy) | DriveTypeBit(dtFixed)
    | DriveTypeBit(dtNetwork) | DriveTypeBit(dtCDROM) | DriveTypeBit(dtRAM);

// A place listed as a drive: its root path (ending with "/"), the name shown and its kind.
struct TDriveEntry {
    QString RootPath;
    QString DisplayName;
    TDriveType Type = dtFixed;
};
// The kind of drive of a file system type (as QStorageInfo names it).
TDriveType DriveTypeOfFileSystem(const QByteArray& fileSystemType);
// The places of this computer: "/", the home folder and the mounted volumes.
QList<TDriveEntry> SystemDrives();

class TDirTreeView : public QTreeWidget {
public:
    // With loadOnCreate the tree is built at once; otherwise at the first Reload.
    explicit TDirTreeView(QWidget* parent = nullptr, bool loadOnCreate = true);

    QString Directory() const { return m_directory; }
    // Selects the folder, loading the folders on its way; a path that does not exist selects
    // its deepest existing part. An empty value selects the root node.
    void SetDirectory(const QString& value);

    QLabel* DirLabel() const { return m_dirLabel; }
    // The label shows Directory without its trailing "/" from now on.
    void SetDirLabel(QLabel* label);

    bool DrivesOnly() const { return m_drivesOnly; }
    void SetDrivesOnly(bool value);
    TDriveTypes DriveTypes() const { return m_driveTypes; }
    void SetDriveTypes(TDriveTypes value);
    // The places offered as drives; tests give their own. Reloads.
    void SetDrives(const QList<TDriveEntry>& drives);

    // Builds the tree again and selects Directory again.
    void Reload();

    // The path of a node: empty for none and for the root.
    QString NodePath(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* RootNode() const { return m_root; }
    // Loads the children of a node that has not loaded them yet.
    void LoadChildren(QTreeWidgetItem* node);

    // Fired when the selected folder changed.
    std::function<void(QObject* sender)> OnChange;

private:
    void Build();
    bool SelectPathBelow(QTreeWidgetItem* node, const QString& rest);
    void SelectNode(QTreeWidgetItem* node);
    void NodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    QTreeWidgetItem* AddFolderNode(
        QTreeWidgetItem* parent, const QString& text, const QString& fileSystemName);
    void ShowDirectoryInLabel();

    QStringList m_names; // file-system names of nodes whose text differs
    QTreeWidgetItem* m_root = nullptr;
    QList<TDriveEntry> m_drives;
    bool m_customDrives = false;
    bool m_busy = false;
    bool m_built = false;
    QString m_directory;
    QLabel* m_dirLabel = nullptr;
    bool m_drivesOnly = false;
    TDriveTypes m_driveTypes = DefaultDriveTypes;
};
