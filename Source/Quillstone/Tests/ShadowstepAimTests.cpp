// The shadowstep aim step and its target evaluation, run on workers in the bundled traversal test scene.
#include "Core/ConsoleManager.h"
#include "Framework/BoxComponent.h"
#include "Object/ClassRegistration.h"
#include "TraversalMapTest.h"
#include "Traversal/SqueezableGap.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "VantrelAbilityTags.h"

#include <string>

QS_IMPLEMENT_CLASS(UTestShadowstepComponent, "QuillstoneTests")

namespace
{
// The anti-gravity power as an ability the player was given.
class UTestAntiGravAbility : public UGameplayAbility
{
    QS_CLASS(UTestAntiGravAbility, UGameplayAbility)
public:
    // The tag is all that marks this ability as the anti-gravity power; the capture test at the
    // end gives it to the player to turn bCanActivateAntiGrav on.
    UTestAntiGravAbility() { AbilityTags = FGameplayTagContainer(TAG_Abilities_AntiGrav); }
};
} // namespace
QS_IMPLEMENT_CLASS(UTestAntiGravAbility, "QuillstoneTests")

using namespace testing;
using State = EQuillstoneShadowstepTargetState;
using Context = EShadowstepTargetDebugContext;


// Starts each test with a player whose capsule centre is at z = 90.02. The half-height is 90, so
// the feet are at 0.02, just above the floor. Several expected heights and ranges below are
// derived from this.
class ShadowstepAimTest : public FTraversalMapTest
{
protected:
    void SetUp() override
    {
        FTraversalMapTest::SetUp();
        SpawnPlayer(FVector(0, 0, 90.02));
    }
};

TEST_F(ShadowstepAimTest, AimingAtOpenFloorGivesAnUprightTargetAndSearchesTheFallbacks)
{
    // The first argument is the camera's position and the second the point it looks at.
    Aim(FVector(-300, 0, 600), FVector(500, 0, 0));
    const FShadowstepTargetCandidate& Target = Shadowstep->GetCurrentTarget();
    EXPECT_EQ(Target.TargetState, State::Normal);
    EXPECT_EQ(Target.DebugContext, Context::NoContext);
    EXPECT_EQ(Target.SurfaceType, EQuillstoneAntiGravSurfaceType::Ground);
    EXPECT_TRUE(Target.bHorizontalFacing);
    EXPECT_EQ(Target.Normal, FVector(0, 0, 1));
    EXPECT_NEAR(Target.EffectLocation.Z, 90.0, 0.5) << "the capsule stands on the floor";
    // The view line drops 600 over a run of 800. A sphere of radius r touches the floor when its
    // centre is still r above it, which is 4r/3 short of x = 500; a radius of 30 would give 460.
    // The bounds accept any radius below 75.
    EXPECT_THAT(Target.EffectLocation.X, AllOf(Gt(400.0), Lt(500.0))) << "where the probe sphere met the floor before the aim point";
    EXPECT_EQ(Shadowstep->GetAimingState(), EQuillstoneShadowstepAimingState::Ready);
    EXPECT_GE(Shadowstep->GetPublishedAim().PossibleTargetIndex, 0);
    EXPECT_EQ(Shadowstep->GetPublishedAim().FallbackStates[size_t(Shadowstep->GetPublishedAim().PossibleTargetIndex)], EShadowstepTargetResultContext::Valid);
    // There are sixteen fallbacks, and indices 0 to 7 form the inner ring.
    EXPECT_THAT(Shadowstep->GetPublishedAim().PossibleTargetIndex, Lt(8)) << "a fallback of the inner ring is nearer the aim point";
}

TEST_F(ShadowstepAimTest, WithoutTheSecondRadiusNoFallbackIsSwept)
{
    // The override lasts as long as this object, so it must be a named local that lives until the
    // end of the test.
    FScopedConsoleVariable Off("ov.ShadowstepAim.UseSecondRadius", "0");
    Aim(FVector(-300, 0, 600), FVector(500, 0, 0));
    EXPECT_EQ(Shadowstep->GetCurrentTarget().TargetState, State::Normal);
    // -1 stands for no fallback chosen, and the states keep their initial Invalid.
    EXPECT_EQ(Shadowstep->GetPublishedAim().PossibleTargetIndex, -1);
    EXPECT_THAT(Shadowstep->GetPublishedAim().FallbackStates, Each(EShadowstepTargetResultContext::Invalid));
}

TEST_F(ShadowstepAimTest, ACameraSeeingPastAWallThePlayerStandsBehindIsABadStart)
{
    ACharacter* Player = Cast<ACharacter>(Shadowstep->GetOwner());
    // The player stands at y = 940 while the camera looks along y = 1300, on the other side of the
    // wall.
    Player->SetActorLocation(FVector(0, 940, 90.02));
    Aim(FVector(0, 1300, 150), FVector(500, 1300, 150));
    const FShadowstepTargetCandidate& Target = Shadowstep->GetCurrentTarget();
    EXPECT_EQ(Target.TargetState, State::ForbiddenSurface);
    EXPECT_EQ(Target.DebugContext, Context::BadCameraStart);
    // With a bad start nothing is aimed at, so the target falls back to the player's own position
    // with an upright normal.
    EXPECT_EQ(Target.EffectLocation, FVector(0, 940, 90.02));
    EXPECT_EQ(Target.Location, FVector(0, 940, 90.02));
    EXPECT_EQ(Target.DisplayNormal, FVector(0, 0, 1));
    // Ready says that the step has finished, not that its target can be used.
    EXPECT_EQ(Shadowstep->GetAimingState(), EQuillstoneShadowstepAimingState::Ready);
}

TEST_F(ShadowstepAimTest, InCombatAFixedTargetIsPublished)
{
    CaptureAim(FVector(-300, 0, 300), FVector(500, 0, 0));
    // Set after the capture, which fills the copy, and before the worker starts, which reads it.
    Shadowstep->StageAimCapture().bInCombat = true;
    OnWorker([this] { Shadowstep->RunAimTask(); });
    const FShadowstepTargetCandidate& Target = Shadowstep->GetCurrentTarget();
    EXPECT_EQ(Target.TargetState, State::CannotSnapBehind);
    EXPECT_EQ(Shadowstep->GetAimingState(), EQuillstoneShadowstepAimingState::Invalid);
    // The feet at 0.02 plus the capsule radius of 30 give 30.02.
    EXPECT_NEAR(Target.SurfaceLocation.Z, 30.02, 1e-6) << "the centre of the capsule's lower sphere";
    // No trace was recorded, so the combat case returns before any sweep is made.
    EXPECT_EQ(Shadowstep->GetAimWork().AimTraceSet.Num(), 0) << "no aiming in combat";
}

// Wall targets: high on a tall cliff the player may walk on the wall; near the top of a building it steps over
// onto the roof; low on a wall the ground close below makes it a failed transition.
TEST_F(ShadowstepAimTest, WallTargetsAreClassedByWhatLiesAboveAndBelow)
{
    struct FCase
    {
        const char* Name;
        FVector Player;
        FVector LookAt;
        bool bCanAntiGrav;
        State Expected;
        Context ExpectedContext;
        EQuillstoneAntiGravTransitionType Transition;
    };
    // The first two cases differ only in the power, which turns AntiGrav into InvalidTarget. The
    // last two look at the same building wall and differ only in height: from 350 the roof can be
    // reached, from 200 it cannot.
    const FCase Cases[] = {
        {"high on the cliff", FVector(1900, 0, 90.02), FVector(2300, 0, 600), true, State::AntiGrav, Context::NoContext,
         EQuillstoneAntiGravTransitionType::NoTransition},
        {"high on the cliff without the power", FVector(1900, 0, 90.02), FVector(2300, 0, 600), false, State::InvalidTarget, Context::NoContext,
         EQuillstoneAntiGravTransitionType::NoTransition},
        {"near the building's top", FVector(400, 0, 90.02), FVector(800, 0, 350), true, State::Normal, Context::AntiGravTransition,
         EQuillstoneAntiGravTransitionType::OutsideRoof},
        {"low on the building", FVector(400, 0, 90.02), FVector(800, 0, 200), true, State::InvalidTarget, Context::AntiGravTransition,
         EQuillstoneAntiGravTransitionType::Failure},
    };
    for (const FCase& Case : Cases)
    {
        // One component serves all the cases, so the player is moved first and a new capture is
        // taken for each.
        Shadowstep->GetOwner()->SetActorLocation(Case.Player);
        // The camera is placed 60 above the capsule centre, at z = 150.02.
        const FVector Camera = Case.Player + FVector(0, 0, 60);
        CaptureAim(Camera, Case.LookAt);
        // Replaces what the capture found, so the case does not depend on the player's abilities.
        Shadowstep->StageAimCapture().bCanActivateAntiGrav = Case.bCanAntiGrav;
        FinishAim();
        const FShadowstepTargetCandidate& Target = Shadowstep->GetCurrentTarget();
        EXPECT_EQ(Target.TargetState, Case.Expected) << Case.Name;
        EXPECT_EQ(Target.DebugContext, Case.ExpectedContext) << Case.Name;
        EXPECT_EQ(Target.AntiGravTransition, Case.Transition) << Case.Name;
        // The surface stays Wall even when the target ends up on the roof: it describes what was
        // hit, not where the player arrives.
        EXPECT_EQ(Target.SurfaceType, EQuillstoneAntiGravSurfaceType::Wall) << Case.Name;
        if (Case.Transition == EQuillstoneAntiGravTransitionType::OutsideRoof)
        {
            // Location is the centre of the capsule's lower sphere, 30 above the surface it rests
            // on, so 430 puts the roof at about 400. An x above 800 means the target has passed
            // the wall's face.
            EXPECT_NEAR(Target.Location.Z, 430.0, 1.0) << "it lands on the roof";
            EXPECT_GT(Target.Location.X, 800.0);
            EXPECT_NE(Target.EffectOffset, FVector()) << "the effect moves towards the roof's edge";
        }
    }
}

TEST_F(ShadowstepAimTest, AnArrivalAmongVinesOrThroughANonTraversalVolumeIsRefused)
{
    Shadowstep->GetOwner()->SetActorLocation(FVector(0, 600, 90.02));
    // Both halves aim horizontally at height 150, but the refusals differ: vines make the target
    // invalid, the volume makes the surface forbidden. Checking the debug context as well keeps
    // one refusal from passing for another.
    Aim(FVector(0, 600, 150), FVector(0, 980, 150));
    EXPECT_EQ(Shadowstep->GetCurrentTarget().TargetState, State::InvalidTarget);
    EXPECT_EQ(Shadowstep->GetCurrentTarget().DebugContext, Context::Vines);

    Shadowstep->GetOwner()->SetActorLocation(FVector(0, -1500, 90.02));
    Aim(FVector(0, -1500, 150), FVector(0, -1900, 150));
    EXPECT_EQ(Shadowstep->GetCurrentTarget().TargetState, State::ForbiddenSurface);
    EXPECT_EQ(Shadowstep->GetCurrentTarget().DebugContext, Context::NonTraversalVolume);
}

TEST_F(ShadowstepAimTest, AHelperVolumeDecidesTheArrivalOnItsWall)
{
    Shadowstep->GetOwner()->SetActorLocation(FVector(0, -500, 90.02));
    Aim(FVector(0, -500, 150), FVector(0, -900, 150));
    const FShadowstepTargetCandidate& Target = Shadowstep->GetCurrentTarget();
    EXPECT_EQ(Target.DebugContext, Context::TraversalHelperVolume);
    EXPECT_EQ(Target.TargetState, State::Normal);
    // The player aims along negative Y, so the wall's normal points back towards the player along
    // positive Y.
    EXPECT_THAT(Target.Normal, VectorNear(FVector(0, 1, 0), 1e-6)) << "the wall's normal";
    // The wall is at -900. The radius of 30 and the remaining 60 of the half-height of 90 add up
    // to 90, which gives -810.
    EXPECT_NEAR(Target.EffectLocation.Y, -900.0 + 30.0 + 60.0, 1.0) << "the hit, pushed off the wall by the capsule's lift";
}

TEST_F(ShadowstepAimTest, AMissSnapsToTheGroundBelowWithinTheSnappingDistance)
{
    // The ranges are cut to 500 so that the view line ends in the air. It runs level at z = 120
    // and would not meet the floor by itself, which makes the aim a miss.
    Shadowstep->Horizontal = 500.0f;
    Shadowstep->Up = Shadowstep->Down = 500.0f;
    Aim(FVector(0, -300, 120), FVector(0, 500, 120));
    EXPECT_EQ(Shadowstep->GetCurrentTarget().TargetState, State::Normal);
    EXPECT_EQ(Shadowstep->GetCurrentTarget().DebugContext, Context::SnapToGround);
    // The lower sphere of radius 30 rests on the floor at z = 0.
    EXPECT_NEAR(Shadowstep->GetCurrentTarget().Location.Z, 30.0, 0.1);

    // The line runs about 120 above the floor. That is within the default snapping distance of 150
    // but beyond 30, so the same aim now ends out of reach.
    FScopedConsoleVariable Short("ov.ShadowstepAim.GroundSnappingDistanceOverride", "30");
    Aim(FVector(0, -300, 120), FVector(0, 500, 120));
    EXPECT_EQ(Shadowstep->GetCurrentTarget().TargetState, State::OutOfReach);
    EXPECT_EQ(Shadowstep->GetCurrentTarget().DebugContext, Context::SnapToGround);
    // A failed snap still leaves an upright normal in the published target.
    EXPECT_EQ(Shadowstep->GetCurrentTarget().Normal, FVector(0, 0, 1));
}

TEST_F(ShadowstepAimTest, ASqueezableGapIsRefusedEvenOutOfRange)
{
    ASqueezableGap* Gap = World()->SpawnActor<ASqueezableGap>(nullptr, FTransform(FVector(0, 400, 100)));
    auto* Box = Cast<UBoxComponent>(Gap->AddComponentByClass(UBoxComponent::StaticClass()));
    // The extents are half sizes: the box reaches from y = 380 to 420 and from z = 0 to 200, so
    // the level view at z = 150 hits its front face.
    Box->SetBoxExtent(FVector(100, 20, 100));
    Gap->SetRootComponent(Box);
    Box->SetWorldLocation(FVector(0, 400, 100));
    // The gap is hit above the up range.
    Shadowstep->Up = 100.0f;
    Aim(FVector(0, 0, 150), FVector(0, 400, 150));
    // A precondition of the test, hence an assert. The hit lies near z = 150 while the range ends
    // at the feet plus 100, at 100.02. Were it in range, the test would not show that the gap is
    // recognised before the range counts.
    ASSERT_FALSE(Shadowstep->IsTargetInRange(Shadowstep->GetAimWork().AimTraceSet.GetRecord(2).ImpactPoint));
    EXPECT_EQ(Shadowstep->GetCurrentTarget().TargetState, State::InvalidTarget);
    EXPECT_EQ(Shadowstep->GetCurrentTarget().DebugContext, Context::SqueezableGap);
}

TEST_F(ShadowstepAimTest, ASweepThresholdOfZeroEvaluatesOneFallbackPerRunAndPublishesOnlyAtTheEnd)
{
    // A threshold of 0 is used up by the first fallback, so each run stops after one and has to be
    // resumed.
    FScopedConsoleVariable Threshold("ov.ShadowstepAim.SweepThreshold", "0");
    // AimOnce makes a single run and does not resume, which lets the test see the suspended state.
    AimOnce(FVector(-300, 0, 600), FVector(500, 0, 0));
    EXPECT_EQ(Shadowstep->GetAimingState(), EQuillstoneShadowstepAimingState::BusyBreak);
    EXPECT_EQ(Shadowstep->GetAimWork().AimData.LastFallbackIndex, 0);
    EXPECT_EQ(Shadowstep->GetCurrentTarget().TargetState, State::Undefined) << "nothing is published while suspended";
    int32 Resumes = 0;
    // The limit of 20 is above the 16 resumes expected, so a step that never finishes fails the
    // count below and does not hang the test.
    while (Shadowstep->GetAimingState() == EQuillstoneShadowstepAimingState::BusyBreak && Resumes < 20)
    {
        // Read before the resume, since the worker moves the index on in the shared work data.
        const int32 Before = Shadowstep->GetAimWork().AimData.LastFallbackIndex;
        OnWorker([this] { Shadowstep->ResumeAimStep(); });
        ++Resumes;
        // Checked only while the step is still suspended, because the last resume finds no
        // fallback to move on to.
        if (Shadowstep->GetAimingState() == EQuillstoneShadowstepAimingState::BusyBreak)
        {
            EXPECT_EQ(Shadowstep->GetAimWork().AimData.LastFallbackIndex, Before + 1);
        }
    }
    // Index 0 was done by the first run. Resumes 1 to 15 take the index to 15, and the 16th finds
    // none left and publishes.
    EXPECT_EQ(Resumes, 16) << "fifteen more fallbacks, then the run that finds none left";
    EXPECT_EQ(Shadowstep->GetAimingState(), EQuillstoneShadowstepAimingState::Ready);
    EXPECT_EQ(Shadowstep->GetCurrentTarget().TargetState, State::Normal);
    EXPECT_GE(Shadowstep->GetPublishedAim().PossibleTargetIndex, 0);
}

TEST_F(ShadowstepAimTest, AtTheDefaultThresholdOneRunStopsWithinOneFallbackOfTheBudget)
{
    AimOnce(FVector(-300, 0, 600), FVector(500, 0, 0));
    // Whether one run is enough depends on how many sweeps the scene needs, so both outcomes are
    // accepted; a suspended step must have recorded more than 400 traces first.
    if (Shadowstep->GetAimingState() == EQuillstoneShadowstepAimingState::BusyBreak)
    {
        EXPECT_GT(Shadowstep->GetAimWork().AimTraceSet.Num(), 400);
    }
    EXPECT_THAT(Shadowstep->GetAimingState(), AnyOf(EQuillstoneShadowstepAimingState::Ready, EQuillstoneShadowstepAimingState::BusyBreak));
}

TEST_F(ShadowstepAimTest, TheRangeClampsAimPointsOntoTheRangeAroundTheFeet)
{
    // The capture also records where the feet are. The ranges are then replaced in the staged
    // copy, which both the clamp and the range check read.
    Shadowstep->CaptureAimInputs();
    Shadowstep->StageAimCapture().HorizontalRange = 1000.0f;
    Shadowstep->StageAimCapture().RangeUp = 200.0f;
    Shadowstep->StageAimCapture().RangeDown = 300.0f;
    // The feet stand at z = 0.02.
    EXPECT_THAT(Shadowstep->ClampToShadowstepRange(FVector(2000, 0, 0.02)), VectorNear(FVector(1000, 0, 0.02), 1e-4));
    // The point is pulled towards the feet along a straight line, not cut off on each axis. It
    // lies 400 above the feet with 200 allowed, so the whole offset is halved: 100 becomes 50
    // sideways and 400 becomes 200 upwards.
    EXPECT_THAT(Shadowstep->ClampToShadowstepRange(FVector(0, 100, 400.02)), VectorNear(FVector(0, 50, 200.02), 1e-4));
    // Downwards the separate limit of 300 applies: 600 below the feet is halved to 300, and 0.02 -
    // 300 gives -299.98.
    EXPECT_THAT(Shadowstep->ClampToShadowstepRange(FVector(0, 0, -599.98)), VectorNear(FVector(0, 0, -299.98), 1e-4));
    // Sideways and vertical distances are checked separately: this point is about 1019 away in a
    // straight line and still in range.
    EXPECT_TRUE(Shadowstep->IsTargetInRange(FVector(999, 0, 199)));
    // The limits themselves are out of range, here and in the next two checks: exactly 1000
    // sideways, 200 above the feet and 300 below them.
    EXPECT_FALSE(Shadowstep->IsTargetInRange(FVector(1000, 0, 0)));
    EXPECT_FALSE(Shadowstep->IsTargetInRange(FVector(0, 0, 200.02)));
    EXPECT_FALSE(Shadowstep->IsTargetInRange(FVector(0, 0, -299.98)));
}

TEST_F(ShadowstepAimTest, TheSnappingDistancesAreOverriddenOnlyAbovZero)
{
    EXPECT_EQ(Shadowstep->GetGroundSnappingDistance(), 150.0f);
    EXPECT_EQ(Shadowstep->GetRoofSnappingDistance(), 100.0f);
    {
        // The inner block ends this override before the next one on the same variable begins. A
        // value of 0 means no override, so the component's own distance stays.
        FScopedConsoleVariable Zero("ov.ShadowstepAim.GroundSnappingDistanceOverride", "0");
        EXPECT_EQ(Shadowstep->GetGroundSnappingDistance(), 150.0f);
    }
    FScopedConsoleVariable Ground("ov.ShadowstepAim.GroundSnappingDistanceOverride", "100");
    FScopedConsoleVariable Roof("ov.ShadowstepAim.RoofSnappingDistanceOverride", "250");
    // An override may shorten as well as lengthen: 150 becomes 100 here, and the roof's 100
    // becomes 250.
    EXPECT_EQ(Shadowstep->GetGroundSnappingDistance(), 100.0f);
    EXPECT_EQ(Shadowstep->GetRoofSnappingDistance(), 250.0f);
}

TEST(ShadowstepTargetTest, AValidTargetIsNormalSnapBehindOrAntiGravWithoutAFailedTransition)
{
    // Walks through the state values 0 to 7. A new candidate is made each time, so the failed
    // transition set at the end of one pass does not reach the next.
    for (uint8 Value = 0; Value <= uint8(State::ForbiddenSurface); ++Value)
    {
        FShadowstepTargetCandidate Candidate;
        Candidate.TargetState = State(Value);
        const bool bValidState = Candidate.TargetState == State::Normal || Candidate.TargetState == State::SnapBehind || Candidate.TargetState == State::AntiGrav;
        EXPECT_EQ(UQSCharacterShadowstepComponent::IsValidTarget(Candidate), bValidState) << int(Value);
        // A failed transition overrules the state, even one that was valid a moment ago.
        Candidate.AntiGravTransition = EQuillstoneAntiGravTransitionType::Failure;
        EXPECT_FALSE(UQSCharacterShadowstepComponent::IsValidTarget(Candidate)) << int(Value);
    }
    // These numbers are pinned: inserting or reordering an enumerator changes them and fails here.
    // The loop above also takes its upper bound from the first one.
    EXPECT_EQ(uint8(State::ForbiddenSurface), 7);
    EXPECT_EQ(uint8(Context::BadCameraStart), 10);
    EXPECT_EQ(uint8(EQuillstoneAntiGravTransitionType::Failure), 8);
    EXPECT_EQ(uint8(EShadowstepTargetResultContext::Valid), 2);
    EXPECT_EQ(uint8(EQuillstoneShadowstepAimingState::BusyBreak), 3);
}

TEST(ShadowstepTargetTest, TheConstructorsDefaultsHoldOverTheConsoleHelpTexts)
{
    // Reads the defaults of the real component class, not of the test's subclass.
    const UQSCharacterShadowstepComponent* Defaults = GetDefault<UQSCharacterShadowstepComponent>();
    // The same 150 is what GetGroundSnappingDistance returns when no console override is set.
    EXPECT_EQ(Defaults->GroundSnappingDistance, 150.0f);
    EXPECT_EQ(Defaults->RoofCornerDistance, 100.0f);
    EXPECT_EQ(Defaults->AimTestFlags.ToBits(), 3);
    EXPECT_EQ(Defaults->RoofCornerTestFlags.ToBits(), 3);
    EXPECT_EQ(uint8(Defaults->AimSearchChannel), 27);
    EXPECT_EQ(uint8(Defaults->AimCollisionChannel), 3);
}

TEST(ShadowstepTargetTest, AFallbackOnTheSameSurfaceBeatsANearerOneOnAnotherAndTiesKeepTheEarlier)
{
    using R = EShadowstepTargetResultContext;
    // Fallbacks in index order with their outcome and squared distance; the best is chosen as they come.
    struct FCase
    {
        const char* Name;
        std::vector<std::pair<R, float>> Fallbacks;
        int32 Best;
    };
    // The numbers are squared distances, so 400 and 100 stand for 20 and 10 units. In the first
    // case the fallback on another surface is taken first, then the farther one on the same
    // surface replaces it, because the kind of match counts before the distance.
    const FCase Cases[] = {
        {"nearer on another surface, then farther on the same", {{R::DifferentSurface, 100.0f}, {R::Valid, 400.0f}}, 1},
        {"on the same surface first, then nearer on another", {{R::Valid, 400.0f}, {R::DifferentSurface, 100.0f}}, 0},
        {"two on the same surface at one distance", {{R::Valid, 400.0f}, {R::Valid, 400.0f}}, 0},
        {"two on other surfaces at one distance", {{R::DifferentSurface, 400.0f}, {R::DifferentSurface, 400.0f}}, 0},
        {"the nearer of two on the same surface", {{R::Valid, 400.0f}, {R::Valid, 100.0f}}, 1},
        {"none valid", {{R::Invalid, 1.0f}}, -1},
    };
    for (const FCase& Case : Cases)
    {
        // Start from the worst outcome and the largest float, so that the first usable fallback
        // wins. An Invalid one must not win even though its distance is smaller, which leaves the
        // index at -1.
        R BestContext = R::Invalid;
        float BestDistanceSq = 3.4028235e38f;
        int32 Best = -1;
        for (size_t I = 0; I < Case.Fallbacks.size(); ++I)
        {
            // Inside the loop Context names the fallback's outcome and hides the file's alias for
            // the debug context.
            const auto [Context, DistanceSq] = Case.Fallbacks[I];
            // At equal outcome and distance this must be false, which is how the earlier index
            // survives a tie.
            if (UQSCharacterShadowstepComponent::IsBetterFallback(Context, DistanceSq, BestContext, BestDistanceSq))
            {
                // Outcome, distance and index change together, since the next fallback is compared
                // with the first two.
                BestContext = Context;
                BestDistanceSq = DistanceSq;
                Best = int32(I);
            }
        }
        EXPECT_EQ(Best, Case.Best) << Case.Name;
    }
}

TEST(ShadowstepTargetTest, AFallbackIsOnTheSameSurfaceOnlyWithTheSameKindAndANormalWithinFiveDegrees)
{
    FShadowstepTargetCandidate Wall;
    Wall.TargetState = State::AntiGrav;
    Wall.SurfaceType = EQuillstoneAntiGravSurfaceType::Wall;
    // This normal corresponds to a yaw of 180 degrees, from which the rotated normals below are
    // measured.
    Wall.SurfaceNormal = FVector(-1, 0, 0);
    FShadowstepTargetCandidate Fallback = Wall;
    EXPECT_EQ(UQSCharacterShadowstepComponent::ClassifyFallback(Wall, Fallback), EShadowstepTargetResultContext::Valid);
    // A yaw of 184.9 is 4.9 degrees off the wall's normal and still the same surface; 185.1 is 5.1
    // degrees off and is not.
    Fallback.SurfaceNormal = FRotator(0, 180.0 + 4.9, 0).Vector();
    EXPECT_EQ(UQSCharacterShadowstepComponent::ClassifyFallback(Wall, Fallback), EShadowstepTargetResultContext::Valid);
    Fallback.SurfaceNormal = FRotator(0, 180.0 + 5.1, 0).Vector();
    EXPECT_EQ(UQSCharacterShadowstepComponent::ClassifyFallback(Wall, Fallback), EShadowstepTargetResultContext::DifferentSurface);

    FShadowstepTargetCandidate Ground;
    Ground.TargetState = State::Normal;
    Ground.bHorizontalFacing = true;
    EXPECT_EQ(UQSCharacterShadowstepComponent::ClassifyFallback(Ground, Ground), EShadowstepTargetResultContext::Valid);
    // The first argument is the main target and the second the fallback. Both are valid targets,
    // so the wall counts as a different surface and not as invalid.
    EXPECT_EQ(UQSCharacterShadowstepComponent::ClassifyFallback(Ground, Wall), EShadowstepTargetResultContext::DifferentSurface);
    FShadowstepTargetCandidate Leaning = Ground;
    // The facing alone now differs from the ground target, and that is enough for a different
    // surface.
    Leaning.bHorizontalFacing = false;
    EXPECT_EQ(UQSCharacterShadowstepComponent::ClassifyFallback(Ground, Leaning), EShadowstepTargetResultContext::DifferentSurface);
    // An unreachable fallback is no valid target, so it is Invalid whatever its surface; the
    // facing that also differs no longer matters.
    Leaning.TargetState = State::OutOfReach;
    EXPECT_EQ(UQSCharacterShadowstepComponent::ClassifyFallback(Ground, Leaning), EShadowstepTargetResultContext::Invalid);
}

// The step reads the game only through the copy taken on the game thread when it was started.
TEST_F(ShadowstepAimTest, TheStepUsesTheInputsCapturedWhenItWasStarted)
{
    ACharacter* Player = Cast<ACharacter>(Shadowstep->GetOwner());
    Player->SetActorLocation(FVector(0, 940, 90.02));
    // The camera and player are those of the bad-start test, so a step that uses the captured
    // position must give the same result.
    CaptureAim(FVector(0, 1300, 150), FVector(500, 1300, 150));
    // The player moves on the game thread after the step was started.
    Player->SetActorLocation(FVector(0, 0, 90.02));
    FinishAim();
    EXPECT_EQ(Shadowstep->GetCurrentTarget().DebugContext, Context::BadCameraStart);
    // The player now stands at y = 0. Getting 940 back proves that the step read the captured
    // position and not the actor.
    EXPECT_EQ(Shadowstep->GetCurrentTarget().EffectLocation, FVector(0, 940, 90.02));
}

TEST_F(ShadowstepAimTest, TheCaptureAsksTheAbilitySystemWhetherAntiGravityCouldStartNow)
{
    Shadowstep->CaptureAimInputs();
    // The player has not been given the ability yet, so this also shows that the flag does not
    // start out true.
    EXPECT_FALSE(Shadowstep->GetAimWork().AimCapture.bCanActivateAntiGrav);
    Abilities->GiveAbility(FGameplayAbilitySpec(UTestAntiGravAbility::StaticClass()));
    // A new capture is needed: the flag is a copy taken at that moment and does not follow later
    // changes to the abilities.
    Shadowstep->CaptureAimInputs();
    EXPECT_TRUE(Shadowstep->GetAimWork().AimCapture.bCanActivateAntiGrav);
    // The tag is read at the next capture in the same way, and the range is checked as 3000 while
    // it is set.
    Abilities->AddLooseGameplayTag(TAG_Traversal_Shadowstep_ExtendedAiming);
    Shadowstep->CaptureAimInputs();
    EXPECT_TRUE(Shadowstep->GetAimWork().AimCapture.bExtendedAiming);
    EXPECT_EQ(Shadowstep->GetAimWork().AimCapture.HorizontalRange, 3000.0f);
    // The radius of 30 is the one used in the expected heights and wall offsets above.
    EXPECT_EQ(Shadowstep->GetAimWork().AimCapture.CapsuleRadius, 30.0f);
}
