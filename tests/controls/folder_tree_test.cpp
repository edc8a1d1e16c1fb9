// The folder tree: lazy loading, selecting paths, the label, refusing the root, drive kinds
// and drives only.
#include "controls/folder_tree.h"

#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>

namespace {

// Two temporary directories stand in for drives, so the tests never depend on the folders of the
// machine. Each test gets fresh directories and a fresh tree.
class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkpath also creates the parents, so these five paths yield exactly two folders at the
        // top of the first drive: Daten and Leer.
        for (const char* folder :
            { "Daten/Bilder/Urlaub", "Daten/.versteckt", "Daten/archiv", "Daten/Zeug", "Leer" })
            QDir().mkpath(dir.file(folder));
        // The second drive stays empty and is of another kind, which lets a test filter it out by
        // kind.
        tree.SetDrives({ { dir.path(), "Testlaufwerk", dtFixed }, { other.path(), "Wechsel", dtCDROM } });
        tree.resize(300, 400);
    }

    // The index counts the drives currently shown, so it shifts when SetDriveTypes hides one.
    QTreeWidgetItem* Drive(int i) { return tree.RootNode()->child(i); }

    // Members are destroyed in reverse order, so the tree goes before the directories it shows.
    testsupport::TempDir dir;
    testsupport::TempDir other;
    TDirTreeView tree;
};

TEST_F(FolderTreeTest, SelectingAPathLoadsItsFoldersAndShowsItInTheLabel)
{
    QLabel label;
    tree.SetDirLabel(&label);
    int changes = 0;
    tree.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &tree);
        ++changes;
    };
    // An assertion, because Drive(0) would be a null pointer with no drives listed.
    ASSERT_EQ(tree.RootNode()->childCount(), 2);
    EXPECT_EQ(Drive(0)->text(0), "Testlaufwerk");
    EXPECT_EQ(Drive(0)->childCount(), 0); // nothing loaded yet

    // Directory() answers with the trailing slash, while the label shows the same path without it.
    tree.SetDirectory(dir.file("Daten/Bilder/"));
    EXPECT_EQ(tree.Directory(), dir.file("Daten/Bilder/"));
    EXPECT_EQ(label.text(), dir.file("Daten/Bilder"));
    EXPECT_EQ(tree.currentItem()->text(0), "Bilder");
    // The way down passes through the drive and Daten, yet only the final selection is reported.
    EXPECT_EQ(changes, 1);
    // Only the way there was loaded.
    EXPECT_EQ(Drive(1)->childCount(), 0);
    QTreeWidgetItem* daten = Drive(0)->child(0);
    ASSERT_EQ(daten->text(0), "Daten");
    QStringList names;
    for (int i = 0; i < daten->childCount(); ++i)
        names.append(daten->child(i)->text(0));
    // Case is ignored in the order: by character code "Bilder" would come before "archiv". Dot
    // folders are listed too.
    EXPECT_EQ(names, QStringList({ ".versteckt", "archiv", "Bilder", "Zeug" }));
    EXPECT_EQ(tree.NodePath(daten->child(3)), dir.file("Daten/Zeug/"));
}

TEST_F(FolderTreeTest, AMissingPathSelectsItsDeepestExistingPart)
{
    // Two parts are missing here; both are dropped and the selection stops at Bilder.
    tree.SetDirectory(dir.file("Daten/Bilder/fehlt/auch"));
    EXPECT_EQ(tree.Directory(), dir.file("Daten/Bilder/"));
    tree.SetDirectory("/gibt/es/nicht/");
    EXPECT_EQ(tree.Directory(), dir.file("Daten/Bilder/")); // not on a listed drive: nothing changes
    tree.SetDirectory(dir.path());
    EXPECT_EQ(tree.Directory(), dir.path());
}

TEST_F(FolderTreeTest, TheRootCannotBeSelected)
{
    tree.SetDirectory(dir.file("Leer"));
    // Makes the root current directly, past SetDirectory. The tree has to put the selection back
    // on the last folder.
    tree.setCurrentItem(tree.RootNode());
    EXPECT_EQ(tree.Directory(), dir.file("Leer/"));
    EXPECT_EQ(tree.currentItem()->text(0), "Leer");
}

TEST_F(FolderTreeTest, ReloadSeesNewFoldersAndKeepsTheSelection)
{
    tree.SetDirectory(dir.file("Daten/Zeug"));
    // Created behind the tree's back, after Zeug was selected; only Reload can be relied on to
    // pick it up.
    QDir().mkpath(dir.file("Daten/Zeug/Neu"));
    tree.Reload();
    EXPECT_EQ(tree.Directory(), dir.file("Daten/Zeug/"));
    tree.SetDirectory(dir.file("Daten/Zeug/Neu"));
    EXPECT_EQ(tree.Directory(), dir.file("Daten/Zeug/Neu/"));
}

TEST_F(FolderTreeTest, DriveKindsAndDrivesOnly)
{
    // The kinds are a bit mask. The CD-ROM drive is not in it, so one drive remains.
    tree.SetDriveTypes(DriveTypeBit(dtFixed) | DriveTypeBit(dtNetwork));
    ASSERT_EQ(tree.RootNode()->childCount(), 1);
    EXPECT_EQ(Drive(0)->text(0), "Testlaufwerk");
    tree.SetDrivesOnly(true);
    // Expanding is what normally loads the folders of a node; with drives only it must add none.
    Drive(0)->setExpanded(true);
    EXPECT_EQ(Drive(0)->childCount(), 0);
    // The path lies below a listed drive but has no node of its own, so the selection ends at the
    // drive.
    tree.SetDirectory(dir.file("Daten"));
    EXPECT_EQ(tree.Directory(), dir.path());
    tree.SetDrivesOnly(false);
    Drive(0)->setExpanded(true);
    // Daten and Leer: the folders come back once the restriction is lifted and the drive is
    // expanded again.
    EXPECT_EQ(Drive(0)->childCount(), 2);
}

TEST_F(FolderTreeTest, ShowsTheTreeWithIcons)
{
    tree.SetDirectory(dir.file("Daten/Bilder/Urlaub"));
    tree.show();
    testsupport::SaveArtifact(tree.grab().toImage(), "folder_tree");
    EXPECT_FALSE(Drive(0)->icon(0).isNull());
}

TEST_F(FolderTreeTest, DotFoldersAndTheLongestMatchingDrive)
{
    QDir().mkpath(dir.file(".local/share/gruss"));
    tree.SetDirectory(dir.file(".local/share/gruss/"));
    EXPECT_EQ(tree.Directory(), dir.file(".local/share/gruss/"));
    EXPECT_EQ(tree.currentItem()->text(0), "gruss");

    // A drive inside another: the path goes through the one with the longer root.
    tree.SetDrives({ { dir.path(), "Aussen", dtFixed }, { dir.file("Daten/"), "Innen", dtFixed } });
    // Both roots are a prefix of this path. Taking the first match instead of the longest would
    // end up in "Aussen".
    tree.SetDirectory(dir.file("Daten/Bilder/Urlaub"));
    EXPECT_EQ(tree.Directory(), dir.file("Daten/Bilder/Urlaub/"));
    QTreeWidgetItem* node = tree.currentItem();
    // Climbs to the node directly below the root, which is the drive the path was found through.
    while (node->parent() != tree.RootNode())
        node = node->parent();
    EXPECT_EQ(node->text(0), "Innen");
}

TEST(FolderTree, SystemDrivesAndTheirKinds)
{
    const QList<TDriveEntry> drives = SystemDrives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives[0].RootPath, "/");
    // With "/" as home directory the second entry would repeat the first, so it is only expected
    // otherwise.
    if (QDir::homePath() != "/") {
        ASSERT_GE(drives.size(), 2);
        EXPECT_EQ(drives[1].RootPath, QDir::homePath() + "/");
    }
    QStringList roots;
    for (const TDriveEntry& drive : drives) {
        // Each root ends in a slash and occurs once.
        EXPECT_TRUE(drive.RootPath.endsWith('/'));
        EXPECT_FALSE(roots.contains(drive.RootPath)) << drive.RootPath.toStdString();
        roots.append(drive.RootPath);
    }
    struct Case {
        const char* Type;
        TDriveType Kind;
    };
    for (const Case& c : { Case { "nfs", dtNetwork }, Case { "nfs4", dtNetwork }, Case { "cifs", dtNetwork },
             Case { "smb3", dtNetwork }, Case { "fuse.sshfs", dtNetwork }, Case { "iso9660", dtCDROM },
             Case { "udf", dtCDROM }, Case { "tmpfs", dtRAM }, Case { "ramfs", dtRAM },
             Case { "ext4", dtFixed }, Case { "btrfs", dtFixed }, Case { "vfat", dtFixed } })
        EXPECT_EQ(DriveTypeOfFileSystem(c.Type), c.Kind) << c.Type;
}

} // namespace
