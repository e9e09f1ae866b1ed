#include "OstraAIDef.h"
#include "OstraAIService.h"
#include "StateTree/OstraAIStateTreeSchema.h"
#include "AI/StateTree/StateTree.h"

#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

namespace
{
TEST(BundledAIDataTest, EveryBundledStateTreeLinksUnderAnAgentSchemaAndItsServicesReferToIt)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    FLogCapture Log;
    const std::vector<FAssetData> Trees = FAssetRegistry::Get().GetAssetsByClass(UStateTree::StaticClass(), true);
    EXPECT_FALSE(Trees.empty());
    for (const FAssetData& Asset : Trees)
    {
        const auto* Tree = Cast<UStateTree>(Asset.GetAsset());
        ASSERT_NE(Tree, nullptr) << Asset.GetObjectPathString();
        EXPECT_TRUE(Tree->IsReadyToRun()) << Asset.GetObjectPathString();
        EXPECT_TRUE(Cast<UOstraAIStateTreeSchema_AIStub>(Tree->Schema)) << Asset.GetObjectPathString();
    }
    const auto* Services = FContentLoader::LoadObject<UOstraAIServiceTree>(FSoftObjectPath("/Game/AI/DA_DemoVillager_Services"));
    ASSERT_NE(Services, nullptr);
    const auto* StateTree = Services->Services.GetPtr<FOstraAIService_StateTree>();
    ASSERT_NE(StateTree, nullptr);
    EXPECT_EQ(StateTree->GetSchema(), UOstraAIStateTreeSchema_AIStub::StaticClass());
    for (const FLogLine& Line : Log.GetLines())
        EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << Line.Category << ": " << Line.Message;
    FAssetRegistry::Get().ClearContentRoot();
}
} // namespace
