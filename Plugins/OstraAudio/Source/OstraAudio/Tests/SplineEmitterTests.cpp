/*
 * Checks when a spline emitter counts the player as near: the tube and box tests alone, then the
 * tube an emitter builds at begin play, then the entering and leaving raised by the subsystem.
 * Each tick tests the box first and the distance to the spline only inside it, and a call is
 * raised when the answer changes. The fixture moves the possessed pawn and ticks the subsystem by
 * hand, so one walk is one test.
 */
#include "OstraAudioSplineEmitter.h"
#include "EngineTestFixture.h"
#include "Audio/AkAudioType.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"
#include "Subsystem/OstraAudioSplineSubsystem.h"

#include <gtest/gtest.h>

// The level script's part: counts what the subsystem raises.
class ASplineEmitterScript : public AOstraAudioSplineEmitter
{
    QS_CLASS(ASplineEmitterScript, AOstraAudioSplineEmitter)
public:
    // Counts, not flags, so that a second call for the same entry shows.
    int32 Entered = 0;
    int32 Left = 0;
    void OnPlayerEnteredProximity() override { ++Entered; }
    void OnPlayerLeftProximity() override { ++Left; }
};
QS_IMPLEMENT_CLASS(ASplineEmitterScript, "OstraAudioTests")

using namespace OstraAudioSpline;

// The ends are round: (-70.8, -70.8) is about 100.1 from the first point and so outside, where a
// square end would hold it. Two equal points must work without dividing by their length of 0: (5,
// 5, 14) is 9 away, within the radius of 10.
TEST(OstraAudioSpline, TheTubeHoldsWhatLiesWithinTheRadiusOfASegmentAndTheBoxOnlyItsInside)
{
    const std::vector<FVector> Bend = {FVector(0, 0, 0), FVector(1000, 0, 0), FVector(1000, 1000, 0)};
    const struct
    {
        std::vector<FVector> Points;
        float Radius;
        FVector Player;
        bool bInside;
    } Cases[] = {
        {Bend, 100.0f, FVector(500, 100, 0), true},     // on the radius counts
        {Bend, 100.0f, FVector(500, 100.01, 0), false},
        {Bend, 100.0f, FVector(-100, 0, 0), true},      // beyond the first point: its end cap
        {Bend, 100.0f, FVector(-70.8, -70.8, 0), false},
        {Bend, 100.0f, FVector(1050, 500, 0), true},    // the second segment
        {{FVector(0, 0, 0)}, 100.0f, FVector(0, 0, 0), false}, // one point makes no segment
        {{FVector(5, 5, 5), FVector(5, 5, 5)}, 10.0f, FVector(5, 5, 14), true}, // a segment of no length: its point
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(IsWithinTube(Case.Points, Case.Radius, Case.Player), Case.bInside) << Case.Player.X << ", " << Case.Player.Y;

    const FBox Box(FVector(-1, -1, -1), FVector(1, 1, 1));
    EXPECT_TRUE(IsStrictlyInside(Box, FVector(0.99, -0.99, 0)));
    EXPECT_FALSE(IsStrictlyInside(Box, FVector(1, 0, 0))) << "a face is outside";
    EXPECT_FALSE(IsStrictlyInside(FBox(), FVector())) << "an invalid box holds nothing";
}

// A player pawn and emitters spawned the way the level places them: components first, then begin play.
class FSplineEmitterTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Subsystem = World()->GetSubsystem<UOstraAudioSplineSubsystem>();
        Player = World()->SpawnActor<ACharacter>();
        // The subsystem measures from the first player's pawn, so without possession no emitter
        // would be tested.
        World()->GetFirstPlayerController()->Possess(Player);
    }
    // Points relative to the actor, placed at Origin; an event of the radius when it is above 0.
    ASplineEmitterScript* Spawn(const std::vector<FVector>& Points, float EventRadius, float Scaling = 1.0f, float Fallback = 0.0f,
                                const FVector& Origin = FVector(1000, 0, 0))
    {
        const FTransform At(FQuat(), Origin);
        // Spawning is deferred because begin play reads the spline, the event and the fallback
        // radius; set after FinishSpawning, they would come too late for the tube and its box.
        auto* Emitter = World()->SpawnActorDeferred<ASplineEmitterScript>(ASplineEmitterScript::StaticClass(), At);
        Emitter->FallbackSplineTubeRadius = Fallback;
        auto* Spline = Cast<USplineComponent>(Emitter->AddComponentByClass(USplineComponent::StaticClass()));
        Spline->Points = Points;
        auto* Audio = Cast<UOVAudioComponent>(Emitter->AddComponentByClass(UOVAudioComponent::StaticClass()));
        Audio->AttenuationScalingFactor = Scaling;
        if (EventRadius > 0.0f)
        {
            auto* Event = NewObject<UAkAudioEvent>(Emitter, nullptr, FName("Play_River"));
            Event->MaxAttenuationRadius = EventRadius;
            Audio->AkAudioEvent = Event;
        }
        Emitter->FinishSpawning(At);
        return Emitter;
    }
    void WalkTo(const FVector& Location)
    {
        Player->SetActorLocation(Location);
        Subsystem->Tick(1.0f / 30.0f);
    }

    UOstraAudioSplineSubsystem* Subsystem = nullptr;
    ACharacter* Player = nullptr;
};

TEST_F(FSplineEmitterTest, TheTubeTakesTheEventsRangeScaledAndTheSplinesWorldPoints)
{
    ASSERT_NE(Subsystem, nullptr);
    ASplineEmitterScript* River = Spawn({FVector(0, 0, 0), FVector(2000, 0, 0)}, 1000.0f);
    EXPECT_EQ(River->GetEmitterComponent(), River->FindComponentByClass<UOVAudioComponent>());
    // The event's range times the component's scaling, and a tenth more: 1000 * 1 * 1.1 = 1100.
    // The fallback radius further down is taken as it is, 300 for 300.
    EXPECT_FLOAT_EQ(River->SplineTubeRadius, 1100.0f);
    ASSERT_EQ(River->SplineTubePoints.size(), 2u);
    EXPECT_EQ(River->SplineTubePoints[1], FVector(3000, 0, 0));
    ASSERT_TRUE(River->SplineBounds.bIsValid);
    // The box is that of the world points, X from 1000 to 3000, grown by the radius on each side:
    // 1000 - 1100 = -100.
    EXPECT_NEAR(River->SplineBounds.Min.X, -100.0, 1e-3);
    EXPECT_NEAR(River->SplineBounds.Max.Y, 1100.0, 1e-3);
    EXPECT_EQ(Subsystem->GetNumEmitters(), 1u);

    EXPECT_FLOAT_EQ(Spawn({FVector(), FVector(1, 0, 0)}, 1000.0f, 2.0f)->SplineTubeRadius, 2200.0f);
    EXPECT_FLOAT_EQ(Spawn({FVector(), FVector(1, 0, 0)}, 0.0f, 1.0f, 300.0f)->SplineTubeRadius, 300.0f) << "no event: the fallback";

    // No event and no fallback: no box, so never active.
    ASplineEmitterScript* Silent = Spawn({FVector(), FVector(2000, 0, 0)}, 0.0f);
    EXPECT_FALSE(Silent->SplineBounds.bIsValid);
    // This is the first point of both splines, at distance 0 from each, yet only the emitter with
    // a box becomes active.
    WalkTo(FVector(1000, 0, 0));
    EXPECT_FALSE(Silent->GetIsSplineActive());
    EXPECT_TRUE(River->GetIsSplineActive());
}

TEST_F(FSplineEmitterTest, EnteringAndLeavingAreRaisedOnceAndOnlyFromInsideTheBox)
{
    ASplineEmitterScript* River = Spawn({FVector(0, 0, 0), FVector(2000, 0, 0)}, 1000.0f);
    // The spline runs along X from 1000 to 3000 with a radius of 1100, so 1050 beside it is
    // already inside. The next step to 900 stays inside and must not raise a second entry.
    WalkTo(FVector(2000, 1050, 0));
    WalkTo(FVector(2000, 900, 0));
    EXPECT_EQ(River->Entered, 1);
    EXPECT_TRUE(River->GetIsSplineActive());
    // Inside the box, beyond the tube: the corner near the end.
    WalkTo(FVector(3900, 1050, 0));
    EXPECT_EQ(River->Left, 1);
    EXPECT_FALSE(River->GetIsSplineActive());

    // Back on the spline for the second entry. The box ends at X 4100, so the teleport that
    // follows lands outside it and no leaving is raised.
    WalkTo(FVector(2000, 0, 0));
    // A teleport far away skips the emitter: it stays active.
    WalkTo(FVector(100000, 0, 0));
    EXPECT_EQ(River->Entered, 2);
    EXPECT_EQ(River->Left, 1);
    EXPECT_TRUE(River->GetIsSplineActive());

    // A smaller tube changes the distance test; the box stays.
    River->SetSplineTubeRadius(100.0f);
    // 500 from the spline: outside the new radius of 100 but inside the old box, so the distance
    // test runs and raises the leaving.
    WalkTo(FVector(2000, 500, 0));
    EXPECT_EQ(River->Left, 2);
    EXPECT_NEAR(River->SplineBounds.Max.Y, 1100.0, 1e-3);

    // No pawn: nothing is tested.
    World()->GetFirstPlayerController()->UnPossess();
    Subsystem->Tick(1.0f / 30.0f);
    EXPECT_EQ(River->Entered, 2);
}

TEST_F(FSplineEmitterTest, ASinglePointHasABoxButNeverBecomesActiveAndEndedEmittersLeaveTheSubsystem)
{
    ASplineEmitterScript* Spring = Spawn({FVector(0, 0, 0)}, 1000.0f);
    EXPECT_TRUE(Spring->SplineBounds.bIsValid);
    // Exactly on the emitter's one point and inside its box; it stays inactive because one point
    // makes no segment.
    WalkTo(FVector(1000, 0, 0));
    EXPECT_FALSE(Spring->GetIsSplineActive());
    EXPECT_EQ(Spring->Entered, 0);

    ASplineEmitterScript* River = Spawn({FVector(0, 0, 0), FVector(2000, 0, 0)}, 1000.0f);
    EXPECT_EQ(Subsystem->GetNumEmitters(), 2u);
    // The count drops without a tick in between, so the emitter leaves by unregistering as play
    // ends, not by the clean-up of stale entries in Tick. The walk after it shows that the
    // remaining emitter is still tested.
    Spring->Destroy();
    EXPECT_EQ(Subsystem->GetNumEmitters(), 1u);
    WalkTo(FVector(1500, 0, 0));
    EXPECT_EQ(River->Entered, 1);
}
