// Attitude overrides between pairs of agents, their temporary form against the player and its expiry, faction
// changes and forgetting an agent.
#include "AIAgentFixture.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// Records every change of an effective attitude.
class UAttitudeTestFactions : public UOstraAIFactionsController
{
    QS_CLASS(UAttitudeTestFactions, UOstraAIFactionsController)
public:
    // Each entry reads like "Agent3->Agent5 3->2": the two names, then the old and new attitude as
    // the enum's integer values. A null agent is written as "none".
    void OnAttitudeChanged(UOstraAIStub* A, UOstraAIStub* B, EOstraAIAttitude Old, EOstraAIAttitude New) override
    {
        Changes.push_back(QS::Printf("%s->%s %d->%d", A ? A->GetName().c_str() : "none", B ? B->GetName().c_str() : "none", int32(Old), int32(New)));
    }
    std::vector<std::string> Changes;
};
QS_IMPLEMENT_CLASS(UAttitudeTestFactions, "OstraAITests")

namespace
{
using testing::ElementsAre;
using EAttitude = EOstraAIAttitude;
} // namespace

// Sets up three registered agents with ids 1, 3 and 5. Id 1 plays the player, so a pair containing
// it takes the temporary path that a pair such as 3 and 5 does not.
class AIAttitudeTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because AI() and the stub helpers used below belong to
        // the base fixture.
        AIAgentTest::SetUp();
        Factions = NewObject<UAttitudeTestFactions>(AI());
        Player = Agent(1);
        A = Agent(3);
        B = Agent(5);
    }
    // Builds an agent that is ready for use: the stub gets its pawn before it is registered. The
    // returned pointer is the one the tests pass alongside the id.
    UAgentTestStub* Agent(uint32 Id)
    {
        UAgentTestStub* Stub = MakeStub(Id);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        return Stub;
    }

    UAttitudeTestFactions* Factions = nullptr;
    UAgentTestStub* Player = nullptr;
    UAgentTestStub* A = nullptr;
    UAgentTestStub* B = nullptr;
};

TEST_F(AIAttitudeTest, OverridesCombineBothOrdersAndAnAlreadyEffectiveAttitudeStoresNothing)
{
    // Setting what is already effective (the faction rule's Neutral) stores and announces nothing.
    Factions->SetAttitudeCore(3, 5, EAttitude::Neutral, A, B, true);
    EXPECT_TRUE(Factions->StubPairAttitudes.empty());
    EXPECT_TRUE(Factions->Changes.empty());

    // Ids and stubs are passed in the same order, and the last argument chooses a permanent (true)
    // or temporary (false) override.
    Factions->SetAttitudeCore(3, 5, EAttitude::Friendly, A, B, true);
    EXPECT_EQ(Factions->GetAttitude(A, B), EAttitude::Friendly);
    EXPECT_EQ(Factions->GetAttitude(B, A), EAttitude::Friendly) << "stored both ways";
    // One order written alone (as an older record would be): Hostile on either side wins both ways.
    Factions->StubPairAttitudes[UOstraAIFactionsController::PairKey(3, 5)] = EAttitude::Hostile;
    EXPECT_EQ(Factions->GetAttitude(A, B), EAttitude::Hostile);
    EXPECT_EQ(Factions->GetAttitude(B, A), EAttitude::Hostile);
    Factions->StubPairAttitudes[UOstraAIFactionsController::PairKey(3, 5)] = EAttitude::Neutral;
    Factions->StubPairAttitudes[UOstraAIFactionsController::PairKey(5, 3)] = EAttitude::Friendly;
    EXPECT_EQ(Factions->GetAttitude(A, B), EAttitude::Neutral) << "Friendly needs both";
    EXPECT_EQ(Factions->GetStubAttitude(A, nullptr), EAttitude::Neutral);

    Factions->SetAttitudeCore(3, 3, EAttitude::Hostile, A, A, true);
    EXPECT_FALSE(Factions->StubPairAttitudes.contains(UOstraAIFactionsController::PairKey(3, 3))) << "never towards itself";

    // Drops what the earlier calls announced, so the checks below see only what
    // RemoveStubOverrides reports.
    Factions->Changes.clear();
    Factions->RemoveStubOverrides(9);
    EXPECT_TRUE(Factions->Changes.empty()) << "nothing stored for the id";
    // The entry for 5 towards 3 still holds Friendly, so removing id 3 has to erase both orders to
    // leave the map empty. The pair is announced once, from the combined Hostile (3) to the
    // faction rule's Neutral (2).
    Factions->StubPairAttitudes[UOstraAIFactionsController::PairKey(3, 5)] = EAttitude::Hostile;
    Factions->RemoveStubOverrides(3);
    EXPECT_TRUE(Factions->StubPairAttitudes.empty());
    EXPECT_THAT(Factions->Changes, ElementsAre("Agent3->Agent5 3->2")) << "reset, and announced as the attitude changed";
}

TEST_F(AIAttitudeTest, ATemporaryHostilityAgainstThePlayerExpiresBackToTheOverrideItReplaced)
{
    // Gives the temporary hostility below an earlier override to remember as PreviousAttitude.
    Factions->SetAttitudeTowardsPlayer(A, EAttitude::Friendly);
    ASSERT_EQ(Factions->GetAttitude(A, Player), EAttitude::Friendly);
    FConsoleManager::Get().ProcessLine("ov.ai.FactionController.ForgetAggroAfter 0");
    // Moves world time to 2 seconds, so the StartTime check below cannot pass on a value left at
    // zero.
    World()->Tick(ELevelTick::LEVELTICK_All, 2.0f);
    Factions->SetAttitudeCore(3, 1, EAttitude::Hostile, A, Player, false);
    EXPECT_EQ(Factions->GetAttitude(A, Player), EAttitude::Hostile);
    const FOstraAIFactionController_AggressionResetData* Record = Factions->FindAggressionReset(3);
    ASSERT_NE(Record, nullptr);
    EXPECT_EQ(Record->ForgetAfter, 1) << "0 is stored as 1";
    EXPECT_EQ(Record->StartTime, 2);
    EXPECT_EQ(Record->PreviousAttitude, EAttitude::Friendly);

    // Between two agents a temporary override is kept as a permanent one.
    Factions->SetAttitudeCore(3, 5, EAttitude::Hostile, A, B, false);
    EXPECT_EQ(Factions->FindAggressionReset(3)->PreviousAttitude, EAttitude::Friendly) << "the player's record stays";
    EXPECT_EQ(Factions->FindAggressionReset(5), nullptr);

    // Expiry is called directly instead of waiting for ForgetAfter to run out. It restores the
    // remembered attitude and then the record is gone.
    Factions->ExpireAggression(A);
    EXPECT_EQ(Factions->GetAttitude(A, Player), EAttitude::Friendly) << "the earlier override, not the faction rule";
    EXPECT_EQ(Factions->FindAggressionReset(3), nullptr);

    // Without an earlier override the pair goes back to the faction rule.
    Factions->SetAttitudeCore(5, 1, EAttitude::Hostile, B, Player, false);
    Factions->ExpireAggression(B);
    EXPECT_EQ(Factions->GetAttitude(B, Player), EAttitude::Neutral);
    // Console variables outlive a single test, so the value is set back to 1 for those that run
    // later.
    FConsoleManager::Get().ProcessLine("ov.ai.FactionController.ForgetAggroAfter 1");
}

TEST_F(AIAttitudeTest, AFactionChangeSortsTheSensedAgainAndMarksTheAggressionDirty)
{
    // Stores the empty faction for id 3 first, so that the second identical call is a real repeat.
    // The request flag is cleared in between, as the first call may have raised it.
    Factions->SetFaction(3, FGameplayTag(), A);
    AI()->GetAggressionController()->bEvaluationRequested = false;
    const FGameplayTag Faction = FGameplayTag::RequestGameplayTag("OstraAI.Faction", false);
    Factions->SetFaction(3, FGameplayTag(), A);
    EXPECT_FALSE(AI()->GetAggressionController()->bEvaluationRequested) << "the same faction again";

    B->GetAIBoard()->AddSensedObject(A);
    B->GetAIBoard()->ForcedTarget = A;
    Factions->SetAttitudeCore(5, 3, EAttitude::Hostile, B, A, true);
    // Any valid tag will do here, as it only has to differ from the empty one stored above; a
    // repeat would request nothing.
    Factions->SetFaction(3, Faction.IsValid() ? Faction : FGameplayTag::RequestGameplayTag("OstraAI.Event"), A);
    EXPECT_TRUE(B->GetAIBoard()->HasHostile(A));
    EXPECT_EQ(B->GetAIBoard()->GetForcedTarget(), nullptr);
    EXPECT_TRUE(AI()->GetAggressionController()->bEvaluationRequested);

    // The mutual links never give the player a set; forgetting an id drops its links and overrides.
    Factions->RegisterMutualPair(3, 1);
    Factions->RegisterMutualPair(3, 5);
    EXPECT_FALSE(Factions->LinkedStubs.contains(1));
    EXPECT_THAT(Factions->GetAttitudeList(3), ElementsAre(std::pair<uint32, uint8>{1, 1}, std::pair<uint32, uint8>{5, 1}));
    ASSERT_TRUE(Factions->StubFactions.contains(3));
    // Agent 5 keeps its own set, now empty, which is why at(5) still finds it. The Hostile
    // override from 5 towards 3 goes as well, leaving the faction rule's Neutral.
    Factions->ForgetStub(3);
    EXPECT_FALSE(Factions->StubFactions.contains(3)) << "the stored faction goes too";
    EXPECT_FALSE(Factions->LinkedStubs.contains(3));
    EXPECT_TRUE(Factions->LinkedStubs.at(5).empty());
    EXPECT_EQ(Factions->GetAttitude(B, A), EAttitude::Neutral);
}

TEST_F(AIAttitudeTest, OnlyAConfigurationThatAllowsItGivesATicketWithoutAPath)
{
    UAgentTestStub* Bare = MakeStub(7, false);
    EXPECT_FALSE(UOstraAITicketsController::CanGetTicketWithoutPath(Bare)) << "no definition";
    EXPECT_FALSE(UOstraAITicketsController::CanGetTicketWithoutPath(nullptr));
    Definition->Config = TSubclassOf<UOstraAIConfig>(UOstraAIConfig::StaticClass());
    // The setting is read from the class default object, since the definition names only a class.
    // That object is handed out as const, hence the cast.
    auto* Config = const_cast<UOstraAIConfig*>(static_cast<const UOstraAIConfig*>(UOstraAIConfig::StaticClass()->GetDefaultObject()));
    EXPECT_FALSE(UOstraAITicketsController::CanGetTicketWithoutPath(A));
    Config->bCanGetTicketWithoutPath = true;
    EXPECT_TRUE(UOstraAITicketsController::CanGetTicketWithoutPath(A));
    // The default object is shared by everything that uses this class, so the flag must be put
    // back or it would carry over into other tests.
    Config->bCanGetTicketWithoutPath = false;
}
