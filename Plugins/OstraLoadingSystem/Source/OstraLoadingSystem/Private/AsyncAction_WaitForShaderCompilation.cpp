/*
 * Shows the loading screen while shader precompiles are outstanding and broadcasts
 * OnShadersCompiled when that screen is on its way out. Activate lifts the main menu block and
 * listens to the state changes, and Finish puts the block back and ends the action, with a
 * broadcast on completion and without one on Cancel.
 */
#include "AsyncAction_WaitForShaderCompilation.h"
#include "OstraLoadingSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAsyncAction_WaitForShaderCompilation, "OstraLoadingSystem")

UAsyncAction_WaitForShaderCompilation* UAsyncAction_WaitForShaderCompilation::WaitForShaderCompilation(UObject* WorldContextObject)
{
    if (!WorldContextObject)
    {
        return nullptr;
    }
    auto* Action = NewObject<UAsyncAction_WaitForShaderCompilation>(WorldContextObject);
    Action->WorldContext = WorldContextObject;
    Action->RegisterWithGameInstance(WorldContextObject);
    return Action;
}

void UAsyncAction_WaitForShaderCompilation::Activate()
{
    UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(WorldContext.Get());
    // Nothing to wait for counts as done. LoadingSystem is still unset here, so Finish leaves the
    // block alone.
    if (!Loading || !UOstraLoadingSystem::HasOutstandingPrecompiles())
    {
        Finish(true);
        return;
    }
    LoadingSystem = Loading;
    bSavedMainMenuBlock = Loading->HasMainMenuLoadingScreenBlock();
    bBlockSaved = true;
    // The block has to go first: ShowLoadingScreenIfIdle returns at once while it is set.
    Loading->RemoveMainMenuLoadingScreenBlock();
    Loading->ShowLoadingScreenIfIdle();
    StateChangedHandle = Loading->LoadingScreenStateChanged.AddWeakLambda(this, [this](ELoadingScreenState NewState) { HandleStateChanged(NewState); });
}

void UAsyncAction_WaitForShaderCompilation::HandleStateChanged(ELoadingScreenState NewState)
{
    if (NewState == ELoadingScreenState::Idle || NewState == ELoadingScreenState::PostLoad)
    {
        Finish(true);
    }
}

void UAsyncAction_WaitForShaderCompilation::Cancel()
{
    Finish(false);
}

void UAsyncAction_WaitForShaderCompilation::Finish(bool bBroadcast)
{
    // Lets the work below run once, so a Cancel after completion has no effect.
    if (!IsActive())
    {
        return;
    }
    if (UOstraLoadingSystem* Loading = LoadingSystem.Get())
    {
        Loading->LoadingScreenStateChanged.Remove(StateChangedHandle);
        if (bBlockSaved)
        {
            bSavedMainMenuBlock ? Loading->AddMainMenuLoadingScreenBlock() : Loading->RemoveMainMenuLoadingScreenBlock();
        }
    }
    StateChangedHandle = FDelegateHandle();
    bBlockSaved = false;
    if (bBroadcast)
    {
        // Listeners are told after the handle is removed and the block restored, so they may start
        // another wait.
        OnShadersCompiled.Broadcast();
    }
    SetReadyToDestroy();
}
