/*
 * Keeps a path-following pawn registered as an agent of the world's crowd while its move lasts,
 * and feeds the crowd's velocities to its movement. Starting a move joins the crowd, finishing or
 * cleaning up leaves it, and the segment step tries to join again while the pawn is outside. When
 * the crowd steers, the segment step only updates the focus and the velocity arrives separately
 * through ApplyCrowdVelocity; otherwise the base walks the segment.
 */
#include "AI/CrowdFollowingComponent.h"
#include "AI/CrowdManager.h"
#include "Framework/PawnMovementComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCrowdFollowingComponent, "AIModule", [](auto& C) {
    QS_PROPERTY(C, CollisionQueryRange);
    QS_PROPERTY(C, SeparationWeight);
    QS_PROPERTY(C, bEnableObstacleAvoidance);
})

FAIRequestID UCrowdFollowingComponent::RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath)
{
    const FAIRequestID Id = UPathFollowingComponent::RequestMove(RequestData, std::move(InPath));
    if (Id.IsValid())
    {
        ++PathRevision;
    }
    // The status is read after the base has taken the request, because a request can end at once
    // and leave the follower Idle; an agent kept from the move before is then given up.
    if (GetStatus() == EPathFollowingStatus::Idle)
    {
        LeaveCrowd();
    }
    else if (SimulationState != ECrowdSimulationState::Disabled)
    {
        JoinCrowd(false);
    }
    return Id;
}

void UCrowdFollowingComponent::OnPathFinished(const FPathFollowingResult& Result)
{
    // A move replaced by the next one keeps its agent (and its velocity) for that one.
    if (!Result.HasFlag(FPathFollowingResultFlags::NewRequest))
    {
        LeaveCrowd();
    }
    UPathFollowingComponent::OnPathFinished(Result);
}

void UCrowdFollowingComponent::OnPathUpdated()
{
    ++PathRevision;
    UPathFollowingComponent::OnPathUpdated();
}

void UCrowdFollowingComponent::Cleanup()
{
    UPathFollowingComponent::Cleanup();
    LeaveCrowd();
}

void UCrowdFollowingComponent::SetCrowdSimulationState(ECrowdSimulationState NewState)
{
    if (NewState == SimulationState)
    {
        return;
    }
    SimulationState = NewState;
    if (NewState == ECrowdSimulationState::Disabled)
    {
        LeaveCrowd();
    }
    else if (GetStatus() != EPathFollowingStatus::Idle)
    {
        // For a change between Enabled and ObstacleOnly the pawn is usually an agent already, so
        // this returns at once; the crowd's next tick reads the new state and swaps the agent's
        // parameters.
        JoinCrowd(false);
    }
}

bool UCrowdFollowingComponent::IsCrowdSimulationActive() const
{
    return SimulationState == ECrowdSimulationState::Enabled && GetStatus() == EPathFollowingStatus::Moving && IsInCrowd() && Crowd.IsValid();
}

bool UCrowdFollowingComponent::JoinCrowd(bool bQuiet)
{
    if (IsInCrowd())
    {
        return true;
    }
    UCrowdManager* Manager = UCrowdManager::GetCurrent(this);
    return Manager && Manager->RegisterAgent(*this, bQuiet);
}

void UCrowdFollowingComponent::LeaveCrowd()
{
    if (UCrowdManager* Manager = Crowd.Get())
    {
        Manager->UnregisterAgent(*this);
    }
    // Cleared here as well, since the crowd may be gone already and would not reset the index.
    CrowdAgentIndex = INDEX_NONE;
}

void UCrowdFollowingComponent::FollowPathSegment(float DeltaTime)
{
    // A move the crowd could not take yet (no mesh then, every slot taken) asks again.
    if (!IsInCrowd() && SimulationState != ECrowdSimulationState::Disabled)
    {
        JoinCrowd(true);
    }
    if (!IsCrowdSimulationActive())
    {
        UPathFollowingComponent::FollowPathSegment(DeltaTime);
        return;
    }
    // The crowd hands the velocity after its step; the focus still looks ahead along the path.
    UpdateMoveFocus();
}

void UCrowdFollowingComponent::ApplyCrowdVelocity(const FVector& Velocity)
{
    UPawnMovementComponent* Movement = GetMovementComponent();
    if (!Movement)
    {
        return;
    }
    FVector Move = Velocity;
    // The hook gets a local copy, and that copy is what the movement is asked to walk.
    PostProcessMove.ExecuteIfBound(this, Move);
    Movement->RequestDirectMove(Move, false);
}
