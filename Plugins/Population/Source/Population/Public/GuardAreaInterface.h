#pragma once
// What NPCs ask of the area they guard: whether a place is inside it or inside the buffer around it where a fight may
// still go, the nearest points of both edges, and how the guards react. Tests are horizontal (height ignored).
#include "Core/Math.h"
#include "Object/Object.h"

class AActor;
class UBoxComponent;

class UGuardAreaInterface : public UInterface
{
    QS_CLASS(UGuardAreaInterface, UInterface)
};

class IGuardAreaInterface
{
    QS_INTERFACE(UGuardAreaInterface)
public:
    virtual ~IGuardAreaInterface() = default;
    virtual AActor* GetGuardAreaActor() = 0;
    // The area is in force: its intruders and fights concern its guards.
    virtual bool IsEnabled() const = 0;
    virtual bool IsInside(const FVector& Location) const = 0;
    virtual bool IsInsideCombatBuffer(const FVector& Location) const = 0;
    // Inside the area, or within Radius of its edge.
    virtual bool IsWithinRadiusOfArea(const FVector& Location, float Radius) const
    {
        if (IsInside(Location))
        {
            return true;
        }
        const FVector Edge = GetClosestEdgePoint(Location);
        const double DX = Edge.X - Location.X;
        const double DY = Edge.Y - Location.Y;
        return DX * DX + DY * DY <= double(Radius) * double(Radius);
    }
    // World locations at the queried location's height.
    virtual FVector GetClosestEdgePoint(const FVector& Location) const = 0;
    virtual FVector GetClosestCombatBufferEdgePoint(const FVector& Location) const = 0;
    virtual UBoxComponent* GetSoftGuardAreaCollisionComponent() const = 0;
    virtual bool IsRestricted() const = 0;
    virtual bool ShouldAggroMembersWhenStealingIsNoticed() const = 0;
    // Seconds; -1 when the guards keep their own reaction time.
    virtual float GetReactionTimeOverride() const = 0;
};
