#pragma once
// A finishing move: a focus ability that plays its own level sequence on one target, marked on the target by a tag
// while it runs. It takes no charge slot and serves every creature. Game thread only.
#include "Animation/CombatAnimations.h"
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "Object/SoftObjectPtr.h"

class ULevelSequence;
class UFocusAbilityLevelSequence;

class UFinisherAbilityBase : public UCombatFocusAbilityBase
{
    QS_CLASS(UFinisherAbilityBase, UCombatFocusAbilityBase)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return EFocusAbilityType::None; }
    bool ShouldBeDisplayedInChargeSlot() const override { return false; }
    // FinisherSequence when it is loaded and a focus-ability sequence; none otherwise.
    UFocusAbilityLevelSequence* GetLevelSequenceForTarget(AActor* Target, bool bIsHit) override;

    // Adds (or removes) one count of "Character.State.TargetedByFinisherAbility" on every actor of the first
    // entry that has an ability system, never on the avatar itself.
    void ToggleFinisherTagOnTarget(const FGameplayAbilityTargetDataHandle& TargetData, bool bFinisherTagEnabled);

    TSoftObjectPtr<UFocusAbilityLevelSequence> FinisherSequence;
    // For the finisher's designer graph; not read here.
    FFinisherAttackData FinisherAttackData;

protected:
    bool IsCreatureAllowed(const AActor* TargetActor, const FCreatureTypeContainer& AllowedCreaturesContainer) const override { return true; }
};

// The sequence when it is loaded and a focus-ability sequence; none otherwise.
UFocusAbilityLevelSequence* GetFocusAbilityLevelSequence(const TSoftObjectPtr<ULevelSequence>& Sequence);
