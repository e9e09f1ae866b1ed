// Executing plans: charges, waivers and the spell cost, the event each ability gets, skipped actions, the class
// whose end advances the plan, and what a whole execution leaves behind.
#include "CombatFocusExecFixture.h"
#include "Components/PlayerCombatComponent.h"
#include "NPCDefenseDraws.h"
#include "PlayerAttributeSet.h"
#include "VampireAttributeSet.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// The whole plan is charged when it starts, yet a cancelled hit gives back only what the running
// action cost. With costs of 1, 0 and 2, the start applies -1 and -2, and the free action applies
// no effect at all.
TEST_F(CombatFocusExecTest, ChargesEachCostedActionOnceAndACancelledHitRefundsOnlyTheRunningAction)
{
    UExecTestAbility* A = Grant(UExecTestAbilityA::StaticClass());
    UExecTestAbility* B = Grant(UExecTestAbilityB::StaticClass());
    UExecTestAbility* C = Grant(UExecTestAbilityC::StaticClass());
    A->Charges = 1;
    B->Charges = 0;
    C->Charges = 2;
    AddFocusComponent();
    Plan(A, {});
    Plan(B, {});
    Plan(C, {});

    Component->ExecutePlan();
    // Both charges are already out while the first ability is still running. Charges are negative
    // magnitudes; a cancelled hit uses the same effect class with a positive one.
    EXPECT_THAT(Applied(UExecConsumeEffect::StaticClass(), TAG_Effect_FocusChargesCost), ElementsAre(-1.0f, -2.0f));
    EXPECT_EQ(Listener->CostsAnnounced, 2);
    ASSERT_TRUE(A->IsActive());
    // Holds the cost of the running action, not the plan's total of 3.
    EXPECT_EQ(Component->LastChargeCost, 1);

    // The first action's hit: its own charge comes back, once.
    Specs.clear();
    // The first call uses up the remembered cost, so the second has nothing left to return and the
    // list below holds a single 1.
    Component->OnAbilityHitCanceled();
    Component->OnAbilityHitCanceled();
    EXPECT_THAT(Applied(UExecConsumeEffect::StaticClass(), TAG_Effect_FocusChargesCost), ElementsAre(1.0f));

    End(A);
    ASSERT_TRUE(B->IsActive());
    // The records are emptied so that the zero below speaks only for the free action, not for the
    // refund made before it.
    Specs.clear();
    Component->OnAbilityHitCanceled();
    EXPECT_EQ(AppliedCount(UExecConsumeEffect::StaticClass()), 0) << "a free action refunds nothing";

    End(B);
    ASSERT_TRUE(C->IsActive());
    EXPECT_EQ(Component->LastChargeCost, 2);
    End(C);
    EXPECT_EQ(Component->LastChargeCost, 0) << "an ended action keeps nothing to refund";
    Component->OnAbilityHitCanceled();
    EXPECT_EQ(AppliedCount(UExecConsumeEffect::StaticClass()), 0);
    EXPECT_FALSE(Component->IsExecuting());
}

// The charge is the planned cost, limited to what the resource holds above the minimum and never
// below zero. The plans here have no actions, which shows that the cost comes from
// PlannedHealthOrBloodCost alone.
TEST_F(CombatFocusExecTest, TheSpellCostIsChargedOnceAfterTheClampAndNeverHeals)
{
    struct FCase
    {
        const char* Name;
        bool bVampire;
        float Resource;
        float Minimum;
        float Planned;
        float Expected;
    };
    // Health 10 with minimum 5 leaves 5 to spend, so a planned 8 becomes 5. Health 4 is already 1
    // short, and the result is 0, not -1, which would heal. Blood 20 leaves 15 of a planned 18.
    // The zero case still applies one effect, with magnitude 0.
    const FCase Cases[] = {
        {"within the resource", false, 10.0f, 5.0f, 3.0f, 3.0f},
        {"clamped to the minimum", false, 10.0f, 5.0f, 8.0f, 5.0f},
        {"exactly down to the minimum", false, 10.0f, 5.0f, 5.0f, 5.0f},
        {"already below the minimum", false, 4.0f, 5.0f, 2.0f, 0.0f},
        {"a vampire pays from blood", true, 20.0f, 5.0f, 18.0f, 15.0f},
    };
    AddFocusComponent();
    UAbilitySystemComponent* Abilities = Pawn->AbilitySystem;
    for (const FCase& Case : Cases)
    {
        Specs.clear();
        // Sets the count instead of adding to it, so a case does not inherit the form of the one
        // before.
        Abilities->SetLooseGameplayTagCount(TAG_Player_IsVampire, Case.bVampire ? 1 : 0);
        // The other pool stays full, so that a wrong pool would show.
        Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), Case.bVampire ? 100.0f : Case.Resource);
        Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodAttribute(), Case.bVampire ? Case.Resource : 100.0f);
        Abilities->SetNumericAttributeBase(UPlayerAttributeSet::GetMinimumHpAfterAbilityCostAttribute(), Case.Minimum);
        Component->PlannedHealthOrBloodCost = Case.Planned;
        Component->ExecutePlan();
        EXPECT_THAT(Applied(UExecSpellCostEffect::StaticClass(), TAG_Effect_SpellCost), ElementsAre(Case.Expected)) << Case.Name;
    }
}

// Each action's cost is waived or kept by its own draw, taken in plan order, and what remains is
// charged as one effect: 3 + 4 planned, 3 waived, 4 charged.
TEST_F(CombatFocusExecTest, WaiversAreDrawnPerActionFromTheSharedGenerator)
{
    UExecTestAbility* A = Grant(UExecTestAbilityA::StaticClass());
    UExecTestAbility* B = Grant(UExecTestAbilityB::StaticClass());
    A->HealthCost = 3.0f;
    B->HealthCost = 4.0f;
    A->WaiverChance = 0.5f;
    B->WaiverChance = 0.5f;
    AddFocusComponent();
    Plan(A, {});
    Plan(B, {});
    // The sum of both health costs, as it stands before any waiver.
    Component->PlannedHealthOrBloodCost = 7.0f;
    // 16000 / 32767 is below one half: the first cost is waived; 17000 / 32767 is not.
    ASSERT_TRUE(NPCDraws::SeedNextDraws(16000, 17000));
    Component->ExecutePlan();
    EXPECT_THAT(Applied(UExecSpellCostEffect::StaticClass(), TAG_Effect_SpellCost), ElementsAre(4.0f));
    // Each ability instance also learns what was really charged for it, which is 0 after a waiver.
    EXPECT_EQ(A->ChargedHealthCost, 0.0f);
    EXPECT_EQ(B->ChargedHealthCost, 4.0f);
}

// Several targets travel as one target data entry listing them all, while the event's own target
// is the first of them. The log proves that the announcement comes before the event.
TEST_F(CombatFocusExecTest, TheActivatedAbilityGetsEveryTargetInOneEntryAfterTheActionIsAnnounced)
{
    UExecTestAbility* A = Grant(UExecTestAbilityA::StaticClass());
    AddFocusComponent();
    AExecTestTarget* First = SpawnTarget({300, 0, 0});
    AExecTestTarget* Second = SpawnTarget({300, 200, 0});
    Plan(A, {First, Second});
    Component->ExecutePlan();

    ASSERT_TRUE(A->IsActive());
    EXPECT_THAT(Listener->Log, ElementsAre("executed ExecTestAbilityA", "event " + First->GetName()));
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Instigator.Get(), Pawn);
    EXPECT_EQ(Events[0].Target.Get(), First);
    ASSERT_EQ(Events[0].TargetData.Num(), 1);
    EXPECT_THAT(Events[0].TargetData.Get(0)->Actors, ElementsAre(First, Second));
    // Only the first target is announced, and clearing the focus target afterwards adds no entry
    // to the list.
    EXPECT_THAT(Listener->TargetsAnnounced, ElementsAre(First));
    EXPECT_THAT(First->Told, ElementsAre(true, false)) << "targeted for its action, then the plan's start clears the focus target";
}

// An action that cannot run must neither stop the plan nor keep its charge. The refund comes
// through the separate refund effect, once for the skipped action, and the following action starts
// within the same ExecutePlan call.
TEST_F(CombatFocusExecTest, ASkippedActionIsRefundedOnceAndThePlanGoesOn)
{
    struct FCase
    {
        const char* Name;
        bool bTargetGone;
        bool bCanBeActivated;
        bool bRefuseActivation;
    };
    // Each row fails exactly one condition and passes the other two, so each reason for skipping
    // is tested on its own.
    const FCase Cases[] = {
        {"its target is gone", true, true, false},
        {"the ability may not be used on it", false, false, false},
        {"the ability does not activate", false, true, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Gives every case a fresh world and empty records. Ending on SetUp leaves a world for the
        // framework's own TearDown after the last case.
        TearDown();
        SetUp();
        UExecTestAbility* A = Grant(UExecTestAbilityA::StaticClass());
        UExecTestAbility* B = Grant(UExecTestAbilityB::StaticClass());
        A->Charges = 1;
        A->bCanBeActivated = Case.bCanBeActivated;
        A->bRefuseActivation = Case.bRefuseActivation;
        AddFocusComponent();
        AExecTestTarget* Target = SpawnTarget({300, 0, 0});
        AExecTestTarget* Other = SpawnTarget({300, 100, 0});
        Plan(A, {Target});
        Plan(B, {Other});
        if (Case.bTargetGone)
        {
            // Destroyed after planning, so the plan still names a target that no longer exists
            // when it is executed.
            Target->Destroy();
        }
        Component->ExecutePlan();
        EXPECT_FALSE(A->IsActive());
        EXPECT_TRUE(B->IsActive()) << "the next action runs";
        EXPECT_EQ(AppliedCount(UExecRefundEffect::StaticClass()), 1);
        EXPECT_EQ(Component->LastChargeCost, 0) << "the skipped action's charge is refunded by the slot effect, not again by a cancelled hit";
        End(B);
        EXPECT_FALSE(Component->IsExecuting()) << "the plan never stalls";
        // Checked again after the second action to show that finishing the plan does not refund
        // the skipped one a second time.
        EXPECT_EQ(AppliedCount(UExecRefundEffect::StaticClass()), 1);
    }
}

// The plan waits for the class that was really activated, which may differ from the planned
// ability's class. Here A is planned and announced, B runs, and only B's end moves the index from
// 0 to 1.
TEST_F(CombatFocusExecTest, OnlyTheEndOfTheActivatedClassAdvancesThePlan)
{
    UExecTestAbility* A = Grant(UExecTestAbilityA::StaticClass());
    UExecTestAbility* B = Grant(UExecTestAbilityB::StaticClass());
    UExecTestAbility* C = Grant(UExecTestAbilityC::StaticClass());
    // A plays through B.
    A->ActivateClass = UExecTestAbilityB::StaticClass();
    AddFocusComponent();
    Plan(A, {});
    Plan(C, {});
    Component->ExecutePlan();
    ASSERT_TRUE(B->IsActive());
    EXPECT_FALSE(A->IsActive());
    EXPECT_THAT(Listener->Log, ElementsAre("executed ExecTestAbilityA", "event none")) << "the planned ability is announced";

    // Another ability ending does not move the plan.
    ASSERT_TRUE(Pawn->AbilitySystem->TryActivateAbilityByClass(UExecTestAbilityC::StaticClass()));
    End(C);
    EXPECT_EQ(Component->CurrentActionIndex, 0);
    EXPECT_TRUE(Component->IsExecuting());

    End(B);
    EXPECT_EQ(Component->CurrentActionIndex, 1);
    EXPECT_TRUE(C->IsActive());
    End(C);
    EXPECT_FALSE(Component->IsExecuting());
}

// Runs several plans in a row on one component, so anything left over from one would disturb the
// next. Specs is not cleared in between, which makes the refund count below cover the whole test.
TEST_F(CombatFocusExecTest, AWholeExecutionLeavesNothingBehind)
{
    UExecTestAbility* A = Grant(UExecTestAbilityA::StaticClass());
    UExecTestAbility* Finisher = Grant(UExecTestAbilityB::StaticClass());
    AddFocusComponent();
    UAbilitySystemComponent* Abilities = Pawn->AbilitySystem;

    // An empty plan finishes at once.
    Component->Activate(false);
    Component->ExecutePlan();
    EXPECT_FALSE(Component->IsExecuting());
    EXPECT_FALSE(Component->IsActive());
    EXPECT_FALSE(Component->AbilityEndedHandle.IsValid());
    EXPECT_FALSE(Focus()->bPlanRunning);

    // A finisher outside focus mode plans its class default object; the granted instance runs, and its input
    // block goes with the plan.
    AExecTestTarget* Target = SpawnTarget({300, 0, 0});
    Component->Activate(false);
    // The default object cannot be the one that runs; the component has to find the granted
    // instance of the same class, which is why the next check looks at Finisher.
    Plan(Cast<UFocusAbilityBase>(UExecTestAbilityB::StaticClass()->GetDefaultObject()), {Target});
    Component->ExecutePlan();
    ASSERT_TRUE(Finisher->IsActive());
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Target.Get(), Target);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Player_Input_BlockTagAbilities), 1);
    End(Finisher);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Player_Input_BlockTagAbilities), 0);
    // The component keeps a list of the loose tags it added. The list must be empty along with the
    // tag count, or a later clean-up could remove a tag twice.
    EXPECT_THAT(Component->AddedLooseTags, IsEmpty());
    EXPECT_FALSE(Component->IsExecuting());
    EXPECT_THAT(Component->PlannedActions, IsEmpty());

    // No finisher class: the action is skipped with its refund.
    Component->ExecuteFinisherAbility(nullptr, Target);
    EXPECT_FALSE(Component->IsExecuting());
    EXPECT_EQ(AppliedCount(UExecRefundEffect::StaticClass()), 1);

    // A cancelled ability ends its action as well; after the plan, ability ends touch nothing.
    Component->Activate(false);
    Plan(A, {});
    Component->ExecutePlan();
    End(A, true);
    EXPECT_FALSE(Component->IsExecuting());
    EXPECT_FALSE(Component->AbilityEndedHandle.IsValid());
    // Activated outside any plan. With the end handler unbound, the index stays at 1, one past the
    // single action of the finished plan.
    ASSERT_TRUE(Abilities->TryActivateAbilityByClass(UExecTestAbilityA::StaticClass()));
    End(A);
    EXPECT_EQ(Component->CurrentActionIndex, 1);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Player_Input_BlockTagAbilities), 0);
}

// Follows two actions on one enemy through the world's service, which names the running ability
// and passes cancelled hits on to the component. Costs of 2 and 1 differ, so a refund for the
// wrong action would show in its amount.
TEST_F(CombatFocusExecTest, TwoAbilitiesRunThroughTheFocusService)
{
    UExecTestAbility* A = Grant(UExecTestAbilityA::StaticClass());
    UExecTestAbility* B = Grant(UExecTestAbilityB::StaticClass());
    A->Charges = 2;
    B->Charges = 1;
    AddFocusComponent();
    AExecTestTarget* Enemy = SpawnTarget({300, 0, 0});
    UFocusAbilitiesSubsystem* Service = Focus();
    ASSERT_NE(Service, nullptr);
    Component->Activate(false);
    Plan(A, {Enemy});
    Plan(B, {Enemy});
    Component->ExecutePlan();

    EXPECT_EQ(Service->GetCurrentFocusAbility(), A);
    Specs.clear();
    // The service reports the first hit cancelled: the first action's two charges come back.
    Service->OnAbilityHitCanceled.Broadcast();
    EXPECT_THAT(Applied(UExecConsumeEffect::StaticClass(), TAG_Effect_FocusChargesCost), ElementsAre(2.0f));

    End(A);
    EXPECT_EQ(Service->GetCurrentFocusAbility(), B);
    Specs.clear();
    Service->OnAbilityHitCanceled.Broadcast();
    EXPECT_THAT(Applied(UExecConsumeEffect::StaticClass(), TAG_Effect_FocusChargesCost), ElementsAre(1.0f));
    End(B);

    EXPECT_EQ(Service->GetCurrentFocusAbility(), nullptr);
    EXPECT_FALSE(Component->IsExecuting());
    EXPECT_FALSE(Component->IsActive());
    EXPECT_FALSE(Service->bPlanRunning);
    EXPECT_EQ(Pawn->AbilitySystem->GetTagCount(TAG_Player_Input_BlockTagAbilities), 0);
    // One event per action. Clearing Specs does not touch Events, so both are still there.
    EXPECT_EQ(Events.size(), 2u);
}
} // namespace
