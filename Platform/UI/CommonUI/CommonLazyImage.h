#pragma once
// An image whose texture is a soft reference, loaded when it is asked for: it shows nothing (the brush has no
// resource) while the load runs, then the texture. A newer request replaces a pending one.
#include "Core/Delegate.h"
#include "Object/SoftObjectPtr.h"
#include "UI/Image.h"

#include <memory>

class FStreamableHandle;
class UTexture2D;

class UCommonLazyImage : public UImage
{
    QS_CLASS(UCommonLazyImage, UImage)
public:
    ~UCommonLazyImage() override;
    // An empty reference clears the image; a loaded texture shows at once.
    void SetBrushFromLazyTexture(const TSoftObjectPtr<UTexture2D>& LazyTexture, bool bMatchSize = false);
    bool IsLoading() const { return bIsLoading; }
    // Told true when a load starts and false when it ends.
    TMulticastDelegate<void(bool bIsLoading)> OnLoadingStateChanged;

private:
    void SetLoading(bool bLoading);
    void CancelLoad();

    std::shared_ptr<FStreamableHandle> PendingLoad;
    bool bIsLoading = false;
};
