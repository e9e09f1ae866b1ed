/*
 * Derives a horse's animation speed and the bend of its spine from its movement component.
 * Initialisation turns the named spine bones into a chain with lengths, and each update takes a
 * movement snapshot, measures the speed from the change in position, and lays the chain along the
 * turning circle. The resulting yaws are eased over time, and GetSpineBoneYaw reads the eased
 * values.
 */
#include "OstraHorseAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraHorseMovement.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UOstraHorseAnimInstance, "OstraHorse", [](auto& C) {
    QS_PROPERTY(C, SpineBoneNames);
    QS_PROPERTY(C, SpeedMappingCurve);
    QS_PROPERTY(C, bUseSpeedMappingCurve);
    QS_PROPERTY(C, SpineRotationInterpolator);
})

float UOstraHorseAnimInstance::GetSpineBoneYaw(int32 SpineBoneIndex) const
{
    // An index outside the chain gives 0, as does every index when the chain could not be built.
    return SpineBoneIndex >= 0 && SpineBoneIndex < int32(SpineChain.size()) ? SpineChain[size_t(SpineBoneIndex)].CurrentYaw : 0.0f;
}

void UOstraHorseAnimInstance::NativeInitializeAnimation()
{
    UAnimInstance::NativeInitializeAnimation();
    SpineChain.clear();
    const USkeletalMeshComponent* Mesh = GetOwningComponent();
    const USkeleton* Skeleton = Mesh ? Mesh->GetSkeleton() : nullptr;
    if (Skeleton)
    {
        const std::vector<FTransform> RefPose = Skeleton->GetRefComponentSpaceTransforms();
        for (size_t Index = 0; Index < SpineBoneNames.size(); ++Index)
        {
            const int32 Bone = Skeleton->GetBoneIndex(SpineBoneNames[Index]);
            // A missing bone or a break in the chain leaves no chain at all.
            if (Bone == INDEX_NONE || (Index > 0 && Skeleton->GetParentIndex(Bone) != SpineChain.back().BoneIndex))
            {
                SpineChain.clear();
                break;
            }
            if (Index > 0)
            {
                // A bone's length is the distance to its child, so it is filled in when the child
                // is reached. The last bone keeps a length of 0.
                SpineChain.back().Length = float(Skeleton->Bones[size_t(Bone)].RefTransform.GetLocation().Size());
            }
            else
            {
                SpineRootBoneLocationAS = Mesh->GetBoneLocation(SpineBoneNames[Index], ERelativeTransformSpace::RTS_Actor);
            }
            SpineChain.push_back({Bone, 0.0f, 0.0f, 0.0f});
        }
    }
    if (const APawn* Pawn = TryGetPawnOwner())
    {
        if (const auto* Movement = Pawn->FindComponentByClass<UOstraHorseMovement>(); Movement && Movement->UpdatedComponent)
        {
            // Seeds the position that the first update measures from; otherwise its speed would
            // include the distance from the default transform.
            PreviousTransform = Movement->UpdatedComponent->GetComponentTransform();
        }
    }
}

void UOstraHorseAnimInstance::NativeThreadSafeUpdateAnimation(float DeltaSeconds)
{
    UAnimInstance::NativeThreadSafeUpdateAnimation(DeltaSeconds);
    const APawn* Pawn = TryGetPawnOwner();
    const auto* Movement = Pawn ? Pawn->FindComponentByClass<UOstraHorseMovement>() : nullptr;
    if (!Movement)
    {
        return;
    }
    const FOstraHorseMovementSnapshot Snapshot = Movement->GetAnimationSnapshot();
    CurrentTransform = Snapshot.Transform;
    SnapshotSpeed = Snapshot.Speed;
    SnapshotAngularSpeed = Snapshot.AngularSpeed;
    SnapshotTurnRadius = Snapshot.TurnRadius;

    // A frame without time keeps the speed it had.
    if (DeltaSeconds > 0.0f)
    {
        // Only horizontal travel counts: 10 units in 0.02 s give 500, whatever the change in
        // height.
        CurrentSpeed = float(FVector::Dist2D(PreviousTransform.GetLocation(), CurrentTransform.GetLocation()) / DeltaSeconds);
        if (bUseSpeedMappingCurve)
        {
            CurrentSpeed = SpeedMappingCurve.GetRichCurveConst()->Eval(CurrentSpeed);
        }
        bIsMoving = std::abs(CurrentSpeed) > 0.01f;
    }
    PreviousTransform = CurrentTransform;

    const float Radius = SnapshotTurnRadius;
    const FVector Root = CurrentTransform.TransformPosition(SpineRootBoneLocationAS);
    // The turning centre lies on the actor's Y axis, on the positive side for a positive radius.
    const FVector Centre = CurrentTransform.TransformPosition(FVector(0.0, Radius, 0.0));
    const double Dist = FVector::Dist2D(Root, Centre);
    // On a centre at the spine root no chord has an angle: the spine stays straight.
    if (std::abs(Radius) > 1e-4f && !SpineChain.empty() && Dist > 1e-4)
    {
        double Accumulated = 0.0;
        for (size_t Index = 0; Index + 1 < SpineChain.size(); ++Index)
        {
            // Each bone is a chord of the circle through the spine root, and a chord of length L
            // spans 2 * asin(L / (2 * Dist)). With a Dist of 100 and two bones of 100, each spans
            // 60 degrees: the first is turned by half of that, 30, the second by 60 + 30 = 90. The
            // clamp keeps asin defined for a bone longer than the diameter.
            double Angle = FMath::RadiansToDegrees(2.0 * std::asin(FMath::Clamp(SpineChain[Index].Length / (2.0 * Dist), -1.0, 1.0)));
            if (Radius < 0.0f)
            {
                Angle = -Angle;
            }
            SpineChain[Index].TargetYaw = float(Accumulated + Angle * 0.5);
            Accumulated += Angle;
        }
        // The last bone has no chord of its own and takes the whole angle, 120 in that example.
        SpineChain.back().TargetYaw = float(Accumulated);
    }
    else
    {
        for (FSpineBone& Bone : SpineChain)
        {
            Bone.TargetYaw = 0.0f;
        }
    }
    for (FSpineBone& Bone : SpineChain)
    {
        // Runs for straight targets too, so the spine eases back to 0 when a turn ends instead of
        // snapping.
        Bone.CurrentYaw = float(FMath::FInterpTo(Bone.CurrentYaw, Bone.TargetYaw, DeltaSeconds, SpineRotationInterpolator));
    }
}
