// The NPC movement, reaction and attitude quest nodes over community NPCs (game characters with the game's AI
// controller and a test AI stub): the NPC watcher finding present, spawning, late-ready and despawning NPCs, the
// leader and follower orders with their AI events, wake codes, outputs and teleports, the follower release, the
// move-to-actor timer, the escape pair, the two stop nodes, and the nodes that change reactions, attitudes,
// situations, arenas, levels and actors' events.
#include "AI/BlackboardComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "ActorStubDoubles.h"
#include "AIDoubles.h"
#include "Camera/OstraCameraComponent.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Navigation/NavigationSystem.h"
#include "NPCCombatComponent.h"
#include "QSBlueprintFunctionLibrary.h"
#include "Quest/QuestNodeCustomEventsForActor.h"
#include "Quest/QuestNodeForceSituation.h"
#include "Quest/QuestNodeOnSituation.h"
#include "Quest/QuestNodeSetAttitudeTowardsPlayer.h"
#include "Quest/QuestNodeSetCombatArena.h"
#include "Quest/QuestNodeSetNpcLevel.h"
#include "ActorStubPS.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Tags/GameplayTagsManager.h"
#include "VantrelCharacterTags.h"
#include "CommunityEntry.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "Framework/BoxComponent.h"
#include "Framework/GameplayStatics.h"
#include "Framework/PlayerController.h"
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAITags.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SpatialTestLayers.h"
#include "AI/Behavior/Event_MoveWithCallbackEnded.h"
#include "EventBus/EventBusComponent.h"
#include "PopulationDoubles.h"
#include "Actors/PawnState.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Quest/QuestNodeEnableOneLinerInteraction.h"
#include "Quest/QuestNodeEnableRandomizedChatter.h"
#include "Focusable/InteractableComponent.h"
#include "OstraAIControllers.h"
#include "Quest/QuestNodeEnableInteraction.h"
#include "Quest/QuestNodePauseAllDialogues.h"
#include "Quest/QuestNodeChooseChickenTest.h"
#include "Quest/QuestNodeModifyAITags.h"
#include "Quest/QuestNodeNPCFollowPlayer.h"
#include "Quest/QuestNodeResetAttitudeTowards.h"
#include "Quest/QuestNodeSetActorState.h"
#include "Quest/QuestNodeSetAttitudeTowards.h"
#include "Quest/QuestNodeSetFaction.h"
#include "Quest/QuestNodeNPCFollowSpline.h"
#include "Quest/QuestNodeNPCMoveToActor.h"
#include "Quest/QuestNodeNPCStartEscapeFromActor.h"
#include "Quest/QuestNodeNPCStopEscapeFromActor.h"
#include "Quest/QuestNodeNPCStopMovingAlongSpline.h"
#include "Quest/QuestNodeSteps.h"
#include "Quest/QuestNodeStopNPCStopFollowing.h"
#include "Quest/QuestSplinePath.h"
#include "QuestNodeTestFixture.h"
#include "QuillstoneNames.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An agent that is ready once the AI initialises it.
class UQuestNPCTestStub : public UTestAIStub
{
    QS_CLASS(UQuestNPCTestStub, UTestAIStub)
public:
    // Or-ing the bit in keeps whatever other state bits the stub has.
    void Initialize() override { StubState |= StubStateInitialized; }
};

// Gives an actor a volume, so that the follow area check has something to overlap. One instance
// plays the player and another the area.
class AFollowAreaTestActor : public AActor
{
    QS_CLASS(AFollowAreaTestActor, AActor)
public:
    AFollowAreaTestActor()
    {
        // The extent is half the size: the box reaches from -100 to 100 around the actor on each
        // axis. As the root component it moves with the actor.
        auto* Box = CreateDefaultSubobject<UBoxComponent>("Box");
        Box->SetBoxExtent(FVector(100, 100, 100));
        SetRootComponent(Box);
    }
};

// Wisps that record the quest's calls of their blueprint events.
class AWispsTestActor : public AActor
{
    QS_CLASS(AWispsTestActor, AActor)
public:
    AWispsTestActor() { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
    void Quest_MoveWisps() { Calls.push_back("Move"); }
    void Quest_UnhideVFX() { Calls.push_back("Unhide"); }
    void Quest_HideVFX() { Calls.push_back("Hide"); }
    void Quest_FinishBP() { Calls.push_back("Finish"); }
    std::vector<FString> Calls;
};

// Records where it was applied.
class UQuestTestPawnState : public UPawnState
{
    QS_CLASS(UQuestTestPawnState, UPawnState)
public:
    bool ApplyToPawn(APawn* Pawn) override
    {
        // Pawns and stubs write to the same list, so the order between the two kinds of call can
        // be checked too. Both methods answer true, as a state that was applied.
        Applied.push_back("pawn");
        return true;
    }
    bool ApplyToStub(UActorStub* Stub) override
    {
        Applied.push_back("stub " + std::to_string(Stub->GetStubId()));
        return true;
    }
    std::vector<FString> Applied;
};

// A humanoid whose teleports succeed only at or above FreeAboveZ; it records every teleport and shadowstep asked.
class AQuestTeleportTestNPC : public AHumanoidNPCBase
{
    QS_CLASS(AQuestTeleportTestNPC, AHumanoidNPCBase)
public:
    bool TeleportTo(const FVector& Location, const FRotator& Rotation) override
    {
        // The try is recorded before the height is checked, so refused tries show up as well.
        // Below FreeAboveZ the base method is not called and the character stays where it is.
        Teleports.push_back(Location);
        return Location.Z >= FreeAboveZ && AHumanoidNPCBase::TeleportTo(Location, Rotation);
    }
    // Records the place without moving the character, so after a shadowstep its location is still
    // the old one.
    void ShadowstepTo(const FVector& Location, const FRotator&) override { Shadowsteps.push_back(Location); }
    // Low enough that the height refuses nothing until a test raises it.
    double FreeAboveZ = -1e9;
    std::vector<FVector> Teleports;
    std::vector<FVector> Shadowsteps;
};

// Keeps every situation signalled to an agent: "<stub id> by <instigator id>[ override][ ignoring]".
class UQuestTestSituationProcessor : public UOstraAISituationProcessor
{
    QS_CLASS(UQuestTestSituationProcessor, UOstraAISituationProcessor)
public:
    void ExecuteForStub(UOstraAIStub* Stub, UOstraAIStub* Instigator, bool, const FGameplayTag&, const FInstancedStruct& OverrideReaction,
                        bool bIgnoreConditions) override
    {
        // Stub 7 signalled by stub 1 with no override and the conditions ignored gives "7 by 1
        // ignoring". An override is recognised by the struct having a type, since an empty one has
        // none. Both stubs are used unchecked, so a signal needs a recipient and an instigator.
        // The base method is not called, so the signal goes no further.
        Signals.push_back(std::to_string(Stub->GetStubId()) + " by " + std::to_string(Instigator->GetStubId()) +
                          (OverrideReaction.GetScriptStruct() ? " override" : "") + (bIgnoreConditions ? " ignoring" : ""));
    }
    std::vector<FString> Signals;
};

// An actor with the two blueprint events a quest starts and ends.
class AQuestEventsTestActor : public AActor
{
    QS_CLASS(AQuestEventsTestActor, AActor)
public:
    void Quest_Begin() { Calls.push_back("Begin"); }
    void Quest_End() { Calls.push_back("End"); }
    // Registered as a plain function, so that a lookup by name finds it and still has to refuse it
    // for not being an event.
    void NotAnEvent() {}
    std::vector<FString> Calls;
};

// Sets up a village table with one row, the smiths, and doubles for the community, population and
// AI systems. A test adds NPCs to the row, points a node at it and runs it, then reads the effects
// from the agents' boards, the controllers' blackboards and the AI double's lists. Wake-ups are
// only collected by the quest double: a test takes them with TakeWakeUps and passes the code back
// through Wake to see the outputs.
class QuestNPCMovementNodeTest : public FQuestNodeTest
{
protected:
    std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const override
    {
        // Each pair names a double first and then the class it stands in for; the accessors below
        // rely on these to find the doubles among the world's subsystems.
        return {{UTestCommunity::StaticClass(), UCommunitySystemInterface::StaticClass()},
                {UTestPopulation::StaticClass(), UPopulationSystemInterface::StaticClass()},
                {UTestAISubsystem::StaticClass(), UOstraAISubsystem::StaticClass()}};
    }
    void SetUp() override
    {
        FQuestNodeTest::SetUp();
        Village = NewObject<UDataTable>(World(), nullptr, FName("DT_Village"));
        Communities()->Communities[Village] = 2;
        Entry.Table = Village;
        Entry.RowName = FName("Smiths");
        // Indexing creates the row empty, so a node that refers to it before AddNPC finds a known
        // row with nobody in it.
        Communities()->Rows[{Village, Entry.RowName}];
    }
    UTestCommunity* Communities() const { return World()->GetSubsystem<UTestCommunity>(); }
    UTestPopulation* Population() const { return World()->GetSubsystem<UTestPopulation>(); }
    UTestAISubsystem* AI() const { return World()->GetSubsystem<UTestAISubsystem>(); }

    // An NPC of the entry: its stub, and with bSpawned its character (possessed by the game's AI controller when
    // bControlled), its agent ready when bReady.
    UQuestNPCTestStub* AddNPC(uint32 Id, bool bSpawned, bool bReady = true, bool bControlled = true)
    {
        auto* Stub = NewObject<UQuestNPCTestStub>(World());
        Stub->Id = Id;
        Stub->EntryRecord = &Entry;
        Stub->Board = NewObject<UTestAIBoard>(Stub);
        Stub->Board->AIStub = Stub;
        // Spawn looks the stub up by its id in this map, so the stub must be registered before the
        // call below.
        Population()->RegisteredStubs[Id] = Stub;
        Communities()->Rows[{Village, Entry.RowName}].Stubs.push_back(Stub);
        if (bSpawned)
        {
            // Without the spawn event: this NPC counts as present before a node starts to watch,
            // so the node has to find it by looking and not by being told.
            Spawn(Id, bReady, bControlled, false);
        }
        return Stub;
    }
    // Gives a registered stub its character. The id must have come through AddNPC, as the stub is
    // used unchecked. With bReady false the state is cleared, and the NPC then counts as spawned
    // but not yet usable until the AI initialises its stub. Tests call this again after Despawn,
    // which makes a new character and controller for the same stub.
    AQuillstoneCharacterBase* Spawn(uint32 Id, bool bReady = true, bool bControlled = true, bool bTell = true)
    {
        auto* Stub = Cast<UQuestNPCTestStub>(Population()->RegisteredStubs[Id]);
        auto* Character = World()->SpawnActor<AQuillstoneCharacterBase>(NPCClass);
        Character->FindComponentByClass<UActorStubComponent>()->SetStub(Stub);
        if (bControlled)
        {
            World()->SpawnActor<AQuillstoneAIControllerBase>()->Possess(Character);
        }
        Stub->Pawn = Character;
        Stub->StubState = bReady ? UOstraAIStub::StubStateInitialized : 0;
        Population()->SpawnedActors[Id] = Character;
        if (bTell)
        {
            // Sent last, when the stub, pawn, controller, state and actor map are all in place,
            // because a listener may act on the NPC within the broadcast.
            Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, Id);
        }
        return Character;
    }
    void Despawn(uint32 Id)
    {
        // The actor entry and the pawn are gone before listeners hear of it, so they find the NPC
        // already lost. The stub stays registered and in its row, which is why the same id can be
        // spawned again. The character itself is not destroyed.
        Population()->SpawnedActors.erase(Id);
        Cast<UOstraAIStub>(Population()->RegisteredStubs[Id])->Pawn.Reset();
        Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, Id);
    }
    // For node types with an NPCReference of their own, which is pointed at the smiths' row. Nodes
    // that take a general actor reference get SmithsRef instead.
    template <typename TNode>
    TNode* MakeNode()
    {
        auto* Node = NewObject<TNode>(World());
        Node->NPCReference->CommunityStubDefinition.DataTable = Village;
        Node->NPCReference->CommunityStubDefinition.RowName = Entry.RowName;
        return Node;
    }
    FActorReference RefTo(AActor* Actor) const
    {
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = Actor;
        return FActorReference{Static};
    }
    static AQuillstoneAIControllerBase* ControllerOf(const UOstraAIStub* Stub)
    {
        // Gives null for an NPC without a pawn and for a pawn without the game's controller, so
        // callers that use the result directly need a spawned and controlled NPC.
        const auto* Pawn = Cast<APawn>(Stub->GetActor());
        return Pawn ? Cast<AQuillstoneAIControllerBase>(Pawn->GetController()) : nullptr;
    }
    // The controller is used unchecked, so the NPC must have one. A missing blackboard reads as
    // false, the same as a key that is not set.
    static bool Flag(const UOstraAIStub* Stub, FName Key)
    {
        const UBlackboardComponent* Blackboard = ControllerOf(Stub)->GetBlackboardComponent();
        return Blackboard && Blackboard->GetValueAsBool(Key);
    }
    void Deliver(const FGameplayTag& Tag, UOstraAIStub* Stub)
    {
        // The recipient is the stub the event is about; the nodes under test use it to tell their
        // own NPCs' events from others.
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        Event.Recipient = Stub;
        AI()->Deliver(Event);
    }
    // The outputs of a wake-up at the code (-1: the node stays).
    std::vector<int32> Wake(UQuestNodeWaitingBase_TEMP& Node, int32 Code)
    {
        // The wake code takes the place that the input index has in an ordinary activation.
        FQuestNodeActivation Activation(&Node, Code);
        Node.OnWakeUp(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    // Empties the list while reading it, so each check sees just the wake-ups since the one
    // before.
    std::vector<int32> TakeWakeUps() { return std::exchange(Quests()->WakeUps, {}); }
    // A processor of the situation "OstraAI.Situation.QuestForced" that records what it is signalled; null without
    // the AI's reactions.
    UQuestTestSituationProcessor* AddForcedSituationProcessor()
    {
        UOstraAIReactionsController* Reactions = AI()->GetReactionsController();
        if (!Reactions)
        {
            return nullptr;
        }
        auto* Processor = NewObject<UQuestTestSituationProcessor>(Reactions);
        // The tag's name is written here alone: tests read it back from the processor's Situation
        // when they set up a node.
        Processor->Situation = UGameplayTagsManager::Get().AddTag("OstraAI.Situation.QuestForced", "", EGameplayTagSourceType::DataTable, FName("QuillstoneTests"));
        Reactions->AddProcessor(Processor);
        return Processor;
    }

    // A community reference to the smiths' row.
    FActorReference SmithsRef() const
    {
        auto* Row = NewObject<UCommunityStubReferenceType>(World());
        Row->CommunityStubDefinition.DataTable = Village;
        Row->CommunityStubDefinition.RowName = Entry.RowName;
        return FActorReference{Row};
    }
    // The outputs of an activation at the named input.
    std::vector<int32> RunAt(UQuestNode& Node, const char* Input)
    {
        // The input's name is turned into its index on the node, which is what an activation
        // carries.
        FQuestNodeActivation Activation(&Node, Node.FindInputIndex(FName(Input)));
        Node.Activate(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    // A controller of the class the node asks for, found by the node as the quest system's.
    template <typename TController>
    TController* InstallController(UQuestNodeWaitingBase& Node)
    {
        auto* Controller = NewObject<TController>(World());
        Controller->Node = &Node;
        Quests()->WaitControllers.emplace_back(Node.GetRuntimeId(), Controller);
        return Controller;
    }

    UDataTable* Village = nullptr;
    FCommunityEntry Entry;
    // What Spawn makes (a game character or a class derived from it).
    UClass* NPCClass = AQuillstoneCharacterBase::StaticClass();
    // Captures from the start of a test, so a message from an early step still satisfies a later
    // check. Where that could hide a missing message, the tests make a capture of their own.
    FLogCapture Log;
};
} // namespace

QS_IMPLEMENT_CLASS(UQuestNPCTestStub, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AFollowAreaTestActor, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UQuestTestPawnState, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AQuestTeleportTestNPC, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UQuestTestSituationProcessor, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AQuestEventsTestActor, "QuillstoneTests", [](auto& C) {
    // The strings are the names by which a quest node finds the events, so they must match what
    // the tests write into StartEvent and EndEvent. The third is registered through Function
    // instead of ScriptEvent, which is the difference the refusal depends on.
    C.template ScriptEvent<&AQuestEventsTestActor::Quest_Begin>("Quest_Begin");
    C.template ScriptEvent<&AQuestEventsTestActor::Quest_End>("Quest_End");
    C.template Function<&AQuestEventsTestActor::NotAnEvent>("NotAnEvent");
})
QS_IMPLEMENT_CLASS(AWispsTestActor, "QuillstoneTests", [](auto& C) {
    // The spline node calls the wisps' events by name, so these strings have to stay as they are
    // even if a method is renamed.
    C.template ScriptEvent<&AWispsTestActor::Quest_MoveWisps>("Quest_MoveWisps");
    C.template ScriptEvent<&AWispsTestActor::Quest_UnhideVFX>("Quest_UnhideVFX");
    C.template ScriptEvent<&AWispsTestActor::Quest_HideVFX>("Quest_HideVFX");
    C.template ScriptEvent<&AWispsTestActor::Quest_FinishBP>("Quest_FinishBP");
})

TEST_F(QuestNPCMovementNodeTest, ALeaderFoundBeforeItsSplineIsOrderedWhenItArrivesAndALateOneWhenItsStubIsReady)
{
    UQuestNPCTestStub* Present = AddNPC(1, true);
    UQuestNPCTestStub* Late = AddNPC(2, false);
    // Listeners registered before the node are counted first, so the checks below measure what the
    // node itself adds and takes away.
    const size_t OtherListeners = AI()->Listeners.size();
    auto* Node = MakeNode<UQuestNodeNPCFollowSpline>();
    EXPECT_THAT(RunNode(*Node), ElementsAre(0, -1)) << "\"Out\", staying";
    EXPECT_TRUE(Log.Contains("Not a Quest Spline Path")) << "an unset spline reference resolves to nothing";
    EXPECT_FALSE(Present->Board->Leader.bLeaderModeEnabled);

    auto* Path = World()->SpawnActor<AQuestSplinePath>();
    Node->OnTargetResolved(Path);
    // A plain actor arriving after the path must neither replace it nor log the message a second
    // time; the count of 1 comes from the unset reference in the first run.
    Node->OnTargetResolved(World()->SpawnActor<AActor>());
    EXPECT_EQ(Log.Count("Not a Quest Spline Path"), 1) << "once a spline is held, other actors are ignored";
    const FOstraAIBoardFragment_Leader& Leader = Present->Board->Leader;
    EXPECT_TRUE(Leader.bLeaderModeEnabled);
    EXPECT_EQ(Leader.TargetSpline.Get(), Path->SplineComponent);
    // The test sets neither radius nor the wait, so these are the node's defaults reaching the
    // board.
    EXPECT_FLOAT_EQ(Leader.LeaderStopRadius, 600.0f);
    EXPECT_FLOAT_EQ(Leader.PlayerDetectionRadius, 500.0f);
    EXPECT_TRUE(Leader.bWaitForPlayer);
    EXPECT_TRUE(Flag(Present, QuillstoneNames::LeaderMode));
    EXPECT_EQ(ControllerOf(Present)->GetBlackboardComponent()->GetValueAsObject(FName("SplinePath")), Path->SplineComponent);

    Spawn(2, false);
    EXPECT_FALSE(Late->Board->Leader.bLeaderModeEnabled) << "its agent is not ready yet";
    // The spawn alone gave no order because the agent was not ready; its initialisation is the
    // second chance, and the node has to be listening for it. The ids then stand in the order in
    // which the NPCs were ordered.
    AI()->OnStubInitialized(Late);
    EXPECT_TRUE(Late->Board->Leader.bLeaderModeEnabled);
    EXPECT_THAT(Node->DrivenStubIds, ElementsAre(1, 2));
    Despawn(1);
    EXPECT_THAT(Node->DrivenStubIds, ElementsAre(2));

    // The leader's events: one listener for the three tags.
    ASSERT_EQ(AI()->Listeners.size(), OtherListeners + 1);
    // The first event merely wakes the node, the second also takes the order back. The board and
    // blackboard are checked before Wake is called, which shows that the release happens when the
    // event arrives and does not wait for the wake-up to be handled.
    Deliver(TAG_OstraAI_Event_Follower_ExitFollowArea, Late);
    Deliver(TAG_OstraAI_Event_Follower_StopFollowing, Late);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeNPCFollowSpline::WakePlayerTooFar, UQuestNodeNPCFollowSpline::WakeFinished));
    EXPECT_FALSE(Late->Board->Leader.bLeaderModeEnabled);
    EXPECT_EQ(Late->Board->Leader.TargetSpline.Get(), nullptr);
    EXPECT_FALSE(Flag(Late, QuillstoneNames::LeaderMode));
    EXPECT_THAT(Wake(*Node, UQuestNodeNPCFollowSpline::WakePlayerTooFar), ElementsAre(2, -1)) << "\"Player Too Far\", staying";
    EXPECT_THAT(Wake(*Node, UQuestNodeNPCFollowSpline::WakeFinished), ElementsAre(1)) << "\"Finished\"";

    // Deactivating must undo what the run left behind: the listener count falls to its old value,
    // the driven ids are cleared, and the flag on an NPC that had already finished is reset too.
    Node->Deactivate(Context, ENodeGraphState::EQSS_Inactive);
    EXPECT_EQ(AI()->Listeners.size(), OtherListeners);
    EXPECT_THAT(Node->DrivenStubIds, IsEmpty());
    EXPECT_FALSE(Late->Board->Leader.bWaitForPlayer) << "the node's wait for the player goes with it";
}

TEST_F(QuestNPCMovementNodeTest, AFollowersEventsWakeTheNodeAtTheirCodesAndOnlyFinishedEndsIt)
{
    // Both boxes are centred on the origin, so the player starts inside the follow area.
    AActor* Player = World()->SpawnActor<AFollowAreaTestActor>(nullptr, FTransform(FVector(0, 0, 0)));
    AActor* Area = World()->SpawnActor<AFollowAreaTestActor>(nullptr, FTransform(FVector(0, 0, 0)));
    UQuestNPCTestStub* Follower = AddNPC(1, true);
    const size_t OtherListeners = AI()->Listeners.size();
    auto* Node = MakeNode<UQuestNodeNPCFollowPlayer>();
    Node->TargetRef = RefTo(Player);
    Node->FollowAreaTagRef = RefTo(Area);
    EXPECT_THAT(RunNode(*Node), ElementsAre(0, -1));
    const FOstraAIBoardFragment_Follower& State = Follower->Board->Follower;
    EXPECT_TRUE(State.bFollowerModeEnabled);
    // The node's default distance, as the test sets none.
    EXPECT_FLOAT_EQ(State.KeepDistanceToPlayer, 300.0f);
    EXPECT_TRUE(State.bIsPlayerInFollowArea);
    EXPECT_TRUE(Flag(Follower, QuillstoneNames::FollowerMode));
    EXPECT_EQ(ControllerOf(Follower)->GetBlackboardComponent()->GetValueAsObject(FName("MovementTargetActor")), Player);

    // The player's box now spans 400 to 600 on X while the area's ends at 100, so they no longer
    // touch. The check event makes the node look again.
    Player->SetActorLocation(FVector(500, 0, 0));
    Deliver(TAG_OstraAI_Event_Follower_CheckPlayerInArea, Follower);
    EXPECT_FALSE(State.bIsPlayerInFollowArea) << "a player outside every follow area";

    // Each row gives an event, the code it must wake the node with, and the outputs for that code,
    // where -1 at the end means the node stays. Codes and outputs do not run in step: -5 leads to
    // output 6 and -6 to output 5. StopFollowing is the row without -1. It stands before the last
    // row on purpose of coverage: the node still hears PathNotExist, as its listener lasts until
    // it is deactivated.
    const struct
    {
        FGameplayTag Tag;
        int32 Code;
        std::vector<int32> Outputs;
    } Cases[] = {
        {TAG_OstraAI_Event_Follower_ExitFollowArea, -1, {1, -1}},     {TAG_OstraAI_Event_Follower_MoveFarFromArea, -2, {2, -1}},
        {TAG_OstraAI_Event_Follower_Return, -3, {3, -1}},             {TAG_OstraAI_Event_Follower_BackToNearDistance, -4, {4, -1}},
        {TAG_OstraAI_Event_Follower_StopFollowing, -5, {6}},          {TAG_OstraAI_Event_Follower_PathNotExist, -6, {5, -1}},
    };
    for (const auto& Case : Cases)
    {
        Deliver(Case.Tag, Follower);
        EXPECT_THAT(TakeWakeUps(), ElementsAre(Case.Code)) << Case.Tag.ToString();
        EXPECT_EQ(Wake(*Node, Case.Code), Case.Outputs) << Case.Tag.ToString();
    }

    // Deactivating a node that still drives a follower releases it and reports one StopFollowing
    // event. The events delivered above do not count among the reported ones, hence the size of 1.
    Node->Deactivate(Context, ENodeGraphState::EQSS_Inactive);
    EXPECT_FALSE(State.bFollowerModeEnabled) << "the reset releases the follower";
    EXPECT_FALSE(Flag(Follower, QuillstoneNames::FollowerMode));
    ASSERT_EQ(AI()->Reported.size(), 1u);
    EXPECT_EQ(AI()->Reported[0].Event.EventTag, TAG_OstraAI_Event_Follower_StopFollowing);
    EXPECT_EQ(AI()->Listeners.size(), OtherListeners);

    // The target reference is left unset, so the node has nobody to follow and says so.
    auto* Lost = MakeNode<UQuestNodeNPCFollowPlayer>();
    RunNode(*Lost);
    EXPECT_TRUE(Log.Contains("No Valid Target Actor Found"));
}

TEST_F(QuestNPCMovementNodeTest, ReleasingAFollowerNeedsTheGamesControllerAndStopsItsFollowOrder)
{
    // Spawned and ready but without a controller: the release must answer false and leave the
    // board as it was, not do half of its work.
    UQuestNPCTestStub* Uncontrolled = AddNPC(1, true, true, false);
    auto* Character = Cast<AQuillstoneCharacterBase>(Uncontrolled->GetActor());
    Uncontrolled->Board->Follower.bFollowerModeEnabled = true;
    EXPECT_FALSE(UQuestNodeNPCFollowPlayer::ReleaseFollower(Character));
    EXPECT_TRUE(Uncontrolled->Board->Follower.bFollowerModeEnabled) << "nothing else happens";
    EXPECT_THAT(AI()->Reported, IsEmpty());

    UQuestNPCTestStub* Follower = AddNPC(2, true);
    AQuillstoneAIControllerBase* Controller = ControllerOf(Follower);
    // The first NPC merely serves as something to move to. The order puts it on the blackboard as
    // the movement target, which the release then has to clear along with the follower mode.
    Controller->AIMoveToActor(Character, true, false, true);
    Follower->Board->Follower.bFollowerModeEnabled = true;
    EXPECT_TRUE(UQuestNodeNPCFollowPlayer::ReleaseFollower(Cast<AQuillstoneCharacterBase>(Follower->GetActor())));
    EXPECT_EQ(Controller->GetBlackboardComponent()->GetValueAsObject(FName("MovementTargetActor")), nullptr);
    EXPECT_FALSE(Follower->Board->Follower.bFollowerModeEnabled);
    // One report in total: the refused release above added none, and this one belongs to the
    // second NPC.
    ASSERT_EQ(AI()->Reported.size(), 1u);
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Follower);
}

TEST_F(QuestNPCMovementNodeTest, MoveToActorTracksWithOneTimerUntilItsLastNPCIsLostAndFinishesWhenAMoveEnds)
{
    AActor* Target = World()->SpawnActor<AActor>();
    UQuestNPCTestStub* First = AddNPC(1, true);
    UQuestNPCTestStub* Second = AddNPC(2, true);
    // Found like the others but without a controller, so it is reported and left out of the driven
    // ids, while the two beside it still get their orders.
    AddNPC(3, true, true, false);
    auto* Node = MakeNode<UQuestNodeNPCMoveToActor>();
    Node->TargetRef = RefTo(Target);
    Node->bShouldTrackPosition = true;
    EXPECT_THAT(RunNode(*Node), ElementsAre(0, -1));
    EXPECT_TRUE(Log.Contains("Actor doesn't have a controller, probably he's dead"));
    EXPECT_THAT(Node->DrivenStubIds, ElementsAre(1, 2));
    EXPECT_TRUE(Node->IsTracking());
    // Kept to compare after the first loss. An equal handle means the timer went on running and
    // was not stopped and started again.
    const FTimerHandle Timer = Node->TrackTimer;
    EXPECT_EQ(ControllerOf(First)->GetBlackboardComponent()->GetValueAsObject(FName("MovementTargetActor")), Target);
    EXPECT_TRUE(ControllerOf(First)->GetBlackboardComponent()->GetValueAsBool(FName("ShouldTrackTarget")));

    Despawn(1);
    EXPECT_TRUE(Node->IsTracking());
    EXPECT_TRUE(Node->TrackTimer == Timer) << "one timer for every NPC";
    // With one NPC gone the other still needs the tracking; when the second goes the list is empty
    // and the timer has no more work.
    Despawn(2);
    EXPECT_FALSE(Node->IsTracking()) << "the last NPC lost stops it";

    // The respawned NPC has a new controller, so ControllerOf is asked again below. The node must
    // have picked it up and subscribed to its event bus, or the event sent there would wake
    // nothing.
    Spawn(2);
    ControllerOf(Second)->OnMoveWithCallbackEnded.Broadcast(EPathFollowingResult::Success);
    EXPECT_THAT(TakeWakeUps(), IsEmpty()) << "the controller's own event is not the bus's";
    auto* Ended = NewObject<UEvent_MoveWithCallbackEnded>(World());
    ControllerOf(Second)->GetEventBus()->SendEvent(Ended);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeNPCMoveToActor::WakeMoveFinished));
    // Finishing ends the tracking as well, so no timer keeps steering NPCs for a node that has
    // left.
    EXPECT_THAT(Wake(*Node, UQuestNodeNPCMoveToActor::WakeMoveFinished), ElementsAre(1)) << "\"Finished\"";
    EXPECT_FALSE(Node->IsTracking());

    auto* Nowhere = MakeNode<UQuestNodeNPCMoveToActor>();
    RunNode(*Nowhere);
    EXPECT_TRUE(Log.Contains("No Valid Target Actor Found"));
}

TEST_F(QuestNPCMovementNodeTest, StopMovingAlongSplineStopsWithinItsActivationOrLater)
{
    UQuestNPCTestStub* Walker = AddNPC(1, true);
    auto* Now = MakeNode<UQuestNodeNPCStopMovingAlongSpline>();
    // The NPC is there already, so it is stopped during the activation itself. Both outputs come
    // back at once and without -1, and no wake-up may follow, as that would fire the second output
    // again.
    EXPECT_THAT(RunNode(*Now), ElementsAre(0, 1)) << "\"Out\" and \"Character Stopped\" together";
    EXPECT_THAT(TakeWakeUps(), IsEmpty());
    ASSERT_EQ(AI()->Reported.size(), 1u);
    EXPECT_EQ(AI()->Reported[0].Event.EventTag, TAG_OstraAI_Event_Follower_StopFollowing);
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Walker);

    Despawn(1);
    // With nobody present the node goes out and waits. The spawn that follows does the stopping,
    // and the second output then comes by way of the wake-up.
    auto* Later = MakeNode<UQuestNodeNPCStopMovingAlongSpline>();
    EXPECT_THAT(RunNode(*Later), ElementsAre(0, -1)) << "no NPC: \"Out\", staying";
    Spawn(1);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeNPCStopMovingAlongSpline::WakeStopped));
    EXPECT_THAT(Wake(*Later, UQuestNodeNPCStopMovingAlongSpline::WakeStopped), ElementsAre(1));

    Despawn(1);
    // Spawned without a controller: the character is found but there is nothing to stop it
    // through, so the node logs this and keeps waiting instead of claiming it stopped.
    Spawn(1, true, false);
    auto* Uncontrolled = MakeNode<UQuestNodeNPCStopMovingAlongSpline>();
    EXPECT_THAT(RunNode(*Uncontrolled), ElementsAre(0, -1));
    EXPECT_TRUE(Log.Contains("Found character is not controlled!"));
}

TEST_F(QuestNPCMovementNodeTest, StopFollowingReleasesTheFollowersAndLeavesOnTheNextTick)
{
    UQuestNPCTestStub* Follower = AddNPC(1, true);
    Follower->Board->Follower.bFollowerModeEnabled = true;
    auto* Node = MakeNode<UQuestNodeStopNPCStopFollowing>();
    // The release is done within the activation, but no output is fired there: -1 keeps the node
    // until the wake-up that a later tick brings.
    EXPECT_THAT(RunNode(*Node), ElementsAre(-1));
    EXPECT_FALSE(Follower->Board->Follower.bFollowerModeEnabled);
    EXPECT_THAT(TakeWakeUps(), IsEmpty());
    // A tenth of a second is several frames, yet a single wake-up is expected, so the delay must
    // not repeat.
    Loop.TickSeconds(0.1);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeStopNPCStopFollowing::WakeNextTick));
    EXPECT_THAT(Wake(*Node, UQuestNodeStopNPCStopFollowing::WakeNextTick), ElementsAre(0));
}

TEST_F(QuestNPCMovementNodeTest, AnEscapeStartedByOneNodeIsEndedByTheStopNode)
{
    // Has to be one of the game's characters; the loop at the end shows a plain actor being
    // refused.
    AQuillstoneCharacterBase* Threat = World()->SpawnActor<AQuillstoneCharacterBase>();
    UQuestNPCTestStub* Runner = AddNPC(1, true);
    auto* Start = MakeNode<UQuestNodeNPCStartEscapeFromActor>();
    Start->TargetRef = RefTo(Threat);
    Start->ReactionDistance = 800.0f;
    EXPECT_THAT(RunNode(*Start), ElementsAre(0, -1));
    // Read again after the stop node has run. The NPC is neither despawned nor possessed anew in
    // between, so it is still the same blackboard.
    const UBlackboardComponent* Blackboard = ControllerOf(Runner)->GetBlackboardComponent();
    EXPECT_EQ(Blackboard->GetValueAsObject(FName("EscapeTargetActor")), Threat);
    EXPECT_FLOAT_EQ(Blackboard->GetValueAsFloat(FName("EscapeReactionDistance")), 800.0f);

    auto* Stop = MakeNode<UQuestNodeNPCStopEscapeFromActor>();
    // The stop node leaves at once through its single output. The start node was not deactivated
    // and is still watching, so it is the one that gets woken with the end of the escape.
    EXPECT_THAT(RunNode(*Stop), ElementsAre(0));
    EXPECT_EQ(Blackboard->GetValueAsObject(FName("EscapeTargetActor")), nullptr);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeNPCStartEscapeFromActor::WakeEscapeEnded));
    EXPECT_THAT(Wake(*Start, UQuestNodeNPCStartEscapeFromActor::WakeEscapeEnded), ElementsAre(1));

    // Two ways to give a bad target, each with its own message: null becomes an unset reference,
    // and a plain actor resolves but has the wrong class.
    for (AActor* Wrong : {static_cast<AActor*>(nullptr), World()->SpawnActor<AActor>()})
    {
        auto* Node = MakeNode<UQuestNodeNPCStartEscapeFromActor>();
        Node->TargetRef = Wrong ? RefTo(Wrong) : FActorReference{};
        RunNode(*Node);
    }
    EXPECT_TRUE(Log.Contains("No Valid Actor Found"));
    EXPECT_TRUE(Log.Contains("Not a Quillstone Character"));
}

TEST_F(QuestNPCMovementNodeTest, TheSplineActorsInputsCallItsEventsAndStopFinishesIt)
{
    auto* Wisps = World()->SpawnActor<AWispsTestActor>();
    auto* Node = NewObject<UQuestNodeControlActorOnSpline>(World());
    Node->SplinePathRef = RefTo(Wisps);
    auto* Controller = NewObject<UQuestNodeControlActorOnSpline_Controller>(World());
    Controller->Node = Node;
    // The node finds its controller in this list under its runtime id, so the entry must exist
    // before the first activation.
    Quests()->WaitControllers.emplace_back(Node->GetRuntimeId(), Controller);
    const auto Activate = [&](const char* Input) {
        FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName(Input)));
        Node->Activate(Context, nullptr, Activation);
        return std::vector<int32>(Activation.Result.begin(), Activation.Result.end());
    };
    // Resolves the actor and leaves it with the controller without calling an event: the recorded
    // calls begin with the move that comes later.
    EXPECT_THAT(Activate("In"), ElementsAre(-1));
    EXPECT_EQ(Controller->ControlledActor.Get(), Wisps);
    for (const char* Input : {"Move Actor To Next Point", "Show Actor", "Hide Actor"})
    {
        EXPECT_THAT(Activate(Input), ElementsAre(-1)) << Input;
    }
    EXPECT_THAT(Activate("Stop"), ElementsAre(0)) << "\"Stopped\"";
    // The activation and the controller's stop together must finish the wisps exactly once, so the
    // list holds one "Finish".
    Controller->Stop(Context);
    EXPECT_THAT(Wisps->Calls, ElementsAre("Move", "Unhide", "Hide", "Finish"));

    // Two calls are added for one activation: one because the mode is Restore, one for the input
    // itself. The list goes from four entries to six.
    Context.Mode = EQuestActivationMode::Restore;
    Activate("Show Actor");
    EXPECT_THAT(Wisps->Calls, ElementsAre("Move", "Unhide", "Hide", "Finish", "Unhide", "Unhide")) << "a restored activation shows the wisps too";
}

TEST_F(QuestNPCMovementNodeTest, AReactionProfileNodeCountsOneNPCPerReferenceAndCompletesWhenThatManyWereReached)
{
    UQuestNPCTestStub* Present = AddNPC(1, true);
    UQuestNPCTestStub* Late = AddNPC(2, false);
    // Creates the guards' row with nobody in it, so a reference to it is valid and counts but
    // reaches no NPC.
    Communities()->Rows[{Village, FName("Guards")}];
    const auto Reference = [this](const char* Row = "Smiths") {
        auto* Smiths = NewObject<UCommunityStubReferenceType>(World());
        Smiths->CommunityStubDefinition.DataTable = Village;
        Smiths->CommunityStubDefinition.RowName = FName(Row);
        return Smiths;
    };
    // The node is given a class while the agent keeps that class's default object, so this is the
    // pointer to compare with.
    const UObject* Profile = UTestReactionsConfig::StaticClass()->GetDefaultObject();

    auto* AtOnce = NewObject<UQuestNodeSetReactionProfileForNPCs>(World());
    AtOnce->ReactionProfile = UTestReactionsConfig::StaticClass();
    // The null entry does not count. One reference needs one NPC, the present smith is that one,
    // and the node completes within its activation.
    AtOnce->NPCReferences = {Reference(), nullptr};
    EXPECT_THAT(RunNode(*AtOnce), ElementsAre(0, 2)) << "one valid reference, one NPC reached: \"Out\" and \"Completed\"";
    EXPECT_EQ(Present->OverridenCachedAIReactions, Profile);

    auto* Waiting = NewObject<UQuestNodeResetReactionProfileForNPCs>(World());
    // Two references need two NPCs, whoever they are. The guards' row is empty, so the first smith
    // makes one. When the second smith spawns, the count reaches two and the node completes,
    // though no guard was found.
    Waiting->NPCReferences = {Reference(), Reference("Guards")};
    EXPECT_THAT(RunNode(*Waiting), ElementsAre(0, -1)) << "two references, one NPC so far";
    EXPECT_EQ(Present->OverridenCachedAIReactions, nullptr) << "back to its own profile";
    Spawn(2);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeReactionProfileForNPCsBase::WakeCompleted));
    EXPECT_THAT(Wake(*Waiting, UQuestNodeReactionProfileForNPCsBase::WakeCompleted), ElementsAre(2)) << "a second smith makes two NPCs";
    EXPECT_EQ(Late->OverridenCachedAIReactions, nullptr);

    // Its row is empty, so the node can only be waiting. The stop input must end it through
    // "Stopped" and not through "Completed".
    auto* Stopped = NewObject<UQuestNodeSetReactionFilterForNPCs>(World());
    Stopped->NPCReferences = {Reference("Guards")};
    EXPECT_THAT(RunNode(*Stopped), ElementsAre(0, -1));
    FQuestNodeActivation Stop(Stopped, Stopped->FindInputIndex(FName("Stop")));
    Stopped->Activate(Context, nullptr, Stop);
    EXPECT_THAT(std::vector<int32>(Stop.Result.begin(), Stop.Result.end()), ElementsAre(1)) << "\"Stopped\"";
}

TEST_F(QuestNPCMovementNodeTest, AttitudeFactionAndTagNodesFireOutFirstAndChangeNothingOnABadSetting)
{
    UQuestNPCTestStub* Smith = AddNPC(1, true);
    // Built by hand because AddNPC puts its NPCs into the smiths' row. It has a board but no
    // character, so the nodes must reach it through its stub.
    auto* Guard = NewObject<UQuestNPCTestStub>(World());
    Guard->Id = 5;
    Guard->Board = NewObject<UTestAIBoard>(Guard);
    Guard->Board->AIStub = Guard;
    Communities()->Rows[{Village, FName("Guards")}].Stubs.push_back(Guard);
    const auto Row = [this](const char* Name) {
        auto* Reference = NewObject<UCommunityStubReferenceType>(World());
        Reference->CommunityStubDefinition.DataTable = Village;
        Reference->CommunityStubDefinition.RowName = FName(Name);
        return Reference;
    };
    UOstraAIFactionsController* Factions = AI()->GetFactionsController();
    // Noted before anything runs: the refused settings must leave it alone, and the reset at the
    // end must bring it back.
    const EOstraAIAttitude Before = Factions->GetAttitude(1, 5, Smith, Guard);

    // Settings the node has to refuse as a whole. It still fires its output, so the quest goes on,
    // but neither the attitude nor the combat flag may change.
    const struct
    {
        EOstraAIAttitude Attitude;
        bool bForceCombat;
        const char* Report;
    } Refused[] = {
        {EOstraAIAttitude::NotSet, false, "Incorrect attitude set!"},
        {EOstraAIAttitude::Neutral, true, "Tried to force combat while not setting attitude to Hostile!"},
    };
    for (const auto& Case : Refused)
    {
        // A fresh capture for each case, so the message from one cannot satisfy the check for the
        // other.
        FLogCapture Reports;
        auto* Node = NewObject<UQuestNodeSetAttitudeTowards>(World());
        Node->SideAReferences = {Row("Smiths")};
        Node->SideBReferences = {Row("Guards")};
        Node->AttitudeToSet = Case.Attitude;
        Node->bForceCombat = Case.bForceCombat;
        EXPECT_THAT(RunNode(*Node), ElementsAre(0)) << Case.Report;
        EXPECT_TRUE(Reports.Contains(Case.Report));
        EXPECT_EQ(Factions->GetAttitude(1, 5, Smith, Guard), Before) << Case.Report;
        EXPECT_FALSE(Smith->Board->Tags.HasTag(TAG_OstraAI_Flag_ForceCombat));
    }

    auto* Fight = NewObject<UQuestNodeSetAttitudeTowards>(World());
    Fight->SideAReferences = {Row("Smiths")};
    // The null entry is passed over, and the guard before it is still reached. Forcing combat
    // marks the agents of both sides, as the checks on the smith and the guard show.
    Fight->SideBReferences = {Row("Guards"), nullptr};
    Fight->AttitudeToSet = EOstraAIAttitude::Hostile;
    Fight->bForceCombat = true;
    Fight->bPlayerCanEasilyEscape = true;
    EXPECT_THAT(RunNode(*Fight), ElementsAre(0));
    EXPECT_EQ(Factions->GetAttitude(1, 5, Smith, Guard), EOstraAIAttitude::Hostile);
    EXPECT_TRUE(Smith->Board->Tags.HasTag(TAG_OstraAI_Flag_ForceCombat));
    EXPECT_TRUE(Guard->Board->Tags.HasTag(TAG_OstraAI_Flag_ForceCombat));
    EXPECT_TRUE(Guard->Board->Combat.bPlayerCanEasilyEscape);
    auto* Reset = NewObject<UQuestNodeResetAttitudeTowards>(World());
    Reset->SideAReferences = {Row("Smiths")};
    Reset->SideBReferences = {Row("Guards")};
    EXPECT_THAT(RunNode(*Reset), ElementsAre(0));
    // The reset removes what the node set and so returns to the attitude from before, rather than
    // to some fixed value.
    EXPECT_EQ(Factions->GetAttitude(1, 5, Smith, Guard), Before);

    FLogCapture Reports;
    auto* Faction = NewObject<UQuestNodeSetFaction>(World());
    // The faction is left unset at first and is refused with a message while the output still
    // fires.
    Faction->References = {Row("Guards")};
    EXPECT_THAT(RunNode(*Faction), ElementsAre(0));
    EXPECT_TRUE(Reports.Contains("Incorrect faction to set!"));
    // A valid tag is enough here; this one is used because it exists, not because it names a
    // faction.
    Faction->Faction = TAG_OstraAI_Flag_ForceCombat;
    RunNode(*Faction);
    EXPECT_EQ(Factions->GetFaction(5), FGameplayTag(TAG_OstraAI_Flag_ForceCombat));

    auto* Tags = NewObject<UQuestNodeModifyAITags>(World());
    Tags->References = {Row("Smiths")};
    // The operation is not set for the first run, so adding is the default; the same node then
    // removes the same tag.
    Tags->Tags.AddTag(TAG_OstraAI_Event_Follower_Return);
    EXPECT_THAT(RunNode(*Tags), ElementsAre(0));
    EXPECT_TRUE(Smith->Board->Tags.HasTag(TAG_OstraAI_Event_Follower_Return));
    Tags->Operation = EModifyAITagsOperation::Remove;
    RunNode(*Tags);
    EXPECT_FALSE(Smith->Board->Tags.HasTag(TAG_OstraAI_Event_Follower_Return));

    auto* Chicken = NewObject<UQuestNodeChooseChickenTest>(World());
    // Ends the node without firing an output, which differs from -1, where it would stay.
    EXPECT_THAT(RunNode(*Chicken), ElementsAre(UQuestNodeChooseChickenTest::FinishWithoutOutput));
}

TEST_F(QuestNPCMovementNodeTest, InteractionAndDialoguePauseSwitchesFireOutFirst)
{
    AActor* Door = World()->SpawnActor<AActor>();
    auto* Interactable = Cast<UInteractableComponent>(Door->AddComponentByClass(UInteractableComponent::StaticClass()));
    auto* Interaction = NewObject<UQuestNodeEnableInteraction>(World());
    Interaction->ActorRef = RefTo(Door);
    // The switch is still at its default here, which disables; the second run turns it on and
    // shows the change the other way.
    EXPECT_THAT(RunNode(*Interaction), ElementsAre(0));
    EXPECT_EQ(Interactable->GetDefaultInteractionState(), EInteractableState::Disabled);
    Interaction->bEnable = true;
    RunNode(*Interaction);
    EXPECT_EQ(Interactable->GetDefaultInteractionState(), EInteractableState::Interactable);
    // Even with nothing to switch the output fires, so a missing actor does not hold up the quest.
    Interaction->ActorRef = FActorReference{};
    EXPECT_THAT(RunNode(*Interaction), ElementsAre(0));
    EXPECT_TRUE(Log.Contains("No Actor found!"));

    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    auto* Pause = NewObject<UQuestNodePauseAllDialogues>(World());
    EXPECT_THAT(RunNode(*Pause), ElementsAre(0));
    EXPECT_TRUE(Cinematics->bDialoguesPaused);
    // The first run used the default, which pauses. The state lies in the cinematic subsystem and
    // not in the node, so the next run can lift it.
    Pause->bPause = false;
    RunNode(*Pause);
    EXPECT_FALSE(Cinematics->bDialoguesPaused) << "a later node resumes what an earlier one paused";
}

TEST_F(QuestNPCMovementNodeTest, ChatterAndOneLinerSwitchesReachTheirCharactersAndStubs)
{
    auto* Speaker = World()->SpawnActor<ACinematicCharacter>();
    auto* Chatter = NewObject<UQuestNodeEnableRandomizedChatter>(World());
    Chatter->ActorRef = RefTo(Speaker);
    EXPECT_THAT(RunNode(*Chatter), ElementsAre(0));
    EXPECT_FALSE(Speaker->IsRandomizedChatterEnabled());
    Chatter->ActorRef = FActorReference{};
    RunNode(*Chatter);
    EXPECT_TRUE(Log.Contains("No Actor nor Stub found!"));

    // Not spawned, so there is no pawn to switch and the setting has to be kept on the stub.
    UQuestNPCTestStub* Smith = AddNPC(7, false);
    auto* Smiths = NewObject<UCommunityStubReferenceType>(World());
    Smiths->CommunityStubDefinition.DataTable = Village;
    Smiths->CommunityStubDefinition.RowName = Entry.RowName;
    // The stub keeps the switch in its saved record, for the pawns it gets later.
    Chatter->ActorRef = FActorReference{Smiths};
    // Both values are tried, so that a flag which merely kept its starting value would fail one of
    // the two.
    for (const bool bEnable : {true, false})
    {
        Chatter->bEnable = bEnable;
        RunNode(*Chatter);
        EXPECT_EQ(Smith->HasRecordFlag(EActorStubRecordFlag::RandomizedChatter), bEnable);
    }
    auto* OneLiner = NewObject<UQuestNodeEnableOneLinerInteraction>(World());
    OneLiner->ActorReference = FActorReference{Smiths};
    OneLiner->bEnableOneLinerInteraction = false;
    EXPECT_THAT(RunNode(*OneLiner), ElementsAre(0));
    // Starts as true, so the false checked below must come from the stored override; the assertion
    // makes sure that there is one for id 7.
    bool bEnabled = true;
    ASSERT_TRUE(GameInstance()->GetSubsystem<UWorldStateSystemInterface>()->GetOneLinerOverride(7, bEnabled));
    EXPECT_FALSE(bEnabled) << "kept for the unspawned NPC's stub";
}

TEST_F(QuestNPCMovementNodeTest, ActorStatesReachTheStubsAndThePawnsOfTheReference)
{
    AddNPC(1, true);
    // In the same row but without a character, so the node has two stubs and one pawn to reach.
    AddNPC(2, false);
    auto* Smiths = NewObject<UCommunityStubReferenceType>(World());
    Smiths->CommunityStubDefinition.DataTable = Village;
    Smiths->CommunityStubDefinition.RowName = Entry.RowName;
    auto* State = NewObject<UQuestTestPawnState>(World());
    auto* Node = NewObject<UQuestNodeSetActorState>(World());
    Node->ActorRef = FActorReference{Smiths};
    // The null state must be skipped without keeping the one after it from being applied.
    Node->StateToApply = {nullptr, State};
    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_THAT(State->Applied, ElementsAre("stub 1", "stub 2", "pawn")) << "every stub, then the spawned pawn";

    Node->ActorRef = FActorReference{};
    RunNode(*Node);
    EXPECT_TRUE(Log.Contains("Neither Actor nor Stub found!"));
}

TEST_F(QuestNPCMovementNodeTest, AFollowerTeleportedBehindThePlayerShadowstepsOnlyWhenItIsAVampire)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    ASSERT_NE(Player->FollowCamera, nullptr);
    // Spawn reads the class when it makes the character, so it has to be set before the NPC is
    // added.
    NPCClass = AQuestTeleportTestNPC::StaticClass();
    UQuestNPCTestStub* Stub = AddNPC(1, true);
    auto* NPC = Cast<AQuestTeleportTestNPC>(Stub->GetActor());
    ASSERT_NE(NPC, nullptr);
    auto* Node = MakeNode<UQuestNodeNPCFollowPlayer>();
    // The player and the follower are set directly and the event is handed straight to the node,
    // so the teleport is tested without running the node first.
    Node->Player = Player;
    Node->Follower = NPC;
    const auto Teleport = [&] {
        // Set before each event, so that the false checked afterwards shows the clean-up of that
        // very event.
        Stub->Board->Follower.bIsCrouchingToPlayer = true;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_Follower_Teleport;
        Event.Recipient = Stub;
        Node->OnFollowPlayerEvent(Event);
    };

    Teleport();
    EXPECT_THAT(NPC->Teleports, IsEmpty()) << "no point on the navigation: nobody moves";
    EXPECT_THAT(NPC->Shadowsteps, IsEmpty());
    EXPECT_FALSE(Stub->Board->Follower.bIsCrouchingToPlayer) << "the clean-up runs all the same";

    // Gives back each point unchanged, so the whole world counts as navigable and a point behind
    // the camera can be found.
    FNavigationSystem::SetProjection([](const UWorld*, const FVector& Point, const FVector&) -> std::optional<FVector> { return Point; });
    FVector Behind;
    FVector Before;
    // The expected places come from the same library function with the node's own two distances.
    // What is tested is therefore which distance each kind of NPC uses, not the geometry of the
    // point.
    ASSERT_TRUE(UQSBlueprintFunctionLibrary::FindPointBehindTPPCamera(Player->FollowCamera, Player, Behind, UQuestNodeNPCFollowPlayer::TeleportBehindCamera));
    ASSERT_TRUE(UQSBlueprintFunctionLibrary::FindPointBehindTPPCamera(Player->FollowCamera, Player, Before, UQuestNodeNPCFollowPlayer::ShadowstepBehindCamera));
    Teleport();
    EXPECT_THAT(NPC->Teleports, ElementsAre(Behind));
    EXPECT_THAT(NPC->Shadowsteps, IsEmpty()) << "a human never shadowsteps";
    EXPECT_EQ(NPC->GetActorLocation(), Behind);
    EXPECT_FALSE(Stub->Board->Follower.bIsCrouchingToPlayer);

    NPC->Teleports.clear();
    // The tag on the ability system is what makes this NPC a vampire for the node; nothing else
    // about it changes between the two teleports.
    NPC->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_NPC_IsVampire);
    Teleport();
    EXPECT_THAT(NPC->Shadowsteps, ElementsAre(Before)) << "a vampire shadowsteps in front of the camera";
    EXPECT_THAT(NPC->Teleports, IsEmpty()) << "and never uses the plain teleport";
    // The projection was set through a static function and is not tied to this world, so it is
    // taken out again for the tests that follow.
    FNavigationSystem::SetProjection(nullptr);
}

TEST_F(QuestNPCMovementNodeTest, ABlockedLeaderIsRaisedTenUnitsATimeForFiveRetriesAndAVampireShadowsteps)
{
    NPCClass = AQuestTeleportTestNPC::StaticClass();
    UQuestNPCTestStub* Stub = AddNPC(1, true);
    auto* NPC = Cast<AQuestTeleportTestNPC>(Stub->GetActor());
    ASSERT_NE(NPC, nullptr);
    auto* Node = MakeNode<UQuestNodeNPCFollowSpline>();
    RunNode(*Node);
    auto* Path = World()->SpawnActor<AQuestSplinePath>();
    // A straight line along X, 2000 units long, so the point 400 units on from the origin is (400,
    // 0, 0).
    Path->SplineComponent->Points = {FVector(0, 0, 0), FVector(2000, 0, 0)};
    Node->OnTargetResolved(Path);
    ASSERT_TRUE(Stub->Board->Leader.bLeaderModeEnabled);
    // Off the navigation mesh the target is the point 400 units on along the spline.
    Stub->Board->Leader.bIgnoreNavmeshAndNavlinksWhenOnSpline = true;

    // FreeAboveZ decides how many tries are needed. With 15, heights 0 and 10 are refused and 20
    // succeeds, so the NPC ends at (400, 0, 20) after three tries. With 1e9 nothing succeeds: the
    // first try and five retries cover 0 to 50, and the NPC stays at the origin. The vampire makes
    // no plain try at all, and as the double only records the shadowstep, its place does not
    // change.
    const struct
    {
        const char* Name;
        bool bVampire;
        double FreeAboveZ;
        std::vector<double> TriedZ;
        FVector End;
        std::vector<FVector> Shadowsteps;
    } Cases[] = {
        {"free at once", false, 0.0, {0.0}, {400, 0, 0}, {}},
        {"free 20 units up", false, 15.0, {0.0, 10.0, 20.0}, {400, 0, 20}, {}},
        {"blocked after six tries stays", false, 1e9, {0.0, 10.0, 20.0, 30.0, 40.0, 50.0}, {0, 0, 0}, {}},
        {"a vampire shadowsteps", true, 0.0, {}, {0, 0, 0}, {{400, 0, 0}}},
    };
    for (const auto& Case : Cases)
    {
        // An earlier case may have moved the NPC, and the target is measured along the spline from
        // where it stands, so each case starts from the origin.
        NPC->SetActorLocation(FVector(0, 0, 0));
        NPC->Teleports.clear();
        NPC->Shadowsteps.clear();
        NPC->FreeAboveZ = Case.FreeAboveZ;
        // The tag is not taken off again, so the vampire's case has to stay the last in the table.
        if (Case.bVampire)
        {
            NPC->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_NPC_IsVampire);
        }
        Stub->Board->Follower.bIsCrouchingToPlayer = true;
        Deliver(TAG_OstraAI_Event_Follower_Teleport, Stub);
        // The spline's distances are floats: a hundredth of a unit is equal.
        const auto Near = [](const FVector& A, const FVector& B) { return FVector::Dist(A, B) < 0.01; };
        // An assertion and not an expectation, because the loop below indexes the recorded
        // teleports by the length of the expected list.
        ASSERT_EQ(NPC->Teleports.size(), Case.TriedZ.size()) << Case.Name;
        for (size_t Index = 0; Index < Case.TriedZ.size(); ++Index)
        {
            EXPECT_TRUE(Near(NPC->Teleports[Index], FVector(400, 0, Case.TriedZ[Index]))) << Case.Name << ": " << NPC->Teleports[Index];
        }
        EXPECT_TRUE(Near(NPC->GetActorLocation(), Case.End)) << Case.Name << ": " << NPC->GetActorLocation();
        ASSERT_EQ(NPC->Shadowsteps.size(), Case.Shadowsteps.size()) << Case.Name;
        for (size_t Index = 0; Index < Case.Shadowsteps.size(); ++Index)
        {
            EXPECT_TRUE(Near(NPC->Shadowsteps[Index], Case.Shadowsteps[Index])) << Case.Name;
        }
        EXPECT_FALSE(Stub->Board->Follower.bIsCrouchingToPlayer) << Case.Name;
    }
    Node->Deactivate(Context, ENodeGraphState::EQSS_Inactive);
}

TEST_F(QuestNPCMovementNodeTest, AttitudeTowardsThePlayerMapsToTheStubsAndRefusesNoneAndAggressive)
{
    UQuestNPCTestStub* Smith = AddNPC(7, false);
    auto* Player = NewObject<UQuestNPCTestStub>(World());
    Player->Id = 1;
    AI()->PlayerStub = Player;
    // A reference to the double's own list of attitude changes, so clearing it at the start of a
    // case leaves just that case's calls.
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, EOstraAIAttitude>>& Calls = AI()->Factions()->Calls;

    // An empty stub attitude marks a setting the node must refuse. For the rest, Passive becomes
    // Neutral on the stub, Hostile and Friendly keep their names, and the pawn flag is set for
    // Hostile alone.
    const struct
    {
        ECharacterAttitude Attitude;
        std::optional<EOstraAIAttitude> StubAttitude;
        bool bHostileFlag;
        const char* Report;
    } Cases[] = {
        {ECharacterAttitude::None, std::nullopt, false, "Incorrect attitude set!"},
        {ECharacterAttitude::Aggressive, std::nullopt, false, "Aggressive attitude cannot be set directly!"},
        {ECharacterAttitude::Hostile, EOstraAIAttitude::Hostile, true, nullptr},
        {ECharacterAttitude::Passive, EOstraAIAttitude::Neutral, false, nullptr},
        {ECharacterAttitude::Friendly, EOstraAIAttitude::Friendly, false, nullptr},
    };
    for (const auto& Case : Cases)
    {
        FLogCapture Reports;
        Calls.clear();
        // The flag starts the other way, so that a change shows.
        Smith->SetPawnState(EActorStubRecordFlag::HostileToPlayer, !Case.bHostileFlag);
        // Read back from the stub to have something to compare with in the refused cases, where
        // the flag must keep this value.
        const bool bFlagBefore = Smith->HasPawnState(EActorStubRecordFlag::HostileToPlayer);
        auto* Node = NewObject<UQuestNodeSetAttitudeTowardsPlayer>(World());
        Node->ActorRef = SmithsRef();
        Node->AttitudeToSet = Case.Attitude;
        EXPECT_THAT(RunNode(*Node), ElementsAre(0)) << int(Case.Attitude);
        if (Case.Report)
        {
            EXPECT_TRUE(Reports.Contains(Case.Report));
            EXPECT_THAT(Calls, IsEmpty());
            EXPECT_EQ(Smith->HasPawnState(EActorStubRecordFlag::HostileToPlayer), bFlagBefore);
            // The refused cases have no stub attitude, so they must not reach the checks below,
            // which read it.
            continue;
        }
        ASSERT_EQ(Calls.size(), 1u) << int(Case.Attitude);
        EXPECT_EQ(Calls[0].first.Get(), Smith);
        EXPECT_EQ(Calls[0].second, *Case.StubAttitude);
        EXPECT_EQ(Smith->HasPawnState(EActorStubRecordFlag::HostileToPlayer), Case.bHostileFlag) << int(Case.Attitude);
    }

    // With combat forced, the player's agent must turn up as a hostile on the smith's board, and
    // the easy escape goes into its combat data. The player agent was given to the AI double at
    // the start of the test.
    auto* Fight = NewObject<UQuestNodeSetAttitudeTowardsPlayer>(World());
    Fight->ActorRef = SmithsRef();
    Fight->AttitudeToSet = ECharacterAttitude::Hostile;
    Fight->bForceCombatWithPlayer = true;
    Fight->bPlayerCanEasilyEscape = true;
    RunNode(*Fight);
    EXPECT_TRUE(Smith->Board->HasHostile(Player));
    EXPECT_TRUE(Smith->Board->Combat.bPlayerCanEasilyEscape);

    Fight->ActorRef = FActorReference{};
    FLogCapture Nothing;
    RunNode(*Fight);
    EXPECT_TRUE(Nothing.Contains("No Actor nor Stub found!"));
}

TEST_F(QuestNPCMovementNodeTest, AttitudeTowardsThePlayerSetsTheCharactersCombatAndForcesOnlyAnUnfriendlyFight)
{
    AActor* Statue = World()->SpawnActor<AActor>();
    auto* Guard = World()->SpawnActor<AQuillstoneCharacterBase>();
    auto* Combat = Cast<UNPCCombatComponent>(Guard->AddComponentByClass(UNPCCombatComponent::StaticClass()));
    auto* Node = NewObject<UQuestNodeSetAttitudeTowardsPlayer>(World());
    // Friendly together with forced combat is a contradiction: the attitude is to be set all the
    // same, and just the fight is refused with a message.
    Node->AttitudeToSet = ECharacterAttitude::Friendly;
    Node->bForceCombatWithPlayer = true;

    Node->ActorRef = RefTo(Statue);
    RunNode(*Node);
    EXPECT_TRUE(Log.Contains("Failed to set attitude of " + Statue->GetName())) << "an actor without combat";

    Node->ActorRef = RefTo(Guard);
    RunNode(*Node);
    EXPECT_EQ(Combat->CurrentAttitude, ECharacterAttitude::Friendly);
    EXPECT_TRUE(Log.Contains("Tried to force combat while setting attitude to Friendly! Combat won't be forced. "));

    APawn* Player = UGameplayStatics::GetPlayerPawn(World(), 0);
    ASSERT_NE(Player, nullptr);
    Node->AttitudeToSet = ECharacterAttitude::Hostile;
    RunNode(*Node);
    // A forced fight takes the attitude one step further than the Hostile that was asked for.
    // Aggressive cannot be chosen on the node directly; it is reached here by having the player as
    // a target.
    EXPECT_EQ(Combat->CurrentAttitude, ECharacterAttitude::Aggressive) << "handed to the player's combat";
    EXPECT_EQ(Combat->AggresiveTowards.Get(), Player);

    UGameplayStatics::GetPlayerController(World(), 0)->UnPossess();
    // Moves the component away from Aggressive first, so the Hostile seen afterwards must have
    // been set by this run. Without a player pawn the attitude stays there and no fight is forced.
    Combat->SetAttitude(ECharacterAttitude::Passive);
    RunNode(*Node);
    EXPECT_EQ(Combat->CurrentAttitude, ECharacterAttitude::Hostile);
    EXPECT_TRUE(Log.Contains("Tried to force combat with player, but no player pawns were found. Combat won't be forced. "));
}

TEST_F(QuestNPCMovementNodeTest, AForcedSituationReachesTheListedNPCsWithItsInstigatorAndNothingWithoutOne)
{
    AddNPC(7, false);
    AddNPC(8, true);
    auto* Player = NewObject<UQuestNPCTestStub>(World());
    // Made now but not yet given to the AI double, so the second run below has listed NPCs and
    // still no instigator.
    Player->Id = 1;
    UQuestTestSituationProcessor* Processor = AddForcedSituationProcessor();
    ASSERT_NE(Processor, nullptr);
    auto* Node = NewObject<UQuestNodeForceSituation>(World());
    Node->Type = EQuestNodeForceSituationType::SpecifiedNPCs;
    Node->ExecuteSituation = Processor->Situation;

    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_THAT(Processor->Signals, IsEmpty()) << "an empty list";
    // The empty reference after the valid one must be passed over without adding a signal.
    Node->NPCsList = {SmithsRef(), FActorReference{}};
    RunNode(*Node);
    EXPECT_THAT(Processor->Signals, IsEmpty()) << "no player agent to instigate it";

    AI()->PlayerStub = Player;
    RunNode(*Node);
    // Id 7 has no character and id 8 has one, and both are reached, so the signal goes by stub.
    // That the player instigates and that conditions are ignored are the node's defaults, as
    // neither has been set yet.
    EXPECT_THAT(Processor->Signals, ElementsAre("7 by 1 ignoring", "8 by 1 ignoring"));

    Processor->Signals.clear();
    Node->bPlayerIsInstigator = false;
    // The same row serves as target and as instigator. Its first NPC, 7, therefore instigates for
    // both, itself included.
    Node->InstigatorNPC = SmithsRef();
    Node->bIgnoreReactionConditions = false;
    Node->bOverrideReaction = true;
    Node->OverridenReactionData = FInstancedStruct::Make(FOstraAIParams_Reaction());
    // In this mode the situation is still signalled but the output is not fired, so a restored
    // quest does not go on from here a second time.
    Context.Mode = EQuestActivationMode::Restore;
    EXPECT_THAT(RunNode(*Node), ElementsAre(-1)) << "\"Out\" only in Normal mode";
    EXPECT_THAT(Processor->Signals, ElementsAre("7 by 7 override", "8 by 7 override")) << "the first NPC of the instigator's reference";
}

// With the game's spatial layers, which the AI's range queries read.
class QuestNPCNodeSpatialTest : public QuestNPCMovementNodeTest
{
protected:
    void SetUp() override
    {
        // Made before the base set-up creates what reads them, and released after the base
        // tear-down, so the layers outlast the world that uses them.
        Layers = std::make_unique<FSpatialTestLayers>();
        QuestNPCMovementNodeTest::SetUp();
    }
    void TearDown() override
    {
        QuestNPCMovementNodeTest::TearDown();
        Layers.reset();
    }
    std::unique_ptr<FSpatialTestLayers> Layers;
};

TEST_F(QuestNPCNodeSpatialTest, AForcedSituationAroundATargetReachesTheAgentsWithinItsDistanceOfIt)
{
    UQuestTestSituationProcessor* Processor = AddForcedSituationProcessor();
    ASSERT_NE(Processor, nullptr);
    auto* Player = NewObject<UQuestNPCTestStub>(World());
    Player->Id = 1;
    AI()->PlayerStub = Player;
    auto* Spatial = World()->GetSubsystem<UOstraSpatialSubsystem>();
    ASSERT_NE(Spatial, nullptr);
    ASSERT_NE(Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs), nullptr);
    // The target stands at (1000, 0, 0): agent 7 is 300 from it, agent 8 700.
    AActor* Target = World()->SpawnActor<AFollowAreaTestActor>(nullptr, FTransform(FRotator(), FVector(1000, 0, 0)));
    std::vector<FOstraSpatialElement*> Placed;
    // These agents are put into the spatial layer and into no community row, so nothing but the
    // range query can lead the node to them.
    for (const auto& [Id, X] : {std::pair{7u, 1300.0}, std::pair{8u, 300.0}})
    {
        auto* Agent = NewObject<UQuestNPCTestStub>(World());
        Agent->Id = Id;
        Agent->Location = FVector(X, 0, 0);
        Placed.push_back(Spatial->AddProxyElement(Agent, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag())));
    }
    auto* Node = NewObject<UQuestNodeForceSituation>(World());
    Node->Type = EQuestNodeForceSituationType::DistanceFromTarget;
    Node->ExecuteSituation = Processor->Situation;
    Node->Distance = 500.0f;
    // A listed NPC, for the other kind only.
    AddNPC(9, false);
    // The listed NPC has id 9. If the node read its list for this kind, a "9 by 1" would appear
    // among the signals.
    Node->NPCsList = {SmithsRef()};

    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_THAT(Processor->Signals, IsEmpty()) << "no target: nobody, the list is not read";
    Node->NPCReference = RefTo(Target);
    RunNode(*Node);
    EXPECT_THAT(Processor->Signals, ElementsAre("7 by 1 ignoring")) << "only the agent within 500 of the target";
    // The elements were added by hand, so they are taken out by hand while the spatial subsystem
    // and its layers still exist.
    for (FOstraSpatialElement* Element : Placed)
    {
        Spatial->RemoveElement(Element);
    }
}

TEST_F(QuestNPCMovementNodeTest, OnSituationWakesForTheNPCsListedSituationsUntilStopped)
{
    UQuestNPCTestStub* Smith = AddNPC(7, true);
    UQuestNPCTestStub* Other = NewObject<UQuestNPCTestStub>(World());
    Other->Id = 9;
    UGameplayTagsManager& Tags = UGameplayTagsManager::Get();
    const FGameplayTag Alarm = Tags.AddTag("OstraAI.Situation.QuestAlarm", "", EGameplayTagSourceType::DataTable, FName("QuillstoneTests"));
    // A child of the alarm tag. Only the parent is put on the node's list, so waking for this one
    // shows that the match follows the tag hierarchy.
    const FGameplayTag LoudAlarm = Tags.AddTag("OstraAI.Situation.QuestAlarm.Loud", "", EGameplayTagSourceType::DataTable, FName("QuillstoneTests"));
    const FGameplayTag Rain = Tags.AddTag("OstraAI.Situation.QuestRain", "", EGameplayTagSourceType::DataTable, FName("QuillstoneTests"));
    auto* Node = NewObject<UQuestNodeOnSituation>(World());
    Node->NPCReference = SmithsRef();
    Node->WaitForSituations.AddTag(Alarm);
    auto* Controller = InstallController<UQuestNodeOnSituation_Controller>(*Node);

    EXPECT_THAT(RunAt(*Node, "In"), ElementsAre(0, -1)) << "\"Out\", staying";
    EXPECT_THAT(Controller->WatchedStubIds, ElementsAre(7u));
    // One condition is wrong in each broadcast: first the situation with the right NPC, then the
    // NPC with the right situation. Neither may wake the node.
    AI()->OnReactionStarted.Broadcast(Rain, Smith);
    AI()->OnReactionStarted.Broadcast(Alarm, Other);
    EXPECT_THAT(TakeWakeUps(), IsEmpty()) << "another situation, another NPC";
    AI()->OnReactionStarted.Broadcast(LoudAlarm, Smith);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeOnSituation::WakeSituation)) << "a situation under a listed one";
    // The node fires and stays, so it can report the situation more than once; leaving takes the
    // stop input.
    EXPECT_THAT(Wake(*Node, UQuestNodeOnSituation::WakeSituation), ElementsAre(2, -1)) << "\"OnSituation\", staying";

    EXPECT_THAT(RunAt(*Node, "Stop"), ElementsAre(1)) << "\"Stopped\"";
    // Drops the controller's listener. The broadcast after it has both the listed tag and the
    // watched NPC, so silence can only mean that nobody listens any longer.
    Controller->Stop(Context);
    AI()->OnReactionStarted.Broadcast(Alarm, Smith);
    EXPECT_THAT(TakeWakeUps(), IsEmpty()) << "the listener went with the stop";
}

TEST_F(QuestNPCMovementNodeTest, ACombatArenaGoesToTheReadyNPCsOnlyWhenACommunityCarriesItsTag)
{
    UQuestNPCTestStub* Ready = AddNPC(1, true);
    // Has a character, yet its agent's state is cleared, so being spawned is not enough to be
    // given the arena.
    UQuestNPCTestStub* Unready = AddNPC(2, true, false);
    auto* Row = NewObject<UCommunityStubReferenceType>(World());
    Row->CommunityStubDefinition.DataTable = Village;
    Row->CommunityStubDefinition.RowName = Entry.RowName;
    auto* Node = NewObject<UQuestNodeSetCombatArena>(World());
    Node->CombatArenaCommunityTag = TAG_OstraAI_Flag_ForceCombat;
    Node->References = {Row, nullptr};

    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_EQ(Ready->Board->Combat.CombatArena.Get(), nullptr) << "no community carries the tag";
    // Any object would do: the test merely compares the pointer that arrives on the board. A table
    // is used because the communities here are tables too.
    UObject* Arena = NewObject<UDataTable>(World(), nullptr, FName("DT_Arena"));
    Communities()->TaggedCommunities[TAG_OstraAI_Flag_ForceCombat] = Arena;
    RunNode(*Node);
    EXPECT_EQ(Ready->Board->Combat.CombatArena.Get(), Arena);
    EXPECT_EQ(Unready->Board->Combat.CombatArena.Get(), nullptr) << "an agent not ready is skipped";
}

TEST_F(QuestNPCMovementNodeTest, TheNpcLevelGoesToTheStubsAndBothOverridesOfTheirAgents)
{
    UQuestNPCTestStub* Smith = AddNPC(1, false);
    // A local record that the stub points to, so the pointer has to be cleared before the test
    // ends and the record is gone.
    FActorStubPS Record;
    Smith->PersistentRecord = &Record;
    auto* Node = NewObject<UQuestNodeSetNpcLevel>(World());
    Node->PawnRef = SmithsRef();
    // The level is an int32 and the stored one a uint8, so the node has to clamp. Plain conversion
    // would turn 300 into 44 and -4 into 252; clamped they are 255 and 0.
    const struct
    {
        int32 Level;
        uint8 Stored;
    } Cases[] = {{12, 12}, {300, 255}, {-4, 0}};
    for (const auto& Case : Cases)
    {
        Node->Level = Case.Level;
        EXPECT_THAT(RunNode(*Node), ElementsAre(0)) << Case.Level;
        EXPECT_EQ(Smith->StoredLevel, Case.Stored) << Case.Level;
        EXPECT_EQ(Smith->LevelOverride, Case.Stored) << Case.Level;
        EXPECT_EQ(Smith->StatsLevelOverride, Case.Stored) << Case.Level;
        EXPECT_EQ(Record.QuestLevel, Case.Stored) << Case.Level << ": kept in the stub's saved record";
    }
    Smith->PersistentRecord = nullptr;

    // The agent answers its override first, then the stored level, then its definition's.
    auto* Agent = NewObject<UOstraAIStub>(World());
    // Zero means not set for the override and for the stored level. With both at 0 the
    // definition's 1 is the answer, a stored 9 comes before that, and an override of 12 comes
    // before the 9.
    const struct
    {
        uint8 Override, Stored, Answer;
    } Levels[] = {{0, 0, 1}, {0, 9, 9}, {12, 9, 12}};
    for (const auto& Case : Levels)
    {
        Agent->LevelOverride = Case.Override;
        Agent->SetLevel(Case.Stored);
        EXPECT_EQ(Agent->GetLevel(), Case.Answer) << int(Case.Override) << " " << int(Case.Stored);
    }
}

TEST_F(QuestNPCMovementNodeTest, CustomEventsRunOnTheActorFromStartToStopAndReportWhatIsMissing)
{
    auto* Actor = World()->SpawnActor<AQuestEventsTestActor>();
    auto* Node = NewObject<UQuestNodeCustomEventsForActor>(World());
    Node->ActorRef = RefTo(Actor);
    auto* Controller = InstallController<UQuestNodeCustomEventsForActor_Controller>(*Node);

    // Refused before the reference is resolved, so this failed start does not use up the one
    // chance to resolve, and the next start still runs the event.
    EXPECT_THAT(RunAt(*Node, "Start"), ElementsAre(-1));
    EXPECT_TRUE(Log.Contains("Start Event not set"));
    EXPECT_THAT(Controller->ResolvedActors, IsEmpty()) << "nothing starts without the event";

    Node->StartEvent = FName("Quest_Begin");
    EXPECT_THAT(RunAt(*Node, "Start"), ElementsAre(0, -1)) << "\"Started\", staying";
    // The second start finds the actor already resolved and must not run the event on it again.
    RunAt(*Node, "Start");
    EXPECT_THAT(Actor->Calls, ElementsAre("Begin")) << "the reference is resolved once per controller";
    // Stopping works without an end event: the output fires and the log tells what is missing. The
    // actor stays known to the controller, so the later stop can still run "Quest_End" on it.
    EXPECT_THAT(RunAt(*Node, "Stop"), ElementsAre(1)) << "\"Stopped\"";
    EXPECT_TRUE(Log.Contains("End Event not set"));
    Node->EndEvent = FName("Quest_End");
    RunAt(*Node, "Stop");
    EXPECT_THAT(Actor->Calls, ElementsAre("Begin", "End"));

    // The first name is not registered on the class at all, the second is but as a plain function,
    // and each has its own message.
    for (const char* Wrong : {"Quest_Missing", "NotAnEvent"})
    {
        Node->EndEvent = FName(Wrong);
        RunAt(*Node, "Stop");
    }
    EXPECT_TRUE(Log.Contains("Event [Quest_Missing] not found"));
    EXPECT_TRUE(Log.Contains("Event [NotAnEvent] is not a BP event"));
    Actor->Destroy();
    // A valid name is put back, so the destroyed actor is the one thing left that can be reported.
    Node->EndEvent = FName("Quest_End");
    RunAt(*Node, "Stop");
    EXPECT_TRUE(Log.Contains("Actor not found"));
}
