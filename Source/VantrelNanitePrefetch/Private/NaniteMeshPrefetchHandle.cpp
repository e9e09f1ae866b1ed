/*
 * Loads a list of meshes asynchronously, keeps those with valid Nanite data and passes each to the
 * renderer's prefetch. A dialogue start-up task drives this: StartTask creates the handle and
 * starts the request, and OnDialogueEnded releases it. RequestedMeshes carries the list from the
 * request to the completion callback, which receives no arguments.
 */
#include "NaniteMeshPrefetchHandle.h"
#include "PrefetchNaniteMeshesStartupTask.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/RenderRecords.h"
#include "Framework/StaticMesh.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNaniteMeshPrefetchHandle, "VantrelNanitePrefetch", [](auto& C) { QS_PROPERTY(C, LoadedMeshes); })
QS_IMPLEMENT_CLASS(UPrefetchNaniteMeshesStartupTask, "VantrelNanitePrefetch", [](auto& C) {
    QS_PROPERTY(C, MeshesToPrefetch);
    QS_PROPERTY(C, NanitePrefetchHandle);
})

void UNaniteMeshPrefetchHandle::PrefetchMeshes(const std::vector<TSoftObjectPtr<UStaticMesh>>& Meshes)
{
    // Must come before the assignment, since releasing also clears RequestedMeshes.
    ReleasePrefetch();
    RequestedMeshes = Meshes;
    std::vector<FSoftObjectPath> Paths;
    for (const TSoftObjectPtr<UStaticMesh>& Mesh : Meshes)
    {
        if (!Mesh.IsNull())
        {
            Paths.push_back(Mesh.ToSoftObjectPath());
        }
    }
    // With nothing but null entries no load is started, and no completion follows.
    if (!Paths.empty())
    {
        StreamableHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
            std::move(Paths), FStreamableDelegate::CreateUObject(this, &UNaniteMeshPrefetchHandle::OnPrefetchMeshesLoaded));
    }
}

void UNaniteMeshPrefetchHandle::OnPrefetchMeshesLoaded()
{
    LoadedMeshes.clear();
    for (const TSoftObjectPtr<UStaticMesh>& Path : RequestedMeshes)
    {
        // Get only looks up what is in memory, so a path that failed to load yields null and is
        // skipped, as are the null entries.
        UStaticMesh* Mesh = Path.Get();
        if (Mesh && Mesh->HasValidNaniteData())
        {
            LoadedMeshes.push_back(Mesh);
            FRenderRecords::PrefetchNaniteResource(Mesh, PrefetchFramesUntilRender);
        }
    }
}

void UNaniteMeshPrefetchHandle::ReleasePrefetch()
{
    if (StreamableHandle)
    {
        // An unfinished load is cancelled so that its completion does not fill LoadedMeshes after
        // the release. Resetting the pointer makes a second call skip this block.
        if (StreamableHandle->IsLoadingInProgress())
        {
            StreamableHandle->CancelHandle();
        }
        StreamableHandle->ReleaseHandle();
        StreamableHandle.reset();
    }
    LoadedMeshes.clear();
    RequestedMeshes.clear();
}

void UNaniteMeshPrefetchHandle::BeginDestroy()
{
    ReleasePrefetch();
    UObject::BeginDestroy();
}

void UPrefetchNaniteMeshesStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    // The base class receives the callback first, because FinishTask takes no argument and relies
    // on what was handed over here.
    UOptionalDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    if (!MeshesToPrefetch.empty())
    {
        NanitePrefetchHandle = NewObject<UNaniteMeshPrefetchHandle>(this);
        NanitePrefetchHandle->PrefetchMeshes(MeshesToPrefetch);
    }
    // The prefetch is held until the dialogue ends; the dialogue need not wait for it.
    FinishTask();
}

void UPrefetchNaniteMeshesStartupTask::OnDialogueEnded()
{
    bStarted = false;
    // The handle is null when the mesh list was empty at the start.
    if (NanitePrefetchHandle)
    {
        NanitePrefetchHandle->ReleasePrefetch();
        NanitePrefetchHandle = nullptr;
    }
}
