// The data pieces of the population: point proxies and their debug text, the level-scaling delays by pawn
// definition and the debug spawn service.
#include "Activators/DebugSpawnActivator.h"
#include "Actors/PopulationPointProxy.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "DebugSpawnImGuiSubsystem.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/PawnDefinitionBase.h"
#include "EngineTestFixture.h"
#include "Framework/World.h"
#include "PopulationSettings.h"
#include "PopulationSystemInterface.h"
#include "ProxyDebugTextComponent.h"

#include <gtest/gtest.h>

// Points the asset registry at the content folder kept beside these tests, so that paths under
// /Game resolve to the test's own data.
class PopulationDataTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The root is set before the engine starts, so that nothing started by the base SetUp sees
        // another one. TearDown goes the opposite way and clears it once the engine is down.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/Population/Source/Population/Tests/Content");
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
};

TEST_F(PopulationDataTest, PointProxiesNeverTickAndTheirDebugTextStartsEmpty)
{
    auto* Proxy = World()->SpawnActor<AActionPointProxy>(AActionPointProxy::StaticClass(), FTransform(FVector(10.0, 20.0, 0.0)));
    ASSERT_NE(Proxy, nullptr);
    EXPECT_FALSE(Proxy->PrimaryActorTick.bCanEverTick);
    ASSERT_NE(Proxy->GetRootComponent(), nullptr);
    EXPECT_EQ(Proxy->GetRootComponent()->GetFName(), FName("SceneRoot"));
    EXPECT_EQ(Proxy->GetRootComponent()->Mobility, EComponentMobility::Movable);
    EXPECT_TRUE(Proxy->Montage.IsNull());
    // The spawned actor and a default-built data struct have to agree on -1 as the time limit.
    // Changing the default in one place alone breaks one of these two checks.
    EXPECT_FLOAT_EQ(Proxy->TimeLimit, -1.0f);
    EXPECT_EQ(FActionPointProxyData().TimeLimit, -1.0f);

    auto* Text = NewObject<UProxyDebugTextComponent>(Proxy);
    EXPECT_EQ(Text->Role, EProxyDebugText::Short);
    // Text is set first because a new component might be empty anyway. It is set again before
    // PostLoad, as registration has already emptied it and the second check would otherwise prove
    // nothing.
    Text->SetText(FText::FromString("stale"));
    Text->RegisterComponent();
    EXPECT_TRUE(Text->GetText().IsEmpty()) << "emptied on registration";
    Text->SetText(FText::FromString("stale"));
    Text->PostLoad();
    EXPECT_TRUE(Text->GetText().IsEmpty()) << "emptied after loading";
}

TEST_F(PopulationDataTest, TheLevelScalingDelaysAreReadByPawnDefinitionClass)
{
    const auto* Delays = TSoftObjectPtr<UNpcLevelScalingDelays>(FSoftObjectPath("/Game/Data/DA_NpcLevelScalingDelays")).LoadSynchronous();
    ASSERT_NE(Delays, nullptr);
    ASSERT_EQ(Delays->LevelScalingDelays.size(), 2u);
    // The map is searched by soft class pointer, and find matches that very key without walking up
    // to a parent class. That is why the community definition and its base each have a row of
    // their own.
    const auto Community = Delays->LevelScalingDelays.find(TSoftClassPtr<UPawnDefinitionBase>(UCommunityNPCDefinitionBase::StaticClass()));
    ASSERT_NE(Community, Delays->LevelScalingDelays.end());
    EXPECT_FLOAT_EQ(Community->second.DayLevelScalingDelay, 30.0f);
    EXPECT_FLOAT_EQ(Community->second.NightLevelScalingDelay, 90.0f);
    const auto Base = Delays->LevelScalingDelays.find(TSoftClassPtr<UPawnDefinitionBase>(UPawnDefinitionBase::StaticClass()));
    ASSERT_NE(Base, Delays->LevelScalingDelays.end());
    // A delay of 0 in an existing row is different from having no row. The ASSERT on the iterator
    // settles that the row exists before its value is read.
    EXPECT_FLOAT_EQ(Base->second.NightLevelScalingDelay, 0.0f);
}

TEST_F(PopulationDataTest, TheDebugSpawnServiceKeepsItsTagServicesAndActivatorUntilItsWorldEnds)
{
    auto* Debug = World()->GetSubsystem<UDebugSpawnImGuiSubsystem>();
    ASSERT_NE(Debug, nullptr);
    EXPECT_EQ(Debug->DebugSpawnTag.GetTagName(), FName("Internal.DebugSpawnPoint"));
    // The service is compared with what the world itself returns, so it must hold that same
    // object. The null check after it is needed because two null pointers would also be equal.
    EXPECT_EQ(Debug->CommunitySystem, World()->GetSubsystem<UCommunitySystemInterface>());
    EXPECT_NE(Debug->CommunitySystem, nullptr);
    EXPECT_EQ(Debug->PopulationSystem, World()->GetSubsystem<UPopulationSystemInterface>());
    ASSERT_NE(Debug->Activator, nullptr);
    Debug->Activator->EntryName = FName("Smith");
    // The text is built from the current EntryName, set just above, and from a phase that was
    // never touched and so reads 0.
    EXPECT_EQ(Debug->Activator->GetDescription(), "Activate (debug) entry Smith, phase 0");

    // The table is filled in so that its clearing can be seen; a pointer that was null from the
    // start would pass the later check without any work done.
    Debug->GeneratedDataTable = NewObject<UDataTable>(Debug);
    // Called directly, so the subsystem object can still be inspected afterwards. It lets go of
    // both services and the generated table, while the activator pointer stays set.
    Debug->Deinitialize();
    EXPECT_EQ(Debug->CommunitySystem, nullptr);
    EXPECT_EQ(Debug->PopulationSystem, nullptr);
    EXPECT_EQ(Debug->GeneratedDataTable, nullptr);
    EXPECT_NE(Debug->Activator, nullptr);
}
