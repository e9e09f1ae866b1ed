// Attack tickets handed out by a target's board and the orbits its waiting attackers are placed on.
#include "LogicTreeDecoratorFixture.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Object/ClassRegistration.h"

#include <cmath>

// Attackers that circle their target keep the angle they have.
class UMovingAroundTestAIConfig : public UOstraAIConfig
{
    // The definitions in these tests name their configuration by class and hold no instance of it,
    // so the flag has to be set by the constructor to be seen.
    QS_CLASS(UMovingAroundTestAIConfig, UOstraAIConfig)
public:
    UMovingAroundTestAIConfig() { bMoveAround = true; }
};
QS_IMPLEMENT_CLASS(UMovingAroundTestAIConfig, "OstraAITests")

namespace
{
// The target (the fixture's agent 10) hands out one standard and one helper ticket; its attackers stand 100 cm apart
// in a row, each with the default configuration.
class AITicketTest : public LogicTreeDecoratorTest
{
public:
    // The base fixture runs first because the steps after it use its Definition, Board() and AI().
    // Both controllers are fetched once here and shared by the tests.
    void SetUp() override
    {
        LogicTreeDecoratorTest::SetUp();
        Definition->Config = UOstraAIConfig::StaticClass();
        // Each entry is a type, its maximum and its holders. Tests address the entries by place, 0
        // for standard and 1 for helper, and a request by the parent type takes the first entry
        // that fits, so the order of the two matters.
        Board()->TicketBoard = {{TAG_OstraAI_Ticket_Standard, {1, {}}}, {TAG_OstraAI_Ticket_Helper, {1, {}}}};
        Tickets = AI()->GetTicketsController();
        Aggression = AI()->GetAggressionController();
        // Other events are dropped, so the size of ReceivedEvents counts received tickets and
        // nothing else a test sets off.
        Received = AI()->OnEventReported.AddLambda([this](const FOstraAIEvent& Event) {
            if (Event.EventTag == TAG_OstraAI_Event_TicketReceived)
                ReceivedEvents.push_back(Event);
        });
    }
    // The handler captures this fixture, so it is taken off the AI's event while AI() can still be
    // reached, before the base fixture is torn down.
    void TearDown() override
    {
        AI()->OnEventReported.Remove(Received);
        LogicTreeDecoratorTest::TearDown();
    }
    // Places the attacker Distance units along +X from the target, so that distance alone ranks
    // attackers made here. A LatestAttackStart of 0.0 means that no attack is recorded at all, not
    // an attack at time 0.
    UDecoratedStub* Attacker(uint32 Id, double Distance, double LatestAttackStart = 0.0)
    {
        UDecoratedStub* Made = MakeDecoratedStub(Id);
        Made->UseDefinition(Definition);
        Made->Location = Stub->GetStubLocation() + FVector(Distance, 0.0, 0.0);
        if (LatestAttackStart != 0.0)
        {
            FOstraAI_Attack_Payload Attack;
            Attack.StartTime = LatestAttackStart;
            Made->GetAIBoard()->Combat.RecentAttacks.push_back(Attack);
        }
        return Made;
    }
    // Gone holders are not filtered out but come back as null pointers. An empty result therefore
    // proves that no place of the entry is taken, not even by a holder that no longer exists.
    std::vector<UOstraAIStub*> Holders(size_t Entry = 0) const
    {
        std::vector<UOstraAIStub*> Result;
        for (const auto& Holder : Board()->TicketBoard[Entry].second.Holders)
            Result.push_back(Holder.Get());
        return Result;
    }
    // Puts a tagged action straight on the agent's board without running it, since the tests need
    // only the tag among the active actions.
    void Stun(UOstraAIStub* Who)
    {
        auto* Action = NewObject<UOstraAIActionExecutionContext>(Who);
        Action->ActionDesc.Tags.AddTag(TAG_OstraAI_Action_Reaction_Stunned);
        Who->GetAIBoard()->ActiveActions.push_back(Action);
    }
    UOstraAITicketsController* Tickets = nullptr;
    UOstraAIAggressionController* Aggression = nullptr;
    FDelegateHandle Received;
    std::vector<FOstraAIEvent> ReceivedEvents;
};

// The request names the parent type while the checks ask for the concrete one: the board's first
// entry is the standard ticket, so that is what the holder has and what the payload names.
TEST_F(AITicketTest, GivingATicketRecordsBothSidesAndTellsTheUser)
{
    UDecoratedStub* First = Attacker(20, 100.0);
    std::vector<std::pair<UOstraAIStub*, UOstraAIStub*>> Given;
    // The pair keeps the order (user, owner), so a call with the two swapped fails the comparison
    // below.
    Tickets->OnTicketGiven.AddLambda([&Given](UOstraAIStub* User, UOstraAIStub* Owner) { Given.emplace_back(User, Owner); });

    ASSERT_TRUE(Tickets->GiveTicket(TAG_OstraAI_Ticket, First, Stub)) << "a parent type takes the first entry below it";
    EXPECT_EQ(Holders(), std::vector<UOstraAIStub*>{First});
    EXPECT_TRUE(First->GetAIBoard()->TicketUser.bHasTicket);
    EXPECT_TRUE(UOstraAITicketsController::HoldsTicketFrom(First, TAG_OstraAI_Ticket_Standard, Stub));
    EXPECT_FALSE(UOstraAITicketsController::HoldsTicketFrom(First, TAG_OstraAI_Ticket_Helper, Stub));
    EXPECT_EQ(Given, (std::vector<std::pair<UOstraAIStub*, UOstraAIStub*>>{{First, Stub}}));
    ASSERT_EQ(ReceivedEvents.size(), 1u);
    EXPECT_EQ(ReceivedEvents[0].Recipient.Get(), First);
    const auto* Payload = ReceivedEvents[0].Payload.GetPtr<FOstraAI_TicketChanged_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(Payload->Holder.Get(), First);
    EXPECT_EQ(Payload->Provider.Get(), Stub);
    EXPECT_EQ(Payload->TicketTypeTag, TAG_OstraAI_Ticket_Standard.GetTag());

    // The entry's maximum is 1 and First fills it. The helper ticket is still free but does not
    // serve a request for the standard type.
    EXPECT_FALSE(Tickets->GiveTicket(TAG_OstraAI_Ticket_Standard, Attacker(21, 200.0), Stub)) << "the standard ticket is taken";
    EXPECT_FALSE(Tickets->GiveTicket(TAG_OstraAI_Ticket_Standard, nullptr, Stub));
    EXPECT_FALSE(Tickets->GiveTicket(TAG_OstraAI_Ticket_Standard, First, nullptr));
}

// The maximum is lowered by writing a new board, since handing tickets out would stop at the
// maximum and could not reach this state.
TEST_F(AITicketTest, ABoardWhoseMaximumFellBelowItsHoldersIsFullAndCountsNoFreeTicket)
{
    UDecoratedStub* First = Attacker(20, 100.0);
    UDecoratedStub* Second = Attacker(21, 200.0);
    // Standard has a maximum of 1 and 2 holders, which must count as 0 and not as 1 - 2; helper
    // has a maximum of 2 and no holder, so 2 are free. The sum is 0 + 2 = 2.
    Board()->TicketBoard = {{TAG_OstraAI_Ticket_Standard, {1, {First, Second}}}, {TAG_OstraAI_Ticket_Helper, {2, {}}}};
    EXPECT_EQ(UOstraAITicketsController::CountFreeTickets(*Board()), 2) << "the over-full entry counts 0, not a wrapped byte";
    EXPECT_FALSE(Tickets->GiveTicket(TAG_OstraAI_Ticket_Standard, Attacker(22, 300.0), Stub));
    // With the helper entry gone only the over-full entry is left, so the count is 0.
    Board()->TicketBoard.pop_back();
    EXPECT_EQ(UOstraAITicketsController::CountFreeTickets(*Board()), 0);
}

TEST_F(AITicketTest, GivingBackCleansTheRequestersListEvenWhenItWasNoHolderAndTakingAllBackDropsGoneHolders)
{
    UDecoratedStub* First = Attacker(20, 100.0);
    // The two sides are made to disagree by hand: the attacker believes it holds a ticket, while
    // the board's entry lists no holder. Giving back has to mend the attacker's side even so.
    First->GetAIBoard()->HeldTickets.push_back({Stub, TAG_OstraAI_Ticket_Standard, 0.0});
    First->GetAIBoard()->TicketUser.bHasTicket = true;
    int32 Lost = 0;
    Tickets->OnTicketLost.AddLambda([&Lost](UOstraAIStub*) { ++Lost; });
    EXPECT_TRUE(Tickets->BP_RestoreTicket(TAG_OstraAI_Ticket_Standard, First, Stub));
    EXPECT_TRUE(First->GetAIBoard()->HeldTickets.empty());
    EXPECT_FALSE(First->GetAIBoard()->TicketUser.bHasTicket);
    EXPECT_EQ(Lost, 0) << "it held none of the board's places";
    // Giving a ticket accepts the parent type, but giving one back needs the exact type of an
    // entry; otherwise it answers false.
    EXPECT_FALSE(Tickets->BP_RestoreTicket(TAG_OstraAI_Ticket, First, Stub)) << "the board knows no such type";

    ASSERT_TRUE(Tickets->GiveTicket(TAG_OstraAI_Ticket_Standard, First, Stub));
    // Entry 0 now has a live holder and entry 1 a null one. Taking everything back reports one
    // loss, for First, as there is no agent to report for the other.
    Board()->TicketBoard[1].second.Holders.emplace_back(nullptr);
    Tickets->RestoreAllTicketsOfBoard(Stub);
    EXPECT_TRUE(Holders(0).empty());
    EXPECT_TRUE(Holders(1).empty()) << "a holder that is gone cannot give its ticket back and is dropped";
    EXPECT_EQ(Lost, 1);
    EXPECT_FALSE(First->GetAIBoard()->TicketUser.bHasTicket);
}

// Each case starts from a fresh board, brings the attackers to the described state, runs one
// distribution and compares both entries. The attacker that started its latest attack earliest is
// offered a ticket first, and the standard entry is filled before the helper entry.
TEST_F(AITicketTest, TheDistributionTakesTicketsBackAndHandsThemOutInTheOrderOfTheLatestAttacks)
{
    struct FCase
    {
        const char* Name;
        int32 NumAttackers;
        // Seconds since the ticket was given; the limit lies at 8, so 7.5 and 8.5 are the two
        // sides of it.
        double HeldFor;
        bool bStunHolder;
        bool bTicketsDisabled;
        bool bTargetFightsPlayer;
        bool bFirstHoldsStandard;
        // The attackers by index (0 the first one, who holds the standard ticket at the start); -1 for none.
        int32 StandardHolder;
        int32 HelperHolder;
    };
    // Attacker 0 last attacked at 5.0 and attacker 1 at 2.0, so 1 comes first in the offers. At
    // 7.5 s attacker 0 keeps standard and 1 gets helper; at 8.5 s the ticket is returned, 1 takes
    // standard and 0 helper. When 0 is stunned, 1 takes standard and nobody is left for helper.
    // When the target fights the player, 1 takes the helper ticket and 0 gets none.
    const std::vector<FCase> Cases = {
        {"a single attacker keeps its ticket however old", 1, 100.0, false, false, false, true, 0, -1},
        {"of two, a ticket younger than 8 s stays", 2, 7.5, false, false, false, true, 0, 1},
        {"of two, an older one goes and both are handed out again by attack start", 2, 8.5, false, false, false, true, 1, 0},
        {"a stunned holder loses it and gets none back", 2, 0.0, true, false, false, true, 1, -1},
        {"a target with its tickets disabled takes them all back", 2, 0.0, false, true, false, true, -1, -1},
        {"a target that fights the player offers helper tickets only", 2, 0.0, false, false, true, false, -1, 1},
    };
    // The ids run on across the cases, from 20 to 31, so that attackers of one case are not mixed
    // up with those of an earlier one.
    int32 NextId = 20;
    for (const FCase& Case : Cases)
    {
        Board()->TicketBoard = {{TAG_OstraAI_Ticket_Standard, {1, {}}}, {TAG_OstraAI_Ticket_Helper, {1, {}}}};
        Board()->TicketUser.bTicketsDisabled = Case.bTicketsDisabled;
        // The stub with id 1 stands for the player, here as in the next test.
        Board()->Target = Case.bTargetFightsPlayer ? MakeDecoratedStub(1) : nullptr;
        // The later the latest attack, the later the offer: the second attacker attacked first.
        std::vector<UOstraAIStub*> Attackers = {Attacker(NextId++, 100.0, 5.0), Attacker(NextId++, 200.0, 2.0)};
        // Both attackers are made in every case; the list is cut afterwards, so that the
        // single-attacker case differs only in who is on the target's list.
        Attackers.resize(size_t(Case.NumAttackers));
        Board()->Aggression.SetAttackers(Attackers);
        if (Case.bFirstHoldsStandard)
        {
            ASSERT_TRUE(Tickets->GiveTicket(TAG_OstraAI_Ticket_Standard, Attackers[0], Stub)) << Case.Name;
            // Moving the time of giving back ages the ticket by HeldFor without ticking the world,
            // which could change other state as well.
            Board()->TicketBoard[0].second.Holders[0].TimeGiven = World()->GetTimeSeconds() - Case.HeldFor;
        }
        if (Case.bStunHolder)
            Stun(Attackers[0]);

        Tickets->UpdateTicketsForTarget(Stub);
        // Turns an index into the list of holders it stands for: -1 gives the empty list, 0 or 1 a
        // list of that one attacker.
        const auto Expect = [&Attackers](int32 Index) { return Index < 0 ? std::vector<UOstraAIStub*>{} : std::vector<UOstraAIStub*>{Attackers[size_t(Index)]}; };
        EXPECT_EQ(Holders(0), Expect(Case.StandardHolder)) << Case.Name;
        EXPECT_EQ(Holders(1), Expect(Case.HelperHolder)) << Case.Name;
    }
}

// The board has a free standard ticket and an attacker that could take it, which is enough for a
// ticket to be handed out on another agent's board. What differs is that the owner has id 1.
TEST_F(AITicketTest, ThePlayersBoardIsNotDistributed)
{
    UDecoratedStub* Player = MakeDecoratedStub(1);
    Player->GetAIBoard()->TicketBoard = {{TAG_OstraAI_Ticket_Standard, {1, {}}}};
    UDecoratedStub* First = Attacker(20, 100.0);
    Player->GetAIBoard()->Aggression.SetAttackers({First});
    Tickets->UpdateTicketsForTarget(Player);
    EXPECT_FALSE(First->GetAIBoard()->TicketUser.bHasTicket);
}

// One attacker list is placed again and again while one thing changes at a time: the holder
// leaves, an attacker is marked, the offset moves and an attacker is blocked. The orbits number
// one less than the attackers, start at 400 and lie 125 apart. The angles start at 60, shrink by
// 60 divided by the number of orbits and change sign from slot to slot: 60, -40, 20 for three, 60,
// -30 for two.
TEST_F(AITicketTest, WaitingAttackersTakeTheOrbitsAndAnglesOfTheirRankAndTheFurthestOrbitGoesToTheMarkedOnesLast)
{
    UDecoratedStub* Holder = Attacker(20, 50.0);
    UDecoratedStub* Near = Attacker(21, 100.0);
    UDecoratedStub* Middle = Attacker(22, 200.0);
    UDecoratedStub* Far = Attacker(23, 300.0);
    // The order of the list differs from the order of distance on purpose, so that ranking by list
    // order would fail the first check.
    Board()->Aggression.SetAttackers({Far, Middle, Holder, Near});
    ASSERT_TRUE(Tickets->GiveTicket(TAG_OstraAI_Ticket_Standard, Holder, Stub));
    // (orbit, angle) to the nearest whole unit.
    using FOrbits = std::vector<std::pair<long, long>>;
    // Rounding keeps small floating-point errors of the divided angles out of the comparison.
    const auto Orbits = [](std::vector<UOstraAIStub*> Stubs) {
        FOrbits Result;
        for (UOstraAIStub* Each : Stubs)
            Result.emplace_back(std::lround(Each->GetAIBoard()->Positioning.AssignedOrbit), std::lround(Each->GetAIBoard()->Positioning.AssignedAngle));
        return Result;
    };
    // Four attackers give three orbits to the three waiting ones, nearest first.
    Aggression->AssignWaitingOrbits(Stub);
    EXPECT_EQ(Orbits({Near, Middle, Far}), (FOrbits{{400, 60}, {525, -40}, {650, 20}}));

    // The ranks 0, 1 and 2 now share two orbits, which gives the slots 0, 1 and 0.
    Board()->Aggression.RemoveAttacker(Holder->GetStubId());
    Aggression->AssignWaitingOrbits(Stub);
    // Three waiting of three: two orbits, the third attacker back on the first.
    EXPECT_EQ(Orbits({Near, Middle, Far}), (FOrbits{{400, 60}, {525, -30}, {400, 60}}));
    EXPECT_EQ(Board()->Aggression.Attackers.Find(Near->GetStubId())->Priority, 1.0f);

    // The mark is a gameplay tag on the agent's ability system, so Near is given such a component
    // before the tag can be added.
    Near->Equip(Near->GetAIBoard(), NewObject<UAbilitySystemComponent>(NewObject<AActor>()), nullptr);
    Near->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_OstraAI_BehaviorModifier_OccupyFurthestOrbit);
    Aggression->AssignWaitingOrbits(Stub);
    // Near is still the closest, yet its priority of 0 ranks it behind the two with priority 1. It
    // comes third and wraps round to the first slot.
    EXPECT_EQ(Orbits({Middle, Far, Near}), (FOrbits{{400, 60}, {525, -30}, {400, 60}}));
    EXPECT_EQ(Board()->Aggression.Attackers.Find(Near->GetStubId())->Priority, 0.0f);
    EXPECT_EQ(std::vector<uint32>(Board()->Aggression.AttackerOrder.begin(), Board()->Aggression.AttackerOrder.end()), (std::vector<uint32>{23, 22, 21})) << "the start order stays";

    // With an offset of 1 and Middle blocked, Far has rank 0 and takes slot 1, and Near has rank 1
    // and takes slot (1 + 1) % 2 = 0. Had Middle used up a rank, the two would have changed
    // places. Three attackers are still listed, so there are still two orbits.
    Aggression->AttackerSlotCounter = 1;
    Middle->GetAIBoard()->TicketUser.bTicketsDisabled = true;
    Aggression->AssignWaitingOrbits(Stub);
    EXPECT_EQ(Orbits({Far, Near}), (FOrbits{{525, -30}, {400, 60}})) << "the offset rotates, a blocked one is passed over";
}

// A single attacker leaves no orbit to hand out, and its assigned orbit keeps the 0 it started
// with. Two attackers leave one orbit, so both circling ones get 400.
TEST_F(AITicketTest, OrbitsNeedTwoAttackersAndCirclingAttackersKeepTheirAngle)
{
    UDecoratedStub* Alone = Attacker(20, 100.0);
    Board()->Aggression.SetAttackers({Alone});
    Aggression->AssignWaitingOrbits(Stub);
    EXPECT_EQ(Alone->GetAIBoard()->Positioning.AssignedOrbit, 0.0f);

    auto* Circling = NewObject<UOstraAIDef>(World());
    Circling->AIBoardClass = UOstraAIBoard::StaticClass();
    Circling->Config = UMovingAroundTestAIConfig::StaticClass();
    UDecoratedStub* Other = Attacker(21, 200.0);
    Alone->UseDefinition(Circling);
    Other->UseDefinition(Circling);
    // Only Other gets an angle; Alone stays at 0, which counts as having none yet.
    Other->GetAIBoard()->Positioning.AssignedAngle = 15.0f;
    Board()->Aggression.SetAttackers({Alone, Other});
    Aggression->AssignWaitingOrbits(Stub);
    EXPECT_EQ(Alone->GetAIBoard()->Positioning.AssignedAngle, 60.0f) << "an angle of 0 takes the maximum";
    EXPECT_EQ(Other->GetAIBoard()->Positioning.AssignedAngle, 15.0f);
    EXPECT_EQ(Other->GetAIBoard()->Positioning.AssignedOrbit, 400.0f) << "the orbit is set all the same";
}

// Nothing here calls AssignWaitingOrbits: giving the ticket has to lead to it. With two attackers
// there is one orbit, and the one that got no ticket takes it.
TEST_F(AITicketTest, AGivenTicketPlacesTheOwnersWaitingAttackersAgain)
{
    UDecoratedStub* First = Attacker(20, 100.0);
    UDecoratedStub* Second = Attacker(21, 200.0);
    Board()->Aggression.SetAttackers({First, Second});
    ASSERT_TRUE(Tickets->GiveTicket(TAG_OstraAI_Ticket_Standard, First, Stub));
    EXPECT_EQ(Second->GetAIBoard()->Positioning.AssignedOrbit, 400.0f);
    EXPECT_EQ(First->GetAIBoard()->Positioning.AssignedOrbit, 0.0f) << "the holder waits on no orbit";
}
TEST_F(AITicketTest, TheLibraryListsTicketCandidatesInOfferOrderOrInFrontAndTheEnemyLastHitWhileItAttacks)
{
    // The library works on agents that are initialised, so these get a pawn and are registered,
    // unlike the stubs made by Attacker.
    const auto Ready = [this](uint32 Id, const FVector& At, double LatestAttackStart) {
        UAgentTestStub* Made = MakeStub(Id);
        GivePawn(Made)->SetActorLocation(At);
        AI()->RegisterStub(Made);
        FOstraAI_Attack_Payload Attack;
        Attack.StartTime = LatestAttackStart;
        Made->GetAIBoard()->Combat.RecentAttacks.push_back(Attack);
        return Made;
    };
    // The target faces +X; the attackers stand ahead, 53 degrees off (cosine 0.6), 63 degrees off (0.45) and behind.
    UAgentTestStub* Target = Ready(30, FVector(0.0, 0.0, 0.0), 0.0);
    UAgentTestStub* Ahead = Ready(31, FVector(300.0, 0.0, 0.0), 5.0);
    UAgentTestStub* Aside = Ready(32, FVector(300.0, 400.0, 0.0), 2.0);
    UAgentTestStub* Wide = Ready(33, FVector(100.0, 200.0, 0.0), 3.0);
    UAgentTestStub* Behind = Ready(34, FVector(-300.0, 0.0, 0.0), 1.0);
    UOstraAIBoard* TargetBoard = Target->GetAIBoard();
    // The latest attacks started at 5, 2, 3 and 1 in the order of this list, so the offer order is
    // Behind (1), Aside (2), Wide (3), Ahead (5). In front keeps the cosines 1 and 0.6 and drops
    // 0.45 and the one behind, without changing that order.
    TargetBoard->Aggression.SetAttackers({Ahead, Aside, Wide, Behind});

    using FStubs = std::vector<UOstraAIStub*>;
    FStubs Candidates;
    UOstraAIBlueprintFunctionLibrary::GetTicketCandidates(Candidates, Target);
    EXPECT_EQ(Candidates, (FStubs{Behind, Aside, Wide, Ahead})) << "earliest latest attack first";
    UOstraAIBlueprintFunctionLibrary::GetTicketCandidatesInFront(Candidates, Target);
    EXPECT_EQ(Candidates, (FStubs{Aside, Ahead}));
    // Candidates still holds the result of the call before, so an empty list also shows that the
    // function clears its output when it has nothing to offer.
    UOstraAIBlueprintFunctionLibrary::GetTicketCandidates(Candidates, Stub);
    EXPECT_TRUE(Candidates.empty()) << "an agent that is not initialised";

    TargetBoard->TicketBoard = {{TAG_OstraAI_Ticket_Standard, {2, {nullptr, Ahead}}}};
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetFirstTicketHolder(Target, TAG_OstraAI_Ticket_Standard), Ahead) << "a gone holder is passed over";
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetFirstTicketHolder(Target, TAG_OstraAI_Ticket_Helper), nullptr);
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetFirstTicketHolder(Target, TAG_OstraAI_Ticket), nullptr) << "exactly the type";

    // Writes the hit event straight to the target's board and asks the library at once, so each
    // call replaces the enemy hit last.
    const auto HitLast = [TargetBoard](UOstraAIStub* Enemy) {
        FOstraAI_AttackHit_Payload Hit;
        Hit.Target = Enemy;
        TargetBoard->RecentEvents.MyAttackHitEnemy.Payload = FInstancedStruct::Make(Hit);
        return UOstraAIBlueprintFunctionLibrary::GetRecentHitEnemy(TargetBoard->GetAIStub());
    };
    EXPECT_EQ(HitLast(Aside), Aside);
    EXPECT_EQ(HitLast(Stub), nullptr) << "not one of the target's attackers";
}
} // namespace
