#pragma once
// Asynchronous loading of assets by path.
//
// A request answers a handle at once; the assets are loaded and the completion runs on the game thread
// during a later drain of the game-thread queue (the frame loop drains it once per frame), never inside
// the request. Requests complete in the order they were made; the priority is accepted and not used. A
// path that cannot be loaded completes as a missing asset (the loader logs why). Game thread only.
#include "Core/Delegate.h"
#include "Object/SoftObjectPtr.h"

#include <functional>
#include <memory>
#include <vector>

using FStreamableDelegate = TDelegate<void()>;

class FStreamableHandle
{
public:
    FStreamableHandle() = default;
    QS_NONCOPYABLE(FStreamableHandle)

    // The assets were loaded: the completion ran (or is running), or a wait loaded them ahead of it.
    bool HasLoadCompleted() const { return bCompleted || bWaitedFor; }
    bool WasCanceled() const { return bCanceled; }
    // Neither cancelled nor released.
    bool IsActive() const { return !bCanceled && !bReleased; }
    // Active and not completed yet.
    bool IsLoadingInProgress() const { return IsActive() && !bCompleted; }
    // Loads are never held back.
    bool IsStalled() const { return false; }

    // Stops a load that has not completed: its completion never runs, and the cancel delegate runs now.
    void CancelHandle();
    // The caller no longer needs the assets. A load still in progress completes all the same.
    void ReleaseHandle() { bReleased = true; }
    // Loads the requested assets now, for a caller that cannot go on without them; the completion delegate still
    // runs on the later frame it was queued for. False for a cancelled handle.
    bool WaitUntilComplete();

    // The first requested asset, once completed and loaded (a class path gives null: resolve the class).
    UObject* GetLoadedAsset() const;
    // Every requested asset that is loaded, in request order.
    void GetLoadedAssets(std::vector<UObject*>& OutAssets) const;
    const std::vector<FSoftObjectPath>& GetRequestedAssets() const { return Requested; }

    // Replace the delegates; refused (false) once the handle completed or stopped.
    bool BindCompleteDelegate(FStreamableDelegate Delegate);
    bool BindCancelDelegate(FStreamableDelegate Delegate);
    const FString& GetDebugName() const { return DebugName; }

private:
    friend class FStreamableManager;
    void Complete();
    void LoadRequested() const;

    std::vector<FSoftObjectPath> Requested;
    FStreamableDelegate CompleteDelegate;
    FStreamableDelegate CancelDelegate;
    FString DebugName;
    bool bCompleted = false;
    // A wait loaded the assets before the completion ran.
    bool bWaitedFor = false;
    bool bCanceled = false;
    bool bReleased = false;
};

class FStreamableManager
{
public:
    static constexpr int32 DefaultAsyncLoadPriority = 0;

    FStreamableManager() = default;
    QS_NONCOPYABLE(FStreamableManager)

    // Null paths are left out; a request of nothing completes (empty) like any other. With
    // bManageActiveHandle the manager keeps the handle until Unload of one of its paths.
    std::shared_ptr<FStreamableHandle> RequestAsyncLoad(std::vector<FSoftObjectPath> TargetsToStream, FStreamableDelegate Delegate = FStreamableDelegate(),
                                                        int32 Priority = DefaultAsyncLoadPriority, bool bManageActiveHandle = false,
                                                        FString DebugName = "RequestAsyncLoad");
    std::shared_ptr<FStreamableHandle> RequestAsyncLoad(const FSoftObjectPath& TargetToStream, FStreamableDelegate Delegate = FStreamableDelegate(),
                                                        int32 Priority = DefaultAsyncLoadPriority, bool bManageActiveHandle = false,
                                                        FString DebugName = "RequestAsyncLoad");
    std::shared_ptr<FStreamableHandle> RequestAsyncLoad(std::vector<FSoftObjectPath> TargetsToStream, std::function<void()> Callback,
                                                        int32 Priority = DefaultAsyncLoadPriority, bool bManageActiveHandle = false,
                                                        FString DebugName = "RequestAsyncLoad");
    std::shared_ptr<FStreamableHandle> RequestAsyncLoad(const FSoftObjectPath& TargetToStream, std::function<void()> Callback,
                                                        int32 Priority = DefaultAsyncLoadPriority, bool bManageActiveHandle = false,
                                                        FString DebugName = "RequestAsyncLoad");

    // Loads now (null when it cannot be loaded).
    UObject* LoadSynchronous(const FSoftObjectPath& Target);
    template <typename T>
    T* LoadSynchronous(const TSoftObjectPtr<T>& Target)
    {
        return Cast<T>(LoadSynchronous(Target.ToSoftObjectPath()));
    }

    // Releases the handles this manager keeps that requested the path.
    void Unload(const FSoftObjectPath& Target);
    // The handles the manager keeps (bManageActiveHandle), for inspection.
    const std::vector<std::shared_ptr<FStreamableHandle>>& GetManagedHandles() const { return ManagedHandles; }

private:
    std::vector<std::shared_ptr<FStreamableHandle>> ManagedHandles;
};
