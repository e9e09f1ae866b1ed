#pragma once
// The idle kinds a sequence or a character sets on a cinematic anim instance, and what it sets for one kind.
#include "Core/CoreTypes.h"
#include "Object/ObjectMacros.h"

class UAnimSequence;

// Which idle of a character (one byte, values content stores). Idle and IdleOverlay play on the body's instance,
// the other three on the head's.
QS_ENUM(ECinematicIdleType, uint8, Idle = 0, IdleOverlay = 1, FaceIdle = 2, FaceIdleOverlay = 3, EyeIdle = 4)

// What loops for one idle kind: channel A plays A at WeightA scaled by Alpha, channel B plays B at WeightB scaled by
// 1 - Alpha (Alpha is taken in 0..1, weights at 0 or more). Alpha crossfades the two.
struct FCinematicIdleParams
{
    QS_STRUCT(FCinematicIdleParams)
    UAnimSequence* A = nullptr;
    UAnimSequence* B = nullptr;
    float WeightA = 1.0f;
    float WeightB = 1.0f;
    float Alpha = 1.0f;
    bool operator==(const FCinematicIdleParams&) const = default;
};

// How the idle nodes of one kind play (the cinematic settings' IdleConfigByType): added on top of the pose or
// blended into it, crossfading new sequences through fading slots, and with the two channels' weights normalised.
// Blend times in seconds; a kind without an entry plays with everything off and times 0.
struct FCinematicIdleConfig
{
    QS_STRUCT(FCinematicIdleConfig)
    bool bIsAdditive = false;
    bool bPerformDynamicBlend = false;
    bool bNormalizeWeights = false;
    float BlendInTime = 0.0f;
    float BlendOutTime = 0.0f;
    bool operator==(const FCinematicIdleConfig&) const = default;
};
