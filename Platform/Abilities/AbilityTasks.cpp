/*
 * Implements the ability tasks that wait for something (a delay, an event, a tag, an attribute, a
 * tag query) and the one that moves the avatar. Each static factory creates the task and stores
 * its parameters, and the work starts in Activate. The waiting tasks subscribe there to a timer or
 * to a component's delegate, broadcast when it answers, and unsubscribe in OnDestroy. The move
 * task has no subscription and advances in TickTask. Broadcasts come before EndTask, since
 * ShouldBroadcastAbilityTaskDelegates answers false for a finished task.
 */
#include "Abilities/AbilitiesLog.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AbilityTask_WaitAttributeChangeThreshold.h"
#include "Abilities/AbilityTask_WaitDelay.h"
#include "Abilities/AbilityTask_WaitGameplayEvent.h"
#include "Abilities/AbilityTask_MoveToLocation.h"
#include "Abilities/AbilityTask_WaitGameplayTag.h"
#include "Abilities/AbilityTask_WaitGameplayTagQuery.h"
#include "Abilities/GameplayAbility.h"
#include "Content/Curves.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAbilityTask_WaitDelay, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UAbilityTask_WaitGameplayEvent, "GameplayAbilities")
QS_IMPLEMENT_ABSTRACT_CLASS(UAbilityTask_WaitGameplayTag, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UAbilityTask_WaitGameplayTagAdded, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UAbilityTask_WaitGameplayTagRemoved, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UAbilityTask_WaitAttributeChangeThreshold, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UAbilityTask_WaitGameplayTagQuery, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UAbilityTask_MoveToLocation, "GameplayAbilities")

namespace
{
// An external target's component, else the ability's.
UAbilitySystemComponent* TargetComponent(const UAbilityTask& Task, AActor* OptionalExternalTarget)
{
    // A given target without a component yields null; the ability's own component is not used in
    // its place.
    return OptionalExternalTarget ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(OptionalExternalTarget, true) : Task.GetAbilitySystemComponent();
}
} // namespace

// --- wait delay ---

UAbilityTask_WaitDelay* UAbilityTask_WaitDelay::WaitDelay(UGameplayAbility* OwningAbility, float Time)
{
    auto* Task = NewAbilityTask<UAbilityTask_WaitDelay>(OwningAbility);
    if (Task)
    {
        Task->Time = Time;
    }
    return Task;
}

void UAbilityTask_WaitDelay::Activate()
{
    UWorld* World = GetAbilitySystemComponent() ? GetAbilitySystemComponent()->GetWorld() : nullptr;
    // Shared by the immediate path and the timer. It captures nothing but this, so it stays usable
    // after Activate returns.
    auto Finish = [this] {
        if (ShouldBroadcastAbilityTaskDelegates())
        {
            OnFinish.Broadcast();
        }
        EndTask();
    };
    // Without a world or with a time of 0 or less, OnFinish fires inside Activate, so listeners
    // must be bound before the task is activated.
    if (!World || Time <= 0.0f)
    {
        Finish();
        return;
    }
    // The weak binding keeps the timer from calling into a destroyed task; false makes it fire
    // once.
    World->GetTimerManager().SetTimer(TimerHandle, FTimerDelegate::CreateWeakLambda(this, Finish), Time, false);
}

void UAbilityTask_WaitDelay::OnDestroy(bool bInOwnerFinished)
{
    if (UWorld* World = GetAbilitySystemComponent() ? GetAbilitySystemComponent()->GetWorld() : nullptr)
    {
        // Drops a timer still pending when the ability ends before the delay is over.
        World->GetTimerManager().ClearTimer(TimerHandle);
    }
    UAbilityTask::OnDestroy(bInOwnerFinished);
}

// --- wait gameplay event ---

UAbilityTask_WaitGameplayEvent* UAbilityTask_WaitGameplayEvent::WaitGameplayEvent(UGameplayAbility* OwningAbility, FGameplayTag EventTag, AActor* OptionalExternalTarget,
                                                                                   bool OnlyTriggerOnce, bool OnlyMatchExact)
{
    auto* Task = NewAbilityTask<UAbilityTask_WaitGameplayEvent>(OwningAbility);
    if (Task)
    {
        Task->Tag = EventTag;
        // Resolved after NewAbilityTask, which has set the ability's component that
        // TargetComponent falls back on. It is held weakly, so Activate and OnDestroy check it
        // again.
        Task->Target = TargetComponent(*Task, OptionalExternalTarget);
        Task->bOnlyTriggerOnce = OnlyTriggerOnce;
        Task->bOnlyMatchExact = OnlyMatchExact;
    }
    return Task;
}

void UAbilityTask_WaitGameplayEvent::Receive(const FGameplayEventData& Payload)
{
    if (ShouldBroadcastAbilityTaskDelegates())
    {
        EventReceived.Broadcast(Payload);
    }
    // Tested outside the broadcast check, so the first event ends a one-shot task even when the
    // broadcast was held back.
    if (bOnlyTriggerOnce)
    {
        EndTask();
    }
}

void UAbilityTask_WaitGameplayEvent::Activate()
{
    UAbilitySystemComponent* Component = Target.Get();
    // With no component there is nothing to listen to: no binding is made and no event is
    // reported.
    if (!Component)
    {
        return;
    }
    // The two modes use separate delegates with different signatures. The matching one also passes
    // a tag, which is ignored because the payload goes on whole.
    if (bOnlyMatchExact)
    {
        Binding = Component->GenericGameplayEventCallbacks(Tag).AddWeakLambda(this, [this](const FGameplayEventData* Payload) { Receive(*Payload); });
    }
    else
    {
        Binding = Component->GameplayEventCallbacksMatching(Tag).AddWeakLambda(this, [this](FGameplayTag, const FGameplayEventData* Payload) { Receive(*Payload); });
    }
}

void UAbilityTask_WaitGameplayEvent::OnDestroy(bool bInOwnerFinished)
{
    if (UAbilitySystemComponent* Component = Target.Get())
    {
        // Picks the delegate by the same flag and tag as Activate, so neither may change while the
        // task is bound, or the handle would be looked for in the wrong place.
        if (bOnlyMatchExact)
        {
            Component->GenericGameplayEventCallbacks(Tag).Remove(Binding);
        }
        else
        {
            Component->GameplayEventCallbacksMatching(Tag).Remove(Binding);
        }
    }
    UAbilityTask::OnDestroy(bInOwnerFinished);
}

// --- wait gameplay tag ---

void UAbilityTask_WaitGameplayTag::Init(FGameplayTag InTag, AActor* OptionalExternalTarget, bool bInOnlyTriggerOnce)
{
    // Must run before Activate, which reads all three values; both factories below call it right
    // after creating the task.
    Tag = InTag;
    Target = TargetComponent(*this, OptionalExternalTarget);
    bOnlyTriggerOnce = bInOnlyTriggerOnce;
}

UAbilityTask_WaitGameplayTagAdded* UAbilityTask_WaitGameplayTagAdded::WaitGameplayTagAdd(UGameplayAbility* OwningAbility, FGameplayTag Tag, AActor* OptionalExternalTarget,
                                                                                         bool OnlyTriggerOnce)
{
    auto* Task = NewAbilityTask<UAbilityTask_WaitGameplayTagAdded>(OwningAbility);
    if (Task)
    {
        Task->Init(Tag, OptionalExternalTarget, OnlyTriggerOnce);
    }
    return Task;
}

UAbilityTask_WaitGameplayTagRemoved* UAbilityTask_WaitGameplayTagRemoved::WaitGameplayTagRemove(UGameplayAbility* OwningAbility, FGameplayTag Tag,
                                                                                                AActor* OptionalExternalTarget, bool OnlyTriggerOnce)
{
    auto* Task = NewAbilityTask<UAbilityTask_WaitGameplayTagRemoved>(OwningAbility);
    if (Task)
    {
        Task->Init(Tag, OptionalExternalTarget, OnlyTriggerOnce);
    }
    return Task;
}

void UAbilityTask_WaitGameplayTag::Activate()
{
    UAbilitySystemComponent* Component = Target.Get();
    if (!Component)
    {
        return;
    }
    // The subclass decides which counts matter: a call with count 1 fires the added task and is
    // ignored by the removed one, and count 0 does the reverse.
    Binding = Component->RegisterGameplayTagEvent(Tag, EGameplayTagEventType::NewOrRemoved).AddWeakLambda(this, [this](FGameplayTag, int32 Count) {
        if (IsSatisfiedBy(Count))
        {
            Fire();
        }
    });
    // Checked after binding, so that if Fire ends a one-shot task at once, Binding is already set
    // for OnDestroy to remove.
    if (IsSatisfiedBy(Component->GetTagCount(Tag)))
    {
        Fire();
    }
}

void UAbilityTask_WaitGameplayTag::Fire()
{
    // Broadcast is the subclass's own delegate, Added or Removed.
    if (ShouldBroadcastAbilityTaskDelegates())
    {
        Broadcast();
    }
    if (bOnlyTriggerOnce)
    {
        EndTask();
    }
}

void UAbilityTask_WaitGameplayTag::OnDestroy(bool bInOwnerFinished)
{
    if (UAbilitySystemComponent* Component = Target.Get())
    {
        // Needs the same tag and event type as the registration in Activate.
        Component->UnregisterGameplayTagEvent(Binding, Tag, EGameplayTagEventType::NewOrRemoved);
    }
    UAbilityTask::OnDestroy(bInOwnerFinished);
}

// --- wait attribute change threshold ---

UAbilityTask_WaitAttributeChangeThreshold* UAbilityTask_WaitAttributeChangeThreshold::WaitForAttributeChangeWithComparisonThreshold(
    UGameplayAbility* OwningAbility, FGameplayAttribute Attribute, EWaitAttributeChangeComparison ComparisonType, float ComparisonValue, bool bTriggerOnce,
    AActor* OptionalExternalOwner)
{
    auto* Task = NewAbilityTask<UAbilityTask_WaitAttributeChangeThreshold>(OwningAbility);
    if (Task)
    {
        Task->Attribute = Attribute;
        Task->ComparisonType = ComparisonType;
        Task->ComparisonValue = ComparisonValue;
        Task->bTriggerOnce = bTriggerOnce;
        Task->Target = TargetComponent(*Task, OptionalExternalOwner);
    }
    return Task;
}

bool UAbilityTask_WaitAttributeChangeThreshold::Matches(float Value) const
{
    switch (ComparisonType)
    {
    case EWaitAttributeChangeComparison::GreaterThan: return Value > ComparisonValue;
    case EWaitAttributeChangeComparison::LessThan: return Value < ComparisonValue;
    case EWaitAttributeChangeComparison::GreaterThanOrEqualTo: return Value >= ComparisonValue;
    case EWaitAttributeChangeComparison::LessThanOrEqualTo: return Value <= ComparisonValue;
    case EWaitAttributeChangeComparison::NotEqualTo: return Value != ComparisonValue;
    // Exact float comparison without a tolerance: 0.3 worked out by a different route may not
    // count as equal.
    case EWaitAttributeChangeComparison::ExactlyEqualTo: return Value == ComparisonValue;
    // None matches every value, so such a task reports once at activation and then sees no change
    // of result.
    default: return true;
    }
}

void UAbilityTask_WaitAttributeChangeThreshold::Report(bool bMatches, float Value)
{
    // Stored before the broadcast, so a listener that changes the attribute again is compared with
    // the new state.
    bMatchedLast = bMatches;
    if (ShouldBroadcastAbilityTaskDelegates())
    {
        OnChange.Broadcast(bMatches, Value);
    }
    if (bTriggerOnce)
    {
        EndTask();
    }
}

void UAbilityTask_WaitAttributeChangeThreshold::Activate()
{
    UAbilitySystemComponent* Component = Target.Get();
    if (!Component)
    {
        return;
    }
    Binding = Component->GetGameplayAttributeValueChangeDelegate(Attribute).AddWeakLambda(this, [this](const FOnAttributeChangeData& Change) {
        // Reports crossings, not every change. With GreaterThan 50, going from 40 to 60 reports
        // (true, 60), 60 to 80 reports nothing, and 80 to 50 reports (false, 50).
        if (const bool bMatches = Matches(Change.NewValue); bMatches != bMatchedLast)
        {
            Report(bMatches, Change.NewValue);
        }
    });
    const float Value = Component->GetNumericAttribute(Attribute);
    // Sets the baseline for later changes. A value that does not match is not reported: starting
    // at 40 against GreaterThan 50 stays silent until the value passes 50.
    bMatchedLast = Matches(Value);
    if (bMatchedLast)
    {
        Report(true, Value);
    }
}

void UAbilityTask_WaitAttributeChangeThreshold::OnDestroy(bool bInOwnerFinished)
{
    if (UAbilitySystemComponent* Component = Target.Get())
    {
        // Uses the attribute stored by the factory to reach the same delegate Activate bound to.
        Component->GetGameplayAttributeValueChangeDelegate(Attribute).Remove(Binding);
    }
    UAbilityTask::OnDestroy(bInOwnerFinished);
}

// --- wait gameplay tag query ---

UAbilityTask_WaitGameplayTagQuery* UAbilityTask_WaitGameplayTagQuery::WaitGameplayTagQuery(UGameplayAbility* OwningAbility, const FGameplayTagQuery& TagQuery,
                                                                                           AActor* OptionalExternalTarget,
                                                                                           EWaitGameplayTagQueryTriggerCondition TriggerCondition, bool bOnlyTriggerOnce)
{
    auto* Task = NewAbilityTask<UAbilityTask_WaitGameplayTagQuery>(OwningAbility);
    if (Task)
    {
        Task->TagQuery = TagQuery;
        Task->TriggerCondition = TriggerCondition;
        Task->bOnlyTriggerOnce = bOnlyTriggerOnce;
        Task->Target = TargetComponent(*Task, OptionalExternalTarget);
    }
    return Task;
}

bool UAbilityTask_WaitGameplayTagQuery::ConditionHolds() const
{
    const UAbilitySystemComponent* Component = Target.Get();
    const bool bMatches = Component && Component->MatchesGameplayTagQuery(TagQuery);
    // Comparing the two flags inverts the answer for WhenFalse: a query that fails gives false ==
    // false, so the condition holds. A missing component counts as a failed query.
    return bMatches == (TriggerCondition == EWaitGameplayTagQueryTriggerCondition::WhenTrue);
}

void UAbilityTask_WaitGameplayTagQuery::Evaluate()
{
    const bool bHolds = ConditionHolds();
    // Only a change from not holding to holding fires. For results yes, yes, no, yes, the first
    // and the fourth trigger; bHeldLast starts false, so a condition that holds at activation
    // counts as such a change.
    if (bHolds == bHeldLast)
    {
        return;
    }
    // Updated before the broadcast, so a listener that changes tags and causes another Evaluate is
    // measured against the current state.
    bHeldLast = bHolds;
    if (!bHolds)
    {
        return;
    }
    if (ShouldBroadcastAbilityTaskDelegates())
    {
        Triggered.Broadcast();
    }
    if (bOnlyTriggerOnce)
    {
        EndTask();
    }
}

void UAbilityTask_WaitGameplayTagQuery::Activate()
{
    UAbilitySystemComponent* Component = Target.Get();
    if (!Component)
    {
        return;
    }
    // A query's answer changes only when some tag appears or disappears.
    Binding = Component->RegisterGenericGameplayTagEvent().AddWeakLambda(this, [this](FGameplayTag, int32) { Evaluate(); });
    // Runs after the binding is stored, because a one-shot task may end right here and OnDestroy
    // needs the handle.
    Evaluate();
}

void UAbilityTask_WaitGameplayTagQuery::OnDestroy(bool bInOwnerFinished)
{
    if (UAbilitySystemComponent* Component = Target.Get())
    {
        Component->RegisterGenericGameplayTagEvent().Remove(Binding);
    }
    UAbilityTask::OnDestroy(bInOwnerFinished);
}

// --- move to location ---

UAbilityTask_MoveToLocation::UAbilityTask_MoveToLocation() { bTickingTask = true; }

UAbilityTask_MoveToLocation* UAbilityTask_MoveToLocation::MoveToLocation(UGameplayAbility* OwningAbility, FName TaskInstanceName, FVector Location, float Duration,
                                                                         UCurveFloat* OptionalInterpolationCurve)
{
    auto* Task = NewAbilityTask<UAbilityTask_MoveToLocation>(OwningAbility, TaskInstanceName);
    if (Task)
    {
        Task->TargetLocation = Location;
        Task->DurationOfMovement = Duration;
        // Held weakly: if the curve goes away during the move, the remaining steps are linear.
        Task->InterpolationCurve = OptionalInterpolationCurve;
    }
    return Task;
}

void UAbilityTask_MoveToLocation::Activate()
{
    AActor* Avatar = GetAvatarActor();
    if (!Avatar)
    {
        QS_LOG(LogAbilitySystem, Warning, "MoveToLocation: %s has no avatar to move", GetPathName().c_str());
        EndTask();
        return;
    }
    // Read at activation rather than in the factory, so movement between the two does not shift
    // the start.
    StartLocation = Avatar->GetActorLocation();
    TimeElapsed = 0.0f;
    // Arrives without waiting for a tick, broadcasting from inside Activate.
    if (DurationOfMovement <= 0.0f)
    {
        Arrive();
    }
}

void UAbilityTask_MoveToLocation::TickTask(float DeltaTime)
{
    AActor* Avatar = GetAvatarActor();
    if (!Avatar)
    {
        // An avatar lost on the way ends the task without OnTargetLocationReached.
        EndTask();
        return;
    }
    TimeElapsed += DeltaTime;
    // Tested before the division, so the share below stays under 1 and a duration of 0 is not
    // divided by. The last step goes to Arrive instead of overshooting.
    if (TimeElapsed >= DurationOfMovement)
    {
        Arrive();
        return;
    }
    float Alpha = TimeElapsed / DurationOfMovement;
    if (const UCurveFloat* Curve = InterpolationCurve.Get())
    {
        // The curve's value replaces the share as it is, with no clamping here.
        Alpha = Curve->GetFloatValue(Alpha);
    }
    // Worked out from the fixed start, not the current position, so errors do not add up and other
    // movement of the avatar is overwritten. For a duration of 2, 0.5 elapsed gives 0.25 without a
    // curve: from X 0 to 100 the avatar stands at 25.
    Avatar->SetActorLocation(FMath::Lerp(StartLocation, TargetLocation, Alpha));
}

void UAbilityTask_MoveToLocation::Arrive()
{
    if (AActor* Avatar = GetAvatarActor())
    {
        // Placed directly, so the end point is exact even when the curve does not finish at 1.
        Avatar->SetActorLocation(TargetLocation);
    }
    if (ShouldBroadcastAbilityTaskDelegates())
    {
        OnTargetLocationReached.Broadcast();
    }
    EndTask();
}
