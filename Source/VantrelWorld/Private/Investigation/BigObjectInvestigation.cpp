/*
 * Runs the camera and point selection for investigating a large object: the view rests facing it,
 * turns to the chosen point, zooms in while that point is charged and then returns. BeginPlay
 * derives a camera plane and a pivot, and the resting view for a point comes from the line between
 * pivot and point. OnEnterFinished takes over the player's view, input then changes the state, and
 * OnInvestigationStateChanged turns state changes into queued CameraTransitions.
 * CalcInvestigationCamera advances that queue and smooths the result into the view, until
 * OnLeaveFinished gives the view back to the pawn.
 */
#include "Investigation/BigObjectInvestigationActor.h"
#include "Investigation/BigObjectInvestigationComponent.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/GameViewportClient.h"
#include "Framework/LocalPlayer.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/InputActionValue.h"
#include "Investigation/InvestigationCameraActor.h"
#include "Investigation/InvestigationPointWidget.h"
#include "Investigation/InvestigationWidgetComponent.h"
#include "Investigation/ObjectInvestigationConfig.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UBigObjectInvestigationComponent, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, CameraLocation);
    QS_PROPERTY(C, HorizontalMovementExtent);
    QS_PROPERTY(C, VerticalMovementExtent);
    QS_PROPERTY(C, VerticalAngleExtent);
    QS_PROPERTY(C, HorizontalAngleExtent);
    QS_PROPERTY(C, ViewTargetBlendInTime);
    QS_PROPERTY(C, ViewTargetBlendOutTime);
    QS_PROPERTY(C, bShowPlayerDuringInvestigation);
    QS_PROPERTY(C, ViewTargetBlendFunc);
    QS_PROPERTY(C, ViewTargetBlendExponent);
    QS_PROPERTY(C, SpawnedCameraActor);
})
QS_IMPLEMENT_CLASS(ABigObjectInvestigationActor, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, InvestigationComponent); })

namespace
{
constexpr double MissingZoomTranslation = 0.75;
constexpr double InterpSpeed = 5.0;
// A charged point holds the camera while the character comments on it, at most this long.
constexpr float DialogueHoldSeconds = 3600.0f;
constexpr float ChargedZoomSeconds = 1.0f;
// The zoom outlasts the charge by this much, so the charge completes on the point.
constexpr float ChargeHoldMargin = 0.1f;
// Within 60 degrees of the stick.
constexpr double CandidateCosine = 0.5;

// Eases toward Target by a share of the gap, so the motion slows near the end. The share is
// clamped to 1, so a long frame of 0.5 s at speed 5 lands on Target instead of overshooting; a
// tiny gap snaps, as easing alone would hardly ever arrive.
FVector VInterpTo(const FVector& Current, const FVector& Target, double DeltaTime, double Speed)
{
    const FVector Distance = Target - Current;
    if (Distance.SizeSquared() < FMath::KindaSmallNumber)
    {
        return Target;
    }
    return Current + Distance * std::clamp(DeltaTime * Speed, 0.0, 1.0);
}

FRotator RInterpTo(const FRotator& Current, const FRotator& Target, double DeltaTime, double Speed)
{
    if (DeltaTime == 0.0 || Current == Target)
    {
        return Current;
    }
    // Normalising the difference takes the short way round: from yaw 350 to 10 the raw difference
    // is -340, which becomes 20, and half of that leads to 360, stored as 0.
    const FRotator Delta = (Target - Current).GetNormalized();
    if (Delta.Equals(FRotator(), FMath::SmallNumber))
    {
        return Target;
    }
    return (Current + Delta * std::clamp(DeltaTime * Speed, 0.0, 1.0)).GetNormalized();
}

FTransform BlendTransforms(const FTransform& A, const FTransform& B, double Alpha)
{
    return FTransform(FQuat::Slerp(A.GetRotation(), B.GetRotation(), Alpha), FMath::Lerp(A.GetLocation(), B.GetLocation(), Alpha),
                      FMath::Lerp(A.GetScale3D(), B.GetScale3D(), Alpha));
}

// Looking along the direction with the world up: no roll.
FQuat FacingAlong(const FVector& Direction) { return Direction.Rotation().Quaternion(); }
} // namespace

// Without an assigned asset the class defaults of UObjectInvestigationConfig are used, so callers
// need no null check.
const FBOIConfig& UBigObjectInvestigationComponent::Config() const
{
    const UObjectInvestigationConfig* Asset = GetConfig();
    return Asset ? Asset->BigObjectConfig : GetDefault<UObjectInvestigationConfig>()->BigObjectConfig;
}

const FInvestigationTutorialFlowTags* UBigObjectInvestigationComponent::GetTutorialFlowTags() const { return &Config().InvestigationTutorialFlowTags; }

// Point transforms are relative to the owner's root component, so an owner with a root is
// required. The place is worked out anew on each call and follows a moving owner.
FVector UBigObjectInvestigationComponent::PointWorldLocation(const FInvestigationPointData& Point) const
{
    const AActor* Owner = GetOwner();
    return (Point.Transform * Owner->GetRootComponent()->GetComponentTransform()).GetLocation();
}

// CameraLocation is in component space. The resting camera sits there facing the component, and
// CameraPlane passes through it at right angles to the view. Plane and pivot are taken from the
// transform at this moment, so moving the component afterwards does not move them.
void UBigObjectInvestigationComponent::BeginPlay()
{
    UInvestigationComponent::BeginPlay();
    const FTransform World = GetComponentTransform();
    const FVector W = World.TransformPosition(CameraLocation);
    const FVector ToComponent = World.GetLocation() - W;
    const FVector D = ToComponent.Size() < FMath::KindaSmallNumber ? FVector() : ToComponent.GetSafeNormal();
    OriginCameraTransform = FTransform(FacingAlong(D), W);
    const FVector F = OriginCameraTransform.GetRotation().RotateVector(FVector::ForwardVector());
    CameraPlane = FPlane(W, F);
    const double AngleTan = std::tan(FMath::DegreesToRadians(double(HorizontalAngleExtent)));
    double Extent = HorizontalMovementExtent;
    if (CameraLocation.Size() * HorizontalAngleExtent > 0.0)
    {
        Extent += AngleTan;
    }
    // The pivot lies on the view axis behind the camera; for a given movement extent a wider angle
    // brings it closer. With no angle it coincides with the camera, and
    // GetInvestigationCameraLocation then stays at that place whichever point is selected.
    PivotLocation = HorizontalAngleExtent > 0.0f ? W - F * (Extent / AngleTan) : W;
}

// Slides the camera within CameraPlane to where the line from pivot to point crosses it. With the
// pivot 100 behind the plane and the point 400 ahead of the pivot along the normal, the fraction
// is 100 / 400, so the camera sits a quarter of the way along. A line parallel to the plane never
// crosses it, hence the fallback to the origin camera.
FVector UBigObjectInvestigationComponent::GetInvestigationCameraLocation() const
{
    if (!CurrentPoint)
    {
        return OriginCameraTransform.GetLocation();
    }
    const FVector Toward = PointWorldLocation(*CurrentPoint) - PivotLocation;
    const double Along = Toward.Dot(CameraPlane.GetNormal());
    if (std::abs(Along) < FMath::SmallNumber)
    {
        return OriginCameraTransform.GetLocation();
    }
    return PivotLocation + Toward * (-CameraPlane.PlaneDot(PivotLocation) / Along);
}

FRotator UBigObjectInvestigationComponent::GetInvestigationCameraRotation() const
{
    if (!CurrentPoint)
    {
        return OriginCameraTransform.Rotator();
    }
    // The camera normally lies on this same line, so looking along it centres the point in the
    // view.
    const FRotator Rotation = (PointWorldLocation(*CurrentPoint) - PivotLocation).Rotation();
    return FRotator(Rotation.Pitch, Rotation.Yaw, 0.0);
}

FTransform UBigObjectInvestigationComponent::GetInvestigationCameraTransform() const
{
    return FTransform(GetInvestigationCameraRotation(), GetInvestigationCameraLocation());
}

FTransform UBigObjectInvestigationComponent::GetPointCameraTransform(const FInvestigationPointData& Point) const
{
    const FVector C = GetInvestigationCameraLocation();
    const FVector L = PointWorldLocation(Point);
    // Moves straight toward the point by the zoom fraction: with the point 200 away and a fraction
    // of 0.75 the camera travels 150. It starts from the resting view of CurrentPoint, so Point is
    // expected to be that one.
    return FTransform(FacingAlong((L - C).GetSafeNormal()), C + (L - C) * double(GetPointZoomTranslation(Point)));
}

float UBigObjectInvestigationComponent::GetPointZoomTranslation(const FInvestigationPointData& Point) const
{
    // An FOV zoom narrows or widens the view from where the camera is, so it travels no distance.
    if (Point.ZoomKind == EBOIZoomKind::FOV)
    {
        return 0.0f;
    }
    const auto Found = Config().ZoomAmounts.find(Point.Zoom);
    return Found != Config().ZoomAmounts.end() ? Found->second : float(MissingZoomTranslation);
}

float UBigObjectInvestigationComponent::GetPointZoomFOV(const FInvestigationPointData& Point) const
{
    const FBOIConfig& Settings = Config();
    const auto Found = Settings.ZoomFOVOffsets.find(Point.Zoom);
    // The table holds offsets, not absolute angles: a CameraFOV of 60 with an offset of -20 gives
    // 40. Moving zooms and unlisted levels keep CameraFOV.
    return Point.ZoomKind == EBOIZoomKind::FOV && Found != Settings.ZoomFOVOffsets.end() ? Settings.CameraFOV + Found->second : Settings.CameraFOV;
}

FAlphaBlendArgs UBigObjectInvestigationComponent::GetPointZoomBlend(const FInvestigationPointData& Point) const
{
    return Point.bOverrideZoomDuration ? Point.ZoomBlendArgs : Config().DefaultZoomBlend;
}

void UBigObjectInvestigationComponent::OnEnterFinished()
{
    UInvestigationComponent::OnEnterFinished();
    UWorld* World = GetWorld();
    // Spawned on the first entry and reused on later ones, since leaving does not clear it.
    if (!SpawnedCameraActor && World)
    {
        SpawnedCameraActor = World->SpawnActor<AInvestigationCameraActor>(AInvestigationCameraActor::StaticClass(), GetComponentTransform());
    }
    if (SpawnedCameraActor)
    {
        SpawnedCameraActor->SetInvestigationComponent(this);
    }
    InvestigatingPlayerController = GetFirstPlayerController();
    if (InvestigatingPlayerController)
    {
        if (bFadeOutOnEnter)
        {
            InvestigatingPlayerController->SetViewTarget(SpawnedCameraActor);
        }
        else
        {
            InvestigatingPlayerController->SetViewTargetWithBlend(SpawnedCameraActor, ViewTargetBlendInTime, ViewTargetBlendFunc, ViewTargetBlendExponent, false);
        }
    }
    SetupInvestigationInput();
    ShowInvestigationWindow();
    if (InvestigatingPlayerController)
    {
        InvestigatingPlayerController->SetCinematicMode(true, !bShowPlayerDuringInvestigation, true, true, true);
    }
    bCameraTransitionActive = false;
    // Transitions left from an earlier visit are dropped and the smoothed view is seeded with the
    // resting one; otherwise the camera would drift in from wherever it last was.
    CameraTransitions.clear();
    CurrentCameraLocation = GetInvestigationCameraLocation();
    CurrentCameraRotation = GetInvestigationCameraRotation();
    CurrentFOV = Config().CameraFOV;
    SetInvestigationState(EInvestigationState::Inspecting);
    SetComponentTickEnabled(true);
    Broadcast(OnInvestigationEnteredNative, OnInvestigationEntered);
}

void UBigObjectInvestigationComponent::OnLeaveFinished()
{
    UInvestigationComponent::OnLeaveFinished();
    Broadcast(OnInvestigationLeftNative, OnInvestigationLeft);
    SetInvestigationState(EInvestigationState::None);
    APlayerController* Controller = InvestigatingPlayerController;
    if (Controller)
    {
        if (bFadeOutOnExit)
        {
            Controller->SetViewTarget(Controller->GetPawn());
        }
        else
        {
            Controller->SetViewTargetWithBlend(Controller->GetPawn(), ViewTargetBlendOutTime, ViewTargetBlendFunc, ViewTargetBlendExponent, false);
        }
    }
    TeardownInvestigationInput();
    HideInvestigationWindow();
    SetComponentTickEnabled(false);
    if (Controller)
    {
        Controller->SetCinematicMode(false, !bShowPlayerDuringInvestigation, true, true, true);
    }
    InvestigatingPlayerController = nullptr;
}

bool UBigObjectInvestigationComponent::CanInteractWithPoint(const FInvestigationPointData* Point) const
{
    // While charging, a zoom is in flight but the release must still get through; in other states
    // a running transition blocks interaction.
    return Point && (InvestigationState == EInvestigationState::PointCharging || !bCameraTransitionActive);
}

void UBigObjectInvestigationComponent::OnInteractInput(bool bPressed, FInvestigationPointData* Point)
{
    SetInvestigationState(bPressed ? EInvestigationState::PointCharging : EInvestigationState::Inspecting);
}

// Ranks a point for stick navigation; the highest score wins. With direction (1, 0) and a largest
// squared offset of 0.04, a point at (0.1, 0) scores -2 * 0.01 / 0.04 = -0.5 and one at (0.2, 0)
// scores -2, so the nearer is taken. LargestOffsetSquared must not be 0; HandleNavigateInput
// ensures this, as its cosine test rejects a point with zero offset.
double UBigObjectInvestigationComponent::ScoreCandidate(const FVector2D& Offset, const FVector2D& Direction, double LargestOffsetSquared)
{
    const double Along = Offset.X * Direction.X + Offset.Y * Direction.Y;
    const FVector2D Across(Offset.X - Direction.X * Along, Offset.Y - Direction.Y * Along);
    const double Length = Offset.Size();
    const double Cosine = Length > 0.0 ? Along / Length : 0.0;
    return 0.5 * Across.Size() + 0.5 * (Cosine - 1.0) - 2.0 * Offset.SizeSquared() / LargestOffsetSquared;
}

void UBigObjectInvestigationComponent::HandleNavigateInput(const FInputActionValue& Value)
{
    if (InvestigationState != EInvestigationState::Inspecting || bCameraTransitionActive)
    {
        return;
    }
    APlayerController* Controller = InvestigatingPlayerController;
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    FVector2D Viewport;
    if (!Player || !Player->ViewportClient || !Player->ViewportClient->GetViewportSize(Viewport))
    {
        return;
    }
    const FVector2D Stick = Value.GetAxis2D();
    const double StickLength = Stick.Size();
    // A stick at rest gives a zero direction; the cosines below are then 0, no point qualifies and
    // the selection stays.
    const FVector2D Direction = StickLength * StickLength > 1.0e-8 ? FVector2D(Stick.X / StickLength, Stick.Y / StickLength) : FVector2D();
    struct FCandidate
    {
        FInvestigationPointData* Point;
        FVector2D Offset;
    };
    std::vector<FCandidate> Candidates;
    double Largest = 0.0;
    for (FInvestigationPointData& Point : GetInvestigationPoints())
    {
        FVector2D Screen;
        if (&Point == CurrentPoint || !Controller->ProjectWorldLocationToScreen(PointWorldLocation(Point), Screen))
        {
            continue;
        }
        // Offset from the screen centre in viewport fractions, with Y turned to point up: on 1920
        // x 1080, pixel (1440, 270) becomes (0.25, 0.25).
        const FVector2D Offset(Screen.X / Viewport.X - 0.5, (1.0 - Screen.Y / Viewport.Y) - 0.5);
        const double Length = Offset.Size();
        const double Cosine = Length > 0.0 ? (Offset.X * Direction.X + Offset.Y * Direction.Y) / Length : 0.0;
        if (Cosine >= CandidateCosine)
        {
            Candidates.push_back({&Point, Offset});
            Largest = std::max(Largest, Offset.SizeSquared());
        }
    }
    FInvestigationPointData* Best = nullptr;
    double BestScore = 0.0;
    // A second pass, because the score needs the largest offset among the candidates. Scores can
    // be negative, so the first candidate is taken whatever its score; on a tie the earlier point
    // stays.
    for (const FCandidate& Candidate : Candidates)
    {
        const double Score = ScoreCandidate(Candidate.Offset, Direction, Largest);
        if (!Best || Score > BestScore)
        {
            Best = Candidate.Point;
            BestScore = Score;
        }
    }
    if (Best)
    {
        SelectPoint(Best);
    }
}

void UBigObjectInvestigationComponent::SelectPoint(FInvestigationPointData* Point)
{
    if (Point == CurrentPoint)
    {
        return;
    }
    if (CurrentPoint)
    {
        SetMarkerState(CurrentPoint, EInvestigationPointWidgetState::Default);
        CurrentPoint->PointChargeAmount = 0.0f;
    }
    if (Point)
    {
        Point->PointChargeAmount = 0.0f;
    }
    // In navigation this is the address of an element in the investigation point list, so the list
    // must not move its elements while a point is selected. Both charges are zeroed above so that
    // a partial charge does not carry over.
    CurrentPoint = Point;
    SetMarkerState(CurrentPoint, EInvestigationPointWidgetState::Active);
}

void UBigObjectInvestigationComponent::TickInspecting(float DeltaTime)
{
    APlayerController* Controller = InvestigatingPlayerController;
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    FVector2D Viewport;
    if (!Player || !Player->ViewportClient || !Player->ViewportClient->GetViewportSize(Viewport))
    {
        return;
    }
    const double Reach = double(Config().TargetingPointDistance) * double(Config().TargetingPointDistance);
    for (FInvestigationPointData& Point : GetInvestigationPoints())
    {
        FVector2D Screen;
        UInvestigationPointWidget* Widget = Point.SpawnedWidgetComponent ? Point.SpawnedWidgetComponent->SpawnedInvestigationWidget : nullptr;
        if (!Widget || !Controller->ProjectWorldLocationToScreen(PointWorldLocation(Point), Screen))
        {
            continue;
        }
        const FVector2D Offset(Screen.X / Viewport.X - 0.5, Screen.Y / Viewport.Y - 0.5);
        // The distance counts in percent of the viewport, hence 10000 for its square. With
        // TargetingPointDistance 20, a point 0.1 off centre gives 1 - 100 / 400 = 0.75, and from
        // 0.2 on it is 0. Y needs no flip here, as only the length is used.
        Widget->TargetingPercentage = float(std::clamp(1.0 - 10000.0 * Offset.SizeSquared() / Reach, 0.0, 1.0));
    }
}

// The start pose and FOV are left open; UpdateCameraTransitions fills them in when the entry gets
// its turn, because where the camera will be is not known yet. Duration is separate from Args
// since holds and shortened returns differ from the configured blend time.
void UBigObjectInvestigationComponent::QueueTransition(EInvestigationCameraTransitionType Type, const FTransform& Target, float TargetFOV, float Duration,
                                                       const FAlphaBlendArgs& Args)
{
    FInvestigationCameraTransition Transition;
    Transition.Type = Type;
    Transition.Blend.SetBlendOption(Args.BlendOption);
    Transition.Blend.SetBlendTime(std::max(Duration, 0.0f));
    Transition.TargetTransform = Target;
    Transition.TargetFOV = TargetFOV;
    Transition.BlendArgs = Args;
    CameraTransitions.push_back(std::move(Transition));
}

void UBigObjectInvestigationComponent::OnInvestigationStateChanged(EInvestigationState OldState, EInvestigationState NewState)
{
    FInvestigationPointData* Point = CurrentPoint;
    if (!Point)
    {
        return;
    }
    const FAlphaBlendArgs Zoom = GetPointZoomBlend(*Point);
    if (OldState == EInvestigationState::Inspecting && NewState == EInvestigationState::PointCharging)
    {
        const UObjectInvestigationConfig* Asset = GetConfig();
        const float ChargeTime = Asset ? Asset->PointChargeTime : GetDefault<UObjectInvestigationConfig>()->PointChargeTime;
        QueueTransition(EInvestigationCameraTransitionType::ZoomIn, GetPointCameraTransform(*Point), GetPointZoomFOV(*Point), Zoom.BlendTime, Zoom);
        // A zoom shorter than the charge is followed by a second entry with the same target, which
        // keeps the camera there: a zoom of 0.4 s and a charge of 1 s queue 0.7 s more, 1.1 s in
        // all. Otherwise the queue would run empty and the camera would head back to the resting
        // view during the charge.
        if (Zoom.BlendTime < ChargeTime)
        {
            QueueTransition(EInvestigationCameraTransitionType::ZoomIn, GetPointCameraTransform(*Point), GetPointZoomFOV(*Point),
                            ChargeTime - Zoom.BlendTime + ChargeHoldMargin, Zoom);
        }
        return;
    }
    if (OldState != EInvestigationState::PointCharging || NewState != EInvestigationState::Inspecting)
    {
        return;
    }
    float Factor = 1.0f;
    if (Point->bCharged)
    {
        QueueTransition(EInvestigationCameraTransitionType::ZoomIn, GetPointCameraTransform(*Point), GetPointZoomFOV(*Point), ChargedZoomSeconds, Zoom);
        QueueTransition(EInvestigationCameraTransitionType::HoldForDialogue, GetPointCameraTransform(*Point), GetPointZoomFOV(*Point), DialogueHoldSeconds,
                        Zoom);
        Point->bCharged = false;
    }
    else
    {
        // An early release shortens the return in step with how far the front transition had got:
        // at a blended value of 0.4, a 0.5 s blend returns in 0.2 s. The value must be read before
        // the queue is cleared.
        Factor = CameraTransitions.empty() ? 1.0f : CameraTransitions.front().Blend.GetBlendedValue();
        CameraTransitions.clear();
    }
    QueueTransition(EInvestigationCameraTransitionType::Return, GetInvestigationCameraTransform(), Config().CameraFOV, Zoom.BlendTime * Factor, Zoom);
    Point->PointChargeAmount = 0.0f;
}

bool UBigObjectInvestigationComponent::IsDialoguePlaying() const
{
    UWorld* World = GetWorld();
    const auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (!Cinematics)
    {
        return false;
    }
    // Accepts null, since a weak pointer in ActiveGameplayDialogues may have gone stale. Any
    // dialogue in this phase counts, whether or not the point started it.
    const auto Playing = [](const UCinematicDialogue* Dialogue) { return Dialogue && Dialogue->Phase == ECinematicDialoguePhase::ExecutingGraph; };
    if (Playing(Cinematics->GetActiveDialogue()))
    {
        return true;
    }
    return std::any_of(Cinematics->ActiveGameplayDialogues.begin(), Cinematics->ActiveGameplayDialogues.end(),
                       [&Playing](const TWeakObjectPtr<UCinematicDialogue>& Running) { return Playing(Running.Get()); });
}

void UBigObjectInvestigationComponent::UpdateCameraTransitions(float DeltaTime)
{
    bCameraTransitionActive = !CameraTransitions.empty();
    if (!bCameraTransitionActive)
    {
        return;
    }
    FInvestigationCameraTransition& First = CameraTransitions.front();
    const bool bFinished =
        First.Blend.IsComplete() || (First.Type == EInvestigationCameraTransitionType::HoldForDialogue && !IsDialoguePlaying());
    if (bFinished)
    {
        // Copied out because pop_front destroys the entry First refers to. The next entry starts
        // from this target rather than from the smoothed camera, so the chained path has no break.
        const FTransform ReachedTransform = First.TargetTransform;
        const float ReachedFOV = First.TargetFOV;
        CameraTransitions.pop_front();
        if (CameraTransitions.empty())
        {
            bCameraTransitionActive = false;
            return;
        }
        FInvestigationCameraTransition& Next = CameraTransitions.front();
        if (!Next.bStarted)
        {
            Next.StartTransform = ReachedTransform;
            Next.StartFOV = ReachedFOV;
            Next.bStarted = true;
            Next.Blend.Reset();
        }
        return;
    }
    if (!First.bStarted)
    {
        // An entry that reaches the front without a predecessor starts from the pose last shown.
        // This is also what lets a return begin in mid-zoom after the queue was cleared.
        First.StartTransform = FTransform(CurrentCameraRotation, CurrentCameraLocation);
        First.StartFOV = CurrentFOV;
        First.bStarted = true;
        First.Blend.Reset();
        return;
    }
    First.Blend.Update(DeltaTime);
}

void UBigObjectInvestigationComponent::CalcInvestigationCamera(float DeltaTime, FMinimalViewInfo& OutView)
{
    UpdateCameraTransitions(DeltaTime);
    FVector TargetLocation = GetInvestigationCameraLocation();
    FRotator TargetRotation = GetInvestigationCameraRotation();
    float TargetFOV = Config().CameraFOV;
    if (bCameraTransitionActive && !CameraTransitions.empty())
    {
        const FInvestigationCameraTransition& First = CameraTransitions.front();
        const float Alpha = First.Blend.GetBlendedValue();
        BlendedCameraTransform = BlendTransforms(First.StartTransform, First.TargetTransform, Alpha);
        BlendedFOV = FMath::Lerp(First.StartFOV, First.TargetFOV, Alpha);
        TargetLocation = BlendedCameraTransform.GetLocation();
        TargetRotation = BlendedCameraTransform.Rotator();
        TargetFOV = BlendedFOV;
    }
    // A second smoothing on top of the blend: the shown camera trails its target, which also
    // softens the turn to a newly selected point when no transition runs. A call advances both the
    // queue and this smoothing by DeltaTime, so a second call in the same frame would speed the
    // camera up.
    CurrentCameraLocation = VInterpTo(CurrentCameraLocation, TargetLocation, DeltaTime, InterpSpeed);
    CurrentCameraRotation = RInterpTo(CurrentCameraRotation, TargetRotation, DeltaTime, InterpSpeed);
    CurrentFOV = float(FMath::FInterpTo(CurrentFOV, TargetFOV, DeltaTime, InterpSpeed));
    OutView.Location = CurrentCameraLocation;
    OutView.Rotation = CurrentCameraRotation;
    OutView.FOV = CurrentFOV;
    OutView.AspectRatio = InvestigationViewAspectRatio;
}

ABigObjectInvestigationActor::ABigObjectInvestigationActor()
{
    InvestigationComponent = CreateDefaultSubobject<UBigObjectInvestigationComponent>("InvestigationComponent");
    // With the component as the root, point transforms are relative to the investigation component
    // itself.
    SetRootComponent(InvestigationComponent);
}
