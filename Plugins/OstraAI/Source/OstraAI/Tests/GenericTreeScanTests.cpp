/*
 * Steps the generic-tree scan by hand through its stages and checks which trees have their
 * includes resolved at each one. The fixture points the registry at a test content folder; a test
 * then holds or finishes the registry, and drains the game-thread queue to let the deferred loads
 * run. The scan's started flag is shared by the whole process, so each test begins by resetting
 * it.
 */
#include "OstraAIGenericTrees.h"

#include "AIDoubles.h"
#include "GenericTreeTestSchema.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"
#include "OstraGenericTreePreparation.h"

#include <gtest/gtest.h>

namespace
{
class GenericTreeScanTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/OstraAI/Source/OstraAI/Tests/Content");
        OstraAIGenericTrees::ResetScanForTesting();
        AI = NewObject<UTestAISubsystem>();
        // The fixture holds only a raw pointer, so rooting is what keeps the subsystem from
        // garbage collection.
        AI->AddToRoot();
    }
    void TearDown() override
    {
        // A test may leave the registry held. Finishing it and draining the queue lets pending
        // work run while the subsystem and the content root are still there.
        FAssetRegistry::Get().FinishLoadingAssets();
        FGameThreadQueue::Drain();
        AI->MarkAsGarbage();
        FAssetRegistry::Get().ClearContentRoot();
    }
    // Looks the path up without loading it, so null means the tree is not in memory yet.
    static UOstraGenericTree* Loaded(const char* Path) { return Cast<UOstraGenericTree>(FSoftObjectPath(Path).ResolveObject()); }

    UTestAISubsystem* AI = nullptr;
};

TEST_F(GenericTreeScanTest, TheScanWaitsForTheRegistryThenResolvesLoadedTreesAtOnceAndTheOthersWhenLoaded)
{
    UOstraGenericTree* Preloaded = FContentLoader::LoadObject<UOstraGenericTree>(FSoftObjectPath("/Game/AI/GT_Preloaded.GT_Preloaded"));
    ASSERT_NE(Preloaded, nullptr);

    FAssetRegistry::Get().HoldLoadingAssets();
    OstraAIGenericTrees::ScanGenericTrees(*AI);
    EXPECT_FALSE(OstraAIGenericTrees::HasScanStarted());
    EXPECT_TRUE(AI->GenericTreeScanHandle.IsValid());
    EXPECT_FALSE(Preloaded->AreIncludesResolved());

    FAssetRegistry::Get().FinishLoadingAssets();
    EXPECT_TRUE(OstraAIGenericTrees::HasScanStarted());
    EXPECT_FALSE(AI->GenericTreeScanHandle.IsValid());
    EXPECT_TRUE(Preloaded->AreIncludesResolved());
    // The others load on a later frame, never inside the scan.
    EXPECT_EQ(Loaded("/Game/AI/GT_Including.GT_Including"), nullptr);

    FGameThreadQueue::Drain();
    UOstraGenericTree* Including = Loaded("/Game/AI/GT_Including.GT_Including");
    UOstraGenericTree* Included = Loaded("/Game/AI/Sub/GT_Included.GT_Included");
    ASSERT_NE(Including, nullptr);
    ASSERT_NE(Included, nullptr);
    EXPECT_TRUE(Including->AreIncludesResolved());
    EXPECT_TRUE(Included->AreIncludesResolved());
    // The include node is the first child of the first root node. It must be linked once and see
    // both root nodes of the included tree.
    const FGTTestIncludeNode& IncludeNode = Including->RootNodes[0].Get<FGTTestNode>().Children[0].Get<FGTTestIncludeNode>();
    EXPECT_EQ(IncludeNode.LinkCount, 1);
    EXPECT_EQ(IncludeNode.IncludedRootNodes.size(), 2u);
    // Released once resolved.
    EXPECT_TRUE(UAssetManager::GetStreamableManager().GetManagedHandles().empty());
}

TEST_F(GenericTreeScanTest, ASecondScanDoesNothing)
{
    OstraAIGenericTrees::ScanGenericTrees(*AI);
    ASSERT_TRUE(OstraAIGenericTrees::HasScanStarted());
    FGameThreadQueue::Drain();
    const size_t Handles = UAssetManager::GetStreamableManager().GetManagedHandles().size();
    // With the registry held, a scan that really ran would leave a waiting handle, as in the test
    // above. No handle and an unchanged count show that the call returned early.
    FAssetRegistry::Get().HoldLoadingAssets();
    OstraAIGenericTrees::ScanGenericTrees(*AI);
    EXPECT_FALSE(AI->GenericTreeScanHandle.IsValid());
    EXPECT_EQ(UAssetManager::GetStreamableManager().GetManagedHandles().size(), Handles);
}
} // namespace
