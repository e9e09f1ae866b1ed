#pragma once
// The body's cinematic anim instance: the look-at a dialogue's look-at track writes, which its graph turns into
// head, neck and upper-body poses. Declared with the record's directions and weights; its limits and blendable
// spaces, and the look-at blending memory, come with the dialogue's look-at.
#include "Cinematic/CinematicAnimInstanceBase.h"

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
};

class UCinematicAnimInstance : public UCinematicAnimInstanceBase
{
    QS_CLASS(UCinematicAnimInstance, UCinematicAnimInstanceBase)
public:
    FLookAtData LookAtData;
};
