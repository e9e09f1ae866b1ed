/*
 * Shifts a spine chain along gravity so the body fits the ground below it, and moves a reference
 * bone to match. Updates only add up time and watch for gaps. Evaluation reads the pose, sweeps a
 * sphere under the linked feet, or under the spine when there are none, turns the hits into one
 * signed offset and outputs up to two bones. The foot states must be sized before the bone indices
 * are resolved, and those indices must be valid before evaluation. The smoothed offset is kept
 * between evaluations, so a reset eases in from zero again.
 */
#include "Animation/OstraAnimNode_SpineIK.h"
#include "Animation/AnimInstance.h"
#include "Animation/OstraAnimNodeMath.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The limit applies to the squared length, so a vector shorter than 1e-4 gives FVector() instead
// of a division by almost zero.
FVector SafeNormal(const FVector& V) { return V.SizeSquared() < 1e-8 ? FVector() : V / V.Size(); }

// A world point in component space: unrotated, then divided per axis by the scale (0 on a vanishing axis).
FVector ToComponentSpace(const FTransform& Component, const FVector& World)
{
    const FVector Local = Component.GetRotation().UnrotateVector(World - Component.GetTranslation());
    const FVector& Scale = Component.GetScale3D();
    const auto Divide = [](double Value, double By) { return std::abs(By) <= 1e-8 ? 0.0 : Value / By; };
    return FVector(Divide(Local.X, Scale.X), Divide(Local.Y, Scale.Y), Divide(Local.Z, Scale.Z));
}

// Works on its own copy of the transform and keeps its rotation and scale, unlike
// RotationAndTranslation, which sets the scale to 1.
FTransform WithTranslation(FTransform Transform, const FVector& Translation)
{
    Transform.SetTranslation(Translation);
    return Transform;
}

FTransform RotationAndTranslation(const FQuat& Rotation, const FVector& Translation)
{
    return FTransform(OstraAnimNodeMath::Normalized(Rotation), Translation, FVector(1.0, 1.0, 1.0));
}
} // namespace

// The reset sizes FootStates to the linked feet, so this has to run before
// InitializeBoneReferences, whose foot loop stops at the shorter of the two lists.
void FOstraAnimNode_SpineIK::Initialize_AnyThread(const UAnimInstance* InAnimInstance)
{
    FAnimNode_SkeletalControlBase::Initialize_AnyThread(InAnimInstance);
    ResetSpineIK();
}

void FOstraAnimNode_SpineIK::ResetSpineIK()
{
    // Holds off the gap check in UpdateInternal until an evaluation has run and cleared the flag.
    bJustReset = true;
    GroundOffset = 0.0f;
    FootStates.assign(LinkedFeet.size(), FSpineIKFootState());
    for (size_t Slot = 0; Slot < FootStates.size(); ++Slot)
    {
        FootStates[Slot].FootSlot = int32(Slot);
    }
}

void FOstraAnimNode_SpineIK::UpdateInternal(float DeltaTime)
{
    // The node's own count stands in for the instance's when it runs on its own.
    const int32 InstanceCount = AnimInstance ? AnimInstance->GetUpdateCounter() : UpdateCounter;
    // The count may stay the same or rise by one between two updates of a running node. If the
    // last count was 10, then 11 carries on, while 13 shows that updates were missed, and an
    // offset from that older ground would be a wrong starting point for the smoothing.
    if (!bJustReset && SyncedUpdateCount != INDEX_NONE && SyncedUpdateCount != InstanceCount && SyncedUpdateCount != InstanceCount - 1)
    {
        ResetSpineIK();
    }
    SyncedUpdateCount = InstanceCount;
    // Several updates may pass before an evaluation. Their time is summed here so the smoothing
    // covers the whole span, and the evaluation sets it back to 0.
    AccumulatedDeltaTime += DeltaTime;
}

void FOstraAnimNode_SpineIK::InitializeBoneReferences(const FBoneContainer& RequiredBones)
{
    SpineRefBone.Initialize(RequiredBones);
    SpineFKBone.Initialize(RequiredBones);
    SpineRefIndex = SpineRefBone.CompactIndex;
    SpineFKIndex = SpineFKBone.CompactIndex;
    SpineStartIndex = INDEX_NONE;
    // A pivot derived for an earlier set of bones would name another bone in this one: derive it again.
    PivotIndex = INDEX_NONE;
    if (!PivotBone.BoneName.IsNone())
    {
        PivotBone.Initialize(RequiredBones);
        PivotIndex = PivotBone.CompactIndex;
    }
    // Climbs from the FK bone towards the root at index 0 to find the pivot and the chain bone
    // just below it. In a chain 0-1-2-3-4 with the FK bone at 4 and no pivot named, the climb ends
    // at 1, giving pivot 1 and start 2. With 2 named as pivot it ends there, and the start is 3.
    if (SpineFKIndex != INDEX_NONE)
    {
        int32 Bone = RequiredBones.GetParentCompactIndex(SpineFKIndex);
        int32 Visited = SpineFKIndex;
        // Directly under the root there is no chain to turn, so one bone serves as pivot and
        // start. The evaluation recognises this case by PivotIndex == SpineFKIndex and shifts the
        // bone instead of rotating it.
        if (Bone == 0)
        {
            PivotIndex = SpineStartIndex = SpineFKIndex;
        }
        while (Bone != INDEX_NONE && Bone != 0)
        {
            if (Bone == PivotIndex)
            {
                SpineStartIndex = Visited;
                break;
            }
            // This is the last bone before the root. Getting here means no named pivot was met on
            // the way up, so this bone becomes the pivot, even in place of a named one that lies
            // off the chain.
            if (RequiredBones.GetParentCompactIndex(Bone) == 0)
            {
                PivotIndex = Bone;
                SpineStartIndex = Visited;
                break;
            }
            Visited = Bone;
            Bone = RequiredBones.GetParentCompactIndex(Bone);
        }
    }
    for (size_t Index = 0; Index < FootStates.size() && Index < LinkedFeet.size(); ++Index)
    {
        LinkedFeet[Index].FootRefBone.Initialize(RequiredBones);
        LinkedFeet[Index].FootBone.Initialize(RequiredBones);
        FootStates[Index].FootRefIndex = LinkedFeet[Index].FootRefBone.CompactIndex;
        FootStates[Index].FootIndex = LinkedFeet[Index].FootBone.CompactIndex;
    }
}

bool FOstraAnimNode_SpineIK::IsValidToEvaluate(const USkeleton*, const FBoneContainer&)
{
    const bool bSpine = PivotIndex != INDEX_NONE && SpineStartIndex != INDEX_NONE && SpineFKIndex != INDEX_NONE && SpineRefIndex != INDEX_NONE;
    // all_of is true for an empty list, so a node without linked feet needs just its four spine
    // indices.
    return bSpine && std::all_of(FootStates.begin(), FootStates.end(),
                                 [](const FSpineIKFootState& Foot) { return Foot.FootRefIndex != INDEX_NONE && Foot.FootIndex != INDEX_NONE; });
}

// Chooses one offset for the feet. With none below zero it takes the smallest, so 2 and 5 give 2.
// With all below zero it takes the one nearest zero, so -9 and -4 give -4. With mixed signs the
// negative one wins, so -4 and 3 give -4.
float FOstraAnimNode_SpineIK::CombineFootOffsets(const std::vector<float>& Offsets)
{
    if (Offsets.empty())
    {
        return 0.0f;
    }
    const auto [Min, Max] = std::minmax_element(Offsets.begin(), Offsets.end());
    if (*Min >= 0.0f)
    {
        return *Min;
    }
    return *Min * *Max > 0.0f ? *Max : *Min;
}

float FOstraAnimNode_SpineIK::InterpolateOffset(float Current, float Target, float DeltaTime, float Speed)
{
    const float Step = Target - Current;
    // A speed of zero or less turns smoothing off, and a step under 1e-4 lands on the target so
    // the value does not creep towards it forever.
    if (Speed <= 0.0f || Step * Step < 1e-8f)
    {
        return Target;
    }
    // Clamping the fraction to 1 stops a long frame from overshooting. From 0 to 10 with a delta
    // of 0.1 and a speed of 5 the result is 5; with a delta of 1 it is 10.
    return Current + Step * std::clamp(DeltaTime * Speed, 0.0f, 1.0f);
}

FSpineIKEvaluationContext FOstraAnimNode_SpineIK::MakeContext() const
{
    FSpineIKEvaluationContext Context;
    // Without an owning component the context keeps its default world, owner and transform.
    // SweepGround tests the world before it traces.
    if (const USkeletalMeshComponent* Mesh = AnimInstance ? AnimInstance->GetOwningComponent() : nullptr)
    {
        Context.ComponentTransform = Mesh->GetComponentTransform();
        Context.Owner = Mesh->GetOwner();
        Context.World = Mesh->GetWorld();
    }
    Context.Gravity = SafeNormal(Context.ComponentTransform.GetRotation().RotateVector(GravityDirection));
    return Context;
}

bool FOstraAnimNode_SpineIK::SweepGround(const FSpineIKEvaluationContext& Context, const FVector& Point, FHitResult& OutHit) const
{
    if (!Context.World || !IsValid(Context.World))
    {
        return false;
    }
    const bool bComplex = !TraceSettings.bDisableComplexTrace;
    ECollisionChannel Channel = ECollisionChannel::ECC_Visibility;
    // A trace type that maps to no collision channel counts as a miss, so the callers use their
    // no-ground result.
    if (!UCollisionProfile::Get()->ConvertToCollisionChannel(bComplex ? TraceSettings.ComplexTraceChannel : TraceSettings.SimpleTraceChannel, Channel))
    {
        return false;
    }
    const FCollisionQueryParams Params(NAME_None, bComplex, Context.Owner);
    // Both offsets are measured along gravity from the point, so a negative StartOffset begins the
    // sweep above it.
    const FVector Start = Point + Context.Gravity * double(TraceSettings.StartOffset);
    const FVector End = Point + Context.Gravity * double(TraceSettings.EndOffset);
    return Context.World->SweepSingleByChannel(OutHit, Start, End, FQuat::Identity(), Channel, FCollisionShape::MakeSphere(TraceSettings.SweepRadius),
                                               Params) &&
           OutHit.IsValidBlockingHit();
}

double FOstraAnimNode_SpineIK::HeightAboveOrigin(const FSpineIKEvaluationContext& Context, const FVector& ComponentPoint)
{
    const FTransform& Component = Context.ComponentTransform;
    // Scale and rotation are applied but the translation is left out, so the result is a height
    // over the component's origin, measured against gravity in world units.
    return Component.GetRotation().RotateVector(ComponentPoint * Component.GetScale3D()).Dot(Context.Gravity * -1.0);
}

// Compares how high the reference foot stands over the origin with how far the ground lies below
// the actual foot. A negative result means the ground is lower than the pose expects, and a
// positive one means it is higher.
float FOstraAnimNode_SpineIK::GetFootGroundOffset(const FSpineIKEvaluationContext& Context, const FSpineIKFootState& Foot) const
{
    FVector RefPoint = Foot.FootRefTransform.GetTranslation();
    RefPoint.Z -= GroundDistanceSettings.FootHeight;
    const double Height = HeightAboveOrigin(Context, RefPoint);
    FHitResult Hit;
    const FVector FootWorld = Context.ComponentTransform.TransformPosition(Foot.FootTransform.GetTranslation());
    // StartOffset plus the distance travelled gives the sphere's centre relative to the foot, and
    // the radius reaches on to the surface. With -50, 60 and 5 the ground is 15 down, and a Height
    // of 10 then gives -5. On a miss Down equals Height, so the offset is 0.
    const double Down = SweepGround(Context, FootWorld, Hit) ? Hit.Distance + TraceSettings.StartOffset + TraceSettings.SweepRadius : Height;
    return float(Height - Down);
}

// Does for the spine what GetFootGroundOffset does for a foot, and also records the hit point and
// normal that the evaluation uses to place and tilt the reference bone.
float FOstraAnimNode_SpineIK::GetSpineGroundOffset(const FSpineIKEvaluationContext& Context, const FVector& SpineWorld)
{
    const double Height = HeightAboveOrigin(Context, SpineRefTransform.GetTranslation());
    FHitResult Hit;
    if (!SweepGround(Context, SpineWorld, Hit))
    {
        return 0.0f;
    }
    SpineGroundHit = Hit.Location;
    AlignmentNormal = Hit.Normal;
    return float(Height - (Hit.Distance + TraceSettings.StartOffset + TraceSettings.SweepRadius));
}

void FOstraAnimNode_SpineIK::EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, std::vector<FBoneTransform>& OutBoneTransforms)
{
    const FSpineIKEvaluationContext Context = MakeContext();
    const FVector& G = Context.Gravity;
    PivotTransform = Output.GetComponentSpaceTransform(PivotIndex);
    SpineRefTransform = Output.GetComponentSpaceTransform(SpineRefIndex);
    SpineFKTransform = Output.GetComponentSpaceTransform(SpineFKIndex);
    SpineStartTransform = Output.GetComponentSpaceTransform(SpineStartIndex);
    for (FSpineIKFootState& Foot : FootStates)
    {
        Foot.FootRefTransform = Output.GetComponentSpaceTransform(Foot.FootRefIndex);
        Foot.FootTransform = Output.GetComponentSpaceTransform(Foot.FootIndex);
    }

    const FVector SpineWorld = Context.ComponentTransform.TransformPosition(SpineFKTransform.GetTranslation());
    // Straight up against gravity is the normal unless the spine sweep replaces it with the
    // ground's. The foot sweeps leave it alone, so linked feet do not tilt the reference bone to
    // the slope.
    AlignmentNormal = G * -1.0;
    float RawOffset = 0.0f;
    if (!FootStates.empty())
    {
        std::vector<float> Offsets;
        for (const FSpineIKFootState& Foot : FootStates)
        {
            Offsets.push_back(GetFootGroundOffset(Context, Foot));
        }
        RawOffset = CombineFootOffsets(Offsets);
    }
    else
    {
        RawOffset = GetSpineGroundOffset(Context, SpineWorld);
    }

    if (bFixedGroundDistance && FootStates.empty())
    {
        // The hit location is the sphere's centre, already one radius off the ground. For a
        // distance of 90 and a radius of 10 it moves up 80 more.
        const FVector Target = SpineGroundHit - G * double(FixedGroundDistance - TraceSettings.SweepRadius);
        SpineRefOutput = RotationAndTranslation(SpineRefTransform.GetRotation(), ToComponentSpace(Context.ComponentTransform, Target));
    }
    else
    {
        GroundOffset = InterpolateOffset(GroundOffset, RawOffset, AccumulatedDeltaTime, InterpolationSettings.InterpolationSpeed);
        // Subtracting along gravity makes a negative offset lower the spine. The spine follows the
        // smoothed offset, while the reference target below uses the raw one and so reaches the
        // ground at once.
        const FVector NewSpine = ToComponentSpace(Context.ComponentTransform, SpineWorld - G * double(GroundOffset));
        const FVector RefTarget = ToComponentSpace(Context.ComponentTransform, SpineWorld - G * double(RawOffset));
        if (PivotIndex == SpineFKIndex)
        {
            SpineStartOutput = WithTranslation(SpineStartTransform, NewSpine);
            SpineRefOutput = RotationAndTranslation(SpineRefTransform.GetRotation(), RefTarget);
        }
        else
        {
            const FVector Pivot = PivotTransform.GetTranslation();
            const FVector A = SafeNormal(SpineFKTransform.GetTranslation() - Pivot);
            const FVector B = SafeNormal(NewSpine - Pivot);
            const FVector C = A.Cross(B);
            const double Sine = C.Size();
            // Both directions have unit length, so the cross product's length is the sine of the
            // angle between them. Its direction is the turn axis, and a zero length leaves no axis
            // to divide by, hence the identity.
            const FQuat Turn = Sine > 0.0 ? FQuat::FromAxisAngle(C / Sine, std::asin(std::clamp(Sine, -1.0, 1.0))) : FQuat::Identity();
            SpineStartOutput = SpineStartTransform;
            // Turning the start bone about the pivot swings the bones above it as one piece, which
            // keeps their lengths. Its position and its rotation both need the same turn.
            SpineStartOutput.SetTranslation(Pivot + Turn.RotateVector(SpineStartTransform.GetTranslation() - Pivot));
            SpineStartOutput.SetRotation(OstraAnimNodeMath::Normalized(Turn * SpineStartTransform.GetRotation()));

            const FQuat ComponentRotation = Context.ComponentTransform.GetRotation();
            const FQuat Tilt = AlignmentNormal.SizeSquared() < 1e-8 ? FQuat::Identity() : FQuat::FindBetweenNormals(FVector(0.0, 0.0, 1.0), SafeNormal(AlignmentNormal));
            // The tilt is built from world up, so it is applied to the bone's world rotation, and
            // the inverse component rotation then brings the result back to component space.
            const FQuat World = Tilt * (ComponentRotation * SpineRefTransform.GetRotation());
            SpineRefOutput = RotationAndTranslation(ComponentRotation.Inverse() * World, RefTarget);
        }
    }

    if (bUpdateSpineStartBone)
    {
        OutBoneTransforms.push_back({SpineStartIndex, SpineStartOutput});
    }
    if (bUpdateSpineRefBone)
    {
        OutBoneTransforms.push_back({SpineRefIndex, SpineRefOutput});
    }
    // The start and reference bones can have their indices in either order, so the output is put
    // into ascending bone order here.
    std::sort(OutBoneTransforms.begin(), OutBoneTransforms.end(), [](const FBoneTransform& A, const FBoneTransform& B) { return A.BoneIndex < B.BoneIndex; });
    AccumulatedDeltaTime = 0.0f;
    bJustReset = false;
}
