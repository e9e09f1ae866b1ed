// Small operations that the game's classes keep for other systems: the AI controller as a road agent, the chat area
// as a spatial element, the soldier test of characters, the stub's release of its community object, the traversal
// service's save lock, the NPC combat component's hand-over of the combat state to its agent's board and its count of
// the moves the NPC makes while it fights.
#include "AI/QuillstoneAIControllerBase.h"
#include "AIDoubles.h"
#include "Actors/DespawnPoint.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/Components/QuillstoneNPCCombatComponent.h"
#include "Core/ConsoleManager.h"
#include "ServiceDoubles.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Framework/PlayerController.h"
#include "Traversal/TraversalSubsystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelWorldTags.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsAgentInterface.h"
#include "World/ChatArea.h"

#include <gtest/gtest.h>

namespace
{
// A road agent that answers what it is told and records what it hears.
class ARoadsTestPawn : public APawn, public IOstraRoadsAgentInterface
{
    QS_CLASS(ARoadsTestPawn, APawn)
public:
    void OnStartedFollowing(bool bResumed) override { Heard.push_back(bResumed ? "started resumed" : "started"); }
    // to_string turns the uint8 into a number, not a character: reason 1 is recorded as "finished
    // 1".
    void OnFinishedFollowing(uint8 Reason) override { Heard.push_back("finished " + std::to_string(Reason)); }
    void SetFaceControlRotation() override { Heard.push_back("face"); }
    void ClearFaceControlRotation() override { Heard.push_back("clear face"); }
    // A value other than 0, so that an answer passed on from the pawn differs from the
    // controller's own.
    uint16 GetOverlappingPawnCount() const override { return 3; }
    EOstraRoadsUseMode GetUseRoadsMode() const override { return Mode; }
    bool CanUseRoads() const override { return bRoads; }
    bool CanUseRoadFollower() const override { return bFollower; }
    bool WantsNavMeshResultAsRoadPath() const override { return bNavMeshAsRoad; }
    bool IsBypassing() const override { return bBypassing; }
    void SetIsBypassing(bool bInBypassing) override { bBypassing = bInBypassing; }

    // The defaults allow everything, the opposite of what the controller answers without a road
    // agent. Only the bypassing flag starts out false, because the test sets it through the
    // controller.
    EOstraRoadsUseMode Mode = EOstraRoadsUseMode::Enable;
    bool bRoads = true;
    bool bFollower = true;
    bool bNavMeshAsRoad = true;
    bool bBypassing = false;
    std::vector<std::string> Heard;
};
} // namespace

// The interface is listed in the registration as well as among the C++ bases. The parameter is
// declared with auto, so Interface needs the word template to be read as a member template.
QS_IMPLEMENT_CLASS(ARoadsTestPawn, "QuillstoneTests", [](auto& C) { C.template Interface<IOstraRoadsAgentInterface>(); })

class SmallOperationsTest : public FEngineTest
{
};

TEST_F(SmallOperationsTest, TheAIControllerAnswersRoadQueriesWithItsPawnsAnswersAndNeutrallyWithoutARoadAgent)
{
    auto* Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
    // The cast starts from a plain AActor pointer, so the interface has to be found from the
    // object's runtime class, as a caller that knows only an actor would have to.
    IOstraRoadsAgentInterface* AsAgent = Cast<IOstraRoadsAgentInterface>(static_cast<AActor*>(Controller));
    ASSERT_NE(AsAgent, nullptr);

    struct FCase
    {
        const char* Pawn;
        EOstraRoadsUseMode Mode;
        bool bRoads, bFollower, bNavMeshAsRoad;
        EOstraRoadsUseMode ExpectedMode;
        bool bExpectedRoads, bExpectedFollower, bExpectedNavMeshAsRoad;
    };
    // The first two rows offer generous settings that no agent takes up, so the neutral answers
    // are expected. In the two agent rows each flag is seen once true and once false, which a
    // fixed answer could not satisfy.
    const FCase Cases[] = {
        {"none", EOstraRoadsUseMode::Enable, true, true, true, EOstraRoadsUseMode::Disable, false, false, false},
        {"plain", EOstraRoadsUseMode::Enable, true, true, true, EOstraRoadsUseMode::Disable, false, false, false},
        {"agent", EOstraRoadsUseMode::EnableRoadFollowerOnly, false, true, false, EOstraRoadsUseMode::EnableRoadFollowerOnly, false, true, false},
        {"agent", EOstraRoadsUseMode::Enable, true, false, true, EOstraRoadsUseMode::Enable, true, false, true},
    };
    for (const FCase& Case : Cases)
    {
        Controller->UnPossess();
        if (std::string(Case.Pawn) == "plain")
        {
            Controller->Possess(World()->SpawnActor<APawn>());
        }
        else if (std::string(Case.Pawn) == "agent")
        {
            auto* Pawn = World()->SpawnActor<ARoadsTestPawn>();
            Pawn->Mode = Case.Mode;
            Pawn->bRoads = Case.bRoads;
            Pawn->bFollower = Case.bFollower;
            Pawn->bNavMeshAsRoad = Case.bNavMeshAsRoad;
            Controller->Possess(Pawn);
        }
        SCOPED_TRACE(Case.Pawn);
        EXPECT_EQ(AsAgent->GetUseRoadsMode(), Case.ExpectedMode);
        EXPECT_EQ(AsAgent->CanUseRoads(), Case.bExpectedRoads);
        EXPECT_EQ(AsAgent->CanUseRoadFollower(), Case.bExpectedFollower);
        EXPECT_EQ(AsAgent->WantsNavMeshResultAsRoadPath(), Case.bExpectedNavMeshAsRoad);
        EXPECT_EQ(AsAgent->GetOverlappingPawnCount(), std::string(Case.Pawn) == "agent" ? 3 : 0);
        // The bypassing flag goes to the pawn and back.
        AsAgent->SetIsBypassing(true);
        // Without a road agent the flag just set reads back as false, so the controller keeps no
        // copy of its own.
        EXPECT_EQ(AsAgent->IsBypassing(), std::string(Case.Pawn) == "agent");
        // The controller has no turning settings of its own to give.
        EXPECT_EQ(AsAgent->GetRoadFollowingSettings(), nullptr);
    }
}

TEST_F(SmallOperationsTest, TheAIControllerPassesRoadFollowingNotificationsOnToItsPawn)
{
    auto* Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
    // Without a pawn the notifications go nowhere.
    Controller->OnStartedFollowing(false);
    Controller->ClearFaceControlRotation();

    auto* Pawn = World()->SpawnActor<ARoadsTestPawn>();
    Controller->Possess(Pawn);
    Controller->OnStartedFollowing(true);
    Controller->SetFaceControlRotation();
    Controller->ClearFaceControlRotation();
    Controller->OnFinishedFollowing(1);
    // Exactly four entries are expected, so the two calls made before the possession were not
    // saved up for the pawn.
    EXPECT_EQ(Pawn->Heard, (std::vector<std::string>{"started resumed", "face", "clear face", "finished 1"}));
}

TEST_F(SmallOperationsTest, AChatAreaStandsInForItsElementWithItsBoxAndNamesItsOwnerAsTheActor)
{
    auto* Area = World()->SpawnActor<AChatArea>(nullptr, FTransform(FVector(100, 200, 300)));
    // The extent is measured from the centre to each side, so 400 stands for a box 800 units long;
    // the proxy hands on the same half sizes.
    Area->AreaComponent->SetBoxExtent(FVector(400, 300, 100));
    const IOstraSpatialElementProxyInterface* Proxy = Cast<IOstraSpatialElementProxyInterface>(static_cast<AActor*>(Area));
    ASSERT_NE(Proxy, nullptr);
    EXPECT_EQ(Area->AreaComponent->GetFName(), FName("ChatAreaCollisionComp"));
    EXPECT_EQ(Proxy->GetProxyLocation(), FVector(100, 200, 300));
    EXPECT_EQ(Proxy->GetProxyExtent(), FVector(400, 300, 100));
    // The element object is the area, while the actor behind it is the area's owner.
    EXPECT_EQ(Proxy->GetProxyObject(), Area);
    EXPECT_EQ(Proxy->GetProxyTags(), nullptr);
    EXPECT_EQ(Proxy->GetProxyDefinition(), nullptr);

    EXPECT_EQ(Proxy->GetProxyActor(), nullptr) << "no owner";
    auto* Owner = World()->SpawnActor<AActor>();
    // The owner is set after the first question, so the answer must be looked up at each call.
    Area->SetOwner(Owner);
    EXPECT_EQ(Proxy->GetProxyActor(), Owner);
}

TEST_F(SmallOperationsTest, ACharacterHasTheFixedStateTagOnlyWhileAliveAndCarryingTheSoldierTagInEitherList)
{
    auto* Npc = World()->SpawnActor<AHumanoidNPCBase>();
    UAbilitySystemComponent* Abilities = Npc->GetAbilitySystemComponent();
    ASSERT_NE(Abilities, nullptr);
    // The question may be put for any actor pointer; null and an actor that is no character get
    // false.
    EXPECT_FALSE(AQuillstoneCharacterBase::HasFixedStateTag(nullptr));
    EXPECT_FALSE(AQuillstoneCharacterBase::HasFixedStateTag(World()->SpawnActor<AActor>()));
    EXPECT_FALSE(AQuillstoneCharacterBase::HasFixedStateTag(Npc)) << "no tag";

    Abilities->AddLooseGameplayTag(TAG_Dovor_IsCorvantSoldier);
    EXPECT_TRUE(AQuillstoneCharacterBase::HasFixedStateTag(Npc)) << "on the ability system";
    // The soldier tag is still present here, so being dead outweighs it.
    Abilities->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_FALSE(AQuillstoneCharacterBase::HasFixedStateTag(Npc)) << "dead";
    // Both tags are taken off so that the board is the only possible source of the tag in what
    // follows.
    Abilities->RemoveLooseGameplayTag(TAG_Character_State_Dead);
    Abilities->RemoveLooseGameplayTag(TAG_Dovor_IsCorvantSoldier);

    auto* Stub = NewObject<UTestAIStub>(World());
    Stub->Board = NewObject<UTestAIBoard>(Stub);
    UTestStubComponent::AddTo(*Npc, Stub);
    EXPECT_FALSE(AQuillstoneCharacterBase::HasFixedStateTag(Npc));
    Stub->Board->AddTag(TAG_Dovor_IsCorvantSoldier);
    EXPECT_TRUE(AQuillstoneCharacterBase::HasFixedStateTag(Npc)) << "on the AI board";
}

TEST_F(SmallOperationsTest, AStubReleasesItsCommunityObjectMarkingItFirstWhenAskedAndNothingWithoutOne)
{
    auto* Stub = NewObject<UTestActorStub>(World());
    // With nothing assigned, the request to mark has nothing to act on and the stub stays
    // unassigned.
    Stub->ReleaseCommunityObject(true);
    EXPECT_EQ(Stub->GetAssignedCommunityObject(), nullptr) << "unassigned";

    for (const bool bMark : {true, false})
    {
        auto* Point = World()->SpawnActor<ADespawnPoint>();
        Stub->Assignment.Object = Point;
        Stub->ReleaseCommunityObject(bMark);
        // Marking leaves UseState at 2 and releasing without it leaves 0; the assignment is
        // emptied in both cases.
        EXPECT_EQ(Point->UseState, bMark ? 2 : 0) << bMark;
        EXPECT_EQ(Stub->GetAssignedCommunityObject(), nullptr) << bMark;
    }
}

TEST_F(SmallOperationsTest, TheTraversalServiceLocksSavingWhileThePlayerIsInAPowerElseByItsOwnFlag)
{
    auto* Traversal = World()->GetSubsystem<UTraversalSubsystem>();
    ASSERT_NE(Traversal, nullptr);
    const ISaveGameInterface* Savable = Traversal;
    EXPECT_FALSE(Savable->IsSaveLocked());
    // There is no player character yet, so the answer falls back to the service's own flag. It is
    // cleared again so that the locks tested below cannot come from it.
    Traversal->bSaveLocked = true;
    EXPECT_TRUE(Savable->IsSaveLocked()) << "its own flag, without a player";
    Traversal->bSaveLocked = false;

    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    World()->GetFirstPlayerController()->Possess(Player);
    EXPECT_FALSE(Savable->IsSaveLocked()) << "a player in no power";

    // The lock needs both halves: the tag in the service's list and the same tag on the player's
    // ability system.
    Traversal->SaveLockingTags.AddTag(TAG_Traversal_Torch);
    Player->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Traversal_Torch);
    EXPECT_TRUE(Savable->IsSaveLocked()) << "one of the service's tags";
    // Removed before the next case, so that only the aiming can lock saving there.
    Player->GetAbilitySystemComponent()->RemoveLooseGameplayTag(TAG_Traversal_Torch);

    auto* Shadowstep = Player->FindComponentByClass<UQSCharacterShadowstepComponent>();
    ASSERT_NE(Shadowstep, nullptr);
    Shadowstep->SetAimingEnabled(true);
    EXPECT_TRUE(Savable->IsSaveLocked()) << "aiming the shadowstep";
    Shadowstep->SetAimingEnabled(false);
    EXPECT_FALSE(Savable->IsSaveLocked());
}

class NPCCombatStateTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base SetUp, so that the world's UOstraAISubsystem is
        // already the test one when a test asks for it.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // A console variable outlives the test. It is put back to 0 because the combat state test
        // expects to start with the AI switched off.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
};

TEST_F(NPCCombatStateTest, TheNPCCombatComponentKeepsTheCombatStateAndHandsItToItsAgentsBoardOnlyWhileTheAgentRuns)
{
    auto* Npc = World()->SpawnActor<AHumanoidNPCBase>();
    auto* Combat = Cast<UQuillstoneNPCCombatComponent>(Npc->AddComponentByClass(UQuillstoneNPCCombatComponent::StaticClass()));
    auto* Stub = NewObject<UTestAIStub>(World());
    auto* Board = NewObject<UTestAIBoard>(Stub);
    Stub->Board = Board;
    UTestStubComponent::AddTo(*Npc, Stub);
    auto* Enemy = NewObject<UTestAIStub>(World());
    auto* AI = Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>());
    ASSERT_NE(AI, nullptr);
    IOstraAICombatStateInterface* State = Combat;

    // The AI is switched off: the component keeps the state, the board hears nothing.
    State->SetAICombatState(true);
    State->SetAICombatTarget({Enemy});
    EXPECT_TRUE(State->GetAICombatState());
    EXPECT_EQ(State->GetAICombatTarget().Stub.Get(), Enemy);
    EXPECT_FALSE(Board->Combat.bInCombat);
    EXPECT_EQ(Board->Target.Get(), nullptr);

    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    // The component already holds these very values from before. They reach the board all the
    // same, so the hand-over does not depend on a change in what the component has kept.
    State->SetAICombatState(true);
    State->SetAICombatTarget({Enemy});
    State->SetAICombatTarget({Enemy}); // the same target again changes nothing
    EXPECT_TRUE(Board->Combat.bInCombat);
    EXPECT_EQ(Board->Target.Get(), Enemy);
    State->SetAICombatTarget({});
    State->SetAICombatState(false);
    EXPECT_FALSE(Board->Combat.bInCombat);
    EXPECT_EQ(Board->Target.Get(), nullptr);
    using FChange = std::pair<UOstraAIStub*, UOstraAIStub*>;
    // Each entry pairs the agent with the target it had before. Three target calls made with the
    // AI on give two changes: from nothing to Enemy, whose old target is null, and from Enemy to
    // nothing; the repeated call adds none.
    EXPECT_EQ(AI->TargetChanges, (std::vector<FChange>{{Stub, nullptr}, {Stub, Enemy}}));

    // An agent without its AI definition does not take part either.
    Stub->bHasDefinition = false;
    State->SetAICombatState(true);
    EXPECT_FALSE(Board->Combat.bInCombat);
}

// The count of "AI.Behavior.Combat.Move" follows the controller's move requests and finished moves while the
// component is active (the NPC fights), and only then.
TEST_F(NPCCombatStateTest, WhileFightingEveryRequestedMoveCountsUntilItFinishes)
{
    auto* Npc = World()->SpawnActor<AHumanoidNPCBase>();
    auto* Combat = Cast<UQuillstoneNPCCombatComponent>(Npc->AddComponentByClass(UQuillstoneNPCCombatComponent::StaticClass()));
    auto* Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
    Controller->Possess(Npc);
    UAbilitySystemComponent* Abilities = Combat->GetAbilitySystemComponent();
    ASSERT_NE(Abilities, nullptr);
    int32 Events = 0;
    // Requests send this event and completions do not, so Events keeps rising while the tag count
    // can fall again. The payload names the same object as instigator and target.
    Abilities->GenericGameplayEventCallbacks(TAG_AI_Behavior_Combat_Move).AddLambda([&Events](const FGameplayEventData* Payload) {
        ++Events;
        EXPECT_EQ(Payload->Instigator.Get(), Payload->Target.Get());
    });
    const auto Count = [&] { return Abilities->GetTagCount(TAG_AI_Behavior_Combat_Move); };
    // The delegates are broadcast by hand, so requests and completions can come in an order of the
    // test's choosing and no path has to be walked.
    const auto Request = [&] { Controller->OnFollowerMoveRequested.Broadcast(); };
    const auto Complete = [&] { Controller->ReceiveMoveCompleted.Broadcast(FAIRequestID(), EPathFollowingResult::Success); };

    Combat->Deactivate();
    Request();
    EXPECT_EQ(Count(), 0) << "out of combat nothing counts";
    EXPECT_EQ(Events, 0);

    Combat->Activate();
    Complete();
    EXPECT_EQ(Count(), 0) << "a completion without a request removes nothing";
    // Two requests and one completion leave 2 - 1 = 1, whereas the events stay at 2 because a
    // completion sends none.
    Request();
    Request();
    Complete();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Events, 2);
    Complete();
    Request();
    // The count is 0 after the second completion and 1 after the new request. The completion that
    // follows comes while the component is inactive and is not heard, so the 1 remains.
    Combat->Deactivate();
    Complete();
    EXPECT_EQ(Count(), 1) << "leaving combat before the move ends keeps its count";
    Combat->Activate();
    Combat->Activate(true);
    // Two more activations took place, the second with a reset. Events goes from 3 to 4; a second
    // subscription would have made it 5.
    Request();
    EXPECT_EQ(Events, 4) << "one subscription however often it activates";
}
