/*
 * Checks quest conditions on triggers, streamed actors, population areas and interactions. State
 * kinds are read from the world whenever they are evaluated, while event kinds hold once a
 * callback has set a latch. Callbacks are subscribed when a wait begins, in BeginEvaluation for
 * the trigger condition and in a controller's Start for the others, and are removed when it ends.
 * A callback that latches does so before it wakes the owning quest node, so the evaluation that
 * follows can see the result. Guards at the start of each wait keep a repeated begin from
 * subscribing twice.
 */
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationAreaManagerInterface.h"
#include "Actors/PopulationArea.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Focusable/InteractableComponent.h"
#include "Pickups/LootableComponent.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/Conditions/QuestConditionInteractionType.h"
#include "Quest/Conditions/QuestConditionLootableType.h"
#include "Quest/Conditions/QuestConditionReferenceUsers.h"
#include "Quest/Conditions/QuestConditionStreamedActorType.h"
#include "Quest/QuestTriggerComponent.h"
#include "Quest/QuestNodePause.h"
#include "Quest/QuestTriggerInterface.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "QuestSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>

QS_IMPLEMENT_CLASS(UQuestConditionTriggerType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TriggerRef);
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, TimeProgressionType);
})
QS_IMPLEMENT_CLASS(UQuestConditionStreamedActorType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, Condition);
})
QS_IMPLEMENT_CLASS(UQuestConditionStreamedActorType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionInteractionType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, bHasTimeCost);
    QS_PROPERTY(C, bHasTimeCostOriginalValue);
    QS_PROPERTY(C, TimeCost);
    QS_PROPERTY(C, bDisplayDelayLaterIcon);
    QS_PROPERTY(C, bPushTimeToSpecificHour);
    QS_PROPERTY(C, InteractionTimeProgressionType);
    QS_PROPERTY(C, TimeProgressionTargetHour);
    QS_PROPERTY(C, bRequireFocusBeforeFirstInteraction);
    QS_PROPERTY(C, bHighlightAsImportant);
    QS_PROPERTY(C, bStopWhenActorDies);
    QS_PROPERTY(C, bResetQuestInteractionCounter);
    C.template Function<&UQuestConditionInteractionType::OnInteractionStarted>("OnInteractionStarted");
})
QS_IMPLEMENT_CLASS(UQuestConditionInteractionType_Controller, "Quillstone", [](auto& C) {
    C.template Function<&UQuestConditionInteractionType_Controller::OnDied>("OnDied");
})
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestConditionLootableType, "Quillstone")

namespace
{
// The kind enumerations here share one numbering: 1 and 2 are states that can be read at any
// moment, 3 and 4 are events that must be latched, 0 is Unknown. Unknown is therefore not a state
// either, so a caller that takes the event path has to rule it out separately. Renumbering an
// enumeration breaks every helper that works on the raw value.
bool IsStateKind(uint8 Kind) { return Kind == 1 || Kind == 2; }

// Forcing reaches the controller's latch for the event kinds only.
template <typename TController>
void ForceEventKindLatch(const UQuestConditionType& Condition, uint8 Kind, bool bValue)
{
    // A state is computed from the world at each evaluation and ignores the latch, so there is
    // nothing to force for it.
    if (!IsStateKind(Kind))
    {
        SetControllerLatch<TController>(Condition, bValue);
    }
}

// The names of a kind enumeration's members the editor offers under the condition's owning node.
template <typename TEnum>
std::vector<FName> ConditionNamesFor(const UQuestConditionType& Condition)
{
    // A branch decides at once and gets the two states, 1 to 2. A pause can wait and gets states
    // and events, 1 to 4. Under any other node Last is 0, the loop does not run and the list is
    // empty.
    const int64 Last = Condition.IsOwnedByBranchNode() ? 2 : Condition.IsOwnedByPauseNode() ? 4 : 0;
    std::vector<FName> Names;
    for (int64 Value = 1; Value <= Last; ++Value)
    {
        Names.emplace_back(StaticEnum<TEnum>()->GetNameStringByValue(Value));
    }
    return Names;
}

// The kind a stored name stands for; Unknown for none or an unknown name.
template <typename TEnum>
TEnum ConditionKindOf(FName Name)
{
    // Returning early keeps the text form of an empty name out of the enumeration lookup.
    if (Name.IsNone())
    {
        return TEnum(0);
    }
    // The lookup goes by the member's name, so renaming an enumerator turns conditions stored
    // under the old name into Unknown.
    const int64 Value = StaticEnum<TEnum>()->GetValueByName(Name.ToString());
    return Value == INDEX_NONE ? TEnum(0) : TEnum(Value);
}

// The name a new condition starts with: the first state under a branch, the first event under a pause.
template <typename TEnum>
FName DefaultConditionName(const UQuestConditionType& Condition)
{
    // With neither owner the value is 0 and the name stays None, which ConditionKindOf later reads
    // as Unknown.
    const int64 Value = Condition.IsOwnedByBranchNode() ? 1 : Condition.IsOwnedByPauseNode() ? 3 : 0;
    return Value ? FName(StaticEnum<TEnum>()->GetNameStringByValue(Value)) : FName();
}

// Prefers the game instance of the running context and falls back on the one found through the
// condition. Returns null when neither is there, so callers have to test the result.
UQuestMiddlemanSystemInterface* MiddlemanOf(const FQuestRunContext& Context, const UQuestConditionType& Condition)
{
    const UGameInstance* GameInstance = Context.GameInstance ? Context.GameInstance : QuestConditionGameInstance(Condition);
    return GameInstance ? GameInstance->GetSubsystem<UQuestMiddlemanSystemInterface>() : nullptr;
}

// Builds the key under which a condition's callbacks are registered. It is computed again from the
// runtime id when the trigger condition unregisters, so the id must be the same at both ends of
// the wait.
FQuestNodeKey OwnerKeyOf(const UQuestConditionType& Condition)
{
    const FQuestNodeRuntimeId Id = Condition.GetRuntimeId();
    return {Id.PathHash, Id.NodeId};
}

// A reference counts as filled in when it has a reference type and that type calls itself valid.
// Whether an actor can be resolved right now is a different question, so a reference to an actor
// not yet streamed in can pass.
bool NamesSomething(const FActorReference& Reference) { return Reference.ReferenceType && Reference.ReferenceType->IsValid(); }

// Folds a state and its matching event into one registration kind, since both are prompted by the
// same crossing: IsInside and Enter share one, IsOutside and Exit the other. The difference
// between the two returns in EvaluateCondition, which reads the state live and the event from the
// latch.
ECombinedTriggerConditionType CombinedKindOf(ETriggerConditionType Kind)
{
    switch (Kind)
    {
    case ETriggerConditionType::IsInside:
    case ETriggerConditionType::Enter: return ECombinedTriggerConditionType::IsInsideOrEnter;
    case ETriggerConditionType::IsOutside:
    case ETriggerConditionType::Exit: return ECombinedTriggerConditionType::IsOutsideOrExit;
    case ETriggerConditionType::Unknown: break;
    }
    return ECombinedTriggerConditionType::Unknown;
}

// Whether the trigger overlaps the actor: by its trigger component while that counts overlaps, else the actor test.
bool TriggerOverlaps(AActor& Trigger, const AActor& Actor)
{
    const auto* Interface = Cast<IQuestTriggerInterface>(&Trigger);
    const UQuestTriggerComponent* Component = Interface ? Interface->GetQuestTriggerComponent() : nullptr;
    // With a count of 0 the component's own list says nothing useful about the actor, so the
    // general actor overlap test answers instead.
    if (Component && Component->GetOverlapCount() > 0)
    {
        return Component->IsOverlappingActor(&Actor);
    }
    return Trigger.IsOverlappingActor(&Actor);
}
} // namespace

void UQuestConditionTriggerType::PostInitProperties()
{
    Super::PostInitProperties();
    // The default depends on the owning node and is taken only when no name is set, so a name
    // chosen earlier is kept.
    if (Condition.IsNone())
    {
        Condition = DefaultConditionName<ETriggerConditionType>(*this);
    }
}

ETriggerConditionType UQuestConditionTriggerType::GetConditionType() const { return ConditionKindOf<ETriggerConditionType>(Condition); }

std::vector<FName> UQuestConditionTriggerType::GetConditionNames() const { return ConditionNamesFor<ETriggerConditionType>(*this); }

// True for the events, and also for Unknown, because IsStateKind accepts 1 and 2 alone.
bool UQuestConditionTriggerType::IsFinal() const { return !IsStateKind(uint8(GetConditionType())); }

// The time progression setting takes effect only when the actor reference is a player reference.
// For any other actor the trigger is registered with None, whatever the field holds.
EQuestTimeProgressionType UQuestConditionTriggerType::GetEffectiveTimeProgressionType() const
{
    return Cast<UPlayerReference>(ActorRef.ReferenceType) ? TimeProgressionType : EQuestTimeProgressionType::None;
}

// Events answer from bLatched, which OnTriggerEvent sets. States search the resolved triggers and
// actors for one overlapping pair and stop at the first.
bool UQuestConditionTriggerType::EvaluateCondition() const
{
    const ETriggerConditionType Kind = GetConditionType();
    if (!IsStateKind(uint8(Kind)))
    {
        // Unknown lands here too and must stay false even if the latch was set.
        return Kind != ETriggerConditionType::Unknown && bLatched;
    }
    UWorld* World = QuestConditionWorld(*this);
    bool bOverlaps = false;
    FActorReferenceResolveContext(World, TriggerRef).ResolveActors([&](AActor* Trigger) -> uint8 {
        if (!Trigger)
        {
            return 0;
        }
        FActorReferenceResolveContext(World, ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
            // Each pair overwrites the result, but both walks end at the first true, so a later
            // pair cannot undo a hit. With triggers A and B and an actor inside A, B is not looked
            // at.
            bOverlaps = Actor && TriggerOverlaps(*Trigger, *Actor);
            return bOverlaps ? 1 : 0;
        });
        return bOverlaps ? 1 : 0;
    });
    // IsOutside is the plain opposite, so it means that no pair overlaps. It also holds when the
    // trigger or the actor resolves to nothing.
    return Kind == ETriggerConditionType::IsInside ? bOverlaps : !bOverlaps;
}

// Registers the trigger callback for every kind and, for the states, also watches tagged actors
// being streamed in or out, since such a change can alter the answer without any crossing of the
// trigger.
void UQuestConditionTriggerType::BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance*)
{
    const ETriggerConditionType Kind = GetConditionType();
    // bRegistered makes a second begin do nothing. ForceEvaluatingConditionToTrue sets it as well,
    // so a begin that follows a forced event registers nothing.
    if (!NamesSomething(TriggerRef) || bRegistered)
    {
        return;
    }
    bRegistered = true;
    if (UQuestMiddlemanSystemInterface* Middleman = MiddlemanOf(Context, *this))
    {
        Middleman->RegisterTriggerActorFunc(TriggerRef.ReferenceType, OwnerKeyOf(*this), CombinedKindOf(Kind), GetEffectiveTimeProgressionType(),
                                            FQuestTriggerFunc::CreateUObject(this, &UQuestConditionTriggerType::OnTriggerEvent));
    }
    // An event depends on the crossing itself, so it does not need the observer.
    if (!IsStateKind(uint8(Kind)))
    {
        return;
    }
    const auto* Tagged = Cast<UTaggedActorReference>(TriggerRef.ReferenceType);
    // One tag is watched, and the trigger's reference takes precedence. The actor's tag is used
    // only if the trigger is not referenced by tag.
    Tagged = Tagged ? Tagged : Cast<UTaggedActorReference>(ActorRef.ReferenceType);
    const UQuestSystemInterface* Quests = GetQuestSystem();
    UQuestActorObserver* Observer = Quests ? Quests->GetActorObserver() : nullptr;
    if (Tagged && Observer)
    {
        // The tag and the observer are remembered so that the callback can filter by the one and
        // StopObservingActors can unsubscribe from the other without resolving the references
        // again.
        ObservedTag = Tagged->ActorRequest.Tag;
        ActorObserver = Observer;
        RegisteredHandle = Observer->OnQuestComponentRegistered.AddUObject(this, &UQuestConditionTriggerType::OnQuestComponentChanged);
        UnregisteredHandle = Observer->OnQuestComponentUnregistered.AddUObject(this, &UQuestConditionTriggerType::OnQuestComponentChanged);
    }
}

// The observer reports components of all tags, so this filters by the remembered one. The match is
// exact: a component carrying only a child or a parent of the tag does not wake the node.
void UQuestConditionTriggerType::OnQuestComponentChanged(UQuestComponent* Component)
{
    if (Component && ObservedTag.IsValid() && Component->IDTags.HasTagExact(ObservedTag))
    {
        // A new activation through the first input: the node evaluates afresh with the actor streamed in or out.
        WakeUpQuestNode(GetQuestNode(), 0);
    }
}

// Undoes the observer part of BeginEvaluation. The observer is held weakly, so if it is gone or
// was never set only the fields are reset, and calling this twice changes nothing.
void UQuestConditionTriggerType::StopObservingActors()
{
    if (UQuestActorObserver* Observer = ActorObserver.Get())
    {
        Observer->OnQuestComponentRegistered.Remove(RegisteredHandle);
        Observer->OnQuestComponentUnregistered.Remove(UnregisteredHandle);
    }
    ActorObserver.Reset();
    RegisteredHandle.Reset();
    UnregisteredHandle.Reset();
    ObservedTag = FGameplayTag();
}

// Ends the wait: the observer subscriptions go first, then the middleman registration, then the
// latch. The registration is found again by reference type, owner key and combined kind, so
// TriggerRef and Condition must not change while the wait runs.
void UQuestConditionTriggerType::EndEvaluation(FQuestRunContext& Context)
{
    StopObservingActors();
    if (NamesSomething(TriggerRef))
    {
        if (UQuestMiddlemanSystemInterface* Middleman = MiddlemanOf(Context, *this))
        {
            Middleman->UnregisterTriggerActorFunc(TriggerRef.ReferenceType, OwnerKeyOf(*this), CombinedKindOf(GetConditionType()));
        }
    }
    // Cleared so that an event from this wait cannot satisfy the next one.
    bLatched = false;
    Super::EndEvaluation(Context);
}

// Makes an event hold as if it had happened. States are left alone because they are read from the
// world.
void UQuestConditionTriggerType::ForceEvaluatingConditionToTrue()
{
    if (!IsStateKind(uint8(GetConditionType())))
    {
        bLatched = true;
        // Marks the callbacks as registered so that a later BeginEvaluation returns early; the
        // latch already gives the answer.
        bRegistered = true;
    }
}

void UQuestConditionTriggerType::ForceEvaluatingConditionToFalse()
{
    if (!IsStateKind(uint8(GetConditionType())))
    {
        bLatched = false;
    }
}

// The trigger reports whatever actor crossed it, so the actor is compared with those ActorRef
// resolves to now, and others are ignored. For a state kind the latch set here has no effect, and
// the wake simply leads to a fresh overlap test.
void UQuestConditionTriggerType::OnTriggerEvent(UObject* Other)
{
    auto* Actor = Cast<AActor>(Other);
    if (Actor && AnyReferencedActor(QuestConditionWorld(*this), ActorRef, [Actor](AActor* Candidate) { return Candidate == Actor; }))
    {
        bLatched = true;
        WakeConditionOwner(*this);
    }
}

void UQuestConditionStreamedActorType::PostInitProperties()
{
    Super::PostInitProperties();
    if (Condition.IsNone())
    {
        Condition = DefaultConditionName<EStreamedActorConditionType>(*this);
    }
}

EStreamedActorConditionType UQuestConditionStreamedActorType::GetConditionType() const { return ConditionKindOf<EStreamedActorConditionType>(Condition); }

std::vector<FName> UQuestConditionStreamedActorType::GetConditionNames() const { return ConditionNamesFor<EStreamedActorConditionType>(*this); }

bool UQuestConditionStreamedActorType::IsFinal() const { return !IsStateKind(uint8(GetConditionType())); }

UClass* UQuestConditionStreamedActorType::GetControllerClass() const { return UQuestConditionStreamedActorType_Controller::StaticClass(); }

bool UQuestConditionStreamedActorType::EvaluateCondition() const
{
    const EStreamedActorConditionType Kind = GetConditionType();
    // Unknown has to be ruled out first, because it is not a state kind and would otherwise be
    // answered from the controller's latch.
    if (Kind == EStreamedActorConditionType::Unknown)
    {
        return false;
    }
    if (!IsStateKind(uint8(Kind)))
    {
        return ControllerLatch<UQuestConditionStreamedActorType_Controller>(*this);
    }
    // One resolved actor is enough for Exists. DoesNotExist needs the reference to resolve to none
    // at all, so with two matching actors it stays false until both are gone.
    const bool bExists = AnyReferencedActor(QuestConditionWorld(*this), ActorRef, [](AActor* Actor) { return Actor != nullptr; });
    return Kind == EStreamedActorConditionType::Exists ? bExists : !bExists;
}

void UQuestConditionStreamedActorType::ForceEvaluatingConditionToTrue() { ForceEventKindLatch<UQuestConditionStreamedActorType_Controller>(*this, uint8(GetConditionType()), true); }

void UQuestConditionStreamedActorType::ForceEvaluatingConditionToFalse() { ForceEventKindLatch<UQuestConditionStreamedActorType_Controller>(*this, uint8(GetConditionType()), false); }

// Covers a controller destroyed without a Stop, so that no subscription to the observer is left
// behind.
UQuestConditionStreamedActorType_Controller::~UQuestConditionStreamedActorType_Controller() { StopObserving(); }

// Subscribes to the one observer event that can make the condition true: registration for existing
// or arriving actors, unregistration for missing or leaving ones.
void UQuestConditionStreamedActorType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionStreamedActorType>(GetOwner());
    const UQuestSystemInterface* Quests = Condition ? Condition->GetQuestSystem() : nullptr;
    UQuestActorObserver* Observer = Quests ? Quests->GetActorObserver() : nullptr;
    // A live ActorObserver doubles as the mark that Start has already run.
    if (!Observer || ActorObserver.IsValid())
    {
        return;
    }
    ActorObserver = Observer;
    // Condition is not null here, since the observer was reached through it and a null observer
    // has returned above.
    switch (Condition->GetConditionType())
    {
    case EStreamedActorConditionType::Exists:
    case EStreamedActorConditionType::GetsStreamedIn:
        RegisteredHandle = Observer->OnQuestComponentRegistered.AddUObject(this, &UQuestConditionStreamedActorType_Controller::OnQuestComponentChanged);
        break;
    case EStreamedActorConditionType::DoesNotExist:
    case EStreamedActorConditionType::GetsStreamedOut:
        UnregisteredHandle = Observer->OnQuestComponentUnregistered.AddUObject(this, &UQuestConditionStreamedActorType_Controller::OnQuestComponentChanged);
        break;
    case EStreamedActorConditionType::Unknown: break;
    }
}

// Start fills at most one of the two handles, so both are removed and reset without asking which
// kind was subscribed.
void UQuestConditionStreamedActorType_Controller::StopObserving()
{
    if (UQuestActorObserver* Observer = ActorObserver.Get())
    {
        Observer->OnQuestComponentRegistered.Remove(RegisteredHandle);
        Observer->OnQuestComponentUnregistered.Remove(UnregisteredHandle);
    }
    ActorObserver.Reset();
    RegisteredHandle.Reset();
    UnregisteredHandle.Reset();
}

void UQuestConditionStreamedActorType_Controller::Stop(FQuestRunContext&) { StopObserving(); }

void UQuestConditionStreamedActorType_Controller::OnQuestComponentChanged(UQuestComponent* Component)
{
    const auto* Condition = Cast<UQuestConditionStreamedActorType>(GetOwner());
    AActor* Actor = Component ? Component->GetOwner() : nullptr;
    // A leaving component is still listed while it is reported, so the reference still resolves to its actor.
    if (Condition && Actor && AnyReferencedActor(QuestConditionWorld(*Condition), Condition->ActorRef, [Actor](AActor* Candidate) { return Candidate == Actor; }))
    {
        LatchAndWake();
    }
}

void UQuestConditionPopulationAreaType::PostInitProperties()
{
    Super::PostInitProperties();
    if (Condition.IsNone())
    {
        Condition = DefaultConditionName<EPopulationAreaConditionType>(*this);
    }
}

EPopulationAreaConditionType UQuestConditionPopulationAreaType::GetConditionType() const { return ConditionKindOf<EPopulationAreaConditionType>(Condition); }

std::vector<FName> UQuestConditionPopulationAreaType::GetConditionNames() const { return ConditionNamesFor<EPopulationAreaConditionType>(*this); }

bool UQuestConditionPopulationAreaType::IsFinal() const { return !IsStateKind(uint8(GetConditionType())); }

UClass* UQuestConditionPopulationAreaType::GetControllerClass() const { return UQuestConditionPopulationAreaType_Controller::StaticClass(); }

// Events answer from the controller's latch. States look for one referenced area whose player flag
// has the wanted value, so with two areas and the player in the first, PlayerInside and
// PlayerOutside both hold. A reference that resolves to no area gives false for either state.
bool UQuestConditionPopulationAreaType::EvaluateCondition() const
{
    const EPopulationAreaConditionType Kind = GetConditionType();
    if (Kind == EPopulationAreaConditionType::Unknown)
    {
        return false;
    }
    if (!IsStateKind(uint8(Kind)))
    {
        return ControllerLatch<UQuestConditionPopulationAreaType_Controller>(*this);
    }
    const bool bWantInside = Kind == EPopulationAreaConditionType::PlayerInside;
    return AnyReferencedActor(QuestConditionWorld(*this), PopulationAreaRef, [bWantInside](AActor* Actor) {
        const auto* Area = Cast<APopulationArea>(Actor);
        return Area && Area->bPlayerInside == bWantInside;
    });
}

void UQuestConditionPopulationAreaType::ForceEvaluatingConditionToTrue() { ForceEventKindLatch<UQuestConditionPopulationAreaType_Controller>(*this, uint8(GetConditionType()), true); }

void UQuestConditionPopulationAreaType::ForceEvaluatingConditionToFalse() { ForceEventKindLatch<UQuestConditionPopulationAreaType_Controller>(*this, uint8(GetConditionType()), false); }

UQuestConditionPopulationAreaType_Controller::~UQuestConditionPopulationAreaType_Controller() { Unsubscribe(); }

// Subscribes to the area manager under the combined kind, so a state and its event are prompted by
// the same report. A valid Subscription marks a wait already started, and an Unknown kind matches
// neither side and subscribes to nothing.
void UQuestConditionPopulationAreaType_Controller::Start(FQuestRunContext& Context)
{
    if (!Condition.IsValid())
    {
        Condition = Cast<UQuestConditionPopulationAreaType>(GetOwner());
    }
    const UQuestConditionPopulationAreaType* Data = Condition.Get();
    if (!Data || !NamesSomething(Data->PopulationAreaRef) || Subscription.IsValid())
    {
        return;
    }
    const EPopulationAreaConditionType Kind = Data->GetConditionType();
    const bool bInside = Kind == EPopulationAreaConditionType::PlayerInside || Kind == EPopulationAreaConditionType::PlayerEnters;
    const bool bOutside = Kind == EPopulationAreaConditionType::PlayerOutside || Kind == EPopulationAreaConditionType::PlayerExits;
    UPopulationAreaManagerInterface* Areas = GetPopulationAreaManager(Context.GameInstance ? Context.GameInstance : QuestConditionGameInstance(*Data));
    if (!Areas || !(bInside || bOutside))
    {
        return;
    }
    Manager = Areas;
    // Kept in a field because Unsubscribe must name the same kind the callback was registered
    // under, even if the condition's name has changed since.
    SubscribedKind = bInside ? ECombinedPopulationAreaConditionType::PlayerInsideOrEnters : ECombinedPopulationAreaConditionType::PlayerOutsideOrExits;
    // The weak lambda is tied to this controller, so it is not run once the controller is gone.
    Subscription = Areas->RegisterPlayerAreaCallback(SubscribedKind, FPopulationAreaDelegate::CreateWeakLambda(this, [this](APopulationArea* Area) {
                                                         HandleActorReported(Area);
                                                     }));
}

// Needs both a living manager and a valid subscription to unregister. The fields are reset in any
// case, which lets Start subscribe again.
void UQuestConditionPopulationAreaType_Controller::Unsubscribe()
{
    if (UPopulationAreaManagerInterface* Areas = Manager.Get(); Areas && Subscription.IsValid())
    {
        Areas->UnregisterPlayerAreaCallback(SubscribedKind, Subscription);
    }
    Manager.Reset();
    Subscription.Reset();
}

void UQuestConditionPopulationAreaType_Controller::Stop(FQuestRunContext&) { Unsubscribe(); }

// The manager reports any area the player crosses, so the area is checked against the condition's
// reference before the latch is set. The controller's own world is preferred, with the condition's
// as fallback.
void UQuestConditionPopulationAreaType_Controller::HandleActorReported(AActor* Actor)
{
    const UQuestConditionPopulationAreaType* Data = Condition.Get();
    UWorld* World = Data ? GetWorld() : nullptr;
    if (!Data || !Data->IsReportedActorReferenced(World ? World : QuestConditionWorld(*Data), Actor))
    {
        return;
    }
    LatchAndWake();
}

// --- interaction ---

namespace
{
// Turns the any-match search into a full walk: the callback reports no match for each actor, so
// the search has no hit to end on. Null actors are skipped, which is why Visit can take a
// reference.
void ForEachReferencedActor(const UQuestConditionInteractionType& Condition, const std::function<void(AActor&)>& Visit)
{
    AnyReferencedActor(QuestConditionWorld(Condition), Condition.ActorRef, [&](AActor* Actor) {
        if (Actor)
        {
            Visit(*Actor);
        }
        return false;
    });
}
} // namespace

// Returns the first component that AcceptsInteractable lets through, or null. Subclasses narrow
// the choice by overriding that test.
UInteractableComponent* UQuestConditionInteractionType::FindInteractable(const AActor* Actor) const
{
    UInteractableComponent* Found = nullptr;
    if (Actor)
    {
        Actor->ForEachComponent<UInteractableComponent>([&](UInteractableComponent* Component) {
            Found = AcceptsInteractable(Component) ? Component : nullptr;
            // Here true means go on with the next component, the reverse of the actor resolver's
            // callbacks, where 1 ends the walk.
            return Found == nullptr;
        });
    }
    return Found;
}

// Narrows the interaction condition to lootables. The rest is inherited and reaches the component
// through FindInteractable, so settings, consumption and release all follow this test.
bool UQuestConditionLootableType::AcceptsInteractable(const UInteractableComponent* Component) const
{
    return Component && Component->IsA(ULootableComponent::StaticClass());
}

// Converts data that has only the bHasTimeCost flag to the TimeCost choice. The flag is cleared
// and its former value kept in bHasTimeCostOriginalValue, so a second load finds nothing to
// convert. Data with a TimeCost already chosen is left as it is.
void UQuestConditionInteractionType::PostLoad()
{
    Super::PostLoad();
    if (bHasTimeCost && TimeCost == ETimeCostType::None)
    {
        TimeCost = ETimeCostType::ShowAndAdd;
        bHasTimeCostOriginalValue = true;
        bHasTimeCost = false;
    }
}

UClass* UQuestConditionInteractionType::GetControllerClass() const { return UQuestConditionInteractionType_Controller::StaticClass(); }

bool UQuestConditionInteractionType::EvaluateCondition() const
{
    return ControllerLatch<UQuestConditionInteractionType_Controller>(*this);
}

void UQuestConditionInteractionType::ForceEvaluatingConditionToTrue() { SetControllerLatch<UQuestConditionInteractionType_Controller>(*this, true); }

// Clears the latch and puts the quest settings back on the first resolved actor, so that it can be
// interacted with again.
void UQuestConditionInteractionType::ForceEvaluatingConditionToFalse()
{
    SetControllerLatch<UQuestConditionInteractionType_Controller>(*this, false);
    AnyReferencedActor(QuestConditionWorld(*this), ActorRef, [this](AActor* Actor) {
        ApplySettings(Actor);
        return true;
    });
}

// Gives the cost in hours, or 0 when the condition has no time cost or no clock is found.
// OnInteractionStarted relies on that 0 to leave the time alone.
float UQuestConditionInteractionType::GetTimeCostHours() const
{
    const UTimeSystemInterface* Clock = TimeCost != ETimeCostType::None ? QuestConditionClock(*this) : nullptr;
    return Clock ? Clock->GetTimeCostHours(InteractionTimeProgressionType, bPushTimeToSpecificHour, TimeProgressionTargetHour) : 0.0f;
}

// Prepares an actor's interactable for the quest: first the displayed cost, then the enabling. An
// actor without an accepted component is skipped. Start calls this for the actors present,
// HandleRegistered for those reported later.
void UQuestConditionInteractionType::ApplySettings(AActor* Actor) const
{
    UInteractableComponent* Interactable = FindInteractable(Actor);
    if (!Interactable)
    {
        return;
    }
    if (TimeCost == ETimeCostType::None)
    {
        // Sent even though there is no cost, so that a cost shown earlier on the same component is
        // cleared.
        Interactable->SetDisplayedTimeSegmentCost(0, false);
    }
    else
    {
        // The prompt counts the cost in segments, the unit the clock passes time in.
        const UTimeSystemInterface* Clock = QuestConditionClock(*this);
        const int32 Segments = Clock ? Clock->GetProgressionSegmentCount(InteractionTimeProgressionType, bPushTimeToSpecificHour, TimeProgressionTargetHour) : 0;
        // The prompt takes a uint8, so the count is clamped first: 300 segments show as 255, where
        // a bare cast would wrap to 44. The delay icon goes with ShowOnly alone.
        Interactable->SetDisplayedTimeSegmentCost(uint8(std::clamp(Segments, 0, 255)), TimeCost == ETimeCostType::ShowOnly && bDisplayDelayLaterIcon);
    }
    Interactable->EnableFromQuest(bRequireFocusBeforeFirstInteraction, bResetQuestInteractionCounter, bHighlightAsImportant);
}

// Uses up the interaction on the referenced actors, adds the time cost, then wakes the node. The
// wake comes last so that the clock has already moved when the node goes on.
void UQuestConditionInteractionType::OnInteractionStarted()
{
    ForEachReferencedActor(*this, [this](AActor& Actor) {
        if (UInteractableComponent* Interactable = FindInteractable(&Actor))
        {
            Interactable->ConsumeQuestInteraction();
        }
    });
    // ShowOnly displays a cost without charging it, so only ShowAndAdd yields hours here. With 0
    // hours the clock is not fetched, and neither time nor notification follows.
    const float Hours = TimeCost == ETimeCostType::ShowAndAdd ? GetTimeCostHours() : 0.0f;
    UTimeSystemInterface* Clock = Hours > 0.0f ? QuestConditionClock(*this) : nullptr;
    if (Clock)
    {
        // The product is taken in double and rounded to the nearest whole millisecond, because a
        // plain conversion would cut the fraction off.
        Clock->AddTime(int64(std::llround(double(Hours) * double(GameTime::MsPerHour))));
        UNotificationSystemLibrary::PushTimePassedNotification(QuestConditionWorld(*this));
    }
    WakeConditionOwner(*this);
}

UQuestConditionInteractionType_Controller::~UQuestConditionInteractionType_Controller() { StopWatchingDeath(); }

UQuestConditionInteractionType* UQuestConditionInteractionType_Controller::GetCondition() const { return Cast<UQuestConditionInteractionType>(GetOwner()); }

// Applies the settings to the actors that resolve now and then registers with the middleman, whose
// registered callback handles actors reported afterwards. bStarted blocks a second run and tells
// Stop that there is something to release.
void UQuestConditionInteractionType_Controller::Start(FQuestRunContext& Context)
{
    UQuestConditionInteractionType* Condition = GetCondition();
    if (!Condition || bStarted || !NamesSomething(Condition->ActorRef))
    {
        return;
    }
    bStarted = true;
    ForEachReferencedActor(*Condition, [&](AActor& Actor) {
        Condition->ApplySettings(&Actor);
        WatchDeathOf(&Actor);
    });
    if (UQuestMiddlemanSystemInterface* Found = MiddlemanOf(Context, *Condition))
    {
        Middleman = Found;
        // The key is stored so that Stop unregisters with exactly the one used here.
        RegisteredKey = OwnerKeyOf(*Condition);
        Found->RegisterInteractionActorFunc(Condition->ActorRef.ReferenceType, RegisteredKey, EInteractionConditionType::Triggered,
                                            FQuestInteractionActionFunc::CreateUObject(this, &UQuestConditionInteractionType_Controller::HandleTriggered),
                                            FQuestInteractionRegisteredFunc::CreateUObject(this, &UQuestConditionInteractionType_Controller::HandleRegistered));
    }
}

// Reverses Start: the callbacks are unregistered before the interactables are released. Release is
// skipped if Start did not run, so components this wait has not touched keep their state.
void UQuestConditionInteractionType_Controller::Stop(FQuestRunContext&)
{
    UQuestConditionInteractionType* Condition = GetCondition();
    if (UQuestMiddlemanSystemInterface* Found = Middleman.Get(); Found && Condition)
    {
        Found->UnregisterInteractionActorFunc(Condition->ActorRef.ReferenceType, RegisteredKey, EInteractionConditionType::Triggered);
    }
    Middleman.Reset();
    if (Condition && bStarted)
    {
        ForEachReferencedActor(*Condition, [Condition](AActor& Actor) {
            if (UInteractableComponent* Interactable = Condition->FindInteractable(&Actor))
            {
                Interactable->ReleaseFromQuest();
            }
        });
    }
    bStarted = false;
    StopWatchingDeath();
}

// Watches one character at most. Once DiedHandle is valid further actors are passed over, so if
// the reference resolves to several characters the first one decides.
void UQuestConditionInteractionType_Controller::WatchDeathOf(AActor* Actor)
{
    const UQuestConditionInteractionType* Condition = GetCondition();
    auto* Character = Cast<AQuillstoneCharacterBase>(Actor);
    if (!Condition || !Condition->bStopWhenActorDies || !Character || DiedHandle.IsValid())
    {
        return;
    }
    ObservedCharacter = Character;
    DiedHandle = Character->OnDied.AddUObject(this, &UQuestConditionInteractionType_Controller::OnDied);
}

void UQuestConditionInteractionType_Controller::StopWatchingDeath()
{
    if (AQuillstoneCharacterBase* Character = ObservedCharacter.Get())
    {
        Character->OnDied.Remove(DiedHandle);
    }
    ObservedCharacter.Reset();
    DiedHandle.Reset();
}

void UQuestConditionInteractionType_Controller::HandleTriggered()
{
    // The latch must be set before OnInteractionStarted, because that call ends by waking the
    // node, whose evaluation reads the latch.
    SetLatched(true);
    if (UQuestConditionInteractionType* Condition = GetCondition())
    {
        Condition->OnInteractionStarted();
    }
}

void UQuestConditionInteractionType_Controller::HandleRegistered(AActor* Actor)
{
    if (UQuestConditionInteractionType* Condition = GetCondition())
    {
        // The death watch applies only if no character is being watched yet; the settings are
        // applied to each actor reported.
        WatchDeathOf(Actor);
        Condition->ApplySettings(Actor);
    }
}

// Leaves the latch alone, so a death does not count as the interaction. The separate wake code
// lets the pause node tell the two apart.
void UQuestConditionInteractionType_Controller::OnDied() { WakeUpQuestNode(FindOuterWaitingNode(this), UQuestNodePause::WakeObservedCharacterDied); }
