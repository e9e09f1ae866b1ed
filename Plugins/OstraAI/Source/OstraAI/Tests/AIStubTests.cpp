/*
 * Exercises one agent at a time, or a small group: which faction it starts with, what its death
 * announces and clears, which events frames bring, and how weapons, focus, sight and combat
 * queries behave. A test first fills in the shared Definition, because an agent takes its set-up
 * from there when it is registered, then makes agents with Agent(), acts on them or their boards
 * and compares the outcome. Sent events are read back by tag name, in the order they were sent.
 * Tests that wait for per-frame work give services before making agents, then run Frame().
 */
#include "AIAgentFixture.h"
#include "AIDoubles.h"
#include "OstraAIControllers.h"
#include "OstraAIPayloads.h"
#include "OstraAIStubEquipmentProxy.h"
#include "OstraAITags.h"
#include "AI/BrainComponent.h"
#include "AI/Perception/AIPerceptionComponent.h"
#include "AI/Perception/AISenseConfig.h"
#include "AI/Perception/AISense_Sight.h"
#include "Tags/NativeGameplayTags.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

// The tests have three factions of their own, so that the value an agent ends up with tells which
// source it came from.
QS_DEFINE_NATIVE_TAG(TAG_TestFaction_Bandits, "Test.Faction.Bandits", "");
QS_DEFINE_NATIVE_TAG(TAG_TestFaction_Guards, "Test.Faction.Guards", "");
QS_DEFINE_NATIVE_TAG(TAG_TestFaction_Animals, "Test.Faction.Animals", "");

namespace
{
using Strings = std::vector<FString>;

// Records the reason of the last stop.
class UReasonBrain : public UBrainComponent
{
    QS_CLASS(UReasonBrain, UBrainComponent)
public:
    // Keeps the last reason only and does not call the base class, so a stop leaves no trace but
    // StopReason.
    void StopLogic(const std::string& Reason) override { StopReason = Reason; }
    std::string StopReason;
};
} // namespace
// The unnamed namespace is closed for this line and opened again below. The class can still be
// named here, since members of an unnamed namespace are visible in the rest of the file.
QS_IMPLEMENT_CLASS(UReasonBrain, "OstraAITests")
namespace
{

class AIStubTest : public AIAgentTest
{
protected:
    // The order matters: registering an agent that already has its pawn also initialises it, so
    // the agent returned here has its board. Whatever it should find in Definition must be set
    // before this call.
    UAgentTestStub* Agent(uint32 Id = 7)
    {
        UAgentTestStub* Stub = MakeStub(Id);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        return Stub;
    }
    // Compares whole tag names, so asking for a parent tag does not count its children.
    size_t Count(const char* Event) const { return size_t(std::count(Sent.begin(), Sent.end(), FString(Event))); }
};

TEST_F(AIStubTest, FactionPrecedenceAtInitialisationIsRowThenNPCDefinitionThenAIDefinition)
{
    const FGameplayTag Bandits = TAG_TestFaction_Bandits;
    const FGameplayTag Guards = TAG_TestFaction_Guards;
    const FGameplayTag Animals = TAG_TestFaction_Animals;
    Definition->FactionTag = Animals;
    auto* NPCDefinition = NewObject<UCommunityNPCDefinitionBase>(World());
    NPCDefinition->AIFaction = Guards;
    struct FCase
    {
        bool bRow;
        bool bNPCDefinition;
        uint32 Id;
        FGameplayTag Expected;
    };
    // Ids 7, 9 and 11 walk down the precedence: with a row the answer is Bandits, with only the
    // NPC definition Guards, with neither Animals. Id 1 has both and still expects Animals,
    // because the player's agent goes by the AI definition.
    for (const FCase& Case : {FCase{true, true, 7, Bandits}, FCase{false, true, 9, Guards}, FCase{false, false, 11, Animals}, FCase{true, true, 1, Animals}})
    {
        UAgentTestStub* Stub = MakeStub(Case.Id);
        // The row's faction is filled in for all cases, so only this flag decides whether it
        // counts. Both are set before registration, which is when the board's faction is settled.
        Stub->bHasCommunityRow = Case.bRow;
        Stub->CommunityRow.AIFaction = Bandits;
        Stub->NPCDefinition = Case.bNPCDefinition ? NPCDefinition : nullptr;
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        ASSERT_NE(Stub->GetAIBoard(), nullptr);
        EXPECT_EQ(Stub->GetAIBoard()->Faction, Case.Expected) << Case.Id;
    }
    // The player's agent answers the definition's faction tag; so does any agent whose definition names one.
    EXPECT_EQ(AI()->FindPlayerStub()->GetFactionTag(), Animals);
    // With the definition's tag empty, GetFactionTag() has to look at the other sources. Agent 13
    // is neither given a pawn nor registered here, so its fields can be changed between the two
    // questions.
    Definition->FactionTag = FGameplayTag();
    UAgentTestStub* Unnamed = MakeStub(13);
    Unnamed->bHasCommunityRow = true;
    Unnamed->CommunityRow.AIFaction = Bandits;
    Unnamed->NPCDefinition = NPCDefinition;
    EXPECT_EQ(Unnamed->GetFactionTag(), Bandits) << "row first here too";
    Unnamed->bHasCommunityRow = false;
    EXPECT_EQ(Unnamed->GetFactionTag(), Guards);
}

TEST_F(AIStubTest, DeathIsSentOnceAndTheKillerIsTheRecentAttacker)
{
    UAgentTestStub* Victim = Agent(7);
    UAgentTestStub* Killer = Agent(9);
    // OnDeath() takes no killer. It is looked up on the victim's board, so it has to be there
    // before the call.
    Victim->GetAIBoard()->Combat.RecentAttacker = Killer;
    std::vector<std::pair<UOstraAIStub*, UOstraAIStub*>> Died;
    AI()->GetCombatController()->OnCharacterDiedDelegate.AddLambda([&Died](UOstraAIStub* V, UOstraAIStub* K) { Died.emplace_back(V, K); });
    Victim->OnDeath();
    // The second death must add neither an event nor a broadcast: both counts stay at 1.
    Victim->OnDeath();
    EXPECT_EQ(Count("OstraAI.Event.Death"), 1u);
    ASSERT_EQ(Died.size(), 1u);
    EXPECT_EQ(Died[0].second, Killer);
}

TEST_F(AIStubTest, ADeathTellsThePreDeathListenersFirstDropsTheAgentFromTheControllersAndStopsItsSenses)
{
    // Set before the agents are made, since the test needs a victim whose perception component
    // exists and is active, and can then be seen to stop.
    Definition->PerceptionProfile = NewObject<UOstraAIPerceptionProfile>(World());
    UAgentTestStub* Victim = Agent(7);
    UAgentTestStub* Killer = Agent(9);
    UAgentTestStub* Other = Agent(11);
    Victim->GetAIBoard()->Combat.RecentAttacker = Killer;
    // The victim is fighting the killer, and the other agent is fighting the victim.
    Victim->GetAIBoard()->SetCombatTarget(Killer);
    Other->GetAIBoard()->SetCombatTarget(Victim);
    // Puts the other agent on the victim's list of attackers. The assertion after it pins down the
    // starting state, without which an empty list after the death would prove nothing.
    AI()->GetAggressionController()->AddAttacker(Other, Victim);
    ASSERT_EQ(Victim->GetAIBoard()->GetAttackers(), std::vector<UOstraAIStub*>{Other});
    UAIPerceptionComponent* Perception = Victim->GetPerceptionComponent();
    ASSERT_TRUE(Perception && Perception->IsActive());
    // Both listeners write to this one list, so a single comparison shows the order of the calls
    // and that each came once.
    Strings Order;
    std::vector<UOstraAIStub*> PreDeathKillers;
    UOstraAICombatController* Combat = AI()->GetCombatController();
    Combat->OnCharacterPreDeathDelegate.AddLambda([&](UOstraAIStub* Dead, UOstraAIStub* By) {
        Order.push_back("pre-death");
        PreDeathKillers.push_back(By);
        EXPECT_EQ(Dead, Victim);
    });
    Combat->OnCharacterDiedDelegate.AddLambda([&](UOstraAIStub*, UOstraAIStub*) { Order.push_back("died"); });

    Victim->OnDeath();
    Victim->OnDeath();
    EXPECT_EQ(Order, (Strings{"pre-death", "died"})) << "once, and the AI first";
    EXPECT_EQ(PreDeathKillers, std::vector<UOstraAIStub*>{Killer});
    EXPECT_EQ(Victim->GetAIBoard()->GetTarget(), nullptr);
    EXPECT_TRUE(Victim->GetAIBoard()->GetAttackers().empty());
    EXPECT_EQ(Other->GetAIBoard()->GetTarget(), nullptr) << "its attacker no longer fights a dead agent";
    EXPECT_FALSE(Perception->IsActive());
}

TEST_F(AIStubTest, RiskOfPunishmentEventsComeOnlyOnAChangeStartedOrFinishedFirst)
{
    // Given before the agents are made: an agent without services is not ticked, and this test
    // waits for what frames bring.
    GiveServices();
    UAgentTestStub* Player = Agent(1);
    UAgentTestStub* Witness = Agent(9);
    Witness->GetAIBoard()->AddSensedObject(Player);
    Frame();
    // The witness goes on sensing the player over two frames, yet the list below holds a single
    // Started and a single Changed.
    Frame();
    Strings Risk;
    // Copies by prefix and keeps the order of sending, because Started before Changed is part of
    // what is checked. Unrelated events drop out.
    std::copy_if(Sent.begin(), Sent.end(), std::back_inserter(Risk), [](const FString& Tag) { return Tag.starts_with("OstraAI.Event.RiskOfPunishment"); });
    EXPECT_EQ(Risk, (Strings{"OstraAI.Event.RiskOfPunishment.Started", "OstraAI.Event.RiskOfPunishment.Changed"}));
    EXPECT_TRUE(Player->IsAtRiskOfPunishment());
    // The witness still senses the player. The flag on the witness is enough to end the risk, and
    // Sent is emptied next so that only the end of it is listed.
    Witness->GetAIBoard()->AddTag(TAG_OstraAI_Flag_IgnoreStealing);
    Sent.clear();
    Frame();
    Frame();
    Risk.clear();
    std::copy_if(Sent.begin(), Sent.end(), std::back_inserter(Risk), [](const FString& Tag) { return Tag.starts_with("OstraAI.Event.RiskOfPunishment"); });
    EXPECT_EQ(Risk, (Strings{"OstraAI.Event.RiskOfPunishment.Finished", "OstraAI.Event.RiskOfPunishment.Changed"}));
}

TEST_F(AIStubTest, ListChangesCoalesceIntoOneEventPerSetAndFrame)
{
    GiveServices();
    UAgentTestStub* Stub = Agent(7);
    UOstraAIBoard* Board = Stub->GetAIBoard();
    // Lets out whatever the agent's start has queued, so that the counts below begin at zero.
    Frame();
    Sent.clear();
    for (uint32 Id : {20u, 21u, 22u})
    {
        // A new hostile also goes on the sensed list, which is why both events are expected. Three
        // additions make one event for each list, not three.
        Board->BP_AddHostile(MakeStub(Id));
    }
    Frame();
    EXPECT_EQ(Count("OstraAI.Event.SensedListUpdated"), 1u);
    EXPECT_EQ(Count("OstraAI.Event.HostileListUpdated"), 1u);
    // A frame without a change sends nothing, so the count stays at 1.
    Frame();
    EXPECT_EQ(Count("OstraAI.Event.HostileListUpdated"), 1u);
}

TEST_F(AIStubTest, WeaponsDrawAndStowThroughTheProxy)
{
    // The proxy class and the row for the default state both have to be in the definition before
    // the agent is made. The cast below then proves that the proxy is of the class named here.
    Definition->AIStubEquipmentProxyClass = UTestEquipmentProxy::StaticClass();
    Definition->CharacterStates.resize(1);
    Definition->CharacterStates[0].Tag = TAG_OstraAI_CharacterState_Default;
    UAgentTestStub* Stub = Agent(7);
    auto* Proxy = Cast<UTestEquipmentProxy>(Stub->BP_GetEquipmentProxy());
    ASSERT_NE(Proxy, nullptr);
    EXPECT_EQ(Proxy->GetAIStub(), Stub);

    // Without weapon classes: false, and no draw action is asked for.
    EXPECT_FALSE(Stub->EquipWeapon(true));
    EXPECT_EQ(Stub->GetAIBoard()->NextActionId, 0);

    // The board's class is used merely as a value that is easy to recognise. It is stored under
    // the inventory's Primary alias and expected under the character's Primary alias, so equipping
    // carries it from one to the other and sets the weapon tag on the board.
    Proxy->Inventory[TAG_OstraAI_InventorySlotAlias_Primary] = UOstraAIBoard::StaticClass();
    EXPECT_TRUE(Stub->EquipWeapon(false));
    EXPECT_EQ(Proxy->Slots[TAG_OstraAI_CharacterSlotAlias_Primary], UOstraAIBoard::StaticClass());
    EXPECT_EQ(Stub->GetAIBoard()->Weapon, TAG_OstraAI_Weapon_Sword);

    // Stowing without a montage ends at once: default state, everything unequipped.
    EXPECT_TRUE(Stub->StowWeapon(false));
    EXPECT_EQ(Stub->GetAIBoard()->CurrentCharacterState, TAG_OstraAI_CharacterState_Default);
    EXPECT_EQ(Proxy->UnequipAllCalls, 1);
    EXPECT_FALSE(Stub->StowWeapon(false)) << "no weapon any more";
}

TEST_F(AIStubTest, TheSameCharacterStateOrTwoWithoutRowsSendNoEvent)
{
    const FGameplayTag Combat = FGameplayTag::RequestGameplayTag("OstraAI.CharacterState.PassiveCombat");
    // PassiveCombat is the only state with a row. Setting it twice gives one event, leaving it for
    // a state without a row gives the second, and the last step goes from one state without a row
    // to another, which counts as no change although the tags differ.
    Definition->CharacterStates.resize(1);
    Definition->CharacterStates[0].Tag = Combat;
    UAgentTestStub* Stub = Agent(7);
    Stub->BP_SetCharacterState(Combat);
    Stub->BP_SetCharacterState(Combat);
    EXPECT_EQ(Count("OstraAI.Event.CharacterStateChanged"), 1u);
    Stub->BP_SetCharacterState(TAG_OstraAI_CharacterState_Default); // a tag without a row
    EXPECT_EQ(Count("OstraAI.Event.CharacterStateChanged"), 2u);
    Stub->BP_SetCharacterState(FGameplayTag::RequestGameplayTag("OstraAI.CharacterState")); // another without a row
    EXPECT_EQ(Count("OstraAI.Event.CharacterStateChanged"), 2u);
}

TEST_F(AIStubTest, FocusAndBrainGoThroughTheController)
{
    UAgentTestStub* Stub = Agent(7);
    UAgentTestStub* Other = Agent(9);
    AAIController* Controller = Stub->GetAIController();
    // Replaces the controller's brain with the recording one, so that StopBrain() can be followed
    // through the controller to StopLogic().
    auto* Brain = NewObject<UReasonBrain>(Controller);
    Controller->SetBrainComponent(Brain);
    Stub->SetFocus(Other);
    // SetFocus() is given an agent, but the controller looks at that agent's pawn. A null agent
    // clears the focus.
    EXPECT_EQ(Controller->GetFocusActor(), Other->GetPawn());
    Stub->SetFocus(nullptr);
    EXPECT_EQ(Controller->GetFocusActor(), nullptr);
    Stub->StopBrain();
    EXPECT_EQ(Brain->StopReason, "OstraAI");
}

TEST_F(AIStubTest, ThePerceptionComponentIsNamedPerceptionAndItsSightStimuliReachTheBoard)
{
    auto* Profile = NewObject<UOstraAIPerceptionProfile>(World());
    // Two configurations of the same sense: the later one replaces the earlier, so the component
    // ends up with one entry, and its radius is 1234.
    auto* First = NewObject<UAISenseConfig_Sight>(Profile);
    auto* Second = NewObject<UAISenseConfig_Sight>(Profile);
    Second->SightRadius = 1234.0f;
    Profile->SensesConfig = {First, Second};
    Definition->PerceptionProfile = Profile;
    UAgentTestStub* Stub = Agent(7);
    UAgentTestStub* Seen = Agent(9);
    UAIPerceptionComponent* Perception = Stub->GetPerceptionComponent();
    ASSERT_NE(Perception, nullptr);
    EXPECT_EQ(Perception->GetName(), "Perception");
    EXPECT_EQ(Stub->GetAIController()->GetPerceptionComponent(), Perception);
    ASSERT_EQ(Perception->GetSensesConfig().size(), 1u);
    // The static cast does no check of its own. It holds because both configurations in the
    // profile were made as sight configurations.
    EXPECT_EQ(static_cast<UAISenseConfig_Sight*>(Perception->GetSensesConfig()[0])->SightRadius, 1234.0f);
    FAIStimulus Stimulus;
    Stimulus.Type = UAISense_Sight::StaticClass();
    Stimulus.bSuccessfullySensed = true;
    // Fires the component's delegate by hand in place of real sight, so what is tested is the way
    // from the delegate to the board. Both sides record it: the observer lists the seen agent, and
    // the seen agent counts one observer.
    Perception->OnTargetPerceptionUpdated.Broadcast(Seen->GetPawn(), Stimulus);
    EXPECT_TRUE(Stub->GetAIBoard()->HasSensedObject(Seen));
    EXPECT_EQ(Seen->GetNumObservers(), 1);
}
} // namespace

namespace
{
TEST_F(AIStubTest, TheCombatPathTowardsThePlayerIsQueriedAtMostOncePerOneToTwoSeconds)
{
    UAgentTestStub* Player = Agent(1);
    UAgentTestStub* Npc = Agent(7);
    UOstraAIBoard* Board = Npc->GetAIBoard();
    // A fixed seed makes the random interval repeatable, though the test asks only that it lies
    // between one and two seconds. Those bounds work as absolute times because no frame has moved
    // the clock yet.
    FMath::SRand(12);
    Board->Combat.NextPathCheckTime = -2.0; // due at once
    EXPECT_FALSE(Board->CheckCombatPathToStub(Player));
    const double Next = Board->Combat.NextPathCheckTime;
    EXPECT_GE(Next, 1.0);
    EXPECT_LE(Next, 2.0);
    EXPECT_FALSE(Board->CheckCombatPathToStub(Player));
    EXPECT_EQ(Board->Combat.NextPathCheckTime, Next) << "cached: no second query";
    // Either side's flag allows the fight without any query.
    Player->GetAIBoard()->AddTag(TAG_OstraAI_Flag_AllowCombatWithoutPath);
    EXPECT_TRUE(Board->CheckCombatPathToStub(Player));
    // The flag is looked at before the timer, so allowing the fight leaves the time of the next
    // query as it was.
    EXPECT_EQ(Board->Combat.NextPathCheckTime, Next);
    EXPECT_FALSE(Board->CheckCombatPathToStub(nullptr));
}

TEST_F(AIStubTest, TheGuardAreaEdgePointLiesOnTheFallbackCircleAtTheAgentsHeight)
{
    UAgentTestStub* Npc = Agent(7);
    Npc->Location = FVector(0, 0, 50);
    UOstraAIBoard* Board = Npc->GetAIBoard();
    Board->Combat.Origin = FVector(100, 0, 0);
    // The point is only 0.005 away from the origin on each axis, too little to give a direction,
    // so the result goes along X: 100 + 4000 = 4100. The height is the agent's 50.
    EXPECT_EQ(Board->GetClosestEdgePointOnCombatGuardArea(FVector(100.005, 0.005, 0)), FVector(4100, 0, 50));
    // Here the offset is (0, 500), which gives the direction (0, 1) and so Y = 4000. The point's
    // own height of 900 is ignored.
    EXPECT_EQ(Board->GetClosestEdgePointOnCombatGuardArea(FVector(100, 500, 900)), FVector(100, 4000, 50));
    // The agent stands 100 units from the origin, well within the 4000 of the circle. A null agent
    // counts as inside too.
    EXPECT_TRUE(Board->IsInsideCombatGuardArea());
    EXPECT_TRUE(Board->IsStubInsideMyCombatGuardArea(nullptr));
}

TEST_F(AIStubTest, FearsAreRememberedOnlyWhenRenewed)
{
    UAgentTestStub* Npc = Agent(7);
    UAgentTestStub* Feared = MakeStub(9);
    UOstraAIBoard* Board = Npc->GetAIBoard();
    // With the last argument false, a fear that is not remembered yet is not added.
    Board->AddRememberFear(Feared, 1.0f, 2.0f, FGameplayTag(), false);
    EXPECT_FALSE(Board->HasRememberFear(Feared));
    Board->AddRememberFear(Feared, 1.0f, 2.0f, FGameplayTag(), true);
    // The same agent again updates its entry instead of adding one: there is still one fear, and
    // its ReactionEnd is 3, not 1.
    Board->AddRememberFear(Feared, 3.0f, 4.0f, FGameplayTag(), true);
    ASSERT_EQ(Board->RememberedFears.size(), 1u);
    EXPECT_EQ(Board->RememberedFears[0].ReactionEnd, 3.0f);
    Board->RemoveRememberFear(Feared);
    EXPECT_FALSE(Board->HasRememberFear(Feared));
}

TEST_F(AIStubTest, TheBoardEntersItsFragmentsAndTheDefinitionsTraitsInOrder)
{
    // This switch accounts for the last name in the list, after what the board has entered before
    // it. The comparison is by order, so moving a registration breaks the test.
    Definition->bUseTicketUser = true;
    UAgentTestStub* Npc = Agent(7);
    Strings Traits;
    for (const FName& Trait : Npc->GetAIBoard()->RegisteredTraits)
    {
        Traits.push_back(Trait.ToString());
    }
    EXPECT_EQ(Traits, (Strings{"Combat", "Follower", "Leader", "Positioning", "Cooldowns", "Counters", "Indicator", "Aggression", "TicketUser"}));
    EXPECT_EQ(Npc->GetAIBoard()->CharacterPose, TAG_OstraAI_CharacterPose_Left);
}
} // namespace
