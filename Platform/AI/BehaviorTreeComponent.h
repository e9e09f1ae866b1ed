#pragma once
// The component that runs a behaviour tree for its owner, an AI controller.
#include "Framework/ActorComponent.h"

class AAIController;
class UBlackboardComponent;

class UBehaviorTreeComponent : public UActorComponent
{
    QS_CLASS(UBehaviorTreeComponent, UActorComponent)
public:
    // The controller that owns this component; null when its owner is not an AI controller.
    AAIController* GetAIOwner() const;
    // The AI owner's blackboard; null without owner or blackboard.
    UBlackboardComponent* GetBlackboardComponent() const;
};
