// The reaction rules of a hit on their own: what each defence plays on both sides, when an additive hit stays
// additive, and when the chosen montage plays.
#include "Components/CombatHitReaction.h"

#include <gtest/gtest.h>

namespace
{
// A row fixes the attacker's set, the parry flag and the clock; the other two fields are checked
// by a rule over the defence, so a new row gets those checks too. Set and clock are chosen apart:
// the omni-block option turns BlockReacts into ParryReacts, while the clock stays Block in both
// omni-block rows.
TEST(CombatHitReaction, OnlyATakenHitEndsWithoutAMontageAndEachDefenceMakesTheAttackerReactItsWay)
{
    struct FCase
    {
        EDefenseType Defense;
        bool bParryOnOmniblock;
        EReactionSet Attacker;
        bool bAttackerParry;
        EReactionClock Clock;
    };
    const FCase Cases[] = {
        {EDefenseType::None, false, EReactionSet::None, false, EReactionClock::Hit},
        {EDefenseType::Block, false, EReactionSet::BlockReacts, false, EReactionClock::Block},
        {EDefenseType::Parry, false, EReactionSet::ParryReacts, true, EReactionClock::None},
        {EDefenseType::SpecialDefense, false, EReactionSet::BlockReacts, false, EReactionClock::Block},
        {EDefenseType::AttackParry, false, EReactionSet::ParryReacts, false, EReactionClock::None},
        {EDefenseType::OmniBlock, false, EReactionSet::BlockReacts, false, EReactionClock::Block},
        {EDefenseType::OmniBlock, true, EReactionSet::ParryReacts, false, EReactionClock::Block},
    };
    for (const FCase& Case : Cases)
    {
        const FHitReaction Reaction = FHitReaction::ForDefense(Case.Defense, Case.bParryOnOmniblock);
        // Both omni-block rows print the same number, so the suffix is what tells them apart in a
        // failure.
        const auto Name = ::testing::PrintToString(int(Case.Defense)) + (Case.bParryOnOmniblock ? " (parry reaction on omni-block)" : "");
        EXPECT_EQ(Reaction.AttackerSet, Case.Attacker) << Name;
        EXPECT_EQ(Reaction.bAttackerParryReaction, Case.bAttackerParry) << Name;
        EXPECT_EQ(Reaction.Clock, Case.Clock) << Name;
        EXPECT_EQ(Reaction.bEndsWithoutMontage, Case.Defense == EDefenseType::None) << Name;
        EXPECT_EQ(Reaction.bOwnMirrored, Case.Defense != EDefenseType::AttackParry) << Name << ": only the attack parry's own reaction is not mirrored";
    }
}

TEST(CombatHitReaction, AnAdditiveHitStaysAdditiveOnlyWhileTheDefenderIsBusy)
{
    // These states keep the hit additive with the combo flag off, so the flag is not needed for
    // them.
    for (ECombatState State : {ECombatState::Startup, ECombatState::Active, ECombatState::BlockRecovery, ECombatState::ParryRecovery, ECombatState::Stunned})
    {
        EXPECT_TRUE(FHitReaction::KeepsAdditiveHit(State, false)) << int(State);
    }
    // Here the combo flag alone decides: the same state gives false without it and true with it,
    // Idle included.
    for (ECombatState State : {ECombatState::Idle, ECombatState::Blocking, ECombatState::Recovery, ECombatState::Hitstun, ECombatState::Dashing})
    {
        EXPECT_FALSE(FHitReaction::KeepsAdditiveHit(State, false)) << int(State);
        EXPECT_TRUE(FHitReaction::KeepsAdditiveHit(State, true)) << int(State) << " during a combo";
    }
}

// The facts are filled by position, so reordering the fields of FReactionMontageFacts would change
// the meaning of the rows, and since they are all bools the compiler would not complain. The order
// of the two checks shows in the second row: it is undefended and has a reflect charge, which
// alone would give HeldByReflectCharge, yet the own swing with reactions off wins and gives
// SuppressedDuringAttack.
TEST(CombatHitReaction, TheDefendersSwingSuppressesTheReactionBeforeAReflectChargeHoldsIt)
{
    struct FCase
    {
        const char* Name;
        FReactionMontageFacts Facts;
        EReactionMontagePlay Expected;
    };
    // Facts: reactions off during attacks, additive montage, no response action, own swing or dash attack, undefended,
    // reflect charge, blocking.
    const FCase Cases[] = {
        {"a plain hit plays", {false, false, true, true, true, false, false}, EReactionMontagePlay::Play},
        {"reactions off during the own swing", {true, false, true, true, true, true, false}, EReactionMontagePlay::SuppressedDuringAttack},
        {"an additive hit is never suppressed", {true, true, true, true, false, false, false}, EReactionMontagePlay::Play},
        {"a defence answers the attack: not suppressed", {true, false, false, true, false, false, false}, EReactionMontagePlay::Play},
        {"not swinging: not suppressed", {true, false, true, false, false, false, false}, EReactionMontagePlay::Play},
        {"a reflect charge holds an undefended hit", {false, false, true, false, true, true, false}, EReactionMontagePlay::HeldByReflectCharge},
        {"... but not in the block", {false, false, true, false, true, true, true}, EReactionMontagePlay::Play},
        {"... nor a defended one", {false, false, false, false, false, true, false}, EReactionMontagePlay::Play},
    };
    for (const FCase& Case : Cases)
    {
        // An additive montage skips the suppression even with reactions off and a swing running,
        // as the third row has it; without the additive flag the same swing would suppress an
        // unanswered hit.
        EXPECT_EQ(FHitReaction::MontagePlay(Case.Facts), Case.Expected) << Case.Name;
    }
}
} // namespace
