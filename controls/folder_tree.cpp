/*
 * Shows drives and their folders as a tree whose nodes are filled only when they are expanded or
 * lie on the way to a requested folder. SetDirectory finds the drive, walks down with
 * SelectPathBelow and ends in SelectNode; the resulting current-item signal reaches NodeChanged,
 * which stores the path, updates the label and fires OnChange. A click takes the same last step.
 * Paths are not kept per node but put together by NodePath from node texts and m_names, so that
 * list and the tree have to be rebuilt together, as Reload does.
 */
#include "controls/folder_tree.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStorageInfo>

namespace {

// Counting from 1 lets a node without this data, which reads as 0, mean that its text is its name.
constexpr int NameIndexRole = Qt::UserRole; // index + 1 into the name list, 0 for none
constexpr int LoadedRole = Qt::UserRole + 1;

QString WithSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// Created on the first call and then shared by all trees.
const QFileIconProvider& Icons()
{
    static const QFileIconProvider provider;
    return provider;
}

// Ties the wait cursor to a scope, so that every return from it takes the cursor off again.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The system's own mounts (kernel interfaces, runtime state, boot files) are no places for
// the user's files; removable media under /run/media are.
bool IsSystemMount(const QString& root)
{
    // Has to come before the loop, whose "/run/" prefix would also catch these mounts. The
    // prefixes end in a slash, so "/boot/" does not match a mount at "/bootdisk/".
    if (root.startsWith(QStringLiteral("/run/media/")))
        return false;
    for (const char* prefix : { "/proc/", "/sys/", "/dev/", "/run/", "/boot/", "/snap/", "/var/lib/" })
        if (root.startsWith(QLatin1StringView(prefix)))
            return true;
    return false;
}

} // namespace

// The comparison ignores case, and a type not listed here counts as a fixed disk: "NFS4" gives
// dtNetwork, "ext4" gives dtFixed.
TDriveType DriveTypeOfFileSystem(const QByteArray& fileSystemType)
{
    const QByteArray type = fileSystemType.toLower();
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb" || type == "smbfs"
        || type == "smb3" || type == "fuse.sshfs" || type == "sshfs")
        return dtNetwork;
    if (type == "iso9660" || type == "udf")
        return dtCDROM;
    if (type == "tmpfs" || type == "ramfs")
        return dtRAM;
    return dtFixed;
}

QList<TDriveEntry> SystemDrives()
{
    const QString home = WithSlash(QDir::homePath());
    QList<TDriveEntry> drives { { QStringLiteral("/"), QStringLiteral("/"), dtFixed } };
    if (home != QStringLiteral("/"))
        drives.append({ home, QDir::homePath(), dtFixed });
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = WithSlash(volume.rootPath());
        // "/" and the home folder are already in the list, so a home on its own volume would
        // otherwise appear twice.
        if (root == QStringLiteral("/") || root == home || IsSystemMount(root) || !QFileInfo(root).isDir())
            continue;
        // A volume without a label of its own is shown by the last part of its mount path, for
        // example "backup" for "/mnt/backup".
        const QString name = volume.displayName().isEmpty() || volume.displayName() == volume.rootPath()
            ? QFileInfo(volume.rootPath()).fileName()
            : volume.displayName();
        drives.append({ root, name.isEmpty() ? volume.rootPath() : name,
            DriveTypeOfFileSystem(volume.fileSystemType()) });
    }
    return drives;
}

TDirTreeView::TDirTreeView(QWidget* parent, bool loadOnCreate)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { LoadChildren(item); });
    connect(this, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { NodeChanged(current, previous); });
    if (loadOnCreate)
        Build();
}

void TDirTreeView::SetDirLabel(QLabel* label)
{
    if (label == m_dirLabel)
        return;
    m_dirLabel = label;
    ShowDirectoryInLabel();
}

void TDirTreeView::ShowDirectoryInLabel()
{
    if (!m_dirLabel)
        return;
    QString text = m_directory;
    // The size test keeps the file system root visible as "/" instead of an empty label.
    if (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    m_dirLabel->setText(text);
}

void TDirTreeView::SetDrivesOnly(bool value)
{
    if (value == m_drivesOnly)
        return;
    m_drivesOnly = value;
    Reload();
}

void TDirTreeView::SetDriveTypes(TDriveTypes value)
{
    if (value == m_driveTypes)
        return;
    m_driveTypes = value;
    Reload();
}

void TDirTreeView::SetDrives(const QList<TDriveEntry>& drives)
{
    m_drives = drives;
    m_customDrives = true;
    Reload();
}

void TDirTreeView::Reload()
{
    // The nodes hold indexes into this list, so it may be emptied only because Build drops all the
    // nodes next.
    m_names.clear();
    Build();
    if (!m_directory.isEmpty()) {
        const QString wanted = m_directory;
        // Cleared first because SetDirectory returns at once for a path equal to m_directory,
        // which would leave the new tree without a selection.
        m_directory.clear();
        SetDirectory(wanted);
    }
}

// Stores the real name only where the shown text differs. The index saved is the list's size after
// the append, so the first name gets 1 and is read back with at(0).
QTreeWidgetItem* TDirTreeView::AddFolderNode(
    QTreeWidgetItem* parent, const QString& text, const QString& fileSystemName)
{
    auto* node = new QTreeWidgetItem(parent, { text });
    if (text != fileSystemName) {
        m_names.append(fileSystemName);
        node->setData(0, NameIndexRole, int(m_names.size()));
    }
    return node;
}

void TDirTreeView::Build()
{
    if (m_busy)
        return;
    m_busy = true;
    setUpdatesEnabled(false);
    {
        // Clearing and refilling would otherwise send current-item and expansion signals into
        // NodeChanged and LoadChildren while the tree is half built.
        const QSignalBlocker blocker(this);
        clear();
        if (!m_customDrives)
            m_drives = SystemDrives();
        m_root = new QTreeWidgetItem(this, { QStringLiteral("Computer") });
        m_root->setIcon(0, Icons().icon(QFileIconProvider::Computer));
        for (const TDriveEntry& drive : std::as_const(m_drives)) {
            // The first test keeps values beyond the enum away from the bit mask. dtFixed is 3, so
            // it is listed when bit 3 (value 8) is set.
            if (drive.Type > dtRAM || !(m_driveTypes & DriveTypeBit(drive.Type)))
                continue;
            QTreeWidgetItem* node = AddFolderNode(m_root, drive.DisplayName, drive.RootPath);
            if (!node->data(0, NameIndexRole).toInt()) { // the name list always knows a drive's path
                m_names.append(drive.RootPath);
                node->setData(0, NameIndexRole, int(m_names.size()));
            }
            node->setIcon(0,
                drive.Type == dtNetwork ? Icons().icon(QFileIconProvider::Network)
                                        : Icons().icon(QFileIconProvider::Drive));
            node->setChildIndicatorPolicy(
                m_drivesOnly ? QTreeWidgetItem::DontShowIndicator : QTreeWidgetItem::ShowIndicator);
        }
        m_root->setExpanded(true);
    }
    setUpdatesEnabled(true);
    m_built = true;
    m_busy = false;
}

// Recurses up to the drive, whose name is already a full root path. Below the drive "/" the node
// "home" gives "/home/", and its child "u" gives "/home/u/".
QString TDirTreeView::NodePath(const QTreeWidgetItem* node) const
{
    if (!node || node == m_root)
        return QString();
    const int index = node->data(0, NameIndexRole).toInt();
    const QString name = index > 0 && index <= m_names.size() ? m_names.at(index - 1) : node->text(0);
    if (node->parent() == m_root)
        return WithSlash(name);
    return NodePath(node->parent()) + WithSlash(name);
}

void TDirTreeView::LoadChildren(QTreeWidgetItem* node)
{
    if (!node || node == m_root || node->data(0, LoadedRole).toBool() || m_drivesOnly)
        return;
    // Only nodes that still show the expander without having children are read.
    if (node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator || node->childCount() > 0)
        return;
    TBusyCursor busy;
    node->setData(0, LoadedRole, true);
    // From here the expander depends on real children, so a folder found empty loses its arrow.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const QDir dir(NodePath(node));
    QStringList names = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(),
        [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    const QIcon folder = Icons().icon(QFileIconProvider::Folder);
    for (const QString& name : std::as_const(names)) {
        QTreeWidgetItem* child = AddFolderNode(node, name, name);
        child->setIcon(0, folder);
        child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TDirTreeView::SetDirectory(const QString& value)
{
    if (!m_built)
        Build();
    if (value.isEmpty()) {
        m_directory.clear();
        {
            // Without the blocker NodeChanged would see the root become current and switch back to
            // the previous folder. Since the signal is held back, the label and OnChange are
            // served by hand below.
            const QSignalBlocker blocker(this);
            setCurrentItem(m_root);
        }
        scrollToItem(m_root);
        ShowDirectoryInLabel();
        if (OnChange)
            OnChange(this);
        return;
    }
    if (WithSlash(value) == m_directory)
        return;
    const QString path = WithSlash(QDir::cleanPath(value));
    // The drive whose root is the longest start of the path.
    QTreeWidgetItem* best = nullptr;
    qsizetype bestLength = -1;
    for (int i = 0; i < m_root->childCount(); ++i) {
        QTreeWidgetItem* drive = m_root->child(i);
        const QString root = NodePath(drive);
        // Both sides end in a slash, so "/home/u/" does not claim "/home/u2/". With the drives "/"
        // and "/home/u/", the path "/home/u/docs/" goes to the second, whose root is 8 long, and
        // leaves "docs/" as the rest.
        if (path.startsWith(root) && root.size() > bestLength) {
            best = drive;
            bestLength = root.size();
        }
    }
    // No listed drive holds the path, so the selection stays as it is and OnChange is not fired.
    if (!best)
        return;
    const QString rest = path.mid(bestLength);
    if (rest.isEmpty() || !SelectPathBelow(best, rest))
        SelectNode(best);
}

// Handles one path part per call: "docs/a/" splits into head "docs" and tail "a/". If "docs"
// exists but "a" does not, the inner call returns false and "docs" is selected instead. False
// means that nothing was selected, and the caller then selects its own node.
bool TDirTreeView::SelectPathBelow(QTreeWidgetItem* node, const QString& rest)
{
    if (m_drivesOnly)
        return false;
    LoadChildren(node);
    const qsizetype slash = rest.indexOf(u'/');
    const QString head = slash < 0 ? rest : rest.left(slash);
    const QString tail = slash < 0 ? QString() : rest.mid(slash + 1);
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < node->childCount() && !found; ++i) {
        QTreeWidgetItem* child = node->child(i);
        const int index = child->data(0, NameIndexRole).toInt();
        if (child->text(0) == head || (index > 0 && m_names.at(index - 1) == head))
            found = child;
    }
    if (!found)
        return false;
    if (!tail.isEmpty() && SelectPathBelow(found, tail))
        return true;
    SelectNode(found);
    return true;
}

void TDirTreeView::SelectNode(QTreeWidgetItem* node)
{
    // Expanding emits itemExpanded, but the nodes above were loaded on the way down, so
    // LoadChildren returns at once for them.
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    setCurrentItem(node);
    scrollToItem(node);
    setFocus();
}

void TDirTreeView::NodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (!current)
        return;
    if (current == m_root) {
        // Only the folders below the root can be chosen.
        if (previous && previous != m_root) {
            // Going back silently leaves m_directory and the label as they were, and OnChange does
            // not fire for a choice that was not accepted.
            const QSignalBlocker blocker(this);
            setCurrentItem(previous);
        }
        return;
    }
    m_directory = NodePath(current);
    ShowDirectoryInLabel();
    if (OnChange)
        OnChange(this);
}
