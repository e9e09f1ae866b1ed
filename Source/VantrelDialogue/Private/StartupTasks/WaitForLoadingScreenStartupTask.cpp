/*
 * Holds back a dialogue's start until the loading screen is done, finishing at once if it already
 * is, or else on the state change that says so.
 */
#include "StartupTasks/WaitForLoadingScreenStartupTask.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWaitForLoadingScreenStartupTask, "VantrelDialogue")

namespace
{
// PostLoad counts as done, so the task does not wait for Idle.
bool IsLoadingScreenDone(ELoadingScreenState State) { return State == ELoadingScreenState::Idle || State == ELoadingScreenState::PostLoad; }
} // namespace

void UWaitForLoadingScreenStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    UDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(this);
    LoadingSystem = Loading;
    // No loading system means there is nothing to wait for.
    if (!Loading || IsLoadingScreenDone(Loading->GetLoadingScreenState()))
    {
        FinishTask();
        return;
    }
    StateChangedHandle = Loading->LoadingScreenStateChanged.AddUObject(this, &UWaitForLoadingScreenStartupTask::OnLoadingScreenStateChanged);
}

void UWaitForLoadingScreenStartupTask::CancelTask()
{
    UDialogueStartupTaskBase::CancelTask();
    Unbind();
}

void UWaitForLoadingScreenStartupTask::OnLoadingScreenStateChanged(ELoadingScreenState State)
{
    if (IsLoadingScreenDone(State))
    {
        // Unbound first, so that later state changes cannot finish the task a second time.
        Unbind();
        FinishTask();
    }
}

void UWaitForLoadingScreenStartupTask::Unbind()
{
    // CancelTask also comes here when nothing was bound, hence the handle test.
    if (UOstraLoadingSystem* Loading = LoadingSystem.Get(); Loading && StateChangedHandle.IsValid())
    {
        Loading->LoadingScreenStateChanged.Remove(StateChangedHandle);
    }
    StateChangedHandle.Reset();
}
