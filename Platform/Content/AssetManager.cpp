/*
 * Turns the configured scan rules into two indexes, from primary asset id to path and from type to
 * ids, and answers queries and load requests from them. The indexes are built by the first query
 * and rebuilt by the first one after a rescan request. Loads translate ids to paths and pass them
 * to the streamable manager in one request. The state of the initial scan is separate: it only
 * decides whether completion delegates run at once or wait, and does not hold back queries.
 */
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Content/Blueprint.h"
#include "Content/ContentLog.h"
#include "Content/DataAsset.h"
#include "Core/ConfigCache.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FPrimaryAssetTypeInfo, "Engine", [](auto& S) {
    QS_PROPERTY(S, PrimaryAssetType);
    QS_PROPERTY(S, AssetBaseClass);
    QS_PROPERTY(S, bHasBlueprintClasses);
    QS_PROPERTY(S, Directories);
})
QS_IMPLEMENT_CLASS(UAssetManagerSettings, "Engine", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, PrimaryAssetTypesToScan);
})
QS_IMPLEMENT_CLASS(UAssetManager, "Engine")

namespace
{
// The weak pointer does not keep the manager alive; it reads as null once the object is gone, and
// Get then makes a new one.
TWeakObjectPtr<UAssetManager>& Instance()
{
    static TWeakObjectPtr<UAssetManager> Manager;
    return Manager;
}
} // namespace

UAssetManager& UAssetManager::Get()
{
    if (UAssetManager* Existing = Instance().Get())
    {
        return *Existing;
    }
    UClass* Class = UAssetManager::StaticClass();
    // A missing or empty setting silently leaves the default class. A name that is unknown or of
    // an unrelated class is logged and also ends in the default, so Get can always return a
    // reference.
    if (const auto Configured = FConfigCache::Get().GetString("/Script/Engine.Engine", "AssetManagerClassName", "Engine"); Configured && !Configured->empty())
    {
        UClass* Found = UClass::FindClass(*Configured);
        if (Found && Found->IsChildOf(UAssetManager::StaticClass()))
        {
            Class = Found;
        }
        else
        {
            QS_LOG(LogContent, Error, "AssetManagerClassName %s is not an asset manager class; the default one is used", Configured->c_str());
        }
    }
    UAssetManager* Manager = NewObject<UAssetManager>(nullptr, Class, FName("AssetManager"));
    // Keeps the manager from being garbage collected, since the weak pointer above does not count
    // as a reference.
    Manager->AddToRoot();
    Instance() = Manager;
    return *Manager;
}

UAssetManager* UAssetManager::GetIfInitialized() { return Instance().Get(); }

void UAssetManager::CallOrRegister_OnCompletedInitialScan(TDelegate<void()> Delegate)
{
    if (bInitialScanRunning)
    {
        InitialScanWaiters.push_back(std::move(Delegate));
        return;
    }
    Delegate.ExecuteIfBound();
}

void UAssetManager::FinishInitialScan()
{
    // Cleared before the waiters run, so a delegate registered from inside one of them runs at
    // once instead of waiting for another scan.
    bInitialScanRunning = false;
    // The list is moved out first: a waiter may begin a new scan and register again, which would
    // otherwise change the vector being looped over.
    std::vector<TDelegate<void()>> Waiters = std::move(InitialScanWaiters);
    InitialScanWaiters.clear();
    for (TDelegate<void()>& Waiter : Waiters)
    {
        Waiter.ExecuteIfBound();
    }
}

// Only drops the flag. The old entries stay until the next query clears and refills both maps.
void UAssetManager::RescanPrimaryAssets() { bScanned = false; }

void UAssetManager::AddPrimaryAsset(const FPrimaryAssetId& Id, const FSoftObjectPath& Path)
{
    if (!Id.IsValid())
    {
        return;
    }
    // The first path registered for an id wins. Meeting the same asset again, as when two rules
    // cover one directory, is silent; a different path for the id is warned about.
    const auto [It, bAdded] = PathsById.emplace(Id, Path);
    if (!bAdded)
    {
        if (!(It->second == Path))
        {
            QS_LOG(LogContent, Warning, "Primary asset %s is both %s and %s; the first is used", Id.ToString().c_str(), It->second.ToString().c_str(),
                   Path.ToString().c_str());
        }
        return;
    }
    // Reached only for a new id, which keeps the list free of duplicates and in step with
    // PathsById. The type is the id's own, which for a data asset that names itself may differ
    // from the rule's.
    IdsByType[Id.PrimaryAssetType].push_back(Id);
}

void UAssetManager::EnsureScanned()
{
    if (bScanned)
    {
        return;
    }
    // Set before the work: loading assets below can run code that queries the manager, and that
    // query must not start a second scan. It sees only what has been added so far.
    bScanned = true;
    PathsById.clear();
    IdsByType.clear();
    FAssetRegistry& Registry = FAssetRegistry::Get();
    for (const FPrimaryAssetTypeInfo& Rule : GetDefault<UAssetManagerSettings>()->PrimaryAssetTypesToScan)
    {
        const FPrimaryAssetType Type(Rule.PrimaryAssetType);
        UClass* BaseClass = Rule.AssetBaseClass.LoadSynchronous();
        // A faulty rule is skipped and the remaining ones still apply. The same warning covers an
        // invalid type name and a base class that did not load.
        if (!Type.IsValid() || !BaseClass)
        {
            QS_LOG(LogContent, Warning, "Asset manager: the scan rule of type %s names no known base class (%s)", Type.ToString().c_str(),
                   Rule.AssetBaseClass.ToString().c_str());
            continue;
        }
        FARFilter Filter;
        for (const FDirectoryPath& Directory : Rule.Directories)
        {
            Filter.PackagePaths.push_back(Directory.Path);
        }
        if (Filter.PackagePaths.empty())
        {
            Filter.PackagePaths.push_back("/Game");
        }
        Filter.bRecursivePaths = true;
        // Content classes are found through their blueprint documents, so the filter cannot test
        // the base class here; the loop checks it on each generated class instead.
        Filter.Classes.push_back(Rule.bHasBlueprintClasses ? UBlueprint::StaticClass() : BaseClass);
        Filter.bRecursiveClasses = true;
        for (const FAssetData& Asset : Registry.GetAssets(Filter))
        {
            UObject* Object = Asset.GetAsset();
            if (Rule.bHasBlueprintClasses)
            {
                const auto* Blueprint = Cast<UBlueprint>(Object);
                if (Blueprint && Blueprint->GeneratedClass && Blueprint->GeneratedClass->IsChildOf(BaseClass))
                {
                    // The stored path is that of the generated class, not of the document, because
                    // it is later resolved as a class.
                    AddPrimaryAsset(FPrimaryAssetId(Type, Asset.AssetName), FSoftObjectPath(Blueprint->GeneratedClass->GetPathName()));
                }
                continue;
            }
            if (!Object)
            {
                continue;
            }
            const auto* Primary = Cast<UPrimaryDataAsset>(Object);
            // An asset that is no primary data asset, or answers with an invalid id, gets the
            // rule's type and its own name: Sword found by a rule of type Item becomes type Item,
            // name Sword.
            const FPrimaryAssetId OwnId = Primary ? Primary->GetPrimaryAssetId() : FPrimaryAssetId();
            AddPrimaryAsset(OwnId.IsValid() ? OwnId : FPrimaryAssetId(Type, Asset.AssetName), Asset.ToSoftObjectPath());
        }
    }
}

bool UAssetManager::GetPrimaryAssetIdList(FPrimaryAssetType Type, std::vector<FPrimaryAssetId>& OutIds)
{
    EnsureScanned();
    const auto It = IdsByType.find(Type);
    if (It == IdsByType.end())
    {
        return false;
    }
    // Appends to what the caller passes in, so ids from several types can be gathered in one
    // vector.
    OutIds.insert(OutIds.end(), It->second.begin(), It->second.end());
    return !It->second.empty();
}

FSoftObjectPath UAssetManager::GetPrimaryAssetPath(const FPrimaryAssetId& Id)
{
    EnsureScanned();
    const auto It = PathsById.find(Id);
    return It == PathsById.end() ? FSoftObjectPath() : It->second;
}

FPrimaryAssetId UAssetManager::GetPrimaryAssetIdForPath(const FSoftObjectPath& Path)
{
    EnsureScanned();
    // A linear search, as no index by path is kept. If two ids share a path, which one is returned
    // depends on the unordered map's iteration order.
    for (const auto& [Id, AssetPath] : PathsById)
    {
        if (AssetPath == Path)
        {
            return Id;
        }
    }
    return FPrimaryAssetId();
}

UObject* UAssetManager::GetPrimaryAssetObject(const FPrimaryAssetId& Id)
{
    const FSoftObjectPath Path = GetPrimaryAssetPath(Id);
    return Path.IsNull() ? nullptr : Path.ResolveObject();
}

UClass* UAssetManager::GetPrimaryAssetObjectClass(const FPrimaryAssetId& Id)
{
    const FSoftObjectPath Path = GetPrimaryAssetPath(Id);
    return Path.IsNull() ? nullptr : QSPrivate::ResolveSoftClass(Path, false);
}

std::shared_ptr<FStreamableHandle> UAssetManager::LoadPrimaryAssets(const std::vector<FPrimaryAssetId>& Ids, const std::vector<FName>& LoadBundles,
                                                                    FStreamableDelegate Delegate, int32 Priority)
{
    std::vector<FSoftObjectPath> Paths;
    for (const FPrimaryAssetId& Id : Ids)
    {
        const FSoftObjectPath Path = GetPrimaryAssetPath(Id);
        if (Path.IsNull())
        {
            QS_LOG(LogContent, Warning, "LoadPrimaryAssets: unknown primary asset %s", Id.ToString().c_str());
            continue;
        }
        Paths.push_back(Path);
    }
    // The request is made even when every id was unknown and the list is empty, so the caller
    // still gets a handle and the delegate is still passed on.
    return StreamableManager.RequestAsyncLoad(std::move(Paths), std::move(Delegate), Priority, false, "LoadPrimaryAssets");
}

std::shared_ptr<FStreamableHandle> UAssetManager::LoadPrimaryAsset(const FPrimaryAssetId& Id, const std::vector<FName>& LoadBundles, FStreamableDelegate Delegate,
                                                                   int32 Priority)
{
    return LoadPrimaryAssets({Id}, LoadBundles, std::move(Delegate), Priority);
}

std::shared_ptr<FStreamableHandle> UAssetManager::LoadPrimaryAssetsWithType(FPrimaryAssetType Type, const std::vector<FName>& LoadBundles,
                                                                            FStreamableDelegate Delegate, int32 Priority)
{
    std::vector<FPrimaryAssetId> Ids;
    // The result is ignored on purpose: a type without assets leaves Ids empty and goes on as an
    // empty request.
    GetPrimaryAssetIdList(Type, Ids);
    return LoadPrimaryAssets(Ids, LoadBundles, std::move(Delegate), Priority);
}
