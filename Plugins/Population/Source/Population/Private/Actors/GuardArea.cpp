/*
 * Answers whether a location lies in a guard area and where its nearest edge is, using a box or,
 * when one is set, a spline outline instead. The location queries move the point into the shape's
 * own frame and compare in the flat XY plane, so height never decides. Edge queries carry the
 * result back to the world. The combat buffer is a separate outline kept in the actor's frame.
 */
#include "Actors/GuardArea.h"

#include "Framework/BoxComponent.h"
#include "Framework/SplineComponent.h"
#include "GuardAreaReceiver.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"

#include <limits>

QS_IMPLEMENT_ABSTRACT_CLASS(UGuardAreaInterface, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UGuardAreaReceiver, "Population")
QS_IMPLEMENT_CLASS(AGuardArea, "Population", [](auto& C) {
    C.template Interface<IGuardAreaInterface>();
    QS_PROPERTY(C, SoftGuardAreaCollisionComponent);
    QS_PROPERTY(C, CombatBufferDistance);
    QS_PROPERTY(C, bIsRestricted);
    QS_PROPERTY(C, bAggroMembersWhenStealingIsNoticed);
    QS_PROPERTY(C, bOverrideReactionTime);
    QS_PROPERTY(C, OverridenReactionTime);
    QS_PROPERTY(C, CustomShapeSpline);
    QS_PROPERTY(C, Root);
})

namespace
{
FVector2D Flat(const FVector& V) { return FVector2D(V.X, V.Y); }

// Projects P onto the segment and clamps to its ends. With A (0,0), B (10,0) and P (4,3), T is 40
// / 100 = 0.4 and the result (4,0); P (14,3) gives 1.4, clamped to 1, which is B. A segment of
// zero length yields A without dividing.
FVector2D ClosestOnSegment(const FVector2D& A, const FVector2D& B, const FVector2D& P)
{
    const FVector2D AB = B - A;
    const double Length = AB.SizeSquared();
    const double T = Length > 0.0 ? std::clamp(((P.X - A.X) * AB.X + (P.Y - A.Y) * AB.Y) / Length, 0.0, 1.0) : 0.0;
    return A + AB * T;
}
} // namespace

AGuardArea::AGuardArea()
{
    Root = CreateDefaultSubobject<USceneComponent>(FName("Root"));
    SetRootComponent(Root);
    SoftGuardAreaCollisionComponent = CreateDefaultSubobject<UBoxComponent>(FName("SoftGuardAreaCollisionComp"));
    SoftGuardAreaCollisionComponent->SetupAttachment(Root);
    SoftGuardAreaCollisionComponent->SetBoxExtent(FVector(25.0, 25.0, 5.0));
    SoftGuardAreaCollisionComponent->SetCollisionProfileName(FName("PawnTrigger"));
    SoftGuardAreaCollisionComponent->SetGenerateOverlapEvents(true);
}

void AGuardArea::BeginPlay()
{
    Super::BeginPlay();
    if (PopulationSystem)
    {
        PopulationSystem->RegisterGuardArea(this);
    }
}

void AGuardArea::EndPlay(EEndPlayReason Reason)
{
    if (PopulationSystem)
    {
        PopulationSystem->UnregisterGuardArea(this);
    }
    Super::EndPlay(Reason);
}

// Counts the edges crossed by a ray towards +X; an odd count means inside. In the square (0,0) to
// (10,10), the point (4,5) crosses only the edge at X = 10, so it is inside. J starts at the last
// point, which closes the outline.
bool AGuardArea::IsInsidePolygon(const std::vector<FVector2D>& Polygon, const FVector2D& Point)
{
    if (Polygon.size() < 3)
    {
        return false;
    }
    bool bInside = false;
    for (size_t I = 0, J = Polygon.size() - 1; I < Polygon.size(); J = I++)
    {
        const FVector2D& A = Polygon[I];
        const FVector2D& B = Polygon[J];
        // The first test is false for a horizontal edge, so the division never sees equal Y
        // values. Its one-sided comparison also counts a corner at the point's height once for an
        // edge that passes through it.
        if ((A.Y > Point.Y) != (B.Y > Point.Y) && Point.X < (B.X - A.X) * (Point.Y - A.Y) / (B.Y - A.Y) + A.X)
        {
            bInside = !bInside;
        }
    }
    return bInside;
}

// Works for points inside and outside alike. The last point connects back to the first, and on a
// tie the earlier edge wins.
FVector2D AGuardArea::ClosestPointOnOutline(const std::vector<FVector2D>& Polygon, const FVector2D& Point)
{
    if (Polygon.size() < 2)
    {
        return Point;
    }
    FVector2D Best = Point;
    double BestDistance = std::numeric_limits<double>::max();
    for (size_t I = 0; I < Polygon.size(); ++I)
    {
        const FVector2D Candidate = ClosestOnSegment(Polygon[I], Polygon[(I + 1) % Polygon.size()], Point);
        if (const double Distance = (Candidate - Point).SizeSquared(); Distance < BestDistance)
        {
            Best = Candidate;
            BestDistance = Distance;
        }
    }
    return Best;
}

// Takes only the spline's points, so the outline runs straight between them. The callers have
// checked that the spline exists.
std::vector<FVector2D> AGuardArea::GetSplinePolygon() const
{
    std::vector<FVector2D> Polygon;
    for (int32 Index = 0; Index < CustomShapeSpline->GetNumberOfSplinePoints(); ++Index)
    {
        Polygon.push_back(Flat(CustomShapeSpline->GetLocationAtSplinePoint(Index, ESplineCoordinateSpace::Local)));
    }
    return Polygon;
}

bool AGuardArea::IsInside(const FVector& Location) const
{
    if (CustomShapeSpline)
    {
        const FVector Local = CustomShapeSpline->GetComponentTransform().InverseTransformPosition(Location);
        return IsInsidePolygon(GetSplinePolygon(), Flat(Local));
    }
    if (!SoftGuardAreaCollisionComponent)
    {
        return false;
    }
    const FVector Local = SoftGuardAreaCollisionComponent->GetComponentTransform().InverseTransformPosition(Location);
    // The extent is unscaled because the inverse transform has already divided the scale out: with
    // extent 25 and scale 2, a world offset of 40 becomes 20 and is inside.
    const FVector Extent = SoftGuardAreaCollisionComponent->GetUnscaledBoxExtent();
    return std::abs(Local.X) <= Extent.X && std::abs(Local.Y) <= Extent.Y;
}

bool AGuardArea::IsInsideCombatBuffer(const FVector& Location) const
{
    return IsInsidePolygon(CombatBufferOutline, Flat(GetActorTransform().InverseTransformPosition(Location)));
}

FVector AGuardArea::GetClosestEdgePoint(const FVector& Location) const
{
    if (CustomShapeSpline)
    {
        const FTransform Frame = CustomShapeSpline->GetComponentTransform();
        const FVector Local = Frame.InverseTransformPosition(Location);
        const std::vector<FVector2D> Polygon = GetSplinePolygon();
        if (Polygon.size() < 2)
        {
            return Location;
        }
        const FVector2D Closest = ClosestPointOnOutline(Polygon, Flat(Local));
        return Frame.TransformPosition(FVector(Closest.X, Closest.Y, Local.Z));
    }
    return SoftGuardAreaCollisionComponent ? GetClosestBoxEdgePoint(*SoftGuardAreaCollisionComponent, Location) : Location;
}

FVector AGuardArea::GetClosestBoxEdgePoint(const UBoxComponent& Box, const FVector& Location)
{
    const FTransform Frame = Box.GetComponentTransform();
    FVector Local = Frame.InverseTransformPosition(Location);
    const FVector Extent = Box.GetUnscaledBoxExtent();
    // A location outside is clamped onto the box. One inside is pushed to the nearer side: with
    // extents of 25, local (20,5) has gaps of 5 and 20, so X becomes 25. Equal gaps move X.
    if (std::abs(Local.X) > Extent.X || std::abs(Local.Y) > Extent.Y)
    {
        Local.X = std::clamp(Local.X, -Extent.X, Extent.X);
        Local.Y = std::clamp(Local.Y, -Extent.Y, Extent.Y);
    }
    else if (Extent.X - std::abs(Local.X) <= Extent.Y - std::abs(Local.Y))
    {
        Local.X = Local.X < 0.0 ? -Extent.X : Extent.X;
    }
    else
    {
        Local.Y = Local.Y < 0.0 ? -Extent.Y : Extent.Y;
    }
    return Frame.TransformPosition(Local);
}

FVector AGuardArea::GetClosestCombatBufferEdgePoint(const FVector& Location) const
{
    if (CombatBufferOutline.size() < 2)
    {
        return Location;
    }
    const FTransform Frame = GetActorTransform();
    const FVector Local = Frame.InverseTransformPosition(Location);
    const FVector2D Closest = ClosestPointOnOutline(CombatBufferOutline, Flat(Local));
    return Frame.TransformPosition(FVector(Closest.X, Closest.Y, Local.Z));
}
