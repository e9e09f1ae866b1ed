#pragma once
// Behaviour-tree decorator "Send Event": never guards its branch; it sends its event to the controller's
// event bus when the branch is entered or left, as Mode says.
#include "AI/BTNode.h"
#include "Object/SubclassOf.h"

class UBaseEvent;

QS_ENUM(ESendEventDecoratorMode, uint8, None = 0, OnActivation = 1, OnDeactivation = 2)

class UBTDecorator_SendEvent : public UBTDecorator
{
    QS_CLASS(UBTDecorator_SendEvent, UBTDecorator)
public:
    UBTDecorator_SendEvent();
    void OnNodeActivation(FBehaviorTreeSearchData& SearchData) override;
    void OnNodeDeactivation(FBehaviorTreeSearchData& SearchData, EBTNodeResult NodeResult) override;

    TSubclassOf<UBaseEvent> EventClass;
    UBaseEvent* Event = nullptr;
    ESendEventDecoratorMode Mode = ESendEventDecoratorMode::None;
};
