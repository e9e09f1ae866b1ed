/*
 * Checks how the manager builds the player's record and decides whether the player returns to
 * combat. A double of the manager stands in for the service, with its outgoing actions emptied,
 * while the record and the decision come from the real base class. That class reads a player
 * agent, its board and one hostile agent, which the fixture wires together before each test. The
 * tests then change single fields on those three objects and ask the manager again, so a result
 * follows from the current state of the objects.
 */
#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "OstraAIManager.h"
#include "OstraAITags.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// The manager with nothing but the player's record it reads from the AI service.
class UHandBackTestManager : public UOstraAIManager
{
    QS_CLASS(UHandBackTestManager, UOstraAIManager)
    QS_SERVICE_DOUBLE()
public:
    // Empty bodies keep holds, reactions and exclusion circles from having any effect in these
    // tests.
    void AIManagerHoldStub(UOstraAIStub*, bool) override {}
    void SendReaction(UOstraAIStub*, FGameplayTag) override {}
    void RequestExclusionCircle(AActor*, const FVector&, float, AActor*) override {}
    void ClearExclusionCircle(AActor*) override {}
};
} // namespace

QS_IMPLEMENT_CLASS(UHandBackTestManager, "OstraAITests", [](auto& C) { C.TestDouble(); })

namespace
{
// The player's agent with its board, engaged by one hostile agent.
class AIManagerTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles must be in place before the base SetUp, because the world used right after
        // it is asked for its services by their real classes.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass(), UHandBackTestManager::StaticClass()},
                                 {UOstraAISubsystem::StaticClass(), UOstraAIManager::StaticClass()});
        FEngineTest::SetUp();
        Player = NewObject<UTestAIStub>(World());
        Board = NewObject<UTestAIBoard>(Player);
        Player->Board = Board;
        Enemy = NewObject<UTestAIStub>(World());
        Enemy->TowardsPlayer = Player;
        Enemy->AttitudeTowardsPlayer = EOstraAIAttitude::Hostile;
        // The count and the list of hostiles are separate fields: a case below sets the count to 0
        // while Enemy stays in the list, and that alone stops the return to combat.
        Board->EngagedStubs = 1;
        Board->Hostiles = {Enemy};
        Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>())->PlayerStub = Player;
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    bool ReturnsToCombat() const { return UOstraAIManager::Get(World())->ShouldPlayerReturnToCombat(); }

    UTestAIStub* Player = nullptr;
    UTestAIBoard* Board = nullptr;
    UTestAIStub* Enemy = nullptr;
};
} // namespace

TEST_F(AIManagerTest, ThePlayersRecordComesFromItsAgentAndBoard)
{
    FOstraAIManagerPlayerRecord Record;
    ASSERT_TRUE(UOstraAIManager::Get(World())->GetPlayerRecord(Record));
    EXPECT_EQ(Record.PlayerStub.Get(), Player);
    EXPECT_TRUE(Record.bAlive);
    EXPECT_TRUE(Record.bEngaged);
    EXPECT_FALSE(Record.bFightActive);
    // An assertion that ends the test here, since the next line indexes the first element and
    // would read past the end of an empty array.
    ASSERT_EQ(Record.EngagingStubs.size(), 1u);
    EXPECT_EQ(Record.EngagingStubs[0].Get(), Enemy);

    // Without a player agent there is no record to fill, and the decision to return to combat
    // falls back to false.
    Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>())->PlayerStub = nullptr;
    EXPECT_FALSE(UOstraAIManager::Get(World())->GetPlayerRecord(Record));
    EXPECT_FALSE(ReturnsToCombat());
}

TEST_F(AIManagerTest, ThePlayerGoesBackToFightingOnlyWhileSomeoneCanStillFightIt)
{
    struct
    {
        const char* Name;
        // A plain function pointer, so the lambdas can't capture and a case changes just the three
        // objects it is handed.
        void (*Change)(UTestAIStub& Player, UTestAIBoard& Board, UTestAIStub& Enemy);
        bool bReturns;
    } Cases[] = {
        {"a conscious hostile enemy", [](UTestAIStub&, UTestAIBoard&, UTestAIStub&) {}, true},
        {"the player is dead", [](UTestAIStub& P, UTestAIBoard&, UTestAIStub&) { P.bPawnDead = true; }, false},
        {"nobody engages the player", [](UTestAIStub&, UTestAIBoard& B, UTestAIStub&) { B.EngagedStubs = 0; }, false},
        {"the enemy passed out from the drink", [](UTestAIStub&, UTestAIBoard&, UTestAIStub& E) { E.Tags.AddTag(TAG_OstraAI_Flag_BloodDirnkingUnconscious); }, false},
        {"the enemy is unconscious", [](UTestAIStub&, UTestAIBoard&, UTestAIStub& E) { E.Tags.AddTag(TAG_OstraAI_Flag_Unconscious); }, false},
        {"the enemy is neutral", [](UTestAIStub&, UTestAIBoard&, UTestAIStub& E) { E.AttitudeTowardsPlayer = EOstraAIAttitude::Neutral; }, false},
        {"the enemy is dead", [](UTestAIStub&, UTestAIBoard&, UTestAIStub& E) { E.bPawnDead = true; }, false},
        {"the enemy cannot fight", [](UTestAIStub&, UTestAIBoard&, UTestAIStub& E) { E.bTargetable = false; }, false},
        {"the board reports the fight",
         [](UTestAIStub&, UTestAIBoard& B, UTestAIStub& E) {
             // Unconsciousness alone gives false in an earlier case; the board's combat flag
             // outweighs it here.
             E.Tags.AddTag(TAG_OstraAI_Flag_Unconscious);
             B.Combat.bInCombat = true;
         },
         true},
        {"the board's fight but the player is dead",
         [](UTestAIStub& P, UTestAIBoard& B, UTestAIStub&) {
             // The player's death outweighs the combat flag in turn.
             B.Combat.bInCombat = true;
             P.bPawnDead = true;
         },
         false},
    };
    for (const auto& Case : Cases)
    {
        // The cases share the fixture's objects, so the fields they touch go back to the engaged
        // state first. A new case that changes another field needs its reset here, or it leaks
        // into the cases after it.
        Player->bPawnDead = false;
        Board->EngagedStubs = 1;
        Board->Combat.bInCombat = false;
        Enemy->Tags = FGameplayTagContainer();
        Enemy->AttitudeTowardsPlayer = EOstraAIAttitude::Hostile;
        Enemy->bPawnDead = false;
        Enemy->bTargetable = true;
        Case.Change(*Player, *Board, *Enemy);
        EXPECT_EQ(ReturnsToCombat(), Case.bReturns) << Case.Name;
    }
}
