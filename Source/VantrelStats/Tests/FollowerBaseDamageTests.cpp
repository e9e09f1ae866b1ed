// A follower's base damage from the agents' boards: the floor without them, else the player's base follower damage
// times the follower's quest row within the budget the hostiles' health and the dealt damage leave.
#include "AIDoubles.h"
#include "ActorStubComponent.h"
#include "Content/DataTable.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Object/ClassRegistration.h"
#include "PlayerStatSystem.h"
#include "ServiceDoubles.h"
#include "StatsTestFixture.h"
#include "Tags/NativeGameplayTags.h"

#include <functional>

namespace
{
// A definition whose quest tags the test sets.
class UFollowerTestDefinition : public UCommunityNPCDefinitionBase
{
    // Takes the place of a real NPC definition: the stat system gets the follower's quest tags
    // through GetExtraTags, so changing QuestTags between two calls changes which row is looked
    // up.
    QS_CLASS(UFollowerTestDefinition, UCommunityNPCDefinitionBase)
public:
    FGameplayTagContainer GetExtraTags() const override { return QuestTags; }
    FGameplayTagContainer QuestTags;
};
} // namespace

QS_IMPLEMENT_CLASS(UFollowerTestDefinition, "VantrelStatsTests")

// Quest tags of followers.
namespace FollowerTestTags
{
// The last part of this tag equals the row name that SetUp adds to the multiplier table; the other
// tag has no row.
QS_DEFINE_NATIVE_TAG(QuestCompanion, "Quest.Follower.Companion");
QS_DEFINE_NATIVE_TAG(QuestStranger, "Quest.Follower.Stranger");
} // namespace FollowerTestTags

namespace
{
// Looks a tag up by its full name at run time, which is why the names used here are registered as
// native tags above.
FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// Builds the whole chain the damage is read through: a player agent known to the AI subsystem, a
// follower agent found through a component on its pawn, a board for each, and a table with one
// row. Every test starts with this chain complete, with no hostiles and no damage dealt.
class FollowerBaseDamageTest : public StatsWorldTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base SetUp, because the world it sets up must already offer
        // UTestAISubsystem when the lines below ask for it. TearDown runs in the opposite order,
        // so the world is finished with before they are taken out.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        StatsWorldTest::SetUp();
        Stats = World->GetSubsystem<UPlayerStatSystem>();
        // A fatal failure here also keeps the test body from running, so the tests can use Stats
        // without checking it.
        ASSERT_NE(Stats, nullptr);
        Player = Agent(Spawn(EKind::Player));
        World->GetSubsystem<UTestAISubsystem>()->PlayerStub = Player;
        // The base damage sits on the player's pawn and not on the follower's; 20 is well apart
        // from the floor of 10, so the two cannot be confused.
        SetBase(*Cast<AStatsTestCharacter>(Player->GetPawn()), UPlayerAttributeSet::GetBaseFollowerDamageAttribute(), 20.0f);
        FollowerPawn = Spawn();
        Follower = Agent(FollowerPawn);
        // Agent links the stub to the pawn but not the pawn to the stub. This component supplies
        // the way back, by which the follower's agent is found from the pawn alone.
        Cast<UActorStubComponent>(FollowerPawn->AddComponentByClass(UActorStubComponent::StaticClass()))->SetStub(Follower);
        Definition = NewObject<UFollowerTestDefinition>(World);
        Follower->Definition = Definition;
        auto* Table = NewObject<UDataTable>(World);
        Table->SetRowStruct(FFollowerDamageMultiplierStat::StaticStruct());
        FFollowerDamageMultiplierStat Row;
        Row.Damage = 2.5f;
        Table->AddRow(FName("Companion"), Row);
        Stats->FollowerMultipliers = Table;
    }
    void TearDown() override
    {
        StatsWorldTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // An agent with a board for the pawn.
    UTestAIStub* Agent(AStatsTestCharacter* Pawn) const
    {
        auto* Stub = NewObject<UTestAIStub>(World);
        Stub->Pawn = Pawn;
        Stub->Board = NewObject<UTestAIBoard>(World);
        return Stub;
    }
    // A hostile of the board with that much health.
    UTestAIStub* Hostile(UTestAIStub* Of, float Health)
    {
        AStatsTestCharacter* Pawn = Spawn();
        SetBase(*Pawn, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 1000.0f);
        SetBase(*Pawn, UCharacterBaseAttributeSet::GetHealthAttribute(), Health);
        UTestAIStub* Stub = Agent(Pawn);
        Of->Board->Hostiles.emplace_back(Stub);
        return Stub;
    }
    // Asks the system afresh on each call, so changes to boards, tags or dealt damage show in the
    // next result.
    float BaseDamage() const { return Stats->GetFollowerBaseDamage(FollowerPawn); }

    UPlayerStatSystem* Stats = nullptr;
    UTestAIStub* Player = nullptr;
    AStatsTestCharacter* FollowerPawn = nullptr;
    UTestAIStub* Follower = nullptr;
    UFollowerTestDefinition* Definition = nullptr;
};

// Each case cuts one link, expects the floor of 10 and restores the link before the next case, so
// a result can be blamed on a single missing piece.
TEST_F(FollowerBaseDamageTest, TheFloorWithoutEitherAgentOrBoard)
{
    struct FCase
    {
        const char* Name;
        std::function<void()> Break;
        std::function<void()> Mend;
    };
    // Kept so that Mend puts back the same boards; the lambdas hold references to these locals and
    // must not outlive the test.
    UOstraAIBoard* FollowerBoard = Follower->Board;
    UOstraAIBoard* PlayerBoard = Player->Board;
    const FCase Cases[] = {
        {"the follower's board", [&] { Follower->Board = nullptr; }, [&] { Follower->Board = FollowerBoard; }},
        {"the player's board", [&] { Player->Board = nullptr; }, [&] { Player->Board = PlayerBoard; }},
        {"the player's agent", [&] { World->GetSubsystem<UTestAISubsystem>()->PlayerStub = nullptr; },
         [&] { World->GetSubsystem<UTestAISubsystem>()->PlayerStub = Player; }},
        {"the follower's agent", [&] { FollowerPawn->FindComponentByClass<UActorStubComponent>()->SetStub(nullptr); },
         [&] { FollowerPawn->FindComponentByClass<UActorStubComponent>()->SetStub(Follower); }},
    };
    // Shows that the chain is complete to begin with. Without this check a broken setup would
    // return the floor for every case and the test would still pass.
    ASSERT_FLOAT_EQ(BaseDamage(), 20.0f) << "nothing dealt yet: the full damage";
    for (const FCase& Case : Cases)
    {
        Case.Break();
        EXPECT_FLOAT_EQ(BaseDamage(), 10.0f) << "without " << Case.Name;
        Case.Mend();
    }
    EXPECT_FLOAT_EQ(Stats->GetFollowerBaseDamage(nullptr), 10.0f);
}

// With nothing dealt the budget does not reduce the damage, so the row's factor shows directly: 20
// × 2.5 = 50 for the companion.
TEST_F(FollowerBaseDamageTest, TheFirstQuestTagsLastPartNamesTheFollowersRow)
{
    struct FCase
    {
        std::vector<const char*> QuestTags;
        float Expected;
    };
    // The row "Companion" multiplies by 2.5; a tag without a row, or no tag, by 1.
    const FCase Cases[] = {
        {{"Quest.Follower.Companion"}, 50.0f},
        {{"Quest.Follower.Stranger"}, 20.0f},
        {{}, 20.0f},
    };
    for (const FCase& Case : Cases)
    {
        // Tags would otherwise pile up from case to case, and the first one would go on choosing
        // the row.
        Definition->QuestTags = FGameplayTagContainer();
        for (const char* Name : Case.QuestTags)
        {
            Definition->QuestTags.AddTag(Tag(Name));
        }
        EXPECT_FLOAT_EQ(BaseDamage(), Case.Expected) << (Case.QuestTags.empty() ? "no tag" : Case.QuestTags[0]);
    }
    // The tag that does have a row is set again, so the factor of 1 can only come from the missing
    // table.
    Definition->QuestTags = FGameplayTagContainer(Tag("Quest.Follower.Companion"));
    Stats->FollowerMultipliers = nullptr;
    EXPECT_FLOAT_EQ(BaseDamage(), 20.0f) << "no table";
}

TEST_F(FollowerBaseDamageTest, TheBudgetCountsEachLiveHostileOfEitherSideOnce)
{
    // Hostiles with 300 and 500 health; the 500 one on both lists, a dead one and a gone one besides.
    Hostile(Player, 300.0f);
    UTestAIStub* Shared = Hostile(Follower, 500.0f);
    // Counted twice, this hostile would raise the enemy health to 1300 and the budget to 0.2 x
    // 1480 = 296. The 180 dealt would then lie under its 80 percent mark of 236.8 and the result
    // would be 20 instead of about 14.08.
    Player->Board->Hostiles.emplace_back(Shared);
    Hostile(Player, 4000.0f)->bPawnDead = true;
    Follower->Board->Hostiles.emplace_back(nullptr);
    // Enemy health 800: with F 180 and P 0 the budget is 0.2 x 980 = 196, and the damage falls linearly from 20 at
    // 156.8 to 10 at 196: 10 + 10 x 16 / 39.2.
    Stats->FollowersDealtDamage = 180.0f;
    EXPECT_NEAR(BaseDamage(), 10.0f + 10.0f * 16.0f / 39.2f, 1e-3f);
    // The dealt damage is part of the total, so the budget moves with it: 150 gives 190, whose 80
    // percent mark is 152, just above what was dealt.
    Stats->FollowersDealtDamage = 150.0f;
    EXPECT_FLOAT_EQ(BaseDamage(), 20.0f) << "within 80 percent of the budget 0.2 x 950 = 190";
    // This is the point where the dealt damage catches up with its own budget, F = 0.2 x (800 +
    // F), and from here the floor applies.
    Stats->FollowersDealtDamage = 200.0f;
    EXPECT_FLOAT_EQ(BaseDamage(), 10.0f) << "the whole budget 0.2 x 1000 = 200";
}
} // namespace
