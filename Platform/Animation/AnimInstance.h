#pragma once
// The animation instance of a skeletal mesh: it evaluates nothing here; it carries the game's animation state,
// among it the montages it plays.
#include "Object/Object.h"

#include <memory>
#include <vector>

class UAnimMontage;

// A blend from one weight to another over a time.
struct FAlphaBlend
{
    // Seconds the blend takes.
    float BlendTime = 0.0f;
    // The weight reached so far, 0 to 1.
    float BlendedValue = 0.0f;

    float GetBlendTime() const { return BlendTime; }
    float GetBlendedValue() const { return BlendedValue; }
};

// One playing of a montage on an animation instance.
struct FAnimMontageInstance
{
    UAnimMontage* Montage = nullptr;
    // Seconds into the montage.
    float Position = 0.0f;
    float PlayRate = 1.0f;
    // The blend in of the montage: its weight in the pose.
    FAlphaBlend Blend;

    float GetPosition() const { return Position; }
    float GetPlayRate() const { return PlayRate; }
    float GetWeight() const { return Blend.GetBlendedValue(); }
};

class UAnimInstance : public UObject
{
    QS_CLASS(UAnimInstance, UObject)
public:
    // Starts the montage at the rate from the position (seconds), blending in over its blend-in time; answers
    // the new instance (null for no montage or a rate that is not above 0). Nothing advances it here.
    FAnimMontageInstance* PlayMontage(UAnimMontage* Montage, float PlayRate = 1.0f, float StartPosition = 0.0f);
    // The most recently started instance of the montage; null when it does not play.
    FAnimMontageInstance* GetActiveInstanceForMontage(const UAnimMontage* Montage) const;

private:
    std::vector<std::unique_ptr<FAnimMontageInstance>> MontageInstances;
};
