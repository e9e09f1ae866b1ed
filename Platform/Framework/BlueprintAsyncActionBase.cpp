/*
 * Ties an asynchronous action's lifetime to a game instance. Registering makes the instance
 * reference the action, and SetReadyToDestroy drops that reference and marks the action as
 * garbage. The instance is remembered weakly, so one that is already gone is simply skipped.
 */
#include "Framework/BlueprintAsyncActionBase.h"
#include "Framework/CancellableAsyncAction.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBlueprintAsyncActionBase, "Engine")
QS_IMPLEMENT_CLASS(UCancellableAsyncAction, "Engine")

bool UBlueprintAsyncActionBase::RegisterWithGameInstance(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (!GameInstance)
    {
        QS_LOG(LogCore, Warning, "RegisterWithGameInstance: %s has no game instance to keep it", GetName().c_str());
        return false;
    }
    // Moving to another instance first releases the action from the old one, so at most one
    // instance is left holding it through this class.
    if (UGameInstance* Previous = RegisteredWithGameInstance.Get(); Previous && Previous != GameInstance)
    {
        Previous->UnregisterReferencedObject(this);
    }
    GameInstance->RegisterReferencedObject(this);
    RegisteredWithGameInstance = GameInstance;
    return true;
}

void UBlueprintAsyncActionBase::SetReadyToDestroy()
{
    if (UGameInstance* GameInstance = RegisteredWithGameInstance.Get())
    {
        GameInstance->UnregisterReferencedObject(this);
    }
    // Forgetting the instance keeps a second call from unregistering again.
    RegisteredWithGameInstance.Reset();
    MarkAsGarbage();
}
