#pragma once
// A list of animations of which one, chosen at random, is kept loaded (the player's death animations of a form).
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"

#include <memory>
#include <vector>

class FStreamableHandle;
class UAnimSequenceBase;

class URandomAnimationLoader : public UDataAsset
{
    QS_CLASS(URandomAnimationLoader, UDataAsset)
public:
    ~URandomAnimationLoader() override;

    // Chooses one of Animations with the shared 15-bit generator and starts loading it, replacing a load still
    // pending; LoadedAnimation is set when it completes (null for a null entry, a failed load, or no entries).
    void LoadRandomAnimation();
    // Forgets the loaded animation (a pending load still fills it when it completes).
    void ClearLoadedAnimation() { LoadedAnimation = nullptr; }
    // Forgets the loaded animation and stops a pending load.
    void CancelAndClear();
    bool IsLoadPending() const;

    std::vector<TSoftObjectPtr<UAnimSequenceBase>> Animations;
    // Run time: the chosen animation once loaded.
    UAnimSequenceBase* LoadedAnimation = nullptr;

private:
    void CancelPendingLoad();
    void OnLoadCompleted(size_t Index);

    std::shared_ptr<FStreamableHandle> PendingHandle;
};
