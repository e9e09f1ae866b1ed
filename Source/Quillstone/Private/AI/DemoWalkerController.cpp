#include "AI/DemoWalkerController.h"

#include "AI/PathFollowingComponent.h"
#include "Characters/DemoWalker.h"
#include "Navigation/NavigationPath.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADemoWalkerController, "Quillstone")

void ADemoWalkerController::BeginPlay()
{
    AAIController::BeginPlay();
    const auto* Walker = Cast<ADemoWalker>(GetPawn());
    if (!Walker)
    {
        return;
    }
    WalkRequest = MoveToLocation(Walker->WalkGoal);
    const std::shared_ptr<FNavigationPath> Path = PathFollowingComponent ? PathFollowingComponent->GetPath() : nullptr;
    WalkPathPoints = Path ? int32(Path->PathPoints.size()) : 0;
}

void ADemoWalkerController::OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result)
{
    if (RequestID == WalkRequest.MoveId)
    {
        bWalkFinished = true;
        WalkResult = Result.Code;
    }
    AAIController::OnMoveCompleted(RequestID, Result);
}
