/*
 * Loads the AI assets under the source tree's Content folder and checks that they link, resolve
 * and, where damaged, are refused. Both tests point the shared asset registry at that folder
 * before loading and clear it at the end. A log capture is opened before the first load, because
 * problems met while linking or resolving show up there as well as in the objects. State trees are
 * checked as loaded; logic trees go through an explicit ResolveIncludes call first.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Include.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_Wait.h"
#include "OstraAIDef.h"
#include "OstraGenericTreePreparation.h"
#include "OstraAIService.h"
#include "StateTree/OstraAIStateTreeSchema.h"
#include "AI/StateTree/StateTree.h"

#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
TEST(BundledAIDataTest, EveryBundledStateTreeLinksUnderAnAgentSchemaAndItsServicesReferToIt)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    FLogCapture Log;
    const std::vector<FAssetData> Trees = FAssetRegistry::Get().GetAssetsByClass(UStateTree::StaticClass(), true);
    // Without this, an empty folder would let the loop below pass with nothing checked.
    EXPECT_FALSE(Trees.empty());
    for (const FAssetData& Asset : Trees)
    {
        const auto* Tree = Cast<UStateTree>(Asset.GetAsset());
        ASSERT_NE(Tree, nullptr) << Asset.GetObjectPathString();
        EXPECT_TRUE(Tree->IsReadyToRun()) << Asset.GetObjectPathString();
        // The cast also accepts a schema derived from this class, whereas the service's schema
        // below must be exactly this one.
        EXPECT_TRUE(Cast<UOstraAIStateTreeSchema_AIStub>(Tree->Schema)) << Asset.GetObjectPathString();
    }
    const auto* Services = FContentLoader::LoadObject<UOstraAIServiceTree>(FSoftObjectPath("/Game/AI/DA_DemoVillager_Services"));
    ASSERT_NE(Services, nullptr);
    const auto* StateTree = Services->Services.GetPtr<FOstraAIService_StateTree>();
    ASSERT_NE(StateTree, nullptr);
    EXPECT_EQ(StateTree->GetSchema(), UOstraAIStateTreeSchema_AIStub::StaticClass());
    // Less severe lines have higher verbosity values, so a warning or anything worse logged since
    // the capture began fails the test.
    for (const FLogLine& Line : Log.GetLines())
        EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << Line.Category << ": " << Line.Message;
    FAssetRegistry::Get().ClearContentRoot();
}

TEST(BundledAIDataTest, TheBundledLogicTreeTakesItsIncludeAndHookAndTheDamagedOnesAreRefusedNamingTheirFiles)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    FLogCapture Log;
    // Keyed by tree name: the count of all nodes, then of those that came from includes.
    std::map<FString, std::pair<int32, int32>> Announced;
    const FDelegateHandle Handle = OstraGenericTree::OnTreeFinalized().AddLambda(
        [&](const UOstraGenericTree& Tree, int32 Nodes, int32 FromIncludes) { Announced[Tree.GetName()] = {Nodes, FromIncludes}; });
    auto* Watch = FContentLoader::LoadObject<UOstraGenericTree>(FSoftObjectPath("/Game/AI/GT_DemoWatch_Logic"));
    ASSERT_NE(Watch, nullptr);
    OstraGenericTree::ResolveIncludes(*Watch);
    // Root, phase, behaviour and include; the rounds' loop, wait and talk, and the cheer hooked after the wait.
    EXPECT_EQ(Announced["GT_DemoWatch_Logic"], (std::pair<int32, int32>{8, 4}));
    const FOstraAILogicNode& Behavior = Watch->RootNodes[0].Get<FOstraAILogicNode>().Children[0].Get<FOstraAILogicNode>().Children[0].Get<FOstraAILogicNode>();
    const auto& Include = Behavior.Children[0].Get<FOstraAILogicNode_Include>();
    ASSERT_EQ(Include.IncludeTree.RootNodes.size(), 1u);
    // The included nodes hang in the include node's own IncludeTree, not among its Children. Its
    // single root is the loop, whose children are wait, cheer and talk.
    const std::vector<FInstancedStruct>& Round = Include.IncludeTree.RootNodes[0].Get<FOstraAILogicNode>().Children;
    ASSERT_EQ(Round.size(), 3u);
    EXPECT_TRUE(Round[0].GetPtr<FOstraAILogicNode_Task_Wait>());
    // The hooked node sits between the two included ones, directly after the wait it was hooked
    // to.
    EXPECT_EQ(Round[1].Get<FOstraAILogicNode>().IncludedNodeType, EOstraGenericTreeIncludedNodeType::Hooked);
    EXPECT_EQ(Round[2].Get<FOstraAILogicNode>().IncludedNodeType, EOstraGenericTreeIncludedNodeType::Included);

    for (const char* Damaged : {"GT_DemoDamagedCycle", "GT_DemoDamagedCycleBack", "GT_DemoDamagedHook"})
    {
        auto* Tree = FContentLoader::LoadObject<UOstraGenericTree>(FSoftObjectPath(FString("/Game/AI/") + Damaged));
        ASSERT_NE(Tree, nullptr) << Damaged << ": the document itself loads";
        OstraGenericTree::ResolveIncludes(*Tree);
        EXPECT_TRUE(Tree->IsRefused()) << Damaged;
        // Looked up with count, since the index operator would insert an entry.
        EXPECT_EQ(Announced.count(Damaged), 0u) << Damaged;
        EXPECT_TRUE(Log.Contains(FString("Content/AI/") + Damaged + ".json: the tree is refused: ")) << Damaged;
    }
    // The handler refers to a local map, so it must be gone before the test returns.
    OstraGenericTree::OnTreeFinalized().Remove(Handle);
    FAssetRegistry::Get().ClearContentRoot();
}
} // namespace
