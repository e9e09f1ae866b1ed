// The scripted fight's set-up over the real AI factions and recording doubles of the community and the population:
// two community rows are the sides, their agents' boards take the flag and the forced targets.
#include "ActorStubDoubles.h"
#include "Actors/ActorReference.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "PopulationDoubles.h"
#include "Quest/QuestNodeSetupCombatScene.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
class QuestCombatSceneTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the base set-up and removed after the base tear-down, so the doubles
        // are there for as long as the engine that uses them.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestCommunity::StaticClass(), UTestPopulation::StaticClass()});
        FEngineTest::SetUp();
        Camp = NewObject<UDataTable>(World(), nullptr, FName("DT_Camp"));
        World()->GetSubsystem<UTestCommunity>()->Communities[Camp] = 2;
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // An agent of the row with its board and pawn.
    UTestAIStub* AddAgent(uint32 Id, const char* Row)
    {
        // Each entry is allocated on its own because the stub keeps a plain pointer to it. Entries
        // stored in the vector directly would move when it grows, and the pointers of earlier
        // stubs would dangle.
        auto& Entry = Entries.emplace_back(std::make_unique<FCommunityEntry>());
        Entry->Table = Camp;
        Entry->RowName = FName(Row);
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->Id = Id;
        Stub->EntryRecord = Entry.get();
        Stub->Board = NewObject<UOstraAIBoard>(Stub);
        Stub->Pawn = World()->SpawnActor<APawn>();
        // The agent is entered twice: in the population under its id, and in the community under
        // its row. The order of the AddAgent calls is the order of the stubs within a row.
        World()->GetSubsystem<UTestPopulation>()->RegisteredStubs[Id] = Stub;
        World()->GetSubsystem<UTestCommunity>()->Rows[{Camp, FName(Row)}].Stubs.push_back(Stub);
        return Stub;
    }
    // The reference names a table row and no agent, so the node has to find the agents through the
    // community, and one reference can stand for several fighters.
    UActorReferenceType* Side(const char* Row) const
    {
        auto* Reference = NewObject<UCommunityStubReferenceType>(World());
        Reference->CommunityStubDefinition.DataTable = Camp;
        Reference->CommunityStubDefinition.RowName = FName(Row);
        return Reference;
    }

    UDataTable* Camp = nullptr;
    // Owns the entries. As a member of the fixture it outlives TearDown, so the stubs' pointers
    // hold while the engine is taken down.
    std::vector<std::unique_ptr<FCommunityEntry>> Entries;
};
} // namespace

TEST_F(QuestCombatSceneTest, EveryFighterOfOneSideTurnsHostileToAndTargetsEveryFighterOfTheOther)
{
    UTestAIStub* Bandit1 = AddAgent(3, "Bandits");
    UTestAIStub* Bandit2 = AddAgent(4, "Bandits");
    UTestAIStub* Guard = AddAgent(5, "Guards");
    auto* Node = NewObject<UQuestNodeSetupCombatScene>(World());
    FQuestCombatSceneAssignment Fight;
    // The null reference checks that an empty slot in a side is passed over without disturbing the
    // fighters beside it.
    Fight.SideA = {Side("Bandits"), nullptr};
    Fight.SideB = {Side("Guards")};
    Fight.AttackDamage = 25.0f;
    Node->Assignments.push_back(Fight);
    FQuestRunContext Context{World(), GameInstance()};
    FQuestNodeActivation Activation(Node, 0);
    Node->Activate(Context, nullptr, Activation);
    EXPECT_THAT(std::vector<int32>(Activation.Result.begin(), Activation.Result.end()), testing::ElementsAre(0)) << "Out, finishing";

    UOstraAIFactionsController* Factions = UOstraAISubsystem::Get()->GetFactionsController();
    ASSERT_NE(Factions, nullptr);
    for (UTestAIStub* Bandit : {Bandit1, Bandit2})
    {
        // The attitude is asked for in both directions, because one side being hostile does not by
        // itself say that the other is.
        EXPECT_EQ(Factions->GetAttitude(Bandit->GetStubId(), Guard->GetStubId(), Bandit, Guard), EOstraAIAttitude::Hostile);
        EXPECT_EQ(Factions->GetAttitude(Guard->GetStubId(), Bandit->GetStubId(), Guard, Bandit), EOstraAIAttitude::Hostile);
        EXPECT_TRUE(Bandit->Board->HasTag(TAG_OstraAI_Flag_InCombatScene));
        EXPECT_EQ(Bandit->Board->GetForcedTarget(), Guard);
    }
    EXPECT_NE(Factions->GetAttitude(Bandit1->GetStubId(), Bandit2->GetStubId(), Bandit1, Bandit2), EOstraAIAttitude::Hostile) << "one side stays together";
    EXPECT_TRUE(Guard->Board->HasTag(TAG_OstraAI_Flag_InCombatScene));
    // A board gives back a single forced target, so a later one replaces the earlier. The guard is
    // given Bandit1 and then Bandit2, in the order they were added, and keeps the second.
    EXPECT_EQ(Guard->Board->GetForcedTarget(), Bandit2) << "the last opponent set";
    // The constant serves as a number of seconds from now. The test does not tick between the
    // activation and this check, so the world time is still the same and the small tolerance
    // covers rounding.
    EXPECT_NEAR(Guard->Board->ForcedTargetEndTime - World()->GetTimeSeconds(), UQuestNodeSetupCombatScene::TargetPriority, 1e-3);
}
