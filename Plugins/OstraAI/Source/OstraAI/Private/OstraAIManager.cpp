#include "OstraAIManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIManager, "OstraAI")

UOstraAIManager* UOstraAIManager::Get(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UOstraAIManager>() : nullptr;
}
