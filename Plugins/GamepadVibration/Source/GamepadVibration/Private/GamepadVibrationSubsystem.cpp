/*
 * Gates and scales gamepad vibration for one local player. Initialize loads the configured
 * behaviours into two maps, by preset and by table name, and subscribes to input method changes.
 * Plays by preset or name look up a map and end in PlayVibration, which checks the setting, the
 * input method and the controller before it sets the scale and starts the behaviour. Stops skip
 * the setting and input checks, so an effect can still be ended after either has changed.
 */
#include "GamepadVibrationSubsystem.h"
#include "FeedbackBehavior.h"
#include "OstraGameUserSettings.h"
#include "Core/ConsoleManager.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FGamepadVibrationGroupRow, "GamepadVibration", [](auto& S) {
    QS_PROPERTY(S, VibartionName);
    QS_PROPERTY(S, FeedbackBehavior);
})
QS_IMPLEMENT_CLASS(UGamepadVibrationSettings, "GamepadVibration", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, VibrationPresetMap);
    QS_CONFIG_PROPERTY(C, VibrationTimeScaleModifier);
    QS_CONFIG_PROPERTY(C, VibrationsConfig);
})
QS_IMPLEMENT_CLASS(UGamepadVibrationSubsystem, "GamepadVibration")

namespace
{
float GGamepadVibrationPScale = 1.0f;
// The console writes straight into GGamepadVibrationPScale, but a new value reaches the controller
// only with the next PlayVibration.
FAutoConsoleVariableRef CVarGamepadVibrationPScale("ov.GamepadVibration.VibrationPScale", GGamepadVibrationPScale, FConsoleVariableRange{0.0, 1.0}, "");

// Any doubt counts as off: no engine, settings of another class or a setting that can't be read
// all return false.
bool IsGamepadVibrationOn()
{
    const auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
    bool bOn = false;
    return Settings && Settings->GetSettingAsBool(EOstraSetting::Controls_Controller_Vibration, bOn) && bOn;
}
} // namespace

void UGamepadVibrationSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    const UGamepadVibrationSettings* Settings = GetDefault<UGamepadVibrationSettings>();
    for (const auto& [Preset, Reference] : Settings->VibrationPresetMap)
    {
        // A null or failed reference leaves the preset out, so the map holds no null behaviour.
        if (UFeedbackBehavior* Behavior = Reference.IsNull() ? nullptr : Reference.LoadSynchronous())
        {
            Presets[Preset] = Behavior;
        }
    }
    if (const UDataTable* Table = Settings->VibrationsConfig.LoadSynchronous())
    {
        Table->ForeachRow<FGamepadVibrationGroupRow>("UGamepadVibrationSubsystem::Initialize", [this](FName, const FGamepadVibrationGroupRow& Row) {
            // A name is taken only once its behaviour has loaded: if the first row of a name fails
            // to load, a later row of that name can still fill it.
            if (Row.VibartionName.IsNone() || DataTableAssets.contains(Row.VibartionName) || Row.FeedbackBehavior.IsNull())
            {
                return;
            }
            if (UFeedbackBehavior* Behavior = Row.FeedbackBehavior.LoadSynchronous())
            {
                DataTableAssets.emplace(Row.VibartionName, Behavior);
            }
        });
    }
    // The input subsystem has to exist before the subscription looks it up; if that still fails,
    // PlayVibration tries again.
    Collection.InitializeDependency<UCommonInputSubsystem>();
    SubscribeToInputMethod();
}

void UGamepadVibrationSubsystem::Deinitialize()
{
    if (UCommonInputSubsystem* Input = InputSubsystem.Get())
    {
        Input->OnInputMethodChangedNative.Remove(InputMethodChangedHandle);
    }
    InputSubsystem.Reset();
    InputMethodChangedHandle = FDelegateHandle();
}

UGamepadVibrationSubsystem* UGamepadVibrationSubsystem::Get(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    return Player ? Player->GetSubsystem<UGamepadVibrationSubsystem>() : nullptr;
}

bool UGamepadVibrationSubsystem::SubscribeToInputMethod()
{
    // Repeat calls return at once while the input subsystem lives, so the handler is bound once;
    // after it is gone the next call binds to the player's current one.
    if (InputSubsystem.IsValid())
    {
        return true;
    }
    const ULocalPlayer* Player = GetLocalPlayer();
    UCommonInputSubsystem* Input = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    if (!Input)
    {
        return false;
    }
    InputSubsystem = Input;
    // The delegate reports later changes only, so the present type has to be read here.
    CurrentInputType = Input->GetCurrentInputType();
    InputMethodChangedHandle = Input->OnInputMethodChangedNative.AddUObject(this, &UGamepadVibrationSubsystem::HandleInputMethodChanged);
    return true;
}

void UGamepadVibrationSubsystem::HandleInputMethodChanged(ECommonInputType NewType)
{
    CurrentInputType = NewType;
    StopAllVibrations();
}

APlayerController* UGamepadVibrationSubsystem::GetPlayerController() const
{
    const ULocalPlayer* Player = GetLocalPlayer();
    return Player ? Player->PlayerController : nullptr;
}

float UGamepadVibrationSubsystem::GetForceFeedbackScale(float TimeDilation, float TimeScaleModifier, float PScale)
{
    // With modifier 0.2 and console scale 1, dilation 0.5 gives 0.5 * 0.2 * 1 = 0.1, while 1.0 and
    // above give 1. The step is abrupt: 0.99 already gives about 0.198.
    return TimeDilation >= 1.0f ? PScale : TimeDilation * TimeScaleModifier * PScale;
}

void UGamepadVibrationSubsystem::PlayVibration(UFeedbackBehavior* FeedbackBehavior, bool bLooping, bool bPlayWhilePaused)
{
    // The subscription must come before the input type is compared, because a late subscription is
    // what refreshes CurrentInputType.
    if (!FeedbackBehavior || !IsGamepadVibrationOn() || !SubscribeToInputMethod() || CurrentInputType != ECommonInputType::Gamepad)
    {
        return;
    }
    APlayerController* Controller = GetPlayerController();
    if (!Controller)
    {
        return;
    }
    const UWorld* World = Controller->GetWorld();
    const float TimeDilation = World ? World->GetEffectiveTimeDilation() : 1.0f;
    // The scale belongs to the controller, not to this one play, and is worked out only here: a
    // change of dilation during a running effect shows at the next play.
    Controller->ForceFeedbackScale =
        GetForceFeedbackScale(TimeDilation, GetDefault<UGamepadVibrationSettings>()->VibrationTimeScaleModifier, GGamepadVibrationPScale);
    FeedbackBehavior->PlayEffect(Controller, bLooping, bPlayWhilePaused);
}

void UGamepadVibrationSubsystem::PlayPresetVibration(EVibrationPreset VibrationPreset, bool bLooping, bool bPlayWhilePaused)
{
    if (const auto Found = Presets.find(VibrationPreset); Found != Presets.end())
    {
        PlayVibration(Found->second, bLooping, bPlayWhilePaused);
    }
}

void UGamepadVibrationSubsystem::PlayDataTableVibration(FName Name, bool bLooping, bool bPlayWhilePaused)
{
    if (const auto Found = DataTableAssets.find(Name); Found != DataTableAssets.end())
    {
        PlayVibration(Found->second, bLooping, bPlayWhilePaused);
    }
}

void UGamepadVibrationSubsystem::StopVibration(UFeedbackBehavior* FeedbackBehavior)
{
    if (FeedbackBehavior)
    {
        // The controller is passed on unchecked, so each StopEffect override has to accept null.
        FeedbackBehavior->StopEffect(GetPlayerController());
    }
}

void UGamepadVibrationSubsystem::StopPresetVibration(EVibrationPreset VibrationPreset)
{
    if (const auto Found = Presets.find(VibrationPreset); Found != Presets.end())
    {
        StopVibration(Found->second);
    }
}

void UGamepadVibrationSubsystem::StopDataTableVibration(FName Name)
{
    if (const auto Found = DataTableAssets.find(Name); Found != DataTableAssets.end())
    {
        StopVibration(Found->second);
    }
}

void UGamepadVibrationSubsystem::StopAllVibrations()
{
    if (APlayerController* Controller = GetPlayerController())
    {
        // No effect and no tag means no filter: whatever plays on the controller ends, even what
        // another caller started.
        Controller->ClientStopForceFeedback(nullptr, NAME_None);
    }
}
