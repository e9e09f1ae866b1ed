/*
 * Turns a spline placed in the world into a flat polygon that can be tested for containment and
 * sampled at random. The subsystem looks an area up by name, builds it from the matching actor on
 * first use and registers it; the bounding box gathered then bounds the random draws. Height is
 * ignored throughout.
 */
#include "OstraAIArea.h"

#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Framework/SplineComponent.h"
#include "Framework/World.h"
#include "Object/BoxProperty.h"
#include "Object/ClassRegistration.h"
#include "OstraAISubsystem.h"

QS_IMPLEMENT_CLASS(UOstraAIArea, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, Id);
    QS_PROPERTY(C, WorldPoints);
    QS_PROPERTY(C, WorldBBox);
})

bool UOstraAIArea::Contains(const FVector2D& Point) const
{
    bool bInside = false;
    const size_t Count = WorldPoints.size();
    for (size_t I = 0, J = Count - 1; I < Count; J = I++)
    {
        const FVector2D& A = WorldPoints[I];
        const FVector2D& B = WorldPoints[J];
        // Counts edges crossed to the right of the point; an odd count means inside. In a square
        // from 0 to 10, the point (5, 5) crosses only the edge at X = 10. Level edges fail the
        // first test, so the division never sees equal Y values.
        if ((A.Y > Point.Y) != (B.Y > Point.Y) && Point.X < (B.X - A.X) * (Point.Y - A.Y) / (B.Y - A.Y) + A.X)
        {
            bInside = !bInside;
        }
    }
    return bInside;
}

FVector2D UOstraAIArea::GetRandomPoint() const
{
    // A polygon of no area would keep the draw going for ever; a bounded number of tries answers its corner.
    constexpr int32 MaxDraws = 10000;
    for (int32 Draw = 0; Draw < MaxDraws && !WorldPoints.empty(); ++Draw)
    {
        const FVector2D Point(FMath::FRandRange(float(WorldBBox.Min.X), float(WorldBBox.Max.X)),
                              FMath::FRandRange(float(WorldBBox.Min.Y), float(WorldBBox.Max.Y)));
        if (Contains(Point))
        {
            return Point;
        }
    }
    // Also the answer for an outline without points; the corner need not lie inside the polygon.
    return WorldBBox.Min;
}

UOstraAIArea* UOstraAISubsystem::GetArea(FName AreaId)
{
    if (auto It = RegisteredAreas.find(AreaId); It != RegisteredAreas.end() && It->second)
    {
        return It->second;
    }
    UWorld* World = GetWorld();
    if (!World || AreaId.IsNone())
    {
        return nullptr;
    }
    for (AActor* Actor : World->GetActors())
    {
        if (!Actor || Actor->GetFName() != AreaId)
        {
            continue;
        }
        USplineComponent* Spline = Actor->FindComponentByClass<USplineComponent>();
        if (!Spline)
        {
            continue;
        }
        UOstraAIArea* Area = NewObject<UOstraAIArea>(this);
        Area->Id = AreaId;
        // Offset by the actor's location only: its rotation and scale are not applied.
        const FVector Origin = Actor->GetActorLocation();
        for (const FVector& Point : Spline->Points)
        {
            Area->WorldPoints.emplace_back(Point.X + Origin.X, Point.Y + Origin.Y);
            Area->WorldBBox += Area->WorldPoints.back();
        }
        // Later calls find this entry first, so moving the actor does not move a registered area.
        RegisteredAreas[AreaId] = Area;
        return Area;
    }
    return nullptr;
}
