// Performing an attack: the hit-window lookup, the attack record and its events, the hit times, the warp targets,
// the root-motion scale and the ticket grant.
#include "Animation/MotionWarpingComponent.h"
#include "CombatExchangeFixture.h"
#include "Core/Log.h"
#include "Data/CombatAction.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/World.h"
#include "Settings/CombatConfig.h"
#include "CombatTestHelpers.h"

#include <gmock/gmock.h>

namespace
{
// Performs attacks from one fighter on another and checks what the attacker's combat component
// records, announces and computes from them. Some tests go through PerformAttack, which fills in
// the attack record, starts the montage and raises the events. Others place a montage at a chosen
// position with PlayAt, or write the current target straight into the attack execution, to check
// one calculation without a whole attack. Event handlers are bound before the call that raises
// them, and time moves on where a test calls Frame.
class CombatAttackTest : public CombatExchangeTest
{
protected:
    // Plays the montage on the attacker at the position (and rate).
    void PlayAt(UAnimMontage* Montage, float Position, float Rate = 1.0f)
    {
        // The montage has to be playing before its position and rate can be set. It starts at rate
        // 1 and gets the wanted rate last, which also lets a test pause it with rate 0.
        Attacker.Anim->Montage_Play(Montage, 1.0f);
        Attacker.Anim->Montage_SetPosition(Montage, Position);
        Attacker.Anim->Montage_SetPlayRate(Montage, Rate);
    }
    float Now() const { return float(World()->GetTimeSeconds()); }
};

TEST_F(CombatAttackTest, TheHitWindowLookupPrefersTheRunningWindowThenTheSoonestAndNeverAnEndedOne)
{
    // Windows [0.2, 0.3), [0.5, 0.8) and a long one [0.4, 0.9) that overlaps the second.
    UAnimMontage* Montage = MakeMontage(FGameplayTagQuery(), {{0.2f, 0.1f}, {0.5f, 0.3f}, {0.4f, 0.5f}});
    // The expected results are addresses inside Notifies, so the array must not change while the
    // test runs. Its order is that of the MakeMontage call, not of time: the window starting at
    // 0.4 stands last.
    const FAnimNotifyEvent* First = &Montage->Notifies[0];
    const FAnimNotifyEvent* Second = &Montage->Notifies[1];
    const FAnimNotifyEvent* Long = &Montage->Notifies[2];
    EXPECT_EQ(FindCurrentOrNextAttackHitWindow(Attacker.Anim, Montage), nullptr) << "not playing";

    struct FCase
    {
        float Position;
        const FAnimNotifyEvent* Expected;
    };
    // At 0.35 no window is running and the long one starts soonest, at 0.4, although the one from
    // 0.5 stands before it in the list. At 0.45 just the long one runs. At 0.6 two are running and
    // the shorter, later-started one is expected. At 0.95 the last has ended at 0.9, so there is
    // none.
    const FCase Cases[] = {
        {0.0f, First}, {0.2f, First}, {0.25f, First}, {0.35f, Long}, {0.45f, Long}, {0.6f, Second}, {0.95f, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        PlayAt(Montage, Case.Position);
        EXPECT_EQ(FindCurrentOrNextAttackHitWindow(Attacker.Anim, Montage), Case.Expected) << "at " << Case.Position;
    }
    EXPECT_EQ(FindCurrentOrNextAttackHitWindow(Attacker.Anim, nullptr), nullptr);
}

TEST_F(CombatAttackTest, PerformAttackTakesTheFirstWindowsActionAndDirectionEmptiesTheHitListsAndAnnouncesInOrder)
{
    UAnimMontage* Montage = MakeMontage(FGameplayTagQuery(), {{0.4f, 0.2f}}, Swing);
    // Both lists are filled beforehand, so finding them empty afterwards shows that PerformAttack
    // cleared them.
    Attacker.Combat->HitWindow.HitActorsThisWindow = {Defender.Character};
    Attacker.Combat->HitWindow.HitActorsPreviousWindows = {Defender.Character};
    std::vector<FString> Order;
    // The handler also looks at the action, so "performed" proves that the action was already
    // taken from the window when this event went out.
    Attacker.Combat->Events.OnAttackPerformedNative.AddLambda([&](const FAttackData& A) { Order.push_back(A.Action == Swing ? "performed" : "performed without action"); });
    Attacker.Combat->Events.OnAttackStarted.AddLambda([&](const FAttackData&) { Order.push_back("started"); });

    const FGameplayTag Critical = FGameplayTag::RequestGameplayTag(FName("Combat.CriticalHit"));
    const FGameplayTag Brutal = FGameplayTag::RequestGameplayTag(FName("OstraAI.Flag.KilledBrutally"));
    Attacker.Weapon->OwnTags.AddTag(Brutal);

    FAttackData Attack;
    // The attack names no action, direction, instigator or weapon. The values checked below for
    // these are put in by PerformAttack.
    Attack.PlayedAttackMontage = Montage;
    Attack.Target = Defender.Combat;
    Attack.AttackTags.AddTag(Critical);
    Attacker.Combat->PerformAttack(Attack, false);

    EXPECT_THAT(Order, testing::ElementsAre("performed", "started"));
    EXPECT_TRUE(Attacker.Combat->CurrentAttack.AttackTags.HasTagExact(Critical));
    EXPECT_TRUE(Attacker.Combat->CurrentAttack.AttackTags.HasTagExact(Brutal)) << "the weapon's own tags join the attack's";
    EXPECT_EQ(Attacker.Combat->CurrentAttack.Action, Swing);
    EXPECT_EQ(Attacker.Combat->CurrentAttack.Direction, EWeaponSwingDirection::Right);
    EXPECT_EQ(Attacker.Combat->CurrentAttack.Instigator, Attacker.Combat);
    EXPECT_EQ(Attacker.Combat->CurrentAttack.Weapon, Attacker.Weapon);
    EXPECT_EQ(Attacker.Combat->GetAttackExecution().CurrentAttackTarget, Defender.Combat);
    EXPECT_TRUE(Attacker.Combat->HitWindow.HitActorsThisWindow.empty());
    EXPECT_TRUE(Attacker.Combat->HitWindow.HitActorsPreviousWindows.empty());
    EXPECT_TRUE(Attacker.Anim->Montage_IsPlaying(Montage));
    EXPECT_EQ(Attacker.Combat->GetMontageWatch().LastPlayedActionMontage.Get(), Montage);
    // The window [0.4, 0.6) at rate 1 from now: begins 0.4 s from now, its middle 0.5 s.
    EXPECT_NEAR(Attacker.Combat->GetAttackImpactTime(), Now() + 0.4f, 1e-4);
    // The impact time marks where the window begins, the expected hit time its middle: 0.4 + 0.2 /
    // 2 = 0.5.
    EXPECT_NEAR(Attacker.Combat->GetAttackExecution().ExpectedHitTime, Now() + 0.5f, 1e-4);
}

TEST_F(CombatAttackTest, TheImpactTimeFollowsPositionAndRateAndIsUnknownWithoutAWindowOrWhilePaused)
{
    UAnimMontage* Montage = MakeMontage(FGameplayTagQuery(), {{0.4f, 0.2f}, {0.8f, 0.1f}});
    struct FCase
    {
        float Position, Rate, Expected;
    };
    // The expected offset from now is (window start − position) / rate. At position 0.1 and rate 2
    // that is 0.3 / 2 = 0.15 s. At 0.5 the first window is running and began 0.1 s ago, so the
    // offset is negative. At 0.7 it has ended and the second, at 0.8, is 0.1 s away.
    const FCase Cases[] = {
        {0.0f, 1.0f, 0.4f},
        {0.1f, 2.0f, 0.4f / 2.0f - 0.1f / 2.0f},
        {0.5f, 1.0f, 0.4f - 0.5f}, // the running window wins over the later one, and began in the past
        {0.7f, 1.0f, 0.8f - 0.7f},
    };
    for (const FCase& Case : Cases)
    {
        PlayAt(Montage, Case.Position, Case.Rate);
        EXPECT_NEAR(Attacker.Combat->GetAttackImpactTime(), Now() + Case.Expected, 1e-4) << "at " << Case.Position << " rate " << Case.Rate;
    }
    PlayAt(Montage, 0.95f);
    // The value -1 stands for an unknown time, so callers have to test for it before they compare
    // it with the clock.
    EXPECT_EQ(Attacker.Combat->GetAttackImpactTime(), -1.0f) << "after the last window";
    PlayAt(Montage, 0.1f, 0.0f);
    // Rate 0 would be the divisor in the calculation above, so a paused montage has to be answered
    // separately.
    EXPECT_EQ(Attacker.Combat->GetAttackImpactTime(), -1.0f) << "a paused montage never reaches its window";
    EXPECT_EQ(Attacker.Combat->GetAttackWindowEndTime(), -1.0f);
    Attacker.Anim->StopAllMontages(0.0f);
    EXPECT_EQ(Attacker.Combat->GetAttackImpactTime(), -1.0f) << "nothing plays";

    // Without a window the expected hit time is unknown too.
    Attacker.Combat->PerformAttack(AttackOf(Swing), false);
    EXPECT_EQ(Attacker.Combat->GetAttackExecution().ExpectedHitTime, -1.0f);
}

TEST_F(CombatAttackTest, AnAttackWithoutActionLogsBothLinesAndAMontageThatDoesNotPlayEndsAtOnce)
{
    // The montage gets a name of its own because the second log line is expected to end with it.
    UAnimMontage* Montage = NewObject<UAnimMontage>(World(), nullptr, "AM_Swing_3");
    int32 Ended = 0;
    Attacker.Combat->Events.OnAttackMontageEndedNative.AddLambda([&](const FAttackData&) { ++Ended; });
    FLogCapture Log;
    FAttackData Attack;
    Attack.PlayedAttackMontage = Montage;
    Attacker.Combat->PerformAttack(Attack, false);

    // The full stop matters: this text is not part of the line that goes on with a colon and the
    // montage name, so the count covers the first line alone.
    EXPECT_EQ(Log.Count("No Attack Action for this player attack! Set one up in the montage."), 1);
    EXPECT_TRUE(Log.Contains("No Attack Action for this player attack! Set one up in the montage: AM_Swing_3"));
    EXPECT_EQ(Ended, 1) << "a montage without tracks plays for 0 seconds";

    // A new capture keeps the lines of the first attack out of the counts for the second.
    FLogCapture Second;
    Attacker.Combat->PerformAttack(FAttackData(), false);
    EXPECT_EQ(Second.Count("No Attack Action for this player attack! Set one up in the montage."), 1);
    EXPECT_FALSE(Second.Contains("montage: ")) << "no montage, no name";
}

TEST_F(CombatAttackTest, AnUnblockableAttackWarnsItsTargetOnceWithTheWindowsSocket)
{
    std::vector<std::pair<bool, FName>> Warnings;
    Attacker.Combat->Events.OnAttackWarning.AddLambda([&](bool bOn, FName Socket) { Warnings.emplace_back(bOn, Socket); });
    FAttackData Attack = AttackOf(Swing);
    Attack.PlayedAttackMontage = MakeMontage(FGameplayTagQuery(), {{0.4f, 0.2f}}, Swing);
    Attack.bIsUnblockable = true;
    Attacker.Combat->PerformAttack(Attack, false);
    Attacker.Combat->PerformAttack(Attack, false);
    ASSERT_EQ(Warnings.size(), 1u) << "a warning already running is not raised again";
    EXPECT_TRUE(Warnings[0].first);
    EXPECT_EQ(Warnings[0].second, FName("socket_weapon_r"));
    CloseWindow();
    // Closing the hit window raises the event a second time, now with false, which pairs each
    // raised warning with one that ends it.
    ASSERT_EQ(Warnings.size(), 2u);
    EXPECT_FALSE(Warnings[1].first);
}

TEST_F(CombatAttackTest, AZeroStandardDistanceRemovesBothWarpTargetsEveryFrame)
{
    auto* Warping = Cast<UMotionWarpingComponent>(Attacker.Character->AddComponentByClass(UMotionWarpingComponent::StaticClass()));
    Attacker.Combat->MotionWarping = Warping;
    Config->WarpTargetAttack = FName("AttackTarget");
    Config->StandardCapsuleRadius = 40.0f;
    Config->SlidingConfig.StandardAttackDistance = 80.0f;
    // The target is written in directly, so no attack or montage has a part in where the warp
    // targets end up.
    CombatTestHelpers::SetAttackExecution(*Attacker.Combat, &FCombatAttackExecution::CurrentAttackTarget, Defender.Combat);

    Attacker.Combat->UpdateWarpTargets();
    const FMotionWarpingTarget* Attack = Warping->FindWarpTarget(FName("AttackTarget"));
    ASSERT_NE(Attack, nullptr);
    const float Radius = Defender.Character->GetCapsuleComponent()->GetUnscaledCapsuleRadius();
    // The target stands at X = 100 and the attacker on the side of 0, so the point lies before the
    // target by its own capsule radius, the standard distance 80 and the standard radius 40. With
    // a radius of 10 it would be 100 − 130 = -30, behind the attacker's start.
    EXPECT_NEAR(Attack->Location.X, 100.0 - (Radius + 80.0 + 40.0), 1e-3) << "the standard distance in front of the target";
    EXPECT_NEAR(Attack->Location.Y, 0.0, 1e-3);

    Config->SlidingConfig.StandardAttackDistance = 0.0f;
    for (int32 FrameIndex = 0; FrameIndex < 2; ++FrameIndex)
    {
        // Both targets are put back before each update. A removal done just once, when the
        // distance changes to zero, would pass the first round and fail the second.
        Warping->AddOrUpdateWarpTargetFromLocation(FName("AttackTarget"), FVector(1, 2, 3));
        Warping->AddOrUpdateWarpTargetFromLocation(FName("WarpTargetCamera04"), FVector(1, 2, 3));
        Attacker.Combat->UpdateWarpTargets();
        EXPECT_EQ(Warping->FindWarpTarget(FName("AttackTarget")), nullptr) << "frame " << FrameIndex;
        EXPECT_EQ(Warping->FindWarpTarget(FName("WarpTargetCamera04")), nullptr) << "frame " << FrameIndex;
    }
}

TEST_F(CombatAttackTest, TheRootMotionScaleStaysWithinItsBoundsNeverBelowOneBackwardsAndIsOneWithoutASpan)
{
    // The centres are 100 apart, and two radii of 10 leave the 80 that the cases below count on.
    Attacker.Character->GetCapsuleComponent()->SetCapsuleSize(10.0f, 90.0f);
    Defender.Character->GetCapsuleComponent()->SetCapsuleSize(10.0f, 90.0f);
    // The gap between the capsules is 80.
    struct FCase
    {
        const char* Name;
        float Standard, Minimum, ForwardSpeed;
        bool bTarget;
        float Expected;
    };
    // The scale is (gap − minimum) / (standard − minimum). The first case gives (80 − 20) / (50 −
    // 20) = 2, the second 60 / 10 = 6, which is cut to 2.5, and the third 60 / 180, about 0.33.
    // Moving backwards lifts that last value to 1. A span of zero or less gives 1 before any
    // division. Without a target, moving forwards takes the maximum and standing still takes 1.
    const FCase Cases[] = {
        {"gap over the span", 50.0f, 20.0f, 0.0f, true, 2.0f},
        {"capped at the maximum", 30.0f, 20.0f, 0.0f, true, 2.5f},
        {"closer than standard", 200.0f, 20.0f, 0.0f, true, 60.0f / 180.0f},
        {"moving backwards", 200.0f, 20.0f, -100.0f, true, 1.0f},
        {"no span", 20.0f, 20.0f, 0.0f, true, 1.0f},
        {"a negative span", 10.0f, 20.0f, 0.0f, true, 1.0f},
        {"no target, moving forwards", 50.0f, 20.0f, 100.0f, false, 2.5f},
        {"no target, standing", 50.0f, 20.0f, 0.0f, false, 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        FSlidingConfig Sliding;
        Sliding.StandardAttackDistance = Case.Standard;
        Sliding.MinimumAttackDistance = Case.Minimum;
        // Speed and target are written anew for each case, so nothing carries over from the one
        // before.
        Attacker.Combat->Pose.ForwardSpeed = Case.ForwardSpeed;
        CombatTestHelpers::SetAttackExecution(*Attacker.Combat, &FCombatAttackExecution::CurrentAttackTarget, Case.bTarget ? Defender.Combat : nullptr);
        EXPECT_NEAR(Attacker.Combat->ComputeRootMotionScale(Sliding), Case.Expected, 1e-4) << Case.Name;
    }
}

TEST_F(CombatAttackTest, APausedTargetingOriginStaysBesideTheTargetAndBlendsBackToTheOwnerAfterwards)
{
    // Heights are left out: the fighters stand on nothing and fall while the frames pass.
    auto Flat = [](const FVector& V) { return FVector(V.X, V.Y, 0.0); };
    Attacker.Combat->TargetingPauseBlendOutSettings.BlendTime = 1.0f;
    CombatTestHelpers::SetAttackExecution(*Attacker.Combat, &FCombatAttackExecution::CurrentAttackTarget, Defender.Combat);
    EXPECT_EQ(Flat(Attacker.Combat->GetTargetingOrigin()), FVector(0, 0, 0));
    Attacker.Combat->SetTargetingPaused(true);
    // The owner steps aside and the target moves on: the origin keeps its place relative to the target.
    Attacker.Character->SetActorLocation(FVector(0, 50, 0));
    Defender.Character->SetActorLocation(FVector(100, 20, 0));
    Frame(0.5f);
    // The pause kept the offset from target to origin, which was (0, 0) − (100, 0) = (-100, 0).
    // With the target now at (100, 20) the origin is (0, 20), and the owner's own step to Y = 50
    // does not show.
    EXPECT_EQ(Flat(Attacker.Combat->GetTargetingOrigin()), FVector(0, 20, 0));

    Attacker.Combat->SetTargetingPaused(false);
    Frame(0.5f);
    // The blend runs from the held point at Y = 20 to the owner at Y = 50, so after 0.5 of its 1
    // second it is near 20 + 30 / 2 = 35.
    EXPECT_NEAR(Attacker.Combat->GetTargetingOrigin().Y, 35.0, 1.0) << "half way back after half the blend";
    // Together with the frame before this makes 1.1 s, past the blend time, so the origin has to
    // be exactly the owner's place again.
    Frame(0.6f);
    EXPECT_EQ(Flat(Attacker.Combat->GetTargetingOrigin()), FVector(0, 50, 0));
}

TEST_F(CombatAttackTest, ATicketGrantAnswersFalseOnEveryPathAndAnnouncesItOnlyOutsideTheStubAI)
{
    int32 Granted = 0;
    std::vector<bool> States;
    // A grant by the wrong actor adds 100 instead of 1, so a total of 1 proves both one
    // announcement and the right actor.
    Defender.Combat->Events.OnTicketGrantedNative.AddLambda([&](AActor* By) { Granted += By == Attacker.Character ? 1 : 100; });
    Defender.Combat->Events.OnTicketStateChanged.AddLambda([&](bool bHas) { States.push_back(bHas); });

    // The return value does not tell whether the grant was announced: it is false here, where both
    // events go out, and false again with bStub set.
    EXPECT_FALSE(Defender.Combat->OnAttackTicketGranted(Attacker.Character));
    EXPECT_EQ(Granted, 1);
    EXPECT_THAT(States, testing::ElementsAre(true));

    Defender.Combat->bStub = true;
    EXPECT_FALSE(Defender.Combat->OnAttackTicketGranted(Attacker.Character));
    EXPECT_EQ(Granted, 1) << "the AI grants its own tickets";
}
} // namespace
