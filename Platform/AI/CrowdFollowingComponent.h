#pragma once
// A path following that walks its pawn through the world's crowd: while it moves, its pawn is an agent of the
// crowd (UCrowdManager), which each frame takes the path handed to it, lets Detour's crowd choose a velocity that
// keeps clear of the other agents, and hands that velocity to the pawn's movement. Everything else (requests, goal
// tests, segments, re-paths, block detection, how moves finish) is its base's.
//
//   Enabled       the crowd steers the pawn along the path, avoiding the others;
//   ObstacleOnly  the pawn follows its path plainly and the crowd's agents steer round it;
//   Disabled      plain path following, no agent in the crowd.
//
// Where the crowd cannot take the pawn (no navigation mesh, every agent slot taken), the move goes on as plain path
// following and the follower asks the crowd again on later ticks.
//
// Game thread only.
#include "AI/PathFollowingComponent.h"
#include "Object/WeakObjectPtr.h"

class UCrowdManager;

QS_ENUM(ECrowdSimulationState, uint8, Enabled, ObstacleOnly, Disabled)

class UCrowdFollowingComponent : public UPathFollowingComponent
{
    QS_CLASS(UCrowdFollowingComponent, UPathFollowingComponent)
public:
    // --- settings ---
    // Other agents within this distance (cm) of the pawn are looked at by its avoidance.
    float CollisionQueryRange = 400.0f;
    // How strongly the pawn keeps away from agents that come within reach of it (0: not at all).
    float SeparationWeight = 2.0f;
    // Whether the crowd turns the pawn aside from agents that would meet it.
    bool bEnableObstacleAvoidance = true;

    // A move that starts or goes on in the crowd (unless Disabled) makes its pawn an agent; see the base.
    FAIRequestID RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath) override;
    void Cleanup() override;

    // Also while moving: Disabled takes the pawn out of the crowd at once and the move goes on plainly; Enabled and
    // ObstacleOnly put a moving pawn into it.
    void SetCrowdSimulationState(ECrowdSimulationState NewState);
    ECrowdSimulationState GetCrowdSimulationState() const { return SimulationState; }
    // Whether the crowd steers the pawn now: Enabled, moving, and an agent of the crowd.
    bool IsCrowdSimulationActive() const;
    // Whether the pawn is an agent of the crowd now.
    bool IsInCrowd() const { return CrowdAgentIndex != INDEX_NONE; }

    // Bumped whenever the path followed is another (a new move, a path found again): the crowd hands a path anew.
    uint32 GetPathRevision() const { return PathRevision; }

protected:
    void FollowPathSegment(float DeltaTime) override;
    void OnPathFinished(const FPathFollowingResult& Result) override;
    void OnPathUpdated() override;

private:
    friend class UCrowdManager;

    // Into the crowd (quietly: no log line when it cannot take the pawn); true when the pawn is an agent.
    bool JoinCrowd(bool bQuiet);
    void LeaveCrowd();
    // The crowd's velocity for this frame, handed to the pawn's movement as a direct move.
    void ApplyCrowdVelocity(const FVector& Velocity);

    ECrowdSimulationState SimulationState = ECrowdSimulationState::Enabled;
    // The crowd's slot of the pawn's agent, set by the crowd; INDEX_NONE outside it.
    int32 CrowdAgentIndex = INDEX_NONE;
    TWeakObjectPtr<UCrowdManager> Crowd;
    uint32 PathRevision = 0;
};
