/*
 * Reads animation curves at a given time, and searches them for the time at which they reach a
 * given value, for sequence players and blend space players. Both directions walk neighbouring key
 * pairs and interpolate linearly between them. Sequence players work in seconds, while blend space
 * players work in a fraction of the sample's length, so the blend space functions convert between
 * the two. The player functions return the reference they were given, which lets graph calls be
 * chained, and they leave the node alone when it is null.
 */
#include "Animation/OstraLocomotionAnimGraphLibrary.h"
#include "Animation/AnimSequence.h"
#include "Animation/BlendSpace.h"

#include <algorithm>
#include <cmath>

namespace
{
using FKeys = std::vector<std::pair<float, float>>;

bool GetKeys(const UAnimSequenceBase* Animation, FName CurveName, FKeys& OutKeys)
{
    const auto* Sequence = Cast<UAnimSequence>(Animation);
    return Sequence && Sequence->GetCurveKeys(CurveName, OutKeys);
}
} // namespace

// The result is 0 when the curve cannot be read or Time lies outside its keys, and -1 when it has
// fewer than two keys. End values are not extended past the first or last key.
float UOstraLocomotionAnimGraphLibrary::EvaluateCurveAtTime(const UAnimSequenceBase* Animation, FName CurveName, float Time)
{
    FKeys Keys;
    if (!GetKeys(Animation, CurveName, Keys))
    {
        return 0.0f;
    }
    if (Keys.size() < 2)
    {
        return -1.0f;
    }
    for (size_t Index = 0; Index + 1 < Keys.size(); ++Index)
    {
        const auto [T0, V0] = Keys[Index];
        const auto [T1, V1] = Keys[Index + 1];
        // The last pair includes its end, so the last key's time gives the last key's value.
        const bool bLastPair = Index + 2 == Keys.size();
        // Ranges are half open, so a time shared by two pairs belongs to the later one. With keys
        // 0 and 5 both at time 1, followed by a later key, time 1 reads 5.
        if (T0 <= Time && (Time < T1 || (bLastPair && Time == T1)))
        {
            // A last pair with both keys at one time would divide by zero; it yields its first
            // value instead. Otherwise keys of 0 at 0 s and 10 at 1 s give 2.5 at 0.25 s.
            const float Fraction = std::abs(T1 - T0) <= 1e-8f ? 0.0f : (Time - T0) / (T1 - T0);
            return V0 + (V1 - V0) * Fraction;
        }
    }
    return 0.0f;
}

// Returns the time in seconds from the first pair that passes the tests, or -1 if none does.
// StartTime only rules out pairs that end before it; a pair reaching past it is searched whole.
float UOstraLocomotionAnimGraphLibrary::FindTimeOfCurveValue(const UAnimSequenceBase* Animation, FName CurveName, float Value, float StartTime,
                                                             float MinCurveChangeRate, float MaxCurveChangeRate)
{
    FKeys Keys;
    if (!GetKeys(Animation, CurveName, Keys) || Keys.size() < 2)
    {
        return -1.0f;
    }
    for (size_t Index = 0; Index + 1 < Keys.size(); ++Index)
    {
        const auto [T0, V0] = Keys[Index];
        const auto [T1, V1] = Keys[Index + 1];
        // A pair at one time has no slope.
        if (T1 < StartTime || T1 == T0)
        {
            continue;
        }
        // The rate is signed, in curve units per second, so the limits can tell a rising stretch
        // from a falling one. Keys of 100 at 0 s and 0 at 2 s have a rate of -50, and the value 25
        // is found at 1.5 s.
        const float Rate = (V1 - V0) / (T1 - T0);
        const bool bBetween = (V0 <= Value && Value <= V1) || (V1 <= Value && Value <= V0);
        if (MinCurveChangeRate <= Rate && Rate <= MaxCurveChangeRate && bBetween)
        {
            // A flat pair matches only its own value and gives its start time, which also avoids
            // dividing by zero.
            const float Fraction = std::abs(V1 - V0) <= 1e-8f ? 0.0f : (Value - V0) / (V1 - V0);
            return T0 + (T1 - T0) * Fraction;
        }
    }
    return -1.0f;
}

FSequencePlayerReference UOstraLocomotionAnimGraphLibrary::ExtractCurveValue(const FSequencePlayerReference& SequencePlayer, FName CurveName,
                                                                              float& OutCurveValue)
{
    // Without a sequence to read, OutCurveValue keeps the caller's value.
    if (SequencePlayer.Node && Cast<UAnimSequence>(SequencePlayer.Node->GetSequence()))
    {
        OutCurveValue = EvaluateCurveAtTime(SequencePlayer.Node->GetSequence(), CurveName, SequencePlayer.Node->GetAccumulatedTime());
    }
    return SequencePlayer;
}

FSequencePlayerReference UOstraLocomotionAnimGraphLibrary::SeekToCurveValue(const FSequencePlayerReference& SequencePlayer, FName CurveName,
                                                                             float CurveValue, float SeekStartPosition, float& OutPosition,
                                                                             float MinCurveChangeRate, float MaxCurveChangeRate)
{
    if (SequencePlayer.Node && Cast<UAnimSequence>(SequencePlayer.Node->GetSequence()))
    {
        OutPosition = FindTimeOfCurveValue(SequencePlayer.Node->GetSequence(), CurveName, CurveValue, SeekStartPosition, MinCurveChangeRate,
                                           MaxCurveChangeRate);
        // A failed search leaves -1 in OutPosition for the caller to see, while the node itself
        // goes to 0.
        SequencePlayer.Node->SetAccumulatedTime(std::max(OutPosition, 0.0f));
    }
    return SequencePlayer;
}

FBlendSpacePlayerReference UOstraLocomotionAnimGraphLibrary::ExtractBlendSpaceCurveValue(const FBlendSpacePlayerReference& BlendSpacePlayer,
                                                                                          FName CurveName, float& OutCurveValue)
{
    const FAnimNode_BlendSpacePlayer* Node = BlendSpacePlayer.Node;
    if (!Node || !Node->GetBlendSpace())
    {
        return BlendSpacePlayer;
    }
    std::vector<FBlendSampleData> Samples;
    Node->GetBlendSpace()->GetSamplesFromBlendInput(Node->GetPosition(), Samples);
    float Value = 0.0f;
    for (const FBlendSampleData& Sample : Samples)
    {
        const float Length = Sample.Animation ? Sample.Animation->GetPlayLength() : 0.0f;
        // Accumulated time is a fraction here, so each sample is read at its own second: at 0.5,
        // samples lasting 1 s and 2 s are read at 0.5 s and 1 s. Values of 40 and 80 weighted 0.25
        // and 0.75 add up to 70.
        Value += EvaluateCurveAtTime(Sample.Animation, CurveName, Node->GetAccumulatedTime() * Length) * std::clamp(Sample.TotalWeight, 0.0f, 1.0f);
    }
    OutCurveValue = Value;
    return BlendSpacePlayer;
}

FBlendSpacePlayerReference UOstraLocomotionAnimGraphLibrary::SeekStartPositionToCurveValue(const FBlendSpacePlayerReference& BlendSpacePlayer,
                                                                                            FName CurveName, float CurveValue, const FVector& Position,
                                                                                            float SeekStartPosition, float& OutStartPosition,
                                                                                            float MinCurveChangeRate, float MaxCurveChangeRate)
{
    FAnimNode_BlendSpacePlayer* Node = BlendSpacePlayer.Node;
    std::vector<FBlendSampleData> Samples;
    // The samples come from the Position argument, not from the node's current position.
    if (!Node || !Node->GetBlendSpace() || !Node->GetBlendSpace()->GetSamplesFromBlendInput(Position, Samples) || Samples.empty())
    {
        return BlendSpacePlayer;
    }
    // One sample decides the start, since samples can reach the value at different times. On equal
    // weights the earlier one stays.
    const FBlendSampleData* Heaviest = &Samples.front();
    for (const FBlendSampleData& Sample : Samples)
    {
        if (Sample.TotalWeight > Heaviest->TotalWeight)
        {
            Heaviest = &Sample;
        }
    }
    const float Time = FindTimeOfCurveValue(Heaviest->Animation, CurveName, CurveValue, SeekStartPosition, MinCurveChangeRate, MaxCurveChangeRate);
    const float Length = Heaviest->Animation ? Heaviest->Animation->GetPlayLength() : 0.0f;
    // Seconds become a fraction again: 0.6 s in a 2 s animation gives 0.3. A failed search or zero
    // length gives 0, so the output alone does not reveal a miss.
    OutStartPosition = Time >= 0.0f && Length > 0.0f ? Time / Length : 0.0f;
    Node->SetStartPosition(OutStartPosition);
    Node->SetAccumulatedTime(OutStartPosition);
    return BlendSpacePlayer;
}

FBlendSpacePlayerReference UOstraLocomotionAnimGraphLibrary::SetStartPosition(const FBlendSpacePlayerReference& BlendSpacePlayer, float StartPosition)
{
    if (BlendSpacePlayer.Node)
    {
        BlendSpacePlayer.Node->SetStartPosition(StartPosition);
    }
    return BlendSpacePlayer;
}

// Time is a fraction of the length, as in the blend space functions above, not seconds.
FBlendSpacePlayerReference UOstraLocomotionAnimGraphLibrary::SetAccumulatedTime(const FBlendSpacePlayerReference& BlendSpacePlayer, float Time)
{
    if (BlendSpacePlayer.Node)
    {
        BlendSpacePlayer.Node->SetAccumulatedTime(Time);
    }
    return BlendSpacePlayer;
}
