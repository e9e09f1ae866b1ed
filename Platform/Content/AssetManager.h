#pragma once
// The asset manager: the engine's one streamable manager, and the primary assets of the content.
//
// Which assets are primary comes from the settings' scan rules (the game configuration):
//
//   [/Script/Engine.AssetManagerSettings]
//   +PrimaryAssetTypesToScan=(PrimaryAssetType="QS_ItemAsset",AssetBaseClass="/Script/VantrelInventory.ItemBaseDataAsset",bHasBlueprintClasses=False,Directories=((Path="/Game/Items")))
//
// The rules are applied on the first primary-asset query. A data asset's id is what its GetPrimaryAssetId
// answers, so the scan loads the data assets it finds; a content class (bHasBlueprintClasses) is a
// primary asset of the rule's type named after its document. Game thread only.
#include "Content/PrimaryAssetId.h"
#include "Content/StreamableManager.h"
#include "Object/FilePath.h"

#include <unordered_map>

struct FPrimaryAssetTypeInfo
{
    QS_STRUCT(FPrimaryAssetTypeInfo)
    FName PrimaryAssetType;
    // Assets of this class (or of its subclasses) are primary assets of the type.
    TSoftClassPtr<UObject> AssetBaseClass;
    // The assets are content classes deriving from the base class, not data assets.
    bool bHasBlueprintClasses = false;
    // Where to look, sub-paths included; none means all of "/Game".
    std::vector<FDirectoryPath> Directories;
};

class UAssetManagerSettings : public UObject
{
    QS_CLASS(UAssetManagerSettings, UObject)
public:
    std::vector<FPrimaryAssetTypeInfo> PrimaryAssetTypesToScan;
};

class UAssetManager : public UObject
{
    QS_CLASS(UAssetManager, UObject)
public:
    // The engine's asset manager, made on first use: of the class [/Script/Engine.Engine] AssetManagerClassName
    // names in the engine configuration when it derives from UAssetManager, else of this class.
    static UAssetManager& Get();
    // The asset manager if it was made already, else null.
    static UAssetManager* GetIfInitialized();
    static FStreamableManager& GetStreamableManager() { return Get().StreamableManager; }

    // Primary assets are known as soon as they are asked for, so the initial scan has completed unless a caller
    // (a test of what waits for it) marks it as running with BeginInitialScan.
    bool HasInitialScanCompleted() const { return !bInitialScanRunning; }
    // Runs the delegate now once the scan has completed, else when it completes.
    void CallOrRegister_OnCompletedInitialScan(TDelegate<void()> Delegate);
    void BeginInitialScan() { bInitialScanRunning = true; }
    // Completes the scan and runs the waiting delegates in the order they came.
    void FinishInitialScan();

    // The ids of a type, in path order; false when the type has none.
    bool GetPrimaryAssetIdList(FPrimaryAssetType Type, std::vector<FPrimaryAssetId>& OutIds);
    // The asset's path (a content class's class path); null when the id is unknown.
    FSoftObjectPath GetPrimaryAssetPath(const FPrimaryAssetId& Id);
    FPrimaryAssetId GetPrimaryAssetIdForPath(const FSoftObjectPath& Path);
    // The asset if it is in memory; no load is started. Null for a content class (use GetPrimaryAssetObjectClass).
    UObject* GetPrimaryAssetObject(const FPrimaryAssetId& Id);
    template <typename T>
    T* GetPrimaryAssetObject(const FPrimaryAssetId& Id)
    {
        return Cast<T>(GetPrimaryAssetObject(Id));
    }
    // The content class of a class primary asset, if it is loaded.
    UClass* GetPrimaryAssetObjectClass(const FPrimaryAssetId& Id);

    // Loads the assets asynchronously through the streamable manager; unknown ids are left out. Bundles
    // are accepted and not used. The handle always completes (on a later frame).
    std::shared_ptr<FStreamableHandle> LoadPrimaryAssets(const std::vector<FPrimaryAssetId>& Ids, const std::vector<FName>& LoadBundles = {},
                                                         FStreamableDelegate Delegate = FStreamableDelegate(),
                                                         int32 Priority = FStreamableManager::DefaultAsyncLoadPriority);
    std::shared_ptr<FStreamableHandle> LoadPrimaryAsset(const FPrimaryAssetId& Id, const std::vector<FName>& LoadBundles = {},
                                                        FStreamableDelegate Delegate = FStreamableDelegate(),
                                                        int32 Priority = FStreamableManager::DefaultAsyncLoadPriority);
    std::shared_ptr<FStreamableHandle> LoadPrimaryAssetsWithType(FPrimaryAssetType Type, const std::vector<FName>& LoadBundles = {},
                                                                 FStreamableDelegate Delegate = FStreamableDelegate(),
                                                                 int32 Priority = FStreamableManager::DefaultAsyncLoadPriority);

    // Applies the scan rules again (the rules or the content changed).
    void RescanPrimaryAssets();

private:
    void EnsureScanned();
    void AddPrimaryAsset(const FPrimaryAssetId& Id, const FSoftObjectPath& Path);

    FStreamableManager StreamableManager;
    bool bScanned = false;
    bool bInitialScanRunning = false;
    std::vector<TDelegate<void()>> InitialScanWaiters;
    std::unordered_map<FPrimaryAssetId, FSoftObjectPath> PathsById;
    std::unordered_map<FPrimaryAssetType, std::vector<FPrimaryAssetId>> IdsByType;
};
