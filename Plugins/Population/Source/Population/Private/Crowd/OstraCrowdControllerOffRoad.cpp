// Off-road spawn positions: spots beside the road cells in front of the player, traced down onto the ground,
// projected onto the navigation mesh and kept when a path leads from them back to their road. Each step has its
// per-frame or per-run limit; what a cell's search found is cached until the player is far from it.
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdControllerHelpers.h"
#include "Framework/World.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationSystem.h"
#include "OstraPathfindingProvider.h"

#include <algorithm>
#include <cfloat>

using namespace OstraCrowd;

namespace
{
// These counts spread the search over several runs. A request that one run leaves over keeps its
// Status and is taken up by a later run.
constexpr int32 OffRoadSeedsPerRun = 4;
constexpr int32 OffRoadTracesPerFrame = 4;
constexpr int32 OffRoadProjectionsPerRun = 2;
constexpr int32 OffRoadPathChecksPerRun = 2;
// The trace runs from 120 above the point to 320 below it, so for a point at height 100 it covers
// 220 down to -220. Ground that rises or falls away beside the road is still hit.
constexpr double OffRoadTraceUp = 120.0;
constexpr double OffRoadTraceDown = 320.0;
constexpr float OffRoadTraceTimeout = 0.5f;
constexpr float OffRoadStaleRequestAge = 6.0f;
// The project's "Ground" channel.
constexpr ECollisionChannel OffRoadTraceChannel = ECollisionChannel::ECC_GameTraceChannel10;
// Narrow sideways and tall: the mesh may lie up to 180 above or below the traced ground, but the
// spot may shift by no more than 15 on each horizontal axis, which keeps it beside its road.
const FVector OffRoadProjectionExtent(15.0, 15.0, 180.0);

// The point is projected onto the segment's line and the fraction is clamped to the ends. With
// Start (0,0,0) and End (10,0,0), the point (4,3,0) gives (4,0,0), while (14,3,0) gives a fraction
// of 1.4, clamped to 1, and so End.
FVector ClosestPointOnCrowdSegment(const FVector& Point, const FVector& Start, const FVector& End)
{
    const FVector Along = End - Start;
    const double LengthSquared = Along.Dot(Along);
    // A segment of almost no length would make the division below meaningless.
    if (LengthSquared < 1e-8)
    {
        return Start;
    }
    return Start + Along * std::clamp((Point - Start).Dot(Along) / LengthSquared, 0.0, 1.0);
}
} // namespace

// Null means that no search result is stored for the cell. A stored result may still be a failure,
// so callers must test bFound. The pointer leads into the cache and should be used before the
// cache changes.
const FOstraCrowdOffRoadResult* UOstraCrowdController::FindOffRoadResult(FIntPoint Coords) const
{
    const auto It = OffRoadResults.find(FOstraCrowdGridLevel::MakeKey(Coords));
    return It == OffRoadResults.end() ? nullptr : &It->second;
}

// Takes the candidate road cells in order and offers AddOffRoadRequest one point on each side of
// the road, a grid pitch away from the cell's first spawn location.
void UOstraCrowdController::SeedOffRoadRequests()
{
    if (Grid.Levels.empty())
    {
        return;
    }
    const double Pitch = Grid.GetPitch0();
    const double Reach = std::max(0.7 * Settings.Applied.RangeFront, 1.0);
    int32 Made = 0;
    // The limit is tested once per cell and a cell can add two requests, so a run that stands at 3
    // may end with 5.
    for (size_t Index = 0; Index < Candidates.size() && Made < OffRoadSeedsPerRun; ++Index)
    {
        const FOstraCrowdCell& Cell = *Candidates[Index];
        if (!Cell.Kind.Has(EOstraCrowdCellKind::Road) || Cell.Kind.Has(EOstraCrowdCellKind::OffRoad) || !Cell.EvalFlags.Has(EOstraCrowdCellEval::Candidate) ||
            !Cell.HasSpawnLocation())
        {
            continue;
        }
        const FVector Center = Cell.Bounds.GetCenter();
        const FVector ToCell = CrowdSafeNormal(FVector(Center.X - PlayerLocation.X, Center.Y - PlayerLocation.Y, 0.0));
        // The direction to the cell is flattened, so height does not count. Cells behind the
        // player or exactly to the side give a product of zero or less and are skipped.
        if (ViewDirection.Dot(ToCell) <= 0.0 || CrowdDistance2D(Center, PlayerLocation) > Reach)
        {
            continue;
        }
        const FVector Road = CrowdSafeNormal(FVector(Cell.RoadDirection.X, Cell.RoadDirection.Y, 0.0));
        // The cross product with the up axis gives a horizontal vector square to the road: a road
        // along (1,0,0) gives (0,-1,0). Its sign does not matter, because both sides are tried
        // below. A cell without a usable road direction gives a zero vector and is skipped.
        const FVector Side = CrowdSafeNormal(Road.Cross(FVector(0.0, 0.0, 1.0)));
        if (Side.IsNearlyZero(1e-8))
        {
            continue;
        }
        int64 Segment = -1;
        FVector SegmentStart;
        FVector SegmentEnd;
        if (!Cell.RoadSegments.IsEmpty())
        {
            // The first segment stands for the cell's road. Its key holds two 32-bit numbers, so
            // 0x0000000500000007 is passed on as 5 and 7. Without a segment the value stays -1,
            // and CheckOffRoadPaths later turns the request down.
            Segment = Cell.RoadSegments[0];
            float Width = 0.0f;
            GetRoadSegmentInfo(uint32(uint64(Segment) >> 32), uint32(uint64(Segment) & 0xFFFFFFFFu), SegmentStart, SegmentEnd, Width);
        }
        const FRotator Rotation = Road.Rotation();
        const FVector Spawn = Cell.SpawnLocations[0];
        for (const double Step : {-1.0, 1.0})
        {
            const FVector Point = Spawn + Side * (Step * Pitch);
            if (IsInCrowdRange(Point, true, false) && AddOffRoadRequest(Point, Segment, SegmentStart, SegmentEnd, Rotation))
                ++Made;
        }
    }
}

// Returns true just when a new search was queued. A spot placed straight from the cache returns
// false, so it does not count against the seeding limit.
bool UOstraCrowdController::AddOffRoadRequest(const FVector& Point, int64 Segment, const FVector& SegmentStart, const FVector& SegmentEnd,
                                              const FRotator& Rotation)
{
    if (Grid.Levels.empty())
    {
        return false;
    }
    const FIntPoint Coords = Grid.Levels[0].GetCoords(Point);
    FOstraCrowdOffRoadFlags Flags;
    // An existing cell may be searched again if it is an off-road cell with no crowd stubs. Refill
    // records this, so that InsertOffRoadLocation may later overwrite the cell.
    if (const FOstraCrowdCell* Cell = FindCell(Coords))
    {
        if (!Cell->Kind.Has(EOstraCrowdCellKind::OffRoad) || Cell->CrowdStubsInCell > 0)
        {
            return false;
        }
        Flags |= EOstraCrowdOffRoadFlag::Refill;
        if (Cell->OtherStubsInCell == 0)
            Flags |= EOstraCrowdOffRoadFlag::NoStubAtRequest;
    }
    // Points seeded from different road cells can fall into the same grid cell; one search per
    // cell is enough.
    if (std::any_of(OffRoadRequests.begin(), OffRoadRequests.end(), [&](const FOstraCrowdOffRoadRequest& Request) { return Request.CellCoords == Coords; }))
    {
        return false;
    }
    if (const FOstraCrowdOffRoadResult* Cached = FindOffRoadResult(Coords))
    {
        // A cached failure ends the attempt here, which saves the trace, the projection and the
        // path query. A cached success is placed at once, and if that placement fails a fresh
        // search is queued below.
        if (!Cached->bFound)
        {
            return false;
        }
        // Copied: the insertion may change the cache's map.
        const FOstraCrowdOffRoadResult Found = *Cached;
        if (InsertOffRoadLocation(Coords, Found.Spot, Found.Rotation, Found.RoadSegment, Flags.Has(EOstraCrowdOffRoadFlag::Refill)))
        {
            return false;
        }
    }
    FOstraCrowdOffRoadRequest& Request = OffRoadRequests.emplace_back();
    Request.CellCoords = Coords;
    // Point stays as the origin of the trace, also when the trace is repeated. Spot starts out
    // equal to it and is moved by the trace and then by the projection.
    Request.Point = Point;
    Request.Spot = Point;
    Request.SegmentStart = SegmentStart;
    Request.SegmentEnd = SegmentEnd;
    Request.RoadSegment = Segment;
    Request.Rotation = Rotation;
    Request.CreationTime = GetNow();
    Request.Flags = Flags;
    return true;
}

// Stores a default result, which AddOffRoadRequest reads as a failed search, and removes a cell
// that was already empty when the search was asked for.
void UOstraCrowdController::CacheOffRoadFailure(const FOstraCrowdOffRoadRequest& Request)
{
    OffRoadResults[FOstraCrowdGridLevel::MakeKey(Request.CellCoords)] = FOstraCrowdOffRoadResult();
    if (Request.Flags.Has(EOstraCrowdOffRoadFlag::NoStubAtRequest))
    {
        // The counts are read again because stubs may have entered the cell while the search was
        // running.
        if (const FOstraCrowdCell* Cell = FindCell(Request.CellCoords); Cell && Cell->CrowdStubsInCell == 0 && Cell->OtherStubsInCell == 0)
            RemoveCell(Request.CellCoords);
    }
}

// The first pass starts traces and the second collects results, each with its own count. A valid
// handle marks a trace under way, so a request is not traced twice at once.
void UOstraCrowdController::UpdateOffRoadTraces()
{
    if (!World)
    {
        return;
    }
    const float Now = GetNow();
    int32 Started = 0;
    for (FOstraCrowdOffRoadRequest& Request : OffRoadRequests)
    {
        if (Started == OffRoadTracesPerFrame)
            break;
        if (Request.Status != EOstraCrowdOffRoadStatus::New || Request.TraceHandle.IsValid())
            continue;
        Request.TraceHandle = World->AsyncLineTraceByChannel(EAsyncTraceType::Single, Request.Point + FVector(0.0, 0.0, OffRoadTraceUp),
                                                             Request.Point - FVector(0.0, 0.0, OffRoadTraceDown), OffRoadTraceChannel);
        Request.TraceStartTime = Now;
        ++Started;
    }
    int32 Taken = 0;
    FTraceDatum& Datum = OffRoadTraceData;
    for (FOstraCrowdOffRoadRequest& Request : OffRoadRequests)
    {
        if (Taken == OffRoadTracesPerFrame)
            break;
        if (Request.Status != EOstraCrowdOffRoadStatus::New || !Request.TraceHandle.IsValid())
            continue;
        if (!World->QueryTraceData(Request.TraceHandle, Datum))
        {
            // A trace whose data were missed is asked for again.
            if (Now - Request.TraceStartTime > OffRoadTraceTimeout)
            {
                // With the handle cleared, the first pass of a later run starts the trace anew. A
                // trace started at 10.0 is given up once the time has passed 10.5.
                Request.TraceHandle.Invalidate();
                Request.TraceStartTime = -1.0f;
            }
            continue;
        }
        ++Taken;
        Request.TraceHandle.Invalidate();
        Request.TraceStartTime = -1.0f;
        const auto Hit = std::find_if(Datum.OutHits.begin(), Datum.OutHits.end(), [](const FHitResult& Each) { return Each.bBlockingHit; });
        // Without a blocking hit there is no ground within the traced height, and the cell is
        // remembered as failed.
        if (Hit == Datum.OutHits.end())
        {
            Request.Status = EOstraCrowdOffRoadStatus::Finished;
            CacheOffRoadFailure(Request);
            continue;
        }
        Request.Spot = Hit->Location;
        Request.Status = EOstraCrowdOffRoadStatus::Traced;
    }
}

// Without navigation data the traced requests simply wait. They are not marked as failed, since
// nothing has been learnt about their cells.
void UOstraCrowdController::ProjectOffRoadSpots()
{
    if (!NavSystem || !NavSystem->GetDefaultNavDataInstance())
    {
        return;
    }
    int32 Projected = 0;
    for (FOstraCrowdOffRoadRequest& Request : OffRoadRequests)
    {
        if (Projected == OffRoadProjectionsPerRun)
            break;
        if (Request.Status != EOstraCrowdOffRoadStatus::Traced)
            continue;
        // Counted before the outcome is known, so failed projections use up the limit too.
        ++Projected;
        FNavLocation Location;
        if (NavSystem->ProjectPointToNavigation(Request.Spot, Location, OffRoadProjectionExtent))
        {
            Request.Spot = Location.Location;
            Request.Status = EOstraCrowdOffRoadStatus::Projected;
        }
        else
        {
            Request.Status = EOstraCrowdOffRoadStatus::Finished;
            CacheOffRoadFailure(Request);
        }
    }
}

// A request comes through here twice: first to start its path query, then, after
// OnOffRoadPathQueryFinished has set PathResultIn, to have the result judged.
void UOstraCrowdController::CheckOffRoadPaths()
{
    ANavigationData* NavData = NavSystem ? NavSystem->GetDefaultNavDataInstance() : nullptr;
    if (NavData && !OffRoadQueryFilter && NavData->GetDefaultQueryFilter())
    {
        // No area is excluded beyond the default filter's: a spot must be reachable from its road as any walker goes.
        OffRoadQueryFilter = NavData->GetDefaultQueryFilter()->GetCopy();
    }
    int32 Counted = 0;
    for (size_t Index = 0; Index < OffRoadRequests.size() && Counted < OffRoadPathChecksPerRun; ++Index)
    {
        FOstraCrowdOffRoadRequest& Request = OffRoadRequests[Index];
        if (Request.Status == EOstraCrowdOffRoadStatus::Projected)
        {
            // If the navigation data, the owner pool or the road segment is absent, no owner is
            // taken, Id stays 0 and the request ends as a failure below.
            UOstraCrowdPathFindingQueryOwnerWithContext* Owner =
                NavData && PathFindingQueryOwnerWithContext && Request.RoadSegment != -1 ? AcquirePathQueryOwner() : nullptr;
            uint32 Id = 0;
            if (Owner)
            {
                Owner->Owner = this;
                Owner->RequestType = EOstraCrowdPathFindingRequestType::CrowdPath;
                Owner->ContextObject = nullptr;
                FPathFindingQuery Query;
                Query.Querier = Owner;
                Query.NavData = NavData;
                Query.StartLocation = Request.Spot;
                // The path has to reach the point of the road segment nearest to the spot, not one
                // of its ends.
                Query.EndLocation = ClosestPointOnCrowdSegment(Request.Spot, Request.SegmentStart, Request.SegmentEnd);
                Query.QueryFilter = OffRoadQueryFilter;
                Query.CostLimit = DBL_MAX;
                Query.bAllowPartialPaths = false;
                Query.bRequireNavigableEndLocation = true;
                Id = UOstraPathfindingProvider::FindPathWithProvider(
                    NavSystem, FNavAgentProperties(), Query, FNavPathQueryDelegate::CreateUObject(this, &UOstraCrowdController::OnOffRoadPathQueryFinished));
            }
            // An Id of 0 means that no query was started. The owner is given back here because the
            // finish callback is what returns it otherwise.
            if (Id == 0)
            {
                if (Owner)
                    ReleasePathQueryOwner(Owner);
                Request.Status = EOstraCrowdOffRoadStatus::Finished;
                CacheOffRoadFailure(Request);
                continue;
            }
            // The callback finds both the owner and the request by this id, so both are recorded
            // as soon as it is known.
            OffRoadQueryOwners[Id] = Owner;
            Request.PathQueryId = Id;
            Request.Status = EOstraCrowdOffRoadStatus::PathQueryInFlight;
            ++Counted;
        }
        else if (Request.Status == EOstraCrowdOffRoadStatus::PathResultIn)
        {
            // Kept exactly when a complete path leads back to the road.
            if (!Request.Path)
            {
                Request.Status = EOstraCrowdOffRoadStatus::Finished;
                CacheOffRoadFailure(Request);
                continue;
            }
            OffRoadResults[FOstraCrowdGridLevel::MakeKey(Request.CellCoords)] = {true, Request.Spot, Request.Rotation, Request.RoadSegment};
            Request.Status = EOstraCrowdOffRoadStatus::Accepted;
            ++Counted;
        }
        else
        {
            ++Counted;
        }
    }
}

void UOstraCrowdController::OnOffRoadPathQueryFinished(uint32 RequestId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path)
{
    // The owner goes back first and whatever became of the request, because
    // CompleteOffRoadRequests may have erased the request while its query was running.
    if (const auto Owner = OffRoadQueryOwners.find(RequestId); Owner != OffRoadQueryOwners.end())
    {
        ReleasePathQueryOwner(Owner->second);
        OffRoadQueryOwners.erase(Owner);
    }
    const auto It = std::find_if(OffRoadRequests.begin(), OffRoadRequests.end(), [RequestId](const FOstraCrowdOffRoadRequest& Request) {
        return Request.Status == EOstraCrowdOffRoadStatus::PathQueryInFlight && Request.PathQueryId == RequestId;
    });
    if (It == OffRoadRequests.end())
    {
        return;
    }
    // A partial path stops short of the road and counts as no path. The null stored then is what
    // CheckOffRoadPaths reads as a failure.
    const bool bComplete = Result == ENavigationQueryResult::Success && Path && Path->IsValid() && !Path->IsPartial();
    It->Path = bComplete ? std::move(Path) : nullptr;
    It->Status = EOstraCrowdOffRoadStatus::PathResultIn;
}

void UOstraCrowdController::CompleteOffRoadRequests()
{
    bool bInserted = false;
    for (FOstraCrowdOffRoadRequest& Request : OffRoadRequests)
    {
        if (Request.Status != EOstraCrowdOffRoadStatus::Accepted)
            continue;
        // Unless the request is a refill, the cell must still be absent. One created by other
        // means during the search is left as it is.
        if (!FindCell(Request.CellCoords) || Request.Flags.Has(EOstraCrowdOffRoadFlag::Refill))
            bInserted |= InsertOffRoadLocation(Request.CellCoords, Request.Spot, Request.Rotation, Request.RoadSegment,
                                               Request.Flags.Has(EOstraCrowdOffRoadFlag::Refill));
        Request.Status = EOstraCrowdOffRoadStatus::Finished;
    }
    const float Now = GetNow();
    std::erase_if(OffRoadRequests, [](const FOstraCrowdOffRoadRequest& Request) { return Request.Status == EOstraCrowdOffRoadStatus::Finished; });
    std::erase_if(OffRoadRequests,
                  [this](const FOstraCrowdOffRoadRequest& Request) { return !Request.Flags.Has(EOstraCrowdOffRoadFlag::Refill) && FindCell(Request.CellCoords); });
    // The age limit applies to requests with no trace under way. One created at 20.0 and still
    // untraced is dropped once the time has passed 26.0.
    std::erase_if(OffRoadRequests, [Now](const FOstraCrowdOffRoadRequest& Request) {
        return Request.Status == EOstraCrowdOffRoadStatus::New && !Request.TraceHandle.IsValid() && Now - Request.CreationTime > OffRoadStaleRequestAge;
    });
    if (bInserted)
    {
        // Run once after the whole list, so that several insertions share one pass over the
        // changed cells.
        WorkOffChangedCells();
    }
}

bool UOstraCrowdController::InsertOffRoadLocation(FIntPoint Coords, const FVector& Spot, const FRotator& Rotation, int64 Segment, bool bRefill)
{
    FOstraCrowdCell* Cell = FindCell(Coords);
    // An existing cell is overwritten only as a refill, while it is off-road and holds no crowd
    // stubs. Otherwise it stays untouched and false is returned.
    if (Cell && (!bRefill || !Cell->Kind.Has(EOstraCrowdCellKind::OffRoad) || Cell->CrowdStubsInCell > 0))
    {
        return false;
    }
    if (!Cell)
    {
        Cell = GetOrCreateCell(Coords, {Spot, Rotation, nullptr, -1, true});
        if (!Cell)
            return false;
    }
    // The spot takes the first slot and the count is set to 1, so spawn locations the cell had
    // before drop out of use.
    Cell->SpawnLocations[0] = Spot;
    Cell->NumSpawnLocations = 1;
    Cell->RoadDirection = Rotation.Vector();
    Cell->Kind = EOstraCrowdCellKind::OffRoad;
    if (Segment != -1 && std::find(Cell->RoadSegments.begin(), Cell->RoadSegments.end(), Segment) == Cell->RoadSegments.end())
    {
        Cell->RoadSegments.Add(Segment);
    }
    // Each cell is listed once, even if it is changed repeatedly before the list is worked off.
    if (std::find(ChangedCells.begin(), ChangedCells.end(), Coords) == ChangedCells.end())
    {
        ChangedCells.push_back(Coords);
    }
    return true;
}
