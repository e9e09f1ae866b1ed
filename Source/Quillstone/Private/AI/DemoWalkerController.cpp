/*
 * Starts one asynchronous walk to the pawn's goal when play begins and records how it went. Tick
 * waits for the task's move id and then stores it with the path's point count; OnWalkFinished
 * stores the outcome.
 */
#include "AI/DemoWalkerController.h"

#include "AI/PathFollowingComponent.h"
#include "Characters/DemoWalker.h"
#include "Navigation/NavigationPath.h"
#include "Object/ClassRegistration.h"
#include "VantrelAITask_AsyncMoveTo.h"

QS_IMPLEMENT_CLASS(ADemoWalkerController, "Quillstone")

ADemoWalkerController::ADemoWalkerController() { PrimaryActorTick.bCanEverTick = true; }

void ADemoWalkerController::BeginPlay()
{
    AQuillstoneAIControllerBase::BeginPlay();
    const auto* Walker = Cast<ADemoWalker>(GetPawn());
    // The pawn must be possessed by now: nothing here tries again later.
    if (!Walker)
    {
        return;
    }
    auto* Task = UAITask::NewAITask<UVantrelAITask_AsyncMoveTo>(*this);
    Task->SetUp(*this, FAIMoveRequest(Walker->WalkGoal));
    // Bound before ReadyForActivation, so a walk that ends during activation is still reported.
    Task->OnMoveFinished.AddWeakLambda(this, [this](EPathFollowingResult Result, AAIController*) { OnWalkFinished(Result); });
    WalkTask = Task;
    Task->ReadyForActivation();
}

void ADemoWalkerController::Tick(float DeltaSeconds)
{
    AQuillstoneAIControllerBase::Tick(DeltaSeconds);
    const UVantrelAITask_AsyncMoveTo* Task = WalkTask.Get();
    // Once an id is stored this returns early, so the request is recorded a single time.
    if (!Task || WalkRequest.MoveId.IsValid() || !Task->GetMoveRequestID().IsValid())
    {
        return;
    }
    WalkRequest.Code = EPathFollowingRequestResult::RequestSuccessful;
    WalkRequest.MoveId = Task->GetMoveRequestID();
    const UPathFollowingComponent* Following = GetPathFollowingComponent();
    const std::shared_ptr<FNavigationPath> Path = Following ? Following->GetPath() : nullptr;
    WalkPathPoints = Path ? int32(Path->PathPoints.size()) : 0;
}

void ADemoWalkerController::OnWalkFinished(EPathFollowingResult Result)
{
    bWalkFinished = true;
    WalkResult = Result;
    // No id was seen by Tick, so the request code is derived from the result: Success becomes
    // AlreadyAtGoal, anything else Failed.
    if (!WalkRequest.MoveId.IsValid())
    {
        WalkRequest.Code = Result == EPathFollowingResult::Success ? EPathFollowingRequestResult::AlreadyAtGoal : EPathFollowingRequestResult::Failed;
    }
}
