// What the board answers the game's combat and characters: the engaged count, an action's start, the agents it has
// met, the tickets it hands out, and who hears an attack start.
#include "AIAgentFixture.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"

namespace
{
class AIBoardAnswerTest : public AIAgentTest
{
protected:
    // Puts an action into the board's running list without executing it. Start becomes its time
    // stamp, and an invalid OwnTag means that the action has no tags of its own.
    UOstraAIActionExecutionContext* Run(UOstraAIStub* Of, const FGameplayTag& ActionTag, const FGameplayTag& OwnTag, double Start)
    {
        auto* Action = NewObject<UOstraAIActionExecutionContext>(Of->GetAIBoard());
        Action->ActionDesc.ActionTag = ActionTag;
        if (OwnTag.IsValid())
        {
            Action->ActionDesc.Tags.AddTag(OwnTag);
        }
        Action->TimeStamp = Start;
        // Appending makes the order of the calls the order of the list, which decides the first
        // match in the start time test.
        Of->GetAIBoard()->ActiveActions.push_back(Action);
        return Action;
    }
};

TEST_F(AIBoardAnswerTest, TheEngagedCountIsTheAttackerSetsEntries)
{
    UAgentTestStub* Player = MakeAgent(1);
    UOstraAIBoard* Board = Player->GetAIBoard();
    EXPECT_EQ(Board->GetNumEngagedStubs(), 0);
    Board->Aggression.AddAttacker(MakeAgent(7));
    Board->Aggression.AddAttacker(MakeAgent(9));
    // Enters agent 7 a second time through the entry the set already holds; the count must stay at
    // 2.
    Board->Aggression.AddAttacker(Board->GetAttackers()[0]);
    EXPECT_EQ(Board->GetNumEngagedStubs(), 2) << "an agent entered twice counts once";
    // Removal takes the agent's number, the one given to MakeAgent, and not the stub.
    Board->Aggression.RemoveAttacker(7);
    EXPECT_EQ(Board->GetNumEngagedStubs(), 1);
}

TEST_F(AIBoardAnswerTest, AnActionsStartIsTheFirstRunningOneThatCarriesTheTag)
{
    UAgentTestStub* Stub = MakeAgent(7);
    // A negative time stands for no such action, so it cannot be confused with an action that
    // started at time 0.
    const double None = Stub->GetAIBoard()->GetActiveActionStartTime(TAG_OstraAI_Action_Attack);
    EXPECT_LT(None, 0.0);
    UOstraAIActionExecutionContext* Ended = Run(Stub, TAG_OstraAI_Action_Attack, FGameplayTag(), 1.0);
    Ended->EndAction();
    Run(Stub, TAG_OstraAI_Action_Generic_DrawWeapon, FGameplayTag(), 2.0);
    // The tag sought is not this action's own action tag but one of its additional tags. Asking
    // for the attack passes over the ended action of 1.0 and the drawn weapon of 2.0, and stops
    // here at 3.0, before the plain attack of 4.0.
    Run(Stub, TAG_OstraAI_Action_Reaction_Stunned, TAG_OstraAI_Action_Attack, 3.0);
    Run(Stub, TAG_OstraAI_Action_Attack, FGameplayTag(), 4.0);
    EXPECT_DOUBLE_EQ(Stub->GetAIBoard()->GetActiveActionStartTime(TAG_OstraAI_Action_Attack), 3.0) << "its own tags count; an ended one not";
    EXPECT_DOUBLE_EQ(Stub->GetAIBoard()->GetActiveActionStartTime(TAG_OstraAI_Action_Generic_DrawWeapon), 2.0);
}

TEST_F(AIBoardAnswerTest, ABoardKnowsTheAgentsItWasGivenOnce)
{
    UAgentTestStub* Npc = MakeAgent(7);
    UAgentTestStub* Player = MakeAgent(1);
    UOstraAIBoard* Board = Npc->GetAIBoard();
    EXPECT_FALSE(Board->HasAgentEntry(Player));
    Board->AddAgentEntry(Player);
    Board->AddAgentEntry(Player);
    // A null agent is accepted without effect: the lookup for null below still answers false.
    Board->AddAgentEntry(nullptr);
    EXPECT_TRUE(Board->HasAgentEntry(Player));
    EXPECT_FALSE(Board->HasAgentEntry(nullptr));
    EXPECT_FALSE(Player->GetAIBoard()->HasAgentEntry(Npc)) << "the table is the board's own";
    // The board has no reaction here, so no location is accepted.
    EXPECT_FALSE(Board->DoesReactionObjectAcceptLocation(Player->GetStubLocation()));
}

TEST_F(AIBoardAnswerTest, ThePlayersStandardTicketMovesToTheAgentItIsGivenAndIsReleasedWhole)
{
    ASSERT_NE(AI()->GetTicketsController(), nullptr);
    UAgentTestStub* Player = MakeAgent(1);
    UOstraAIBoard* Board = Player->GetAIBoard();
    // The player's board owns a single standard ticket that nobody holds yet. With a count of 1,
    // giving it to a second agent has to take it from the first.
    Board->TicketBoard = {{TAG_OstraAI_Ticket_Standard, {1, {}}}};
    UAgentTestStub* First = MakeAgent(7);
    UAgentTestStub* Second = MakeAgent(9);
    EXPECT_EQ(Board->GetTicketHolder(TAG_OstraAI_Ticket_Standard), nullptr);

    Board->GiveTicket(TAG_OstraAI_Ticket_Standard, First);
    EXPECT_EQ(Board->GetTicketHolder(TAG_OstraAI_Ticket_Standard), First);
    EXPECT_TRUE(First->GetAIBoard()->HasTicketOfType(TAG_OstraAI_Ticket_Standard));

    // Handing over needs no release in between. Both sides must agree afterwards: the player's
    // board names the new holder, and the first agent's board no longer has the ticket.
    Board->GiveTicket(TAG_OstraAI_Ticket_Standard, Second);
    EXPECT_EQ(Board->GetTicketHolder(TAG_OstraAI_Ticket_Standard), Second) << "the one ticket moved";
    EXPECT_FALSE(First->GetAIBoard()->HasTicketOfType(TAG_OstraAI_Ticket_Standard));

    // The release names only the type; it clears the holder on the player's board and the ticket
    // on the agent's board together.
    Board->ReleaseTicket(TAG_OstraAI_Ticket_Standard);
    EXPECT_EQ(Board->GetTicketHolder(TAG_OstraAI_Ticket_Standard), nullptr);
    EXPECT_FALSE(Second->GetAIBoard()->HasTicketOfType(TAG_OstraAI_Ticket_Standard));
    EXPECT_EQ(Board->GetTicketHolder(TAG_OstraAI_Ticket_Helper), nullptr) << "a type the board has not";
}

TEST_F(AIBoardAnswerTest, AnAttackStartIsHeardByTheAttackersEngagedAgentsAndItsTargetOnce)
{
    UAgentTestStub* Attacker = MakeAgent(7);
    UAgentTestStub* Target = MakeAgent(1);
    UAgentTestStub* Engaged = MakeAgent(9);
    UAgentTestStub* Bystander = MakeAgent(11);
    Attacker->GetAIBoard()->Target = Target;
    Attacker->GetAIBoard()->Aggression.AddAttacker(Engaged);
    // The target is entered as an attacker as well, so it is reached by both routes, as target and
    // as engaged agent.
    Attacker->GetAIBoard()->Aggression.AddAttacker(Target);
    FOstraAI_Attack_Payload Attack;
    Attack.Attacker = Attacker;
    FOstraAIEvent Event;
    Event.EventTag = TAG_OstraAI_Event_AttackStarted;
    Event.Payload = FInstancedStruct::Make(Attack);
    AI()->ReportEvent(std::move(Event));
    // Reporting only queues the event; the boards are told when the frame runs, so the checks must
    // come after it.
    Frame();
    for (UAgentTestStub* Told : {Target, Engaged})
    {
        EXPECT_EQ(Told->GetAIBoard()->Combat.RecentAttacker.Get(), Attacker) << Told->GetName();
        EXPECT_EQ(Told->GetAIBoard()->RecentEvents.AttackStartedAgainstMe.EventTag, TAG_OstraAI_Event_AttackStarted) << Told->GetName();
    }
    // The bystander has a board too but is neither the target nor engaged with the attacker, so it
    // must hear nothing.
    EXPECT_EQ(Bystander->GetAIBoard()->Combat.RecentAttacker.Get(), nullptr);
}
} // namespace
