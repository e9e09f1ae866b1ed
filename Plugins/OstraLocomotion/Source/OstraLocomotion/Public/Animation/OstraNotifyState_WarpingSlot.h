#pragma once
// Starts the movement component's warp-yaw turn at the window's start, handing it the window's length.
#include "Animation/AnimNotifyState.h"
#include "Core/AlphaBlend.h"

class UOstraNotifyState_WarpingSlot : public UAnimNotifyState
{
    QS_CLASS(UOstraNotifyState_WarpingSlot, UAnimNotifyState)
public:
    bool bRotationWarping = true;
    FAlphaBlendArgs WarpingBlendArgs;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
};
