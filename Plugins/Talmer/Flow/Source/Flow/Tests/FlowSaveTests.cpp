// The node-graph save game: what is written, and how root flows, sub-flows and components come back.
#include "Core/Log.h"
#include "FlowSaveGame.h"
#include "FlowTestFixture.h"
#include "Nodes/FlowNode_CustomInput.h"
#include "Nodes/FlowNode_Start.h"
#include "Nodes/FlowNode_SubGraph.h"
#include "Object/SavedProperties.h"
#include "SaveGame/SaveGameStatics.h"
#include "SaveSystemDouble.h"

extern "C" void QSFuzzFlowSaveGame(const std::vector<uint8>& Bytes);

namespace
{
// Root (world-bound): Start -> Pass (passes on) -> Sub(child) ; custom input "Extra" -> Aside (waits).
// Child: Start -> W (waits).
class FlowSaveTest : public FlowWorldTest
{
protected:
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
        SaveGame = SaveGame ? SaveGame : NewObject<UFlowSaveGame>();
        Subsystem->OnGameSaved(SaveGame);
        EXPECT_TRUE(FSaveGameStatics::SaveGameToSlot(SaveGame, SaveGame->SaveSlotName, UFlowSaveGame::UserIndex));
        return Cast<UFlowSaveGame>(FSaveGameStatics::LoadGameFromSlot(UFlowSaveGame::DefaultSlotName, UFlowSaveGame::UserIndex));
    }
    // Ends the actor's play and lets the frame free its name.
    void Remove(AActor* Actor)
    {
        Actor->Destroy();
        Loop.Tick();
        FlowTestEvents().clear();
    }
    UFlowNode_SubGraph* SubOf(const UFlowAsset* Instance) const { return static_cast<UFlowNode_SubGraph*>(Root.In(Instance, "Sub")); }

    FFlowTestGraph Child{"FA_SavedChild"};
    FFlowTestGraph Root{"FA_SavedRoot"};
};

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
    SaveGame->FlowInstances = {{"OtherWorld", "Far_0", {}, {}}, {"", "Unbound_0", {}, {}}, {"FLOWTEST", "Stale_0", {}, {}}};
    SaveGame->FlowComponents = {{"OtherWorld", "Far", {}}, {"flowtest", "Stale", {}}};
    Subsystem->OnGameSaved(SaveGame);
    Subsystem->OnGameSaved(SaveGame);
    std::vector<FString> Instances;
    for (const FFlowAssetSaveData& Record : SaveGame->FlowInstances)
    {
        Instances.push_back(Record.WorldName + "/" + Record.InstanceName);
    }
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
    Instance->TriggerCustomInput("Extra");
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
    ASSERT_TRUE(FSavedProperties::Read(*Restored, SaveGame->FlowComponents[0].ComponentData));
    EXPECT_EQ(Restored->SavedAssetInstanceName, "FA_SavedRoot_0") << "the component's record names its saved root flow";
}

TEST_F(FlowSaveTest, AComponentRestoresItsRootFlowAndSubFlowWithoutStartingThem)
{
    AFlowTestActor* Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    static_cast<UFlowTestNode*>(Child.In(Actor->Flow->GetRootFlowInstance()->ActiveSubGraphs.begin()->second.Get(), "W"))->Counter = 7;
    UFlowSaveGame* SaveGame = SaveThroughTheSlot();
    Remove(Actor);

    Subsystem->OnGameLoaded(SaveGame);
    Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    UFlowAsset* Instance = Actor->Flow->GetRootFlowInstance();
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(FlowTestEvents(), std::vector<FString>{"W:Load"}) << "nothing started: Pass did not run again";
    EXPECT_TRUE(Actor->Flow->SavedAssetInstanceName.empty());
    UFlowAsset* SubFlow = Subsystem->GetInstancedSubFlows().at(SubOf(Instance));
    EXPECT_EQ(SubFlow->GetName(), "FA_SavedChild_0") << "under its saved name";
    EXPECT_EQ(SubFlow->NodeOwningThisAssetInstance.Get(), SubOf(Instance));
    EXPECT_EQ(FlowLabels(SubFlow->GetActiveNodes()), std::vector<FString>{"W"});
    EXPECT_EQ(static_cast<UFlowTestNode*>(Child.In(SubFlow, "W"))->Counter, 7) << "a kind's saved value";
    EXPECT_EQ(Root.In(Instance, "Pass")->ActivationState, EFlowNodeState::NeverActivated);
    EXPECT_TRUE(SubOf(Instance)->SavedAssetInstanceName.empty());
}

TEST_F(FlowSaveTest, NodeRecordsLoadLastToFirstAndADisabledNodeFinishesOnLoad)
{
    FFlowTestGraph Pair("FA_Pair");
    Pair.Add<UFlowNode_Start>("Start");
    Pair.Add("A", EFlowTestAction::OutWithoutFinish);
    Pair.Add("B");
    Pair.Connect("Start", "Out", "A");
    Pair.Connect("A", "Out", "B");
    AFlowTestActor* Actor = SpawnFlowActor("Pair", {"C"}, Pair.Asset);
    UFlowSaveGame* SaveGame = SaveThroughTheSlot();
    Remove(Actor);
    Subsystem->OnGameLoaded(SaveGame);

    Actor = SpawnFlowActor("Pair", {"C"}, Pair.Asset);
    EXPECT_EQ(FlowLabels(Actor->Flow->GetRootFlowInstance()->GetActiveNodes()), (std::vector<FString>{"B", "A"}));
    Remove(Actor);

    Pair.ByLabel.at("B")->SignalMode = EFlowSignalMode::Disabled;
    FLogCapture Log;
    Actor = SpawnFlowActor("Pair", {"C"}, Pair.Asset);
    UFlowAsset* Instance = Actor->Flow->GetRootFlowInstance();
    EXPECT_EQ(FlowLabels(Instance->GetActiveNodes()), std::vector<FString>{"A"});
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
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"Pass:Activate", "Pass:Execute:In", "Pass:Cleanup", "W:Activate", "W:Execute:In"}));
}

TEST_F(FlowSaveTest, ARestoredTemplateAlreadyRunningElsewhereIsNotRestoredAgain)
{
    AFlowTestActor* Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    UFlowSaveGame* SaveGame = SaveThroughTheSlot();
    Remove(Actor);
    Subsystem->OnGameLoaded(SaveGame);
    Subsystem->StartRootFlow(World(), Root.Asset);
    Actor = SpawnFlowActor("Keeper", {"C"}, Root.Asset);
    EXPECT_EQ(Actor->Flow->GetRootFlowInstance(), nullptr) << "restored roots refuse multiple instances";
}

TEST_F(FlowSaveTest, TheSlotIsReadWhenAWorldStartsWhileAGameLoads)
{
    auto* Written = NewObject<UFlowSaveGame>();
    Written->FlowComponents = {{"FlowTest", "Keeper", {}}};
    ASSERT_TRUE(FSaveGameStatics::SaveGameToSlot(Written, "FlowSave", 0));
    FString Error;
    ASSERT_TRUE(Loop.LoadMap("", Error)) << Error;
    EXPECT_EQ(Subsystem->GetLoadedSaveGame(), nullptr) << "a new game reads nothing";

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
    SubNode->SavedAssetInstanceName = "FA_FuzzFlow_0";
    FSavedProperties::Write(*SubNode, SubGraph);
    SaveGame->FlowInstances = {{"", "FA_FuzzFlow_0", Active, {{FGuid(0, 0, 0, 2), SubGraph}, {FGuid(0, 0, 0, 3), Active}, {FGuid(0, 0, 0, 9), Active}}}};
    SaveGame->FlowComponents = {{"FlowTest", "Keeper", Active}};
    std::vector<uint8> Bytes;
    ASSERT_TRUE(FSaveGameStatics::SaveGameToMemory(SaveGame, Bytes));
    QSFuzzFlowSaveGame(Bytes);
    for (size_t Length = 0; Length < Bytes.size(); Length += 11)
    {
        QSFuzzFlowSaveGame(std::vector<uint8>(Bytes.begin(), Bytes.begin() + Length));
    }
    for (const char Digit : {'0', '9', '-'})
    {
        std::vector<uint8> Damaged = Bytes;
        for (size_t At = 0; At < Damaged.size(); At += 5)
        {
            if (Damaged[At] >= '1' && Damaged[At] <= '8')
            {
                Damaged[At] = uint8(Digit);
            }
        }
        QSFuzzFlowSaveGame(Damaged);
    }
    FLogCapture Log;
    EXPECT_FALSE(FSavedProperties::Read(*Node, std::vector<uint8>(Active.begin(), Active.end() - 1)));
    EXPECT_TRUE(Log.Contains("cut short"));
    EXPECT_EQ(Node->Counter, 3) << "a refused record changes nothing";
}
