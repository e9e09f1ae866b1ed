#include "AI/BehaviorTreeComponent.h"
#include "AI/AIController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBehaviorTreeComponent, "AIModule")

AAIController* UBehaviorTreeComponent::GetAIOwner() const { return Cast<AAIController>(GetOwner()); }
