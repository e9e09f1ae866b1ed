/*
 * Runs the character development subsystem inside a test engine whose time, quest and save
 * services are replaced by doubles. The fixture installs the doubles, starts the engine and binds
 * a listener that writes each event as a line of text, so a test can check values, the order of
 * events and their number together. Tests usually set the level table, the cap and the record
 * directly, call one operation, and then look at the getters, the listener's lines and the
 * doubles' logs. The later tests add a player actor with an ability system component and pass
 * records through in-memory saves.
 */
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Interfaces/CharacterInterfaces.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "Settings/VantrelSystemSettings.h"
#include "StatsConfig.h"
#include "StatsForLevel.h"
#include "Subsystems/CharacterDevelopmentQuickslotSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "VampireAttributeSet.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Core/ConsoleManager.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Notes every event of character development it is bound to, as "Event value".
class UCharDevTestListener : public UObject
{
    QS_CLASS(UCharDevTestListener, UObject)
public:
    // Each handler appends one line, event name and value, so whole sequences can be compared with
    // a list of strings.
    void LevelUp(int32 Points) { Heard.push_back("LevelUp " + std::to_string(Points)); }
    void ExperienceChanged() { Heard.push_back("ExperienceChanged"); }
    void ExperienceGained(int32 XP) { Heard.push_back("ExperienceGained " + std::to_string(XP)); }
    void TraitPointsChanged(int32 Change) { Heard.push_back("TraitPoints " + std::to_string(Change)); }
    void TimePointsChanged(int32 Change) { Heard.push_back("TimePoints " + std::to_string(Change)); }
    // The tree is noted by its number: switching from none to the human tree reads "SkillTree 0
    // off", "SkillTree 2 on".
    void SkillTree(ECharacterDevelopmentMode Tree, bool bActive) { Heard.push_back("SkillTree " + std::to_string(int(Tree)) + (bActive ? " on" : " off")); }
    void MutationLevelUp(int32 Level, const std::vector<FName>& Unblocked)
    {
        std::string Line = "MutationLevelUp " + std::to_string(Level);
        for (const FName& Trait : Unblocked)
        {
            Line += " " + Trait.ToString();
        }
        Heard.push_back(Line);
    }
    void MutationGained() { Heard.push_back("MutationGained"); }

    // Binds one handler to each event. Because they share one list, the order between different
    // events is visible as well.
    void BindTo(UCharacterDevelopmentSubsystem& Development)
    {
        Development.OnLevelUp.AddUnique(TScriptDelegate<void(int32)>::Create(this, FName("LevelUp"), &UCharDevTestListener::LevelUp));
        Development.OnExperienceChanged.AddUnique(TScriptDelegate<void()>::Create(this, FName("ExperienceChanged"), &UCharDevTestListener::ExperienceChanged));
        Development.OnExperienceGained.AddUnique(TScriptDelegate<void(int32)>::Create(this, FName("ExperienceGained"), &UCharDevTestListener::ExperienceGained));
        Development.OnTraitPointsChanged.AddUnique(TScriptDelegate<void(int32)>::Create(this, FName("TraitPoints"), &UCharDevTestListener::TraitPointsChanged));
        Development.OnTimePointsChanged.AddUnique(TScriptDelegate<void(int32)>::Create(this, FName("TimePoints"), &UCharDevTestListener::TimePointsChanged));
        Development.OnSkillTreeActiveChanged.AddUnique(
            TScriptDelegate<void(ECharacterDevelopmentMode, bool)>::Create(this, FName("SkillTree"), &UCharDevTestListener::SkillTree));
        Development.OnMutationLevelUp.AddUnique(
            TScriptDelegate<void(int32, const std::vector<FName>&)>::Create(this, FName("MutationLevelUp"), &UCharDevTestListener::MutationLevelUp));
        Development.OnMutationGained.AddUnique(TScriptDelegate<void()>::Create(this, FName("MutationGained"), &UCharDevTestListener::MutationGained));
    }
    std::vector<std::string> Heard;
};

// The stat-profile effect of the tests (its magnitudes are read from its specs).
class UCharDevTestStatProfileEffect : public UGameplayEffect
{
    QS_CLASS(UCharDevTestStatProfileEffect, UGameplayEffect)
public:
    // An infinite effect stays active until it is removed, so a profile that was not replaced
    // would still be found and counted.
    UCharDevTestStatProfileEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// Answers the vampire state queries with fixed, distinct values, so a forwarder that asks the
// wrong one is noticed, and counts the calls to restore.
class ACharDevTestPlayer : public AActor, public ICharacterVampireStateProvider
{
    QS_CLASS(ACharDevTestPlayer, AActor)
public:
    bool IsVampire() const override { return true; }
    bool IsHungerHigh() const override { return false; }
    float GetBloodFraction() const override { return 0.25f; }
    float GetBloodSegmentsAtNightStart() const override { return 1.5f; }
    void ResetBloodSegmentsOnNightStart() override { ++Restores; }
    float GetBloodBarLength() const override { return 4.0f; }
    int32 Restores = 0;

    ACharDevTestPlayer()
    {
        // The component has to exist before the attribute set can be added to it.
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UVampireAttributeSet>("VampireAttributeSet"));
    }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UCharDevTestListener, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UCharDevTestStatProfileEffect, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(ACharDevTestPlayer, "VantrelCharacterDevelopmentTests", [](auto& C) { C.template Interface<ICharacterVampireStateProvider>(); })

class CharacterDevelopment : public FEngineTest
{
protected:
    // The doubles go in before the engine starts, so that the game instance comes up with them in
    // place of the real services. The listener is made afterwards because it needs the game
    // instance and the subsystem.
    void SetUp() override
    {
        FServiceDoubles::Install({UTestTimeSystem::StaticClass(), UTestQuestSystem::StaticClass(), UTestSaveSystem::StaticClass()},
                                 {UTimeSystemInterface::StaticClass(), UQuestSystemInterface::StaticClass(), USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Listener = NewObject<UCharDevTestListener>(GameInstance());
        Listener->BindTo(*Dev());
    }
    // The reverse of SetUp: the engine stops while the doubles are still installed.
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UCharacterDevelopmentSubsystem* Dev() const { return GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>(); }
    UTestTimeSystem* Time() const { return GameInstance()->GetSubsystem<UTestTimeSystem>(); }
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts; }
    UTestSaveSystem* Saves() const { return GEngine->GetEngineSubsystem<UTestSaveSystem>(); }

    // A level table of (key, requirement, reward) rows.
    void UseLevelTable(std::initializer_list<std::array<int32, 3>> Rows)
    {
        auto* Table = NewObject<UDataTable>(GameInstance());
        Table->SetRowStruct(FLevelUpXPRequirementRow::StaticStruct());
        for (const auto& [Key, Requirement, Reward] : Rows)
        {
            FLevelUpXPRequirementRow Row;
            Row.Level = Key;
            Row.LevelUpXPRequirement = Requirement;
            Row.LevelUpTraitPointReward = Reward;
            Table->AddRow(FName("Level" + std::to_string(Key)), Row);
        }
        // The row maps are rebuilt right after the table is replaced, so that the lookups go by
        // the new rows.
        Dev()->LoadedLevelUpXPRequirementTable = Table;
        Dev()->BuildRowMaps();
    }
    // Changes three fields of a copy of the record and puts it back, so points, modes and traits
    // stay as they were. This reaches a level directly, without going through experience.
    void SetRecord(int32 Level, int32 XP, int32 StartingLevel = 1)
    {
        FCharDevPersistentData Data = Dev()->GetPersistentData();
        Data.CurrentLevel = Level;
        Data.CurrentXP = XP;
        Data.StartingLevel = StartingLevel;
        Dev()->SetPersistentData(Data);
    }
    std::vector<std::string>& Heard() { return Listener->Heard; }

    UCharDevTestListener* Listener = nullptr;
};

// --- experience and levels ---

TEST_F(CharacterDevelopment, ExperienceLevelsUpThroughTheTableAndDownAgainWithOneLevelUpEventEach)
{
    UseLevelTable({{2, 100, 1}, {3, 200, 2}, {4, 300, 4}});
    Dev()->PlayerLevelCap = 4;
    Dev()->AddExperience(350, true);
    EXPECT_EQ(Dev()->GetCurrentLevel(), 3);
    EXPECT_EQ(Dev()->GetCurrentXP(), 50);
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 3);
    EXPECT_THAT(Heard(), testing::ElementsAre("ExperienceChanged", "ExperienceGained 350", "TraitPoints 1", "TraitPoints 2", "LevelUp 3"));

    Heard().clear();
    // 50 - 150 = -100 at level 3; going down to level 2 gives back the 200 that level 3 cost,
    // which leaves 100. The event is still raised, with 0 points.
    Dev()->AddExperience(-150, true);
    EXPECT_EQ(Dev()->GetCurrentLevel(), 2);
    EXPECT_EQ(Dev()->GetCurrentXP(), 100);
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 3); // nothing taken back
    EXPECT_THAT(Heard(), testing::ElementsAre("ExperienceChanged", "ExperienceGained -150", "LevelUp 0"));

    // At level 1 there is no lower level to fall to, so the experience itself goes negative.
    SetRecord(1, 0);
    Dev()->AddExperience(-10, true);
    EXPECT_EQ(Dev()->GetCurrentLevel(), 1);
    EXPECT_EQ(Dev()->GetCurrentXP(), -10);
}

TEST_F(CharacterDevelopment, NothingChangesAtTheCapOrWithEveryModeDisabled)
{
    UseLevelTable({{2, 100, 1}, {3, 200, 2}});
    Dev()->PlayerLevelCap = 3;
    // At the cap the record is frozen in both directions: neither a loss of experience nor a
    // forced lower level takes effect.
    SetRecord(3, 5);
    Dev()->AddExperience(-500, true);
    Dev()->ForceLevelUpTo(1, true);
    EXPECT_EQ(Dev()->GetCurrentLevel(), 3);
    EXPECT_EQ(Dev()->GetCurrentXP(), 5);

    SetRecord(1, 0);
    // Switches off the four trees in turn. With none enabled, experience is ignored entirely, and
    // no event is raised either.
    for (ECharacterDevelopmentMode Mode : {ECharacterDevelopmentMode::Shared, ECharacterDevelopmentMode::Human, ECharacterDevelopmentMode::Vampire,
                                           ECharacterDevelopmentMode::CombatFocus})
    {
        Dev()->SetCharacterDevelopmentMode(Mode, false);
    }
    Heard().clear();
    Dev()->AddExperience(500, true);
    EXPECT_EQ(Dev()->GetCurrentXP(), 0);
    EXPECT_THAT(Heard(), testing::IsEmpty());
}

TEST_F(CharacterDevelopment, ALevelOutsideTheTableIsReachedInStepsOfTheTableNotOfItsDistance)
{
    // A record that holds a level the table cannot give (set in code: a save's is refused as it is read).
    UseLevelTable({{2, 100, 1}, {3, 200, 2}});
    Dev()->PlayerLevelCap = 3;
    // The lowest and highest values lie about two billion levels from the table, so a walk level
    // by level would hardly end, and stepping past the highest would overflow.
    for (const int32 Level : {-2147483647, 0, 40, 2147483647})
    {
        SetRecord(Level, 0);
        Heard().clear();
        Dev()->AddExperience(150, true);
        // Below 1, the level is brought into the table and the 150 pay 100 for level 2, leaving
        // 50. Above the cap, the level drops to 3 and nothing is paid for, so all 150 stay.
        EXPECT_EQ(Dev()->GetCurrentLevel(), Level < 1 ? 2 : 3) << Level;
        EXPECT_EQ(Dev()->GetCurrentXP(), Level < 1 ? 50 : 150) << Level;
        // The reward of level 2 is paid at most once, however many levels lie in between.
        EXPECT_LE(std::count(Heard().begin(), Heard().end(), "TraitPoints 1"), 1) << Level;
    }
}

TEST_F(CharacterDevelopment, ForcedLevelsLandOnTheLevelWithNoExperienceLeft)
{
    // The table ends at level 4 while the cap is 30, so the forced jump also passes levels that
    // have no row.
    UseLevelTable({{2, 100, 1}, {3, 200, 2}, {4, 300, 4}});
    Dev()->PlayerLevelCap = 30;
    SetRecord(1, 40);
    Dev()->ForceLevelUp();
    EXPECT_EQ(Dev()->GetCurrentLevel(), 2);
    EXPECT_EQ(Dev()->GetCurrentXP(), 0);
    // 99 is held to the cap. The jump passes levels 3 and 4, whose rewards are 2 and 4, but with
    // false as the second argument it pays neither.
    Dev()->ForceLevelUpTo(99, false);
    EXPECT_EQ(Dev()->GetCurrentLevel(), 30);
    EXPECT_EQ(Dev()->GetCurrentXP(), 0);
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 1); // only the forced single level paid
    // Raised first, because at the cap a forced level changes nothing; -5 is then held to level 1.
    Dev()->PlayerLevelCap = 40;
    Dev()->ForceLevelUpTo(-5, false);
    EXPECT_EQ(Dev()->GetCurrentLevel(), 1);
    EXPECT_EQ(Dev()->GetCurrentXP(), 0);
}

TEST_F(CharacterDevelopment, LevelLookupsFallBackToLowerRowsAndRewardsRepeatEveryFiftyLevels)
{
    std::vector<std::array<int32, 3>> Rows;
    // With no rows at all, a level requires 0 instead of failing.
    UseLevelTable({});
    EXPECT_EQ(Dev()->FindLevelUpXPRequirementValue(5), 0);
    auto* Table = NewObject<UDataTable>(GameInstance());
    Table->SetRowStruct(FLevelUpXPRequirementRow::StaticStruct());
    // Rows 1 to 49 with a requirement of ten times the key and the key itself as reward, so each
    // result tells which row it came from.
    for (int32 Key = 1; Key <= 49; ++Key)
    {
        FLevelUpXPRequirementRow Row;
        Row.Level = Key;
        Row.LevelUpXPRequirement = Key * 10;
        Row.LevelUpTraitPointReward = Key;
        Table->AddRow(FName("L" + std::to_string(Key)), Row);
    }
    Dev()->LoadedLevelUpXPRequirementTable = Table;
    Dev()->BuildRowMaps();
    // The reward goes by the level's remainder after 50: 57 gives row 7, and 50 gives 0, for which
    // there is no row and so no reward.
    EXPECT_EQ(Dev()->FindLevelUpXPRequirementReward(57), 7);
    EXPECT_EQ(Dev()->FindLevelUpXPRequirementReward(50), 0);
    EXPECT_EQ(Dev()->FindLevelUpXPRequirementValue(80), 490); // beyond the last key: the last row
    SetRecord(1, 0, 11);
    // The requirement counts from the starting level: 12 - 11 + 1 = 2, so row 2 with 20 applies.
    // The reward two lines below uses the plain level 12.
    EXPECT_EQ(Dev()->FindLevelUpXPRequirementValue(12), 20);
    EXPECT_EQ(Dev()->AdjustByStartingLevel(12), 2);
    EXPECT_EQ(Dev()->FindLevelUpXPRequirementReward(12), 12);
    // 5 - 11 + 1 = -5 lies below the first key; there is no lower row to fall back to, so the
    // answer is 0.
    EXPECT_EQ(Dev()->FindLevelUpXPRequirementValue(5), 0); // below the first key
}

TEST_F(CharacterDevelopment, BeforeAGameStartsNoLevelIsReachable)
{
    // The cap is 0 until StartGame sets it. Progress then reads as full and the next level as 0,
    // which a display has to expect before a game begins.
    EXPECT_EQ(Dev()->PlayerLevelCap, 0);
    EXPECT_EQ(Dev()->GetCurrentLevelXPPercentage(), 1.0f);
    EXPECT_EQ(Dev()->GetNextLevel(), 0);
}

TEST_F(CharacterDevelopment, ProgressIsTheShareOfTheNextRequirementAndNeverAboveOne)
{
    UseLevelTable({{2, 200, 0}});
    Dev()->PlayerLevelCap = 10;
    SetRecord(1, 50);
    // 50 of the 200 that level 2 requires.
    EXPECT_EQ(Dev()->GetCurrentLevelXPPercentage(), 0.25f);
    // The notifications, below this module, reach the answer through the interface the service implements.
    const auto* Progress = Cast<ILevelProgressSource>(GameInstance()->GetSubsystemBase(ULevelProgressSource::StaticClass()));
    ASSERT_NE(Progress, nullptr);
    EXPECT_EQ(Progress->GetCurrentLevelXPPercentage(), 0.25f);
    UseLevelTable({});
    // A requirement of 0 counts as fulfilled, which also avoids a division by zero.
    EXPECT_EQ(Dev()->GetCurrentLevelXPPercentage(), 1.0f);
    // Negative experience is held to 0, even though the empty table requires nothing.
    SetRecord(1, -10);
    EXPECT_EQ(Dev()->GetCurrentLevelXPPercentage(), 0.0f);
    // Subtracting INT32_MIN adds 2,147,483,648, which together with the experience passes the
    // int32 range, so the result has to stop at INT32_MAX. Levels above 2 fall back to this same
    // row, which is why one call climbs to the cap of 10.
    UseLevelTable({{2, INT32_MIN, 0}});
    Dev()->AddExperience(INT32_MAX, false); // saturates instead of overflowing
    EXPECT_EQ(Dev()->GetCurrentLevel(), 10);
    EXPECT_EQ(Dev()->GetCurrentXP(), INT32_MAX);
}

TEST_F(CharacterDevelopment, TheBalanceCapHoldsEveryValueOfItsByte)
{
    // 200 does not fit a signed byte, where it would turn into -56. The other settings class has a
    // LevelCap too; giving it 20 shows which of the two counts.
    ChangeDefaults<UVantrelBalanceSettings>()->LevelCap = 200;
    ChangeDefaults<UVantrelCharacterDevelopmentSettings>()->LevelCap = 20;
    UseLevelTable({});
    Dev()->StartGame();
    EXPECT_EQ(Dev()->PlayerLevelCap, 200);
    Dev()->AddExperience(1, false);
    EXPECT_EQ(Dev()->GetCurrentLevel(), 200); // a zero requirement levels up to the cap
    EXPECT_EQ(Dev()->GetCurrentLevelXPPercentage(), 1.0f);
}

TEST_F(CharacterDevelopment, QuestExperienceComesFromTheRewardTable)
{
    auto* Table = NewObject<UDataTable>(GameInstance());
    Table->SetRowStruct(FXPQuestRewardTypeRow::StaticStruct());
    FXPQuestRewardTypeRow Small;
    Small.QuestXPRewardType = EQuestExperienceRewardAmount::Small;
    // A single row; the other reward sizes have none.
    Small.QuestXPRewardNormal = 75;
    Table->AddRow(FName("Small"), Small);
    Dev()->LoadedQuestXPRewardTable = Table;
    Dev()->BuildRowMaps();
    Dev()->PlayerLevelCap = 10;
    // None is worth 0, and nothing is added to the experience.
    EXPECT_EQ(Dev()->AddQuestXP(EQuestExperienceRewardAmount::None), 0);
    EXPECT_EQ(Dev()->AddQuestXP(EQuestExperienceRewardAmount::Small), 75);
    // An empty level table requires nothing: up to the cap at once, the experience left over.
    EXPECT_EQ(Dev()->GetCurrentLevel(), 10);
    EXPECT_EQ(Dev()->GetCurrentXP(), 75);
    // At the cap the call still returns the table's 75, although the record does not change. The
    // result is the reward's size, not the amount gained.
    EXPECT_EQ(Dev()->AddQuestXP(EQuestExperienceRewardAmount::Small), 75);
    EXPECT_EQ(Dev()->GetCurrentXP(), 75);
}

// --- points ---

TEST_F(CharacterDevelopment, SpendTimeUsesTimePointsFirstAndPassesOnlyTheRest)
{
    struct FCase
    {
        int32 Points;
        int32 PointsLeft;
        std::vector<float> Passed;
        std::vector<std::string> Heard;
    };
    // The cost is always 5. With 3 points, 3 are spent and 2 of time passes; with 7, 5 are spent
    // and no time passes; with none, the full 5 passes and no point event is raised.
    const FCase Cases[] = {
        {3, 0, {2.0f}, {"TimePoints 3", "TimePoints -3"}},
        {7, 2, {}, {"TimePoints 7", "TimePoints -5"}},
        {0, 0, {5.0f}, {}},
    };
    for (const FCase& Case : Cases)
    {
        // Spends what the last case left, 2 points after the second one, so each case starts at
        // zero. The lists are cleared after that, so this does not show in them.
        Dev()->SpendTimePoints(Dev()->GetTimePointAmount());
        Heard().clear();
        Time()->PassedGameTime.clear();
        Dev()->ReceiveTimePoints(Case.Points);
        Dev()->SpendTime(5);
        EXPECT_EQ(Dev()->GetTimePointAmount(), Case.PointsLeft) << Case.Points;
        EXPECT_EQ(Time()->PassedGameTime, Case.Passed) << Case.Points;
        EXPECT_EQ(Heard(), Case.Heard) << Case.Points;
    }
    Time()->PassedGameTime.clear();
    // Zero and negative costs are ignored; otherwise a negative one could hand out time points or
    // turn the clock back.
    Dev()->SpendTime(0);
    Dev()->SpendTime(-4);
    EXPECT_THAT(Time()->PassedGameTime, testing::IsEmpty());
}

TEST_F(CharacterDevelopment, PointOperationsFireTheSignedChange)
{
    Dev()->ReceiveTimePoints(1);
    // Spending is not limited to what is there: 1 - 4 leaves -3, so a caller has to check the
    // balance first.
    Dev()->SpendTimePoints(4);
    // For time points, amounts of zero or below are ignored in both directions and raise nothing.
    Dev()->SpendTimePoints(0);
    Dev()->SpendTimePoints(-2);
    Dev()->ReceiveTimePoints(-2);
    EXPECT_EQ(Dev()->GetTimePointAmount(), -3);
    Dev()->SetTraitPointsAmount(8);
    // Trait points do accept a negative amount, which works as a refund: the points rise from 8 to
    // 10, the spent count falls from 0 to -2, and the event reports +2.
    Dev()->SpendTraitPoints(-2);
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 10);
    EXPECT_EQ(Dev()->GetSpentTraitPointAmount(), -2);
    // Setting an amount reports the difference, 5 - 10 = -5, and leaves the spent count alone.
    Dev()->SetTraitPointsAmount(5);
    // Unlike time points, receiving 0 trait points still raises its event.
    Dev()->ReceiveTraitPoints(0);
    EXPECT_THAT(Heard(), testing::ElementsAre("TimePoints 1", "TimePoints -4", "TraitPoints 8", "TraitPoints 2", "TraitPoints -5", "TraitPoints 0"));
}

TEST_F(CharacterDevelopment, ModesSetTheirUndiscoveredFactOnlyForASingleTree)
{
    // The tree is enabled already, so this changes nothing and raises nothing.
    Dev()->SetCharacterDevelopmentMode(ECharacterDevelopmentMode::Vampire, true);
    EXPECT_THAT(Heard(), testing::IsEmpty());
    Dev()->SetCharacterDevelopmentMode(ECharacterDevelopmentMode::Vampire, false);
    // Two trees in one value bring the vampire tree back, but no fact is written for a combined
    // value.
    Dev()->SetCharacterDevelopmentMode(ECharacterDevelopmentMode(uint8(ECharacterDevelopmentMode::Human) | uint8(ECharacterDevelopmentMode::Vampire)), true);
    EXPECT_TRUE(Dev()->GetCharacterDevelopmentMode(ECharacterDevelopmentMode::Vampire));
    EXPECT_THAT(Facts()->GetAllFacts(), testing::IsEmpty());
    // Off and on again for a single tree is what marks it as unseen. The combat focus tree was
    // never switched and stays at none.
    Dev()->SetCharacterDevelopmentMode(ECharacterDevelopmentMode::Human, false);
    Dev()->SetCharacterDevelopmentMode(ECharacterDevelopmentMode::Human, true);
    EXPECT_EQ(Dev()->GetModeUndiscoveredState(ECharacterDevelopmentMode::Human), ECharacterDevelopmentModeUndiscoveredType::Unseen);
    EXPECT_EQ(Dev()->GetModeUndiscoveredState(ECharacterDevelopmentMode::CombatFocus), ECharacterDevelopmentModeUndiscoveredType::None);
    EXPECT_TRUE(Dev()->GetCharacterDevelopmentMode(ECharacterDevelopmentMode::None));
    // One event for each of the four calls that changed a mode.
    EXPECT_THAT(Heard(), testing::ElementsAre("ExperienceChanged", "ExperienceChanged", "ExperienceChanged", "ExperienceChanged"));

    Heard().clear();
    Dev()->SetOpenedSkillTree(ECharacterDevelopmentMode::Human);
    // Opening the tree that is open already raises nothing, so the pair of events below appears
    // once.
    Dev()->SetOpenedSkillTree(ECharacterDevelopmentMode::Human);
    EXPECT_THAT(Heard(), testing::ElementsAre("SkillTree 0 off", "SkillTree 2 on"));
}

TEST_F(CharacterDevelopment, DayPhasesPayTheirRewardsAndAPhaseGoneByUnseenPaysToo)
{
    ChangeDefaults<UVantrelCharacterDevelopmentSettings>()->PhaseChangeReward = {{EDayPhase::Day, 1}, {EDayPhase::Night, 2}};
    Dev()->OnDayPhaseChanged(EDayPhase::Day); // from the default Day: the night went by unseen
    Heard().clear();
    Dev()->OnDayPhaseChanged(EDayPhase::Night);
    EXPECT_THAT(Heard(), testing::ElementsAre("TraitPoints 2"));
    Heard().clear();
    // The same phase twice in a row means that the day between was missed, so its reward of 1 is
    // paid before the night's 2.
    Dev()->OnDayPhaseChanged(EDayPhase::Night);
    EXPECT_THAT(Heard(), testing::ElementsAre("TraitPoints 1", "TraitPoints 2"));
    Dev()->SetPhaseChangeRewardsEnabled(false);
    Heard().clear();
    // The phase is remembered even while rewards are off. If it were not, the night below would
    // look like a second night in a row and pay the day's reward as well.
    Dev()->OnDayPhaseChanged(EDayPhase::Day);
    EXPECT_THAT(Heard(), testing::IsEmpty());
    Dev()->SetPhaseChangeRewardsEnabled(true);
    Dev()->OnDayPhaseChanged(EDayPhase::Night);
    EXPECT_THAT(Heard(), testing::ElementsAre("TraitPoints 2"));
}

// --- the player's component ---

TEST_F(CharacterDevelopment, MutationChargesArriveOnTheNextTickAndNeedThePlayer)
{
    auto* Player = World()->SpawnActor<ACharDevTestPlayer>();
    EXPECT_EQ(Dev()->GetCurrentMutationCharges(), 0.0f);
    Dev()->SetPlayerAbilitySystemComponent(Player->AbilitySystem);
    // Both additions are held back until the next tick and arrive there as a sum, so the value
    // right after the calls is still 0.
    Dev()->AddMutationCharges(3);
    Dev()->AddMutationCharges(2);
    EXPECT_EQ(Dev()->GetCurrentMutationCharges(), 0.0f);
    Loop.Tick();
    EXPECT_EQ(Dev()->GetCurrentMutationCharges(), 5.0f);
    Dev()->AddMutationCharges(4);
    // The player is gone before the tick that would deliver the 4 charges: they are dropped, and
    // the query answers 0 without a component.
    Player->Destroy();
    Loop.Tick();
    EXPECT_EQ(Dev()->GetCurrentMutationCharges(), 0.0f);
    EXPECT_EQ(Dev()->GetCurrentMutationLevel(), 0);
    // The mutation events are the scripts' to raise: charges arriving raise neither.
    EXPECT_TRUE(Heard().empty());
    Dev()->OnMutationGained.Broadcast();
    Dev()->OnMutationLevelUp.Broadcast(2, {FName("Zeal"), FName("Shadowstep")});
    EXPECT_THAT(Heard(), testing::ElementsAre("MutationGained", "MutationLevelUp 2 Zeal Shadowstep"));
}

TEST_F(CharacterDevelopment, TheVampireStateForwardersAskThePlayersProvider)
{
    // Without a player the queries answer 0 and the restore call does nothing.
    EXPECT_EQ(Dev()->GetVampireStateBloodFill(), 0.0f);
    Dev()->RestoreVampireState();
    auto* Player = World()->SpawnActor<ACharDevTestPlayer>();
    // Ties the component to its actor before development is given the component; the provider that
    // answers below is that actor.
    Player->AbilitySystem->InitAbilityActorInfo(Player, Player);
    Dev()->SetPlayerAbilitySystemComponent(Player->AbilitySystem);
    EXPECT_EQ(Dev()->GetVampireStateBloodFill(), 0.25f);
    EXPECT_EQ(Dev()->GetVampireStateNightStartSegments(), 1.5f);
    EXPECT_EQ(Dev()->GetVampireStateBloodBarLength(), 4.0f);
    Dev()->RestoreVampireState();
    EXPECT_EQ(Player->Restores, 1);
}

TEST_F(CharacterDevelopment, LevelStatisticsReplaceTheStatProfileEffect)
{
    auto* Config = NewObject<UStatsConfig>(GameInstance());
    Config->StatProfileEffectClass = UCharDevTestStatProfileEffect::StaticClass();
    auto* Table = NewObject<UDataTable>(Config);
    Table->SetRowStruct(FPlayerStatsForLevel::StaticStruct());
    // Statistics for levels 1 to 3 only, while the cap further down is 5, so that the last step
    // goes beyond the table.
    for (int32 Level = 1; Level <= 3; ++Level)
    {
        FPlayerStatsForLevel Row;
        Row.Health = 100.0f * float(Level);
        Table->AddRow(FName("Level" + std::to_string(Level)), Row);
    }
    Config->StatsTable = Table;
    Dev()->StatsConfig = Config;
    auto* Player = World()->SpawnActor<ACharDevTestPlayer>();
    Dev()->SetPlayerAbilitySystemComponent(Player->AbilitySystem);
    UseLevelTable({{2, 10, 0}, {3, 10, 0}, {4, 10, 0}, {5, 10, 0}});
    Dev()->PlayerLevelCap = 5;

    // Checks that exactly one profile effect is active and returns its base health. The
    // expectation does not stop the lambda, so the empty case is handled on its own and gives -1,
    // which no row holds.
    auto HealthOfTheProfile = [&] {
        const auto Handles = Player->AbilitySystem->GetActiveEffectsOfClass(UCharDevTestStatProfileEffect::StaticClass());
        EXPECT_EQ(Handles.size(), 1u);
        const FActiveGameplayEffect* Active = Handles.empty() ? nullptr : Player->AbilitySystem->GetActiveGameplayEffect(Handles.front());
        return Active ? Active->Spec.GetSetByCallerMagnitude(TAG_Stats_HealthBase) : -1.0f;
    };
    Dev()->ApplyLevelStats();
    // Applied a second time on purpose: the effect must be replaced, not stacked, or the count of
    // one fails.
    Dev()->ApplyLevelStats();
    EXPECT_EQ(HealthOfTheProfile(), 100.0f);
    Dev()->AddExperience(10, false);
    EXPECT_EQ(HealthOfTheProfile(), 200.0f);
    // Three levels at 10 each lead from level 2 to level 5. No row exists for it, so the last one,
    // level 3 with 300, applies.
    Dev()->AddExperience(30, false);
    EXPECT_EQ(Dev()->GetCurrentLevel(), 5);
    EXPECT_EQ(HealthOfTheProfile(), 300.0f); // beyond the last row
}

// --- start-up and saving ---

TEST_F(CharacterDevelopment, StartGameResetsTheRecordAndRegistersAndBindsOnce)
{
    UseLevelTable({{2, 10, 0}});
    Dev()->PlayerLevelCap = 5;
    // Together with the next two calls this moves level, experience, time points and open tree off
    // their defaults, so that the reset has something to undo.
    Dev()->AddExperience(15, true);
    Dev()->ReceiveTimePoints(4);
    Dev()->SetOpenedSkillTree(ECharacterDevelopmentMode::Vampire);
    Saves()->Log.clear();
    Dev()->StartGame();
    // The second start must not register the two services or bind the day phase again; a double
    // binding would pay the phase rewards twice.
    Dev()->StartGame();
    EXPECT_EQ(Dev()->GetPersistentData(), FCharDevPersistentData());
    EXPECT_EQ(Dev()->PlayerLevelCap, GetDefault<UVantrelBalanceSettings>()->LevelCap);
    EXPECT_EQ(Dev()->GetTimePointAmount(), 0);
    EXPECT_EQ(Dev()->GetOpenedSkillTree(), ECharacterDevelopmentMode::None);
    EXPECT_THAT(Saves()->Log, testing::ElementsAre("register:CharacterDevelopmentSubsystem", "register:CharacterDevelopmentQuickslotSubsystem"));
    EXPECT_EQ(Time()->PhaseChanged.Num(), 1);
    Saves()->Log.clear();
    // Both services are taken out of the save system when play ends, in the order in which they
    // were registered.
    Dev()->OnEndPlay();
    EXPECT_THAT(Saves()->Log, testing::ElementsAre("unregister:CharacterDevelopmentSubsystem", "unregister:CharacterDevelopmentQuickslotSubsystem"));
}

TEST_F(CharacterDevelopment, ReadingASaveWithPersistentEffectsSkipsTheDefaultFocusAbilities)
{
    for (const auto& [Version, bSkip] : {std::pair{ESaveVersion(53), false}, std::pair{ESaveVersion::SavingPersistentGamplayEffects, true}})
    {
        // Resets the record before each version, so the second pass does not build on the first.
        Dev()->StartGame();
        // The layout of both versions: the leading fields, then owned, unhidden, unblocked and equipped traits.
        const std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave(
            [](FSaveWriterImpl& Writer) {
                SaveSection Section(Writer, FName("CharacterDevelopmentSubsystem"));
                // Level, experience, trait points and spent points; neither version holds a
                // starting level between the first two.
                int32 Ints[4] = {6, 10, 2, 3};
                uint8 Modes = 15;
                for (int32& Value : Ints)
                    Writer << Value;
                Writer << Modes;
                for (int32 Empty = 0, I = 0; I < 4; ++I)
                    Writer << Empty;
            },
            Version);
        // Stays false if the section is not found, because Load is then not called.
        bool bLoaded = false;
        ASSERT_TRUE(SaveTestUtil::ReadRootSave(Bytes, [&](FSaveReaderImpl& Reader) {
            SaveSection Section(Reader, FName("CharacterDevelopmentSubsystem"));
            bLoaded = Section && Dev()->Load(Reader);
        }));
        EXPECT_TRUE(bLoaded) << int(Version);
        EXPECT_EQ(Dev()->GetCurrentLevel(), 6);
        // Saves from the version that stores persistent effects onwards bring the focus abilities
        // with them, so the default ones are to be skipped; for version 53 they are not.
        EXPECT_EQ(Dev()->ShouldSkipDefaultFocusAbilities(), bSkip) << int(Version);
    }
}

TEST_F(CharacterDevelopment, TheQuickSlotServiceSavesItsPresetsForTheGame)
{
    auto* Quickslots = GameInstance()->GetSubsystem<UCharacterDevelopmentQuickslotSubsystem>();
    ASSERT_NE(Quickslots, nullptr);
    Dev()->StartGame();
    EXPECT_THAT(Saves()->Savables, testing::Contains(static_cast<ISaveGameInterface*>(Quickslots)));
    Quickslots->Presets = {{0, 1, 2, 3, 4}};
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*Quickslots);
    // Emptied before reading, so that the presets compared below can only come from the bytes.
    Quickslots->Presets.clear();
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Quickslots, Bytes));
    EXPECT_EQ(Quickslots->Presets, (std::vector<FQuickslotPreset>{{0, 1, 2, 3, 4}}));
}

TEST(CharacterDevelopmentTypes, TheCombatExperienceRewardKindsAreKnownByName)
{
    const UEnum* Kinds = StaticEnum<ECombatExperienceRewardType>();
    ASSERT_NE(Kinds, nullptr);
    const std::pair<const char*, ECombatExperienceRewardType> Expected[] = {{"None", ECombatExperienceRewardType::None},
                                                                             {"XP_HumanEasy", ECombatExperienceRewardType::XP_HumanEasy},
                                                                             {"XP_WolfEasy", ECombatExperienceRewardType::XP_WolfEasy},
                                                                             {"XP_UndeadEasy", ECombatExperienceRewardType::XP_UndeadEasy}};
    // Checks both directions, name to value and value to name, since data that refers to a kind by
    // its name depends on the spelling.
    for (const auto& [Name, Value] : Expected)
    {
        EXPECT_EQ(Kinds->GetValueByName(Name), int64(Value)) << Name;
        EXPECT_EQ(Kinds->GetNameStringByValue(int64(Value)), Name);
    }
    EXPECT_EQ(int(ECombatExperienceRewardType::XP_UndeadEasy), 3);
}

TEST(CharacterDevelopmentSettings, TheLevelOverrideIsReadAndSetThroughItsVariable)
{
    EXPECT_EQ(UVantrelCharacterDevelopmentSettings::GetPlayerLevelOverride(), 0);
    UVantrelCharacterDevelopmentSettings::SetPlayerLevelOverride(12);
    EXPECT_EQ(UVantrelCharacterDevelopmentSettings::GetPlayerLevelOverride(), 12);
    // The variable belongs to the whole process, so it is put back to 0; any value above that
    // would change the player's level in a later game start.
    UVantrelCharacterDevelopmentSettings::SetPlayerLevelOverride(0);
    const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable("ov.PlayerLevelOverride");
    ASSERT_NE(Variable, nullptr);
    EXPECT_EQ(Variable->GetHelp(), "If higher than 0, sets player level on start.");
}
