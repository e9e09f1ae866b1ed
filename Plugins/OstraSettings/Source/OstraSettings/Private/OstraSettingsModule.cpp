// The settings module: its console commands (the settings object's exec functions, run on the engine's settings
// object) and the frame-generation start-up's way to the settings.
#include "OstraFramegenInit.h"
#include "OstraGameUserSettings.h"
#include "Core/ModuleManager.h"
#include "Framework/Engine.h"
#include "Object/ExecFunction.h"

// The module uses the default implementation, with no start-up code of its own; the work happens
// in the static initialisers below.
QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraSettings)

namespace
{
// Null before the engine exists, and also when the engine's settings object is of another class,
// since the cast then fails. Callers have to check for it or pass it on.
UOstraGameUserSettings* EngineSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }

// The frame-generation start-up hands its Streamline mode to the engine's settings object.
[[maybe_unused]] const bool bFramegenModeRoutineBound = [] {
    // The lambda captures nothing and looks the settings up when it is called. Binding runs during
    // static initialisation, when GEngine may still be null, so a pointer fetched here could be
    // missing or go stale.
    OstraFramegen::ApplyFramegenModeRoutine().BindLambda([](uint8 Mode) {
        // A mode that arrives while there is no settings object is dropped, not kept for later.
        if (UOstraGameUserSettings* Settings = EngineSettings())
        {
            Settings->ApplyFramegenMode(Mode);
        }
    });
    // The value carries no meaning; initialising the constant is what makes the lambda run once at
    // load.
    return true;
}();

// The value getters, setters, confirmations, resets, overrides and presets, named as the functions. The operations
// over a set of settings and the window-mode and cinematic functions are not commands.
template <typename TFunction>
void RegisterSettingsCommand(const char* Name, TFunction Function)
{
    // Passes the lookup function, not an object, so the settings are found when a command runs
    // rather than when it is registered. TFunction keeps each member's own signature, which lets
    // one helper serve getters and setters with different parameters.
    RegisterExecFunction(Name, "A function of the game's user settings, run on the engine's settings object.",
                         std::function<UOstraGameUserSettings*()>(&EngineSettings), Function);
}

// Runs at load in the same way as the binding above.
[[maybe_unused]] const bool bCommandsRegistered = [] {
    using U = UOstraGameUserSettings;
    // Each name is a plain string beside a member pointer, so renaming a function does not rename
    // its command. A function listed here cannot gain an overload without a cast, because
    // TFunction could no longer be deduced from its address.
    RegisterSettingsCommand("GetSetting", &U::GetSetting);
    RegisterSettingsCommand("GetBaseSetting", &U::GetBaseSetting);
    RegisterSettingsCommand("GetSettingAsBool", &U::GetSettingAsBool);
    RegisterSettingsCommand("GetSettingAsInt", &U::GetSettingAsInt);
    RegisterSettingsCommand("GetSettingAsDifficulty", &U::GetSettingAsDifficulty);
    RegisterSettingsCommand("GetSettingAsLanguage", &U::GetSettingAsLanguage);
    RegisterSettingsCommand("GetSettingAsQuality", &U::GetSettingAsQuality);
    RegisterSettingsCommand("GetDefaultSetting", &U::GetDefaultSetting);
    RegisterSettingsCommand("GetInitialSetting", &U::GetInitialSetting);
    RegisterSettingsCommand("SetSetting", &U::SetSetting);
    RegisterSettingsCommand("SetSettingAsBool", &U::SetSettingAsBool);
    RegisterSettingsCommand("SetSettingAsDifficulty", &U::SetSettingAsDifficulty);
    RegisterSettingsCommand("ConfirmSetting", &U::ConfirmSetting);
    RegisterSettingsCommand("ConfirmSettingGroup", &U::ConfirmSettingGroup);
    RegisterSettingsCommand("ConfirmSettings", &U::ConfirmSettings);
    RegisterSettingsCommand("ResetUnconfirmedSetting", &U::ResetUnconfirmedSetting);
    RegisterSettingsCommand("ResetUnconfirmedSettings", &U::ResetUnconfirmedSettings);
    RegisterSettingsCommand("ResetSettingToDefault", &U::ResetSettingToDefault);
    RegisterSettingsCommand("ResetSettingGroupToDefault", &U::ResetSettingGroupToDefault);
    RegisterSettingsCommand("ResetSettingsToDefault", &U::ResetSettingsToDefault);
    RegisterSettingsCommand("ActivateSettingOverride", &U::ActivateSettingOverride);
    RegisterSettingsCommand("DeactivateSettingOverride", &U::DeactivateSettingOverride);
    RegisterSettingsCommand("DeactivateAllSettingOverrides", &U::DeactivateAllSettingOverrides);
    RegisterSettingsCommand("ActivateCVarOverride", &U::ActivateCVarOverride);
    RegisterSettingsCommand("DeactivateCVarOverride", &U::DeactivateCVarOverride);
    RegisterSettingsCommand("DeactivateAllCVarOverrides", &U::DeactivateAllCVarOverrides);
    // Difficulty presets are offered as a preview, while the video preset below is offered as an
    // apply.
    RegisterSettingsCommand("PreviewDifficultyPreset", &U::PreviewDifficultyPreset);
    RegisterSettingsCommand("GetCurrentDifficultyPreset", &U::GetCurrentDifficultyPreset);
    RegisterSettingsCommand("ApplyVideoPreset", &U::ApplyVideoPreset);
    // The same request that FQualityPresetCustomHandler makes when its line is reverted to
    // default.
    RegisterSettingsCommand("RequestApplyDefaultVideoPreset", &U::RequestApplyDefaultVideoPreset);
    return true;
}();
} // namespace
