// The combat effect records alone: which outgoing effect an exchange's stamina share goes through, and a fighter that holds
// nothing yet.
#include "Components/CombatEffects.h"

#include <gtest/gtest.h>

// The sign of the share is looked at first, so the omni-block flag matters only from zero upwards.
// Zero itself belongs to the damage side.
TEST(CombatOutgoingSpecs, TheStaminaShareRestoresWhenNegativeAndOtherwiseDamagesByTheAnswersSpec)
{
    const FCombatOutgoingSpecs Specs;
    struct FCase
    {
        float Share;
        bool bOmniblock;
        // An address, not a value: the handles in a fresh record are all default ones and could
        // not be told apart by content. The selector must therefore return a reference to the
        // member itself.
        const FGameplayEffectSpecHandle* Expected;
        const char* Name;
    };
    const FCase Cases[] = {
        {-0.5f, false, &Specs.StaminaCombatRestore, "a negative share restores"},
        {-0.5f, true, &Specs.StaminaCombatRestore, "a negative share restores even against an omni-block"},
        {0.0f, true, &Specs.OmniblockStaminaDamage, "nothing to take, answered by an omni-block"},
        {0.0f, false, &Specs.StaminaDamage, "nothing to take"},
        {12.0f, false, &Specs.StaminaDamage, "a share taken"},
        {12.0f, true, &Specs.OmniblockStaminaDamage, "a share taken by an omni-block"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(&Specs.StaminaSpecFor(Case.Share, Case.bOmniblock), Case.Expected) << Case.Name;
    }
}

TEST(CombatAppliedEffects, AFighterHoldsNoEffectUntilOneIsApplied)
{
    const FCombatAppliedEffects Held;
    // The handles are listed by hand, so one added to the record is checked only once it is named
    // here.
    for (const FActiveGameplayEffectHandle* Handle : {&Held.CoreCombatAbilities, &Held.Bleeding, &Held.Weakness, &Held.HealthLock, &Held.StaminaLock, &Held.Stun})
    {
        EXPECT_FALSE(Handle->IsValid());
    }
}
