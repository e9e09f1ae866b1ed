// The spawn manager over the community and population doubles (its outputs by what is connected and what is still
// spawning), the transport event node's codes and outputs over a transport actor and the registry, and the
// transport manager with and without its transport.
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "ActorStubDoubles.h"
#include "Activators/Community_SinleEntry_FirstPhase_PhaseActivator.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "PopulationDoubles.h"
#include "Quest/QuestNodeSpawnManager.h"
#include "Quest/QuestNodeTransportEvent.h"
#include "Quest/QuestNodeTransportManager.h"
#include "QuestNodeTestFixture.h"
#include "QuestSketch.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests that drive three quest nodes by hand and compare the list of output indices each one
// leaves in its activation result. A helper runs a node or wakes it with a code, while the test
// broadcasts the delegates that the node's controller listens to and then drains the queued
// wake-ups from Quests(). A trailing -1 in a result means the node goes on waiting; a list without
// it means the node has finished. Steps within a test build on one another: spawned stubs, the
// context's mode and the registry carry over from one expectation to the next.
class QuestSpawnTransportNodeTest : public FQuestNodeTest
{
protected:
    // Pairs each double with the interface class it stands in for; the accessors below then look
    // the doubles up in the world by their own class.
    std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const override
    {
        return {{UTestCommunity::StaticClass(), UCommunitySystemInterface::StaticClass()},
                {UTestPopulation::StaticClass(), UPopulationSystemInterface::StaticClass()}};
    }
    void SetUp() override
    {
        // Has to come first, because the objects created next take World() as their outer.
        FQuestNodeTest::SetUp();
        Village = NewObject<UDataTable>(World(), nullptr, FName("DT_Village"));
        Sketch = NewObject<UQuestSketch>(World());
    }
    UTestCommunity* Communities() const { return World()->GetSubsystem<UTestCommunity>(); }
    UTestPopulation* Population() const { return World()->GetSubsystem<UTestPopulation>(); }

    // A spawn manager of the village with one activator of the mode, "All Spawned" connected when asked, and its
    // controller at hand.
    UQuestNodeSpawnManager* MakeSpawner(bool bAllSpawnedConnected, ECommunityEntryOperation Mode = ECommunityEntryOperation::Activate)
    {
        auto* Node = NewObject<UQuestNodeSpawnManager>(Sketch);
        // Counts up from 1, so several spawners in one test get separate keys in RuntimeNodes and
        // RuntimeConnections.
        Node->GUID = ++LastGuid;
        Node->Definition = Village;
        auto* Activator = NewObject<UCommunity_SinleEntry_FirstPhase_PhaseActivator>(Node);
        Activator->EntryName = FName("Smiths");
        Activator->Mode = Mode;
        // The null entry in front is deliberate: the manager must step over it and still apply the
        // second activator.
        Node->Activators = {nullptr, Activator};
        Sketch->RuntimeNodes[Node->GUID] = Node;
        if (bAllSpawnedConnected)
        {
            // The link leads to 99, a GUID no spawner here reaches. Only the existence of a
            // connection on the output matters, not what lies behind it.
            Sketch->RuntimeConnections[Node->GUID] = FNodeOutLinks{Node->GUID, {FNodePinOut{Node->FindOutputIndex(FName("All Spawned")), {FNodePinIn{99, 0}}}}};
        }
        // Runs after both maps are filled, so the index takes in the new node and its link.
        Sketch->IndexRuntimeGraph();
        auto* Controller = NewObject<UQuestNodeSpawnManager_Controller>(World());
        Controller->Node = Node;
        Quests()->WaitControllers.emplace_back(Node->GetRuntimeId(), Controller);
        return Node;
    }
    // The stub is registered before Spawn is called, since Spawn looks it up by id and
    // dereferences it. With bSpawned false it stays known to the population but has no pawn, which
    // is how an NPC still spawning is modelled.
    UTestActorStub* AddStub(uint32 Id, bool bSpawned)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        Population()->RegisteredStubs[Id] = Stub;
        if (bSpawned)
        {
            Spawn(Id);
        }
        return Stub;
    }
    // Precondition: the id was registered through AddStub. The pawn is set on the stub and in
    // SpawnedActors before the broadcast, so a listener that checks either one during the event
    // already finds it.
    void Spawn(uint32 Id)
    {
        auto* Pawn = World()->SpawnActor<APawn>();
        Cast<UTestActorStub>(Population()->RegisteredStubs[Id])->Pawn = Pawn;
        Population()->SpawnedActors[Id] = Pawn;
        Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, Id);
    }
    // Passes the wake code where Activate passes an input index, and calls OnWakeUp directly.
    // Queued wake-ups are therefore not consumed here; TakeWakeUps does that.
    std::vector<int32> Wake(UQuestNodeWaitingBase_TEMP& Node, int32 Code)
    {
        FQuestNodeActivation Activation(&Node, Code);
        Node.OnWakeUp(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    std::vector<int32> Activate(UQuestNode& Node, const char* Input)
    {
        FQuestNodeActivation Activation(&Node, Node.FindInputIndex(FName(Input)));
        Node.Activate(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    // Returns the queue and empties it in one step, so each expectation sees only the codes added
    // since the last call.
    std::vector<int32> TakeWakeUps() { return std::exchange(Quests()->WakeUps, {}); }

    UDataTable* Village = nullptr;
    UQuestSketch* Sketch = nullptr;
    int64 LastGuid = 0;
};
} // namespace

TEST_F(QuestSpawnTransportNodeTest, TheSpawnManagerFiresAllSpawnedOnlyWhenConnectedAndOnceEveryNPCExists)
{
    Communities()->Communities[Village] = 5;
    AddStub(1, true);
    AddStub(2, false);
    Communities()->CreatedStubIds = {1, 2};
    FLogCapture Log;

    EXPECT_THAT(RunNode(*MakeSpawner(false)), ElementsAre(0, 1)) << "unconnected: \"Out\" and \"Success\" while an NPC still spawns";
    ASSERT_EQ(Communities()->AppliedActivations.size(), 1u) << "the empty activator is skipped";
    EXPECT_EQ(Communities()->AppliedActivations[0].CommunityId, 5u);

    UQuestNodeSpawnManager* Waiting = MakeSpawner(true);
    // Stub 2 has no pawn yet, so the connected output is held back and the node waits.
    EXPECT_THAT(RunNode(*Waiting), ElementsAre(0, 1, -1));
    EXPECT_THAT(TakeWakeUps(), IsEmpty());
    Spawn(2);
    // Exactly one code: the unconnected spawner made earlier also has a controller listed, but
    // adds no wake-up.
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeSpawnManager::WakeAllSpawned));
    EXPECT_THAT(Wake(*Waiting, UQuestNodeSpawnManager::WakeAllSpawned), ElementsAre(2)) << "\"All Spawned\", finishing";

    EXPECT_THAT(RunNode(*MakeSpawner(true)), ElementsAre(0, 1, 2)) << "everyone there: all three in one activation";

    // Both stubs have pawns by now, yet the teleport mode still gives -1 where the plain
    // activation above gave 2 at once. The wake-up arrives only after the loop has ticked.
    UQuestNodeSpawnManager* Teleporting = MakeSpawner(true, ECommunityEntryOperation::ActivateWithTeleport);
    EXPECT_THAT(RunNode(*Teleporting), ElementsAre(0, 1, -1)) << "a teleport waits a tick";
    Loop.TickFrames(2);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeSpawnManager::WakeAllSpawned));

    UQuestNodeSpawnManager* Undefined = MakeSpawner(true);
    // Cleared after MakeSpawner set it. Although "All Spawned" is connected, the node neither
    // fires it nor waits.
    Undefined->Definition = nullptr;
    EXPECT_THAT(RunNode(*Undefined), ElementsAre(0, 1));
    EXPECT_TRUE(Log.Contains("Community Definition not set"));

    // Stays in force for the rest of the test, so both remaining spawners run as restored.
    Context.Mode = EQuestActivationMode::Restore;
    EXPECT_THAT(RunNode(*MakeSpawner(true)), ElementsAre(2)) << "restored: no \"Out\" again";
    // A community id of 0 counts as none, in contrast to the 5 used so far.
    Communities()->Communities[Village] = 0;
    EXPECT_THAT(RunNode(*MakeSpawner(true)), ElementsAre(UQuestNodeSpawnManager::FinishWithoutOutput)) << "no community to restore";
}

TEST_F(QuestSpawnTransportNodeTest, TransportEventsWakeTheNodeAtTheirCodesAndFireTheirOutputsOnlyInNormalMode)
{
    auto* Transport = World()->SpawnActor<AQuillstoneTransportActor>();
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = Transport;
    auto* Node = NewObject<UQuestNodeTransportEvent>(World());
    Node->TransportReference = FActorReference{Static};
    Node->TransportGuid = FGuid{1, 2, 3, 4};
    auto* Controller = NewObject<UQuestNodeTransportEvent_Controller>(World());
    Controller->Node = Node;
    Quests()->WaitControllers.emplace_back(Node->GetRuntimeId(), Controller);
    // Started by hand before the activation, with the controller already listed under the node's
    // runtime id.
    Controller->Start(Context);
    EXPECT_THAT(Activate(*Node, "In"), ElementsAre(0, -1));
    EXPECT_TRUE(Controller->bBound);

    // Code -8 is left out because its delegate takes an argument and cannot share this pointer
    // type; it is checked after the loop. The -1 of the first row is a wake code, not the waiting
    // marker that ends a result.
    const struct
    {
        FOnTransportEvent* Event;
        int32 Code;
        const char* Output;
    } Cases[] = {
        {&Transport->OnTransportDefeated, -1, "FormationDefeated"},
        {&Transport->OnTransportPlayerEnterGuardArea, -2, "PlayerEnteredGuardArea"},
        {&Transport->OnTransportPlayerLeftGuardArea, -3, "PlayerLeftGuardArea"},
        {&Transport->OnTransportStopped, -4, "TransportStopped"},
        {&Transport->OnTransportResumed, -5, "TransportResumed"},
        {&Transport->OnTransportCombatStarted, -6, "CombatStarted"},
        {&Transport->OnTransportCombatStopped, -7, "CombatStopped"},
        {&Transport->OnTransportActivated, -9, "TransportActivated"},
        {&Transport->OnTransportDeactivated, -10, "TransportDeactivated"},
        {&Transport->OnTransportSpawned, -11, "TransportSpawned"},
        {&Transport->OnTransportDespawned, -12, "TransportDespawned"},
    };
    for (const auto& Case : Cases)
    {
        Case.Event->Broadcast();
        EXPECT_THAT(TakeWakeUps(), ElementsAre(Case.Code)) << Case.Output;
        // Each event fires its own output and keeps the node waiting, so the same node can serve
        // every row.
        EXPECT_THAT(Wake(*Node, Case.Code), ElementsAre(Node->FindOutputIndex(FName(Case.Output)), -1)) << Case.Output;
    }
    Transport->OnTransportPawnKilled.Broadcast(nullptr);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(-8));
    EXPECT_THAT(Wake(*Node, -8), ElementsAre(Node->FindOutputIndex(FName("PawnInFormationKilled")), -1));

    auto* Transports = World()->GetSubsystem<UQuillstoneTransportSubsystem>();
    // A foreign guid adds no code, even with the same actor. The next two broadcasts use the
    // node's guid and give -13 for registering and -14 for unregistering.
    Transports->GetOnTransportRegistered().Broadcast(FGuid{9, 9, 9, 9}, Transport);
    Transports->GetOnTransportRegistered().Broadcast(Node->TransportGuid, Transport);
    Transports->GetOnTransportUnregistered().Broadcast(Node->TransportGuid);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(-13, -14)) << "only the node's guid";
    EXPECT_FALSE(Controller->bBound) << "the unregistered transport is let go";
    // The actor still exists and broadcasts, but the controller has unbound from it, so the -4
    // seen in the loop no longer appears.
    Transport->OnTransportStopped.Broadcast();
    EXPECT_THAT(TakeWakeUps(), IsEmpty());

    Context.Mode = EQuestActivationMode::Restore;
    // The output is suppressed, but the -1 remains: the restored node keeps listening.
    EXPECT_THAT(Wake(*Node, -4), ElementsAre(-1)) << "a restored node fires no event output";
    Context.Mode = EQuestActivationMode::Normal;
    EXPECT_THAT(Activate(*Node, "Stop"), ElementsAre(1)) << "\"Stopped\", finishing";
    Controller->Stop(Context);
    // Before the stop this same broadcast queued -13.
    Transports->GetOnTransportRegistered().Broadcast(Node->TransportGuid, Transport);
    EXPECT_THAT(TakeWakeUps(), IsEmpty()) << "the stop unbinds the registry";
}

TEST_F(QuestSpawnTransportNodeTest, TheTransportManagerCommandsItsTransportOrKeepsAnEnableForItsGuid)
{
    auto* Transports = World()->GetSubsystem<UQuillstoneTransportSubsystem>();
    auto* Node = NewObject<UQuestNodeTransportManager>(World());
    Node->TransportGuid = FGuid{1, 2, 3, 4};
    // No transport is set or registered yet, so the enable state is stored under the guid as
    // false.
    Node->Action = EQuestNodeTransportState::EnabledOff;
    EXPECT_THAT(RunNode(*Node), ElementsAre(0)) << "\"Out\"";
    // Asserted rather than expected, because at() on the next line needs the key to be present.
    ASSERT_EQ(Transports->PendingEnabledTransports.count(Node->TransportGuid), 1u);
    EXPECT_FALSE(Transports->PendingEnabledTransports.at(Node->TransportGuid));

    // Unlike an enable, a defeat is not kept for later, so the missing transport shows in the
    // output.
    Node->Action = EQuestNodeTransportState::ForceDefeat;
    EXPECT_THAT(RunNode(*Node), ElementsAre(1)) << "\"NoTransportActor\"";
    // With a default guid there is nothing to file the enable under, so it ends like the defeat
    // above.
    Node->TransportGuid = FGuid();
    Node->Action = EQuestNodeTransportState::EnabledOn;
    EXPECT_THAT(RunNode(*Node), ElementsAre(1));

    auto* Transport = World()->SpawnActor<AQuillstoneTransportActor>();
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = Transport;
    // The guid is still the default one, so the actor is reached through this reference alone.
    Node->TransportReference = FActorReference{Static};
    Node->Action = EQuestNodeTransportState::ForceDefeat;
    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_TRUE(Transport->IsDefeated());
    // Restoring still carries out the command, as the cleared defeat shows; only the output 0 is
    // dropped.
    Context.Mode = EQuestActivationMode::Restore;
    Node->Action = EQuestNodeTransportState::ResetDefeated;
    EXPECT_THAT(RunNode(*Node), IsEmpty()) << "a restored command fires nothing";
    EXPECT_FALSE(Transport->IsDefeated());
}
