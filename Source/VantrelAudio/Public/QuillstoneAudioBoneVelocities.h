#pragma once
// Answered by characters whose limbs drive sounds (footsteps, swings): the world velocity of four bones.
#include "Core/Math.h"
#include "Object/Object.h"

class UQuillstoneAudioBoneVelocities : public UInterface
{
    QS_CLASS(UQuillstoneAudioBoneVelocities, UInterface)
};

class IQuillstoneAudioBoneVelocities
{
    QS_INTERFACE(UQuillstoneAudioBoneVelocities)
public:
    virtual ~IQuillstoneAudioBoneVelocities() = default;
    // World units per second.
    virtual FVector GetFootRightBoneVelocity() const = 0;
    virtual FVector GetFootLeftBoneVelocity() const = 0;
    virtual FVector GetHandRightBoneVelocity() const = 0;
    virtual FVector GetHandLeftBoneVelocity() const = 0;
};
