/*
 * Implements the base camera mode: a blend state machine, a follow point that lags behind the
 * target, and a plain view from that point. OnActivation starts the blend-in, OnDeactivation the
 * blend-out, and OnRemovedFromStack releases the world hooks once the component drops the mode. In
 * between, UpdateCameraMode advances the blend, then the lag, then the view, in that order because
 * the view's pivot is the lagged location. State and BlendWeight are shared by the component's
 * blending and by the post-process hooks.
 */
#include "Camera/OstraCameraMode.h"
#include "Camera/OstraCameraComponent.h"
#include "Core/StringUtils.h"
#include "Framework/Canvas.h"
#include "Framework/Pawn.h"
#include "Framework/SceneView.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraCameraMath.h"

QS_IMPLEMENT_CLASS(UOstraCameraMode, "OstraCamera", [](auto& C) {
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, bPopRemovesFromStackWhenNotOnTop);
    QS_PROPERTY(C, bFreezeOtherCamerasDuringBlendIn);
    QS_PROPERTY(C, DefaultFieldOfView);
    QS_PROPERTY(C, ViewPitchMin);
    QS_PROPERTY(C, ViewPitchMax);
    QS_PROPERTY(C, ClampViewSpeed);
    QS_PROPERTY(C, bEnableCameraVerticalLag);
    QS_PROPERTY(C, bEnableCameraHorizontalLag);
    QS_PROPERTY(C, bUseCameraLagSubstepping);
    QS_PROPERTY(C, CameraVerticalLagSpeed);
    QS_PROPERTY(C, CameraHorizontalLagSpeed);
    QS_PROPERTY(C, CameraLagMaxTimeStep);
    QS_PROPERTY(C, CameraVerticalLagMaxDistance);
    QS_PROPERTY(C, CameraHorizontalLagMaxDistance);
    QS_PROPERTY(C, bApplyPostProcessing);
    QS_PROPERTY(C, PostProcessOrder);
    QS_PROPERTY(C, PostProcessSettings);
})

void FOstraCameraModeView::Blend(const FOstraCameraModeView& Other, float Weight)
{
    if (Weight <= 0.0f)
    {
        return;
    }
    // Full weight copies the whole view including the near clip plane, which the partial blend
    // below leaves unchanged.
    if (Weight >= 1.0f)
    {
        *this = Other;
        return;
    }
    const auto BlendRotator = [Weight](FRotator& From, const FRotator& To) {
        // Normalising the difference turns the short way round: from yaw 170 to -170 the raw -340
        // becomes 20, so half weight gives 180 and not 0.
        const FRotator Delta = (To - From).GetNormalized();
        From = From + Delta * double(Weight);
    };
    Location = FMath::Lerp(Location, Other.Location, double(Weight));
    BlendRotator(Rotation, Other.Rotation);
    BlendRotator(ControlRotation, Other.ControlRotation);
    FieldOfView = FMath::Lerp(FieldOfView, Other.FieldOfView, Weight);
}

// The reset comes last so that the blend starts over with the option, time and range just set.
void SetUpBlend(FAlphaBlend& Blend, const FAlphaBlendArgs& Args, float Begin, float Desired)
{
    Blend.SetBlendOption(Args.BlendOption);
    Blend.SetBlendTime(Args.BlendTime);
    Blend.SetValueRange(Begin, Desired);
    Blend.Reset();
}

UOstraCameraMode::UOstraCameraMode() { View.PerspectiveNearClipPlane = -1.0f; }

// Relies on PushCameraMode creating the mode with the component as its outer. Any other outer
// gives null, and then there is no target either.
UOstraCameraComponent* UOstraCameraMode::GetCameraComponent() const { return Cast<UOstraCameraComponent>(GetOuter()); }

AActor* UOstraCameraMode::GetTargetActor() const
{
    const UOstraCameraComponent* Component = GetCameraComponent();
    return Component ? Component->GetTargetActor() : nullptr;
}

float UOstraCameraMode::GetFieldOfView_Implementation() { return DefaultFieldOfView; }

// For a pawn the view rotation counts and not the body's, so the camera can look elsewhere than
// the pawn faces.
FRotator UOstraCameraMode::GetPivotRotation_Implementation(float DeltaTime)
{
    const AActor* Target = GetTargetActor();
    if (const auto* Pawn = Cast<APawn>(Target))
    {
        return Pawn->GetViewRotation();
    }
    return GetTargetRotation(Target);
}

FVector UOstraCameraMode::GetPivotLocation_Implementation(float DeltaTime) { return LaggedTargetLocation; }

// Without an actor or a root component the world origin is returned.
FVector UOstraCameraMode::GetTargetLocation(const AActor* Actor) const
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector();
}

FRotator UOstraCameraMode::GetTargetRotation(const AActor* Actor) const
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentRotation() : FRotator();
}

FVector UOstraCameraMode::GetTargetUpVector(const AActor* Actor) const
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetUpVector() : FVector::UpVector();
}

void UOstraCameraMode::OnActivation()
{
    BlendWeight = 0.0f;
    SetUpBlend(BlendAlpha, BlendInArgs, 0.0f, 1.0f);
    State = ECameraModeState::BlendingIn;
    if (UWorld* World = GetWorld())
    {
        PostProcessHookHandles[0] = World->FirstPostProcessHook.AddWeakLambda(this, [this](FVector, FSceneView* SceneView) { ApplyPostProcess(SceneView); });
        PostProcessHookHandles[1] =
            World->SecondPostProcessHook().AddWeakLambda(this, [this](FVector, FSceneView* SceneView) { ApplyPostProcess(SceneView); });
    }
    // With both lags off this puts the lagged location straight onto the target, so a new mode
    // does not glide in from an old position.
    UpdateLag(false, false, 0.0f);
}

// Looks just at the entry directly above, and asks whether it is still blending with a weight
// below 1. The loop stops before the last index because the top entry has nothing over it.
bool UOstraCameraMode::IsCoveredByBlendingMode() const
{
    const UOstraCameraComponent* Component = GetCameraComponent();
    if (!Component)
    {
        return false;
    }
    const auto& Stack = Component->CameraModeStack;
    for (size_t Index = 0; Index + 1 < Stack.size(); ++Index)
    {
        if (Stack[Index].CameraMode == this)
        {
            const UOstraCameraMode* Above = Stack[Index + 1].CameraMode;
            return Above && (Above->State == ECameraModeState::BlendingIn || Above->State == ECameraModeState::BlendingOut) && Above->BlendWeight < 1.0f;
        }
    }
    return false;
}

void UOstraCameraMode::OnDeactivation()
{
    // The fade starts from the current weight: a mode popped at 0.4 goes from 0.4 to 0 instead of
    // jumping to 1 first.
    SetUpBlend(BlendAlpha, BlendOutArgs, BlendWeight, 0.0f);
    State = ECameraModeState::BlendingOut;
    if (bPopRemovesFromStackWhenNotOnTop && !IsCoveredByBlendingMode())
    {
        BlendWeight = 0.0f;
        State = ECameraModeState::Popped;
    }
}

// The hooks stay bound through the blend-out so the post-processing can fade with the weight; this
// is where they are released.
void UOstraCameraMode::OnRemovedFromStack()
{
    if (UWorld* World = GetWorld())
    {
        World->FirstPostProcessHook.Remove(PostProcessHookHandles[0]);
        World->SecondPostProcessHook().Remove(PostProcessHookHandles[1]);
    }
    PostProcessHookHandles[0] = FDelegateHandle();
    PostProcessHookHandles[1] = FDelegateHandle();
}

// Jumps to the end of a running blend, with the same end states and weights as UpdateBlending.
// Active and Popped modes are left as they are.
void UOstraCameraMode::FinishBlend()
{
    if (State != ECameraModeState::BlendingIn && State != ECameraModeState::BlendingOut)
    {
        return;
    }
    BlendAlpha.SetAlpha(1.0f);
    const bool bIn = State == ECameraModeState::BlendingIn;
    State = bIn ? ECameraModeState::Active : ECameraModeState::Popped;
    BlendWeight = bIn ? 1.0f : 0.0f;
}

void UOstraCameraMode::UpdateBlending(float DeltaTime)
{
    if (State == ECameraModeState::BlendingIn || State == ECameraModeState::BlendingOut)
    {
        BlendAlpha.Update(DeltaTime);
        BlendWeight = BlendAlpha.GetBlendedValue();
        if (BlendAlpha.IsComplete())
        {
            if (State == ECameraModeState::BlendingIn)
            {
                State = ECameraModeState::Active;
                // Set exactly, so that the component's blend takes its full-weight path.
                BlendWeight = 1.0f;
            }
            else
            {
                State = ECameraModeState::Popped;
                BlendWeight = 0.0f;
            }
        }
    }
    // Holds the weight between 0 and 1 whatever value the blend curve returns.
    BlendWeight = FMath::Clamp(BlendWeight, 0.0f, 1.0f);
}

void UOstraCameraMode::UpdateCameraMode(float DeltaTime, bool bFreeze, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode)
{
    UpdateBlending(DeltaTime);
    // A one-time skip makes the follow point snap to the target in this update, and the flag is
    // cleared at the end.
    UpdateLag(bEnableCameraHorizontalLag && !bSkipLagOnce, bEnableCameraVerticalLag && !bSkipLagOnce, DeltaTime);
    // A frozen mode that is not blending keeps its last view, though its blend state and lag still
    // advance.
    if (State == ECameraModeState::BlendingIn || State == ECameraModeState::BlendingOut || !bFreeze)
    {
        UpdateView(DeltaTime, PitchLimits, bIsTopMode);
    }
    bSkipLagOnce = false;
}

void UOstraCameraMode::UpdateLag(bool bHorizontal, bool bVertical, float DeltaTime)
{
    const AActor* Target = GetTargetActor();
    if (!Target)
    {
        return;
    }
    const USceneComponent* Root = Target->GetRootComponent();
    const FVector Up = Root ? Root->GetUpVector() : FVector::UpVector();
    const FVector Desired = GetTargetLocation(Target);
    // The location is split into a part along the up vector and the rest, so each can lag at its
    // own speed. With up on Z, (100, 50, 200) splits into (0, 0, 200) and (100, 50, 0).
    const FVector DesiredVertical = Up * Desired.Dot(Up);
    const FVector DesiredHorizontal = Desired - DesiredVertical;
    const UOstraCameraComponent* Component = GetCameraComponent();
    if (Component && Component->bSkipCameraLag)
    {
        LaggedTargetLocation = Desired;
        return;
    }
    const FVector PreviousVertical = Up * LaggedTargetLocation.Dot(Up);
    const FVector PreviousHorizontal = LaggedTargetLocation - PreviousVertical;
    const FVector Horizontal =
        bHorizontal ? Lag(PreviousHorizontal, DesiredHorizontal, CameraHorizontalLagSpeed, CameraHorizontalLagMaxDistance, DeltaTime) : DesiredHorizontal;
    const FVector Vertical = bVertical ? Lag(PreviousVertical, DesiredVertical, CameraVerticalLagSpeed, CameraVerticalLagMaxDistance, DeltaTime) : DesiredVertical;
    LaggedTargetLocation = Horizontal + Vertical;
}

FVector UOstraCameraMode::Lag(const FVector& From, const FVector& To, float Speed, float MaxDistance, float DeltaTime) const
{
    FVector Result;
    // Requiring a positive maximum step also guarantees that DeltaTime, the divisor below, is
    // above zero.
    if (bUseCameraLagSubstepping && DeltaTime > CameraLagMaxTimeStep && Speed > 0.0f && CameraLagMaxTimeStep > 0.0f)
    {
        Result = From;
        FVector Intermediate = From;
        // The target is treated as moving evenly over the frame and is chased in short steps,
        // which makes a long frame behave like several short ones. With 0.05 s and a maximum of
        // 0.02 s the steps are 0.02, 0.02 and 0.01.
        const FVector Step = (To - From) / double(DeltaTime);
        float Remaining = DeltaTime;
        // The small threshold ends the loop even if the float subtractions leave a tiny remainder.
        while (Remaining > 1e-4f)
        {
            const float SubStep = FMath::Min(CameraLagMaxTimeStep, Remaining);
            Intermediate += Step * double(SubStep);
            Result = OstraCameraMath::VInterpTo(Result, Intermediate, SubStep, Speed);
            Remaining -= SubStep;
        }
    }
    else
    {
        Result = OstraCameraMath::VInterpTo(From, To, DeltaTime, Speed);
    }
    // Caps how far the point may trail: 150 behind with a maximum of 100 is pulled up to 100
    // behind, in the same direction. A maximum of 0 turns the cap off.
    if (MaxDistance > 0.0f && FVector::DistSquared(Result, To) > double(MaxDistance) * MaxDistance)
    {
        Result = To + (Result - To).GetSafeNormal() * double(MaxDistance);
    }
    return Result;
}

void UOstraCameraMode::UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode)
{
    const FVector PivotLocation = GetPivotLocation(DeltaTime);
    FRotator PivotRotation = GetPivotRotation(DeltaTime);
    PivotRotation.Pitch = OstraCameraMath::ClampAngle(PivotRotation.Pitch, PitchLimits.Min, PitchLimits.Max);
    View.Location = PivotLocation;
    View.Rotation = PivotRotation;
    // The clamped rotation is also the control rotation, so the controller is brought back within
    // the pitch limits.
    View.ControlRotation = PivotRotation;
    View.FieldOfView = GetFieldOfView();
}

void UOstraCameraMode::ApplyPostProcess(FSceneView* SceneView) const
{
    const UOstraCameraComponent* Component = GetCameraComponent();
    // Both world hooks call this, and it acts for the AfterWorld order alone. A popped mode is
    // left out although its hooks may still be bound.
    if (SceneView && bApplyPostProcessing && PostProcessOrder == EPostProcessApplicationMode::AfterWorld && State != ECameraModeState::Popped &&
        !(Component && Component->bDisableModePostProcessing))
    {
        SceneView->OverridePostProcessSettings(PostProcessSettings, BlendWeight);
    }
}

void UOstraCameraMode::DrawDebug(FDisplayDebugManager& DebugDisplay) const
{
    DebugDisplay.DrawString(QS::Printf("    BW: %.2f - N: %s", BlendWeight, GetName().c_str()));
}
