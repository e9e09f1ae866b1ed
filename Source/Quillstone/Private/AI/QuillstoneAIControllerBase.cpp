#include "AI/QuillstoneAIControllerBase.h"
#include "Doors/Door.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuillstoneAIControllerBase, "Quillstone", [](auto& C) {
    C.template Interface<IOstraRoadsAgentInterface>();
    QS_PROPERTY(C, EscapeTargetActorBBKey);
    QS_PROPERTY(C, EscapeWaypointTagBBKey);
    QS_PROPERTY(C, EscapeReactionDistanceBBKey);
    QS_PROPERTY(C, EscapeWaypointLocationBBKey);
    QS_PROPERTY(C, LastEscapeWaypointLocationBBKey);
})

namespace
{
IOstraRoadsAgentInterface* PawnRoadsAgent(const AController& Controller) { return Cast<IOstraRoadsAgentInterface>(Controller.GetPawn()); }
} // namespace

void AQuillstoneAIControllerBase::OnStartedFollowing(bool bResumed)
{
    if (IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this))
    {
        Agent->OnStartedFollowing(bResumed);
    }
}

void AQuillstoneAIControllerBase::OnFinishedFollowing(uint8 Reason)
{
    if (IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this))
    {
        Agent->OnFinishedFollowing(Reason);
    }
}

void AQuillstoneAIControllerBase::SetFaceControlRotation()
{
    if (IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this))
    {
        Agent->SetFaceControlRotation();
    }
}

void AQuillstoneAIControllerBase::ClearFaceControlRotation()
{
    if (IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this))
    {
        Agent->ClearFaceControlRotation();
    }
}

uint16 AQuillstoneAIControllerBase::GetOverlappingPawnCount() const
{
    const IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this);
    return Agent ? Agent->GetOverlappingPawnCount() : 0;
}

void AQuillstoneAIControllerBase::SetUseRoadsMode(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel)
{
    if (IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this))
    {
        Agent->SetUseRoadsMode(Mode, Channel);
    }
}

bool AQuillstoneAIControllerBase::CanFollowRoads() const
{
    const IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this);
    return Agent && Agent->CanFollowRoads();
}

bool AQuillstoneAIControllerBase::IsHybridAllowed() const
{
    const IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this);
    return Agent && Agent->IsHybridAllowed();
}

EOstraRoadsUseMode AQuillstoneAIControllerBase::GetUseRoadsMode() const
{
    const IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this);
    return Agent ? Agent->GetUseRoadsMode() : EOstraRoadsUseMode::Disable;
}

bool AQuillstoneAIControllerBase::CanUseRoads() const
{
    const IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this);
    return Agent && Agent->CanUseRoads();
}

bool AQuillstoneAIControllerBase::CanUseRoadFollower() const
{
    const IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this);
    return Agent && Agent->CanUseRoadFollower();
}

bool AQuillstoneAIControllerBase::IsBypassing() const
{
    const IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this);
    return Agent && Agent->IsBypassing();
}

void AQuillstoneAIControllerBase::SetIsBypassing(bool bBypassing)
{
    if (IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this))
    {
        Agent->SetIsBypassing(bBypassing);
    }
}

bool AQuillstoneAIControllerBase::WantsNavMeshResultAsRoadPath() const
{
    const IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this);
    return Agent && Agent->WantsNavMeshResultAsRoadPath();
}

void AQuillstoneAIControllerBase::RequestLeaveDoorArea(const ADoor& Door)
{
    if (bLeavingDoorArea || !Door.ObstacleEscapePoint)
    {
        return;
    }
    bLeavingDoorArea = true;
    StopMovement();
    const FPathFollowingRequestResult Move = MoveToLocation(Door.ObstacleEscapePoint->GetComponentLocation(), DoorEscapeAcceptanceRadius);
    if (Move.Code == EPathFollowingRequestResult::Failed)
    {
        bLeavingDoorArea = false;
        return;
    }
    DoorEscapeMove = Move.MoveId;
}

void AQuillstoneAIControllerBase::OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result)
{
    if (bLeavingDoorArea && RequestID == DoorEscapeMove)
    {
        bLeavingDoorArea = false;
        DoorEscapeMove = FAIRequestID();
    }
    AAIController::OnMoveCompleted(RequestID, Result);
}
