#pragma once
// A guard area of the tests: whether a point is inside, whether it is restricted and its reaction time (-1: none of its
// own) are the test's to set.
#include "GuardAreaInterface.h"
#include "Object/Object.h"

class UQuillstoneTestGuardArea : public UObject, public IGuardAreaInterface
{
    QS_CLASS(UQuillstoneTestGuardArea, UObject)
public:
    AActor* GetGuardAreaActor() override { return nullptr; }
    bool IsInside(const FVector&) const override { return bInside; }
    bool IsInsideCombatBuffer(const FVector&) const override { return false; }
    FVector GetClosestEdgePoint(const FVector& Location) const override { return Location; }
    FVector GetClosestCombatBufferEdgePoint(const FVector& Location) const override { return Location; }
    UBoxComponent* GetSoftGuardAreaCollisionComponent() const override { return nullptr; }
    bool IsEnabled() const override { return true; }
    bool IsRestricted() const override { return bRestricted; }
    bool ShouldAggroMembersWhenStealingIsNoticed() const override { return false; }
    float GetReactionTimeOverride() const override { return ReactionTime; }
    float ReactionTime = -1.0f;
    bool bInside = false;
    bool bRestricted = true;
};
