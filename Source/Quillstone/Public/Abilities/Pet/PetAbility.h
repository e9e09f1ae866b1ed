#pragma once
// One petting of an animal by the player. Its designers' subclass plays the synchronised pair of montages; this
// layer starts and ends the interaction around it: the player's tag abilities are blocked meanwhile, the animal's
// movement and collision are off and its AI is told through its blackboard and its stub, other characters keep out
// of a circle around both, and any change of the player's combat state cancels. It also offers the subclass the
// fair choice of a montage section, the ground check of a synchronised position and the settling of cloth.
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "VantrelCombatTypes.h"
#include "VantrelGameplayAbilityBase.h"

class AQuillstoneCommonCharacterBase;
class AQuillstonePlayerCharacter;
class UAnimMontage;

class UPetAbility : public UVantrelGameplayAbilityBase
{
    QS_CLASS(UPetAbility, UVantrelGameplayAbilityBase)
public:
    // No movement mode saved: one past the engine's last mode.
    static constexpr int32 NoSavedMovementMode = 7;

    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;

    AQuillstonePlayerCharacter* GetPlayer() const;
    AQuillstoneCommonCharacterBase* GetPetTarget() const { return PetTarget.Get(); }
    // Switches the animal into the interaction (its stub's state 3, its blackboard, no movement or collision) or
    // back out of it.
    void SetPetState(bool bEnabled);
    // Whether the montage's first frame puts the player on ground (within the animal's allowed height difference
    // unless skipped).
    bool CanPlaySyncedMontage(const UAnimMontage* ChosenMontage, bool bSkipHeightDifferenceCheck) const;
    // One of the montage's sections by the fair choice; none without player, animation or sections.
    FName GetFairRandomSectionNameFromMontage(const UAnimMontage* InMontage) const;
    // Lets the player's cloth settle into its new pose at once.
    void SettlePlayerCloth();
    void OnCombatStateChanged(ECombatState NewState);

    // Keeps other characters out of the smallest circle around the player and the animal.
    void UpdateExclusionCircle();

private:
    FTimerHandle ExclusionTimer;
    TWeakObjectPtr<AQuillstoneCommonCharacterBase> PetTarget;
    int32 SavedMovementMode = NoSavedMovementMode;
    int32 SavedCollisionState = 0;
    FDelegateHandle CombatStateHandle;
};
