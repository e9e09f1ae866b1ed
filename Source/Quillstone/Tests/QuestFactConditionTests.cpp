// The fact and quest-state conditions over the quest runtime's double (its real facts database and journal) and the
// real quest helper's pings.
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "Journal.h"
#include "Object/ClassRegistration.h"
#include "Quest.h"
#include "Quest/Conditions/QuestConditionEnemyLevelDiffType.h"
#include "Quest/Conditions/QuestConditionFactIntType.h"
#include "Quest/Conditions/QuestConditionObjectiveType.h"
#include "Quest/Conditions/QuestConditionQuestStateTypes.h"
#include "Quest/QuestNodeBranch.h"
#include "Quest/QuestNodeGate.h"
#include "Quest/QuestNodePause.h"
#include "QuestHelperInterface.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "VantrelWorldTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using enum EConditionCheckType;

// The tests drive the double's facts and journal directly and read the outcome in two ways:
// EvaluateCondition tells whether a condition holds now, and the recorded wake-ups tell whether
// its node was told to look again.
class QuestFactConditionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The double is installed before the base set-up and removed after the base tear-down, so
        // it is in place for as long as the engine that the base brings up.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()});
        FEngineTest::SetUp();
        Pause = NewObject<UQuestNodePause>(World());
        // World and game instance are asked for only after the base set-up has run.
        Context = {World(), GameInstance(), EQuestActivationMode::Normal};
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestQuestSystem* Quests() const { return GameInstance()->GetSubsystem<UTestQuestSystem>(); }
    UFactsDB* Facts() const { return Quests()->Facts; }
    // Returned by reference, so a test can clear the list between its parts as well as read it.
    std::vector<int32>& Wakes() const { return Quests()->WakeUps; }
    // Links a controller to its condition and node but does not start it. The test calls Start and
    // Stop itself, so it can check what happens before, between and after them.
    template <typename TController>
    TController* ControllerFor(UQuestConditionType* Condition, UQuestNode* Node)
    {
        auto* Controller = NewObject<TController>(World());
        Controller->Owner = Condition;
        Controller->Node = Node;
        return Controller;
    }

    UQuestNodePause* Pause = nullptr;
    FQuestRunContext Context;
    const FGameplayTag Day = TAG_Time_IsDay;
    const FGameplayTag Form = TAG_System_Player_Form;
};
} // namespace

TEST_F(QuestFactConditionTest, AFactConditionComparesOnlyUnderABranchOrAPauseAndEverySetWakesItsNode)
{
    const struct
    {
        // The fact stands on the left of the comparison and Value on the right: {EVCT_Greater, 1,
        // 2} asks whether 2 > 1 and passes. The last row, cast from 9, expects false though fact
        // and value are both 0.
        EConditionCheckType Check;
        int32 Value;
        std::optional<int32> Fact; // none: never set
        bool bExpected;
    } Cases[] = {
        {EVCT_Greater, 0, std::nullopt, false}, {EVCT_GreaterEqual, 0, std::nullopt, true}, {EVCT_Greater, 1, 2, true},
        {EVCT_GreaterEqual, 2, 2, true},        {EVCT_Equal, 2, 3, false},                  {EVCT_LessEqual, 2, 2, true},
        {EVCT_Less, 2, 2, false},               {EConditionCheckType(9), 0, 0, false},
    };
    for (const auto& Case : Cases)
    {
        // One tag serves all the rows, so the value and the observers of the row before are
        // cleared first.
        Facts()->FactSetInt(Day, 0);
        Facts()->RemoveAllFactObservers(Day);
        Facts()->FactSetInt(Day, Case.Fact.value_or(0));
        for (UQuestNode* Node : std::initializer_list<UQuestNode*>{Pause, NewObject<UQuestNodeBranch>(World()), NewObject<UQuestNodeGate>(World())})
        {
            // The node is passed as the condition's outer and no other link between them is set,
            // so the condition can learn its host only from there.
            auto* Condition = NewObject<UQuestConditionFactIntType>(Node);
            Condition->Fact.Tag = Day;
            Condition->Condition = Case.Check;
            Condition->Value = Case.Value;
            // The gate is the counterexample: a row such as {EVCT_GreaterEqual, 2, 2} is true
            // under the pause and the branch but must be false under the gate.
            const bool bHost = Node != nullptr && !Cast<UQuestNodeGate>(Node);
            EXPECT_EQ(Condition->EvaluateCondition(), bHost && Case.bExpected) << int(Case.Check) << " " << Case.Value << " under " << Node->GetClass()->GetName();
        }
    }

    // The node is woken by every set of the fact, even to its own value, until the wait ends.
    auto* Condition = NewObject<UQuestConditionFactIntType>(Pause);
    Condition->Fact.Tag = Day;
    Wakes().clear();
    Condition->BeginEvaluation(Context, nullptr);
    // Beginning twice must not register twice: the two sets of Day below give two wake-ups, where
    // a doubled observer would give four.
    Condition->BeginEvaluation(Context, nullptr);
    Facts()->FactSetInt(Day, 4);
    Facts()->FactSetInt(Day, 4);
    // Form is not the tag this condition watches, so this set adds no third wake-up.
    Facts()->FactSetInt(Form, 1);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1));
    // A single end is enough after the two begins; the set to 5 that follows wakes nothing.
    Condition->EndEvaluation(Context);
    Facts()->FactSetInt(Day, 5);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1));
}

TEST_F(QuestFactConditionTest, TwoFactsCompareWithAnUnsetOneReadingZeroAndEitherWakesTheNode)
{
    auto* Condition = NewObject<UQuestConditionCompareFactsIntType>(Pause);
    Condition->Fact1.Tag = Day;
    Condition->Fact2.Tag = Form;
    // Condition keeps its default check here, which passes for 1 against 0. Form is left unset
    // until the controller part below.
    Facts()->FactSetInt(Day, 1);
    EXPECT_TRUE(Condition->EvaluateCondition()) << "1 > the unset 0";
    Condition->Condition = EVCT_Equal;
    EXPECT_FALSE(Condition->EvaluateCondition());

    auto* Controller = ControllerFor<UQuestConditionCompareFactsIntType_Controller>(Condition, Pause);
    Controller->Start(Context);
    // Form goes from unset to 1 and Day is set to the 1 it already had. Both count as a set, which
    // makes two wake-ups, and the facts are now equal, so EVCT_Equal holds.
    Facts()->FactSetInt(Form, 1);
    Facts()->FactSetInt(Day, 1);
    EXPECT_TRUE(Condition->EvaluateCondition());
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1));
    Controller->Stop(Context);
    Facts()->FactSetInt(Form, 2);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1));
}

TEST_F(QuestFactConditionTest, TheTrackedQuestAndTheObjectiveWakeTheNodeOnlyWhenTheyHold)
{
    auto* Errand = NewObject<UQuest>(World(), nullptr, FName("Q_Errand"));
    Errand->Id = FGuid(1, 2, 3, 4);
    Errand->Objectives.emplace_back();
    Errand->Objectives.back().Id = FGuid(5, 6, 7, 8);
    UJournal* Journal = Quests()->Journal;

    auto* Objective = NewObject<UQuestConditionObjectiveType>(Pause);
    // An objective is named by its quest asset together with its own id, so both have to be filled
    // in.
    Objective->Objective.Quest = Errand;
    Objective->Objective.Guid = Errand->Objectives.back().Id;
    auto* Watch = ControllerFor<UQuestConditionObjectiveType_Controller>(Objective, Pause);
    Watch->Start(Context);
    EXPECT_FALSE(Objective->EvaluateCondition());
    // Broadcast by hand to show that the watcher checks the condition before it wakes the node:
    // the change arrives, but nothing holds yet.
    Journal->OnJournalChanged.Broadcast(false);
    EXPECT_THAT(Wakes(), IsEmpty()) << "the quest is not in the journal";
    UQuest* Opened = Journal->AddQuest(Errand, true);
    // The state is set on the quest that AddQuest returned, not on the Errand asset.
    Opened->State = EQuestState::EQS_Active;
    Journal->OnJournalChanged.Broadcast(false);
    EXPECT_TRUE(Objective->EvaluateCondition());
    // The number of wake-ups is left open; the test asks for at least one and that each has code
    // -1.
    EXPECT_THAT(Wakes(), ::testing::AllOf(::testing::Not(IsEmpty()), ::testing::Each(-1))) << "the journal's changes wake it once it holds";
    Watch->Stop(Context);

    // Without this the wake-ups of the objective part would fail the IsEmpty check below.
    Wakes().clear();
    auto* Tracked = NewObject<UQuestConditionTrackedQuestType>(Pause);
    EXPECT_FALSE(Tracked->EvaluateCondition()) << "no quest to track";
    Tracked->QuestToTrack = Errand;
    auto* TrackWatch = ControllerFor<UQuestConditionTrackedQuestType_Controller>(Tracked, Pause);
    TrackWatch->Start(Context);
    // An announcement that names no quest leaves the condition false, so the node sleeps on.
    Journal->OnQuestTracked.Broadcast(nullptr, FGuid(), true);
    EXPECT_THAT(Wakes(), IsEmpty());
    // The objective is made active before the quest is tracked. TrackQuest's result is asserted,
    // as the checks after it mean nothing unless tracking succeeded.
    Opened->Objectives[0].State = EObjectiveState::EOS_Active;
    ASSERT_TRUE(Journal->TrackQuest(Opened));
    EXPECT_TRUE(Tracked->EvaluateCondition());
    EXPECT_THAT(Wakes(), ::testing::AllOf(::testing::Not(IsEmpty()), ::testing::Each(-1))) << "each tracking announcement wakes it";
    TrackWatch->Stop(Context);
}

// The function works on plain numbers, so this test needs neither the fixture nor an engine.
TEST(QuestLevelGapRowTest, AGapPassesFromTheMinimumOrWithinTheRange)
{
    const struct
    {
        int32 Gap;
        bool bAcceptHigher;
        bool bPasses;
    } Cases[] = {{5, false, false}, {4, false, true}, {2, false, true}, {1, false, false}, {5, true, true}, {1, true, false}};
    // The range is 2 to 4 with both ends included: 2 and 4 pass, 1 and 5 do not. Accepting higher
    // gaps drops the upper end only, so 5 passes while 1 still fails.
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(QuestLevelGapPasses(Case.Gap, 2, 4, Case.bAcceptHigher), Case.bPasses) << Case.Gap << (Case.bAcceptHigher ? " higher accepted" : "");
    }
}

TEST_F(QuestFactConditionTest, AQuestLevelConditionWithoutItsRowIsFalse)
{
    auto* Condition = NewObject<UQuestConditionQuestLevelDiffType>(Pause);
    EXPECT_FALSE(Condition->EvaluateCondition());
    // Two ways of lacking a row are covered: first no table at all, then a table that has no row
    // of the given name.
    Condition->LevelDifferenceEntryRow.DataTable = NewObject<UDataTable>(World());
    Condition->LevelDifferenceEntryRow.RowName = FName("Missing");
    EXPECT_FALSE(Condition->EvaluateCondition());
}

TEST_F(QuestFactConditionTest, APingLatchesUnderTheOwningNodesKeyThroughTheHelper)
{
    auto* Helper = GameInstance()->GetSubsystem<UQuestHelperInterface>();
    ASSERT_NE(Helper, nullptr);
    auto* Condition = NewObject<UQuestConditionPingType>(Pause);
    Condition->PingName = FName("Ready");
    auto* Controller = ControllerFor<UQuestConditionPingType_Controller>(Condition, Pause);
    Controller->Start(Context);
    // A ping of another name must neither latch nor wake; the single wake-up checked below belongs
    // to "Ready" alone.
    Helper->OnBlueprintPingFired(FName("Other"));
    EXPECT_FALSE(Controller->IsLatched());
    Helper->OnBlueprintPingFired(FName("Ready"));
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);
    // The latch is cleared by hand after Stop, so if it were set again at the end, the last ping
    // would have to be the cause.
    Controller->SetLatched(false);
    Helper->OnBlueprintPingFired(FName("Ready"));
    EXPECT_FALSE(Controller->IsLatched()) << "unregistered at Stop";
}
