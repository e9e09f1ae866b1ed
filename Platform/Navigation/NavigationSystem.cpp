#include "Navigation/NavigationSystem.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogNavigation);
QS_DEFINE_LOG_CATEGORY(LogNavigation, Log);

QS_IMPLEMENT_CLASS(UNavigationSystemV1, "NavigationSystem")

namespace
{
// A shape's point in the world: the shape's place in its body, then the body's (scale included), as the collision
// world places it.
struct FShapeToWorld
{
    FTransform Local;
    FTransform Body;
    FVector TransformPosition(const FVector& Point) const { return Body.TransformPosition(Local.TransformPosition(Point)); }
    bool IsMirrored() const
    {
        const FVector A = Local.GetScale3D(), B = Body.GetScale3D();
        return A.X * A.Y * A.Z * B.X * B.Y * B.Z < 0.0;
    }
};

// Every world gets its navigation system as it begins its initialisation, and its mesh once the map's actors are ready.
const FDelegateHandle InstallSystem = FWorldDelegates::OnPreWorldInitialization().AddLambda([](UWorld* World) {
    World->SetNavigationSystem(NewObject<UNavigationSystemV1>(World, UNavigationSystemV1::StaticClass(), FName("NavigationSystem")));
});
const FDelegateHandle BuildAtLoad = FWorldDelegates::OnWorldInitializedActors().AddLambda([](UWorld* World) {
    if (UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(World))
    {
        System->Build();
    }
});

// Around a convex shape, every triangle turned to face away from the shape's centre.
void AddConvexTriangle(FNavMeshTriangles& Out, int32 A, int32 B, int32 C, const FVector& Centre)
{
    const FVector& PA = Out.Vertices[size_t(A)];
    const FVector Normal = (Out.Vertices[size_t(B)] - PA).Cross(Out.Vertices[size_t(C)] - PA);
    if (Normal.SizeSquared() <= 1e-12)
    {
        return;
    }
    const FVector Middle = (PA + Out.Vertices[size_t(B)] + Out.Vertices[size_t(C)]) / 3.0;
    const bool bOutward = Normal.Dot(Middle - Centre) >= 0.0;
    Out.Indices.insert(Out.Indices.end(), {A, bOutward ? B : C, bOutward ? C : B});
}

void AddBox(FNavMeshTriangles& Out, const FVector& HalfExtent, const FShapeToWorld& ToWorld)
{
    const int32 First = int32(Out.Vertices.size());
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        Out.Vertices.push_back(ToWorld.TransformPosition(
            FVector(Corner & 1 ? HalfExtent.X : -HalfExtent.X, Corner & 2 ? HalfExtent.Y : -HalfExtent.Y, Corner & 4 ? HalfExtent.Z : -HalfExtent.Z)));
    }
    const FVector Centre = ToWorld.TransformPosition(FVector());
    // Each face by its four corners around it (bit masks of the corner index).
    static constexpr int32 Faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& Face : Faces)
    {
        AddConvexTriangle(Out, First + Face[0], First + Face[1], First + Face[2], Centre);
        AddConvexTriangle(Out, First + Face[0], First + Face[2], First + Face[3], Centre);
    }
}

// A capsule along its Z (HalfHeight with the caps), a sphere when HalfHeight is the radius: rings of a few
// latitudes on each cap.
void AddCapsule(FNavMeshTriangles& Out, double Radius, double HalfHeight, const FShapeToWorld& ToWorld)
{
    constexpr int32 Segments = 12;
    constexpr int32 CapRings = 3;
    const double Straight = std::max(HalfHeight - Radius, 0.0);
    // (height, ring radius) from the top pole to the bottom pole.
    std::vector<std::pair<double, double>> Rings;
    for (int32 Ring = 0; Ring <= CapRings; ++Ring)
    {
        const double Angle = (FMath::Pi / 2.0) * Ring / CapRings;
        Rings.emplace_back(Straight + Radius * std::cos(Angle), Radius * std::sin(Angle));
    }
    for (int32 Ring = Straight > 0.0 ? CapRings : CapRings - 1; Ring >= 0; --Ring)
    {
        const double Angle = (FMath::Pi / 2.0) * Ring / CapRings;
        Rings.emplace_back(-Straight - Radius * std::cos(Angle), Radius * std::sin(Angle));
    }
    const int32 First = int32(Out.Vertices.size());
    for (const auto& [Height, RingRadius] : Rings)
    {
        for (int32 Segment = 0; Segment < Segments; ++Segment)
        {
            const double Angle = 2.0 * FMath::Pi * Segment / Segments;
            Out.Vertices.push_back(ToWorld.TransformPosition(FVector(RingRadius * std::cos(Angle), RingRadius * std::sin(Angle), Height)));
        }
    }
    const FVector Centre = ToWorld.TransformPosition(FVector());
    for (int32 Ring = 0; Ring + 1 < int32(Rings.size()); ++Ring)
    {
        for (int32 Segment = 0; Segment < Segments; ++Segment)
        {
            const int32 A = First + Ring * Segments + Segment;
            const int32 B = First + Ring * Segments + (Segment + 1) % Segments;
            AddConvexTriangle(Out, A, B, B + Segments, Centre);
            AddConvexTriangle(Out, A, B + Segments, A + Segments, Centre);
        }
    }
}

void AddTriangleMesh(FNavMeshTriangles& Out, const FPhysShape& Shape, const FShapeToWorld& ToWorld)
{
    const int32 First = int32(Out.Vertices.size());
    for (const FVector& Vertex : Shape.Vertices)
    {
        Out.Vertices.push_back(ToWorld.TransformPosition(Vertex));
    }
    // A mirroring scale turns the winding over: turn it back.
    const bool bMirrored = ToWorld.IsMirrored();
    for (size_t Index = 0; Index + 2 < Shape.Indices.size(); Index += 3)
    {
        Out.Indices.insert(Out.Indices.end(), {First + Shape.Indices[Index], First + Shape.Indices[Index + (bMirrored ? 2 : 1)],
                                               First + Shape.Indices[Index + (bMirrored ? 1 : 2)]});
    }
}

bool ShapesNavigation(const UPrimitiveComponent& Component)
{
    return Component.IsRegistered() && Component.bCanEverAffectNavigation && CollisionEnabledHasQuery(Component.GetCollisionEnabled()) &&
           Component.GetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn) == ECollisionResponse::ECR_Block;
}

} // namespace

UNavigationSystemV1* UNavigationSystemV1::GetCurrent(const UWorld* World)
{
    return World ? Cast<UNavigationSystemV1>(World->GetNavigationSystem()) : nullptr;
}

URecastNavMesh* UNavigationSystemV1::GetReadyNavData() const { return MainNavData && MainNavData->IsReady() ? MainNavData : nullptr; }

void UNavigationSystemV1::GatherGeometry(const UWorld& World, FNavMeshTriangles& OutTriangles)
{
    std::vector<FPhysShape> Shapes;
    for (AActor* Actor : World.GetActors())
    {
        if (!IsValid(Actor) || Cast<APawn>(Actor))
        {
            continue;
        }
        for (UActorComponent* Owned : Actor->GetComponents())
        {
            const auto* Component = Cast<UPrimitiveComponent>(Owned);
            if (!Component || !ShapesNavigation(*Component))
            {
                continue;
            }
            Shapes.clear();
            Component->GetBodyShapes(Shapes);
            // Characters collide with the simple shapes, and with the triangles only where there are none.
            const bool bSimple = std::any_of(Shapes.begin(), Shapes.end(), [](const FPhysShape& Shape) { return Shape.IsSimple(); });
            const FTransform Body = Component->GetComponentTransform();
            for (const FPhysShape& Shape : Shapes)
            {
                const FShapeToWorld ToWorld{Shape.Local, Body};
                switch (Shape.Type)
                {
                case FPhysShape::EType::Box:
                    AddBox(OutTriangles, Shape.HalfExtent, ToWorld);
                    break;
                case FPhysShape::EType::Capsule:
                    AddCapsule(OutTriangles, Shape.Radius, Shape.HalfHeight, ToWorld);
                    break;
                case FPhysShape::EType::Sphere:
                    AddCapsule(OutTriangles, Shape.Radius, Shape.Radius, ToWorld);
                    break;
                case FPhysShape::EType::TriangleMesh:
                    if (!bSimple)
                    {
                        AddTriangleMesh(OutTriangles, Shape, ToWorld);
                    }
                    break;
                case FPhysShape::EType::Convex:
                case FPhysShape::EType::Plane:
                    break;
                }
            }
        }
    }
}

void UNavigationSystemV1::Build()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    if (!MainNavData)
    {
        // The default object reads the configured agent first, so that the new data copies it.
        URecastNavMesh::StaticClass()->GetDefaultObject();
        MainNavData = NewObject<URecastNavMesh>(this, URecastNavMesh::StaticClass(), FName("RecastNavMesh-Default"));
    }
    FNavMeshTriangles Triangles;
    GatherGeometry(*World, Triangles);
    FString Error;
    if (!MainNavData->Build(Triangles, Error))
    {
        QS_LOG(LogNavigation, Warning, "%s: the navigation mesh was not built: %s", World->GetName().c_str(), Error.c_str());
    }
    else
    {
        QS_LOG(LogNavigation, Verbose, "%s: navigation mesh built, %d polygons", World->GetName().c_str(), MainNavData->GetNumPolys());
    }
    OnNavigationGenerationFinishedDelegate.Broadcast(MainNavData);
}
