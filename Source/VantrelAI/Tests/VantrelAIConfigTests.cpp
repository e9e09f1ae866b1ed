// The game AI's configuration over an NPC's agent: the level-scaling row its level picks, the difficulty's and the
// row's factors on play rates, parry windows and helper cooldowns, blend times; the settings' tables and the type
// mapping's lookups.
#include "VantrelAIConfig.h"
#include "VantrelAISettings.h"
#include "VantrelAITypeMapping.h"
#include "ActorStubDoubles.h"
#include "Animation/CombatAnimMetaData.h"
#include "DifficultyConfig.h"
#include "EngineTestFixture.h"
#include "OstraAITags.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCombatTags.h"
#include "Animation/AnimMontage.h"
#include "Content/DataTable.h"
#include "Core/Random.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// The agent's configuration class in these tests; its default object takes the overrides a case sets.
class UTestVantrelAIConfig : public UVantrelAIConfig
{
    QS_CLASS(UTestVantrelAIConfig, UVantrelAIConfig)
};
QS_IMPLEMENT_CLASS(UTestVantrelAIConfig, "VantrelAITests")

namespace
{
// Each test starts with a combat subsystem at Normal difficulty, an empty difficulty configuration
// and a level 7 agent whose AIConfigClass is the test class. Config is that class's default
// object, so a value a test writes to it is what the queries read.
class VantrelAIConfigTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Combat = World()->GetSubsystem<UCombatSubsystem>();
        // The assertion ends SetUp here when the world has no such subsystem, because the next
        // lines write through the pointer.
        ASSERT_NE(Combat, nullptr);
        Difficulties = NewObject<UDifficultyConfig>(World());
        Combat->DifficultyConfig = Difficulties;
        // Difficulty() hands out the record of Normal, so the current level has to be Normal for a
        // test's factors to take effect.
        Combat->ActionDifficultyLevel = EOstraGameDifficulty::Normal;
        Stub = NewObject<UTestAIStub>(World());
        // Level 7 lies between the rows of 5 and 10 that the tests use, so a row can be above it,
        // below it or the nearest one down.
        Stub->Level = 7;
        Stub->AIConfigClass = UTestVantrelAIConfig::StaticClass();
        Config = Cast<UTestVantrelAIConfig>(UTestVantrelAIConfig::StaticClass()->GetDefaultObject());
    }
    void TearDown() override
    {
        // Config is the class's default object and not one made for the test, so these two values
        // would carry over into the next test. They go back before the base teardown because the
        // override tables are created in the test's world.
        Config->LevelScalingModifiersOverride.clear();
        Config->bEnableGlobalLevelScalingModifiers = true;
        FEngineTest::TearDown();
    }
    // Rows of (MinLevel, ParryWindowMultiplier), the others at their defaults but the given attack speed and increase.
    UDataTable* Rows(std::initializer_list<std::pair<int32, float>> Entries, float AttackSpeed = 1.0f, float Increase = 0.0f)
    {
        auto* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FAILevelScalingModifiers::StaticStruct());
        // The index makes each row name unique, so entries that share a MinLevel stay separate
        // rows.
        int32 Index = 0;
        for (const auto& [MinLevel, Parry] : Entries)
        {
            FAILevelScalingModifiers Row;
            Row.MinLevel = MinLevel;
            Row.ParryWindowMultiplier = Parry;
            Row.AttackSpeedMultiplier = AttackSpeed;
            Row.HelperTicketCooldownsMultiplierIncrease = Increase;
            Table->AddRow(FName(QS::Printf("Row%d", Index++)), Row);
        }
        return Table;
    }
    // Returns a reference, so a test changes the very record that the configuration's queries look
    // up.
    FVantrelActionDifficulty& Difficulty() { return Difficulties->ActionDifficulties[EOstraGameDifficulty::Normal]; }
    // An invalid Type gives a montage without meta data; a valid one adds a single meta data
    // object at index 0. The default blend-in of 0.25 matches none of the expected blend times, so
    // an unwanted fall back to the montage's own value would show.
    UAnimMontage* Montage(const FGameplayTag& Type, float BlendIn = 0.25f)
    {
        auto* Made = NewObject<UAnimMontage>(World());
        Made->BlendIn = FAlphaBlend(BlendIn);
        if (Type.IsValid())
        {
            auto* Meta = NewObject<UCombatAnimMetaData>(Made);
            Meta->AnimationMontageType = Type;
            Made->MetaData.push_back(Meta);
        }
        return Made;
    }

    UCombatSubsystem* Combat = nullptr;
    UDifficultyConfig* Difficulties = nullptr;
    UTestAIStub* Stub = nullptr;
    UTestVantrelAIConfig* Config = nullptr;
};

TEST_F(VantrelAIConfigTest, TheStubsLevelPicksTheGreatestRowAtOrBelowItAndTheDifficultysOverrideTableReplacesTheRecords)
{
    struct FCase
    {
        const char* Name;
        std::vector<std::pair<int32, float>> Rows;
        float Expected;
    };
    // At level 7 the rows of 1 and 5 qualify and 10 does not, so the greatest that remains is 5,
    // with 0.8. A lone row of 10 leaves nothing to pick, and the multiplier stays at the neutral
    // 1.0.
    const FCase Cases[] = {
        {"rows of 1, 5 and 10 at level 7 use the row of 5", {{1, 0.9f}, {5, 0.8f}, {10, 0.7f}}, 0.8f},
        {"only a row of 10 is no row", {{10, 0.7f}}, 1.0f},
        {"of two rows of 5 the first holds", {{5, 0.8f}, {5, 0.6f}}, 0.8f},
    };
    for (const FCase& Case : Cases)
    {
        // The table is filled by hand because Rows takes an initializer list, which can't be made
        // from the vector in a case.
        auto* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FAILevelScalingModifiers::StaticStruct());
        for (size_t Index = 0; Index < Case.Rows.size(); ++Index)
        {
            FAILevelScalingModifiers Row;
            Row.MinLevel = Case.Rows[Index].first;
            Row.ParryWindowMultiplier = Case.Rows[Index].second;
            Table->AddRow(FName(QS::Printf("Row%d", int32(Index))), Row);
        }
        // Each pass replaces the table of the one before. The last case's table stays in the
        // record, and the checks after the loop build on it.
        Difficulty().GlobalAILevelScaling = Table;
        EXPECT_FLOAT_EQ(Config->GetParryWindowMultiplier(Stub), Case.Expected) << Case.Name;
    }
    // The override holds 0.5 where the record's table would give 0.8, so the result tells which of
    // the two was read.
    Config->LevelScalingModifiersOverride[EOstraGameDifficulty::Normal] = Rows({{1, 0.5f}});
    EXPECT_FLOAT_EQ(Config->GetParryWindowMultiplier(Stub), 0.5f) << "the configuration's table for the current difficulty";
    // Assigning the whole map also drops the Normal entry set above. Only Story is left, so the
    // lookup goes back to the record's table, where the first row of 5 gives 0.8.
    Config->LevelScalingModifiersOverride = {{EOstraGameDifficulty::Story, Rows({{1, 0.4f}})}};
    EXPECT_FLOAT_EQ(Config->GetParryWindowMultiplier(Stub), 0.8f) << "another difficulty's override is not used";
    Combat->DifficultyConfig = nullptr;
    EXPECT_FLOAT_EQ(Config->GetParryWindowMultiplier(Stub), 1.0f) << "no difficulty record, no table";
    EXPECT_FLOAT_EQ(Config->GetParryWindowMultiplier(nullptr), 1.0f);
}

TEST_F(VantrelAIConfigTest, TheCooldownOfTheCurrentDifficultyIsTheRowsTimeBetweenAttacks)
{
    // Rows has no parameter for AdditionalTimeBetweenAttacks, so this table is made by hand.
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FAILevelScalingModifiers::StaticStruct());
    FAILevelScalingModifiers Row;
    Row.MinLevel = 5;
    Row.AdditionalTimeBetweenAttacks = 1.5f;
    Table->AddRow(FName("Row0"), Row);
    EXPECT_FLOAT_EQ(Config->GetCooldownBasedOnCurrentDifficulty(Stub), 0.0f) << "no table";
    Difficulty().GlobalAILevelScaling = Table;
    EXPECT_FLOAT_EQ(Config->GetCooldownBasedOnCurrentDifficulty(Stub), 1.5f);
    // The only row starts at 5, so level 3 finds none and the extra time is zero, as it is without
    // a table.
    Stub->Level = 3;
    EXPECT_FLOAT_EQ(Config->GetCooldownBasedOnCurrentDifficulty(Stub), 0.0f) << "below every row";
    // The world is a valid object but not an agent, so this covers a context from which no level
    // can be read.
    EXPECT_FLOAT_EQ(Config->GetCooldownBasedOnCurrentDifficulty(World()), 0.0f) << "no agent";
}

TEST_F(VantrelAIConfigTest, AttackMontagesPlayFasterByTheDifficultyAndTheRowAndTheSwitchLeavesOnlyTheCooldownIncrease)
{
    // The factors 1.2, 2, 3 and 4 all differ, so a query that read the wrong field of the record
    // would give a wrong number.
    Difficulty().AttackAnimationSpeedMultiplier = 1.2f;
    Difficulty().HelperTicketCooldownMultiplier = 2.0f;
    Difficulty().LowHealthHelperTicketCooldownMultiplier = 3.0f;
    Difficulty().HelperRangedAttackCooldownMultiplier = 4.0f;
    Difficulty().GlobalAILevelScaling = Rows({{5, 0.8f}}, 1.1f, 0.5f);
    Config->MetricsScalingSettings.DodgePlayrate = 0.5f;
    UAnimMontage* Attack = Montage(TAG_Animation_Attack);
    UAnimMontage* Dodge = Montage(TAG_Animation_Dodge);
    // Each cooldown against its range's draw from the same seed, times the difficulty's factor plus the increase.
    const auto Cooldowns = [&](float Increase) {
        const auto Check = [&](float (UVantrelAIConfig::*Query)(UOstraAIStub*) const, float Min, float Max, float Factor) {
            // Seeding with the same number before the expected draw and again before the query
            // makes both start from the same random state. Without the second seed the query would
            // get the next number of the sequence and the values would not match.
            FMath::SRand(11);
            const float Expected = OstraAIRandomInRange(Min, Max) * (Factor + Increase);
            FMath::SRand(11);
            EXPECT_FLOAT_EQ((Config->*Query)(Stub), Expected);
        };
        // The ranges are read from Config and not written out, so the check holds for whatever
        // ranges the class has. With an increase of 0.5 the factor here is 2.0 + 0.5 = 2.5 times
        // the draw.
        Check(&UVantrelAIConfig::GetHelperTicketCooldown, Config->MinHelperTicketCooldown, Config->MaxHelperTicketCooldown, 2.0f);
        Check(&UVantrelAIConfig::GetHelperTicketCooldownWhenHealthIsLow, Config->MinHelperTicketCooldownWhenHealthIsLow,
              Config->MaxHelperTicketCooldownWhenHealthIsLow, 3.0f);
        Check(&UVantrelAIConfig::GetHelperRangedAttackCooldown, Config->MinHelperRangedAttackCooldown, Config->MaxHelperRangedAttackCooldown, 4.0f);
    };

    // The difficulty's 1.2 times the row's 1.1 gives 1.32.
    EXPECT_FLOAT_EQ(Config->GetMontagePlayRate(nullptr, Attack, Stub), 1.32f);
    EXPECT_FLOAT_EQ(Config->GetMontagePlayRate(nullptr, Dodge, Stub), 0.5f) << "other montages keep the combat module's rate";
    EXPECT_FLOAT_EQ(Config->GetParryWindowMultiplier(Stub), 0.8f);
    Cooldowns(0.5f);

    // With the switch off, the row's attack speed and parry window no longer count, but the
    // difficulty's own factors do.
    Config->bEnableGlobalLevelScalingModifiers = false;
    EXPECT_FLOAT_EQ(Config->GetMontagePlayRate(nullptr, Attack, Stub), 1.2f) << "the row's attack speed is ignored";
    EXPECT_FLOAT_EQ(Config->GetParryWindowMultiplier(Stub), 1.0f);
    EXPECT_FALSE(Config->GetSmartRandomOverride(Stub, TAG_OstraAI_Action_Attack).has_value());
    // The row's increase of 0.5 is still added while the switch is off; only the lack of a table,
    // checked below, brings it to zero.
    Cooldowns(0.5f);

    Difficulty().GlobalAILevelScaling = nullptr;
    Cooldowns(0.0f);
}

TEST_F(VantrelAIConfigTest, ABlendTimeIsTheMontagesOwnWithoutMetaDataThenItsMetaDatasThenTheTables)
{
    const FGameplayTag Attack = TAG_Animation_Attack;
    const FGameplayTag Dodge = TAG_Animation_Dodge;
    // The invalid tag leaves this montage without meta data, which is what sends the query to its
    // own blend-in.
    UAnimMontage* Plain = Montage(FGameplayTag(), 0.4f);
    UAnimMontage* ToAttack = Montage(Attack);
    UAnimMontage* FromDodge = Montage(Dodge);
    EXPECT_FLOAT_EQ(Config->GetBlendTime(Plain, FromDodge, Stub), 0.4f) << "no meta data: the montage's own blend-in";
    EXPECT_FLOAT_EQ(Config->GetBlendTime(ToAttack, FromDodge, Stub), 0.0f) << "no global table";

    auto* Global = NewObject<UDataTable>(World());
    Global->SetRowStruct(FQSBlendTimeMatrixRow::StaticStruct());
    FQSBlendTimeMatrixRow Row;
    Row.Dodge = 0.3f;
    Row.NoAnimation = 0.6f;
    // The row's name is the type of the montage about to play, and the column is the type of the
    // one before it. Going from Dodge to Attack therefore reads the Dodge column of the row
    // Attack, 0.3.
    Global->AddRow(FName("Attack"), Row);
    Combat->GlobalBlendTimes = Global;
    EXPECT_FLOAT_EQ(Config->GetBlendTime(ToAttack, FromDodge, Stub), 0.3f);
    EXPECT_FLOAT_EQ(Config->GetBlendTime(ToAttack, nullptr, Stub), 0.6f) << "nothing playing reads as NoAnimation";

    auto* Custom = NewObject<UDataTable>(World());
    Custom->SetRowStruct(FQSBlendTimeMatrixRow::StaticStruct());
    // Row is used again, so the custom table differs from the global one only in its Dodge column,
    // 0.1 against 0.3.
    Row.Dodge = 0.1f;
    Custom->AddRow(FName("Attack"), Row);
    auto* CombatConfig = NewObject<UCombatConfig>(World());
    // One path ties three places together: the combat configuration lists it, the AI configuration
    // names it as its custom table, and the subsystem holds the table itself at the same position
    // in its own list.
    const TSoftObjectPtr<UDataTable> CustomPath(FSoftObjectPath("/Game/Test/NPCBlend.NPCBlend"));
    CombatConfig->CustomBlendTimes = {CustomPath};
    Combat->CombatConfig = CombatConfig;
    Combat->CustomBlendTimes = {Custom};
    Config->CustomBlendTimes = CustomPath;
    EXPECT_FLOAT_EQ(Config->GetBlendTime(ToAttack, FromDodge, Stub), 0.1f) << "the configuration's custom table";

    // Both tables stay in place, with 0.3 and 0.1, so a result of 0.05 shows that the montage's
    // entry for the previous type comes before either.
    Cast<UCombatAnimMetaData>(ToAttack->MetaData[0])->CustomBlendPerPreviousAnimation[Dodge] = FAlphaBlend(0.05f);
    EXPECT_FLOAT_EQ(Config->GetBlendTime(ToAttack, FromDodge, Stub), 0.05f) << "the montage's own time after the previous type";
}

TEST_F(VantrelAIConfigTest, SettingsHoldOnlyTheirConstantsInCodeAndLookupsAnswerExactKeys)
{
    const UVantrelAISettings* Defaults = UVantrelAISettings::Get();
    ASSERT_EQ(Defaults, UVantrelAISettings::Get_BP());
    EXPECT_FLOAT_EQ(Defaults->StandardCapsuleRadius, 42.0f);
    EXPECT_FLOAT_EQ(Defaults->RequiredTimeBetweenAttacksToAvoidMashingPenalty, 1.5f);
    EXPECT_EQ(Defaults->NumberOfAttacksRequiredForMashingPenalty, 4);
    EXPECT_TRUE(GetDefault<UVantrelAIConfig>()->bEnableGuardAnimationDuringMovement_TOLBRECK);

    // The lookups read the shared settings object, which Get gives out as const, so the test has
    // to cast that away to fill the tables.
    auto* Settings = const_cast<UVantrelAISettings*>(Defaults);
    // Other tests see the same settings object, so both tables are kept here and put back at the
    // end.
    const auto SavedSwings = Settings->WeaponSwingDirectionToGenericDirectionTag;
    const auto SavedDirections = Settings->GenericDirectionTagToWeaponSwingDirection;
    // Each table gets one entry, and the two name opposite sides. A lookup that used the wrong
    // table would miss where a hit is expected.
    Settings->WeaponSwingDirectionToGenericDirectionTag = {{EWeaponSwingDirection::Left, TAG_OstraAI_Direction_Left}};
    Settings->GenericDirectionTagToWeaponSwingDirection = {{TAG_OstraAI_Direction_Right, EWeaponSwingDirection::Right}};
    FGameplayTag Tag;
    // The value starts as Top, which no lookup below should give, so each result must have been
    // written by the call.
    EWeaponSwingDirection Swing = EWeaponSwingDirection::Top;
    EXPECT_TRUE(UVantrelAITypeMapping::WeaponSwingDirectionToGenericDirection(EWeaponSwingDirection::Left, Tag));
    EXPECT_EQ(Tag, TAG_OstraAI_Direction_Left.GetTag());
    // Tag still holds Left from the hit above, so finding it empty afterwards proves that a miss
    // overwrites the output.
    EXPECT_FALSE(UVantrelAITypeMapping::WeaponSwingDirectionToGenericDirection(EWeaponSwingDirection::Right, Tag));
    EXPECT_FALSE(Tag.IsValid()) << "a miss answers the empty tag";
    EXPECT_TRUE(UVantrelAITypeMapping::GenericDirectionToWeaponSwingDirection(TAG_OstraAI_Direction_Right, Swing));
    EXPECT_EQ(Swing, EWeaponSwingDirection::Right);
    EXPECT_FALSE(UVantrelAITypeMapping::GenericDirectionToWeaponSwingDirection(TAG_OstraAI_Direction, Swing)) << "no parent tag is tried";
    EXPECT_EQ(Swing, EWeaponSwingDirection::None) << "a miss answers zero";
    // Sword is set first so that the FistFightMode checked below can only come from the failed
    // lookup.
    EWeaponAnimationType Animation = EWeaponAnimationType::Sword;
    EXPECT_FALSE(UVantrelAITypeMapping::CombatModeToWeaponAnimationType(TAG_OstraAI_Direction_Left, Animation));
    EXPECT_EQ(Animation, EWeaponAnimationType::FistFightMode);
    Settings->WeaponSwingDirectionToGenericDirectionTag = SavedSwings;
    Settings->GenericDirectionTagToWeaponSwingDirection = SavedDirections;
}
} // namespace
