#pragma once
// The gamepad vibration of one local player: plays feedback behaviours (by asset, by preset or by a name of the
// settings' table) on the player's controller only while the vibration setting is on and the player uses a gamepad,
// damped in slow motion; a change of input method stops every vibration. Game thread.
#include "GamepadVibrationSettings.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Input/CommonInputTypes.h"
#include "Object/WeakObjectPtr.h"

#include <map>

class APlayerController;
class UCommonInputSubsystem;
class UFeedbackBehavior;

class UGamepadVibrationSubsystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UGamepadVibrationSubsystem, ULocalPlayerSubsystem)
public:
    // Loads the presets' and the table's behaviours (a name's first row wins), then follows the player's input method.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Context object -> its world's first local player -> its service; null without one.
    static UGamepadVibrationSubsystem* Get(const UObject* WorldContextObject);

    // Nothing for no behaviour, with the setting off, on another input method than the gamepad or without a controller.
    virtual void PlayVibration(UFeedbackBehavior* FeedbackBehavior, bool bLooping, bool bPlayWhilePaused);
    // As PlayVibration; nothing for a preset or a name that has no behaviour.
    virtual void PlayPresetVibration(EVibrationPreset VibrationPreset, bool bLooping, bool bPlayWhilePaused);
    virtual void PlayDataTableVibration(FName Name, bool bLooping, bool bPlayWhilePaused);
    // Stops reach the controller whatever the setting and the input method.
    virtual void StopVibration(UFeedbackBehavior* FeedbackBehavior);
    virtual void StopPresetVibration(EVibrationPreset VibrationPreset);
    virtual void StopDataTableVibration(FName Name);
    // Every force feedback of the player's controller.
    virtual void StopAllVibrations();

    // The controller's vibration scale at this time dilation: the console scale at normal speed or faster, damped by
    // the settings' modifier below it.
    static float GetForceFeedbackScale(float TimeDilation, float TimeScaleModifier, float PScale);

    const std::map<EVibrationPreset, UFeedbackBehavior*>& GetPresets() const { return Presets; }
    const std::map<FName, UFeedbackBehavior*>& GetDataTableAssets() const { return DataTableAssets; }

private:
    bool SubscribeToInputMethod();
    void HandleInputMethodChanged(ECommonInputType NewType);
    APlayerController* GetPlayerController() const;

    std::map<EVibrationPreset, UFeedbackBehavior*> Presets;
    std::map<FName, UFeedbackBehavior*> DataTableAssets;
    TWeakObjectPtr<UCommonInputSubsystem> InputSubsystem;
    FDelegateHandle InputMethodChangedHandle;
    ECommonInputType CurrentInputType = ECommonInputType::MouseAndKeyboard;
};
