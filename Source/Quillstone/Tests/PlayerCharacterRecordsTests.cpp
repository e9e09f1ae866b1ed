// The player character's records on their own, without a world: the form the phase asks for under each policy, and
// a limb's motion measured between two ticks.
#include "Characters/Player/PlayerCharacterRecords.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct FFormCase
{
    EPlayerFormSelectionPolicy Policy;
    uint8 Phase;
    std::optional<EPlayerFormState> Expected;
};
} // namespace

TEST(PlayerFormRecordTest, ThePhaseAsksForItsFormUnlessThePolicyForcesOne)
{
    using EPolicy = EPlayerFormSelectionPolicy;
    using EForm = EPlayerFormState;
    const FFormCase Cases[] = {
        {EPolicy::BasedOnTimeOfDay, 1, EForm::Human},     {EPolicy::BasedOnTimeOfDay, 2, EForm::Vampire},
        {EPolicy::BasedOnTimeOfDay, 0, std::nullopt},     {EPolicy::BasedOnTimeOfDay, 3, std::nullopt},
        {EPolicy::ForceHuman, 2, EForm::Human},           {EPolicy::ForceHuman, 0, EForm::Human},
        {EPolicy::ForceVampire, 1, EForm::Vampire},       {EPolicy::ForceVampire, 0, EForm::Vampire},
    };
    for (const FFormCase& Case : Cases)
    {
        FPlayerForm Form;
        Form.Policy = Case.Policy;
        // The worn form does not decide what the phase asks for.
        Form.Form = EForm::Vampire;
        EXPECT_EQ(Form.FormForPhase(Case.Phase), Case.Expected) << "policy " << int(Case.Policy) << " phase " << int(Case.Phase);
    }
}

TEST(PlayerLimbMotionTest, AVelocityIsTheMoveOverTheDeltaAndADeltaNotAboveZeroMeasuresNothing)
{
    FLimbMotion Limb;
    Limb.Follow(FVector(10.0, 0.0, 0.0), 0.5f);
    EXPECT_EQ(Limb.Velocity, FVector(20.0, 0.0, 0.0)) << "from the origin where a limb starts";
    EXPECT_EQ(Limb.Position, FVector(10.0, 0.0, 0.0));

    for (const float Delta : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()})
    {
        FLimbMotion Held = Limb;
        Held.Follow(FVector(99.0, 99.0, 99.0), Delta);
        EXPECT_EQ(Held.Velocity, Limb.Velocity) << Delta;
        EXPECT_EQ(Held.Position, Limb.Position) << Delta;
    }

    Limb.Follow(FVector(10.0, -4.0, 2.0), 0.25f);
    EXPECT_EQ(Limb.Velocity, FVector(0.0, -16.0, 8.0));
}

TEST(PlayerCombatIndicatorStateTest, NoHelperIsLookedAtBeforeOneIsFocused)
{
    const FPlayerCombatIndicatorState State;
    EXPECT_EQ(State.HelperLookAtHandle, -1);
    EXPECT_FALSE(State.Target.IsValid());
    EXPECT_FALSE(State.bAttackWarningActive);
}
