/*
 * Drives where a cinematic character's head, eyes, neck and upper body look while look-at sections
 * play. For each frame a template samples the section's curves into a token; the token picks the
 * parameters, phase and targets for each bound character and passes them to ApplyLookAtSection.
 * That function finds the target points, steadies them and writes the result to the anim instance.
 * The first section to write in a frame replaces the stored data and later ones blend into it, so
 * the outcome depends on the memory kept on the instance and on the frame counter.
 */
#include "MovieScene/MovieSceneLookAtTrack.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/CinematicBindingSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicLookAtActor.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieScene.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuestComponent.h"

#include <algorithm>
#include <cmath>
#include <optional>

QS_IMPLEMENT_STRUCT(FLookAtSpaces, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, HeadWorldSpace);
    QS_PROPERTY(S, NeckWorldSpace);
    QS_PROPERTY(S, EyesWorldSpace);
})
QS_IMPLEMENT_STRUCT(FLookAtInfluences, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, HeadInfluencePercent);
    QS_PROPERTY(S, NeckInfluencePercent);
    QS_PROPERTY(S, ChestInfluencePercent);
})
QS_IMPLEMENT_STRUCT(FMovieSceneLookAtSectionData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, LookAtType);
    QS_PROPERTY(S, TargetTag);
    QS_PROPERTY(S, TargetBone);
    QS_PROPERTY(S, bUseSeparateOffsets);
    QS_PROPERTY(S, TargetOffset);
    QS_PROPERTY(S, HeadTargetOffset);
    QS_PROPERTY(S, EyesTargetOffset);
    QS_PROPERTY(S, RotationOffset);
    QS_PROPERTY(S, HeadRotationOffset);
    QS_PROPERTY(S, EyesRotationOffset);
    QS_PROPERTY(S, NeckRotationOffset);
    QS_PROPERTY(S, UpperBodyRotationOffset);
    QS_PROPERTY(S, ClearHeadAnimation);
    QS_PROPERTY(S, bPreviousTargetAmbiguous);
    QS_PROPERTY(S, bEnableHandIK);
    QS_PROPERTY(S, Spaces);
    QS_PROPERTY(S, Influences);
    QS_PROPERTY(S, EyeInterpolationSpeed);
})
QS_IMPLEMENT_CLASS(UMovieSceneLookAtSection, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, Params); })
QS_IMPLEMENT_CLASS(UMovieSceneLookAtTrack, "DialogueSystem")

FMovieSceneLookAtSectionData::FMovieSceneLookAtSectionData() : TargetTag(UCinematicSettings::Get()->PlayerIdentityTag) {}

UMovieSceneLookAtSection::UMovieSceneLookAtSection()
{
    Weight.DefaultValue = 1.0f;
    EvalOptions.CompletionMode = EMovieSceneCompletionMode::RestoreState;
}

// Ease-in is tested first, so it wins where the two ranges overlap. With start 100, ease-in 10,
// exclusive end 200 and ease-out 20, frame 109.5 is EaseIn, 110 to just under 180 is Full, and 180
// onwards is EaseOut. An open end or a zero duration has no easing phase on that side.
ELookAtSectionPhase UMovieSceneLookAtSection::GetPhase(const FFrameTime& Time) const
{
    const double Frame = Time.AsDecimal();
    if (HasStartFrame() && Easing.EaseInDuration > 0 && Frame < double(GetInclusiveStartFrame().Value) + Easing.EaseInDuration)
    {
        return ELookAtSectionPhase::EaseIn;
    }
    if (HasEndFrame() && Easing.EaseOutDuration > 0 && Frame >= double(GetExclusiveEndFrame().Value) - Easing.EaseOutDuration)
    {
        return ELookAtSectionPhase::EaseOut;
    }
    return ELookAtSectionPhase::Full;
}

UMovieSceneLookAtSection* UMovieSceneLookAtTrack::AddNewSection()
{
    auto* Section = NewObject<UMovieSceneLookAtSection>(this);
    AddSection(Section);
    return Section;
}

// --- the rules ---

FVector LookAtBlending::ModeWeights(ELookAtType Type)
{
    // X is the weight of the eyes, Y of the neck and Z of the upper body. Each mode includes the
    // ones before it, so Neck also moves the eyes; None leaves all three at zero.
    switch (Type)
    {
    case ELookAtType::Eyes:
        return {1.0, 0.0, 0.0};
    case ELookAtType::Neck:
        return {1.0, 1.0, 0.0};
    case ELookAtType::UpperBody:
        return {1.0, 1.0, 1.0};
    case ELookAtType::None:
        break;
    }
    return {0.0, 0.0, 0.0};
}

namespace
{
double QuatDot(const FQuat& A, const FQuat& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W; }

// Straight interpolation of the components, renormalised because the result falls short of unit
// length. It suits only rotations that lie close together, where the slerp formula would divide by
// a sine near zero.
FQuat LerpQuat(const FQuat& A, const FQuat& B, double Alpha)
{
    return FQuat(A.X + (B.X - A.X) * Alpha, A.Y + (B.Y - A.Y) * Alpha, A.Z + (B.Z - A.Z) * Alpha, A.W + (B.W - A.W) * Alpha).GetNormalized();
}

// Along the arc their raw dot product gives, without turning either round for the shorter way.
FQuat SlerpFullPath(const FQuat& A, const FQuat& B, double Alpha)
{
    // Rounding can push the dot product slightly past 1, for which acos returns NaN, hence the
    // clamp.
    const double Angle = std::acos(std::clamp(QuatDot(A, B), -1.0, 1.0));
    // For nearly equal rotations the sine below approaches zero, so the start is returned instead
    // of dividing by it.
    if (Angle < 0.0001)
    {
        return A;
    }
    const double InvSin = 1.0 / std::sin(Angle);
    const double WA = std::sin((1.0 - Alpha) * Angle) * InvSin;
    const double WB = std::sin(Alpha * Angle) * InvSin;
    return FQuat(A.X * WA + B.X * WB, A.Y * WA + B.Y * WB, A.Z * WA + B.Z * WB, A.W * WA + B.W * WB).GetNormalized();
}

bool NearlySame(const FVector& A, const FVector& B)
{
    return std::abs(A.X - B.X) <= 0.0001 && std::abs(A.Y - B.Y) <= 0.0001 && std::abs(A.Z - B.Z) <= 0.0001;
}

float LerpLookAt(float A, float B, float Alpha) { return A + (B - A) * Alpha; }
FVector LerpLookAt(const FVector& A, const FVector& B, float Alpha) { return A + (B - A) * double(Alpha); }
} // namespace

// Swings a point around Pivot instead of moving it in a straight line, which could pass close to
// or through the pivot. The offset is split into height along the frame's X axis and a direction
// and radius in the plane across it; the direction is turned while height and radius are
// interpolated. At weight 0.5, radius 100 at height 10 and radius 200 at height 30 give radius 150
// at height 20.
FVector LookAtBlending::AngularBlend(const FVector& Current, const FVector& New, float Weight, const FVector& Pivot, const FTransform& Frame)
{
    if (NearlySame(Current, New) || Weight <= 0.0f)
    {
        return Current;
    }
    if (Weight >= 1.0f)
    {
        return New;
    }
    const FVector Up(1.0, 0.0, 0.0);
    const FVector Side(0.0, 1.0, 0.0);
    // Only the frame's rotation is used; the origin is Pivot, so the frame's position and scale
    // have no effect.
    const FVector C = Frame.GetRotation().UnrotateVector(Current - Pivot);
    const FVector N = Frame.GetRotation().UnrotateVector(New - Pivot);
    const double HeightC = C.Dot(Up);
    const double HeightN = N.Dot(Up);
    const FVector PlanarC = C - Up * HeightC;
    const FVector PlanarN = N - Up * HeightN;
    // A point on the axis through the pivot has no direction in the plane, and normalising it
    // would divide by zero. The current point is kept, whatever the weight.
    if (PlanarC.SizeSquared() < 0.00000001 || PlanarN.SizeSquared() < 0.00000001)
    {
        return Current;
    }
    const double RadiusC = PlanarC.Size();
    const double RadiusN = PlanarN.Size();
    const FVector DirC = PlanarC / RadiusC;
    const FVector DirN = PlanarN / RadiusN;
    const FQuat RotC = FQuat::FromXZ(DirC, Up);
    const FQuat RotN = FQuat::FromXZ(DirN, Up);
    FQuat Turned;
    // With both directions on the positive Y side of the frame the turn is an ordinary slerp.
    // Otherwise the raw dot product picks the arc, which may be the longer way round.
    if (DirC.Dot(Side) > 0.0 && DirN.Dot(Side) > 0.0)
    {
        const double Cosine = QuatDot(RotC, RotN);
        // A quaternion and its negative are the same rotation, so a negative dot product is
        // handled by flipping RotN before the straight interpolation; without that the components
        // would nearly cancel out.
        Turned = std::abs(Cosine) >= 0.9999 ? LerpQuat(RotC, Cosine < 0.0 ? FQuat(-RotN.X, -RotN.Y, -RotN.Z, -RotN.W) : RotN, Weight)
                                            : FQuat::Slerp(RotC, RotN, Weight);
    }
    else
    {
        Turned = SlerpFullPath(RotC, RotN, Weight);
    }
    Turned = Turned.GetNormalized();
    // RotC and RotN carry X onto the planar directions, so turning X by the blended rotation gives
    // the new direction, which is then given its radius and height.
    const FVector Local = Turned.RotateVector(FVector(1.0, 0.0, 0.0)) * (RadiusC + (RadiusN - RadiusC) * Weight) + Up * (HeightC + (HeightN - HeightC) * Weight);
    return Frame.GetRotation().RotateVector(Local) + Pivot;
}

// Reshapes a blend from 0 to 1 so the eyes can run ahead of or behind the head. Speed 0 gives
// exponent 1 and offset 0, so Blend comes back unchanged; speed 1 gives the range's X as exponent
// and speed -1 its Y. Blend must lie within 0 to 1, since a negative base under a fractional
// exponent yields NaN.
float LookAtBlending::EyeCurve(float Speed, ELookAtSectionPhase Phase, float Blend)
{
    const UCinematicSettings* Settings = UCinematicSettings::Get();
    const float X = float(Settings->LookAtEyeCurveExponentRange.X);
    const float Y = float(Settings->LookAtEyeCurveExponentRange.Y);
    const float Exponent = Speed >= 0.0f ? (X - 1.0f) * Speed + 1.0f : (Speed + 1.0f) * (1.0f - Y) + Y;
    const float Offset = std::abs(Speed) * Settings->LookAtEyeCurveOffset;
    if (Phase == ELookAtSectionPhase::EaseIn)
    {
        // With exponent 2, offset 0.2 and blend 0.5 this gives 0.75 * 1.2 - 0.2 = 0.7. The offset
        // makes the result stay at 0 for the first part of the blend, while blend 1 still gives
        // exactly 1.
        return std::max(0.0f, (1.0f - std::pow(1.0f - Blend, Exponent)) * (Offset + 1.0f) - Offset);
    }
    // The same numbers give 0.25 * 1.2 = 0.3 here. The offset makes the result reach 1 before the
    // blend does, and the clamp holds it there.
    return std::min(1.0f, std::pow(Blend, Exponent) * (Offset + 1.0f));
}

// --- target locations ---

namespace
{
USkeletalMeshComponent* LookAtMeshOf(const AActor& Actor)
{
    const auto* Character = Cast<ACharacter>(&Actor);
    return Character ? Character->GetMesh() : nullptr;
}

// The point of the actor a key names, before stabilisation; none when it cannot be told.
std::optional<FVector> RawTargetLocation(const AActor& Target, FName Bone)
{
    const UCinematicSettings* Settings = UCinematicSettings::Get();
    if (const auto* Cinematic = Cast<ACinematicCharacter>(&Target))
    {
        if (Bone.IsNone())
        {
            // Without a bone a cinematic character is looked at midway between its eyes.
            return (Cinematic->GetEyeLocation(EEyeSocketSide::Left) + Cinematic->GetEyeLocation(EEyeSocketSide::Right)) * 0.5;
        }
        const USkeletalMeshComponent* Mesh = LookAtMeshOf(Target);
        return Mesh ? std::optional<FVector>(Mesh->GetSocketLocation(Bone)) : std::nullopt;
    }
    if (const USkeletalMeshComponent* Mesh = LookAtMeshOf(Target))
    {
        // Other characters fall back to the configured head slot when no bone is named.
        return Mesh->GetSocketLocation(Bone.IsNone() ? Settings->SlotNameHead : Bone);
    }
    // Actors that are not characters have no bone to look up, so Bone is ignored and the root's
    // position is used.
    const USceneComponent* Root = Target.GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector();
}

// The character's own point: where it looks from, the pivot of the blends.
FVector OwnPointOf(const ACinematicCharacter& Character)
{
    return RawTargetLocation(Character, NAME_None).value_or(Character.GetActorLocation());
}

// Finds the target's point, steadies it and remembers it on the looker's anim instance under tag,
// type and bone. When the target is missing or cannot be located, the remembered point is
// returned, so the gaze holds; the result is empty only if nothing was stored under that key
// before.
std::optional<FVector> TargetLocation(const ACinematicCharacter& Looker, UCinematicAnimInstance& Instance, const AActor* Target, FName Tag,
                                      ELookAtActorType Type, FName Bone)
{
    const auto Key = std::make_tuple(Tag, Type, Bone);
    auto& Remembered = Instance.LookAtMemory.RememberedLocations;
    const auto Known = Remembered.find(Key);
    std::optional<FVector> Location = Target ? RawTargetLocation(*Target, Bone) : std::nullopt;
    if (!Location)
    {
        return Known != Remembered.end() ? std::optional<FVector>(Known->second) : std::nullopt;
    }
    const auto& Thresholds = UCinematicSettings::Get()->StabilizationThresholdsByLookAtType;
    const auto Found = Thresholds.find(Type);
    UWorld* World = Looker.GetWorld();
    UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    // A look-at type without configured thresholds, or a looker without the subsystem, uses the
    // raw point.
    if (Found != Thresholds.end() && Cinematics)
    {
        const FStabilizationThresholds& T = Found->second;
        // The stabiliser's state is kept per looker as well as per target, so two characters
        // watching the same actor do not disturb each other.
        const FLookAtTargetID Id{Looker.GetUniqueID(), Looker.GetSerialNumber(), Tag, Type, Bone};
        Location = Cinematics->StabilizedLookAtTargets[Id].Update(
            *Location, World->GetTimeSeconds(), {T.DeadZoneThreshold, T.InterpolationDistanceThreshold, T.InterpolationTime, T.SnapDistanceThreshold});
    }
    // The stored point is the stabilised one, so losing the target does not make the gaze jump
    // back to a raw position.
    Remembered[Key] = *Location;
    return Location;
}

FTransform PelvisFrameOf(const ACinematicCharacter& Character)
{
    const USkeletalMeshComponent* Mesh = LookAtMeshOf(Character);
    return Mesh ? Mesh->GetSocketTransform(UCinematicSettings::Get()->SlotNamePelvis) : Character.GetActorTransform();
}

// In the character's own frame: scaled and turned with it.
FVector OwnFrameOffset(const ACinematicCharacter& Character, const FVector& Offset)
{
    return Character.GetActorQuat().RotateVector(Offset * Character.GetActorScale3D());
}
} // namespace

// Applies one section to one character. Sections active in the same frame call this one after
// another, and each call relies on the data and memory the previous one left on Instance. The two
// early exits reset the look-at and leave before the frame is marked as written.
void ApplyLookAtSection(ACinematicCharacter& Character, UCinematicAnimInstance& Instance, const FLookAtApplication& Application)
{
    const FMovieSceneLookAtSectionData& Params = *Application.Params;
    const auto TargetOf = [&](ELookAtActorType Type) -> AActor* {
        const auto Found = Application.Targets.find(Type);
        return Found == Application.Targets.end() ? nullptr : Found->second;
    };
    AActor* HeadTarget = TargetOf(ELookAtActorType::Head);
    // Without a look-at actor for the eyes they follow the head's target.
    AActor* EyesTarget = TargetOf(ELookAtActorType::Eyes) ? TargetOf(ELookAtActorType::Eyes) : HeadTarget;
    const bool bLooksAtItself = HeadTarget == &Character || EyesTarget == &Character;
    // Mode None needs no target, as it aims straight ahead. The other modes need a head target,
    // and neither head nor eyes may aim at the character itself.
    if (Params.LookAtType != ELookAtType::None && (!HeadTarget || bLooksAtItself))
    {
        Instance.ResetLookAt();
        return;
    }

    const UCinematicSettings* Settings = UCinematicSettings::Get();
    std::optional<FVector> HeadLocation;
    std::optional<FVector> EyesLocation;
    if (Params.LookAtType != ELookAtType::None)
    {
        // The type is part of the lookup key, so head and eyes are steadied and remembered
        // separately even when they share one actor.
        const FName Tag = Params.TargetTag.GetTagName();
        HeadLocation = TargetLocation(Character, Instance, HeadTarget, Tag, ELookAtActorType::Head, Params.TargetBone);
        EyesLocation = TargetLocation(Character, Instance, EyesTarget, Tag, ELookAtActorType::Eyes, Params.TargetBone);
    }
    else if (std::optional<FVector> Own = TargetLocation(Character, Instance, &Character, NAME_None, ELookAtActorType::Head, NAME_None))
    {
        // Straight ahead of the head.
        const USkeletalMeshComponent* Mesh = LookAtMeshOf(Character);
        *Own += Mesh ? Mesh->GetSocketTransform(Settings->SlotNameHead).TransformVector(FVector(0.0, 100.0, 0.0))
                     : Character.GetActorTransform().TransformVector(FVector(100.0, 0.0, 0.0));
        // Head and eyes share the forward point, so they do not diverge in mode None.
        HeadLocation = EyesLocation = Own;
    }
    if (!HeadLocation || !EyesLocation)
    {
        Instance.ResetLookAt();
        return;
    }
    *HeadLocation += OwnFrameOffset(Character, Params.bUseSeparateOffsets ? Params.HeadTargetOffset : Params.TargetOffset);
    *EyesLocation += OwnFrameOffset(Character, Params.bUseSeparateOffsets ? Params.EyesTargetOffset : Params.TargetOffset);

    // Starts from the stored data, so a field not set below survives when Wanted replaces it as a
    // whole.
    FLookAtData Wanted = Instance.LookAtData;
    Wanted.HeadTargetLocationWS = *HeadLocation;
    Wanted.EyesTargetLocationWS = *EyesLocation;
    Wanted.HeadRotationOffset = Params.bUseSeparateOffsets ? Params.HeadRotationOffset : Params.RotationOffset;
    Wanted.EyesRotationOffset = Params.bUseSeparateOffsets ? Params.EyesRotationOffset : Params.RotationOffset;
    Wanted.NeckRotationOffset = Params.bUseSeparateOffsets ? Params.NeckRotationOffset : Params.RotationOffset;
    Wanted.UpperBodyRotationOffset = Params.bUseSeparateOffsets ? Params.UpperBodyRotationOffset : Params.RotationOffset;
    Wanted.ClearHeadAnimation = Params.ClearHeadAnimation;
    Wanted.HandIKWeight = Params.bEnableHandIK ? 1.0f : 0.0f;
    // The switches become 0 or 1 so that overlapping sections can blend between them.
    Wanted.Spaces = {Params.Spaces.HeadWorldSpace ? 1.0f : 0.0f, Params.Spaces.NeckWorldSpace ? 1.0f : 0.0f, Params.Spaces.EyesWorldSpace ? 1.0f : 0.0f};
    // The easing is folded into the weight: a curve value of 0.8 halfway through an ease-in of 0.5
    // gives 0.4.
    Wanted.Weight = Application.Weight * Application.Easing;
    Wanted.Blink = Application.Blink;
    Wanted.HeadInfluence = Params.Influences.HeadInfluencePercent * 0.01f;
    Wanted.NeckInfluence = Params.Influences.NeckInfluencePercent * 0.01f;
    Wanted.ChestInfluence = Params.Influences.ChestInfluencePercent * 0.01f;
    const FVector Modes = LookAtBlending::ModeWeights(Params.LookAtType);
    Wanted.EyesModeWeight = float(Modes.X);
    Wanted.NeckModeWeight = float(Modes.Y);
    Wanted.UpperBodyModeWeight = float(Modes.Z);

    FLookAtBlendMemory& Memory = Instance.LookAtMemory;
    const bool bNotFull = Application.Phase != ELookAtSectionPhase::Full;
    // The first write of a frame replaces what the last frame left; blending into it instead would
    // let old targets linger. The memory records the easing and phase that later sections of this
    // frame are weighed against.
    if (!Memory.bWritten || Memory.LastFrame != Application.Frame)
    {
        Instance.LookAtData = Wanted;
        Memory.AccumulatedEasing = Application.Easing;
        Memory.FirstPhase = Application.Phase;
        Memory.bFirstNotFull = bNotFull;
        // Speed 0 makes EyeCurve linear, so a full section contributes no eye lead or lag.
        Memory.FirstEyeSpeed = bNotFull ? Params.EyeInterpolationSpeed : 0.0f;
    }
    else
    {
        float Base = 0.0f;
        float EyeFactor = 0.0f;
        float Speed = Params.EyeInterpolationSpeed;
        // Both easing or both full: a running average weighted by easing. Three full sections of
        // easing 1 get shares of 1, then 1/2, then 1/3, which leaves each with a third of the
        // interpolated values.
        if (bNotFull == Memory.bFirstNotFull)
        {
            Memory.AccumulatedEasing += Application.Easing;
            Base = Memory.AccumulatedEasing > 0.0f ? Application.Easing / Memory.AccumulatedEasing : 0.0f;
            if (!bNotFull)
            {
                Speed = 0.0f;
            }
            else
            {
                // Two easing sections can ask for different eye speeds, so the mean of this one
                // and the first writer's is used.
                Speed = (Speed + Memory.FirstEyeSpeed) * 0.5f;
            }
            EyeFactor = LookAtBlending::EyeCurve(Speed, Application.Phase, Base);
        }
        else
        {
            const float Before = Memory.AccumulatedEasing;
            // One section is easing and the other is full, so the easing one takes its easing and
            // the full one the rest, in either order. With an easing of 0.3, an easing newcomer
            // blends in by 0.3, while a full newcomer over an easing first writer blends in by
            // 0.7.
            Base = bNotFull ? Application.Easing : 1.0f - Before;
            // Together the pair now counts as complete, so a further section is weighed against a
            // total of 1.
            Memory.AccumulatedEasing = 1.0f;
            if (!bNotFull)
            {
                // A full section over an easing first writer: the eyes take what that writer has not.
                EyeFactor = 1.0f - std::clamp(LookAtBlending::EyeCurve(Memory.FirstEyeSpeed, Memory.FirstPhase, Before), 0.0f, 1.0f);
            }
            else
            {
                EyeFactor = LookAtBlending::EyeCurve(Speed, Application.Phase, Base);
            }
        }
        FLookAtData& Data = Instance.LookAtData;
        // The character's own eye point is the centre of the swing, so a blend between two targets
        // turns the gaze around the head.
        const FVector Pivot = OwnPointOf(Character);
        const FTransform Frame = PelvisFrameOf(Character);
        Data.HeadTargetLocationWS = LookAtBlending::AngularBlend(Data.HeadTargetLocationWS, Wanted.HeadTargetLocationWS, Base, Pivot, Frame);
        // The eyes' target point alone uses EyeFactor; the remaining values follow Base, the eyes'
        // rotation offset included.
        Data.EyesTargetLocationWS = LookAtBlending::AngularBlend(Data.EyesTargetLocationWS, Wanted.EyesTargetLocationWS, EyeFactor, Pivot, Frame);
        Data.HeadRotationOffset = LerpLookAt(Data.HeadRotationOffset, Wanted.HeadRotationOffset, Base);
        Data.EyesRotationOffset = LerpLookAt(Data.EyesRotationOffset, Wanted.EyesRotationOffset, Base);
        Data.NeckRotationOffset = LerpLookAt(Data.NeckRotationOffset, Wanted.NeckRotationOffset, Base);
        Data.UpperBodyRotationOffset = LerpLookAt(Data.UpperBodyRotationOffset, Wanted.UpperBodyRotationOffset, Base);
        // Each float listed here is interpolated in turn. One added to FLookAtData but left out
        // would keep the value of the frame's first writer.
        for (float FLookAtData::*Field : {&FLookAtData::ClearHeadAnimation, &FLookAtData::HandIKWeight, &FLookAtData::Weight, &FLookAtData::Blink,
                                          &FLookAtData::HeadInfluence, &FLookAtData::NeckInfluence, &FLookAtData::ChestInfluence, &FLookAtData::EyesModeWeight,
                                          &FLookAtData::NeckModeWeight, &FLookAtData::UpperBodyModeWeight})
        {
            Data.*Field = LerpLookAt(Data.*Field, Wanted.*Field, Base);
        }
        for (float FLookAtBlendableSpaces::*Field : {&FLookAtBlendableSpaces::HeadWorldSpace, &FLookAtBlendableSpaces::NeckWorldSpace, &FLookAtBlendableSpaces::EyesWorldSpace})
        {
            Data.Spaces.*Field = LerpLookAt(Data.Spaces.*Field, Wanted.Spaces.*Field, Base);
        }
    }
    Memory.bWritten = true;
    Memory.LastFrame = Application.Frame;
}

// --- evaluation ---

namespace
{
// Identity tags live on the quest component, so an actor without one matches no tag. The match is
// exact: carrying a child of Tag is not enough.
bool CarriesTag(const AActor& Actor, const FGameplayTag& Tag)
{
    const auto* Quest = Actor.FindComponentByClass<UQuestComponent>();
    return Quest && Quest->IDTags.HasTagExact(Tag);
}

// Whom the section looks at: the speaker the dialogue binds to the tag, else the sequence's look-at actors for it.
std::map<ELookAtActorType, AActor*> ResolveLookAtTargets(const FMovieSceneLookAtSectionData& Params, const ACinematicCharacter& Looker,
                                                         const FMovieSceneEvaluationOperand& Operand, IMovieScenePlayer& Player)
{
    std::map<ELookAtActorType, AActor*> Targets;
    const auto* SequencePlayer = dynamic_cast<const ULevelSequencePlayer*>(&Player);
    // Only a level sequence player can supply a sequence. With any other player the result is
    // empty, which ApplyLookAtSection answers with a reset unless the mode is None.
    const ULevelSequence* Sequence = SequencePlayer ? SequencePlayer->GetSequence() : nullptr;
    UWorld* World = Looker.GetWorld();
    const auto* Bindings = World ? World->GetSubsystem<UCinematicBindingSubsystem>() : nullptr;
    if (AActor* Speaker = Bindings && Sequence ? Bindings->ResolveActor(Sequence, Params.TargetTag) : nullptr)
    {
        // A bound speaker serves both head and eyes, and the look-at actors are then not searched
        // at all.
        Targets[ELookAtActorType::Head] = Targets[ELookAtActorType::Eyes] = Speaker;
        return Targets;
    }
    if (!Sequence || !Sequence->MovieScene)
    {
        return Targets;
    }
    for (const FMovieSceneBinding& Binding : Sequence->MovieScene->ObjectBindings)
    {
        for (UObject* Bound : Player.FindBoundObjects(Binding.ObjectGuid, Operand.SequenceID))
        {
            auto* LookAt = Cast<ACinematicLookAtActor>(Bound);
            // A look-at actor without an owner tag serves every looker; one with an owner tag
            // serves only characters that carry it.
            if (LookAt && CarriesTag(*LookAt, Params.TargetTag) && (!LookAt->OwnerTag.IsValid() || CarriesTag(Looker, LookAt->OwnerTag)))
            {
                // If several actors of the same type match, the last one found in binding order is
                // kept.
                Targets[LookAt->Type] = LookAt;
            }
        }
    }
    return Targets;
}

// A line that takes its target from the previous one looks where the character's previous line looked: the entry of
// the first of its identity tags in the line node the active dialogue played before, else the section's own.
const FMovieSceneLookAtSectionData& PreviousLineLookAt(const ACinematicCharacter& Character, const FMovieSceneLookAtSectionData& Own)
{
    const UWorld* World = Character.GetWorld();
    const auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    const UCinematicDialogue* Dialogue = Cinematics ? Cinematics->GetActiveDialogue() : nullptr;
    const UCinematicNode* Previous = Dialogue ? Dialogue->PreviousNode.Get() : nullptr;
    const auto* Quest = Character.FindComponentByClass<UQuestComponent>();
    // Without a previous node there is no earlier line, and without a quest component no identity
    // to search by.
    if (!Previous || !Quest)
    {
        return Own;
    }
    for (const FGameplayTag& Identity : Quest->IDTags)
    {
        if (const auto Found = Previous->LastLineLookAtDataBySpeaker.find(Identity); Found != Previous->LastLineLookAtDataBySpeaker.end())
        {
            return Found->second;
        }
    }
    return Own;
}

// Carries the curve values sampled during evaluation to execution, where the bound characters are
// known. The section is held weakly, so a token whose section has gone does nothing.
class FLookAtToken : public IMovieSceneExecutionToken
{
public:
    FLookAtToken(const UMovieSceneLookAtSection& InSection, float InWeight, float InEasing, float InBlink)
        : Section(&InSection), Weight(InWeight), Easing(InEasing), Blink(InBlink)
    {
    }
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
    {
        const UMovieSceneLookAtSection* LookAt = Section.Get();
        if (!LookAt)
        {
            return;
        }
        for (UObject* Bound : Player.FindBoundObjects(Operand))
        {
            auto* Character = Cast<ACinematicCharacter>(Bound);
            UCinematicAnimInstance* Instance = Character ? Character->GetCinematicAnimInstance() : nullptr;
            if (!Instance)
            {
                continue;
            }
            // Only the parameters can come from the previous line; weight, easing, blink and phase
            // remain those of the section now playing. The targets are resolved from the chosen
            // parameters, so the previous line's tag applies too.
            const FMovieSceneLookAtSectionData& Params = LookAt->Params.bPreviousTargetAmbiguous ? PreviousLineLookAt(*Character, LookAt->Params) : LookAt->Params;
            FLookAtApplication Application;
            // A plain pointer into the section or the previous node's map, so the application must
            // be used up within this call.
            Application.Params = &Params;
            Application.Weight = Weight;
            Application.Easing = Easing;
            Application.Blink = Blink;
            Application.Phase = LookAt->GetPhase(Context.GetTime());
            // The frame counter tells ApplyLookAtSection whether another section has already
            // written to this character in the same frame.
            Application.Frame = Character->GetWorld() ? Character->GetWorld()->GetFrameCounter() : 0;
            Application.Targets = ResolveLookAtTargets(Params, *Character, Operand, Player);
            ApplyLookAtSection(*Character, *Instance, Application);
        }
    }

private:
    TWeakObjectPtr<const UMovieSceneLookAtSection> Section;
    float Weight;
    float Easing;
    float Blink;
};

// Samples one section's curves at the current time and queues a token; it writes nothing to a
// character itself.
struct FMovieSceneLookAtTemplate : FMovieSceneEvalTemplate
{
    explicit FMovieSceneLookAtTemplate(const UMovieSceneLookAtSection& InSection) : LookAtSection(&InSection) {}
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData&,
                  FMovieSceneExecutionTokens& Tokens) const override
    {
        const UMovieSceneLookAtSection* Section = LookAtSection.Get();
        // On a jump no token is added, so the section does not touch the character in that
        // evaluation.
        if (!Section || Context.HasJumped() || Context.GetStatus() == EMovieScenePlayerStatus::Jumping)
        {
            return;
        }
        const FFrameTime Time = Context.GetTime();
        Tokens.Add(std::make_unique<FLookAtToken>(*Section, Section->Weight.Evaluate(Time), Section->EvaluateEasing(Time), Section->Blink.Evaluate(Time)));
    }
    TWeakObjectPtr<const UMovieSceneLookAtSection> LookAtSection;
};
} // namespace

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneLookAtTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    const auto* LookAt = Cast<UMovieSceneLookAtSection>(&Section);
    // Sections of another class get no template.
    return LookAt ? std::make_unique<FMovieSceneLookAtTemplate>(*LookAt) : nullptr;
}
