#include "OstraAIGenericTrees.h"

#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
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
    GScanStarted = true;
    FARFilter Filter;
    Filter.PackagePaths = {"/Game"};
    Filter.bRecursivePaths = true;
    Filter.Classes = {UOstraGenericTree::StaticClass()};
    Filter.bRecursiveClasses = true;
    for (const FAssetData& Asset : Registry.GetAssets(Filter))
    {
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
