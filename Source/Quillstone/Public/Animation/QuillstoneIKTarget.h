#pragma once
// Where a character's hand reaches, as the hand-IK notifies author it: polymorphic structures held in instanced
// structures, so that the animator picks the kind and its parameters.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

class AActor;
class FInstancedStruct;
class USkeletalMeshComponent;

// The character's root transform (the identity without a root component).
struct FQuillstoneIKTarget
{
    QS_STRUCT(FQuillstoneIKTarget)
    virtual ~FQuillstoneIKTarget() = default;
    virtual FTransform GetTargetTransform(const AActor* Character) const;
};

// RelativeTransform in the ledge frame of the character's current ledge result (the player traversal's); the root
// transform without one. Defined with the traversal's ledge frame.
struct FQuillstoneIKTarget_Ledge : FQuillstoneIKTarget
{
    QS_DERIVED_STRUCT(FQuillstoneIKTarget_Ledge, FQuillstoneIKTarget)
    FTransform GetTargetTransform(const AActor* Character) const override;
    FTransform RelativeTransform;
};

// The bone or socket BoneName of the mesh of the animal the character pets now (its running pet ability's); the
// root transform while it pets none.
struct FQuillstoneIKTarget_Pet : FQuillstoneIKTarget
{
    QS_DERIVED_STRUCT(FQuillstoneIKTarget_Pet, FQuillstoneIKTarget)
    FTransform GetTargetTransform(const AActor* Character) const override;
    FName BoneName;
};

// The hand-IK step of both hand-IK notifies: for each hand that is used and whose target holds a FQuillstoneIKTarget
// kind, the target's transform goes into that hand's slot of the owner's locomotion anim instance. Nothing for a
// mesh whose owner is no look-at character, or that has no locomotion anim instance.
void QuillstoneApplyHandIKTargets(USkeletalMeshComponent* MeshComp, bool bUseLeftHandIKTarget, const FInstancedStruct& LeftHandIKTarget,
                                  bool bUseRightHandIKTarget, const FInstancedStruct& RightHandIKTarget);
