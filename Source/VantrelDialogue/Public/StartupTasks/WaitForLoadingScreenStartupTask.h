#pragma once
// Holds a dialogue back while the loading screen is up: it starts once the loading system is idle or past loading.
#include "Cinematic/StartupTasks/DialogueStartupTaskBase.h"
#include "Object/WeakObjectPtr.h"
#include "OstraLoadingSystem.h"

class UWaitForLoadingScreenStartupTask : public UDialogueStartupTaskBase
{
    QS_CLASS(UWaitForLoadingScreenStartupTask, UDialogueStartupTaskBase)
public:
    // Finishes at once without a loading system or in Idle and PostLoad; otherwise at the first of those announced.
    void StartTask(FOnStartupTaskFinished OnFinished) override;
    void CancelTask() override;

private:
    void OnLoadingScreenStateChanged(ELoadingScreenState State);
    void Unbind();
    TWeakObjectPtr<UOstraLoadingSystem> LoadingSystem;
    FDelegateHandle StateChangedHandle;
};
