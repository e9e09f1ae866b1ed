// The rules that turn a dequeued attack into its kind and context tags: the combo window, then the difficulty and
// the perks.
#include "CombatTestHelpers.h"
#include "Components/PlayerAttackChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CombatTestHelpers;

namespace
{
using ESwing = EWeaponSwingDirection;

// Turns tag names into a container. An empty list gives an empty container, which is how the
// tables below write an attack without context.
FGameplayTagContainer ChoiceTags(const std::vector<const char*>& Names)
{
    FGameplayTagContainer Container;
    for (const char* Name : Names)
    {
        Container.AddTag(Tag(Name));
    }
    return Container;
}

// Pins down the order in which ApplyComboWindow decides: pirouette first, then riposte, then miss.
// A queued follow-up with the same direction in an open window becomes a pirouette and loses its
// after-hit tag. With a different direction the same follow-up keeps both its type and its tag.
TEST(PlayerAttackChoice, TheComboWindowMakesPirouettesRipostesAndAttacksAfterAMiss)
{
    struct FCase
    {
        const char* Name;
        EAttackType Type;
        std::vector<const char*> Context;
        // When set, the choice passes through unchanged even if the facts would make a pirouette,
        // as the last case shows with Left on Left in an open window.
        bool bSkipComboRules;
        FComboWindowFacts Facts;
        EAttackType ExpectedType;
        std::vector<const char*> ExpectedContext;
        // The expected return value of ApplyComboWindow, which is true just for the case that
        // turns into a miss.
        bool bExpectedMiss;
    };
    // Facts: window open, current kind, current direction, new direction, no recent hit, miss cooldown over.
    const FCase Cases[] = {
        {"the same direction in the window is a pirouette", EAttackType::FollowUp, {"Combat.AttackAfterHit"}, false,
         {true, EAttackType::First, ESwing::Left, ESwing::Left, true, true}, EAttackType::Pirouette, {"Combat.AttackPriouette"}, false},
        {"a pirouette comes before a riposte", EAttackType::Riposte, {}, false, {true, EAttackType::Base, ESwing::Top, ESwing::Top, true, true},
         EAttackType::Pirouette, {"Combat.AttackPriouette"}, false},
        {"no pirouette after a pirouette: a miss instead", EAttackType::First, {}, false,
         {true, EAttackType::Pirouette, ESwing::Left, ESwing::Left, true, true}, EAttackType::Miss, {"Combat.AttackAfterMiss"}, true},
        {"a riposte is marked in its window", EAttackType::Riposte, {"Combat.AttackAfterParry"}, false,
         {false, EAttackType::First, ESwing::Left, ESwing::Right, true, true}, EAttackType::Riposte,
         {"Combat.AttackAfterParry", "Combat.AttackInRiposteWindow"}, false},
        {"a recent hit is no miss", EAttackType::First, {}, false, {true, EAttackType::First, ESwing::Left, ESwing::Right, false, true},
         EAttackType::First, {}, false},
        {"a miss waits for its cooldown", EAttackType::First, {}, false, {true, EAttackType::First, ESwing::Left, ESwing::Right, true, false},
         EAttackType::First, {}, false},
        {"outside the window nothing changes", EAttackType::First, {}, false, {false, EAttackType::First, ESwing::Left, ESwing::Left, true, true},
         EAttackType::First, {}, false},
        {"a follow-up is no miss", EAttackType::FollowUp, {"Combat.AttackAfterHit"}, false,
         {true, EAttackType::First, ESwing::Left, ESwing::Right, true, true}, EAttackType::FollowUp, {"Combat.AttackAfterHit"}, false},
        {"the enemy's riposte window after a block skips the rules", EAttackType::Riposte, {"Combat.AttackAfterBlock"}, true,
         {true, EAttackType::First, ESwing::Left, ESwing::Left, true, true}, EAttackType::Riposte, {"Combat.AttackAfterBlock"}, false},
    };
    // A fresh choice per case, because ApplyComboWindow rewrites the type and the context in
    // place.
    for (const FCase& Case : Cases)
    {
        FPlayerAttackChoice Choice;
        Choice.Type = Case.Type;
        Choice.Context = ChoiceTags(Case.Context);
        Choice.bSkipComboRules = Case.bSkipComboRules;
        EXPECT_EQ(Choice.ApplyComboWindow(Case.Facts), Case.bExpectedMiss) << Case.Name;
        EXPECT_EQ(Choice.Type, Case.ExpectedType) << Case.Name;
        // Compares whole containers, so a tag that should have been removed fails the case as
        // surely as a missing one.
        EXPECT_EQ(Choice.Context, ChoiceTags(Case.ExpectedContext)) << Case.Name;
    }
}

// Covers the step that can take a riposte or follow-up back. Without its perk the attack falls
// back to First and loses the tags that marked it: a riposte drops both its after-parry and
// after-block tags. The follow-up perk does not rescue a riposte, as the first case has it set and
// still expects First.
TEST(PlayerAttackChoice, ThePerksDecideWhatARiposteOrFollowUpStaysAndTheDifficultyAddsItsTags)
{
    struct FCase
    {
        const char* Name;
        EAttackType Type;
        std::vector<const char*> Context;
        // The four flags are independent. The no-additives and new-direction flags add their tags
        // to a First attack that no perk concerns.
        FAttackPerkFacts Facts;
        EAttackType ExpectedType;
        std::vector<const char*> ExpectedContext;
    };
    // Facts: riposte allowed, no additives, follow-up allowed, new manual direction.
    const FCase Cases[] = {
        {"a riposte without its perk is a first attack, unmarked", EAttackType::Riposte, {"Combat.AttackAfterParry", "Combat.AttackAfterBlock"},
         {false, false, true, false}, EAttackType::First, {}},
        {"an allowed riposte after a parry cannot be reacted to", EAttackType::Riposte, {"Combat.AttackAfterParry"}, {true, false, true, false},
         EAttackType::Riposte, {"Combat.AttackAfterParry", "Combat.AttackUnreactable"}},
        {"a follow-up without its perk is a first attack", EAttackType::FollowUp, {"Combat.AttackAfterHit"}, {false, false, false, false},
         EAttackType::First, {}},
        {"the follow-up perk keeps it", EAttackType::FollowUp, {"Combat.AttackAfterHit"}, {false, false, true, false}, EAttackType::FollowUp,
         {"Combat.AttackAfterHit"}},
        {"the difficulty's no-additives and a new manual direction", EAttackType::First, {}, {false, true, true, true}, EAttackType::First,
         {"Combat.NoAdditivesAttack", "Combat.AttackNewManualDirection"}},
        {"a pirouette is left as it is", EAttackType::Pirouette, {"Combat.AttackPriouette"}, {false, false, false, false}, EAttackType::Pirouette,
         {"Combat.AttackPriouette"}},
    };
    for (const FCase& Case : Cases)
    {
        FPlayerAttackChoice Choice;
        Choice.Type = Case.Type;
        Choice.Context = ChoiceTags(Case.Context);
        // Works on the type and context that the choice already holds, so these cases supply by
        // hand what the combo step would have left there.
        Choice.ApplyDifficultyAndPerks(Case.Facts);
        EXPECT_EQ(Choice.Type, Case.ExpectedType) << Case.Name;
        // An equal container also proves that an allowed riposte gains the unreactable tag without
        // losing its after-parry tag.
        EXPECT_EQ(Choice.Context, ChoiceTags(Case.ExpectedContext)) << Case.Name;
    }
}
} // namespace
