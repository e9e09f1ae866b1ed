/*
 * Holds the shared helpers of the road plugin: geometry on graph segments, conversion of plain
 * paths to road paths, area costs that favour roads, nav data queries and debug drawing. Most are
 * stateless functions on their arguments. The agent marks are the exception: the free functions
 * find the subsystem through the actor's world and forward to its map, whose methods are defined
 * here as well.
 */
#include "OstraRoadsUtils.h"

#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Core/VectorText.h"
#include "Framework/Controller.h"
#include "Framework/PawnMovementComponent.h"
#include "Framework/DebugDraw.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "OstraRoadsModule.h"
#include "OstraRoadsNavMeshAreas.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsSubsystemImpl.h"

#include <algorithm>
#include <cmath>

// Gives the horizontal direction across A to B: from (0,0,0) to (10,0,0) it is (0,-1,0). The
// direction is normalised in three dimensions before Z is dropped, so on a slope the result is
// shorter than 1: a step of (3,0,4) gives (0,-0.6,0). Coinciding points give the zero vector.
FVector OstraRoads::GetSegmentSideVector(const FVector& A, const FVector& B)
{
    const FVector D = B - A;
    if (D.SizeSquared() < 1e-8)
        return FVector();
    const FVector U = D / D.Size();
    return FVector(U.Y, -U.X, 0.0);
}

float OstraRoads::GetSegmentWidth(const FOstraRoadsGraphData& Data, int32 SegmentIndex)
{
    if (SegmentIndex < 0 || size_t(SegmentIndex) >= Data.Segments.size())
        return 0.0f;
    const FOstraRoadsSegmentData& Segment = Data.Segments[size_t(SegmentIndex)];
    float Width = 0.0f;
    for (uint32 L = 0; L < Segment.LanesNum; ++L)
    {
        const uint32 Profile = Data.Lanes[Segment.LanesStartIdx + L].LaneProfileIdx;
        // A lane whose profile index is out of range adds no width.
        Width += Profile < Data.LaneProfiles.size() ? Data.LaneProfiles[Profile].Width : 0.0f;
    }
    return Width;
}

// P and Q must lie on opposite sides of the centre line, each at least a tenth of the road width
// from it. With a width of 800 the margin is 80: offsets of 100 and -90 cross, 100 and -70 do not.
// The offsets are measured to the endless line through the segment, so its ends are not
// considered.
bool OstraRoads::IsSegmentCrossedBetween(const FOstraRoadsGraphData& Data, int32 SegmentIndex, const FVector& P, const FVector& Q)
{
    if (SegmentIndex < 0 || size_t(SegmentIndex) >= Data.Segments.size())
        return false;
    const FOstraRoadsSegmentData& Segment = Data.Segments[size_t(SegmentIndex)];
    const FVector A = Data.Nodes[Segment.StartNodeIdx];
    const FVector B = Data.Nodes[Segment.EndNodeIdx];
    const FVector M = (A + B) * 0.5;
    const FVector S = GetSegmentSideVector(A, B);
    const double W = 0.1 * GetSegmentWidth(Data, SegmentIndex);
    const double DP = (P - M).Dot(S);
    const double DQ = (Q - M).Dot(S);
    // The tests against zero matter when the width is 0, since the margin then lets a point on the
    // line through.
    return std::fabs(DP) >= W && std::fabs(DQ) >= W && ((DP < 0.0) != (DQ < 0.0)) && DP != 0.0 && DQ != 0.0;
}

// Sorts nearest first by squared distance, which gives the same order without the roots. Locations
// equally far away may end up in any order.
void OstraRoads::SortByDistance(std::vector<FVector>& Locations, const FVector& Reference)
{
    auto Nearer = [&Reference](const FVector& X, const FVector& Y) { return (X - Reference).SizeSquared() < (Y - Reference).SizeSquared(); };
    std::make_heap(Locations.begin(), Locations.end(), Nearer);
    std::sort_heap(Locations.begin(), Locations.end(), Nearer);
}

// Path points and road infos must stay the same length, so both are appended together.
void OstraRoads::AppendNavMeshPoint(FOstraRoadsNavigationPath& Path, const FNavPathPoint& Point)
{
    Path.PathPoints.push_back(Point);
    Path.RoadPointInfos.push_back(FOstraRoadsPointInfo{-1, EOstraRoadsPointFlags::NavMesh});
}

std::shared_ptr<FOstraRoadsNavigationPath> OstraRoads::ConvertToRoadPath(const std::shared_ptr<FNavigationPath>& Path)
{
    if (!Path)
        return nullptr;
    // A road path is converted in place: the caller gets the same object back, and its earlier
    // point infos are overwritten with nav mesh ones.
    if (Path->IsA(FOstraRoadsNavigationPath::Type))
    {
        auto Road = std::static_pointer_cast<FOstraRoadsNavigationPath>(Path);
        Road->RoadPointInfos.assign(Road->PathPoints.size(), FOstraRoadsPointInfo{-1, EOstraRoadsPointFlags::NavMesh});
        return Road;
    }
    // Of any other path only the points are carried over into the new road path.
    auto Road = MakeNavPath<FOstraRoadsNavigationPath>();
    for (const FNavPathPoint& Point : Path->PathPoints)
        AppendNavMeshPoint(*Road, Point);
    return Road;
}

FName OstraRoads::GetStartAdjustSweepTag()
{
    static const FName Tag("OstraRoadsStartAdjustSweep");
    return Tag;
}

FString OstraRoads::GetNodeLabel(int32 NodeIndex)
{
    // Indices -101 to -2 become VT+0 to VT+99, so -99 reads VT+2. Others, including -1, are
    // printed as they are.
    const int32 Virtual = NodeIndex + 101;
    return Virtual >= 0 && Virtual <= 99 ? QS::Printf("VT+%d", Virtual) : QS::Printf("%d", NodeIndex);
}

FVector OstraRoads::GetLocationAtDistance(const std::vector<FVector>& Points, const std::vector<float>& Distances, float Distance)
{
    if (Points.empty())
        return FVector();
    if (Points.size() != Distances.size() || Points.size() == 1)
        return Points[0];
    const float D = std::clamp(Distance, 0.0f, Distances.back());
    for (size_t I = 1; I < Points.size(); ++I)
    {
        if (D <= Distances[I])
        {
            const float Span = Distances[I] - Distances[I - 1];
            // Two points at practically the same distance would make the division below blow up.
            if (Span < 1e-4f)
                return Points[I];
            return Points[I - 1] + (Points[I] - Points[I - 1]) * double((D - Distances[I - 1]) / Span);
        }
    }
    return Points.back();
}

// Makes roads cost 0.3 of the default area while keeping the road cost at 1 or more, by scaling up
// the other areas. A default of 1 gives R = 0.3 and D = 10, so the default becomes 10 and the road
// 3. A default of 0.05 gives R = 0.015 and D of about 66.7, so the road costs 1. The factor is
// returned; 1 means the filter was left alone.
float OstraRoads::ApplyRoadAreaCost(FNavigationQueryFilter& Filter, uint8 DefaultAreaIndex, uint8 RoadAreaIndex)
{
    float Travel[FNavigationQueryFilter::MaxAreas];
    float Entering[FNavigationQueryFilter::MaxAreas];
    Filter.GetAllAreaCosts(Travel, Entering);
    const float Base = DefaultAreaIndex < FNavigationQueryFilter::MaxAreas ? Travel[DefaultAreaIndex] : 0.0f;
    if (!(Base > 0.0f))
        return 1.0f;
    const float R = 0.3f * Base;
    const float C = (R > 0.0f && R < 1.0f) ? 1.0f / R : 1.0f;
    const float D = std::max(C, 10.0f);
    // Infinite, huge and near-zero costs keep their value and are not scaled.
    auto Scalable = [](float Cost) { return std::isfinite(Cost) && Cost > 0.0001f && Cost < 1000000.0f; };
    for (int32 Area = 0; Area < FNavigationQueryFilter::MaxAreas; ++Area)
    {
        if (Scalable(Travel[Area]))
            Filter.SetAreaCost(uint8(Area), Travel[Area] * D);
        if (Scalable(Entering[Area]))
            Filter.SetFixedAreaEnteringCost(uint8(Area), Entering[Area] * D);
    }
    // Set after the loop, which may have scaled the road area like any other and would otherwise
    // overwrite this cost.
    Filter.SetAreaCost(RoadAreaIndex, std::max(R * D, 1.0f));
    return D;
}

// Without the flag or a querier, every actor passes. Otherwise the querier must be a controller
// whose pawn is this actor; a querier of another class is refused.
bool OstraRoads::IsQuerierPawn(const AActor* Actor, bool bFlag, const UObject* Querier)
{
    if (!bFlag || !Querier)
        return true;
    const AController* Controller = Querier->IsA(AController::StaticClass()) ? static_cast<const AController*>(Querier) : nullptr;
    return Controller && Actor && static_cast<const AActor*>(Controller->GetPawn()) == Actor;
}

void OstraRoads::SetAgentMark(AActor* Actor, const FVector& Location, float Radius, UObject* Object)
{
    UWorld* World = Actor ? Actor->GetWorld() : nullptr;
    if (auto* Roads = World ? World->GetSubsystem<UOstraRoadsSubsystemImpl>() : nullptr)
        Roads->SetAgentMark(Actor, Location, Radius, Object);
}

// A zero radius is what removes a mark.
void OstraRoads::ClearAgentMark(AActor* Actor) { SetAgentMark(Actor, FVector(), 0.0f, nullptr); }

// Looks for an argument equal to the whole keyword, ignoring case for ASCII letters only; other
// characters must match exactly.
bool OstraRoads::HasDebugArgument(const std::vector<std::wstring>& Arguments, std::string_view Keyword)
{
    auto Fold = [](uint32 Code) { return Code >= 'A' && Code <= 'Z' ? Code + ('a' - 'A') : Code; };
    for (const std::wstring& Argument : Arguments)
    {
        if (Argument.size() != Keyword.size())
            continue;
        bool bMatch = true;
        for (size_t I = 0; I < Argument.size() && bMatch; ++I)
        {
            const uint32 A = uint32(Argument[I]);
            // Going through uint8 keeps a byte above 127 from being sign-extended into a huge
            // code.
            const uint32 B = uint32(uint8(Keyword[I]));
            bMatch = A == B || (A < 128 && B < 128 && Fold(A) == Fold(B));
        }
        if (bMatch)
            return true;
    }
    return false;
}

void UOstraRoadsSubsystemImpl::SetAgentMark(AActor* Actor, const FVector& Location, float Radius, UObject* Object)
{
    if (!Actor)
        return;
    // The unique identifier fills the upper half and the serial number the lower, so identifier 5
    // with serial 7 gives 0x0000000500000007. Actors that share an identifier but differ in serial
    // get separate entries. The uint32 cast keeps a negative serial out of the upper half.
    const uint64 Key = (uint64(Actor->GetUniqueID()) << 32) | uint32(Actor->GetSerialNumber());
    if (Radius > 0.0f && IsValid(Actor))
        AgentMarks[Key] = FAgentMark{Actor, Object, Location, Radius};
    else
        AgentMarks.erase(Key);
}

void UOstraRoadsSubsystemImpl::ClearAgentMark(AActor* Actor) { SetAgentMark(Actor, FVector(), 0.0f, nullptr); }

void OstraRoads::DrawArrow(const UWorld* World, const FVector& From, const FVector& To, const FColor& Color, uint8 DepthPriority)
{
    const FVector Line = To - From;
    const double Length = Line.Size();
    if (Length < 1e-4)
        return;
    FDebugDrawStyle Style;
    Style.DepthPriority = DepthPriority;
    DrawDebugLine(World, From, To, Color, Style);
    const FVector Direction = Line / Length;
    // The part of Up (X for a vertical line) across the line, so that the head opens in their plane.
    auto Across = [&](const FVector& Axis) { return Axis - Direction * Direction.Dot(Axis); };
    // A vertical line has no part of Up across it, which leaves nothing to normalise, hence the
    // switch to X.
    FVector Side = Across(FVector(0, 0, 1));
    if (Side.SizeSquared() < 1e-8)
        Side = Across(FVector(1, 0, 0));
    Side = Side.GetSafeNormal();
    // The head strokes stand about 30 degrees off the line, as 0.866 and 0.5 are the cosine and
    // sine. A line of 100 gets strokes of 28, one of 20 gets strokes of 10.
    const double Head = std::min(Length * 0.5, 28.0);
    const FVector Back = To - Direction * (0.866 * Head);
    DrawDebugLine(World, To, Back + Side * (0.5 * Head), Color, Style);
    DrawDebugLine(World, To, Back - Side * (0.5 * Head), Color, Style);
}

void OstraRoads::DrawAxes(const UWorld* World, const FVector& Location, const FRotator& Rotation)
{
    DrawDebugLine(World, Location, Location + Rotation.RotateVector(FVector(AxesLength, 0, 0)), FColor{255, 0, 0, 255});
    DrawDebugLine(World, Location, Location + Rotation.RotateVector(FVector(0, AxesLength, 0)), FColor{0, 255, 0, 255});
    DrawDebugLine(World, Location, Location + Rotation.RotateVector(FVector(0, 0, AxesLength)), FColor{0, 0, 255, 255});
}

FPathFindingResult OstraRoads::RunPathQuery(const FOstraRoadsPathFindingInstance& Instance, const FPathFindingQuery& Query)
{
    if (!Instance.NavData)
        return FPathFindingResult(ENavigationQueryResult::Error);
    // The query is copied so that it can be pointed at the instance's nav data, whatever data the
    // caller's query named.
    FPathFindingQuery OnData = Query;
    OnData.NavData = Instance.NavData;
    return Instance.NavData->FindPath(Instance.AgentProperties ? *Instance.AgentProperties : FNavAgentProperties(), OnData);
}

// Accepts a valid path that is complete, or a partial one if the result still counts as
// successful. OutResult is filled in either case, so a caller can inspect a refused path.
bool OstraRoads::RunPathQueryBetween(const FOstraRoadsPathFindingInstance& Instance, const FPathFindingQuery& Query, const FVector& Start,
                                     const FVector& End, FPathFindingResult& OutResult)
{
    OutResult = RunPathQuery(Instance, CopyQueryWithEndpoints(Query, Start, End));
    const FNavigationPath* Path = OutResult.Path.get();
    return Path && Path->IsValid() && (!Path->IsPartial() || OutResult.IsSuccessful());
}

// Stops at the first point beyond the world and logs it under its label with the calling
// function's name; later points are not checked.
bool OstraRoads::AreWithinWorld(const char* Function, std::initializer_list<std::pair<const char*, FVector>> Points)
{
    for (const auto& [What, Point] : Points)
    {
        if (!FMath::IsWithinWorld(Point))
        {
            QS_LOG(LogOstraRoads, Warning, "%s: refused: %s %s", Function, What, DescribeBeyondWorld(Point).c_str());
            return false;
        }
    }
    return true;
}
