#pragma once
// The base of an AI controller's logic (a behaviour tree, or a game's own brain): started, stopped, restarted,
// paused and resumed with a reason that log lines carry. A stopped brain is neither running nor paused; pausing
// and resuming keep it running.
#include "Framework/ActorComponent.h"

#include <string>

class AAIController;
class UBlackboardComponent;

class UBrainComponent : public UActorComponent
{
    QS_CLASS(UBrainComponent, UActorComponent)
public:
    virtual void StartLogic();
    virtual void StopLogic(const std::string& Reason);
    // Stops and starts again.
    virtual void RestartLogic();
    // Both refused with a log line when the logic does not run, or is (not) paused already.
    virtual void PauseLogic(const std::string& Reason);
    virtual void ResumeLogic(const std::string& Reason);
    bool IsRunning() const { return bRunning; }
    bool IsPaused() const { return bPaused; }

    // The controller that owns this component; null when its owner is not an AI controller.
    AAIController* GetAIOwner() const;
    // The AI owner's blackboard; null without owner or blackboard.
    UBlackboardComponent* GetBlackboardComponent() const;

private:
    bool bRunning = false;
    bool bPaused = false;
};
