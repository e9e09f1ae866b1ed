/*
 * Lets behaviour trees send an event to the event bus component on their AI controller. The task
 * sends when it executes, the decorator when its node is activated or deactivated, and both go
 * through SendToControllerBus.
 */
#include "EventBus/BTDecorator_SendEvent.h"
#include "EventBus/BTTask_SendEvent.h"
#include "EventBus/EventBusComponent.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTTask_SendEvent, "VantrelSystem", [](auto& C) {
    QS_PROPERTY(C, EventClass);
    // The node passes on this one object at each run rather than a copy, so changes a listener
    // makes to it are still there next time.
    QS_PROPERTY(C, Event, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UBTDecorator_SendEvent, "VantrelSystem", [](auto& C) {
    QS_PROPERTY(C, EventClass);
    QS_PROPERTY(C, Event, EPropertyFlags::Instanced);
    QS_PROPERTY(C, Mode);
})

void EventBusNodes::SendToControllerBus(UBehaviorTreeComponent& OwnerComp, UBaseEvent* Event)
{
    // With no controller or no bus the event is dropped quietly; neither node learns of it.
    AAIController* Controller = OwnerComp.GetAIOwner();
    if (!Controller)
    {
        return;
    }
    UEventBusComponent* Bus = Controller->FindComponentByClass<UEventBusComponent>();
    if (IsValid(Bus))
    {
        Bus->SendEvent(Event);
    }
}

UBTTask_SendEvent::UBTTask_SendEvent()
{
    NodeName = "Send Event";
    bNotifyTick = false;
    bNotifyTaskFinished = false;
}

EBTNodeResult UBTTask_SendEvent::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    EventBusNodes::SendToControllerBus(OwnerComp, Event);
    // Succeeds whether or not a bus received the event, so a sequence carries on regardless.
    return EBTNodeResult::Succeeded;
}

UBTDecorator_SendEvent::UBTDecorator_SendEvent()
{
    NodeName = "Send Event";
    // Both notifications are on because Mode is only looked at inside the handlers, each of which
    // ignores the other's mode.
    bNotifyActivation = true;
    bNotifyDeactivation = true;
    bNotifyBecomeRelevant = false;
    bNotifyCeaseRelevant = false;
    bNotifyTick = false;
    bNotifyProcessed = false;
}

void UBTDecorator_SendEvent::OnNodeActivation(FBehaviorTreeSearchData& SearchData)
{
    if (Mode == ESendEventDecoratorMode::OnActivation)
    {
        EventBusNodes::SendToControllerBus(SearchData.OwnerComp, Event);
    }
}

void UBTDecorator_SendEvent::OnNodeDeactivation(FBehaviorTreeSearchData& SearchData, EBTNodeResult NodeResult)
{
    if (Mode == ESendEventDecoratorMode::OnDeactivation)
    {
        EventBusNodes::SendToControllerBus(SearchData.OwnerComp, Event);
    }
}
