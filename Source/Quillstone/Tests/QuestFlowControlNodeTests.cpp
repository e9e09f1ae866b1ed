// The flow-control quest nodes and the nodes that talk to game-wide services, activated as the runtime activates
// them, over the real quest helper and the quest runtime's double (which records wake-ups and autosave requests).
#include "Conditions/QuestConditionType.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "Quest/QuestNodeAND.h"
#include "Quest/QuestNodeAutosave.h"
#include "Quest/QuestNodeBlockSaving.h"
#include "Quest/QuestNodeBlueprint.h"
#include "Quest/QuestNodeBranch.h"
#include "Quest/QuestNodeDoOnce.h"
#include "Quest/QuestNodeGate.h"
#include "Quest/QuestNodeMultiFactIntBranch.h"
#include "Quest/QuestNodeOR.h"
#include "Quest/QuestNodePause.h"
#include "Quest/QuestNodeShowTutorial.h"
#include "Quest/QuestNodeVampireHungerLevelBranch.h"
#include "QuestBlockSystemInterface.h"
#include "QuestHelperInterface.h"
#include "QuestSystemDouble.h"
#include "SaveGameInterface.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Tutorial/TutorialSchema.h"
#include "Tutorial/TutorialSubsystem.h"
#include "VantrelWorldTags.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
// A condition whose answers the test sets directly. Forcing it to false writes bValue, so a test
// can see afterwards that a node did so.
class UFixedQuestCondition : public UQuestConditionType
{
    QS_CLASS(UFixedQuestCondition, UQuestConditionType)
public:
    bool EvaluateCondition() const override { return bValue; }
    bool IsFinal() const override { return bFinal; }
    void ForceEvaluatingConditionToFalse() override { bValue = false; }
    bool bValue = false;
    bool bFinal = false;
};

// Execute counts and returns without finishing the script, so the script stays running until the
// test calls Finish.
class UCountingQuestScript : public UQuestBlueprintBase
{
    QS_CLASS(UCountingQuestScript, UQuestBlueprintBase)
public:
    void Execute() override { ++Executions; }
    int32 Executions = 0;
};

// Counts the times it is shown instead of displaying anything; bImmediate picks which of the
// node's two ways of showing is tested.
class UTestTutorialSchema : public UTutorialSchema
{
    QS_CLASS(UTestTutorialSchema, UTutorialSchema)
public:
    bool IsImmediate() const override { return bImmediate; }
    bool bImmediate = false;
    int32 Shown = 0;

protected:
    void ShowTutorial(int64) override { ++Shown; }
};

// Copies the result codes so that the matchers can compare them as a list. A code from 0 up is the
// index of an output that fires, -1 means the node goes on waiting, and both may come together:
// {0, -1} fires output 0 and stays active.
std::vector<int32> ResultOf(const FQuestNodeActivation& Activation) { return {Activation.Result.begin(), Activation.Result.end()}; }

class QuestFlowControlNodeTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the base set-up, so that the engine comes up with the double in place;
        // TearDown undoes the two in reverse order.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()});
        FEngineTest::SetUp();
        Context = {World(), GameInstance(), EQuestActivationMode::Normal};
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The GUID is chosen by the test because it shows up in results, such as the autosave request,
    // the path text in the log and the tutorial events. Nodes made within one test get different
    // numbers.
    template <typename T>
    T* MakeNode(int64 Guid)
    {
        T* Node = NewObject<T>(World());
        Node->GUID = Guid;
        return Node;
    }
    // The node's result for an activation at the named input (or at a wake code).
    std::vector<int32> Run(UQuestNode& Node, std::string_view Input, EQuestActivationMode Mode = EQuestActivationMode::Normal)
    {
        // Each call builds its own activation, so the codes of an earlier run cannot leak into
        // this result.
        FQuestNodeActivation Activation(&Node, Node.FindInputIndex(FName(Input)));
        // The mode is changed on a copy, which keeps a Restore run from affecting the calls after
        // it.
        FQuestRunContext RunContext = Context;
        RunContext.Mode = Mode;
        Node.Activate(RunContext, nullptr, Activation);
        return ResultOf(Activation);
    }
    // Passes the code straight to OnWakeUp, without an input lookup and in the fixture's Normal
    // mode. Nothing has to have scheduled the wake-up first.
    std::vector<int32> Wake(UQuestNodeWaitingBase_TEMP& Node, int32 Code)
    {
        FQuestNodeActivation Activation(&Node, Code);
        Node.OnWakeUp(Context, nullptr, Activation);
        return ResultOf(Activation);
    }
    UTestQuestSystem* Quests() const { return GameInstance()->GetSubsystem<UTestQuestSystem>(); }
    UQuestHelperInterface* Helper() const { return Cast<UQuestHelperInterface>(GameInstance()->GetSubsystemBase(UQuestHelperInterface::StaticClass())); }
    UTimeSystemInterface* Clock() const { return Cast<UTimeSystemInterface>(GameInstance()->GetSubsystemBase(UTimeSystemInterface::StaticClass())); }
    // The helper's section written and read back, as a save and load do.
    void SaveAndLoadHelper()
    {
        auto* Savable = dynamic_cast<ISaveGameInterface*>(Helper());
        // A failed ASSERT returns from this function only, not from the test that called it, and
        // it needs the function to return void.
        ASSERT_NE(Savable, nullptr);
        // The bytes are taken before OnEndPlay, so they hold the helper's state as it was during
        // play.
        const std::vector<uint8> Saved = SaveTestUtil::WriteRecord(*Savable);
        Helper()->OnEndPlay();
        ASSERT_TRUE(SaveTestUtil::ReadRecord(*Savable, Saved));
    }

    FQuestRunContext Context;
};
} // namespace

QS_IMPLEMENT_CLASS(UFixedQuestCondition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UCountingQuestScript, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestTutorialSchema, "QuillstoneTests")

TEST_F(QuestFlowControlNodeTest, AnAndFiresOnceEveryInputArrivedAndStartsAgainAfterItsReset)
{
    auto* And = MakeNode<UQuestNodeAND>(1);
    // With one invocation switched off, the node may fire again in a later cycle, which the second
    // half of the test relies on.
    And->bOneInvocation = false;
    EXPECT_THAT(And->Inputs, ElementsAre(FNodePin{FName("0")}, FNodePin{FName("1")}));
    EXPECT_THAT(Run(*And, "1"), ElementsAre(-1)) << "one input only: the node goes on waiting";
    // The same input arriving twice does not stand in for the missing one: inputs are kept as bits
    // of a mask, not counted.
    EXPECT_THAT(Run(*And, "1"), ElementsAre(-1));
    EXPECT_THAT(Run(*And, "0"), ElementsAre(0));
    And->Deactivate(Context, ENodeGraphState::EQSS_Active);
    EXPECT_THAT(Run(*And, "0"), ElementsAre(-1)) << "the next cycle starts with an empty mask";
    // Input "0" is bit 0, so the mask is 1. Had the "1" of the first cycle survived the reset, it
    // would be 3 and the node would have fired.
    EXPECT_EQ(Helper()->GetAndNodeSaveData(And->GetNodeKey()).InputMask, 1u);
}

TEST_F(QuestFlowControlNodeTest, AnOrOfOneInvocationFiresOnceAlsoAfterASaveAndLoad)
{
    // Or keeps its default of one invocation while Every fires at each arrival; their different
    // GUIDs keep the two apart in the helper.
    auto* Or = MakeNode<UQuestNodeOR>(2);
    auto* Every = MakeNode<UQuestNodeOR>(3);
    Every->bOneInvocation = false;
    EXPECT_THAT(Run(*Or, "1"), ElementsAre(0));
    EXPECT_THAT(Run(*Or, "0"), ElementsAre(-1));
    // The node object lives on through this; what is written and read back is the helper's
    // section, and the spent invocation must still be known afterwards.
    SaveAndLoadHelper();
    EXPECT_THAT(Run(*Or, "0"), ElementsAre(-1));
    EXPECT_THAT(Run(*Every, "0"), ElementsAre(0));
    EXPECT_THAT(Run(*Every, "1"), ElementsAre(0));
    // Both arrivals at Every were counted, the one at "0" and the one at "1".
    EXPECT_EQ(Helper()->GetOrNodeSaveData(Every->GetNodeKey()).Count, 2);
}

TEST_F(QuestFlowControlNodeTest, DoOnceFiresAtTheFirstEnterUntilReset)
{
    auto* Once = MakeNode<UQuestNodeDoOnce>(4);
    EXPECT_THAT(Run(*Once, "Enter"), ElementsAre(0));
    EXPECT_THAT(Run(*Once, "Enter"), ElementsAre(-1));
    EXPECT_THAT(Run(*Once, "Reset"), ElementsAre(2147483647)) << "finishes without firing";
    // The reset just before would let a normal Enter fire. This restoring one fires nothing but
    // still uses up the single shot, which is why the next normal Enter also gives -1.
    EXPECT_THAT(Run(*Once, "Enter", EQuestActivationMode::Restore), ElementsAre(-1)) << "silent while restoring, yet done";
    EXPECT_THAT(Run(*Once, "Enter"), ElementsAre(-1));
}

TEST_F(QuestFlowControlNodeTest, AClosedGateHoldsInAlsoAcrossASaveUntilOpened)
{
    auto* Gate = MakeNode<UQuestNodeGate>(5);
    EXPECT_THAT(Run(*Gate, "In"), ElementsAre(0, -1)) << "open by default; it stays active";
    // The result is not checked here; the next In shows the effect, as it no longer passes through
    // output 0.
    Run(*Gate, "Close");
    EXPECT_THAT(Run(*Gate, "In"), ElementsAre(-1));
    SaveAndLoadHelper();
    EXPECT_THAT(Run(*Gate, "In"), ElementsAre(-1));
    EXPECT_THAT(Run(*Gate, "Open", EQuestActivationMode::Restore), ElementsAre(-1)) << "a load's replay changes nothing";
    EXPECT_THAT(Run(*Gate, "In"), ElementsAre(-1));
    // Opening fires nothing by itself. It is the next In that gets through, giving 0 and -1 as at
    // the start.
    EXPECT_THAT(Run(*Gate, "Open"), ElementsAre(-1));
    EXPECT_THAT(Run(*Gate, "In"), ElementsAre(0, -1));
}

TEST_F(QuestFlowControlNodeTest, BranchesFollowTheirConditionInTheRequiredPhaseTheFactAndTheHunger)
{
    ASSERT_NE(Clock(), nullptr);
    auto* Branch = MakeNode<UQuestNodeBranch>(6);
    // Output 0 is the true side and output 1 the false side.
    EXPECT_THAT(Run(*Branch, "In"), ElementsAre(1)) << "no condition: False";
    auto* Condition = NewObject<UFixedQuestCondition>(Branch);
    Condition->bValue = true;
    Branch->Condition = Condition;
    EXPECT_THAT(Run(*Branch, "In"), ElementsAre(0));
    // Asks for the phase that the clock is not in, so the test works by day and by night. The
    // condition stays true, which leaves the phase as the one reason for output 1.
    Branch->DayPhaseCondition = Clock()->IsNight() ? EDayPhaseCondition::OnlyDay : EDayPhaseCondition::OnlyNight;
    EXPECT_THAT(Run(*Branch, "In"), ElementsAre(1)) << "true, in the wrong phase";

    auto* Multi = MakeNode<UQuestNodeMultiFactIntBranch>(7);
    Multi->Values = {1, 2, -3};
    // Outputs follow Values only after this call: one pin for each value in the order given, then
    // Default, which here has index 3.
    Multi->RefreshOutputs();
    EXPECT_THAT(Multi->Outputs, ElementsAre(FNodePin{FName("1")}, FNodePin{FName("2")}, FNodePin{FName("-3")}, FNodePin{FName("Default")}));
    {
        // The capture is limited to this block, around the run in which the fact still has no tag.
        // That run reports the problem and falls to Default.
        FLogCapture Log;
        EXPECT_THAT(Run(*Multi, "In"), ElementsAre(3));
        EXPECT_TRUE(Log.Contains("Fact's tag is invalid. --- node: ")) << "reported through the node, with its name";
    }
    Multi->Fact.Tag = TAG_Gamestate_Inventory_LootingDisabled;
    UFactsDB* Facts = Quests()->GetFactsDB();
    // Pairs of fact value and expected output index. Fact 2 is the second entry of Values and
    // gives 1, -3 is the third and gives 2, while 3 and 0 are not listed and go to Default at
    // index 3.
    for (const auto& [Value, Output] : std::vector<std::pair<int32, int32>>{{3, 3}, {2, 1}, {-3, 2}, {0, 3}})
    {
        Facts->FactSetInt(Multi->Fact.Tag, Value);
        EXPECT_THAT(Run(*Multi, "In"), ElementsAre(Output)) << Value;
    }

    // Made without an outer, unlike the nodes from MakeNode, so the test marks it as garbage
    // itself when done.
    auto* Hunger = NewObject<UUQuestNodeVampireHungerLevelBranch>();
    EXPECT_THAT(Run(*Hunger, "In"), ElementsAre(0)) << "no hunger service: Low";
    Hunger->MarkAsGarbage();
}

TEST_F(QuestFlowControlNodeTest, APauseEndsOnItsConditionOnStopOrWhenTheObservedCharacterDies)
{
    auto* Pause = MakeNode<UQuestNodePause>(8);
    EXPECT_THAT(Run(*Pause, "In"), ElementsAre(-1)) << "no condition: waits until stopped";
    EXPECT_THAT(Run(*Pause, "Stop"), ElementsAre(1));
    auto* Condition = NewObject<UFixedQuestCondition>(Pause);
    Condition->ConditionId = 0;
    Pause->Condition = Condition;
    EXPECT_THAT(Run(*Pause, "In"), ElementsAre(-1));
    // A wake-up is only a prompt to look again: the condition is still false, so the node keeps
    // waiting.
    EXPECT_THAT(Wake(*Pause, -1), ElementsAre(-1));
    Condition->bValue = true;
    EXPECT_THAT(Wake(*Pause, -1), ElementsAre(0));
    // The condition already holds on entry, so the node goes on at once without a wake-up.
    EXPECT_THAT(Run(*Pause, "In"), ElementsAre(0));
    // Set back to false so that the condition cannot end the pause; output 1 below then comes from
    // the wake code for the character's death, the same output that Stop uses.
    Condition->bValue = false;
    EXPECT_THAT(Wake(*Pause, UQuestNodePause::WakeObservedCharacterDied), ElementsAre(1));

    // A final condition that became true in the wrong phase is forced back and the node keeps waiting.
    Pause->DayPhaseCondition = Clock()->IsNight() ? EDayPhaseCondition::OnlyDay : EDayPhaseCondition::OnlyNight;
    Condition->bFinal = true;
    Condition->bValue = true;
    EXPECT_THAT(Run(*Pause, "In"), ElementsAre(-1));
    EXPECT_THAT(Wake(*Pause, -1), ElementsAre(-1));
    // Checked after both the activation and the wake-up, so it shows that the value was forced
    // back but not in which of the two.
    EXPECT_FALSE(Condition->bValue);
    Pause->Deactivate(Context, ENodeGraphState::EQSS_CleanDeactivated);
}

TEST_F(QuestFlowControlNodeTest, ABlueprintNodeRunsItsScriptOnceAndGoesOnWhenItFinishes)
{
    auto* Node = MakeNode<UQuestNodeBlueprint>(9);
    EXPECT_THAT(Run(*Node, "In"), ElementsAre(0)) << "no class: Out at once";

    // Starts a fresh controller for the class and ticks once, so that the load can complete and
    // the script can run before the test looks at the controller's Object.
    const auto RunScript = [&](const UClass* ScriptClass) {
        Node->Class = TSoftClassPtr<UQuestBlueprintBase>(ScriptClass);
        auto* Controller = NewObject<UQuestNodeBlueprint_Controller>(World());
        Controller->Node = Node;
        Controller->Owner = Node;
        Controller->Start(Context);
        EXPECT_EQ(Controller->Object, nullptr) << "the class loads on a later frame";
        Loop.Tick();
        return Controller;
    };
    auto* Controller = RunScript(UCountingQuestScript::StaticClass());
    auto* Script = Cast<UCountingQuestScript>(Controller->Object);
    ASSERT_NE(Script, nullptr);
    EXPECT_EQ(Script->Executions, 1);
    EXPECT_EQ(Script->TargetActor, nullptr) << "ActorRef resolves to none";
    EXPECT_EQ(Script->GetWorld(), World());
    EXPECT_TRUE(Quests()->WakeUps.empty());
    // Finish is called twice on purpose: the single -1 below shows that the second call wakes
    // nothing.
    Script->Finish();
    Script->Finish();
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1));
    EXPECT_EQ(Controller->Object, nullptr);
    EXPECT_THAT(Wake(*Node, -1), ElementsAre(0));

    // A class that is no quest script ends the node through the failure report and "Out".
    Quests()->WakeUps.clear();
    FLogCapture Log;
    // AActor is not derived from UQuestBlueprintBase. The soft class pointer takes it all the
    // same, so the mismatch comes to light once the class has loaded.
    Controller = RunScript(AActor::StaticClass());
    EXPECT_EQ(Controller->Object, nullptr);
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1));
    EXPECT_TRUE(Log.Contains("QuestNodePath: :9 | Class ")) << "the node's path text";
}

TEST_F(QuestFlowControlNodeTest, AnAutosaveAsksWithItsReadablePathAndGoesOnAfterATick)
{
    // The GUID needs more than 32 bits, so a path that cut it short would show. In decimal
    // 0x123456789A is 78187493530, the number expected in the recorded request.
    auto* Autosave = MakeNode<UQuestNodeAutosave>(0x123456789ALL);
    Autosave->Source = "DemoNight";
    // Built by hand for input index 0 instead of through Run, and used again for the second node
    // below, where the recorded calls are checked and not the result.
    FQuestNodeActivation Activation(Autosave, 0);
    Autosave->Activate(Context, nullptr, Activation);
    EXPECT_THAT(ResultOf(Activation), ElementsAre(-1));
    EXPECT_THAT(DoubleCalls(), testing::Contains("Quest.Autosave DemoNight 78187493530 []"));
    EXPECT_THAT(Wake(*Autosave, -1), ElementsAre(0));

    auto* Old = MakeNode<UQuestNodeAutosave>(2);
    Old->bIsFinal = true;
    Old->bIsDebug = true;
    // PostLoad turns the two old flags into Type and clears them. With both set, Final wins over
    // Debug.
    Old->PostLoad();
    EXPECT_EQ(Old->Type, EQuestAutosaveType::Final);
    EXPECT_FALSE(Old->bIsFinal || Old->bIsDebug);
    // With the debug flag alone, the next PostLoad replaces the Final left from before by Debug.
    Old->bIsDebug = true;
    Old->PostLoad();
    EXPECT_EQ(Old->Type, EQuestAutosaveType::Debug);
    // Drops the request made by the first node, so that an empty list proves the debug node asked
    // for nothing.
    DoubleCalls().clear();
    Old->Activate(Context, nullptr, Activation);
    EXPECT_TRUE(DoubleCalls().empty()) << "a debug autosave schedules nothing";
}

TEST_F(QuestFlowControlNodeTest, ASaveBlockingNodeStaysActiveFromStartToStop)
{
    auto* Block = MakeNode<UQuestNodeBlockSaving>(10);
    EXPECT_TRUE(Block->LocksSaving());
    EXPECT_THAT(Run(*Block, "Start"), ElementsAre(0, -1));
    EXPECT_THAT(Run(*Block, "Stop"), ElementsAre(1));
    // A plain wake-up fires nothing and does not end the node; of the calls tried here, Stop is
    // the one whose result carries no -1.
    EXPECT_THAT(Wake(*Block, -1), ElementsAre(-1));
}

TEST_F(QuestFlowControlNodeTest, AnImmediateTutorialFiresOutOnceAndAnotherWaitsForTheBlockAndThePlayer)
{
    auto* Tutorials = GameInstance()->GetSubsystem<UTutorialSubsystem>();
    ASSERT_NE(Tutorials, nullptr);
    auto* Node = MakeNode<UQuestNodeShowTutorial>(11);
    auto* Schema = NewObject<UTestTutorialSchema>(Node);
    Schema->bImmediate = true;
    Node->TutorialSchema = Schema;
    // There is no -1 in the result: an immediate tutorial leaves nothing to wait for.
    EXPECT_THAT(Run(*Node, "In"), ElementsAre(0));
    EXPECT_EQ(Schema->Shown, 1);
    EXPECT_THAT(Run(*Node, "In", EQuestActivationMode::Restore), ElementsAre(-1)) << "nothing while restoring";

    Schema->bImmediate = false;
    // Output 0 fires at once, but the node stays active for the player's confirmation and closing.
    EXPECT_THAT(Run(*Node, "In"), ElementsAre(0, -1));
    auto* Controller = NewObject<UQuestNodeShowTutorial_Controller>(World());
    Controller->Node = Node;
    Controller->Owner = Node;
    Controller->Start(Context);
    // The count was 1 after the immediate run. The restoring run, the normal run and this Start
    // together add just one showing.
    EXPECT_EQ(Schema->Shown, 2) << "the test map blocks nothing";
    // Events carry a request id, which is the node's GUID: 12 belongs to nobody here, 11 is this
    // node.
    Tutorials->NotifyTutorialConfirmed(12);
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "another request's events are ignored";
    Tutorials->NotifyTutorialConfirmed(11);
    Tutorials->NotifyTutorialClosed(11);
    // Confirming wakes the node with -2 and closing with -1, in the order in which they happened.
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-2, -1));
    // Confirmation fires output 1 and the node goes on waiting; closing fires output 2 and ends
    // it.
    EXPECT_THAT(Wake(*Node, -2), ElementsAre(1, -1));
    EXPECT_THAT(Wake(*Node, -1), ElementsAre(2));
    Controller->Stop(Context);
    // The same event woke the node before Stop, so an unchanged count of 2 shows that the
    // controller no longer listens.
    Tutorials->NotifyTutorialClosed(11);
    EXPECT_EQ(Quests()->WakeUps.size(), 2u) << "stopped: unbound";
}
