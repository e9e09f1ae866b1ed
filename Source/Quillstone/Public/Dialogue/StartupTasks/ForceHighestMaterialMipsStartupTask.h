#pragma once
// Keeps the highest mips of a dialogue's materials in memory from the start to the end. The materials load in the
// background: the dialogue does not wait for them, and they are forced once loaded, however late.
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "Object/SoftObjectPtr.h"

#include <memory>
#include <vector>

class FStreamableHandle;
class UMaterialInterface;

class UForceHighestMaterialMipsStartupTask : public UOptionalDialogueStartupTaskBase
{
    QS_CLASS(UForceHighestMaterialMipsStartupTask, UOptionalDialogueStartupTaskBase)
public:
    // Waits for the participants to be held.
    UForceHighestMaterialMipsStartupTask();
    std::vector<TSoftObjectPtr<UMaterialInterface>> Materials;

    void StartTask(FOnStartupTaskFinished OnFinished) override;
    void OnDialogueEnded() override;

private:
    void OnMaterialsLoaded();
    std::shared_ptr<FStreamableHandle> LoadHandle;
};
