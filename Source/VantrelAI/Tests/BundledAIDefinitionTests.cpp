// The bundled AI definitions load with everything they name: the game's configuration class is this module's, so
// they are checked where it is linked.
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

namespace
{
TEST(BundledAIDataTest, EveryBundledAIDefinitionLoadsWithWhatItNames)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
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
} // namespace
