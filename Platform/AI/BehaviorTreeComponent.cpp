#include "AI/BehaviorTreeComponent.h"
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBehaviorTreeComponent, "AIModule")

AAIController* UBehaviorTreeComponent::GetAIOwner() const { return Cast<AAIController>(GetOwner()); }

UBlackboardComponent* UBehaviorTreeComponent::GetBlackboardComponent() const
{
    const AAIController* Owner = GetAIOwner();
    return Owner ? Owner->GetBlackboardComponent() : nullptr;
}
