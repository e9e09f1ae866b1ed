#pragma once
// Loads static meshes ahead of their use and asks the Nanite streamer to bring their geometry in; keeps the
// meshes alive until released (or until the handle is destroyed).
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"

#include <memory>
#include <vector>

class FStreamableHandle;
class UStaticMesh;

class UNaniteMeshPrefetchHandle : public UObject
{
    QS_CLASS(UNaniteMeshPrefetchHandle, UObject)
public:
    // Frames until the prefetched meshes are expected to render.
    static constexpr int32 PrefetchFramesUntilRender = 10;

    // Releases an earlier prefetch, then loads the non-empty paths; the completion arrives on a later frame.
    void PrefetchMeshes(const std::vector<TSoftObjectPtr<UStaticMesh>>& Meshes);
    // Cancels a load still in progress and lets the meshes go. Harmless when nothing is held.
    void ReleasePrefetch();
    void BeginDestroy() override;

    // The loaded meshes with valid Nanite data, in request order.
    std::vector<UStaticMesh*> LoadedMeshes;

private:
    void OnPrefetchMeshesLoaded();

    std::vector<TSoftObjectPtr<UStaticMesh>> RequestedMeshes;
    std::shared_ptr<FStreamableHandle> StreamableHandle;
};
