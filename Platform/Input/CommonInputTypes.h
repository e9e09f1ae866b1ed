#pragma once
// The common UI toolkit's view of input: which kind of device the player uses now (the input method), and
// which input mode the active screens want (menu, game or both).
#include "Framework/InputCoreTypes.h"
#include "Framework/Subsystems.h"

QS_ENUM(ECommonInputType, uint8, MouseAndKeyboard, Gamepad, Touch, Count)
QS_ENUM(ECommonInputMode, uint8, Menu, Game, All)

// The kind of device a key belongs to.
ECommonInputType GetInputTypeOfKey(const FKey& Key);

// Follows the device of the player's latest input and tells listeners when it changes.
class UCommonInputSubsystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UCommonInputSubsystem, ULocalPlayerSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    ECommonInputType GetCurrentInputType() const { return CurrentInputType; }
    // Raises OnInputMethodChangedNative when the type changes.
    void SetCurrentInputType(ECommonInputType NewType);
    TMulticastDelegate<void(ECommonInputType)> OnInputMethodChangedNative;

private:
    void HandleRawInput(const FKey& Key, EInputEvent Event, float Value);
    ECommonInputType CurrentInputType = ECommonInputType::MouseAndKeyboard;
    FDelegateHandle RawInputHandle;
};

// The UI action router of the player: holds the input mode the active screens ask for.
class UCommonUIActionRouterBase : public ULocalPlayerSubsystem
{
    QS_CLASS(UCommonUIActionRouterBase, ULocalPlayerSubsystem)
public:
    ECommonInputMode GetActiveInputMode() const { return ActiveInputMode; }
    // Raises OnActiveInputModeChanged when the mode changes.
    void SetActiveInputMode(ECommonInputMode NewMode);
    TMulticastDelegate<void(ECommonInputMode)> OnActiveInputModeChanged;

private:
    ECommonInputMode ActiveInputMode = ECommonInputMode::All;
};
