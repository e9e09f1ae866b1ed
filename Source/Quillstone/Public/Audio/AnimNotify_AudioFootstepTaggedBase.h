#pragma once
// A tagged audio notify for footsteps: silent for a mesh of reduced ticking that was not rendered in the last 0.2 s
// (the pose mock-up fakes those steps), whoever owns it.
#include "Audio/AnimNotify_AudioTaggedBase.h"

class UAnimNotify_AudioFootstepTaggedBase : public UAnimNotify_AudioTaggedBase
{
    QS_CLASS(UAnimNotify_AudioFootstepTaggedBase, UAnimNotify_AudioTaggedBase)

protected:
    bool IsDropped(const USkeletalMeshComponent& MeshComp) const override;
};
