/*
 * Drives the investigation of a small held object in a test world, using a letter class that logs
 * its light calls and a window class that records what it is told. SetUp spawns the letter with
 * three points and switches the fades off, and Enter starts the investigation and runs one frame.
 * Tests then feed stick and button input straight to the component and advance time with Step.
 * They read the outcome from the camera, the letter's transform, the point markers and the shared
 * investigation log, whose entries also prove the order of events.
 */
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/BoxComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/SpotLightComponent.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Input/InputActionValue.h"
#include "Investigation/InvestigationCameraActor.h"
#include "Investigation/InvestigationStreamingSourcePoint.h"
#include "Investigation/InvestigationWidgetComponent.h"
#include "Investigation/InvestigationWindowInterface.h"
#include "Investigation/SmallObjectInvestigationActor.h"
#include "Investigation/SmallObjectInvestigationComponent.h"
#include "InvestigationTestTypes.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "UI/CommonActivatableWidget.h"
#include "VantrelWorldTags.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::ElementsAre;

namespace
{
// A letter that logs its light's setup and cleanup.
class ATestLetter : public ASmallObjectInvestigationActor
{
    QS_CLASS(ATestLetter, ASmallObjectInvestigationActor)
public:
    // The two overrides only write to the log and do not call the base. The light test still sees
    // the light component shown and hidden, so that work does not depend on these methods.
    void SetupInvestigationLight() override { InvestigationLog().push_back("light setup"); }
    void CleanupInvestigationLight() override { InvestigationLog().push_back("light cleanup"); }
};

// Stands in for the window pushed on entering. It keeps the component it was given and counts the
// change notices, so a test can tell a window that was served from one that was turned away, whose
// Investigation stays null.
class UTestWindow : public UCommonActivatableWidget, public IInvestigationWindowInterface
{
    QS_CLASS(UTestWindow, UCommonActivatableWidget)
public:
    void SetInvestigationComponent(UInvestigationComponent* Component) override { Investigation = Component; }
    void NotifyCancellableStateChanged() override { ++CancellableChanges; }
    UInvestigationComponent* Investigation = nullptr;
    int32 CancellableChanges = 0;
};
} // namespace

// The second registration names the interface explicitly, because C++ inheritance alone does not
// tell the reflection data that the window implements it.
QS_IMPLEMENT_CLASS(ATestLetter, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(UTestWindow, "VantrelWorldTests", [](auto& C) { C.template Interface<IInvestigationWindowInterface>(); })

namespace
{
// The letter lies at (500, 0, 0) turned 30 degrees; the player camera looks along +X from (-300, 0, 100), 316.2 from
// the player. Point A (local +X) faces the camera once the letter is held, B (local +Y) looks sideways.
class SmallObjectInvestigationTest : public FInvestigationTest
{
protected:
    // The base SetUp has to run first, because spawning needs its world. Both fades are switched
    // off so that entering and leaving do not wait for one, which lets a test read the new state
    // after a single frame or directly after a cancel.
    void SetUp() override
    {
        FInvestigationTest::SetUp();
        Letter = SpawnInvestigated<ATestLetter>(PointsAt({FVector(10, 0, 0), FVector(0, 10, 0), FVector(-10, 0, 0)}),
                                                FTransform(FRotator(0, 30, 0), FVector(500, 0, 0)));
        Investigation = Letter->InvestigationComponent;
        Investigation->bFadeOutOnEnter = false;
        Investigation->bFadeOutOnExit = false;
        Record(Investigation);
        // Clearing comes last, so that whatever was logged while spawning does not appear in the
        // exact sequences the tests compare.
        InvestigationLog().clear();
    }
    // Starts the investigation and runs one frame of a sixtieth of a second, so that the component
    // has ticked once and the current point and markers can be read. It can be called again after
    // a cancel.
    void Enter()
    {
        Investigation->NotifyInvestigationStarted(true);
        Step(1.0f / 60.0f);
    }
    // The current point's name, or none.
    FName Current() const
    {
        const FInvestigationPointData* Point = Investigation->GetCurrentPoint();
        return Point ? Point->PointName : NAME_None;
    }
    // Index must be within the component's points and the point must already have its widget
    // component, since neither is checked here. A spawned widget of another class comes back as
    // null from the cast.
    UTestPointWidget* MarkerOf(int32 Index) const
    {
        return Cast<UTestPointWidget>(Investigation->InvestigationPoints[Index].SpawnedWidgetComponent->SpawnedInvestigationWidget);
    }
    // The distance from the player at the origin to the camera at (-300, 0, 100): the root of 300
    // * 300 + 100 * 100. The tests expect the investigation camera to move forward by 0.8 of it,
    // about 253.
    static constexpr double CameraDistance = 316.22776601683796;
    ATestLetter* Letter = nullptr;
    USmallObjectInvestigationComponent* Investigation = nullptr;
};
} // namespace

TEST(SmallObjectInvestigationRules, TheStickHasADeadZoneOfATenth)
{
    // Input beyond the dead zone is rescaled so that it starts from 0 instead of jumping: (0.55 -
    // 0.1) / 0.9 = 0.5, and full deflection still gives 1. The limit itself, 0.1, counts as
    // inside, and negative input mirrors positive.
    const std::vector<std::pair<double, double>> Cases = {{0.0, 0.0}, {0.05, 0.0}, {0.1, 0.0}, {-0.1, 0.0}, {0.55, 0.5}, {-0.55, -0.5}, {1.0, 1.0}, {-1.0, -1.0}};
    for (const auto& [Input, Expected] : Cases)
    {
        EXPECT_NEAR(USmallObjectInvestigationComponent::ApplyDeadZone(Input), Expected, 1e-12) << Input;
    }
}

TEST_F(SmallObjectInvestigationTest, HoldsTheObjectBeforeAFixedCameraFacingIt)
{
    // Taken before entering, because holding the letter moves and turns it. The end of the test
    // compares against this transform.
    const FTransform Saved = Letter->GetActorTransform();
    Enter();
    // Forward along +X by 0.8 * 316.2 = 253 from -300 gives X of about -47, at an unchanged height
    // of 100. The letter then hangs at X of about 53.
    const FVector Camera(-300.0 + 0.8 * CameraDistance, 0.0, 100.0);
    EXPECT_TRUE(Investigation->GetCurrentCameraLocation().Equals(Camera, 1e-3));
    EXPECT_TRUE(Letter->GetActorLocation().Equals(Camera + FVector(100, 0, 0), 1e-3)) << "no distance entry: 100 ahead";
    // The camera looks along +X, so a yaw of 180 turns the letter's local +X, where point A sits,
    // back towards it. The 30 degrees it lay at play no part while it is held.
    EXPECT_NEAR(FRotator::NormalizeAxis(Letter->GetActorRotation().Yaw), 180.0, 1e-6);
    EXPECT_EQ(PC()->GetViewTarget(), Investigation->SpawnedCameraActor);
    EXPECT_TRUE(PC()->IsInCinematicMode());
    EXPECT_EQ(Investigation->GetInvestigationState(), EInvestigationState::Inspecting);
    EXPECT_TRUE(Investigation->IsComponentTickEnabled());

    // Asks the spawned camera actor for its view directly, so the location, field of view and
    // aspect ratio are checked as the camera itself would report them.
    FMinimalViewInfo View;
    Investigation->SpawnedCameraActor->CalcCamera(0.1f, View);
    EXPECT_TRUE(View.Location.Equals(Camera, 1e-3));
    EXPECT_FLOAT_EQ(View.FOV, 90.0f);
    EXPECT_FLOAT_EQ(View.AspectRatio, 1.7777778f);
    EXPECT_EQ(Current(), FName("A"));
    EXPECT_EQ(MarkerOf(0)->State, EInvestigationPointWidgetState::Active);
    EXPECT_FLOAT_EQ(MarkerOf(0)->TargetingPercentage, 1.0f);
    EXPECT_FLOAT_EQ(MarkerOf(1)->TargetingPercentage, 0.0f) << "1 - 1 / sin(80)^2 clamps to 0";

    // Upside down, then left: back exactly where it lay.
    Investigation->HandleCameraMoveInput(FInputActionValue(FVector2D(0, 1)));
    // A third of a second at 540 degrees a second is 180 degrees, so the letter is as far from its
    // starting pose as a turn can take it when the investigation is cancelled.
    Step(1.0f / 3.0f);
    Investigation->NotifyInvestigationCancelled();
    EXPECT_TRUE(Letter->GetActorTransform().Equals(Saved));
    EXPECT_EQ(PC()->GetViewTarget(), Player);
    EXPECT_FALSE(PC()->IsInCinematicMode());
    EXPECT_EQ(Investigation->GetInvestigationState(), EInvestigationState::None);
}

TEST_F(SmallObjectInvestigationTest, HoldsTheObjectAtItsConfiguredDistance)
{
    // Only the Medium entry can give 40. The Far entry is there to show that the distance is
    // looked up by the letter's own setting and not taken from whichever entry exists.
    Config->SmallObjectConfig.ObjectDistanceFromCamera = {{ESOIObjectDistance::Medium, 40.0f}, {ESOIObjectDistance::Far, 300.0f}};
    Enter();
    EXPECT_TRUE(Letter->GetActorLocation().Equals(Investigation->GetCurrentCameraLocation() + FVector(40, 0, 0), 1e-3));
}

TEST_F(SmallObjectInvestigationTest, StartsFromThePlayerCameraAtTheTeleportTransform)
{
    Investigation->bTeleportPlayer = true;
    Enter();
    // The player would stand 100 behind the letter, facing its way (yaw 30), with the camera 300 behind and 100 up.
    const FVector Facing = FRotator(0, 30, 0).Vector();
    // With yaw 30 the facing is (0.866, 0.5, 0), so the camera would start at about (153.6, -200,
    // 100). Moving 253 along the facing then puts it at about (372.7, -73.5, 100).
    const FVector Start = FVector(500, 0, 0) - Facing * 100.0 - Facing * 300.0 + FVector(0, 0, 100);
    EXPECT_TRUE(Investigation->GetCurrentCameraLocation().Equals(Start + Facing * (0.8 * CameraDistance), 1e-3))
       ;
    EXPECT_NEAR(Investigation->GetCurrentCameraRotation().Yaw, 30.0, 1e-6);
}

TEST_F(SmallObjectInvestigationTest, PullsTheTeleportCameraInFrontOfAWall)
{
    Investigation->bTeleportPlayer = true;
    const FVector Facing = FRotator(0, 30, 0).Vector();
    const FVector Standing = FVector(500, 0, 0) - Facing * 100.0;
    const FVector Unblocked = Standing - Facing * 300.0 + FVector(0, 0, 100);
    AActor* Wall = World()->SpawnActor<AActor>();
    auto* Box = Cast<UBoxComponent>(Wall->AddComponentByClass(UBoxComponent::StaticClass()));
    Box->SetBoxExtent(FVector(30));
    // The box, 60 on a side, sits at the middle of the line from the standing place to the
    // unblocked camera, so a sweep between the two has to meet it.
    Wall->SetActorLocation(FMath::Lerp(Standing, Unblocked, 0.5));
    Enter();
    // Undoes the forward move of 0.8 of the camera distance to recover where the camera started.
    // The line is 316.2 long and the wall's centre is at 158.1, so a start nearer than that lies
    // on the player's side of the centre.
    const FVector Start = Investigation->GetCurrentCameraLocation() - Facing * (0.8 * CameraDistance);
    EXPECT_LT(FVector::Dist(Start, Standing), 0.5 * FVector::Dist(Unblocked, Standing)) << "stopped at the wall's near side";
}

TEST_F(SmallObjectInvestigationTest, TurnsWithTheStickBeyondItsDeadZone)
{
    Enter();
    Investigation->HandleCameraMoveInput(FInputActionValue(FVector2D(0.08, 0)));
    Step(0.5f);
    EXPECT_TRUE(Investigation->GetObjectInvestigationRotation().IsZero()) << "inside the dead zone";

    // Full deflection: 9 * 60 degrees a second, the object's side B turning to the camera.
    Investigation->HandleCameraMoveInput(FInputActionValue(FVector2D(1, 0)));
    // A sixth of a second at 540 degrees a second is 90 degrees. Stick to the right gives a
    // negative yaw, which takes the letter from yaw 180 to 90 and its local +Y, point B, round to
    // face the camera.
    Step(1.0f / 6.0f);
    EXPECT_NEAR(Investigation->GetObjectInvestigationRotation().Yaw, -90.0, 1e-4);
    Step(1.0f / 60.0f);
    EXPECT_EQ(Current(), FName("B"));
    EXPECT_EQ(MarkerOf(0)->State, EInvestigationPointWidgetState::Default);
    EXPECT_EQ(MarkerOf(1)->State, EInvestigationPointWidgetState::Active);
}

TEST_F(SmallObjectInvestigationTest, SelectsOnlyWithinTheActiveAngle)
{
    Enter();
    // Y = 1 - cos(angle from square) against sin(10 degrees): the point holds up to 34.4 degrees.
    for (const auto& [Degrees, Expected] : std::vector<std::pair<double, FName>>{{34.0, FName("A")}, {1.0, NAME_None}})
    {
        Investigation->HandleCameraMoveInput(FInputActionValue(FVector2D(-1.0, 0)));
        // Dividing by the full turning speed of 540 degrees a second gives the frame length that
        // turns the letter by exactly the wanted angle.
        Step(float(Degrees / 540.0));
        Step(1.0f / 60.0f);
        EXPECT_EQ(Current(), Expected) << Investigation->GetObjectInvestigationRotation().Yaw;
    }
}

TEST_F(SmallObjectInvestigationTest, SelectsNoPointWhileThePlayerTakesPartInADialogue)
{
    UCinematicSettings* Settings = UCinematicSettings::Get();
    const FGameplayTag Saved = Settings->PlayerIdentityTag;
    // The test borrows an existing tag as the player's identity. It has to be set before the
    // speaker is bound, because the same value is used to bind the player to the dialogue.
    Settings->PlayerIdentityTag = Tags.InvestigationStartedFact;
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    Dialogue->BindSpeakerActor(Player, Settings->PlayerIdentityTag);
    World()->GetSubsystem<UCinematicSubsystem>()->ActiveGameplayDialogues.push_back(Dialogue);
    Enter();
    EXPECT_EQ(Current(), NAME_None);
    EXPECT_FLOAT_EQ(MarkerOf(0)->TargetingPercentage, 1.0f) << "the markers keep following";
    // The settings object is reached through a static getter and is not created by this test, so
    // the borrowed tag is taken out again for whatever reads it next.
    Settings->PlayerIdentityTag = Saved;
}

TEST_F(SmallObjectInvestigationTest, ChargesTheFacedPointAndRestartsTheChargeOnRelease)
{
    Enter();
    Investigation->HandleInteractInput(FInputActionValue(true));
    EXPECT_EQ(Investigation->GetInvestigationState(), EInvestigationState::PointCharging);
    Step(0.25f);
    Investigation->HandleInteractInput(FInputActionValue(false));
    // Release must drop the quarter second of charge to exactly 0 and not pause it. The second
    // press then has to fill the charge from nothing, and half a second is enough for the spot
    // event of point A.
    EXPECT_EQ(Investigation->InvestigationPoints[0].PointChargeAmount, 0.0f);
    EXPECT_EQ(Investigation->GetInvestigationState(), EInvestigationState::Inspecting);
    Investigation->HandleInteractInput(FInputActionValue(true));
    Step(0.5f);
    EXPECT_THAT(InvestigationLog(), testing::Contains("spot A"));
}

TEST_F(SmallObjectInvestigationTest, LightsTheObjectFromTheCameraWhileHeld)
{
    EXPECT_FALSE(Letter->LightComponent->IsVisible());
    Enter();
    EXPECT_TRUE(Letter->LightComponent->IsVisible());
    // While the letter is held the light has no parent, so it stays at the camera when the letter
    // turns. On leaving it is attached to the investigation component again.
    EXPECT_EQ(Letter->LightComponent->GetAttachParent(), nullptr);
    EXPECT_TRUE(Letter->LightComponent->GetComponentLocation().Equals(Investigation->GetCurrentCameraLocation(), 1e-3));
    Investigation->NotifyInvestigationCancelled();
    EXPECT_FALSE(Letter->LightComponent->IsVisible());
    EXPECT_EQ(Letter->LightComponent->GetAttachParent(), Investigation);
    // The light follows the native twins, which run before the reflected events.
    EXPECT_THAT(InvestigationLog(), ElementsAre("started native", "started", "push UI.Layer.GameMenu", "entered native", "light setup", "entered",
                                                "0 OnStateChanged", "left native", "light cleanup", "left", "cancelled native", "cancelled"));
}

TEST_F(SmallObjectInvestigationTest, GivesTheWindowItsInvestigationOrClosesALateOne)
{
    Enter();
    ASSERT_EQ(Frontend->Pushes.size(), 1u);
    auto* Window = NewObject<UTestWindow>(World());
    Window->ActivateWidget();
    // The frontend double only stores the callback of each push. Calling it by hand plays the
    // moment the window is created, which lets the test choose whether that happens before or
    // after the investigation ends.
    Frontend->Pushes[0](EWidgetPushStage::Created, Window);
    EXPECT_EQ(Window->Investigation, Investigation);
    Investigation->OnCancellableStateChanged();
    EXPECT_EQ(Window->CancellableChanges, 1);
    Investigation->NotifyInvestigationCancelled();
    EXPECT_FALSE(Window->IsActivated());

    // The second investigation is cancelled before its window exists. When the callback finally
    // runs, the window must be deactivated and must not be handed the ended investigation.
    Enter();
    Investigation->NotifyInvestigationCancelled();
    auto* Late = NewObject<UTestWindow>(World());
    Late->ActivateWidget();
    Frontend->Pushes[1](EWidgetPushStage::Created, Late);
    EXPECT_FALSE(Late->IsActivated()) << "the investigation ended before it came";
    EXPECT_EQ(Late->Investigation, nullptr);
}

TEST_F(SmallObjectInvestigationTest, AStreamingSourcePointStartsSwitchedOff)
{
    auto* Point = World()->SpawnActor<AInvestigationStreamingSourcePoint>();
    const UWorldPartitionStreamingSourceComponent* Source = Point->StreamingSourceComponent;
    EXPECT_FALSE(Source->IsStreamingSourceEnabled());
    EXPECT_EQ(Source->Priority, EStreamingSourcePriority::Low);
    ASSERT_EQ(Source->Shapes.size(), 1u);
    // The source uses its own radius of 6000 in place of the grid's loading range, so the loaded
    // area does not change with the grid settings.
    EXPECT_FALSE(Source->Shapes[0].bUseGridLoadingRange);
    EXPECT_FLOAT_EQ(Source->Shapes[0].Radius, 6000.0f);
}
