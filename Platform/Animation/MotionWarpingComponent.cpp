/*
 * Bends a montage's root motion towards named targets. A notify's begin and end add and remove a
 * modifier on the owner's component, keyed by modifier and montage instance. In between,
 * ProcessRootMotion clips each tick to the modifier's window, looks the target up by name and adds
 * part of the remaining error to the motion. The error is measured anew from the owner's present
 * transform, so the call must come before this tick's motion is applied to the owner.
 */
#include "Animation/MotionWarpingComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/Curves.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FMotionWarpingTarget, "MotionWarping", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Location);
    QS_PROPERTY(S, Rotation);
})
QS_IMPLEMENT_CLASS(URootMotionModifier, "MotionWarping")
QS_IMPLEMENT_CLASS(URootMotionModifier_Warp, "MotionWarping", [](auto& C) {
    QS_PROPERTY(C, WarpTargetName);
    QS_PROPERTY(C, AddTranslationEasingCurve);
    QS_PROPERTY(C, bWarpTranslation);
    QS_PROPERTY(C, bIgnoreZAxis);
    QS_PROPERTY(C, bWarpRotation);
    QS_PROPERTY(C, RotationType);
    QS_PROPERTY(C, WarpRotationTimeMultiplier);
})
QS_IMPLEMENT_CLASS(UMotionWarpingComponent, "MotionWarping")
QS_IMPLEMENT_CLASS(UAnimNotifyState_MotionWarping, "MotionWarping", [](auto& C) { QS_PROPERTY(C, RootMotionModifier); })

float URootMotionModifier_Warp::Ease(float Alpha) const
{
    // The curve's value is not limited here; ProcessRootMotion clamps the share it derives from
    // it. Custom without a curve falls through to the built-in easing.
    if (AddTranslationEasingFunc == EAlphaBlendOption::Custom && AddTranslationEasingCurve)
    {
        return AddTranslationEasingCurve->GetFloatValue(Alpha);
    }
    return FAlphaBlend::AlphaToBlendOption(Alpha, AddTranslationEasingFunc);
}

void UMotionWarpingComponent::AddOrUpdateWarpTargetFromTransform(FName WarpTargetName, const FTransform& TargetTransform)
{
    AddOrUpdateWarpTargetFromLocationAndRotation(WarpTargetName, TargetTransform.GetLocation(), TargetTransform.Rotator());
}

void UMotionWarpingComponent::AddOrUpdateWarpTargetFromLocation(FName WarpTargetName, const FVector& TargetLocation)
{
    // Stores a default rotation, which also replaces one set earlier under this name. A Default
    // rotation warp would turn to that value, while Facing reads only the location.
    AddOrUpdateWarpTargetFromLocationAndRotation(WarpTargetName, TargetLocation, FRotator());
}

void UMotionWarpingComponent::AddOrUpdateWarpTargetFromLocationAndRotation(FName WarpTargetName, const FVector& TargetLocation, const FRotator& TargetRotation)
{
    if (WarpTargetName.IsNone())
    {
        return;
    }
    // Updating in place keeps names unique, which lets lookups stop at the first match.
    for (FMotionWarpingTarget& Target : WarpTargets)
    {
        if (Target.Name == WarpTargetName)
        {
            Target.Location = TargetLocation;
            Target.Rotation = TargetRotation;
            return;
        }
    }
    WarpTargets.push_back(FMotionWarpingTarget{WarpTargetName, TargetLocation, TargetRotation});
}

int32 UMotionWarpingComponent::RemoveWarpTarget(FName WarpTargetName)
{
    return int32(std::erase_if(WarpTargets, [WarpTargetName](const FMotionWarpingTarget& T) { return T.Name == WarpTargetName; }));
}

const FMotionWarpingTarget* UMotionWarpingComponent::FindWarpTarget(FName WarpTargetName) const
{
    const auto It = std::find_if(WarpTargets.begin(), WarpTargets.end(), [WarpTargetName](const FMotionWarpingTarget& T) { return T.Name == WarpTargetName; });
    // Points into WarpTargets, so adding or removing a target can invalidate it; use it at once
    // and do not store it.
    return It != WarpTargets.end() ? &*It : nullptr;
}

void UMotionWarpingComponent::AddModifier(URootMotionModifier* Modifier, int32 MontageInstanceID, float StartTime, float EndTime)
{
    if (!Modifier)
    {
        return;
    }
    // Duplicates are not merged: adding the same pair twice takes two removals. The entry and the
    // flag are set before the delegate runs, so a handler already sees the modifier as active.
    Modifiers.push_back(FActiveModifier{Modifier, MontageInstanceID, StartTime, EndTime});
    bWarpingActive = true;
    Modifier->OnActivateDelegate.ExecuteIfBound(this, Modifier);
}

bool UMotionWarpingComponent::RemoveModifier(URootMotionModifier* Modifier, int32 MontageInstanceID)
{
    const auto It = std::find_if(Modifiers.begin(), Modifiers.end(), [&](const FActiveModifier& A) {
        // The modifier object is shared between montage instances, so the instance ID is needed
        // too; otherwise the end of one instance could remove the window of another.
        return A.Modifier == Modifier && A.MontageInstanceID == MontageInstanceID;
    });
    if (It == Modifiers.end())
    {
        return false;
    }
    // Erased before the delegate runs, so a handler sees the list and bWarpingActive without this
    // entry.
    Modifiers.erase(It);
    bWarpingActive = !Modifiers.empty();
    Modifier->OnDeactivateDelegate.ExecuteIfBound(this, Modifier);
    return true;
}

std::vector<URootMotionModifier*> UMotionWarpingComponent::GetModifiers() const
{
    std::vector<URootMotionModifier*> Out;
    for (const FActiveModifier& Active : Modifiers)
    {
        Out.push_back(Active.Modifier);
    }
    return Out;
}

FTransform UMotionWarpingComponent::ProcessRootMotion(const USkeletalMeshComponent& Mesh, const FAnimMontageInstance& Instance, float PreviousPosition,
                                                      const FTransform& WorldRootMotion, float)
{
    const AActor* Owner = GetOwner();
    const UAnimMontage* Montage = Instance.GetMontage();
    if (!Owner || !Montage)
    {
        return WorldRootMotion;
    }
    FTransform Result = WorldRootMotion;
    const float Position = Instance.GetPosition();
    // Walks a copy, so a change to Modifiers during the loop cannot invalidate the iteration.
    for (const FActiveModifier& Active : std::vector<FActiveModifier>(Modifiers))
    {
        const auto* Warp = Cast<URootMotionModifier_Warp>(Active.Modifier);
        // Clips the tick to the window: for a window of 1.0 to 2.0, a tick from 0.9 to 1.1 counts
        // only 1.0 to 1.1. A tick outside the window, a paused one or one played backwards leaves
        // To no greater than From and is skipped below.
        const float From = FMath::Max(PreviousPosition, Active.StartTime);
        const float To = FMath::Min(Position, Active.EndTime);
        const float Window = Active.EndTime - Active.StartTime;
        if (!Warp || Active.MontageInstanceID != Instance.GetInstanceID() || !(To > From) || !(Window > 0.0f))
        {
            continue;
        }
        const FMotionWarpingTarget* Target = FindWarpTarget(Warp->WarpTargetName);
        if (!Target)
        {
            continue;
        }
        // The share of what is left to correct that this tick makes: eased over the window's elapsed fraction.
        const float EaseFrom = Warp->Ease((From - Active.StartTime) / Window);
        const float EaseTo = Warp->Ease((To - Active.StartTime) / Window);
        // Dividing by what is still uncorrected makes the shares add up to the whole. With linear
        // easing and four equal ticks they are 1/4, 1/3, 1/2 and 1, so the last tick closes the
        // gap. Once the easing has reached 1 the divisor would be zero, and the full share is
        // used.
        const float Share = EaseFrom < 1.0f ? FMath::Clamp((EaseTo - EaseFrom) / (1.0f - EaseFrom), 0.0f, 1.0f) : 1.0f;
        if (Warp->bWarpTranslation)
        {
            // What the montage itself would still move the owner by to the window's end, in world space, at the
            // owner's translation scale (the mesh scales the motion before it comes here).
            const ACharacter* Character = Cast<ACharacter>(Owner);
            const double Scale = double(Instance.GetWeight()) * (Character ? double(Character->GetAnimRootMotionTranslationScale()) : 1.0);
            const FVector Remaining = Mesh.GetComponentQuat().RotateVector(
                Montage->ExtractRootMotionFromTrackRange(From, Active.EndTime).Translation * Mesh.GetComponentScale() * Scale);
            // Only the gap the montage will not cover itself is corrected: with the target 300
            // ahead and 200 of motion left, the correction is 100, and a share of 0.25 adds 25
            // this tick.
            FVector Correction = Target->Location - Owner->GetActorLocation() - Remaining;
            if (Warp->bIgnoreZAxis)
            {
                // The montage's own vertical motion stays untouched.
                Correction.Z = 0.0;
            }
            // Translations of several modifiers add up, each measured from the same owner
            // location, as the owner does not move within this loop.
            Result.Translation += Correction * double(Share);
        }
        if (Warp->bWarpRotation)
        {
            const FQuat Current = Owner->GetActorQuat();
            FQuat Desired = Target->Rotation.Quaternion();
            if (Warp->RotationType == EMotionWarpRotationType::Facing)
            {
                FVector Facing = Target->Location - Owner->GetActorLocation();
                Facing.Z = 0.0;
                // Yaw only: a target straight along +Y gives 90 degrees. With the target directly
                // above or below there is no direction to face, so the current rotation is kept.
                Desired = Facing.IsNearlyZero() ? Current : FRotator(0.0, FMath::RadiansToDegrees(std::atan2(Facing.Y, Facing.X)), 0.0).Quaternion();
            }
            const float Multiplier = Warp->WarpRotationTimeMultiplier > 0.0f ? Warp->WarpRotationTimeMultiplier : 1.0f;
            const float RotationShare = FMath::Clamp(Share * Multiplier, 0.0f, 1.0f);
            // The product is the world-space turn from the current to the desired rotation, and
            // the slerp from identity takes a part of it: 90 degrees at a share of 0.5 gives 45.
            // It is assigned, so it takes the place of the montage's own rotation for this tick.
            Result.Rotation = FQuat::Slerp(FQuat(), (Desired * Current.Inverse()).GetNormalized(), RotationShare);
        }
    }
    return Result;
}

void UAnimNotifyState_MotionWarping::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float, const FAnimNotifyEventReference& EventReference)
{
    AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    UMotionWarpingComponent* Warping = Owner ? Owner->FindComponentByClass<UMotionWarpingComponent>() : nullptr;
    if (!Warping || !RootMotionModifier || !EventReference.Event)
    {
        return;
    }
    // The trigger times become the window that ProcessRootMotion compares with the instance's
    // position, and the instance ID ties the window to this one playback.
    Warping->AddModifier(RootMotionModifier, EventReference.MontageInstanceID, EventReference.Event->GetTriggerTime(), EventReference.Event->GetEndTriggerTime());
}

void UAnimNotifyState_MotionWarping::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference& EventReference)
{
    AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    if (UMotionWarpingComponent* Warping = Owner ? Owner->FindComponentByClass<UMotionWarpingComponent>() : nullptr)
    {
        // Must pass the same pair as NotifyBegin. When begin added nothing, for instance for a
        // null modifier, no entry matches and the call does nothing.
        Warping->RemoveModifier(RootMotionModifier, EventReference.MontageInstanceID);
    }
}
