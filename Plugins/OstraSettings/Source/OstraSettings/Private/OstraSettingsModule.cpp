#include "OstraFramegenInit.h"
#include "OstraGameUserSettings.h"
#include "Core/ConsoleManager.h"
#include "Core/ModuleManager.h"
#include "Framework/Engine.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraSettings)

namespace
{
// The frame-generation start-up hands its Streamline mode to the engine's settings object.
[[maybe_unused]] const bool bFramegenModeRoutineBound = [] {
    OstraFramegen::ApplyFramegenModeRoutine().BindLambda([](uint8 Mode) {
        if (auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr)
        {
            Settings->ApplyFramegenMode(Mode);
        }
    });
    return true;
}();

TAutoConsoleVariable<int32> CVarEngineApplyOnSet(
    "ov.settings.Default.EngineApplyOnSet", 0,
    "Change the behavior of when the settings which require engine apply (see UOstraGameUserSettings::SettingsRequiringEngineApply) are actually applied to the renderer:\n"
    "0 - only apply when Confirming the setting, changing it with the slider will not actually push the changes to the engine\n"
    "1 - only apply when Setting the setting, subsequent Confirm does not change anything\n"
    "NOTE: Using 0 produces less hitches, but causes desynchronization between behavior, depending on the setting.\n"
    "\t\tMost settings will work and apply their full state on Setting still, only the options which need additional processing on the engine side will be delayed till the Confirm.\n"
    "\t\tThose are usually only scalability settings. So changing audio volume will work instantly, but changing shadow quality will not, it will require Confirm.\n"
    "\t\tMake sure to pick the right one based on your project needs. In projects where the quality settings menu does not show game or any preview, this is acceptable.\n"
    "\t\tIn games where you expect real time preview of the option before settling onto one, this will lead the player to confusion.");
}
