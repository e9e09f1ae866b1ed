/*
 * Holds the road network as a level actor and makes its record ready for use. Loading first
 * compares the versions, then checks the record's indices, and only then builds the data that is
 * not saved; a record that fails either step is emptied and flagged for a rebuild. From BeginPlay
 * to EndPlay the graph is registered with the roads subsystem of its world.
 */
#include "OstraRoadsGraph.h"

#include "Core/CustomVersion.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Object/BoxProperty.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsGraphRenderingComponent.h"
#include "OstraRoadsModule.h"
#include "OstraRoadsQueries.h"
#include "OstraRoadsSubsystemImpl.h"

// The category is defined once here and used by other sources of the module, such as the obstacle
// pool.
QS_DEFINE_LOG_CATEGORY(LogOstraRoads, Log);

QS_IMPLEMENT_CLASS(AOstraRoadsGraph, "OstraRoads", [](auto& C) {
    QS_PROPERTY(C, bDrawNodes);
    QS_PROPERTY(C, bDrawSegments);
    QS_PROPERTY(C, bDrawLanes);
    QS_PROPERTY(C, bDrawCrossings);
    QS_PROPERTY(C, bDrawSegmentConvexes);
    QS_PROPERTY(C, bDrawQuadTree);
    QS_PROPERTY(C, DrawQuadTreeOffset);
    QS_PROPERTY(C, Data);
    QS_PROPERTY(C, GraphRenderingComponent);
    QS_PROPERTY(C, DrawOffset);
    QS_PROPERTY(C, QuadTreeCapacity);
    QS_PROPERTY(C, QuadTreeMaxDepth);
    QS_PROPERTY(C, RuntimeGridName);
    QS_PROPERTY(C, NavChunkSize);
    QS_PROPERTY(C, NavChunkOrigin);
    QS_PROPERTY(C, TotalNodes);
    QS_PROPERTY(C, TotalSegments);
    QS_PROPERTY(C, QuadTreeTotalNodes);
    QS_PROPERTY(C, QuadTreeTotalSegments);
    QS_PROPERTY(C, QuadTreeTotalMemory);
    QS_PROPERTY(C, TotalMemory);
})

AOstraRoadsGraph::AOstraRoadsGraph()
{
    bCanBeDamaged = false;
    bEnableAutoLODGeneration = false;
    GraphRenderingComponent = CreateDefaultSubobject<UOstraRoadsGraphRenderingComponent>("GraphRenderingComponent");
    SetRootComponent(GraphRenderingComponent);
}

void AOstraRoadsGraph::PostLoad()
{
    Super::PostLoad();
    // The layout version belongs to the package being loaded, so it is read during the load. The
    // graph version is a field of the record itself and is compared separately.
    const std::optional<int32> Layout = FCustomVersionContainer::GetCurrentLoad().GetVersion(OstraRoads::GraphCustomVersionKey);
    FString Reason;
    // An empty optional is unequal to any number, so a package without a recorded version also
    // counts as out of date.
    if (Layout != OstraRoads::GraphCustomVersion)
        Reason = Layout ? QS::Printf("its RoadsGraph layout version is %d, not %d", *Layout, OstraRoads::GraphCustomVersion)
                        : FString("it records no RoadsGraph layout version");
    else if (Data.GraphVersion != Data.CurrentGraphVersion)
        Reason = QS::Printf("its graph version is %u, not %u", Data.GraphVersion, Data.CurrentGraphVersion);
    if (!Reason.empty())
    {
        QS_LOG(LogOstraRoads, Warning, "%s: the road graph is out of date (%s); it plays as an empty road network until it is rebuilt",
               GetName().c_str(), Reason.c_str());
        Data.Reset();
        // Reset stamps the record with the current graph version, so this flag is what still tells
        // that a rebuild is needed.
        Data.bShouldRebuildRoads = true;
        return;
    }
    // Every reader trusts the record's indices, on workers too: a record that breaks one plays as no roads.
    if (const FString Broken = Data.FindBrokenField(); !Broken.empty())
    {
        QS_LOG(LogOstraRoads, Error, "%s: %s: the road graph is broken at %s; it plays as an empty road network until it is rebuilt",
               GetOutermost()->GetName().c_str(), GetName().c_str(), Broken.c_str());
        Data.Reset();
        // Reset does not touch the quad tree, whose indices may be the broken ones, so it is
        // replaced by an empty tree here.
        Data.QuadTree = FOstraRoadsQuadTree{};
        Data.bShouldRebuildRoads = true;
        return;
    }
    // Both results are derived from the record and not saved, so they are made again on every
    // load. They have to follow the check above, since they read through the record's indices.
    Data.bQuadTreeIndexesEverySegment = OstraRoads::IsEverySegmentIndexed(Data);
    Data.BuildNeighborLinks();
}

void AOstraRoadsGraph::BeginPlay()
{
    Super::BeginPlay();
    if (UWorld* World = GetWorld())
    {
        if (auto* Roads = World->GetSubsystem<UOstraRoadsSubsystemImpl>())
            Roads->RegisterGraph(this);
    }
}

void AOstraRoadsGraph::EndPlay(EEndPlayReason Reason)
{
    // Unregisters before the base class ends play, the reverse of the order in BeginPlay. A world
    // without the roads subsystem is skipped in both.
    if (UWorld* World = GetWorld())
    {
        if (auto* Roads = World->GetSubsystem<UOstraRoadsSubsystemImpl>())
            Roads->UnregisterGraph(this);
    }
    Super::EndPlay(Reason);
}
