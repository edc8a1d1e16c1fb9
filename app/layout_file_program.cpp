/*
 * Wires a layout file to the program by filling its callbacks for messages, choosers, settings and
 * other runs, so that the file code itself needs no dialogs.
 */
#include "app/layout_file_program.h"

#include "app/data_folder_setup.h"
#include "app/file_chooser.h"
#include "app/instance_channel.h"
#include "services/layout_file.h"
#include "app/messages.h"
#include "app/open_layout_dialog.h"
#include "app/optionen.h"

void ConnectLayoutFileToProgram(TLayoutFile& file, QWidget* dialogParent)
{
    file.Messages = &ProgramMessageSink();
    // The parent is captured as a plain pointer and must live as long as the file may ask.
    file.ChooseFileToOpen
        = [dialogParent](const TFileChoice& choice) { return ExecuteOpenLayoutDialog(dialogParent, choice); };
    file.ChooseFileToSave
        = [dialogParent](const TFileChoice& choice) { return FileChooser().SaveFileName(dialogParent, choice); };
    // Read anew at each call, so that changed options take effect without connecting again.
    file.Settings = [] {
        return TLayoutFileSettings { Options().BackupFile, DataFolders().Layouts, Options().LayoutPath };
    };
    file.Events.LayoutFolderUsed = [](const QString& folder) { Options().LayoutPath = folder; };
    file.ShowOtherWindow
        = [](const TLockOwner& holder, const QString& layoutPath) { return AskOtherRunToShow(holder.Pid, layoutPath); };
    // Whether a lock's holder still holds it is asked over the same channel.
    SetLockHolderQuestion(
        [](qint64 pid, const QString& layoutPath) { return AskOtherRunWhetherItHolds(pid, layoutPath); });
}
