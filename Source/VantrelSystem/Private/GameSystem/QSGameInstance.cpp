/*
 * Shows the loading screen when a confirmed video quality setting leaves shader pipelines to
 * compile. Init subscribes to confirmed settings, each relevant one starts a short timer, and the
 * timer's check looks at the number of precompiles remaining. Shutdown takes back the subscription
 * and the timer.
 */
#include "GameSystem/QSGameInstance.h"
#include "OstraGameUserSettings.h"
#include "OstraLoadingSystem.h"
#include "OstraUnpausableTimerSystem.h"
#include "Framework/Engine.h"
#include "Framework/ShaderPipelineCache.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSGameInstance, "VantrelSystem")

namespace
{
// Null without an engine or when the settings object is of another class; the callers then leave
// settings handling out.
UOstraGameUserSettings* UserSettings(UEngine* Engine)
{
    return Engine ? Cast<UOstraGameUserSettings>(Engine->GetGameUserSettings()) : nullptr;
}
} // namespace

void UQSGameInstance::Init()
{
    UOstraGameInstance::Init();
    UEngine* Engine = GetEngine();
    if (Engine)
    {
        Engine->bEnableOnScreenDebugMessages = false;
    }
    if (UOstraGameUserSettings* Settings = UserSettings(Engine))
    {
        SettingConfirmedHandle = Settings->OnSettingConfirmedNative.AddUObject(this, &UQSGameInstance::HandleSettingConfirmed);
    }
}

void UQSGameInstance::Shutdown()
{
    if (UOstraGameUserSettings* Settings = UserSettings(GetEngine()))
    {
        if (SettingConfirmedHandle.IsValid())
        {
            Settings->OnSettingConfirmedNative.Remove(SettingConfirmedHandle);
        }
        SettingConfirmedHandle.Reset();
    }
    // Done before the base class shuts down, while the timer subsystem can still be reached, so
    // that no pending check fires into a closing game instance.
    if (auto* Timers = GetSubsystem<UOstraUnpausableTimerSystem>(); Timers && ShaderCompilationCheckTimer.IsValid())
    {
        if (Timers->GetTimerManager().TimerExists(ShaderCompilationCheckTimer))
        {
            Timers->GetTimerManager().ClearTimer(ShaderCompilationCheckTimer);
        }
        ShaderCompilationCheckTimer.Invalidate();
    }
    UOstraGameInstance::Shutdown();
}

void UQSGameInstance::HandleSettingConfirmed(EOstraSetting Setting)
{
    UOstraGameUserSettings* Settings = UserSettings(GetEngine());
    // Only the video quality group leads to a check; confirming, say, a setting from another group
    // leaves a pending timer untouched.
    if (!Settings || !Settings->IsSettingFromSettingGroup(Setting, EOstraSettingGroup::Video_Quality))
    {
        return;
    }
    auto* Timers = GetSubsystem<UOstraUnpausableTimerSystem>();
    if (!Timers)
    {
        return;
    }
    // Restarting with a pending handle replaces it: confirmations within 0.1 s lead to one check.
    Timers->GetTimerManager().SetTimer(ShaderCompilationCheckTimer, FTimerDelegate::CreateUObject(this, &UQSGameInstance::CheckShaderCompilation), 0.1f,
                                       false);
}

void UQSGameInstance::CheckShaderCompilation()
{
    // Nothing left to compile means no loading screen, so a quality change without new pipelines
    // passes unnoticed by the player.
    if (FShaderPipelineCache::NumPrecompilesRemaining() == 0)
    {
        return;
    }
    if (IsValid(this))
    {
        if (auto* Loading = GetSubsystem<UOstraLoadingSystem>())
        {
            Loading->ShowLoadingScreenIfIdle();
        }
        ShaderCompilationCheckTimer.Invalidate();
    }
}
