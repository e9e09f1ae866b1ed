// The NPC movement quest nodes over community NPCs (game characters with the game's AI controller and a test AI
// stub): the NPC watcher finding present, spawning, late-ready and despawning NPCs, the leader and follower orders
// with their AI events, wake codes and outputs, the follower release, the move-to-actor timer, the escape pair and
// the two stop nodes.
#include "AI/BlackboardComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "ActorStubDoubles.h"
#include "AIDoubles.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "CommunityEntry.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "Framework/BoxComponent.h"
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAITags.h"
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
    void Initialize() override { StubState |= StubStateInitialized; }
};

class AFollowAreaTestActor : public AActor
{
    QS_CLASS(AFollowAreaTestActor, AActor)
public:
    AFollowAreaTestActor()
    {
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

class UQuestTestReactions : public UOstraAIStubReactionsConfig
{
    QS_CLASS(UQuestTestReactions, UOstraAIStubReactionsConfig)
};

class QuestNPCMovementNodeTest : public FQuestNodeTest
{
protected:
    std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const override
    {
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
        Population()->RegisteredStubs[Id] = Stub;
        Communities()->Rows[{Village, Entry.RowName}].Stubs.push_back(Stub);
        if (bSpawned)
        {
            Spawn(Id, bReady, bControlled, false);
        }
        return Stub;
    }
    AQuillstoneCharacterBase* Spawn(uint32 Id, bool bReady = true, bool bControlled = true, bool bTell = true)
    {
        auto* Stub = Cast<UQuestNPCTestStub>(Population()->RegisteredStubs[Id]);
        auto* Character = World()->SpawnActor<AQuillstoneCharacterBase>();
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
            Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, Id);
        }
        return Character;
    }
    void Despawn(uint32 Id)
    {
        Population()->SpawnedActors.erase(Id);
        Cast<UOstraAIStub>(Population()->RegisteredStubs[Id])->Pawn.Reset();
        Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, Id);
    }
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
        const auto* Pawn = Cast<APawn>(Stub->GetActor());
        return Pawn ? Cast<AQuillstoneAIControllerBase>(Pawn->GetController()) : nullptr;
    }
    static bool Flag(const UOstraAIStub* Stub, FName Key)
    {
        const UBlackboardComponent* Blackboard = ControllerOf(Stub)->GetBlackboardComponent();
        return Blackboard && Blackboard->GetValueAsBool(Key);
    }
    void Deliver(const FGameplayTag& Tag, UOstraAIStub* Stub)
    {
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        Event.Recipient = Stub;
        AI()->Deliver(Event);
    }
    // The outputs of a wake-up at the code (-1: the node stays).
    std::vector<int32> Wake(UQuestNodeWaitingBase_TEMP& Node, int32 Code)
    {
        FQuestNodeActivation Activation(&Node, Code);
        Node.OnWakeUp(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    std::vector<int32> TakeWakeUps() { return std::exchange(Quests()->WakeUps, {}); }

    UDataTable* Village = nullptr;
    FCommunityEntry Entry;
    FLogCapture Log;
};
} // namespace

QS_IMPLEMENT_CLASS(UQuestNPCTestStub, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AFollowAreaTestActor, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UQuestTestReactions, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UQuestTestPawnState, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AWispsTestActor, "QuillstoneTests", [](auto& C) {
    C.template ScriptEvent<&AWispsTestActor::Quest_MoveWisps>("Quest_MoveWisps");
    C.template ScriptEvent<&AWispsTestActor::Quest_UnhideVFX>("Quest_UnhideVFX");
    C.template ScriptEvent<&AWispsTestActor::Quest_HideVFX>("Quest_HideVFX");
    C.template ScriptEvent<&AWispsTestActor::Quest_FinishBP>("Quest_FinishBP");
})

TEST_F(QuestNPCMovementNodeTest, ALeaderFoundBeforeItsSplineIsOrderedWhenItArrivesAndALateOneWhenItsStubIsReady)
{
    UQuestNPCTestStub* Present = AddNPC(1, true);
    UQuestNPCTestStub* Late = AddNPC(2, false);
    const size_t OtherListeners = AI()->Listeners.size();
    auto* Node = MakeNode<UQuestNodeNPCFollowSpline>();
    EXPECT_THAT(RunNode(*Node), ElementsAre(0, -1)) << "\"Out\", staying";
    EXPECT_TRUE(Log.Contains("Not a Quest Spline Path")) << "an unset spline reference resolves to nothing";
    EXPECT_FALSE(Present->Board->Leader.bLeaderModeEnabled);

    auto* Path = World()->SpawnActor<AQuestSplinePath>();
    Node->OnTargetResolved(Path);
    Node->OnTargetResolved(World()->SpawnActor<AActor>());
    EXPECT_EQ(Log.Count("Not a Quest Spline Path"), 1) << "once a spline is held, other actors are ignored";
    const FOstraAIBoardFragment_Leader& Leader = Present->Board->Leader;
    EXPECT_TRUE(Leader.bLeaderModeEnabled);
    EXPECT_EQ(Leader.TargetSpline.Get(), Path->SplineComponent);
    EXPECT_FLOAT_EQ(Leader.LeaderStopRadius, 600.0f);
    EXPECT_FLOAT_EQ(Leader.PlayerDetectionRadius, 500.0f);
    EXPECT_TRUE(Leader.bWaitForPlayer);
    EXPECT_TRUE(Flag(Present, QuillstoneNames::LeaderMode));
    EXPECT_EQ(ControllerOf(Present)->GetBlackboardComponent()->GetValueAsObject(FName("SplinePath")), Path->SplineComponent);

    Spawn(2, false);
    EXPECT_FALSE(Late->Board->Leader.bLeaderModeEnabled) << "its agent is not ready yet";
    AI()->OnStubInitialized(Late);
    EXPECT_TRUE(Late->Board->Leader.bLeaderModeEnabled);
    EXPECT_THAT(Node->DrivenStubIds, ElementsAre(1, 2));
    Despawn(1);
    EXPECT_THAT(Node->DrivenStubIds, ElementsAre(2));

    // The leader's events: one listener for the three tags.
    ASSERT_EQ(AI()->Listeners.size(), OtherListeners + 1);
    Deliver(TAG_OstraAI_Event_Follower_ExitFollowArea, Late);
    Deliver(TAG_OstraAI_Event_Follower_StopFollowing, Late);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeNPCFollowSpline::WakePlayerTooFar, UQuestNodeNPCFollowSpline::WakeFinished));
    EXPECT_FALSE(Late->Board->Leader.bLeaderModeEnabled);
    EXPECT_EQ(Late->Board->Leader.TargetSpline.Get(), nullptr);
    EXPECT_FALSE(Flag(Late, QuillstoneNames::LeaderMode));
    EXPECT_THAT(Wake(*Node, UQuestNodeNPCFollowSpline::WakePlayerTooFar), ElementsAre(2, -1)) << "\"Player Too Far\", staying";
    EXPECT_THAT(Wake(*Node, UQuestNodeNPCFollowSpline::WakeFinished), ElementsAre(1)) << "\"Finished\"";

    Node->Deactivate(Context, 0);
    EXPECT_EQ(AI()->Listeners.size(), OtherListeners);
    EXPECT_THAT(Node->DrivenStubIds, IsEmpty());
    EXPECT_FALSE(Late->Board->Leader.bWaitForPlayer) << "the node's wait for the player goes with it";
}

TEST_F(QuestNPCMovementNodeTest, AFollowersEventsWakeTheNodeAtTheirCodesAndOnlyFinishedEndsIt)
{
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
    EXPECT_FLOAT_EQ(State.KeepDistanceToPlayer, 300.0f);
    EXPECT_TRUE(State.bIsPlayerInFollowArea);
    EXPECT_TRUE(Flag(Follower, QuillstoneNames::FollowerMode));
    EXPECT_EQ(ControllerOf(Follower)->GetBlackboardComponent()->GetValueAsObject(FName("MovementTargetActor")), Player);

    Player->SetActorLocation(FVector(500, 0, 0));
    Deliver(TAG_OstraAI_Event_Follower_CheckPlayerInArea, Follower);
    EXPECT_FALSE(State.bIsPlayerInFollowArea) << "a player outside every follow area";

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

    Node->Deactivate(Context, 0);
    EXPECT_FALSE(State.bFollowerModeEnabled) << "the reset releases the follower";
    EXPECT_FALSE(Flag(Follower, QuillstoneNames::FollowerMode));
    ASSERT_EQ(AI()->Reported.size(), 1u);
    EXPECT_EQ(AI()->Reported[0].Event.EventTag, TAG_OstraAI_Event_Follower_StopFollowing);
    EXPECT_EQ(AI()->Listeners.size(), OtherListeners);

    auto* Lost = MakeNode<UQuestNodeNPCFollowPlayer>();
    RunNode(*Lost);
    EXPECT_TRUE(Log.Contains("No Valid Target Actor Found"));
}

TEST_F(QuestNPCMovementNodeTest, ReleasingAFollowerNeedsTheGamesControllerAndStopsItsFollowOrder)
{
    UQuestNPCTestStub* Uncontrolled = AddNPC(1, true, true, false);
    auto* Character = Cast<AQuillstoneCharacterBase>(Uncontrolled->GetActor());
    Uncontrolled->Board->Follower.bFollowerModeEnabled = true;
    EXPECT_FALSE(UQuestNodeNPCFollowPlayer::ReleaseFollower(Character));
    EXPECT_TRUE(Uncontrolled->Board->Follower.bFollowerModeEnabled) << "nothing else happens";
    EXPECT_THAT(AI()->Reported, IsEmpty());

    UQuestNPCTestStub* Follower = AddNPC(2, true);
    AQuillstoneAIControllerBase* Controller = ControllerOf(Follower);
    Controller->AIMoveToActor(Character, true, false, true);
    Follower->Board->Follower.bFollowerModeEnabled = true;
    EXPECT_TRUE(UQuestNodeNPCFollowPlayer::ReleaseFollower(Cast<AQuillstoneCharacterBase>(Follower->GetActor())));
    EXPECT_EQ(Controller->GetBlackboardComponent()->GetValueAsObject(FName("MovementTargetActor")), nullptr);
    EXPECT_FALSE(Follower->Board->Follower.bFollowerModeEnabled);
    ASSERT_EQ(AI()->Reported.size(), 1u);
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Follower);
}

TEST_F(QuestNPCMovementNodeTest, MoveToActorTracksWithOneTimerUntilItsLastNPCIsLostAndFinishesWhenAMoveEnds)
{
    AActor* Target = World()->SpawnActor<AActor>();
    UQuestNPCTestStub* First = AddNPC(1, true);
    UQuestNPCTestStub* Second = AddNPC(2, true);
    AddNPC(3, true, true, false);
    auto* Node = MakeNode<UQuestNodeNPCMoveToActor>();
    Node->TargetRef = RefTo(Target);
    Node->bShouldTrackPosition = true;
    EXPECT_THAT(RunNode(*Node), ElementsAre(0, -1));
    EXPECT_TRUE(Log.Contains("Actor doesn't have a controller, probably he's dead"));
    EXPECT_THAT(Node->DrivenStubIds, ElementsAre(1, 2));
    EXPECT_TRUE(Node->IsTracking());
    const FTimerHandle Timer = Node->TrackTimer;
    EXPECT_EQ(ControllerOf(First)->GetBlackboardComponent()->GetValueAsObject(FName("MovementTargetActor")), Target);
    EXPECT_TRUE(ControllerOf(First)->GetBlackboardComponent()->GetValueAsBool(FName("ShouldTrackTarget")));

    Despawn(1);
    EXPECT_TRUE(Node->IsTracking());
    EXPECT_TRUE(Node->TrackTimer == Timer) << "one timer for every NPC";
    Despawn(2);
    EXPECT_FALSE(Node->IsTracking()) << "the last NPC lost stops it";

    Spawn(2);
    ControllerOf(Second)->OnMoveWithCallbackEnded.Broadcast(EPathFollowingResult::Success);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeNPCMoveToActor::WakeMoveFinished));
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
    EXPECT_THAT(RunNode(*Now), ElementsAre(0, 1)) << "\"Out\" and \"Character Stopped\" together";
    EXPECT_THAT(TakeWakeUps(), IsEmpty());
    ASSERT_EQ(AI()->Reported.size(), 1u);
    EXPECT_EQ(AI()->Reported[0].Event.EventTag, TAG_OstraAI_Event_Follower_StopFollowing);
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Walker);

    Despawn(1);
    auto* Later = MakeNode<UQuestNodeNPCStopMovingAlongSpline>();
    EXPECT_THAT(RunNode(*Later), ElementsAre(0, -1)) << "no NPC: \"Out\", staying";
    Spawn(1);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeNPCStopMovingAlongSpline::WakeStopped));
    EXPECT_THAT(Wake(*Later, UQuestNodeNPCStopMovingAlongSpline::WakeStopped), ElementsAre(1));

    Despawn(1);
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
    EXPECT_THAT(RunNode(*Node), ElementsAre(-1));
    EXPECT_FALSE(Follower->Board->Follower.bFollowerModeEnabled);
    EXPECT_THAT(TakeWakeUps(), IsEmpty());
    Loop.TickSeconds(0.1);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeStopNPCStopFollowing::WakeNextTick));
    EXPECT_THAT(Wake(*Node, UQuestNodeStopNPCStopFollowing::WakeNextTick), ElementsAre(0));
}

TEST_F(QuestNPCMovementNodeTest, AnEscapeStartedByOneNodeIsEndedByTheStopNode)
{
    AQuillstoneCharacterBase* Threat = World()->SpawnActor<AQuillstoneCharacterBase>();
    UQuestNPCTestStub* Runner = AddNPC(1, true);
    auto* Start = MakeNode<UQuestNodeNPCStartEscapeFromActor>();
    Start->TargetRef = RefTo(Threat);
    Start->ReactionDistance = 800.0f;
    EXPECT_THAT(RunNode(*Start), ElementsAre(0, -1));
    const UBlackboardComponent* Blackboard = ControllerOf(Runner)->GetBlackboardComponent();
    EXPECT_EQ(Blackboard->GetValueAsObject(FName("EscapeTargetActor")), Threat);
    EXPECT_FLOAT_EQ(Blackboard->GetValueAsFloat(FName("EscapeReactionDistance")), 800.0f);

    auto* Stop = MakeNode<UQuestNodeNPCStopEscapeFromActor>();
    EXPECT_THAT(RunNode(*Stop), ElementsAre(0));
    EXPECT_EQ(Blackboard->GetValueAsObject(FName("EscapeTargetActor")), nullptr);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeNPCStartEscapeFromActor::WakeEscapeEnded));
    EXPECT_THAT(Wake(*Start, UQuestNodeNPCStartEscapeFromActor::WakeEscapeEnded), ElementsAre(1));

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
    Quests()->WaitControllers.emplace_back(Node->GetRuntimeId(), Controller);
    const auto Activate = [&](const char* Input) {
        FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName(Input)));
        Node->Activate(Context, nullptr, Activation);
        return std::vector<int32>(Activation.Result.begin(), Activation.Result.end());
    };
    EXPECT_THAT(Activate("In"), ElementsAre(-1));
    EXPECT_EQ(Controller->ControlledActor.Get(), Wisps);
    for (const char* Input : {"Move Actor To Next Point", "Show Actor", "Hide Actor"})
    {
        EXPECT_THAT(Activate(Input), ElementsAre(-1)) << Input;
    }
    EXPECT_THAT(Activate("Stop"), ElementsAre(0)) << "\"Stopped\"";
    Controller->Stop(Context);
    EXPECT_THAT(Wisps->Calls, ElementsAre("Move", "Unhide", "Hide", "Finish"));

    Context.Mode = EQuestActivationMode::Restore;
    Activate("Show Actor");
    EXPECT_THAT(Wisps->Calls, ElementsAre("Move", "Unhide", "Hide", "Finish", "Unhide", "Unhide")) << "a restored activation shows the wisps too";
}

TEST_F(QuestNPCMovementNodeTest, AReactionProfileNodeCountsOneNPCPerReferenceAndCompletesWhenThatManyWereReached)
{
    UQuestNPCTestStub* Present = AddNPC(1, true);
    UQuestNPCTestStub* Late = AddNPC(2, false);
    Communities()->Rows[{Village, FName("Guards")}];
    const auto Reference = [this](const char* Row = "Smiths") {
        auto* Smiths = NewObject<UCommunityStubReferenceType>(World());
        Smiths->CommunityStubDefinition.DataTable = Village;
        Smiths->CommunityStubDefinition.RowName = FName(Row);
        return Smiths;
    };
    const UObject* Profile = UQuestTestReactions::StaticClass()->GetDefaultObject();

    auto* AtOnce = NewObject<UQuestNodeSetReactionProfileForNPCs>(World());
    AtOnce->ReactionProfile = UQuestTestReactions::StaticClass();
    AtOnce->NPCReferences = {Reference(), nullptr};
    EXPECT_THAT(RunNode(*AtOnce), ElementsAre(0, 2)) << "one valid reference, one NPC reached: \"Out\" and \"Completed\"";
    EXPECT_EQ(Present->OverridenCachedAIReactions, Profile);

    auto* Waiting = NewObject<UQuestNodeResetReactionProfileForNPCs>(World());
    Waiting->NPCReferences = {Reference(), Reference("Guards")};
    EXPECT_THAT(RunNode(*Waiting), ElementsAre(0, -1)) << "two references, one NPC so far";
    EXPECT_EQ(Present->OverridenCachedAIReactions, nullptr) << "back to its own profile";
    Spawn(2);
    EXPECT_THAT(TakeWakeUps(), ElementsAre(UQuestNodeReactionProfileForNPCsBase::WakeCompleted));
    EXPECT_THAT(Wake(*Waiting, UQuestNodeReactionProfileForNPCsBase::WakeCompleted), ElementsAre(2)) << "a second smith makes two NPCs";
    EXPECT_EQ(Late->OverridenCachedAIReactions, nullptr);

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
    const EOstraAIAttitude Before = Factions->GetAttitude(1, 5, Smith, Guard);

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
    EXPECT_EQ(Factions->GetAttitude(1, 5, Smith, Guard), Before);

    FLogCapture Reports;
    auto* Faction = NewObject<UQuestNodeSetFaction>(World());
    Faction->References = {Row("Guards")};
    EXPECT_THAT(RunNode(*Faction), ElementsAre(0));
    EXPECT_TRUE(Reports.Contains("Incorrect faction to set!"));
    Faction->Faction = TAG_OstraAI_Flag_ForceCombat;
    RunNode(*Faction);
    EXPECT_EQ(Factions->GetFaction(5), FGameplayTag(TAG_OstraAI_Flag_ForceCombat));

    auto* Tags = NewObject<UQuestNodeModifyAITags>(World());
    Tags->References = {Row("Smiths")};
    Tags->Tags.AddTag(TAG_OstraAI_Event_Follower_Return);
    EXPECT_THAT(RunNode(*Tags), ElementsAre(0));
    EXPECT_TRUE(Smith->Board->Tags.HasTag(TAG_OstraAI_Event_Follower_Return));
    Tags->Operation = EModifyAITagsOperation::Remove;
    RunNode(*Tags);
    EXPECT_FALSE(Smith->Board->Tags.HasTag(TAG_OstraAI_Event_Follower_Return));

    auto* Chicken = NewObject<UQuestNodeChooseChickenTest>(World());
    EXPECT_THAT(RunNode(*Chicken), ElementsAre(UQuestNodeChooseChickenTest::FinishWithoutOutput));
}

TEST_F(QuestNPCMovementNodeTest, InteractionAndDialoguePauseSwitchesFireOutFirst)
{
    AActor* Door = World()->SpawnActor<AActor>();
    auto* Interactable = Cast<UInteractableComponent>(Door->AddComponentByClass(UInteractableComponent::StaticClass()));
    auto* Interaction = NewObject<UQuestNodeEnableInteraction>(World());
    Interaction->ActorRef = RefTo(Door);
    EXPECT_THAT(RunNode(*Interaction), ElementsAre(0));
    EXPECT_EQ(Interactable->GetDefaultInteractionState(), EInteractableState::Disabled);
    Interaction->bEnable = true;
    RunNode(*Interaction);
    EXPECT_EQ(Interactable->GetDefaultInteractionState(), EInteractableState::Interactable);
    Interaction->ActorRef = FActorReference{};
    EXPECT_THAT(RunNode(*Interaction), ElementsAre(0));
    EXPECT_TRUE(Log.Contains("No Actor found!"));

    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    auto* Pause = NewObject<UQuestNodePauseAllDialogues>(World());
    EXPECT_THAT(RunNode(*Pause), ElementsAre(0));
    EXPECT_TRUE(Cinematics->bDialoguesPaused);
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

    AddNPC(7, false);
    auto* Smiths = NewObject<UCommunityStubReferenceType>(World());
    Smiths->CommunityStubDefinition.DataTable = Village;
    Smiths->CommunityStubDefinition.RowName = Entry.RowName;
    auto* OneLiner = NewObject<UQuestNodeEnableOneLinerInteraction>(World());
    OneLiner->ActorReference = FActorReference{Smiths};
    OneLiner->bEnableOneLinerInteraction = false;
    EXPECT_THAT(RunNode(*OneLiner), ElementsAre(0));
    bool bEnabled = true;
    ASSERT_TRUE(GameInstance()->GetSubsystem<UWorldStateSystemInterface>()->GetOneLinerOverride(7, bEnabled));
    EXPECT_FALSE(bEnabled) << "kept for the unspawned NPC's stub";
}

TEST_F(QuestNPCMovementNodeTest, ActorStatesReachTheStubsAndThePawnsOfTheReference)
{
    AddNPC(1, true);
    AddNPC(2, false);
    auto* Smiths = NewObject<UCommunityStubReferenceType>(World());
    Smiths->CommunityStubDefinition.DataTable = Village;
    Smiths->CommunityStubDefinition.RowName = Entry.RowName;
    auto* State = NewObject<UQuestTestPawnState>(World());
    auto* Node = NewObject<UQuestNodeSetActorState>(World());
    Node->ActorRef = FActorReference{Smiths};
    Node->StateToApply = {nullptr, State};
    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_THAT(State->Applied, ElementsAre("stub 1", "stub 2", "pawn")) << "every stub, then the spawned pawn";

    Node->ActorRef = FActorReference{};
    RunNode(*Node);
    EXPECT_TRUE(Log.Contains("Neither Actor nor Stub found!"));
}
