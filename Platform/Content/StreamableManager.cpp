/*
 * Loads assets by soft path, with the work put off to the game-thread queue. A request fills a
 * handle, queues its Complete and returns; Complete later loads what is needed, marks the handle
 * and runs the completion delegate. Cancelling or waiting in between only sets flags that Complete
 * reads when its turn comes. Delegates are moved out of the handle before they run, so each runs
 * at most once.
 */
#include "Content/StreamableManager.h"
#include "Core/Tasks.h"
#include "Object/Object.h"

#include <algorithm>

// --- FStreamableHandle ------------------------------------------------------------------------------------------

void FStreamableHandle::CancelHandle()
{
    if (bCompleted || bCanceled)
    {
        return;
    }
    // Set before the delegate runs, so a callback that cancels again or binds a new delegate is
    // turned away.
    bCanceled = true;
    CompleteDelegate.Unbind();
    // The delegate runs from a local, and nothing touches the handle afterwards, so the callback
    // may drop the last reference to it.
    const FStreamableDelegate OnCancel = std::move(CancelDelegate);
    CancelDelegate.Unbind();
    OnCancel.ExecuteIfBound();
}

void FStreamableHandle::LoadRequested() const
{
    for (const FSoftObjectPath& Path : Requested)
    {
        // A class path loads its class; the object lookup then answers null, which is expected.
        if (!Path.ResolveObject() && !QSPrivate::ResolveSoftClass(Path, false))
        {
            Path.TryLoad();
        }
    }
}

bool FStreamableHandle::WaitUntilComplete()
{
    if (bCanceled)
    {
        return false;
    }
    // The flag makes a second wait return at once and keeps Complete from loading again.
    if (!bCompleted && !bWaitedFor)
    {
        LoadRequested();
        bWaitedFor = true;
    }
    return true;
}

void FStreamableHandle::Complete()
{
    // Cancelling does not take the queued call out of the queue; it still arrives and ends here.
    if (bCanceled)
    {
        return;
    }
    if (!bWaitedFor)
    {
        LoadRequested();
    }
    // Set before the delegate runs, so the callback can already fetch the loaded assets from the
    // handle.
    bCompleted = true;
    CancelDelegate.Unbind();
    const FStreamableDelegate OnComplete = std::move(CompleteDelegate);
    CompleteDelegate.Unbind();
    OnComplete.ExecuteIfBound();
}

UObject* FStreamableHandle::GetLoadedAsset() const
{
    // Only the first path counts: if it failed to load the answer is null, even when later ones
    // loaded. The empty test guards front().
    return HasLoadCompleted() && !Requested.empty() ? Requested.front().ResolveObject() : nullptr;
}

void FStreamableHandle::GetLoadedAssets(std::vector<UObject*>& OutAssets) const
{
    OutAssets.clear();
    if (!HasLoadCompleted())
    {
        return;
    }
    for (const FSoftObjectPath& Path : Requested)
    {
        // Missing assets leave no gap, so positions need not match the request: of three paths
        // with the second missing, the third asset lands at index 1.
        if (UObject* Asset = Path.ResolveObject())
        {
            OutAssets.push_back(Asset);
        }
    }
}

bool FStreamableHandle::BindCompleteDelegate(FStreamableDelegate Delegate)
{
    // A wait does not set bCompleted, so a delegate bound after it is still accepted and runs with
    // the queued completion.
    if (bCompleted || !IsActive())
    {
        return false;
    }
    CompleteDelegate = std::move(Delegate);
    return true;
}

bool FStreamableHandle::BindCancelDelegate(FStreamableDelegate Delegate)
{
    if (bCompleted || !IsActive())
    {
        return false;
    }
    CancelDelegate = std::move(Delegate);
    return true;
}

// --- FStreamableManager -----------------------------------------------------------------------------------------

std::shared_ptr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(std::vector<FSoftObjectPath> TargetsToStream, FStreamableDelegate Delegate,
                                                                        int32 Priority, bool bManageActiveHandle, FString DebugName)
{
    // Each request first drops kept handles that were cancelled or released. Completed ones stay,
    // since IsActive does not look at completion.
    std::erase_if(ManagedHandles, [](const std::shared_ptr<FStreamableHandle>& Handle) { return !Handle->IsActive(); });
    auto Handle = std::make_shared<FStreamableHandle>();
    for (FSoftObjectPath& Path : TargetsToStream)
    {
        if (!Path.IsNull())
        {
            Handle->Requested.push_back(std::move(Path));
        }
    }
    Handle->CompleteDelegate = std::move(Delegate);
    Handle->DebugName = std::move(DebugName);
    if (bManageActiveHandle)
    {
        ManagedHandles.push_back(Handle);
    }
    // The queue keeps the handle alive until it completes, whether or not the caller keeps it.
    FGameThreadQueue::Enqueue([Handle] { Handle->Complete(); });
    return Handle;
}

std::shared_ptr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const FSoftObjectPath& TargetToStream, FStreamableDelegate Delegate, int32 Priority,
                                                                        bool bManageActiveHandle, FString DebugName)
{
    return RequestAsyncLoad(std::vector<FSoftObjectPath>{TargetToStream}, std::move(Delegate), Priority, bManageActiveHandle, std::move(DebugName));
}

std::shared_ptr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(std::vector<FSoftObjectPath> TargetsToStream, std::function<void()> Callback,
                                                                        int32 Priority, bool bManageActiveHandle, FString DebugName)
{
    FStreamableDelegate Delegate;
    // An empty std::function throws when called, so it is left out and the delegate stays unbound.
    if (Callback)
    {
        Delegate = FStreamableDelegate::CreateLambda(std::move(Callback));
    }
    return RequestAsyncLoad(std::move(TargetsToStream), std::move(Delegate), Priority, bManageActiveHandle, std::move(DebugName));
}

std::shared_ptr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const FSoftObjectPath& TargetToStream, std::function<void()> Callback, int32 Priority,
                                                                        bool bManageActiveHandle, FString DebugName)
{
    return RequestAsyncLoad(std::vector<FSoftObjectPath>{TargetToStream}, std::move(Callback), Priority, bManageActiveHandle, std::move(DebugName));
}

UObject* FStreamableManager::LoadSynchronous(const FSoftObjectPath& Target) { return Target.TryLoad(); }

void FStreamableManager::Unload(const FSoftObjectPath& Target)
{
    std::erase_if(ManagedHandles, [&](const std::shared_ptr<FStreamableHandle>& Handle) {
        const auto& Requested = Handle->GetRequestedAssets();
        // One matching path is enough: unloading A also lets go of a handle that requested A and
        // B. Inactive handles are swept out along the way.
        if (!Handle->IsActive() || std::find(Requested.begin(), Requested.end(), Target) != Requested.end())
        {
            // Marks the handle released for callers that still share it; erasing only drops the
            // manager's own reference.
            Handle->ReleaseHandle();
            return true;
        }
        return false;
    });
}
