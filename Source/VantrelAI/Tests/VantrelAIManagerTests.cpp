// The game's manager of the player's encounters: the one the world runs, the agents the player holds, the reactions
// it sends and the player's exclusion circle.
#include "EngineTestFixture.h"
#include "OstraAIBoard.h"
#include "OstraAIDef.h"
#include "OstraAITags.h"
#include "VantrelAIManager.h"
#include "VantrelAIStub.h"
#include "VantrelAITestAgents.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// Drives the world's encounter manager with agents that are made ready by hand and with plain
// actors as players. The agents record the actions they are asked to perform, so a reaction is
// checked at its receiver, while holds and circles are read back from the manager. Each test
// starts from the fixture's world and looks the manager up there on every call. The refused inputs
// matter as much as the accepted ones: they must leave the earlier state as it was.
class UManagerTestStub : public TTestVantrelStub<UVantrelAIStub>
{
    QS_CLASS(UManagerTestStub, UVantrelAIStub)
};
QS_IMPLEMENT_CLASS(UManagerTestStub, "VantrelAITests")

namespace
{
class VantrelAIManagerTest : public FEngineTest
{
protected:
    // The cast gives null when the world runs a manager of another class. The first test checks
    // just that; the others use the result directly.
    UVantrelAIManager* Manager() const { return Cast<UVantrelAIManager>(UOstraAIManager::Get(World())); }
    // The board and the definition are created with the agent as their outer, and MakeReady then
    // marks the agent initialised. No pawn is involved.
    UManagerTestStub* ReadyAgent()
    {
        auto* Stub = NewObject<UManagerTestStub>(World());
        Stub->MakeReady(NewObject<UOstraAIBoard>(Stub), NewObject<UOstraAIDef>(Stub));
        return Stub;
    }
};

TEST_F(VantrelAIManagerTest, TheWorldRunsTheGamesManager) { ASSERT_NE(Manager(), nullptr); }

TEST_F(VantrelAIManagerTest, AHeldAgentStaysHeldUntilItIsLetGo)
{
    UManagerTestStub* Agent = ReadyAgent();
    UManagerTestStub* Other = ReadyAgent();
    Manager()->AIManagerHoldStub(nullptr, true);
    Manager()->AIManagerHoldStub(Agent, true);
    // Holding is a state and not a count: the second hold adds nothing, so the single release
    // below frees the agent.
    Manager()->AIManagerHoldStub(Agent, true);
    EXPECT_TRUE(Manager()->IsStubHeld(Agent));
    EXPECT_FALSE(Manager()->IsStubHeld(Other));
    Manager()->AIManagerHoldStub(Agent, false);
    EXPECT_FALSE(Manager()->IsStubHeld(Agent)) << "held twice, let go once";
}

TEST_F(VantrelAIManagerTest, AReactionIsTheReadyAgentsActionAndNothingElseGetsOne)
{
    UManagerTestStub* Agent = ReadyAgent();
    Manager()->SendReaction(Agent, TAG_OstraAI_Action_Reaction_Died);
    ASSERT_EQ(Agent->DynamicActions.size(), 1u);
    EXPECT_TRUE(Agent->DynamicActions[0].HasTagExact(TAG_OstraAI_Action_Reaction_Died));
    // Three refusals follow, each with one thing wrong: an empty tag, a null agent, an agent no
    // longer ready. The list must still hold its one action after all of them.
    Manager()->SendReaction(Agent, FGameplayTag());
    Manager()->SendReaction(nullptr, TAG_OstraAI_Action_Reaction_Died);
    Agent->SetReady(false);
    Manager()->SendReaction(Agent, TAG_OstraAI_Action_Reaction_DiedWithoutMontage);
    EXPECT_EQ(Agent->DynamicActions.size(), 1u) << "no tag, no agent, an agent not ready";
}

TEST_F(VantrelAIManagerTest, APlayersCircleIsReplacedByTheNextAndClearedByANonPositiveRadius)
{
    AActor* Player = World()->SpawnActor<AActor>();
    AActor* Animal = World()->SpawnActor<AActor>();
    EXPECT_EQ(Manager()->FindExclusionCircle(Player), nullptr);
    Manager()->RequestExclusionCircle(Player, FVector(1, 2, 3), 100.0f, Animal);
    // Same player, new circle: centre, radius and excepted actor are all read back below, and the
    // radius must be 150, not the first request's 100.
    Manager()->RequestExclusionCircle(Player, FVector(4, 5, 6), 150.0f, Animal);
    const UVantrelAIManager::FExclusionCircle* Circle = Manager()->FindExclusionCircle(Player);
    ASSERT_NE(Circle, nullptr);
    EXPECT_EQ(Circle->Centre, FVector(4, 5, 6));
    EXPECT_FLOAT_EQ(Circle->Radius, 150.0f);
    EXPECT_EQ(Circle->Except.Get(), Animal);
    // A radius of 0 removes the circle and stores no empty one, so the lookup gives null again.
    Manager()->RequestExclusionCircle(Player, FVector(), 0.0f, nullptr);
    EXPECT_EQ(Manager()->FindExclusionCircle(Player), nullptr);
    // Sets a circle anew so that the explicit clear has something to remove.
    Manager()->RequestExclusionCircle(Player, FVector(), 50.0f, nullptr);
    Manager()->ClearExclusionCircle(Player);
    EXPECT_EQ(Manager()->FindExclusionCircle(Player), nullptr);
}
} // namespace
