#pragma once
// The tip of a scout tower, where the player perches: the spot the player is carried to, and while the tower is in
// use the abilities it blocks on the player. Its designers' subclasses react to the player entering, leaving and
// landing again.
#include "Framework/Actor.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class UAbilitySystemComponent;
class USceneComponent;

QS_ENUM(ETowerState, uint8, Default = 0, InUse = 1)

class ATowerTipActor : public AActor
{
    QS_CLASS(ATowerTipActor, AActor)
public:
    ATowerTipActor();
    void EndPlay(EEndPlayReason Reason) override;

    // Sets the state and refreshes the blocking it applies to the player.
    void SetState(ETowerState InState);
    // While InUse the player's abilities with BlockAbilitiesWithTag are blocked; in Default the block is lifted.
    void RefreshAbilityBlocking();

    virtual void OnEnterTower() {}
    virtual void OnLeaveTower() {}
    virtual void OnPlayerLandedAfterTower() {}

    USceneComponent* WarpTarget = nullptr;
    ETowerState State = ETowerState::Default;
    FGameplayTagContainer BlockAbilitiesWithTag;

private:
    // The ability system that carries the block, while it does (the tags blocked then, so the same ones go).
    TWeakObjectPtr<UAbilitySystemComponent> BlockedAbilities;
    FGameplayTagContainer BlockedTags;
};
