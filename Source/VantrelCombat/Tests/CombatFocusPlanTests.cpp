// Planning focus abilities: the checks in order and what a refusal leaves alone, the targets of each kind, the
// cost queries the interface shows, and taking the last action back with its item reservation.
#include "CombatFocusPlanFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "LoadedMontageParameters.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// Plans abilities through TryPlanAbility, takes them back with CancelAbility, and reads the plan,
// its health sum and its item reservations straight from the component, while the listener shows
// what was announced. The budget is small on purpose: three charge slots, one Potion and no Stake,
// so a single ability can be made to fail on one chosen cost. Tests that loop over cases call
// Activate(true) first, which empties the plan of the previous case but leaves the listener's
// lists as they were.
constexpr FItemHandle Potion = 7;
constexpr FItemHandle Stake = 8;

class CombatFocusPlanTest : public CombatFocusTest
{
protected:
    void SetUp() override
    {
        CombatFocusTest::SetUp();
        // Three slots and one potion are what the cases count against: a cost of 4 is too much
        // from the start, a cost of 2 is too much once 2 are planned, and a second potion has
        // nothing left to reserve.
        SetCharges(3.0f);
        GiveItem(Potion, 1);
        Enemy = SpawnNpc(FVector(300, 0, 0), ECharacterAttitude::Aggressive);
        Component->FocusTarget = Enemy;
        Component->OnFocusModeEntered();
        ASSERT_TRUE(Component->IsActive());
        // Instant abilities are planned, not executed, in a fight.
        Component->CurrentFocusAbilitiesMode = EFocusAbilitiesMode::FocusCombatMode;
    }
    // The focus target from SetUp on, and so the one target of an ability with Single or AoE
    // targeting.
    AActor* Enemy = nullptr;
};
} // namespace

TEST_F(CombatFocusPlanTest, EachCheckRefusesInOrderAndARefusalChangesNeitherTheCostSumNorTheReservations)
{
    struct FCase
    {
        // Shown by SCOPED_TRACE with a failed expectation, since the loop runs the same lines for
        // the whole table.
        const char* Name;
        // Prepares the component (and may plan actions first); answers the ability to plan (null: none).
        std::function<UFocusAbilityBase*()> Arrange;
        // The answer expected from TryPlanAbility; it also chooses whether the loop checks for one
        // added action or for an untouched plan.
        bool bPlanned;
    };
    // The lambdas run inside the loop, after the reset, so the state they set is still in place
    // when the ability is planned. The abilities meant to fail on charges or items also cost 5
    // health: a sum raised before the failing check would show up.
    const std::vector<FCase> Cases = {
        {"while a plan executes", [&] { Component->bExecuting = true; return MakeAbility(); }, false},
        {"while a focus montage plays",
         [&] {
             // A montage that is not finished counts as playing, and that alone refuses an ability
             // whose costs are covered.
             auto* Montage = NewObject<ULoadedMontageParameters>(World());
             Montage->Data.bFinished = false;
             FocusService()->CurrentMontageParameters = Montage;
             return MakeAbility();
         },
         false},
        {"a null ability", [&]() -> UFocusAbilityBase* { return nullptr; }, false},
        {"a passive ability", [&] { return NewObject<UPlanTestPassiveAbility>(Player); }, false},
        {"a passive instant ability in the open world",
         [&] {
             // Open-world mode executes an instant ability without any check. This one is instant
             // and passive, so its refusal shows that the passive check comes before that
             // shortcut.
             Component->CurrentFocusAbilitiesMode = EFocusAbilitiesMode::FocusOpenWorldMode;
             return NewObject<UPlanTestPassiveAbility>(Player);
         },
         false},
        {"more charges than the slots hold", [&] { return MakeAbility(4, 5.0f); }, false},
        {"charges beyond what the plan leaves",
         [&] {
             // Uses 2 of the 3 slots, which leaves 1 for an ability that costs 2.
             Component->TryPlanAbility(MakeAbility(2));
             return MakeAbility(2, 5.0f);
         },
         false},
        {"an item the inventory lacks", [&] { return MakeAbility(1, 5.0f, Stake); }, false},
        {"an item already reserved by the plan",
         [&] {
             // Reserves the only potion. The inventory still holds it, so the second request can
             // be refused only if reservations are subtracted from what is held.
             Component->TryPlanAbility(MakeAbility(1, 0.0f, Potion));
             return MakeAbility(1, 5.0f, Potion);
         },
         false},
        {"charges the plan leaves", [&] { return MakeAbility(3, 5.0f); }, true},
        {"an item the inventory holds", [&] { return MakeAbility(1, 5.0f, Potion); }, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Empties the plan left by the previous case; otherwise its charges and its reserved
        // potion would count against this one.
        Component->Activate(true);
        // The open-world case changes the mode, and with that mode left in place later cases would
        // not run under the fight's rules.
        Component->CurrentFocusAbilitiesMode = EFocusAbilitiesMode::FocusCombatMode;
        // Removes the unfinished montage of an earlier case, which would refuse the cases after
        // it.
        FocusService()->CurrentMontageParameters = nullptr;
        // Arrange has to run before the snapshots below because it may plan an action itself: in
        // the case of charges beyond the plan, ActionsBefore is 1, not 0.
        UFocusAbilityBase* Ability = Case.Arrange();
        const size_t ActionsBefore = Component->PlannedActions.size();
        const float CostBefore = Component->PlannedHealthOrBloodCost;
        const auto ItemsBefore = Component->PlannedItemQuantities;
        // Cleared after Arrange, so that the announcement of an action planned there is not taken
        // for one of the ability under test.
        Listener->Submitted.clear();

        EXPECT_EQ(Component->TryPlanAbility(Ability), Case.bPlanned);

        if (Case.bPlanned)
        {
            // An assertion that stops the test, because back() on an empty plan is undefined.
            ASSERT_EQ(Component->PlannedActions.size(), ActionsBefore + 1);
            EXPECT_EQ(Component->PlannedActions.back().Ability, Ability);
            // Both accepted cases use an ability that costs 5 health, so the difference can be a
            // fixed number.
            EXPECT_FLOAT_EQ(Component->PlannedHealthOrBloodCost, CostBefore + 5.0f);
            EXPECT_THAT(Listener->Submitted, ElementsAre(Ability));
        }
        else
        {
            EXPECT_EQ(Component->PlannedActions.size(), ActionsBefore);
            EXPECT_FLOAT_EQ(Component->PlannedHealthOrBloodCost, CostBefore);
            EXPECT_EQ(Component->PlannedItemQuantities, ItemsBefore);
            EXPECT_THAT(Listener->Submitted, IsEmpty());
        }
        Component->bExecuting = false;
    }
    FocusService()->CurrentMontageParameters = nullptr;
}

TEST_F(CombatFocusPlanTest, AnItemCostReservesOneOfTheItemWithTheAction)
{
    // The reservation is kept twice: as a count by item, which later checks subtract, and as the
    // handle in the action, which cancelling needs to know what to give back.
    ASSERT_TRUE(Component->TryPlanAbility(MakeAbility(1, 0.0f, Potion)));
    EXPECT_EQ(Component->PlannedItemQuantities, (std::map<FItemHandle, int32>{{Potion, 1}}));
    EXPECT_EQ(Component->PlannedActions.back().ReservedItem, Potion);
    // An action without an item has to record the invalid handle, not the potion of the action
    // before it.
    ASSERT_TRUE(Component->TryPlanAbility(MakeAbility(1)));
    EXPECT_EQ(Component->PlannedActions.back().ReservedItem, InvalidItemHandle);
}

TEST_F(CombatFocusPlanTest, AnInstantAbilityInTheOpenWorldIsExecutedWithoutAnyCheckAndNotPlanned)
{
    Component->CurrentFocusAbilitiesMode = EFocusAbilitiesMode::FocusOpenWorldMode;
    // 99 charges against 3 slots and a Stake that is not in the inventory: with any cost check in
    // the way, this ability would be refused.
    UPlanTestAbility* Instant = MakeAbility(99, 5.0f, Stake);
    Instant->bInstant = true;
    EXPECT_TRUE(Component->TryPlanAbility(Instant));
    EXPECT_THAT(Listener->Submitted, IsEmpty());
    EXPECT_THAT(Component->PlannedItemQuantities, IsEmpty());
}

TEST_F(CombatFocusPlanTest, TheNewFlowChecksTheCostsAndThenExecutesInsteadOfPlanning)
{
    Component->bNewFlowEnabled = true;
    // 4 charges exceed the 3 slots. The next line asks for 1 charge, which fits, so there the
    // missing Stake is the reason for the refusal.
    EXPECT_FALSE(Component->TryPlanAbility(MakeAbility(4)));
    EXPECT_FALSE(Component->TryPlanAbility(MakeAbility(1, 0.0f, Stake)));
    EXPECT_TRUE(Component->TryPlanAbility(MakeAbility(1, 5.0f, Potion)));
    // An accepted ability without a submit announcement is the sign that it went to execution and
    // not into the plan.
    EXPECT_THAT(Listener->Submitted, IsEmpty());
}

TEST_F(CombatFocusPlanTest, TheTargetsFollowTheTargetingType)
{
    AActor* Friend = SpawnNpc(FVector(0, 300, 0), ECharacterAttitude::Friendly);
    AActor* Hostile = SpawnNpc(FVector(0, -300, 0), ECharacterAttitude::Hostile);
    // A plain actor without an NPC combat component, which All has to pass over even though the
    // radius query returns it.
    AActor* Crate = World()->SpawnActor<AActor>();
    struct FCase
    {
        ECombatFocusTargetingType Type;
        // What the combat double answers to the radius query, in this order. It matters to the All
        // cases; the other kinds take the focus target or the player.
        std::vector<AActor*> InRadius;
        std::vector<AActor*> Targets;
    };
    const std::vector<FCase> Cases = {
        {ECombatFocusTargetingType::Single, {}, {Enemy}},
        {ECombatFocusTargetingType::AoE, {}, {Enemy}},
        {ECombatFocusTargetingType::Self, {}, {Player}},
        // Friends and actors without an NPC combat component are left out, in range order.
        {ECombatFocusTargetingType::All, {Friend, Enemy, Crate, Hostile}, {Enemy, Hostile}},
        {ECombatFocusTargetingType::All, {}, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(int32(Case.Type));
        Component->Activate(true);
        PlayerCombat->ActorsInRadius = Case.InRadius;
        // Zero charges, so the charge check cannot decide any of these cases. The last one is
        // accepted with no targets, so an empty target list is no reason to refuse.
        UPlanTestAbility* Ability = MakeAbility(0);
        Ability->Targeting = Case.Type;
        ASSERT_TRUE(Component->TryPlanAbility(Ability));
        EXPECT_EQ(Component->PlannedActions.back().Targets, Case.Targets);
    }
    // The double starts at -1 and stores the radius of the latest query, so 1500 proves both that
    // the query ran and which range it used.
    EXPECT_FLOAT_EQ(PlayerCombat->AskedRadius, 1500.0f);
}

TEST_F(CombatFocusPlanTest, TheChargeCheckTruncatesTheCostAndTheSlotsAndNeedsTheAttribute)
{
    // 3.9 slots count as 3; the planned 2 leave 1. A cost of 1.9 counts as 1 and fits, while 2.0
    // and 2.7 both count as 2 and do not.
    SetCharges(3.9f);
    ASSERT_TRUE(Component->TryPlanAbility(MakeAbility(2)));
    struct FCase
    {
        float Cost;
        bool bAccepted;
    };
    for (const FCase& Case : {FCase{1.0f, true}, FCase{1.9f, true}, FCase{2.0f, false}, FCase{2.7f, false}})
    {
        EXPECT_EQ(Component->CanPlanNextChargeCostAbility(Case.Cost), Case.bAccepted) << Case.Cost;
    }
    // A default attribute is not valid, and then even a cost of 0 is refused. The health query
    // does not depend on it and accepts a cost of a million.
    Component->ChargedActionSlotsAttribute = FGameplayAttribute();
    EXPECT_FALSE(Component->CanPlanNextChargeCostAbility(0.0f));
    EXPECT_TRUE(Component->CanPlanNextHealthCostAbility(1.0e6f));
}

TEST_F(CombatFocusPlanTest, TheOverallCostsCountAnAbilityOnlyOnceItIsPlanned)
{
    UPlanTestAbility* Twice = MakeAbility(1, 4.0f);
    UPlanTestAbility* Other = MakeAbility(1, 10.0f);
    EXPECT_FALSE(Component->IsAbilityAlreadyPlanned(Twice));
    // For an ability not yet planned the answer is the plan's sum plus its own cost, as a preview:
    // 0 + 1 = 1.
    EXPECT_EQ(Component->GetOverallPlannedFocusChargeCost(Twice), 1);
    ASSERT_TRUE(Component->TryPlanAbility(Twice));
    ASSERT_TRUE(Component->TryPlanAbility(Twice));
    EXPECT_TRUE(Component->IsAbilityAlreadyPlanned(Twice));
    // Planned twice, the ability is already in the sum twice, so its cost is not added again: 1 +
    // 1 = 2, not 3, and 4 + 4 = 8 health.
    EXPECT_EQ(Component->GetOverallPlannedFocusChargeCost(Twice), 2);
    EXPECT_FLOAT_EQ(Component->GetOverallPlannedHealthOrBloodCost(Twice), 8.0f);
    // Other is not in the plan, so its cost comes on top: 2 + 1 = 3 charges and 8 + 10 = 18
    // health.
    EXPECT_EQ(Component->GetOverallPlannedFocusChargeCost(Other), 3);
    EXPECT_FLOAT_EQ(Component->GetOverallPlannedHealthOrBloodCost(Other), 18.0f);
    // Without an ability the query gives the plain sum of the plan.
    EXPECT_EQ(Component->GetOverallPlannedFocusChargeCost(nullptr), 2);
}

TEST_F(CombatFocusPlanTest, AnInstantActionInThePlanOrAnyActionInTheNewFlowCountsAsInstant)
{
    UPlanTestAbility* Instant = MakeAbility(0);
    Instant->bInstant = true;
    EXPECT_FALSE(Component->IsInstantActionPlanned());
    ASSERT_TRUE(Component->TryPlanAbility(MakeAbility(1)));
    EXPECT_FALSE(Component->IsInstantActionPlanned());
    // The same plan with its one ordinary action now counts as instant; only the flow has changed.
    Component->bNewFlowEnabled = true;
    EXPECT_TRUE(Component->IsInstantActionPlanned());
    // Has to be switched back before the next call, because in the new flow TryPlanAbility
    // executes the ability and adds nothing to the plan.
    Component->bNewFlowEnabled = false;
    ASSERT_TRUE(Component->TryPlanAbility(Instant));
    EXPECT_TRUE(Component->IsInstantActionPlanned());
}

TEST_F(CombatFocusPlanTest, CancellingAnEmptyPlanRefusesAndAnnouncesNothing)
{
    EXPECT_FALSE(Component->CancelAbility());
    EXPECT_THAT(Listener->Cancelled, IsEmpty());
}

TEST_F(CombatFocusPlanTest, CancellingTakesBackTheLastActionItsCostAndTheItemItReserved)
{
    AActor* Other = SpawnNpc(FVector(0, 300, 0), ECharacterAttitude::Aggressive);
    struct FCase
    {
        const char* Name;
        ECombatFocusTargetingType Type;
        // After planning the main target changes, so the item the ability names now differs.
        bool bRetarget;
    };
    for (const FCase& Case : {FCase{"no targets", ECombatFocusTargetingType::All, false}, FCase{"a changed target", ECombatFocusTargetingType::Single, true}})
    {
        SCOPED_TRACE(Case.Name);
        // The previous case ends with a potion action in the plan. Without this reset the potion
        // would still be reserved and Last would be refused.
        Component->Activate(true);
        Component->FocusTarget = Enemy;
        Listener->Cancelled.clear();
        UPlanTestAbility* First = MakeAbility(1, 2.0f);
        UPlanTestAbility* Last = MakeAbility(1, 5.0f, Potion);
        // In the first case this is All, and the double's list of actors is empty, so Last is
        // planned with no target from which its item could be asked again.
        Last->Targeting = Case.Type;
        // Last needs a Stake for Other and a Potion for any other target, so the item it names
        // depends on the target at the time of asking.
        Last->ItemByTarget[Other] = Stake;
        ASSERT_TRUE(Component->TryPlanAbility(First));
        ASSERT_TRUE(Component->TryPlanAbility(Last));
        if (Case.bRetarget)
        {
            // Asked now, Last would name the Stake. Cancelling must use the item stored with the
            // action, or the Potion would stay reserved.
            Component->PlannedActions.back().Targets = {Other};
        }

        EXPECT_TRUE(Component->CancelAbility());
        ASSERT_EQ(Component->PlannedActions.size(), 1u);
        EXPECT_EQ(Component->PlannedActions.front().Ability, First);
        // 2 + 5 were planned and the 5 of the cancelled action is taken off again.
        EXPECT_FLOAT_EQ(Component->PlannedHealthOrBloodCost, 2.0f);
        // The entry has to leave the map; a Potion left with a count of 0 would fail here.
        EXPECT_THAT(Component->PlannedItemQuantities, IsEmpty());
        EXPECT_THAT(Listener->Cancelled, ElementsAre(Last));
        // The released potion can be planned again.
        EXPECT_TRUE(Component->TryPlanAbility(MakeAbility(1, 0.0f, Potion)));
    }
}

TEST_F(CombatFocusPlanTest, ActivationClearsThePlanItsSumsAndTheExecutingFlag)
{
    ASSERT_TRUE(Component->TryPlanAbility(MakeAbility(1, 3.0f, Potion)));
    Component->bExecuting = true;
    // The component is already active and no reset is asked for, yet the plan is cleared, so the
    // clearing does not hang on this argument.
    Component->Activate(false);
    EXPECT_THAT(Component->PlannedActions, IsEmpty());
    EXPECT_FLOAT_EQ(Component->PlannedHealthOrBloodCost, 0.0f);
    EXPECT_THAT(Component->PlannedItemQuantities, IsEmpty());
    EXPECT_FALSE(Component->IsExecuting());
}
