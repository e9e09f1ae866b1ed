#pragma once
// The local player's enhanced-input service: applies mapping contexts to the player's input and injects
// simulated input. The contexts live in the player input of the player's current controller, so a new map
// (a new controller) starts without any.
#include "Framework/InputCoreTypes.h"
#include "Framework/Subsystems.h"
#include "Input/InputActionValue.h"

#include <optional>
#include <vector>

class UEnhancedInputUserSettings;
class UEnhancedPlayerInput;
class UInputAction;
class UInputMappingContext;
class UInputModifier;
class UInputTrigger;

// How a context change is applied. Kept for whoever asks: keys are not held back and user settings are not told here.
struct FModifyContextOptions
{
    // Keys held at the change count only once released.
    bool bIgnoreAllPressedKeysUntilRelease = true;
    // Rebuild the mappings at once instead of on the next frame.
    bool bForceImmediately = false;
    // Tell the user settings about the change.
    bool bNotifyUserSettings = false;
};

class UEnhancedInputLocalPlayerSubsystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UEnhancedInputLocalPlayerSubsystem, ULocalPlayerSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // The player's key profiles and rebindable contexts (EnhancedInputUserSettings.h); made with the subsystem.
    UEnhancedInputUserSettings* GetUserSettings() const { return UserSettings; }

    // The player input of the player's controller when it is an enhanced one; null without a controller.
    UEnhancedPlayerInput* GetPlayerInput() const;

    // Each answers false (and logs) without an enhanced player input or a context.
    bool AddMappingContext(const UInputMappingContext* Context, int32 Priority, const FModifyContextOptions& Options = {});
    bool RemoveMappingContext(const UInputMappingContext* Context, const FModifyContextOptions& Options = {});
    // The options of the last accepted change.
    const FModifyContextOptions& GetLastContextOptions() const { return LastContextOptions; }
    void ClearAllMappings();
    bool HasMappingContext(const UInputMappingContext* Context, int32* OutFoundPriority = nullptr) const;
    // The keys the player's mappings give the action now; empty without an enhanced player input.
    std::vector<FKey> QueryKeysMappedToAction(const UInputAction* Action) const;
    // The mappings are rebuilt at the next input pass (the player's remapped keys take effect then); false without an
    // enhanced player input.
    bool RequestRebuildControlMappings(const FModifyContextOptions& Options = {});
    // The action receives the value in the next frame, through the real processing of the player input.
    bool InjectInputForAction(const UInputAction* Action, const FInputActionValue& RawValue, const std::vector<UInputModifier*>& Modifiers = {},
                              const std::vector<UInputTrigger*>& Triggers = {});

private:
    FModifyContextOptions LastContextOptions;
    UEnhancedInputUserSettings* UserSettings = nullptr;
};
