/*
 * Checks trait assets both as objects built in memory and as content loaded from disk. The plain
 * tests need no engine fixture: they fill a trait by hand and probe its level lookup, identity,
 * tier rule and text formatting. The fixture tests point the content root at the test content
 * before the engine starts, then read traits through the character development subsystem and
 * presets and display rows through data tables. Traits arrive only after some frames have ticked,
 * while the tables are loaded on the spot.
 */
#include "EngineTestFixture.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Content/DataTable.h"
#include "Content/Texture2D.h"
#include "Items/ItemBaseDataAsset.h"
#include "Core/Paths.h"
#include "Framework/GameInstance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(TraitAsset, LevelsOutsideTheListReadAsTheEmptyLevel)
{
    auto* Trait = NewObject<UTraitAsset>();
    FTraitLevel First;
    // Each field gets a value other than its default, so a lookup that wrongly fell back to this
    // level would show up in the checks below.
    First.SkillPointsCost = 2;
    First.Blocked = true;
    First.LevelEffect = UGameplayEffect::StaticClass();
    Trait->Levels = {First};
    EXPECT_EQ(Trait->GetLevel(1).SkillPointsCost, 2);
    // Level 1 is element 0, so with a single entry 0 and -1 lie below the list and 2 and 99 above
    // it. Each yields a level with default values, and callers can read the returned reference
    // without a range check.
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
    // The id joins a fixed type name with Skill_ID, not with the object's own name. The same type
    // name appears in the scan configuration of the fixture below, and the two must agree.
    EXPECT_EQ(Trait->GetPrimaryAssetId(), FPrimaryAssetId(FPrimaryAssetType(FName("QS_TraitAsset")), FName("Shadowstep")));
    // The tier is read from the settings, so the test follows a change of that value. The check
    // with tier 3 further down holds only while the ultimate tier is something else.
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
    // Values fill placeholders by position: 5 goes to {0} and 7 to {1}. With no third value, {2}
    // stays in the text as written.
    EXPECT_EQ(Trait->GetSkillDescription().ToString(), "5 then 7 then {2}");
    FTraitLevel Level;
    // The opposite case: three values for two placeholders, so 9 is dropped. Whole numbers lose
    // their decimals, which turns 2.0 into "2" while 1.5 stays "1.5".
    Level.LocalizationParameterValues = {1.5f, 2.0f, 9.0f};
    Trait->Levels = {Level};
    EXPECT_EQ(Trait->GetLevelDescription(FText::FromString("+{0}% for {1} s"), 1).ToString(), "+1.5% for 2 s");
}

class TraitRegistry : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The leading plus appends an entry to the list of scanned types. The adjacent literals
        // join into one line of configuration, so the parentheses must balance across them.
        return {{"Game", "[/Script/Engine.AssetManagerSettings]\n"
                         "+PrimaryAssetTypesToScan=(PrimaryAssetType=\"QS_TraitAsset\",AssetBaseClass=\"/Script/VantrelCharacterDevelopment.TraitAsset\","
                         "bHasBlueprintClasses=False,Directories=((Path=\"/Game/Traits\")))\n"}};
    }
    void SetUp() override
    {
        // The root and the rescan precede the base SetUp so that the engine starts on the test
        // traits; TearDown restores the project's root only after the engine has gone down.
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
    // Ticks only until traits appear, and at most five times. If none ever load, the null check
    // below fails the test instead of leaving it waiting.
    for (int32 Frame = 0; Frame < 5 && Development->GetAllTraits().empty(); ++Frame)
    {
        Loop.Tick();
    }
    UTraitAsset* Shadowstep = Development->GetTrait(FName("Shadowstep"));
    ASSERT_NE(Shadowstep, nullptr);
    // The count covers Shadowstep and Zeal, so adding a trait to the scanned test folder means
    // changing it.
    EXPECT_EQ(Development->GetAllTraits().size(), 2u);
    EXPECT_EQ(Shadowstep->SkillTree, ECharacterDevelopmentMode::Vampire);
    EXPECT_TRUE(Shadowstep->GetLevel(2).Blocked);
    EXPECT_EQ(Shadowstep->GetLevel(2).SkillPointsCost, 2);
    EXPECT_NE(Development->GetTrait(FName("Zeal")), nullptr);
    EXPECT_EQ(Development->GetTrait(FName("Unknown")), nullptr);
}

// The debug tools' presets are data-table rows of character development's own structures.
TEST_F(TraitRegistry, ADebugCharacterPresetReadsItsItemsAndTraitsFromItsTable)
{
    auto* Table = Cast<UDataTable>(FSoftObjectPath("/Game/Debug/DT_DebugPresets").TryLoad());
    ASSERT_NE(Table, nullptr);
    // The row type is confirmed before any row is read, since FindRow is asked for that same
    // structure.
    ASSERT_EQ(Table->GetRowStruct(), FDebugCharacterPreset::StaticStruct());
    const FDebugCharacterPreset* Late = Table->FindRow<FDebugCharacterPreset>(FName("LateGame"), "test");
    ASSERT_NE(Late, nullptr);
    EXPECT_EQ(Late->PlayerLevel, 20);
    EXPECT_EQ(Late->Currency, 5000);
    EXPECT_EQ(Late->TraitPoints, 7);
    // The size and pointer checks are ASSERTs because the following lines index the list and
    // dereference the item; a failure has to end the test there. The same pattern guards both
    // trait lists.
    ASSERT_EQ(Late->Items.size(), 1u);
    ASSERT_NE(Late->Items[0].Item, nullptr);
    EXPECT_EQ(Late->Items[0].Item->ItemID, FName("BookAlpha"));
    EXPECT_EQ(Late->Items[0].MinItemLevel, 3);
    EXPECT_EQ(Late->Items[0].MaxItemLevel, 9);
    EXPECT_TRUE(Late->Items[0].bEquip);
    ASSERT_EQ(Late->PurchasedTraits.size(), 1u);
    ASSERT_NE(Late->PurchasedTraits[0].Trait, nullptr);
    EXPECT_EQ(Late->PurchasedTraits[0].Trait->Skill_ID, FName("Zeal"));
    EXPECT_EQ(Late->PurchasedTraits[0].Level, 2);
    ASSERT_EQ(Late->UnlockedTraits.size(), 1u);
    ASSERT_NE(Late->UnlockedTraits[0].Trait, nullptr);
    EXPECT_EQ(Late->UnlockedTraits[0].Trait->Skill_ID, FName("Shadowstep"));
    const FDebugCharacterPreset* Fresh = Table->FindRow<FDebugCharacterPreset>(FName("Fresh"), "test");
    ASSERT_NE(Fresh, nullptr);
    // The contrasting row: a preset may leave its level at 0 and its lists empty and still be
    // found as a valid row.
    EXPECT_EQ(Fresh->PlayerLevel, 0);
    EXPECT_TRUE(Fresh->Items.empty());
    EXPECT_TRUE(Fresh->PurchasedTraits.empty());
}

// The interface's presentation of experience and trait points is a table of character development's own rows, each
// field read from its own column (a swapped field would show the other's text or image).
TEST_F(TraitRegistry, AnXPTypeRowReadsItsTextsAndImagesFromItsTable)
{
    auto* Table = Cast<UDataTable>(FSoftObjectPath("/Game/UI/DT_TestXPTypes").TryLoad());
    ASSERT_NE(Table, nullptr);
    ASSERT_EQ(Table->GetRowStruct(), FXPTypeRow::StaticStruct());
    const FXPTypeRow* Row = Table->FindRow<FXPTypeRow>(FName("Default"), "test");
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->XPName.ToString(), "Experience");
    EXPECT_EQ(Row->XPDescription.ToString(), "Earned by deeds");
    EXPECT_EQ(Row->TraitPointName.ToString(), "Trait point");
    EXPECT_EQ(Row->TraitPointDescription.ToString(), "Spent on traits");
    // Both images must have resolved to texture objects before their source names are compared, as
    // the lines below dereference them.
    ASSERT_NE(Row->XPImage, nullptr);
    ASSERT_NE(Row->TraitPointImage, nullptr);
    EXPECT_EQ(Row->XPImage->SourceImage, "xp.png");
    EXPECT_EQ(Row->TraitPointImage->SourceImage, "trait.png");
}
