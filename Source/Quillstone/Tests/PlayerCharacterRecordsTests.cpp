// The player character's records on their own, without a world: the form the phase asks for under each policy, and
// a limb's motion measured between two ticks.
#include "Characters/Player/PlayerCharacterRecords.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
struct FFormCase
{
    EPlayerFormSelectionPolicy Policy;
    uint8 Phase;
    // Empty when the phase asks for no form at all, which differs from asking for the human one.
    std::optional<EPlayerFormState> Expected;
};
} // namespace

TEST(PlayerFormRecordTest, ThePhaseAsksForItsFormUnlessThePolicyForcesOne)
{
    using EPolicy = EPlayerFormSelectionPolicy;
    using EForm = EPlayerFormState;
    // By time of day, phase 1 asks for the human form, 2 for the vampire, and 0 and 3 for none. A
    // forcing policy answers the same whatever the phase, even for 0, which by itself asks for
    // nothing.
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
        // The phase is cast because a uint8 would be streamed as a character.
        EXPECT_EQ(Form.FormForPhase(Case.Phase), Case.Expected) << "policy " << int(Case.Policy) << " phase " << int(Case.Phase);
    }
}

TEST(PlayerLimbMotionTest, AVelocityIsTheMoveOverTheDeltaAndADeltaNotAboveZeroMeasuresNothing)
{
    FLimbMotion Limb;
    Limb.Follow(FVector(10.0, 0.0, 0.0), 0.5f);
    EXPECT_EQ(Limb.Velocity, FVector(20.0, 0.0, 0.0)) << "from the origin where a limb starts";
    EXPECT_EQ(Limb.Position, FVector(10.0, 0.0, 0.0));

    // NaN fails every comparison, so a guard asking whether the delta is at or below zero would
    // let it through; the guard has to ask whether it is above zero.
    for (const float Delta : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()})
    {
        // A fresh copy for each delta, so that one case can't disturb the next.
        FLimbMotion Held = Limb;
        Held.Follow(FVector(99.0, 99.0, 99.0), Delta);
        EXPECT_EQ(Held.Velocity, Limb.Velocity) << Delta;
        EXPECT_EQ(Held.Position, Limb.Position) << Delta;
    }

    // Measured from the last accepted position, (10, 0, 0): a move of (0, -4, 2) over 0.25 is (0,
    // -16, 8).
    Limb.Follow(FVector(10.0, -4.0, 2.0), 0.25f);
    EXPECT_EQ(Limb.Velocity, FVector(0.0, -16.0, 8.0));
}

TEST(PlayerRecordsTest, APlayerBeforeBeginPlayHasNoInputNoPinNoHelperAndNoOverlaps)
{
    // Each record is built by default here, so these checks pin the initial values of its fields.
    const FPlayerMovementInput Input;
    EXPECT_EQ(Input.Forward, 0.0f);
    EXPECT_EQ(Input.Right, 0.0f);
    EXPECT_FALSE(Input.bOnlyMovement || Input.bLimitedByFade) << "no limit on the input";
    const FPlayerPlayBindings Bindings;
    EXPECT_FALSE(Bindings.PlayerMappinHandle.IsValid());
    EXPECT_EQ(Bindings.WorldBorderHandler, nullptr);
    const FPlayerCombatIndicatorState Indicators;
    EXPECT_EQ(Indicators.HelperLookAtHandle, -1) << "no helper looked at";
    EXPECT_FALSE(Indicators.Target.IsValid());
    const FPlayerOverlapTrackers Overlaps;
    EXPECT_EQ(Overlaps.Vines.GetCount(), 0);
    EXPECT_EQ(Overlaps.Fire.GetCount(), 0);
}

TEST(PlayerRecordsTest, EachEventReachesOnlyItsOwnListeners)
{
    FPlayerCharacterEvents Events;
    std::vector<EPlayerFormState> Forms;
    int32 Deaths = 0;
    Events.OnFormChanged.AddLambda([&Forms](EPlayerFormState Form) { Forms.push_back(Form); });
    Events.OnPlayerDied.AddLambda([&Deaths] { ++Deaths; });
    Events.OnFormChanged.Broadcast(EPlayerFormState::Vampire);
    // Nobody listens to this event. Sending it must do no harm and must not raise the death count.
    Events.OnPlayerResurrected.Broadcast();
    EXPECT_EQ(Forms, std::vector<EPlayerFormState>{EPlayerFormState::Vampire});
    EXPECT_EQ(Deaths, 0);
}
