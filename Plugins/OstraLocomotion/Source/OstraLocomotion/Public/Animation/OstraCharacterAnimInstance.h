#pragma once
// The locomotion anim instance of a character. Declared with its stack of linked anim layers; pushing and popping
// layers, and the rest of the instance, come with the locomotion.
#include "Animation/AnimInstance.h"

#include <vector>

struct FOstraLinkedAnimLayer
{
    TSubclassOf<UAnimInstance> LayerClass;
    int32 Handle = INDEX_NONE;
};

struct FOstraHandIKTarget
{
    FVector Location = FVector::ZeroVector();
    FRotator Rotation;
};

class UOstraCharacterAnimInstance : public UAnimInstance
{
    QS_CLASS(UOstraCharacterAnimInstance, UAnimInstance)
public:
    // In the order they were pushed.
    const std::vector<FOstraLinkedAnimLayer>& GetLinkedAnimLayers() const { return LinkedAnimLayers; }

    // Where a hand's inverse kinematics reaches (world space), overwriting that hand's slot; the anim graph blends
    // the slots in and out.
    void SetHandIKTarget(const FVector& Location, const FRotator& Rotation, bool bLeftHand)
    {
        FOstraHandIKTarget& Slot = bLeftHand ? LeftHandIKTarget : RightHandIKTarget;
        Slot.Location = Location;
        Slot.Rotation = Rotation;
    }
    const FOstraHandIKTarget& GetHandIKTarget(bool bLeftHand) const { return bLeftHand ? LeftHandIKTarget : RightHandIKTarget; }

protected:
    std::vector<FOstraLinkedAnimLayer> LinkedAnimLayers;

private:
    FOstraHandIKTarget LeftHandIKTarget;
    FOstraHandIKTarget RightHandIKTarget;
};
