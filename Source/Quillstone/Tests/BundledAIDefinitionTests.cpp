// The bundled AI definitions load with everything they name: the game's configuration class and the main module's
// services of their service trees, so they are checked where both are linked.
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAIService.h"
#include "OstraAIService_LogicTree.h"
#include "StateTree/OstraAIStateTreeSchema.h"
#include "Content/ContentLoader.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

namespace
{
TEST(BundledAIDataTest, EveryBundledAIDefinitionLoadsWithWhatItNames)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    // The decal plug-in's content as the checkout has it, wherever a test before pointed its mount.
    FAssetRegistry::Get().MountContent("/SkinnedDecalComponent/", FPaths::SourceRoot() + "/Plugins/SkinnedDecalComponent/Content");
    FLogCapture Log;
    const std::vector<FAssetData> Definitions = FAssetRegistry::Get().GetAssetsByClass(UOstraAIDef::StaticClass(), true);
    EXPECT_FALSE(Definitions.empty());
    for (const FAssetData& Asset : Definitions)
    {
        const UOstraAIDef* Def = Cast<UOstraAIDef>(Asset.GetAsset());
        ASSERT_NE(Def, nullptr) << Asset.GetObjectPathString();
        EXPECT_NE(Def->GetAIConfig(), nullptr) << Asset.GetObjectPathString();
        EXPECT_NE(Def->PerceptionProfile, nullptr) << Asset.GetObjectPathString();
        EXPECT_NE(Def->ServiceTree, nullptr) << Asset.GetObjectPathString();
    }
    for (const FLogLine& Line : Log.GetLines())
        EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << Line.Category << ": " << Line.Message;
    FAssetRegistry::Get().ClearContentRoot();
}

TEST(BundledAIDataTest, TheCombatNPCsLogicTreeLendsItsStateTreeTasksATreeOfTheLogicTreeSchema)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    FLogCapture Log;
    const auto* Services = FContentLoader::LoadObject<UOstraAIServiceTree>(FSoftObjectPath("/Game/AI/DA_DemoNPC_Services"));
    ASSERT_NE(Services, nullptr);
    const auto* LogicTree = Services->Services.GetPtr<FOstraAIService_LogicTree>();
    ASSERT_NE(LogicTree, nullptr);
    const auto* Executor = LogicTree->TaskExecutorServiceDef.GetPtr<FOstraAIService_StateTreeTaskExecutor>();
    ASSERT_NE(Executor, nullptr);
    EXPECT_EQ(Executor->GetSchema(), UOstraAIStateTreeSchema_LogicTree::StaticClass());
    for (const FLogLine& Line : Log.GetLines())
        EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << Line.Category << ": " << Line.Message;
    FAssetRegistry::Get().ClearContentRoot();
}
} // namespace
