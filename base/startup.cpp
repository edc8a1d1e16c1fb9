#include "base/startup.h"

#include "base/colour_names.h"
#include "base/cursors.h"
#include "base/data_folders.h"
#include "base/debug_log.h"
#include "base/ext_clipboard.h"
#include "base/formatting.h"
#include "base/gdip_stuff.h"
#include "base/poly_regions.h"
#include "base/random.h"
#include "base/settings_storage.h"
#include "platform/gdiplus/gp_raster_thread.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace {

struct TStartupStep {
    int Order;
    QString Name;
    std::function<void()> Init;
    std::function<void()> Done;
    int Sequence;
    bool Ran = false;
};

QList<TStartupStep> Steps;
QList<QString> RunOrder; // names of the steps that ran, in order
int NextSequence = 0;
bool BaseRegistered = false;

void StartBaseServices()
{
    InitProgramValues();
    LoadCustomCursors();
    if (DebugEnabled)
        OpenDebugLog();
    InitDefaultFormatSettings();
}

void StopBaseServices()
{
    if (DebugEnabled)
        CloseDebugLog();
    FreeColorNameLists();
    FreeCustomCursors();
    ClearProgramValues();
}

void StartSettings()
{
    InitSettingsStorage();
    Randomize();
}

void RegisterBaseSteps()
{
    if (BaseRegistered)
        return;
    BaseRegistered = true;
    RegisterStartupStep(StartupOrder::DataFolders, "base: data folders", StartBaseServices, StopBaseServices);
    RegisterStartupStep(StartupOrder::Settings, "base: settings", StartSettings, DoneSettingsStorage);
    RegisterStartupStep(
        StartupOrder::DrawingObjects, "base: drawing objects",
        [] {
            StartDrawingToolkit();
            // Decoding and Qt's painting share out to the pool: its threads are made while
            // memory is there, before the first painting (the shape previews).
            KeepPoolThreadsReady();
        },
        StopDrawingToolkit);
    RegisterStartupStep(StartupOrder::ClipboardFormats, "base: clipboard formats", RegisterClipboardFormats,
                        FreeExtClipboard);
    RegisterStartupStep(StartupOrder::Regions, "base: regions", [] { }, FreeAllRegions);
}

} // namespace

void RegisterStartupStep(int order, const char* name, std::function<void()> init, std::function<void()> done)
{
    const QString key = QString::fromUtf8(name);
    for (TStartupStep& step : Steps)
        if (step.Name == key) {
            step.Order = order;
            step.Init = std::move(init);
            step.Done = std::move(done);
            return;
        }
    Steps.append(TStartupStep { order, key, std::move(init), std::move(done), NextSequence++ });
}

void RunStartup()
{
    RegisterBaseSteps();
    std::stable_sort(Steps.begin(), Steps.end(), [](const TStartupStep& a, const TStartupStep& b) {
        return a.Order != b.Order ? a.Order < b.Order : a.Sequence < b.Sequence;
    });
    for (TStartupStep& step : Steps) {
        if (step.Ran)
            continue;
        if (step.Init)
            step.Init();
        step.Ran = true;
        RunOrder.append(step.Name);
    }
}

void RunShutdown()
{
    for (qsizetype i = RunOrder.size() - 1; i >= 0; --i) {
        for (TStartupStep& step : Steps) {
            if (step.Name != RunOrder[i] || !step.Ran)
                continue;
            step.Ran = false;
            try {
                if (step.Done)
                    step.Done();
            } catch (...) {
                // shutting down: a failing finalisation must not keep the others from running
            }
        }
    }
    RunOrder.clear();
}

bool StartupDone()
{
    return !RunOrder.isEmpty();
}
