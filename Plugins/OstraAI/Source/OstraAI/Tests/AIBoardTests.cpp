#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "OstraAIBoard.h"
#include "OstraAITags.h"

#include "Framework/World.h"

#include <gtest/gtest.h>

namespace
{
// Three agents with boards in a world: Own, A and B.
class AIBoardTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        for (UTestAIStub** Stub : {&Own, &A, &B})
        {
            *Stub = NewObject<UTestAIStub>(World());
            (*Stub)->Board = NewObject<UTestAIBoard>(*Stub);
        }
        Board = Own->Board;
    }
    void ClearFlags(UOstraAIBoard* Of) { Of->bSensedChanged = Of->bHostilesChanged = Of->bObserversChanged = false; }

    UTestAIStub* Own = nullptr;
    UTestAIStub* A = nullptr;
    UTestAIStub* B = nullptr;
    UOstraAIBoard* Board = nullptr;
};

TEST_F(AIBoardTest, HostilesAreSensedAndSensingMakesAnObserver)
{
    Board->BP_AddHostile(Own);
    EXPECT_EQ(Board->NumHostiles(), 0);
    EXPECT_FALSE(Board->HasSensedObject(Own));
    EXPECT_FALSE(Board->bHostilesChanged || Board->bSensedChanged);

    // Hostile but not sensed (perception lost it): adding it again senses it, without a second hostile entry.
    Board->BP_AddHostile(A);
    Board->RemoveSensedObject(A);
    EXPECT_EQ(A->Board->NumObservers(), 0);
    ClearFlags(Board);
    Board->BP_AddHostile(A);
    EXPECT_TRUE(Board->HasHostile(A));
    EXPECT_EQ(Board->NumHostiles(), 1);
    EXPECT_FALSE(Board->bHostilesChanged);
    EXPECT_TRUE(Board->bSensedChanged);
    EXPECT_TRUE(Board->HasSensedObject(A));
    EXPECT_EQ(A->Board->Observers, (std::vector<TWeakObjectPtr<UOstraAIStub>>{Own}));
    EXPECT_TRUE(A->Board->bObserversChanged);

    // Sensing twice changes nothing; a gone observer is not counted.
    ClearFlags(Board);
    Board->AddSensedObject(A);
    EXPECT_FALSE(Board->bSensedChanged);
    B->Board->AddSensedObject(A);
    EXPECT_EQ(A->Board->NumObservers(), 2);
    B->MarkAsGarbage();
    CollectGarbage();
    EXPECT_EQ(A->Board->NumObservers(), 1);
}

TEST_F(AIBoardTest, AForcedTargetIsHostileUntilItsEndTime)
{
    World()->Tick(ELevelTick::LEVELTICK_All, 2.0f);
    const double Now = World()->GetTimeSeconds();
    Board->SetForcedTarget(A, 5.0f);
    EXPECT_EQ(Board->GetForcedTarget(), A);
    EXPECT_DOUBLE_EQ(Board->ForcedTargetEndTime, Now + 5.0);
    EXPECT_TRUE(Board->HasHostile(A));
    EXPECT_TRUE(Board->HasTag(TAG_OstraAI_Flag_ForceCombat, true));

    Board->SetForcedTarget(Own, 9.0f);
    EXPECT_EQ(Board->GetForcedTarget(), A);

    Board->SetForcedTarget(nullptr, 3.0f);
    EXPECT_EQ(Board->GetForcedTarget(), nullptr);
    EXPECT_DOUBLE_EQ(Board->ForcedTargetEndTime, Now + 3.0);
    EXPECT_FALSE(Board->HasTag(TAG_OstraAI_Flag_ForceCombat));
    // Losing the force keeps the stub sensed and hostile.
    EXPECT_TRUE(Board->HasHostile(A));
    EXPECT_TRUE(Board->HasSensedObject(A));
}

TEST_F(AIBoardTest, TagTestsAreExactOrThroughParents)
{
    Board->AddTag(TAG_OstraAI_Action_Attack_Melee_Swing);
    EXPECT_TRUE(Board->HasTag(TAG_OstraAI_Action_Attack));
    EXPECT_FALSE(Board->HasTag(TAG_OstraAI_Action_Attack, true));
    EXPECT_FALSE(Board->HasTag(FGameplayTag()));
    EXPECT_TRUE(Board->HasAllTags(FGameplayTagContainer()));
    EXPECT_TRUE(Board->HasAllTags(FGameplayTagContainer(), true));
    EXPECT_FALSE(Board->HasAnyTags(FGameplayTagContainer()));
    EXPECT_FALSE(Board->HasAnyTags(FGameplayTagContainer(), true));
    EXPECT_FALSE(Board->RemoveTag(TAG_OstraAI_Action_Attack));
    EXPECT_TRUE(Board->RemoveTag(TAG_OstraAI_Action_Attack_Melee_Swing));
    EXPECT_FALSE(Board->HasTag(TAG_OstraAI_Action_Attack));
}

TEST_F(AIBoardTest, RecentAttacksKeepTheTenNewestFirst)
{
    for (int32 Index = 0; Index < 12; ++Index)
    {
        FOstraAI_Attack_Payload Attack;
        Attack.Damage = float(Index);
        Board->RecordRecentAttack(Attack, TAG_OstraAI_CharacterPose_Left);
    }
    const std::vector<FOstraAI_Attack_Payload>& Attacks = Board->Combat.RecentAttacks;
    ASSERT_EQ(Attacks.size(), 10u);
    EXPECT_EQ(Attacks.front().Damage, 11.0f);
    EXPECT_EQ(Attacks.back().Damage, 2.0f);
}

TEST_F(AIBoardTest, AnActionThatNeverRanCountsAsRanAtTimeZero)
{
    World()->Tick(ELevelTick::LEVELTICK_All, 4.0f);
    const double Now = World()->GetTimeSeconds();
    EXPECT_TRUE(Board->HasFinishedActionRecently(TAG_OstraAI_Action_Move, Now));
    EXPECT_FALSE(Board->HasFinishedActionRecently(TAG_OstraAI_Action_Move, Now - 0.5));
    Board->ActionTimestamps[TAG_OstraAI_Action_Move] = Now - 1.0;
    EXPECT_TRUE(Board->HasPerformedActionRecently(TAG_OstraAI_Action_Move, 1.0));
    EXPECT_FALSE(Board->HasPerformedActionRecently(TAG_OstraAI_Action_Move, 0.5));
}

TEST_F(AIBoardTest, TheIndicatorShowsTheTopEntryOfTheHighestRow)
{
    using enum EOstraIndicatorIconType;
    std::vector<EOstraIndicatorIconType> Broadcasts;
    Board->Indicator.OnIndicatorIconTypeChanged.AddLambda([&](EOstraIndicatorIconType Type) { Broadcasts.push_back(Type); });
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), Defending);

    const int32 Left = Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {AttackingFromTheLeft}, false);
    const int32 Top = Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {AttackingFromTheTop}, false);
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingFromTheTop);
    Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {WeakSpotOnTheLeft}, true);
    Board->AddIndicatorState(EOstraIndicatorStatePriority::Low, {WeakSpotOnTheTop}, false);
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingFromTheTop);

    Board->ActivateParryWindowForIndicatorState(Top);
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingFromTheTop_ParryWindow);
    const int32 Unblockable = Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {AttackingUnblockable}, false);
    Broadcasts.clear();
    Board->ActivateParryWindowForIndicatorState(Unblockable);
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingUnblockable);
    EXPECT_TRUE(Broadcasts.empty());

    EXPECT_TRUE(Board->RemoveIndicatorState(Unblockable));
    EXPECT_TRUE(Board->RemoveIndicatorState(Top));
    EXPECT_FALSE(Board->RemoveIndicatorState(Top));
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingFromTheLeft);
    EXPECT_TRUE(Board->RemoveIndicatorState(Left));
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), WeakSpotOnTheLeft);
    EXPECT_EQ(Broadcasts, (std::vector<EOstraIndicatorIconType>{AttackingFromTheTop_ParryWindow, AttackingFromTheLeft, WeakSpotOnTheLeft}));
}
} // namespace
