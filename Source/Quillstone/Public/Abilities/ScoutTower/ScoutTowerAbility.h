#pragma once
// Carries the player to the tip of a scout tower and back with the shadowstep's transition: entering, the player is
// stepped onto the tower's warp target and waits there, its movement off, for "Traversal.ScoutTower.Leave"; leaving,
// it is stepped back to where the ability started (or onto the wall or ceiling it walked on) and the ability ends.
// While it runs the capsule overlaps the world and the traversal channels, so that the steps pass through the tower.
// An end before the landing (a cancel) frees the tower and gives the player its movement back.
// Designers' subclasses react to the start and the finish of each step.
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "VantrelGameplayAbilityBase.h"

class AQuillstonePlayerCharacter;
class ATowerTipActor;
class UQSCharacterShadowstepComponent;

QS_ENUM(EScoutTowerDirection, uint8, Entering = 0, Leaving = 1)

class UScoutTowerAbility : public UVantrelGameplayAbilityBase
{
    QS_CLASS(UScoutTowerAbility, UVantrelGameplayAbilityBase)
public:
    UScoutTowerAbility();

    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;

    FTransform GetWarpTarget() const { return WarpTargetTransform; }
    // The step ended; an interrupted step counts as finished.
    void OnShadowstepEnded(bool bWasInterrupted);
    virtual void OnShadowstepStarted(EScoutTowerDirection Direction, ATowerTipActor* Tower) {}
    virtual void OnShadowstepFinished(EScoutTowerDirection Direction, ATowerTipActor* Tower) {}

    void StartTowerShadowstep(EScoutTowerDirection Direction);
    // Block on the four channels the steps pass through when restoring, overlap otherwise.
    void SetTowerCapsuleResponses(bool bRestore);
    // The shadowstep's speed over the distance to the destination, so that every step takes the same time per metre.
    float ComputeShadowstepPlayRate(const FVector& Destination) const;
    void OnTowerLeaveEvent(const FGameplayEventData* Payload);

    EScoutTowerDirection CurrentDirection = EScoutTowerDirection::Entering;
    TWeakObjectPtr<ATowerTipActor> TowerTip;
    FTransform WarpTargetTransform;
    FTransform StartTransform;
    FAntiGravState AntiGravStateAtStart;

private:
    AQuillstonePlayerCharacter* GetPlayer() const;
    UQSCharacterShadowstepComponent* GetShadowstep() const;
    void UnbindShadowstep();

    FDelegateHandle LeaveEventHandle;
    FDelegateHandle ShadowstepEndedHandle;
    TWeakObjectPtr<UQSCharacterShadowstepComponent> BoundShadowstep;
    // The capsule overlaps the steps' channels: every end puts them back, also when the tower is gone by then.
    bool bCapsuleResponsesChanged = false;
    // The player's movement is off while it stands on the tip.
    bool bStoppedOnTip = false;
};
