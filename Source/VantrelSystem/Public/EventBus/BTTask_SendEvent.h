#pragma once
// Behaviour-tree task "Send Event": sends its event to the event bus of the AI controller running the
// tree, and succeeds at once whether or not there was a bus or an event.
#include "AI/BTNode.h"
#include "Object/SubclassOf.h"

class UBaseEvent;
class UBehaviorTreeComponent;

namespace EventBusNodes
{
// The owning AI controller's first event bus gets Event (nothing without a controller, bus or event).
void SendToControllerBus(UBehaviorTreeComponent& OwnerComp, UBaseEvent* Event);
} // namespace EventBusNodes

class UBTTask_SendEvent : public UBTTaskNode
{
    QS_CLASS(UBTTask_SendEvent, UBTTaskNode)
public:
    UBTTask_SendEvent();
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;

    // The kind of event the designer picked; Event is an instance of it, saved with the node.
    TSubclassOf<UBaseEvent> EventClass;
    UBaseEvent* Event = nullptr;
};
