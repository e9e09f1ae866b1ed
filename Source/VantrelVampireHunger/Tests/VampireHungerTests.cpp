/*
 * Drives the hunger subsystem through a minimal player and checks level, vampire state, ability
 * activations and announcements. The fixture prepares service doubles and default settings first,
 * then starts the engine fixture, then binds a listener that records the subsystem's three
 * delegates as strings. SpawnPlayer builds the player and normally binds it; from then on the
 * tests change only the blood attribute or the vampire tag and read the outcome from the subsystem
 * and the listener. A derived fixture adds a hunger table, and the last test checks the urge
 * effect's random transform without a fixture.
 */
#include "VampireHungerSubsystem.h"
#include "VampireUrgeEffectDataAsset.h"
#include "VantrelVampireHungerSettings.h"
#include "BloodBarComponent.h"
#include "EngineTestFixture.h"
#include "PresentationDoubles.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilitySystemComponent.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Carries only the blood bar, whose segment count selects the thresholds that apply.
class AHungerTestPlayerState : public APlayerState
{
    QS_CLASS(AHungerTestPlayerState, APlayerState)
public:
    AHungerTestPlayerState() { BloodBar = CreateDefaultSubobject<UBloodBarComponent>("BloodBar"); }
    UBloodBarComponent* BloodBar = nullptr;
};

class AHungerTestPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AHungerTestPawn, APawn)
public:
    AHungerTestPawn()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        AbilitySystem = CreateDefaultSubobject<UVantrelAbilitySystemComponent>("AbilitySystem");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UVantrelAbilitySystemComponent* AbilitySystem = nullptr;
};

// Counts its activations.
class UHungerTestAbility : public UGameplayAbility
{
    QS_CLASS(UHungerTestAbility, UGameplayAbility)
public:
    void ActivateAbility(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*, const FGameplayEventData*) override
    {
        ++Activations();
        // Ending at once leaves the ability free to be activated again, which the test that
        // expects a second activation needs.
        EndAbility();
    }
    // The count is a function-local static shared by all instances and by all tests in the
    // process, so the fixture sets it back to zero before each test.
    static int32& Activations()
    {
        static int32 Count = 0;
        return Count;
    }
};

// Notes what the subsystem announces.
class UHungerTestListener : public UObject
{
    // All three delegates write into one list, so a test can check the order of announcements
    // across them as well as their content.
    QS_CLASS(UHungerTestListener, UObject)
public:
    void Vampire(bool bVampire) { Heard.push_back(bVampire ? "Vampire on" : "Vampire off"); }
    void Level(EVampireHunger Level) { Heard.push_back("Level " + StaticEnum<EVampireHunger>()->GetNameStringByValue(int64(Level))); }
    void Override() { Heard.push_back("Override"); }
    void BindTo(UVampireHungerSubsystem& Hunger)
    {
        Hunger.OnIsPlayerVampireChanged.Add(TScriptDelegate<void(bool)>::Create(this, FName("Vampire"), &UHungerTestListener::Vampire));
        Hunger.OnVampireHungerLevelChanged.Add(TScriptDelegate<void(EVampireHunger)>::Create(this, FName("Level"), &UHungerTestListener::Level));
        Hunger.OnActiveHungerEffectsOverrideChanged.Add(TScriptDelegate<void()>::Create(this, FName("Override"), &UHungerTestListener::Override));
    }
    std::vector<std::string> Heard;
};
} // namespace

QS_IMPLEMENT_CLASS(AHungerTestPlayerState, "VantrelVampireHungerTests")
QS_IMPLEMENT_CLASS(AHungerTestPawn, "VantrelVampireHungerTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UHungerTestAbility, "VantrelVampireHungerTests")
QS_IMPLEMENT_CLASS(UHungerTestListener, "VantrelVampireHungerTests")

namespace
{
class VampireHungerTest : public FEngineTest
{
protected:
    // The order matters: the doubles and the changed defaults have to be in place before
    // FEngineTest::SetUp starts the game instance, and the subsystem exists only after that call.
    void SetUp() override
    {
        // The achievements double takes the place of the real subsystem, so a reported achievement
        // can be read back from its Reports list.
        FServiceDoubles::Install({UTestAchievements::StaticClass()}, {UVantrelAchievementsSubsystem::StaticClass()});
        UVantrelVampireHungerSettings* Settings = ChangeDefaults<UVantrelVampireHungerSettings>();
        // Only a bar of four segments gets thresholds here. At 100 blood per segment, 2.0 means
        // Medium at 200 blood or less, and 1.0 means High at 100 or less.
        Settings->HungerPerBloodSegments[4] = FBloodBarVampireHungerSegments{2.0f, 1.0f};
        Settings->VampireHungerAbility = TSoftClassPtr<UGameplayAbility>(UHungerTestAbility::StaticClass());
        FEngineTest::SetUp();
        UHungerTestAbility::Activations() = 0;
        Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>();
        Listener = NewObject<UHungerTestListener>();
        Listener->BindTo(*Hunger);
    }
    void TearDown() override
    {
        // Reverse of SetUp: the game is taken down while the doubles are still installed, and they
        // are removed afterwards.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    // A player of Segments segments of 100 blood each, holding Blood, a vampire or not, bound to the subsystem.
    void SpawnPlayer(int32 Segments, float Blood, bool bVampire = true, bool bBind = true)
    {
        APlayerController* Controller = World()->GetFirstPlayerController();
        State = World()->SpawnActor<AHungerTestPlayerState>();
        Controller->PlayerState = State;
        Pawn = World()->SpawnActor<AHungerTestPawn>();
        Pawn->AbilitySystem->InitAbilityActorInfo(Pawn, Pawn);
        Controller->Possess(Pawn);
        // The subsystem activates the ability from the settings but expects it to be granted
        // already, so the pawn receives it here.
        Pawn->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UHungerTestAbility::StaticClass(), 1));
        // The tag is added before binding, so the subsystem finds the vampire state when it binds
        // instead of hearing of it as a change.
        if (bVampire)
        {
            Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
        }
        Pawn->AbilitySystem->SetNumericAttributeBase(UVampireAttributeSet::GetBloodPerSegmentAttribute(), 100.0f);
        Pawn->AbilitySystem->SetNumericAttributeBase(UVampireAttributeSet::GetBloodSegmentCountAttribute(), float(Segments));
        Pawn->AbilitySystem->SetNumericAttributeBase(UVampireAttributeSet::GetBloodPermDamageAttribute(), 0.0f);
        // Blood comes after the segment size and count and before the bind, so the starting level
        // is taken from a complete bar. A tagged player with 50 blood in four segments starts at
        // High with nothing in the listener's list.
        SetBlood(Blood);
        if (bBind)
        {
            Hunger->BindToPlayerBlood(World());
        }
    }
    void SetBlood(float Blood) { Pawn->AbilitySystem->SetNumericAttributeBase(UVampireAttributeSet::GetBloodAttribute(), Blood); }

    UVampireHungerSubsystem* Hunger = nullptr;
    UHungerTestListener* Listener = nullptr;
    AHungerTestPlayerState* State = nullptr;
    AHungerTestPawn* Pawn = nullptr;
};

TEST_F(VampireHungerTest, TheLevelFollowsTheBloodWithEachThresholdCountingAsTheHungrierLevel)
{
    SpawnPlayer(4, 400.0f);
    ASSERT_EQ(State->BloodBar->GetSegmentCount(), 4);
    // The blood only falls from case to case, and each threshold is tried on both sides. 201 blood
    // is 2.01 segments and still Low; 200 is exactly 2.0 and already Medium; 101 is Medium and 100
    // is High.
    const struct
    {
        float Blood;
        EVampireHunger Level;
    } Cases[] = {{400.0f, EVampireHunger::Low}, {201.0f, EVampireHunger::Low}, {200.0f, EVampireHunger::Medium},
                 {101.0f, EVampireHunger::Medium}, {100.0f, EVampireHunger::High}, {0.0f, EVampireHunger::High}};
    for (const auto& Case : Cases)
    {
        SetBlood(Case.Blood);
        EXPECT_EQ(Hunger->GetVampireHungerLevel(), Case.Level) << Case.Blood;
    }
    // Every change of level was announced once, none for blood that kept it.
    EXPECT_THAT(Listener->Heard, testing::ElementsAre("Level Medium", "Level High"));
}

TEST_F(VampireHungerTest, ABarWithoutThresholdsForItsLengthIsNeverHungry)
{
    // Ten blood is a tenth of a segment, which would be High with the thresholds of the
    // four-segment bar. The settings have no entry for five segments, so the level stays Low even
    // at zero.
    SpawnPlayer(5, 10.0f);
    EXPECT_EQ(Hunger->GetVampireHungerLevel(), EVampireHunger::Low);
    SetBlood(0.0f);
    EXPECT_EQ(Hunger->GetVampireHungerLevel(), EVampireHunger::Low);
}

TEST_F(VampireHungerTest, TheVampireTagSetsTheStateAndTheAbilityWithoutAnnouncingTheLevel)
{
    SpawnPlayer(4, 50.0f);
    EXPECT_TRUE(Hunger->bIsPlayerVampire);
    EXPECT_EQ(Hunger->GetVampireHungerLevel(), EVampireHunger::High);
    // Binding to a player who is a vampire already counts as becoming one and activates the
    // ability once.
    EXPECT_EQ(UHungerTestAbility::Activations(), 1);

    // A second count keeps the player a vampire: nothing happens.
    Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
    // The tag's count goes from one to two and back to one. It doesn't reach zero, so the state
    // doesn't change and the ability isn't activated again.
    Pawn->AbilitySystem->RemoveLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_TRUE(Listener->Heard.empty());

    // This removal takes the count to zero. The blood is still 50, yet the level falls to Low
    // because hunger applies to a vampire only.
    Pawn->AbilitySystem->RemoveLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_FALSE(Hunger->bIsPlayerVampire);
    EXPECT_EQ(Hunger->GetVampireHungerLevel(), EVampireHunger::Low);
    Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_EQ(Hunger->GetVampireHungerLevel(), EVampireHunger::High);
    EXPECT_EQ(UHungerTestAbility::Activations(), 2);
    // The level went from High to Low and back, but only the vampire state was announced. A
    // listener that shows the level has to read it again when the vampire state changes.
    EXPECT_THAT(Listener->Heard, testing::ElementsAre("Vampire off", "Vampire on"));
}

TEST_F(VampireHungerTest, UnbindingLeavesThePlayerAlone)
{
    SpawnPlayer(4, 400.0f);
    Hunger->UnbindFromPlayerBlood();
    // For a bound vampire 50 blood would mean High and an announcement. After unbinding, neither
    // this nor the removed tag has an effect.
    SetBlood(50.0f);
    Pawn->AbilitySystem->RemoveLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_TRUE(Listener->Heard.empty());
    EXPECT_EQ(Hunger->GetVampireHungerLevel(), EVampireHunger::Low);
    // Gone components are not touched.
    Hunger->BindToPlayerBlood(World());
    // Player and blood bar are destroyed while the subsystem is still bound, so the unbind and the
    // update that follow have to cope with components that no longer exist.
    Pawn->Destroy();
    State->Destroy();
    Hunger->UnbindFromPlayerBlood();
    Hunger->UpdateHungerLevel();
    EXPECT_EQ(Hunger->GetVampireHungerLevel(), EVampireHunger::Low);
}

TEST_F(VampireHungerTest, ThresholdChecksCompareWithTheCurrentLevel)
{
    // With 50 blood but no vampire tag the level is Low, so the first checks compare against Low
    // although the bar is nearly empty.
    SpawnPlayer(4, 50.0f, false);
    EXPECT_EQ(Hunger->GetVampireHungerLevel(), EVampireHunger::Low);
    EXPECT_FALSE(Hunger->CheckVampireHungerThreshold(EVampireHunger::High, EVampireHungerCondition::AtLeast));
    // Below is strict, and no level lies under Low, so this check fails at every level.
    EXPECT_FALSE(Hunger->CheckVampireHungerThreshold(EVampireHunger::Low, EVampireHungerCondition::Below));
    EXPECT_TRUE(Hunger->CheckVampireHungerThreshold(EVampireHunger::Medium, EVampireHungerCondition::Below));
    Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_TRUE(Hunger->CheckVampireHungerThreshold(EVampireHunger::High, EVampireHungerCondition::AtLeast));
    EXPECT_FALSE(Hunger->CheckVampireHungerThreshold(EVampireHunger::Low, EVampireHungerCondition::Below));
}

TEST_F(VampireHungerTest, ALevelWithoutARowGivesTheDefaultRowButNeverLosesControl)
{
    // 150 blood is 1.5 segments, between the two thresholds, hence Medium. The base fixture sets
    // no hunger table, so Medium has no row.
    SpawnPlayer(4, 150.0f);
    ASSERT_EQ(Hunger->GetVampireHungerLevel(), EVampireHunger::Medium);
    const FVampireHungerRow Row = Hunger->GetVampireHungerRow(EVampireHunger::Medium);
    // The default row carries Low as its level although Medium was asked for, so a caller can't
    // take the row's level as proof that a row was found.
    EXPECT_EQ(Row.VampireHungerLevel, EVampireHunger::Low);
    EXPECT_EQ(Row.ChanceToLoseControl, 1.0f);
    EXPECT_EQ(Row.ChromaticAberrationStrength, 1.0f);
    EXPECT_EQ(Row.VampireUrgeEffect, nullptr);
    // The default row's chance of 1 would lose control on every roll. The roll therefore has to
    // tell a missing row from a row that holds the default values.
    EXPECT_FALSE(UVampireHungerSubsystem::RollLoseControl(Pawn));
    EXPECT_TRUE(GameInstance()->GetSubsystem<UTestAchievements>()->Reports.empty());
}

TEST_F(VampireHungerTest, TheLoseControlRollFollowsTheRowsChanceAndReportsTheAchievement)
{
    SpawnPlayer(4, 150.0f);
    // The reference points into the subsystem's own map, so each change of the chance below is
    // what the next roll reads.
    FVampireHungerRow& Row = Hunger->HungerLevelEntryMap[EVampireHunger::Medium];
    Row.ChanceToLoseControl = 0.0f;
    EXPECT_FALSE(UVampireHungerSubsystem::RollLoseControl(Pawn));
    Row.ChanceToLoseControl = 1.0f;
    EXPECT_TRUE(UVampireHungerSubsystem::RollLoseControl(Pawn));
    // Between, the roll is a draw of the shared generator: lost when below the chance.
    Row.ChanceToLoseControl = 0.5f;
    // With the same seed the expected value can be computed first: the low 15 bits of the draw
    // divided by 32767, a number from 0 to 1. Seeding again makes the roll use that same draw.
    FMath::SRand(7);
    const bool bExpected = float(FMath::Rand() & 0x7FFF) / 32767.0f < 0.5f;
    FMath::SRand(7);
    EXPECT_EQ(UVampireHungerSubsystem::RollLoseControl(Pawn), bExpected);
    // The roll at chance 1 made one report and the roll at chance 0 made none. The seeded roll
    // adds a second only if it loses control.
    const size_t Reports = bExpected ? 2 : 1;
    EXPECT_THAT(GameInstance()->GetSubsystem<UTestAchievements>()->Reports, testing::SizeIs(Reports));
    EXPECT_EQ(GameInstance()->GetSubsystem<UTestAchievements>()->Reports[0], "ACH_Primal_Instinct 100");
    EXPECT_FALSE(UVampireHungerSubsystem::RollLoseControl(nullptr));
}

TEST_F(VampireHungerTest, TheOverrideConsoleCommandsReachTheRunningGamesSubsystem)
{
    // The command is accepted with no override active, but since nothing changes, nothing is
    // announced.
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("ClearHungerEffectsOverride"));
    EXPECT_TRUE(Listener->Heard.empty());
    // Levels can be given by name or by number: Medium by name, and 2 for High.
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("OverrideHungerEffects 0.25 Medium 2"));
    EXPECT_TRUE(Hunger->bOverrideHungerEffects);
    EXPECT_EQ(Hunger->HungerEffectsOverrideLerpValue, 0.25f);
    EXPECT_EQ(Hunger->HungerEffectsOverrideLerpA, EVampireHunger::Medium);
    EXPECT_EQ(Hunger->HungerEffectsOverrideLerpB, EVampireHunger::High);
    // Setting the very same override again is still announced, so the three entries expected below
    // come from the command, this call and the clearing.
    Hunger->OverrideHungerEffects(0.25f, EVampireHunger::Medium, EVampireHunger::High);
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("ClearHungerEffectsOverride"));
    EXPECT_FALSE(Hunger->bOverrideHungerEffects);
    // The command must act on the running game's subsystem and leave the class default object as
    // it was.
    EXPECT_FALSE(GetDefault<UVampireHungerSubsystem>()->bOverrideHungerEffects);
    EXPECT_THAT(Listener->Heard, testing::ElementsAre("Override", "Override", "Override"));
}

// The settings name a table made here before the game instance starts.
class VampireHungerTableTest : public VampireHungerTest
{
protected:
    void SetUp() override
    {
        // The table has to exist and be named in the settings before the base SetUp, because the
        // subsystem fills its rows while the game instance starts.
        Table = NewObject<UDataTable>();
        Table->SetRowStruct(FVampireHungerRow::StaticStruct());
        FVampireHungerRow First;
        First.VampireHungerLevel = EVampireHunger::High;
        First.ChanceToLoseControl = 0.25f;
        FVampireHungerRow Second = First;
        Second.ChanceToLoseControl = 0.75f;
        // The row names are chosen to mislead: both rows hold High, one of them under the name
        // Low. If names were used, the map would not end up with the single High entry.
        Table->AddRow(FName("Low"), First);
        Table->AddRow(FName("Anything"), Second);
        ChangeDefaults<UVantrelVampireHungerSettings>()->VampireHungerDefinitions = TSoftObjectPtr<UDataTable>(Table);
        VampireHungerTest::SetUp();
    }
    UDataTable* Table = nullptr;
};

TEST_F(VampireHungerTableTest, TheTableFillsTheRowsByTheirOwnLevelsTheLaterWinning)
{
    ASSERT_EQ(Hunger->HungerLevelEntryMap.size(), 1u);
    // Both rows share one key, so the second row's 0.75 replaces the first row's 0.25.
    EXPECT_EQ(Hunger->GetVampireHungerRow(EVampireHunger::High).ChanceToLoseControl, 0.75f);
    EXPECT_EQ(Hunger->LoadedVampireHungerAbility.Get(), UHungerTestAbility::StaticClass());
    EXPECT_EQ(Hunger->GetVampireHungerEffectData(), nullptr);
}

TEST(VampireUrgeEffectTest, TheWidgetTransformDrawsEachValueFromItsRange)
{
    auto* Urge = NewObject<UVampireUrgeEffectDataAsset>();
    // Ranges with equal ends give a fixed result but still use up a draw. Translation Y therefore
    // reads the second draw, R[1], and shear X the fifth, R[4].
    Urge->OffsetXRange = {10.0, 10.0};
    Urge->OffsetYRange = {-5.0, 5.0};
    Urge->ScaleXRange = {1.0, 2.0};
    Urge->ScaleYRange = {3.0, 3.0};
    Urge->ShearXRange = {0.0, 1.0};
    Urge->ShearYRange = {-1.0, -1.0};
    FMath::SRand(3);
    // The six expected draws are taken in advance from the same seed, in the order translation,
    // scale, shear, with X before Y.
    double R[6];
    for (double& Value : R)
    {
        Value = double(FMath::Rand() & 0x7FFF) / 32767.0;
    }
    FMath::SRand(3);
    const FWidgetTransform T = UVampireUrgeEffectDataAsset::GetRandomWidgetTransform(nullptr, Urge);
    EXPECT_DOUBLE_EQ(T.Translation.X, 10.0);
    // A draw of 0 gives -5, a draw of 1 gives 5, and values between are linear.
    EXPECT_DOUBLE_EQ(T.Translation.Y, -5.0 + 10.0 * R[1]);
    EXPECT_DOUBLE_EQ(T.Scale.X, 1.0 + R[2]);
    EXPECT_DOUBLE_EQ(T.Scale.Y, 3.0);
    EXPECT_DOUBLE_EQ(T.Shear.X, R[4]);
    EXPECT_DOUBLE_EQ(T.Shear.Y, -1.0);
    EXPECT_EQ(T.Angle, 0.0f);
}
} // namespace
