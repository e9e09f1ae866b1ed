/*
 * Runs a Detour crowd over fixed slots, where a slot's position in Slots is also the index of its
 * agent in Detour. Followers enter through RegisterAgent, which has EnsureCrowd build or rebuild
 * the crowd when the mesh has changed, and leave through ClearSlot. Tick copies the pawns into the
 * agents, hands out paths through HandPath, steps Detour and returns the resulting displacements
 * as velocities. MeshSerial is the shared sign that Detour's crowd is usable: it is 0 from the
 * start of a rebuild until the set-up succeeds. A follower's CrowdAgentIndex and its slot point at
 * each other and have to be changed together.
 */
#include "AI/CrowdManager.h"
#include "Core/Log.h"
#include "Framework/PawnMovementComponent.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastCoordinates.h"
#include "Navigation/RecastNavMesh.h"
#include "Object/ClassRegistration.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogCrowd);
QS_DEFINE_LOG_CATEGORY(LogCrowd, Log);

QS_IMPLEMENT_CLASS(UCrowdManager, "AIModule", [](auto& C) {
    C.Config("Engine");
    QS_PROPERTY(C, MaxAgents, EPropertyFlags::Config);
    QS_PROPERTY(C, MaxAgentRadius, EPropertyFlags::Config);
})

namespace
{
// The longest corridor an agent takes: its corridor holds 256 polygons, and must keep one free.
constexpr int32 MaxHandedCorridor = 255;
// The most agents a configuration may ask for (each costs Detour's agent and a slot, made at start).
constexpr int32 MaxCrowdSize = 4096;
// Search nodes of the crowd's own query (the pawns' places written back, the targets' polygons).
constexpr int32 QueryNodes = 512;
// An agent this far (cm, on the ground plane) from where the mesh lets it walk from its last place was put
// elsewhere (a teleport, a fall): it is placed on the mesh afresh and its path handed again.
constexpr double LostAgentDistance = 100.0;

UPawnMovementComponent* MovementOf(const UCrowdFollowingComponent& Follower) { return Follower.GetMovementComponent(); }
} // namespace

// The Detour side of the manager, only declared in the header so that Detour's types stay out of
// it. It owns the crowd and the query; the mesh is watched through a weak pointer, as the
// navigation data may go away first.
struct UCrowdManager::FDetour
{
    dtCrowd* Crowd = nullptr;
    dtNavMeshQuery* Query = nullptr;
    TWeakObjectPtr<ARecastNavMesh> NavMesh;
    // Which Detour mesh the crowd runs on (ARecastNavMesh::GetRecastMeshSerial); 0 before it was set up.
    uint64 MeshSerial = 0;
    // The handed corridor in Detour's references.
    std::array<dtPolyRef, MaxHandedCorridor> Corridor{};
    // Each agent's place before the step, to take its step as a velocity.
    std::vector<std::array<float, 3>> PlaceBeforeStep;

    ~FDetour()
    {
        dtFreeCrowd(Crowd);
        dtFreeNavMeshQuery(Query);
    }
};

// Defaulted here and not in the header, because the unique_ptr to FDetour can only be destroyed
// where FDetour is complete.
UCrowdManager::UCrowdManager() = default;
UCrowdManager::~UCrowdManager() = default;

UCrowdManager* UCrowdManager::GetCurrent(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UCrowdManager>() : nullptr;
}

void UCrowdManager::Initialize(FSubsystemCollectionBase& Collection)
{
    UTickableWorldSubsystem::Initialize(Collection);
    // Detour's agents and Slots are both sized from this number, so it has to be settled before
    // either is made: 0 becomes 1 and 5000 becomes 4096.
    if (MaxAgents < 1 || MaxAgents > MaxCrowdSize)
    {
        const int32 Held = std::clamp(MaxAgents, 1, MaxCrowdSize);
        QS_LOG(LogCrowd, Warning, "UCrowdManager::Initialize: %s: MaxAgents %d is out of 1..%d; the crowd holds %d", GetName().c_str(), MaxAgents,
               MaxCrowdSize, Held);
        MaxAgents = Held;
    }
    if (!(MaxAgentRadius > 0.0f) || !std::isfinite(MaxAgentRadius))
    {
        QS_LOG(LogCrowd, Warning, "UCrowdManager::Initialize: %s: MaxAgentRadius %g is no radius; the crowd takes 100", GetName().c_str(), MaxAgentRadius);
        MaxAgentRadius = 100.0f;
    }
    Detour = std::make_unique<FDetour>();
    Slots.assign(size_t(MaxAgents), FAgentSlot());
    Detour->PlaceBeforeStep.assign(size_t(MaxAgents), std::array<float, 3>{});
}

void UCrowdManager::Deinitialize()
{
    for (int32 Index = 0; Index < int32(Slots.size()); ++Index)
    {
        // Done before Detour is released: the agents are taken out while the crowd still exists,
        // and followers that outlive the manager no longer count themselves as agents.
        ClearSlot(Index);
    }
    Detour.reset();
    UTickableWorldSubsystem::Deinitialize();
}

// --- the crowd on the mesh ----------------------------------------------------------------------------------------

bool UCrowdManager::EnsureCrowd()
{
    if (!Detour)
    {
        return false;
    }
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld());
    ARecastNavMesh* NavMesh = System ? System->GetReadyNavData() : nullptr;
    const uint64 Serial = NavMesh ? NavMesh->GetRecastMeshSerial() : 0;
    if (Detour->MeshSerial != 0 && Serial == Detour->MeshSerial && NavMesh == Detour->NavMesh.Get())
    {
        return true;
    }
    // A mesh built anew (or gone): the agents of the old crowd, which Detour's set-up drops, join the new one in slot
    // order.
    std::vector<UCrowdFollowingComponent*> Agents;
    for (FAgentSlot& Slot : Slots)
    {
        if (UCrowdFollowingComponent* Follower = Slot.Follower.Get())
        {
            // Without this, RegisterAgent would take the follower for one already in the crowd and
            // return before adding it.
            Follower->CrowdAgentIndex = INDEX_NONE;
            Agents.push_back(Follower);
        }
        Slot = FAgentSlot();
    }
    // Marks the crowd as unusable until the set-up below succeeds. If it fails, the followers stay
    // outside with their indices cleared and ask again from their own segment step.
    Detour->MeshSerial = 0;
    Detour->NavMesh = NavMesh;
    if (!NavMesh || Serial == 0)
    {
        return false;
    }
    // The crowd only reads the mesh; Detour's set-up takes it without const.
    dtNavMesh* Mesh = const_cast<dtNavMesh*>(NavMesh->GetRecastMesh());
    if (!Detour->Crowd)
    {
        Detour->Crowd = dtAllocCrowd();
    }
    if (!Detour->Query)
    {
        Detour->Query = dtAllocNavMeshQuery();
    }
    if (!Detour->Crowd || !Detour->Query || !Detour->Crowd->init(MaxAgents, MaxAgentRadius, Mesh) ||
        dtStatusFailed(Detour->Query->init(Mesh, QueryNodes)))
    {
        QS_LOG(LogCrowd, Error, "UCrowdManager::EnsureCrowd: %s: Detour's crowd could not be set up on %s", GetName().c_str(), NavMesh->GetName().c_str());
        return false;
    }
    // Has to be set before the agents are registered again: RegisterAgent calls EnsureCrowd, which
    // now returns true at its first check instead of starting another rebuild.
    Detour->MeshSerial = Serial;
    // Every agent walks with the mesh's default filter.
    if (const std::shared_ptr<const FNavigationQueryFilter>& Filter = NavMesh->GetDefaultQueryFilter())
    {
        dtQueryFilter* Crowds = Detour->Crowd->getEditableFilter(0);
        Crowds->setIncludeFlags(Filter->GetIncludeFlags());
        Crowds->setExcludeFlags(Filter->GetExcludeFlags());
        for (int32 Area = 0; Area < FNavigationQueryFilter::MaxAreas && Area < DT_MAX_AREAS; ++Area)
        {
            Crowds->setAreaCost(Area, Filter->GetAreaCost(uint8(Area)));
        }
    }
    // Agents can get new indices: followers from slots 0, 2 and 5 end up in 0, 1 and 2, as Detour
    // gives out its first free agent.
    for (UCrowdFollowingComponent* Follower : Agents)
    {
        RegisterAgent(*Follower, true);
    }
    return true;
}

bool UCrowdManager::RegisterAgent(UCrowdFollowingComponent& Follower, bool bQuiet)
{
    if (Follower.CrowdAgentIndex != INDEX_NONE)
    {
        return true;
    }
    UPawnMovementComponent* Movement = MovementOf(Follower);
    if (!Movement)
    {
        if (!bQuiet)
        {
            QS_LOG(LogCrowd, Warning, "UCrowdManager::RegisterAgent: %s has no pawn to walk", Follower.GetPathName().c_str());
        }
        return false;
    }
    // May rebuild the crowd and, in doing so, register followers through this same method, so the
    // index is tested again afterwards.
    if (!EnsureCrowd())
    {
        if (!bQuiet)
        {
            QS_LOG(LogCrowd, Verbose, "UCrowdManager::RegisterAgent: %s: no navigation mesh yet; %s follows its path plainly", GetName().c_str(),
                   Follower.GetPathName().c_str());
        }
        return false;
    }
    if (Follower.CrowdAgentIndex != INDEX_NONE)
    {
        // The crowd was set up again just now, with this follower among its agents.
        return true;
    }
    FAgentSlot Made;
    ReadAgentParameters(Follower, Made);
    dtCrowdAgentParams Params;
    MakeDetourParameters(Made, Params);
    const ARecastNavMesh::FReadScope Held(*Detour->NavMesh.Get());
    float Place[3];
    QS::ToRecast(Movement->GetActorFeetLocation(), Place);
    // Detour returns -1 when its agents are used up. A place off the mesh is no refusal: the agent
    // is added as invalid, and Tick tries to set it on the mesh.
    const int32 Index = Detour->Crowd->addAgent(Place, &Params);
    if (Index < 0 || Index >= int32(Slots.size()))
    {
        if (!bQuiet)
        {
            QS_LOG(LogCrowd, Warning, "UCrowdManager::RegisterAgent: %s holds %d agents already; %s follows its path plainly", GetName().c_str(), MaxAgents,
                   Follower.GetPathName().c_str());
        }
        return false;
    }
    FAgentSlot& Slot = Slots[size_t(Index)];
    Slot = Made;
    Slot.bInCrowd = true;
    Slot.Follower = &Follower;
    Follower.CrowdAgentIndex = Index;
    Follower.Crowd = this;
    return true;
}

void UCrowdManager::UnregisterAgent(UCrowdFollowingComponent& Follower)
{
    const int32 Index = Follower.CrowdAgentIndex;
    // A stale index must not empty a slot that now belongs to another follower, so the slot has to
    // name this one.
    if (Index >= 0 && Index < int32(Slots.size()) && Slots[size_t(Index)].Follower.Get() == &Follower)
    {
        ClearSlot(Index);
    }
    Follower.CrowdAgentIndex = INDEX_NONE;
}

// Also works for a slot whose follower has been destroyed: the link back is skipped, but the agent
// is still removed from Detour, or it would go on standing in the others' way.
void UCrowdManager::ClearSlot(int32 Index)
{
    FAgentSlot& Slot = Slots[size_t(Index)];
    if (UCrowdFollowingComponent* Follower = Slot.Follower.Get(); Follower && Follower->CrowdAgentIndex == Index)
    {
        Follower->CrowdAgentIndex = INDEX_NONE;
    }
    if (Slot.bInCrowd && Detour && Detour->Crowd && Detour->MeshSerial != 0)
    {
        Detour->Crowd->removeAgent(Index);
    }
    Slot = FAgentSlot();
}

bool UCrowdManager::ReadAgentParameters(const UCrowdFollowingComponent& Follower, FAgentSlot& InOutSlot)
{
    const UPawnMovementComponent* Movement = MovementOf(Follower);
    if (!Movement)
    {
        return false;
    }
    FAgentSlot Read = InOutSlot;
    const FNavAgentProperties& Props = Movement->GetNavAgentPropertiesRef();
    Read.Radius = std::max(Props.AgentRadius, 1.0f);
    Read.Height = std::max(Props.AgentHeight, 1.0f);
    Read.MaxSpeed = std::max(Movement->GetMaxSpeed(), 0.0f);
    const auto* Character = Cast<UCharacterMovementComponent>(Movement);
    // Without a character's acceleration the pawn reaches its top speed in a quarter of a second.
    Read.MaxAcceleration = Character ? std::max(Character->GetMaxAcceleration(), 0.0f) : Read.MaxSpeed * 4.0f;
    Read.State = Follower.GetCrowdSimulationState();
    Read.bAvoidance = Follower.bEnableObstacleAvoidance;
    Read.CollisionQueryRange = std::max(Follower.CollisionQueryRange, Read.Radius);
    Read.SeparationWeight = std::max(Follower.SeparationWeight, 0.0f);
    // Exact comparison works because the slot holds the very values computed here last time. A
    // change, for example of the top speed, makes Tick send new parameters and hand the path
    // again.
    const bool bChanged = Read.Radius != InOutSlot.Radius || Read.Height != InOutSlot.Height || Read.MaxSpeed != InOutSlot.MaxSpeed ||
                          Read.MaxAcceleration != InOutSlot.MaxAcceleration || Read.State != InOutSlot.State || Read.bAvoidance != InOutSlot.bAvoidance ||
                          Read.CollisionQueryRange != InOutSlot.CollisionQueryRange || Read.SeparationWeight != InOutSlot.SeparationWeight;
    InOutSlot = Read;
    return bChanged;
}

void UCrowdManager::MakeDetourParameters(const FAgentSlot& Slot, dtCrowdAgentParams& OutParams)
{
    OutParams = dtCrowdAgentParams{};
    OutParams.radius = Slot.Radius;
    OutParams.height = Slot.Height;
    OutParams.maxAcceleration = Slot.MaxAcceleration;
    OutParams.maxSpeed = Slot.MaxSpeed;
    OutParams.collisionQueryRange = Slot.CollisionQueryRange;
    OutParams.pathOptimizationRange = Slot.Radius * 30.0f;
    OutParams.separationWeight = Slot.SeparationWeight;
    OutParams.obstacleAvoidanceType = 0;
    OutParams.queryFilterType = 0;
    // An obstacle only walks where its pawn walks: the others steer round it.
    if (Slot.State == ECrowdSimulationState::Enabled)
    {
        OutParams.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        if (Slot.bAvoidance)
        {
            OutParams.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        }
        if (Slot.SeparationWeight > 0.0f)
        {
            OutParams.updateFlags |= DT_CROWD_SEPARATION;
        }
    }
}

// Gives the agent its target in one of four ways: none, the path's corridor, the next point on the
// mesh, or a bare velocity. The caller must have made sure that the follower is alive and the
// agent is walking, as Tick does.
void UCrowdManager::HandPath(int32 Index)
{
    FAgentSlot& Slot = Slots[size_t(Index)];
    const UCrowdFollowingComponent& Follower = *Slot.Follower.Get();
    dtCrowd& Crowd = *Detour->Crowd;
    dtCrowdAgent* Agent = Crowd.getEditableAgent(Index);
    const FNavigationPath* Path = Follower.GetPath().get();
    // What is recorded here is what Tick compares against. bCorridorHanded stays false unless the
    // corridor is taken, so a path handed as a point or a velocity is handed again when the
    // follower goes on to another segment.
    Slot.HandedRevision = Follower.GetPathRevision();
    Slot.HandedSegment = Follower.GetNextPathIndex();
    Slot.bCorridorHanded = false;
    Slot.bHanded = Follower.GetStatus() == EPathFollowingStatus::Moving && Path && !Path->PathPoints.empty();
    if (!Slot.bHanded)
    {
        // A pawn that waits for its path, or has none, stands.
        Crowd.resetMoveTarget(Index);
        return;
    }

    // The corridor, from the polygon the agent stands on.
    const auto* MeshPath = Path->CastPath<FNavMeshPath>();
    const dtPolyRef Standing = Agent->corridor.getFirstPoly();
    if (MeshPath && Path->GetNavigationDataUsed() == Detour->NavMesh.Get() && Standing != 0)
    {
        const std::vector<NavNodeRef>& Polys = MeshPath->PathCorridor;
        const auto From = std::find(Polys.begin(), Polys.end(), NavNodeRef(Standing));
        const int32 Count = int32(Polys.end() - From);
        // The part already walked is cut off: on a corridor A, B, C, D with the agent on C, Count
        // is 2 and C, D are handed. An agent off the corridor, or one with more than 255 polygons
        // left, falls through to the point below.
        if (From != Polys.end() && Count <= MaxHandedCorridor)
        {
            for (int32 Step = 0; Step < Count; ++Step)
            {
                Detour->Corridor[size_t(Step)] = dtPolyRef(From[Step]);
            }
            float End[3];
            QS::ToRecast(Path->GetEndLocation(), End);
            Agent->corridor.setCorridor(End, Detour->Corridor.data(), Count);
            // The agent walks this corridor as if its own search had found it.
            Agent->targetRef = Detour->Corridor[size_t(Count) - 1];
            dtVcopy(Agent->targetPos, End);
            // VALID without a request in the path queue keeps Detour from searching for a path of
            // its own. targetRef has to be the corridor's last polygon, or Detour plans anew near
            // the end.
            Agent->targetState = DT_CROWDAGENT_TARGET_VALID;
            Agent->targetPathqRef = DT_PATHQ_INVALID;
            Agent->targetReplan = false;
            Agent->targetReplanTime = 0.0f;
            Agent->partial = Path->IsPartial();
            Slot.bCorridorHanded = true;
            return;
        }
    }

    // Otherwise the point the follower walks to next, on the mesh, or as a direction where it lies off it.
    const FVector Next = Path->PathPoints[size_t(std::clamp(Follower.GetNextPathIndex(), 0, int32(Path->PathPoints.size()) - 1))].Location;
    float Point[3];
    QS::ToRecast(Next, Point);
    dtPolyRef Ref = 0;
    float Nearest[3];
    // The search covers only the box of the crowd's half extents round the point, so Ref stays 0
    // when the path point lies farther from the mesh than that.
    Detour->Query->findNearestPoly(Point, Crowd.getQueryHalfExtents(), Crowd.getFilter(0), &Ref, Nearest);
    if (Ref != 0)
    {
        Crowd.requestMoveTarget(Index, Ref, Nearest);
        return;
    }
    // The direction on the ground plane at full speed: with a MaxSpeed of 500 and the point 30 and
    // 40 cm away along the two axes, the velocity is 300 and 400.
    const FVector Toward = (Next - QS::FromRecast(Agent->npos)).GetSafeNormal2D() * double(Slot.MaxSpeed);
    float Velocity[3];
    QS::ToRecast(Toward, Velocity);
    Crowd.requestMoveVelocity(Index, Velocity);
}

// --- the step ---------------------------------------------------------------------------------------------------

void UCrowdManager::Tick(float DeltaTime)
{
    // An empty crowd returns before EnsureCrowd is asked, so no mesh is set up for nobody. A
    // DeltaTime of 0 has to stop here too, as the steps are divided by it at the end.
    if (!Detour || !Detour->Crowd || DeltaTime <= 0.0f || GetNumAgents() == 0 || !EnsureCrowd())
    {
        return;
    }
    const ARecastNavMesh::FReadScope Held(*Detour->NavMesh.Get());
    dtCrowd& Crowd = *Detour->Crowd;
    const dtQueryFilter* Filter = Crowd.getFilter(0);
    const int32 Count = int32(Slots.size());

    // 1 and 2: the pawns' places and velocities, and the paths to walk.
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FAgentSlot& Slot = Slots[size_t(Index)];
        if (!Slot.bInCrowd)
        {
            continue;
        }
        UCrowdFollowingComponent* Follower = Slot.Follower.Get();
        UPawnMovementComponent* Movement = Follower ? MovementOf(*Follower) : nullptr;
        // A move that ended without telling the crowd (finished at once in place of a running one) leaves it too.
        if (!Follower || !Movement || Follower->CrowdAgentIndex != Index || Follower->GetStatus() == EPathFollowingStatus::Idle)
        {
            ClearSlot(Index);
            continue;
        }
        if (ReadAgentParameters(*Follower, Slot))
        {
            dtCrowdAgentParams Params;
            MakeDetourParameters(Slot, Params);
            Crowd.updateAgentParameters(Index, &Params);
            // What was handed may belong to the other kind of agent.
            Slot.bHanded = false;
        }
        dtCrowdAgent* Agent = Crowd.getEditableAgent(Index);
        float Place[3];
        QS::ToRecast(Movement->GetActorFeetLocation(), Place);
        // movePosition slides the agent along the mesh towards the pawn's feet and stops at its
        // edges. If the pawn is 150 cm beyond a wall, the agent stays at the wall and counts as
        // lost, since 150 is more than 100; at 60 cm it would be kept. A height difference is not
        // looked at.
        const bool bFollowed = Agent->state == DT_CROWDAGENT_STATE_WALKING && Agent->corridor.movePosition(Place, Detour->Query, Filter) &&
                               FVector::DistSquared2D(QS::FromRecast(Agent->corridor.getPos()), QS::FromRecast(Place)) <= LostAgentDistance * LostAgentDistance;
        if (!bFollowed)
        {
            dtPolyRef Ref = 0;
            float Nearest[3];
            Detour->Query->findNearestPoly(Place, Crowd.getQueryHalfExtents(), Filter, &Ref, Nearest);
            Agent->state = Ref != 0 ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
            if (Ref != 0)
            {
                // Leaves a corridor of one polygon and drops the walls remembered from the old
                // place, so the path has to be handed again.
                Agent->corridor.reset(Ref, Nearest);
                Agent->boundary.reset();
            }
            Slot.bHanded = false;
        }
        dtVcopy(Agent->npos, Agent->corridor.getPos());
        // The pawn's real velocity replaces the one Detour kept, so steering starts from what
        // collisions and the movement made of the last step. Its vertical part is dropped, as the
        // crowd steers on the ground plane.
        FVector Velocity = Movement->Velocity;
        Velocity.Z = 0.0;
        QS::ToRecast(Velocity, Agent->vel);
        dtVcopy(Detour->PlaceBeforeStep[size_t(Index)].data(), Agent->npos);
        if (Agent->state != DT_CROWDAGENT_STATE_WALKING)
        {
            continue;
        }
        if (Slot.State == ECrowdSimulationState::ObstacleOnly)
        {
            // It walks on its own: the others are told where.
            Crowd.requestMoveVelocity(Index, Agent->vel);
            continue;
        }
        // A follower waiting for its path stands.
        const bool bMoving = Follower->GetStatus() == EPathFollowingStatus::Moving;
        // A moving agent needs its path when nothing is handed, when the revision differs, or when
        // in point mode the segment has moved on; in corridor mode segments do not matter. For a
        // waiting one the target state is tested too, because an agent that was ObstacleOnly still
        // has a velocity target although bHanded is false.
        const bool bStale = bMoving ? !Slot.bHanded || Slot.HandedRevision != Follower->GetPathRevision() ||
                                          (!Slot.bCorridorHanded && Slot.HandedSegment != Follower->GetNextPathIndex())
                                    : Slot.bHanded || Agent->targetState != DT_CROWDAGENT_TARGET_NONE;
        if (bStale)
        {
            HandPath(Index);
        }
    }

    // 3: Detour's step.
    Crowd.update(DeltaTime, nullptr);

    // 4: the steps of the agents the crowd steers, to their pawns.
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FAgentSlot& Slot = Slots[size_t(Index)];
        UCrowdFollowingComponent* Follower = Slot.Follower.Get();
        // Asked again per agent, because ApplyCrowdVelocity runs a hook and calls the movement,
        // and either may end another follower's move during this loop.
        if (!Follower || Slot.State != ECrowdSimulationState::Enabled || !Follower->IsCrowdSimulationActive())
        {
            continue;
        }
        const dtCrowdAgent* Agent = Crowd.getAgent(Index);
        if (Agent->state != DT_CROWDAGENT_STATE_WALKING)
        {
            continue;
        }
        // The displacement is used and not Detour's own velocity, so pushes between overlapping
        // agents and the stop at the mesh's edge are included. A step of 5 cm in 0.02 s gives 250
        // cm/s.
        FVector Step = QS::FromRecast(Agent->npos) - QS::FromRecast(Detour->PlaceBeforeStep[size_t(Index)].data());
        Step.Z = 0.0;
        Follower->ApplyCrowdVelocity(Step * (1.0 / double(DeltaTime)));
    }
}

// --- what it holds ----------------------------------------------------------------------------------------------

int32 UCrowdManager::GetNumAgents() const
{
    // Counts a slot whose follower is gone until Tick clears it, while GetAgents leaves it out, so
    // the two can differ for a moment.
    return int32(std::count_if(Slots.begin(), Slots.end(), [](const FAgentSlot& Slot) { return Slot.bInCrowd; }));
}

void UCrowdManager::GetAgents(std::vector<FCrowdAgentInfo>& OutAgents) const
{
    OutAgents.clear();
    for (int32 Index = 0; Index < int32(Slots.size()); ++Index)
    {
        const FAgentSlot& Slot = Slots[size_t(Index)];
        const UCrowdFollowingComponent* Follower = Slot.Follower.Get();
        if (!Slot.bInCrowd || !Follower)
        {
            continue;
        }
        FCrowdAgentInfo Info;
        Info.FollowerName = Follower->GetPathName();
        Info.State = Slot.State;
        if (Detour && Detour->Crowd && Detour->MeshSerial != 0)
        {
            const dtCrowdAgent* Agent = Detour->Crowd->getAgent(Index);
            Info.Location = QS::FromRecast(Agent->npos);
            Info.Velocity = QS::FromRecast(Agent->vel);
        }
        OutAgents.push_back(std::move(Info));
    }
}
