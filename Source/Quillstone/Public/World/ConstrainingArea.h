#pragma once
// Holds the player in a place. While active, a player who is inside the capsule is walled in by the connected
// blocking volume; a player who leaves it gets the penalty effect until he comes back in. Activated on the tick
// after begin play unless told otherwise; ending play deactivates it.
//
//   inactive --SetActive(true)--> active: the wall is on exactly when the player is inside
//   active: player enters --> penalty removed, wall on;  player leaves --> penalty applied
//   active --SetActive(false)--> inactive: wall off, penalty removed
#include "Abilities/GameplayEffectTypes.h"
#include "Framework/Actor.h"
#include "Framework/TimerManager.h"
#include "Object/SubclassOf.h"

class ABlockingVolume;
class UCapsuleComponent;
class UGameplayEffect;

class AConstrainingArea : public AActor
{
    QS_CLASS(AConstrainingArea, AActor)
public:
    AConstrainingArea();

    // Nothing when unchanged.
    void SetActive(bool bNewActive);
    bool IsActive() const { return bIsActive; }
    // The penalty applied now; the invalid handle when none is.
    FActiveGameplayEffectHandle GetPenaltyHandle() const { return PenaltyHandle; }

    // The place, the root: radius and half height 1200 cm, queries only, met by pawns as an overlap.
    UCapsuleComponent* CapsuleComp = nullptr;
    // Applied to the player at level 1 while he is outside; none applies nothing.
    TSubclassOf<UGameplayEffect> PenaltyEffectClass;
    bool bActivateOnBeginPlay = true;
    // Not saved.
    bool bIsActive = false;
    // The wall; none walls nothing in.
    ABlockingVolume* ConnectedBlockingVolume = nullptr;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnActorBeginOverlapped(AActor* Overlapped, AActor* Other);
    void OnActorEndOverlapped(AActor* Overlapped, AActor* Other);
    void SetWallEnabled(bool bEnabled) const;
    void ApplyPenalty(AActor& Player);
    void RemovePenalty();

    FActiveGameplayEffectHandle PenaltyHandle;
    FTimerHandle ActivationTimer;
    FScopedDelegateBinding BeginOverlapHandle;
    FScopedDelegateBinding EndOverlapHandle;
};
