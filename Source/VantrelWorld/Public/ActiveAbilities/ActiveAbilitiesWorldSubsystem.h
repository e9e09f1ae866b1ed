#pragma once
// While the player is in focus mode (tag "Character.State.Focus") and interactions are not blocked, finds every
// frame the best world target among the actors of the layer "OstraSpatialSystem.Layers.Population.ActorStubs" and
// offers the world-activated focus abilities of the focus configuration that can be used on it in two slots; the
// slot's input (pressed at a magnitude of 0.25, held when the ability asks for a hold) activates it.
//
// Target: the actor with the smallest (1 - c) * d^2 among those with c > 0.7 (c: the camera's forward against the
// direction to the actor) and a clear visibility line from the camera; a later actor replaces the kept one only with a
// strictly smaller score. Slots are rebuilt on every target change, and every announcement ends running holds.
// Game thread only.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class AActor;
class APawn;
class UAbilitySystemComponent;
class UFocusAbilityBase;
class UOstraSpatialLayer;
class UVantrelFocusConfig;
class UWorldActivationAbilitySlot;
struct FInputActionValue;

class UActiveAbilitiesWorldSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UActiveAbilitiesWorldSubsystem, UTickableWorldSubsystem)
public:
    static constexpr double MinTargetCos = 0.7;
    static constexpr double MinPressedMagnitude = 0.25;

    UVantrelFocusConfig* ActiveAbilitiesConfig = nullptr;
    UWorldActivationAbilitySlot* Slot1Ability = nullptr;
    UWorldActivationAbilitySlot* Slot2Ability = nullptr;
    // (target) the target or the slots changed.
    TMulticastDelegate<void(AActor*)> ActiveAbilityWorldTargetStateChanged;
    bool bIsInFocusMode = false;
    bool bIsInteractableLocked = false;
    TWeakObjectPtr<AActor> CurrentAbilityTarget;
    TWeakObjectPtr<APawn> PlayerPawn;
    TWeakObjectPtr<UAbilitySystemComponent> PlayerAbilitySystemComponent;
    TWeakObjectPtr<UOstraSpatialLayer> StubLayer;

    bool DoesSupportWorldType(EWorldType WorldType) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;

    bool GetIsPlayerInAbilityFromWorldActivationMode() const { return bIsInFocusMode; }
    bool IsTargetValid() const { return CurrentAbilityTarget.IsValid(); }
    // The targetable's own prompt location, else the target raised by 100; zero without a target.
    FVector GetTargetPromptLocation() const;
    void RefreshAvailableAbilities(bool bTargetChanged);
    void OnIsInFocusModeTagChanged(const FGameplayTag Tag, int32 Number);
    void OnIsInteractableLockedTagChanged(const FGameplayTag Tag, int32 Number);
    // The slot input, with the slot number as payload.
    void OnSlotInput(const FInputActionValue& Value, int32 SlotNumber);

    // The target search (none without the layer or the pawn).
    AActor* FindBestTarget() const;
    void SetTarget(AActor* Target);
    // Needs bCanBeActivated, an ability and a live target; true when the ability system started it.
    bool ActivateSlot(UWorldActivationAbilitySlot& Slot);

private:
    void FillSlot(UWorldActivationAbilitySlot& Slot, UFocusAbilityBase& Ability, int32 SlotIndex) const;
    void EndHold(UWorldActivationAbilitySlot& Slot) const;

    FDelegateHandle FocusTagHandle;
    FDelegateHandle LockTagHandle;
};
