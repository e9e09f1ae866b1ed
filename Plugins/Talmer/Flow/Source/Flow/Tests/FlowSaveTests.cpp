// The node-graph save game: what is written, and how root flows, sub-flows and components come back.
#include "Core/Log.h"
#include "FlowSaveGame.h"
#include "FlowTestFixture.h"
#include "Nodes/FlowNode_Counter.h"
#include "Nodes/FlowNode_CustomInput.h"
#include "Nodes/FlowNode_ExecutionMultiGate.h"
#include "Nodes/FlowNode_ExecutionSequence.h"
#include "Nodes/FlowNode_LogicalAND.h"
#include "Nodes/FlowNode_LogicalOR.h"
#include "Nodes/FlowNode_Start.h"
#include "Nodes/FlowNode_SubGraph.h"
#include "Nodes/FlowNode_Timer.h"
#include "Object/SavedProperties.h"
#include "SaveGame/SaveGameStatics.h"
#include "SaveSystemDouble.h"

// Round-trips running flows through a save game and checks both what gets recorded and what comes
// back. Most tests spawn an actor, save through the slot, remove the actor, hand the loaded save
// to the subsystem and spawn the actor again; the restore depends on that order, because the
// spawned component looks up its record as it starts. The last tests skip the actor: one feeds
// damaged bytes to the external fuzz entry point, the other builds node records by hand and
// restores them through LoadRootFlow. The subsystem's loaded save and the FlowTestEvents list are
// the state these steps share.
extern "C" void QSFuzzFlowSaveGame(const std::vector<uint8>& Bytes);

namespace
{
// Root (world-bound): Start -> Pass (passes on) -> Sub(child) ; custom input "Extra" -> Aside (waits).
// Child: Start -> W (waits).
class FlowSaveTest : public FlowWorldTest
{
protected:
    // The two graphs are members and so exist before this runs; it only fills them with nodes and
    // connections. W and Aside take the default action and stay active, which gives the save
    // something to record, while Pass finishes at once and leaves no record.
    void SetUp() override
    {
        FlowWorldTest::SetUp();
        Child.Add<UFlowNode_Start>("Start");
        Child.Add("W");
        Child.Connect("Start", "Out", "W");
        Root.Add<UFlowNode_Start>("Start");
        Root.Add("Pass", EFlowTestAction::PassOn);
        Root.Add<UFlowNode_SubGraph>("Sub")->Asset = Child.Asset;
        Root.Add<UFlowNode_CustomInput>("ExtraIn")->EventName = "Extra";
        Root.Add("Aside");
        Root.Connect("Start", "Out", "Pass");
        Root.Connect("Pass", "Out", "Sub", "Start");
        Root.Connect("ExtraIn", "Out", "Aside");
    }
    // Saves the world into a save game that went through the slot and back.
    UFlowSaveGame* SaveThroughTheSlot(UFlowSaveGame* SaveGame = nullptr)
    {
        // The save is written under its own SaveSlotName but read back from DefaultSlotName, so a
        // save game passed in must use the default slot for the returned object to match it.
        SaveGame = SaveGame ? SaveGame : NewObject<UFlowSaveGame>();
        Subsystem->OnGameSaved(SaveGame);
        EXPECT_TRUE(FSaveGameStatics::SaveGameToSlot(SaveGame, SaveGame->SaveSlotName, UFlowSaveGame::UserIndex));
        return Cast<UFlowSaveGame>(FSaveGameStatics::LoadGameFromSlot(UFlowSaveGame::DefaultSlotName, UFlowSaveGame::UserIndex));
    }
    // Ends the actor's play and lets the frame free its name.
    void Remove(AActor* Actor)
    {
        // The events are cleared last, so whatever the destruction and the tick log is dropped and
        // a later comparison sees just what the respawn does.
        Actor->Destroy();
        Loop.Tick();
        FlowTestEvents().clear();
    }
    // The cast is unchecked and relies on SetUp having added "Sub" as a sub-graph node. The result
    // is the copy inside the given instance, not the template's node.
    UFlowNode_SubGraph* SubOf(const UFlowAsset* Instance) const { return static_cast<UFlowNode_SubGraph*>(Root.In(Instance, "Sub")); }

    // Instance names are built from these names and a number, as in FA_SavedChild_0, and the tests
    // compare them literally.
    FFlowTestGraph Child{"FA_SavedChild"};
    FFlowTestGraph Root{"FA_SavedRoot"};
};

// Keeps the order of the records, so comparing the result checks their number and order as well as
// their identity.
std::vector<FGuid> FlowRecordGuids(const FFlowAssetSaveData& Record)
{
    std::vector<FGuid> Guids;
    for (const FFlowNodeSaveData& Node : Record.NodeRecords)
    {
        Guids.push_back(Node.NodeGuid);
    }
    return Guids;
}
} // namespace

TEST_F(FlowSaveTest, SavingReplacesThisWorldsRecordsAndKeepsOtherWorldsAndUnboundOnes)
{
    SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    auto* SaveGame = NewObject<UFlowSaveGame>();
    // World names match without regard to case: FLOWTEST counts as this world, FlowTest, so its
    // stale record must go. The record with an empty world name belongs to no world and must stay.
    SaveGame->FlowInstances = {{"OtherWorld", "Far_0", {}, {}}, {"", "Unbound_0", {}, {}}, {"FLOWTEST", "Stale_0", {}, {}}};
    SaveGame->FlowComponents = {{"OtherWorld", "Far", {}}, {"flowtest", "Stale", {}}};
    Subsystem->OnGameSaved(SaveGame);
    // Saving twice into the same object shows that the second save replaces the first one's
    // records; if it only appended, each FlowTest entry would be listed twice.
    Subsystem->OnGameSaved(SaveGame);
    std::vector<FString> Instances;
    for (const FFlowAssetSaveData& Record : SaveGame->FlowInstances)
    {
        Instances.push_back(Record.WorldName + "/" + Record.InstanceName);
    }
    // Kept records stay in front in their old order and the new ones follow, the child ahead of
    // its parent.
    EXPECT_EQ(Instances, (std::vector<FString>{"OtherWorld/Far_0", "/Unbound_0", "FlowTest/FA_SavedChild_0", "FlowTest/FA_SavedRoot_0"}));
    std::vector<FString> Components;
    for (const FFlowComponentSaveData& Record : SaveGame->FlowComponents)
    {
        Components.push_back(Record.WorldName + "/" + Record.ActorInstanceName);
    }
    EXPECT_EQ(Components, (std::vector<FString>{"OtherWorld/Far", "FlowTest/Keeper"}));
}

TEST_F(FlowSaveTest, OnlyActiveNodesReachedFromStartNodesAreSavedAndTheSubFlowBeforeItsParent)
{
    AFlowTestActor* Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    UFlowAsset* Instance = Actor->Flow->GetRootFlowInstance();
    // Activates Aside by way of the custom input, so the instance holds an active node that cannot
    // be reached from Start.
    Instance->TriggerCustomInput("Extra");
    // Built-in nodes are listed by class name and test nodes by label, hence the mixed spelling.
    // Start, Pass and ExtraIn have already finished.
    ASSERT_EQ(FlowLabels(Instance->GetActiveNodes()), (std::vector<FString>{"FlowNode_SubGraph", "Aside"}));
    UFlowSaveGame* SaveGame = SaveThroughTheSlot();
    ASSERT_NE(SaveGame, nullptr);
    ASSERT_EQ(SaveGame->FlowInstances.size(), 2u);
    EXPECT_EQ(SaveGame->FlowInstances[0].InstanceName, "FA_SavedChild_0");
    EXPECT_EQ(FlowRecordGuids(SaveGame->FlowInstances[0]), std::vector<FGuid>{Child.ByLabel.at("W")->NodeGuid});
    EXPECT_EQ(SaveGame->FlowInstances[1].InstanceName, "FA_SavedRoot_0");
    EXPECT_EQ(FlowRecordGuids(SaveGame->FlowInstances[1]), std::vector<FGuid>{Root.ByLabel.at("Sub")->NodeGuid}) << "Aside is reached from a custom input only";

    ASSERT_EQ(SaveGame->FlowComponents.size(), 1u);
    auto* Restored = NewObject<UFlowComponent>();
    // The data is read into a new component, so the instance name checked next can only come from
    // the record.
    ASSERT_TRUE(FSavedProperties::Read(*Restored, SaveGame->FlowComponents[0].ComponentData));
    EXPECT_EQ(Restored->SavedAssetInstanceName, "FA_SavedRoot_0") << "the component's record names its saved root flow";
}

TEST_F(FlowSaveTest, AComponentRestoresItsRootFlowAndSubFlowWithoutStartingThem)
{
    AFlowTestActor* Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    // Set on the running copy of W, not on the template, so a newly made instance would not carry
    // the 7. Taking the first entry of ActiveSubGraphs works because the root has one sub-graph
    // and Pass has already started it during the spawn.
    static_cast<UFlowTestNode*>(Child.In(Actor->Flow->GetRootFlowInstance()->ActiveSubGraphs.begin()->second.Get(), "W"))->Counter = 7;
    UFlowSaveGame* SaveGame = SaveThroughTheSlot();
    Remove(Actor);

    // Must come before the respawn. The actor also has to be named Keeper again, since component
    // records are found by world name and actor name.
    Subsystem->OnGameLoaded(SaveGame);
    Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    UFlowAsset* Instance = Actor->Flow->GetRootFlowInstance();
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(FlowTestEvents(), std::vector<FString>{"W:Load"}) << "nothing started: Pass did not run again";
    // The saved name is used up by the restore; the sub-graph node's own saved name is cleared in
    // the same way.
    EXPECT_TRUE(Actor->Flow->SavedAssetInstanceName.empty());
    // The map is keyed by the instance's node, so at() also checks that the restored sub-flow was
    // registered under the restored parent's copy and not under the template's node.
    UFlowAsset* SubFlow = Subsystem->GetInstancedSubFlows().at(SubOf(Instance));
    EXPECT_EQ(SubFlow->GetName(), "FA_SavedChild_0") << "under its saved name";
    EXPECT_EQ(SubFlow->NodeOwningThisAssetInstance.Get(), SubOf(Instance));
    EXPECT_EQ(FlowLabels(SubFlow->GetActiveNodes()), std::vector<FString>{"W"});
    EXPECT_EQ(static_cast<UFlowTestNode*>(Child.In(SubFlow, "W"))->Counter, 7) << "a kind's saved value";
    // Pass had finished by the time of the save and so has no record; its new copy keeps the
    // initial state.
    EXPECT_EQ(Root.In(Instance, "Pass")->ActivationState, EFlowNodeState::NeverActivated);
    EXPECT_TRUE(SubOf(Instance)->SavedAssetInstanceName.empty());
}

TEST_F(FlowSaveTest, NodeRecordsLoadLastToFirstAndADisabledNodeFinishesOnLoad)
{
    FFlowTestGraph Pair("FA_Pair");
    Pair.Add<UFlowNode_Start>("Start");
    // Fires its output but stays active, so A and B are both active when the save is made.
    Pair.Add("A", EFlowTestAction::OutWithoutFinish);
    Pair.Add("B");
    Pair.Connect("Start", "Out", "A");
    Pair.Connect("A", "Out", "B");
    AFlowTestActor* Actor = SpawnFlowActor("Pair", {"C"}, Pair.Asset);
    UFlowSaveGame* SaveGame = SaveThroughTheSlot();
    Remove(Actor);
    Subsystem->OnGameLoaded(SaveGame);

    Actor = SpawnFlowActor("Pair", {"C"}, Pair.Asset);
    // A became active before B in the first run, and restoring the records from last to first
    // reverses that.
    EXPECT_EQ(FlowLabels(Actor->Flow->GetRootFlowInstance()->GetActiveNodes()), (std::vector<FString>{"B", "A"}));
    Remove(Actor);

    // Changes the template after the save was made. The next instance is copied from it and takes
    // the disabled mode, while the same loaded save is used a second time.
    Pair.ByLabel.at("B")->SignalMode = EFlowSignalMode::Disabled;
    FLogCapture Log;
    Actor = SpawnFlowActor("Pair", {"C"}, Pair.Asset);
    UFlowAsset* Instance = Actor->Flow->GetRootFlowInstance();
    EXPECT_EQ(FlowLabels(Instance->GetActiveNodes()), std::vector<FString>{"A"});
    // The record says Active, yet the disabled signal mode completes the node instead of resuming
    // it.
    EXPECT_EQ(Pair.In(Instance, "B")->ActivationState, EFlowNodeState::Completed);
    EXPECT_TRUE(Log.Contains("Signal disabled while loading Flow Node from SaveGame"));
}

TEST_F(FlowSaveTest, ARenamedActorFindsNoRecordAndStartsFresh)
{
    AFlowTestActor* Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    UFlowSaveGame* SaveGame = SaveThroughTheSlot();
    Remove(Actor);
    Subsystem->OnGameLoaded(SaveGame);
    SpawnFlowActor("KeeperRenamed", {"C"}, Root.Asset);
    // This is the trace of a fresh start, which a successful restore must not produce. Pass cleans
    // up before W activates, so it finishes before its output reaches the sub-graph.
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"Pass:Activate", "Pass:Execute:In", "Pass:Cleanup", "W:Activate", "W:Execute:In"}));
}

TEST_F(FlowSaveTest, ARestoredTemplateAlreadyRunningElsewhereIsNotRestoredAgain)
{
    AFlowTestActor* Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    UFlowSaveGame* SaveGame = SaveThroughTheSlot();
    Remove(Actor);
    Subsystem->OnGameLoaded(SaveGame);
    // Occupies the template with a running instance before the component tries to restore. The
    // component then ends up with no flow at all and does not fall back to a fresh start.
    Subsystem->StartRootFlow(World(), Root.Asset);
    Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    EXPECT_EQ(Actor->Flow->GetRootFlowInstance(), nullptr) << "restored roots refuse multiple instances";
}

TEST_F(FlowSaveTest, TheSlotIsReadWhenAWorldStartsWhileAGameLoads)
{
    auto* Written = NewObject<UFlowSaveGame>();
    Written->FlowComponents = {{"FlowTest", "Keeper", {}}};
    // The slot name and the user index have to be the ones the subsystem reads from, or the second
    // map load below would find nothing.
    ASSERT_TRUE(FSaveGameStatics::SaveGameToSlot(Written, "FlowSave", 0));
    FString Error;
    ASSERT_TRUE(Loop.LoadMap("", Error)) << Error;
    EXPECT_EQ(Subsystem->GetLoadedSaveGame(), nullptr) << "a new game reads nothing";

    // The flag is looked at when a world starts, so the map has to be loaded again after setting
    // it.
    Saves->bLoadingGame = true;
    ASSERT_TRUE(Loop.LoadMap("", Error)) << Error;
    ASSERT_NE(Subsystem->GetLoadedSaveGame(), nullptr);
    EXPECT_EQ(Subsystem->GetLoadedSaveGame()->FlowComponents.size(), 1u);
}

TEST_F(FlowSaveTest, DamagedSavesAreRefusedOrRestoredWithoutHarm)
{
    auto* SaveGame = NewObject<UFlowSaveGame>();
    std::vector<uint8> Active;
    auto* Node = NewObject<UFlowTestNode>();
    Node->ActivationState = EFlowNodeState::Active;
    Node->Counter = 3;
    FSavedProperties::Write(*Node, Active);
    std::vector<uint8> SubGraph;
    auto* SubNode = NewObject<UFlowNode_SubGraph>();
    SubNode->ActivationState = EFlowNodeState::Active;
    // The sub-graph names the very instance whose record contains it. A restore that followed
    // saved names without a check would descend into the same record forever.
    SubNode->SavedAssetInstanceName = "FA_FuzzFlow_0";
    FSavedProperties::Write(*SubNode, SubGraph);
    // The bytes of one test node also serve as the data of the asset and, below, of the component,
    // so those readers meet properties written for another class.
    SaveGame->FlowInstances = {{"", "FA_FuzzFlow_0", Active, {{FGuid(0, 0, 0, 2), SubGraph}, {FGuid(0, 0, 0, 3), Active}, {FGuid(0, 0, 0, 9), Active}}}};
    SaveGame->FlowComponents = {{"FlowTest", "Keeper", Active}};
    std::vector<uint8> Bytes;
    ASSERT_TRUE(FSaveGameStatics::SaveGameToMemory(SaveGame, Bytes));
    QSFuzzFlowSaveGame(Bytes);
    // Starts with the empty input and goes on with prefixes of 11, 22, 33 bytes and so on. The
    // entry point returns nothing, so surviving the call is the whole check.
    for (size_t Length = 0; Length < Bytes.size(); Length += 11)
    {
        // Each prefix gets a vector of its own, so reading past the cut leaves the vector's
        // contents instead of finding the rest of the save.
        QSFuzzFlowSaveGame(std::vector<uint8>(Bytes.begin(), Bytes.begin() + Length));
    }
    for (const char Digit : {'0', '9', '-'})
    {
        std::vector<uint8> Damaged = Bytes;
        for (size_t At = 0; At < Damaged.size(); At += 5)
        {
            // Replaces bytes at every fifth position that hold a character from 1 to 8 and leaves
            // the length alone. This turns a 3 into 0, 9 or a minus sign, so numbers in the text
            // become wrong while most of the structure survives.
            if (Damaged[At] >= '1' && Damaged[At] <= '8')
            {
                Damaged[At] = uint8(Digit);
            }
        }
        QSFuzzFlowSaveGame(Damaged);
    }
    FLogCapture Log;
    // One byte short is enough for a refusal. Active was filled by the write above, so end() - 1
    // is valid.
    EXPECT_FALSE(FSavedProperties::Read(*Node, std::vector<uint8>(Active.begin(), Active.end() - 1)));
    EXPECT_TRUE(Log.Contains("cut short"));
    EXPECT_EQ(Node->Counter, 3) << "a refused record changes nothing";
}

namespace
{
// The saved-property layout written by hand: a 32-bit little-endian length and the name, then the same for the text.
std::vector<uint8> FlowSavedText(const std::vector<std::pair<const char*, const char*>>& Values)
{
    std::vector<uint8> Bytes;
    for (const auto& [Name, Text] : Values)
    {
        for (const std::string_view Chunk : {std::string_view(Name), std::string_view(Text)})
        {
            for (int32 Shift = 0; Shift < 32; Shift += 8)
            {
                // Narrowing keeps the lowest byte after each shift, which puts the least
                // significant byte first whatever the machine's own byte order.
                Bytes.push_back(uint8(Chunk.size() >> Shift));
            }
            Bytes.insert(Bytes.end(), Chunk.begin(), Chunk.end());
        }
    }
    return Bytes;
}

struct FDamagedFlowRecordCase
{
    const char* What;
    const char* Label; // the node whose record is damaged; guid 0x99 when null
    // Property names with their text; properties that are not listed are absent from the record.
    std::vector<std::pair<const char*, const char*>> Values;
    // Looked for as a part of the logged line, so it may leave out the record's path in front or
    // the end of the message.
    const char* Reason;
};
} // namespace

// A record of a graph that has a node of each kind with saved values, each damaged in one field: the restore is
// refused with one error naming the slot, the instance, the field and the value, and nothing of the record runs.
TEST_F(FlowSaveTest, ANodeRecordThatNamesNothingOrHoldsAValueOutOfRangeIsRefusedNamingTheField)
{
    FFlowTestGraph Kinds("FA_SavedKinds");
    // Without a world binding the instance's record carries an empty world name, as the records
    // built below do.
    Kinds.Asset->bWorldBound = false;
    Kinds.Add<UFlowNode_Start>("Start");
    // The limits set on these nodes are the ones the errors quote: a Goal of 3 allows sums up to
    // 2, two output pins allow the indices 0 and 1, and the timer's 5 and 1 seconds cap its
    // remaining times.
    Kinds.Add<UFlowNode_Counter>("Count")->Goal = 3;
    Kinds.Add<UFlowNode_ExecutionMultiGate>("Gate")->OutputPins = {FFlowPin("0"), FFlowPin("1")};
    auto* Timer = Kinds.Add<UFlowNode_Timer>("Wait");
    Timer->CompletionTime = 5.0f;
    Timer->StepTime = 1.0f;
    Kinds.Add<UFlowNode_LogicalAND>("Join")->InputPins = {FFlowPin("0"), FFlowPin("1")};
    Kinds.Add<UFlowNode_ExecutionSequence>("Seq");
    Kinds.Add<UFlowNode_LogicalOR>("Any")->ExecutionLimit = 2;
    // Only Count is reachable from Start. The other nodes' records are checked all the same.
    Kinds.Connect("Start", "Out", "Count", "Increment");
    const FString Guid99 = FGuid(0, 0, 0, 0x99).ToString();
    // Several values sit just past a limit: 3 for a sum that may reach 2, output 2 of two outputs,
    // a count of 3 for a limit of 2. The sum's lower bound is one above the smallest 32-bit
    // integer, so that one more decrement still fits. Entries are counted from 0, so in (1,7) it
    // is entry 1 that is 7.
    const std::vector<FDamagedFlowRecordCase> Cases = {
        {"a node of no node", nullptr, {{"ActivationState", "Active"}}, "NodeRecords[0].NodeGuid: 00000000000000000000000000000099 names no node of the graph"},
        {"a state of no state", "Count", {{"ActivationState", "Sideways"}}, ".ActivationState: not a value of"},
        {"a sum at the goal", "Count", {{"CurrentSum", "3"}}, ".CurrentSum: 3 is outside -2147483647 to 2"},
        {"a sum a decrement overflows", "Count", {{"CurrentSum", "-2147483648"}}, ".CurrentSum: -2147483648 is outside"},
        {"a sum of no number", "Count", {{"CurrentSum", "x"}}, ".CurrentSum: not a"},
        {"a gate output past its outputs", "Gate", {{"NextOutput", "2"}}, ".NextOutput: 2 is none of the node's 2 outputs"},
        {"a gate output below 0", "Gate", {{"NextOutput", "-1"}}, ".NextOutput: -1 is none of"},
        {"more completed outputs than outputs", "Gate", {{"Completed", "(1,0,0)"}}, ".Completed: 3 entries for the node's 2 outputs"},
        {"a completed flag of 7", "Gate", {{"Completed", "(1,7)"}}, ".Completed: entry 1 is 7, neither 0 nor 1"},
        {"a negative remaining time", "Wait", {{"RemainingCompletionTime", "-1"}}, ".RemainingCompletionTime: -1 is outside 0 to 5"},
        {"a remaining step beyond the step", "Wait", {{"RemainingStepTime", "1e30"}}, ".RemainingStepTime: 1e+30 is outside 0 to 1"},
        {"a sum of steps of no finite time", "Wait", {{"SumOfSteps", "nan"}}, ".SumOfSteps: "},
        {"an input of no input", "Join", {{"ExecutedInputNames", "(0,9)"}}, ".ExecutedInputNames: 9 is no input of the node"},
        {"a connection to no node", "Seq", {{"ExecutedConnections", "(00000000000000000000000000000099)"}}, ".ExecutedConnections: 00000000000000000000000000000099 names no node of the graph"},
        {"a count past the limit", "Any", {{"ExecutionCount", "3"}}, ".ExecutionCount: 3 is outside 0 to 2"},
    };
    for (const FDamagedFlowRecordCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const FGuid Node = Case.Label ? Kinds.ByLabel.at(Case.Label)->NodeGuid : FGuid(0, 0, 0, 0x99);
        auto* SaveGame = NewObject<UFlowSaveGame>();
        SaveGame->FlowInstances = {{"", "FA_SavedKinds_0", {}, {{Node, FlowSavedText(Case.Values)}}}};
        // Copied before the load, so the comparison at the end can show a refused restore that
        // altered the save.
        const std::vector<uint8> Before = SaveGame->FlowInstances[0].NodeRecords[0].NodeData;
        Subsystem->OnGameLoaded(SaveGame);
        FLogCapture Log;
        // Restores by instance name without an actor or component; the save must already have been
        // handed to the subsystem.
        Subsystem->LoadRootFlow(World(), Kinds.Asset, "FA_SavedKinds_0");
        EXPECT_TRUE(Subsystem->GetRootInstancesByOwner(World()).empty()) << "nothing of the record is restored";
        // Exactly one refusal is expected per damaged record, so an error that was repeated for
        // the same record would fail here too.
        EXPECT_EQ(Log.Count("Flow: slot FlowSave: saved instance FA_SavedKinds_0 of " + Kinds.Asset->GetPathName() + " refused: "), 1);
        EXPECT_TRUE(Log.Contains(Case.Reason));
        EXPECT_EQ(SaveGame->FlowInstances[0].NodeRecords[0].NodeData, Before) << "the save is left as it was";
    }

    // The same fields within their ranges restore, a node saved twice does not.
    auto* SaveGame = NewObject<UFlowSaveGame>();
    const FGuid Count = Kinds.ByLabel.at("Count")->NodeGuid;
    const FGuid Gate = Kinds.ByLabel.at("Gate")->NodeGuid;
    // A negative sum is valid, and NextOutput 1 is the last of the gate's two outputs. The gate's
    // record holds no ActivationState, so only the counter is active afterwards.
    SaveGame->FlowInstances = {{"", "FA_SavedKinds_0", {}, {{Count, FlowSavedText({{"ActivationState", "Active"}, {"CurrentSum", "-4"}})},
                                                            {Gate, FlowSavedText({{"NextOutput", "1"}, {"Completed", "(1,0)"}})}}}};
    Subsystem->OnGameLoaded(SaveGame);
    Subsystem->LoadRootFlow(World(), Kinds.Asset, "FA_SavedKinds_0");
    const std::vector<UFlowAsset*> Restored = Subsystem->GetRootInstancesByOwner(World());
    ASSERT_EQ(Restored.size(), 1u);
    EXPECT_EQ(static_cast<UFlowNode_Counter*>(Kinds.In(Restored[0], "Count"))->CurrentSum, -4);
    EXPECT_EQ(FlowLabels(Restored[0]->GetActiveNodes()), std::vector<FString>{"FlowNode_Counter"});
    // Ends the restored flow first; a template that still has a running instance is not restored
    // again, and the duplicate would never be looked at.
    Subsystem->AbortActiveFlows();

    // Edits the save the subsystem already holds, so no second OnGameLoaded is needed. The gate's
    // data now sits under the counter's guid, and the repeated guid is what gets reported.
    SaveGame->FlowInstances[0].NodeRecords[1].NodeGuid = Count;
    FLogCapture Log;
    Subsystem->LoadRootFlow(World(), Kinds.Asset, "FA_SavedKinds_0");
    EXPECT_TRUE(Log.Contains("NodeRecords[1].NodeGuid: " + Count.ToString() + " is saved twice"));
}
