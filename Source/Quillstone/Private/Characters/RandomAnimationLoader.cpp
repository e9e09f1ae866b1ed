/*
 * Picks one entry from a list of soft animation references at random, loads it asynchronously and
 * publishes the result in LoadedAnimation. One request at most is held: a new pick, CancelAndClear
 * and the destructor each drop the pending one through CancelPendingLoad. A null entry skips the
 * request and goes straight to OnLoadCompleted.
 */
#include "Characters/RandomAnimationLoader.h"
#include "Animation/AnimSequence.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(URandomAnimationLoader, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Animations);
    QS_PROPERTY(C, LoadedAnimation, EPropertyFlags::Transient);
})

URandomAnimationLoader::~URandomAnimationLoader() { CancelPendingLoad(); }

void URandomAnimationLoader::LoadRandomAnimation()
{
    CancelPendingLoad();
    const size_t Count = Animations.size();
    if (Count == 0)
    {
        LoadedAnimation = nullptr;
        return;
    }
    // The ratio can reach exactly 1.0, which would index one past the end, so the result is
    // clamped. With four entries, 0.6 gives 2.4 and index 2, while 1.0 gives 4 and is cut to 3.
    const size_t Index = std::min(size_t(float(FMath::Rand()) / float(FMath::RandMax) * float(Count)), Count - 1);
    if (Animations[Index].IsNull())
    {
        OnLoadCompleted(Index);
        return;
    }
    const TWeakObjectPtr<URandomAnimationLoader> WeakThis(this);
    PendingHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        Animations[Index].ToSoftObjectPath(),
        std::function<void()>([WeakThis, Index] {
            if (URandomAnimationLoader* Loader = WeakThis.Get())
            {
                Loader->OnLoadCompleted(Index);
            }
        }),
        FStreamableManager::DefaultAsyncLoadPriority, false, "URandomAnimationLoader");
}

void URandomAnimationLoader::CancelAndClear()
{
    CancelPendingLoad();
    LoadedAnimation = nullptr;
}

bool URandomAnimationLoader::IsLoadPending() const { return PendingHandle && PendingHandle->IsLoadingInProgress(); }

void URandomAnimationLoader::CancelPendingLoad()
{
    if (PendingHandle)
    {
        PendingHandle->CancelHandle();
        PendingHandle->ReleaseHandle();
        PendingHandle.reset();
    }
}

void URandomAnimationLoader::OnLoadCompleted(size_t Index)
{
    // The handle is kept (released) rather than dropped: this may run inside its own completion.
    if (PendingHandle)
    {
        PendingHandle->ReleaseHandle();
    }
    // The index is checked again because the array may have shrunk while the load ran; an index
    // past the end yields null.
    LoadedAnimation = Index < Animations.size() ? Animations[Index].Get() : nullptr;
}
