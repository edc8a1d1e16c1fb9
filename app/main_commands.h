#pragma once
// Wires the print, mail-merge, export and data-folder commands into the main window: their
// actions, the print button's printer menu and the record box of the mail-merge tool bar.

#include "app/merge_commands.h"
#include "app/print_commands.h"

#include <QObject>

#include <functional>

class QSpinBox;
class TFrmMain;

// The chooser's filter of a JPEG export of a layout without a file name.
inline const QString JpegExportFilter = QStringLiteral("JPEG-Dateien (*.jpg)|*.jpg");
class TMainCommands : public QObject {
public:
    explicit TMainCommands(TFrmMain& frm);

    TPrintCommands Print;
    TMergeCommands Merge;
    QSpinBox* NESDRecNo = nullptr;

    // Asks for the new data folder (in/out, starting at the current one); false on cancel.
    std::function<bool(QString& folder)> AskNewDataFolder;

    // Deletes the printer items of the print button's menu and inserts one per installed
    // printer except the current one; the print hint names the current printer.
    void BuildPrinterMenu();
    void UpdateMailMergeActions();
    void ExportJpeg(); // MIDateiJPEG
    void MoveDataFolderCommand(); // MIStdVerzVerschieben

private:
    void Connect(const QString& name, std::function<void()> handler);
    void ApplyRules(const TActionRules& rules);

    TFrmMain& m_frm;
};

// Installs the commands on the main window (once, at its creation).
void InstallMainCommands(TFrmMain& frm);
// The main window's commands; null before they are installed.
TMainCommands* MainCommandsOf(TFrmMain& frm);
