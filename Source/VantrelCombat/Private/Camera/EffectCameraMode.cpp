/*
 * Runs a staged effect camera placed relative to the player or to the attack target taken at
 * activation. Each update refreshes the reference transform, lets the inherited mode build a view,
 * adds the current stage's offset and aims at that stage's look-at point. ElapsedTime selects the
 * stage, and the stage blends ease from one set of offsets to the next. Without a player combat
 * component the updates fall through to the inherited camera.
 */
#include "Camera/EffectCameraMode.h"
#include "CombatCameraMath.h"
#include "Components/CombatComponentBase.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UEffectCameraMode, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, bTakeRotationToAttackTarget);
    QS_PROPERTY(C, bFocusOnAttackTarget);
    QS_PROPERTY(C, bEnableCameraFollowDelay);
    QS_PROPERTY(C, FollowTargetSpeedMultiplier);
    QS_PROPERTY(C, bTakePlayerRotationOnlyAtStart);
    QS_PROPERTY(C, bTakeLocationFromAttackTarget);
    QS_PROPERTY(C, bOverrideControllerRotation);
    QS_PROPERTY(C, CameraLocationOffset);
    QS_PROPERTY(C, CameraLookAtFromPlayerPosition);
    QS_PROPERTY(C, bUseSecondStage);
    QS_PROPERTY(C, SecondStageDelay);
    QS_PROPERTY(C, CameraLocationOffsetSecondStage);
    QS_PROPERTY(C, CameraLookAtFromPlayerPositionSecondStage);
    QS_PROPERTY(C, bUseThirdStage);
    QS_PROPERTY(C, ThirdStageDelay);
    QS_PROPERTY(C, CameraLocationOffsetThirdStage);
    QS_PROPERTY(C, CameraLookAtFromPlayerPositionThirdStage);
    QS_PROPERTY(C, NearClipDistance);
})

using namespace CombatCameraMath;

void UEffectCameraMode::FaceAttackTarget(const FVector& PlayerLocation, const FVector& TargetLocation)
{
    const FVector Start = StartTransform.GetLocation();
    // If the frame sits on the target it faces the player; otherwise it faces the target.
    StartRotation = (bTakeLocationFromAttackTarget ? PlayerLocation - Start : TargetLocation - Start).Rotation();
    // Both copies must agree: the pivot reads StartRotation, while the stage offsets are turned by
    // StartTransform.
    StartTransform.SetRotation(StartRotation.Quaternion());
}

void UEffectCameraMode::OnActivation()
{
    ElapsedTime = 0.0f;
    PreviousLocation = FVector();
    if (bUseSecondStage)
    {
        SetUpBlend(SecondStageBlend, SecondStageBlendArgs, 0.0f, 1.0f);
    }
    if (bUseThirdStage)
    {
        SetUpBlend(ThirdStageBlend, ThirdStageBlendArgs, 0.0f, 1.0f);
    }
    const AActor* Player = GetTargetActor();
    if (const UPlayerCombatComponent* PlayerCombat = FindPlayerCombat(Player))
    {
        AttackTarget = PlayerCombat->GetLockTarget();
        const UCombatComponentBase* Target = AttackTarget.Get();
        // Remembered because the target may vanish later; UpdateView refreshes the rotation from
        // the inherited pivot when there was none at the start.
        bHadAttackTargetAtStart = Target != nullptr;
        const AActor* Source = bTakeLocationFromAttackTarget ? (Target ? Target->GetOwner() : nullptr) : Player;
        if (Source)
        {
            StartTransform = Source->GetActorTransform();
            if (!bOverrideControllerRotation && bTakeRotationToAttackTarget && Target)
            {
                FaceAttackTarget(Player->GetActorLocation(), Target->GetLockOnLocation());
            }
        }
    }
    // Zero marks the location as not captured yet.
    AttackTargetLocation = FVector();
    UOstraCameraModeTPP::OnActivation();
}

FRotator UEffectCameraMode::GetPivotRotation_Implementation(float DeltaTime)
{
    // Without a player combat component the mode is the plain third-person camera, turned by the player.
    if (!FindPlayerCombat(GetTargetActor()))
    {
        return UOstraCameraModeTPP::GetPivotRotation_Implementation(DeltaTime);
    }
    if (bOverrideControllerRotation)
    {
        // Handing back the present view rotation keeps the controller from turning the camera.
        return View.Rotation;
    }
    return bTakeRotationToAttackTarget ? StartRotation : UOstraCameraModeTPP::GetPivotRotation_Implementation(DeltaTime);
}

void UEffectCameraMode::UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode)
{
    const AActor* Player = GetTargetActor();
    if (!FindPlayerCombat(Player))
    {
        UOstraCameraModeTPP::UpdateView(DeltaTime, PitchLimits, bIsTopMode);
        return;
    }
    ElapsedTime += DeltaTime;
    const UCombatComponentBase* Target = AttackTarget.Get();
    // The lock-on point is captured once and then stays fixed, unlike the transform below, which
    // follows the target while it exists.
    if (Target && !IsSet(AttackTargetLocation))
    {
        AttackTargetLocation = Target->GetLockOnLocation();
    }
    if (const USceneComponent* TargetRoot = Target && Target->GetOwner() ? Target->GetOwner()->GetRootComponent() : nullptr)
    {
        AttackTargetTransform = TargetRoot->GetComponentTransform();
        bSawAttackTargetTransform = true;
    }

    // Until the target's transform is known the frame stays on the player, rather than on the world origin.
    const bool bFromTarget = bTakeLocationFromAttackTarget && bSawAttackTargetTransform;
    const FTransform PlayerTransform = Player->GetActorTransform();
    if (bTakePlayerRotationOnlyAtStart)
    {
        // The rotation keeps its activation value and only the location follows.
        StartTransform.SetLocation(bFromTarget ? AttackTargetTransform.GetLocation() : PlayerTransform.GetLocation());
    }
    else
    {
        StartTransform = bFromTarget ? AttackTargetTransform : PlayerTransform;
        if (!bHadAttackTargetAtStart)
        {
            StartRotation = UOstraCameraModeTPP::GetPivotRotation_Implementation(DeltaTime);
        }
        if (!bOverrideControllerRotation && bTakeRotationToAttackTarget && bSawAttackTargetTransform)
        {
            // Must come after StartTransform is replaced, since the facing is measured from its
            // location and written into it.
            FaceAttackTarget(PlayerTransform.GetLocation(), AttackTargetTransform.GetLocation());
        }
    }

    // Comes after the block above because the pivot override can return StartRotation.
    UOstraCameraModeTPP::UpdateView(DeltaTime, PitchLimits, bIsTopMode);

    StartLocation = StartTransform.GetLocation();
    const FVector Offsets[3] = {CameraLocationOffset, CameraLocationOffsetSecondStage, CameraLocationOffsetThirdStage};
    const FVector LookAts[3] = {CameraLookAtFromPlayerPosition, CameraLookAtFromPlayerPositionSecondStage, CameraLookAtFromPlayerPositionThirdStage};
    FVector StageLookAts[3];
    for (int32 Stage = 0; Stage < 3; ++Stage)
    {
        // Turns the offset into the reference frame without adding its location, which comes in
        // separately through the view location or the look-at base.
        StageOffsets[Stage] = StartTransform.TransformVector(Offsets[Stage]);
        StageLookAts[Stage] = StartTransform.TransformVector(LookAts[Stage]);
    }
    // The same stage choice places the camera and its look-at point.
    const auto Staged = [this](const FVector (&Points)[3]) {
        if (bUseThirdStage && ElapsedTime > ThirdStageDelay)
        {
            // The third stage blends from wherever the second got to. For points 0, 100 and 300
            // with the second blend at 1 and the third at 0.5, the result is 200.
            return FMath::Lerp(FMath::Lerp(Points[0], Points[1], double(SecondStageBlend.GetBlendedValue())), Points[2],
                               double(ThirdStageBlend.GetBlendedValue()));
        }
        if (bUseSecondStage && ElapsedTime > SecondStageDelay)
        {
            return FMath::Lerp(Points[0], Points[1], double(SecondStageBlend.GetBlendedValue()));
        }
        return Points[0];
    };
    // One blend advances per update, so the second stage freezes once the third begins.
    if (bUseThirdStage && ElapsedTime > ThirdStageDelay)
    {
        ThirdStageBlend.Update(DeltaTime);
    }
    else if (bUseSecondStage && ElapsedTime > SecondStageDelay)
    {
        SecondStageBlend.Update(DeltaTime);
    }
    View.Location += Staged(StageOffsets);
    if (IsSet(PreviousLocation) && bEnableCameraFollowDelay)
    {
        View.Location = Trail(PreviousLocation, View.Location, DeltaTime, FollowTargetSpeedMultiplier);
    }
    const FVector Base = bFocusOnAttackTarget && IsSet(AttackTargetLocation) ? AttackTargetLocation : StartLocation;
    LookAtPoint = Base + Staged(StageLookAts);
    // Measured after trailing, so the camera aims at the point from its actual location; roll is
    // dropped to keep the horizon level.
    const FRotator Look = (LookAtPoint - View.Location).Rotation();
    View.Rotation = FRotator(Look.Pitch, Look.Yaw, 0.0);
    // Stored before PreventPenetration, so nothing that call changes in the view enters the next
    // frame's trailing.
    PreviousLocation = View.Location;
    View.PerspectiveNearClipPlane = NearClipDistance;
    PreventPenetration(DeltaTime, false);
}
