/*
 * Finds the generic trees under /Game once per process and resolves their includes. If the asset
 * registry is still loading, the scan puts itself off until the files are known. Loaded trees are
 * resolved at once, the others after an asynchronous load that is released again.
 */
#include "OstraAIGenericTrees.h"

#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Object/Class.h"
#include "OstraAISubsystem.h"
#include "OstraGenericTreePreparation.h"

namespace OstraAIGenericTrees
{
namespace
{
bool GScanStarted = false;

void ResolveLoaded(const FSoftObjectPath& Path)
{
    if (UOstraGenericTree* Tree = Cast<UOstraGenericTree>(Path.ResolveObject()))
    {
        OstraGenericTree::ResolveIncludes(*Tree);
    }
    // Released even if the path did not resolve to a tree, so the request does not keep the asset
    // loaded.
    UAssetManager::GetStreamableManager().Unload(Path);
}
} // namespace

bool HasScanStarted() { return GScanStarted; }
void ResetScanForTesting() { GScanStarted = false; }

void ScanGenericTrees(UOstraAISubsystem& AI)
{
    if (GScanStarted)
    {
        return;
    }
    FAssetRegistry& Registry = FAssetRegistry::Get();
    if (Registry.IsLoadingAssets())
    {
        // A valid handle means that a callback is already waiting, so repeated calls do not add a
        // second one.
        if (!AI.GenericTreeScanHandle.IsValid())
        {
            AI.GenericTreeScanHandle = Registry.OnFilesLoaded().AddWeakLambda(&AI, [&AI] {
                FAssetRegistry::Get().OnFilesLoaded().Remove(AI.GenericTreeScanHandle);
                AI.GenericTreeScanHandle.Reset();
                ScanGenericTrees(AI);
            });
        }
        return;
    }
    // Set only once the registry is complete; setting it earlier would make the postponed call
    // return without scanning.
    GScanStarted = true;
    // Classes are looked up, never loaded: asking the registry to filter by class would load every content class
    // of the game to test it, and what those load would outlive the scan.
    for (const FAssetData& Asset : Registry.GetAssetsByPath("/Game", true))
    {
        // A class that is not registered yet gives null, and its asset is skipped.
        const UClass* Class = Asset.AssetClass.empty() ? nullptr : UClass::FindClass(Asset.AssetClass);
        if (!Class || !Class->IsChildOf(UOstraGenericTree::StaticClass()))
        {
            continue;
        }
        const FSoftObjectPath Path = Asset.ToSoftObjectPath();
        if (Asset.IsAssetLoaded())
        {
            if (UOstraGenericTree* Tree = Cast<UOstraGenericTree>(Path.ResolveObject()))
            {
                OstraGenericTree::ResolveIncludes(*Tree);
            }
            continue;
        }
        UAssetManager::GetStreamableManager().RequestAsyncLoad(Path, std::function<void()>([Path] { ResolveLoaded(Path); }),
                                                                FStreamableManager::DefaultAsyncLoadPriority, true, "ScanGenericTrees");
    }
}
} // namespace OstraAIGenericTrees
