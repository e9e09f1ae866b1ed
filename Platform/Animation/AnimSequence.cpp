/*
 * Answers questions about an animation asset at a given time: which notifies lie in a range, what
 * a curve or bone track holds, and how far the root moves. Uniform keys are read through SampleAt,
 * which turns seconds into a key index and a fraction for LerpKey or SlerpKey to blend. Root
 * motion is built from two such samples of the root's track. The sampling itself does not check
 * its data; it relies on the frame rate above 0 and the finite keys that Validate demands. The
 * sequence player's Advance moves a playback clock over the same length.
 */
#include "Animation/AnimSequence.h"
#include "Animation/AnimContentValidation.h"
#include "Animation/AnimNodeReferences.h"
#include "Animation/AnimNotifyState.h"
#include "Animation/Skeleton.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FAnimSequenceCurve, "Engine", [](auto& S) {
    QS_PROPERTY(S, CurveName);
    QS_PROPERTY(S, Curve);
    QS_PROPERTY(S, Samples);
})
QS_IMPLEMENT_STRUCT(FBoneAnimTrack, "Engine", [](auto& S) {
    QS_PROPERTY(S, BoneName);
    QS_PROPERTY(S, PosKeys);
    QS_PROPERTY(S, RotKeys);
})
QS_IMPLEMENT_STRUCT(FAnimSyncMarker, "Engine", [](auto& S) {
    QS_PROPERTY(S, MarkerName);
    QS_PROPERTY(S, Time);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UAnimSequenceBase, "Engine", [](auto& C) {
    QS_PROPERTY(C, SequenceLength);
    QS_PROPERTY(C, RateScale);
    QS_PROPERTY(C, Notifies);
    QS_PROPERTY(C, MetaData);
})
QS_IMPLEMENT_CLASS(UAnimSequence, "Engine", [](auto& C) {
    QS_PROPERTY(C, FrameRate);
    QS_PROPERTY(C, bEnableRootMotion);
    QS_PROPERTY(C, Curves);
    QS_PROPERTY(C, BoneTracks);
    QS_PROPERTY(C, SyncMarkers);
})

QS_ANIM_VALIDATED_DOCUMENT(UAnimSequence)

void UAnimSequenceBase::GetAnimNotifiesInRange(float StartTime, float EndTime, std::vector<const FAnimNotifyEvent*>& OutNotifies) const
{
    for (const FAnimNotifyEvent& Event : Notifies)
    {
        // A state counts when it overlaps the range: for 0.4 to 0.6, one lasting from 0.2 to 0.5
        // is given, while a plain notify at 0.2 is not. As both ends are included, a notify at
        // exactly 0.5 is given for 0.4 to 0.5 and again for 0.5 to 0.6.
        const bool bInside = Event.IsState() ? Event.GetTriggerTime() <= EndTime && Event.GetEndTriggerTime() >= StartTime
                                             : Event.GetTriggerTime() >= StartTime && Event.GetTriggerTime() <= EndTime;
        if (bInside)
        {
            // Results are appended to what the caller's list already holds, and they point into
            // Notifies, so they last only until that list changes.
            OutNotifies.push_back(&Event);
        }
    }
}

FString UAnimSequenceBase::ValidateNotifies() const
{
    if (!std::isfinite(SequenceLength) || SequenceLength < 0.0f)
    {
        return "SequenceLength: not a length";
    }
    if (!std::isfinite(RateScale))
    {
        return "RateScale: not finite";
    }
    // Leaves room for float rounding at the ends: with a length of 1, a trigger time of 1.00005
    // passes and 1.001 is refused.
    constexpr float Tolerance = 1e-4f;
    for (size_t Index = 0; Index < Notifies.size(); ++Index)
    {
        const FAnimNotifyEvent& Event = Notifies[Index];
        const FString Field = QS::Printf("Notifies[%d]", int32(Index));
        // This has to come before the range checks, because every comparison with NaN is false and
        // would let it through.
        if (!std::isfinite(Event.GetTriggerTime()) || !std::isfinite(Event.GetEndTriggerTime()) || !std::isfinite(Event.NotifyTriggerChance))
        {
            return Field + ": not finite";
        }
        if (Event.GetTriggerTime() < -Tolerance || Event.GetTriggerTime() > SequenceLength + Tolerance)
        {
            return Field + QS::Printf(".TriggerTime: %g is beyond the length %g", Event.GetTriggerTime(), SequenceLength);
        }
        if (Event.IsState() && (Event.Duration < 0.0f || Event.GetEndTriggerTime() > SequenceLength + Tolerance))
        {
            return Field + QS::Printf(".Duration: the state ends at %g, beyond the length %g", Event.GetEndTriggerTime(), SequenceLength);
        }
    }
    return FString();
}

namespace
{
template <typename T>
T LerpKey(const std::vector<T>& Keys, int32 Index, float Frac)
{
    // Keys must not be empty. The last key has no successor to blend with and is returned as it
    // is; otherwise keys 0 and 10 with a Frac of 0.25 give 2.5.
    if (Index + 1 >= int32(Keys.size()))
    {
        return Keys.back();
    }
    return Keys[Index] + (Keys[Index + 1] - Keys[Index]) * double(Frac);
}

FQuat SlerpKey(const std::vector<FRotator>& Keys, int32 Index, float Frac)
{
    if (Index + 1 >= int32(Keys.size()))
    {
        return Keys.back().Quaternion();
    }
    // The blend runs on quaternions, not on angles: halfway between yaw 170 and yaw -170 the plain
    // average would be 0, which faces the opposite way.
    return FQuat::Slerp(Keys[Index].Quaternion(), Keys[Index + 1].Quaternion(), Frac);
}
} // namespace

float UAnimSequence::SampleAt(float Time, int32 NumKeys, int32& OutIndex) const
{
    // At 30 frames a second, 0.05 s is frame 1.5, which gives index 1 and fraction 0.5. With only
    // two keys, index 1 is the last one, so the fraction becomes 0 and that key is held. With no
    // keys the index is still 0, so callers test for an empty list first.
    const float Frame = FMath::Clamp(Time, 0.0f, FMath::Max(SequenceLength, 0.0f)) * FrameRate;
    OutIndex = FMath::Clamp(int32(std::floor(Frame)), 0, FMath::Max(NumKeys - 1, 0));
    return OutIndex + 1 < NumKeys ? Frame - float(OutIndex) : 0.0f;
}

bool UAnimSequence::EvaluateCurve(FName CurveName, float Time, float& OutValue) const
{
    for (const FAnimSequenceCurve& Curve : Curves)
    {
        if (Curve.CurveName != CurveName)
        {
            continue;
        }
        // Samples win over keys when a curve has both. A keyed curve gets the time unclamped,
        // whereas sampled values are held at the ends of the sequence.
        if (Curve.Samples.empty())
        {
            OutValue = Curve.Curve.Eval(Time);
            return true;
        }
        int32 Index = 0;
        const float Frac = SampleAt(Time, int32(Curve.Samples.size()), Index);
        OutValue = LerpKey(Curve.Samples, Index, Frac);
        return true;
    }
    return false;
}

bool UAnimSequence::GetCurveKeys(FName CurveName, std::vector<std::pair<float, float>>& OutKeys) const
{
    OutKeys.clear();
    for (const FAnimSequenceCurve& Curve : Curves)
    {
        if (Curve.CurveName != CurveName)
        {
            continue;
        }
        if (Curve.Samples.empty())
        {
            for (const FRichCurveKey& Key : Curve.Curve.Keys)
            {
                OutKeys.emplace_back(Key.Time, Key.Value);
            }
        }
        else
        {
            for (size_t Index = 0; Index < Curve.Samples.size(); ++Index)
            {
                // The inverse of SampleAt's spacing: at 30 frames a second, sample 15 lies at 0.5
                // s.
                OutKeys.emplace_back(float(Index) / FrameRate, Curve.Samples[Index]);
            }
        }
        return true;
    }
    return false;
}

void UAnimSequence::GetCurveNames(std::vector<FName>& OutNames) const
{
    for (const FAnimSequenceCurve& Curve : Curves)
    {
        OutNames.push_back(Curve.CurveName);
    }
}

const FBoneAnimTrack* UAnimSequence::FindTrack(FName BoneName) const
{
    const auto It = std::find_if(BoneTracks.begin(), BoneTracks.end(), [BoneName](const FBoneAnimTrack& T) { return T.BoneName == BoneName; });
    return It != BoneTracks.end() ? &*It : nullptr;
}

void UAnimSequence::SampleTrack(const FBoneAnimTrack& Track, float Time, FTransform& InOut) const
{
    int32 Index = 0;
    if (!Track.PosKeys.empty())
    {
        // Each list gets its own index, since the two may differ in length; a list with a single
        // key holds it for the whole sequence.
        const float Frac = SampleAt(Time, int32(Track.PosKeys.size()), Index);
        InOut.Translation = LerpKey(Track.PosKeys, Index, Frac);
    }
    if (!Track.RotKeys.empty())
    {
        const float Frac = SampleAt(Time, int32(Track.RotKeys.size()), Index);
        InOut.Rotation = SlerpKey(Track.RotKeys, Index, Frac);
    }
}

FTransform UAnimSequence::GetRootTransform(float Time, FName RootBoneName) const
{
    // The first track stands in only when no name is given. A named root without a track gives
    // identity, not the first track.
    const FBoneAnimTrack* Track = RootBoneName.IsNone() ? (BoneTracks.empty() ? nullptr : &BoneTracks[0]) : FindTrack(RootBoneName);
    FTransform Out;
    if (!Track)
    {
        return Out;
    }
    SampleTrack(*Track, Time, Out);
    return Out;
}

bool UAnimSequence::GetBoneTransform(const USkeleton* Skeleton, FName BoneName, float Time, FTransform& OutTransform) const
{
    OutTransform = FTransform();
    const int32 BoneIndex = Skeleton ? Skeleton->GetBoneIndex(BoneName) : INDEX_NONE;
    if (BoneIndex == INDEX_NONE)
    {
        return false;
    }
    // The reference pose goes in first because SampleTrack overwrites just the parts that have
    // keys; the scale stays the reference's.
    OutTransform = Skeleton->Bones[BoneIndex].RefTransform;
    if (const FBoneAnimTrack* Track = FindTrack(BoneName))
    {
        SampleTrack(*Track, Time, OutTransform);
    }
    return true;
}

FTransform UAnimSequence::ExtractRootMotion(float StartTime, float EndTime, FName RootBoneName) const
{
    const FTransform A = GetRootTransform(StartTime, RootBoneName);
    const FTransform B = GetRootTransform(EndTime, RootBoneName);
    FTransform Delta;
    Delta.Rotation = (A.Rotation.Inverse() * B.Rotation).GetNormalized();
    // The movement is turned into the root's own frame at StartTime. A root at yaw 90 that goes
    // from (0, 0, 0) to (0, 100, 0) gives (100, 0, 0), which is straight ahead.
    Delta.Translation = A.Rotation.UnrotateVector(B.Translation - A.Translation);
    return Delta;
}

FString UAnimSequence::Validate() const
{
    // Infinity passes the first test, so the second is needed to refuse it.
    if (!(FrameRate > 0.0f) || !std::isfinite(FrameRate))
    {
        return "FrameRate: must be above 0";
    }
    if (FString Error = ValidateNotifies(); !Error.empty())
    {
        return Error;
    }
    for (size_t Index = 0; Index < Curves.size(); ++Index)
    {
        const FAnimSequenceCurve& Curve = Curves[Index];
        const bool bFinite = std::all_of(Curve.Samples.begin(), Curve.Samples.end(), [](float V) { return std::isfinite(V); }) &&
                             std::all_of(Curve.Curve.Keys.begin(), Curve.Curve.Keys.end(), [](const FRichCurveKey& K) {
                                 return std::isfinite(K.Time) && std::isfinite(K.Value) && std::isfinite(K.ArriveTangent) && std::isfinite(K.LeaveTangent);
                             });
        if (!bFinite)
        {
            return QS::Printf("Curves[%d]: a key is not finite", int32(Index));
        }
    }
    for (size_t Index = 0; Index < BoneTracks.size(); ++Index)
    {
        const FBoneAnimTrack& Track = BoneTracks[Index];
        const bool bFinite = std::all_of(Track.PosKeys.begin(), Track.PosKeys.end(), [](const FVector& V) { return QSAnim::IsFinite(V); }) &&
                             std::all_of(Track.RotKeys.begin(), Track.RotKeys.end(), [](const FRotator& R) { return QSAnim::IsFinite(R); });
        if (!bFinite)
        {
            return QS::Printf("BoneTracks[%d]: a key is not finite", int32(Index));
        }
    }
    for (size_t Index = 0; Index < SyncMarkers.size(); ++Index)
    {
        if (!std::isfinite(SyncMarkers[Index].Time) || SyncMarkers[Index].Time < 0.0f || SyncMarkers[Index].Time > SequenceLength + 1e-4f)
        {
            return QS::Printf("SyncMarkers[%d].Time: beyond the length", int32(Index));
        }
    }
    return FString();
}

void FAnimNode_SequencePlayer::Advance(float DeltaSeconds)
{
    if (!Sequence)
    {
        return;
    }
    const float Length = Sequence->GetPlayLength();
    float Time = InternalTimeAccumulator + DeltaSeconds * PlayRate * Sequence->RateScale;
    // A zero length must not reach fmod, which would give NaN and leave it in the accumulator.
    if (Length <= 0.0f)
    {
        Time = 0.0f;
    }
    else if (bLoopAnimation)
    {
        // The remainder keeps the sign of Time, so reverse play can come out negative and is
        // lifted by one length: with a length of 2, -0.5 becomes 1.5. A step longer than the
        // sequence wraps too, 5 becoming 1.
        Time = std::fmod(Time, Length);
        if (Time < 0.0f)
        {
            Time += Length;
        }
    }
    else
    {
        Time = std::clamp(Time, 0.0f, Length);
    }
    InternalTimeAccumulator = Time;
}
