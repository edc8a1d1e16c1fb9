/*
 * Orders the steps that load the options at the start and store them at the end.
 * OpenProgramOptions must come first, since the settings and placements are read from the file it
 * opens.
 */
#include "app/startup_sequence.h"

#include "app/app_settings.h"
#include "app/optionen.h"
#include "app/product.h"
#include "base/program_state.h"
#include "base/settings_storage.h"
#include "controls/form_placement.h"

void OpenProgramOptions(QWidget* mainWindow)
{
    const bool existed = OpenOptionsFile(OptionsFileName());
    LoadAppSettings(*OptionsFile());
    // Set before the registry calls of the first start further down.
    RegistryBaseKey = AppSettings().RegistryKey;
    if (existed) {
        LoadOptions(); // again, now that the named settings are known
        if (mainWindow)
            LoadFormPlacement(*OptionsFile(), mainWindow);
        return;
    }
    ReadLegacyRegistryOptions();
    SaveOptions();
    if (mainWindow)
        RegLoadFormPlacement(mainWindow);
}

void SetStartDisplayToggles()
{
    DisplayOptions.Entwurf = false;
    DisplayOptions.InnereMarkierungen = true;
    DisplayOptions.UnbedruckbarerBereich = true;
    DisplayOptions.Falzlinien = true;
}

TWelcomeStart WelcomeStartFor(const QStringList& history)
{
    TWelcomeStart start;
    // Without a history there is nothing to reopen; otherwise Choice keeps its default 0.
    if (history.isEmpty())
        start.Choice = 2;
    else
        start.LastFile = history.first();
    return start;
}

bool CloseProgramOptions(QWidget* mainWindow, bool mainShown)
{
    SaveOptions();
    // A window that was not shown has no placement worth keeping. This must precede the flush,
    // which writes the file.
    if (mainShown && mainWindow && OptionsFile())
        SaveFormPlacement(*OptionsFile(), mainWindow);
    return FlushOptionsFile();
}
