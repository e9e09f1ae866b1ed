/*
 * Pins down the focus configuration at three levels: the defaults compiled into the classes, the
 * gameplay tags the module declares, and the configuration asset in the game's content. The first
 * two tests read class default objects and the tag manager and set no content root. The last one
 * runs in a fixture that points the asset registry at the game's Content folder, then loads the
 * configuration and follows its references one after another. A changed default, a renamed tag or
 * a lost reference each fails in its own test.
 */
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_PointsAroundQuerier.h"
#include "Core/Paths.h"
#include "FocusAbilitiesSubsystem.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusSettings.h"
#include "VantrelFocusTags.h"
#include "Content/AssetRegistry.h"
#include "Content/StringTable.h"
#include "Abilities/GameplayEffect.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// The game's own content, as the executable boots with it.
class FocusBundledConfigTest : public testing::Test
{
protected:
    // The registry is reached through one global Get, so the root set here outlasts the test
    // object; TearDown clears it so that later tests don't resolve paths against the game's
    // content.
    void SetUp() override { FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content"); }
    void TearDown() override { FAssetRegistry::Get().ClearContentRoot(); }
};
} // namespace

TEST(FocusConfigDefaultsTest, ANewConfigurationHasEveryDefault)
{
    // Reads the class default object, so no asset has a say in these values: they come from the
    // class itself.
    const UVantrelFocusConfig* Config = GetDefault<UVantrelFocusConfig>();
    const FCollisionFinderGridParams& Grid = Config->SequencePositionSystemParameters;
    // Each value is paired with its field's name, so that a failure shows which field is off. Rows
    // are matched by position: a new field needs its row at the same place in Expected.
    const std::pair<const char*, double> Floats[] = {
        {"FocusTargetRange", Config->FocusTargetRange},
        {"SwordAbilitiesRange", Config->SwordAbilitiesRange},
        {"VampireAbilitiesRange", Config->VampireAbilitiesRange},
        {"SpellAbilitiesRange", Config->SpellAbilitiesRange},
        {"StaminaShieldBloodDrainDamageMultiplier", Config->StaminaShieldBloodDrainDamageMultiplier},
        {"ReactionEarlyBlendOutTime", Config->ReactionEarlyBlendOutTime},
        {"FirstSequenceSlowMotionValue", Config->FirstSequenceSlowMotionValue},
        {"FirstSequenceSlowMotionDuration", Config->FirstSequenceSlowMotionDuration},
        {"FirstSequenceSlowMotionSmoothOutDuration", Config->FirstSequenceSlowMotionSmoothOutDuration},
        {"InitialZOffset", Grid.InitialZOffset},
        {"HorizontalPositionOffset", Grid.HorizontalPositionOffset},
        {"VerticalLevelsOffset", Grid.VerticalLevelsOffset},
        {"HorizontalPositionLevels", Grid.HorizontalPositionLevels},
        {"AdditionalVerticalLevels", Grid.AdditionalVerticalLevels},
        {"RotationAngleStep", Grid.RotationAngleStep},
        {"SpotVisibilityRadius", Config->SpotVisibilityRadius},
        {"GroundCheckPassPercentage", Config->GroundCheckPassPercentage},
        {"CameraVerticalOffsetWhileTargetingHeads", Config->CameraVerticalOffsetWhileTargetingHeads},
        {"CameraVerticalOffsetWhileTargetingHeadsNewFlow", Config->CameraVerticalOffsetWhileTargetingHeadsNewFlow},
        {"CameraVerticalOffsetWhileTargetingNecrospeak", Config->CameraVerticalOffsetWhileTargetingNecrospeak},
        {"CameraVerticalOffsetWhileTargetingNecrospeakNewFlow", Config->CameraVerticalOffsetWhileTargetingNecrospeakNewFlow},
        {"AbilityTargetScreenWidthPercent", Config->AbilityTargetScreenWidthPercent},
        {"AbilityTargetScreenHeightPercent", Config->AbilityTargetScreenHeightPercent},
        {"FocusChargeBaseRegenPerSecond", Config->FocusChargeBaseRegenPerSecond},
        {"FocusChargeBaseActionRegen", Config->FocusChargeBaseActionRegen},
        {"ActionSlotsGainOnHit", Config->ActionSlotsGainOnHit},
        {"ChargedSlotMultiplier_4", Config->ChargedSlotMultiplier_4},
    };
    // The comparison is exact, without a tolerance. Values with no exact binary form are therefore
    // written as widened floats: 0.01f becomes about 0.00999999978 as a double and would not equal
    // a plain 0.01. Values such as 0.25 or 1500 are exact in both types and need no cast.
    const std::pair<const char*, double> Expected[] = {
        {"FocusTargetRange", 2000.0},
        {"SwordAbilitiesRange", 1500.0},
        {"VampireAbilitiesRange", 1500.0},
        {"SpellAbilitiesRange", 1500.0},
        {"StaminaShieldBloodDrainDamageMultiplier", double(0.01f)},
        {"ReactionEarlyBlendOutTime", 0.25},
        {"FirstSequenceSlowMotionValue", 0.0},
        {"FirstSequenceSlowMotionDuration", 1.0},
        {"FirstSequenceSlowMotionSmoothOutDuration", double(0.1f)},
        {"InitialZOffset", 0.0},
        {"HorizontalPositionOffset", 100.0},
        {"VerticalLevelsOffset", 25.0},
        {"HorizontalPositionLevels", 3.0},
        {"AdditionalVerticalLevels", 0.0},
        {"RotationAngleStep", 15.0},
        {"SpotVisibilityRadius", 50.0},
        {"GroundCheckPassPercentage", 1.0},
        {"CameraVerticalOffsetWhileTargetingHeads", 15.0},
        {"CameraVerticalOffsetWhileTargetingHeadsNewFlow", 15.0},
        {"CameraVerticalOffsetWhileTargetingNecrospeak", 30.0},
        {"CameraVerticalOffsetWhileTargetingNecrospeakNewFlow", 30.0},
        {"AbilityTargetScreenWidthPercent", 30.0},
        {"AbilityTargetScreenHeightPercent", 30.0},
        {"FocusChargeBaseRegenPerSecond", double(0.02f)},
        {"FocusChargeBaseActionRegen", double(0.02f)},
        {"ActionSlotsGainOnHit", 0.0},
        {"ChargedSlotMultiplier_4", 0.0},
    };
    EXPECT_THAT(Floats, testing::ElementsAreArray(Expected));
    EXPECT_EQ(Config->CollisionProfileName, FName("FocusAbilitySequencePositioner"));
    EXPECT_EQ(Config->SpotVisibilityProfileName, FName("FocusAbilitySequencePotentialSpot"));
    EXPECT_FALSE(Config->bMultiplyActionRegenByChargeSlotMultiplier);
    EXPECT_TRUE(Config->TagsToBlockAbilityUsage.IsEmpty());
    // Both references are empty in the class; the bundled asset has to fill them, which the last
    // test checks.
    EXPECT_EQ(Config->TeleportAfterSequenceQuery, nullptr);
    EXPECT_TRUE(Config->MinimumHpAfterCastEffect.IsNull());
}

TEST(FocusConfigDefaultsTest, TheFocusModuleDeclaresItsTwentySixTagsWithoutDescriptions)
{
    const char* const Toasts[] = {"AlreadyPlanned", "CantInCombat", "CantOnThisEnemy", "Cooldown", "CostCheck", "HumanOnly", "InvalidCombatState",
                                  "Locked", "NoBlood", "NoFocusCharges", "NoHealth", "NoItem", "NoTarget", "NoWeapon", "Passive", "TooFarAway",
                                  "VampireOnly", "VerticalDifference", "WrongEnemy"};
    // Seven names are spelled out in full and the 19 toasts get their common prefix in the loop
    // below, which makes 26. "Cooldown", for example, becomes "UI.Toast.CantUseAbility.Cooldown".
    std::vector<FString> Names = {"Abilities.InstantApply", "Abilities.StunMontageSet", "Abilities.StunMontageSet.01", "Abilities.StunMontageSet.02",
                                  "Abilities.StunMontageSet.03", "Abilities.StunMontageSet.04", "Abilities.StunMontageSet.05"};
    for (const char* Toast : Toasts)
    {
        Names.push_back(FString("UI.Toast.CantUseAbility.") + Toast);
    }
    // Guards the list built here, not the module's own count: a tag added to the module is covered
    // once its name is added above and this number raised.
    ASSERT_EQ(Names.size(), 26u);
    UGameplayTagsManager& Manager = UGameplayTagsManager::Get();
    for (const FString& Name : Names)
    {
        SCOPED_TRACE(Name);
        // Passing false makes a missing tag come back invalid instead of being reported as an
        // error by the manager, so the assertion below names it through the trace.
        const FGameplayTag Tag = Manager.RequestGameplayTag(FName(Name), false);
        ASSERT_TRUE(Tag.IsValid());
        const FGameplayTagNode* Node = Manager.FindTagNode(Tag);
        ASSERT_NE(Node, nullptr);
        EXPECT_EQ(Node->GetCompleteTagString(), Name);
        // The source tells who declared the tag: a tag of the same name from another source would
        // be found above but fail here.
        EXPECT_EQ(Node->GetSourceName(), FName("VantrelFocus"));
        EXPECT_EQ(Node->GetDevComment(), "");
    }
    // The index counts from 0 while the tag names count from 01, so index 0 gives .01 and index 4
    // gives .05. Index 5 is one past the end and gives an invalid tag.
    EXPECT_EQ(GetStunMontageSetTag(0), FGameplayTag(TAG_Abilities_StunMontageSet_01));
    EXPECT_EQ(GetStunMontageSetTag(4), FGameplayTag(TAG_Abilities_StunMontageSet_05));
    EXPECT_FALSE(GetStunMontageSetTag(5).IsValid());
}

TEST_F(FocusBundledConfigTest, TheSettingsDefaultsAndTheBundledConfigurationWithItsReferences)
{
    const UVantrelFocusSettings* Defaults = GetDefault<UVantrelFocusSettings>();
    EXPECT_EQ(Defaults->ActiveEffectTint, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Defaults->DisabledEffectTint, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(Defaults->bEnableNewFlow);
    EXPECT_FLOAT_EQ(Defaults->SlowMotionDuringTargeting, 0.5f);

    // The soft path resolves against the content root from the fixture. The null checks on this
    // and the following references are assertions, since the lines after them dereference the
    // result.
    const UVantrelFocusConfig* Config = TSoftObjectPtr<UVantrelFocusConfig>(FSoftObjectPath("/Game/Focus/DA_FocusConfig")).LoadSynchronous();
    ASSERT_NE(Config, nullptr);
    const UStringTable* Strings = Config->FocusAbilitiesStringTable.LoadSynchronous();
    ASSERT_NE(Strings, nullptr);
    FString Text;
    // Checks that the key exists, not its wording, so the text can be edited without touching the
    // test.
    EXPECT_TRUE(Strings->FindEntry("CantUseAbility.Cooldown", Text));
    ASSERT_NE(Config->TeleportAfterSequenceQuery, nullptr);
    // The leave location is one of the points around the target.
    const auto* Points = Cast<UEnvQueryGenerator_PointsAroundQuerier>(Config->TeleportAfterSequenceQuery->Generator);
    // The cast gives null for a generator of another type, so swapping the generator in the asset
    // fails here, before its fields are read.
    ASSERT_NE(Points, nullptr);
    // With a radius of 0 all points would fall on the centre, and with no points the query would
    // have nothing to choose from.
    EXPECT_GT(Points->Radius, 0.0f);
    EXPECT_GT(Points->NumberOfPoints, 0);
    EXPECT_NE(Config->MinimumHpAfterCastEffect.LoadSynchronous(), nullptr);
    // The same 2000 as in the test of the defaults; if the class default changes, both
    // expectations change with it.
    EXPECT_FLOAT_EQ(Config->FocusTargetRange, 2000.0f) << "unset values keep their defaults";
}
