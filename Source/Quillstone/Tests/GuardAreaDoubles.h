#pragma once
// A guard area of the tests: it holds no place, and its reaction time is the test's to set (-1: none of its own).
#include "GuardAreaInterface.h"
#include "Object/Object.h"

class UQuillstoneTestGuardArea : public UObject, public IGuardAreaInterface
{
    QS_CLASS(UQuillstoneTestGuardArea, UObject)
public:
    AActor* GetGuardAreaActor() override { return nullptr; }
    bool IsInside(const FVector&) const override { return false; }
    bool IsInsideCombatBuffer(const FVector&) const override { return false; }
    FVector GetClosestEdgePoint(const FVector& Location) const override { return Location; }
    FVector GetClosestCombatBufferEdgePoint(const FVector& Location) const override { return Location; }
    UBoxComponent* GetSoftGuardAreaCollisionComponent() const override { return nullptr; }
    bool IsRestricted() const override { return true; }
    bool ShouldAggroMembersWhenStealingIsNoticed() const override { return false; }
    float GetReactionTimeOverride() const override { return ReactionTime; }
    float ReactionTime = -1.0f;
};
