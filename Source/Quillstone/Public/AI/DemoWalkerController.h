#pragma once
// Demo content: the controller of the demo map's walker (ADemoWalker). At BeginPlay it sends its pawn to the
// walker's goal with MoveToLocation, and keeps what the request answered and how the move finished, for the run's
// report.
#include "AI/AIController.h"

class ADemoWalkerController : public AAIController
{
    QS_CLASS(ADemoWalkerController, AAIController)
public:
    void BeginPlay() override;
    void OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result) override;

    // The walk's request: its code, and the points of the path it follows (0 without one).
    FPathFollowingRequestResult WalkRequest;
    int32 WalkPathPoints = 0;
    // Set once the walk finished, with how.
    bool bWalkFinished = false;
    EPathFollowingResult WalkResult = EPathFollowingResult::Invalid;
};
