/*
 * Registers the montage types with the property system, reads and writes blend settings as text or
 * JSON, and answers timing questions about a montage: sections, segments, curves, root motion and
 * notifies. Positions are in montage time, and each segment maps them to a time in its own
 * animation, allowing for play rate, reversal and loops. Length and validation cover every slot
 * track, while curve lookup, root motion and the sampling rate read the first track alone.
 * Validate fills in a zero SequenceLength before the range checks that depend on it. Notifies are
 * addressed by their index in the list, so removing one shifts those behind it.
 */
#include "Animation/AnimMontage.h"
#include "Animation/AnimContentValidation.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimNotifyState.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FAnimSegment, "Engine", [](auto& S) {
    QS_PROPERTY(S, AnimReference);
    QS_PROPERTY(S, StartPos);
    QS_PROPERTY(S, AnimStartTime);
    QS_PROPERTY(S, AnimEndTime);
    QS_PROPERTY(S, AnimPlayRate);
    QS_PROPERTY(S, LoopingCount);
})
QS_IMPLEMENT_STRUCT(FSlotAnimationTrack, "Engine", [](auto& S) {
    QS_PROPERTY(S, SlotName);
    QS_PROPERTY(S, AnimSegments);
})
QS_IMPLEMENT_STRUCT(FCompositeSection, "Engine", [](auto& S) {
    QS_PROPERTY(S, SectionName);
    QS_PROPERTY(S, StartTime);
    QS_PROPERTY(S, NextSectionName);
})
QS_IMPLEMENT_CLASS(UAnimMetaData, "Engine")
QS_IMPLEMENT_CLASS(UAnimMontage, "Engine", [](auto& C) {
    QS_PROPERTY(C, SlotAnimTracks);
    QS_PROPERTY(C, CompositeSections);
    QS_PROPERTY(C, BlendIn);
    QS_PROPERTY(C, BlendOut);
    QS_PROPERTY(C, BlendOutTriggerTime);
    QS_PROPERTY(C, bEnableAutoBlendOut);
    QS_PROPERTY(C, bEnableRootMotionTranslation);
    QS_PROPERTY(C, bEnableRootMotionRotation);
})

QS_ANIM_VALIDATED_DOCUMENT(UAnimMontage)

// --- FAlphaBlend in content ---------------------------------------------------------------------------------------

namespace
{
// A name's position is its EAlphaBlendOption value: "Cubic" at index 1 parses to
// EAlphaBlendOption(1), and export indexes the table the same way back. The order must therefore
// stay in step with the enum, or import and export would both pick the wrong option.
constexpr const char* BlendOptionNames[] = {"Linear",      "Cubic",      "HermiteCubic", "Sinusoidal", "QuadraticInOut",
                                            "CubicInOut",  "QuarticInOut", "QuinticInOut", "CircularIn", "CircularOut",
                                            "CircularInOut", "ExpIn",    "ExpOut",       "ExpInOut",   "Custom"};

// Tries each name without regard to case. Out is written only on a match, so callers must check
// the result before they read it.
bool ParseBlendOption(std::string_view Text, EAlphaBlendOption& Out)
{
    for (size_t Index = 0; Index < std::size(BlendOptionNames); ++Index)
    {
        if (QS::EqualsIgnoreCase(Text, BlendOptionNames[Index]))
        {
            Out = EAlphaBlendOption(Index);
            return true;
        }
    }
    return false;
}
} // namespace

// The text form holds the blend time alone; the option and any custom curve already in Value stay
// as they are. On a parse or range failure Value is untouched and Context.Error says why.
bool TPropertyTypeTraits<FAlphaBlend>::ImportText(std::string_view Text, FAlphaBlend& Value, FPropertyImportContext& Context)
{
    const std::optional<double> Time = QS::ParseDouble(Text);
    if (!Time || QSPropertyText::FloatValueProblem(*Time))
    {
        Context.Error = "not a blend time: " + FString(Text);
        return false;
    }
    Value.SetBlendTime(float(*Time));
    return true;
}

void TPropertyTypeTraits<FAlphaBlend>::ExportText(FString& Out, const FAlphaBlend& Value) { Out += QS::Printf("%g", Value.GetBlendTime()); }

// Accepts either a bare number, taken as the blend time, or an object with any subset of the
// members. Members are applied as they are met, so absent ones keep their current values and a
// failure leaves the earlier ones already set.
bool TPropertyTypeTraits<FAlphaBlend>::ImportJson(const FJson& Json, FAlphaBlend& Value, FPropertyImportContext& Context)
{
    if (Json.is_number())
    {
        // Nine significant digits are enough to bring any float back exactly, and going through
        // the text import gives both forms the same checks.
        return ImportText(QS::Printf("%.9g", Json.get<double>()), Value, Context);
    }
    if (!Json.is_object())
    {
        Context.Error = "a blend is an object or a blend time";
        return false;
    }
    for (const auto& [Key, Member] : Json.items())
    {
        if (QS::EqualsIgnoreCase(Key, "BlendTime"))
        {
            // The type test has to come first, because get<double>() throws on a value that isn't
            // a number.
            if (!Member.is_number() || QSPropertyText::FloatValueProblem(Member.get<double>()))
            {
                Context.Error = "BlendTime: not a number: " + Member.dump();
                return false;
            }
            Value.SetBlendTime(float(Member.get<double>()));
        }
        else if (QS::EqualsIgnoreCase(Key, "BlendOption"))
        {
            EAlphaBlendOption Option;
            // Option has no initial value; it is read below only when ParseBlendOption has
            // returned true and so filled it.
            if (!Member.is_string() || !ParseBlendOption(Member.get<std::string>(), Option))
            {
                Context.Error = "BlendOption: not a blend option";
                return false;
            }
            Value.SetBlendOption(Option);
        }
        else if (QS::EqualsIgnoreCase(Key, "CustomCurve"))
        {
            if (Member.is_null())
            {
                Value.SetCustomCurve(nullptr);
                continue;
            }
            // A value that isn't a string ends up as a null curve too, so it fails with the same
            // error as a path that doesn't load.
            UCurveFloat* Curve = Member.is_string() ? FContentLoader::LoadObject<UCurveFloat>(FSoftObjectPath(Member.get<std::string>())) : nullptr;
            if (!Curve)
            {
                Context.Error = "CustomCurve: not a float curve";
                return false;
            }
            // The lambda holds the curve weakly, so a blend does not keep the asset alive. Once
            // the curve is gone the alpha passes through unchanged, which amounts to a linear
            // blend.
            Value.SetCustomCurve([Weak = TWeakObjectPtr<UCurveFloat>(Curve)](float Alpha) {
                const UCurveFloat* Held = Weak.Get();
                return Held ? Held->GetFloatValue(Alpha) : Alpha;
            });
        }
        else
        {
            // An unknown key is an error rather than ignored, so a misspelt member can't silently
            // leave a default in place.
            Context.Error = "not a member of a blend: " + Key;
            return false;
        }
    }
    return true;
}

void TPropertyTypeTraits<FAlphaBlend>::ExportJson(FJson& Out, const FAlphaBlend& Value)
{
    Out = FJson::object();
    Out["BlendTime"] = Value.GetBlendTime();
    // The option must lie within the name table, since its value is used directly as the index.
    Out["BlendOption"] = BlendOptionNames[size_t(Value.GetBlendOption())];
}

// --- segments -----------------------------------------------------------------------------------------------------

float FAnimSegment::GetLength() const
{
    const float Rate = std::abs(AnimPlayRate);
    // Written as a negated comparison so that a NaN rate also gives zero length, as a zero rate
    // does, instead of reaching the division.
    if (!(Rate > 0.0f))
    {
        return 0.0f;
    }
    return FMath::Max(AnimEndTime - AnimStartTime, 0.0f) / Rate * float(FMath::Max(LoopingCount, 1));
}

// Clamps the position to the segment, scales it by the rate and folds it into one loop. With
// StartPos 1, range 0.5 to 2.5, rate 2 and 2 loops, the length is 2; track position 2.5 has played
// 3 units, 1 into the second loop, giving animation time 1.5.
float FAnimSegment::ConvertTrackPosToAnimPos(float TrackPos) const
{
    const float Stretch = FMath::Max(AnimEndTime - AnimStartTime, 0.0f);
    if (!(Stretch > 0.0f))
    {
        return AnimStartTime;
    }
    const float Rate = std::abs(AnimPlayRate);
    const float Played = FMath::Clamp(TrackPos - StartPos, 0.0f, GetLength()) * Rate;
    // The end of the last loop is the animation's end, not its start again.
    float InLoop = std::fmod(Played, Stretch);
    // A zero remainder after some play means a loop has just finished, and this holds at inner
    // seams as well as at the last. In the example above, positions 2 and 3 both give 2.5. Only
    // the segment's very start keeps a zero remainder.
    if (InLoop == 0.0f && Played > 0.0f)
    {
        InLoop = Stretch;
    }
    // A negative rate plays the range backwards, so the distance into the loop is counted down
    // from AnimEndTime.
    return AnimPlayRate >= 0.0f ? AnimStartTime + InLoop : AnimEndTime - InLoop;
}

// --- montage ------------------------------------------------------------------------------------------------------

UAnimMontage::UAnimMontage() = default;

FName UAnimMontage::GetSectionName(int32 SectionIndex) const { return IsValidSectionIndex(SectionIndex) ? CompositeSections[SectionIndex].SectionName : NAME_None; }

int32 UAnimMontage::GetSectionIndex(FName SectionName) const
{
    for (int32 Index = 0; Index < GetNumSections(); ++Index)
    {
        if (CompositeSections[Index].SectionName == SectionName)
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

// Picks the section with the latest start at or before the position, without needing the sections
// sorted by time. On equal starts the later entry wins: with starts 0, 1.5, 1.5 and 3, position 2
// gives index 2.
int32 UAnimMontage::GetSectionIndexFromPosition(float Position) const
{
    int32 Found = INDEX_NONE;
    float FoundStart = 0.0f;
    for (int32 Index = 0; Index < GetNumSections(); ++Index)
    {
        const float Start = CompositeSections[Index].StartTime;
        if (Start <= Position && (Found == INDEX_NONE || Start >= FoundStart))
        {
            Found = Index;
            FoundStart = Start;
        }
    }
    // A position before every start falls back to the first listed section; INDEX_NONE comes back
    // only when there are no sections.
    return Found == INDEX_NONE && GetNumSections() > 0 ? 0 : Found;
}

// A section ends at the nearest later start, or at the montage's end. With starts 3, 0, 1 and
// length 4, the section at 0 ends at 1 and the one at 3 ends at 4. An invalid index yields the
// whole montage.
void UAnimMontage::GetSectionStartAndEndTime(int32 SectionIndex, float& OutStart, float& OutEnd) const
{
    OutStart = 0.0f;
    OutEnd = SequenceLength;
    if (!IsValidSectionIndex(SectionIndex))
    {
        return;
    }
    OutStart = CompositeSections[SectionIndex].StartTime;
    for (const FCompositeSection& Other : CompositeSections)
    {
        // The strict comparison skips the section itself and any that share its start, which would
        // otherwise give a zero length.
        if (Other.StartTime > OutStart && Other.StartTime < OutEnd)
        {
            OutEnd = Other.StartTime;
        }
    }
}

float UAnimMontage::GetSectionLength(int32 SectionIndex) const
{
    float Start = 0.0f, End = 0.0f;
    GetSectionStartAndEndTime(SectionIndex, Start, End);
    return End - Start;
}

bool UAnimMontage::IsValidSlot(FName SlotName) const
{
    return std::any_of(SlotAnimTracks.begin(), SlotAnimTracks.end(), [SlotName](const FSlotAnimationTrack& T) { return T.SlotName == SlotName; });
}

// Searches the first track only and returns null in a gap. The scan doesn't stop at a match, so
// where one segment ends and the next begins the later one wins. The result points into the
// segment array and is invalid once that array changes.
const FAnimSegment* UAnimMontage::GetSegmentAtPosition(float Position) const
{
    if (SlotAnimTracks.empty())
    {
        return nullptr;
    }
    const FAnimSegment* Found = nullptr;
    for (const FAnimSegment& Segment : SlotAnimTracks[0].AnimSegments)
    {
        if (Segment.StartPos <= Position && Position <= Segment.GetEndPos() + 1e-5f)
        {
            Found = &Segment;
        }
    }
    return Found;
}

// Swaps the reference and nothing else: the segment's range, rate and the montage's SequenceLength
// stay as they were for the previous animation.
void UAnimMontage::SetFirstSegmentAnimation(UAnimSequenceBase* Animation)
{
    if (HasValidSlotSetup())
    {
        SlotAnimTracks[0].AnimSegments[0].AnimReference = Animation;
    }
}

// One enabled flag is enough, provided some segment of the first track plays a UAnimSequence that
// has root motion.
bool UAnimMontage::HasRootMotion() const
{
    if (!HasValidSlotSetup() || !(bEnableRootMotionTranslation || bEnableRootMotionRotation))
    {
        return false;
    }
    return std::any_of(SlotAnimTracks[0].AnimSegments.begin(), SlotAnimTracks[0].AnimSegments.end(), [](const FAnimSegment& S) {
        const auto* Sequence = Cast<UAnimSequence>(S.AnimReference);
        return Sequence && Sequence->HasRootMotion();
    });
}

// Cuts the range into pieces that each stay within one segment and one loop, then chains their
// motion in order. An empty or backward range returns the default-constructed transform.
FTransform UAnimMontage::ExtractRootMotionFromTrackRange(float StartTrackPos, float EndTrackPos, FName RootBoneName) const
{
    FTransform Total;
    if (!HasValidSlotSetup() || !(EndTrackPos > StartTrackPos))
    {
        return Total;
    }
    for (const FAnimSegment& Segment : SlotAnimTracks[0].AnimSegments)
    {
        const auto* Sequence = Cast<UAnimSequence>(Segment.AnimReference);
        const float From = FMath::Max(StartTrackPos, Segment.StartPos);
        const float To = FMath::Min(EndTrackPos, Segment.GetEndPos());
        // Besides skipping segments without motion or overlap, the length test guarantees a
        // non-zero rate and a non-empty range, so LoopLength below is positive and can be divided
        // by.
        if (!Sequence || !Sequence->HasRootMotion() || !(To > From) || !(Segment.GetLength() > 0.0f))
        {
            continue;
        }
        // Walk the segment loop by loop: each loop's motion runs within the animation, never across its wrap.
        const float LoopLength = (Segment.AnimEndTime - Segment.AnimStartTime) / std::abs(Segment.AnimPlayRate);
        // For a one-second animation looped twice from 0 at rate 1, the range 0.75 to 1.25 becomes
        // two pieces: 0.75 to 1 in the first loop, then 0 to 0.25 in the second.
        float Cursor = From;
        while (Cursor < To - 1e-6f)
        {
            // The small bias puts a cursor that rounding left just short of a seam into the next
            // loop, rather than producing a sliver at the end of the previous one.
            const float LoopIndex = std::floor((Cursor - Segment.StartPos) / LoopLength + 1e-6f);
            const float LoopEnd = FMath::Min(To, Segment.StartPos + (LoopIndex + 1.0f) * LoopLength);
            const float LocalA = (Cursor - Segment.StartPos) - LoopIndex * LoopLength;
            const float LocalB = (LoopEnd - Segment.StartPos) - LoopIndex * LoopLength;
            const float Rate = std::abs(Segment.AnimPlayRate);
            // At a negative rate the piece runs from a later to an earlier time: at rate -1 over 0
            // to 1, local 0.25 to 0.5 is extracted from 0.75 to 0.5.
            const float AnimA = Segment.AnimPlayRate >= 0.0f ? Segment.AnimStartTime + LocalA * Rate : Segment.AnimEndTime - LocalA * Rate;
            const float AnimB = Segment.AnimPlayRate >= 0.0f ? Segment.AnimStartTime + LocalB * Rate : Segment.AnimEndTime - LocalB * Rate;
            const FTransform Piece = Sequence->ExtractRootMotion(AnimA, AnimB, RootBoneName);
            // The piece happens in the root's frame where the motion so far left it.
            Total = Piece * Total;
            Cursor = LoopEnd;
        }
    }
    // The flags are applied after the pieces are chained, so even with rotation disabled the turns
    // have already steered the accumulated translation.
    if (!bEnableRootMotionTranslation)
    {
        Total.Translation = FVector();
    }
    if (!bEnableRootMotionRotation)
    {
        Total.Rotation = FQuat();
    }
    return Total;
}

// Takes the latest segment end over all tracks, not a sum: tracks ending at 2 and 3.5 give 3.5.
// Without segments the result is 0.
float UAnimMontage::CalculateSequenceLength() const
{
    float Length = 0.0f;
    for (const FSlotAnimationTrack& Track : SlotAnimTracks)
    {
        for (const FAnimSegment& Segment : Track.AnimSegments)
        {
            Length = FMath::Max(Length, Segment.GetEndPos());
        }
    }
    return Length;
}

void UAnimMontage::PostLoad()
{
    Super::PostLoad();
    // A montage without sections gets one that starts at 0 and names no successor, so section
    // lookups have an entry to find.
    if (CompositeSections.empty())
    {
        CompositeSections.push_back(FCompositeSection{FName("Default"), 0.0f, NAME_None});
    }
}

// Returns the first problem found, prefixed with the path of the offending field, or an empty
// string when there is none.
FString UAnimMontage::Validate() const
{
    // A zero length counts as not set and is computed from the segments, so this method changes
    // the object despite being const. It must happen first, because the segment and section checks
    // below compare against SequenceLength.
    if (SequenceLength == 0.0f)
    {
        const_cast<UAnimMontage*>(this)->SequenceLength = CalculateSequenceLength();
    }
    if (FString Error = ValidateNotifies(); !Error.empty())
    {
        return Error;
    }
    constexpr float Tolerance = 1e-4f;
    for (size_t TrackIndex = 0; TrackIndex < SlotAnimTracks.size(); ++TrackIndex)
    {
        const auto& Segments = SlotAnimTracks[TrackIndex].AnimSegments;
        for (size_t Index = 0; Index < Segments.size(); ++Index)
        {
            const FAnimSegment& Segment = Segments[Index];
            const FString Field = QS::Printf("SlotAnimTracks[%d].AnimSegments[%d]", int32(TrackIndex), int32(Index));
            if (!Segment.AnimReference)
            {
                return Field + ".AnimReference: a segment needs its animation";
            }
            // Non-finite values are rejected before the range checks, since comparisons with NaN
            // are false and would let them through.
            if (!std::isfinite(Segment.StartPos) || !std::isfinite(Segment.AnimStartTime) || !std::isfinite(Segment.AnimEndTime) ||
                !std::isfinite(Segment.AnimPlayRate) || Segment.AnimPlayRate == 0.0f)
            {
                return Field + ": not a finite range and rate";
            }
            if (Segment.AnimStartTime < -Tolerance || Segment.AnimEndTime < Segment.AnimStartTime ||
                Segment.AnimEndTime > Segment.AnimReference->GetPlayLength() + Tolerance)
            {
                return Field + QS::Printf(".AnimEndTime: the range %g to %g is outside its animation", Segment.AnimStartTime, Segment.AnimEndTime);
            }
            if (Segment.StartPos < -Tolerance || Segment.GetEndPos() > SequenceLength + Tolerance)
            {
                return Field + QS::Printf(".StartPos: the segment ends at %g, outside the montage's length %g", Segment.GetEndPos(), SequenceLength);
            }
        }
    }
    for (size_t Index = 0; Index < CompositeSections.size(); ++Index)
    {
        const FCompositeSection& Section = CompositeSections[Index];
        const FString Field = QS::Printf("CompositeSections[%d]", int32(Index));
        if (!std::isfinite(Section.StartTime) || Section.StartTime < 0.0f || Section.StartTime > SequenceLength + Tolerance)
        {
            return Field + QS::Printf(".StartTime: %g is outside the montage's length %g", Section.StartTime, SequenceLength);
        }
        // GetSectionIndex returns the first match, so a repeated name finds an earlier entry than
        // its own: in A, B, A the last section looks up as 0, not 2.
        if (GetSectionIndex(Section.SectionName) != int32(Index))
        {
            return Field + ".SectionName: not a new section name";
        }
        // No successor is allowed, and so is a section that names itself or an earlier one; the
        // name only has to exist.
        if (!Section.NextSectionName.IsNone() && GetSectionIndex(Section.NextSectionName) == INDEX_NONE)
        {
            return Field + ".NextSectionName: " + Section.NextSectionName.ToString() + " is not a section";
        }
    }
    if (!std::isfinite(BlendOutTriggerTime) || !std::isfinite(BlendIn.GetBlendTime()) || !std::isfinite(BlendOut.GetBlendTime()))
    {
        return "BlendOutTriggerTime: not finite";
    }
    return FString();
}

// Converts montage time to the segment's animation time before sampling. In a gap between segments
// it returns false and leaves OutValue alone.
bool UAnimMontage::EvaluateCurve(FName CurveName, float Time, float& OutValue) const
{
    const FAnimSegment* Segment = GetSegmentAtPosition(Time);
    return Segment && Segment->AnimReference && Segment->AnimReference->EvaluateCurve(CurveName, Segment->ConvertTrackPosToAnimPos(Time), OutValue);
}

// --- notifies placed at run time ----------------------------------------------------------------------------------

float UAnimMontage::GetSamplingFrameRate() const
{
    if (HasValidSlotSetup())
    {
        // The first segment's own frame rate stands for the whole montage, without regard to
        // AnimPlayRate; 30 is used when there is no sequence with a positive rate.
        if (const UAnimSequence* Sequence = Cast<UAnimSequence>(SlotAnimTracks[0].AnimSegments[0].AnimReference); Sequence && Sequence->FrameRate > 0.0f)
        {
            return Sequence->FrameRate;
        }
    }
    return 30.0f;
}

float UAnimMontage::GetTimeAtFrame(int32 Frame) const
{
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    return std::clamp(float(Frame) / GetSamplingFrameRate(), 0.0f, std::max(0.0f, SequenceLength));
}

// At 30 frames per second, frames 15 to 45 give a trigger time of 0.5 and a duration of 1; in a
// montage 1.2 long the end is clamped and the duration is 0.7. Reversed frames give zero duration.
// The returned index holds only until an earlier notify is removed.
int32 UAnimMontage::AddNotifyStateBetweenFrames(UAnimNotifyState* State, int32 StartFrame, int32 EndFrame, FName NotifyName)
{
    if (!State)
    {
        return INDEX_NONE;
    }
    FAnimNotifyEvent Event;
    Event.TriggerTime = GetTimeAtFrame(StartFrame);
    Event.Duration = std::max(0.0f, GetTimeAtFrame(EndFrame) - Event.TriggerTime);
    Event.NotifyStateClass = State;
    Event.NotifyName = NotifyName;
    Notifies.push_back(Event);
    return int32(Notifies.size()) - 1;
}

bool UAnimMontage::RemoveNotifyAt(int32 NotifyIndex)
{
    if (NotifyIndex < 0 || NotifyIndex >= int32(Notifies.size()))
    {
        return false;
    }
    // Remember the entry and the list size now, because the handlers called below may change
    // Notifies.
    const UAnimNotifyState* State = Notifies[size_t(NotifyIndex)].NotifyStateClass;
    const UAnimNotify* Notify = Notifies[size_t(NotifyIndex)].Notify;
    const size_t Count = Notifies.size();
    // Instances are told while the entry is still in the list, so the index they receive still
    // refers to it.
    ForEachObjectOfClass(UAnimInstance::StaticClass(), [this, NotifyIndex](UObject* Object) {
        static_cast<UAnimInstance*>(Object)->HandleNotifyRemoved(this, NotifyIndex);
    });
    // An ended state's handlers may have removed notifies themselves: only the same notify, still there, goes.
    if (Notifies.size() != Count || Notifies[size_t(NotifyIndex)].NotifyStateClass != State || Notifies[size_t(NotifyIndex)].Notify != Notify)
    {
        return true;
    }
    Notifies.erase(Notifies.begin() + NotifyIndex);
    return true;
}

int32 UAnimMontage::RemoveNotifyState(const UAnimNotifyState* State)
{
    int32 Removed = 0;
    // Walking from the back means an erase shifts only entries already visited. For the list S, X,
    // S, index 2 goes first, then 0, and the result is 2. A null State ends the loop at once.
    for (int32 Index = int32(Notifies.size()) - 1; State && Index >= 0; --Index)
    {
        // The bound is checked again on each pass, since handlers run by RemoveNotifyAt may have
        // shortened the list below Index.
        if (Index < int32(Notifies.size()) && Notifies[size_t(Index)].NotifyStateClass == State && RemoveNotifyAt(Index))
        {
            ++Removed;
        }
    }
    return Removed;
}
