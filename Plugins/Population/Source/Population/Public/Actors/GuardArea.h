#pragma once
// An area a community's NPCs guard: a box, or the polygon of a custom spline's points, and the combat buffer outline
// around it. It registers with the population system in BeginPlay (which hands it to the NPCs waiting for its tags)
// and unregisters in EndPlay.
#include "Actors/CommunityObject.h"
#include "GuardAreaInterface.h"

#include <vector>

class UBoxComponent;
class USplineComponent;

class AGuardArea : public ACommunityObject, public IGuardAreaInterface
{
    QS_CLASS(AGuardArea, ACommunityObject)
public:
    AGuardArea();

    // "SoftGuardAreaCollisionComp": extent (25, 25, 5), profile "PawnTrigger", overlaps on.
    UBoxComponent* SoftGuardAreaCollisionComponent = nullptr;
    // How far a fight may go beyond the area, in centimetres.
    float CombatBufferDistance = 1000.0f;
    bool bIsRestricted = false;
    bool bAggroMembersWhenStealingIsNoticed = false;
    bool bOverrideReactionTime = false;
    // Seconds, with bOverrideReactionTime.
    float OverridenReactionTime = 10.0f;
    // The buffer's polygon in the actor's frame (horizontal); not saved.
    std::vector<FVector2D> CombatBufferOutline;
    // The area's shape when set (its points, in the spline's frame); the box otherwise.
    USplineComponent* CustomShapeSpline = nullptr;
    USceneComponent* Root = nullptr;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // Not one of the points NPCs use: the community system does not index it.
    ECommunityObjectType GetCommunityObjectType() const override { return ECommunityObjectType::None; }

    AActor* GetGuardAreaActor() override { return this; }
    // A placed guard area has no switch: it is always in force.
    bool IsEnabled() const override { return true; }
    bool IsInside(const FVector& Location) const override;
    bool IsInsideCombatBuffer(const FVector& Location) const override;
    FVector GetClosestEdgePoint(const FVector& Location) const override;
    FVector GetClosestCombatBufferEdgePoint(const FVector& Location) const override;
    UBoxComponent* GetSoftGuardAreaCollisionComponent() const override { return SoftGuardAreaCollisionComponent; }
    bool IsRestricted() const override { return bIsRestricted; }
    bool ShouldAggroMembersWhenStealingIsNoticed() const override { return bAggroMembersWhenStealingIsNoticed; }
    float GetReactionTimeOverride() const override { return bOverrideReactionTime ? OverridenReactionTime : -1.0f; }

    // The polygon rules the tests use, on points of one frame: the even-odd rule (fewer than 3 points contain
    // nothing) and the closest point of the closed outline (fewer than 2 points: the location itself).
    static bool IsInsidePolygon(const std::vector<FVector2D>& Polygon, const FVector2D& Point);
    static FVector2D ClosestPointOnOutline(const std::vector<FVector2D>& Polygon, const FVector2D& Point);
    // The nearest point of the box's outline in its own frame, horizontally, at the location's height: a location
    // outside is clamped onto the box, one inside moved to its nearest side.
    static FVector GetClosestBoxEdgePoint(const UBoxComponent& Box, const FVector& Location);

private:
    // The spline's points in its own frame, horizontal.
    std::vector<FVector2D> GetSplinePolygon() const;
};
