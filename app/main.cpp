// Start of the program: the application object, the module start-up in its fixed order, the
// options, the data folders, the welcome window, the main window, and the shutdown in reverse.
#include "app/app_settings.h"
#include "app/data_folder_setup.h"
#include "app/folder_dialogs.h"
#include "app/gat_application.h"
#include "app/module_registration.h"
#include "app/optionen.h"
#include "app/product.h"
#include "app/start_windows.h"
#include "app/startup_sequence.h"
#include "base/program_state.h"
#include "base/startup.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    TGatApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    InstallGermanQtTexts(app);
    RegisterProgramModules();
    RunStartup();
    int result = 0;
    {
        QMainWindow window;
        window.setObjectName(QStringLiteral("FrmMain"));
        window.setWindowTitle(QString::fromUtf8(ProductTitle));
        window.resize(1024, 720);
        OpenProgramOptions(&window);
        SetStartDisplayToggles();
        InitDataFolders([](QString& folder) { return SelectDataFolder(folder); });

        const TStartSwitches switches = ReadStartSwitches();
        ShapeDesignMode = switches.DesignMode;
        bool start = true;
        if (switches.LayoutArgument.isEmpty() || switches.DesignMode) {
            const TWelcomeStart welcome = WelcomeStartFor(Options().History);
            int choice = welcome.Choice;
            start = ShowWelcomeWindow(nullptr, welcome.LastFile, choice);
            if (start)
                Options().ProgrammStart = choice;
        }
        if (start) {
            window.show();
            result = app.exec();
        }
        CloseProgramOptions(&window, start);
    }
    RunShutdown();
    return result;
}
