#pragma once
// Demo content: the footstep of the demo walk cycle, posting its tagged entry's event on the character's root audio
// component, as the game's content footsteps do.
#include "Audio/AnimNotify_AudioFootstepTaggedBase.h"

class UDemoAnimNotify_Footstep : public UAnimNotify_AudioFootstepTaggedBase
{
    QS_CLASS(UDemoAnimNotify_Footstep, UAnimNotify_AudioFootstepTaggedBase)

protected:
    void OnAudioNotify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
