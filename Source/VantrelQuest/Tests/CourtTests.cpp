// The court: the alert level with its bars, edicts and stages, entry statuses and the officers' thresholds, the start
// of a new and of a loaded game, and the entries' power, anger and status.
#include "Court/CourtSubsystem.h"
#include "EngineTestFixture.h"
#include "Content/PaperSprite.h"
#include "Court/CourtTagQuestAssetExtension.h"
#include "Quest.h"
#include "QuestHelperBlueprintLibrary.h"
#include "VantrelQuestSettings.h"
#include "FactsDB.h"
#include "QuestSketch.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "TestGameplayTags.h"

#include <gmock/gmock.h>

#include <map>
#include <gtest/gtest.h>

namespace
{
// SetUp registers the names in its tag list before it makes its first call here, so a tag that a
// new test needs goes into that list. Court.StoredAlertLevel, which the tests also read, is not
// part of it.
FGameplayTag CourtTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// The entry stands alone until a caller puts it into some Children array. Only what hangs below
// Root belongs to the configured court; the camps of the power test are made here too and stay
// outside it.
template <typename T>
T* MakeEntry(const char* Name, const char* EntryTag, ECourtEntryStatus Default = ECourtEntryStatus::Hidden)
{
    T* Entry = NewObject<T>(GetTransientPackage(), nullptr, FName(Name));
    Entry->EntryTag = CourtTag(EntryTag);
    Entry->DefaultStatus = Default;
    return Entry;
}

// The court of the tests:
//   Root (compound, angered when every activity below it is resolved)
//     Officer (compound, angered at 2 resolved activities)
//       Activities (multiple activity: Act.A, Act.B, Act.C)
//       Ambush (encounter entry, 4 completions)
// Thresholds stored Low 3, Medium 6, High 10 of a 1000-point level: a bar is 100 points; one edict per bar.
class CourtTest : public FEngineTest
{
protected:
    // SetUp reads this while it fills the settings, so a derived fixture changes the bars by
    // overriding it. With High at 10 and a maximum of 1000, a bar is 1000 / 10 = 100 points.
    virtual std::map<EAlertStage, int32> Thresholds() const { return {{EAlertStage::Low, 3}, {EAlertStage::Medium, 6}, {EAlertStage::High, 10}}; }
    // The court's icons, none here.
    virtual void ConfigureIcons(UCourtSettings& Settings) {}

    // The order matters: doubles and tags first, then the entries that use the tags, then the
    // settings that point at the entries, and only then the engine fixture. Settings changed after
    // FEngineTest::SetUp could come too late for a court that has already read them.
    void SetUp() override
    {
        // Each double is listed at the same position as the interface it answers for. Quests() and
        // Saves() look the services up by interface and cast to the double, so both depend on this
        // pairing.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestSaveSystem::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), USaveSystemInterface::StaticClass()});
        RegisterTestGameplayTags("CourtTestTags", {"Court.Root", "Court.Root.Angered", "Court.Officer", "Court.Officer.Angered", "Court.Activities", "Court.Act.A", "Court.Act.B", "Court.Act.C", "Court.Ambush", "Encounter.Ambush", "Court.Bar", "Court.BarsToHandle", "Edict.Enacted", "Edict.First", "Edict.Later", "Court.Unknown", "Court.Camp.Strong", "Court.Camp.Spent", "Court.Camps", "Encounter.Strong", "Encounter.Spent", "Court.Lone", "Court.Lone.Allied"});
        Root = MakeEntry<UCompoundCourtEntry>("CourtRoot", "Court.Root", ECourtEntryStatus::Revealed);
        Root->ThresholdFactTag = CourtTag("Court.Root.Angered");
        Officer = MakeEntry<UCompoundCourtEntry>("CourtOfficer", "Court.Officer");
        Officer->ThresholdFactTag = CourtTag("Court.Officer.Angered");
        Officer->ChildEntryFactThreshold = 2;
        Activities = MakeEntry<UMultipleActivityCourtEntry>("CourtActivities", "Court.Activities", ECourtEntryStatus::Revealed);
        // The three sub-activities have no entry objects of their own: their tags lead back to
        // Activities in the entry map. The tests need no quests behind them, hence the null
        // values.
        Activities->EntrySubTagsToQuests = {{CourtTag("Court.Act.A"), nullptr}, {CourtTag("Court.Act.B"), nullptr}, {CourtTag("Court.Act.C"), nullptr}};
        Ambush = MakeEntry<UEncounterCourtEntry>("CourtAmbush", "Court.Ambush");
        Ambush->EncounterTag = CourtTag("Encounter.Ambush");
        // Each completion takes a quarter of the power: one completion leaves 1 - 1/4 = 0.75.
        Ambush->MaxCompletionCount = 4;
        // QuestIconTest files its court icons under this allegiance. The officer is given none
        // here, which is how its quest ends up with a journal icon.
        Ambush->Allegiance = ECourtAllegiance::Allegiance3;
        Root->Children = {Officer};
        Officer->Children = {Activities, Ambush};

        UCourtSettings* Settings = ChangeDefaults<UCourtSettings>();
        // The path is taken from the live object, and the entry map test expects the loaded root
        // to be this same object, so the fixture's pointers can be compared directly with what the
        // court returns.
        Settings->CourtRoot = TSoftObjectPtr<UCompoundCourtEntry>(FSoftObjectPath(Root));
        Settings->AlertLevelTag = CourtTag("Court.Bar");
        Settings->AlertLevelsToHandleTag = CourtTag("Court.BarsToHandle");
        Settings->MaxAlertLevel = 1000;
        Settings->AlertStagesThresholds = Thresholds();
        // The fraction of 2.9 is dropped, giving 2 points. Plus7 has no row and yields 0;
        // ToMinimum and ToMaximum need no row because they span the whole level.
        Settings->AlertChanges = {{EAlertChange::Plus2, 2.9f}, {EAlertChange::SmallMinus, -40.0f}};
        Settings->Edicts.clear();
        for (int32 Bar = 0; Bar < 3; ++Bar)
        {
            FDovorInfo Edict;
            // Edict.Enacted ends up holding the number of the last edict enacted. Crossing bars 1
            // and 2 together writes 1 and then 2, while Edict.First and Edict.Later show that both
            // edicts ran.
            Edict.DovorFacts = {{CourtTag("Edict.Enacted"), Bar + 1}, {CourtTag(Bar == 0 ? "Edict.First" : "Edict.Later"), 1}};
            Settings->Edicts.push_back(Edict);
        }
        Settings->CourtAllegianceIcons.clear();
        Settings->CourtFinalQuestIcons.clear();
        // Runs after the two icon maps are cleared, or the icons it adds would be lost, and before
        // the engine fixture starts.
        ConfigureIcons(*Settings);
        FEngineTest::SetUp();
        // The court can be reached only once the game instance exists, so the listeners come last.
        // Broadcasts sent during startup are not recorded, and both lists are empty when a test
        // body begins.
        Court()->OnAlertLevelChanged.AddLambda([this](const FAlertLevelChangeInfo& Info) { Changes.push_back(Info); });
        Court()->OnOfficerAngered.AddLambda([this](const FAlertLevelChangeInfo& Info) { Angered.push_back(Info); });
    }
    void TearDown() override
    {
        // The engine goes down while the doubles are still installed, the reverse of SetUp.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    UCourtSubsystem* Court() const { return GameInstance()->GetSubsystem<UCourtSubsystem>(); }
    UTestQuestSystem* Quests() const { return Cast<UTestQuestSystem>(GameInstance()->GetSubsystem<UQuestSystemInterface>()); }
    UTestSaveSystem* Saves() const { return Cast<UTestSaveSystem>(Engine()->GetEngineSubsystem<USaveSystemInterface>()); }
    UFactsDB* Facts() const { return Quests()->GetFactsDB(); }
    // A result of 0 does not tell a fact written as 0 from one that was never written; tests that
    // need the difference ask FactDoesExist.
    int32 Fact(const char* Name) const { return Facts()->FactGetInt(CourtTag(Name)); }
    // Writes the fact directly instead of going through SetEntryStatus, so no alert change is paid
    // here. For entry tags the values are the statuses: 0 hidden, 1 revealed, 2 resolved.
    void SetFact(const char* Name, int32 Value) const { Facts()->FactSetInt(CourtTag(Name), Value); }

    UCompoundCourtEntry* Root = nullptr;
    UCompoundCourtEntry* Officer = nullptr;
    UMultipleActivityCourtEntry* Activities = nullptr;
    UEncounterCourtEntry* Ambush = nullptr;
    // Broadcasts in the order they arrived. Tests index into these lists, so an added call that
    // broadcasts shifts the later indices unless the list is cleared first.
    std::vector<FAlertLevelChangeInfo> Changes;
    std::vector<FAlertLevelChangeInfo> Angered;
};

TEST_F(CourtTest, TheEntryMapHoldsEveryEntryByItsTagWithItsKind)
{
    std::map<FString, std::pair<ECourtEntryType, UCourtEntry*>> Seen;
    for (const auto& [EntryTag, Data] : Court()->GetEntriesDataMap())
    {
        Seen[EntryTag.ToString()] = {Data.EntryType, Data.LoadedEntry};
    }
    using P = std::pair<ECourtEntryType, UCourtEntry*>;
    // Sub-activities carry their owner as the loaded entry. The ambush is in the map with its
    // entry but has type None, the same type an unknown tag reports, so the type alone cannot tell
    // the two apart.
    EXPECT_THAT(Seen, ::testing::UnorderedElementsAre(::testing::Pair("Court.Root", P{ECourtEntryType::Compound, Root}),
                                                      ::testing::Pair("Court.Officer", P{ECourtEntryType::Compound, Officer}),
                                                      ::testing::Pair("Court.Activities", P{ECourtEntryType::MultipleActivity, Activities}),
                                                      ::testing::Pair("Court.Act.A", P{ECourtEntryType::SubEntry, Activities}),
                                                      ::testing::Pair("Court.Act.B", P{ECourtEntryType::SubEntry, Activities}),
                                                      ::testing::Pair("Court.Act.C", P{ECourtEntryType::SubEntry, Activities}),
                                                      ::testing::Pair("Court.Ambush", P{ECourtEntryType::None, Ambush})));
    EXPECT_EQ(Court()->GetRootEntry(), Root);
    EXPECT_EQ(Court()->GetSubEntryParentTag(CourtTag("Court.Act.B")), CourtTag("Court.Activities"));
    // Only sub-activities have a parent tag. The officer is a child of Root in the tree and still
    // gets an invalid tag.
    EXPECT_FALSE(Court()->GetSubEntryParentTag(CourtTag("Court.Officer")).IsValid());
    EXPECT_EQ(Court()->GetEntryType(CourtTag("Court.Unknown")), ECourtEntryType::None);
    EXPECT_EQ(Court()->GetEntryStatus(CourtTag("Court.Unknown")), ECourtEntryStatus::Hidden);
    EXPECT_EQ(Court()->GetCourtIcon(CourtTag("Court.Unknown"), false, false), nullptr);
}

TEST_F(CourtTest, TheAlertLevelClampsBroadcastsAndMovesItsBars)
{
    Court()->SetAlertLevelByInt(3);
    // 3 - 5 would be -2; the level stops at 0, and the broadcast carries the clamped 0 as well.
    Court()->ChangeAlertLevelByInt(-5);
    EXPECT_EQ(Fact("Court.StoredAlertLevel"), 0);
    ASSERT_EQ(Changes.size(), 2u);
    EXPECT_EQ(Changes[1].PreviousAlertLevel, 3.0f);
    EXPECT_EQ(Changes[1].NewAlertLevel, 0.0f);

    // Two bars at once: both edicts in order (the second's facts overwrite the first's), the bars counted up by 2.
    Court()->ChangeAlertLevelByInt(250);
    EXPECT_EQ(Fact("Court.Bar"), 2);
    EXPECT_EQ(Fact("Court.BarsToHandle"), 2);
    EXPECT_EQ(Fact("Edict.Enacted"), 2);
    EXPECT_EQ(Fact("Edict.First"), 1);
    EXPECT_EQ(Changes.back().PreviousDovorIndex, 0);
    EXPECT_EQ(Changes.back().NewDovorIndex, 2);

    // Down one bar: the lower bar and -1, nothing enacted nor undone.
    SetFact("Edict.Later", 0);
    Court()->DropAlertLevelByInt(100);
    EXPECT_EQ(Fact("Court.StoredAlertLevel"), 150);
    EXPECT_EQ(Fact("Court.Bar"), 1);
    EXPECT_EQ(Fact("Court.BarsToHandle"), 1);
    EXPECT_EQ(Fact("Edict.Enacted"), 2);
    EXPECT_EQ(Fact("Edict.Later"), 0);

    // At the maximum a rise keeps the maximum and still broadcasts.
    Court()->SetAlertLevelByInt(5000);
    // Drops the broadcast of the jump to the maximum, so that the count below covers the rise by 7
    // alone.
    Changes.clear();
    Court()->ChangeAlertLevelByInt(7);
    EXPECT_EQ(Court()->GetAlertLevel(), 1000);
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0].PreviousAlertLevel, 1000.0f);
    EXPECT_EQ(Changes[0].NewAlertLevel, 1000.0f);
    // The bar index runs on to 10 although only three edicts are configured, so reaching bars
    // beyond the last edict must work.
    EXPECT_EQ(Changes[0].PreviousDovorIndex, 10);
    EXPECT_EQ(Changes[0].NewDovorIndex, 10);
    EXPECT_FLOAT_EQ(Court()->GetAlertLevelPercentage(), 1.0f);
    EXPECT_FLOAT_EQ(Court()->GetAlertLevelPercentageForArbitraryValue(-3.0f), 0.0f);
}

TEST_F(CourtTest, NamedChangesAndBarsBecomeAlertPoints)
{
    EXPECT_EQ(Court()->GetAlertChangeAmount(EAlertChange::ToMinimum), -1000);
    EXPECT_EQ(Court()->GetAlertChangeAmount(EAlertChange::ToMaximum), 1000);
    EXPECT_EQ(Court()->GetAlertChangeAmount(EAlertChange::Plus2), 2) << "truncated";
    EXPECT_EQ(Court()->GetAlertChangeAmount(EAlertChange::SmallMinus), -40);
    EXPECT_EQ(Court()->GetAlertChangeAmount(EAlertChange::Plus7), 0) << "not configured";

    Court()->ChangeAlertLevel(EAlertChange::ToMaximum);
    EXPECT_EQ(Court()->GetAlertLevel(), 1000);
    Court()->ChangeAlertLevel(EAlertChange::ToMinimum);
    EXPECT_EQ(Court()->GetAlertLevel(), 0);
    // SetAlertLevel counts in bars, SetAlertLevelByInt in points: 4 bars are 400 points. In the
    // other direction only whole bars count, so 399 points are bar 3.
    Court()->SetAlertLevel(4);
    EXPECT_EQ(Court()->GetAlertLevel(), 400);
    EXPECT_EQ(Court()->GetCurrentAlertThresholdLevel(), 4);
    EXPECT_EQ(Court()->GetThresholdLevelForArbitraryValue(399.0f), 3);
    // A million bars would be 100,000,000 points; the result is clamped to the maximum like any
    // other level.
    Court()->SetAlertLevel(1'000'000);
    EXPECT_EQ(Court()->GetAlertLevel(), 1000);
}

TEST_F(CourtTest, TheStageIsTheOneWithTheSmallestThresholdNotBelowTheBar)
{
    // Configured Low 3, Medium 6, High 10: bar 5 is Medium (a walk in stored order would answer High).
    const std::pair<int32, EAlertStage> Cases[] = {{0, EAlertStage::Low},    {3, EAlertStage::Low},     {4, EAlertStage::Medium},
                                                   {5, EAlertStage::Medium}, {6, EAlertStage::Medium}, {7, EAlertStage::High},
                                                   {10, EAlertStage::High}};
    // A threshold still belongs to its own stage: bar 3 is Low, and bar 4 is Medium because 6 is
    // the smallest threshold not below it. Each case starts from the level the previous one left.
    for (const auto& [Bar, Stage] : Cases)
    {
        Court()->SetAlertLevel(Bar);
        EXPECT_EQ(Court()->GetAlertStage(), Stage) << "bar " << Bar;
    }
}

class CourtWithoutThresholdsTest : public CourtTest
{
protected:
    // An empty map leaves no threshold to divide the maximum by, which makes a single bar
    // infinitely wide.
    std::map<EAlertStage, int32> Thresholds() const override { return {}; }
};

TEST_F(CourtWithoutThresholdsTest, EveryLevelIsBarZeroAtTheHighStage)
{
    EXPECT_EQ(Court()->GetSingleAlertThresholdBarValue(), std::numeric_limits<float>::infinity());
    // Multiplying by an infinite bar gives minus infinity for -2, not-a-number for 0 and plus
    // infinity for 1 and 7. The expected levels pin these to 0, 0 and 1000, so the zero case needs
    // care in any change to the conversion.
    const std::pair<int32, int32> Cases[] = {{-2, 0}, {0, 0}, {1, 1000}, {7, 1000}};
    for (const auto& [Bars, Level] : Cases)
    {
        Court()->SetAlertLevel(Bars);
        EXPECT_EQ(Court()->GetAlertLevel(), Level) << Bars << " bars";
        // Even the full 1000 points divided by an infinite bar give 0, so the level can be at its
        // maximum while the bar stays at 0.
        EXPECT_EQ(Court()->GetCurrentAlertThresholdLevel(), 0);
        EXPECT_EQ(Court()->GetAlertStage(), EAlertStage::High);
    }
    EXPECT_EQ(Fact("Court.Bar"), 0) << "no bar is ever crossed";
}

TEST_F(CourtTest, EntryStatusesChangeOnlyForTypedEntriesAndResolvingPaysTheAlertChange)
{
    EXPECT_FALSE(Court()->SetEntryStatus(CourtTag("Court.Ambush"), ECourtEntryStatus::Resolved));
    EXPECT_FALSE(Facts()->FactDoesExist(CourtTag("Court.Ambush"))) << "an entry of no type is never written";
    EXPECT_FALSE(Court()->SetEntryStatus(CourtTag("Court.Unknown"), ECourtEntryStatus::Revealed));

    SetFact("Court.Act.B", 1);
    // The return value tells whether the status changed, not whether the alert level did. The
    // repeat with 3 points further down returns false and still raises the level.
    EXPECT_TRUE(Court()->SetEntryStatusComplete(CourtTag("Court.Act.A"), ECourtEntryStatus::Resolved, 0));
    ASSERT_EQ(Changes.size(), 1u) << "resolving broadcasts even without an alert change";
    EXPECT_EQ(Changes[0].ActivityTag, CourtTag("Court.Act.A"));
    // The power state is that of Activities, the owner, taken before the new status is written:
    // none of its three activities was resolved yet, so its power was 3/3.
    EXPECT_EQ(Changes[0].PreviousPowerState, ECourtEntryPowerState::Full) << "the owner's state before: power 1";
    EXPECT_EQ(Court()->GetEntryStatus(CourtTag("Court.Act.A")), ECourtEntryStatus::Resolved);
    EXPECT_EQ(Court()->GetEntryStatus(CourtTag("Court.Act.B")), ECourtEntryStatus::Revealed) << "an open sub-activity has its owner's status";

    // The same status again changes nothing; without an alert change nothing is broadcast, with 3 the level rises.
    EXPECT_FALSE(Court()->SetEntryStatusComplete(CourtTag("Court.Act.A"), ECourtEntryStatus::Resolved, 0));
    EXPECT_EQ(Changes.size(), 1u);
    EXPECT_FALSE(Court()->SetEntryStatusComplete(CourtTag("Court.Act.A"), ECourtEntryStatus::Resolved, 3));
    EXPECT_EQ(Court()->GetAlertLevel(), 3);
    ASSERT_EQ(Changes.size(), 2u);
    // This broadcast comes from the level change alone, since no status changed, and so it names
    // no activity.
    EXPECT_FALSE(Changes[1].ActivityTag.IsValid());

    // The level goes from 3 to 3 + 5 = 8. Act.A is already resolved, so the owner's power before
    // this call is 2/3, which is Mid.
    EXPECT_TRUE(Court()->SetEntryStatusComplete(CourtTag("Court.Act.B"), ECourtEntryStatus::Resolved, 5));
    EXPECT_EQ(Court()->GetAlertLevel(), 8);
    EXPECT_EQ(Changes.back().PreviousPowerState, ECourtEntryPowerState::Mid) << "one of three resolved before: 2/3";
}

TEST_F(CourtTest, AnOfficerIsAngeredOnceWhenItsResolvedActivitiesReachItsThreshold)
{
    Court()->SetEntryStatus(CourtTag("Court.Act.A"), ECourtEntryStatus::Resolved);
    EXPECT_EQ(Fact("Court.Officer.Angered"), 0);
    EXPECT_TRUE(Angered.empty());
    // Any two of the three activities will do; with Act.C the count reaches the officer's
    // threshold of 2, and its anger level is 1.
    Court()->SetEntryStatus(CourtTag("Court.Act.C"), ECourtEntryStatus::Resolved);
    EXPECT_EQ(Fact("Court.Officer.Angered"), 1);
    ASSERT_EQ(Angered.size(), 1u);
    EXPECT_EQ(Angered[0].ActivityTag, CourtTag("Court.Officer"));
    EXPECT_EQ(Officer->GetAngerLevel(Court()), 1.0);
    // The third activity also counts for the officer, who is past the threshold already and is not
    // reported again: the only new broadcast is the root's.
    Court()->SetEntryStatus(CourtTag("Court.Act.B"), ECourtEntryStatus::Resolved);
    // The root's threshold is every activity below it: all three are resolved now.
    EXPECT_EQ(Fact("Court.Root.Angered"), 1);
    ASSERT_EQ(Angered.size(), 2u);
    EXPECT_EQ(Angered[1].ActivityTag, CourtTag("Court.Root"));
    // Applies the facts again while both thresholds are still met; entries that are already
    // angered must stay silent.
    Court()->ApplyEntryStatusFacts();
    EXPECT_EQ(Angered.size(), 2u) << "no second anger";
}

TEST_F(CourtTest, ANewGameWritesTheDefaultsAndStartsTheSketchALoadedGameKeepsItsFacts)
{
    // The loading flag has not been raised yet, so this start and the next run as a new game.
    Court()->StartCourt(UQuestSketch::StaticClass());
    EXPECT_EQ(Fact("Court.Root"), 1);
    EXPECT_EQ(Fact("Court.Activities"), 1);
    EXPECT_FALSE(Facts()->FactDoesExist(CourtTag("Court.Act.A"))) << "a sub-activity's row writes its owner's fact";
    // The ambush is hidden by default, so its value says nothing and its existence is tested
    // instead. A new game writes this fact although SetEntryStatus refuses an entry of no type.
    EXPECT_TRUE(Facts()->FactDoesExist(CourtTag("Court.Ambush")));
    EXPECT_THAT(Quests()->StartedSketches, ::testing::ElementsAre(UQuestSketch::StaticClass()));

    Court()->StartCourt(UCourtEntry::StaticClass());
    EXPECT_EQ(Quests()->StartedSketches.size(), 1u) << "not a quest sketch class";

    // These values differ from the defaults, so a start that wrote the defaults again would turn
    // the root's 2 back into 1.
    SetFact("Court.Root", 2);
    SetFact("Court.Act.A", 2);
    SetFact("Court.Act.B", 2);
    Saves()->bLoadingGame = true;
    Court()->StartCourt(UQuestSketch::StaticClass());
    EXPECT_EQ(Fact("Court.Root"), 2);
    EXPECT_EQ(Quests()->StartedSketches.size(), 1u);
    EXPECT_EQ(Fact("Court.Officer.Angered"), 1) << "the thresholds are brought up to date";
    // Two resolved activities reach the officer's threshold of 2 but not the root's, which takes
    // all three, so there is just one broadcast.
    EXPECT_EQ(Angered.size(), 1u);
}

TEST_F(CourtTest, EntriesComputeTheirPowerStateAndStatusFromTheFacts)
{
    // Multiple activity: hidden until one fact shows, 2/3 with one of three resolved, resolved and depleted with all.
    SetFact("Court.Activities", 0);
    EXPECT_EQ(Activities->GetCourtEntryStatus(Court()), ECourtEntryStatus::Hidden);
    SetFact("Court.Act.C", 1);
    // The entry's own fact is still 0: one shown sub-activity is enough to reveal it, and further
    // down three resolved ones make it resolved, again without its own fact being touched.
    EXPECT_EQ(Activities->GetCourtEntryStatus(Court()), ECourtEntryStatus::Revealed);
    SetFact("Court.Act.A", 2);
    EXPECT_DOUBLE_EQ(Activities->GetPowerLevel(Court()), 2.0 / 3.0);
    EXPECT_EQ(Activities->GetCourtEntryPowerState(Court()), ECourtEntryPowerState::Mid);
    EXPECT_EQ(Activities->GetResolvedChildActivityCount(Court()), 1);
    SetFact("Court.Act.B", 2);
    SetFact("Court.Act.C", 2);
    EXPECT_EQ(Activities->GetCourtEntryStatus(Court()), ECourtEntryStatus::Resolved);
    EXPECT_EQ(Activities->GetCourtEntryPowerState(Court()), ECourtEntryPowerState::Depleted);

    // Encounter: weakened by its completions (the fact of its encounter tag).
    SetFact("Court.Ambush", 1);
    EXPECT_DOUBLE_EQ(Ambush->GetPowerLevel(Court()), 1.0);
    SetFact("Encounter.Ambush", 1);
    EXPECT_DOUBLE_EQ(Ambush->GetPowerLevel(Court()), 0.75);
    // Nine completions of four would give 1 - 9/4 = -1.25; the power stops at 0.
    SetFact("Encounter.Ambush", 9);
    EXPECT_DOUBLE_EQ(Ambush->GetPowerLevel(Court()), 0.0);
    // With no completions to divide by, the power is 0 even though nothing has been completed, not
    // 1 and not a failed division.
    Ambush->MaxCompletionCount = 0;
    SetFact("Encounter.Ambush", 0);
    EXPECT_DOUBLE_EQ(Ambush->GetPowerLevel(Court()), 0.0);
}

TEST_F(CourtTest, ACompoundKeepsAShareOfPowerForEachUnresolvedChild)
{
    // These camps are not below Root. Their power is computed from their own fields and the facts,
    // with the court passed in only to reach those facts.
    auto* Strong = MakeEntry<UEncounterCourtEntry>("StrongCamp", "Court.Camp.Strong", ECourtEntryStatus::Revealed);
    Strong->EncounterTag = CourtTag("Encounter.Strong");
    auto* Spent = MakeEntry<UEncounterCourtEntry>("SpentCamp", "Court.Camp.Spent", ECourtEntryStatus::Revealed);
    // MaxCompletionCount keeps its class default on both camps. The 0.5 that one completion leaves
    // below rests on that default being 2.
    Spent->EncounterTag = CourtTag("Encounter.Spent");
    auto* Camps = MakeEntry<UCompoundCourtEntry>("Camps", "Court.Camps");
    Camps->Children = {Strong, Spent};
    SetFact("Court.Camps", 1);
    SetFact("Encounter.Spent", 1);
    EXPECT_DOUBLE_EQ(Camps->GetPowerLevel(Court()), 0.75) << "(1 + 0.5) / 2";
    // 0.75 still counts as Full, while the 2/3 of the previous test is Mid, so the boundary lies
    // between them.
    EXPECT_EQ(Camps->GetCourtEntryPowerState(Court()), ECourtEntryPowerState::Full);
    // A resolved child adds nothing but still counts in the divisor: (0 + 0.5) / 2 = 0.25.
    SetFact("Court.Camp.Strong", 2);
    EXPECT_DOUBLE_EQ(Camps->GetPowerLevel(Court()), 0.25);
    EXPECT_EQ(Camps->GetCourtEntryPowerState(Court()), ECourtEntryPowerState::Low);
    // Once the compound itself is resolved its power is 0, whatever its children have left.
    SetFact("Court.Camps", 2);
    EXPECT_DOUBLE_EQ(Camps->GetPowerLevel(Court()), 0.0);

    auto* Lone = MakeEntry<UCompoundCourtEntry>("Lone", "Court.Lone", ECourtEntryStatus::Revealed);
    EXPECT_DOUBLE_EQ(Lone->GetPowerLevel(Court()), 1.0) << "no children: nothing weakens it";
    EXPECT_DOUBLE_EQ(Lone->GetAngerLevel(Court()), 1.0) << "no activities: a threshold of 0";
    Lone->AlliedFactTag = CourtTag("Court.Lone.Allied");
    EXPECT_FALSE(Lone->IsAllied(Court()));
    SetFact("Court.Lone.Allied", 1);
    EXPECT_TRUE(Lone->IsAllied(Court()));
}
} // namespace

namespace
{
// The court's icons for the ambush's allegiance, and the journal's three quest icons.
class QuestIconTest : public CourtTest
{
protected:
    // The base fixture calls this before the engine starts, so the journal's settings can be
    // changed here together with the court's.
    void ConfigureIcons(UCourtSettings& Settings) override
    {
        for (const char* Name : {"CourtIcon", "CourtFinalIcon", "PlainIcon", "TrackedIcon", "MainIcon"})
        {
            Sprites[Name] = NewObject<UPaperSprite>(GetTransientPackage());
        }
        // The names must come from the list above: indexing the map with any other name would
        // insert a null sprite and make a soft pointer to nothing.
        const auto Soft = [this](const char* Name) { return TSoftObjectPtr<UPaperSprite>(FSoftObjectPath(Sprites[Name])); };
        Settings.CourtAllegianceIcons[ECourtAllegiance::Allegiance3] = Soft("CourtIcon");
        Settings.CourtFinalQuestIcons[ECourtAllegiance::Allegiance3] = Soft("CourtFinalIcon");
        UVantrelQuestSettings* Quests = ChangeDefaults<UVantrelQuestSettings>();
        Quests->QuestIcon = Soft("PlainIcon");
        Quests->TrackedQuestIcon = Soft("TrackedIcon");
        Quests->MainQuestIcon = Soft("MainIcon");
    }
    // Turns the sprite back into its name, so that a failed comparison prints which icon was shown
    // instead of an address.
    FString IconName(const UPaperSprite* Icon) const
    {
        for (const auto& [Name, Sprite] : Sprites)
        {
            if (Sprite == Icon)
            {
                return Name;
            }
        }
        return "none";
    }
    std::map<FString, UPaperSprite*> Sprites;
    UQuest* Quest(ENewQuestType Type, const char* CourtEntry = nullptr, bool bFinal = false)
    {
        auto* Made = NewObject<UQuest>(GameInstance());
        Made->NewType = Type;
        // Without a court entry the quest gets no extension at all, and bFinal then has no effect.
        if (CourtEntry)
        {
            FCourtTagQuestAssetExtension Extension;
            Extension.CourtTag = CourtTag(CourtEntry);
            Extension.IsFinalQuest = bFinal;
            Made->Extensions.push_back(FInstancedStruct::Make(Extension));
        }
        return Made;
    }
};
} // namespace

// A quest of a court entry shows the court's icon for the entry (its final-quest one for a final quest); a quest
// without one, or whose entry has no icon, shows the journal's: the main-quest icon for a main goal, the tracked one
// when tracked, the plain one otherwise.
TEST_F(QuestIconTest, AQuestShowsItsCourtEntrysIconElseTheJournalsIconOfItsKind)
{
    struct FCase
    {
        const char* What;
        UQuest* Quest;
        bool bTracked;
        const char* Icon;
    };
    // The cases fix the precedence: a tracked main goal shows the main icon, not the tracked one,
    // and a final quest of the ambush shows the court's final icon although it is a main goal. The
    // officer has a valid tag but no icon, so its quest falls back to the tracked icon.
    for (const FCase& Case : {FCase{"no quest", nullptr, false, "PlainIcon"}, FCase{"no quest, tracked", nullptr, true, "TrackedIcon"},
                              FCase{"a main goal", Quest(ENewQuestType::MainGoal), true, "MainIcon"},
                              FCase{"a story quest of the ambush", Quest(ENewQuestType::Story, "Court.Ambush"), false, "CourtIcon"},
                              FCase{"the ambush's final quest", Quest(ENewQuestType::MainGoal, "Court.Ambush", true), false, "CourtFinalIcon"},
                              FCase{"an entry without an icon", Quest(ENewQuestType::Story, "Court.Officer"), true, "TrackedIcon"}})
    {
        EXPECT_EQ(IconName(UQuestHelperBlueprintLibrary::GetQuestIcon(World(), Case.Quest, Case.bTracked)), Case.Icon) << Case.What;
    }
    EXPECT_EQ(UQuestHelperBlueprintLibrary::GetQuestCourtTag(Quest(ENewQuestType::Story, "Court.Ambush")), CourtTag("Court.Ambush"));
    // A quest without the extension and a null quest both give an invalid tag, so callers check
    // IsValid rather than the quest.
    EXPECT_FALSE(UQuestHelperBlueprintLibrary::GetQuestCourtTag(Quest(ENewQuestType::Story)).IsValid());
    EXPECT_FALSE(UQuestHelperBlueprintLibrary::GetQuestCourtTag(nullptr).IsValid());
}
