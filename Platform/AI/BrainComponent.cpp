/*
 * Keeps the running and paused state of an AI's logic and finds the controller and blackboard it
 * works with. Starting and stopping both clear a pause, while pausing and resuming are accepted
 * only from the state they leave, so a paused brain is always a running one too.
 */
#include "AI/BrainComponent.h"
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogBrain);
QS_DEFINE_LOG_CATEGORY(LogBrain, Log);

QS_IMPLEMENT_CLASS(UBrainComponent, "AIModule")

void UBrainComponent::StartLogic()
{
    bRunning = true;
    bPaused = false;
}

void UBrainComponent::StopLogic(const std::string& Reason)
{
    // Stopping an idle brain is allowed and merely goes unlogged.
    if (bRunning)
    {
        QS_LOG(LogBrain, Verbose, "UBrainComponent::StopLogic: %s stops (%s)", GetPathName().c_str(), Reason.c_str());
    }
    bRunning = false;
    bPaused = false;
}

void UBrainComponent::RestartLogic()
{
    // Both calls are virtual, so a derived brain's own stop and start run here.
    StopLogic("Restart");
    StartLogic();
}

void UBrainComponent::PauseLogic(const std::string& Reason)
{
    if (!bRunning || bPaused)
    {
        QS_LOG(LogBrain, Warning, "UBrainComponent::PauseLogic: %s is %s (%s)", GetPathName().c_str(), bRunning ? "paused already" : "not running",
               Reason.c_str());
        return;
    }
    bPaused = true;
}

void UBrainComponent::ResumeLogic(const std::string& Reason)
{
    if (!bRunning || !bPaused)
    {
        QS_LOG(LogBrain, Warning, "UBrainComponent::ResumeLogic: %s is %s (%s)", GetPathName().c_str(), bRunning ? "not paused" : "not running",
               Reason.c_str());
        return;
    }
    bPaused = false;
}

AAIController* UBrainComponent::GetAIOwner() const { return Cast<AAIController>(GetOwner()); }

UBlackboardComponent* UBrainComponent::GetBlackboardComponent() const
{
    // Looked up on each call, so nothing cached can go stale when the owner's blackboard changes.
    const AAIController* Owner = GetAIOwner();
    return Owner ? Owner->GetBlackboardComponent() : nullptr;
}
