/*
 * Two variations on the third-person camera. The first takes its pivot location and rotation from
 * a named socket or bone on the target character's mesh, and uses the inherited pivot whenever
 * that lookup fails. The second lets the inherited update run, then replaces its location and
 * rotations with a rigid offset from the target's root component.
 */
#include "Camera/BoneCameraMode.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBoneCameraMode, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, CameraBoneName); })
QS_IMPLEMENT_CLASS(UFocusAbilityCameraMode, "VantrelCombat")

bool UBoneCameraMode::GetBoneTransform(FTransform& OutTransform) const
{
    const auto* Character = Cast<ACharacter>(GetTargetActor());
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    // An unknown socket answers the mesh's own transform: it is a missing bone, like one at the origin.
    if (!Mesh || !Mesh->DoesSocketExist(CameraBoneName))
    {
        return false;
    }
    OutTransform = Mesh->GetSocketTransform(CameraBoneName);
    // OutTransform has been written even when this is false, so callers must go by the result.
    return !OutTransform.GetLocation().IsZero();
}

FRotator UBoneCameraMode::GetPivotRotation_Implementation(float DeltaTime)
{
    FTransform Bone;
    return GetBoneTransform(Bone) ? Bone.Rotator() : UOstraCameraMode::GetPivotRotation_Implementation(DeltaTime);
}

FVector UBoneCameraMode::GetPivotLocation_Implementation(float DeltaTime)
{
    FTransform Bone;
    return GetBoneTransform(Bone) ? Bone.GetLocation() : UOstraCameraModeTPP::GetPivotLocation_Implementation(DeltaTime);
}

void UFocusAbilityCameraMode::UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode)
{
    // Runs first because the lines below overwrite the view location and both rotations it leaves
    // behind.
    UOstraCameraModeTPP::UpdateView(DeltaTime, PitchLimits, bIsTopMode);
    const AActor* Target = GetTargetActor();
    const USceneComponent* Root = Target ? Target->GetRootComponent() : nullptr;
    const FRotator Facing = Root ? Root->GetComponentRotation() : FRotator();
    const FVector Location = Root ? Root->GetComponentLocation() : FVector();
    View.Rotation = Facing;
    View.ControlRotation = Facing;
    auto Found = CameraOffsets.find(CachedCameraType);
    // A camera type without its own entry uses the Default one; without that either, the fixed
    // offset below applies.
    if (Found == CameraOffsets.end())
    {
        Found = CameraOffsets.find(ECameraType::Default);
    }
    const FVector Forward = Facing.Vector();
    const FVector Right = Facing.RotateVector(FVector::RightVector());
    // X and Y follow the facing, pitch included, while the height is added along world Z.
    const FVector Offset = Found != CameraOffsets.end()
                               ? Forward * Found->second.TargetOffset.X + Right * Found->second.TargetOffset.Y + FVector(0, 0, Found->second.PivotZOffset)
                               : Forward * -150.0 + Right * 50.0 + FVector(0, 0, 28.0);
    View.Location = Location + Offset;
}
