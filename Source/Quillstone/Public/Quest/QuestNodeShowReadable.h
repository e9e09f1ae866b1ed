#pragma once
// The quest node that shows a readable document and waits until the player closes it: "Out" at once, "Closed" then.
// A readable read before ends the node at once when bSkipIfRead is set. It waits while quest blocks of kind 3 hold
// readables back, under the node's full-path key. Saving is locked while it waits.
#include "Content/PrimaryAssetId.h"
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

class UReadableDataAsset;

class UQuestNodeShowReadable : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeShowReadable, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeUnblocked = -1;
    static constexpr int32 WakeClosed = -2;

    UQuestNodeShowReadable();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    bool LocksSaving() const override { return true; }
    // The readable's primary asset id, from the asset manager by its path.
    FPrimaryAssetId GetReadableId() const { return GetReadableIdOf(ReadableDataAsset); }
    // The same for any readable reference (the loaded asset's own id for one the asset manager does not list).
    static FPrimaryAssetId GetReadableIdOf(const TSoftObjectPtr<UReadableDataAsset>& Readable);

    bool bSkipIfRead = true;
    TSoftObjectPtr<UReadableDataAsset> ReadableDataAsset;
};

class UQuestNodeShowReadable_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeShowReadable_Controller, UQuestNodeController)
public:
    // Shows the readable once blocks of kind 3 let it, listening for its close.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

private:
    void OnReadableClosed(const FPrimaryAssetId& ReadableId);

    FDelegateHandle ClosedHandle;
    bool bUnblockListening = false;
};
