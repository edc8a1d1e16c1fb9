#include "app/module_registration.h"

#include "base/data_folders.h"
#include "base/startup.h"

#include "fills/fills_startup.h"
#include "pictures/mem_bilder.h"
#include "pictures/zbf_image_plugin.h"
#include "printing/merge_data_folders.h"
#include "shapes/catalogue/shape_catalogue.h"

namespace {

// The user's "Daten" folder and the one beside the program hold the program's own
// mail-merge data files.
void EnterMergeDataFolders()
{
    SetMergeDataFolders(GetUserDataFolder() + QStringLiteral("Daten"), ProgramFolder + QStringLiteral("Daten"));
}

} // namespace

void RegisterProgramModules()
{
    RegisterZbfImagePlugin();
    RegisterPicturePoolStartup();
    RegisterFillsStartup();
    RegisterShapeCatalogue();
    RegisterStartupStep(StartupOrder::Application, "app: mail-merge folders", EnterMergeDataFolders,
        [] { SetMergeDataFolders(QString(), QString()); });
}
