#pragma once
// The NPC's answer to a mover's query: would the move touch this NPC's distance capsule? Only movers whose owner
// provides a combat component are stopped, only while the enemy configuration enables the capsule and neither side
// suspends its collision; the opponent's radius offset widens the capsule.
#include "OstraCharacterMovement.h"

class UNPCCombatComponent;

class FNPCContactDetector : public IOstraCollisionDetectorInterface
{
public:
    explicit FNPCContactDetector(UNPCCombatComponent& InOwner) : Owner(InOwner) {}
    bool TestMove(const FVector& Start, const FVector& End, const FQuat& Rotation, const FVector& Delta, UOstraCharacterMovement* Movement,
                  FHitResult& OutHit) override;

private:
    UNPCCombatComponent& Owner;
};
