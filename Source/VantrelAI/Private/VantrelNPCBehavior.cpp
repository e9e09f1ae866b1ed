/*
 * Runs at most one NPC behaviour per component and implements the kind that plays a behaviour
 * tree. A request aborts the running behaviour, stores its own context and starts the new one; the
 * Done event finishes it. An instanced behaviour goes through Initialize, Start, Finish or Abort,
 * and Deinitialize, in that order. The behaviour-tree kind works by placing its tree in the
 * controller's brain and itself on the blackboard.
 */
#include "VantrelNPCBehavior.h"

#include "AI/AIController.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelAITags.h"
#include "VantrelNPCBehaviorComponent.h"
#include "VantrelNPCBehavior_BehaviorTree.h"

#include <utility>

QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelNPCBehavior, "VantrelAI")
QS_IMPLEMENT_CLASS(UVantrelNPCBehavior_BehaviorTree, "VantrelAI", [](auto& C) { QS_PROPERTY(C, BehaviorTree); })
QS_IMPLEMENT_CLASS(UVantrelNPCBehaviorComponent, "VantrelAI", [](auto& C) { QS_PROPERTY(C, CurrentBehavior); })

const FName UVantrelNPCBehavior_BehaviorTree::BehaviorObjectKey("NPCBehaviorObject");

// --- the component -----------------------------------------------------------------------------------------------

void UVantrelNPCBehaviorComponent::RequestBehavior(FVantrelNPCBehaviorRequest Request)
{
    // The replaced behaviour ends with the context it ran with: the new request's may name no controller, which
    // would leave the old behaviour's tree injected.
    if (UVantrelNPCBehavior* Running = CurrentBehavior.Get(); Running && bBehaviorRunning)
    {
        Running->Abort(BehaviorContext);
        EndCurrent();
    }
    // Moves only Source and AIController out of the request, so the fields read below are still
    // intact.
    BehaviorContext = FVantrelNPCBehaviorContext{std::move(Request.Source), std::move(Request.AIController)};
    PendingBehavior = Request.Behavior;
    PendingPriority = Request.Priority;
    OnBehaviorStarted = std::move(Request.OnStarted);
    // Back to idle before starting: a request without a behaviour thus just stops the current one,
    // leaving priority -1.
    CurrentPriority = -1;
    bBehaviorRunning = false;
    CurrentBehavior.Reset();
    StartBehavior();
}

void UVantrelNPCBehaviorComponent::StartBehavior()
{
    UVantrelNPCBehavior* Pending = PendingBehavior.Get();
    if (!Pending)
    {
        return;
    }
    UVantrelNPCBehavior* Started = Pending;
    // An instanced behaviour runs as a copy owned by this component, so its state is not shared
    // with other users of the same object. Others run directly and get neither Initialize nor
    // Deinitialize.
    if (Pending->IsInstanced())
    {
        Started = DuplicateObject(Pending, this);
        if (!Started)
        {
            return;
        }
        Started->Initialize(BehaviorContext);
    }
    CurrentBehavior = Started;
    if (OnBehaviorStarted)
    {
        // The listener hears of the behaviour before its Start runs.
        OnBehaviorStarted(Started);
    }
    // Set before Start, so that a new request made from inside Start finds a running behaviour to
    // abort.
    bBehaviorRunning = true;
    CurrentPriority = PendingPriority;
    Started->Start(BehaviorContext);
}

void UVantrelNPCBehaviorComponent::OnBehaviorEvent(const FGameplayTag& EventTag)
{
    UVantrelNPCBehavior* Behavior = CurrentBehavior.Get();
    if (!Behavior)
    {
        return;
    }
    // The behaviour hears every event, Done included, before Done ends it.
    Behavior->OnEvent(EventTag, GetOwner());
    // The behaviour may have been replaced while it heard the event.
    if (EventTag != TAG_AI_NPCBehavior_Event_Done.GetTag() || CurrentBehavior.Get() != Behavior)
    {
        return;
    }
    Behavior->Finish(BehaviorContext);
    EndCurrent();
}

// Expects the caller to have called Finish or Abort already. BehaviorContext is kept, since
// Deinitialize still needs it.
void UVantrelNPCBehaviorComponent::EndCurrent()
{
    UVantrelNPCBehavior* Behavior = CurrentBehavior.Get();
    if (Behavior && Behavior->IsInstanced())
    {
        Behavior->Deinitialize(BehaviorContext);
        // The copy lives from its start to this end: nothing else holds it.
        if (Behavior->GetOuter() == this)
        {
            Behavior->MarkAsGarbage();
        }
    }
    CurrentPriority = -1;
    bBehaviorRunning = false;
    CurrentBehavior.Reset();
}

// --- the behaviour-tree behaviour --------------------------------------------------------------------------------

void UVantrelNPCBehavior_BehaviorTree::Start(const FVantrelNPCBehaviorContext& Context) { Inject(Context, BehaviorTree, this); }

void UVantrelNPCBehavior_BehaviorTree::Finish(const FVantrelNPCBehaviorContext& Context) { Inject(Context, nullptr, nullptr); }

void UVantrelNPCBehavior_BehaviorTree::Abort(const FVantrelNPCBehaviorContext& Context) { Inject(Context, nullptr, nullptr); }

// Start passes a tree and the behaviour, while Finish and Abort pass null for both to undo that.
// Without a live controller nothing happens; a brain of another kind skips the subtree, but the
// blackboard value is still written.
void UVantrelNPCBehavior_BehaviorTree::Inject(const FVantrelNPCBehaviorContext& Context, UBehaviorTree* Tree, UObject* BehaviorObject) const
{
    AAIController* Controller = Context.AIController.Get();
    if (!Controller)
    {
        return;
    }
    if (auto* Brain = Cast<UBehaviorTreeComponent>(Controller->GetBrainComponent()))
    {
        Brain->SetDynamicSubtree(TAG_AI_Behavior_NPCBehavior, Tree);
    }
    if (UBlackboardComponent* Blackboard = Controller->GetBlackboardComponent())
    {
        Blackboard->SetValueAsObject(BehaviorObjectKey, BehaviorObject);
    }
}
