/*
 * Crossfades between two idle animations and lets idles that are replaced midway fade out in extra
 * slots. Initialize sizes and frees those slots; Update then takes the parameters from the proxy
 * and the config from the settings, moves the weights and advances the play times. Evaluate
 * changes nothing: it turns the current state into weighted layers, which EvaluateCurve of the
 * resulting pose stacks over a base value.
 */
#include "Cinematic/AnimNode_CinematicIdle.h"
#include "Animation/AnimSequence.h"
#include "Cinematic/CinematicAnimInstanceBase.h"
#include "Cinematic/CinematicIdleAnimMetaData.h"
#include "Core/Random.h"
#include "Settings/CinematicSettings.h"

#include <algorithm>

namespace
{
// Weights at or below this count as zero, so a nearly finished fade ends instead of lingering.
constexpr float IdleBlendEpsilon = 0.0001f;
const FName NAME_IdleStartMarker("start");

// A zero-length sequence is refused too, since UpdateChannel divides by the play length.
bool IsPlayableIdle(const UAnimSequence* Sequence) { return Sequence && Sequence->GetPlayLength() > 0.0f; }

// Moves Value towards Target at a constant rate: the full range 0..1 in RiseTime going up, FallTime going down;
// a time of 0 (or less) jumps.
float MoveIdleValue(float Value, float Target, float RiseTime, float FallTime, float DeltaSeconds)
{
    const float Time = Target > Value ? RiseTime : FallTime;
    if (Time <= 0.0f)
    {
        return Target;
    }
    // With a RiseTime of 0.5 and a DeltaSeconds of 0.1 the step is 0.2, so 0.5 becomes 0.7 and 0.9
    // stops at a target of 1. A value already at its target takes the falling branch and stays
    // there.
    const float Step = DeltaSeconds / Time;
    return Target > Value ? std::min(Value + Step, Target) : std::max(Value - Step, Target);
}

// Where a new idle starts: where the other channel plays it, at a "start" marker, or anywhere.
float PickIdleStartTime(const UAnimSequence& Sequence, const FIdleChannelRuntime& Other)
{
    // Sharing the other channel's time keeps both in phase, so a crossfade between two uses of one
    // sequence does not blend different moments of it.
    if (Other.Blend.Pose.ActiveSequence == &Sequence)
    {
        return Other.Blend.Pose.Player.GetAccumulatedTime();
    }
    std::vector<float> Starts;
    for (const FAnimSyncMarker& Marker : Sequence.SyncMarkers)
    {
        if (Marker.MarkerName == NAME_IdleStartMarker)
        {
            Starts.push_back(Marker.Time);
        }
    }
    if (!Starts.empty())
    {
        // With several start markers, one is drawn at random.
        return Starts[size_t(FMath::RandHelper(int32(Starts.size())))];
    }
    return float(FMath::Rand()) / float(FMath::RandMax + 1) * Sequence.GetPlayLength();
}

float EvaluateIdleCurve(const UAnimSequence* Sequence, FName CurveName, float Time)
{
    // Stays 0 for a null sequence, which then adds nothing to an additive pose.
    float Value = 0.0f;
    if (Sequence)
    {
        Sequence->EvaluateCurve(CurveName, Time, Value);
    }
    return Value;
}

void SetIdlePlayRates(FIdleBlendState& State, float Rate)
{
    State.Blend.Pose.Player.SetPlayRate(Rate);
    State.Blend.Pose.LowIntensityPlayer.SetPlayRate(Rate);
}

void AdvanceIdlePlayers(FIdleBlendState& State, float DeltaSeconds)
{
    FIdlePoseRuntime& Pose = State.Blend.Pose;
    // A channel without weight keeps its play time, so the same sequence resumes from there when
    // it fades in again.
    if (!Pose.ActiveSequence || State.BlendWeight <= 0.0f)
    {
        return;
    }
    Pose.Player.Advance(DeltaSeconds);
    if (Pose.LowIntensitySequence)
    {
        Pose.LowIntensityPlayer.Advance(DeltaSeconds);
    }
}

FCinematicIdlePoseLayer MakeIdleLayer(const FIdleBlendState& State, float Weight)
{
    const FIdlePoseRuntime& Pose = State.Blend.Pose;
    FCinematicIdlePoseLayer Layer;
    Layer.Sequence = Pose.ActiveSequence;
    Layer.Time = Pose.Player.GetAccumulatedTime();
    Layer.LowIntensitySequence = Pose.LowIntensitySequence;
    Layer.LowIntensityTime = Pose.LowIntensityPlayer.GetAccumulatedTime();
    // Without a low-intensity sequence there is nothing to mix with, so the main pose counts in
    // full.
    Layer.Intensity = Pose.LowIntensitySequence ? std::clamp(State.Intensity, 0.0f, 1.0f) : 1.0f;
    Layer.Weight = Weight;
    return Layer;
}
} // namespace

float FCinematicIdlePose::EvaluateCurve(FName CurveName, float BaseValue) const
{
    float Value = BaseValue;
    for (const FCinematicIdlePoseLayer& Layer : Layers)
    {
        float Pose = EvaluateIdleCurve(Layer.Sequence, CurveName, Layer.Time);
        if (Layer.LowIntensitySequence)
        {
            const float Low = EvaluateIdleCurve(Layer.LowIntensitySequence, CurveName, Layer.LowIntensityTime);
            // Intensity 0 gives the low pose and 1 the main pose: with Low 1, Pose 3 and Intensity
            // 0.25 the result is 1.5.
            Pose = Low + (Pose - Low) * Layer.Intensity;
        }
        // Over a Value of 1, a Pose of 3 with Weight 0.5 gives 2.5 when additive and 2 otherwise.
        // In the second case a later layer covers part of the earlier ones, so the order of Layers
        // matters.
        Value = bAdditive ? Value + Pose * Layer.Weight : Value + (Pose - Value) * Layer.Weight;
    }
    return Value;
}

void FAnimNode_CinematicIdle::Initialize()
{
    DynamicBlends.resize(NumDynamicBlendSlots);
    for (FIdleChannelRuntime* Channel : {&ChannelA, &ChannelB})
    {
        Channel->Clear();
    }
    for (FDynamicIdleBlend& Slot : DynamicBlends)
    {
        Slot.Clear();
        Slot.bFree = true;
    }
    Params = FCinematicIdleParams();
}

void FAnimNode_CinematicIdle::Update(const FCinematicAnimInstanceBaseProxy& Proxy, float DeltaSeconds)
{
    const FCinematicIdleParams* Found = Proxy.FindIdleParams(Type);
    // A type without an entry falls back to default parameters, so the last update's values do not
    // stick.
    Params = Found ? *Found : FCinematicIdleParams();
    Config = UCinematicSettings::Get()->GetIdleConfig(Type);
    const float Alpha = std::clamp(Params.Alpha, 0.0f, 1.0f);
    // The channels get complementary targets: an Alpha of 0.7 gives A 0.7 and B 0.3. A is updated
    // first, so when both switch to the same new sequence in one update, B finds it already in A
    // and copies its start time.
    UpdateChannel(ChannelA, Params.A, Params.WeightA, Alpha, ChannelB, DeltaSeconds);
    UpdateChannel(ChannelB, Params.B, Params.WeightB, 1.0f - Alpha, ChannelA, DeltaSeconds);
    UpdateDynamicBlends(DeltaSeconds);

    // Freezing stops the play times only; the weights above keep moving towards their targets. The
    // rate is set before the players advance, so it takes effect in this same update.
    const float Rate = Proxy.bFreezeIdles ? 0.0f : 1.0f;
    SetIdlePlayRates(ChannelA, Rate);
    SetIdlePlayRates(ChannelB, Rate);
    for (FDynamicIdleBlend& Slot : DynamicBlends)
    {
        SetIdlePlayRates(Slot, Rate);
    }
    AdvanceIdlePlayers(ChannelA, DeltaSeconds);
    AdvanceIdlePlayers(ChannelB, DeltaSeconds);
    for (FDynamicIdleBlend& Slot : DynamicBlends)
    {
        if (!Slot.bFree)
        {
            AdvanceIdlePlayers(Slot, DeltaSeconds);
        }
    }
}

void FAnimNode_CinematicIdle::UpdateChannel(FIdleChannelRuntime& Channel, UAnimSequence* Sequence, float TargetWeight, float TargetBlend,
                                            const FIdleChannelRuntime& Other, float DeltaSeconds)
{
    FIdlePoseRuntime& Pose = Channel.Blend.Pose;
    const bool bValid = IsPlayableIdle(Sequence);
    if (bValid && Sequence != Pose.ActiveSequence)
    {
        // Channel.Weight still holds the last update's value here, so this asks how visible the
        // outgoing idle was. The copy must be made before the lines below overwrite the pose.
        if (Config.bPerformDynamicBlend && Pose.ActiveSequence && Channel.Weight * Channel.BlendWeight > IdleBlendEpsilon)
        {
            MoveToDynamicSlot(Channel);
        }
        const float Start = PickIdleStartTime(*Sequence, Other);
        Pose.ActiveSequence = Sequence;
        Pose.Player.Sequence = Sequence;
        Pose.Player.SetAccumulatedTime(Start);
        const auto* MetaData = Sequence->FindMetaDataByClass<UCinematicIdleAnimMetaData>();
        Pose.LowIntensitySequence = MetaData ? MetaData->LowIntensitySequence : nullptr;
        Pose.LowIntensityPlayer.Sequence = Pose.LowIntensitySequence;
        // Both sequences start at the same fraction of their length: a Start of 2 in a sequence of
        // 4 seconds puts a low-intensity sequence of 6 seconds at 3.
        Pose.LowIntensityPlayer.SetAccumulatedTime(
            Pose.LowIntensitySequence ? Start / Sequence->GetPlayLength() * Pose.LowIntensitySequence->GetPlayLength() : 0.0f);
        // With dynamic blending the new idle fades in from 0 while the old one fades out in its
        // slot.
        Channel.BlendWeight = Config.bPerformDynamicBlend ? 0.0f : 1.0f;
    }

    Channel.Weight = std::max(TargetWeight, 0.0f);
    Channel.TargetIntensity = Channel.Weight;
    Channel.Intensity = Pose.LowIntensitySequence && Config.bPerformDynamicBlend
                            ? MoveIdleValue(Channel.Intensity, Channel.TargetIntensity, Config.BlendInTime, Config.BlendOutTime, DeltaSeconds)
                            : Channel.TargetIntensity;

    // The channel's share of the crossfade, reached over the blend times with dynamic blending.
    Channel.TargetBlend = bValid ? TargetBlend : 0.0f;
    // An unplayable sequence only sets the target to 0. The pose stays in the channel, so the last
    // idle can fade out instead of vanishing.
    Channel.BlendWeight = Config.bPerformDynamicBlend
                              ? MoveIdleValue(Channel.BlendWeight, Channel.TargetBlend, Config.BlendInTime, Config.BlendOutTime, DeltaSeconds)
                              : Channel.TargetBlend;
    Channel.BlendWeight = std::clamp(Channel.BlendWeight, 0.0f, 1.0f);
    if (!bValid && Channel.BlendWeight <= IdleBlendEpsilon)
    {
        Channel.BlendWeight = 0.0f;
    }
}

void FAnimNode_CinematicIdle::MoveToDynamicSlot(const FIdleChannelRuntime& Channel)
{
    if (DynamicBlends.empty())
    {
        return;
    }
    // A free slot is preferred. If all are busy, the one with the smallest effective weight is
    // overwritten, as its loss shows least: 0.5 * 0.2 = 0.1 gives way before 1 * 0.3 = 0.3.
    auto Slot = std::find_if(DynamicBlends.begin(), DynamicBlends.end(), [](const FDynamicIdleBlend& Blend) { return Blend.bFree; });
    if (Slot == DynamicBlends.end())
    {
        Slot = std::min_element(DynamicBlends.begin(), DynamicBlends.end(), [](const FDynamicIdleBlend& L, const FDynamicIdleBlend& R) {
            return L.Weight * L.BlendWeight < R.Weight * R.BlendWeight;
        });
    }
    // The cast limits the assignment to the shared FIdleBlendState part, so bFree has to be set
    // separately.
    static_cast<FIdleBlendState&>(*Slot) = Channel;
    Slot->bFree = false;
}

void FAnimNode_CinematicIdle::UpdateDynamicBlends(float DeltaSeconds)
{
    for (FDynamicIdleBlend& Slot : DynamicBlends)
    {
        if (Slot.bFree)
        {
            continue;
        }
        // The target is 0, so the rise time is never used and is passed as 0. With a BlendOutTime
        // of 0.4 and a DeltaSeconds of 0.1, a weight of 0.5 falls to 0.25 and then to 0, which
        // frees the slot. A slot filled earlier in this update takes its first step now, and
        // turning dynamic blending off empties the slots at once.
        Slot.BlendWeight = Config.bPerformDynamicBlend ? MoveIdleValue(Slot.BlendWeight, 0.0f, 0.0f, Config.BlendOutTime, DeltaSeconds) : 0.0f;
        if (Slot.BlendWeight <= IdleBlendEpsilon)
        {
            Slot.Clear();
            Slot.bFree = true;
        }
    }
}

FCinematicIdlePose FAnimNode_CinematicIdle::Evaluate() const
{
    FCinematicIdlePose Result;
    Result.bAdditive = Config.bIsAdditive;
    const auto ChannelWeight = [](const FIdleChannelRuntime& Channel) {
        if (!Channel.Blend.Pose.ActiveSequence || Channel.BlendWeight <= 0.0f)
        {
            return 0.0f;
        }
        return Channel.Blend.Pose.LowIntensitySequence ? Channel.Weight : Channel.Weight * Channel.BlendWeight;
    };
    float WeightA = ChannelWeight(ChannelA);
    float WeightB = ChannelWeight(ChannelB);
    if (Config.bNormalizeWeights)
    {
        // Weights of 0.5 and 0.25 become 2/3 and 1/3. A sum near zero gives 0 for both, which
        // avoids dividing by it and leaves both layers out.
        const float Sum = WeightA + WeightB;
        WeightA = Sum > IdleBlendEpsilon ? WeightA / Sum : 0.0f;
        WeightB = Sum > IdleBlendEpsilon ? WeightB / Sum : 0.0f;
    }
    if (WeightA > 0.0f)
    {
        Result.Layers.push_back(MakeIdleLayer(ChannelA, WeightA));
    }
    if (WeightB > 0.0f)
    {
        Result.Layers.push_back(MakeIdleLayer(ChannelB, WeightB));
    }
    // Fading idles come after the channels and take no part in the normalization, so the layer
    // weights can add up to more than 1.
    for (const FDynamicIdleBlend& Slot : DynamicBlends)
    {
        if (!Slot.bFree && Slot.Weight * Slot.BlendWeight > 0.0f)
        {
            Result.Layers.push_back(MakeIdleLayer(Slot, Slot.Weight * Slot.BlendWeight));
        }
    }
    return Result;
}
