#pragma once
// The anim-graph node that loops one kind of idle of a cinematic anim instance: channel A and channel B play the
// kind's two sequences, crossfaded by its Alpha; with dynamic blending a replaced sequence fades out in one of four
// slots while its successor fades in, and a low-intensity variant (the sequence's meta data) takes over as the
// weight drops. Runs on animation workers over the proxy's copy of the parameters, never the instance's own.
//
// Evaluating gives the layers the node adds onto the base pose, in order (channel A, channel B, the fading slots),
// each a sampled sequence with its weight; EvaluateCurve applies them to a curve channel of the base pose.
#include "Animation/AnimNodeReferences.h"
#include "Cinematic/CinematicIdleTypes.h"
#include "Core/Name.h"

#include <vector>

class UAnimSequence;
struct FCinematicAnimInstanceBaseProxy;

// What one channel or fading slot plays: the main sequence and its low-intensity variant, each with its player.
struct FIdlePoseRuntime
{
    FAnimNode_SequencePlayer Player;
    FAnimNode_SequencePlayer LowIntensityPlayer;
    UAnimSequence* ActiveSequence = nullptr;
    UAnimSequence* LowIntensitySequence = nullptr;
};

struct FIdleBlendRuntime
{
    FIdlePoseRuntime Pose;
};

// A channel's or slot's pose with its runtime values: the blend (0..1, fading in and out), the weight parameter,
// and the intensity that picks between the main and the low-intensity pose (0..1 used).
struct FIdleBlendState
{
    FIdleBlendRuntime Blend;
    float BlendWeight = 0.0f;
    float Weight = 0.0f;
    float Intensity = 0.0f;
    float TargetIntensity = 0.0f;
    float TargetBlend = 0.0f;
    // Back to nothing playing (the players keep their sequence-less state).
    void Clear() { *this = FIdleBlendState(); }
};

struct FIdleChannelRuntime : FIdleBlendState
{
};

// A fading slot: a replaced channel pose that fades out over the kind's blend-out time, then frees the slot.
struct FDynamicIdleBlend : FIdleBlendState
{
    bool bFree = true;
};

// One sampled layer of the node's output.
struct FCinematicIdlePoseLayer
{
    const UAnimSequence* Sequence = nullptr;
    float Time = 0.0f;
    const UAnimSequence* LowIntensitySequence = nullptr;
    float LowIntensityTime = 0.0f;
    // 1 shows the main pose, 0 the low-intensity one (only with a low-intensity sequence).
    float Intensity = 1.0f;
    float Weight = 0.0f;
};

struct FCinematicIdlePose
{
    // Layers add onto the pose; otherwise each is blended into it by its weight.
    bool bAdditive = false;
    std::vector<FCinematicIdlePoseLayer> Layers;
    // The curve of the base pose (BaseValue) with the layers applied; a sequence without the curve gives 0.
    float EvaluateCurve(FName CurveName, float BaseValue) const;
};

struct FAnimNode_CinematicIdle
{
    ECinematicIdleType Type = ECinematicIdleType::Idle;
    FIdleChannelRuntime ChannelA;
    FIdleChannelRuntime ChannelB;
    // Authored with any number of slots; runs with exactly NumDynamicBlendSlots.
    std::vector<FDynamicIdleBlend> DynamicBlends;
    static constexpr size_t NumDynamicBlendSlots = 4;

    // Starts over: four free slots, both channels playing nothing.
    void Initialize();
    // One update by the frame's seconds from the proxy's copy (and the kind's configuration).
    void Update(const FCinematicAnimInstanceBaseProxy& Proxy, float DeltaSeconds);
    FCinematicIdlePose Evaluate() const;

    // The parameters of this update (the defaults without an entry of the kind).
    FCinematicIdleParams Params;
    FCinematicIdleConfig Config;

private:
    void UpdateChannel(FIdleChannelRuntime& Channel, UAnimSequence* Sequence, float TargetWeight, float TargetBlend, const FIdleChannelRuntime& Other,
                       float DeltaSeconds);
    void MoveToDynamicSlot(const FIdleChannelRuntime& Channel);
    void UpdateDynamicBlends(float DeltaSeconds);
};
