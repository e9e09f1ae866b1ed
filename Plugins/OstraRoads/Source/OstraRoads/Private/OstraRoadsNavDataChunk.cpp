/*
 * Turns serialized road outlines into area modifiers that mark the ground under them as road when
 * navigation data is gathered. GetNavigationData rebuilds the cached modifiers through
 * GatherRoadAreaModifiers only while bModifiersOutOfDate is set, then hands over the cache. Both
 * are const methods that change the cache and its flag.
 */
#include "OstraRoadsNavDataChunk.h"

#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/BoxProperty.h"
#include "Object/ClassRegistration.h"
#include "OstraNavArea_Road.h"
#include "OstraRoadsSubsystemImpl.h"

QS_IMPLEMENT_STRUCT(FOstraRoadsNavVolumeData, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, Vertices);
    QS_PROPERTY(S, bIsCrossing);
})
QS_IMPLEMENT_CLASS(AOstraRoadsNavDataChunk, "OstraRoads", [](auto& C) {
    C.template Interface<INavRelevantInterface>();
    QS_PROPERTY(C, SerializedVolumes);
    QS_PROPERTY(C, Bounds);
    QS_PROPERTY(C, SourceGraphId);
    QS_PROPERTY(C, CellCoord);
    QS_PROPERTY(C, BuildHash);
    QS_PROPERTY(C, bHasBuildMetadata);
    QS_PROPERTY(C, SourceChunkSize);
})

AOstraRoadsNavDataChunk::AOstraRoadsNavDataChunk()
{
    auto* Root = CreateDefaultSubobject<USceneComponent>(FName("Root"));
    Root->SetCanEverAffectNavigation(true);
    SetRootComponent(Root);
}

void AOstraRoadsNavDataChunk::GatherRoadAreaModifiers() const
{
    RoadModifiers.Reset();
    for (const FOstraRoadsNavVolumeData& Volume : SerializedVolumes)
    {
        // Two points or fewer enclose no ground, so such an outline adds no modifier.
        if (Volume.Vertices.size() <= 2)
        {
            continue;
        }
        // The outline lies on the road's surface; its prism reaches a little above and below it, so that the ground
        // the mesh rasterised there (to whole cells) is marked.
        std::vector<FVector> Prism;
        // Each vertex gives a lower and an upper point: an outline of four becomes a prism of
        // eight.
        Prism.reserve(Volume.Vertices.size() * 2);
        for (const FVector& Vertex : Volume.Vertices)
        {
            Prism.push_back(Vertex - FVector(0, 0, SurfaceTolerance));
            Prism.push_back(Vertex + FVector(0, 0, SurfaceTolerance));
        }
        FAreaNavModifier Area(Prism, FTransform::Identity(), UOstraNavArea_Road::StaticClass());
        // Limits the marking to ground of the default area class, so ground another class has
        // claimed keeps it.
        Area.SetAreaClassToReplace(UNavArea_Default::StaticClass());
        RoadModifiers.Add(Area);
    }
}

void AOstraRoadsNavDataChunk::GetNavigationData(FNavigationRelevantData& Data) const
{
    // A change to SerializedVolumes reaches the navigation data only once this flag is set again.
    if (bModifiersOutOfDate)
    {
        GatherRoadAreaModifiers();
        bModifiersOutOfDate = false;
    }
    Data.Modifiers.Add(RoadModifiers);
}

void AOstraRoadsNavDataChunk::DrawDebug() const
{
    const UWorld* World = GetWorld();
    if (!World || SourceChunkSize > 0.0f)
    {
        return;
    }
    if (const auto* Roads = World->GetSubsystem<UOstraRoadsSubsystemImpl>())
    {
        Roads->FindGraphById(SourceGraphId);
    }
}
