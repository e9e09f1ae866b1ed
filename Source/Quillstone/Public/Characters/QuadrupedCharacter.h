#pragma once
// A four-legged creature with the full ability, attribute and combat set, which may be petted while not hostile.
// Its definition hands it its mesh and anim class before begin play.
#include "Characters/QuillstoneCharacterBase.h"
#include "Object/SoftObjectPtr.h"

class USkeletalMesh;

class AQuadrupedCharacter : public AQuillstoneCharacterBase
{
    QS_CLASS(AQuadrupedCharacter, AQuillstoneCharacterBase)
public:
    void SetPendingMeshAndAnimClass(const TSoftObjectPtr<USkeletalMesh>& Mesh, const TSoftClassPtr<UAnimInstance>& AnimClass)
    {
        PendingCharacterMesh = Mesh;
        PendingAnimClass = AnimClass;
    }

    FName InteractionAttachSocketName;
    TSoftObjectPtr<USkeletalMesh> PendingCharacterMesh;
    TSoftClassPtr<UAnimInstance> PendingAnimClass;
};
