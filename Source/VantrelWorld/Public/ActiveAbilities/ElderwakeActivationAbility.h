#pragma once
// The world-activated focus ability used on ability-based quest interaction actors: usable within the range of the
// target's interactable (AbilityRangeOverride above 0 replaces it) while that interactable is not disabled; it plays a
// montage chosen by the player's combat mode and weapon and reports the interaction to its script when it ends.
#include "Items/ItemTypes.h"
#include "Object/SoftObjectPtr.h"
#include "OpenWorldFocusAbility.h"

#include <memory>

class FStreamableHandle;
class UAnimMontage;
class UItemBaseDataAsset;
struct FBranchingPointNotifyPayload;

class UElderwakeActivationAbility : public UOpenWorldFocusAbility
{
    QS_CLASS(UElderwakeActivationAbility, UOpenWorldFocusAbility)
public:
    UElderwakeActivationAbility();

    TSoftObjectPtr<UAnimMontage> AbilityMontageSwordEquipped;
    TSoftObjectPtr<UAnimMontage> InCombatAbilityMontageSword;
    TSoftObjectPtr<UAnimMontage> InCombatAbilityMontagePlank;
    TSoftObjectPtr<UAnimMontage> AbilityMontageHandToHand;
    FText AdditionalDescription;
    // Formatted with the target's displayed time cost.
    FText InfoText;
    bool bRestoreHandToHand = false;

    // The table of montages: in a sword mode a Swordlike weapon plays the plank, anything else the sword; outside it
    // a Swordlike weapon or none plays hand to hand, another item the sword-equipped one.
    const TSoftObjectPtr<UAnimMontage>& ChooseMontage(bool bInSwordMode, const UItemBaseDataAsset* Weapon) const;
    // AbilityRangeOverride above 0, else the world settings' distance of the target interactable's range class.
    float GetAbilityRangeForTarget(const AActor* Target) const;

    bool CanBeActivated(AActor* Instigator, AActor* Target, EAbilityActivationOutcome& AbilityActivationOutcome,
                        EAbilityCostOutcomeMask& AbilityCostOutcomeMask) const override;
    FText GetInfoText(const AActor* Target) const override;
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;

    void PlayAbilityMontage(AActor* Target);
    void OnMontageNotifyBegin(FName NotifyName, const FBranchingPointNotifyPayload& Payload);
    void OnVfxSpawn() { NotifyVfxSpawn(); }

protected:
    // Script events.
    virtual void NotifyOnMontageNotifyBegin(FName NotifyName) {}
    virtual void NotifyVfxSpawn() {}
    virtual void NotifyOnInteractionExecute() {}

private:
    std::shared_ptr<FStreamableHandle> MontageLoad;
};
