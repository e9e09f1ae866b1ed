#pragma once
// At one frame of an animation, sets where the left and/or right hand's inverse kinematics reaches.
#include "Animation/AnimNotify.h"
#include "Object/InstancedStruct.h"

class UQuillstoneAnimNotify_HandIKTarget : public UAnimNotify
{
    QS_CLASS(UQuillstoneAnimNotify_HandIKTarget, UAnimNotify)
public:
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;

    bool bUseLeftHandIKTarget = false;
    // A FQuillstoneIKTarget kind.
    FInstancedStruct LeftHandIKTarget;
    bool bUseRightHandIKTarget = false;
    FInstancedStruct RightHandIKTarget;
};
