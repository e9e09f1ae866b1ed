#pragma once
// A prop in a character's hands or on its body (a mug, a broom, a tool) for the span of a montage stretch. Whoever
// starts the montage spawns the prop, hidden, through the world's prop service (UPropSubsystem) and removes it
// afterwards; this state only shows the prop at its begin and hides it at its end. Shared by every character that
// plays the montage: it keeps no per-character state. Game thread only.
#include "Animation/AnimNotifyState.h"
#include "Core/Math.h"
#include "Object/SoftObjectPtr.h"

class UStaticMesh;

class UPropAnimNotify : public UAnimNotifyState
{
    QS_CLASS(UPropAnimNotify, UAnimNotifyState)
public:
    // The prop; loaded asynchronously by the prop service.
    TSoftObjectPtr<UStaticMesh> Mesh;
    // The prop's transform relative to the socket.
    FTransform AdditionalTransform;
    // Socket (or bone) of the character's skeletal mesh that carries the prop.
    FName Socket;

    // A socket is set and Mesh names a top-level asset (no sub-object path); others are ignored.
    bool IsValidProp() const;
    // A mesh that replaces Mesh on that character (a subclass's answer, such as the character's own weapon); null
    // keeps Mesh.
    virtual UStaticMesh* GetOverrideMesh(USkeletalMeshComponent* MeshComp) const { return nullptr; }

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
