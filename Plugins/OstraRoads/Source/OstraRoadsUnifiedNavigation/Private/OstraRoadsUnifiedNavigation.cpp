/*
 * Answers path queries by choosing between road-only search, plain Recast search and a hybrid of
 * both. A static installer hooks FindUnifiedPath into the road navigation mesh; it asks the
 * querier for a request, and DecideNavigationMode reduces that to a mode and option bits. In the
 * hybrid case a mesh path is searched with roads made preferable, its stretch on roads is located,
 * and that stretch is replaced by a path through the road graph. Each stage has a fallback, so a
 * failed splice still yields the mesh path.
 */
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/RecastNavMesh.h"
#include "Object/ClassRegistration.h"
#include "OstraNavArea_Road.h"
#include "OstraRoadsGraphData.h"
#include "OstraRoadsHybridAssembly.h"
#include "OstraRoadsNavMesh.h"
#include "OstraRoadsNavMeshAreas.h"
#include "OstraRoadsSubsystemInterface.h"
#include "OstraRoadsUnifiedNavigationDebugReceiverInterface.h"
#include "OstraRoadsUnifiedNavigationDebugServiceExtension.h"
#include "OstraRoadsUnifiedNavigationRequestCarrier.h"
#include "OstraRoadsUnifiedNavigationRequestProviderInterface.h"
#include "OstraRoadsUnifiedNavigationSettings.h"
#include "OstraRoadsUtils.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraRoadsUnifiedNavigationRequestProviderInterface, "OstraRoadsUnifiedNavigation")
QS_IMPLEMENT_CLASS(UOstraRoadsUnifiedNavigationRequestCarrier, "OstraRoadsUnifiedNavigation",
                   [](auto& C) { C.template Interface<IOstraRoadsUnifiedNavigationRequestProviderInterface>(); })
QS_IMPLEMENT_CLASS(UOstraRoadsUnifiedNavigationDebugReceiverInterface, "OstraRoadsUnifiedNavigation")
QS_IMPLEMENT_CLASS(UOstraRoadsUnifiedNavigationDebugServiceExtension, "OstraRoadsUnifiedNavigation")
QS_IMPLEMENT_CLASS(UOstraRoadsUnifiedNavigationSettings, "OstraRoadsUnifiedNavigation", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, AvoidanceAgentRadius);
    QS_CONFIG_PROPERTY(C, CrossPortalOccupancyRadius);
})

namespace
{
using FOptions = FOstraRoadsPathFindingOptions;
constexpr uint8 MeshPointFlag = EOstraRoadsPointFlags::NavMesh;
constexpr uint8 JointFlag = EOstraRoadsPointFlags::OnRoad;

// The module's search sits in the road navigation mesh's hook slot from static initialisation to exit.
struct FUnifiedHookInstaller
{
    // Runs during static initialisation, so queries reach FindUnifiedPath without any start-up
    // call; the destructor clears the slot so that no pointer to this module's function stays
    // behind.
    FUnifiedHookInstaller() { OstraRoads::SetUnifiedPathFindingHook(&OstraRoadsUnified::FindUnifiedPath); }
    ~FUnifiedHookInstaller() { OstraRoads::SetUnifiedPathFindingHook(nullptr); }
} GUnifiedHookInstaller;

// The unified splice's rule for a point within 5 of the last one.
int32 AddSplicePoint(FOstraHybridPathSplice& Splice, const FNavPathPoint& Point, const FOstraRoadsPointInfo& Info)
{
    // The limit is 5 squared and ignores height: points 3 apart (9) merge, points 6 apart (36) do
    // not. A merge keeps the earlier location and only fills in what the earlier point lacks, so
    // the order of calls decides which position survives.
    if (!Splice.Points.empty() && FVector::DistSquared2D(Splice.Points.back().Location, Point.Location) <= 25.0)
    {
        FNavPathPoint& Last = Splice.Points.back();
        Last.NodeRef = Last.NodeRef != INVALID_NAVNODEREF ? Last.NodeRef : Point.NodeRef;
        Last.Flags = Last.Flags != 0 ? Last.Flags : Point.Flags;
        FOstraRoadsPointInfo& Merged = Splice.PointInfos.back();
        Merged.SegmentIndex = Merged.SegmentIndex != -1 ? Merged.SegmentIndex : Info.SegmentIndex;
        // Flags are united rather than replaced, so a mesh point that absorbs a joint carries both
        // marks. Only the low five bits of the newcomer are taken over.
        Merged.PointFlags |= uint8(Info.PointFlags & 0x1F);
        // The index returned is that of the point now standing for the input, whether merged or
        // new; SplicePath stores it as a splice boundary.
        return int32(Splice.Points.size()) - 1;
    }
    Splice.Points.push_back(Point);
    Splice.PointInfos.push_back(Info);
    return int32(Splice.Points.size()) - 1;
}

const FOstraRoadsGraphData* GraphOfQuerier(const UObject* Querier)
{
    // A missing querier, world or subsystem gives a null graph, which callers must check.
    const UWorld* World = Querier ? Querier->GetWorld() : nullptr;
    const auto* Roads = World ? World->GetSubsystem<UOstraRoadsSubsystemInterface>() : nullptr;
    return Roads ? Roads->GetGraphData() : nullptr;
}
} // namespace

namespace OstraRoadsUnified
{
// Only the two names below set a mode and options here; for other names the profile keeps its
// default values and just carries the name.
FOstraRoadsUnifiedNavigationProfile MakeNavigationProfile(FName Name)
{
    FOstraRoadsUnifiedNavigationProfile Profile;
    Profile.Name = Name;
    if (Name == FName("Roads"))
    {
        Profile.Mode = EOstraUnifiedNavigationMode::Roads;
        Profile.Options = {1, 0, 0, 0, 0, 0};
    }
    else if (Name == FName("Unified"))
    {
        Profile.Mode = EOstraUnifiedNavigationMode::Unified;
        Profile.Options = {1, 1, 1, 1, 1, 1};
    }
    return Profile;
}

FOstraUnifiedNavigationDecision DecideNavigationMode(const FOstraRoadsUnifiedNavigationRequest& Request)
{
    const uint8 A = Request.AvailabilityFlags;
    const bool bRoadData = (A & EOstraUnifiedAvailability::RoadGraph) != 0;
    EOstraUnifiedNavigationMode Mode = Request.Profile.Mode;
    // Unified needs both of the low availability bits. Lacking either, it steps down to Roads when
    // the graph is there and to Recast otherwise.
    if (Mode == EOstraUnifiedNavigationMode::Unified && (A & 0x03) != 0x03)
    {
        Mode = bRoadData ? EOstraUnifiedNavigationMode::Roads : EOstraUnifiedNavigationMode::Recast;
    }
    // Catches a profile that asked for Roads directly; a Unified request stepped down above has
    // already been checked for road data.
    if (Mode == EOstraUnifiedNavigationMode::Roads && !bRoadData)
    {
        Mode = EOstraUnifiedNavigationMode::Recast;
    }
    const auto& O = Request.Profile.Options;
    const bool bUnified = Mode == EOstraUnifiedNavigationMode::Unified;
    FOstraUnifiedNavigationDecision Decision;
    Decision.Mode = Mode;
    const bool bRoads = Mode != EOstraUnifiedNavigationMode::Recast && O[0] != 0;
    const bool bMesh = bUnified && O[1] != 0;
    // Options count only where the final mode permits them, and the third also needs the second.
    // With all six options on, Unified gives 0x3F, but the same profile stepped down to Roads
    // gives 0x11, as only the first and fifth bits do not depend on Unified.
    Decision.OptionBits = uint8((bRoads ? 0x01 : 0) | (bMesh ? 0x02 : 0) | (bMesh && O[2] ? 0x04 : 0) | (bUnified && O[3] ? 0x08 : 0) |
                                (bRoads && O[4] ? 0x10 : 0) | (bUnified && O[5] ? 0x20 : 0));
    return Decision;
}

FOstraRoadsPathFindingOptions MakeRoadPathFindingOptions(const FOstraRoadsUnifiedNavigationRequest& Request, const FOstraUnifiedNavigationDecision& Decision)
{
    FOptions Options;
    if (Decision.Allows(FOstraUnifiedNavigationDecision::RoadsAllowed))
    {
        Options.Flags |= FOptions::bRoadPath;
    }
    if (Request.RoadOptions.bShouldAvoidUTurns)
    {
        Options.Flags |= FOptions::bDirectionPenalties;
    }
    // The zone's transform and extent are copied only together with the flag that turns them on.
    if (Request.RoadOptions.bUseNavigationZoneConstraint)
    {
        Options.ZoneTransform = Request.RoadOptions.NavigationZoneTransform;
        Options.ZoneExtent = Request.RoadOptions.NavigationZoneExtent;
        Options.Flags |= FOptions::bUseZone;
    }
    return Options;
}

FOstraRoadsUnifiedNavigationRequest MakeRequestFromSource(const IOstraRoadsUnifiedNavigationRequestSource& Source)
{
    FOstraRoadsUnifiedNavigationRequest Request;
    Request.Profile = Source.GetNavigationProfile();
    Request.AvailabilityFlags = Source.GetAvailabilityFlags();
    Request.RoadOptions = Source.GetRoadOptions();
    return Request;
}

// Gives the caller a private copy of the filter in which road areas have their own cost, so
// neither the query's filter nor the mesh's default is altered.
std::shared_ptr<FNavigationQueryFilter> MakeRoadPreferringFilter(const FPathFindingQuery& Query, const AOstraRoadsNavMesh& NavMesh)
{
    const std::shared_ptr<const FNavigationQueryFilter>& Source = Query.QueryFilter ? Query.QueryFilter : NavMesh.GetDefaultQueryFilter();
    std::shared_ptr<FNavigationQueryFilter> Copy = Source ? Source->GetCopy() : std::make_shared<FNavigationQueryFilter>();
    const int32 Road = NavMesh.GetAreaID(UOstraNavArea_Road::StaticClass());
    const int32 Plain = NavMesh.GetAreaID(UNavArea_Default::StaticClass());
    // Both area identifiers must be non-negative before they are narrowed to uint8. A road cost
    // already overridden in the filter is left alone.
    if (Road >= 0 && Plain >= 0 && !OstraRoads::IsRoadAreaCostOverridden(NavMesh, *Copy, Road))
    {
        OstraRoads::ApplyRoadAreaCost(*Copy, uint8(Plain), uint8(Road));
    }
    return Copy;
}

// Finds the span from the first to the last path edge on a road. The indices name edges: edge i
// joins points i and i + 1, so the exit is point Last + 1. With six points and road on edges 1 and
// 3, First is 1, Last is 3, the entry is point 1 and the exit point 4; edge 2 falls inside the
// span although it is off the road. The outputs are untouched when the result is false.
bool FindRoadStretchIndices(const FNavigationPath& NavMeshPath, const AOstraRoadsNavMesh& NavMesh, const FPathFindingQuery& Query, int32& OutFirstIndex,
                            int32& OutLastIndex, FVector& OutEntryPoint, FVector& OutExitPoint)
{
    const int32 Num = int32(NavMeshPath.PathPoints.size());
    if (Num < 2)
    {
        return false;
    }
    const OstraRoads::FOstraRoadAreaProbe Probe{&NavMesh, Query.QueryFilter.get(), std::nullopt};
    int32 First = -1, Last = -1;
    for (int32 Edge = 0; Edge + 1 < Num && First < 0; ++Edge)
    {
        First = Probe.IsPathEdgeOnRoad(NavMeshPath, Edge) ? Edge : -1;
    }
    // Scanning from the back finds the last road edge without visiting the edges between the two
    // ends.
    for (int32 Edge = Num - 2; Edge >= 0 && Last < 0; --Edge)
    {
        Last = Probe.IsPathEdgeOnRoad(NavMeshPath, Edge) ? Edge : -1;
    }
    if (First < 0 || Last < First)
    {
        return false;
    }
    OutFirstIndex = First;
    OutLastIndex = Last;
    OutEntryPoint = NavMeshPath.PathPoints[size_t(First)].Location;
    OutExitPoint = NavMeshPath.PathPoints[size_t(Last) + 1].Location;
    return true;
}

// Joins the mesh path before the stretch, the road path and the mesh path after it. For six base
// points with FirstIndex 1 and LastIndex 3, points 0 and 1 come first, then entry, road points and
// exit, then points 4 and 5; points 2 and 3 are dropped. A null RoadPath leaves a direct line from
// entry to exit.
void SplicePath(const std::vector<FNavPathPoint>& BasePoints, const FOstraRoadsNavigationPath* RoadPath, int32 FirstIndex, int32 LastIndex,
                const FVector& EntryPoint, int32 EntryRoadIndex, const FVector& ExitPoint, int32 ExitRoadIndex, FOstraHybridPathSplice& OutSplice)
{
    OutSplice.Reset();
    // Points and infos are read in pairs, so the shorter of the two arrays sets the count.
    const size_t NumRoad = RoadPath ? std::min(RoadPath->PathPoints.size(), RoadPath->RoadPointInfos.size()) : 0;
    OutSplice.Points.reserve(BasePoints.size() + NumRoad + 4);
    OutSplice.PointInfos.reserve(OutSplice.Points.capacity());
    const int32 NumBase = int32(BasePoints.size());
    const FOstraRoadsPointInfo MeshInfo{-1, MeshPointFlag};
    for (int32 Index = 0; Index < FirstIndex && Index < NumBase; ++Index)
    {
        AddSplicePoint(OutSplice, BasePoints[size_t(Index)], MeshInfo);
    }
    if (FirstIndex >= 0 && FirstIndex < NumBase)
    {
        OutSplice.SpliceStartIndex = AddSplicePoint(OutSplice, BasePoints[size_t(FirstIndex)], MeshInfo);
    }
    // When the entry lies within 5 of the mesh point just added, it merges into it: the mesh
    // location stays, but the segment index is taken over because mesh points carry -1.
    AddSplicePoint(OutSplice, FNavPathPoint(EntryPoint), {EntryRoadIndex, JointFlag});
    for (size_t Index = 0; Index < NumRoad; ++Index)
    {
        AddSplicePoint(OutSplice, RoadPath->PathPoints[Index], RoadPath->RoadPointInfos[Index]);
    }
    AddSplicePoint(OutSplice, FNavPathPoint(ExitPoint), {ExitRoadIndex, JointFlag});
    if (LastIndex + 1 >= 0 && LastIndex + 1 < NumBase)
    {
        OutSplice.SpliceEndIndex = AddSplicePoint(OutSplice, BasePoints[size_t(LastIndex) + 1], MeshInfo);
    }
    // The max keeps the index from going below zero before the cast to size_t.
    for (int32 Index = std::max(LastIndex + 2, 0); Index < NumBase; ++Index)
    {
        AddSplicePoint(OutSplice, BasePoints[size_t(Index)], MeshInfo);
    }
    OutSplice.FillLocationsAndDistances();
}

// Measures against the straight line between each segment's end nodes, seen from above, and tries
// every segment. On equal distances the lower index wins. If no segment has valid nodes, the
// result is false and OutPoint is still the input point.
bool FindNearestGraphSegmentPoint(const FOstraRoadsGraphData& GraphData, const FVector& Point, FVector& OutPoint, int32& OutSegmentIndex)
{
    OutPoint = Point;
    OutSegmentIndex = -1;
    if (GraphData.Segments.empty())
    {
        return false;
    }
    double Best = std::numeric_limits<double>::max();
    for (size_t Index = 0; Index < GraphData.Segments.size(); ++Index)
    {
        const FOstraRoadsSegmentData& Segment = GraphData.Segments[Index];
        if (Segment.StartNodeIdx >= GraphData.Nodes.size() || Segment.EndNodeIdx >= GraphData.Nodes.size())
        {
            continue;
        }
        const FVector& A = GraphData.Nodes[Segment.StartNodeIdx];
        const FVector& B = GraphData.Nodes[Segment.EndNodeIdx];
        const FVector AB = B - A;
        const double LengthSquared = AB.X * AB.X + AB.Y * AB.Y;
        FVector Candidate = A;
        // Ends that coincide from above would divide by almost zero, so the start node stands for
        // the whole segment.
        if (LengthSquared > 1e-4)
        {
            // T is the position along the segment, held within its ends. For A (0, 0), B (100, 0)
            // and a point (130, 40), 1.3 becomes 1 and the candidate is B, at squared distance
            // 2500. The height follows from T.
            const double T = std::clamp(((Point.X - A.X) * AB.X + (Point.Y - A.Y) * AB.Y) / LengthSquared, 0.0, 1.0);
            Candidate = A + AB * T;
        }
        const double Distance = FVector::DistSquared2D(Candidate, Point);
        if (Distance < Best)
        {
            Best = Distance;
            OutPoint = Candidate;
            OutSegmentIndex = int32(Index);
        }
    }
    return OutSegmentIndex >= 0;
}

bool SnapPointToRoadGraph(const UObject* Querier, const FVector& Point, FVector& OutPoint, int32& OutSegmentIndex)
{
    // Set before the graph is looked up, so that without a graph the caller still gets its own
    // point and segment -1.
    OutPoint = Point;
    OutSegmentIndex = -1;
    const FOstraRoadsGraphData* Graph = GraphOfQuerier(Querier);
    return Graph && FindNearestGraphSegmentPoint(*Graph, Point, OutPoint, OutSegmentIndex);
}

// Replaces the road stretch of a mesh path with a route through the graph. RoadResult only has to
// be a road path; the points spliced in come from a new search between the stretch's ends after
// both are snapped to the graph. OutResult is written only when the function returns true.
bool BuildHybridPathFromStretch(const FPathFindingQuery& Query, const FPathFindingResult& MeshResult, const FPathFindingResult& RoadResult,
                                const FOstraRoadsPathFindingOptions& Options, int32 FirstIndex, int32 LastIndex, FPathFindingResult& OutResult)
{
    const auto* Mesh = Cast<AOstraRoadsNavMesh>(Query.NavData.Get());
    const FNavigationPath* MeshPath = MeshResult.Path.get();
    const bool bRoadPath = RoadResult.Path && RoadResult.Path->IsA(FOstraRoadsNavigationPath::Type);
    const int32 Num = MeshPath ? int32(MeshPath->PathPoints.size()) : 0;
    if (!Mesh || !MeshPath || !bRoadPath || FirstIndex < 0 || FirstIndex >= Num || LastIndex + 1 < 0 || LastIndex + 1 >= Num || !Query.Querier.Get())
    {
        return false;
    }
    const UObject* Querier = Query.Querier.Get();
    FVector Entry, Exit;
    int32 EntrySegment = -1, ExitSegment = -1;
    SnapPointToRoadGraph(Querier, MeshPath->PathPoints[size_t(FirstIndex)].Location, Entry, EntrySegment);
    SnapPointToRoadGraph(Querier, MeshPath->PathPoints[size_t(LastIndex) + 1].Location, Exit, ExitSegment);
    const FPathFindingResult Between = AOstraRoadsNavMesh::FindRoadOnlyPath(OstraRoads::CopyQueryWithEndpoints(Query, Entry, Exit), Options);
    const auto* Road = Between.Path ? Between.Path->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    // Between different segments a road path is required. On one and the same segment the splice
    // can do without it and runs straight from entry to exit.
    if (EntrySegment != ExitSegment && !Road)
    {
        return false;
    }
    FOstraHybridPathSplice Splice;
    SplicePath(MeshPath->PathPoints, Road, FirstIndex, LastIndex, Entry, EntrySegment, Exit, ExitSegment, Splice);
    std::shared_ptr<FOstraRoadsNavigationPath> Hybrid = OstraRoads::CreateOrReuseRoadPath(*Mesh, OstraRoads::CopyQueryWithEndpoints(Query, std::nullopt, std::nullopt));
    Hybrid->SetQueryData(Mesh, Querier, Query.NavDataFlags);
    OstraRoads::FillFromSplice(Splice, true, *Hybrid);
    // The unified window application also readies the path and takes the mesh path's partial rule.
    Hybrid->MarkReady();
    OutResult = FPathFindingResult(ENavigationQueryResult::Success);
    // A partial mesh path turns the result into Fail when the query does not accept partial paths,
    // but the hybrid path is still handed over below.
    if (MeshResult.Result != ENavigationQueryResult::Error && MeshPath->IsPartial() && !Query.bAllowPartialPaths)
    {
        OutResult.Result = ENavigationQueryResult::Fail;
    }
    OutResult.Path = Hybrid;
    return true;
}

// Tries the hybrid first, then roads alone, then the plain mesh, each only if the decision allows
// it. The hybrid needs both permissions and a road navigation mesh as the query's data.
FPathFindingResult FindUnifiedHybridPath(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query,
                                         const FOstraRoadsUnifiedNavigationRequest& Request, const FOstraUnifiedNavigationDecision& Decision)
{
    const FOptions Options = MakeRoadPathFindingOptions(Request, Decision);
    const bool bRoads = Decision.Allows(FOstraUnifiedNavigationDecision::RoadsAllowed);
    const bool bMesh = Decision.Allows(FOstraUnifiedNavigationDecision::NavMeshAllowed);
    const auto* Mesh = Cast<AOstraRoadsNavMesh>(Query.NavData.Get());
    if (bRoads && bMesh && Mesh)
    {
        // Changing the filter on a copy leaves the caller's query intact for the road searches and
        // the last fallback.
        FPathFindingQuery Preferring = OstraRoads::CopyQueryWithEndpoints(Query, std::nullopt, std::nullopt);
        Preferring.QueryFilter = MakeRoadPreferringFilter(Query, *Mesh);
        const FPathFindingResult MeshResult = ARecastNavMesh::FindPath(AgentProperties, Preferring);
        if (MeshResult.Path)
        {
            int32 First = -1, Last = -1;
            FVector Entry, Exit;
            // Takes the Preferring query so that edges are judged with the same filter that shaped
            // the mesh path.
            if (FindRoadStretchIndices(*MeshResult.Path, *Mesh, Preferring, First, Last, Entry, Exit))
            {
                const FPathFindingResult RoadResult = AOstraRoadsNavMesh::FindRoadOnlyPath(OstraRoads::CopyQueryWithEndpoints(Query, Entry, Exit), Options);
                FPathFindingResult Hybrid;
                if (RoadResult.Path && BuildHybridPathFromStretch(Query, MeshResult, RoadResult, Options, First, Last, Hybrid))
                {
                    return Hybrid;
                }
            }
            // Once the mesh search has produced a path, the function ends here at the latest: a
            // path without a road stretch, or one whose splice failed, is returned as it is.
            return MeshResult;
        }
    }
    if (bRoads)
    {
        FPathFindingResult Road = AOstraRoadsNavMesh::FindRoadOnlyPath(Query, Options);
        // A failed road search is final when the mesh is not allowed; otherwise the mesh gets its
        // turn.
        if (Road.IsSuccessful() || !bMesh)
        {
            return Road;
        }
    }
    if (bMesh)
    {
        // Uses the original query, so roads get no special cost in this fallback.
        return ARecastNavMesh::FindPath(AgentProperties, Query);
    }
    return FPathFindingResult(ENavigationQueryResult::Error);
}

// Entry point behind the hook. Queriers that do not provide a request get the ordinary Recast
// search; for the others the request is fetched anew on each call, so a changed profile takes
// effect with the next query.
FPathFindingResult FindUnifiedPath(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query)
{
    const auto* Provider = Cast<IOstraRoadsUnifiedNavigationRequestProviderInterface>(Query.Querier.Get());
    if (!Provider)
    {
        return ARecastNavMesh::FindPath(AgentProperties, Query);
    }
    const FOstraRoadsUnifiedNavigationRequest Request = Provider->GetUnifiedNavigationRequest();
    const FOstraUnifiedNavigationDecision Decision = DecideNavigationMode(Request);
    switch (Decision.Mode)
    {
    // Roads mode has no fallback to the mesh: a failed road search goes back to the caller as it
    // is.
    case EOstraUnifiedNavigationMode::Roads: return AOstraRoadsNavMesh::FindRoadOnlyPath(Query, MakeRoadPathFindingOptions(Request, Decision));
    case EOstraUnifiedNavigationMode::Unified: return FindUnifiedHybridPath(AgentProperties, Query, Request, Decision);
    case EOstraUnifiedNavigationMode::Recast: break;
    }
    return ARecastNavMesh::FindPath(AgentProperties, Query);
}
} // namespace OstraRoadsUnified
