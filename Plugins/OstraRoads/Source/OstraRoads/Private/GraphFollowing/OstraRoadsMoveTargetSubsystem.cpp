/*
 * Moves targets along the lanes of road paths once per tick, each with its own speed, lane side
 * and side offset. RequestMoveTarget creates or restarts an entry in MoveTargets; UpdateTarget
 * then adapts speed and lane to the neighbours and calls Advance, which rebuilds the current lane
 * piece, asks the crossing and collision checks and either steps on or calls Arrive. Target.State
 * ties these together, since a check that refuses sets a waiting state which a later check or tick
 * lifts. Crossing tickets are recorded twice, in Tickets by crossing and in the target's
 * HeldCrossings, and both have to change together. The graph and the settings are available only
 * after OnWorldBeginPlay.
 */
#include "GraphFollowing/OstraRoadsMoveTargetSubsystem.h"

#include "AI/AIController.h"
#include "Core/Random.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "GraphFollowing/OstraRoadsFollowingComponentImpl.h"
#include "GraphFollowing/OstraRoadsLanePiece.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsAgentSubsystem.h"
#include "OstraRoadsConfig.h"
#include "OstraRoadsGraphData.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsQueries.h"
#include "OstraRoadsSubsystemImpl.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraRoadsMoveTargetCarriedInterface, "OstraRoads")
QS_IMPLEMENT_CLASS(UOstraRoadsMoveTargetSubsystem, "OstraRoads")

namespace
{
using EState = EOstraRoadsMoveTargetState;
const FVector Up(0, 0, 1);
// The lane manners run only this far (horizontally) from the end of the current sub-segment.
constexpr double MannersRange = 300.0;
// Speed control: behind a target nearer than SlowRange the speed falls to TotalSpeedMin, and it climbs back
// linearly up to FreeRange.
constexpr double SlowRange = 200.0;
constexpr double FreeRange = 400.0;
// A neighbour ahead on the same lane side has to be nearer than this before a lane change is
// considered.
constexpr double LaneChangeRange = 250.0;
// The smoothed location jumps to the target location beyond 300 and within 15 (horizontally).
constexpr double SmoothingJumpFarSquared = 90000.0;
constexpr double SmoothingJumpNearSquared = 225.0;
constexpr float SmoothingSpeed = 1.75f;
// What a carried group is handed with each step.
constexpr float GroupPositionInterpSpeed = 5.0f;
constexpr float GroupDirectionInterpSpeed = 0.75f;

float RandomRange(float A, float B) { return A + FMath::FRand() * (B - A); }
float RandomSigned() { return 2.0f * FMath::FRand() - 1.0f; }
uint8 RandomBit() { return uint8(1 - (FMath::Rand() & 1)); }

// Closes the share DeltaTime x Speed of the gap, at most all of it, so a long frame lands on the
// goal and does not pass it. From 100 to 200 with 0.1 s at speed 2 the result is 120. A speed of
// zero or less jumps to the goal at once.
float InterpTo(float Current, float Goal, float DeltaTime, float Speed)
{
    const float Gap = Goal - Current;
    if (Speed <= 0.0f || Gap * Gap < 1e-8f)
        return Goal;
    return Current + Gap * std::clamp(DeltaTime * Speed, 0.0f, 1.0f);
}
FVector InterpTo(const FVector& Current, const FVector& Goal, float DeltaTime, float Speed)
{
    const FVector Gap = Goal - Current;
    if (Speed <= 0.0f || Gap.SizeSquared() < 1e-4)
        return Goal;
    return Current + Gap * double(std::clamp(DeltaTime * Speed, 0.0f, 1.0f));
}
float EaseTo(float Current, float Goal, float DeltaTime)
{
    const float Gap = Goal - Current;
    return Gap * Gap < 1e-8f ? Goal : Current + Gap * std::clamp(DeltaTime, 0.0f, 1.0f);
}
// A vector shorter than 0.0001 becomes the zero vector, so coinciding points give a zero direction
// instead of a division by almost nothing.
FVector Unit(const FVector& V)
{
    const double SizeSquared = V.SizeSquared();
    if (SizeSquared == 1.0)
        return V;
    return SizeSquared < 1e-8 ? FVector() : V * (1.0 / std::sqrt(SizeSquared));
}

template <int32 N>
bool Holds(const TInlineArray<int32, N>& List, int32 Value)
{
    return std::find(List.begin(), List.end(), Value) != List.end();
}
template <int32 N>
void Remove(TInlineArray<int32, N>& List, int32 Value)
{
    // The survivors are collected in a second list and assigned back, which keeps their order and
    // drops repeated entries of Value as well.
    TInlineArray<int32, N> Kept;
    for (int32 Item : List)
        if (Item != Value)
            Kept.Add(Item);
    List = Kept;
}

bool IsInFront(const FOstraRoadsMoveTarget& Of, const FOstraRoadsMoveTarget& Other)
{
    return (Other.Movement.Location - Of.Movement.Location).Dot(Of.Movement.Direction) > 0.0;
}
// For unit directions 0.7 is an angle of about 45 degrees. A target with a zero direction runs the
// same way as nobody.
bool RunsSameWay(const FOstraRoadsMoveTarget& Of, const FOstraRoadsMoveTarget& Other) { return Of.Movement.Direction.Dot(Other.Movement.Direction) > 0.7; }

double DistanceToSegment(const FVector& Point, const FVector& A, const FVector& B)
{
    const FVector AB = B - A;
    const double LengthSquared = AB.SizeSquared();
    // Two equal points count as a single point, so the division by the squared length is skipped.
    const double T = LengthSquared > 0.0 ? std::clamp((Point - A).Dot(AB) / LengthSquared, 0.0, 1.0) : 0.0;
    return FVector::Dist(Point, A + AB * T);
}

FOstraRoadsLaneBuildOptions SideOptions(bool bSideOffset, float SideOffset)
{
    FOstraRoadsLaneBuildOptions Options;
    Options.bSideOffset = bSideOffset;
    Options.SideOffset = SideOffset;
    return Options;
}

// Null if the target has no group or its group does not implement the interface, so each use has
// to test it.
IOstraRoadsMoveTargetCarriedInterface* CarriedGroup(const FOstraRoadsMoveTarget& Target) { return Cast<IOstraRoadsMoveTargetCarriedInterface>(Target.FormationGroup.Get()); }
} // namespace

// --- life -------------------------------------------------------------------------------------------------------

void UOstraRoadsMoveTargetSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Collection.InitializeDependency<UOstraRoadsAgentSubsystem>();
    Collection.InitializeDependency<UOstraRoadsSubsystemImpl>();
}

void UOstraRoadsMoveTargetSubsystem::Deinitialize()
{
    AgentSubsystem.Reset();
    UOstraRoadsMoveTargetSubsystemInterface::Deinitialize();
}

void UOstraRoadsMoveTargetSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    // Until this has run Tick does nothing, and a request that brings a path is refused for want
    // of a graph. The settings are fetched once here.
    RoadsSubsystem = InWorld.GetSubsystem<UOstraRoadsSubsystemImpl>();
    AgentSubsystem = InWorld.GetSubsystem<UOstraRoadsAgentSubsystem>();
    if (UOstraRoadsSubsystemImpl* Roads = RoadsSubsystem.Get())
    {
        Config = Roads->GetConfig();
    }
}

const FOstraRoadsGraphData* UOstraRoadsMoveTargetSubsystem::GetGraphData() const
{
    const UOstraRoadsSubsystemImpl* Roads = RoadsSubsystem.Get();
    return Roads ? Roads->GetGraphData() : nullptr;
}

// --- the API ----------------------------------------------------------------------------------------------------

int32 UOstraRoadsMoveTargetSubsystem::RequestMoveTarget(const FOstraRoadsMoveTargetRequest& Request)
{
    // With this flag the request needs no path and the movement data stay as they are; the target
    // is merely set moving again and may be given a group.
    const bool bKeepPath = (Request.Flags & FOstraRoadsMoveTargetRequest::bKeepPath) != 0;
    const UOstraRoadsConfig* Settings = Config.Get();
    const FOstraRoadsMoveTargetConfig TargetConfig = Settings ? Settings->MoveTargets : FOstraRoadsMoveTargetConfig();
    const float AheadDistance = Settings ? Settings->Movement.AheadDistance : FOstraRoadsMovementConfig().AheadDistance;
    const bool bSideOffset = Request.SideOffset != FOstraRoadsMoveTargetRequest::Unset;
    FOstraRoadsLanePiece Piece;
    int32 S = 0;
    int32 E = 0;
    const FOstraRoadsGraphData* Graph = GetGraphData();
    if (!bKeepPath)
    {
        // All refusals come before an identifier is taken, so a failed request leaves no entry
        // behind. A start of -1 counts as 0.
        if (!Request.Path || Request.StartIndex < -1 || !Graph)
        {
            return -1;
        }
        S = std::max(Request.StartIndex, 0);
        E = S + 1;
        const FOstraRoadsPathView View(*Request.Path);
        // A piece needs a following point: on a path of three points a start of 2 gives E = 3 and
        // is refused.
        if (E >= View.Num() ||
            !OstraRoads::BuildLanePiece(*Graph, View, S, E, Request.LaneSide, SideOptions(bSideOffset, bSideOffset ? Request.SideOffset : 0.0f), Piece) ||
            Piece.Points.Num() < 2)
        {
            return -1;
        }
    }

    int32 Id = Request.MoveTargetId;
    // Identifiers given back by DestroyMoveTarget are used again before the counter moves on.
    if (Id == -1)
    {
        if (!FreeIds.empty())
        {
            Id = FreeIds.back();
            FreeIds.pop_back();
        }
        else
        {
            Id = ++IdCounter;
        }
    }
    // An existing entry is kept, not replaced. It counts as fresh only while its own Id is still
    // -1, and only fresh targets get their personal values below.
    auto [Found, bFresh] = MoveTargets.try_emplace(Id);
    FOstraRoadsMoveTarget& Target = Found->second;
    bFresh = bFresh || Target.Id == -1;
    FOstraRoadsMoveTarget::FMovement& Movement = Target.Movement;
    if (!bKeepPath)
    {
        const IOstraRoadsMoveTargetCarriedInterface* Group = Cast<IOstraRoadsMoveTargetCarriedInterface>(Request.FormationGroup);
        // A zero location means none was given, and the target begins at the start of the piece.
        if (!Request.Location.IsZero())
        {
            // A carried group's own location takes the place of the requested one, so the target
            // starts where the group is.
            const FVector Reference = Group ? Group->GetCarriedLocation() : Request.Location;
            int32 SubSegment = 0;
            for (int32 K = 0; K + 1 < Piece.Points.Num(); ++K)
            {
                const FVector A = Piece.Points[K].Location;
                const FVector AB = Piece.Points[K + 1].Location - A;
                const double LengthSquared = AB.SizeSquared();
                const double T = LengthSquared > 0.0 ? (Reference - A).Dot(AB) / LengthSquared : 0.0;
                // The reference must lie on the sub-segment, with one percent of slack in length
                // and 0.01 sideways. If it lies on none, the first sub-segment is used.
                if (T >= -0.01 && T <= 1.01 && FVector::DistSquared(Reference, A + AB * T) <= 1e-4)
                {
                    SubSegment = K;
                    break;
                }
            }
            Movement.Location = Reference;
            Movement.PieceStart = Piece.Points[SubSegment].Location;
            Movement.PieceEnd = Piece.Points[SubSegment + 1].Location;
            Movement.PolylineIndex = uint8(SubSegment);
            Movement.NextPolylineIndex = uint8(SubSegment + 1);
        }
        else
        {
            Movement.Location = Movement.PieceStart = Piece.Points[0].Location;
            Movement.PieceEnd = Piece.Points[1].Location;
            Movement.PolylineIndex = 0;
            Movement.NextPolylineIndex = 1;
        }
        Movement.Direction = Unit(Movement.PieceEnd - Movement.PieceStart);
        Movement.StartIndex = S;
        Movement.NextIndex = E;
        // FormationGroup is stored only at the end of this function, so the test sees the group
        // from an earlier request and not the one in this request.
        if (Request.Location.IsZero() && !Target.FormationGroup.IsValid())
        {
            FVector Ahead;
            FVector Projected;
            // A fresh target's own side is drawn further down and is not known yet, so side 1
            // serves for the look-ahead.
            const uint8 LaneSide = bFresh ? uint8(1) : Target.LaneSide;
            if (OstraRoads::FindPointAheadOnLane(*Graph, FOstraRoadsPathView(*Request.Path), S, E, LaneSide, Movement.Location, AheadDistance, Ahead, Projected))
            {
                // Only Location moves ahead; PieceStart and the indices stay at the beginning of
                // the piece. Advance measures from PieceStart and walks over as many sub-segments
                // as the distance covers.
                Movement.Location = Ahead;
            }
        }
        Target.Path = Request.Path;
    }
    // Applies to known targets as well, so a repeated request also restarts one that was paused or
    // done.
    Target.State = EState::Moving;
    // Speed, lane side and side offset are settled once. For a known target the request's lane
    // side and offset only shape the piece built above.
    if (bFresh)
    {
        Target.Id = Id;
        Target.Agent = Request.Agent;
        // Starts out as the identifier, and PassesCollisionCheck swaps the values between targets
        // later on. The lower number goes first.
        Target.Priority = Id;
        Target.Radius = TargetConfig.Radius;
        Target.SeparationDeviance = RandomSigned() * TargetConfig.SeparationDistanceDeviance;
        Target.DesiredSpeed = Target.CurrentSpeed =
            Request.Speed != FOstraRoadsMoveTargetRequest::Unset ? Request.Speed : RandomRange(TargetConfig.PreferredSpeedMin, TargetConfig.PreferredSpeedMax);
        Target.FastSpeed = RandomRange(TargetConfig.PreferredFastSpeedMin, TargetConfig.PreferredFastSpeedMax);
        // 255 means that the caller leaves the lane side open. One that was asked for is never
        // altered by the lane changes in UpdateTarget.
        Target.bExplicitLaneSide = Request.LaneSide != 255;
        Target.bExplicitSideOffset = bSideOffset;
        Target.LaneSide = Target.bExplicitLaneSide ? Request.LaneSide : RandomBit();
        Target.SideOffset = bSideOffset ? Request.SideOffset : RandomSigned() * TargetConfig.SideDevianceScale;
    }
    // A request without a group keeps the one the target already has.
    if (Request.FormationGroup)
    {
        Target.FormationGroup = Request.FormationGroup;
    }
    return Id;
}

FDelegateHandle UOstraRoadsMoveTargetSubsystem::RegisterDelegate(int32 MoveTargetId, FOstraRoadsMoveTargetDelegate::FDelegate Delegate)
{
    // The list is created on first use, so listeners can register before the target exists.
    return Delegates[MoveTargetId].Add(std::move(Delegate));
}

void UOstraRoadsMoveTargetSubsystem::UnregisterMoveTargetDelegate(int32 MoveTargetId, FDelegateHandle Handle)
{
    const auto Found = Delegates.find(MoveTargetId);
    if (Found == Delegates.end())
    {
        return;
    }
    Found->second.Remove(Handle);
    // A list without listeners is removed, so Arrive finds no entry and has nothing to copy.
    if (!Found->second.IsBound())
    {
        Delegates.erase(Found);
    }
}

void UOstraRoadsMoveTargetSubsystem::DestroyMoveTarget(int32 MoveTargetId)
{
    const auto Found = MoveTargets.find(MoveTargetId);
    if (Found == MoveTargets.end())
    {
        return;
    }
    // The tickets go back with the target: a target destroyed inside a crossing's range would otherwise hold its
    // ticket for ever (its reused identifier holds no crossing to release it), and enough of them lock the crossing.
    const TInlineArray<int32, 2> Held = Found->second.HeldCrossings;
    // Runs over a copy because ReleaseTicket rewrites HeldCrossings in the process.
    for (int32 Crossing : Held)
    {
        ReleaseTicket(Found->second, Crossing);
    }
    MoveTargets.erase(Found);
    FreeIds.push_back(MoveTargetId);
}

const FOstraRoadsMoveTarget* UOstraRoadsMoveTargetSubsystem::GetMoveTarget(int32 MoveTargetId) const
{
    const auto Found = MoveTargets.find(MoveTargetId);
    return Found == MoveTargets.end() ? nullptr : &Found->second;
}

FOstraRoadsMoveTarget* UOstraRoadsMoveTargetSubsystem::GetMoveTargetMutable(int32 MoveTargetId)
{
    const auto Found = MoveTargets.find(MoveTargetId);
    return Found == MoveTargets.end() ? nullptr : &Found->second;
}

void UOstraRoadsMoveTargetSubsystem::PauseMoveTarget(int32 MoveTargetId)
{
    if (FOstraRoadsMoveTarget* Target = GetMoveTargetMutable(MoveTargetId))
        Target->State = EState::Paused;
}

void UOstraRoadsMoveTargetSubsystem::ResumeMoveTarget(int32 MoveTargetId)
{
    // Sets Moving from whichever state the target is in. If it still has to wait, the checks in
    // Advance find that out on the next tick.
    if (FOstraRoadsMoveTarget* Target = GetMoveTargetMutable(MoveTargetId))
        Target->State = EState::Moving;
}

int32 UOstraRoadsMoveTargetSubsystem::GetMoveTargetCurrentStartIndex(int32 MoveTargetId) const
{
    const FOstraRoadsMoveTarget* Target = GetMoveTarget(MoveTargetId);
    return Target ? Target->Movement.StartIndex : -1;
}

// --- the tick ---------------------------------------------------------------------------------------------------

void UOstraRoadsMoveTargetSubsystem::Tick(float DeltaTime)
{
    const UOstraRoadsConfig* Settings = Config.Get();
    if (!Settings || !Settings->MoveTargets.bUseMoveTargets)
    {
        return;
    }
    // Targets are updated one after another, so later ones already see the new positions of
    // earlier ones. Arrive tells its listeners from inside this loop, so a listener must not
    // destroy the target being updated.
    for (auto& [Id, Target] : MoveTargets)
    {
        UpdateTarget(Target, DeltaTime);
    }
}

void UOstraRoadsMoveTargetSubsystem::GatherNeighbours(const FOstraRoadsMoveTarget& Target, FNeighbours& Out) const
{
    Out.Reset();
    const auto* Pawn = Cast<APawn>(Target.Agent.Get());
    const UOstraRoadsAgentSubsystem* Agents = AgentSubsystem.Get();
    const UOstraRoadsConfig* Settings = Config.Get();
    // A target whose agent is not a pawn gets no neighbours and so is not held up by the collision
    // check.
    if (!Pawn || !Agents || !Settings)
    {
        return;
    }
    FOstraRoadsNearbyAgents Found;
    Agents->QueryAgentsInRadius(Pawn->GetController(), Settings->MoveTargets.MoveTargetDetectionRange, Found);
    for (const TWeakObjectPtr<APawn>& Each : Found)
    {
        const APawn* Other = Each.Get();
        const auto* Controller = Other ? Cast<AAIController>(Other->GetController()) : nullptr;
        const auto* Follower = Controller ? Cast<UOstraRoadsFollowingComponentImpl>(Controller->GetPathFollowingComponent()) : nullptr;
        const int32 OtherId = Follower ? Follower->GetMoveTargetId() : -1;
        // A neighbour counts only if its controller follows a move target of its own; the target
        // itself is left out.
        const FOstraRoadsMoveTarget* OtherTarget = OtherId != -1 && OtherId != Target.Id ? GetMoveTarget(OtherId) : nullptr;
        // Paused targets are invisible to the others, while waiting and finished ones still count
        // as neighbours.
        if (OtherTarget && OtherTarget->State != EState::Paused)
        {
            Out.Add(OtherId);
        }
    }
}

// The order matters: manners first, so that the step uses the new speed and lane, then the step,
// then smoothing towards the new location, then another try for a ticket. Config is used unchecked
// here because Tick has already tested it.
void UOstraRoadsMoveTargetSubsystem::UpdateTarget(FOstraRoadsMoveTarget& Target, float DeltaTime)
{
    const FOstraRoadsMoveTargetConfig& TargetConfig = Config->MoveTargets;
    FNeighbours Neighbours;
    GatherNeighbours(Target, Neighbours);
    FOstraRoadsMoveTarget::FMovement& Movement = Target.Movement;

    // Close to the end of a sub-segment, where a bend or crossing may follow, speed, lane and side
    // offset stay as they are.
    if (FVector::Dist2D(Movement.Location, Movement.PieceEnd) >= MannersRange)
    {
        // The nearest neighbour ahead running the same way (on the same lane side when asked).
        const auto NearestAhead = [&](bool bSameSide) -> std::pair<const FOstraRoadsMoveTarget*, double> {
            const FOstraRoadsMoveTarget* Nearest = nullptr;
            double NearestDistance = 0.0;
            for (int32 Id : Neighbours)
            {
                const FOstraRoadsMoveTarget* Other = GetMoveTarget(Id);
                if (!Other || !IsInFront(Target, *Other) || !RunsSameWay(Target, *Other) || (bSameSide && Other->LaneSide != Target.LaneSide))
                    continue;
                const double Distance = FVector::Dist(Movement.Location, Other->Movement.Location);
                if (!Nearest || Distance < NearestDistance)
                {
                    Nearest = Other;
                    NearestDistance = Distance;
                }
            }
            return {Nearest, NearestDistance};
        };
        // The offset drifts towards a random goal, and a new goal is drawn every 0.7 to 1.5
        // seconds. An offset set by the request is left alone.
        if (Target.bSideWander && !Target.bExplicitSideOffset)
        {
            // A period of zero marks a target that has not drawn its first goal.
            if (Target.SideOffsetPeriod <= 0.0f)
            {
                Target.SideOffsetPeriod = Target.SideOffsetTimeLeft = 0.7f + 0.8f * FMath::FRand();
                Target.SideOffsetGoal = RandomSigned();
            }
            Target.SideOffsetTimeLeft -= DeltaTime;
            if (Target.SideOffsetTimeLeft <= 0.0f)
            {
                Target.SideOffsetPeriod = Target.SideOffsetTimeLeft = 0.7f + 0.8f * FMath::FRand();
                Target.SideOffsetGoal = RandomSigned();
                // With somebody ahead the goals are pushed outwards, from 0.5 to 0.75 and from 0.8
                // to the limit of 1, so the target tends to move out from behind.
                if (NearestAhead(false).first)
                    Target.SideOffsetGoal = std::clamp(Target.SideOffsetGoal * 1.5f, -1.0f, 1.0f);
            }
            Target.SideOffset = InterpTo(Target.SideOffset, Target.SideOffsetGoal, DeltaTime, 1.2f);
        }
        if (Target.bSpeedControl)
        {
            // With TotalSpeedMin 100, a desired speed of 200 and a neighbour 300 ahead, the goal
            // is 100 + 100 x (300 - 200) x 0.005 = 150. The factor 0.005 is 1 / (FreeRange -
            // SlowRange). A neighbour ahead at FreeRange or beyond leaves the speed as it is.
            const auto [Ahead, Distance] = NearestAhead(false);
            if (!Ahead)
                Target.CurrentSpeed = EaseTo(Target.CurrentSpeed, Target.DesiredSpeed, DeltaTime);
            else if (Distance < SlowRange)
                Target.CurrentSpeed = InterpTo(Target.CurrentSpeed, TargetConfig.TotalSpeedMin, DeltaTime, 2.0f);
            else if (Distance < FreeRange)
                Target.CurrentSpeed = InterpTo(Target.CurrentSpeed,
                                               TargetConfig.TotalSpeedMin + (Target.DesiredSpeed - TargetConfig.TotalSpeedMin) * float((Distance - SlowRange) * 0.005),
                                               DeltaTime, 2.0f);
            Target.FollowerSpeed = Target.CurrentSpeed;
        }
        if (Target.bLaneChanges)
        {
            const auto [Ahead, Distance] = NearestAhead(true);
            // The first period is drawn here and has to run out as well, so a new target keeps its
            // lane for at least five seconds.
            if (Target.LaneChangePeriod <= 0.0f)
                Target.LaneChangePeriod = Target.LaneChangeTimeLeft = 5.0f + 5.0f * FMath::FRand();
            Target.LaneChangeTimeLeft -= DeltaTime;
            // The timer goes on falling below zero while the way is clear, so once it has expired
            // the change comes as soon as someone slower or standing is near enough. Each change
            // starts a new wait of 5 to 10 seconds.
            if (!Target.bExplicitLaneSide && Ahead && Distance < LaneChangeRange && Target.LaneChangeTimeLeft <= 0.0f)
            {
                Target.LaneChangePeriod = Target.LaneChangeTimeLeft = 5.0f + 5.0f * FMath::FRand();
                // The neighbour was chosen for being on the same side, so this switches between
                // sides 0 and 1.
                Target.LaneSide = uint8(1 - Ahead->LaneSide);
            }
        }
    }

    if (Target.State == EState::Moving || Target.State == EState::WaitingForOthers)
    {
        // Advance moves Location before its checks have agreed, so a refused step must be undone.
        // Only the movement is restored; states and tickets changed on the way remain.
        const FOstraRoadsMoveTarget::FMovement Before = Movement;
        if (!Advance(Target, DeltaTime))
        {
            Movement = Before;
        }
    }

    // Runs in every state, so the smoothed location still settles on the target location after a
    // stop.
    if (const double GapSquared = FVector::DistSquared2D(Movement.SmoothedLocation, Movement.TargetLocation);
        GapSquared > SmoothingJumpFarSquared || GapSquared < SmoothingJumpNearSquared)
    {
        Movement.SmoothedLocation = Movement.TargetLocation;
    }
    else
    {
        Movement.SmoothedLocation = InterpTo(Movement.SmoothedLocation, Movement.TargetLocation, DeltaTime, SmoothingSpeed);
    }

    // Comes after the step, so a target that gets its ticket here sets off on the next tick.
    if (TargetConfig.bCrossingControl && Target.State == EState::WaitingForTicket && Target.Path)
    {
        const FOstraRoadsPathView View(*Target.Path);
        const int32 Crossing = View.GetCrossing(Movement.NextIndex);
        if (Crossing != -1 && AcquireTicket(Target, Crossing))
        {
            Target.State = EState::Moving;
        }
    }
}

// Returns false if the step must not count; the caller then restores the movement. The checks
// therefore judge the position the target would have, not the one it had.
bool UOstraRoadsMoveTargetSubsystem::Advance(FOstraRoadsMoveTarget& Target, float DeltaTime)
{
    const FOstraRoadsMoveTargetConfig& TargetConfig = Config->MoveTargets;
    FOstraRoadsMoveTarget::FMovement& Movement = Target.Movement;
    // A target holding a ticket runs at FastSpeed until the ticket is given back.
    const float Speed = TargetConfig.bCrossingControl && !Target.HeldCrossings.IsEmpty() ? Target.FastSpeed : Target.CurrentSpeed;
    Target.EffectiveSpeed = Speed;
    Movement.Location += Movement.Direction * double(Speed * DeltaTime);
    const FOstraRoadsGraphData* Graph = GetGraphData();
    if (!Target.Path || !Graph)
    {
        return false;
    }
    const FOstraRoadsPathView View(*Target.Path);
    // Progress is measured afresh from the start of the sub-segment and then carried along the
    // polyline, so the position is worked out again on the lane and sideways errors do not add up.
    double Along = FVector::Dist(Movement.Location, Movement.PieceStart);
    int32 I = Movement.StartIndex;
    int32 J = I + 1;
    // 255 means there is no sub-segment, so the walk begins with the first.
    int32 K = Movement.PolylineIndex == 255 ? 0 : Movement.PolylineIndex;
    while (I >= 0 && I < View.Num() - 1)
    {
        FOstraRoadsLanePiece Piece;
        // Built anew on each step because the lane side and offset may have changed. An offset
        // from the request goes into the geometry here, a wandering one is added to TargetLocation
        // below.
        if (!OstraRoads::BuildLanePiece(*Graph, View, I, J, Target.LaneSide, SideOptions(Target.bExplicitSideOffset, Target.SideOffset), Piece) ||
            Piece.Points.Num() < 2)
        {
            return false;
        }
        // Skipped while waiting for others. The collision check below may set the state back to
        // Moving, and the crossing is then asked about on the next round.
        if (Target.State == EState::Moving && TargetConfig.bCrossingControl && !PassesCrossingCheck(Target, Piece))
        {
            return false;
        }
        if (TargetConfig.bCollisionControl && !PassesCollisionCheck(Target))
        {
            return false;
        }
        const bool bLastPiece = J == View.Num() - 1;
        for (; K + 1 < Piece.Points.Num(); ++K)
        {
            const FVector A = Piece.Points[K].Location;
            const FVector B = Piece.Points[K + 1].Location;
            const double Length = FVector::Dist(A, B);
            // With 130 covered on a sub-segment of 100, the remaining 30 carries over to the next
            // one, and likewise into the next piece, so no distance is lost at corners.
            if (Along >= Length)
            {
                // Only the last sub-segment of the path's last piece ends the journey.
                if (bLastPiece && K + 2 == Piece.Points.Num())
                {
                    Arrive(Target, Piece, K, J, DeltaTime);
                    return true;
                }
                Along -= Length;
                continue;
            }
            const FVector Direction = Unit(B - A);
            Movement.Location = A + Direction * Along;
            Movement.StartIndex = I;
            Movement.NextIndex = J;
            Movement.PolylineIndex = uint8(K);
            Movement.NextPolylineIndex = uint8(K + 1);
            Movement.PieceStart = A;
            Movement.PieceEnd = B;
            Movement.Direction = Direction;
            if (IOstraRoadsMoveTargetCarriedInterface* Group = CarriedGroup(Target))
            {
                Group->SetMoveLocation(Movement.Location, Movement.Direction, DeltaTime, GroupPositionInterpSpeed, GroupDirectionInterpSpeed);
            }
            // The width changes gradually along the first sub-segment: from 200 to 300, halfway
            // along gives 250. The curve points after it belong to the end and use its width.
            const float WidthGoal = K == 0 && Length > 0.0 ? Piece.StartWidth + (Piece.EndWidth - Piece.StartWidth) * float(Along / Length) : Piece.EndWidth;
            Movement.LaneWidth = EaseTo(Movement.LaneWidth, WidthGoal, DeltaTime);
            float Side = 0.0f;
            // A requested offset is already part of the piece, so adding it here would count it
            // twice.
            if (!Target.bExplicitSideOffset)
            {
                // On the last piece the offset fades out so that the target comes in at the end
                // point itself: an offset of 0.8 is down to 0.2 after three quarters of the
                // sub-segment.
                Side = bLastPiece && Length > 0.0 ? Target.SideOffset * float(1.0 - FVector::Dist(A, Movement.Location) / Length) : Target.SideOffset;
            }
            // Direction x Up points to the right of travel. A lane 300 wide with a radius of 50
            // allows (300 - 50) x 0.5 = 125 to either side at an offset of 1.
            Movement.TargetLocation = Movement.Location + Movement.Direction.Cross(Up) * double((Movement.LaneWidth - Target.Radius) * 0.5f * Side);
            return true;
        }
        ++I;
        ++J;
        // The next piece begins at its first sub-segment, with Along holding what is left of the
        // step.
        K = 0;
    }
    // Reached when there is no piece left to walk, such as when StartIndex is already the last
    // point.
    return false;
}

void UOstraRoadsMoveTargetSubsystem::Arrive(FOstraRoadsMoveTarget& Target, const FOstraRoadsLanePiece& Piece, int32 PolylineIndex, int32 EndIndex, float DeltaTime)
{
    FOstraRoadsMoveTarget::FMovement& Movement = Target.Movement;
    const int32 Last = Piece.Points.Num() - 1;
    Movement.Location = Piece.Points[Last].Location;
    Movement.Direction = Unit(Piece.Points[Last].Location - Piece.Points[Last - 1].Location);
    Movement.StartIndex = EndIndex;
    // With -1 the target has no next point, so PointOf fails for it and the shared crossing rule
    // in the collision check no longer applies.
    Movement.NextIndex = -1;
    Movement.PolylineIndex = uint8(PolylineIndex + 1);
    Movement.NextPolylineIndex = 255;
    // Both ends collapse onto the final location, leaving a remaining distance of zero.
    Movement.PieceStart = Movement.PieceEnd = Movement.Location;
    Movement.LaneWidth = InterpTo(Movement.LaneWidth, Piece.EndWidth, DeltaTime, 1.0f);
    Movement.TargetLocation = Movement.Location;
    // Set before the broadcast, so a listener that looks the target up finds it already done.
    Target.State = EState::Done;
    if (const auto Found = Delegates.find(Target.Id); Found != Delegates.end())
    {
        // A copy: a listener may unregister while it is told.
        const FOstraRoadsMoveTargetDelegate Told = Found->second;
        Told.Broadcast(Target.Id, EOstraRoadsMoveTargetDelegateType::Status, EState::Done);
    }
}

// --- crossings --------------------------------------------------------------------------------------------------

bool UOstraRoadsMoveTargetSubsystem::IsWithinRangeOfEnd(const FOstraRoadsMoveTarget& Target, const FOstraRoadsLanePiece& Piece, bool bEnd) const
{
    const FOstraRoadsGraphData* Graph = GetGraphData();
    const int32 WaitPoint = bEnd ? Piece.EndWaitPoint : Piece.StartWaitPoint;
    const int32 LanePoint = bEnd ? Piece.EndLanePoint : Piece.StartLanePoint;
    const int32 Crossing = bEnd ? Piece.EndCrossing : Piece.StartCrossing;
    const FVector& Location = Target.Movement.Location;
    // Without a usable pair of lane and wait point the crossing's edge serves instead: being
    // within Radius of it counts as in range. Failing that, CrossingRange from the end of the
    // current sub-segment decides.
    if (WaitPoint == -1 || LanePoint == -1 || !Graph || size_t(std::max(WaitPoint, LanePoint)) >= Graph->LanePoints.size())
    {
        FVector First;
        FVector Second;
        if (Graph && Piece.Segment != -1 && Crossing != -1 && OstraRoads::GetCrossingEdgeForSegment(*Graph, uint32(Crossing), uint32(Piece.Segment), First, Second) &&
            DistanceToSegment(Location, First, Second) <= double(Target.Radius))
        {
            return true;
        }
        return FVector::Dist(Location, Target.Movement.PieceEnd) <= double(Config->MoveTargets.CrossingRange);
    }
    const FVector& Lane = Graph->LanePoints[size_t(LanePoint)];
    // The wait point sets the range. If it is 120 from the lane's end, the range is a circle of
    // 120 around that end, measured without height.
    return FVector::DistSquared2D(Location, Lane) <= FVector::DistSquared2D(Lane, Graph->LanePoints[size_t(WaitPoint)]);
}

bool UOstraRoadsMoveTargetSubsystem::PassesCrossingCheck(FOstraRoadsMoveTarget& Target, const FOstraRoadsLanePiece& Piece)
{
    const FOstraRoadsGraphData* Graph = GetGraphData();
    const auto IsControlled = [Graph](int32 Crossing) {
        // Only crossings where three or more roads meet hand out tickets; at a mere joint of two
        // roads nobody waits.
        return Graph && Crossing >= 0 && size_t(Crossing) < Graph->Crossings.size() && Graph->Crossings[size_t(Crossing)].CrossingConnectionsNum >= 3;
    };
    if (IsControlled(Piece.EndCrossing))
    {
        // Too far away to need a ticket yet, or already holding one; in both cases the step may go
        // on.
        if (!IsWithinRangeOfEnd(Target, Piece, true) || Holds(Target.HeldCrossings, Piece.EndCrossing))
        {
            return true;
        }
        if (!AcquireTicket(Target, Piece.EndCrossing))
        {
            // UpdateTarget no longer calls Advance in this state and asks for the ticket on each
            // tick until one is free.
            Target.State = EState::WaitingForTicket;
            return false;
        }
        return true;
    }
    // The ticket for the crossing behind is returned once the target has left its range, which
    // makes room for the next one waiting.
    if (!Target.HeldCrossings.IsEmpty() && IsControlled(Piece.StartCrossing) && Holds(Target.HeldCrossings, Piece.StartCrossing) &&
        !IsWithinRangeOfEnd(Target, Piece, false))
    {
        ReleaseTicket(Target, Piece.StartCrossing);
    }
    return true;
}

bool UOstraRoadsMoveTargetSubsystem::AcquireTicket(FOstraRoadsMoveTarget& Target, int32 Crossing)
{
    const FOstraRoadsGraphData* Graph = GetGraphData();
    if (!Graph || Crossing < 0 || size_t(Crossing) >= Graph->Crossings.size())
    {
        return false;
    }
    const int32 Roads = Graph->Crossings[size_t(Crossing)].CrossingConnectionsNum;
    // Matches the three-road rule in PassesCrossingCheck, so no ticket is ever recorded for a
    // smaller crossing.
    if (Roads <= 2)
    {
        return false;
    }
    // Three roads admit two targets at a time, larger crossings as many as the settings allow.
    const int32 Capacity = Roads == 3 ? 2 : Config->MoveTargets.MaxTickets;
    TInlineArray<int32, 4>& Holders = Tickets[Crossing];
    // Asking again costs nothing: a holder keeps its one entry, and its own list is completed if
    // the crossing is absent from it.
    if (Holds(Holders, Target.Id))
    {
        if (!Holds(Target.HeldCrossings, Crossing))
            Target.HeldCrossings.Add(Crossing);
        return true;
    }
    if (Holders.Num() >= Capacity)
    {
        return false;
    }
    Holders.Add(Target.Id);
    if (!Holds(Target.HeldCrossings, Crossing))
        Target.HeldCrossings.Add(Crossing);
    return true;
}

void UOstraRoadsMoveTargetSubsystem::ReleaseTicket(FOstraRoadsMoveTarget& Target, int32 Crossing)
{
    // Does nothing for a crossing the target does not hold, so a second release is harmless.
    if (!Holds(Target.HeldCrossings, Crossing))
    {
        return;
    }
    Remove(Target.HeldCrossings, Crossing);
    if (const auto Found = Tickets.find(Crossing); Found != Tickets.end())
    {
        Remove(Found->second, Target.Id);
    }
}

// --- collisions -------------------------------------------------------------------------------------------------

bool UOstraRoadsMoveTargetSubsystem::PassesCollisionCheck(FOstraRoadsMoveTarget& Target)
{
    const FOstraRoadsMoveTargetConfig& TargetConfig = Config->MoveTargets;
    // The distance From wants to keep to To. With a SeparationDistance of 100, a deviance of 20
    // and a minimum of 50 it is 120 to a moving target and (0.2 + 1) x 50 = 60 to any other. It
    // depends on who is asking, so the two directions can differ.
    const auto Separation = [&TargetConfig](const FOstraRoadsMoveTarget& From, const FOstraRoadsMoveTarget& To) {
        return To.State == EState::Moving ? TargetConfig.SeparationDistance + From.SeparationDeviance
                                          : (From.SeparationDeviance / TargetConfig.SeparationDistance + 1.0f) * TargetConfig.MinSeparationDistance;
    };
    const auto RunsInto = [&Separation](const FOstraRoadsMoveTarget& X, const FOstraRoadsMoveTarget& Y) {
        const double Reach = double(X.Radius + Y.Radius);
        // A second point ahead of X is tested as well as X itself. With a radius of 50 and a
        // separation of 100 it lies 75 ahead, so an obstacle is noticed before the two bodies
        // meet.
        const FVector Probe = X.Movement.Location + X.Movement.Direction * double((X.Radius + Separation(X, Y)) * 0.5f);
        return FVector::Dist(X.Movement.Location, Y.Movement.Location) < Reach || FVector::Dist(Probe, Y.Movement.Location) < Reach;
    };
    // False without a path or with an index outside it, as for a target that has arrived.
    const auto PointOf = [](const FOstraRoadsMoveTarget& Of, int32 Index, FVector& OutLocation, int32& OutCrossing) {
        if (!Of.Path || Index < 0 || Index >= int32(Of.Path->PathPoints.size()))
            return false;
        const FOstraRoadsPathView View(*Of.Path);
        OutLocation = View.GetLocation(Index);
        OutCrossing = View.GetCrossing(Index);
        return true;
    };

    FNeighbours Neighbours;
    GatherNeighbours(Target, Neighbours);
    TInlineArray<int32, 4> Close;
    TInlineArray<int32, 4> Blocking;
    for (int32 Id : Neighbours)
    {
        // Fetched for writing because the priorities of the two may be exchanged below.
        FOstraRoadsMoveTarget* Other = GetMoveTargetMutable(Id);
        if (!Other)
            continue;
        const double Distance = FVector::Dist(Target.Movement.Location, Other->Movement.Location);
        // A cheap distance test first; neighbours beyond the desired gap plus both radii are
        // neither close nor blocking.
        if (Distance >= double(Separation(Target, *Other) + Other->Radius + Target.Radius))
            continue;
        Close.Add(Id);
        bool bBlocks = false;
        bool bMaySwap = false;
        FVector Goal;
        FVector OtherGoal;
        int32 Crossing = -1;
        int32 OtherCrossing = -1;
        // Both head for the same crossing and the same point on it, so the question is simply who
        // is nearer.
        if (PointOf(Target, Target.Movement.NextIndex, Goal, Crossing) && PointOf(*Other, Other->Movement.NextIndex, OtherGoal, OtherCrossing) && Crossing != -1 &&
            Crossing == OtherCrossing && Target.Movement.PieceEnd == Other->Movement.PieceEnd)
        {
            // The farther one waits. At equal distance neither blocks the other.
            bBlocks = FVector::Dist(Target.Movement.Location, Goal) > FVector::Dist(Other->Movement.Location, Goal);
            bMaySwap = true;
        }
        else
        {
            // A target at or in a crossing looks wider: neighbours in almost any direction of
            // travel and up to 120 degrees off its course count. Otherwise they must be in its
            // front half and not be coming towards it.
            const bool bUrgent = !Target.HeldCrossings.IsEmpty() || Target.State == EState::WaitingForTicket;
            const bool bFacing = Target.Movement.Direction.Dot(Other->Movement.Direction) > (bUrgent ? -1.0 : -0.2) &&
                                 Target.Movement.Direction.Dot(Unit(Other->Movement.Location - Target.Movement.Location)) > (bUrgent ? -0.5 : 0.0);
            // A target that holds a crossing ignores those still waiting for a ticket while it is
            // itself waiting for others. Without this the holder and the waiting one could block
            // each other.
            const bool bSkip = !bFacing ||
                               (Target.State == EState::WaitingForOthers && Other->State == EState::WaitingForTicket && !Target.HeldCrossings.IsEmpty()) ||
                               !RunsInto(Target, *Other);
            if (!bSkip)
            {
                if (RunsInto(*Other, Target))
                {
                    // Each runs into the other, so only one may yield. With priorities 5 and 3 the
                    // target with 5 waits, and the other one's own check finds 5 < 3 false and
                    // lets it go.
                    bBlocks = Other->Priority < Target.Priority;
                }
                else
                {
                    // Only this target runs into the other, so it is the one behind and has to
                    // wait.
                    bBlocks = true;
                    bMaySwap = true;
                }
            }
        }
        if (bBlocks)
        {
            Blocking.Add(Id);
            // The one that has to wait takes the higher number. If 2 waits behind 7 they swap, so
            // a later mutual test lets the same one go first.
            if (bMaySwap && Target.Priority < Other->Priority)
                std::swap(Target.Priority, Other->Priority);
        }
    }
    // Stored whether or not anything blocks, so the lists always reflect the latest check.
    Target.CloseTargets = Close;
    Target.BlockingTargets = Blocking;
    if (!Blocking.IsEmpty())
    {
        // A target waiting for its ticket keeps that state; overwriting it would end its requests
        // for the ticket in UpdateTarget.
        if (Target.State == EState::Moving)
            Target.State = EState::WaitingForOthers;
        return false;
    }
    // The way is clear again, so the same call both lifts the wait and lets the step go on.
    if (Target.State == EState::WaitingForOthers)
        Target.State = EState::Moving;
    return true;
}
