#include "EngineTestFixture.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/GameInstance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(TraitAsset, LevelsOutsideTheListReadAsTheEmptyLevel)
{
    auto* Trait = NewObject<UTraitAsset>();
    FTraitLevel First;
    First.SkillPointsCost = 2;
    First.Blocked = true;
    First.LevelEffect = UGameplayEffect::StaticClass();
    Trait->Levels = {First};
    EXPECT_EQ(Trait->GetLevel(1).SkillPointsCost, 2);
    for (int32 Level : {0, -1, 2, 99})
    {
        const FTraitLevel& Empty = Trait->GetLevel(Level);
        EXPECT_EQ(Empty.SkillPointsCost, 0) << Level;
        EXPECT_FALSE(Empty.Blocked) << Level;
        EXPECT_FALSE(Empty.LevelEffect) << Level;
    }
}

TEST(TraitAsset, ItIsKnownByItsSkillIdAndItsTierMakesAnUltimateOutsideCombatFocus)
{
    auto* Trait = NewObject<UTraitAsset>();
    EXPECT_EQ(Trait->Tier, 1);
    EXPECT_EQ(Trait->MaxTraitLevel, 1);
    Trait->Skill_ID = FName("Shadowstep");
    EXPECT_EQ(Trait->GetPrimaryAssetId(), FPrimaryAssetId(FPrimaryAssetType(FName("QS_TraitAsset")), FName("Shadowstep")));
    Trait->Tier = GetDefault<UVantrelCharacterDevelopmentSettings>()->UltimateTier;
    Trait->SkillTree = ECharacterDevelopmentMode::Vampire;
    EXPECT_TRUE(Trait->IsUltimateTier());
    Trait->SkillTree = ECharacterDevelopmentMode::CombatFocus;
    EXPECT_FALSE(Trait->IsUltimateTier());
    Trait->SkillTree = ECharacterDevelopmentMode::Vampire;
    Trait->Tier = 3;
    EXPECT_FALSE(Trait->IsUltimateTier());
}

TEST(TraitAsset, DescriptionsTakeTheirValuesInOrderAndLeaveSurplusPlaceholders)
{
    auto* Trait = NewObject<UTraitAsset>();
    Trait->LocalizedSkillDescription = FText::FromString("{0} then {1} then {2}");
    Trait->LocalizedSkillParameterValues = {5, 7};
    EXPECT_EQ(Trait->GetSkillDescription().ToString(), "5 then 7 then {2}");
    FTraitLevel Level;
    Level.LocalizationParameterValues = {1.5f, 2.0f, 9.0f};
    Trait->Levels = {Level};
    EXPECT_EQ(Trait->GetLevelDescription(FText::FromString("+{0}% for {1} s"), 1).ToString(), "+1.5% for 2 s");
}

class TraitRegistry : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/Engine.AssetManagerSettings]\n"
                         "+PrimaryAssetTypesToScan=(PrimaryAssetType=\"QS_TraitAsset\",AssetBaseClass=\"/Script/VantrelCharacterDevelopment.TraitAsset\","
                         "bHasBlueprintClasses=False,Directories=((Path=\"/Game/Traits\")))\n"}};
    }
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelCharacterDevelopment/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().SetContentRoot(FPaths::ProjectContentDir());
        UAssetManager::Get().RescanPrimaryAssets();
    }
};

TEST_F(TraitRegistry, TheTraitsLoadOnALaterFrameAndAreFoundByTheirSkillId)
{
    auto* Development = GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>();
    ASSERT_NE(Development, nullptr);
    for (int32 Frame = 0; Frame < 5 && Development->GetAllTraits().empty(); ++Frame)
    {
        Loop.Tick();
    }
    UTraitAsset* Shadowstep = Development->GetTrait(FName("Shadowstep"));
    ASSERT_NE(Shadowstep, nullptr);
    EXPECT_EQ(Development->GetAllTraits().size(), 2u);
    EXPECT_EQ(Shadowstep->SkillTree, ECharacterDevelopmentMode::Vampire);
    EXPECT_TRUE(Shadowstep->GetLevel(2).Blocked);
    EXPECT_EQ(Shadowstep->GetLevel(2).SkillPointsCost, 2);
    EXPECT_NE(Development->GetTrait(FName("Zeal")), nullptr);
    EXPECT_EQ(Development->GetTrait(FName("Unknown")), nullptr);
}
