#pragma once
// The mesh a character's body parts follow. With "ov.anim.initialtickpose" above 0 a fresh leader ticks and
// evaluates its pose before it was ever rendered, so that its followers never show the reference pose on their
// first rendered frame: until the first pose tick both the tick and the bone refresh are forced, for the second
// pose tick only the tick.
#include "Characters/Meshes/QuillstoneSkeletalMeshComponent.h"

class UQuillstoneLeaderMeshComponent : public UQuillstoneSkeletalMeshComponent
{
    QS_CLASS(UQuillstoneLeaderMeshComponent, UQuillstoneSkeletalMeshComponent)
public:
    // The first pose tick has not happened yet (not saved).
    bool bInitialTickPose = true;
    // The last pose tick was the forced initial one (not saved).
    bool bWasInitialTickPose = false;

    // The engine's pose tick; then the flags move on, whatever the variable says.
    void TickPose(float DeltaTime, bool bNeedsValidRootMotion) override;
    bool ShouldTickPose() const override;
    bool ShouldUpdateBoneTransforms() const override;

private:
    bool IsInitialTickForced() const;
};
