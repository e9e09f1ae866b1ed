#pragma once
// The player's controller in game maps. It binds the player's input actions from the input configuration,
// filters movement and look input (suspension, walking, slow motion), blocks all pawn input while a named
// blocker is held (a blank blocking component then stays on top of the input stack), raises callbacks around
// the flushing of pressed keys, follows the front end's screen fades and video queue, keeps the actors that
// the camera penetrates hidden but animating, and tells the local player when it received it and when it
// ends play.
#include "Abilities/GameplayTask.h"
#include "Input/InputFlushNotifier.h"
#include "Input/PlayerInputBlocker.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "Core/SpinLock.h"
#include "Framework/PlayerController.h"
#include "Input/CommonInputTypes.h"
#include "Input/InputActionValue.h"
#include "OstraHorsePlayerControllerInterface.h"


class AQuillstonePlayerCharacter;
class UEnhancedInputComponent;
class UPlayerInputConfig;

class AQuillstonePlayerControllerBase : public APlayerController,
                                        public IGameplayTaskOwnerInterface,
                                        public IOstraHorsePlayerControllerInterface,
                                        public IInputFlushNotifier,
                                        public IPlayerInputBlocker
{
    QS_CLASS(AQuillstonePlayerControllerBase, APlayerController)
public:
    AQuillstonePlayerControllerBase();

    // --- pawn-input blockers ---
    // The first blocker flushes the pressed keys and pushes the blank blocking component.
    void AddPawnInputBlocker(FName Blocker) override;
    // Removes every entry of the name; the last one pops the blank component.
    void RemovePawnInputBlocker(FName Blocker) override;
    // Sets or clears the blocker's bit; while any bit is set "GameInput" blocks the pawn and the mouse cursor shows.
    void SetGameInputBlockerActive(EGameInputBlocker Blocker, bool bActive);
    bool IsAnyGameInputBlockerActive() const { return GameInputBlockers != 0; }
    const std::vector<FName>& GetPawnInputBlockers() const { return PawnInputBlockers; }
    int32 GetGameInputBlockers() const { return GameInputBlockers; }

    // --- IInputFlushNotifier ---
    FDelegateHandle RegisterPreInputFlushCallback(TDelegate<void()> Callback) override { return OnPreInputFlush.Add(std::move(Callback)); }
    FDelegateHandle RegisterPostInputFlushCallback(TDelegate<void()> Callback) override { return OnPostInputFlush.Add(std::move(Callback)); }
    void UnregisterPreInputFlushCallback(FDelegateHandle Handle) override;
    void UnregisterPostInputFlushCallback(FDelegateHandle Handle) override;
    TMulticastDelegate<void()> OnPreInputFlush;
    TMulticastDelegate<void()> OnPostInputFlush;

    // --- IGameplayTaskOwnerInterface: the controller owns tasks run by its pawn's tasks component ---
    UGameplayTasksComponent* GetGameplayTasksComponent(const UGameplayTask& Task) const override { return CachedGameplayTasksComponent.Get(); }
    AActor* GetGameplayTaskOwner(const UGameplayTask* Task) const override { return const_cast<AQuillstonePlayerControllerBase*>(this); }
    AActor* GetGameplayTaskAvatar(const UGameplayTask* Task) const override;

    // --- IOstraHorsePlayerControllerInterface: the rider looks at the controller's rates and uses its move, look
    // and interact actions ---
    float GetHorseLookYawScale() const override { return BaseTurnRate; }
    float GetHorseLookPitchScale() const override { return BaseLookUpRate; }
    const UInputAction* GetHorseMoveAction() const override;
    const UInputAction* GetHorseLookAction() const override;
    const UInputAction* GetHorseDismountAction() const override;

    // --- engine overrides ---
    void SetupInputComponent() override;
    void PushInputComponent(UInputComponent* Component) override;
    void BuildInputStack(std::vector<UInputComponent*>& InputStack) override;
    void FlushPressedKeys() override;
    void SetControlRotation(const FRotator& NewRotation) override;
    FRotator GetDesiredRotation() const override;
    void UpdateHiddenActors(const FVector& ViewLocation) override;
    void ReceivedPlayer() override;
    // The camera-rotation inputs: slow motion's dilation is taken out unless the applied request says not to.
    void AddYawInput(float Value) override;
    void AddPitchInput(float Value) override;

    // --- input mappings: called when the possessed character restarts ---
    // Clears the local player's mappings and adds the input configuration's base contexts again, each with its
    // priority; nothing without a local player's enhanced input.
    void ReapplyInputMappings();

    // Yaw and pitch rates of the look action (degrees per second at full input).
    float BaseTurnRate = 45.0f;
    float BaseLookUpRate = 45.0f;
    const UPlayerInputConfig* PlayerInputConfig = nullptr;
    std::vector<const UInputAction*> BoundInputActions;
    UEnhancedInputComponent* OnlyMovementInputComponent = nullptr;
    UEnhancedInputComponent* BlankInputComponent = nullptr;
    AQuillstonePlayerCharacter* GetPossessedCharacter() const { return PossessedCharacter.Get(); }
    bool IsMovementInputSuspended() const { return bMovementInputSuspended; }
    bool IsVideoQueuePlaying() const { return bVideoQueuePlaying; }
    EFadeState GetLastFadeState() const { return LastFadeState; }

    // --- handlers (bound by SetupInputComponent and BeginPlay) ---
    void HandleMove(const FInputActionValue& Value);
    void HandleLook(const FInputActionValue& Value);
    void HandleInteract(const FInputActionValue& Value);
    void HandleInputSuspensionChanged(bool bSuspended);
    // The fade overlay's change from Previous to Next; the flag of the fade rules is "the fade leaves a
    // covered or fading screen" (Previous is not FadedIn).
    void HandleFadeStateChanged(EFadeState Previous, EFadeState Next);
    void HandleVideoQueueStarted();
    void HandleVideoQueueFinished();
    void HandleActiveInputModeChanged(ECommonInputMode Mode);

protected:
    void PostInitProperties() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;
    void OnPossess(APawn* InPawn) override;
    void OnUnPossess() override;

private:
    void ApplyFadeState(EFadeState State, bool bFlag);
    void PushOnlyMovement();
    void PopOnlyMovement();
    void DebugKill(uint8 Mode);
    void CopyLocation();
    void ToggleDebugBreak();
    // The dilation that slow motion reports, or 1 without slow motion.
    float GetSlowMotionDilation(bool& bOutIgnoreCamera, bool& bOutPlayerCompensated) const;

    TWeakObjectPtr<AQuillstonePlayerCharacter> PossessedCharacter;
    TWeakObjectPtr<UGameplayTasksComponent> CachedGameplayTasksComponent;
    int32 GameInputBlockers = 0;
    bool bMovementInputSuspended = false;
    bool bVideoQueuePlaying = false;
    EFadeState LastFadeState = EFadeState::FadedIn;
    FDelegateHandle VideoQueueStartedHandle;
    FDelegateHandle VideoQueueFinishedHandle;
    FDelegateHandle InputSuspensionHandle;
    std::vector<FName> PawnInputBlockers;
};

// The controller of the front-end map: tells the local player when it received it and when it ends play.
class AMainMenuPlayerController : public APlayerController
{
    QS_CLASS(AMainMenuPlayerController, APlayerController)
public:
    void ReceivedPlayer() override;

protected:
    void EndPlay(EEndPlayReason Reason) override;
};
