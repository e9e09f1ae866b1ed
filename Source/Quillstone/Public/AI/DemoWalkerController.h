#pragma once
// Demo content: the controller of the demo map's walker (ADemoWalker). At BeginPlay it sends its pawn to the
// walker's goal through the asynchronous move task (the path is found on a worker, the move starts when the answer
// comes), and keeps what the request answered, the points of the path it took and how the move finished, for the
// run's report.
#include "AI/QuillstoneAIControllerBase.h"
#include "Object/WeakObjectPtr.h"

class UVantrelAITask_AsyncMoveTo;

class ADemoWalkerController : public AQuillstoneAIControllerBase
{
    QS_CLASS(ADemoWalkerController, AQuillstoneAIControllerBase)
public:
    ADemoWalkerController();

    void BeginPlay() override;
    // Notes the move once the answer started it.
    void Tick(float DeltaSeconds) override;

    // The walk's request: RequestSuccessful once the path's answer started the move, Failed when the task ended
    // without one (AlreadyAtGoal when it ended at the goal); and the points of the path it follows (0 without one).
    FPathFollowingRequestResult WalkRequest;
    int32 WalkPathPoints = 0;
    // Set once the walk finished, with how.
    bool bWalkFinished = false;
    EPathFollowingResult WalkResult = EPathFollowingResult::Invalid;

private:
    void OnWalkFinished(EPathFollowingResult Result);

    TWeakObjectPtr<UVantrelAITask_AsyncMoveTo> WalkTask;
};
