/*
 * Moves an agent along a road path by integrating the acceleration that a separate steering step
 * computes. RequestMove decides for each move whether this applies or the base class follows the
 * path, and the later calls test that decision. While following, a tick takes up the finished
 * step, updates segment, aim points, move target and neighbours, requests the velocity and
 * launches the next step. Data and SteeringState carry the values between ticks. Calls that
 * replace or end the path cancel the steering before the base class acts.
 */
#include "GraphFollowing/OstraRoadsFollowingComponentImpl.h"

#include "AI/AIController.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PawnMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GraphFollowing/OstraRoadsLanePiece.h"
#include "GraphFollowing/OstraRoadsMoveTargetSubsystemInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsAgentInterface.h"
#include "OstraRoadsAgentSubsystem.h"
#include "OstraRoadsConfig.h"
#include "OstraRoadsGraphData.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"
#include "OstraRoadsSubsystemImpl.h"
#include "Tags/GameplayTagContainer.h"

#include <algorithm>
#include <cmath>
#include <map>

QS_IMPLEMENT_CLASS(UOstraRoadsFollowingComponentImpl, "OstraRoads")

namespace
{
using EPointFlags = EOstraRoadsPointFlags::Type;
// Tested with a bitwise and against 0, so one of these flags is enough to make a point a road
// point.
constexpr uint8 RoadPointFlags = EPointFlags::WayPoint | EPointFlags::OnRoad | EPointFlags::InLanes;
// How far from a navigation link (or from the road entry of a mesh stretch) the agent counts as at it.
constexpr double LinkReach = 100.0;
constexpr double RoadEntryReach = 100.0;
// The player blocks an off-road stretch from this horizontal distance, at most every PlayerBlockInterval.
constexpr double PlayerBlockRange = 200.0;
constexpr double PlayerBlockInterval = 2.0;
// The agent query runs at the near interval with the player this close (horizontally).
constexpr double PlayerNearRange = 400.0;
// Stuck: squared movement below StuckDistanceSquared between samples StuckSampleInterval apart, at a speed below
// StuckSpeed. A sample moves on once the agent is StuckResampleSquared away from it.
constexpr double StuckSampleInterval = 0.5;
constexpr double StuckResampleSquared = 25.0;
constexpr double StuckDistanceSquared = 5.0;
constexpr double StuckSpeed = 5.0;
// An overshoot of the goal counts within this squared distance, and within 1.75 times the reach.
constexpr double OvershootSquared = 2500.0;
// 1.75 * 1.75, because it multiplies the squared reach.
constexpr double OvershootReachScaleSquared = 3.0625;
// Neighbours: standing obstacles this far above or below the pawn are left out; transports count this wide.
constexpr double ObstacleHeightRange = 200.0;
constexpr float TransportRadius = 120.0f;
constexpr double MoveFocusDistance = 500.0;

// Read at every move request and while following: held, never looked up by name.
const FConsoleVariableHandle CVarNavPathSegments("ov.Roads.PathFollowing.EnableNavPathSegments");
const FConsoleVariableHandle CVarUnifiedNavigation("ov.Roads.EnableUnifiedNavigation");
bool NavPathSegmentsEnabled() { return CVarNavPathSegments.GetInt(0) > 0; }
bool UnifiedNavigationEnabled() { return CVarUnifiedNavigation.GetInt(0) > 0; }

// The horizontal direction of length 1, or zero when less than 1e-4 is left, as for a vertical
// vector. Callers take dot products with it, which are then 0.
FVector FlatUnit(const FVector& V)
{
    const FVector Flat(V.X, V.Y, 0.0);
    const double Length = Flat.Size();
    return Length < 1e-4 ? FVector() : Flat * (1.0 / Length);
}

// 0 without a pawn and for a root component that is no capsule.
float CollisionRadiusOf(const APawn* Pawn)
{
    const auto* Capsule = Pawn ? Cast<UCapsuleComponent>(Pawn->GetRootComponent()) : nullptr;
    return Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0f;
}

// Falls back to the actor's location when there is no movement component to ask for the feet.
FVector FeetLocationOf(const APawn& Pawn)
{
    const UPawnMovementComponent* Movement = Pawn.GetMovementComponent();
    return Movement ? Movement->GetActorFeetLocation() : Pawn.GetActorLocation();
}

double DistanceToSegment2D(const FVector& Point, const FVector& A, const FVector& B)
{
    const FVector AB(B.X - A.X, B.Y - A.Y, 0.0);
    const FVector AP(Point.X - A.X, Point.Y - A.Y, 0.0);
    const double LengthSquared = AB.SizeSquared();
    // Held within 0..1 so that the nearest point stays on the segment. For A at 0, B at 10 and the
    // point at 15 on one line, 150 / 100 = 1.5 becomes 1 and the distance is 5. With A equal to B
    // the distance to A is taken.
    const double T = LengthSquared > 0.0 ? std::clamp(AP.Dot(AB) / LengthSquared, 0.0, 1.0) : 0.0;
    return (AP - AB * T).Size();
}

// Neighbours' ability-system components by the actor's weak handle (index and serial), never by address: an actor
// made where a destroyed one stood reads no stale entry. Entries of actors gone are pruned at every list build.
// Game thread only.
struct FTransportTagCacheEntry
{
    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UAbilitySystemComponent> AbilitySystem;
};
std::map<uint64, FTransportTagCacheEntry>& TransportTagCache()
{
    static std::map<uint64, FTransportTagCacheEntry> Cache;
    return Cache;
}
uint64 CacheKey(const AActor* Actor)
{
    const FWeakObjectHandle Handle = TWeakObjectPtr<AActor>(Actor).GetHandle();
    // Index in the upper half, serial in the lower: index 3 and serial 7 give 3 * 2^32 + 7. The
    // cast to uint32 keeps a negative serial from spreading its sign over the index.
    return (uint64(uint32(Handle.Index)) << 32) | uint32(Handle.Serial);
}
void PruneTransportTagCache()
{
    std::erase_if(TransportTagCache(), [](const auto& Entry) { return !Entry.second.Actor.IsValid(); });
}
// The component is looked up once for each actor and then held weakly, while the tag is read at
// every call, so a tag gained or lost later shows at once. A component that is gone counts as no
// transport.
bool IsTransport(const AActor& Actor)
{
    static const FGameplayTag TransportTag = FGameplayTag::RequestGameplayTag(FName("OstraAI.Transport"), false);
    // Finds the entry or makes an empty one in a single search; bAdded tells which, and an empty
    // one is filled here before it is read.
    auto [Found, bAdded] = TransportTagCache().try_emplace(CacheKey(&Actor));
    if (bAdded)
    {
        Found->second.Actor = const_cast<AActor*>(&Actor);
        Found->second.AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(&Actor, true);
    }
    const UAbilitySystemComponent* AbilitySystem = Found->second.AbilitySystem.Get();
    return TransportTag.IsValid() && AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TransportTag);
}
} // namespace

UOstraRoadsFollowingComponentImpl::UOstraRoadsFollowingComponentImpl()
{
    PathFindingQueryOwnerWithContext = NewObject<UOstraRoadsPathFindingQueryOwnerWithContext>(this, nullptr, FName("QueryOwnerWithContext"));
}

UOstraRoadsFollowingComponentImpl::~UOstraRoadsFollowingComponentImpl() = default;

// --- services and accessors -------------------------------------------------------------------------------------

APawn* UOstraRoadsFollowingComponentImpl::GetControlledPawn() const
{
    const AAIController* Owner = GetAIOwner();
    return Owner ? Owner->GetPawn() : nullptr;
}

// Null both without a path and for a path of another kind; callers use it as the test for road
// data.
FOstraRoadsNavigationPath* UOstraRoadsFollowingComponentImpl::GetRoadPath() const { return Path ? Path->CastPath<FOstraRoadsNavigationPath>() : nullptr; }

// Two points are the least that form a segment, and SetMoveSegment relies on this when it reads
// the last point but one.
bool UOstraRoadsFollowingComponentImpl::IsPathUsable() const { return Path && Path->IsReady() && Path->IsUpToDate() && Path->PathPoints.size() >= 2; }

bool UOstraRoadsFollowingComponentImpl::HasRoadGraphData() const
{
    const UOstraRoadsSubsystemInterface* Roads = RoadsSubsystem.Get();
    return Roads && Roads->GetGraphData();
}

// Null until BeginPlay has found a config, so callers have to check it.
const FOstraRoadsMoveTargetConfig* UOstraRoadsFollowingComponentImpl::GetMoveTargetConfig() const
{
    const UOstraRoadsConfig* Settings = Config.Get();
    return Settings ? &Settings->MoveTargets : nullptr;
}

bool UOstraRoadsFollowingComponentImpl::UsesMoveTargets() const
{
    const FOstraRoadsMoveTargetConfig* Targets = GetMoveTargetConfig();
    return Targets && Targets->bUseMoveTargets;
}

bool UOstraRoadsFollowingComponentImpl::GetMoveTargetLocationAndDirection(FVector& OutLocation, FVector& OutDirection) const
{
    // -1 stands for no move target throughout this class. The outputs are left untouched in that
    // case.
    if (Data.MoveTargetId == -1)
    {
        return false;
    }
    OutLocation = Data.MoveTargetLocation;
    OutDirection = Data.MoveDirection;
    return true;
}

// --- life -------------------------------------------------------------------------------------------------------

void UOstraRoadsFollowingComponentImpl::BeginPlay()
{
    UPathFollowingComponent::BeginPlay();
    if (UWorld* World = GetWorld())
    {
        // Looked up once and held. Each use goes through Get() and checks for null, since the
        // world may lack a service or lose it.
        MoveTargetSubsystem = World->GetSubsystem<UOstraRoadsMoveTargetSubsystemInterface>();
        RoadsSubsystem = World->GetSubsystem<UOstraRoadsSubsystemInterface>();
        if (UOstraRoadsSubsystemInterface* Roads = RoadsSubsystem.Get())
        {
            Config = Roads->GetConfig();
        }
    }
    Data.FollowerStatus = EOstraRoadsFollowerStatus::Idle;
}

void UOstraRoadsFollowingComponentImpl::EndPlay(EEndPlayReason Reason)
{
    // Steering is ended before the move target is destroyed, and both before the base class ends
    // play.
    SteeringState.ReleaseTasks();
    CancelSteering();
    if (UsesMoveTargets() && Data.MoveTargetId != -1)
    {
        if (UOstraRoadsMoveTargetSubsystemInterface* Targets = MoveTargetSubsystem.Get())
        {
            Targets->DestroyMoveTarget(Data.MoveTargetId);
        }
        Data.MoveTargetId = -1;
        // Cleared together with the id: the record belongs to the service and must not be read
        // once the target is destroyed.
        Data.MoveTarget = nullptr;
    }
    UPathFollowingComponent::EndPlay(Reason);
}

void UOstraRoadsFollowingComponentImpl::BeginDestroy()
{
    // Done here as well as in EndPlay, for a component that is destroyed without having ended
    // play.
    SteeringState.ReleaseTasks();
    CancelSteering();
    UPathFollowingComponent::BeginDestroy();
}

void UOstraRoadsFollowingComponentImpl::Cleanup()
{
    CancelSteering();
    UPathFollowingComponent::Cleanup();
}

void UOstraRoadsFollowingComponentImpl::Reset()
{
    CancelSteering();
    UPathFollowingComponent::Reset();
}

void UOstraRoadsFollowingComponentImpl::AbortMove(const UObject& Instigator, uint16 AbortFlags, FAIRequestID RequestID)
{
    CancelSteering();
    UPathFollowingComponent::AbortMove(Instigator, AbortFlags, RequestID);
}

void UOstraRoadsFollowingComponentImpl::OnPathUpdated()
{
    // The path's points have changed, so a step that was launched with the former ones no longer
    // fits.
    CancelSteering();
    UPathFollowingComponent::OnPathUpdated();
}

// --- requests ---------------------------------------------------------------------------------------------------

FAIRequestID UOstraRoadsFollowingComponentImpl::RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath)
{
    // Sent before anything is reset, so listeners still see the state of the move before.
    OnMoveRequested.Broadcast();
    CancelSteering();
    // Read once for each request: switching the variable during a move takes effect with the next
    // one.
    bNavPathSegmentsEnabled = NavPathSegmentsEnabled();
    bPathMixesNavMeshAndRoad = false;
    bRoadReachedFromNavMesh = false;
    Data.bStartStretchReplaced = false;
    Data.bEndStretchReplaced = false;
    Data.bSegmentOffRoad = false;
    Data.bSegmentHasVirtualNode = false;
    Data.bSegmentHasRoadPoint = false;
    Data.bSteerAlongLane = true;

    AAIController* Owner = GetAIOwner();
    IOstraRoadsAgentInterface* OwnerAgent = Cast<IOstraRoadsAgentInterface>(Owner);
    const bool bCanFollowRoads = OwnerAgent && OwnerAgent->CanFollowRoads();
    // Has to be worked out before InPath is moved into the base call below, after which it is
    // empty.
    Data.bRoadPathRequested = InPath && InPath->IsReady() && InPath->IsUpToDate() && InPath->PathPoints.size() >= 2 &&
                              InPath->CastPath<FOstraRoadsNavigationPath>() != nullptr;
    const UOstraRoadsConfig* Settings = Config.Get();
    // All of these must hold for road following: a willing controller, the config switch, a usable
    // road path and a loaded graph. It is set ahead of the base call because SetMoveSegment reads
    // it and may run during that call.
    Data.bRoadsFollowingActive = bCanFollowRoads && Settings && Settings->bEnableRoadsFollowing && Data.bRoadPathRequested && HasRoadGraphData();

    Data.FollowerStatus = EOstraRoadsFollowerStatus::MoveRequested;
    // Draws one of two lane sides: an even random number gives 1, an odd one 0. The move target
    // request passes it on.
    Data.PreferredSideBit = uint8(1 - (FMath::Rand() & 1));

    const FAIRequestID Id = UPathFollowingComponent::RequestMove(RequestData, std::move(InPath));
    // With an invalid id the path is not examined, but the radii further down are still brought up
    // to date.
    if (Id.IsValid())
    {
        if (const FOstraRoadsNavigationPath* Road = GetRoadPath())
        {
            const auto Has = [Road](uint8 Flags) {
                return std::any_of(Road->RoadPointInfos.begin(), Road->RoadPointInfos.end(), [Flags](const FOstraRoadsPointInfo& Info) { return (Info.PointFlags & Flags) != 0; });
            };
            // Mixed means that the path has at least one mesh point and at least one road point,
            // not necessarily next to each other.
            bPathMixesNavMeshAndRoad = Has(EPointFlags::NavMesh) && Has(RoadPointFlags);
        }
        // A path that already holds both kinds of points needs no transition; this is for paths of
        // one kind.
        if (bNavPathSegmentsEnabled && !bPathMixesNavMeshAndRoad && !UnifiedNavigationEnabled())
        {
            HandleNavMeshTransitionToRoad();
        }
        if (OwnerAgent)
        {
            OwnerAgent->OnRoadsFollowingChanged(Data.bRoadsFollowingActive);
        }
        // The mixed flag was still false during the base call, so a SetMoveSegment made there may
        // have skipped the classification. The first segment is therefore classified here.
        if (bPathMixesNavMeshAndRoad || bNavPathSegmentsEnabled)
        {
            ClassifySegment(0);
        }
    }

    const UWorld* World = GetWorld();
    const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    // Looked up once for each request; the following ticks use this pawn.
    PlayerPawn = Player ? Player->GetPawn() : nullptr;
    Data.PlayerRadius = CollisionRadiusOf(PlayerPawn.Get());
    const APawn* Pawn = GetControlledPawn();
    Data.AgentRadius = CollisionRadiusOf(Pawn);
    // Without a config the defaults apply, so the sums below have values in either case.
    const FOstraRoadsMovementConfig Movement = Settings ? Settings->Movement : FOstraRoadsMovementConfig();
    // For example, an agent radius of 34 with 10 additional gives 44 when the space follows the
    // collision, and PersonalSpace + 10 otherwise.
    Data.PersonalSpaceRadius = (Movement.bPersonalSpaceFromCollision ? Data.AgentRadius : Movement.PersonalSpace) + Movement.AdditionalPersonalSpace;
    // Maps the low 16 bits of the pawn's id to 0..1, for instance 65535 to 1 and 0 to 0. It goes
    // into the test for a due agent query, so that agents need not all query in the same tick.
    Data.QueryStagger = Pawn ? float(Pawn->GetUniqueID() & 0xFFFFu) / 65535.0f : 0.0f;
    return Id;
}

void UOstraRoadsFollowingComponentImpl::ClassifySegment(int32 Index)
{
    const FOstraRoadsNavigationPath* Road = GetRoadPath();
    if (!Road)
    {
        return;
    }
    const FOstraRoadsPathView View(*Road);
    // The flags of both ends are joined, so one mesh point makes the whole segment off-road. From
    // a mesh point to an OnRoad point both bSegmentOffRoad and bSegmentHasRoadPoint are set, and
    // lane steering is off.
    const uint8 Flags = uint8(View.GetFlags(Index) | View.GetFlags(Index + 1));
    Data.bSegmentOffRoad = (Flags & EPointFlags::NavMesh) != 0;
    Data.bSegmentHasVirtualNode = (Flags & EPointFlags::VirtualNode) != 0;
    Data.bSegmentHasRoadPoint = (Flags & RoadPointFlags) != 0;
    Data.bSteerAlongLane = !Data.bSegmentOffRoad;
}

void UOstraRoadsFollowingComponentImpl::SetMoveSegment(int32 SegmentStartIndex)
{
    // Called first, because it sets the segment indices and CurrentDestination that are read
    // below.
    UPathFollowingComponent::SetMoveSegment(SegmentStartIndex);
    const UOstraRoadsSubsystemInterface* Roads = RoadsSubsystem.Get();
    const FOstraRoadsGraphData* Graph = Roads ? Roads->GetGraphData() : nullptr;
    if (!Data.bRoadsFollowingActive || !Graph || !Path)
    {
        return;
    }
    const int32 Index = MoveSegmentStartIndex;
    Data.FollowerStatus = EOstraRoadsFollowerStatus::SetMoveSegment;
    if (bPathMixesNavMeshAndRoad || bNavPathSegmentsEnabled)
    {
        ClassifySegment(Index);
    }
    const std::vector<FNavPathPoint>& Points = Path->PathPoints;
    // A valid point from an earlier move is kept, so the aim glides from there to the new path
    // instead of jumping to its start.
    if (Index == 0 && !IsValidAILocation(Data.AheadPoint) && !Points.empty())
    {
        Data.AheadPoint = Points.front().Location;
    }
    Data.DestinationLocation = CurrentDestination;
    const bool bUsable = IsPathUsable();
    if (Index == 0 && bUsable && MovementComp.IsValid())
    {
        // FollowPathSegment has not run for this path yet, and the location in Data may date from
        // the move before.
        Data.AgentLocation = MovementComp->GetActorFeetLocation();
    }
    if (const UOstraRoadsConfig* Settings = Config.Get())
    {
        Data.DesiredSpeed = Settings->Movement.MovementParams.MovementParams_DefaultDesiredSpeed;
    }
    FOstraRoadsNavigationPath* Road = GetRoadPath();
    // Asked for at the first segment only; later segments go on with the same target. The id held
    // so far is passed along and replaced by the answer.
    if (Index == 0 && UsesMoveTargets() && bUsable && Road)
    {
        if (UOstraRoadsMoveTargetSubsystemInterface* Targets = MoveTargetSubsystem.Get())
        {
            FOstraRoadsMoveTargetRequest Request;
            // The static cast is justified because Road is not null, which proves the type of
            // Path.
            Request.Path = std::static_pointer_cast<FOstraRoadsNavigationPath>(Path);
            Request.Agent = GetControlledPawn();
            Request.MoveTargetId = Data.MoveTargetId;
            Request.LaneSide = Data.PreferredSideBit;
            Data.MoveTargetId = Targets->RequestMoveTarget(Request);
        }
    }
    if (Road)
    {
        const FOstraRoadsPathView View(*Road);
        // Keeps the latest three values with the oldest in front: 4, 5, 6 followed by 7 becomes 5,
        // 6, 7.
        const auto Remember = [](std::vector<int32>& List, int32 Value) {
            List.push_back(Value);
            if (List.size() > 3)
                List.erase(List.begin());
        };
        Remember(RecentSegments, OstraRoads::FindPieceSegment(*Graph, View, Index, Index + 1));
        const int32 WayPoint = View.GetCrossing(Index);
        if (WayPoint < int32(Graph->Crossings.size()))
        {
            Remember(RecentWayPoints, WayPoint);
        }
    }
    if (bUsable)
    {
        // At the last point no segment follows, and the direction of the one before is kept.
        if (Index + 1 < int32(Points.size()))
        {
            SegmentDirection = FlatUnit(Points[size_t(Index) + 1].Location - Points[size_t(Index)].Location);
        }
        LastSegmentDirection = FlatUnit(Points.back().Location - Points[Points.size() - 2].Location);
    }
}

// --- the tick ---------------------------------------------------------------------------------------------------

void UOstraRoadsFollowingComponentImpl::TickComponent(float DeltaTime, ELevelTick TickType)
{
    // The move target is paused, resumed or finished before the base class ticks, so that this
    // tick's following already sees the change.
    const FOstraRoadsMoveTargetConfig* Targets = GetMoveTargetConfig();
    UOstraRoadsMoveTargetSubsystemInterface* TargetService = MoveTargetSubsystem.Get();
    if (Data.bRoadsFollowingActive && Targets && Targets->bUseMoveTargets && TargetService)
    {
        if (const FOstraRoadsMoveTarget* Target = TargetService->GetMoveTarget(Data.MoveTargetId))
        {
            if (Targets->bWaitForFollower)
            {
                const FVector& TargetLocation = Target->Movement.SmoothedLocation;
                const double Distance = FVector::Dist2D(Data.AgentLocation, TargetLocation);
                // Two distances keep the target from switching at every tick. With a MaxDistance
                // of 600 and a ResumeDistance of 400 it stops at 600 and stays stopped at 500. An
                // agent that has passed the target resumes it at any distance, shown by the
                // positive dot product.
                if (Target->State == EOstraRoadsMoveTargetState::Moving && Distance >= double(Targets->MaxDistance))
                {
                    TargetService->PauseMoveTarget(Data.MoveTargetId);
                }
                else if (Target->State == EOstraRoadsMoveTargetState::Paused &&
                         (Distance < double(Targets->ResumeDistance) || (Data.AgentLocation - TargetLocation).Dot(Target->Movement.Direction) > 0.0))
                {
                    TargetService->ResumeMoveTarget(Data.MoveTargetId);
                }
            }
            if (Targets->bTeleportFollower && Target->State == EOstraRoadsMoveTargetState::Done)
            {
                // This destroys the move target, so Target must not be read after it.
                OnPathFinished(FPathFollowingResult(EPathFollowingResult::Invalid, FPathFollowingResultFlags::None));
            }
        }
    }
    UPathFollowingComponent::TickComponent(DeltaTime, TickType);
}

void UOstraRoadsFollowingComponentImpl::UpdatePathSegment()
{
    if (!Data.bRoadsFollowingActive && Path && PawnWantsNavLinkHandling())
    {
        const int32 LinkIndex = MoveSegmentEndIndex;
        const std::vector<FNavPathPoint>& Points = Path->PathPoints;
        if (IsLinkPoint(LinkIndex) && LinkIndex + 1 < int32(Points.size()) && MovementComp.IsValid())
        {
            const FVector Agent = MovementComp->GetActorFeetLocation();
            const FVector LinkStart = Points[size_t(LinkIndex)].Location;
            const FVector LinkDirection = FlatUnit(Points[size_t(LinkIndex) + 1].Location - LinkStart);
            const FVector ToLink = FlatUnit(LinkStart - Agent);
            // The agent has run past the start of the link, at most 50 units. For a link starting
            // at X 0 towards +X, an agent at X 30 looks back at the start (dot -1) and goes on to
            // the link's segment; one at X -30 (dot 1) is left to the base class.
            if (ToLink.Dot(LinkDirection) < 0.0 && FVector::Dist2D(Agent, LinkStart) <= 50.0)
            {
                SetMoveSegment(LinkIndex);
                return;
            }
        }
    }
    UPathFollowingComponent::UpdatePathSegment();
    // Comes after the base update, which may have finished the move; the status test then keeps
    // the transition from working on an ended path.
    if (bNavPathSegmentsEnabled && !bPathMixesNavMeshAndRoad && Status != EPathFollowingStatus::Idle && !UnifiedNavigationEnabled())
    {
        HandleRoadTransitionToNavMesh();
    }
}

void UOstraRoadsFollowingComponentImpl::FollowPathSegment(float DeltaTime)
{
    // Taken up before the branch below, so a finished step is collected for moves of either kind.
    ConsumeSteeringResult();
    UPawnMovementComponent* Movement = MovementComp.Get();
    const FOstraRoadsMoveTargetConfig* Targets = GetMoveTargetConfig();
    const UOstraRoadsConfig* Settings = Config.Get();
    if (!Data.bRoadsFollowingActive)
    {
        UPathFollowingComponent::FollowPathSegment(DeltaTime);
    }
    else if (Movement && Settings && !(Targets && Targets->bDisableCharacterSimulation) && Path)
    {
        const UWorld* World = GetWorld();
        const double Now = World ? World->GetTimeSeconds() : 0.0;
        const FOstraRoadsMovementConfig& MovementConfig = Settings->Movement;
        const std::vector<FNavPathPoint>& Points = Path->PathPoints;
        Data.FollowerStatus = EOstraRoadsFollowerStatus::FollowPathSegment;
        // The start index of the last segment: 5 points form the segments 0 to 3.
        Data.LastSegmentIndex = int32(Points.size()) - 2;
        Data.bOnLastSegment = MoveSegmentStartIndex >= Data.LastSegmentIndex;

        const APawn* Pawn = GetControlledPawn();
        // The values from here to PlayerLocation are read by the calls below and by the next
        // steering step, so they are refreshed before any of them.
        Data.AgentLocation = Movement->GetActorFeetLocation();
        Data.MovementVelocity = Movement->Velocity;
        Data.Forward = Pawn ? Pawn->GetActorForwardVector() : FVector(1, 0, 0);
        Data.DestinationLocation = CurrentDestination;
        const APawn* Player = PlayerPawn.Get();
        Data.PlayerLocation = Player ? Player->GetActorLocation() : FVector();

        UpdateAgentQuery();

        FOstraRoadsFollowResult& Result = SteeringState.Result;
        if (Result.bValid && Result.bSegmentChange)
        {
            // Cleared before it is acted on, because the same result can serve several ticks and
            // must change the segment once.
            Result.bSegmentChange = false;
            SetMoveSegment(Result.NearestSegmentIndex);
        }

        // Until a step has delivered a result the agent heads for the current destination, which a
        // segment change just above has already updated.
        const FVector AheadGoal = Result.bValid ? Result.AheadTarget : Data.DestinationLocation;
        const FVector LookAtGoal = Result.bValid ? Result.LookAtTarget : Data.DestinationLocation;
        if (!IsValidAILocation(Data.AheadPoint))
        {
            Data.AheadPoint = AheadGoal;
        }
        else if (const double Speed = MovementConfig.AheadPointLocationInterpolationSpeed; Speed > 0.0)
        {
            const FVector Gap = AheadGoal - Data.AheadPoint;
            const double Step = Speed * double(DeltaTime);
            // Moves at constant speed and stops on the goal. At speed 600 and 0.05 seconds the
            // step is 30: a gap of 100 shrinks to 70, a gap of 20 is closed.
            Data.AheadPoint = Gap.Size() <= Step ? AheadGoal : Data.AheadPoint + Gap.GetSafeNormal() * Step;
        }
        const double LookAtSpeed = MovementConfig.LookAtAheadPointLocationInterpolationSpeed;
        const FVector LookAtGap = LookAtGoal - Data.LookAtPoint;
        if (LookAtSpeed <= 0.0 || LookAtGap.Size() < 0.01)
        {
            Data.LookAtPoint = LookAtGoal;
        }
        else
        {
            // Closes a share of the gap, so it slows down near the goal. Speed 4 and 0.05 seconds
            // close a fifth of it; the upper limit of 1 keeps a long frame from shooting past.
            Data.LookAtPoint = Data.LookAtPoint + LookAtGap * std::clamp(double(DeltaTime) * LookAtSpeed, 0.0, 1.0);
        }
        Data.ToAheadPoint = Data.AheadPoint - Data.AgentLocation;
        Data.DistanceToPathEnd = float(FVector::Dist(Data.AgentLocation, Points.back().Location));

        UOstraRoadsMoveTargetSubsystemInterface* TargetService = MoveTargetSubsystem.Get();
        // Fetched anew in each road tick, since the service owns the record.
        Data.MoveTarget = UsesMoveTargets() && TargetService ? TargetService->GetMoveTarget(Data.MoveTargetId) : nullptr;
        if (const FOstraRoadsMoveTarget* Target = Data.MoveTarget)
        {
            Data.MoveDirection = Target->Movement.Direction;
            Data.MoveTargetLocation = Target->Movement.SmoothedLocation;
            // With a move target its smoothed location replaces the point interpolated above, and
            // the vector to it has to be formed again.
            Data.AheadPoint = Data.MoveTargetLocation;
            Data.ToAheadPoint = Data.AheadPoint - Data.AgentLocation;
        }
        else
        {
            const FVector Segment = Points[size_t(MoveSegmentEndIndex)].Location - Points[size_t(MoveSegmentStartIndex)].Location;
            // A segment with nearly coinciding ends has no direction and gives zero.
            Data.MoveDirection = Segment.SizeSquared() < 1e-4 ? FVector() : Segment.GetSafeNormal();
            Data.MoveTargetLocation = Data.AheadPoint;
        }

        if (bPathMixesNavMeshAndRoad || bNavPathSegmentsEnabled)
        {
            const FOstraRoadsNavigationPath* Road = GetRoadPath();
            const FOstraRoadsPathView View = Road ? FOstraRoadsPathView(*Road) : FOstraRoadsPathView();
            Data.bSteerAlongLane = true;
            if (!View.IsValidIndex(MoveSegmentStartIndex) || !View.IsValidIndex(MoveSegmentEndIndex))
            {
                bRoadReachedFromNavMesh = false;
            }
            // Towards a mesh point the lane is ignored, and between two road points it is
            // followed. From mesh to road the agent must first come within RoadEntryReach of the
            // road point. bRoadReachedFromNavMesh then holds that state, so steering does not
            // switch back when the agent moves on.
            if ((View.GetFlags(MoveSegmentEndIndex) & EPointFlags::NavMesh) != 0)
            {
                Data.bSteerAlongLane = false;
                bRoadReachedFromNavMesh = false;
            }
            else if ((View.GetFlags(MoveSegmentStartIndex) & EPointFlags::NavMesh) == 0)
            {
                bRoadReachedFromNavMesh = false;
            }
            else if (!bRoadReachedFromNavMesh)
            {
                if (FVector::Dist2D(Data.AgentLocation, View.GetLocation(MoveSegmentStartIndex + 1)) > RoadEntryReach)
                {
                    Data.bSteerAlongLane = false;
                }
                else
                {
                    bRoadReachedFromNavMesh = true;
                }
            }

            // -1 is no hit yet (not a hit at time -1, which would hold the check back in the first second of play).
            const bool bCheckDue = Data.LastPlayerBlockCheckTime < 0.0f || Now - double(Data.LastPlayerBlockCheckTime) > PlayerBlockInterval;
            // The player must be near and in the half in front of the agent, seen towards the
            // destination; the dot product is positive there. One who stands behind does not
            // block.
            if (Data.bSegmentOffRoad && Player && bCheckDue &&
                FVector::Dist2D(Data.AgentLocation, Data.PlayerLocation) < PlayerBlockRange &&
                (Data.DestinationLocation - Data.AgentLocation).GetSafeNormal().Dot((Data.PlayerLocation - Data.AgentLocation).GetSafeNormal()) > 0.0)
            {
                bool bInTheWay = false;
                // Looks at the segment before, the current one and the one after, for example 3, 4
                // and 5 at index 4, and leaves out those beyond the path's ends.
                for (int32 Start = MoveSegmentStartIndex - 1; Start <= MoveSegmentStartIndex + 1 && !bInTheWay; ++Start)
                {
                    if (Start >= 0 && Start + 1 < int32(Points.size()))
                        bInTheWay = DistanceToSegment2D(Data.PlayerLocation, Points[size_t(Start)].Location, Points[size_t(Start) + 1].Location) < double(Data.PlayerRadius);
                }
                if (bInTheWay)
                {
                    // Set on every hit, even if the pawn is no road agent and the move goes on;
                    // the next check then waits for the interval.
                    Data.LastPlayerBlockCheckTime = float(Now);
                    if (Cast<IOstraRoadsAgentInterface>(Pawn))
                    {
                        FinishBlocked();
                        // The return skips the launch at the end of the function, so it is made
                        // here.
                        LaunchSteeringTask();
                        return;
                    }
                }
            }
        }

        // Has to run before the launch at the end, which hands this list to the next step.
        BuildNeighbourList();
        if (Result.bValid)
        {
            bool bAvoiding = Data.bAvoiding;
            // Positive when avoiding starts, negative when it stops and 0 otherwise, so the pawn
            // is told of changes and not at every tick.
            const int32 Change = OstraRoads::UpdateAvoidingState(bAvoiding, Result.AvoidanceForce.Size(), Settings->AvoidanceParams.AvoidanceStartThreshold,
                                                                 Settings->AvoidanceParams.AvoidanceStopThreshold);
            Data.bAvoiding = bAvoiding;
            if (IOstraRoadsAgentInterface* Agent = Cast<IOstraRoadsAgentInterface>(GetControlledPawn()); Agent && Change != 0)
            {
                Change > 0 ? Agent->OnAvoidanceStarted() : Agent->OnAvoidanceStopped();
            }
        }
        IntegrateVelocity(DeltaTime);
        if (TargetService && Data.MoveTarget)
        {
            // Fetched by id once more, this time writable, to report the velocity just integrated.
            // Null means that the record is gone.
            if (FOstraRoadsMoveTarget* Target = TargetService->GetMoveTargetMutable(Data.MoveTargetId))
            {
                Target->FollowerSpeed = float(Data.Velocity.Size());
                Target->FollowerAcceleration = float(Result.SteeringAcceleration.Size());
            }
        }

        FVector MoveVelocity = Data.Velocity;
        // The delegate may change this local velocity. Data.Velocity keeps the integrated one, so
        // a change made here does not build up from tick to tick.
        PostProcessMove.ExecuteIfBound(this, MoveVelocity);
        Movement->RequestDirectMove(MoveVelocity, false);
        Data.LastRequestedVelocity = MoveVelocity;
        UpdateMoveFocus();

        if (Data.LastStuckSampleTime < 0.0f)
        {
            Data.StuckSampleLocation = Data.AgentLocation;
            Data.LastStuckSampleTime = float(Now);
        }
        else if (Now - double(Data.LastStuckSampleTime) > StuckSampleInterval)
        {
            Data.LastStuckSampleTime = float(Now);
            const double MovedSquared = FVector::DistSquared(Data.AgentLocation, Data.StuckSampleLocation);
            // After 6 units (36 squared) the sample moves along. After 3 units (9) it stays, so
            // that slow progress adds up over several samples. After 2 units (4) the agent is
            // stuck if its speed is low as well.
            if (MovedSquared > StuckResampleSquared)
            {
                Data.StuckSampleLocation = Data.AgentLocation;
            }
            if (MovedSquared < StuckDistanceSquared && Movement->Velocity.Size() < StuckSpeed)
            {
                FinishBlocked();
            }
        }
    }
    // Launched last, so the step starts from this tick's velocity, aim and neighbours.
    LaunchSteeringTask();
}

// The common end for a player in the way and for a stuck agent; code and flag both say blocked.
void UOstraRoadsFollowingComponentImpl::FinishBlocked()
{
    OnPathFinished(FPathFollowingResult(EPathFollowingResult::Blocked, FPathFollowingResultFlags::Blocked));
}

void UOstraRoadsFollowingComponentImpl::OnPathFinished(const FPathFollowingResult& Result)
{
    // Ended first, so no step goes on working for a path that is finished.
    CancelSteering();
    UPathFollowingComponent::OnPathFinished(Result);
    bPathMixesNavMeshAndRoad = false;
    if (SteeringState.Result.bValid && Data.bAvoiding)
    {
        Data.bAvoiding = false;
        if (IOstraRoadsAgentInterface* Agent = Cast<IOstraRoadsAgentInterface>(GetControlledPawn()))
        {
            Agent->OnAvoidanceStopped();
        }
    }
    // Each finished move gives its target back here, whatever the result; the next path asks for a
    // new one at its first segment.
    if (UsesMoveTargets() && Data.MoveTargetId != -1)
    {
        if (UOstraRoadsMoveTargetSubsystemInterface* Targets = MoveTargetSubsystem.Get())
        {
            Targets->DestroyMoveTarget(Data.MoveTargetId);
        }
        Data.MoveTargetId = -1;
        Data.MoveTarget = nullptr;
    }
    bRoadReachedFromNavMesh = false;
    Data.FollowerStatus = EOstraRoadsFollowerStatus::PathFinished;
    // The controller is told last, when flags, target and status already describe the ended move.
    if (IOstraRoadsAgentInterface* OwnerAgent = Cast<IOstraRoadsAgentInterface>(GetAIOwner()))
    {
        OwnerAgent->OnRoadsPathFinished(uint8(Result.Code));
    }
}

// --- goal tests and focus ---------------------------------------------------------------------------------------

bool UOstraRoadsFollowingComponentImpl::UpdateBlockDetection()
{
    // With move targets the base detection is off, but the stuck samples taken in
    // FollowPathSegment still end a blocked move.
    if (Data.bRoadsFollowingActive && UsesMoveTargets())
    {
        return false;
    }
    return UPathFollowingComponent::UpdateBlockDetection();
}

bool UOstraRoadsFollowingComponentImpl::HasReachedCurrentTarget(const FVector& CurrentLocation) const
{
    // During road following no target counts as reached here; segments change through the steering
    // result instead.
    return !Data.bRoadsFollowingActive && UPathFollowingComponent::HasReachedCurrentTarget(CurrentLocation);
}

FVector UOstraRoadsFollowingComponentImpl::GetMoveFocus(bool bAllowStrafe) const
{
    if (Data.bRoadsFollowingActive && UsesMoveTargets())
    {
        const UOstraRoadsMoveTargetSubsystemInterface* Targets = MoveTargetSubsystem.Get();
        if (const FOstraRoadsMoveTarget* Target = Targets ? Targets->GetMoveTarget(Data.MoveTargetId) : nullptr)
        {
            // A point 500 units from the agent in the target's direction, not the target itself,
            // so the view stays steady when the two are close together.
            return Data.AgentLocation + Target->Movement.Direction * MoveFocusDistance;
        }
    }
    return UPathFollowingComponent::GetMoveFocus(bAllowStrafe);
}

bool UOstraRoadsFollowingComponentImpl::PawnWantsNavLinkHandling() const
{
    const IOstraRoadsAgentInterface* Agent = Cast<IOstraRoadsAgentInterface>(GetControlledPawn());
    // False without a pawn and for a pawn that is no road agent.
    return Agent && Agent->WantsNavLinkHandling();
}

bool UOstraRoadsFollowingComponentImpl::IsLinkPoint(int32 Index) const
{
    // Takes any index, so callers may ask about the point after the current segment without
    // checking it first.
    if (!Path || Index < 0 || Index >= int32(Path->PathPoints.size()))
    {
        return false;
    }
    const FNavPathPoint& Point = Path->PathPoints[size_t(Index)];
    return Point.IsOffMeshLinkStart() || Point.CustomLinkId != 0;
}

// Needs a path. Tells whether the agent is crossing a link on the current segment or stands at the
// link that begins at its end.
bool UOstraRoadsFollowingComponentImpl::IsAtNavLink(const FVector& Agent) const
{
    const std::vector<FNavPathPoint>& Points = Path->PathPoints;
    const auto At = [&Points](int32 Index) { return Points[size_t(Index)].Location; };
    // Nearer to B than to A, measured horizontally; equal distances do not count as past.
    const auto PastMiddle = [&](int32 A, int32 B) { return FVector::DistSquared2D(Agent, At(B)) < FVector::DistSquared2D(Agent, At(A)); };
    const int32 S = MoveSegmentStartIndex;
    const int32 E = MoveSegmentEndIndex;
    const int32 Count = int32(Points.size());
    if (S < 0 || E >= Count)
    {
        return false;
    }
    if (IsLinkPoint(S) && PastMiddle(S, E))
    {
        // Past the middle and still within 100 of the start happens on short links: on one of 150
        // units, an agent 90 along it.
        if (FVector::Dist2D(Agent, At(S)) <= LinkReach)
        {
            return true;
        }
        const FVector Along(At(E).X - At(S).X, At(E).Y - At(S).Y, 0.0);
        const double Length = Along.Size();
        if (Length >= 0.01)
        {
            const FVector Unit = Along * (1.0 / Length);
            const FVector ToAgent(Agent.X - At(S).X, Agent.Y - At(S).Y, 0.0);
            const double T = ToAgent.Dot(Unit);
            const double Across = (ToAgent - Unit * T).Size();
            // T is the way along the link, Across the offset to the side. On a link of 400 an
            // agent at 250 is on it, since 250 < 300; at 350 it is not, being 50 from the end. On
            // one of 1000 an agent at 800 still is, with 200 left to go.
            if (T >= 0.0 && T <= Length && Across <= LinkReach && (T < 0.75 * Length || FVector::Dist2D(Agent, At(E)) > LinkReach))
            {
                return true;
            }
        }
    }
    if (DestinationActor.IsValid() && PastMiddle(S, E))
    {
        return true;
    }
    // The link begins at the end of the current segment, and the agent already stands nearer to
    // its far side than to its start.
    return E + 1 < Count && IsLinkPoint(E) && PastMiddle(E, E + 1) && FVector::Dist2D(Agent, At(E)) <= LinkReach;
}

bool UOstraRoadsFollowingComponentImpl::HasReachedDestination(const FVector& CurrentLocation) const
{
    FVector Goal;
    double Reach = 0.0;
    double HeightLimit = 0.0;
    if (!GetDestinationReach(Goal, Reach, HeightLimit))
    {
        return false;
    }
    // At a link the goal does not count as reached even when it is close, so the move does not end
    // before the link is crossed.
    if (!Data.bRoadsFollowingActive && PawnWantsNavLinkHandling() && IsAtNavLink(CurrentLocation))
    {
        return false;
    }
    const double DistanceSquared = FVector::DistSquared2D(Goal, CurrentLocation);
    if (DistanceSquared > Reach * Reach)
    {
        // An agent that ran just past the goal and moves on away from it has arrived.
        const bool bMovingAway = FlatUnit(Data.MovementVelocity).Dot(FlatUnit(Data.DestinationLocation - CurrentLocation)) < 0.5;
        // Both limits apply. A reach of 20 accepts up to 35 units, while a reach of 40 would give
        // 70 and is held to 50. A standing agent counts as moving away too, because its direction
        // is zero and the dot product 0 is below 0.5.
        if (!(DistanceSquared <= OvershootSquared && DistanceSquared <= OvershootReachScaleSquared * Reach * Reach && bMovingAway))
        {
            return false;
        }
    }
    // Checked for both kinds of arrival, so a goal on another floor straight above is not reached.
    return std::abs(Goal.Z - CurrentLocation.Z) <= HeightLimit;
}

// --- steering ---------------------------------------------------------------------------------------------------

void UOstraRoadsFollowingComponentImpl::CancelSteering() { SteeringState.Cancel(); }

void UOstraRoadsFollowingComponentImpl::ConsumeSteeringResult() { SteeringState.Consume(Path != nullptr, MoveSegmentStartIndex); }

void UOstraRoadsFollowingComponentImpl::LaunchSteeringTask()
{
    // One step at a time: while one is pending, later ticks launch nothing and go on with the
    // result they have.
    if (SteeringState.bStepPending || !Path)
    {
        return;
    }
    const auto* Roads = Cast<UOstraRoadsSubsystemImpl>(RoadsSubsystem.Get());
    const std::shared_ptr<FOstraRoadsGraphLock> Lock = Roads ? Roads->GetGraphLock() : nullptr;
    const FOstraRoadsNavigationPath* Road = GetRoadPath();
    const UOstraRoadsConfig* Settings = Config.Get();
    if (MoveSegmentStartIndex < 0 || !Lock || !Road || !Settings)
    {
        return;
    }
    {
        // Held just for the look at the list; the closing brace releases it before the state is
        // filled in.
        FReadScopeLock Reading(Lock->Lock);
        if (Lock->GraphDataList.empty())
        {
            return;
        }
    }
    // Everything the step needs is gathered here, so it does not have to read this component's
    // members while ticks go on changing them.
    FOstraRoadsFollowState State;
    State.SegmentIndex = MoveSegmentStartIndex;
    State.StartIndex = MoveSegmentStartIndex;
    State.EndIndex = MoveSegmentEndIndex;
    State.Movement = Settings->Movement;
    State.GraphLock = Lock;
    State.PathPoints = Road->PathPoints;
    State.RoadPointInfos = Road->RoadPointInfos;
    State.AgentLocation = Data.AgentLocation;
    State.DestinationLocation = Data.DestinationLocation;
    State.CurrentDestination = CurrentDestination;
    State.Forward = Data.Forward;
    State.MoveTargetLocation = Data.MoveTargetLocation;
    State.MoveDirection = Data.MoveDirection;
    State.Velocity = Data.Velocity;
    State.Neighbours = SteeringState.Neighbours;
    State.DesiredSpeed = Data.DesiredSpeed;
    State.DistanceToPathEnd = Data.DistanceToPathEnd;
    // Looked up again: the record fetched by the road tick is not kept across ticks (the service may have dropped it).
    const UOstraRoadsMoveTargetSubsystemInterface* TargetService = MoveTargetSubsystem.Get();
    const FOstraRoadsMoveTarget* HeldTarget = UsesMoveTargets() && TargetService ? TargetService->GetMoveTarget(Data.MoveTargetId) : nullptr;
    if (const FOstraRoadsMoveTarget* Target = HeldTarget)
    {
        // Without a target both speeds keep the state's own defaults; the HasMoveTarget flag tells
        // the step whether they mean anything.
        State.TargetCurrentSpeed = Target->CurrentSpeed;
        State.TargetDesiredSpeed = Target->DesiredSpeed;
    }
    State.PersonalSpaceRadius = Data.PersonalSpaceRadius;
    const UWorld* World = GetWorld();
    State.FrameDeltaTime = World ? World->GetDeltaSeconds() : 0.0f;
    using EFlags = EOstraRoadsFollowStateFlags::Type;
    // One bit for each condition. HasMoveTarget depends on the record just found and not on the
    // id, which may outlive its record.
    State.Flags = uint8((bNavPathSegmentsEnabled ? EFlags::NavPathSegmentsEnabled : 0) | (bPathMixesNavMeshAndRoad ? EFlags::PathMixesNavMeshAndRoad : 0) |
                        (Data.bSegmentOffRoad ? EFlags::SegmentOffRoad : 0) | (Data.bOnLastSegment ? EFlags::OnLastSegment : 0) |
                        (Data.bSteerAlongLane ? EFlags::SteerAlongLane : 0) | (HeldTarget ? EFlags::HasMoveTarget : 0));
    // The state is moved away and must not be used after this.
    SteeringState.Launch(std::move(State));
}

void UOstraRoadsFollowingComponentImpl::UpdateAgentQuery()
{
    const UWorld* World = GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    // Between two queries the agents found last stay in the list, so its users have to expect
    // pawns that are gone.
    if (!SteeringState.IsAgentQueryDue(Now, Data.QueryStagger))
    {
        return;
    }
    const UOstraRoadsAgentSubsystem* Agents = World ? World->GetSubsystem<UOstraRoadsAgentSubsystem>() : nullptr;
    const UOstraRoadsConfig* Settings = Config.Get();
    if (Agents && Settings)
    {
        Agents->QueryAgentsInRadius(GetControlledPawn(), Settings->Movement.AgentDetectionRange, SteeringState.NearbyAgents);
    }
    else
    {
        // Without the service or the config the list is emptied, so that the agent does not go on
        // avoiding those found earlier.
        SteeringState.NearbyAgents.Empty();
    }
    // Validity is tested first, because PlayerLocation is the origin when there is no player pawn
    // and an agent near the origin would seem close to it. The distances are compared squared, 400
    // * 400.
    const bool bPlayerNear = PlayerPawn.IsValid() && FVector::DistSquared2D(Data.PlayerLocation, Data.AgentLocation) <= PlayerNearRange * PlayerNearRange;
    // Another agent nearby shortens the interval just as the player does.
    SteeringState.ScheduleNextAgentQuery(Now, bPlayerNear || !SteeringState.NearbyAgents.IsEmpty());
}

void UOstraRoadsFollowingComponentImpl::BuildNeighbourList()
{
    PruneTransportTagCache();
    SteeringState.Neighbours.Empty();
    const APawn* Pawn = GetControlledPawn();
    const IOstraRoadsAgentInterface* Agent = Cast<IOstraRoadsAgentInterface>(Pawn);
    const bool bIgnoreAgents = Agent && Agent->ShouldIgnoreAgents();
    const UOstraRoadsConfig* Settings = Config.Get();
    const double DetectionRange = Settings ? Settings->Movement.AgentDetectionRange : 0.0;
    // The larger of personal space and collision radius, so an agent with a small personal space
    // still counts with its body.
    const float OwnSpace = std::max(Data.PersonalSpaceRadius, CollisionRadiusOf(Pawn));
    // The height test uses the actor's location, the horizontal one the feet location in Data.
    const FVector PawnLocation = Pawn ? Pawn->GetActorLocation() : Data.AgentLocation;

    // The actors and objects behind the standing obstacles. The pawn loop leaves them out, so none
    // is listed both as standing and as moving.
    TInlineArray<const UObject*, 4> Skipped;
    if (const auto* Roads = Cast<UOstraRoadsSubsystemImpl>(RoadsSubsystem.Get()))
    {
        for (const auto& [Key, Mark] : Roads->GetAgentMarks())
        {
            const AActor* Owner = Mark.Actor.Get();
            const UObject* Second = Mark.Object.Get();
            // Leaves out the agent's own marks, those too far above or below, and those out of
            // range. With a range of 500, a mark radius of 50 and an own space of 40, marks beyond
            // 590 are dropped.
            if (!Owner || Owner == Pawn || (Second && Second == Pawn) || std::abs(Mark.Location.Z - PawnLocation.Z) > ObstacleHeightRange ||
                FVector::Dist2D(Mark.Location, Data.AgentLocation) > DetectionRange + Mark.Radius + OwnSpace)
            {
                continue;
            }
            FOstraRoadsSteeringNeighbour Neighbour;
            Neighbour.Location = Mark.Location;
            // Adds only the part of the body that personal space does not cover. With space 30,
            // body 34 and mark radius 50 the result is 50 + 34 - 30 = 54; when the space is the
            // larger one, the mark's radius stays as it is.
            Neighbour.Radius = Mark.Radius + OwnSpace - Data.PersonalSpaceRadius;
            Neighbour.bStanding = true;
            SteeringState.Neighbours.Add(Neighbour);
            Skipped.Add(Owner);
            if (Second)
                Skipped.Add(Second);
        }
    }
    // Ignoring agents concerns the pawns below; the standing obstacles are already listed and
    // remain.
    if (bIgnoreAgents)
    {
        return;
    }
    for (const TWeakObjectPtr<APawn>& Found : SteeringState.NearbyAgents)
    {
        const APawn* Other = Found.Get();
        if (!Other || std::find(Skipped.begin(), Skipped.end(), Other) != Skipped.end())
        {
            continue;
        }
        const UPawnMovementComponent* OtherMovement = Other->GetMovementComponent();
        const auto* OtherController = Cast<AAIController>(Other->GetController());
        const auto* Follower = OtherController ? Cast<UOstraRoadsFollowingComponentImpl>(OtherController->GetPathFollowingComponent()) : nullptr;
        FOstraRoadsSteeringNeighbour Neighbour;
        Neighbour.Location = FeetLocationOf(*Other);
        // A neighbour with this component gives its integrated velocity, another pawn that of its
        // movement component, and one without either counts as standing still.
        Neighbour.Velocity = Follower ? Follower->Data.Velocity : OtherMovement ? OtherMovement->Velocity : FVector();
        Neighbour.Radius = IsTransport(*Other) ? TransportRadius : CollisionRadiusOf(Other);
        // A follower's personal space takes precedence over both the transport width and the
        // collision radius.
        if (Follower)
        {
            Neighbour.Radius = Follower->Data.PersonalSpaceRadius;
        }
        SteeringState.Neighbours.Add(Neighbour);
    }
}

// Adds acceleration times frame time: 100 with an acceleration of 200 over 0.05 seconds becomes
// 110. The same result is applied at each road tick until a newer one arrives.
void UOstraRoadsFollowingComponentImpl::IntegrateVelocity(float DeltaTime) { Data.Velocity += SteeringState.Result.SteeringAcceleration * double(DeltaTime); }
