#pragma once
// A decorative creature (a bird) that flies away, once in its life, when the player character enters its trigger.
// The player cannot interact with it.
#include "Framework/Pawn.h"

class UAnimMontage;
class UPrimitiveComponent;
class USkeletalMeshComponent;
class USphereComponent;
struct FHitResult;

class AFlyingNonInteractablePawn : public APawn
{
    QS_CLASS(AFlyingNonInteractablePawn, APawn)
public:
    AFlyingNonInteractablePawn();
    // The first pawn-movement component that content or a subclass gives it; none by default.
    UPawnMovementComponent* GetMovementComponent() const override;

    USkeletalMeshComponent* Mesh = nullptr;
    USphereComponent* FlyAwayTrigger = nullptr;
    // Played from the start at rate 1, stopping every other montage; none: the pawn only marks itself flown away.
    UAnimMontage* FlyAwayMontage = nullptr;

    // Bound to the trigger: only the player character's first entry counts.
    void OnTriggerOverlap(UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 BodyIndex, bool bFromSweep,
                          const FHitResult& Sweep);
    bool HasFlownAway() const { return bHasFlownAway; }

private:
    bool bHasFlownAway = false;
};
