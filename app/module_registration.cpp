#include "app/module_registration.h"

#include "app/app_settings.h"
#include "app/status_windows.h"
#include "app/text_pool.h"
#include "app/zentral.h"
#include "dialogs/layout/fra_bild.h"
#include "dialogs/pictures/dlg_bilder.h"
#include "base/settings_storage.h"
#include "dialogs/printing/pdf_output_file.h"
#include "dialogs/printing/printer_failure.h"
#include "printing/osk_printer.h"
#include "printing/printer_warning.h"

#include <QApplication>

#include "base/data_folders.h"
#include "base/startup.h"
#include "controls/progress_line.h"

#include "document/feld_grafik.h"
#include "dialogs/pictures/dlg_bilder.h"
#include "dialogs/pictures/graphic_font_dlg.h"
#include "pictures/mem_bilder.h"
#include "printing/merge_data_folders.h"

namespace {

// The user's "Daten" folder and the one beside the program hold the program's own
// mail-merge data files; the program's graphics lie in "Grafiken" beside it.
void EnterProgramFolders()
{
    SetMergeDataFolders(
        GetUserDataFolder() + QStringLiteral("Daten"), ProgramDataFolder + QStringLiteral("Daten"));
    GraphicsFolder = ProgramDataFolder + QStringLiteral("Grafiken/");
}

void LeaveProgramFolders()
{
    SetMergeDataFolders(QString(), QString());
    GraphicsFolder.clear();
}

// The registry key of older versions, the central services, the printer warning of the
// printing dialogs and the hint texts.
void EnterCentralServices()
{
    RegistryBaseKey = AppSettings().RegistryKey;
    InitZentral();
    SetPrinterWarningHook(
        [](bool autoSelect) { WarnInvalidPrinter(QStringLiteral("MsgPrinterError"), autoSelect); });
    // Printer failures inside the dialogs become the program's error report, and the PDF-file
    // printer asks for its file in a save dialog.
    SetPrinterFailureHook([](const EPrinter& error) { ReportAppError(error); });
    SetDefaultOutputFileRequest(
        [](const QString& title) { return AskPdfOutputFile(title, QApplication::activeWindow()); });
    // The property dialogs choose pictures in the picture dialog.
    SetPictureDialogRunner([](TBildBasis& picture, bool frameSettings) {
        return TDlgBilder::Execute(picture, frameSettings);
    });
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        InstallHintHandler();
}

void LeaveCentralServices()
{
    SetPrinterWarningHook({});
    SetPrinterFailureHook({});
    SetDefaultOutputFileRequest({});
    SetPictureDialogRunner({});
    DoneZentral();
}

} // namespace

void RegisterProgramModules()
{
    RegisterDocumentModules();
    InstallMissingGraphicFontDialog();
    SetBilderScannerGetter([] { return &ScannerInterface(); });
    RegisterProgressLineStartup();
    RegisterStartupStep(
        StartupOrder::Application, "app: program folders", EnterProgramFolders, LeaveProgramFolders);
    RegisterStartupStep(
        StartupOrder::Application + 10, "app: central services", EnterCentralServices, LeaveCentralServices);
    RegisterStartupStep(
        StartupOrder::Application + 20, "app: status window", [] { InitFrmStatus(); }, DoneFrmStatus);
}
