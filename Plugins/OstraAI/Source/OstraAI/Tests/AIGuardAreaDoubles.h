#pragma once
// A guard area and a formation group whose answers the AI's tests set.
#include "GuardAreaInterface.h"
#include "OstraFormationGroup.h"
#include "Object/Object.h"

// A guard area of everything with X below 100, whose edge (and combat buffer's edge) is at X 100; enabled unless
// the test switches it off, with the actor the test gives it.
class UTestGuardArea : public UObject, public IGuardAreaInterface
{
    QS_CLASS(UTestGuardArea, UObject)
public:
    AActor* GetGuardAreaActor() override { return Actor; }
    bool IsEnabled() const override { return bEnabled; }
    bool IsInside(const FVector& Location) const override { return Location.X < 100.0; }
    bool IsInsideCombatBuffer(const FVector& Location) const override { return IsInside(Location); }
    FVector GetClosestEdgePoint(const FVector& Location) const override { return FVector(100.0, Location.Y, Location.Z); }
    FVector GetClosestCombatBufferEdgePoint(const FVector& Location) const override { return GetClosestEdgePoint(Location); }
    UBoxComponent* GetSoftGuardAreaCollisionComponent() const override { return nullptr; }
    bool IsRestricted() const override { return bRestricted; }
    bool ShouldAggroMembersWhenStealingIsNoticed() const override { return false; }
    float GetReactionTimeOverride() const override { return -1.0f; }
    bool bEnabled = true;
    bool bRestricted = false;
    AActor* Actor = nullptr;
};

// A formation group whose combat area the test sets.
class UTestFormationGroup : public UOstraFormationGroup
{
    QS_CLASS(UTestFormationGroup, UOstraFormationGroup)
public:
    float GetActiveCombatAreaSize() const override { return AreaSize; }
    float AreaSize = -1.0f;
};
