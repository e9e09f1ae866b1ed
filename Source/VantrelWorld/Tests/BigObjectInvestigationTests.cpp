/*
 * These tests check the camera, zoom, charging and navigation of an investigated wall, mostly by
 * calling its component directly. The fixture spawns a wall with three points, and Enter starts
 * the investigation with fades and view blend switched off, so it stands after one step. Camera
 * time is advanced apart from world time by calling the camera calculation with chosen deltas, and
 * the queue of camera transitions is then read back by type and duration. Selecting a point comes
 * before most camera checks, since the camera's place depends on the selected point.
 */
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/PlayerController.h"
#include "Input/InputActionValue.h"
#include "Investigation/BigObjectInvestigationActor.h"
#include "Investigation/BigObjectInvestigationComponent.h"
#include "Investigation/InvestigationCameraActor.h"
#include "Investigation/InvestigationWidgetComponent.h"
#include "InvestigationTestTypes.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::ElementsAre;

namespace
{
// A wall at the origin with its camera at (-100, -100, 100) looking at it; seen from there points A and, farther out,
// C lie left of the screen's centre, B right of it.
class BigObjectInvestigationTest : public FInvestigationTest
{
protected:
    void SetUp() override
    {
        FInvestigationTest::SetUp();
        // The points are A, B and C in this order, so tests reach A as index 0 and B as index 1.
        Wall = Spawn(PointsAt({FVector(50, -50, 0), FVector(-50, 50, 0), FVector(100, -100, 0)}));
        Investigation = Wall->InvestigationComponent;
        // Spawning may already have written to the shared log. Clearing it last leaves only what
        // the test itself causes.
        InvestigationLog().clear();
    }
    // Construction is deferred so that points and settings are on the component before
    // FinishSpawning completes the actor. Configure runs after the fixture's own settings and can
    // therefore replace any of them.
    ABigObjectInvestigationActor* Spawn(const std::vector<FInvestigationPointData>& Points, const std::function<void(UBigObjectInvestigationComponent&)>& Configure = {})
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        auto* Actor = Cast<ABigObjectInvestigationActor>(World()->SpawnActor(ABigObjectInvestigationActor::StaticClass(), FTransform(), Params));
        Actor->InvestigationComponent->InvestigationPoints = Points;
        Actor->InvestigationComponent->bFadeOutOnEnter = false;
        Actor->InvestigationComponent->bFadeOutOnExit = false;
        Actor->InvestigationComponent->ViewTargetBlendInTime = 0.0f;
        if (Configure)
        {
            Configure(*Actor->InvestigationComponent);
        }
        Actor->FinishSpawning(FTransform());
        return Actor;
    }
    void Enter()
    {
        Investigation->NotifyInvestigationStarted(true);
        Step(1.0f / 60.0f);
    }
    // Camera evaluations of DeltaTime each, as the camera actor makes them.
    void Evaluate(float DeltaTime, int32 Times = 1)
    {
        // The world is not stepped here, so only the camera's transitions move on. The resulting
        // view is dropped, as callers look at the queue afterwards.
        FMinimalViewInfo View;
        for (int32 I = 0; I < Times; ++I)
        {
            Investigation->CalcInvestigationCamera(DeltaTime, View);
        }
    }
    // Front first: the running transition leads and the waiting ones follow in the order they will
    // play.
    std::vector<EInvestigationCameraTransitionType> Queue() const
    {
        std::vector<EInvestigationCameraTransitionType> Types;
        for (const FInvestigationCameraTransition& Transition : Investigation->GetCameraTransitions())
        {
            Types.push_back(Transition.Type);
        }
        return Types;
    }
    // Matches Queue entry for entry, so the two lists can be read side by side.
    std::vector<float> QueueTimes() const
    {
        std::vector<float> Times;
        for (const FInvestigationCameraTransition& Transition : Investigation->GetCameraTransitions())
        {
            Times.push_back(Transition.Blend.GetBlendTime());
        }
        return Times;
    }
    // NAME_None stands for no selected point, which is how an investigation starts.
    FName Current() const { return Investigation->GetCurrentPoint() ? Investigation->GetCurrentPoint()->PointName : NAME_None; }
    ABigObjectInvestigationActor* Wall = nullptr;
    UBigObjectInvestigationComponent* Investigation = nullptr;
};

using Type = EInvestigationCameraTransitionType;
} // namespace

TEST_F(BigObjectInvestigationTest, PlacesItsCameraPlaneAndPivot)
{
    struct FCase
    {
        const char* Name;
        FVector CameraLocation;
        float MovementExtent;
        float AngleExtent;
        FVector Forward;
        FVector Pivot;
        // Where the camera of a point at (0, 50, 0) stands.
        FVector PointCamera;
    };
    const double Tan20 = std::tan(FMath::DegreesToRadians(20.0));
    const FVector Diagonal = FVector(1, 1, -1).GetSafeNormal();
    const FVector W(-100, -100, 100);
    // The pivot lies behind the camera by (movement extent + tan angle) / tan angle. For 50 and 45
    // degrees that is (50 + 1) / 1 = 51, so x goes from -200 to -251. The line from there to the
    // point (0, 50, 0) crosses the camera plane after 51 of its 251 units along x, at y = 50 * 51
    // / 251, about 10.16. An angle of 0 would divide by zero, so there the pivot is the camera
    // itself.
    const std::vector<FCase> Cases = {
        {"behind on x, 45 degrees", FVector(-200, 0, 0), 50.0f, 45.0f, FVector(1, 0, 0), FVector(-251, 0, 0), FVector(-200, 50.0 * 51.0 / 251.0, 0)},
        {"no angle: the pivot is the camera", FVector(-200, 0, 0), 50.0f, 0.0f, FVector(1, 0, 0), FVector(-200, 0, 0), FVector(-200, 0, 0)},
        {"the default diagonal", W, 100.0f, 20.0f, Diagonal, W - Diagonal * ((100.0 + Tan20) / Tan20), FVector()},
    };
    for (const FCase& Case : Cases)
    {
        // Case is captured by reference, which holds because Spawn calls the function before it
        // returns.
        auto* Actor = Spawn(PointsAt({FVector(0, 50, 0)}), [&Case](UBigObjectInvestigationComponent& C) {
            C.CameraLocation = Case.CameraLocation;
            C.HorizontalMovementExtent = Case.MovementExtent;
            C.HorizontalAngleExtent = Case.AngleExtent;
        });
        UBigObjectInvestigationComponent* C = Actor->InvestigationComponent;
        const FTransform Origin = C->GetInvestigationOriginCameraTransform();
        EXPECT_TRUE(Origin.GetLocation().Equals(Case.CameraLocation, 1e-6)) << Case.Name;
        EXPECT_TRUE(Origin.GetRotation().RotateVector(FVector(1, 0, 0)).Equals(Case.Forward, 1e-6)) << Case.Name;
        EXPECT_TRUE(C->GetCameraPlane().GetNormal().Equals(Case.Forward, 1e-6)) << Case.Name;
        // A distance of zero means that the camera's own position lies in the plane it moves in.
        EXPECT_NEAR(C->GetCameraPlane().PlaneDot(Case.CameraLocation), 0.0, 1e-6) << Case.Name;
        EXPECT_TRUE(C->GetPivotLocation().Equals(Case.Pivot, 1e-4)) << Case.Name;
        // Only the first case gets in: the second has no angle, and the diagonal's forward has an
        // X of about 0.577. Their PointCamera values are never compared.
        if (Case.AngleExtent > 0.0f && Case.Forward.X == 1.0)
        {
            C->SelectPoint(&C->InvestigationPoints[0]);
            EXPECT_TRUE(C->GetInvestigationCameraLocation().Equals(Case.PointCamera, 1e-4)) << Case.Name;
            EXPECT_NEAR(C->GetInvestigationCameraRotation().Yaw, FMath::RadiansToDegrees(std::atan2(50.0, 251.0)), 1e-6) << Case.Name;
            const FTransform Zoomed = C->GetPointCameraTransform(C->InvestigationPoints[0]);
            // Three quarters of the way from the point's camera to the point: x goes from -200 to
            // -50 and y from about 10.16 to about 40.04.
            EXPECT_TRUE(Zoomed.GetLocation().Equals(FMath::Lerp(Case.PointCamera, FVector(0, 50, 0), 0.75), 1e-4)) << "no ZoomAmounts entry: 75 %";
        }
    }
}

TEST_F(BigObjectInvestigationTest, ZoomsByTheConfiguredAmountOrFieldOfView)
{
    // Written after the wall was spawned, so the amounts must be read when asked for and not
    // stored at spawn. Each list has one entry, for a different zoom type, which shows which list
    // an answer came from.
    Config->BigObjectConfig.ZoomAmounts = {{EBOIZoomType::Close, 0.5f}};
    Config->BigObjectConfig.ZoomFOVOffsets = {{EBOIZoomType::Far, -30.0f}};
    FInvestigationPointData& Point = Investigation->InvestigationPoints[0];
    Investigation->SelectPoint(&Point);
    EXPECT_FLOAT_EQ(Investigation->GetPointZoomTranslation(Point), 0.5f);
    EXPECT_FLOAT_EQ(Investigation->GetPointZoomFOV(Point), 90.0f) << "a translation keeps the field of view";
    Point.Zoom = EBOIZoomType::Far;
    Point.ZoomKind = EBOIZoomKind::FOV;
    // A field of view zoom does not move the camera at all. It adds the offset to the base angle
    // instead, 90 - 30 = 60, and so the point's camera stands exactly where the investigation
    // camera does.
    EXPECT_FLOAT_EQ(Investigation->GetPointZoomTranslation(Point), 0.0f);
    EXPECT_FLOAT_EQ(Investigation->GetPointZoomFOV(Point), 60.0f);
    EXPECT_TRUE(Investigation->GetPointCameraTransform(Point).GetLocation().Equals(Investigation->GetInvestigationCameraLocation(), 1e-6));
    Point.bOverrideZoomDuration = true;
    Point.ZoomBlendArgs.BlendTime = 0.7f;
    // With the override flag set, the point's own blend arguments are used.
    EXPECT_FLOAT_EQ(Investigation->GetPointZoomBlend(Point).BlendTime, 0.7f);
}

TEST_F(BigObjectInvestigationTest, EasesTheViewTowardItsCameraAtSpeedFive)
{
    Enter();
    EXPECT_EQ(PC()->GetViewTarget(), Investigation->SpawnedCameraActor);
    Investigation->SelectPoint(&Investigation->InvestigationPoints[0]);
    // The view still rests at the origin camera, as selecting a point only changes where it is
    // heading. One evaluation of 0.1 s at speed 5 covers 0.1 * 5 = 0.5 of the way, hence the
    // halfway point below.
    const FVector From = Investigation->GetInvestigationOriginCameraTransform().GetLocation();
    FMinimalViewInfo View;
    Investigation->CalcInvestigationCamera(0.1f, View);
    EXPECT_TRUE(View.Location.Equals(FMath::Lerp(From, Investigation->GetInvestigationCameraLocation(), 0.5), 1e-6));
    EXPECT_FLOAT_EQ(View.AspectRatio, 1.7777778f);
    EXPECT_FLOAT_EQ(View.FOV, 90.0f);
}

TEST_F(BigObjectInvestigationTest, ReleasingHalfwayReturnsInHalfTheBlendTime)
{
    Enter();
    Investigation->SelectPoint(&Investigation->InvestigationPoints[0]);
    Investigation->HandleInteractInput(FInputActionValue(true));
    // The 0.3 s zoom, then a hold until the 0.5 s charge is done.
    EXPECT_THAT(Queue(), ElementsAre(Type::ZoomIn, Type::ZoomIn));
    EXPECT_THAT(QueueTimes(), ElementsAre(testing::FloatEq(0.3f), testing::FloatEq(0.3f)));
    Evaluate(0.05f, 4);
    Investigation->HandleInteractInput(FInputActionValue(false));
    // The release throws away both queued zooms and puts one Return in their place. It takes 0.15
    // s, half of the full 0.3 s, because the camera has only part of the way to go back.
    EXPECT_THAT(Queue(), ElementsAre(Type::Return));
    EXPECT_THAT(QueueTimes(), ElementsAre(testing::FloatEq(0.15f)));
    // The charge is lost on release and does not wait for the next press.
    EXPECT_EQ(Investigation->InvestigationPoints[0].PointChargeAmount, 0.0f);
    EXPECT_FALSE(Investigation->CanInteractWithPoint(Investigation->GetCurrentPoint())) << "not while the camera moves";
}

TEST_F(BigObjectInvestigationTest, AChargedPointHoldsTheCameraWhileADialoguePlays)
{
    Enter();
    Investigation->SelectPoint(&Investigation->InvestigationPoints[0]);
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    // The dialogue is put straight into the subsystem's list in a running phase. Nothing plays it,
    // so it lasts until the test changes the phase.
    Dialogue->Phase = ECinematicDialoguePhase::ExecutingGraph;
    World()->GetSubsystem<UCinematicSubsystem>()->ActiveGameplayDialogues.push_back(Dialogue);
    Investigation->HandleInteractInput(FInputActionValue(true));
    // The charge is set to full by hand, and a tick of zero seconds makes the component act on it
    // without adding time of its own.
    Investigation->InvestigationPoints[0].PointChargeAmount = 1.0f;
    Investigation->TickPointCharging(0.0f);
    // Behind the two zooms of the press: a second's zoom, the hold, and the return.
    EXPECT_THAT(Queue(), ElementsAre(Type::ZoomIn, Type::ZoomIn, Type::ZoomIn, Type::HoldForDialogue, Type::Return));
    // The hold's 3600 s is only an upper limit, as the end of the dialogue is what normally
    // releases it.
    EXPECT_THAT(QueueTimes(), ElementsAre(testing::FloatEq(0.3f), testing::FloatEq(0.3f), testing::FloatEq(1.0f), testing::FloatEq(3600.0f),
                                          testing::FloatEq(0.3f)));
    EXPECT_FALSE(Investigation->InvestigationPoints[0].bCharged);
    // Six seconds use up the three zooms, 0.3 + 0.3 + 1.0 = 1.6 s, and leave the hold in front
    // with nearly all of its time left.
    Evaluate(0.1f, 60);
    EXPECT_THAT(Queue(), ElementsAre(Type::HoldForDialogue, Type::Return));
    Dialogue->Phase = ECinematicDialoguePhase::Finishing;
    // A single evaluation after the phase change drops the hold, so the queue follows the dialogue
    // and not the clock.
    Evaluate(0.1f);
    EXPECT_THAT(Queue(), ElementsAre(Type::Return));
    // Half a second is more than the 0.3 s of the return, which empties the queue and ends the
    // transition.
    Evaluate(0.1f, 5);
    EXPECT_TRUE(Queue().empty());
    EXPECT_FALSE(Investigation->IsCameraTransitionActive());
}

TEST(BigObjectInvestigationRules, ScoresANavigationCandidateAsWritten)
{
    // The first offset lies on the stick's line, so both direction terms are 0 and only -2 * 0.09
    // / 0.09 = -2 remains. The second is 0.1 off the line with a squared length of 0.05: 0.05 -
    // 0.053 - 1.111, about -1.114. The higher score wins, so the nearer candidate is chosen though
    // it is off the line.
    struct FCase
    {
        FVector2D Offset;
        double Expected;
    };
    // 0.5 * distance off the stick's line + 0.5 * (cosine - 1) - 2 * |O|^2 / M, stick to the right, M = 0.09.
    const std::vector<FCase> Cases = {{{0.3, 0.0}, -2.0}, {{0.2, 0.1}, 0.05 + 0.5 * (0.2 / std::sqrt(0.05) - 1.0) - 2.0 * 0.05 / 0.09}};
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(UBigObjectInvestigationComponent::ScoreCandidate(Case.Offset, FVector2D(1, 0), 0.09), Case.Expected, 1e-12) << Case.Offset.X;
    }
}

TEST_F(BigObjectInvestigationTest, StepsToThePointTheStickPointsAt)
{
    Enter();
    // Nothing is selected yet, and a push that finds no candidate leaves it that way instead of
    // taking the nearest point.
    Investigation->HandleNavigateInput(FInputActionValue(FVector2D(0, 1)));
    EXPECT_EQ(Current(), NAME_None) << "nothing within 60 degrees above";
    Investigation->HandleNavigateInput(FInputActionValue(FVector2D(-1, 0)));
    EXPECT_EQ(Current(), FName("A")) << "of the two to the left the nearer scores higher";
    EXPECT_EQ(Cast<UTestPointWidget>(Investigation->InvestigationPoints[0].SpawnedWidgetComponent->SpawnedInvestigationWidget)->State,
              EInvestigationPointWidgetState::Active);
    // The step now starts from A. C lies still farther left, so B is the only point to the right,
    // and A's widget has to fall back to its default state.
    Investigation->HandleNavigateInput(FInputActionValue(FVector2D(1, 0)));
    EXPECT_EQ(Current(), FName("B"));
    EXPECT_EQ(Cast<UTestPointWidget>(Investigation->InvestigationPoints[0].SpawnedWidgetComponent->SpawnedInvestigationWidget)->State,
              EInvestigationPointWidgetState::Default);
}

TEST_F(BigObjectInvestigationTest, LeavesBackToThePawnKeepingTheSelectedPoint)
{
    // Recording starts before Enter, as the log must also hold the start events.
    Record(Investigation);
    Enter();
    Investigation->SelectPoint(&Investigation->InvestigationPoints[1]);
    Investigation->NotifyInvestigationCancelled();
    // No step follows the cancel. With the exit fade off, view target, cinematic mode and
    // component tick are all restored within the call.
    EXPECT_EQ(PC()->GetViewTarget(), Player);
    EXPECT_FALSE(PC()->IsInCinematicMode());
    EXPECT_EQ(Current(), FName("B"));
    EXPECT_FALSE(Investigation->IsComponentTickEnabled());
    // In each pair the native listener is told before the other one, and leaving is reported in
    // full before the cancel. A change to the order of these broadcasts breaks this list.
    EXPECT_THAT(InvestigationLog(), ElementsAre("started native", "started", "push UI.Layer.GameMenu", "entered native", "entered", "1 OnStateChanged",
                                                "left native", "left", "cancelled native", "cancelled"));
}
