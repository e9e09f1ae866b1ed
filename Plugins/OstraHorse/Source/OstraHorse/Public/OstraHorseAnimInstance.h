#pragma once
// The horse's anim instance: the speed the horse really moves at (optionally remapped), whether it moves, and a
// yaw per spine bone so that the body bends along the circle the horse turns on. It reads the horse movement's
// snapshot in the thread-safe update.
#include "Animation/AnimInstance.h"
#include "Content/Curves.h"

class UOstraHorseAnimInstance : public UAnimInstance
{
    QS_CLASS(UOstraHorseAnimInstance, UAnimInstance)
public:
    // The spine chain, root first; each bone the parent of the next.
    std::vector<FName> SpineBoneNames;
    FRuntimeFloatCurve SpeedMappingCurve;
    bool bUseSpeedMappingCurve = false;
    // Interpolation speed of the spine yaws; 0 or less snaps.
    float SpineRotationInterpolator = 8.0f;
    FVector SpineRootBoneLocationAS;
    float CurrentSpeed = 0.0f;
    bool bIsMoving = false;

    // Degrees; 0 outside the chain. Any thread.
    float GetSpineBoneYaw(int32 SpineBoneIndex) const;

    struct FSpineBone
    {
        int32 BoneIndex = INDEX_NONE;
        // Distance to the next bone of the chain (cm); 0 for the last.
        float Length = 0.0f;
        float TargetYaw = 0.0f;
        float CurrentYaw = 0.0f;
    };
    const std::vector<FSpineBone>& GetSpineChain() const { return SpineChain; }

    void NativeInitializeAnimation() override;
    void NativeThreadSafeUpdateAnimation(float DeltaSeconds) override;

private:
    FTransform PreviousTransform;
    FTransform CurrentTransform;
    float SnapshotSpeed = 0.0f;
    float SnapshotAngularSpeed = 0.0f;
    float SnapshotTurnRadius = 0.0f;
    std::vector<FSpineBone> SpineChain;
};
