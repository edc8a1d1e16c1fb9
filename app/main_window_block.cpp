// The main block: the application object, the module start in its fixed order, the main
// window made hidden, the two idle steps, the message loop and the end in reverse order.
#include "app/app_settings.h"
#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/gat_application.h"
#include "app/main_window_dialogs.h"
#include "app/module_registration.h"
#include "app/product.h"
#include "app/unsaved_work.h"
#include "base/formatting.h"
#include "base/startup.h"

#include <cstdio>

int RunMainBlock(int argc, char** argv)
{
    // German numbers from the first line on, whatever the system's locale.
    InitDefaultFormatSettings();
    TGatApplication app(argc, argv);
    // Qt has taken its own options out of the arguments by now.
    const QString unknown = UnknownOption(
        QCoreApplication::arguments().mid(1), { AppSettings().DesignSwitch, AppSettings().ServiceSwitch });
    if (!unknown.isEmpty()) {
        std::fputs(RefusedOptionMessage(unknown).toLocal8Bit().constData(), stderr);
        return 2;
    }
    // Ended from outside before the main window watches: every event loop ends, a start
    // dialog's too, and the start gives up at its next step below. Its exit must not reach
    // app.exec(), which would start over and wait.
    WatchEndSignals(&app, [] { QCoreApplication::exit(0); });
    QApplication::processEvents();
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    InstallGermanQtTexts(app);
    RegisterProgramModules();
    int result = 0;
    if (!EndSignalled()) {
        RunStartup();
        InstallProgramDialogs();
    }
    if (!EndSignalled()) {
        // Shown by the second idle step, or never when the start is given up.
        TFrmMain window;
        window.StartIdleSteps();
        if (!EndSignalled())
            result = app.exec();
    }
    // The steps that ran are undone however the run ended: the temporary folders go.
    RunShutdown();
    return result;
}
