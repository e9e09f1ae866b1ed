#pragma once
// A notify that spans a stretch of the timeline: NotifyBegin when it is entered (with its total duration),
// NotifyTick every update it stays active, NotifyEnd when it is left. Every begin gets its end (see
// UAnimInstance). Neutral here: subclasses act.
#include "Animation/AnimNotify.h"

class UAnimNotifyState : public UObject
{
    QS_CLASS(UAnimNotifyState, UObject)
public:
    virtual void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                             const FAnimNotifyEventReference& EventReference) {}
    virtual void NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime,
                            const FAnimNotifyEventReference& EventReference) {}
    virtual void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) {}
    // The name editors and debug lists show: the class's name unless a subclass says otherwise.
    virtual FString GetNotifyName() const;
};

// Raises OnPlayMontageNotifyBegin and OnPlayMontageNotifyEnd(NotifyName, payload) on the mesh's anim instance.
class UAnimNotify_PlayMontageNotifyWindow : public UAnimNotifyState
{
    QS_CLASS(UAnimNotify_PlayMontageNotifyWindow, UAnimNotifyState)
public:
    FName NotifyName;
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
