#pragma once
// A dialogue start-up task that prefetches meshes for the cinematic from its start to its end, without making
// the dialogue wait for the load.
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UNaniteMeshPrefetchHandle;
class UStaticMesh;

class UPrefetchNaniteMeshesStartupTask : public UOptionalDialogueStartupTaskBase
{
    QS_CLASS(UPrefetchNaniteMeshesStartupTask, UOptionalDialogueStartupTaskBase)
public:
    void StartTask(FOnStartupTaskFinished OnFinished) override;
    void OnDialogueEnded() override;

    std::vector<TSoftObjectPtr<UStaticMesh>> MeshesToPrefetch;
    // Null unless a prefetch runs.
    UNaniteMeshPrefetchHandle* NanitePrefetchHandle = nullptr;
};
