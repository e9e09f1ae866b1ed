/*
 * Runs one NPC behaviour at a time and reports its end to whoever started it. StartBehavior
 * records the run and asks the behaviour to start; FinishBehavior clears the record and calls the
 * stored delegate once. Random walking on roads starts by handing its tree to the pawn's AI
 * controller.
 */
#include "AI/AIController.h"
#include "AI/Behavior/QuillstoneNPCBehavior_RandomWalkingOnRoads.h"
#include "AI/Behavior/VantrelNPCBehavior.h"
#include "AI/Behavior/VantrelNPCBehaviorComponent.h"
#include "AI/BehaviorTree.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

#include <utility>

QS_IMPLEMENT_CLASS(UVantrelNPCBehavior, "Quillstone")
QS_IMPLEMENT_CLASS(UVantrelNPCBehaviorComponent, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstoneNPCBehavior_RandomWalkingOnRoads, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, BehaviorTree);
    QS_PROPERTY(C, ZoneTag);
})

bool UVantrelNPCBehaviorComponent::StartBehavior(UVantrelNPCBehavior* Behavior, UObject* Context, APawn* Pawn, int32 Index, FOnNPCBehaviorFinished OnFinished)
{
    // The earlier run is ended as failed and its handler called, even if the new start is then
    // refused.
    FinishBehavior(false);
    APawn* Runner = Pawn ? Pawn : Cast<APawn>(GetOwner());
    if (!Behavior || !Runner)
    {
        return false;
    }
    CurrentBehavior = Behavior;
    BehaviorContext = Context;
    BehaviorPawn = Runner;
    BehaviorIndex = Index;
    OnBehaviorFinished = std::move(OnFinished);
    // The run is recorded before this call because the behaviour reads the pawn from the component
    // and writes its ZoneTag there.
    if (!Behavior->OnBehaviorStarted(*this))
    {
        // Refused: nothing runs, and nobody waits for an end.
        OnBehaviorFinished.Unbind();
        ClearRun();
        return false;
    }
    return true;
}

// Leaves OnBehaviorFinished alone, so callers must unbind or take it themselves.
void UVantrelNPCBehaviorComponent::ClearRun()
{
    CurrentBehavior.Reset();
    BehaviorContext.Reset();
    BehaviorPawn.Reset();
    BehaviorIndex = -1;
    ZoneTag = FGameplayTag();
}

void UVantrelNPCBehaviorComponent::FinishBehavior(bool bSucceeded)
{
    if (!CurrentBehavior.IsValid() && !OnBehaviorFinished.IsBound())
    {
        return;
    }
    // Has to come before the handler runs, or it would wipe a run which that handler starts.
    ClearRun();
    // Taken out first: the handler may start the next behaviour.
    FOnNPCBehaviorFinished Finished = std::move(OnBehaviorFinished);
    OnBehaviorFinished.Unbind();
    if (Finished.IsBound())
    {
        Finished.Execute(this, bSucceeded);
    }
}

bool UQuillstoneNPCBehavior_RandomWalkingOnRoads::OnBehaviorStarted(UVantrelNPCBehaviorComponent& Component)
{
    APawn* Pawn = Component.GetBehaviorPawn();
    auto* Controller = Pawn ? Cast<AAIController>(Pawn->GetController()) : nullptr;
    if (!BehaviorTree || !Controller)
    {
        return false;
    }
    Component.ZoneTag = ZoneTag;
    return Controller->RunBehaviorTree(BehaviorTree);
}
