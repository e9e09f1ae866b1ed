// The quest nodes and condition on the court and encounters: alert changes, the stage branch, court activities and
// their alert rows, the edict notice to the game mode, encounter completions from the encounter's own sketch, and the
// alert-level condition with its comparisons.
#include "Core/Log.h"
#include "Court/CourtSubsystem.h"
#include "CourtDouble.h"
#include "Encounters/EncounterSubsystem.h"
#include "Encounters/EncounterTypes.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "Framework/GameModeBase.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionAlertLevelType.h"
#include "Quest/QuestItemTransactionRewards.h"
#include "Quest/QuestNodeActivities.h"
#include "Quest/QuestNodeAlertLevelBranch.h"
#include "Quest/QuestNodeChangeAlertLevel.h"
#include "Quest/QuestNodeMarkEncounterComplete.h"
#include "Quest/QuestNodeNotifyDovorEnacted.h"
#include "Quest/QuestNodeUpdateCourtActivityStatus.h"
#include "Quest/QuestNodeActivities.h"
#include "Online/OnlineGameActivity.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "TestGameplayTags.h"
#include "_New/QuestGraphInstance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
// Looks the tag up rather than adding it, so a name has to be registered first. SetUp registers
// the names used here before it builds the court entries that carry them.
FGameplayTag NodeTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// Keeps each index it is handed, in order, so a test sees the number the node passed on. The class
// is chosen through the map URL, where its name stands without the leading A.
class ADovorGameMode : public AGameModeBase, public IDovorTriggerReceiver
{
    QS_CLASS(ADovorGameMode, AGameModeBase)
public:
    void OnDovorTriggered(int32 InDovorIndex) override { Triggered.push_back(InDovorIndex); }
    std::vector<int32> Triggered;
};

// Copies the activation's result into a plain vector, which the matchers and EXPECT_EQ can compare
// and print. Non-negative entries are output indices; -1 is what a node answers when it fires
// none.
std::vector<int32> CourtNodeResultOf(const FQuestNodeActivation& Activation) { return {Activation.Result.begin(), Activation.Result.end()}; }

// The real court over a quest system double: a 10-point level of 10 bars (Low up to 3, Medium up to 6, High), with
// one activity entry of two sub-activities.
class QuestCourtNodeTest : public FEngineTest
{
protected:
    // Asked by SetUp before the engine starts. It is virtual so that a derived fixture can take
    // further services away, which could not be done once the game instance exists.
    virtual std::vector<const UClass*> Replaced() const { return {UQuestSystemInterface::StaticClass()}; }
    void SetUp() override
    {
        // The doubles go in before FEngineTest::SetUp and come out after FEngineTest::TearDown, so
        // they are in place for as long as the engine of the test runs.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, Replaced());
        // Has to come before the NodeTag calls below, which ask for these names.
        RegisterTestGameplayTags("CourtNodeTestTags", {"Court.Node.Activities", "Court.Node.Act.A", "Court.Node.Act.B", "Court.Node.Root", "Encounter.Node.Ambush"});
        // Built in the transient package because there is no world or game instance yet to own it.
        // The tree is a root with one activities entry, whose two sub-activities carry no quest.
        auto* Activities = NewObject<UMultipleActivityCourtEntry>(GetTransientPackage(), nullptr, FName("NodeTestActivities"));
        Activities->EntryTag = NodeTag("Court.Node.Activities");
        Activities->EntrySubTagsToQuests = {{NodeTag("Court.Node.Act.A"), nullptr}, {NodeTag("Court.Node.Act.B"), nullptr}};
        Root = NewObject<UCompoundCourtEntry>(GetTransientPackage(), nullptr, FName("NodeTestCourt"));
        Root->EntryTag = NodeTag("Court.Node.Root");
        Root->Children = {Activities};
        UCourtSettings* Settings = ChangeDefaults<UCourtSettings>();
        Settings->CourtRoot = TSoftObjectPtr<UCompoundCourtEntry>(FSoftObjectPath(Root));
        Settings->MaxAlertLevel = 10;
        // Each threshold is the last level of its stage. Level 3 is still Low and 4 is Medium, 6
        // is still Medium and 7 is High.
        Settings->AlertStagesThresholds = {{EAlertStage::Low, 3}, {EAlertStage::Medium, 6}, {EAlertStage::High, 10}};
        Settings->AlertChanges = {{EAlertChange::Plus2, 2.0f}, {EAlertChange::Plus3, 3.0f}};
        FEngineTest::SetUp();
        // Holds pointers to the current world and game instance, so it can only be filled after
        // the engine has started. A test that loads another map has to fill it again, as the edict
        // test does.
        Context = {World(), GameInstance(), EQuestActivationMode::Normal};
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    template <typename T>
    T* MakeNode()
    {
        return NewObject<T>(World());
    }
    // Activates the node directly, with a null graph instance and no quest running around it. The
    // result therefore holds just what the node wrote itself, and a node that needs its graph has
    // to find it through its outers.
    std::vector<int32> Run(UQuestNode& Node, std::string_view Input)
    {
        FQuestNodeActivation Activation(&Node, Node.FindInputIndex(FName(Input)));
        Node.Activate(Context, nullptr, Activation);
        return CourtNodeResultOf(Activation);
    }
    UCourtSubsystem* Court() const { return GameInstance()->GetSubsystem<UCourtSubsystem>(); }
    UTestQuestSystem* Quests() const { return GameInstance()->GetSubsystem<UTestQuestSystem>(); }
    // Copies the Table pointer as it is at the call, so a test makes its table before it asks for
    // handles.
    FDataTableRowHandle Row(const char* Name) const { return {Table, FName(Name)}; }

    UCompoundCourtEntry* Root = nullptr;
    UDataTable* Table = nullptr;
    FQuestRunContext Context;
};

// The court is listed as replaced but no double is given for it, so the game runs without that
// subsystem and the nodes meet a null court.
class QuestNodesWithoutCourtTest : public QuestCourtNodeTest
{
protected:
    std::vector<const UClass*> Replaced() const override { return {UQuestSystemInterface::StaticClass(), UCourtSubsystem::StaticClass()}; }
};
} // namespace

QS_IMPLEMENT_CLASS(ADovorGameMode, "QuillstoneTests", [](auto& C) { C.template Interface<IDovorTriggerReceiver>(); })

TEST_F(QuestCourtNodeTest, AlertNodesMoveTheLevelAndBranchOnTheStage)
{
    auto* Change = MakeNode<UQuestNodeChangeAlertLevel>();
    Change->Change = EAlertChange::Plus2;
    auto* Branch = MakeNode<UQuestNodeAlertLevelBranch>();
    // The pins stand in the order of the stages, which makes the output index readable as a stage:
    // 0 Low, 1 Medium, 2 High.
    EXPECT_THAT(Branch->Outputs, ElementsAre(FNodePin{FName("Low")}, FNodePin{FName("Medium")}, FNodePin{FName("High")}));
    // The rows build on each other, since every pass adds another 2 points: 2 is Low, 4 and 6 are
    // Medium, 8 and 10 are High. Level 6 is the edge case, the last one that still counts as
    // Medium.
    const std::pair<int32, std::vector<int32>> Steps[] = {{2, {0}}, {4, {1}}, {6, {1}}, {8, {2}}, {10, {2}}};
    for (const auto& [Level, Output] : Steps)
    {
        EXPECT_THAT(Run(*Change, "In"), ElementsAre(0));
        EXPECT_EQ(Court()->GetAlertLevel(), Level);
        EXPECT_EQ(Run(*Branch, "In"), Output) << "level " << Level;
    }
}

TEST_F(QuestCourtNodeTest, ACourtActivityPaysOnlyItsAlertRows)
{
    Table = NewObject<UDataTable>(GameInstance());
    // The row struct is set before any row is added, as the table needs to know the type of what
    // it stores.
    Table->SetRowStruct(FQuestItemTransactionRow::StaticStruct());
    FQuestItemTransactionRow Alert;
    Alert.bChangeAlertLevel = true;
    Alert.AlertChange = EAlertChange::Plus2;
    FQuestItemTransactionRow Coins;
    Coins.CurrencyTransaction = EQuestCurrencyTransactionType::Small;
    Table->AddRow(FName("Alert"), Alert);
    Table->AddRow(FName("Coins"), Coins);
    auto* Node = MakeNode<UQuestNodeUpdateCourtActivityStatus>();
    Node->ActivityTag = NodeTag("Court.Node.Act.A");
    Node->Status = ECourtEntryStatus::Resolved;
    // Five handles, of which two pay. "Alert" adds 2 each time it is listed, "Coins" is refused
    // because it carries a currency change, "Missing" names no row and the fourth has no table.
    // The level ends at 2 + 2 = 4.
    Node->AlertRows = {Row("Alert"), Row("Coins"), Row("Missing"), {nullptr, FName("Alert")}, Row("Alert")};
    FLogCapture Log;
    EXPECT_THAT(Run(*Node, "In"), ElementsAre(0));
    EXPECT_EQ(Court()->GetAlertLevel(), 4) << "two alert rows of 2";
    // One report in all, for the coins. The missing row and the handle without a table are passed
    // over without this message.
    EXPECT_EQ(Log.Count("Invalid reward row - court activity supports quest rewards that ONLY have the court alert level"), 1);
    EXPECT_EQ(Court()->GetEntryStatus(NodeTag("Court.Node.Act.A")), ECourtEntryStatus::Resolved);
}

TEST_F(QuestCourtNodeTest, TheEdictNoticeReachesAGameModeThatReceivesEdicts)
{
    auto* Node = MakeNode<UQuestNodeNotifyDovorEnacted>();
    Node->TriggeredDovor = 1;
    EXPECT_THAT(Run(*Node, "In"), ElementsAre(0)) << "a game mode without the receiver is not called";
    FString Error;
    // The load replaces the world, so the node, the context and the game mode pointer are all
    // taken anew below instead of being carried over from before.
    ASSERT_TRUE(Loop.LoadMap("/Game/Maps/Empty?game=/Script/QuillstoneTests.DovorGameMode", Error)) << Error;
    Context = {World(), GameInstance(), EQuestActivationMode::Normal};
    auto* GameMode = World()->GetAuthGameMode<ADovorGameMode>();
    ASSERT_NE(GameMode, nullptr);
    Node = MakeNode<UQuestNodeNotifyDovorEnacted>();
    Node->TriggeredDovor = 1;
    EXPECT_THAT(Run(*Node, "In"), ElementsAre(0));
    // The node's number counts from 1 and the receiver's from 0, so edict 1 arrives as index 0.
    EXPECT_THAT(GameMode->Triggered, ElementsAre(0));
}

TEST_F(QuestCourtNodeTest, AnEncounterCountsItsCompletionOnlyFromItsOwnSketch)
{
    auto* Node = MakeNode<UQuestNodeMarkEncounterComplete>();
    FLogCapture Log;
    EXPECT_THAT(Run(*Node, "Complete"), ElementsAre(0)) << "finishes through no output";
    EXPECT_TRUE(Log.Contains("Could not get encounter tag for the parent sketch None. Is it a valid encounter, and has been started by Encounter Subsystem?"));

    // The node sits in a sketch, and the sketch in a graph instance whose owner info carries the
    // encounter's tag. Run passes no graph instance, so this chain of outers is how the node
    // learns which encounter it completes.
    auto* Instance = NewObject<UQuestGraphInstance>(World(), nullptr, FName("AmbushInstance"));
    auto* Sketch = NewObject<UObject>(Instance);
    auto* Inside = NewObject<UQuestNodeMarkEncounterComplete>(Sketch);
    auto* Owner = NewObject<UEncounterQuestOwnerInfo>(World());
    Owner->EncounterTag = NodeTag("Encounter.Node.Ambush");
    Instance->OwnerInfo = Owner;
    EXPECT_THAT(Run(*Inside, "Complete"), ElementsAre(0));
    EXPECT_EQ(World()->GetSubsystem<UEncounterSubsystem>()->GetCompletedEncounterData(NodeTag("Encounter.Node.Ambush")).CompletionCount, 1);
    EXPECT_THAT(Run(*Inside, ""), ElementsAre(-1)) << "only the Complete input counts";
    // Still 1 after the second activation, so the count was not raised through an input other than
    // Complete.
    EXPECT_EQ(World()->GetSubsystem<UEncounterSubsystem>()->GetCompletedEncounterData(NodeTag("Encounter.Node.Ambush")).CompletionCount, 1);
}

TEST_F(QuestCourtNodeTest, TheAlertConditionComparesLevelBarsOrStage)
{
    // EvaluateCondition takes no context. The condition is therefore made inside a node of the
    // world, from where it can reach the court.
    auto* Condition = NewObject<UQuestConditionAlertLevelType>(MakeNode<UQuestNodeChangeAlertLevel>());
    struct FCase
    {
        EAlertConditionType Type;
        EAlertLevelCondition Compare;
        int32 Level;
        bool bHolds;
    };
    // Below is current < reference; Bars compares the bar (one per point here), Stage the stage against Medium.
    const FCase Cases[] = {{EAlertConditionType::Level, EAlertLevelCondition::Below, 2, true},  {EAlertConditionType::Level, EAlertLevelCondition::Below, 3, false},
                           {EAlertConditionType::Level, EAlertLevelCondition::Above, 4, true},  {EAlertConditionType::Level, EAlertLevelCondition::Equal, 3, true},
                           {EAlertConditionType::Bars, EAlertLevelCondition::Equal, 3, true},   {EAlertConditionType::Stage, EAlertLevelCondition::Equal, 5, true},
                           {EAlertConditionType::Stage, EAlertLevelCondition::Below, 3, true},  {EAlertConditionType::Stage, EAlertLevelCondition::Above, 7, true},
                           {EAlertConditionType::Stage, EAlertLevelCondition::Above, 6, false}};
    // The reference for the Level and Bars cases. With 10 bars over 10 points, bar 3 is level 3.
    // In the Stage cases 5 is Medium and so equal, 3 is Low and so below, 7 is High and so above,
    // while 6 is still Medium.
    Condition->AlertValue = 3;
    for (const FCase& Case : Cases)
    {
        Condition->ConditionType = Case.Type;
        Condition->Condition = Case.Compare;
        // Sets an absolute level, so no case depends on the one before it.
        Court()->SetAlertLevelByInt(Case.Level);
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bHolds) << int32(Case.Type) << " " << int32(Case.Compare) << " at " << Case.Level;
    }
}

TEST_F(QuestNodesWithoutCourtTest, NodesWithoutACourtStillLeave)
{
    FLogCapture Log;
    // Without a court the branch still picks an output, the first one, so a quest does not get
    // stuck at it.
    EXPECT_THAT(Run(*MakeNode<UQuestNodeAlertLevelBranch>(), "In"), ElementsAre(0));
    EXPECT_TRUE(Log.Contains("CourtSystem not found"));
    EXPECT_THAT(Run(*MakeNode<UQuestNodeChangeAlertLevel>(), "In"), ElementsAre(0));
    EXPECT_THAT(Run(*MakeNode<UQuestNodeUpdateCourtActivityStatus>(), "In"), ElementsAre(0));
    EXPECT_THAT(Run(*MakeNode<UQuestNodeStartActivity>(), "In"), ElementsAre(0));
    EXPECT_THAT(Run(*MakeNode<UQuestNodeResetAllActivities>(), "In"), ElementsAre(0));
    EXPECT_FALSE(NewObject<UQuestConditionAlertLevelType>(MakeNode<UQuestNodeChangeAlertLevel>())->EvaluateCondition());
}

// The activity nodes go through the activities manager to the platform's activity cards, for the local player, and
// leave through "Out"; a player controller whose player has no platform id sends nothing.
TEST_F(QuestCourtNodeTest, ActivityNodesStartEndResumeAndResetThePlayersActivities)
{
    FOnlineGameActivity& Platform = FOnlineGameActivity::Get();
    // The platform object is reached through a static Get and outlives a single test. Without the
    // clearing, calls recorded earlier would show up in the exact list compared below.
    Platform.Clear();
    auto* Start = MakeNode<UQuestNodeStartActivity>();
    Start->ActivityName = "Act_Gate";
    auto* End = MakeNode<UQuestNodeEndActivity>();
    End->ActivityName = "Act_Gate";
    auto* Resume = MakeNode<UQuestNodeResumeActivity>();
    Resume->ActivityName = "Act_Court";
    // The order matters for the check after the loop. Act_Gate is started and later ended, while
    // Act_Court is resumed and left running, so one activity remains active.
    for (UQuestNode* Node : std::initializer_list<UQuestNode*>{Start, Resume, End})
    {
        EXPECT_THAT(Run(*Node, "In"), ElementsAre(0));
    }
    EXPECT_EQ(Platform.GetActiveActivities("LocalUser0"), std::vector<FString>{"Act_Court"});
    EXPECT_THAT(Run(*MakeNode<UQuestNodeResetAllActivities>(), "In"), ElementsAre(0));
    using FCall = FOnlineGameActivity::FCall;
    EXPECT_THAT(Platform.GetCalls(), ElementsAre(FCall{"Start", "LocalUser0", "Act_Gate"}, FCall{"Resume", "LocalUser0", "Act_Court", EOnlineActivityOutcome::Completed, true},
                                                 FCall{"End", "LocalUser0", "Act_Gate", EOnlineActivityOutcome::Completed}, FCall{"ResetAll", "LocalUser0", ""}));
    EXPECT_TRUE(Platform.GetActiveActivities("LocalUser0").empty());

    // Empties the record first, so that finding no calls afterwards speaks about this activation
    // alone. The node itself still leaves through output 0.
    Platform.Clear();
    World()->GetFirstPlayerController()->PlayerState->SetUniqueId("");
    EXPECT_THAT(Run(*Start, "In"), ElementsAre(0));
    EXPECT_TRUE(Platform.GetCalls().empty());
}
