// What the agent answers the game about itself, read from its own board: attackers, surroundings, busy, reactions,
// the player's formation, the attitude that counts and the definition's level.
#include "AIAgentFixture.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "OstraAIControllers.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAIRunningReactionContext.h"

#include <functional>

namespace
{
class AIStubAnswerTest : public AIAgentTest
{
protected:
    // Turns weak pointers into raw ones for comparison. A stale pointer becomes null and is not
    // dropped, so a gone agent left in an answer would make the comparison fail.
    static std::vector<UOstraAIStub*> Live(const std::vector<TWeakObjectPtr<UOstraAIStub>>& Stubs)
    {
        std::vector<UOstraAIStub*> Out;
        for (const TWeakObjectPtr<UOstraAIStub>& Stub : Stubs)
        {
            Out.push_back(Stub.Get());
        }
        return Out;
    }
    // Puts a running reaction on the board without starting one. The parameters keep their
    // defaults, so the answers under test depend on the parameter type alone.
    template <typename TParams>
    static void React(UOstraAIBoard& Board)
    {
        FOstraAIRunningReactionContext Running;
        Running.Params = FInstancedStruct::Make(TParams());
        Board.CurrentReaction = FInstancedStruct::Make(Running);
    }
};

TEST_F(AIStubAnswerTest, TheAttackersAreTheBoardsAggressionSetAndGoneOnesAreLeftOut)
{
    UAgentTestStub* Player = MakeAgent(1);
    UAgentTestStub* First = MakeAgent(7);
    UAgentTestStub* Second = MakeAgent(9);
    EXPECT_TRUE(Player->GetAttackers().empty());
    Player->GetAIBoard()->Aggression.AddAttacker(First);
    Player->GetAIBoard()->Aggression.AddAttacker(Second);
    EXPECT_EQ(Live(Player->GetAttackers()), (std::vector<UOstraAIStub*>{First, Second}));
    // Makes weak pointers to the agent stale at once, without waiting for a garbage collection.
    Second->MarkAsGarbage();
    EXPECT_EQ(Live(Player->GetAttackers()), (std::vector<UOstraAIStub*>{First}));
}

TEST_F(AIStubAnswerTest, TheSurroundingsAreTheSensedAndTheObserversEachOnce)
{
    UAgentTestStub* Player = MakeAgent(1);
    UAgentTestStub* Seen = MakeAgent(7);
    UAgentTestStub* Watcher = MakeAgent(9);
    UAgentTestStub* Both = MakeAgent(11);
    Player->GetAIBoard()->AddSensedObject(Seen);
    Player->GetAIBoard()->AddSensedObject(Both);
    Watcher->GetAIBoard()->AddSensedObject(Player);
    Both->GetAIBoard()->AddSensedObject(Player);
    // Sensed agents come first, then observers. Agent 11 is in both groups and keeps its place
    // among the sensed, so the order is 7, 11, 9.
    EXPECT_EQ(Live(Player->GetSurroundings()), (std::vector<UOstraAIStub*>{Seen, Both, Watcher}));
    // Agent 7 sensed nobody itself. The player appears because sensing an agent also enters the
    // one who senses among that agent's observers.
    EXPECT_EQ(Live(Seen->GetSurroundings()), (std::vector<UOstraAIStub*>{Player}));
    EXPECT_TRUE(MakeStub(13)->GetSurroundings().empty()) << "no board";
}

TEST_F(AIStubAnswerTest, AnAgentIsBusyWhileOneOfItsActionsRuns)
{
    UAgentTestStub* Stub = MakeAgent(7);
    EXPECT_FALSE(Stub->IsBusy());
    auto* Action = NewObject<UOstraAIActionExecutionContext>(Stub->GetAIBoard());
    Stub->GetAIBoard()->ActiveActions.push_back(Action);
    EXPECT_TRUE(Stub->IsBusy());
    // The test does not take the action out of ActiveActions; ending it is enough for the agent to
    // be free again.
    Action->EndAction();
    EXPECT_FALSE(Stub->IsBusy());
}

TEST_F(AIStubAnswerTest, TheRunningReactionsMarksDecideTheInteractionBlockAndTheActorStubsQuery)
{
    struct FCase
    {
        const char* Name;
        std::function<void(UOstraAIBoard&)> Arrange;
        bool bBlocksInteraction;
        bool bReportsToStub;
    };
    // The two answers are independent: running away gives both, a voice over reports to the stub
    // without blocking interaction, and a dialogue gives neither although a reaction is running.
    const std::vector<FCase> Cases = {
        {"no reaction", [](UOstraAIBoard&) {}, false, false},
        {"run away", [](UOstraAIBoard& Board) { React<FOstraAIParams_Reaction_RunAway>(Board); }, true, true},
        {"voice over", [](UOstraAIBoard& Board) { React<FOstraAIParams_Reaction_VoiceOver>(Board); }, false, true},
        {"engage in dialogue", [](UOstraAIBoard& Board) { React<FOstraAIParams_Reaction_EngageInDialogue>(Board); }, false, false},
    };
    UAgentTestStub* Stub = MakeAgent(7);
    for (const FCase& Case : Cases)
    {
        // All cases share one agent, so the previous reaction has to be cleared or the "no
        // reaction" kind of case would depend on the order of the table.
        Stub->GetAIBoard()->CurrentReaction.Reset();
        Case.Arrange(*Stub->GetAIBoard());
        EXPECT_EQ(Stub->IsInteractionBlockedByReaction(), Case.bBlocksInteraction) << Case.Name;
        EXPECT_EQ(Stub->QueryRunningReaction(), Case.bReportsToStub) << Case.Name;
    }
    Stub->StubState |= UOstraAIStub::StubStateDeinitialized;
    EXPECT_FALSE(Stub->IsInteractionBlockedByReaction()) << "let go";
    EXPECT_FALSE(Stub->QueryRunningReaction()) << "let go";
}

TEST_F(AIStubAnswerTest, TheLeaderWaitingForThePlayerAndEveryFollowerAreInHisFormation)
{
    struct FCase
    {
        const char* Name;
        std::function<void(UOstraAIBoard&)> Arrange;
        bool bExpected;
    };
    // Leading counts only together with waiting for the player, and waiting alone does not count.
    // For followers either flag is enough, so a temporary follower needs no follower mode.
    const std::vector<FCase> Cases = {
        {"neither", [](UOstraAIBoard&) {}, false},
        {"a leader that does not wait", [](UOstraAIBoard& B) { B.Leader.bLeaderModeEnabled = true; }, false},
        {"a leader that waits", [](UOstraAIBoard& B) { B.Leader.bLeaderModeEnabled = B.Leader.bWaitForPlayer = true; }, true},
        {"waiting without leading", [](UOstraAIBoard& B) { B.Leader.bWaitForPlayer = true; }, false},
        {"a follower", [](UOstraAIBoard& B) { B.Follower.bFollowerModeEnabled = true; }, true},
        {"a temporary follower", [](UOstraAIBoard& B) { B.Follower.bIsTemporaryFollower = true; }, true},
    };
    UAgentTestStub* Stub = MakeAgent(7);
    for (const FCase& Case : Cases)
    {
        // Both structs go back to their defaults, so flags set by one case do not carry over to
        // the next.
        Stub->GetAIBoard()->Leader = {};
        Stub->GetAIBoard()->Follower = {};
        Case.Arrange(*Stub->GetAIBoard());
        EXPECT_EQ(Stub->IsLeaderOrFollowerOfPlayer(), Case.bExpected) << Case.Name;
    }
    EXPECT_FALSE(MakeStub(9)->IsLeaderOrFollowerOfPlayer()) << "no board";
}

TEST_F(AIStubAnswerTest, TheAttitudeCountsOnceTheAgentIsInitialisedWithItsDefinition)
{
    UAgentTestStub* Ready = MakeAgent(7);
    EXPECT_TRUE(Ready->IsAttitudeTowardsPlayerCounted());
    EXPECT_FALSE(MakeStub(9)->IsAttitudeTowardsPlayerCounted()) << "not initialised";
    // The bit is added to the state and the others stay set, so being let go outweighs having been
    // initialised.
    Ready->StubState |= UOstraAIStub::StubStateDeinitialized;
    EXPECT_FALSE(Ready->IsAttitudeTowardsPlayerCounted()) << "let go";
    EXPECT_EQ(MakeStub(1)->GetAgentStateValue(), 1) << "the player's kind";
    EXPECT_EQ(Ready->GetAgentStateValue(), 0);
}

TEST_F(AIStubAnswerTest, TheDefinitionsLevelComesFromTheRowsSpawnLevelSettingsAndIsKeptByARefresh)
{
    UAgentTestStub* Stub = MakeStub(7);
    EXPECT_EQ(Stub->GetDefinitionLevel(), 1) << "no definition";
    Stub->bHasCommunityRow = true;
    // The row needs a definition class before its level settings count; until then the level is 1.
    // The minimum level is a float, and 6.0 is answered as the integer 6.
    Stub->CommunityRow.PawnDefinition = UCommunityNPCDefinitionBase::StaticClass();
    Stub->CommunityRow.SpawnLevelSettings.MinLevel = 6.0f;
    EXPECT_EQ(Stub->GetDefinitionLevel(), 6);
    // The qualified name calls the base version directly, whatever the test agent may override. It
    // stores the level, so raising the row from 6 to 9 does not show until the next refresh.
    Stub->UOstraAIStub::RefreshLevelFromDefinition();
    Stub->CommunityRow.SpawnLevelSettings.MinLevel = 9.0f;
    EXPECT_EQ(Stub->GetDefinitionLevel(), 6) << "kept until the next refresh";
    Stub->UOstraAIStub::RefreshLevelFromDefinition();
    EXPECT_EQ(Stub->GetDefinitionLevel(), 9);
    // A stored level of 0 means there is none, so GetLevel falls back to the definition's level, 9
    // since the last refresh.
    Stub->StoredLevel = 0;
    EXPECT_EQ(Stub->UOstraAIStub::GetLevel(), 9) << "the agent's level without a stored one";
}
TEST_F(AIStubAnswerTest, LeavingCombatTakesTheAgentOutOfTheCombatants)
{
    UAgentTestStub* Stub = MakeAgent(7);
    AI()->SetStubIsCombatant(Stub, true);
    // A null agent is accepted and changes nothing, so agent 7 is still a combatant until the call
    // that names it.
    AI()->GetCombatController()->OnStubLeftCombat(nullptr);
    EXPECT_TRUE(AI()->IsStubCombatant(Stub));
    AI()->GetCombatController()->OnStubLeftCombat(Stub);
    EXPECT_FALSE(AI()->IsStubCombatant(Stub));
}
} // namespace
