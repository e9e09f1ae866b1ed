#pragma once
// Sets the hands' inverse-kinematics targets at the start and on every tick of its window, so a moving target is
// followed; nothing is reset when the window ends.
#include "Animation/AnimNotifyState.h"
#include "Object/InstancedStruct.h"

class UQuillstoneNotifyState_HandIKTarget : public UAnimNotifyState
{
    QS_CLASS(UQuillstoneNotifyState_HandIKTarget, UAnimNotifyState)
public:
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime,
                    const FAnimNotifyEventReference& EventReference) override;

    bool bUseLeftHandIKTarget = false;
    // A FQuillstoneIKTarget kind.
    FInstancedStruct LeftHandIKTarget;
    bool bUseRightHandIKTarget = false;
    FInstancedStruct RightHandIKTarget;
};
