/*
 * Enters the program's windows in the window catalogue, each as a name with a function that opens
 * that window by itself. The functions pass no main window as owner and bring example data of
 * their own where a dialog needs some. Many go through the hooks of MainDialogs(), which must be
 * set before such a window is opened; the others build their window directly.
 */
#include "app/program_windows.h"

#include "app/backup_dialog.h"
#include "app/folder_dialogs.h"
#include "app/main_window_dialogs.h"
#include "app/online_pictures_dialog.h"
#include "app/online_templates_dialog.h"
#include "app/optionen.h"
#include "app/program_update_dialogs.h"
#include "app/status_windows.h"
#include "base/settings_storage.h"
#include "controls/window_catalogue.h"
#include "dialogs/layout/layout_windows.h"
#include "dialogs/pictures/picture_windows.h"
#include "dialogs/printing/printing_windows.h"
#include "document/document.h"
#include "document/layout_karte.h"
#include "platform/system/mem_ini_file.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// A new layout of a folded card, as the sheet, page and area dialogs are handed it.
struct TExampleLayout {
    // The card type is set before a dialog asks the sheet for its pages and areas. Each function
    // below makes its own object, so changes made in one dialog do not show in the next.
    TExampleLayout() { Doc.Sheet().SetCardType(4); }
    TDocument Doc;
};

void RegisterLayoutWindows()
{
    RegisterWindow({ QStringLiteral("sheet_dialog"), [] {
                        // Must outlive the dialog, which works on references into this document;
                        // the same holds for the three functions below.
                        TExampleLayout layout;
                        MainDialogs().LayoutKarte(nullptr, layout.Doc.Sheet(), layout.Doc.Fields(), false);
                    } });
    RegisterWindow({ QStringLiteral("new_sheet_dialog"), [] {
                        TExampleLayout layout;
                        MainDialogs().LayoutKarte(nullptr, layout.Doc.Sheet(), layout.Doc.Fields(), true);
                    } });
    RegisterWindow({ QStringLiteral("page_dialog"), [] {
                        TExampleLayout layout;
                        MainDialogs().LayoutSeite(nullptr, layout.Doc.Sheet(), *layout.Doc.Sheet().GetSeite(0));
                    } });
    RegisterWindow({ QStringLiteral("area_dialog"), [] {
                        TExampleLayout layout;
                        // Takes the dialog's second answer, which is dropped here along with the
                        // document.
                        bool allSides = false;
                        MainDialogs().LayoutBereich(nullptr, *layout.Doc.Sheet().GetBereich(0, 0),
                            { QStringLiteral("Vorderseite"), QStringLiteral("wie Seite"), QStringLiteral("wie Seite") },
                            allSides);
                    } });
}

void RegisterStartAndFolderWindows()
{
    RegisterWindow({ QStringLiteral("welcome"), [] {
                        int choice = 0;
                        MainDialogs().Welcome(nullptr, QString(), choice);
                    } });
    RegisterWindow({ QStringLiteral("about"), [] { MainDialogs().About(nullptr); } });
    RegisterWindow({ QStringLiteral("data_folder"), [] {
                        // An empty folder of its own keeps the dialog away from the user's data;
                        // it is deleted with its contents when the function ends.
                        QTemporaryDir folder;
                        QString chosen = folder.path() + u'/';
                        SelectDataFolder(chosen);
                    } });
    RegisterWindow({ QStringLiteral("select_directory"), [] {
                        QString chosen;
                        ExecuteSelectDirDlg(nullptr, QStringLiteral("Ordner für die Sicherung:"), QDir::tempPath(),
                            chosen, true, DefaultDriveTypes);
                    } });
    RegisterWindow({ QStringLiteral("status_window"), [] {
                        // The window lives on the stack, so ShowUntilHidden has to hold the
                        // function until it is closed. The maximum of 10 is given first, and 4
                        // then shows the bar at 40 percent.
                        TFrmStatus status;
                        status.ShowProgress(QStringLiteral("\"Einladung\" wird gespeichert ..."), 10);
                        status.SetProgress(4);
                        ShowUntilHidden(&status);
                    } });
}

void RegisterServiceWindows()
{
    RegisterWindow({ QStringLiteral("printer_setup"), [] { MainDialogs().PrinterSetup(nullptr); } });
    RegisterWindow({ QStringLiteral("update_settings"), [] { MainDialogs().ProgramUpdateSettings(nullptr); } });
    // The text must have the form that ParseVersionText accepts, or no dialog appears. The window
    // is the real one: it fetches release notes when shown, and its button downloads.
    RegisterWindow({ QStringLiteral("update_offer"), [] { ExecuteProgUpdateDlg(nullptr, QStringLiteral("3.05")); } });
    // Closing this window saves the interval shown in it to the settings, as at a real first
    // start.
    RegisterWindow({ QStringLiteral("update_at_start"), [] { ExecuteProgUpdateStartDlg(nullptr); } });
    RegisterWindow({ QStringLiteral("online_templates"), [] {
                        // Before the catalogue is loaded: its lists are empty.
                        TDlgVorlagen chooser(nullptr);
                        // Title and caption are set here because the chooser is built directly.
                        chooser.setWindowTitle(QStringLiteral("Karten-Vorlage auswählen:"));
                        chooser.LbVerzeichnisse->setText(QStringLiteral("Anlässe:"));
                        chooser.ShowModal();
                    } });
    RegisterWindow({ QStringLiteral("online_pictures"), [] {
                        TDlgMotivFundus chooser(nullptr);
                        chooser.ShowModal();
                    } });
    RegisterWindow({ QStringLiteral("online_picture_preview"), [] {
                        TDlgMotivFundusVorschau preview(nullptr);
                        preview.ShowModal();
                    } });
    RegisterWindow({ QStringLiteral("backup_dialog"), [] {
                        // Without an options file there is nothing to hand to the dialog, and no
                        // window opens.
                        if (OptionsFile())
                            ExecuteBackupDialog(nullptr, *OptionsFile(), QString());
                    } });
    RegisterWindow({ QStringLiteral("backup_copy"), [] {
                        TFrmBackupCopy copy;
                        copy.ShowBackup(QStringLiteral("Sicherung.fk"));
                        ShowUntilHidden(&copy);
                    } });
}

} // namespace

// The last three calls are the groups of this file, the others come from the included modules. A
// new group has to be called here, or its windows are missing from the catalogue.
void RegisterProgramWindows()
{
    RegisterControlWindows();
    RegisterLayoutDialogWindows();
    RegisterPrintingWindows();
    RegisterPictureWindows();
    RegisterLayoutWindows();
    RegisterStartAndFolderWindows();
    RegisterServiceWindows();
}
