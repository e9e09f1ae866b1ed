/*
 * Shows a softly referenced texture, at once if it is in memory and otherwise when an asynchronous
 * load ends, with one pending load at a time.
 */
#include "UI/CommonUI/CommonLazyImage.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Content/Texture2D.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonLazyImage, "CommonUI")

UCommonLazyImage::~UCommonLazyImage() { CancelLoad(); }

void UCommonLazyImage::SetLoading(bool bLoading)
{
    // A request that replaces a running load finds this already true, so listeners hear one start
    // and one end for both.
    if (bIsLoading != bLoading)
    {
        bIsLoading = bLoading;
        OnLoadingStateChanged.Broadcast(bLoading);
    }
}

void UCommonLazyImage::CancelLoad()
{
    if (PendingLoad)
    {
        PendingLoad->CancelHandle();
        PendingLoad.reset();
    }
}

void UCommonLazyImage::SetBrushFromLazyTexture(const TSoftObjectPtr<UTexture2D>& LazyTexture, bool bMatchSize)
{
    // Comes before every branch, so an older load cannot put its texture over the newer choice.
    CancelLoad();
    if (LazyTexture.IsNull())
    {
        SetBrushResourceObject(nullptr);
        SetLoading(false);
        return;
    }
    if (UTexture2D* Loaded = LazyTexture.Get())
    {
        SetBrushFromTexture(Loaded, bMatchSize);
        SetLoading(false);
        return;
    }
    SetBrushResourceObject(nullptr);
    SetLoading(true);
    // The callback holds the image weakly and its own copy of the path, as it runs after this
    // function has returned.
    const TWeakObjectPtr<UCommonLazyImage> Self(this);
    const FSoftObjectPath Path = LazyTexture.ToSoftObjectPath();
    PendingLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(Path, [Self, Path, bMatchSize] {
        UCommonLazyImage* Image = Self.Get();
        if (!Image)
        {
            return;
        }
        Image->PendingLoad.reset();
        // A path that does not resolve to a texture passes null here, and the loading state still
        // ends.
        Image->SetBrushFromTexture(Cast<UTexture2D>(Path.ResolveObject()), bMatchSize);
        Image->SetLoading(false);
    });
}
