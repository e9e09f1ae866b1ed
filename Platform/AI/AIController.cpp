#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AAIController, "AIModule", [](auto& C) { QS_PROPERTY(C, DefaultNavigationFilterClass); })

UBlackboardComponent* AAIController::GetBlackboardComponent() const { return FindComponentByClass<UBlackboardComponent>(); }
