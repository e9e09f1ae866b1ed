// The crowd controller's frame: following the player, sampling the roads, counting who stands where, ranking cells
// and records, placing pending records and keeping the quantities of areas, entries and modifier volumes.
//
//   Tick: player -> timers -> relocation (T1) -> clear counters -> changed cells -> occupancy -> volume redraws (T3)
//         -> off-road traces -> [crowd active: candidates (T2), importance (T4), off-road (T7-T9), capacities (T5),
//         assignment (T6)]
//         -> every record's handlers -> unregister list -> cleanup (T3)
#include "ActorStub.h"
#include "ActorStubSystemInterface.h"
#include "Actors/PopulationArea.h"
#include "CommunityRow.h"
#include "Content/Curves.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdControllerHelpers.h"
#include "Crowd/OstraCrowdModifierVolume.h"
#include "Crowd/OstraCrowdSubsystem.h"
#include "Framework/MeshComponent.h"
#include "Framework/Pawn.h"
#include "OstraSpatialElement.h"
#include "OstraSpatialLayer.h"
#include "OstraSpatialQueryRequest.h"
#include "PopulationSystemInterface.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace OstraCrowd;

namespace
{
// The clamp runs in double before the narrowing, so a ratio of 1.7 gives exactly 1 and the `1 -
// 2x` terms of the cell importance stay between -1 and 1.
float CrowdClamp01(double Value) { return float(std::clamp(Value, 0.0, 1.0)); }

// Z is dropped before normalising, so a target far above or below still gives a direction in the
// ground plane and not a shortened one.
FVector CrowdHorizontal(const FVector& V) { return CrowdSafeNormal(FVector(V.X, V.Y, 0.0)); }

// The 2D distance from the point to the line through Origin along Direction (a unit 2D vector).
double CrowdDistanceToLine2D(const FVector& Point, const FVector& Origin, const FVector& Direction)
{
    const double DX = Point.X - Origin.X;
    const double DY = Point.Y - Origin.Y;
    // Along is the signed length of the offset on the line, and taking it away leaves the
    // perpendicular part. With the origin at (0, 0), direction (1, 0) and point (3, 4), Along is
    // 3, the rest is (0, 4) and the distance is 4.
    const double Along = DX * Direction.X + DY * Direction.Y;
    const double NX = DX - Along * Direction.X;
    const double NY = DY - Along * Direction.Y;
    return std::sqrt(NX * NX + NY * NY);
}

// Values outside the int16 range stick to its ends: 40000 becomes 32767, where a plain cast would
// wrap to a negative number.
int16 CrowdSaturate16(int32 Value)
{
    return int16(std::clamp(Value, int32(std::numeric_limits<int16>::min()), int32(std::numeric_limits<int16>::max())));
}
} // namespace

// Fires at most once per call and carries the remainder over. With Period 0.5, an accumulator of
// 0.4 and a delta of 0.25, the sum 0.65 fires and leaves 0.15. After one long frame of 1.7 it also
// fires once and leaves 0.2, so missed periods are dropped and not made up.
bool FOstraCrowdIntervalTimer::Advance(float DeltaTime)
{
    Accumulator += DeltaTime;
    if (Accumulator < Period)
    {
        return false;
    }
    // A Period of zero fires on each call. The guard is needed because fmod by zero gives NaN,
    // which would stay in the accumulator and keep the timer firing even after Period was raised.
    Accumulator = Period > 1e-8f ? std::fmod(Accumulator, Period) : 0.0f;
    return true;
}

// Later steps read what earlier ones leave behind: the occupancy counts feed cell eligibility and
// capacities, and these decide the assignment. Without a player stub the frame ends before the
// timers advance, so no interval runs down in that time.
void UOstraCrowdController::Tick(float DeltaTime)
{
    LastDeltaTime = DeltaTime;
    MainPlayerCharacterStub = StubService ? StubService->GetPlayerStub() : nullptr;
    if (!MainPlayerCharacterStub)
    {
        return;
    }
    const float Now = GetNow();
    bCrowdActive = IsCrowdActive();
    UpdatePlayerTracking();
    FiredTimers = 0;
    // Each timer owns the bit of its index in FiredTimers, which limits the array to 32 timers.
    // All of them advance here, even when the crowd is inactive, so a firing whose step is skipped
    // is lost and not kept for later.
    for (size_t Index = 0; Index < Timers.size(); ++Index)
    {
        if (Timers[Index].Advance(DeltaTime))
            FiredTimers |= 1u << Index;
    }

    // The first frame relocates: the anchor starts facing away.
    if (AnchorDirection.IsNearlyZero(1e-4))
    {
        // A reversed view direction gives a dot product near -1, so the turn test below passes
        // however little the player has moved. The relocation still waits for its timer and for at
        // least one area context.
        AnchorDirection = ViewDirection * -1.0;
    }
    bool bRelocated = false;
    // 0.9962 is the cosine of about 5 degrees. The anchor moves only when a relocation happens, so
    // slow walking or turning adds up until it passes a threshold and isn't lost in small steps
    // from frame to frame.
    if (!AreaContexts.empty() && FiredThisFrame(EOstraCrowdTimer::Relocation) &&
        (CrowdDistance2D(PlayerLocation, AnchorLocation) > Settings.Applied.RelocationMoveThreshold || ViewDirection.Dot(AnchorDirection) < 0.9962))
    {
        AnchorLocation = PlayerLocation;
        AnchorDirection = ViewDirection;
        Relocate();
        bRelocated = true;
    }

    // The evaluation and reject flags are cleared only in frames that rebuild the candidates. In
    // the frames between, they keep the last verdict on each cell.
    ClearFrameCounters(FiredThisFrame(EOstraCrowdTimer::CandidateCells));
    WorkOffChangedCells();
    OccupancyPass();
    // A relocation cancels the cleanup of its frame. The timer has already wrapped by then, so the
    // cleanup waits for the next firing.
    const bool bCleanup = FiredThisFrame(EOstraCrowdTimer::Cleanup) && !bRelocated;
    if (bCleanup)
    {
        // This has to follow the occupancy pass: straight after ClearFrameCounters each
        // ActiveStubs is zero and all volumes would look empty. Without QuantitiesDrawn,
        // UpdateVolumeCapacities treats a volume as not full until the flag is set again.
        for (auto& [Key, Context] : ModifierVolumeContexts)
        {
            if (Context.ActiveStubs == 0)
                Context.Flags.Remove(EOstraCrowdVolumeState::QuantitiesDrawn);
        }
    }
    const bool bOffRoad = OstraCrowdLiveSwitches::IsOffRoadEnabled();
    if (bOffRoad && !OffRoadRequests.empty())
    {
        UpdateOffRoadTraces();
    }
    if (bCrowdActive)
    {
        if (FiredThisFrame(EOstraCrowdTimer::CandidateCells))
        {
            UpdateCandidateCells(Now);
            // The count is taken here because AssignPendingStubs erases cells from the list as it
            // works.
            LastCandidateCount = int32(Candidates.size());
        }
        if (FiredThisFrame(EOstraCrowdTimer::Importance))
        {
            // Runs after the candidate rebuild, so that a list made in this frame is scored and
            // sorted before the assignment takes cells from its front.
            UpdateImportance();
        }
        if (bOffRoad)
        {
            if (FiredThisFrame(EOstraCrowdTimer::OffRoadSeeding) && !Candidates.empty())
                SeedOffRoadRequests();
            if (FiredThisFrame(EOstraCrowdTimer::OffRoadProjection) && !OffRoadRequests.empty())
                ProjectOffRoadSpots();
            if (FiredThisFrame(EOstraCrowdTimer::OffRoadCompletion) && !OffRoadRequests.empty())
            {
                CheckOffRoadPaths();
                CompleteOffRoadRequests();
            }
        }
        if (FiredThisFrame(EOstraCrowdTimer::Capacities))
        {
            // Capacities come before the assignment, which reads the Full flag of the volumes and
            // the overload flags of areas and entries.
            UpdateVolumeCapacities(nullptr);
            UpdateCapacities(nullptr);
        }
        if (FiredThisFrame(EOstraCrowdTimer::SpawnAssignment))
        {
            AssignPendingStubs(Now);
        }
    }
    // Every record is updated before any leaves, so that the list's work changes no record's frame.
    for (size_t Index = 0; Index < AllRecords.size(); ++Index)
    {
        UpdateRecord(*AllRecords[Index]);
    }
    WorkOffUnregisterList();
    if (bCleanup)
    {
        Cleanup();
    }
}

void UOstraCrowdController::ClearFrameCounters(bool bResetEvaluation)
{
    for (auto& [Key, Context] : AreaContexts)
        Context.ActiveThisFrame = 0;
    for (auto& [Key, Context] : EntryContexts)
        Context.ActiveStubs = 0;
    for (auto& [Key, Context] : ModifierVolumeContexts)
        Context.ActiveStubs = 0;
    for (FOstraCrowdGridLevel& Level : Grid.Levels)
    {
        for (auto& [Key, Cell] : Level.Cells)
        {
            Cell.CrowdStubsInCell = 0;
            Cell.OtherStubsInCell = 0;
            if (bResetEvaluation)
            {
                // The kind bits are copied unchanged into the evaluation flags, so both enums must
                // use the same bit positions for the kinds. Changing one of them alone would turn
                // a kind into some other verdict.
                Cell.EvalFlags = FOstraCrowdCellEvals::FromBits(Cell.Kind.GetBits());
                Cell.RejectFlags = {};
            }
        }
    }
    Statistics = FOstraCrowdFrameStatistics();
}

void UOstraCrowdController::OccupancyPass()
{
    if (!AgentsSpatialLayer || Grid.Levels.empty())
    {
        return;
    }
    FOstraSpatialQueryRequest Request;
    Request.Center = PlayerLocation;
    // Relocate queries roads with this same sum, and Cleanup uses it as the reach for off-road
    // results. The three should change together.
    Request.Distance = Settings.Applied.RangeDespawnOffset + Settings.Applied.RangeFront;
    AgentsSpatialLayer->ForEachElement(Request, [this](FOstraSpatialElement* Element) {
        UActorStub* Stub = Cast<UActorStub>(Element ? Element->GetProxyObject() : nullptr);
        if (!Stub || !Stub->IsReady())
        {
            return true;
        }
        const auto Found = StubToRecord.find(Stub);
        FOstraCrowdStubRecord* Record = Found != StubToRecord.end() ? Found->second : nullptr;
        const FVector Location = Stub->GetStubLocation();
        if (Record)
        {
            if (PopulationSystem && PopulationSystem->IsCrowdPawnSeen(*Stub))
            {
                // The time is stored before the range test, so a record whose stub has left the
                // range still learns when it was last seen.
                Record->LastSeenTime = PopulationSystem->GetStubLastRenderTime(*Stub);
            }
            if (!IsRecordInRange(Location, Record))
            {
                return true;
            }
        }
        else if (!IsInCrowdRange(Location, false, true))
        {
            return true;
        }
        // The player is left out of the statistics but goes on to the cell step below like the
        // other stubs.
        const bool bPlayer = Stub == MainPlayerCharacterStub;
        if (!bPlayer)
        {
            ++Statistics.StubsNearPlayer;
            Statistics.CrowdStubsNearPlayer += Record ? 1 : 0;
            if (Stub->GetPawn())
            {
                ++Statistics.StubsWithPawn;
                Statistics.CrowdStubsWithPawn += Record ? 1 : 0;
            }
        }
        FOstraCrowdCellSource Source;
        Source.Stub = Stub;
        if (FOstraCrowdCell* Cell = GetOrCreateCell(Grid.Levels[0].GetCoords(Location), Source))
        {
            OccupyCell(*Cell, *Stub, Record);
        }
        if (Record)
        {
            if (const APopulationArea* Area = Record->Area.Get())
            {
                // The flag is refreshed only for stubs that got this far. For a record that is out
                // of range, or whose area is gone, it keeps its former value.
                Record->Flags.Set(EOstraCrowdRecordFlag::OutsideArea, !Area->IsInside(Location));
            }
        }
        return true;
    });
}

// --- candidates ---

void UOstraCrowdController::UpdateCandidateCells(float Now)
{
    // The tests below run in a fixed order and a failing one ends the work on its cell. As
    // ClearFrameCounters has reset the flags in this same frame, the verdict left on a cell names
    // the first test it failed.
    Candidates.clear();
    if (Grid.Levels.empty())
    {
        return;
    }
    // The threshold is never shorter than three frames. With a frame delta of 0.05 and a timeout
    // of 0.1 it is 0.1501, so at low frame rates a cell needs more than a missed frame or two to
    // count as unseen.
    const float FreshThreshold = std::max(3.0f * GetFrameDelta() + 1e-4f, Settings.Applied.VisibilityShortTestTimeout);
    for (auto& [Key, Cell] : Grid.Levels[0].Cells)
    {
        Cell.EvalFlags.Remove(EOstraCrowdCellEval::Candidate);
        if (Cell.Areas.IsEmpty())
        {
            Cell.EvalFlags |= EOstraCrowdCellEval::NoArea;
            continue;
        }
        if (Cell.Kind.IsEmpty())
        {
            Cell.EvalFlags |= EOstraCrowdCellEval::NoSpawnLocation;
            continue;
        }
        const FVector Center = Cell.Bounds.GetCenter();
        const double Distance = CrowdDistance2D(Center, PlayerLocation);
        // The sign of the dot product picks the reach: cells ahead use RangeFront, cells behind or
        // exactly to the side use RangeBack.
        const double Reach = CrowdSafeNormal(Center - PlayerLocation).Dot(ViewDirection) > 0.0 ? Settings.Applied.RangeFront : Settings.Applied.RangeBack;
        // Both limits are exclusive. With RangeMin 1000 and a reach of 6000, cells at exactly 1000
        // or 6000 are out and one at 1001 is in. RangeInvisibleSpawn narrows the reach further
        // only when it is above zero.
        if (Distance * Distance >= Reach * Reach || Distance * Distance <= double(Settings.Applied.RangeMin) * Settings.Applied.RangeMin ||
            (Settings.Applied.RangeInvisibleSpawn > 0.0f && Distance > Settings.Applied.RangeInvisibleSpawn))
        {
            Cell.EvalFlags |= EOstraCrowdCellEval::OutOfRange;
            continue;
        }
        const UMeshComponent* Proxy = Cell.VisibilityProxy.Get();
        if (!Proxy)
        {
            Cell.EvalFlags |= EOstraCrowdCellEval::ProxyLost;
            continue;
        }
        // A negative LastRenderTime means the proxy has no render time yet. Then the age of the
        // cell is used instead, and it only blocks the cell while its box lies in the view
        // frustum.
        bool bTooFresh = Proxy->LastRenderTime >= 0.0f
                             ? Now - Proxy->LastRenderTime < FreshThreshold
                             : Now - Cell.CreatedOrTestedTime <= Settings.Applied.VisibilityShortTestTimeout &&
                                   PopulationSystem && PopulationSystem->IsBoxInViewFrustum(Cell.Bounds.GetCenter(), Cell.Bounds.GetExtent());
        // This second timeout depends on the distance. Cells that IsCellAlwaysRevealable accepts
        // skip it, but they must still pass the freshness test above.
        if (!bTooFresh && Settings.Applied.bSpawnDespawnTimeouts && !IsCellAlwaysRevealable(Cell))
        {
            bTooFresh = !(Proxy->LastRenderTime >= 0.0f && std::max(0.0f, Now - Proxy->LastRenderTime) >= Settings.GetSpawnTimeout(float(Distance)));
        }
        if (bTooFresh)
        {
            Cell.RejectFlags |= EOstraCrowdCellReject::SeenTooRecently;
            continue;
        }
        if (IsCloseProximityDialogueEnabled() && Distance < Settings.Applied.RangeCloseProximity)
        {
            Cell.EvalFlags |= EOstraCrowdCellEval::CloseProximity;
            continue;
        }
        // Declustering comes last because it may run a spatial query and stamps times into the
        // cell, which should happen only for cells that passed everything else.
        if (IsCellEligible(Cell, Now) && (!Settings.Applied.bSpatialDeclustering || PassesDeclustering(Cell)))
        {
            Cell.EvalFlags |= EOstraCrowdCellEval::Candidate;
            // The list holds the address of the cell inside the level's map, not a copy, so flags
            // and importance written later are seen through either.
            Candidates.push_back(&Cell);
        }
    }
}

// Climbs through the parents, so a coarse cell at its limit blocks all cells below it. The parent
// records its own reason and the child records ParentRejected. AssignPendingStubs asks again
// before using a cell, since counts and spawn times may have changed since it was listed.
bool UOstraCrowdController::IsCellEligible(FOstraCrowdCell& Cell, float Now)
{
    const FOstraCrowdGridLevel& Level = Grid.Levels[Cell.Level];
    FOstraCrowdCellRejects Reject;
    // A negative limit or cooldown switches that test off, while a stub limit of 0 rejects even an
    // empty cell because 0 >= 0. Only the first reason found is recorded.
    if (Level.MaxCrowdStubsPerCell >= 0 && Cell.CrowdStubsInCell >= Level.MaxCrowdStubsPerCell)
        Reject = EOstraCrowdCellReject::CrowdStubLimit;
    else if (Level.MaxOtherStubsPerCell >= 0 && Cell.OtherStubsInCell >= Level.MaxOtherStubsPerCell)
        Reject = EOstraCrowdCellReject::OtherStubLimit;
    else if (Level.SpawnCooldown >= 0.0f && Cell.LastSpawnTime >= 0.0f && Now - Cell.LastSpawnTime <= Level.SpawnCooldown)
        Reject = EOstraCrowdCellReject::Cooldown;
    else if (Cell.Parent && !IsCellEligible(*Cell.Parent, Now))
        Reject = EOstraCrowdCellReject::ParentRejected;
    if (!Reject.IsEmpty())
    {
        Cell.RejectFlags |= Reject;
        Cell.EvalFlags.Remove(EOstraCrowdCellEval::Candidate);
        return false;
    }
    return true;
}

// Both outcomes are remembered in the cell: a rejection holds for DeclusteringRejectCooldown and a
// check for DeclusteringCooldown. Within those times the answer comes without a new count.
bool UOstraCrowdController::PassesDeclustering(FOstraCrowdCell& Cell)
{
    const float Now = GetNow();
    if (Cell.DeclusterRejectTime >= 0.0f && Now - Cell.DeclusterRejectTime <= Settings.Applied.DeclusteringRejectCooldown)
    {
        Cell.RejectFlags |= EOstraCrowdCellReject::Declustering;
        return false;
    }
    Cell.DeclusterRejectTime = -1.0f;
    if (Cell.DeclusterCheckTime >= 0.0f && Now - Cell.DeclusterCheckTime <= Settings.Applied.DeclusteringCooldown)
    {
        return true;
    }
    Cell.DeclusterCheckTime = Now;
    // The limit is inclusive: with 3 stubs allowed, a count of 3 passes and 4 is rejected.
    if (CountCrowdStubsInRadius(Cell.Bounds.GetCenter(), Settings.Applied.DeclusteringRadius) <= Settings.Applied.DeclusteringAllowedStubs)
    {
        return true;
    }
    Cell.RejectFlags |= EOstraCrowdCellReject::Declustering;
    Cell.DeclusterRejectTime = Now;
    return false;
}

// Stubs are counted by their community row, not by StubToRecord, so crowd stubs without a record
// of this controller count too. With no spatial layer the result is 0.
int32 UOstraCrowdController::CountCrowdStubsInRadius(const FVector& Center, float Radius) const
{
    if (!AgentsSpatialLayer)
    {
        return 0;
    }
    FOstraSpatialQueryRequest Request;
    Request.Center = Center;
    Request.Distance = Radius;
    int32 Count = 0;
    AgentsSpatialLayer->ForEachElement(Request, [this, &Count](FOstraSpatialElement* Element) {
        const UActorStub* Stub = Cast<UActorStub>(Element ? Element->GetProxyObject() : nullptr);
        const FCommunityRow* Row = Stub && Stub->IsReady() && PopulationSystem ? Stub->GetCommunityRow() : nullptr;
        Count += Row && Row->IsCrowdRow() ? 1 : 0;
        return true;
    });
    return Count;
}

// --- importance ---

float UOstraCrowdController::ComputeCellImportance(const FOstraCrowdCell& Cell) const
{
    // The result is a weighted sum. Most terms run from -1 to 1, so a factor sets both the bonus
    // and the penalty; the off-road term is only 0 or 1, and the cluster term only subtracts when
    // its factor is positive.
    const FOstraCrowdCellImportanceFactors& F = Settings.Applied.CellImportance;
    const FOstraCrowdSettingsValues& S = Settings.Applied;
    const FVector Center = Cell.Bounds.GetCenter();
    const double L = (Center - PlayerLocation).Size();
    const FVector T = CrowdHorizontal(Center - PlayerLocation);
    const FVector& View = ViewDirection;
    const FVector VelocityDirection = CrowdHorizontal(PlayerVelocity);
    // Almost at rest the velocity has no useful direction, so the view stands in for it.
    const FVector Reference = SpeedRatio > 1e-4f ? VelocityDirection : View;
    const FVector Road = CrowdHorizontal(Cell.RoadDirection);
    const auto Dot2D = [](const FVector& A, const FVector& B) { return A.X * B.X + A.Y * B.Y; };

    double Importance = F.FrustumFactor * (PopulationSystem && PopulationSystem->IsBoxInViewFrustum(Cell.Bounds.GetCenter(), Cell.Bounds.GetExtent()) ? 1.0 : -1.0);
    // The term is 1 at the player, 0 at half of RangeFront and -1 from RangeFront on. A cell at a
    // quarter of the range gets 0.5.
    Importance += F.ProximityFactor * (1.0 - 2.0 * CrowdClamp01(L / S.RangeFront));
    Importance += F.CloseProximityFactor * (1.0 - 2.0 * CrowdClamp01(L / std::max(S.RangeCloseProximity, 1.0f)));
    const double Low = std::max(S.PreferredSpawnMin, 0.0f);
    // High is raised to Low when the settings are reversed, so the band can shrink to one distance
    // but never has a negative width.
    const double High = std::max(double(S.PreferredSpawnMax), Low);
    const double Excess = L < Low ? Low - L : (L > High ? L - High : 0.0);
    // Inside the band the term is 1, outside it falls by the distance to the nearer edge, measured
    // in band widths. For a band of 2000 to 4000, a cell at 5000 has an excess of 1000 and gets 0,
    // and one at 6000 gets -1. The floor of 1 prevents a division by zero for an empty band.
    Importance += F.PreferredSpawnRangeFactor * (Excess <= 1e-4 ? 1.0 : 1.0 - 2.0 * CrowdClamp01(Excess / std::max(High - Low, 1.0)));
    Importance += F.DistToCameraXFactor * (1.0 - 2.0 * CrowdClamp01(CrowdDistanceToLine2D(Center, PlayerLocation, View) / S.RangeFront));
    // The line runs sideways through the point two units of time ahead of the player at the
    // present velocity. The distance therefore tells how far a cell lies before or behind that
    // point, whatever its sideways offset.
    Importance += F.DistToCameraYFactor *
                  (1.0 - 2.0 * CrowdClamp01(CrowdDistanceToLine2D(Center, PlayerLocation + PlayerVelocity * 2.0, SideVector) / S.RangeFront));
    Importance += F.ForwardFactor * Dot2D(T, View);
    Importance += F.MoveDirFactor * SpeedRatio * Dot2D(T, VelocityDirection);
    Importance += F.OffRoadFactor * (OstraCrowdLiveSwitches::IsOffRoadEnabled() && Cell.Kind.Has(EOstraCrowdCellKind::OffRoad) ? 1.0 : 0.0);
    // The absolute value makes both directions of a road equal. A road straight across the view
    // gives 1, one along it -1, and one at 45 degrees about 0.41.
    Importance += F.RoadAcrossViewFactor * (2.0 * std::abs(Dot2D(SideVector, Road)) - 1.0);
    // The clamp removes the term for cells behind the player, so they get neither bonus nor
    // penalty. A cell 45 degrees off the view gets about 0.707 * 0.414 = 0.29.
    Importance += F.SideEntryFactor * CrowdClamp01(Dot2D(T, View)) * (2.0 * std::abs(Dot2D(SideVector, T)) - 1.0);
    Importance += F.RoadAlongReferenceDirectionFactor * (2.0 * std::abs(Dot2D(Reference, Road)) - 1.0);
    double Cluster = 0.0;
    if (F.ClusterFactor > 1e-4f && S.CellClusterRadius > 1e-4f)
    {
        const float Now = GetNow();
        for (const FOstraCrowdClusterEntry& Entry : ClusterHistory)
        {
            const double Age = Now - Entry.Time;
            // The radius of an entry shrinks as it ages: with a radius of 2000 and a lifetime of
            // 10, it reaches 1000 at age 5. The age test stands first, so a lifetime of zero skips
            // the entry before anything is divided by it.
            if (Age < 0.0 || Age >= S.CellClusterLifetime ||
                CrowdDistance2D(Entry.Position, Center) >= (1.0 - Age / S.CellClusterLifetime) * std::max(S.CellClusterRadius, 1.0f))
            {
                continue;
            }
            const bool bBoth = !Entry.Direction.IsNearlyZero(1e-4) && !Road.IsNearlyZero(1e-4);
            const double Q = bBoth ? std::max(Entry.Direction.Dot(Road), 0.0) : 1.0;
            // The factor blends between ignoring directions (0) and using the likeness Q in full
            // (1). With Q 0.2 and a factor of 0.5 the entry counts 0.6. Taking the maximum and not
            // a sum keeps many entries close together from exceeding 1.
            Cluster = std::max(Cluster, (Q - 1.0) * CrowdClamp01(F.ClusterDirectionFactor) + 1.0);
        }
    }
    Importance += F.ClusterFactor * -Cluster;
    return float(Importance);
}

float UOstraCrowdController::ComputeStubImportance(const FOstraCrowdStubRecord& Record) const
{
    const FOstraCrowdStubImportanceFactors& F = Settings.Applied.StubImportance;
    const UActorStub* Stub = Record.Stub.Get();
    if (!Stub || !Record.Cell)
    {
        return -1.0f;
    }
    const FVector Location = Stub->GetStubLocation();
    // A stub with no known movement keeps the full direction score, as high as one walking
    // straight at the player.
    double Direction = 1.0;
    if (Record.bHasPreviousLocation && Record.bHasCurrentLocation && !(Record.PreviousLocation == Record.CurrentLocation))
    {
        const FVector U = CrowdSafeNormal(Record.CurrentLocation - Record.PreviousLocation);
        // 0.707 is the cosine of 45 degrees and 3.4129696 is 1 / (1 - 0.707). The ramp thus starts
        // at 45 degrees off the player and reaches 1 when the stub heads straight for them. A dot
        // product of 0.8535 gives 0.5, squared 0.25.
        const double A = std::pow(CrowdClamp01((U.Dot(CrowdSafeNormal(PlayerLocation - Location)) - 0.707) * 3.4129696), 2.0);
        // The nearest point of the view ray to the stub.
        const double Along = std::max(0.0, (Location - PlayerLocation).Dot(ViewDirection));
        const FVector OnRay = PlayerLocation + ViewDirection * Along;
        const double B = U.Dot(CrowdSafeNormal(OnRay - Location));
        // B runs from -1 to 1, so its part covers 0 to 0.625. With at most 0.375 from A, the score
        // stays between 0 and 1.
        Direction = (B + 1.0) * 0.3125 + A * 0.375;
    }
    const FVector ToStub = CrowdHorizontal(Location - PlayerLocation);
    return float((ViewDirection.X * ToStub.X + ViewDirection.Y * ToStub.Y + 1.0) * 0.5 * F.DotToStubFactor + Direction * F.DirectionFactor +
                 Record.Cell->Importance * F.CellFactor);
}

void UOstraCrowdController::UpdateImportance()
{
    if (!Grid.Levels.empty())
    {
        // Cells are scored first because ComputeStubImportance adds the importance of the record's
        // cell.
        for (auto& [Key, Cell] : Grid.Levels[0].Cells)
            Cell.Importance = ComputeCellImportance(Cell);
    }
    for (FOstraCrowdStubRecord* Record : AllRecords)
    {
        // The comparison relies on the order of the state enum: a state inserted between these two
        // counts as placed.
        const bool bPlaced = Record->State >= EOstraCrowdStubState::WaitForAssignment && Record->State <= EOstraCrowdStubState::WaitForUnregister;
        Record->Importance = bPlaced && Record->Cell ? ComputeStubImportance(*Record) : -1.0f;
    }
    std::sort(Candidates.begin(), Candidates.end(), [](const FOstraCrowdCell* A, const FOstraCrowdCell* B) { return A->Importance > B->Importance; });
    SortMembersByPriority();
}

// The highest importance comes first. FindOutrankedMember and AssignPendingStubs walk the list
// from the back to meet the least important records first, so they depend on this order.
void UOstraCrowdController::SortMembersByPriority()
{
    std::sort(AllRecords.begin(), AllRecords.end(), [](const FOstraCrowdStubRecord* A, const FOstraCrowdStubRecord* B) { return A->Importance > B->Importance; });
}

// --- assignment ---

bool UOstraCrowdController::IsRecordProtected(const FOstraCrowdStubRecord& Record, float Now) const
{
    // For four seconds after a pawn request a record can't be chosen for replacement. A negative
    // time means there was no request, and then only closeness to the player protects it.
    if (Record.PawnRequestTime >= 0.0f && Now - Record.PawnRequestTime < 4.0f)
    {
        return true;
    }
    const UActorStub* Stub = Record.Stub.Get();
    return Stub && (Stub->GetStubLocation() - PlayerLocation).Size() < Settings.Applied.RangeCloseProximity;
}

// The walk stops at the first unprotected member of the entry, even if that one is not outranked.
// Records in WaitForUnregister can be returned too, and the caller handles them separately.
FOstraCrowdStubRecord* UOstraCrowdController::FindOutrankedMember(const FPopulationAreaEntry* Entry, float CandidateImportance, float Now)
{
    for (auto It = AllRecords.rbegin(); It != AllRecords.rend(); ++It)
    {
        FOstraCrowdStubRecord* Record = *It;
        if (Record->Entry == Entry && Record->State >= EOstraCrowdStubState::WaitForAssignment && !IsRecordProtected(*Record, Now))
        {
            // Only a strictly better cell takes the place: a tie would swap NPCs back and forth.
            return Record->Cell && CandidateImportance > Record->Cell->Importance ? Record : nullptr;
        }
    }
    return nullptr;
}

void UOstraCrowdController::AssignPendingStubs(float Now)
{
    // Each run takes the front cell off the list by one path or another, so the next run sees a
    // new cell and one call handles at most 11.
    for (int32 Run = 0; Run < 11 && !Candidates.empty(); ++Run)
    {
        FOstraCrowdCell* Cell = Candidates.front();
        // Must run only once per cell: a second call would find nothing and erase end(), which is
        // undefined. Erasing in place keeps the rest sorted.
        const auto Drop = [this, Cell](FOstraCrowdCellRejects Reject) {
            Cell->RejectFlags |= Reject;
            Candidates.erase(std::find(Candidates.begin(), Candidates.end(), Cell));
        };
        if (!IsCellEligible(*Cell, Now))
        {
            Drop({});
            continue;
        }
        const bool bVolumeFull = std::any_of(Cell->ModifierVolumes.begin(), Cell->ModifierVolumes.end(), [this](uint64 Key) {
            const auto It = ModifierVolumeContexts.find(Key);
            return It != ModifierVolumeContexts.end() && It->second.Flags.Has(EOstraCrowdVolumeState::Full);
        });
        if (bVolumeFull)
        {
            Drop(EOstraCrowdCellReject::ModifierVolumeFull);
            continue;
        }
        const auto SharesArea = [Cell](const TWeakObjectPtr<APopulationArea>& Area) {
            // The first test matters because two expired areas would both yield null and compare
            // as equal.
            return Area.Get() && std::any_of(Cell->Areas.begin(), Cell->Areas.end(), [&Area](const auto& Own) { return Own.Get() == Area.Get(); });
        };
        const auto HasUsableLocation = [this, Cell](const FOstraCrowdStubRecord& Record) {
            for (int32 Index = 0; Index < Cell->NumSpawnLocations; ++Index)
            {
                if (IsSpawnLocationUsable(Record, Cell->SpawnLocations[size_t(Index)]))
                    return true;
            }
            return false;
        };
        // With nothing pending, the cell can only make room. The least important unprotected
        // record that shares an area is released if this cell is strictly better, and the search
        // ends there either way, so a run releases at most one.
        if (PendingRecords.empty())
        {
            for (auto It = AllRecords.rbegin(); It != AllRecords.rend(); ++It)
            {
                FOstraCrowdStubRecord* Record = *It;
                if (!Record->Cell || IsRecordProtected(*Record, Now))
                    continue;
                const bool bShared = std::any_of(Record->Cell->Areas.begin(), Record->Cell->Areas.end(), SharesArea);
                if (!bShared)
                    continue;
                if (Cell->Importance > Record->Cell->Importance)
                    ReleaseReservations(*Record, EOstraCrowdWaitForUnregisterReason::ReplacedByHigherPriorityCellSpawn);
                break;
            }
            Drop({});
            continue;
        }
        bool bPlaced = false;
        bool bBlockedByOverload = false;
        for (FOstraCrowdStubRecord* Record : PendingRecords)
        {
            if (!Record->Stub.Get() || !HasUsableLocation(*Record) || !SharesArea(Record->Area))
                continue;
            const FOstraCrowdAreaContext* AreaContext = FindAreaContext(Record->Area.Get());
            if (!AreaContext)
                continue;
            const FOstraCrowdEntryContext* EntryContext = FindEntryContext(Record->Entry);
            // A record may go in when no entry of its area is overloaded, or when its own entry
            // still has room. In an area with an overloaded entry, a record whose entry has no
            // context counts as blocked.
            if (!AreaContext->Overloads.Has(EOstraCrowdAreaOverload::SomeEntry) || (EntryContext && !EntryContext->bOverloaded))
            {
                Drop({});
                bPlaced = PlaceRecordInCell(*Record, *Cell);
                // Only the volumes and areas of this cell are refreshed, so that the next run
                // judges them with the placement included.
                UpdateVolumeCapacities(Cell);
                UpdateCapacities(Cell);
                break;
            }
            bBlockedByOverload = true;
        }
        // After a failed placement the cell is already off the list. Without the search it would
        // reach a second Drop below.
        if (bPlaced || std::find(Candidates.begin(), Candidates.end(), Cell) == Candidates.end())
        {
            continue;
        }
        if (bBlockedByOverload)
        {
            for (FOstraCrowdStubRecord* Record : PendingRecords)
            {
                if (!HasUsableLocation(*Record) || !FindAreaContext(Record->Area.Get()) || !FindEntryContext(Record->Entry))
                    continue;
                FOstraCrowdStubRecord* Outranked = FindOutrankedMember(Record->Entry, Cell->Importance, Now);
                if (!Outranked)
                    continue;
                // A member already in WaitForUnregister is on its way out and needs no release. If
                // a release fails, the next pending record gets its try.
                if (Outranked->State == EOstraCrowdStubState::WaitForUnregister ||
                    ReleaseReservations(*Outranked, EOstraCrowdWaitForUnregisterReason::ReplacedByHigherPriorityEntrySpawn))
                {
                    break;
                }
            }
            // A blocked cell is not taken again in this run whatever the replacement did.
            Drop(EOstraCrowdCellReject::NoPendingRecordPlaced);
            continue;
        }
        Drop({});
    }
}

// --- capacities ---

float UOstraCrowdController::GetRainMultiplier(const UCurveFloat* Curve) const
{
    if (!Curve || !OstraCrowdLiveSwitches::IsRainModifierEnabled())
    {
        return 1.0f;
    }
    const auto* Crowd = Cast<UOstraCrowdSubsystem>(GetOuter());
    const float Intensity = Crowd ? Crowd->GetRainIntensity() : 0.0f;
    // The curve isn't evaluated at zero intensity, so its value there has no effect. An outer
    // object of another class also gives an intensity of 0 and thus the multiplier 1.
    return Intensity > 0.0f ? Curve->GetFloatValue(Intensity) : 1.0f;
}

// Null updates all areas, a cell only those it belongs to.
void UOstraCrowdController::UpdateCapacities(const FOstraCrowdCell* Cell)
{
    bAnyAreaFullyOverloaded = false;
    OverloadExcess = 0;
    const auto UpdateArea = [this](FOstraCrowdAreaContext& Area) {
        APopulationArea* AreaActor = Area.Area.Get();
        const bool bDay = IsDayPhase(AreaActor);
        bool bAny = false;
        // An area without entries never counts as fully overloaded.
        bool bAll = !Area.Entries.empty();
        for (const FPopulationAreaEntry* Entry : Area.Entries)
        {
            FOstraCrowdEntryContext* Context = MutableEntryContext(Entry);
            if (!Context)
                continue;
            // The cast cuts the fraction: a multiplier of 0.7 on a quantity of 5 gives 3.5 and a
            // capacity of 3. The comparison is inclusive, so an entry with capacity 0 is
            // overloaded even with no stubs.
            const int32 Capacity = int32(GetRainMultiplier(Context->RainCurve) * float(bDay ? Context->DayQuantity : Context->NightQuantity));
            Context->bOverloaded = Context->ActiveStubs >= Capacity;
            // Only stubs above the capacity add up: 5 active on a capacity of 3 add 2, and an
            // entry that is exactly full adds 0.
            if (Context->bOverloaded)
                OverloadExcess = CrowdSaturate16(OverloadExcess + Context->ActiveStubs - Capacity);
            bAny |= Context->bOverloaded;
            bAll &= Context->bOverloaded;
        }
        Area.Overloads = FOstraCrowdAreaOverloads().Set(EOstraCrowdAreaOverload::SomeEntry, bAny).Set(EOstraCrowdAreaOverload::EveryEntry, bAll);
        bAnyAreaFullyOverloaded |= bAll;
    };
    if (!Cell)
    {
        for (auto& [Key, Area] : AreaContexts)
            UpdateArea(Area);
        return;
    }
    for (const TWeakObjectPtr<APopulationArea>& Area : Cell->Areas)
    {
        if (FOstraCrowdAreaContext* Context = MutableAreaContext(Area.Get()))
            UpdateArea(*Context);
    }
}

void UOstraCrowdController::UpdateVolumeCapacities(const FOstraCrowdCell* Cell)
{
    // The phase is asked without an area, so all volumes share one answer, while UpdateCapacities
    // asks for each area.
    const bool bDay = IsDayPhase(nullptr);
    const auto UpdateVolume = [bDay](FOstraCrowdModifierVolumeContext& Context) {
        const int32 Capacity = bDay ? Context.DayQuantity : Context.NightQuantity;
        // Without the QuantitiesDrawn test, a volume with a quantity of 0 and no stubs would count
        // as full.
        Context.Flags.Set(EOstraCrowdVolumeState::Full, Context.Flags.Has(EOstraCrowdVolumeState::QuantitiesDrawn) && Context.ActiveStubs >= Capacity);
    };
    if (!Cell)
    {
        for (auto& [Key, Context] : ModifierVolumeContexts)
            UpdateVolume(Context);
        return;
    }
    for (const uint64 Key : Cell->ModifierVolumes)
    {
        if (const auto It = ModifierVolumeContexts.find(Key); It != ModifierVolumeContexts.end())
            UpdateVolume(It->second);
    }
}

// --- roads and cleanup ---

void UOstraCrowdController::Relocate()
{
    QueriedSegments.clear();
    const FOstraCrowdRoadQuery Query{World, this, PlayerLocation, Settings.Applied.RangeDespawnOffset + Settings.Applied.RangeFront};
    // A failed query leaves the known segments as they are, so nothing is forgotten for lack of an
    // answer.
    if (!QueryRoadSegments(Query, QueriedSegments))
    {
        return;
    }
    for (const int64 Segment : QueriedSegments)
    {
        if (KnownRoadSegments.contains(Segment))
        {
            continue;
        }
        FVector Start;
        FVector End;
        float Width = 0.0f;
        // The key holds one id in its upper and one in its lower 32 bits: 0x0000000500000007 gives
        // 5 and 7. The cast to unsigned comes before the shift so that no sign bits move in.
        GetRoadSegmentInfo(uint32(uint64(Segment) >> 32), uint32(uint64(Segment) & 0xFFFFFFFFu), Start, End, Width);
        // A segment becomes known only when it was sampled to its end. One that was cut short is
        // sampled again at the next relocation that finds it.
        if (AddRoadSegment(Segment, Start, End, Width))
        {
            KnownRoadSegments[Segment] = true;
        }
    }
    // Segments that dropped out of the query are forgotten, so they are sampled anew when the
    // player comes back.
    std::erase_if(KnownRoadSegments, [this](const auto& Known) {
        return std::find(QueriedSegments.begin(), QueriedSegments.end(), Known.first) == QueriedSegments.end();
    });
}

// Returns false when a sample leaves the crowd range, which ends the sampling at once; cells made
// before that stay. Points outside all areas are merely skipped and don't make the segment fail.
bool UOstraCrowdController::AddRoadSegment(int64 Segment, const FVector& Start, const FVector& End, float Width)
{
    if (Grid.Levels.empty())
    {
        return false;
    }
    const FVector Delta = End - Start;
    const double Length = Delta.Size();
    const FVector Direction = CrowdSafeNormal(Delta);
    const FVector Side = CrowdSafeNormal(FVector(Direction.Y, -Direction.X, 0.0));
    const double Horizontal = std::sqrt(Delta.X * Delta.X + Delta.Y * Delta.Y);
    // atan2 takes the horizontal length as its second argument, so a vertical segment gives a
    // pitch of 90 degrees and no division by zero.
    const FRotator Rotation(std::atan2(Delta.Z, Horizontal) * 180.0 / 3.14159265358979323846, std::atan2(Delta.Y, Delta.X) * 180.0 / 3.14159265358979323846, 0.0);
    const FOstraCrowdGridLevel& Level0 = Grid.Levels[0];
    const auto SamplePoint = [&](const FVector& Point) {
        for (const auto& [Key, Context] : AreaContexts)
        {
            const APopulationArea* Area = Context.Area.Get();
            if (!Area || !Area->IsInside(Point))
                continue;
            const FIntPoint Coords = Level0.GetCoords(Point);
            const double MinX = Coords.X * double(Level0.Pitch);
            const double MinY = Coords.Y * double(Level0.Pitch);
            // A cell's core can be smaller than the pitch, and points in the gap between cores are
            // skipped. With a pitch of 500 and a core of 400, an offset of 450 from the cell's
            // corner makes no cell.
            if (Point.X - MinX > Grid.CellCoreSize || Point.Y - MinY > Grid.CellCoreSize)
                continue;
            const FVector Center(MinX + Grid.CellCoreSize * 0.5, MinY + Grid.CellCoreSize * 0.5, Point.Z);
            if (!IsInCrowdRange(Center, false, true))
                return false;
            FOstraCrowdCellSource Source;
            Source.Position = Point;
            Source.Rotation = Rotation;
            Source.RoadSegment = Segment;
            Source.bSpawnPosition = true;
            GetOrCreateCell(Coords, Source);
        }
        return true;
    };
    const auto SampleAcross = [&](const FVector& Point) {
        if (Width <= 100.0f)
        {
            return SamplePoint(Point);
        }
        // The samples lie 100 apart on both sides of the centre line: a width of 500 gives 2 steps
        // and five points. The small addend keeps a half width that rounds just below a multiple
        // of 100 from losing its outer points.
        const int32 Steps = int32(std::floor((Width * 0.5 + 1e-4) / 100.0));
        for (int32 J = -Steps; J <= Steps; ++J)
        {
            if (!SamplePoint(Point + Side * (J * 100.0)))
                return false;
        }
        return true;
    };
    // A short segment gets one sample row, at its middle.
    if (Length <= 100.0)
    {
        return SampleAcross(Start + Delta * 0.5);
    }
    const int32 Count = int32(std::ceil(Length / 100.0));
    for (int32 K = 0; K <= Count; ++K)
    {
        // The minimum puts the last row exactly on the end: a length of 250 gives rows at 0, 100,
        // 200 and 250.
        const double Along = std::min(K * 100.0, Length);
        if (!SampleAcross(Start + Direction * Along))
            return false;
    }
    return true;
}

void UOstraCrowdController::Cleanup()
{
    if (Grid.Levels.empty())
    {
        return;
    }
    // The coordinates are collected first because removing a cell during the walk would invalidate
    // the map's iterator.
    TInlineArray<FIntPoint, 16> Removed;
    for (const auto& [Key, Cell] : Grid.Levels[0].Cells)
    {
        // The player's cell and occupied cells always stay. The counts come from this frame's
        // occupancy pass, so the cleanup must run after it.
        if (Cell.Coords == PlayerCellCoords || Cell.CrowdStubsInCell > 0 || Cell.OtherStubsInCell > 0)
            continue;
        // An empty cell without the road kind goes even when it is in range; an empty road cell
        // goes only when it is out of range.
        if (!IsInCrowdRange(Cell.Bounds.GetCenter(), false, true) || !Cell.Kind.Has(EOstraCrowdCellKind::Road))
            Removed.Add(Cell.Coords);
    }
    for (const FIntPoint Coords : Removed)
    {
        RemoveCell(Coords);
    }
    const double Reach = Settings.Applied.RangeDespawnOffset + Settings.Applied.RangeFront;
    const FOstraCrowdGridLevel& Level0 = Grid.Levels[0];
    std::erase_if(OffRoadResults, [&](const auto& Entry) {
        // X sits in the upper half of the key and Y in the lower. Going through uint32 restores
        // negative coordinates: a lower half of 0xFFFFFFFF becomes -1.
        const FIntPoint Coords{int32(uint32(Entry.first >> 32)), int32(uint32(Entry.first))};
        const FVector Center(Coords.X * Level0.Pitch + 0.5 * Grid.CellCoreSize, Coords.Y * Level0.Pitch + 0.5 * Grid.CellCoreSize, 0.0);
        return Coords != PlayerCellCoords && CrowdDistance2D(Center, PlayerLocation) > Reach;
    });
}
