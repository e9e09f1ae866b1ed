/*
 * Holds an object in front of a fixed camera and lets the player turn it to find its points. On
 * entry the component derives a camera from the player's view, moves its owner there and starts
 * ticking; each tick turns the owner and picks the point that best faces the camera. The base
 * class charges that point, and leaving puts the owner back where it was. The actor adds a
 * spotlight that follows the entered and left events.
 */
#include "Investigation/SmallObjectInvestigationActor.h"
#include "Investigation/SmallObjectInvestigationComponent.h"
#include "Framework/CollisionQueries.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/SpotLightComponent.h"
#include "Framework/World.h"
#include "Input/InputActionValue.h"
#include "Investigation/InvestigationCameraActor.h"
#include "Investigation/InvestigationPointWidget.h"
#include "Investigation/InvestigationWidgetComponent.h"
#include "Investigation/ObjectInvestigationConfig.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(USmallObjectInvestigationComponent, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, DistanceFromCamera);
    QS_PROPERTY(C, bTeleportPlayer);
    QS_PROPERTY(C, PlayerTeleportTransform);
    QS_PROPERTY(C, SpawnedCameraActor);
})
QS_IMPLEMENT_CLASS(ASmallObjectInvestigationActor, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, InvestigationComponent);
    QS_PROPERTY(C, LightComponent);
})

namespace
{
// Holding the object a little inside the player camera's reach keeps it clear of the player.
constexpr double CameraDistanceShare = 0.8;
constexpr double MissingObjectDistance = 100.0;
// Scales input to degrees, and the minus sign sets the direction of the turn. Full input at speed
// 10 over 0.1 seconds turns the object by -9 degrees.
constexpr double TurnFactor = -9.0;
constexpr float CameraProbeRadius = 12.0f;

// Looking along the direction with the world up: no roll.
FRotator RotationFacing(const FVector& Forward) { return Forward.Rotation(); }
} // namespace

// Falls back to the class defaults when no asset is set, so callers can use the result without a
// test.
const FSOIConfig& USmallObjectInvestigationComponent::Config() const
{
    const UObjectInvestigationConfig* Asset = GetConfig();
    return Asset ? Asset->SmallObjectConfig : GetDefault<UObjectInvestigationConfig>()->SmallObjectConfig;
}

// Ignores input up to 0.1 and stretches the rest so that motion starts from zero without a jump:
// 0.1 gives 0, 0.55 gives 0.5, 1 gives 1 and -0.55 gives -0.5.
double USmallObjectInvestigationComponent::ApplyDeadZone(double Value)
{
    const double Magnitude = std::max(0.0, (std::abs(Value) - 0.1) / 0.9);
    return Value < 0.0 ? -Magnitude : Magnitude;
}

void USmallObjectInvestigationComponent::BeginPlay()
{
    UInvestigationComponent::BeginPlay();
    ActivePointThreshold = float(std::sin(FMath::DegreesToRadians(Config().ActivePointRadialDistanceDegrees)));
    VisiblePointThreshold = float(std::sin(FMath::DegreesToRadians(Config().MaxVisiblePointRadialDistanceDegrees)));
}

void USmallObjectInvestigationComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UInvestigationComponent::TickComponent(DeltaTime, TickType);
    // Cleared after the base tick has used it, so each input turns the object once. Input gathered
    // while a point is charging is dropped here as well.
    AccumulatedLookInput = FVector2D();
}

// Called through the marker's OnWidgetReady, after the widget's OnSetup, so this value replaces
// one set there.
void USmallObjectInvestigationComponent::OnPointWidgetReady(FInvestigationPointData* Point)
{
    if (Point && Point->SpawnedWidgetComponent && Point->SpawnedWidgetComponent->SpawnedInvestigationWidget)
    {
        Point->SpawnedWidgetComponent->SpawnedInvestigationWidget->MinAlpha = 0.0f;
    }
}

// A press and a release both reset the charge, so letting go early loses the progress. A point
// that was already investigated can be charged again.
void USmallObjectInvestigationComponent::OnInteractInput(bool bPressed, FInvestigationPointData* Point)
{
    if (Point)
    {
        Point->PointChargeAmount = 0.0f;
        Point->bCharged = false;
    }
    SetInvestigationState(bPressed ? EInvestigationState::PointCharging : EInvestigationState::Inspecting);
}

void USmallObjectInvestigationComponent::HandleCameraMoveInput(const FInputActionValue& Value)
{
    const FVector2D Axis = Value.GetAxis2D();
    // Several input events may arrive between two ticks, so they are summed.
    AccumulatedLookInput = FVector2D(AccumulatedLookInput.X + Axis.X, AccumulatedLookInput.Y + Axis.Y);
}

void USmallObjectInvestigationComponent::SetupInvestigationInput()
{
    UInvestigationComponent::SetupInvestigationInput();
    // Each session starts with the object unturned, whatever the last one left.
    ObjectInvestigationRotation = FRotator();
}

// Finds the view that the session camera starts from and the distance between player and camera.
// It fails only without a controller or camera manager; without a pawn the distance is 0, so the
// camera is not moved forward.
bool USmallObjectInvestigationComponent::FindStartView(FTransform& OutStart, double& OutCameraDistance) const
{
    APlayerController* Controller = InvestigatingPlayerController;
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    if (!Camera)
    {
        return false;
    }
    const FTransform View(Camera->GetCameraRotation(), Camera->GetCameraLocation());
    const APawn* Pawn = Controller->GetPawn();
    if (!Pawn)
    {
        OutStart = View;
        OutCameraDistance = 0.0;
        return true;
    }
    const FTransform PawnTransform = Pawn->GetActorTransform();
    OutCameraDistance = FVector::Dist(View.GetLocation(), PawnTransform.GetLocation());
    if (!bTeleportPlayer)
    {
        OutStart = View;
        return true;
    }
    // The player camera keeps its place relative to the player, so standing at the teleport transform moves it along.
    const AActor* Owner = GetOwner();
    // The teleport transform is relative to the owner, so this must be computed before the owner
    // is moved in front of the camera.
    const FTransform Standing = PlayerTeleportTransform * Owner->GetRootComponent()->GetComponentTransform();
    // The offset is taken into the player's own space and turned out again at the new place. A
    // camera 300 behind a player at yaw 0 has the offset (-300, 0, 0); with the new place at yaw
    // 90 it becomes (0, -300, 0), again 300 behind.
    const FVector Offset = PawnTransform.GetRotation().UnrotateVector(View.GetLocation() - PawnTransform.GetLocation());
    const FQuat Turn = Standing.GetRotation() * PawnTransform.GetRotation().Inverse();
    FVector Location = Standing.GetLocation() + Standing.GetRotation().RotateVector(Offset);
    // As the player camera keeps clear of walls: pulled in to where a probe from the standing place meets one.
    FCollisionQueryParams Params;
    // The probe starts where the player would stand, close to the object, so both are ignored or
    // they could block it at once.
    Params.AddIgnoredActor(Owner);
    Params.AddIgnoredActor(Pawn);
    FHitResult Hit;
    if (UWorld* World = GetWorld();
        World && World->SweepSingleByChannel(Hit, Standing.GetLocation(), Location, FQuat::Identity(), ECollisionChannel::ECC_Camera,
                                             FCollisionShape::MakeSphere(CameraProbeRadius), Params))
    {
        Location = Hit.Location;
    }
    OutStart = FTransform(Turn * View.GetRotation(), Location);
    return true;
}

// Sets up the whole session in a fixed order. The start view is read while the player's camera is
// still in use and the owner still in place, the owner's transform is saved before it is moved,
// and the entered event comes last because its listeners read the camera.
void USmallObjectInvestigationComponent::OnEnterFinished()
{
    UInvestigationComponent::OnEnterFinished();
    UWorld* World = GetWorld();
    AActor* Owner = GetOwner();
    // The camera actor is spawned in the first session and reused in later ones.
    if (!SpawnedCameraActor && World)
    {
        SpawnedCameraActor = World->SpawnActor<AInvestigationCameraActor>(AInvestigationCameraActor::StaticClass(), GetComponentTransform());
    }
    if (SpawnedCameraActor)
    {
        SpawnedCameraActor->SetInvestigationComponent(this);
    }
    InvestigatingPlayerController = GetFirstPlayerController();
    SetupInvestigationInput();
    double CameraDistance = 0.0;
    if (FindStartView(StartCameraTransform, CameraDistance))
    {
        const FVector Forward = StartCameraTransform.GetRotation().RotateVector(FVector::ForwardVector());
        // Moves the camera along its view towards the player: at a distance of 300 it goes 240
        // forward.
        CurrentCameraLocation = StartCameraTransform.GetLocation() + Forward * (CameraDistanceShare * CameraDistance);
        CurrentCameraRotation = StartCameraTransform.Rotator();
    }
    SavedOwnerTransform = Owner->GetRootComponent()->GetComponentTransform();
    const auto Found = Config().ObjectDistanceFromCamera.find(DistanceFromCamera);
    const double Distance = Found != Config().ObjectDistanceFromCamera.end() ? Found->second : MissingObjectDistance;
    const FVector CameraForward = CurrentCameraRotation.Vector();
    Owner->SetActorLocation(CurrentCameraLocation + CameraForward * Distance);
    // The object's forward direction points back at the camera, which makes this the front view
    // that later turns start from.
    ObjectBaseRotation = RotationFacing(CameraForward * -1.0);
    Owner->SetActorRotation(ObjectBaseRotation);
    ShowInvestigationWindow();
    if (InvestigatingPlayerController)
    {
        InvestigatingPlayerController->SetCinematicMode(true, true, true, true, true);
        InvestigatingPlayerController->SetViewTarget(SpawnedCameraActor);
    }
    SetComponentTickEnabled(true);
    SetInvestigationState(EInvestigationState::Inspecting);
    Broadcast(OnInvestigationEnteredNative, OnInvestigationEntered);
}

// Turns the object by the gathered input, then rates the points by how directly they face the
// camera and updates CurrentPoint and the markers.
void USmallObjectInvestigationComponent::TickInspecting(float DeltaTime)
{
    AActor* Owner = GetOwner();
    const double Speed = Config().RotationSpeed;
    const FRotator Delta(ApplyDeadZone(AccumulatedLookInput.Y) * Speed * DeltaTime * TurnFactor,
                         ApplyDeadZone(AccumulatedLookInput.X) * Speed * DeltaTime * TurnFactor, 0.0);
    // The new turn is multiplied on the left, so it acts about the axes of the front view and not
    // the object's own turned axes. The same input keeps the same sense however far the object has
    // been turned.
    ObjectInvestigationRotation = (Delta.Quaternion() * ObjectInvestigationRotation.Quaternion()).Rotator();
    Owner->SetActorRotation((ObjectBaseRotation.Quaternion() * ObjectInvestigationRotation.Quaternion()).Rotator());

    const bool bTargetable = CanTargetPoints();
    const FQuat ObjectRotation = Owner->GetRootComponent()->GetComponentQuat();
    const FVector CameraForward = CurrentCameraRotation.Vector();
    const FTransform Root = Owner->GetRootComponent()->GetComponentTransform();
    APlayerController* Controller = InvestigatingPlayerController;
    FInvestigationPointData* Best = nullptr;
    double BestY = 0.0;
    const double VisibleSquared = double(VisiblePointThreshold) * double(VisiblePointThreshold);
    for (FInvestigationPointData& Point : GetInvestigationPoints())
    {
        FVector2D Screen;
        // A point that cannot be projected to the screen is neither a candidate nor given a new
        // targeting value.
        if (!Controller || !Controller->ProjectWorldLocationToScreen((Point.Transform * Root).GetLocation(), Screen))
        {
            continue;
        }
        const FVector Outward = ObjectRotation.RotateVector(Point.Transform.GetLocation().GetSafeNormal());
        // Measures how far the point looks away from the camera: 0 when it faces it directly, 0.5
        // when it is 60 degrees off, 1 from the side and 2 from behind.
        const double Y = 1.0 + Outward.Dot(CameraForward);
        // The smallest value wins, and on a tie the earlier point in the list stays. While
        // targeting is not allowed no point is chosen, but the markers still get their percentage.
        if (bTargetable && (!Best || Y < BestY))
        {
            Best = &Point;
            BestY = Y;
        }
        if (Point.SpawnedWidgetComponent && Point.SpawnedWidgetComponent->SpawnedInvestigationWidget)
        {
            // Falls from 1 for a point facing the camera to 0 at the limit. With a threshold of
            // 0.5 the limit is 0.25, so a Y of 0.05 gives 0.8.
            Point.SpawnedWidgetComponent->SpawnedInvestigationWidget->TargetingPercentage = float(std::clamp(1.0 - Y / VisibleSquared, 0.0, 1.0));
        }
    }
    // The old marker is reset before another point takes over, so two markers are not active
    // together.
    if (CurrentPoint && CurrentPoint != Best)
    {
        SetMarkerState(CurrentPoint, EInvestigationPointWidgetState::Default);
        CurrentPoint = nullptr;
    }
    if (!Best)
    {
        return;
    }
    if (BestY >= ActivePointThreshold)
    {
        if (CurrentPoint)
        {
            SetMarkerState(CurrentPoint, EInvestigationPointWidgetState::Default);
        }
        CurrentPoint = nullptr;
        return;
    }
    CurrentPoint = Best;
    SetMarkerState(CurrentPoint, EInvestigationPointWidgetState::Active);
}

// The view stays fixed during a session because the object turns and not the camera, so DeltaTime
// has no effect.
void USmallObjectInvestigationComponent::CalcInvestigationCamera(float DeltaTime, FMinimalViewInfo& OutView)
{
    OutView.Location = CurrentCameraLocation;
    OutView.Rotation = CurrentCameraRotation;
    OutView.FOV = Config().CameraFOV;
    OutView.AspectRatio = InvestigationViewAspectRatio;
}

// Closes the session after the base part has run. The controller is used to return the view and
// control to the player before the pointer is cleared; input teardown looks the controller up by
// itself.
void USmallObjectInvestigationComponent::OnLeaveFinished()
{
    UInvestigationComponent::OnLeaveFinished();
    SetInvestigationState(EInvestigationState::None);
    SetComponentTickEnabled(false);
    Broadcast(OnInvestigationLeftNative, OnInvestigationLeft);
    if (InvestigatingPlayerController)
    {
        InvestigatingPlayerController->SetViewTarget(InvestigatingPlayerController->GetPawn());
        InvestigatingPlayerController->SetCinematicMode(false, true, true, true, true);
    }
    InvestigatingPlayerController = nullptr;
    TeardownInvestigationInput();
    HideInvestigationWindow();
    if (AActor* Owner = GetOwner())
    {
        // Puts the object back to where it stood before entry, undoing both the move and the
        // player's turns.
        Owner->SetActorTransform(SavedOwnerTransform);
    }
}

const FInvestigationTutorialFlowTags* USmallObjectInvestigationComponent::GetTutorialFlowTags() const { return &Config().InvestigationTutorialFlowTags; }

ASmallObjectInvestigationActor::ASmallObjectInvestigationActor()
{
    InvestigationComponent = CreateDefaultSubobject<USmallObjectInvestigationComponent>("InvestigationComponent");
    // The component is the root, so moving or turning the actor moves the component and its
    // markers too.
    SetRootComponent(InvestigationComponent);
    LightComponent = CreateDefaultSubobject<USpotLightComponent>("Spotlight");
    LightComponent->SetupAttachment(InvestigationComponent);
    LightComponent->SetVisibility(false);
}

void ASmallObjectInvestigationActor::BeginPlay()
{
    AActor::BeginPlay();
    EnteredHandle = InvestigationComponent->OnInvestigationEnteredNative.AddScopedUObject(this, &ASmallObjectInvestigationActor::HandleEntered);
    LeftHandle = InvestigationComponent->OnInvestigationLeftNative.AddScopedUObject(this, &ASmallObjectInvestigationActor::HandleLeft);
}

void ASmallObjectInvestigationActor::EndPlay(EEndPlayReason Reason)
{
    // Resetting the handles ends the bindings made in BeginPlay, so later events do not reach this
    // actor.
    EnteredHandle.Reset();
    LeftHandle.Reset();
    AActor::EndPlay(Reason);
}

void ASmallObjectInvestigationActor::HandleEntered()
{
    // The light is detached first so that it stays with the camera; while attached it would swing
    // round with the object.
    LightComponent->DetachFromComponent(true);
    LightComponent->SetWorldTransform(FTransform(InvestigationComponent->GetCurrentCameraRotation(), InvestigationComponent->GetCurrentCameraLocation()));
    SetupInvestigationLight();
    LightComponent->SetVisibility(true);
}

void ASmallObjectInvestigationActor::HandleLeft()
{
    CleanupInvestigationLight();
    LightComponent->SetVisibility(false);
    // Attached again after it is hidden, so the light belongs to the object once more for the next
    // session.
    LightComponent->AttachToComponent(InvestigationComponent, false);
}
