/*
 * Drives the active-ability notifies against a recording ability and compares what each one asked
 * for with the expected text. The recorder is installed as the focus subsystem's
 * CurrentFocusAbility, and its Log is the evidence most tests share; vibration, limb and
 * bone-update checks read their own objects instead. Instant notifies are called directly, while
 * states with a duration are placed on a montage and played by advancing the world. The fixture
 * must build the world and fighter first, because the subsystem, the config and the ability all
 * hang off that world.
 */
#include "BasicForceFeedbackBehavior.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_ActiveAbility.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Appearance/AppearanceComponent.h"
#include "FocusAbilities/CombatFocusVampireAbility.h"
#include "FocusAbilitiesSubsystem.h"
#include "GamepadVibrationDouble.h"
#include "StateNotifyFixture.h"
#include "VantrelFocusConfig.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A vampire ability that records what the notifies ask of it, with the reach and blend-out answers the test sets.
class UAANotifyTestAbility : public UCombatFocusVampireAbility
{
    QS_CLASS(UAANotifyTestAbility, UCombatFocusVampireAbility)
public:
    bool IsWithinHitDistance(bool bForBlendOut, float Offset) const override { return bInReach; }
    bool UpdateEarlyBlendOut(float Offset) override
    {
        // The cast drops the fraction, so an offset of 40.0 is logged as "40" and not as a long
        // decimal string.
        Log.push_back("blend-out test " + std::to_string(int32(Offset)));
        return bBlendOut;
    }
    void HandleAbilityHit(const FGameplayAbilityTargetDataHandle&) override { Log.push_back("hit"); }
    void OnHitWindowChanged(int32 Index) override { Log.push_back("window " + std::to_string(Index)); }
    void OnBloodDrinkingStarted(float Duration, float Delay) override { Log.push_back(QS::Printf("drink %.2f after %.2f", Duration, Delay)); }
    void OnBloodDrinkingEnded() override { Log.push_back("drink end"); }
    void StartBloodDrain(float Duration, TSubclassOf<UGameplayEffect> Effect) override
    {
        // The suffix appears when an effect class was passed, so the expected text also proves
        // that the class lookup succeeded, not just that a drain began.
        Log.push_back(QS::Printf("drain %.2f%s", Duration, Effect.Get() ? " with effect" : ""));
    }
    bool bInReach = true;
    bool bBlendOut = false;
    std::vector<std::string> Log;
};
QS_IMPLEMENT_CLASS(UAANotifyTestAbility, "VantrelCombatTests")

class UAANotifyDrainEffect : public UGameplayEffect
{
    QS_CLASS(UAANotifyDrainEffect, UGameplayEffect)
};
QS_IMPLEMENT_CLASS(UAANotifyDrainEffect, "VantrelCombatTests")

namespace
{
// Gives each test one fighter and one recording ability that is already the current focus ability.
// Tests that need the "no ability" case clear the subsystem's pointer themselves; the Ability
// member stays usable for reading the log.
class ActiveAbilityNotifyTest : public StateNotifyWorldTest
{
protected:
    void SetUp() override
    {
        StateNotifyWorldTest::SetUp();
        Fighter = SpawnFighter(FVector(), false);
        Ability = NewObject<UAANotifyTestAbility>(World());
        Focus()->Config = NewObject<UVantrelFocusConfig>(Focus());
        // The drain test expects "with effect", and this entry is where the effect class for a
        // smooth drain is registered.
        Focus()->Config->TimeDurationEffects[ETimeEffectType::SmoothDrain] = UAANotifyDrainEffect::StaticClass();
        Focus()->CurrentFocusAbility = Ability;
        // A cancelled hit is announced by the subsystem and not by the ability. Writing it to the
        // same log keeps its order relative to the ability's own "hit" entries.
        Focus()->OnAbilityHitCanceled.AddLambda([this] { Ability->Log.push_back("hit cancelled"); });
    }
    void TearDown() override
    {
        // Both pointers are cleared before the base teardown, since Focus() finds the subsystem
        // through the world.
        Focus()->CurrentFocusAbility = nullptr;
        Focus()->Config = nullptr;
        StateNotifyWorldTest::TearDown();
    }
    UFocusAbilitiesSubsystem* Focus() const { return World()->GetSubsystem<UFocusAbilitiesSubsystem>(); }
    UTestGamepadVibration* Vibration() const { return Cast<UTestGamepadVibration>(UGamepadVibrationSubsystem::Get(World())); }
    // Passes no animation and an empty event reference, so a notify fired this way has just the
    // mesh to work from.
    void Fire(UAnimNotify& Notify) { Notify.Notify(Fighter.Mesh, nullptr, FAnimNotifyEventReference()); }

    FNotifyFighter Fighter;
    UAANotifyTestAbility* Ability = nullptr;
};
} // namespace

TEST_F(ActiveAbilityNotifyTest, TheHitLandsInReachAndIsCancelledOutOfIt)
{
    auto* Hit = NewObject<UAnimNotify_AAHit>(World());
    Fire(*Hit);
    // The flag stays set for the remaining two shots. In reach it silences the hit and reports no
    // cancel either; out of reach the cancel is still reported. Three shots therefore leave two
    // entries.
    Hit->bSkipApplyingDamageAndEffects = true;
    Fire(*Hit);
    Ability->bInReach = false;
    Fire(*Hit);
    EXPECT_EQ(Ability->Log, (std::vector<std::string>{"hit", "hit cancelled"}));
}

TEST_F(ActiveAbilityNotifyTest, EarlyBlendOutAsksTheAbilityWithTheOffset)
{
    auto* BlendOut = NewObject<UAnimNotify_AADistanceEarlyBlendOut>(World());
    BlendOut->DistanceCheckAdditionalOffset = 40.0f;
    Fire(*BlendOut);
    EXPECT_EQ(Ability->Log, std::vector<std::string>{"blend-out test 40"});
}

TEST_F(ActiveAbilityNotifyTest, SynchronisingSetsTheKinematicUpdateOnlyWhenAsked)
{
    auto* Sync = NewObject<UAnimNotify_AASynchronizeTargetLocation>(World());
    // Starts from a value other than the one the notify writes, so an untouched mesh can be told
    // from an updated one.
    Fighter.Mesh->KinematicBonesUpdateType = EKinematicBonesUpdateToPhysics::SkipAllBones;
    Fire(*Sync);
    EXPECT_EQ(Fighter.Mesh->KinematicBonesUpdateType, EKinematicBonesUpdateToPhysics::SkipAllBones);
    Sync->bSetKinematicBonesUpdateType = true;
    Fire(*Sync);
    EXPECT_EQ(Fighter.Mesh->KinematicBonesUpdateType, EKinematicBonesUpdateToPhysics::SkipSimulatingBones);
    // Without a combat focus ability nothing changes.
    Fighter.Mesh->KinematicBonesUpdateType = EKinematicBonesUpdateToPhysics::SkipAllBones;
    // The flag on the notify is still true here, so the missing ability is the one thing that can
    // hold the update back.
    Focus()->CurrentFocusAbility = nullptr;
    Fire(*Sync);
    EXPECT_EQ(Fighter.Mesh->KinematicBonesUpdateType, EKinematicBonesUpdateToPhysics::SkipAllBones);
}

TEST_F(ActiveAbilityNotifyTest, NoNotifyActsWithoutAFocusAbility)
{
    Focus()->CurrentFocusAbility = nullptr;
    auto* Hit = NewObject<UAnimNotify_AAHit>(World());
    auto* BlendOut = NewObject<UAnimNotify_AADistanceEarlyBlendOut>(World());
    Fire(*Hit);
    Fire(*BlendOut);
    // The cancel handler also writes to this log, so an empty log means neither a hit nor a
    // cancelled hit was reported.
    EXPECT_TRUE(Ability->Log.empty());
}

TEST_F(ActiveAbilityNotifyTest, VibrationPicksTheNameThenTheBehaviourThenThePreset)
{
    // The object's name matters: the vibration double's entries for a behaviour end in it, as in
    // "behaviour Rumble".
    auto* Behaviour = NewObject<UBasicForceFeedbackBehavior>(World(), nullptr, FName("Rumble"));
    struct FCase
    {
        const char* Name;
        FName EffectName;
        bool bEffect;
        bool bFallback;
        bool bStop;
        std::vector<FString> Expected;
    };
    // The first source that is set wins: name, then behaviour, then preset if the fallback is
    // allowed, else nothing. Stopping walks the same order, so a stop reaches the same effect that
    // a start with equal settings played. No case sets a preset, so the preset entries come from
    // the notify's default.
    const std::vector<FCase> Cases = {
        {"name and behaviour: the name", FName("Thud"), true, true, false, {"row Thud"}},
        {"behaviour only", NAME_None, true, true, false, {"behaviour Rumble"}},
        {"preset fallback", NAME_None, false, true, false, {"named preset 6"}},
        {"no fallback", NAME_None, false, false, false, {}},
        {"stop by name", FName("Thud"), true, true, true, {"stop row Thud"}},
        {"stop behaviour", NAME_None, true, true, true, {"stop behaviour Rumble"}},
        {"stop preset", NAME_None, false, true, true, {"stop named preset 6"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The double belongs to the world and outlives each case, so entries from the case before
        // must go.
        Vibration()->Played.clear();
        auto* Notify = NewObject<UAnimNotify_AAVibration>(World());
        Notify->EffectName = Case.EffectName;
        Notify->Effect = Case.bEffect ? Behaviour : nullptr;
        Notify->bFallbackToPreset = Case.bFallback;
        Notify->bStop = Case.bStop;
        Fire(*Notify);
        EXPECT_EQ(Vibration()->Played, Case.Expected);
    }
}

TEST_F(ActiveAbilityNotifyTest, TheAbilityDismembermentCutsAndFallsBackToTheWeakShortPreset)
{
    // GetDefault reads the class default object, so these are the values a newly made notify
    // starts with, before anything is edited.
    const auto* Defaults = GetDefault<UUAnimNotify_AADismemberment>();
    EXPECT_TRUE(Defaults->bFallbackToPreset);
    EXPECT_EQ(Defaults->VibrationPreset, EVibrationPreset::WeakShortConstant);
    EXPECT_FALSE(GetDefault<UAnimNotify_Dismemberment>()->bFallbackToPreset) << "the plain notify vibrates only when told what";

    auto* Appearance = Cast<UAppearanceComponent>(Fighter.Character->AddComponentByClass(UAppearanceComponent::StaticClass()));
    ASSERT_NE(Appearance, nullptr);
    Vibration()->Played.clear();
    // Nothing is set on this notify, so both the severed head and the vibration below follow from
    // its defaults.
    Fire(*NewObject<UUAnimNotify_AADismemberment>(World()));
    EXPECT_THAT(Appearance->DismemberedLimbs, testing::ElementsAre(EDismemberLimb::Head));
    EXPECT_THAT(Vibration()->Played, testing::ElementsAre("named preset 6"));
}

TEST_F(ActiveAbilityNotifyTest, TheDrainStartsAfterItsDelayForTheRestOfTheDrink)
{
    auto* Drain = NewObject<UAnimNotify_DrainLifeAbility>(World());
    // The two numbers are the start and the end of the state. From 0.0 to 1.0 the drink lasts
    // 1.00; the delay of 0.20 leaves 1.00 - 0.20 = 0.80 for the drain. Running 1.5 seconds passes
    // the end, so the closing entry is logged too.
    Fighter.Anim->Montage_Play(MontageWith({{Drain, 0.0f, 1.0f}}));
    Run(1.5f);
    EXPECT_EQ(Ability->Log, (std::vector<std::string>{"drink 1.00 after 0.20", "drain 0.80 with effect", "drink end"}));

    // A drink shorter than the delay drains at once for all of it, and its ticks start nothing more.
    Ability->Log.clear();
    // Here the rest after the delay would be 0.15 - 0.20, a negative time, so the full 0.15 is
    // expected instead.
    Fighter.Anim->Montage_Play(MontageWith({{Drain, 0.0f, 0.15f}}));
    Run(1.0f);
    EXPECT_EQ(Ability->Log, (std::vector<std::string>{"drink 0.15 after 0.20", "drain 0.15 with effect", "drink end"}));
}

// Each state's begin meets exactly one end, whichever way the montage leaves it.
TEST_F(ActiveAbilityNotifyTest, StatesAreBalancedThroughStopInterruptAndJump)
{
    struct FCase
    {
        const char* Name;
        // Called half a second into the montage. It both leaves the montage and advances the
        // world, because the end of a state is looked for after further frames.
        std::function<void(UAnimMontage&)> Leave;
    };
    const std::vector<FCase> Cases = {
        {"played through", [this](UAnimMontage&) { Run(2.5f); }},
        {"stopped", [this](UAnimMontage& M) { Fighter.Anim->Montage_Stop(0.0f, &M); Run(0.5f); }},
        {"interrupted", [this](UAnimMontage&) { Fighter.Anim->Montage_Play(MontageWith({})); Run(0.5f); }},
        {"jumped past", [this](UAnimMontage&) { Fighter.Anim->Montage_JumpToSection(FName("B")); Run(1.0f); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Ability->Log.clear();
        auto* Window = NewObject<UAnimNotify_ActiveAbilityHitWIndow>(World());
        // A closing window reports index 0, so the opening index must differ from 0 for the two
        // counts below to stay apart.
        Window->HitWindowIndex = 2;
        auto* Drain = NewObject<UAnimNotify_DrainLifeAbility>(World());
        auto* Warp = NewObject<UAnimNotifyState_AAMotionWarping>(World());
        UAnimMontage* Montage = MontageWith({{Window, 0.1f, 1.2f}, {Drain, 0.1f, 1.2f}, {Warp, 0.1f, 1.2f}});
        Fighter.Anim->Montage_Play(Montage);
        // All three states start at 0.1 and end at 1.2, so at 0.5 each is open when the case
        // leaves the montage.
        Run(0.5f);
        Case.Leave(*Montage);
        // Entries are counted one by one instead of comparing the whole log, since the drain adds
        // an entry of its own and the order among overlapping states is not under test.
        const auto Count = [this](const std::string& Entry) { return std::count(Ability->Log.begin(), Ability->Log.end(), Entry); };
        EXPECT_EQ(Count("window 2"), 1);
        EXPECT_EQ(Count("window 0"), 1);
        // The duration is the end minus the start: 1.2 - 0.1 = 1.10.
        EXPECT_EQ(Count("drink 1.10 after 0.20"), 1);
        EXPECT_EQ(Count("drink end"), 1);
        // The warp state writes nothing to the log; its cached anim instance shows that it began
        // on this fighter.
        EXPECT_EQ(Warp->AnimInstanceCache, Fighter.Anim);
    }
}

TEST_F(ActiveAbilityNotifyTest, TheArcRisesToItsHeightInTheMiddleAndBackEasedByItsExponent)
{
    auto* Warp = NewObject<UAnimNotifyState_AAMotionWarping>(World());
    EXPECT_EQ(Cast<URootMotionModifier_Warp>(Warp->RootMotionModifier)->WarpTargetName, FName("ActiveAbilityWarp"));
    Warp->ArcHeight = 100.0f;
    Warp->ArcHeightExp = 1.0f;
    for (const float Alpha : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        // With exponent 1 the arc is a plain half sine: 0 at the start, about 70.7 at a quarter,
        // 100 in the middle. The tolerance absorbs the rounding of pi, which keeps the sine at 1.0
        // from being exactly zero.
        EXPECT_NEAR(Warp->ArcHeightAt(Alpha), 100.0f * std::sin(Alpha * 3.14159265f), 1e-3f) << Alpha;
    }
    // A smaller exponent rises faster near the start and falls faster near the end.
    const float PlainNearStart = Warp->ArcHeightAt(0.1f);
    Warp->ArcHeightExp = 0.5f;
    // The plain arc stands at about 30.9 here, 100 * sin(0.1 * pi). The peak and the end checked
    // next must not move with the exponent.
    EXPECT_GT(Warp->ArcHeightAt(0.1f), PlainNearStart);
    EXPECT_NEAR(Warp->ArcHeightAt(0.5f), 100.0f, 1e-3f);
    EXPECT_NEAR(Warp->ArcHeightAt(1.0f), 0.0f, 1e-3f);
    EXPECT_GT(Warp->ArcHeightAt(0.9f), 0.0f);
}
