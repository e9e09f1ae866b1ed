// The nodes that watch registered actors, notify them, and call functions on the graph's owner.
#include "Core/StringUtils.h"
#include "FlowAsset.h"
#include "FlowComponent.h"
#include "FlowSubsystem.h"
#include "Framework/Actor.h"
#include "Nodes/FlowNode_CallOwnerFunction.h"
#include "Nodes/FlowNode_NotifyActor.h"
#include "Nodes/FlowNode_OnActorRegistered.h"
#include "Nodes/FlowNode_OnActorUnregistered.h"
#include "Nodes/FlowNode_OnNotifyFromActor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_ABSTRACT_CLASS(UFlowNode_ComponentObserver, "Flow", [](auto& C) {
    QS_PROPERTY(C, IdentityTags);
    QS_PROPERTY(C, IdentityMatchType);
    QS_PROPERTY(C, SuccessLimit);
    // Progress towards the limit is saved; the watched actors are not registered here, so OnLoad
    // finds them again by scanning.
    QS_PROPERTY(C, SuccessCount, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_CLASS(UFlowNode_OnActorRegistered, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_OnActorUnregistered, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_OnNotifyFromActor, "Flow", [](auto& C) {
    QS_PROPERTY(C, NotifyTags);
    QS_PROPERTY(C, bRetroactive);
})
QS_IMPLEMENT_CLASS(UFlowNode_NotifyActor, "Flow", [](auto& C) {
    QS_PROPERTY(C, IdentityTags);
    QS_PROPERTY(C, bExactMatch);
    QS_PROPERTY(C, NotifyTags);
    QS_PROPERTY(C, NetMode);
})
QS_IMPLEMENT_CLASS(UFlowNode_CallOwnerFunction, "Flow", [](auto& C) {
    QS_PROPERTY(C, FunctionRef);
    QS_PROPERTY(C, Params, EPropertyFlags::Instanced);
})

// --- the observer base ---

UFlowNode_ComponentObserver::UFlowNode_ComponentObserver()
{
    InputPins = {FFlowPin("Start"), FFlowPin("Stop")};
    // Success has to stay first, because OnEventReceived fires it through TriggerFirstOutput.
    OutputPins = {FFlowPin("Success"), FFlowPin("Completed"), FFlowPin("Stopped")};
}

// The non-exact modes also accept parent tags: a component tagged Door.Red matches an identity tag
// Door under HasAny, but not under HasAnyExact.
bool UFlowNode_ComponentObserver::MatchesComponent(const UFlowComponent& Component) const
{
    const FGameplayTagContainer& Tags = Component.IdentityTags;
    switch (IdentityMatchType)
    {
    case EFlowTagContainerMatchType::HasAny: return Tags.HasAny(IdentityTags);
    case EFlowTagContainerMatchType::HasAnyExact: return Tags.HasAnyExact(IdentityTags);
    case EFlowTagContainerMatchType::HasAll: return Tags.HasAll(IdentityTags);
    case EFlowTagContainerMatchType::HasAllExact: return Tags.HasAllExact(IdentityTags);
    }
    return false;
}

void UFlowNode_ComponentObserver::ExecuteInput(const FName& PinName)
{
    if (IdentityTags.IsEmpty())
    {
        LogError("Missing Identity Tag");
        return;
    }
    if (PinName == FName("Start"))
    {
        StartObserving();
    }
    else if (PinName == FName("Stop"))
    {
        // Stop only fires the output and finishes the node; unbinding and forgetting the actors
        // are left to Cleanup.
        TriggerOutput("Stopped", true);
    }
}

// Takes in the components that already match, then binds to the subsystem's events for later
// changes. Repeated starts are harmless to the count, because ObserveActor ignores actors already
// in RegisteredActors.
void UFlowNode_ComponentObserver::StartObserving()
{
    UFlowSubsystem* Subsystem = GetFlowSubsystem();
    if (!Subsystem)
    {
        return;
    }
    // Splits the match type into the two arguments of the subsystem query: HasAllExact gives All
    // and exact, HasAny gives Any and not exact.
    const bool bAll = IdentityMatchType == EFlowTagContainerMatchType::HasAll || IdentityMatchType == EFlowTagContainerMatchType::HasAllExact;
    const bool bExact = IdentityMatchType == EFlowTagContainerMatchType::HasAnyExact || IdentityMatchType == EFlowTagContainerMatchType::HasAllExact;
    for (UFlowComponent* Component :
         Subsystem->GetFlowComponentsByTags(IdentityTags, bAll ? EGameplayContainerMatchType::All : EGameplayContainerMatchType::Any, nullptr, bExact))
    {
        ObserveActor(Component->GetOwner(), Component);
        // Observing an actor can complete the node at once. With SuccessLimit 1 and three matches,
        // the first one finishes it; going on would report further successes and leave a finished
        // node bound to the subsystem.
        if (ActivationState != EFlowNodeState::Active)
        {
            return;
        }
    }
    // Bound once, however often the node starts.
    StopObserving();
    Subsystem->OnComponentRegistered.AddUObject(this, &UFlowNode_ComponentObserver::OnComponentRegistered);
    Subsystem->OnComponentTagAdded.AddUObject(this, &UFlowNode_ComponentObserver::OnComponentTagAdded);
    Subsystem->OnComponentTagRemoved.AddUObject(this, &UFlowNode_ComponentObserver::OnComponentTagRemoved);
    Subsystem->OnComponentUnregistered.AddUObject(this, &UFlowNode_ComponentObserver::OnComponentUnregistered);
}

void UFlowNode_ComponentObserver::StopObserving()
{
    if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
    {
        Subsystem->OnComponentRegistered.RemoveAll(this);
        Subsystem->OnComponentTagAdded.RemoveAll(this);
        Subsystem->OnComponentTagRemoved.RemoveAll(this);
        Subsystem->OnComponentUnregistered.RemoveAll(this);
    }
}

void UFlowNode_ComponentObserver::OnComponentRegistered(UFlowComponent* Component)
{
    AActor* Actor = Component ? Component->GetOwner() : nullptr;
    // RegisteredActors is keyed by actor, so an actor already watched is not observed again
    // through another component.
    if (Actor && !RegisteredActors.contains(Actor) && MatchesComponent(*Component))
    {
        ObserveActor(Actor, Component);
    }
}

// A new tag can turn a component into a match, so it is handled like a registration; actors
// already watched are skipped there.
void UFlowNode_ComponentObserver::OnComponentTagAdded(UFlowComponent* Component, const FGameplayTagContainer& Tags) { OnComponentRegistered(Component); }

void UFlowNode_ComponentObserver::OnComponentTagRemoved(UFlowComponent* Component, const FGameplayTagContainer& Tags)
{
    AActor* Actor = Component ? Component->GetOwner() : nullptr;
    // Losing a tag matters only once the remaining tags no longer match.
    if (Actor && RegisteredActors.contains(Actor) && !MatchesComponent(*Component))
    {
        // Erased before ForgetActor, which may fire outputs that finish the node; Cleanup then
        // does not meet this actor again.
        RegisteredActors.erase(Actor);
        ForgetActor(Actor, Component);
    }
}

void UFlowNode_ComponentObserver::OnComponentUnregistered(UFlowComponent* Component)
{
    AActor* Actor = Component ? Component->GetOwner() : nullptr;
    if (Actor && RegisteredActors.erase(Actor) > 0)
    {
        ForgetActor(Actor, Component);
    }
}

// Each event fires Success and raises the count. With SuccessLimit 3, the third event fires
// Success, then Completed, and finishes the node; a limit of 0 or less never completes it.
void UFlowNode_ComponentObserver::OnEventReceived()
{
    TriggerFirstOutput(false);
    ++SuccessCount;
    if (SuccessLimit > 0 && SuccessCount == SuccessLimit)
    {
        TriggerOutput("Completed", true);
    }
}

void UFlowNode_ComponentObserver::Cleanup()
{
    StopObserving();
    // The map is moved out first, so that whatever ForgetActor sets off cannot alter the container
    // being looped over. The clear that follows guarantees an empty map, which a move alone does
    // not promise.
    const auto Watched = std::move(RegisteredActors);
    RegisteredActors.clear();
    for (const auto& [Actor, Component] : Watched)
    {
        ForgetActor(Actor.Get(), Component.Get());
    }
    SuccessCount = 0;
}

void UFlowNode_ComponentObserver::OnLoad()
{
    if (IdentityTags.IsEmpty())
    {
        return;
    }
    // Lets OnActorRegistered take back actors without counting them again: saved at SuccessCount 2
    // with both actors still present, the count stays 2 after the scan.
    bRestoringWatch = true;
    StartObserving();
    bRestoringWatch = false;
}

// --- the kinds ---

void UFlowNode_OnActorRegistered::ObserveActor(AActor* Actor, UFlowComponent* Component)
{
    if (!Actor || !RegisteredActors.emplace(Actor, Component).second)
    {
        return;
    }
    if (!bRestoringWatch)
    {
        OnEventReceived();
    }
}

// Only remembers the actor; the event comes from ForgetActor, when the actor unregisters or its
// tags stop matching.
void UFlowNode_OnActorUnregistered::ObserveActor(AActor* Actor, UFlowComponent* Component)
{
    if (Actor)
    {
        RegisteredActors.emplace(Actor, Component);
    }
}

void UFlowNode_OnActorUnregistered::ForgetActor(AActor* Actor, UFlowComponent* Component)
{
    // Cleanup also calls ForgetActor for each watched actor. Without this test, a node that has
    // left the Active state would count them as departures.
    if (ActivationState == EFlowNodeState::Active)
    {
        OnEventReceived();
    }
}

void UFlowNode_OnNotifyFromActor::ObserveActor(AActor* Actor, UFlowComponent* Component)
{
    // The failed emplace for a known actor also prevents a second binding, which would count each
    // notification twice.
    if (!Actor || !Component || !RegisteredActors.emplace(Actor, Component).second)
    {
        return;
    }
    // Stored and bound before the retroactive check, so that if that check finishes the node,
    // Cleanup can still find the component and unbind it.
    Component->OnNotifyTagSent.AddUObject(this, &UFlowNode_OnNotifyFromActor::OnNotifyFromComponent);
    if (!bRetroactive)
    {
        return;
    }
    // Tags sent before the watch began give at most one success per actor, however many of them
    // match.
    for (const FGameplayTag& Tag : NotifyTags)
    {
        if (Component->RecentlySentNotifyTags.HasTagExact(Tag))
        {
            OnEventReceived();
            return;
        }
    }
}

void UFlowNode_OnNotifyFromActor::ForgetActor(AActor* Actor, UFlowComponent* Component)
{
    // Cleanup may pass a component that no longer exists, hence the test.
    if (Component)
    {
        Component->OnNotifyTagSent.RemoveAll(this);
    }
}

void UFlowNode_OnNotifyFromActor::OnNotifyFromComponent(UFlowComponent* Component, const FGameplayTag& NotifyTag)
{
    if (!Component || !Component->IdentityTags.HasAnyExact(IdentityTags))
    {
        return;
    }
    // An empty NotifyTags accepts every tag. Otherwise the match is exact: Door.Open does not
    // satisfy a listed Door.
    if (NotifyTags.IsEmpty() || NotifyTags.HasTagExact(NotifyTag))
    {
        OnEventReceived();
    }
}

// --- notifying and calling ---

void UFlowNode_NotifyActor::ExecuteInput(const FName& PinName)
{
    if (const UFlowSubsystem* Subsystem = GetFlowSubsystem())
    {
        for (UFlowComponent* Component : Subsystem->GetFlowComponentsByTags(IdentityTags, EGameplayContainerMatchType::Any, nullptr, bExactMatch))
        {
            Component->NotifyFromGraph(NotifyTags, NetMode);
        }
    }
    // Fires even if no subsystem or matching component was found, so the graph moves on.
    TriggerFirstOutput(true);
}

// Gives the running node its own copy of the params held by the template node with the same
// NodeGuid. ExecuteInput writes to Params, so a shared object would mix up the state of several
// instances.
void UFlowNode_CallOwnerFunction::InitializeInstance()
{
    UFlowNode::InitializeInstance();
    const UFlowAsset* Asset = GetFlowAsset();
    const UFlowAsset* Template = Asset ? Asset->TemplateAsset : nullptr;
    const auto* TemplateNode = Template ? Cast<UFlowNode_CallOwnerFunction>(Template->GetNode(NodeGuid)) : nullptr;
    if (Params || !TemplateNode || !IsValid(TemplateNode->Params))
    {
        return;
    }
    FObjectCreateParams Copy;
    // Makes this node the outer of the copy, while class, name and values come from the template's
    // params.
    Copy.Outer = this;
    Copy.Class = TemplateNode->Params->GetClass();
    Copy.Name = TemplateNode->Params->GetFName();
    Copy.Template = TemplateNode->Params;
    Params = Cast<UFlowOwnerFunctionParams>(StaticConstructObject(Copy));
}

void UFlowNode_CallOwnerFunction::ExecuteInput(const FName& PinName)
{
    UFlowNode::ExecuteInput(PinName);
    if (!IsValid(Params))
    {
        return;
    }
    UObject* Owner = UFlowOwnerFunctionParams::ResolveFlowOwner(this);
    if (!Owner)
    {
        return;
    }
    if (FunctionRef.FunctionName.IsNone())
    {
        FunctionRef.Function = nullptr;
        return;
    }
    // Looked up by name on the owner's actual class at each run, so the stored pointer fits the
    // current owner.
    FunctionRef.Function = Owner->GetClass()->FindFunctionByName(FunctionRef.FunctionName);
    if (!FunctionRef.Function)
    {
        return;
    }
    // Set before BP_PreExecute so that the hooks and the called function can read which node and
    // pin they run for.
    Params->SourceNode = this;
    Params->ExecutedInputPinName = PinName;
    Params->BP_PreExecute();
    FName Answer;
    // InvokeWithObject is preferred because it returns the output to fire. Plain Invoke returns
    // nothing, so Answer stays none and no output follows.
    if (FunctionRef.Function->InvokeWithObject)
    {
        Answer = FunctionRef.Function->InvokeWithObject(Owner, Params);
    }
    else if (FunctionRef.Function->Invoke)
    {
        FunctionRef.Function->Invoke(Owner);
    }
    Params->BP_PostExecute();
    // Checked while the source node is still set: without it the params name no outputs.
    const std::vector<FName> Outputs = Params->BP_GetOutputNames();
    // An answer that is not a listed output is dropped: Done against outputs Yes and No becomes
    // none, and nothing fires.
    if (std::ranges::find(Outputs, Answer) == Outputs.end())
    {
        Answer = FName();
    }
    // Reset before the output fires, since that signal can run on through other nodes and come
    // back to this one.
    Params->SourceNode = nullptr;
    Params->ExecutedInputPinName = FName();
    if (!Answer.IsNone())
    {
        // The params decide whether this output finishes the node; if they are no longer valid, it
        // finishes.
        TriggerOutput(Answer, !IsValid(Params) || Params->ShouldFinishForOutputName(Answer));
    }
}

// Returns an empty string for an acceptable count, else a message with the value and range. With
// SuccessLimit 3 the range is 0 to 2, so a saved 3 is refused: OnEventReceived tests for equality
// and would step past the limit to 4. Without a limit, the top value leaves room for one more
// increment before overflow.
FString UFlowNode_ComponentObserver::FindSavedValueOutOfRange() const
{
    // With a limit, the node completes as the count reaches it: a running observer is below it.
    const int32 Most = SuccessLimit > 0 ? SuccessLimit - 1 : std::numeric_limits<int32>::max() - 1;
    return SuccessCount >= 0 && SuccessCount <= Most ? FString() : QS::Printf("SuccessCount: %d is outside 0 to %d", SuccessCount, Most);
}
