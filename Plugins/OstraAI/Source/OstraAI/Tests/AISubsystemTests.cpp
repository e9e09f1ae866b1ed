/*
 * Exercises the AI subsystem as a whole: how agents are registered, initialised, ticked and
 * dropped, and how searches, forced aggression, guard areas and saving work across them. Tests
 * report agents through the population's delegates or call RegisterStub() directly, then read the
 * logged Lines, the events in Sent, the tick counters and the boards. Registration needs a
 * definition, initialisation also a pawn that is not held back, and ticking also services, so a
 * test leaves out one of these to see where an agent stops. Tests of range searches place their
 * agents through the spatial fixture, since without its layer such a search finds nothing.
 */
#include "AIAgentFixture.h"
#include "AIStubsInRangeFixture.h"
#include "OstraAIControllers.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "Object/GarbageCollection.h"
#include "SaveArchiveBase.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// An agent that keeps the invulnerability sources it is given.
class UInvulnerableTestStub : public UAgentTestStub
{
    QS_CLASS(UInvulnerableTestStub, UAgentTestStub)
public:
    void AddInvulnerability(UObject* Source) override { Sources.push_back(Source); }
    // Removes all entries equal to Source, so a source added twice goes with one call, and an
    // unknown one changes nothing.
    void RemoveInvulnerability(UObject* Source) override { std::erase(Sources, Source); }
    std::vector<UObject*> Sources;
};
QS_IMPLEMENT_CLASS(UInvulnerableTestStub, "OstraAITests")

namespace
{
// Counts the bytes and sections written through it.
class FCountingArchive : public SaveArchiveBase
{
public:
    explicit FCountingArchive(bool bLoading) : SaveArchiveBase(bLoading) {}
    ESaveVersion GetSaveVersion() const override { return ESaveVersion::Current; }
    EGameVersion GetGameVersion() const override { return EGameVersion(); }
    // Counts the call and answers true, so a writer would go on into its section and the attempt
    // would show in Sections.
    bool OpenSection(FName) override { return ++Sections > 0; }
    void CloseSection() override {}
    // Adds up sizes and never touches the data, which is enough for saving. When loading, the
    // caller's buffers would keep what they held.
    void Serialize(void*, int64 Num) override { Bytes += Num; }
    int64 Bytes = 0;
    int32 Sections = 0;
};

using Strings = std::vector<FString>;

TEST_F(AIAgentTest, OneAgentsFourLinesComeInLifeOrder)
{
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    // The pawn is already there, so one report both registers and initialises the agent, and
    // IsReady() holds at once.
    Population()->OnStubRegistered.Broadcast(Stub);
    EXPECT_TRUE(Stub->IsReady());
    Population()->OnStubRegistered.Broadcast(Stub); // a second report registers nothing and logs nothing
    // An agent that is still initialised is deinitialised first and unregistered after that, which
    // gives the last two lines their order.
    Population()->OnStubUnregistered.Broadcast(Stub);
    EXPECT_EQ(Lines, (Strings{"AIStub Registered: Agent7", "AIStub Initialized: Agent7", "AIStub Deinitialized: Agent7", "AIStub Unregistered: Agent7"}));
    EXPECT_EQ(AI()->GetNumRegisteredStubs(), 0);
    EXPECT_EQ(AI()->GetNumInitializedStubs(), 0);
}

TEST_F(AIAgentTest, WithTheSwitchOffNothingRegistersTicksOrQueues)
{
    // The agent gets services, a pawn and a definition all the same, so that nothing but the
    // switch can be the reason why it does not tick.
    SetSwitches(0, 1);
    GiveServices();
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    Population()->OnStubRegistered.Broadcast(Stub);
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    // An event sent directly is dropped as well, not kept for later: Sent is still empty after the
    // frame.
    AI()->SendEvent(Stub, TAG_OstraAI_Event_Death, FInstancedStruct());
    Frame();
    EXPECT_FALSE(Stub->IsReady());
    EXPECT_EQ(Stub->Ticks, 0);
    EXPECT_TRUE(Lines.empty());
    EXPECT_TRUE(Sent.empty());
}

TEST_F(AIAgentTest, AStubWithoutADefinitionIsNeverRegistered)
{
    // The second argument leaves out the definition. The pawn is given, so the definition is the
    // only thing this agent lacks.
    UAgentTestStub* Stub = MakeStub(7, false);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    EXPECT_EQ(AI()->FindStubById(7), nullptr);
    EXPECT_TRUE(Lines.empty());
}

TEST_F(AIAgentTest, APawnHeldForARevealInitialisesOnThePawnChangeOnceRevealed)
{
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    // Registration accepts the agent in spite of this flag. Only initialisation waits, and it is
    // tried again on each spawn event for the agent's id.
    Stub->StateFlags |= EActorStubStateFlag::PawnHiddenForReveal;
    AI()->RegisterStub(Stub);
    EXPECT_FALSE(Stub->IsReady());
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    EXPECT_FALSE(Stub->IsReady()) << "still held";
    Stub->StateFlags.Remove(EActorStubStateFlag::PawnHiddenForReveal);
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    EXPECT_TRUE(Stub->IsReady());
    // A despawn takes back the initialisation but not the registration, so a later spawn event can
    // start the same agent again.
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, 7);
    EXPECT_FALSE(Stub->IsReady());
    EXPECT_EQ(AI()->FindStubById(7), Stub) << "deinitialised, still registered";
}

TEST_F(AIAgentTest, ReloadingThePawnMakesANewBoardAndServiceTree)
{
    GiveServices();
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    UOstraAIBoard* First = Stub->GetAIBoard();
    ASSERT_NE(First, nullptr);
    // Marks the first board, so that the check after the reload can tell a fresh board from one
    // that carried its tags over.
    Stub->AddTag(TAG_OstraAI_Flag_ForceCombat);
    const FOstraAIService* FirstTree = Stub->GetCurrentAIService();
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, 7);
    // Between despawn and spawn the agent has neither board nor service. Code that keeps either
    // pointer over a reload has to ask for it again.
    EXPECT_EQ(Stub->GetAIBoard(), nullptr);
    EXPECT_EQ(Stub->GetCurrentAIService(), nullptr);
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    ASSERT_NE(Stub->GetAIBoard(), nullptr);
    // The old pointer is only compared here, not followed, as its board has been let go.
    EXPECT_NE(Stub->GetAIBoard(), First);
    EXPECT_FALSE(Stub->HasTag(TAG_OstraAI_Flag_ForceCombat));
    ASSERT_NE(Stub->GetCurrentAIService(), nullptr);
    EXPECT_TRUE(Stub->GetCurrentAIService()->bRunning);
    (void)FirstTree;
}

TEST_F(AIAgentTest, ADeadAgentIsTickedOnceMoreAndUnregisteredAtTheEndOfTheUpdate)
{
    GiveServices();
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    Frame();
    EXPECT_EQ(Stub->Ticks, 1);
    // Death does not take the agent out at once. The next frame ticks it once more, from 1 to 2,
    // and unregisters it at the end. The third frame then leaves the count at 2.
    Stub->OnDeath();
    Frame();
    EXPECT_EQ(Stub->Ticks, 2);
    EXPECT_EQ(AI()->FindStubById(7), nullptr);
    Frame();
    EXPECT_EQ(Stub->Ticks, 2);
}

TEST_F(AIAgentTest, AnAgentWithoutServicesInitialisesButIsNeverTicked)
{
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    // A change that would be announced for a ticked agent. Without services the agent is not in
    // the ticked list, and the event does not come.
    Stub->GetAIBoard()->AddSensedObject(MakeStub(8));
    Frame();
    EXPECT_TRUE(Stub->IsReady());
    EXPECT_EQ(Stub->Ticks, 0);
    EXPECT_TRUE(AI()->GetTickedStubs().empty());
    EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "OstraAI.Event.SensedListUpdated"), 0);
}

TEST_F(AIAgentTest, AnAgentUnregisteredDuringTheWalkIsSkipped)
{
    GiveServices();
    UAgentTestStub* A = MakeStub(7);
    UAgentTestStub* B = MakeStub(9);
    GivePawn(A);
    GivePawn(B);
    AI()->RegisterStub(A);
    AI()->RegisterStub(B);
    // Agent 7 unregisters agent 9 from inside its own tick, while the walk over the agents is
    // under way. The walk has to notice this before it reaches agent 9, whose count stays at 0.
    A->UnregisterDuringTick = B;
    Frame();
    EXPECT_EQ(A->Ticks, 1);
    EXPECT_EQ(B->Ticks, 0);
    EXPECT_EQ(AI()->FindStubById(9), nullptr);
}

TEST_F(AIAgentTest, PendingCallbacksRunNewestFirstOnInitialisation)
{
    Strings Order;
    // Callbacks are kept by id, so they can be asked for before the agent exists. Agent 8 is never
    // made and its callback does not run, while the two for agent 7 run in reverse order of
    // asking.
    AI()->CallWhenStubInitialized(7, [&Order](UOstraAIStub*) { Order.push_back("first"); });
    AI()->CallWhenStubInitialized(8, [&Order](UOstraAIStub*) { Order.push_back("other"); });
    AI()->CallWhenStubInitialized(7, [&Order](UOstraAIStub*) { Order.push_back("second"); });
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    EXPECT_EQ(Order, (Strings{"second", "first"}));
}

TEST_F(AIAgentTest, TheControllersStandInOrderAndWithoutAReactionsClassThereAreEight)
{
    // A function and not a stored list, because the controllers are read twice: before and after
    // the map is loaded again.
    const auto Names = [this] {
        Strings Result;
        for (const UOstraAIControllerBase* Controller : AI()->GetControllers())
        {
            Result.push_back(Controller->GetClass()->GetName());
        }
        return Result;
    };
    Strings Expected{"OstraAIAggressionController", "OstraAIReactionsController", "OstraAIFactionsController", "OstraAITicketsController",
                     "OstraAICombatController", "OstraAICooldownController", "OstraAICounterController", "OstraAITestController",
                     "OstraAIDebugController"};
    EXPECT_EQ(Names(), Expected);
    EXPECT_NE(AI()->GetReactionsController(), nullptr);
    EXPECT_NE(AI()->FindBuiltInAction(TAG_OstraAI_Action_Generic_Wait), nullptr);
    EXPECT_NE(AI()->FindBuiltInAction(TAG_OstraAI_Action_Move), nullptr);
    EXPECT_NE(AI()->FindRegisteredActionFragment(TAG_OstraAI_Action_Move), nullptr);
    // Being a known action tag is not enough for a fragment. The lookup answers null where none is
    // registered, so callers have to check.
    EXPECT_EQ(AI()->FindRegisteredActionFragment(TAG_OstraAI_Action_Generic_Taunt), nullptr);

    // An empty class in the settings means that no such controller is made. The controllers are
    // set up with the map, so the change shows only after the reload.
    ChangeDefaults<UOstraAISettings>()->ReactionControllerClass = TSoftClassPtr<UOstraAIReactionsController>();
    ReloadMap();
    // The reactions controller stands second, at index 1. The other eight keep their order, and
    // its getter answers null.
    Expected.erase(Expected.begin() + 1);
    EXPECT_EQ(Names(), Expected);
    EXPECT_EQ(AI()->GetReactionsController(), nullptr);
}

TEST_F(AIAgentTest, TheSaveSectionHoldsOnlyTheControllersBlocks)
{
    // A new game's reactions block is its empty name table and filter count, the factions block its four counts.
    FCountingArchive Writer(false);
    EXPECT_TRUE(AI()->Save(Writer));
    // One int32 and five uint16 make 4 + 5 * 2 = 14 bytes. The five are the filter count and the
    // four faction counts. A controller that saves more in a new game changes this sum, and with
    // it the save layout.
    EXPECT_EQ(Writer.Bytes, int64(sizeof(int32)) + 5 * int64(sizeof(uint16)));
    EXPECT_EQ(Writer.Sections, 0);
}

TEST_F(AIAgentTest, TheNearestTaggedAgentOnATieIsTheFirstInTheRegistry)
{
    UAgentTestStub* Near = nullptr;
    // Agents 9 and 3 both stand 100 units away and agent 5 stands at 300. Agent 9 is registered
    // first, yet agent 3 is the answer, so the registry's order is not the order of registration.
    for (uint32 Id : {9u, 3u, 5u})
    {
        UAgentTestStub* Stub = MakeStub(Id);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        Stub->AddTag(TAG_OstraAI_Def_IsCivilian);
        Stub->Location = FVector(Id == 5 ? 300.0 : 100.0, 0, 0);
        Near = Id == 3 ? Stub : Near;
    }
    EXPECT_EQ(AI()->FindNearestStubWithTag(FVector(), TAG_OstraAI_Def_IsCivilian), Near);
    EXPECT_EQ(AI()->FindNearestStubWithTag(FVector(), TAG_OstraAI_Def_IsBoss), nullptr);
    std::vector<UOstraAIStub*> Found;
    AI()->GetStubsInRange(FVector(), 1000.0f, Found);
    EXPECT_TRUE(Found.empty()) << "no spatial layer: nothing";
}

TEST_F(AIAgentTest, AfterGarbageCollectionStaleGuardAreaMembersAndAreasGo)
{
    // A guard area can be any object, so the tests use boards as plain objects for it.
    UObject* Area = NewObject<UOstraAIBoard>(World());
    UAgentTestStub* Member = MakeStub(7);
    UAgentTestStub* Gone = MakeStub(8);
    AI()->AddGuardAreaMember(Area, Member);
    AI()->AddGuardAreaMember(Area, Gone);
    UObject* EmptiedArea = NewObject<UOstraAIBoard>(World());
    AI()->AddGuardAreaMember(EmptiedArea, Gone);
    // The agent belongs to both areas. After the collection the first keeps its one remaining
    // member, and the second, now empty, loses its entry.
    Gone->MarkAsGarbage();
    CollectGarbage();
    ASSERT_NE(AI()->GetGuardAreaMembers(Area), nullptr);
    EXPECT_EQ(AI()->GetGuardAreaMembers(Area)->size(), 1u);
    // An area without members gives null and not an empty list, so callers have to check before
    // they follow the pointer.
    EXPECT_EQ(AI()->GetGuardAreaMembers(EmptiedArea), nullptr);
    EXPECT_EQ(AI()->GetGuardAreaMembers(nullptr), nullptr);
}

TEST_F(AIAgentTest, LosingPerceptionOfTheForcedTargetKeepsItSensedAndHostile)
{
    UAgentTestStub* Sensing = MakeStub(7);
    UAgentTestStub* Forced = MakeStub(8);
    UAgentTestStub* Other = MakeStub(9);
    for (UAgentTestStub* Stub : {Sensing, Forced, Other})
    {
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
    }
    UOstraAIBoard* Board = Sensing->GetAIBoard();
    // Perception never reports this agent as sensed in this test, so its place on the sensed and
    // the hostile list comes from being the forced target.
    Board->SetForcedTarget(Forced, 5.0f);
    // Perception reports name the sensing controller and the seen pawn, and the subsystem finds
    // the agents behind them. That is why all three agents have pawns and are registered.
    AI()->ProcessPerception_SensingObject(Sensing->GetPawn()->GetController(), Other->GetPawn(), true);
    EXPECT_TRUE(Board->HasSensedObject(Other));
    EXPECT_FALSE(Board->HasHostile(Other)) << "the faction rule answers Neutral";
    // Both agents are reported lost in the same way, and only the one that is not the forced
    // target leaves the list.
    AI()->ProcessPerception_SensingObject(Sensing->GetPawn()->GetController(), Forced->GetPawn(), false);
    AI()->ProcessPerception_SensingObject(Sensing->GetPawn()->GetController(), Other->GetPawn(), false);
    EXPECT_TRUE(Board->HasSensedObject(Forced));
    EXPECT_TRUE(Board->HasHostile(Forced));
    EXPECT_FALSE(Board->HasSensedObject(Other));
}

TEST_F(AIAgentTest, TheDebugLinesCountTheAgents)
{
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    // This agent has no pawn, so it is registered but not initialised. That fits the 1 and the 2
    // in the last line.
    AI()->RegisterStub(MakeStub(9));
    EXPECT_EQ(AI()->GetDebugInfoLines(), (Strings{"OstraAI: Enabled", "Combat Mode: Inactive", "AIStubs: R:0 S:1 / 2"}));
}
TEST_F(AIAgentTest, ForcingAggressionTurnsTheAgentHostileForAWhileAndForcesItsTarget)
{
    UAgentTestStub* Player = MakeAgent(1);
    UAgentTestStub* Npc = MakeAgent(7);
    UOstraAIBoard* Board = Npc->GetAIBoard();
    AI()->ForceAggressionTowardsTarget(Npc, nullptr, 4.0f);
    AI()->ForceAggressionTowardsTarget(nullptr, Player, 4.0f);
    EXPECT_FALSE(Board->HasTag(TAG_OstraAI_Flag_ForceCombat)) << "nothing with an agent missing";

    Sent.clear();
    // Moves the clock off zero, so that the end time checked below has to be the current time plus
    // 4. At zero, a duration stored as it stands would pass as well.
    World()->Tick(ELevelTick::LEVELTICK_All, 2.0f);
    AI()->ForceAggressionTowardsTarget(Npc, Player, 4.0f);
    EXPECT_EQ(AI()->GetAttitude(Npc, Player), EOstraAIAttitude::Hostile);
    EXPECT_NE(AI()->GetFactionsController()->FindAggressionReset(Npc->GetStubId()), nullptr) << "a hostility against the player that can be forgotten";
    EXPECT_THAT(Sent, testing::Contains("OstraAI.Event.AttitudeChanged")) << "announced";
    EXPECT_EQ(Board->GetForcedTarget(), Player);
    EXPECT_DOUBLE_EQ(Board->ForcedTargetEndTime, World()->GetTimeSeconds() + 4.0);

    // The agents are named in the opposite order from the call that forced the aggression, and the
    // attitude still falls back: the reset works for the pair.
    AI()->ResetAggressionBetweenStubs(Player, Npc);
    EXPECT_EQ(AI()->GetAttitude(Npc, Player), EOstraAIAttitude::Neutral) << "the faction rule again";
    // Cleared by hand, so that a request found afterwards can come only from SetForcedTarget().
    AI()->GetAggressionController()->bEvaluationRequested = false;
    Board->SetForcedTarget(nullptr, 1.0f);
    EXPECT_TRUE(AI()->GetAggressionController()->bEvaluationRequested) << "a forced target, even none, has targets chosen again";
}

using AIForcedCombatRangeTest = TStubsInRangeTest<AIAgentTest>;

TEST_F(AIForcedCombatRangeTest, ForcingCombatantsInRangeSparesTheTargetCiviliansFriendsAndTheFar)
{
    // The five agents differ in one respect each: the target itself, a plain fighter at 100, a
    // civilian at 200, a friend at 300 and one at 5000, far outside the range of 1000. Only the
    // plain fighter may be turned.
    UAgentTestStub* Target = Place(3u, FVector());
    UAgentTestStub* Near = Place(5u, FVector(100.0, 0.0, 0.0));
    UAgentTestStub* Civilian = Place(7u, FVector(200.0, 0.0, 0.0));
    Civilian->AddTag(TAG_OstraAI_Def_IsCivilian);
    UAgentTestStub* Friend = Place(9u, FVector(300.0, 0.0, 0.0));
    AI()->GetFactionsController()->BP_SetAttitude(Friend, Target, EOstraAIAttitude::Friendly, true);
    UAgentTestStub* Far = Place(11u, FVector(5000.0, 0.0, 0.0));

    AI()->ForceAggressionTowardsTargetForAllCombatantsInRange(nullptr, 1000.0f);
    EXPECT_EQ(Near->GetAIBoard()->GetForcedTarget(), nullptr);
    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f);
    AI()->ForceAggressionTowardsTargetForAllCombatantsInRange(Target, 1000.0f);
    EXPECT_EQ(AI()->GetAttitude(Target, Near), EOstraAIAttitude::Hostile);
    // No reset is recorded for the target, so this hostility does not wear off by itself, although
    // the forced target does.
    EXPECT_EQ(AI()->GetFactionsController()->FindAggressionReset(Target->GetStubId()), nullptr) << "for good";
    EXPECT_EQ(Near->GetAIBoard()->GetForcedTarget(), Target);
    // The call takes no duration. The forced target holds for a fixed 5 seconds from the current
    // time.
    EXPECT_DOUBLE_EQ(Near->GetAIBoard()->ForcedTargetEndTime, World()->GetTimeSeconds() + 5.0);
    for (UAgentTestStub* Spared : {Target, Civilian, Friend, Far})
    {
        EXPECT_EQ(Spared->GetAIBoard()->GetForcedTarget(), nullptr) << Spared->GetName();
    }
    EXPECT_EQ(AI()->GetAttitude(Target, Friend), EOstraAIAttitude::Friendly);
    EXPECT_EQ(AI()->GetAttitude(Target, Far), EOstraAIAttitude::Neutral);
}

TEST_F(AIForcedCombatRangeTest, EnemiesInRangeAreTheHostileAndTheSidersWithAFriendNearestFirstAndNeverTheAsker)
{
    const auto At = [this](uint32 Id, const FVector& Location) {
        UAgentTestStub* Placed = Place(Id, Location);
        // Moves the pawn as well as the agent's record, so that a distance comes out the same
        // whichever of the two is read.
        Placed->GetPawn()->SetActorLocation(Location);
        return Placed;
    };
    UAgentTestStub* Asker = At(3u, FVector());
    // The heights are there to separate flat from full distance. Flat, the order is 200, 400, 600:
    // near hostile, sider, far hostile. In full it would be about 400 for the sider, 781 for the
    // far hostile and 922 for the near one, and the list would be reversed at its ends.
    UAgentTestStub* FarHostile = At(5u, FVector(600.0, 0.0, 500.0));
    UAgentTestStub* NearHostile = At(7u, FVector(0.0, 200.0, -900.0));
    UAgentTestStub* Neutral = At(9u, FVector(100.0, 0.0, 0.0));
    UAgentTestStub* Sider = At(11u, FVector(400.0, 0.0, 0.0));
    UAgentTestStub* Ally = At(13u, FVector(300.0, 0.0, 0.0));
    UAgentTestStub* FriendWithAFriend = At(15u, FVector(50.0, 0.0, 0.0));
    UOstraAIFactionsController* Factions = AI()->GetFactionsController();
    Factions->BP_SetAttitude(FarHostile, Asker, EOstraAIAttitude::Hostile, true);
    Factions->BP_SetAttitude(NearHostile, Asker, EOstraAIAttitude::Hostile, true);
    // The sider targets an agent it is friendly with and is not friendly with the asker; the ally's friend is the
    // asker's friend too.
    Factions->BP_SetAttitude(Sider, Ally, EOstraAIAttitude::Friendly, true);
    Factions->BP_SetAttitude(Ally, Sider, EOstraAIAttitude::Friendly, true);
    // Written straight to the field, so that only the target changes and none of the other effects
    // of choosing one come into the test.
    Sider->GetAIBoard()->Target = Ally;
    Factions->BP_SetAttitude(FriendWithAFriend, Asker, EOstraAIAttitude::Friendly, true);
    Factions->BP_SetAttitude(Ally, FriendWithAFriend, EOstraAIAttitude::Friendly, true);
    FriendWithAFriend->GetAIBoard()->Target = Ally;
    // The asker stands within its own range and even targets itself, which must still not put it
    // on its own list of enemies.
    Asker->GetAIBoard()->Target = Asker;

    std::vector<UOstraAIStub*> Found;
    AI()->GetEnemyStubsInRange(Asker, 2000.0f, Found);
    EXPECT_EQ(Found, (std::vector<UOstraAIStub*>{NearHostile, Sider, FarHostile})) << "horizontal distance only; the neutral and the friend stay out";
    // Emptied first, so that an empty list afterwards shows that a null asker adds nothing.
    Found.clear();
    AI()->GetEnemyStubsInRange(nullptr, 2000.0f, Found);
    EXPECT_TRUE(Found.empty());

    // The faction query returns every match, sorted or not.
    const FGameplayTag Faction = FGameplayTag::RequestGameplayTag("OstraAI.Faction.Player");
    // The rows are filled in after the agents were placed, so the query has to go by the faction
    // each agent has at the time of the call.
    for (UAgentTestStub* Member : {Neutral, Ally, FarHostile})
    {
        Member->bHasCommunityRow = true;
        Member->CommunityRow.AIFaction = Faction;
    }
    for (const bool bSort : {false, true})
    {
        std::vector<UOstraAIStub*> Members;
        AI()->GetFactionStubsInRange(FVector(), 2000.0f, FGameplayTagContainer(Faction), Members, bSort);
        EXPECT_THAT(Members, testing::UnorderedElementsAre(Neutral, Ally, FarHostile)) << bSort;
    }
}

TEST_F(AIAgentTest, PlayerInvulnerabilityGoesToThePlayersAgent)
{
    UObject* Source = NewObject<UOstraAIBoard>(World());
    AI()->AddPlayerInvulnerability(Source);
    // Built by hand because MakeStub() gives the plain test class. The id 1 makes it the player's
    // agent, and it needs the definition to be registered at all.
    auto* Player = NewObject<UInvulnerableTestStub>(World(), UInvulnerableTestStub::StaticClass(), FName("Player"));
    Player->Id = 1;
    Player->UseDefinition(Definition);
    GivePawn(Player);
    AI()->RegisterStub(Player);
    AI()->AddPlayerInvulnerability(Source);
    EXPECT_EQ(Player->Sources, std::vector<UObject*>{Source}) << "the call made before the player's agent was there is gone";
    AI()->RemovePlayerInvulnerability(Source);
    EXPECT_TRUE(Player->Sources.empty());
}

TEST_F(AIAgentTest, ACombatModeChangeGoesToTheAgentAndAGuardMappingChangeToEveryone)
{
    UAgentTestStub* Stub = MakeAgent(7);
    UOstraAIBoard* Board = Stub->GetAIBoard();
    std::vector<FOstraAIEvent> Reported;
    AI()->OnEventReported.AddLambda([&Reported](const FOstraAIEvent& Event) { Reported.push_back(Event); });

    Board->Temp_BP_SetCombatMode(TAG_OstraAI_CombatMode);
    Board->Temp_BP_SetCombatMode(TAG_OstraAI_CombatMode);
    EXPECT_EQ(Board->Temp_BP_GetCombatMode(), TAG_OstraAI_CombatMode.GetTag());
    // Set directly on the field, so it reports nothing itself and the second event can come only
    // from the change of mapping.
    Board->Combat.BlockingDirection = TAG_OstraAI_Direction_Left;
    FGameplayTagContainer Turned(TAG_OstraAI_Direction_Top.GetTag());
    // Maps Left to Top. The agent blocks Left, so its blocking directions are now Top alone.
    Board->SetCustomGuardDirectionMappings({{TAG_OstraAI_Direction_Left.GetTag(), Turned}});
    EXPECT_EQ(Board->GetBlockingDirections(), Turned);

    ASSERT_EQ(Reported.size(), 2u) << "the same mode again is no change";
    EXPECT_EQ(Reported[0].EventTag, TAG_OstraAI_Event_CombatModeChanged.GetTag());
    EXPECT_EQ(Reported[0].Recipient.Get(), Stub);
    // The payload pointer is null if the event carries another type, so it is checked before its
    // fields are read.
    const auto* Mode = Reported[0].Payload.GetPtr<FOstraAI_CombatMode_Payload>();
    ASSERT_NE(Mode, nullptr);
    EXPECT_EQ(Mode->Stub.Get(), Stub);
    EXPECT_EQ(Mode->CombatModeTag, TAG_OstraAI_CombatMode.GetTag());
    EXPECT_EQ(Reported[1].EventTag, TAG_OstraAI_Event_NPCBlockDirectionChanged.GetTag());
    // An event without a recipient is meant for everyone, while the change of mode above names its
    // agent.
    EXPECT_EQ(Reported[1].Recipient.Get(), nullptr);
    const auto* Guard = Reported[1].Payload.GetPtr<FOstraAI_Action_Payload>();
    ASSERT_NE(Guard, nullptr);
    EXPECT_EQ(Guard->Stub.Get(), Stub);
    // The payload carries the direction as it was set, Left, and not the Top it is mapped to.
    EXPECT_EQ(Guard->ActionTag, TAG_OstraAI_Direction_Left.GetTag());
}

TEST_F(AIAgentTest, AnAgentMovesBetweenGuardAreaMembersAsItsAreaChanges)
{
    UAgentTestStub* Guard = MakeAgent(7);
    UAgentTestStub* Copier = MakeAgent(9);
    UAgentTestStub* Loner = MakeAgent(11);
    UObject* Gate = NewObject<UOstraAIBoard>(World());
    UObject* Tower = NewObject<UOstraAIBoard>(World());
    Copier->GetAIBoard()->SetGuardArea(Gate);
    Guard->GetAIBoard()->SetGuardArea(Tower);
    Copier->GetAIBoard()->CopyGuardAreaFromStub(Loner);
    EXPECT_EQ(Copier->GetAIBoard()->Combat.GuardArea.Get(), Gate) << "the other agent has no area to copy";

    using Members = std::vector<TWeakObjectPtr<UOstraAIStub>>;
    // Copying an area moves the agent: it leaves the members of the gate, whose entry goes with
    // its last member, and joins those of the tower behind the guard already there.
    Copier->GetAIBoard()->CopyGuardAreaFromStub(Guard);
    EXPECT_EQ(Copier->GetAIBoard()->Combat.GuardArea.Get(), Tower);
    EXPECT_EQ(AI()->GetGuardAreaMembers(Gate), nullptr) << "emptied, the area's entry goes";
    ASSERT_NE(AI()->GetGuardAreaMembers(Tower), nullptr);
    EXPECT_EQ(*AI()->GetGuardAreaMembers(Tower), (Members{Guard, Copier}));
    // Unregistering takes the agent out of its area's members too, so the guard is left alone.
    AI()->UnregisterStub(Copier, false);
    EXPECT_EQ(*AI()->GetGuardAreaMembers(Tower), (Members{Guard}));
}
} // namespace
// The class is shared by several test files through their fixture, so this line may stand in only
// one of them. A second would define the same things twice.
QS_IMPLEMENT_CLASS(UAgentTestStub, "OstraAITests")
