#include "OstraLoadingSystem.h"
#include "Core/ModuleManager.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraLoadingSystem)
QS_IMPLEMENT_CLASS(UOstraLoadingSystem, "OstraLoadingSystem")

UOstraLoadingSystem* UOstraLoadingSystem::Get(const UObject* Context)
{
    UWorld* World = Context ? Context->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr;
}

void UOstraLoadingSystem::Deinitialize() { bShuttingDown = true; }

void UOstraLoadingSystem::ShowLoadingScreenIfIdle()
{
    if (IsInLoadingState() || bShowRequested)
    {
        return;
    }
    bShowRequested = true;
    bRequestedForShaderCompilation = true;
    SetState(ELoadingScreenState::Requested);
}

void UOstraLoadingSystem::SetState(ELoadingScreenState NewState)
{
    if (bShuttingDown || NewState == State)
    {
        return;
    }
    State = NewState;
    LoadingScreenStateChanged.Broadcast(State);
}
