#pragma once
// The body's cinematic anim instance: besides the idles of its base, the look-at a dialogue's look-at track writes,
// which its anim graph feeds into the look-at and aim nodes (head, neck and upper body, and the eyes). No bone is
// turned here: the values are the graph's inputs.
#include "Cinematic/CinematicAnimInstanceBase.h"
#include "Settings/CinematicSettings.h"

#include <map>
#include <tuple>

// Per part, 1 when its look-at rotation is taken in world space, 0 in component space (blended between).
struct FLookAtBlendableSpaces
{
    QS_STRUCT(FLookAtBlendableSpaces)
    float HeadWorldSpace = 0.0f;
    float NeckWorldSpace = 0.0f;
    float EyesWorldSpace = 0.0f;
    bool operator==(const FLookAtBlendableSpaces&) const = default;
};

// Where the character looks this frame and how: target points in world space, rotation offsets per part (degrees),
// the overall weight and the share of each body part (0..1), which parts follow (mode weights 0..1), the limits.
struct FLookAtData
{
    QS_STRUCT(FLookAtData)
    FVector HeadTargetLocationWS;
    FVector EyesTargetLocationWS;
    FVector HeadRotationOffset;
    FVector EyesRotationOffset;
    FVector NeckRotationOffset;
    FVector UpperBodyRotationOffset;
    float Weight = 0.0f;
    float Blink = 0.0f;
    float EyesModeWeight = 0.0f;
    float NeckModeWeight = 0.0f;
    float UpperBodyModeWeight = 0.0f;
    float HeadInfluence = 0.0f;
    float NeckInfluence = 0.0f;
    float ChestInfluence = 0.0f;
    float ClearHeadAnimation = 0.0f;
    float HandIKWeight = 0.0f;
    FLookAtLimits Limits;
    FLookAtBlendableSpaces Spaces;
};

// The phase of a look-at section at a frame (values the blending compares).
QS_ENUM(ELookAtSectionPhase, uint8, EaseIn = 0, EaseOut = 1, Full = 2)

// What the look-at track remembers on the instance between its sections of one frame and across frames.
struct FLookAtBlendMemory
{
    // The world frame last written; none at first.
    bool bWritten = false;
    uint64 LastFrame = 0;
    // The easing of the frame's sections blended so far, whether its first writer was easing (not Full), its
    // phase and its eye interpolation speed.
    float AccumulatedEasing = 0.0f;
    bool bFirstNotFull = false;
    ELookAtSectionPhase FirstPhase = ELookAtSectionPhase::Full;
    float FirstEyeSpeed = 0.0f;
    // The last target location computed per (target tag, Head or Eyes, bone), used when the target is missing.
    std::map<std::tuple<FName, ELookAtActorType, FName>, FVector> RememberedLocations;
};

class UCinematicAnimInstance : public UCinematicAnimInstanceBase
{
    QS_CLASS(UCinematicAnimInstance, UCinematicAnimInstanceBase)
public:
    // Nobody is looked at: the mode weights and the weight drop to 0 at once (the rest stays for a blend back).
    void ResetLookAt();

    void NativeInitializeAnimation() override;

    FLookAtData LookAtData;
    FLookAtBlendMemory LookAtMemory;
};
