// Who fights whom: hits and sides, the attacker lists, the board's choice of target and its path cache, the player
// fallback, and the tickets the attackers take under the controllers' timers.
#include "AIGuardAreaDoubles.h"
#include "AIStubsInRangeFixture.h"
#include "LogicTreeDecoratorFixture.h"
#include "OstraAIBoardBlueprintFunctionLibrary.h"
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIPayloads.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAITags.h"
#include "OstraFormationGroup.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "TestSupport/AllocationCounter.h"
#include "TestSupport/ServiceDoubles.h"

#include <set>

// The game's tags these rules read, which the plug-in only names.
QS_DEFINE_NATIVE_TAG(TAG_TestEffectMesmerized, "Effect.Mesmerized", "");
QS_DEFINE_NATIVE_TAG(TAG_TestCharacterStateDead, "Character.State.Dead", "");

// Path searches answer yes unless a side is unreachable; they are counted. The player is the one the test names.
class UAggressionTestAISubsystem : public UOstraAISubsystem
{
    QS_CLASS(UAggressionTestAISubsystem, UOstraAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    bool TestCombatPathBetweenActors(UOstraAIStub* From, UOstraAIStub* To, float MaxLength, bool bAllowNavLinks, FName DebugContext) override
    {
        // Counted before the answer is known, so a search that ends in no path counts as well. The
        // cache test relies on this when it expects three searches, one of them for an unreachable
        // agent.
        ++PathSearches;
        return !Unreachable.contains(From) && !Unreachable.contains(To);
    }
    // Answers null until a test calls MakePlayer, and follows the latest player made.
    UOstraAIStub* FindPlayerStub() const override { return Player.Get(); }
    // Raw pointers used as keys: listing an agent blocks paths both from it and to it.
    std::set<const UOstraAIStub*> Unreachable;
    int32 PathSearches = 0;
    TWeakObjectPtr<UOstraAIStub> Player;
};
QS_IMPLEMENT_CLASS(UAggressionTestAISubsystem, "OstraAITests", [](auto& C) { C.TestDouble(); })

// An agent that may lead or follow the player.
class UAggressionTestStub : public UDecoratedStub
{
    QS_CLASS(UAggressionTestStub, UDecoratedStub)
public:
    bool IsLeaderOrFollowerOfPlayer() const override { return bInPlayerFormation; }
    // Counts the request and does not pass it to the base, so no action point has to exist.
    void RequestQuickActionPointExit() override { ++QuickExits; }
    bool bInPlayerFormation = false;
    int32 QuickExits = 0;
};
QS_IMPLEMENT_CLASS(UAggressionTestStub, "OstraAITests")

// Records every reaction attempt it is asked for.
class URecordingTestProcessor : public UOstraAISituationProcessor
{
    QS_CLASS(URecordingTestProcessor, UOstraAISituationProcessor)
public:
    struct FAttempt
    {
        UOstraAIStub* Stub = nullptr;
        // Pointers to the caller's entries, not copies: the entries have to outlive the recorded
        // attempt.
        std::vector<const FOstraAIHandledSituations*> Situations;
        FExecuteReactionParams Params;
    };
    bool TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>& Situations,
                  const FExecuteReactionParams& Params) override
    {
        // Records and reports success without starting a reaction, so a test can inspect what was
        // asked for without building reaction content.
        Attempts.push_back({Registered.Stub.Get(), Situations, Params});
        return true;
    }
    std::vector<FAttempt> Attempts;
};
QS_IMPLEMENT_CLASS(URecordingTestProcessor, "OstraAITests")

namespace
{
// The fixture's agent 10 is the one whose choices are tested; the player (id 1) and the others are made by the test,
// initialised (so alive) and placed along X.
class AIAggressionTest : public LogicTreeDecoratorTest
{
public:
    // The doubles have to be listed before the base SetUp, which installs them and creates the
    // world's subsystems. The controllers can be fetched only after it, from the subsystem double
    // that now stands in for the real one.
    void SetUp() override
    {
        ExtraDoubles.push_back(UAggressionTestAISubsystem::StaticClass());
        ExtraReplaced.push_back(UOstraAISubsystem::StaticClass());
        LogicTreeDecoratorTest::SetUp();
        // The state is written directly instead of going through RegisterStub, so the agent counts
        // as initialised without running the service's own initialisation.
        Stub->StubState = UOstraAIStub::StubStateInitialized;
        Definition->Config = UOstraAIConfig::StaticClass();
        Stub->UseDefinition(Definition);
        Aggression = AI()->GetAggressionController();
        Tickets = AI()->GetTicketsController();
        Factions = AI()->GetFactionsController();
    }
    // The cast succeeds because SetUp replaced UOstraAISubsystem with the double, so AI() returns
    // an instance of the test class.
    UAggressionTestAISubsystem* Paths() const { return Cast<UAggressionTestAISubsystem>(AI()); }
    // Makes an agent that is ready for the rules without registering it: it gets a board, the
    // shared definition and the initialised state by hand. It has no pawn and no ability system
    // unless the test adds them, so its place is the Location set here.
    UAggressionTestStub* Agent(uint32 Id, double X = 0.0)
    {
        // The counter keeps object names apart when a test uses an id twice in one world: two
        // agents with id 20 become, say, Fighter20_0 and Fighter20_3.
        auto* Made = NewObject<UAggressionTestStub>(World(), UAggressionTestStub::StaticClass(), FName(QS::Printf("Fighter%u_%d", Id, NumMade++)));
        Made->Id = Id;
        Made->Equip(NewObject<UOstraAIBoard>(Made), nullptr, nullptr);
        Made->UseDefinition(Definition);
        Made->StubState = UOstraAIStub::StubStateInitialized;
        Made->Location = FVector(X, 0.0, 0.0);
        return Made;
    }
    // Each call makes a new agent with id 1 and points the subsystem double at it, so in a loop
    // the previous round's player is no longer the one FindPlayerStub returns. Without a pawn the
    // player leaves the combatants with its last attacker, which some tests check.
    UAggressionTestStub* MakePlayer(bool bWithPawn = true)
    {
        UAggressionTestStub* Player = Agent(1);
        if (bWithPawn)
        {
            GivePawn(Player);
        }
        Paths()->Player = Player;
        return Player;
    }
    void Attitude(UOstraAIStub* A, UOstraAIStub* B, EOstraAIAttitude Value) { Factions->BP_SetAttitude(A, B, Value, true); }
    // Builds the copy of a hit event that is addressed to the victim. Recipient and payload target
    // are the same agent here; a test that wants a copy for someone else changes Recipient
    // afterwards.
    FOstraAIEvent Hit(UOstraAIStub* Attacker, UOstraAIStub* Victim) const
    {
        FOstraAI_AttackHit_Payload Payload;
        Payload.Attacker = Attacker;
        Payload.Target = Victim;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_AttackHit;
        Event.Recipient = Victim;
        Event.Payload = FInstancedStruct::Make(Payload);
        return Event;
    }
    // Copies the ids into a plain vector so that they can be compared with a literal list, order
    // included.
    static std::vector<uint32> Order(const UOstraAIStub* Of)
    {
        const auto& Ids = Of->GetAIBoard()->Aggression.AttackerOrder;
        return std::vector<uint32>(Ids.begin(), Ids.end());
    }
    // Fills the list directly and in the given order, which matters because equal scores are
    // decided by the candidates' order.
    void SetHostiles(std::initializer_list<UOstraAIStub*> Stubs)
    {
        Board()->Hostiles.clear();
        for (UOstraAIStub* Hostile : Stubs)
            Board()->Hostiles.emplace_back(Hostile);
    }
    // The agent registers an entry with the reactions controller's processor of "OstraAI.Situation.HostileDetected".
    void ReactToHostiles(UOstraAIStub* Who)
    {
        // The processor is looked up first, so several agents in one test register with the same
        // one instead of adding a second processor for the same situation.
        UOstraAIReactionsController* Reactions = AI()->GetReactionsController();
        const FGameplayTag Situation = FGameplayTag::RequestGameplayTag(FName("OstraAI.Situation.HostileDetected"), false);
        UOstraAISituationProcessor* Processor = Reactions->FindProcessor(Situation);
        if (!Processor)
        {
            Processor = NewObject<URecordingTestProcessor>(World());
            Processor->Situation = Situation;
            Reactions->AddProcessor(Processor);
        }
        // The registration keeps the address of ReactionEntry, so the entry is a member of the
        // fixture and not a local of this function.
        Processor->RegisteredReactions[Who] = {Who, nullptr, {&ReactionEntry}};
    }
    // Who watches the agent: an observer of its board.
    static void Watch(UOstraAIStub* Observer, UOstraAIStub* Watched) { Observer->GetAIBoard()->AddSensedObject(Watched); }
    FOstraAIHandledSituations ReactionEntry;
    int32 NumMade = 0;

    UOstraAIAggressionController* Aggression = nullptr;
    UOstraAITicketsController* Tickets = nullptr;
    UOstraAIFactionsController* Factions = nullptr;
};

TEST_F(AIAggressionTest, AHitTurnsTheVictimAndItsFriendsOnTheAttackerOnlyWhereTheRulesAllow)
{
    // One row is one hit. The last two expectations are separate because a victim can turn while
    // its friend stays out, as in the final row, the only one that sets bFriendReacts.
    struct FCase
    {
        const char* Name;
        EOstraAIAttitude VictimTowardsAttacker;
        bool bPlayerHits;
        bool bCivilianVictim;
        bool bVictimTurns;
        bool bFriendJoins;
        bool bFriendReacts = false;
    };
    const FCase Cases[] = {
        {"a friendly victim of the player stays friendly", EOstraAIAttitude::Friendly, true, false, false, false},
        {"a neutral victim of the player turns", EOstraAIAttitude::Neutral, true, false, true, true},
        {"a neutral victim of an NPC stays neutral", EOstraAIAttitude::Neutral, false, false, false, false},
        {"a hostile victim of an NPC keeps fighting", EOstraAIAttitude::Hostile, false, false, true, true},
        {"a civilian never turns by hits", EOstraAIAttitude::Neutral, true, true, false, false},
        {"a friend with its own reaction to hostiles is left to it", EOstraAIAttitude::Neutral, true, false, true, false, true},
    };
    // Ids grow across the rows so that no relation of an earlier row can apply to a later agent. A
    // row with the player uses three ids and a row with an NPC attacker four: the first takes 100
    // to 102, the third 106 to 109.
    uint32 NextId = 100;
    for (const FCase& Case : Cases)
    {
        UAggressionTestStub* Attacker = Case.bPlayerHits ? MakePlayer(false) : Agent(NextId++);
        UAggressionTestStub* Victim = Agent(NextId++);
        UAggressionTestStub* Friend = Agent(NextId++);
        if (Case.bFriendReacts)
        {
            ReactToHostiles(Friend);
        }
        // This second onlooker has the same view and friendship as the first and differs only by
        // its civilian tag, so in the rows where the friend joins, the tag alone explains why it
        // does not.
        UAggressionTestStub* CivilianFriend = Agent(NextId++);
        CivilianFriend->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsCivilian);
        if (Case.bCivilianVictim)
        {
            Victim->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsCivilian);
        }
        for (UAggressionTestStub* Onlooker : {Friend, CivilianFriend})
        {
            // Both conditions are set up for an onlooker to join: it senses the victim and it is
            // friendly towards it.
            Onlooker->GetAIBoard()->AddSensedObject(Victim);
            Attitude(Onlooker, Victim, EOstraAIAttitude::Friendly);
        }
        // Neutral is what two new agents have towards each other, so those rows set nothing and
        // also test the untouched default.
        if (Case.VictimTowardsAttacker != EOstraAIAttitude::Neutral)
        {
            Attitude(Victim, Attacker, Case.VictimTowardsAttacker);
        }

        // The controller is called directly, so the result does not depend on how events are
        // delivered.
        Aggression->OnEvent(Hit(Attacker, Victim));
        EXPECT_EQ(Victim->IsHostileTowards(Attacker), Case.bVictimTurns) << Case.Name;
        // Attitude and hostile list are checked apart: the first says how the victim feels, the
        // second is what the target choice reads its candidates from.
        EXPECT_EQ(Victim->GetAIBoard()->HasHostile(Attacker), Case.bVictimTurns) << Case.Name;
        EXPECT_EQ(Friend->IsHostileTowards(Attacker), Case.bFriendJoins) << Case.Name;
        EXPECT_FALSE(CivilianFriend->IsHostileTowards(Attacker)) << Case.Name;
        if (Case.bPlayerHits && Case.bVictimTurns)
        {
            EXPECT_NE(Factions->FindAggressionReset(Victim->GetStubId()), nullptr) << "the player's offence can be forgotten";
        }
    }

    UAggressionTestStub* Player = MakePlayer(false);
    UAggressionTestStub* Bystander = Agent(300);
    FOstraAIEvent Elsewhere = Hit(Player, Stub);
    // The payload still names the fixture's agent as the target while the event goes to the
    // bystander. Neither may turn: the agent was not addressed and the bystander was not hit.
    Elsewhere.Recipient = Bystander;
    Aggression->OnEvent(Elsewhere);
    EXPECT_FALSE(Stub->IsHostileTowards(Player)) << "only the copy addressed to the victim counts";
    EXPECT_FALSE(Bystander->IsHostileTowards(Player));
}

TEST_F(AIAggressionTest, TargetingThePlayerMakesBothAttackersOfEachOtherAndDroppingHimUndoesBoth)
{
    UAggressionTestStub* Player = MakePlayer(false);
    AI()->SetStubIsCombatant(Stub, true);
    // Put on beforehand so that the check after targeting can show that taking the player as
    // target removes it.
    Board()->AddTag(TAG_OstraAI_Flag_InCombatScene);
    std::vector<std::pair<UOstraAIStub*, UOstraAIStub*>> Added;
    std::vector<std::pair<UOstraAIStub*, UOstraAIStub*>> Removed;
    Aggression->OnAttackerAdded.AddLambda([&](UOstraAIStub* A, UOstraAIStub* T) { Added.emplace_back(A, T); });
    Aggression->OnAttackerRemoved.AddLambda([&](UOstraAIStub* A, UOstraAIStub* T) { Removed.emplace_back(A, T); });
    // Drops the events of the set-up, so the count of list updates below belongs to
    // SetCombatTarget alone.
    Sent.clear();

    Board()->SetCombatTarget(Player);
    // 10 is the fixture's agent and 1 the player. A single call fills both lists: the agent
    // attacks the player and the player is entered against the agent.
    EXPECT_EQ(Order(Player), std::vector<uint32>{10});
    EXPECT_EQ(Order(Stub), std::vector<uint32>{1}) << "the player is an attacker of whoever targets him";
    EXPECT_FALSE(Board()->HasTag(TAG_OstraAI_Flag_InCombatScene));
    EXPECT_TRUE(AI()->IsStubCombatant(Player));
    // The order is part of the rule: the agent's own relation is announced first, the mirrored one
    // second. Two lists changed, so two list updates are sent.
    EXPECT_EQ(Added, (std::vector<std::pair<UOstraAIStub*, UOstraAIStub*>>{{Stub, Player}, {Player, Stub}}));
    EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "OstraAI.Event.AttackerListUpdated"), 2);

    // Gives the player one standard ticket to hand out, so that the agent holds something that
    // must be returned when it stops attacking.
    Player->GetAIBoard()->TicketBoard = {{TAG_OstraAI_Ticket_Standard, {1, {}}}};
    ASSERT_TRUE(Tickets->BP_RequestTicket(TAG_OstraAI_Ticket_Standard, Stub, Player));
    // Reset so that the flag found set further down can come only from dropping the target.
    Aggression->bEvaluationRequested = false;
    Board()->SetCombatTarget(nullptr);
    EXPECT_TRUE(Order(Player).empty());
    EXPECT_TRUE(Order(Stub).empty());
    EXPECT_TRUE(Player->GetAIBoard()->Aggression.Attackers.IsEmpty());
    EXPECT_FALSE(Board()->TicketUser.bHasTicket) << "a removed attacker gives its tickets back";
    EXPECT_FALSE(AI()->IsStubCombatant(Player)) << "a target without pawn leaves with its last attacker";
    EXPECT_TRUE(Aggression->bEvaluationRequested);
    EXPECT_EQ(Removed, (std::vector<std::pair<UOstraAIStub*, UOstraAIStub*>>{{Stub, Player}, {Player, Stub}}));
}

// Agent 10 is made to stand in both roles: it targets the player, and agent 20 targets it. Its
// deinitialisation therefore has to clear a relation it started and one that points at it.
TEST_F(AIAggressionTest, ADeinitialisingAgentLeavesNoRelationBehind)
{
    UAggressionTestStub* Player = MakePlayer(false);
    UAggressionTestStub* Other = Agent(20);
    AI()->SetStubIsCombatant(Stub, true);
    AI()->SetStubIsCombatant(Other, true);
    Board()->SetCombatTarget(Player);
    Other->GetAIBoard()->SetCombatTarget(Stub);
    // The player's 1 comes from the mirrored entry made when agent 10 targeted him, and 20 from
    // the other agent's own choice.
    ASSERT_EQ(Order(Stub), (std::vector<uint32>{1, 20}));

    Aggression->OnStubDeinitialized(Stub);
    EXPECT_EQ(Board()->GetTarget(), nullptr);
    // The other agent has not deinitialised, yet it must lose its target, or it would go on
    // fighting an agent that has left.
    EXPECT_EQ(Other->GetAIBoard()->GetTarget(), nullptr);
    EXPECT_TRUE(Board()->Aggression.Attackers.IsEmpty());
    EXPECT_TRUE(Order(Stub).empty());
    EXPECT_TRUE(Player->GetAIBoard()->Aggression.Attackers.IsEmpty());
}

TEST_F(AIAggressionTest, TheTargetScoresAddUpTermByTerm)
{
    // Every candidate stands 100 away, so the distance term is the same for all.
    const double Near = 1.0 / (100.0 * 100.0 + 0.0001);
    // Bonus is the expected score without the distance term. A new candidate that was never hit
    // already has 1, so most rows read as 1 plus the term under test: 3 is 1 + 2 for the damager,
    // 11 is 1 + 10 for targeting me, 51 is 1 + 50 for the ticket.
    struct FCase
    {
        const char* Name;
        std::function<UOstraAIStub*(AIAggressionTest&)> Arrange;
        double Bonus;
    };
    const std::vector<FCase> Cases = {
        {"never hit", [](AIAggressionTest& T) -> UOstraAIStub* { return T.Agent(20, 100.0); }, 1.0},
        {"hit before", [](AIAggressionTest& T) -> UOstraAIStub* {
             UOstraAIStub* X = T.Agent(20, 100.0);
             // A valid event tag is enough to mark the candidate as hit before, which takes away
             // the 1 that a never-hit agent gets and leaves 0.
             X->GetAIBoard()->RecentEvents.AttackHitMe.EventTag = TAG_OstraAI_Event_AttackHit;
             return X;
         }, 0.0},
        {"my recent damager", [](AIAggressionTest& T) -> UOstraAIStub* {
             UOstraAIStub* X = T.Agent(20, 100.0);
             T.Board()->Combat.RecentDamager = X;
             return X;
         }, 3.0},
        {"targets me", [](AIAggressionTest& T) -> UOstraAIStub* {
             UOstraAIStub* X = T.Agent(20, 100.0);
             // Written directly, because SetCombatTarget would also enter the candidate in my
             // attacker list, and this row is meant to change one thing.
             X->GetAIBoard()->Target = T.Stub;
             return X;
         }, 11.0},
        {"holds my standard ticket", [](AIAggressionTest& T) -> UOstraAIStub* {
             UOstraAIStub* X = T.Agent(20, 100.0);
             // The entry names the agent under test as the owner of the ticket and the candidate
             // as its holder.
             X->GetAIBoard()->HeldTickets.push_back({T.Stub, TAG_OstraAI_Ticket_Standard, 0.0});
             return X;
         }, 51.0},
        {"fewer attackers than my target's", [](AIAggressionTest& T) -> UOstraAIStub* {
             // The current target has two living attackers and the candidate none, so the
             // candidate earns 20 on top of its 1. The current target is left out of the hostiles
             // and so does not compete.
             UOstraAIStub* Current = T.Agent(30, 5000.0);
             Current->GetAIBoard()->Aggression.AddAttacker(T.Agent(31));
             Current->GetAIBoard()->Aggression.AddAttacker(T.Agent(32));
             T.Board()->Target = Current;
             return T.Agent(20, 100.0);
         }, 21.0},
        {"the player without attackers", [](AIAggressionTest& T) -> UOstraAIStub* {
             UAggressionTestStub* P = T.MakePlayer(false);
             // MakePlayer puts the player at the origin, where the agent stands; he is moved to
             // 100 so that the distance term equals Near as in the other rows.
             P->Location = FVector(100.0, 0.0, 0.0);
             return P;
         }, 301.0},
        {"the player, for a boss, who hit me last", [](AIAggressionTest& T) -> UOstraAIStub* {
             UAggressionTestStub* P = T.MakePlayer(false);
             P->Location = FVector(100.0, 0.0, 0.0);
             // One attacker takes this row out of the case above, where the player had none and
             // scored 301. With the boss tag and the recent damage the expected sum is 283.
             P->GetAIBoard()->Aggression.AddAttacker(T.Agent(40));
             T.Board()->AddTag(TAG_OstraAI_Def_IsBoss);
             T.Board()->Combat.RecentDamager = P;
             return P;
         }, 283.0},
        {"the player as my current target, whose only attacker holds his ticket and attacks", [](AIAggressionTest& T) -> UOstraAIStub* {
             // Several terms meet here and the row spells them out: 1 + 1 + 100 + 300 + 300 = 702.
             // The agent has to be the player's sole attacker, his current opponent, the holder of
             // his ticket and in the middle of an attack at once.
             UAggressionTestStub* P = T.MakePlayer(false);
             P->Location = FVector(100.0, 0.0, 0.0);
             P->GetAIBoard()->Aggression.AddAttacker(T.Stub);
             T.Board()->Target = P;
             T.Board()->HeldTickets.push_back({P, TAG_OstraAI_Ticket_Standard, 0.0});
             auto* Attack = NewObject<UOstraAIActionExecutionContext>(T.Stub);
             Attack->ActionDesc.Tags.AddTag(TAG_OstraAI_Action_Attack);
             T.Board()->ActiveActions.push_back(Attack);
             return P;
         }, 1.0 + 1.0 + 100.0 + 300.0 + 300.0},
    };
    for (const FCase& Case : Cases)
    {
        // All rows use the fixture's agent, so everything a row may have written on its board is
        // put back first. Without this a boss tag or a held ticket would add its points to the
        // rows that follow.
        Board()->Hostiles.clear();
        Board()->Target.Reset();
        Board()->Combat.RecentDamager.Reset();
        Board()->Tags = FGameplayTagContainer();
        Board()->HeldTickets.clear();
        Board()->ActiveActions.clear();
        UOstraAIStub* Candidate = Case.Arrange(*this);
        Attitude(Stub, Candidate, EOstraAIAttitude::Hostile);
        Board()->BP_AddHostile(Candidate);
        // With one hostile the choice itself is simple; the call is needed because it writes
        // TargetScore on the candidate's board.
        EXPECT_EQ(Board()->SelectBestCombatTarget(), Candidate) << Case.Name;
        // The tolerance is far below the distance term of about 0.0001, so a wrong distance fails
        // the check just as a wrong bonus does.
        EXPECT_NEAR(Candidate->GetAIBoard()->TargetScore, Near + Case.Bonus, 1e-9) << Case.Name;
    }
}

TEST_F(AIAggressionTest, TheChoiceBreaksTiesByOrderPassesOverBusyFollowersAndTakesAMesmerisedPlayerLast)
{
    // The two stand 100 away on opposite sides, so their squared distances, and with them their
    // scores, are equal.
    UAggressionTestStub* A = Agent(20, 100.0);
    UAggressionTestStub* B = Agent(21, -100.0);
    Board()->BP_AddHostile(A);
    Board()->BP_AddHostile(B);
    EXPECT_EQ(Board()->SelectBestCombatTarget(), A) << "equal scores keep the candidates' order";
    // The same pair in reverse order: the other agent now wins, which shows that the order decides
    // and not the id.
    SetHostiles({B, A});
    EXPECT_EQ(Board()->SelectBestCombatTarget(), B);

    // A mesmerised player scores 9000 less than anyone, and is still chosen when every other candidate is passed over.
    UAggressionTestStub* Player = MakePlayer(false);
    auto* PlayerActor = NewObject<AActor>();
    auto* PlayerAbilities = NewObject<UAbilitySystemComponent>(PlayerActor);
    // Keeps the player's board and adds an ability system, because the mesmerised state is read
    // from the tags there.
    Player->Equip(Player->GetAIBoard(), PlayerAbilities, nullptr);
    PlayerAbilities->AddLooseGameplayTag(TAG_TestEffectMesmerized);
    Player->Location = FVector(50.0, 0.0, 0.0);
    SetHostiles({Player, A});
    EXPECT_EQ(Board()->SelectBestCombatTarget(), A);
    // At 50 the squared distance is 2500, so the score is about 0.0004 + 301 - 9000, or -8699. The
    // other agent scores a little over 1 and wins although it is farther away.
    EXPECT_NEAR(Player->GetAIBoard()->TargetScore, 1.0 / 2500.0001 + 301.0 - 9000.0, 1e-9);
    // Both parts are needed to pass an agent over: it leads or follows the player, and it has an
    // attacker. The checks below undo them one at a time.
    A->bInPlayerFormation = true;
    A->GetAIBoard()->Aggression.AddAttacker(Agent(30));
    EXPECT_EQ(Board()->SelectBestCombatTarget(), Player) << "the mesmerised player, once every other candidate is passed over";
    SetHostiles({A});
    EXPECT_EQ(Board()->SelectBestCombatTarget(), nullptr) << "a follower of the player with attackers is passed over";
    // The agent is still in the player's formation and still has its attacker; being the current
    // target is what makes it eligible again.
    Board()->Target = A;
    Attitude(Stub, A, EOstraAIAttitude::Hostile);
    EXPECT_EQ(Board()->SelectBestCombatTarget(), A) << "unless it is the current target";
    Board()->Target.Reset();
    // The formation flag stays set, so this shows that a follower of the player without attackers
    // is an ordinary candidate.
    A->GetAIBoard()->Aggression.Attackers.Empty();
    EXPECT_EQ(Board()->SelectBestCombatTarget(), A) << "one without attackers is taken";

    Paths()->Unreachable.insert(B);
    SetHostiles({B});
    // An earlier choice may have stored that a path exists, and both sides keep the record. Both
    // caches are emptied so that the next choice has to search and finds the agent unreachable.
    B->GetAIBoard()->Aggression.PathCache.Empty();
    Board()->Aggression.PathCache.Empty();
    EXPECT_EQ(Board()->SelectBestCombatTarget(), nullptr) << "a hostile that cannot reach me is no candidate";
}

TEST_F(AIAggressionTest, AnExpiredForcedTargetStaysOnlyDuringACombatScene)
{
    // Placed at 3000 against 10 for the other agent, so that by score the nearer one would win and
    // a result of the far one can come only from the forcing.
    UAggressionTestStub* Forced = Agent(20, 3000.0);
    UAggressionTestStub* Nearer = Agent(21, 10.0);
    Board()->BP_AddHostile(Nearer);
    Board()->SetForcedTarget(Forced, 5.0f);
    EXPECT_EQ(Board()->SelectBestCombatTarget(), Forced);
    // One second in the past: the forced target has expired, and from here on the combat scene tag
    // is what holds it.
    Board()->ForcedTargetEndTime = World()->GetTimeSeconds() - 1.0;
    Board()->AddTag(TAG_OstraAI_Flag_InCombatScene);
    EXPECT_EQ(Board()->SelectBestCombatTarget(), Forced);
    Board()->RemoveTag(TAG_OstraAI_Flag_InCombatScene);
    EXPECT_EQ(Board()->SelectBestCombatTarget(), Nearer);
    // Giving up an expired forced target also clears it and the tag that goes with it, so it
    // cannot come back at the next choice.
    EXPECT_EQ(Board()->GetForcedTarget(), nullptr);
    EXPECT_FALSE(Board()->HasTag(TAG_OstraAI_Flag_ForceCombat));
}

TEST_F(AIAggressionTest, ThePathCacheSearchesOnceForBothSidesAndKeepsAnAnswerForItsLifetime)
{
    // Fixes the random sequence, because the lifetime of an answer is drawn from a range.
    FMath::SRand(7);
    UAggressionTestStub* Other = Agent(20, 500.0);
    UAggressionTestStub* Unreachable = Agent(21, 500.0);
    Paths()->Unreachable.insert(Unreachable);
    const int32 Before = Paths()->PathSearches;
    EXPECT_TRUE(Board()->Aggression.PathExistToStub(Stub, Other));
    EXPECT_TRUE(Board()->Aggression.PathExistToStub(Stub, Other));
    EXPECT_TRUE(Other->CheckSavedPathToStub(Stub)) << "the other side reads the same record";
    EXPECT_TRUE(Board()->CheckCombatPathToStub(Other));
    // Four questions, asked from both sides and through three different calls, cost one search.
    EXPECT_EQ(Paths()->PathSearches, Before + 1);
    const float WithPath = Board()->Aggression.PathCache.Find(20)->ExpiryTime;
    EXPECT_GE(WithPath, 10.0f);
    EXPECT_LE(WithPath, 12.0f);
    // The record is stored on both boards, under 20 on the agent's and under 10 on the other's.
    // Equal expiry times mean that both sides will search again at the same moment.
    EXPECT_EQ(Other->GetAIBoard()->Aggression.PathCache.Find(10)->ExpiryTime, WithPath);

    EXPECT_FALSE(Board()->Aggression.PathExistToStub(Stub, Unreachable));
    // A negative answer is kept for 2 to 3 seconds against 10 to 12 for a positive one, so an
    // agent whose way opens up is noticed sooner.
    const float WithoutPath = Board()->Aggression.PathCache.Find(21)->ExpiryTime;
    EXPECT_GE(WithoutPath, 2.0f);
    EXPECT_LE(WithoutPath, 3.0f);
    // The tag overrides the stored negative answer without a new search, which the final count
    // confirms.
    Unreachable->GetAIBoard()->AddTag(TAG_OstraAI_Flag_AllowCombatWithoutPath);
    EXPECT_TRUE(Board()->Aggression.PathExistToStub(Stub, Unreachable));
    EXPECT_FALSE(Board()->Aggression.PathExistToStub(Stub, nullptr));

    // Puts the expiry before any time the world can have, so the stored answer is too old to use.
    Board()->Aggression.PathCache.Find(20)->ExpiryTime = -1.0f;
    EXPECT_TRUE(Board()->Aggression.PathExistToStub(Stub, Other));
    // The three are the first search, the one for the unreachable agent and this renewal. The
    // tagged agent and the null one added none.
    EXPECT_EQ(Paths()->PathSearches, Before + 3) << "an expired answer is searched again";
}

TEST_F(AIAggressionTest, AFightOfSixteenAttackersKeepsItsListsAndPathsWithoutAllocating)
{
    std::vector<UAggressionTestStub*> Fighters;
    // Fills the inline room exactly: ids run from 20 upwards and the agents stand 100 apart, the
    // first at 100.
    for (uint32 Index = 0; Index < uint32(FOstraAIBoardFragment_Aggression::InlineAttackers); ++Index)
    {
        Fighters.push_back(Agent(20 + Index, 100.0 * double(Index + 1)));
    }
    // The search's context name and the agents' configuration defaults are made once per process, not per fight.
    Fighters[0]->GetAIBoard()->Aggression.PathExistToStub(Fighters[0], Fighters[1]);
    // The warm-up call left a record on both boards. They are removed so that the measured rounds
    // begin with empty caches.
    Fighters[0]->GetAIBoard()->Aggression.PathCache.Empty();
    Fighters[1]->GetAIBoard()->Aggression.PathCache.Empty();
    if (const UOstraAIDef* Definition = Fighters[0]->GetAIDefinition())
    {
        Definition->GetAIConfig();
    }

    FOstraAIBoardFragment_Aggression& Lists = Board()->Aggression;
    // Counting starts here, so every allocation of the set-up has to be made above this line.
    QSAllocationCounter::FScope Scope;
    // The first round searches and stores the paths. The second finds them stored and enters the
    // attackers again after their removal, so reused room is covered as well.
    for (int32 Round = 0; Round < 2; ++Round)
    {
        for (UAggressionTestStub* Fighter : Fighters)
        {
            Lists.AddAttacker(Fighter);
            Lists.PathExistToStub(Stub, Fighter);
        }
        // Called while all the attackers are on the list, the largest load that still fits the
        // inline room.
        Aggression->AssignWaitingOrbits(Stub);
        for (UAggressionTestStub* Fighter : Fighters)
        {
            Lists.PathExistToStub(Stub, Fighter);
            Lists.RemoveAttacker(Fighter->GetStubId());
        }
    }
    EXPECT_EQ(Scope.ThisThread(), 0u);
    // Removing an attacker does not remove its path record, so the cache still has one record per
    // fighter while the attacker list is empty.
    EXPECT_EQ(Lists.PathCache.Num(), Fighters.size());
    EXPECT_FALSE(Lists.Attackers.UsesHeap());
    EXPECT_FALSE(Lists.PathCache.UsesHeap());

    // Past the inline room the lists still answer, from the heap.
    UAggressionTestStub* Seventeenth = Agent(40, 2000.0);
    // The list was emptied by the last round; it is filled to the inline limit again so that the
    // next attacker is the one that goes past it.
    for (UAggressionTestStub* Fighter : Fighters)
    {
        Lists.AddAttacker(Fighter);
    }
    Lists.AddAttacker(Seventeenth);
    EXPECT_EQ(Lists.Attackers.Num(), Fighters.size() + 1);
    EXPECT_EQ(Lists.Attackers.Find(40)->Attacker.Get(), Seventeenth);
    EXPECT_EQ(Order(Stub).back(), 40u);
}

TEST_F(AIAggressionTest, AnEvaluationPassCountsATargetsLiveAttackersOnceUntilTheyChange)
{
    UAggressionTestStub* A = Agent(20);
    UAggressionTestStub* B = Agent(22);
    UAggressionTestStub* C = Agent(24);
    FOstraAIBoardFragment_Aggression& Lists = Board()->Aggression;
    Lists.SetAttackers({A, B});
    {
        // The pass lasts as long as this object, and the inner block ends it before the checks
        // outside.
        const FOstraAIAttackerCountPass Pass;
        EXPECT_EQ(Board()->GetAliveAttackersCountInPass(), 2);
        // The flag is written directly and the list stays as it was, so nothing tells the pass
        // that its count is out of date. It still answers 2 although one attacker is left alive.
        A->GetAIBoard()->bIsDead = true;
        EXPECT_EQ(Board()->GetAliveAttackersCountInPass(), 2) << "kept for the pass";
        // A change of the list forces a new count. The list now has three entries, A is dead, and
        // so the answer is again 2, this time from B and C.
        Lists.AddAttacker(C);
        EXPECT_EQ(Board()->GetAliveAttackersCountInPass(), 2) << "counted again once an attacker entered: B and C";
        // Removing an attacker also forces a new count: A is dead and B has left, which leaves C.
        Lists.RemoveAttacker(B->GetStubId());
        EXPECT_EQ(Board()->GetAliveAttackersCountInPass(), 1);
    }
    // No pass is open, so this death shows at once, unlike the one inside the pass above.
    C->GetAIBoard()->bIsDead = true;
    EXPECT_EQ(Board()->GetAliveAttackersCountInPass(), 0) << "outside a pass every ask counts";
    {
        const FOstraAIAttackerCountPass Next;
        // A is alive again and C is dead, so a fresh count gives 1, which differs from the 0 of
        // the last question.
        A->GetAIBoard()->bIsDead = false;
        EXPECT_EQ(Board()->GetAliveAttackersCountInPass(), 1) << "a new pass does not reuse the last one's count";
    }
}

TEST_F(AIAggressionTest, TargetabilityFollowsItsRules)
{
    UAggressionTestStub* Player = MakePlayer(false);
    EXPECT_TRUE(Player->IsTargetable());
    // Any object can block; the registration is by identity, so the same object has to be passed
    // to lift it.
    UObject* Blocker = NewObject<UObject>();
    AI()->AddCombatAgainstPlayerBlocker(Blocker);
    EXPECT_FALSE(Player->IsTargetable()) << "the player while a combat-against-player blocker is registered";
    AI()->RemoveCombatAgainstPlayerBlocker(Blocker);

    UAggressionTestStub* Dead = Agent(20);
    Dead->GetAIBoard()->bIsDead = true;
    EXPECT_FALSE(Dead->IsAlive());
    EXPECT_TRUE(Dead->IsTargetable()) << "a body without an ability system";
    // The same dead agent is asked again with an ability system added, which is the one difference
    // between the two answers.
    Dead->Equip(Dead->GetAIBoard(), Abilities, nullptr);
    EXPECT_FALSE(Dead->IsTargetable());
    UAggressionTestStub* Killed = Agent(21);
    // This agent's board does not say dead, so the tag added below is the sole reason for it to
    // count as killed. The ability system is the fixture's and is shared with the agent above.
    Killed->Equip(Killed->GetAIBoard(), Abilities, nullptr);
    EXPECT_TRUE(Killed->IsAlive());
    Abilities->AddLooseGameplayTag(TAG_TestCharacterStateDead);
    EXPECT_FALSE(Killed->IsAlive()) << "a character carrying the dead state";
    EXPECT_FALSE(Killed->IsTargetable());

    for (const FGameplayTag& Tag : {TAG_OstraAI_Flag_FakeDeath.GetTag(), TAG_OstraAI_CharacterState_Untargetable.GetTag()})
    {
        UAggressionTestStub* Tagged = Agent(30);
        Tagged->GetAIBoard()->AddTag(Tag);
        EXPECT_FALSE(Tagged->IsTargetable()) << Tag.ToString();
    }
}

TEST_F(AIAggressionTest, AnEvaluationTurnsTheFriendsOfTheProvokedAgentAndOfEachSideOfAFight)
{
    UAggressionTestStub* Player = MakePlayer();
    UAggressionTestStub* Provoked = Agent(20);
    UAggressionTestStub* Fighter = Agent(30);
    GivePawn(Fighter);
    UAggressionTestStub* Opponent = Agent(31);
    // Watched is the agent whose surroundings bring the onlooker in, FriendOf the side it is
    // friends with, and TurnsOn the one enemy it ends up with, or null for none. Watched and
    // FriendOf differ for the opponent's friend: watching the fighter is enough for it to join the
    // other side.
    struct FOnlooker
    {
        const char* Name;
        UAggressionTestStub* Watched;
        UAggressionTestStub* FriendOf;
        bool bCivilian;
        bool bReacts;
        UAggressionTestStub* TurnsOn;
    };
    const FOnlooker Onlookers[] = {
        {"the provoked agent's friend turns on the player", Provoked, Provoked, false, false, Player},
        {"a civilian friend of the provoked agent stays", Provoked, Provoked, true, false, nullptr},
        {"the opponent's friend turns on the fighter", Fighter, Opponent, false, false, Fighter},
        {"the fighter's friend turns on its opponent", Fighter, Fighter, false, false, Opponent},
        {"a friend with its own reaction to hostiles is left to it", Fighter, Opponent, false, true, nullptr},
        {"a civilian takes no side", Fighter, Fighter, true, false, nullptr},
    };
    // Kept in the order of the table, because the checks below pair the two by index.
    std::vector<UAggressionTestStub*> Made;
    uint32 NextId = 40;
    for (const FOnlooker& Onlooker : Onlookers)
    {
        UAggressionTestStub* Who = Made.emplace_back(Agent(NextId++));
        Watch(Who, Onlooker.Watched);
        Attitude(Onlooker.FriendOf, Who, EOstraAIAttitude::Friendly);
        if (Onlooker.bCivilian)
        {
            Who->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsCivilian);
        }
        if (Onlooker.bReacts)
        {
            ReactToHostiles(Who);
        }
    }
    // Both causes are prepared before the one evaluation: a player who provoked an agent, and a
    // fight in progress between two others.
    AI()->SetProvokedStub(Player, Provoked, true);
    Attitude(Fighter, Opponent, EOstraAIAttitude::Hostile);
    AI()->SetStubIsCombatant(Fighter, true);
    Fighter->GetAIBoard()->SetCombatTarget(Opponent);

    Aggression->EvaluateTargets();
    for (size_t Index = 0; Index < Made.size(); ++Index)
    {
        const FOnlooker& Onlooker = Onlookers[Index];
        // Each onlooker is checked against all three possible enemies, so turning on the right one
        // and also on a wrong one would fail.
        for (UAggressionTestStub* Enemy : {Player, Fighter, Opponent})
        {
            const bool bTurns = Enemy == Onlooker.TurnsOn;
            EXPECT_EQ(Made[Index]->IsHostileTowards(Enemy), bTurns) << Onlooker.Name << " / " << Enemy->GetName();
            EXPECT_EQ(Made[Index]->GetAIBoard()->HasHostile(Enemy), bTurns) << Onlooker.Name << " / " << Enemy->GetName();
        }
    }
    EXPECT_NE(Factions->FindAggressionReset(Made[0]->GetStubId()), nullptr) << "turning on the player can be forgotten";
    EXPECT_EQ(Fighter->GetAIBoard()->GetTarget(), Opponent) << "the fighter keeps its best target";
}

// The agents of the AI's range queries, in the aggression controller's small worlds.
using AIAggressionRangeTest = TStubsInRangeTest<AIAggressionTest>;

TEST_F(AIAggressionRangeTest, AFighterWithoutTargetTakesAReachableEnemyOfItsAreaOrEndsItsFight)
{
    struct FCase
    {
        const char* Name;
        bool bEnemyInArea;
        bool bEnemyReaches;
        bool bFights;
    };
    const FCase Cases[] = {
        {"an enemy of its area that reaches it becomes its target", true, true, true},
        {"an enemy outside its area ends the fight", false, true, false},
        {"an enemy without a path ends the fight", true, false, false},
    };
    uint32 NextId = 20;
    for (const FCase& Case : Cases)
    {
        // The fighter's pawn stands at the origin; its enemy is near it, and its guard area around the fighter or far.
        UAggressionTestStub* Fighter = Place(Agent(NextId++), FVector());
        UAggressionTestStub* Enemy = Place(Agent(NextId++), FVector(500.0, 0.0, 0.0));
        UOstraAIBoard* FighterBoard = Fighter->GetAIBoard();
        // The enemy stays 500 from the fighter in all the rows; it is the centre of the guard area
        // that moves, 9000 to the side, to leave the enemy outside.
        FighterBoard->Combat.Origin = Case.bEnemyInArea ? FVector() : FVector(0.0, 9000.0, 0.0);
        FighterBoard->bCanFight = true;
        // The fighter is put into combat without a target, the state the evaluation has to resolve
        // by finding one or ending the fight.
        FighterBoard->SetInCombat(true);
        AI()->SetStubIsCombatant(Fighter, true);
        // The hostility is entered with the enemy as the first agent, and the fighter's hostile
        // list is left empty, so the evaluation has to find the enemy by itself.
        Attitude(Enemy, Fighter, EOstraAIAttitude::Hostile);
        if (!Case.bEnemyReaches)
        {
            Paths()->Unreachable.insert(Enemy);
        }

        Aggression->EvaluateTargets();
        EXPECT_EQ(FighterBoard->HasHostile(Enemy), Case.bFights) << Case.Name;
        EXPECT_EQ(FighterBoard->GetTarget(), Case.bFights ? Enemy : nullptr) << Case.Name;
        EXPECT_EQ(FighterBoard->Combat.bInCombat, Case.bFights) << Case.Name;
        EXPECT_EQ(AI()->IsStubCombatant(Fighter), Case.bFights) << Case.Name;
        // Both leave the combatants so that the next row's evaluation deals with its own pair and
        // not with this one.
        AI()->SetStubIsCombatant(Fighter, false);
        AI()->SetStubIsCombatant(Enemy, false);
        FighterBoard->SetCombatTarget(nullptr);
    }
}

TEST_F(AIAggressionTest, WhenNoAttackerReachesThePlayerExactlyOneCandidateIsForcedOntoHim)
{
    struct FCase
    {
        const char* Name;
        bool bBossReaches;
        uint32 Engaged;
        bool bBossMesmerized = false;
    };
    // The player stands near the origin, agent 23 at 200, 22 at 300 and the boss 21 at 2000. Agent
    // 23 has no path in any row. So the first row picks 21 by rank, the second 22 because the boss
    // has no path either, and the third 22 because the boss is mesmerised.
    for (const FCase& Case : {FCase{"a boss before a nearer agent", true, 21}, FCase{"the nearest that reaches him", false, 22},
                              FCase{"a mesmerised boss after the others", true, 22, true}})
    {
        UAggressionTestStub* Player = MakePlayer();
        UAggressionTestStub* Boss = Agent(21, 2000.0);
        Boss->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsBoss);
        if (Case.bBossMesmerized)
        {
            auto* BossAbilities = NewObject<UAbilitySystemComponent>(NewObject<AActor>());
            BossAbilities->AddLooseGameplayTag(TAG_TestEffectMesmerized);
            Boss->Equip(Boss->GetAIBoard(), BossAbilities, nullptr);
        }
        UAggressionTestStub* Nearer = Agent(22, 300.0);
        UAggressionTestStub* Nearest = Agent(23, 200.0);
        // The set belongs to the subsystem and keeps the agents of the previous row, so it is
        // emptied before this row's are entered.
        Paths()->Unreachable.clear();
        Paths()->Unreachable.insert(Nearest);
        if (!Case.bBossReaches)
        {
            Paths()->Unreachable.insert(Boss);
        }
        for (UAggressionTestStub* Candidate : {Nearest, Nearer, Boss})
        {
            AI()->SetStubIsCombatant(Candidate, true);
            Attitude(Player, Candidate, EOstraAIAttitude::Hostile);
            // Its cached answer towards the player is due at once.
            Candidate->GetAIBoard()->Combat.NextPathCheckTime = -2.0;
        }
        Aggression->EngagePlayerIfUnreachable();
        for (UAggressionTestStub* Candidate : {Nearest, Nearer, Boss})
        {
            const bool bEngaged = Candidate->GetStubId() == Case.Engaged;
            EXPECT_EQ(Candidate->GetAIBoard()->GetTarget() == Player, bEngaged) << Case.Name << " " << Candidate->GetStubId();
            // Being forced is checked apart from the target, since the chosen agent must hold the
            // player as its forced target and the others must hold none.
            EXPECT_EQ(Candidate->GetAIBoard()->GetForcedTarget() == Player, bEngaged) << Case.Name;
        }
        // One attacker on the player's own list confirms from his side that the other two were not
        // engaged.
        EXPECT_EQ(Player->GetAIBoard()->GetAttackers().size(), 1u) << Case.Name;
        for (UAggressionTestStub* Candidate : {Nearest, Nearer, Boss})
        {
            AI()->SetStubIsCombatant(Candidate, false);
        }
    }
}

TEST_F(AIAggressionTest, TheTimersDistributeTheCombatantsTicketsAndRestoringAllEmptiesAHoldersList)
{
    UAggressionTestStub* Player = MakePlayer(false);
    // One standard and one helper ticket, for two attackers: each can get one, but not of the same
    // kind. The player's board also has a standard ticket, to show that the timers leave it alone.
    Board()->TicketBoard = {{TAG_OstraAI_Ticket_Standard, {1, {}}}, {TAG_OstraAI_Ticket_Helper, {1, {}}}};
    Player->GetAIBoard()->TicketBoard = {{TAG_OstraAI_Ticket_Standard, {1, {}}}};
    UAggressionTestStub* First = Agent(20, 100.0);
    UAggressionTestStub* Second = Agent(21, 200.0);
    // Going through the controller and not the list also makes the attacked agent a combatant,
    // which the distribution needs.
    Aggression->AddAttacker(First, Stub);
    Aggression->AddAttacker(Second, Stub);
    Aggression->AddAttacker(First, Player);
    EXPECT_TRUE(AI()->IsStubCombatant(Stub));
    // Runs the timers the controllers set up, so the tickets are given out without a direct call
    // to distribute them.
    World()->GetTimerManager().Tick(0.3f);
    EXPECT_TRUE(UOstraAITicketsController::HoldsTicketFrom(First, TAG_OstraAI_Ticket_Standard, Stub));
    EXPECT_TRUE(UOstraAITicketsController::HoldsTicketFrom(Second, TAG_OstraAI_Ticket_Helper, Stub));
    EXPECT_FALSE(UOstraAITicketsController::HoldsTicketFrom(First, TAG_OstraAI_Ticket_Standard, Player)) << "the player's board is never distributed";

    // A holder of tickets of two owners gives both back; an entry whose owner is gone is dropped, so the loop ends.
    ASSERT_TRUE(Tickets->BP_RequestTicket(TAG_OstraAI_Ticket_Standard, Second, Player));
    // The second agent now holds a helper ticket of the fixture's agent, a standard one of the
    // player and this entry without an owner.
    Second->GetAIBoard()->HeldTickets.push_back({nullptr, TAG_OstraAI_Ticket_Standard, 0.0});
    int32 Lost = 0;
    Tickets->OnTicketLost.AddLambda([&Lost](UOstraAIStub*) { ++Lost; });
    Tickets->RestoreAllTickets(Second);
    EXPECT_TRUE(Second->GetAIBoard()->HeldTickets.empty());
    EXPECT_FALSE(Second->GetAIBoard()->TicketUser.bHasTicket);
    // One notice for each of the two owners that got a ticket back; the entry without an owner is
    // dropped silently.
    EXPECT_EQ(Lost, 2);
}

using UCombatLibrary = UOstraAICombatBlueprintFunctionLibrary;

TEST_F(AIAggressionTest, StartingCombatIsRefusedForAFightingADeadOrAnAlreadyFightingBoardAndNeedsATarget)
{
    // Each of the first three rows sets one reason for refusal. The fourth has none but also no
    // hostile, so it fails later, when a target has to be chosen.
    struct FCase
    {
        const char* Name;
        bool bCanFight;
        bool bDead;
        bool bInCombat;
        bool bHostile;
        bool bStarts;
    };
    const FCase Cases[] = {
        {"a board that may fight and is alive", true, false, false, true, false},
        {"a board already in combat", false, false, true, true, false},
        {"a dead board", false, true, false, true, false},
        {"no target to choose", false, false, false, false, false},
        {"a board ready to start", false, false, false, true, true},
    };
    for (const FCase& Case : Cases)
    {
        UAggressionTestStub* Enemy = Agent(20, 100.0);
        UAggressionTestStub* Old = Agent(21, 100.0);
        Board()->bCanFight = Case.bCanFight;
        Board()->bIsDead = Case.bDead;
        Board()->Combat.bInCombat = Case.bInCombat;
        Board()->Hostiles.clear();
        // A target that is not among the hostiles, so the three outcomes can be told apart: it
        // stays after a refusal, is replaced by the enemy at a start, and is cleared when there is
        // no candidate.
        Board()->Target = Old;
        // Put on for every row, because a start removes it and the other outcomes have to leave
        // it.
        Board()->AddTag(TAG_OstraAI_Flag_ForceCombat);
        if (Case.bHostile)
        {
            Board()->Hostiles.emplace_back(Enemy);
        }
        // An earlier row may have left the agent a combatant, which would hide whether this one
        // made it one.
        AI()->SetStubIsCombatant(Stub, false);
        Sent.clear();
        const bool bRefused = Case.bCanFight || Case.bDead || Case.bInCombat;

        EXPECT_EQ(UCombatLibrary::StartCombatBehaviors(Stub), Case.bStarts) << Case.Name;
        EXPECT_EQ(Board()->GetTarget(), Case.bStarts ? Enemy : bRefused ? Old : nullptr) << Case.Name << ": a refusal changes nothing, no target clears it";
        EXPECT_EQ(Board()->Combat.bInCombat, Case.bStarts || Case.bInCombat) << Case.Name;
        EXPECT_EQ(Board()->HasTag(TAG_OstraAI_Flag_ForceCombat), !Case.bStarts) << Case.Name;
        EXPECT_EQ(AI()->IsStubCombatant(Stub), Case.bStarts) << Case.Name;
        EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "OstraAI.Event.Combat.Started"), Case.bStarts ? 1 : 0) << Case.Name;
    }
    // The last row is the one that starts, and it began with the flag off, so the start itself has
    // set it.
    EXPECT_TRUE(Board()->bCanFight);
}

TEST_F(AIAggressionTest, StoppingCombatUndoesTheStartRestoresTheRememberedAttitudeAndSendsPoliceAway)
{
    UAggressionTestStub* Instigator = Agent(20, 100.0);
    // Remembers the attitude held before, here Neutral, and then turns the agent hostile. In the
    // other order there would be nothing to go back to.
    UCombatLibrary::SetCombatInstigator(Stub, Instigator);
    EXPECT_EQ(Board()->Combat.PreCombatAttitude, EOstraAIAttitude::Neutral);
    EXPECT_TRUE(Stub->IsHostileTowards(Instigator));
    EXPECT_EQ(Factions->FindAggressionReset(Stub->GetStubId()), nullptr) << "a fight between two agents is kept";

    Sent.clear();
    // The agent is hostile but has not started to fight, so the stop must also leave the
    // remembered instigator, which the real stop below needs.
    UCombatLibrary::StopCombatBehaviors(Stub, true, true, true);
    EXPECT_TRUE(Sent.empty()) << "a board not in combat changes nothing at all";
    EXPECT_EQ(Board()->Combat.PreCombatInstigator.Get(), Instigator);

    ASSERT_TRUE(UCombatLibrary::StartCombatBehaviors(Stub));
    // Two tags with different fates: the first must be gone after the stop, the second makes the
    // stop choose the idle task that walks the agent away.
    Board()->AddTag(TAG_OstraAI_CharacterState_PassiveCombat);
    Board()->AddTag(TAG_OstraAI_Def_IsPolice);
    Sent.clear();
    UCombatLibrary::StopCombatBehaviors(Stub, true, true, true);
    EXPECT_FALSE(Board()->Combat.bInCombat);
    EXPECT_FALSE(Board()->bCanFight);
    EXPECT_FALSE(Board()->HasTag(TAG_OstraAI_CharacterState_PassiveCombat));
    EXPECT_EQ(Board()->GetTarget(), nullptr);
    EXPECT_EQ(Stub->GetAttitudeTowards(Instigator), EOstraAIAttitude::Neutral) << "the attitude before the fight comes back";
    // The instigator is forgotten once the attitude is restored, so a second stop cannot restore
    // it again over a newer one.
    EXPECT_EQ(Board()->Combat.PreCombatInstigator.Get(), nullptr);
    EXPECT_FALSE(AI()->IsStubCombatant(Stub));
    EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "OstraAI.Event.Combat.Stopped"), 1);
    EXPECT_EQ(Board()->CustomIdleBehaviorLogicTask, TAG_OstraAI_LogicTask_Idle_WalkAwayAndDespawn.GetTag());

    // The player's offence is forgettable; forgetting the instigator remembers Neutral.
    UAggressionTestStub* Player = MakePlayer(false);
    // The same call as above, but with the player as instigator: this time an aggression reset is
    // recorded, so the hostility can end.
    UCombatLibrary::SetCombatInstigator(Stub, Player);
    EXPECT_NE(Factions->FindAggressionReset(Stub->GetStubId()), nullptr);
    UCombatLibrary::SetCombatInstigator(Stub, nullptr);
    EXPECT_EQ(Board()->Combat.PreCombatInstigator.Get(), nullptr);
    EXPECT_EQ(Board()->Combat.PreCombatAttitude, EOstraAIAttitude::Neutral);
}

TEST_F(AIAggressionTest, ASavedReactionRunsOnceMoreWithItsOwnEntryAndInstigatorOnly)
{
    auto* Processor = NewObject<URecordingTestProcessor>(World());
    FOstraAIHandledSituations Entry;
    FOstraAIHandledSituations Other;
    FOstraAIRegisteredReaction Registered;
    Registered.Stub = Stub;
    // Two entries are registered and the saved reaction names the second, so a restart that
    // offered all the entries would be seen.
    Registered.HandledSituations = {&Other, &Entry};
    Processor->RegisteredReactions[Stub] = Registered;
    FOstraAIRunningReactionContext Saved;
    Saved.Processor = Processor;
    Saved.HandledSituations = &Entry;
    Saved.Execution = Main;
    Saved.Instigator = Agent(20);
    // This and the signal below are set so that the checks can show they are not carried over into
    // the new attempt.
    Saved.bResumed = true;
    Saved.SignalSituation = TAG_OstraAI_Event_AttackHit;

    FOstraAIService_LogicTree Service;
    Service.SavedReaction = FInstancedStruct::Make(Saved);
    Service.RestoreReactionAfterBehaviorChange();
    // The first call uses up the saved reaction, so this one finds nothing and the attempt count
    // stays at 1.
    Service.RestoreReactionAfterBehaviorChange();
    ASSERT_EQ(Processor->Attempts.size(), 1u) << "the saved copy goes with its restart";
    const auto& Attempt = Processor->Attempts[0];
    EXPECT_EQ(Attempt.Stub, Stub);
    EXPECT_EQ(Attempt.Situations, std::vector<const FOstraAIHandledSituations*>{&Entry});
    EXPECT_EQ(Attempt.Params.Instigator.Get(), Saved.Instigator.Get());
    EXPECT_FALSE(Attempt.Params.bResumed) << "the parameters are fresh";
    EXPECT_FALSE(Attempt.Params.SignalSituation.IsValid());
    EXPECT_FALSE(Service.SavedReaction.IsValid());

    Saved.Execution.reset();
    // Called with the context itself and not through the service, whose saved copy is already
    // gone, so the released execution is what stops this restart.
    RestartSavedReaction(Saved);
    EXPECT_EQ(Processor->Attempts.size(), 1u) << "nothing without the owner of the execution";
}

TEST_F(AIAggressionTest, TheBoardLibraryReadsTheModesAndMarksTheRunningReaction)
{
    using UBoardLibrary = UOstraAIBoardBlueprintFunctionLibrary;
    // With both flags on, the agent is still a follower by role but is not in follower mode, which
    // is why the two questions below get different answers.
    Board()->Follower.bFollowerModeEnabled = true;
    Board()->Follower.bReturnToAP = true;
    EXPECT_FALSE(UBoardLibrary::GetIsInFollowerMode(Stub)) << "a follower on its way back to its action point";
    EXPECT_TRUE(UBoardLibrary::IsLeaderOrFollower(Stub));
    EXPECT_FALSE(UBoardLibrary::GetIsInLeaderMode(Stub));
    EXPECT_FALSE(UBoardLibrary::IsLeaderOrFollower(nullptr));

    EXPECT_FALSE(UBoardLibrary::GetIsInReaction(Stub));
    // Without a running reaction there is nothing to mark, and the marks are not kept for a later
    // one.
    UBoardLibrary::SetReactionToShouldAbortCommunityBehavior(Stub);
    UBoardLibrary::RequestRestoreCurrentReactionAfterBehaviorChange(Stub);
    // A new context has its marks off, so the same two calls can now be seen to take effect.
    Board()->CurrentReaction = FInstancedStruct::Make(FOstraAIRunningReactionContext());
    EXPECT_TRUE(UBoardLibrary::GetIsInReaction(Stub));
    EXPECT_FALSE(UBoardLibrary::GetIsInReactionAndShouldAbortCommunityBehavior(Stub)) << "the marks before the reaction changed nothing";
    UBoardLibrary::SetReactionToShouldAbortCommunityBehavior(Stub);
    UBoardLibrary::RequestRestoreCurrentReactionAfterBehaviorChange(Stub);
    EXPECT_TRUE(UBoardLibrary::GetIsInReactionAndShouldAbortCommunityBehavior(Stub));
    EXPECT_TRUE(Board()->GetRunningReaction()->bRestoreAfterBehaviorChange);

    // Interrupting the community behaviours also asks the agent to leave its action point quickly.
    UAggressionTestStub* Leaving = Agent(30);
    UBoardLibrary::SetReactionToShouldAbortCommunityBehavior(Leaving);
    EXPECT_EQ(Leaving->QuickExits, 0) << "without a running reaction";
    Leaving->GetAIBoard()->CurrentReaction = FInstancedStruct::Make(FOstraAIRunningReactionContext());
    UBoardLibrary::SetReactionToShouldAbortCommunityBehavior(Leaving);
    EXPECT_EQ(Leaving->QuickExits, 1);

    UBoardLibrary::SetIgnoreGuardAreas(Stub, true);
    // At a million units away the other agent is outside any ordinary area, so the answer depends
    // on the flag alone.
    EXPECT_TRUE(Board()->IsStubInsideMyCombatGuardArea(Agent(20, 1.0e6))) << "an agent that ignores guard areas counts everyone inside";
    UBoardLibrary::SetIgnoreGuardAreas(Stub, false);
    EXPECT_FALSE(Board()->IsStubInsideMyCombatGuardArea(Agent(21, 1.0e6)));
    // Guard areas count again here; the agent is bound to a formation but has none, so no area
    // applies and everyone is inside.
    Board()->Combat.bBoundToFormation = true;
    EXPECT_TRUE(Board()->IsStubInsideMyCombatGuardArea(Agent(22, 1.0e6))) << "bound to a formation it does not have";
}

TEST_F(AIAggressionTest, InAFormationOnlyTheAgentsOwnDistanceFromTheGroupDecidesTheCombatArea)
{
    auto* Group = NewObject<UTestFormationGroup>(World());
    Group->Position = FVector(1000.0, 0.0, 0.0);
    Board()->Formation = Group;
    UAggressionTestStub* FarAway = Agent(20, 1.0e6);
    FVector Centre;
    double Radius = 0.0;
    ASSERT_TRUE(Board()->GetFormationCombatArea(Centre, Radius));
    EXPECT_EQ(Centre, Group->Position);
    // The call still succeeds and gives the centre; the negative radius is how it says that there
    // is no limit.
    EXPECT_EQ(Radius, -1.0) << "a group of no kind sets no area";
    EXPECT_TRUE(Board()->IsStubInsideMyCombatGuardArea(FarAway)) << "no area: everyone is inside";

    Group->AreaSize = 500.0f;
    // 400 and 300 away from the group's centre make a distance of exactly 500, the radius, so the
    // edge itself counts as inside.
    Stub->Location = FVector(1400.0, 300.0, 0.0);
    EXPECT_TRUE(Board()->IsStubInsideMyCombatGuardArea(FarAway)) << "the other's place is not asked";
    // One unit more gives about 500.6 and puts the agent outside. The other agent stands right at
    // the group's centre, and the answer is still no.
    Stub->Location = FVector(1400.0, 301.0, 0.0);
    EXPECT_FALSE(Board()->IsStubInsideMyCombatGuardArea(Agent(21, 1000.0)));
    // Without a formation the call reports failure, so the caller cannot take the values left in
    // the two variables for an area.
    Board()->Formation = nullptr;
    EXPECT_FALSE(Board()->GetFormationCombatArea(Centre, Radius));
}
} // namespace
