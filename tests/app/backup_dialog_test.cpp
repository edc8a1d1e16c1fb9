#include "app/backup_dialog.h"

#include "app/file_chooser.h"
#include "app/status_windows.h"
#include "controls/check_boxes.h"
#include "controls/check_page.h"
#include "controls/folder_tree.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "tests/app/backup_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace backuptest;
using testsupport::SaveArtifact;

namespace {

class BackupDialog : public TBackupFixture {
protected:
    void SetUp() override
    {
        TBackupFixture::SetUp();
        WriteFile(Root + QStringLiteral("Layouts/karte.gal"), "Karte");
        WriteFile(Root + QStringLiteral("Bilder/foto.jpg"), "Foto");
    }

    std::unique_ptr<TDlgDatensicherung> MakeDialog()
    {
        auto dialog = std::make_unique<TDlgDatensicherung>(nullptr, Ini(), Root);
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }

    void Click(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    void Grab(QWidget* widget, const QString& name) { SaveArtifact(widget->grab().toImage(), name); }

    TScriptedChooser Chooser;
};

TEST_F(BackupDialog, BacksUpToAChosenTargetAndRestoresTheSelectedBackup)
{
    const QString target = Dir.file(QStringLiteral("meine Sicherung.GAT"));
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Datensicherung"));
    EXPECT_EQ(dialog->PCBackup->ActivePage(), dialog->TSSicherung);
    EXPECT_FALSE(dialog->BtnBackupStart->isEnabled());
    EXPECT_EQ(dialog->HelpContext(), 329);
    Grab(dialog.get(), QStringLiteral("backup_page_sicherung_empty"));

    Chooser.Answers << target;
    Click(dialog->BtnZiel);
    ASSERT_EQ(Chooser.Choices.size(), 1);
    EXPECT_EQ(Chooser.Choices.first().Caption, QStringLiteral("Zieldatei der Datensicherung festlegen"));
    EXPECT_EQ(Chooser.Choices.first().DefaultSuffix, QStringLiteral("GAT"));
    EXPECT_EQ(dialog->LbZiel->text(), target);
    EXPECT_TRUE(dialog->BtnBackupStart->isEnabled());
    EXPECT_TRUE(dialog->BackupPending());
    EXPECT_TRUE(dialog->isVisible()) << "choosing a target keeps the window open";
    Grab(dialog.get(), QStringLiteral("backup_page_sicherung"));

    // The progress window while the files are collected.
    bool progressShown = false;
    dialog->Service().CollectFiles = [&](QStringList& list) {
        progressShown = dialog->FrmBackupCopy->isVisible();
        Grab(dialog->FrmBackupCopy, QStringLiteral("backup_progress_window"));
        CollectBackupFiles(list);
    };
    Click(dialog->BtnBackupStart);
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(dialog->FrmBackupCopy->isVisible());
    EXPECT_EQ(dialog->result(), mrOk);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgErfolg") });
    ASSERT_FALSE(ManualBackups().isEmpty());
    EXPECT_EQ(ManualBackups().first().Datei, target);

    // Next time: the backup is offered first on the page "Wiederherstellen".
    WriteFile(Root + QStringLiteral("Layouts/karte.gal"), "verändert");
    QFile::remove(Root + QStringLiteral("Bilder/foto.jpg"));
    dialog = MakeDialog();
    dialog->PCBackup->SetActivePage(dialog->TSWiederherstellen);
    QApplication::processEvents();
    ASSERT_EQ(dialog->CB_Backups->count(), 1);
    EXPECT_TRUE(dialog->CB_Backups->itemText(0).endsWith(QStringLiteral(" ") + target));
    EXPECT_TRUE(dialog->BtnRestoreStart->isEnabled());
    EXPECT_FALSE(dialog->RG_Teilweise->isEnabled());
    Grab(dialog.get(), QStringLiteral("backup_page_wiederherstellen"));

    Messages.Shown.clear();
    Messages.Script = { { mrYes, false } };
    Click(dialog->BtnRestoreStart);
    EXPECT_EQ(Messages.Names(), (QStringList { QStringLiteral("DlgRestore"), QStringLiteral("MsgErfolg") }));
    EXPECT_TRUE(Messages.Shown.first().Text.contains(
        QStringLiteral("Daten, Programm-Einstellungen\nmit dem Stand vom ")
        + dialog->RestoreItems().first().DateText()));
    EXPECT_EQ(ReadFile(Root + QStringLiteral("Layouts/karte.gal")), "Karte");
    EXPECT_EQ(ReadFile(Root + QStringLiteral("Bilder/foto.jpg")), "Foto");
    EXPECT_EQ(dialog->result(), mrOk);
}

TEST_F(BackupDialog, RestoreAsksFirstAndNoLeavesEverything)
{
    const QString archive = Dir.file(QStringLiteral("alt.GAT"));
    TBackupService service;
    ASSERT_TRUE(service.WriteBackupArchive(archive, archive, 2));
    WriteFile(Root + QStringLiteral("Layouts/karte.gal"), "neu");
    Messages.Shown.clear();

    auto dialog = MakeDialog();
    Chooser.Answers << archive;
    Click(dialog->BtnAndere);
    ASSERT_EQ(dialog->CB_Backups->currentData().toString(), archive);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->RestorePending());
    Click(dialog->RBTeilweise);
    EXPECT_TRUE(dialog->RG_Teilweise->isEnabled());

    Messages.Script = { { mrNo, false } };
    Click(dialog->BtnRestoreStart);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgRestore") });
    EXPECT_TRUE(
        Messages.Shown.first().Text.contains(QStringLiteral("Sind Sie sicher, dass Sie die\nDaten\n")));
    EXPECT_EQ(ReadFile(Root + QStringLiteral("Layouts/karte.gal")), "neu");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(BackupDialog, LeavingAPageWithAChosenTargetAsksToBackUp)
{
    auto dialog = MakeDialog();
    Chooser.Answers << Dir.file(QStringLiteral("ziel.GAT"));
    Click(dialog->BtnZiel);
    Messages.Script = { { mrNo, false } };
    dialog->PCBackup->SetTabIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgNoBackup") });
    EXPECT_EQ(dialog->PCBackup->ActivePage(), dialog->TSAutosicherung);
    EXPECT_EQ(dialog->HelpContext(), 0);
    EXPECT_FALSE(QFile::exists(Dir.file(QStringLiteral("ziel.GAT"))));

    // "Abbruch" asks the same; Yes makes the backup and closes with OK.
    dialog->PCBackup->SetTabIndex(0);
    Messages.Shown.clear();
    Messages.Script = { { mrYes, false } };
    Click(dialog->BtnBackupAbbruch);
    EXPECT_EQ(Messages.Names(), (QStringList { QStringLiteral("DlgNoBackup"), QStringLiteral("MsgErfolg") }));
    EXPECT_TRUE(QFile::exists(Dir.file(QStringLiteral("ziel.GAT"))));
    EXPECT_EQ(dialog->result(), mrOk);
}

TEST_F(BackupDialog, AutomaticPageTakesSettingsOverAndBacksUpNow)
{
    AutoBackupSettings().Aktiviert = 0;
    auto dialog = MakeDialog();
    dialog->PCBackup->SetActivePage(dialog->TSAutosicherung);
    QApplication::processEvents();
    EXPECT_FALSE(dialog->NEGenerationen->isEnabled()) << "only while a time is chosen";
    EXPECT_EQ(dialog->TxtPfad->text(), QDir::cleanPath(AutoFolder));
    dialog->RGZeitpunkt->Button(2)->click();
    EXPECT_TRUE(dialog->NEGenerationen->isEnabled());
    dialog->NEGenerationen->SetValue(2);
    EXPECT_TRUE(dialog->AutoSettingsChanged());

    Click(dialog->BtnJetzt);
    EXPECT_EQ(AutoBackupSettings().Aktiviert, 2);
    EXPECT_EQ(AutoBackupSettings().Generationen, 2);
    EXPECT_EQ(Ini().ReadInteger(AutoBackupSection, QStringLiteral("Generationen"), 0), 2);
    EXPECT_TRUE(QFile::exists(GenerationFileName(AutoFolder, 1)));
    EXPECT_FALSE(dialog->TxtLetzte->text().isEmpty());
    EXPECT_EQ(dialog->RestoreItems().size(), 1);
    Grab(dialog.get(), QStringLiteral("backup_page_autosicherung"));

    // A change not taken over is asked about when leaving the page; "Verwerfen" shows the
    // stored settings again.
    dialog->NEGenerationen->SetValue(5);
    Messages.Shown.clear();
    Messages.Script = { { 2, false } };
    dialog->PCBackup->SetTabIndex(0);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgSaveOptions") });
    EXPECT_EQ(dialog->NEGenerationen->Value(), 2);
    EXPECT_EQ(AutoBackupSettings().Generationen, 2);
}

TEST_F(BackupDialog, BackupFolderThatDoesNotExistYetIsKeptAndMadeOnFirstUse)
{
    const QString notYet = Dir.path() + QStringLiteral("Einstellungen/Sicherungen/");
    QDir().mkpath(Dir.path() + QStringLiteral("Einstellungen"));
    AutoBackupSettings().Pfad = notYet;
    AutoBackupSettings().Aktiviert = 1;
    auto dialog = MakeDialog();
    dialog->PCBackup->SetActivePage(dialog->TSAutosicherung);
    QApplication::processEvents();
    EXPECT_EQ(dialog->TxtPfad->text(), QDir::cleanPath(notYet));
    EXPECT_FALSE(dialog->AutoSettingsChanged()) << "the tree showing the parent is no change";
    Click(dialog->BtnAutoOK);
    EXPECT_EQ(AutoBackupSettings().Pfad, notYet);
    EXPECT_EQ(Ini().ReadString(AutoBackupSection, QStringLiteral("Pfad"), QString()), notYet);

    ASSERT_TRUE(TBackupService().RunAutoBackup());
    EXPECT_TRUE(QFile::exists(GenerationFileName(notYet, 1)));
}

TEST_F(BackupDialog, ReminderAtStartAndCloseRunsTheAutomaticBackupOnRequest)
{
    TAutoBackupSettings& s = AutoBackupSettings();
    s.Aktiviert = 2; // at the end
    CheckAutoBackup(nullptr, 2);
    EXPECT_TRUE(Messages.Shown.isEmpty());

    Messages.Script = { { 2, false } }; // "&Verschieben"
    CheckAutoBackup(nullptr, 4);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgAutoSave") });
    EXPECT_TRUE(Messages.Shown.first().Text.startsWith(QStringLiteral("Bisher ist noch keine automatische")));
    EXPECT_FALSE(QFile::exists(GenerationFileName(AutoFolder, 1)));

    Messages.Shown.clear();
    Messages.Script = { { 1, false } }; // "&Datensicherung"
    CheckAutoBackup(nullptr, 4);
    EXPECT_EQ(Messages.Names(), (QStringList { QStringLiteral("DlgAutoSave"), QStringLiteral("MsgErfolg") }));
    EXPECT_TRUE(QFile::exists(GenerationFileName(AutoFolder, 1)));
    EXPECT_TRUE(s.Datum.isValid());

    Messages.Shown.clear();
    CheckAutoBackup(nullptr, 4);
    EXPECT_TRUE(Messages.Shown.isEmpty()) << "not due again the same day";
}

} // namespace
