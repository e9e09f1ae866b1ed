/*
 * Steers a pawn along its path through the gaps between walls and nearby agents, and falls back to
 * the engine's own path following when it has no usable plan. FollowPathSegment drives each step:
 * the path is analysed afresh into location, region, walls and sections, the sections are rebuilt
 * around nearby agents, and the last follow plan is kept or replaced. The next unreached plan
 * point then becomes the steering target. Analysis is rebuilt on every update while FollowPlan
 * lives across updates, so the section and gap indices stored in the plan must be checked against
 * the new sections before reuse.
 */
#include "OstraRoadsUnifiedPathFollowingComponentImpl.h"

#include "AI/AIController.h"
#include "Core/InlineArray.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Framework/ScopedMovementUpdate.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsAgentSubsystem.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsUnifiedNavigationSettings.h"
#include "OstraRoadsUnifiedPathMath.h"

#include <algorithm>
#include <vector>

QS_IMPLEMENT_CLASS(UOstraRoadsUnifiedPathFollowingComponentImpl, "OstraRoadsUnifiedNavigation")

namespace
{
// A plan holds while its destination and its gaps stay this close to where they were.
constexpr double PlanDestinationTolerance = 50.0;
// Compared with the 2D distance between a stored plan point and the centre of the gap now found
// under the same indices: a shift of 30 keeps the plan, 40 drops it.
constexpr double PlanGapTolerance = 35.0;
// Sections and destinations this close to the pawn (along the path) are not steered through.
constexpr float PlanMinAhead = 10.0f;

FVector RootLocationOf(const AActor* Actor)
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector();
}

// The scaled capsule is preferred; without one, half the height of the components' bounds serves,
// and invalid bounds give 0.
float HalfHeightOf(const AActor& Actor)
{
    if (const auto* Capsule = Actor.FindComponentByClass<UCapsuleComponent>())
        return Capsule->GetScaledCapsuleHalfHeight();
    const FBox Bounds = Actor.GetComponentsBoundingBox();
    return Bounds.bIsValid ? float(Bounds.GetExtent().Z) : 0.0f;
}

// Into the last frame's arrays: they keep their storage.
void ExtractPathData(const FNavigationPath& Path, FOstraUnifiedPathData& Data)
{
    // The branches below fill different members, so the reset must come first: a plain path after
    // a road path would otherwise still carry the old corridor and road infos.
    OstraRoadsUnified::ResetKeepingStorage(Data, &FOstraUnifiedPathData::Points, &FOstraUnifiedPathData::RoadPointInfos, &FOstraUnifiedPathData::Corridor,
                                           &FOstraUnifiedPathData::CorridorEdges);
    // The road type is tried before the mesh type because this branch alone copies RoadPointInfos
    // and sets bRoadPath.
    if (const auto* Road = Path.CastPath<FOstraRoadsNavigationPath>())
    {
        Data.bRoadPath = true;
        Data.Points = Road->PathPoints;
        Data.RoadPointInfos = Road->RoadPointInfos;
        Data.Corridor = Road->PathCorridor;
        if (!Road->GetPathCorridorEdges().empty())
            Data.CorridorEdges = Road->GetPathCorridorEdges();
    }
    else if (const auto* MeshPath = Path.CastPath<FNavMeshPath>())
    {
        Data.Corridor = MeshPath->PathCorridor;
        if (!MeshPath->GetPathCorridorEdges().empty())
            Data.CorridorEdges = MeshPath->GetPathCorridorEdges();
        Data.Points = MeshPath->PathPoints;
    }
    else
    {
        Data.Points = Path.PathPoints;
    }
}
} // namespace

void UOstraRoadsUnifiedPathFollowingComponentImpl::BeginPlay()
{
    UPathFollowingComponent::BeginPlay();
    ResetAnalysis();
    ResetFollowPlan();
    ReserveRoom();
}

// Sets aside storage for the members and for the recycled lists that BuildFollowPlan borrows. The
// numbers are starting room, not limits on path length or agent count.
void UOstraRoadsUnifiedPathFollowingComponentImpl::ReserveRoom()
{
    // The analysis runs every frame of a walk, which may start long after the map loaded: its records and the game
    // thread's spare lists that it borrows have their room from the start.
    Analysis.ReserveRoom();
    constexpr size_t PathRoom = 32;
    FOstraUnifiedPathData& Data = AnalysisInput.PathData;
    Data.Points.reserve(PathRoom);
    Data.RoadPointInfos.reserve(PathRoom);
    Data.Corridor.reserve(PathRoom);
    Data.CorridorEdges.reserve(PathRoom);
    FollowPlan.Points.reserve(PathRoom);
    NearbyAgents.Agents.reserve(16);
    TThreadRecycledList<NavNodeRef>::ReserveSpares(1, 64);
    TThreadRecycledList<FNavigationPortalEdge>::ReserveSpares(1, 64);
    // The plan's selected sections and its gap chain.
    TThreadRecycledList<int32>::ReserveSpares(2, 64);
}

void UOstraRoadsUnifiedPathFollowingComponentImpl::EndPlay(EEndPlayReason Reason)
{
    ResetAnalysis();
    ResetFollowPlan();
    UPathFollowingComponent::EndPlay(Reason);
}

void UOstraRoadsUnifiedPathFollowingComponentImpl::SetMoveSegment(int32 SegmentStartIndex)
{
    UPathFollowingComponent::SetMoveSegment(SegmentStartIndex);
    // The plan was built towards the previous segment's target, so it is dropped and the next
    // FollowPathSegment plans again.
    ResetFollowPlan();
}

void UOstraRoadsUnifiedPathFollowingComponentImpl::ResetAnalysis() { Analysis.Reset(); }

void UOstraRoadsUnifiedPathFollowingComponentImpl::ResetFollowPlan()
{
    OstraRoadsUnified::ResetKeepingStorage(FollowPlan, &FOstraUnifiedFollowPlan::Points);
}

void UOstraRoadsUnifiedPathFollowingComponentImpl::FollowPathSegment(float DeltaTime)
{
    UPawnMovementComponent* Movement = MovementComp.Get();
    // Without a path or movement component nothing is steered at all, not even by the base class.
    if (!Path || !Movement)
        return;
    const AAIController* Controller = GetAIOwner();
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (Pawn)
    {
        // Points are reached by feet location while the analysis uses the root location; the reach
        // test is 2D, so the height between the two does not matter.
        const FVector CurrentLocation = Movement->GetActorFeetLocation();
        if (UpdateUnifiedFollowing(Pawn, Path.get(), GetCurrentTargetLocation()))
        {
            FVector Target;
            // The engine's steering at the gap; with no time passing (a paused world) it asks for no velocity.
            if (GetNextFollowTarget(CurrentLocation, Target))
            {
                SteerTowards(Target, DeltaTime);
                return;
            }
        }
    }
    // Reached when there is no pawn, when no plan could be made, or when each plan point has been
    // reached; the base class then covers the rest of the segment.
    UPathFollowingComponent::FollowPathSegment(DeltaTime);
}

// Returns true when FollowPlan can be steered by. The order matters: the kept-plan test and the
// planner both read the sections that the two analysis calls have just produced.
bool UOstraRoadsUnifiedPathFollowingComponentImpl::UpdateUnifiedFollowing(const APawn* Pawn, const FNavigationPath* InPath, const FVector& Destination)
{
    if (!Pawn || !InPath || !AnalysePath(Pawn, InPath))
    {
        ResetFollowPlan();
        return false;
    }
    // The result is not needed: with no agents found, the sections from AnalysePath stay as they
    // are and planning goes on with those.
    AnalyseWithNearbyAgents(Pawn);
    const FVector AgentLocation = RootLocationOf(Pawn);
    // Tried before planning so that a plan that still holds keeps its CurrentIndex, and points
    // already reached are not visited again.
    if (CanKeepFollowPlan(AgentLocation, Destination))
        return FollowPlan.IsActive();
    ResetFollowPlan();
    if (BuildFollowPlan(AgentLocation, Destination, AcceptanceRadius))
        return FollowPlan.IsActive();
    // BuildFollowPlan stores the destination before its checks, so a failed attempt is cleared
    // here.
    ResetFollowPlan();
    return false;
}

bool UOstraRoadsUnifiedPathFollowingComponentImpl::AnalysePath(const APawn* Pawn, const FNavigationPath* InPath)
{
    ResetAnalysis();
    if (!Pawn || !InPath)
        return false;
    FOstraUnifiedPathInput& Input = AnalysisInput;
    Input.Path = InPath;
    ExtractPathData(*InPath, Input.PathData);
    if (Input.PathData.Points.empty())
        return false;
    Input.AgentLocation = RootLocationOf(Pawn);
    Input.Pawn = Pawn;
    // Requests the three optional stages tested in RunAnalysis: 0x1 region, 0x2 walls, 0x4
    // sections.
    Input.StageMask = 0x7;
    Input.Tuning = FOstraUnifiedPathTuning();
    return RunAnalysis(Input);
}

// Runs the stages in order of dependence and records each success in StageFlags. Walls and
// sections both need the region, while sections can do without walls. Locating the agent is the
// one stage whose failure ends the analysis.
bool UOstraRoadsUnifiedPathFollowingComponentImpl::RunAnalysis(const FOstraUnifiedPathInput& Input)
{
    using namespace OstraRoadsUnified;
    if (!Input.Path || Input.PathData.Points.empty())
        return false;
    BuildPathGeometry(Input.PathData, Analysis.Geometry);
    Analysis.Geometry.Corridor = Input.PathData.Corridor;
    Analysis.Geometry.CorridorEdges = Input.PathData.CorridorEdges;
    Analysis.bHasPath = !Analysis.Geometry.Points.empty();
    if (!Analysis.bHasPath || Analysis.Geometry.Segments.empty())
        return false;

    if (!LocateOnPath(Analysis.Geometry, Input.AgentLocation, Input.Tuning, Analysis.Location))
        return false;
    Analysis.StageFlags |= EOstraUnifiedAnalysisStage::Located;

    // A path that is neither a road nor a mesh path has an empty corridor, so it gets no region
    // and no sections; BuildFollowPlan then refuses and the base class steers.
    if ((Input.StageMask & 0x1) && Input.Pawn && !Analysis.Geometry.Corridor.empty())
    {
        FOstraUnifiedRegionQuery Query;
        if (PrepareRegionQuery(Analysis.Geometry, Analysis.Location, Input.Path, Input.Pawn, Input.Tuning, Query) && BuildRegion(Query, Analysis.Region))
            Analysis.StageFlags |= EOstraUnifiedAnalysisStage::RegionBuilt;
    }
    if ((Input.StageMask & 0x2) && Analysis.HasStage(EOstraUnifiedAnalysisStage::RegionBuilt) && BuildWalls(Analysis.Location, Analysis.Region, Analysis.Walls))
        Analysis.StageFlags |= EOstraUnifiedAnalysisStage::WallsBuilt;
    if ((Input.StageMask & 0x4) && Analysis.HasStage(EOstraUnifiedAnalysisStage::Located | EOstraUnifiedAnalysisStage::RegionBuilt))
    {
        const FOstraUnifiedPathWalls* Walls = Analysis.HasStage(EOstraUnifiedAnalysisStage::WallsBuilt) ? &Analysis.Walls : nullptr;
        if (BuildSections(Analysis.Location, Analysis.Region, Walls, nullptr, Input.Tuning.Section, Analysis.Sections))
            Analysis.StageFlags |= EOstraUnifiedAnalysisStage::SectionsBuilt;
    }
    // Located is already set here, so a missing region or missing sections still count as success.
    // Callers must test the stage they need with HasStage.
    return Analysis.StageFlags != 0;
}

bool UOstraRoadsUnifiedPathFollowingComponentImpl::AnalyseWithNearbyAgents(const APawn* Pawn)
{
    const uint8 Needed = EOstraUnifiedAnalysisStage::Located | EOstraUnifiedAnalysisStage::RegionBuilt | EOstraUnifiedAnalysisStage::SectionsBuilt;
    if (!Pawn || !Analysis.HasStage(Needed))
        return false;
    FOstraUnifiedNearbyAgents& Agents = NearbyAgents;
    // The list is a member reused between updates, so last time's agents and count must go before
    // collecting; CollectNearbyAgents only appends.
    Agents.Count = 0;
    Agents.Agents.clear();
    CollectNearbyAgents(*Pawn, Agents);
    if (Agents.Agents.empty())
        return false;
    const FOstraUnifiedPathWalls* Walls = Analysis.HasStage(EOstraUnifiedAnalysisStage::WallsBuilt) ? &Analysis.Walls : nullptr;
    // The sections are rebuilt from the location, region and walls alone, so they are rebuilt in place.
    return OstraRoadsUnified::BuildSections(Analysis.Location, Analysis.Region, Walls, &Agents, FOstraUnifiedPathTuning().Section, Analysis.Sections);
}

void UOstraRoadsUnifiedPathFollowingComponentImpl::CollectNearbyAgents(const APawn& Pawn, FOstraUnifiedNearbyAgents& OutAgents) const
{
    const FOstraUnifiedPathLocation& Location = Analysis.Location;
    if (!Location.IsValid())
        return;
    const FOstraUnifiedSectionTuning Tuning = FOstraUnifiedPathTuning().Section;
    double Reach = 0.0;
    // Finds the window end point farthest from the agent's place on the path, so that the query
    // circle covers the whole window. With a reach of 600, a half width of 200 and a spacing of
    // 50, the radius would be 850.
    for (const FOstraUnifiedWindowSegment& Segment : Location.WindowSegments)
        Reach = std::max({Reach, FVector::Dist2D(Location.Point, Segment.Start), FVector::Dist2D(Location.Point, Segment.End)});
    const float Radius = float(Reach) + Tuning.SectionHalfWidth + Tuning.SampleSpacing;

    const UWorld* World = Pawn.GetWorld();
    const auto* AgentSubsystem = World ? World->GetSubsystem<UOstraRoadsAgentSubsystem>() : nullptr;
    if (!AgentSubsystem)
        return;
    FOstraRoadsNearbyAgents Found;
    AgentSubsystem->QueryAgentsInRadius(&Pawn, Radius, Found);

    const auto* Settings = GetDefault<UOstraRoadsUnifiedNavigationSettings>();
    // Both agents take their room in the portal; the setting is one for every agent.
    const float OccupancyRadius = Settings->CrossPortalOccupancyRadius + Settings->CrossPortalOccupancyRadius;
    TInlineArray<const APawn*, 16> Listed;
    for (const TWeakObjectPtr<APawn>& Weak : Found)
    {
        // The weak pointer may have lost its pawn since the query. The pawn itself and repeats are
        // skipped too, so that no agent takes room twice.
        const APawn* Other = Weak.Get();
        if (!Other || Other == &Pawn || std::find(Listed.begin(), Listed.end(), Other) != Listed.end())
            continue;
        Listed.Add(Other);
        if (OccupancyRadius <= 1e-4f)
            continue;
        FOstraUnifiedNearbyAgent Agent;
        Agent.Location = RootLocationOf(Other);
        Agent.AvoidanceRadius = Settings->AvoidanceAgentRadius;
        Agent.AgentHalfHeight = HalfHeightOf(*Other);
        Agent.OccupancyRadius = OccupancyRadius;
        // Count rises with each push, so Index equals the agent's position in the list, provided
        // the caller started with both empty.
        Agent.Index = OutAgents.Count++;
        OutAgents.Agents.push_back(Agent);
    }
}

// Tests last update's plan against this update's analysis: the destination, the gaps, walls on the
// remaining route and the distance to the current point. One failure is enough to plan again.
bool UOstraRoadsUnifiedPathFollowingComponentImpl::CanKeepFollowPlan(const FVector& AgentLocation, const FVector& Destination) const
{
    if (!FollowPlan.IsActive() || !Analysis.bHasPath || !Analysis.HasStage(EOstraUnifiedAnalysisStage::Located | EOstraUnifiedAnalysisStage::SectionsBuilt))
        return false;
    if (FVector::Dist2D(Destination, FollowPlan.Destination) > PlanDestinationTolerance)
        return false;
    FVector Projected;
    float Distance = 0.0f;
    int32 Segment = -1;
    // A destination can stay near in 2D and yet project onto another stretch of a winding path, so
    // its distance along the path is compared as well.
    if (!OstraRoadsUnified::ProjectOntoWindow(Analysis.Location, Destination, Projected, Distance, Segment) ||
        std::abs(double(Distance) - double(FollowPlan.DestinationDistance)) > PlanDestinationTolerance)
        return false;

    const std::vector<FOstraUnifiedPathSection>& Sections = Analysis.Sections.Sections;
    for (const FOstraUnifiedFollowPoint& Point : FollowPlan.Points)
    {
        if (Point.bFinal)
            continue;
        // The sections were rebuilt since the plan was made and may now be fewer, so both indices
        // are range-checked before use.
        if (Point.SectionIndex < 0 || Point.SectionIndex >= int32(Sections.size()))
            return false;
        const std::vector<FOstraUnifiedPathGap>& Gaps = Sections[size_t(Point.SectionIndex)].Gaps;
        if (Point.GapIndex < 0 || Point.GapIndex >= int32(Gaps.size()) || FVector::Dist2D(Gaps[size_t(Point.GapIndex)].Center, Point.Location) > PlanGapTolerance)
            return false;
    }

    // A plan with its points used up skips the wall and distance tests and is kept;
    // GetNextFollowTarget then finds no target and the base class finishes the move.
    const bool bPointsLeft = FollowPlan.CurrentIndex >= 0 && FollowPlan.CurrentIndex < int32(FollowPlan.Points.size());
    if (bPointsLeft && Analysis.HasStage(EOstraUnifiedAnalysisStage::WallsBuilt) && !Analysis.Walls.Walls.empty())
    {
        FVector From = AgentLocation;
        // Checks each leg still to walk, from the agent to the current point and on to the last;
        // legs already passed are left out.
        for (size_t Index = size_t(FollowPlan.CurrentIndex); Index < FollowPlan.Points.size(); ++Index)
        {
            if (OstraRoadsUnified::CrossesWall(From, FollowPlan.Points[Index].Location, &Analysis.Walls))
                return false;
            From = FollowPlan.Points[Index].Location;
        }
    }
    if (bPointsLeft)
    {
        const FOstraUnifiedFollowPoint& Current = FollowPlan.Points[size_t(FollowPlan.CurrentIndex)];
        // Allows four radii but at least 240: a radius of 30 gives 240, a radius of 120 gives 480.
        // Farther off, the pawn has strayed and needs a new plan.
        if (FVector::Dist2D(Current.Location, AgentLocation) > std::max(4.0 * double(Current.Radius), 240.0))
            return false;
    }
    return true;
}

bool UOstraRoadsUnifiedPathFollowingComponentImpl::BuildFollowPlan(const FVector& AgentLocation, const FVector& Destination, float InAcceptanceRadius)
{
    ResetFollowPlan();
    FollowPlan.Destination = Destination;
    if (!Analysis.bHasPath || !Analysis.HasStage(EOstraUnifiedAnalysisStage::Located | EOstraUnifiedAnalysisStage::SectionsBuilt))
        return false;
    FVector Projected;
    float DestinationDistance = 0.0f;
    int32 DestinationSegment = -1;
    if (!OstraRoadsUnified::ProjectOntoWindow(Analysis.Location, Destination, Projected, DestinationDistance, DestinationSegment))
        return false;
    const float AgentDistance = Analysis.Location.Distance;
    // The destination must lie more than PlanMinAhead past the agent: with the agent at 100, a
    // destination at 110 is refused.
    if (!(DestinationDistance > AgentDistance + PlanMinAhead))
        return false;

    const std::vector<FOstraUnifiedPathSection>& Sections = Analysis.Sections.Sections;
    // Planning runs every frame a plan does not hold: this thread's spares.
    TThreadRecycledList<int32> Selected;
    // Relies on sections sorted by distance, since the loop stops at the first one too near the
    // destination. With the agent at 100 and the destination at 500, sections strictly between 110
    // and 490 are taken.
    for (size_t Index = 0; Index < Sections.size(); ++Index)
    {
        const float SectionDistance = Sections[Index].Distance;
        if (SectionDistance >= DestinationDistance - PlanMinAhead)
            break;
        if (AgentDistance + PlanMinAhead < SectionDistance)
        {
            // A section ahead without a gap leaves no way through, so there is no plan rather than
            // one that skips it.
            if (Sections[Index].Gaps.empty())
                return false;
            Selected.push_back(int32(Index));
        }
    }
    if (Selected.empty())
        return false;
    const FOstraUnifiedPathWalls* Walls = Analysis.HasStage(EOstraUnifiedAnalysisStage::WallsBuilt) ? &Analysis.Walls : nullptr;
    TThreadRecycledList<int32> GapIndices;
    // Selected and GapIndices are read in parallel below, so there must be exactly one gap for
    // each selected section.
    if (!OstraRoadsUnified::FindGapPath(Analysis.Sections, Selected, AgentLocation, Projected, Walls, GapIndices) || GapIndices.size() != Selected.size())
        return false;

    FollowPlan.ProjectedDestination = Projected;
    FollowPlan.DestinationSegment = DestinationSegment;
    FollowPlan.DestinationDistance = DestinationDistance;
    for (size_t Index = 0; Index < Selected.size(); ++Index)
    {
        const FOstraUnifiedPathSection& Section = Sections[size_t(Selected[Index])];
        const FOstraUnifiedPathGap& Gap = Section.Gaps[size_t(GapIndices[Index])];
        FOstraUnifiedFollowPoint Point;
        Point.Location = Gap.Center;
        // The reach radius grows with the gap within limits: width 200 gives 70, width 60 gives 21
        // and is raised to 30, width 400 gives 140 and is cut to 120.
        Point.Radius = std::clamp(0.35f * Gap.Width, 30.0f, 120.0f);
        Point.PathDistance = Section.Distance;
        // Stores the index into Sections, not into Selected, because CanKeepFollowPlan looks the
        // section up by it.
        Point.SectionIndex = Selected[Index];
        Point.GapIndex = GapIndices[Index];
        FollowPlan.Points.push_back(Point);
    }
    FOstraUnifiedFollowPoint Last;
    Last.Location = Projected;
    // The final point uses the move's acceptance radius, but never less than 50.
    Last.Radius = std::max(InAcceptanceRadius, 50.0f);
    Last.PathDistance = DestinationDistance;
    Last.bFinal = true;
    FollowPlan.Points.push_back(Last);
    FollowPlan.Status = 1;
    FollowPlan.CurrentIndex = 0;
    return true;
}

bool UOstraRoadsUnifiedPathFollowingComponentImpl::GetNextFollowTarget(const FVector& CurrentLocation, FVector& OutTarget)
{
    if (!FollowPlan.IsActive())
        return false;
    // Several points can be passed in one call when the pawn is already within their radii.
    // CurrentIndex only moves forward here, so a reached point is not targeted again by this plan.
    while (FollowPlan.CurrentIndex >= 0 && FollowPlan.CurrentIndex < int32(FollowPlan.Points.size()))
    {
        const FOstraUnifiedFollowPoint& Point = FollowPlan.Points[size_t(FollowPlan.CurrentIndex)];
        if (FVector::Dist2D(CurrentLocation, Point.Location) > double(Point.Radius))
        {
            OutTarget = Point.Location;
            return true;
        }
        ++FollowPlan.CurrentIndex;
    }
    // Each remaining point has been reached; OutTarget is left untouched and the caller must not
    // use it.
    return false;
}
