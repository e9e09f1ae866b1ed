/*
 * Turns overlaps with a trigger actor's shapes into calls on the quest middleman. Enable and
 * Disable set the flag, let Rebind attach or detach the handlers, and then tell the owner through
 * its trigger interface. The inner shape reports entries and exits with ExecuteTriggerAction, the
 * notice shape with TriggerNotifyFunc. Entries on the inner shape can be capped by OverlapLimit,
 * and those that arrive before the owner has begun play are put off to the next tick.
 */
#include "Quest/QuestTriggerComponent.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/QuestTriggerInterface.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestTriggerInterface, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestTriggerComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bEnableOnStart);
    // Zero or less means no limit.
    QS_PROPERTY(C, OverlapLimit);
})

namespace
{
// Null without an owner, a game instance or the subsystem; the handlers then drop the event.
UQuestMiddlemanSystemInterface* FindTriggerMiddleman(const UActorComponent& Component)
{
    const UGameInstance* GameInstance = Component.GetOwner() ? Component.GetOwner()->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UQuestMiddlemanSystemInterface>() : nullptr;
}

// Null when the owner does not implement the interface, and then the component can be enabled but
// binds nothing.
IQuestTriggerInterface* TriggerOf(AActor* Owner) { return Cast<IQuestTriggerInterface>(Owner); }
} // namespace

void UQuestTriggerComponent::BeginPlay()
{
    Super::BeginPlay();
    if (bEnableOnStart)
    {
        Enable();
    }
}

void UQuestTriggerComponent::EndPlay(EEndPlayReason Reason)
{
    // Handlers come off and the owner is told before the base class ends play. Does nothing if the
    // trigger is already disabled.
    Disable();
    Super::EndPlay(Reason);
}

void UQuestTriggerComponent::Enable()
{
    if (bEnabled)
    {
        return;
    }
    // Set before Rebind, which reads the flag to choose between binding and unbinding. The owner's
    // hook runs last, when the handlers are already in place.
    bEnabled = true;
    Rebind();
    if (IQuestTriggerInterface* Trigger = TriggerOf(GetOwner()))
    {
        Trigger->OnTriggerEnabled();
    }
}

void UQuestTriggerComponent::Disable()
{
    if (!bEnabled)
    {
        return;
    }
    // Cleared first so that Rebind takes its removal branch.
    bEnabled = false;
    Rebind();
    if (IQuestTriggerInterface* Trigger = TriggerOf(GetOwner()))
    {
        Trigger->OnTriggerDisabled();
    }
}

void UQuestTriggerComponent::Rebind()
{
    // Every Rebind starts the count again, so disabling and enabling a trigger gives it a full
    // OverlapLimit once more.
    OverlapCount = 0;
    const IQuestTriggerInterface* Trigger = TriggerOf(GetOwner());
    if (!Trigger)
    {
        return;
    }
    UPrimitiveComponent* Shape = Trigger->GetCollisionComponent();
    UPrimitiveComponent* Notice = Trigger->GetNoticeCollisionComponent();
    if (!bEnabled)
    {
        for (UPrimitiveComponent* Component : {Shape, Notice})
        {
            // Either shape may be absent, as an owner need not have a notice area.
            if (Component)
            {
                Component->OnComponentBeginOverlap.RemoveAll(this);
                Component->OnComponentEndOverlap.RemoveAll(this);
            }
        }
        return;
    }
    // Bound once per shape, however often the trigger is enabled.
    if (Shape && !Shape->OnComponentBeginOverlap.IsBoundToObject(this))
    {
        // Begin and end handlers are added and removed as a pair, so testing the begin event alone
        // is enough to cover both.
        Shape->OnComponentBeginOverlap.AddUObject(this, &UQuestTriggerComponent::OnBeginOverlap);
        Shape->OnComponentEndOverlap.AddUObject(this, &UQuestTriggerComponent::OnEndOverlap);
    }
    if (Notice && !Notice->OnComponentBeginOverlap.IsBoundToObject(this))
    {
        Notice->OnComponentBeginOverlap.AddUObject(this, &UQuestTriggerComponent::OnBeginNotice);
        Notice->OnComponentEndOverlap.AddUObject(this, &UQuestTriggerComponent::OnEndNotice);
    }
}

// Asks the shape directly, so the answer depends neither on the enabled flag nor on OverlapCount.
bool UQuestTriggerComponent::IsOverlappingActor(const AActor* Actor) const
{
    const IQuestTriggerInterface* Trigger = TriggerOf(GetOwner());
    const UPrimitiveComponent* Shape = Trigger ? Trigger->GetCollisionComponent() : nullptr;
    return Shape && Shape->IsOverlappingActor(Actor);
}

void UQuestTriggerComponent::OnBeginOverlap(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    if (!bEnabled || !OtherActor)
    {
        return;
    }
    ++OverlapCount;
    if (OverlapLimit > 0 && OverlapCount > OverlapLimit)
    {
        // Deactivation leaves the handlers bound: entries past the limit are counted, not reported.
        return;
    }
    // The entry that reaches the limit is still reported below. With a limit of 2, the first entry
    // is reported, the second deactivates the component and is reported, and the third is dropped
    // by the test above.
    if (OverlapLimit > 0 && OverlapCount == OverlapLimit)
    {
        Deactivate();
    }
    AActor* Owner = GetOwner();
    if (Owner && Owner->HasActorBegunPlay())
    {
        if (UQuestMiddlemanSystemInterface* Middleman = FindTriggerMiddleman(*this))
        {
            Middleman->ExecuteTriggerAction(Owner, OtherActor, ECombinedTriggerConditionType::IsInsideOrEnter);
        }
        return;
    }
    // The owner is still beginning play: the quests hear of the entry on the next tick.
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // The other actor may be destroyed before the next tick, so it is held weakly and no raw
    // pointer is captured.
    const TWeakObjectPtr<AActor> WeakOther(OtherActor);
    // Tied to this component as a weak lambda, so it does not run if the component is gone by
    // then, which the captured this relies on.
    World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this, WeakOther] {
        if (UQuestMiddlemanSystemInterface* Middleman = FindTriggerMiddleman(*this))
        {
            Middleman->ExecuteTriggerAction(GetOwner(), WeakOther.Get(), ECombinedTriggerConditionType::IsInsideOrEnter);
        }
    }));
}

// Exits leave OverlapCount alone: the limit counts entries over time, not how many actors are
// inside at once. They are reported even after the limit is reached.
void UQuestTriggerComponent::OnEndOverlap(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32)
{
    UQuestMiddlemanSystemInterface* Middleman = OtherActor ? FindTriggerMiddleman(*this) : nullptr;
    if (Middleman)
    {
        Middleman->ExecuteTriggerAction(GetOwner(), OtherActor, ECombinedTriggerConditionType::IsOutsideOrExit);
    }
}

// Notices take no part in the limit and are not put off to the next tick, unlike entries into the
// inner shape.
void UQuestTriggerComponent::OnBeginNotice(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    if (UQuestMiddlemanSystemInterface* Middleman = FindTriggerMiddleman(*this))
    {
        Middleman->TriggerNotifyFunc(GetOwner(), OtherActor, ECombinedTriggerConditionType::IsInsideOrEnter);
    }
}

// Mirrors OnBeginNotice with the exit condition, so the middleman hears both sides of a notice
// through the same call.
void UQuestTriggerComponent::OnEndNotice(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32)
{
    if (UQuestMiddlemanSystemInterface* Middleman = FindTriggerMiddleman(*this))
    {
        Middleman->TriggerNotifyFunc(GetOwner(), OtherActor, ECombinedTriggerConditionType::IsOutsideOrExit);
    }
}
