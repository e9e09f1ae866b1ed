#pragma once
// Lets the character turn during root motion for the window, blending in and out as its config says. Without a
// config it does nothing.
#include "Animation/AnimNotifyState.h"

class UOstraRotationDuringRootMotionConfig;

class UOstraNotifyState_RotationDuringRootMotion : public UAnimNotifyState
{
    QS_CLASS(UOstraNotifyState_RotationDuringRootMotion, UAnimNotifyState)
public:
    UOstraRotationDuringRootMotionConfig* Config = nullptr;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
